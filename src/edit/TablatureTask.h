#pragma once
// Notes to Tablature: the selected notes of the current track are copied into the
// tablature track right below it, each head on a string and fret. A tablature track is
// made there first when the user agrees. The tablature track and its cells are saved
// before anything is written, so that undo, and a No to the range question, restore it.

#include "edit/Cruise.h"
#include "edit/LayoutTaskOptions.h"
#include "widgets/Button.h"
#include "widgets/Dialog.h"
#include "widgets/Label.h"

#include <array>
#include <set>
#include <vector>

namespace kantorel
{
struct CRawNote;
// The strings of a line map: the set bits from bit 15 down, the first eight at most;
// each string's staff position is 14 - 2 x its bit.
std::vector<int> StringPositions (int lineMap);

// The string and fret of every head of a chord (pitches top-down): the first string after
// the previous head's whose fret is at least the capo and the window base and at most the
// highest fret; -1 for a head that fits no string.
struct TFret
{
    int string = -1, fret = -1;
};
// The transposition turns the pitches into the tuning's (sounding) pitches.
std::vector<TFret> PlaceChord (const std::vector<int>& pitches, const TTabChoice& choice, int windowBase,
                               int transposition = 0);
// The first string is tuned lower than the last: chords are taken bottom-up.
bool ReversedStrings (const TTabChoice& choice);
// The floating window's base fret for a measure's lowest and highest pitch.
int WindowBase (int minPitch, int maxPitch, const TTabChoice& choice);

class CTabDlg : public CDialog
{
public:
    explicit CTabDlg (const TTabChoice& choice);
    std::array<CLabel, TTabChoice::kMaxStrings> stringLabels;
    std::array<CNumeric, TTabChoice::kMaxStrings> pitches;
    CLabel stringHeader, pitchHeader, spanLabel, capoLabel;
    CRadioBtn floatingRadio { "Floating" };
    CRadioBtn fixedRadio { "Fixed" };
    CNumeric fret, span, capo;
    CCheckBox stems { "Show stems and beams" };
    CCheckBox lines { "Include Glissandos, slurs, and ties" };
    TTabChoice GetChoice() const;
    void buttonClicked (juce::Button* button) override;

private:
    TTabChoice start;
};
bool RunTabDialog (TTabChoice& choice);

class CTablatureTask : public CCruise
{
public:
    bool RunDialog() override;
    void Execute() override;
    void OnItem() override;
    TTabChoice choice;

private:
    bool MakeTabTrack();
    // Copies the ties, glissandi and slur starting at the source note into the tablature
    // cell, each starting on the string of its head.
    void CopyLines (const CRawNote& note, const CRawNote& copy, CTrkBar& target);
    std::set<int> copiedBars;
    int transposition = 0;
    int source = 0, tab = 0;
    bool createTrack = false;
    int newLineMap = 2016;
    int windowBar = -1, windowBase = 0;
};
} // namespace kantorel
