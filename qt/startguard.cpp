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
bool holdingMessages = true;
// As given (the application object takes its own options out of argv), and
// the displays they name, for the one line.
std::vector<std::string> arguments;
std::string displays;

// All the watchdog writes and runs is made before it can fire: a signal
// handler may only write, exec and exit. The end line grows with what Qt
// says during the start.
std::string restartLine;
std::vector<char *> restartArgv, restartEnv;
char endLine[4096];
volatile sig_atomic_t endLength = 0;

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

void passOnHeld()
{
    const std::lock_guard<std::mutex> lock(holding);
    holdingMessages = false;
    const auto text = [](const QByteArray &bytes) { return bytes.isNull() ? nullptr : bytes.constData(); };
    for (const Held &each : std::as_const(held))
        previous(each.type, QMessageLogContext(text(each.file), each.line, text(each.function), text(each.category)),
                 each.text);
    held.clear();
}

void duringStart(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    std::unique_lock<std::mutex> lock(holding);
    if (type != QtFatalMsg) {
        sayAtEnd((held.isEmpty() && holdingMessages ? ": " : "; ") + oneLine(text).toStdString());
        if (holdingMessages)
            held.append({type, context.file, context.function, context.category, context.line, text});
        else
            previous(type, context, text);
        return;
    }
    // Qt could not start its platform: where the plugin said why of its
    // display (its own category, not Qt's report of the plugin), one line
    // names the display; else Qt's own words, which name the platforms there
    // are.
    QStringList reasons;
    for (const Held &each : std::as_const(held))
        if (each.category != "qt.qpa.plugin")
            reasons.append(oneLine(each.text));
    if (!reasons.isEmpty() && !displays.empty()) {
        std::fprintf(stderr, "nubo: cannot open the display to show the window on: %s: %s\n", displays.c_str(),
                     qPrintable(reasons.join(QStringLiteral("; "))));
    } else {
        lock.unlock();
        passOnHeld();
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
        if (event->type() == QEvent::Expose && target->isWindowType() && static_cast<QWindow *>(target)->isExposed()) {
            QCoreApplication::instance()->removeEventFilter(this);
            ::alarm(WatchSeconds);
            QTimer::singleShot(1000, this, [this] {
                ::alarm(0);
                passOnHeld();
                qInstallMessageHandler(previous);
                deleteLater();
            });
        }
        return false;
    }
};

void armWatchdog(const std::string &keptBuses)
{
    sayAtEnd("nubo: the window system has not started within " + std::to_string(WatchSeconds) + " s"
             + (displays.empty() ? std::string() : " on " + displays));
    if (!keptBuses.empty()) {
        restartLine = "nubo: the start is held up by " + keptBuses + "; starting again without "
            + (keptBuses.find(" or ") == std::string::npos ? "it" : "them")
            + ", so screen readers cannot reach the game\n";
        // The same program again, with both buses left out as the check
        // leaves out a silent one: it asks none of them.
        static char session[] = "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent",
                    accessibility[] = "AT_SPI_BUS_ADDRESS=unix:path=/nonexistent";
        for (char **each = environ; *each; ++each)
            if (std::strncmp(*each, session, 25) != 0 && std::strncmp(*each, accessibility, 19) != 0)
                restartEnv.push_back(*each);
        restartEnv.insert(restartEnv.end(), {session, accessibility, nullptr});
        for (std::string &each : arguments)
            restartArgv.push_back(each.data());
        restartArgv.push_back(nullptr);
    }
    struct sigaction action {};
    action.sa_handler = onDeadline;
    ::sigaction(SIGALRM, &action, nullptr);
    // Started again from the handler, the program inherits the signal
    // blocked.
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
    for (const std::string &platform : displayPlatforms(arguments))
        displays += (displays.empty() ? "" : " or ") + displayOf(platform, arguments);
    if (watch)
        armWatchdog(keptBuses);
    previous = qInstallMessageHandler(duringStart);
}

bool windowSystemStarted(bool watch)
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
    if (watch) {
        QCoreApplication::instance()->installEventFilter(new FirstFrame(QCoreApplication::instance()));
    } else {
        passOnHeld();
        qInstallMessageHandler(previous);
    }
    return true;
}

} // namespace nubo
