#pragma once

namespace nubo {

// Around the construction of the application object: where Qt cannot open
// the window system (no server at DISPLAY, no compositor at WAYLAND_DISPLAY,
// no such platform plugin), it would abort the program with its own fatal
// message and a core dump. Between these two calls that one failure ends the
// program instead with one line on standard error and status 1; Qt's other
// messages of the start are held and passed on unchanged once it succeeded.
void guardWindowSystemStart();
void windowSystemStarted();

} // namespace nubo
