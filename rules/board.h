#pragma once

// How the board of 6 by 6 dots is numbered, which four sides bound each of
// its 25 squares, and who the two players are. The board keeps no state of
// its own: a side is drawn, or a square filled, when its label is opaque.

#include "rules/toolkit.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace board {

inline constexpr int DotsPerRow = 6;
inline constexpr int SquaresPerRow = DotsPerRow - 1;
inline constexpr std::int16_t DotCount = DotsPerRow * DotsPerRow;             // 36
inline constexpr std::int16_t SideCount = 2 * DotsPerRow * SquaresPerRow;     // 60
inline constexpr std::int16_t SquareCount = SquaresPerRow * SquaresPerRow;    // 25

// Sides are numbered in bands of 11, one band a dot row: its 5 horizontal
// sides, then the 6 vertical sides that run down to the next row.
inline constexpr int Band = SquaresPerRow + DotsPerRow;

constexpr std::int16_t dotIndex(int row, int column)
{
    return static_cast<std::int16_t>(DotsPerRow * row + column + 1);
}
// The side from dot (row, column) to dot (row, column + 1).
constexpr std::int16_t horizontalSide(int row, int column)
{
    return static_cast<std::int16_t>(Band * row + column + 1);
}
// The side from dot (row, column) to dot (row + 1, column).
constexpr std::int16_t verticalSide(int row, int column)
{
    return static_cast<std::int16_t>(Band * row + column + SquaresPerRow + 1);
}

struct Place {
    int row;
    int column;
};
constexpr Place dotPlace(std::int16_t dot) { return {(dot - 1) / DotsPerRow, (dot - 1) % DotsPerRow}; }
constexpr Place squarePlace(std::int16_t square)
{
    return {(square - 1) / SquaresPerRow, (square - 1) % SquaresPerRow};
}

struct SidePlace {
    bool horizontal;
    int row;    // the dot row it starts from
    int column; // the dot column it starts from
};
constexpr SidePlace sidePlace(std::int16_t side)
{
    const int band = (side - 1) / Band;
    const int offset = (side - 1) % Band;
    if (offset < SquaresPerRow)
        return {true, band, offset};
    return {false, band, offset - SquaresPerRow};
}

// The dot a side runs to from the dot it starts from.
constexpr Place sideEnd(std::int16_t side)
{
    const SidePlace p = sidePlace(side);
    return p.horizontal ? Place{p.row, p.column + 1} : Place{p.row + 1, p.column};
}

// The four sides of a square, in the order the square test takes them.
struct SquareSides {
    std::int16_t top;
    std::int16_t left;
    std::int16_t right;
    std::int16_t bottom;
};

constexpr SquareSides sidesOfSquare(std::int16_t square)
{
    const auto [row, column] = squarePlace(square);
    return {horizontalSide(row, column), verticalSide(row, column), verticalSide(row, column + 1),
            horizontalSide(row + 1, column)};
}

} // namespace board

// The two players. CurrentPlayer holds the mixed-case text; the window shows
// the upper-case one.
namespace player {

inline constexpr std::string_view Red = "Red";
inline constexpr std::string_view Green = "Green";
inline constexpr std::string_view RedShown = "RED";
inline constexpr std::string_view GreenShown = "GREEN";
inline constexpr toolkit::Color RedColor = 0x0000FF;   // 255
inline constexpr toolkit::Color GreenColor = 0x00C000; // 49152

} // namespace player
