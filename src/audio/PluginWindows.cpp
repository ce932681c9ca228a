/*
 * Keeps one process-wide list of editor windows and raises or lowers them together, as long as the
 * list's own on-top flag is set.
 */
#include "audio/PluginWindows.h"

namespace kantorel
{
void PluginWindowState::Reset()
{
    editorWindows.clear();
    pluginsOnTop = true;
}

PluginWindowState& PluginWindows()
{
    static PluginWindowState state;
    return state;
}

void SetPluginWindowsOnTop (bool onTop)
{
    auto& state = PluginWindows();
    if (! state.pluginsOnTop)
        return;
    for (auto* w : state.editorWindows)
    {
        if (w == nullptr)
            continue;
        // Raising passes false to toFront, so no window takes the keyboard focus.
        w->setAlwaysOnTop (onTop);
        if (onTop)
            w->toFront (false);
    }
}
} // namespace kantorel
