#pragma once
// The note-head palette's task "Set Note Head": the selected heads of the selected notes
// (every head of a note none of whose heads is picked) take the head type of the chosen
// palette variant; variant 1 hides the head instead. On a drum track a head whose type and
// staff position match a drum-map entry takes that entry's pitch.

#include "edit/Cruise.h"

namespace kantorel
{
class CNoteHeadTask : public CCruise
{
public:
    static constexpr int kHiddenVariant = 1;
    // The parameter is the palette variant; below 0 the tool state's variant.
    bool Start (CScore* score, const juce::String& name, int commandId, int parameter) override;
    void OnItem() override;
    void OnVoiceDone() override;

private:
    bool changedInCell = false;
};
} // namespace kantorel
