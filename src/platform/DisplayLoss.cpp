#include "platform/DisplayLoss.h"

#include <dlfcn.h>

namespace kantorel::platform
{
namespace
{
using IOErrorHandler = int (*) (void* display);
using SetIOErrorHandler = IOErrorHandler (*) (IOErrorHandler);

int OnIOError (void*)
{
    // The X library exits after this returns; a second call finds nothing to do.
    auto callback = std::move (DisplayLoss().tearDown);
    DisplayLoss().tearDown = nullptr;
    if (callback)
        callback();
    return 0;
}

bool gInstalled = false;

// Puts OnIOError in place on the X library the framework has loaded.
bool InstallHandler()
{
    // RTLD_NOLOAD: only the library the framework has already loaded.
    void* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (x11 == nullptr)
        return false;
    auto set = reinterpret_cast<SetIOErrorHandler> (dlsym (x11, "XSetIOErrorHandler"));
    if (set != nullptr)
        set (OnIOError);
    dlclose (x11);
    return set != nullptr;
}
} // namespace

DisplayLossState& DisplayLoss()
{
    static DisplayLossState state;
    return state;
}

void quitOnDisplayLoss (std::function<void()> tearDown)
{
    DisplayLoss().tearDown = std::move (tearDown);
    gInstalled = InstallHandler();
    if (! gInstalled)
        DisplayLoss().tearDown = nullptr;
}

void restoreDisplayLossHandler()
{
    if (gInstalled && DisplayLoss().tearDown)
        InstallHandler();
}

bool keepToolkitErrorsFromEndingTheProgram()
{
    static bool open = false;
    if (open)
        return true;
    // RTLD_NOLOAD: only a library a plug-in has already brought in. RTLD_NODELETE: GTK's
    // handler stays installed after the last plug-in that uses GTK is unloaded, so the
    // library must stay too.
    void* gdk = dlopen ("libgdk-x11-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    if (gdk == nullptr)
        return false;
    using TrapPush = void (*)();
    if (auto push = reinterpret_cast<TrapPush> (dlsym (gdk, "gdk_error_trap_push")))
    {
        push();
        open = true;
    }
    dlclose (gdk);
    return open;
}
} // namespace kantorel::platform
