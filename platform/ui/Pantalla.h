#pragma once
// Whether the program has a screen to show its windows on, asked before Qt is started:
// Qt's own answer to a missing display is an abort.

namespace zav {

// True when a window can be shown somewhere: the environment names a Qt platform
// (QT_QPA_PLATFORM), or the display it names (DISPLAY, WAYLAND_DISPLAY) takes a
// connection now.
bool HayPantalla();

// True on the platforms that draw nowhere (offscreen, minimal): a box shown there is
// seen by no one and waits forever.
bool PlataformaSinPantalla();

} // namespace zav
