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
} // namespace

DisplayLossState& DisplayLoss()
{
    static DisplayLossState state;
    return state;
}

void quitOnDisplayLoss (std::function<void()> tearDown)
{
    // RTLD_NOLOAD: only the library the framework has already loaded.
    void* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (x11 == nullptr)
        return;
    auto set = reinterpret_cast<SetIOErrorHandler> (dlsym (x11, "XSetIOErrorHandler"));
    if (set != nullptr)
    {
        DisplayLoss().tearDown = std::move (tearDown);
        set (OnIOError);
    }
    dlclose (x11);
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
