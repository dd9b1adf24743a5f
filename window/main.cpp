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
    return app.exec();
}
