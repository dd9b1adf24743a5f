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

std::string displayOf(const std::string &plugin, const std::vector<std::string> &arguments)
{
    const auto named = [](const char *kind, const char *display, const char *from) {
        return std::string("the ") + kind + " \"" + display + "\" (" + from + ")";
    };
    if (plugin == "xcb") {
        // Qt's -display, else DISPLAY.
        for (std::size_t i = arguments.size(); i-- > 2;)
            if (arguments[i - 1] == "-display" || arguments[i - 1] == "--display")
                return named("X display", arguments[i].c_str(), "-display");
        if (isSet("DISPLAY"))
            return named("X display", std::getenv("DISPLAY"), "DISPLAY");
        return "the X display (DISPLAY is not set)";
    }
    if (plugin.rfind("wayland", 0) == 0) {
        if (isSet("WAYLAND_DISPLAY"))
            return named("Wayland display", std::getenv("WAYLAND_DISPLAY"), "WAYLAND_DISPLAY");
        return named("Wayland display", "wayland-0", "WAYLAND_DISPLAY is not set");
    }
    return "the platform \"" + plugin + "\"";
}

std::vector<std::string> displayPlatforms(const std::vector<std::string> &arguments)
{
    std::string chosen = isSet("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "";
    bool xDisplay = isSet("DISPLAY");
    for (std::size_t i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == "-platform" || arguments[i] == "--platform")
            chosen = arguments[i + 1];
        xDisplay = xDisplay || arguments[i] == "-display" || arguments[i] == "--display";
    }
    std::vector<std::string> platforms;
    const auto named = [&](const char *plugin, bool display) {
        if (chosen.empty() ? display : chosen.find(plugin) != std::string::npos)
            platforms.emplace_back(plugin);
    };
    named("xcb", xDisplay);
    named("wayland", isSet("WAYLAND_DISPLAY"));
    return platforms;
}

int reportNoWindowSystem()
{
    std::fputs("nubo: no display to show the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)\n", stderr);
    return 1;
}

} // namespace nubo
