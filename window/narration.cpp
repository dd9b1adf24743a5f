/*
 * Turns one click on a side into a spoken sentence by comparing the board before and after it.
 * Call beforeMove before the rules handle the click and afterMove once they have, with the same
 * side; the snapshot carries the mover and the opaque sides and squares between them. Scores and
 * winner are read from the window's captions, so those must be up to date by then.
 */
#include "window/narration.h"

#include "rules/board.h"

#include <QStringList>

namespace narration {

namespace {

QString shown(std::string_view player)
{
    return QString::fromLatin1(player.data(), static_cast<qsizetype>(player.size()));
}

QString playerShown(bool red)
{
    return shown(red ? player::RedShown : player::GreenShown);
}

} // namespace

QString lineBetween(std::int16_t side)
{
    const board::SidePlace p = board::sidePlace(side);
    const board::Place to = board::sideEnd(side);
    // Places count from 0, speech from 1: row 0, column 0 to row 0, column 1 gives "1,1 to 1,2".
    return QStringLiteral("%1,%2 to %3,%4").arg(p.row + 1).arg(p.column + 1).arg(to.row + 1).arg(to.column + 1);
}

QString box(std::int16_t square)
{
    const board::Place p = board::squarePlace(square);
    return QStringLiteral("%1,%2").arg(p.row + 1).arg(p.column + 1);
}

BeforeMove beforeMove(Game &game, std::int16_t side)
{
    BeforeMove before;
    // Whatever is not "Red" counts as GREEN, as in the rules.
    before.redMoves = game.CurrentPlayer == player::Red;
    before.sideDrawn = game.lblSide()(side).backStyle() == toolkit::Opaque;
    for (std::int16_t square = 1; square <= board::SquareCount; ++square)
        before.filled[static_cast<std::size_t>(square)] = game.lblSquare()(square).backStyle() == toolkit::Opaque;
    return before;
}

QString afterMove(Game &game, std::int16_t side, const BeforeMove &before)
{
    // A side opaque beforehand, or still not opaque now, means no line was drawn.
    if (before.sideDrawn || game.lblSide()(side).backStyle() != toolkit::Opaque)
        return {}; // the rules ignored the click
    const QString mover = playerShown(before.redMoves);
    QString sentence = QStringLiteral("%1 drew %2").arg(mover, lineBetween(side));

    QStringList boxes;
    // Only squares that turned opaque since the snapshot are named.
    for (std::int16_t square = 1; square <= board::SquareCount; ++square)
        if (!before.filled[static_cast<std::size_t>(square)]
            && game.lblSquare()(square).backStyle() == toolkit::Opaque)
            boxes << box(square);
    if (!boxes.isEmpty())
        sentence += (boxes.size() == 1 ? QStringLiteral(" and filled box %1") : QStringLiteral(" and filled boxes %1"))
                        .arg(boxes.join(QLatin1String(" and ")));
    sentence += QLatin1String(". ");

    const QString red = QString::fromStdString(game.lblScoreRed().caption());
    const QString green = QString::fromStdString(game.lblScoreGreen().caption());
    // A full board ends the game, so this returns before any turn is announced. The winner's score
    // comes first.
    if (game.SquaresFilled == board::SquareCount) {
        // The window names the winner; the sentence says it with the score.
        const bool redWon = game.lblWinner().caption().ends_with(player::RedShown);
        return sentence
            + QStringLiteral("Winner: %1, %2 to %3.").arg(playerShown(redWon), redWon ? red : green, redWon ? green : red);
    }
    // Filling a box keeps the turn, so the mover is named again; otherwise CurrentPlayer already
    // holds the next player.
    if (!boxes.isEmpty())
        sentence += QStringLiteral("RED %1, GREEN %2. %3 moves again.").arg(red, green, mover);
    else
        sentence += QStringLiteral("%1 to move.").arg(playerShown(game.CurrentPlayer == player::Red));
    return sentence;
}

QString newGame()
{
    return QStringLiteral("New game. %1 to move.").arg(shown(player::RedShown));
}

} // namespace narration
