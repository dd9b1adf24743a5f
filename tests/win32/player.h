#pragma once

// Plays the real nubo.exe from outside, as a player does: it starts the
// program, finds its window, clicks, types and chooses from the menus, and
// reads back what the window shows: its pixels, its rectangles, and what a
// screen reader is told over MSAA.

#include "tests/model.h"
#include "tests/pixels.h"

#include <windows.h>
#include <oleacc.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One line for each failed check, and a count at the end.
struct Checks {
    int passed = 0;
    int failed = 0;
    bool check(bool ok, const std::string &what);
    template <class A, class B>
    bool equal(const A &actual, const B &expected, const std::string &what);
    int report() const;
};
extern Checks checks;

std::string narrow(const std::wstring &text);

// Waits for a state with a generous limit; false if it never came.
bool waitFor(const std::function<bool()> &state, std::chrono::milliseconds limit = std::chrono::seconds(30));

bool underWine();

// The push buttons among a window's children, in their order.
std::vector<HWND> buttonsOf(HWND window);

// The game's window of the process, the one shown.
HWND gameWindow(DWORD process);

// A running copy of the program.
class Nubo {
public:
    static std::wstring program; // set from the command line
    Nubo();
    ~Nubo();
    Nubo(const Nubo &) = delete;
    Nubo &operator=(const Nubo &) = delete;

    HWND window() const { return window_; }
    DWORD id() const { return process_.dwProcessId; }
    // Waits for the game window shown with controls other than the ones
    // known so far, and the event that built them returned: the program's
    // start, or a new game.
    bool waitForNewWindow();
    // Waits for the process to end; its status, or -1 if it did not.
    int waitForEnd();
    bool running() const;

    // The resolution the window is laid out for: the screen's, or the last
    // one changeResolution told it of.
    UINT dpi() const;
    // WM_DPICHANGED as Windows sends it, the suggested frame in the
    // program's own memory; false if it could not be delivered.
    bool changeResolution(UINT dpi, const RECT &suggested);
    // A rectangle of the tests' own model (pixels at 96 dots per inch) in
    // the client area's pixels at the window's resolution.
    RECT pixels(const pixels::Rect &rect) const;
    POINT centreOf(const pixels::Rect &rect) const;

    // The mouse messages of a click at a point of the client area, handled
    // before this returns.
    void click(POINT point) const;
    void clickSide(int side) const;
    // A click of the real mouse, through Windows' input.
    void mouseClick(POINT client) const;
    // Keys through Windows' input: each a virtual key, with Ctrl or Alt.
    // to: the window that gets them, the game's if none.
    void keys(std::initializer_list<WORD> keys, WORD modifier = 0, HWND to = nullptr) const;
    void choose(const std::string &item) const; // the menu item by its design name, as WM_COMMAND
    HWND button(const std::string &caption) const;

    // What a screen reader is told: the name of a child of the client area.
    std::string accName(long child) const;
    // Whether this system passes the client area's accessible object to
    // another process; where Wine cannot, says so once and leaves the
    // names unchecked.
    bool readerReachable() const;
    long sideChild(int side) const;
    long squareChild(int square) const;
    long labelChild(const std::string &name) const;

    // The client area as the screen shows it, 0x00BBGGRR for each pixel.
    struct Capture {
        int width = 0, height = 0;
        std::vector<std::uint32_t> pixels;
        // Outside the client area, a colour no pixel has.
        std::uint32_t at(POINT p) const
        {
            if (p.x < 0 || p.y < 0 || p.x >= width || p.y >= height)
                return 0xFFFFFFFF;
            return pixels[static_cast<std::size_t>(p.y * width + p.x)];
        }
        int count(const RECT &area, std::uint32_t color) const;
    };
    Capture capture() const;

    // A message box of the program: waits for it.
    HWND waitForBox() const;

private:
    PROCESS_INFORMATION process_{};
    HWND window_ = nullptr;
    HWND knownButton_ = nullptr; // New Game of the controls last found
    UINT told_ = 0; // the resolution of the last WM_DPICHANGED, 0 for none
    mutable IAccessible *accessible_ = nullptr;
    mutable HWND accessibleOf_ = nullptr;
};

// A box's title, text and buttons.
struct BoxSeen {
    std::string title;
    std::string text;
    std::vector<std::string> buttons;
    bool icon = false;
    HWND owner = nullptr;
};
BoxSeen readBox(HWND box);

// What a screen reader is told of a line and a box, in the game's words.
std::string lineName(int side, Model::Owner owner);
std::string boxName(int square, Model::Owner owner);

template <class A, class B>
bool Checks::equal(const A &actual, const B &expected, const std::string &what)
{
    const bool ok = actual == expected;
    if (!ok) {
        if constexpr (requires(std::string s) { s + actual; s + expected; })
            return check(false, what + ": got \"" + std::string(actual) + "\", wanted \"" + std::string(expected) + "\"");
        else
            return check(false, what + ": got " + std::to_string(actual) + ", wanted " + std::to_string(expected));
    }
    return check(true, what);
}
