// MusicXML import of beams, ties, slurs and tuplets: starts wait in pending records of
// the part; the note that stops one completes it and the item is built in the cell where
// the spanner starts.

#include "exchange/MusicXmlReader.h"

#include "items/AutoBeam.h"
#include "items/Beam.h"
#include "items/ItemScratch.h"
#include "items/ItemTypes.h"
#include "items/Note.h"
#include "items/Pitch.h"
#include "items/Slur.h"
#include "items/Tie.h"
#include "items/Tuplet.h"
#include "model/Bar.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/CellItemContext.h"
#include "model/TrkBar.h"

#include <algorithm>
#include <numeric>

namespace kantorel
{
namespace
{
// Semitones above C for steps 0 to 6 (C to B). The index is unchecked, so CreateTie turns away a
// negative step before it gets here.
constexpr int kSemitones[7] = { 0, 2, 4, 5, 7, 9, 11 };

// Gives 1 for above, -1 for below and 0 when the element names no side. An unknown placement value
// does not end the search: orientation is still tried after it.
int DirectionOf (const XmlNode& e)
{
    for (const char* name : { "placement", "orientation" })
    {
        const auto v = e.getStringAttribute (name);
        if (v == "over" || v == "above")
            return 1;
        if (v == "under" || v == "below")
            return -1;
    }
    return 0;
}

// Solid, absent and unlisted line types all give 0. A tie stores the value as it is, while
// CreateSlur folds 1 and 2 into one style.
int LineTypeOf (const XmlNode& e)
{
    const auto v = e.getStringAttribute ("line-type");
    return v == "dashed" ? 1 : v == "dotted" ? 2 : 0;
}

// Builds the item inside the caller's scratch buffer, so the pointer is good only while that
// scratch lives and until its next Reset. Null means that the type could not be constructed.
CBarItem* NewItem (TItemScratch& scratch, int type, int voice, int clock, int slot)
{
    scratch.Reset();
    auto* r = scratch.Item();
    if (ConstructItemByType (type, r, (int) sizeof scratch.bytes) == nullptr)
        return nullptr;
    // The clock is held to 0..32767, the range of a signed 16-bit value.
    r->InitItem (voice, juce::jlimit (0, 32767, clock), slot);
    return r;
}
} // namespace

// ---- beams --------------------------------------------------------------------------

void CMusicXmlReader::ReadBeam (const XmlNode& e, TParsedNote& n)
{
    // Each call handles one beam element of one note, so a note under two beams comes here twice.
    // A "continue" needs no record, because a segment keeps only its two ends.
    n.beamed = true;
    // Grace notes have a pending beam of their own beside the main one of the voice, so a grace
    // group inside a beamed group does not disturb it. The mask keeps the index within eight
    // voices.
    auto& b = part->beams[(size_t) (n.voice & 7)][n.grace ? 1 : 0];
    // Beam numbers count from 1 and levels from 0: number 2 becomes level 1, and a missing number
    // becomes level 0.
    const int level = juce::jlimit (0, 7, AttrInt (e, "number", 1) - 1);
    const auto text = Text (e).trim();
    const int clock = juce::jlimit (0, 32767, position - graceOffset);
    if (text == "begin")
    {
        n.beamBegin = true;
        // Ended segments keep their place until FlushBeam clears the whole record. If level 1 ends
        // and begins again under an unbroken level 0, the first stretch stays in segment 1 and the
        // second goes to segment 2.
        for (int i = 0; i < (int) b.segments.size(); ++i)
        {
            auto& seg = b.segments[(size_t) i];
            if (seg.startSet)
                continue;
            seg = {};
            seg.startSet = true;
            seg.level = level;
            seg.startBar = barIndex;
            seg.startClock = clock;
            seg.startSlot = SlotBeforeSpacing (barIndex);
            seg.startStaff = n.staff;
            // The first segment fixes the bar, voice and staff of the whole beam. CreateBeam
            // counts the bars of the later segments from this start bar.
            if (b.count == 0)
            {
                b.startBar = barIndex;
                b.voice = n.voice;
                b.staff = n.staff;
                b.grace = n.grace;
            }
            b.count = juce::jmax (b.count, i + 1);
            return;
        }
        // Sixteen segments in use: the begin is dropped.
    }
    else if (text == "end")
    {
        n.beamEnd = true;
        // An end closes the earliest open segment of its level. If there is none, only the beamEnd
        // mark on the note remains.
        for (auto& seg : b.segments)
            if (seg.startSet && ! seg.endSet && seg.level == level)
            {
                seg.endSet = true;
                seg.endBar = barIndex;
                seg.endClock = clock;
                seg.endSlot = SlotBeforeSpacing (barIndex);
                seg.endStaff = n.staff;
                return;
            }
    }
    else if (text == "backward hook")
    {
        // A hook needs a beam already under way, since it does not set the beam's own bar, voice
        // and staff. It starts and ends on the same note, so it never holds FlushBeam back.
        if (b.count < (int) b.segments.size() && b.count > 0)
        {
            auto& seg = b.segments[(size_t) b.count++];
            seg = {};
            seg.startSet = seg.endSet = true;
            seg.level = level;
            seg.startBar = seg.endBar = barIndex;
            seg.startClock = seg.endClock = clock;
            seg.startSlot = seg.endSlot = SlotBeforeSpacing (barIndex);
            seg.startStaff = seg.endStaff = n.staff;
            seg.hook = -1;
        }
    }
}

// Builds the beam only when every segment has its end. With level 0 open and level 1 ended,
// nothing happens yet; the note that ends level 0 lets the whole group through. The pending record
// is then cleared, so the next group starts again at segment 0.
void CMusicXmlReader::FlushBeam (const TParsedNote& n)
{
    auto& b = part->beams[(size_t) (n.voice & 7)][n.grace ? 1 : 0];
    if (b.count == 0)
        return;
    for (int i = 0; i < b.count; ++i)
        if (! b.segments[(size_t) i].endSet)
            return;
    CreateBeam (b);
    b = {};
}

bool CMusicXmlReader::CreateBeam (const TPendingBeam& b)
{
    auto* track = score->GetTrack (partIndex);
    auto* cell = track != nullptr ? track->GetTrkBar (b.startBar) : nullptr;
    if (cell == nullptr || b.count == 0)
        return false;
    // Segments are filled in order of reading, so segment 0 is the first one begun, and its start
    // places the whole item.
    const auto& first = b.segments[0];
    TItemScratch scratch;
    auto* r = NewItem (scratch, ItemType::kBeam, b.voice, first.startClock, first.startSlot);
    if (r == nullptr)
        return false;
    auto& beam = *static_cast<CBeam*> (r);
    beam.SetStaff (b.staff);
    // Segments beyond the item's capacity are left out. The loop below runs to this reduced count,
    // not to b.count.
    beam.segmentCount = (uint8_t) juce::jmin (b.count, CBeam::kMaxParts);
    beam.Set (CBeam::kIsGrace, b.grace);
    for (int i = 0; i < beam.segmentCount; ++i)
    {
        const auto& seg = b.segments[(size_t) i];
        auto& p = beam.Part (i);
        p = {};
        // Part bars are offsets from the beam's start bar, held in one byte: a beam from bar 12
        // into bar 13 stores 0 and 1.
        p.startBar = (uint8_t) juce::jlimit (0, 255, seg.startBar - b.startBar);
        p.endBar = (uint8_t) juce::jlimit (0, 255, seg.endBar - b.startBar);
        p.startSlot = (int16_t) seg.startSlot;
        p.endSlot = (int16_t) seg.endSlot;
        p.SetLevel (seg.level);
        // A hook of -1 sets both flags, a fractional part that points left; 0 clears both for an
        // ordinary segment.
        p.SetFractional (seg.hook != 0);
        p.SetFractionalLeft (seg.hook < 0);
        p.endHOffset = -25;
    }
    beam.SetSize (beam.ComputeSize());
    return cell->AddItem (beam) != nullptr;
}

// ---- ties ---------------------------------------------------------------------------

void CMusicXmlReader::ReadTied (const XmlNode& e, TParsedNote& n)
{
    // A start is queued with all that CreateTie needs from this note. A stop only marks the note,
    // and CloseSpanners later looks for the queued start of the same pitch.
    const auto type = Attr (e, "type");
    if (type == "start")
    {
        n.tieStart = true;
        TPendingTie t;
        // Until a stop is found the end equals the start. CloseSpanners fills in the real end
        // before the tie is built.
        t.startBar = t.endBar = barIndex;
        t.startClock = t.endClock = juce::jlimit (0, 32767, position - graceOffset);
        t.direction = DirectionOf (e);
        t.staff = n.staff;
        t.voice = n.voice;
        t.step = n.step;
        t.octave = n.octave;
        t.alter = n.alter;
        t.string = n.string;
        t.fret = n.fret;
        t.lineType = LineTypeOf (e);
        // The octave shift is looked up only for notes without both string and fret. A tab note's
        // position comes from its string, not from its written octave.
        if (t.string < 0 || t.fret < 0)
            t.shift = OctaveShiftAt (barIndex, t.startClock, n.staff);
        if (part->ties.size() < 4096)
            part->ties.push_back (t);
    }
    else if (type == "stop")
        n.tieStop = true;
}

// False means that the tie was not stored, and CloseSpanners then keeps the pending record. The
// start and end share one staff and one staff position, since a tie joins equal pitches.
bool CMusicXmlReader::CreateTie (const TPendingTie& t)
{
    auto* track = score->GetTrack (partIndex);
    auto* cell = track != nullptr ? track->GetTrkBar (t.startBar) : nullptr;
    if (cell == nullptr || t.step < 0)
        return false;
    int endBar = t.endBar, endClock = t.endClock;
    // A tie reaches no further than the start of the next bar: one from bar 4 to bar 7 is stored
    // as ending in bar 5 at clock 0.
    if (endBar > t.startBar + 1)
    {
        endBar = t.startBar + 1;
        endClock = 0;
    }
    const bool tab = t.string >= 0 && t.fret >= 0;
    // C in octave 4 gives 0 + (4 + 1) * 12 = 60 on a normal staff, and 72 on tab, where 2 is added
    // to the octave. With a shift of 12 the normal staff's 60 becomes 48.
    const int pitch = kSemitones[t.step] + (t.octave + (tab ? 2 : 1)) * 12 + t.alter - t.shift;
    // A shift is in semitones but staff positions count steps, seven to the octave, so a shift of
    // 12 moves the position by 7.
    const int sPos = tab ? TabStaffPosition (t.string) : StaffPosition (t.staff, t.step, t.octave) - t.shift / 12 * 7;
    TItemScratch scratch;
    auto* r = NewItem (scratch, ItemType::kTie, t.voice, t.startClock, SlotOf (t.startBar, t.startClock));
    if (r == nullptr)
        return false;
    auto& tie = *static_cast<CTie*> (r);
    tie.SetStaff (t.staff);
    tie.SetPitch (juce::jlimit (0, 127, pitch));
    tie.startSPos = tie.endSPos = (int16_t) sPos;
    tie.SetStartStaff (t.staff);
    tie.SetEndStaff (t.staff);
    tie.endBar = (int16_t) (endBar - t.startBar);
    tie.endSlot = (int16_t) SlotOf (endBar, endClock);
    tie.style = (uint8_t) t.lineType;
    // Only an explicit -1 goes below. An unstated side starts out as above and is left to
    // LayoutTies, which is told so by its second argument.
    const bool below = t.direction == -1;
    tie.height = (int16_t) (below ? -75 : 100);
    tie.SetAbove (! below);
    if (cell->AddItem (tie) == nullptr)
        return false;
    // The tie leaves the head of its pitch on the note at its clock (in the cell before,
    // the note at its slot, when the start cell has none): that head ties out, and the
    // note lays out its ties, taking their sides from its own rule when the file gave none.
    const int tiePitch = tie.GetPitch(), tieClock = tie.clock, tieSlot = tie.slot;
    auto* before = t.startBar > 0 ? track->GetTrkBar (t.startBar - 1) : nullptr;
    // The start cell is searched first, and the first head that fits ends the search, so the cell
    // before matters only when the start cell has no such head.
    for (auto* where : { cell, before })
    {
        if (where == nullptr || ! where->HasBuffer())
            continue;
        for (auto* it = where->Items().FirstLive(); it != nullptr; it = where->Items().NextLive (it))
        {
            const bool at = where == cell ? it->clock == tieClock : it->slot == tieSlot;
            if (it->GetType() != ItemType::kNote || ! at || it->GetStaff() != t.staff || it->GetVoice() != t.voice)
                continue;
            auto& note = *static_cast<CNote*> (it);
            for (int h = 0; h < note.GetHeadCount(); ++h)
                if (note.Head (h).pitch == tiePitch)
                {
                    note.Head (h).SetTieOut (true);
                    // Ties whose side the file left open are also listed by track, bar, clock,
                    // staff, voice and pitch, which find the head again without holding a pointer
                    // into the cell.
                    if (t.direction == 0 && autoTies.size() < (1u << 20))
                        autoTies.push_back ({ partIndex, where->GetIndex(), note.clock, t.staff, t.voice, tiePitch });
                    where->LayoutTies (note, t.direction == 0);
                    return true;
                }
        }
    }
    // A tie without a matching head is already in the cell, so this counts as success and the
    // pending record is dropped.
    return true;
}

// ---- slurs --------------------------------------------------------------------------

void CMusicXmlReader::ReadSlur (const XmlNode& e, TParsedNote& n)
{
    // A start normally waits in part->slurs until CloseSpanners meets its stop. The stop can also
    // be read first, for instance when the file steps back to write another voice; it then waits
    // in slurStopsFirst and is joined to its start here.
    const auto type = Attr (e, "type");
    const int number = juce::jlimit (0, 15, AttrInt (e, "number", 1) - 1);
    const int clock = juce::jlimit (0, 32767, position - graceOffset);
    if (type == "start")
    {
        n.slurStart = true;
        TPendingSlur s;
        s.number = number;
        s.startBar = s.endBar = barIndex;
        s.startClock = s.endClock = clock;
        s.staff = s.endStaff = n.staff;
        s.voice = n.voice;
        s.startStep = n.step;
        s.startOctave = n.octave;
        s.startAlter = n.alter;
        s.direction = n.stem == 0 ? 1 : -1;
        // A side given by the file replaces the one taken from the stem. It also clears
        // slurDirectionAuto, which belongs to the reader and not to this slur, so one placed slur
        // changes it for the whole import.
        if (const int d = DirectionOf (e); d != 0)
        {
            s.direction = d;
            slurDirectionAuto = false;
        }
        s.lineType = LineTypeOf (e);
        s.startShift = OctaveShiftAt (barIndex, clock, n.staff);
        // A stop of this number read earlier, at a later place, ends this slur.
        const auto& stops = part->slurStopsFirst;
        // The stop must lie strictly later than the start. A waiting stop in bar 3 at clock 480
        // fits a start in bar 3 at clock 0, but not one at clock 480.
        const auto first = std::find_if (stops.begin(), stops.end(), [&] (const TPendingSlur& p)
        { return p.number == number && (p.endBar > s.startBar || (p.endBar == s.startBar && p.endClock > s.startClock)); });
        if (first != stops.end())
        {
            const auto start = s;
            // The waiting stop's record becomes the base, which keeps all its end fields, and the
            // start fields are then copied back over it. A new start field in TPendingSlur must be
            // added to this list or it is lost here.
            s = *first;
            s.startBar = start.startBar;
            s.startClock = start.startClock;
            s.staff = start.staff;
            s.voice = start.voice;
            s.startStep = start.startStep;
            s.startOctave = start.startOctave;
            s.startAlter = start.startAlter;
            s.direction = start.direction;
            s.lineType = start.lineType;
            s.startShift = start.startShift;
            // Marks the slur as having both ends: CloseSpanners no longer offers it to other stops
            // and builds it when it closes the start note.
            s.ended = true;
            part->slurStopsFirst.erase (first);
        }
        if (part->slurs.size() < 4096)
            part->slurs.push_back (s);
    }
    else if (type == "stop")
    {
        n.slurStop = true;
        // Numbers are collected because one note can stop several slurs. The matching itself is
        // left to CloseSpanners, which also has the note's ordinal.
        if (n.slurStops.size() < 16)
            n.slurStops.push_back (number);
        for (auto& s : part->slurs)
            if (s.number == number && s.staff == n.staff && s.voice == n.voice)
                s.endClock = clock;
    }
}

bool CMusicXmlReader::CreateSlur (const TPendingSlur& s)
{
    auto* track = score->GetTrack (partIndex);
    auto* cell = track != nullptr ? track->GetTrkBar (s.startBar) : nullptr;
    if (cell == nullptr)
        return false;
    TItemScratch scratch;
    auto* r = NewItem (scratch, ItemType::kSlur, s.voice, s.startClock, SlotOf (s.startBar, s.startClock));
    if (r == nullptr)
        return false;
    auto& slur = *static_cast<CSlur*> (r);
    slur.SetStaff (s.staff);
    // An end without a step gets staff position 0. The shift is divided before it is multiplied,
    // so 24 semitones give 14 positions.
    slur.startSPos = (int16_t) (s.startStep >= 0 ? StaffPosition (s.staff, s.startStep, s.startOctave) - s.startShift / 12 * 7 : 0);
    slur.endSPos = (int16_t) (s.endStep >= 0 ? StaffPosition (s.staff, s.endStep, s.endOctave) - s.endShift / 12 * 7 : 0);
    slur.SetStartStaff (s.staff);
    slur.SetEndStaff (s.endStaff);
    slur.style = (uint8_t) (s.lineType != 0 ? 1 : 0);
    slur.endBar = (int16_t) juce::jlimit (0, 32767, s.endBar - s.startBar);
    slur.endSlot = (int16_t) SlotOf (s.endBar, s.endClock);
    const bool above = s.direction == 1;
    // The control heights that the new item starts with are scaled by 50 and moved by 100 towards
    // the chosen side. Above is negative here, whereas a tie's height is positive above.
    slur.ctrlY0 = (int16_t) (slur.ctrlY0 * 50 + (above ? -100 : 100));
    slur.ctrlY1 = (int16_t) (slur.ctrlY1 * 50 + (above ? -100 : 100));
    slur.SetAbove (above);
    if (cell->AddItem (slur) == nullptr)
        return false;
    // The slots set so far come from clocks. This record lets AttachImportedSlurs replace them
    // with the slots of the actual notes, and it is made only if CloseSpanners has found the start
    // note's ordinal.
    if (s.startOrdinal >= 0 && importedSlurs.size() < 65536)
    {
        TImportedSlur made;
        made.track = partIndex;
        made.bar = s.startBar;
        made.staff = s.staff;
        made.voice = s.voice;
        made.startOrdinal = s.startOrdinal;
        made.endBar = s.endBar;
        made.endStaff = s.endStaff;
        // AttachImportedSlurs counts both ends in the start voice, so an ordinal from another
        // voice would pick a wrong note. With -1 the end slot stays as it is.
        made.endOrdinal = s.endVoice == s.voice ? s.endOrdinal : -1;
        // These values are the search key for the stored slur, so they are copied from the item
        // after its fields are final.
        made.startSPos = slur.startSPos;
        made.endSPos = slur.endSPos;
        made.span = slur.endBar;
        importedSlurs.push_back (made);
    }
    return true;
}

// ---- tuplets ------------------------------------------------------------------------

// A note's time modification is the product of the ratios of every tuplet it stands in.
// A tuplet shows its own ratio: the numbers its <tuplet-actual> and <tuplet-normal> give,
// else the note's ratio less those of the open tuplets of the voice around it.
void CMusicXmlReader::ShownTupletRatio (const XmlNode& e, const TParsedNote& n, int& actual, int& normal) const
{
    // Returns 0 when the element is absent, which the code below reads as not given.
    const auto number = [&e] (const char* tag)
    {
        const auto* c = Child (e, tag);
        return c != nullptr ? juce::jlimit (0, 255, LeadingInt (ChildText (*c, "tuplet-number"))) : 0;
    };
    // A triplet inside a 3:2 triplet has notes of 9:4. Dividing out the outer ratio gives 9 * 2 =
    // 18 to 4 * 3 = 12, which reduces to 3:2. The products are 64-bit because they grow with each
    // tuplet around the note.
    int64_t a = n.actual, b = n.normal;
    bool nested = false;
    if (a > 0 && b > 0)
        for (const auto& outer : part->tuplets)
            if (outer.voice == n.voice && outer.staff == n.staff && outer.started && ! outer.stopped
                && outer.actual > 0 && outer.normal > 0)
            {
                a *= outer.normal;
                b *= outer.actual;
                nested = true;
            }
    if (nested)
    {
        const int64_t g = std::max<int64_t> (std::gcd (a, b), 1);
        a /= g;
        b /= g;
    }
    actual = number ("tuplet-actual");
    normal = number ("tuplet-normal");
    // A number given alone takes its partner from the ratio (3 of 3:2 gives 2).
    if (actual > 0 && normal <= 0 && a > 0 && (actual * b) % a == 0)
        normal = (int) juce::jlimit<int64_t> (0, 255, actual * b / a);
    else if (normal > 0 && actual <= 0 && b > 0 && (normal * a) % b == 0)
        actual = (int) juce::jlimit<int64_t> (0, 255, normal * a / b);
    // Without a usable pair from the file, the reduced ratio is shown. If it does not fit in
    // 0..255, the note's own numbers are taken instead.
    if (actual <= 0 || normal <= 0)
    {
        actual = a > 0 && a <= 255 && b <= 255 ? (int) a : n.actual;
        normal = a > 0 && a <= 255 && b <= 255 ? (int) b : n.normal;
    }
}

void CMusicXmlReader::ReadTuplet (const XmlNode& e, TParsedNote& n)
{
    // A start queues the tuplet and a stop only marks it. The item is made in CloseSpanners,
    // because CreateTuplet gathers its notes from the cell.
    const auto type = Attr (e, "type");
    const int number = AttrInt (e, "number", 1);
    if (type == "start")
    {
        TPendingTuplet t;
        t.number = number;
        const auto placement = Attr (e, "placement");
        t.above = ! (placement == "under" || placement == "below");
        // Kept apart from above, which is also true when no placement was given; CreateTuplet
        // needs to tell the two cases apart.
        t.placed = placement.isNotEmpty();
        t.startBar = t.endBar = barIndex;
        t.startClock = t.endClock = juce::jlimit (0, 32767, position - graceOffset);
        t.staff = n.staff;
        t.voice = n.voice;
        // CreateTuplet reads 4 as a bracket, 1 as a slur and -1 as neither. A missing attribute
        // gives a bracket, and bracket="no" wins over a curved line shape.
        t.bracket = Attr (e, "bracket") == "no" ? -1 : Attr (e, "line-shape") == "curved" ? 1 : 4;
        const auto show = Attr (e, "show-number");
        t.display = show == "actual" ? 1 : show == "both" ? 2 : 0;
        // Must run before the push below, or this tuplet would count as one around itself and
        // divide out its own ratio.
        ShownTupletRatio (e, n, t.actual, t.normal);
        t.started = true;
        if (part->tuplets.size() < 4096)
            part->tuplets.push_back (t);
    }
    else if (type == "stop")
    {
        for (auto& t : part->tuplets)
            if (t.number == number && t.voice == n.voice)
            {
                t.stopped = true;
                t.endBar = barIndex;
                // This is the clock where the last note starts, and CreateTuplet includes it in
                // the range.
                t.endClock = position;
            }
    }
}

// An empty range counts as done and returns true; false is kept for a missing cell or an item that
// could not be made or stored.
bool CMusicXmlReader::CreateTuplet (const TPendingTuplet& t)
{
    auto* track = score->GetTrack (partIndex);
    auto* cell = track != nullptr ? track->GetTrkBar (t.startBar) : nullptr;
    if (cell == nullptr)
        return false;
    // The notes and rests of the voice from the start to the end clock of the start bar.
    const int endClock = t.endBar == t.startBar ? t.endClock : 32767;
    std::vector<CRawHead*> notes;
    for (auto* it = cell->Items().FirstLive(); it != nullptr && notes.size() < 128; it = cell->Items().NextLive (it))
        if (IsNotatedRhythm (it->GetType()) && it->GetVoice() == t.voice && it->GetStaff() == t.staff
            && it->clock >= t.startClock && it->clock <= endClock && ! static_cast<CRawHead*> (it)->IsGrace())
            notes.push_back (static_cast<CRawHead*> (it));
    if (notes.empty())
        return true;
    // The notes take the group's ratio: the one the file gives, else the summary's own.
    TTupletGroup group{};
    if (t.actual > 0 && t.normal > 0)
    {
        group.top = t.actual;
        group.bot = t.normal;
    }
    // Notes keep the time modification the file gave them (inside nested tuplets the
    // product of their ratios); those without one take the group's.
    std::vector<std::pair<uint8_t, uint8_t>> own;
    // The ratios are saved first because the summary can overwrite them on the notes. Inner notes
    // of 9:4 in a 3:2 group must come out as 9:4 again, or their lengths would change.
    for (auto* note : notes)
        own.emplace_back (note->tupletTop, note->tupletBot);
    if (! SummarizeNoteGroup (notes.data(), (int) notes.size(), group))
        return true;
    for (size_t k = 0; k < notes.size(); ++k)
        if (own[k].first != 0 && own[k].second != 0)
        {
            notes[k]->tupletTop = own[k].first;
            notes[k]->tupletBot = own[k].second;
        }
    // The item stands at the first note found, which can lie later than t.startClock.
    const int slot = notes.front()->slot;
    TItemScratch scratch;
    auto* r = NewItem (scratch, ItemType::kTuplet, t.voice, notes.front()->clock, slot);
    if (r == nullptr)
        return false;
    auto& tuplet = *static_cast<CTuplet*> (r);
    tuplet.InitFromGroup (group);
    tuplet.SetStaff (t.staff);
    // The shown ratio from the file takes precedence over whatever InitFromGroup made of the
    // notes.
    if (t.actual > 0 && t.normal > 0)
    {
        tuplet.tupletTop = (uint8_t) t.actual;
        tuplet.tupletBot = (uint8_t) t.normal;
    }
    tuplet.Set (CTuplet::kHasBracket, t.bracket == 4);
    tuplet.Set (CTuplet::kHasSlur, t.bracket == 1);
    tuplet.Set (CTuplet::kShowSecond, t.display == 2);
    tuplet.endBar = 0;
    tuplet.endSlot = notes.back()->slot;
    tuplet.SetAbove (t.above);
    // A tuplet below needs a negative height, so a positive one is mirrored.
    if (! t.above && tuplet.height > 0)
        tuplet.height = (int16_t) -tuplet.height;
    auto* stored = static_cast<CTuplet*> (cell->AddItem (tuplet));
    if (stored == nullptr)
        return false;
    // The tuplet takes its notes as one made in the score does: its ends just outside
    // them on its side (the side the file gave, else above), clear of stems and heads.
    std::vector<const CRawHead*> spanned;
    // The notes are gathered again because the pointers in notes were taken before AddItem changed
    // the cell. From here on the stored tuplet is used, not the scratch copy.
    for (auto* it = cell->Items().FirstLive(); it != nullptr && spanned.size() < 128; it = cell->Items().NextLive (it))
        if (IsNotatedRhythm (it->GetType()) && it->GetVoice() == t.voice && it->GetStaff() == t.staff
            && it->clock >= t.startClock && it->clock <= endClock && ! static_cast<CRawHead*> (it)->IsGrace())
            spanned.push_back (static_cast<const CRawHead*> (it));
    // The first argument is 2 for a side given as above, 3 for below, and -1 when the file named
    // none.
    stored->UpdateNotes (t.placed ? (t.above ? 2 : 3) : -1, spanned.data(), (int) spanned.size(), CCellItemContext (*cell));
    cell->StackNestedTuplets ({ -1, -1 });
    return true;
}

// ---- closing on a note --------------------------------------------------------------

int CMusicXmlReader::NoteOrdinal (const TParsedNote& n)
{
    // Gives the index of the last note of this staff and voice in the current cell, so it is right
    // for n only while n is the newest note there. With three such notes it returns 2; for a rest,
    // or when there are none, it returns -1.
    auto* cell = Cell();
    if (n.rest || cell == nullptr || ! cell->HasBuffer())
        return -1;
    int count = 0;
    for (auto* it = cell->Items().FirstLive(); it != nullptr; it = cell->Items().NextLive (it))
        if (it->GetType() == ItemType::kNote && it->GetStaff() == n.staff && it->GetVoice() == n.voice)
            ++count;
    return count - 1;
}

void CMusicXmlReader::AttachImportedSlurs()
{
    // The reverse of NoteOrdinal: it walks the cell with the same type, staff and voice test, so a
    // change to one filter must be made in the other. A negative ordinal finds nothing.
    const auto nth = [] (CTrkBar& cell, int staff, int voice, int ordinal) -> CBarItem*
    {
        int k = 0;
        for (auto* it = cell.Items().FirstLive(); it != nullptr && ordinal >= 0; it = cell.Items().NextLive (it))
            if (it->GetType() == ItemType::kNote && it->GetStaff() == staff && it->GetVoice() == voice && k++ == ordinal)
                return it;
        return nullptr;
    };
    // Two slurs can agree in voice, staff, span and both positions. Each item found is put aside
    // here, so the second record gets the second slur and not the first again.
    std::vector<const CBarItem*> taken;
    for (const auto& r : importedSlurs)
    {
        auto* cell = score->GetTrkBar (r.track, r.bar);
        if (cell == nullptr || ! cell->HasBuffer())
            continue;
        CSlur* slur = nullptr;
        // The item's size is tested before the cast, so that no field is read beyond a shorter
        // item.
        for (auto* it = cell->Items().FirstLive(); it != nullptr && slur == nullptr; it = cell->Items().NextLive (it))
            if (it->GetType() == ItemType::kSlur && it->size >= (int) sizeof (CSlur)
                && std::find (taken.begin(), taken.end(), it) == taken.end())
            {
                auto& candidate = *static_cast<CSlur*> (it);
                if (candidate.GetVoice() == r.voice && candidate.GetStartStaff() == r.staff && candidate.endBar == r.span
                    && candidate.startSPos == r.startSPos && candidate.endSPos == r.endSPos)
                    slur = &candidate;
            }
        if (slur == nullptr)
            continue;
        taken.push_back (slur);
        // Each end is moved only if its note is found; otherwise the slot worked out from the
        // clock stays.
        if (auto* start = nth (*cell, r.staff, r.voice, r.startOrdinal))
            slur->slot = start->slot;
        if (auto* endCell = score->GetTrkBar (r.track, r.endBar); endCell != nullptr && endCell->HasBuffer())
            if (auto* end = nth (*endCell, r.endStaff, r.voice, r.endOrdinal))
                slur->endSlot = end->slot;
        slur->SetChanged (true);
    }
    // Their fields change once they are laid out: they are not looked for again.
    importedSlurs.clear();
}

void CMusicXmlReader::ReadTrillLines (const TParsedNote& n, int notatedClocks)
{
    if (n.rest)
        return;
    // Starts are handled before stops, so a line that begins and ends on the same note is opened
    // and closed in one call.
    if (! n.trillLineStarts.empty())
    {
        const int ordinal = NoteOrdinal (n);
        for (const int number : n.trillLineStarts)
            if (ordinal >= 0 && openTrillLines.size() < 256)
                openTrillLines.push_back ({ number, partIndex, n.bar, n.staff, n.voice, ordinal, -1, 0 });
    }
    // A stop ends the line at the end of its note.
    for (const int number : n.trillLineStops)
        for (auto it = openTrillLines.rbegin(); it != openTrillLines.rend(); ++it)
            if (it->number == number && it->track == partIndex)
            {
                // The search runs backwards, so a stop closes the latest open line of its number
                // in this part, whatever its staff or voice. The line is copied before the erase
                // below removes it.
                auto line = *it;
                line.endBar = n.bar;
                // A note at clock 480 that lasts 960 ends its line at 1440. A negative length
                // counts as 0.
                line.endClock = juce::jlimit (0, 32767, n.clock + juce::jmax (0, notatedClocks));
                closedTrillLines.push_back (line);
                // A reverse iterator's base is one element further on, so it is advanced first to
                // erase the very element it refers to. The erase invalidates it, which is why the
                // loop must stop here.
                openTrillLines.erase (std::next (it).base());
                break;
            }
}

// Call this once the note is in its cell: ordinals, tie heads and tuplet notes are all looked up
// there. A failure does not stop the rest, it only makes the result false.
bool CMusicXmlReader::CloseSpanners (const TParsedNote& n)
{
    bool ok = true;
    const int ordinal = NoteOrdinal (n);
    // Comes before any slur is built, because CreateSlur records a slur for AttachImportedSlurs
    // only when its start ordinal is known.
    if (ordinal >= 0)
        for (auto& s : part->slurs)
            if (s.startOrdinal < 0 && s.startBar == n.bar && s.startClock == n.clock && s.staff == n.staff
                && s.voice == n.voice)
                s.startOrdinal = ordinal;
    // Takes the oldest pending tie of the same written pitch, staff and voice. The start made by
    // this very note is passed over, so the middle note of a three-note chain ends the first tie
    // and leaves its own open.
    if (n.tieStop && ! n.rest)
        for (auto it = part->ties.begin(); it != part->ties.end(); ++it)
            if (it->staff == n.staff && it->voice == n.voice && it->step == n.step && it->octave == n.octave
                && it->alter == n.alter && ! (it->startBar == n.bar && it->startClock == n.clock))
            {
                it->endBar = n.bar;
                it->endClock = n.clock;
                if (CreateTie (*it))
                    part->ties.erase (it);
                else
                    ok = false;
                break;
            }
    for (int number : n.slurStops)
    {
        // The slur of that number that this note's staff and voice opened; else the oldest
        // open one of that number (a slur from one voice or staff to another).
        const auto opens = [&] (const TPendingSlur& p, bool sameVoice)
        {
            // A note can end one slur and start another with the same number. Its own new start is
            // excluded, or the slur would close on the note that opened it.
            return p.number == number && ! p.ended && (! sameVoice || (p.staff == n.staff && p.voice == n.voice))
                   && ! (p.startBar == n.bar && p.startClock == n.clock && n.slurStart);
        };
        auto it = std::find_if (part->slurs.begin(), part->slurs.end(), [&] (const auto& p) { return opens (p, true); });
        if (it == part->slurs.end())
            it = std::find_if (part->slurs.begin(), part->slurs.end(), [&] (const auto& p) { return opens (p, false); });
        if (it == part->slurs.end())
        {
            // No open slur fits, so the stop is kept with its complete end data for ReadSlur to
            // join to a start read later.
            if (part->slurStopsFirst.size() < 256)
            {
                TPendingSlur stop;
                stop.number = number;
                stop.endBar = n.bar;
                stop.endClock = n.clock;
                stop.endStep = n.step;
                stop.endOctave = n.octave;
                stop.endAlter = n.alter;
                stop.endStaff = n.staff;
                stop.endShift = OctaveShiftAt (n.bar, n.clock, n.staff);
                stop.endOrdinal = ordinal;
                stop.endVoice = n.voice;
                part->slurStopsFirst.push_back (stop);
            }
        }
        else
        {
            it->endBar = n.bar;
            it->endClock = n.clock;
            it->endStep = n.step;
            it->endOctave = n.octave;
            it->endAlter = n.alter;
            it->endStaff = n.staff;
            it->endShift = OctaveShiftAt (n.bar, n.clock, n.staff);
            it->endOrdinal = ordinal;
            it->endVoice = n.voice;
            // A slur that could not be built stays pending, unlike those in the loop below, which
            // are removed either way.
            if (CreateSlur (*it))
                part->slurs.erase (it);
            else
                ok = false;
        }
    }
    // Slurs whose stop came first are made once their start note is.
    for (auto it = part->slurs.begin(); it != part->slurs.end();)
        if (it->ended && it->startBar == n.bar && it->startClock == n.clock && it->staff == n.staff && it->voice == n.voice)
        {
            if (! CreateSlur (*it))
                ok = false;
            it = part->slurs.erase (it);
        }
        else
            ++it;
    // Tuplets are matched by voice alone here, since ReadTuplet has already paired the numbers.
    // Each is tried once and then removed, so it no longer counts as open around later notes.
    for (auto it = part->tuplets.begin(); it != part->tuplets.end();)
        if (it->voice == n.voice && it->started && it->stopped)
        {
            if (! CreateTuplet (*it))
                ok = false;
            it = part->tuplets.erase (it);
        }
        else
            ++it;
    return ok;
}
} // namespace kantorel
