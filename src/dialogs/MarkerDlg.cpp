/*
 * Edits a navigation marker through a dialog that works on a byte copy of the record, so the score
 * keeps its state until the task executes. RunDialog fills that record, either from the live
 * marker of the current measure or with fresh defaults, and the dialog writes into it through its
 * reference. Execute then saves the bar and either copies the record over the live marker, found
 * again by its byte offset, or adds it as a new item. RunDialog has to come first, because it sets
 * the bar, the offset and the editing flag that Execute relies on.
 */
#include "dialogs/MarkerDlg.h"

#include "dialogs/FontChooserDlg.h"
#include "edit/EditState.h"
#include "edit/ItemDialogs.h"
#include "model/Bar.h"
#include "model/Score.h"
#include "util/CommandIds.h"

#include <algorithm>
#include <cstring>

namespace kantorel
{
namespace
{
// Indexed by jumpType, like kTexts in KindText, so both tables must keep the same order.
constexpr const char* kKindNames[] = {"Segno", "Coda", "To Coda", "D.S. al Coda", "D.S. al Fine", "D.C. al Coda",
                                      "D.C. al Fine", "Fine"};
}

juce::String CJumperDlg::KindText (int kind)
{
    static constexpr const char* kTexts[] = {"#1", "#2 Coda", "To Coda #2", "D.S. al Coda", "D.S. al Fine", "D.C. al Coda",
                                             "D.C. al Fine", "Fine"};
    return kind >= 0 && kind < kKinds ? kTexts[kind] : "";
}

CJumperDlg::CJumperDlg (CTextJumper& m) : CDialog ("Edit Navigation Marker"), marker (m)
{
    SetDialogSize (540, 240);
    BuildControls();
    AddGroupBox (&typeGroup, {8, 10, 250, 196}, false, "Type");
    // A kind past the eight (from a file) shows none selected.
    for (int i = 0; i < kKinds; ++i)
    {
        AddButton (&kinds[(size_t) i], this, {16, 30 + 21 * i, 200, 16}, true, kKindNames[i]);
        kinds[(size_t) i].setToggleState (marker.jumpType == i, juce::dontSendNotification);
    }
    AddGroupBox (&textGroup, {268, 10, 190, 196}, false, "Text");
    AddEditLabel (&text, this, {276, 32, 174, 20}, true);
    text.setText (marker.GetText(), juce::dontSendNotification);
    AddStaticText (&hint1, {276, 58, 174, 18}, true, "Use #1 to insert", juce::Justification::centredLeft);
    AddStaticText (&hint2, {276, 76, 174, 18}, true, "Use #2 to Insert", juce::Justification::centredLeft);
    AddButton (&fontButton, this, {276, 110, 60, 21}, true, "Font");
    AddStaticText (&sizeLabel, {346, 110, 40, 20}, true, "Size:", juce::Justification::centredRight);
    AddNumeric (&size, this, {390, 110, 36, 20}, true, false);
    // The field holds 6 to 72: a marker of size 80 shows 72, and Done then stores 72.
    size.SetRangeAndValue (std::clamp<int> (marker.font.size, 6, 72), 6, 72);
}

void CJumperDlg::buttonClicked (juce::Button* button)
{
    for (int i = 0; i < kKinds; ++i)
        if (button == &kinds[(size_t) i])
        {
            // The kind goes into the record at once, while the text and size wait for Done.
            // Picking a kind also replaces whatever was typed in the text field.
            marker.jumpType = (uint8_t) i;
            for (int k = 0; k < kKinds; ++k)
                kinds[(size_t) k].setToggleState (k == i, juce::dontSendNotification);
            text.setText (KindText (i), juce::dontSendNotification);
            return;
        }
    if (button == &fontButton)
    {
        // The chooser gets a copy, so a cancelled choice leaves the marker's font alone.
        TFontDesc chosen = marker.font;
        if (RunChooseFontDialog (this, chosen))
        {
            marker.font = chosen;
            size.SetValue (std::clamp<int> (chosen.size, 6, 72));
        }
        return;
    }
    if (button == &doneButton)
    {
        marker.SetText (text.getText());
        marker.font.size = (int16_t) size.GetValue();
    }
    CDialog::buttonClicked (button);
}

bool CNavigationMarkerTask::RunDialog()
{
    if (score == nullptr)
        return false;
    auto& at = score->GetCurrent();
    bar = at.bar;
    auto* measure = score->GetBar (bar);
    if (measure == nullptr)
        return false;
    editing = commandId == cmd::EditNavigationMarker;
    // An edited marker's dialog points at the marker, a new one's at the measure it goes in.
    juce::Rectangle<int> beside;
    if (editing)
    {
        // Only a live marker of the current measure is edited: anything else there
        // abandons the task.
        auto* live = LiveRecordOf (measure->Items(), at.item, ItemType::kTextJumper, CTextJumper::kFixedSize);
        // The record has room for 256 bytes, so a larger marker is turned down before the memcpy.
        if (live == nullptr || live->GetSize() > (int) record.size())
            return false;
        // An offset from the start of the items stays usable in Execute even if their buffer has
        // moved, which a pointer would not.
        offset = reinterpret_cast<const uint8_t*> (live) - measure->Items().Data();
        std::memcpy (record.data(), live, (size_t) live->GetSize());
        beside = ItemCentreOnScreen (*live);
    }
    else
    {
        record.fill (0);
        auto& m = Marker();
        m.Init (ItemType::kTextJumper, CTextJumper::kFixedSize);
        m.SetDefaults (0);
        m.SetText ("#1");
        beside = CurrentMeasureEdgeOnScreen (false);
    }
    CJumperDlg dialog (Marker());
    return RunItemDialog (dialog, name, beside) > 0;
}

void CNavigationMarkerTask::Execute()
{
    SetChanged();
    // The bar is saved before anything in it changes; if that fails, the throw leaves the measure
    // untouched.
    if (! SaveBar (bar))
        ThrowTaskMemoryError();
    auto* measure = score->GetBar (bar);
    if (measure == nullptr)
        throw std::runtime_error ("the measure is gone");
    auto& m = Marker();
    if (editing)
    {
        if (offset < 0 || offset + m.GetSize() > measure->Items().Length())
            throw std::runtime_error ("the marker is gone");
        auto* live = reinterpret_cast<CBarItem*> (measure->Items().Data() + offset);
        // The copy overwrites exactly GetSize() bytes in place, so an item of another size would
        // leave the items after it misaligned.
        if (live->GetType() != ItemType::kTextJumper || live->GetSize() != m.GetSize())
            throw std::runtime_error ("the marker is gone");
        std::memcpy (live, record.data(), (size_t) m.GetSize());
        measure->UpdateItemCache();
    }
    else
    {
        // Only a new "Fine" gets this offset; an edited marker keeps the one it was copied with.
        if (m.jumpType == CJumper::kFine)
            m.textVOffset = -600;
        if (measure->AddItem (m) == nullptr)
            ThrowTaskMemoryError();
    }
    SetRepaintPage();
    ForgetItemPointers();
    score->Relayout();
}
} // namespace kantorel
