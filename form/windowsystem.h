#pragma once

// What a front end does for frmNubo on its own window system. The form
// decides what happens and when; the window system keeps one native window
// for the whole run, builds its controls from the design at every load,
// puts it on the screen and takes it down, and opens its boxes.

#include "rules/game.h"

#include <functional>
#include <string>
#include <string_view>

namespace form {

class FrmNubo;

class WindowSystem {
public:
    virtual ~WindowSystem() = default;

    // Builds every control afresh from the design in the window, hidden
    // (form::Controls builds the labels' state), each control's input handed
    // to the form's clickOnSide() and clickOn(); returns the controls the
    // rules read and write (form::Controls::gameControls()).
    virtual GameControls load(FrmNubo &form) = 0;
    // Hides the window at once and destroys every control, at the latest
    // once the event being handled returns (the handler that unloads may
    // run on one of its buttons). Nothing of them reaches a handler
    // afterwards.
    virtual void unload() = 0;
    // Shows the loaded window where the design places it, and activates it.
    virtual void show() = 0;

    // A modal box with one OK button and no icon, in front of the window.
    // It may return at once, the box still open, or once the player has
    // closed it; either way closed runs once the box is closed. Until then
    // the form takes no input.
    virtual void msgBox(std::string_view prompt, std::string_view title, std::function<void()> closed) = 0;
    // The box that reports a run-time error, likewise; closed ends the run.
    virtual void errorBox(std::string_view text, std::function<void()> closed) = 0;
    // Ends the run with this status. A desktop's ends the process at once:
    // no window is closed, no event and no statement after it runs. One
    // that cannot returns, and the form takes no input from then on.
    virtual void end(int status) = 0;
    // Tells a screen reader, where one listens, without moving the focus.
    virtual void announce(const std::string &sentence) = 0;
};

} // namespace form
