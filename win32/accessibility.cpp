/*
 * Answers a screen reader's questions about the game window, each part of it addressed by a child
 * id. The ids run in consecutive ranges, and child() turns one into a kind and an index from 0;
 * the queries then read the window's controls and button handles as they are at that moment, so no
 * name or state is kept here. Changes travel the other way, as events carrying the same ids. A
 * client may hold its reference after the window has gone, so the queries that read the window
 * test window_ first, which disconnect() clears. The system's standard object supplies the parent
 * and the window's own state.
 */
#include "win32/accessibility.h"

#include "form/design.h"
#include "form/layout.h"
#include "rules/board.h"
#include "win32/loadedwindow.h"
#include "win32/wide.h"

namespace win32ui {

namespace {

// Each range starts where the one before it ends, so a label or button added to the design shifts
// all later ids by itself. Were there 10 labels, 2 buttons, 25 squares and 60 sides, the labels
// would be 1 to 10, the buttons 11 and 12, the squares 13 to 37, the sides 38 to 97 and the alert
// 98. Ids start at 1 because 0 is CHILDID_SELF.
constexpr long LabelCount = static_cast<long>(design::Labels.size());
constexpr long ButtonCount = static_cast<long>(design::Buttons.size());
constexpr long FirstLabel = 1;
constexpr long FirstButton = FirstLabel + LabelCount;
constexpr long FirstSquare = FirstButton + ButtonCount;
constexpr long FirstSide = FirstSquare + board::SquareCount;
constexpr long AlertChild = FirstSide + board::SideCount;

// Hands a new BSTR to the caller, who frees it. An empty string still gives an allocated, empty
// BSTR, so a null result means only that memory ran out.
HRESULT text(const std::string &value, BSTR *out)
{
    if (!out)
        return E_INVALIDARG;
    const std::wstring w = wide(value);
    *out = SysAllocStringLen(w.data(), static_cast<UINT>(w.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT number(long value, VARIANT *out)
{
    if (!out)
        return E_INVALIDARG;
    // VariantInit rather than VariantClear: an out parameter may arrive uninitialised, and
    // clearing it could free garbage.
    VariantInit(out);
    out->vt = VT_I4;
    out->lVal = value;
    return S_OK;
}

} // namespace

ClientAccessible::ClientAccessible(LoadedWindow &window) : window_(&window)
{
    // Where this yields no object standard_ stays null, and standard() answers E_FAIL.
    CreateStdAccessibleObject(window.hwnd(), OBJID_CLIENT, IID_IAccessible, reinterpret_cast<void **>(&standard_));
}

ClientAccessible::~ClientAccessible()
{
    if (standard_)
        standard_->Release();
}

// Clients can keep the object alive past its window, so it is cut off here rather than deleted.
// Both pointers become null: window_ makes later queries fail, and standard_ keeps the destructor
// from releasing the same reference twice.
void ClientAccessible::disconnect()
{
    window_ = nullptr;
    if (standard_) {
        standard_->Release();
        standard_ = nullptr;
    }
}

long ClientAccessible::childCount()
{
    // With ids counted from 1 without gaps, the last id is also the count.
    return AlertChild;
}

// Sides count from 1: side 1 is FirstSide itself, and side 60 of 60 is AlertChild - 1.
long ClientAccessible::sideChild(std::int16_t side)
{
    return FirstSide + side - 1;
}

void ClientAccessible::nameChanged(const LabelControl &label)
{
    if (!window_)
        return;
    const form::Place place = window_->controls().placeOf(label);
    const long index = static_cast<long>(place.index);
    // A label's index counts from 0 but a square's and a side's from 1, hence the - 1 for those
    // two. Any other part gives 0, which here means that no event is sent. The id must be the one
    // child() decodes, or a reader would ask about the wrong element.
    const long id = place.part == form::Place::Label ? FirstLabel + index
        : place.part == form::Place::Square          ? FirstSquare + index - 1
        : place.part == form::Place::Side            ? FirstSide + index - 1
                                                     : 0;
    if (id)
        NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, window_->hwnd(), OBJID_CLIENT, id);
}

void ClientAccessible::announced(HWND window)
{
    // An alert is what readers speak while the focus stays on a button.
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, window, OBJID_CLIENT, AlertChild);
    // A reader that reacts to the alert asks get_accName for AlertChild, which reads the window's
    // announcement_, so the new sentence has to be stored before this runs.
    NotifyWinEvent(EVENT_SYSTEM_ALERT, window, OBJID_CLIENT, AlertChild);
}

// Works from the constants alone, without the window, so it can be called after disconnect(). Ids
// of another variant type, below 0 or past the alert come out as None, which callers turn into
// E_INVALIDARG.
ClientAccessible::Child ClientAccessible::child(const VARIANT &id) const
{
    if (id.vt != VT_I4)
        return {};
    const long n = id.lVal;
    if (n == CHILDID_SELF)
        return {Child::Self, 0};
    // Each range is half open: its end is the first id of the next kind.
    if (n >= FirstLabel && n < FirstButton)
        return {Child::Label, static_cast<std::size_t>(n - FirstLabel)};
    if (n >= FirstButton && n < FirstSquare)
        return {Child::Button, static_cast<std::size_t>(n - FirstButton)};
    if (n >= FirstSquare && n < FirstSide)
        return {Child::Square, static_cast<std::size_t>(n - FirstSquare)};
    if (n >= FirstSide && n < AlertChild)
        return {Child::Side, static_cast<std::size_t>(n - FirstSide)};
    if (n == AlertChild)
        return {Child::Alert, 0};
    return {};
}

// Null for the kinds that are not painted labels. It uses window_ unchecked, so the caller must
// have tested it.
const LabelControl *ClientAccessible::labelOf(const Child &c) const
{
    switch (c.kind) {
    case Child::Label:
        return &window_->labelAt(c.index);
    case Child::Square:
        // Child counts from 0 and the window's squares and sides from 1: index 0 is square 1.
        return &window_->square(static_cast<std::int16_t>(c.index + 1));
    case Child::Side:
        return &window_->side(static_cast<std::int16_t>(c.index + 1));
    default:
        return nullptr;
    }
}

// Lends the system's object without adding a reference, so callers must not release it.
HRESULT ClientAccessible::standard(IAccessible **object) const
{
    if (!window_)
        return CO_E_OBJNOTCONNECTED;
    if (!standard_)
        return E_FAIL;
    *object = standard_;
    return S_OK;
}

HRESULT ClientAccessible::QueryInterface(REFIID riid, void **object)
{
    if (!object)
        return E_POINTER;
    // The three interfaces share one pointer, which keeps COM's rule that asking for IUnknown
    // gives the same address each time.
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IAccessible) {
        *object = static_cast<IAccessible *>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG ClientAccessible::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&references_));
}

ULONG ClientAccessible::Release()
{
    // The count starts at 1 for the creator, and the private destructor leaves this as the way to
    // destroy the object. The new count is held in a local because references_ is gone after the
    // delete.
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0)
        delete this;
    return static_cast<ULONG>(left);
}

HRESULT ClientAccessible::GetTypeInfoCount(UINT *count)
{
    if (count)
        *count = 0;
    return S_OK;
}
HRESULT ClientAccessible::GetTypeInfo(UINT, LCID, ITypeInfo **) { return E_NOTIMPL; }
HRESULT ClientAccessible::GetIDsOfNames(REFIID, LPOLESTR *, UINT, LCID, DISPID *) { return E_NOTIMPL; }
HRESULT ClientAccessible::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS *, VARIANT *, EXCEPINFO *, UINT *)
{
    return E_NOTIMPL;
}

HRESULT ClientAccessible::get_accParent(IDispatch **parent)
{
    IAccessible *system = nullptr;
    if (const HRESULT result = standard(&system); FAILED(result))
        return result;
    return system->get_accParent(parent);
}

HRESULT ClientAccessible::get_accChildCount(long *count)
{
    if (!window_)
        return CO_E_OBJNOTCONNECTED;
    if (!count)
        return E_INVALIDARG;
    *count = childCount();
    return S_OK;
}

HRESULT ClientAccessible::get_accChild(VARIANT id, IDispatch **dispatch)
{
    if (!window_)
        return CO_E_OBJNOTCONNECTED;
    if (!dispatch)
        return E_INVALIDARG;
    *dispatch = nullptr;
    const Child c = child(id);
    // A button's own object is the system's push button: its client area,
    // named by its caption, where its window's object says nothing under Wine.
    if (c.kind == Child::Button)
        return AccessibleObjectFromWindow(window_->buttons()[c.index], static_cast<DWORD>(OBJID_CLIENT),
                                          IID_IDispatch, reinterpret_cast<void **>(dispatch));
    // The labels are simple elements, reached through this object.
    return c.kind == Child::None ? E_INVALIDARG : S_FALSE;
}

HRESULT ClientAccessible::get_accName(VARIANT id, BSTR *name)
{
    if (!window_)
        return CO_E_OBJNOTCONNECTED;
    if (!name)
        return E_INVALIDARG;
    const Child c = child(id);
    const LabelControl *label = labelOf(c);
    switch (c.kind) {
    case Child::Self:
        // The title's first character is left out of the spoken name.
        return text(std::string(design::Title.substr(1)), name);
    case Child::Side:
    case Child::Square:
    case Child::Label:
        // label is not null here: labelOf() returns a control for exactly these three kinds.
        return text(window_->controls().readerName(*label), name);
    case Child::Button:
        return text(std::string(design::Buttons[c.index].caption), name);
    case Child::Alert: {
        *name = SysAllocString(window_->announcement_.c_str());
        return *name ? S_OK : E_OUTOFMEMORY;
    }
    case Child::None:
        break;
    }
    return E_INVALIDARG;
}

HRESULT ClientAccessible::get_accValue(VARIANT id, BSTR *value)
{
    if (!window_)
        return CO_E_OBJNOTCONNECTED;
    const Child c = child(id);
    if (c.kind == Child::None)
        return E_INVALIDARG;
    // A label's caption as it shows, without its title.
    if (c.kind == Child::Label)
        return text(labelOf(c)->oneLine(), value);
    if (value)
        *value = nullptr;
    // Tells the client that the element exists but has no value, unlike E_INVALIDARG for an
    // unknown id.
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT ClientAccessible::get_accDescription(VARIANT id, BSTR *description)
{
    if (description)
        *description = nullptr;
    return child(id).kind == Child::None ? E_INVALIDARG : DISP_E_MEMBERNOTFOUND;
}

HRESULT ClientAccessible::get_accRole(VARIANT id, VARIANT *role)
{
    if (!window_)
        return CO_E_OBJNOTCONNECTED;
    switch (child(id).kind) {
    case Child::Self:
        return number(ROLE_SYSTEM_CLIENT, role);
    case Child::Side:
        return number(ROLE_SYSTEM_PUSHBUTTON, role);
    case Child::Button:
        return number(ROLE_SYSTEM_PUSHBUTTON, role);
    case Child::Alert:
        return number(ROLE_SYSTEM_ALERT, role);
    case Child::Label:
    case Child::Square:
        return number(ROLE_SYSTEM_STATICTEXT, role);
    case Child::None:
        break;
    }
    return E_INVALIDARG;
}

HRESULT ClientAccessible::get_accState(VARIANT id, VARIANT *state)
{
    if (!window_)
        return CO_E_OBJNOTCONNECTED;
    const Child c = child(id);
    long flags = STATE_SYSTEM_READONLY;
    switch (c.kind) {
    case Child::None:
        return E_INVALIDARG;
    case Child::Self:
    case Child::Button: {
        IAccessible *system = nullptr;
        if (c.kind == Child::Self && SUCCEEDED(standard(&system)))
            return system->get_accState(id, state);
        // A button is a real window, so its state comes from the system and replaces the read-only
        // flag that the painted labels start with.
        flags = IsWindowVisible(window_->buttons()[c.index]) ? 0 : STATE_SYSTEM_INVISIBLE;
        if (GetFocus() == window_->buttons()[c.index])
            flags |= STATE_SYSTEM_FOCUSED;
        return number(flags | STATE_SYSTEM_FOCUSABLE, state);
    }
    case Child::Alert:
        // Never seen; a reader speaks it when it changes.
        return number(STATE_SYSTEM_READONLY, state);
    default:
        break;
    }
    // Only labels, squares and sides get this far, so labelOf() is not null.
    if (!window_->controls().readable(*labelOf(c)))
        flags |= STATE_SYSTEM_INVISIBLE;
    return number(flags, state);
}

HRESULT ClientAccessible::get_accHelp(VARIANT, BSTR *help)
{
    if (help)
        *help = nullptr;
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT ClientAccessible::get_accHelpTopic(BSTR *file, VARIANT, long *)
{
    if (file)
        *file = nullptr;
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT ClientAccessible::get_accKeyboardShortcut(VARIANT, BSTR *shortcut)
{
    if (shortcut)
        *shortcut = nullptr;
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT ClientAccessible::get_accFocus(VARIANT *focused)
{
    if (!window_)
        return CO_E_OBJNOTCONNECTED;
    // The painted labels have no windows of their own, so of the children only the push buttons
    // can hold the keyboard focus. Otherwise the answer is an empty variant with S_FALSE.
    for (std::size_t i = 0; i < window_->buttons().size(); ++i)
        if (GetFocus() == window_->buttons()[i])
            return number(FirstButton + static_cast<long>(i), focused);
    if (focused)
        VariantInit(focused);
    return S_FALSE;
}

HRESULT ClientAccessible::get_accSelection(VARIANT *children)
{
    if (children)
        VariantInit(children);
    return S_FALSE;
}

HRESULT ClientAccessible::get_accDefaultAction(VARIANT id, BSTR *action)
{
    if (!window_)
        return CO_E_OBJNOTCONNECTED;
    const Child c = child(id);
    // Keep these kinds in step with accDoDefaultAction(), which carries out the action named here.
    if (c.kind == Child::Side || c.kind == Child::Button)
        return text("Press", action);
    if (action)
        *action = nullptr;
    return c.kind == Child::None ? E_INVALIDARG : DISP_E_MEMBERNOTFOUND;
}

HRESULT ClientAccessible::accSelect(long, VARIANT)
{
    return DISP_E_MEMBERNOTFOUND;
}

HRESULT ClientAccessible::accLocation(long *left, long *top, long *width, long *height, VARIANT id)
{
    if (!window_)
        return CO_E_OBJNOTCONNECTED;
    if (!left || !top || !width || !height)
        return E_INVALIDARG;
    const Child c = child(id);
    RECT area{};
    switch (c.kind) {
    case Child::None:
    case Child::Alert:
        // The alert is a valid child but has no place on the screen, so it gets S_FALSE rather
        // than an error.
        return c.kind == Child::None ? E_INVALIDARG : S_FALSE;
    case Child::Self:
        GetClientRect(window_->hwnd(), &area);
        break;
    case Child::Button:
        GetWindowRect(window_->buttons()[c.index], &area);
        // Brought into client coordinates like the other cases, because the shared conversion
        // below takes the area back to the screen.
        MapWindowPoints(nullptr, window_->hwnd(), reinterpret_cast<POINT *>(&area), 2);
        break;
    default:
        area = window_->pixels(labelOf(c)->rect());
        break;
    }
    MapWindowPoints(window_->hwnd(), nullptr, reinterpret_cast<POINT *>(&area), 2);
    *left = area.left;
    *top = area.top;
    *width = area.right - area.left;
    *height = area.bottom - area.top;
    return S_OK;
}

// Walks the children in id order: next from 5 is 6, previous from 1 and next from the alert find
// nothing and give S_FALSE. The other directions also give S_FALSE from a valid start.
HRESULT ClientAccessible::accNavigate(long direction, VARIANT start, VARIANT *end)
{
    if (!window_)
        return CO_E_OBJNOTCONNECTED;
    if (!end)
        return E_INVALIDARG;
    VariantInit(end);
    // A start that is not an integer becomes -1, outside the valid ids, and so ends in
    // E_INVALIDARG.
    const long from = start.vt == VT_I4 ? start.lVal : -1;
    long to = 0;
    if (from == CHILDID_SELF && direction == NAVDIR_FIRSTCHILD)
        to = 1;
    else if (from == CHILDID_SELF && direction == NAVDIR_LASTCHILD)
        to = AlertChild;
    else if (from >= 1 && from <= AlertChild && direction == NAVDIR_NEXT)
        to = from < AlertChild ? from + 1 : 0;
    else if (from >= 1 && from <= AlertChild && direction == NAVDIR_PREVIOUS)
        to = from > 1 ? from - 1 : 0;
    else
        return from == CHILDID_SELF || (from >= 1 && from <= AlertChild) ? S_FALSE : E_INVALIDARG;
    return to ? number(to, end) : S_FALSE;
}

HRESULT ClientAccessible::accHitTest(long left, long top, VARIANT *found)
{
    if (!window_)
        return CO_E_OBJNOTCONNECTED;
    POINT point{left, top};
    ScreenToClient(window_->hwnd(), &point);
    RECT client{};
    GetClientRect(window_->hwnd(), &client);
    if (!PtInRect(&client, point)) {
        if (found)
            VariantInit(found);
        return S_FALSE;
    }
    // The first match wins, so the order decides where areas overlap: buttons, sides, squares,
    // labels, then the window itself. Buttons are tested in screen coordinates, the rest in client
    // coordinates.
    for (std::size_t i = 0; i < window_->buttons().size(); ++i) {
        RECT area{};
        GetWindowRect(window_->buttons()[i], &area);
        if (PtInRect(&area, POINT{left, top}))
            return number(FirstButton + static_cast<long>(i), found);
    }
    if (const std::int16_t side = window_->sideAt(point))
        return number(sideChild(side), found);
    // Squares count from 1, so 0 can mean that none was hit; a label's index starts at 0, so
    // labelAt() returns an optional instead.
    if (const std::int16_t square = layout::squareAt(point.x, point.y, static_cast<int>(window_->dpi())))
        return number(FirstSquare + square - 1, found);
    if (const auto label = window_->controls().labelAt(point.x, point.y, static_cast<int>(window_->dpi())))
        return number(FirstLabel + static_cast<long>(*label), found);
    return number(CHILDID_SELF, found);
}

HRESULT ClientAccessible::accDoDefaultAction(VARIANT id)
{
    if (!window_)
        return CO_E_OBJNOTCONNECTED;
    const Child c = child(id);
    if (c.kind == Child::Side) {
        // After this call returns: the move may end in a box or a new window.
        PostMessageW(window_->hwnd(), WM_APP, static_cast<WPARAM>(c.index + 1), static_cast<LPARAM>(window_->load()));
        return S_OK;
    }
    if (c.kind == Child::Button) {
        // Posted, like a side's move, so that the client's call returns before the click is
        // handled.
        PostMessageW(window_->buttons()[c.index], BM_CLICK, 0, 0);
        return S_OK;
    }
    return c.kind == Child::None ? E_INVALIDARG : DISP_E_MEMBERNOTFOUND;
}

HRESULT ClientAccessible::put_accName(VARIANT, BSTR) { return E_NOTIMPL; }
HRESULT ClientAccessible::put_accValue(VARIANT, BSTR) { return E_NOTIMPL; }

} // namespace win32ui
