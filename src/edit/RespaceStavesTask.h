#pragma once
// Re-space Staves: the vertical distances of the staves go back to their defaults for the
// current staff, the current system or the whole score; the pages are broken again, and
// optionally reflowed and the systems stretched to the bottom of each touched page.

#include "edit/LayoutTaskOptions.h"
#include "edit/ScoreTask.h"
#include "widgets/Button.h"
#include "widgets/Dialog.h"

namespace kantorel
{

class CRespaceDlg : public CDialog
{
public:
    explicit CRespaceDlg (const TRespaceOptions& options);
    CRadioBtn staffRadio { "Current staff" };
    CRadioBtn systemRadio { "Current system" };
    CRadioBtn scoreRadio { "Entire score" };
    CCheckBox reflowCheck { "Reflow score" };
    CCheckBox fillCheck { "Fill to bottom of page" };
    TRespaceOptions GetOptions() const;
    void buttonClicked (juce::Button* button) override;
};

// Runs "Re-space Staves" on the options; false when cancelled (the options stay).
bool RunRespaceDialog (TRespaceOptions& options);

class CRespaceStavesTask : public CScoreTask
{
public:
    bool Start (CScore* score, const juce::String& name, int cmd, int param);
    bool RunDialog() override;
    void Execute() override;
};
} // namespace kantorel
