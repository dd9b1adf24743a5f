/*
 * Drives the game through its commands: New Game, the Rules and About boxes, Exit, closing the
 * window and an error in a handler. Tests that leave the program running show a Form in this
 * process, act on it as a player would and compare snapshots taken before and after. Tests that
 * end the program go through runDriver(), which starts a child process and hands back its exit
 * status and output. Controls dropped by a New Game are freed by deferred deletion, so a test
 * posts those deletions before it counts what is left.
 */
#include "nubotest.h"
#include "qt/identity.h"
#include "qt/labelcontrol.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

using namespace nubotest;

namespace {

// The routes by which a player can ask for a new game. newGame() turns a value into real input,
// and the test data carries one in a column of its own.
enum class Via { Button, Menu, Shortcut };

// Chooses an item from the window's menu bar with the mouse; false where the
// menu never opened.
[[nodiscard]] bool choose(LoadedWindow &w, QMenu *menu, QAction *item)
{
    // A menu title is not a widget, so the click goes to the bar itself, at the centre of the
    // rectangle the bar gives for that menu's action.
    QMenuBar *bar = w.menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    if (!QTest::qWaitForWindowExposed(menu))
        return false;
    // The popup has to be on screen before an item in it can be clicked, which is why the wait
    // above comes first.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    return true;
}

// Only the menu route can report failure. The button and the shortcut return true as soon as the
// input is sent, so the caller has to check its effect on the form.
[[nodiscard]] bool newGame(Form &form, Via via)
{
    LoadedWindow &w = form.loaded();
    switch (via) {
    case Via::Button: click(&w.button("cmdNewGame")); break;
    case Via::Menu: return choose(w, &w.menu("mnuFile"), &w.menuItem("mnuNewGame"));
    case Via::Shortcut: key(form, Qt::Key_N, Qt::ControlModifier); break;
    }
    return true;
}

// Goes through all widgets of the program, hidden ones too. A window waiting for its deferred
// deletion still counts, so post the deletions first. The cast gives null for widgets of other
// types, which then add 0.
int liveLoadedWindows()
{
    int count = 0;
    for (QWidget *widget : QApplication::allWidgets())
        count += qobject_cast<LoadedWindow *>(widget) != nullptr;
    return count;
}

// A finished child process: how it ended and what it printed.
struct Run {
    // The defaults describe a failed run, so a Run that was never filled in passes no check for
    // success.
    bool finished = false;
    bool crashed = true;
    int status = -1;
    QByteArray out, error;
};

// Blocks until the child has ended or 60 seconds are over. After a timeout, or where the program
// could not start, finished is false and the other results say little, so check finished first. A
// child still running at the return is killed by the destructor of QProcess.
Run run(const QString &program, const QStringList &arguments,
        const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Run result;
    result.finished = process.waitForFinished(60000);
    result.crashed = process.exitStatus() != QProcess::NormalExit;
    result.status = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.error = process.readAllStandardError();
    return result;
}

// Passes the action as the only argument. The program's path is a string literal that the build
// has to define.
Run runDriver(const char *action)
{
    return run(QStringLiteral(NUBO_DRIVER), {QString::fromLatin1(action)});
}

} // namespace

// Has to stand at global scope, because the macro specialises a Qt template. With it a Via can be
// held in a QVariant, and so in a test data column.
Q_DECLARE_METATYPE(Via)

class CommandsTest : public QObject {
    Q_OBJECT

private slots:
    void newGameStartsOverFromTheDesign_data();
    void newGameStartsOverFromTheDesign();
    void repeatedNewGameGivesTheSameFreshWindowAndNeverHidesIt();
    void theUnloadedWindowReachesNoHandler();
    void boxesShowTheirTextAndLeaveTheGameAlone_data();
    void boxesShowTheirTextAndLeaveTheGameAlone();
    void exitEndsTheProgramAtOnce_data();
    void exitEndsTheProgramAtOnce();
    void closingTheWindowUnloadsItAndEndsTheProgram();
    void anErrorInAHandlerIsReportedAndEndsTheProgram_data();
    void anErrorInAHandlerIsReportedAndEndsTheProgram();
    void programKnowsItsNameAndVersion();
};

// Gives six rows, each route once in the middle of a game and once after its end, with names such
// as "menu, mid-game".
void CommandsTest::newGameStartsOverFromTheDesign_data()
{
    QTest::addColumn<Via>("via");
    QTest::addColumn<bool>("finished");
    for (bool finished : {false, true}) {
        const char *when = finished ? "after the end" : "mid-game";
        QTest::addRow("button, %s", when) << Via::Button << finished;
        QTest::addRow("menu, %s", when) << Via::Menu << finished;
        QTest::addRow("Ctrl+N, %s", when) << Via::Shortcut << finished;
    }
}

// Compares the window after New Game with a snapshot of it untouched. Both games stop with GREEN
// as the current player: a new game begins with RED, so a turn that was not reset would show.
void CommandsTest::newGameStartsOverFromTheDesign()
{
    QFETCH(Via, via);
    QFETCH(bool, finished);
    Form form;
    LoadedWindow *first = &show(form);
    QVERIFY(activate(*first));
    const Snapshot fresh = snapshot(form);
    QVERIFY2(offItsPlace(*first).isEmpty(), qPrintable(offItsPlace(*first)));
    const QRect designedPlace = first->geometry();
    // Counts all objects below the window, actions and layouts included, so anything the old set
    // of controls left behind shows at the end as a larger number.
    const qsizetype controls = first->findChildren<QObject *>().size();

    // GREEN to move, or GREEN made the last move of a finished game.
    const std::vector<int> moves = finished
        ? findGame([](const Model &m, int) { return !m.redToMove; })
        : std::vector<int>{1, 6, 7, 12}; // GREEN closes square 1 and moves again
    // With no moves the board would still be fresh, and the checks below would pass without
    // showing anything.
    QVERIFY(!moves.empty());
    // Mid-game, RED draws 1, GREEN 6, RED 7 and GREEN 12. That last side closes square 1, so the
    // turn stays with GREEN.
    for (int side : moves)
        clickSide(form, side);
    QCOMPARE(form.CurrentPlayer, "Green");
    QCOMPARE(form.loaded().label("lblWinner").isVisible() && !form.loaded().label("lblWinner").caption().empty(), finished);
    // Moved 57 pixels right and 31 up, so that standing at the designed place again takes a real
    // move back.
    first->move(designedPlace.topLeft() + QPoint(57, -31));

    // A QPointer turns null when its object is destroyed, so these show when the old controls are
    // freed without touching dead memory.
    QPointer<QWidget> oldSide = &first->side(1), oldButton = &first->button("cmdNewGame"), oldScore = &first->label("lblScoreRed");
    QPointer<QAction> oldItem = &first->menuItem("mnuNewGame");
    QVERIFY(newGame(form, via));
    // The old controls are gone from the screen at once and freed once the
    // click that unloaded them has been handled; the window is the one
    // native window of the whole run.
    for (const QPointer<QWidget> &control : {oldSide, oldButton, oldScore})
        QVERIFY(control.isNull() || !control->isVisible());
    // Carries out the pending deleteLater() calls here and now. The null receiver stands for all
    // objects.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(oldSide.isNull() && oldButton.isNull() && oldScore.isNull() && oldItem.isNull());
    // The window object outlives New Game and only its contents are replaced, so the pointer taken
    // at the start has to stay good.
    QCOMPARE(&form.loaded(), first);
    QCOMPARE(liveLoadedWindows(), 1);

    LoadedWindow &w = form.loaded();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(snapshot(form) == fresh);
    QCOMPARE(form.CurrentPlayer, "Red");
    QCOMPARE(w.label("lblWinner").caption(), "");
    QVERIFY(w.label("lblTurn").isVisible() && w.label("lblPlayerTurn").isVisible());
    QCOMPARE(w.geometry(), designedPlace);
    QVERIFY2(offItsPlace(w).isEmpty(), qPrintable(offItsPlace(w)));
    QCOMPARE(w.findChildren<QObject *>().size(), controls);
    QVERIFY(activate(w));
    QCOMPARE(QApplication::focusWidget(), &w.button("cmdNewGame"));
    // And the fresh window plays.
    clickSide(form, 60);
    // RED makes the first move of the new game, so side 60 turns red.
    QCOMPARE(w.side(60).backColor(), QColor(255, 0, 0));
}

void CommandsTest::repeatedNewGameGivesTheSameFreshWindowAndNeverHidesIt()
{
    Form form;
    QVERIFY(activate(show(form)));
    const Snapshot fresh = snapshot(form);
    const QRect place = form.loaded().geometry();
    // The one native window stays mapped through every New Game.
    QSignalSpy shownOrHidden(form.loaded().windowHandle(), &QWindow::visibleChanged);
    // Even rounds use the button and odd rounds the menu. Each round first draws a side, 1 to 5 in
    // turn, so there is a move for New Game to undo.
    for (int round = 0; round < 5; ++round) {
        clickSide(form, round + 1);
        QVERIFY(newGame(form, round % 2 ? Via::Menu : Via::Button));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(QTest::qWaitForWindowExposed(&form.loaded()));
        QVERIFY(snapshot(form) == fresh);
        QCOMPARE(form.loaded().geometry(), place);
        QVERIFY2(offItsPlace(form.loaded()).isEmpty(), qPrintable(offItsPlace(form.loaded())));
        QCOMPARE(liveLoadedWindows(), 1);
        QVERIFY(activate(form.loaded()));
    }
    // A hide and a show would each have added a signal, even if the window ended up visible again.
    QCOMPARE(shownOrHidden.size(), 0);
    QVERIFY(form.loaded().isVisible());
}

// Fires a label, a button and a menu item of the old set after a new game has replaced them.
// Neither the board nor the screen may react.
void CommandsTest::theUnloadedWindowReachesNoHandler()
{
    Form form;
    show(form);
    LoadedWindow *old = &form.loaded();
    QPointer<LabelControl> oldSide = &old->side(5);
    QPointer<QPushButton> oldNewGame = &old->button("cmdNewGame");
    QPointer<QAction> oldRules = &old->menuItem("mnuRules");
    // Called directly and not by a click, so control comes straight back while the old controls
    // are still waiting to be freed.
    form.cmdNewGame_Click();
    // Until the event loop frees it, the old window still exists; whatever
    // it still sends must reach no handler.
    QVERIFY(oldSide && oldNewGame && oldRules);
    LoadedWindow *current = &form.loaded();
    const Snapshot fresh = snapshot(form);
    emit oldSide->clicked();
    oldNewGame->click();
    // Zero buttons means that no box was seen. The live Rules item opens one with a single button.
    const BoxSeen box = closeBoxOpenedBy([&] { oldRules->trigger(); });
    QCOMPARE(box.buttons, 0);
    QCOMPARE(&form.loaded(), current);
    QVERIFY(snapshot(form) == fresh);
}

void CommandsTest::boxesShowTheirTextAndLeaveTheGameAlone_data()
{
    QTest::addColumn<bool>("rules");
    QTest::addColumn<bool>("byShortcut");
    QTest::newRow("rules from the menu") << true << false;
    QTest::newRow("rules by Ctrl+R") << true << true;
    QTest::newRow("About from the menu") << false << false;
    QTest::newRow("About by Ctrl+A") << false << true;
}

// Sides 1, 6 and 7 leave square 1 open at side 12 only. A click on 12 that got past the open box
// would therefore fill the square and change the snapshot. The same click after the box is closed
// has to fill it.
void CommandsTest::boxesShowTheirTextAndLeaveTheGameAlone()
{
    QFETCH(bool, rules);
    QFETCH(bool, byShortcut);
    Form form;
    LoadedWindow &w = show(form);
    QVERIFY(activate(w));
    for (int side : {1, 6, 7})
        clickSide(form, side);
    const Snapshot before = snapshot(form);
    const qsizetype widgets = QApplication::allWidgets().size();

    // The first function opens the box, the second acts while it is open. A QVERIFY that fails in
    // the first returns from that function alone, and the test runs on, already marked as failed.
    const BoxSeen box = closeBoxOpenedBy([&] {
        if (byShortcut)
            key(form, rules ? Qt::Key_R : Qt::Key_A, Qt::ControlModifier);
        else
            QVERIFY(choose(w, &w.menu("mnuHelp"), rules ? &w.menuItem("mnuRules") : &w.menuItem("mnuAbout")));
    }, [&] {
        // The window takes no input while the box is open.
        clickSide(form, 12);
    });
    QCOMPARE(box.title, rules ? QStringLiteral("Rules of the Game") : QStringLiteral("About Nubo"));
    if (rules) {
        QCOMPARE(box.text,
                 QStringLiteral("Players alternate turns.  For each turn, a player clicks in an empty space between two "
                                "dots to create a line between those two dots.  When a player completes a small box, "
                                "the box is filled in with that player's color.  When all 25 of the boxes are filled, "
                                "the player who has completed the greatest number of boxes is the winner."));
        // The text has two spaces after a full stop within it. Rewording the rules means changing
        // this number too.
        QCOMPARE(box.text.size(), 328);
    } else {
        QVERIFY(box.text.contains(QLatin1String("October 2003")));
        // One full stop is allowed in the whole text, so an added sentence or a version number
        // with a dot fails here.
        QCOMPARE(box.text.count(QLatin1Char('.')), 1);
    }
    QCOMPARE(box.buttons, 1);
    QVERIFY(!box.icon);
    QVERIFY(box.modal);
    QVERIFY(snapshot(form) == before);
    // Closed, the box leaves no widget of its own behind.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(QApplication::allWidgets().size(), widgets);
    // Afterwards the game goes on where it was.
    clickSide(form, 12);
    QCOMPARE(form.loaded().square(1).backStyle(), toolkit::Opaque);
}

void CommandsTest::exitEndsTheProgramAtOnce_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("Exit button") << "button";
    QTest::newRow("File, Exit") << "menu";
    QTest::newRow("Ctrl+X") << "shortcut";
}

// Runs in a child process, since an exit in this one would end the tests as well.
void CommandsTest::exitEndsTheProgramAtOnce()
{
    QFETCH(QString, action);
    const Run ended = runDriver(qPrintable(action));
    QVERIFY(ended.finished && !ended.crashed);
    QVERIFY2(!ended.out.contains("still running"), ended.out.constData());
    QCOMPARE(ended.status, 0);
}

void CommandsTest::closingTheWindowUnloadsItAndEndsTheProgram()
{
    const Run ended = runDriver("close");
    QVERIFY(ended.finished && !ended.crashed);
    QCOMPARE(ended.status, 0);
    // The output has to be this one line and nothing else, apart from white space at its ends.
    QCOMPARE(ended.out.trimmed(), QByteArray("event loop ended, window unloaded"));
}

// The message column holds only the part after the prefix, which the test adds for the box and for
// the terminal. Index 61 is one past the last side, 60.
void CommandsTest::anErrorInAHandlerIsReportedAndEndsTheProgram_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("message");
    QTest::newRow("toolkit's run-time error") << "bad-index" << "Control array element 'lblSide(61)' does not exist";
    QTest::newRow("any other exception") << "foreign-error" << "vector too long";
    QTest::newRow("a real click on a score that is no number")
        << "bad-score" << "Type mismatch: 'GREEN' is not a number";
}

void CommandsTest::anErrorInAHandlerIsReportedAndEndsTheProgram()
{
    QFETCH(QString, action);
    QFETCH(QString, message);
    const Run ended = runDriver(qPrintable(action));
    QVERIFY(ended.finished && !ended.crashed);
    // An error ends the program with status 1, where Exit and closing the window give 0. Standard
    // output has to match to the letter, while standard error may hold other lines besides the
    // message.
    QCOMPARE(ended.status, 1);
    // The player sees it in a box over the game, a terminal on standard error.
    QCOMPARE(QString::fromUtf8(ended.out), QStringLiteral("box \"Nubo\" (critical): Run-time error: %1\n").arg(message));
    QVERIFY2(ended.error.contains(QStringLiteral("nubo: run-time error: %1\n").arg(message).toUtf8()),
             ended.error.constData());
}

void CommandsTest::programKnowsItsNameAndVersion()
{
    nubo::setIdentity(*qApp);
    QCOMPARE(QApplication::applicationName(), QStringLiteral("Nubo"));
    QCOMPARE(QApplication::applicationVersion(), QStringLiteral("1.0.0"));
    // Desktops match the window to the entry that the build installs.
    const QStringList entries = QDir(QStringLiteral(NUBO_DESKTOP_ENTRY_DIR)).entryList({QStringLiteral("*.desktop")});
    // Exactly one entry is expected, which also keeps first() below from meeting an empty list.
    QCOMPARE(entries.size(), 1);
    // The application's desktop file name goes without its suffix, so the suffix is added before
    // comparing.
    QCOMPARE(QGuiApplication::desktopFileName() + QStringLiteral(".desktop"), entries.first());
    QCOMPARE(QApplication::windowIcon().availableSizes(), (QList<QSize>{QSize(16, 16), QSize(32, 32)}));
}

// The class is defined in a .cpp file, so the code moc generates for it has to be included after
// it, as the next line does.
NUBO_TEST_MAIN(CommandsTest)
#include "tst_commands.moc"
