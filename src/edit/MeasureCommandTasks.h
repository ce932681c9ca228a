#pragma once
// The Measures menu's measure commands: the Breaks sub-menu (split and combine systems,
// make a system of the selected measures, system and page breaks, locking the spacing),
// the measure numbers, filling the gaps with rests, justifying the measures and the bar
// lines of the measure tools.

#include "edit/Cruise.h"
#include "edit/EditTasks.h"

#include <vector>

namespace kantorel
{
// The measures a measure command applies to: the selected measures, else the current one.
// False when the score has no measure.
bool CommandBars (const CScore& score, int& first, int& last);

class CBreakTask : public CScoreTask
{
public:
    bool Start (CScore* score, const juce::String& name, int cmd, int param);
    void Execute() override;

    // The measure counts of the systems after splitting system `line` after its measure
    // `bar` (a measure index of the score) or combining it with the next; empty when
    // nothing changes (the measure ends its system, the system is the last).
    static std::vector<int> Split (std::vector<int> counts, int line, int firstBar, int bar);
    static std::vector<int> Combine (std::vector<int> counts, int line);

private:
    void SetKind (int kind, int bar, int count);
    void SplitOrCombine (bool split);
    void SetLocked (bool on);

    int command = 0;
};

// Fills the gaps of every voice of the selected cells (the current cell when none is
// selected) with rests of the meter.
class CFillRestsTask : public CScoreTask
{
public:
    bool Start (CScore* score, const juce::String& name, int cmd, int param);
    void Execute() override;
};

// Spaces the selected measures that are not locked again from their contents and lays
// their systems out.
class CJustifyTask : public CScoreTask
{
public:
    bool Start (CScore* score, const juce::String& name, int cmd, int param);
    void Execute() override;
};

void InstallMeasureCommandTasks (const std::function<void (const juce::String& taskName, TEditTaskMaker maker)>& setTaskMaker);
} // namespace kantorel
