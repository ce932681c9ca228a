#include "dialogs/TempoDlg.h"

#include "dialogs/FontChooserDlg.h"
#include "edit/ItemDialogs.h"
#include "model/PlaybackLink.h"

namespace kantorel
{
namespace
{
// The display mode of each figure button, in the buttons' order.
constexpr int kFigureModes[4] = { 0, 3, 1, 2 };

// The metronome size that goes with a metronome font: 1.4 times its size.
uint8_t MetroSizeOf (const TFontDesc& font)
{
    return (uint8_t) std::clamp ((int) (font.size * 1.4), 1, 255);
}
} // namespace

CTempoDlg::CTempoDlg (TTempoChoice& c) : CDialog ("Set Tempo"), choice (c)
{
    const auto& m = c.Mark();
    fonts[0] = m.font;
    fonts[1] = m.metroFont;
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
    AddButton (&toEnd, this, {285, 28, 44, 20}, true, "End");

    AddGroupBox (&playbackGroup, {8, 68, 394, 60}, false, "Playback");
    AddButton (&beatUnit, this, {28, 90, 182, 26}, true, "");
    beatUnit.SetSelection (std::max (0, m.NoteHead() - 1));
    beatUnit.SetDotted (m.Has (CTempo::kHasDot));
    AddStaticText (&equalsLabel, {215, 93, 20, 20}, true, "=", juce::Justification::centred);
    AddNumeric (&tempo, this, {240, 93, 80, 20}, true, false);
    tempo.hundredths = true;
    tempo.SetRangeAndValue (std::clamp<int> (m.displayedValue, CTempo::kMinTempo, CTempo::kMaxTempo), CTempo::kMinTempo,
                            CTempo::kMaxTempo);

    const int y = 160;
    AddGroupBox (&showGroup, {8, 136, 394, 194}, false, "Show");
    AddButton (&text, this, {16, y, 50, 16}, true, "Text");
    text.setToggleState (m.Has (CTempo::kShowText), juce::dontSendNotification);
    addAndMakeVisible (textBox);
    textBox.setBounds (66, y - 2, 200, 20);
    textBox.setText (m.GetMetroText(), false);
    AddButton (&metronome, this, {16, y + 30, 120, 16}, true, "Metronome");
    metronome.setToggleState (m.Has (CTempo::kShowMetro), juce::dontSendNotification);
    AddButton (&parentheses, this, {156, y + 30, 140, 16}, true, "in parentheses");
    parentheses.setToggleState (m.Has (CTempo::kHasParen), juce::dontSendNotification);
    const juce::Rectangle<int> modeBounds[4] = { {34, y + 54, 118, 18}, {156, y + 54, 118, 18},
                                                 {34, y + 82, 30, 18}, {34, y + 110, 30, 18} };
    for (int k = 0; k < 4; ++k)
    {
        auto& r = figureModes[(size_t) k];
        AddButton (&r, this, modeBounds[k], true, "=");
        r.setRadioGroupId (1, juce::dontSendNotification);
        r.setToggleState (m.showMetroType == kFigureModes[k], juce::dontSendNotification);
    }
    AddButton (&metroNote, this, {64, y + 78, 182, 26}, true, "");
    metroNote.SetSelection (std::max (0, m.EndNoteHead() - 1));
    metroNote.SetDotted (m.Has2 (CTempo::kEndHasDot));
    addAndMakeVisible (metroTextBox);
    metroTextBox.setBounds (66, y + 108, 200, 20);
    metroTextBox.setText (m.GetText(), false);
    AddButton (&swing, this, {16, y + 140, 120, 16}, true, "Swing Eighths");
    swing.setToggleState (m.Has2 (CTempo::kShowSwing), juce::dontSendNotification);

    AddGroupBox (&fontsGroup, {8, 338, 394, 54}, false, "Fonts");
    AddButton (&textFont, this, {16, 358, 134, 21}, true, "Text Font...");
    AddButton (&metroFont, this, {156, 358, 134, 21}, true, "Metronome Font...");
    chooseFont = [] (juce::Component* beside, TFontDesc& font) { return RunChooseFontDialog (beside, font); };

    textBox.addListener (this);
    metroTextBox.addListener (this);
    ShowTempoLabels();
    frame.centreWithSize (frame.getWidth(), frame.getHeight());
}

CTempoDlg::~CTempoDlg()
{
    textBox.removeListener (this);
    metroTextBox.removeListener (this);
}

void CTempoDlg::ShowTempoLabels()
{
    const int value = tempo.GetValue();
    figureModes[0].setButtonText ("= " + FormatTempoValue (value, 0));
    figureModes[1].setButtonText ("= " + FormatTempoValue (value, 3));
}

void CTempoDlg::Read (CTempo& m) const
{
    m.SetValue (tempo.GetValue());
    m.SetNoteHead (beatUnit.selected + 1);
    m.SetFlag (CTempo::kHasDot, beatUnit.dotted);
    m.SetFlag (CTempo::kShowText, text.getToggleState());
    m.SetFlag (CTempo::kShowMetro, metronome.getToggleState());
    m.SetFlag (CTempo::kHasParen, parentheses.getToggleState());
    m.SetFlag2 (CTempo::kShowSwing, swing.getToggleState());
    m.SetEndNoteHead (metroNote.selected + 1);
    m.SetFlag2 (CTempo::kEndHasDot, metroNote.dotted);
    for (int k = 0; k < 4; ++k)
        if (figureModes[(size_t) k].getToggleState())
            m.showMetroType = (uint8_t) kFigureModes[k];
    // At most 30 bytes of whole characters each, terminated.
    m.SetMetroText (textBox.getText());
    m.SetValueText (metroTextBox.getText());
    m.font = fonts[0];
    m.metroFont = fonts[1];
    m.musicFontSize = MetroSizeOf (m.metroFont);
}

void CTempoDlg::Changed()
{
    ShowTempoLabels();
    if (choice.preview)
    {
        TTempoChoice shown;
        shown.bytes = choice.bytes;
        Read (shown.Mark());
        choice.preview (shown.Mark());
    }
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
    Read (m);
    return true;
}

void CTempoDlg::labelTextChanged (juce::Label* label)
{
    if (label == &tempo)
        Changed();
}

void CTempoDlg::buttonClicked (juce::Button* button)
{
    if (button == &doneButton && ! Confirm())
        return;
    if (button == &doneButton || button == &cancelButton)
    {
        CDialog::buttonClicked (button);
        return;
    }
    if (button == &toEnd)
        through.SetValue (std::max (1, choice.barCount));
    else if (button == &beatUnit || button == &metroNote)
        static_cast<CTempoBtns*> (button)->ClickAt (button->getMouseXYRelative());
    else if (button == &textFont || button == &metroFont)
    {
        auto& font = fonts[button == &metroFont ? 1 : 0];
        TFontDesc chosen = font;
        if (chooseFont && chooseFont (this, chosen))
            font = chosen;
    }
    Changed();
}

bool RunTempoDialog (TTempoChoice& choice)
{
    CTempoDlg dialog (choice);
    return RunItemDialog (dialog, "Set Tempo", choice.beside) == 1;
}
} // namespace kantorel
