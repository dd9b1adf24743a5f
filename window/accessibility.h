#pragma once

// What screen readers learn of the board: each line and box has a name from
// its place and a description of its state, and a line can be pressed from
// the screen reader as it is clicked with the mouse.

#include <cstdint>

class LabelControl;

namespace accessibility {

// Once per program: lets pressable labels offer a press action.
void install();

void describeSide(LabelControl &side, std::int16_t index);
void describeSquare(LabelControl &square, std::int16_t index);

} // namespace accessibility
