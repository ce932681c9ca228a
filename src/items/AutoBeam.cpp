/*
 * Groups the notes of a measure and builds the beam records that cover them, passing all working
 * state through one static context. BeginAutoBeam resets that context, AddBeamCandidate or
 * AutoBeam fills its candidate list, and MakeBeamGroup walks the list: a collector forms a group,
 * MakeBeamRecord places its beam and cuts the secondary segments in a scratch buffer, and the
 * finished records enter the cells at the end. UpdateBeam instead regathers the notes of an
 * existing beam and rebuilds that beam. Both ways share the group arrays and flags, so one run
 * must end before another begins.
 */
#include "items/AutoBeam.h"

#include "items/ItemBuffer.h"
#include "items/ItemTypes.h"
#include "items/Note.h"
#include "items/NoteMark.h"
#include "items/Rest.h"

#include "items/ItemContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace kantorel
{
namespace
{
constexpr int kToBarEnd = 0x7fff;

// Holds raw pointers to the cell, the item context and the items of the run. They are not owned
// here and have to stay valid until the run is over.
TBeamContext gContext;

// The item context of the current run; before any run, the context of no place.
const CItemContext& RunItems()
{
    // The fallback is static, so the reference returned stays valid and callers need no null test
    // when no run has set the item context.
    static const CItemContext unplaced;
    return gContext.items != nullptr ? *gContext.items : unplaced;
}

bool IsNote (const CBarItem& item)
{
    return item.type == ItemType::kNote;
}

CNote& AsNote (CRawHead* item)
{
    // The cast is unchecked. Callers test IsNote or the item type first, or work on a group that
    // holds only notes, as UpdateBeam does.
    return *static_cast<CNote*> (item);
}

// Beams or flags an item carries by its value; a notated note without stem carries none.
int OwnBeamCount (const CRawHead& item)
{
    // The zero makes such a note end a beat group in CollectBeatGroup, just as a value too long
    // for a beam does.
    if (IsNote (item) && static_cast<const CNote&> (item).HasFlag (CRawNote::kHideStem))
        return 0;
    return item.GetBeamCount();
}

int PlainValue (const CRawHead& item)
{
    // Each dot adds half of what was added before: a base of 240 clocks with two dots gives 240 +
    // 120 + 60 = 420. The ratio of a tuplet is left out, so this is the written value and not the
    // sounding one.
    const int base = CRawHead::IndexClocks (item.GetIndex());
    int value = base;
    for (int d = 1, add = base / 2; d <= item.GetNumDots(); ++d, add /= 2)
        value += add;
    return value;
}

int TopSPos (const CNote& n)
{
    // A note without heads counts as position 0, so that the start value of the search never
    // reaches the beam arithmetic. BottomSPos does the same from the other end.
    int top = -128;
    for (int i = 0; i < n.GetHeadCount(); ++i)
        top = std::max (top, (int) n.Head (i).sPos);
    return n.GetHeadCount() == 0 ? 0 : top;
}

int BottomSPos (const CNote& n)
{
    int bottom = 127;
    for (int i = 0; i < n.GetHeadCount(); ++i)
        bottom = std::min (bottom, (int) n.Head (i).sPos);
    return n.GetHeadCount() == 0 ? 0 : bottom;
}

// Appends candidate i to the group, with its measure and cell.
void AppendToGroup (int i)
{
    auto& c = gContext;
    // A full group or a bad index changes nothing and is not reported; the collectors move their
    // cursor on regardless. The three arrays run in parallel and must be filled together, since an
    // entry's measure and cell are looked up by its place in the group.
    if (c.groupCount >= (int) c.group.size() || i < 0 || i >= c.candidateCount)
        return;
    c.group[(size_t) c.groupCount] = c.candidates[(size_t) i];
    c.groupBars[(size_t) c.groupCount] = c.candidateBars[(size_t) i];
    c.groupCells[(size_t) c.groupCount] = c.candidateCells[(size_t) i];
    ++c.groupCount;
}

CItemBuffer* EntryCell (int i)
{
    auto& c = gContext;
    // A null cell stands for the context's own cell, which is what AddBeamCandidate stores for
    // items of the first measure.
    CItemBuffer* cell = c.groupCells[(size_t) i];
    return cell != nullptr ? cell : c.cell;
}

// The beam that covers a group entry: in its own cell, in the cells of earlier entries
// of the group, or in the cell before the context's.
CBeam* FindOwningBeam (int i)
{
    auto& c = gContext;
    const CRawHead& item = *c.group[(size_t) i];
    const int bar = c.groupBars[(size_t) i];
    // Here delta is the number of measures from the searched cell to the item, as a beam is stored
    // in the cell where it starts. For an entry two measures on, its own cell is searched with 0,
    // the group's first cell with 2 and the cell before the context's with 3.
    auto search = [&] (CItemBuffer* cell, int delta) -> CBeam*
    {
        if (cell == nullptr || delta < 0)
            return nullptr;
        for (auto* it = cell->FirstLive(); it != nullptr; it = cell->NextLive (it))
            if (it->type == 16 && static_cast<CBeam*> (it)->OwnsNote (item, delta))
                return static_cast<CBeam*> (it);
        return nullptr;
    };
    if (auto* b = search (EntryCell (i), 0))
        return b;
    // Entries of one measure share a cell, so only the first entry of each run of equal measures
    // is searched.
    for (int k = 0; k < i; ++k)
        if (c.groupBars[(size_t) k] < bar && (k == 0 || c.groupBars[(size_t) k] != c.groupBars[(size_t) k - 1]))
            if (auto* b = search (EntryCell (k), bar - c.groupBars[(size_t) k]))
                return b;
    return search (c.previousCell, bar + 1);
}

// A beam that runs on into the next measure is cut at its bar line: segments that start
// later go, the others end at the line.
void CutBeamAtBarLine (CBeam& beam)
{
    int kept = 0;
    for (int i = 0; i < beam.segmentCount; ++i)
    {
        // The part is copied out before anything is written, because the kept parts move down over
        // the dropped ones in the same array. The first part is kept whatever its start, so at
        // least one segment remains.
        TBeamPart s = beam.Part (i);
        if (i > 0 && s.startBar > 0)
            continue;
        if (s.endBar > 0)
        {
            s.endBar = 0;
            s.endSlot = 1024;
        }
        beam.Part (kept++) = s;
    }
    beam.segmentCount = (uint8_t) std::max (kept, 1);
    beam.firstPart.endBar = 0;
    beam.firstPart.endSlot = 1024;
    beam.SetChanged (true);
}

void AdvanceSecondaryBreaks (int clock)
{
    auto& c = gContext;
    // The break moves on by whole periods until it lies after the clock. The tests for a period
    // above zero are needed, as the loops would otherwise never end.
    if (c.meter.breakSecondary() && c.secondaryPeriod > 0)
        while (clock >= c.nextSecondary)
            c.nextSecondary += c.secondaryPeriod;
    if (c.meter.breakSecondary32() && c.secondary32Period > 0)
        while (clock >= c.nextSecondary32)
            c.nextSecondary32 += c.secondary32Period;
}

// The beam of the cell that covers the item, or null.
CBeam* FindBeam (CItemBuffer& cell, const CBarItem& item)
{
    for (auto* it = cell.FirstLive(); it != nullptr; it = cell.NextLive (it))
        if (it->type == 16 && static_cast<CBeam*> (it)->OwnsNote (item, 0))
            return static_cast<CBeam*> (it);
    return nullptr;
}

// Take-all grouping (beams by selection, tremolo beams and the grace pass).
int CollectNextBeamGroup (int gracePass);

// Grouping by the meter's beats.
int CollectBeatGroup()
{
    // Takes one group from the cursor on and leaves the cursor behind what it used up. The result
    // tells whether grace notes were passed over, which decides if MakeBeamGroup runs its second
    // pass. After a step back the same grace note can be counted twice, so only zero or not zero
    // has a meaning.
    auto& c = gContext;
    c.groupCount = 0;
    int graceSeen = 0;
    bool open = false;
    int firstPulse = 0, firstIndex = 0, breakCount = 0, breakCursor = 0, firstBar = 0;
    double firstDuration = 0;
    bool firstOnBeat = false, allUnit = true;
    const int beatClocks = std::max (1, (int) c.meter.beatClocks);
    while (c.cursor < c.candidateCount)
    {
        CRawHead* item = c.candidates[(size_t) c.cursor];
        // Grace notes are stepped over without ending the group: the main notes around them can
        // share a beam, and the grace notes get their own in the second pass.
        if (item->IsGrace())
        {
            ++graceSeen;
            ++c.cursor;
            continue;
        }
        const int count = OwnBeamCount (*item);
        const bool tuplet = item->tupletTop != 0;
        const double duration = item->GetDuration();
        // This item is used up as well as ending the group. If no group was open the result is
        // empty, and MakeBeamGroup simply calls again from the next item. A rest inside a tuplet
        // may be carried along when its value has beams.
        if ((item->type == ItemType::kRest && !tuplet) || count == 0)
        {
            ++c.cursor;
            break;
        }
        if (!open)
        {
            FindBeamGroupAt (item->clock);
            // A tuplet that starts on a beat may outlast the pattern's group, so the end is taken
            // from its span: duration 160 with tupletTop 3 puts it 480 clocks on, and never less
            // than one pulse on.
            if (item->clock % beatClocks == 0 && tuplet)
                c.groupEnd = std::max (item->clock + (int) (duration * item->tupletTop), item->clock + c.pulse);
            firstPulse = item->clock / c.pulse;
            firstDuration = duration;
            firstIndex = item->GetIndex();
            firstOnBeat = item->clock % beatClocks == 0;
            allUnit = count == c.unitBeams;
            firstBar = c.candidateBars[(size_t) c.cursor];
            AppendToGroup (c.cursor);
            ++c.cursor;
            // These two remember the last entry within the first pulse. If the group may not go on
            // into a later pulse, it falls back to this point.
            breakCount = c.groupCount;
            breakCursor = c.cursor;
            open = true;
            continue;
        }
        // Beat groups end at the bar line.
        if (item->clock >= c.groupEnd || c.candidateBars[(size_t) c.cursor] != firstBar)
            break;
        if (c.tremoloCount > 0 && c.groupCount >= 2)
            break;
        // Within the first pulse everything joins without a further test, whatever its value; the
        // tests below apply only to later pulses.
        if (item->clock / c.pulse == firstPulse)
        {
            AppendToGroup (c.cursor);
            ++c.cursor;
            breakCount = c.groupCount;
            breakCursor = c.cursor;
            allUnit = allUnit && count == c.unitBeams;
            continue;
        }
        // Decides whether a group may run past its first pulse. Under a lower number below 8 this
        // takes a start on the beat and equal plain values with one beam each. With a pulse of 480
        // and a group end of 960, eighths at 0, 240, 480 and 720 stay together. An eighth at 0 and
        // sixteenths at 240 and 360 clear allUnit, so the note at 480 starts a new group. A tuplet
        // note splits only where its clock is a multiple of the whole tuplet's span.
        bool split;
        if (!tuplet)
            split = count < c.unitBeams
                    || (c.meter.botNum < 8
                        && (!firstOnBeat || duration != firstDuration || !allUnit || item->GetIndex() != firstIndex
                            || count > 1));
        else
            split = item->clock % std::max (1, (int) (item->tupletTop * duration)) == 0;
        if (split)
        {
            // Going back to the end of the first pulse also sheds entries taken from later pulses.
            // In the example above, a split at 720 gives up the note at 480 too, and the moved
            // cursor offers it to the next group.
            c.groupCount = breakCount;
            c.cursor = breakCursor;
            break;
        }
        AppendToGroup (c.cursor);
        ++c.cursor;
        allUnit = allUnit && count == c.unitBeams;
    }
    // A single note gets no beam here. The cursor has already passed it, so it is not tried again.
    if (c.groupCount == 1)
        c.groupCount = 0;
    // Three plain eighths in a group of four eighths: the first two are beamed.
    if (graceSeen == 0 && c.groupCount == 3 && c.patternValue == 4)
    {
        bool plainEighths = true;
        for (int i = 0; i < 3; ++i)
            plainEighths = plainEighths && c.group[(size_t) i]->tupletTop == 0 && c.group[(size_t) i]->GetIndex() == 4;
        // The cursor stays behind the third eighth, which therefore remains without a beam.
        if (plainEighths)
            c.groupCount = 2;
    }
    return graceSeen;
}

int CollectNextBeamGroup (int gracePass)
{
    auto& c = gContext;
    // Beat grouping applies to the main notes alone. The grace pass always comes through the loop
    // below, even when the beam is bound to beats.
    if (c.beatBound && gracePass == 0)
        return CollectBeatGroup();
    c.groupCount = 0;
    int graceSeen = 0;
    while (c.cursor < c.candidateCount)
    {
        const int index = c.cursor++;
        CRawHead* item = c.candidates[(size_t) index];
        if (item->IsGrace())
            ++graceSeen;
        // In the grace pass, main notes before the first grace note are skipped, and the first
        // main note after one closes the run. Grace notes before different main notes thus never
        // share a beam.
        if (gracePass == 1 && !item->IsGrace() && graceSeen > 0)
            break;
        if ((item->IsGrace() ? 1 : 0) != gracePass)
            continue;
        // Items too long for a beam, or without a stem, end a group only when beams follow the
        // beat. Otherwise they join, and GetGroupBeamCount gives them at least one beam.
        const bool noBeam = item->GetIndex() <= 3 || (IsNote (*item) && OwnBeamCount (*item) == 0);
        if (noBeam && c.beatBound)
            break;
        AppendToGroup (index);
        if (c.tremoloCount > 0 && c.groupCount >= 2)
            break;
    }
    return graceSeen;
}

// A beam between two staves: level, halfway between the lowest head of the upper staff
// and the highest of the lower one; notes below it stem up, notes above it down.
void FitCrossStaffBeam (CBeam& beam, CNote& first, CNote& last, const CItemContext& ctx)
{
    auto& c = gContext;
    const auto& f = ctx;
    const int space = std::max (1, f.GetSpaceSize());
    const int staff = beam.GetStaff();
    // The y values grow downwards, so the lowest head of the upper staff has the largest y and the
    // highest of the lower staff the smallest. With these at 100 and 180 the beam lies at 140.
    // PlaceBeam comes here only when a head lies off the home staff, so at least one of the two
    // bounds is set; the other is then assumed four spaces away.
    int upperBottom = std::numeric_limits<int>::min(), lowerTop = std::numeric_limits<int>::max();
    for (int i = 0; i < c.groupCount; ++i)
    {
        if (!IsNote (*c.group[(size_t) i]))
            continue;
        const auto& n = AsNote (c.group[(size_t) i]);
        for (int h = 0; h < n.GetHeadCount(); ++h)
        {
            const auto& head = n.Head (h);
            const int y = f.StaffPosToY (n.IsRhythmic() ? f.GetSlashSPos() : head.sPos, staff + head.GetStaff());
            if (head.GetStaff() >= 1)
                lowerTop = std::min (lowerTop, y);
            else
                upperBottom = std::max (upperBottom, y);
        }
    }
    if (upperBottom == std::numeric_limits<int>::min())
        upperBottom = lowerTop - 4 * space;
    if (lowerTop == std::numeric_limits<int>::max())
        lowerTop = upperBottom + 4 * space;
    const int y = (upperBottom + lowerTop) / 2;
    for (int i = 0; i < c.groupCount; ++i)
    {
        if (!IsNote (*c.group[(size_t) i]))
            continue;
        auto& n = AsNote (c.group[(size_t) i]);
        int top = std::numeric_limits<int>::max();
        for (int h = 0; h < n.GetHeadCount(); ++h)
            top = std::min (top, f.StaffPosToY (n.Head (h).sPos, staff + n.Head (h).GetStaff()));
        // A beam above the note's topmost head, which means a smaller y, needs the stem up. Each
        // note is judged alone, so stems in one group may point both ways.
        const bool up = y < top;
        if (n.IsStemUp() != up)
        {
            n.SetStemUp (up);
            n.AfterPaste (true);
        }
    }
    const auto topStaff = [] (const CNote& n) { return n.GetHeadCount() > 0 ? n.Head (n.GetHeadCount() - 1).GetStaff() : 0; };
    const int startStaff = topStaff (first), endStaff = topStaff (last);
    // The line's y as a staff position of each end's staff and the rest in hundredths.
    const auto place = [&] (int staffDelta, int8_t& sPos, int16_t& offset)
    {
        const int middle = f.StaffPosToY (0, staff + staffDelta);
        // Two staff positions make one space, hence the factor 2. With a space of 8, a middle line
        // at 100 and y at 90, the quotient 2.5 is floored to position 2; if that lies at 92, the
        // rest of -2 is stored as -25 hundredths of a space.
        const int pos = (int) std::floor ((middle - y) * 2.0 / space);
        const int rest = y - f.StaffPosToY (pos, staff + staffDelta);
        sPos = (int8_t) std::clamp (pos, -128, 127);
        offset = (int16_t) std::clamp ((int) std::lround (rest * 100.0 / space), -32768, 32767);
    };
    place (startStaff, beam.startSPos, beam.firstPart.startVOffset);
    place (endStaff, beam.endSPos, beam.firstPart.endVOffset);
    if ((startStaff == 0 || startStaff == 1) && endStaff == 1)
    {
        beam.startSPos = (int8_t) std::min (127, beam.startSPos + 2);
        beam.endSPos = (int8_t) std::min (127, beam.endSPos + 2);
    }
    beam.SetStartStaff (startStaff);
    beam.SetEndStaff (endStaff);
    beam.firstPart.Set (TBeamPart::kLeftUp, first.IsStemUp());
    beam.firstPart.Set (TBeamPart::kRightUp, last.IsStemUp());
}

// The stem direction of a beamed group with free stems: by the head farthest from the
// middle line, and in longer groups by how many notes lie above and below it.
bool GroupStemsUp (int notes, int highest, int lowest, int above, int below, bool endsLevel)
{
    // Heads all on one position point away from the middle line, in groups of any size.
    if (highest == lowest)
        return highest < 0;
    // The extreme farther from the middle line wins: highest 3 and lowest -5 give stems up. Equal
    // distances, as with 4 and -4, give stems down.
    const bool byExtreme = std::abs (highest) < std::abs (lowest);
    if (notes < 3 || (notes == 3 && endsLevel))
        return byExtreme;
    // A majority of more than two to one overrules the extremes. Three notes above and one below
    // point down even if the lowest head is the farthest out. Notes on the middle line count on
    // neither side, while a chord that spans it counts on both.
    if (2 * below < above)
        return false;
    return 2 * above < below || byExtreme;
}

bool HasCrossStaffHead()
{
    auto& c = gContext;
    for (int i = 0; i < c.groupCount; ++i)
        if (IsNote (*c.group[(size_t) i]))
        {
            const auto& n = AsNote (c.group[(size_t) i]);
            for (int h = 0; h < n.GetHeadCount(); ++h)
                if (n.Head (h).GetStaff() != 0)
                    return true;
        }
    return false;
}

// Stem direction and end positions of the beam.
void PlaceBeam (CBeam& beam, CNote& first, CNote& last)
{
    auto& c = gContext;
    // Offsets and end staves are cleared first, since UpdateBeam passes a beam that may still
    // carry them from an earlier placement across two staves.
    beam.firstPart.startVOffset = beam.firstPart.endVOffset = 0;
    beam.SetStartStaff (0);
    beam.SetEndStaff (0);
    if (HasCrossStaffHead())
    {
        FitCrossStaffBeam (beam, first, last, RunItems());
        return;
    }
    int highest = -128, lowest = 127;
    int notes = 0, above = 0, below = 0;
    for (int i = 0; i < c.groupCount; ++i)
        if (IsNote (*c.group[(size_t) i]))
        {
            const auto& n = AsNote (c.group[(size_t) i]);
            highest = std::max (highest, TopSPos (n));
            lowest = std::min (lowest, BottomSPos (n));
            ++notes;
            above += TopSPos (n) > 0;
            below += BottomSPos (n) < 0;
        }
    // The last rule that applies wins. By default the whole group follows its first note, free
    // stems let the heads decide, and a grace note in front turns everything up.
    bool up = first.IsStemUp();
    if (c.freeStems)
        up = GroupStemsUp (notes, highest, lowest, above, below, TopSPos (first) == TopSPos (last));
    if (first.IsGrace())
        up = true;
    for (int i = 0; i < c.groupCount; ++i)
        if (IsNote (*c.group[(size_t) i]))
        {
            auto& n = AsNote (c.group[(size_t) i]);
            if (n.IsStemUp() != up)
            {
                n.SetStemUp (up);
                n.AfterPaste (true);
            }
        }
    // The stem is measured from the head farthest from the beam, the bottom one for stems up. For
    // a chord the beam can then lie too close to the near head, which the loop further down
    // corrects.
    const int halfFirst = first.GetStemLength() / 2;
    const int halfLast = last.GetStemLength() / 2;
    int start = up ? BottomSPos (first) + halfFirst : TopSPos (first) - halfFirst + 1;
    int end = up ? BottomSPos (last) + halfLast : TopSPos (last) - halfLast + 1;
    // At most two staff positions of slope; level when the end notes' outer heads agree.
    const int outerFirst = up ? TopSPos (first) : BottomSPos (first);
    const int outerLast = up ? TopSPos (last) : BottomSPos (last);
    // Of the two ends the one farther from the heads is taken for both, so levelling the beam does
    // not shorten a stem.
    if (outerFirst == outerLast)
        end = start = up ? std::max (start, end) : std::min (start, end);
    // Only the end moves; the start stays as computed. A start at 8 with an end at 13 becomes a
    // beam from 8 to 10.
    end = std::clamp (end, start - 2, start + 2);
    // Every note's stem reaches at least two and a half spaces beyond its outer head.
    // Slots measure within one measure; a group over a bar line is measured by x.
    bool acrossBars = false;
    for (int i = 1; i < c.groupCount; ++i)
        acrossBars = acrossBars || c.groupBars[(size_t) i] != c.groupBars[0];
    // Slots start again in each measure and cannot be compared over a bar line, so such a group is
    // measured by x from its first measure. The ends of the beam are converted in the same way
    // below, because mixing both units would spoil the interpolation.
    const auto along = [&] (int i)
    {
        const auto& item = *c.group[(size_t) i];
        if (!acrossBars)
            return (int) item.slot;
        const int bar = c.groupBars[(size_t) i] - c.groupBars[0];
        return bar == 0 ? RunItems().SlotToX (item.slot) : RunItems().GetSpanEndX (bar, item.slot, 0);
    };
    int firstSlot = first.slot, lastSlot = last.slot;
    for (int i = 0; i < c.groupCount; ++i)
    {
        if (c.group[(size_t) i] == &first)
            firstSlot = along (i);
        if (c.group[(size_t) i] == &last)
            lastSlot = along (i);
    }
    // Both ends move by one position at a time, so the slope is kept. With stems up, a level beam
    // at 7 over an inner head at 4 needs 4 + 5 = 9 and moves twice. The guard bounds the search at
    // 64 steps, and equal end slots use t = 0 to avoid dividing by zero.
    for (int guard = 0; guard < 64; ++guard)
    {
        bool clear = true;
        for (int i = 0; i < c.groupCount && clear; ++i)
        {
            if (!IsNote (*c.group[(size_t) i]))
                continue;
            const auto& n = AsNote (c.group[(size_t) i]);
            const double t = lastSlot == firstSlot ? 0.0 : (double) (along (i) - firstSlot) / (lastSlot - firstSlot);
            const double y = start + (end - start) * t;
            clear = up ? y >= TopSPos (n) + 5 : y <= BottomSPos (n) - 5;
        }
        if (clear)
            break;
        start += up ? 1 : -1;
        end += up ? 1 : -1;
    }
    beam.startSPos = (int8_t) std::clamp (start, -128, 127);
    beam.endSPos = (int8_t) std::clamp (end, -128, 127);
    beam.SetStartStaff (0);
    beam.SetEndStaff (0);
    beam.firstPart.Set (TBeamPart::kLeftUp, up);
    beam.firstPart.Set (TBeamPart::kRightUp, up);
}

bool EntryStemUp (int index, bool fallback)
{
    // A rest has no stem, so it takes the direction the caller passes and counts as lying on the
    // beam's own side.
    auto* item = gContext.group[(size_t) index];
    return IsNote (*item) ? AsNote (item).IsStemUp() : fallback;
}

// A one-entry segment: a stub pointing into the group.
void MarkSegmentStub (TBeamPart& s, int index)
{
    auto& c = gContext;
    s.SetFractional (true);
    // The stub must not stick out of the group, so the first entry points right and the last one
    // left. In between the clock decides: a value of 120 at clock 360 leaves 360 % 240 = 120 and
    // points left to the note it completes, while at clock 240 it points right.
    bool left;
    if (index == 0)
        left = false;
    else if (index == c.groupCount - 1)
        left = true;
    else
    {
        const auto& item = *c.group[(size_t) index];
        left = item.clock % std::max (1, 2 * PlainValue (item)) != 0;
    }
    s.SetFractionalLeft (left);
}

// Whether two segments cover a common stretch of the group (bars and slots).
bool SegmentsOverlap (const TBeamPart& a, const TBeamPart& b)
{
    // Each measure gets 1025 places, so slot 1024 of one measure still comes before slot 0 of the
    // next. Both ends are included: segments that meet on one note overlap.
    const auto at = [] (int bar, int slot) { return bar * 1025 + slot; };
    return at (a.startBar, a.startSlot) <= at (b.endBar, b.endSlot) && at (b.startBar, b.startSlot) <= at (a.endBar, a.endSlot);
}

void SetStemExtra (int index, int levels)
{
    auto* item = gContext.group[(size_t) index];
    if (!IsNote (*item))
        return;
    auto& n = AsNote (item);
    // The count takes three bits from bit 3 up, hence the limit of 7; the note's other flags are
    // kept.
    n.noteFlags = (uint8_t) ((n.noteFlags & ~CRawNote::kStemExtraMask) | ((std::clamp (levels, 0, 7) << 3) & CRawNote::kStemExtraMask));
}

// A segment after the first over notes whose stems point both ways: it stays on the
// first note's side above the segments it overlaps there, or moves to the other side
// above the flipped segments it overlaps; the stems record the levels they cross.
void SetSegmentStemSides (CBeam& beam, int segment, int from, int to, bool firstUp)
{
    auto& s = beam.Part (segment);
    const int level = s.GetLevel();
    // Stems from the other side have to cross the inner beams to reach the first one. This is a
    // first value: if the segment changes sides, the last loop of this function writes it anew.
    for (int i = from; i <= to; ++i)
        if (IsNote (*gContext.group[(size_t) i]) && EntryStemUp (i, firstUp) != firstUp)
            SetStemExtra (i, level - 1);
    if (from == to && IsNote (*gContext.group[(size_t) from]) && EntryStemUp (from, firstUp) != firstUp)
        return;
    // Moving over is considered only when an end of the segment has its stem on the other side and
    // the segment touches an end of the group. Segments wholly inside, or with both end stems on
    // the first note's side, stay where they are.
    const bool sameSide = EntryStemUp (from, firstUp) == firstUp && EntryStemUp (to, firstUp) == firstUp;
    const bool inside = from > 0 && to < gContext.groupCount - 1;
    int highestSame = 0, highestFlipped = 0;
    // The search starts at 1, leaving out the first beam, whose level 1 is always taken. That is
    // why a segment moved to the other side gets level 2 at the least, and 3 if it overlaps a
    // moved one at level 2.
    for (int k = 1; k < segment; ++k)
    {
        const auto& other = beam.Part (k);
        if (!SegmentsOverlap (s, other))
            continue;
        if (other.Has (TBeamPart::kFlipSide))
            highestFlipped = std::max (highestFlipped, other.GetLevel());
        else
            highestSame = std::max (highestSame, other.GetLevel());
    }
    if (sameSide || inside)
    {
        s.SetLevel (std::min (7, std::max (level, highestSame + 1)));
        return;
    }
    s.Set (TBeamPart::kFlipSide, true);
    s.SetLevel (std::min (7, std::max (2, highestFlipped + 1)));
    // Stems on the first note's side now reach through to the moved segment, so they record its
    // level. The others need only cross the segments that stayed.
    for (int i = from; i <= to; ++i)
        SetStemExtra (i, EntryStemUp (i, firstUp) == firstUp ? s.GetLevel() : std::max (0, highestSame - 1));
}

int BuildBeamSegments (CBeam& beam)
{
    auto& c = gContext;
    if (c.groupCount == 0)
        return 0;
    // The first part must have been placed already, as its left stem direction is the side from
    // which all further segments are judged. The result counts the segments including that first
    // one, and is 0 only for an empty group.
    const bool up = beam.firstPart.Has (TBeamPart::kLeftUp);
    const int beamBar = c.groupBars[0];
    for (int i = 0; i < c.groupCount; ++i)
    {
        auto* item = c.group[(size_t) i];
        item->SetHasBeam (true);
        // Marks entries that lie in a later measure than the beam's start. AutoBeam reads this
        // flag to tell notes held by a beam from the measure before.
        item->SetRhythm (CRawHead::kHasCrossBeam, c.groupBars[(size_t) i] != beamBar);
        item->SetTremoloBeam (c.tremoloCount > 0);
        // The old stem count is wiped for every note, because SetSegmentStemSides later writes it
        // only for some of them.
        if (IsNote (*item))
            AsNote (item).noteFlags = (uint8_t) (AsNote (item).noteFlags & ~CRawNote::kStemExtraMask);
    }
    int count = 1;
    beam.firstPart.tuplet = 0;
    int maxLevel = 0;
    for (int i = 0; i < c.groupCount; ++i)
        maxLevel = std::max (maxLevel, GetGroupBeamCount (i));
    maxLevel = std::min (maxLevel, 7); // the level field holds 3 bits
    // Each level is a pass over the group that makes a segment for every run of entries with at
    // least that many beams. A dotted eighth and a sixteenth have 1 and 2 beams: level 2 finds a
    // run of one entry at the end, which becomes a stub pointing left.
    for (int level = 2; level <= maxLevel && count < CBeam::kMaxParts; ++level)
    {
        int i = 0;
        while (i < c.groupCount && count < CBeam::kMaxParts)
        {
            if (GetGroupBeamCount (i) < level || (c.group[(size_t) i]->type == ItemType::kRest && c.beatBound))
            {
                ++i;
                continue;
            }
            const int startIndex = i;
            // The break positions in the context still belong to wherever the last run was
            // measured, so they are set for this run's first clock before its end is sought.
            FindBeamGroupAt (c.group[(size_t) i]->clock);
            AdvanceSecondaryBreaks (c.group[(size_t) i]->clock);
            int end = i;
            for (int j = i + 1; j < c.groupCount; ++j)
            {
                const auto& item = *c.group[(size_t) j];
                if (GetGroupBeamCount (j) < level)
                    break;
                // Clocks start again at the bar line, and break positions from the measure before
                // mean nothing there. If the meter has secondary breaks the run ends here; if not,
                // the pattern is only looked up again.
                if (c.groupBars[(size_t) j] != c.groupBars[(size_t) j - 1])
                {
                    if (c.meter.breakSecondary() || c.meter.breakSecondary32())
                        break;
                    FindBeamGroupAt (item.clock);
                }
                // Notes of a tuplet are exempt, so its inner beams are not broken by the meter.
                // The finer breaks below apply from the third beam on and leave the second one
                // whole.
                if (item.tupletTop == 0 && c.meter.breakSecondary() && c.secondaryPeriod > 0
                    && item.clock >= c.nextSecondary)
                    break;
                if (level >= 3 && item.tupletTop == 0 && c.meter.breakSecondary32() && c.secondary32Period > 0
                    && item.clock >= c.nextSecondary32)
                    break;
                end = j;
            }
            // The next search starts after the full run, before rests at its end are trimmed off,
            // so those rests are not looked at twice.
            i = end + 1;
            while (end > startIndex && c.group[(size_t) end]->type == ItemType::kRest)
                --end;
            const int segment = count++;
            auto& s = beam.Part (segment);
            s = {};
            s.SetLevel (level);
            s.startSlot = c.group[(size_t) startIndex]->slot;
            s.endSlot = c.group[(size_t) end]->slot;
            // Measures are stored relative to the one where the beam starts, in a single byte.
            s.startBar = (uint8_t) std::clamp (c.groupBars[(size_t) startIndex] - beamBar, 0, 255);
            s.endBar = (uint8_t) std::clamp (c.groupBars[(size_t) end] - beamBar, 0, 255);
            s.Set (TBeamPart::kLeftUp, EntryStemUp (startIndex, up));
            s.Set (TBeamPart::kRightUp, EntryStemUp (end, up));
            SetSegmentStemSides (beam, segment, startIndex, end, up);
            if (end == startIndex)
                MarkSegmentStub (beam.Part (segment), startIndex);
        }
    }
    beam.Set (CBeam::kBeatBound, c.beatBound);
    beam.Set (CBeam::kIsTremolo, c.tremoloCount >= 1);
    beam.segmentCount = (uint8_t) count;
    beam.size = (int16_t) beam.ComputeSize();
    for (int i = 0; i < c.groupCount; ++i)
        if (IsNote (*c.group[(size_t) i]))
            AsNote (c.group[(size_t) i]).AfterPaste (true);
    return count;
}

// A lone note under a tremolo command gets tremolo strokes instead of a beam.
void AddTremoloMark (CItemBuffer& cell, CRawHead* item, int strokes)
{
    // An earlier tremolo mark is taken off first, so giving the command again replaces the strokes
    // instead of adding to them. RemoveMark returns the item to go on with, and the new mark must
    // be added to that one.
    for (int i = item->GetMarkCount() - 1; i >= 0; --i)
    {
        const auto* mark = item->GetMark (i);
        if (mark != nullptr && mark->kind >= 32 && mark->kind <= 36)
        {
            item = CRawHead::RemoveMark (cell, item, i);
            break;
        }
    }
    TNoteMark mark{};
    // One to four strokes become the kinds 32 to 35, within the range searched above.
    mark.Init (31 + strokes, 0);
    CRawHead::AddMark (cell, item, mark);
}
} // namespace

TBeamContext& BeamContext()
{
    // Callers get the context itself. Values that differ from the defaults of BeginAutoBeam, such
    // as a previousCell, have to be written after that call, which clears them.
    return gContext;
}

void FindBeamGroupAt (int clock)
{
    auto& c = gContext;
    const TMeter& m = c.meter;
    const int barClocks = m.barClocks > 0 ? m.barClocks : TMeter::kWholeClocks;
    // All results are left in the context: the pulse, the beat unit, the pattern group around the
    // clock and the next secondary breaks. The limits to 1 keep the pulse usable as a divisor.
    c.pulse = std::max (1, barClocks / std::max (1, (int) m.numPulses));
    switch (m.botNum)
    {
        // The unit halves as its beams grow by one. Every other lower number, quarters and halves
        // included, counts in eighths of 240 clocks.
        case 16: c.unitClocks = 120, c.unitBeams = 2; break;
        case 32: c.unitClocks = 60, c.unitBeams = 3; break;
        case 64: c.unitClocks = 30, c.unitBeams = 4; break;
        case 128: c.unitClocks = 15, c.unitBeams = 5; break;
        default: c.unitClocks = 240, c.unitBeams = 1; break;
    }
    // A pattern of zeros never advances: it stands for one group over the whole measure.
    const bool wholeBar = m.beamPat[0] == 0;
    // The limit to 1 matters when the measure is shorter than one unit: the group would have no
    // length and the search below would not end.
    auto entry = [&] (int i) { return wholeBar ? std::max (1, barClocks / c.unitClocks) : (int) m.beamPat[i]; };
    c.patternIndex = 0;
    c.patternValue = entry (0);
    c.groupStart = 0;
    c.firstGroupClocks = c.unitClocks * c.patternValue;
    c.groupEnd = c.firstGroupClocks;
    // The pattern repeats from its first entry at a zero or after four entries. With 3, 2, 0, 0 in
    // eighths the groups end at 720 and 1200, then the 3 comes round again and ends at 1920; clock
    // 800 lies in the second group, from 720 to 1200.
    while (clock >= c.groupEnd)
    {
        c.groupStart = c.groupEnd;
        if (!wholeBar)
        {
            c.patternIndex = (c.patternIndex + 1) % 4;
            if (m.beamPat[c.patternIndex] == 0)
                c.patternIndex = 0;
        }
        c.patternValue = entry (c.patternIndex);
        c.groupEnd += c.unitClocks * c.patternValue;
    }
    // Secondary breaks; a zero span breaks nowhere.
    const int period16 = m.secondaryPat * c.unitClocks / 2;
    // Breaks are counted from the start of the group and not of the measure. With secondaryPat 2
    // and a unit of 240 the period is 240, so clock 300 in a group from 0 has its next break at
    // 480. Without breaks the next one is put at the group's end.
    if (m.breakSecondary() && period16 > 0)
    {
        c.secondaryPeriod = period16;
        c.nextSecondary = c.groupStart + period16;
        while (clock >= c.nextSecondary)
            c.nextSecondary += period16;
    }
    else
    {
        c.secondaryPeriod = c.firstGroupClocks;
        c.nextSecondary = c.groupEnd;
    }
    const int period32 = m.secondaryPat32 * c.unitClocks / 4;
    if (m.breakSecondary32() && period32 > 0)
    {
        c.secondary32Period = period32;
        c.nextSecondary32 = c.groupStart + period32;
        while (clock >= c.nextSecondary32)
            c.nextSecondary32 += period32;
    }
    else
    {
        c.secondary32Period = c.firstGroupClocks;
        c.nextSecondary32 = c.groupEnd;
    }
}

void BeginAutoBeam (CItemBuffer& cell, const TMeter& meter, bool beatBound, int tremoloCount, int grace,
                    const CItemContext& ctx)
{
    auto& c = gContext;
    c.cell = &cell;
    // Only the address is kept, so the caller's context must outlive the run and not be a
    // temporary.
    c.items = &ctx;
    c.meter = meter;
    c.beatBound = beatBound;
    c.tremoloCount = std::clamp (tremoloCount, 0, 4);
    c.grace = grace;
    c.groupCount = 0;
    c.cursor = 0;
    c.candidateCount = 0;
    c.fixedGrace = false;
    c.freeStems = true;
    c.previousCell = nullptr;
}

void AddBeamCandidate (CRawHead* item, int barDelta, CItemBuffer* itemCell)
{
    auto& c = gContext;
    // Null items and items beyond the capacity are left out without a report. The list keeps the
    // address, so the cell may not be changed between this call and the end of MakeBeamGroup's
    // collecting.
    if (item == nullptr || c.candidateCount >= (int) c.candidates.size())
        return;
    const auto i = (size_t) c.candidateCount++;
    c.candidates[i] = item;
    c.candidateBars[i] = (int16_t) std::clamp (barDelta, 0, 255);
    c.candidateCells[i] = barDelta == 0 ? nullptr : itemCell;
}

int GetGroupBeamCount (int index)
{
    auto& c = gContext;
    if (index < 0 || index >= c.groupCount)
        return 0;
    // The order of these rules matters: a tremolo gives every entry the same count, rests
    // included, before values are looked at.
    if (c.tremoloCount > 0)
        return c.tremoloCount;
    const auto& item = *c.group[(size_t) index];
    if (item.type == ItemType::kRest && c.beatBound)
        return 0;
    int count = OwnBeamCount (item);
    if (item.IsGrace())
    {
        // From two grace notes on, the size of the group replaces their own values. Four or more
        // get 3 beams, or 2 with fixedGrace; two or three get 2, unless an update keeps the number
        // of segments the beam had. A single one keeps at most one beam.
        if (c.groupCount >= 4)
            count = c.fixedGrace ? 2 : 3;
        else if (c.groupCount >= 2)
            count = c.keepGraceLevels && c.oldSegmentCount > 0 ? c.oldSegmentCount : 2;
        else
            count = std::min (count, 1);
    }
    if (!c.beatBound && count == 0)
        count = 1;
    return count;
}

int MakeBeamRecord (CBeam& beam)
{
    auto& c = gContext;
    // Fills a zeroed buffer outside any cell, so the group's item pointers stay good while it
    // works. The result is the number of segments, 0 if a beat group has fewer than two notes, or
    // -1 without any note; the caller keeps positive results only.
    ConstructItemByType (16, &beam, CBeam::kScratchBytes);
    beam.Init (16, CBeam::kSize);
    beam.segmentCount = 1;
    beam.firstPart.SetLevel (1);
    beam.Set (CBeam::kIsGrace, false);
    beam.SetHidden (true);
    CNote* first = nullptr;
    CNote* last = nullptr;
    int notated = 0;
    for (int i = 0; i < c.groupCount; ++i)
    {
        auto* item = c.group[(size_t) i];
        // Beams that covered an entry are removed before BuildBeamSegments sets the beam flags
        // afresh, and even if no new beam results. An old tremolo beam goes only when the entry
        // stands at the beam's own slot.
        if (item->HasBeam())
            if (auto* old = FindOwningBeam (i))
                if (!old->Has (CBeam::kIsTremolo) || old->slot == item->slot)
                    old->CBarItem::MarkDeleted();
        if (item->IsGrace())
            beam.Set (CBeam::kIsGrace, true);
        // The beam starts out hidden and is shown as soon as one entry is, so it stays hidden only
        // over a group that is hidden throughout.
        if (!item->IsHidden())
            beam.SetHidden (false);
        if (IsNote (*item))
        {
            first = first == nullptr ? &AsNote (item) : first;
            last = &AsNote (item);
            ++notated;
        }
    }
    beam.firstSecondary = c.tremoloCount > 0 ? 0 : 1;
    if (first == nullptr)
    {
        beam.CBarItem::MarkDeleted();
        return -1;
    }
    if (first->scalePct != 0 && last->scalePct != 0)
        beam.scalePct = first->scalePct;
    if (c.beatBound && notated < 2)
        return 0;
    beam.SetVoice (first->GetVoice());
    beam.SetStaff (first->GetStaff());
    PlaceBeam (beam, *first, *last);
    beam.Set (CBeam::kNoStems, first->GetIndex() < 2);
    beam.SetExtraFlag (CBeam::kFixedGrace, c.fixedGrace);
    // A beat-bound beam runs from its first to its last note and leaves out rests at either end. A
    // beam by selection covers the whole group, rests included.
    const CRawHead* from = c.beatBound ? first : c.group[0];
    const CRawHead* to = c.beatBound ? last : c.group[(size_t) c.groupCount - 1];
    beam.SetSlot (from->slot);
    beam.firstPart.endSlot = to->slot;
    beam.firstPart.endBar =
        c.beatBound ? 0 : (uint8_t) std::clamp (c.groupBars[(size_t) c.groupCount - 1] - c.groupBars[0], 0, 255);
    beam.clock = from->clock;
    // Has to follow PlaceBeam and the lines above: it reads the stem side of the first part and
    // adds the further segments to it.
    const int count = BuildBeamSegments (beam);
    if (c.tremoloCount > 0 && count > 0)
    {
        if (first->GetHeadCount() == last->GetHeadCount())
        {
            beam.tremoloNotes = (int8_t) c.tremoloCount;
            if (c.groupCount >= 2)
                c.group[1]->SetMuted (true);
        }
        const int index = first->GetIndex();
        const bool connected = index >= 4 || index == 2;
        beam.SetStaffFlag (CBeam::kConnectedToTremolos, connected);
        // Gives the first segment that does not touch the stems. Index 4 keeps one beam attached
        // and index 5 two, index 2 keeps one, and without connection all are detached. With index
        // 4 and three segments, segment 0 reaches the stems and the other two are drawn in by 100
        // at each end.
        const int detachFrom = !connected ? 0 : index <= 3 ? 1 : index - 3;
        for (int j = detachFrom; j < beam.segmentCount; ++j)
        {
            auto& s = beam.Part (j);
            if (index < 2)
            {
                s.startHOffset = (int16_t) (s.Has (TBeamPart::kLeftUp) ? 200 : 300);
                s.endHOffset = (int16_t) (s.Has (TBeamPart::kRightUp) ? -300 : -200);
            }
            else
            {
                s.startHOffset = 100;
                s.endHOffset = -100;
            }
        }
        beam.firstSecondary = (uint8_t) std::min (detachFrom, 255);
    }
    return count;
}

bool MakeBeamGroup (bool invalidate)
{
    auto& c = gContext;
    if (c.cell == nullptr)
        return false;
    // One candidate under a tremolo cannot span a beam, so it gets strokes and the list is emptied
    // at once.
    if (c.candidateCount == 1 && c.tremoloCount > 0)
    {
        AddTremoloMark (c.candidateCells[0] != nullptr ? *c.candidateCells[0] : *c.cell, c.candidates[0],
                        c.tremoloCount);
        c.candidateCount = 0;
        return true;
    }
    std::vector<std::pair<CItemBuffer*, std::vector<uint8_t>>> records; // each in its first note's cell
    alignas (8) uint8_t scratch[CBeam::kScratchBytes];
    int graceSeen = 0;
    // The first pass beams the main notes; the second runs over the same candidates for the grace
    // notes, and only if the first has met some.
    for (int pass = 0; pass < 2; ++pass)
    {
        if (pass == 1 && graceSeen == 0)
            break;
        c.cursor = 0;
        while (c.cursor < c.candidateCount)
        {
            const int before = c.cursor;
            graceSeen += CollectNextBeamGroup (pass);
            if (c.cursor == before)
                ++c.cursor; // every call consumes at least one candidate
            // A group by selection may consist of one entry, while a beat group needs two.
            if (c.groupCount < (c.beatBound ? 2 : 1))
                continue;
            std::memset (scratch, 0, sizeof (scratch));
            auto& record = *reinterpret_cast<CBeam*> (scratch);
            if (MakeBeamRecord (record) > 0)
            {
                // Rests in front of a beat group are skipped, so the record goes into the cell of
                // the note where the beam begins.
                int from = 0;
                while (c.beatBound && from + 1 < c.groupCount && !IsNote (*c.group[(size_t) from]))
                    ++from;
                records.emplace_back (EntryCell (from), std::vector<uint8_t> (scratch, scratch + record.GetSize()));
            }
        }
    }
    // Candidates point into the cell: insert only after every record is built.
    c.candidateCount = 0;
    c.groupCount = 0;
    for (const auto& [cell, r] : records)
    {
        const auto& beam = *reinterpret_cast<const CBeam*> (r.data());
        CBarItem* at = cell->InsertAtClock (beam.clock, (int) r.size());
        // A failed insertion ends the run; records inserted before it stay in their cells.
        if (at == nullptr)
            return false;
        std::memcpy (at, r.data(), r.size());
        if (invalidate)
            at->Invalidate (RunItems());
    }
    return true;
}

bool AutoBeam (TStaffVoice sv, int fromClock, int toClock)
{
    auto& c = gContext;
    if (c.cell == nullptr)
        return false;
    auto& cell = *c.cell;
    // The first call only serves to learn the length of the first pattern group. The second starts
    // from a multiple of it: with 960 clocks, a start at 1300 goes back to 960. Beaming thus
    // begins at a group's start and not in the middle of one. The caller's BeginAutoBeam must have
    // set the cell and meter.
    FindBeamGroupAt (std::max (0, fromClock));
    FindBeamGroupAt (std::max (0, fromClock - fromClock % std::max (1, c.firstGroupClocks)));
    const int rangeStart = c.groupStart;
    auto inVoice = [&sv] (const CBarItem& item)
    { return item.GetStaff() == sv.staff && (sv.voice < 0 || item.GetVoice() == sv.voice); };
    auto inRange = [&] (const CBarItem& item) { return item.clock >= rangeStart && item.clock <= toClock; };

    // Old beams of the range go; their notes lose the beam flag.
    for (auto* it = cell.FirstLive(); it != nullptr; it = cell.NextLive (it))
        if (it->type == 16 && inVoice (*it) && inRange (*it))
        {
            auto& beam = *static_cast<CBeam*> (it);
            // The notes are released while the beam is still live, because the beam itself is
            // asked which notes it owns.
            for (auto* n = cell.FirstLive(); n != nullptr; n = cell.NextLive (n))
                if (beam.OwnsNote (*n, 0))
                    static_cast<CRawHead*> (n)->SetHasBeam (false);
            beam.CBarItem::MarkDeleted();
        }
    // Notes under a beam from the measure before keep it until an unbeamed note stands
    // before them; then the beam ends at the bar line and they are beamed here.
    bool unbeamedSeen = false, cut = false;
    auto beamBefore = [&] (const CBarItem& item) -> CBeam*
    {
        if (c.previousCell == nullptr)
            return nullptr;
        for (auto* b = c.previousCell->FirstLive(); b != nullptr; b = c.previousCell->NextLive (b))
            if (b->type == 16 && static_cast<CBeam*> (b)->OwnsNote (item, 1))
                return static_cast<CBeam*> (b);
        return nullptr;
    };
    for (auto* it = cell.FirstLive(); it != nullptr; it = cell.NextLive (it))
    {
        if ((it->type != ItemType::kRest && it->type != ItemType::kNote) || !inVoice (*it) || !inRange (*it))
            continue;
        auto* item = static_cast<CRawHead*> (it);
        if (!item->HasBeam())
        {
            unbeamedSeen = true;
            continue;
        }
        if (!item->HasRhythm (CRawHead::kHasCrossBeam))
            continue;
        CBeam* earlier = beamBefore (*item);
        // A held note is freed in three cases: an unbeamed note stands before it, an earlier one
        // was already freed, or the previous cell is known and has no beam for it. Without a
        // previous cell nothing can be checked, and the note keeps its flag unless one of the
        // first two cases applies.
        if (unbeamedSeen || cut || (c.previousCell != nullptr && earlier == nullptr))
        {
            if (earlier != nullptr)
                CutBeamAtBarLine (*earlier);
            cut = true;
            item->SetRhythm (CRawHead::kHasCrossBeam, false);
            item->SetHasBeam (false);
        }
    }
    c.candidateCount = 0;
    for (auto* it = cell.FirstLive(); it != nullptr; it = cell.NextLive (it))
        if ((it->type == ItemType::kRest || it->type == ItemType::kNote) && inVoice (*it) && inRange (*it))
        {
            auto* item = static_cast<CRawHead*> (it);
            if (item->HasBeam() && item->HasRhythm (CRawHead::kHasCrossBeam))
                continue; // stays under the beam from the measure before
            if (item->HasBeam() && FindBeam (cell, *item) == nullptr)
                item->SetHasBeam (false);
            AddBeamCandidate (item);
        }
    // MakeBeamRecord looks for an old beam only at entries that carry the flag, and
    // BuildBeamSegments sets it again for those that get a new one. Notes left out of every group
    // thus end up without it.
    for (int i = 0; i < c.candidateCount; ++i)
        c.candidates[(size_t) i]->SetHasBeam (false);
    // Fewer than two candidates leave nothing to join, which counts as success.
    if (c.candidateCount > 1)
        return MakeBeamGroup (false);
    c.candidateCount = 0;
    return true;
}
} // namespace kantorel

namespace kantorel
{
int CollectBeamNotes (const CBeam& beam, bool includeHiddenStems)
{
    auto& c = gContext;
    // Fills the group with the beam's notes in its first measure. The walk relies on the cell
    // being in slot order, both for the early stop and for the first and last entry to be the
    // beam's ends.
    c.groupCount = 0;
    if (c.cell == nullptr)
        return 0;
    for (auto* it = c.cell->FirstLive(); it != nullptr; it = c.cell->NextLive (it))
    {
        if (it->type != ItemType::kNote || it->GetStaffVoiceIndex() != beam.GetStaffVoiceIndex())
            continue;
        auto& note = *static_cast<CNote*> (it);
        if (note.IsGrace() != beam.IsGrace() || note.slot < beam.firstPart.startSlot)
            continue;
        // The end slot is a limit only if the beam ends in this measure; if it runs on, the slot
        // belongs to a later one.
        if (beam.firstPart.endBar == 0 && note.slot > beam.firstPart.endSlot)
            break;
        if (!beam.OwnsNote (note, 0))
            continue;
        const bool stemShown = includeHiddenStems || !note.HasFlag (CRawNote::kHideStem);
        const bool beamable = note.GetIndex() >= 4 || note.HasBeam() || !beam.Has (CBeam::kBeatBound);
        // The first note that cannot stay under the beam loses its flag and ends the collection,
        // so the group has no gap in the middle.
        if (!stemShown || !beamable || c.groupCount >= (int) c.group.size())
        {
            note.SetHasBeam (false);
            break;
        }
        c.group[(size_t) c.groupCount] = &note;
        c.groupBars[(size_t) c.groupCount] = 0;
        c.groupCells[(size_t) c.groupCount] = nullptr;
        ++c.groupCount;
    }
    return c.groupCount;
}

// Appends to the group the notes of the later measures a beam runs into (on its system or
// the next), up to the first that cannot be beamed; true when they reach the beam's last
// measure. Otherwise the group is left as it was.
static bool CollectLaterBeamNotes (const CBeam& beam)
{
    auto& c = gContext;
    if (beam.firstPart.endBar == 0 || c.items == nullptr)
        return false;
    const int here = c.groupCount;
    CRawHead* notes[CBeam::kMaxNotes];
    int bars[CBeam::kMaxNotes];
    const int n = beam.CollectNotes (notes, CBeam::kMaxNotes, *c.items, bars);
    int inFirst = 0;
    for (int i = 0; i < n; ++i)
        inFirst += bars[i] == 0 && notes[i]->type == ItemType::kNote ? 1 : 0;
    // The number of notes found in the first measure is compared with what CollectBeamNotes left
    // in the group. If that stopped early, adding later notes would bridge the gap.
    if (inFirst != here)
        return false; // the first measure's run ended early: the beam no longer reaches the bar line
    bool reached = false;
    for (int i = 0; i < n; ++i)
    {
        if (bars[i] == 0 || notes[i]->type != ItemType::kNote)
            continue;
        auto& note = AsNote (notes[i]);
        const bool beamable = !note.HasFlag (CRawNote::kHideStem)
                              && (note.GetIndex() >= 4 || !beam.Has (CBeam::kBeatBound));
        if (!beamable || c.groupCount >= (int) c.group.size())
            break;
        c.group[(size_t) c.groupCount] = &note;
        c.groupBars[(size_t) c.groupCount] = (int16_t) bars[i];
        c.groupCells[(size_t) c.groupCount] = nullptr;
        ++c.groupCount;
        // Set anew for each note, so in the end it tells whether the last one appended stands in
        // the beam's final measure.
        reached = bars[i] == beam.firstPart.endBar;
    }
    if (!reached)
        c.groupCount = here; // a note that cannot be beamed
    return reached;
}

CBeam* UpdateBeam (CBeam& beam, int options, bool keepGraceLevels)
{
    // Fits a beam to its notes after they have changed. Bit 0 of options places it anew and bit 1
    // lets the heads choose the stem direction. Callers must go on with the returned pointer: it
    // is null when the beam was deleted and may differ after a resize. A beam that is not in the
    // context's cell comes back untouched.
    auto& c = gContext;
    if (c.cell == nullptr || !c.cell->Contains (&beam))
        return &beam;
    const bool savedBeatBound = c.beatBound;
    const int savedTremolo = c.tremoloCount;
    // The old number is taken now because the copy's count is later reset to 1, while
    // GetGroupBeamCount may still need it for grace notes.
    c.oldSegmentCount = beam.segmentCount;
    c.keepGraceLevels = keepGraceLevels;
    c.beatBound = beam.Has (CBeam::kBeatBound);
    c.fixedGrace = beam.HasExtra (CBeam::kFixedGrace);
    c.tremoloCount = beam.Has (CBeam::kIsTremolo) ? std::clamp ((int) beam.segmentCount, 1, 4) : 0;
    // The beam's own flags replace those of the run for the time of this call, so every return
    // from here on must go through this.
    auto restore = [&]
    {
        c.beatBound = savedBeatBound;
        c.tremoloCount = savedTremolo;
        c.fixedGrace = false;
        c.keepGraceLevels = false;
        c.groupCount = 0;
    };

    CollectBeamNotes (beam, false);
    // The notes of the later measures follow; when the beam's last note is among them the
    // beam is fitted to all of them, along x over a system break as if the systems stood
    // side by side. A beam left without notes in
    // its own measure goes: the later ones are freed.
    const bool later = beam.firstPart.endBar > 0 && c.groupCount > 0 && !CollectLaterBeamNotes (beam);
    CNote* first = nullptr;
    CNote* last = nullptr;
    for (int i = 0; i < c.groupCount; ++i)
    {
        first = first == nullptr ? &AsNote (c.group[(size_t) i]) : first;
        last = &AsNote (c.group[(size_t) i]);
    }
    if ((options & 1) != 0 && first != nullptr)
    {
        c.freeStems = (options & 2) != 0;
        PlaceBeam (beam, *first, *last);
    }
    // The beam goes when no note is left, when a beat beam has fewer than two, or when its first
    // and last note share a slot and it would have no length. If it runs into later measures that
    // could not be collected, one note here is enough to keep it.
    const bool gone = c.groupCount == 0 || (c.beatBound && c.groupCount < 2 && !later)
                      || (!later && c.group[0]->slot == c.group[(size_t) c.groupCount - 1]->slot);
    if (gone)
    {
        for (int i = 0; i < c.groupCount; ++i)
            c.group[(size_t) i]->SetHasBeam (false);
        beam.CBarItem::MarkDeleted();
        restore();
        return nullptr;
    }
    if (later)
    {
        // The notes of the later measures are out of reach: the segments stay.
        beam.SetChanged (false);
        restore();
        return &beam;
    }
    // The segments are rebuilt in a copy, since there may be more of them than the record in the
    // cell has room for.
    alignas (8) uint8_t scratch[CBeam::kScratchBytes] = {};
    std::memcpy (scratch, &beam, (size_t) std::min<int> (beam.GetSize(), CBeam::kScratchBytes));
    auto& copy = *reinterpret_cast<CBeam*> (scratch);
    copy.SetChanged (false);
    copy.SetSlot (c.group[0]->slot);
    copy.clock = c.group[0]->clock;
    copy.firstPart.startBar = 0;
    copy.firstPart.endSlot = c.group[(size_t) c.groupCount - 1]->slot;
    copy.firstPart.endBar = (uint8_t) std::clamp ((int) c.groupBars[(size_t) c.groupCount - 1], 0, 255);
    // Only the first segment is kept; BuildBeamSegments appends the others again from the notes.
    copy.segmentCount = 1;
    // A grace beam is drawn at its notes' size, as a newly built one is.
    if (copy.IsGrace() && first != nullptr)
        copy.scalePct = first->scalePct;
    BuildBeamSegments (copy);
    const int delta = copy.GetSize() - beam.GetSize();
    CBeam* target = &beam;
    if (delta != 0)
    {
        auto* moved = c.cell->ResizeItem (&beam, delta);
        // If the cell cannot take the new size, the beam stays with its old segments. Otherwise
        // the work goes on at the address the resize gave back.
        if (moved == nullptr)
        {
            restore();
            return &beam;
        }
        target = static_cast<CBeam*> (moved);
    }
    std::memcpy (target, scratch, (size_t) copy.GetSize());
    restore();
    return target;
}
} // namespace kantorel
