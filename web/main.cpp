// The game in a browser page: frmNubo on the page's window system. The page
// loads the faces first, then shows the window; from then on every event
// comes in through nubo_event.

#include "form/frmnubo.h"
#include "web/dom.h"
#include "web/fonts.h"
#include "web/webwindowsystem.h"
#ifdef NUBO_TEST_HOOKS
#include "web/testhooks.h"
#endif

#include <emscripten/emscripten.h>

#include <exception>
#include <stdexcept>
#include <string>

extern "C" void dom_service_worker(const char *url);

namespace {
web::WebWindowSystem *windowSystem = nullptr;
form::FrmNubo *frmNubo = nullptr;
} // namespace

extern "C" {

// Where the page writes an event's texts before nubo_event reads them: one
// place for each of its three texts.
EMSCRIPTEN_KEEPALIVE char *nubo_buffer(int slot, int size)
{
    static std::string texts[3];
    std::string &text = texts[slot < 0 || slot > 2 ? 0 : slot];
    text.assign(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
    return text.data();
}

EMSCRIPTEN_KEEPALIVE int nubo_event(int node, const char *type, const char *key, int modifiers, int button,
                                    int pointerId, const char *pointerType, double x, double y, int primary,
                                    double time)
{
    dom::Event event;
    event.node = node;
    event.time = time;
    event.type = type;
    event.key = key;
    event.ctrl = modifiers & 1;
    event.alt = modifiers & 2;
    event.shift = modifiers & 4;
    event.meta = modifiers & 8;
    event.repeat = modifiers & 16;
    event.button = button;
    event.pointerId = pointerId;
    event.pointerType = pointerType;
    event.x = x;
    event.y = y;
    event.primary = primary != 0;
    // The page's own handlers run outside the form's delivery: what they
    // let out ends the run as an error in the form's handlers does.
    try {
        if (node == 0 && event.type == "ready") {
            frmNubo->Show();
            return dom::Proceed;
        }
        return windowSystem->dispatch(event);
    } catch (...) {
        frmNubo->failed(std::current_exception());
        return dom::Proceed;
    }
}

EMSCRIPTEN_KEEPALIVE void nubo_ended(int status)
{
    windowSystem->ended(status);
}

// A script error at the page's boundary (a call the browser refused),
// which no C++ handler can catch, in the page's words.
EMSCRIPTEN_KEEPALIVE void nubo_failed(const char *what)
{
    frmNubo->failed(std::make_exception_ptr(std::runtime_error(what)));
}

}

int main()
{
    windowSystem = new web::WebWindowSystem;
    frmNubo = new form::FrmNubo(*windowSystem);
    for (const web::ShippedFace &face : web::ShippedFaces)
        dom::font(face.family, face.url, "bold");
    dom_service_worker("sw.js");
#ifdef NUBO_TEST_HOOKS
    web::listenForTests(*windowSystem, *frmNubo);
#endif
    dom::whenReady();
    return 0;
}
