#include "win32/labelcontrol.h"

#include "form/labelchanges.h"
#include "win32/wide.h"

namespace win32ui {

LabelControl::LabelControl(std::string name, design::Rect rect, std::optional<design::Font> font, Repaint repaint)
    : name_(std::move(name)), rect_(rect), font_(font), repaint_(std::move(repaint))
{
}

void LabelControl::setBackStyle(toolkit::BackStyle style)
{
    if (style == backStyle_)
        return;
    backStyle_ = style;
    repaint_(*this, Change::Name); // a line's or a box's name says whether it is drawn
    form::LabelChanges::backStyle(*this, style, backColor_);
}

void LabelControl::setBackColor(toolkit::Color color)
{
    if (color == backColor_)
        return;
    backColor_ = color;
    repaint_(*this, Change::Name); // ... and by whom
    form::LabelChanges::backColor(*this, color);
}

void LabelControl::setForeColor(toolkit::Color color)
{
    if (foreColor_ == color)
        return;
    foreColor_ = color;
    repaint_(*this, Change::Look);
}

void LabelControl::setCaption(const std::string &text)
{
    if (text == caption_)
        return;
    caption_ = text;
    repaint_(*this, Change::Name);
    form::LabelChanges::caption(*this, caption_);
}

void LabelControl::setVisible(bool visible)
{
    if (visible == visible_)
        return;
    visible_ = visible;
    repaint_(*this, Change::Name);
    form::LabelChanges::visible(*this, visible);
}

std::string LabelControl::oneLine() const
{
    std::string text;
    for (std::size_t i = 0; i < caption_.size(); ++i) {
        if (caption_.compare(i, 2, "\r\n") == 0) {
            text += ' ';
            ++i;
        } else {
            text += caption_[i];
        }
    }
    return text;
}

void LabelControl::paint(HDC dc, const RECT &area, HFONT font, int borderWidth) const
{
    if (!visible_)
        return;
    if (backStyle_ == toolkit::Opaque) {
        SetDCBrushColor(dc, colorRef(backColor_));
        FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    }
    RECT inside = area;
    if (border_) {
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
    if (caption_.empty() || !font)
        return;
    std::wstring text = wide(caption_);
    const HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, foreColor_ ? colorRef(*foreColor_) : GetSysColor(COLOR_WINDOWTEXT));
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &inside, DT_CENTER | DT_TOP | DT_NOPREFIX | DT_WORDBREAK);
    SelectObject(dc, old);
}

} // namespace win32ui
