#include "form/touch.h"

#include "form/design.h"
#include "rules/board.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace touch {

std::int16_t sideForTap(double x, double y, const std::function<bool(std::int16_t side)> &drawn)
{
    // Dot centres in pixels: the first dot's, and the pitch between them.
    const design::Rect first = design::dotRect(1);
    const double pitch = static_cast<double>(design::Pitch) / design::TwipsPerPixel;
    const double originX = static_cast<double>(first.left + first.width / 2) / design::TwipsPerPixel;
    const double originY = static_cast<double>(first.top + first.height / 2) / design::TwipsPerPixel;
    const double u = (x - originX) / pitch; // in pitches from the first dot
    const double v = (y - originY) / pitch;
    const double last = board::SquaresPerRow;
    if (!(u >= -0.5 && u <= last + 0.5 && v >= -0.5 && v <= last + 0.5))
        return 0; // off the board, or not a number
    const int column = std::clamp(static_cast<int>(std::floor(u)), 0, board::SquaresPerRow - 1);
    const int row = std::clamp(static_cast<int>(std::floor(v)), 0, board::SquaresPerRow - 1);
    const double fx = u - column, fy = v - row; // within the box, 0 to 1 (beyond at the edge)

    // Inside a box its own four sides are the nearest of all the board's:
    // any other side is at least as far as one of the box's corners.
    struct Candidate {
        std::int16_t side;
        double distance; // pixels
    };
    std::array<Candidate, 4> sides{{
        {board::horizontalSide(row, column), std::fabs(fy) * pitch},
        {board::horizontalSide(row + 1, column), std::fabs(1 - fy) * pitch},
        {board::verticalSide(row, column), std::fabs(fx) * pitch},
        {board::verticalSide(row, column + 1), std::fabs(1 - fx) * pitch},
    }};
    std::sort(sides.begin(), sides.end(),
              [](const Candidate &a, const Candidate &b) { return a.distance < b.distance; });
    if (sides[1].distance - sides[0].distance < ClearMargin || drawn(sides[0].side))
        return 0;
    return sides[0].side;
}

bool Gesture::near(const Place &from, double x, double y, double distance) const
{
    return std::hypot(x - from.x, y - from.y) <= distance;
}

void Gesture::down(int pointer, bool primary, double x, double y, double time)
{
    const bool first = down_.empty();
    down_.insert(pointer);
    if (first && primary) {
        pointer_ = pointer;
        start_ = {x, y, time};
        spoilt_ = false;
    } else {
        spoilt_ = true; // a second finger: a pinch, a scroll, a slip
    }
}

void Gesture::move(int pointer, double x, double y, double)
{
    if (pointer == pointer_ && !near(start_, x, y, limits_.slop))
        spoilt_ = true; // and stays so if the finger comes back
}

bool Gesture::up(int pointer, double x, double y, double time)
{
    down_.erase(pointer);
    if (pointer != pointer_)
        return false;
    pointer_ = -1;
    if (spoilt_ || !down_.empty() || !near(start_, x, y, limits_.slop) || time - start_.time >= limits_.longPress)
        return false;
    const bool again = tapped_ && start_.time - last_.time <= limits_.doubleTap
        && near(last_, start_.x, start_.y, limits_.doubleTapDistance);
    tapped_ = true;
    last_ = {x, y, time};
    return !again;
}

void Gesture::cancel(int pointer)
{
    down_.erase(pointer);
    if (pointer == pointer_)
        pointer_ = -1;
    spoilt_ = true;
}

void Gesture::reset()
{
    down_.clear();
    pointer_ = -1;
    spoilt_ = false;
    tapped_ = false;
}

} // namespace touch
