// A bare X server (Xvfb without a window manager) has not created the window-manager
// atoms that JUCE looks up without creating them; JUCE then sets a property named by atom 0
// on every new window and the X error ends the program. Before JUCE starts, this creates
// those atoms on the server and keeps the connection open so that they stay.

#include "support/XvfbAtoms.h"

#include <dlfcn.h>

#include <cstdlib>
#include <initializer_list>
#include <memory>

namespace kantorel::test
{
struct XvfbAtoms
{
    void* lib = nullptr;
    void* display = nullptr;
    using CloseFn = int (*) (void*);
    CloseFn closeDisplay = nullptr;

    XvfbAtoms()
    {
        if (std::getenv ("DISPLAY") == nullptr)
            return;
        // RTLD_NODELETE: the library stays mapped to the end of the process, after the
        // framework has closed its own handle, so that the leak checker can still name
        // it for what the library keeps to the end (its suppression then applies).
        lib = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (lib == nullptr)
            return;
        using OpenFn = void* (*) (const char*);
        using InternFn = unsigned long (*) (void*, const char*, int);
        auto open = reinterpret_cast<OpenFn> (dlsym (lib, "XOpenDisplay"));
        auto intern = reinterpret_cast<InternFn> (dlsym (lib, "XInternAtom"));
        closeDisplay = reinterpret_cast<CloseFn> (dlsym (lib, "XCloseDisplay"));
        if (open == nullptr || intern == nullptr)
            return;
        display = open (nullptr);
        if (display == nullptr)
            return;
        for (const char* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                                  "WM_CHANGE_STATE", "WM_STATE" })
            intern (display, name, 0);
    }

    ~XvfbAtoms()
    {
        if (display != nullptr && closeDisplay != nullptr)
            closeDisplay (display);
        if (lib != nullptr)
            dlclose (lib);
    }
};

std::shared_ptr<void> keepWindowManagerAtoms()
{
    return std::make_shared<XvfbAtoms>();
}
} // namespace kantorel::test
