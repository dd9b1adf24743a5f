#include "web/testhooks.h"

#include "web/dom.h"

#include <cstdint>
#include <stdexcept>

namespace web {

void listenForTests(WebWindowSystem &windowSystem, form::FrmNubo &form)
{
    // A click on a side that does not exist, its number the event's button.
    windowSystem.onPage("nubotestside", [&form](const dom::Event &event) {
        form.clickOnSide(static_cast<std::int16_t>(event.button));
        return dom::Proceed;
    });
    // An error in one of the page's own handlers, outside the form's
    // delivery: button 1 a C++ exception, button 2 a call the browser
    // refuses (a plain element shown as a modal dialog).
    windowSystem.onPage("nubotestthrow", [](const dom::Event &event) -> int {
        if (event.button == 1)
            throw std::runtime_error("the page's handler failed");
        if (event.button == 2)
            dom::dialog(dom::create(0, "div"), true);
        return dom::Proceed;
    });
}

} // namespace web
