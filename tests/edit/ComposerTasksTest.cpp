// Composer Tools on the selected notes of a measure: pitches and rhythms played backwards,
// heads mirrored about a staff position, pitches moved onto a scale; each one undo step
// named after its tool, and the repeat parameter runs the last choice without the dialog.

#include "EditFixture.h"

#include "commands/Dispatcher.h"
#include "edit/ComposerTasks.h"
#include "edit/UndoList.h"
#include "items/ItemBuffer.h"
#include "items/Pitch.h"
#include "items/Tie.h"
#include "model/TrkBar.h"
#include "util/CommandIds.h"

#include <map>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
using O = TComposerOptions;

// Fixture for the tests on one measure. SetUp builds four known notes and catches the task makers
// by name; Run picks a tool through the dialog hook, makes the task and puts it on the undo list;
// Pitches and Clocks then read the measure back.
class ComposerTasksTest : public EditTest
{
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        // The makers go into this fixture's map instead of the program's command table, so a test
        // can call one by its name and look at the task it returns, null included.
        InstallComposerTasks ([this] (const juce::String& name, TEditTaskMaker maker) { makers[name] = maker; });
        // Measure 0 of track 0: four notes, the first a half note, pitches 60 64 67 71.
        auto* cell = score.GetTrkBar (0, 0);
        cell->GetClefKeyAtClock (0, 0, clef, key);
        // The note that the base fixture left in measure 0 has to go, since the tests compare the
        // whole list of notes with exactly four values.
        Items (score, 0, 0, ItemType::kNote)[0]->MarkDeleted();
        const int pitches[] = {60, 64, 67, 71};
        const int clocks[] = {0, 960, 1440, 1680};
        // The index chooses the note value: 2 is a half of 960 clocks, 3 a quarter of 480, 4 an
        // eighth of 240. Together they last 960 + 480 + 240 + 240 = 1920 clocks, and the start
        // clocks above are the running sums.
        const int index[] = {2, 3, 4, 4};
        for (int k = 0; k < 4; ++k)
        {
            TRecord r (ItemType::kNote, clocks[k], 0, pitches[k], PitchToStaffPos (pitches[k], clef, key), index[k]);
            cell->AddItem (*r);
        }
        cell->RecalcClocks();
        score.Relayout();
    }
    // Returns true when exactly one undo step was added, and false when the maker gives no task.
    // With the default param of -1 the answer fills in the options as the dialog would; a param of
    // 1 repeats the last choice, and the answer is then not called.
    bool Run (std::function<void (O&)> answer, int param = -1)
    {
        ComposerHooks().runDialog = [answer] (O& o)
        {
            answer (o);
            return true;
        };
        Select (0, 0, 0, 0, ItemType::kNote);
        // The dialog hook runs inside the maker, so both the hook and the selection must be in
        // place before this call.
        auto task = makers["CComposerToolsTask"](score, "Composer Tools", cmd::ComposerTools, param);
        if (task == nullptr)
            return false;
        const int before = score.GetUndoCount();
        CUndoList (score).DoTask (std::move (task));
        return score.GetUndoCount() == before + 1;
    }
    // Reads head 0 of each note, which is enough because SetUp gives every note a single head. The
    // notes are looked up anew on each call, so no pointer is kept across an edit.
    std::vector<int> Pitches()
    {
        std::vector<int> out;
        for (auto* n : Items (score, 0, 0, ItemType::kNote))
            out.push_back (static_cast<CRawNote*> (n)->Head (0).pitch);
        return out;
    }
    std::vector<int> Clocks()
    {
        std::vector<int> out;
        for (auto* n : Items (score, 0, 0, ItemType::kNote))
            out.push_back (n->GetClock());
        return out;
    }
    // Needs at least one undo step; with an empty list the index would be -1.
    juce::String LastName() { return CUndoList (score).GetTaskAt (score.GetUndoCount() - 1)->GetName(); }
    std::map<juce::String, TEditTaskMaker> makers;
    int clef = 0, key = 0;
};

TEST_F (ComposerTasksTest, ReversePitchesKeepsTheRhythmAndUndoTakesItBack)
{
    // The whole score is kept as XML, so the comparison after Undo also catches changes outside
    // the selected notes.
    const auto before = ScoreXml (score);
    const auto clocks = Clocks();
    ASSERT_TRUE (Run ([] (O& o) { o.tool = O::kReversePitches; }));
    EXPECT_EQ (Pitches(), (std::vector<int> {71, 67, 64, 60}));
    EXPECT_EQ (Clocks(), clocks);
    EXPECT_EQ (LastName(), "Reverse Pitches");
    EXPECT_EQ (Items (score, 0, 1, ItemType::kNote).size(), 1u) << "other measures are left";
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
}

TEST_F (ComposerTasksTest, ReverseRhythmsKeepsThePitchesInOrderUnderTheReversedValues)
{
    ASSERT_TRUE (Run ([] (O& o) { o.tool = O::kReverseRhythms; }));
    EXPECT_EQ (Pitches(), (std::vector<int> {60, 64, 67, 71}));
    // The durations 960, 480, 240, 240 become 240, 240, 480, 960, and each clock is the sum of the
    // durations before it: 0, 240, 480, 960.
    EXPECT_EQ (Clocks(), (std::vector<int> {0, 240, 480, 960})) << "eighth, eighth, quarter, half";
    EXPECT_EQ (LastName(), "Reverse Rhythms");
}

TEST_F (ComposerTasksTest, InvertMirrorsTheHeadsAboutTheAxisInTheKey)
{
    for (const int axis : {0, -6, 4})
    {
        const auto before = ScoreXml (score);
        ASSERT_TRUE (Run ([axis] (O& o) {
            o.tool = O::kInvertPitches;
            o.axis = axis;
        }));
        const int pitches[] = {60, 64, 67, 71};
        auto got = Pitches();
        ASSERT_EQ (got.size(), 4u);
        // A mirrored head lies as far from the axis as before, on the other side: with axis 4,
        // position 1 goes to 2 * 4 - 1 = 7. The result becomes a pitch again through clef and key,
        // so the mirror counts staff steps, not semitones. The original pitches serve for every
        // axis because each pass ends with an undo.
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ (got[(size_t) k], StaffPosToPitch (2 * axis - PitchToStaffPos (pitches[k], clef, key), clef, key))
                << "axis " << axis << " note " << k;
        EXPECT_EQ (LastName(), "Invert Pitches");
        CUndoList (score).Undo();
        EXPECT_EQ (ScoreXml (score), before);
        score.ClearUndoList();
    }
}

TEST_F (ComposerTasksTest, ConvertToScaleMovesEachDegreeByTheScalesTable)
{
    // The scale table is entered by the distance from the tonic, so the expected pitches depend on
    // the key that SetUp read from the measure.
    const int tonic = GetKeyRow (key).tonicPitch;
    struct Case
    {
        int scale;
        std::vector<int> expected; // for 60 64 67 71 counted from the tonic
    };
    for (const auto& c : {Case {O::kBlues, {}}, Case {O::kDorian, {}}, Case {O::kMajorPentatonic, {}},
                          Case {O::kMinorPentatonic, {}}, Case {O::kMixolydian, {}}})
    {
        std::vector<int> expected;
        for (int p : {60, 64, 67, 71})
            expected.push_back (p + O::ScaleOffset (c.scale, p - tonic));
        ASSERT_TRUE (Run ([&] (O& o) {
            o.tool = O::kConvertToScale;
            o.scale = c.scale;
        }));
        EXPECT_EQ (Pitches(), expected) << O::ScaleName (c.scale);
        EXPECT_EQ (LastName(), "Convert to Scale");
        CUndoList (score).Undo();
        score.ClearUndoList();
    }
    // The loop above takes its expected pitches from ScaleOffset itself, so it shows that the task
    // applies the table but not that the table is right. These fixed numbers check the blues row;
    // they hold for a tonic of C, and in another key the block is skipped.
    if (tonic % 12 == 0)
    {
        // In C: the blues scale raises E to F and lowers B to B flat.
        ASSERT_TRUE (Run ([] (O& o) {
            o.tool = O::kConvertToScale;
            o.scale = O::kBlues;
        }));
        EXPECT_EQ (Pitches(), (std::vector<int> {60, 65, 67, 70}));
    }
}

TEST_F (ComposerTasksTest, CancelMakesNoTaskAndRepeatRunsTheLastChoiceWithoutTheDialog)
{
    // A hook that returns false is a cancelled dialog, and the maker must answer it with a null
    // task.
    ComposerHooks().runDialog = [] (O&) { return false; };
    Select (0, 0, 0, 0, ItemType::kNote);
    EXPECT_EQ (makers["CComposerToolsTask"](score, "Composer Tools", cmd::ComposerTools, -1), nullptr);
    // The last choice lives in the shared hook options, where the repeat finds it; writing it here
    // saves running a first task.
    ComposerHooks().options.tool = O::kReversePitches;
    int asked = 0;
    ComposerHooks().runDialog = [&] (O&)
    {
        ++asked;
        return true;
    };
    // Run installs a hook of its own that calls this answer, so a dialog opened by the repeat
    // would raise the count.
    ASSERT_TRUE (Run ([&] (O&) { ++asked; }, 1));
    EXPECT_EQ (asked, 0);
    EXPECT_EQ (Pitches(), (std::vector<int> {71, 67, 64, 60}));
}
} // namespace

namespace
{
TEST_F (ComposerTasksTest, HeadsAtTheEndsOfTheRangeStayPlayablePitches)
{
    // The first note far below and the last far above the staff, mirrored about either
    // end of the axis range and moved onto a scale.
    auto notes = Items (score, 0, 0, ItemType::kNote);
    auto& low = static_cast<CRawNote*> (notes[0])->Head (0);
    auto& high = static_cast<CRawNote*> (notes[3])->Head (0);
    low.pitch = 1;
    // Pitch and staff position describe the same head and must be changed together, as the
    // inversion is reckoned from the position.
    low.sPos = (int8_t) PitchToStaffPos (1, clef, key);
    high.pitch = 126;
    high.sPos = (int8_t) PitchToStaffPos (126, clef, key);
    struct Case
    {
        int tool, axis, scale;
    };
    // Axis 99 and scale 17 go in as the dialog's answer. The checks after the run read the options
    // back and want the axis no higher than kMaxAxis and the scale below kScaleCount.
    for (const auto c : {Case {O::kInvertPitches, O::kMaxAxis, 0}, Case {O::kInvertPitches, O::kMinAxis, 0},
                         Case {O::kInvertPitches, 99, 0}, Case {O::kConvertToScale, 0, O::kBlues},
                         Case {O::kConvertToScale, 0, 17}})
    {
        const auto before = ScoreXml (score);
        ASSERT_TRUE (Run ([c] (O& o) {
            o.tool = c.tool;
            o.axis = c.axis;
            o.scale = c.scale;
        })) << c.tool << " " << c.axis;
        for (int p : Pitches())
        {
            // MIDI note numbers run from 0 to 127.
            EXPECT_GE (p, 0);
            EXPECT_LE (p, 127);
        }
        EXPECT_LE (ComposerHooks().options.axis, O::kMaxAxis) << "the axis is held to its range";
        EXPECT_LT (ComposerHooks().options.scale, O::kScaleCount);
        CUndoList (score).Undo();
        EXPECT_EQ (ScoreXml (score), before);
        score.ClearUndoList();
    }
}
} // namespace

namespace
{
// Measures 0 and 1 of track 0 as one phrase, the G tied over the bar line:
// | C half, E quarter, G quarter ~ | G quarter, C dotted half |; measure 2 is left alone.
class ComposerAcrossMeasuresTest : public EditTest
{
protected:
    // One note of the phrase. The clock counts from the start of its own measure, and the index is
    // the note value before dots.
    struct TNote
    {
        int bar, clock, pitch, index, dots;
        bool tieIn, tieOut;
    };
    void SetUp() override
    {
        EditTest::SetUp();
        InstallComposerTasks ([this] (const juce::String& name, TEditTaskMaker maker) { makers[name] = maker; });
        score.GetTrkBar (0, 0)->GetClefKeyAtClock (0, 0, clef, key);
        for (int b = 0; b < 2; ++b)
            Items (score, 0, b, ItemType::kNote)[0]->MarkDeleted();
        // Both measures are full: 960 + 480 + 480 = 1920 clocks, and 480 + 1440 = 1920, where the
        // dot lengthens the half note from 960 to 1440.
        const TNote phrase[] = {{0, 0, 60, 2, 0, false, false},
                                {0, 960, 64, 3, 0, false, false},
                                {0, 1440, 67, 3, 0, false, true},
                                {1, 0, 67, 3, 0, true, false},
                                {1, 480, 72, 2, 1, false, false}};
        for (const auto& p : phrase)
        {
            TRecord r (ItemType::kNote, p.clock, 0, p.pitch, PitchToStaffPos (p.pitch, clef, key), p.index);
            auto& n = static_cast<CRawNote&> (*r.Bar());
            // The dots must be set before the duration is read, or the head of the dotted half
            // would get 960 clocks instead of 1440.
            n.SetNumDots (p.dots);
            n.Head (0).clocks = (int16_t) n.GetDuration();
            n.Head (0).SetTieIn (p.tieIn);
            n.Head (0).SetTieOut (p.tieOut);
            score.GetTrkBar (0, p.bar)->AddItem (*r);
        }
        for (int b = 0; b < 2; ++b)
            score.GetTrkBar (0, b)->RecalcClocks();
        // The tie is made in an array of its own and then added to measure 0, where it starts. The
        // loop walks that array while the cell's buffer is the one that grows.
        CItemArray ties;
        ASSERT_TRUE (ties.EnsureEndMarker());
        CreateTies (Note (0, 2), false, Note (1, 0).slot, 1, ties, false);
        for (auto* t = ties.FirstLive(); t != nullptr; t = ties.NextLive (t))
            ASSERT_NE (score.GetTrkBar (0, 0)->AddItem (*t), nullptr);
        score.Relayout();
        // The tests count ties from this one. A fatal failure in SetUp keeps the test body from
        // running.
        ASSERT_EQ (Items (score, 0, 0, ItemType::kTie).size(), 1u);
    }
    // k counts the notes of the measure in order and is not checked. Fetch the note again after an
    // edit rather than keep the reference.
    CRawNote& Note (int b, int k) { return *static_cast<CRawNote*> (Items (score, 0, b, ItemType::kNote)[(size_t) k]); }
    // Per measure of the phrase, each note as pitch and clock.
    std::vector<std::vector<std::pair<int, int>>> Phrase()
    {
        std::vector<std::vector<std::pair<int, int>>> out (2);
        for (int b = 0; b < 2; ++b)
            for (auto* n : Items (score, 0, b, ItemType::kNote))
                out[(size_t) b].push_back ({static_cast<CRawNote*> (n)->Head (0).pitch, n->GetClock()});
        return out;
    }
    // Counts the tie flags on every head of both measures. A complete tie adds two, one where it
    // leaves and one where it arrives, so the sum shows a flag left without its tie.
    int TieFlags()
    {
        int flags = 0;
        for (int b = 0; b < 2; ++b)
            for (auto* n : Items (score, 0, b, ItemType::kNote))
                for (int h = 0; h < static_cast<CRawNote*> (n)->GetHeadCount(); ++h)
                    flags += static_cast<CRawNote*> (n)->Head (h).TieIn() + static_cast<CRawNote*> (n)->Head (h).TieOut();
        return flags;
    }
    std::map<juce::String, TEditTaskMaker> makers;
    int clef = 0, key = 0;
};

TEST_F (ComposerAcrossMeasuresTest, ReversalsReachOverTheBarLineAndUndoInOneStep)
{
    using P = std::vector<std::vector<std::pair<int, int>>>;
    struct Case
    {
        int tool;
        const char* name;
        P expected;
        int ties; // the ties left in measure 0
    };
    // The durations 960, 480, 480, 480, 1440 reversed fill measure 0 with 1440 + 480 and measure 1
    // with 480 + 480 + 960, so the G moves over the bar line. Reversing the pitches leaves three
    // notes and two where they were.
    const Case cases[] = {
        // The rhythm read backwards: dotted half, quarter | quarter, quarter, half. The tied
        // G now starts measure 1 and lets its tie go.
        {O::kReverseRhythms, "Reverse Rhythms", {{{60, 0}, {64, 1440}}, {{67, 0}, {67, 480}, {72, 960}}}, 0},
        // The pitches backwards over the same rhythm: the G that stays tied to a head
        // that is now E loses the tie.
        {O::kReversePitches, "Reverse Pitches", {{{72, 0}, {67, 960}, {67, 1440}}, {{64, 0}, {60, 480}}}, 0},
    };
    // Measure 2 lies outside the selection, so its pitch is read once and must hold in every pass.
    const int untouched = Pitch (0, 2);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto before = ScoreXml (score);
        const int undoBefore = score.GetUndoCount();
        ComposerHooks().runDialog = [&] (O& o)
        {
            o.tool = c.tool;
            return true;
        };
        // The selection spans measures 0 and 1, and the single task made from it must add one undo
        // step, not one per measure.
        Select (0, 0, 0, 1, ItemType::kNote);
        auto task = makers["CComposerToolsTask"](score, "Composer Tools", cmd::ComposerTools, -1);
        ASSERT_NE (task, nullptr);
        CUndoList (score).DoTask (std::move (task));
        ASSERT_EQ (score.GetUndoCount(), undoBefore + 1);
        EXPECT_EQ (CUndoList (score).GetTaskAt (score.GetUndoCount() - 1)->GetName(), c.name);
        EXPECT_EQ (Phrase(), c.expected);
        EXPECT_EQ ((int) Items (score, 0, 0, ItemType::kTie).size(), c.ties);
        EXPECT_EQ (TieFlags(), 2 * c.ties) << "no head keeps the flag of a tie that is gone";
        EXPECT_EQ (Pitch (0, 2), untouched);
        CUndoList (score).Undo();
        EXPECT_EQ (ScoreXml (score), before);
        ASSERT_EQ (Items (score, 0, 0, ItemType::kTie).size(), 1u) << "undo brings the tie back";
        score.ClearUndoList();
        score.GetSelection().DeselectAll();
    }
}
} // namespace

namespace
{
TEST_F (ComposerTasksTest, MeterFourToMeterEightIsTheFifthToolAndTheMenuCommandRunsIt)
{
    // Through the command table as the Notes menu sends it: 480 -> 720, 240 -> 360, and the
    // half note's 960 -> 1440 a dotted half.
    ASSERT_TRUE (SetTaskMaker ("CComposerToolsTask", makers["CComposerToolsTask"]));
    ComposerHooks().runDialog = [] (O& o)
    {
        o.tool = O::kMeter4ToMeter8;
        return true;
    };
    Select (0, 0, 0, 0, ItemType::kNote);
    const auto before = ScoreXml (score);
    // The expected durations are taken before the command changes the notes. Multiplying by 3
    // before halving keeps the integer arithmetic exact: 240 * 3 / 2 = 360.
    std::vector<int> durations;
    for (auto* n : Items (score, 0, 0, ItemType::kNote))
        durations.push_back ((int) static_cast<CRawNote*> (n)->GetDuration() * 3 / 2);
    DispatchCommand (cmd::ComposerTools, -1);
    // The count is exactly 1 because SetUp writes its notes straight into the cell, without the
    // undo list.
    ASSERT_EQ (score.GetUndoCount(), 1);
    EXPECT_EQ (LastName(), "Meter 4 to Meter 8");
    std::vector<int> got;
    for (auto* n : Items (score, 0, 0, ItemType::kNote))
        got.push_back ((int) static_cast<CRawNote*> (n)->GetDuration());
    EXPECT_EQ (got, durations);
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
    EXPECT_STREQ (O::ToolName (O::kMeter4ToMeter8), "Meter 4 to Meter 8");
}
} // namespace
