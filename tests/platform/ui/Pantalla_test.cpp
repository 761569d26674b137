// The display probe against displays of the test's own: one that answers, one that takes
// the connection and stays silent, one that is not there.
#include "platform/ui/Pantalla.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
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
#include <thread>

namespace zav {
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

    bool EnRuta(const QString& ruta)
    {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        const QByteArray r = QFile::encodeName(ruta);
        std::memcpy(a.sun_path, r.constData(), size_t(r.size()));
        return ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0 && ::listen(fd_, 8) == 0;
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
    Escucha viva;
    ASSERT_TRUE(viva.EnRuta(Ruta("wayland-1")));
    std::thread compositor([fd = viva.Fd()] {
        const int c = ::accept(fd, nullptr, nullptr);
        char pedido[12];
        if (c >= 0 && ::recv(c, pedido, sizeof(pedido), MSG_WAITALL) == sizeof(pedido)) {
            const uint32_t hecho[3] = {2, (12u << 16) | 0u, 1};
            ::send(c, hecho, sizeof(hecho), MSG_NOSIGNAL);
        }
        if (c >= 0)
            ::close(c);
    });
    EXPECT_EQ(CompositorWayland(QFile::encodeName(Ruta("wayland-1")), 5000), RespuestaPantalla::Responde);
    compositor.join();
}

} // namespace
} // namespace zav
