#pragma once
// Process-wide state of the score-wide services: the warning box the structure edits and
// the reader of older cells use, and the preview-open flag (a score opened as the
// temporary preview of the new-score dialog: older cells beyond its first page are not
// read and damaged ones are repaired without a message).

#include <juce_core/juce_core.h>

#include <functional>

namespace kantorel
{
struct ScoreServicesState
{
    bool previewOpen = false;
    // Shows a warning with one "OK" button; empty: the widget layer's message box.
    std::function<void (const juce::String& title, const juce::String& message)> warn;
    // The part records changed (a part deleted, or its deletion undone or redone): the
    // parts panel lays its table out again. Empty: nothing to tell.
    std::function<void()> partsChanged;
    // The playback scheduler's measure (-1 the current one) and clock; false when it has
    // none. Filled by the playback layer.
    std::function<bool (int& bar, int& clock)> playPosition;

    void Reset() { *this = ScoreServicesState {}; }
};
ScoreServicesState& ScoreServices();

// Through the registered warning, else the widget layer's message box.
void ShowWarning (const juce::String& title, const juce::String& message);
} // namespace kantorel
