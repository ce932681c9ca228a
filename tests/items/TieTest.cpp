/*
 * Follows ties from their creation off the heads of a note to their deletion, by way of XML,
 * shape, dragging, drawing and hit-testing. GetAnchorPoints gives the two ends and GetShapePoints
 * turns them into start, middle and end; the tests compare these points, the fields of the record
 * or the calls the artist recorded. MakeTie builds into the fixture's one scratch record, so a new
 * tie replaces the one before it and older references then show the new one.
 */
#include "items/Tie.h"
#include "NoteTestSupport.h"
#include "items/ItemBuffer.h"
#include "items/Note.h"
#include "render/Artist.h"
#include "support/RecordingArtist.h"

#include "support/FakeItemContext.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class TieFixture : public ::testing::Test
{
protected:
    test::TFakeItemContext ctx;
    RecordingArtist artist;
    TItemScratch scratch;

    void SetUp() override
    {
        // The renderer state is shared by the whole process, so what a test changes in it has to
        // be undone in TearDown.
        Render().current = &artist;
    }
    void TearDown() override
    {
        // The artist is a member of the fixture and goes away with it; left in place, this pointer
        // would dangle. Printing is reset as well, in case a test stopped while it was on.
        Render().current = &Render().screen;
        Render().printing = false;
    }

    CTie& MakeTie (int slot, int endSlot, bool above, int endBar = 0)
    {
        auto& tie = Fresh<CTie> (scratch, 30);
        // SetupTie is only told whether the tie ends in the next bar. The line after it stores the
        // bar offset itself, so that other values can be set too.
        tie.SetupTie (0, 0, 0, slot, endSlot, 2, 0, endBar == 1, above, false);
        tie.endBar = (int16_t) endBar;
        return tie;
    }
};
} // namespace

TEST_F (TieFixture, ElementRoundTripsExactly)
{
    auto& tie = MakeTie (100, 900, true);
    tie.SetPitch (67);
    tie.startHOffset = 75;
    tie.childOffsets[4] = -3;
    tie.style = 1;
    auto out = WriteOut (tie);
    EXPECT_EQ (out->getTagName(), "Tie");
    EXPECT_EQ (out->getStringAttribute ("childOffsets"), "0,0,0,0,-3");
    EXPECT_EQ (out->getIntAttribute ("height"), 100);
    // The element is read into a second record, since reading over the first would compare it with
    // itself.
    TItemScratch other;
    auto& again = static_cast<CTie&> (ReadInto (other, 30, *out));
    EXPECT_EQ (again.GetSize(), CTie::kSize);
    EXPECT_EQ (std::memcmp (again.Bytes(), tie.Bytes(), CTie::kSize), 0);
}

TEST_F (TieFixture, DashedAndStyleAttributes)
{
    struct Case
    {
        const char* attributes;
        int style;
        bool writesDashed;
    };
    // A dashed attribute wins over a style: with both given the style becomes 2, not 1. On
    // writing, style 2 puts out both attributes again.
    const Case cases[] = {
        {"dashed=\"1\"", 2, true}, {"style=\"1\"", 1, false}, {"dashed=\"1\" style=\"1\"", 2, true}, {"", 0, false}};
    for (const auto& c : cases)
    {
        auto e = ParseXml (juce::String ("<Tie startSPos=\"0\" endSPos=\"0\" endSlot=\"10\" height=\"100\" ") +
                           c.attributes + "/>");
        auto& tie = static_cast<CTie&> (ReadInto (scratch, 30, *e));
        EXPECT_EQ (tie.style, c.style) << c.attributes;
        auto out = WriteOut (tie);
        EXPECT_EQ (out->hasAttribute ("dashed"), c.writesDashed) << c.attributes;
        EXPECT_EQ (out->getIntAttribute ("style"), c.style);
    }
}

TEST_F (TieFixture, ShortTiesWidenToFourUnits)
{
    // The end lies on the start, a little before it and far before it. In each case the tie opens
    // to 4 units, with its middle 2 units in.
    for (int endSlot : {500, 480, 0})
    {
        auto& tie = MakeTie (500, endSlot, true);
        TPoint anchorStart, anchorEnd;
        tie.GetAnchorPoints (anchorStart, anchorEnd, ctx);
        TPoint p[CTieType::kMaxShapePoints]{};
        ASSERT_EQ (tie.GetShapePoints (p, ctx), 3);
        EXPECT_EQ (p[2].x - p[0].x, 4) << endSlot;
        EXPECT_EQ (p[1].x, p[0].x + 2);
    }
}

TEST_F (TieFixture, ArcHeightAndDirection)
{
    const auto& f = ctx;
    auto& above = MakeTie (100, 400, true);
    TPoint s, e;
    above.GetAnchorPoints (s, e, ctx);
    EXPECT_EQ (s.y, f.StaffPosToY (2) + f.ToUnits (-25)) << "a tie above sits tieYOffset higher";
    TPoint p[CTieType::kMaxShapePoints]{};
    above.GetShapePoints (p, ctx);
    EXPECT_EQ (p[0].y, s.y - 1) << "ends of a tie above are raised by one unit";
    EXPECT_LT (p[1].y, p[0].y);

    auto& flat = MakeTie (100, 400, true);
    flat.height = 0;
    // A height of 0 still counts as above for IsAbove, although its ends are not raised as those
    // of other ties above are.
    EXPECT_TRUE (flat.IsAbove());
    flat.GetAnchorPoints (s, e, ctx);
    flat.GetShapePoints (p, ctx);
    EXPECT_EQ (p[0].y, s.y) << "height 0 is shaped like a tie below";

    auto& below = MakeTie (100, 400, false);
    EXPECT_FALSE (below.IsAbove());
    below.GetShapePoints (p, ctx);
    // The margin is 16 hundredths of a space, rounded: at a space of 10 units, (160 + 49) / 100
    // gives 2.
    EXPECT_GT (p[1].y, p[0].y - (f.space * 16 + 49) / 100);

    // Long ties grow with their span.
    auto& shortTie = MakeTie (0, 200, true);
    TPoint q[CTieType::kMaxShapePoints]{};
    shortTie.GetShapePoints (q, ctx);
    // The rise is kept as a number because the next tie reuses both the scratch record and the
    // points.
    const int shortRise = q[0].y - q[1].y;
    auto& longTie = MakeTie (0, 200, true, 1);
    // The next bar has to exist, or the end would be pulled back into this bar and the tie would
    // not span the bar line.
    ctx.barCount = 4;
    longTie.GetShapePoints (q, ctx);
    EXPECT_GT (q[0].y - q[1].y, shortRise);
}

TEST_F (TieFixture, DraggingTheMiddleHandleTurnsTheTie)
{
    auto& tie = MakeTie (100, 400, true);
    // Part 1 is the middle. Dragging it down takes the distance off the height, from 100 to 0 and
    // then to -100, and only a negative height turns the tie below.
    tie.DragBy (1, 0, 100, false);
    EXPECT_EQ (tie.height, 0);
    EXPECT_TRUE (tie.IsAbove());
    tie.DragBy (1, 0, 100, false);
    EXPECT_EQ (tie.height, -100);
    EXPECT_FALSE (tie.IsAbove());
    // Part 2 is the end. The horizontal move goes to the end alone, the vertical one to both ends.
    tie.DragBy (2, 30, 12, false);
    EXPECT_EQ (tie.endHOffset, 30);
    EXPECT_EQ (tie.startVOffset, 12);
    EXPECT_EQ (tie.endVOffset, 12) << "a tie stays horizontal";
    // With the last argument set, the start takes the end along sideways too: 30 + 5 makes 35, and
    // the shared height goes from 12 to 17.
    tie.DragBy (0, 5, 5, true);
    EXPECT_EQ (tie.startHOffset, 5);
    EXPECT_EQ (tie.endHOffset, 35);
    EXPECT_EQ (tie.endVOffset, 17);
    // Flipping changes the sign of the height and of the vertical offsets, so the tie is mirrored
    // to the other side.
    tie.Flip (ctx);
    EXPECT_EQ (tie.height, 100);
    EXPECT_EQ (tie.startVOffset, -17);
}

TEST_F (TieFixture, EndBeyondTheScoreIsPulledBack)
{
    const auto& f = ctx;
    // Bars count from 0, so bar 2 of 3 is the last and an end one bar further on has no bar to lie
    // in.
    ctx.barIndex = 2;
    ctx.barCount = 3;
    auto& tie = MakeTie (100, 50, true, 1);
    TPoint s, e;
    tie.GetAnchorPoints (s, e, ctx);
    // The end goes to slot 1023 of the tie's own bar, not to its stored slot 50, which would lie
    // before the start at 100.
    EXPECT_EQ (e.x, f.GetSpanEndX (0, 1023, -ctx.engraver.tieXOffset));
    tie.Draw (artist, ctx);
    // After drawing, the record itself holds the corrected end, so a later write would store it
    // that way.
    EXPECT_EQ (tie.endBar, 0);
    EXPECT_EQ (tie.endSlot, 1023);
    EXPECT_EQ (artist.count ("DrawTie"), 1);
}

TEST_F (TieFixture, HandlesOnlyWhenSelectedOnScreen)
{
    auto& tie = MakeTie (100, 400, true);
    tie.SetSelected (true);
    tie.Draw (artist, ctx);
    EXPECT_EQ (artist.count ("DrawHandle"), 3);
    artist.clear();
    Render().printing = true;
    tie.Draw (artist, ctx);
    EXPECT_EQ (artist.count ("DrawHandle"), 0);
    Render().printing = false;
    // With a negative end bar the arc is still drawn, but a selected tie shows no handles.
    tie.endBar = -1;
    artist.clear();
    tie.Draw (artist, ctx);
    EXPECT_EQ (artist.count ("DrawHandle"), 0);
    EXPECT_EQ (artist.count ("DrawTie"), 1);
}

TEST_F (TieFixture, HitTestFindsTheHandles)
{
    auto& tie = MakeTie (100, 400, true);
    TPoint p[CTieType::kMaxShapePoints]{};
    tie.GetShapePoints (p, ctx);
    for (int i = 0; i < 3; ++i)
    {
        // The probe is one unit off in both directions, so a near miss must still find the handle.
        // The part reported is the index of the shape point.
        EXPECT_TRUE (tie.HitTest ({p[i].x + 1, p[i].y - 1}, ctx));
        EXPECT_EQ (ctx.hit.part, i);
    }
    EXPECT_FALSE (tie.HitTest ({p[0].x, p[0].y + 50}, ctx));
}

TEST_F (TieFixture, CreateTiesFromTheHeadsOfANote)
{
    struct Case
    {
        int dots;
        int startOffset;
    };
    // The start moves right to clear the dots: 75 for the first and 50 more for the second.
    for (auto c : {Case{0, 0}, Case{1, 75}, Case{2, 125}})
    {
        auto& note = Fresh<CNote> (scratch, 144);
        note.SetIndex (3);
        note.SetNumDots (c.dots);
        note.headCount = 1;
        note.Head (0).sPos = -1;
        note.Head (0).pitch = 62;
        note.SetStemUp (true);
        note.SetSize (note.ComputeSize());
        CItemArray items;
        EXPECT_TRUE (CreateTies (note, false, 0, 1, items, false));
        ASSERT_EQ (items.CountItems(), 1);
        auto& tie = *static_cast<CTie*> (items.ItemAt (0));
        EXPECT_EQ (tie.type, 30);
        EXPECT_EQ (tie.startHOffset, c.startOffset);
        EXPECT_EQ (tie.GetPitch(), 62);
        EXPECT_EQ (tie.endBar, 1);
        EXPECT_EQ (tie.height, -100) << "a stem-up single note ties below";
        EXPECT_TRUE (tie.IsTransient());
    }

    auto& chord = Fresh<CNote> (scratch, 144);
    chord.SetIndex (5);
    chord.headCount = 3;
    // The heads run from low to high and the ties come out in the same order, so item 0 belongs to
    // the lowest head and item 2 to the highest.
    const int pitches[3] = {60, 64, 67};
    const int positions[3] = {-6, -4, -2};
    for (int i = 0; i < 3; ++i)
    {
        chord.Head (i).pitch = (uint8_t) pitches[i];
        chord.Head (i).sPos = (int8_t) positions[i];
    }
    chord.Head (1).SetSelected (true);
    chord.SetSize (chord.ComputeSize());
    CItemArray items;
    CreateTies (chord, true, 300, 1, items, false);
    ASSERT_EQ (items.CountItems(), 3);
    EXPECT_EQ (static_cast<CTie*> (items.ItemAt (0))->height, -75) << "lowest below, short";
    EXPECT_EQ (static_cast<CTie*> (items.ItemAt (2))->height, 75) << "highest above";
    EXPECT_EQ (static_cast<CTie*> (items.ItemAt (0))->endBar, 0);

    CItemArray selected;
    // The last argument limits the work to selected heads. Only the middle one is selected, and
    // making its tie also clears that selection.
    CreateTies (chord, true, 300, 1, selected, true);
    EXPECT_EQ (selected.CountItems(), 1);
    EXPECT_FALSE (chord.Head (1).IsSelected());
}

TEST_F (TieFixture, DeleteClearsTheHeadFlags)
{
    // The notes need storage of their own, because the scratch record is taken by the tie.
    alignas (8) uint8_t startBytes[64]{}, endBytes[64]{};
    auto& start = *reinterpret_cast<CNote*> (startBytes);
    auto& end = *reinterpret_cast<CNote*> (endBytes);
    for (auto* n : {&start, &end})
    {
        n->Init (144, 44);
        n->headCount = 1;
        n->Head (0).sPos = 2;
    }
    // A tie is marked on both notes, as going out of the first and coming into the second, so
    // Delete has to look up each note through the context and clear its flag.
    start.Head (0).SetTieOut (true);
    end.Head (0).SetTieIn (true);
    ctx.findStartNote = [&] (const CBarItem&) { return TFoundItem{&start, 0}; };
    ctx.findEndNote = [&] (const CBarItem&) { return TFoundItem{&end, 0}; };
    auto& tie = MakeTie (0, 500, true);
    tie.Delete (ctx);
    EXPECT_TRUE (tie.IsDeleted());
    EXPECT_FALSE (start.Head (0).TieOut());
    EXPECT_FALSE (end.Head (0).TieIn());

    // Without its notes a tie is still deleted.
    ctx.findStartNote = nullptr;
    ctx.findEndNote = nullptr;
    auto& lonely = MakeTie (0, 500, true);
    lonely.Delete (ctx);
    EXPECT_TRUE (lonely.IsDeleted());
}
