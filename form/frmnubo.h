#pragma once

// frmNubo, the window object: it lives for the whole run and holds the
// game's form-level variables. Each load builds the window's controls from
// the design on the window system, and New Game unloads and loads it again.
// Every front end shares this: what a command does, the order of a new game,
// when input counts, what an error does, what a screen reader hears.

#include "form/windowsystem.h"
#include "rules/game.h"

#include <array>
#include <cstdint>
#include <exception>
#include <string_view>

namespace form {

inline constexpr std::string_view RulesTitle = "Rules of the Game";
extern const std::string_view RulesText;
inline constexpr std::string_view AboutTitle = "About Nubo";
extern const std::string_view AboutText;

class FrmNubo : public Game {
public:
    explicit FrmNubo(WindowSystem &windowSystem) : windowSystem_(windowSystem) {}
    FrmNubo(const FrmNubo &) = delete;
    FrmNubo &operator=(const FrmNubo &) = delete;

    // The toolkit's operations on the window. Load builds the window and its
    // controls and raises the Load event; Unload takes the window down; Show
    // loads the window first where it is not loaded.
    void Load();
    void Unload();
    void Show();
    // The player closed the window from its title bar, and the window
    // system destroyed it: that unloads it, and no handler runs.
    void windowClosed() { detach(); }

    // The event handlers of the window's buttons and menu items.
    void cmdNewGame_Click();
    void mnuNewGame_Click();
    void cmdExit_Click();
    void mnuExit_Click();
    void mnuRules_Click();
    void mnuAbout_Click();

    // A click on a side: the move, and the sentence a screen reader hears of
    // it, made from what the move changed on the window's labels.
    void sideClicked(std::int16_t index);

    // Which handler a click on a button or menu item of the design runs, by
    // the control's name; nothing for a control without one.
    using Handler = void (FrmNubo::*)();
    static Handler clickHandler(std::string_view control);

    // The player's input as a front end hears it: a click on a side, and a
    // click on a button or menu item by its design name (nothing for one
    // without a handler), delivered.
    void clickOnSide(std::int16_t index);
    void clickOn(std::string_view control);

    // Every event reaches its handler through here, none while a box is
    // open or once the run has ended. Nothing in the game catches an error,
    // so whatever a handler lets out is said on standard error and in a box,
    // and ends the run with status 1: no exception crosses the window
    // system's event loop.
    template <class Action>
    void deliver(Action &&action) noexcept
    {
        if (!boxesOpen_ && !ended_)
            guarded(action);
    }
    void deliver(Handler handler) noexcept
    {
        deliver([this, handler] { (this->*handler)(); });
    }

    // Whether the run has ended (Exit, or a run-time error), where the window
    // system could not end it at once.
    bool ended() const { return ended_; }

    // An error a front end's own handlers let out, outside deliver: said and
    // boxed as any other, and the run ends. Once the run has ended it is only
    // said on standard error.
    void failed(std::exception_ptr error) noexcept;

private:
    template <class Action>
    void guarded(Action &&action) noexcept
    {
        try {
            action();
        } catch (...) {
            reportAndEnd(std::current_exception());
        }
    }
    void reportAndEnd(std::exception_ptr error) noexcept;
    void box(std::string_view prompt, std::string_view title);
    void end(int status);

    WindowSystem &windowSystem_;
    int boxesOpen_ = 0;
    bool ended_ = false;
};

} // namespace form
