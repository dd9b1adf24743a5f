#pragma once

#include <string>

namespace nubo {

// Before the application object, while the program has no thread but its
// own, every bus and display Qt will talk to at start-up is asked what Qt
// will ask, within one short time limit for all of them together: the
// session bus, the accessibility bus (named by AT_SPI_BUS_ADDRESS, by the X
// server or by the launcher on the session bus), each on a connection of
// its own and a second one as Qt will open; the X server or Wayland
// compositor Qt may open. Qt's bus library and its display connection wait
// for ever on one that takes a connection and never answers. A bus that
// does not answer in time is left out for this run, through the variables
// Qt reads, with one line on standard error; one that cannot be reached at
// all (Qt gives up on that at once) stays as it is. argv is read, not
// changed: -platform and -display are Qt's options.
struct Checked {
    std::string silentDisplays; // where no display named answered: each of them, for the one line
    std::string keptBuses;      // the buses that answered and that Qt will use, as a line names them
};
Checked checkBusesAndDisplays(int argc, char *argv[]);

} // namespace nubo
