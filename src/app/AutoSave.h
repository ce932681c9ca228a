#pragma once
// The automatic save: with the "Save" preference on, a changed full score is saved as a
// copy into the auto-save folder once SaveMinutes have passed since its last save. The
// copy is written to a temporary file renamed over the earlier copy; the user's own file
// is never written, and the document still counts as changed for its own save.

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>

namespace kantorel
{
struct TShownScore;

struct AutoSaveState
{
    bool pending = false; // a save was triggered and has not completed
    // The clock in seconds since the epoch (tests set their own).
    std::function<int64_t()> now;
    void Reset() { *this = AutoSaveState {}; }
};
AutoSaveState& AutoSaves();

// The open document that holds the shown document's full score (the shown one itself
// when it is a full score); null without a shown document.
TShownScore* AutoSaveDocument();
// Whether the automatic save is due now for the document: the preference is on, no
// preview, no playback, no save pending, the full score changed since its last automatic
// save and more than SaveMinutes × 60 seconds have passed since its last save.
bool AutoSaveDue (const TShownScore* doc, int64_t now);
// The file the document's automatic copy goes to: its name in the auto-save folder.
juce::File AutoSaveFile (const TShownScore& doc);
// Writes the copy and renews the document's save time; false when the write failed (the
// earlier copy is then untouched).
bool SaveAutomaticCopy (TShownScore& doc);
// One step of the main view's timer: when due, marks the save pending and runs it once
// the message loop comes round; the save clears the pending mark.
void AutoSaveTick();
} // namespace kantorel
