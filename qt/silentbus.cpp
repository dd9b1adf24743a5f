#include "qt/silentbus.h"

#include <QtGlobal>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#endif

namespace nubo {

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)

namespace {

using Clock = std::chrono::steady_clock;

// Long enough for any bus that works, even on a machine under load; short
// enough that a silent one only delays the window.
constexpr std::chrono::milliseconds Patience{3000};

enum class Greeting { Answered, Silent, Unreachable };

// One "unix:" address's socket: a path, or a name in the abstract namespace.
bool socketAddress(std::string_view address, sockaddr_un &where, socklen_t &length)
{
    if (address.substr(0, 5) != "unix:")
        return false;
    address.remove_prefix(5);
    where = {};
    where.sun_family = AF_UNIX;
    while (!address.empty()) {
        const std::string_view pair = address.substr(0, address.find(','));
        address.remove_prefix(std::min(address.size(), pair.size() + 1));
        const bool abstract = pair.substr(0, 9) == "abstract=";
        if (pair.substr(0, 5) != "path=" && !abstract)
            continue;
        const std::string_view name = pair.substr(abstract ? 9 : 5);
        if (name.empty() || name.size() + 1 > sizeof where.sun_path || name.find('%') != name.npos)
            return false; // escaped or too long: not ours to judge
        std::memcpy(where.sun_path + (abstract ? 1 : 0), name.data(), name.size());
        length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size() + 1);
        return true;
    }
    return false;
}

bool waitFor(int socket, short events, Clock::time_point deadline)
{
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        pollfd watched{socket, events, 0};
        const int ready = ::poll(&watched, 1, static_cast<int>(left.count()));
        if (ready > 0)
            return true;
        if (ready == 0)
            return false;
    }
}

// Connects and opens the bus's authentication as every client does; any
// reply at all (OK, REJECTED, ERROR) is an answer.
Greeting greet(const sockaddr_un &where, socklen_t length)
{
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return Greeting::Unreachable;
    const Clock::time_point deadline = Clock::now() + Patience;
    if (::connect(socket, reinterpret_cast<const sockaddr *>(&where), length) != 0) {
        // A full queue of connections waiting to be taken would hold the
        // bus library's own connect just as long.
        const Greeting result = errno == EAGAIN || errno == EINPROGRESS ? Greeting::Silent : Greeting::Unreachable;
        ::close(socket);
        return result;
    }
    std::string hello(1, '\0');
    hello += "AUTH EXTERNAL ";
    for (const char digit : std::to_string(::getuid())) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(digit));
        hello += hex;
    }
    hello += "\r\n";
    if (::send(socket, hello.data(), hello.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(hello.size())) {
        ::close(socket);
        return Greeting::Unreachable;
    }
    Greeting result = Greeting::Silent;
    if (waitFor(socket, POLLIN, deadline)) {
        char reply[64];
        // A bus that closes the connection instead is no working bus either,
        // but one Qt gives up on at once.
        result = ::recv(socket, reply, sizeof reply, 0) > 0 ? Greeting::Answered : Greeting::Unreachable;
    }
    ::close(socket);
    return result;
}

// An address list is tried in its order, as the bus library does: the
// first socket that takes the connection is the bus.
Greeting greetBus(const char *addresses)
{
    std::string_view rest(addresses);
    while (!rest.empty()) {
        const std::string_view address = rest.substr(0, rest.find(';'));
        rest.remove_prefix(std::min(rest.size(), address.size() + 1));
        sockaddr_un where{};
        socklen_t length = 0;
        if (!socketAddress(address, where, length))
            return Greeting::Answered; // a transport this check does not speak: Qt's to judge
        const Greeting greeting = greet(where, length);
        if (greeting != Greeting::Unreachable)
            return greeting;
    }
    return Greeting::Unreachable;
}

} // namespace

void leaveOutSilentBuses()
{
    const char *session = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (session && *session && greetBus(session) == Greeting::Silent) {
        // Unset, the bus library would start a bus of its own through the X
        // server; this address fails at once.
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1);
        std::fputs("nubo: the session bus does not answer; running without it, so screen readers cannot "
                   "reach the game\n", stderr);
    }
    const char *accessibility = std::getenv("AT_SPI_BUS_ADDRESS");
    if (accessibility && *accessibility && greetBus(accessibility) == Greeting::Silent) {
        // Set, the variable stands for every other way to the bus; one that
        // cannot be reached makes Qt give up on it at once.
        ::setenv("AT_SPI_BUS_ADDRESS", "unix:path=/nonexistent", 1);
        std::fputs("nubo: the accessibility bus does not answer; running without it, so screen readers cannot "
                   "reach the game\n", stderr);
    }
}

#else

void leaveOutSilentBuses()
{
}

#endif

} // namespace nubo
