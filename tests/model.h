#pragma once

// An independent model of a game of dots and boxes on 6 by 6 dots, kept by
// the tests beside the window to check it move by move. It numbers the sides
// by walking the dots as the window's bands do, and finds a square's sides by
// its corners, so it shares no arithmetic with the code it checks.

#include <array>
#include <cstdint>
#include <map>
#include <random>
#include <utility>
#include <vector>

struct Model {
    enum Owner { Nobody, Red, Green };

    std::array<Owner, 61> side{};   // 1-60
    std::array<Owner, 26> square{}; // 1-25
    int redScore = 0;
    int greenScore = 0;
    bool redToMove = true;
    int accepted = 0;

    static const std::array<std::array<int, 4>, 26> &sidesOfSquare()
    {
        static const auto table = [] {
            auto dot = [](int row, int column) { return row * 6 + column; };
            std::map<std::pair<int, int>, int> sideOf;
            int next = 1;
            for (int row = 0; row < 6; ++row) {
                for (int column = 0; column < 5; ++column)
                    sideOf[{dot(row, column), dot(row, column + 1)}] = next++;
                if (row < 5)
                    for (int column = 0; column < 6; ++column)
                        sideOf[{dot(row, column), dot(row + 1, column)}] = next++;
            }
            std::array<std::array<int, 4>, 26> result{};
            int k = 1;
            for (int row = 0; row < 5; ++row)
                for (int column = 0; column < 5; ++column) {
                    const int tl = dot(row, column), tr = dot(row, column + 1);
                    const int bl = dot(row + 1, column), br = dot(row + 1, column + 1);
                    result[k++] = {sideOf[{tl, tr}], sideOf[{tl, bl}], sideOf[{tr, br}], sideOf[{bl, br}]};
                }
            return result;
        }();
        return table;
    }

    bool over() const { return redScore + greenScore == 25; }
    Owner mover() const { return redToMove ? Red : Green; }

    // Returns whether the move was accepted.
    bool play(int s)
    {
        if (side[s] != Nobody || over())
            return false;
        side[s] = mover();
        ++accepted;
        bool completed = false;
        for (int k = 1; k <= 25; ++k) {
            const auto &sides = sidesOfSquare()[k];
            if (square[k] == Nobody && side[sides[0]] && side[sides[1]] && side[sides[2]] && side[sides[3]]) {
                square[k] = mover();
                (redToMove ? redScore : greenScore) += 1;
                completed = true;
            }
        }
        if (!completed)
            redToMove = !redToMove;
        return true;
    }
};

// The 60 sides in a random order, the same for the same seed everywhere.
inline std::vector<int> shuffledSides(std::uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<int> order;
    for (int s = 1; s <= 60; ++s)
        order.push_back(s);
    for (int i = 59; i > 0; --i)
        std::swap(order[static_cast<std::size_t>(i)], order[random() % static_cast<std::uint32_t>(i + 1)]);
    return order;
}

// The first seeded order of moves whose finished game satisfies wanted,
// among the first ten thousand seeds; empty where none does.
template <class Wanted>
std::vector<int> findGame(Wanted wanted)
{
    for (std::uint32_t seed = 1; seed <= 10000; ++seed) {
        const std::vector<int> order = shuffledSides(seed);
        Model model;
        int last = 0;
        for (int s : order) {
            const int before = model.redScore + model.greenScore;
            model.play(s);
            last = model.redScore + model.greenScore - before;
        }
        if (wanted(model, last))
            return order;
    }
    return {};
}
