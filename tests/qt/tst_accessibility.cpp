// What screen readers learn of the window: the names and states they read,
// the relations between values and their titles, the tree they walk, and the
// events that reach them, as Qt hands them to the platform's bridge.

#include "nubotest.h"
#include "qt/announcer.h"
#include "qt/labelcontrol.h"
#include "qt/linecontrol.h"
#include "qt/shapecontrol.h"

#include <QAccessible>
#include <QMenuBar>
#include <QPointer>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <QPushButton>
#include <QTest>

using namespace nubotest;

namespace {

QAccessibleInterface *accessible(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}
QString nameOf(QObject *object)
{
    return accessible(object)->text(QAccessible::Name);
}

// What a screen reader would be told, in order: the sentences the announcer
// says, and the objects whose names change.
struct Heard {
    QStringList sentences;
    QList<QObject *> renamed;
};
Heard *listening = nullptr;

void record(QAccessibleEvent *event)
{
    if (!listening)
        return;
    QObject *object = event->object();
    if (qobject_cast<Announcer *>(object)) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        if (event->type() == QAccessible::Announcement)
            listening->sentences << static_cast<QAccessibleAnnouncementEvent *>(event)->message();
#else
        if (event->type() == QAccessible::ObjectShow)
            listening->sentences << accessible(object)->text(QAccessible::Name);
#endif
    } else if (event->type() == QAccessible::NameChanged) {
        listening->renamed << object;
    }
}

// Listens while it lives, as a screen reader on the bus would.
class ScreenReader {
public:
    // As a screen reader switches the platform's accessibility on, the way
    // Qt's own tests do it.
    ScreenReader()
    {
        platform()->setActive(true);
        QAccessible::installUpdateHandler(record);
        listening = &heard;
    }
    ~ScreenReader()
    {
        listening = nullptr;
        QAccessible::installUpdateHandler(nullptr);
        platform()->setActive(false);
    }
    static QPlatformAccessibility *platform()
    {
        QPlatformAccessibility *accessibility = QGuiApplicationPrivate::platformIntegration()->accessibility();
        if (!accessibility)
            qFatal("this platform has no accessibility");
        return accessibility;
    }
    Heard heard;
};

// Every object a screen reader can reach from the window, depth first.
void walk(QAccessibleInterface *node, QList<QAccessibleInterface *> &into)
{
    into << node;
    for (int i = 0; i < node->childCount(); ++i)
        if (QAccessibleInterface *child = node->child(i))
            walk(child, into);
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void everythingReadableIsNamedForWhatItShows_data();
    void everythingReadableIsNamedForWhatItShows();
    void valuesAreLabelledByTheirTitles();
    void namesFollowTheGame();
    void theTreeHoldsNothingUnnamedToStopAt();
    void everyAcceptedMoveIsHeardInOneSentence();
    void aWholeGameEndsWithTheWinnerAndTheScore();
    void aNewGameIsHeard();
    void aScreenReaderCanDrawALineButNotTwice();
    void aScreenReaderAskingDuringNewGameFindsNoStaleObject();
};

void AccessibilityTest::everythingReadableIsNamedForWhatItShows_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QAccessible::Role>("role");
    const QAccessible::Role text = QAccessible::StaticText, button = QAccessible::Button;
    QTest::newRow("title") << "lblTitle" << "Quarro's Awesome Nubo Game" << text;
    QTest::newRow("player turn") << "lblPlayerTurn" << "Player Turn:" << text;
    QTest::newRow("turn") << "lblTurn" << "Player Turn: RED" << text;
    QTest::newRow("red score title") << "lblRedScoreTitle" << "RED Score:" << text;
    QTest::newRow("red score") << "lblScoreRed" << "RED Score: 0" << text;
    QTest::newRow("green score title") << "lblGreenScoreTitle" << "GREEN Score:" << text;
    QTest::newRow("green score") << "lblScoreGreen" << "GREEN Score: 0" << text;
    QTest::newRow("New Game") << "cmdNewGame" << "New Game" << button;
    QTest::newRow("Exit") << "cmdExit" << "Exit" << button;
    QTest::newRow("side 1") << "lblSide(1)" << "Line between dots 1, 1 and 1, 2, not drawn" << button;
    QTest::newRow("side 6") << "lblSide(6)" << "Line between dots 1, 1 and 2, 1, not drawn" << button;
    QTest::newRow("side 55") << "lblSide(55)" << "Line between dots 5, 6 and 6, 6, not drawn" << button;
    QTest::newRow("side 60") << "lblSide(60)" << "Line between dots 6, 5 and 6, 6, not drawn" << button;
    QTest::newRow("square 1") << "lblSquare(1)" << "Box in row 1, column 1, open" << text;
    QTest::newRow("square 25") << "lblSquare(25)" << "Box in row 5, column 5, open" << text;
}

void AccessibilityTest::everythingReadableIsNamedForWhatItShows()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(QAccessible::Role, role);
    Form form;
    LoadedWindow &w = show(form);
    auto *widget = w.findChild<QWidget *>(control);
    QVERIFY(widget);
    QCOMPARE(nameOf(widget), name);
    QCOMPARE(accessible(widget)->role(), role);
    QVERIFY(!accessible(widget)->state().invisible);
    // Only the two buttons take the focus, for screen readers too.
    QCOMPARE(accessible(widget)->state().focusable, qobject_cast<QPushButton *>(widget) != nullptr);
}

void AccessibilityTest::valuesAreLabelledByTheirTitles()
{
    Form form;
    LoadedWindow &w = show(form);
    const std::pair<LabelControl *, LabelControl *> pairs[] = {
        {&w.label("lblTurn"), &w.label("lblPlayerTurn")}, {&w.label("lblScoreRed"), &w.label("lblRedScoreTitle")}, {&w.label("lblScoreGreen"), &w.label("lblGreenScoreTitle")}};
    for (const auto &[value, title] : pairs) {
        const auto labelledBy = accessible(value)->relations(QAccessible::Labelled);
        QCOMPARE(labelledBy.size(), 1);
        QCOMPARE(labelledBy.first().first->object(), title);
    }
    QVERIFY(accessible(&w.label("lblTitle"))->relations(QAccessible::Labelled).isEmpty());
}

void AccessibilityTest::namesFollowTheGame()
{
    Form form;
    LoadedWindow &w = show(form);
    for (int side : {1, 6, 7, 12}) // GREEN closes the first box
        clickSide(form, side);
    QCOMPARE(nameOf(&w.side(1)), QStringLiteral("Line between dots 1, 1 and 1, 2, drawn by RED"));
    QCOMPARE(nameOf(&w.side(6)), QStringLiteral("Line between dots 1, 1 and 2, 1, drawn by GREEN"));
    QCOMPARE(nameOf(&w.square(1)), QStringLiteral("Box in row 1, column 1, filled by GREEN"));
    QCOMPARE(nameOf(&w.square(2)), QStringLiteral("Box in row 1, column 2, open"));
    QCOMPARE(nameOf(&w.label("lblTurn")), QStringLiteral("Player Turn: GREEN"));
    QCOMPARE(nameOf(&w.label("lblScoreGreen")), QStringLiteral("GREEN Score: 1"));
    // The empty winner box is nothing to read until the game ends.
    QVERIFY(accessible(&w.label("lblWinner"))->state().invisible);
    // A new game reads as a fresh board.
    form.cmdNewGame_Click();
    QCOMPARE(nameOf(&form.loaded().side(1)), QStringLiteral("Line between dots 1, 1 and 1, 2, not drawn"));
    QCOMPARE(nameOf(&form.loaded().square(1)), QStringLiteral("Box in row 1, column 1, open"));
    QCOMPARE(nameOf(&form.loaded().label("lblScoreGreen")), QStringLiteral("GREEN Score: 0"));
}

void AccessibilityTest::theTreeHoldsNothingUnnamedToStopAt()
{
    Form form;
    LoadedWindow &w = show(form);
    QList<QAccessibleInterface *> all;
    walk(accessible(&w), all);
    int lines = 0, boxes = 0;
    for (QAccessibleInterface *node : all) {
        QObject *object = node->object();
        QVERIFY2(!dynamic_cast<ShapeControl *>(object) && !dynamic_cast<LineControl *>(object),
                 qPrintable(object->objectName()));
        lines += object->objectName().startsWith(QLatin1String("lblSide("));
        boxes += object->objectName().startsWith(QLatin1String("lblSquare("));
        // What a reader can land on has a name; what has none holds others,
        // or is hidden from it.
        if (node->childCount() == 0 && !node->state().invisible)
            QVERIFY2(!node->text(QAccessible::Name).isEmpty(),
                     qPrintable(QStringLiteral("%1 (%2)").arg(object->objectName(), object->metaObject()->className())));
    }
    QCOMPARE(lines, 60);
    QCOMPARE(boxes, 25);
    // Parents and children agree, or a reader walking up gets lost.
    for (QAccessibleInterface *node : all)
        for (int i = 0; i < node->childCount(); ++i)
            QCOMPARE(node->indexOfChild(node->child(i)), i);
}

void AccessibilityTest::everyAcceptedMoveIsHeardInOneSentence()
{
    Form form;
    LoadedWindow &w = show(form);
    ScreenReader reader;
    const std::pair<int, QString> moves[] = {
        {1, QStringLiteral("RED drew 1,1 to 1,2. GREEN to move.")},
        {1, QString()}, // drawn already: nothing to hear
        {6, QStringLiteral("GREEN drew 1,1 to 2,1. RED to move.")},
        {7, QStringLiteral("RED drew 1,2 to 2,2. GREEN to move.")},
        {12, QStringLiteral("GREEN drew 2,1 to 2,2 and filled box 1,1. RED 0, GREEN 1. GREEN moves again.")},
        {2, QStringLiteral("GREEN drew 1,2 to 1,3. RED to move.")},
        {8, QStringLiteral("RED drew 1,3 to 2,3. GREEN to move.")},
        {14, QStringLiteral("GREEN drew 2,3 to 2,4. RED to move.")},
        {13, QStringLiteral("RED drew 2,2 to 2,3 and filled box 1,2. RED 1, GREEN 1. RED moves again.")},
    };
    for (const auto &[side, sentence] : moves) {
        reader.heard = {};
        clickSide(form, side);
        QCOMPARE(reader.heard.sentences, sentence.isEmpty() ? QStringList{} : QStringList{sentence});
        if (!sentence.isEmpty()) {
            // The line's and the turn's names changed with it.
            QVERIFY(reader.heard.renamed.contains(&w.side(static_cast<std::int16_t>(side))));
        }
    }
    QCOMPARE(nameOf(&w.side(13)), QStringLiteral("Line between dots 2, 2 and 2, 3, drawn by RED"));
    // The focus never moved.
    QCOMPARE(QApplication::focusWidget(), &w.button("cmdNewGame"));
}

void AccessibilityTest::aWholeGameEndsWithTheWinnerAndTheScore()
{
    const std::vector<int> moves = findGame([](const Model &m, int last) { return last == 2 && m.redScore == 13; });
    QCOMPARE(moves.size(), 60u);
    Form form;
    LoadedWindow &w = show(form);
    ScreenReader reader;
    for (int side : moves)
        clickSide(form, side);
    QCOMPARE(reader.heard.sentences.size(), 60);
    const QString last = reader.heard.sentences.last();
    QVERIFY2(last.contains(QLatin1String(" and filled boxes ")) && last.endsWith(QLatin1String(". Winner: RED, 13 to 12.")),
             qPrintable(last));
    QCOMPARE(nameOf(&w.label("lblWinner")), QStringLiteral("Winner: RED"));
    QVERIFY(!accessible(&w.label("lblWinner"))->state().invisible);
    QVERIFY(accessible(&w.label("lblTurn"))->state().invisible); // hidden at the end
}

void AccessibilityTest::aNewGameIsHeard()
{
    Form form;
    show(form);
    ScreenReader reader;
    clickSide(form, 1);
    form.cmdNewGame_Click();
    QTRY_COMPARE(reader.heard.sentences.size(), 2);
    QCOMPARE(reader.heard.sentences.last(), QStringLiteral("New game. RED to move."));
}

void AccessibilityTest::aScreenReaderCanDrawALineButNotTwice()
{
    Form form;
    LoadedWindow &w = show(form);
    ScreenReader reader;
    QAccessibleActionInterface *actions = accessible(&w.side(30))->actionInterface();
    QVERIFY(actions);
    QCOMPARE(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(w.side(30).backStyle(), toolkit::Opaque);
    QCOMPARE(form.CurrentPlayer, "Green");
    QCOMPARE(reader.heard.sentences.size(), 1);
    // Pressed again, as a screen reader's click may arrive twice: nothing.
    const Snapshot drawn = snapshot(form);
    actions->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(snapshot(form) == drawn);
    QCOMPARE(reader.heard.sentences.size(), 1);
    // A box is no button.
    QVERIFY(!accessible(&w.square(1))->actionInterface() || accessible(&w.square(1))->actionInterface()->actionNames().isEmpty());
}

void AccessibilityTest::aScreenReaderAskingDuringNewGameFindsNoStaleObject()
{
    Form form;
    LoadedWindow *old = &show(form);
    ScreenReader reader;
    clickSide(form, 5);
    QList<QAccessibleInterface *> before;
    walk(accessible(old), before);
    // The window itself, its menu bar and its backdrop stay for the whole
    // run; everything in them is built afresh.
    QList<QObject *> staying;
    staying << old << old->menuBar() << old->centralWidget();
    QList<QAccessible::Id> ids;
    for (QAccessibleInterface *node : before)
        if (!staying.contains(node->object()))
            ids << QAccessible::uniqueId(node);
    QVERIFY(ids.size() > 3);
    QPointer<LabelControl> oldSide = &old->side(20);

    form.cmdNewGame_Click();
    // The old controls are unloaded but not yet freed: asking about any of
    // them still answers, and pressing their lines plays nothing.
    for (QAccessibleInterface *node : before) {
        (void)node->text(QAccessible::Name);
        (void)node->state();
        (void)node->childCount();
        (void)node->parent();
    }
    QVERIFY(oldSide);
    accessible(oldSide)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(form.loaded().side(20).backStyle(), toolkit::Transparent);
    QCOMPARE(form.CurrentPlayer, "Red");

    // Once freed, none of them is left for a reader to find.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!oldSide);
    for (QAccessible::Id id : ids)
        QVERIFY(!QAccessible::accessibleInterface(id));
    // And the new window answers from the start.
    QList<QAccessibleInterface *> fresh;
    walk(accessible(&form.loaded()), fresh);
    QCOMPARE(fresh.size(), before.size());
}

NUBO_TEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
