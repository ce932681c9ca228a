// The colour chooser, the swatch button and the track image chooser.

#include "WidgetTestSupport.h"

#include "settings/InstrumentTable.h"
#include "settings/TrackImageLibrary.h"
#include "widgets/ChooserState.h"
#include "widgets/ColorPicker.h"
#include "widgets/PickImage.h"

#include <gtest/gtest.h>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// Answers the call-out with what the test does to the pop-over.
void AnswerCallouts (std::function<int (CPopover&)> answer)
{
    // The function is copied into the runner, which stays in place after this returns. A second
    // call in the same test therefore replaces the first answer.
    Choosers().calloutRunner = [answer] (CPopover& p, const juce::String&) { return answer (p); };
}
} // namespace

TEST (ColorPicker, CellsStopAtTheColoursOfTheTable)
{
    EXPECT_EQ (CColorPicker::CellAt (CColorPicker::CellBounds (0).getCentre()), 0);
    EXPECT_EQ (CColorPicker::CellAt (CColorPicker::CellBounds (121).getCentre()), 121);
    // Cell bounds exist past the last colour, so a hit inside a cell is not enough: the last index
    // that counts is 121.
    for (int i : {122, 125, 127})
        EXPECT_EQ (CColorPicker::CellAt (CColorPicker::CellBounds (i).getCentre()), -1) << i;
    EXPECT_EQ (CColorPicker::CellAt ({5, 5}), -1);
}

TEST (ColorPicker, DoubleClickAndDoneGiveTheIndexPlusOne)
{
    CColorPicker picker (0, true);
    int ended = -1;
    juce::CallOutBox* none = nullptr;
    juce::ignoreUnused (none);
    // Without a call-out box EndCallout does nothing; run the picker inside one.
    AnswerCallouts ([&] (CPopover& p) {
        auto& c = static_cast<CColorPicker&> (p);
        c.mouseDown (mouseAt (c, CColorPicker::CellBounds (5).getCentre(), leftButton(), {-1, -1}, 2));
        // One is added so that 0 stays free for a cancelled call-out. Cell 5 gives 6 here, and
        // Choose turns that back into colour index 5.
        return c.selected + 1;
    });
    CPickColor swatch (9);
    EXPECT_TRUE (swatch.Choose());
    EXPECT_EQ (swatch.colourIndex, 5);
    ended = 0;
    AnswerCallouts ([&] (CPopover& p) {
        auto& c = static_cast<CColorPicker&> (p);
        // Cell 124 has no colour, and the answer 0 makes Choose return false, so the swatch keeps
        // the 5 from the first round.
        c.mouseDown (mouseAt (c, CColorPicker::CellBounds (124).getCentre()));
        return ended; // Cancel or Escape
    });
    EXPECT_FALSE (swatch.Choose());
    EXPECT_EQ (swatch.colourIndex, 5);
}

TEST (ColorPicker, RunsInACallOutBoxAndEndsWithItsResult)
{
    CColorPicker picker (3, true);
    // RunCallout returns only when the call-out has ended, so the click has to be queued first and
    // is delivered while the call-out runs.
    juce::MessageManager::callAsync ([&] {
        picker.mouseDown (mouseAt (picker, CColorPicker::CellBounds (5).getCentre(), leftButton(), {-1, -1}, 2));
    });
    EXPECT_EQ (picker.RunCallout ("Choose Color", {200, 200}), 6);
    CColorPicker second (3, true);
    juce::MessageManager::callAsync ([&] { second.cancel.triggerClick(); });
    EXPECT_EQ (second.RunCallout ("Choose Color", {200, 200}), 0);
    // With false as the second argument the cancel button is hidden, yet Escape must still end the
    // call-out with 0.
    CColorPicker third (3, false);
    juce::MessageManager::callAsync ([&] {
        third.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    });
    EXPECT_EQ (third.RunCallout ("Choose Color", {200, 200}), 0);
    EXPECT_FALSE (third.cancel.isVisible());
}

TEST (ColorPicker, SwatchTellsItsListener)
{
    struct Listener : juce::Component
    {
        int commands = 0, last = 0;
        void handleCommandMessage (int id) override
        {
            ++commands;
            last = id;
        }
    } listener;
    AnswerCallouts ([] (CPopover&) { return 12; });
    CPickColor swatch (0, &listener);
    EXPECT_TRUE (swatch.Choose());
    // The command reaches the listener through the message loop, so the counts mean nothing before
    // the loop has run.
    pump (50);
    EXPECT_EQ (swatch.colourIndex, 11);
    EXPECT_EQ (listener.commands, 1);
    EXPECT_EQ (listener.last, kColorChangedCommand);
}

TEST (PickImage, OffersEachPictureOnceAndGivesTheChoice)
{
    auto& table = InstrumentTable();
    table.rows.clear();
    const auto row = [] (int family, const char* picture, const char* name) {
        TInstrumentRow r {};
        r.family = family;
        r.picture = picture;
        r.displayName = name;
        return r;
    };
    // Rows 0 and 2 share a picture. Ordered by family and with the repeat dropped, the grid shows
    // rows 1, 0 and 3, so cell 1 is the flute and cell 3 is empty.
    table.rows.push_back (row (1, "Flute_png", "Flute"));
    table.rows.push_back (row (0, "Piano_png", "Piano"));
    table.rows.push_back (row (1, "Flute_png", "Piccolo"));
    table.rows.push_back (row (2, "Horn_png", "Horn"));
    CPickImage chooser (-1);
    EXPECT_EQ (TrackImages().pictures, (std::vector<int> {1, 0, 3}));
    auto& grid = chooser.grid;
    grid.mouseMove (mouseAt (grid, CPickImage::CImagePane::CellBounds (1).getCentre()));
    EXPECT_EQ (grid.getTooltip(), "Flute");
    EXPECT_EQ (grid.CellAt (CPickImage::CImagePane::CellBounds (3).getCentre()), -1);

    AnswerCallouts ([] (CPopover& p) {
        auto& c = static_cast<CPickImage&> (p);
        c.grid.mouseDown (mouseAt (c.grid, CPickImage::CImagePane::CellBounds (2).getCentre()));
        return 1;
    });
    // The runner's 1 only says that a choice was made. The result is the table row behind cell 2,
    // which is row 3.
    EXPECT_EQ (ChooseTrackImage (0, {0, 0}), 3);
    AnswerCallouts ([] (CPopover&) { return 0; });
    // A cancelled choice gives -1, because 0 is a valid row.
    EXPECT_EQ (ChooseTrackImage (0, {0, 0}), -1);
}
