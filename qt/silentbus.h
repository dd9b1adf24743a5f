#pragma once

namespace nubo {

// Before the application object: a session bus or accessibility bus that
// takes connections and never answers would hold Qt's first question to it
// (the accessibility bridge's, at the first caption) for ever, and the
// window would never come. Each bus named in the environment gets a short,
// bounded greeting; one that does not answer in time is left out for this
// run, with one line on standard error saying so. A bus that answers, and
// one that cannot be reached at all (Qt gives up on that at once), stay as
// they are.
void leaveOutSilentBuses();

// Once the application object exists and before anything asks for
// accessibility: an X server can name the accessibility bus too (the root
// window's AT_SPI_BUS), which Qt asks when a session bus answers. One that
// does not answer is left out in the same way.
void leaveOutSilentBusOfTheDisplay();

} // namespace nubo
