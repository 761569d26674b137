#include "platform/ui/Pantalla.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QPluginLoader>
#include <QStringList>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace zav {

namespace {

// A live display answers within a fraction of a second, across a network too.
constexpr int kPlazoPantallaMs = 3000;

// Until fd has something to read, or its other end closed; false when the deadline
// passed first.
bool EsperaLectura(int fd, const QDeadlineTimer& fin)
{
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        const int r = ::poll(&p, 1, static_cast<int>(fin.remainingTime()));
        if (r > 0)
            return true;
        if (r == 0 || errno != EINTR)
            return false;
    }
}

// Qt tries its Wayland platform first whenever WAYLAND_DISPLAY is set or the session is
// a Wayland one, and goes on to X only when that platform is not installed or cannot
// connect.
bool PlataformaWaylandInstalada()
{
    QStringList carpetas;
    const QString propia = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
    if (!propia.isEmpty())
        carpetas << propia;
    for (const QString& c : QCoreApplication::libraryPaths())
        carpetas << c + QStringLiteral("/platforms");
    for (const QString& carpeta : carpetas) {
        const QDir dir(carpeta);
        for (const QString& nombre : dir.entryList(QDir::Files)) {
            // Read from the file, the plugin is not loaded.
            const QJsonObject datos = QPluginLoader(dir.filePath(nombre)).metaData();
            if (!datos.value(QLatin1String("IID")).toString().contains(
                    QLatin1String("QPlatformIntegrationFactoryInterface")))
                continue;
            const QJsonArray claves =
                datos.value(QLatin1String("MetaData")).toObject().value(QLatin1String("Keys")).toArray();
            for (const QJsonValue& clave : claves) {
                if (clave.toString().compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0)
                    return true;
            }
        }
    }
    return false;
}

// One byte, with room for one descriptor, as a message of a local socket.
struct MensajeConFd {
    char byte = 0;
    iovec dato{&byte, 1};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr m{};

    MensajeConFd()
    {
        m.msg_iov = &dato;
        m.msg_iovlen = 1;
        m.msg_control = control;
        m.msg_controllen = sizeof(control);
    }
    MensajeConFd(const MensajeConFd&) = delete;
    MensajeConFd& operator=(const MensajeConFd&) = delete;
};

// Something takes a connection at the X display named (its local socket, or its TCP
// port): a server is there, though it may not have finished its setup with us.
bool AceptaConexion(const char* nombre)
{
    char* anfitrion = nullptr;
    int numero = 0;
    if (!xcb_parse_display(nombre, &anfitrion, &numero, nullptr))
        return false;
    const QByteArray host(anfitrion);
    std::free(anfitrion);
    auto prueba = [](int familia, const sockaddr* direccion, socklen_t largo) {
        const int s = ::socket(familia, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (s < 0)
            return false;
        const bool acepta = ::connect(s, direccion, largo) == 0;
        ::close(s);
        return acepta;
    };
    if (host.isEmpty() || host == "unix") {
        const QByteArray ruta = "/tmp/.X11-unix/X" + QByteArray::number(numero);
        for (const bool abstracto : {true, false}) {
            sockaddr_un d{};
            d.sun_family = AF_UNIX;
            const size_t inicio = abstracto ? 1 : 0;   // an abstract name starts with a NUL
            std::memcpy(d.sun_path + inicio, ruta.constData(), size_t(ruta.size()));
            if (prueba(AF_UNIX, reinterpret_cast<const sockaddr*>(&d),
                       socklen_t(offsetof(sockaddr_un, sun_path) + inicio + size_t(ruta.size()))))
                return true;
        }
        return false;
    }
    addrinfo pista{};
    pista.ai_socktype = SOCK_STREAM;
    addrinfo* lista = nullptr;
    if (::getaddrinfo(host.constData(), QByteArray::number(6000 + numero).constData(), &pista, &lista) != 0)
        return false;
    bool acepta = false;
    for (const addrinfo* a = lista; a && !acepta; a = a->ai_next)
        acepta = prueba(a->ai_family, a->ai_addr, a->ai_addrlen);
    ::freeaddrinfo(lista);
    return acepta;
}

// A connection to the X server named whose setup completed within plazoMs (a refused
// authorisation counts as none), or -1. xcb waits for the setup without a limit, so it
// runs in a child process, killed past the deadline, which hands its connection over.
int ConexionX(const QByteArray& display, int plazoMs)
{
    const QDeadlineTimer fin(plazoMs);
    int par[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, par) != 0)
        return -1;
    const pid_t hijo = ::fork();
    if (hijo == 0) {
        // The child ends by itself soon after the deadline, even when the parent is gone
        // and cannot kill it.
        ::close(par[0]);
        ::signal(SIGALRM, SIG_DFL);
        sigset_t alarma;
        sigemptyset(&alarma);
        sigaddset(&alarma, SIGALRM);
        ::sigprocmask(SIG_UNBLOCK, &alarma, nullptr);
        ::alarm(static_cast<unsigned>(plazoMs / 1000 + 2));
        // A server that is resetting, as one does when its last client has left, drops
        // the connections it is setting up: it is there, and is tried again until the
        // deadline. Where nothing takes the connection there is no server to wait for.
        const QDeadlineTimer finHijo(plazoMs);
        xcb_connection_t* c = nullptr;
        for (;;) {
            int pantalla = 0;
            c = xcb_connect(display.constData(), &pantalla);
            if (!xcb_connection_has_error(c) || finHijo.hasExpired() || !AceptaConexion(display.constData()))
                break;
            xcb_disconnect(c);
            c = nullptr;
            ::usleep(50 * 1000);
        }
        if (c && !xcb_connection_has_error(c)) {
            MensajeConFd mensaje;
            mensaje.byte = '1';
            cmsghdr* cm = CMSG_FIRSTHDR(&mensaje.m);
            cm->cmsg_level = SOL_SOCKET;
            cm->cmsg_type = SCM_RIGHTS;
            cm->cmsg_len = CMSG_LEN(sizeof(int));
            const int fd = xcb_get_file_descriptor(c);
            std::memcpy(CMSG_DATA(cm), &fd, sizeof(int));
            [[maybe_unused]] const ssize_t enviado = ::sendmsg(par[1], &mensaje.m, MSG_NOSIGNAL);
        }
        ::_exit(0);
    }
    ::close(par[1]);
    if (hijo < 0) {
        ::close(par[0]);
        return -1;
    }
    int conexion = -1;
    if (EsperaLectura(par[0], fin)) {
        MensajeConFd mensaje;
        if (::recvmsg(par[0], &mensaje.m, MSG_CMSG_CLOEXEC) == 1 && mensaje.byte == '1') {
            const cmsghdr* cm = CMSG_FIRSTHDR(&mensaje.m);
            if (cm && cm->cmsg_level == SOL_SOCKET && cm->cmsg_type == SCM_RIGHTS)
                std::memcpy(&conexion, CMSG_DATA(cm), sizeof(int));
        }
    }
    ::close(par[0]);
    ::kill(hijo, SIGKILL);
    while (::waitpid(hijo, nullptr, 0) < 0 && errno == EINTR) {
    }
    return conexion;
}

// The Wayland display Qt would connect to: the one WAYLAND_DISPLAY names, or, in a
// Wayland session that names none, the compositor's usual one.
QByteArray PantallaWayland()
{
    const QByteArray nombre = qgetenv("WAYLAND_DISPLAY");
    if (!nombre.isEmpty())
        return nombre;
    if (qgetenv("XDG_SESSION_TYPE") == "wayland")
        return QByteArrayLiteral("wayland-0");
    return {};
}

// The wire format of a Wayland message: two words in the host's byte order (the object,
// then the length in bytes, header included, above the opcode), then the arguments in
// whole words; libwayland takes none longer than this.
constexpr uint32_t kObjetoDisplay = 1;
constexpr uint32_t kObjetoCallback = 2;
constexpr uint32_t kLargoMaximo = 4096;

// Whether what the compositor writes on fd before the deadline is the done event of the
// callback that the sync request made. Other well-formed events come before it at times
// (delete_id) and are passed over by their length; anything else means Qt would wait
// there for ever or fail: a message shorter than its header or of no whole words (junk),
// another event of the callback, wl_display.error (after it libwayland gives the
// connection up), the connection closed, silence.
bool LlegaHecho(int fd, const QDeadlineTimer& fin)
{
    QByteArray leido;
    for (;;) {
        while (leido.size() >= 8) {
            uint32_t cabecera[2];
            std::memcpy(cabecera, leido.constData(), sizeof(cabecera));
            const uint32_t objeto = cabecera[0];
            const uint32_t largo = cabecera[1] >> 16;
            const uint32_t codigo = cabecera[1] & 0xffffu;
            if (largo < 8 || largo % 4 != 0 || largo > kLargoMaximo)
                return false;
            if (objeto == kObjetoCallback)
                return codigo == 0 && largo == 12;
            if (objeto == kObjetoDisplay && codigo == 0)
                return false;
            if (leido.size() < qsizetype(largo))
                break;
            leido.remove(0, qsizetype(largo));
        }
        if (!EsperaLectura(fd, fin))
            return false;
        char trozo[512];
        const ssize_t n = ::recv(fd, trozo, sizeof(trozo), 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return false;
        leido.append(trozo, qsizetype(n));
    }
}

// The probe's connection, kept until Qt has made its own: a server left with no client
// resets (or ends), and Qt's connection would meet it doing so.
int gConexionSonda = -1;

// The Wayland display that took the probe's connection and gave no compositor's answer.
QByteArray gWaylandSinRespuesta;

void CierraConexionSonda()
{
    if (gConexionSonda >= 0)
        ::close(gConexionSonda);
    gConexionSonda = -1;
}

// Run as the application is made, once its platform has connected: the probe's
// connection goes, and the platform chosen for Qt is not handed on to the programs this
// one starts, which probe for themselves.
void AlCrearseAplicacion()
{
    CierraConexionSonda();
    qunsetenv("QT_QPA_PLATFORM");
}

} // namespace

bool ServidorXResponde(const QByteArray& display, int plazoMs)
{
    const int conexion = ConexionX(display, plazoMs);
    if (conexion < 0)
        return false;
    ::close(conexion);
    return true;
}

RespuestaPantalla CompositorWayland(const QByteArray& nombre, int plazoMs)
{
    const QDeadlineTimer fin(plazoMs);
    QByteArray ruta = nombre;
    if (!ruta.startsWith('/')) {
        const QByteArray carpeta = qgetenv("XDG_RUNTIME_DIR");
        if (carpeta.isEmpty())
            return RespuestaPantalla::Rechaza;
        ruta = carpeta + '/' + nombre;
    }
    sockaddr_un direccion{};
    if (size_t(ruta.size()) >= sizeof(direccion.sun_path))
        return RespuestaPantalla::Rechaza;
    direccion.sun_family = AF_UNIX;
    std::memcpy(direccion.sun_path, ruta.constData(), size_t(ruta.size()));
    const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (s < 0)
        return RespuestaPantalla::Rechaza;
    RespuestaPantalla r = RespuestaPantalla::Calla;
    if (::connect(s, reinterpret_cast<const sockaddr*>(&direccion), sizeof(direccion)) == 0) {
        // wl_display (object 1), request sync (0) with a new callback (object 2): a live
        // compositor answers with the callback's done event.
        const uint32_t sync[3] = {kObjetoDisplay, (12u << 16) | 0u, kObjetoCallback};
        if (::send(s, sync, sizeof(sync), MSG_NOSIGNAL) == ssize_t(sizeof(sync)) && LlegaHecho(s, fin))
            r = RespuestaPantalla::Responde;
    } else if (errno != EAGAIN) {
        // A compositor that has stopped taking its connections (EAGAIN) is there all the
        // same: Qt's connection would wait on it.
        r = RespuestaPantalla::Rechaza;
    }
    ::close(s);
    return r;
}

bool HayPantalla()
{
    // A platform named by the user is the user's choice.
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return true;
    // Where Qt would try Wayland first, a compositor that answers is the screen.
    gWaylandSinRespuesta.clear();
    const QByteArray wayland = PantallaWayland();
    if (!wayland.isEmpty() && PlataformaWaylandInstalada()) {
        const RespuestaPantalla r = CompositorWayland(wayland, kPlazoPantallaMs);
        if (r == RespuestaPantalla::Responde)
            return true;
        if (r == RespuestaPantalla::Calla)
            gWaylandSinRespuesta = wayland;
    }
    // A DISPLAY left over from another session names no server, and one whose server
    // hangs holds Qt forever; Qt's way out of the first is an abort.
    const QByteArray x = qgetenv("DISPLAY");
    if (x.isEmpty())
        return false;
    CierraConexionSonda();
    gConexionSonda = ConexionX(x, kPlazoPantallaMs);
    if (gConexionSonda < 0)
        return false;
    // Qt goes to the X server found: left to itself it would stay with a Wayland display
    // that took its connection, answering or not.
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb"));
    qAddPreRoutine(AlCrearseAplicacion);
    return true;
}

QString CausaSinPantalla()
{
    QStringList causas;
    if (!gWaylandSinRespuesta.isEmpty())
        causas << QStringLiteral("la pantalla Wayland %1 no responde").arg(QString::fromLocal8Bit(gWaylandSinRespuesta));
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty())
        causas << QStringLiteral("no está definida la variable DISPLAY");
    else
        causas << QStringLiteral("no se puede conectar con la pantalla %1 que indica la variable DISPLAY")
                      .arg(QString::fromLocal8Bit(display));
    return causas.join(QStringLiteral(" y "));
}

bool PlataformaSinPantalla()
{
    const QString plataforma = QGuiApplication::platformName();
    return plataforma == QLatin1String("offscreen") || plataforma == QLatin1String("minimal");
}

} // namespace zav
