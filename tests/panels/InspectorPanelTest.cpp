// The inspector panel on a score built in code: its tabs for each staff style (pictures),
// the refresh after undo, and clicks, typing, drags and menus on its pages.

#include "support/Screenshots.h"
#include "app/ResetAll.h"
#include "edit/UndoList.h"
#include "items/Playback.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "model/Track.h"
#include "panels/Inspector.h"
#include "platform/Fonts.h"
#include "settings/AppearancePrefs.h"
#include "settings/ThemeColours.h"
#include "widgets/ChooserState.h"

#include <gtest/gtest.h>

#include <map>

using namespace kantorel;

namespace
{
// Builds a mouse event by hand, with c as both the receiving component and the originator, so p
// and downAt are in c's own coordinates. With downAt left at its default, the press point equals p
// and the last argument, JUCE's "was dragged" flag, is false. A drag passes its press point and
// gets true as soon as the two differ. A negative x means "not given", so a press left of the
// component can't be expressed.
juce::MouseEvent At (juce::Component& c, juce::Point<int> p, juce::ModifierKeys mods = {}, juce::Point<int> downAt = { -1, -1 })
{
    const auto now = juce::Time::getCurrentTime();
    if (downAt.x < 0)
        downAt = p;
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p.toFloat(), mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, downAt.toFloat(), now, 1,
                             p != downAt);
}

juce::StringArray TabNames (juce::TabbedComponent& tabs)
{
    return tabs.getTabNames();
}

class InspectorPanel : public ::testing::Test
{
protected:
    // The three pages as the inspector's frame holds them, one shown at a time.
    struct TPages
    {
        // The numbers given to the constructors are the same ones Page() and ShowPage() take. The
        // pages must be declared before the references below, because members are initialised in
        // declaration order and the references are bound to what these pages hold.
        CInspectorPage track { 0 }, marks { 1 }, expressions { 2 };
        // The cast is unchecked: it relies on page 0 holding the track panel, and the next two
        // lines rely on pages 1 and 2 in the same way. Renumbering the pages means changing these
        // lines too.
        CTrackInfoPanel& trackPage = static_cast<CTrackInfoPanel&> (track.GetPage());
        CArticulationPanel& articulationPage = static_cast<CArticulationPanel&> (marks.GetPage());
        CExpressionPanel& expressionPage = static_cast<CExpressionPanel&> (expressions.GetPage());
        int shown = 0;
        CInspectorPage* Page (int p) { return p == 0 ? &track : p == 1 ? &marks : &expressions; }
        void setBounds (int x, int y, int w, int h)
        {
            for (int p = 0; p < 3; ++p)
                Page (p)->setBounds (x, y, w, h);
        }
        // No page or score is passed here. What the pages show comes from shared state, so a test
        // first sets Model().shownScore and the score's current track and then calls this.
        void Refresh() { RefreshInspector(); }
        void ShowPage (int p) { shown = p; }
        void paintEntireComponent (juce::Graphics& g, bool all) { Page (shown)->paintEntireComponent (g, all); }
    };
    CScore score;
    // Held by pointer so that the pages can be built after the score is in place and destroyed
    // before it goes. The raw pointer below points into this object and dangles once it is reset.
    std::unique_ptr<TPages> panel;
    CTrackInfoPanel* page = nullptr;

    void SetUp() override
    {
        // The fonts and colours of a program start.
        platform::registerBundledFonts();
        SetDefaultPreferences();
        ApplyThemeColours();
        ASSERT_TRUE (score.InitNew (3, 4, false));
        // Gives the three tracks distinct ids: 200, 201 and 202.
        for (int t = 0; t < 3; ++t)
            score.GetTracks()[t].uniqueId = 200 + t;
        // Track 0 alone gets a name here. The others stay unnamed, which the test of the fallback
        // name "Track 3" depends on.
        score.GetTracks()[0].SetName ("Flute");
        // The shown score and the current track are in place before the pages are constructed and
        // refreshed, so the first refresh already finds the "Flute" track.
        Model().shownScore = &score;
        score.GetCurrentPos().track = 0;
        panel = std::make_unique<TPages>();
        panel->setBounds (0, 0, 300, 760);
        page = &panel->trackPage;
        panel->Refresh();
    }
    void TearDown() override
    {
        // The pages go first, while the score they show still exists. The shared pointer is
        // cleared next, because the score is a member of the fixture and is destroyed soon after
        // this method returns.
        panel.reset();
        Model().shownScore = nullptr;
        ResetAll();
    }
    void Shoot (const juce::String& name)
    {
        // Same size as the bounds set in SetUp, so the page fills the picture exactly. A change to
        // one size needs the other changed as well.
        juce::Image shot (juce::Image::ARGB, 300, 760, true);
        {
            // The inner scope ends the Graphics object, and with it all drawing into the image,
            // before the image is handed on to be saved.
            juce::Graphics g (shot);
            g.fillAll (juce::Colour (0xff303438));
            panel->paintEntireComponent (g, true);
        }
        test::SaveScreenshot (shot, name);
    }
    void Type (juce::Label& field, const juce::String& text)
    {
        // The synchronous notification runs the field's listeners before setText returns, so a
        // test can check the score on its next line. JUCE notifies when the text differs from what
        // the label holds, so typing the same text again would do nothing.
        field.setText (text, juce::sendNotificationSync);
    }
};
} // namespace

// Track 0 goes through the five styles in turn, and each tab is drawn after its names are checked.
// The names decide the picture files, so a renamed tab also renames its picture.
TEST_F (InspectorPanel, EveryTabOfEveryStaffStyle)
{
    const char* const styles[5] = { "normal", "piano", "organ", "percussive", "tablature" };
    for (int style = 0; style < 5; ++style)
    {
        // Style 0 skips the change because a new track already has it. The short circuit matters:
        // ChangeStaffStyle is not called for the style the track starts with.
        ASSERT_TRUE (style == 0 || ChangeStaffStyle (score, 0, style));
        panel->Refresh();
        const auto names = TabNames (*page->tabs);
        // Styles 0 and 4 (normal and tablature) have Tuning as the fourth tab, style 3
        // (percussive) has Drum Map, and the two styles between them, piano and organ, have three
        // tabs.
        if (style == 0 || style == 4)
            EXPECT_EQ (names, (juce::StringArray { "Playback", "Settings", "Show", "Tuning" }));
        else if (style == 3)
            EXPECT_EQ (names, (juce::StringArray { "Playback", "Settings", "Show", "Drum Map" }));
        else
            EXPECT_EQ (names.size(), 3);
        for (int tab = 0; tab < page->tabs->getNumTabs(); ++tab)
        {
            page->tabs->setCurrentTabIndex (tab);
            // For style 3 and the tab "Drum Map" this gives "inspector-percussive-drum-map.png":
            // lower case, with each space turned into a hyphen.
            Shoot ("inspector-" + juce::String (styles[style]) + "-" + names[tab].toLowerCase().replace (" ", "-") + ".png");
        }
    }
    for (int p = 1; p < 3; ++p)
    {
        panel->ShowPage (p);
        Shoot (p == 1 ? "inspector-articulations.png" : "inspector-expressions.png");
    }
}

// The chosen tab survives a change of track as long as the new track has a tab at that index, even
// one with another name. From the percussive track to the normal one, index 3 stays and its name
// changes from "Drum Map" to "Tuning".
TEST_F (InspectorPanel, TheFourthTabFollowsTheTrack)
{
    ASSERT_TRUE (ChangeStaffStyle (score, 1, kPercussiveStaff));
    ASSERT_TRUE (ChangeStaffStyle (score, 2, kPianoSystem));
    score.GetCurrentPos().track = 1;
    panel->Refresh();
    page->tabs->setCurrentTabIndex (3);
    EXPECT_EQ (page->tabs->getCurrentTabName(), "Drum Map");
    score.GetCurrentPos().track = 0;
    panel->Refresh();
    EXPECT_EQ (page->tabs->getCurrentTabIndex(), 3);
    EXPECT_EQ (page->tabs->getCurrentTabName(), "Tuning");
    score.GetCurrentPos().track = 2;
    panel->Refresh();
    // A piano system has three tabs, so index 3 no longer exists and the selection falls back to
    // the first tab.
    EXPECT_EQ (page->tabs->getCurrentTabIndex(), 0);
    // No track named by the position: the first; a type out of range shows as tablature.
    score.GetCurrentPos().track = -1;
    score.GetTracks()[0].trackType = 9;
    panel->Refresh();
    EXPECT_EQ (page->nameField.getText(), "Flute");
    EXPECT_TRUE (page->styleButtons[4].getToggleState());
}

// The fallback name is display text: the field shows "Track 3", counted from one, for the track at
// index 2, while the stored name stays empty. That is why undoing the typed name brings "Track 3"
// back to the field but "" to the track.
TEST_F (InspectorPanel, NamesWithFallbackAndUndoRefreshesThePage)
{
    score.GetCurrentPos().track = 2;
    panel->Refresh();
    EXPECT_EQ (page->nameField.getText(), "Track 3");
    EXPECT_EQ (page->groupField.getText(), "");
    Type (page->nameField, "Oboe");
    EXPECT_EQ (score.GetTracks()[2].GetName(), "Oboe");
    EXPECT_EQ (score.GetUndoCount(), 1);
    CUndoList (score).Undo();
    EXPECT_EQ (score.GetTracks()[2].GetName(), "");
    EXPECT_EQ (page->nameField.getText(), "Track 3"); // the undone step refreshed the page
}

// The size field holds values to 6..64: 80 is stored as 64 and 3 as 6. The transposition field
// takes negative numbers.
TEST_F (InspectorPanel, FieldsClampAndRecordSteps)
{
    Type (page->pointSizeField, "80");
    EXPECT_EQ (score.GetTracks()[0].staffSize, 64);
    Type (page->pointSizeField, "3");
    EXPECT_EQ (score.GetTracks()[0].staffSize, 6);
    Type (page->partTranspositionField, "-7");
    EXPECT_EQ (score.GetTracks()[0].transposeSteps, -7);
    Type (page->lowNoteField, "40");
    EXPECT_EQ (score.GetTracks()[0].rangeLow, 40);
    // Four edits, four steps: a value that had to be clamped still counts as one ordinary edit.
    EXPECT_EQ (score.GetUndoCount(), 4);
    EXPECT_EQ (page->partTranspositionField.minValue, -48); // drags reach negative values
}

TEST_F (InspectorPanel, StemAndShowClicksAndStaffLines)
{
    int voice = -1, which = -1;
    // The point is (97, 92). The buttons start at x 50 and are 23 wide, the rows start at y 24 and
    // are 34 apart. So x 97 is one pixel past the edge at 96, in the third button, and y 92 is the
    // row of voice 2. Without the extra pixel the point would lie on a shared edge.
    ASSERT_TRUE (CStemPanel::ButtonAt ({ 50 + 23 + 23 + 1, 24 + 34 * 2 }, voice, which));
    EXPECT_EQ (voice, 2);
    EXPECT_EQ (which, 2);
    // The shared edge of two buttons belongs to the left one.
    ASSERT_TRUE (CStemPanel::ButtonAt ({ 50 + 23, 24 }, voice, which));
    EXPECT_EQ (which, 0);
    // The stem panel acts as one button, so its click handler needs to know where the press was.
    // The test stores that point itself: x 78 lies in the second button of the first row, which
    // gives voice 0 the direction 1.
    page->stemPanel.downPos = { 50 + 23 + 5, 24 };
    page->buttonClicked (&page->stemPanel);
    EXPECT_EQ (score.GetTracks()[0].GetVoiceStemDirection (0), 1);
    EXPECT_EQ (score.GetUndoCount(), 1);

    auto& flatBeams = *page->showBoxes[6];
    // The modifiers are those held at the press, stored in the box. With Ctrl the new state goes
    // to all three tracks, each with its own undo step, which takes the count from 1 to 4.
    flatBeams.downMods = juce::ModifierKeys::ctrlModifier;
    flatBeams.setToggleState (true, juce::dontSendNotification);
    page->buttonClicked (&flatBeams);
    for (int t = 0; t < 3; ++t)
        EXPECT_TRUE (GetShowFlag (score.GetTracks()[t], 6));
    EXPECT_EQ (score.GetUndoCount(), 4);

    auto& preview = page->staffPreview;
    preview.setSize (252, 140);
    // Pressing the first line square adds 0x8000 to the map. The 1984 is 0x7C0, the five bits 6 to
    // 10, which stay set. The undo count is still 4 afterwards, so this edit marks no step.
    preview.mouseDown (At (preview, CTPStaffBox::LineSquare (0, 252).getCentre()));
    EXPECT_EQ (score.GetTracks()[0].lineMap, 1984 | 0x8000);
    EXPECT_EQ (score.GetUndoCount(), 4);
}

TEST_F (InspectorPanel, VoiceTableChannelSlidersAndLastPixel)
{
    auto& track = score.GetTracks()[0];
    track.SetNumVoices (3);
    panel->Refresh();
    auto& table = page->voiceTable;
    // Three voice rows of 16 pixels under a header of 20, 68 in all. The points below are built
    // from the same numbers: y 41 is 20 + 16 + 5, in the row of voice 1, and y 25 is in the row of
    // voice 0.
    EXPECT_EQ (table.getHeight(), 3 * 16 + 20);
    // A tap on a channel cell opens the typed field; 20 becomes 16.
    const juce::Point<int> channelCell { VoiceTableColumnLeft (3) + 5, 20 + 16 + 5 };
    table.mouseDown (At (table, channelCell));
    table.mouseUp (At (table, channelCell));
    ASSERT_TRUE (table.channelField.getParentComponent() == &table);
    table.channelField.setText ("20", juce::sendNotificationSync);
    // Channels are typed from one and stored from zero: 20 is limited to 16 and stored as 15.
    EXPECT_EQ (track.voices[1].channel, 15);
    // Holding it opens the menu with the channel ticked; the choice with Ctrl goes to the following voices.
    int ticked = -1;
    // Stands in for showing the menu: it notes the ticked item and returns the id to choose. Ids
    // are one above the stored channel, so channel 15 is ticked as 16 and the answer 3 becomes
    // channel 2.
    Choosers().menuRunner = [&] (juce::PopupMenu& menu)
    {
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().isTicked)
                ticked = it.getItem().itemID;
        return 3;
    };
    table.mouseDown (At (table, channelCell, juce::ModifierKeys::ctrlModifier));
    // No release is sent, and running the message loop for up to 400 ms gives the press time to
    // count as a hold and open the menu.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (400);
    EXPECT_EQ (ticked, 16);
    EXPECT_EQ (track.voices[1].channel, 2);
    EXPECT_EQ (track.voices[2].channel, 2);
    // The table shows three voices, yet the Ctrl choice also reaches voice 7: "following voices"
    // covers those beyond the number in use.
    EXPECT_EQ (track.voices[7].channel, 2);
    table.mouseUp (At (table, channelCell)); // after the menu: no typed field
    EXPECT_EQ (table.channelField.getParentComponent(), nullptr);

    // A volume drag with Alt sets every voice; Ctrl resets one voice to 96 without a slider.
    std::vector<std::array<int, 4>> sent;
    // Records each controller call as track, voice, controller and value, so the test can check
    // both what was sent and how often.
    InspectorState().services.setVoiceController = [&] (int t, int v, int c, int value) { sent.push_back ({ t, v, c, value }); };
    const juce::Point<int> volume { VoiceTableColumnLeft (5) + 5, 25 };
    table.mouseDown (At (table, volume));
    ASSERT_NE (table.dragSlider, nullptr);
    table.mouseDrag (At (table, volume + juce::Point<int> (30, 0), juce::ModifierKeys::altModifier, volume));
    table.mouseUp (At (table, volume + juce::Point<int> (30, 0)));
    EXPECT_EQ (table.dragSlider, nullptr);
    ASSERT_EQ (sent.size(), 1u);
    // The whole gesture sends one message. Voice -1 stands for every voice, 7 is the MIDI channel
    // volume controller, and the drag of 30 pixels ends at the value 30.
    EXPECT_EQ (sent[0], (std::array<int, 4> { 0, -1, 7, 30 }));
    table.mouseDown (At (table, volume, juce::ModifierKeys::ctrlModifier));
    EXPECT_EQ (table.dragSlider, nullptr);
    EXPECT_EQ (sent.back(), (std::array<int, 4> { 0, 0, 7, 96 }));
    // The table's last pixel finds no column: nothing happens.
    const auto count = sent.size();
    table.mouseDown (At (table, { kVoiceTableWidth - 1, 25 }));
    EXPECT_EQ (sent.size(), count);
    EXPECT_EQ (table.dragSlider, nullptr);
    // A volume of -1 means none is set, and the cell shows a dash in place of a number.
    track.voices[2].volume = -1;
    EXPECT_EQ (CVoicePanel::CellText (track, 2, 5), "-");
}

TEST_F (InspectorPanel, DrumStaffDragMakesOneStepAndMenusAnswerOrFindThePageGone)
{
    ASSERT_TRUE (ChangeStaffStyle (score, 0, kPercussiveStaff));
    auto& track = score.GetTracks()[0];
    // Entry i gets the pitch 35 + i, so each pitch belongs to one entry. The pitch swap and the
    // search by pitch further down are both worked out from this numbering.
    for (int i = 0; i < CTrack::kNumDrumParts; ++i)
        track.drumMap[i].pitch = (int16_t) (35 + i);
    panel->Refresh();
    const int steps = score.GetUndoCount();
    auto& staff = page->drumStaff;
    // The columns start at x 20 and are 24 wide, so x 97 lies in the column of entry 3.
    const juce::Point<int> head { 20 + 24 * 3 + 5, 50 };
    staff.mouseDown (At (staff, head));
    EXPECT_EQ (page->selectedDrumEntry, 3);
    staff.mouseDown (At (staff, { 5, 50 })); // left of the first column
    EXPECT_EQ (page->selectedDrumEntry, 3);
    // Three moves of one drag, the last far above the staff. The position ends at 10 and does not
    // follow the mouse further, and the drag as a whole adds one undo step.
    for (int y : { 40, 20, -100 })
        staff.mouseDrag (At (staff, { head.x, y }, {}, head));
    EXPECT_EQ (track.GetDrumPartStaffPos (3), 10);
    EXPECT_EQ (score.GetUndoCount(), steps + 1);

    // The head menu through the runner: shape 7 chosen.
    Choosers().menuRunner = [] (juce::PopupMenu&) { return 8; };
    page->drumPanel.HandleClick (CDrumPanel::HeadRect().getCentre());
    EXPECT_EQ (track.GetDrumPartHead (3), 7);
    // The pitch menu: the pitch of entry 5 swaps.
    Choosers().menuRunner = [] (juce::PopupMenu&) { return 35 + 5 + 1; };
    page->drumPanel.HandleClick (CDrumPanel::PitchRect().getCentre());
    EXPECT_EQ (track.GetDrumPartPitch (3), 40);
    EXPECT_EQ (track.GetDrumPartPitch (5), 38);
    // Dismissed, or the page gone before the menu returns: nothing.
    const int now = score.GetUndoCount();
    // A result of 0 is a dismissed menu. The second call has a real choice but a null page, as
    // when the page was deleted while the menu was open.
    DrumMenuCallback (0, page, 0);
    DrumMenuCallback (9, nullptr, 1);
    EXPECT_EQ (score.GetUndoCount(), now);
    page->SelectDrumPartByPitch (35 + 40);
    EXPECT_EQ (page->selectedDrumEntry, 40);
}

TEST_F (InspectorPanel, ColourSwatchChangesTheTrackWithoutAStep)
{
    page->colourSwatch.colourIndex = 17;
    // Calls the handler directly, as JUCE would on delivering a posted command message. The
    // handler reads the index from the swatch, so that is set first.
    page->handleCommandMessage (kColorChangedCommand);
    EXPECT_EQ (score.GetTracks()[0].GetColor(), 17);
    EXPECT_EQ (score.GetUndoCount(), 0);
    // Without an undo step, the modified flag is what records that the score changed.
    EXPECT_TRUE (score.IsModified());
    page->handleCommandMessage (12); // other messages are ignored
    EXPECT_EQ (score.GetTracks()[0].GetColor(), 17);
}

// Uses no fixture: the names and codes are looked up without a score or any page.
TEST (ArticulationGrid, EachNormalCellIsNamedByTheMarkItsEntryGoverns)
{
    // Cells 15 to 23: the marks of codes 31 to 39, which the entries play and "Apply"
    // changes, not the articulation palette's order.
    const struct
    {
        int cell;
        const char* name;
    } cases[] = { { 0, "Accent" },           { 14, "Down Bow Inverted" }, { 15, "Arpeggio" },
                  { 16, "Tremolo Eighths" }, { 19, "Tremolo Sixty Fourths" }, { 20, "Natural Harmonic" },
                  { 21, "Artificial Harmonic" }, { 22, "Plus Sign" },  { 23, "Fermata" } };
    for (const auto& c : cases)
    {
        EXPECT_EQ (CMarkTablePane::CellName (c.cell, false), c.name) << c.cell;
        // The mark code is the cell number plus 16, so cell 15 gives 31 and cell 23 gives 39.
        // Cells outside 0..23 have the empty name checked below.
        EXPECT_EQ (MarkCodeOfEntry (MarkGridEntry (c.cell, false)), c.cell + 16);
    }
    EXPECT_EQ (CMarkTablePane::CellName (24, false), "");
    EXPECT_EQ (CMarkTablePane::CellName (-1, false), "");
    // The name the track's table stores with an entry (and matches against an
    // instrument's articulation switches) is the name of its cell.
    for (const bool jazz : { false, true })
        for (int cell = 0; cell < (jazz ? 12 : 24); ++cell)
            EXPECT_TRUE (ArticulationEntryName (MarkGridEntry (cell, jazz)).equalsIgnoreCase (CMarkTablePane::CellName (cell, jazz)))
                << (jazz ? "jazz " : "") << "cell " << cell << ": " << ArticulationEntryName (MarkGridEntry (cell, jazz))
                << " / " << CMarkTablePane::CellName (cell, jazz);
}

TEST_F (InspectorPanel, ArticulationGridSelectsEntriesAndThePaneWritesTheTrack)
{
    auto& art = panel->articulationPage;
    art.grid.buttonClicked (&art.grid.jazzButton);
    // Runs the message loop briefly so that messages posted by the click are handled before the
    // selection is read. The later clicks in the grid do the same.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    // The jazz entries follow the 24 normal ones, so the first jazz cell is entry 24. Cells are 24
    // pixels wide: x 77 is in cell 3, which is entry 27.
    EXPECT_EQ (InspectorState().selectedEntry, 24);
    art.grid.mouseDown (At (art.grid, { 3 * 24 + 5, 35 }));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    EXPECT_EQ (InspectorState().selectedEntry, 27);
    EXPECT_EQ (CMarkTablePane::CellName (3, true), "Smooth Lift");
    art.pane.durationField.setText ("150", juce::sendNotificationSync);
    EXPECT_EQ (score.GetTracks()[0].articulationTable.entries[27].durValue, 150);
    EXPECT_EQ (score.GetUndoCount(), 0);
    EXPECT_TRUE (score.IsModified());
    art.pane.durationField.setText ("0", juce::sendNotificationSync); // 1..200 here
    EXPECT_EQ (score.GetTracks()[0].articulationTable.entries[27].durValue, 1);
    // Another track and back: the edited value is shown again.
    score.GetCurrentPos().track = 1;
    panel->Refresh();
    score.GetCurrentPos().track = 0;
    panel->Refresh();
    EXPECT_EQ (art.pane.durationField.GetValue(), 1);
    art.grid.buttonClicked (&art.grid.normalButton);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    EXPECT_EQ (InspectorState().selectedEntry, 0);
}

TEST_F (InspectorPanel, ExpressionPageFieldsAndVolumeController)
{
    auto& ex = panel->expressionPage;
    ex.durationField.setText ("0", juce::sendNotificationSync); // 0 accepted here
    EXPECT_EQ (ex.current->durValue, 0);
    ex.dynamicFields[3].setText ("300", juce::sendNotificationSync);
    EXPECT_EQ (score.GetTracks()[0].dynamics[3], 127);
    // Setting the state without a notification and then calling buttonClicked runs the handler
    // once, with the box already in its new state, as after a real click.
    ex.velocityBox.setToggleState (true, juce::dontSendNotification);
    ex.buttonClicked (&ex.velocityBox);
    ex.buttonClicked (&ex.velocityTypes[2]);
    EXPECT_EQ (ex.current->velocityType, 2);
    ex.velocityBox.setToggleState (false, juce::dontSendNotification);
    ex.buttonClicked (&ex.velocityBox); // unchecked: "Add to velocity" again
    EXPECT_EQ (ex.current->velocityType, 0);
    EXPECT_TRUE (ex.velocityTypes[0].getToggleState());
    // The first item of the list, id 1, is stored as controller -1. JUCE uses id 0 for "nothing
    // selected", so a list's items can't start there.
    ex.volumeControllerList.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (score.GetTracks()[0].volumeController, -1);
    EXPECT_EQ (score.GetUndoCount(), 0);
    EXPECT_TRUE (score.IsModified());
}

// Has no expectations: it passes if refreshing, clicking and drawing get through with no score and
// then with a score that was never given tracks.
TEST_F (InspectorPanel, NothingShownOrNoTracks)
{
    Model().shownScore = nullptr;
    panel->Refresh();
    CScore empty;
    Model().shownScore = &empty;
    panel->Refresh();
    page->buttonClicked (&page->stemPanel);
    page->voiceTable.mouseDown (At (page->voiceTable, { 30, 25 }));
    Shoot ("inspector-no-tracks.png");
    // The local score is destroyed at the end of this body, before TearDown removes the pages, so
    // the shared pointer must leave it now.
    Model().shownScore = &score;
}

TEST_F (InspectorPanel, ContextMenuEntriesFollowTheTrackCount)
{
    struct Case
    {
        int tracks, current;
        bool next, previous;
    };
    // Item 2 goes to the next track and item 3 to the previous one. With one track both are
    // disabled, at either end one is, and in the middle neither.
    for (auto c : { Case { 1, 0, false, false }, Case { 3, 0, true, false }, Case { 3, 2, false, true }, Case { 3, 1, true, true } })
    {
        CScore s;
        ASSERT_TRUE (s.InitNew (c.tracks, 1, false));
        Model().shownScore = &s;
        s.GetCurrentPos().track = c.current;
        std::map<int, bool> enabled;
        Choosers().menuRunner = [&] (juce::PopupMenu& menu)
        {
            for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
                enabled[it.getItem().itemID] = it.getItem().isEnabled;
            // Chooses item 2 even in the cases where it is disabled. There movedTo must stay -1,
            // so the page can't rely on the menu alone to hold back an impossible move.
            return 2;
        };
        int movedTo = -1;
        InspectorState().services.moveCursorTo = [&] (int track, int, int) { movedTo = track; };
        page->mouseDown (At (*page, { 5, 5 }, juce::ModifierKeys::rightButtonModifier));
        EXPECT_EQ (enabled[2], c.next);
        EXPECT_EQ (enabled[3], c.previous);
        EXPECT_EQ (movedTo, c.next ? c.current + 1 : -1);
        Model().shownScore = &score;
    }
}

TEST_F (InspectorPanel, ShowAbbreviationWithCtrlChangesEveryTrack)
{
    auto& box = page->showAbbreviationBox;
    box.setToggleState (true, juce::dontSendNotification);
    box.downMods = 0;
    page->buttonClicked (&box);
    EXPECT_NE (score.GetTracks()[0].displayFlags & CTrack::kShowAbbr, 0);
    EXPECT_EQ (score.GetTracks()[1].displayFlags & CTrack::kShowAbbr, 0);
    box.downMods = juce::ModifierKeys::ctrlModifier;
    page->buttonClicked (&box);
    for (int t = 0; t < 3; ++t)
        EXPECT_NE (score.GetTracks()[t].displayFlags & CTrack::kShowAbbr, 0) << t;
    // One step for the plain click and one for the Ctrl click, although the latter reaches several
    // tracks. This differs from the boxes of the Show tab, where Ctrl makes a step per track.
    EXPECT_EQ (score.GetUndoCount(), 2);
}

TEST_F (InspectorPanel, MarkPaneTremoloSidesAndDialogMode)
{
    CMarkPlaybackPane pane;
    pane.Build (true, false, true);
    // The braces zero every field, so the values checked later come from the pane or from the two
    // lines below. The pane edits this record through the pointer given to Load, so the record
    // must outlive its use.
    TPlayback record {};
    record.index = 20;
    record.offsetClock1 = -9;
    pane.Load (&record);
    pane.tremoloBox.setToggleState (true, juce::dontSendNotification);
    pane.buttonClicked (&pane.tremoloBox);
    EXPECT_EQ (record.tremolo, 2); // index 20: two repetitions
    pane.unmeasuredButton.setToggleState (true, juce::dontSendNotification);
    pane.buttonClicked (&pane.unmeasuredButton);
    // The sign holds the kind of tremolo and the size holds the repetitions: -2 is two
    // repetitions, unmeasured.
    EXPECT_EQ (record.tremolo, -2);
    pane.repetitionsField.setText ("9", juce::sendNotificationSync);
    EXPECT_EQ (record.tremolo, -5); // 0..5, the sign kept
    // The offset field serves both ends of the mark. Choosing the end side loads offsetClock1,
    // here -9, and the next typed value goes there, limited to -127, while offsetClock0 stays 0.
    pane.buttonClicked (&pane.endButton);
    EXPECT_EQ (pane.side, 1);
    EXPECT_EQ (pane.offsetField.GetValue(), -9);
    pane.offsetField.setText ("-300", juce::sendNotificationSync);
    EXPECT_EQ (record.offsetClock1, -127);
    EXPECT_EQ (record.offsetClock0, 0);
    pane.changeTrackBox.setToggleState (true, juce::dontSendNotification);
    pane.buttonClicked (&pane.changeTrackBox);
    pane.changeScoreBox.setToggleState (true, juce::dontSendNotification);
    pane.buttonClicked (&pane.changeScoreBox);
    // With the track box and then the score box ticked, the wider scope is reported.
    EXPECT_EQ (pane.GetChangeScope(), 2);
    // Dialog mode never writes the score.
    EXPECT_FALSE (score.IsModified());
}

TEST_F (InspectorPanel, BankCellNoneClearsTheBankAndKeepsTheProgram)
{
    auto& track = score.GetTracks()[0];
    // The low byte, 5, is the program and the bits above it hold the bank.
    track.voices[0].patchId = 0x00010005;
    std::vector<int> patches;
    InspectorState().services.setVoicePatch = [&] (int, int, int patch) { patches.push_back (patch); };
    int items = 0;
    Choosers().menuRunner = [&] (juce::PopupMenu& menu)
    {
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            ++items;
        return 1;
    };
    auto& table = page->voiceTable;
    table.mouseDown (At (table, { VoiceTableColumnLeft (8) + 5, 25 }));
    EXPECT_GE (items, 1);
    ASSERT_EQ (patches.size(), 1u);
    // Every bit above the low byte is set, which stands for "no bank", and the program 5 is kept:
    // 0xFFFFFF05 as a 32-bit number. Clearing the whole id would lose the program.
    EXPECT_EQ (patches[0], ~0xff | 5);
    Choosers().menuRunner = [] (juce::PopupMenu&) { return 0; }; // dismissed
    table.mouseDown (At (table, { VoiceTableColumnLeft (8) + 5, 25 }));
    EXPECT_EQ (patches.size(), 1u);
}
