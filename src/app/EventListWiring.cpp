/*
 * Holds the single event list window in a function-local pointer that creation, toggling and
 * destruction share, while the shell's floating list gets a raw pointer to it.
 */
#include "app/EventListWiring.h"

#include "app/MainView.h"
#include "app/MainViewParts.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "views/EventList.h"
#include "widgets/AppShell.h"

#include <memory>

namespace kantorel
{
namespace
{
std::unique_ptr<CListWnd>& Window()
{
    static std::unique_ptr<CListWnd> window;
    return window;
}

// With no score, or an empty one, GetCurrent is not called and bar and zoom keep their TListSource
// defaults.
TListSource ShownMeasure()
{
    TListSource s;
    s.score = Model().shownScore;
    if (s.score != nullptr && ! s.score->IsEmpty())
    {
        const auto& pos = s.score->GetCurrent();
        s.bar = pos.bar;
        s.zoom = pos.zoom;
    }
    return s;
}
} // namespace

void CreateEventListWindow()
{
    auto& w = Window();
    if (w != nullptr)
        return;
    w = std::make_unique<CListWnd>();
    w->source = ShownMeasure;
    SetEventListWindow (w.get());
    AppShell().floatingWindows.addIfNotAlreadyThere (w.get());
}

void DestroyEventListWindow()
{
    auto& w = Window();
    if (w == nullptr)
        return;
    // Both raw pointers are withdrawn before reset() frees the window, so neither is left
    // dangling.
    w->setVisible (false);
    AppShell().floatingWindows.removeFirstMatchingValue (w.get());
    SetEventListWindow (nullptr);
    w.reset();
}

void ToggleEventListWindow()
{
    // Returns at once if the window exists, so Window() is non-null below.
    CreateEventListWindow();
    if (Window()->Toggle())
        if (auto* view = MainViews().mainView; view != nullptr && view->isShowing())
            view->grabKeyboardFocus();
}

void InstallEventListHooks() { MainKeyRoutes().toggleEventList = ToggleEventListWindow; }
} // namespace kantorel
