#pragma once

// The design of frmNubo: every control's name, place, size, caption, colours
// and font, in the units the design was drawn in. Positions and sizes are twips
// from the top left of the client area; 15 twips make a pixel at 96 dots per
// inch. The window is built from this file alone, at every load.

#include "rules/toolkit.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace design {

inline constexpr int TwipsPerPixel = 15;

// Twips to pixels at dpi dots per inch, halves rounded up: the one rule
// every front end lays the window out by.
constexpr int pixels(int twips, int dpi = 96) { return (twips * dpi + 720) / 1440; }

struct Rect {
    int left;
    int top;
    int width;
    int height;
};

// The two faces of the design; where they are missing the nearest plain
// sans-serif face and the nearest informal handwriting-like face stand in.
enum class Face { SansSerif, Handwriting };

struct Font {
    Face face;
    double points; // bold, at 96 dots per inch a point is 4/3 of a pixel
};

inline constexpr std::string_view Title = " Quarro's Nubo";
inline constexpr Rect ClientArea{0, 0, 6270, 5190};
inline constexpr toolkit::Color Background = 0xFFFFFF;

// A label around the board. No fore colour: the palette's text colour. No
// back colour: transparent.
struct LabelDesign {
    std::string_view name;
    Rect rect;
    std::string_view caption;
    std::optional<toolkit::Color> foreColor;
    std::optional<toolkit::Color> backColor;
    bool border;
    Font font;
};

// In stacking order, back to front: a later label lies in front.
inline constexpr std::array Labels{
    LabelDesign{"lblTitle", {75, 120, 6135, 735}, "Quarro's Awesome Nubo Game", 0xFF0000, {}, false,
                {Face::SansSerif, 18}},
    LabelDesign{"lblPlayerTurn", {285, 855, 1935, 495}, "Player Turn:", {}, {}, false,
                {Face::Handwriting, 15}},
    LabelDesign{"lblTurn", {780, 1455, 1215, 495}, "RED", 0x0000FF, 0x000000, true, {Face::SansSerif, 15}},
    LabelDesign{"lblWinner", {330, 960, 2100, 1200}, "", 0x000000, {}, false, {Face::SansSerif, 18}},
    LabelDesign{"lblRedScoreTitle", {285, 2355, 1695, 495}, "RED Score:", 0x0000FF, {}, false,
                {Face::Handwriting, 14.25}},
    LabelDesign{"lblScoreRed", {780, 2955, 1215, 495}, "0", 0x000000, 0xFFFFFF, true, {Face::SansSerif, 15}},
    LabelDesign{"lblGreenScoreTitle", {285, 3855, 2055, 495}, "GREEN Score:", 0x00C000, {}, false,
                {Face::Handwriting, 14.25}},
    LabelDesign{"lblScoreGreen", {780, 4455, 1215, 495}, "0", 0x000000, 0xFFFFFF, true, {Face::SansSerif, 15}},
};

// The line under the title, in front of it.
struct LineDesign {
    int x1, y1, x2, y2; // twips
    int thickness;      // pixels
};
inline constexpr LineDesign TitleLine{600, 645, 5670, 645, 3};

struct ButtonDesign {
    std::string_view name;
    Rect rect;
    std::string_view caption;
    Font font;
};
// In tab order.
inline constexpr std::array Buttons{
    ButtonDesign{"cmdNewGame", {2760, 4440, 1575, 495}, "New Game", {Face::SansSerif, 12}},
    ButtonDesign{"cmdExit", {4680, 4440, 1215, 495}, "Exit", {Face::SansSerif, 15}},
};

// A menu item; the caption "-" is a separator.
struct MenuItemDesign {
    std::string_view name;
    std::string_view caption;
    std::string_view shortcut;
};
struct MenuDesign {
    std::string_view name;
    std::string_view caption; // '&' marks the access key
    std::span<const MenuItemDesign> items;
};
inline constexpr std::array FileItems{
    MenuItemDesign{"mnuNewGame", "New Game", "Ctrl+N"},
    MenuItemDesign{"mnuSeparator1", "-", ""},
    MenuItemDesign{"mnuExit", "Exit", "Ctrl+X"},
};
inline constexpr std::array HelpItems{
    MenuItemDesign{"mnuRules", "Rules of the Game", "Ctrl+R"},
    MenuItemDesign{"mnuSeparator2", "-", ""},
    MenuItemDesign{"mnuAbout", "About Nubo...", "Ctrl+A"},
};
inline constexpr std::array Menus{
    MenuDesign{"mnuFile", "&File", FileItems},
    MenuDesign{"mnuHelp", "&Help", HelpItems},
};

// The board: dots, sides and squares on one grid with a pitch of 600 twips.
inline constexpr int Pitch = 600;
inline constexpr toolkit::Color DotColor = 0xFF0000;
inline constexpr toolkit::Color SideColor = 0x0000FF;   // as designed; cleared at load
inline constexpr toolkit::Color SquareColor = 0xFF0000; // as designed; cleared at load

Rect dotRect(std::int16_t dot);
Rect sideRect(std::int16_t side);
Rect squareRect(std::int16_t square);

// A font's em in pixels: at 96 dots per inch 12 pt is 16 pixels, 14.25 pt
// 19, 15 pt 20 and 18 pt 24.
constexpr int fontPixels(double points, int dpi = 96) { return static_cast<int>(points * dpi / 72 + 0.5); }

} // namespace design
