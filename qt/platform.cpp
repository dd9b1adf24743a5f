#include "qt/platform.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace nubo {

static bool isSet(const char *variable)
{
    const char *value = std::getenv(variable);
    return value && *value;
}

bool windowSystemReachable([[maybe_unused]] int argc, [[maybe_unused]] char *argv[])
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)
    if (isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") || isSet("QT_QPA_PLATFORM"))
        return true;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return true;
    return false;
#else
    return true;
#endif
}

bool onWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

int reportNoWindowSystem()
{
    std::fputs("nubo: no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)\n", stderr);
    return 1;
}

} // namespace nubo
