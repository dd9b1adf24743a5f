// Which side a tap stands for. The places are pixels of the client area as
// a player measures them: dot centres 40 pixels apart, the first at 190, 70.

#include "form/touch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

TEST(Touch, aTapDrawsTheUndrawnSideClearlyNearestToItInItsBox)
{
    const struct {
        const char *name;
        double x, y;
        std::set<int> drawn;
        int side; // 0: none
    } rows[] = {
        {"near the top of the first box", 200, 72, {}, 1},
        {"near its left", 192, 90, {}, 6},
        {"near the right of the last box", 379, 250, {}, 55},
        {"near the bottom of the last box", 370, 268, {}, 60},
        {"just above the board's top edge", 210, 60, {}, 1},
        {"just left of the board's left edge", 180, 250, {}, 50},
        {"the nearest drawn: the next nearest, clearly", 200, 72, {1}, 6},
        {"in the middle of a box", 210, 90, {}, 0},
        {"in a corner, as near the top as the left", 194, 74, {}, 0},
        {"nearer the top than the left by four pixels", 198, 74, {}, 0},
        {"between two undrawn sides, the nearer one drawn", 192, 90, {6}, 0},
        {"in a box with every side drawn", 210, 80, {1, 6, 7, 12}, 0},
        {"beyond half a pitch off the board", 160, 90, {}, 0},
        {"far off the board", -500, 5000, {}, 0},
        {"not a place at all", std::nan(""), 90, {}, 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const auto drawn = [&](std::int16_t side) { return row.drawn.count(side) != 0; };
        EXPECT_EQ(touch::sideForTap(row.x, row.y, drawn), row.side);
    }
}

// The margin that makes a side clearly the nearest: at a few pixels nearer
// than the next a tap is unclear, at seven it draws.
TEST(Touch, aSideIsClearlyNearestFromSixPixelsNearerThanTheNext)
{
    const auto none = [](std::int16_t) { return false; };
    // In the first box, 20 pixels from its left and right: the top is 20 - d
    // pixels away and the bottom 20 + d, d pixels below the middle.
    EXPECT_EQ(touch::sideForTap(210, 90 - 2.5, none), 0);  // top 17.5, left 20: 2.5 nearer
    EXPECT_EQ(touch::sideForTap(210, 90 - 7, none), 1);    // top 13, left 20: 7 nearer
    EXPECT_EQ(touch::sideForTap(210 + 4, 90, none), 0);    // right 16, top and bottom 20: 4 nearer
    EXPECT_EQ(touch::sideForTap(210 + 7, 90, none), 7);    // right 13: 7 nearer
}
