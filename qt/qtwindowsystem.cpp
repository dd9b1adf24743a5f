#include "qt/qtwindowsystem.h"

#include "form/design.h"
#include "form/frmnubo.h"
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

QtWindowSystem::~QtWindowSystem()
{
    delete loaded_.data();
    delete retired_;
}

LoadedWindow &QtWindowSystem::loaded() const
{
    if (!loaded_)
        throw toolkit::RuntimeError("frmNubo is not loaded");
    return *loaded_;
}

GameControls QtWindowSystem::load(form::FrmNubo &form)
{
    delete retired_;
    retired_ = nullptr;
    loaded_ = new LoadedWindow;
    connectHandlers(*loaded_, form);
    // Closing from the title bar unloads the window; an unload disconnects
    // this first.
    connect(loaded_, &LoadedWindow::closed, this, [this, &form] {
        LoadedWindow *window = loaded_.data();
        loaded_.clear();
        retire(window);
        form.windowClosed();
    });
    loaded_->adjustSize();
    // Centred on the screen at every load, wherever the last one stood.
    qtui::centreOnScreen(*loaded_);
    return loaded_->gameControls();
}

void QtWindowSystem::unload()
{
    if (!loaded_)
        return;
    LoadedWindow *window = loaded_.data();
    loaded_.clear();
    // On Wayland the compositor places every new window itself; a game the
    // player had maximised or made full screen stays so at least.
    if (nubo::onWayland())
        statesToKeep_ = window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
    window->hide();
    // Nothing of the old window may reach a handler after this.
    window->disconnect(this);
    for (QObject *child : window->findChildren<QObject *>())
        child->disconnect(this);
    window->deleteLater();
}

void QtWindowSystem::retire(LoadedWindow *window)
{
    window->disconnect(this);
    for (QObject *child : window->findChildren<QObject *>())
        child->disconnect(this);
    // A window closed from its title bar ends the program, which ends
    // without destroying it: Qt 6.4's Wayland event thread may still be
    // answering the compositor's "frame done" for a window for a moment
    // after it is hidden, and would reach a destroyed one. Should a load
    // follow, the closed window goes then.
    delete retired_;
    retired_ = window;
}

void QtWindowSystem::show()
{
    LoadedWindow &window = loaded();
    if (statesToKeep_) {
        window.setWindowState(statesToKeep_);
        statesToKeep_ = {};
    }
    window.show();
    qtui::centreShownWindow(window);
    window.activateWindow();
    shownInThisEvent_ = true;
    QTimer::singleShot(0, this, [this] { shownInThisEvent_ = false; });
}

void QtWindowSystem::connectHandlers(LoadedWindow &window, form::FrmNubo &form)
{
    for (std::int16_t index = 1; index <= board::SideCount; ++index)
        connect(&window.side(index), &LabelControl::clicked, this,
                [&form, index] { form.deliver([&form, index] { form.sideClicked(index); }); });
    // Every handler runs through the form's delivery, also those that end
    // the program or only show a box.
    auto handle = [&form](std::string_view control) {
        return [&form, handler = form::FrmNubo::clickHandler(control)] { form.deliver(handler); };
    };
    for (std::size_t i = 0; i < design::Buttons.size(); ++i)
        connect(window.buttons()[i], &QPushButton::clicked, this, handle(design::Buttons[i].name));
    for (const design::MenuDesign &menu : design::Menus)
        for (const design::MenuItemDesign &item : menu.items)
            if (form::FrmNubo::clickHandler(item.name))
                connect(&window.menuItem(item.name), &QAction::triggered, this, handle(item.name));
}

void QtWindowSystem::msgBox(std::string_view prompt, std::string_view title)
{
    qtui::MsgBox(loaded_.data(), prompt, title);
}

void QtWindowSystem::errorBox(std::string_view text)
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        qtui::errorBox(text);
}

void QtWindowSystem::announce(const std::string &sentence)
{
    if (!loaded_ || !Announcer::listening())
        return;
    const QString text = QString::fromStdString(sentence);
    if (!shownInThisEvent_) {
        loaded_->announcer->say(text);
        return;
    }
    QTimer::singleShot(SentenceDelayAfterShow, loaded_->announcer,
                       [announcer = loaded_->announcer, text] { announcer->say(text); });
}
