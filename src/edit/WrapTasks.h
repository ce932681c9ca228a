#pragma once
// Wrapping: one measure more or fewer on the current system (Wrap Measure), and one
// system more or fewer on the current page (Increase / Decrease Systems); a page ending
// in a page break gains a new system of one measure. The structure is saved whole first.

#include "edit/ScoreTask.h"
#include "edit/StructureTasks.h"

#include <vector>

namespace kantorel
{
class CWrapBarTask : public CScoreTask
{
public:
    bool Start (CScore* score, const juce::String& name, int cmd, int param);
    void Execute() override;
    // The measures per system after the change of system `line`; empty when the change
    // cannot be made (no next system to take from, one measure left).
    static std::vector<int> Wrapped (std::vector<int> counts, int line, bool increase, int maxPerSystem);

private:
    bool increase = true;
};

class CWrapLineTask : public CStructureTask
{
public:
    bool Start (CScore* score, const juce::String& name, int cmd, int param);
    void Execute() override;

private:
    // On a page ending in a page break: a new system at its end. False when the page
    // does not end in one.
    bool AddSystemBeforePageBreak (int page);
    bool increase = true;
};
} // namespace kantorel
