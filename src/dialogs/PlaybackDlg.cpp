/*
 * Shows an item's play state and, for line items, its line form and pitch bend choice, then writes
 * them into the working copy on Done. The item's type decides which controls exist, and the same
 * type tests guard both the reading and the writing of the line fields. The task checks the live
 * item first, because the dialog treats line items as CBend records.
 */
#include "dialogs/PlaybackDlg.h"

#include "items/Bend.h"
#include "items/ItemTypes.h"
#include "model/Score.h"

namespace kantorel
{
bool CPlaybackDlg::HasLine (int t)
{
    return t == ItemType::kBend || t == ItemType::kPedal || t == ItemType::kGroup;
}

bool CPlaybackDlg::HasPitchBend (int t)
{
    return t == ItemType::kBend || t == ItemType::kGroup;
}

CPlaybackDlg::CPlaybackDlg (CBarItem& i) : CDialog ("Edit Playback"), item (i)
{
    const int type = item.GetType();
    SetDialogSize (260, HasLine (type) ? 170 : 70);
    BuildControls();
    AddButton (&play, this, {16, 12, 200, 16}, true, "Play");
    play.setToggleState (! item.IsMuted(), juce::dontSendNotification);
    if (! HasLine (type))
        return;
    const auto& bend = static_cast<const CBend&> (item);
    AddGroupBox (&lineGroup, {8, 36, 244, 88}, false, "Line");
    const char* names[] = {"Solid", "Dashed", "Dotted"};
    for (int k = 0; k < 3; ++k)
    {
        AddButton (&lines[(size_t) k], this, {16, 56 + 20 * k, 120, 16}, true, names[k]);
        // A stored style above 2 has no button and shows as Solid; Done then stores 0 for it.
        lines[(size_t) k].setToggleState (bend.style == k || (k == 0 && bend.style > 2), juce::dontSendNotification);
    }
    if (HasPitchBend (type))
    {
        AddButton (&pitchBend, this, {16, 132, 220, 16}, true, "Play using pitch bend");
        pitchBend.setToggleState (bend.usesPitchBend != 0, juce::dontSendNotification);
    }
}

void CPlaybackDlg::buttonClicked (juce::Button* button)
{
    for (int k = 0; k < 3; ++k)
        if (button == &lines[(size_t) k])
        {
            // Exactly one button is left on, which the Done branch relies on when it looks for the
            // chosen style.
            for (int j = 0; j < 3; ++j)
                lines[(size_t) j].setToggleState (j == k, juce::dontSendNotification);
            return;
        }
    if (button == &doneButton)
    {
        // The fields are written before the base class handles the button. Cancel skips this
        // block, so the item stays untouched.
        item.SetMuted (! play.getToggleState());
        if (HasLine (item.GetType()))
        {
            auto& bend = static_cast<CBend&> (item);
            for (int k = 0; k < 3; ++k)
                if (lines[(size_t) k].getToggleState())
                    bend.style = (uint8_t) k;
            if (HasPitchBend (item.GetType()))
                bend.usesPitchBend = pitchBend.getToggleState() ? 1 : 0;
        }
    }
    CDialog::buttonClicked (button);
}

bool CEditPlaybackTask::RunDialog()
{
    // The task edits whatever item is current; the line fields need a whole line record.
    const auto* live = score != nullptr ? CurrentLiveItemOf (*score, -1, 1) : nullptr;
    if (live == nullptr)
        return false;
    editedType = live->GetType();
    // A record shorter than CBend's fixed part would make the dialog's cast read and write past
    // its end.
    if (CPlaybackDlg::HasLine (editedType) && live->GetSize() < CBend::kFixedSize)
        return false;
    return CItemEditTask::RunDialog();
}

bool CEditPlaybackTask::RunKindDialog (juce::Rectangle<int> beside)
{
    CPlaybackDlg dialog (Copy());
    return RunItemDialog (dialog, name, beside) > 0;
}
} // namespace kantorel
