/*
 * Fills a single measure with notes and rests, runs the beaming code and compares the beams it
 * leaves in the cell with expected spans. The main test is a table of meters and rhythms: Fill
 * turns the events into items, AutoBeam groups them, and BeamsOf turns the beams back into clocks.
 * The other tests look at stubs, stem directions, repeated runs, tremolos and size limits. Where a
 * test picks the notes itself, AddBeamCandidate and MakeBeamGroup take the place of AutoBeam,
 * again after BeginAutoBeam.
 */
#include "items/AutoBeam.h"
#include "items/ItemBuffer.h"
#include "items/Note.h"
#include "items/NoteMark.h"
#include "items/NoteTestSupport.h"
#include "items/Rest.h"
#include "support/FakeItemContext.h"

#include <gtest/gtest.h>

#include <vector>

namespace kantorel
{
namespace
{
// The tables rely on the field order: {720, 3} is a quarter at clock 720, {240, 4, true} an eighth
// rest, and {0, 4, false, 1} a dotted eighth.
struct Ev
{
    int clock;
    int index; // 4 eighth, 5 sixteenth, 3 quarter
    bool rest = false;
    int dots = 0;
    int sPos = -2;
};

// A measure has 1024 slots whatever its length. Clock 240 is slot 128 in a measure of 1920 clocks
// but slot 512 in a pickup of 480. Fractions are cut off.
int SlotOf (int clock, int barClocks)
{
    return clock * 1024 / barClocks;
}

void Fill (CItemBuffer& cell, const std::vector<Ev>& events, int barClocks)
{
    TItemScratch s;
    for (const auto& e : events)
    {
        CRawHead* item;
        // A rest is a plain head record of type 128 and takes no note heads, so the head and size
        // steps belong to the note branch alone.
        if (e.rest)
            item = &test::Fresh<CRawHead> (s, 128);
        else
        {
            auto& n = test::Fresh<CNote> (s, 144);
            n.headCount = 1;
            n.Head (0).sPos = (int8_t) e.sPos;
            n.SetSize (n.ComputeSize());
            item = &n;
        }
        item->SetIndex (e.index);
        item->SetNumDots (e.dots);
        item->clock = (int16_t) e.clock;
        item->slot = (int16_t) SlotOf (e.clock, barClocks);
        ASSERT_NE (cell.AppendItem (*item), nullptr);
    }
}

// The two numbers go in before SetDefaultBeaming, because the groups have to follow them: six
// eighths split as 4 + 2 in 3/4 but as 3 + 3 in 6/8.
TMeter MakeMeter (int top, int bot)
{
    TMeter m;
    m.topNum = (uint8_t) top;
    m.botNum = (uint8_t) bot;
    m.numPulses = 0;
    m.GetWidth();
    m.SetDefaultBeaming();
    return m;
}

// Holds the clocks of the first and last note under a beam and its number of segments over all
// levels. Four plain sixteenths give {0, 360, 2}: one segment for each of two levels.
struct BeamSpan
{
    int from, to, segments;
    bool operator== (const BeamSpan&) const = default;
};

// Lets a failed comparison print as [0..720 x1] instead of raw bytes.
std::ostream& operator<< (std::ostream& os, const BeamSpan& b)
{
    return os << "[" << b.from << ".." << b.to << " x" << b.segments << "]";
}

std::vector<BeamSpan> BeamsOf (CItemBuffer& cell, int barClocks)
{
    std::vector<BeamSpan> out;
    for (auto* it = cell.FirstLive(); it != nullptr; it = cell.NextLive (it))
        if (it->type == 16)
        {
            const auto& b = *static_cast<const CBeam*> (it);
            // Slots back to clocks through the notes that stand there.
            auto clockAt = [&] (int slot)
            {
                // Beams are skipped because they are items with slots too. A slot where no note
                // stands gives -1, which no expected span contains, so a misplaced end fails the
                // comparison.
                for (auto* n = cell.FirstLive(); n != nullptr; n = cell.NextLive (n))
                    if (n->type != 16 && n->slot == slot)
                        return (int) n->clock;
                return -1;
            };
            out.push_back ({clockAt (b.firstPart.startSlot), clockAt (b.firstPart.endSlot), b.GetPartCount()});
        }
    return out;
}

struct Case
{
    const char* name;
    TMeter meter;
    std::vector<Ev> notes;
    std::vector<BeamSpan> beams;
    bool beatBound = true;
};

// Replaces the four beat groups. In 7/8 the pattern {2, 2, 3, 0} counts eighths of 240 clocks, so
// groups start at 0, 480 and 960.
TMeter With (TMeter m, std::array<uint8_t, 4> pattern)
{
    std::copy (pattern.begin(), pattern.end(), m.beamPat);
    return m;
}

// The shortened length matters twice: the beaming code gets it in the meter, and the test loop
// uses it to turn clocks into slots.
TMeter Pickup (TMeter m, int clocks)
{
    m.barClocks = (int16_t) clocks;
    return m;
}

TMeter BreakSecondary (TMeter m, int pattern)
{
    m.setShowFlag (TMeter::kBreakSecondary, true);
    m.secondaryPat = (uint8_t) pattern;
    return m;
}

// Call this on a finished meter. The pulse count is cleared after the default groups were set, so
// they stay, and 4/4 must still beam four eighths as usual.
TMeter NoPulses (TMeter m)
{
    m.numPulses = 0;
    return m;
}

std::vector<Ev> Notes (int from, int step, int count, int index)
{
    std::vector<Ev> v;
    for (int i = 0; i < count; ++i)
        v.push_back ({from + i * step, index});
    return v;
}

// The second list is appended without sorting, so its events must come later than those of the
// first to keep the cell in time order.
std::vector<Ev> Join (std::vector<Ev> a, const std::vector<Ev>& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

TEST (AutoBeam, GroupsFollowTheMeter)
{
    const TMeter m44 = MakeMeter (4, 4), m34 = MakeMeter (3, 4), m68 = MakeMeter (6, 8), m24 = MakeMeter (2, 4);
    // Some expectations need a closer look. Three eighths before a quarter beam just the first
    // two, as the third is alone in its beat. Breaking the second level of four sixteenths gives 3
    // segments, one for the first level and two for the second. With a zero secondary pattern it
    // stays whole, which gives 2.
    const std::vector<Case> cases = {
        {"4/4 four eighths on beat 1", m44, Notes (0, 240, 4, 4), {{0, 720, 1}}},
        {"4/4 three eighths and a quarter", m44, Join (Notes (0, 240, 3, 4), {{720, 3}}), {{0, 240, 1}}},
        {"4/4 off-beat eighth not beamed across the beat", m44, Join (Notes (240, 240, 3, 4), {{960, 3}}),
         {{480, 720, 1}}},
        {"4/4 sixteenths beam by beat", m44, Notes (0, 120, 8, 5), {{0, 360, 2}, {480, 840, 2}}},
        {"3/4 six eighths", m34, Notes (0, 240, 6, 4), {{0, 720, 1}, {960, 1200, 1}}},
        {"6/8 six eighths", m68, Notes (0, 240, 6, 4), {{0, 480, 1}, {720, 1200, 1}}},
        {"7/8 as 2+2+3", With (MakeMeter (7, 8), {2, 2, 3, 0}), Notes (0, 240, 7, 4),
         {{0, 240, 1}, {480, 720, 1}, {960, 1440, 1}}},
        {"4/4 pickup of two eighths", Pickup (m44, 480), Notes (0, 240, 2, 4), {{0, 240, 1}}},
        {"rest ends a beat group", m44, {{0, 4}, {240, 4, true}, {480, 4}, {720, 4}}, {{480, 720, 1}}},
        {"rest beamed over when beamed together", m44, {{0, 4}, {240, 4, true}, {480, 4}, {720, 4}},
         {{0, 720, 1}}, false},
        {"2/4 second level breaks by the secondary pattern", BreakSecondary (m24, 2), Notes (0, 120, 4, 5),
         {{0, 360, 3}}},
        {"dotted eighth and sixteenth: a stub", m44, {{0, 4, false, 1}, {360, 5}}, {{0, 360, 2}}},
        {"zero pattern is one group per measure", With (m44, {0, 0, 0, 0}), Notes (0, 240, 8, 4),
         {{0, 1680, 1}}},
        {"zero pattern after the first entry repeats the first", With (m68, {3, 0, 0, 0}), Notes (0, 240, 6, 4),
         {{0, 480, 1}, {720, 1200, 1}}},
        {"meter without pulses", NoPulses (m44), Notes (0, 240, 4, 4), {{0, 720, 1}}},
        {"zero secondary pattern breaks nowhere", BreakSecondary (m24, 0), Notes (0, 120, 4, 5), {{0, 360, 2}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Meters without a positive length of their own are laid out over 1920 clocks. The slots
        // then hold the same clocks, just on a different scale.
        const int barClocks = c.meter.barClocks > 0 ? c.meter.barClocks : 1920;
        CItemBuffer cell;
        Fill (cell, c.notes, barClocks);
        BeginAutoBeam (cell, c.meter, c.beatBound, 0, 0, test::FakeContext());
        ASSERT_TRUE (AutoBeam ({0, 0}, 0, 0x7fff));
        EXPECT_EQ (BeamsOf (cell, barClocks), c.beams);
    }
}

TEST (AutoBeam, SegmentsAndStubs)
{
    CItemBuffer cell;
    // Each pair fills one beat of 480 clocks: 360 + 120, then 120 + 360. The single sixteenth in a
    // pair has no neighbour on the second level, so its beam there is a stub pointing at the
    // dotted eighth.
    Fill (cell, {{0, 4, false, 1}, {360, 5}, {480, 5}, {600, 4, false, 1}}, 1920);
    BeginAutoBeam (cell, MakeMeter (4, 4), true, 0, 0, test::FakeContext());
    ASSERT_TRUE (AutoBeam ({0, 0}, 0, 0x7fff));
    // Dotted eighth + sixteenth, then sixteenth + dotted eighth: one beam per beat.
    std::vector<const CBeam*> beams;
    for (auto* it = cell.FirstLive(); it != nullptr; it = cell.NextLive (it))
        if (it->type == 16)
            beams.push_back (static_cast<const CBeam*> (it));
    ASSERT_EQ (beams.size(), 2u);
    const auto& a = beams[0]->Part (1);
    EXPECT_EQ (a.GetLevel(), 2);
    EXPECT_TRUE (a.IsFractional());
    EXPECT_TRUE (a.IsFractionalLeft()); // last entry: the stub points left
    const auto& b = beams[1]->Part (1);
    EXPECT_TRUE (b.IsFractional());
    EXPECT_FALSE (b.IsFractionalLeft()); // first entry: right
    for (auto* it = cell.FirstLive(); it != nullptr; it = cell.NextLive (it))
    {
        if (it->type == 144)
            EXPECT_TRUE (static_cast<const CRawHead*> (it)->HasBeam());
    }
    EXPECT_EQ (beams[0]->GetSize(), 66);
}

TEST (AutoBeam, ReBeamingReplacesOldBeams)
{
    CItemBuffer cell;
    Fill (cell, Notes (0, 240, 4, 4), 1920);
    // If a run left the earlier beams in place, three rounds would end with three equal spans
    // instead of one.
    for (int i = 0; i < 3; ++i)
    {
        BeginAutoBeam (cell, MakeMeter (4, 4), true, 0, 0, test::FakeContext());
        ASSERT_TRUE (AutoBeam ({0, 0}, 0, 0x7fff));
    }
    EXPECT_EQ (BeamsOf (cell, 1920), (std::vector<BeamSpan>{{0, 720, 1}}));
}

TEST (AutoBeam, StemsFollowTheNotes)
{
    CItemBuffer cell;
    Fill (cell, {{0, 4, false, 0, 6}, {240, 4, false, 0, 5}}, 1920); // high notes: stems down
    BeginAutoBeam (cell, MakeMeter (4, 4), true, 0, 0, test::FakeContext());
    ASSERT_TRUE (AutoBeam ({0, 0}, 0, 0x7fff));
    for (auto* it = cell.FirstLive(); it != nullptr; it = cell.NextLive (it))
    {
        if (it->type == 144)
        {
            EXPECT_FALSE (static_cast<const CNote*> (it)->IsStemUp());
        }
        if (it->type == 16)
        {
            const auto& b = *static_cast<const CBeam*> (it);
            EXPECT_FALSE (b.firstPart.Has (TBeamPart::kLeftUp));
            // Larger positions are higher on the staff, two to a space. A stem of 5 positions down
            // from the head at 6 ends at 1, so a longer stem gives a smaller value.
            EXPECT_LE (b.startSPos, 6 - 5); // the stem reaches at least 2.5 spaces
        }
    }
}

TEST (AutoBeam, LoneNoteTremoloGetsStrokesNotABeam)
{
    CItemBuffer cell;
    Fill (cell, {{0, 3}}, 1920);
    // The stroke count goes in through BeginAutoBeam. The note is the same in both rounds, so the
    // second run meets the mark left by the first.
    for (int strokes : {2, 3})
    {
        BeginAutoBeam (cell, MakeMeter (4, 4), true, strokes, 0, test::FakeContext());
        // The note is taken from the cell anew in each round, because adding a mark changes its
        // record.
        AddBeamCandidate (static_cast<CRawHead*> (cell.FirstLive()));
        ASSERT_TRUE (MakeBeamGroup (true));
    }
    const auto& note = *static_cast<const CRawHead*> (cell.FirstLive());
    ASSERT_EQ (note.type, 144);
    ASSERT_EQ (note.GetMarkCount(), 1); // the second command replaced the first strokes
    EXPECT_EQ (note.GetMark (0)->kind, 34);
    EXPECT_TRUE (BeamsOf (cell, 1920).empty());
}

TEST (AutoBeam, TwoNoteTremoloBetweenWholeNotes)
{
    CItemBuffer cell;
    Fill (cell, {{0, 1}, {960, 1}}, 1920);
    BeginAutoBeam (cell, MakeMeter (4, 4), false, 2, 0, test::FakeContext());
    // The cast holds because the cell has just the two notes at this point. The beam is added
    // later, by MakeBeamGroup.
    for (auto* it = cell.FirstLive(); it != nullptr; it = cell.NextLive (it))
        AddBeamCandidate (static_cast<CRawHead*> (it));
    ASSERT_TRUE (MakeBeamGroup (false));
    const CBeam* beam = nullptr;
    const CRawHead* second = nullptr;
    for (auto* it = cell.FirstLive(); it != nullptr; it = cell.NextLive (it))
        if (it->type == 16)
            beam = static_cast<const CBeam*> (it);
        else if (it->clock == 960)
            second = static_cast<const CRawHead*> (it);
    ASSERT_NE (beam, nullptr);
    EXPECT_TRUE (beam->Has (CBeam::kIsTremolo));
    EXPECT_EQ (beam->tremoloNotes, 2);
    EXPECT_TRUE (second->IsMuted());
    const auto& s = beam->Part (0);
    // How far the beam is set in depends on the stem side at each end. On the left it is 200 for
    // up and 300 for down; on the right it is 300 for up and 200 for down, negative because that
    // end moves back towards the first note.
    EXPECT_EQ (std::abs (s.startHOffset), s.Has (TBeamPart::kLeftUp) ? 200 : 300);
    EXPECT_EQ (s.endHOffset, s.Has (TBeamPart::kRightUp) ? -300 : -200);
}

TEST (AutoBeam, SegmentsStayWithinTheScratch)
{
    // 128th notes beamed together: at most five levels; many stubs still fit.
    CItemBuffer cell;
    std::vector<Ev> notes;
    // Every other note is an eighth, so no 128th has a neighbour on the higher levels. With five
    // levels that asks for up to 100 * 4 = 400 stubs. The last note stands at 199 * 9 = 1791,
    // still inside the measure.
    for (int i = 0; i < 200; ++i)
        notes.push_back ({i * 9, i % 2 == 0 ? 8 : 4});
    Fill (cell, notes, 1920);
    BeginAutoBeam (cell, MakeMeter (4, 4), false, 0, 0, test::FakeContext());
    for (auto* it = cell.FirstLive(); it != nullptr; it = cell.NextLive (it))
        AddBeamCandidate (static_cast<CRawHead*> (it));
    ASSERT_TRUE (MakeBeamGroup (false));
    for (auto* it = cell.FirstLive(); it != nullptr; it = cell.NextLive (it))
        if (it->type == 16)
        {
            // Both limits count: the number of parts and the bytes the whole record takes, its
            // fixed part included.
            EXPECT_LE (static_cast<const CBeam*> (it)->GetPartCount(), CBeam::kMaxParts);
            EXPECT_LE (it->GetSize(), CBeam::kScratchBytes);
        }
}
} // namespace
} // namespace kantorel
