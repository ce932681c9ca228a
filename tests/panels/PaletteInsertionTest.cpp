// Clicks on the page with the palette tools that act on the note pressed: the page view
// hands them on with the pressed note (it neither drags the note nor draws a band), the
// note becomes the selection for the tool's command, and "Symbol Text" puts the symbol
// the chooser gives on the note as one step, a cancelled chooser changing nothing.

#include "../edit/PagePaneFixture.h"

#include "edit/UndoList.h"
#include "items/NoteMark.h"
#include "items/RawHead.h"
#include "model/Bar.h"
#include "model/Line.h"
#include "model/Staff.h"
#include "panels/PaletteInsertion.h"
#include "util/CommandIds.h"
#include "widgets/ToolState.h"

#include <gtest/gtest.h>

using namespace kantorel;
using namespace kantorel::test;

// A click with a palette tool passes from the page view to EditState().laterTask, which receives
// the request, the score and the item under the pointer. PaletteClickCommand maps palette, tool
// and variant to the command for the pressed note, while IsSymbolTextTool picks out the tool that
// goes through InsertSymbolText instead. Both SelectPressedNote and InsertSymbolText take the
// press position from EditState(), so they are called from within the callback, after the press
// has been recorded. The fixture tests compare the score's XML before and after to show whether a
// click changed it.
TEST (PaletteClicks, ToolsNameTheCommandTheyRunOnTheNote)
{
    struct Case { int palette, tool, variant, command, param; };
    // A command of 0 with parameter -1 means that the tool runs nothing on the note. Among the
    // drum tools 0, 1 and 7 have different commands and 8 is already past the range. The two barre
    // tools share one command and differ only in the parameter, 0 or 1.
    const Case cases[] = {
        { kPaletteGroups, 0, 0, 0x2572, -1 },
        { kPaletteGroups, 4, 4, cmd::Glissando, -1 },
        { kPaletteGroups, 5, 5, cmd::GlissandoWavy, -1 },
        { kPaletteGroups, 1, 1, 0, -1 },  // the tie has its own tool
        { kPaletteGroups, 3, 3, 0, -1 },  // a spanner
        { kPaletteDrums, 0, 0, cmd::DrumMark, 0 },
        { kPaletteDrums, 1, 1, cmd::FirstDrumMark, 0 },
        { kPaletteDrums, 7, 7, cmd::LastDrumMark, 0 },
        { kPaletteDrums, 8, 8, 0, -1 },
        { kPaletteGuitar, 25, 1, cmd::EditBarre, 0 },
        { kPaletteGuitar, 26, 26, cmd::EditBarre, 1 },
        { kPaletteGuitar, 3, 3, 0, -1 },  // a fingering: the symbol tool's
        { kPaletteDynamics, 3, 3, 0, -1 },
    };
    for (const auto& c : cases)
    {
        const auto click = PaletteClickCommand (c.palette, c.tool, c.variant);
        EXPECT_EQ (click.command, c.command) << c.palette << " " << c.tool;
        EXPECT_EQ (click.param, c.param) << c.palette << " " << c.tool;
    }
    // The test is on the symbol type, not the button: button 6 of the graphics palette is inserted
    // as type 250, so 6 itself is refused. The palette counts too, as 250 under jazz is refused.
    EXPECT_TRUE (IsSymbolTextTool (kPaletteGraphics, 250));
    EXPECT_FALSE (IsSymbolTextTool (kPaletteGraphics, 6));
    EXPECT_FALSE (IsSymbolTextTool (kPaletteJazz, 250));
}

namespace
{
class PaletteClickTest : public PagePaneFixture
{
protected:
    // Finds where the first note of a cell is drawn, from its slot across and the staff position
    // of its first head down. The cell must hold a note, since the first item is taken without a
    // check. It is worked out anew on each call, so it follows the current layout.
    juce::Point<int> NotePoint (int t, int b)
    {
        auto* note = static_cast<CRawNote*> (Items (score, t, b, ItemType::kNote)[0]);
        auto* staff = score.GetBars()[b].GetLine()->GetStaff (t);
        const int x = BarSlotToX (score.GetBars()[b], note->slot);
        const int y = staff->StaffPosToY (TStaffFrame (*score.GetBars()[b].GetLine()), note->Head (0).sPos, 0, 0);
        return { x + 1 + 3, y + 1 };
    }
    // Press and release at one point with no drag event between them, so a change in the score can
    // only come from the click itself.
    void Click (juce::Point<int> p)
    {
        const juce::ModifierKeys mods (juce::ModifierKeys::leftButtonModifier);
        pane.mouseDown (At (pane, p, mods, p));
        pane.mouseUp (At (pane, p, juce::ModifierKeys(), p));
    }
    void UseTool (int palette, int tool, int variant)
    {
        auto& t = ToolState();
        t.mode = kModeInsert;
        // The palette tools count only on tab 0; on tab 1, for example, GetInsertSymbol leaves the
        // tool untranslated.
        t.panelTab = 0;
        t.palette = palette;
        t.tool = tool;
        t.variant = variant;
    }
    void TearDown() override
    {
        ToolState().Reset();
        // The callbacks capture locals of the test by reference, so none may stay in the shared
        // edit state once the test has ended.
        EditState().laterTask = nullptr;
        PagePaneFixture::TearDown();
    }
};
} // namespace

TEST_F (PaletteClickTest, ANoteToolPressOnANoteReachesTheInsertionWithTheNote)
{
    int asked = 0, selected = 0;
    EditState().laterTask = [&] (const TLaterAsk& ask, CScore& s, CBarItem* item) -> std::unique_ptr<CDragTask>
    {
        ++asked;
        EXPECT_EQ (ask.what, TLaterTask::kInsertTool);
        if (SelectPressedNote (s, EditState().pressPos, item))
            ++selected;
        // No drag task is handed back, so the page view has nothing to carry on with when the
        // button is released.
        return nullptr;
    };
    for (const auto& tool : { std::pair { kPaletteDrums, 2 }, std::pair { kPaletteGroups, 4 } })
    {
        UseTool (tool.first, tool.second, tool.second);
        // Taken anew for each tool, so a difference points to the click just made.
        const auto before = ScoreXml (score);
        Click (NotePoint (0, 1));
        EXPECT_EQ (ScoreXml (score), before) << "the note is not moved";
    }
    EXPECT_EQ (asked, 2);
    EXPECT_EQ (selected, 2);
    EXPECT_TRUE (score.GetSelection().valid);
    // A press beside the notes selects nothing.
    EXPECT_FALSE (SelectPressedNote (score, EditState().pressPos, nullptr));
}

TEST_F (PaletteClickTest, SymbolTextPutsTheChosenSymbolOnTheNoteAsOneStep)
{
    UseTool (kPaletteGraphics, 6, 6);
    bool accept = false;
    int chooserRuns = 0;
    EditState().laterTask = [&] (const TLaterAsk& ask, CScore& s, CBarItem* item) -> std::unique_ptr<CDragTask>
    {
        // The request carries the translated symbol: the tool was set as button 6, yet ask.symbol
        // has to be 250 to pass here.
        EXPECT_TRUE (IsSymbolTextTool (ask.palette, ask.symbol));
        InsertSymbolText (s, EditState().pressPos, item,
                          [&] (TFontDesc& font, int& code)
                          {
                              // The size and code are written even when the answer is false, so
                              // the cancelled run also shows that values already filled in are
                              // dropped.
                              ++chooserRuns;
                              font.size = 30;
                              code = 0xE050;
                              return accept;
                          });
        return nullptr;
    };
    const auto before = ScoreXml (score);
    Click (NotePoint (0, 2));
    EXPECT_EQ (chooserRuns, 1);
    EXPECT_EQ (ScoreXml (score), before) << "a cancelled chooser changes nothing";
    // Not even an empty undo step may remain after a cancelled chooser.
    EXPECT_EQ (score.GetUndoCount(), 0);
    // The callback holds this variable by reference, so the same chooser now accepts on the second
    // click.
    accept = true;
    Click (NotePoint (0, 2));
    // Looked up after the click, so the marks are read from the note the score holds now.
    auto* note = static_cast<CRawHead*> (Items (score, 0, 2, ItemType::kNote)[0]);
    ASSERT_EQ (note->GetMarkCount(), 1);
    EXPECT_EQ (note->GetMark (0)->kind, 250);
    EXPECT_EQ (note->GetMark (0)->symbol.symbol, 0xE050);
    EXPECT_EQ (note->GetMark (0)->symbol.font.size, 30);
    ASSERT_EQ (score.GetUndoCount(), 1);
    EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo Insert Symbol");
    EXPECT_EQ (SymbolTextCode(), 0xE050) << "the choice is kept for the next click";
    // The undo steps belong to the score, so a new CUndoList on it can take back the step. The
    // result must equal the XML from before both clicks.
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
}
