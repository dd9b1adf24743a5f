#pragma once

#include <string>

namespace nubo {

// Around the construction of the application object and up to the first
// frame. Where Qt cannot open its display it would abort the program with a
// core dump; between the first two calls it ends instead with status 1 and
// one line naming the display and what Qt said of it; a platform that is not
// there ends with Qt's own messages, which list the platforms there are.
// Qt's other messages of the start are held and passed on unchanged once it
// succeeded. A start that has not drawn its first frame within a few seconds
// (a bus that answered the check and then fell silent on Qt's own
// connection, a display that did the same, threads that cannot be made) is
// ended: where `keptBuses` names buses Qt may be waiting on, the program
// starts again once without them, with one line; otherwise it ends with one
// line and status 1; only where `watch` is set. argv is read for -platform
// and -display.
void guardWindowSystemStart(int argc, char *argv[], const std::string &keptBuses, bool watch);
// False, said in one line, where the window system started without a
// screen to show the window on; else, watched, the guard stays until the
// first frame.
[[nodiscard]] bool windowSystemStarted(bool watch);

} // namespace nubo
