#pragma once
// Start-up of the score-style, part-extraction and MIDI import options dialogs: their
// command handlers and the import's options seam.

#include <juce_core/juce_core.h>

#include <functional>

namespace kantorel
{
class CScore;

struct TLayoutDialogServices
{
    std::function<bool (const juce::String& slotName, std::function<void (int id, int param)> handler)> setHandler;
    // The shown document changed score-wide (views and panels refresh).
    std::function<void (CScore& score)> refresh;
    // The options changed (Preferences Done): the views lay themselves out again.
    std::function<void()> relayoutViews;
    // The theme changed: the main window repaints.
    std::function<void()> repaintWindow;
};

void InstallLayoutDialogs (const TLayoutDialogServices& services);
} // namespace kantorel
