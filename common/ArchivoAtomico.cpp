#include "common/ArchivoAtomico.h"

#include "common/RazonSistema.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zav {

namespace {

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

ArchivoAtomico::ArchivoAtomico(const QString& destino, Enlace enlace) : destino_(destino), enlace_(enlace) {}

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
    QString destino = destino_;
    if (enlace_ == Enlace::Sigue && !FinDeEnlaces(destino_, destino, &error_))
        return falla(error_);
    const QFileInfo fi(destino);
    carpeta_ = AbreCarpeta(fi.absolutePath(), &error_, enlace_);
    if (carpeta_ < 0)
        return falla(error_);
    rutaCarpeta_ = fi.absolutePath();
    nombre_ = QFile::encodeName(fi.fileName());
    struct stat actual {};
    if (::fstatat(carpeta_, nombre_.constData(), &actual, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(actual.st_mode)
        && !S_ISLNK(actual.st_mode))
        return falla(NoEsArchivoPropio(actual));
    quitaTemporalesHuerfanos(carpeta_);
    // Held shared while the temporary file is made and locked: no cleaner of another
    // writer sees it unlocked.
    while (::flock(carpeta_, LOCK_SH) != 0 && errno == EINTR) {
    }
    const bool abierto = creaTemporal();
    if (carpeta_ >= 0)
        (void)::flock(carpeta_, LOCK_UN);
    return abierto;
}

bool ArchivoAtomico::creaTemporal()
{
    // A link, or a file that has other names, is replaced as a new file is made: only a
    // regular file of its own passes its mode on.
    struct stat anterior {};
    const bool reemplaza = ::fstatat(carpeta_, nombre_.constData(), &anterior, AT_SYMLINK_NOFOLLOW) == 0
                           && S_ISREG(anterior.st_mode) && (anterior.st_nlink == 1 || enlace_ == Enlace::Sigue);
    for (int intento = 0; intento < 100; ++intento) {
        const QByteArray nombre = QFile::encodeName(nombreTemporal(QFile::decodeName(nombre_)));
        // Made new: whatever holds the name already (another writer's file, a link planted
        // there) is not opened, and another name is taken.
        const int fd = ::openat(carpeta_, nombre.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return falla(RazonSistema(errno));
        }
        nombreTemporal_ = nombre;
        temporal_ = rutaCarpeta_ + QLatin1Char('/') + QFile::decodeName(nombre);
        if (!archivo_.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            return falla(archivo_.errorString());
        }
        // The lock lives on a second descriptor, so that it holds until the rename is
        // done, after the file itself is closed.
        bloqueo_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (bloqueo_ < 0 || ::flock(bloqueo_, LOCK_EX | LOCK_NB) != 0)
            return falla(RazonSistema(errno));
        // The replaced file's mode goes to its replacement (the new file's mode is the
        // process's default).
        if (reemplaza && ::fchmod(fd, anterior.st_mode & 07777) != 0)
            return falla(RazonSistema(errno));
        return true;
    }
    return falla(RazonSistema(EEXIST));
}

void ArchivoAtomico::sueltaBloqueo()
{
    if (bloqueo_ >= 0) {
        ::close(bloqueo_);
        bloqueo_ = -1;
    }
}

void ArchivoAtomico::sueltaCarpeta()
{
    if (carpeta_ >= 0) {
        ::close(carpeta_);
        carpeta_ = -1;
    }
}

bool ArchivoAtomico::Escribe(const char* datos, qsizetype n)
{
    if (!archivo_.isOpen())
        return falla(RazonSistema(EBADF));
    QString error;
    if (!EscribeCompleto(archivo_, datos, n, &error))
        return falla(error);
    return true;
}

bool ArchivoAtomico::Confirma()
{
    if (!archivo_.isOpen())
        return falla(RazonSistema(EBADF));
    if (::fsync(archivo_.handle()) != 0)
        return falla(RazonSistema(errno));
    archivo_.close();
    if (archivo_.error() != QFileDevice::NoError)
        return falla(archivo_.errorString());
    // The rename replaces whatever has the target's name, a link included, and never
    // writes where a link points.
    if (::renameat(carpeta_, nombreTemporal_.constData(), carpeta_, nombre_.constData()) != 0)
        return falla(RazonSistema(errno));
    temporal_.clear();
    nombreTemporal_.clear();
    sueltaBloqueo();
    // The rename is durable only once the folder itself is on disk; a folder that cannot
    // be synced (some file systems refuse) changes nothing for the reader.
    (void)::fsync(carpeta_);
    sueltaCarpeta();
    return true;
}

void ArchivoAtomico::Descarta()
{
    if (archivo_.isOpen())
        archivo_.close();
    if (!nombreTemporal_.isEmpty() && carpeta_ >= 0)
        ::unlinkat(carpeta_, nombreTemporal_.constData(), 0);
    temporal_.clear();
    nombreTemporal_.clear();
    sueltaBloqueo();
    sueltaCarpeta();
}

bool EscribeCompleto(QFile& f, const char* datos, qsizetype n, QString* error)
{
    while (n > 0) {
        // A short write (a disk filling up) is followed by one that says why.
        const ssize_t escritos = ::write(f.handle(), datos, size_t(n));
        if (escritos < 0 && errno == EINTR)
            continue;
        if (escritos <= 0) {
            if (error)
                *error = RazonSistema(escritos < 0 ? errno : EIO);
            return false;
        }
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

} // namespace zav
