#pragma once

#include <chrono>
#include <string>

namespace nubo {

// Qt's bus library waits for ever on a bus that takes a connection and never
// completes its greeting, and a bus that answered the program's own questions
// at start-up may still do that to Qt's connection. So Qt reaches each bus
// the program asked through a relay of the program's own, in a thread of its
// own: it passes every byte on both ways, and ends a connection whose bus has
// not greeted it and answered its first message by `deadline` (or within a
// short time of the connection, where that is later). Qt then runs without
// that bus, as where there is none, and later connections to it end at once;
// one line on standard error names it (`bus`, as in "session bus").
//
// relayTo returns the address to give Qt instead of `address`, or an empty
// string where the relay cannot open that form of address itself, which then
// stays as it is. Only this process may connect to a relay. Call it from the
// main thread: first while the program has no thread but its own, then
// startRelaying, which starts the relays' thread (false where it cannot, and
// no address returned so far works); relayTo may still be called after it.
std::string relayTo(const std::string &address, const char *bus, std::chrono::steady_clock::time_point deadline);
bool startRelaying();

// The line that says a bus is left out for this run.
void sayLeftOut(const char *bus);

} // namespace nubo
