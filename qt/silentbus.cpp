#include "qt/silentbus.h"

#include "qt/busrelay.h"

#include <QtGui/qtguiglobal.h>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#define NUBO_ASKS_THE_BUSES
#include <dbus/dbus.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#if defined(NUBO_HAVE_XCB) && QT_CONFIG(xcb)
#define NUBO_READS_THE_DISPLAY
#include <xcb/xcb.h>
#endif
#endif

namespace nubo {

#if defined(NUBO_ASKS_THE_BUSES)

namespace {

using Clock = std::chrono::steady_clock;

// For every bus together: long enough for any bus that works, even on a
// machine under load; short enough that a silent one only delays the window.
constexpr std::chrono::milliseconds Patience{3000};

// What the asking process tells the program as each is settled, a letter
// and the address of the bus Qt would connect to where that bus answered
// (none where there is none, or it cannot be reached), ended by a zero byte:
// the session bus, then the accessibility bus.
constexpr char SessionSettled = 's';
constexpr char AccessibilitySettled = 'a';
using Tell = std::function<void(char, const std::string &)>;

// Where the buses are named, read before anything is asked.
struct Buses {
    std::string session;       // empty: none that Qt would find
    std::string accessibility; // AT_SPI_BUS_ADDRESS, which overrides every other way
    std::string display;       // the X server Qt would open, where Qt may run on X11
    bool x11 = false;
};

std::string variable(const char *name)
{
    const char *value = std::getenv(name);
    return value ? value : "";
}

// The value after a Qt option (-name or --name) on the command line; the
// last one counts, as in Qt.
const char *option(int argc, char *argv[], const char *name)
{
    const char *value = nullptr;
    for (int i = 1; i + 1 < argc; ++i) {
        const char *argument = argv[i];
        if (argument[0] == '-' && argument[1] == '-')
            ++argument;
        if (argument[0] == '-' && std::strcmp(argument + 1, name) == 0)
            value = argv[i + 1];
    }
    return value;
}

Buses namedBuses(int argc, char *argv[])
{
    Buses buses;
    buses.session = variable("DBUS_SESSION_BUS_ADDRESS");
    if (buses.session.empty()) {
        // Unset, the bus library looks for the user's bus in the runtime
        // directory.
        const std::string runtime = variable("XDG_RUNTIME_DIR");
        struct stat status {};
        if (!runtime.empty() && ::stat((runtime + "/bus").c_str(), &status) == 0 && S_ISSOCK(status.st_mode))
            buses.session = "unix:path=" + runtime + "/bus";
    }
    buses.accessibility = variable("AT_SPI_BUS_ADDRESS");
    const char *platform = option(argc, argv, "platform");
    const std::string chosen = platform ? platform : variable("QT_QPA_PLATFORM");
    const char *display = option(argc, argv, "display");
    buses.display = display ? display : variable("DISPLAY");
    buses.x11 = !buses.display.empty() && (chosen.empty() || chosen.find("xcb") != std::string::npos);
    return buses;
}

// A connection of its own to a bus, as Qt opens one: opened, greeted and
// registered with Hello. The bus library waits for ever on a bus that takes
// the connection and says nothing; the program's time limit ends that wait.
class Connection {
public:
    explicit Connection(const std::string &address)
    {
        DBusError error;
        dbus_error_init(&error);
        bus_ = dbus_connection_open_private(address.c_str(), &error);
        if (bus_ && !dbus_bus_register(bus_, &error)) {
            dbus_connection_close(bus_);
            dbus_connection_unref(bus_);
            bus_ = nullptr;
        }
        dbus_error_free(&error);
    }
    ~Connection()
    {
        if (bus_) {
            dbus_connection_close(bus_);
            dbus_connection_unref(bus_);
        }
    }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    explicit operator bool() const { return bus_ != nullptr; }

    using Message = std::unique_ptr<DBusMessage, decltype(&dbus_message_unref)>;

    // The reply, or null where the bus or the one asked said no.
    Message ask(const char *destination, const char *path, const char *interface, const char *method,
                const char *first = nullptr, const char *second = nullptr)
    {
        Message reply(nullptr, &dbus_message_unref);
        Message call(dbus_message_new_method_call(destination, path, interface, method), &dbus_message_unref);
        if (!call)
            return reply;
        for (const char *argument : {first, second})
            if (argument)
                dbus_message_append_args(call.get(), DBUS_TYPE_STRING, &argument, DBUS_TYPE_INVALID);
        DBusError error;
        dbus_error_init(&error);
        reply.reset(dbus_connection_send_with_reply_and_block(bus_, call.get(), int(Patience.count()), &error));
        dbus_error_free(&error);
        return reply;
    }

private:
    DBusConnection *bus_ = nullptr;
};

// Whether the bus answered both; returns at once where Qt would give up on
// it at once too: one that cannot be reached, or says no. Qt opens a
// connection of its own after this one, and a bus that takes only one is no
// bus Qt can use.
bool answersTwice(const std::string &address)
{
    const Connection first(address);
    return first && Connection(address);
}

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
// launcher (org.a11y.Bus), whom Qt asks for it where a screen reader is on.
// Asks what Qt asks; empty where Qt would connect to nothing.
std::string launchersBus(Connection &session)
{
    dbus_bool_t there = false;
    readReply(session.ask(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "NameHasOwner", "org.a11y.Bus").get(),
              DBUS_TYPE_BOOLEAN, there);
    if (!there)
        return {};
    dbus_bool_t on = std::getenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON") != nullptr;
    for (const char *property : {"ScreenReaderEnabled", "IsEnabled"})
        if (!on)
            readReply(session
                          .ask("org.a11y.Bus", "/org/a11y/bus", DBUS_INTERFACE_PROPERTIES, "Get", "org.a11y.Status",
                               property)
                          .get(),
                      DBUS_TYPE_BOOLEAN, on);
    if (!on)
        return {};
    const char *address = nullptr;
    readReply(session.ask("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress").get(), DBUS_TYPE_STRING,
              address);
    return address ? address : "";
}

// The accessibility bus the X server names on its first screen's root
// window (AT_SPI_BUS), which Qt reads on X11; empty where there is none.
std::string displaysBus([[maybe_unused]] const std::string &display)
{
    std::string address;
#if defined(NUBO_READS_THE_DISPLAY)
    int screenNumber = 0;
    xcb_connection_t *connection = xcb_connect(display.c_str(), &screenNumber);
    if (!xcb_connection_has_error(connection)) {
        xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(connection));
        for (int n = 0; n < screenNumber && screen.rem; ++n)
            xcb_screen_next(&screen);
        const char name[] = "AT_SPI_BUS";
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof name - 1, name), nullptr),
            &std::free);
        if (screen.rem && atom && atom->atom != XCB_ATOM_NONE) {
            std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> property(
                xcb_get_property_reply(connection,
                                       xcb_get_property(connection, 0, screen.data->root, atom->atom, XCB_ATOM_STRING,
                                                        0, 128),
                                       nullptr),
                &std::free);
            if (property && xcb_get_property_value_length(property.get()) > 0)
                address.assign(static_cast<const char *>(xcb_get_property_value(property.get())),
                               std::size_t(xcb_get_property_value_length(property.get())));
        }
    }
    xcb_disconnect(connection);
#endif
    return address;
}

// Asks the session bus as Qt does and, where no variable names the
// accessibility bus, whatever the session bus and the X server name for it.
void askSessionBus(const Buses &buses, const Tell &tell)
{
    std::unique_ptr<Connection> session;
    bool answered = false;
    if (!buses.session.empty()) {
        session = std::make_unique<Connection>(buses.session);
        answered = *session && Connection(buses.session);
    }
    tell(SessionSettled, answered ? buses.session : std::string());
    if (!buses.accessibility.empty())
        return;
    std::string chosen;
    if (answered) {
        // Without a session bus Qt looks no further. On X11 it connects to
        // the X server's bus first, and later to the launcher's only where
        // that failed.
        const std::string handedOut = launchersBus(*session);
        const std::string named = buses.x11 ? displaysBus(buses.display) : std::string();
        for (const std::string &bus : {named, handedOut})
            if (!bus.empty() && answersTwice(bus) && chosen.empty())
                chosen = bus;
    }
    tell(AccessibilitySettled, chosen);
}

// What the askers told within the time limit: for each letter told, the
// address that came with it. Each asks in a process of its own, all at once:
// a thread could not be ended where the bus library waits for ever.
std::map<char, std::string> settledBy(Clock::time_point deadline,
                                      const std::vector<std::function<void(const Tell &)>> &askers,
                                      std::size_t letters)
{
    std::map<char, std::string> settled;
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        return {{SessionSettled, {}}, {AccessibilitySettled, {}}}; // none to ask with: as before
    std::fflush(nullptr);
    std::vector<pid_t> asking;
    for (const auto &ask : askers) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pipe[0]);
            ask([said = pipe[1]](char letter, const std::string &address) {
                const std::string record = letter + address + '\0';
                // One write of less than a pipe's buffer arrives whole.
                [[maybe_unused]] const auto written = ::write(said, record.data(), record.size());
            });
            ::_exit(0);
        }
        if (child > 0)
            asking.push_back(child);
    }
    ::close(pipe[1]);
    if (asking.size() < askers.size())
        settled = {{SessionSettled, {}}, {AccessibilitySettled, {}}}; // none to ask with: as before
    std::string heard;
    while (settled.size() < letters) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd said{pipe[0], POLLIN, 0};
        if (left.count() <= 0 || ::poll(&said, 1, int(left.count())) == 0)
            break;
        char chunk[512];
        const ssize_t read = ::read(pipe[0], chunk, sizeof chunk);
        if (read <= 0) {
            if (read == 0 || errno != EINTR)
                break;
            continue;
        }
        heard.append(chunk, std::size_t(read));
        std::size_t end;
        while ((end = heard.find('\0')) != std::string::npos) {
            if (end > 0)
                settled.emplace(heard[0], heard.substr(1, end - 1));
            heard.erase(0, end + 1);
        }
    }
    ::close(pipe[0]);
    for (const pid_t child : asking) {
        ::kill(child, SIGKILL);
        while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    return settled;
}

bool qtBefore68()
{
    int major = 0, minor = 0;
    std::sscanf(qVersion(), "%d.%d", &major, &minor);
    return major < 6 || (major == 6 && minor < 8);
}

void leaveOut(const char *variable, const char *bus)
{
    // Set, the variable stands for every other way to the bus, and a
    // socket that does not exist makes Qt give up on it at once.
    ::setenv(variable, "unix:path=/nonexistent", 1);
    sayLeftOut(bus);
}


} // namespace

RelayedBuses leaveOutSilentBuses(int argc, char *argv[])
{
    // Qt before 6.8 drops a connection whose bus stopped answering without
    // closing it, which the bus library takes for a fault of the program and
    // answers with an abort; with this set it only warns.
    if (qtBefore68())
        ::setenv("DBUS_FATAL_WARNINGS", "0", 0);

    const Buses buses = namedBuses(argc, argv);
    if (buses.session.empty() && buses.accessibility.empty())
        return {}; // Qt finds no bus to talk to
    std::vector<std::function<void(const Tell &)>> askers{[&](const Tell &tell) { askSessionBus(buses, tell); }};
    if (!buses.accessibility.empty())
        askers.push_back([&](const Tell &tell) {
            tell(AccessibilitySettled, answersTwice(buses.accessibility) ? buses.accessibility : std::string());
        });
    const Clock::time_point deadline = Clock::now() + Patience;
    const std::map<char, std::string> settled = settledBy(deadline, askers, 2);
    const auto session = settled.find(SessionSettled), accessibility = settled.find(AccessibilitySettled);
    if (session == settled.end())
        leaveOut("DBUS_SESSION_BUS_ADDRESS", "session bus");
    // Without the session bus Qt reaches an accessibility bus only through
    // the variable.
    if (accessibility == settled.end() && (session != settled.end() || !buses.accessibility.empty()))
        leaveOut("AT_SPI_BUS_ADDRESS", "accessibility bus");

    // Qt is given the way to each bus that answered through the relay: the
    // session bus by its variable; the accessibility bus as a connection Qt
    // takes for its own (accessibilitybus.h), since Qt 6.4 does not switch
    // its accessibility on for a bus named by the variable.
    RelayedBuses relayed;
    std::optional<std::string> sessionBefore;
    if (session != settled.end() && !session->second.empty()) {
        const std::string address = relayTo(session->second, "session bus", deadline);
        if (!address.empty()) {
            if (const char *before = std::getenv("DBUS_SESSION_BUS_ADDRESS"))
                sessionBefore = before;
            ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
            relayed.session = true;
        }
    }
    if (accessibility != settled.end() && !accessibility->second.empty())
        relayed.accessibility = relayTo(accessibility->second, "accessibility bus", deadline);
    if (!startRelaying()) {
        // No relay runs, and no other thread: as the buses were named.
        if (relayed.session && sessionBefore)
            ::setenv("DBUS_SESSION_BUS_ADDRESS", sessionBefore->c_str(), 1);
        else if (relayed.session)
            ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        return {};
    }
    return relayed;
}

#else

RelayedBuses leaveOutSilentBuses(int, char *[])
{
    return {};
}

#endif

} // namespace nubo
