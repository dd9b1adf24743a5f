#include "frmnubo.h"

#include "../rules/board.h"
#include "labelcontrol.h"
#include "nubowindow.h"

#include <QAction>
#include <QPushButton>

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

NuboWindow &FrmNubo::controls() const
{
    auto *loaded = static_cast<NuboWindow *>(window());
    if (!loaded)
        throw toolkit::RuntimeError("frmNubo is not loaded");
    return *loaded;
}

QMainWindow *FrmNubo::build()
{
    auto *built = new NuboWindow;
    for (std::int16_t index = 1; index <= board::SideCount; ++index)
        connect(&built->side(index), &LabelControl::clicked, this,
                [this, index] { deliver([this, index] { game_.lblSide_Click(index); }); });
    connect(built->cmdNewGame, &QPushButton::clicked, this, [this] { deliver([this] { cmdNewGame_Click(); }); });
    connect(built->mnuNewGame, &QAction::triggered, this, [this] { deliver([this] { mnuNewGame_Click(); }); });
    connect(built->cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
    connect(built->mnuExit, &QAction::triggered, this, [this] { mnuExit_Click(); });
    connect(built->mnuRules, &QAction::triggered, this, [this] { mnuRules_Click(); });
    connect(built->mnuAbout, &QAction::triggered, this, [this] { mnuAbout_Click(); });
    return built;
}

void FrmNubo::Form_Load()
{
    game_.Form_Load();
}

void FrmNubo::cmdNewGame_Click()
{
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

toolkit::LabelArray &FrmNubo::lblSide() { return controls().lblSide; }
toolkit::LabelArray &FrmNubo::lblSquare() { return controls().lblSquare; }
toolkit::Label &FrmNubo::lblTurn() { return *controls().lblTurn; }
toolkit::Label &FrmNubo::lblPlayerTurn() { return *controls().lblPlayerTurn; }
toolkit::Label &FrmNubo::lblScoreRed() { return *controls().lblScoreRed; }
toolkit::Label &FrmNubo::lblScoreGreen() { return *controls().lblScoreGreen; }
toolkit::Label &FrmNubo::lblWinner() { return *controls().lblWinner; }
