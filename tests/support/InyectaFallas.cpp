// Faults a test puts into a real program by preloading this library (LD_PRELOAD), where
// nothing else can reach them:
//   ZAV_FALLA_FSYNC=TEXT    fsync and fdatasync of a file whose path holds TEXT fail (EIO);
//   ZAV_PAUSA_BLOQUEO_MS=N  a program that has just made its lock file (NAME.lock, still
//                           empty, open to read and write) waits N ms before it locks it,
//                           which widens the moment another copy may find it unlocked;
//   ZAV_TEMPORAL=TEXT       chooses a writer's temporary file (NAME.~zav and sixteen digits)
//                           whose path holds TEXT, the first one the program makes, for:
//   ZAV_TEMPORAL_ENLACE=P   another user wins the race for its name: a link to P is planted
//                           there just before the program makes it;
//   ZAV_TEMPORAL_ESPERA=1   once it is made, the program writes "temporal hecho" on a line of
//                           standard error and waits for a byte (or the end) on standard
//                           input, so that a test acts at that very moment.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/types.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

template <typename F>
F Siguiente(const char* nombre)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, nombre));
}

// The path of fd, "" when it cannot be told.
bool RutaDe(int fd, char* ruta, size_t n)
{
    char enlace[64];
    std::snprintf(enlace, sizeof enlace, "/proc/self/fd/%d", fd);
    const ssize_t largo = ::readlink(enlace, ruta, n - 1);
    if (largo < 0)
        return false;
    ruta[largo] = '\0';
    return true;
}

bool FallaSync(int fd)
{
    const char* texto = std::getenv("ZAV_FALLA_FSYNC");
    char ruta[4096];
    return texto && *texto && RutaDe(fd, ruta, sizeof ruta) && std::strstr(ruta, texto);
}

// The system's call of that name, or EIO for a file the test names.
int Sincroniza(int fd, const char* llamada)
{
    if (FallaSync(fd)) {
        errno = EIO;
        return -1;
    }
    return Siguiente<int (*)(int)>(llamada)(fd);
}

bool TerminaEn(const char* texto, const char* fin)
{
    const size_t n = std::strlen(texto), m = std::strlen(fin);
    return n >= m && std::strcmp(texto + n - m, fin) == 0;
}

void PausaAntesDeBloquear(int fd)
{
    const char* ms = std::getenv("ZAV_PAUSA_BLOQUEO_MS");
    if (!ms || !*ms)
        return;
    struct stat st {};
    char ruta[4096];
    if ((::fcntl(fd, F_GETFL) & O_ACCMODE) != O_RDWR || ::fstat(fd, &st) != 0 || st.st_size != 0
        || !RutaDe(fd, ruta, sizeof ruta) || !TerminaEn(ruta, ".lock"))
        return;
    const long n = std::atol(ms);
    timespec espera{n / 1000, (n % 1000) * 1000000L};
    while (::nanosleep(&espera, &espera) != 0 && errno == EINTR) {
    }
}

// Only the first temporary file the test chose: the writer's next attempt is left alone.
bool gTemporalVisto = false;

bool EsTemporalElegido(const char* ruta, int banderas)
{
    const char* texto = std::getenv("ZAV_TEMPORAL");
    return !gTemporalVisto && (banderas & O_CREAT) && texto && *texto && std::strstr(ruta, ".~zav")
           && std::strstr(ruta, texto);
}

void AntesDelTemporal(int carpeta, const char* ruta)
{
    const char* enlace = std::getenv("ZAV_TEMPORAL_ENLACE");
    if (enlace && *enlace)
        (void)::symlinkat(enlace, carpeta, ruta);
}

void TrasElTemporal()
{
    const char* espera = std::getenv("ZAV_TEMPORAL_ESPERA");
    if (!espera || !*espera)
        return;
    static const char aviso[] = "temporal hecho\n";
    (void)!::write(2, aviso, sizeof aviso - 1);
    char c;
    while (::read(0, &c, 1) < 0 && errno == EINTR) {
    }
}

// The system's open of that name, with what the test asked of the chosen temporary file.
template <typename F, typename... Args>
int Abre(const char* llamada, int carpeta, const char* ruta, int banderas, Args... resto)
{
    const bool elegido = EsTemporalElegido(ruta, banderas);
    if (elegido) {
        gTemporalVisto = true;
        AntesDelTemporal(carpeta, ruta);
    }
    // One instance a call (open and openat differ in their arguments).
    static const F real = Siguiente<F>(llamada);
    const int fd = real(resto...);
    if (elegido && fd >= 0) {
        const int numero = errno;
        TrasElTemporal();
        errno = numero;
    }
    return fd;
}

mode_t Modo(int banderas, va_list args)
{
    return (banderas & (O_CREAT | O_TMPFILE)) ? mode_t(va_arg(args, int)) : 0;
}

} // namespace

extern "C" {

int open(const char* ruta, int banderas, ...)
{
    va_list args;
    va_start(args, banderas);
    const mode_t modo = Modo(banderas, args);
    va_end(args);
    return Abre<int (*)(const char*, int, mode_t)>("open", AT_FDCWD, ruta, banderas, ruta, banderas, modo);
}

int openat(int carpeta, const char* ruta, int banderas, ...)
{
    va_list args;
    va_start(args, banderas);
    const mode_t modo = Modo(banderas, args);
    va_end(args);
    return Abre<int (*)(int, const char*, int, mode_t)>("openat", carpeta, ruta, banderas, carpeta, ruta, banderas,
                                                        modo);
}

int fsync(int fd) { return Sincroniza(fd, "fsync"); }

int fdatasync(int fd) { return Sincroniza(fd, "fdatasync"); }

int flock(int fd, int operacion)
{
    if (operacion & LOCK_EX)
        PausaAntesDeBloquear(fd);
    static const auto real = Siguiente<int (*)(int, int)>("flock");
    return real(fd, operacion);
}

} // extern "C"
