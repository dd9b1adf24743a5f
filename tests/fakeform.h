#pragma once

// A form made of plain labels, for testing the rules without a window. Each
// label counts how often its back style is read.

#include "rules/game.h"

#include <array>

struct FakeLabel : toolkit::Label {
    std::int16_t style = toolkit::Opaque;
    toolkit::Colour back = 0;
    toolkit::Colour fore = 0;
    std::string text;
    bool visible = true;
    mutable int styleReads = 0;

    FakeLabel() = default;
    FakeLabel(std::string caption, toolkit::Colour foreColour) : fore(foreColour), text(std::move(caption)) {}

    std::int16_t backStyle() const override
    {
        ++styleReads;
        return style;
    }
    void setBackStyle(std::int16_t s) override { style = s; }
    void setBackColor(toolkit::Colour c) override { back = c; }
    void setForeColor(toolkit::Colour c) override { fore = c; }
    std::string caption() const override { return text; }
    void setCaption(const std::string &t) override { text = t; }
    void setVisible(bool v) override { visible = v; }
};

struct FakeForm : Game {
    std::array<FakeLabel, 60> sides;
    std::array<FakeLabel, 25> squares;
    FakeLabel turn{"RED", 255};
    FakeLabel playerTurn{"Player Turn:", 0};
    FakeLabel scoreRed{"0", 0};
    FakeLabel scoreGreen{"0", 0};
    FakeLabel winner;
    toolkit::LabelArray sideArray{"lblSide"};
    toolkit::LabelArray squareArray{"lblSquare"};

    FakeForm()
    {
        for (FakeLabel &side : sides)
            sideArray.append(&side);
        for (FakeLabel &square : squares)
            squareArray.append(&square);
    }
    FakeLabel &side(int n) { return sides[static_cast<std::size_t>(n - 1)]; }
    FakeLabel &square(int n) { return squares[static_cast<std::size_t>(n - 1)]; }

    toolkit::LabelArray &lblSide() override { return sideArray; }
    toolkit::LabelArray &lblSquare() override { return squareArray; }
    toolkit::Label &lblTurn() override { return turn; }
    toolkit::Label &lblPlayerTurn() override { return playerTurn; }
    toolkit::Label &lblScoreRed() override { return scoreRed; }
    toolkit::Label &lblScoreGreen() override { return scoreGreen; }
    toolkit::Label &lblWinner() override { return winner; }

    // Opens the square test to the tests.
    using Game::CheckAllSquares;
};
