#pragma once
// Set Time Signature: a meter over a range of measures. Without a selection the range
// runs from the current measure to the end of its meter region; the dialog ("Set
// Meter") is answered through the hook below, filled at start-up. The items of the
// measures stay where they are (rebarring is its own command).

#include "edit/EditTasks.h"
#include "edit/ScoreTask.h"
#include "items/Meter.h"
#include "model/ScoreOptions.h"
#include "settings/FontDesc.h"

#include <functional>
#include <vector>

namespace kantorel
{
// What the dialog shows and gives back. Measures are 0-based here.
struct TMeterChoice
{
    int firstBar = 0, lastBar = 0;
    int barCount = 0;
    bool pickup = false;
    TMeter meter {};
    TMeter before {}; // the current measure's meter when the dialog opened
    THollywoodLines hollywood {}; // the document's drawing values of the lines
    // Per track: its name, and whether it shows the meter (its Hollywood line).
    std::vector<juce::String> trackNames;
    std::vector<uint8_t> showMeter;
    TFontDesc meterFont {}; // the document's font of meters in the alternate font
};

// Which field of the dialog refuses a choice (kNone: it is accepted).
enum class EMeterField
{
    kNone,
    kThrough,
    kDenominator,
    kComposite,
    kPulses,
};
// A range whose end lies before its start; a denominator other than 1 to 64 in powers of
// two; a composite denominator other than 0 or 2 to 64 in powers of two; a numerator
// that is not a whole multiple of the pulses.
EMeterField CheckMeterChoice (const TMeterChoice& c);

struct MeterTaskHooks
{
    std::function<bool (TMeterChoice& choice)> runDialog;
};
MeterTaskHooks& MeterTaskHook();

class CMeterTask : public CScoreTask
{
public:
    bool Start (CScore* score, const juce::String& name, int cmd, int param);
    bool RunDialog() override;
    void Execute() override;
    // Also swaps the document's Hollywood-line values with the saved ones.
    void Exchange() override;
    const TMeterChoice& GetChoice() const { return choice; }
    // The range the dialog proposes: the selected measures, else the current one to the
    // end of its meter region.
    static void ProposedRange (CScore& score, int current, int& first, int& last);
    // Sets the choice without a dialog (the range is kept within the document).
    void SetChoice (const TMeterChoice& c) { choice = c; }

private:
    TMeterChoice choice;
    THollywoodLines savedHollywood {};
    std::vector<uint8_t> savedShowMeter; // the tracks' flags the undo puts back
    TFontDesc savedMeterFont {};
    // Swaps the tracks' shows-meter flags with the saved ones.
    void SwapTrackFlags();
};

void InstallMeterTask (const std::function<void (const juce::String& taskName, TEditTaskMaker maker)>& setTaskMaker);
} // namespace kantorel
