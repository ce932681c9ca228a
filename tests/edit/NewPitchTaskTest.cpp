// Redo Pitch on the selected notes: the chord's notes become the heads of each note,
// copies of its first head at the chord's pitches; the menu item only switches the mode.

#include "EditFixture.h"

#include "edit/NewPitchTask.h"
#include "edit/UndoList.h"
#include "model/TrkBar.h"
#include "util/CommandIds.h"

#include <algorithm>
#include <map>
#include <vector>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class NewPitchTaskTest : public EditTest
{
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        InstallNewPitchTask ([this] (const juce::String& name, TEditTaskMaker maker) { makers[name] = maker; });
    }
    // Runs the command as the input poll does, with a chord of n pitches from 50 upwards.
    bool Play (int n, int param)
    {
        auto& state = RedoPitch();
        state.count = std::min (n, (int) TRedoPitchState::kMaxPitches);
        for (int k = 0; k < state.count; ++k)
            state.pitches[(size_t) k] = 50 + 3 * k;
        state.chordWaiting = true;
        auto task = makers["CRedoPitchesTask"](score, "Modify Notes", cmd::RedoPitches, param);
        state.chordWaiting = false;
        if (task == nullptr)
            return false;
        const int before = score.GetUndoCount();
        CUndoList (score).DoTask (std::move (task));
        return score.GetUndoCount() == before + 1;
    }
    CRawNote& NoteAt (int t, int b) { return *static_cast<CRawNote*> (Items (score, t, b, ItemType::kNote)[0]); }
    std::map<juce::String, TEditTaskMaker> makers;
};

TEST_F (NewPitchTaskTest, TheChordGivesEachSelectedNoteItsHeadsAndPitches)
{
    struct Case
    {
        int played, heads;
    };
    // No chord starts no task; more than 16 notes keep the first 16.
    for (const auto c : {Case {0, -1}, Case {1, 1}, Case {3, 3}, Case {16, 16}, Case {20, 16}})
    {
        const auto before = ScoreXml (score);
        Select (0, 0, 0, 1, ItemType::kNote);
        const bool pushed = Play (c.played, c.played);
        score.GetSelection().DeselectAll();
        if (c.heads < 0)
        {
            EXPECT_FALSE (pushed);
            EXPECT_EQ (ScoreXml (score), before);
            continue;
        }
        ASSERT_TRUE (pushed) << c.played;
        EXPECT_EQ (CUndoList (score).GetTaskAt (0)->GetName(), "Redo Pitch");
        for (int b = 0; b < 2; ++b)
        {
            auto& note = NoteAt (0, b);
            ASSERT_EQ (note.GetHeadCount(), c.heads) << c.played;
            // The layout orders the heads along the stem: compare the chord as a set.
            std::vector<int> got, played;
            for (int k = 0; k < c.heads; ++k)
            {
                got.push_back (note.Head (k).pitch);
                played.push_back (50 + 3 * k);
            }
            std::sort (got.begin(), got.end());
            EXPECT_EQ (got, played) << c.played;
            EXPECT_EQ (note.Head (c.heads - 1).onVelocity, 64) << "every head copies the first";
        }
        EXPECT_EQ (NoteAt (0, 2).GetHeadCount(), 1) << "an unselected note keeps its head";
        EXPECT_EQ (NoteAt (0, 2).Head (0).pitch, 62);
        CUndoList (score).Undo();
        EXPECT_EQ (ScoreXml (score), before) << c.played;
        score.ClearUndoList();
    }
}

TEST_F (NewPitchTaskTest, AShorterChordTakesHeadsAwayAndSpellsInTheKey)
{
    Select (0, 0, 0, 0, ItemType::kNote);
    ASSERT_TRUE (Play (4, 4));
    ASSERT_EQ (NoteAt (0, 0).GetHeadCount(), 4);
    ASSERT_TRUE (Play (2, 2));
    auto& note = NoteAt (0, 0);
    ASSERT_EQ (note.GetHeadCount(), 2);
    EXPECT_EQ (note.Head (1).pitch, 53);
    // In C major pitch 53 (F) sits a position above 52 (E), 50 (D) a position below.
    EXPECT_EQ (note.Head (1).sPos - note.Head (0).sPos, 2);
}

TEST_F (NewPitchTaskTest, TheMenuItemSwitchesTheModeAndMakesNoStep)
{
    bool told = false;
    RedoPitch().switched = [&] (bool on) { told = on; };
    EXPECT_EQ (makers["CRedoPitchesTask"](score, "Modify Notes", cmd::RedoPitches, -1), nullptr);
    EXPECT_TRUE (RedoPitch().on);
    EXPECT_TRUE (told);
    EXPECT_EQ (makers["CRedoPitchesTask"](score, "Modify Notes", cmd::RedoPitches, -1), nullptr);
    EXPECT_FALSE (RedoPitch().on);
    EXPECT_FALSE (told);
}
} // namespace
