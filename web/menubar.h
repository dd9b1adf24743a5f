#pragma once

// The window's menu bar and its menus, built from the design, as a desktop
// shows them: opened by a press or by the access keys, walked with the
// arrow keys, an item chosen with a click, Enter or Space.

#include "web/dom.h"
#include "web/handlers.h"

#include <functional>
#include <string_view>
#include <vector>

namespace web {

class MenuBar {
public:
    struct Host {
        std::function<bool()> blocked;                 // no menu opens: a box is open, or the run ended
        std::function<void(std::string_view)> choose;  // an item chosen, by its design name
        std::function<double()> scale;                 // the window's, on the page
        std::function<void(bool)> focusHome;           // the focus where the window starts it; by a key?
    };
    MenuBar(Handlers &handlers, Host host) : handlers_(handlers), host_(std::move(host)) {}

    // The bar at the top of the window, the menus' handlers the load's.
    void build(dom::Node window, Handlers::Owner owner);
    // The window is gone, and the bar with it.
    void clear();

    // With the focus on one of its items, or on its title for item -1.
    void open(int menu, int item);
    void close();
    // Closes the menus and, where the bar took the focus, puts it back where
    // it was before: with a ring where a key closed them.
    void leave(bool byKey = true);
    // The focus on a menu's title in the bar, with no menu open.
    void focusTitle(int menu) { focusItem(-1, menu); }

private:
    void rememberFocus();
    void focusItem(int menu, int item);
    int key(int menu, int item, const dom::Event &event);
    void choose(int menu, int item, bool byKey = true);

    struct Menu {
        dom::Node title = 0;
        dom::Node popup = 0;
        std::vector<dom::Node> items; // 0 for a separator
        std::vector<std::string_view> names;
    };
    Handlers &handlers_;
    Host host_;
    dom::Node window_ = 0;
    std::vector<Menu> menus_;
    int open_ = -1;
    dom::Node before_ = -1; // where the focus was as the bar took it; -1 while it has not
};

} // namespace web
