// The display-loss handler against a toolkit that puts its own in place (GTK 2 does so when
// a plug-in sets it up): the program's handler comes back, and only when it was installed.

#include "platform/DisplayLoss.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

using namespace kantorel;

namespace
{
using IOErrorHandler = int (*) (void* display);
using SetIOErrorHandler = IOErrorHandler (*) (IOErrorHandler);

int ToolkitHandler (void*) { return 0; }
} // namespace

TEST (DisplayLoss, TheProgramsHandlerReplacesAToolkitsOnceInstalled)
{
    void* x11 = dlopen ("libX11.so.6", RTLD_LAZY);
    if (x11 == nullptr)
        GTEST_SKIP() << "no X library";
    auto set = reinterpret_cast<SetIOErrorHandler> (dlsym (x11, "XSetIOErrorHandler"));
    ASSERT_NE (set, nullptr);
    const IOErrorHandler original = set (nullptr);

    // Not installed: the toolkit's handler stays.
    platform::DisplayLoss().Reset();
    set (ToolkitHandler);
    platform::restoreDisplayLossHandler();
    EXPECT_EQ (set (ToolkitHandler), &ToolkitHandler);

    int tornDown = 0;
    platform::quitOnDisplayLoss ([&] { ++tornDown; });
    set (ToolkitHandler);
    platform::restoreDisplayLossHandler();
    const IOErrorHandler current = set (original);
    ASSERT_NE (current, &ToolkitHandler);
    ASSERT_NE (current, nullptr);
    current (nullptr); // the connection lost: the program's tear-down runs
    EXPECT_EQ (tornDown, 1);

    platform::DisplayLoss().Reset();
    dlclose (x11);
}
