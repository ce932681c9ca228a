// Set Key Signature: the range from the selection or up to the next key signature, the
// key after the range put back, every staff but drum and tablature tracks, a refused
// Done answered with the alert, and one undo step that takes every cell back.

#include "EditFixture.h"

#include "edit/KeySigTask.h"
#include "edit/NoteTaskOptions.h"
#include "edit/UndoList.h"
#include "items/KeySig.h"
#include "model/PlaybackLink.h"
#include "support/CountingPrompt.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "util/CommandIds.h"

#include <array>
#include <vector>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class KeySigTaskTest : public EditTest
{
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        SetPrompt (&prompt);
    }
    void TearDown() override
    {
        SetPrompt (nullptr);
        EditTest::TearDown();
    }
    // Answers the dialog with a key (and a range when given, 0-based).
    void Answer (int key, bool changeAll = false, int first = -1, int last = -1)
    {
        NoteTaskOptions().runKeySigDialog = [=, this] (TKeySigChoice& c)
        {
            shown = c;
            c.newKey = key;
            c.changeAll = changeAll;
            if (first >= 0)
                c.firstBar = first, c.lastBar = last;
            return true;
        };
    }
    template <class Task = CKeySigTask> bool Run()
    {
        auto task = std::make_unique<Task>();
        if (! task->Start (&score, "Set Key Signature", cmd::SetKeySignature, 0))
            return false;
        const int before = score.GetUndoCount();
        CUndoList (score).DoTask (std::move (task));
        return score.GetUndoCount() == before + 1;
    }
    // The key in force at the start of a cell.
    int KeyAt (int t, int b) { return CKeySigTask::KeyAtBarStart (score, t, b); }
    CountingPrompt prompt;
    TKeySigChoice shown;
};

TEST_F (KeySigTaskTest, TheSelectedMeasuresTakeTheKeyAndTheOldKeyComesBackAfterThem)
{
    const auto before = ScoreXml (score);
    Select (0, 1, 0, 2, ItemType::kNote);
    Answer (9); // D major
    ASSERT_TRUE (Run());
    EXPECT_EQ (shown.firstBar, 1);
    EXPECT_EQ (shown.lastBar, 2);
    EXPECT_EQ (shown.oldKey, 0);
    EXPECT_EQ (KeyAt (0, 1), 9);
    EXPECT_EQ (KeyAt (0, 2), 9);
    EXPECT_EQ (KeyAt (0, 3), 0) << "C major again after the range";
    EXPECT_EQ (KeyAt (1, 1), 0) << "only the current track without All Staves";
    EXPECT_EQ (CUndoList (score).GetTaskAt (0)->GetName(), "Set Key Signature");
    const auto after = ScoreXml (score);
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
    CUndoList (score).Redo();
    EXPECT_EQ (ScoreXml (score), after);
}

TEST_F (KeySigTaskTest, TheKeyPutBackAfterTheRangeKeepsItsOwnColour)
{
    // On track 0 the key after the range comes from a signature of the first measure (the
    // first system's header holds it), on track 1 from one at the measure after the range
    // (bar 3). The range takes the chosen colour, each key put back its own colour.
    ASSERT_TRUE (score.GetTrkBar (0, 0)->SetKeySignature (0, 3, 8, 0, true, 1, true, false, 5));
    ASSERT_TRUE (score.GetTrkBar (1, 3)->SetKeySignature (0, 3, 10, 0, true, 1, true, false, 2));
    score.Relayout();
    NoteTaskOptions().allStaves = true;
    Select (0, 1, 0, 2, ItemType::kNote);
    NoteTaskOptions().runKeySigDialog = [] (TKeySigChoice& k)
    {
        k.newKey = 9;
        k.colour = 4;
        return true;
    };
    const auto colourAt = [this] (int t, int bar)
    {
        auto& items = score.GetTrkBar (t, bar)->Items();
        for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
            if (i->type == CKeySig::kType && i->GetClock() == 0)
                return (int) i->colour;
        return -1;
    };
    ASSERT_TRUE (Run());
    for (int t = 0; t < 2; ++t)
    {
        EXPECT_EQ (KeyAt (t, 1), 9) << t;
        EXPECT_EQ (colourAt (t, 1), 4) << t;
    }
    EXPECT_EQ (KeyAt (0, 3), 8);
    EXPECT_EQ (colourAt (0, 3), 5);
    EXPECT_EQ (KeyAt (1, 3), 10);
    EXPECT_EQ (colourAt (1, 3), 2);

    // A signature inside the system before the range.
    CUndoList (score).Undo();
    score.ClearUndoList();
    ASSERT_TRUE (score.GetTrkBar (0, 1)->SetKeySignature (0, 3, 3, 0, true, 1, true, false, 7));
    score.Relayout();
    NoteTaskOptions().allStaves = false;
    score.GetSelection().DeselectAll();
    Select (0, 2, 0, 2, ItemType::kNote);
    ASSERT_TRUE (Run());
    EXPECT_EQ (colourAt (0, 2), 4);
    EXPECT_EQ (KeyAt (0, 3), 3);
    EXPECT_EQ (colourAt (0, 3), 7);
}

TEST_F (KeySigTaskTest, TheMeasuresMakeRoomForTheSignaturesTheyNowShow)
{
    // Measures 2 to 4 take four sharps, which measure 2 shows after its barline: the
    // measures are laid out as a layout from scratch lays them out, and undo gives the
    // old layout back.
    const auto layout = [this]
    {
        std::vector<std::array<int, 4>> out;
        for (const auto& b : score.GetBars())
            out.push_back ({ b.xPos, b.width, b.keySigWidth, b.headerWidth });
        return out;
    };
    const auto before = layout();
    Select (0, 1, 0, 3, ItemType::kNote);
    Answer (11); // E major
    ASSERT_TRUE (Run());
    const auto after = layout();
    EXPECT_NE (after, before);
    score.Relayout();
    EXPECT_EQ (after, layout()) << "the task leaves the layout a fresh one gives";
    CUndoList (score).Undo();
    EXPECT_EQ (layout(), before);
}

TEST_F (KeySigTaskTest, WithoutASelectionTheRangeStopsBeforeTheNextKeySignature)
{
    ASSERT_TRUE (score.GetTrkBar (0, 3)->SetKeySignature (0, 3, 2, 0, true, 1, true, false, 0));
    score.SetCurrent (0, 1, 0);
    Answer (10);
    ASSERT_TRUE (Run());
    EXPECT_EQ (shown.firstBar, 1);
    EXPECT_EQ (shown.lastBar, 2);
    EXPECT_EQ (KeyAt (0, 1), 10);
    EXPECT_EQ (KeyAt (0, 3), 2) << "the later key signature stays";
}

TEST_F (KeySigTaskTest, ChangeAllRemovesTheLaterSignaturesAndPutsNoKeyBack)
{
    ASSERT_TRUE (score.GetTrkBar (0, 3)->SetKeySignature (0, 3, 2, 0, true, 1, true, false, 0));
    score.Relayout();
    const auto before = ScoreXml (score);
    Select (0, 0, 0, 1, ItemType::kNote);
    Answer (8, true);
    ASSERT_TRUE (Run());
    EXPECT_EQ (KeyAt (0, 0), 8);
    EXPECT_EQ (KeyAt (0, 2), 8);
    EXPECT_EQ (KeyAt (0, 3), 8) << "the change reaches the end";
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
}

TEST_F (KeySigTaskTest, AllStavesSkipsDrumAndTablatureTracks)
{
    struct Case
    {
        int type;
        bool keyed;
    };
    for (const auto c : { Case { 0, true }, Case { CTrack::kDrumTrack, false }, Case { CTrack::kTabTrack, false } })
    {
        score.GetTrack (1)->trackType = c.type;
        NoteTaskOptions().allStaves = true;
        Select (0, 0, 0, 0, ItemType::kNote);
        Answer (1);
        ASSERT_TRUE (Run()) << c.type;
        EXPECT_EQ (KeyAt (0, 0), 1) << c.type;
        EXPECT_EQ (KeyAt (1, 0) == 1, c.keyed) << c.type;
        CUndoList (score).Undo();
        score.ClearUndoList();
        score.GetTrack (1)->trackType = 0;
    }
}

TEST_F (KeySigTaskTest, ThroughBelowMeasureIsRefusedWithTheAlertAndAskedAgain)
{
    int asked = 0;
    NoteTaskOptions().runKeySigDialog = [&] (TKeySigChoice& c)
    {
        ++asked;
        c.newKey = 3;
        if (asked == 1)
            c.firstBar = 2, c.lastBar = 1;
        else
            EXPECT_EQ (c.lastBar, c.firstBar) << "the field comes back reset";
        return true;
    };
    Select (0, 0, 0, 0, ItemType::kNote);
    ASSERT_TRUE (Run());
    EXPECT_EQ (asked, 2);
    EXPECT_EQ (prompt.alerts, 1);
    EXPECT_EQ (KeyAt (0, 2), 3);
}

TEST_F (KeySigTaskTest, ACancelledDialogOrRangesPastTheEndChangeNothingWrong)
{
    const auto before = ScoreXml (score);
    NoteTaskOptions().runKeySigDialog = [] (TKeySigChoice&) { return false; };
    EXPECT_FALSE (Run());
    EXPECT_EQ (ScoreXml (score), before);
    NoteTaskOptions().runKeySigDialog = nullptr;
    EXPECT_FALSE (Run()) << "no dialog, no change";

    Answer (4, false, 2, 900);
    ASSERT_TRUE (Run());
    EXPECT_EQ (KeyAt (0, 2), 4);
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
}

// A save that fails once the first one has been made: the edit stops and what was saved
// is put back.
class CFailingKeySigTask : public CKeySigTask
{
public:
    bool SaveBar (int index) override
    {
        CKeySigTask::SaveBar (index);
        return false;
    }
};

TEST_F (KeySigTaskTest, AFailedSaveRollsBackAndPushesNothing)
{
    NoteTaskOptions().courtesyAtEnd = true;
    const auto before = ScoreXml (score);
    Select (0, 1, 0, 1, ItemType::kNote);
    Answer (5);
    EXPECT_FALSE (Run<CFailingKeySigTask>());
    EXPECT_EQ (score.GetUndoCount(), 0);
    EXPECT_EQ (ScoreXml (score), before);
}

TEST_F (KeySigTaskTest, JustCourtesyFlagsTheMeasureBefore)
{
    NoteTaskOptions().courtesyAtEnd = true;
    const auto before = ScoreXml (score);
    score.SetCurrent (0, 1, 0);
    Answer (5, false, 1, 1);
    ASSERT_TRUE (Run());
    EXPECT_TRUE (score.GetBars()[0].GetFlag (CBar::kHasWarning));
    EXPECT_EQ (KeyAt (0, 1), 5);
    EXPECT_EQ (KeyAt (0, 0), 0) << "the courtesy signature changes no key";
    CUndoList (score).Undo();
    EXPECT_FALSE (score.GetBars()[0].GetFlag (CBar::kHasWarning));
    EXPECT_EQ (ScoreXml (score), before);
}
} // namespace
