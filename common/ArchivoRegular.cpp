/*
 * Opens, reads and deletes files through a descriptor of their folder, and refuses a name that is
 * not a regular file of the user's own. AbreCarpeta enters the folder: under Enlace::Reemplaza it
 * takes a link only if the link belongs to the user or root and is unchanged after opening.
 * AbreRegular then looks at the name with fstatat. When writing under Reemplaza, it removes a link
 * or a file with several names. It opens with O_NOFOLLOW and O_NONBLOCK, checks the opened file
 * again, and tries up to three times while the name keeps changing. For Enlace::Sigue,
 * FinDeEnlaces resolves the chain of links first.
 */
#include "common/ArchivoRegular.h"

#include "common/RazonSistema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zav {

namespace {

// As many links as the system follows in one path.
constexpr int kMaxEnlaces = 40;

// Always false, so callers can write "return Falla(...)"; error may be null.
bool Falla(QString* error, const QString& razon)
{
    if (error)
        *error = razon;
    return false;
}

// The same for functions that return a descriptor.
int SinDescriptor(QString* error, const QString& razon)
{
    Falla(error, razon);
    return -1;
}

QString SinSeparadorFinal(QString ruta)
{
    // A trailing separator would follow a link at the folder's name.
    while (ruta.size() > 1 && ruta.endsWith(QLatin1Char('/')))
        ruta.chop(1);
    // "/tmp/rpt//" becomes "/tmp/rpt", "/" stays "/", and an empty path becomes ".".
    return ruta.isEmpty() ? QStringLiteral(".") : ruta;
}

} // namespace

// With Enlace::Sigue a file of several names is the user's own.
QString NoEsArchivoPropio(const struct stat& st, Enlace enlace)
{
    // Each kind that is not a regular file gets its own message; an empty result means the file is
    // acceptable.
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("es un enlace simbólico");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("es una tubería con nombre, no un archivo común");
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("es una carpeta");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return QStringLiteral("es un dispositivo, no un archivo común");
    if (S_ISSOCK(st.st_mode))
        return QStringLiteral("es un socket, no un archivo común");
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("no es un archivo común");
    // With st_nlink of 2, writing in place would also change what the other name shows.
    if (enlace == Enlace::Reemplaza && st.st_nlink > 1)
        return QStringLiteral("tiene otros nombres (enlaces duros)");
    return {};
}

namespace {

// Another user's link at a name of a shared folder: a writer puts a file of its own there.
bool Reemplazable(const struct stat& st)
{
    // A FIFO or a folder is not replaceable: only these two can be unlinked so that a fresh file
    // takes the name.
    return S_ISLNK(st.st_mode) || (S_ISREG(st.st_mode) && st.st_nlink > 1);
}

// The folder's descriptor for as long as this lives.
class Carpeta {
public:
    // numero is read straight after AbreCarpeta, before another call overwrites errno;
    // BorraArchivo uses it to recognise a missing folder.
    Carpeta(const QString& ruta, Enlace enlace, QString* error)
        : fd(AbreCarpeta(ruta, error, enlace))
        , numero(fd < 0 ? errno : 0)
    {
    }
    ~Carpeta()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Carpeta(const Carpeta&) = delete;
    Carpeta& operator=(const Carpeta&) = delete;

    int fd = -1;
    int numero = 0;   // why it did not open
};

// WriteOnly|Append gives O_WRONLY|O_CREAT|O_APPEND, ReadWrite gives O_RDWR|O_CREAT, and ReadOnly
// gives O_RDONLY. There is no O_TRUNC: emptying waits until the opened file has passed its checks.
int Banderas(QIODevice::OpenMode modo)
{
    if (!(modo & QIODevice::WriteOnly))
        return O_RDONLY;
    const int acceso = (modo & QIODevice::ReadOnly) ? O_RDWR : O_WRONLY;
    return acceso | O_CREAT | ((modo & QIODevice::Append) ? O_APPEND : 0);
}

// QFile's rule: written alone, the file is emptied.
bool Vacia(QIODevice::OpenMode modo)
{
    // WriteOnly alone gives true, WriteOnly|Append gives false, ReadWrite gives false, and
    // Truncate with anything written gives true.
    return (modo & QIODevice::WriteOnly)
           && ((modo & QIODevice::Truncate)
               || !(modo & (QIODevice::Append | QIODevice::ReadOnly | QIODevice::NewOnly | QIODevice::ExistingOnly)));
}

// The descriptor of the regular file ruta, or -1 with the reason.
int AbreRegular(const QString& ruta, QIODevice::OpenMode modo, Enlace enlace, QString* error)
{
    QString destino = ruta;
    if (enlace == Enlace::Sigue && !FinDeEnlaces(ruta, destino, error))
        return -1;
    const QFileInfo fi(destino);
    const Carpeta carpeta(fi.absolutePath(), enlace, error);
    if (carpeta.fd < 0)
        return -1;
    const bool escribe = modo & QIODevice::WriteOnly;
    const QByteArray nombre = QFile::encodeName(fi.fileName());
    // Not blocking: a pipe that took the name after it was looked at is not waited on.
    const int banderas = Banderas(modo) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    // Each retry follows either the removal of a replaceable name or a name that changed between
    // the look and the open.
    for (int intento = 0; intento < 3; ++intento) {
        struct stat st {};
        if (::fstatat(carpeta.fd, nombre.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            const QString ajeno = NoEsArchivoPropio(st, enlace);
            if (!ajeno.isEmpty()) {
                // Only a writer under Reemplaza removes the name; a reader, or Enlace::Sigue, gets
                // the reason text instead.
                if (!(escribe && enlace == Enlace::Reemplaza && Reemplazable(st)))
                    return SinDescriptor(error, ajeno);
                // ENOENT means someone else removed it meanwhile; the loop looks again either way.
                if (::unlinkat(carpeta.fd, nombre.constData(), 0) != 0 && errno != ENOENT)
                    return SinDescriptor(error, RazonSistema(errno));
                continue;
            }
        } else if (errno != ENOENT || !escribe) {
            // A missing name is acceptable only when writing, since O_CREAT makes it; a reader
            // gets the system's reason.
            return SinDescriptor(error, RazonSistema(errno));
        }
        // O_NOFOLLOW makes a link that appeared fail with ELOOP; with O_NONBLOCK, a write-only
        // FIFO with no reader fails with ENXIO.
        const int fd = ::openat(carpeta.fd, nombre.constData(), banderas, 0666);
        if (fd < 0) {
            // Something else took the name meanwhile (a link, a pipe): looked at again.
            if (errno == ELOOP || errno == ENXIO)
                continue;
            return SinDescriptor(error, RazonSistema(errno));
        }
        struct stat abierto {};
        if (::fstat(fd, &abierto) != 0) {
            Falla(error, RazonSistema(errno));
            ::close(fd);
            return -1;
        }
        // The object actually opened is judged again, since the name may have been swapped after
        // fstatat.
        if (!NoEsArchivoPropio(abierto, enlace).isEmpty()) {
            ::close(fd);
            continue;
        }
        // Blocking is restored for the caller's reads and writes, and the file is emptied only now
        // that it is known to be its own regular file.
        if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0
            || (Vacia(modo) && ::ftruncate(fd, 0) != 0)) {
            Falla(error, RazonSistema(errno));
            ::close(fd);
            return -1;
        }
        return fd;
    }
    return SinDescriptor(error, QStringLiteral("el archivo cambió mientras se abría"));
}

} // namespace

int AbreCarpeta(const QString& carpeta, QString* error, Enlace enlace)
{
    const QString ruta = SinSeparadorFinal(carpeta);
    const QByteArray c = QFile::encodeName(ruta);
    const int seguir = enlace == Enlace::Sigue ? 0 : O_NOFOLLOW;
    // Under Reemplaza, O_NOFOLLOW refuses a link as the folder's last component.
    int fd = ::open(c.constData(), O_RDONLY | O_DIRECTORY | seguir | O_CLOEXEC);
    if (fd >= 0)
        return fd;
    const int numero = errno;
    struct stat link {};
    // Any other failure reports the first errno and restores it, because Carpeta reads errno after
    // this returns.
    if (enlace == Enlace::Sigue || (numero != ENOTDIR && numero != ELOOP) || ::lstat(c.constData(), &link) != 0
        || !S_ISLNK(link.st_mode)) {
        SinDescriptor(error, RazonSistema(numero));
        errno = numero;
        return -1;
    }
    // A link owned by another user, other than root, is refused with EPERM.
    if (link.st_uid != ::geteuid() && link.st_uid != 0) {
        SinDescriptor(error, QStringLiteral("la carpeta %1 es un enlace simbólico de otro usuario").arg(ruta));
        errno = EPERM;
        return -1;
    }
    fd = ::open(c.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return SinDescriptor(error, RazonSistema(errno));
    // The link followed is the one that was looked at, not one put in its place meanwhile.
    struct stat despues {};
    // The same inode and device as before the open show that this is the link that was inspected.
    if (::lstat(c.constData(), &despues) != 0 || despues.st_ino != link.st_ino || despues.st_dev != link.st_dev) {
        ::close(fd);
        return SinDescriptor(error, QStringLiteral("la carpeta %1 cambió mientras se abría").arg(ruta));
    }
    return fd;
}

bool FinDeEnlaces(const QString& ruta, QString& fin, QString* error)
{
    QString actual = ruta;
    // The count runs from 0 to 40, so a chain of 40 links resolves and a chain of 41 fails with
    // ELOOP. A relative target is joined to the link's own folder: "/a/b/x" pointing to "../y"
    // gives "/a/b/../y".
    for (int n = 0; n <= kMaxEnlaces; ++n) {
        const QByteArray c = QFile::encodeName(actual);
        struct stat st {};
        // A missing name ends the chain without error, so a new file can be made at the end of it.
        if (::lstat(c.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            fin = actual;
            return true;
        }
        QByteArray destino(4096, '\0');
        const ssize_t largo = ::readlink(c.constData(), destino.data(), destino.size());
        if (largo < 0) {
            fin = actual;
            return true;   // gone meanwhile: the name itself
        }
        destino.truncate(largo);
        const QString d = QFile::decodeName(destino);
        actual = QDir::isAbsolutePath(d) ? d : QFileInfo(actual).absolutePath() + QLatin1Char('/') + d;
    }
    errno = ELOOP;
    return Falla(error, RazonSistema(ELOOP));
}

QString NoEsArchivoPropio(const QString& ruta)
{
    struct stat st {};
    // A path that cannot be looked at is not refused here; it is judged as Reemplaza, so extra
    // hard links count.
    if (::lstat(QFile::encodeName(ruta).constData(), &st) != 0)
        return {};
    return NoEsArchivoPropio(st, Enlace::Reemplaza);
}

bool AbreArchivoRegular(QFile& f, const QString& ruta, QIODevice::OpenMode modo, QString* error, Enlace enlace)
{
    const int fd = AbreRegular(ruta, modo, enlace, error);
    if (fd < 0)
        return false;
    // Truncate is dropped because AbreRegular has already emptied the file; on failure the
    // descriptor is closed here, and on success QFile owns it.
    if (!f.open(fd, modo & ~QIODevice::Truncate, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Falla(error, f.errorString());
    }
    return true;
}

bool LeeArchivoRegular(const QString& ruta, QByteArray& contenido, QString* error, Enlace enlace)
{
    const int fd = AbreRegular(ruta, QIODevice::ReadOnly, enlace, error);
    if (fd < 0)
        return false;
    QByteArray leido;
    char bloque[65536];
    // Reads in 64 KiB blocks until read returns 0, retrying on EINTR.
    for (;;) {
        const ssize_t n = ::read(fd, bloque, sizeof bloque);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            Falla(error, RazonSistema(errno));
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        leido.append(bloque, n);
    }
    ::close(fd);
    // contenido is assigned only after a complete read, so a failure leaves it as it was.
    contenido = leido;
    return true;
}

bool BorraArchivo(const QString& ruta, QString* error)
{
    const QFileInfo fi(ruta);
    const Carpeta carpeta(fi.absolutePath(), Enlace::Reemplaza, error);
    if (carpeta.fd < 0)
        return carpeta.numero == ENOENT;
    if (::unlinkat(carpeta.fd, QFile::encodeName(fi.fileName()).constData(), 0) == 0 || errno == ENOENT)
        return true;
    return Falla(error, RazonSistema(errno));
}

} // namespace zav
