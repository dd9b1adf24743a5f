#pragma once

class QCoreApplication;

namespace qtui {

// From here on, on Wayland: no window of the program is told of a
// configure that brings it a maximised or full-screen state without a
// size, which a compositor may hold it to, or of a size for no state at
// all (each window keeps its own); and no callback is destroyed twice, nor
// a window while the compositor's "frame done" is answered on Qt's event
// thread. Call once the application object exists and before the first
// window is shown; does nothing off Wayland.
void guardWayland(QCoreApplication &app);

} // namespace qtui
