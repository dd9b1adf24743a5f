#include "fakeform.h"
#include "rules/board.h"

#include <gtest/gtest.h>

#include <functional>

#include <string>

namespace {
// Draws sides directly, as if earlier moves had drawn them.
void drawn(FakeForm &form, std::initializer_list<int> sides)
{
    for (int side : sides)
        form.side(side).style = toolkit::Opaque;
}
} // namespace

TEST(Rules, loadClearsTheBoardAndGivesRedTheMove)
{
    FakeForm form; // every side and square opaque, as designed
    form.CurrentPlayer = "Green";
    form.SquaresFilled = 25;
    form.Form_Load();
    for (const FakeLabel &side : form.sides)
        EXPECT_EQ(side.style, toolkit::Transparent);
    for (const FakeLabel &square : form.squares)
        EXPECT_EQ(square.style, toolkit::Transparent);
    EXPECT_EQ(form.SquaresFilled, 0);
    EXPECT_EQ(form.CurrentPlayer, "Red");
    EXPECT_EQ(form.turn.text, "RED"); // left as designed
}

TEST(Rules, firstMoveDrawsInRedAndPassesTheTurn)
{
    FakeForm form;
    form.Form_Load();
    form.lblSide_Click(30);
    EXPECT_EQ(form.side(30).style, toolkit::Opaque);
    EXPECT_EQ(form.side(30).back, player::RedColor);
    EXPECT_EQ(form.CurrentPlayer, "Green");
    EXPECT_EQ(form.turn.text, "GREEN");
    EXPECT_EQ(form.turn.fore, player::GreenColor);
    EXPECT_EQ(form.SquareCompleted, false);
    EXPECT_EQ(form.SquaresFilled, 0);
}

TEST(Rules, aMoveOnADrawnSideIsIgnored)
{
    FakeForm form;
    form.Form_Load();
    form.lblSide_Click(1);
    form.lblSide_Click(1);
    EXPECT_EQ(form.side(1).back, player::RedColor);
    EXPECT_EQ(form.CurrentPlayer, "Green");
    EXPECT_EQ(form.turn.text, "GREEN");
}

TEST(Rules, noMoveAfterTheLastSquareIsFilled)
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
    EXPECT_EQ(form.side(30).style, toolkit::Transparent);
    EXPECT_EQ(form.CurrentPlayer, "Green");
    EXPECT_EQ(form.turn.text, "RED");
    EXPECT_EQ(form.winner.text, "");
    EXPECT_TRUE(form.turn.visible && form.playerTurn.visible);
}

TEST(Rules, squareGoesToThePlayerNotNamed)
{
    const struct {
        const char *name;
        const char *currentPlayer;
        bool greenScores;
    } rows[] = {
        {"Red: GREEN has just moved", "Red", true},
        {"Green: RED has just moved", "Green", false},
        {"red counts as GREEN to move", "red", false},
        {"RED counts as GREEN to move", "RED", false},
        {"empty counts as GREEN to move", "", false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        FakeForm form;
        form.Form_Load();
        drawn(form, {49, 54, 55, 60});
        form.CurrentPlayer = row.currentPlayer;
        form.SquareCompleted = false;
        form.CheckAllSquares();
        EXPECT_EQ(form.square(25).style, toolkit::Opaque);
        EXPECT_EQ(form.square(25).back, row.greenScores ? player::GreenColor : player::RedColor);
        EXPECT_EQ(form.scoreGreen.text, row.greenScores ? "1" : "0");
        EXPECT_EQ(form.scoreRed.text, row.greenScores ? "0" : "1");
        EXPECT_EQ(form.SquaresFilled, 1);
        EXPECT_TRUE(form.SquareCompleted);
        EXPECT_EQ(form.CurrentPlayer, row.currentPlayer);
        for (int square = 1; square < 25; ++square)
            EXPECT_EQ(form.square(square).style, toolkit::Transparent) << "square " << square;
    }
}

TEST(Rules, oneSideCompletesTwoSquares)
{
    FakeForm form;
    form.Form_Load();
    drawn(form, {1, 6, 12, 2, 8, 13});
    form.lblSide_Click(7); // RED to move
    EXPECT_EQ(form.square(1).style, toolkit::Opaque);
    EXPECT_EQ(form.square(2).style, toolkit::Opaque);
    EXPECT_EQ(form.square(1).back, player::RedColor);
    EXPECT_EQ(form.square(2).back, player::RedColor);
    EXPECT_EQ(form.scoreRed.text, "2");
    EXPECT_EQ(form.scoreGreen.text, "0");
    EXPECT_EQ(form.SquaresFilled, 2);
    EXPECT_TRUE(form.SquareCompleted);
    // One more turn for RED, not two.
    EXPECT_EQ(form.CurrentPlayer, "Red");
    EXPECT_EQ(form.turn.text, "RED");
    EXPECT_EQ(form.turn.fore, player::RedColor);
}

TEST(Rules, filledSquareIsNeverScoredAgain)
{
    FakeForm form;
    form.Form_Load();
    drawn(form, {1, 6, 7, 12});
    form.square(1).style = toolkit::Opaque;
    form.square(1).back = player::GreenColor;
    form.CurrentPlayer = "Green";
    form.SquareCompleted = false;
    form.CheckAllSquares();
    EXPECT_EQ(form.square(1).back, player::GreenColor);
    EXPECT_EQ(form.scoreRed.text, "0");
    EXPECT_EQ(form.SquaresFilled, 0);
    EXPECT_FALSE(form.SquareCompleted);
}

// No early stop: every square reads its four sides and itself on every pass,
// so an inner side is read twice and a border side once.
TEST(Rules, squareTestReadsEverySideOfEverySquare)
{
    FakeForm form;
    form.Form_Load();
    form.CheckAllSquares();
    int reads = 0;
    for (int side = 1; side <= 60; ++side) {
        const board::SidePlace p = board::sidePlace(static_cast<std::int16_t>(side));
        const bool border = p.horizontal ? (p.row == 0 || p.row == 5) : (p.column == 0 || p.column == 5);
        EXPECT_EQ(form.side(side).styleReads, border ? 1 : 2) << "side " << side;
        reads += form.side(side).styleReads;
    }
    EXPECT_EQ(reads, 100);
    for (const FakeLabel &square : form.squares)
        EXPECT_EQ(square.styleReads, 1);
}

TEST(Rules, scoreCountsUpInDigits)
{
    const struct {
        const char *before;
        const char *after;
    } rows[] = {{"0", "1"}, {"9", "10"}, {"24", "25"}, {"99", "100"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.before);
        FakeForm form;
        form.Form_Load();
        form.scoreRed.text = row.before;
        drawn(form, {1, 6, 7});
        form.lblSide_Click(12);
        EXPECT_EQ(form.scoreRed.text, row.after);
    }
}

TEST(Rules, indexOutsideTheArrayIsARunTimeError)
{
    for (int index : {0, 61, -1}) {
        SCOPED_TRACE(index);
        FakeForm form;
        form.Form_Load();
        try {
            form.lblSide_Click(static_cast<std::int16_t>(index));
            ADD_FAILURE() << "no run-time error";
        } catch (const toolkit::RuntimeError &error) {
            EXPECT_EQ(std::string(error.what()),
                      "Control array element 'lblSide(" + std::to_string(index) + ")' does not exist");
        }
        EXPECT_EQ(form.CurrentPlayer, "Red");
    }
}

TEST(Rules, numbersBecomeText)
{
    const struct {
        const char *name;
        double number;
        const char *text;
    } rows[] = {
        {"zero", 0.0, "0"},
        {"negative zero", -0.0, "0"},
        {"ten", 10.0, "10"},
        {"twenty-five", 25.0, "25"},
        {"negative", -3.0, "-3"},
        {"fraction", 2.5, "2.5"},
        {"a million", 1e6, "1000000"},
        {"minus two and a half million", -2.5e6, "-2500000"},
        {"the largest whole number written out", 999999999999999.0, "999999999999999"},
        {"a thousand million million, past it", 1e15, "1e+15"},
        {"large", 1e20, "1e+20"},
        // The shortest text that reads back, written out in full unless the
        // exponent form is shorter.
        {"thousandth", 0.001, "0.001"},
        {"ten millionth", 1e-7, "1e-07"},
        {"negative small", -2.5e-5, "-2.5e-05"},
        {"sum that is not three tenths", 0.1 + 0.2, "0.30000000000000004"},
        {"quadrillion", 1e15, "1e+15"},
        {"large but shorter in full", 123456789012345680.0, "123456789012345680"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(toolkit::numberToText(row.number), row.text);
        // Exact: each text reads back as the very number it was made from.
        EXPECT_EQ(toolkit::textToNumber(row.text), row.number);
    }
}

TEST(Rules, textThatIsNoNumberIsATypeMismatch)
{
    const struct {
        const char *name;
        const char *text;
    } rows[] = {{"empty", ""},         {"word", "RED"},          {"trailing text", "12a"},
                {"sign alone", "+"},   {"minus alone", "-"},     {"point alone", "."},
                {"two signs", "+-5"},  {"infinity", "inf"},      {"negative infinity", "-inf"},
                {"not a number", "nan"}, {"spelt out", "infinity"}, {"leading blank", " 5"},
                {"trailing blank", "5 "}, {"hexadecimal", "0x10"}, {"exponent without digits", "1e"},
                {"beyond the largest number", "1e999"}, {"decimal comma", "2,5"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_THROW(toolkit::textToNumber(row.text), toolkit::RuntimeError);
    }
}

TEST(Rules, textWithOneSignOrAPointReadsAsItsNumber)
{
    const struct {
        const char *text;
        double number;
    } rows[] = {{"+7", 7.0}, {"-0.5", -0.5}, {".5", 0.5}, {"-.5", -0.5}, {"1e3", 1000.0}, {"1.5E-2", 0.015}, {"7.", 7.0}, {"2e+2", 200.0}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(toolkit::textToNumber(row.text), row.number);
    }
}

// Between an unload and the next load the rules have no labels to reach:
// a handler that ran then would be a fault, and says so.
TEST(Rules, theRulesWithoutALoadedWindowRaiseARunTimeError)
{
    FakeForm form;
    form.Form_Load();
    form.detach();
    EXPECT_FALSE(form.isLoaded());
    for (const auto &handler : {std::function<void()>([&] { form.lblSide_Click(1); }),
                                std::function<void()>([&] { form.Form_Load(); })}) {
        try {
            handler();
            ADD_FAILURE() << "no run-time error";
        } catch (const toolkit::RuntimeError &error) {
            EXPECT_EQ(std::string(error.what()), "frmNubo is not loaded");
        }
    }
    EXPECT_EQ(form.side(1).style, toolkit::Transparent);
}
