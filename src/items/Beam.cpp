/*
 * Stores, reads, upgrades, measures and draws the beam that joins flagged notes and rests of one
 * staff and voice. Segment 0 fixes the span and the beam line; further segments hang on that line
 * at their own levels. Drawing, bounds and hit testing share one path: GetSegmentEnds gives the
 * full line, SystemWindow says which part lies on the current system, CutToWindow trims it, and
 * LineY gives heights along it. CollectNotes decides which notes get stems and which are released
 * on deletion. Code that changes segmentCount or the start slot must also bring size and slot into
 * line.
 */
#include "items/Beam.h"

#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/Note.h"
#include "items/Rest.h"
#include "util/Xml.h"
#include "items/ItemContext.h"
#include "items/DrawContext.h"
#include "render/Artist.h"
#include "render/MusicGlyphs.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kantorel
{
namespace
{
constexpr TItemOps<CBeam> kBeamOps;

// Measures the black notehead at the beam's own scale, with a floor of 1. It leaves that music
// font set on the current artist. A scalePct of 0 counts as 100, so music size 40 on staff 3 with
// scalePct 50 is measured at 40 * 0.75 * 0.5 = 15.
int HeadWidthOf (const CBeam& beam, const CItemContext& ctx)
{
    const auto& f = ctx;
    auto& artist = CurrentArtist();
    // The beam's scale is its notes' (grace beams join small notes).
    const float size = beam.GetStaff() >= 3 ? f.GetMusicSize() * 0.75f : f.GetMusicSize();
    artist.SetMusicFont ((int) (size * (float) (beam.scalePct != 0 ? beam.scalePct : 100) / 100.0f));
    return std::max (1, artist.GetGlyphWidth (Glyph::noteheadBlack));
}

// The number of beams at the beam's busiest place (1 for eighths).
int HighestLevel (const CBeam& beam)
{
    // Starts at 1 so that a segment with level 0 still counts as one beam in the height
    // calculations.
    int highest = 1;
    for (int i = 0; i < beam.segmentCount; ++i)
        highest = std::max (highest, beam.Part (i).GetLevel());
    return highest;
}

// Half a staff space, scaled. The integer steps run left to right: space 9 at 75 percent gives 9 /
// 2 = 4, then 4 * 75 / 100 = 3. The floor of 1 keeps a tiny beam visible.
int BeamThickness (const CBeam& beam, const CItemContext& ctx)
{
    return std::max (1, ctx.GetSpaceSize() / 2 * (beam.scalePct != 0 ? beam.scalePct : 100) / 100);
}
} // namespace

// Hands out the one shared operations table, so callers must test for null before using the result
// with other codes.
const CItemOps* BeamFamilyOps (int code)
{
    return code == 16 ? &kBeamOps : nullptr;
}

// ---------------------------------------------------------------------------------------
// Segment XML

void TBeamPart::WriteXml (XmlOut& e) const
{
    e.setAttribute ("level", GetLevel());
    e.setAttribute ("leftUp", Has (kLeftUp) ? 1 : 0);
    e.setAttribute ("rightUp", Has (kRightUp) ? 1 : 0);
    // The direction of a stub is written only together with fractional; a left bit on a segment
    // that is not fractional does not survive a save and reload.
    if (IsFractional())
    {
        e.setAttribute ("fractional", 1);
        e.setAttribute ("fractionalLeft", IsFractionalLeft() ? 1 : 0);
    }
    if (Has (kFlipSide))
        e.setAttribute ("flipSide", 1);
    // Leaves out zero values, which is lossless because ReadXml takes 0 for each of these
    // attributes when it is absent. A new field written through this helper needs the same default
    // there.
    auto put = [&e] (const char* name, int v)
    {
        if (v != 0)
            e.setAttribute (name, v);
    };
    put ("tuplet", tuplet);
    put ("startBar", startBar);
    put ("endBar", endBar);
    e.setAttribute ("startSlot", startSlot);
    e.setAttribute ("endSlot", endSlot);
    put ("startHOffset", startHOffset);
    put ("endHOffset", endHOffset);
    put ("startVOffset", startVOffset);
    put ("endVOffset", endVOffset);
}

void TBeamPart::ReadXml (const XmlNode& e)
{
    // Cleared first because Set and SetLevel change only their own bits; otherwise old bits could
    // mix with the file's.
    flags = 0;
    // The range 0 to 7 is what the three level bits hold; SetLevel would mask a larger number to a
    // different level.
    SetLevel (XmlGetInt (e, "level", 0, 0, 7));
    Set (kLeftUp, XmlGetBool (e, "leftUp", false));
    Set (kRightUp, XmlGetBool (e, "rightUp", false));
    SetFractional (XmlGetBool (e, "fractional", false));
    SetFractionalLeft (XmlGetBool (e, "fractionalLeft", false));
    Set (kFlipSide, XmlGetBool (e, "flipSide", false));
    tuplet = (uint8_t) XmlGetInt (e, "tuplet", 0, 0, 255);
    startBar = (uint8_t) XmlGetInt (e, "startBar", 0, 0, 255);
    endBar = (uint8_t) XmlGetInt (e, "endBar", 0, 0, 255);
    startSlot = (int16_t) XmlGetInt (e, "startSlot", 0, -32768, 32767);
    endSlot = (int16_t) XmlGetInt (e, "endSlot", 0, -32768, 32767);
    startHOffset = (int16_t) XmlGetInt (e, "startHOffset", 0, -32768, 32767);
    endHOffset = (int16_t) XmlGetInt (e, "endHOffset", 0, -32768, 32767);
    startVOffset = (int16_t) XmlGetInt (e, "startVOffset", 0, -32768, 32767);
    endVOffset = (int16_t) XmlGetInt (e, "endVOffset", 0, -32768, 32767);
}

// ---------------------------------------------------------------------------------------
// Record

void CBeam::InitDefaults()
{
    // The count must be set before ComputeSize is called, since the size follows from it: one
    // segment gives 34 + 16 * 1 = 50 bytes.
    segmentCount = 1;
    firstPart = {};
    firstPart.SetLevel (1);
    size = (int16_t) ComputeSize();
}

// Runs the base setup first and then puts the beam's own state on top. The flag byte is replaced
// as a whole, so grace, tremolo and feathering are off afterwards; the segments are left as they
// were.
void CBeam::InitAtCursor (const TScorePos& p)
{
    CBarItem::InitAtCursor (p);
    SetTransient (true);
    SetSelected (true);
    firstSecondary = 0;
    staffFlags = 0;
    beamFlags = kBeatBound;
}

void CBeam::WriteXml (XmlOut& e) const
{
    CBarItem::WriteXml (e);
    // The names and bits must match the table in ReadXml. A bit without an entry here is lost on
    // saving, because reading starts from a cleared flag byte.
    const std::pair<const char*, uint8_t> bits[] = {{"beatBound", kBeatBound}, {"isGrace", kIsGrace},
                                                    {"isTremolo", kIsTremolo}, {"noStems", kNoStems},
                                                    {"broken", kBroken},       {"leftFeathered", kLeftFeathered},
                                                    {"rightFeathered", kRightFeathered}};
    for (auto [name, bit] : bits)
        if (Has (bit))
            e.setAttribute (name, 1);
    e.setAttribute ("firstSecondary", firstSecondary);
    e.setAttribute ("startSPos", startSPos);
    e.setAttribute ("endSPos", endSPos);
    // Staff deltas are signed three-bit numbers from -4 to 3; 0 means the beam's own staff and is
    // left out.
    if (GetStartStaff() != 0)
        e.setAttribute ("startStaff", GetStartStaff());
    if (GetEndStaff() != 0)
        e.setAttribute ("endStaff", GetEndStaff());
    if (HasStaffFlag (kHideTuplet))
        e.setAttribute ("hideTuplet", 1);
    // The connection flag has meaning only with a tremolo count, so it is saved under that
    // condition and ReadXml applies the same one.
    if (tremoloNotes > 0)
    {
        e.setAttribute ("tremoloNotes", tremoloNotes);
        if (HasStaffFlag (kConnectedToTremolos))
            e.setAttribute ("connectedToTremolos", 1);
    }
    if (HasExtra (kFixedGrace))
        e.setAttribute ("fixedGrace", 1);
    if (HasExtra (kIsTablature))
        e.setAttribute ("isTablature", 1);
    // Child order is the segment index: the first Part is the primary beam, and reordering the
    // children would change which segment defines the line.
    auto* parts = e.createNewChildElement ("Parts");
    for (int i = 0; i < segmentCount; ++i)
        Part (i).WriteXml (*parts->createNewChildElement ("Part"));
}

void CBeam::ReadXml (const XmlNode& e)
{
    CBarItem::ReadXml (e);
    // Every named bit is set again from the file below; clearing also drops the one bit that has
    // no name.
    beamFlags = 0;
    const std::pair<const char*, uint8_t> bits[] = {{"beatBound", kBeatBound}, {"isGrace", kIsGrace},
                                                    {"isTremolo", kIsTremolo}, {"noStems", kNoStems},
                                                    {"broken", kBroken},       {"leftFeathered", kLeftFeathered},
                                                    {"rightFeathered", kRightFeathered}};
    for (auto [name, bit] : bits)
        Set (bit, XmlGetBool (e, name, false));
    // This value and the two staff positions default to what the record already holds, so a
    // missing attribute leaves them alone, unlike the flags and staff deltas, which fall back to
    // 0.
    firstSecondary = (uint8_t) XmlGetInt (e, "firstSecondary", firstSecondary, 0, 255);
    startSPos = (int8_t) XmlGetInt (e, "startSPos", startSPos, -128, 127);
    endSPos = (int8_t) XmlGetInt (e, "endSPos", endSPos, -128, 127);
    // The setters below replace only their own bits, so the byte must start empty.
    staffFlags = 0;
    SetStartStaff (XmlGetInt (e, "startStaff", 0, -4, 3));
    SetEndStaff (XmlGetInt (e, "endStaff", 0, -4, 3));
    SetStaffFlag (kHideTuplet, XmlGetBool (e, "hideTuplet", false));
    // Must be read before the connection flag, which is accepted only when this count is above 0.
    tremoloNotes = (int8_t) XmlGetInt (e, "tremoloNotes", 0, 0, 127);
    SetStaffFlag (kConnectedToTremolos, tremoloNotes > 0 && XmlGetBool (e, "connectedToTremolos", false));
    extraFlags = 0;
    SetExtraFlag (kFixedGrace, XmlGetBool (e, "fixedGrace", false));
    SetExtraFlag (kIsTablature, XmlGetBool (e, "isTablature", false));
    std::fill (std::begin (reserved2), std::end (reserved2), (uint8_t) 0);

    const XmlNode* parts = nullptr;
    for (auto* child : e.getChildIterator())
        if (child->getTagName().equalsIgnoreCase ("Parts"))
        {
            parts = child;
            break;
        }
    // The segments are read into this record: never more than a beam record holds.
    const int count = parts == nullptr ? 0 : std::min (parts->getNumChildElements(), kMaxParts);
    // The cap is (1024 - 34) / 16 = 61 segments, which also fits the byte.
    segmentCount = (uint8_t) count;
    // Counts children whatever their tag, in step with getNumChildElements above. Segments after
    // the first are written beyond the fixed 50 bytes, so the caller's buffer must have room for
    // them: up to 34 + 16 * 61 = 1010 bytes.
    int j = 0;
    if (parts != nullptr)
        for (auto* child : parts->getChildIterator())
        {
            if (j >= count)
                break;
            Part (j++).ReadXml (*child);
        }
    // A beam without segments has no line to draw. The record is kept well formed with one empty
    // segment, so its size stays valid, and is marked deleted through the base class, which
    // involves no notes.
    if (count == 0)
    {
        segmentCount = 1;
        firstPart = {};
        CBarItem::MarkDeleted();
    }
    // slot repeats the start slot of segment 0 and has to follow it here; size comes last because
    // it depends on the final segment count.
    slot = firstPart.startSlot;
    size = (int16_t) ComputeSize();
}

// Converts the two flag bytes in place. Reversing twice restores the old order, so this must run
// exactly once for each record loaded from such a file.
void CBeam::UpgradeLegacy()
{
    // Older files held each flag byte in reverse bit order.
    auto reverse = [] (uint8_t b)
    {
        // Bit i moves to bit 7 - i: 0x01 becomes 0x80, and 0x06 becomes 0x60.
        uint8_t r = 0;
        for (int i = 0; i < 8; ++i)
            if ((b & (1 << i)) != 0)
                r = (uint8_t) (r | (0x80 >> i));
        return r;
    };
    beamFlags = reverse (beamFlags);
    staffFlags = reverse (staffFlags);
}

// The tremolo flag is tested in the present bit order, so a record with reversed flag bytes has to
// pass through UpgradeLegacy first.
void CBeam::UpgradeLegacyData (int fileVersion)
{
    // The record has been opened to the present layout by the reader; what remains is
    // the tremolo count of files before 4.0 and the size.
    if (fileVersion < 1024 && Has (kIsTremolo))
    {
        // Older tremolo beams kept their count in segmentCount. It is copied before the clamp
        // below, which could change it: a count of 3 gives tremoloNotes 3 and a record of 34 + 48
        // = 82 bytes.
        tremoloNotes = (int8_t) segmentCount;
        Set (kBroken, false);
    }
    // At least one segment is needed because the geometry reads segment 0; the upper limit keeps
    // the size within what a beam record may hold.
    segmentCount = (uint8_t) std::clamp ((int) segmentCount, 1, kMaxParts);
    size = (int16_t) ComputeSize();
}

// ---------------------------------------------------------------------------------------
// Notes

bool CBeam::OwnsNote (const CBarItem& item, int barDelta) const
{
    // This test must come before the cast below, which is valid only for notes and rests.
    if (item.type != ItemType::kRest && item.type != ItemType::kNote)
        return false;
    if (item.GetStaffVoiceIndex() != GetStaffVoiceIndex())
        return false;
    const auto& note = static_cast<const CRawHead&> (item);
    if (!note.HasBeam() || note.IsGrace() != IsGrace())
        return false;
    // The start slot limits only the beam's own bar and the end slot only its last bar. With start
    // slot 768, endBar 1 and end slot 256, a note at slot 900 of the first bar belongs, and one at
    // slot 300 of the next does not.
    if (barDelta == 0 && item.slot < firstPart.startSlot)
        return false;
    if (barDelta == firstPart.endBar && item.slot > firstPart.endSlot)
        return false;
    return barDelta >= 0 && barDelta <= firstPart.endBar;
}

// Asks the context for candidates bar by bar and keeps those that OwnsNote accepts. The pointers
// refer to the items themselves, so changes made through them reach the score. A capacity of 0 or
// less gives 0.
int CBeam::CollectNotes (CRawHead** out, int capacity, const CItemContext& ctx, int* bars) const
{
    if (capacity <= 0)
        return 0;
    capacity = std::min (capacity, kMaxNotes);
    // A beam that runs on into later bars takes its own bar to the end; otherwise its end slot is
    // the limit.
    const int toSlot = firstPart.endBar == 0 ? firstPart.endSlot : 1024;
    std::vector<CBarItem*> found ((size_t) capacity);
    // The returned count is clamped to the buffer size, so the loop below cannot run past the
    // vector.
    const int n = std::clamp (
        ctx.NotesInSpan (GetStaff(), GetVoice(), firstPart.startSlot, toSlot, found.data(), capacity), 0, capacity);
    int count = 0;
    const auto take = [&] (int m, int delta)
    {
        for (int i = 0; i < m && count < capacity; ++i)
            if (found[(size_t) i] != nullptr && !found[(size_t) i]->IsDeleted() && OwnsNote (*found[(size_t) i], delta))
            {
                if (bars != nullptr)
                    bars[count] = delta;
                out[count++] = static_cast<CRawHead*> (found[(size_t) i]);
            }
    };
    take (n, 0);
    // Without bars the caller could not tell which measure a note came from, so only the beam's
    // own bar is returned.
    if (bars == nullptr)
        return count;
    for (int d = 1; d <= firstPart.endBar && count < capacity; ++d)
    {
        // Bars between the first and the last are covered whole; only the last one stops at the
        // end slot.
        const int last = d == firstPart.endBar ? firstPart.endSlot : 1024;
        // The candidate buffer is reused from its start, which works because take has already
        // copied the accepted pointers out. Only the room still left is requested.
        const int m = std::clamp (ctx.NotesInLaterBar (d, GetStaff(), GetVoice(), last, found.data(), capacity - count), 0,
                                  capacity - count);
        take (m, d);
    }
    return count;
}

// Releases the notes before the beam goes. They have to be collected while their beam flag is
// still set, because OwnsNote rejects notes without it.
void CBeam::MarkDeleted (const CItemContext& ctx)
{
    CRawHead* notes[kMaxNotes];
    const int n = CollectNotes (notes, kMaxNotes, ctx);
    for (int i = 0; i < n; ++i)
    {
        notes[i]->SetHasBeam (false);
        if (Has (kIsTremolo))
        {
            notes[i]->SetMuted (false);
            notes[i]->SetTremoloBeam (false);
        }
        // Only notes are refreshed after losing the beam; a rest must not be cast to CNote.
        if (notes[i]->type == ItemType::kNote)
            static_cast<CNote*> (notes[i])->AfterPaste();
    }
    CBarItem::MarkDeleted (ctx);
}

// ---------------------------------------------------------------------------------------
// Geometry

CBeam::TEnds CBeam::GetSegmentEnds (int w, const CItemContext& ctx) const
{
    const auto& f = ctx;
    int endBar = firstPart.endBar;
    int endSlot = firstPart.endSlot;
    // A beam that would run past the last bar of the score ends in its own bar instead. With 10
    // bars, bar index 9 and endBar 1, 10 is greater than 9, so the end becomes slot 1023 of bar
    // index 9.
    if (f.GetBarIndex() + endBar > f.GetBarCount() - 1)
    {
        endBar = 0;
        endSlot = 1023;
    }
    TEnds e;
    if (CNote::StemsUnderStrings (ctx))
    {
        // Under the strings, level at the end of its notes' stems (the middle of their
        // fret numbers); the deepest beam's lower edge is where a stem with as many flags ends.
        const int bottom = CNote::TabStemBottomY (3 + HighestLevel (*this), ctx) - BeamThickness (*this, ctx);
        // Both ends stand at half a head width whatever the stem direction flags say, since here
        // the stems leave from the middle of the fret numbers.
        e.start.x = f.SlotToX (firstPart.startSlot) + f.ToUnits (firstPart.startHOffset) + w / 2;
        e.end.x = f.GetSpanEndX (endBar, endSlot, firstPart.endHOffset) + w / 2;
        e.start.y = bottom + f.ToUnits (firstPart.startVOffset);
        e.end.y = bottom + f.ToUnits (firstPart.endVOffset);
        return e;
    }
    // An upward stem stands at the right side of its head, hence the added head width; a downward
    // one stands at the left. Each end decides for itself, so a beam may have mixed directions.
    e.start.x = f.SlotToX (firstPart.startSlot) + f.ToUnits (firstPart.startHOffset)
                + (firstPart.Has (TBeamPart::kLeftUp) ? w : 0);
    e.end.x = f.GetSpanEndX (endBar, endSlot, firstPart.endHOffset) + (firstPart.Has (TBeamPart::kRightUp) ? w : 0);
    // Each end is measured on its own staff, which is how a cross-staff beam gets its slope.
    e.start.y = f.StaffPosToY (startSPos, GetStaff() + GetStartStaff()) + f.ToUnits (firstPart.startVOffset);
    e.end.y = f.StaffPosToY (endSPos, GetStaff() + GetEndStaff()) + f.ToUnits (firstPart.endVOffset);
    return e;
}

std::pair<int, int> CBeam::SystemWindow (const TEnds& e, const CItemContext& ctx) const
{
    // A beam over a system break runs on the first system to its right edge and, carried
    // onto the next, starts a space before that system's first measure's notes.
    std::pair<int, int> window {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    // A beam within one bar cannot cross a system break, so its window stays unbounded.
    if (firstPart.endBar == 0)
        return window;
    // An edge is set only where the beam really crosses it, so callers can recognise a cut end by
    // comparing it with the window. With the first bar at 200 and a space of 8, a start at 150
    // gives a left edge of 192.
    if (ctx.GetSystemPiece() > 0)
        if (const int left = ctx.GetSystemFirstBarX() - ctx.GetSpaceSize(); e.start.x < left)
            window.first = left;
    if (const int right = ctx.GetSystemRightX(); e.end.x > right)
        window.second = right;
    return window;
}

void CBeam::CutToWindow (TEnds& e, const std::pair<int, int>& window)
{
    // Both cuts are computed from the uncut line; using the already moved start for the second one
    // could shift the slope through rounding.
    const TEnds line = e;
    if (e.start.x < window.first)
        e.start = {window.first, LineY (line, window.first)};
    if (e.end.x > window.second)
        e.end = {window.second, LineY (line, window.second)};
}

int CBeam::LineY (const TEnds& e, int x)
{
    // A line without width would divide by zero below. Positions outside the ends are not clamped
    // but continue the slope. From (0, 10) to (200, 30), x = 50 gives 10 + 20 * 50 / 200 = 15.
    if (e.end.x == e.start.x)
        return e.start.y;
    return e.start.y + (int) std::lround ((double) (e.end.y - e.start.y) * (x - e.start.x) / (e.end.x - e.start.x));
}

void CBeam::GetBounds (TRect& out, const CItemContext& ctx) const
{
    const auto& f = ctx;
    TEnds e = GetSegmentEnds (HeadWidthOf (*this, ctx), ctx);
    CutToWindow (e, SystemWindow (e, ctx));
    const int highest = HighestLevel (*this);
    const bool underStrings = CNote::StemsUnderStrings (ctx);
    const int right = e.end.x + f.GetSpaceSize() / 4;
    // Limited to the right edge so that the width cannot become negative when the end lies left of
    // the start.
    const int left = std::min (e.start.x, right);
    // Under tablature strings: the stems from below the strings down to the beam.
    const int top = underStrings ? CNote::TabStemTopY (ctx) : std::min (e.start.y, e.end.y);
    const int bottom = std::max (e.start.y, e.end.y) + (underStrings ? BeamThickness (*this, ctx) : highest * f.GetSpaceSize() / 2);
    out = TRect (left, top, right - left, bottom - top);
    if (firstPart.tuplet != 0 && !HasStaffFlag (kHideTuplet))
    {
        // Adds a box one space square for the tuplet number: its lower edge is half a space above
        // the line for stems up, or two and a half spaces below it for stems down. With space 8
        // and the line at 100, stems down give 112 to 120.
        const int mx = (e.start.x + e.end.x) / 2;
        const bool up = firstPart.Has (TBeamPart::kLeftUp) && !underStrings;
        const int baseline = LineY (e, mx) + (up ? -f.GetSpaceSize() / 2 : f.GetSpaceSize() * 5 / 2);
        out = out.getUnion (TRect (mx - f.GetSpaceSize() / 2, baseline - f.GetSpaceSize(), f.GetSpaceSize(), f.GetSpaceSize()));
    }
}

// Tests the full line, not cut to the system: first the two ends, then the points along the line,
// then the area of the tuplet number.
bool CBeam::OverlapsRect (const TRect& r, const CItemContext& ctx) const
{
    const auto& f = ctx;
    const TEnds e = GetSegmentEnds (HeadWidthOf (*this, ctx), ctx);
    TPoint a = e.start, b = e.end;
    if (!firstPart.Has (TBeamPart::kLeftUp))
        a.y += f.GetSpaceSize() / 4;
    if (!firstPart.Has (TBeamPart::kRightUp))
        b.y += f.GetSpaceSize() / 4;
    if (r.contains (a) || r.contains (b))
        return true;
    // Only the x range shared by beam and rectangle is walked; when they do not meet, x1 exceeds
    // x2 and the loop does not run.
    const int x1 = std::max (std::min (e.start.x, e.end.x), r.getX());
    const int x2 = std::min (std::max (e.start.x, e.end.x), r.getRight());
    for (int x = x1; x <= x2; ++x)
        if (r.contains (TPoint (x, LineY (e, x))))
            return true;
    if (firstPart.tuplet != 0 && !HasStaffFlag (kHideTuplet))
    {
        const int mx = (e.start.x + e.end.x) / 2;
        return r.intersects (TRect (mx - f.GetSpaceSize(), LineY (e, mx) - f.GetSpaceSize(), 2 * f.GetSpaceSize(), 2 * f.GetSpaceSize()));
    }
    return false;
}

THit CBeam::HitBounds (TPoint p, const CItemContext& ctx) const
{
    const auto& f = ctx;
    TEnds e = GetSegmentEnds (HeadWidthOf (*this, ctx), ctx);
    const auto window = SystemWindow (e, ctx);
    // Must be noted before the cut, because afterwards the ends lie on the window edges and the
    // comparison would fail.
    const bool cutStart = e.start.x < window.first, cutEnd = e.end.x > window.second;
    CutToWindow (e, window);
    const int t = std::min ((int) ScaleSize (2.0f, ctx), 6);
    if (HasExtra (kIsTablature))
    {
        const int shift = 2 * (int) ScaleSize (2.0f, ctx);
        e.start.x -= shift;
        e.end.x -= shift;
    }
    // The handles are tried before the body, so a point near an end grabs the handle. An end cut
    // off by a system break has no handle here.
    int mode = -1;
    if (!cutStart && std::abs (p.x - e.start.x) <= t && std::abs (p.y - e.start.y) <= t)
        mode = 0;
    else if (!cutEnd && std::abs (p.x - e.end.x) <= t && std::abs (p.y - e.end.y) <= t)
        mode = 100;
    else if (p.x > e.start.x && p.x < e.end.x)
    {
        // The body reaches from the line one staff space down, both limits included.
        const int y = LineY (e, p.x);
        if (p.y >= y && p.y <= y + f.GetSpaceSize())
            mode = 1;
    }
    if (mode < 0)
        return {};
    ctx.ReportHit ({mode, 0, 0});
    return THit::Part (mode);
}

void CBeam::Nudge (int dx, int dy, const CItemContext& ctx)
{
    // Sideways steps affect only tremolo beams and leave segment 0 alone. The inner segments
    // shrink or grow from both ends: with dx 1 and no stepSlot, slots 100 to 200 become 101 to
    // 199.
    if (Has (kIsTremolo) && dx != 0)
    {
        auto& dc = ctx.GetDrawing();
        for (int i = 1; i < segmentCount; ++i)
        {
            auto& s = Part (i);
            s.startSlot = (int16_t) (dc.stepSlot ? dc.stepSlot (s.startSlot, dx) : s.startSlot + dx);
            s.endSlot = (int16_t) (dc.stepSlot ? dc.stepSlot (s.endSlot, -dx) : s.endSlot - dx);
        }
    }
    if (dy != 0)
    {
        // Both ends get the same shift, so the slope is kept.
        firstPart.startVOffset = (int16_t) (firstPart.startVOffset + dy);
        firstPart.endVOffset = (int16_t) (firstPart.endVOffset + dy);
    }
    slot = firstPart.startSlot;
}

// ---------------------------------------------------------------------------------------
// Drawing

void CBeam::DrawTupletNumber (CArtist& a, int number, TPoint at, bool up, const CItemContext& ctx)
{
    const auto& f = ctx;
    juce::String digits;
    // The digit glyphs follow one another from tuplet0, so 12 becomes tuplet0 + 1 and tuplet0 + 2.
    if (number > 9)
        digits << juce::String::charToString ((juce::juce_wchar) (Glyph::tuplet0 + (number / 10) % 10));
    digits << juce::String::charToString ((juce::juce_wchar) (Glyph::tuplet0 + number % 10));
    const int textHeight = f.GetSpaceSize() * 2;
    // With space 8 the text height is 16: the number stands (16 + 3) / 8 = 2 units above the point
    // for stems up, or 16 + 177 / 100 = 17 units below it for stems down.
    const int y = up ? at.y - (textHeight + 3) / 8 : at.y + 2 * f.GetSpaceSize() + (textHeight * 8 + 49) / 100;
    a.DrawTextCentred ((float) at.x, (float) y, digits);
}

void CBeam::DrawSegment (CArtist& a, bool selected, const CItemContext& ctx)
{
    const auto& f = ctx;
    // A tablature staff set to show no rhythms shows no beams either.
    if (f.GetStaffType() == 4 && !CNote::StemsUnderStrings (ctx))
        return;
    const auto& dc = ctx.GetDrawing();
    const int w = HeadWidthOf (*this, ctx);
    const int pct = scalePct != 0 ? scalePct : 100;
    const int stemW = std::max (1, (int) std::lround (f.GetStemThickness() * pct / 100.0f));
    // The gap between levels is about a quarter space, widened by one unit where the stems are
    // thin against the space: space 8 and stem width 1 give 9 / 4 = 2, then 3.
    int gap = (f.GetSpaceSize() + 1) / 4;
    if (f.GetSpaceSize() >= 2 * stemW)
        ++gap;
    const int thickness = BeamThickness (*this, ctx);
    // Under tablature strings every stem goes down to the beam.
    const bool underStrings = CNote::StemsUnderStrings (ctx);
    const bool up = firstPart.Has (TBeamPart::kLeftUp) && !underStrings;
    const bool rightUp = firstPart.Has (TBeamPart::kRightUp) && !underStrings;
    TEnds e = GetSegmentEnds (w, ctx);
    const auto window = SystemWindow (e, ctx);
    const bool cutStart = e.start.x < window.first, cutEnd = e.end.x > window.second;

    // Stems: from each notated note's head to the beam line.
    CRawHead* notes[kMaxNotes];
    int noteBars[kMaxNotes];
    // Without stems nothing is collected, so the further segments below fall back to their own
    // stored positions.
    const int count = Has (kNoStems) ? 0 : CollectNotes (notes, kMaxNotes, ctx, noteBars);
    struct TStemEnd
    {
        int x, y1, y2;
        int slot;
        int bar; // measures after the beam's
        bool up;
    };
    std::vector<TStemEnd> stems;
    for (int i = 0; i < count; ++i)
    {
        if (notes[i]->type != ItemType::kNote)
            continue;
        const auto& note = *static_cast<const CNote*> (notes[i]);
        if (note.GetHeadCount() == 0)
            continue;
        auto geometry = note.GetStemGeometry (w, ctx);
        const bool stemUp = note.IsStemUp() && !underStrings;
        if (underStrings)
        {
            geometry.x = note.GetNoteX (w, ctx) + w / 2;
            geometry.y1 = CNote::TabStemTopY (ctx);
        }
        // A note of a later measure stands at its slot there.
        if (noteBars[i] > 0)
            geometry.x += f.GetSpanEndX (noteBars[i], note.slot, 0) - f.SlotToX (note.slot);
        // Inner stems end on the interpolated line, while the outermost notes take the exact end
        // heights, unless that end is on another system.
        int y2 = LineY (e, geometry.x);
        if (i == 0 && !cutStart)
            y2 = e.start.y;
        else if (i == count - 1 && !cutEnd)
            y2 = e.end.y;
        // Runs the stem one stem width past the line, away from the head, so it ends inside the
        // beam.
        y2 += stemUp ? -stemW : stemW;
        stems.push_back ({geometry.x, geometry.y1, y2, note.slot, noteBars[i], stemUp});
    }
    // A stub is one head width long and level. This comes after the stems, which need the full
    // line, and the fixed end is copied before the other one moves: with width 10 and start 50, a
    // left stub runs from 40 to 50.
    if (firstPart.IsFractional() && !Has (kIsTremolo))
    {
        if (firstPart.IsFractionalLeft())
            e.end = {e.start.x, e.start.y}, e.start.x -= w;
        else
            e.start = {e.end.x, e.end.y}, e.end.x += w;
    }

    // Over a system break only the part on this system is drawn, with the stems of its
    // notes here; the line keeps its slope.
    CutToWindow (e, window);

    a.SetColour (DrawColourFor (selected && !dc.printing, -1, ctx));
    if (!Has (kNoStems) || Has (kIsTremolo))
        for (size_t i = 0; i < stems.size(); ++i)
        {
            // A broken beam keeps only its first and last stems.
            if (Has (kBroken) && i != 0 && i + 1 != stems.size())
                continue;
            const auto& s = stems[i];
            // Stems more than a head width beyond the cut line belong to another system.
            if (s.x < std::min (e.start.x, e.end.x) - w || s.x > std::max (e.start.x, e.end.x) + w)
                continue;
            // As an unbeamed note's stem: inside the head's right edge when up, its left edge when down.
            a.DrawVLine ((float) s.x, (float) s.y1, (float) s.y2, (float) stemW, s.up ? 2 : 0);
        }

    const bool leftFeather = Has (kLeftFeathered);
    const bool rightFeather = Has (kRightFeathered);
    // The line ends go into every call, so each piece and level shares the primary beam's slope
    // and feathering.
    auto piece = [&] (TPoint from, TPoint to, int level)
    { a.DrawBeam (e.start, e.end, from, to, thickness, level, gap, leftFeather, rightFeather); };
    auto pieces = [&] (TPoint from, TPoint to, int level)
    {
        if (Has (kBroken))
        {
            // A broken beam is drawn as two pieces of one and a half spaces, one at each end; with
            // space 8 each is 12 units long.
            const int len = f.GetSpaceSize() * 3 / 2;
            piece (from, {from.x + len, LineY (e, from.x + len)}, level);
            piece ({to.x - len, LineY (e, to.x - len)}, to, level);
        }
        else
            piece (from, to, level);
    };
    // The primary beam covers the outer stems whole.
    TPoint primaryStart = e.start, primaryEnd = e.end;
    if (!Has (kNoStems))
    {
        // An upward stem lies left of its x and a downward one right of it, so the beam is widened
        // on that side.
        if (up && !firstPart.IsFractional() && !cutStart)
            primaryStart.x -= stemW;
        if (!rightUp && !cutEnd)
            primaryEnd.x += stemW;
    }
    pieces (primaryStart, primaryEnd, 0);
    if (firstPart.tuplet != 0 && !HasStaffFlag (kHideTuplet) && !Has (kBroken))
    {
        const int mx = (e.start.x + e.end.x) / 2;
        DrawTupletNumber (a, firstPart.tuplet, {mx, LineY (e, mx)}, up, ctx);
    }

    // Further segments: ends at their notes' stems, or at their own positions for tremolo
    // beams, beams without notes and ends in later measures. A segment whose end notes
    // in this measure are gone is not drawn; the record keeps it.
    for (int i = 1; i < segmentCount; ++i)
    {
        const auto& s = Part (i);
        TPoint from, to;
        if (Has (kIsTremolo) || stems.empty())
        {
            from.x = f.GetSpanEndX (s.startBar, s.startSlot, s.startHOffset);
            to.x = f.GetSpanEndX (s.endBar, s.endSlot, s.endHOffset);
        }
        else
        {
            // Matches bar and slot together, since the same slot can occur in several bars.
            auto find = [&stems] (int bar, int slotValue) -> const TStemEnd*
            {
                for (const auto& st : stems)
                    if (st.slot == slotValue && st.bar == bar)
                        return &st;
                return nullptr;
            };
            // An end in a later measure without a stem found there (on another system)
            // lies at its own position.
            const auto* a1 = find (s.startBar, s.startSlot);
            const auto* a2 = find (s.endBar, s.endSlot);
            if ((a1 == nullptr && s.startBar == 0) || (a2 == nullptr && s.endBar == 0))
                continue;
            from.x = a1 != nullptr ? a1->x + f.ToUnits (s.startHOffset)
                                   : f.GetSpanEndX (s.startBar, s.startSlot, s.startHOffset)
                                         + (s.Has (TBeamPart::kLeftUp) ? w : 0);
            to.x = a2 != nullptr ? a2->x + f.ToUnits (s.endHOffset)
                                 : f.GetSpanEndX (s.endBar, s.endSlot, s.endHOffset) + (s.Has (TBeamPart::kRightUp) ? w : 0);
        }
        if (s.IsFractional())
        {
            // The stub is as long as a head but at most one staff space: width 10 with space 8
            // gives 8.
            const int stub = std::min (std::max (w, 1), f.GetSpaceSize());
            if (s.IsFractionalLeft())
                to.x = from.x, from.x -= stub;
            else
                from.x = to.x, to.x += stub;
        }
        from.x = std::max (from.x, window.first);
        to.x = std::min (to.x, window.second);
        if (to.x <= from.x)
            continue; // on another system
        // Heights are taken after the clipping, so a segment cut at a system break still lies on
        // the line.
        from.y = LineY (e, from.x) + f.ToUnits (s.startVOffset);
        to.y = LineY (e, to.x) + f.ToUnits (s.endVOffset);
        // Level 1 is the primary beam, at offset 0. Further levels count positive for stems up and
        // negative for stems down, and flipSide reverses the sign: level 2 gives 1 for stems up,
        // or -1 when flipped.
        int level = s.GetLevel() - 1;
        if (!up)
            level = -level;
        if (s.Has (TBeamPart::kFlipSide))
            level = -level;
        pieces (from, to, level);
        if (s.tuplet != 0 && !HasStaffFlag (kHideTuplet))
        {
            const int mx = (from.x + to.x) / 2;
            // The number is moved clear of the stacked levels: with level 2 and gap 3 it shifts 6
            // units, upward for stems up and downward otherwise.
            DrawTupletNumber (a, s.tuplet, {mx, LineY (e, mx) - (up ? 1 : -1) * s.GetLevel() * gap}, up, ctx);
        }
    }

    if (selected)
    {
        const int side = (int) ScaleSize (3.0f, ctx);
        if (!cutStart)
            a.DrawHandle (e.start.x, e.start.y, side / 2, true);
        if (!cutEnd)
            a.DrawHandle (e.end.x, e.end.y, side / 2, true);
    }
    // Undoes the colour set before the stems, so it does not carry over to what is drawn next.
    ResetDrawColour (a);
}
} // namespace kantorel
