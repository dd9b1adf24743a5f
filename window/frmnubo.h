#pragma once

#include "rules/game.h"

#include <QObject>
#include <QPointer>

#include <string>

class LoadedWindow;

// frmNubo, the window object: it lives for the whole run and holds the game's
// form-level variables. Each load builds a LoadedWindow from the design,
// which lives until the next unload; New Game unloads and loads it again.
class FrmNubo : public QObject, public Game {
    Q_OBJECT

public:
    FrmNubo();
    ~FrmNubo() override;

    // The toolkit's operations on the window. Load builds the window and its
    // controls from the design and raises the Load event; Unload hides the
    // window at once and destroys it, with every control, once the event
    // being handled returns (the handler that unloads may be running on one
    // of the window's own buttons); Show loads the window first where it is
    // not loaded.
    void Load();
    void Unload();
    void Show();
    bool isLoaded() const { return !loaded_.isNull(); }
    // The window of this load; a run-time error where none is loaded.
    LoadedWindow &loaded() const;

    // The design's command handlers.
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

    // How long after a new game's window is shown a screen reader is told
    // of the new game, in milliseconds.
    static constexpr int NewGameSentenceDelay = 300;

private:
    void connectHandlers(LoadedWindow &window);
    // A click on a side: the move, and what a screen reader hears of it.
    void sideClicked(std::int16_t index);
    void MsgBox(const std::string &prompt, const std::string &title);

    QPointer<LoadedWindow> loaded_;
    Qt::WindowStates statesToKeep_;
    int shown_ = 0; // windows shown so far: each after the first is a new game
};

namespace nubo {
inline constexpr const char *RulesTitle = "Rules of the Game";
extern const char *const RulesText;
inline constexpr const char *AboutTitle = "About Nubo";
extern const char *const AboutText;
} // namespace nubo
