#include "form/input.h"

#include "form/design.h"
#include "rules/board.h"

namespace input {

namespace {

char upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool isSeparator(int menu, int item)
{
    return design::Menus[static_cast<std::size_t>(menu)].items[static_cast<std::size_t>(item)].caption == "-";
}

// The next item from `from` in steps of `by`, round the menu, over the
// separators.
int stepItem(int menu, int from, int by)
{
    const int count = static_cast<int>(design::Menus[static_cast<std::size_t>(menu)].items.size());
    int i = from;
    for (int n = 0; n < count; ++n) {
        i = (i + by + count) % count;
        if (!isSeparator(menu, i))
            return i;
    }
    return from;
}

} // namespace

std::int16_t ClickRule::release(std::int16_t target)
{
    const std::int16_t pressed = pressed_;
    pressed_ = 0;
    return pressed && pressed == target ? pressed : 0;
}

std::int16_t sideFromKey(std::int16_t side, Key key)
{
    int next = 0;
    switch (key) {
    case Key::Right: next = side + 1; break;
    case Key::Left: next = side - 1; break;
    case Key::Down: next = side + board::Band; break;
    case Key::Up: next = side - board::Band; break;
    case Key::Home: next = 1; break;
    case Key::End: next = board::SideCount; break;
    default: break;
    }
    return next >= 1 && next <= board::SideCount ? static_cast<std::int16_t>(next) : 0;
}

AccessKey accessKey(std::string_view caption)
{
    AccessKey parsed;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size() && !parsed.key)
            parsed.key = caption[++i];
        else
            (parsed.key ? parsed.after : parsed.before) += caption[i];
    }
    return parsed;
}

int menuForAccessKey(char letter)
{
    for (std::size_t m = 0; m < design::Menus.size(); ++m) {
        const char key = accessKey(design::Menus[m].caption).key;
        if (key && upper(key) == upper(letter))
            return static_cast<int>(m);
    }
    return -1;
}

const menus::Item *itemForShortcut(char letter)
{
    for (const menus::Item &item : menus::items())
        if (item.shortcut && item.shortcut->key == upper(letter))
            return &item;
    return nullptr;
}

MenuStep menuKey(const MenuFocus &from, Key key)
{
    using Answer = MenuStep::Answer;
    if (from.menu < 0)
        return {from, Answer::PassedOn};
    const int menuCount = static_cast<int>(design::Menus.size());
    const int menu = from.menu;
    if (key == Key::Right || key == Key::Left) {
        const int next = (menu + (key == Key::Right ? 1 : menuCount - 1)) % menuCount;
        if (from.item >= 0) // from an item to the first item of the next menu
            return {{next, stepItem(next, -1, 1), true}};
        return {{next, -1, from.open}}; // along the bar, open or not as it was
    }
    if (from.item < 0) { // on the bar
        switch (key) {
        case Key::Down:
        case Key::Enter:
        case Key::Space:
            return {{menu, stepItem(menu, -1, 1), true}};
        case Key::Up:
            return {{menu, stepItem(menu, 0, -1), true}};
        case Key::Escape:
            return {{-1, -1, false}}; // out of the menus, back where the focus was
        default:
            return {from, Answer::PassedOn};
        }
    }
    switch (key) {
    case Key::Down: return {{menu, stepItem(menu, from.item, 1), true}};
    case Key::Up: return {{menu, stepItem(menu, from.item, -1), true}};
    case Key::Home: return {{menu, stepItem(menu, -1, 1), true}};
    case Key::End: return {{menu, stepItem(menu, 0, -1), true}};
    case Key::Enter:
    case Key::Space: return {{menu, from.item, false}, Answer::Handled, true};
    case Key::Escape: return {{-1, -1, false}}; // out of the menus, back where the focus was
    case Key::Tab: return {{-1, -1, false}, Answer::PassedOn}; // the focus moves on, the menu closes
    default: return {from, Answer::Swallowed};
    }
}

} // namespace input
