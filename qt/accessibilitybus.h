#pragma once

#include "qt/silentbus.h"

namespace nubo {

// Qt's accessibility names its connection to the accessibility bus "a11y"
// and, before it opens one of its own, takes one of that name where there is
// one. So the program opens that connection itself, through its relay
// (busrelay.h), wherever Qt would open one: at once where the start found the
// accessibility bus in use, and otherwise as soon as the launcher on the
// session bus comes or says a screen reader has come, before Qt, whose own
// answer to that waits for a reply the program asks for itself. Where the
// relay ends the connection, Qt runs without the bus rather than waiting for
// it. Call once the application object is made.
void openAccessibilityBusForQt(const RelayedBuses &buses);

} // namespace nubo
