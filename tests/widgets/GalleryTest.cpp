// The widget gallery: every control and a sample dialog on one pane, rendered for the
// screenshots the look is checked by. Writes widgets_gallery_theme<N>.png beside the test
// program; the test checks that the pictures show the theme's colours.

#include "WidgetTestSupport.h"

#include "settings/AppearancePrefs.h"
#include "settings/ThemeColours.h"
#include "widgets/Button.h"
#include "widgets/ChooseDynamic.h"
#include "widgets/ComboBox.h"
#include "widgets/ComboFillers.h"
#include "widgets/DlgTable.h"
#include "widgets/Dialog.h"
#include "widgets/GroupBox.h"
#include "widgets/Label.h"
#include "widgets/ListBox.h"
#include "widgets/Pane.h"
#include "widgets/Slider.h"
#include "widgets/TabbedComponent.h"
#include "widgets/TextInputBox.h"
#include "widgets/Theme.h"
#include "widgets/WidgetState.h"
#include "widgets/YesNoCancel.h"

#include <gtest/gtest.h>

#include <map>

using namespace kantorel;

namespace
{
// Builds a pane of controls, a sample dialog and a question box, draws them off screen into one
// picture, and compares chosen pixels with the theme's colours. For each theme the test sets the
// preference, recomputes the colours and only then builds the gallery, so the controls are made
// under the right theme. The pane is drawn at the picture's origin at scale 1, so the coordinates
// in its constructor are the pixel positions the test reads. Moving a control can therefore put a
// checked pixel on something else.
class GalleryPane : public CPane
{
public:
    GalleryPane()
    {
        setSize (980, 640);
        setLookAndFeel (&SharedLookAndFeel());

        AddGroupBox (&buttonsGroup, { 10, 10, 300, 200 }, false, "Buttons");
        AddButton (&button, this, { 20, 30, 90, 24 }, false, "Button");
        latchedButton.latched = true;
        AddButton (&latchedButton, this, { 120, 30, 90, 24 }, false, "Latched");
        disabledButton.setEnabled (false);
        AddButton (&disabledButton, this, { 220, 30, 80, 24 }, false, "Disabled");
        AddButton (&check, this, { 20, 64, 120, 18 }, false, "Check box");
        check.setToggleState (true, juce::dontSendNotification);
        AddButton (&radio, this, { 150, 64, 120, 18 }, false, "Radio");
        radio.setToggleState (true, juce::dontSendNotification);
        AddButton (&menu, this, { 20, 92, 140, 22 }, true, "Menu button");
        addAndMakeVisible (glyph);
        glyph.Setup (this, this, 0xE050, true); // G clef
        glyph.setBounds (170, 88, 36, 36);
        addAndMakeVisible (closeBox);
        closeBox.setBounds (220, 92, 18, 18);
        // The edges that touch a neighbour are marked as connected: the right one for the first
        // button, both for the middle one, the left one for the last. At x = 20, 80 and 140 with a
        // width of 60 they meet without a gap.
        for (int i = 0; i < 3; ++i)
        {
            joined[i].setConnectedEdges ((i > 0 ? juce::Button::ConnectedOnLeft : 0)
                                         | (i < 2 ? juce::Button::ConnectedOnRight : 0));
            AddButton (&joined[i], this, { 20 + 60 * i, 130, 60, 24 }, false, juce::StringArray { "Left", "Mid", "Right" }[i]);
        }
        joined[1].setToggleState (true, juce::dontSendNotification);

        AddGroupBox (&fieldsGroup, { 320, 10, 300, 200 }, true, "Fields");
        AddStaticText (&label, { 330, 32, 80, 20 }, false, "Tempo", juce::Justification::left);
        AddNumeric (&numeric, this, { 420, 30, 60, 22 }, false, false);
        // The value comes first, then the lowest and highest: 120 within 20 to 400.
        numeric.SetRangeAndValue (120, 20, 400);
        AddNumeric (&hundredths, this, { 490, 30, 60, 22 }, false, true);
        hundredths.hundredths = true;
        hundredths.SetRangeAndValue (125, 0, 1000);
        AddStaticText (&pitchLabel, { 330, 62, 80, 20 }, false, "Pitch", juce::Justification::left);
        pitch.pitchNames = true;
        AddNumeric (&pitch, this, { 420, 60, 60, 22 }, false, false);
        pitch.SetRangeAndValue (61, 0, 127);
        AddEditLabel (&edit, this, { 330, 92, 220, 22 }, false);
        edit.setText ("Edit box text", juce::dontSendNotification);
        AddComboBox (&combo, this, { 330, 124, 220, 22 }, false);
        FillVoiceCombo (combo, false);
        SelectVoiceItem (combo, 2);
        input = std::make_unique<CTextInputBox> (juce::Font (18.0f), false);
        addAndMakeVisible (*input);
        input->setBounds (330, 156, 100, 26);
        input->SetTextFitted ("Allegro");

        AddGroupBox (&slidersGroup, { 630, 10, 340, 200 }, false, "Sliders");
        for (auto* s : { &slider, &vertical })
        {
            // The range comes before the value because a JUCE slider limits a value to its current
            // range, which starts as 0 to 10; 60 set first would end up as 10.
            s->setRange (0, 100, 1);
            s->setValue (60);
            s->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
            addAndMakeVisible (*s);
        }
        slider.setSliderStyle (juce::Slider::LinearHorizontal);
        slider.setBounds (640, 30, 200, 24);
        vertical.setSliderStyle (juce::Slider::LinearVertical);
        vertical.setBounds (850, 30, 24, 120);
        knob.setRange (0, 100);
        knob.setValue (70);
        addAndMakeVisible (knob);
        knob.setBounds (640, 70, 50, 50);
        // Needs the negative range first for the same reason: -20 would otherwise be limited to 0.
        bipolar.setRange (-50, 50);
        bipolar.setValue (-20);
        bipolar.bipolar = true;
        addAndMakeVisible (bipolar);
        bipolar.setBounds (700, 70, 50, 50);
        aeSlider.Setup (nullptr, "Level", 0);
        aeSlider.setSliderStyle (juce::Slider::LinearHorizontal);
        aeSlider.setValue (0.75);
        addAndMakeVisible (aeSlider);
        aeSlider.setBounds (640, 140, 180, 30);
        aeKnob.Setup (nullptr, "Pan", 1);
        aeKnob.setValue (0.5);
        addAndMakeVisible (aeKnob);
        aeKnob.setBounds (770, 70, 40, 40);
        pill.setRange (0, 127, 1);
        pill.setValue (90);
        addAndMakeVisible (pill);
        pill.setBounds (890, 30, 20, 120);

        list.items.addArray ({ "Piano", "Violin", "Viola", "Cello", "Flute", "Oboe" });
        addAndMakeVisible (list);
        list.setBounds (10, 250, 150, 120);
        // JUCE selects only rows it has already counted, so the new items are taken in before row
        // 2, "Viola", is selected. The test reads a pixel of that row.
        list.updateContent();
        list.selectRow (2);
        addAndMakeVisible (list.itemLabel);
        list.resized();

        page1.setSize (300, 100);
        page2.setSize (300, 140);
        tabs.AddPage ("Score", juce::Colours::grey, &page1);
        tabs.AddPage ("Parts", juce::Colours::grey, &page2);
        tabs.AddPage ("Layout", juce::Colours::grey, &page3);
        tabs.setLookAndFeel (&SharedLookAndFeel());
        addAndMakeVisible (tabs);
        tabs.setBounds (170, 230, 300, 140);

        section.header = "Section";
        addAndMakeVisible (section);
        section.setBounds (480, 230, 150, 140);

        addAndMakeVisible (scroll);
        scroll.setLookAndFeel (&scrollLook);
        // The limits come first, since JUCE keeps the visible part inside them. The next call
        // takes a start and a size, so the thumb covers 20 to 50.
        scroll.setRangeLimits (0, 100);
        scroll.setCurrentRange (20, 30);
        scroll.setAutoHide (false);
        scroll.setBounds (640, 230, 12, 140);

        addAndMakeVisible (dynamics);
        dynamics.setTopLeftPosition (660, 230);
    }

    ~GalleryPane() override
    {
        // The looks are detached before the members are destroyed, since JUCE objects in debug
        // builds to a look that goes away while a component still uses it.
        scroll.setLookAndFeel (nullptr);
        tabs.setLookAndFeel (nullptr);
        setLookAndFeel (nullptr);
    }

    void paint (juce::Graphics& g) override
    {
        // The test takes this same colour, made opaque, as the background under translucent theme
        // colours. Filling with another one would throw off its expected values.
        g.fillAll (Prefs().colour (1));
    }

    CGroupBox buttonsGroup, fieldsGroup, slidersGroup;
    CButton button, latchedButton, disabledButton, joined[3];
    CCheckBox check { "Check box" };
    CRadioBtn radio { "Radio" };
    CMenuButton menu;
    CFontCharBtn glyph;
    CCloseBox closeBox;
    CLabel label, pitchLabel;
    CNumeric numeric, hundredths, pitch;
    CEditBox edit;
    CComboBox combo;
    std::unique_ptr<CTextInputBox> input;
    CSlider slider, vertical;
    CKnob knob, bipolar;
    CAESlider aeSlider;
    CAEKnob aeKnob;
    CAEPillSlider pill;
    CListBox list;
    // Declared before the tabs that are given pointers to them. Members are destroyed in reverse
    // order, so the tabs go first and do not outlive their pages.
    juce::Component page1, page2, page3;
    CTabbedComponent tabs { juce::TabbedButtonBar::TabsAtTop, true };
    CSectionPane section;
    // Declared before the scroll bar for the same reason: the look is still there when the bar is
    // destroyed.
    CScroLLBarLF scrollLook;
    juce::ScrollBar scroll { true };
    CChooseDynamic dynamics { true };
};

// A dialog with typical contents, drawn but not run. Its size is set before BuildControls, and its
// own controls are added after that.
struct SampleDialog : CDialog
{
    SampleDialog() : CDialog ("Sample Dialog")
    {
        SetDialogSize (320, 190);
        BuildControls();
        AddStaticText (&caption, { 10, 14, 120, 20 }, true, "Measures", juce::Justification::left);
        AddNumeric (&count, this, { 130, 12, 60, 22 }, true, false);
        count.SetRangeAndValue (4, 1, 999);
        AddButton (&option, this, { 10, 44, 180, 18 }, true, "Keep the layout");
        option.setToggleState (true, juce::dontSendNotification);
        AddComboBox (&choice, this, { 10, 72, 180, 22 }, true);
        FillSemitoneCombo (choice);
        SelectSemitoneItem (choice, -2);
        addAndMakeVisible (table);
        table.setBounds (10, 104, 300, 80);
        // The numbers 1 and 2 are the column ids that PaintTableCell receives. The widths add up
        // to 296, just inside the table's 300.
        table.table.getHeader().addColumn ("Track", 1, 150);
        table.table.getHeader().addColumn ("Device", 2, 146);
        // The row count is set before updateContent, which makes the table read it again.
        table.numRows = 3;
        table.table.updateContent();
        doneButton.setToggleState (false, juce::dontSendNotification);
    }
    void PaintTableCell (juce::Graphics& g, int row, int column, int width, int height, bool) override
    {
        g.setColour (juce::Colours::white);
        g.setFont (UIFont (13.0f));
        // Rows count from 0 and the text from 1, so row 0 reads "Track 1". Starting at 4 with
        // width - 8 leaves 4 free on both sides.
        g.drawText (column == 1 ? "Track " + juce::String (row + 1) : juce::String ("GM Player"), 4, 0, width - 8,
                    height, juce::Justification::centredLeft);
    }
    CLabel caption;
    CNumeric count;
    CCheckBox option;
    CComboBox choice;
    CDlgTable table;
};

juce::File galleryFile (int theme)
{
    // Built from the program's own location and not the working directory, so the pictures land in
    // the same place wherever the tests are started from.
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile)
        .getParentDirectory()
        .getChildFile ("widgets_gallery_theme" + juce::String (theme) + ".png");
}

juce::Image renderGallery()
{
    // Built anew on each call, so the controls pick up the theme that is current at that moment.
    GalleryPane pane;
    SampleDialog dialog;
    CYesNoCancel question ("The score has changed.", "Do you want to save it?", "No", "Yes", "Cancel");
    // A run would give the frame its name; this box is only drawn, so the name is set here.
    question.frame.setName ("Close Score");
    // Draws the component straight into an image, so nothing has to be shown on a screen.
    const auto paneImage = pane.createComponentSnapshot (pane.getLocalBounds(), false, 1.0f);
    const auto dialogImage = dialog.frame.createComponentSnapshot (dialog.frame.getLocalBounds(), false, 1.0f);
    const auto questionImage = question.frame.createComponentSnapshot (question.frame.getLocalBounds(), false, 1.0f);

    // The pane takes the upper 640 rows and the dialogs share the 260 below. The question box is
    // 460 wide and starts at 380, so it ends at 840, inside the width of 980.
    juce::Image out (juce::Image::RGB, 980, 640 + 260, true);
    juce::Graphics g (out);
    g.fillAll (juce::Colour (0xff303030));
    g.drawImageAt (paneImage, 0, 0);
    g.drawImageAt (dialogImage, 10, 640);
    g.drawImageAt (questionImage, 380, 640);
    return out;
}
} // namespace

namespace
{
// Within two steps on each channel.
bool near (juce::Colour a, juce::Colour b)
{
    // Alpha is not compared. A red of 100 matches 102 but not 103, which absorbs rounding when
    // translucent colours are blended.
    return std::abs ((int) a.getRed() - (int) b.getRed()) <= 2 && std::abs ((int) a.getGreen() - (int) b.getGreen()) <= 2
           && std::abs ((int) a.getBlue() - (int) b.getBlue()) <= 2;
}

// Whether each channel of c lies between those of a and b (two steps of slack).
bool between (juce::Colour c, juce::Colour a, juce::Colour b)
{
    // The ends may come in either order, since a channel can rise or fall from a to b. With x =
    // 128 and y = 100, values from 98 to 130 pass.
    const auto in = [] (int v, int x, int y) { return v >= std::min (x, y) - 2 && v <= std::max (x, y) + 2; };
    return in (c.getRed(), a.getRed(), b.getRed()) && in (c.getGreen(), a.getGreen(), b.getGreen())
           && in (c.getBlue(), a.getBlue(), b.getBlue());
}

juce::String describe (juce::Colour c)
{
    return c.toDisplayString (true);
}
} // namespace

TEST (Gallery, RendersEveryControlInTheThemeColours)
{
    std::map<int, std::vector<juce::Colour>> seen;
    for (int theme : { 0, 2 })
    {
        // Setting the preference alone is not enough: the colours are computed from it by the next
        // call, and both must come before the gallery is built.
        Prefs().Theme = theme;
        ComputeThemeColours (Prefs());
        const auto image = renderGallery();
        const auto file = galleryFile (theme);
        // A JUCE file stream writes after the content that is already there, so a picture from an
        // earlier run has to go first.
        file.deleteFile();
        juce::FileOutputStream stream (file);
        ASSERT_TRUE (stream.openedOk());
        juce::PNGImageFormat png;
        ASSERT_TRUE (png.writeImageToStream (image, stream));
        // The stream buffers its output; without the flush the size read next could miss the last
        // part.
        stream.flush();
        EXPECT_GT (file.getSize(), 10000);

        // Pixels the controls paint, at places no other control covers, in the colours of
        // their theme roles over the pane's background.
        const auto back = Prefs().colour (1).withAlpha ((juce::uint8) 255);
        // Theme colours can be translucent, so the expected pixel is the role's colour laid over
        // the opaque background, as the control paints it.
        const auto over = [&] (ThemeRole role) { return back.overlaidWith (ThemeColour (role)); };
        struct Spot
        {
            const char* what;
            juce::Point<int> at;
            juce::Colour expected;
        };
        // The first two points lie below the last control of their groups: the joined buttons end
        // at y = 154 and the text input at 182. The third is near the bottom of the list, which
        // ends at 370.
        const Spot spots[] = {
            { "plain group box inside", { 150, 190 }, over (ThemeRole::GroupBack) },
            { "filled group box inside", { 590, 195 }, over (ThemeRole::BoxBack) },
            { "list box below its rows", { 80, 360 }, over (ThemeRole::BoxBack) },
        };
        for (const auto& spot : spots)
        {
            const auto got = image.getPixelAt (spot.at.x, spot.at.y);
            EXPECT_TRUE (near (got, spot.expected))
                << "theme " << theme << ", " << spot.what << ": " << describe (got) << " instead of "
                << describe (spot.expected);
            // A control painted over the background, not the background itself (the
            // plain group box of theme 0 is filled in the pane's own colour).
            if (! near (spot.expected, back))
                EXPECT_FALSE (near (got, back)) << "theme " << theme << ", " << spot.what << ": the pane's colour";
            seen[theme].push_back (got);
        }
        // The plain group box's grey outline, half over the fill on its left edge's column.
        const auto fill = over (ThemeRole::GroupBack), outline = image.getPixelAt (12, 100);
        // Both halves are needed: a pixel with no outline has the fill's colour and would count as
        // between, so it must also differ from the fill.
        EXPECT_TRUE (between (outline, fill, juce::Colour (0xff808080)) && ! near (outline, fill))
            << "theme " << theme << ", group outline: " << describe (outline);
        // The selected row of the list: the highlight gradient from top to bottom.
        const auto row = image.getPixelAt (140, 288);
        EXPECT_TRUE (between (row, over (ThemeRole::HiliteTop), over (ThemeRole::HiliteBottom)))
            << "theme " << theme << ", selected row: " << describe (row);
        // The range check alone could also accept the list's plain background; this shows that the
        // row really is highlighted.
        EXPECT_FALSE (near (row, over (ThemeRole::BoxBack))) << "theme " << theme;
        seen[theme].push_back (row);
    }
    // The two themes paint the controls differently.
    EXPECT_NE (seen[0], seen[2]);
    // The preferences are shared by the whole test program, so theme 0 and its colours are put
    // back for the tests that follow.
    Prefs().Theme = 0;
    ComputeThemeColours (Prefs());
}
