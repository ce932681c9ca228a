// MusicXML import of directions and lyrics: words, tempo marks, dynamics, hairpins,
// pedal lines, codas and the syllables of each verse.

#include "exchange/MusicXmlReader.h"

#include "items/Dynamic.h"
#include "items/Expression.h"
#include "items/Hairpin.h"
#include "items/ItemScratch.h"
#include "items/ItemTypes.h"
#include "items/Jumper.h"
#include "items/Lyric.h"
#include "items/Pedal.h"
#include "items/Tempo.h"
#include "items/Text.h"
#include "model/Bar.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrkBar.h"

#include <cmath>
#include <cstring>

namespace kantorel
{
namespace
{
constexpr int kIndexClocks[9] = { 3840, 1920, 960, 480, 240, 120, 60, 30, 15 };
constexpr const char* kDynamicNames[16] = { "pppp", "ppp", "pp", "p",  "mp",  "mf",   "f",  "ff",
                                            "fff",  "ffff", "sf", "fz", "sfz", "sffz", "fp", "sfp" };

int16_t Clamp16 (int64_t v)
{
    return (int16_t) juce::jlimit<int64_t> (-32768, 32767, v);
}

CBarItem* NewItem (TItemScratch& scratch, int type, int voice, int clock, int slot)
{
    scratch.Reset();
    auto* r = scratch.Item();
    if (ConstructItemByType (type, r, (int) sizeof scratch.bytes) == nullptr)
        return nullptr;
    r->InitItem (voice, juce::jlimit (0, 32767, clock), slot);
    return r;
}
} // namespace

void CMusicXmlReader::ReadDirection (const XmlNode& e)
{
    TDirectionContext c;
    const auto placement = Attr (e, "placement");
    c.above = ! (placement == "under" || placement == "below");
    const int staff = LeadingInt (ChildText (e, "staff"));
    c.staff = staff >= 1 && staff <= StaffCount() ? staff - 1 : (staff == 0 ? 0 : StaffCount() - 1);
    if (const auto* offset = Child (e, "offset"))
    {
        c.offset = juce::jlimit (-32767, 32767, ToClocks (LeadingInt (Text (*offset))));
        c.playOffset = Attr (*offset, "sound") == "no" ? -c.offset : 0;
    }
    if (const auto* sound = Child (e, "sound"))
    {
        // A tempo is a decimal of any size in the file: held to what a tempo mark can show.
        const double tempo = sound->hasAttribute ("tempo") ? sound->getDoubleAttribute ("tempo") : 96.0;
        c.soundTempo = std::isfinite (tempo) ? (int) juce::jlimit (0.0, 10000.0, tempo) : 0;
    }
    for (const auto& dt : Children (e))
    {
        if (! Is (dt, "direction-type"))
            continue;
        const auto* first = dt.getFirstChildElement();
        if (first == nullptr)
            continue;
        if (Is (*first, "wedge"))
            ReadWedge (*first, c);
        else if (Is (*first, "words"))
            ReadWords (*first, c);
        else if (Is (*first, "dynamics"))
            ReadDynamics (*first, c);
        else if (Is (*first, "metronome"))
            ReadMetronome (*first, c);
        else if (Is (*first, "pedal"))
            ReadPedal (*first, c);
        else if (Is (*first, "coda"))
            ReadCoda (*first);
        previousDirectionTag = first->getTagName();
    }
}

void CMusicXmlReader::ReadWords (const XmlNode& e, const TDirectionContext& c)
{
    TFontDesc font = c.soundTempo != 0 ? tempoFont : wordFont;
    ReadFont (e, font);
    const auto text = Text (e);
    pendingText = text;
    const int x = AttrInt (e, "default-x", 0);
    int y = AttrInt (e, "default-y", 0);
    if (! e.hasAttribute ("relative-y"))
    {
        if (! c.above)
            y = std::abs (y);
    }
    else
    {
        y = AttrInt (e, "relative-y", 0);
        if (! c.above)
            y += 40;
    }
    const int clock = position - graceOffset + c.offset;
    if (text.contains ("cresc") || text.contains ("decresc") || text.contains ("diminuendo"))
    {
        CreateHairpin (text.contains ("cresc") && ! text.contains ("decresc") ? 0 : 1, barIndex, clock, barIndex,
                       position + 1, c.staff, c.playOffset, 0, 0, 0, text);
        return;
    }
    if (c.soundTempo != 0)
    {
        CreateTempo (barIndex, clock, c.soundTempo, 3, false, false, false, text, x, y, c.above, font);
        return;
    }
    auto* cell = Cell();
    if (cell == nullptr || text.isEmpty())
        return;
    const int vOffset = -200 + (c.above ? -16 * font.size - y * 10 : y * 10 - 16 * font.size);
    TItemScratch scratch;
    if (text.startsWith ("pizz") || text.startsWith ("Pizz"))
    {
        auto* r = NewItem (scratch, ItemType::kExpression, 0, clock, SlotOf (barIndex, clock));
        if (r == nullptr)
            return;
        auto& ex = *static_cast<CExpression*> (r);
        ex.SetStaff (c.staff);
        ex.font = font;
        ex.hOffset = Clamp16 ((int64_t) x * 10);
        ex.vOffset = Clamp16 (vOffset);
        const auto cut = CutUtf8 (text, CExpression::kMaxText);
        const size_t n = std::strlen (cut.toRawUTF8());
        std::memcpy (ex.TextBytes(), cut.toRawUTF8(), n);
        ex.TextBytes()[n] = 0;
        ex.SetFlag1 (0x08, true);
        ex.SetFlag2 (0x02, true);
        ex.SetSize ((int) ((CExpression::kFixedSize + n + 2) & ~(size_t) 1));
        ex.SetSize (ex.ComputeSize());
        cell->AddItem (ex);
        return;
    }
    auto* r = NewItem (scratch, ItemType::kText, 0, clock, SlotOf (barIndex, clock));
    if (r == nullptr)
        return;
    auto& t = *static_cast<CText*> (r);
    t.SetStaff (c.staff);
    t.SetText (CutUtf8 (text, 1000));
    t.SetFont (font);
    t.hOffset = Clamp16 ((int64_t) x * 10);
    t.vOffset = Clamp16 (vOffset);
    cell->AddItem (t);
}

void CMusicXmlReader::CreateTempo (int bar, int clock, int tempo, int beatUnit, bool dotted, bool paren,
                                   bool metronome, const juce::String& text, int x, int y, bool above,
                                   const TFontDesc& font)
{
    if (bar < 0 || bar >= score->bars.Count())
        return;
    TItemScratch scratch;
    auto* r = NewItem (scratch, ItemType::kTempo, 0, clock, SlotOf (bar, clock));
    if (r == nullptr)
        return;
    auto& mark = *static_cast<CTempo*> (r);
    const int value = (int) juce::jlimit<int64_t> (1, 60000, (int64_t) tempo * 100);
    mark.InitTempo (value, beatUnit, dotted, font);
    mark.InitItem (0, juce::jlimit (0, 32767, clock), SlotOf (bar, clock));
    mark.hOffset = Clamp16 ((int64_t) x * 10);
    mark.vOffset = Clamp16 (above ? -16 * font.size - y * 10 - 200 : 16 * font.size + 200 + y * 10);
    mark.SetFlag (CTempo::kShowMetro, metronome || text.isEmpty());
    if (text.isNotEmpty())
    {
        mark.SetMetroText (CutUtf8 (text, CTempo::kTextBytes - 1));
        mark.SetFlag (CTempo::kShowText, true);
    }
    if (beatUnit >= 1 && beatUnit <= 8)
    {
        mark.SetFlag (CTempo::kHasParen, paren);
        const int64_t t = juce::jlimit<int64_t> (1000, 30000, (int64_t) tempo * 100);
        const int64_t n = dotted ? kIndexClocks[beatUnit] * 3 / 2 : kIndexClocks[beatUnit];
        mark.displayedValue = (uint16_t) juce::jlimit<int64_t> (1000, 30000, (n / 2 - 1 + t * 480) / n);
    }
    auto& b = score->bars[bar];
    b.AddItem (mark);
    b.UpdateItemCache();
}

void CMusicXmlReader::ReadMetronome (const XmlNode& e, const TDirectionContext& c)
{
    TFontDesc font = score->fontSets[juce::jlimit (0, 2, (int) score->fontType)][CScore::kMetronomeFont];
    ReadFont (e, font);
    static const char* const kUnits[] = { "whole", "half", "quarter", "eighth", "16th", "32nd", "64th" };
    int unit = 0;
    const auto beatUnit = ChildText (e, "beat-unit").trim();
    for (int i = 0; i < 7; ++i)
        if (beatUnit == kUnits[i])
            unit = i + 1;
    const bool dotted = Child (e, "beat-unit-dot") != nullptr;
    const auto* perMinute = Child (e, "per-minute");
    const int tempo = perMinute != nullptr ? LeadingInt (Text (*perMinute)) : c.soundTempo;
    CreateTempo (barIndex, position, tempo, unit, dotted, e.hasAttribute ("parentheses"), true, {}, 0,
                 AttrInt (e, "default-y", 0), true, font);
}

void CMusicXmlReader::ReadDynamics (const XmlNode& e, const TDirectionContext& c)
{
    const int x = e.hasAttribute ("default-x") ? 0 : 10;
    int y = 100;
    if (e.hasAttribute ("default-y"))
    {
        const int dy = AttrInt (e, "default-y", 0);
        y = dy == 0 ? 0 : (-60 - dy) * 10;
    }
    const auto* first = e.getFirstChildElement();
    if (first == nullptr)
        return;
    const auto name = first->getTagName();
    int index = -1;
    for (int i = 0; i < 16; ++i)
        if (name == kDynamicNames[i])
            index = i;
    // A dynamic the model has no mark for makes no item: type 0 would show "pppp".
    auto* cell = Cell();
    if (cell == nullptr || index < 0)
        return;
    const int clock = position - graceOffset;
    TItemScratch scratch;
    auto* r = NewItem (scratch, ItemType::kDynamic, 0, clock, SlotOf (barIndex, clock));
    if (r == nullptr)
        return;
    auto& d = *static_cast<CDynamic*> (r);
    d.SetStaff (c.staff);
    d.SetPlayOffset (juce::jlimit (-128, 127, c.playOffset));
    d.index = (int16_t) juce::jmax (0, index);
    const int length = name.length();
    d.hOffset = Clamp16 ((int64_t) x * 10 - 50 * length + 50 + (index >= 0 && length > 2 ? 50 * (length - 2) : 0));
    d.vOffset = Clamp16 (y);
    if (! e.hasAttribute ("default-y"))
        part->dynamicsWithoutHeight = true;
    if (const auto* track = score->GetTrack (partIndex))
        d.value = (int16_t) juce::jlimit (0, 127, track->dynamics[d.index & 15]);
    cell->AddItem (d);
}

void CMusicXmlReader::ReadWedge (const XmlNode& e, const TDirectionContext& c)
{
    const int number = AttrInt (e, "number", 1) - 1;
    int y = 50;
    if (e.hasAttribute ("default-y"))
    {
        const int dy = AttrInt (e, "default-y", 0);
        y = dy == 0 ? 0 : (-60 - dy) * 10;
    }
    const auto type = Attr (e, "type");
    const bool afterDynamics = previousDirectionTag == "dynamics";
    if (type == "crescendo" || type == "diminuendo")
    {
        TPendingWedge w;
        w.number = number;
        w.kind = type == "crescendo" ? 0 : 1;
        w.startBar = barIndex;
        w.startClock = position - graceOffset + c.offset;
        w.staff = c.staff;
        w.playOffset = c.playOffset;
        w.x = afterDynamics ? 20 : 0;
        w.y = y;
        if (part->wedges.size() < 256)
            part->wedges.push_back (w);
    }
    else if (type == "stop")
    {
        for (auto it = part->wedges.begin(); it != part->wedges.end(); ++it)
            if (it->number == number)
            {
                auto w = *it;
                part->wedges.erase (it);
                if (w.startBar == barIndex && w.startClock == position)
                    w.startClock = lastPosition;
                CreateHairpin (w.kind, w.startBar, w.startClock, barIndex, position - graceOffset + c.offset, w.staff,
                               w.playOffset, w.x, afterDynamics ? -10 : 0, w.y, {});
                break;
            }
    }
}

void CMusicXmlReader::CreateHairpin (int kind, int startBar, int startClock, int endBar, int endClock, int staff,
                                     int playOffset, int x, int endX, int y, const juce::String& text)
{
    auto* track = score->GetTrack (partIndex);
    auto* cell = track != nullptr ? track->GetTrkBar (startBar) : nullptr;
    if (cell == nullptr)
        return;
    TItemScratch scratch;
    auto* r = NewItem (scratch, ItemType::kHairpin, 0, startClock, SlotOf (startBar, startClock));
    if (r == nullptr)
        return;
    auto& h = *static_cast<CHairpin*> (r);
    h.SetStaff (staff);
    h.SetPlayOffset (juce::jlimit (-128, 127, playOffset));
    h.vOffset = Clamp16 (y);
    h.topVOffset = 75;
    h.botVOffset = 91;
    h.type = (int16_t) kind;
    if (text.isNotEmpty())
    {
        h.SetText (CutUtf8 (text, CHairpin::kTextBytes - 1));
        h.useText = 1;
    }
    h.endBar = Clamp16 (juce::jmax (0, endBar - startBar));
    h.endSlot = (int16_t) SlotOf (endBar, endClock);
    h.startHOffset = Clamp16 ((int64_t) x * 10);
    h.endHOffset = Clamp16 ((int64_t) endX * 10);
    for (int i = 0; i < 7; ++i)
        h.values[i] = (int16_t) (50 + 10 * i);
    cell->AddItem (h);
}

void CMusicXmlReader::ReadPedal (const XmlNode& e, const TDirectionContext& c)
{
    auto& p = part->pedal;
    const auto type = Attr (e, "type");
    const int clock = position - graceOffset + c.offset;
    if (type == "start")
    {
        if (p.pending)
            return;
        p = {};
        p.pending = true;
        p.startBar = barIndex;
        p.startClock = juce::jlimit (0, 32767, clock);
        p.staff = c.staff;
        p.style = e.hasAttribute ("line") ? 2 : 0;
        if (p.style != 2)
            return;
        int y;
        if (e.hasAttribute ("default-y"))
            y = -10 * AttrInt (e, "default-y", 0);
        else
        {
            const int r = AttrInt (e, "relative-y", 0);
            const int base = r == 0 ? 400 : -10 * r;
            y = c.above ? -base : base + 400;
        }
        auto* cell = Cell();
        TItemScratch scratch;
        auto* item = cell != nullptr ? NewItem (scratch, ItemType::kPedal, 0, p.startClock, SlotOf (barIndex, p.startClock))
                                     : nullptr;
        if (item == nullptr)
            return;
        auto& pedal = *static_cast<CPedal*> (item);
        pedal.SetStaff (c.staff);
        pedal.SetPlayOffset (juce::jlimit (-128, 127, c.playOffset));
        pedal.startHOffset = Clamp16 (e.hasAttribute ("default-x") ? 0 : AttrInt (e, "relative-x", 0));
        pedal.startVOffset = Clamp16 (y);
        pedal.endBar = 0;
        pedal.endSlot = (int16_t) SlotOf (barIndex, p.startClock);
        if (cell->AddItem (pedal) != nullptr)
        {
            p.made = true;
            p.madeBar = barIndex;
            p.madeClock = p.startClock;
        }
    }
    else if (type == "stop" || type == "change")
    {
        if (! p.pending)
            return;
        // Only the pedal line this start made is edited: a sign-style start made none.
        if (p.made)
        {
            auto* track = score->GetTrack (partIndex);
            auto* cell = track != nullptr ? track->GetTrkBar (p.madeBar) : nullptr;
            CBarItem* it = nullptr;
            if (cell != nullptr)
                for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
                    if (i->GetType() == ItemType::kPedal && i->clock == p.madeClock && i->GetStaff() == p.staff)
                        it = i;
            if (it != nullptr && type == "stop")
            {
                auto& pedal = *static_cast<CPedal*> (it);
                pedal.endBar = Clamp16 (barIndex - p.madeBar);
                pedal.endSlot = (int16_t) SlotOf (barIndex, clock);
            }
        }
        if (type == "stop")
            p.pending = false;
    }
}

void CMusicXmlReader::ReadCoda (const XmlNode& e)
{
    auto* bar = Bar();
    if (bar == nullptr)
        return;
    TItemScratch scratch;
    auto* r = NewItem (scratch, ItemType::kTextJumper, 0, 0, 0);
    if (r == nullptr)
        return;
    auto& jump = *static_cast<CTextJumper*> (r);
    jump.SetDefaults (CJumper::kCoda);
    jump.textHOffset = Clamp16 ((int64_t) AttrInt (e, "relative-x", 0) * 1000);
    bar->AddItem (jump);
    bar->UpdateItemCache();
}

void CMusicXmlReader::ReadLyric (const XmlNode& e, const TParsedNote& n)
{
    auto* cell = Cell();
    if (cell == nullptr)
        return;
    TFontDesc font = lyricFont;
    ReadFont (e, font);
    // Without a default-y the verse keeps the staff's own line for it (verses one below
    // the other under the staff); a single fixed height would put every verse on one line.
    const int y = AttrInt (e, "default-y", 0);
    const int verse = AttrInt (e, "number", 1) - 1;
    bool hyphen = false, extender = false;
    juce::String text;
    for (const auto& c : Children (e))
        if (Is (c, "syllabic"))
        {
            const auto s = Text (c).trim();
            hyphen = s == "begin" || s == "middle";
        }
        else if (Is (c, "extend"))
            extender = true;
        else if (Is (c, "text"))
            text = Text (c);
    TItemScratch scratch;
    auto* r = NewItem (scratch, ItemType::kLyric, n.voice, n.clock, SlotOf (barIndex, n.clock));
    if (r == nullptr)
        return;
    auto& lyric = *static_cast<CLyric*> (r);
    lyric.SetStaff (n.staff);
    lyric.lyricFlags = (uint8_t) ((hyphen ? CLyric::kIsDash : 0) | (extender ? CLyric::kHasUnderline : 0));
    lyric.verse = (int16_t) juce::jlimit (0, 31, verse);
    lyric.SetFont (font);
    lyric.SetText (CutUtf8 (text, 31));
    cell->AddItem (lyric);
    if (verse >= 0 && verse < 8)
        part->versesUsed = (uint8_t) (part->versesUsed | (1 << verse));
    // The part keeps one line offset for each of eight verses; later verses keep their own.
    if (verse >= 0 && verse < 8 && ! part->verseSet[verse] && y != 0)
    {
        part->verseSet[verse] = true;
        part->verseOffsets[verse] = -200 - y * 10;
    }
}
} // namespace kantorel
