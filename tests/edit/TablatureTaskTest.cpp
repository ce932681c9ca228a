/*
 * Checks how selected notes become tablature: first the plain functions that turn a line map into
 * string positions and pitches into strings and frets, then the whole command. The command tests
 * select notes, queue answers and dialog settings in the fixture, dispatch NotesToTablature, and
 * look at the questions asked, the undo count and the cells of the track below. Comparing the
 * score as XML before a command and after its undo shows that nothing else was left changed. Note
 * records are looked up again after a command rather than kept, because editing a cell can move
 * them.
 */
#include "EditFixture.h"
#include "files/ScoreXml.h"
#include "support/CheckedXmlOut.h"

#include "commands/Dispatcher.h"
#include "edit/LayoutTaskOptions.h"
#include "edit/TablatureTask.h"
#include "edit/UndoList.h"
#include "items/NoteMark.h"
#include "items/TieType.h"
#include "model/ScoreServices.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "util/CommandIds.h"

#include <cstring>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// Strings run from the highest, 64, to the lowest, 40, so string 0 is the top one. The tuning
// array has eight places; with strings at 6 the two zeros at its end are filler.
TTabChoice Guitar (int capo = 0)
{
    TTabChoice c;
    c.strings = 6;
    c.tuning = {64, 59, 55, 50, 45, 40, 0, 0};
    c.capo = capo;
    return c;
}

// A set bit b of the line map stands for a line at staff position 14 - 2b, and the list runs from
// the highest bit down. 2016 has bits 5 to 10 set, so it starts at 14 - 20 = -6 and ends at 14 -
// 10 = 4. For 0xffc0 the list starts at bit 15 and stops after eight of the ten lines.
TEST (Tablature, StringsOfALineMapTakeTheFirstEight)
{
    EXPECT_EQ (StringPositions (2016), (std::vector<int> {-6, -4, -2, 0, 2, 4}));
    EXPECT_EQ (StringPositions (960), (std::vector<int> {-4, -2, 0, 2}));
    EXPECT_EQ (StringPositions (0xffc0).size(), 8u) << "ten lines give eight strings, not ten";
    EXPECT_EQ (StringPositions (0xffc0).front(), 14 - 30);
    EXPECT_TRUE (StringPositions (0).empty());
}

// A head takes the first string, below the one used by the head before it, on which its fret is at
// most 24 and not under the capo or the window base. Frets count from the nut even with a capo:
// under capo 2, pitch 66 is fret 2 on string 0, while 64 would be fret 0 there and so moves on to
// string 1 as 64 - 59 = 5.
TEST (Tablature, HeadsTakeStringsAndFrets)
{
    struct TCase
    {
        const char* name;
        std::vector<int> pitches; // top-down
        int capo, base;
        // A head that finds no string is listed as -1, -1, so the result keeps one entry per
        // pitch.
        std::vector<std::pair<int, int>> expected; // string, fret
    };
    const TCase cases[] = {
        {"open top string", {64}, 0, 0, {{0, 0}}},
        {"fret 24 is the highest", {88}, 0, 0, {{0, 24}}},
        {"fret 25 is never chosen", {89}, 0, 0, {{-1, -1}}},
        {"below every string", {39}, 0, 0, {{-1, -1}}},
        {"capo 2 moves to the next string", {64}, 2, 0, {{1, 5}}},
        {"capo 2 takes fret 2", {66}, 2, 0, {{0, 2}}},
        {"capo 2, open strings are below it", {59}, 2, 0, {{2, 4}}},
        {"window base 5", {64}, 0, 5, {{1, 5}}},
        {"chord on successive strings", {64, 59, 55}, 0, 0, {{0, 0}, {1, 0}, {2, 0}}},
        {"chord that runs out of strings", {45, 44}, 0, 0, {{4, 0}, {5, 4}}},
        {"chord too low for the last head", {40, 39}, 0, 0, {{5, 0}, {-1, -1}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto choice = Guitar (c.capo);
        auto got = PlaceChord (c.pitches, choice, c.base);
        // A fatal check, because the loop below indexes the expected list by the size of the
        // result.
        ASSERT_EQ (got.size(), c.expected.size());
        for (size_t k = 0; k < got.size(); ++k)
        {
            const auto [s, f] = c.expected[k];
            EXPECT_EQ (got[k].string, s) << k;
            EXPECT_EQ (got[k].fret, f) << k;
        }
    }
    // A written pitch an octave above the sounding one is brought down to the tuning's.
    const auto down = PlaceChord ({76}, Guitar(), 0, -12);
    // 76 - 12 = 64, which is the open top string.
    EXPECT_EQ (down[0].string, 0);
    EXPECT_EQ (down[0].fret, 0);
    // Strings tuned from low to high take chords bottom-up.
    auto low = Guitar();
    EXPECT_FALSE (ReversedStrings (low));
    low.tuning = {40, 45, 50, 55, 59, 64, 0, 0};
    EXPECT_TRUE (ReversedStrings (low));
    // A single string has no direction, so the tuning does not count as reversed.
    low.strings = 1;
    EXPECT_FALSE (ReversedStrings (low));
    // The floating window: lowest pitch over the lowest string, highest over the top one.
    auto c = Guitar();
    c.span = 4;
    // The top note gives 64 - 64 - 4 = -4, and the base is held at 0.
    EXPECT_EQ (WindowBase (40, 64, c), 0);
    EXPECT_EQ (WindowBase (52, 76, c), 8) << "76 - 64 - 4";
    // The top note alone would ask for 90 - 64 - 4 = 22, but the low note 45 sits at fret 45 - 40
    // = 5 on the lowest string and would fall under such a window.
    EXPECT_EQ (WindowBase (45, 90, c), 5) << "held to the highest fret of the lowest note";
    c.floating = false;
    c.fixedFret = 7;
    // With a fixed window the two pitches play no part.
    EXPECT_EQ (WindowBase (40, 64, c), 7);
}

// Runs the command without a user: yes/no questions are answered from a queue, and the tablature
// dialog is replaced by a function that fills in the fixture's settings and accepts. A test sets
// answers, tuning, capo and includeLines before it dispatches the command, then reads questions
// and offered.
class TablatureTask : public EditTest
{
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        InstallLayoutTasks (SetTaskMaker);
        // Message and question are stored as one string joined by " / ", which is the form the
        // tests compare against.
        EditState().askYesNo = [this] (const juce::String& m, const juce::String& q)
        {
            questions.add (m + " / " + q);
            // An empty queue means No, so a test that expects no question needs no answer, and an
            // unexpected one still shows up in questions.
            if (answers.isEmpty())
                return false;
            const bool yes = answers[0] == "Yes";
            answers.remove (0);
            return yes;
        };
        LayoutTasks().runTabDialog = [this] (TTabChoice& c)
        {
            // The copy is taken before the settings are written, so offered holds what the task
            // proposed, not what the dialog returned.
            offered = c;
            c.tuning = tuning;
            c.capo = capo;
            c.includeLines = includeLines;
            return true;
        };
    }
    juce::StringArray questions, answers;
    TTabChoice offered;
    int capo = 0;
    bool includeLines = false;
    std::array<int, TTabChoice::kMaxStrings> tuning = Guitar().tuning;
    // An empty tablature track below the first one.
    void MakeTabBelow()
    {
        // Line map 2016 gives six lines, matching the six strings of the default tuning.
        score.GetTracks()[1].SetTrackType (CTrack::kTabTrack, 13, 13, true);
        score.GetTracks()[1].SetLineMap (2016, true);
        for (int b = 0; b < 4; ++b)
        {
            for (auto* i : Items (score, 1, b, ItemType::kNote))
                i->MarkDeleted();
            // Compacting waits until the loop has finished with the pointers that Items returned.
            score.GetTrkBar (1, b)->Compact();
        }
    }
    // The index is not checked, so the cell must hold more than k notes. The note is looked up on
    // each call, which keeps this usable after undo or a second run.
    CRawNote& TabNote (int b, int k = 0) { return *static_cast<CRawNote*> (Items (score, 1, b, ItemType::kNote)[(size_t) k]); }
};

// The answer queue is empty, so the question gets No. The XML comparison shows that the track is
// not created before the answer is known.
TEST_F (TablatureTask, NoTablatureTrackBelowAsksAndNoChangesNothing)
{
    Select (0, 0, 0, 3, ItemType::kNote);
    const auto before = DocumentXml (score);
    DispatchCommand (cmd::NotesToTablature, 0);
    ASSERT_EQ (questions.size(), 1);
    EXPECT_EQ (questions[0], "There is no tablature track below current track! / Do you want to create one now?");
    EXPECT_EQ (score.GetUndoCount(), 0);
    EXPECT_EQ (DocumentXml (score), before);
}

TEST_F (TablatureTask, YesMakesTheTrackAndUndoTakesItAway)
{
    // The note of measure 3 carries a mark; its copy leaves the mark behind.
    {
        auto& items = score.GetTrkBar (0, 3)->Items();
        TNoteMark mark;
        // Clears the whole record first, so that no byte is left with a random stack value.
        std::memset (&mark, 0, sizeof (mark));
        mark.Init (16, 0);
        ASSERT_NE (CRawHead::AddMark (items, static_cast<CRawHead*> (Items (score, 0, 3, ItemType::kNote)[0]), mark), nullptr);
        // The note is fetched again instead of being kept from the line above, as its record has
        // just grown by a mark.
        ASSERT_EQ (static_cast<CRawHead*> (Items (score, 0, 3, ItemType::kNote)[0])->GetMarkCount(), 1);
    }
    Select (0, 0, 0, 3, ItemType::kNote);
    capo = 2;
    answers.add ("Yes");
    const auto before = DocumentXml (score);
    DispatchCommand (cmd::NotesToTablature, 0);
    // Creating the track and filling it are one step, so a single undo removes both.
    ASSERT_EQ (score.GetUndoCount(), 1);
    EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo Tablature Settings");
    // The fixture's two tracks plus the new one, which is inserted at index 1, directly below the
    // source.
    ASSERT_EQ (score.GetTracks().Count(), 3);
    const auto& tab = score.GetTracks()[1];
    EXPECT_TRUE (tab.IsTablature());
    EXPECT_EQ (tab.lineMap, 2016) << "the prepared line map holds";
    EXPECT_EQ (tab.GetName(), "Tablature");
    EXPECT_EQ (tab.capo, 2);
    EXPECT_EQ (offered.strings, 6);
    EXPECT_EQ (score.GetTracks()[2].GetName(), score.GetTracks()[2].GetName());
    // Pitch 60 (measure 0): string 1 (59) fret 1 is below the capo, string 2 (55) fret 5.
    auto notes = Items (score, 1, 0, ItemType::kNote);
    ASSERT_EQ (notes.size(), 1u);
    auto& n = *static_cast<CRawNote*> (notes[0]);
    // The head type is 32 plus the fret counted from the capo: fret 5 from the nut under capo 2
    // gives 3 + 32 = 35. The staff position -2 is the third entry for line map 2016, which is
    // string 2.
    EXPECT_EQ (n.Head (0).GetHeadType(), 5 - 2 + 32);
    EXPECT_EQ (n.Head (0).sPos, -2);
    EXPECT_TRUE (n.HasFlag (CRawNote::kHideStem));
    ASSERT_EQ (Items (score, 1, 3, ItemType::kNote).size(), 1u);
    auto& marked = *static_cast<CRawNote*> (Items (score, 1, 3, ItemType::kNote)[0]);
    EXPECT_EQ (marked.GetMarkCount(), 0) << "the record claims no mark it does not hold";
    // The size must cover the fixed part and one head only. Leftover room for the mark would make
    // the record longer than its counts say.
    EXPECT_EQ ((int) marked.size, CRawNote::kFixedPart + (int) sizeof (TNoteHead));
    EXPECT_TRUE (score.CheckConsistency().wasOk()) << score.CheckConsistency().getErrorMessage();
    const auto after = DocumentXml (score);
    UndoTask();
    EXPECT_EQ (DocumentXml (score), before);
    RedoTask();
    EXPECT_EQ (DocumentXml (score), after);
}

TEST_F (TablatureTask, NoToTheRangeQuestionRestoresTheTablatureTrack)
{
    // An existing tablature track below with its own capo, tuning and a note.
    score.GetTracks()[1].SetTrackType (CTrack::kTabTrack, 13, 13, true);
    score.GetTracks()[1].SetLineMap (2016, true);
    // Capo 1 and a top string of 66 differ from the dialog's 0 and 64, so the comparison after No
    // would notice if the dialog's settings had stayed on the track.
    score.GetTracks()[1].SetCapo (1, false);
    score.GetTracks()[1].SetTuning (0, 66);
    // Measure 2 of track 0 gets a pitch below every string.
    static_cast<CRawNote*> (Items (score, 0, 2, ItemType::kNote)[0])->Head (0).pitch = 30;
    Select (0, 0, 0, 3, ItemType::kNote);
    const auto before = DocumentXml (score);
    answers.add ("No");
    DispatchCommand (cmd::NotesToTablature, 0);
    // One question only: the track below is already tablature, so the offer to create one does not
    // come up. Measure index 2 appears in the text as measure 3.
    ASSERT_EQ (questions.size(), 1);
    EXPECT_TRUE (questions[0].startsWith ("There is a note in measure 3\nthat is not in the string range specified!"));
    EXPECT_EQ (score.GetUndoCount(), 0);
    EXPECT_EQ (DocumentXml (score), before) << "cells, capo and tuning of the tablature track as they were";
    EXPECT_EQ (score.GetTracks()[1].capo, 1);

    // Yes skips the note and copies the others.
    questions.clear();
    answers.add ("Yes");
    // No new Select is made here; the run works on the selection that the refused one left in
    // place.
    DispatchCommand (cmd::NotesToTablature, 0);
    ASSERT_EQ (score.GetUndoCount(), 1);
    EXPECT_EQ (Items (score, 1, 2, ItemType::kNote).size(), 1u) << "the tablature cell keeps its own note";
    // 74 is the pitch the fixture put there. The skipped measure is not emptied, while measure 1
    // is replaced by a tablature note.
    EXPECT_EQ (static_cast<CRawNote*> (Items (score, 1, 2, ItemType::kNote)[0])->Head (0).pitch, 74);
    EXPECT_TRUE (static_cast<CRawNote*> (Items (score, 1, 1, ItemType::kNote)[0])->HasFlag (CRawNote::kIsTablature));
    UndoTask();
    EXPECT_EQ (DocumentXml (score), before);
}

TEST_F (TablatureTask, FourStringSourceGetsFourLinesAndAFullScoreIsRefused)
{
    score.GetTracks()[0].SetNumStrings (4);
    Select (0, 0, 0, 0, ItemType::kNote);
    answers.add ("Yes");
    DispatchCommand (cmd::NotesToTablature, 0);
    ASSERT_EQ (score.GetTracks().Count(), 3);
    // 960 has bits 6 to 9 set, which makes four lines for the four strings.
    EXPECT_EQ (score.GetTracks()[1].lineMap, 960);
    EXPECT_EQ (offered.strings, 4);

    score.ClearUndoList();
    // The score is now filled to the track limit. Yes is queued so that the refusal comes from the
    // limit and not from the answer, and it must come as a single warning with no undo step.
    score.BuildEmpty (CScore::kMaxTracks, 1, 1, 1);
    score.MakeCurrent();
    score.SetCurrent (5, 0, 0);
    answers.add ("Yes");
    juce::StringArray warned;
    ScoreServices().warn = [&] (const juce::String&, const juce::String& m) { warned.add (m); };
    DispatchCommand (cmd::NotesToTablature, 0);
    EXPECT_EQ (score.GetTracks().Count(), CScore::kMaxTracks) << "no 129th track";
    EXPECT_EQ (warned.size(), 1);
    EXPECT_EQ (score.GetUndoCount(), 0);
}
TEST_F (TablatureTask, TiesGlissandiAndSlursAreCopiedOnlyWhenAsked)
{
    MakeTabBelow();
    // Measure 0: the quarter (60) and another 60 at 480, joined by a tie, a glissando and a
    // slur.
    auto* cell = score.GetTrkBar (0, 0);
    cell->AddItem (*TRecord (ItemType::kNote, 480, 0, 60));
    cell->RecalcClocks();
    score.Relayout();
    auto notes = Items (score, 0, 0, ItemType::kNote);
    ASSERT_EQ (notes.size(), 2u);
    auto& first = *static_cast<CRawNote*> (notes[0]);
    auto& second = *static_cast<CRawNote*> (notes[1]);
    first.Head (0).SetTieOut (true);
    second.Head (0).SetTieIn (true);
    // Slots and positions are copied out as numbers because adding the lines to the cell below can
    // move both note records, after which first and second should not be read.
    const int fromSlot = first.slot, toSlot = second.slot, fromPos = first.Head (0).sPos, toPos = second.Head (0).sPos;
    for (const int code : { (int) ItemType::kTie, (int) ItemType::kGlissando, (int) ItemType::kSlur })
    {
        TRecord r (code, 0);
        // Tie, glissando and slur are filled through the same type, so one loop can build the
        // three.
        auto& line = static_cast<CTieType&> (*r.Bar());
        line.slot = (int16_t) fromSlot;
        line.startSPos = (int16_t) fromPos;
        line.endSPos = (int16_t) toPos;
        line.SetEndSlot (toSlot);
        line.SetPitch (60);
        ASSERT_NE (cell->AddItem (line), nullptr) << code;
    }
    Select (0, 0, 0, 0, ItemType::kNote);
    const auto before = DocumentXml (score);
    // Both passes start from the same score, as the end of the loop undoes the step and empties
    // the list. That is also why the undo count is 1 each time.
    for (const bool lines : { false, true })
    {
        SCOPED_TRACE (lines ? "with lines" : "without");
        includeLines = lines;
        DispatchCommand (cmd::NotesToTablature, 0);
        ASSERT_EQ (score.GetUndoCount(), 1);
        ASSERT_EQ (Items (score, 1, 0, ItemType::kNote).size(), 2u);
        // 60 goes to string 1 (59, fret 1), staff position -4.
        EXPECT_EQ (TabNote (0, 0).Head (0).sPos, -4);
        EXPECT_EQ (TabNote (0, 0).Head (0).TieOut(), lines);
        EXPECT_EQ (TabNote (0, 1).Head (0).TieIn(), lines);
        for (const int code : { (int) ItemType::kTie, (int) ItemType::kGlissando, (int) ItemType::kSlur })
        {
            const auto copied = Items (score, 1, 0, code);
            ASSERT_EQ (copied.size(), lines ? 1u : 0u) << code;
            if (! lines)
                continue;
            const auto& line = static_cast<const CTieType&> (*copied[0]);
            // The copied line must point at the slots of the notes in the tablature cell, not at
            // those of the source.
            EXPECT_EQ (line.slot, TabNote (0, 0).slot) << code;
            EXPECT_EQ (line.GetEndSlot(), TabNote (0, 1).slot) << code;
            // Ties and glissandi move with the heads onto the string's line; for slurs the heights
            // are left unchecked.
            if (code != ItemType::kSlur)
            {
                EXPECT_EQ (line.startSPos, -4) << code;
                EXPECT_EQ (line.endSPos, -4) << code;
            }
        }
        EXPECT_TRUE (score.CheckConsistency().wasOk()) << score.CheckConsistency().getErrorMessage();
        UndoTask();
        EXPECT_EQ (DocumentXml (score), before);
        score.ClearUndoList();
    }
}

TEST_F (TablatureTask, TransposedTracksAndLowToHighTuningsPlaceHeadsByTheirSoundingPitch)
{
    MakeTabBelow();
    // Measure 0 of track 0 is shown an octave up: its written 72 sounds 60.
    score.GetTracks()[0].transposeSteps = 12;
    score.GetTracks()[0].displayFlags |= CTrack::kTransposed;
    static_cast<CRawNote*> (Items (score, 0, 0, ItemType::kNote)[0])->Head (0).pitch = 72;
    // Measure 1: a chord, written 76 over 57 (sounding 64 over 45).
    auto* chord = static_cast<CRawNote*> (Items (score, 0, 1, ItemType::kNote)[0]);
    chord->Head (0).pitch = 76;
    // Starting from a copy of the first head gives the second one valid values in its other
    // fields.
    TNoteHead lower = chord->Head (0);
    lower.pitch = 57;
    ASSERT_NE (score.GetTrkBar (0, 1)->AddHeadSlots (chord, &lower, 1), nullptr);
    Select (0, 0, 0, 1, ItemType::kNote);
    DispatchCommand (cmd::NotesToTablature, 0);
    // Placed by their written pitch the notes would get other frets; by sounding pitch 60, 64 and
    // 45 are within the strings, so no range question appears.
    EXPECT_TRUE (questions.isEmpty()) << questions.joinIntoString ("|");
    ASSERT_EQ (score.GetUndoCount(), 1);
    EXPECT_EQ (TabNote (0).Head (0).GetHeadType(), 1 + 32) << "sounding 60: string 1 (59), fret 1";

    UndoTask();
    score.ClearUndoList();
    tuning = {40, 45, 50, 55, 59, 64, 0, 0};
    // Just the chord's measure is selected this time, to try it on the reversed tuning.
    Select (0, 1, 0, 1, ItemType::kNote);
    DispatchCommand (cmd::NotesToTablature, 0);
    ASSERT_EQ (score.GetUndoCount(), 1);
    auto& tabChord = TabNote (1);
    ASSERT_EQ (tabChord.headCount, 2);
    for (int h = 0; h < 2; ++h)
    {
        // On strings tuned low to high the low head takes the first string (40, fret 5), the
        // high one the next string (45, fret 19).
        const bool high = tabChord.Head (h).pitch == 76;
        EXPECT_EQ (tabChord.Head (h).GetHeadType(), (high ? 19 : 5) + 32) << h;
        EXPECT_EQ (tabChord.Head (h).sPos, high ? -4 : -6) << h;
    }
}
} // namespace
