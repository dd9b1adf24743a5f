#include "web/handlers.h"

#include <iterator>

namespace web {

void Handlers::on(Owner owner, dom::Node node, std::string_view type, Handler handler)
{
    // The page listens once for each element and type (dom.js).
    dom::listen(node, type);
    entries_[{node, std::string(type)}] = Entry{owner, std::move(handler)};
}

void Handlers::drop(Owner owner)
{
    for (auto it = entries_.begin(); it != entries_.end();)
        it = it->second.owner == owner ? entries_.erase(it) : std::next(it);
}

int Handlers::dispatch(const dom::Event &event) const
{
    const auto found = entries_.find({event.node, event.type});
    if (found == entries_.end())
        return dom::Proceed;
    // The handler may drop its own owner, and its entry with it.
    const Handler handler = found->second.handler;
    return handler(event);
}

} // namespace web
