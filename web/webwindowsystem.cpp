#include "web/webwindowsystem.h"

#include "form/controls.h"
#include "form/design.h"
#include "form/layout.h"
#include "form/menus.h"
#include "form/frmnubo.h"
#include "form/labelchanges.h"
#include "form/narration.h"
#include "form/touch.h"
#include "rules/board.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace web {

namespace {

// The families the form tries for a face, the design's own first; the page
// ships the free ones (web/fonts), so they are there wherever the design's
// are not.
std::string family(design::Face face)
{
    std::string list;
    for (const std::string_view name : layout::families(face)) {
        // The page's reduced Liberation Sans goes by a name of its own.
        if (name == "Liberation Sans")
            list += "\"Nubo Sans\", ";
        list += "\"" + std::string(name) + "\", ";
    }
    return list + (face == design::Face::Handwriting ? "cursive" : "sans-serif");
}

// Menus and boxes are the browser's, as on the desktop they are the system's.
constexpr std::string_view SystemFont = "12px system-ui, sans-serif";

// The design's pixels: twips at 96 dots per inch, which is what a CSS pixel is.
void placeAt(dom::Node node, const design::Rect &rect)
{
    const layout::PixelRect r = layout::pixels(rect);
    dom::style(node, "position", "absolute");
    dom::style(node, "left", dom::px(r.left));
    dom::style(node, "top", dom::px(r.top));
    dom::style(node, "width", dom::px(r.width));
    dom::style(node, "height", dom::px(r.height));
    dom::style(node, "box-sizing", "border-box");
    dom::style(node, "margin", "0");
    dom::style(node, "padding", "0");
}

std::string font(const design::Font &font, int pixels)
{
    return "bold " + std::to_string(pixels) + "px " + family(font.face);
}

// A caption's lines as they are shown: a carriage return and line feed
// starts a new line.
std::string shownText(const std::string &caption)
{
    std::string text;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption.compare(i, 2, "\r\n") == 0) {
            text += '\n';
            ++i;
        } else {
            text += caption[i];
        }
    }
    return text;
}

// The largest size, down from the design's, at which a caption fits its
// area: with a pixel to spare for each character it fits whatever the
// renderer does to it; else it must fit as laid out. The caption is in the
// designed size already, so that a window's captions are all measured in
// one layout of the page.
int fittedPixels(dom::Node text, const std::string &caption, const design::Font &designed, double areaWidth,
                 double areaHeight, double lineHeightRatio)
{
    const int designedPixels = design::fontPixels(designed.points);
    if (caption.empty())
        return designedPixels;
    std::size_t longest = 0, lines = 1, current = 0;
    for (const char c : shownText(caption)) {
        if (c == '\n') {
            ++lines;
            current = 0;
        } else {
            longest = std::max(longest, ++current);
        }
    }
    const auto fits = [&](int pixels, double spare) {
        if (pixels != designedPixels)
            dom::style(text, "font", font(designed, pixels));
        const double width = dom::width(text) + spare * static_cast<double>(longest);
        const double height = (pixels * lineHeightRatio + spare) * static_cast<double>(lines);
        return width <= areaWidth && height <= areaHeight;
    };
    if (fits(designedPixels, 1))
        return designedPixels;
    int pixels = designedPixels;
    while (pixels > 1 && !fits(pixels, 0))
        --pixels;
    return pixels;
}

} // namespace

// A label of the design, drawn by an element of the page; its state and the
// report of each change are the form's.
class Label : public form::LabelModel {
public:
    Label(dom::Node node, const form::Controls &controls) : node_(node), controls_(controls) {}

    dom::Node node() const { return node_; }
    dom::Node textNode() const { return text_; }
    void setTextNode(dom::Node text) { text_ = text; }
    // Where a screen reader hears its name, once every label is built.
    // A side or a square of the board.
    void setOnBoard(bool side)
    {
        onBoard_ = true;
        side_ = side;
    }
    void setNamed(bool named)
    {
        named_ = named;
        name();
    }

protected:
    void changed(Change what) override
    {
        switch (what) {
        case Change::BackStyle:
        case Change::BackColor:
            dom::style(node_, "background-color",
                       backStyle() == toolkit::Opaque ? dom::color(backColor()) : "transparent");
            if (onBoard_) {
                // Whose it is, for looks that mark it by more than colour;
                // a drawn line is no longer a button to press.
                const auto owner = backStyle() == toolkit::Opaque ? narration::ownerShown(backColor()) : std::nullopt;
                dom::attribute(node_, "data-owner", owner ? *owner : "");
                if (side_)
                    dom::attribute(node_, "aria-disabled", backStyle() == toolkit::Opaque ? "true" : "");
            }
            break;
        case Change::ForeColor:
            dom::style(node_, "color", foreColor() ? dom::color(*foreColor()) : "#000000");
            break;
        case Change::Caption:
            if (text_)
                dom::text(text_, shownText(caption()));
            break;
        case Change::Visible:
            dom::style(node_, "visibility", visible() ? "visible" : "hidden");
            break;
        case Change::Border:
            dom::style(node_, "border", border() ? "1px solid #000000" : "none");
            break;
        }
        name();
    }

private:
    void name()
    {
        if (named_)
            dom::attribute(node_, "aria-label", controls_.readerName(*this));
    }

    dom::Node node_;
    dom::Node text_ = 0;
    const form::Controls &controls_;
    bool named_ = false;
    bool onBoard_ = false;
    bool side_ = false;
};

// Looks a player asks the system for. More contrast: the design's colours
// darkened to 4.5:1 for text and 3:1 for lines and boxes on white, and each
// filled box marked with its owner's letter. Forced colours: the board in
// the system's own colours, whose boxes are told by their letters alone.
constexpr std::string_view PlayerLooks = R"(
@media (prefers-contrast: more) {
  #lblTitle { color: #0000c0 !important; }
  #lblRedScoreTitle, #board [data-owner="RED"] { color: #c00000 !important; }
  #lblGreenScoreTitle, #board [data-owner="GREEN"] { color: #006400 !important; }
  #board [data-owner="RED"] { background-color: #c00000 !important; }
  #board [data-owner="GREEN"] { background-color: #006400 !important; }
  #board [role="img"][data-owner]::after { color: #ffffff; }
}
@media (forced-colors: active) {
  #board { forced-color-adjust: none; }
  #board > [aria-hidden="true"], #board [data-owner] { background-color: CanvasText !important; }
  #board [role="img"][data-owner] { background-color: Canvas !important; outline: 2px solid CanvasText;
    outline-offset: -6px; }
  #board [role="img"][data-owner]::after { color: CanvasText; }
}
@media (prefers-contrast: more), (forced-colors: active) {
  #board [role="img"][data-owner]::after { position: absolute; inset: 0; display: flex; align-items: center;
    justify-content: center; font: bold 20px sans-serif; }
  #board [role="img"][data-owner="RED"]::after { content: "R"; }
  #board [role="img"][data-owner="GREEN"]::after { content: "G"; }
}
)";

WebWindowSystem::WebWindowSystem()
{
    dom::title(design::Title);
    dom::sheet(PlayerLooks);
    // The page: a backdrop the window stands on, centred. A pinch may still
    // zoom the page; a double tap does not, so a tap is not delayed.
    page_ = dom::create(0, "main");
    dom::attribute(page_, "id", "page");
    dom::style(page_, "position", "fixed");
    dom::style(page_, "inset", "0");
    dom::style(page_, "overflow", "hidden");
    dom::style(page_, "background-color", "#d4d0c8");
    dom::style(page_, "touch-action", "manipulation");
    // One place where screen readers hear each move, without the focus
    // moving; outside the window, so that it stays across New Game.
    live_ = dom::create(0, "div");
    dom::attribute(live_, "role", "status");
    dom::attribute(live_, "aria-live", "polite");
    dom::attribute(live_, "aria-atomic", "true");
    dom::style(live_, "position", "fixed");
    dom::style(live_, "left", "0");
    dom::style(live_, "top", "0");
    dom::style(live_, "width", "1px");
    dom::style(live_, "height", "1px");
    dom::style(live_, "overflow", "hidden");
    dom::style(live_, "clip-path", "inset(50%)");
    dom::style(live_, "white-space", "nowrap");

    on(dom::Window, "resize", [this](const dom::Event &) {
        place();
        return dom::Proceed;
    });
    on(0, "keydown", [this](const dom::Event &event) {
        // The design's shortcuts, while the window is there and no box is open.
        if (!form_ || boxOpen() || ended_ || event.repeat || event.meta)
            return int(dom::Proceed);
        std::string key = event.key;
        std::transform(key.begin(), key.end(), key.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
        if (event.alt && !event.ctrl && (key == "f" || key == "h")) {
            openMenu(key == "f" ? 0 : 1, true); // the menus' access keys
            return int(dom::PreventDefault);
        }
        if (event.key == "F10" && !event.ctrl && !event.alt) {
            focusItem(-1, 0);
            return int(dom::PreventDefault);
        }
        if (!event.ctrl || event.shift)
            return int(dom::Proceed);
        for (const menus::Item &item : menus::items()) {
            if (item.shortcut && key.size() == 1 && key[0] == item.shortcut->key + ('a' - 'A')) {
                closeMenus();
                form::FrmNubo &form = *form_;
                form.clickOn(item.name);
                return int(dom::PreventDefault);
            }
        }
        return int(dom::Proceed);
    });
    on(0, "pointerdown", [this](const dom::Event &) {
        if (openMenu_ >= 0)
            leaveMenus(); // a press anywhere but on the menus closes them
        return dom::Proceed;
    });
    // A press beside an open box leaves the focus in it, as a desktop's
    // modal box keeps it.
    on(0, "mousedown", [this](const dom::Event &) { return boxOpen() ? dom::PreventDefault : dom::Proceed; });
}

WebWindowSystem::~WebWindowSystem() = default;

void WebWindowSystem::on(dom::Node node, std::string_view type, Handler handler)
{
    const auto key = std::make_pair(node, std::string(type));
    if (!handlers_.count(key))
        dom::listen(node, type);
    handlers_[key] = std::move(handler);
}

int WebWindowSystem::dispatch(const dom::Event &event)
{
    const auto found = handlers_.find({event.node, event.type});
    if (found == handlers_.end())
        return dom::Proceed;
    // The handler may unload the window, and its own entry with it.
    const Handler handler = found->second;
    return handler(event);
}

GameControls WebWindowSystem::load(form::FrmNubo &form)
{
    form_ = &form;
    window_ = dom::create(page_, "div");
    dom::attribute(window_, "id", "frmNubo");
    dom::style(window_, "position", "absolute");
    dom::style(window_, "width", dom::px(design::pixels(design::ClientArea.width)));
    dom::style(window_, "height", dom::px(design::pixels(design::ClientArea.height) + MenuBarHeight));
    dom::style(window_, "transform-origin", "0 0");
    dom::style(window_, "visibility", "hidden");
    dom::style(window_, "box-shadow", "0 0 0 1px #808080, 0 4px 16px rgba(0, 0, 0, 0.3)");
    // Nothing of the window is selected or called up by a long press.
    dom::style(window_, "user-select", "none");
    dom::style(window_, "-webkit-user-select", "none");
    dom::style(window_, "-webkit-touch-callout", "none");
    dom::style(window_, "-webkit-tap-highlight-color", "transparent");

    buildMenus(form);
    controls_ = std::make_unique<form::Controls>();
    clientArea_ = dom::create(window_, "div");
    dom::attribute(clientArea_, "id", "clientArea");
    dom::style(clientArea_, "position", "absolute");
    dom::style(clientArea_, "left", "0");
    dom::style(clientArea_, "top", dom::px(MenuBarHeight));
    dom::style(clientArea_, "width", dom::px(design::pixels(design::ClientArea.width)));
    dom::style(clientArea_, "height", dom::px(design::pixels(design::ClientArea.height)));
    dom::style(clientArea_, "overflow", "hidden");
    dom::style(clientArea_, "background-color", dom::color(design::Background));
    dom::style(clientArea_, "color", "#000000");
    buildLabels();
    buildBoard(form);
    buildButtons(form);
    windowLast_ = buttons_.back();
    // Every caption in its designed size first, then measured in one layout.
    for (const Fit &fit : fits_) {
        const int pixels = fittedPixels(fit.text, fit.caption, fit.font, fit.width, fit.height, 1.15);
        if (pixels != design::fontPixels(fit.font.points) && fit.also)
            dom::style(fit.also, "font", font(fit.font, pixels));
    }
    fits_.clear();

    return controls_->gameControls();
}

void WebWindowSystem::buildMenus(form::FrmNubo &)
{
    const dom::Node bar = dom::create(window_, "div");
    dom::attribute(bar, "role", "menubar");
    dom::style(bar, "position", "absolute");
    dom::style(bar, "left", "0");
    dom::style(bar, "top", "0");
    dom::style(bar, "width", "100%");
    dom::style(bar, "height", dom::px(MenuBarHeight));
    dom::style(bar, "display", "flex");
    dom::style(bar, "background-color", "#f0f0f0");
    dom::style(bar, "font", SystemFont);
    dom::style(bar, "line-height", dom::px(MenuBarHeight));
    dom::style(bar, "color", "#000000");
    menus_.clear();
    openMenu_ = -1;
    for (std::size_t m = 0; m < design::Menus.size(); ++m) {
        const design::MenuDesign &design = design::Menus[m];
        Menu menu;
        menu.title = dom::create(bar, "div");
        // The caption with its access key underlined, as the desktop shows it.
        char accessKey = 0;
        std::string before;
        std::string after;
        for (std::size_t i = 0; i < design.caption.size(); ++i) {
            if (design.caption[i] == '&' && i + 1 < design.caption.size() && !accessKey)
                accessKey = design.caption[++i];
            else
                (accessKey ? after : before) += design.caption[i];
        }
        if (!before.empty())
            dom::text(dom::create(menu.title, "span"), before);
        if (accessKey) {
            const dom::Node key = dom::create(menu.title, "span");
            dom::text(key, std::string(1, accessKey));
            dom::style(key, "text-decoration", "underline");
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
        dom::style(menu.title, "padding", "0 7px");
        dom::style(menu.title, "cursor", "default");
        dom::style(menu.title, "outline-offset", "-2px");

        menu.popup = dom::create(window_, "div");
        dom::attribute(menu.popup, "role", "menu");
        dom::attribute(menu.popup, "aria-labelledby", design.name);
        dom::style(menu.popup, "position", "absolute");
        dom::style(menu.popup, "top", dom::px(MenuBarHeight));
        dom::style(menu.popup, "display", "none");
        dom::style(menu.popup, "z-index", "10");
        dom::style(menu.popup, "min-width", "160px");
        dom::style(menu.popup, "padding", "2px");
        dom::style(menu.popup, "background-color", "#f0f0f0");
        dom::style(menu.popup, "border", "1px solid #808080");
        dom::style(menu.popup, "box-shadow", "2px 2px 4px rgba(0, 0, 0, 0.3)");
        dom::style(menu.popup, "font", SystemFont);
        dom::style(menu.popup, "color", "#000000");
        for (const design::MenuItemDesign &itemDesign : design.items) {
            if (itemDesign.caption == "-") {
                const dom::Node line = dom::create(menu.popup, "div");
                dom::attribute(line, "role", "separator");
                dom::style(line, "margin", "3px 2px");
                dom::style(line, "border-top", "1px solid #a0a0a0");
                menu.items.push_back(0);
                menu.names.emplace_back(itemDesign.name);
                continue;
            }
            const dom::Node item = dom::create(menu.popup, "div");
            dom::attribute(item, "id", itemDesign.name);
            dom::attribute(item, "role", "menuitem");
            dom::attribute(item, "tabindex", "-1");
            dom::style(item, "display", "flex");
            dom::style(item, "justify-content", "space-between");
            dom::style(item, "gap", "24px");
            dom::style(item, "padding", "3px 8px 3px 20px");
            dom::style(item, "white-space", "nowrap");
            dom::style(item, "cursor", "default");
            dom::style(item, "outline", "none");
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
        on(menus_[m].title, "pointerdown", [this, menu](const dom::Event &event) {
            if (event.button == 0 && !boxOpen()) {
                if (openMenu_ == menu)
                    leaveMenus();
                else
                    openMenu(menu, false);
            }
            // The press opens the menu; it takes no focus and closes nothing.
            return dom::PreventDefault | dom::StopPropagation;
        });
        on(menus_[m].title, "pointerenter", [this, menu](const dom::Event &) {
            if (openMenu_ >= 0 && openMenu_ != menu)
                openMenu(menu, false);
            return dom::Proceed;
        });
        on(menus_[m].title, "keydown", [this, menu](const dom::Event &event) { return menuKey(menu, -1, event); });
        on(menus_[m].popup, "pointerdown", [](const dom::Event &) {
            return dom::PreventDefault | dom::StopPropagation;
        });
        for (std::size_t i = 0; i < menus_[m].items.size(); ++i) {
            const dom::Node node = menus_[m].items[i];
            if (!node)
                continue;
            const int item = static_cast<int>(i);
            on(node, "click", [this, menu, item](const dom::Event &) {
                runItem(menu, item);
                return dom::PreventDefault | dom::StopPropagation;
            });
            on(node, "pointerenter", [this, menu, item](const dom::Event &) {
                focusItem(menu, item);
                return dom::Proceed;
            });
            on(node, "keydown", [this, menu, item](const dom::Event &event) { return menuKey(menu, item, event); });
        }
    }
}

void WebWindowSystem::openMenu(int menu, bool focusFirstItem)
{
    if (boxOpen() || ended_)
        return;
    rememberFocus();
    if (openMenu_ != menu)
        closeMenus();
    openMenu_ = menu;
    const Menu &m = menus_[static_cast<std::size_t>(menu)];
    dom::style(m.popup, "left", dom::px(dom::left(m.title) / scale_ - dom::left(window_) / scale_));
    dom::style(m.popup, "display", "block");
    dom::attribute(m.title, "aria-expanded", "true");
    dom::style(m.title, "background-color", "#cce8ff");
    if (focusFirstItem) {
        focusItem(menu, 0);
    } else {
        // Opened by a press: the keys work in it from here, and the title
        // shows the menu open rather than a focus ring.
        for (std::size_t i = 0; i < menus_.size(); ++i)
            dom::attribute(menus_[i].title, "tabindex", static_cast<int>(i) == menu ? "0" : "-1");
        dom::focus(m.title, false);
    }
}

void WebWindowSystem::closeMenus()
{
    if (openMenu_ < 0)
        return;
    const Menu &m = menus_[static_cast<std::size_t>(openMenu_)];
    dom::style(m.popup, "display", "none");
    dom::attribute(m.title, "aria-expanded", "false");
    dom::style(m.title, "background-color", "transparent");
    openMenu_ = -1;
}

// Where the focus is as the menu bar takes it: where leaving the bar puts
// it back.
void WebWindowSystem::rememberFocus()
{
    const dom::Node focused = dom::focused();
    for (const Menu &m : menus_) {
        if (focused == m.title)
            return;
        for (const dom::Node item : m.items)
            if (item && focused == item)
                return;
    }
    focusBeforeMenu_ = focused;
}

void WebWindowSystem::leaveMenus()
{
    closeMenus();
    const dom::Node back = std::exchange(focusBeforeMenu_, -1);
    if (back > 0)
        dom::focus(back);
    else if (!buttons_.empty())
        dom::focus(buttons_.front());
}

// Item -1 of menu -1 is nothing; menu -1 with an item is the bar's title.
void WebWindowSystem::focusItem(int menu, int item)
{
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

int WebWindowSystem::menuKey(int menu, int item, const dom::Event &event)
{
    const int menuCount = static_cast<int>(menus_.size());
    const Menu &m = menus_[static_cast<std::size_t>(menu)];
    const int itemCount = static_cast<int>(m.items.size());
    const auto step = [&](int from, int by) {
        int i = from;
        for (int n = 0; n < itemCount; ++n) {
            i = (i + by + itemCount) % itemCount;
            if (m.items[static_cast<std::size_t>(i)])
                return i;
        }
        return from;
    };
    const std::string &key = event.key;
    const int handled = dom::PreventDefault | dom::StopPropagation;
    if (key == "ArrowRight" || key == "ArrowLeft") {
        const int next = (menu + (key == "ArrowRight" ? 1 : menuCount - 1)) % menuCount;
        if (item >= 0 || openMenu_ >= 0)
            openMenu(next, item >= 0);
        else
            focusItem(-1, next);
        return handled;
    }
    if (item < 0) { // on the bar
        if (key == "ArrowDown" || key == "Enter" || key == " " || key == "ArrowUp") {
            openMenu(menu, false);
            focusItem(menu, key == "ArrowUp" ? step(0, -1) : step(-1, 1));
            return handled;
        }
        if (key == "Escape") {
            leaveMenus();
            return handled;
        }
        return dom::Proceed;
    }
    if (key == "ArrowDown" || key == "ArrowUp") {
        focusItem(menu, step(item, key == "ArrowDown" ? 1 : -1));
        return handled;
    }
    if (key == "Home" || key == "End") {
        focusItem(menu, key == "Home" ? step(-1, 1) : step(0, -1));
        return handled;
    }
    if (key == "Enter" || key == " ") {
        runItem(menu, item);
        return handled;
    }
    if (key == "Escape") {
        leaveMenus();
        return handled;
    }
    if (key == "Tab") {
        closeMenus();
        focusBeforeMenu_ = -1;
        return dom::Proceed;
    }
    return dom::StopPropagation;
}

void WebWindowSystem::runItem(int menu, int item)
{
    const std::string name = menus_[static_cast<std::size_t>(menu)].names[static_cast<std::size_t>(item)];
    if (boxOpen() || !form_) {
        closeMenus();
        return;
    }
    // Back where the focus was before the menu took it, where a box the
    // item opens gives it back.
    leaveMenus();
    form::FrmNubo &form = *form_;
    form.clickOn(name);
}

void WebWindowSystem::buildLabels()
{
    controls_->buildLabels([this](std::string name, const design::Rect &rect, std::optional<design::Font>) -> Label & {
        const dom::Node node = dom::create(clientArea_, "div");
        placeAt(node, rect);
        dom::attribute(node, "id", name);
        dom::style(node, "text-align", "center");
        dom::style(node, "white-space", "pre");
        dom::style(node, "overflow", "hidden");
        dom::style(node, "line-height", "normal");
        dom::style(node, "color", "#000000");
        const dom::Node text = dom::create(node, "span");
        dom::style(text, "display", "inline-block");
        owned_.push_back(std::make_unique<Label>(node, *controls_));
        owned_.back()->setTextNode(text);
        return *owned_.back();
    });
    for (std::size_t i = 0; i < design::Labels.size(); ++i) {
        const design::LabelDesign &labelDesign = design::Labels[i];
        Label &label = static_cast<Label &>(*controls_->labels()[i]);
        const dom::Node text = label.textNode();
        // The caption fits its label as it does on the desktop: the
        // stand-in face may be wider than the design's.
        const double border = labelDesign.border ? 2 : 0;
        const layout::PixelRect r = layout::pixels(labelDesign.rect);
        dom::style(text, "font", font(labelDesign.font, design::fontPixels(labelDesign.font.points)));
        fits_.push_back({text, 0, std::string(labelDesign.caption), labelDesign.font, r.width - border,
                         r.height - border});
        // A value is read with the title that says what it is; the title
        // itself is read with it, not again on its own.
        if (!narration::titleOf(labelDesign.name).empty()) {
            dom::attribute(label.node(), "role", "group");
            label.setNamed(true);
        }
        if (labelDesign.name == "lblTitle") {
            dom::attribute(label.node(), "role", "heading");
            dom::attribute(label.node(), "aria-level", "1");
        }
        for (const narration::Titled &titled : narration::Titles)
            if (titled.title == labelDesign.name)
                dom::attribute(label.node(), "aria-hidden", "true");
    }

    const design::LineDesign &line = design::TitleLine;
    const dom::Node linTitle = dom::create(clientArea_, "div");
    dom::attribute(linTitle, "id", "linTitle");
    // Centred on its y: a three-pixel bar from one pixel above.
    dom::style(linTitle, "position", "absolute");
    dom::style(linTitle, "left", dom::px(design::pixels(line.x1)));
    dom::style(linTitle, "top", dom::px(design::pixels(line.y1) - line.thickness / 2));
    dom::style(linTitle, "width", dom::px(design::pixels(line.x2) - design::pixels(line.x1)));
    dom::style(linTitle, "height", dom::px(line.thickness));
    dom::style(linTitle, "background-color", "#000000");
}

void WebWindowSystem::buildButtons(form::FrmNubo &form)
{
    buttons_.clear();
    for (const design::ButtonDesign &buttonDesign : design::Buttons) {
        const dom::Node button = dom::create(clientArea_, "button");
        placeAt(button, buttonDesign.rect);
        dom::attribute(button, "id", buttonDesign.name);
        dom::attribute(button, "type", "button");
        dom::style(button, "color", "#000000");
        dom::style(button, "white-space", "nowrap");
        const dom::Node text = dom::create(button, "span");
        dom::text(text, buttonDesign.caption);
        dom::style(text, "display", "inline-block");
        const layout::PixelRect r = layout::pixels(buttonDesign.rect);
        dom::style(button, "font", font(buttonDesign.font, design::fontPixels(buttonDesign.font.points)));
        dom::style(text, "font", font(buttonDesign.font, design::fontPixels(buttonDesign.font.points)));
        // The button's own frame and padding take 4 pixels each way.
        fits_.push_back({text, button, std::string(buttonDesign.caption), buttonDesign.font, r.width - 8.0,
                         r.height - 4.0});
        const std::string_view name = buttonDesign.name;
        on(button, "click", [this, &form, name](const dom::Event &) {
            if (!boxOpen())
                form.clickOn(name);
            return dom::PreventDefault;
        });
        buttons_.push_back(button);
    }
}

void WebWindowSystem::buildBoard(form::FrmNubo &form)
{
    const dom::Node board = dom::create(clientArea_, "div");
    dom::attribute(board, "id", "board");
    dom::attribute(board, "role", "group");
    dom::attribute(board, "aria-label", "Board");
    dom::style(board, "position", "absolute");
    dom::style(board, "inset", "0");
    // Dots first, so that every side lies in front of the dots it touches.
    for (std::int16_t dot = 1; dot <= board::DotCount; ++dot) {
        const dom::Node shape = dom::create(board, "div");
        placeAt(shape, design::dotRect(dot));
        dom::style(shape, "border-radius", "50%");
        dom::style(shape, "background-color", dom::color(design::DotColor));
        dom::attribute(shape, "aria-hidden", "true");
    }
    // Squares and sides are labels designed opaque, cleared by the Load
    // event: each side a button, each square an image, named by what it
    // shows.
    controls_->buildBoard([this, board](std::string name, const design::Rect &rect, std::optional<design::Font>) -> Label & {
        const bool side = name.rfind("lblSide(", 0) == 0;
        const dom::Node node = dom::create(board, side ? "button" : "div");
        placeAt(node, rect);
        if (side) {
            dom::attribute(node, "type", "button");
            dom::attribute(node, "tabindex", "-1");
            dom::style(node, "border", "none");
            dom::style(node, "appearance", "none");
            dom::style(node, "outline-offset", "1px");
        } else {
            dom::attribute(node, "role", "img");
        }
        owned_.push_back(std::make_unique<Label>(node, *controls_));
        owned_.back()->setOnBoard(side);
        return *owned_.back();
    });
    tabSide_ = 1;
    for (std::int16_t square = 1; square <= board::SquareCount; ++square)
        static_cast<Label &>(controls_->square(square)).setNamed(true);
    for (std::int16_t side = 1; side <= board::SideCount; ++side) {
        Label &label = static_cast<Label &>(controls_->side(side));
        label.setNamed(true);
        const dom::Node node = label.node();
        if (side == tabSide_)
            dom::attribute(node, "tabindex", "0");
        // The mouse: a press and a release of the primary button on the side.
        on(node, "pointerdown", [this, side](const dom::Event &event) {
            if (event.pointerType == "mouse" && event.button == 0 && !boxOpen())
                pressedSide_ = side;
            return dom::Proceed;
        });
        on(node, "pointerup", [this, &form, side](const dom::Event &event) {
            const bool click = event.pointerType == "mouse" && event.button == 0 && pressedSide_ == side;
            pressedSide_ = 0;
            if (click && !boxOpen())
                form.clickOnSide(side);
            return dom::Proceed;
        });
        // The keyboard: arrows between the sides, Enter or Space to draw.
        on(node, "keydown", [this, &form, side](const dom::Event &event) {
            if (event.ctrl || event.alt || event.meta || boxOpen())
                return int(dom::Proceed);
            if (event.key == "Enter" || event.key == " ") {
                if (event.repeat)
                    return int(dom::PreventDefault);
                if (drawn(side))
                    announce(narration::drawnAlready(side));
                else
                    form.clickOnSide(side);
                return int(dom::PreventDefault);
            }
            const std::int16_t next = sideFromKey(side, event.key);
            if (!next)
                return int(dom::Proceed);
            focusSide(next);
            return int(dom::PreventDefault);
        });
    }
    // A press on the board moves no focus, so a mouse player's focus stays
    // on New Game, as on the desktop.
    on(board, "mousedown", [](const dom::Event &) { return dom::PreventDefault; });
    pressedSide_ = 0;
    on(0, "pointerup", [this](const dom::Event &) {
        pressedSide_ = 0; // released anywhere else: no click
        return dom::Proceed;
    });

    // A finger: a tap draws the side nearest to it; a drag, a second finger,
    // a long press, a second tap in place or the browser taking the touch
    // over (a pinch, a scroll) draws nothing.
    gesture_.reset();
    const auto isFinger = [](const dom::Event &event) { return event.pointerType == "touch" || event.pointerType == "pen"; };
    on(clientArea_, "pointerdown", [this, isFinger](const dom::Event &event) {
        if (isFinger(event))
            gesture_.down(event.pointerId, event.primary, event.x / scale_, event.y / scale_, event.time);
        return dom::Proceed;
    });
    on(clientArea_, "pointermove", [this, isFinger](const dom::Event &event) {
        if (isFinger(event))
            gesture_.move(event.pointerId, event.x / scale_, event.y / scale_, event.time);
        return dom::Proceed;
    });
    on(clientArea_, "pointerup", [this, isFinger](const dom::Event &event) {
        if (!isFinger(event) || !gesture_.up(event.pointerId, event.x / scale_, event.y / scale_, event.time))
            return int(dom::Proceed);
        tap(event.x, event.y);
        return int(dom::PreventDefault);
    });
    on(clientArea_, "pointercancel", [this, isFinger](const dom::Event &event) {
        if (isFinger(event))
            gesture_.cancel(event.pointerId);
        return dom::Proceed;
    });
}

bool WebWindowSystem::drawn(std::int16_t side) const
{
    return controls_->side(side).backStyle() == toolkit::Opaque;
}

void WebWindowSystem::tap(double x, double y)
{
    if (!form_ || boxOpen())
        return;
    const double designX = (x - dom::left(clientArea_)) / scale_;
    const double designY = (y - dom::top(clientArea_)) / scale_;
    const std::int16_t side = touch::sideForTap(designX, designY, [this](std::int16_t s) { return drawn(s); });
    if (!side)
        return;
    form::FrmNubo &form = *form_;
    form.clickOnSide(side);
}

void WebWindowSystem::focusSide(std::int16_t side)
{
    dom::attribute(static_cast<Label &>(controls_->side(tabSide_)).node(), "tabindex", "-1");
    tabSide_ = side;
    const dom::Node node = static_cast<Label &>(controls_->side(side)).node();
    dom::attribute(node, "tabindex", "0");
    dom::focus(node);
}

// Left and Right step through the sides in their order, row by row; Up and
// Down to the side of the same kind one row of dots above or below.
std::int16_t WebWindowSystem::sideFromKey(std::int16_t side, const std::string &key) const
{
    int next = 0;
    if (key == "ArrowRight")
        next = side + 1;
    else if (key == "ArrowLeft")
        next = side - 1;
    else if (key == "ArrowDown")
        next = side + board::Band;
    else if (key == "ArrowUp")
        next = side - board::Band;
    else if (key == "Home")
        next = 1;
    else if (key == "End")
        next = board::SideCount;
    return next >= 1 && next <= board::SideCount ? static_cast<std::int16_t>(next) : 0;
}

void WebWindowSystem::unload()
{
    closeMenus();
    if (window_)
        dom::remove(window_);
    // Nothing of the old window reaches a handler from now on.
    for (auto it = handlers_.begin(); it != handlers_.end();)
        it = it->first.first >= window_ && it->first.first <= windowLast_ ? handlers_.erase(it) : std::next(it);
    window_ = clientArea_ = 0;
    menus_.clear();
    focusBeforeMenu_ = -1;
    buttons_.clear();
    pressedSide_ = 0;
    // The labels go once the event that unloaded them has returned: the
    // rules hold them no longer, and no handler of theirs runs again.
    controls_.reset();
    owned_.clear();
}

void WebWindowSystem::show()
{
    if (!window_)
        return;
    place();
    dom::style(window_, "visibility", "visible");
    // The first button in tab order has the focus, framed as a desktop's
    // default button is; on a touch screen unmarked until a key is used.
    if (!boxOpen() && !buttons_.empty())
        dom::focus(buttons_.front(), !dom::matches("(pointer: coarse)"));
}

// Centred on the page, proportions kept: on a touch screen as large as the
// page allows, so that fingers get the lines' targets at their largest;
// under a mouse at the designed size, scaled down only where the page is
// smaller. A transform keeps the window's layout, and the browser draws
// it afresh at the scaled size, as crisp as at one.
void WebWindowSystem::place()
{
    if (!window_)
        return;
    const double width = design::pixels(design::ClientArea.width);
    const double height = design::pixels(design::ClientArea.height) + MenuBarHeight;
    const double viewWidth = dom::viewportWidth();
    const double viewHeight = dom::viewportHeight();
    scale_ = 1;
    if (viewWidth > 0 && viewHeight > 0)
        scale_ = std::min({dom::matches("(pointer: coarse)") ? viewWidth / width : 1.0, viewWidth / width,
                           viewHeight / height});
    dom::style(window_, "left", dom::px(std::max(0.0, std::floor((viewWidth - width * scale_) / 2))));
    dom::style(window_, "top", dom::px(std::max(0.0, std::floor((viewHeight - height * scale_) / 2))));
    char transform[48];
    std::snprintf(transform, sizeof transform, "scale(%.6f)", scale_);
    dom::style(window_, "transform", scale_ != 1 ? transform : "none");
}

void WebWindowSystem::box(std::string_view prompt, std::string_view title, std::function<void()> closed)
{
    if (boxOpen())
        closeBox();
    boxClosed_ = std::move(closed);
    closeMenus();
    focusBeforeBox_ = dom::focused();
    box_ = dom::create(0, "dialog");
    dom::attribute(box_, "aria-labelledby", "boxTitle");
    dom::attribute(box_, "aria-describedby", "boxText");
    dom::style(box_, "padding", "0");
    dom::style(box_, "border", "1px solid #808080");
    dom::style(box_, "background-color", "#ffffff");
    dom::style(box_, "color", "#000000");
    dom::style(box_, "font", SystemFont);
    dom::style(box_, "max-width", "min(360px, 90vw)");
    dom::style(box_, "box-shadow", "0 4px 16px rgba(0, 0, 0, 0.3)");
    dom::style(box_, "user-select", "none");
    const dom::Node heading = dom::create(box_, "div");
    dom::attribute(heading, "id", "boxTitle");
    dom::text(heading, title);
    dom::style(heading, "padding", "6px 10px");
    dom::style(heading, "background-color", "#f0f0f0");
    dom::style(heading, "border-bottom", "1px solid #d0d0d0");
    const dom::Node text = dom::create(box_, "p");
    dom::attribute(text, "id", "boxText");
    dom::text(text, prompt);
    dom::style(text, "margin", "16px 16px 12px");
    dom::style(text, "white-space", "pre-wrap");
    const dom::Node row = dom::create(box_, "div");
    dom::style(row, "text-align", "right");
    dom::style(row, "padding", "8px 12px 12px");
    const dom::Node ok = dom::create(row, "button");
    dom::attribute(ok, "type", "button");
    dom::attribute(ok, "autofocus", "autofocus");
    dom::text(ok, "OK");
    dom::style(ok, "min-width", "75px");
    dom::style(ok, "font", SystemFont);
    on(ok, "click", [this](const dom::Event &) {
        closeBox();
        return dom::PreventDefault;
    });
    // Escape closes it too, as the browser's own cancel; the game's keys
    // and Tab stay inside it.
    on(box_, "close", [this](const dom::Event &) {
        closeBox();
        return dom::Proceed;
    });
    on(box_, "keydown", [](const dom::Event &event) {
        return event.key == "Tab" ? int(dom::PreventDefault | dom::StopPropagation) : int(dom::StopPropagation);
    });
    boxLast_ = ok;
    dom::dialog(box_, true);
    dom::focus(ok);
}

void WebWindowSystem::closeBox()
{
    if (!box_)
        return;
    const dom::Node box = box_;
    box_ = 0;
    for (auto it = handlers_.begin(); it != handlers_.end();)
        it = it->first.first >= box && it->first.first <= boxLast_ ? handlers_.erase(it) : std::next(it);
    dom::dialog(box, false);
    dom::remove(box);
    // The focus goes back where it was.
    if (focusBeforeBox_ > 0 && !ended_)
        dom::focus(focusBeforeBox_);
    focusBeforeBox_ = -1;
    if (const std::function<void()> closed = std::exchange(boxClosed_, nullptr))
        closed();
}

void WebWindowSystem::msgBox(std::string_view prompt, std::string_view title, std::function<void()> closed)
{
    box(prompt, title, std::move(closed));
}

void WebWindowSystem::errorBox(std::string_view text, std::function<void()> closed)
{
    dom::logError(text);
    box(text, design::Title, std::move(closed));
}

void WebWindowSystem::end(int status)
{
    ended(status);
}

void WebWindowSystem::announce(const std::string &sentence)
{
    // The same sentence twice in a row is still a change a reader hears.
    liveToggle_ = !liveToggle_;
    dom::text(live_, liveToggle_ ? sentence : sentence + "\u00a0");
}

void WebWindowSystem::ended(int status)
{
    if (ended_)
        return;
    ended_ = true;
    const bool keepBox = status != 0 && boxOpen();
    if (!keepBox)
        closeBox();
    unload();
    form_ = nullptr;
    // A page cannot close its own tab: it says the game is over instead.
    const dom::Node panel = dom::create(page_, "div");
    dom::attribute(panel, "id", "ended");
    dom::attribute(panel, "role", "alert");
    dom::style(panel, "position", "absolute");
    dom::style(panel, "left", "50%");
    dom::style(panel, "top", "50%");
    dom::style(panel, "transform", "translate(-50%, -50%)");
    dom::style(panel, "text-align", "center");
    dom::style(panel, "font", "16px system-ui, sans-serif");
    dom::style(panel, "color", "#000000");
    const dom::Node text = dom::create(panel, "p");
    dom::text(text, "The game has ended.");
    const dom::Node again = dom::create(panel, "button");
    dom::attribute(again, "type", "button");
    dom::attribute(again, "id", "playAgain");
    dom::text(again, "Play again");
    dom::style(again, "font", "16px system-ui, sans-serif");
    on(again, "click", [](const dom::Event &) {
        dom::reload();
        return dom::PreventDefault;
    });
    if (!keepBox)
        dom::focus(again);
}

} // namespace web
