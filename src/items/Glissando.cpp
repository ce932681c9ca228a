/*
 * Keeps, draws and edits the line that joins two note heads, with an optional label along it. Join
 * fills the record and flags both heads; MarkDeleted looks for those flags and clears them before
 * the record goes. GetAnchorPoints gives the two ends, and GetLineEnds derives from them the
 * points that drawing, bounds and hit testing share, so the three agree. In a linked part, the
 * ends get further offsets from childOffsets, which Drag changes there in place of the score's
 * own.
 */
#include "items/Glissando.h"

#include "items/DragState.h"
#include "items/Utf8Field.h"
#include "items/LineAndGraphicOps.h"
#include "items/ItemContext.h"
#include "items/ItemTypes.h"
#include "items/RawNote.h"
#include "items/Utf8Field.h"
#include "settings/FontXml.h"
#include "util/Xml.h"
#include "items/ItemContext.h"
#include "items/DrawContext.h"
#include "settings/FontTable.h"
#include "render/Artist.h"
#include "settings/FontXml.h"
#include "render/MusicGlyphs.h"
#include "util/Xml.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kantorel
{
namespace
{
constexpr uint16_t kWavyGlyph = Glyph::wiggleArpeggiatoUp;

// The head of a found note at a staff position and staff that carries a flag.
TNoteHead* FlaggedHead (const TFoundItem& found, int sPos, int staff, bool (TNoteHead::*flag)() const)
{
    if (found.item == nullptr || !IsNote (found.item->type))
        return nullptr;
    auto& note = *static_cast<CRawNote*> (found.item);
    for (int h = 0; h < note.GetHeadCount(); ++h)
    {
        auto& head = note.Head (h);
        // The flag is passed as a pointer to member, so one search serves both GlissOut and
        // GlissIn. A head at the right place without the flag is passed over.
        if (head.sPos == sPos && head.GetStaff() == staff && (head.*flag)())
            return &head;
    }
    return nullptr;
}
} // namespace

juce::String CGlissando::GetText() const
{
    return ReadUtf8Field (text, (int) sizeof (text));
}

void CGlissando::SetText (const juce::String& t)
{
    CopyUtf8Field (t, text, (int) sizeof (text));
}

void CGlissando::SetLineStyle (int lineStyle)
{
    if (lineStyle == 0 || lineStyle == 1)
        style = (uint8_t) lineStyle;
}

void CGlissando::Join (CRawNote& from, int fromHead, CRawNote& to, int toHead, int barSpan, bool wavy, bool labelled)
{
    InitItem (from.GetVoice(), from.clock, from.slot);
    auto& start = from.Head (fromHead);
    auto& end = to.Head (toHead);
    SetStaff (from.GetStaff());
    SetStartStaff (std::clamp (from.GetStaff() + start.GetStaff(), 0, 7));
    SetEndStaff (std::clamp (to.GetStaff() + end.GetStaff(), 0, 7));
    startSPos = start.sPos;
    endSPos = end.sPos;
    SetEndPos (barSpan, to.slot);
    // Each dot of the start note moves the start 50 further on: two dots give 150 + 100 = 250. An
    // accidental shown on the end head pulls the end back by 100, from -50 to -150, to leave room
    // for it.
    startHOffset = (int16_t) (kStartGap + 50 * from.GetNumDots());
    endHOffset = (int16_t) (end.ShowAcc() && end.GetAccidental() != 0 ? kEndGap - 100 : kEndGap);
    SetLineStyle (wavy ? 1 : 0);
    lineThickness = 16;
    // A wavy line gets no label here, even when one is asked for.
    hasText = labelled && ! wavy ? 1 : 0;
    SetTransient (false);
    SetSize (ComputeSize());
    // MarkDeleted finds the heads again through these flags, so they must be set along with the
    // record.
    start.SetGlissOut (true);
    end.SetGlissIn (true);
}

void CGlissando::Edit (const CItemContext& ctx)
{
    ctx.ExecuteCommand (kEditCommand, -1);
}

void CGlissando::GetAnchorPoints (TPoint& start, TPoint& end, const CItemContext& ctx) const
{
    // The tie family's points come first. In a linked part the part's offsets are added to them,
    // so a change in the score still moves the line in the part.
    CTieType::GetAnchorPoints (start, end, ctx);
    if (ctx.IsShowingPart())
    {
        const auto& f = ctx;
        start += TPoint (f.ToUnits (childOffsets[0]), f.ToUnits (childOffsets[1]));
        end += TPoint (f.ToUnits (childOffsets[2]), f.ToUnits (childOffsets[3]));
    }
}

int CGlissando::GetLineEnds (TPoint* points, const CItemContext& ctx) const
{
    const auto& f = ctx;
    TPoint s, e;
    Ops().GetAnchorPoints (*this, s, e, ctx);
    const double dx = e.x - s.x, dy = e.y - s.y;
    const double length = std::hypot (dx, dy);
    // The middle is found by going half the length along the line: from (0, 0) to (30, 40) the
    // length is 50, h is 25 and the middle is (15, 20). A line of no length uses its start, which
    // avoids dividing by zero.
    const int h = (int) length / 2;
    points[0] = s;
    points[1] = length > 0.0 ? TPoint (s.x + (int) (dx * h / length), s.y + (int) (dy * h / length)) : s;
    points[2] = e;
    if (hasText == 0)
        return 3;
    // The text point lies h along the line and 1.1 spaces across it. With a space of 10 and a
    // level line of length 40 from (0, 0), h is 20 and n is -11, giving (20, -11), above the line.
    const double n = -1.1 * f.GetSpaceSize();
    TPoint t =
        length > 0.0 ? TPoint (s.x + (int) ((h * dx - n * dy) / length), s.y + (int) ((n * dx + h * dy) / length)) : s;
    t.x += (txHOffset * f.GetSpaceSize() + 49) / 100;
    // Subtracted because a positive offset means up while y grows downwards. An offset of 50 with
    // a space of 10 gives 549 / 100, a move of 5.
    t.y -= (txVOffset * f.GetSpaceSize() + 49) / 100;
    points[3] = t;
    return 4;
}

void CGlissando::Draw (CArtist& artist, const CItemContext& ctx)
{
    // Must come before drawing, since the points are worked out from the stored end position.
    ClampEndToScore (ctx);
    Ops().DrawSegment (*this, artist, IsSelected(), ctx);
}

void CGlissando::DrawSegment (CArtist& artist, bool selected, const CItemContext& ctx)
{
    TPoint points[4]{};
    const int count = GetLineEnds (points, ctx);
    // Printing turns off both the selection colour and the handles.
    const bool highlight = selected && !ctx.GetDrawing().printing;
    Ops().SetDrawColour (*this, artist, highlight, -1);
    DrawShape (artist, points, count, ctx);
    // Handles go on the start, middle and end; the text point at index 3 gets none.
    if (highlight)
        for (int i = 0; i < 3; ++i)
            artist.DrawHandle (points[i].x, points[i].y, 2, true);
    Ops().ResetDrawColour (*this, artist);
}

void CGlissando::DrawShape (CArtist& artist, const TPoint* p, int count, const CItemContext& ctx)
{
    const auto& f = ctx;
    const TPoint s = p[0], e = p[2];
    const float w = PageToDrawing (*this, (float) lineThickness, ctx);
    // A wavy line ignores the thickness. A straight one is raised by its own width, and is not
    // drawn when that width is zero or less.
    if (style == 1)
        artist.DrawGlyphLine (s, e, kWavyGlyph);
    else if (w > 0.0f)
        artist.DrawLine ((float) s.x, (float) s.y - w, (float) e.x, (float) e.y - w, w);
    if (hasText == 0 || count < 4)
        return;
    int family = fontFamily, fontPoints = fontSize, fontStyleValue = fontStyle;
    // Size 0 means no font was set, so family and style are replaced as well. Font type 1 then
    // changes the family and adds a point, which makes an unset font 10 points.
    if (fontPoints == 0)
    {
        family = FontTable().defaultTextFont.family;
        fontStyleValue = FontTable().defaultTextFont.style;
        fontPoints = 9;
    }
    if (ctx.GetFontType() == 1)
    {
        family = ctx.GetTextFamilyOfFontType();
        fontPoints += 1;
    }
    juce::String label = GetText();
    if (label.isEmpty())
        label = "gliss.";
    artist.PushFont();
    artist.SetFont (family, ScaleSize ((float) fontPoints, ctx), fontStyleValue);
    const double dx = e.x - s.x, dy = e.y - s.y;
    const double length = std::hypot (dx, dy);
    // Measured after SetFont, because the width depends on the font. For a length of 100 and a
    // width of 39, d is 31, then a sixth of a space is added. A label longer than its line starts
    // near the line's start instead of before it.
    const int tw = artist.GetTextWidth (label);
    double d = (length - tw + 1) / 2;
    if (d < 2)
        d = 1;
    d += f.GetSpaceSize() / 6;
    const double n = -(int) (f.GetSpaceSize() * 1.1);
    TPoint at =
        length > 0.0 ? TPoint (s.x + (int) ((dx * d - dy * n) / length), s.y + (int) ((dy * d + dx * n) / length)) : s;
    at.x += (txHOffset * f.GetSpaceSize() + 49) / 100;
    at.y -= (txVOffset * f.GetSpaceSize() + 49) / 100;
    // Whole degrees, cut towards zero: a line that falls 10 over a run of 100 has an angle of 5.7
    // and gives 5.
    const int angle = (int) (std::atan2 (dy, dx) * 180.0 / 3.14159);
    artist.DrawTextRotated (label, (float) at.x, (float) at.y, angle);
    artist.PopFont();
}

void CGlissando::GetBounds (TRect& out, const CItemContext& ctx) const
{
    TPoint p[4]{};
    const int count = GetLineEnds (p, ctx);
    auto box = [] (TPoint a, TPoint b)
    {
        return TRect::leftTopRightBottom (std::min (a.x, b.x), std::min (a.y, b.y), std::max (a.x, b.x),
                                          std::max (a.y, b.y));
    };
    out = box (p[0], p[1]);
    out.setBounds (out.getX() - 1, out.getY() - 1, out.getWidth() + 2, out.getHeight() + 2);
    for (int i = 2; i < count; ++i)
        out = out.getUnion (box (p[i - 1], p[i]));
}

THit CGlissando::HitTest (TPoint pt, const CItemContext& ctx) const
{
    TPoint p[4]{};
    const int count = GetLineEnds (p, ctx);
    // The reach grows with the scale but stops at 6.
    const int t = std::min ((int) ScaleSize (2.0f, ctx), 6);
    const int parts[3] = {0, kMiddlePart, kEndHandle};
    // Tried in the order start, middle, end, so on a very short line the start wins.
    for (int i = 0; i < 3; ++i)
        if (Near (pt, p[i], t))
            return THit::Part (parts[i]);
    if (count < 4)
        return {};
    const int e = (int) ScaleSize (4.0f, ctx);
    // The text is hit within a square around its point, not along the whole label. The left and
    // top edges count, the right and bottom ones do not.
    return THit (p[3].x - e <= pt.x && pt.x < p[3].x + e && p[3].y - e <= pt.y && pt.y < p[3].y + e, kTextPart);
}

void CGlissando::Drag (TDragContext& c, const CItemContext& ctx)
{
    // The pointer moves in drawing units, the offsets count hundredths of a space.
    const int dx = ctx.FromUnits (c.dx), dy = ctx.FromUnits (c.dy);
    const int part = c.hit.part;
    const bool inPart = ctx.IsShowingPart();
    // The middle handle passes both this test and the next, so the whole line moves: a dx of 30
    // adds 30 to both ends. In a part the move goes to childOffsets and leaves the score's offsets
    // alone.
    if (part == 0 || part == kMiddlePart)
    {
        if (inPart)
        {
            childOffsets[0] = Clamp16 (childOffsets[0] + dx);
            childOffsets[1] = Clamp16 (childOffsets[1] + dy);
        }
        else
        {
            startHOffset = Clamp16 (startHOffset + dx);
            startVOffset = Clamp16 (startVOffset + dy);
        }
    }
    if (part == kEndHandle || part == kMiddlePart)
    {
        if (inPart)
        {
            childOffsets[2] = Clamp16 (childOffsets[2] + dx);
            childOffsets[3] = Clamp16 (childOffsets[3] + dy);
        }
        else
        {
            endHOffset = Clamp16 (endHOffset + dx);
            endVOffset = Clamp16 (endVOffset + dy);
        }
    }
    // The label has no offsets of its own in a part, so there it cannot be dragged.
    if (part == kTextPart && !inPart)
    {
        txHOffset = Clamp16 (txHOffset + dx);
        txVOffset = Clamp16 (txVOffset - dy);
    }
}

void CGlissando::MarkDeleted (const CItemContext& ctx)
{
    const auto& services = ctx;
    CBarItem* startNote = nullptr;
    CBarItem* endNote = nullptr;
    {
        const TFoundItem found = services.FindStartNote (*this);
        if (auto* head = FlaggedHead (found, startSPos, GetStartStaff(), &TNoteHead::GlissOut))
        {
            head->SetGlissOut (false);
            found.item->SetMuted (false);
            startNote = found.item;
        }
    }
    const auto& f = services;
    // The end bar must exist before FindEndNote looks for it. In bar 5 of a score with 7 bars, an
    // endBar of 3 would reach bar 8 and becomes 7 - 1 - 5 = 1.
    if (f.GetBarIndex() + endBar >= f.GetBarCount())
        endBar = (int16_t) std::max (0, f.GetBarCount() - 1 - f.GetBarIndex());
    {
        const TFoundItem found = services.FindEndNote (*this);
        if (auto* head = FlaggedHead (found, endSPos, GetEndStaff(), &TNoteHead::GlissIn))
        {
            head->SetGlissIn (false);
            found.item->SetMuted (false);
            endNote = found.item;
        }
    }
    // Without both notes there is no span to walk, and only the note that was found has been
    // unmuted.
    if (startNote != nullptr && endNote != nullptr)
    {
        constexpr int kCapacity = 1024;
        CBarItem* between[kCapacity]{};
        // Across cells when the context can search them, else within this cell.
        int n = services.ItemsBetween (*startNote, *endNote, between, kCapacity);
        if (n < 0)
            n = endBar == 0 ? services.NotesInSpan (CBarItem::GetStaff(), GetVoice(), slot, endSlot, between, kCapacity)
                            : 0;
        // The returned count may be larger than the array, so the loop stops at its capacity; a
        // negative count runs no pass.
        for (int i = 0; i < std::min (n, kCapacity); ++i)
            if (between[i] != nullptr)
                between[i]->SetMuted (false);
    }
    // Comes last, after the heads and the notes between them have been released.
    CBarItem::MarkDeleted (ctx);
}

void CGlissando::CopyPartOffsets (const CBarItem* source)
{
    // Source and target would be the same memory, which memcpy does not allow, and the offsets are
    // already right.
    if (source == this)
        return;
    if (source != nullptr && source->type == kCode)
        std::memcpy (childOffsets, static_cast<const CGlissando*> (source)->childOffsets, sizeof (childOffsets));
    else
        std::memset (childOffsets, 0, sizeof (childOffsets));
}

void CGlissando::SyncPartner (CBarItem& partner)
{
    // The copy runs from the partner into this record. A partner of another type clears the
    // offsets.
    if (partner.type == kCode)
        std::memcpy (childOffsets, static_cast<CGlissando&> (partner).childOffsets, sizeof (childOffsets));
    else
        std::memset (childOffsets, 0, sizeof (childOffsets));
}

void CGlissando::ScaleLegacyFontSize (int fileVersion)
{
    if (fileVersion < 1280)
        fontSize = (int16_t) (fontSize * 0.7 + 0.5);
}

void CGlissando::WriteXml (XmlOut& e) const
{
    WriteTieXml (e);
    if (style == 1)
        e.setAttribute ("wavy", 1);
    e.setAttribute ("hasText", hasText);
    e.setAttribute ("scaleType", scaleType);
    e.setAttribute ("lineThickness", lineThickness);
    e.setAttribute ("txHOffset", txHOffset);
    e.setAttribute ("txVOffset", txVOffset);
    const TFontDesc font{fontFamily, fontSize, (uint8_t) fontStyle, 0};
    XmlSetItemFontAttribute (e, "font", font);
    e.setAttribute ("text", GetText());
    XmlSetShortList (e, "childOffsets", childOffsets, 5);
}

void CGlissando::ReadXml (const XmlNode& e)
{
    ReadTieXml (e);
    // Only a true value changes the style; otherwise the style the record already has is kept.
    if (XmlGetBool (e, "wavy", false))
        style = 1;
    hasText = XmlGetBool (e, "hasText", false) ? 1 : 0;
    scaleType = (int8_t) XmlGetInt (e, "scaleType", 0, -128, 127);
    lineThickness = (int8_t) XmlGetInt (e, "lineThickness", 0, -128, 127);
    txHOffset = (int16_t) XmlGetInt (e, "txHOffset", 0, -32768, 32767);
    txVOffset = (int16_t) XmlGetInt (e, "txVOffset", 0, -32768, 32767);
    // Starts from the record's present font, so whatever the attribute does not set keeps its
    // value.
    TFontDesc font{fontFamily, fontSize, (uint8_t) fontStyle, 0};
    XmlGetItemFontAttribute (e, "font", font);
    fontFamily = font.family;
    fontSize = font.size;
    fontStyle = font.style;
    SetText (e.getStringAttribute ("text"));
    XmlGetShortList (e, "childOffsets", childOffsets, 5);
    size = kSize;
}
} // namespace kantorel
