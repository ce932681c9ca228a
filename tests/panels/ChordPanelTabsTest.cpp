// The chord page's keyboard notes, its Settings tab writing the score's chord options
// (a bass style turns the bass on the bottom on) and its Font tab holding typed sizes.

#include "items/GuitarLib.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "panels/ChordPanel.h"
#include "panels/ChordPanelTabs.h"
#include "panels/InsertItemTask.h"
#include "panels/PaletteCommands.h"
#include "edit/UndoList.h"
#include "model/TrkBar.h"
#include "panels/StepInput.h"
#include "platform/Fonts.h"
#include "settings/ThemeColours.h"
#include "widgets/ToolState.h"
#include "support/Screenshots.h"

#include <gtest/gtest.h>

using namespace kantorel;
using namespace kantorel::test;

// Drives the chord page and its helper functions and checks what reaches the score, the tool state
// and the page's own fields. The page finds its score through Model().shownScore and shares the
// tool state, guitar library and MIDI callbacks, which are globals. The page tests therefore put
// their own values there, work the page in an inner scope, and restore or clear the globals once
// it is gone. Controls are driven through ids, texts and callbacks instead of real mouse events.
TEST (ChordKeyboard, AFrameSoundsItsOpenAndFrettedStringsAboveTheCapo)
{
    TGuitarTuning tuning {};
    tuning.numStrings = 6;
    const uint8_t open[6] = { 64, 59, 55, 50, 45, 40 }; // highest first
    std::copy (open, open + 6, tuning.pitches);
    CGuitarFrame frame {};
    frame.numStrings = 6;
    // Strings run in the order of the pitches above, so the notes are 64+0, 59+1, 55+0, 50+2 and
    // 45+3; the -1 adds nothing, and the result comes back lowest first.
    const int8_t c[6] = { 0, 1, 0, 2, 3, -1 }; // C major, low string muted
    std::copy (c, c + 6, frame.fretPos);
    EXPECT_EQ (FrameSoundingNotes (frame, tuning), (std::vector<int> { 48, 52, 55, 60, 64 }));
    // The same shape from the fifth fret: rows count from the first fret shown.
    frame.startFret = 5;
    // Row r now means fret 5 + r - 1: 59+5=64, 50+6=56 and 45+7=52, while the open strings stay at
    // 64 and 55. Equal notes are not merged, so 64 appears twice.
    EXPECT_EQ (FrameSoundingNotes (frame, tuning), (std::vector<int> { 52, 55, 56, 64, 64 }));
    frame.startFret = 0;
    frame.capo = 2;
    EXPECT_EQ (FrameSoundingNotes (frame, tuning).front(), 50);
    // A frame with more strings than its tuning sounds only the tuning's.
    frame.numStrings = 16;
    EXPECT_EQ (FrameSoundingNotes (frame, tuning).size(), 5u);
    TGuitarTuning none {};
    EXPECT_TRUE (FrameSoundingNotes (frame, none).empty());
}

TEST (ChordTabs, SizesAndSpellingsByType)
{
    // Item n stands for size 50 + 5n, so item 10 is 100; an item past the end is held to that
    // size.
    EXPECT_EQ (ChordSizeOfItem (0), 50);
    EXPECT_EQ (ChordSizeOfItem (10), 100);
    EXPECT_EQ (ChordSizeOfItem (99), 100);
    // The way back: (80 - 50) / 5 = 6 and (90 - 50) / 5 = 8. A size below the smallest falls to
    // item 0.
    EXPECT_EQ (ChordItemOfSize (80), 6);
    EXPECT_EQ (ChordItemOfSize (90), 8);
    EXPECT_EQ (ChordItemOfSize (7), 0);
    EXPECT_EQ (ChordTypeSpellings (0).size(), 7);
    EXPECT_EQ (ChordTypeSpellings (1)[3], "C-");
    EXPECT_EQ (ChordTypeSpellings (4)[1], "+, o, 0");
    EXPECT_TRUE (ChordTypeSpellings (5).isEmpty());
}

TEST (ChordTabs, SettingsAndFontsWriteTheShownScore)
{
    CScore score;
    ASSERT_TRUE (score.InitNew (1, 2, false));
    Model().shownScore = &score;
    {
        CChordPanel page;
        page.setSize (248, 700);
        page.ShowTab (1);
        EXPECT_TRUE (page.settings.isVisible());
        EXPECT_FALSE (page.frames.isVisible());
        // A bass style turns the bass on the bottom on.
        ASSERT_FALSE (score.GetChordOptions().bassBelow);
        // The state is set silently and the handler called by hand, so it runs once and finds the
        // button already on.
        page.settings.jazz2.setToggleState (true, juce::dontSendNotification);
        page.settings.jazz2.onClick();
        EXPECT_TRUE (score.GetChordOptions().bassBelow);
        EXPECT_EQ (score.GetChordOptions().belowStyle, 2);
        // The Size of type "Minor".
        page.settings.type.setSelectedId (2, juce::sendNotificationSync);
        // Combo ids start at 1 because JUCE uses 0 for no selection: id 2 above is kinds[1], and
        // id 11 is size item 10, which is 100. The type is picked first because the size goes to
        // the type then chosen.
        page.settings.size.setSelectedId (11, juce::sendNotificationSync);
        EXPECT_EQ (score.GetChordOptions().kinds[1].scale, 100);
        EXPECT_EQ (score.GetChordOptions().kinds[0].scale, TChordKindOptions {}.scale);
        SaveScreenshot (page.createComponentSnapshot (page.getLocalBounds()), "chord-page-settings");
        page.ShowTab (2);
        // setText with false sends no change message, so the handler is called directly. 99 is
        // above the largest size and is stored as 72.
        page.fonts.size[0].setText ("99", false);
        page.fonts.size[0].onTextChange();
        EXPECT_EQ (score.GetScoreFont (CScore::kGuitarFont).size, 72);
        // A box is briefly empty while a size is being retyped, so empty text must leave the
        // stored size alone.
        const int kept = score.GetScoreFont (CScore::kGuitarFretFont).size;
        page.fonts.size[1].setText ("", false);
        page.fonts.size[1].onTextChange();
        EXPECT_EQ (score.GetScoreFont (CScore::kGuitarFretFont).size, kept);
        SaveScreenshot (page.createComponentSnapshot (page.getLocalBounds()), "chord-page-font");
        page.ShowTab (0);
        SaveScreenshot (page.createComponentSnapshot (page.getLocalBounds()), "chord-page-chords");
    }
    Model().shownScore = nullptr;
}

TEST (ChordPage, TheIntervalButtonStoresItsChoiceInTheToolState)
{
    const int kept = ToolState().chordInterval;
    {
        ToolState().chordInterval = -1;
        CChordPanel page;
        page.setSize (248, 700);
        auto& button = page.intervalButton;
        EXPECT_EQ (button.selected, -1) << "none shown";
        EXPECT_EQ (button.cellCount, 5);
        const auto cell = [&button] (int i) { return button.cells[i].getCentre(); };
        // Cells 0 to 3 choose intervals 0 to 3 and cell 4 switches the dot, which adds 7. From
        // none, cell 1 gives 1, the dot 1 + 7 = 8, cell 0 with the dot on 7, the dot again 0, cell
        // 0 once more clears the choice to -1, and cell 3 gives 3. The clicks build on one
        // another, so their order matters.
        const struct
        {
            int cell, interval;
        } clicks[] = { { 1, 1 }, { 4, 8 }, { 0, 7 }, { 4, 0 }, { 0, -1 }, { 3, 3 } };
        for (const auto& c : clicks)
        {
            page.ChooseInterval (cell (c.cell));
            EXPECT_EQ (ToolState().chordInterval, c.interval) << "after cell " << c.cell;
        }
    }
    // 9 is 2 + 7, so a new page must open with cell 2 chosen and the dot on.
    ToolState().chordInterval = 9;
    {
        CChordPanel page;
        EXPECT_EQ (page.intervalButton.selected, 2);
        EXPECT_TRUE (page.intervalButton.dotted);
    }
    ToolState().chordInterval = kept;
}

TEST (ChordPage, MidiChordsCountOnlyWithTheToggleOnAndMidiIdle)
{
    auto& lib = GuitarLib();
    const auto frames = lib.frames;
    // The library holds one D chord, so the notes 62, 66 and 69 (D, F sharp, A) have no other
    // frame to match.
    lib.frames = { NewDefaultFrame ({ 2, 2, 0, 0 }, "D") };
    auto& services = Panels().services;
    auto& step = StepInputServices();
    // The callbacks below hold these locals by reference, so they are set to null before the test
    // returns.
    int cleared = 0, taken = 0;
    bool busy = false;
    services.clearMidiInput = [&] { ++cleared; };
    services.takeMidiChord = [&]
    {
        ++taken;
        return std::vector<int> { 62, 66, 69 };
    };
    step.midiBusy = [&] { return busy; };
    const int tab = ToolState().panelTab;
    ToolState().panelTab = 2;
    {
        CChordPanel page;
        EXPECT_FALSE (page.midiEnabled) << "off at start";
        EXPECT_FALSE (page.PollMidiChord());
        EXPECT_EQ (cleared, 1) << "with input off the queue is emptied";
        // With input off, waiting notes are dropped unread, so chords played earlier cannot turn
        // up once input is switched on.
        EXPECT_EQ (taken, 0);
        page.midiButton.setToggleState (true, juce::sendNotificationSync);
        EXPECT_TRUE (page.midiEnabled);
        EXPECT_EQ (cleared, 2) << "a toggle empties the queue";
        busy = true;
        EXPECT_FALSE (page.PollMidiChord());
        EXPECT_EQ (taken + cleared, 2) << "nothing while MIDI is busy";
        busy = false;
        int index = -1;
        CGuitarFrame expected;
        // The expected frame is worked out before the poll, from the same library, notes and chord
        // index.
        ASSERT_TRUE (MidiChordFrame (lib, { 62, 66, 69 }, Panels().currentChordIndex, index, expected));
        EXPECT_TRUE (page.PollMidiChord());
        EXPECT_EQ (taken, 1);
        EXPECT_EQ (page.chord.root, expected.root % 12) << "the held chord's frame is the current chord";
        EXPECT_EQ (page.rootBox.getSelectedId(), expected.root % 12 + 1);
        page.midiButton.setToggleState (false, juce::sendNotificationSync);
        EXPECT_FALSE (page.midiEnabled);
    }
    ToolState().panelTab = tab;
    services.clearMidiInput = nullptr;
    services.takeMidiChord = nullptr;
    step.midiBusy = nullptr;
    lib.frames = frames;
}

TEST (ChordPage, TheEntryIntervalGivesTheClocksOfItsButtonsCells)
{
    // Intervals 0 to 3 halve from 960 down to 120, and adding 7 makes them half as long again: 7
    // is 960 + 480 = 1440, and 10 is 120 + 60 = 180. The values -1, 14 and -7 name no interval and
    // give 0.
    const struct
    {
        int interval, clocks;
    } cases[] = { { -1, 0 }, { 0, 960 }, { 1, 480 }, { 2, 240 }, { 3, 120 }, { 7, 1440 }, { 8, 720 }, { 10, 180 },
                  { 14, 0 }, { -7, 0 } };
    for (const auto& c : cases)
        EXPECT_EQ (ChordIntervalClocks (c.interval), c.clocks) << "interval " << c.interval;
}

TEST (ChordPage, MidiChordsInInsertModeGoInAtTheCursorWhichMovesOnByTheInterval)
{
    auto& lib = GuitarLib();
    const auto frames = lib.frames;
    lib.frames = { NewDefaultFrame ({ 2, 2, 0, 0 }, "D") };
    CScore score;
    ASSERT_TRUE (score.InitNew (1, 2, false));
    Model().shownScore = &score;
    auto& services = Panels().services;
    services.takeMidiChord = [] { return std::vector<int> { 62, 66, 69 }; };
    const auto kept = ToolState();
    ToolState().panelTab = 2;
    // Reads back the clocks of the chord symbols in one measure, in the order the cell holds them,
    // passing over other items.
    const auto chordsIn = [&score] (int bar)
    {
        std::vector<int> clocks;
        auto* cell = score.GetTrkBar (0, bar);
        for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
            if (i->type == CGuitarFrame::kType)
                clocks.push_back (i->clock);
        return clocks;
    };
    {
        CChordPanel page;
        page.SetMidiInput (true);
        // Select mode: the chord becomes the current chord only.
        ToolState().mode = kModeSelect;
        ASSERT_TRUE (page.PollMidiChord());
        EXPECT_TRUE (chordsIn (0).empty());
        EXPECT_EQ (score.GetUndoCount(), 0);

        // Dotted half notes: 0, 1440, then 960 of the next measure (a 4/4 measure is 1920).
        ToolState().mode = kModeInsert;
        ToolState().chordInterval = 7;
        score.SetCurrent (0, 0, -1);
        score.SetCurrentClock (0, 0);
        for (int n = 0; n < 3; ++n)
            ASSERT_TRUE (page.PollMidiChord());
        EXPECT_EQ (chordsIn (0), (std::vector<int> { 0, 1440 }));
        EXPECT_EQ (chordsIn (1), (std::vector<int> { 960 }));
        EXPECT_EQ (score.GetUndoCount(), 3) << "one step a chord";
        // The third chord would move the cursor to 960 + 1440 = 2400, past the 1920 clocks of the
        // last measure, so it is held at that measure's end.
        EXPECT_EQ (std::make_pair (score.GetCurrent().bar, score.GetCurrent().clock), std::make_pair (1, 1920))
            << "the cursor stops at the score's end";

        // No interval: the cursor stays where the chord went in.
        ToolState().chordInterval = -1;
        score.SetCurrentClock (1, 480);
        ASSERT_TRUE (page.PollMidiChord());
        // 480 comes first although it went in later, because the cell keeps its items in clock
        // order.
        EXPECT_EQ (chordsIn (1), (std::vector<int> { 480, 960 }));
        EXPECT_EQ (std::make_pair (score.GetCurrent().bar, score.GetCurrent().clock), std::make_pair (1, 480));
    }
    ToolState() = kept;
    services.takeMidiChord = nullptr;
    Model().shownScore = nullptr;
    lib.frames = frames;
}

TEST (ChordPage, AChordChosenInTheCombosGoesToTheSelectedChordSymbol)
{
    auto& lib = GuitarLib();
    const auto frames = lib.frames;
    lib.frames = { NewDefaultFrame ({ 0, 0, 0, 0 }, "C"), NewDefaultFrame ({ 9, 9, 0, 0 }, "A") };
    CScore score;
    ASSERT_TRUE (score.InitNew (1, 2, false));
    Model().shownScore = &score;
    score.SetCurrent (0, 0, -1);
    TItemScratch scratch;
    ASSERT_TRUE (InsertRecordAt (score, "Insert Chord", score.CopyCurrent(), *MakeFrameRecord (lib.frames[0], scratch)));
    // Looked up afresh at each use, because a change or an undo may replace the item and leave an
    // older pointer dangling.
    const auto symbol = [&score]() -> CGuitarFrame*
    {
        auto* cell = score.GetTrkBar (0, 0);
        for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
            if (i->type == CGuitarFrame::kType)
                return static_cast<CGuitarFrame*> (i);
        return nullptr;
    };
    ASSERT_NE (symbol(), nullptr);
    {
        CChordPanel page;
        // Not selected: the choice stays on the page.
        page.rootBox.setSelectedId (10, juce::sendNotificationSync);
        EXPECT_EQ (symbol()->root, 0);
        EXPECT_EQ (score.GetUndoCount(), 1);
        // Back to C, since JUCE sends nothing when a combo is given the id it already holds;
        // without this the next choice of id 10 would do nothing.
        page.rootBox.setSelectedId (1, juce::sendNotificationSync);

        // Selection is held both in the item's own flag and in the score's selected cells, so both
        // are set.
        symbol()->SetSelected (true);
        score.GetSelection().SelectCell (0, 0);
        score.SetCurrent (0, 0, -1);
        page.rootBox.setSelectedId (10, juce::sendNotificationSync);
        ASSERT_NE (symbol(), nullptr);
        EXPECT_EQ (symbol()->root, 9) << "the selected symbol is an A now";
        EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo Change Chord");
        CUndoList (score).Undo();
        EXPECT_EQ (symbol()->root, 0);

        // The changed symbol is spelled as the page spells the chord, not as it was.
        const struct
        {
            int root;
            // 1 goes with the flat names, 0 with A and C#. The rows start with root 10 because the
            // combo still holds id 10 after the undo; root 9 in first place would send nothing.
            uint8_t enharmonic;
            const char* name;
        } rows[] = { { 10, 1, "Bb" }, { 9, 0, "A" }, { 3, 1, "Eb" }, { 1, 0, "C#" } };
        for (const auto& row : rows)
        {
            page.rootBox.setSelectedId (row.root + 1, juce::sendNotificationSync);
            ASSERT_NE (symbol(), nullptr);
            EXPECT_EQ (symbol()->root, row.root);
            EXPECT_EQ (symbol()->enharmonic, row.enharmonic) << row.name;
            EXPECT_EQ (symbol()->bassEnharmonic, row.enharmonic) << row.name;
            EXPECT_EQ (symbol()->GetChordName(), juce::String (row.name));
        }
    }
    Model().shownScore = nullptr;
    lib.frames = frames;
}

TEST (ChordPage, ThePreviewShowsTheChordAt140PercentWithTheBassBelowWhenAsked)
{
    platform::registerBundledFonts();
    ApplyThemeColours();
    CScore score;
    ASSERT_TRUE (score.InitNew (1, 2, false));
    Model().shownScore = &score;
    ToolState().chordInterval = 2;
    {
        CChordPanel page;
        page.setSize (248, 700);
        auto font = score.GetScoreFont (CScore::kGuitarFont);
        font.size = 20;
        score.SetScoreFont (CScore::kGuitarFont, font);
        // 20 * 1.4 = 28.
        EXPECT_FLOAT_EQ (page.preview.FontHeight(), 28.0f);
        auto chords = score.GetChordOptions();
        chords.largeChords = true;
        score.SetChordOptions (chords);
        EXPECT_FLOAT_EQ (page.preview.FontHeight(), 28.0f) << "large chords leave the preview";
        page.EnterChordName ("C/E");
        ASSERT_EQ (page.chord.bass, 4);
        EXPECT_EQ (page.preview.Lines(), (juce::StringArray { "C/E" }));
        // chords still has largeChords on from above, so the bass moves below with both options
        // set.
        chords.bassBelow = true;
        score.SetChordOptions (chords);
        EXPECT_EQ (page.preview.Lines(), (juce::StringArray { "C", "E" }));
        page.EnterChordName ("C");
        EXPECT_EQ (page.preview.Lines().size(), 1) << "a bass on the root stays on the line";
        page.EnterChordName ("Dm/A");
        SaveScreenshot (page.createComponentSnapshot (page.getLocalBounds()), "chord-page-preview-bass-below.png");
    }
    ToolState().chordInterval = -1;
    Model().shownScore = nullptr;
}
