/*
 * Chooses the side a tap draws. The point is converted to pitches from the first dot, which gives
 * the box it falls in; the box's four sides are then compared by distance, leaving out those
 * already drawn. The nearest is returned only when it beats the next by ClearMargin.
 */
#include "form/touch.h"

#include "form/design.h"
#include "rules/board.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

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
    // Written as a negated range test because each comparison with NaN is false, so NaN returns
    // here before the conversion to int, which would be undefined for it.
    if (!(u >= -0.5 && u <= last + 0.5 && v >= -0.5 && v <= last + 0.5))
        return 0; // off the board, or not a number
    // A tap in the outer half pitch belongs to the edge box: u = -0.3 floors to -1 and is clamped
    // to 0, leaving fx at -0.3, hence fabs() below.
    const int column = std::clamp(static_cast<int>(std::floor(u)), 0, board::SquaresPerRow - 1);
    const int row = std::clamp(static_cast<int>(std::floor(v)), 0, board::SquaresPerRow - 1);
    const double fx = u - column, fy = v - row; // within the box, 0 to 1 (beyond at the edge)

    struct Candidate {
        std::int16_t side;
        double distance; // pixels
    };
    const std::array<Candidate, 4> sides{{
        {board::horizontalSide(row, column), std::fabs(fy) * pitch},
        {board::horizontalSide(row + 1, column), std::fabs(1 - fy) * pitch},
        {board::verticalSide(row, column), std::fabs(fx) * pitch},
        {board::verticalSide(row, column + 1), std::fabs(1 - fx) * pitch},
    }};
    const Candidate *nearest = nullptr;
    double runnerUp = std::numeric_limits<double>::infinity();
    for (const Candidate &candidate : sides) {
        if (drawn(candidate.side))
            continue;
        if (!nearest || candidate.distance < nearest->distance) {
            // The former nearest is no farther than any earlier runner-up, so it replaces it
            // without a comparison.
            if (nearest)
                runnerUp = nearest->distance;
            nearest = &candidate;
        } else {
            runnerUp = std::min(runnerUp, candidate.distance);
        }
    }
    // At a pitch of 42, fx = 0.5 and fy = 0.2 put the top side at 8.4 and the next at 21, a clear
    // choice; the box's centre gives 21 for each side and returns 0. With one undrawn side left,
    // runnerUp stays infinite and that side is taken.
    if (!nearest || runnerUp - nearest->distance < ClearMargin)
        return 0;
    return nearest->side;
}

} // namespace touch
