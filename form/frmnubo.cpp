#include "form/frmnubo.h"

#include "form/labelchanges.h"
#include "form/narration.h"

#include <cstdio>
#include <stdexcept>
#include <string>

namespace form {

const std::string_view RulesText =
    "Players alternate turns.  For each turn, a player clicks in an empty space between two dots to "
    "create a line between those two dots.  When a player completes a small box, the box is filled in "
    "with that player's color.  When all 25 of the boxes are filled, the player who has completed the "
    "greatest number of boxes is the winner.";
const std::string_view AboutText =
    "Nubo, this version of the classic game of dots and boxes, was written by the Nubo team in October 2003.";

namespace {

struct NamedHandler {
    std::string_view control;
    FrmNubo::Handler handler;
};
const NamedHandler Handlers[] = {
    {"cmdNewGame", &FrmNubo::cmdNewGame_Click}, {"cmdExit", &FrmNubo::cmdExit_Click},
    {"mnuNewGame", &FrmNubo::mnuNewGame_Click}, {"mnuExit", &FrmNubo::mnuExit_Click},
    {"mnuRules", &FrmNubo::mnuRules_Click},     {"mnuAbout", &FrmNubo::mnuAbout_Click},
};

std::string describe(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return e.what();
    } catch (...) {
        return "an unknown error";
    }
}

} // namespace

FrmNubo::Handler FrmNubo::clickHandler(std::string_view control)
{
    for (const NamedHandler &named : Handlers)
        if (named.control == control)
            return named.handler;
    return nullptr;
}

void FrmNubo::clickOnSide(std::int16_t index)
{
    deliver([this, index] { sideClicked(index); });
}

void FrmNubo::clickOn(std::string_view control)
{
    if (const Handler handler = clickHandler(control))
        deliver(handler);
}

void FrmNubo::Load()
{
    if (isLoaded())
        return;
    guarded([this] {
        attach(windowSystem_.load(*this));
        Form_Load();
    });
}

void FrmNubo::Unload()
{
    if (!isLoaded())
        return;
    detach();
    windowSystem_.unload();
}

void FrmNubo::Show()
{
    Load();
    if (!ended_)
        windowSystem_.show();
}

void FrmNubo::sideClicked(std::int16_t index)
{
    LabelChanges changes;
    lblSide_Click(index);
    const std::string sentence = narration::move(controls(), changes.all());
    if (!sentence.empty())
        windowSystem_.announce(sentence);
}

void FrmNubo::cmdNewGame_Click()
{
    Unload();
    Load();
    Show();
    if (!ended_)
        windowSystem_.announce(narration::newGame());
}

void FrmNubo::mnuNewGame_Click()
{
    cmdNewGame_Click();
}

void FrmNubo::cmdExit_Click()
{
    end(0);
}

void FrmNubo::mnuExit_Click()
{
    end(0);
}

void FrmNubo::mnuRules_Click()
{
    box(RulesText, RulesTitle);
}

void FrmNubo::mnuAbout_Click()
{
    box(AboutText, AboutTitle);
}

void FrmNubo::box(std::string_view prompt, std::string_view title)
{
    ++boxesOpen_;
    windowSystem_.msgBox(prompt, title, [this] { --boxesOpen_; });
}

void FrmNubo::end(int status)
{
    ended_ = true;
    windowSystem_.end(status);
}

void FrmNubo::failed(std::exception_ptr error) noexcept
{
    if (!ended_) {
        reportAndEnd(error);
        return;
    }
    const std::string what = describe(error);
    std::fprintf(stderr, "nubo: run-time error: %s\n", what.c_str());
    std::fflush(stderr);
}

void FrmNubo::reportAndEnd(std::exception_ptr error) noexcept
{
    const std::string what = describe(error);
    std::fprintf(stderr, "nubo: run-time error: %s\n", what.c_str());
    std::fflush(stderr);
    // Nothing of the game runs while the box is up; a player who started
    // the game from the desktop sees no standard error.
    ended_ = true;
    try {
        windowSystem_.errorBox("Run-time error: " + what, [this] { windowSystem_.end(1); });
    } catch (...) {
        windowSystem_.end(1);
    }
}

} // namespace form
