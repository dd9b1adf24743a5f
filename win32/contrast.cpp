#include "win32/contrast.h"

#include "form/design.h"
#include "win32/wide.h"

#include <algorithm>
#include <cmath>

namespace win32ui {

namespace {

// The design's black and white are no one's colour: in high contrast they
// are the theme's text and background.
constexpr toolkit::Color Black = 0x000000;
constexpr toolkit::Color White = 0xFFFFFF;

// The least contrast a line or a coloured area needs against its background.
constexpr double LeastContrast = 3.0;

double luminance(COLORREF colour)
{
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(GetRValue(colour)) + 0.7152 * linear(GetGValue(colour)) + 0.0722 * linear(GetBValue(colour));
}

} // namespace

double contrastRatio(COLORREF a, COLORREF b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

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
    palette.hotlight = GetSysColor(COLOR_HOTLIGHT);
    return palette;
}

COLORREF Palette::background() const
{
    return highContrast ? window : colorRef(design::Background);
}

COLORREF Palette::designed(toolkit::Color colour) const
{
    const COLORREF own = colorRef(colour);
    if (!highContrast || contrastRatio(own, window) >= LeastContrast)
        return own;
    return contrastRatio(hotlight, window) >= LeastContrast ? hotlight : windowText;
}

COLORREF Palette::labelBack(toolkit::Color designed, bool board) const
{
    if (highContrast && !board && (designed == Black || designed == White))
        return window;
    return this->designed(designed);
}

COLORREF Palette::caption(std::optional<toolkit::Color> designed) const
{
    if (!designed || (highContrast && *designed == Black))
        return windowText;
    return this->designed(*designed);
}

} // namespace win32ui
