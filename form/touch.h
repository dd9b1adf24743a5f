#pragma once

// Which side a tap on the board draws. A fingertip is wider than a side (29
// by 9 pixels), so a tap stands for the undrawn side nearest to it within
// the box it falls in, provided no other undrawn side of that box is nearly
// as near; the mouse keeps the sides' own rectangles.

#include <cstdint>
#include <functional>

namespace touch {

// A box is the square between four neighbouring dots' centres; the boxes
// along the board's edge reach half a pitch further out, past their dots.
// The nearest undrawn side must be nearer than every other undrawn side of
// the box by this many pixels (at 96 dots per inch), a seventh of the pitch.
inline constexpr double ClearMargin = 6;

// The side a tap at (x, y), in pixels of the client area at 96 dots per
// inch, draws; 0 where it falls in no box, or where no undrawn side of its
// box is clearly the nearest.
std::int16_t sideForTap(double x, double y, const std::function<bool(std::int16_t side)> &drawn);

} // namespace touch
