#pragma once

// Every event of the window reaches its handler through deliver(). Nothing in
// the game catches an error, so whatever a handler lets out is reported to
// the player and ends the program there: no exception crosses Qt's event
// loop.

#include <exception>

namespace toolkit {

// Says what went wrong on standard error and in a modal box, then ends the
// program with status 1.
[[noreturn]] void reportAndEnd(std::exception_ptr error) noexcept;

template <class Handler>
void deliver(Handler &&handler) noexcept
{
    try {
        handler();
    } catch (...) {
        reportAndEnd(std::current_exception());
    }
}

} // namespace toolkit
