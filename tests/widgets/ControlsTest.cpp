// Buttons, labels, numeric fields, combo boxes, the combo fillers and the control factory.

#include "WidgetTestSupport.h"

#include "widgets/AppShell.h"
#include "platform/Fonts.h"
#include "settings/AppearancePrefs.h"
#include "settings/ThemeColours.h"
#include "widgets/Button.h"
#include "widgets/ComboBox.h"
#include "widgets/ComboFillers.h"
#include "widgets/GroupBox.h"
#include "widgets/Label.h"
#include "widgets/Painters.h"
#include "widgets/Pane.h"
#include "widgets/Theme.h"
#include "widgets/WidgetState.h"
#include "support/ProcessState.h"

#include <gtest/gtest.h>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// The settings the controls read, as a fresh start without a preferences file has them;
// set again after the reset before every test of the binary.
const bool freshStartSettings = AddProcessSetUp ([]
{
    // These objects are shared by all tests of the binary, so a test may change them without the
    // next one noticing.
    auto& prefs = Prefs();
    prefs.Theme = 0;
    prefs.DialogOpacity = 0.6f;
    prefs.MiddleC = 1;
    prefs.PluginsOnTop = true;
    Settings().UIFontName = "Arial";
    // This comes last because the theme colours are computed from the preferences set above.
    ComputeThemeColours (prefs);
});

// Takes the place of a control's parent and keeps the commands in order of arrival. They are
// posted, so a test must pump the message loop before it reads them.
struct CommandRecorder : juce::Component
{
    juce::Array<int> commands;
    void handleCommandMessage (int id) override { commands.add (id); }
};

struct LabelCounter : juce::Label::Listener
{
    int changes = 0;
    void labelTextChanged (juce::Label*) override { ++changes; }
};

// Counts the calls and then passes them on, so that the label still gets its real colours and a
// test can check both.
struct CountingLabel : CLabel
{
    int colourCalls = 0;
    void ColorsChanged() override
    {
        ++colourCalls;
        CLabel::ColorsChanged();
    }
};
} // namespace

TEST (Button, DisabledButtonIgnoresPress)
{
    CButton b;
    b.setBounds (0, 0, 60, 20);
    b.mouseDown (mouseAt (b, { 5, 6 }, leftButton()));
    EXPECT_EQ (b.downPos, juce::Point<int> (5, 6));
    // mouseUp is public in juce::Component but protected in juce::Button, hence the cast. The call
    // is virtual, so the button's own handler still runs. Releasing here also means the button is
    // not held down when it is disabled.
    static_cast<juce::Component&> (b).mouseUp (mouseAt (b, { 5, 6 }));
    b.setEnabled (false);
    b.mouseDown (mouseAt (b, { 30, 10 }, leftButton()));
    // The second press was at (30, 10). The old position shows that it was dropped before anything
    // was recorded.
    EXPECT_EQ (b.downPos, juce::Point<int> (5, 6));
}

TEST (Button, NeverTakesFocusUnlessInDialog)
{
    CButton b;
    // This is the state of a new button. ButtonInPanelAndInDialog checks that AddButton turns the
    // focus on for a button in a dialog.
    EXPECT_FALSE (b.getWantsKeyboardFocus());
    EXPECT_FALSE (b.getMouseClickGrabsKeyboardFocus());
}

TEST (Button, ExpandCodesShowsEachCodeAsASpace)
{
    CButton b;
    b.setButtonText ("F[#] to B[b][n]");
    EXPECT_EQ (b.DisplayText(), "F[#] to B[b][n]");
    b.expandCodes = true;
    // Each code becomes one space and the text around it is kept. "F[#] to" gets two spaces, one
    // from the code and one of its own, and "[b][n]" leaves two at the end.
    EXPECT_EQ (b.DisplayText(), "F  to B  ");
    b.setButtonText ("Plain");
    EXPECT_EQ (b.DisplayText(), "Plain");
}

TEST (Button, CheckBoxTogglesOnClick)
{
    CCheckBox box ("Tuplets");
    box.setBounds (0, 0, 100, 18);
    // A JUCE button enters its down state only while it is visible, and without that the release
    // below would not count as a click.
    box.setVisible (true);
    box.mouseDown (mouseAt (box, { 5, 5 }, leftButton()));
    static_cast<juce::Component&> (box).mouseUp (mouseAt (box, { 5, 5 }));
    EXPECT_TRUE (box.getToggleState());
}

TEST (Button, CheckAndRadioBoxesStayLevelWithTheirTextAtEveryHeight)
{
    // The middle rows of the box's ink (x < 14) and of the text's ink (x >= 16).
    const auto middles = [] (CCheckBox& box, int height)
    {
        box.setBounds (0, 0, 120, height);
        juce::Image image (juce::Image::ARGB, 120, height, true);
        {
            juce::Graphics g (image);
            box.paintButton (g, false, false);
        }
        // The tops start below the image and the bottoms above it, so the first inked pixel
        // replaces both.
        int boxTop = height, boxBottom = -1, textTop = height, textBottom = -1;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < 120; ++x)
                if (image.getPixelAt (x, y).getAlpha() > 128)
                {
                    // References pick the pair to update, so the same two lines serve the box and
                    // the text.
                    auto& top = x < 14 ? boxTop : textTop;
                    auto& bottom = x < 14 ? boxBottom : textBottom;
                    top = std::min (top, y);
                    bottom = std::max (bottom, y);
                }
        // The middle is a whole row number: ink in rows 3 to 12 gives 7.
        return std::make_pair ((boxTop + boxBottom) / 2, (textTop + textBottom) / 2);
    };
    CCheckBox check ("Example");
    CRadioBtn radio ("Example");
    // The cast gives both pointers the same type, which the braced list needs. A radio button is
    // painted and measured as a check box here.
    for (auto* box : {&check, static_cast<CCheckBox*> (&radio)})
    {
        // Height 16 is the reference. The test does not fix the distance between the two middles,
        // only that it stays the same at the other heights.
        const auto [box16, text16] = middles (*box, 16);
        ASSERT_GE (box16, 0);
        for (const int height : {18, 20, 22})
        {
            const auto [boxMiddle, textMiddle] = middles (*box, height);
            // One pixel is allowed because each middle is rounded down when it is halved.
            EXPECT_NEAR (boxMiddle - textMiddle, box16 - text16, 1) << "height " << height;
        }
    }
}

TEST (Button, AFontCharacterButtonWithAToolbarCodeShowsItsIcon)
{
    const auto paint = [] (int code)
    {
        CFontCharBtn button;
        button.character = code;
        button.setBounds (0, 0, 22, 22);
        juce::Image image (juce::Image::ARGB, 22, 22, true);
        juce::Graphics g (image);
        button.paintButton (g, false, false);
        return image;
    };
    // Code 0 gives the same button without an icon, so background and border cancel out and only
    // the icon's pixels differ.
    const auto blank = paint (0), icon = paint (0x2609);
    int differing = 0;
    for (int y = 0; y < 22; ++y)
        for (int x = 0; x < 22; ++x)
            differing += blank.getPixelAt (x, y) != icon.getPixelAt (x, y) ? 1 : 0;
    EXPECT_GT (differing, 20) << "the plug-in editor button of the inspector is not blank";
}

TEST (Button, MenuButtonWheelPostsStepsThenOneRest)
{
    CommandRecorder parent;
    CMenuButton menu;
    parent.addAndMakeVisible (menu);
    menu.setBounds (0, 0, 80, 20);
    // Turning the wheel up posts -1 and turning it down posts 1, one command for each event.
    menu.mouseWheelMove (mouseAt (menu, { 5, 5 }), wheel (0.5f));
    menu.mouseWheelMove (mouseAt (menu, { 5, 5 }), wheel (-0.5f));
    menu.mouseWheelMove (mouseAt (menu, { 5, 5 }), wheel (-0.5f));
    pump (100);
    EXPECT_EQ (parent.commands, juce::Array<int> ({ -1, 1, 1 }));
    // The closing 0 comes only after the wheel has been still for a while: it is absent after the
    // first 100 ms, and then there is one for the whole burst, not one for each step.
    pump (400);
    EXPECT_EQ (parent.commands, juce::Array<int> ({ -1, 1, 1, 0 }));
}

TEST (Button, MenuButtonLatchesOnPress)
{
    CMenuButton menu;
    menu.setBounds (0, 0, 80, 20);
    EXPECT_EQ (menu.textJustify, 1);
    EXPECT_EQ (menu.getName(), "MenuButton");
    // There is no release in this test: the press alone must turn the toggle state on.
    menu.mouseDown (mouseAt (menu, { 5, 5 }, leftButton()));
    EXPECT_TRUE (menu.getToggleState());
}

// ---------------------------------------------------------------------------------------

TEST (Numeric, ReadsTextClampedToItsBounds)
{
    struct Case
    {
        const char* text;
        bool hundredths;
        int min, max;
        int expected;
    };
    // The expected values are in the field's own unit, so a hundredths field reads "2.5" as 250
    // and then cuts it to its maximum of 200. Text after the number is ignored, and text without a
    // number counts as 0 before the range applies, which makes the empty field with minimum 5 read
    // 5. Numbers too large for an integer must end at the nearest bound and not wrap round.
    const Case cases[] = {
        { "40000", false, 0, 32767, 32767 },
        { "-5", false, 0, 32767, 0 },
        { "12abc", false, 0, 32767, 12 },
        { "abc", false, 0, 32767, 0 },
        { "99999999999999999999", false, 0, 32767, 32767 },
        { "-99999999999999999999", false, -100, 100, -100 },
        { "1.005", true, -32768, 32767, 100 },
        { "-0.5", true, -32768, 32767, -50 },
        { "-0.5", true, 0, 32767, 0 },
        { "2.5", true, 0, 200, 200 },
        { "1,5", true, 0, 32767, 150 },   // a decimal comma
        { "1e300", true, 0, 32767, 32767 },
        { "", true, 5, 100, 5 },
    };
    for (const auto& c : cases)
    {
        CNumeric field;
        field.hundredths = c.hundredths;
        field.SetRange (c.min, c.max);
        // The text is set past the range on purpose: the clamping under test happens when GetValue
        // reads it.
        field.setText (c.text, juce::dontSendNotification);
        EXPECT_EQ (field.GetValue(), c.expected) << c.text;
    }
}

TEST (Numeric, ShowsValueAsIntegerHundredthsOrEmptyAtMinimum)
{
    CNumeric field;
    // Here the value is clamped on the way in, so the text already shows the maximum.
    field.SetRangeAndValue (40000, 0, 32767);
    EXPECT_EQ (field.getText(), "32767");
    field.hundredths = true;
    field.SetValue (1234);
    EXPECT_EQ (field.getText(), "12.34");
    field.hundredths = false;
    field.emptyAtMin = true;
    field.SetRangeAndValue (3, 3, 10);
    // The value equals the minimum, so nothing is shown, yet reading the empty text must give the
    // minimum 3 back and not 0.
    EXPECT_EQ (field.getText(), "");
    EXPECT_EQ (field.GetValue(), 3);
}

TEST (Numeric, PitchNamesAreClampedLikeNumbers)
{
    CNumeric field;
    field.pitchNames = true;
    field.SetRange (36, 96);
    // C4 is 60 and an octave is 12 semitones, so C9 is 60 + 5 * 12 = 120 and C-1 is 60 - 5 * 12 =
    // 0. Both are valid names outside the range 36 to 96, which shows that names are clamped after
    // they are converted.
    field.SetValue (60);
    EXPECT_EQ (field.getText(), "C4");
    field.setText ("C#4", juce::dontSendNotification);
    EXPECT_EQ (field.GetValue(), 61);
    field.setText ("C9", juce::dontSendNotification); // 120, above the range
    EXPECT_EQ (field.GetValue(), 96);
    field.setText ("C-1", juce::dontSendNotification); // 0, below the range
    EXPECT_EQ (field.GetValue(), 36);
}

TEST (Numeric, DragStepsOnMovesOfThreePixelsAndSlowMovesAddUp)
{
    LabelCounter counter;
    CNumeric field;
    field.addListener (&counter);
    field.setBounds (0, 0, 60, 20);
    field.SetRangeAndValue (10, 0, 100);
    // The press point stays at y 10 for every move. Only the current y changes, as in one unbroken
    // drag.
    auto drag = [&] (int y) { field.mouseDrag (mouseAt (field, { 30, y }, leftButton(), { 30, 10 }, 1, true)); };
    field.mouseDown (mouseAt (field, { 30, 10 }, leftButton()));
    drag (8); // 2 pixels: nothing, the press position is kept
    EXPECT_EQ (field.GetValue(), 10);
    drag (12);
    EXPECT_EQ (field.GetValue(), 10);
    // This step makes y 7 the new point to measure from. That is why y 5 does nothing and y 4
    // gives the next step.
    drag (7); // 3 pixels up from the press
    EXPECT_EQ (field.GetValue(), 11);
    drag (5); // 2 more: nothing
    EXPECT_EQ (field.GetValue(), 11);
    drag (4); // 3 from the last step
    EXPECT_EQ (field.GetValue(), 12);
    // The move from 4 to 8 covers four pixels and still gives a single step down, from 12 to 11.
    drag (8);
    EXPECT_EQ (field.GetValue(), 11);
    // Listeners hear nothing while the drag is going on. The release sends one notification for
    // all of it.
    EXPECT_EQ (counter.changes, 0);
    field.mouseUp (mouseAt (field, { 30, 8 }));
    EXPECT_EQ (counter.changes, 1);
    field.removeListener (&counter);
}

TEST (Numeric, LargeStepInLeftHalfOfHundredthsField)
{
    CNumeric field;
    field.hundredths = true;
    field.setBounds (0, 0, 60, 20);
    field.SetRangeAndValue (100, 0, 1000);
    field.mouseDown (mouseAt (field, { 10, 10 }, leftButton()));
    // x 10 is in the left half of the 60 pixels, so the step is 10 and 100 becomes 110.
    field.mouseDrag (mouseAt (field, { 10, 6 }, leftButton(), { 10, 10 }, 1, true));
    EXPECT_EQ (field.GetValue(), 110);
    // The half is taken from where the mouse is now, not from where it was pressed. At x 50 the
    // step is 1, although the drag began at x 10.
    field.mouseDrag (mouseAt (field, { 50, 2 }, leftButton(), { 10, 10 }, 1, true));
    EXPECT_EQ (field.GetValue(), 111);
}

TEST (Numeric, ThreeWheelStepsNotifyOnceAfterTheDelay)
{
    LabelCounter counter;
    CNumeric field;
    field.addListener (&counter);
    field.setBounds (0, 0, 60, 20);
    field.SetRangeAndValue (5, 0, 10);
    // Each event is one step, so 5 becomes 8 at once. Only the notification waits.
    for (int i = 0; i < 3; ++i)
        field.mouseWheelMove (mouseAt (field, { 30, 10 }), wheel (0.2f));
    EXPECT_EQ (field.GetValue(), 8);
    // After 150 ms the delay is still running. By 450 ms it has passed, and the three steps have
    // been reported together.
    pump (150);
    EXPECT_EQ (counter.changes, 0);
    pump (300);
    EXPECT_EQ (counter.changes, 1);
    field.mouseWheelMove (mouseAt (field, { 30, 10 }), wheel (0.2f));
    field.mouseWheelMove (mouseAt (field, { 30, 10 }), wheel (0.2f));
    field.mouseWheelMove (mouseAt (field, { 30, 10 }), wheel (0.2f));
    // Three more steps from 8 would reach 11, so the last one is cut off at the maximum.
    EXPECT_EQ (field.GetValue(), 10); // clamped
    field.removeListener (&counter);
}

TEST (Numeric, DisabledFieldIgnoresMouse)
{
    CNumeric field;
    field.setBounds (0, 0, 60, 20);
    field.SetRangeAndValue (5, 0, 10);
    field.setEnabled (false);
    field.mouseWheelMove (mouseAt (field, { 30, 10 }), wheel (0.2f));
    EXPECT_EQ (field.GetValue(), 5);
}

TEST (Numeric, MaxCharsLimitsTheEditor)
{
    CNumeric field;
    field.maxChars = 3;
    field.setBounds (0, 0, 60, 20);
    field.showEditor();
    // The test must stop here if no editor opened, because the next lines use the pointer.
    ASSERT_NE (field.editor, nullptr);
    // Text inserted at the caret passes the editor's input limits as typed text does, so the first
    // three of the six characters remain.
    field.editor->insertTextAtCaret ("123456");
    EXPECT_EQ (field.editor->getText(), "123");
    // The argument true discards the edit.
    field.hideEditor (true);
    EXPECT_EQ (field.editor, nullptr);
}

// ---------------------------------------------------------------------------------------

TEST (ComboBox, WheelStepsWithinTheItems)
{
    CComboBox box;
    box.setBounds (0, 0, 100, 20);
    box.addItem ("a", 1);
    box.addItem ("b", 2);
    box.setSelectedId (1, juce::dontSendNotification);
    box.mouseWheelMove (mouseAt (box, { 5, 5 }), wheel (0.5f)); // up past the first item
    // The selection stops at either end and does not wrap round.
    EXPECT_EQ (box.getSelectedId(), 1);
    box.mouseWheelMove (mouseAt (box, { 5, 5 }), wheel (-0.5f));
    EXPECT_EQ (box.getSelectedId(), 2);
    box.mouseWheelMove (mouseAt (box, { 5, 5 }), wheel (-0.5f)); // down past the last
    EXPECT_EQ (box.getSelectedId(), 2);
}

TEST (ComboBox, PopupColumns)
{
    // The result does not simply rise with the number: 40 gives 3 columns but 64 gives 2. For 0 it
    // is still 1, so a layout has a column to work with.
    EXPECT_EQ (CComboPopupBox::NumColumns (40), 3);
    EXPECT_EQ (CComboPopupBox::NumColumns (64), 2);
    EXPECT_EQ (CComboPopupBox::NumColumns (150), 5);
    EXPECT_EQ (CComboPopupBox::NumColumns (0), 1);
}

TEST (ComboBox, PopupMenuTicksSelectionAndMergesSeparators)
{
    CComboPopupBox box;
    // The two middle items stand for breaks, one by its whole text and one by a leading line feed.
    // They lie side by side, so the menu shows a single separator for them.
    box.addItem ("one", 10);
    box.addItem ("/n", 11);
    box.addItem ("\nsecond", 12);
    box.addItem ("two", 13);
    box.setSelectedId (13, juce::dontSendNotification);
    auto menu = box.BuildMenu();
    juce::StringArray seen;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        seen.add (item.isSeparator ? juce::String ("--") : item.text + ":" + juce::String (item.itemID) + (item.isTicked ? "*" : ""));
    }
    // The menu ids are positions counted from 1, not the ids of the box: "two" is the fourth item
    // and has id 4, although the box knows it as 13. The tick follows the selected id 13.
    EXPECT_EQ (seen.joinIntoString (" "), "one:1 -- two:4*");
}

TEST (ComboFillers, VoiceComboAndItsSelector)
{
    juce::ComboBox box;
    FillVoiceCombo (box, false);
    ASSERT_EQ (box.getNumItems(), 9);
    EXPECT_EQ (box.getItemText (0), "None");
    // An item's id is the voice plus one, because JUCE keeps id 0 for no selection. Voice 3 is
    // therefore id 4, and GetComboItemValue takes the one off again.
    EXPECT_EQ (box.getItemId (0), 1);
    EXPECT_EQ (box.getItemText (8), "Voice 8");
    EXPECT_EQ (box.getItemId (8), 9);
    SelectVoiceItem (box, 3);
    EXPECT_EQ (box.getSelectedId(), 4);
    EXPECT_EQ (box.getText(), "Voice 3");
    EXPECT_EQ (GetComboItemValue (box), 3);
}

TEST (ComboFillers, MissingItemClearsSelectionSilently)
{
    struct Counter : juce::ComboBox::Listener
    {
        int n = 0;
        void comboBoxChanged (juce::ComboBox*) override { ++n; }
    } counter;
    juce::ComboBox box;
    FillVoiceCombo (box, false);
    box.addListener (&counter);
    SelectVoiceItem (box, 2);
    // No item stands for voice 40. The selection made just before must be cleared and not left on
    // voice 2.
    SelectVoiceItem (box, 40);
    // JUCE can deliver a combo box change later through the message loop, so the loop runs before
    // the count is checked.
    pump (20);
    EXPECT_EQ (box.getSelectedId(), 0);
    EXPECT_EQ (counter.n, 0);
    box.removeListener (&counter);
}

TEST (ComboFillers, VoiceNamesFromTheTable)
{
    // An empty name makes the filler fall back to the numbered one. The hook is shared, so it is
    // taken away again at the end of the test.
    Widgets().voiceName = [] (int voice) { return voice == 2 ? juce::String ("Alto") : juce::String(); };
    juce::ComboBox box;
    FillVoiceCombo (box, true);
    EXPECT_EQ (box.getItemText (2), "Alto");
    EXPECT_EQ (box.getItemText (3), "Voice 3");
    Widgets().voiceName = nullptr;
}

TEST (ComboFillers, Semitones)
{
    juce::ComboBox box;
    FillSemitoneCombo (box);
    EXPECT_EQ (box.getNumItems(), 25);
    SelectSemitoneItem (box, 0);
    // No shift is shown as a word, but it must read back as the number 0.
    EXPECT_EQ (box.getText(), "None");
    EXPECT_EQ (GetSemitoneItem (box), 0);
    SelectSemitoneItem (box, -5);
    EXPECT_EQ (box.getText(), "-5");
    EXPECT_EQ (GetSemitoneItem (box), -5);
}

TEST (ComboFillers, Controllers)
{
    juce::ComboBox box;
    FillControllerCombo (box, "Off", 0, 0, false);
    // The leading "Off" entry and 128 controllers make 129 items. It moves each controller down by
    // one, so controller 0 is item 1 and controller 1 is item 2 with id 3.
    EXPECT_EQ (box.getNumItems(), 129);
    EXPECT_EQ (box.getItemText (1), "0 Bank Select");
    EXPECT_EQ (box.getItemId (2), 3);
    FillControllerCombo (box, {}, 0, 0, true);
    EXPECT_EQ (box.getItemText (1), "1 Modulation Wheel (coarse)");
    // With an empty first text there is no leading entry, so the ids of the controllers themselves
    // start at 1.
    EXPECT_EQ (box.getItemId (0), 1);
    FillControllerCombo (box, {}, 2000, 0, true); // a plug-in port has no standard names
    EXPECT_EQ (box.getNumItems(), 0);
}

// ---------------------------------------------------------------------------------------

TEST (Pane, StaticTextFitsItsWidth)
{
    CPane pane;
    const juce::Font fit (15.0f);
    // The width is measured and rounded here in the same way as expected of the pane: the text
    // plus 2 pixels.
    const int w = juce::roundToInt (fit.getStringWidthFloat ("Tempo")) + 2;
    struct Case
    {
        juce::Justification j;
        juce::Rectangle<int> expected;
    };
    // The area runs from x 10 to 110 with its centre at 60. Right alignment puts the label's right
    // edge at 110. The centred cases use half the width on each side, so an odd width loses a
    // pixel: 45 gives x 38 and width 44. centredLeft is placed like centred, not like left.
    const Case cases[] = {
        { juce::Justification::left, { 10, 5, w, 20 } },
        { juce::Justification::right, { 110 - w, 5, w, 20 } },
        { juce::Justification::centred, { 60 - w / 2, 5, 2 * (w / 2), 20 } },
        { juce::Justification::centredLeft, { 60 - w / 2, 5, 2 * (w / 2), 20 } },
    };
    for (const auto& c : cases)
    {
        CLabel label;
        pane.AddStaticText (&label, { 10, 5, 100, 20 }, false, "Tempo", c.j, &fit);
        EXPECT_EQ (label.getBounds(), c.expected) << c.j.getFlags();
        EXPECT_EQ (label.getFont().getHeight(), 15.0f);
    }
}

TEST (Pane, SameLabelTwiceRegistersOnceAndColoursTwice)
{
    CPane pane;
    CountingLabel label;
    // The list may already hold other listeners, so the test compares with the number found at the
    // start.
    const int before = Settings().listeners.size();
    pane.AddStaticText (&label, { 0, 0, 50, 20 }, true, "x", juce::Justification::left);
    pane.AddStaticText (&label, { 0, 0, 50, 20 }, true, "x", juce::Justification::left);
    EXPECT_EQ (Settings().listeners.size(), before + 1);
    // The second call must not register the label again, but it colours it again, since the dialog
    // flag or the theme may have changed between two calls.
    EXPECT_EQ (label.colourCalls, 2);
    EXPECT_EQ (label.getComponentID(), "dlg");
    EXPECT_EQ (label.findColour (juce::Label::textColourId), juce::Colours::white);
    EXPECT_EQ (pane.getNumChildComponents(), 1);
}

TEST (Pane, DestroyedControlLeavesTheListenerList)
{
    CPane pane;
    // The inner block destroys the label while the pane is still alive, so the label has to take
    // itself off the list.
    const int before = Settings().listeners.size();
    {
        CountingLabel label;
        pane.AddEditLabel (&label, nullptr, { 0, 0, 50, 20 }, false);
        EXPECT_EQ (Settings().listeners.size(), before + 1);
    }
    EXPECT_EQ (Settings().listeners.size(), before);
    ApplyThemeColours(); // reaches nobody that is gone
}

TEST (Pane, ButtonInPanelAndInDialog)
{
    CPane pane;
    CButton panelButton, dialogButton;
    pane.AddButton (&panelButton, &pane, { 5, 5, 40, 20 }, false, "Apply");
    pane.AddButton (&dialogButton, &pane, { 5, 30, 40, 20 }, true, "Apply", nullptr);
    EXPECT_FALSE (panelButton.getWantsKeyboardFocus());
    // A panel button is given the theme colour for both toggle states. For a dialog button no text
    // colour is set at all, which the check with isColourSpecified below shows.
    EXPECT_EQ (panelButton.findColour (juce::TextButton::textColourOnId), ThemeColour (ThemeRole::ControlText));
    EXPECT_EQ (panelButton.findColour (juce::TextButton::textColourOffId), ThemeColour (ThemeRole::ControlText));
    EXPECT_TRUE (dialogButton.getWantsKeyboardFocus());
    EXPECT_TRUE (dialogButton.dialogStyle);
    EXPECT_FALSE (dialogButton.isColourSpecified (juce::TextButton::textColourOnId));
    EXPECT_EQ (dialogButton.getWidth(), 40);
    // Unlike labels and numeric fields, a dialog button gets no "dlg" id; dialogStyle marks it
    // instead.
    EXPECT_TRUE (dialogButton.getComponentID().isEmpty());

    const juce::Font fit (15.0f);
    CButton fitted;
    pane.AddButton (&fitted, &pane, { 5, 60, 40, 20 }, false, "Apply", &fit);
    // A font passed for fitting overrides the width asked for: the text width plus 20 replaces the
    // 40. Without one, the 40 is kept, as for the dialog button above.
    EXPECT_EQ (fitted.getBounds(), juce::Rectangle<int> (5, 60, juce::roundToInt (fit.getStringWidthFloat ("Apply")) + 20, 20));
}

TEST (Pane, NumericAndComboInDialog)
{
    CPane pane;
    CNumeric field;
    CComboBox box;
    pane.AddNumeric (&field, &pane, { 0, 0, 40, 20 }, true, true);
    pane.AddComboBox (&box, &pane, { 0, 30, 80, 20 }, true);
    EXPECT_TRUE (field.twoSpeed);
    EXPECT_EQ (field.getComponentID(), "dlg");
    EXPECT_EQ (field.findColour (juce::Label::backgroundColourId), ThemeColour (ThemeRole::DlgFieldBack));
    // In a dialog the combo text has a fixed colour, whereas in a panel it follows the theme.
    EXPECT_EQ (box.findColour (juce::ComboBox::textColourId), juce::Colour (0xffeeeeee));
    CComboBox panelBox;
    pane.AddComboBox (&panelBox, &pane, { 0, 60, 80, 20 }, false);
    EXPECT_EQ (panelBox.findColour (juce::ComboBox::textColourId), ThemeColour (ThemeRole::ComboText));
}

TEST (GroupBox, LiesBehindControlsAndLetsClicksThrough)
{
    CPane pane;
    pane.setBounds (0, 0, 200, 200);
    CButton before, after;
    CGroupBox group;
    pane.AddButton (&before, &pane, { 20, 20, 50, 20 }, false, "A");
    pane.AddGroupBox (&group, { 0, 0, 200, 200 }, false, "Group");
    pane.AddButton (&after, &pane, { 20, 60, 50, 20 }, false, "B");
    // A control placed inside the group, as the playback panes place theirs.
    CCheckBox inside ("C");
    // This button is a child of the group, not of the pane. The group starts at (0, 0), so its
    // coordinates are the same in both.
    group.AddButton (&inside, &pane, { 100, 120, 60, 18 }, false, "C");
    // The group was added second, yet it must be at index 0, the back of the pane, or it would be
    // drawn over the button added before it.
    EXPECT_EQ (pane.getIndexOfChildComponent (&group), 0);
    // getComponentAt finds nothing in a component that is not visible, and a new JUCE component
    // starts out hidden.
    pane.setVisible (true);
    EXPECT_EQ (pane.getComponentAt (25, 25), &before);
    EXPECT_EQ (pane.getComponentAt (25, 65), &after);
    EXPECT_EQ (pane.getComponentAt (110, 125), &inside);
    EXPECT_EQ (pane.getComponentAt (150, 150), &pane); // never the group box
    EXPECT_EQ (group.title, "Group");
    // The frame keeps 2 pixels free at the left, right and bottom and 13 at the top: 200 - 4 = 196
    // wide and 200 - 13 - 2 = 185 high.
    EXPECT_EQ (group.FrameArea(), juce::Rectangle<float> (2.0f, 13.0f, 196.0f, 185.0f));
}

TEST (ComboFillers, ProgramsAndKeysWithoutDefinitions)
{
    juce::ComboBox box;
    // The array starts with a stray value, so the check below shows that the filler empties it and
    // does not merely add nothing.
    juce::Array<int> values { 7 };
    FillProgramCombo (box, 0, 0, values);
    EXPECT_EQ (box.getNumItems(), 1);
    EXPECT_TRUE (values.isEmpty());

    FillKeySwitchCombo (box, 0, 0, 0, false);
    // One leading entry and 128 keys. It moves each key down by one item, and since ids start at
    // 1, a key's id is the key plus 2.
    EXPECT_EQ (box.getNumItems(), 129);
    EXPECT_EQ (box.getItemText (61), "C4"); // key 60, id 62
    EXPECT_EQ (box.getItemId (61), 62);

    FillNoteNameCombo (box, 2001, 0, 0, 0, false);
    EXPECT_EQ (box.getNumItems(), 129);
    // The leading entry takes item 0, so the number shown in the text equals the item's index, up
    // to 128.
    EXPECT_EQ (box.getItemText (1), "1. Acoustic Grand Piano");
    EXPECT_EQ (box.getItemText (128), "128. Gunshot");
    FillNoteNameCombo (box, 1, 0, 0, 0, true); // a system port: the names alone
    EXPECT_EQ (box.getItemText (1), "Acoustic Grand Piano");
    EXPECT_EQ (box.getItemId (128), 129);
}


// A note glyph centred in a small cell keeps its stem and flag inside it: it stands by
// its outline, not by the music font's far taller line.
TEST (Painters, GlyphsCentredByTheirOutlineStayInsideTheirCell)
{
    // Without the bundled font the glyphs would not be the ones under test, so the measurements
    // would say nothing.
    if (platform::findBundledFont ("VardeloU") == nullptr)
        GTEST_SKIP() << "no bundled music font";
    const auto font = platform::musicFont ("VardeloU", 4.0f);
    for (juce::juce_wchar note : {(juce::juce_wchar) 0xE1D3, (juce::juce_wchar) 0xE1D7, (juce::juce_wchar) 0xE1D9})
    {
        juce::Image cell (juce::Image::ARGB, 26, 26, true);
        {
            juce::Graphics g (cell);
            g.setColour (juce::Colours::black);
            DrawGlyphsCentred (g, font, juce::String::charToString (note), {13.0f, 13.0f});
        }
        // If nothing is drawn, bottom keeps its -1 and the ASSERT below ends the test. Pixels of
        // alpha 60 or less are taken as soft edges and not counted.
        int top = 26, bottom = -1;
        for (int y = 0; y < 26; ++y)
            for (int x = 0; x < 26; ++x)
                if (cell.getPixelAt (x, y).getAlpha() > 60)
                    top = std::min (top, y), bottom = std::max (bottom, y);
        ASSERT_GE (bottom, 0) << std::hex << (int) note;
        // One free row is required at the top and at the bottom. Ink in row 0 or 25 could belong
        // to a glyph that was cut off by the edge.
        EXPECT_GE (top, 1) << std::hex << (int) note;
        EXPECT_LE (bottom, 24) << std::hex << (int) note;
        // The middle of the ink itself must be near 13: rows 3 to 22 give 12.5, which is within
        // the 1.5 allowed.
        EXPECT_NEAR ((top + bottom) / 2.0, 13.0, 1.5) << std::hex << (int) note;
    }
}
