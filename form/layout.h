#pragma once

// The window laid out at a resolution: the rectangles of the controls in
// pixels, the side or box under a point for a front end that paints its own
// board, the window's place on a work area, and the faces that stand in for
// the design's.

#include "form/design.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace layout {

struct PixelRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    constexpr int right() const { return left + width; }   // one past
    constexpr int bottom() const { return top + height; } // one past
    constexpr bool contains(int x, int y) const { return x >= left && x < right() && y >= top && y < bottom(); }
    bool operator==(const PixelRect &) const = default;
};

// A design rectangle in pixels (design::pixels): each edge and length on its
// own, so that equal lengths stay equal.
constexpr PixelRect pixels(const design::Rect &rect, int dpi = 96)
{
    return {design::pixels(rect.left, dpi), design::pixels(rect.top, dpi), design::pixels(rect.width, dpi),
            design::pixels(rect.height, dpi)};
}

// A length the design gives in pixels at 96 dots per inch, at dpi, halves
// rounded up: the title line's thickness, the labels' borders.
constexpr int scaled(int pixels, int dpi) { return (pixels * dpi + 48) / 96; }

// The line under the title: its thickness scaled, centred on its y.
PixelRect titleLine(int dpi = 96);

// The side or box whose rectangle holds a point of the client area, in
// pixels at dpi; 0 for none. Sides lie in front of everything they touch.
std::int16_t sideAt(int x, int y, int dpi = 96);
std::int16_t squareAt(int x, int y, int dpi = 96);

// Where a frame of the given size goes on a work area: centred, centres
// counted from the left and top edges as (length - 1) / 2; a frame larger
// than the area keeps its left or top edge on the area's, so that its
// title bar and menu bar stay in reach.
struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point &) const = default;
};
Point centred(int frameWidth, int frameHeight, const PixelRect &workArea);

// The families tried for a face, the design's own first; where none is
// installed, the toolkit's nearest of the face's kind stands in.
std::span<const std::string_view> families(design::Face face);

} // namespace layout
