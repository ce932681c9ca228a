#pragma once
// The playback dialogs of the ornaments on notes: "Set Mordent/Turn" for mordents and turns
// (its written-out choices drawn as picture buttons) and "Edit Trill" for trills and trill
// lines. Both edit an ornament record taken from the mark and return a scope that the
// mark's edit task applies.

#include "items/NoteMark.h"
#include "widgets/Button.h"
#include "widgets/ComboBox.h"
#include "widgets/Dialog.h"
#include "widgets/GroupBox.h"
#include "widgets/Label.h"

#include <array>

namespace kantorel
{
// What the ornament dialogs edit, by meaning, and where each field lives in a mark:
// the silencing flag in the playback flags, the lower form in the mark's bit 4 and the
// written-out choice in its play type; voice and switches in the playback record, the
// trill's interval, auxiliary note and clocks in its tail, rate and acceleration in its style.
struct TOrnament
{
    // One set of switches: list values as the lists store them (item id - 1).
    struct TMidi
    {
        int keySwitch = 0, program = 0, controller = 0, value = 0;
    };
    static constexpr int kRegular = 0, kAtStart = 1, kAtEnd = 2;

    bool play = true;
    bool lower = false;
    int choice = 0;  // the written-out form (mordents 0-1, turns 0-3)
    int voice = 0;
    std::array<TMidi, 3> midi {}; // mordents and turns use the regular set only
    int interval = 0;     // 0 diatonic, 1 half step, 2 whole step
    int auxFirst = 0;     // the stored field: "Auxilary First" shows on while it is 0
    int rate = 0;         // 0 don't trill, 1 to 4 eighths to sixty-fourths
    int clocks = 60;      // the trill note's length
    int acceleration = 0; // 0 none to 3 fast
    int scope = 0;        // 0 this mark, 1 all in the track, 2 all in the score

    static TOrnament FromMark (const TNoteMark& mark);
    // Writes the fields the dialogs edit; positions, sections and ends stay as they are.
    void StoreInto (TNoteMark& mark) const;
};

// The clocks of a trill rate (1 eighths: 240 ... 4 sixty-fourths: 30), 0 for "Don't Trill";
// and the rate whose clocks these are, 0 when none.
int TrillRateClocks (int rate);
int TrillRateOfClocks (int clocks);

// The kinds of the two dialogs: mordents 3 to 5 and the turn; the two trill signs (a trill
// line alone stores no trill settings).
inline bool HasMordentDialog (int kind)
{
    return IsOrnamentMark (kind) || kind == kTurnMark;
}
inline bool HasTrillDialog (int kind)
{
    return IsTrillMark (kind);
}

// The four lists and the value field of one set of switches, filled for a track's voice.
struct TOrnamentLists
{
    std::array<CComboPopupBox, 4> lists; // voice, key switch, program, controller
    std::array<CLabel, 4> labels;
    CLabel valueLabel;
    CNumeric value;
    int deviceId = 0, libraryIndex = 0, channel = 0, patch = -1;

    void Build (CPane& group, juce::ComboBox::Listener* listener, juce::Label::Listener* fieldListener, int top);
    // The track's voice (track -1: the current track of the shown score).
    void Fill (int track, int voice);
    void Show (int voiceValue, const TOrnament::TMidi& midi);
    // A list that shows no choice keeps the value it had.
    void Store (int& voiceValue, TOrnament::TMidi& midi) const;
};

// A picture button of the mordent/turn dialog: 0 the ornament, 1 and up the choices.
class CMordentBtn : public juce::Button
{
public:
    CMordentBtn() : juce::Button ("mordent") {}
    void paintButton (juce::Graphics& g, bool over, bool down) override;
    int number = 0;
    bool turn = false;
    const TOrnament* record = nullptr;
};

// The picture strips of the written-out ornaments, drawn once and kept with the resources:
// "Mordents_png" (cell 0 the ornament's frame, cells 1 and 2 the mordent's choices) and
// "Turns_png" (cells 0 to 3 the turn's choices), 64 x 48 per cell.
juce::Image OrnamentStrip (bool turns);

class CMordentDlg : public CDialog
{
public:
    CMordentDlg (TOrnament& record, bool turn, int track = -1, int noteVoice = 0);
    void buttonClicked (juce::Button* button) override;
    int Choices() const { return turn ? 4 : 2; }

    TOrnament& record;
    bool turn;
    CGroupBox playbackGroup, sendGroup;
    CLabel equals;
    std::array<CMordentBtn, 5> pictures;
    CCheckBox play { "Play" }, lower { "Lower Mordent/Turn" };
    TOrnamentLists send;
    CCheckBox changeTrack { "Change all in track" }, changeScore { "Change all in score" };
};

class CTrillDlg : public CDialog
{
public:
    CTrillDlg (TOrnament& record, int track = -1, int noteVoice = 0);
    void buttonClicked (juce::Button* button) override;
    void labelTextChanged (juce::Label* label) override;
    int SendOption() const { return option; }

    TOrnament& record;
    int option = TOrnament::kRegular;
    CGroupBox intervalGroup, rateGroup, accelerationGroup, sendGroup, midiGroup;
    std::array<CRadioBtn, 3> intervals { CRadioBtn ("Diatonic"), CRadioBtn ("Half Step"), CRadioBtn ("Whole Step") };
    CCheckBox auxFirst { "Auxilary First" };
    std::array<CRadioBtn, 5> rates { CRadioBtn ("Don't Trill"), CRadioBtn ("1/8"), CRadioBtn ("1/16"), CRadioBtn ("1/32"),
                                     CRadioBtn ("1/64") };
    CNumeric clocks;
    CLabel clocksText;
    std::array<CRadioBtn, 4> accelerations { CRadioBtn ("None"), CRadioBtn ("Slow"), CRadioBtn ("Medium"),
                                             CRadioBtn ("Fast") };
    std::array<CRadioBtn, 3> options { CRadioBtn ("Regular"), CRadioBtn ("At note start"), CRadioBtn ("At note end") };
    TOrnamentLists send;
    CCheckBox changeTrack { "Change all in track" }, changeScore { "Change all in score" };

private:
    void ShowRate();
};

// Run the dialogs on a copy of the record (beside a screen rectangle when one is given);
// on Done the record takes the copy, with the scope stored in it, and the result is true.
bool RunMordentDialog (TOrnament& record, bool turn, int track = -1, int noteVoice = 0,
                       juce::Rectangle<int> beside = {});
bool RunTrillDialog (TOrnament& record, int track = -1, int noteVoice = 0, juce::Rectangle<int> beside = {});
} // namespace kantorel
