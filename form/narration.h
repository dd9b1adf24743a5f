#pragma once

// What a screen reader hears of the game: one short sentence for each
// accepted move (the line, who drew it, the boxes it filled with the score,
// whose turn it is or who won) and one for a new game, and the names that
// say what each line and box of the board shows. A player hears sixty
// sentences a game, so each says only what changed.

#include "form/labelchanges.h"
#include "rules/game.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace narration {

// The sentence for a click, made from what it changed on the window's
// labels; empty where it changed nothing a player sees.
std::string move(const GameControls &controls, const std::vector<form::LabelChange> &changes);

std::string newGame();

// What a key that asks to draw a drawn line hears: "Line 1,1 to 1,2 is drawn
// already."
std::string drawnAlready(std::int16_t side);

// A line by the dots it joins and a box by its row and column, counted from
// 1 as a person counts: "1,1 to 1,2", "1,1".
std::string lineBetween(std::int16_t side);
std::string box(std::int16_t square);

// The player whose colour a line or box shows, as the window names players.
std::optional<std::string_view> ownerShown(toolkit::Color color);

// What a review of the window reads for a line or a box: its place and its
// state, "Line between dots 1, 1 and 1, 2, drawn by RED".
std::string sideName(std::int16_t side, bool drawn, toolkit::Color color);
std::string squareName(std::int16_t square, bool filled, toolkit::Color color);

// The labels whose captions say what another label's value means, as
// "RED Score:" does for RED's score: a reader names the value with it.
struct Titled {
    std::string_view value;
    std::string_view title;
};
inline constexpr std::array Titles{
    Titled{"lblTurn", "lblPlayerTurn"},
    Titled{"lblScoreRed", "lblRedScoreTitle"},
    Titled{"lblScoreGreen", "lblGreenScoreTitle"},
};
// The title of a label by the label's design name; empty where it has none.
std::string_view titleOf(std::string_view label);

} // namespace narration
