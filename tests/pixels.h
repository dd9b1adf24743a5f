#pragma once

// Where the board and the buttons stand on the client area at 96 dots per
// inch, in pixels, as a player would measure them on the screen. The tests
// click and look at these places; the table is the tests' own, so a fault in
// the window's geometry cannot move the tests along with it.

namespace pixels {

struct Rect {
    int x;
    int y;
    int width;
    int height;

    bool contains(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
    int centreX() const { return x + width / 2; }
    int centreY() const { return y + height / 2; }
};

// Dots 40 pixels apart, the first at 184, 64; row by row from the top left.
inline Rect dot(int dot)
{
    const int row = (dot - 1) / 6, column = (dot - 1) % 6;
    return {184 + 40 * column, 64 + 40 * row, 12, 12};
}

// Sides in bands of eleven: five horizontal, then six vertical ones.
inline Rect side(int side)
{
    const int band = (side - 1) / 11, offset = (side - 1) % 11;
    if (offset < 5)
        return {195 + 40 * offset, 65 + 40 * band, 29, 9};
    return {185 + 40 * (offset - 5), 75 + 40 * band, 9, 29};
}

inline Rect square(int square)
{
    const int row = (square - 1) / 5, column = (square - 1) % 5;
    return {198 + 40 * column, 78 + 40 * row, 23, 23};
}

inline constexpr Rect ClientArea{0, 0, 418, 346};
// The labels around the board that show something a player reads.
inline constexpr Rect TitleLabel{5, 8, 409, 49};
inline constexpr Rect PlayerTurnLabel{19, 57, 129, 33};
inline constexpr Rect TurnBox{52, 97, 81, 33};
inline constexpr Rect RedScoreBox{52, 197, 81, 33};
inline constexpr Rect GreenScoreBox{52, 297, 81, 33};
// The line under the title: 3 pixels thick, centred on row 43, from column
// 40 to 378.
inline constexpr int TitleLineRow = 43, TitleLineLeft = 40, TitleLineRight = 378, TitleLineThickness = 3;
inline constexpr Rect NewGameButton{184, 296, 105, 33};
inline constexpr Rect ExitButton{312, 296, 81, 33};

} // namespace pixels
