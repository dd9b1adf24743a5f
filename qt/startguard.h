#pragma once

namespace nubo {

// Around the construction of the application object. Where Qt cannot start
// its window system it would abort the program with a core dump; between
// these two calls it ends instead with status 1 and Qt's own reason: for a
// display that cannot be opened, one line naming each display tried and
// what Qt said of it; for a platform that is not there, Qt's own messages,
// which list the platforms there are. Qt's other messages of the start are
// held and passed on unchanged once it succeeded. argv is read for -display.
void guardWindowSystemStart(int argc, char *argv[]);
// False, said in one line, where the window system started without a
// screen to show the window on.
[[nodiscard]] bool windowSystemStarted();

} // namespace nubo
