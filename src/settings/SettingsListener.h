#pragma once
// What the settings tell the layers above them: the theme colours changed, or a message
// (a failure to read or write a settings file) is for the user. The widget layer listens
// with its message box and its themed controls, the main view repaints.

#include <juce_core/juce_core.h>

namespace kantorel
{
class SettingsListener
{
public:
    virtual ~SettingsListener() = default;
    // ApplyThemeColours has computed the colours of the current theme.
    virtual void ThemeChanged() {}
    // A message for the user; true when this listener has shown it.
    virtual bool ShowMessage (const juce::String& title, const juce::String& message)
    {
        juce::ignoreUnused (title, message);
        return false;
    }
};
} // namespace kantorel
