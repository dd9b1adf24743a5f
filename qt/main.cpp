#include "form/frmnubo.h"
#include "qt/identity.h"
#include "qt/platform.h"
#include "qt/qtwindowsystem.h"
#include "qt/silentbus.h"
#include "qt/startguard.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    if (!nubo::windowSystemReachable(argc, argv))
        return nubo::reportNoWindowSystem();
    nubo::leaveOutSilentBuses();
    nubo::guardWindowSystemStart();
    QApplication app(argc, argv);
    nubo::windowSystemStarted();
    nubo::leaveOutSilentBusOfTheDisplay();
    nubo::startUp(app);
    QtWindowSystem windowSystem;
    form::FrmNubo frmNubo(windowSystem);
    frmNubo.Show();
    // The program ends with its only window, as at Exit: Qt's own teardown
    // can wait for ever on Wayland (Qt 6.4), and nothing is left to save.
    toolkit::End(app.exec());
}
