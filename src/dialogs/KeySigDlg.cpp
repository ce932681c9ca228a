/*
 * Lets the user edit a key-signature change and writes the answers back when Done is accepted. The
 * constructor fills the controls from two sources: the caller's choice (bars, key, colour,
 * change-all) and the shared task options from NoteTaskOptions(). While the dialog is open, edits
 * live in the controls and the new key lives in the key pane. Done goes through Confirm(), which
 * checks the bar range first and then copies the controls to both places. The choice is held by
 * reference, so it must outlive the dialog.
 */
#include "dialogs/KeySigDlg.h"

#include "edit/ItemDialogs.h"
#include "edit/NoteTaskOptions.h"
#include "items/KeySig.h"
#include "model/PlaybackLink.h"

namespace kantorel
{
CKeySigDlg::CKeySigDlg (TKeySigChoice& c) : CDialog ("Set Key Signature"), choice (c)
{
    const auto& o = NoteTaskOptions();
    SetDialogSize (410, 470);
    BuildControls();
    // A bar count of 0 still gives both fields the range 1..1 instead of one whose upper end lies
    // below its lower end.
    const int bars = std::max (1, c.barCount);

    AddGroupBox (&regionGroup, {10, 5, 390, 55}, false, "Region");
    AddStaticText (&measureLabel, {20, 28, 60, 20}, true, "Measure", juce::Justification::centredLeft);
    AddNumeric (&measure, this, {85, 28, 60, 20}, true, false);
    // Bars count from 0 in the choice and from 1 on screen: firstBar 4 shows as 5. Confirm() takes
    // the 1 off again.
    measure.SetRangeAndValue (c.firstBar + 1, 1, bars);
    AddStaticText (&throughLabel, {160, 28, 60, 20}, true, "through", juce::Justification::centredLeft);
    AddNumeric (&through, this, {225, 28, 60, 20}, true, false);
    through.SetRangeAndValue (c.lastBar + 1, 1, bars);

    AddGroupBox (&newKeyGroup, {10, 68, 390, 150}, false, "New Key");
    AddButton (&allStaves, this, {20, 90, 110, 20}, true, "All Staves");
    AddButton (&transpose, this, {20, 115, 110, 20}, true, "Transpose");
    AddButton (&up, this, {40, 140, 80, 20}, true, "Up");
    AddButton (&down, this, {40, 165, 80, 20}, true, "Down");
    // JUCE turns off the siblings that share a group id, so each set needs its own: 1 here, 2 for
    // the cancel modes, 3 for the side of the bar line.
    up.setRadioGroupId (1, juce::dontSendNotification);
    down.setRadioGroupId (1, juce::dontSendNotification);
    allStaves.setToggleState (o.allStaves, juce::dontSendNotification);
    transpose.setToggleState (o.transpose, juce::dontSendNotification);
    (o.respellUp ? up : down).setToggleState (true, juce::dontSendNotification);
    addAndMakeVisible (keyPane);
    keyPane.setBounds (170, 86, 130, 80);
    keyPane.SetKey (c.newKey);
    AddButton (&keyButton, this, {150, 180, 240, 24}, true, KeyCaptionOf (c.newKey));

    AddButton (&changeAll, this, {20, 226, 300, 20}, true, "Change all to this key signature");
    changeAll.setToggleState (c.changeAll, juce::dontSendNotification);

    AddGroupBox (&previousGroup, {10, 252, 390, 90}, false, "Previous Key");
    const char* modes[3] = {"None", "All", "Only changed"};
    for (int k = 0; k < 3; ++k)
    {
        auto& r = cancelModes[(size_t) k];
        AddButton (&r, this, {20 + 110 * k, 274, 105, 20}, true, modes[k]);
        r.setRadioGroupId (2, juce::dontSendNotification);
    }
    // The stored mode indexes a three-element array, so a value outside 0..2 is pulled to the
    // nearest end.
    cancelModes[(size_t) std::clamp (o.cancelMode, 0, 2)].setToggleState (true, juce::dontSendNotification);
    AddStaticText (&showLabel, {20, 304, 50, 20}, true, "Show", juce::Justification::centredLeft);
    AddButton (&beforeBar, this, {75, 304, 140, 20}, true, "Before bar line");
    AddButton (&afterBar, this, {225, 304, 140, 20}, true, "After bar line");
    beforeBar.setRadioGroupId (3, juce::dontSendNotification);
    afterBar.setRadioGroupId (3, juce::dontSendNotification);
    (o.naturalsBeforeBar ? beforeBar : afterBar).setToggleState (true, juce::dontSendNotification);

    AddGroupBox (&displayGroup, {10, 350, 390, 100}, false, "Display");
    AddButton (&opaque, this, {20, 372, 240, 20}, true, "Opaque");
    AddButton (&warning, this, {20, 396, 240, 20}, true, "Warning at system breaks");
    AddButton (&courtesy, this, {20, 420, 240, 20}, true, "Just courtesy at end of bar");
    // The signature's colour: its voice's until a palette colour is picked.
    AddStaticText (&colourLabel, {280, 372, 50, 24}, true, "Color", juce::Justification::centredRight);
    // The choice stores the palette index plus 1, with 0 for no pick. Both 0 and 1 therefore show
    // index 0, and 4 shows index 3.
    colour.colourIndex = std::max (0, c.colour - 1);
    colour.setBounds (336, 372, 24, 24);
    addAndMakeVisible (colour);
    opaque.setToggleState (o.opaque, juce::dontSendNotification);
    warning.setToggleState (o.warningAtBreaks, juce::dontSendNotification);
    courtesy.setToggleState (o.courtesyAtEnd, juce::dontSendNotification);
}

// The chooser opens centred on the key button. The pane is the key's real store, which Confirm()
// reads; the button only repeats it as a caption, so the two are updated together. A negative
// result leaves both as they were.
void CKeySigDlg::ChooseKey()
{
    const auto area = keyButton.getScreenBounds();
    const int chosen = RunChooseKey ({area.getCentreX(), area.getCentreY(), 1, 1}, keyPane.Key(), keyPane.MusicFamily());
    if (chosen < 0)
        return;
    keyPane.SetKey (chosen);
    keyButton.setButtonText (KeyCaptionOf (chosen));
}

bool CKeySigDlg::Confirm()
{
    const int first = measure.GetValue(), last = through.GetValue();
    // The range is checked before anything is written, so a refused Done leaves the options and
    // the choice untouched.
    if (last < first)
    {
        through.SetValue (first);
        PlayAlertSound();
        return false;
    }
    auto& o = NoteTaskOptions();
    o.allStaves = allStaves.getToggleState();
    o.transpose = transpose.getToggleState();
    o.respellUp = up.getToggleState();
    for (int k = 0; k < 3; ++k)
        if (cancelModes[(size_t) k].getToggleState())
            o.cancelMode = k;
    o.naturalsBeforeBar = beforeBar.getToggleState();
    o.opaque = opaque.getToggleState();
    o.warningAtBreaks = warning.getToggleState();
    o.courtesyAtEnd = courtesy.getToggleState();
    choice.firstBar = first - 1;
    choice.lastBar = last - 1;
    choice.newKey = keyPane.Key();
    choice.changeAll = changeAll.getToggleState();
    // The colour is written only when the swatch has moved from its starting index. Without this
    // test, a choice of 0 would turn into 1 on a plain Done and lose its "no pick" meaning.
    if (colour.colourIndex != std::max (0, choice.colour - 1))
        choice.colour = colour.colourIndex + 1;
    return true;
}

void CKeySigDlg::buttonClicked (juce::Button* button)
{
    if (button == &keyButton)
    {
        ChooseKey();
        return;
    }
    // Each radio group keeps exactly the clicked button on.
    const auto pick = [button] (std::initializer_list<CRadioBtn*> group)
    {
        bool inGroup = false;
        for (auto* r : group)
            inGroup = inGroup || r == button;
        if (inGroup)
            for (auto* r : group)
                r->setToggleState (r == button, juce::dontSendNotification);
        return inGroup;
    };
    // A radio click is fully handled by the first group that holds the button, and the later
    // groups are not tried.
    if (pick ({&up, &down}) || pick ({&cancelModes[0], &cancelModes[1], &cancelModes[2]}) || pick ({&beforeBar, &afterBar}))
        return;
    // A refused Confirm() returns before the base class hears of the click, which is what keeps
    // the dialog open.
    if (button == &doneButton && ! Confirm())
        return;
    CDialog::buttonClicked (button);
}

bool RunKeySigDialog (TKeySigChoice& choice, juce::Rectangle<int> beside)
{
    CKeySigDlg dialog (choice);
    return RunItemDialog (dialog, "Set Key Signature", beside) == 1;
}
} // namespace kantorel
