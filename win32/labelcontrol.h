#pragma once

#include "form/controls.h"
#include "form/design.h"
#include "win32/contrast.h"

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
    ~LabelControl() override;
    LabelControl(const LabelControl &) = delete;
    LabelControl &operator=(const LabelControl &) = delete;

    const std::string &name() const { return name_; }
    const design::Rect &rect() const { return rect_; }
    const std::optional<design::Font> &font() const { return font_; }

    // Paints the label in area, its rectangle in pixels, in the palette's
    // colours; font is the design font at the window's resolution, or null.
    // A caption wider or taller than the area is drawn smaller until it
    // fits, never wrapped.
    void paint(HDC dc, const RECT &area, HFONT font, int borderWidth, const Palette &palette) const;

protected:
    void changed(Change what) override;

private:
    std::string name_;
    design::Rect rect_;
    std::optional<design::Font> font_;
    Repaint repaint_;
    // The font the caption last fitted in, made from which and for what.
    mutable HFONT fitted_ = nullptr;
    mutable HFONT fittedFrom_ = nullptr;
    mutable std::wstring fittedText_;
    mutable SIZE fittedArea_{};
};

} // namespace win32ui
