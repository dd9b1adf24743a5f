#include "qt/startguard.h"

#include "qt/platform.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWindow>
#include <QtGlobal>

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

extern char **environ;

namespace nubo {

namespace {

// Long enough for a start that makes progress on a loaded machine; short
// enough that a start held up for ever still shows a window soon.
constexpr unsigned WatchSeconds = 5;

struct Held {
    QtMsgType type;
    QByteArray file, function, category;
    int line;
    QString text;
};

QtMessageHandler previous = nullptr;
std::mutex holding; // Qt's threads may speak too
QList<Held> held;
// As given: the application object takes its own options out of argv.
std::vector<std::string> arguments;

// What the watchdog writes and runs, all made before it can fire: a signal
// handler may only write, exec and exit. The end line grows with what Qt
// says during the start.
std::string restartLine;
std::vector<std::string> restartEnvironment;
std::vector<char *> restartArgv, restartEnv;
char endLine[4096];
volatile sig_atomic_t endLength = 0;
bool qtSaidNothing = true;

void sayAtEnd(const std::string &text)
{
    const std::size_t length = std::min(text.size(), sizeof endLine - 1 - std::size_t(endLength));
    std::memcpy(endLine + endLength, text.data(), length);
    endLength = sig_atomic_t(endLength + length);
}

void onDeadline(int)
{
    if (!restartArgv.empty()) {
        [[maybe_unused]] auto written = ::write(STDERR_FILENO, restartLine.data(), restartLine.size());
        ::execve("/proc/self/exe", restartArgv.data(), restartEnv.data());
    }
    endLine[endLength] = '\n';
    [[maybe_unused]] auto written = ::write(STDERR_FILENO, endLine, std::size_t(endLength) + 1);
    ::_exit(1);
}

QString oneLine(QString text)
{
    return text.replace(QLatin1Char('\n'), QLatin1Char(' ')).trimmed();
}

// What a platform plugin says of its display, as Qt's categories tell it
// from Qt's report of the plugin itself.
bool aboutTheDisplay(const QByteArray &category)
{
    return category != "qt.qpa.plugin";
}

std::string displaysNamed(const char *joined)
{
    std::string displays;
    for (const std::string &platform : displayPlatforms(arguments))
        displays += (displays.empty() ? "" : joined) + displayOf(platform, arguments);
    return displays;
}

// Held until the first frame (or, unwatched, until the application object
// is made), and written into the watchdog's line.
bool holdingMessages = true, watching = false;

void passOn(const Held &message)
{
    const auto text = [](const QByteArray &bytes) { return bytes.isNull() ? nullptr : bytes.constData(); };
    previous(message.type, QMessageLogContext(text(message.file), message.line, text(message.function), text(message.category)),
             message.text);
}

void passOnHeld()
{
    const std::lock_guard<std::mutex> lock(holding);
    holdingMessages = false;
    for (const Held &message : std::as_const(held))
        passOn(message);
    held.clear();
}

void duringStart(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    const std::lock_guard<std::mutex> lock(holding);
    const Held message{type, context.file, context.function, context.category, context.line, text};
    if (type != QtFatalMsg) {
        sayAtEnd((std::exchange(qtSaidNothing, false) ? ": " : "; ") + oneLine(text).toStdString());
        if (holdingMessages)
            held.append(message);
        else
            previous(type, context, text);
        return;
    }
    // Qt could not start its platform: where the plugin said why of its
    // display, one line names the display; else Qt's own words, which name
    // the platforms there are.
    QStringList reasons;
    for (const Held &each : std::as_const(held))
        if (aboutTheDisplay(each.category))
            reasons.append(oneLine(each.text));
    const std::string displays = displaysNamed("; ");
    if (!reasons.isEmpty() && !displays.empty()) {
        std::fprintf(stderr, "nubo: cannot open the display to show the window on: %s: %s\n", displays.c_str(),
                     qPrintable(reasons.join(QStringLiteral("; "))));
    } else {
        for (const Held &each : std::as_const(held))
            passOn(each);
        previous(QtFatalMsg, context, text.trimmed());
    }
    std::fflush(stderr);
    std::_Exit(1);
}

// Ends the watchdog a moment after the first window was exposed, which draws
// it: Qt connects to the accessibility bus the launcher hands out once the
// launcher's answer comes, about then. Should that hold the event loop, the
// watchdog fires a full time after the frame.
class FirstFrame : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *target, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && target->isWindowType() && static_cast<QWindow *>(target)->isExposed()
            && !seen_) {
            seen_ = true;
            if (watching)
                ::alarm(WatchSeconds);
            QTimer::singleShot(1000, this, [this] {
                ::alarm(0);
                passOnHeld();
                // Unless a test's own handler has come in since.
                if (const QtMessageHandler current = qInstallMessageHandler(previous); current != duringStart)
                    qInstallMessageHandler(current);
                deleteLater();
            });
        }
        return false;
    }

private:
    bool seen_ = false;
};

void armWatchdog(const std::string &keptBuses)
{
    const std::string displays = displaysNamed(" or ");
    sayAtEnd("nubo: the window system has not started within " + std::to_string(WatchSeconds) + " s"
             + (displays.empty() ? std::string() : " on " + displays));
    if (!keptBuses.empty()) {
        restartLine = "nubo: the start is held up by " + keptBuses + "; starting again without "
            + (keptBuses.find(" or ") == std::string::npos ? "it" : "them")
            + ", so screen readers cannot reach the game\n";
        // The same program again, with both buses left out as the check
        // leaves out a silent one: it asks none of them.
        for (char **each = environ; *each; ++each)
            if (std::strncmp(*each, "DBUS_SESSION_BUS_ADDRESS=", 25) != 0 && std::strncmp(*each, "AT_SPI_BUS_ADDRESS=", 19) != 0)
                restartEnvironment.emplace_back(*each);
        restartEnvironment.emplace_back("DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent");
        restartEnvironment.emplace_back("AT_SPI_BUS_ADDRESS=unix:path=/nonexistent");
        for (std::string &each : restartEnvironment)
            restartEnv.push_back(each.data());
        restartEnv.push_back(nullptr);
        for (std::string &each : arguments)
            restartArgv.push_back(each.data());
        restartArgv.push_back(nullptr);
    }
    struct sigaction action {};
    action.sa_handler = onDeadline;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGALRM, &action, nullptr);
    // Where the program was started again from the watchdog, the signal is
    // still blocked.
    sigset_t alarm;
    sigemptyset(&alarm);
    sigaddset(&alarm, SIGALRM);
    ::sigprocmask(SIG_UNBLOCK, &alarm, nullptr);
    ::alarm(WatchSeconds);
}

} // namespace

void guardWindowSystemStart(int argc, char *argv[], const std::string &keptBuses, bool watch)
{
    arguments.assign(argv, argv + argc);
    watching = watch;
    if (watch)
        armWatchdog(keptBuses);
    previous = qInstallMessageHandler(duringStart);
}

bool windowSystemStarted()
{
    if (QGuiApplication::screens().isEmpty()) {
        QStringList said;
        const std::lock_guard<std::mutex> lock(holding);
        for (const Held &message : std::as_const(held))
            said.append(oneLine(message.text));
        const QString platform = QStringLiteral("no screen to show the window on with the platform \"%1\"")
                                     .arg(QGuiApplication::platformName());
        std::fprintf(stderr, "nubo: %s\n",
                     qPrintable(said.isEmpty() ? platform : platform + QStringLiteral(": ") + said.join(QStringLiteral("; "))));
        return false;
    }
    if (!watching)
        passOnHeld();
    QCoreApplication::instance()->installEventFilter(new FirstFrame(QCoreApplication::instance()));
    return true;
}

} // namespace nubo
