#include "rules/game.h"

#include "rules/board.h"

const GameControls &Game::controls() const
{
    if (!controls_)
        throw toolkit::RuntimeError("frmNubo is not loaded");
    return *controls_;
}

void Game::Form_Load()
{
    const GameControls &c = controls();
    for (LoopIndex = 1; LoopIndex <= board::SideCount; ++LoopIndex)
        c.lblSide(LoopIndex).setBackStyle(toolkit::Transparent);
    for (LoopIndex = 1; LoopIndex <= board::SquareCount; ++LoopIndex)
        c.lblSquare(LoopIndex).setBackStyle(toolkit::Transparent);
    SquaresFilled = 0;
    CurrentPlayer = player::Red;
}

void Game::lblSide_Click(std::int16_t Index)
{
    const GameControls &c = controls();
    toolkit::Label &side = c.lblSide(Index);
    if (side.backStyle() == toolkit::Opaque)
        return; // drawn already
    if (SquaresFilled == board::SquareCount)
        return; // the game is over

    side.setBackStyle(toolkit::Opaque);
    // The side takes the mover's colour before the turn passes.
    side.setBackColor(CurrentPlayer == player::Red ? player::RedColor : player::GreenColor);
    passTurn();

    // The square test credits the player CurrentPlayer does not name, which
    // is the mover now that the turn has passed.
    SquareCompleted = false;
    CheckAllSquares();
    if (SquareCompleted)
        passTurn(); // a completed square earns the mover another turn

    if (SquaresFilled == board::SquareCount) {
        c.lblPlayerTurn.setVisible(false);
        c.lblTurn.setVisible(false);
        const double green = toolkit::textToNumber(c.lblScoreGreen.caption());
        const double red = toolkit::textToNumber(c.lblScoreRed.caption());
        // 25 squares never split evenly, so GREEN is named only when ahead.
        c.lblWinner.setCaption(std::string("Winner:\r\n")
                               + std::string(green < red ? player::RedShown : player::GreenShown));
        c.lblWinner.setVisible(true);
    }
}

void Game::passTurn()
{
    toolkit::Label &turn = controls().lblTurn;
    if (CurrentPlayer == player::Red) {
        CurrentPlayer = player::Green;
        turn.setForeColor(player::GreenColor);
        turn.setCaption(std::string(player::GreenShown));
    } else {
        CurrentPlayer = player::Red;
        turn.setForeColor(player::RedColor);
        turn.setCaption(std::string(player::RedShown));
    }
}

void Game::CheckAllSquares()
{
    for (std::int16_t square = 1; square <= board::SquareCount; ++square) {
        const board::SquareSides sides = board::sidesOfSquare(square);
        CheckSquare(square, sides.top, sides.left, sides.right, sides.bottom);
    }
}

void Game::CheckSquare(std::int16_t Square, std::int16_t Top, std::int16_t Left, std::int16_t Right,
                       std::int16_t Bottom)
{
    // All five labels are read on every call.
    const GameControls &c = controls();
    const toolkit::LabelArray &sides = c.lblSide;
    const bool top = sides(Top).backStyle() == toolkit::Opaque;
    const bool left = sides(Left).backStyle() == toolkit::Opaque;
    const bool right = sides(Right).backStyle() == toolkit::Opaque;
    const bool bottom = sides(Bottom).backStyle() == toolkit::Opaque;
    toolkit::Label &square = c.lblSquare(Square);
    const bool open = square.backStyle() == toolkit::Transparent;
    if (!(open && top && left && right && bottom))
        return;

    SquareCompleted = true;
    ++SquaresFilled;
    square.setBackStyle(toolkit::Opaque);
    // The turn has passed already: "Red" to move means GREEN drew the side.
    if (CurrentPlayer == player::Red) {
        square.setBackColor(player::GreenColor);
        raiseScore(c.lblScoreGreen);
    } else {
        square.setBackColor(player::RedColor);
        raiseScore(c.lblScoreRed);
    }
}

void Game::raiseScore(toolkit::Label &score)
{
    score.setCaption(toolkit::numberToText(toolkit::textToNumber(score.caption()) + 1));
}
