/*
 * Builds, places, draws and edits tie records. CreateTies picks a side for each chosen head of a
 * note and fills a record through SetupTie. For drawing, Piece selects the slots, offsets and
 * height in force, GetAnchorPoints turns them into two end points, and GetShapePoints adds the
 * arc's middle, giving the three points that DrawShape needs. The sign of height carries the side,
 * positive for above. The five childOffsets are a part's corrections, added to the main values
 * only where PartOffsetsApply holds.
 */
#include "items/Tie.h"

#include "items/DragState.h"
#include "items/ItemBuffer.h"
#include "items/Note.h"
#include "settings/FontXml.h"
#include "util/Xml.h"
#include "items/ItemContext.h"
#include "render/Artist.h"
#include "render/MusicGlyphs.h"

#include <algorithm>
#include <cstring>

namespace kantorel
{
namespace
{
int BlackHeadWidth (const CItemContext& ctx)
{
    auto& artist = CurrentArtist();
    artist.SetMusicFont ((int) ctx.GetMusicSize());
    return std::max (1, artist.GetGlyphWidth (Glyph::noteheadBlack));
}

// The head of a found note at the tie's position, or null.
TNoteHead* LinkedHead (TFoundItem found, int sPos)
{
    if (found.item == nullptr || found.item->type != 144)
        return nullptr;
    // The cast relies on the type test above. The pointer returned leads into the note itself, so
    // Delete changes the stored head through it; with two heads on one position the first is
    // taken.
    auto* note = static_cast<CRawNote*> (found.item);
    for (int i = 0; i < note->GetHeadCount(); ++i)
        if (note->Head (i).sPos == sPos)
            return &note->Head (i);
    return nullptr;
}
} // namespace

void CTie::SetupTie (int staff, int headStaff, int clockAt, int slotAt, int endSlotAt, int sPos, int voice,
                     bool nextMeasure, bool above, bool isShort)
{
    // Clears everything behind the common header first, so that fields not set below, such as
    // childOffsets, start at 0; run later, it would wipe the values just stored.
    std::memset (Bytes() + kBarItemHeaderSize, 0, kSize - kBarItemHeaderSize);
    Init (30, kSize);
    SetVoice (voice);
    clock = (int16_t) clockAt;
    slot = (int16_t) slotAt;
    CBarItem::SetStaff (staff);
    SetStartStaff (headStaff);
    SetEndStaff (headStaff);
    startSPos = endSPos = (int16_t) sPos;
    endSlot = (int16_t) endSlotAt;
    endBar = nextMeasure ? 1 : 0;
    style = 0;
    SetAboveBit (above);
    const int h = isShort ? 75 : 100;
    height = (int16_t) (above ? h : -h);
    startVOffset = endVOffset = 0;
}

CTie::TPiece CTie::Piece (const CItemContext& ctx) const
{
    // The piece on the following system starts just before its first measure and ends
    // at that measure's first slot, with a flatter arc.
    if (ctx.GetSystemPiece() > 0)
        return {-1, 0, 0, -300, -25, height > 0 ? 75 : -75};
    if (ctx.PartOffsetsApply())
        return {slot,
                EffectiveEndBar (ctx),
                EffectiveEndSlot (ctx),
                startHOffset + childOffsets[0],
                endHOffset + childOffsets[2],
                height + childOffsets[4]};
    return {slot, EffectiveEndBar (ctx), EffectiveEndSlot (ctx), startHOffset, endHOffset, height};
}

void CTie::GetAnchorPoints (TPoint& start, TPoint& end, const CItemContext& ctx) const
{
    SelectStaff (ctx);
    const auto& f = ctx;
    const auto& eng = ctx.GetEngraver();
    const TPiece piece = Piece (ctx);
    // Slot -1, the continuation piece, gets no inset. Otherwise both ends move inward: with
    // tieXOffset 10 the start offset gains 10 and the end offset loses 10.
    const int xOffset = piece.slot >= 0 ? eng.tieXOffset : 0;
    start.x = f.SlotToX (piece.slot) + f.ToUnits (piece.startHOffset + xOffset);
    end.x = f.GetSpanEndX (piece.endBar, piece.endSlot, piece.endHOffset - xOffset);
    const int startV = startVOffset + (ctx.PartOffsetsApply() ? childOffsets[1] : 0);
    // Drawing y grows downward, so a tie above subtracts tieYOffset. Both ends take the level of
    // startSPos and the start's vertical offset; endVOffset is not read here.
    const int v = piece.height >= 0 ? startV - eng.tieYOffset : startV + eng.tieYOffset;
    start.y = end.y = f.StaffPosToY (startSPos, GetStartStaff()) + f.ToUnits (v);
}

int CTie::GetShapePoints (TPoint* points, const CItemContext& ctx) const
{
    const auto& f = ctx;
    const int space = std::max (1, f.GetSpaceSize());
    TPoint start, end;
    GetAnchorPoints (start, end, ctx);
    const int h = Piece (ctx).height;
    const int span = end.x - start.x;
    // Spans over 12 spaces get extra lift. With space 8 and span 160, g = (32 + 4000 - 1) / 64 =
    // 62, so a height of 100 becomes a lift of 162. The span is taken before the ends are trimmed.
    const int g = span > 12 * space ? (4 * space + 25 * span - 1) / (8 * space) : 0;
    if (IsRhythmicLine())
    {
        const int half = space / 2;
        if (h < 1)
        {
            end.x -= half;
            start.x += half;
        }
        else
        {
            start.y -= half;
            end.y -= half;
            start.x += space;
        }
    }
    // The piece on the following system starts after its clef and key; the first piece
    // of a tie into the next system ends at the right edge of its own.
    if (f.GetSystemPiece() > 0)
        start.x = std::max (start.x + BlackHeadWidth (ctx), f.GetSystemFirstBarX() - 2 * space);
    else
        start.x += BlackHeadWidth (ctx);
    if (end.x > f.GetSystemRightX() && f.GetSystemRightX() > start.x)
        end.x = f.GetSystemRightX() - space / 2;
    // Too short a tie is widened to 4 units, one unit at a time on alternate sides.
    if (end.x - start.x < 4)
    {
        // Works for reversed ends too: start 100 and end 98 give deficit 6, so they become 97 and
        // 101. The 64-bit difference cannot overflow, however far apart the ends lie.
        const int64_t deficit = 4 - ((int64_t) end.x - start.x);
        start.x = (int) (start.x - (deficit + 1) / 2);
        end.x = (int) (end.x + deficit / 2);
    }
    TPoint middle;
    middle.x = start.x + (end.x - start.x) / 2;
    const int lift = h < 0 ? h - g : h + g;
    // With lift 162 and space 8 the terms are (1296 + 49) / 100 = 13 and (128 + 49) / 100 = 1, so
    // the middle sits 14 units above the end; lift -162 puts it 12 below.
    middle.y = end.y - (lift * space + (lift >= 0 ? 49 : -49)) / 100 - (space * 16 + 49) / 100;
    if (h >= 1)
    {
        start.y -= 1;
        end.y -= 1;
    }
    points[0] = start;
    points[1] = middle;
    points[2] = end;
    return 3;
}

void CTie::DrawShape (CArtist& artist, const TPoint* p, int count, const CItemContext& ctx)
{
    if (count < 3)
        return;
    const int thickness = ctx.GetEngraver().tieThickness != 0 ? ctx.GetEngraver().tieThickness : 16;
    TTieShape shape{p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y};
    artist.DrawTie (shape, PageToDrawing (*this, (float) thickness, ctx), ctx.GetSpaceSize(), style);
}

// Handle 0 is the start, 1 the arc's middle, any other the end; alt moves the whole tie. Dragging
// the middle up gives a negative dy, which is subtracted so that height grows.
void CTie::DragBy (int handle, int dx, int dy, bool alt, bool part)
{
    auto add = [] (int16_t& v, int d) { v = (int16_t) juce::jlimit (-32768, 32767, v + d); };
    // A part view changes the part offsets: start h, start v, end h, end v, height.
    int16_t& sh = part ? childOffsets[0] : startHOffset;
    int16_t& sv = part ? childOffsets[1] : startVOffset;
    int16_t& eh = part ? childOffsets[2] : endHOffset;
    int16_t& ev = part ? childOffsets[3] : endVOffset;
    int16_t& h = part ? childOffsets[4] : height;
    if (alt)
    {
        add (sh, dx);
        add (eh, dx);
        add (sv, dy);
    }
    else if (handle == 0)
    {
        add (sh, dx);
        add (sv, dy);
    }
    else if (handle == 1)
        add (h, -dy);
    else
    {
        add (eh, dx);
        add (sv, dy);
    }
    // The end handle also writes the start's vertical offset, and this copy keeps both ends level
    // whichever handle moved.
    ev = sv;
    if (! part)
        SetAboveBit (height >= 0);
}

bool CTie::HasPartOffsets() const
{
    for (auto v : childOffsets)
        if (v != 0)
            return true;
    return false;
}

void CTie::Drag (TDragContext& c, const CItemContext& ctx)
{
    DragBy (c.hit.part, ctx.FromUnits (c.dx), ctx.FromUnits (c.dy), DragState().alt, ctx.PartOffsetsApply());
}

void CTie::Flip (const CItemContext& ctx)
{
    if (ctx.PartOffsetsApply())
    {
        // In a part view only the part corrections change: the tie drawn there turns over
        // (its height and offset as drawn change sign), the full score's tie, which takes
        // the corrections, keeps its side, and a part built again draws the same.
        const auto mirror = [] (int main, int16_t& part)
        { part = (int16_t) std::clamp (-2 * main - part, -32768, 32767); };
        // A height of 100 with part offset 20 is drawn as 120; the new offset -200 - 20 = -220
        // draws it as -120. A second flip gives -200 + 220 = 20 again.
        mirror (height, childOffsets[4]);
        mirror (startVOffset, childOffsets[1]);
        mirror (endVOffset, childOffsets[3]);
        return;
    }
    height = (int16_t) -height;
    startVOffset = (int16_t) -startVOffset;
    endVOffset = (int16_t) -endVOffset;
    SetAboveBit (height >= 0);
}

void CTie::CopyPartOffsets (const CBarItem* source)
{
    // The size test keeps a shorter record from being read past its end. A null source, another
    // type or a short record clears the offsets instead of leaving the old ones.
    if (source != nullptr && source->type == type && source->size >= kSize)
        std::memcpy (childOffsets, static_cast<const CTie*> (source)->childOffsets, sizeof (childOffsets));
    else
        std::memset (childOffsets, 0, sizeof (childOffsets));
}

void CTie::Delete (const CItemContext& ctx)
{
    const auto& services = ctx;
    // Each linked head loses its tie flag before the tie is marked deleted. A note or head that is
    // not found skips its step, and the tie is still marked.
    if (auto* head = LinkedHead (services.FindEndNote (*this), endSPos))
            head->SetTieIn (false);
    if (auto* head = LinkedHead (services.FindStartNote (*this), startSPos))
            head->SetTieOut (false);
    MarkDeleted (ctx);
}

void CTie::WriteXml (XmlOut& e) const
{
    WriteTieXml (e);
    e.setAttribute ("height", height);
    XmlSetShortList (e, "childOffsets", childOffsets, 5);
}

void CTie::ReadXml (const XmlNode& e)
{
    ReadTieXml (e);
    height = (int16_t) XmlGetInt (e, "height", 0, -32768, 32767);
    XmlGetShortList (e, "childOffsets", childOffsets, 5);
    size = kSize;
}

bool CreateTies (CRawNote& note, bool sameMeasure, int endSlotAt, int voiceCount, CItemArray& items, bool selectedOnly)
{
    const int n = note.GetHeadCount();
    int highest = -1, lowest = -1;
    for (int i = 0; i < n; ++i)
    {
        if (note.Head (i).IsHidden())
            continue;
        // The extremes are taken over all visible heads, even with selectedOnly, so a selected
        // inner head of a chord is still treated as an inner one. Of equal pitches the first head
        // is kept.
        if (highest < 0 || note.Head (i).pitch > note.Head (highest).pitch)
            highest = i;
        if (lowest < 0 || note.Head (i).pitch < note.Head (lowest).pitch)
            lowest = i;
    }
    if (highest < 0)
        return true;
    int common = (note.Head (highest).GetHOffset() == 1 || note.Head (lowest).GetHOffset() == 1) ? 100 : 0;
    if (note.GetIndex() <= 1)
        common += 50;

    int forced = 0; // 1 above, -1 below for the heads that follow
    for (int i = 0; i < n; ++i)
    {
        auto& h = note.Head (i);
        if (h.IsHidden() || (selectedOnly && !h.IsSelected()))
            continue;
        bool above;
        if (note.IsRhythmic())
            above = !note.IsStemUp();
        else if (n == 1 || highest == lowest)
            above = voiceCount <= 1 ? !note.IsStemUp() : (note.GetVoice() == 1 || note.GetVoice() == 5);
        else if (i == highest)
            above = true;
        else if (i == lowest)
            above = false;
        else if (h.GetHOffset() < 0 && h.sPos > 0)
        {
            // The forced side holds for later inner heads until another displaced head changes it,
            // so the result depends on the order of the heads; the highest and lowest heads
            // neither use nor change it.
            above = false;
            forced = -1;
        }
        else if (h.GetHOffset() == 1 && h.sPos <= 0)
        {
            above = true;
            forced = 1;
        }
        else if (forced != 0)
            above = forced > 0;
        else
            above = h.sPos > 0;

        alignas (8) uint8_t bytes[CTie::kSize]{};
        auto& tie = *reinterpret_cast<CTie*> (bytes);
        tie.SetupTie (note.GetStaff(), juce::jlimit (0, 7, note.GetStaff() + h.GetStaff()), note.clock, note.slot,
                      endSlotAt, h.sPos, note.GetVoice(), !sameMeasure, above, note.GetIndex() >= 5);
        // One dot moves the start by another 75, two by 125. A chord whose highest head has offset
        // 1, with index 4 and one dot, starts at 100 + 75 = 175.
        tie.startHOffset = (int16_t) (common + (note.GetNumDots() > 0 ? 25 + 50 * note.GetNumDots() : 0));
        tie.endHOffset = (int16_t) (h.GetHOffset() < 0 ? h.GetHOffset() * 100 : 0);
        tie.SetPitch (h.pitch);
        tie.SetRhythmicLine (note.IsRhythmic() && (h.GetHeadType() == 2 || h.GetHeadType() == 3));
        tie.SetTransient (true);
        items.AppendItem (tie);
        if (selectedOnly)
            h.SetSelected (false);
    }
    return true;
}
} // namespace kantorel
