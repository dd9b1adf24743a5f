#pragma once

// The platform the program runs on: whether it has a window system at all,
// and whether that is Wayland.

#include <string>
#include <vector>

namespace nubo {

// False where nothing names a window system: on X11 and Wayland systems, no
// DISPLAY, no WAYLAND_DISPLAY, no platform chosen by QT_QPA_PLATFORM or
// -platform. Elsewhere the window system is always there.
bool windowSystemReachable(int argc, char *argv[]);
// Says so in one line on standard error; returns the exit status.
int reportNoWindowSystem();

// The display a platform plugin of Qt opens, as a player would name it:
// the X server of -display or DISPLAY, the compositor of WAYLAND_DISPLAY,
// each with where it was found; other plugins by their name.
std::string displayOf(const std::string &plugin, const std::vector<std::string> &arguments);
// The platform plugins with a display that Qt may open, "xcb" and
// "wayland": those the chosen platform (-platform, else QT_QPA_PLATFORM)
// names, or, where none is chosen, those whose display is named.
std::vector<std::string> displayPlatforms(const std::vector<std::string> &arguments);

// Whether the program runs on a Wayland compositor, where a window cannot
// refuse a size, nor place itself.
bool onWayland();

} // namespace nubo
