/*
 * Runs the game's window: it builds one per load, wires its controls to the handlers and passes
 * clicks on sides to the game rules. Load() connects the handlers before Form_Load() runs, and
 * Unload() cuts them before the old window is destroyed. loaded_ is the shared state: every label
 * the game asks for is looked up through it, so after a New Game the same rules work on the new
 * window. When a screen reader is active, moves and new games are also spoken through the
 * announcer.
 */
#include "window/frmnubo.h"

#include "rules/board.h"
#include "window/announcer.h"
#include "window/delivery.h"
#include "window/identity.h"
#include "window/labelcontrol.h"
#include "window/loadedwindow.h"
#include "window/messagebox.h"
#include "window/narration.h"
#include "window/placement.h"

#include <QAccessible>
#include <QAction>
#include <QPushButton>
#include <QTimer>

namespace nubo {
const char *const RulesText =
    "Players alternate turns.  For each turn, a player clicks in an empty space between two dots to "
    "create a line between those two dots.  When a player completes a small box, the box is filled in "
    "with that player's color.  When all 25 of the boxes are filled, the player who has completed the "
    "greatest number of boxes is the winner.";
const char *const AboutText =
    "Nubo, this version of the classic game of dots and boxes, was written by the Nubo team in October 2003.";
} // namespace nubo

FrmNubo::FrmNubo() = default;

FrmNubo::~FrmNubo()
{
    delete loaded_.data();
}

LoadedWindow &FrmNubo::loaded() const
{
    // loaded_ is a QPointer, so it turns null by itself when the window is closed from its title
    // bar and deleted.
    if (!loaded_)
        throw toolkit::RuntimeError("frmNubo is not loaded");
    return *loaded_;
}

void FrmNubo::Load()
{
    if (isLoaded())
        return;
    toolkit::deliver([this] {
        loaded_ = new LoadedWindow;
        connectHandlers(*loaded_);
        loaded_->adjustSize();
        // Centred on the screen at every load, wherever the last one stood.
        toolkit::centreOnScreen(*loaded_);
        Form_Load();
    });
}

void FrmNubo::Unload()
{
    if (!isLoaded())
        return;
    LoadedWindow *window = loaded_.data();
    // Cleared first, so that the Load() that follows in cmdNewGame_Click() does not take the old
    // window for a loaded one and return early.
    loaded_.clear();
    // On Wayland the compositor places every new window itself; a game the
    // player had maximised or made full screen stays so at least.
    if (nubo::onWayland())
        statesToKeep_ = window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
    window->hide();
    // Nothing of the old window may reach a handler after this.
    window->disconnect(this);
    for (QObject *child : window->findChildren<QObject *>())
        child->disconnect(this);
    window->deleteLater();
}

void FrmNubo::Show()
{
    Load();
    // The kept state is used up by one Show(), so a later one does not force it again. It has to
    // be set before show() for the window to appear in it.
    if (statesToKeep_) {
        loaded_->setWindowState(statesToKeep_);
        statesToKeep_ = {};
    }
    loaded_->show();
    toolkit::centreShownWindow(*loaded_);
    loaded_->activateWindow();
    // The count goes up on every Show(), also with no screen reader active, because it stands
    // first in the condition. The first gives 1 and stays silent; the second gives 2 and is
    // announced. The announcer is the timer's context object, so the sentence is dropped if its
    // window is destroyed within the delay.
    if (++shown_ > 1 && QAccessible::isActive()) {
        // After the screen reader has named the new window and its focus.
        QTimer::singleShot(NewGameSentenceDelay, loaded_->announcer,
                           [announcer = loaded_->announcer] { announcer->say(narration::newGame()); });
    }
}

void FrmNubo::connectHandlers(LoadedWindow &window)
{
    // Sides are numbered from 1, and each connection captures its own index by value, since the
    // label's signal carries none.
    for (std::int16_t index = 1; index <= board::SideCount; ++index)
        connect(&window.side(index), &LabelControl::clicked, this,
                [this, index] { toolkit::deliver([this, index] { sideClicked(index); }); });
    // Every handler runs through the one delivery, also those that end the
    // program or only show a box.
    auto handle = [this](void (FrmNubo::*handler)()) {
        return [this, handler] { toolkit::deliver([this, handler] { (this->*handler)(); }); };
    };
    connect(window.cmdNewGame, &QPushButton::clicked, this, handle(&FrmNubo::cmdNewGame_Click));
    connect(window.mnuNewGame, &QAction::triggered, this, handle(&FrmNubo::mnuNewGame_Click));
    connect(window.cmdExit, &QPushButton::clicked, this, handle(&FrmNubo::cmdExit_Click));
    connect(window.mnuExit, &QAction::triggered, this, handle(&FrmNubo::mnuExit_Click));
    connect(window.mnuRules, &QAction::triggered, this, handle(&FrmNubo::mnuRules_Click));
    connect(window.mnuAbout, &QAction::triggered, this, handle(&FrmNubo::mnuAbout_Click));
}

void FrmNubo::sideClicked(std::int16_t index)
{
    if (!QAccessible::isActive()) {
        lblSide_Click(index);
        return;
    }
    // Taken before the move, because lblSide_Click() changes the board and afterMove() needs the
    // earlier state to tell what the move did.
    const narration::BeforeMove before = narration::beforeMove(*this, index);
    lblSide_Click(index);
    const QString sentence = narration::afterMove(*this, index, before);
    if (!sentence.isEmpty())
        loaded().announcer->say(sentence);
}

void FrmNubo::cmdNewGame_Click()
{
    // The clicked button belongs to the window being unloaded; it survives until this handler has
    // returned, because Unload() only schedules the deletion.
    Unload();
    Load();
    Show();
}

void FrmNubo::mnuNewGame_Click()
{
    cmdNewGame_Click();
}

void FrmNubo::cmdExit_Click()
{
    toolkit::End();
}

void FrmNubo::mnuExit_Click()
{
    toolkit::End();
}

void FrmNubo::mnuRules_Click()
{
    MsgBox(nubo::RulesText, nubo::RulesTitle);
}

void FrmNubo::mnuAbout_Click()
{
    MsgBox(nubo::AboutText, nubo::AboutTitle);
}

void FrmNubo::MsgBox(const std::string &prompt, const std::string &title)
{
    toolkit::MsgBox(loaded_.data(), prompt, title);
}

// These look the window up at every call and raise a run-time error where none is loaded. A
// reference from one of them must not be kept across an unload, which destroys the label.
toolkit::LabelArray &FrmNubo::lblSide() { return loaded().lblSide; }
toolkit::LabelArray &FrmNubo::lblSquare() { return loaded().lblSquare; }
toolkit::Label &FrmNubo::lblTurn() { return *loaded().lblTurn; }
toolkit::Label &FrmNubo::lblPlayerTurn() { return *loaded().lblPlayerTurn; }
toolkit::Label &FrmNubo::lblScoreRed() { return *loaded().lblScoreRed; }
toolkit::Label &FrmNubo::lblScoreGreen() { return *loaded().lblScoreGreen; }
toolkit::Label &FrmNubo::lblWinner() { return *loaded().lblWinner; }
