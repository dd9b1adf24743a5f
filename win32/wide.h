#pragma once

// The shared code speaks UTF-8 and the design's colours; Windows speaks
// UTF-16 and COLORREF.

#include "form/layout.h"

#include <string>
#include <string_view>

#include <windows.h>

namespace win32ui {

inline std::wstring wide(std::string_view text)
{
    if (text.empty())
        return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring result(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size);
    return result;
}

inline COLORREF colorRef(std::uint32_t color)
{
    const layout::Rgb shown = layout::rgb(color);
    return RGB(shown.red, shown.green, shown.blue);
}

} // namespace win32ui
