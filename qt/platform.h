#pragma once

// The platform the program runs on: whether it has a window system at all,
// and whether that is Wayland.

namespace nubo {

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
