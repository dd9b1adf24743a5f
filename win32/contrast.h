#pragma once

// The colours the window paints in. Normally the design's; where Windows'
// high-contrast mode is on, everything the design leaves to the system or
// paints in plain black and white follows the theme, so that nothing
// vanishes against it, while the players' and the dots' colours stay.

#include "rules/toolkit.h"

#include <optional>

#include <windows.h>

namespace win32ui {

struct Palette {
    bool highContrast = false;
    COLORREF window = RGB(255, 255, 255);   // the system's window background
    COLORREF windowText = RGB(0, 0, 0);     // ... its text
    COLORREF windowFrame = RGB(0, 0, 0);    // ... its frames

    // The system's colours, and whether its high-contrast mode is on.
    static Palette system();
    // The same colours with high contrast on or off as told.
    static Palette system(bool highContrast);

    // The client area behind everything.
    COLORREF background() const;
    // A label's back colour: a side's and a box's are the players' and stay.
    COLORREF labelBack(toolkit::Color designed, bool board) const;
    // A caption's colour; none is the system's text colour.
    COLORREF caption(std::optional<toolkit::Color> designed) const;
    COLORREF border() const { return windowFrame; }
    COLORREF titleLine() const { return windowText; }
};

} // namespace win32ui
