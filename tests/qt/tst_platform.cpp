// The window on a real window system: on a Wayland compositor, which may
// maximise any window or make it full screen, and on X11 under a window
// manager, which frames the window and its boxes. Each test says why it
// skips on the platform it is not meant for.

#include "nubotest.h"
#include "qt/platform.h"
#include "qt/labelcontrol.h"
#include "qt/messagebox.h"

#include <QAbstractButton>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QWindow>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>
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

} // namespace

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
