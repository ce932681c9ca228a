#pragma once
// Set Tempo: a tempo mark entered at the current place, an existing mark edited in place,
// or one mark set over a range of measures (the marks of the range removed). The mark
// edited is the tempo mark last hit on the page, else the live mark at the current clock
// of the current measure. The dialog is answered through the task's hook, which start-up
// fills with the "Set Tempo" dialog.

#include "edit/EditTasks.h"
#include "edit/ScoreTask.h"
#include "items/Tempo.h"

#include <array>
#include <functional>

namespace kantorel
{
// What the dialog shows and gives back. Measures are 0-based here.
struct TTempoChoice
{
    alignas (8) std::array<uint8_t, 256> bytes {}; // the working mark (a CTempo)
    int firstBar = 0, lastBar = 0;
    int barCount = 0;
    bool editing = false; // an existing mark is edited
    // Screen rectangle the dialog opens beside: the edited mark's, else the current slot
    // above its system; empty: the dialog opens in the middle of the screen.
    juce::Rectangle<int> beside;
    // While the mark last hit on the page is edited: shows the dialog's state on it.
    std::function<void (const CTempo& shown)> preview;
    CTempo& Mark() { return *reinterpret_cast<CTempo*> (bytes.data()); }
    const CTempo& Mark() const { return *reinterpret_cast<const CTempo*> (bytes.data()); }
};

struct TTempoHooks
{
    // Shown the choice, writes it back; false cancels.
    std::function<bool (TTempoChoice& choice)> runDialog;
    // Repaints the views after the live preview wrote into a mark.
    std::function<void()> repaintViews;
    // The current slot on screen, 20 units above its system (empty without a shown page).
    std::function<juce::Rectangle<int>()> currentSlotOnScreen;
    void Reset() { *this = TTempoHooks {}; }
};
TTempoHooks& TempoHooks();

class CTempoTask : public CScoreTask
{
public:
    bool Start (CScore* score, const juce::String& name, int cmd, int param);
    bool RunDialog() override;
    void Execute() override;
    const TTempoChoice& GetChoice() const { return choice; }

private:
    // The live edited mark, re-found by its place (null when there is none or it went).
    CTempo* EditedMark() const;
    // Writes a record into the edited mark, its place kept.
    void WriteIntoEditedMark (const void* record);
    TTempoChoice choice;
    int editedBar = -1, editedIndex = -1;
    // The edited mark as it was, while the dialog previews on it (the hit mark only).
    std::array<uint8_t, CTempo::kSize> backup {};
    bool hasBackup = false;
    int startBar = 0, clock = 0, slot = 0;
};

void InstallTempoTask (const std::function<void (const juce::String& taskName, TEditTaskMaker maker)>& setTaskMaker);
} // namespace kantorel
