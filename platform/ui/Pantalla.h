#pragma once
// Whether the program has a screen to show its windows on, asked before Qt is started:
// Qt's own answer to a missing display is an abort, and to one that never answers a wait
// without end.
#include <QByteArray>
#include <QString>

namespace zav {

// True when a window can be shown somewhere: the environment names a Qt platform
// (QT_QPA_PLATFORM), or a display answers within a few seconds: the Wayland compositor
// Qt would try first (WAYLAND_DISPLAY's, or wayland-0 in a Wayland session) when this Qt
// has its Wayland platform, else the X server of DISPLAY, which Qt is then told to use.
// Call it before any thread is started (it forks), and before the application is made.
bool HayPantalla();

// Why there is none, in a few words for a message: the Wayland display that did not
// answer, the variable DISPLAY missing, or the display it names.
QString CausaSinPantalla();

// The X server named completes a connection's setup (a refused authorisation counts as
// no server) within plazoMs. xcb waits for the setup without a limit, so it runs in a
// child process, killed past the limit.
bool ServidorXResponde(const QByteArray& display, int plazoMs);

// What the Wayland compositor named (a bare name lives in XDG_RUNTIME_DIR) does within
// plazoMs with a connection and a first request: answers it as a compositor does, takes
// the connection without that answer, or refuses it (nothing there).
enum class RespuestaPantalla { Responde, Calla, Rechaza };
RespuestaPantalla CompositorWayland(const QByteArray& nombre, int plazoMs);

// True on the platforms that draw nowhere (offscreen, minimal): a box shown there is
// seen by no one and waits forever.
bool PlataformaSinPantalla();

} // namespace zav
