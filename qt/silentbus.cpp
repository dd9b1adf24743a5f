#include "qt/silentbus.h"

#include "qt/platform.h"

#include <QLibraryInfo>
#include <QVersionNumber>
#include <QtGui/qtguiglobal.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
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
#include <cstring>
#include <functional>
#include <memory>

#if defined(NUBO_HAVE_XCB) && QT_CONFIG(xcb)
#define NUBO_READS_THE_DISPLAY
#include <xcb/xcb.h>
#endif
#endif

namespace nubo {

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)

namespace {

// For everything asked together: long enough for any bus or display that
// works, even on a loaded machine; short enough that a silent one only
// delays the window.
constexpr int PatienceMs = 3000;

std::string variable(const char *name)
{
    const char *value = std::getenv(name);
    return value ? value : "";
}

using Bus = std::unique_ptr<DBusConnection, void (*)(DBusConnection *)>;

// A connection of its own, greeted and registered with Hello, as Qt opens
// one; null where the bus refuses it. libdbus would wait for ever on a bus
// that says nothing: the time limit around the askers ends that.
Bus connectTo(const std::string &address)
{
    DBusError error;
    dbus_error_init(&error);
    Bus bus(dbus_connection_open_private(address.c_str(), &error), [](DBusConnection *connection) {
        dbus_connection_close(connection);
        dbus_connection_unref(connection);
    });
    if (bus && !dbus_bus_register(bus.get(), &error))
        bus.reset();
    dbus_error_free(&error);
    return bus;
}

// Qt opens a connection of its own after this one: a bus that takes only
// one is no bus Qt can use.
bool answersTwice(const std::string &address)
{
    return !address.empty() && connectTo(address) && connectTo(address);
}

// The accessibility bus the desktop's launcher hands out on the session bus,
// as Qt asks for it; a launcher that is not running is not started.
std::string launchersBus(DBusConnection *session)
{
    std::unique_ptr<DBusMessage, decltype(&dbus_message_unref)> call(
        dbus_message_new_method_call("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress"), &dbus_message_unref);
    dbus_message_set_auto_start(call.get(), false);
    DBusError error;
    dbus_error_init(&error);
    std::unique_ptr<DBusMessage, decltype(&dbus_message_unref)> reply(
        dbus_connection_send_with_reply_and_block(session, call.get(), PatienceMs, &error), &dbus_message_unref);
    const char *address = nullptr;
    if (reply)
        dbus_message_get_args(reply.get(), &error, DBUS_TYPE_STRING, &address, DBUS_TYPE_INVALID);
    dbus_error_free(&error);
    return address ? address : "";
}

// The accessibility bus the X server names on its screen's root window
// (AT_SPI_BUS), which Qt reads on X11; empty where there is none.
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
        const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof name - 1, name), nullptr), &std::free);
        const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> property(
            screen.rem && atom && atom->atom != XCB_ATOM_NONE
                ? xcb_get_property_reply(connection,
                                         xcb_get_property(connection, 0, screen.data->root, atom->atom, XCB_ATOM_STRING, 0, 128),
                                         nullptr)
                : nullptr,
            &std::free);
        if (property)
            address.assign(static_cast<const char *>(xcb_get_property_value(property.get())),
                           std::size_t(xcb_get_property_value_length(property.get())));
    }
    xcb_disconnect(connection);
#endif
    return address;
}

// A compositor answers its first request, a round trip (wl_display.sync:
// object 1, request 0, 12 bytes, new object 2); a socket that refuses
// settles too.
void askCompositor(const std::string &path)
{
    const int compositor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un where{};
    where.sun_family = AF_UNIX;
    std::strncpy(where.sun_path, path.c_str(), sizeof where.sun_path - 1);
    const std::uint32_t sync[3] = {1, 12u << 16, 2};
    char answer;
    if (::connect(compositor, reinterpret_cast<const sockaddr *>(&where), sizeof where) == 0
        && ::write(compositor, sync, sizeof sync) == ssize_t(sizeof sync))
        [[maybe_unused]] const auto read = ::read(compositor, &answer, 1);
}

// Each asker runs in a process of its own, all at once (a thread could not
// be ended where a library waits for ever), and writes one letter for each
// thing it settled: s, a, x, w for the session bus, the accessibility bus,
// the X server, the compositor; a capital where a bus answered and Qt will
// use it. Returns the letters written within the time limit.
int telling = -1;
void tell(char letter)
{
    [[maybe_unused]] const auto written = ::write(telling, &letter, 1);
}
using Asker = std::function<void()>;
std::string told(const std::vector<Asker> &askers, std::size_t letters)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(PatienceMs);
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        return "sawx"; // none to ask with: as where everything answers
    std::fflush(nullptr);
    std::vector<pid_t> asking;
    for (const Asker &ask : askers) {
        const pid_t child = ::fork();
        if (child == 0) {
            telling = pipe[1];
            ask();
            ::_exit(0);
        }
        if (child > 0)
            asking.push_back(child);
    }
    ::close(pipe[1]);
    std::string said = asking.size() < askers.size() ? "sawx" : "";
    while (said.size() < letters) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ready{pipe[0], POLLIN, 0};
        char letter;
        if (left.count() <= 0 || ::poll(&ready, 1, int(left.count())) == 0)
            break;
        if (const ssize_t read = ::read(pipe[0], &letter, 1); read == 1)
            said += letter;
        else if (read == 0 || errno != EINTR)
            break;
    }
    ::close(pipe[0]);
    for (const pid_t child : asking) {
        ::kill(child, SIGKILL);
        while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    return said;
}

void leaveOut(const char *variable, const char *bus)
{
    // Set, the variable stands for every other way to the bus, and a socket
    // that does not exist makes Qt give up on it at once.
    ::setenv(variable, "unix:path=/nonexistent", 1);
    std::fprintf(stderr, "nubo: the %s does not answer; running without it, so screen readers cannot reach the game\n", bus);
}

} // namespace

Checked checkBusesAndDisplays(int argc, char *argv[])
{
    // Qt before 6.8 drops a connection whose bus stopped answering without
    // closing it, which libdbus would answer with an abort; set, it warns.
    if (QLibraryInfo::version() < QVersionNumber(6, 8))
        ::setenv("DBUS_FATAL_WARNINGS", "0", 0);

    const std::vector<std::string> arguments(argv, argv + argc);
    const std::string runtime = variable("XDG_RUNTIME_DIR"), accessibility = variable("AT_SPI_BUS_ADDRESS");
    std::string session = variable("DBUS_SESSION_BUS_ADDRESS"), xDisplay;
    struct stat status {};
    if (session.empty() && !runtime.empty() && ::stat((runtime + "/bus").c_str(), &status) == 0 && S_ISSOCK(status.st_mode))
        session = "unix:path=" + runtime + "/bus"; // where libdbus looks where the variable is unset
    std::vector<Asker> askers;
    bool x11 = false;
    for (const std::string &platform : displayPlatforms(arguments)) {
        if (platform == "xcb") {
            x11 = true;
            xDisplay = variable("DISPLAY");
            for (std::size_t i = 1; i + 1 < arguments.size(); ++i) // the last one counts, as in Qt
                if (arguments[i] == "-display" || arguments[i] == "--display")
                    xDisplay = arguments[i + 1];
            askers.push_back([&] {
#if defined(NUBO_READS_THE_DISPLAY)
                xcb_disconnect(xcb_connect(xDisplay.c_str(), nullptr)); // the server's setup, or an error
#endif
                tell('x');
            });
        } else {
            const std::string name = variable("WAYLAND_DISPLAY").empty() ? "wayland-0" : variable("WAYLAND_DISPLAY");
            askers.push_back([path = name.front() == '/' || runtime.empty() ? name : runtime + "/" + name] {
                askCompositor(path);
                tell('w');
            });
        }
    }
    const std::size_t displays = askers.size();
    if (!accessibility.empty())
        askers.push_back([&] { tell(answersTwice(accessibility) ? 'A' : 'a'); });
    if (!session.empty()) {
        askers.push_back([&] {
            const Bus first = connectTo(session);
            const bool answered = first && connectTo(session);
            tell(answered ? 'S' : 's');
            if (!accessibility.empty())
                return;
            // Where no variable names it, Qt asks the session bus's launcher
            // and, on X11, the X server first; without a session bus, neither.
            const std::string handedOut = answered ? launchersBus(first.get()) : "";
            const std::string named = answered && x11 ? displaysBus(xDisplay) : "";
            tell(answersTwice(named) || answersTwice(handedOut) ? 'A' : 'a');
        });
    }
    const std::size_t letters = displays + !session.empty() + (!session.empty() || !accessibility.empty());
    if (askers.empty())
        return {};
    const std::string said = told(askers, letters);
    const auto settled = [&](char letter) {
        return said.find(letter) != std::string::npos || said.find(char(std::toupper(letter))) != std::string::npos;
    };

    Checked checked;
    // Qt gives up at once on a display that refuses; a silent one would hold
    // it for ever, unless another display answers.
    if (displays > 0 && !settled('x') && !settled('w')) {
        for (const std::string &platform : displayPlatforms(arguments))
            checked.silentDisplays += (checked.silentDisplays.empty() ? "" : " and ") + displayOf(platform, arguments);
        return checked;
    }
    if (!session.empty() && !settled('s'))
        leaveOut("DBUS_SESSION_BUS_ADDRESS", "session bus");
    if (!settled('a') && (!accessibility.empty() || settled('s')))
        leaveOut("AT_SPI_BUS_ADDRESS", "accessibility bus");
    const bool sessionKept = said.find('S') != std::string::npos, accessibilityKept = said.find('A') != std::string::npos;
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
