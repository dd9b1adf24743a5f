#include "qt/busrelay.h"

#include <cstdio>

#include <QtGui/qtguiglobal.h>

#if defined(Q_OS_LINUX)
#include <dbus/dbus.h>
#include <netdb.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>
#endif

namespace nubo {

void sayLeftOut(const char *bus)
{
    std::fprintf(stderr, "nubo: the %s does not answer; running without it, so screen readers cannot reach the game\n",
                 bus);
}

#if defined(Q_OS_LINUX)

namespace {

using Clock = std::chrono::steady_clock;

// The least time a connection of Qt's is given where it comes after the
// start-up's own limit: a working bus greets in milliseconds, even on a
// machine under load.
constexpr std::chrono::milliseconds LeastPatience{2000};
// A greeting line is short: a client that sends this much without ending one
// is not greeting.
constexpr std::size_t LongestLine = 16384;
// What may wait to be written to one side before the other is read no more.
constexpr std::size_t MostWaiting = std::size_t(1) << 20;
constexpr std::size_t Chunk = 65536;

// One place a bus listens at, as a socket address.
struct Place {
    int family = AF_UNSPEC;
    sockaddr_storage where{};
    socklen_t length = 0;
};

struct Endpoint {
    int listening;
    std::vector<Place> places; // tried in the address's order until one connects
    std::string bus;
    Clock::time_point deadline;
    bool leftOut = false;
};

// Qt's connection (client) and the relay's own to the bus.
struct Pair {
    Endpoint *endpoint;
    int client, bus;
    Clock::time_point deadline;
    std::string toBus, toClient; // what waits to be written
    std::string heard;           // the client's greeting, not yet passed on
    bool begun = false;          // the client said BEGIN: messages follow
    bool asked = false;          // ... and sent one
    bool answered = false;       // the bus sent something after that
    bool settled = false;        // its greeting was done by its deadline
};

int millisecondsUntil(Clock::time_point when)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(when - Clock::now()).count();
    return int(std::clamp<decltype(left)>(left, 0, 1 << 30));
}

bool unixPlace(const std::string &name, bool abstract, std::vector<Place> &places)
{
    sockaddr_un where{};
    where.sun_family = AF_UNIX;
    const std::size_t skip = abstract ? 1 : 0; // an abstract name starts with a zero byte
    if (name.empty() || name.size() + skip >= sizeof where.sun_path)
        return false;
    std::memcpy(where.sun_path + skip, name.data(), name.size());
    Place place;
    place.family = AF_UNIX;
    std::memcpy(&place.where, &where, sizeof where);
    place.length = socklen_t(offsetof(sockaddr_un, sun_path) + skip + name.size() + (abstract ? 0 : 1));
    places.push_back(place);
    return true;
}

bool tcpPlaces(DBusAddressEntry *entry, std::vector<Place> &places)
{
    const char *host = dbus_address_entry_get_value(entry, "host");
    const char *port = dbus_address_entry_get_value(entry, "port");
    const char *family = dbus_address_entry_get_value(entry, "family");
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    if (!family)
        hints.ai_family = AF_UNSPEC;
    else if (std::strcmp(family, "ipv4") == 0)
        hints.ai_family = AF_INET;
    else if (std::strcmp(family, "ipv6") == 0)
        hints.ai_family = AF_INET6;
    else
        return false;
    addrinfo *found = nullptr;
    if (!port || ::getaddrinfo(host ? host : "localhost", port, &hints, &found) != 0)
        return false;
    for (const addrinfo *each = found; each; each = each->ai_next) {
        Place place;
        place.family = each->ai_family;
        std::memcpy(&place.where, each->ai_addr, std::min<std::size_t>(each->ai_addrlen, sizeof place.where));
        place.length = each->ai_addrlen;
        places.push_back(place);
    }
    ::freeaddrinfo(found);
    return true;
}

// Every place the address names, as the bus library reads it; none where any
// part of it is a form the relay does not open itself (a program to run, a
// nonce, a launcher), so that such an address stays whole.
std::vector<Place> placesOf(const std::string &address)
{
    std::vector<Place> places;
    DBusAddressEntry **entries = nullptr;
    int count = 0;
    DBusError error;
    dbus_error_init(&error);
    if (!dbus_parse_address(address.c_str(), &entries, &count, &error)) {
        dbus_error_free(&error);
        return places;
    }
    bool whole = count > 0;
    for (int i = 0; i < count && whole; ++i) {
        const auto value = [&](const char *key) { return dbus_address_entry_get_value(entries[i], key); };
        const std::string_view method = dbus_address_entry_get_method(entries[i]);
        if (method == "unix") {
            const char *runtime = std::getenv("XDG_RUNTIME_DIR");
            if (const char *path = value("path"))
                whole = unixPlace(path, false, places);
            else if (const char *abstract = value("abstract"))
                whole = unixPlace(abstract, true, places);
            else if (value("runtime") && std::strcmp(value("runtime"), "yes") == 0 && runtime)
                whole = unixPlace(std::string(runtime) + "/bus", false, places);
            else
                whole = false;
        } else if (method == "tcp") {
            whole = tcpPlaces(entries[i], places);
        } else {
            whole = false;
        }
    }
    dbus_address_entries_free(entries);
    if (!whole)
        places.clear();
    return places;
}

// A listening socket in the abstract namespace, whose name no one can guess;
// returns it and sets its address, or -1.
int listenPrivately(std::string &address)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        unsigned char random[8];
        if (::getrandom(random, sizeof random, 0) != ssize_t(sizeof random))
            return -1;
        std::string name = "nubo-bus-relay-" + std::to_string(::getpid()) + "-";
        for (const unsigned char byte : random) {
            name += "0123456789abcdef"[byte >> 4];
            name += "0123456789abcdef"[byte & 15];
        }
        std::vector<Place> place;
        const int listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (listening < 0 || !unixPlace(name, true, place))
            return -1;
        if (::bind(listening, reinterpret_cast<const sockaddr *>(&place[0].where), place[0].length) == 0
            && ::listen(listening, 16) == 0) {
            address = "unix:abstract=" + name;
            return listening;
        }
        const int why = errno;
        ::close(listening);
        if (why != EADDRINUSE)
            return -1;
    }
    return -1;
}

// A connection to the bus at the first of its places that takes one by the
// deadline; -1 where none does.
int connectToBus(const std::vector<Place> &places, Clock::time_point deadline)
{
    for (const Place &place : places) {
        const int bus = ::socket(place.family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (bus < 0)
            continue;
        if (::connect(bus, reinterpret_cast<const sockaddr *>(&place.where), place.length) == 0)
            return bus;
        if (errno == EINPROGRESS) {
            pollfd writable{bus, POLLOUT, 0};
            int polled;
            while ((polled = ::poll(&writable, 1, millisecondsUntil(deadline))) < 0 && errno == EINTR) {
            }
            int error = 0;
            socklen_t length = sizeof error;
            if (polled == 1 && ::getsockopt(bus, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0)
                return bus;
        }
        ::close(bus);
    }
    return -1;
}

// Writes what it can; false where the other end is gone.
bool flush(int fd, std::string &waiting)
{
    while (!waiting.empty()) {
        const ssize_t sent = ::send(fd, waiting.data(), waiting.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK;
        waiting.erase(0, std::size_t(sent));
    }
    return true;
}

// Reads what there is onto `into`; false at the end or on an error.
bool take(int fd, std::string &into, bool &any)
{
    char chunk[Chunk];
    const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
    if (got == 0)
        return false;
    if (got < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    into.append(chunk, std::size_t(got));
    any = true;
    return true;
}

// Passes the client's greeting on a line at a time, up to its BEGIN. The
// relay carries bytes and no file descriptors, so it declines to pass those
// itself, as a bus that cannot answers.
bool passGreeting(Pair &pair)
{
    std::size_t end;
    while (!pair.begun && (end = pair.heard.find("\r\n")) != std::string::npos) {
        const std::string line = pair.heard.substr(0, end + 2);
        pair.heard.erase(0, end + 2);
        std::string_view command(line.data(), end);
        if (!command.empty() && command.front() == '\0') // the byte that opens every connection
            command.remove_prefix(1);
        if (command == "NEGOTIATE_UNIX_FD") {
            pair.toClient += "ERROR\r\n";
            continue;
        }
        pair.toBus += line;
        if (command == "BEGIN") {
            pair.begun = true;
            pair.asked = !pair.heard.empty();
            pair.toBus += pair.heard;
            pair.heard.clear();
        }
    }
    return pair.begun || pair.heard.size() <= LongestLine;
}

class Relay {
public:
    // Its thread runs serve(); add() may be called from any thread, also
    // while it runs.
    Relay() : wake_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

    void add(std::unique_ptr<Endpoint> endpoint)
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            added_.push_back(std::move(endpoint));
        }
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(wake_, &one, sizeof one);
    }

    [[noreturn]] void serve()
    {
        std::vector<pollfd> watched;
        for (;;) {
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                for (auto &endpoint : added_)
                    endpoints_.push_back(std::move(endpoint));
                added_.clear();
            }
            watched.clear();
            for (const auto &endpoint : endpoints_)
                watched.push_back({endpoint->listening, POLLIN, 0});
            int timeout = -1;
            for (const Pair &pair : pairs_) {
                watched.push_back({pair.client, events(pair.toBus, pair.toClient), 0});
                watched.push_back({pair.bus, events(pair.toClient, pair.toBus), 0});
                if (!pair.settled) {
                    const int left = millisecondsUntil(pair.deadline);
                    timeout = timeout < 0 ? left : std::min(timeout, left);
                }
            }
            watched.push_back({wake_, POLLIN, 0});
            if (wake_ < 0) // nothing to wake it: it looks for new buses now and then
                timeout = timeout < 0 ? 100 : std::min(timeout, 100);
            if (::poll(watched.data(), watched.size(), timeout) < 0) {
                if (errno != EINTR)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            const Clock::time_point now = Clock::now();
            std::size_t at = endpoints_.size();
            for (auto pair = pairs_.begin(); pair != pairs_.end();) {
                const short client = watched[at++].revents, bus = watched[at++].revents;
                if (carry(*pair, client, bus, now)) {
                    ++pair;
                } else {
                    ::close(pair->client);
                    ::close(pair->bus);
                    pair = pairs_.erase(pair);
                }
            }
            for (std::size_t i = 0; i < endpoints_.size(); ++i)
                if (watched[i].revents & POLLIN)
                    accept(*endpoints_[i]);
            if (watched[at].revents & POLLIN) {
                std::uint64_t added;
                [[maybe_unused]] const auto read = ::read(wake_, &added, sizeof added);
            }
        }
    }

private:
    const int wake_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<Endpoint>> added_;     // under mutex_, until the thread takes them
    std::vector<std::unique_ptr<Endpoint>> endpoints_; // the thread's own
    std::list<Pair> pairs_;

    // Read from a side while what it sent can still be held; write to it
    // while something waits for it.
    static short events(const std::string &fromIt, const std::string &toIt)
    {
        return short((fromIt.size() < MostWaiting ? POLLIN : 0) | (toIt.empty() ? 0 : POLLOUT));
    }

    // False where the pair is to end.
    static bool carry(Pair &pair, short client, short bus, Clock::time_point now)
    {
        constexpr short readable = POLLIN | POLLHUP | POLLERR;
        bool any = false;
        if ((bus & readable) && !take(pair.bus, pair.toClient, any))
            return false;
        if (any && pair.asked)
            pair.answered = true;
        any = false;
        if ((client & readable) && !take(pair.client, pair.begun ? pair.toBus : pair.heard, any))
            return false;
        if (any && pair.begun)
            pair.asked = true;
        if (!pair.begun && !passGreeting(pair))
            return false;
        if (!flush(pair.bus, pair.toBus) || !flush(pair.client, pair.toClient))
            return false;
        if (!pair.settled && now >= pair.deadline) {
            // Done where the bus answered the first message, or where the
            // client has asked it nothing (a connection to a peer).
            if (!pair.begun || (pair.asked && !pair.answered)) {
                leaveOut(*pair.endpoint);
                return false;
            }
            pair.settled = true;
        }
        return true;
    }

    static void leaveOut(Endpoint &endpoint)
    {
        if (!std::exchange(endpoint.leftOut, true))
            sayLeftOut(endpoint.bus.c_str());
    }

    void accept(Endpoint &endpoint)
    {
        for (;;) {
            const int client = ::accept4(endpoint.listening, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (client < 0)
                return;
            // The relay speaks to the bus as this process: only this process
            // may speak through it.
            ucred peer{};
            socklen_t length = sizeof peer;
            const bool ours = ::getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.pid == ::getpid();
            const Clock::time_point deadline = std::max(endpoint.deadline, Clock::now() + LeastPatience);
            const int bus = ours && !endpoint.leftOut ? connectToBus(endpoint.places, deadline) : -1;
            if (bus < 0) {
                ::close(client);
                continue;
            }
            pairs_.push_back(Pair{&endpoint, client, bus, deadline, {}, {}, {}});
        }
    }
};

Relay *relay = nullptr; // for the whole run: its thread never ends
bool threadsMayRun = false, running = false;

bool run()
{
    if (!relay || running)
        return true;
    try {
        std::thread([] { relay->serve(); }).detach();
        running = true;
    } catch (const std::system_error &) {
    }
    return running;
}

} // namespace

std::string relayTo(const std::string &address, const char *bus, Clock::time_point deadline)
{
    std::vector<Place> places = placesOf(address);
    std::string relayed;
    const int listening = places.empty() ? -1 : listenPrivately(relayed);
    if (listening < 0)
        return {};
    if (!relay)
        relay = new Relay;
    relay->add(std::make_unique<Endpoint>(Endpoint{listening, std::move(places), bus, deadline}));
    return !threadsMayRun || run() ? relayed : std::string();
}

bool startRelaying()
{
    threadsMayRun = true;
    return run();
}

#else

std::string relayTo(const std::string &, const char *, std::chrono::steady_clock::time_point)
{
    return {};
}

bool startRelaying()
{
    return true;
}

#endif

} // namespace nubo
