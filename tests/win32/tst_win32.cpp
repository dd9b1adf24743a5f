// The real nubo.exe, played from outside under Windows (or Wine) as a player
// plays it. One program, one group of checks per CTest test, chosen by its
// first argument; the second names the program.

#include "tests/win32/player.h"

#include "rules/board.h"
#include "tests/model.h"

#include <dwmapi.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

constexpr std::uint32_t White = 0xFFFFFF;
constexpr std::uint32_t Black = 0x000000;
constexpr std::uint32_t Blue = 0xFF0000;
constexpr std::uint32_t RedColor = 0x0000FF;
constexpr std::uint32_t GreenColor = 0x00C000;

std::uint32_t colorOf(Model::Owner owner)
{
    return owner == Model::Red ? RedColor : owner == Model::Green ? GreenColor : White;
}

std::string shownName(Model::Owner owner)
{
    return owner == Model::Red ? "RED" : "GREEN";
}

int area(const RECT &r)
{
    return (r.right - r.left) * (r.bottom - r.top);
}

// What the board shows where the model has its sides and squares, and the
// screen-reader names that say it; empty where all agree.
std::string boardDifference(const Nubo &nubo, const Nubo::Capture &shot, const Model &model)
{
    for (int s = 1; s <= 60; ++s)
        if (shot.at(nubo.centreOf(pixels::side(s))) != colorOf(model.side[s]))
            return "side " + std::to_string(s) + " shows the wrong colour";
    for (int q = 1; q <= 25; ++q)
        if (shot.at(nubo.centreOf(pixels::square(q))) != colorOf(model.square[q]))
            return "square " + std::to_string(q) + " shows the wrong colour";
    const RECT turn = nubo.pixels(pixels::TurnBox);
    if (!model.over()) {
        const std::uint32_t wanted = model.redToMove ? RedColor : GreenColor;
        const std::uint32_t other = model.redToMove ? GreenColor : RedColor;
        if (shot.count(turn, wanted) == 0 || shot.count(turn, other) != 0)
            return "the turn is not shown in " + shownName(model.mover()) + "'s colour";
    } else if (shot.count(turn, Black) > area(turn) / 2) {
        return "the turn box still shows at the end";
    }
    return {};
}

// What a reader hears that differs from the model; empty where all agree.
std::string namesDifference(const Nubo &nubo, const Model &model)
{
    std::vector<std::pair<std::string, std::string>> wanted; // the name heard, the one wanted
    for (int s = 1; s <= 60; ++s)
        wanted.emplace_back(nubo.accName(nubo.sideChild(s)), lineName(s, model.side[s]));
    for (int q = 1; q <= 25; ++q)
        wanted.emplace_back(nubo.accName(nubo.squareChild(q)), boxName(q, model.square[q]));
    wanted.emplace_back(nubo.accName(nubo.labelChild("lblScoreRed")), "RED Score: " + std::to_string(model.redScore));
    wanted.emplace_back(nubo.accName(nubo.labelChild("lblScoreGreen")),
                        "GREEN Score: " + std::to_string(model.greenScore));
    if (model.over()) {
        wanted.emplace_back(nubo.accName(nubo.labelChild("lblWinner")),
                            std::string("Winner: ") + (model.redScore > model.greenScore ? "RED" : "GREEN"));
    } else {
        wanted.emplace_back(nubo.accName(nubo.labelChild("lblTurn")), "Player Turn: " + shownName(model.mover()));
        wanted.emplace_back(nubo.accName(nubo.labelChild("lblWinner")), std::string());
    }
    for (const auto &[heard, name] : wanted)
        if (heard != name)
            return "a reader hears \"" + heard + "\", wanted \"" + name + "\"";
    return {};
}

// The board and what a reader hears of it against the model: true where
// they agree, else one failure that names the first difference.
bool checkBoard(const Nubo &nubo, const Model &model, const std::string &when)
{
    // The window paints once it has handled the move, and the screen shows
    // it a moment later, mostly within milliseconds; the limit leaves room
    // for a machine that other builds keep busy. A game stops at the first
    // difference, so it reports within this limit.
    std::string difference;
    waitFor([&] {
        difference = boardDifference(nubo, nubo.capture(), model);
        return difference.empty();
    }, std::chrono::seconds(20));
    if (difference.empty() && nubo.readerReachable())
        difference = namesDifference(nubo, model);
    return checks.check(difference.empty(), when + ": " + difference);
}

// The game as the model has it after these moves, played on the window; it
// stops at the first move the window does not show as the model does.
Model play(const Nubo &nubo, const std::vector<int> &moves, bool checkEach, const std::string &game)
{
    Model model;
    int n = 0;
    for (int s : moves) {
        nubo.clickSide(s);
        model.play(s);
        ++n;
        if (checkEach && !checkBoard(nubo, model, game + ", move " + std::to_string(n) + " (side " + std::to_string(s) + ")"))
            return model;
    }
    if (!checkEach)
        checkBoard(nubo, model, game + " after " + std::to_string(n) + " moves");
    return model;
}

RECT frameOf(HWND window)
{
    RECT frame{};
    if (FAILED(DwmGetWindowAttribute(window, DWMWA_EXTENDED_FRAME_BOUNDS, &frame, sizeof frame))
        || frame.right <= frame.left)
        GetWindowRect(window, &frame);
    return frame;
}

// Centred on its screen's work area, frame included, within a pixel.
bool centred(HWND window)
{
    const RECT frame = frameOf(window);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT &work = monitor.rcWork;
    const int dx = (frame.left - work.left) - (work.right - frame.right);
    const int dy = (frame.top - work.top) - (work.bottom - frame.bottom);
    return std::abs(dx) <= 1 && std::abs(dy) <= 1;
}

std::vector<std::string> menuShown(HWND window)
{
    std::vector<std::string> shown;
    HMENU bar = GetMenu(window);
    for (int m = 0; m < GetMenuItemCount(bar); ++m) {
        wchar_t text[128] = {};
        GetMenuStringW(bar, static_cast<UINT>(m), text, 128, MF_BYPOSITION);
        shown.push_back(narrow(text));
        HMENU popup = GetSubMenu(bar, m);
        for (int i = 0; i < GetMenuItemCount(popup); ++i) {
            MENUITEMINFOW info{};
            info.cbSize = sizeof info;
            info.fMask = MIIM_FTYPE | MIIM_STATE;
            GetMenuItemInfoW(popup, static_cast<UINT>(i), TRUE, &info);
            if (info.fType & MFT_SEPARATOR) {
                shown.push_back("-");
                continue;
            }
            GetMenuStringW(popup, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
            std::string item = "  " + narrow(text);
            if (info.fState & (MFS_DISABLED | MFS_CHECKED))
                item += " (disabled or checked)";
            shown.push_back(item);
        }
    }
    return shown;
}

// ---------------------------------------------------------------------------

void versionResource()
{
    std::vector<char> data(GetFileVersionInfoSizeW(Nubo::program.c_str(), nullptr));
    if (!checks.check(!data.empty() && GetFileVersionInfoW(Nubo::program.c_str(), 0, static_cast<DWORD>(data.size()), data.data()),
                      "the program carries version information"))
        return;
    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT size = 0;
    if (checks.check(VerQueryValueW(data.data(), L"\\", reinterpret_cast<void **>(&fixed), &size) && fixed,
                     "fixed version information")) {
        checks.equal(fixed->dwFileVersionMS, 0x00010000ul, "numeric file version 1.0");
        checks.equal(fixed->dwFileVersionLS, 0ul, "numeric file version .0.0");
        checks.equal(fixed->dwProductVersionMS, 0x00010000ul, "numeric product version 1.0");
        checks.equal(fixed->dwProductVersionLS, 0ul, "numeric product version .0.0");
    }
    struct Translation {
        WORD language, codePage;
    } *translation = nullptr;
    if (checks.check(VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void **>(&translation), &size)
                         && size >= sizeof(Translation),
                     "a translation")) {
        checks.equal(translation->language, WORD(0x0409), "language U.S. English");
        checks.equal(translation->codePage, WORD(0x04B0), "code page Unicode");
    }
    const std::pair<const wchar_t *, const char *> strings[] = {
        {L"FileVersion", "1.00"},         {L"ProductVersion", "1.00"},
        {L"ProductName", "Nubo"},         {L"InternalName", "Quarro's Nubo"},
        {L"OriginalFilename", "nubo.exe"},       {L"CompanyName", "The Nubo team"},
        {L"LegalCopyright", "Copyright (c) 2003, 2026 The Nubo team"},
    };
    for (const auto &[key, wanted] : strings) {
        wchar_t *value = nullptr;
        const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + key;
        const bool found = VerQueryValueW(data.data(), path.c_str(), reinterpret_cast<void **>(&value), &size) && value;
        checks.equal(found ? narrow(value) : std::string("(missing)"), std::string(wanted), narrow(key));
    }
    // The icon and the manifest, read as the shell reads them.
    HMODULE file = LoadLibraryExW(Nubo::program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!checks.check(file != nullptr, "the program file opens as resources"))
        return;
    checks.check(FindResourceW(file, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14)) != nullptr, "an icon group");
    HRSRC manifest = FindResourceW(file, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    if (checks.check(manifest != nullptr, "a manifest, type 24 id 1")) {
        const char *text = static_cast<const char *>(LockResource(LoadResource(file, manifest)));
        const std::string xml(text, SizeofResource(file, manifest));
        checks.check(xml.find(">PerMonitorV2") != std::string::npos, "the manifest asks for per-monitor DPI, v2");
        checks.check(xml.find(">true/pm<") != std::string::npos, "... with the older per-monitor setting beside it");
        checks.check(xml.find("8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a") != std::string::npos,
                     "the manifest names Windows 10 and 11");
        checks.check(xml.find("name=\"Nubo.Nubo\" version=\"1.0.0.0\"") != std::string::npos,
                     "the manifest names the program at the numeric version 1.0.0.0");
    }
    FreeLibrary(file);
}

void layout()
{
    Nubo nubo;
    const HWND window = nubo.window();
    if (!window)
        return;
    const UINT dpi = nubo.dpi();
    std::printf("at %u dots per inch\n", dpi);
    checks.equal(GetDpiForWindow(window), dpi, "the window knows the screen's resolution");

    wchar_t title[64] = {};
    GetWindowTextW(window, title, 64);
    checks.equal(narrow(title), std::string(" Quarro's Nubo"), "the title, with its leading blank");
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    checks.check((style & WS_CAPTION) == WS_CAPTION && (style & WS_SYSMENU) && (style & WS_MINIMIZEBOX),
                 "a caption with the system menu and the minimise button");
    checks.check(!(style & WS_THICKFRAME) && !(style & WS_MAXIMIZEBOX), "no sizing border and no maximise button");
    RECT client{};
    GetClientRect(window, &client);
    checks.equal(client.right, MulDiv(418, static_cast<int>(dpi), 96), "client width");
    checks.equal(client.bottom, MulDiv(346, static_cast<int>(dpi), 96), "client height");
    checks.check(centred(window), "the window is centred on the work area, frame included");

    const std::vector<std::string> wanted{"&File", "  New Game\tCtrl+N", "-", "  Exit\tCtrl+X",
                                          "&Help", "  Rules of the Game\tCtrl+R", "-", "  About Nubo...\tCtrl+A"};
    const std::vector<std::string> shown = menuShown(window);
    std::string all;
    for (const std::string &line : shown)
        all += "[" + line + "]";
    if (underWine() && GetMenuItemCount(GetMenu(window)) <= 0)
        std::printf("NOT CHECKED: the menu's items and shortcuts: Wine lets no process read another's menus\n");
    else
        checks.check(shown == wanted, "the menu bar as designed, shortcuts beside the items: " + all);

    // The push buttons: where the design puts them, in tab order, the focus
    // on the first.
    HWND newGame = nubo.button("New Game"), exitButton = nubo.button("Exit");
    checks.check(newGame && exitButton, "both push buttons");
    if (newGame && exitButton) {
        struct Placed {
            HWND button;
            pixels::Rect rect;
            const char *name;
        };
        for (const Placed &placed : {Placed{newGame, pixels::NewGameButton, "cmdNewGame"},
                                     Placed{exitButton, pixels::ExitButton, "cmdExit"}}) {
            RECT r{};
            GetWindowRect(placed.button, &r);
            MapWindowPoints(nullptr, window, reinterpret_cast<POINT *>(&r), 2);
            const RECT w = nubo.pixels(placed.rect);
            checks.check(EqualRect(&r, &w), std::string(placed.name) + " stands where designed");
            checks.equal(GetWindowLongW(placed.button, GWL_STYLE) & BS_TYPEMASK, long(BS_PUSHBUTTON),
                         std::string(placed.name) + " is a push button");
        }
        GUITHREADINFO gui{};
        gui.cbSize = sizeof gui;
        // Activation comes from the display a moment after the window shows.
        waitFor([&] {
            GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &gui);
            return gui.hwndFocus == newGame;
        });
        if (!checks.check(gui.hwndFocus == newGame, "New Game has the focus"))
            std::printf("focus %p, active %p, New Game %p, foreground %p\n", static_cast<void *>(gui.hwndFocus),
                        static_cast<void *>(gui.hwndActive), static_cast<void *>(newGame),
                        static_cast<void *>(GetForegroundWindow()));
        checks.check(GetNextDlgTabItem(window, newGame, FALSE) == exitButton
                         && GetNextDlgTabItem(window, exitButton, FALSE) == newGame,
                     "Tab goes from New Game to Exit and back");
    }

    // What the screen shows at the start: the dots alone on the board.
    Nubo::Capture shot;
    waitFor([&] {
        shot = nubo.capture();
        return shot.at(nubo.centreOf(pixels::dot(36))) == Blue;
    });
    for (std::int16_t dot = 1; dot <= board::DotCount; ++dot)
        if (!checks.equal(shot.at(nubo.centreOf(pixels::dot(dot))), Blue, "dot " + std::to_string(dot) + " is blue"))
            break;
    const RECT dot = nubo.pixels(pixels::dot(1));
    checks.equal(shot.at({dot.left, dot.top}), White, "a dot is round: its corner is white");
    Model fresh;
    checks.equal(boardDifference(nubo, shot, fresh), std::string(), "a fresh board");
    const RECT turn = nubo.pixels(pixels::TurnBox);
    checks.check(shot.count(turn, Black) > area(turn) / 2, "the turn box is black");
    const int d = static_cast<int>(dpi);
    const int y = MulDiv(pixels::TitleLineRow, d, 96);
    const int thickness = MulDiv(pixels::TitleLineThickness, d, 96);
    int dark = 0;
    for (int dy = -thickness; dy <= thickness; ++dy)
        dark += shot.at({MulDiv((pixels::TitleLineLeft + pixels::TitleLineRight) / 2, d, 96), y + dy}) == Black;
    checks.equal(dark, thickness, "the title line's thickness in pixels");
    // ... and where it lies: its rows centred on the design's row, the
    // extra row of an even thickness below it.
    int firstDark = -1, lastDark = -1;
    for (int row = y - 2 * thickness; row <= y + 2 * thickness; ++row)
        if (shot.at({MulDiv((pixels::TitleLineLeft + pixels::TitleLineRight) / 2, d, 96), row}) == Black) {
            if (firstDark < 0)
                firstDark = row;
            lastDark = row;
        }
    checks.equal(firstDark, y - thickness / 2, "the title line's top row");
    checks.equal(lastDark, y - thickness / 2 + thickness - 1, "the title line's bottom row");
    // The value boxes' borders are lines too, as thick as the resolution
    // makes a pixel of the design: from the edge inwards, on the middle row
    // of RED's score, beside the caption, in the system's frame colour on
    // the box's white.
    const int borderWanted = dpi == 96 ? 1 : dpi == 144 ? 2 : dpi == 192 ? 2 : 0;
    const RECT score = nubo.pixels(pixels::RedScoreBox);
    const int middle = (score.top + score.bottom) / 2;
    int fromLeft = 0, fromRight = 0;
    while (fromLeft < 10 && shot.at({score.left + fromLeft, middle}) != White)
        ++fromLeft;
    while (fromRight < 10 && shot.at({score.right - 1 - fromRight, middle}) != White)
        ++fromRight;
    if (borderWanted) {
        checks.equal(fromLeft, borderWanted, "the border's width on the left at " + std::to_string(dpi) + " dots per inch");
        checks.equal(fromRight, borderWanted, "the border's width on the right at " + std::to_string(dpi) + " dots per inch");
    } else {
        std::printf("NOT CHECKED: the border's width at %u dots per inch\n", dpi);
    }
    checks.check(shot.at({score.left - 1, middle}) == White && shot.at({score.right, middle}) == White,
                 "the border lies inside the box's rectangle");
    const RECT title0 = nubo.pixels(pixels::TitleLabel);
    checks.check(shot.count(title0, Blue) > 0, "the title is blue");

    for (const auto &[label, name] : !nubo.readerReachable() ? std::map<std::string, std::string>{} : std::map<std::string, std::string>{
             {"lblTitle", "Quarro's Awesome Nubo Game"},
             {"lblTurn", "Player Turn: RED"},
             {"lblScoreRed", "RED Score: 0"},
             {"lblScoreGreen", "GREEN Score: 0"},
             {"lblWinner", ""}})
        checks.equal(nubo.accName(nubo.labelChild(label)), name, "what a reader hears of " + label);

    // Clicks: an undrawn side takes them anywhere in its rectangle; a dot,
    // a gap or a square does not.
    Model model;
    const RECT side1 = nubo.pixels(pixels::side(1));
    nubo.click({side1.left, side1.top}); // its top left corner, inside its dot's reach
    model.play(1);
    checkBoard(nubo, model, "a click in a side's corner");
    nubo.click(nubo.centreOf(pixels::dot(8)));
    nubo.click(nubo.centreOf(pixels::square(1)));
    const RECT square1 = nubo.pixels(pixels::square(1));
    nubo.click({square1.left - 1, square1.top - 1}); // the gap between a square and its sides
    nubo.click(nubo.centreOf(pixels::RedScoreBox)); // RED's score
    checkBoard(nubo, model, "clicks beside the sides");
    // A side ends where its rectangle does: the last pixel inside to the
    // right and at the bottom takes a click, the first beyond takes none
    // (a gap or a dot there).
    struct EdgeClick {
        int side;
        bool right; // or the bottom
        bool inside;
    };
    const EdgeClick edges[] = {
        {4, true, false}, {4, false, false}, {4, true, true},  {5, false, true}, // horizontal sides
        {9, true, false}, {9, false, false}, {9, true, true}, {10, false, true}, // vertical sides
    };
    for (const EdgeClick &edge : edges) {
        const RECT r = nubo.pixels(pixels::side(edge.side));
        const int x = edge.right ? (edge.inside ? r.right - 1 : r.right) : (r.left + r.right) / 2;
        const int y = edge.right ? (r.top + r.bottom) / 2 : (edge.inside ? r.bottom - 1 : r.bottom);
        nubo.click({x, y});
        if (edge.inside)
            model.play(edge.side);
        if (!checkBoard(nubo, model,
                        std::string(edge.inside ? "the last pixel inside" : "the first pixel beyond") + " side "
                            + std::to_string(edge.side) + (edge.right ? "'s right edge" : "'s bottom edge")))
            break;
    }
    // A press on one side and a release on another is no click.
    const LPARAM on2 = MAKELPARAM(nubo.centreOf(pixels::side(2)).x, nubo.centreOf(pixels::side(2)).y);
    const LPARAM on3 = MAKELPARAM(nubo.centreOf(pixels::side(3)).x, nubo.centreOf(pixels::side(3)).y);
    DWORD_PTR result = 0;
    SendMessageTimeoutW(window, WM_LBUTTONDOWN, MK_LBUTTON, on2, SMTO_NORMAL, 30000, &result);
    SendMessageTimeoutW(window, WM_LBUTTONUP, 0, on3, SMTO_NORMAL, 30000, &result);
    checkBoard(nubo, model, "a press and a release on different sides");
    // The real mouse, through Windows' input.
    nubo.mouseClick(nubo.centreOf(pixels::side(60)));
    model.play(60);
    checkBoard(nubo, model, "a click of the mouse on side 60");
}

void wholeGames()
{
    Nubo nubo;
    if (!nubo.window())
        return;
    // Games that end in each way, checked after every move.
    const std::vector<int> redWins = findGame([](const Model &m, int) { return m.redScore > m.greenScore; });
    const std::vector<int> greenWins = findGame([](const Model &m, int) { return m.greenScore > m.redScore; });
    const std::vector<int> doubleFinish = findGame([](const Model &, int last) { return last == 2; });
    int game = 0;
    for (const std::vector<int> *moves : {&redWins, &greenWins, &doubleFinish}) {
        ++game;
        if (!checks.check(!moves->empty(), "a game of that kind exists"))
            continue;
        // Every side again at the end, each click refused.
        std::vector<int> withRepeats = *moves;
        withRepeats.insert(withRepeats.end(), moves->begin(), moves->begin() + 5);
        play(nubo, withRepeats, true, "game " + std::to_string(game));
        nubo.choose("mnuNewGame");
        checks.check(nubo.waitForNewWindow(), "a new game after game " + std::to_string(game));
        checkBoard(nubo, Model{}, "the new game after game " + std::to_string(game));
    }
}

void commands()
{
    {
        Nubo nubo;
        if (!nubo.window())
            return;
        // New Game from the button, after the player moved the window.
        play(nubo, shuffledSides(7), false, "a game");
        SetWindowPos(nubo.window(), nullptr, 5, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        waitFor([&] { return !centred(nubo.window()); });
        HWND old = nubo.window();
        HWND oldButton = nubo.button("New Game");
        nubo.mouseClick(nubo.centreOf(pixels::NewGameButton));
        checks.check(nubo.waitForNewWindow(), "New Game from the button builds new controls");
        checks.check(nubo.window() == old, "in the one window of the run");
        checks.check(!IsWindow(oldButton) || !IsWindowVisible(oldButton), "the old controls are gone");
        checks.check(centred(nubo.window()), "the new window is centred again");
        checkBoard(nubo, Model{}, "after New Game from the button");

        // Ctrl+N and File > New Game from the keyboard, in the middle of a game.
        play(nubo, {1, 2, 6}, false, "three moves");
        nubo.keys({'N'}, VK_CONTROL);
        checks.check(nubo.waitForNewWindow(), "Ctrl+N builds a new window");
        checkBoard(nubo, Model{}, "after Ctrl+N");
        play(nubo, {1, 2, 6}, false, "three moves");
        nubo.keys({'F'}, VK_MENU);
        nubo.keys({VK_RETURN});
        checks.check(nubo.waitForNewWindow(), "Alt+F, Enter builds a new window");
        checkBoard(nubo, Model{}, "after File > New Game");

        // Both boxes, from the menu, the keys and the menu by keyboard: the
        // game goes on as it was.
        Model model;
        for (int s : {1, 6, 7, 12})
            model.play(s);
        play(nubo, {1, 6, 7, 12}, false, "a box filled");
        const std::string rulesTitle = "Rules of the Game", aboutTitle = "About Nubo";
        const std::string rulesText =
            "Players alternate turns.  For each turn, a player clicks in an empty space between two dots to "
            "create a line between those two dots.  When a player completes a small box, the box is filled in "
            "with that player's color.  When all 25 of the boxes are filled, the player who has completed the "
            "greatest number of boxes is the winner.";
        const std::string aboutText = "Nubo, this version of the classic game of dots and boxes, was written by "
                                      "the Nubo team in October 2003.";
        struct Way {
            const char *how;
            std::function<void()> open;
            std::string_view title, text;
        };
        const Way ways[] = {
            {"mnuRules", [&] { nubo.choose("mnuRules"); }, rulesTitle, rulesText},
            {"Ctrl+R", [&] { nubo.keys({'R'}, VK_CONTROL); }, rulesTitle, rulesText},
            {"Alt+H, Enter", [&] { nubo.keys({'H'}, VK_MENU); nubo.keys({VK_RETURN}); }, rulesTitle, rulesText},
            {"mnuAbout", [&] { nubo.choose("mnuAbout"); }, aboutTitle, aboutText},
            {"Ctrl+A", [&] { nubo.keys({'A'}, VK_CONTROL); }, aboutTitle, aboutText},
        };
        for (const Way &way : ways) {
            way.open();
            HWND box = nubo.waitForBox();
            if (!checks.check(box != nullptr, std::string(way.how) + " opens a box"))
                continue;
            const BoxSeen seen = readBox(box);
            checks.equal(seen.title, std::string(way.title), std::string(way.how) + ": the box's title");
            checks.equal(seen.text, std::string(way.text), std::string(way.how) + ": the box's text");
            std::string buttons;
            for (const std::string &b : seen.buttons)
                buttons += "[" + b + "]";
            checks.check(seen.buttons == std::vector<std::string>{"OK"} && !seen.icon,
                         std::string(way.how) + ": one OK button and no icon: " + buttons + (seen.icon ? " and an icon" : ""));
            checks.check(seen.owner == nubo.window() && !IsWindowEnabled(nubo.window()),
                         std::string(way.how) + ": modal to the game's window");
            // While it is open, the game takes nothing.
            nubo.click(nubo.centreOf(pixels::side(30)));
            PostMessageW(nubo.window(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(nubo.centreOf(pixels::side(31)).x, nubo.centreOf(pixels::side(31)).y));
            PostMessageW(nubo.window(), WM_LBUTTONUP, 0, MAKELPARAM(nubo.centreOf(pixels::side(31)).x, nubo.centreOf(pixels::side(31)).y));
            nubo.keys({'N'}, VK_CONTROL, box);
            nubo.keys({'A'}, VK_CONTROL, box);
            // Closed with a key too, so that the keys before reach it first.
            nubo.keys({VK_RETURN}, 0, box);
            waitFor([&] { return !IsWindow(box) && IsWindowEnabled(nubo.window()); });
            checks.check(IsWindowEnabled(nubo.window()) && gameWindow(nubo.id()) == nubo.window(),
                         std::string(way.how) + ": the same window takes input again");
            checkBoard(nubo, model, std::string("after the box of ") + way.how);
        }
    }
    {
        // New Game as a screen reader's default action sends it, 40 times:
        // each builds its controls in the window that stays shown, at once,
        // and the window still answers a click of the real mouse after them.
        Nubo nubo;
        if (!nubo.window())
            return;
        using Clock = std::chrono::steady_clock;
        const auto started = Clock::now();
        auto slowest = Clock::duration::zero();
        for (int game = 1; game <= 40; ++game) {
            const auto sent = Clock::now();
            // Posted to no window, it would land in this thread's own queue.
            const HWND newGame = nubo.button("New Game");
            if (!checks.check(newGame && PostMessageW(newGame, BM_CLICK, 0, 0),
                              "BM_CLICK " + std::to_string(game) + " is posted to the New Game button"))
                break;
            if (!checks.check(nubo.waitForNewWindow(), "New Game by BM_CLICK " + std::to_string(game) + " builds new controls"))
                break;
            slowest = std::max(slowest, Clock::now() - sent);
        }
        const auto ms = [](Clock::duration d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); };
        std::printf("40 New Games by BM_CLICK: %lld ms, the slowest %lld ms\n", static_cast<long long>(ms(Clock::now() - started)),
                    static_cast<long long>(ms(slowest)));
        checks.check(slowest < std::chrono::milliseconds(1500), "each New Game by BM_CLICK takes less than 1.5 s");
        checks.check(Clock::now() - started < std::chrono::seconds(20), "40 New Games by BM_CLICK take less than 20 s");
        checks.check(centred(nubo.window()), "the window is centred after them");
        Model oneMove;
        oneMove.play(1);
        nubo.mouseClick(nubo.centreOf(pixels::side(1)));
        checks.check(waitFor([&] { return boardDifference(nubo, nubo.capture(), oneMove).empty(); }, std::chrono::seconds(5)),
                     "after them a click of the mouse draws its side within 5 s");
        nubo.mouseClick(nubo.centreOf(pixels::NewGameButton));
        checks.check(nubo.waitForNewWindow(), "and New Game from the button still builds new controls");
    }
    // Exit, each way, in the middle of a game: status 0 at once. The close
    // button ends the program too.
    const std::pair<const char *, std::function<void(Nubo &)>> ends[] = {
        {"the Exit button", [](Nubo &n) { n.mouseClick(n.centreOf(pixels::ExitButton)); }},
        {"File > Exit", [](Nubo &n) { n.choose("mnuExit"); }},
        {"Ctrl+X", [](Nubo &n) { n.keys({'X'}, VK_CONTROL); }},
        {"the close button", [](Nubo &n) { PostMessageW(n.window(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
    };
    for (const auto &[how, end] : ends) {
        Nubo nubo;
        if (!nubo.window())
            continue;
        play(nubo, {1, 2, 3}, false, how);
        end(nubo);
        checks.equal(nubo.waitForEnd(), 0, std::string(how) + " ends the program with status 0");
    }
}

void badInput()
{
    Nubo nubo;
    if (!nubo.window())
        return;
    Model model;
    const std::vector<int> moves = shuffledSides(11);
    const std::vector<int> first(moves.begin(), moves.begin() + 20);
    for (int s : first)
        model.play(s);
    play(nubo, first, false, "twenty moves");

    // Minimise and restore; off the screen and back; the resolution
    // changing under it and back.
    PostMessageW(nubo.window(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    waitFor([&] { return IsIconic(nubo.window()); });
    PostMessageW(nubo.window(), WM_SYSCOMMAND, SC_RESTORE, 0);
    waitFor([&] { return !IsIconic(nubo.window()); });
    checkBoard(nubo, model, "after minimise and restore");
    SetWindowPos(nubo.window(), nullptr, -3000, -3000, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // Wine unmaps a window wholly off the screen; the focus leaves it, and a
    // moment later Wine cancels any press in progress (WM_CANCELMODE, which
    // releases the capture) and hands the foreground to the desktop. A click
    // sent before then could have its press cancelled, as a player's would:
    // it waits for that. Windows keeps the window in the foreground.
    if (underWine())
        waitFor([&] { return GetForegroundWindow() != nubo.window(); }, std::chrono::seconds(5));
    nubo.click(nubo.centreOf(pixels::side(moves[20])));
    model.play(moves[20]);
    SetWindowPos(nubo.window(), nullptr, 50, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    checkBoard(nubo, model, "a move while the window was off the screen");
    const UINT dpi = nubo.dpi();
    for (UINT next : {dpi * 3 / 2, dpi}) {
        const std::string at = std::to_string(next) + " dots per inch";
        const UINT before = nubo.dpi();
        RECT frame{};
        GetWindowRect(nubo.window(), &frame);
        const RECT suggested{frame.left, frame.top,
                             frame.left + MulDiv(frame.right - frame.left, static_cast<int>(next), static_cast<int>(before)),
                             frame.top + MulDiv(frame.bottom - frame.top, static_cast<int>(next), static_cast<int>(before))};
        if (!checks.check(nubo.changeResolution(next, suggested), "a change to " + at + " reaches the window"))
            continue;
        RECT client{}, now{};
        GetClientRect(nubo.window(), &client);
        GetWindowRect(nubo.window(), &now);
        checks.equal(client.right, MulDiv(pixels::ClientArea.width, static_cast<int>(next), 96), "the client area's width at " + at);
        checks.equal(client.bottom, MulDiv(pixels::ClientArea.height, static_cast<int>(next), 96), "the client area's height at " + at);
        checks.check(now.left == suggested.left && now.top == suggested.top,
                     "the window stays where it was at " + at + ": " + std::to_string(now.left) + ", " + std::to_string(now.top));
        checkBoard(nubo, model, "the game at " + at);
    }
    checkBoard(nubo, model, "after the resolution changed and changed back");

    // A second copy is a game of its own, and leaves this one as it was.
    {
        Nubo second;
        if (second.window()) {
            second.clickSide(1);
            Model other;
            other.play(1);
            checkBoard(second, other, "the second copy");
        }
    }
    SetForegroundWindow(nubo.window());
    checkBoard(nubo, model, "after a second copy came and went");

    // New Game from its button, a click on a side queued behind it and a
    // second click of the old button: the side is played in the new game,
    // and the old button, gone, starts no other.
    HWND oldButton = nubo.button("New Game");
    PostMessageW(oldButton, BM_CLICK, 0, 0);
    const POINT on1 = nubo.centreOf(pixels::side(1));
    PostMessageW(nubo.window(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(on1.x, on1.y));
    PostMessageW(nubo.window(), WM_LBUTTONUP, 0, MAKELPARAM(on1.x, on1.y));
    PostMessageW(oldButton, BM_CLICK, 0, 0);
    checks.check(nubo.waitForNewWindow(), "New Game builds new controls");
    waitFor([&] { return !IsWindow(oldButton); });
    checks.check(!IsWindow(oldButton), "the old controls are destroyed");
    checks.check(nubo.running(), "a click of an unloaded button ends nothing");
    Model queued;
    queued.play(1);
    checkBoard(nubo, queued, "the new game after a click queued behind New Game");
    // Keys and clicks in a heap, then the game goes on.
    for (int i = 0; i < 20; ++i) {
        PostMessageW(nubo.window(), WM_KEYDOWN, VK_SPACE, 0);
        PostMessageW(nubo.window(), WM_MOUSEMOVE, 0, MAKELPARAM(i * 10, i * 10));
        PostMessageW(nubo.window(), WM_LBUTTONUP, 0, MAKELPARAM(i * 10, i * 10));
    }
    // The click goes through the queue behind them, as the mouse's would: a
    // click sent past the queue would meet a stray release in its middle.
    Model after = queued;
    after.play(5);
    const POINT on5 = nubo.centreOf(pixels::side(5));
    PostMessageW(nubo.window(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(on5.x, on5.y));
    PostMessageW(nubo.window(), WM_LBUTTONUP, 0, MAKELPARAM(on5.x, on5.y));
    checkBoard(nubo, after, "a move after a heap of stray messages");
    checks.check(nubo.running(), "the program still runs");
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    SetProcessDPIAware();
    CoInitialize(nullptr);
    if (argc < 3) {
        std::printf("usage: tst_win32 resources|layout|games|commands|bad-input PROGRAM\n");
        return 2;
    }
    // A program named by its Unix path runs from Wine's Z: drive.
    Nubo::program = argv[2];
    if (!Nubo::program.empty() && Nubo::program[0] == L'/') {
        Nubo::program = L"Z:" + Nubo::program;
        for (wchar_t &c : Nubo::program)
            if (c == L'/')
                c = L'\\';
    }
    const std::wstring group = argv[1];
    if (group == L"resources")
        versionResource();
    else if (group == L"layout")
        layout();
    else if (group == L"games")
        wholeGames();
    else if (group == L"commands")
        commands();
    else if (group == L"bad-input")
        badInput();
    else
        checks.check(false, "a group of checks named " + narrow(group));
    const int status = checks.report();
    CoUninitialize();
    return status;
}
