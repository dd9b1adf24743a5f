#include "form/narration.h"

#include "rules/board.h"

namespace narration {

namespace {

// The element of an array that is this label, or 0.
std::int16_t indexIn(const toolkit::LabelArray &array, const toolkit::Label *label)
{
    for (std::int16_t index = 1; index <= array.count(); ++index)
        if (&array(index) == label)
            return index;
    return 0;
}

// The colour a line or box shows after the event.
toolkit::Color colorShown(const toolkit::Label *label, const std::vector<form::LabelChange> &changes)
{
    toolkit::Color color = 0;
    for (const form::LabelChange &change : changes)
        if (change.label == label
            && (change.what == form::LabelChange::BackColor || change.what == form::LabelChange::BackStyle))
            color = change.color;
    return color;
}

std::string ownerOrNobody(toolkit::Color color)
{
    const std::optional<std::string_view> owner = ownerShown(color);
    return owner ? std::string(*owner) : "nobody";
}

std::string place(int row, int column)
{
    return std::to_string(row + 1) + ", " + std::to_string(column + 1);
}

} // namespace

std::optional<std::string_view> ownerShown(toolkit::Color color)
{
    if (color == player::RedColor)
        return player::RedShown;
    if (color == player::GreenColor)
        return player::GreenShown;
    return std::nullopt;
}

std::string lineBetween(std::int16_t side)
{
    const board::SidePlace p = board::sidePlace(side);
    const board::Place to = board::sideEnd(side);
    return std::to_string(p.row + 1) + "," + std::to_string(p.column + 1) + " to " + std::to_string(to.row + 1) + ","
        + std::to_string(to.column + 1);
}

std::string drawnAlready(std::int16_t side)
{
    return "Line " + lineBetween(side) + " is drawn already.";
}

std::string box(std::int16_t square)
{
    const board::Place p = board::squarePlace(square);
    return std::to_string(p.row + 1) + "," + std::to_string(p.column + 1);
}

std::string sideName(std::int16_t side, bool drawn, toolkit::Color color)
{
    const board::SidePlace p = board::sidePlace(side);
    const board::Place to = board::sideEnd(side);
    return "Line between dots " + place(p.row, p.column) + " and " + place(to.row, to.column) + ", "
        + (drawn ? "drawn by " + ownerOrNobody(color) : std::string("not drawn"));
}

std::string squareName(std::int16_t square, bool filled, toolkit::Color color)
{
    const board::Place p = board::squarePlace(square);
    return "Box in row " + std::to_string(p.row + 1) + ", column " + std::to_string(p.column + 1) + ", "
        + (filled ? "filled by " + ownerOrNobody(color) : std::string("open"));
}

std::string_view titleOf(std::string_view label)
{
    for (const Titled &titled : Titles)
        if (titled.value == label)
            return titled.title;
    return {};
}

std::string move(const GameControls &controls, const std::vector<form::LabelChange> &changes)
{
    std::int16_t drawn = 0;
    std::vector<std::int16_t> filled;
    bool winnerNamed = false;
    for (const form::LabelChange &change : changes) {
        if (change.what == form::LabelChange::BackStyle && change.on) {
            if (const std::int16_t side = indexIn(controls.lblSide, change.label))
                drawn = side;
            else if (const std::int16_t square = indexIn(controls.lblSquare, change.label))
                filled.push_back(square);
        } else if (change.what == form::LabelChange::Caption && change.label == &controls.lblWinner) {
            winnerNamed = !change.caption.empty();
        }
    }
    if (!drawn)
        return {}; // no line drawn: the click changed nothing

    const std::string mover = ownerOrNobody(colorShown(&controls.lblSide(drawn), changes));
    std::string sentence = mover + " drew " + lineBetween(drawn);
    if (!filled.empty()) {
        sentence += filled.size() == 1 ? " and filled box " : " and filled boxes ";
        for (std::size_t i = 0; i < filled.size(); ++i)
            sentence += (i ? " and " : "") + box(filled[i]);
    }
    sentence += ". ";

    // The labels show what the event left on them by now.
    const std::string red = controls.lblScoreRed.caption();
    const std::string green = controls.lblScoreGreen.caption();
    const std::string redShown(player::RedShown);
    const std::string greenShown(player::GreenShown);
    if (winnerNamed) {
        // The window names the winner; the sentence says it with the score.
        const bool redWon = controls.lblWinner.caption().ends_with(player::RedShown);
        return sentence + "Winner: " + (redWon ? redShown : greenShown) + ", " + (redWon ? red : green) + " to "
            + (redWon ? green : red) + ".";
    }
    if (!filled.empty())
        return sentence + redShown + " " + red + ", " + greenShown + " " + green + ". " + mover + " moves again.";
    return sentence + controls.lblTurn.caption() + " to move.";
}

std::string newGame()
{
    return "New game. " + std::string(player::RedShown) + " to move.";
}

} // namespace narration
