/*
 * Base behaviour of score item records. Questions about bounds, colour, selection or subtype go
 * back through Ops(), so a kind's own version is used even when a base method started the call.
 * Hit tests, overlap tests, outlines and repaints all rest on the bounds the handler gives, and
 * pixel conversion rests on the drawing settings of the item context. The XML methods carry size,
 * type and scale, and the enclosure functions store, place and stroke the frame around text-like
 * items.
 */
#include "items/ScoreItem.h"

#include "items/DragState.h"
#include "items/DrawContext.h"
#include "items/ItemContext.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "render/Artist.h"
#include "util/Xml.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace kantorel
{
namespace
{
// Turns a rectangle with negative sides into the same area with positive ones: x 10 and width -4
// become x 6 and width 4. StrictOverlap treats a negative side as empty, so bounds that may run
// backwards have to pass through here first.
TRect Normalised (TRect r)
{
    if (r.getWidth() < 0)
        r = TRect (r.getX() + r.getWidth(), r.getY(), -r.getWidth(), r.getHeight());
    if (r.getHeight() < 0)
        r = TRect (r.getX(), r.getY() + r.getHeight(), r.getWidth(), -r.getHeight());
    return r;
}

// True only for a shared area: spans from 0 to 10 and from 10 to 20 touch but do not overlap, and
// a box with a zero or negative side overlaps nothing.
bool StrictOverlap (const TRect& a, const TRect& b)
{
    return a.getWidth() > 0 && a.getHeight() > 0 && b.getWidth() > 0 && b.getHeight() > 0 && a.getX() < b.getRight() &&
           b.getX() < a.getRight() && a.getY() < b.getBottom() && b.getY() < a.getBottom();
}

constexpr int kStepLimit = 1 << 20; // bounds the FromPixels search on odd scales
} // namespace

void CScoreItem::Clear()
{
    const int keepSize = size;
    const int keepType = type;
    // Size and type lie in the wiped range, which is why they are saved above and put back below.
    // The reserved bytes before them stay as they are, and the scale goes back to 0.
    if (keepSize > 8)
        std::memset (Bytes() + 8, 0, (size_t) std::min (keepSize, (int) kMaxItemSize) - 8);
    size = (int16_t) keepSize;
    type = (uint8_t) keepType;
}

void CScoreItem::DrawAll (CArtist& artist, const CItemContext& ctx)
{
    Ops().Draw (*this, artist, ctx);
}

void CScoreItem::DeselectAll()
{
    Ops().Deselect (*this, kWholeItem);
}

juce::Colour CScoreItem::DrawColourFor (bool selected, int part, const CItemContext& ctx) const
{
    const auto& context = ctx.GetDrawing();
    if (selected)
        return context.selectionColour;
    if (context.highlightMode)
        return context.highlightColour;
    if (context.colourByVoice)
    {
        const int entry = part == -1 ? Ops().GetColour (*this) : part;
        // The mask keeps the index within eight palette entries, so entry 9 takes colour 1.
        return context.voicePalette[(size_t) (entry & 7)];
    }
    return juce::Colours::black;
}

// The destination must have room for the whole size, not just the header. A size below the
// header's is refused and leaves the destination untouched.
bool CScoreItem::CopyTo (void* destination) const
{
    if (destination == nullptr || size < kRecordHeaderSize)
        return false;
    std::memcpy (destination, this, (size_t) size);
    return true;
}

// Returns null when the size is too small or memory runs out. The block comes from malloc, so it
// has to go back through FreeItem or a TItemPtr, not through delete.
CScoreItem* CScoreItem::Clone() const
{
    if (size < kRecordHeaderSize)
        return nullptr;
    void* block = std::malloc ((size_t) size);
    if (block == nullptr)
        return nullptr;
    CopyTo (block);
    return static_cast<CScoreItem*> (block);
}

void FreeItem (CScoreItem* item)
{
    std::free (item);
}

THit CScoreItem::HitTest (TPoint p, const CItemContext& ctx) const
{
    TRect r;
    Ops().GetBounds (*this, r, ctx);
    return r.contains (p);
}

void CScoreItem::GetBounds (TRect& out, const CItemContext& ctx) const
{
    Ops().GetPartBounds (*this, out, kWholeItem, ctx);
}

// The bounds are normalised first, so bounds with negative sides can still match; OverlapsRect
// takes them as they come and finds no overlap for them.
bool CScoreItem::IntersectsRect (const TRect& rect, const CItemContext& ctx) const
{
    TRect r;
    Ops().GetBounds (*this, r, ctx);
    return StrictOverlap (Normalised (r), rect);
}

// The caller's array needs room for four points; they run clockwise from the top left.
int CScoreItem::GetOutline (TPoint* points, const CItemContext& ctx) const
{
    TRect r;
    Ops().GetBounds (*this, r, ctx);
    points[0] = r.getTopLeft();
    points[1] = r.getTopRight();
    points[2] = r.getBottomRight();
    points[3] = r.getBottomLeft();
    return 4;
}

bool CScoreItem::OverlapsRect (const TRect& rect, const CItemContext& ctx) const
{
    TRect r;
    Ops().GetBounds (*this, r, ctx);
    return StrictOverlap (r, rect);
}

void CScoreItem::Invalidate (const CItemContext& ctx) const
{
    TRect r;
    Ops().GetBounds (*this, r, ctx);
    ctx.RepaintArea (Normalised (r));
}

int CScoreItem::ComputeSize() const
{
    return FixedSizeOfType (*this);
}

juce::String CScoreItem::GetTypeName() const
{
    if (type == 11)
    {
        // The byte at offset 18 is read only when the record is long enough to hold it. A shorter
        // record gets -1 and so takes the last name, as does a value not tested for.
        const int kind = size > 18 ? Bytes()[18] : -1;
        return kind == 9 ? "FirstEnding" : kind == 10 ? "FinalEnding" : kind == 8 ? "Repeat" : "Jumper";
    }
    if (type == 32)
    {
        static constexpr const char* names[] = {"GraphicRect", "GraphicRndRect", "GraphicOval", "GraphicLine",
                                                "GraphicCurve"};
        // The subtype indexes the names above, so their order must follow the subtype codes; one
        // outside 0 to 4 gets the plain name.
        const int subtype = Ops().GetSubtype (*this);
        return subtype >= 0 && subtype <= 4 ? names[subtype] : "Graphic";
    }
    return ItemTypeInfo (type).name;
}

bool CScoreItem::HasSelection() const
{
    return Ops().IsSelected (*this);
}

TDragTaskPtr CScoreItem::NewDragTask (const THit& hit)
{
    return NewPlainDragTask (hit);
}

void CScoreItem::BeginDrag (TDragContext& c)
{
    // The base starts a drag with nothing pending, on the part its press hit (a handle
    // of a line, the figure of a tempo mark).
    c.hit.pendingDx = 0;
    c.hit.pendingDy = 0;
}

// The length leaves out the eight reserved bytes, so a record of 20 bytes is written as 12, and
// ReadItemAttributes adds them back. A zero scale is left out because the reader falls back to
// zero.
void CScoreItem::WriteXml (XmlOut& e) const
{
    e.setAttribute ("length", size - 8);
    e.setAttribute ("status", type);
    if (scalePct != 0)
        e.setAttribute ("scalePct", scalePct);
}

void CScoreItem::ReadXml (const XmlNode& e) { ReadItemAttributes (TItemAttributes (e)); }

void CScoreItem::ReadItemAttributes (const TItemAttributes& a)
{
    // The stored length is a hint: the size is kept between the kind's fixed size and
    // the largest record, and made even so that the next record stays aligned.
    const int fixed = std::max (FixedSizeOfType (*this), (int) kRecordHeaderSize);
    const int length = a.Int ("length", size - 8, -8, kMaxItemSize);
    const int newSize = juce::jlimit (fixed, (int) kMaxItemSize, length + 8);
    // Adding 1 and clearing the lowest bit rounds up to even: a length of 13 gives 21 bytes and is
    // stored as 22, while 22 stays.
    size = (int16_t) std::min ((newSize + 1) & ~1, (int) kMaxItemSize);
    // A status naming another kind is taken only when this record can hold that kind;
    // the reader revives by the same status, so this guards damaged or hand-made input.
    const int status = a.Int ("status", type, -1, 256);
    // The fit is judged by the size settled just above, so this step has to come after it.
    if (status != type && IsListedType (status) && status != kEndMarkerType && ItemTypeInfo (status).fixedSize <= size)
        type = (uint8_t) status;
    scalePct = (uint8_t) a.Int ("scalePct", 0, 0, 255);
}

// Each record is asked through its own handler, and subtypes are compared only when the type codes
// agree.
bool CScoreItem::IsSameKind (const CScoreItem& other) const
{
    return type == other.type && Ops().GetSubtype (*this) == other.Ops().GetSubtype (other);
}

// Draws nothing at base level; the result is the scaled glyph size with its fraction cut off.
int CScoreItem::DrawGlyphScaled (CArtist&, const TGlyphRecord& glyph, const CItemContext& ctx)
{
    return (int) Ops().ScaleSize (*this, glyph.size, ctx);
}

// Without a current score the value passes unchanged, printing takes four times the size, and
// otherwise the scale is zoom + 25 percent, so a zoom of 100 turns 16 into 20. UnscaleSize mirrors
// these branches and must change with them, as FromPixels starts from it.
float CScoreItem::ScaleSize (float v, const CItemContext& ctx) const
{
    const auto& context = ctx.GetDrawing();
    if (!context.scoreCurrent)
        return v;
    if (context.printing)
        return v * 4.0f;
    return v * (float) (context.zoom + 25) / 100.0f;
}

float CScoreItem::UnscaleSize (float v, const CItemContext& ctx) const
{
    const auto& context = ctx.GetDrawing();
    if (!context.scoreCurrent)
        return v;
    if (context.printing)
        return v / 4.0f;
    const int scale = context.zoom + 25;
    // A scale of zero or less would divide by zero or turn the sign, so the value then passes
    // unchanged.
    return scale > 0 ? v * 100.0f / (float) scale : v;
}

// One pixel is 16 scaled units, cut toward zero: at zoom 100, 16 scales to 20 and gives pixel 1.
// ToPixelsF keeps the fraction.
int CScoreItem::ToPixels (float v, const CItemContext& ctx) const
{
    return (int) (Ops().ScaleSize (*this, v, ctx) / 16.0f);
}

float CScoreItem::ToPixelsF (float v, const CItemContext& ctx) const
{
    return Ops().ScaleSize (*this, v, ctx) / 16.0f;
}

// Looks for the smallest value that ToPixels turns into n. The inverse scale gives a first guess,
// which truncation can leave slightly off, so the loops step it up, then down, then to the low end
// of the values sharing that pixel. At zoom 50, n = 1 guesses 21, which gives pixel 0; one step to
// 22 gives 1.
int CScoreItem::FromPixels (int n, const CItemContext& ctx) const
{
    const auto& ops = Ops();
    int v = (int) (ops.UnscaleSize (*this, (float) n, ctx) * 16.0f);
    for (int i = 0; i < kStepLimit && ops.ToPixels (*this, (float) v, ctx) < n; ++i)
        ++v;
    for (int i = 0; i < kStepLimit && ops.ToPixels (*this, (float) v, ctx) > n; ++i)
        --v;
    for (int i = 0; i < kStepLimit && ops.ToPixels (*this, (float) (v - 1), ctx) == n; ++i)
        --v;
    return v;
}

void CScoreItem::GetAnchorPoints (TPoint& start, TPoint& end, const CItemContext& ctx) const
{
    TRect r;
    Ops().GetBounds (*this, r, ctx);
    start = r.getTopLeft();
    end = r.getBottomRight();
}

// Inserts n zeroed bytes at position and grows the size. The tail moves up in place, so the caller
// must own room bytes from the record's start. A position inside the header, an odd n, which would
// break the two-byte alignment, or a result beyond the limits is refused with nothing changed.
bool CScoreItem::OpenGap (int position, int n, int room)
{
    if (position < kRecordHeaderSize || position > size || n <= 0 || (n & 1) != 0 ||
        size + n > std::min (room, (int) kMaxItemSize))
        return false;
    // The tail has to move before the gap is zeroed, and its old and new places may overlap, hence
    // memmove.
    std::memmove (Bytes() + position + n, Bytes() + position, (size_t) (size - position));
    std::memset (Bytes() + position, 0, (size_t) n);
    size = (int16_t) (size + n);
    return true;
}

int CScoreItem::GetStartStaff() const
{
    return Ops().GetStaff (*this);
}

void CScoreItem::SetStartStaff (int v)
{
    Ops().SetStaff (*this, v);
}

void CScoreItem::Remove (const CItemContext& ctx)
{
    Ops().Delete (*this, ctx);
}

// Only the two voices are compared here.
bool CScoreItem::IsSameVoiceAndAlteration (const CBarItem& other) const
{
    return Ops().GetVoice (*this) == other.Ops().GetVoice (other);
}

// The bounds text holds x offset, y offset, width margin and height margin in that order, and
// ReadEnclosureXml relies on it.
void WriteEnclosureXml (const TEnclosure& enclosure, XmlOut& e)
{
    e.setAttribute ("enclType", enclosure.kind);
    e.setAttribute (
        "enclBounds",
        TRect (enclosure.xOffset, enclosure.yOffset, enclosure.widthMargin, enclosure.heightMargin).toString());
    e.setAttribute ("enclThickness", enclosure.thickness);
}

void ReadEnclosureXml (TEnclosure& enclosure, const XmlNode& e)
{
    enclosure.kind = (uint8_t) XmlGetInt (e, "enclType", 0, 0, 255);
    juce::StringArray parts;
    parts.addTokens (e.getStringAttribute ("enclBounds"), " ,", "");
    parts.removeEmptyStrings();
    int values[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4 && i < parts.size(); ++i)
    {
        int64_t v = 0;
        // A token that is not an integer leaves its value at 0, and a number beyond 16 bits is
        // held to the nearer limit.
        if (ParseInteger (parts[i], v))
            values[i] = (int) juce::jlimit<int64_t> (-32768, 32767, v);
    }
    enclosure.xOffset = (int16_t) values[0];
    enclosure.yOffset = (int16_t) values[1];
    enclosure.widthMargin = (int16_t) values[2];
    enclosure.heightMargin = (int16_t) values[3];
    enclosure.thickness = (int16_t) XmlGetInt (e, "enclThickness", enclosure.thickness, -32768, 32767);
}

void CScoreItem::DrawEnclosure (CArtist& a, TPoint topLeft, TPoint bottomRight, const TEnclosure& e,
                                const CItemContext& ctx)
{
    if (e.kind == 3)
        return;
    const auto& ops = Ops();
    // A thickness of 0 or 1 draws one pixel wide at any zoom; larger ones scale but do not fall
    // below that.
    const float t = e.thickness <= 1 ? 1.0f : std::max (1.0f, ops.ToPixelsF (*this, e.thickness, ctx));
    // About 16 hundredths of a space, the measure for corners and ellipse: a space of 20 gives
    // (320 + 49) / 100 = 3.
    const int w = std::max (1, (ctx.GetSpaceSize() * 16 + 49) / 100);
    const int grow = (int) std::ceil (t);
    TRect r = EnclosureFrame (*this, topLeft, bottomRight, e, ctx).expanded (grow);
    const Rect box (r.getX(), r.getY(), std::max (0, r.getWidth()), std::max (0, r.getHeight()));
    switch (e.kind)
    {
        case 0:
            a.StrokeRect (box, t);
            break;
        case 1:
        case 4:
            a.StrokeRoundRect (box, (float) (3 * w), t);
            break;
        case 2:
            a.StrokeEllipse (box.expanded (2 * w), t);
            break;
        default:
        {
            // Lines along the top (5 to 7) or the bottom (8 to 10), with a hook to mid
            // height (6, 9) or an end line of the full height (7, 10).
            const bool top = e.kind <= 7;
            const float y = (float) (top ? box.getY() : box.getBottom());
            a.DrawLine ((float) box.getX(), y, (float) box.getRight(), y, t);
            // Maps 5 to 7 and 8 to 10 alike to 0, 1 and 2: kind 9 gives (9 - 5) % 3 = 1, a hook to
            // mid height.
            const int end = (e.kind - 5) % 3;
            if (end > 0)
            {
                const float other = end == 2 ? (float) (top ? box.getBottom() : box.getY()) : (float) box.getCentreY();
                a.DrawLine ((float) box.getRight(), y, (float) box.getRight(), other, t);
            }
            break;
        }
    }
}

// Taking the smaller and the larger of each pair keeps the frame upright even when negative
// margins cross over: corners at 10 and 20 with a margin of -8 give 12 and 18. The offsets shift
// the finished frame without changing its size.
TRect EnclosureFrame (const CScoreItem& item, TPoint topLeft, TPoint bottomRight, const TEnclosure& enclosure,
                      const CItemContext& ctx)
{
    const auto& ops = item.Ops();
    const int h = ops.ToPixels (item, enclosure.widthMargin, ctx);
    const int v = ops.ToPixels (item, enclosure.heightMargin, ctx);
    const int left = std::min (bottomRight.x + h, topLeft.x - h);
    const int right = std::max (bottomRight.x + h, topLeft.x - h);
    const int top = std::min (bottomRight.y + v, topLeft.y - v);
    const int bottom = std::max (bottomRight.y + v, topLeft.y - v);
    return TRect::leftTopRightBottom (left, top, right, bottom)
        .translated (ops.ToPixels (item, enclosure.xOffset, ctx), ops.ToPixels (item, enclosure.yOffset, ctx));
}
} // namespace kantorel
