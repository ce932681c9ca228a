/*
 * Draws, edits and stores a text item that can carry playback data and a line to a slot some bars
 * later. The text lies in the record behind the fixed part, so the record's size depends on it:
 * ApplyDefinition resizes the record before filling it, and ReadXml trims it at the end.
 * GetAnchorPoints supplies the start and end to both drawing and hit-testing. BeginDrag, Drag and
 * DropAt must run in that order, as they share the sideways move and the saved line type in
 * ItemDrag(). AddTempoRamp turns the two tempos into a row of tempo points.
 */
#include "items/Expression.h"
#include "items/Utf8Field.h"

#include "items/GuitarFrame.h"
#include "items/ItemBuffer.h"
#include "items/ItemContext.h"
#include "items/ItemDrag.h"
#include "settings/FontXml.h"
#include "util/Xml.h"
#include "items/DrawContext.h"
#include "settings/FontTable.h"
#include "render/Artist.h"
#include "settings/NameTables.h"

#include <cstring>
#include <limits>

namespace kantorel
{
// ---- TExprPlayback

void TExprPlayback::WriteXml (XmlOut& e) const
{
    // Every field is written, zeros too, because a missing one need not read as 0: ReadXml takes
    // 80 for ksVelocity and the present value for the last four.
    e.setAttribute ("bank", bank);
    e.setAttribute ("prgChg", prgChg);
    e.setAttribute ("ctrlNum", ctrlNum);
    e.setAttribute ("ctrlValue", ctrlValue);
    e.setAttribute ("ksPitch", ksPitch);
    e.setAttribute ("ksVelocity", ksVelocity);
    e.setAttribute ("ksDuration", ksDuration);
    e.setAttribute ("voiceSlot", voiceSlot);
    e.setAttribute ("latch", latch);
    e.setAttribute ("pitchOffset", pitchOffset);
    e.setAttribute ("velType", velType);
    e.setAttribute ("velValue", velValue);
    e.setAttribute ("durValue", durValue);
    e.setAttribute ("durType", durType);
}

void TExprPlayback::ReadXml (const XmlNode& e)
{
    auto byte = [&] (const char* name, int fallback) { return (uint8_t) XmlGetInt (e, name, fallback, 0, 255); };
    bank = byte ("bank", 0);
    prgChg = byte ("prgChg", 0);
    ctrlNum = byte ("ctrlNum", 0);
    ctrlValue = byte ("ctrlValue", 0);
    ksPitch = byte ("ksPitch", 0);
    ksVelocity = byte ("ksVelocity", 80);
    ksDuration = (int16_t) XmlGetInt (e, "ksDuration", 0, -32768, 32767);
    voiceSlot = byte ("voiceSlot", 0);
    latch = byte ("latch", 0);
    pitchOffset = byte ("pitchOffset", 0);
    velType = byte ("velType", velType);
    velValue = byte ("velValue", velValue);
    durValue = byte ("durValue", durValue);
    durType = byte ("durType", durType);
}

// ---- TExprDefinition

juce::String TExprDefinition::GetName() const
{
    return ReadUtf8Field (name, (int) sizeof (name));
}

void TExprDefinition::SetName (const juce::String& s)
{
    CopyUtf8Field (s, name, (int) sizeof (name));
}

// ---- CExpression

void CExpression::InitDefaults()
{
    font = FontTable().defaultTextFont;
    // Flag 0x02 lets the text print; without it DrawSegment shows the text grey on screen and
    // leaves it out of print.
    SetFlag2 (0x02, true);
    enclosure.thickness = 16;
}

// The result is the fixed part, the text with its closing zero, and a filler byte if needed to
// make the size even: with an even fixed part, 4 and 5 bytes of text both take 6 more. The length
// is measured in the record, so size must cover the text before the call.
int CExpression::ComputeSize() const
{
    if (!HasText())
        return kFixedSize;
    // The text lies within the record: never read past its size.
    const int room = (int) size - kFixedSize;
    if (room <= 0)
        return kFixedSize;
    const int limit = std::min (room, kMaxText + 1);
    int length = 0;
    while (length < limit && TextBytes()[length] != 0)
        ++length;
    return (kFixedSize + length + 1 + 1) & ~1;
}

juce::String CExpression::GetText() const
{
    if (!HasText())
        return {};
    const int room = std::min ((int) size - kFixedSize, kMaxText + 1);
    return room > 0 ? ReadUtf8Field (TextBytes(), room) : juce::String();
}

// Counts UTF-8 bytes, not characters, and rounds as ComputeSize does, so that a record sized here
// keeps its size when it is computed again.
int CExpression::DefinitionSize (const TExprDefinition& def)
{
    const int length = (int) std::strlen (def.GetName().toRawUTF8());
    if (length == 0)
        return kFixedSize;
    return (kFixedSize + std::min (length, kMaxText) + 1 + 1) & ~1;
}

// The record is not resized here: ApplyDefinition does so first, since the text copied below gets
// only the room that size gives. Without room for a letter and its closing zero, the text flag is
// cleared.
void CExpression::ApplyDefinitionInPlace (const TExprDefinition& def)
{
    SetKind (def.type);
    data = def.playback;
    opaque = def.opaque;
    // In the second flags 0x01 is all tracks and 0x02 print text; in the first 0x01 is the
    // enclosure, 0x02 play all voices and 0x08 text. GetDefinition and the XML methods use the
    // same bits.
    SetFlag2 (0x01, def.allTracks != 0);
    SetFlag2 (0x02, def.printText != 0);
    SetLineType (def.lineType);
    SetEndCap (def.endCap);
    SetFlag1 (0x02, def.playAllVoices != 0);
    endBar = (int16_t) std::max<int> (0, def.numBars);
    startTempo = def.tempos[0];
    endTempo = def.tempos[1];
    unisonType = def.unisonType;
    font = def.font;
    const juce::String text = def.GetName();
    const int room = (int) size - kFixedSize;
    if (text.isNotEmpty() && room >= 2)
    {
        SetFlag1 (0x08, true);
        CopyUtf8Field (text, TextBytes(), std::min (room, kMaxText + 1));
    }
    else
        SetFlag1 (0x08, false);
}

CExpression* ApplyDefinition (CItemBuffer& buffer, CExpression* item, const TExprDefinition& def)
{
    if (item == nullptr || !buffer.Contains (item))
        return nullptr;
    // A definition that needs 60 bytes for an item of 52 gives a delta of 8. When the buffer
    // cannot resize, nothing of the definition is applied.
    const int delta = CExpression::DefinitionSize (def) - item->GetSize();
    if (delta != 0)
    {
        auto* resized = buffer.ResizeItem (item, delta);
        if (resized == nullptr)
            return nullptr;
        // The item may now lie elsewhere, so only the returned pointer may be used from here on,
        // by the caller as well.
        item = static_cast<CExpression*> (resized);
    }
    if (item->GetSize() > CExpression::kFixedSize)
        std::memset (item->TextBytes(), 0, (size_t) (item->GetSize() - CExpression::kFixedSize));
    item->ApplyDefinitionInPlace (def);
    return item;
}

void CExpression::GetDefinition (TExprDefinition& out) const
{
    std::memset (&out, 0, sizeof (out));
    out.type = (uint8_t) GetKind();
    out.playback = data;
    out.opaque = opaque;
    out.hasText = HasText() ? 1 : 0;
    out.allTracks = Flag2 (0x01) ? 1 : 0;
    out.printText = Flag2 (0x02) ? 1 : 0;
    out.lineType = (uint8_t) GetLineType();
    out.hasLine = GetLineType() != 0 ? 1 : 0;
    out.endCap = (uint8_t) GetEndCap();
    out.numBars = endBar;
    out.unisonType = unisonType;
    out.playAllVoices = Flag1 (0x02) ? 1 : 0;
    out.tempos[0] = startTempo;
    out.tempos[1] = endTempo;
    out.font = font;
    if (HasText())
        out.SetName (GetText());
}

void CExpression::InitController (const TExprPlayback& playback)
{
    eflags1 = 0;
    SetKind (2);
    data = playback;
    eflags2 = 0;
    SetFlag2 (0x02, true);
    opaque = 0;
    unisonType = 0;
    std::memset (&enclosure, 0, sizeof (enclosure));
    enclosure.thickness = 16;
    font = FontTable().defaultTextFont;
    font.size = 9;
    vOffset = -300;
    // Needs slot to be set already; start and end then share one slot.
    endSlot = slot;
}

void CExpression::SetMidiController (int v)
{
    if (GetKind() == 2)
        data.ctrlNum = (uint8_t) v;
}

void CExpression::SetMidiControllerValue (int v)
{
    if (GetKind() == 2)
        data.ctrlValue = (uint8_t) v;
}

void CExpression::MoveTextBy (int dx, int dy)
{
    repelHOffset = (int16_t) (repelHOffset + dx);
    repelVOffset = (int16_t) (repelVOffset + dy);
}

bool CExpression::IsTrackExpression (const CExpression& item, int index)
{
    return MatchesTrackExpression (item.GetText(), index);
}

bool CExpression::AddTempoRamp (const TTempoSink& map, int f, int beatUnitIndex, bool dotted,
                                const CItemContext& ctx) const
{
    return AddTempoRamp (map.setPoint, f, beatUnitIndex, dotted, [&ctx] (int bars) { return ctx.GetBarClocks (bars); });
}

// Passes on tempo points from clock f to the end slot of the end bar, about 120 clocks apart, with
// the tempo going evenly from startTempo to endTempo. It stops with false at the first point that
// setPoint refuses, when earlier points have already been passed on.
bool CExpression::AddTempoRamp (const TTempoEntryFn& setPoint, int f, int beatUnitIndex, bool dotted,
                                const std::function<int (int bars)>& barLength) const
{
    if (!setPoint || !barLength)
        return false;
    static const int kUnits[8] = {3840, 1920, 960, 480, 240, 120, 60, 30};
    double u = kUnits[juce::jlimit (0, 7, beatUnitIndex)];
    if (dotted)
        u *= 1.5;
    auto valueOf = [u] (int m)
    {
        const int tempo = juce::jlimit (1000, 30000, m);
        // At a beat of 480 a tempo of 12000 stays 12000; at 960 it becomes 24000, and at a dotted
        // 480, which is 720, 18000.
        return (int) ((tempo * u + 239) / 480);
    };
    // Without a stretch between start and end, one point with the start tempo is enough.
    if (endBar == 0 && slot >= endSlot)
        return setPoint (f, valueOf (startTempo), startTempo);
    // The end clock: the bars in between, then the end slot of the end bar.
    int64_t g = f - clock; // the start of the item's bar
    // With bars of 1920, f = 2400, clock = 480, endBar = 1 and endSlot = 512, g goes from 1920
    // over 3840 to 4800, and span is 2400.
    for (int b = 0; b < endBar; ++b)
        g += barLength (b);
    g += ((int64_t) barLength (endBar) * endSlot + 511) / 1024;
    const int64_t span = g - f;
    // Rounding down makes the steps 120 or a little more: a span of 2500 gives 20 steps of 125.
    const int64_t n = span / 120;
    // A span under 120 clocks sets no point and still counts as done.
    if (n <= 0)
        return true;
    int previous = std::numeric_limits<int>::min();
    for (int64_t i = 0; i <= n; ++i)
    {
        // From 6000 to 12000 in 20 steps over a span of 2400, step 10 gives 60009 / 20 = 3000, so
        // 9000, and step 20 exactly 12000. Adding span / 240 - 1, nearly half of n, rounds a
        // rising ramp to about the nearest tempo.
        const int m = (int) ((i * (endTempo - startTempo) + span / 240 - 1) / n + startTempo);
        // A repeated tempo needs no new point; with equal tempos only the first is set.
        if (m == previous)
            continue;
        previous = m;
        const int clock = (int) ((span * i + span / 240 - 1) / n + f);
        if (!setPoint (clock, valueOf (m), m))
            return false;
    }
    return true;
}

void CExpression::LayOut (const CItemContext& ctx)
{
    const auto& services = ctx;
    // In a score of 10 bars, an item in bar 7 (counted from 0) can end at most 2 bars on. The
    // limit is stored in the record, while GetAnchorPoints only limits its own copy.
    endBar = (int16_t) std::min<int> (std::max<int> (0, endBar),
                                      std::max (0, services.GetBarCount() - 1 - services.GetBarIndex()));
}

void CExpression::GetAnchorPoints (TPoint& start, TPoint& end, const CItemContext& ctx) const
{
    const auto& services = ctx;
    int h = hOffset, e = endHOffset;
    if (ItemDrag().Drags (this))
    {
        h += ItemDrag().dx;
        e += ItemDrag().endDx;
    }
    start.x = services.SlotToX (slot) + services.ToUnits (h + repelHOffset);
    start.y = services.OffsetToY (vOffset + repelVOffset);
    // The line end never lies past the last bar of the score.
    int bars = std::max<int> (0, endBar);
    bars = std::min (bars, std::max (0, services.GetBarCount() - 1 - services.GetBarIndex()));
    end.x = services.GetSpanEndX (bars, endSlot, e);
    end.y = services.OffsetToY (vOffset + endVOffset + repelVOffset);
    auto& artist = CurrentArtist();
    artist.PushFont();
    // Size 0 stands for 12; GetBounds and DrawSegment make the same swap, and all three must agree
    // for the end to meet the text.
    artist.SetFontDesc (font.size == 0 ? TFontDesc{font.family, 12, font.style, 0} : font);
    const int textEnd = start.x + artist.GetTextWidth (GetText());
    artist.PopFont();
    // A short or missing line still has its end at the text's end, which is where the end handle
    // is then drawn and hit.
    end.x = std::max (end.x, textEnd);
}

void CExpression::GetBounds (TRect& out, const CItemContext& ctx) const
{
    const auto& services = ctx;
    int h = hOffset + (ItemDrag().Drags (this) ? ItemDrag().dx : 0);
    const int x = services.SlotToX (slot) + services.ToUnits (h + repelHOffset);
    const int baseline = services.OffsetToY (vOffset + repelVOffset);
    auto& artist = CurrentArtist();
    artist.PushFont();
    artist.SetFontDesc (font.size == 0 ? TFontDesc{font.family, 12, font.style, 0} : font);
    TFontMetrics metrics;
    artist.GetFontMetrics (metrics);
    const int width = artist.GetTextWidth (GetText());
    artist.PopFont();
    out = TRect (x, baseline - metrics.ascent, width, metrics.ascent + metrics.descent);
}

THit CExpression::HitBounds (TPoint p, const CItemContext& ctx) const
{
    if (!IsSelectable() && !IsSelected())
        return {};
    TRect box;
    GetBounds (box, ctx);
    // The end may stand right at the text's end, so the box gives up half of 6 scaled units there;
    // otherwise it would take hits meant for the end, which is tested after it.
    box.setWidth (std::max (0, box.getWidth() - (int) ScaleSize (6.0f, ctx) / 2));
    if (box.contains (p))
        return THit::Part (kWholeItem);
    const int t = std::min ((int) ScaleSize (3.0f, ctx), 6);
    TPoint start, end;
    GetAnchorPoints (start, end, ctx);
    if (std::abs (p.x - end.x) <= t && std::abs (p.y - end.y) <= t)
        return THit::Part (100);
    return {};
}

void CExpression::BeginDrag (TDragContext&)
{
    ItemDrag().item = this;
    ItemDrag().dx = ItemDrag().endDx = 0;
    ItemDrag().savedLineType = GetLineType();
    // An item without a line shows one while it is dragged. DropAt puts the saved type back, so
    // each BeginDrag needs its DropAt.
    if (GetLineType() == 0)
        SetLineType (3);
}

void CExpression::Drag (TDragContext& c, const CItemContext& ctx)
{
    // Part 100 is the line's end; with shift held it moves the whole item. A body drag moves the
    // end along, and the height goes straight into vOffset while the sideways moves wait for
    // DropAt.
    const bool body = c.hit.part != 100 || DragState().shift;
    if (body)
    {
        ItemDrag().dx += c.dx;
        ItemDrag().endDx += c.dx;
        vOffset = (int16_t) (vOffset + c.dy);
    }
    else
        ItemDrag().endDx += c.dx;
}

void CExpression::DropAt (TDragContext& c, const CItemContext& ctx)
{
    const auto& services = ctx;
    SetLineType (ItemDrag().savedLineType);
    if (services.IsShowingPart())
    {
        hOffset = (int16_t) (hOffset + ItemDrag().dx);
        endHOffset = (int16_t) (endHOffset + ItemDrag().endDx);
        FindPartner();
    }
    else
    {
        // A body drag of 40 has dx and endDx at 40, so hOffset gains 40 and endHOffset 0; dragging
        // only the end by 30 adds 30 to endHOffset. The move is then already stored, so the base
        // drop gets a c.dx of 0.
        hOffset = (int16_t) (hOffset + ItemDrag().dx);
        endHOffset = (int16_t) (endHOffset + ItemDrag().endDx - ItemDrag().dx);
        c.dx = 0;
        CBarItem::DropAt (c, ctx);
    }
    ItemDrag().item = nullptr;
    ItemDrag().dx = ItemDrag().endDx = 0;
}

void CExpression::DrawSegment (CArtist& artist, bool selected, const CItemContext& ctx)
{
    const auto& services = ctx;
    const bool printing = Render().printing;
    if (printing && !Flag2 (0x02))
        return;
    TPoint start, end;
    GetAnchorPoints (start, end, ctx);
    artist.drawPosition = {(float) start.x, (float) start.y};
    artist.PushFont();
    artist.SaveGraphicsState();
    artist.SetFontDesc (font.size == 0 ? TFontDesc{font.family, 12, font.style, 0} : font);
    TFontMetrics metrics;
    artist.GetFontMetrics (metrics);
    const juce::String text = GetText();
    const int w = artist.GetTextWidth (text);
    int textEnd = start.x + w;
    // Erased before the text is drawn; with the enclosure flag the box grows by the font's descent
    // on each side.
    if (opaque != 0)
    {
        TRect box;
        GetBounds (box, ctx);
        const int x = std::min (box.getX(), textEnd);
        box = TRect (x, box.getY(), textEnd - x, box.getHeight());
        if (Flag1 (0x01))
            box = box.expanded (metrics.descent);
        artist.EraseRect (TRect (box.getX(), box.getY(), std::max (0, box.getWidth()), std::max (0, box.getHeight())));
    }
    if (selected && !printing)
        artist.SetColour (ctx.GetDrawing().selectionColour);
    else if (!Flag2 (0x02))
        artist.SetColour (juce::Colour (0xff808080));
    artist.DrawText ((float) start.x, (float) start.y, text);
    // From here on this is where the line starts, half a space after the text.
    textEnd = start.x + w + services.GetSpaceSize() / 2;
    if (selected && !printing)
        artist.DrawHandle (end.x, end.y, std::min ((int) ScaleSize (3.0f, ctx), 6) / 2, true);
    if (GetLineType() != 0)
    {
        const int x2 = std::max (end.x, textEnd);
        const float width = (float) std::max (1, (int) services.GetLineThickness());
        artist.DrawStyledLine ((float) textEnd, (float) end.y, (float) x2, (float) end.y, GetLineType() - 1, width);
        // The cap is three quarters of a space long: up for 1, down for 2, both ways for 3.
        const int c = services.GetSpaceSize() * 3 / 4;
        switch (GetEndCap())
        {
            case 1:
                artist.DrawLine ((float) x2, (float) end.y + width, (float) x2, (float) (end.y - c), width);
                break;
            case 2:
                artist.DrawLine ((float) x2, (float) end.y, (float) x2, (float) (end.y + c), width);
                break;
            case 3:
                artist.DrawLine ((float) x2, (float) (end.y - c), (float) x2, (float) (end.y + c), width);
                break;
            default:
                break;
        }
    }
    artist.RestoreGraphicsState();
    artist.PopFont();
}

void CExpression::WriteXml (XmlOut& e) const
{
    CBarItem::WriteXml (e);
    e.setAttribute ("type", GetKind());
    if (HasText())
        e.setAttribute ("hasText", 1);
    if (Flag2 (0x01))
        e.setAttribute ("allTracks", 1);
    if (Flag2 (0x02))
        e.setAttribute ("printText", 1);
    if (opaque != 0)
        e.setAttribute ("opaque", 1);
    if (Flag1 (0x01))
        e.setAttribute ("showEnclosure", 1);
    e.setAttribute ("lineType", GetLineType());
    if (GetEndCap() != 0)
        e.setAttribute ("endCap", GetEndCap());
    e.setAttribute ("endSlot", endSlot);
    if (endBar != 0)
        e.setAttribute ("endBar", endBar);
    if (hOffset != 0)
        e.setAttribute ("hOffset", hOffset);
    e.setAttribute ("startTempo", startTempo);
    e.setAttribute ("endTempo", endTempo);
    auto nonZero = [&] (const char* name, int v)
    {
        if (v != 0)
            e.setAttribute (name, v);
    };
    nonZero ("endHOffset", endHOffset);
    nonZero ("vOffset", vOffset);
    nonZero ("endVOffset", endVOffset);
    nonZero ("repelHOffset", repelHOffset);
    nonZero ("repelVOffset", repelVOffset);
    nonZero ("unisonType", unisonType);
    if (Flag1 (0x02))
        e.setAttribute ("playAllVoices", 1);
    XmlSetItemFontAttribute (e, "font", font);
    if (HasText())
        e.setAttribute ("text", GetText());
    WriteEnclosureXml (enclosure, e);
    data.WriteXml (*e.createNewChildElement ("Data"));
}

void CExpression::ReadXml (const XmlNode& e)
{
    // The record stands in a scratch record of the largest size: the text fits.
    const juce::String previousText = GetText();
    // The old text had to be read first: the lines below change the text flag that GetText depends
    // on.
    CBarItem::ReadXml (e);
    auto i16 = [&] (const char* name) { return (int16_t) XmlGetInt (e, name, 0, -32768, 32767); };
    SetKind (XmlGetInt (e, "type", 0, 0, 15));
    SetFlag1 (0x08, XmlGetBool (e, "hasText", false));
    SetFlag2 (0x01, XmlGetBool (e, "allTracks", false));
    SetFlag2 (0x02, XmlGetBool (e, "printText", false));
    opaque = XmlGetBool (e, "opaque", false) ? 1 : 0;
    SetFlag1 (0x01, XmlGetBool (e, "showEnclosure", false));
    // Only the low three bits count: 9 reads as 1.
    SetLineType (XmlGetInt (e, "lineType", 0, 0, 1 << 20) & 7);
    SetEndCap (XmlGetInt (e, "endCap", 0, 0, 7));
    endSlot = (int16_t) XmlGetInt (e, "endSlot", 0, 0, 1023);
    endBar = (int16_t) XmlGetInt (e, "endBar", 0, 0, 32767);
    hOffset = i16 ("hOffset");
    startTempo = i16 ("startTempo");
    endTempo = i16 ("endTempo");
    endHOffset = i16 ("endHOffset");
    vOffset = i16 ("vOffset");
    endVOffset = i16 ("endVOffset");
    repelHOffset = i16 ("repelHOffset");
    repelVOffset = i16 ("repelVOffset");
    unisonType = (uint8_t) XmlGetInt (e, "unisonType", 0, 0, 255);
    SetFlag1 (0x02, XmlGetBool (e, "playAllVoices", false));
    XmlGetItemFontAttribute (e, "font", font);
    ReadEnclosureXml (enclosure, e);
    if (auto* d = XmlFindChild (e, "Data"))
        data.ReadXml (*d);
    if (HasText())
    {
        // A missing attribute keeps the old text; an empty one clears the flag, so no empty text
        // is stored.
        const juce::String text = e.getStringAttribute ("text", previousText);
        if (text.isEmpty())
            SetFlag1 (0x08, false);
        else
        {
            // size is set to the largest before the copy, since ComputeSize, which trims the
            // record at the end, looks for the text only within it.
            size = (int16_t) (kFixedSize + kMaxText + 1);
            CopyUtf8Field (text, TextBytes(), kMaxText + 1);
        }
    }
    size = (int16_t) ComputeSize();
}
} // namespace kantorel
