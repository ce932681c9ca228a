/*
 * Lets the user set a meter over a range of measures, working on its own copy of the choice. The
 * constructor fills the fields from that copy, and a preset goes through Read, SetPreset and Show
 * so that the other fields' values are taken along. Done reads the fields, has them checked and
 * stores the result, and RunMeterDialog hands it to the caller only when the dialog ended with 1.
 * The fonts and the display settings are written into the copy directly by their own dialogs, so
 * they too are dropped on cancel.
 */
#include "dialogs/MeterDlg.h"

#include "dialogs/HollywoodDlg.h"
#include "dialogs/FontChooserDlg.h"
#include "widgets/ModalFocus.h"

namespace kantorel
{
void CPresetRow::mouseUp (const juce::MouseEvent& e)
{
    // ClickAt already selects the preset and repaints; the callback is left out for -1, a release
    // outside the row.
    const int p = ClickAt (e.getPosition());
    if (p >= 0 && chosen)
        chosen (p);
}

CMeterDlg::CMeterDlg (const TMeterChoice& c) : choice (c)
{
    // Values are set without notification, so building the dialog runs no change handlers. The
    // upper limit is raised to at least lo, which gives a barCount of 0 the range 1 to 1.
    const auto field = [this] (juce::Slider& s, int lo, int hi, int value, int x, int y)
    {
        s.setSliderStyle (juce::Slider::IncDecButtons);
        s.setTextBoxStyle (juce::Slider::TextBoxLeft, false, 36, 20);
        s.setRange (lo, juce::jmax (lo, hi), 1);
        s.setValue (value, juce::dontSendNotification);
        s.setBounds (x, y, 80, 20);
        addAndMakeVisible (s);
    };
    // The choice counts measures from zero and the fields from one: a firstBar of 4 shows as 5,
    // and Done takes the 1 off again.
    field (from, 1, choice.barCount, choice.firstBar + 1, 90, 12);
    field (through, 1, choice.barCount, choice.lastBar + 1, 230, 12);
    field (top, 1, 99, choice.meter.topNum, 90, 80);
    field (bottom, 1, 64, choice.meter.botNum, 200, 80);
    field (pulses, 1, juce::jmax (1, (int) choice.meter.topNum), juce::jmax (1, (int) choice.meter.numPulses), 90, 110);
    // The first of the four numbers cannot go below 1, while the other three may be 0.
    for (int i = 0; i < 4; ++i)
        field (beam[i], i == 0 ? 1 : 0, 32, choice.meter.beamPat[i], 90 + i * 84, 176);
    // Pulses never exceed the numerator: with 5 pulses, lowering the numerator from 6 to 3 also
    // brings the pulses down to 3.
    top.onValueChange = [this] { pulses.setRange (1, juce::jmax (1.0, top.getValue()), 1); };
    pickup.setToggleState (choice.pickup, juce::dontSendNotification);
    show.setToggleState ((choice.meter.showFlags & TMeter::kShowMain) != 0, juce::dontSendNotification);
    paren.setToggleState ((choice.meter.showFlags & TMeter::kMainParen) != 0, juce::dontSendNotification);
    hollywood.setToggleState (choice.meter.isHollywood(), juce::dontSendNotification);
    pickup.setBounds (90, 40, 220, 20);
    show.setBounds (290, 80, 66, 20);
    paren.setBounds (356, 80, 110, 20);
    // Both "Settings..." buttons edit the document's meter display settings.
    editSettings = [] (TMeterChoice& c) { RunHollywoodDialog (c.hollywood, &c.showMeter, &c.trackNames); };
    for (auto* b : { &displaySettings, &hollywoodSettings })
    {
        b->onClick = [this]
        {
            if (editSettings)
                editSettings (choice);
        };
        addAndMakeVisible (*b);
    }
    for (auto* b : { &pickup, &show, &paren, &hollywood })
        addAndMakeVisible (*b);
    // Composite parts: three numerator / denominator pairs.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j)
        {
            // Index 0 of a pair is the numerator and index 1 the denominator, the order Read and
            // ShowComposite use.
            auto& f = composite[i][j];
            f.setInputRestrictions (2, "0123456789");
            f.setBounds (90 + i * 96 + j * 40, 206, 30, 20);
            addAndMakeVisible (f);
        }
    compShow.setBounds (90, 232, 70, 20);
    compParen.setBounds (160, 232, 110, 20);
    // A stored 0 shows as 1, the lowest count the field takes. Whether a count applies is held by
    // its checkbox, not by the number.
    field (secondaries, 1, 64, juce::jmax (1, (int) choice.meter.secondaryPat), 200, 262);
    field (thirtySeconds, 1, 64, juce::jmax (1, (int) choice.meter.secondaryPat32), 380, 262);
    secondaryOn.setBounds (90, 262, 108, 20);
    thirtySecondOn.setBounds (300, 262, 78, 20);
    // The "Display" group: colour, font and opaque; breaks and the alternate font;
    // Hollywood lines.
    displayGroup.setBounds (8, 288, 454, 104);
    // Some of the controls inside the frame were added before it, so it goes to the back and lets
    // clicks through; otherwise it would cover them.
    displayGroup.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (displayGroup);
    displayGroup.toBack();
    // The meter counts colours from 1 and the swatch from 0: colour 3 is index 2, and Read adds
    // the 1 back. A stored 0 shows the first colour and is read back as 1.
    colour.colourIndex = juce::jmax (0, (int) choice.meter.color - 1);
    colour.setBounds (70, 306, 24, 24);
    addAndMakeVisible (colour);
    displayFont.setBounds (104, 308, 64, 20);
    displaySettings.setBounds (176, 308, 80, 20);
    opaque.setBounds (268, 308, 100, 20);
    opaque.setToggleState (choice.meter.isOpaque(), juce::dontSendNotification);
    atBreaks.setBounds (20, 336, 200, 20);
    altFont.setBounds (224, 336, 120, 20);
    fontButton.setBounds (346, 336, 64, 20);
    hollywood.setBounds (20, 364, 130, 20);
    hollywoodSettings.setBounds (152, 364, 80, 20);
    displayFont.onClick = [this] { ChooseFont(); };
    fontButton.onClick = [this] { ChooseFont(); };
    for (auto* b : { &displayFont, &fontButton })
        addAndMakeVisible (*b);
    for (auto* b : { &compShow, &compParen, &secondaryOn, &thirtySecondOn, &atBreaks, &altFont, &opaque })
        addAndMakeVisible (*b);
    ShowComposite (choice.meter);
    presets.selected = CMeterBtns::PresetOf (choice.meter);
    presets.setBounds (16, 140, 440, 30);
    presets.chosen = [this] (int p)
    {
        // Starting from the fields rather than from choice.meter keeps edits that were made but
        // not yet stored.
        auto m = Read();
        m.SetPreset (p, hollywood.getToggleState());
        // A preset equal to choice.before in both numbers and flags switches Show off. The flags
        // count too, so common time and a plain 4/4 are different meters here.
        if (m.topNum == choice.before.topNum && m.botNum == choice.before.botNum && m.flags == choice.before.flags)
            m.setShowFlag (TMeter::kShowMain, false);
        Show (m);
    };
    addAndMakeVisible (presets);
    eos.setBounds (316, 12, 40, 20);
    eos.onClick = [this] { through.setValue (choice.barCount, juce::dontSendNotification); };
    addAndMakeVisible (eos);
    done.setBounds (380, 402, 70, 24);
    cancel.setBounds (300, 402, 70, 24);
    done.onClick = [this] { Done(); };
    cancel.onClick = [this] { Finish (0); };
    chooseFont = [] (juce::Component* beside, TFontDesc& font) { return RunChooseFontDialog (beside, font); };
    addAndMakeVisible (done);
    addAndMakeVisible (cancel);
    setSize (470, 436);
}

// Builds on choice.meter, so members without a field here carry over. Nothing is stored: the
// caller decides what becomes of the result.
TMeter CMeterDlg::Read() const
{
    auto m = choice.meter;
    m.topNum = (uint8_t) top.getValue();
    m.botNum = (uint8_t) bottom.getValue();
    m.numPulses = (uint8_t) pulses.getValue();
    for (int i = 0; i < 4; ++i)
        m.beamPat[i] = (uint8_t) beam[i].getValue();
    m.setShowFlag (TMeter::kShowMain, show.getToggleState());
    m.setShowFlag (TMeter::kMainParen, paren.getToggleState());
    m.setShowFlag (TMeter::kHollywood, hollywood.getToggleState());
    for (int i = 0; i < 3; ++i)
    {
        // Empty text reads as 0, and ShowComposite shows 0 as empty text, so an unused pair
        // survives the round trip.
        m.compTop[i] = (uint8_t) juce::jlimit (0, 99, composite[i][0].getText().getIntValue());
        m.compBot[i] = (uint8_t) juce::jlimit (0, 99, composite[i][1].getText().getIntValue());
    }
    m.setShowFlag (TMeter::kShowComp, compShow.getToggleState());
    m.setShowFlag (TMeter::kCompParen, compParen.getToggleState());
    m.setShowFlag (TMeter::kBreakSecondary, secondaryOn.getToggleState());
    m.setShowFlag (TMeter::kBreakSecondary32, thirtySecondOn.getToggleState());
    m.secondaryPat = (uint8_t) juce::jmax (1.0, secondaries.getValue());
    m.secondaryPat32 = (uint8_t) juce::jmax (1.0, thirtySeconds.getValue());
    m.setShowFlag (TMeter::kShowAtBreaks, atBreaks.getToggleState());
    m.setFlag (TMeter::kAlternateFont, altFont.getToggleState());
    m.setFlag (TMeter::kOpaque, opaque.getToggleState());
    m.color = (uint8_t) juce::jlimit (1, 255, colour.colourIndex + 1);
    return m;
}

// Fills the secondary beaming and display checkboxes as well as the composite parts; the
// constructor and Show share it.
void CMeterDlg::ShowComposite (const TMeter& m)
{
    for (int i = 0; i < 3; ++i)
    {
        composite[i][0].setText (m.compTop[i] != 0 ? juce::String (m.compTop[i]) : juce::String(), false);
        composite[i][1].setText (m.compBot[i] != 0 ? juce::String (m.compBot[i]) : juce::String(), false);
    }
    compShow.setToggleState (m.showComp(), juce::dontSendNotification);
    compParen.setToggleState (m.compParen(), juce::dontSendNotification);
    secondaryOn.setToggleState (m.breakSecondary(), juce::dontSendNotification);
    thirtySecondOn.setToggleState (m.breakSecondary32(), juce::dontSendNotification);
    secondaries.setValue (juce::jmax (1, (int) m.secondaryPat), juce::dontSendNotification);
    thirtySeconds.setValue (juce::jmax (1, (int) m.secondaryPat32), juce::dontSendNotification);
    atBreaks.setToggleState (m.showAtBreaks(), juce::dontSendNotification);
    opaque.setToggleState (m.isOpaque(), juce::dontSendNotification);
    altFont.setToggleState (m.alternateFont(), juce::dontSendNotification);
}

void CMeterDlg::Show (const TMeter& m)
{
    // Stored as well as shown, because the next Read starts from choice.meter.
    choice.meter = m;
    top.setValue (m.topNum, juce::dontSendNotification);
    bottom.setValue (m.botNum, juce::dontSendNotification);
    // Setting top without notification skips its change handler, so the range is updated here. It
    // must come before the value: going from 3/4 to 12/8 with 4 pulses, the old limit of 3 would
    // cut the 4 down.
    pulses.setRange (1, juce::jmax (1, (int) m.topNum), 1);
    pulses.setValue (juce::jmax (1, (int) m.numPulses), juce::dontSendNotification);
    for (int i = 0; i < 4; ++i)
        beam[i].setValue (m.beamPat[i], juce::dontSendNotification);
    show.setToggleState ((m.showFlags & TMeter::kShowMain) != 0, juce::dontSendNotification);
    ShowComposite (m);
    presets.selected = CMeterBtns::PresetOf (m);
    presets.repaint();
}

void CMeterDlg::Done()
{
    // The check runs on a separate copy, so a refused entry leaves choice unchanged and the dialog
    // open.
    TMeterChoice asked = choice;
    asked.firstBar = (int) from.getValue() - 1;
    asked.lastBar = (int) through.getValue() - 1;
    asked.pickup = pickup.getToggleState();
    asked.meter = Read();
    const auto field = CheckMeterChoice (asked);
    if (field != EMeterField::kNone)
    {
        juce::LookAndFeel::getDefaultLookAndFeel().playAlertSound();
        // Whichever field is refused, the range shrinks to the single measure in from. The focus
        // then goes to the field named by the check, with through as the fallback.
        through.setValue (from.getValue(), juce::dontSendNotification);
        if (field == EMeterField::kComposite)
            composite[0][1].grabKeyboardFocus();
        else
            (field == EMeterField::kDenominator ? bottom : field == EMeterField::kPulses ? pulses : through)
                .grabKeyboardFocus();
        return;
    }
    choice = asked;
    Finish (1);
}

void CMeterDlg::ChooseFont()
{
    // The font goes straight into choice, and picking one ticks the alternate font box; a
    // cancelled chooser leaves the box as it was.
    if (chooseFont && chooseFont (this, choice.meterFont))
        altFont.setToggleState (true, juce::dontSendNotification);
}

void CMeterDlg::Finish (int r)
{
    // Kept in result too, so the outcome (1 done, 0 cancelled) can be read even when no
    // DialogWindow holds the dialog.
    result = r;
    if (auto* dw = findParentComponentOfClass<juce::DialogWindow>())
        dw->exitModalState (r);
}

void CMeterDlg::paint (juce::Graphics& g)
{
    g.fillAll (findColour (juce::ResizableWindow::backgroundColourId));
    g.setColour (findColour (juce::Label::textColourId));
    g.setFont (13.0f);
    g.drawText ("Measure:", 10, 12, 76, 20, juce::Justification::centredRight);
    g.drawText ("through:", 170, 12, 56, 20, juce::Justification::centredRight);
    g.drawText ("Region:", 10, 40, 76, 20, juce::Justification::centredRight);
    g.drawText ("Main:", 10, 80, 76, 20, juce::Justification::centredRight);
    g.drawText ("/", 172, 80, 24, 20, juce::Justification::centred);
    g.drawText ("Pulses:", 10, 110, 76, 20, juce::Justification::centredRight);
    g.drawText ("Primary:", 10, 176, 76, 20, juce::Justification::centredRight);
    g.drawText ("Composite:", 10, 206, 76, 20, juce::Justification::centredRight);
    for (int i = 0; i < 3; ++i)
    {
        // These marks are painted between the fields, so their positions must follow the bounds
        // set in the constructor: for i = 0 the fields start at 90 and 130, the slash at 120 and
        // the plus at 160, and the next pair at 186.
        g.drawText ("/", 90 + i * 96 + 30, 206, 10, 20, juce::Justification::centred);
        if (i < 2)
            g.drawText ("+", 90 + i * 96 + 70, 206, 26, 20, juce::Justification::centred);
    }
    g.drawText ("Beaming:", 10, 262, 76, 20, juce::Justification::centredRight);
    g.drawText ("Color:", 16, 308, 50, 20, juce::Justification::centredRight);
}

bool RunMeterDialog (TMeterChoice& choice, juce::Rectangle<int> beside)
{
    CMeterDlg dlg (choice);
    juce::DialogWindow::LaunchOptions o;
    o.dialogTitle = "Set Meter";
    // The dialog lives on the stack, so the window must not own it and has to be run modally,
    // before dlg goes out of scope.
    o.content.setNonOwned (&dlg);
    o.resizable = false;
#if JUCE_MODAL_LOOPS_PERMITTED
    if (RunModalKeepingKeys (o, beside) != 1)
        return false;
    choice = dlg.choice;
    return true;
#else
    // Without modal loops the dialog cannot run here, which the caller sees as a cancel with
    // choice unchanged.
    return false;
#endif
}
} // namespace kantorel
