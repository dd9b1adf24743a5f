#pragma once

// The player's input as every front end reads it: what makes a click, the
// board's keys, the menus' access keys, shortcuts and keyboard model. A
// front end turns its toolkit's events into these terms and does what the
// answer says.

#include "form/menus.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace input {

// A press and a release of the primary button on one target (a side) make a
// click; a release elsewhere, or a press taken over, makes none.
class ClickRule {
public:
    void press(std::int16_t target) { pressed_ = target; }
    // The target clicked by this release, or 0.
    std::int16_t release(std::int16_t target);
    void cancel() { pressed_ = 0; }

private:
    std::int16_t pressed_ = 0;
};

// The keys the board and the menus answer to.
enum class Key { Other, Left, Right, Up, Down, Home, End, Enter, Space, Escape, Tab };

// On the board: Left and Right step through the sides in their order, row
// by row; Up and Down go to the side of the same kind one row of dots above
// or below; Home and End to the first and the last. 0 where the key moves
// nowhere.
std::int16_t sideFromKey(std::int16_t side, Key key);
// Enter and Space draw the side with the focus.
constexpr bool drawsSide(Key key) { return key == Key::Enter || key == Key::Space; }

// A caption with an access key: "&File" is "File" with F underlined. The
// first '&' followed by a character marks it; a caption without has key 0.
struct AccessKey {
    std::string before;
    char key = 0;
    std::string after;
};
AccessKey accessKey(std::string_view caption);
// The menu whose access key a letter pressed with Alt is, in design::Menus;
// -1 for none. Letters match in either case.
int menuForAccessKey(char letter);

// The menu item a key pressed with Ctrl alone runs; nullptr for none.
// Letters match in either case.
const menus::Item *itemForShortcut(char letter);

// The menus from the keyboard, as a desktop's menu bar: where the focus
// is, and whether a menu is open. menu -1: the bar does not have the focus;
// item -1: the focus is on the menu's title in the bar.
struct MenuFocus {
    int menu = -1;
    int item = -1;
    bool open = false;
    bool operator==(const MenuFocus &) const = default;
};

struct MenuStep {
    enum class Answer {
        Handled,  // the key did this, and goes no further
        Swallowed, // a key a menu ignores, kept from the window
        PassedOn, // the window and the browser may still use the key
    };
    MenuFocus to;
    Answer answer = Answer::Handled;
    bool choose = false; // the item of `to` runs, and the menu closes
};

// What a key does where the focus is in the menus; items are each menu's
// entries in design::Menus, separators included (they are stepped over).
MenuStep menuKey(const MenuFocus &from, Key key);

} // namespace input
