#pragma once
// The playback-line dialog of bends, groups, graphics and other items: whether the item
// plays, its line form and, for bends, whether it plays through pitch bend. It edits the
// task's working copy; Done writes it back as one undo step.

#include "edit/ItemDialogs.h"
#include "widgets/Button.h"
#include "widgets/Dialog.h"
#include "widgets/GroupBox.h"

#include <array>

namespace kantorel
{
class CPlaybackDlg : public CDialog
{
public:
    explicit CPlaybackDlg (CBarItem& workingCopy);
    void buttonClicked (juce::Button* button) override;

    // Items of the line family (bends, pedals, groups) carry a line form; bends and
    // groups may play through pitch bend.
    static bool HasLine (int typeCode);
    static bool HasPitchBend (int typeCode);

    CBarItem& item;
    CCheckBox play { "Play" }, pitchBend { "Play using pitch bend" };
    CGroupBox lineGroup;
    std::array<CRadioBtn, 3> lines;
};

class CEditPlaybackTask : public CItemEditTask
{
public:
    CEditPlaybackTask() : CItemEditTask (-1) {}
    bool RunDialog() override;

protected:
    bool RunKindDialog (juce::Rectangle<int> beside) override;
    int KindOf (const CBarItem&) const override { return 0; }
    void CopyFields (const CBarItem&, CBarItem&, bool) const override {}
};
} // namespace kantorel
