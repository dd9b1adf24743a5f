#include "window/frmnubo.h"
#include "window/identity.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    if (!nubo::windowSystemReachable(argc, argv))
        return nubo::reportNoWindowSystem();
    QApplication app(argc, argv);
    nubo::startUp(app);
    FrmNubo frmNubo;
    frmNubo.Show();
    // The program ends with its only window, as at Exit: Qt's own teardown
    // can wait for ever on Wayland (Qt 6.4), and nothing is left to save.
    toolkit::End(app.exec());
}
