#pragma once

#include "form/controls.h"
#include "form/design.h"

#include <functional>
#include <optional>
#include <string>

#include <windows.h>

namespace win32ui {

// A label as the game knows it (form::LabelModel), painted by the window
// that holds it rather than a window of its own: transparent or opaque, a
// caption centred at the top of its rectangle, an optional single-line
// border. The window hit-tests its whole rectangle, painted or not, which
// lets a player click an undrawn side.
class LabelControl : public form::LabelModel {
public:
    // What a change asks of the window: Look, to paint the label again;
    // Name, to paint it again and tell screen readers that its name, which
    // says what it shows, changed.
    enum class Shown { Look, Name };
    using Repaint = std::function<void(const LabelControl &, Shown)>;

    LabelControl(std::string name, design::Rect rect, std::optional<design::Font> font, Repaint repaint);

    const std::string &name() const { return name_; }
    const design::Rect &rect() const { return rect_; }
    const std::optional<design::Font> &font() const { return font_; }

    // Paints the label in area, its rectangle in pixels; font is the
    // design font at the window's resolution, or null.
    void paint(HDC dc, const RECT &area, HFONT font, int borderWidth) const;

protected:
    void changed(Change what) override;

private:
    std::string name_;
    design::Rect rect_;
    std::optional<design::Font> font_;
    Repaint repaint_;
};

} // namespace win32ui
