// The program as main() starts it, with one user action injected once the
// window is up: "button", "menu" or "shortcut" ends the game with Exit;
// "close" closes the window from its title bar; "stay" plays on until the
// program is ended from outside, saying "playing" on standard output twice a
// second from its event loop, so that a watcher can tell it is not stuck;
// "bad-index" delivers an event
// whose handler reaches a side that does not exist, "foreign-error" one whose
// handler throws something other than the toolkit's run-time error,
// "bad-score" spoils GREEN's score and lets GREEN complete a box with a real
// click, so that the rules' own conversion fails on the way from the mouse; the
// error box they raise is read out on standard output and closed. After an Exit nothing may
// run, so the line printed after it shows that the program did not end.

#include "nubotest.h"
#include "qt/identity.h"
#include "qt/labelcontrol.h"
#include "qt/messagebox.h"
#include "qt/startup.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {

// Prints the title and text of the first modal box that opens, and closes it.
void closeErrorBoxWhenItOpens(QApplication &app)
{
    auto *poll = new QTimer(&app);
    QObject::connect(poll, &QTimer::timeout, [poll] {
        QMessageBox *box = qtui::openBox();
        if (!box)
            return;
        poll->stop();
        std::printf("box \"%s\" (%s): %s\n", qPrintable(box->windowTitle()),
                    box->icon() == QMessageBox::Critical ? "critical" : "other", qPrintable(box->text()));
        std::fflush(stdout);
        box->button(QMessageBox::Ok)->click();
    });
    poll->start(5);
}

} // namespace

// The game's own part of main, once the start is done; argv holds what Qt
// left of the command line.
static int play(QApplication &app, int argc, char *argv[])
{
    const char *action = argc > 1 ? argv[1] : "";
    nubotest::Form frmNubo;
    LoadedWindow &window = nubotest::show(frmNubo);
    if (!nubotest::activate(window))
        return 4;
    // In the middle of a game.
    for (int side : {1, 6, 7})
        nubotest::clickSide(frmNubo, side);

    if (std::strcmp(action, "button") == 0) {
        nubotest::click(&window.button("cmdExit"));
    } else if (std::strcmp(action, "menu") == 0) {
        QMenuBar *bar = window.menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(window.menu("mnuFile").menuAction()).center());
        if (!QTest::qWaitForWindowExposed(&window.menu("mnuFile")))
            return 4;
        QTest::mouseClick(&window.menu("mnuFile"), Qt::LeftButton, {}, window.menu("mnuFile").actionGeometry(&window.menuItem("mnuExit")).center());
    } else if (std::strcmp(action, "shortcut") == 0) {
        nubotest::key(frmNubo, Qt::Key_X, Qt::ControlModifier);
    } else if (std::strcmp(action, "close") == 0) {
        QTimer::singleShot(0, &window, &QWidget::close);
        const int status = app.exec();
        std::printf("event loop ended, window %s\n", frmNubo.isLoaded() ? "still loaded" : "unloaded");
        toolkit::End(status); // as main() ends
    } else if (std::strcmp(action, "stay") == 0) {
        auto *beat = new QTimer(&app);
        QObject::connect(beat, &QTimer::timeout, [] {
            std::printf("playing\n");
            std::fflush(stdout);
        });
        beat->start(500);
        return app.exec();
    } else if (std::strcmp(action, "bad-index") == 0) {
        closeErrorBoxWhenItOpens(app);
        frmNubo.deliver([&] { frmNubo.controls().lblSide(61).setBackStyle(toolkit::Opaque); });
        std::printf("still running after the run-time error\n");
        return 3;
    } else if (std::strcmp(action, "bad-score") == 0) {
        closeErrorBoxWhenItOpens(app);
        window.label("lblScoreGreen").setCaption("GREEN");
        nubotest::clickSide(frmNubo, 12); // GREEN closes box 1, whose other sides are drawn
        std::printf("still running after the run-time error\n");
        return 3;
    } else if (std::strcmp(action, "foreign-error") == 0) {
        closeErrorBoxWhenItOpens(app);
        frmNubo.deliver([] { throw std::length_error("vector too long"); });
        std::printf("still running after the error\n");
        return 3;
    } else {
        return 2;
    }
    std::printf("still running after Exit\n");
    return 3;
}

int main(int argc, char *argv[])
{
    return nubo::start(argc, argv, nubo::CommandLine::Game, [&](QApplication &app) { return play(app, argc, argv); });
}
