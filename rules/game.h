#pragma once

// The game half of frmNubo: its form-level variables, its two game handlers
// (the Load event gives a fresh board with RED to move; a Click on a side
// plays one move) and the controls they read and write, reached by name.
// Everything else about the board lives in those labels. The window object
// that derives from this lives for the whole run; the controls belong to the
// window loaded at the moment.

#include "rules/toolkit.h"

#include <cstdint>
#include <optional>
#include <string>

// The controls of one loaded window that the rules read and write, by their
// names in the design. The window that builds them fills one at every load.
struct GameControls {
    toolkit::LabelArray &lblSide;
    toolkit::LabelArray &lblSquare;
    toolkit::Label &lblTurn;
    toolkit::Label &lblPlayerTurn;
    toolkit::Label &lblScoreRed;
    toolkit::Label &lblScoreGreen;
    toolkit::Label &lblWinner;
};

class Game {
public:
    // A load hands the rules the new window's controls; the unload takes them
    // back, and from then on any use of them is a run-time error.
    void attach(const GameControls &controls) { controls_.emplace(controls); }
    void detach() { controls_.reset(); }
    bool isLoaded() const { return controls_.has_value(); }
    const GameControls &controls() const;

    // Runs on every load of the window: at start-up and on each New Game.
    void Form_Load();
    // A click on side Index, 1 to 60.
    void lblSide_Click(std::int16_t Index);

    // Form-level variables. They are written only by the handlers; they are
    // public so that the window's tests can read them.
    std::int16_t LoopIndex = 0;
    std::string CurrentPlayer;
    std::int16_t SquaresFilled = 0;
    bool SquareCompleted = false;

protected:
    void CheckAllSquares();
    void CheckSquare(std::int16_t Square, std::int16_t Top, std::int16_t Left, std::int16_t Right,
                     std::int16_t Bottom);

private:
    void passTurn();
    static void raiseScore(toolkit::Label &score);

    std::optional<GameControls> controls_;
};
