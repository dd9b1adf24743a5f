#pragma once

// The game as the window plays it: the form-level variables of frmNubo and
// its two game handlers, the Load event (a fresh board, RED to move) and a
// Click on a side (one move). Everything else about the board lives in the
// window's labels.

#include "../window/toolkit.h"

#include <cstdint>
#include <string>

// The controls of frmNubo that the game reads and writes, reached by name.
class GameForm {
public:
    virtual ~GameForm() = default;

    virtual toolkit::LabelArray &lblSide() = 0;
    virtual toolkit::LabelArray &lblSquare() = 0;
    virtual toolkit::Label &lblTurn() = 0;
    virtual toolkit::Label &lblPlayerTurn() = 0;
    virtual toolkit::Label &lblScoreRed() = 0;
    virtual toolkit::Label &lblScoreGreen() = 0;
    virtual toolkit::Label &lblWinner() = 0;
};

class Game {
public:
    explicit Game(GameForm &form) : form_(form) {}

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
    void raiseScore(toolkit::Label &score);

    GameForm &form_;
};
