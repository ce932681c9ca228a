// The ottava commands as the running program wires them: the Notes menu's "Ottava..."
// asks for the kind in its dialog, the groups palette's Ottava Down applied to a selection
// makes its sign at once; both through the command table to the ottava task.

#include "app/ResetAll.h"
#include "app/StartupWiring.h"
#include "commands/Dispatcher.h"
#include "edit/OttavaTask.h"
#include "items/ItemTypes.h"
#include "items/Ottava.h"
#include "items/RawNote.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "panels/PaletteColumn.h"
#include "panels/ToolBox.h"
#include "util/CommandIds.h"
#include "widgets/ToolState.h"

#include <gtest/gtest.h>

#include <array>

using namespace kantorel;

namespace
{
struct OttavaWiring : ::testing::Test
{
    CScore score;
    OttavaWiring()
    {
        ResetAll();
        WireStartup();
        score.BuildEmpty (1, 2, 2, 1);
        for (int b = 0; b < 2; ++b)
        {
            alignas (8) std::array<uint8_t, kMaxItemSize> bytes {};
            auto* n = reinterpret_cast<CRawNote*> (bytes.data());
            n->Init (kEndMarkerType, kBarItemHeaderSize);
            ConstructItemByType (ItemType::kNote, n, kMaxItemSize);
            n->InitItem (0, 0, 0);
            n->SetIndex (1);
            n->headCount = 1;
            n->Head (0) = TNoteHead {};
            n->Head (0).pitch = 72;
            n->Head (0).clocks = 1920;
            n->size = (uint16_t) (CRawNote::kFixedPart + sizeof (TNoteHead));
            score.GetTrkBar (0, b)->AddItem (*n);
        }
        score.MakeCurrent();
        Model().shownScore = &score;
        score.Relayout();
        for (int b = 0; b < 2; ++b)
            for (auto* i = score.GetTrkBar (0, b)->Items().FirstLive(); i != nullptr;
                 i = score.GetTrkBar (0, b)->Items().NextLive (i))
                if (i->type == ItemType::kNote)
                    score.GetSelection().ExtendBounds (*i, -1, score.GetTrkBar (0, b));
    }
    ~OttavaWiring() override
    {
        score.ClearUndoList();
        Model().shownScore = nullptr;
        ResetAll();
    }
    // The kind of the one ottava of measure 0, -1 when there is none.
    int SignKind()
    {
        auto& cell = *score.GetTrkBar (0, 0);
        for (auto* i = cell.Items().FirstLive(); i != nullptr; i = cell.Items().NextLive (i))
            if (i->type == ItemType::kOttava)
                return static_cast<const COttava&> (*i).OttavaType();
        return -1;
    }
};

TEST_F (OttavaWiring, TheMenuItemAsksTheKindInItsDialog)
{
    ASSERT_TRUE (IsFilled (TTask::Ottava));
    ASSERT_TRUE (OttavaHooks().chooseKind);
    int shown = -1;
    OttavaHooks().chooseKind = [&] (int& kind)
    {
        shown = kind;
        kind = 2;
        return true;
    };
    DispatchCommand (cmd::Ottava, -1); // what the menu item sends
    EXPECT_EQ (shown, 0);
    EXPECT_EQ (SignKind(), 2);
    EXPECT_EQ (score.GetUndoCount(), 1);
}

TEST_F (OttavaWiring, TheGroupsPaletteAppliesOttavaDownToTheSelection)
{
    OttavaHooks().chooseKind = [] (int&)
    {
        ADD_FAILURE() << "the palette's tool gives the kind";
        return false;
    };
    CPaletteColumn column;
    auto* groups = column.FindPalette (kPaletteGroups);
    ASSERT_NE (groups, nullptr);
    groups->ApplyTool (9); // Ottava Down, as a click with Ctrl applies it
    EXPECT_EQ (SignKind(), 1);
    EXPECT_EQ (score.GetUndoCount(), 1);
}
} // namespace
