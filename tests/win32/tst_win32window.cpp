// The Windows window's own guarantees, checked in its own process: a window
// whose controls cannot be made goes with its object; New Game builds its
// controls in the window that stays shown; an error while the
// window handles a message never leaves its window procedure; COM, started
// for a screen reader, is ended with the window; a caption too wide for its
// label is drawn smaller on one line; and in each of Windows 11's contrast
// themes the window paints in the theme's colours, a design colour staying
// only where it stands out from the theme's background.
//
//   tst_win32window lifetime|captions|contrast

#include "tests/win32/player.h"

#include "form/frmnubo.h"
#include "win32/contrast.h"
#include "win32/labelcontrol.h"
#include "win32/loadedwindow.h"
#include "win32/win32windowsystem.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

void pump(win32ui::Win32WindowSystem &system)
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        system.dispatch(message);
}

std::wstring classOf(HWND window)
{
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

// The game windows of this thread, shown or not.
int gameWindows()
{
    int count = 0;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM data) -> BOOL {
            if (classOf(window) == L"frmNubo")
                ++*reinterpret_cast<int *>(data);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count;
}

// A bitmap to paint into, read back as 0x00BBGGRR.
struct Canvas {
    int width, height;
    HDC dc = CreateCompatibleDC(nullptr);
    void *bits = nullptr;
    HBITMAP bitmap;
    HGDIOBJ old;
    Canvas(int w, int h, COLORREF fill) : width(w), height(h)
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        old = SelectObject(dc, bitmap);
        SetDCBrushColor(dc, fill);
        const RECT all{0, 0, w, h};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    }
    ~Canvas()
    {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    Canvas(const Canvas &) = delete;
    Canvas &operator=(const Canvas &) = delete;
    std::uint32_t at(int x, int y) const
    {
        GdiFlush();
        const std::uint32_t bgra = static_cast<const std::uint32_t *>(bits)[y * width + x];
        return ((bgra & 0xFF) << 16) | (bgra & 0xFF00) | ((bgra >> 16) & 0xFF);
    }
    int count(const RECT &r, std::uint32_t color) const
    {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += at(x, y) == color;
        return n;
    }
};

RECT rectOf(const pixels::Rect &r)
{
    return {r.x, r.y, r.x + r.width, r.y + r.height};
}

// ---------------------------------------------------------------------------

HWND madeGameWindow = nullptr;

LRESULT CALLBACK refuseButtons(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND) {
        const std::wstring kind = classOf(reinterpret_cast<HWND>(wParam));
        if (kind == L"frmNubo")
            madeGameWindow = reinterpret_cast<HWND>(wParam);
        if (CompareStringOrdinal(kind.c_str(), -1, L"Button", -1, TRUE) == CSTR_EQUAL)
            return 1; // refused: CreateWindowEx fails
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

win32ui::WindowEvents quietEvents()
{
    win32ui::WindowEvents events;
    events.sideClicked = [](std::int16_t) {};
    events.command = [](std::string_view) {};
    events.closed = [] {};
    events.failed = [](std::exception_ptr) { checks.check(false, "no error while the window is built"); };
    events.palette = [] { return win32ui::Palette::system(false); };
    return events;
}

HWND gameWindowWatched = nullptr;
int hidingsSeen = 0;

LRESULT CALLBACK watchHiding(int code, WPARAM wParam, LPARAM lParam)
{
    const auto *sent = reinterpret_cast<const CWPSTRUCT *>(lParam);
    if (code == HC_ACTION && sent->hwnd == gameWindowWatched
        // ShowWindow hides through this too.
        && sent->message == WM_WINDOWPOSCHANGING
        && (reinterpret_cast<const WINDOWPOS *>(sent->lParam)->flags & SWP_HIDEWINDOW))
        ++hidingsSeen;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void lifetime()
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    {
        // COM is this thread's only where the window started it.
        win32ui::Win32WindowSystem system(instance);
        form::FrmNubo form(system);
        form.Show();
        pump(system);
        HWND window = gameWindow(GetCurrentProcessId());
        if (!checks.check(window != nullptr, "the game's window shows"))
            return;
        IAccessible *object = nullptr;
        checks.check(SUCCEEDED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                                          reinterpret_cast<void **>(&object)))
                         && object,
                     "a reader gets the window's object");
        if (object)
            object->Release();

        // New Game builds its controls in the window that stays shown: a
        // hidden window would wait on the window manager to come back.
        hidingsSeen = 0;
        gameWindowWatched = window;
        HHOOK watch = SetWindowsHookExW(WH_CALLWNDPROC, watchHiding, nullptr, GetCurrentThreadId());
        form.clickOn("cmdNewGame");
        pump(system);
        UnhookWindowsHookEx(watch);
        checks.check(hidingsSeen == 0 && IsWindowVisible(window) && gameWindow(GetCurrentProcessId()) == window,
                     "New Game keeps the one window shown: hidden " + std::to_string(hidingsSeen) + " times");

        // A window whose buttons cannot be made: the constructor fails, and
        // its window is gone with it, nothing left to reach freed memory.
        HHOOK hook = SetWindowsHookExW(WH_CBT, refuseButtons, nullptr, GetCurrentThreadId());
        const int before = gameWindows();
        bool threw = false;
        try {
            win32ui::LoadedWindow refused(instance, CreateMenu(), quietEvents());
        } catch (const toolkit::RuntimeError &) {
            threw = true;
        }
        UnhookWindowsHookEx(hook);
        checks.check(threw, "a window whose buttons cannot be made fails to build");
        checks.check(madeGameWindow && !IsWindow(madeGameWindow), "... and its window is destroyed");
        checks.equal(gameWindows(), before, "... and no other window of the game is left");
        // Messages that would reach the object, had its window lived on.
        PostMessageW(madeGameWindow, WM_PAINT, 0, 0);
        pump(system);

        // An error while a message is handled stays inside: the events hear
        // of it, the sender gets its answer.
        win32ui::WindowEvents events = quietEvents();
        int asked = 0;
        std::string heard;
        events.palette = [&asked] {
            if (++asked > 1)
                throw toolkit::RuntimeError("the colours cannot be read");
            return win32ui::Palette::system(false);
        };
        events.failed = [&heard](std::exception_ptr error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception &e) {
                heard = e.what();
            }
        };
        win32ui::LoadedWindow failing(instance, CreateMenu(), events);
        bool escaped = false;
        try {
            SendMessageW(failing.hwnd(), WM_SYSCOLORCHANGE, 0, 0);
        } catch (...) {
            escaped = true;
        }
        checks.check(!escaped, "an error while a message is handled does not reach the sender");
        checks.equal(heard, std::string("the colours cannot be read"), "the window reports the error it had");
    }
    // Everything of the game is gone: a thread of another apartment kind may
    // start now, which it cannot while the window's COM is still started.
    const HRESULT again = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lx", static_cast<unsigned long>(again));
    checks.check(again == S_OK, std::string("COM is ended as often as the window started it: ") + code);
    if (SUCCEEDED(again))
        CoUninitialize();
}

void captions()
{
    // RED's score box at 96 dots per inch: 81 by 33 pixels, a 1 pixel border.
    HFONT font = CreateFontW(-20, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_TT_PRECIS, 0,
                             NONANTIALIASED_QUALITY, VARIABLE_PITCH | FF_SWISS, L"Liberation Sans");
    const win32ui::Palette palette = win32ui::Palette::system(false);
    struct Case {
        const char *caption;
        bool fits;
    };
    for (const Case &c : {Case{"0", true}, Case{"GREEN Score: 13", false}, Case{"Winner:\r\nGREEN Score", false}}) {
        win32ui::LabelControl label("lblScoreRed", {780, 2955, 1215, 495}, design::Font{design::Face::SansSerif, 15},
                                    [](const win32ui::LabelControl &, win32ui::LabelControl::Shown) {});
        label.setCaption(c.caption);
        label.setForeColor(0x000000);
        label.setBorder(true);
        Canvas canvas(81, 33, RGB(255, 255, 255));
        label.paint(canvas.dc, {0, 0, 81, 33}, font, 1, palette);
        // The ink: where it reaches, inside the border.
        int top = 33, bottom = -1, left = 81, right = -1;
        for (int y = 1; y < 32; ++y)
            for (int x = 1; x < 80; ++x)
                if (canvas.at(x, y) != 0xFFFFFF) {
                    top = std::min(top, y), bottom = std::max(bottom, y);
                    left = std::min(left, x), right = std::max(right, x);
                }
        const std::string what = std::string("the caption \"") + c.caption + "\"";
        if (c.fits) {
            // As the font draws it, unchanged: the same pixels as drawn plainly.
            Canvas plain(81, 33, RGB(255, 255, 255));
            const HGDIOBJ old = SelectObject(plain.dc, font);
            SetBkMode(plain.dc, TRANSPARENT);
            RECT inside{1, 1, 80, 32};
            DrawTextW(plain.dc, L"0", 1, &inside, DT_CENTER | DT_TOP | DT_NOPREFIX);
            SelectObject(plain.dc, old);
            int differ = 0;
            for (int y = 1; y < 32; ++y)
                for (int x = 1; x < 80; ++x)
                    differ += canvas.at(x, y) != plain.at(x, y);
            checks.equal(differ, 0, what + " that fits keeps its designed size");
            continue;
        }
        checks.check(right >= 0, what + " is drawn");
        // Shrunk, not wrapped: its lines stay its own, all of them inside,
        // none cut at the bottom.
        const bool twoLines = std::string(c.caption).find("\r\n") != std::string::npos;
        checks.check(bottom < 31, what + " ends above the bottom border: its last ink on row " + std::to_string(bottom));
        checks.check(left > 1 || right < 79, what + " is not cut at the sides: columns " + std::to_string(left) + " to "
                         + std::to_string(right));
        // On one line the ink is no taller than a line of the designed font
        // (20 pixels to the em); two lines of it need more than that.
        const int height = bottom - top + 1;
        checks.check(twoLines ? height > 12 : height <= 20, what + " keeps its " + (twoLines ? "two lines" : "one line")
                         + ": ink " + std::to_string(height) + " pixels tall");
    }
    DeleteObject(font);
}

// The window painted into a bitmap as it paints itself.
std::unique_ptr<Canvas> paintedWindow(HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    auto canvas = std::make_unique<Canvas>(client.right, client.bottom, RGB(1, 2, 3));
    SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas->dc), PRF_CLIENT);
    return canvas;
}

void contrast()
{
    const int elements[] = {COLOR_WINDOW, COLOR_WINDOWTEXT, COLOR_WINDOWFRAME, COLOR_BTNFACE, COLOR_BTNTEXT, COLOR_HOTLIGHT};
    COLORREF saved[std::size(elements)];
    for (std::size_t i = 0; i < std::size(elements); ++i)
        saved[i] = GetSysColor(elements[i]);
    // Pixels read back as 0x00BBGGRR; the themes' colours as #RRGGBB.
    const auto bgr = [](std::uint32_t rgb) { return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | (rgb >> 16); };
    struct Theme {
        const char *name;
        bool highContrast;
        std::uint32_t window, text, buttonFace, buttonText, hyperlink; // #RRGGBB
        // What each part must show, #RRGGBB: the design's blue (title and
        // dots), red and green stay where they stand out at least 3:1 from
        // the background (worked out by hand from their luminances) and take
        // the hyperlink colour where they do not.
        std::uint32_t blue, red, green;
    };
    constexpr std::uint32_t Blue = 0x0000FF, Red = 0xFF0000, Green = 0x00C000;
    const Theme themes[] = {
        // Windows 11's four contrast themes: background, text, button face
        // and text, hyperlink.
        {"Aquatic", true, 0x202020, 0xFFFFFF, 0x202020, 0xFFFFFF, 0x75E9FC, 0x75E9FC, Red, Green},
        {"Desert", true, 0xFFFAEF, 0x3D3D3D, 0xFFFAEF, 0x202020, 0x1C5E75, Blue, Red, 0x1C5E75},
        {"Dusk", true, 0x2D3236, 0xFFFFFF, 0x2D3236, 0xB6F6F0, 0x70EBDE, 0x70EBDE, Red, Green},
        {"Night sky", true, 0x000000, 0xFFFFFF, 0x292929, 0xFFEE32, 0x8080FF, 0x8080FF, Red, Green},
        // Normal mode is the design's whatever the system's colours: its white
        // background, the system's text, line and border colours.
        {"normal, in the system's usual colours", false, 0xFFFFFF, 0x000000, 0xF0F0F0, 0x000000, 0x0066CC, Blue, Red, Green},
        {"normal, under dark system colours", false, 0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF, 0x8080FF, Blue, Red, Green},
    };
    for (const Theme &theme : themes) {
        // The frame colour, which contrast themes do not let a player set,
        // is one no part may take.
        const COLORREF colours[] = {bgr(theme.window), bgr(theme.text), RGB(0x80, 0x40, 0x20),
                                    bgr(theme.buttonFace), bgr(theme.buttonText), bgr(theme.hyperlink)};
        SetSysColors(static_cast<int>(std::size(elements)), elements, colours);
        const bool highContrast = theme.highContrast;
        win32ui::Win32WindowSystem system(GetModuleHandleW(nullptr),
                                          [highContrast] { return win32ui::Palette::system(highContrast); });
        form::FrmNubo form(system);
        form.Show();
        pump(system);
        form.sideClicked(1); // RED draws the first side: GREEN to move
        pump(system);
        HWND window = gameWindow(GetCurrentProcessId());
        if (!checks.check(window != nullptr, std::string(theme.name) + ": the window shows"))
            continue;
        const auto shot = paintedWindow(window);
        const std::string in = std::string(theme.name) + ": ";
        const std::uint32_t background = highContrast ? bgr(theme.window) : 0xFFFFFF;
        checks.equal(shot->at(2, 200), background, in + "the background");
        checks.check(shot->count(rectOf(pixels::PlayerTurnLabel), bgr(theme.text)) > 20,
                     in + "\"Player Turn:\" shows in the text colour");
        checks.equal(shot->at(209, pixels::TitleLineRow), bgr(theme.text), in + "the line under the title");
        const pixels::Rect score = pixels::RedScoreBox;
        checks.equal(shot->at(score.x, score.centreY()), bgr(theme.text), in + "the border of RED's score");
        checks.check(shot->count(rectOf(score), bgr(theme.text)) > 20, in + "RED's score shows in the text colour");
        checks.check(shot->count(rectOf(pixels::TitleLabel), bgr(theme.blue)) > 20, in + "the title's colour");
        checks.equal(shot->at(pixels::dot(8).centreX(), pixels::dot(8).centreY()), bgr(theme.blue), in + "a dot's colour");
        checks.equal(shot->at(pixels::side(1).centreX(), pixels::side(1).centreY()), bgr(theme.red),
                     in + "the side RED drew");
        checks.check(shot->count(rectOf(pixels::TurnBox), bgr(theme.green)) > 20, in + "the turn in GREEN's colour");
    }
    SetSysColors(static_cast<int>(std::size(elements)), elements, saved);
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc < 2) {
        std::printf("usage: tst_win32window lifetime|captions|contrast\n");
        return 2;
    }
    const std::wstring group = argv[1];
    if (group == L"lifetime")
        lifetime();
    else if (group == L"captions")
        captions();
    else if (group == L"contrast")
        contrast();
    else
        checks.check(false, "a group of checks named " + narrow(group));
    return checks.report();
}
