#include "web/menubar.h"

#include "form/design.h"
#include "form/input.h"

#include <string>
#include <utility>

namespace web {

void MenuBar::build(dom::Node window, Handlers::Owner owner)
{
    window_ = window;
    const dom::Node bar = dom::create(window, "div");
    dom::attribute(bar, "class", "menubar");
    dom::attribute(bar, "role", "menubar");
    menus_.clear();
    open_ = -1;
    for (std::size_t m = 0; m < design::Menus.size(); ++m) {
        const design::MenuDesign &design = design::Menus[m];
        Menu menu;
        menu.title = dom::create(bar, "div");
        // The caption with its access key underlined, as the desktop shows it.
        const input::AccessKey caption = input::accessKey(design.caption);
        const std::string &before = caption.before;
        const std::string &after = caption.after;
        const char accessKey = caption.key;
        if (!before.empty())
            dom::text(dom::create(menu.title, "span"), before);
        if (accessKey) {
            const dom::Node key = dom::create(menu.title, "span");
            dom::text(key, std::string(1, accessKey));
            dom::attribute(key, "class", "accesskey");
        }
        if (!after.empty())
            dom::text(dom::create(menu.title, "span"), after);
        dom::attribute(menu.title, "id", design.name);
        dom::attribute(menu.title, "role", "menuitem");
        dom::attribute(menu.title, "aria-haspopup", "menu");
        dom::attribute(menu.title, "aria-expanded", "false");
        if (accessKey)
            dom::attribute(menu.title, "aria-keyshortcuts", std::string("Alt+") + accessKey);
        dom::attribute(menu.title, "tabindex", m == 0 ? "0" : "-1");

        menu.popup = dom::create(window, "div");
        dom::attribute(menu.popup, "class", "menu");
        dom::attribute(menu.popup, "role", "menu");
        dom::attribute(menu.popup, "aria-labelledby", design.name);
        for (const design::MenuItemDesign &itemDesign : design.items) {
            if (itemDesign.caption == "-") {
                const dom::Node line = dom::create(menu.popup, "div");
                dom::attribute(line, "role", "separator");
                menu.items.push_back(0);
                menu.names.emplace_back(itemDesign.name);
                continue;
            }
            const dom::Node item = dom::create(menu.popup, "div");
            dom::attribute(item, "id", itemDesign.name);
            dom::attribute(item, "role", "menuitem");
            dom::attribute(item, "tabindex", "-1");
            const dom::Node text = dom::create(item, "span");
            dom::text(text, itemDesign.caption);
            if (!itemDesign.shortcut.empty()) {
                // Chromium keeps Ctrl+N for a new window of its own and never
                // hands it to a page: the menu says what works there instead.
                std::string shown(itemDesign.shortcut);
                std::string keys = "Control+" + shown.substr(5);
                if (shown == "Ctrl+N") {
                    shown += " / Ctrl+Alt+N";
                    keys += " Control+Alt+N";
                }
                const dom::Node shortcut = dom::create(item, "span");
                dom::text(shortcut, shown);
                dom::attribute(shortcut, "aria-hidden", "true");
                dom::attribute(item, "aria-keyshortcuts", keys);
            }
            menu.items.push_back(item);
            menu.names.emplace_back(itemDesign.name);
        }
        menus_.push_back(menu);
    }
    for (std::size_t m = 0; m < menus_.size(); ++m) {
        const int menu = static_cast<int>(m);
        handlers_.on(owner, menus_[m].title, "pointerdown", [this, menu](const dom::Event &event) {
            if (event.button == 0 && !host_.blocked()) {
                if (open_ == menu)
                    leave(false);
                else
                    open(menu, -1);
            }
            // The press opens the menu; it takes no focus and closes nothing.
            return dom::PreventDefault | dom::StopPropagation;
        });
        handlers_.on(owner, menus_[m].title, "pointerenter", [this, menu](const dom::Event &) {
            if (open_ >= 0 && open_ != menu)
                open(menu, -1);
            return dom::Proceed;
        });
        handlers_.on(owner, menus_[m].title, "keydown",
                     [this, menu](const dom::Event &event) { return key(menu, -1, event); });
        handlers_.on(owner, menus_[m].popup, "pointerdown",
                     [](const dom::Event &) { return dom::PreventDefault | dom::StopPropagation; });
        for (std::size_t i = 0; i < menus_[m].items.size(); ++i) {
            const dom::Node node = menus_[m].items[i];
            if (!node)
                continue;
            const int item = static_cast<int>(i);
            handlers_.on(owner, node, "click", [this, menu, item](const dom::Event &) {
                choose(menu, item, false);
                return dom::PreventDefault | dom::StopPropagation;
            });
            handlers_.on(owner, node, "pointerenter", [this, menu, item](const dom::Event &) {
                focusItem(menu, item);
                return dom::Proceed;
            });
            handlers_.on(owner, node, "keydown",
                         [this, menu, item](const dom::Event &event) { return key(menu, item, event); });
        }
    }
}

void MenuBar::clear()
{
    close();
    menus_.clear();
    window_ = 0;
    before_ = -1;
}

void MenuBar::open(int menu, int item)
{
    if (host_.blocked() || menus_.empty())
        return;
    rememberFocus();
    if (open_ != menu)
        close();
    open_ = menu;
    const Menu &m = menus_[static_cast<std::size_t>(menu)];
    const double scale = host_.scale();
    dom::style(m.popup, "left", dom::px(dom::left(m.title) / scale - dom::left(window_) / scale));
    dom::style(m.popup, "display", "block");
    dom::attribute(m.title, "aria-expanded", "true");
    if (item >= 0) {
        focusItem(menu, item);
    } else {
        // Opened by a press: the keys work in it from here, and the title
        // shows the menu open rather than a focus ring.
        for (std::size_t i = 0; i < menus_.size(); ++i)
            dom::attribute(menus_[i].title, "tabindex", static_cast<int>(i) == menu ? "0" : "-1");
        dom::focus(m.title, false);
    }
}

void MenuBar::close()
{
    if (open_ < 0)
        return;
    const Menu &m = menus_[static_cast<std::size_t>(open_)];
    dom::style(m.popup, "display", "none");
    dom::attribute(m.title, "aria-expanded", "false");
    open_ = -1;
}

void MenuBar::rememberFocus()
{
    if (before_ != -1)
        return;
    const dom::Node focused = dom::focused();
    for (const Menu &m : menus_) {
        if (focused == m.title)
            return;
        for (const dom::Node item : m.items)
            if (item && focused == item)
                return;
    }
    before_ = focused > 0 ? focused : 0;
}

void MenuBar::leave(bool byKey)
{
    close();
    const dom::Node back = std::exchange(before_, -1);
    if (back > 0)
        dom::focus(back, byKey);
    else if (back == 0)
        host_.focusHome(byKey);
}

// Item -1 of menu -1 is nothing; menu -1 with an item is the bar's title.
void MenuBar::focusItem(int menu, int item)
{
    if (menus_.empty())
        return;
    if (menu < 0) {
        rememberFocus();
        for (std::size_t m = 0; m < menus_.size(); ++m)
            dom::attribute(menus_[m].title, "tabindex", static_cast<int>(m) == item ? "0" : "-1");
        dom::focus(menus_[static_cast<std::size_t>(item)].title);
        return;
    }
    const Menu &m = menus_[static_cast<std::size_t>(menu)];
    for (std::size_t i = 0; i < m.items.size(); ++i)
        if (m.items[i])
            dom::style(m.items[i], "background-color", static_cast<int>(i) == item ? "#cce8ff" : "transparent");
    if (item >= 0 && m.items[static_cast<std::size_t>(item)])
        dom::focus(m.items[static_cast<std::size_t>(item)]);
}

int MenuBar::key(int menu, int item, const dom::Event &event)
{
    const input::MenuStep step = input::menuKey({menu, item, open_ == menu}, dom::keyOf(event));
    using Answer = input::MenuStep::Answer;
    const input::MenuFocus &to = step.to;
    if (step.choose) {
        choose(to.menu, to.item);
    } else if (to.menu < 0) {
        if (step.answer == Answer::Handled) {
            leave(); // Escape: back where the focus was before the bar took it
        } else {
            close(); // Tab: the focus moves on from here
            before_ = -1;
        }
    } else if (step.answer == Answer::Handled) {
        if (to.open)
            open(to.menu, to.item); // item -1: the title shows the menu open rather than a focus ring
        else
            close();
        if (!to.open && (to.menu != menu || to.item != item))
            focusItem(-1, to.menu);
    }
    switch (step.answer) {
    case Answer::Handled: return dom::PreventDefault | dom::StopPropagation;
    case Answer::Swallowed: return dom::StopPropagation;
    case Answer::PassedOn: break;
    }
    return dom::Proceed;
}

void MenuBar::choose(int menu, int item, bool byKey)
{
    const std::string_view name = menus_[static_cast<std::size_t>(menu)].names[static_cast<std::size_t>(item)];
    // Back where the focus was, where a box the item opens gives it back.
    leave(byKey);
    host_.choose(name);
}

} // namespace web
