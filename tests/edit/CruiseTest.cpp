/*
 * Sends a recording walker over the fixture's score and checks which selected items it is handed,
 * in which track, measure, voice and staff pass, and what undo and redo then restore. A test
 * selects items, Make starts the walker, the test sets its probe fields, and CUndoList::DoTask
 * takes the task over. Since the task is moved away there, results come back through a vector the
 * test owns and through the score's XML text. Save failures are injected by overriding
 * SaveTrackBar.
 */
#include "EditFixture.h"

#include "edit/Cruise.h"
#include "edit/UndoList.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// A walker that records every item it is handed and raises the note's pitch by one.
class CRaiseTask : public CCruise
{
public:
    struct TSeen
    {
        int track, bar, voice, staff;
        bool operator== (const TSeen&) const = default;
    };
    // Points at a vector of the test, which must outlive DoTask; the test can no longer reach the
    // task after moving it. Null turns recording off.
    std::vector<TSeen>* seen = nullptr;
    int failOnSave = -1; // the n-th cell save fails
    int saves = 0;

    void OnItem() override
    {
        if (seen != nullptr)
            seen->push_back ({ curTrack, curBar, voicePass, staffPass });
        if (item->type == ItemType::kNote)
            ++static_cast<CRawNote*> (item)->Head (0).pitch;
        SetChanged();
    }
    bool SaveTrackBar (int t, int b) override
    {
        // Compared before it is raised, so saves count from zero: 3 fails the fourth save, and -1
        // matches none.
        if (saves++ == failOnSave)
        {
            ok = false;
            return false;
        }
        return CCruise::SaveTrackBar (t, b);
    }
};

class Cruise : public EditTest
{
protected:
    std::unique_ptr<CRaiseTask> Make()
    {
        auto task = std::make_unique<CRaiseTask>();
        task->Start (&score, "Raise", 0, 0);
        return task;
    }
};

TEST_F (Cruise, EachSelectedItemOncePerMatchingPassAndUndoRestores)
{
    // A second voice in cell (0, 1): walked only because an item of it was seen.
    score.GetTrkBar (0, 1)->AddItem (*TRecord (ItemType::kNote, 480, 1, 50));
    Select (0, 0, 0, 1, ItemType::kNote);
    const auto before = ScoreXml (score);
    std::vector<CRaiseTask::TSeen> seen;
    auto task = Make();
    task->seen = &seen;
    CUndoList (score).DoTask (std::move (task));
    // Measure 1 comes up twice, voice 0 before voice 1, because each voice with a selected item
    // gets a pass of its own.
    EXPECT_EQ (seen, (std::vector<CRaiseTask::TSeen> { { 0, 0, 0, 0 }, { 0, 1, 0, 0 }, { 0, 1, 1, 0 } }));
    EXPECT_EQ (Pitch (0, 0), 61);
    EXPECT_EQ (Pitch (0, 1, 1), 51);
    EXPECT_EQ (Pitch (1, 0), 72) << "an unselected track is not walked";
    ASSERT_EQ (score.GetUndoCount(), 1);
    const auto after = ScoreXml (score);
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
    CUndoList (score).Redo();
    EXPECT_EQ (ScoreXml (score), after);
}

TEST_F (Cruise, SingleVoiceViewWalksOnlyTheCurrentVoice)
{
    score.GetTrkBar (0, 0)->AddItem (*TRecord (ItemType::kNote, 480, 1, 50));
    Select (0, 0, 0, 0, ItemType::kNote);
    // Select took the voice 0 note of this cell as well; with allVoices off it must be skipped,
    // which leaves one visit with voice pass 1.
    score.GetCurrentPos().allVoices = false;
    score.GetCurrentPos().voice = 1;
    std::vector<CRaiseTask::TSeen> seen;
    auto task = Make();
    task->seen = &seen;
    CUndoList (score).DoTask (std::move (task));
    EXPECT_EQ (seen, (std::vector<CRaiseTask::TSeen> { { 0, 0, 1, 0 } }));
}

TEST_F (Cruise, DeselectFlagLeavesNothingSelected)
{
    Select (0, 0, 1, 3, ItemType::kNote);
    auto task = Make();
    task->SetDeselect (true);
    CUndoList (score).DoTask (std::move (task));
    for (int t = 0; t < 2; ++t)
        for (int b = 0; b < 4; ++b)
            for (auto* i : Items (score, t, b))
                EXPECT_FALSE (i->IsSelected());
    EXPECT_EQ (score.GetSelection().itemCount, 0);
    CUndoList (score).Undo();
    EXPECT_FALSE (Items (score, 0, 0)[0]->IsSelected()) << "undo brings items back unselected";
}

TEST_F (Cruise, FailedSaveEditsNothingAndPushesNothing)
{
    Select (0, 0, 1, 3, ItemType::kNote);
    const auto before = ScoreXml (score);
    // Eight cells are selected, so these are the first, a middle and the last save.
    for (int n : { 0, 3, 7 })
    {
        auto task = Make();
        task->failOnSave = n;
        CUndoList (score).DoTask (std::move (task));
        EXPECT_EQ (ScoreXml (score), before) << "save " << n << " failing";
        EXPECT_EQ (score.GetUndoCount(), 0);
    }
}

TEST_F (Cruise, EmptySelectionAndEmptyScoreAreSafe)
{
    std::vector<CRaiseTask::TSeen> seen;
    auto task = Make();
    task->seen = &seen;
    CUndoList (score).DoTask (std::move (task));
    EXPECT_TRUE (seen.empty());
    CScore empty;
    empty.MakeCurrent();
    auto none = std::make_unique<CRaiseTask>();
    none->Start (&empty, "Raise", 0, 0);
    CUndoList (empty).DoTask (std::move (none));
    EXPECT_EQ (empty.GetUndoCount(), 0);
    // The empty score dies with this test body, so the fixture's score is made current again
    // before that.
    score.MakeCurrent();
}
} // namespace
