#pragma once

// The colours the window paints in. Normally the design's; where Windows'
// high-contrast mode is on, everything the design leaves to the system or
// paints in plain black and white follows the theme, and a design colour
// that would stand out less than 3:1 from the theme's background takes the
// theme's hyperlink colour (or its text colour), so that nothing vanishes.

#include "rules/toolkit.h"

#include <optional>

#include <windows.h>

namespace win32ui {

// The contrast ratio of two colours, 1 to 21, from their relative luminance
// in sRGB.
double contrastRatio(COLORREF a, COLORREF b);

struct Palette {
    bool highContrast = false;
    COLORREF window = RGB(255, 255, 255);   // the system's window background
    COLORREF windowText = RGB(0, 0, 0);     // ... its text, borders and lines
    COLORREF hotlight = RGB(0, 102, 204);   // ... its hyperlinks

    // The system's colours, and whether its high-contrast mode is on.
    static Palette system();
    // The same colours with high contrast on or off as told.
    static Palette system(bool highContrast);

    // The client area behind everything.
    COLORREF background() const;
    // A label's back colour: a side's and a box's are the players'.
    COLORREF labelBack(toolkit::Color designed, bool board) const;
    // A caption's colour; none is the system's text colour.
    COLORREF caption(std::optional<toolkit::Color> designed) const;
    // A colour of the design (the dots', a player's) as painted.
    COLORREF designed(toolkit::Color colour) const;
    // The pair Windows' contrast themes let a player set: text on window.
    COLORREF border() const { return windowText; }
    COLORREF titleLine() const { return windowText; }
};

} // namespace win32ui
