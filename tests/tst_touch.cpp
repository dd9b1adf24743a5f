// Which side a tap stands for, and what a finger does that counts as a tap.
// The places are pixels of the client area as a player measures them: dot
// centres 40 pixels apart, the first at 190, 70, so box (r, c) has its top
// left dot at 190 + 40 (c - 1), 70 + 40 (r - 1).

#include "form/touch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

TEST(Touch, aTapDrawsTheUndrawnSideClearlyNearestOfAllSides)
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
        {"30 % across and 10 % down box 3,3: its top, 3,3 to 3,4", 282, 154, {}, 25},
        {"the same place again, its top drawn", 282, 154, {25}, 0},
        {"30 % along box 1,1's drawn top", 202, 70, {1}, 0},
        {"30 % along box 1,1's top, undrawn", 202, 70, {}, 1},
        {"beside a drawn side, the next side clearly further", 200, 72, {1}, 0},
        {"nearest a drawn left side, in the next box", 232, 90, {7}, 0},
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

// A finger's gestures, told event by event to one Gesture, with limits in
// the test's own units: a slop of 10, a long press at 500 ms, a second tap
// within 300 ms and 20 of the last one's release.
TEST(Touch, onlyOneFingersShortPressAndReleaseInPlaceIsATapAndNotASecondTapOnIt)
{
    enum Kind { Down, SecondDown, Move, Up, Cancel };
    struct Step {
        Kind kind;
        int pointer;
        double x, y, time;
    };
    const struct {
        const char *name;
        std::vector<Step> steps;
        std::vector<bool> taps; // what each Up answers, in order
    } rows[] = {
        {"one tap", {{Down, 1, 100, 100, 0}, {Up, 1, 102, 101, 90}}, {true}},
        {"a wobble within the slop", {{Down, 1, 100, 100, 0}, {Move, 1, 108, 104, 30}, {Up, 1, 106, 100, 90}},
         {true}},
        {"a double tap, 80 ms apart", {{Down, 1, 100, 100, 0}, {Up, 1, 100, 100, 40}, {Down, 2, 101, 100, 120},
                                       {Up, 2, 101, 100, 160}},
         {true, false}},
        {"three quick taps", {{Down, 1, 100, 100, 0}, {Up, 1, 100, 100, 40}, {Down, 2, 100, 100, 120},
                              {Up, 2, 100, 100, 160}, {Down, 3, 100, 100, 250}, {Up, 3, 100, 100, 290}},
         {true, false, false}},
        {"a second tap after the double-tap time", {{Down, 1, 100, 100, 0}, {Up, 1, 100, 100, 40},
                                                    {Down, 2, 100, 100, 341}, {Up, 2, 100, 100, 380}},
         {true, true}},
        {"a quick second tap elsewhere", {{Down, 1, 100, 100, 0}, {Up, 1, 100, 100, 40}, {Down, 2, 130, 100, 120},
                                          {Up, 2, 130, 100, 160}},
         {true, true}},
        {"a quick tap after a drag is no second tap", {{Down, 1, 100, 100, 0}, {Move, 1, 130, 100, 30},
                                                       {Up, 1, 130, 100, 60}, {Down, 2, 100, 100, 120},
                                                       {Up, 2, 100, 100, 160}},
         {false, true}},
        {"a drag out and back", {{Down, 1, 100, 100, 0}, {Move, 1, 115, 100, 40}, {Move, 1, 100, 100, 80},
                                 {Up, 1, 100, 100, 120}},
         {false}},
        {"released beyond the slop", {{Down, 1, 100, 100, 0}, {Up, 1, 100, 115, 90}}, {false}},
        {"the next gesture after a drag starts afresh", {{Down, 1, 100, 100, 0}, {Move, 1, 130, 100, 40},
                                                         {Up, 1, 130, 100, 80}, {Down, 2, 200, 100, 1000},
                                                         {Up, 2, 200, 100, 1050}},
         {false, true}},
        {"a second finger lifting first", {{Down, 1, 100, 100, 0}, {SecondDown, 2, 160, 100, 20},
                                           {Up, 2, 160, 100, 60}, {Up, 1, 100, 100, 90}},
         {false, false}},
        {"the first finger lifting first", {{Down, 1, 100, 100, 0}, {SecondDown, 2, 160, 100, 20},
                                            {Up, 1, 100, 100, 60}, {Up, 2, 160, 100, 90}},
         {false, false}},
        {"a long press", {{Down, 1, 100, 100, 0}, {Up, 1, 100, 100, 650}}, {false}},
        {"just short of a long press", {{Down, 1, 100, 100, 0}, {Up, 1, 100, 100, 499}}, {true}},
        {"taken over by the system, then a tap", {{Down, 1, 100, 100, 0}, {Cancel, 1, 0, 0, 30},
                                                   {Down, 2, 100, 100, 500}, {Up, 2, 100, 100, 550}},
         {true}},
        {"taken over while a second finger stays", {{Down, 1, 100, 100, 0}, {SecondDown, 2, 160, 100, 20},
                                                    {Cancel, 1, 0, 0, 30}, {Up, 2, 160, 100, 60}},
         {false}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        touch::Gesture gesture({10, 500, 300, 20});
        std::vector<bool> taps;
        for (const Step &step : row.steps) {
            switch (step.kind) {
            case Down:
            case SecondDown:
                gesture.down(step.pointer, step.kind == Down, step.x, step.y, step.time);
                break;
            case Move:
                gesture.move(step.pointer, step.x, step.y, step.time);
                break;
            case Up:
                taps.push_back(gesture.up(step.pointer, step.x, step.y, step.time));
                break;
            case Cancel:
                gesture.cancel(step.pointer);
                break;
            }
        }
        EXPECT_EQ(taps, row.taps);
    }
}

// A new window forgets the last window's tap: the first tap on it counts.
TEST(Touch, aResetGestureTakesAQuickTapAtTheLastPlace)
{
    touch::Gesture gesture({10, 500, 300, 20});
    gesture.down(1, true, 100, 100, 0);
    ASSERT_TRUE(gesture.up(1, 100, 100, 40));
    gesture.reset();
    gesture.down(2, true, 100, 100, 120);
    EXPECT_TRUE(gesture.up(2, 100, 100, 160));
}
