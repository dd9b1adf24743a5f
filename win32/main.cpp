#include "form/frmnubo.h"
#include "win32/win32windowsystem.h"

#include <objbase.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    // Screen readers reach the window's objects over COM.
    OleInitialize(nullptr);
    win32ui::Win32WindowSystem windowSystem(instance);
    form::FrmNubo frmNubo(windowSystem);
    frmNubo.Show();
    return windowSystem.run();
}
