/*
 * Connects the form to one native window and runs the thread's message loop. Loading creates the
 * window or rebuilds its controls, while unloading only detaches and hides it; loaded_ tells the
 * two states apart for message boxes, announcements and dispatch. Menu items and shortcuts take
 * their ids from the same numbering, which the window turns back into control names for the form's
 * handlers.
 */
#include "win32/win32windowsystem.h"

#include "form/design.h"
#include "form/frmnubo.h"
#include "form/menus.h"
#include "win32/wide.h"

#include <string>
#include <vector>

namespace win32ui {

Win32WindowSystem::Win32WindowSystem(HINSTANCE instance) : instance_(instance)
{
    LoadedWindow::registerClass(instance);
    buildAccelerators();
}

Win32WindowSystem::~Win32WindowSystem()
{
    window_.reset();
    if (accelerators_)
        DestroyAcceleratorTable(accelerators_);
}

HMENU Win32WindowSystem::buildMenuBar() const
{
    HMENU bar = CreateMenu();
    std::vector<HMENU> popups;
    for (std::size_t menu = 0; menu < design::Menus.size(); ++menu)
        popups.push_back(CreatePopupMenu());
    // Items by their place among all the menus' items.
    int id = FirstMenuItemId;
    for (const menus::Item &item : menus::items()) {
        if (item.separator) {
            AppendMenuW(popups[item.menu], MF_SEPARATOR, static_cast<UINT_PTR>(id), nullptr);
        } else {
            // The shortcut shows beside the item, after a tab.
            std::string caption(item.caption);
            if (item.shortcut)
                caption.append(1, '\t').append(item.shortcutText);
            AppendMenuW(popups[item.menu], MF_STRING, static_cast<UINT_PTR>(id), wide(caption).c_str());
        }
        // Separators use up an id too, because the window subtracts FirstMenuItemId to index
        // menus::items(): the entry at index 2 has id 2002.
        ++id;
    }
    for (std::size_t menu = 0; menu < design::Menus.size(); ++menu)
        AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popups[menu]), wide(design::Menus[menu].caption).c_str());
    return bar;
}

// Numbers the items as buildMenuBar does, separators included, so that a Ctrl shortcut sends the
// same WM_COMMAND id as its menu item.
void Win32WindowSystem::buildAccelerators()
{
    std::vector<ACCEL> table;
    WORD id = FirstMenuItemId;
    for (const menus::Item &item : menus::items()) {
        if (item.shortcut)
            table.push_back({FVIRTKEY | FCONTROL, static_cast<WORD>(item.shortcut->key), id});
        ++id;
    }
    accelerators_ = CreateAcceleratorTableW(table.data(), static_cast<int>(table.size()));
}

// The handlers hold a reference to the form and are handed over only when a window is created. A
// rebuild goes on using them, so the form must outlive their use.
WindowEvents Win32WindowSystem::eventsFor(form::FrmNubo &form)
{
    WindowEvents events;
    events.sideClicked = [&form](std::int16_t side) { form.clickOnSide(side); };
    events.command = [&form](std::string_view control) { form.clickOn(control); };
    events.closed = [this, &form] {
        // Closed from the title bar: the window is gone, and so is the game.
        loaded_ = false;
        // loaded_ is already false here, so an unload made during this call returns at once.
        form.windowClosed();
        PostQuitMessage(0);
    };
    return events;
}

GameControls Win32WindowSystem::load(form::FrmNubo &form)
{
    // A window the player closed leaves window_ set with a null hwnd and needs a new object; one
    // merely unloaded still has its handle and is reused.
    if (window_ && window_->hwnd())
        window_->rebuild(buildMenuBar());
    else
        window_ = std::make_unique<LoadedWindow>(instance_, buildMenuBar(), eventsFor(form));
    loaded_ = true;
    return window_->gameControls();
}

void Win32WindowSystem::unload()
{
    if (!loaded_)
        return;
    loaded_ = false;
    window_->detach();
}

void Win32WindowSystem::show()
{
    if (!loaded_)
        throw toolkit::RuntimeError("frmNubo is not loaded");
    window_->show();
}

void Win32WindowSystem::msgBox(std::string_view prompt, std::string_view title, std::function<void()> closed)
{
    // Modal to the game's window, which takes no input until it closes.
    MessageBoxW(loaded_ ? window_->hwnd() : nullptr, wide(prompt).c_str(), wide(title).c_str(), MB_OK);
    closed();
}

void Win32WindowSystem::errorBox(std::string_view text, std::function<void()> closed)
{
    MessageBoxW(loaded_ ? window_->hwnd() : nullptr, wide(text).c_str(), L"Nubo", MB_OK | MB_ICONERROR);
    closed();
}

void Win32WindowSystem::end(int status)
{
    toolkit::End(status);
}

void Win32WindowSystem::announce(const std::string &sentence)
{
    if (loaded_)
        window_->announce(wide(sentence));
}

int Win32WindowSystem::run()
{
    MSG message;
    // GetMessageW gives 0 for WM_QUIT, whose wParam is the code passed to PostQuitMessage, and -1
    // on an error; both end the loop.
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        dispatch(message);
    return static_cast<int>(message.wParam);
}

void Win32WindowSystem::dispatch(MSG &message)
{
    HWND window = loaded_ ? window_->hwnd() : nullptr;
    // Shortcuts are tried before dialog keys. Whichever takes the message has processed it fully,
    // so it must not be dispatched again.
    const bool handled = window && (TranslateAcceleratorW(window, accelerators_, &message)
                                    // Tab moves between the buttons.
                                    || IsDialogMessageW(window, &message));
    if (!handled) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // Every handler of an earlier load's controls has returned by now.
    if (window_)
        window_->releaseDetached();
}

} // namespace win32ui
