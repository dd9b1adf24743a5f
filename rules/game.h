#pragma once

// The game half of frmNubo: its form-level variables, its two game handlers
// (the Load event gives a fresh board with RED to move; a Click on a side
// plays one move) and the controls they read and write, reached by name.
// Everything else about the board lives in those labels. The window object
// that derives from this lives for the whole run; the controls it hands out
// belong to the window loaded at the moment.

#include "rules/toolkit.h"

#include <cstdint>
#include <string>

class Game {
public:
    virtual ~Game() = default;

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

    // The controls of the loaded window that the game reads and writes.
    virtual toolkit::LabelArray &lblSide() = 0;
    virtual toolkit::LabelArray &lblSquare() = 0;
    virtual toolkit::Label &lblTurn() = 0;
    virtual toolkit::Label &lblPlayerTurn() = 0;
    virtual toolkit::Label &lblScoreRed() = 0;
    virtual toolkit::Label &lblScoreGreen() = 0;
    virtual toolkit::Label &lblWinner() = 0;

protected:
    void CheckAllSquares();
    void CheckSquare(std::int16_t Square, std::int16_t Top, std::int16_t Left, std::int16_t Right,
                     std::int16_t Bottom);

private:
    void passTurn();
    void raiseScore(toolkit::Label &score);
};
