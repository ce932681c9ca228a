// Palette command names, the symbol the current tool inserts, and the palette commands
// with and without a selection.

#include "model/ModelState.h"
#include "model/Score.h"
#include "panels/PaletteColumn.h"
#include "panels/PaletteCommands.h"
#include "panels/ToolBox.h"
#include "widgets/ToolState.h"
#include "widgets/ToolStateTables.h"

#include <gtest/gtest.h>

using namespace kantorel;

// A palette command id is a block base from 0x5000 to 0x5600, in steps of 0x100, plus a row of
// that palette's table. RunPaletteCommand either passes the id to the dispatch service, when the
// score has a selection, or turns the row into the insert tool held in ToolState().
// GetInsertSymbol then reads that tool state and yields the symbol type and variant to put on the
// page. The tool state, the panels and the model are shared objects, so the tests set the fields
// they depend on, and WithScore has to exist before a command runs.
TEST (PaletteCommands, NamesFollowTheRowsOfTheirTables)
{
    // The low byte is the row: 0x5100 + 16 is row 16, the last named one of its block, and row 17
    // gives an empty name. Ids just outside the blocks, 0x4FFF and 0x5700, give an empty name too,
    // as does a negative id.
    const std::pair<int, const char*> cases[] = {
        {0x5000, "Double Whole Note (0)"},
        {0x5000 + 3, "Quarter Note (4)"},
        {0x5000 + 22, "Double Sharp Caution"}, // named by the row, whose id is 21
        {0x5000 + 24, "Natural Caution"},
        {0x5000 + 26, "Rhythmic Head"},
        {0x5000 + 27, ""}, // past the table
        {0x5100 + 16, "Bracket"},
        {0x5100 + 17, ""},
        {0x5200 + 13, "Sharp Accidental for Trill"},
        {0x5300, "Accent"},
        {0x5300 + 35, "Heel to Toe Pedal"},
        {0x5300 + 36, ""},
        {0x5400, ""}, // jazz, guitar and dynamics are not named
        {0x5500, ""},
        {0x5600 + 3, ""},
        {0x4FFF, ""},
        {0x5700, ""},
        {-1, ""},
    };
    for (const auto& [id, name] : cases)
        EXPECT_EQ (GetPaletteToolName (id), juce::String (name)) << std::hex << id;
}

TEST (PaletteCommands, PaletteListLooksUpRowsAndFallsBackToTheFirst)
{
    // Rows are not in the order of the palette kinds: kind 0 is in row 1 and kind 6 in row 12.
    // Unknown kinds such as 13 and -5 give row 0, so the result can index ToolPaletteTable without
    // a check, but a 0 does not tell the caller that the kind was found.
    EXPECT_EQ (PaletteRowOf (12), 0);
    EXPECT_EQ (PaletteRowOf (0), 1);
    EXPECT_EQ (PaletteRowOf (6), 12);
    EXPECT_EQ (PaletteRowOf (13), 0);
    EXPECT_EQ (PaletteRowOf (-5), 0);
    EXPECT_STREQ (ToolPaletteTable[PaletteRowOf (11)].title, "Bar Lines");
}

TEST (PaletteCommands, InsertSymbolByPalette)
{
    // The first five fields are the tool state going in, the last two what GetInsertSymbol must
    // give back.
    struct Case
    {
        int mode, tab, palette, tool, variant, type, outVariant;
    };
    // Where no translation applies, the type is the tool and the variant passes through, as in
    // guitar 26 with variant 4. Ornaments 13 and 14 change places. Guitar tools with a translation
    // get a variant of their own: tool 5 comes in with variant 0 and leaves as type 230, variant
    // 5.
    const Case cases[] = {
        {1, 0, kPaletteArticulations, 0, 5, 16, 0},
        {1, 0, kPaletteArticulations, 15, 5, 52, 0},
        {1, 0, kPaletteArticulations, 99, 5, 99, 5}, // past the table: unchanged
        {1, 0, kPaletteOrnaments, 13, 2, 14, 0},
        {1, 0, kPaletteOrnaments, 14, 2, 13, 0},
        {1, 0, kPaletteJazz, 3, 1, 73, 1},
        {1, 0, kPaletteGuitar, 5, 0, 230, 5},
        {1, 0, kPaletteGuitar, 9, 0, 231, 1},
        {1, 0, kPaletteGuitar, 23, 0, 232, 7},
        {1, 0, kPaletteGuitar, 25, 0, 233, 1},
        {1, 0, kPaletteGuitar, 26, 4, 26, 4},
        {1, 0, kPaletteGraphics, 6, 3, 250, 0},
        {1, 0, kPaletteGraphics, 5, 3, 5, 3},
        {1, 0, kPaletteClefs, 2, 2, 2, 2},
        {0, 0, kPaletteArticulations, 0, 5, 0, 5}, // select mode: unchanged
        {1, 1, kPaletteArticulations, 0, 5, 0, 5}, // text tab: unchanged
    };
    for (const auto& c : cases)
    {
        auto& t = ToolState();
        t.mode = c.mode;
        t.panelTab = c.tab;
        t.palette = c.palette;
        t.tool = c.tool;
        t.variant = c.variant;
        // No row expects -9, so an output that GetInsertSymbol left unwritten would fail the
        // comparison.
        int type = -9, variant = -9;
        GetInsertSymbol (type, variant);
        EXPECT_EQ (type, c.type) << c.palette << "/" << c.tool;
        EXPECT_EQ (variant, c.outVariant) << c.palette << "/" << c.tool;
    }
}

namespace
{
// Stands in for the application around a palette command: a shown score, a selection the test can
// switch, and a record of what reaches the dispatcher.
struct WithScore
{
    CScore score;
    std::vector<std::pair<int, int>> sent;
    // Read through the captured this at the time of the query, so a test may change it after
    // construction.
    bool selection = false;
    WithScore()
    {
        EXPECT_TRUE (score.InitNew (1, 2, false));
        Model().shownScore = &score;
        auto& s = ToolState().services;
        s.dispatch = [this] (int id, int p) { sent.emplace_back (id, p); };
        s.scoreHasSelection = [this] { return selection; };
    }
    // The score is a member and is destroyed after this body, so the model has to let go of its
    // pointer here.
    ~WithScore() { Model().shownScore = nullptr; }
};
} // namespace

TEST (PaletteCommands, OnASelectionTheCommandGoesToTheDispatcherOnly)
{
    WithScore w;
    CPaletteColumn column;
    w.selection = true;
    // A copy rather than a reference, since the commands below act on the same shared state.
    const auto before = ToolState().Copy();
    RunPaletteCommand (0x5000 + 3);
    RunPaletteCommand (0x5300 + 9);
    // One entry for each command, with the id unchanged and -1 as the parameter. The count is
    // asserted because the next lines index the vector.
    ASSERT_EQ (w.sent.size(), 2u);
    EXPECT_EQ (w.sent[0], std::make_pair (0x5003, -1));
    EXPECT_EQ (w.sent[1], std::make_pair (0x5309, -1));
    EXPECT_EQ (ToolState().mode, before.mode);
    EXPECT_EQ (ToolState().palette, before.palette);
}

TEST (PaletteCommands, WithoutASelectionTheToolBecomesTheInsertTool)
{
    WithScore w;
    CPaletteColumn column;
    std::vector<int> tabs;
    // Records the tabs the command asks the panel to show.
    Panels().services.showToolTab = [&] (int tab) { tabs.push_back (tab); };
    RunPaletteCommand (0x5100 + 8); // Ottava Up
    EXPECT_TRUE (w.sent.empty());
    EXPECT_EQ (ToolState().mode, kModeInsert);
    EXPECT_EQ (ToolState().palette, kPaletteGroups);
    EXPECT_EQ (ToolState().tool, 8);
    EXPECT_EQ (column.ShownKind(), kPaletteGroups);
    // The column follows the command as well: it shows the palette of the new tool, with that
    // tool's button marked.
    EXPECT_TRUE (column.FindPalette (kPaletteGroups)->ButtonMark (8));

    RunPaletteCommand (0x5000 + 3);
    EXPECT_EQ (ToolState().palette, kPaletteNotes);
    // For this row of the notes block the row number is both the note value and the tool, so
    // 0x5003 sets 3 in each.
    EXPECT_EQ (ToolState().noteValue, 3);
    EXPECT_EQ (ToolState().tool, 3);
    EXPECT_EQ (tabs.back(), 0);

    RunPaletteCommand (0x5200 + 13);
    // The command stores row 13 as the tool, and the swap to symbol 14 happens only when
    // GetInsertSymbol reads it.
    int type = 0, variant = 0;
    GetInsertSymbol (type, variant);
    EXPECT_EQ (type, 14); // sharp for trill
    RunPaletteCommand (0x5200 + 14);
    GetInsertSymbol (type, variant);
    EXPECT_EQ (type, 13);

    RunPaletteCommand (0x5600 + 2);
    EXPECT_EQ (ToolState().palette, kPaletteDynamics);
    EXPECT_TRUE (Panels().dynamicsInsertion);
}

TEST (PaletteCommands, IdsOutsideTheBlocksAndRowsPastATableDoNothing)
{
    WithScore w;
    CPaletteColumn column;
    const auto before = ToolState().Copy();
    // Two ids lie just outside the blocks. The other two lie inside one but past its rows: 0x5100
    // + 40 is row 40 of a table whose names end at row 16.
    for (int id : {0x4FFF, 0x5700, 0x5100 + 40, 0x5000 + 255})
        RunPaletteCommand (id);
    // With no selection a valid id would not reach the dispatcher either, so the unchanged mode
    // and tool are what show that the id was ignored.
    EXPECT_EQ (ToolState().mode, before.mode);
    EXPECT_EQ (ToolState().tool, before.tool);
    EXPECT_TRUE (w.sent.empty());
}

TEST (PaletteCommands, WithStepInputTheArticulationsSetTheStepMark)
{
    WithScore w;
    CPaletteColumn column;
    auto& t = ToolState();
    t.stepInputEnabled = true;
    t.stepMarkOn = 0;
    RunPaletteCommand (0x5300);
    EXPECT_EQ (t.stepMarkOn, 1);
    EXPECT_EQ (t.stepMark, 16);
    // The same mark a second time switches it off, while a different mark replaces the current one
    // and stays on, as rows 9 and 15 show below.
    RunPaletteCommand (0x5300);
    EXPECT_EQ (t.stepMarkOn, 0);
    RunPaletteCommand (0x5300 + 9);
    EXPECT_EQ (t.stepMark, 25);
    RunPaletteCommand (0x5300 + 15);
    EXPECT_EQ (t.stepMarkOn, 1);
    EXPECT_EQ (t.stepMark, 52); // switched over, not off
    // The command was used up by the step mark and did not also choose the articulations as the
    // insert tool.
    EXPECT_NE (t.palette, kPaletteArticulations);
}

TEST (ToolState, EditToolKeepsColourAndEntryKind)
{
    auto& t = ToolState();
    std::vector<int> toolbar;
    t.services.toolbarMode = [&] (int m) { toolbar.push_back (m); };
    SetEditTool (kModeInsert, 7);
    EXPECT_EQ (t.insertColour, 7);
    SetEditTool (kModeErase, 3);
    EXPECT_EQ (t.insertColour, 7); // erase keeps the colour
    EXPECT_EQ (t.previousMode, kModeInsert);
    t.panelTab = 3;
    // The palette for insert mode comes from the panel tab in front, here tab 3, and not from the
    // palette used before.
    SetEditTool (kModeInsert, -1);
    EXPECT_EQ (t.palette, kEntryLyrics);
    EXPECT_EQ (toolbar, (std::vector<int> {1, 2, 1}));
}

TEST (ToolState, CopyAndRestoreCarryTheText)
{
    auto& t = ToolState();
    t.text = "cresc.";
    t.tool = 4;
    // The copy must own its text, because the live state is overwritten before Restore brings the
    // values back.
    const auto saved = t.Copy();
    t.text = "";
    t.tool = 9;
    t.Restore (saved);
    EXPECT_EQ (t.text, "cresc.");
    EXPECT_EQ (t.tool, 4);
}

TEST (PaletteCommands, NotesRowsPastTheValuesChooseTheirButtons)
{
    WithScore w;
    CPaletteColumn column;
    RunPaletteCommand (0x5000 + 9); // Single Dot: button 18, not the whole rest
    EXPECT_EQ (ToolState().dots, 1);
    // Row 9 must not be taken as note value 9. The dot is set beside the value, which stays at 3.
    EXPECT_EQ (ToolState().noteValue, 3);
    RunPaletteCommand (0x5000 + 14); // Sharp (s)
    EXPECT_EQ (ToolState().accidental, 1);
}
