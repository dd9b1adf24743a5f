#pragma once

#include "form/controls.h"
#include "form/input.h"
#include "rules/game.h"
#include "rules/toolkit.h"
#include "win32/contrast.h"
#include "win32/labelcontrol.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include <windows.h>

namespace win32ui {

class ClientAccessible;

// What a loaded window hands on: a click on a side, a command by the design
// name of its button or menu item, and the player closing the window.
struct WindowEvents {
    std::function<void(std::int16_t side)> sideClicked;
    std::function<void(std::string_view control)> command;
    std::function<void()> closed;
    // An error while the window handled a message of its own; it never
    // leaves the window procedure.
    std::function<void(std::exception_ptr error)> failed;
    // The colours to paint in, asked again whenever the system's change.
    std::function<Palette()> palette;
};

// frmNubo's window: one native window for the whole run, and the controls
// one load builds in it from the design: the menu bar, the labels and line
// around the board, the two push buttons and the board. It knows nothing of
// the game. The labels, dots and line are painted by the window itself at
// its resolution.
class LoadedWindow {
public:
    static constexpr const wchar_t *ClassName = L"frmNubo";
    static void registerClass(HINSTANCE instance);

    LoadedWindow(HINSTANCE instance, HMENU menu, WindowEvents events);
    ~LoadedWindow();
    LoadedWindow(const LoadedWindow &) = delete;
    LoadedWindow &operator=(const LoadedWindow &) = delete;

    HWND hwnd() const { return hwnd_; }
    UINT dpi() const { return dpi_; }

    // From now on nothing of this load's controls reaches a handler; its
    // buttons are hidden, and the controls wait to be destroyed. The window
    // itself stays shown: a hidden one waits on the window manager.
    void detach();
    bool attached() const { return attached_; }
    // Builds every control afresh from the design, with this menu bar, in
    // the detached window.
    void rebuild(HMENU menu);
    // Destroys the controls detached before the message being handled.
    void releaseDetached();
    // Counts the loads, so that what a reader asked of one load is not
    // played on the next.
    unsigned load() const { return load_; }

    // Centres the window, frame included, on the work area of its screen.
    void centre();
    void show();

    // The controls by their design names; a name the design does not have
    // is a run-time error.
    LabelControl &label(std::string_view name) const;
    HWND button(std::string_view name) const;
    GameControls gameControls();

    // This load's labels as the game and screen readers know them.
    const form::Controls &controls() const { return controls_->labels; }
    // A label around the board by its place in the design, from 0.
    LabelControl &labelAt(std::size_t index) const
    {
        return static_cast<LabelControl &>(*controls_->labels.labels()[index]);
    }
    const std::vector<HWND> &buttons() const { return controls_->buttons; }
    LabelControl &side(std::int16_t index) const { return static_cast<LabelControl &>(controls_->labels.side(index)); }
    LabelControl &square(std::int16_t index) const
    {
        return static_cast<LabelControl &>(controls_->labels.square(index));
    }

    // A design rectangle in pixels of the client area at this resolution.
    RECT pixels(const design::Rect &rect) const;
    // The side under a point of the client area, or 0.
    std::int16_t sideAt(POINT point) const;
    // Plays a click on a side, as a screen reader's default action does.
    void clickSide(std::int16_t index);

    // The sentence a screen reader hears next.
    void announce(const std::wstring &sentence);

private:
    static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    // Fonts, buttons and the window's size for the resolution dpi_.
    void applyDpi();
    void placeButtons();
    void fitClientArea(int left, int top);
    void paint(HDC dc, const RECT &dirty);
    void labelChanged(const LabelControl &label, LabelControl::Shown shown);
    HFONT fontFor(const design::Font &font) const;
    void releaseReader();

    // What one load builds; the push buttons are child windows of the
    // window, destroyed with their load.
    struct Controls {
        Controls() = default;
        Controls(const Controls &) = delete;
        Controls &operator=(const Controls &) = delete;
        ~Controls();
        std::vector<std::unique_ptr<LabelControl>> owned;
        form::Controls labels;
        std::vector<HWND> buttons;
    };

    // One load's controls, built in the window; the window's own stay as
    // they were if that fails.
    std::unique_ptr<Controls> buildControls(HINSTANCE instance);

    HWND hwnd_ = nullptr;
    UINT dpi_ = 96;
    bool attached_ = true;
    bool building_ = false;
    unsigned load_ = 0;
    WindowEvents events_;
    std::unique_ptr<Controls> controls_;
    std::vector<std::unique_ptr<Controls>> detached_;
    struct MadeFont {
        design::Font font;
        HFONT handle;
    };
    std::vector<MadeFont> fonts_;
    input::ClickRule clicks_; // on the sides
    HWND focused_ = nullptr; // while the window is inactive
    Palette palette_;
    ClientAccessible *accessible_ = nullptr;
    bool ole_ = false; // started for a screen reader, ended with the window
    std::wstring announcement_;
    friend class ClientAccessible;
};

// Ids of the commands: buttons and menu items by their place in the design.
inline constexpr int FirstButtonId = 1000;
inline constexpr int FirstMenuItemId = 2000;

} // namespace win32ui
