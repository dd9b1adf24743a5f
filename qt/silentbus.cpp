#include "qt/silentbus.h"

#include <QGuiApplication>
#include <QtGlobal>

#if defined(NUBO_HAVE_XCB) && QT_CONFIG(xcb)
#define NUBO_READS_THE_DISPLAY
#include <xcb/xcb.h>

#include <memory>
#endif

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#include <dbus/dbus.h>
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
#include <memory>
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

// A question to a bus, answered within Patience of its start, or nothing.
class Asking {
public:
    explicit Asking(const char *address)
    {
        DBusError error;
        dbus_error_init(&error);
        bus_ = dbus_connection_open_private(address, &error);
        dbus_error_free(&error);
    }
    ~Asking()
    {
        if (bus_) {
            dbus_connection_close(bus_);
            dbus_connection_unref(bus_);
        }
    }
    Asking(const Asking &) = delete;
    Asking &operator=(const Asking &) = delete;

    bool connected() const { return bus_ != nullptr; }
    bool timedOut() const { return timedOut_; }

    using Message = std::unique_ptr<DBusMessage, decltype(&dbus_message_unref)>;

    // The reply, or null where the bus said no or did not answer in time.
    Message ask(const char *destination, const char *path, const char *interface, const char *method,
                const char *first = nullptr, const char *second = nullptr)
    {
        Message reply(nullptr, &dbus_message_unref);
        Message call(dbus_message_new_method_call(destination, path, interface, method), &dbus_message_unref);
        if (!call || timedOut_)
            return reply;
        for (const char *argument : {first, second})
            if (argument)
                dbus_message_append_args(call.get(), DBUS_TYPE_STRING, &argument, DBUS_TYPE_INVALID);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now());
        DBusError error;
        dbus_error_init(&error);
        reply.reset(dbus_connection_send_with_reply_and_block(bus_, call.get(), std::max<int>(1, int(left.count())),
                                                              &error));
        timedOut_ = dbus_error_has_name(&error, DBUS_ERROR_NO_REPLY) || dbus_error_has_name(&error, DBUS_ERROR_TIMEOUT);
        dbus_error_free(&error);
        return reply;
    }

private:
    DBusConnection *bus_ = nullptr;
    Clock::time_point deadline_ = Clock::now() + Patience;
    bool timedOut_ = false;
};

// The one value of a reply, read as TYPE (through a variant, as Get
// returns it); false where it is not there.
template<typename Value>
bool readReply(DBusMessage *reply, int type, Value &value)
{
    DBusMessageIter it;
    if (!reply || !dbus_message_iter_init(reply, &it))
        return false;
    DBusMessageIter inside;
    if (dbus_message_iter_get_arg_type(&it) == DBUS_TYPE_VARIANT) {
        dbus_message_iter_recurse(&it, &inside);
        it = inside;
    }
    if (dbus_message_iter_get_arg_type(&it) != type)
        return false;
    dbus_message_iter_get_basic(&it, &value);
    return true;
}

// A desktop's accessibility bus is handed out on the session bus by its
// launcher (org.a11y.Bus), whom Qt asks for it when it says a screen
// reader is on; Qt then connects to that bus without a time limit. Asks the
// same, each question answered in time, and greets the bus handed out:
// true where the launcher or that bus does not answer. A launcher that is
// not there, or says no screen reader is on, leaves Qt nothing to ask.
bool launcherHandsOutASilentBus(const char *session)
{
    Asking bus(session);
    if (!bus.connected() || !bus.ask(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "Hello"))
        return bus.timedOut();
    dbus_bool_t there = false;
    readReply(bus.ask(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "NameHasOwner", "org.a11y.Bus").get(),
              DBUS_TYPE_BOOLEAN, there);
    if (!there)
        return bus.timedOut();
    dbus_bool_t on = std::getenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON") != nullptr;
    for (const char *property : {"ScreenReaderEnabled", "IsEnabled"})
        if (!on)
            readReply(bus.ask("org.a11y.Bus", "/org/a11y/bus", DBUS_INTERFACE_PROPERTIES, "Get", "org.a11y.Status",
                              property)
                          .get(),
                      DBUS_TYPE_BOOLEAN, on);
    if (!on)
        return bus.timedOut();
    const Asking::Message reply = bus.ask("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress");
    const char *address = nullptr;
    if (!readReply(reply.get(), DBUS_TYPE_STRING, address) || !*address)
        return bus.timedOut();
    return greetBus(address) == Greeting::Silent;
}

void leaveOutAccessibilityBus()
{
    // Set, the variable stands for every other way to the bus; one that
    // cannot be reached makes Qt give up on it at once.
    ::setenv("AT_SPI_BUS_ADDRESS", "unix:path=/nonexistent", 1);
    std::fputs("nubo: the accessibility bus does not answer; running without it, so screen readers cannot "
               "reach the game\n", stderr);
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
        session = nullptr;
    }
    const char *accessibility = std::getenv("AT_SPI_BUS_ADDRESS");
    if (accessibility && *accessibility) {
        if (greetBus(accessibility) == Greeting::Silent)
            leaveOutAccessibilityBus();
    } else if (session && *session && launcherHandsOutASilentBus(session)) {
        leaveOutAccessibilityBus();
    }
}

void leaveOutSilentBusOfTheDisplay()
{
#if defined(NUBO_READS_THE_DISPLAY)
    // Qt asks the display only where no variable names the bus and a session
    // bus is there to ask first.
    const char *accessibility = std::getenv("AT_SPI_BUS_ADDRESS");
    if (accessibility && *accessibility)
        return;
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const char name[] = "AT_SPI_BUS";
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof name - 1, name), nullptr), &std::free);
    if (!screen || !atom || atom->atom == XCB_ATOM_NONE)
        return;
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> property(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, screen->root, atom->atom, XCB_ATOM_STRING, 0, 1024),
                               nullptr),
        &std::free);
    if (!property || property->format != 8 || xcb_get_property_value_length(property.get()) <= 0)
        return;
    const std::string address(static_cast<const char *>(xcb_get_property_value(property.get())),
                              static_cast<std::size_t>(xcb_get_property_value_length(property.get())));
    if (greetBus(address.c_str()) == Greeting::Silent)
        leaveOutAccessibilityBus();
#endif
}

#else

void leaveOutSilentBuses()
{
}

void leaveOutSilentBusOfTheDisplay()
{
}

#endif

} // namespace nubo
