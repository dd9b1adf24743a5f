/*
 * Checks the numbering of the board's sides and squares against a table written out by hand, the
 * test model's own table, and the positions of the dots. sidesOf brings a square's sides into one
 * fixed order, so that the first two tests compare plain arrays. The other two need no table: one
 * counts how many squares use each side, the other turns side numbers into pairs of dots and back
 * into numbers.
 */
#include "model.h"
#include "rules/board.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

using board::SquareSides;
using Sides = std::array<int, 4>;

namespace {
// The order top, left, right, bottom is that of the rows below and of the model's arrays, so the
// three can be compared directly.
Sides sidesOf(const SquareSides &s) { return {s.top, s.left, s.right, s.bottom}; }
} // namespace

// Numbers grow by 11 from a square to the one below it: square 1 has 1, 6, 7, 12 and square 6 has
// 12, 17, 18, 23.
TEST(Board, squaresHaveTheSidesOfTheDesign)
{
    // Rows of the design's table: corners, the middle, and an edge row.
    const struct {
        const char *name;
        int square;
        Sides sides;
    } rows[] = {
        {"1, top left", 1, {1, 6, 7, 12}},
        {"2", 2, {2, 7, 8, 13}},
        {"5, top right", 5, {5, 10, 11, 16}},
        {"6, second row", 6, {12, 17, 18, 23}},
        {"13, middle", 13, {25, 30, 31, 36}},
        {"21, bottom left", 21, {45, 50, 51, 56}},
        {"25, bottom right", 25, {49, 54, 55, 60}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(sidesOf(board::sidesOfSquare(static_cast<std::int16_t>(row.square))), row.sides);
    }
}

// All 25 squares against the test model, which numbers the sides by walking
// the dot pairs band by band and finds a square's sides by its corners.
TEST(Board, everySquareHasTheSidesFoundByWalkingTheDots)
{
    for (std::int16_t square = 1; square <= board::SquareCount; ++square) {
        const Sides &walked = Model::sidesOfSquare()[static_cast<std::size_t>(square)];
        EXPECT_EQ(sidesOf(board::sidesOfSquare(square)), walked) << "square " << square;
    }
}

TEST(Board, everySideBoundsOneOrTwoSquares)
{
    // One slot more than there are sides lets a side's number serve as its index; slot 0 stays
    // unused.
    std::array<int, board::SideCount + 1> uses{};
    int entries = 0;
    for (std::int16_t square = 1; square <= board::SquareCount; ++square) {
        const SquareSides s = board::sidesOfSquare(square);
        const std::set<int> distinct{s.top, s.left, s.right, s.bottom};
        EXPECT_EQ(distinct.size(), 4u) << "square " << square;
        for (int side : distinct) {
            // ASSERT leaves the test here, before a number out of range could index the array.
            ASSERT_TRUE(side >= 1 && side <= board::SideCount) << side;
            ++uses[static_cast<std::size_t>(side)];
            ++entries;
        }
    }
    EXPECT_EQ(entries, 100);
    int border = 0;
    for (int side = 1; side <= board::SideCount; ++side) {
        EXPECT_TRUE(uses[static_cast<std::size_t>(side)] == 1 || uses[static_cast<std::size_t>(side)] == 2)
            << "side " << side;
        border += uses[static_cast<std::size_t>(side)] == 1;
    }
    // Five sides lie on each of the four edges. The other 40 are shared by two squares, and 20 + 2
    // * 40 gives the 100 entries above.
    EXPECT_EQ(border, 20);
    for (int side : {1, 6, 11, 56, 60})
        EXPECT_EQ(uses[static_cast<std::size_t>(side)], 1) << "side " << side;
    for (int side : {7, 12})
        EXPECT_EQ(uses[static_cast<std::size_t>(side)], 2) << "side " << side;
}

// Each side joins two dots one step apart, and the four sides of a square
// join its four corners: top and bottom across, left and right down.
TEST(Board, sidesJoinNeighbouringDots)
{
    // Puts the left or upper dot first, so two sides on the same dots yield equal pairs. A place
    // off the board yields -1, -1, which the check on e.first catches. Horizontal sides stand in 6
    // rows of 5, vertical ones in 5 rows of 6.
    auto ends = [](std::int16_t side) {
        const board::SidePlace p = board::sidePlace(side);
        const int from = board::dotIndex(p.row, p.column);
        const int to = p.horizontal ? board::dotIndex(p.row, p.column + 1) : board::dotIndex(p.row + 1, p.column);
        const bool onBoard = p.row >= 0 && p.column >= 0 && (p.horizontal ? p.row < 6 && p.column < 5 : p.row < 5 && p.column < 6);
        return onBoard ? std::pair{from, to} : std::pair{-1, -1};
    };
    std::set<std::pair<int, int>> seen;
    for (std::int16_t side = 1; side <= board::SideCount; ++side) {
        SCOPED_TRACE("side " + std::to_string(side));
        const auto e = ends(side);
        EXPECT_GE(e.first, 0) << "off the board";
        EXPECT_TRUE(seen.insert(e).second) << "joins the same dots as another side";
        const board::SidePlace p = board::sidePlace(side);
        EXPECT_EQ(p.horizontal ? board::horizontalSide(p.row, p.column) : board::verticalSide(p.row, p.column), side);
    }
    for (std::int16_t square = 1; square <= board::SquareCount; ++square) {
        SCOPED_TRACE("square " + std::to_string(square));
        const auto [r, c] = board::squarePlace(square);
        const SquareSides s = board::sidesOfSquare(square);
        const int tl = board::dotIndex(r, c), tr = board::dotIndex(r, c + 1);
        const int bl = board::dotIndex(r + 1, c), br = board::dotIndex(r + 1, c + 1);
        EXPECT_EQ(ends(s.top), std::pair(tl, tr));
        EXPECT_EQ(ends(s.left), std::pair(tl, bl));
        EXPECT_EQ(ends(s.right), std::pair(tr, br));
        EXPECT_EQ(ends(s.bottom), std::pair(bl, br));
    }
}
