// Measures how long the Windows program takes from its start to its first
// painted frame, against a bare Win32 window with the same two-menu bar, and
// the peak memory of each. Both are watched from outside, as a player sees
// them: a window of the started process is shown, has nothing left to paint,
// and the screen shows its client area painted. Prints medians; it is not a
// test and asserts nothing.
//
//   nubo-win32bench [runs] [nubo.exe]
//
// Built a second time as nubo-win32bench-bare, a program of the same kind as
// nubo.exe (a windowed one, linked statically), it is the bare window.

#include "form/design.h"

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

#ifdef NUBO_BARE_WINDOW

std::wstring wide(std::string_view text)
{
    std::wstring result;
    for (char c : text)
        result.push_back(static_cast<unsigned char>(c));
    return result;
}

// The plainest window with the design's menus, shortcuts shown and
// accelerated, and a white client area of the design's size.
LRESULT CALLBACK bareProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        FillRect(dc, &ps.rcPaint, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

int bare(HINSTANCE instance)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = bareProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    windowClass.lpszClassName = L"bare";
    RegisterClassExW(&windowClass);

    HMENU bar = CreateMenu();
    std::vector<ACCEL> accelerators;
    WORD id = 100;
    for (const design::MenuDesign &menu : design::Menus) {
        HMENU popup = CreatePopupMenu();
        for (const design::MenuItemDesign &item : menu.items) {
            if (item.caption == "-") {
                AppendMenuW(popup, MF_SEPARATOR, id, nullptr);
            } else {
                AppendMenuW(popup, MF_STRING, id, (wide(item.caption) + L"\t" + wide(item.shortcut)).c_str());
                accelerators.push_back({FVIRTKEY | FCONTROL, static_cast<WORD>(item.shortcut.back()), id});
            }
            ++id;
        }
        AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), wide(menu.caption).c_str());
    }
    HACCEL table = CreateAcceleratorTableW(accelerators.data(), static_cast<int>(accelerators.size()));

    constexpr DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT frame{0, 0, design::pixels(design::ClientArea.width), design::pixels(design::ClientArea.height)};
    AdjustWindowRectEx(&frame, style, TRUE, 0);
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    HWND window = CreateWindowExW(0, L"bare", wide(design::Title).c_str(), style,
                                  work.left + (work.right - work.left - width) / 2,
                                  work.top + (work.bottom - work.top - height) / 2, width, height, nullptr, bar,
                                  instance, nullptr);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        if (!TranslateAcceleratorW(window, table, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    return 0;
}

#else

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Found {
    DWORD process;
    HWND window;
};

HWND shownWindowOf(DWORD process)
{
    Found found{process, nullptr};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto *f = reinterpret_cast<Found *>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == f->process && IsWindowVisible(window) && GetMenu(window)) {
                f->window = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found.window;
}

COLORREF screenPixel(HWND window, POINT client)
{
    ClientToScreen(window, &client);
    HDC screen = GetDC(nullptr);
    const COLORREF color = GetPixel(screen, client.x, client.y);
    ReleaseDC(nullptr, screen);
    return color;
}

// Where the first frame shows, and what it shows there: the game's first
// dot in its colour, the bare window's white.
struct Painted {
    POINT at;
    COLORREF color;
};

struct StartUp {
    double milliseconds;    // wall clock, from the start to the painted frame
    double peakKiB;         // its peak working set by then
};

StartUp start(const std::wstring &program, const Painted &painted)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::wstring commandLine = L"\"" + program + L"\"";
    const auto begin = std::chrono::steady_clock::now();
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        std::fprintf(stderr, "cannot start %ls (error %lu)\n", program.c_str(), GetLastError());
        std::exit(1);
    }
    // Polled once a millisecond: the window shown, no part of it left to
    // paint, and its pixels on the screen.
    HWND window = nullptr;
    const auto limit = begin + std::chrono::seconds(60);
    for (;;) {
        if (!window)
            window = shownWindowOf(process.dwProcessId);
        if (window && !GetUpdateRect(window, nullptr, FALSE) && screenPixel(window, painted.at) == painted.color)
            break;
        if (std::chrono::steady_clock::now() > limit) {
            std::fprintf(stderr, "%ls showed no painted window within a minute\n", program.c_str());
            TerminateProcess(process.hProcess, 1);
            std::exit(1);
        }
        Sleep(1);
    }
    const auto end = std::chrono::steady_clock::now();
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(process.hProcess, &memory, sizeof memory);
    TerminateProcess(process.hProcess, 0);
    WaitForSingleObject(process.hProcess, 30000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return {std::chrono::duration<double, std::milli>(end - begin).count(),
            static_cast<double>(memory.PeakWorkingSetSize) / 1024};
}

std::wstring besideThis(const wchar_t *relative)
{
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path = self;
    path.erase(path.find_last_of(L"\\/") + 1);
    return path + relative;
}

#endif

} // namespace

#ifdef NUBO_BARE_WINDOW

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    return bare(instance);
}

#else

int wmain(int argc, wchar_t **argv)
{
    // Pixels as the screen has them.
    SetProcessDPIAware();
    timeBeginPeriod(1);
    const int runs = argc > 1 ? std::max(3, _wtoi(argv[1])) : 21;
    std::wstring nubo = argc > 2 ? argv[2] : besideThis(L"win32\\nubo.exe");
    // A program named by its Unix path runs from Wine's Z: drive.
    if (!nubo.empty() && nubo[0] == L'/') {
        nubo = L"Z:" + nubo;
        std::replace(nubo.begin(), nubo.end(), L'/', L'\\');
    }
    const std::wstring bareProgram = besideThis(L"nubo-win32bench-bare.exe");

    const design::Rect firstDot = design::dotRect(1);
    const Painted nuboPainted{{design::pixels(firstDot.left + firstDot.width / 2),
                               design::pixels(firstDot.top + firstDot.height / 2)},
                              static_cast<COLORREF>(design::DotColor)};
    const Painted barePainted{{design::pixels(design::ClientArea.width) / 2, design::pixels(design::ClientArea.height) / 2},
                              RGB(255, 255, 255)};

    // The two programs in turn, each first every other time, so both see
    // the same machine; one run of each first, to warm the caches.
    start(nubo, nuboPainted);
    start(bareProgram, barePainted);
    std::vector<double> nuboTimes, bareTimes, nuboPeaks, barePeaks;
    for (int run = 0; run < runs; ++run) {
        StartUp n, b;
        if (run % 2) {
            b = start(bareProgram, barePainted);
            n = start(nubo, nuboPainted);
        } else {
            n = start(nubo, nuboPainted);
            b = start(bareProgram, barePainted);
        }
        nuboTimes.push_back(n.milliseconds);
        bareTimes.push_back(b.milliseconds);
        nuboPeaks.push_back(n.peakKiB);
        barePeaks.push_back(b.peakKiB);
    }
    const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    std::printf("%s, %d runs, medians\n", wine ? "under Wine" : "on Windows", runs);
    const double nuboStart = median(nuboTimes), bareStart = median(bareTimes);
    std::printf("start-up to first painted frame: nubo %.1f ms, bare window %.1f ms, ratio %.3f (goal 1.10 or less)\n",
                nuboStart, bareStart, nuboStart / bareStart);
    std::printf("  fastest: nubo %.1f ms, bare window %.1f ms\n",
                *std::min_element(nuboTimes.begin(), nuboTimes.end()),
                *std::min_element(bareTimes.begin(), bareTimes.end()));
    std::printf("peak working set: nubo %.0f KiB, bare window %.0f KiB, %+.0f KiB\n", median(nuboPeaks),
                median(barePeaks), median(nuboPeaks) - median(barePeaks));
    timeEndPeriod(1);
    return 0;
}

#endif
