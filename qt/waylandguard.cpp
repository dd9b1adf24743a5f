#include "qt/waylandguard.h"

#include "qt/platform.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPlatformSurfaceEvent>

#include <wayland-client-core.h>

#include <dlfcn.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <unordered_map>

// The program stands between Qt's Wayland plugins and libwayland where Qt
// gives libwayland its listeners and destroys its callbacks, to keep two
// faults of Qt 6.4 from ending the game. It does so by defining
// wl_proxy_add_listener and wl_proxy_destroy in the program itself,
// exported (see qt/CMakeLists.txt), so that Qt's plugins, loaded later,
// find these first; both hand on to libwayland's own.
//
// Configures. Weston's desktop shell (weston 10) can configure a window
// maximised or full screen at 0 x 0: it does so when it takes maximised away
// from a window that is also full screen, and when it takes full screen
// away before it has seen the window drawn maximised, as its own quick key
// presses do. It then holds the window to that size, so whatever the window
// draws after acknowledging such a configure ends its connection. Qt
// acknowledges every configure, and may draw on the same pass, before the
// window could learn of it. So no window is told of such a configure: it is
// held back together with the xdg_surface configure that would have it
// acknowledged. The compositor keeps the window in the last state it
// acknowledged, at the size it has, and its next configure (the next key
// press) is taken as usual. Every configure a window acknowledges brings a
// size it can take.
//
// Each window has one size of its own, as on X11, where it is fixed; only a
// maximised or full-screen window must take the compositor's. A size offered
// for no state at all, as weston offers a window it takes out of full
// screen the size it had when it was made full screen, is a hint the window
// may decline: it is passed on as no size, which keeps the window's own. A
// size offered while the window is being resized or tiled is passed on, as
// the compositor holds the window to it.
//
// Frame callbacks. Qt answers a window's "frame done" on a thread of its
// own while the window may be hidden or destroyed on the main thread, and
// Qt 6.4 takes no lock for it: both threads can destroy the same callback
// (libwayland aborts), and a window can be destroyed while its answer still
// runs. So a callback is destroyed once, an answer to one destroyed
// meanwhile does not run, and no window's platform surface goes while an
// answer runs. (Later Qt takes locks of its own here; nothing below waits
// while holding one of its own, so the two cannot wait for each other.)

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

// wl_callback has one event in every version.
struct CallbackListener {
    void (*done)(void *data, wl_proxy *callback, std::uint32_t value);
};

std::atomic<bool> guarding = false;

using AddListener = int (*)(wl_proxy *, void (**)(void), void *);
using Destroy = void (*)(wl_proxy *);
using GetClass = const char *(*)(wl_proxy *);
using GetVersion = std::uint32_t (*)(wl_proxy *);

struct Libwayland {
    AddListener addListener = nullptr;
    Destroy destroy = nullptr;
    GetClass getClass = nullptr;
    GetVersion getVersion = nullptr;
};

// libwayland-client, as Qt's Wayland plugin loaded it: whoever calls here
// has it loaded already, in the plugin's own scope or in the program's.
const Libwayland &libwayland()
{
    static const Libwayland found = [] {
        void *handle = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_NOLOAD);
        if (!handle)
            handle = RTLD_NEXT;
        return Libwayland{reinterpret_cast<AddListener>(dlsym(handle, "wl_proxy_add_listener")),
                          reinterpret_cast<Destroy>(dlsym(handle, "wl_proxy_destroy")),
                          reinterpret_cast<GetClass>(dlsym(handle, "wl_proxy_get_class")),
                          reinterpret_cast<GetVersion>(dlsym(handle, "wl_proxy_get_version"))};
    }();
    return found;
}

// ---- Configures (main thread only: Qt reads them on its main queue).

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

// ---- Callbacks (any thread).

// Held only for a moment, never around a call into Qt or libwayland: Qt
// gives and destroys callbacks under locks of its own, which its answers
// take too.
std::mutex books;
// Every callback given a listener and not yet destroyed, with the listener.
std::unordered_map<wl_proxy *, const CallbackListener *> live;
// The last callbacks destroyed, which Qt 6.4 may destroy once more: it
// reads its pointer to a window's callback on the main thread while the
// answer on its event thread destroys the callback and clears the pointer.
// A new proxy given a listener at the same place takes it off.
std::array<wl_proxy *, 16> gone{};
std::size_t nextGone = 0;

// How many answers are running, for a window about to lose its surface.
std::mutex answersMutex;
std::condition_variable answersDone;
int answersRunning = 0;

bool takeGone(wl_proxy *proxy)
{
    for (wl_proxy *&slot : gone)
        if (slot == proxy) {
            slot = nullptr;
            return true;
        }
    return false;
}

void callbackDone(void *data, wl_proxy *callback, std::uint32_t value)
{
    {
        const std::lock_guard lock(answersMutex);
        ++answersRunning;
    }
    const CallbackListener *listener = nullptr;
    {
        const std::lock_guard lock(books);
        if (const auto found = live.find(callback); found != live.end())
            listener = found->second;
    }
    // Destroyed on another thread while its answer waited: whoever destroyed
    // it is done with it.
    if (listener && listener->done)
        listener->done(data, callback, value);
    {
        const std::lock_guard lock(answersMutex);
        --answersRunning;
    }
    answersDone.notify_all();
}

const CallbackListener callbackListener{callbackDone};

// Waits until no callback's answer runs, before a window's platform
// surface goes: it is hidden by then, so none of its callbacks is left to
// answer afterwards, and none still running can reach it.
class SurfaceWatch : public QObject {
public:
    explicit SurfaceWatch(QObject *application) : QObject(application) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::PlatformSurface
            && static_cast<QPlatformSurfaceEvent *>(event)->surfaceEventType()
                == QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed) {
            std::unique_lock lock(answersMutex);
            answersDone.wait(lock, [] { return answersRunning == 0; });
        }
        return false;
    }
};

// A listener as libwayland takes one: a table of functions.
template<typename Listener>
void (**implementation(const Listener &listener))(void)
{
    return reinterpret_cast<void (**)(void)>(const_cast<Listener *>(&listener));
}

// Which listener to give libwayland in place of the one asked for: this
// program's where it knows every event the proxy may be sent, else the
// one asked for.
void (**listenerFor(wl_proxy *proxy, void (**asked)(void)))(void)
{
    const Libwayland &lib = libwayland();
    if (!guarding || !lib.getClass || !lib.getVersion)
        return asked;
    const char *kind = lib.getClass(proxy);
    const std::uint32_t version = lib.getVersion(proxy);
    if (std::strcmp(kind, "wl_callback") == 0) {
        const std::lock_guard lock(books);
        takeGone(proxy);
        live[proxy] = reinterpret_cast<const CallbackListener *>(asked);
        return implementation(callbackListener);
    }
    if (std::strcmp(kind, "xdg_toplevel") == 0 && version <= KnownToplevelVersion) {
        const auto *listener = reinterpret_cast<const ToplevelListener *>(asked);
        if (qtToplevel && qtToplevel != listener)
            return asked; // not Qt's
        qtToplevel = listener;
        return implementation(toplevelListener);
    }
    if (std::strcmp(kind, "xdg_surface") == 0 && version <= KnownSurfaceVersion) {
        const auto *listener = reinterpret_cast<const SurfaceListener *>(asked);
        if (qtSurface && qtSurface != listener)
            return asked;
        qtSurface = listener;
        return implementation(surfaceListener);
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

extern "C" __attribute__((visibility("default"))) void wl_proxy_destroy(wl_proxy *proxy)
{
    const Libwayland &lib = libwayland();
    if (!lib.destroy)
        return;
    {
        const std::lock_guard lock(books);
        if (live.erase(proxy)) {
            gone[nextGone] = proxy;
            nextGone = (nextGone + 1) % gone.size();
        } else if (takeGone(proxy)) {
            return; // destroyed already (and not to be read)
        }
    }
    lib.destroy(proxy);
}

namespace qtui {

void guardWayland(QCoreApplication &app)
{
    if (!nubo::onWayland() || guarding)
        return;
    guarding = true;
    app.installEventFilter(new SurfaceWatch(&app));
}

} // namespace qtui
