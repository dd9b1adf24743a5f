#include "fakeform.h"
#include "rules/board.h"

#include <QTest>

#include <cmath>
#include <limits>

class RulesTest : public QObject {
    Q_OBJECT

private slots:
    void loadClearsTheBoardAndGivesRedTheMove();
    void firstMoveDrawsInRedAndPassesTheTurn();
    void drawnSideIgnoresTheClick();
    void noMoveAfterTheLastSquareIsFilled();
    void squareGoesToThePlayerNotNamed_data();
    void squareGoesToThePlayerNotNamed();
    void oneSideCompletesTwoSquares();
    void filledSquareIsNeverScoredAgain();
    void squareTestReadsEverySideOfEverySquare();
    void scoreCountsUpInDigits_data();
    void scoreCountsUpInDigits();
    void indexOutsideTheArrayIsARunTimeError_data();
    void indexOutsideTheArrayIsARunTimeError();
    void numbersBecomeText_data();
    void numbersBecomeText();
    void textThatIsNoNumberIsATypeMismatch_data();
    void textThatIsNoNumberIsATypeMismatch();
};

namespace {
// Draws sides directly, as if earlier moves had drawn them.
void drawn(FakeForm &form, std::initializer_list<int> sides)
{
    for (int side : sides)
        form.side(side).style = toolkit::Opaque;
}
} // namespace

void RulesTest::loadClearsTheBoardAndGivesRedTheMove()
{
    FakeForm form; // every side and square opaque, as designed
    form.CurrentPlayer = "Green";
    form.SquaresFilled = 25;
    form.Form_Load();
    for (const FakeLabel &side : form.sides)
        QCOMPARE(side.style, toolkit::Transparent);
    for (const FakeLabel &square : form.squares)
        QCOMPARE(square.style, toolkit::Transparent);
    QCOMPARE(form.SquaresFilled, 0);
    QCOMPARE(form.CurrentPlayer, "Red");
    QCOMPARE(form.turn.text, "RED"); // left as designed
}

void RulesTest::firstMoveDrawsInRedAndPassesTheTurn()
{
    FakeForm form;
    form.Form_Load();
    form.lblSide_Click(30);
    QCOMPARE(form.side(30).style, toolkit::Opaque);
    QCOMPARE(form.side(30).back, player::RedColour);
    QCOMPARE(form.CurrentPlayer, "Green");
    QCOMPARE(form.turn.text, "GREEN");
    QCOMPARE(form.turn.fore, player::GreenColour);
    QCOMPARE(form.SquareCompleted, false);
    QCOMPARE(form.SquaresFilled, 0);
}

void RulesTest::drawnSideIgnoresTheClick()
{
    FakeForm form;
    form.Form_Load();
    form.lblSide_Click(1);
    form.lblSide_Click(1);
    QCOMPARE(form.side(1).back, player::RedColour);
    QCOMPARE(form.CurrentPlayer, "Green");
    QCOMPARE(form.turn.text, "GREEN");
}

void RulesTest::noMoveAfterTheLastSquareIsFilled()
{
    // The board as a finished game leaves it, but for one side still open:
    // the count of filled squares alone says that the game is over.
    FakeForm form;
    form.Form_Load();
    form.SquaresFilled = 25;
    form.CurrentPlayer = "Green";
    for (int side = 1; side <= 60; ++side)
        form.side(side).style = side == 30 ? toolkit::Transparent : toolkit::Opaque;
    form.lblSide_Click(30);
    QCOMPARE(form.side(30).style, toolkit::Transparent);
    QCOMPARE(form.CurrentPlayer, "Green");
    QCOMPARE(form.turn.text, "RED");
    QCOMPARE(form.winner.text, "");
    QVERIFY(form.turn.visible && form.playerTurn.visible);
}

void RulesTest::squareGoesToThePlayerNotNamed_data()
{
    QTest::addColumn<QString>("currentPlayer");
    QTest::addColumn<bool>("greenScores");
    QTest::newRow("Red: GREEN has just moved") << "Red" << true;
    QTest::newRow("Green: RED has just moved") << "Green" << false;
    QTest::newRow("red counts as GREEN to move") << "red" << false;
    QTest::newRow("RED counts as GREEN to move") << "RED" << false;
    QTest::newRow("empty counts as GREEN to move") << "" << false;
}

void RulesTest::squareGoesToThePlayerNotNamed()
{
    QFETCH(QString, currentPlayer);
    QFETCH(bool, greenScores);
    FakeForm form;
    form.Form_Load();
    drawn(form, {49, 54, 55, 60});
    form.CurrentPlayer = currentPlayer.toStdString();
    form.SquareCompleted = false;
    form.CheckAllSquares();
    QCOMPARE(form.square(25).style, toolkit::Opaque);
    QCOMPARE(form.square(25).back, greenScores ? player::GreenColour : player::RedColour);
    QCOMPARE(form.scoreGreen.text, greenScores ? "1" : "0");
    QCOMPARE(form.scoreRed.text, greenScores ? "0" : "1");
    QCOMPARE(form.SquaresFilled, 1);
    QVERIFY(form.SquareCompleted);
    QCOMPARE(form.CurrentPlayer, currentPlayer.toStdString());
    for (int square = 1; square < 25; ++square)
        QCOMPARE(form.square(square).style, toolkit::Transparent);
}

void RulesTest::oneSideCompletesTwoSquares()
{
    FakeForm form;
    form.Form_Load();
    drawn(form, {1, 6, 12, 2, 8, 13});
    form.lblSide_Click(7); // RED to move
    QCOMPARE(form.square(1).style, toolkit::Opaque);
    QCOMPARE(form.square(2).style, toolkit::Opaque);
    QCOMPARE(form.square(1).back, player::RedColour);
    QCOMPARE(form.square(2).back, player::RedColour);
    QCOMPARE(form.scoreRed.text, "2");
    QCOMPARE(form.scoreGreen.text, "0");
    QCOMPARE(form.SquaresFilled, 2);
    QVERIFY(form.SquareCompleted);
    // One more turn for RED, not two.
    QCOMPARE(form.CurrentPlayer, "Red");
    QCOMPARE(form.turn.text, "RED");
    QCOMPARE(form.turn.fore, player::RedColour);
}

void RulesTest::filledSquareIsNeverScoredAgain()
{
    FakeForm form;
    form.Form_Load();
    drawn(form, {1, 6, 7, 12});
    form.square(1).style = toolkit::Opaque;
    form.square(1).back = player::GreenColour;
    form.CurrentPlayer = "Green";
    form.SquareCompleted = false;
    form.CheckAllSquares();
    QCOMPARE(form.square(1).back, player::GreenColour);
    QCOMPARE(form.scoreRed.text, "0");
    QCOMPARE(form.SquaresFilled, 0);
    QVERIFY(!form.SquareCompleted);
}

// No early stop: every square reads its four sides and itself on every pass,
// so an inner side is read twice and a border side once.
void RulesTest::squareTestReadsEverySideOfEverySquare()
{
    FakeForm form;
    form.Form_Load();
    form.CheckAllSquares();
    int reads = 0;
    for (int side = 1; side <= 60; ++side) {
        const board::SidePlace p = board::sidePlace(static_cast<std::int16_t>(side));
        const bool border = p.horizontal ? (p.row == 0 || p.row == 5) : (p.column == 0 || p.column == 5);
        QCOMPARE(form.side(side).styleReads, border ? 1 : 2);
        reads += form.side(side).styleReads;
    }
    QCOMPARE(reads, 100);
    for (const FakeLabel &square : form.squares)
        QCOMPARE(square.styleReads, 1);
}

void RulesTest::scoreCountsUpInDigits_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::newRow("0") << "0" << "1";
    QTest::newRow("9") << "9" << "10";
    QTest::newRow("24") << "24" << "25";
    QTest::newRow("99") << "99" << "100";
}

void RulesTest::scoreCountsUpInDigits()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    FakeForm form;
    form.Form_Load();
    form.scoreRed.text = before.toStdString();
    drawn(form, {1, 6, 7});
    form.lblSide_Click(12);
    QCOMPARE(QString::fromStdString(form.scoreRed.text), after);
}

void RulesTest::indexOutsideTheArrayIsARunTimeError_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("0") << 0;
    QTest::newRow("61") << 61;
    QTest::newRow("-1") << -1;
}

void RulesTest::indexOutsideTheArrayIsARunTimeError()
{
    QFETCH(int, index);
    FakeForm form;
    form.Form_Load();
    try {
        form.lblSide_Click(static_cast<std::int16_t>(index));
        QFAIL("no run-time error");
    } catch (const toolkit::RuntimeError &error) {
        QCOMPARE(QString::fromUtf8(error.what()),
                 QStringLiteral("Control array element 'lblSide(%1)' does not exist").arg(index));
    }
    QCOMPARE(form.CurrentPlayer, "Red");
}

void RulesTest::numbersBecomeText_data()
{
    QTest::addColumn<double>("number");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("ten") << 10.0 << "10";
    QTest::newRow("twenty-five") << 25.0 << "25";
    QTest::newRow("negative") << -3.0 << "-3";
    QTest::newRow("fraction") << 2.5 << "2.5";
    QTest::newRow("large") << 1e20 << "1e+20";
}

void RulesTest::numbersBecomeText()
{
    QFETCH(double, number);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(toolkit::numberToText(number)), text);
    QCOMPARE(toolkit::textToNumber(text.toStdString()), number);
}

void RulesTest::textThatIsNoNumberIsATypeMismatch_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("word") << "RED";
    QTest::newRow("trailing text") << "12a";
    QTest::newRow("sign alone") << "+";
}

void RulesTest::textThatIsNoNumberIsATypeMismatch()
{
    QFETCH(QString, text);
    QVERIFY_THROWS_EXCEPTION(toolkit::RuntimeError, toolkit::textToNumber(text.toStdString()));
}

QTEST_APPLESS_MAIN(RulesTest)
#include "tst_rules.moc"
