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
// (busrelay.h): the session bus by its variable; for the accessibility bus
// the relay's address is returned (empty where there is none), for
// openRelayedAccessibilityBus once the application object is made.
// argv is read, not changed: -display names the X server.
std::string leaveOutSilentBuses(int argc, char *argv[]);

// Opens the accessibility bus through the relay as the connection Qt's
// accessibility looks for by its name before it opens one of its own, so Qt
// takes this one, whichever way it learns of the bus.
void openRelayedAccessibilityBus(const std::string &address);

} // namespace nubo
