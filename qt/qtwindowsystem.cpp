#include "qt/qtwindowsystem.h"

#include "form/design.h"
#include "form/frmnubo.h"
#include "form/menus.h"
#include "rules/board.h"
#include "qt/announcer.h"
#include "qt/platform.h"
#include "qt/labelcontrol.h"
#include "qt/loadedwindow.h"
#include "qt/messagebox.h"
#include "qt/placement.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

QtWindowSystem::QtWindowSystem() = default;
QtWindowSystem::~QtWindowSystem() = default;

LoadedWindow &QtWindowSystem::loaded() const
{
    if (!loaded_)
        throw toolkit::RuntimeError("frmNubo is not loaded");
    return *window_;
}

GameControls QtWindowSystem::load(form::FrmNubo &form)
{
    form_ = &form;
    if (!window_) {
        window_ = std::make_unique<LoadedWindow>();
        // Closing from the title bar hides the window and unloads it.
        connect(window_.get(), &LoadedWindow::closed, this, [this] {
            if (!loaded_)
                return;
            loaded_ = false;
            disconnectControls();
            form_->windowClosed();
        });
    } else {
        // Closed from the title bar, its controls are still up.
        window_->takeDownControls();
        window_->buildControls();
    }
    connectHandlers(*window_, form);
    loaded_ = true;
    // Sized and centred on the screen at every load, wherever the last one
    // stood; a window still shown (on Wayland) keeps the size and place the
    // compositor gave it.
    if (!window_->isVisible()) {
        window_->adjustSize();
        qtui::centreOnScreen(*window_);
    }
    return window_->gameControls();
}

void QtWindowSystem::unload()
{
    if (!loaded_)
        return;
    loaded_ = false;
    // On Wayland the window stays mapped while its controls are built again,
    // where the compositor placed it and in the state it has (maximised, full
    // screen): Qt 6.4 answers the compositor's "frame done" on a thread of its
    // own, and hiding a window destroys its callback, at times while the
    // answer runs, which ends the program.
    if (!nubo::onWayland())
        window_->hide();
    disconnectControls();
    window_->takeDownControls();
}

void QtWindowSystem::disconnectControls()
{
    for (QObject *child : window_->findChildren<QObject *>())
        child->disconnect(this);
}

void QtWindowSystem::show()
{
    LoadedWindow &window = loaded();
    window.show();
    // The first button in tab order has the focus, also where the window
    // shown again last had it elsewhere.
    window.buttons().front()->setFocus(Qt::OtherFocusReason);
    qtui::centreShownWindow(window);
    window.activateWindow();
    // Hidden, the window stops being the application's active one; shown
    // again in the same event, the window system sees it keep the focus and
    // reports no change, so the application would never take it back.
    if (QGuiApplication::focusWindow() == window.windowHandle() && !window.isActiveWindow()) {
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        QApplication::setActiveWindow(&window);
        QT_WARNING_POP
    }
    shownInThisEvent_ = true;
    QTimer::singleShot(0, this, [this] { shownInThisEvent_ = false; });
}

void QtWindowSystem::connectHandlers(LoadedWindow &window, form::FrmNubo &form)
{
    for (std::int16_t index = 1; index <= board::SideCount; ++index)
        connect(&window.side(index), &LabelControl::clicked, this, [&form, index] { form.clickOnSide(index); });
    for (std::size_t i = 0; i < design::Buttons.size(); ++i)
        connect(window.buttons()[i], &QPushButton::clicked, this,
                [&form, name = design::Buttons[i].name] { form.clickOn(name); });
    for (const menus::Item &item : menus::items())
        if (!item.separator)
            connect(&window.menuItem(item.name), &QAction::triggered, this, [&form, name = item.name] { form.clickOn(name); });
}

void QtWindowSystem::msgBox(std::string_view prompt, std::string_view title, std::function<void()> closed)
{
    qtui::MsgBox(loaded_ ? window_.get() : nullptr, prompt, title);
    closed();
}

void QtWindowSystem::errorBox(std::string_view text, std::function<void()> closed)
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        qtui::errorBox(text);
    closed();
}

void QtWindowSystem::end(int status)
{
    toolkit::End(status);
}

void QtWindowSystem::announce(const std::string &sentence)
{
    if (!loaded_ || !Announcer::listening())
        return;
    const QString text = QString::fromStdString(sentence);
    if (!shownInThisEvent_) {
        window_->announcer->say(text);
        return;
    }
    QTimer::singleShot(SentenceDelayAfterShow, window_->announcer,
                       [announcer = window_->announcer, text] { announcer->say(text); });
}
