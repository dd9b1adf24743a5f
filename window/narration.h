#pragma once

// What a screen reader hears of the game: one short sentence for each
// accepted move (the line, who drew it, the boxes it filled with the score,
// whose turn it is or who won) and one for a new game. A player hears sixty
// of them a game, so each says only what changed.

#include "rules/game.h"

#include <QString>

#include <array>
#include <cstdint>

namespace narration {

// What the sentence compares with: the board as the click found it.
struct BeforeMove {
    bool redMoves = true;
    bool sideDrawn = false;
    std::array<bool, 26> filled{}; // 1-25
};
BeforeMove beforeMove(Game &game, std::int16_t side);

// The sentence for a click on the side; empty where the rules ignored it.
QString afterMove(Game &game, std::int16_t side, const BeforeMove &before);

QString newGame();

// A line by the dots it joins and a box by its row and column, counted from
// 1 as a person counts: "1,1 to 1,2", "1,1".
QString lineBetween(std::int16_t side);
QString box(std::int16_t square);

} // namespace narration
