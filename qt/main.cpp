#include "form/frmnubo.h"
#include "qt/qtwindowsystem.h"
#include "qt/startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    return nubo::start(argc, argv, nubo::CommandLine::Game, [](QApplication &app) {
        QtWindowSystem windowSystem;
        form::FrmNubo frmNubo(windowSystem);
        frmNubo.Show();
        // The program ends with its only window, as at Exit: Qt's own teardown
        // can wait for ever on Wayland (Qt 6.4), and nothing is left to save.
        toolkit::End(app.exec());
        return 0;
    });
}
