#pragma once
// Change Ossia Above / Below: each cell of the current track in the selected measures
// (the current measure when nothing is selected) switches its ossia staff on, or off,
// deleting the items on the ossia's staves (3 and 4 above, 5 and 6 below). The structure
// and the cells are saved first, since the systems' staff positions follow.

#include "edit/ScoreTask.h"

namespace kantorel
{
class CToggleOssiaTask : public CScoreTask
{
public:
    bool Start (CScore* score, const juce::String& name, int cmd, int param);
    void Execute() override;

private:
    bool below = false;
};
} // namespace kantorel
