// Composer Tools on the selected notes of a measure: pitches and rhythms played backwards,
// heads mirrored about a staff position, pitches moved onto a scale; each one undo step
// named after its tool, and the repeat parameter runs the last choice without the dialog.

#include "EditFixture.h"

#include "edit/ComposerTasks.h"
#include "edit/UndoList.h"
#include "items/Pitch.h"
#include "model/TrkBar.h"
#include "util/CommandIds.h"

#include <map>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
using O = TComposerOptions;

class ComposerTasksTest : public EditTest
{
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        InstallComposerTasks ([this] (const juce::String& name, TEditTaskMaker maker) { makers[name] = maker; });
        // Measure 0 of track 0: four notes, the first a half note, pitches 60 64 67 71.
        auto* cell = score.GetTrkBar (0, 0);
        cell->GetClefKeyAtClock (0, 0, clef, key);
        Items (score, 0, 0, ItemType::kNote)[0]->MarkDeleted();
        const int pitches[] = {60, 64, 67, 71};
        const int clocks[] = {0, 960, 1440, 1680};
        const int index[] = {2, 3, 4, 4};
        for (int k = 0; k < 4; ++k)
        {
            TRecord r (ItemType::kNote, clocks[k], 0, pitches[k], PitchToStaffPos (pitches[k], clef, key), index[k]);
            cell->AddItem (*r);
        }
        cell->RecalcClocks();
        score.Relayout();
    }
    bool Run (std::function<void (O&)> answer, int param = -1)
    {
        ComposerHooks().runDialog = [answer] (O& o)
        {
            answer (o);
            return true;
        };
        Select (0, 0, 0, 0, ItemType::kNote);
        auto task = makers["CComposerToolsTask"](score, "Composer Tools", cmd::ComposerTools, param);
        if (task == nullptr)
            return false;
        const int before = score.GetUndoCount();
        CUndoList (score).DoTask (std::move (task));
        return score.GetUndoCount() == before + 1;
    }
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
    juce::String LastName() { return CUndoList (score).GetTaskAt (score.GetUndoCount() - 1)->GetName(); }
    std::map<juce::String, TEditTaskMaker> makers;
    int clef = 0, key = 0;
};

TEST_F (ComposerTasksTest, ReversePitchesKeepsTheRhythmAndUndoTakesItBack)
{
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
    ComposerHooks().runDialog = [] (O&) { return false; };
    Select (0, 0, 0, 0, ItemType::kNote);
    EXPECT_EQ (makers["CComposerToolsTask"](score, "Composer Tools", cmd::ComposerTools, -1), nullptr);
    ComposerHooks().options.tool = O::kReversePitches;
    int asked = 0;
    ComposerHooks().runDialog = [&] (O&)
    {
        ++asked;
        return true;
    };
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
    low.sPos = (int8_t) PitchToStaffPos (1, clef, key);
    high.pitch = 126;
    high.sPos = (int8_t) PitchToStaffPos (126, clef, key);
    struct Case
    {
        int tool, axis, scale;
    };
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
