#pragma once

#include "form/windowsystem.h"

#include <QObject>
#include <QPointer>

class LoadedWindow;

// frmNubo's window on Qt Widgets: each load builds a LoadedWindow from the
// design and hands its controls' events to the form; the window lives until
// the next unload, or, closed, until the next load.
class QtWindowSystem : public QObject, public form::WindowSystem {
    Q_OBJECT

public:
    QtWindowSystem() = default;
    ~QtWindowSystem() override;

    GameControls load(form::FrmNubo &form) override;
    void unload() override;
    void show() override;
    void msgBox(std::string_view prompt, std::string_view title) override;
    void errorBox(std::string_view text) override;
    void announce(const std::string &sentence) override;

    bool isLoaded() const { return !loaded_.isNull(); }
    // The window of this load; a run-time error where none is loaded.
    LoadedWindow &loaded() const;

    // How long a sentence said in the event that shows a window waits, in
    // milliseconds: a screen reader names the new window and its focus
    // first, and would cut the sentence short.
    static constexpr int SentenceDelayAfterShow = 300;

private:
    void connectHandlers(LoadedWindow &window, form::FrmNubo &form);
    void retire(LoadedWindow *window);

    QPointer<LoadedWindow> loaded_;
    LoadedWindow *retired_ = nullptr;
    Qt::WindowStates statesToKeep_;
    bool shownInThisEvent_ = false;
};
