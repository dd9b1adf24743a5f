#pragma once

// Drives frmNubo as a player would: real mouse clicks and key presses on the
// shown window, delivered through Qt's window system.

#include "tests/model.h"
#include "form/frmnubo.h"
#include "rules/toolkit.h"
#include "qt/identity.h"
#include "qt/platform.h"
#include "qt/loadedwindow.h"
#include "qt/qtwindowsystem.h"
#include "qt/startup.h"

#include <QApplication>
#include <QPoint>
#include <QString>
#include <QTest>

#include <array>
#include <functional>
#include <string>

class QWidget;

namespace nubotest {

struct QtWindowSystemHolder {
    QtWindowSystem windowSystem;
};
// frmNubo on Qt's window system, as the program's main builds it, with its
// loaded window at hand.
class Form : private QtWindowSystemHolder, public form::FrmNubo {
public:
    Form() : FrmNubo(windowSystem) {}
    LoadedWindow &loaded() const { return windowSystem.loaded(); }
    bool windowLoaded() const { return windowSystem.isLoaded(); }
};

// Shows the window and waits until it can take input.
LoadedWindow &show(Form &form);
// Makes a shown window the active one, as a window manager does, and says
// whether it became active.
[[nodiscard]] bool activate(QWidget &window);

// Where the window stands off its place on its screen's available area, frame
// included: centred where it fits, else its frame's left or top edge on the
// area's; nothing where it stands there (within a pixel of rounding).
QString offItsPlace(const QWidget &window);

// A left click at a point of a widget (its centre by default), sent to the
// window that holds it so that Qt finds the widget under the point itself.
void click(QWidget *widget, QPoint at = QPoint(-1, -1));
void clickSide(Form &form, int side);
// A key press on the active window.
void key(Form &form, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Everything the rules can change on the window, for comparing two moments.
struct Snapshot {
    std::array<std::pair<int, QString>, 61> sides{};
    std::array<std::pair<int, QString>, 26> squares{};
    std::string turn, turnColor, scoreRed, scoreGreen, winner;
    bool turnVisible = false, playerTurnVisible = false, winnerVisible = false;
    std::string currentPlayer;
    int squaresFilled = 0;
    bool operator==(const Snapshot &) const = default;
};
Snapshot snapshot(const Form &form);

// The first difference between the window and the model, or nothing.
QString differences(const Form &form, const Model &model);

// Runs action, and once the message box it opens is up, runs whileOpen and
// closes the box. Returns what the box showed.
struct BoxSeen {
    QString title;
    QString text;
    int buttons = 0;
    bool icon = true;
    bool modal = false;
};
BoxSeen closeBoxOpenedBy(const std::function<void()> &action, const std::function<void()> &whileOpen = {});

} // namespace nubotest

// A Qt Test main that starts the application as the program's main does,
// and on Wayland ends as the program does, before Qt's own teardown, which
// can wait for ever there (Qt 6.4).
#define NUBO_TEST_MAIN(TestObject)                                                                                     \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        return nubo::start(argc, argv, nubo::CommandLine::Test, [&](QApplication &) {                                  \
            TestObject test;                                                                                           \
            QTEST_SET_MAIN_SOURCE_PATH                                                                                 \
            const int status = QTest::qExec(&test, argc, argv);                                                        \
            if (nubo::onWayland())                                                                                     \
                toolkit::End(status);                                                                                  \
            return status;                                                                                             \
        });                                                                                                            \
    }
