#include "qt/silentbus.h"

#include "qt/platform.h"

#include <QtGui/qtguiglobal.h>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#define NUBO_ASKS_THE_BUSES
#include <dbus/dbus.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#if defined(NUBO_HAVE_XCB) && QT_CONFIG(xcb)
#define NUBO_READS_THE_DISPLAY
#include <xcb/xcb.h>
#endif
#endif

namespace nubo {

#if defined(NUBO_ASKS_THE_BUSES)

namespace {

// For everything asked together: long enough for any bus or display that
// works, even on a machine under load; short enough that a silent one only
// delays the window.
constexpr int PatienceMs = 3000;

// What an asking process tells as each thing is settled, in one byte: the
// session bus, the accessibility bus, the X server, the Wayland compositor.
// A capital letter says that a bus answered and Qt will use it.
using Tell = std::function<void(char)>;

// Where the buses and displays are named, read before anything is asked.
struct Named {
    std::string session;       // empty: none that Qt would find
    std::string accessibility; // AT_SPI_BUS_ADDRESS, which overrides every other way
    std::string xDisplay;      // the X server Qt may open, if any
    std::string wayland;       // the compositor's socket Qt may open, if any
    bool x11 = false, onWayland = false;
};

std::string variable(const char *name)
{
    const char *value = std::getenv(name);
    return value ? value : "";
}

Named named(const std::vector<std::string> &arguments)
{
    Named buses;
    buses.session = variable("DBUS_SESSION_BUS_ADDRESS");
    const std::string runtime = variable("XDG_RUNTIME_DIR");
    if (buses.session.empty()) {
        // Unset, the bus library looks for the user's bus in the runtime
        // directory.
        struct stat status {};
        if (!runtime.empty() && ::stat((runtime + "/bus").c_str(), &status) == 0 && S_ISSOCK(status.st_mode))
            buses.session = "unix:path=" + runtime + "/bus";
    }
    buses.accessibility = variable("AT_SPI_BUS_ADDRESS");
    for (const std::string &platform : displayPlatforms(arguments)) {
        if (platform == "xcb") {
            buses.x11 = true;
            buses.xDisplay = variable("DISPLAY");
            for (std::size_t i = 1; i + 1 < arguments.size(); ++i) // the last one counts, as in Qt
                if (arguments[i] == "-display" || arguments[i] == "--display")
                    buses.xDisplay = arguments[i + 1];
        } else {
            buses.onWayland = true;
            const std::string name = variable("WAYLAND_DISPLAY").empty() ? "wayland-0" : variable("WAYLAND_DISPLAY");
            buses.wayland = name.front() == '/' || runtime.empty() ? name : runtime + "/" + name;
        }
    }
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
        reply.reset(dbus_connection_send_with_reply_and_block(bus_, call.get(), PatienceMs, &error));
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
void askSessionBus(const Named &buses, const Tell &tell)
{
    std::unique_ptr<Connection> session;
    bool answered = false;
    if (!buses.session.empty()) {
        session = std::make_unique<Connection>(buses.session);
        answered = *session && Connection(buses.session);
    }
    tell(answered ? 'S' : 's');
    if (!buses.accessibility.empty())
        return;
    bool chosen = false;
    if (answered) {
        // Without a session bus Qt looks no further. On X11 it connects to
        // the X server's bus first, and to the launcher's only where that
        // failed.
        const std::string handedOut = launchersBus(*session);
        const std::string named = buses.x11 ? displaysBus(buses.xDisplay) : std::string();
        for (const std::string &bus : {named, handedOut})
            chosen = chosen || (!bus.empty() && answersTwice(bus));
    }
    tell(chosen ? 'A' : 'a');
}

// A compositor answers its first request, a round trip (wl_display.sync,
// whose reply is a callback's event); a socket that refuses settles too.
void askCompositor(const std::string &socketPath, const Tell &tell)
{
    const int compositor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un where{};
    where.sun_family = AF_UNIX;
    std::strncpy(where.sun_path, socketPath.c_str(), sizeof where.sun_path - 1);
    if (compositor >= 0 && ::connect(compositor, reinterpret_cast<const sockaddr *>(&where), sizeof where) == 0) {
        // Object 1, the display; its request 0 with the new object 2; 12 bytes.
        const std::uint32_t sync[3] = {1, 12u << 16, 2};
        char answer;
        if (::write(compositor, sync, sizeof sync) == ssize_t(sizeof sync))
            [[maybe_unused]] const auto read = ::read(compositor, &answer, 1);
    }
    tell('w');
}

// What the askers told within the time limit, by letter. Each asks in a
// process of its own, all at once: a thread could not be ended where a
// library waits for ever.
std::set<char> settledBy(const std::vector<std::function<void(const Tell &)>> &askers, std::size_t letters)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(PatienceMs);
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        return {'s', 'a', 'x', 'w'}; // none to ask with: as where all answer
    std::fflush(nullptr);
    std::vector<pid_t> asking;
    for (const auto &ask : askers) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pipe[0]);
            ask([said = pipe[1]](char letter) { [[maybe_unused]] const auto written = ::write(said, &letter, 1); });
            ::_exit(0);
        }
        if (child > 0)
            asking.push_back(child);
    }
    ::close(pipe[1]);
    std::set<char> settled;
    if (asking.size() < askers.size())
        settled = {'s', 'a', 'x', 'w'};
    while (settled.size() < letters) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd said{pipe[0], POLLIN, 0};
        if (left.count() <= 0 || ::poll(&said, 1, int(left.count())) == 0)
            break;
        char letter;
        const ssize_t read = ::read(pipe[0], &letter, 1);
        if (read == 1)
            settled.insert(letter);
        else if (read == 0 || errno != EINTR)
            break;
    }
    ::close(pipe[0]);
    for (const pid_t child : asking) {
        ::kill(child, SIGKILL);
        while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    return settled;
}

bool settled(const std::set<char> &letters, char letter)
{
    return letters.count(letter) || letters.count(char(std::toupper(letter)));
}

void leaveOut(const char *variable, const char *bus)
{
    // Set, the variable stands for every other way to the bus, and a
    // socket that does not exist makes Qt give up on it at once.
    ::setenv(variable, "unix:path=/nonexistent", 1);
    std::fprintf(stderr, "nubo: the %s does not answer; running without it, so screen readers cannot reach the game\n",
                 bus);
}

} // namespace

Checked checkBusesAndDisplays(int argc, char *argv[])
{
    // Qt before 6.8 drops a connection whose bus stopped answering without
    // closing it, which the bus library takes for a fault of the program and
    // answers with an abort; with this set it only warns.
    int major = 0, minor = 0;
    std::sscanf(qVersion(), "%d.%d", &major, &minor);
    if (major < 6 || (major == 6 && minor < 8))
        ::setenv("DBUS_FATAL_WARNINGS", "0", 0);

    const std::vector<std::string> arguments(argv, argv + argc);
    const Named buses = named(arguments);
    std::vector<std::function<void(const Tell &)>> askers;
    std::size_t letters = 0;
    if (!buses.session.empty() || !buses.accessibility.empty()) {
        askers.push_back([&](const Tell &tell) { askSessionBus(buses, tell); });
        letters += 2;
    }
    if (!buses.accessibility.empty())
        askers.push_back([&](const Tell &tell) { tell(answersTwice(buses.accessibility) ? 'A' : 'a'); });
    if (buses.x11) {
        askers.push_back([&](const Tell &tell) {
#if defined(NUBO_READS_THE_DISPLAY)
            xcb_disconnect(xcb_connect(buses.xDisplay.c_str(), nullptr)); // the server's setup, or an error
#endif
            tell('x');
        });
        ++letters;
    }
    if (buses.onWayland) {
        askers.push_back([&](const Tell &tell) { askCompositor(buses.wayland, tell); });
        ++letters;
    }
    if (askers.empty())
        return {};
    const std::set<char> told = settledBy(askers, letters);

    Checked checked;
    // Qt gives up at once on a display that refuses; a silent one would
    // hold it for ever, unless another display answers.
    if ((buses.x11 || buses.onWayland) && !settled(told, 'x') && !settled(told, 'w')) {
        for (const std::string &platform : displayPlatforms(arguments))
            checked.silentDisplays += (checked.silentDisplays.empty() ? "" : " and ") + displayOf(platform, arguments);
        return checked;
    }
    const bool session = !buses.session.empty() || !buses.accessibility.empty();
    if (session && !settled(told, 's'))
        leaveOut("DBUS_SESSION_BUS_ADDRESS", "session bus");
    // Without the session bus Qt reaches an accessibility bus only through
    // the variable.
    if (session && !settled(told, 'a') && (settled(told, 's') || !buses.accessibility.empty()))
        leaveOut("AT_SPI_BUS_ADDRESS", "accessibility bus");
    const bool sessionKept = told.count('S'), accessibilityKept = told.count('A');
    checked.keptBuses = sessionKept && accessibilityKept ? "the session bus or the accessibility bus"
        : sessionKept                                     ? "the session bus"
        : accessibilityKept                               ? "the accessibility bus"
                                                          : "";
    return checked;
}

#else

Checked checkBusesAndDisplays(int, char *[])
{
    return {};
}

#endif

} // namespace nubo
