#pragma once

// A form made of plain labels, for testing the rules without a window. Each
// label counts how often its back style is read. It hands the rules its
// labels as a loaded window does.

#include "rules/game.h"

#include <array>

struct FakeLabel : toolkit::Label {
    toolkit::BackStyle style = toolkit::Opaque;
    toolkit::Color back = 0;
    toolkit::Color fore = 0;
    std::string text;
    bool visible = true;
    mutable int styleReads = 0;

    FakeLabel() = default;
    FakeLabel(std::string caption, toolkit::Color foreColor) : fore(foreColor), text(std::move(caption)) {}

    toolkit::BackStyle backStyle() const override
    {
        ++styleReads;
        return style;
    }
    void setBackStyle(toolkit::BackStyle s) override { style = s; }
    void setBackColor(toolkit::Color c) override { back = c; }
    void setForeColor(toolkit::Color c) override { fore = c; }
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
        attach({sideArray, squareArray, turn, playerTurn, scoreRed, scoreGreen, winner});
    }
    FakeLabel &side(int n) { return sides[static_cast<std::size_t>(n - 1)]; }
    FakeLabel &square(int n) { return squares[static_cast<std::size_t>(n - 1)]; }

    // Opens the square test to the tests.
    using Game::CheckAllSquares;
};
