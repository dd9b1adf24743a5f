#include "model.h"
#include "rules/board.h"

#include <QTest>

#include <array>
#include <set>

using board::SquareSides;
using Sides = std::array<int, 4>;

class BoardTest : public QObject {
    Q_OBJECT

private slots:
    void squaresHaveTheSidesOfTheDesign_data();
    void squaresHaveTheSidesOfTheDesign();
    void everySquareHasTheSidesFoundByWalkingTheDots();
    void everySideBoundsOneOrTwoSquares();
    void sidesJoinNeighbouringDots();
};

void BoardTest::squaresHaveTheSidesOfTheDesign_data()
{
    QTest::addColumn<int>("square");
    QTest::addColumn<Sides>("sides");
    // Rows of the design's table: corners, the middle, and an edge row.
    QTest::newRow("1, top left") << 1 << std::array{1, 6, 7, 12};
    QTest::newRow("2") << 2 << std::array{2, 7, 8, 13};
    QTest::newRow("5, top right") << 5 << std::array{5, 10, 11, 16};
    QTest::newRow("6, second row") << 6 << std::array{12, 17, 18, 23};
    QTest::newRow("13, middle") << 13 << std::array{25, 30, 31, 36};
    QTest::newRow("21, bottom left") << 21 << std::array{45, 50, 51, 56};
    QTest::newRow("25, bottom right") << 25 << std::array{49, 54, 55, 60};
}

void BoardTest::squaresHaveTheSidesOfTheDesign()
{
    QFETCH(int, square);
    QFETCH(Sides, sides);
    const SquareSides got = board::sidesOfSquare(static_cast<std::int16_t>(square));
    QCOMPARE((std::array<int, 4>{got.top, got.left, got.right, got.bottom}), sides);
}

// All 25 squares against the test model, which numbers the sides by walking
// the dot pairs band by band and finds a square's sides by its corners.
void BoardTest::everySquareHasTheSidesFoundByWalkingTheDots()
{
    for (std::int16_t square = 1; square <= board::SquareCount; ++square) {
        const SquareSides got = board::sidesOfSquare(square);
        const std::array<int, 4> &walked = Model::sidesOfSquare()[static_cast<std::size_t>(square)];
        QVERIFY2((std::array<int, 4>{got.top, got.left, got.right, got.bottom}) == walked,
                 qPrintable(QStringLiteral("square %1").arg(square)));
    }
}

void BoardTest::everySideBoundsOneOrTwoSquares()
{
    std::array<int, board::SideCount + 1> uses{};
    int entries = 0;
    for (std::int16_t square = 1; square <= board::SquareCount; ++square) {
        const SquareSides s = board::sidesOfSquare(square);
        const std::set<int> distinct{s.top, s.left, s.right, s.bottom};
        QCOMPARE(distinct.size(), 4u);
        for (int side : distinct) {
            QVERIFY2(side >= 1 && side <= board::SideCount, qPrintable(QString::number(side)));
            ++uses[side];
            ++entries;
        }
    }
    QCOMPARE(entries, 100);
    int border = 0;
    for (int side = 1; side <= board::SideCount; ++side) {
        QVERIFY2(uses[side] == 1 || uses[side] == 2, qPrintable(QStringLiteral("side %1").arg(side)));
        border += uses[side] == 1;
    }
    QCOMPARE(border, 20);
    for (int side : {1, 6, 11, 56, 60})
        QCOMPARE(uses[side], 1);
    for (int side : {7, 12})
        QCOMPARE(uses[side], 2);
}

// Each side joins two dots one step apart, and the four sides of a square
// join its four corners: top and bottom across, left and right down.
void BoardTest::sidesJoinNeighbouringDots()
{
    auto ends = [](std::int16_t side) {
        const board::SidePlace p = board::sidePlace(side);
        const int from = board::dotIndex(p.row, p.column);
        const int to = p.horizontal ? board::dotIndex(p.row, p.column + 1) : board::dotIndex(p.row + 1, p.column);
        const bool onBoard = p.row >= 0 && p.column >= 0 && (p.horizontal ? p.row < 6 && p.column < 5 : p.row < 5 && p.column < 6);
        return onBoard ? std::pair{from, to} : std::pair{-1, -1};
    };
    std::set<std::pair<int, int>> seen;
    for (std::int16_t side = 1; side <= board::SideCount; ++side) {
        const auto e = ends(side);
        QVERIFY2(e.first >= 0, qPrintable(QStringLiteral("side %1 off the board").arg(side)));
        QVERIFY(seen.insert(e).second);
        const board::SidePlace p = board::sidePlace(side);
        QCOMPARE(p.horizontal ? board::horizontalSide(p.row, p.column) : board::verticalSide(p.row, p.column), side);
    }
    for (std::int16_t square = 1; square <= board::SquareCount; ++square) {
        const auto [r, c] = board::squarePlace(square);
        const SquareSides s = board::sidesOfSquare(square);
        const int tl = board::dotIndex(r, c), tr = board::dotIndex(r, c + 1);
        const int bl = board::dotIndex(r + 1, c), br = board::dotIndex(r + 1, c + 1);
        QCOMPARE(ends(s.top), std::pair(tl, tr));
        QCOMPARE(ends(s.left), std::pair(tl, bl));
        QCOMPARE(ends(s.right), std::pair(tr, br));
        QCOMPARE(ends(s.bottom), std::pair(bl, br));
    }
}

QTEST_APPLESS_MAIN(BoardTest)
#include "tst_board.moc"
