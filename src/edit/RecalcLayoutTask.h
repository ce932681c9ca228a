#pragma once
// Recalc Layout: the measures are distributed over systems again from the start of the
// score, as one undoable step (the structure is saved whole first).

#include "edit/ScoreTask.h"

namespace kantorel
{
class CRecalcLayoutTask : public CScoreTask
{
public:
    bool Start (CScore* score, const juce::String& name, int cmd, int param);
    void Execute() override;
};
} // namespace kantorel
