// The palette commands as start-up wires them: a palette's command carries the palette's
// selection to the dispatcher, and a mark palette's row puts its mark on the selected notes
// of the shown score as one "Add Mark" step.

#include "../edit/EditFixture.h"

#include "app/ResetAll.h"
#include "app/StartupWiring.h"
#include "commands/Dispatcher.h"
#include "edit/ScoreTask.h"
#include "edit/UndoList.h"
#include "items/ItemTypes.h"
#include "items/RawHead.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "util/CommandIds.h"
#include "widgets/ToolState.h"

#include <gtest/gtest.h>

using namespace kantorel;

namespace
{
struct PaletteWiringFixture : ::testing::Test
{
    PaletteWiringFixture() { ResetAll(); }
    ~PaletteWiringFixture() override { ResetAll(); }
};

TEST_F (PaletteWiringFixture, APalettesCommandCarriesThePaletteSelection)
{
    WireStartup();
    auto& t = ToolState();
    t.mode = kModeInsert;
    t.panelTab = 0;
    t.palette = kPaletteGuitar;
    t.tool = 18;
    ASSERT_TRUE (t.services.dispatch);
    t.services.dispatch (cmd::AddMark, -1);
    const auto& p = CommandDispatch().palette;
    EXPECT_EQ (p.group, kModeInsert);
    EXPECT_EQ (p.group2, 0);
    EXPECT_EQ (p.page, kPaletteGuitar);
    EXPECT_EQ (p.subtype, 18) << "the guitar palette's bend tools reach the bend task";
}

TEST_F (PaletteWiringFixture, AMarkPalettesRowMarksTheSelectedNotesOfTheShownScore)
{
    WireStartup();
    CScore score;
    score.BuildEmpty (1, 2, 1, 1);
    score.GetTrkBar (0, 1)->AddItem (*test::TRecord (ItemType::kNote, 0));
    score.MakeCurrent();
    score.Relayout();
    Model().shownScore = &score;
    // The first note of the first track, found again after every change of its buffer.
    int bar = -1;
    const auto firstNote = [&]() -> CRawHead*
    {
        for (int b = 0; b < score.GetBars().Count(); ++b)
            if (auto* c = score.GetTrkBar (0, b); c != nullptr && c->HasBuffer())
                for (auto* i = c->Items().FirstLive(); i != nullptr; i = c->Items().NextLive (i))
                    if (i->type == ItemType::kNote)
                    {
                        bar = b;
                        return static_cast<CRawHead*> (i);
                    }
        return nullptr;
    };
    auto* note = firstNote();
    ASSERT_NE (note, nullptr);
    const int marks = note->GetMarkCount();
    score.GetSelection().ExtendBounds (*note, -1, score.GetTrkBar (0, bar));
    ToolState().services.dispatch (cmd::ArticulationPalette + 9, -1); // staccato
    ASSERT_EQ (score.GetUndoCount(), 1);
    EXPECT_EQ (CUndoList (score).GetTaskAt (0)->GetName(), "Add Mark");
    EXPECT_EQ (firstNote()->GetMarkCount(), marks + 1);
    CUndoList (score).Undo();
    EXPECT_EQ (firstNote()->GetMarkCount(), marks);
    Model().Reset();
}
} // namespace
