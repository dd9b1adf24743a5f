/*
 * Keeps one window object alive while its window comes and goes. Load() builds and centres the
 * window before it raises Form_Load(), and Show() loads first where needed. window_ alone tells
 * whether a window is loaded.
 */
#include "form.h"

#include <QMainWindow>
#include <QMessageBox>
#include <QScreen>

#include <cstdio>
#include <cstdlib>

Form::~Form()
{
    delete window_.data();
}

QMainWindow *Form::window() const
{
    return window_.data();
}

void Form::Load()
{
    if (isLoaded())
        return;
    deliver([this] {
        window_ = build();
        // Centred on the screen at every load, wherever the last one stood.
        window_->adjustSize();
        if (QScreen *screen = window_->screen())
            window_->move(screen->availableGeometry().center() - window_->rect().center());
        Form_Load();
    });
}

void Form::Unload()
{
    if (!isLoaded())
        return;
    QMainWindow *window = window_.data();
    // Cleared before the old window is gone, so that isLoaded() is false at once and a Load() in
    // the same handler builds a new window.
    window_.clear();
    window->hide();
    // Nothing of the old window may reach a handler after this.
    window->disconnect(this);
    for (QObject *child : window->findChildren<QObject *>())
        child->disconnect(this);
    window->deleteLater();
}

void Form::Show()
{
    Load();
    window_->show();
    window_->activateWindow();
}

void Form::MsgBox(const std::string &prompt, const std::string &title)
{
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(title), QString::fromStdString(prompt),
                    QMessageBox::Ok, window_.data());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void Form::fail(const toolkit::RuntimeError &error)
{
    std::fprintf(stderr, "nubo: run-time error: %s\n", error.what());
    toolkit::End(1);
}

namespace toolkit {

void End(int status)
{
    // _Exit() does not flush C streams, so an error message still buffered would be lost without
    // this.
    std::fflush(nullptr);
    std::_Exit(status);
}

} // namespace toolkit
