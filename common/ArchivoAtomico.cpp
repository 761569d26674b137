#include "common/ArchivoAtomico.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zav {

namespace {

QString textoErrno(int numero) { return QString::fromLocal8Bit(std::strerror(numero)); }

// The file a symbolic link at ruta names, to be replaced in its place.
QString archivoReal(const QString& ruta)
{
    const QFileInfo fi(ruta);
    if (!fi.isSymLink())
        return ruta;
    const QString destino = fi.symLinkTarget();
    return destino.isEmpty() ? ruta : destino;
}

// The rename is durable only once the folder itself is on disk; a folder that cannot be
// synced (some file systems refuse) changes nothing for the reader.
void sincronizaCarpeta(const QString& ruta)
{
    const int fd = ::open(QFile::encodeName(QFileInfo(ruta).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    (void)::fsync(fd);
    ::close(fd);
}

// The temporary name: the target's, this mark and sixteen lower-case hexadecimal digits.
// Only a name of that whole shape is taken for a writer's own: a user's file called
// informe.~20240101, or a name of another shape (the eight digits of an earlier version
// among them), is never taken for one.
constexpr char kMarcaTemporal[] = ".~zav";
constexpr size_t kLargoMarca = sizeof kMarcaTemporal - 1;
constexpr int kCifrasTemporal = 16;

QString nombreTemporal(const QString& destino)
{
    const QString cifras = QString::number(QRandomGenerator::system()->generate64(), 16);
    return destino + QLatin1String(kMarcaTemporal) + cifras.rightJustified(kCifrasTemporal, QLatin1Char('0'));
}

bool esTemporal(const char* nombre)
{
    const size_t n = std::strlen(nombre);
    if (n <= kLargoMarca + kCifrasTemporal
        || std::memcmp(nombre + n - kCifrasTemporal - kLargoMarca, kMarcaTemporal, kLargoMarca) != 0)
        return false;
    for (size_t i = n - kCifrasTemporal; i < n; ++i) {
        const char c = nombre[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

// The temporary files a killed writer left in the folder. A live writer holds an flock
// on its temporary file from before anyone can see it unlocked (it makes the file while
// it holds the folder shared; this holds it exclusively), so a temporary file that can
// be locked here has no writer. Another program busy at this step leaves the cleaning
// to the next write.
void quitaTemporalesHuerfanos(int carpeta)
{
    if (::flock(carpeta, LOCK_EX | LOCK_NB) != 0)
        return;
    const int lectura = ::openat(carpeta, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* d = lectura >= 0 ? ::fdopendir(lectura) : nullptr;
    if (!d && lectura >= 0)
        ::close(lectura);
    while (d) {
        const dirent* e = ::readdir(d);
        if (!e)
            break;
        if (!esTemporal(e->d_name))
            continue;
        const int fd = ::openat(carpeta, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat abierto {}, ahora {};
        if (::fstat(fd, &abierto) == 0 && S_ISREG(abierto.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            && ::fstatat(carpeta, e->d_name, &ahora, AT_SYMLINK_NOFOLLOW) == 0 && ahora.st_ino == abierto.st_ino
            && ahora.st_dev == abierto.st_dev)
            (void)::unlinkat(carpeta, e->d_name, 0);
        ::close(fd);
    }
    if (d)
        ::closedir(d);
    (void)::flock(carpeta, LOCK_UN);
}

} // namespace

ArchivoAtomico::ArchivoAtomico(const QString& destino, Enlace enlace)
    : destino_(enlace == Enlace::Sigue ? archivoReal(destino) : destino)
{
}

ArchivoAtomico::~ArchivoAtomico() { Descarta(); }

bool ArchivoAtomico::CarpetaExiste() const { return QFileInfo(destino_).absoluteDir().exists(); }

bool ArchivoAtomico::falla(const QString& texto)
{
    if (error_.isEmpty())
        error_ = texto;
    Descarta();
    return false;
}

bool ArchivoAtomico::Abre()
{
    Descarta();
    error_.clear();
    struct stat actual {};
    if (::lstat(QFile::encodeName(destino_).constData(), &actual) == 0 && !S_ISREG(actual.st_mode)
        && !S_ISLNK(actual.st_mode))
        return falla(textoErrno(EISDIR));
    const int carpeta = ::open(QFile::encodeName(QFileInfo(destino_).absolutePath()).constData(),
                               O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (carpeta >= 0) {
        quitaTemporalesHuerfanos(carpeta);
        // Held shared while the temporary file is made and locked: no cleaner of
        // another writer sees it unlocked.
        while (::flock(carpeta, LOCK_SH) != 0 && errno == EINTR) {
        }
    }
    const bool abierto = creaTemporal();
    if (carpeta >= 0)
        ::close(carpeta);
    return abierto;
}

bool ArchivoAtomico::creaTemporal()
{
    // A link is replaced as a new file is made: only a regular file passes its mode on.
    struct stat anterior {};
    const bool reemplaza =
        ::lstat(QFile::encodeName(destino_).constData(), &anterior) == 0 && S_ISREG(anterior.st_mode);
    for (int intento = 0; intento < 100; ++intento) {
        const QString nombre = nombreTemporal(destino_);
        // Made new: whatever holds the name already (another writer's file, a link planted
        // there) is not opened, and another name is taken.
        const int fd = ::open(QFile::encodeName(nombre).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return falla(textoErrno(errno));
        }
        temporal_ = nombre;
        if (!archivo_.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            return falla(archivo_.errorString());
        }
        // The lock lives on a second descriptor, so that it holds until the rename is
        // done, after the file itself is closed.
        bloqueo_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (bloqueo_ < 0 || ::flock(bloqueo_, LOCK_EX | LOCK_NB) != 0)
            return falla(textoErrno(errno));
        // The replaced file's mode goes to its replacement (the new file's mode is the
        // process's default).
        if (reemplaza && ::fchmod(fd, anterior.st_mode & 07777) != 0)
            return falla(textoErrno(errno));
        return true;
    }
    return falla(textoErrno(EEXIST));
}

void ArchivoAtomico::sueltaBloqueo()
{
    if (bloqueo_ >= 0) {
        ::close(bloqueo_);
        bloqueo_ = -1;
    }
}

bool ArchivoAtomico::Escribe(const char* datos, qsizetype n)
{
    if (!archivo_.isOpen())
        return falla(textoErrno(EBADF));
    if (!EscribeCompleto(archivo_, datos, n))
        return falla(archivo_.errorString());
    return true;
}

bool ArchivoAtomico::Confirma()
{
    if (!archivo_.isOpen())
        return falla(textoErrno(EBADF));
    if (::fsync(archivo_.handle()) != 0)
        return falla(textoErrno(errno));
    archivo_.close();
    if (archivo_.error() != QFileDevice::NoError)
        return falla(archivo_.errorString());
    // The rename replaces whatever has the target's name, a link included, and never
    // writes where a link points.
    if (std::rename(QFile::encodeName(temporal_).constData(), QFile::encodeName(destino_).constData()) != 0)
        return falla(textoErrno(errno));
    temporal_.clear();
    sueltaBloqueo();
    sincronizaCarpeta(destino_);
    return true;
}

void ArchivoAtomico::Descarta()
{
    if (archivo_.isOpen())
        archivo_.close();
    if (!temporal_.isEmpty()) {
        ::unlink(QFile::encodeName(temporal_).constData());
        temporal_.clear();
    }
    sueltaBloqueo();
}

bool EscribeCompleto(QFile& f, const char* datos, qsizetype n)
{
    while (n > 0) {
        // A short write (a disk filling up) is followed by one that says why.
        const qint64 escritos = f.write(datos, n);
        if (escritos <= 0)
            return false;
        datos += escritos;
        n -= escritos;
    }
    return true;
}

bool EscribeArchivoEntero(const QString& ruta, const QByteArray& bytes, QString* error, Enlace enlace)
{
    ArchivoAtomico archivo(ruta, enlace);
    if (archivo.Abre() && archivo.Escribe(bytes) && archivo.Confirma())
        return true;
    if (error)
        *error = archivo.Error();
    return false;
}

bool AbreSinEnlace(QFile& f, const QString& ruta, QIODevice::OpenMode modo, QString* error)
{
    const bool escribe = modo & QIODevice::WriteOnly;
    int banderas = O_NOFOLLOW | O_CLOEXEC;
    if (!escribe)
        banderas |= O_RDONLY;
    else if (modo & QIODevice::Append)
        banderas |= ((modo & QIODevice::ReadOnly) ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
    else if (modo & QIODevice::ReadOnly)
        banderas |= O_RDWR | O_CREAT | ((modo & QIODevice::Truncate) ? O_TRUNC : 0);
    else
        banderas |= O_WRONLY | O_CREAT | O_TRUNC;
    const QByteArray nombre = QFile::encodeName(ruta);
    int fd = -1;
    for (int intento = 0; intento < 3; ++intento) {
        fd = ::open(nombre.constData(), banderas, 0666);
        if (fd >= 0 || errno != ELOOP || !escribe)
            break;
        // A link at the name: it goes, and the file is made anew in its place.
        if (::unlink(nombre.constData()) != 0 && errno != ENOENT)
            break;
        errno = ELOOP;
    }
    if (fd < 0) {
        if (error)
            *error = textoErrno(errno);
        return false;
    }
    if (!f.open(fd, modo, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

} // namespace zav
