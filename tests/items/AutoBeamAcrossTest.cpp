/*
 * Lays notes into one or two measure buffers, runs the beaming code on them and checks beams that
 * cross a bar line, join two staves or lose their notes. BeginAutoBeam comes first in each run,
 * because it sets the cell, meter and context that the later calls work on without being passed
 * them. After it, a test either names the notes with AddBeamCandidate and closes the group with
 * MakeBeamGroup, or lets AutoBeam group the measure, or re-fits one beam with UpdateBeam. The
 * results are read back from the buffers, since beams are stored there as items beside the notes.
 */
#include "items/AutoBeam.h"
#include "items/ItemBuffer.h"
#include "items/Note.h"
#include "items/NoteTestSupport.h"
#include "support/FakeItemContext.h"
#include "support/RecordingArtist.h"

#include <gtest/gtest.h>

#include <vector>

namespace kantorel
{
namespace
{
// The defaults make an eighth on the note's own staff, so a test can give just the clock, as in
// {1440}.
struct N
{
    int clock;
    int index = 4;    // eighth
    int headStaff = 0; // the head's staff relative to the note's
    int sPos = -2;
};

void Fill (CItemBuffer& cell, const std::vector<N>& notes)
{
    TItemScratch s;
    for (const auto& e : notes)
    {
        auto& n = test::Fresh<CNote> (s, 144);
        n.headCount = 1;
        n.Head (0).sPos = (int8_t) e.sPos;
        n.Head (0).SetStaff (e.headStaff);
        n.SetSize (n.ComputeSize());
        n.SetIndex (e.index);
        n.clock = (int16_t) e.clock;
        // A measure of 1920 clocks is spread over 1024 slots, so clock 1440 lands on slot 768 and
        // clock 240 on slot 128.
        n.slot = (int16_t) (e.clock * 1024 / 1920);
        ASSERT_NE (cell.AppendItem (n), nullptr);
    }
}

TMeter Meter44()
{
    TMeter m;
    m.numPulses = 0;
    m.GetWidth();
    m.SetDefaultBeaming();
    return m;
}

// Picks out the live items of type 16. Call it again after each beaming step instead of keeping
// old pointers, since beaming removes and replaces items in the cell.
std::vector<CBeam*> Beams (CItemBuffer& cell)
{
    std::vector<CBeam*> out;
    for (auto* it = cell.FirstLive(); it != nullptr; it = cell.NextLive (it))
        if (it->type == 16)
            out.push_back (static_cast<CBeam*> (it));
    return out;
}

std::vector<CNote*> Notes (CItemBuffer& cell)
{
    std::vector<CNote*> out;
    for (auto* it = cell.FirstLive(); it != nullptr; it = cell.NextLive (it))
        if (it->type == 144)
            out.push_back (static_cast<CNote*> (it));
    return out;
}

struct AcrossFixture : ::testing::Test
{
    test::TFakeItemContext ctx;

    // Eighths at the end of one measure and the start of the next, beamed together.
    void BeamOverTheBarLine (std::vector<int> laterClocks)
    {
        Fill (first, {{1440}, {1680}});
        std::vector<N> later;
        for (int c : laterClocks)
            later.push_back ({c});
        Fill (second, later);
        // The third argument is false here, so the notes are beamed as one group even though they
        // lie in different measures.
        BeginAutoBeam (first, Meter44(), false, 0, 0, ctx);
        for (auto* n : Notes (first))
            AddBeamCandidate (n);
        // Slots start again at 0 in the second measure, so its notes are told apart by the bar
        // offset 1 and by the cell that holds them.
        for (auto* n : Notes (second))
            AddBeamCandidate (n, 1, &second);
        ASSERT_TRUE (MakeBeamGroup (false));
    }
    CItemBuffer first, second;
};

TEST_F (AcrossFixture, ABeamOverTheBarLineLivesInItsFirstMeasure)
{
    BeamOverTheBarLine ({0, 240});
    ASSERT_EQ (Beams (first).size(), 1u);
    EXPECT_TRUE (Beams (second).empty());
    const auto& beam = *Beams (first)[0];
    EXPECT_EQ (beam.firstPart.startSlot, 768);
    // The end bar is counted from the measure that holds the beam: 1 is the next measure, and slot
    // 128 there is the eighth at clock 240.
    EXPECT_EQ (beam.firstPart.endBar, 1);
    EXPECT_EQ (beam.firstPart.endSlot, 128);
    // The cross flag marks the notes after the bar line, whose beam is stored in another cell. The
    // notes beside the beam go without it.
    for (auto* n : Notes (first))
        EXPECT_FALSE (n->HasRhythm (CRawHead::kHasCrossBeam));
    for (auto* n : Notes (second))
    {
        EXPECT_TRUE (n->HasBeam());
        EXPECT_TRUE (n->HasRhythm (CRawHead::kHasCrossBeam));
        EXPECT_TRUE (beam.OwnsNote (*n, 1));
    }
}

TEST_F (AcrossFixture, RebeamingTheLaterMeasureKeepsTheBeamFromBefore)
{
    BeamOverTheBarLine ({0, 240});
    // The second round gives no previous cell. The beam from before must survive that too, so the
    // later notes keep their flags even when their beam cannot be looked up.
    for (CItemBuffer* previous : {&first, static_cast<CItemBuffer*> (nullptr)})
    {
        BeginAutoBeam (second, Meter44(), true, 0, 0, ctx);
        // BeginAutoBeam takes no previous cell, so it is set in the shared context before AutoBeam
        // runs.
        BeamContext().previousCell = previous;
        ASSERT_TRUE (AutoBeam ({0, 0}, 0, 0x7fff));
        EXPECT_TRUE (Beams (second).empty());
        EXPECT_EQ (Beams (first)[0]->firstPart.endBar, 1);
        for (auto* n : Notes (second))
            EXPECT_TRUE (n->HasBeam() && n->HasRhythm (CRawHead::kHasCrossBeam));
    }
}

TEST_F (AcrossFixture, AnUnbeamedNoteBeforeThemCutsTheBeamAtTheBarLine)
{
    BeamOverTheBarLine ({0, 240, 480});
    Notes (second)[0]->SetHasBeam (false); // an edit left the first note unbeamed
    BeginAutoBeam (second, Meter44(), true, 0, 0, ctx);
    BeamContext().previousCell = &first;
    ASSERT_TRUE (AutoBeam ({0, 0}, 0, 0x7fff));
    const auto& cutBeam = *Beams (first)[0];
    EXPECT_EQ (cutBeam.firstPart.endBar, 0);
    // Slot 1024 is the full width of the measure, so the cut beam reaches up to the bar line
    // instead of stopping at its last note.
    EXPECT_EQ (cutBeam.firstPart.endSlot, 1024);
    for (auto* n : Notes (second))
        EXPECT_FALSE (n->HasRhythm (CRawHead::kHasCrossBeam));
    // The later measure beams its own eighths by the beat.
    ASSERT_EQ (Beams (second).size(), 1u);
    // The first note is beamed again although its flag was cleared. The new beam joins clocks 0
    // and 240, and the eighth at 480 stays outside it.
    EXPECT_EQ (Beams (second)[0]->firstPart.startSlot, 0);
    EXPECT_EQ (Beams (second)[0]->firstPart.endSlot, 128);
}

TEST_F (AcrossFixture, ABeamBetweenTwoStavesLiesBetweenThemWithStemsBothWays)
{
    auto& f = ctx;
    f.space = 8;
    f.staffDistance = 100;
    CItemBuffer cell;
    // Sixteenths: upper staff, lower staff, upper, lower.
    Fill (cell, {{0, 5, 0, -4}, {120, 5, 1, 4}, {240, 5, 0, -4}, {360, 5, 1, 4}});
    // The four sixteenths fill clocks 0 to 480, one beat, so beaming by the beat still puts them
    // in a single beam across both staves.
    BeginAutoBeam (cell, Meter44(), true, 0, 0, ctx);
    ASSERT_TRUE (AutoBeam ({0, 0}, 0, 0x7fff));
    ASSERT_EQ (Beams (cell).size(), 1u);
    const auto& beam = *Beams (cell)[0];
    const auto notes = Notes (cell);
    ASSERT_EQ (notes.size(), 4u);
    EXPECT_FALSE (notes[0]->IsStemUp());
    EXPECT_TRUE (notes[1]->IsStemUp());
    EXPECT_FALSE (notes[2]->IsStemUp());
    EXPECT_TRUE (notes[3]->IsStemUp());
    EXPECT_EQ (beam.GetStartStaff(), 0);
    EXPECT_EQ (beam.GetEndStaff(), 1);
    // Halfway between the staves, whichever staff each end is measured on.
    const int startY = f.StaffPosToY (beam.startSPos, beam.GetStartStaff()) + f.ToUnits (beam.firstPart.startVOffset);
    const int endY = f.StaffPosToY (beam.endSPos, beam.GetEndStaff()) + f.ToUnits (beam.firstPart.endVOffset);
    EXPECT_EQ (startY, endY);
    // Y grows downwards, so the beam lies below the upper staff's heads at -4 and above the lower
    // staff's heads at 4.
    EXPECT_GT (startY, f.StaffPosToY (-4, 0));
    EXPECT_LT (startY, f.StaffPosToY (4, 1));
    // The second level has stems on both sides: it moves to the far side.
    ASSERT_GE (beam.GetPartCount(), 2);
    EXPECT_TRUE (beam.Part (1).Has (TBeamPart::kFlipSide));
    // The extra stem length starts at bit 3 of the note flags. It has to equal the level of the
    // flipped part so that the stem reaches the beam on the far side.
    const int extra0 = (notes[0]->noteFlags & CRawNote::kStemExtraMask) >> 3;
    EXPECT_EQ (extra0, beam.Part (1).GetLevel());
}
// The notes of a cell as the seam hands them to a drawing beam.
void ServeNotesOf (test::TFakeItemContext& ctx, CItemBuffer& cell)
{
    // The span arguments are ignored, so the same notes are served whatever is asked for, up to
    // the capacity. The cell is captured by reference and must outlive the use of this context.
    ctx.notesInSpan = [&cell] (int, int, int, int, CBarItem** out, int capacity)
    {
        int n = 0;
        for (auto* it = cell.FirstLive(); it != nullptr && n < capacity; it = cell.NextLive (it))
            if (it->type == 144)
                out[n++] = it;
        return n;
    };
}

int DrawnBeams (CBeam& beam, const CItemContext& ctx)
{
    test::RecordingArtist artist;
    beam.DrawSegment (artist, false, ctx);
    int beams = 0;
    // Calls logged at a greater depth were made from inside another call, so counting them would
    // count one beam more than once.
    for (const auto& call : artist.log)
        beams += call.op == "DrawBeam" && call.depth == 0;
    return beams;
}

TEST_F (AcrossFixture, ASecondLevelOverTheBarLineIsDrawn)
{
    Fill (first, {{1680, 5}, {1800, 5}});
    Fill (second, {{0, 5}, {120, 5}});
    BeginAutoBeam (first, Meter44(), false, 0, 0, ctx);
    for (auto* n : Notes (first))
        AddBeamCandidate (n);
    for (auto* n : Notes (second))
        AddBeamCandidate (n, 1, &second);
    ASSERT_TRUE (MakeBeamGroup (false));
    auto& beam = *Beams (first)[0];
    ASSERT_EQ (beam.GetPartCount(), 2);
    EXPECT_EQ (beam.Part (1).endBar, 1);
    auto& f = ctx;
    // The beam ends in the next measure, so the context has to report two bars for that end to
    // exist.
    f.barCount = 2;
    f.space = 8;
    ServeNotesOf (ctx, first);
    EXPECT_EQ (DrawnBeams (beam, ctx), 2);
}

TEST_F (AcrossFixture, ABeamWhoseNotesAreGone)
{
    Fill (first, {{0, 5}, {120, 5}, {240, 5}, {360, 5}});
    BeginAutoBeam (first, Meter44(), true, 0, 0, ctx);
    ASSERT_TRUE (AutoBeam ({0, 0}, 0, 0x7fff));
    ASSERT_EQ (Beams (first).size(), 1u);
    // The qualified name picks the base class's MarkDeleted, whatever a derived class defines. The
    // beam stays in the cell without its notes, which is the state this test needs.
    for (auto* n : Notes (first))
        n->CBarItem::MarkDeleted (ctx);
    // Drawing finds no notes: its segments stand at their own positions.
    ServeNotesOf (ctx, first);
    ctx.space = 8;
    EXPECT_EQ (DrawnBeams (*Beams (first)[0], ctx), Beams (first)[0]->GetPartCount());
    // Re-beaming the measure removes it.
    BeginAutoBeam (first, Meter44(), true, 0, 0, ctx);
    ASSERT_TRUE (AutoBeam ({0, 0}, 0, 0x7fff));
    EXPECT_TRUE (Beams (first).empty());
}
TEST_F (AcrossFixture, ReFittingABeamFollowsWhatIsLeftOfItsNotes)
{
    Fill (first, {{0}, {240}, {480}, {720}});
    BeginAutoBeam (first, Meter44(), true, 0, 0, ctx);
    ASSERT_TRUE (AutoBeam ({0, 0}, 0, 0x7fff));
    ASSERT_EQ (Beams (first).size(), 1u);
    // The last note is gone: the beam ends at the third.
    Notes (first)[3]->CBarItem::MarkDeleted (ctx);
    BeginAutoBeam (first, Meter44(), true, 0, 0, ctx);
    // The notes stand at slots 0, 128, 256 and 384. With the last one gone the end moves back from
    // 384 to 256.
    CBeam* beam = UpdateBeam (*Beams (first)[0], 1, false);
    ASSERT_NE (beam, nullptr);
    EXPECT_EQ (beam->firstPart.endSlot, 256);
    EXPECT_FALSE (beam->IsChanged());
    // Notes that became sixteenths give the beam a second level (the record grows).
    for (auto* n : Notes (first))
        n->SetIndex (5);
    // Go on with the returned pointer: a second level makes the record larger, so the beam need
    // not stay where it was.
    beam = UpdateBeam (*beam, 1, false);
    ASSERT_NE (beam, nullptr);
    EXPECT_EQ (beam->GetPartCount(), 2);
    EXPECT_EQ (beam->GetSize(), CBeam::kFixedPart + 2 * CBeam::kPartSize);
    EXPECT_EQ (Beams (first).size(), 1u);
    // One note left: no beam.
    Notes (first)[1]->CBarItem::MarkDeleted (ctx);
    // The same index is right twice. The list is built anew without the deleted note, so the
    // former third note is now at index 1 and just the first note remains.
    Notes (first)[1]->CBarItem::MarkDeleted (ctx);
    EXPECT_EQ (UpdateBeam (*Beams (first)[0], 1, false), nullptr);
    EXPECT_TRUE (Beams (first).empty());
    for (auto* n : Notes (first))
        EXPECT_FALSE (n->HasBeam());
}
} // namespace
} // namespace kantorel
