#pragma once

#include "form/windowsystem.h"

#include <QObject>

#include <memory>

class LoadedWindow;

// frmNubo's window on Qt Widgets: one LoadedWindow for the whole run, which
// each load fills with fresh controls from the design, their events handed
// to the form; an unload takes its controls down, and the window stays
// mapped.
class QtWindowSystem : public QObject, public form::WindowSystem {
    Q_OBJECT

public:
    QtWindowSystem();
    ~QtWindowSystem() override;

    GameControls load(form::FrmNubo &form) override;
    void unload() override;
    void show() override;
    // The boxes return once closed.
    void msgBox(std::string_view prompt, std::string_view title, std::function<void()> closed) override;
    void errorBox(std::string_view text, std::function<void()> closed) override;
    // Ends the process at once.
    void end(int status) override;
    void announce(const std::string &sentence) override;

    bool isLoaded() const { return loaded_; }
    // The window of this load; a run-time error where none is loaded.
    LoadedWindow &loaded() const;

    // How long a sentence said in the event that shows a window waits, in
    // milliseconds: a screen reader names the new window and its focus
    // first, and would cut the sentence short.
    static constexpr int SentenceDelayAfterShow = 300;

private:
    void connectHandlers(LoadedWindow &window, form::FrmNubo &form);
    // Nothing of the controls loaded so far reaches a handler from now on.
    void disconnectControls();

    std::unique_ptr<LoadedWindow> window_;
    form::FrmNubo *form_ = nullptr;
    bool loaded_ = false;
    bool shownInThisEvent_ = false;
};
