/*
 * Keeps one process-wide list of raw editor-window pointers and applies always-on-top or
 * visibility to its entries; both setters leave the windows untouched unless the PluginsOnTop
 * preference is set.
 */
#include "widgets/PluginWindows.h"

#include "settings/AppearancePrefs.h"

namespace kantorel
{
void PluginWindowState::Reset()
{
    editorWindows.clear();
}

PluginWindowState& PluginWindows()
{
    static PluginWindowState state;
    return state;
}

void SetPluginWindowsOnTop (bool onTop)
{
    auto& state = PluginWindows();
    if (! Prefs().PluginsOnTop)
        return;
    for (auto* w : state.editorWindows)
    {
        if (w == nullptr)
            continue;
        w->setAlwaysOnTop (onTop);
        if (onTop)
            w->toFront (false);
    }
}

void SetPluginWindowsVisible (bool visible)
{
    if (! Prefs().PluginsOnTop)
        return;
    for (auto* w : PluginWindows().editorWindows)
    {
        // Windows already in the wanted state are skipped, so they are not raised again.
        if (w == nullptr || w->isVisible() == visible)
            continue;
        w->setVisible (visible);
        if (visible)
            w->toFront (false);
    }
}
} // namespace kantorel
