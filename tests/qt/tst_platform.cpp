// The window on a real window system: on a Wayland compositor, which may
// maximise any window or make it full screen, and on X11 under a window
// manager, which frames the window and its boxes. Each test says why it
// skips on the platform it is not meant for.

#include "nubotest.h"
#include "qt/platform.h"
#include "qt/labelcontrol.h"
#include "qt/messagebox.h"

#include <QAbstractButton>
#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusError>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <QElapsedTimer>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

using namespace nubotest;

namespace {

using nubo::onWayland;
bool onX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// Waits until the window has drawn what it shows now. Whether it did.
bool drawn(QWidget &window)
{
    struct Updates : QObject {
        QWidget *window = nullptr;
        int count = 0;
        bool eventFilter(QObject *target, QEvent *event) override
        {
            if (event->type() == QEvent::UpdateRequest && (target == window || target == window->windowHandle()))
                ++count;
            return false;
        }
    } updates;
    updates.window = &window;
    qApp->installEventFilter(&updates);
    window.update();
    const bool done = QTest::qWaitFor([&] { return updates.count > 0; }, 10000);
    qApp->removeEventFilter(&updates);
    return done;
}

// Asks for window states as a compositor's request would arrive, and waits
// until the window has them and draws again at the size they bring: the
// whole screen when maximised or full screen (the test's compositor has no
// panel). Empty where it did; else where the window stands instead, as
// where the compositor, or the window itself, refuses them.
QString request(QWidget &window, Qt::WindowStates states)
{
    window.windowHandle()->setWindowStates(states);
    const auto settled = [&] {
        if (window.windowState() != states || !window.updatesEnabled())
            return false;
        return !(states & (Qt::WindowMaximized | Qt::WindowFullScreen))
            || window.frameGeometry().size() == window.screen()->geometry().size();
    };
    if (!QTest::qWaitFor(settled, 5000))
        return QStringLiteral("state %1 never came, the window is in %2 at %3x%4%5")
            .arg(int(states))
            .arg(int(window.windowState()))
            .arg(window.width())
            .arg(window.height())
            .arg(window.updatesEnabled() ? QString() : QStringLiteral(", not drawing"));
    if (!drawn(window))
        return QStringLiteral("state %1 came, but the window never drew in it").arg(int(states));
    return {};
}

// The designed client area, at its size, centred on the window's backdrop.
QString clientAreaAsDesigned(const LoadedWindow &w)
{
    const QWidget *area = w.clientArea();
    const QWidget *backdrop = area->parentWidget();
    if (area->size() != QSize(418, 346))
        return QStringLiteral("client area %1x%2").arg(area->width()).arg(area->height());
    const QPoint off = area->geometry().center() - backdrop->rect().center();
    if (qAbs(off.x()) > 1 || qAbs(off.y()) > 1)
        return QStringLiteral("client area %1,%2 off the backdrop's centre").arg(off.x()).arg(off.y());
    return {};
}

// Whether a window has the size its state gives it: the whole screen when
// maximised or full screen (the test's compositor has no panel), else its own.
bool sizedAsConfigured(const QWidget &window, QSize own)
{
    if (window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return window.frameGeometry().size() == window.screen()->geometry().size();
    return window.size() == own;
}

// Presses one of weston's own key bindings through the X server weston runs
// on: "M" (Super+Shift+M) toggles the focused window's maximised state, "F"
// (Super+Shift+F) its full-screen state. Empty where xdotool took it.
QString pressWestonKey(QChar key)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), qEnvironmentVariable("NUBO_WESTON_X_DISPLAY"));
    QProcess xdotool;
    xdotool.setProcessEnvironment(environment);
    xdotool.start(QStringLiteral("xdotool"),
                  {QStringLiteral("key"), key == u'M' ? QStringLiteral("super+shift+m") : QStringLiteral("super+shift+f")});
    if (!xdotool.waitForFinished(30000) || xdotool.exitCode() != 0)
        return QStringLiteral("xdotool failed: %1").arg(QString::fromLocal8Bit(xdotool.readAllStandardError()));
    return {};
}

// Presses weston's key bindings on the focused window in quick succession.
// Each key follows as soon as the compositor has taken the last one: it
// passes on the release of a key it has bound, after acting on the press.
// (A key need not bring a new state: weston decides from the state the
// window last drew in.) Empty where every key was taken.
QString pressQuickly(QWidget &window, const QString &keys)
{
    struct Releases : QObject {
        int count = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::KeyRelease && !static_cast<QKeyEvent *>(event)->isAutoRepeat()) {
                const int key = static_cast<QKeyEvent *>(event)->key();
                count += key == Qt::Key_M || key == Qt::Key_F;
            }
            return false;
        }
    } releases;
    // The compositor's bindings act on the window with the keyboard focus.
    if (!QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == window.windowHandle(); }, 10000))
        return QStringLiteral("the window never had the keyboard focus");
    qApp->installEventFilter(&releases);
    QString failed;
    for (const QChar key : keys) {
        const int before = releases.count;
        failed = pressWestonKey(key);
        if (failed.isEmpty() && !QTest::qWaitFor([&] { return releases.count > before; }, 10000))
            failed = QStringLiteral("the compositor never passed on the release of %1").arg(key);
        if (!failed.isEmpty())
            break;
    }
    qApp->removeEventFilter(&releases);
    return failed;
}

// The protocol error with which the compositor ended a program's
// connection, as libwayland printed it, with the program's own window
// geometry left out, as it differs between programs; empty where none.
QString protocolError(const QByteArray &output)
{
    // libwayland 1.21 (Debian 12) names the object "xdg_wm_base@3", 1.23 "xdg_wm_base#3".
    static const QRegularExpression error(QStringLiteral(R"(\w+[@#]\d+: error \d+: ([^\n]+))"));
    static const QRegularExpression geometry(QStringLiteral(R"(^(xdg_surface geometry) \(\d+ x \d+\))"));
    const QRegularExpressionMatch match = error.match(QString::fromLocal8Bit(output));
    return match.hasMatch() ? match.captured(1).trimmed().replace(geometry, QStringLiteral("\\1 of the window"))
                            : QString();
}

// A row of a test played in a process of its own, in the same compositor:
// a compositor that ends the connection ends that process alone.
struct RowApart {
    bool passed = false;
    QString error; // the compositor's protocol error, where it ended the row
    QByteArray output;
};
RowApart playRowApart(const char *function, const char *row)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("NUBO_PLAY_ROW_HERE"), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("%1:%2").arg(QLatin1String(function), QLatin1String(row))});
    RowApart apart;
    if (!process.waitForFinished(240000)) {
        process.kill();
        process.waitForFinished(10000);
        apart.output = "the row did not end within 240 s\n";
    }
    apart.output += process.readAll();
    apart.passed = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    apart.error = protocolError(apart.output);
    return apart;
}

// Plays the keys on a stock Qt window with the same menus (for a box, on a
// stock dialog over it) in the same compositor, each once that window has
// settled in the state the last key gave it, so that the compositor decides
// from that state; but the `count` keys from key `late` on (counted from 0)
// go in together while its program is stopped, which answers them late, as
// a program under load does, so that the compositor decides each of them
// from the state before the first. The protocol error that ended it, empty
// where it lived, with in `failed` why the keys could not be played.
QString playOnBareWindow(const QString &window, const QString &keys, int late, int count, QString &failed)
{
    QProcess bare;
    bare.start(QStringLiteral(NUBO_BARE_WINDOW), window == u"game" ? QStringList() : QStringList{window});
    int released = 0, settled = 0;
    bool focused = false;
    // Only while it runs: a pid of 0 would signal this whole process group.
    const auto send = [&](int signal) {
        if (bare.state() == QProcess::Running && bare.processId() > 0)
            ::kill(pid_t(bare.processId()), signal);
    };
    // Takes in what it said; whether it has ended.
    const auto ended = [&] {
        while (bare.canReadLine()) {
            const QByteArray line = bare.readLine().trimmed();
            focused = focused || line == "focused";
            released += line == "released";
            settled += line == "settled";
        }
        return bare.state() == QProcess::NotRunning;
    };
    const auto endedSo = [&] { return QStringLiteral("the stock window ended with status %1").arg(bare.exitCode()); };
    const auto play = [&]() -> QString {
        if (!QTest::qWaitFor([&] { return ended() || focused; }, 20000) || !focused)
            return QStringLiteral("the stock window never had the keyboard focus");
        for (int i = 0; i < keys.size(); ++i) {
            if (i == late)
                send(SIGSTOP);
            const QString pressed = pressWestonKey(keys[i]);
            if (i == late + count - 1)
                send(SIGCONT);
            if (!pressed.isEmpty())
                return pressed;
            if (i >= late && i < late + count - 1)
                continue;
            if (!QTest::qWaitFor([&] { return ended() || released > i; }, 10000))
                return QStringLiteral("the compositor never passed on the release of %1").arg(keys[i]);
            const int before = settled;
            bare.write("settle\n");
            if (!QTest::qWaitFor([&] { return ended() || settled > before; }, 15000))
                return QStringLiteral("the stock window never settled after key %1").arg(i + 1);
            if (ended())
                return endedSo();
        }
        bare.write("end\n");
        return {};
    };
    failed = play();
    if (!failed.isEmpty()) {
        send(SIGCONT);
        bare.kill();
    }
    if (!bare.waitForFinished(10000)) {
        bare.kill();
        bare.waitForFinished(10000);
    }
    const QString error = protocolError(bare.readAllStandardError());
    if (!error.isEmpty())
        failed.clear();
    return error;
}

// How a stock Qt window ends with the same protocol error on the same keys:
// taking each key once settled, or two or three keys in a row late. Empty
// where it lived through each; `tried` says what each try did.
QString bareWindowEndsAlike(const QString &window, const QString &keys, const QString &error, QString &tried)
{
    const auto attempt = [&](int late, int count) {
        QString failed;
        const QString bareError = playOnBareWindow(window, keys, late, count, failed);
        const QString how = count == 0 ? QStringLiteral("taking each key once settled")
                                       : QStringLiteral("answering keys %1 to %2 late").arg(late + 1).arg(late + count);
        tried += QStringLiteral("\n  %1: %2").arg(how, !bareError.isEmpty() ? bareError : !failed.isEmpty() ? failed : QStringLiteral("lived"));
        return bareError == error ? how : QString();
    };
    QString how = attempt(-1, 0);
    for (int count = 2; count <= 3 && how.isEmpty(); ++count)
        for (int late = 0; late + count <= keys.size() && how.isEmpty(); ++late)
            how = attempt(late, count);
    return how;
}

// Weston 10 configures a window maximised or full screen at 0 x 0 when it
// takes one of the two states away from a window that has both, or full
// screen away before the window has drawn maximised, and then ends the
// connection of a window that keeps its size, as the protocol lets it: a
// stock Qt program's too. Weston 14 sends a size there.
const char *const Weston10BothStates =
    "weston 10 ends the connection of a window it gives both states and takes one away at 0 x 0";

// Whether the test's compositor is weston 10 (with-weston.sh names it).
bool onWeston10()
{
    return qEnvironmentVariable("NUBO_WESTON_VERSION").startsWith(QLatin1String("weston 10."));
}

QByteArray xprop(const QWidget &window, const char *property)
{
    QProcess process;
    process.start(QStringLiteral("xprop"),
                  {QStringLiteral("-id"), QString::number(window.windowHandle()->winId()), QString::fromLatin1(property)});
    process.waitForFinished(10000);
    return process.readAllStandardOutput();
}

// Where a control is cut off: the part of it outside any of the widgets
// that hold it, up to its window. Empty where it shows whole.
QString cutOff(const QWidget &control)
{
    for (const QWidget *holder = control.parentWidget(); holder; holder = holder->parentWidget()) {
        const QRect placed(control.mapTo(holder, QPoint(0, 0)), control.size());
        if (!holder->rect().contains(placed))
            return QStringLiteral("%1 at %2,%3 %4x%5 reaches out of %6's %7x%8")
                .arg(control.metaObject()->className())
                .arg(placed.x()).arg(placed.y()).arg(placed.width()).arg(placed.height())
                .arg(holder->metaObject()->className())
                .arg(holder->width()).arg(holder->height());
        if (holder->isWindow())
            break;
    }
    return {};
}

// Where an open box does not show all it holds: its OK button and every
// line of its text, wrapped at the width its text has, within its window.
// Empty where it shows whole.
QString boxCutOff(const QMessageBox &box)
{
    const QAbstractButton *ok = box.button(QMessageBox::Ok);
    if (!ok)
        return QStringLiteral("no OK button");
    if (const QString cut = cutOff(*ok); !cut.isEmpty())
        return QStringLiteral("OK button: ") + cut;
    const QLabel *text = nullptr;
    for (const QLabel *label : box.findChildren<QLabel *>())
        if (label->text() == box.text())
            text = label;
    if (!text)
        return QStringLiteral("no label shows the text");
    if (const QString cut = cutOff(*text); !cut.isEmpty())
        return QStringLiteral("text: ") + cut;
    // The lines the text takes at the label's width, as the font breaks them.
    const QRect room = text->contentsRect();
    const QRect lines = text->fontMetrics().boundingRect(QRect(0, 0, room.width(), 100000),
                                                         Qt::TextWordWrap, box.text());
    if (lines.width() > room.width() || lines.height() > room.height())
        return QStringLiteral("text needs %1x%2, has %3x%4")
            .arg(lines.width()).arg(lines.height()).arg(room.width()).arg(room.height());
    return {};
}

// The accessibility bus's launcher as a desktop runs it on the session bus
// (at-spi-bus-launcher): says a screen reader is on, and hands out the
// accessibility bus's address.
class LauncherBus : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.a11y.Bus")

public:
    LauncherBus(QObject *launcher, QString address) : QDBusAbstractAdaptor(launcher), address_(std::move(address)) {}

public slots:
    QString GetAddress() const { return address_; }

private:
    QString address_;
};

class LauncherStatus : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.a11y.Status")
    Q_PROPERTY(bool IsEnabled READ on)
    Q_PROPERTY(bool ScreenReaderEnabled READ on)

public:
    explicit LauncherStatus(QObject *launcher, bool on = true) : QDBusAbstractAdaptor(launcher), on_(on) {}
    bool on() const { return on_; }
    // As the launcher tells of a screen reader that has come.
    void switchOn(QDBusConnection &bus)
    {
        on_ = true;
        QDBusMessage changed = QDBusMessage::createSignal(QStringLiteral("/org/a11y/bus"),
                                                          QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("PropertiesChanged"));
        changed << QStringLiteral("org.a11y.Status") << QVariantMap{{QStringLiteral("ScreenReaderEnabled"), true}}
                << QStringList();
        bus.send(changed);
    }

private:
    bool on_;
};

// A dbus-daemon of the test's own, at `at` or where it chooses; returns
// its address, or nothing where it did not start.
QString startBus(QProcess &bus, const QString &at = QString())
{
    QStringList arguments{QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")};
    if (!at.isEmpty())
        arguments << QStringLiteral("--address=unix:path=") + at;
    bus.start(QStringLiteral("dbus-daemon"), arguments);
    return bus.waitForReadyRead(30000) ? QString::fromLocal8Bit(bus.readLine()).trimmed() : QString();
}

// The game, playing on until it is ended, with the session bus at `session`
// and no accessibility bus named.
void playOn(QProcess &program, const QString &session)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), session);
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(NUBO_DRIVER), {QStringLiteral("stay")});
}

// The launcher on the session bus at `session`, handing out `address`, and
// saying at first whether a screen reader is on. (It answers from the test's
// event loop.)
class Launcher {
public:
    Launcher(const QString &session, const QString &address, bool on = true)
        : bus_(QDBusConnection::connectToBus(session, connectionName()))
    {
        new LauncherBus(&object_, address);
        status_ = new LauncherStatus(&object_, on);
        if (!bus_.isConnected())
            error_ = bus_.lastError().message();
        else if (!bus_.registerObject(QStringLiteral("/org/a11y/bus"), &object_)
                 || !bus_.registerService(QStringLiteral("org.a11y.Bus")))
            error_ = QStringLiteral("the launcher could not be registered");
    }
    ~Launcher() { QDBusConnection::disconnectFromBus(connectionName()); }
    Launcher(const Launcher &) = delete;
    Launcher &operator=(const Launcher &) = delete;

    const QString &error() const { return error_; } // empty where it stands
    void switchOn() { status_->switchOn(bus_); }

private:
    static QString connectionName() { return QStringLiteral("desktop"); }
    QObject object_;
    QDBusConnection bus_;
    LauncherStatus *status_ = nullptr;
    QString error_;
};

// How a stand-in bus answers a connection: never a word; the greeting
// (OK to AUTH, AGREE_UNIX_FD, up to BEGIN) and then nothing; the same after
// 2.5 s; or as a real bus, whom it passes the connection on to.
enum class Answer { Never, Greeting, SlowGreeting, Real };

// A listening socket, served on a thread of its own: the first `relayed`
// connections go on to the real bus at `realPath`, every later one gets
// `answer`.
class StandInBus {
public:
    StandInBus(int listening, Answer answer, int relayed, QByteArray realPath)
        : listening_(listening), answer_(answer), relayed_(relayed), realPath_(std::move(realPath)),
          serving_([this] { serve(); })
    {
    }
    ~StandInBus()
    {
        stop_ = true;
        serving_.join();
        ::close(listening_);
    }
    StandInBus(const StandInBus &) = delete;
    StandInBus &operator=(const StandInBus &) = delete;

private:
    struct Peer {
        int fd, real;
        std::chrono::steady_clock::time_point since;
        QByteArray heard;
        bool greeted = false, begun = false;
    };

    int connectToReal() const
    {
        const int real = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un where{};
        where.sun_family = AF_UNIX;
        std::memcpy(where.sun_path, realPath_.constData(), size_t(realPath_.size()));
        if (::connect(real, reinterpret_cast<const sockaddr *>(&where), sizeof where) != 0) {
            ::close(real);
            return -1;
        }
        return real;
    }

    // The greeting's replies to what the client said so far.
    void greet(Peer &peer)
    {
        const bool late = answer_ == Answer::SlowGreeting
            && std::chrono::steady_clock::now() - peer.since < std::chrono::milliseconds(2500);
        qsizetype end;
        while (!peer.begun && !late && (end = peer.heard.indexOf("\r\n")) >= 0) {
            const QByteArray line = peer.heard.left(end);
            peer.heard.remove(0, end + 2);
            QByteArray reply;
            if (line.contains("AUTH"))
                reply = "OK 0123456789abcdef0123456789abcdef\r\n";
            else if (line == "NEGOTIATE_UNIX_FD")
                reply = "AGREE_UNIX_FD\r\n";
            else if (line == "BEGIN")
                peer.begun = true;
            if (!reply.isEmpty())
                [[maybe_unused]] const auto sent = ::send(peer.fd, reply.constData(), size_t(reply.size()), MSG_NOSIGNAL);
        }
    }

    void serve()
    {
        std::vector<Peer> peers;
        int accepted = 0;
        while (!stop_) {
            std::vector<pollfd> watched{{listening_, POLLIN, 0}};
            for (const Peer &peer : peers) {
                watched.push_back({peer.fd, POLLIN, 0});
                if (peer.real >= 0)
                    watched.push_back({peer.real, POLLIN, 0});
            }
            if (::poll(watched.data(), watched.size(), 50) < 0)
                continue;
            std::size_t at = 1;
            for (Peer &peer : peers) {
                const pollfd fromClient = watched[at++];
                const pollfd fromReal = peer.real >= 0 ? watched[at++] : pollfd{-1, 0, 0};
                char buffer[4096];
                if (fromClient.revents & (POLLIN | POLLHUP)) {
                    const ssize_t got = ::recv(peer.fd, buffer, sizeof buffer, 0);
                    if (got > 0 && peer.real >= 0)
                        [[maybe_unused]] const auto sent = ::send(peer.real, buffer, size_t(got), MSG_NOSIGNAL);
                    else if (got > 0)
                        peer.heard.append(buffer, got);
                }
                if (fromReal.revents & (POLLIN | POLLHUP)) {
                    const ssize_t got = ::recv(peer.real, buffer, sizeof buffer, 0);
                    if (got > 0)
                        [[maybe_unused]] const auto sent = ::send(peer.fd, buffer, size_t(got), MSG_NOSIGNAL);
                }
                if (peer.real < 0 && answer_ != Answer::Never)
                    greet(peer);
            }
            if (watched[0].revents & POLLIN) {
                const int fd = ::accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd >= 0)
                    peers.push_back({fd, accepted++ < relayed_ ? connectToReal() : -1, std::chrono::steady_clock::now(),
                                     {}, false, false});
            }
        }
        for (const Peer &peer : peers) {
            ::close(peer.fd);
            if (peer.real >= 0)
                ::close(peer.real);
        }
    }

    int listening_;
    Answer answer_;
    int relayed_;
    QByteArray realPath_;
    std::atomic<bool> stop_{false};
    std::thread serving_;
};

// A socket listening where an address of the given form names it, in dir:
// "path", "escaped" (the path as a bus address escapes it), "abstract",
// "tcp" (on 127.0.0.1) or "list" (after an address where nothing listens).
// Returns the socket and its address, or -1.
std::pair<int, QString> listenAt(const QString &form, const QTemporaryDir &dir)
{
    if (form == u"tcp") {
        const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in where{};
        where.sin_family = AF_INET;
        where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof where;
        if (::bind(socket, reinterpret_cast<const sockaddr *>(&where), sizeof where) != 0 || ::listen(socket, 16) != 0
            || ::getsockname(socket, reinterpret_cast<sockaddr *>(&where), &length) != 0)
            return {-1, {}};
        return {socket, QStringLiteral("tcp:host=127.0.0.1,port=%1").arg(ntohs(where.sin_port))};
    }
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un where{};
    where.sun_family = AF_UNIX;
    QString address;
    socklen_t length = sizeof where;
    if (form == u"abstract") {
        const QByteArray name = "nubo-stand-in-" + QByteArray::number(::getpid()) + "-"
            + QFile::encodeName(dir.path()).toHex().right(12);
        std::memcpy(where.sun_path + 1, name.constData(), size_t(name.size()));
        length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(name.size()));
        address = QStringLiteral("unix:abstract=") + QString::fromLatin1(name);
    } else {
        const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("mute.sock")));
        if (size_t(path.size()) >= sizeof where.sun_path)
            return {-1, {}};
        std::memcpy(where.sun_path, path.constData(), size_t(path.size()));
        address = QStringLiteral("unix:path=") + QFile::decodeName(path);
        if (form == u"escaped")
            address.replace(QLatin1String("mute.sock"), QLatin1String("mute%2esock"));
        if (form == u"list")
            address.prepend(QStringLiteral("unix:path=/nonexistent;"));
    }
    if (::bind(socket, reinterpret_cast<const sockaddr *>(&where), length) != 0 || ::listen(socket, 16) != 0)
        return {-1, {}};
    return {socket, address};
}

} // namespace

Q_DECLARE_METATYPE(Answer)

class PlatformTest : public QObject {
    Q_OBJECT

private slots:
    void onWaylandTheGameTakesWhateverSizeItIsGiven_data();
    void onWaylandTheGameTakesWhateverSizeItIsGiven();
    void onWaylandTheBoxesTakeWhateverSizeTheyAreGiven();
    void everyBoxShowsItsWholeTextAndItsButton_data();
    void everyBoxShowsItsWholeTextAndItsButton();
    void onWaylandQuickStateChangesFromTheCompositorKeepEveryWindow_data();
    void onWaylandQuickStateChangesFromTheCompositorKeepEveryWindow();
    void onWaylandANewGameStaysMaximised();
    void onWaylandNewGameAgainAndAgainKeepsTheProgram();
    void onWaylandTheWindowNamesItsApplication();
    void aSilentBusHoldsNoWindowBackAndOneThatAnswersIsKept_data();
    void aSilentBusHoldsNoWindowBackAndOneThatAnswersIsKept();
    void aScreenReaderOnTheAccessibilityBusFindsTheGameAndNoOtherProgramCanUseItsWay();
    void aScreenReaderThatComesMidGameWithASilentBusHoldsTheGameBackAMomentAtMost();
    void onX11TheFramedWindowStandsInItsPlaceAtEveryLoad();
    void onX11TheWindowMatchesItsDesktopEntry();
    void onX11TheBoxesAreDialogsOfTheGame();
};

void PlatformTest::onWaylandTheGameTakesWhateverSizeItIsGiven_data()
{
    QTest::addColumn<QList<int>>("states");
    // Whether every request must be granted: a compositor may refuse some,
    // as weston 14 keeps a full-screen window full screen when it is asked
    // to maximise it too.
    QTest::addColumn<bool>("granted");
    const int max = Qt::WindowMaximized, full = Qt::WindowFullScreen, normal = Qt::WindowNoState;
    QTest::newRow("maximised") << QList<int>{max, normal} << true;
    QTest::newRow("full screen") << QList<int>{full, normal} << true;
    QTest::newRow("maximised and full screen") << QList<int>{max, max | full, max, normal} << false;
    QTest::newRow("repeated and out of order")
        << QList<int>{max, max, normal, normal, full, full, max | full, max, normal, full, normal} << false;
}

void PlatformTest::onWaylandTheGameTakesWhateverSizeItIsGiven()
{
    if (!onWayland())
        QSKIP("needs a Wayland compositor");
    QFETCH(QList<int>, states);
    QFETCH(bool, granted);
    if (states.contains(Qt::WindowMaximized | Qt::WindowFullScreen) && onWeston10())
        QSKIP(Weston10BothStates);
    Form form;
    LoadedWindow &w = show(form);
    for (int side : {1, 6, 7, 12, 30}) // GREEN fills square 1, then moves on
        clickSide(form, side);
    const Snapshot before = snapshot(form);
    const QSize designed = w.size();
    for (int state : states) {
        const QString failed = request(w, Qt::WindowStates(state));
        if (granted || state == Qt::WindowNoState)
            QVERIFY2(failed.isEmpty(), qPrintable(failed));
        else if (!failed.isEmpty())
            qInfo("refused: %s", qPrintable(failed));
        if (failed.isEmpty() && state != Qt::WindowNoState)
            QVERIFY2(w.width() > designed.width() && w.height() > designed.height(),
                     qPrintable(QStringLiteral("%1x%2").arg(w.width()).arg(w.height())));
        QVERIFY2(clientAreaAsDesigned(w).isEmpty(), qPrintable(clientAreaAsDesigned(w)));
        QVERIFY(snapshot(form) == before);
    }
    QTRY_COMPARE(w.size(), designed);
    // And the game goes on.
    clickSide(form, 31);
    QCOMPARE(w.side(31).backStyle(), toolkit::Opaque);
}

void PlatformTest::onWaylandTheBoxesTakeWhateverSizeTheyAreGiven()
{
    if (!onWayland())
        QSKIP("needs a Wayland compositor");
    Form form;
    LoadedWindow &w = show(form);
    clickSide(form, 1);
    const Snapshot before = snapshot(form);
    QString failed = QStringLiteral("the box never opened");
    QSize designed, maximised;
    const BoxSeen box = closeBoxOpenedBy([&] { form.mnuRules_Click(); }, [&] {
        QWidget &opened = *QApplication::activeModalWidget();
        designed = opened.size();
        failed = request(opened, Qt::WindowMaximized);
        maximised = opened.size();
        if (failed.isEmpty())
            failed = request(opened, Qt::WindowFullScreen);
        if (failed.isEmpty())
            failed = request(opened, Qt::WindowNoState);
        if (failed.isEmpty() && !QTest::qWaitFor([&] { return opened.size() == designed; }, 5000))
            failed = QStringLiteral("the box did not come back to its size");
    });
    QCOMPARE(box.title, QStringLiteral("Rules of the Game"));
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QVERIFY(maximised.width() > designed.width() && maximised.height() > designed.height());
    QVERIFY(snapshot(form) == before);
    QCOMPARE(w.side(1).backStyle(), toolkit::Opaque);
}

void PlatformTest::everyBoxShowsItsWholeTextAndItsButton_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("gameState");
    const struct {
        const char *name;
        int state;
    } gameStates[] = {{"normal", Qt::WindowNoState}, {"maximised", Qt::WindowMaximized}, {"full screen", Qt::WindowFullScreen}};
    for (const char *title : {"Rules of the Game", "About Nubo"})
        for (const auto &game : gameStates)
            QTest::newRow(qPrintable(QStringLiteral("%1, the game %2").arg(QLatin1String(title), QLatin1String(game.name))))
                << QString::fromLatin1(title) << game.state;
}

// At whatever scale the test runs (QT_SCALE_FACTOR).
void PlatformTest::everyBoxShowsItsWholeTextAndItsButton()
{
    if (!onWayland() && !onX11())
        QSKIP("needs a window system that shows the boxes as windows");
    QFETCH(QString, title);
    QFETCH(int, gameState);
    Form form;
    LoadedWindow &w = show(form);
    if (gameState != Qt::WindowNoState && !onWayland())
        QSKIP("on X11 the game has one size: it is neither maximised nor full screen");
    if (gameState != Qt::WindowNoState) {
        const QSize own = w.size();
        w.windowHandle()->setWindowStates(Qt::WindowStates(gameState));
        QTRY_VERIFY(w.windowState() == Qt::WindowStates(gameState) && w.width() > own.width() && w.height() > own.height());
    }
    QString cut = QStringLiteral("the box never opened");
    const BoxSeen box = closeBoxOpenedBy([&] { title == u"About Nubo" ? form.mnuAbout_Click() : form.mnuRules_Click(); },
                                         [&] {
                                             QMessageBox &opened = *qtui::openBox();
                                             if (!QTest::qWaitForWindowExposed(opened.window())) {
                                                 cut = QStringLiteral("the box was never shown");
                                                 return;
                                             }
                                             // Once it has laid itself out.
                                             cut = QTest::qWaitFor([&] { return boxCutOff(opened).isEmpty(); }, 2000)
                                                 ? QString()
                                                 : boxCutOff(opened);
                                         });
    QCOMPARE(box.title, title);
    QVERIFY2(cut.isEmpty(), qPrintable(cut));
}

void PlatformTest::onWaylandQuickStateChangesFromTheCompositorKeepEveryWindow_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("keys");
    for (const char *window : {"game", "Rules of the Game", "About Nubo"})
        for (const char *keys : {"MM", "FF", "MMFF", "FFMM", "MFM", "FMM", "MFMFFMMF"})
            QTest::addRow("%s, %s", window, keys) << QString::fromLatin1(window) << QString::fromLatin1(keys);
}

void PlatformTest::onWaylandQuickStateChangesFromTheCompositorKeepEveryWindow()
{
    if (!onWayland() || !qEnvironmentVariableIsSet("NUBO_WESTON_X_DISPLAY"))
        QSKIP("needs weston's key bindings: weston on an X server, with NUBO_WESTON_X_DISPLAY naming it");
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        QSKIP("needs xdotool to press weston's keys");
    QFETCH(QString, window);
    QFETCH(QString, keys);
    // A compositor may end the connection of any Qt window on some of these
    // keys (weston 10 on keys of both kinds, weston 14 at times under load),
    // and the process with it: each row plays in a process of its own, and
    // one that the compositor ended is held against a stock Qt window.
    if (!qEnvironmentVariableIsSet("NUBO_PLAY_ROW_HERE")) {
        const RowApart game = playRowApart("onWaylandQuickStateChangesFromTheCompositorKeepEveryWindow",
                                           QTest::currentDataTag());
        if (game.passed)
            return;
        if (game.error.isEmpty())
            QFAIL(game.output.constData());
        QString tried;
        const QString alike = bareWindowEndsAlike(window, keys, game.error, tried);
        if (alike.isEmpty())
            QFAIL(qPrintable(QStringLiteral("the compositor ended the game's connection (%1), and on the same keys a "
                                            "stock Qt window did not end so:%2\nthe game's output:\n%3")
                                 .arg(game.error, tried, QString::fromLocal8Bit(game.output))));
        QSKIP(qPrintable(QStringLiteral("the compositor ended the connection (%1), as it ends a stock Qt window's "
                                        "with the same menus on the same keys, %2")
                             .arg(game.error, alike)));
    }
    Form form;
    LoadedWindow &w = show(form);
    clickSide(form, 1);
    const Snapshot before = snapshot(form);
    // A window that failed to obey would have ended the connection, and the
    // test with it; one that obeys ends up at the size of its last state.
    QString failed;
    auto press = [&](QWidget &target) {
        const QSize own = target.size();
        failed = pressQuickly(target, keys);
        if (failed.isEmpty() && !QTest::qWaitFor([&] { return sizedAsConfigured(target, own); }, 10000))
            failed = QStringLiteral("%1x%2 in state %3")
                         .arg(target.frameGeometry().width())
                         .arg(target.frameGeometry().height())
                         .arg(int(target.windowState()));
    };
    if (window == u"game") {
        press(w);
        QVERIFY2(clientAreaAsDesigned(w).isEmpty(), qPrintable(clientAreaAsDesigned(w)));
    } else {
        const BoxSeen box = closeBoxOpenedBy(
            [&] { window == u"About Nubo" ? form.mnuAbout_Click() : form.mnuRules_Click(); },
            [&] { press(*QApplication::activeModalWidget()); });
        QCOMPARE(box.title, window);
    }
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QVERIFY(snapshot(form) == before);
    clickSide(form, 2);
    QCOMPARE(w.side(2).backStyle(), toolkit::Opaque);
}

void PlatformTest::onWaylandANewGameStaysMaximised()
{
    if (!onWayland())
        QSKIP("needs a Wayland compositor");
    Form form;
    LoadedWindow &first = show(form);
    const QString failed = request(first, Qt::WindowMaximized);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    const QSize maximised = first.size();
    clickSide(form, 1);
    form.cmdNewGame_Click();
    LoadedWindow &w = form.loaded();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTRY_COMPARE(w.size(), maximised);
    QVERIFY(w.windowState() & Qt::WindowMaximized);
    QCOMPARE(w.side(1).backStyle(), toolkit::Transparent);
    QVERIFY2(clientAreaAsDesigned(w).isEmpty(), qPrintable(clientAreaAsDesigned(w)));
}

// Qt 6.4 answers the compositor's "frame done" on a thread of its own while
// New Game hides the window; while New Game destroyed the window and made
// another, the same callback was destroyed twice about once in 8,000 New
// Games, and libwayland aborted. NUBO_NEW_GAME_ROUNDS sets how many (the
// stress run asks for more).
void PlatformTest::onWaylandNewGameAgainAndAgainKeepsTheProgram()
{
    if (!onWayland())
        QSKIP("needs a Wayland compositor");
    const int rounds = qEnvironmentVariableIsSet("NUBO_NEW_GAME_ROUNDS")
        ? qEnvironmentVariableIntValue("NUBO_NEW_GAME_ROUNDS")
        : 200;
    Form form;
    show(form);
    for (int round = 0; round < rounds; ++round) {
        const int side = 1 + round % 60;
        clickSide(form, side);
        QCOMPARE(form.loaded().side(side).backStyle(), toolkit::Opaque);
        // New Game a moment after the move is drawn, while the compositor's
        // answer to that drawing may be on its way.
        QTest::qWait(round % 20);
        form.cmdNewGame_Click();
        QVERIFY(QTest::qWaitForWindowExposed(&form.loaded()));
        QCOMPARE(form.loaded().side(side).backStyle(), toolkit::Transparent);
    }
}

void PlatformTest::onWaylandTheWindowNamesItsApplication()
{
    if (!onWayland())
        QSKIP("needs a Wayland compositor");
    // What the program itself tells the compositor, read from the protocol.
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("1"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(NUBO_DRIVER), {QStringLiteral("close")});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), 0);
    const QByteArray protocol = program.readAllStandardError();
    const QString entry = QDir(QStringLiteral(NUBO_DESKTOP_ENTRY_DIR)).entryList({QStringLiteral("*.desktop")}).value(0);
    QVERIFY(entry.endsWith(QLatin1String(".desktop")));
    const QByteArray appId = "set_app_id(\"" + entry.chopped(8).toUtf8() + "\")";
    QVERIFY2(protocol.contains(appId), appId.constData());
}

void PlatformTest::aSilentBusHoldsNoWindowBackAndOneThatAnswersIsKept_data()
{
    // Where the bus is named: a variable, or the X server's root window
    // property, which is asked where a session bus answers, or the launcher
    // (org.a11y.Bus), which hands it out on the session bus. How the
    // stand-in answers, after how many connections passed on to a real bus,
    // at an address of which form; whether the program must leave it out,
    // within its one time limit for the whole start.
    QTest::addColumn<QString>("variable");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<int>("relayed");
    QTest::addColumn<QString>("form");
    QTest::addColumn<bool>("neverAnswers");
    const QString session = QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), accessibility = QStringLiteral("AT_SPI_BUS_ADDRESS"),
                  display = QStringLiteral("AT_SPI_BUS"), launcher = QStringLiteral("org.a11y.Bus"),
                  path = QStringLiteral("path");
    QTest::newRow("session bus") << session << Answer::Never << 0 << path << true;
    QTest::newRow("accessibility bus") << accessibility << Answer::Never << 0 << path << true;
    QTest::newRow("accessibility bus of the X server") << display << Answer::Never << 0 << path << true;
    QTest::newRow("accessibility bus the launcher hands out") << launcher << Answer::Never << 0 << path << true;
    QTest::newRow("accessibility bus the launcher hands out, answering")
        << launcher << Answer::Real << 0 << path << false;
    const std::pair<QString, const char *> named[] = {{session, "session bus"},
                                                      {accessibility, "accessibility bus"},
                                                      {display, "accessibility bus of the X server"},
                                                      {launcher, "accessibility bus the launcher hands out"}};
    // Greets, then never answers Hello.
    for (const auto &[where, bus] : named)
        QTest::addRow("%s, greeting and then silent", bus) << where << Answer::Greeting << 0 << path << true;
    for (const auto &[where, bus] : named)
        if (where != display)
            QTest::addRow("%s, answering only its first connection", bus) << where << Answer::Never << 1 << path << true;
    QTest::newRow("session bus on TCP, never a word") << session << Answer::Never << 0 << QStringLiteral("tcp") << true;
    QTest::newRow("session bus at an escaped path, greeting and then silent")
        << session << Answer::Greeting << 0 << QStringLiteral("escaped") << true;
    QTest::newRow("session bus in the abstract namespace, greeting and then silent")
        << session << Answer::Greeting << 0 << QStringLiteral("abstract") << true;
    QTest::newRow("session bus second in a list, never a word")
        << session << Answer::Never << 0 << QStringLiteral("list") << true;
    QTest::newRow("session bus greeting after 2.5 s and then silent")
        << session << Answer::SlowGreeting << 0 << path << true;
    QTest::newRow("accessibility bus greeting after 2.5 s and then silent")
        << accessibility << Answer::SlowGreeting << 0 << path << true;
    // Both variables name the one stand-in: both buses are asked at once.
    QTest::newRow("session bus and accessibility bus both greeting after 2.5 s and then silent")
        << session + u' ' + accessibility << Answer::SlowGreeting << 0 << path << true;
    // Answers the start's questions on two connections of their own, then
    // falls silent on Qt's: before it greets it, or after.
    for (const auto &[where, bus] : named) {
        QTest::addRow("%s, silent from Qt's own connection on", bus) << where << Answer::Never << 2 << path << true;
        QTest::addRow("%s, greeting Qt's own connection and then silent", bus)
            << where << Answer::Greeting << 2 << path << true;
    }
    // The same at every form of address the relay opens itself.
    const std::pair<const char *, const char *> forms[] = {
        {"escaped", "an escaped path"}, {"abstract", "an abstract name"}, {"tcp", "TCP"}, {"list", "the second of a list"}};
    for (const auto &[form, at] : forms)
        QTest::addRow("session bus at %s, silent from Qt's own connection on", at)
            << session << Answer::Never << 2 << QString::fromLatin1(form) << true;
}

void PlatformTest::aSilentBusHoldsNoWindowBackAndOneThatAnswersIsKept()
{
    if (!onWayland() && !onX11())
        QSKIP("needs a window system whose accessibility goes over the bus");
    QFETCH(QString, variable);
    QFETCH(Answer, answer);
    QFETCH(int, relayed);
    QFETCH(QString, form);
    QFETCH(bool, neverAnswers);
    if (variable == u"AT_SPI_BUS" && !onX11())
        QSKIP("an X server's property");
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()
        && (variable == u"AT_SPI_BUS" || variable == u"org.a11y.Bus" || relayed > 0))
        QSKIP("needs dbus-daemon (Debian package dbus-daemon) for a bus that answers");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QProcess sessionBus, accessibilityBus, realBus;
    auto stopBuses = qScopeGuard([&] {
        for (QProcess *bus : {&sessionBus, &accessibilityBus, &realBus}) {
            bus->kill();
            bus->waitForFinished(10000);
        }
    });
    // The stand-in, and the real bus it passes its first connections on to.
    const QString realPath = dir.filePath(QStringLiteral("real"));
    if (relayed > 0)
        QVERIFY(!startBus(realBus, realPath).isEmpty());
    const auto [listening, standInAddress] = listenAt(form, dir);
    QVERIFY2(listening >= 0, qPrintable(form));
    StandInBus standIn(listening, answer, relayed, QFile::encodeName(realPath));
    QString address = standInAddress;

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
    bool propertySet = false;
    auto removeProperty = qScopeGuard([&] {
        if (propertySet)
            QProcess::execute(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("-remove"), variable});
    });
    std::optional<Launcher> launcher;
    if (variable == u"AT_SPI_BUS" || variable == u"org.a11y.Bus") {
        const QString session = startBus(sessionBus);
        QVERIFY(!session.isEmpty());
        if (answer == Answer::Real) {
            address = startBus(accessibilityBus);
            QVERIFY(!address.isEmpty());
        }
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), session);
        if (variable == u"AT_SPI_BUS") {
            QCOMPARE(QProcess::execute(QStringLiteral("xprop"),
                                       {QStringLiteral("-root"), QStringLiteral("-f"), variable, QStringLiteral("8s"),
                                        QStringLiteral("-set"), variable, address}),
                     0);
            propertySet = true;
        } else {
            launcher.emplace(session, address);
            QVERIFY2(launcher->error().isEmpty(), qPrintable(launcher->error()));
        }
    } else {
        for (const QString &each : variable.split(u' '))
            environment.insert(each, address);
    }
    QProcess program;
    program.setProcessEnvironment(environment);
    QElapsedTimer clock;
    clock.start();
    program.start(QStringLiteral(NUBO_DRIVER), {QStringLiteral("close")});
    // The window comes up, takes its moves and closes. (The launcher
    // answers from this event loop.)
    QVERIFY2(QTest::qWaitFor([&] { return program.state() == QProcess::NotRunning; }, 90000),
             "the program never got past its start");
    const qint64 took = clock.elapsed();
    const QString said = QString::fromLocal8Bit(program.readAllStandardError());
    qInfo("%s at %s: %s after %.1f s", qPrintable(variable), qPrintable(address),
          said.contains(QLatin1String("does not answer; running without it")) ? "left out" : "kept", double(took) / 1000);
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QVERIFY2(said.count(QLatin1String("does not answer; running without it")) == (neverAnswers ? variable.count(u' ') + 1 : 0),
             qPrintable(said));
    // One time limit for all the buses of the start, not one for each, and
    // far short of the bus library's own 25 s for each question.
    QVERIFY2(took < 15000, qPrintable(QStringLiteral("%1 ms").arg(took)));
}

void PlatformTest::aScreenReaderOnTheAccessibilityBusFindsTheGameAndNoOtherProgramCanUseItsWay()
{
    if (!onWayland() && !onX11())
        QSKIP("needs a window system whose accessibility goes over the bus");
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
        QSKIP("needs dbus-daemon (Debian package dbus-daemon)");
    // A desktop's buses: the session bus, with the launcher on it, which
    // says a screen reader is on and hands out the accessibility bus.
    QProcess sessionBus, bus, program;
    auto stop = qScopeGuard([&] {
        for (QProcess *each : {&program, &bus, &sessionBus}) {
            each->kill();
            each->waitForFinished(10000);
        }
    });
    const QString session = startBus(sessionBus), address = startBus(bus);
    QVERIFY(!session.isEmpty() && !address.isEmpty());
    const Launcher launcher(session, address);
    QVERIFY2(launcher.error().isEmpty(), qPrintable(launcher.error()));
    playOn(program, session);
    QVERIFY(program.waitForStarted());

    // The game's connection, as the bus knows it: the program's own.
    const QString readerConnection = QStringLiteral("reader");
    auto disconnect = qScopeGuard([&] { QDBusConnection::disconnectFromBus(readerConnection); });
    QDBusConnection reader = QDBusConnection::connectToBus(address, readerConnection);
    QVERIFY2(reader.isConnected(), qPrintable(reader.lastError().message()));
    QString game;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     for (const QString &name : reader.interface()->registeredServiceNames().value())
                         if (name.startsWith(u':') && reader.interface()->servicePid(name).value() == program.processId())
                             game = name;
                     return !game.isEmpty();
                 },
                 30000),
             "the game never connected to the accessibility bus");

    // A reader walks the game's objects from its root, as Orca does, and
    // finds the buttons by their captions.
    const auto ask = [&](const QString &path, const QString &interface, const QString &method,
                         const QVariantList &arguments = {}) {
        QDBusMessage call = QDBusMessage::createMethodCall(game, path, interface, method);
        call.setArguments(arguments);
        return reader.call(call, QDBus::Block, 10000).arguments().value(0);
    };
    const QString accessible = QStringLiteral("org.a11y.atspi.Accessible");
    QStringList names, toVisit{QStringLiteral("/org/a11y/atspi/accessible/root")};
    int asked = 0;
    QTRY_VERIFY_WITH_TIMEOUT(ask(toVisit.first(), accessible, QStringLiteral("GetChildren"))
                                 .value<QDBusArgument>().currentType() == QDBusArgument::ArrayType, 30000);
    while (!toVisit.isEmpty() && asked++ < 400) {
        const QString path = toVisit.takeFirst();
        names << ask(path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                     {accessible, QStringLiteral("Name")})
                     .value<QDBusVariant>().variant().toString();
        const QDBusArgument children = ask(path, accessible, QStringLiteral("GetChildren")).value<QDBusArgument>();
        children.beginArray();
        while (!children.atEnd()) {
            QString service;
            QDBusObjectPath child;
            children.beginStructure();
            children >> service >> child;
            children.endStructure();
            toVisit << child.path();
        }
        children.endArray();
    }
    for (const char *caption : {"New Game", "Exit"})
        QVERIFY2(names.contains(QLatin1String(caption)), qPrintable(names.join(QStringLiteral(" | "))));

    // The way the program reached the bus takes no other program: one that
    // finds it and greets it as the bus is closed on at once, unanswered.
    QFile sockets(QStringLiteral("/proc/net/unix"));
    QVERIFY(sockets.open(QIODevice::ReadOnly));
    const QByteArray marker = "@nubo-bus-relay-" + QByteArray::number(program.processId()) + '-';
    QByteArray name;
    for (const QByteArray &line : sockets.readAll().split('\n'))
        if (const qsizetype at = line.indexOf(marker); at >= 0)
            name = line.mid(at + 1).trimmed();
    if (name.isEmpty())
        QFAIL("the program reached the bus some other way");
    const int stranger = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    auto closeStranger = qScopeGuard([&] { ::close(stranger); });
    sockaddr_un where{};
    where.sun_family = AF_UNIX;
    std::memcpy(where.sun_path + 1, name.constData(), size_t(name.size()));
    QCOMPARE(::connect(stranger, reinterpret_cast<const sockaddr *>(&where),
                       socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(name.size()))),
             0);
    const QByteArray greeting = QByteArrayLiteral("\0AUTH EXTERNAL 30\r\n");
    // It may be closed on before the greeting is sent, or after.
    [[maybe_unused]] const ssize_t sent = ::send(stranger, greeting.constData(), size_t(greeting.size()), MSG_NOSIGNAL);
    pollfd answer{stranger, POLLIN, 0};
    QCOMPARE(::poll(&answer, 1, 10000), 1);
    char heard[64];
    const ssize_t got = ::recv(stranger, heard, sizeof heard, 0);
    QVERIFY2(got <= 0, qPrintable(QString::fromLatin1(heard, int(std::max<ssize_t>(got, 0))))); // closed, or reset
    QCOMPARE(program.state(), QProcess::Running);
}

void PlatformTest::aScreenReaderThatComesMidGameWithASilentBusHoldsTheGameBackAMomentAtMost()
{
    if (!onWayland() && !onX11())
        QSKIP("needs a window system whose accessibility goes over the bus");
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
        QSKIP("needs dbus-daemon (Debian package dbus-daemon)");
    // The session bus, with a launcher that says at first that no screen
    // reader is on, and hands out an accessibility bus that never says a word.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const auto [listening, silentAddress] = listenAt(QStringLiteral("path"), dir);
    QVERIFY(listening >= 0);
    StandInBus silent(listening, Answer::Never, 0, {});
    QProcess sessionBus, program;
    auto stop = qScopeGuard([&] {
        for (QProcess *each : {&program, &sessionBus}) {
            each->kill();
            each->waitForFinished(10000);
        }
    });
    const QString session = startBus(sessionBus);
    QVERIFY(!session.isEmpty());
    Launcher launcher(session, silentAddress, false);
    QVERIFY2(launcher.error().isEmpty(), qPrintable(launcher.error()));
    playOn(program, session);
    // The game plays (the launcher answers from this event loop).
    QVERIFY2(QTest::qWaitFor([&] { return program.canReadLine(); }, 60000), "the game never started");
    QTest::qWait(500);
    program.readAll();

    launcher.switchOn();
    QElapsedTimer clock;
    clock.start();
    // It may stop while the bus is given its chance, and then plays on.
    int beats = 0;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     while (program.canReadLine())
                         beats += program.readLine().startsWith("playing") && clock.elapsed() > 4000;
                     return beats >= 2;
                 },
                 20000),
             "the game stopped for good when the screen reader came");
    QCOMPARE(program.state(), QProcess::Running);
    const QString said = QString::fromLocal8Bit(program.readAllStandardError());
    QVERIFY2(said.count(QLatin1String("the accessibility bus does not answer; running without it")) == 1,
             qPrintable(said));
}

void PlatformTest::onX11TheFramedWindowStandsInItsPlaceAtEveryLoad()
{
    if (!onX11())
        QSKIP("needs X11");
    if (!qEnvironmentVariableIsSet("NUBO_WINDOW_MANAGER"))
        QSKIP("needs a window manager that frames the window");
    Form form;
    for (int load = 0; load < 3; ++load) {
        LoadedWindow &w = load == 0 ? show(form) : form.loaded();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTRY_VERIFY2(w.frameGeometry() != w.geometry(), "the window manager added no frame");
        QTRY_VERIFY2(offItsPlace(w).isEmpty(), qPrintable(offItsPlace(w)));
        // Every game starts with the focus on New Game.
        QTRY_COMPARE(QApplication::focusWidget(), &w.button("cmdNewGame"));
        // The player moves it away; the next game comes back to the middle.
        w.move(w.pos() + QPoint(97, -53));
        QTRY_VERIFY(!offItsPlace(w).isEmpty());
        form.cmdNewGame_Click();
    }
}

void PlatformTest::onX11TheWindowMatchesItsDesktopEntry()
{
    if (!onX11())
        QSKIP("needs X11");
    Form form;
    LoadedWindow &w = show(form);
    const QString entry = QDir(QStringLiteral(NUBO_DESKTOP_ENTRY_DIR)).filePath(
        QDir(QStringLiteral(NUBO_DESKTOP_ENTRY_DIR)).entryList({QStringLiteral("*.desktop")}).value(0));
    QSettings desktop(entry, QSettings::IniFormat);
    const QString wmClass = desktop.value(QStringLiteral("Desktop Entry/StartupWMClass")).toString();
    QVERIFY2(!wmClass.isEmpty(), qPrintable(entry));
    // WM_CLASS(STRING) = "instance", "class"
    const QRegularExpressionMatch found =
        QRegularExpression(QStringLiteral("= \"([^\"]*)\", \"([^\"]*)\"")).match(QString::fromUtf8(xprop(w, "WM_CLASS")));
    QVERIFY(found.hasMatch());
    QCOMPARE(found.captured(2), wmClass);
}

void PlatformTest::onX11TheBoxesAreDialogsOfTheGame()
{
    if (!onX11())
        QSKIP("needs X11");
    Form form;
    LoadedWindow &w = show(form);
    QByteArray type, hints;
    QWindow *transientFor = nullptr;
    closeBoxOpenedBy([&] { form.mnuAbout_Click(); }, [&] {
        QWidget &box = *QApplication::activeModalWidget();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        transientFor = box.windowHandle()->transientParent();
        type = xprop(box, "_NET_WM_WINDOW_TYPE");
        hints = xprop(box, "_MOTIF_WM_HINTS");
    });
    QCOMPARE(transientFor, w.windowHandle());
    QVERIFY2(type.contains("_NET_WM_WINDOW_TYPE_DIALOG"), type.constData());
    // Motif hints: flags, functions, decorations. Neither may offer to
    // minimise (function 8, decoration 32) or maximise (16, 64).
    const QRegularExpressionMatch motif = QRegularExpression(QStringLiteral("= (0x[0-9a-f]+), (0x[0-9a-f]+), (0x[0-9a-f]+)"))
                                              .match(QString::fromLatin1(hints));
    QVERIFY2(motif.hasMatch(), hints.constData());
    const uint flags = motif.captured(1).toUInt(nullptr, 16);
    const uint functions = motif.captured(2).toUInt(nullptr, 16);
    const uint decorations = motif.captured(3).toUInt(nullptr, 16);
    QVERIFY((flags & 1) && !(functions & (8 | 16)));
    QVERIFY((flags & 2) && !(decorations & (32 | 64)));
}

NUBO_TEST_MAIN(PlatformTest)
#include "tst_platform.moc"
