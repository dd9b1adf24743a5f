/*
 * Flattens the design's menus into one list, built on the first call to items() and shared by
 * later calls. Positions from indexOf() are positions in that list, not within a single menu.
 */
#include "form/menus.h"

#include "form/controls.h"

#include <cctype>
#include <string>

namespace menus {

Shortcut parseShortcut(std::string_view text)
{
    constexpr std::string_view Ctrl = "Ctrl+";
    // Exactly one letter may follow the prefix: "Ctrl+n" gives 'N', while "Ctrl+F1" throws. The
    // cast is needed because isalpha() is undefined for negative char values.
    if (!text.starts_with(Ctrl) || text.size() != Ctrl.size() + 1
        || !std::isalpha(static_cast<unsigned char>(text.back())))
        throw toolkit::RuntimeError("unknown shortcut '" + std::string(text) + "'");
    return {static_cast<char>(std::toupper(static_cast<unsigned char>(text.back())))};
}

const std::vector<Item> &items()
{
    static const std::vector<Item> all = [] {
        std::vector<Item> result;
        for (std::size_t menu = 0; menu < design::Menus.size(); ++menu)
            for (const design::MenuItemDesign &row : design::Menus[menu].items) {
                Item item{menu, row.name, row.caption, row.caption == "-", row.shortcut, std::nullopt};
                if (item.separator)
                    item.caption = {};
                // An item without a shortcut has to skip the parser, which throws on empty text.
                if (!row.shortcut.empty())
                    item.shortcut = parseShortcut(row.shortcut);
                result.push_back(item);
            }
        return result;
    }();
    return all;
}

std::size_t indexOf(std::string_view name)
{
    return form::indexByName(items(), name);
}

} // namespace menus
