#pragma once

#include "form/design.h"
#include "rules/toolkit.h"

#include <functional>
#include <optional>
#include <string>

#include <windows.h>

namespace win32ui {

// A label as the game knows it, painted by the window that holds it rather
// than a window of its own: transparent or opaque, a caption centred at the
// top of its rectangle, an optional single-line border. The window hit-tests
// its whole rectangle, painted or not, which lets a player click an undrawn
// side.
class LabelControl : public toolkit::Label {
public:
    // changed: the label must be painted again; what says which property
    // changed, for screen readers.
    enum class Change { Look, Name };
    using Repaint = std::function<void(const LabelControl &, Change)>;

    LabelControl(std::string name, design::Rect rect, std::optional<design::Font> font, Repaint repaint);

    toolkit::BackStyle backStyle() const override { return backStyle_; }
    void setBackStyle(toolkit::BackStyle style) override;
    void setBackColor(toolkit::Color color) override;
    void setForeColor(toolkit::Color color) override;
    std::string caption() const override { return caption_; }
    void setCaption(const std::string &text) override;
    void setVisible(bool visible) override;

    void setBorder(bool border) { border_ = border; }

    const std::string &name() const { return name_; }
    const design::Rect &rect() const { return rect_; }
    const std::optional<design::Font> &font() const { return font_; }
    bool visible() const { return visible_; }
    toolkit::Color backColor() const { return backColor_; }
    // The caption on one line, as a reader says it.
    std::string oneLine() const;

    // Paints the label in area, its rectangle in pixels; font is the
    // design font at the window's resolution, or null.
    void paint(HDC dc, const RECT &area, HFONT font, int borderWidth) const;

private:
    std::string name_;
    design::Rect rect_;
    std::optional<design::Font> font_;
    Repaint repaint_;
    toolkit::BackStyle backStyle_ = toolkit::Transparent;
    toolkit::Color backColor_ = 0;
    std::optional<toolkit::Color> foreColor_; // none: the system's window text colour
    std::string caption_;
    bool border_ = false;
    bool visible_ = true;
};

} // namespace win32ui
