#pragma once

#include <functional>

class QApplication;

namespace nubo {

// Whose options the command line holds besides Qt's: the game's (--help and
// --version; everything else is ignored), or a test's.
enum class CommandLine { Game, Test };

// The one start of every program with the game's window: --help and
// --version answered (as Qt programs do, with status 0), then, before any
// thread runs, every bus left out that would hold the start back, and a
// display that does not answer reported in one line and status 1; the
// application object, with the window system's failure or the lack of a
// screen reported likewise; what the application object needs before the
// first window (startUp). The game's start that draws no frame within a few
// seconds starts again without the buses, or ends (startguard.h). Then runs
// the program's own part and returns its status, or the status the start
// ended with.
int start(int &argc, char **argv, CommandLine commandLine, const std::function<int(QApplication &)> &program);

} // namespace nubo
