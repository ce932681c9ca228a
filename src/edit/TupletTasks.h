#pragma once
// Tuplets over selected notes (Add Triplet, Quintuplet, Septuplet and the free ratio of
// the tuplet dialog), and Edit Tuplet, which changes one tuplet, or the display of every
// tuplet of the score, through the same dialog.

#include "edit/Cruise.h"
#include "edit/EditTasks.h"
#include "items/Tuplet.h"

#include <array>
#include <vector>

namespace kantorel
{
struct CRawHead;

class CAddTupletTask : public CCruise
{
public:
    static constexpr int kMaxNotes = 128;

    bool RunDialog() override;
    void OnItem() override;
    void OnVoiceDone() override;

    // The duration index the last group's average value came to (-1 before any group).
    int DurationIndex() const { return durationIndex; }
    int Top() const { return top; }
    int Bottom() const { return bottom; }

    // The duration index of an average: the first of 3840, 1920 ... 30 clocks not above
    // total / count, at most 7; one longer value when the division leaves a rest (never
    // below 0). The total is summed by the caller in 32 bits.
    static int AverageIndex (int64_t total, int count);

private:
    int firstClock = -1;
    std::vector<CRawHead*> notes;
    CBarItem* keptBeam = nullptr;
    int top = 3, bottom = 2;
    int durationIndex = -1;
};

class CEditTupletTask : public CCruise
{
public:
    bool RunDialog() override;
    void Execute() override;
    bool AppliesToAll() const { return applyToAll; }

private:
    alignas (8) std::array<uint8_t, CTuplet::kSize> edited {};
    CTuplet& Edited() { return *reinterpret_cast<CTuplet*> (edited.data()); }
    int track = -1, bar = -1;
    int64_t offset = -1;
    bool applyToAll = false;
};

void InstallTupletTasks (const std::function<void (const juce::String& taskName, TEditTaskMaker maker)>& setTaskMaker);
} // namespace kantorel
