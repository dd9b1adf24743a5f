#pragma once

// The page's modal box: a title, a text and OK, as a desktop's message box.
// It returns at once; what follows it runs once it is closed, by OK or
// Escape, and the focus then goes back where it was.

#include "web/dom.h"
#include "web/handlers.h"

#include <functional>
#include <string_view>

namespace web {

class Box {
public:
    explicit Box(Handlers &handlers) : handlers_(handlers) {}

    // A box open before it is closed first.
    void open(std::string_view prompt, std::string_view title, std::function<void()> closed);
    void close();
    bool isOpen() const { return dialog_ != 0; }
    // Once the run has ended, closing a box moves the focus nowhere.
    void keepFocus() { returnFocus_ = false; }

private:
    Handlers &handlers_;
    Handlers::Owner owner_ = 0;
    dom::Node dialog_ = 0;
    dom::Node focusBefore_ = -1;
    bool returnFocus_ = true;
    std::function<void()> closed_;
};

} // namespace web
