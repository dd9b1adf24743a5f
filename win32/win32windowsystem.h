#pragma once

#include "form/windowsystem.h"
#include "win32/loadedwindow.h"

#include <functional>
#include <memory>

#include <windows.h>

namespace win32ui {

// frmNubo on the Win32 API: one window of the window class frmNubo for the
// whole run, which each load fills with fresh controls, the menu bar and
// shortcuts of the design, the message loop, and Windows' message boxes.
class Win32WindowSystem : public form::WindowSystem {
public:
    // palette: the colours to paint in, the system's unless told.
    explicit Win32WindowSystem(HINSTANCE instance, std::function<Palette()> palette = [] { return Palette::system(); });
    ~Win32WindowSystem() override;

    GameControls load(form::FrmNubo &form) override;
    void unload() override;
    void show() override;
    // The boxes return once closed.
    void msgBox(std::string_view prompt, std::string_view title, std::function<void()> closed) override;
    void errorBox(std::string_view text, std::function<void()> closed) override;
    // Ends the process at once.
    void end(int status) override;
    void announce(const std::string &sentence) override;

    // Delivers messages until the player closes the window; the status.
    int run();
    // Delivers one message taken from the queue, for a loop of its own.
    void dispatch(MSG &message);

private:
    HMENU buildMenuBar() const;
    void buildAccelerators();
    WindowEvents eventsFor(form::FrmNubo &form);

    HINSTANCE instance_;
    std::function<Palette()> palette_;
    HACCEL accelerators_ = nullptr;
    std::unique_ptr<LoadedWindow> window_;
    bool loaded_ = false;
};

} // namespace win32ui
