#pragma once

// The page's event handlers, each element's by its event type, and each
// belonging to what made it: the page for the whole run, one load of the
// window, one box. Dropping an owner drops its handlers at once, whatever
// node numbers its elements had.

#include "web/dom.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace web {

class Handlers {
public:
    using Handler = std::function<int(const dom::Event &)>;
    using Owner = int;
    static constexpr Owner Page = 0; // the whole run

    // A new owner, distinct from every one before it.
    Owner owner() { return ++lastOwner_; }
    // What an event of this type on this node runs from now on, in place
    // of any handler before it.
    void on(Owner owner, dom::Node node, std::string_view type, Handler handler);
    void drop(Owner owner);
    int dispatch(const dom::Event &event) const;

private:
    struct Entry {
        Owner owner;
        Handler handler;
    };
    std::map<std::pair<dom::Node, std::string>, Entry> entries_;
    Owner lastOwner_ = Page;
};

} // namespace web
