#pragma once
// Set Key Signature: a key over a range of measures on the current track or on every
// staff. Without a selection the range runs from the current measure to the measure
// before the current track's next key signature (or the end). Unless "Change all to this
// key signature" is asked, the key in force after the range is put back after it. Drum
// and tablature tracks are skipped. The dialog is answered through the task options'
// hook; the program fills it with the "Set Key Signature" dialog at start-up.

#include "edit/EditTasks.h"
#include "edit/ScoreTask.h"

namespace kantorel
{
// What the dialog shows and gives back. Measures are 0-based here.
struct TKeySigChoice
{
    int firstBar = 0, lastBar = 0;
    int barCount = 0; // the measures of the document, for the dialog's fields
    int oldKey = 0;   // the key in force at the range start
    int newKey = 0;   // 0 C, 1..7 flats, 8..14 sharps
    bool changeAll = false;
    int colour = 0; // 0 the voice's colour, n palette entry n - 1
};

class CKeySigTask : public CScoreTask
{
public:
    // Begins the task and fills the choice from the selection or the current measure.
    bool Start (CScore* score, const juce::String& name, int cmd, int param);
    bool RunDialog() override;
    void Execute() override;

    const TKeySigChoice& GetChoice() const { return choice; }
    // The key in force at the start of measure `bar` of the track (a key signature there
    // counts), 0 for a measure outside the document.
    static int KeyAtBarStart (CScore& score, int track, int bar);
    // A choice whose "through" lies below "Measure" is refused (the alert sounds).
    static bool IsValidChoice (const TKeySigChoice& c) { return c.lastBar >= c.firstBar; }

private:
    TKeySigChoice choice;
    int currentTrack = 0;
};

void InstallKeySigTask (const std::function<void (const juce::String& taskName, TEditTaskMaker maker)>& setTaskMaker);
} // namespace kantorel
