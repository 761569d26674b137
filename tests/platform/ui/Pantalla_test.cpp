// The display probe against displays of the test's own: one that answers, ones that take
// the connection and stay silent or answer wrongly, one that is not there.
#include "platform/ui/Pantalla.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <csignal>
#include <cstring>
#include <optional>
#include <ostream>
#include <thread>
#include <vector>

namespace zav {

void PrintTo(RespuestaPantalla r, std::ostream* os)
{
    *os << (r == RespuestaPantalla::Responde ? "Responde" : r == RespuestaPantalla::Calla ? "Calla" : "Rechaza");
}

namespace {

constexpr int kPlazoMs = 500;

// The children of this process, as the kernel lists them.
QSet<QString> Hijos()
{
    QSet<QString> out;
    for (const QString& tarea : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(QStringLiteral("/proc/self/task/%1/children").arg(tarea));
        if (f.open(QIODevice::ReadOnly)) {
            for (const QByteArray& pid : f.readAll().split(' '))
                if (!pid.trimmed().isEmpty())
                    out << QString::fromLatin1(pid.trimmed());
        }
    }
    return out;
}

// A socket listening where a display would be; it never accepts nor writes, but the
// system completes each connection for it.
class Escucha {
public:
    // X over TCP on 127.0.0.1: the display number.
    int EnTcp()
    {
        for (int n = 537; n < 1000; ++n) {
            fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(static_cast<uint16_t>(6000 + n));
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0 && ::listen(fd_, 8) == 0)
                return n;
            ::close(fd_);
            fd_ = -1;
        }
        return -1;
    }

    // A local socket at ruta, with room for cola connections not yet accepted.
    bool EnRuta(const QString& ruta, int cola = 8)
    {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_un a = Direccion(ruta);
        return ::bind(fd_, reinterpret_cast<const sockaddr*>(&a), sizeof(a)) == 0 && ::listen(fd_, cola) == 0;
    }

    static sockaddr_un Direccion(const QString& ruta)
    {
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        const QByteArray r = QFile::encodeName(ruta);
        std::memcpy(a.sun_path, r.constData(), size_t(r.size()));
        return a;
    }

    int Fd() const { return fd_; }
    ~Escucha()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }

private:
    int fd_ = -1;
};

TEST(ServidorXResponde, GivesUpOnAServerThatNeverAnswersAndLeavesNoChild)
{
    Escucha muda;
    const int n = muda.EnTcp();
    ASSERT_GE(n, 0);
    const QSet<QString> antes = Hijos();
    QElapsedTimer reloj;
    reloj.start();
    EXPECT_FALSE(ServidorXResponde(QByteArrayLiteral("127.0.0.1:") + QByteArray::number(n), kPlazoMs));
    EXPECT_GE(reloj.elapsed(), kPlazoMs - 50);
    EXPECT_LT(reloj.elapsed(), kPlazoMs + 1500);
    EXPECT_EQ(Hijos(), antes);
}

TEST(ServidorXResponde, AnswersAtOnceForADisplayWithNoServer)
{
    Escucha libre;
    const int n = libre.EnTcp();
    ASSERT_GE(n, 0);
    ::close(libre.Fd());   // the port is free again: the connection is refused
    QElapsedTimer reloj;
    reloj.start();
    EXPECT_FALSE(ServidorXResponde(QByteArrayLiteral("127.0.0.1:") + QByteArray::number(n), 5000));
    EXPECT_LT(reloj.elapsed(), 2000);
}

// An X server resets when its last client leaves, and drops the connections it was
// setting up meanwhile: a program started just after another closed must still find it.
TEST(ServidorXResponde, FindsAServerResettingAfterItsLastClientLeft)
{
    QProcess xvfb;
    xvfb.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                                        QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                                        QStringLiteral("320x240x24")});
    ASSERT_TRUE(xvfb.waitForStarted(5000));
    QByteArray numero;
    while (!numero.endsWith('\n') && xvfb.waitForReadyRead(10000))
        numero += xvfb.readAllStandardOutput();
    ASSERT_FALSE(numero.trimmed().isEmpty());
    const QByteArray display = ':' + numero.trimmed();
    // Another program comes and goes all the while: each time it leaves alone, the server
    // resets. A process of its own, as the probe is meant to run before any thread.
    const pid_t otro = ::fork();
    ASSERT_GE(otro, 0);
    if (otro == 0) {
        ::alarm(60);
        for (;;)
            xcb_disconnect(xcb_connect(display.constData(), nullptr));
    }
    int perdidas = 0;
    for (int i = 0; i < 20; ++i)
        perdidas += ServidorXResponde(display, 5000) ? 0 : 1;
    ::kill(otro, SIGKILL);
    ::waitpid(otro, nullptr, 0);
    xvfb.kill();
    xvfb.waitForFinished(5000);
    EXPECT_EQ(perdidas, 0);
}

// A Wayland message in the wire format: object, length and opcode, then whole words.
QByteArray Mensaje(uint32_t objeto, uint32_t codigo, std::initializer_list<uint32_t> argumentos)
{
    const uint32_t cabecera[2] = {objeto, uint32_t(8 + 4 * argumentos.size()) << 16 | codigo};
    QByteArray m(reinterpret_cast<const char*>(cabecera), sizeof(cabecera));
    for (const uint32_t a : argumentos)
        m.append(reinterpret_cast<const char*>(&a), sizeof(a));
    return m;
}

// The callback's done event (object 2, opcode 0, a serial): the answer to the probe's sync.
const QByteArray kHecho = Mensaje(2, 0, {41});

// A compositor of the test's own at a path: it takes one connection, reads the probe's
// request and writes its parts of an answer (a moment apart, as they may come); then it
// closes the connection or keeps it open until it is destroyed.
class CompositorFalso {
public:
    CompositorFalso(const QString& ruta, std::vector<QByteArray> partes, bool cierra)
    {
        if (!escucha_.EnRuta(ruta))
            return;
        hilo_ = std::thread([this, partes = std::move(partes), cierra] {
            const int c = ::accept(escucha_.Fd(), nullptr, nullptr);
            if (c < 0)
                return;
            char pedido[12];
            if (::recv(c, pedido, sizeof(pedido), MSG_WAITALL) == sizeof(pedido)) {
                for (size_t i = 0; i < partes.size(); ++i) {
                    if (i > 0)
                        ::usleep(20 * 1000);
                    ::send(c, partes[i].constData(), size_t(partes[i].size()), MSG_NOSIGNAL);
                }
            }
            if (cierra)
                ::close(c);
            else
                conexion_ = c;
        });
    }
    ~CompositorFalso()
    {
        ::shutdown(escucha_.Fd(), SHUT_RDWR);   // an accept still waiting gives up
        if (hilo_.joinable())
            hilo_.join();
        if (conexion_ >= 0)
            ::close(conexion_);
    }
    bool Listo() const { return hilo_.joinable(); }

private:
    Escucha escucha_;
    std::thread hilo_;
    int conexion_ = -1;
};

class CompositorWaylandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        runtime_ = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir_.path()));
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", runtime_); }

    QString Ruta(const char* nombre) const { return dir_.filePath(QString::fromLatin1(nombre)); }

private:
    QTemporaryDir dir_;
    QByteArray runtime_;
};

TEST_F(CompositorWaylandTest, TellsAnAnswerFromSilenceAndFromNoCompositor)
{
    EXPECT_EQ(CompositorWayland(QByteArrayLiteral("wayland-9"), kPlazoMs), RespuestaPantalla::Rechaza);

    Escucha muda;
    ASSERT_TRUE(muda.EnRuta(Ruta("wayland-9")));
    QElapsedTimer reloj;
    reloj.start();
    EXPECT_EQ(CompositorWayland(QByteArrayLiteral("wayland-9"), kPlazoMs), RespuestaPantalla::Calla);
    EXPECT_LT(reloj.elapsed(), kPlazoMs + 1500);

    // One that reads the first request and answers it; named by its whole path.
    CompositorFalso viva(Ruta("wayland-1"), {kHecho}, true);
    ASSERT_TRUE(viva.Listo());
    EXPECT_EQ(CompositorWayland(QFile::encodeName(Ruta("wayland-1")), 5000), RespuestaPantalla::Responde);
}

// Only the done event of the sync's callback is a compositor's answer: Qt's Wayland
// platform waits for ever on anything short of it, or fails on an error.
TEST_F(CompositorWaylandTest, CountsOnlyTheDoneEventOfTheSyncAsAnAnswer)
{
    // wl_display.error (object 1, opcode 0): object, code, a string of 4 bytes ("mal").
    uint32_t mal = 0;
    std::memcpy(&mal, "mal", 4);
    const QByteArray error = Mensaje(1, 0, {1, 3, 4, mal});
    const QByteArray borrado = Mensaje(1, 1, {5});   // wl_display.delete_id of another object
    struct Caso {
        const char* nombre;
        std::vector<QByteArray> partes;
        bool cierra;
        RespuestaPantalla esperada;
    };
    const Caso casos[] = {
        {"done", {kHecho}, false, RespuestaPantalla::Responde},
        {"done in two parts", {kHecho.left(5), kHecho.mid(5)}, false, RespuestaPantalla::Responde},
        {"done after other events", {borrado + Mensaje(9, 3, {1, 2}), kHecho}, false, RespuestaPantalla::Responde},
        {"one byte", {QByteArray(1, '\x01')}, false, RespuestaPantalla::Calla},
        {"junk", {QByteArrayLiteral("no es un mensaje de Wayland\n")}, false, RespuestaPantalla::Calla},
        {"another event only", {borrado}, false, RespuestaPantalla::Calla},
        {"another event of the callback", {Mensaje(2, 1, {0})}, false, RespuestaPantalla::Calla},
        {"a header shorter than itself", {QByteArray::fromHex("0200000000000400") + kHecho}, false,
         RespuestaPantalla::Calla},
        {"an error, then done", {error + kHecho}, false, RespuestaPantalla::Calla},
        {"done, cut short by the close", {kHecho.left(6)}, true, RespuestaPantalla::Calla},
        {"closed at once", {}, true, RespuestaPantalla::Calla},
        {"silence", {}, false, RespuestaPantalla::Calla},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        QFile::remove(Ruta("wayland-2"));
        CompositorFalso compositor(Ruta("wayland-2"), caso.partes, caso.cierra);
        ASSERT_TRUE(compositor.Listo());
        QElapsedTimer reloj;
        reloj.start();
        EXPECT_EQ(CompositorWayland(QByteArrayLiteral("wayland-2"), kPlazoMs), caso.esperada);
        EXPECT_LT(reloj.elapsed(), kPlazoMs + 1500);
    }
}

// A compositor that has stopped accepting, its queue of connections full: a client's
// connection waits on it, so it is there and does not answer.
TEST_F(CompositorWaylandTest, AHungCompositorWithItsQueueFullDoesNotAnswer)
{
    Escucha colgado;
    ASSERT_TRUE(colgado.EnRuta(Ruta("wayland-3"), 0));
    const sockaddr_un a = Escucha::Direccion(Ruta("wayland-3"));
    std::vector<int> esperando;
    for (;;) {
        const int c = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (::connect(c, reinterpret_cast<const sockaddr*>(&a), sizeof(a)) != 0) {
            ASSERT_EQ(errno, EAGAIN);
            ::close(c);
            break;
        }
        esperando.push_back(c);
        ASSERT_LT(esperando.size(), 100u);
    }
    EXPECT_EQ(CompositorWayland(QByteArrayLiteral("wayland-3"), kPlazoMs), RespuestaPantalla::Calla);
    for (const int c : esperando)
        ::close(c);
}

// The probe as the programs call it, with Qt's Wayland platform given to it and no X
// server: a compositor that answers is a screen; one that does not is none, and is named.
TEST_F(CompositorWaylandTest, HayPantallaWithTheWaylandPlatformInstalled)
{
    const QString plataformas = QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms");
    ASSERT_TRUE(QFile::exists(plataformas + QStringLiteral("/libqwayland-generic.so")))
        << "no Wayland platform in " << plataformas.toStdString() << " (Debian package qt6-wayland)";
    const char* const variables[] = {"QT_QPA_PLATFORM", "QT_QPA_PLATFORM_PLUGIN_PATH", "WAYLAND_DISPLAY", "DISPLAY",
                                     "XDG_SESSION_TYPE"};
    std::vector<std::pair<const char*, std::optional<QByteArray>>> antes;
    for (const char* v : variables) {
        antes.emplace_back(v, qEnvironmentVariableIsSet(v) ? std::optional(qgetenv(v)) : std::nullopt);
        qunsetenv(v);
    }
    qputenv("QT_QPA_PLATFORM_PLUGIN_PATH", QFile::encodeName(plataformas));

    {
        CompositorFalso viva(Ruta("wayland-4"), {kHecho}, false);
        qputenv("WAYLAND_DISPLAY", QByteArrayLiteral("wayland-4"));
        EXPECT_TRUE(HayPantalla());
    }
    {
        CompositorFalso uno(Ruta("wayland-5"), {QByteArray(1, '\x01')}, false);
        qputenv("WAYLAND_DISPLAY", QByteArrayLiteral("wayland-5"));
        EXPECT_FALSE(HayPantalla());
        EXPECT_EQ(CausaSinPantalla(),
                  QStringLiteral("la pantalla Wayland wayland-5 no responde y no está definida la variable DISPLAY"));
    }
    {
        // A Wayland session that names no display: Qt goes to wayland-0.
        CompositorFalso calla(Ruta("wayland-0"), {}, false);
        qunsetenv("WAYLAND_DISPLAY");
        qputenv("XDG_SESSION_TYPE", QByteArrayLiteral("wayland"));
        EXPECT_FALSE(HayPantalla());
        EXPECT_TRUE(CausaSinPantalla().startsWith(QStringLiteral("la pantalla Wayland wayland-0 no responde")));
    }

    for (const auto& [v, valor] : antes) {
        if (valor)
            qputenv(v, *valor);
        else
            qunsetenv(v);
    }
}

} // namespace
} // namespace zav
