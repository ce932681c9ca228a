/*
 * Fills two dialogs from a part record and writes the result back only when the dialog returns 1.
 * Each entry point first reduces the record to what its dialog shows: the names for the rows, or
 * one instrument entry with its staff name. The name dialog keeps its state in the edit boxes
 * until CopyTo reads them. The divisi dialog keeps its state in a private copy of the entry, and
 * each click changes that copy and then redraws every control from it through Show.
 */
#include "dialogs/PartDialogs.h"

#include "items/Utf8Field.h"
#include "model/Score.h"
#include "model/Track.h"

#include <algorithm>

namespace kantorel
{
namespace
{
// A stored count of 0 still gives one row, and a count above kMaxTracks is held there, so loops
// over the result stay inside the fixed arrays.
int EntryCount (const TPartInfo& part) { return std::clamp ((int) part.trackCount, 1, TPartInfo::kMaxTracks); }

// Looks the track up by its uniqueId, not by position. An id that matches no track gives an empty
// name.
juce::String TrackNameOf (const CScore& full, int id)
{
    for (int t = 0; t < full.GetTracks().Count(); ++t)
        if (full.GetTracks()[t].uniqueId == id)
            return full.GetTracks()[t].GetName();
    return {};
}

// The name shown for an entry: the part record's, else the track's own.
juce::String ShownTrackName (const CScore& full, const TPartInfo& part, int entry)
{
    const auto& own = part.trackNames[entry];
    return own.isNotEmpty() ? own : TrackNameOf (full, part.tracks[entry].trackId);
}
} // namespace

// One byte of kNameBytes is left out of the limit passed on. The length is counted in UTF-8 bytes,
// so accented letters use up the room faster than plain ones.
juce::String CutPartName (const juce::String& text)
{
    const char* utf8 = text.toRawUTF8();
    const int length = (int) std::strlen (utf8);
    return juce::String::fromUTF8 (utf8, Utf8CutLength (utf8, length, TPartInfo::kNameBytes - 1));
}

CEditPartNameDlg::CEditPartNameDlg (const TPartInfo& part, const juce::StringArray& names) : CDialog ("Edit Part Name")
{
    shown = EntryCount (part);
    // Each row adds 24 pixels: three instruments give a height of 24 * 3 + 150 = 222.
    SetDialogSize (420, 24 * shown + 150);
    BuildControls();
    // The rows start below Done and Cancel.
    AddStaticText (&nameLabel, {10, 66, 90, 19}, true, "Part Name: ", juce::Justification::centredLeft);
    AddEditLabel (&name, this, {100, 66, 300, 19}, true);
    name.setText (part.name, juce::dontSendNotification);
    AddStaticText (&tracksLabel, {10, 96, 200, 19}, true, "Track Names", juce::Justification::centredLeft);
    // Boxes are made for all possible rows and the surplus ones hidden. Only the first shown names
    // are read, so the caller's list must hold at least that many.
    for (int i = 0; i < TPartInfo::kMaxTracks; ++i)
    {
        AddEditLabel (&trackNames[i], this, {100, 120 + 24 * i, 300, 19}, true);
        trackNames[i].setVisible (i < shown);
        if (i < shown)
            trackNames[i].setText (names[i], juce::dontSendNotification);
    }
    frame.centreWithSize (frame.getWidth(), frame.getHeight());
}

// A name that came from the track is stored in the part too, even if the user left it alone. From
// then on the part's own name is the one shown.
void CEditPartNameDlg::CopyTo (TPartInfo& part) const
{
    part.SetName (name.getText());
    for (int i = 0; i < TPartInfo::kMaxTracks; ++i)
        part.trackNames[i] = i < shown ? CutPartName (trackNames[i].getText()) : juce::String();
}

CPartVoicingDlg::CPartVoicingDlg (const TPartTrack& entry, const juce::String& staffName)
    : CDialog ("Set Divisi Settings for"), copy (entry)
{
    const bool withStaff = staffName.isNotEmpty();
    SetDialogSize (470, withStaff ? 420 : 380);
    BuildControls();
    int y = 40;
    if (withStaff)
    {
        AddStaticText (&staffLabel, {16, y, 400, 19}, true, "Staff Name: " + staffName, juce::Justification::centredLeft);
        y += 40;
    }
    // Without the staff name the first group stops short of Done and Cancel.
    AddGroupBox (&extractGroup, {10, y, withStaff ? 450 : 375, 56}, false, "Extract using");
    AddButton (&allVoices, this, {26, y + 24, 110, 18}, true, "All voices");
    AddButton (&onlyVoice, this, {146, y + 24, 110, 18}, true, "Only voice");
    AddNumeric (&voice, this, {260, y + 23, 40, 19}, true, false);
    // A stored 0 means all voices and has no number of its own, so the field shows 1 until a voice
    // is picked.
    voice.SetRangeAndValue (std::clamp ((int) copy.splitVoices, 1, 8), 1, 8);
    y += 66;
    AddGroupBox (&divisiGroup, {10, y, 450, 124}, false, "On divisi notes extract");
    for (int i = 0; i < 4; ++i)
        AddButton (&divisi[i], this, {26, y + 24 + 22 * i, 150, 18}, true, divisi[i].getButtonText());
    // Two columns of three: index 4 lands at x = 200 + 120 = 320 in the second row.
    for (int i = 0; i < 6; ++i)
        AddButton (&notes[i], this, {200 + 120 * (i / 3), y + 24 + 22 * (i % 3), 110, 18}, true, notes[i].getButtonText());
    y += 134;
    AddGroupBox (&unisonGroup, {10, y, 450, 116}, false, "If divisi, extract unison notes after expression text");
    for (int i = 0; i < 8; ++i)
        AddButton (&unison[i], this, {26 + 200 * (i / 4), y + 24 + 22 * (i % 4), 150, 18}, true,
                   unison[i].getButtonText());
    Show();
    frame.centreWithSize (frame.getWidth(), frame.getHeight());
}

// Sends no notifications, so it can be called from the click and edit handlers without setting
// them off again.
void CPartVoicingDlg::Show()
{
    allVoices.setToggleState (copy.splitVoices == 0, juce::dontSendNotification);
    onlyVoice.setToggleState (copy.splitVoices != 0, juce::dontSendNotification);
    voice.SetValue (std::clamp ((int) copy.splitVoices, 1, 8));
    for (int i = 0; i < 8; ++i)
        unison[i].setToggleState (copy.unisonType[i] != 0, juce::dontSendNotification);
    for (int i = 0; i < 4; ++i)
        divisi[i].setToggleState (copy.divisiType == i, juce::dontSendNotification);
    for (int i = 0; i < 6; ++i)
        notes[i].setToggleState (copy.diviSelection[i] != 0, juce::dontSendNotification);
}

void CPartVoicingDlg::buttonClicked (juce::Button* button)
{
    if (button == &doneButton || button == &cancelButton)
    {
        CDialog::buttonClicked (button);
        return;
    }
    if (button == &allVoices)
        copy.splitVoices = 0;
    else if (button == &onlyVoice)
        copy.splitVoices = voice.GetValue();
    for (int i = 0; i < 8; ++i)
        if (button == &unison[i])
        {
            // The check box has already flipped when the click arrives, so this is its new state.
            // With "unison/tutti" on, ticking "a1" (index 2) clears entry 0 and sets entry 2.
            const bool on = unison[i].getToggleState();
            // "unison/tutti" stands alone; any other text ends it.
            if (i == 0 && on)
                std::fill (std::begin (copy.unisonType), std::end (copy.unisonType), 0);
            else if (i > 0)
                copy.unisonType[0] = 0;
            copy.unisonType[i] = on ? 1 : 0;
        }
    for (int i = 0; i < 4; ++i)
        if (button == &divisi[i])
            copy.divisiType = i;
    for (int i = 0; i < 6; ++i)
        if (button == &notes[i])
        {
            // Touching any note box also selects "Selected notes" (index 3), since the single
            // notes belong to that choice.
            copy.divisiType = 3;
            copy.diviSelection[i] = notes[i].getToggleState() ? 1 : 0;
        }
    Show();
}

void CPartVoicingDlg::labelTextChanged (juce::Label* label)
{
    if (label != &voice)
        return;
    // The field's range starts at 1, so editing it always moves the choice from "All voices" to
    // "Only voice".
    copy.splitVoices = voice.GetValue();
    Show();
}

bool EditPartName (const CScore& full, TPartInfo& part)
{
    juce::StringArray names;
    for (int i = 0; i < TPartInfo::kMaxTracks; ++i)
        names.add (i < EntryCount (part) ? ShownTrackName (full, part, i) : juce::String());
    CEditPartNameDlg dialog (part, names);
    if (dialog.RunWithTitle ("Edit Part Name") != 1)
        return false;
    dialog.CopyTo (part);
    return true;
}

bool EditPartVoicing (const CScore& full, TPartInfo& part, int entry)
{
    if (entry < 0 || entry >= EntryCount (part))
        return false;
    // An empty staff name makes the dialog leave out its staff line and use the lower height.
    const auto staff = EntryCount (part) > 1 ? ShownTrackName (full, part, entry) : juce::String();
    CPartVoicingDlg dialog (part.tracks[entry], staff);
    if (dialog.RunWithTitle ("Set Divisi Settings for " + part.name) != 1)
        return false;
    // The whole entry is replaced, including the fields the dialog does not show, which come back
    // as they were copied in.
    part.tracks[entry] = dialog.copy;
    return true;
}
} // namespace kantorel
