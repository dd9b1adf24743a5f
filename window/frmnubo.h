#pragma once

#include "../rules/game.h"
#include "form.h"

class NuboWindow;

// The game window: its design, its game and its commands. The window object
// lives for the whole run; New Game unloads and loads its window again.
class FrmNubo : public Form, public GameForm {
    Q_OBJECT

public:
    FrmNubo();

    // The loaded window; a run-time error where it is not loaded.
    NuboWindow &controls() const;
    const Game &game() const { return game_; }

    void cmdNewGame_Click();
    void mnuNewGame_Click();
    void cmdExit_Click();
    void mnuExit_Click();
    void mnuRules_Click();
    void mnuAbout_Click();

    toolkit::LabelArray &lblSide() override;
    toolkit::LabelArray &lblSquare() override;
    toolkit::Label &lblTurn() override;
    toolkit::Label &lblPlayerTurn() override;
    toolkit::Label &lblScoreRed() override;
    toolkit::Label &lblScoreGreen() override;
    toolkit::Label &lblWinner() override;

protected:
    QMainWindow *build() override;
    void Form_Load() override;

private:
    Game game_{*this};
};

namespace nubo {
inline constexpr const char *RulesTitle = "Rules of the Game";
extern const char *const RulesText;
inline constexpr const char *AboutTitle = "About Nubo";
extern const char *const AboutText;
} // namespace nubo
