#include "win32/contrast.h"

#include "form/design.h"
#include "win32/wide.h"

namespace win32ui {

namespace {

// The design's black and white are no one's colour: in high contrast they
// are the theme's text and background.
constexpr toolkit::Color Black = 0x000000;
constexpr toolkit::Color White = 0xFFFFFF;

} // namespace

Palette Palette::system()
{
    HIGHCONTRASTW contrast{};
    contrast.cbSize = sizeof contrast;
    const bool on = SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0)
        && (contrast.dwFlags & HCF_HIGHCONTRASTON);
    return system(on);
}

Palette Palette::system(bool highContrast)
{
    Palette palette;
    palette.highContrast = highContrast;
    palette.window = GetSysColor(COLOR_WINDOW);
    palette.windowText = GetSysColor(COLOR_WINDOWTEXT);
    palette.windowFrame = GetSysColor(COLOR_WINDOWFRAME);
    return palette;
}

COLORREF Palette::background() const
{
    return highContrast ? window : colorRef(design::Background);
}

COLORREF Palette::labelBack(toolkit::Color designed, bool board) const
{
    if (highContrast && !board && (designed == Black || designed == White))
        return window;
    return colorRef(designed);
}

COLORREF Palette::caption(std::optional<toolkit::Color> designed) const
{
    if (!designed || (highContrast && *designed == Black))
        return windowText;
    return colorRef(*designed);
}

} // namespace win32ui
