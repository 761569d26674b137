// Faults a test puts into a real program by preloading this library (LD_PRELOAD), where
// nothing else can reach them:
//   ZAV_FALLA_FSYNC=TEXT    fsync and fdatasync of a file whose path holds TEXT fail (EIO);
//   ZAV_PAUSA_BLOQUEO_MS=N  a program that has just made its lock file (NAME.lock, still
//                           empty, open to read and write) waits N ms before it locks it,
//                           which widens the moment another copy may find it unlocked.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

} // namespace

extern "C" {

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
