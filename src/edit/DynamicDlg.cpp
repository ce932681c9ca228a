/*
 * Edits one dynamic through controls that the constructor fills from the record it is given. Mark,
 * value, playback mode, Play and Opaque wait in the controls until Done, whereas a new controller,
 * voice, Parentheses or On all voices setting is written to the record at once. Nothing here takes
 * those early writes back, so the record has to be a copy that can be dropped on cancel. The scope
 * switches pass through the shared ItemDialogs().dynamicScope, which is reset on construction and
 * filled on Done.
 */
#include "edit/DynamicDlg.h"

#include "edit/ItemDialogs.h"
#include "items/Dynamic.h"
#include "platform/Fonts.h"
#include "widgets/ChooseDynamic.h"
#include "widgets/ComboFillers.h"

namespace kantorel
{
void CDynamicBtn::paintButton (juce::Graphics& g, bool over, bool down)
{
    juce::ignoreUnused (over);
    // Half a pixel in, so that the one-pixel outline falls on whole pixels and is not cut off at
    // the edge.
    auto r = getLocalBounds().toFloat().reduced (0.5f);
    g.setColour (juce::Colour (down ? 0xffd0d0d0 : 0xffe0e0e0));
    g.fillRoundedRectangle (r, 3.0f);
    g.setColour (juce::Colours::grey);
    g.drawRoundedRectangle (r, 3.0f, 1.0f);
    // The mark at a size that reads in the button, smaller where a wide mark would not fit.
    const auto glyph =
        juce::String::charToString ((juce::juce_wchar) CChooseDynamic::glyphs[(size_t) std::clamp (mark, 0, 15)]);
    auto font = platform::musicFont ("VardeloU", (float) getHeight() / 6.0f);
    // Width grows in step with font size, so one division finds the size that leaves 8 pixels
    // free. On a 64 by 44 button the size starts at 7.33; a glyph 70 wide is scaled by 56/70 to
    // 5.87. The test against zero keeps an empty width out of the division.
    if (const float natural = font.getStringWidthFloat (glyph); natural > (float) getWidth() - 8.0f && natural > 0.0f)
        font = platform::musicFont ("VardeloU", (float) getHeight() / 6.0f * ((float) getWidth() - 8.0f) / natural);
    g.setFont (font);
    g.setColour (juce::Colours::black);
    const int w = juce::roundToInt (font.getStringWidthFloat (glyph));
    // The y given here is the text's baseline: 29 in a button 44 high.
    g.drawSingleLineText (glyph, (getWidth() - w) / 2, getHeight() * 2 / 3);
}

CDynamicDlg::CDynamicDlg (CDynamic& d) : CDialog ("Edit Dynamic"), dynamic (d)
{
    SetDialogSize (420, 366);
    BuildControls();
    auto& scope = ItemDialogs().dynamicScope;
    // A scope confirmed in an earlier dialog is not offered again; the boxes below show what
    // Reset() leaves.
    scope.Reset();

    AddGroupBox (&displayGroup, {8, 10, 300, 90}, false, "Display");
    AddStaticText (&dynamicLabel, {20, 36, 70, 20}, true, "Dynamic:", juce::Justification::centredLeft);
    AddButton (&markButton, this, {95, 26, 64, 44}, true, {});
    markButton.mark = d.Kind();
    AddButton (&opaque, this, {180, 30, 110, 16}, true, "Opaque");
    AddButton (&parentheses, this, {180, 56, 110, 16}, true, "Parentheses");
    // Starting states are set without notification, here and below, so that filling the controls
    // does not run the handlers, which write to the record.
    opaque.setToggleState (d.opaque != 0, juce::dontSendNotification);
    parentheses.setToggleState (d.parenthesised != 0, juce::dontSendNotification);

    AddGroupBox (&playbackGroup, {8, 108, 404, 126}, false, "Playback");
    AddButton (&velocity, this, {20, 128, 100, 16}, true, "Velocity");
    AddButton (&controller, this, {20, 154, 100, 16}, true, "Controller:");
    velocity.setRadioGroupId (1, juce::dontSendNotification);
    controller.setRadioGroupId (1, juce::dontSendNotification);
    (d.playType == 1 ? controller : velocity).setToggleState (true, juce::dontSendNotification);
    AddComboBox (&controllerBox, this, {125, 152, 160, 20}, true);
    FillControllerCombo (controllerBox, {}, 0, 0, false);
    SelectControllerItem (controllerBox, d.ctrl);
    AddStaticText (&voiceLabel, {20, 180, 80, 20}, true, "Use Voice:", juce::Justification::centredLeft);
    AddComboBox (&voiceBox, this, {105, 180, 180, 20}, true);
    FillVoiceCombo (voiceBox, true);
    // Rows are one above the voice number: -1 is row 0 and voice 2 is row 3. A number past the
    // list shows the last row, but the record keeps it until another row is chosen.
    voiceBox.setSelectedItemIndex (std::clamp<int> (d.voiceNum + 1, 0, voiceBox.getNumItems() - 1),
                                   juce::dontSendNotification);
    AddStaticText (&valueLabel, {296, 128, 50, 20}, true, "Value:", juce::Justification::centredLeft);
    AddNumeric (&value, this, {346, 128, 50, 20}, true, false);
    // A stored value outside the range is shown at the nearer limit, and Done writes that back:
    // 200 becomes 127.
    value.SetRangeAndValue (std::clamp<int> (d.value, 0, 127), 0, 127);
    AddButton (&play, this, {20, 208, 80, 16}, true, "Play");
    AddButton (&allVoices, this, {110, 208, 130, 16}, true, "On all voices");
    play.setToggleState (! d.IsMuted(), juce::dontSendNotification);
    allVoices.setToggleState (d.allVoices != 0, juce::dontSendNotification);

    AddGroupBox (&scopeGroup, {8, 242, 404, 80}, false, "Change all of this type");
    AddButton (&inThisTrack, this, {20, 262, 130, 16}, true, "In this track");
    AddButton (&includeValues, this, {160, 262, 130, 16}, true, "Include values");
    AddButton (&inEntireScore, this, {20, 288, 130, 16}, true, "In entire score");
    inThisTrack.setToggleState (scope.inThisTrack, juce::dontSendNotification);
    includeValues.setToggleState (scope.includeValues, juce::dontSendNotification);
    inEntireScore.setToggleState (scope.inEntireScore, juce::dontSendNotification);
}

int CDynamicDlg::Run (const juce::String& title, juce::Rectangle<int> beside)
{
    return RunItemDialog (*this, title, beside);
}

void CDynamicDlg::comboBoxChanged (juce::ComboBox* box)
{
    if (box == &controllerBox)
    {
        // Choosing a controller implies controller playback; the radio group switches velocity
        // off.
        controller.setToggleState (true, juce::dontSendNotification);
        dynamic.SetMidiController (controllerBox.getSelectedId() - 1);
    }
    else if (box == &voiceBox)
        dynamic.voiceNum = (int16_t) (voiceBox.getSelectedItemIndex() - 1);
}

void CDynamicDlg::buttonClicked (juce::Button* button)
{
    if (button == &markButton)
    {
        int picked = 0;
        const auto at = markButton.getScreenBounds().getCentre();
        // An installed chooser takes the place of the callout. Both are given the zero-based mark
        // and answer one above it.
        if (auto& choose = ItemDialogs().chooseDynamic)
            picked = choose (markButton.mark, at);
        else
        {
            CChooseDynamic chooser (false);
            chooser.selected = markButton.mark;
            picked = chooser.RunCallout ("Choose Dynamic", at);
        }
        // An answer of 4 sets mark 3; 0 or a number past the kinds keeps the old mark. Only the
        // button changes here, as the record gets its index on Done.
        if (picked >= 1 && picked <= CDynamic::kKinds)
        {
            markButton.mark = picked - 1;
            markButton.repaint();
        }
        return;
    }
    if (button == &parentheses)
    {
        dynamic.parenthesised = parentheses.getToggleState() ? 1 : 0;
        return;
    }
    if (button == &allVoices)
    {
        dynamic.allVoices = allVoices.getToggleState() ? 1 : 0;
        return;
    }
    // The radio pair is exclusive by its group; the mode is read on Done.
    if (button == &velocity || button == &controller)
        return;
    if (button == &doneButton)
    {
        dynamic.index = (int16_t) markButton.mark;
        // Without a selected row the id is 0, and the record keeps its controller.
        if (controllerBox.getSelectedId() > 0)
            dynamic.SetMidiController (controllerBox.getSelectedId() - 1);
        dynamic.value = (int16_t) value.GetValue();
        dynamic.playType = velocity.getToggleState() ? 0 : 1;
        dynamic.SetMuted (! play.getToggleState());
        dynamic.opaque = opaque.getToggleState() ? 1 : 0;
        auto& scope = ItemDialogs().dynamicScope;
        scope.inThisTrack = inThisTrack.getToggleState();
        scope.includeValues = includeValues.getToggleState();
        scope.inEntireScore = inEntireScore.getToggleState();
        // The record and the scope are complete before the dialog ends with 1.
        EndModal (1);
        return;
    }
    CDialog::buttonClicked (button);
}
} // namespace kantorel
