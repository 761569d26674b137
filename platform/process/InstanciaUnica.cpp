#include "platform/process/InstanciaUnica.h"

#include "common/RazonSistema.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zav {
namespace {
std::vector<InstanciaUnica*>& Tomadas()
{
    static std::vector<InstanciaUnica*> tomadas;
    return tomadas;
}

bool SinDueno(const QLockFile& bloqueo)
{
    qint64 pid = 0;
    QString host, app;
    return !bloqueo.getLockInfo(&pid, &host, &app);
}

// A lock file whose owner cannot be read is left by a process killed between creating it
// and writing it. Its writer locks it (flock) right after creating it, so one that nobody
// holds is stale, unless it is so young that its writer may not have locked it yet: a copy
// starting this moment. Only an older one goes; the age is that of the file opened, not of
// whatever holds the name by then.
constexpr qint64 kMsCreandose = 5000;

qint64 MsDesdeEpoca(const timespec& t) { return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000; }

bool QuitaSinDueno(const QString& ruta, const QLockFile& bloqueo, const std::function<QDateTime()>& reloj)
{
    if (!SinDueno(bloqueo))
        return false;   // QLockFile's own rule: a live owner keeps it
    const QByteArray nombre = QFile::encodeName(ruta);
    const int fd = ::open(nombre.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT;   // gone already
    bool quitado = false;
    struct stat abierto {}, ahora {};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &abierto) == 0
        && std::llabs(reloj().toMSecsSinceEpoch() - MsDesdeEpoca(abierto.st_mtim)) > kMsCreandose
        && ::stat(nombre.constData(), &ahora) == 0 && abierto.st_dev == ahora.st_dev && abierto.st_ino == ahora.st_ino
        && SinDueno(bloqueo))
        quitado = ::unlink(nombre.constData()) == 0;
    ::close(fd);
    return quitado;
}

// QLockFile keeps no reason: the same steps on a name of our own tell it.
QString PorQueNoSeEscribe(const QString& ruta)
{
    const QByteArray prueba = QFile::encodeName(ruta + QStringLiteral(".~") + QString::number(::getpid()));
    int numero = 0;
    const int fd = ::open(prueba.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        numero = errno;
    } else {
        if (::write(fd, "0\n", 2) != 2)
            numero = errno;
        if (::close(fd) != 0 && numero == 0)
            numero = errno;
        ::unlink(prueba.constData());
    }
    return zav::RazonSistema(numero != 0 ? numero : EIO);
}
} // namespace

InstanciaUnica::InstanciaUnica(const QString& carpeta, std::function<QDateTime()> reloj)
    : carpeta_(carpeta.isEmpty() ? CarpetaPredeterminada() : carpeta)
    , reloj_(reloj ? std::move(reloj) : [] { return QDateTime::currentDateTimeUtc(); })
{
}

InstanciaUnica::~InstanciaUnica() { Suelta(); }

QString InstanciaUnica::CarpetaPredeterminada()
{
    QString carpeta = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (carpeta.isEmpty() || !QDir().mkpath(carpeta))
        carpeta = QDir::tempPath();
    return carpeta;
}

QString InstanciaUnica::RutaBloqueo(const QString& programa) const
{
    return QDir(carpeta_).filePath(programa + QStringLiteral(".lock"));
}

InstanciaUnica::Resultado InstanciaUnica::Toma(const QString& programa)
{
    error_.clear();
    if (bloqueo_) {
        if (programa_ == programa)
            return Resultado::Tomado;
        Suelta();
    }
    const QString ruta = RutaBloqueo(programa);
    auto bloqueo = std::make_unique<QLockFile>(ruta);
    // Never stale by age: a copy that runs for hours keeps its lock. A lock whose
    // process is gone is still recognised as stale and taken over.
    bloqueo->setStaleLockTime(0);
    bool tomado = bloqueo->tryLock(0);
    if (!tomado && bloqueo->error() == QLockFile::LockFailedError && QuitaSinDueno(ruta, *bloqueo, reloj_))
        tomado = bloqueo->tryLock(0);
    if (!tomado) {
        if (bloqueo->error() == QLockFile::LockFailedError)
            return Resultado::OtraCopia;
        error_ = PorQueNoSeEscribe(ruta);
        return Resultado::NoSeEscribe;
    }
    bloqueo_ = std::move(bloqueo);
    programa_ = programa;
    Tomadas().push_back(this);
    return Resultado::Tomado;
}

void InstanciaUnica::Suelta()
{
    if (!bloqueo_)
        return;
    bloqueo_->unlock();
    bloqueo_.reset();
    programa_.clear();
    auto& tomadas = Tomadas();
    tomadas.erase(std::remove(tomadas.begin(), tomadas.end(), this), tomadas.end());
}

bool InstanciaUnica::EstaTomada() const { return bloqueo_ != nullptr; }

QString TextoBloqueoNoEscrito(const QString& ruta, const QString& error)
{
    return QStringLiteral("No se puede escribir el archivo de bloqueo de la aplicación %1: %2").arg(ruta, error);
}

void SueltaTodasLasInstancias()
{
    while (!Tomadas().empty())
        Tomadas().back()->Suelta();
}

} // namespace zav
