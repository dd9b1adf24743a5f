#pragma once

// Who the program is, and whether it has a screen to run on.

class QApplication;
class QIcon;

namespace nubo {

inline constexpr const char *Name = "Nubo";
extern const char *const Version;
// The reverse-DNS id of the desktop entry, the AppStream file and the icons.
extern const char *const ApplicationId;

void setIdentity(QApplication &app);
// Everything the application object needs before the first window is built:
// its identity and what screen readers learn of the controls.
void startUp(QApplication &app);
// The blue disc with a white plus, at 16 and 32 pixels.
QIcon icon();

// False where nothing names a window system: on X11 and Wayland systems, no
// DISPLAY, no WAYLAND_DISPLAY, no platform chosen by QT_QPA_PLATFORM or
// -platform. Elsewhere the window system is always there.
bool windowSystemReachable(int argc, char *argv[]);
// Says so in one line on standard error; returns the exit status.
int reportNoWindowSystem();

// Whether the program runs on a Wayland compositor, where a window cannot
// refuse a size, nor place itself.
bool onWayland();

} // namespace nubo
