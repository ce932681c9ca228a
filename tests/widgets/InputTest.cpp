// The in-place text box, the value bubble, sliders and knobs, and the dynamics chooser.

#include "WidgetTestSupport.h"

#include "widgets/ToolState.h"
#include "widgets/ChooseDynamic.h"
#include "platform/Fonts.h"
#include "widgets/Slider.h"
#include "widgets/TextInputBox.h"
#include "widgets/WidgetState.h"

#include <gtest/gtest.h>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// Code, modifiers and character are set separately. With ch left at 0 the press carries no text,
// as for backspace, tab or escape.
juce::KeyPress key (int code, int mods = 0, juce::juce_wchar ch = 0)
{
    return juce::KeyPress (code, juce::ModifierKeys (mods), ch);
}
// The character doubles as the key code, so typed ('-') reaches the box with '-' in both places,
// whichever of the two HandleKey looks at.
juce::KeyPress typed (juce::juce_wchar ch, int mods = 0) { return key ((int) ch, mods, ch); }
} // namespace

TEST (TextInputBox, KeysBecomeEntryCommands)
{
    juce::Component page;
    page.setBounds (0, 0, 400, 300);
    auto box = std::make_unique<CTextInputBox> (juce::Font (20.0f), false);
    page.addAndMakeVisible (*box);
    box->setBounds (100, 100, 60, 24);
    // Backspace is a command only while the box is empty. A few lines on, the same key with "a-"
    // in the box deletes the hyphen and is reported as passed, so this check has to come before
    // any typing.
    EXPECT_EQ (box->HandleKey (key (juce::KeyPress::backspaceKey)), CTextInputBox::goBack);
    EXPECT_EQ (box->HandleKey (typed ('a')), CTextInputBox::passed);
    EXPECT_EQ (box->HandleKey (typed ('-')), CTextInputBox::passed); // not a lyric box
    EXPECT_EQ (box->getText(), "a-");
    EXPECT_EQ (box->HandleKey (key (juce::KeyPress::backspaceKey)), CTextInputBox::passed);
    EXPECT_EQ (box->getText(), "a");
    EXPECT_EQ (box->HandleKey (key (juce::KeyPress::tabKey)), CTextInputBox::tab);
    EXPECT_EQ (box->HandleKey (key (juce::KeyPress::returnKey)), CTextInputBox::enter);
    EXPECT_EQ (box->HandleKey (key (0x50003)), CTextInputBox::enter);
    EXPECT_EQ (box->HandleKey (key (juce::KeyPress::escapeKey)), CTextInputBox::escape);
    // Space is reported as a command and adds no character, which is why the text is still "a" at
    // the end.
    EXPECT_EQ (box->HandleKey (typed (' ')), CTextInputBox::space);
    EXPECT_EQ (box->HandleKey (typed (' ', juce::ModifierKeys::shiftModifier)), CTextInputBox::space);
    // Both spaces return the same command; the shift of the last one is to be read from shiftFlag.
    EXPECT_TRUE (box->shiftFlag);
    EXPECT_EQ (box->getText(), "a");
}

TEST (TextInputBox, LyricModeHyphenAndUnderscore)
{
    juce::Component page;
    auto box = std::make_unique<CTextInputBox> (juce::Font (20.0f), true);
    page.addAndMakeVisible (*box);
    box->setBounds (100, 100, 60, 24);
    box->HandleKey (typed ('l'));
    // Hyphen and underscore are commands in a lyric box, yet unlike the space they also go into
    // the text. A caller acting on the command finds the character already at the end of
    // getText().
    EXPECT_EQ (box->HandleKey (typed ('-')), CTextInputBox::hyphen);
    EXPECT_EQ (box->getText(), "l-");
    EXPECT_EQ (box->HandleKey (typed ('_', juce::ModifierKeys::shiftModifier)), CTextInputBox::underscore);
    EXPECT_EQ (box->getText(), "l-_");
}

TEST (TextInputBox, FittingKeepsTheCentre)
{
    juce::Component page;
    const juce::Font font (20.0f);
    auto box = std::make_unique<CTextInputBox> (font, false);
    page.addAndMakeVisible (*box);
    box->setBounds (100, 100, 60, 24);
    const int indent = box->getLeftIndent();
    // The box starts at 100 with width 60, so its centre is 130. Empty text leaves just the indent
    // on both sides: an indent of 4 would give a box 8 wide, starting at 126.
    box->SetTextFitted ({});
    EXPECT_EQ (box->getWidth(), 2 * indent);
    EXPECT_EQ (box->getX(), 130 - indent);
    EXPECT_EQ (box->getHeight(), 24);
    box->SetTextFitted ("Allegro");
    // Text that isn't empty gets its measured width plus one indent, not the two of the empty box,
    // rounded to a whole pixel.
    EXPECT_EQ (box->getWidth(), juce::roundToInt (font.getStringWidthFloat ("Allegro") + (float) indent));
    // An odd width has no exact whole-pixel centre, and repeated fitting rounds again, hence the
    // tolerance of one pixel.
    EXPECT_NEAR (box->getBounds().getCentreX(), 130, 1);
    EXPECT_EQ (box->getCaretPosition(), 7);
}

TEST (TextInputBox, GoesWhenTheToolModeEnds)
{
    auto& tools = ToolState();
    tools.mode = ToolStateData::insertMode;
    tools.palette = ToolStateData::lyricPalette;
    juce::Component page;
    bool shown = false;
    // The box deletes itself when its tool goes away, so the test must not own it. The SafePointer
    // turns null at that moment, where a plain pointer would dangle and a unique_ptr would delete
    // twice.
    juce::Component::SafePointer<CTextInputBox> box (new CTextInputBox (juce::Font (16.0f), true));
    page.addAndMakeVisible (box.getComponent());
    // MakeCurrent enters the box in the shared widget state, which CurrentInputText reads. Both
    // must be empty again once the box has gone.
    box->MakeCurrent();
    box->showEditedItem = [&] { shown = true; };
    box->SetTextFitted ("la");
    EXPECT_EQ (CurrentInputText(), "la");
    pump (500);
    ASSERT_NE (box.getComponent(), nullptr); // still the lyric tool
    // Nothing tells the box of this change. It has to notice the new palette by itself while the
    // message loop runs, so the pump that follows is essential.
    tools.palette = 0; // the select tool
    pump (500);
    EXPECT_EQ (box.getComponent(), nullptr);
    // Ending through a tool change still has to call showEditedItem, otherwise the item under edit
    // would not be shown again.
    EXPECT_TRUE (shown);
    EXPECT_EQ (Widgets().currentTextInput, nullptr);
    EXPECT_EQ (CurrentInputText(), "");
    // The tool state is shared by the whole process; left in insert mode it would carry over into
    // later tests.
    tools.Reset();
}

TEST (Bubble, SizeOfAShortText)
{
    CBubble bubble (nullptr);
    bubble.text = "0";
    int w = 0, h = 0;
    bubble.getContentSize (w, h);
    // A single digit gets a width of 32, far more than its measured text. The long text below gets
    // its own width in the 14-point font plus 2.
    EXPECT_EQ (w, 32);
    EXPECT_EQ (h, 27);
    bubble.text = "A rather long bubble text";
    bubble.getContentSize (w, h);
    EXPECT_EQ (w, juce::roundToInt (juce::Font (14.0f).getStringWidthFloat (bubble.text)) + 2);
}

// ---------------------------------------------------------------------------------------

TEST (Slider, BubbleWhileTheMouseIsOver)
{
    juce::Component parent;
    parent.setBounds (0, 0, 300, 100);
    CSlider slider;
    parent.addAndMakeVisible (slider);
    slider.setBounds (10, 10, 200, 24);
    slider.setRange (0, 10, 1);
    slider.setValue (3, juce::dontSendNotification);
    slider.SetCaption ("Volume");
    slider.mouseEnter (mouseAt (slider, { 5, 5 }));
    // An assertion that stops the test, since the next line dereferences the bubble.
    ASSERT_NE (slider.bubble, nullptr);
    EXPECT_EQ (slider.bubble->text, "Volume 3");
    // The synchronous notification matters: no message loop runs here, so the bubble text must
    // have followed the value by the time setValue returns.
    slider.setValue (4, juce::sendNotificationSync);
    EXPECT_EQ (slider.bubble->text, "Volume 4");
    slider.mouseExit (mouseAt (slider, { 5, 5 }));
    EXPECT_EQ (slider.bubble, nullptr);

    // With no flags set, entering with the mouse must not create a bubble at all.
    slider.bubbleFlags = 0;
    slider.mouseEnter (mouseAt (slider, { 5, 5 }));
    EXPECT_EQ (slider.bubble, nullptr);
}

TEST (Slider, WheelStepsAndModifiersScrollTheParent)
{
    struct Parent : juce::Component
    {
        // Counts the wheel events the slider hands on, the only sign that a modified wheel went to
        // the parent.
        int wheels = 0;
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++wheels; }
    } parent;
    CSlider slider;
    parent.addAndMakeVisible (slider);
    slider.setBounds (0, 0, 200, 24);
    slider.setRange (0, 10, 0.5);
    slider.setValue (5, juce::dontSendNotification);
    // One wheel event moves the value by one interval, not by the size of the delta: 0.1 takes 5
    // to 5.5, and two events downwards then give 4.5.
    slider.mouseWheelMove (mouseAt (slider, { 5, 5 }), wheel (0.1f));
    EXPECT_DOUBLE_EQ (slider.getValue(), 5.5);
    slider.mouseWheelMove (mouseAt (slider, { 5, 5 }), wheel (-0.1f));
    slider.mouseWheelMove (mouseAt (slider, { 5, 5 }), wheel (-0.1f));
    EXPECT_DOUBLE_EQ (slider.getValue(), 4.5);
    slider.mouseWheelMove (mouseAt (slider, { 5, 5 }, juce::ModifierKeys::shiftModifier), wheel (0.1f));
    EXPECT_DOUBLE_EQ (slider.getValue(), 4.5);
    // Three plain events and one with shift have been sent by now, so a count of 1 shows that the
    // plain ones stayed with the slider.
    EXPECT_EQ (parent.wheels, 1);
    // A delta of zero has no direction and must not be taken for a step down.
    slider.mouseWheelMove (mouseAt (slider, { 5, 5 }), wheel (0.0f));
    EXPECT_DOUBLE_EQ (slider.getValue(), 4.5);
}

TEST (Slider, ControlReleaseAndDoubleClickReturnToTheDefault)
{
    CSlider slider;
    slider.setBounds (0, 0, 200, 24);
    slider.setRange (0, 10, 1);
    slider.SetDefault (7);
    slider.setValue (2, juce::dontSendNotification);
    // The release alone brings the default back; no mouseDown precedes it.
    slider.mouseUp (mouseAt (slider, { 5, 5 }, juce::ModifierKeys::ctrlModifier));
    EXPECT_DOUBLE_EQ (slider.getValue(), 7);
    slider.setValue (2, juce::dontSendNotification);
    slider.mouseDoubleClick (mouseAt (slider, { 5, 5 }));
    EXPECT_DOUBLE_EQ (slider.getValue(), 7);
}

TEST (Slider, MixerSliderBubbleTexts)
{
    CAESlider slider;
    slider.Setup (nullptr, "Pan", 0);
    slider.SetCaption ("Pan");
    slider.setValue (0.25, juce::dontSendNotification);
    EXPECT_EQ (slider.BubbleText(), "Pan 0.25");
    // The display mode changes the text only. The value stays at 0.25 through all of these checks.
    slider.displayMode = 1;
    EXPECT_EQ (slider.BubbleText(), "Pan -0.25");
    slider.displayMode = 2;
    EXPECT_EQ (slider.BubbleText(), "Pan 25%");
    // The scale multiplies what the percent text shows: 0.25 times 2 reads 50%.
    slider.displayScale = 2.0;
    EXPECT_EQ (slider.BubbleText(), "Pan 50%");
    EXPECT_EQ (slider.nameLabel.getText(), "Pan");
    // The test sets no interval, so the step of 0.01 comes from the control itself.
    EXPECT_DOUBLE_EQ (slider.getInterval(), 0.01);
}

TEST (Knob, BipolarCentreShowsNoArc)
{
    CKnob knob;
    knob.setBounds (0, 0, 40, 40);
    knob.setRange (-10, 10);
    knob.bipolar = true;
    knob.setValue (0);
    auto arc = knob.ValueArc();
    EXPECT_EQ (arc.first, arc.second);
    // The sweep starts at 1.2 pi (3.7699) and is 1.6 pi long, so its middle is 2 pi, straight up.
    // Bipolar arcs run between the value and that middle with the smaller angle first: at -10 from
    // 1.2 pi to 2 pi.
    knob.setValue (-10);
    arc = knob.ValueArc();
    EXPECT_NEAR (arc.first, 3.7699115f, 1e-5f);
    EXPECT_NEAR (arc.second, juce::MathConstants<float>::twoPi, 1e-5f);
    // Without bipolar the arc begins at the start of the sweep, and the maximum covers all of it:
    // 1.2 pi plus 5.0265 (1.6 pi).
    knob.bipolar = false;
    knob.setValue (10);
    arc = knob.ValueArc();
    EXPECT_NEAR (arc.first, 3.7699115f, 1e-5f);
    EXPECT_NEAR (arc.second, 3.7699115f + 5.0265474f, 1e-4f);
    // The image is dropped; the call is here to run the painting code once.
    knob.createComponentSnapshot (knob.getLocalBounds());
}

// The pill slider as the video window's volume draws it: the fill reaches the thumb at
// the value, so 100 reads full and 0 empty.
TEST (PillSlider, TheFillAndThumbStandAtTheValue)
{
    CAEPillSlider pill;
    pill.setBounds (0, 0, 100, 20);
    pill.setRange (0.0, 100.0, 1.0);
    // The expected colours are derived from the slider's own colour ids, so they have to use the
    // same brighter and darker amounts as its painting.
    const auto fill = pill.findColour (juce::Slider::thumbColourId).brighter (0.3f);
    const auto track = pill.findColour (juce::Slider::trackColourId).darker (0.4f);
    // Sets the value, paints, and reads one pixel in the middle row of the 20-pixel height.
    const auto at = [&pill] (double value, int x)
    {
        pill.setValue (value, juce::dontSendNotification);
        return pill.createComponentSnapshot (pill.getLocalBounds()).getPixelAt (x, 10);
    };
    EXPECT_EQ (at (100.0, 60), fill);
    EXPECT_EQ (at (100.0, 20), fill);
    EXPECT_EQ (at (0.0, 60), track);
    EXPECT_EQ (at (50.0, 30), fill);
    EXPECT_EQ (at (50.0, 70), track);
    // The thumb: light at the end the value reaches.
    EXPECT_EQ (at (100.0, 89), juce::Colour (0xffe0e0e0));
    // The thumb's centre stays about 10 pixels inside either end, near x = 10 for value 0 and x =
    // 89 for 100.
    EXPECT_EQ (at (0.0, 10), juce::Colour (0xffe0e0e0));
}

// ---------------------------------------------------------------------------------------

TEST (ChooseDynamic, LayoutAndChoice)
{
    CChooseDynamic chooser (true);
    EXPECT_EQ (chooser.getWidth(), 320);
    EXPECT_EQ (chooser.getHeight(), 140);
    EXPECT_EQ (chooser.selected, 4); // mp
    ASSERT_NE (chooser.noneButton, nullptr);
    EXPECT_EQ (chooser.noneButton->getBounds(), juce::Rectangle<int> (130, 116, 70, 21));
    EXPECT_EQ (chooser.cells[0], juce::Rectangle<int> (20, 36, 36, 36));
    // Eight cells make a row: cell 8 lies directly below cell 0, one cell height of 36 further
    // down.
    EXPECT_EQ (chooser.cells[8], juce::Rectangle<int> (20, 72, 36, 36));
    // The pixel column shared by cells 0 and 1 belongs to the left one.
    EXPECT_EQ (chooser.CellAt ({ 55, 50 }), 0);
    EXPECT_EQ (chooser.CellAt ({ 56, 50 }), 1);
    EXPECT_EQ (chooser.CellAt ({ 5, 5 }), -1);
    // A release outside the cells chooses nothing, and result keeps its -1.
    chooser.mouseUp (mouseAt (chooser, { 5, 5 }));
    EXPECT_EQ (chooser.result, -1);
    // x = 60 is in the second column and y = 80 in the second row (72 to 107), which gives cell 8
    // + 1 = 9. The result is one more than the cell, as 0 is kept for the none button.
    chooser.mouseUp (mouseAt (chooser, { 60, 80 }));
    EXPECT_EQ (chooser.selected, 9);
    EXPECT_EQ (chooser.result, 10);
    chooser.createComponentSnapshot (chooser.getLocalBounds());
}

TEST (ChooseDynamic, EveryMarkStandsOutFromItsCellAndStaysInsideIt)
{
    // Must come before the snapshot, because the marks are painted with the fonts known at that
    // time.
    platform::registerBundledFonts();
    CChooseDynamic chooser (false);
    const auto image = chooser.createComponentSnapshot (chooser.getLocalBounds(), true, 1.0f);
    for (int k = 0; k < CChooseDynamic::numMarks; ++k)
    {
        const auto cell = chooser.cells[(size_t) k];
        // The face beside the mark, and the pixels that differ most from it.
        const float face = image.getPixelAt (cell.getCentreX(), cell.getY() + 6).getBrightness();
        float contrast = 0.0f;
        juce::Rectangle<int> ink;
        // The margin of 3 pixels keeps the cell's border out of the measurement; 30 of its 36 rows
        // are searched.
        for (int y = cell.getY() + 3; y < cell.getBottom() - 3; ++y)
            for (int x = cell.getX() + 3; x < cell.getRight() - 3; ++x)
                if (const float d = std::abs (image.getPixelAt (x, y).getBrightness() - face); d > 0.25f)
                {
                    contrast = std::max (contrast, d);
                    // The first differing pixel starts the rectangle, so that the origin does not
                    // become part of it.
                    ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ink.getUnion ({x, y, 1, 1});
                }
        EXPECT_GT (contrast, 0.5f) << "mark " << k;
        // Contrast alone would pass for a thin line or a speck, so the mark must also be at least
        // 8 pixels high.
        EXPECT_GE (ink.getHeight(), 8) << "mark " << k << " " << ink.toString();
    }
}

TEST (ChooseDynamic, RunsInACallOutBox)
{
    CChooseDynamic chooser (true);
    // RunCallout does not return until a choice is made, so the click is queued beforehand and
    // delivered by the loop that it runs.
    juce::MessageManager::callAsync ([&] { chooser.noneButton->triggerClick(); });
    EXPECT_EQ (chooser.RunCallout ("Dynamics", { 400, 300 }), 0);
    EXPECT_EQ (chooser.result, 0);

    CChooseDynamic plain (false);
    EXPECT_EQ (plain.noneButton, nullptr);
    // The point lies in cell 0, so the callout returns 0 + 1.
    juce::MessageManager::callAsync ([&] { plain.mouseUp (mouseAt (plain, { 30, 40 })); });
    EXPECT_EQ (plain.RunCallout ("Dynamics", { 400, 300 }), 1);
}
