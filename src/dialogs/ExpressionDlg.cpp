/*
 * Edits the definition of an expression: its look, its use in multiple parts and what it does in
 * playback. The dialog works on record, a copy of the caller's definition; the handlers for
 * buttons, lists and fields change record, and RefreshControls then shows it in the switches and
 * the preview. The caller's definition is overwritten when the dialog is confirmed, so a cancel
 * leaves it untouched. The functions at the end run the dialog for a library entry, for an
 * expression already in the score and for a new one, and then store the result.
 */
#include "dialogs/ExpressionDlg.h"
#include "edit/EditTasks.h"

#include "items/ExpressionLibrary.h"
#include "items/ItemTypes.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "panels/InsertItemTask.h"
#include "edit/EditState.h"
#include "settings/FontTable.h"
#include "widgets/ComboFillers.h"
#include "widgets/FontListBox.h"

#include <cstring>

namespace kantorel
{
namespace
{
// Tempos are kept in hundredths, so the range is 10.00 to 300.00.
constexpr int kMinTempo = 1000, kMaxTempo = 30000;
// The order is part of the data: the place in this list is the value stored in unisonType, and the
// place in the next list plus one is the value stored in velType.
const char* const kUsageNames[7] = {"None", "unison or tutti", "solo", "a1", "a2", "a3", "a4"};
const char* const kVelocityKinds[3] = {"Add to velocity", "Set velocity", "Scale velocity by"};

// Item ids start at 1 because a JUCE combo box uses 0 for no selection, so a stored value of 0 to
// 3 is selected as value + 1 and read back as id - 1. The parameter type makes the compiler refuse
// a list longer than four names.
void FillFourChoices (juce::ComboBox& box, const char* const (&names)[4])
{
    box.clear (juce::dontSendNotification);
    for (int i = 0; i < 4; ++i)
        box.addItem (names[i], i + 1);
}

juce::String WithColon (const char* text) { return juce::String (text) + ":"; }
} // namespace

// The preview ------------------------------------------------------------------------------

void CExprTextPane::SetExpression (const TExprDefinition& def)
{
    shown = def;
    repaint();
}

void CExprTextPane::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xffeeeeee));
    g.setColour (juce::Colours::grey);
    g.drawRect (getLocalBounds());
    // The size is limited in a copy, so the preview stays readable within its 50 pixels while the
    // definition keeps its own size.
    TFontDesc font = shown.font;
    font.size = (int16_t) std::clamp<int> (font.size, 6, 72);
    g.setFont (MakeFont (font));
    g.setColour (juce::Colours::black);
    g.drawText (shown.GetName(), getLocalBounds().reduced (4, 2), juce::Justification::centred, true);
}

// The dialog -------------------------------------------------------------------------------

CEditExprDlg::CEditExprDlg (const TExprVoice& v, TExprDefinition& target, bool item)
    : CDialog ("Edit Expression"), record (target), caller (target), voice (v), itemMode (item)
{
    SetDialogSize (630, 530); // a frame of 650 by 574
    BuildControls();
    // Done before the text field is filled, so a definition without a name opens with this text
    // and can be confirmed at once.
    if (record.GetName().isEmpty())
        record.SetName ("New Expression");

    addAndMakeVisible (preview);
    preview.setBounds (190, 10, 280, 50);

    // Appearance.
    const juce::Rectangle<int> app (10, 86, 290, 186);
    AddGroupBox (&appearance, app, false, "Appearance");
    const juce::Font ui (14.0f);
    // The column is as wide as the widest of the three texts plus 28 pixels for the colon and the
    // gap, so that the fields beside them line up.
    const int labelWidth = juce::roundToInt (std::max ({ui.getStringWidthFloat ("Font"), ui.getStringWidthFloat ("Size"),
                                                         ui.getStringWidthFloat ("Text")}))
                           + 28;
    const int x0 = app.getX() + 10, x1 = x0 + labelWidth;
    int y = app.getY() + 24;
    AddStaticText (&fontLabel, {x0, y, labelWidth, 20}, true, WithColon ("Font"), juce::Justification::centredLeft);
    AddButton (&fontButton, this, {x1, y, 180, 20}, true, {});
    y += 26;
    AddStaticText (&sizeLabel, {x0, y, labelWidth, 20}, true, WithColon ("Size"), juce::Justification::centredLeft);
    AddNumeric (&sizeField, this, {x1, y, 44, 20}, true, false);
    // The limit applies to the number shown; this line does not write it back to record. The same
    // holds for the other clamped fields below.
    sizeField.SetRangeAndValue (std::clamp<int> (record.font.size, 6, 72), 6, 72);
    AddStaticText (&styleLabel, {x1 + 52, y, 40, 20}, true, WithColon ("Style"), juce::Justification::centredLeft);
    AddComboBox (&styleBox, this, {x1 + 94, y, 110, 20}, true);
    FillFourChoices (styleBox, {"Regular", "Bold", "Italic", "Bold Italic"});
    // The low two bits of the style are the choice: 0 regular, 1 bold, 2 italic, and 3 for both,
    // which selects the id 4. Other bits are masked out here and kept by comboBoxChanged.
    styleBox.setSelectedId ((record.font.style & 3) + 1, juce::dontSendNotification);
    y += 26;
    AddStaticText (&textLabel, {x0, y, labelWidth, 20}, true, WithColon ("Text"), juce::Justification::centredLeft);
    // The field is 230 wide or ends 8 pixels before the box does, whichever is less. With a label
    // column of 60, x1 is 80 and the width is 300 - 8 - 80 = 212.
    AddEditLabel (&textField, this, {x1, y, std::min (230, app.getRight() - 8 - x1), 20}, true);
    textField.setText (record.GetName(), juce::dontSendNotification);
    y += 28;
    AddButton (&extractAll, this, {x0, y, 170, 16}, true, "Extract on all tracks");
    AddButton (&opaque, this, {x0 + 176, y, 90, 16}, true, "Opaque");
    y += 22;
    AddButton (&printText, this, {x0, y, 170, 16}, true, "Print Text");
    y += 22;
    AddStaticText (&lineTypeLabel, {x0, y, 70, 20}, true, WithColon ("Line Type"), juce::Justification::centredLeft);
    AddComboBox (&lineTypeBox, this, {x0 + 72, y, 60, 20}, true);
    FillFourChoices (lineTypeBox, {"None", "Solid", "Dashed", "Dotted"});
    lineTypeBox.setSelectedId (std::clamp<int> (record.lineType, 0, 3) + 1, juce::dontSendNotification);
    AddStaticText (&endCapLabel, {x0 + 136, y, 60, 20}, true, WithColon ("End Cap"), juce::Justification::centredLeft);
    AddComboBox (&endCapBox, this, {x0 + 196, y, 74, 20}, true);
    FillFourChoices (endCapBox, {"None", "Up", "Down", "Up and Down"});
    endCapBox.setSelectedId (std::clamp<int> (record.endCap, 0, 3) + 1, juce::dontSendNotification);

    // Multiple Parts Usage.
    const juce::Rectangle<int> parts (app.getRight() + 10, app.getY(), 314, 186);
    AddGroupBox (&partsUsage, parts, false, "Multiple Parts Usage");
    for (int i = 0; i < 7; ++i)
    {
        AddButton (&usage[(size_t) i], this, {parts.getX() + 14, parts.getY() + 22 + 18 * i, 160, 16}, true,
                   kUsageNames[i]);
        // A click does not light the button by itself. buttonClicked stores the choice in record
        // and RefreshControls lights the matching button, so exactly the stored one is lit.
        usage[(size_t) i].setClickingTogglesState (false);
    }
    AddButton (&appropriateVoices, this, {parts.getX() + 14, parts.getY() + 22 + 18 * 7 + 6, 260, 16}, true,
               "Play on appropriate voices");

    // Playback.
    const juce::Rectangle<int> play (app.getX(), app.getBottom() + 10, 290, 242);
    AddGroupBox (&playback, play, false, "Playback");
    const int px = play.getX() + 10;
    y = play.getY() + 24;
    AddButton (&noPlayback, this, {px, y, 70, 16}, true, "None");
    y += 24;
    AddButton (&tempo, this, {px, y, 70, 16}, true, "Tempo");
    for (auto* r : {&noPlayback, &tempo})
        r->setClickingTogglesState (false);
    AddNumeric (&startTempo, this, {px + 74, y - 2, 60, 20}, true, false);
    startTempo.hundredths = true;
    startTempo.SetRangeAndValue (std::clamp<int> (record.tempos[0], kMinTempo, kMaxTempo), kMinTempo, kMaxTempo);
    if (itemMode)
    {
        AddStaticText (&toLabel, {px + 138, y - 2, 20, 20}, true, "to", juce::Justification::centred);
        AddNumeric (&endTempo, this, {px + 160, y - 2, 60, 20}, true, false);
        endTempo.hundredths = true;
        endTempo.SetRangeAndValue (std::clamp<int> (record.tempos[1], kMinTempo, kMaxTempo), kMinTempo, kMaxTempo);
        y += 24;
        AddStaticText (&forLabel, {px + 40, y, 30, 20}, true, "for", juce::Justification::centredRight);
        AddNumeric (&bars, this, {px + 74, y, 40, 20}, true, false);
        // A count below 2 is shown as 1 and one above 100 as 100, so a definition that never had a
        // length still opens with a valid number.
        bars.SetRangeAndValue (record.numBars < 2 ? 1 : std::min<int> (record.numBars, 100), 1, 100);
        AddStaticText (&barsLabel, {px + 118, y, 40, 20}, true, "bars", juce::Justification::centredLeft);
    }
    y += 28;
    AddStaticText (&alterLabel, {px, y, 120, 20}, true, WithColon ("Alter Notes"), juce::Justification::centredLeft);
    y += 22;
    // Both value fields start at the same place, after the wider of the two captions and 44 pixels
    // for the switch and the gap.
    const int fieldX = px + juce::roundToInt (std::max (ui.getStringWidthFloat ("Duration to"),
                                                        ui.getStringWidthFloat ("Velocity with")))
                       + 44;
    AddButton (&durationTo, this, {px, y, fieldX - px - 4, 16}, true, "Duration to");
    AddNumeric (&durValue, this, {fieldX, y - 2, 44, 20}, true, false);
    durValue.SetRangeAndValue (std::clamp<int> (record.playback.durValue, 0, 100), 0, 100);
    AddStaticText (&percentLabel, {fieldX + 48, y - 2, 120, 20}, true, "% of note value",
                   juce::Justification::centredLeft);
    y += 24;
    AddButton (&velocityWith, this, {px, y, fieldX - px - 4, 16}, true, "Velocity with");
    AddNumeric (&velValue, this, {fieldX, y - 2, 44, 20}, true, false);
    // The record keeps this signed number in an unsigned byte, so it is cast back before use: a
    // stored 246 is shown as -10.
    velValue.SetRangeAndValue ((int8_t) record.playback.velValue, -127, 127);
    for (int i = 0; i < 3; ++i)
    {
        AddButton (&velocityKind[(size_t) i], this, {px + 20, y + 22 + 20 * i, 200, 16}, true, kVelocityKinds[i]);
        velocityKind[(size_t) i].setClickingTogglesState (false);
    }

    // Send MIDI.
    const juce::Rectangle<int> midi (parts.getX(), play.getY(), 314, 242);
    AddGroupBox (&sendMidi, midi, false, "Send MIDI");
    const int lx = midi.getX() + 6, bx = lx + 100;
    y = midi.getY() + 22;
    AddButton (&send, this, {lx + 8, y, 80, 16}, true, "Send");
    send.setClickingTogglesState (false);
    // Adds one caption and list on the next line; y is captured by reference, so the rows follow
    // in the order of the calls.
    const auto row = [&] (CLabel& label, const char* text, CComboBox& box)
    {
        y += 24;
        AddStaticText (&label, {lx, y, 96, 20}, true, WithColon (text), juce::Justification::centredRight);
        AddComboBox (&box, this, {bx, y, 186, 20}, true);
    };
    row (voiceLabel, "Use Voice", voiceBox);
    FillVoiceCombo (voiceBox, true);
    SelectVoiceItem (voiceBox, record.playback.voiceSlot);
    row (bankLabel, "Bank Change", bankBox);
    bankBox.addItem ("None", 1);
    // The id 1 is taken by "None", so bank 0 has the id 2 and bank 127 the id 129.
    for (int b = 0; b < 128; ++b)
        bankBox.addItem (juce::String (b), b + 2);
    SelectProgramItem (bankBox, record.playback.bank);
    row (programLabel, "Prg Change", programBox);
    // Has to follow the selection of the bank, because FillPrograms reads the bank from its list.
    FillPrograms();
    row (pitchLabel, "Pitch Change", pitchBox);
    FillSemitoneCombo (pitchBox);
    SelectSemitoneItem (pitchBox, (int8_t) record.playback.pitchOffset);
    row (keySwitchLabel, "Key Switch", keySwitchBox);
    FillKeySwitchCombo (keySwitchBox, voice.port, voice.channel, voice.instrument[0], false);
    SelectKeySwitchItem (keySwitchBox, record.playback.ksPitch);
    y += 24;
    AddStaticText (&ksVelocityLabel, {lx, y, 96, 20}, true, WithColon ("Velocity"), juce::Justification::centredRight);
    AddNumeric (&ksVelocity, this, {bx, y, 44, 20}, true, false);
    ksVelocity.SetRangeAndValue (std::clamp<int> (record.playback.ksVelocity, 0, 127), 0, 127);
    AddButton (&latch, this, {bx + 60, y + 2, 80, 16}, true, "Latch");
    latch.setToggleState (record.playback.latch != 0, juce::dontSendNotification);
    row (controllerLabel, "Controller", controllerBox);
    FillControllerCombo (controllerBox, "None", voice.port, voice.instrument[0], false);
    SelectControllerItem (controllerBox, record.playback.ctrlNum);
    y += 24;
    AddStaticText (&valueLabel, {lx, y, 96, 20}, true, WithColon ("Value"), juce::Justification::centredRight);
    AddNumeric (&ctrlValue, this, {bx, y, 44, 20}, true, false);
    ctrlValue.SetRangeAndValue (std::clamp<int> (record.playback.ctrlValue, 0, 127), 0, 127);

    printText.setToggleState (record.printText != 0, juce::dontSendNotification);
    ShowFontName();
    // Sets hasText and the Done button from the text just put into the field, so they are right
    // before the first edit.
    TextEdited();
    RefreshControls();
}

// The callers here take a result above 0 as confirmed; Done ends the dialog with 1 and Cancel with
// 0.
int CEditExprDlg::Run (const juce::String& title, juce::Rectangle<int> beside)
{
    return RunItemDialog (*this, title, beside);
}

void CEditExprDlg::ShowFontName()
{
    fontButton.setButtonText (GetFontFamilyName (record.font.family));
}

void CEditExprDlg::FillPrograms()
{
    // The programs of the chosen bank, by number and name.
    FillNoteNameCombo (programBox, voice.port, voice.channel, GetComboItemValue (bankBox), 0, false);
    // Filling replaces the items, so the stored program is selected again; a change of bank thus
    // leaves prgChg as it was.
    SelectProgramItem (programBox, record.playback.prgChg);
}

// Copies record to the switches, two of the value fields and the preview. The buttons are set
// without notification, since a click handler answering here would write to record again. It is
// called at the end of the handlers that change record.
void CEditExprDlg::RefreshControls()
{
    const auto& p = record.playback;
    noPlayback.setToggleState (record.type == 0, juce::dontSendNotification);
    tempo.setToggleState (record.type == 1, juce::dontSendNotification);
    send.setToggleState (record.type == 2, juce::dontSendNotification);
    durationTo.setToggleState (p.durType != 0, juce::dontSendNotification);
    velocityWith.setToggleState (p.velType != 0, juce::dontSendNotification);
    // With velType 2 the second kind is lit. With velType 0 the velocity is not altered, and the
    // first kind is lit as the one that switching it on will use.
    for (int i = 0; i < 3; ++i)
        velocityKind[(size_t) i].setToggleState (p.velType == i + 1 || (p.velType == 0 && i == 0),
                                                 juce::dontSendNotification);
    durValue.SetValue (p.durValue);
    velValue.SetValue ((int8_t) p.velValue);
    extractAll.setToggleState (record.allTracks != 0, juce::dontSendNotification);
    opaque.setToggleState (record.opaque != 0, juce::dontSendNotification);
    for (int i = 0; i < 7; ++i)
        usage[(size_t) i].setToggleState (record.unisonType == i, juce::dontSendNotification);
    appropriateVoices.setToggleState (record.playAllVoices != 0, juce::dontSendNotification);
    preview.SetExpression (record);
}

// Keeps name, hasText and the Done button in step: an empty text clears hasText and disables Done.
void CEditExprDlg::TextEdited()
{
    record.SetName (textField.getText());
    record.hasText = record.GetName().isNotEmpty() ? 1 : 0;
    doneButton.setEnabled (record.hasText != 0);
    preview.SetExpression (record);
}

// Opens the font list right under the button, at least 200 pixels wide. A replacement from
// ItemDialogs is used when one is set; otherwise the list box runs here.
void CEditExprDlg::ChooseFont()
{
    const auto under = fontButton.getScreenBounds();
    const juce::Rectangle<int> at (under.getX(), under.getBottom(), std::max (under.getWidth(), 200), 210);
    int chosen = -1;
    if (auto& choose = ItemDialogs().chooseFont)
        chosen = choose (record.font.family, at);
    else
    {
        CFontListBox list;
        chosen = list.RunAtRect (at, record.font.family);
    }
    // The result -1 stands for no choice, and an index past the last family is refused as well, so
    // the record keeps its font in both cases.
    if (chosen >= 0 && chosen < GetFontFamilyCount())
    {
        record.font.family = (int16_t) chosen;
        ShowFontName();
    }
}

void CEditExprDlg::buttonClicked (juce::Button* b)
{
    auto& p = record.playback;
    if (b == &doneButton)
    {
        // Closing the open editor without discarding its text sends it through labelTextChanged to
        // TextEdited. Without this, text still being typed would be missing from the copy below.
        if (textField.isBeingEdited())
            textField.hideEditor (false);
        record.isDefault = 0;
        // The text may have become empty by that last edit; the dialog then ends like a cancel and
        // the caller keeps the old definition.
        if (record.GetName().isEmpty())
        {
            EndModal (0);
            return;
        }
        caller = record;
        EndModal (1);
        return;
    }
    if (b == &cancelButton)
    {
        EndModal (0);
        return;
    }
    if (b == &fontButton)
        ChooseFont();
    else if (b == &extractAll)
        record.allTracks = extractAll.getToggleState() ? 1 : 0;
    else if (b == &opaque)
        record.opaque = opaque.getToggleState() ? 1 : 0;
    else if (b == &printText)
        record.printText = printText.getToggleState() ? 1 : 0;
    else if (b == &appropriateVoices)
        record.playAllVoices = appropriateVoices.getToggleState() ? 1 : 0;
    else if (b == &noPlayback)
        record.type = 0;
    else if (b == &tempo)
        record.type = 1;
    else if (b == &send)
        record.type = 2;
    else if (b == &durationTo)
    {
        p.durType = durationTo.getToggleState() ? 1 : 0;
        // Switching this on makes the expression one that sends MIDI (type 2), as the two are
        // exclusive with the tempo (type 1). Switching it off leaves the type alone.
        if (p.durType != 0)
            record.type = 2;
    }
    else if (b == &velocityWith)
    {
        // Switching on starts with kind 1, "Add to velocity", whichever kind was stored before it
        // was switched off.
        p.velType = velocityWith.getToggleState() ? 1 : 0;
        if (p.velType != 0)
            record.type = 2;
    }
    else if (b == &latch)
        p.latch = latch.getToggleState() ? 1 : 0;
    else
    {
        for (int i = 0; i < 3; ++i)
            if (b == &velocityKind[(size_t) i])
            {
                // Choosing a kind also turns "Velocity with" on, because a velType other than 0 is
                // what lights that switch.
                p.velType = (uint8_t) (i + 1);
                record.type = 2;
            }
        for (int i = 0; i < 7; ++i)
            if (b == &usage[(size_t) i])
                record.unisonType = (uint8_t) i;
    }
    RefreshControls();
}

void CEditExprDlg::comboBoxChanged (juce::ComboBox* box)
{
    auto& p = record.playback;
    // Replaces the low two bits and keeps the rest: a style of 5 with "Italic" chosen (id 3)
    // becomes 4 + 2 = 6.
    if (box == &styleBox)
        record.font.style = (uint8_t) ((record.font.style & ~3) | std::clamp (styleBox.getSelectedId() - 1, 0, 3));
    else if (box == &lineTypeBox)
    {
        record.lineType = (uint8_t) std::clamp (lineTypeBox.getSelectedId() - 1, 0, 3);
        // hasLine follows from the line type and is set together with it, so the two cannot
        // disagree after a choice.
        record.hasLine = record.lineType != 0 ? 1 : 0;
    }
    else if (box == &endCapBox)
        record.endCap = (uint8_t) std::clamp (endCapBox.getSelectedId() - 1, 0, 3);
    else
    {
        // Every choice of the Send MIDI lists makes the expression send MIDI.
        if (box == &voiceBox)
            p.voiceSlot = (uint8_t) std::max (0, GetComboItemValue (voiceBox));
        else if (box == &bankBox)
        {
            // A list without a choice may give a negative value, which is raised to 0 before it
            // goes into the unsigned byte. The programs are listed per bank, so they are filled
            // again right after.
            p.bank = (uint8_t) std::max (0, GetComboItemValue (bankBox));
            FillPrograms();
        }
        else if (box == &programBox)
            p.prgChg = (uint8_t) std::max (0, GetComboItemValue (programBox));
        else if (box == &pitchBox)
            p.pitchOffset = (uint8_t) (int8_t) GetSemitoneItem (pitchBox);
        else if (box == &keySwitchBox)
            p.ksPitch = (uint8_t) std::max (0, GetComboItemValue (keySwitchBox));
        else if (box == &controllerBox)
            p.ctrlNum = (uint8_t) std::max (0, GetComboItemValue (controllerBox));
        else
            return;
        record.type = 2;
    }
    RefreshControls();
}

void CEditExprDlg::labelTextChanged (juce::Label* label)
{
    auto& p = record.playback;
    if (label == &textField)
        TextEdited();
    else if (label == &sizeField)
        record.font.size = (int16_t) sizeField.GetValue();
    else if (label == &startTempo || label == &endTempo || label == &bars)
    {
        // One branch serves the three tempo fields and reads them together. The end tempo and the
        // bars are read in item mode alone, since the fields are not set up otherwise and would
        // overwrite the definition with meaningless numbers.
        record.tempos[0] = (int16_t) startTempo.GetValue();
        if (itemMode)
        {
            record.tempos[1] = (int16_t) endTempo.GetValue();
            record.numBars = (int16_t) bars.GetValue();
        }
        // Editing a tempo field makes this a tempo expression, even if it sent MIDI before.
        record.type = 1;
    }
    else if (label == &durValue)
        p.durValue = (uint8_t) durValue.GetValue();
    else if (label == &velValue)
        p.velValue = (uint8_t) (int8_t) velValue.GetValue();
    else if (label == &ksVelocity)
        p.ksVelocity = (uint8_t) ksVelocity.GetValue();
    else if (label == &ctrlValue)
        p.ctrlValue = (uint8_t) ctrlValue.GetValue();
    else
        return;
    RefreshControls();
}

bool CEditExprDlg::keyPressed (const juce::KeyPress& key)
{
    // Return (the keypad's Enter is Return on X11) confirms whatever the text.
    if (key.getKeyCode() == juce::KeyPress::returnKey && key.getModifiers().isAnyModifierKeyDown() == false)
    {
        if (textField.isBeingEdited())
            textField.hideEditor (false);
        // As Done: a confirmed definition is the user's own, so an edited library entry
        // is saved with the user's entries.
        record.isDefault = 0;
        caller = record;
        EndModal (1);
        return true;
    }
    return CDialog::keyPressed (key);
}

// Callers ----------------------------------------------------------------------------------

bool EditExpressionDefinition (TExprDefinition& def, const juce::String& title)
{
    CEditExprDlg dialog ({}, def, false);
    return dialog.Run (title, {}) > 0;
}

// A negative index adds a new entry, others edit an existing one. With 12 entries, index 11 edits
// the last and 12 gives -1. A cancelled dialog gives -1 too, before the library or the user's file
// is touched; otherwise the result is what the library returned for the stored entry.
int EditLibraryExpression (int index)
{
    TExprDefinition def {};
    const bool adding = index < 0;
    if (adding)
        InitExpressionDef (def);
    else if (index < GetExpressionCount())
        def = GetExpressionDef (index);
    else
        return -1;
    if (! EditExpressionDefinition (def, adding ? "New Expression" : "Edit Expression"))
        return -1;
    const int stored = adding ? AddExpressionDef (def) : ReplaceExpressionDef (index, def);
    SaveUserExpressions();
    return stored;
}

CEditExprTask::CEditExprTask() : CItemEditTask (ItemType::kExpression) {}

// Fills definition from the task's copy of the item and lets the dialog change it; Execute later
// writes it to the score. If the track is not found, the dialog runs with a default voice.
bool CEditExprTask::RunKindDialog (juce::Rectangle<int> beside)
{
    const auto& item = static_cast<const CExpression&> (Copy());
    item.GetDefinition (definition);
    TExprVoice v;
    if (auto* t = score->GetTrack (track))
    {
        const int voiceIndex = item.GetVoice();
        v.port = t->GetVoicePort (voiceIndex);
        v.channel = t->GetVoiceChannel (voiceIndex);
    }
    CEditExprDlg dialog (v, definition, true);
    return dialog.Run (name, beside) > 0;
}

// Writes the edited definition into the score. The expression is found again by its offset in the
// cell rather than by a kept pointer, and must still match the copy the dialog was opened on.
void CEditExprTask::Execute()
{
    SetChanged();
    // The cell is saved before it is changed; if that fails, the task ends here with the cell as
    // it was.
    if (! SaveTrackBar (track, bar))
        ThrowTaskMemoryError();
    auto* cell = score->GetTrkBar (track, bar);
    // The whole record has to lie within the cell: in a cell of 200 bytes, an offset of 180 with a
    // copy of 24 reaches 204 and is refused. The sum is made in 64 bits so that it cannot
    // overflow.
    if (cell == nullptr || offset < 0 || offset + (int64_t) copy.size() > cell->Items().Length())
        throw std::runtime_error ("the edited expression is gone");
    auto* live = reinterpret_cast<CBarItem*> (cell->Items().Data() + offset);
    // An item of another type or size at this offset means the cell has changed since the copy was
    // made, and writing there would damage a different item.
    if (live->GetType() != ItemType::kExpression || live->GetSize() != (int) copy.size())
        throw std::runtime_error ("the edited expression is gone");
    // The record grows or shrinks with its text inside the cell's buffer.
    if (ApplyDefinition (cell->Items(), static_cast<CExpression*> (live), definition) == nullptr)
        ThrowTaskMemoryError();
    AddCellUpdate (*cell);
    // The change of size can move the items in the buffer, so pointers taken before it must not be
    // used again.
    ForgetItemPointers();
}

// Asks for a definition and inserts it as a new item at the given position. Returns false when the
// dialog was cancelled or no record could be made, and otherwise what the insertion reports. Item
// mode is on, so a new tempo expression can have an end tempo and a length.
bool NewExpressionAt (CScore& score, const TScorePos& at, bool above)
{
    TExprDefinition def {};
    InitExpressionDef (def);
    CEditExprDlg dialog ({}, def, true);
    if (dialog.Run ("New Expression", {}) <= 0)
        return false;
    // Stays in scope until the insertion is done, as the record was built with it.
    TItemScratch scratch;
    auto* record = MakeExpressionRecord (def, scratch);
    if (record == nullptr)
        return false;
    // Hundredths of a space from the staff's middle line: a space over its top line, or
    // under its bottom line with room for the text.
    static_cast<CExpression*> (record)->vOffset = (int16_t) (above ? -300 : 500);
    return InsertRecordAt (score, "New Expression", at, *record);
}

// Connects the dialog with the rest of the program through hooks. The afterTask callback is copied
// into the handler, because the handler outlives the services passed here; it runs when an
// expression was really inserted, and both it and the task maker may be left empty.
void InstallExpressionDialogs (const TExprDialogServices& services)
{
    EditState().newExpression = [after = services.afterTask] (CScore& score, const TScorePos& at, bool above)
    {
        if (NewExpressionAt (score, at, above) && after)
            after();
    };
    if (services.setTaskMaker)
        services.setTaskMaker ("CEditExprTask", StartedTask<CEditExprTask>);
}
} // namespace kantorel
