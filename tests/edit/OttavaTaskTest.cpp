// Ottava over the selection: the Notes menu's "Ottava..." and the groups palette's Ottava
// Up and Down reach the task through the command table; each selected track gets one sign
// from its first selected note to its last, as one undo step. A double-clicked ottava's
// kind is edited through the same slot.

#include "PagePaneFixture.h"

#include "commands/Dispatcher.h"
#include "edit/ItemDialogs.h"
#include "edit/OttavaTask.h"
#include "edit/UndoList.h"
#include "items/ItemOps.h"
#include "items/Ottava.h"
#include "model/CellItemContext.h"
#include "model/TrkBar.h"
#include "util/CommandIds.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class OttavaTaskTest : public PagePaneFixture
{
protected:
    std::vector<int> asked; // the kinds the dialog was shown with
    int answer = -1;        // the kind the dialog gives, -1 cancel

    void SetUp() override
    {
        PagePaneFixture::SetUp();
        InstallOttavaTask (SetTaskMaker);
        InstallItemDialogs ({SetTaskMaker, DispatchCommand, nullptr});
        OttavaHooks().chooseKind = [this] (int& kind)
        {
            asked.push_back (kind);
            if (answer < 0)
                return false;
            kind = answer;
            return true;
        };
        // A second note at beat 4 of every cell, rests between.
        for (int t = 0; t < 2; ++t)
            for (int b = 0; b < 4; ++b)
            {
                auto* cell = score.GetTrkBar (t, b);
                cell->AddItem (*TRecord (ItemType::kNote, 1440, 0, 62 + t * 12));
                cell->RecalcClocks();
                cell->FillWithRests ({0, 0}, 0, false, true);
            }
        score.Relayout();
    }
    std::vector<COttava*> Signs (int t, int b)
    {
        std::vector<COttava*> out;
        for (auto* i : Items (score, t, b, ItemType::kOttava))
            out.push_back (static_cast<COttava*> (i));
        return out;
    }
    int SignCount()
    {
        int n = 0;
        for (int t = 0; t < 2; ++t)
            for (int b = 0; b < 4; ++b)
                n += (int) Signs (t, b).size();
        return n;
    }
    int Space()
    {
        auto* cell = score.GetTrkBar (0, 0);
        return CCellItemContext (*cell).GetSpaceSize();
    }
    CBarItem* NoteAt (int t, int b, int k) { return Items (score, t, b, ItemType::kNote)[(size_t) k]; }
};

TEST_F (OttavaTaskTest, EachSelectedTrackGetsOneSignFromItsFirstToItsLastNoteAsOneStep)
{
    // Track 0 from the second note of measure 1 to the first of measure 3; track 1 only
    // measure 2's first note.
    for (auto [t, b, k] : {std::tuple {0, 1, 1}, {0, 2, 0}, {0, 3, 0}, {1, 2, 0}})
        score.GetSelection().ExtendBounds (*NoteAt (t, b, k), -1, score.GetTrkBar (t, b));
    const int startSlot = NoteAt (0, 1, 1)->slot, endSlot = NoteAt (0, 3, 0)->slot;
    const int singleSlot = NoteAt (1, 2, 0)->slot;
    const auto before = ScoreXml (score);

    DispatchCommand (cmd::Ottava, 1); // the palette's Ottava Down
    ASSERT_EQ (score.GetUndoCount(), 1);
    EXPECT_EQ (CUndoList (score).GetTaskAt (0)->GetName(), "Edit Ottava");
    EXPECT_TRUE (asked.empty()) << "a given kind asks nothing";
    ASSERT_EQ (SignCount(), 2);
    ASSERT_EQ (Signs (0, 1).size(), 1u);
    const auto& down = *Signs (0, 1)[0];
    EXPECT_EQ (down.OttavaType(), 1);
    EXPECT_EQ (down.pitchOffset, -12);
    EXPECT_EQ (down.slot, startSlot);
    EXPECT_EQ (down.clock, 1440);
    EXPECT_EQ (down.endBar, 2);
    EXPECT_EQ (down.endSlot, endSlot);
    EXPECT_EQ (down.endClock, 0);
    EXPECT_EQ (down.GetStaff(), 0);
    EXPECT_TRUE (down.HasFlag (COttava::kShowBrackets));
    EXPECT_GT (down.vOffset, 400) << "a sign below the staff";
    ASSERT_EQ (Signs (1, 2).size(), 1u);
    EXPECT_EQ (Signs (1, 2)[0]->endBar, 0);
    EXPECT_EQ (Signs (1, 2)[0]->endSlot, singleSlot);
    // The notes under the sign now sound an octave lower; those before it do not.
    EXPECT_EQ (score.GetTrkBar (0, 2)->GetOttavaAt (*NoteAt (0, 2, 0)), -12);
    EXPECT_EQ (score.GetTrkBar (0, 0)->GetOttavaAt (*NoteAt (0, 0, 0)), 0);
    const auto after = ScoreXml (score);

    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
    CUndoList (score).Redo();
    EXPECT_EQ (ScoreXml (score), after);
}

TEST_F (OttavaTaskTest, TheMenuAsksForTheKindAndCancelChangesNothing)
{
    struct Case
    {
        int param, answer;
        int asks;      // times the dialog is shown
        int kind;      // of the sign made, -1 none
        int semitones; // its shift
    };
    const Case cases[] = {
        {-1, 2, 1, 2, 24},   // "15ma" chosen
        {-1, 3, 1, 3, -24},  // "15mb" chosen
        {-1, -1, 1, -1, 0},  // cancelled
        {0, -1, 0, 0, 12},   // the palette's Ottava Up asks nothing
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.param * 10 + c.answer);
        score.ClearUndoList();
        for (int b = 0; b < 4; ++b)
            for (auto* o : Signs (0, b))
                o->MarkDeleted();
        Select (0, 0, 0, 1, ItemType::kNote);
        asked.clear();
        answer = c.answer;
        const auto before = ScoreXml (score);
        DispatchCommand (cmd::Ottava, c.param);
        EXPECT_EQ ((int) asked.size(), c.asks);
        if (c.kind < 0)
        {
            EXPECT_EQ (score.GetUndoCount(), 0);
            EXPECT_EQ (ScoreXml (score), before);
            continue;
        }
        ASSERT_EQ (Signs (0, 0).size(), 1u);
        EXPECT_EQ (Signs (0, 0)[0]->OttavaType(), c.kind);
        EXPECT_EQ (Signs (0, 0)[0]->pitchOffset, c.semitones);
        EXPECT_EQ (Signs (0, 0)[0]->endBar, 1);
    }
}

TEST_F (OttavaTaskTest, NoSelectionOrAShiftedPassageTakesNoSign)
{
    answer = 0;
    DispatchCommand (cmd::Ottava, 0);
    EXPECT_EQ (score.GetUndoCount(), 0) << "nothing selected";
    EXPECT_EQ (SignCount(), 0);

    Select (0, 1, 0, 2, ItemType::kNote);
    DispatchCommand (cmd::Ottava, 0);
    ASSERT_EQ (SignCount(), 1);
    // Ottavas do not nest: a passage starting under a sign, or reaching into one, takes
    // no second; another staff's passage does.
    const auto before = ScoreXml (score);
    for (auto [from, to] : {std::pair {2, 3}, {0, 1}})
    {
        score.GetSelection().DeselectAll();
        Select (0, from, 0, to, ItemType::kNote);
        DispatchCommand (cmd::Ottava, 1);
        EXPECT_EQ (SignCount(), 1) << from << "-" << to;
        EXPECT_EQ (ScoreXml (score), before);
    }
    score.GetSelection().DeselectAll();
    Select (0, 3, 0, 3, ItemType::kNote);
    Select (1, 0, 1, 1, ItemType::kNote);
    DispatchCommand (cmd::Ottava, 1);
    EXPECT_EQ (SignCount(), 3) << "after the sign, and on the other track";
}

TEST_F (OttavaTaskTest, ADoubleClickedSignTakesTheChosenKindAndItsSide)
{
    Select (0, 0, 0, 1, ItemType::kNote);
    DispatchCommand (cmd::Ottava, 0);
    ASSERT_EQ (Signs (0, 0).size(), 1u);
    EXPECT_LE (Signs (0, 0)[0]->vOffset, 0) << "a sign above the staff";
    score.GetSelection().DeselectAll();
    score.ClearUndoList();
    const auto before = ScoreXml (score);

    // A double click on the sign's number runs its edit command with the sign current.
    TRect number;
    {
        auto* cell = score.GetTrkBar (0, 0);
        const CCellItemContext items (*cell);
        Signs (0, 0)[0]->GetPartBounds (number, COttava::kNumber, items);
    }
    const auto p = number.getCentre().translated (1, 1 - Space());
    answer = 3;
    asked.clear();
    const juce::ModifierKeys mods (juce::ModifierKeys::leftButtonModifier);
    pane.mouseDown (At (pane, p, mods, p, 2));
    pane.mouseUp (At (pane, p, {}, p, 2));
    EXPECT_EQ (asked, std::vector<int> {0}) << "the dialog shows the sign's kind";
    ASSERT_EQ (score.GetUndoCount(), 1);
    ASSERT_EQ (Signs (0, 0).size(), 1u);
    EXPECT_EQ (Signs (0, 0)[0]->OttavaType(), 3);
    EXPECT_EQ (Signs (0, 0)[0]->pitchOffset, -24);
    EXPECT_GT (Signs (0, 0)[0]->vOffset, 400) << "turned below the staff";
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);

    // Without a current ottava the edit does nothing.
    score.ClearUndoList();
    score.GetCurrentPos().item = NoteAt (0, 0, 0);
    asked.clear();
    DispatchCommand (cmd::EditOttava, -1);
    EXPECT_TRUE (asked.empty());
    EXPECT_EQ (score.GetUndoCount(), 0);
    EXPECT_EQ (ScoreXml (score), before);
}
} // namespace
