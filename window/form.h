#pragma once

#include "toolkit.h"

#include <QObject>
#include <QPointer>

#include <string>

class QMainWindow;
class QWidget;

// A window object as the toolkit keeps it: the object lives on while its
// window is loaded and unloaded. Loading builds the window and its controls
// from the design and raises the Load event; unloading destroys them.
class Form : public QObject {
    Q_OBJECT

public:
    ~Form() override;

    void Load();
    // Hides the window at once and destroys it, with every control, as soon
    // as the event being handled returns: the handler that unloads may be
    // running on one of the window's own buttons.
    void Unload();
    // Loads the window first where it is not loaded.
    void Show();

    bool isLoaded() const { return !window_.isNull(); }
    QMainWindow *window() const;

    // Shows a modal message box with one OK button and no icon, and returns
    // when it is closed.
    void MsgBox(const std::string &prompt, const std::string &title);

    // Runs an event handler, as every event of the window is delivered. A
    // run-time error that it raises is reported and ends the program, since
    // nothing in the game catches it.
    template <class Handler>
    void deliver(Handler &&handler)
    {
        try {
            handler();
        } catch (const toolkit::RuntimeError &error) {
            fail(error);
        }
    }

protected:
    virtual QMainWindow *build() = 0;
    virtual void Form_Load() = 0;

private:
    [[noreturn]] static void fail(const toolkit::RuntimeError &error);

    QPointer<QMainWindow> window_;
};

namespace toolkit {
// Ends the program at once: no window is closed, no event and no statement
// after it runs.
[[noreturn]] void End(int status = 0);
} // namespace toolkit
