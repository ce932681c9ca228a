// The line and guitar palette tools that put their item at the press: which item each
// makes, that the drag carries it, one step that undoes it, and a band where none fits.

#include "PagePaneFixture.h"

#include "edit/LineTools.h"
#include "items/Barre.h"
#include "edit/PagePane.h"
#include "edit/UndoList.h"
#include "items/Bend.h"
#include "items/HarpPed.h"
#include "items/Ottava.h"
#include "items/Pedal.h"
#include "items/RawNote.h"
#include "items/Slur.h"
#include "model/Bar.h"
#include "model/Line.h"
#include "model/Staff.h"
#include "model/TrkBar.h"
#include "panels/PaletteColumn.h"
#include "panels/ToolBox.h"
#include "settings/AppearancePrefs.h"
#include "widgets/ToolState.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// Drives the page pane with made-up mouse events while an insert tool is chosen. A test picks a
// tool with Use, finds its press point with PointAt, and sends the press through Click or Drag;
// the result is then read back from the score's cells and undo list.
class LineToolTest : public PagePaneFixture
{
protected:
    void SetUp() override
    {
        PagePaneFixture::SetUp();
        ToolState().mode = kModeInsert;
        ToolState().panelTab = 0;
    }
    void TearDown() override
    {
        // Tool state and preferences are not part of the fixture, so the values changed here would
        // carry over into later tests.
        ToolState().mode = kModeSelect;
        Prefs().ManualSlurs = false;
        PagePaneFixture::TearDown();
    }
    void Use (int palette, int tool)
    {
        ToolState().palette = palette;
        // Tool and variant are set to the same number, so a test names just one.
        ToolState().tool = ToolState().variant = tool;
    }
    // Turns a musical place into a pane position: the slot within measure b gives x, and staff
    // position sPos on track t gives y. It reads the measure's current system, so a score changed
    // by hand has to be laid out before this is called.
    juce::Point<int> PointAt (int t, int b, int slot, int sPos)
    {
        auto* staff = score.GetBars()[b].GetLine()->GetStaff (t);
        const TStaffFrame frame (*score.GetBars()[b].GetLine());
        return { BarSlotToX (score.GetBars()[b], slot) + 1 + 3, staff->StaffPosToY (frame, sPos, 0, 0) + 1 };
    }
    // Sends a whole gesture: press, a move to the halfway point, a move to the end, and release.
    // Going 40 to the right passes through 20 first. Every event also carries the press point.
    // With equal ends no move is sent, which is how Click gets a press and release alone.
    void Drag (juce::Point<int> from, juce::Point<int> to)
    {
        const juce::ModifierKeys down (juce::ModifierKeys::leftButtonModifier);
        pane.mouseDown (At (pane, from, down, from));
        if (to != from)
        {
            pane.mouseDrag (At (pane, from + (to - from) / 2, down, from));
            pane.mouseDrag (At (pane, to, down, from));
        }
        // The release carries no button, unlike the press and the moves.
        pane.mouseUp (At (pane, to, juce::ModifierKeys(), from));
    }
    void Click (juce::Point<int> p) { Drag (p, p); }
    juce::String UndoText() { return CUndoList (score).GetUndoText(); }
};

TEST_F (LineToolTest, AClickWithEachToolInsertsItsItemAsOneStep)
{
    // The meaning of `kind` follows the item type: 0 is the 8va in an ottava row, but the barre
    // with its text in a barre row. Harp pedal rows leave it unchecked.
    struct Case
    {
        int palette, tool, type;
        const char* undo;
        int kind; // ottava type, pedal kind, bend kind or slur style
    };
    const Case cases[] = {
        { kPaletteGroups, 8, ItemType::kOttava, "Undo Insert Ottava", 0 },
        { kPaletteGroups, 9, ItemType::kOttava, "Undo Insert Ottava", 1 },
        { kPaletteGroups, 10, ItemType::kPedal, "Undo Insert Pedal", CPedal::kBracket },
        { kPaletteGroups, 11, ItemType::kPedal, "Undo Insert Pedal", CPedal::kNotched },
        { kPaletteGroups, 12, ItemType::kPedal, "Undo Insert Pedal", CPedal::kWithSign },
        { kPaletteGroups, 14, ItemType::kHarpPedal, "Undo Insert Harp Pedal", 0 },
        { kPaletteGroups, 2, ItemType::kSlur, "Undo Insert Slur", 1 },
        { kPaletteGroups, 3, ItemType::kSlur, "Undo Insert Slur", 0 },
        { kPaletteGuitar, 16, ItemType::kBend, "Undo Insert Guitar Bend", 0 },
        { kPaletteGuitar, 19, ItemType::kBend, "Undo Insert Guitar Bend", 3 },
        { kPaletteGuitar, 20, ItemType::kBend, "Undo Insert Guitar Bend", 4 },
        { kPaletteGuitar, 22, ItemType::kBend, "Undo Insert Guitar Bend", 6 },
        { kPaletteGuitar, 23, ItemType::kBend, "Undo Insert Guitar Bend", CBend::kSlide },
        { kPaletteGuitar, 24, ItemType::kBend, "Undo Insert Guitar Bend", 7 },
        { kPaletteGuitar, 25, ItemType::kBarre, "Undo Insert Barre", 0 },
        { kPaletteGuitar, 26, ItemType::kBarre, "Undo Insert Barre", 1 },
    };
    // Needed for the two slur rows: with the preference off, a click with a slur tool inserts
    // nothing.
    Prefs().ManualSlurs = true;
    // Taken once for all cases. Each case ends undone, so the next one starts from this same
    // document.
    const auto before = ScoreXml (score);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.palette) + "/" + juce::String (c.tool));
        Use (c.palette, c.tool);
        // Slot 600 lies past the measure's note, so the press lands in free space and the new
        // item's slot can be told from the note's.
        Click (PointAt (0, 1, 600, 4));
        const auto made = Items (score, 0, 1, c.type);
        ASSERT_EQ (made.size(), 1u);
        const auto& item = *made[0];
        EXPECT_EQ (item.GetStaff(), 0);
        EXPECT_GT (item.GetSlot(), 300) << "at the press, after the measure's note";
        EXPECT_EQ (score.GetUndoCount(), 1);
        EXPECT_EQ (UndoText(), c.undo);
        if (c.type == ItemType::kOttava)
        {
            const auto& o = static_cast<const COttava&> (item);
            EXPECT_EQ (o.OttavaType(), c.kind);
            EXPECT_EQ (o.pitchOffset, c.kind == 0 ? 12 : -12);
            // The end is counted in measures from the item's own, so 0 with slot 1023 stays within
            // the measure.
            EXPECT_EQ (o.endBar, 0);
            EXPECT_EQ (o.endSlot, 1023) << "to the end of the measure";
            // Offsets grow downward: an 8va stands at or above the top line, an 8vb below
            // the staff, also with no note under it.
            if (c.kind == 0)
                EXPECT_LE (o.GetSegmentVOffset (0), 0);
            else
                EXPECT_GE (o.GetSegmentVOffset (0), 400);
        }
        else if (c.type == ItemType::kPedal || c.type == ItemType::kBend)
            EXPECT_EQ (static_cast<const CBend&> (item).bendKind, c.kind);
        else if (c.type == ItemType::kBarre)
        {
            // The fret barre shows its text; the continuation line does not.
            const auto& barre = static_cast<const CBarre&> (item);
            EXPECT_EQ (barre.GetSubtype(), c.kind);
            EXPECT_EQ (barre.ShowsText(), c.kind == 0);
            EXPECT_GT (barre.endSlot, barre.slot);
        }
        else if (c.type == ItemType::kSlur)
        {
            EXPECT_EQ (static_cast<const CSlur&> (item).style, c.kind);
            EXPECT_GT (static_cast<const CSlur&> (item).endSlot, item.GetSlot());
        }
        CUndoList (score).Undo();
        EXPECT_EQ (ScoreXml (score), before);
        // Redo has to bring back exactly one item. The undo after it restores the document for the
        // next case, and clearing the list lets that case expect a count of 1 again.
        CUndoList (score).Redo();
        EXPECT_EQ (Items (score, 0, 1, c.type).size(), 1u) << "redo";
        CUndoList (score).Undo();
        score.ClearUndoList();
    }
}

TEST_F (LineToolTest, TheDragCarriesTheNewItemAndStaysOneStep)
{
    Use (kPaletteGroups, 10);
    const auto from = PointAt (0, 1, 400, -4);
    Click (from);
    ASSERT_EQ (Items (score, 0, 1, ItemType::kPedal).size(), 1u);
    // The slot is copied out before the undo takes the pedal away. It marks where a plain click
    // puts the item, and the drag from the same point is measured against it.
    const int clickedSlot = Items (score, 0, 1, ItemType::kPedal)[0]->GetSlot();
    CUndoList (score).Undo();
    Drag (from, from + juce::Point<int> (40, 0));
    const auto pedals = Items (score, 0, 1, ItemType::kPedal);
    ASSERT_EQ (pedals.size(), 1u);
    EXPECT_GT (pedals[0]->GetSlot(), clickedSlot) << "moved right of the press";
    // Insertion and drag share one step, so the single undo below removes the pedal altogether and
    // does not just move it back to the press.
    EXPECT_EQ (score.GetUndoCount(), 1);
    EXPECT_EQ (UndoText(), "Undo Insert Pedal");
    CUndoList (score).Undo();
    EXPECT_TRUE (Items (score, 0, 1, ItemType::kPedal).empty());
}

TEST_F (LineToolTest, AHandDrawnSlurStartsOnThePressedNoteAndTheDragDrawsItsEnd)
{
    Prefs().ManualSlurs = true;
    Use (kPaletteGroups, 3);
    auto& note = *static_cast<CRawNote*> (Items (score, 0, 1, ItemType::kNote)[0]);
    // Both values are copied before the drag, so the checks compare with the note as it was when
    // pressed.
    const int noteSlot = note.GetSlot(), sPos = note.Head (0).sPos;
    const auto from = PointAt (0, 1, noteSlot, sPos);
    // The press is aimed at the note head itself, where the gesture could also be taken as a drag
    // of the note; the last check rules that out.
    Drag (from, from + juce::Point<int> (120, -10));
    const auto slurs = Items (score, 0, 1, ItemType::kSlur);
    ASSERT_EQ (slurs.size(), 1u);
    const auto& slur = static_cast<const CSlur&> (*slurs[0]);
    EXPECT_EQ (slur.GetSlot(), noteSlot);
    EXPECT_EQ (slur.startSPos, sPos + 2) << "above the pressed head";
    EXPECT_EQ (slur.startHOffset, 0) << "the start stays";
    // The end can be stored in several ways: as an offset from its anchor, as a later slot, or in
    // a later measure. Any one of them shows that it followed the mouse.
    EXPECT_TRUE (slur.endHOffset > 0 || slur.endSlot > noteSlot + 64 || slur.endBar > 0) << "the end follows";
    EXPECT_EQ (UndoText(), "Undo Insert Slur");
    EXPECT_EQ (Items (score, 0, 1, ItemType::kNote).size(), 1u) << "the note was not dragged";
}

TEST_F (LineToolTest, SlurToolsRunTheSpannerBandUnlessSlursAreDrawnByHand)
{
    // The tool is the same one that draws a slur by hand in the test above; only the preference
    // differs, and the click must now leave neither an item nor a step.
    Prefs().ManualSlurs = false;
    Use (kPaletteGroups, 3);
    Click (PointAt (0, 1, 600, 4));
    EXPECT_TRUE (Items (score, 0, 1, ItemType::kSlur).empty());
    EXPECT_EQ (score.GetUndoCount(), 0);
}

TEST_F (LineToolTest, AnOttavaStandsClearOfTheNotesAndNeverNests)
{
    // A high note in the measure: the sign goes above it.
    auto& cell = *score.GetTrkBar (0, 1);
    cell.AddItem (*TRecord (ItemType::kNote, 0, 512, 96));
    // The note was put into the cell directly, so the layout is brought up to date before PointAt
    // and the tool use it.
    score.Relayout();
    Use (kPaletteGroups, 8);
    Click (PointAt (0, 1, 300, 4));
    auto ottavas = Items (score, 0, 1, ItemType::kOttava);
    ASSERT_EQ (ottavas.size(), 1u);
    const auto& ottava = static_cast<const COttava&> (*ottavas[0]);
    // Index 1 is the added note, after the one the measure already had. Offsets grow downward, so
    // above the staff is negative: with an edge at 200, the sign has to be at -250 or less.
    const int edge = static_cast<CRawHead*> (Items (score, 0, 1, ItemType::kNote)[1])->GetEdgeOffset (true);
    EXPECT_LE (ottava.GetSegmentVOffset (0), -(edge + 50)) << "clear of the high note";
    // A second sign inside the first one's passage: nothing inserted, no step.
    const auto after = ScoreXml (score);
    // The first sign runs from about slot 300 to the end of the measure, so a press at 700 falls
    // inside it, even with the other ottava tool. The count stays at 1 from the first insertion.
    Use (kPaletteGroups, 9);
    Click (PointAt (0, 1, 700, 4));
    EXPECT_EQ (Items (score, 0, 1, ItemType::kOttava).size(), 1u);
    EXPECT_EQ (ScoreXml (score), after);
    EXPECT_EQ (score.GetUndoCount(), 1);
    // Another staff takes its own.
    Click (PointAt (1, 1, 700, 4));
    EXPECT_EQ (Items (score, 1, 1, ItemType::kOttava).size(), 1u);
}

TEST_F (LineToolTest, TheOttavaDragCarriesItsEndIntoTheNextMeasure)
{
    Use (kPaletteGroups, 9);
    const auto from = PointAt (0, 0, 300, 4);
    const auto to = PointAt (0, 1, 500, 4);
    // The drag keeps the height of its press, so both measures have to share a system for the
    // target x to mean the second one.
    ASSERT_EQ (score.GetBars()[0].GetLine(), score.GetBars()[1].GetLine()) << "one system";
    Drag (from, { to.x, from.y });
    const auto ottavas = Items (score, 0, 0, ItemType::kOttava);
    ASSERT_EQ (ottavas.size(), 1u);
    const auto& ottava = static_cast<const COttava&> (*ottavas[0]);
    // Unlike the pedal, whose start moves with the drag, the ottava keeps its start and stretches
    // its end. The target was slot 500 of measure 1, and 460 to 540 is accepted to allow for the
    // rounding to pixels.
    EXPECT_EQ (ottava.endBar, 1);
    EXPECT_NEAR (ottava.endSlot, 500, 40);
    EXPECT_LT (ottava.GetSlot(), 400) << "the start stays at the press";
    EXPECT_TRUE (Items (score, 0, 1, ItemType::kOttava).empty()) << "the sign stays in its cell";
    EXPECT_EQ (score.GetUndoCount(), 1);
    CUndoList (score).Undo();
    EXPECT_TRUE (Items (score, 0, 0, ItemType::kOttava).empty());
}

TEST_F (LineToolTest, AnOttavaOrABarreToolPressedOnANotePutsItsItemThere)
{
    struct Case
    {
        int palette, tool, type;
        const char* undo;
    };
    for (const auto c : { Case { kPaletteGroups, 8, ItemType::kOttava, "Undo Insert Ottava" },
                          Case { kPaletteGuitar, 25, ItemType::kBarre, "Undo Insert Barre" } })
    {
        SCOPED_TRACE (c.tool);
        Use (c.palette, c.tool);
        auto& note = *static_cast<CRawNote*> (Items (score, 0, 2, ItemType::kNote)[0]);
        // Aimed at the note's own slot and head position, so the tool has to win over whatever a
        // press on a note would otherwise do.
        Click (PointAt (0, 2, note.GetSlot(), note.Head (0).sPos));
        EXPECT_EQ (Items (score, 0, 2, c.type).size(), 1u);
        // Nothing is undone between the two cases, so this looks only at the newest step.
        EXPECT_EQ (UndoText(), c.undo);
    }
}

TEST_F (LineToolTest, AHarpPedalTakesTheSettingsBeforeIt)
{
    Use (kPaletteGroups, 14);
    Click (PointAt (0, 0, 600, -6));
    auto first = Items (score, 0, 0, ItemType::kHarpPedal);
    ASSERT_EQ (first.size(), 1u);
    auto& harp = static_cast<CHarpPed&> (*first[0]);
    // With no earlier harp pedal to copy from, each pedal starts at 0, which stands for natural;
    // -1 is flat and 1 is sharp.
    for (int i = 0; i < CHarpPed::kPedals; ++i)
        EXPECT_EQ (harp.data[i], 0) << "all natural without one before";
    harp.data[2] = -1; // B flat
    harp.data[4] = 1;  // F sharp
    harp.pedalType = 1;
    // Measure 1 has no harp pedal, so the settings have to be found further back, in measure 0.
    // The edits above were made directly on that item, which shows that its present values are
    // copied.
    Click (PointAt (0, 2, 600, -6));
    auto later = Items (score, 0, 2, ItemType::kHarpPedal);
    ASSERT_EQ (later.size(), 1u);
    const auto& next = static_cast<const CHarpPed&> (*later[0]);
    EXPECT_EQ (next.data[2], -1);
    EXPECT_EQ (next.data[4], 1);
    EXPECT_EQ (next.pedalType, 1);
    // Only the pressed staff receives the item.
    EXPECT_TRUE (Items (score, 1, 2, ItemType::kHarpPedal).empty());
}

TEST_F (LineToolTest, APressOutsideTheStavesInsertsNothing)
{
    const auto before = ScoreXml (score);
    for (const auto& [palette, tool] : { std::pair { kPaletteGroups, 8 }, std::pair { kPaletteGroups, 12 },
                                         std::pair { kPaletteGroups, 14 }, std::pair { kPaletteGuitar, 17 } })
    {
        SCOPED_TRACE (tool);
        Use (palette, tool);
        // Both gestures start in the corner of the pane, outside any staff. The drag is tried as
        // well as the click, since the moves after a failed press must not create anything either.
        Drag ({ 2, 2 }, { 30, 30 });
        Click ({ 3, 3 });
        EXPECT_EQ (ScoreXml (score), before);
        EXPECT_EQ (score.GetUndoCount(), 0);
    }
}

TEST_F (LineToolTest, APaletteCellChoosesTheToolThatThePagePressRuns)
{
    CPaletteColumn column;
    // Starts in select mode, so the press on the palette cell has to switch to insert by itself.
    ToolState().mode = kModeSelect;
    struct Case
    {
        int palette, toolId, type;
    };
    for (const auto c : { Case { kPaletteGroups, 9, ItemType::kOttava }, Case { kPaletteGroups, 14, ItemType::kHarpPedal },
                          Case { kPaletteGuitar, 17, ItemType::kBend } })
    {
        SCOPED_TRACE (c.toolId);
        auto* box = column.FindPalette (c.palette);
        ASSERT_NE (box, nullptr);
        int index = -1;
        // Looks the button up by its tool id, since its place in the palette need not match the
        // id; the search ends at the first hit.
        for (int i = 0; i < box->ButtonCount() && index < 0; ++i)
            if (box->ToolIdAt (i) == c.toolId)
                index = i;
        ASSERT_GE (index, 0);
        const int size = box->CellSize();
        // The centre of the cell, with cells counted row by row. With 3 columns of size 20, index
        // 7 is column 1 of row 2, so the point is (30, 50).
        const juce::Point<int> cell ((index % box->Columns()) * size + size / 2, (index / box->Columns()) * size + size / 2);
        box->mouseDown (At (*box, cell, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), cell));
        EXPECT_EQ (ToolState().mode, kModeInsert);
        // The tool is not set through Use here, so the item's type shows that the palette press
        // alone chose it.
        Click (PointAt (1, 2, 700, 4));
        EXPECT_EQ (Items (score, 1, 2, c.type).size(), 1u);
        CUndoList (score).Undo();
    }
}

TEST (LineToolKinds, GuitarToolsMapToBendKinds)
{
    for (int tool = 0; tool < 30; ++tool)
    {
        // Tools 16 to 22 map to kinds 0 to 6, so 19 gives 3. Tool 23 is the slide and 24 gives 7.
        // Others give -1, among them 25 and 26, which make barres.
        const int expected = tool >= 16 && tool <= 22 ? tool - 16 : tool == 23 ? CBend::kSlide : tool == 24 ? 7 : -1;
        EXPECT_EQ (CBendTool::BendKindOfTool (tool), expected) << tool;
    }
}
} // namespace
