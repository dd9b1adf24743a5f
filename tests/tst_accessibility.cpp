#include "nubotest.h"
#include "window/labelcontrol.h"

#include <QAccessible>
#include <QPushButton>
#include <QTest>

using namespace nubotest;

namespace {
QAccessibleInterface *accessible(QWidget *widget)
{
    return QAccessible::queryAccessibleInterface(widget);
}
QString nameOf(QWidget *widget)
{
    return accessible(widget)->text(QAccessible::Name);
}
QString stateOf(QWidget *widget)
{
    return accessible(widget)->text(QAccessible::Description);
}
} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void labelsAndButtonsAreNamedByTheirCaptions_data();
    void labelsAndButtonsAreNamedByTheirCaptions();
    void linesAndBoxesAreNamedByTheirPlace_data();
    void linesAndBoxesAreNamedByTheirPlace();
    void statesFollowTheGame();
    void aScreenReaderCanDrawALine();
};

void AccessibilityTest::labelsAndButtonsAreNamedByTheirCaptions_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::newRow("title") << "lblTitle" << "Quarro's Awesome Nubo Game";
    QTest::newRow("player turn") << "lblPlayerTurn" << "Player Turn:";
    QTest::newRow("turn") << "lblTurn" << "RED";
    QTest::newRow("red score title") << "lblRedScoreTitle" << "RED Score:";
    QTest::newRow("red score") << "lblScoreRed" << "0";
    QTest::newRow("green score title") << "lblGreenScoreTitle" << "GREEN Score:";
    QTest::newRow("green score") << "lblScoreGreen" << "0";
    QTest::newRow("New Game") << "cmdNewGame" << "New Game";
    QTest::newRow("Exit") << "cmdExit" << "Exit";
}

void AccessibilityTest::labelsAndButtonsAreNamedByTheirCaptions()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    FrmNubo form;
    LoadedWindow &w = show(form);
    auto *widget = w.findChild<QWidget *>(control);
    QVERIFY(widget);
    QCOMPARE(nameOf(widget), name);
    const QAccessible::Role role = accessible(widget)->role();
    QCOMPARE(role, qobject_cast<QPushButton *>(widget) ? QAccessible::Button : QAccessible::StaticText);
}

void AccessibilityTest::linesAndBoxesAreNamedByTheirPlace_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("state");
    QTest::newRow("side 1") << "lblSide(1)" << "Line between dots 1, 1 and 1, 2" << "not drawn";
    QTest::newRow("side 6") << "lblSide(6)" << "Line between dots 1, 1 and 2, 1" << "not drawn";
    QTest::newRow("side 55") << "lblSide(55)" << "Line between dots 5, 6 and 6, 6" << "not drawn";
    QTest::newRow("side 60") << "lblSide(60)" << "Line between dots 6, 5 and 6, 6" << "not drawn";
    QTest::newRow("square 1") << "lblSquare(1)" << "Box in row 1, column 1" << "open";
    QTest::newRow("square 25") << "lblSquare(25)" << "Box in row 5, column 5" << "open";
}

void AccessibilityTest::linesAndBoxesAreNamedByTheirPlace()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(QString, state);
    FrmNubo form;
    LoadedWindow &w = show(form);
    auto *widget = w.findChild<QWidget *>(control);
    QVERIFY(widget);
    QCOMPARE(nameOf(widget), name);
    QCOMPARE(stateOf(widget), state);
    QCOMPARE(widget->focusPolicy(), Qt::NoFocus);
}

void AccessibilityTest::statesFollowTheGame()
{
    FrmNubo form;
    LoadedWindow &w = show(form);
    for (int side : {1, 6, 7, 12}) // GREEN closes the first box
        clickSide(form, side);
    QCOMPARE(stateOf(&w.side(1)), QStringLiteral("drawn by RED"));
    QCOMPARE(stateOf(&w.side(6)), QStringLiteral("drawn by GREEN"));
    QCOMPARE(stateOf(&w.square(1)), QStringLiteral("filled by GREEN"));
    QCOMPARE(stateOf(&w.square(2)), QStringLiteral("open"));
    QCOMPARE(nameOf(w.lblTurn), QStringLiteral("GREEN"));
    QCOMPARE(nameOf(w.lblScoreGreen), QStringLiteral("1"));
    // A new game describes a fresh board.
    form.cmdNewGame_Click();
    QCOMPARE(stateOf(&form.loaded().side(1)), QStringLiteral("not drawn"));
    QCOMPARE(stateOf(&form.loaded().square(1)), QStringLiteral("open"));
}

void AccessibilityTest::aScreenReaderCanDrawALine()
{
    FrmNubo form;
    LoadedWindow &w = show(form);
    QAccessibleInterface *side = accessible(&w.side(30));
    QCOMPARE(side->role(), QAccessible::Button);
    QAccessibleActionInterface *actions = side->actionInterface();
    QVERIFY(actions);
    QCOMPARE(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(w.side(30).backStyle(), toolkit::Opaque);
    QCOMPARE(stateOf(&w.side(30)), QStringLiteral("drawn by RED"));
    QCOMPARE(form.CurrentPlayer, "Green");
    // A box is no button.
    QCOMPARE(accessible(&w.square(1))->role(), QAccessible::StaticText);
}

NUBO_TEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
