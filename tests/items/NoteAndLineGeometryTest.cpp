/*
 * Exercises the geometry of notes, ties and slurs without a score. A fake context supplies staff
 * space, engraving settings and callbacks that stand in for searching the music, while a recording
 * artist takes the place of the screen. Notes are built in raw byte records, or in an item buffer
 * where a test adds marks to them; slurs and ties are built in scratch storage. Each test sets the
 * context first, runs one calculation and then checks the fields it left behind. Slur placement
 * relies on the edge positions of the notes, so the tests of those edges also pin down values that
 * the slur tests expect.
 */
#include "NoteTestSupport.h"
#include "items/ItemBuffer.h"
#include "items/Note.h"
#include "items/Slur.h"
#include "items/Tie.h"
#include "render/Artist.h"
#include "render/MusicGlyphs.h"
#include "support/FakeItemContext.h"
#include "support/RecordingArtist.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// Holds one note in place: the note is a view of these zeroed, aligned bytes, so a reference from
// Make is valid just as long as the record lives. A test that needs two notes at once needs two
// records.
struct TNoteRecord
{
    alignas (8) uint8_t bytes[160]{};
    CNote& Make (std::vector<int> sPos, bool stemUp, int index = 3)
    {
        auto& n = *reinterpret_cast<CNote*> (bytes);
        n.Init (144, 28);
        // The head count has to be known before the size is computed, because the size grows with
        // the heads. Setting the size earlier would leave a record whose length does not match its
        // content.
        n.headCount = (uint8_t) sPos.size();
        for (size_t i = 0; i < sPos.size(); ++i)
            n.Head ((int) i).sPos = (int8_t) sPos[i];
        n.SetIndex (index);
        n.SetStemUp (stemUp);
        n.SetSize (n.ComputeSize());
        // The default slot lies between the 100 and 900 that the slur tests use for their ends, so
        // a note left as built counts as one in the middle.
        n.slot = 512;
        return n;
    }
};

class NoteAndLineGeometry : public ::testing::Test
{
protected:
    test::TFakeItemContext ctx;
    RecordingArtist artist;
    TItemScratch scratch;
    // The current artist is global to the renderer. TearDown has to put the screen back, since the
    // recording artist is a member of the fixture and its address is dead once the test ends.
    void SetUp() override { Render().current = &artist; }
    void TearDown() override { Render().current = &Render().screen; }
};
} // namespace

TEST_F (NoteAndLineGeometry, OffsetsStepUntilTheDrawnPositionMoves)
{
    // A space of 8 units: (offset 8 + 49) / 100 changes at 7, 19, ... and at -19 below 0.
    struct Case
    {
        int offset, step, result;
    };
    // Starting from 0, an offset of 6 gives (48 + 49) / 100 = 0 and 7 gives 105 / 100 = 1, so the
    // step ends at 7. Downwards, division truncates towards zero: -18 gives -95 / 100 = 0 and -19
    // gives -103 / 100 = -1. A step of 0 returns the offset as it was, and a step of 10 already
    // moves the drawing at 10.
    for (auto c : { Case { 0, 1, 7 }, Case { 7, 1, 19 }, Case { 0, -1, -19 }, Case { 19, -1, 18 }, Case { 5, 0, 5 },
                    Case { 0, 10, 10 } })
        EXPECT_EQ (ctx.StepVerticalOffset (c.offset, c.step), c.result) << c.offset << " by " << c.step;
    // A staff without size never moves the drawing: the step ends at the record's range.
    ctx.space = 0;
    // With no space the formula is 49 / 100 = 0 for every offset, so the search has no change to
    // find and needs the 16-bit limit to end.
    EXPECT_EQ (ctx.StepVerticalOffset (0, 1), 32767);

    ctx.space = 8;
    auto& tie = Fresh<CTie> (scratch, 30);
    // One nudge moves both ends by the same amount, which keeps the shape of the tie. The vertical
    // direction is turned round on the way: a nudge of +1 ends at -19, the result of stepping down
    // from 0.
    tie.Nudge (1, 1, ctx);
    EXPECT_EQ (tie.startHOffset, 7);
    EXPECT_EQ (tie.endHOffset, 7);
    EXPECT_EQ (tie.startVOffset, -19); // up on the page
    EXPECT_EQ (tie.endVOffset, -19);
}

TEST_F (NoteAndLineGeometry, StemHandleAndAccidentalRectangles)
{
    TNoteRecord r;
    auto& note = r.Make ({ 0 }, true);
    note.Head (0).SetAccidental (1);
    note.Head (0).SetShowAcc (true);
    const int w = 10;
    // The two thicknesses cover both sides of the lower bound: 0.5 truncates to 0 and is raised to
    // 1, giving a handle of 3, while 2.0 gives 6. The handle is centred on the y2 end of the stem,
    // with the half side rounded down (3 / 2 = 1).
    for (float t : { 0.5f, 2.0f })
    {
        ctx.lineThickness = t;
        const auto stem = note.GetStemGeometry (w, ctx);
        const auto handle = note.GetStemHandleRect (w, ctx);
        const int side = 3 * std::max (1, (int) t);
        EXPECT_EQ (handle.getWidth(), side);
        EXPECT_EQ (handle.getHeight(), side);
        EXPECT_EQ (handle.getX(), stem.x - side / 2);
        EXPECT_EQ (handle.getY(), stem.y2 - side / 2);
    }

    artist.SetMusicFont (24);
    const auto acc = note.GetAccidentalRect (0, w, ctx);
    // The accidental's x is its right edge, so a wider glyph grows to the left, away from the
    // head.
    EXPECT_EQ (acc.getRight(), note.GetAccidentalX (0, w, ctx));
    EXPECT_EQ (acc.getWidth(), std::max (1, artist.GetGlyphWidth (Glyph::accidentalSharp)));
    EXPECT_EQ (acc.getHeight(), ctx.space);
    EXPECT_EQ (acc.getCentreY(), ctx.StaffPosToY (0));
    EXPECT_TRUE (note.GetAccidentalRect (5, w, ctx).isEmpty()); // no such head
    // The whole note reaches over its accidental.
    TRect all;
    // Bounds that stopped at the head would leave the accidental out of the item's rectangle, so
    // the left edge must lie at or before that of the accidental.
    note.GetPartBounds (all, kWholeItem, ctx);
    EXPECT_LE (all.getX(), acc.getX());
}

TEST_F (NoteAndLineGeometry, AccidentalColumnWidths)
{
    struct Case
    {
        int accOffset, scale;
        bool accidental, displaced, withAccidentals;
        int width;
    };
    // An accidental takes 100 plus four times its offset: 24 gives 100 + 96 = 196, and a scale of
    // 50 halves that to 98. A scale of 0 stands for full size, not for nothing. A displaced head
    // takes 100 by itself, which still counts when accidentals are left out; an accidental alone
    // then gives 0.
    for (auto c : { Case { 0, 0, true, false, true, 100 }, Case { 24, 0, true, false, true, 196 },
                    Case { 24, 50, true, false, true, 98 }, Case { 0, 0, false, true, true, 100 },
                    Case { 0, 0, false, false, true, 0 }, Case { 24, 0, true, true, false, 100 },
                    Case { 24, 0, true, false, false, 0 } })
    {
        TNoteRecord r;
        auto& note = r.Make ({ 0, 1 }, false);
        note.Head (0).accOffset = (uint8_t) c.accOffset;
        note.Head (0).SetAccidental (c.accidental ? 2 : 0);
        note.Head (0).SetShowAcc (c.accidental);
        note.Head (0).scalePct = (uint8_t) c.scale;
        // The second head carries the displacement and the first the accidental, so the width has
        // to be gathered over the whole chord and not from one head.
        note.Head (1).SetHOffset (c.displaced ? -1 : 0);
        EXPECT_EQ (note.GetAccidentalColumnWidth (c.withAccidentals), c.width)
            << c.accOffset << " scale " << c.scale << " displaced " << c.displaced;
    }
}

TEST_F (NoteAndLineGeometry, EdgePositionsClearTheMarksOutsideTheStaff)
{
    TNoteRecord up, down;
    auto& stemDown = down.Make ({ 6 }, false);
    EXPECT_EQ (stemDown.GetEdgeSPosWithMarks (true, false, ctx), 7); // the head side: one above
    EXPECT_EQ (stemDown.GetEdgeSPosWithMarks (false, false, ctx), stemDown.GetEdgeSPos (false, false));
    // On the stem side the edge used with marks is one position lower than the plain stem edge.
    // The slur test at the end of the file expects the same difference from AutoPosition.
    auto& stemUp = up.Make ({ 0 }, true);
    EXPECT_EQ (stemUp.GetEdgeSPosWithMarks (true, false, ctx), stemUp.GetEdgeSPos (true, false) - 1);

    // A staccato above a stem-down note high on the staff pushes the edge up.
    CItemBuffer buffer;
    auto* note = static_cast<CNote*> (buffer.AppendItem (stemDown));
    TNoteMark staccato;
    // The bytes are cleared before Init because Init keeps the draw-above flag it finds, and an
    // uninitialised mark would bring a random one.
    std::memset (&staccato, 0, sizeof (staccato));
    staccato.Init (25, 0);
    // Adding a mark lengthens the record inside the buffer, so the returned pointer has to replace
    // the old one.
    note = static_cast<CNote*> (CNote::AddMark (buffer, note, staccato));
    ASSERT_EQ (note->GetMarkCount(), 1);
    EXPECT_GT (note->GetEdgeSPosWithMarks (true, false, ctx), 7);
    // Only a grace note's marks count when asked so.
    EXPECT_EQ (note->GetEdgeSPosWithMarks (true, true, ctx), 7);
    // Inside the staff the marks do not push.
    TNoteRecord low;
    auto* inside = static_cast<CNote*> (buffer.AppendItem (low.Make ({ 0 }, false)));
    inside = static_cast<CNote*> (CNote::AddMark (buffer, inside, staccato));
    // The head at 0 has its edge at 1, and the staccato adds nothing to that, unlike for the head
    // at 6 above.
    EXPECT_EQ (inside->GetEdgeSPosWithMarks (true, false, ctx), 1);
}

// The engraver settings all differ, so a mixed-up setting shows in the result. Vertically the stem
// side uses 40 and the head side 20, positive for a slur above and negative for one below. An odd
// stem length takes a quarter space off the stem value: 40 - 25 = 15.
TEST_F (NoteAndLineGeometry, OldSlurOffsetsLoseTheAutomaticEndAdjustments)
{
    ctx.engraver.slurXOffset = 10;
    ctx.engraver.slurYOffset = 20;
    ctx.engraver.slurStemXOffset = 30;
    ctx.engraver.slurStemYOffset = 40;
    struct Case
    {
        bool stemUp, above;
        int sPos, stemAdjust, version;
        int startH, startV, endH, endV;
    };
    // Even stems (3.5 spaces) unless adjusted by a quarter space.
    const Case cases[] = {
        { true, true, 0, 0, 1290, -30, 40, -70, 40 },   // stem side above
        { true, true, 0, 0, 1200, -130, 40, -70, 40 },  // files before 1280: 100 more at the start
        { true, true, -2, 0, 1290, -30, 0, -70, 0 },    // low notes: no setting
        { true, true, 0, 1, 1290, -30, 15, -70, 15 },   // odd stem: a quarter space
        { true, false, 0, 0, 1290, -60, -20, -60, -20 },
        { false, true, 0, 0, 1290, -60, 20, -40, 20 },
        { false, false, 0, 1, 1290, -30, -15, 30, -15 }, // stem side below, odd stem
        { false, false, 2, 0, 1290, -30, 0, 30, 0 },     // high notes: no setting
    };
    for (const auto& c : cases)
    {
        TNoteRecord a, b;
        auto& start = a.Make ({ c.sPos }, c.stemUp);
        auto& end = b.Make ({ c.sPos }, c.stemUp);
        start.SetStemHeight (c.stemAdjust);
        end.SetStemHeight (c.stemAdjust);
        // Guards the table itself: the quarter-space rows mean something only if an adjustment of
        // 1 really makes the stem length odd.
        ASSERT_EQ ((start.GetStemLength() & 1) != 0, c.stemAdjust != 0);
        // UpgradeOffsets finds its notes through these callbacks. They refer to notes local to
        // this pass of the loop, so they are set anew for each row.
        ctx.findStartNote = [&] (const CBarItem&) { return TFoundItem { &start, 0 }; };
        ctx.findEndNote = [&] (const CBarItem&) { return TFoundItem { &end, 0 }; };
        auto& slur = Fresh<CSlur> (scratch, 27);
        slur.SetAbove (c.above);
        slur.UpgradeOffsets (c.version, ctx);
        EXPECT_EQ (slur.startHOffset, c.startH) << c.stemUp << c.above << " pos " << c.sPos << " v " << c.version;
        EXPECT_EQ (slur.startVOffset, c.startV) << c.stemUp << c.above << " pos " << c.sPos;
        EXPECT_EQ (slur.endHOffset, c.endH) << c.stemUp << c.above << " pos " << c.sPos;
        EXPECT_EQ (slur.endVOffset, c.endV) << c.stemUp << c.above << " pos " << c.sPos;
    }
    // Without end notes nothing changes.
    ctx.findStartNote = nullptr;
    // Both callbacks have to go, as the notes they captured ended with the loop.
    ctx.findEndNote = nullptr;
    auto& alone = Fresh<CSlur> (scratch, 27);
    alone.startHOffset = 5;
    // Version 1200 would also bring the extra 100 at the start, so an unchanged 5 shows that this
    // part too is skipped when the notes are not found.
    alone.UpgradeOffsets (1200, ctx);
    EXPECT_EQ (alone.startHOffset, 5);
}

// The first argument of CheckCollisions chooses between asking and acting: false just reports
// whether the curve meets a note, true also sets the repel offsets that push it away.
TEST_F (NoteAndLineGeometry, CollisionsWithTheNotesBetweenTheEnds)
{
    TNoteRecord a, b, m;
    auto& start = a.Make ({ -2 }, true);
    start.slot = 100;
    auto& end = b.Make ({ -2 }, true);
    end.slot = 900;
    auto& middle = m.Make ({ 6 }, false);
    auto& slur = Fresh<CSlur> (scratch, 27);
    slur.slot = 100;
    slur.endSlot = 900;
    slur.ctrlX0 = 256;
    slur.ctrlX1 = 768;
    slur.SetAbove (true);
    const CRawHead* between[] = { &middle };
    // AutoPosition has to run before the collision tests, since they work on the end heights and
    // control points it sets.
    slur.AutoPosition (start, end, between, 1, ctx);
    // A note well under the arc does not meet it.
    TNoteRecord l;
    auto& low = l.Make ({ -6 }, true);
    const CRawHead* under[] = { &low };
    // (Segments that pass beside the note's box do not count as meeting it.)
    EXPECT_FALSE (slur.CheckCollisions (false, under, 1, ctx));
    // Placed between its notes, the raise clears the note between.
    EXPECT_FALSE (slur.CheckCollisions (true, between, 1, ctx));
    // A flat line meets the high note: without raise the test answers at once and moves
    // nothing; with raise the curve moves away from the note.
    slur.ctrlY0 = slur.ctrlY1 = 0;
    // Flattening the control points brings the line down to the level of the ends at -2, below the
    // head at 6, so it runs into the middle note.
    EXPECT_TRUE (slur.CheckCollisions (false, between, 1, ctx));
    EXPECT_EQ (slur.repelVOffsets[0], 0);
    EXPECT_EQ (slur.repelVOffsets[1], 0);
    slur.CheckCollisions (true, between, 1, ctx);
    // Negative offsets point up the page. The sum is tested because the raise may be shared
    // unevenly between the two control points.
    EXPECT_LT (slur.repelVOffsets[0] + slur.repelVOffsets[1], 0) << "raised away from the note";
    // Nothing between: no collision, and the raise is cleared.
    EXPECT_FALSE (slur.CheckCollisions (true, nullptr, 0, ctx));
    // The offsets were non-zero after the previous call, so zeros here prove that an empty list
    // resets them instead of leaving an old raise in place.
    EXPECT_EQ (slur.repelVOffsets[0], 0);
    EXPECT_EQ (slur.repelVOffsets[1], 0);
}

TEST_F (NoteAndLineGeometry, EndChecksPartOffsetsAndLinks)
{
    TNoteRecord n;
    auto& note = n.Make ({ 0 }, true);
    note.slot = 300;
    int asked[2] = { -1, -1 };
    bool haveNote = true;
    // Notes down the span that was searched and answers with one note or none, depending on
    // haveNote. It respects the room given, so it never writes past the caller's array.
    ctx.notesInSpan = [&] (int, int, int from, int to, CBarItem** out, int room)
    {
        asked[0] = from;
        asked[1] = to;
        if (!haveNote || room < 1)
            return 0;
        out[0] = &note;
        return 1;
    };
    auto& tie = Fresh<CTie> (scratch, 30);
    tie.slot = 100;
    tie.SetEndPos (0, 600);
    // CheckEndNote returns true when the end note is missing. Its argument decides whether the tie
    // is then also marked as deleted, so the call with false must come first: after the one with
    // true the tie stays deleted.
    EXPECT_FALSE (tie.CheckEndNote (true, ctx));
    EXPECT_EQ (asked[0], 100);
    EXPECT_EQ (asked[1], 600);
    EXPECT_FALSE (tie.IsDeleted());
    haveNote = false;
    EXPECT_TRUE (tie.CheckEndNote (false, ctx));
    EXPECT_FALSE (tie.IsDeleted());
    EXPECT_TRUE (tie.CheckEndNote (true, ctx));
    EXPECT_TRUE (tie.IsDeleted());
    EXPECT_TRUE (tie.LinksEndNote());
    EXPECT_TRUE (tie.KeepsEndHeight());

    // Both slurs have to exist at the same time for the comparison, so the source gets a scratch
    // of its own.
    TItemScratch other;
    auto& source = Fresh<CSlur> (other, 27);
    for (int i = 0; i < 9; ++i)
        source.childOffsets[i] = (int16_t) (i + 1);
    auto& slur = Fresh<CSlur> (scratch, 27);
    slur.CopyPartOffsets (&source);
    EXPECT_EQ (std::memcmp (slur.childOffsets, source.childOffsets, sizeof (slur.childOffsets)), 0);
    slur.CopyPartOffsets (nullptr);
    for (auto v : slur.childOffsets)
        EXPECT_EQ (v, 0);
    // Filled again, because the offsets are zero after the null source and a copy from the tie
    // that did nothing would pass unnoticed.
    slur.CopyPartOffsets (&source);
    TItemScratch tieBytes;
    auto& aTie = Fresh<CTie> (tieBytes, 30);
    slur.CopyPartOffsets (&aTie); // another kind: cleared
    EXPECT_EQ (slur.childOffsets[8], 0);
    aTie.CopyPartOffsets (nullptr);
    EXPECT_EQ (aTie.childOffsets[0], 0);

    // Deleting clears the slur flags of both end notes.
    TNoteRecord s, e;
    auto& first = s.Make ({ 0 }, true);
    auto& last = e.Make ({ 0 }, true);
    first.SetSlurStart (true);
    last.SetSlurEnd (true);
    ctx.findStartNote = [&] (const CBarItem&) { return TFoundItem { &first, 0 }; };
    ctx.findEndNote = [&] (const CBarItem&) { return TFoundItem { &last, 0 }; };
    // The notes are reached through the two callbacks, so these must be in place before the call.
    // The slur itself is only marked as deleted and can still be read afterwards.
    slur.DeleteLinks (ctx);
    EXPECT_FALSE (first.IsSlurStart());
    EXPECT_FALSE (last.IsSlurEnd());
    EXPECT_TRUE (slur.IsDeleted());
}

TEST_F (NoteAndLineGeometry, HeadsMoveToTheStaffPartAboveOrBelow)
{
    ctx.staffParts = 2;
    // A clef of -1 means there is no such part. The head keeps its pitch of 60 when it moves, and
    // its position is worked out anew from the clef of the new part.
    ctx.clefAtSlot = [] (int, int part) { return part == 0 ? 0 : (part == 1 ? 1 : -1); }; // treble, bass
    TNoteRecord r;
    auto& note = r.Make ({ -6 }, true);
    note.Head (0).pitch = 60; // middle C: -6 in treble, +6 in bass
    note.Head (0).SetTieOut (true);
    auto& tie = Fresh<CTie> (scratch, 30);
    tie.startSPos = -6;
    // The tie is looked up by head index. It has to follow the head to its new staff and position,
    // or it would start where the head used to be.
    ctx.findTieFrom = [&] (const CBarItem&, int head) { return head == 0 ? static_cast<CBarItem*> (&tie) : nullptr; };

    struct Case
    {
        int direction;
        bool moved;
        int staff, sPos;
    };
    // Down to the bass part, no further; back up, and not above the note's own part.
    for (auto c : { Case { 1, true, 1, 6 }, Case { 1, false, 1, 6 }, Case { -1, true, 0, -6 }, Case { -1, false, 0, -6 },
                    Case { 0, false, 0, -6 } })
    {
        EXPECT_EQ (note.MoveHeadToStaff (0, c.direction, ctx), c.moved) << c.direction;
        EXPECT_EQ (note.Head (0).GetStaff(), c.staff);
        EXPECT_EQ (note.Head (0).sPos, c.sPos);
        EXPECT_EQ (tie.GetStartStaff(), c.staff);
        EXPECT_EQ (tie.startSPos, c.sPos);
    }
    EXPECT_FALSE (note.MoveHeadToStaff (3, 1, ctx)); // no such head
    ctx.clefAtSlot = nullptr;                   // clef unknown
    EXPECT_FALSE (note.MoveHeadToStaff (0, 1, ctx));
    // A refused move must leave the head as it was, not half changed.
    EXPECT_EQ (note.Head (0).GetStaff(), 0);
}

TEST_F (NoteAndLineGeometry, SlurEndsSitOutsideTheMarksOfTheirNotes)
{
    CItemBuffer buffer;
    TNoteRecord a, b;
    auto* start = static_cast<CNote*> (buffer.AppendItem (a.Make ({ 6 }, false)));
    auto* end = static_cast<CNote*> (buffer.AppendItem (b.Make ({ 6 }, false)));
    TNoteMark staccato;
    std::memset (&staccato, 0, sizeof (staccato));
    staccato.Init (25, 0);
    start = static_cast<CNote*> (CNote::AddMark (buffer, start, staccato));
    start->slot = 100;
    // The end note without a mark: one position above its head on the side away from the stem.
    auto& slur = Fresh<CSlur> (scratch, 27);
    slur.slot = 100;
    slur.endSlot = 900;
    slur.SetAbove (true);
    // The mark made the start note's record longer and the end note lies behind it, so the pointer
    // taken before is stale and the note is fetched again.
    end = static_cast<CNote*> (buffer.NextLive (start));
    ASSERT_NE (end, nullptr);
    slur.AutoPosition (*start, *end, nullptr, 0, ctx);
    EXPECT_GT (slur.startSPos, 7) << "above the staccato";
    EXPECT_EQ (slur.startSPos, start->GetEdgeSPosWithMarks (true, false, ctx));
    EXPECT_EQ (slur.endSPos, 7);
    // Stem-up notes under a slur above: the stem-side edge is taken one lower.
    TNoteRecord c, d;
    // These two notes stay outside the buffer. AutoPosition takes its end notes by reference and
    // overwrites the positions left by the first call, so the slur can be used again.
    auto& upStart = c.Make ({ 0 }, true);
    auto& upEnd = d.Make ({ 0 }, true);
    slur.AutoPosition (upStart, upEnd, nullptr, 0, ctx);
    EXPECT_EQ (slur.startSPos, upStart.GetEdgeSPos (true, false) - 1);
}
