#include "qt/compositorstates.h"

#include "qt/platform.h"

#include <wayland-client-core.h>

#include <dlfcn.h>

#include <cstdint>
#include <cstring>

// Weston's desktop shell (weston 10) can configure a window maximised or
// full screen at 0 x 0: it does so when it takes maximised away from a
// window that is also full screen, and when it takes full screen away
// before it has seen the window drawn maximised, as its own quick key
// presses do. It then holds the window to that size, so whatever the
// window draws after acknowledging such a configure ends its connection,
// and the program with it. Qt acknowledges every configure, and may draw on
// the same pass, before the window could learn of it.
//
// So the window is never told of such a configure: the program stands
// between Qt and libwayland where Qt listens to each window's xdg_toplevel
// and xdg_surface, and holds such a configure back together with the
// xdg_surface configure that would have it acknowledged. The compositor
// keeps the window in the last state it acknowledged, at the size it has,
// and its next configure (the next key press) is taken as usual. Every
// configure a window acknowledges brings a size it can take.
//
// Each window has one size of its own, as on X11, where it is fixed; only
// a maximised or full-screen window must take the compositor's. A size
// offered for no state at all, as weston offers a window it takes out of
// full screen the size it had when it was made full screen, is a hint the
// window may decline: it is passed on as no size, which keeps the window's
// own. A size offered while the window is being resized or tiled is passed
// on, as the compositor holds the window to it.
//
// It stands there by defining wl_proxy_add_listener in the program itself,
// exported (see qt/CMakeLists.txt), so that Qt's Wayland plugins, loaded
// later, find this one first; it hands every listener on to libwayland's
// own, replacing only Qt's listeners on those two interfaces.

namespace {

// The xdg-shell protocol's events, in the order of their opcodes, as far
// as this program knows them (the protocol's version 6).
struct ToplevelListener {
    void (*configure)(void *data, wl_proxy *toplevel, std::int32_t width, std::int32_t height, wl_array *states);
    void (*close)(void *data, wl_proxy *toplevel);
    void (*configureBounds)(void *data, wl_proxy *toplevel, std::int32_t width, std::int32_t height);
    void (*wmCapabilities)(void *data, wl_proxy *toplevel, wl_array *capabilities);
};
constexpr std::uint32_t KnownToplevelVersion = 6;
constexpr std::uint32_t StateMaximized = 1;
constexpr std::uint32_t StateFullscreen = 2;
constexpr std::uint32_t StateActivated = 4;
constexpr std::uint32_t StateSuspended = 9;

struct SurfaceListener {
    void (*configure)(void *data, wl_proxy *surface, std::uint32_t serial);
};
constexpr std::uint32_t KnownSurfaceVersion = 6;

bool refusing = false;

// Qt's listeners, one for every window of each kind.
const ToplevelListener *qtToplevel = nullptr;
const SurfaceListener *qtSurface = nullptr;

// Weston sends a window's xdg_toplevel configure and then, at once, its
// xdg_surface configure with the serial to acknowledge.
bool holdingBackSurfaceConfigure = false;

bool has(const wl_array *states, bool (*wanted)(std::uint32_t))
{
    const auto *state = static_cast<const std::uint32_t *>(states->data);
    for (std::size_t i = 0; i < states->size / sizeof *state; ++i)
        if (wanted(state[i]))
            return true;
    return false;
}

bool fillsOutput(std::uint32_t state)
{
    return state == StateMaximized || state == StateFullscreen;
}

// Resizing, tiled, and whatever later versions of the protocol add.
bool holdsSize(std::uint32_t state)
{
    return state != StateActivated && state != StateSuspended;
}

void toplevelConfigure(void *data, wl_proxy *toplevel, std::int32_t width, std::int32_t height, wl_array *states)
{
    if ((width <= 0 || height <= 0) && has(states, fillsOutput)) {
        holdingBackSurfaceConfigure = true;
        return;
    }
    if (!has(states, holdsSize)) {
        width = 0;
        height = 0;
    }
    qtToplevel->configure(data, toplevel, width, height, states);
}

void toplevelClose(void *data, wl_proxy *toplevel)
{
    qtToplevel->close(data, toplevel);
}

void toplevelConfigureBounds(void *data, wl_proxy *toplevel, std::int32_t width, std::int32_t height)
{
    qtToplevel->configureBounds(data, toplevel, width, height);
}

void toplevelWmCapabilities(void *data, wl_proxy *toplevel, wl_array *capabilities)
{
    qtToplevel->wmCapabilities(data, toplevel, capabilities);
}

void surfaceConfigure(void *data, wl_proxy *surface, std::uint32_t serial)
{
    if (holdingBackSurfaceConfigure) {
        holdingBackSurfaceConfigure = false;
        return;
    }
    qtSurface->configure(data, surface, serial);
}

const ToplevelListener toplevelListener{toplevelConfigure, toplevelClose, toplevelConfigureBounds,
                                        toplevelWmCapabilities};
const SurfaceListener surfaceListener{surfaceConfigure};

using AddListener = int (*)(wl_proxy *, void (**)(void), void *);
using GetClass = const char *(*)(wl_proxy *);
using GetVersion = std::uint32_t (*)(wl_proxy *);

struct Libwayland {
    AddListener addListener = nullptr;
    GetClass getClass = nullptr;
    GetVersion getVersion = nullptr;
};

// libwayland-client, as Qt's Wayland plugin loaded it: whoever calls here
// has it loaded already.
const Libwayland &libwayland()
{
    static const Libwayland found = [] {
        Libwayland lib;
        if (void *handle = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_NOLOAD)) {
            lib.addListener = reinterpret_cast<AddListener>(dlsym(handle, "wl_proxy_add_listener"));
            lib.getClass = reinterpret_cast<GetClass>(dlsym(handle, "wl_proxy_get_class"));
            lib.getVersion = reinterpret_cast<GetVersion>(dlsym(handle, "wl_proxy_get_version"));
        }
        return lib;
    }();
    return found;
}

// Which listener to give libwayland in place of the one asked for: this
// program's where it knows every event the window may be sent, else the
// one asked for.
void (**listenerFor(wl_proxy *proxy, void (**asked)(void)))(void)
{
    const Libwayland &lib = libwayland();
    if (!refusing || !lib.getClass || !lib.getVersion)
        return asked;
    const char *kind = lib.getClass(proxy);
    const std::uint32_t version = lib.getVersion(proxy);
    if (std::strcmp(kind, "xdg_toplevel") == 0 && version <= KnownToplevelVersion) {
        const auto *listener = reinterpret_cast<const ToplevelListener *>(asked);
        if (qtToplevel && qtToplevel != listener)
            return asked; // not Qt's
        qtToplevel = listener;
        return reinterpret_cast<void (**)(void)>(const_cast<ToplevelListener *>(&toplevelListener));
    }
    if (std::strcmp(kind, "xdg_surface") == 0 && version <= KnownSurfaceVersion) {
        const auto *listener = reinterpret_cast<const SurfaceListener *>(asked);
        if (qtSurface && qtSurface != listener)
            return asked;
        qtSurface = listener;
        return reinterpret_cast<void (**)(void)>(const_cast<SurfaceListener *>(&surfaceListener));
    }
    return asked;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int
wl_proxy_add_listener(wl_proxy *proxy, void (**implementation)(void), void *data)
{
    const Libwayland &lib = libwayland();
    if (!lib.addListener)
        return -1;
    return lib.addListener(proxy, listenerFor(proxy, implementation), data);
}

namespace qtui {

void takeOnlyConfiguresThatCanBeObeyed()
{
    if (nubo::onWayland())
        refusing = true;
}

} // namespace qtui
