#pragma once

#include <string>

namespace nubo {

// Before the application object, while the program has no thread but its
// own: every bus Qt will talk to at start-up (the session bus, the
// accessibility bus's launcher on it, the accessibility bus itself, whether
// a variable, the X server or the launcher names it) must answer a
// connection of its own, and a second one as Qt will open, within one short
// time limit for all of them together. Qt's bus library waits for ever on a
// bus that takes a connection and never completes its greeting, so a bus
// that does not answer in time is left out for this run, through the
// variables Qt reads, with one line on standard error saying so. A bus that
// cannot be reached at all (Qt gives up on that at once) stays as it is.
// Qt then reaches each bus that answered through the program's relay
// (busrelay.h): the session bus by its variable; the accessibility bus by a
// connection opened once the application object is made
// (accessibilitybus.h), to the relay's address returned here.
// argv is read, not changed: -display names the X server.
struct RelayedBuses {
    bool session = false;      // the session bus answered and goes through the relay
    std::string accessibility; // the relay's address for the accessibility bus Qt uses, if any
};
RelayedBuses leaveOutSilentBuses(int argc, char *argv[]);

} // namespace nubo
