#include "win32/labelcontrol.h"

#include "win32/wide.h"

namespace win32ui {

LabelControl::LabelControl(std::string name, design::Rect rect, std::optional<design::Font> font, Repaint repaint)
    : name_(std::move(name)), rect_(rect), font_(font), repaint_(std::move(repaint))
{
}

void LabelControl::changed(Change what)
{
    switch (what) {
    case Change::ForeColor:
        repaint_(*this, Shown::Look);
        break;
    case Change::Border:
        break; // set before the window first paints
    default:
        repaint_(*this, Shown::Name);
        break;
    }
}

void LabelControl::paint(HDC dc, const RECT &area, HFONT font, int borderWidth) const
{
    if (!visible())
        return;
    if (backStyle() == toolkit::Opaque) {
        SetDCBrushColor(dc, colorRef(backColor()));
        FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    }
    RECT inside = area;
    if (border()) {
        // Filled edges, not a pen: the line keeps its width at every scale.
        SetDCBrushColor(dc, GetSysColor(COLOR_WINDOWFRAME));
        const auto brush = static_cast<HBRUSH>(GetStockObject(DC_BRUSH));
        const RECT edges[] = {
            {area.left, area.top, area.right, area.top + borderWidth},
            {area.left, area.bottom - borderWidth, area.right, area.bottom},
            {area.left, area.top, area.left + borderWidth, area.bottom},
            {area.right - borderWidth, area.top, area.right, area.bottom},
        };
        for (const RECT &edge : edges)
            FillRect(dc, &edge, brush);
        InflateRect(&inside, -borderWidth, -borderWidth);
    }
    if (caption().empty() || !font)
        return;
    std::wstring text = wide(caption());
    const HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    const std::optional<toolkit::Color> fore = foreColor();
    SetTextColor(dc, fore ? colorRef(*fore) : GetSysColor(COLOR_WINDOWTEXT));
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &inside, DT_CENTER | DT_TOP | DT_NOPREFIX | DT_WORDBREAK);
    SelectObject(dc, old);
}

} // namespace win32ui
