#include "form/frmnubo.h"
#include "qt/identity.h"
#include "qt/qtwindowsystem.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    if (!nubo::windowSystemReachable(argc, argv))
        return nubo::reportNoWindowSystem();
    QApplication app(argc, argv);
    nubo::startUp(app);
    QtWindowSystem windowSystem;
    form::FrmNubo frmNubo(windowSystem);
    frmNubo.Show();
    return app.exec();
}
