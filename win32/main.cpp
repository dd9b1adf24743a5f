/*
 * Shows the form on a window system, then returns its message loop's result.
 */
#include "form/frmnubo.h"
#include "win32/win32windowsystem.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    win32ui::Win32WindowSystem windowSystem(instance);
    form::FrmNubo frmNubo(windowSystem);
    frmNubo.Show();
    return windowSystem.run();
}
