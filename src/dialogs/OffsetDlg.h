#pragma once
// "Set Playback Time": the offset and the Play check of every selected symbol, and the
// hold, roll and velocity of chord symbols and guitar frames. A cleared check disables
// its numbers.

#include "edit/OffsetTimeTask.h"
#include "widgets/Button.h"
#include "widgets/Dialog.h"
#include "widgets/GroupBox.h"
#include "widgets/Label.h"

namespace kantorel
{
class COffsetDlg : public CDialog
{
public:
    explicit COffsetDlg (TOffsetOptions& options);

    CGroupBox symbolsGroup, framesGroup;
    CCheckBox offsetCheck, playCheck, holdCheck, rollCheck, velocityCheck;
    CNumeric offset, holdQuarters, holdClocks, rollFrom, rollTo, velocity;
    CLabel offsetClocks, qtrsAnd, holdClocksLabel, rollToLabel, rollClocks;

    void buttonClicked (juce::Button* button) override;

private:
    void Enable();
    TOffsetOptions& options;
};

bool RunOffsetDialog (TOffsetOptions& options);
} // namespace kantorel
