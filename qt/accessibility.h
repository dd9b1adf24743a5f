#pragma once

// What screen readers learn of the window. Labels read as static text named
// by their captions. Each line and box of the board is named by its place and
// described by its state, worked out when a screen reader asks, so building
// the window costs nothing for them; a line reads as a button whose press
// action draws it, as a click does.

namespace accessibility {

// Once per program, before the first window is built.
void install();

} // namespace accessibility
