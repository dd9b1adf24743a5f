// What a screen reader on Windows learns of the game, asked over MSAA as a
// reader asks: the client area's object from its window, its children's
// names, roles, states and values, hit tests and default actions, and the
// events a WinEvent hook receives. The game runs in this process, so the
// accessible objects need no marshalling between processes; the menus are
// read back with GetMenuItemInfo for the same reason.
//
//   tst_win32accessibility reader|menus

#include "tests/win32/player.h"

#include "form/frmnubo.h"
#include "rules/board.h"
#include "tests/model.h"
#include "win32/win32windowsystem.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int Skipped = 77;

win32ui::Win32WindowSystem *windowSystem = nullptr;

// Delivers what is queued, as the program's own loop does.
void pump()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        windowSystem->dispatch(message);
}

// Pumps until the state holds, waiting on the queue; false after the limit.
bool pumpUntil(const std::function<bool()> &state, DWORD limitMs = 30000)
{
    const ULONGLONG end = GetTickCount64() + limitMs;
    for (;;) {
        pump();
        if (state())
            return true;
        if (GetTickCount64() > end)
            return false;
        MsgWaitForMultipleObjectsEx(0, nullptr, 100, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}

HWND gameWindow()
{
    return ::gameWindow(GetCurrentProcessId());
}

VARIANT childId(long id)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

std::string bstr(BSTR text)
{
    std::string result = text ? narrow(std::wstring(text, SysStringLen(text))) : std::string();
    SysFreeString(text);
    return result;
}

// The client area's accessible object, as a reader gets it.
struct Reader {
    IAccessible *client = nullptr;
    HRESULT result = E_FAIL;
    explicit Reader(HWND window)
    {
        result = AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                            reinterpret_cast<void **>(&client));
    }
    ~Reader()
    {
        if (client)
            client->Release();
    }
    Reader(const Reader &) = delete;
    Reader &operator=(const Reader &) = delete;

    std::string name(long id) const
    {
        BSTR text = nullptr;
        return SUCCEEDED(client->get_accName(childId(id), &text)) ? bstr(text) : "(no name)";
    }
    std::string value(long id) const
    {
        BSTR text = nullptr;
        return SUCCEEDED(client->get_accValue(childId(id), &text)) ? bstr(text) : "(no value)";
    }
    long role(long id) const
    {
        VARIANT v;
        VariantInit(&v);
        return SUCCEEDED(client->get_accRole(childId(id), &v)) && v.vt == VT_I4 ? v.lVal : -1;
    }
    long state(long id) const
    {
        VARIANT v;
        VariantInit(&v);
        return SUCCEEDED(client->get_accState(childId(id), &v)) && v.vt == VT_I4 ? v.lVal : -1;
    }
    // Every child as AccessibleChildren hands them to a reader walking the
    // tree: its id here, whether it came as an object of its own, and its
    // name as that object says it.
    struct Child {
        long id;
        bool object;
        std::string ownName;
        long ownRole = -1;
    };
    std::vector<Child> children() const
    {
        long count = 0;
        client->get_accChildCount(&count);
        std::vector<VARIANT> found(static_cast<std::size_t>(count));
        long obtained = 0;
        AccessibleChildren(client, 0, count, found.data(), &obtained);
        std::vector<Child> result;
        for (long i = 0; i < obtained; ++i) {
            VARIANT &v = found[static_cast<std::size_t>(i)];
            Child child{i + 1, v.vt == VT_DISPATCH, {}};
            if (v.vt == VT_DISPATCH && v.pdispVal) {
                IAccessible *own = nullptr;
                if (SUCCEEDED(v.pdispVal->QueryInterface(IID_IAccessible, reinterpret_cast<void **>(&own)))) {
                    BSTR text = nullptr;
                    if (SUCCEEDED(own->get_accName(childId(CHILDID_SELF), &text)))
                        child.ownName = bstr(text);
                    VARIANT role;
                    VariantInit(&role);
                    if (SUCCEEDED(own->get_accRole(childId(CHILDID_SELF), &role)) && role.vt == VT_I4)
                        child.ownRole = role.lVal;
                    own->Release();
                }
            } else if (v.vt == VT_I4) {
                child.id = v.lVal;
            }
            VariantClear(&v);
            result.push_back(child);
        }
        return result;
    }
    // The id of the child a reader finds by this name; 0 if none.
    long find(const std::string &wanted) const
    {
        long count = 0;
        client->get_accChildCount(&count);
        for (long id = 1; id <= count; ++id)
            if (name(id) == wanted)
                return id;
        return 0;
    }
};

// What a WinEvent hook in this process hears: the alerts' names and the
// names of the objects that said they changed, read when they said so.
struct Heard {
    std::vector<std::string> alerts;
    std::vector<std::string> renamed;
};
Heard heard;

void CALLBACK listen(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD)
{
    // The game's own objects; the system's, as a window's title, are not ours.
    if ((event != EVENT_SYSTEM_ALERT && event != EVENT_OBJECT_NAMECHANGE) || object != OBJID_CLIENT || child == CHILDID_SELF)
        return;
    IAccessible *accessible = nullptr;
    VARIANT id;
    VariantInit(&id);
    if (FAILED(AccessibleObjectFromEvent(window, static_cast<DWORD>(object), static_cast<DWORD>(child), &accessible,
                                         &id))
        || !accessible) {
        checks.check(false, "a reader reaches the object of an event");
        return;
    }
    BSTR name = nullptr;
    const std::string said = SUCCEEDED(accessible->get_accName(id, &name)) ? bstr(name) : "(no name)";
    accessible->Release();
    (event == EVENT_SYSTEM_ALERT ? heard.alerts : heard.renamed).push_back(said);
}

struct Listening {
    HWINEVENTHOOK hook = SetWinEventHook(EVENT_SYSTEM_ALERT, EVENT_OBJECT_NAMECHANGE, nullptr, listen,
                                         GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    Listening() { heard = {}; }
    ~Listening() { UnhookWinEvent(hook); }
};

bool contains(const std::vector<std::string> &list, const std::string &item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

// A rectangle of the tests' own model at the window's resolution.
RECT scaled(HWND window, const pixels::Rect &rect)
{
    const int dpi = static_cast<int>(GetDpiForWindow(window));
    const int left = MulDiv(rect.x, dpi, 96), top = MulDiv(rect.y, dpi, 96);
    return {left, top, left + MulDiv(rect.width, dpi, 96), top + MulDiv(rect.height, dpi, 96)};
}

POINT screenCentre(HWND window, const pixels::Rect &rect)
{
    const RECT r = scaled(window, rect);
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(window, &p);
    return p;
}

// A player's click on a side: the mouse messages at its centre.
void clickSide(HWND window, int side)
{
    POINT p = screenCentre(window, pixels::side(side));
    ScreenToClient(window, &p);
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    pump();
}

// Each line's child id, found by its name on a fresh board, as a reader
// finds it; 0 where none has it.
std::vector<long> lineIds(const Reader &reader)
{
    std::vector<long> ids(board::SideCount + 1, 0);
    for (int s = 1; s <= board::SideCount; ++s)
        ids[static_cast<std::size_t>(s)] = reader.find(lineName(s, Model::Nobody));
    return ids;
}

// A fresh game, as the player's New Game makes it.
HWND newGame(form::FrmNubo &form)
{
    form.cmdNewGame_Click();
    pump();
    HWND window = nullptr;
    pumpUntil([&] { return (window = gameWindow()) != nullptr; });
    return window;
}

// Every child a reader meets is named for what it shows, with its role
// and state; the values carry their titles.
void everythingIsNamed(form::FrmNubo &form)
{
    HWND window = newGame(form);
    Reader reader(window);
    long count = 0;
    checks.check(SUCCEEDED(reader.client->get_accChildCount(&count)) && count > 0, "the client area has children");

    struct Expected {
        std::string name;
        long role;
        std::string value; // empty: none to check
    };
    const Expected expected[] = {
        {"Quarro's Awesome Nubo Game", ROLE_SYSTEM_STATICTEXT, "Quarro's Awesome Nubo Game"},
        {"Player Turn:", ROLE_SYSTEM_STATICTEXT, ""},
        {"Player Turn: RED", ROLE_SYSTEM_STATICTEXT, "RED"},
        {"RED Score:", ROLE_SYSTEM_STATICTEXT, ""},
        {"RED Score: 0", ROLE_SYSTEM_STATICTEXT, "0"},
        {"GREEN Score:", ROLE_SYSTEM_STATICTEXT, ""},
        {"GREEN Score: 0", ROLE_SYSTEM_STATICTEXT, "0"},
        {"New Game", ROLE_SYSTEM_PUSHBUTTON, ""},
        {"Exit", ROLE_SYSTEM_PUSHBUTTON, ""},
        {"Line between dots 1, 1 and 1, 2, not drawn", ROLE_SYSTEM_PUSHBUTTON, ""},
        {"Line between dots 1, 1 and 2, 1, not drawn", ROLE_SYSTEM_PUSHBUTTON, ""},
        {"Line between dots 5, 6 and 6, 6, not drawn", ROLE_SYSTEM_PUSHBUTTON, ""},
        {"Line between dots 6, 5 and 6, 6, not drawn", ROLE_SYSTEM_PUSHBUTTON, ""},
        {"Box in row 1, column 1, open", ROLE_SYSTEM_STATICTEXT, ""},
        {"Box in row 5, column 5, open", ROLE_SYSTEM_STATICTEXT, ""},
    };
    for (const Expected &e : expected) {
        const long id = reader.find(e.name);
        if (!checks.check(id != 0, "a child is named \"" + e.name + "\""))
            continue;
        checks.equal(reader.role(id), e.role, e.name + ": its role");
        const long state = reader.state(id);
        checks.check(state != -1 && !(state & STATE_SYSTEM_INVISIBLE), e.name + ": it is not hidden");
        // Only the two buttons take the focus, for readers too.
        checks.equal((state & STATE_SYSTEM_FOCUSABLE) != 0, e.role == ROLE_SYSTEM_PUSHBUTTON && e.name.find("Line") != 0,
                     e.name + ": focusable only if a button");
        if (!e.value.empty())
            checks.equal(reader.value(id), e.value, e.name + ": its value");
    }
    // Walked as a reader walks it: 60 lines, 25 boxes, every one named and
    // shown; the buttons come as objects of their own, named alike.
    int lines = 0, boxes = 0, buttons = 0;
    for (const Reader::Child &child : reader.children()) {
        if (child.object) {
            ++buttons;
            checks.check(child.ownName == "New Game" || child.ownName == "Exit",
                         "a button's own object is named for it: \"" + child.ownName + "\"");
            // Wine's object for a button's client area says "client".
            if (underWine() && child.ownRole == ROLE_SYSTEM_CLIENT)
                std::printf("NOT CHECKED under Wine: the role of %s's own object\n", child.ownName.c_str());
            else
                checks.equal(child.ownRole, static_cast<long>(ROLE_SYSTEM_PUSHBUTTON), child.ownName + ": its own role");
            continue;
        }
        const std::string name = reader.name(child.id);
        lines += name.rfind("Line between dots ", 0) == 0;
        boxes += name.rfind("Box in row ", 0) == 0;
        if (!(reader.state(child.id) & STATE_SYSTEM_INVISIBLE))
            checks.check(!name.empty(), "child " + std::to_string(child.id) + " that a reader lands on has a name");
    }
    checks.equal(lines, 60, "lines a reader walks");
    checks.equal(boxes, 25, "boxes a reader walks");
    checks.equal(buttons, 2, "buttons a reader walks");
    // Navigating from the first child to the last meets every child once.
    VARIANT at = childId(CHILDID_SELF), next;
    long met = 0;
    for (HRESULT r = reader.client->accNavigate(NAVDIR_FIRSTCHILD, at, &next); r == S_OK && next.vt == VT_I4 && met <= count;
         r = reader.client->accNavigate(NAVDIR_NEXT, at, &next)) {
        at = next;
        ++met;
    }
    checks.equal(met, count, "children met navigating from the first");

    // Hit tests at a line's, a box's and a button's pixels find them, up to
    // the last pixel inside to the right and at the bottom.
    struct Hit {
        pixels::Rect rect;
        std::string name;
    };
    const Hit hits[] = {
        {pixels::side(1), "Line between dots 1, 1 and 1, 2, not drawn"},
        {pixels::side(60), "Line between dots 6, 5 and 6, 6, not drawn"},
        {pixels::square(13), "Box in row 3, column 3, open"},
        {pixels::ExitButton, "Exit"},
        {pixels::RedScoreBox, "RED Score: 0"},
    };
    auto hitTest = [&](POINT p) {
        VARIANT found;
        VariantInit(&found);
        const HRESULT r = reader.client->accHitTest(p.x, p.y, &found);
        std::string name = "(nothing)";
        if (r == S_OK && found.vt == VT_I4)
            name = reader.name(found.lVal);
        else if (r == S_OK && found.vt == VT_DISPATCH && found.pdispVal) {
            IAccessible *own = nullptr;
            if (SUCCEEDED(found.pdispVal->QueryInterface(IID_IAccessible, reinterpret_cast<void **>(&own)))) {
                BSTR text = nullptr;
                if (SUCCEEDED(own->get_accName(childId(CHILDID_SELF), &text)))
                    name = bstr(text);
                own->Release();
            }
        }
        VariantClear(&found);
        return name;
    };
    for (const Hit &hit : hits) {
        const POINT p = screenCentre(window, hit.rect);
        checks.equal(hitTest(p), hit.name, "a hit test at the middle of \"" + hit.name + "\"");
        RECT r = scaled(window, hit.rect);
        MapWindowPoints(window, nullptr, reinterpret_cast<POINT *>(&r), 2);
        checks.equal(hitTest({r.right - 1, p.y}), hit.name, "a hit test at the right edge of \"" + hit.name + "\"");
        checks.equal(hitTest({p.x, r.bottom - 1}), hit.name, "a hit test at the bottom edge of \"" + hit.name + "\"");
        checks.check(hitTest({r.right, p.y}) != hit.name && hitTest({p.x, r.bottom}) != hit.name,
                     "a hit test beyond the right and bottom edges misses \"" + hit.name + "\"");
        // And the place a reader is told holds that point.
        const long id = reader.find(hit.name);
        long left = 0, top = 0, width = 0, height = 0;
        checks.check(SUCCEEDED(reader.client->accLocation(&left, &top, &width, &height, childId(id)))
                         && left == r.left && top == r.top && width == r.right - r.left && height == r.bottom - r.top,
                     "\"" + hit.name + "\" is located where it shows");
    }
}

// Every accepted move is heard in one sentence, and the line, box and
// label it changed say so.
void everyMoveIsHeard(form::FrmNubo &form)
{
    HWND window = newGame(form);
    Reader reader(window);
    Listening listening;
    struct Move {
        int side;
        std::string sentence; // empty: nothing to hear
        std::vector<std::string> renamed;
    };
    const Move moves[] = {
        {1, "RED drew 1,1 to 1,2. GREEN to move.", {lineName(1, Model::Red), "Player Turn: GREEN"}},
        {1, "", {}}, // drawn already
        {6, "GREEN drew 1,1 to 2,1. RED to move.", {lineName(6, Model::Green), "Player Turn: RED"}},
        {7, "RED drew 1,2 to 2,2. GREEN to move.", {lineName(7, Model::Red)}},
        {12, "GREEN drew 2,1 to 2,2 and filled box 1,1. RED 0, GREEN 1. GREEN moves again.",
         {lineName(12, Model::Green), boxName(1, Model::Green), "GREEN Score: 1"}},
        {2, "GREEN drew 1,2 to 1,3. RED to move.", {lineName(2, Model::Green)}},
        {8, "RED drew 1,3 to 2,3. GREEN to move.", {lineName(8, Model::Red)}},
        {14, "GREEN drew 2,3 to 2,4. RED to move.", {lineName(14, Model::Green)}},
        {13, "RED drew 2,2 to 2,3 and filled box 1,2. RED 1, GREEN 1. RED moves again.",
         {lineName(13, Model::Red), boxName(2, Model::Red), "RED Score: 1"}},
    };
    for (const Move &move : moves) {
        heard = {};
        clickSide(window, move.side);
        const std::string when = "after a click on line " + std::to_string(move.side);
        if (move.sentence.empty()) {
            // Anything said would have been delivered with what was queued.
            pump();
            checks.check(heard.alerts.empty() && heard.renamed.empty(), when + ": nothing is heard");
            continue;
        }
        pumpUntil([] { return !heard.alerts.empty(); });
        checks.check(heard.alerts == std::vector<std::string>{move.sentence},
                     when + ": the alert says \"" + move.sentence + "\"; heard "
                         + (heard.alerts.empty() ? "nothing" : "\"" + heard.alerts.back() + "\""));
        for (const std::string &name : move.renamed)
            checks.check(contains(heard.renamed, name), when + ": a reader hears \"" + name + "\"");
    }
    checks.check(reader.find(boxName(2, Model::Red)) != 0, "the box RED filled reads so");
    // The focus never moved from the first button.
    checks.check(GetFocus() == GetDlgItem(window, win32ui::FirstButtonId), "the focus stays on New Game");
}

// A whole game, every line's and box's name checked against the model after
// every move, ends with the winner and the score.
void wholeGame(form::FrmNubo &form)
{
    const std::vector<int> moves = findGame([](const Model &m, int last) { return last == 2 && m.redScore == 13; });
    checks.equal(static_cast<int>(moves.size()), 60, "a game RED wins 13 to 12 with a double box last");
    HWND window = newGame(form);
    Reader reader(window);
    Listening listening;
    const std::vector<long> lines = lineIds(reader);
    Model model;
    for (int side : moves) {
        clickSide(window, side);
        model.play(side);
        std::string wrong;
        for (int s = 1; s <= board::SideCount && wrong.empty(); ++s)
            if (reader.name(lines[static_cast<std::size_t>(s)]) != lineName(s, model.side[s]))
                wrong = "line " + std::to_string(s) + " reads \"" + reader.name(lines[static_cast<std::size_t>(s)]) + "\"";
        for (int q = 1; q <= board::SquareCount && wrong.empty(); ++q)
            if (!reader.find(boxName(q, model.square[q])))
                wrong = "no box reads \"" + boxName(q, model.square[q]) + "\"";
        checks.check(wrong.empty(), "after " + std::to_string(model.accepted) + " moves: " + wrong);
    }
    pumpUntil([] { return heard.alerts.size() >= 60; });
    checks.equal(static_cast<int>(heard.alerts.size()), 60, "sentences heard in a game");
    const std::string last = heard.alerts.empty() ? "" : heard.alerts.back();
    checks.check(last.find(" and filled boxes ") != std::string::npos && last.ends_with(". Winner: RED, 13 to 12."),
                 "the last sentence gives the winner and the score: \"" + last + "\"");
    const long winner = reader.find("Winner: RED");
    checks.check(winner && !(reader.state(winner) & STATE_SYSTEM_INVISIBLE), "the winner reads \"Winner: RED\"");
    const long turn = reader.find("Player Turn: RED") ? reader.find("Player Turn: RED") : reader.find("Player Turn: GREEN");
    checks.check(turn && (reader.state(turn) & STATE_SYSTEM_INVISIBLE), "the turn is hidden at the end");
}

// The default action draws a line once; a second press plays nothing, and
// a box has no action.
void defaultActions(form::FrmNubo &form)
{
    HWND window = newGame(form);
    Reader reader(window);
    Listening listening;
    const long line = lineIds(reader)[30];
    BSTR action = nullptr;
    checks.check(SUCCEEDED(reader.client->get_accDefaultAction(childId(line), &action)) && bstr(action) == "Press",
                 "a line's default action is Press");
    checks.check(SUCCEEDED(reader.client->accDoDefaultAction(childId(line))), "a line's default action is done");
    checks.check(pumpUntil([&] { return reader.name(line) == lineName(30, Model::Red); }),
                 "the line pressed is drawn by RED");
    pumpUntil([] { return !heard.alerts.empty(); });
    checks.equal(static_cast<int>(heard.alerts.size()), 1, "sentences heard for one press");
    reader.client->accDoDefaultAction(childId(line));
    pump();
    checks.equal(reader.name(line), lineName(30, Model::Red), "pressed again, the line stays RED's");
    checks.check(reader.find("Player Turn: GREEN") != 0, "pressed again, GREEN is still to move");
    checks.equal(static_cast<int>(heard.alerts.size()), 1, "pressed again, nothing more is heard");
    const long box = reader.find(boxName(1, Model::Nobody));
    checks.check(FAILED(reader.client->accDoDefaultAction(childId(box))), "a box has no action");
    pump();
}

// New Game is heard; the window's objects answer through every game and
// fail, without a crash, once the window is gone.
void newGameLeavesNothingStale(form::FrmNubo &form)
{
    HWND old = newGame(form);
    clickSide(old, 5);
    IAccessible *stale = nullptr;
    long side20 = 0;
    {
        Reader reader(old);
        stale = reader.client;
        stale->AddRef();
        side20 = lineIds(reader)[20];
    }
    checks.check(side20 != 0, "line 20 is found by its name");
    Listening listening;
    // New Game from its button, as a reader presses it.
    const long newGameButton = 8 + 1; // after the eight labels
    checks.check(SUCCEEDED(stale->accDoDefaultAction(childId(newGameButton))), "a reader presses New Game");
    checks.check(pumpUntil([] { return contains(heard.alerts, "New game. RED to move."); }),
                 "a reader hears \"New game. RED to move.\"");
    HWND fresh = gameWindow();
    checks.check(fresh == old, "the one window of the run shows the new game");

    // A press on a line of one game, still queued when the next starts,
    // plays nothing.
    IAccessible *unloaded = nullptr;
    AccessibleObjectFromWindow(fresh, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                               reinterpret_cast<void **>(&unloaded));
    if (unloaded)
        unloaded->accDoDefaultAction(childId(side20));
    form.cmdNewGame_Click();
    if (unloaded) {
        BSTR name = nullptr;
        unloaded->get_accName(childId(side20), &name);
        SysFreeString(name);
    }
    pump();
    HWND current = gameWindow();
    {
        Reader reader(current);
        checks.equal(reader.name(side20), lineName(20, Model::Nobody), "a press on an unloaded line plays nothing");
        checks.check(reader.find("Player Turn: RED") != 0, "RED is still to move");
    }
    // Once the player closes the window, its objects fail, without a crash.
    SendMessageW(current, WM_CLOSE, 0, 0);

    for (IAccessible *gone : {stale, unloaded}) {
        if (!gone)
            continue;
        VARIANT v;
        VariantInit(&v);
        BSTR text = nullptr;
        long count = 0, l, t, w, h;
        IDispatch *parent = nullptr;
        checks.check(FAILED(gone->get_accName(childId(side20), &text)), "a gone window's line has no name");
        checks.check(FAILED(gone->get_accChildCount(&count)), "a gone window has no children");
        checks.check(FAILED(gone->get_accState(childId(CHILDID_SELF), &v)), "a gone window has no state");
        checks.check(FAILED(gone->get_accParent(&parent)), "a gone window has no parent");
        checks.check(FAILED(gone->accLocation(&l, &t, &w, &h, childId(side20))), "a gone window's line has no place");
        checks.check(FAILED(gone->accHitTest(10, 10, &v)), "a gone window hits nothing");
        checks.check(FAILED(gone->accDoDefaultAction(childId(side20))), "a gone window's line cannot be pressed");
        gone->Release();
    }
    pump();
    checks.check(!IsWindow(current), "the closed window is gone");
}

// The menu bar as a reader and a player see it: its menus with their
// access keys, and the items with their shortcuts beside them.
void menus()
{
    HWND window = gameWindow();
    HMENU bar = GetMenu(window);
    const std::vector<std::pair<std::wstring, std::vector<std::wstring>>> expected = {
        {L"&File", {L"New Game\tCtrl+N", L"", L"Exit\tCtrl+X"}},
        {L"&Help", {L"Rules of the Game\tCtrl+R", L"", L"About Nubo...\tCtrl+A"}},
    };
    auto read = [](HMENU menu, int position, bool &separator, HMENU &popup) {
        wchar_t text[256] = {};
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_STRING | MIIM_FTYPE | MIIM_SUBMENU | MIIM_STATE;
        info.dwTypeData = text;
        info.cch = 255;
        if (!GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &info))
            return std::wstring(L"(unreadable)");
        separator = (info.fType & MFT_SEPARATOR) != 0;
        popup = info.hSubMenu;
        return std::wstring(text);
    };
    checks.equal(GetMenuItemCount(bar), 2, "menus on the bar");
    for (std::size_t m = 0; m < expected.size(); ++m) {
        bool separator = false;
        HMENU popup = nullptr;
        const std::wstring caption = read(bar, static_cast<int>(m), separator, popup);
        checks.equal(narrow(caption), narrow(expected[m].first), "menu " + std::to_string(m + 1));
        if (!checks.check(popup != nullptr, narrow(caption) + " opens a menu"))
            continue;
        checks.equal(GetMenuItemCount(popup), static_cast<int>(expected[m].second.size()), narrow(caption) + ": items");
        for (std::size_t i = 0; i < expected[m].second.size(); ++i) {
            HMENU sub = nullptr;
            const std::wstring text = read(popup, static_cast<int>(i), separator, sub);
            const std::wstring &wanted = expected[m].second[i];
            const std::string where = narrow(caption) + " item " + std::to_string(i + 1);
            checks.equal(separator, wanted.empty(), where + ": a separator or not");
            if (!wanted.empty())
                checks.equal(narrow(text), narrow(wanted), where);
            checks.check(sub == nullptr, where + ": no submenu");
        }
    }
    // The bar a reader reads through MSAA, where the system offers it.
    IAccessible *menuBar = nullptr;
    if (SUCCEEDED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_MENU), IID_IAccessible,
                                             reinterpret_cast<void **>(&menuBar)))
        && menuBar) {
        long count = 0;
        menuBar->get_accChildCount(&count);
        checks.equal(count, 2L, "menus a reader finds on the bar");
        for (long i = 1; i <= count && i <= 2; ++i) {
            BSTR name = nullptr;
            menuBar->get_accName(childId(i), &name);
            const std::string read = bstr(name);
            checks.check(read == (i == 1 ? "File" : "Help") || read == (i == 1 ? "&File" : "&Help"),
                         "a reader reads menu " + std::to_string(i) + " as \"" + read + "\"");
        }
        menuBar->Release();
    } else {
        std::printf("NOT CHECKED: the menu bar over MSAA: this system offers no object for it\n");
    }
}

int run(const std::wstring &group)
{
    win32ui::Win32WindowSystem system(GetModuleHandleW(nullptr));
    windowSystem = &system;
    form::FrmNubo form(system);
    form.Show();
    pump();
    HWND window = nullptr;
    if (!pumpUntil([&] { return (window = gameWindow()) != nullptr; })) {
        std::printf("SKIPPED: the game's window never showed on this display\n");
        return Skipped;
    }
    {
        Reader reader(window);
        // In its own process every system passes the object: a failure is the game's.
        char result[16];
        std::snprintf(result, sizeof result, "0x%08lx", static_cast<unsigned long>(reader.result));
        if (!checks.check(SUCCEEDED(reader.result) && reader.client,
                          std::string("the game's window gives its accessible object: ") + result))
            return checks.report();
    }
    if (group == L"reader") {
        everythingIsNamed(form);
        everyMoveIsHeard(form);
        wholeGame(form);
        defaultActions(form);
        newGameLeavesNothingStale(form);
    } else if (group == L"menus") {
        menus();
    } else {
        checks.check(false, "a group of checks named " + narrow(group));
    }
    return checks.report();
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc < 2) {
        std::printf("usage: tst_win32accessibility reader|menus\n");
        return 2;
    }
    OleInitialize(nullptr);
    const int status = run(argv[1]);
    OleUninitialize(); // the game, its window and every object of it are gone
    return status;
}
