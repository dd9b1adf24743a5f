#pragma once

// Which side a tap on the board draws, and what counts as a tap. A fingertip
// is wider than a side (29 by 9 pixels), so a tap stands for the side nearest
// to it, provided no other side is nearly as near; a tap nearest a drawn side
// draws nothing. The mouse keeps the sides' own rectangles.

#include <cstdint>
#include <functional>
#include <set>

namespace touch {

// A box is the square between four neighbouring dots' centres; the boxes
// along the board's edge reach half a pitch further out, past their dots.
// The nearest side must be undrawn and nearer than every other side of the
// box, drawn or not, by this many pixels (at 96 dots per inch), a seventh of
// the pitch.
inline constexpr double ClearMargin = 6;

// The side a tap at (x, y), in pixels of the client area at 96 dots per
// inch, draws; 0 where it falls in no box, where no side of its box is
// clearly the nearest, or where the nearest is drawn.
std::int16_t sideForTap(double x, double y, const std::function<bool(std::int16_t side)> &drawn);

// What a front end's touch screen gives, in its own units: distances in
// one unit, times in milliseconds.
struct Limits {
    double slop;              // a finger that wanders further is a drag
    double longPress;         // a finger held this long is a long press
    double doubleTap;         // a tap this soon after the last one's release...
    double doubleTapDistance; // ...and this near it is the same tap again
};

// One finger's press, wander and release, told by the front end as they
// come: a tap is a single finger pressed and released near where it went
// down, soon enough, with no other finger down meanwhile, and not a second
// tap at the last one's place. Anything else spoils the gesture until every
// finger is up.
class Gesture {
public:
    explicit Gesture(Limits limits) : limits_(limits) {}

    void down(int pointer, bool primary, double x, double y, double time);
    void move(int pointer, double x, double y, double time);
    // Whether this release ends a tap, to be drawn at (x, y).
    bool up(int pointer, double x, double y, double time);
    // The system took the touch over (a scroll, a pinch, a long press).
    void cancel(int pointer);
    // Forgets every finger and the last tap, as a new window does.
    void reset();

private:
    struct Place {
        double x = 0, y = 0, time = 0;
    };
    bool near(const Place &from, double x, double y, double distance) const;

    Limits limits_;
    std::set<int> down_; // the fingers on the screen
    int pointer_ = -1;   // the one that may tap; -1 while none may
    Place start_;
    bool spoilt_ = false;
    bool tapped_ = false; // whether last_ holds a tap
    Place last_;          // the last tap's release
};

} // namespace touch
