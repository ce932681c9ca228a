#pragma once
// The two dialogs of the parts list: "Edit Part Name" (the part's name and the names
// shown for its instruments) and the divisi settings of one instrument entry (which
// voice, which notes of a divisi chord and after which texts unison notes are
// extracted). Both write back only on Done and record no undo step.

#include "widgets/Button.h"
#include "widgets/Dialog.h"
#include "widgets/GroupBox.h"
#include "widgets/Label.h"

#include "model/PartInfo.h"

namespace kantorel
{
class CScore;

// A name cut to 63 bytes of UTF-8 on a whole character.
juce::String CutPartName (const juce::String& text);

class CEditPartNameDlg : public CDialog
{
public:
    // names: the name shown for each instrument entry of the part.
    CEditPartNameDlg (const TPartInfo& part, const juce::StringArray& names);
    CLabel nameLabel, tracksLabel;
    CEditBox name;
    CEditBox trackNames[TPartInfo::kMaxTracks];
    int shown = 1; // instrument boxes shown
    // Done copies the boxes into the record (boxes not shown clear their names).
    void CopyTo (TPartInfo& part) const;
};

// The extraction texts of the text page's list, by index.
inline constexpr const char* kExtractionTexts[10] = {"divisi", "unison", "tutti", "solo", "a1",
                                                      "a2",     "a3",     "a4",    "a5",   "a6"};

class CPartVoicingDlg : public CDialog
{
public:
    // staffName: the entry's track name, given only when the part has several instruments.
    CPartVoicingDlg (const TPartTrack& entry, const juce::String& staffName);
    TPartTrack copy;
    CLabel staffLabel;
    CGroupBox extractGroup, divisiGroup, unisonGroup;
    CRadioBtn allVoices { "All voices" }, onlyVoice { "Only voice" };
    CNumeric voice;
    CRadioBtn divisi[4] { CRadioBtn ("All notes"), CRadioBtn ("Top note"), CRadioBtn ("Bottom note"),
                          CRadioBtn ("Selected notes") };
    CCheckBox notes[6] { CCheckBox ("1st Note"), CCheckBox ("2nd Note"), CCheckBox ("3rd Note"),
                         CCheckBox ("4th Note"), CCheckBox ("5th Note"), CCheckBox ("6th Note") };
    CCheckBox unison[8] { CCheckBox ("unison/tutti"), CCheckBox ("solo"), CCheckBox ("a1"), CCheckBox ("a2"),
                          CCheckBox ("a3"),           CCheckBox ("a4"),   CCheckBox ("a5"), CCheckBox ("a6") };
    // Shows the copy in the controls.
    void Show();
    void buttonClicked (juce::Button* button) override;
    void labelTextChanged (juce::Label* label) override;
};

// Runs "Edit Part Name" on the part record; true after Done.
bool EditPartName (const CScore& full, TPartInfo& part);
// Runs the divisi settings of entry `entry` of the part; true after Done.
bool EditPartVoicing (const CScore& full, TPartInfo& part, int entry);
} // namespace kantorel
