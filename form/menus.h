#pragma once

// The design's menus as a front end builds them: every item in the order
// the menus hold them, each with its shortcut read once from the design.

#include "form/design.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace menus {

// A key pressed with Ctrl: the only shortcuts the design has.
struct Shortcut {
    char key = 0; // 'A' to 'Z'
};

struct Item {
    std::size_t menu = 0; // in design::Menus
    std::string_view name;
    std::string_view caption; // empty for a separator
    bool separator = false;
    std::string_view shortcutText; // as the design writes it, "Ctrl+N"
    std::optional<Shortcut> shortcut;
};

// A shortcut the design writes as "Ctrl+N"; anything else is a run-time
// error.
Shortcut parseShortcut(std::string_view text);

const std::vector<Item> &items();
// The index of an item in items() by its design name; a name the design
// does not have is a run-time error.
std::size_t indexOf(std::string_view name);

} // namespace menus
