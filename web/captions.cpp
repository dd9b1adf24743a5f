// Prints every character the design's labels and buttons can show, one line
// for each face: what the faces shipped with the page are reduced to.

#include "form/design.h"
#include "rules/board.h"

#include <cstdio>
#include <set>
#include <string>

int main()
{
    std::set<char> sansSerif, handwriting;
    const auto add = [&](design::Face face, std::string_view text) {
        for (const char c : text)
            if (c != '\r' && c != '\n')
                (face == design::Face::Handwriting ? handwriting : sansSerif).insert(c);
    };
    for (const design::LabelDesign &label : design::Labels) {
        add(label.font.face, label.caption);
        // The captions the game writes: the turn, the scores, the winner.
        add(label.font.face, "0123456789");
        add(label.font.face, player::RedShown);
        add(label.font.face, player::GreenShown);
        add(label.font.face, "Winner:");
    }
    for (const design::ButtonDesign &button : design::Buttons)
        add(button.font.face, button.caption);
    std::printf("%s\n%s\n", std::string(sansSerif.begin(), sansSerif.end()).c_str(),
                std::string(handwriting.begin(), handwriting.end()).c_str());
    return 0;
}
