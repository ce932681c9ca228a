#include "dialogs/TempoDlg.h"

#include "model/PlaybackLink.h"

namespace kantorel
{
CTempoDlg::CTempoDlg (TTempoChoice& c) : CDialog ("Set Tempo"), choice (c)
{
    const auto& m = c.Mark();
    const int bars = std::max (1, c.barCount);
    SetDialogSize (410, 420);
    BuildControls();
    AddGroupBox (&regionGroup, {8, 5, 394, 55}, false, "Region");
    AddStaticText (&measureLabel, {16, 28, 60, 20}, true, "Measure", juce::Justification::centredLeft);
    AddNumeric (&measure, this, {80, 28, 60, 20}, true, false);
    measure.SetRangeAndValue (c.firstBar + 1, 1, bars);
    AddStaticText (&throughLabel, {150, 28, 60, 20}, true, "through", juce::Justification::centredLeft);
    AddNumeric (&through, this, {215, 28, 60, 20}, true, false);
    through.SetRangeAndValue (c.lastBar + 1, 1, bars);

    AddGroupBox (&playbackGroup, {8, 68, 394, 60}, false, "Playback");
    AddButton (&beatUnit, this, {28, 90, 182, 26}, true, "");
    beatUnit.SetSelection (std::max (0, m.NoteHead() - 1));
    beatUnit.SetDotted (m.Has (CTempo::kHasDot));
    AddStaticText (&equalsLabel, {215, 93, 20, 20}, true, "=", juce::Justification::centred);
    AddNumeric (&tempo, this, {240, 93, 80, 20}, true, false);
    tempo.hundredths = true;
    tempo.SetRangeAndValue (std::clamp<int> (m.displayedValue, CTempo::kMinTempo, CTempo::kMaxTempo), CTempo::kMinTempo,
                            CTempo::kMaxTempo);

    AddGroupBox (&showGroup, {8, 136, 394, 130}, false, "Show");
    AddButton (&text, this, {16, 160, 50, 16}, true, "Text");
    text.setToggleState (m.Has (CTempo::kShowText), juce::dontSendNotification);
    addAndMakeVisible (textBox);
    textBox.setBounds (66, 158, 200, 20);
    textBox.setText (m.GetMetroText(), false);
    AddButton (&metronome, this, {16, 190, 120, 16}, true, "Metronome");
    metronome.setToggleState (m.Has (CTempo::kShowMetro), juce::dontSendNotification);
    AddButton (&parentheses, this, {156, 190, 140, 16}, true, "in parentheses");
    parentheses.setToggleState (m.Has (CTempo::kHasParen), juce::dontSendNotification);
    AddButton (&swing, this, {16, 220, 120, 16}, true, "Swing Eighths");
    swing.setToggleState (m.Has2 (CTempo::kShowSwing), juce::dontSendNotification);
    frame.centreWithSize (frame.getWidth(), frame.getHeight());
}

bool CTempoDlg::Confirm()
{
    if (through.GetValue() < measure.GetValue())
    {
        PlayAlertSound();
        through.SetValue (measure.GetValue());
        return false;
    }
    auto& m = choice.Mark();
    choice.firstBar = measure.GetValue() - 1;
    choice.lastBar = through.GetValue() - 1;
    m.SetValue (tempo.GetValue());
    m.SetNoteHead (beatUnit.selected + 1);
    m.SetFlag (CTempo::kHasDot, beatUnit.dotted);
    m.SetFlag (CTempo::kShowText, text.getToggleState());
    m.SetFlag (CTempo::kShowMetro, metronome.getToggleState());
    m.SetFlag (CTempo::kHasParen, parentheses.getToggleState());
    m.SetFlag2 (CTempo::kShowSwing, swing.getToggleState());
    // At most 30 bytes of whole characters, terminated.
    m.SetMetroText (textBox.getText());
    return true;
}

void CTempoDlg::buttonClicked (juce::Button* button)
{
    if (button == &doneButton && ! Confirm())
        return;
    CDialog::buttonClicked (button);
}

bool RunTempoDialog (TTempoChoice& choice)
{
    CTempoDlg dialog (choice);
    return dialog.RunWithTitle ("Set Tempo") == 1;
}
} // namespace kantorel
