/*
 * Places dots, sides and squares in twips by adding whole pitches to the offsets of row 0, column
 * 0.
 */
#include "form/design.h"

#include "rules/board.h"

namespace design {

Rect dotRect(std::int16_t dot)
{
    const auto [row, column] = board::dotPlace(dot);
    return {2760 + Pitch * column, 960 + Pitch * row, 180, 180};
}

Rect sideRect(std::int16_t side)
{
    const board::SidePlace place = board::sidePlace(side);
    // A side starts 15 twips inside its first dot and ends at the next: 2925 + 435 = 3360.
    if (place.horizontal)
        return {2925 + Pitch * place.column, 975 + Pitch * place.row, 435, 135};
    return {2775 + Pitch * place.column, 1125 + Pitch * place.row, 135, 435};
}

Rect squareRect(std::int16_t square)
{
    const auto [row, column] = board::squarePlace(square);
    return {2970 + Pitch * column, 1170 + Pitch * row, 345, 345};
}

} // namespace design
