/*
 * Builds a dialog with one OK button afresh for each message and takes it out of the page when it
 * ends. The OK click and the dialog's own close event both lead to close(), which undoes what
 * open() set up and then calls the caller's callback.
 */
#include "web/box.h"

#include <utility>

namespace web {

void Box::open(std::string_view prompt, std::string_view title, std::function<void()> closed)
{
    // The earlier box ends first, so its callback runs before closed_ is overwritten.
    if (isOpen())
        close();
    closed_ = std::move(closed);
    focusBefore_ = dom::focused();
    owner_ = handlers_.owner();
    dialog_ = dom::create(0, "dialog");
    dom::attribute(dialog_, "class", "box");
    dom::attribute(dialog_, "aria-labelledby", "boxTitle");
    dom::attribute(dialog_, "aria-describedby", "boxText");
    const dom::Node heading = dom::create(dialog_, "div");
    dom::attribute(heading, "id", "boxTitle");
    dom::text(heading, title);
    const dom::Node text = dom::create(dialog_, "p");
    dom::attribute(text, "id", "boxText");
    dom::text(text, prompt);
    const dom::Node row = dom::create(dialog_, "div");
    const dom::Node ok = dom::create(row, "button");
    dom::attribute(ok, "type", "button");
    dom::attribute(ok, "autofocus", "autofocus");
    dom::text(ok, "OK");
    handlers_.on(owner_, ok, "click", [this](const dom::Event &) {
        close();
        return dom::PreventDefault;
    });
    // Escape closes it too, as the browser's own cancel; the game's keys
    // and Tab stay inside it.
    handlers_.on(owner_, dialog_, "close", [this](const dom::Event &) {
        close();
        return dom::Proceed;
    });
    // OK is the only button, so Tab has nowhere to go.
    handlers_.on(owner_, dialog_, "keydown", [](const dom::Event &event) {
        return event.key == "Tab" ? int(dom::PreventDefault | dom::StopPropagation) : int(dom::StopPropagation);
    });
    dom::dialog(dialog_, true);
    dom::focus(ok);
}

void Box::close()
{
    if (!dialog_)
        return;
    // Zeroed first: a close() reached again from here on returns at once.
    const dom::Node dialog = std::exchange(dialog_, 0);
    handlers_.drop(owner_);
    dom::dialog(dialog, false);
    dom::remove(dialog);
    if (focusBefore_ > 0 && returnFocus_)
        dom::focus(focusBefore_);
    focusBefore_ = -1;
    // Emptied before the call, so the callback runs once and may itself open another box.
    if (const std::function<void()> closed = std::exchange(closed_, nullptr))
        closed();
}

} // namespace web
