/*
 * Checks the commands that narrow a selection to certain items and those that search the score for
 * the next match. Each test puts items straight into the measures, sets the shared filter and find
 * settings in SelectionState, runs ApplyFilter or FindItem and reads the selection flags back. A
 * filter looks at the whole score when nothing is selected and otherwise at the selected items
 * alone, so the state left by one call decides what the next one sees. A scripted prompt answers
 * the question asked at the end of a search.
 */
#include "NoteFixture.h"

#include "items/Data.h"
#include "items/Expression.h"
#include "items/Symbol.h"
#include "model/PlaybackLink.h"
#include "model/Selection.h"
#include "model/SelectionState.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
constexpr int kNoteFilter = 0x2133, kDataFilter = 0x2134, kFindItem = 0x2150, kFindNext = 0x2151;

// Stands in for the user's yes/no answers: question n gets answer n, and questions past the script
// get "No". The position is the length of asked, so clearing that list starts the script over.
struct TScriptedPrompt : IPrompt
{
    std::vector<bool> answers;
    std::vector<std::pair<juce::String, juce::String>> asked;
    bool AskYesNo (const juce::String& title, const juce::String& message) override
    {
        asked.push_back ({title, message});
        // The question was stored first, so the current one has index size - 1.
        const bool a = asked.size() <= answers.size() ? answers[asked.size() - 1] : false;
        return a;
    }
    void PlayAlertSound() override {}
};

// Two tracks, four measures of 4/4, laid out.
class SelectionFilter : public ModelTest
{
protected:
    CScore s;
    // Bound to the score's own selection, so s has to be declared before it.
    CSelection& sel = s.GetSelection();
    TScriptedPrompt prompt;

    void SetUp() override
    {
        ModelTest::SetUp();
        s.BuildEmpty (2, 4, 4, 4);
        Model().shownScore = &s;
        s.Relayout();
        // The selection is attached to a score that is already laid out, and the prompt is
        // installed before a test can ask anything.
        sel.Init (&s);
        SetPrompt (&prompt);
    }
    void TearDown() override
    {
        // The prompt is a member of this fixture and must not stay registered once the test object
        // is gone.
        SetPrompt (nullptr);
        ModelTest::TearDown();
    }
    CBarItem* Put (const CBarItem& item, int t, int b) { return s.GetTrkBar (t, b)->Items().InsertItemSorted (item); }
    // The slot is worked out from the clock at 1024 slots to 1920 clocks, so clock 480 gets slot
    // 256 and 960 gets 512. The result points at the stored note, not at the local one.
    CRawNote* Note (int t, int b, int clock, int pitch, int index = 3)
    {
        return static_cast<CRawNote*> (Put (*TNoteOf (144, clock, index, pitch, -1, 0, clock * 1024 / 1920).Bar(), t, b));
    }
    // The two bytes are set before insertion because the measure's items hold the finished item;
    // for controllers they are the number and the value.
    CBarItem* Data (int t, int b, int code, int low, int high, int clock = 0)
    {
        TItem d (code, clock);
        static_cast<CData*> (d.Bar())->SetDataBytes (low, high);
        return Put (*d.Bar(), t, b);
    }
    CBarItem* Symbol (int t, int b, int glyph, int clock = 0)
    {
        TItem d (ItemType::kSymbol, clock);
        static_cast<CSymbol*> (d.Bar())->data = (uint16_t) glyph;
        return Put (*d.Bar(), t, b);
    }
    // The selected items' codes and clocks, track by track and measure by measure.
    std::vector<std::pair<int, int>> Selected()
    {
        // Measure and clock share one number, measure * 10000 + clock, so 30960 is clock 960 in
        // measure 3. The track isn't encoded and shows only in the order.
        std::vector<std::pair<int, int>> out;
        for (int t = 0; t < 2; ++t)
            for (int b = 0; b < 4; ++b)
                for (auto* i = s.GetTrkBar (t, b)->Items().FirstLive(); i != nullptr; i = s.GetTrkBar (t, b)->Items().NextLive (i))
                    if (i->IsSelected())
                        out.push_back ({i->type, b * 10000 + i->clock});
        return out;
    }
};

TEST_F (SelectionFilter, TheNoteFilterWithNothingSelectedWorksOnTheWholeScore)
{
    Note (0, 0, 0, 60);
    Note (0, 1, 480, 72);
    Note (1, 3, 960, 65);
    // An item without a pitch, placed in the same measure as a matching note, must not pass the
    // pitch test.
    Put (*TNoteOf (128, 1440, 3).Bar(), 1, 3);
    auto& nf = SelectionState().noteFilter;
    nf.pitchOn = true;
    nf.pitchMin = 60;
    nf.pitchMax = 66;
    sel.ApplyFilter (kNoteFilter);
    EXPECT_EQ (Selected(), (std::vector<std::pair<int, int>>{{144, 0}, {144, 30960}}));
    EXPECT_EQ (sel.itemCount, 2);
    EXPECT_EQ (sel.noteCount, 2);
    EXPECT_EQ (sel.firstTrack, 0);
    EXPECT_EQ (sel.lastBar, 3);

    // Now only the selection is filtered further.
    nf.pitchMin = 64;
    Note (0, 2, 0, 65); // not selected: no candidate
    sel.ApplyFilter (kNoteFilter);
    EXPECT_EQ (Selected(), (std::vector<std::pair<int, int>>{{144, 30960}}));
}

TEST_F (SelectionFilter, AChordPartlyOutsideThePitchRangeKeepsOnlyItsMatchingHeads)
{
    // The chord gets its heads by copying head 0, which carries over the other head values, and
    // only the pitches differ. Its size must be raised to cover three heads before it is stored.
    TNoteOf chord (144, 0, 3, 60);
    auto& n = chord.Note();
    n.headCount = 3;
    n.Head (1) = n.Head (0);
    n.Head (1).pitch = 64;
    n.Head (2) = n.Head (0);
    n.Head (2).pitch = 80;
    n.size = (int16_t) (CRawNote::kFixedPart + 3 * sizeof (TNoteHead));
    auto* stored = static_cast<CRawNote*> (Put (*chord.Bar(), 0, 0));
    auto& nf = SelectionState().noteFilter;
    nf.pitchOn = true;
    // Of the pitches 60, 64 and 80 just the middle one lies in 62..79. The note stays selected
    // through that single head.
    nf.pitchMin = 62;
    nf.pitchMax = 79;
    sel.ApplyFilter (kNoteFilter);
    EXPECT_TRUE (stored->IsSelected());
    EXPECT_FALSE (stored->Head (0).IsSelected());
    EXPECT_TRUE (stored->Head (1).IsSelected());
    EXPECT_FALSE (stored->Head (2).IsSelected());
}

TEST_F (SelectionFilter, NoteValueAndBeatTests)
{
    Note (0, 0, 0, 60, 3);    // quarter on the start
    Note (0, 0, 480, 60, 4);  // eighth
    Note (0, 0, 960, 60, 3);  // quarter on start + 2 steps
    Note (0, 0, 1440, 60, 3); // quarter on start + 3 steps
    auto& nf = SelectionState().noteFilter;
    nf.noteValueOn = true;
    // The setting is one less than the note's duration index.
    nf.noteValue = 2; // index 3: quarter, no dot
    nf.beatOn = true;
    nf.beatStart = 0;
    nf.beatRepeat = true;
    // Beats repeat every 960 clocks from 0, so 0 and 960 pass. The quarter at 1440 fails on its
    // beat, the item at 480 on both tests.
    nf.beatStep = 960;
    sel.ApplyFilter (kNoteFilter);
    EXPECT_EQ (Selected(), (std::vector<std::pair<int, int>>{{144, 0}, {144, 960}}));

    // Without this the filter would look only at the two notes still selected. Without the repeat,
    // only clock 0 matches.
    sel.DeselectAll();
    nf.noteValueOn = false;
    nf.beatRepeat = false;
    sel.ApplyFilter (kNoteFilter);
    EXPECT_EQ (Selected(), (std::vector<std::pair<int, int>>{{144, 0}}));
}

TEST_F (SelectionFilter, ACancelledDialogChangesNothing)
{
    auto* n = Note (0, 0, 0, 60);
    sel.ExtendBounds (*n, -1, s.GetTrkBar (0, 0));
    SelectionState().noteFilter.pitchOn = true;
    // Were the filter applied in spite of the cancel, the note of pitch 60 would lose its
    // selection.
    SelectionState().noteFilter.pitchMin = 100;
    std::vector<TFilterDialog> shown;
    SelectionState().runDialog = [&] (TFilterDialog kind, TNoteFilterSettings&, TFindSettings&)
    {
        // Returning false is the cancel. The recorded kinds show that each of the three commands
        // opened its own dialog.
        shown.push_back (kind);
        return false;
    };
    sel.ApplyFilter (kNoteFilter);
    sel.ApplyFilter (kDataFilter);
    sel.FindItem (kFindItem);
    EXPECT_EQ (shown, (std::vector<TFilterDialog>{TFilterDialog::noteFilter, TFilterDialog::dataFilter, TFilterDialog::find}));
    EXPECT_TRUE (n->IsSelected());
    EXPECT_EQ (sel.itemCount, 1);
    EXPECT_TRUE (prompt.asked.empty());
}

TEST_F (SelectionFilter, TheDataFilterKeepsEventsByKindNumberAndRange)
{
    Data (0, 0, ItemType::kController, 7, 100, 0);
    Data (0, 0, ItemType::kController, 7, 20, 120);
    Data (0, 0, ItemType::kController, 10, 100, 240);
    Data (0, 1, ItemType::kPatchChange, 5, 0, 0);
    Data (0, 1, ItemType::kPatchChange, 6, 0, 120);
    TItem e (ItemType::kExpression, 0);
    Put (*e.Bar(), 1, 2);
    auto& f = SelectionState().find;
    // Only the first controller meets both conditions, number 7 and a value in 50..127: the second
    // has value 20, the third number 10. Of the programs, 6 stays and 5 goes.
    f.controllersOn = true;
    f.controllerNumberOn = true;
    f.controllerNumber = 7;
    f.valueRangeOn = true;
    f.valueMin = 50;
    f.valueMax = 127;
    f.programsOn = true;
    f.programMatchOn = true;
    f.program = 6;
    f.expressionsOn = true; // the mode switch is off: every expression is dropped
    sel.ApplyFilter (kDataFilter);
    EXPECT_EQ (Selected(), (std::vector<std::pair<int, int>>{{171, 0}, {172, 10120}}));
}

TEST_F (SelectionFilter, TheSelectGroupKeepsOneKind)
{
    Note (0, 0, 0, 60);
    Put (*TNoteOf (128, 480, 3).Bar(), 0, 0);
    Symbol (0, 1, 0xE650, 0);
    Symbol (0, 1, 0xE655, 480);
    Symbol (0, 1, 0xE4A0, 960);
    Put (*TItem (ItemType::kPedal, 0).Bar(), 1, 0);
    Put (*TItem (ItemType::kHairpin, 0).Bar(), 1, 1);
    struct TCase
    {
        int command;
        std::vector<std::pair<int, int>> kept;
    };
    // Each command with the items it must leave. 0x2141 keeps both pedal symbols and the pedal
    // item of the other track, 0x2142 and 0x2143 one symbol each, and the last finds nothing of
    // its kind and empties the selection.
    const TCase cases[] = {
        {0x2135, {{144, 0}}},
        {0x2136, {{128, 480}}},
        {0x2140, {{22, 10000}, {22, 10480}, {22, 10960}}},
        {0x2141, {{22, 10000}, {22, 10480}, {35, 0}}},
        {0x2142, {{22, 10000}}},
        {0x2143, {{22, 10480}}},
        {0x213d, {{19, 10000}}},
        {0x213b, {}},
    };
    for (const auto& c : cases)
    {
        // Each case needs the whole score as candidates, not what the previous case left.
        sel.DeselectAll();
        sel.ApplyFilter (c.command);
        EXPECT_EQ (Selected(), c.kept) << std::hex << c.command;
    }
    // Within a selection only its items are candidates.
    sel.DeselectAll();
    // The range covers track 1 only, so the matching symbols in track 0 aren't candidates and just
    // the pedal item remains.
    sel.SelectTrackRange (1, 0, 1, 8, false);
    sel.ApplyFilter (0x2141);
    EXPECT_EQ (Selected(), (std::vector<std::pair<int, int>>{{35, 0}}));
}

TEST_F (SelectionFilter, FindNextStartsOneClockAfterTheLastFind)
{
    Note (0, 1, 960, 60);
    // One clock after the first note: a search resumed at the same clock would find 960 again, and
    // one that skipped further would miss this note.
    Note (0, 1, 961, 61);
    Note (0, 2, 0, 62);
    Note (1, 0, 0, 63);
    s.SetCurrent (0, 1, 0);
    sel.FindItem (kFindItem);
    EXPECT_EQ (Selected(), (std::vector<std::pair<int, int>>{{144, 10960}}));
    EXPECT_EQ (sel.firstBar, 1);
    EXPECT_EQ (sel.firstClock, 960);
    EXPECT_EQ (s.GetCurrentPos().bar, 1);
    sel.FindItem (kFindNext);
    EXPECT_EQ (Selected(), (std::vector<std::pair<int, int>>{{144, 10961}}));
    sel.FindItem (kFindNext);
    EXPECT_EQ (Selected(), (std::vector<std::pair<int, int>>{{144, 20000}}));
    EXPECT_TRUE (prompt.asked.empty());

    // Past the last match the question comes; "No" leaves the selection empty.
    sel.FindItem (kFindNext);
    ASSERT_EQ (prompt.asked.size(), 1u);
    EXPECT_EQ (prompt.asked[0].first, "Continue");
    EXPECT_EQ (prompt.asked[0].second, "The end of the score was reached!\nDo you want to start at the top?");
    EXPECT_TRUE (Selected().empty());
    EXPECT_EQ (sel.itemCount, 0);

    // "Yes" starts again at track 0, measure 0.
    prompt.answers = {false, true};
    sel.FindItem (kFindNext);
    EXPECT_EQ (prompt.asked.size(), 2u);
    EXPECT_EQ (Selected(), (std::vector<std::pair<int, int>>{{144, 10960}}));
}

TEST_F (SelectionFilter, FindWithoutAnyMatchAsksOnceMoreAtMostAndEnds)
{
    Data (0, 0, ItemType::kController, 7, 100, 0);
    SelectionState().find.notesOn = false;
    // With "Yes" to each question a search without matches could go round for good; the limit of
    // two questions proves that it ends.
    prompt.answers = {true, true, true, true};
    sel.FindItem (kFindItem);
    EXPECT_LE (prompt.asked.size(), 2u);
    EXPECT_TRUE (Selected().empty());

    // A controller is found only inside an enabled value range.
    auto& f = SelectionState().find;
    f.controllersOn = true;
    // Emptying the list rewinds the script, so the first question here gets "No".
    prompt.asked.clear();
    prompt.answers = {false, true};
    sel.FindItem (kFindItem);
    EXPECT_TRUE (Selected().empty());
    // Enabling the range makes the controller's value 100 a match for a minimum of 90. If the
    // search asks first, "Yes" lets it start at the top.
    f.valueRangeOn = true;
    f.valueMin = 90;
    sel.FindItem (kFindItem);
    EXPECT_EQ (Selected(), (std::vector<std::pair<int, int>>{{171, 0}}));
}

TEST_F (SelectionFilter, NoteValueClocksAlternatePlainAndDotted)
{
    // From index 2 on, even entries double and each odd one is the entry before it times one and a
    // half: 120 at index 6, 180 at index 7, 240 at index 8.
    const int expected[] = {0, 15, 30, 45, 60, 90, 120, 180, 240, 360, 480};
    for (int n = 0; n < 11; ++n)
        EXPECT_EQ (CSelection::NoteValueClocks (n), expected[n]) << n;
}
} // namespace
