#include "win32/loadedwindow.h"

#include "form/design.h"
#include "form/layout.h"
#include "form/menus.h"
#include "rules/board.h"
#include "win32/accessibility.h"
#include "win32/wide.h"

#include <dwmapi.h>
#include <oleacc.h>
#include <windowsx.h>

#include <algorithm>
#include <array>
#include <string>
#include <tuple>

namespace win32ui {

namespace {

constexpr DWORD Style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD ExStyle = WS_EX_CONTROLPARENT;

int scaled(int twips, UINT dpi)
{
    return design::pixels(twips, static_cast<int>(dpi));
}

// The first installed family of the design's choices for a face, found once.
// A bitmap face is passed over: it cannot be drawn crisply at every size.
std::wstring installedFamily(design::Face face)
{
    static const auto resolve = [](design::Face wanted) {
        HDC dc = GetDC(nullptr);
        std::wstring found;
        for (std::string_view name : layout::families(wanted)) {
            const std::wstring family = wide(name);
            LOGFONTW wanted{};
            wanted.lfCharSet = DEFAULT_CHARSET;
            lstrcpynW(wanted.lfFaceName, family.c_str(), LF_FACESIZE);
            bool scalable = false;
            EnumFontFamiliesExW(
                dc, &wanted,
                [](const LOGFONTW *, const TEXTMETRICW *, DWORD type, LPARAM result) -> int {
                    if (!(type & RASTER_FONTTYPE))
                        *reinterpret_cast<bool *>(result) = true;
                    return 1;
                },
                reinterpret_cast<LPARAM>(&scalable), 0);
            if (scalable) {
                found = family;
                break;
            }
        }
        ReleaseDC(nullptr, dc);
        return found;
    };
    static const std::wstring handwriting = resolve(design::Face::Handwriting);
    static const std::wstring sansSerif = resolve(design::Face::SansSerif);
    return face == design::Face::Handwriting ? handwriting : sansSerif;
}

HFONT makeFont(const design::Font &font, UINT dpi)
{
    LOGFONTW wanted{};
    // The em in pixels, not the cell: the text keeps its size against the grid.
    wanted.lfHeight = -design::fontPixels(font.points, static_cast<int>(dpi));
    wanted.lfWeight = FW_BOLD;
    wanted.lfCharSet = ANSI_CHARSET;
    wanted.lfOutPrecision = OUT_TT_PRECIS;
    wanted.lfQuality = CLEARTYPE_QUALITY;
    // Where neither face is installed, the family picks the nearest one.
    wanted.lfPitchAndFamily = VARIABLE_PITCH | (font.face == design::Face::Handwriting ? FF_SCRIPT : FF_SWISS);
    const std::wstring family = installedFamily(font.face);
    lstrcpynW(wanted.lfFaceName, family.c_str(), LF_FACESIZE);
    return CreateFontIndirectW(&wanted);
}

[[noreturn]] void failed(const char *what)
{
    throw toolkit::RuntimeError(std::string(what) + " failed (error " + std::to_string(GetLastError()) + ")");
}

} // namespace

void LoadedWindow::registerClass(HINSTANCE instance)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    windowClass.hIconSm = static_cast<HICON>(
        LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                   GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    windowClass.lpszClassName = ClassName;
    if (!RegisterClassExW(&windowClass))
        failed("RegisterClassEx");
}

LoadedWindow::LoadedWindow(HINSTANCE instance, HMENU menu, WindowEvents events) : events_(std::move(events))
{
    // Placed on the primary screen's work area first; centre() puts it in
    // the middle once its size is known. Made as large as the system's
    // resolution wants, mostly the window's own, so that it seldom needs
    // sizing again.
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const UINT systemDpi = GetDpiForSystem();
    RECT frame{0, 0, scaled(design::ClientArea.width, systemDpi), scaled(design::ClientArea.height, systemDpi)};
    AdjustWindowRectExForDpi(&frame, Style, TRUE, ExStyle, systemDpi);
    hwnd_ = CreateWindowExW(ExStyle, ClassName, wide(design::Title).c_str(), Style, work.left, work.top,
                            frame.right - frame.left, frame.bottom - frame.top, nullptr, menu, instance, this);
    if (!hwnd_) {
        DestroyMenu(menu);
        failed("CreateWindowEx");
    }
    try {
        palette_ = events_.palette();
        dpi_ = GetDpiForWindow(hwnd_);
        controls_ = buildControls(instance);
        applyDpi();
        centre();
    } catch (...) {
        // No destructor runs: the window must not outlive this object.
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
        hwnd_ = nullptr;
        releaseReader();
        for (const MadeFont &font : fonts_)
            DeleteObject(font.handle);
        if (ole_)
            OleUninitialize();
        throw;
    }
}

LoadedWindow::Controls::~Controls()
{
    for (HWND button : buttons)
        if (IsWindow(button))
            DestroyWindow(button);
}

LoadedWindow::~LoadedWindow()
{
    attached_ = false; // destroying it is no close by the player
    releaseReader();
    detached_.clear();
    controls_.reset();
    if (hwnd_) {
        const auto big = reinterpret_cast<HICON>(SendMessageW(hwnd_, WM_GETICON, ICON_BIG, 0));
        const auto small = reinterpret_cast<HICON>(SendMessageW(hwnd_, WM_GETICON, ICON_SMALL, 0));
        DestroyWindow(hwnd_);
        for (HICON icon : {big, small})
            if (icon)
                DestroyIcon(icon);
    }
    for (const MadeFont &font : fonts_)
        DeleteObject(font.handle);
    if (ole_)
        OleUninitialize(); // once the objects a reader was handed are gone
}

void LoadedWindow::releaseReader()
{
    if (accessible_) {
        accessible_->disconnect();
        accessible_->Release();
        accessible_ = nullptr;
    }
}

void LoadedWindow::detach()
{
    attached_ = false;
    clicks_.cancel();
    if (GetCapture() == hwnd_)
        ReleaseCapture();
    for (HWND button : controls_->buttons)
        ShowWindow(button, SW_HIDE);
    InvalidateRect(hwnd_, nullptr, FALSE);
}

void LoadedWindow::rebuild(HMENU menu)
{
    const HMENU old = GetMenu(hwnd_);
    SetMenu(hwnd_, menu);
    if (old)
        DestroyMenu(old);
    std::unique_ptr<Controls> fresh = buildControls(reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(hwnd_, GWLP_HINSTANCE)));
    // A handler of the old controls may still be running: they go once the
    // message being handled has returned.
    detached_.push_back(std::move(controls_));
    controls_ = std::move(fresh);
    ++load_;
    attached_ = true;
    focused_ = nullptr;
    placeButtons();
    centre();
    InvalidateRect(hwnd_, nullptr, FALSE);
}

void LoadedWindow::releaseDetached()
{
    detached_.clear();
}

std::unique_ptr<LoadedWindow::Controls> LoadedWindow::buildControls(HINSTANCE instance)
{
    building_ = true;
    auto controls = std::make_unique<Controls>();
    auto make = [this, &controls](std::string name, const design::Rect &rect,
                                  std::optional<design::Font> font) -> form::LabelModel & {
        controls->owned.push_back(std::make_unique<LabelControl>(
            std::move(name), rect, font,
            [this](const LabelControl &changed, LabelControl::Shown shown) { labelChanged(changed, shown); }));
        return *controls->owned.back();
    };
    controls->labels.buildLabels(make);
    controls->labels.buildBoard(make);
    for (std::size_t i = 0; i < design::Buttons.size(); ++i) {
        HWND button = CreateWindowExW(
            0, L"BUTTON", wide(design::Buttons[i].caption).c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
            0, 0, 0, 0, hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(FirstButtonId + i)), instance, nullptr);
        if (!button) {
            building_ = false;
            failed("CreateWindowEx for a button");
        }
        controls->buttons.push_back(button);
    }
    building_ = false;
    return controls;
}

LabelControl &LoadedWindow::label(std::string_view name) const
{
    return static_cast<LabelControl &>(controls_->labels.label(name));
}

HWND LoadedWindow::button(std::string_view name) const
{
    return controls_->buttons[form::indexByName(design::Buttons, name)];
}

GameControls LoadedWindow::gameControls()
{
    return controls_->labels.gameControls();
}

RECT LoadedWindow::pixels(const design::Rect &rect) const
{
    const layout::PixelRect area = layout::pixels(rect, static_cast<int>(dpi_));
    return {area.left, area.top, area.right(), area.bottom()};
}

std::int16_t LoadedWindow::sideAt(POINT point) const
{
    return layout::sideAt(point.x, point.y, static_cast<int>(dpi_));
}

void LoadedWindow::clickSide(std::int16_t index)
{
    if (attached_ && index >= 1 && index <= board::SideCount)
        events_.sideClicked(index);
}

HFONT LoadedWindow::fontFor(const design::Font &font) const
{
    for (const MadeFont &made : fonts_)
        if (made.font.face == font.face && made.font.points == font.points)
            return made.handle;
    return nullptr;
}

void LoadedWindow::applyDpi()
{
    std::vector<MadeFont> old = std::move(fonts_);
    fonts_.clear();
    auto need = [this](const design::Font &font) {
        if (!fontFor(font)) {
            HFONT handle = makeFont(font, dpi_);
            if (!handle)
                failed("CreateFontIndirect");
            fonts_.push_back({font, handle});
        }
    };
    for (const design::LabelDesign &label : design::Labels)
        need(label.font);
    for (const design::ButtonDesign &button : design::Buttons)
        need(button.font);
    placeButtons();
    // The icons at this resolution's sizes, not stretched from another's.
    // At the system's resolution they are the class's, loaded once: the
    // window then has none of its own, which spares loading and handing
    // the same images to the window manager again.
    const bool ownIcons = dpi_ != GetDpiForSystem();
    for (const auto &[which, width, height] : {std::tuple{ICON_BIG, SM_CXICON, SM_CYICON},
                                               std::tuple{ICON_SMALL, SM_CXSMICON, SM_CYSMICON}}) {
        HICON icon = nullptr;
        if (ownIcons) {
            icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                 GetSystemMetricsForDpi(width, dpi_),
                                                 GetSystemMetricsForDpi(height, dpi_), LR_DEFAULTCOLOR));
            if (!icon)
                continue;
        } else if (!SendMessageW(hwnd_, WM_GETICON, which, 0)) {
            continue;
        }
        if (HICON old = reinterpret_cast<HICON>(SendMessageW(hwnd_, WM_SETICON, which, reinterpret_cast<LPARAM>(icon))))
            DestroyIcon(old);
    }
    RECT window{};
    GetWindowRect(hwnd_, &window);
    fitClientArea(window.left, window.top);
    for (const MadeFont &font : old)
        DeleteObject(font.handle);
    InvalidateRect(hwnd_, nullptr, FALSE);
}

void LoadedWindow::placeButtons()
{
    for (std::size_t i = 0; i < design::Buttons.size(); ++i) {
        const RECT area = pixels(design::Buttons[i].rect);
        HWND button = controls_->buttons[i];
        SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(fontFor(design::Buttons[i].font)), FALSE);
        SetWindowPos(button, nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void LoadedWindow::fitClientArea(int left, int top)
{
    const int width = scaled(design::ClientArea.width, dpi_);
    const int height = scaled(design::ClientArea.height, dpi_);
    RECT frame{0, 0, width, height};
    AdjustWindowRectExForDpi(&frame, Style, TRUE, ExStyle, dpi_);
    RECT now{};
    GetWindowRect(hwnd_, &now);
    if (now.left != left || now.top != top || now.right - now.left != frame.right - frame.left
        || now.bottom - now.top != frame.bottom - frame.top)
        SetWindowPos(hwnd_, nullptr, left, top, frame.right - frame.left, frame.bottom - frame.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    // A menu bar that wraps, or a frame that differs from what the system
    // computed, shows in the client area: make up the difference.
    RECT client{};
    GetClientRect(hwnd_, &client);
    if (client.right != width || client.bottom != height)
        SetWindowPos(hwnd_, nullptr, 0, 0, frame.right - frame.left + width - client.right,
                     frame.bottom - frame.top + height - client.bottom, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
}

void LoadedWindow::centre()
{
    RECT window{};
    GetWindowRect(hwnd_, &window);
    // The frame as Windows draws it, without the invisible borders it adds
    // around a window, where the desktop window manager says so.
    RECT frame = window;
    if (IsWindowVisible(hwnd_)) {
        RECT bounds{};
        if (SUCCEEDED(DwmGetWindowAttribute(hwnd_, DWMWA_EXTENDED_FRAME_BOUNDS, &bounds, sizeof bounds))
            && bounds.right > bounds.left)
            frame = bounds;
    }
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT &work = monitor.rcWork;
    const layout::Point place = layout::centred(frame.right - frame.left, frame.bottom - frame.top,
                                                {work.left, work.top, work.right - work.left, work.bottom - work.top});
    const int left = place.x;
    const int top = place.y;
    // Shown, it is mostly where it was put while hidden already.
    if (left != frame.left || top != frame.top)
        SetWindowPos(hwnd_, nullptr, left - (frame.left - window.left), top - (frame.top - window.top), 0, 0,
                     SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
}

void LoadedWindow::show()
{
    ShowWindow(hwnd_, SW_SHOW);
    centre();
    SetForegroundWindow(hwnd_);
    // The first button in tab order has the focus.
    SetFocus(controls_->buttons.front());
    UpdateWindow(hwnd_);
}

void LoadedWindow::labelChanged(const LabelControl &label, LabelControl::Shown shown)
{
    if (building_)
        return; // shown once built
    // A hidden window has nothing on the screen to bring up to date, and
    // showing it paints all of it: the Load event's changes cost nothing.
    if (IsWindowVisible(hwnd_)) {
        const RECT area = pixels(label.rect());
        InvalidateRect(hwnd_, &area, FALSE);
    }
    if (shown == LabelControl::Shown::Name && accessible_)
        accessible_->nameChanged(label);
}

void LoadedWindow::announce(const std::wstring &sentence)
{
    announcement_ = sentence;
    ClientAccessible::announced(hwnd_);
}

void LoadedWindow::paint(HDC target, const RECT &dirty)
{
    // Painted off screen and copied in one go, so nothing flickers.
    const int width = dirty.right - dirty.left;
    const int height = dirty.bottom - dirty.top;
    if (width <= 0 || height <= 0 || !controls_)
        return;
    HDC dc = CreateCompatibleDC(target);
    HBITMAP bitmap = CreateCompatibleBitmap(target, width, height);
    const HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    SetViewportOrgEx(dc, -dirty.left, -dirty.top, nullptr);

    SetDCBrushColor(dc, palette_.background());
    FillRect(dc, &dirty, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    // One pixel of the design, rounded as every other line at this resolution.
    const int borderWidth = layout::scaled(1, static_cast<int>(dpi_));
    for (std::size_t i = 0; i < design::Labels.size(); ++i) {
        const LabelControl &label = labelAt(i);
        label.paint(dc, pixels(label.rect()), fontFor(*label.font()), borderWidth, palette_);
    }

    // The line under the title, in front of it: centred on its y.
    const layout::PixelRect line = layout::titleLine(static_cast<int>(dpi_));
    const RECT bar{line.left, line.top, line.right(), line.bottom()};
    SetDCBrushColor(dc, palette_.titleLine());
    FillRect(dc, &bar, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));

    // Dots first, so that every side lies in front of the dots it touches.
    SetDCBrushColor(dc, palette_.designed(design::DotColor));
    SetDCPenColor(dc, palette_.designed(design::DotColor));
    const HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(DC_BRUSH));
    const HGDIOBJ oldPen = SelectObject(dc, GetStockObject(DC_PEN));
    for (std::int16_t dot = 1; dot <= board::DotCount; ++dot) {
        const RECT area = pixels(design::dotRect(dot));
        Ellipse(dc, area.left, area.top, area.right, area.bottom);
    }
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    for (std::int16_t square = 1; square <= board::SquareCount; ++square)
        this->square(square).paint(dc, pixels(design::squareRect(square)), nullptr, borderWidth, palette_);
    for (std::int16_t side = 1; side <= board::SideCount; ++side)
        this->side(side).paint(dc, pixels(design::sideRect(side)), nullptr, borderWidth, palette_);

    SetViewportOrgEx(dc, 0, 0, nullptr);
    BitBlt(target, dirty.left, dirty.top, width, height, dc, 0, 0, SRCCOPY);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

LRESULT CALLBACK LoadedWindow::windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto *window = static_cast<LoadedWindow *>(reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams);
        window->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
    }
    auto *window = reinterpret_cast<LoadedWindow *>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!window)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // Nothing reaches the object once its window is gone, nor a reader.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        window->hwnd_ = nullptr;
        window->releaseReader();
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    try {
        return window->handle(message, wParam, lParam);
    } catch (...) {
        // Windows' code between here and the message loop cannot pass an
        // error on: the game reports it and ends, as for a handler's.
        window->events_.failed(std::current_exception());
        return 0;
    }
}

LRESULT LoadedWindow::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd_, &ps);
        paint(dc, ps.rcPaint);
        EndPaint(hwnd_, &ps);
        return 0;
    }
    case WM_PRINTCLIENT: {
        RECT client{};
        GetClientRect(hwnd_, &client);
        paint(reinterpret_cast<HDC>(wParam), client);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1; // painting covers all of it
    case WM_CTLCOLORBTN:
        // The corners around a push button show the client area's colour.
        SetDCBrushColor(reinterpret_cast<HDC>(wParam), palette_.background());
        return reinterpret_cast<LRESULT>(GetStockObject(DC_BRUSH));
    case WM_LBUTTONDOWN: {
        const std::int16_t side = attached_ ? sideAt({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) : 0;
        clicks_.press(side);
        if (side)
            SetCapture(hwnd_);
        return 0;
    }
    case WM_LBUTTONUP: {
        // Asked before the capture goes, which cancels the press.
        const std::int16_t clicked = clicks_.release(sideAt({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}));
        if (GetCapture() == hwnd_)
            ReleaseCapture();
        if (clicked)
            clickSide(clicked);
        return 0;
    }
    case WM_APP:
        // A screen reader's default action on a side, posted by it during
        // the load it was asked of.
        if (static_cast<unsigned>(lParam) == load_)
            clickSide(static_cast<std::int16_t>(wParam));
        return 0;
    case WM_CAPTURECHANGED:
        clicks_.cancel();
        return 0;
    case WM_COMMAND: {
        if (!attached_)
            return 0;
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        const std::vector<menus::Item> &items = menus::items();
        if (lParam && code == BN_CLICKED) {
            // A button of this load: an earlier load's waits hidden to go.
            const auto &buttons = controls_->buttons;
            const auto found = std::find(buttons.begin(), buttons.end(), reinterpret_cast<HWND>(lParam));
            if (found != buttons.end())
                events_.command(design::Buttons[static_cast<std::size_t>(found - buttons.begin())].name);
        } else if (!lParam && id >= FirstMenuItemId && id < FirstMenuItemId + static_cast<int>(items.size()))
            events_.command(items[static_cast<std::size_t>(id - FirstMenuItemId)].name);
        return 0;
    }
    case WM_DPICHANGED: {
        // Moved to a screen of another resolution, or the resolution
        // changed: everything is laid out again, and the game goes on.
        dpi_ = HIWORD(wParam) ? HIWORD(wParam) : GetDpiForWindow(hwnd_);
        const auto *suggested = reinterpret_cast<const RECT *>(lParam);
        SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        applyDpi();
        return 0;
    }
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
        // A theme switched on or off, or colours changed: painted again in them.
        palette_ = events_.palette();
        InvalidateRect(hwnd_, nullptr, FALSE);
        break;
    case WM_GETOBJECT:
        if (static_cast<LONG>(lParam) == static_cast<LONG>(OBJID_CLIENT)) {
            // Screen readers reach the window's objects over COM, started on
            // this thread when one first asks: most games have no reader.
            // Ended with the window, where this started it.
            if (!ole_)
                ole_ = SUCCEEDED(OleInitialize(nullptr));
            if (!accessible_)
                accessible_ = new ClientAccessible(*this);
            return LresultFromObject(IID_IAccessible, wParam, accessible_);
        }
        break;
    case WM_ACTIVATE:
        // Back to the control that had the focus, the first button at first.
        if (LOWORD(wParam) == WA_INACTIVE) {
            if (HWND focus = GetFocus(); focus && IsChild(hwnd_, focus))
                focused_ = focus;
        } else if (controls_) {
            SetFocus(focused_ && IsWindow(focused_) ? focused_ : controls_->buttons.front());
        }
        return 0;
    case WM_SETFOCUS:
        if (controls_)
            SetFocus(focused_ && IsWindow(focused_) ? focused_ : controls_->buttons.front());
        return 0;
    case WM_CLOSE:
        // A window already unloaded is gone as far as the player knows.
        if (attached_)
            DestroyWindow(hwnd_);
        return 0;
    case WM_DESTROY:
        if (attached_) {
            attached_ = false;
            events_.closed();
        }
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

} // namespace win32ui
