#pragma once
// What the widget layer needs of the plug-in hosting: the open plug-in editor windows give
// up their always-on-top state while a dialog is open. The plug-in host registers its
// editor windows here.

#include <juce_gui_basics/juce_gui_basics.h>

namespace kantorel
{
struct PluginWindowState
{
    juce::Array<juce::Component*> editorWindows; // open plug-in editor windows
    void Reset();
};
PluginWindowState& PluginWindows();

// When the preference PluginsOnTop is set, sets always-on-top of every open editor window (bringing each
// to the front without focus when switched on); does nothing when the preference is off.
void SetPluginWindowsOnTop (bool onTop);
// When the same preference is set, shows or hides every open editor window whose
// visibility differs from the one wanted; a window that becomes visible comes to the
// front without taking the focus. Nothing when the preference is off.
void SetPluginWindowsVisible (bool visible);
} // namespace kantorel
