// MusicXML import of directions and lyrics: words, tempo marks, dynamics, hairpins,
// pedal lines, codas and the syllables of each verse.

#include "exchange/MusicXmlReader.h"
#include "exchange/MusicXmlMarks.h"

#include "items/Dynamic.h"
#include "items/ChordSuffixTable.h"
#include "items/Expression.h"
#include "items/GuitarFrame.h"
#include "items/Hairpin.h"
#include "items/ItemContext.h"
#include "items/HarpPed.h"
#include "items/ItemScratch.h"
#include "items/ItemTypes.h"
#include "items/Jumper.h"
#include "items/Lyric.h"
#include "items/Ottava.h"
#include "items/Pedal.h"
#include "items/Symbol.h"
#include "items/Tempo.h"
#include "items/Text.h"
#include "model/Bar.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "render/Artist.h"
#include "render/MusicGlyphs.h"
#include "settings/FontTable.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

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

namespace
{
// Grace notes stand 1.5 spaces apart leftwards from their main note (the layout's step for
// a grace head at 60 per cent): the direction before one stands that many steps before
// the main note, as many as grace notes (chords once) from it to the main note.
constexpr int kGraceStep = 150;

int GraceLead (const XmlNode& direction)
{
    using R = CMusicXmlReader;
    int run = 0;
    for (const XmlNode* n = direction.getNextElement(); n != nullptr; n = n->getNextElement())
    {
        if (R::Is (*n, "backup") || R::Is (*n, "forward"))
            break;
        if (! R::Is (*n, "note"))
            continue;
        if (R::Child (*n, "grace") == nullptr)
            break;
        if (R::Child (*n, "chord") == nullptr)
            ++run;
    }
    return run * kGraceStep;
}

// The index of a dynamic given by a direction after this one before the next note, or -1.
int DynamicAfter (const XmlNode& direction)
{
    using R = CMusicXmlReader;
    for (const XmlNode* n = direction.getNextElement(); n != nullptr && R::Is (*n, "direction"); n = n->getNextElement())
    {
        const auto* type = R::Child (*n, "direction-type");
        const auto* dynamics = type != nullptr ? R::Child (*type, "dynamics") : nullptr;
        const auto* mark = dynamics != nullptr ? dynamics->getFirstChildElement() : nullptr;
        for (int i = 0; mark != nullptr && i < 16; ++i)
            if (mark->getTagName() == kDynamicNames[i])
                return i;
    }
    return -1;
}
} // namespace

void CMusicXmlReader::ReadDirection (const XmlNode& e)
{
    TDirectionContext c;
    c.graceLead = GraceLead (e);
    c.dynamicAfter = DynamicAfter (e);
    const auto placement = Attr (e, "placement");
    c.above = ! (placement == "under" || placement == "below");
    c.placed = c.above ? placement == "above" || placement == "over" : true;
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
    bool words = false, dynamics = false;
    for (const auto& dt : Children (e))
        if (Is (dt, "direction-type"))
            for (const auto& child : Children (dt))
            {
                words = words || Is (child, "words");
                dynamics = dynamics || Is (child, "dynamics");
            }
    c.compound = words && dynamics;
    // Every child of a direction type: a type may hold several words (bold, then
    // italic), several rehearsal marks or signs.
    for (const auto& dt : Children (e))
    {
        if (! Is (dt, "direction-type"))
            continue;
        for (const auto& child : Children (dt))
        {
            if (Is (child, "wedge"))
                ReadWedge (child, c);
            else if (Is (child, "words"))
                ReadWords (child, c);
            else if (Is (child, "dynamics"))
                ReadDynamics (child, c);
            else if (Is (child, "metronome"))
                ReadMetronome (child, c);
            else if (Is (child, "pedal"))
                ReadPedal (child, c);
            else if (Is (child, "harp-pedals"))
                ReadHarpPedals (child, c);
            else if (Is (child, "rehearsal"))
                ReadRehearsal (child, c);
            else if (Is (child, "coda"))
                ReadJumpMark (child, CJumper::kCoda);
            else if (Is (child, "segno"))
                ReadJumpMark (child, CJumper::kSegno);
            else if (Is (child, "octave-shift"))
                ReadOctaveShift (child, c);
            else if (Is (child, "bracket") || Is (child, "dashes"))
                ReadLine (child, c);
            previousDirectionTag = child.getTagName();
        }
    }
}

namespace
{
// Hundredths of a space between the parts of a compound direction: a word space, and
// enough that the separation of items at one place sees them apart.
constexpr int kCompoundGap = 70;
constexpr int kEnclosureGap = 400; // the room a box or circle takes around its text, both sides
constexpr int kWordsBelowBaseline = 600; // words below the staff without a height: on the dynamics line
constexpr int kDynamicAboveBaseline = -300; // a dynamic placed above without a height
// A harp pedal diagram's line, a diagram's half height (150) clear of two spaces beyond
// the staff: above the top line, and below the bottom line (400).
constexpr int kHarpAboveStaff = -350;
constexpr int kHarpBelowStaff = 750;
} // namespace

int CMusicXmlReader::TextWidth (const juce::String& text, const TFontDesc& font) const
{
    CArtist artist;
    artist.SetFontDesc (font);
    // The artist measures in pixels of 1/96 inch; a space is the file's scaling.
    const double spaceMm = juce::jmax (0.01, (double) millimeters * 10.0 / juce::jmax (1, tenths));
    const double hundredths = artist.GetTextWidth (text) * 25.4 / 96.0 * 100.0 / spaceMm;
    return (int) juce::jlimit (0.0, 30000.0, hundredths);
}

int CMusicXmlReader::DynamicWidth (int index)
{
    return GlyphWidth (DynamicGlyph (juce::jlimit (0, 15, index)));
}

int CMusicXmlReader::GlyphWidth (uint16_t glyph)
{
    // The music font's em is four spaces; the artist gives a font of size s an em of 1.3 s.
    CArtist artist;
    const auto& music = FontTable().musicFont;
    artist.SetFont (music.family, 100.0f, 0);
    return juce::jlimit (0, 3000, (int) (artist.GetGlyphWidth (glyph) * 400 / 130));
}

namespace
{
constexpr int kWordsAboveGap = 40; // hundredths of a space
// Rehearsal marks' heights from the staff (hundredths of a space), as the editor places one.
constexpr int kRehearsalAbove = -700, kRehearsalBelow = 500;
constexpr int kSignAdvance = 40; // tenths from one navigation sign of a measure to the next
} // namespace

void CMusicXmlReader::ReadWords (const XmlNode& e, TDirectionContext& c)
{
    TFontDesc font = c.soundTempo != 0 ? tempoFont : wordFont;
    ReadFont (e, font);
    const auto text = Text (e);
    pendingText = text;
    const bool hasX = e.hasAttribute ("default-x");
    const bool hasY = e.hasAttribute ("default-y") || e.hasAttribute ("relative-y");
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
    const bool hairpin = text.contains ("cresc") || text.contains ("decresc") || text.contains ("diminuendo");
    if (c.soundTempo != 0 && ! hairpin)
    {
        CreateTempo (barIndex, clock, c.soundTempo, 3, false, false, false, text, x, y, c.above, font);
        return;
    }
    auto* cell = Cell();
    if (cell == nullptr || text.isEmpty())
        return;
    int vOffset = -200 + (c.above ? -16 * font.size - y * 10 : y * 10 - 16 * font.size);
    // Words above the staff at no height of the file's stand their descenders (a
    // quarter of the text's height) and a gap clear of the top line; below it, on the
    // dynamics line, where verses give way to them as to dynamics.
    if (c.above && ! hasY)
        vOffset -= 4 * font.size + kWordsAboveGap;
    else if (! hasY)
    {
        vOffset = kWordsBelowBaseline - 16 * font.size;
        MarkDynamicsWithoutHeight();
    }
    // Within a compound direction: after the part before it, on its baseline unless the
    // file gives a height.
    int hOffset = Clamp16 ((int64_t) x * 10);
    if (! hasX && c.hasCursor)
    {
        hOffset = c.cursorX;
        if (! hasY)
            vOffset = c.baseline - 16 * font.size;
    }
    if (! hasX)
        hOffset = Clamp16 (hOffset + 10 * (int64_t) AttrInt (e, "relative-x", 0));
    c.hasCursor = true;
    c.cursorX = Clamp16 ((int64_t) hOffset + TextWidth (text, font) + kCompoundGap);
    c.baseline = Clamp16 ((int64_t) vOffset + 16 * font.size);
    c.wordsEnd = c.cursorX;
    c.wordsHairpinClock = -1;
    if (hairpin)
    {
        // The words of a crescendo: a hairpin drawn as its text, in the words' font, on
        // their baseline (the hairpin line's offset).
        CreateHairpin (text.contains ("cresc") && ! text.contains ("decresc") ? 0 : 1, barIndex, clock, barIndex,
                       position + 1, c.staff, c.playOffset, hOffset / 10, 0,
                       c.baseline - CItemContext().GetHairpinLine(), text, &font);
        c.wordsHairpinClock = clock;
        return;
    }
    TItemScratch scratch;
    if (text.startsWith ("pizz") || text.startsWith ("Pizz"))
    {
        auto* r = NewItem (scratch, ItemType::kExpression, 0, clock, SlotOf (barIndex, clock));
        if (r == nullptr)
            return;
        auto& ex = *static_cast<CExpression*> (r);
        ex.SetStaff (c.staff);
        ex.font = font;
        ex.hOffset = Clamp16 (hOffset);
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
    t.hOffset = Clamp16 (hOffset);
    t.vOffset = Clamp16 (vOffset);
    cell->AddItem (t);
}

CTempo* CMusicXmlReader::CreateTempo (int bar, int clock, int tempo, int beatUnit, bool dotted, bool paren,
                                      bool metronome, const juce::String& text, int x, int y, bool above,
                                      const TFontDesc& font)
{
    if (bar < 0 || bar >= score->GetBars().Count())
        return nullptr;
    // Tempo marks are the measure's: one that an earlier part put at this place (its
    // parts often repeat it) is not made again.
    const auto place = tempoPlaces.emplace (std::make_pair (bar, juce::jlimit (0, 32767, clock)), partIndex);
    if (place.first->second != partIndex)
        return nullptr;
    TItemScratch scratch;
    auto* r = NewItem (scratch, ItemType::kTempo, 0, clock, SlotOf (bar, clock));
    if (r == nullptr)
        return nullptr;
    auto& mark = *static_cast<CTempo*> (r);
    const int value = (int) juce::jlimit<int64_t> (1, 60000, (int64_t) tempo * 100);
    // The figure's number draws in the metronome font: the element's own font where the
    // mark came from a metronome element, else the score's.
    mark.InitTempo (value, beatUnit, dotted, font, metronome ? font : score->GetScoreFont (CScore::kMetronomeFont));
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
        // "per-minute" counts beats of the mark's own figure, which is what the mark shows
        // and what playback converts to quarter notes (and what the export writes back).
        mark.displayedValue = (uint16_t) juce::jlimit<int64_t> (1000, 30000, (int64_t) tempo * 100);
    }
    auto& b = score->GetBars()[bar];
    auto* stored = static_cast<CTempo*> (b.AddItem (mark));
    b.UpdateItemCache();
    return stored;
}

// The quarter-note rate (hundredths) of the last tempo mark before (bar, clock) of the
// score, else of the tempo a new measure starts with.
int CMusicXmlReader::QuarterRateBefore (int bar, int clock)
{
    for (int b = juce::jmin (bar, score->GetBars().Count() - 1); b >= 0; --b)
    {
        const CTempo* last = nullptr;
        for (CBarItem* i = nullptr; score->GetBars()[b].NextItem (i, ItemType::kTempo);)
            if (i->size >= (int) sizeof (CTempo) && (b < bar || i->clock < clock))
                if (last == nullptr || i->clock >= last->clock)
                    last = static_cast<const CTempo*> (i);
        if (last != nullptr)
            return last->QuarterRate();
    }
    return ConvertTempoToQuarter (CBar::kMadeTempo, CBar::kQuarterBeat, false);
}

void CMusicXmlReader::ReadMetronome (const XmlNode& e, const TDirectionContext& c)
{
    TFontDesc font = score->GetScoreFont (CScore::kMetronomeFont);
    ReadFont (e, font);
    static const char* const kUnits[] = { "whole", "half", "quarter", "eighth", "16th", "32nd", "64th" };
    // One beat unit and "per-minute", or two beat units: a metric modulation, the first
    // figure's value under the old tempo lasting as long as the second's under the new.
    int units[2] = { 0, 0 };
    bool dots[2] = { false, false };
    int seen = 0;
    for (const auto& child : Children (e))
        if (Is (child, "beat-unit") && seen < 2)
        {
            const auto name = Text (child).trim();
            for (int i = 0; i < 7; ++i)
                if (name == kUnits[i])
                    units[seen] = i + 1;
            ++seen;
        }
        else if (Is (child, "beat-unit-dot") && seen > 0)
            dots[seen - 1] = true;
    const int unit = units[0];
    const bool dotted = dots[0];
    const auto* perMinute = Child (e, "per-minute");
    const bool modulation = perMinute == nullptr && seen == 2 && units[0] != 0 && units[1] != 0;
    const int tempo = perMinute != nullptr ? LeadingInt (Text (*perMinute)) : c.soundTempo;
    const int before = modulation ? QuarterRateBefore (barIndex, position) : 0;
    auto* mark = CreateTempo (barIndex, position, juce::jmax (tempo, 1), unit, dotted, e.hasAttribute ("parentheses"),
                              true, {}, 0, AttrInt (e, "default-y", 0), true, font);
    if (mark == nullptr || ! modulation)
        return;
    mark->showMetroType = 1;
    mark->SetEndNoteHead (units[1]);
    mark->SetFlag2 (CTempo::kEndHasDot, dots[1]);
    if (c.soundTempo <= 0)
    {
        // Without a sound tempo the new tempo follows from the old one: the new quarter
        // rate is the old one times the second figure's length over the first's, and
        // the mark counts beats of its first figure.
        auto clocks = [] (int u, bool dot) { return (int64_t) BeatUnitClocks (u) * (dot ? 3 : 2) / 2; };
        const int64_t first = juce::jmax<int64_t> (1, clocks (units[0], dots[0]));
        const int64_t quarter = (int64_t) before * clocks (units[1], dots[1]) / first;
        mark->displayedValue = (uint16_t) juce::jlimit<int64_t> (CTempo::kMinTempo, CTempo::kMaxTempo,
                                                                 (quarter * 480 + first / 2) / first);
    }
}

void CMusicXmlReader::ReadDynamics (const XmlNode& e, TDirectionContext& c)
{
    const bool hasX = e.hasAttribute ("default-x") || e.hasAttribute ("relative-x");
    const bool hasY = e.hasAttribute ("default-y");
    const bool after = c.compound && c.hasCursor; // follows the words of its direction
    const int dynamicsLine = CItemContext().GetDynamicsLine(); // where a dynamic's offset counts from
    // Without a height a dynamic below stands on the dynamics line, where one at the usual
    // default-y of -80 tenths stands.
    int y = 0;
    if (hasY)
    {
        // The baseline default-y tenths from the top line, alone as beside words.
        const int dy = AttrInt (e, "default-y", 0);
        y = dy == 0 && ! c.compound ? 0 : Clamp16 (-200 - 10 * (int64_t) dy - dynamicsLine);
    }
    else if (after)
        y = c.baseline - dynamicsLine;
    else if (c.placed && c.above)
        y = kDynamicAboveBaseline - dynamicsLine;
    const auto* first = e.getFirstChildElement();
    if (first == nullptr)
        return;
    const auto name = first->getTagName();
    int index = -1;
    for (int i = 0; i < 16; ++i)
        if (name == kDynamicNames[i])
            index = i;
    auto* cell = Cell();
    if (cell == nullptr)
        return;
    const int clock = position - graceOffset;
    // A dynamic the model has no mark for is drawn as the music font's glyph of it, or
    // (another dynamic) as its text in bold italic, where the mark would stand.
    if (index < 0)
    {
        ReadOtherDynamic (*first, c, hasX, hasY, after, dynamicsLine + y, clock);
        return;
    }
    TItemScratch scratch;
    auto* r = NewItem (scratch, ItemType::kDynamic, 0, clock, SlotOf (barIndex, clock));
    if (r == nullptr)
        return;
    auto& d = *static_cast<CDynamic*> (r);
    d.SetStaff (c.staff);
    d.SetPlayOffset (juce::jlimit (-128, 127, c.playOffset));
    d.index = (int16_t) juce::jmax (0, index);
    // The mark draws centred half a space past its offset, under its note's head: it takes
    // no further offset for the length of its name, nor for a file that gives no place.
    d.hOffset = Clamp16 (-(int64_t) c.graceLead);
    d.vOffset = Clamp16 (y);
    // In a compound direction the mark starts where the words before it end (it draws
    // centred on half a space past its offset), and the words after it start past it.
    const int width = c.compound ? DynamicWidth (index) : 0;
    if (after && ! hasX)
        d.hOffset = Clamp16 ((int64_t) c.cursorX - 50 + width / 2);
    if (c.compound)
    {
        c.hasCursor = true;
        c.cursorX = Clamp16 ((int64_t) d.hOffset + 50 + width / 2 + kCompoundGap);
        c.baseline = Clamp16 ((int64_t) dynamicsLine + d.vOffset);
    }
    if (! hasY && ! (c.placed && c.above) && ! after)
        MarkDynamicsWithoutHeight();
    if (const auto* track = score->GetTrack (partIndex))
        d.value = (int16_t) juce::jlimit (0, 127, track->dynamics[d.index & 15]);
    cell->AddItem (d);
}

void CMusicXmlReader::ReadOtherDynamic (const XmlNode& e, TDirectionContext& c, bool hasX, bool hasY, bool after,
                                        int baseline, int clock)
{
    auto* cell = Cell();
    const auto name = e.getTagName();
    const auto text = Is (e, "other-dynamics") ? Text (e).trim() : juce::String();
    uint16_t glyph = 0;
    for (const auto& d : kXmlGlyphDynamics)
        if (name == d.name || text == d.name)
            glyph = d.glyph;
    if (cell == nullptr || (glyph == 0 && text.isEmpty()))
        return;
    TFontDesc font = wordFont;
    font.style = (uint8_t) (font.style | TFontDesc::kBold | TFontDesc::kItalic);
    const int width = glyph != 0 ? GlyphWidth (glyph) : TextWidth (text, font);
    // Centred a space past the note, as a dynamic mark stands, or after the words
    // before it in its direction.
    int centre = 100;
    if (after && ! hasX)
        centre = c.cursorX + width / 2;
    if (! hasY && ! (c.placed && c.above) && ! after)
        MarkDynamicsWithoutHeight();
    if (c.compound)
    {
        c.hasCursor = true;
        c.cursorX = Clamp16 ((int64_t) centre + width / 2 + kCompoundGap);
        c.baseline = Clamp16 (baseline);
    }
    TItemScratch scratch;
    // A glyph below the staff is a symbol on the dynamics line, where the verses give way
    // to it as to the dynamic marks. Above the staff it is a staff text in the music font,
    // which the spacing of systems makes room for as for the texts there.
    if (glyph != 0 && ! (c.placed && c.above))
    {
        auto* r = NewItem (scratch, ItemType::kSymbol, 0, clock, SlotOf (barIndex, clock));
        if (r == nullptr)
            return;
        auto& symbol = *static_cast<CSymbol*> (r);
        symbol.SetStaff (c.staff);
        symbol.SetFlag (CSymbol::kMusicChar, true);
        symbol.SetFlag (CSymbol::kCentered, true);
        symbol.data = glyph;
        symbol.font = FontTable().musicFont;
        symbol.hOffset = Clamp16 (centre);
        symbol.vOffset = Clamp16 (baseline);
        cell->AddItem (symbol);
        return;
    }
    if (glyph != 0)
        font = FontTable().musicFont;
    const auto shown = glyph != 0 ? juce::String::charToString ((juce::juce_wchar) glyph) : text;
    auto* r = NewItem (scratch, ItemType::kText, 0, clock, SlotOf (barIndex, clock));
    if (r == nullptr)
        return;
    auto& t = *static_cast<CText*> (r);
    t.SetStaff (c.staff);
    t.SetText (CutUtf8 (shown, 1000));
    t.SetFont (font);
    t.hOffset = Clamp16 ((int64_t) centre - width / 2);
    // The text's offset is its box's top: its baseline is the font's ascent below it.
    CArtist artist;
    artist.SetFont (font.family, (float) font.size, font.style);
    TFontMetrics metrics;
    artist.GetFontMetrics (metrics);
    t.vOffset = Clamp16 ((int64_t) baseline - 16 * (int64_t) metrics.ascent - 8 * (int64_t) metrics.descent);
    cell->AddItem (t);
}

void CMusicXmlReader::ReadWedge (const XmlNode& e, const TDirectionContext& c)
{
    const int number = AttrInt (e, "number", 1) - 1;
    // Without a height its middle stands half a space above the dynamics line, level with
    // the letters of a dynamic there.
    int y = -50;
    if (e.hasAttribute ("default-y"))
    {
        // Its middle default-y tenths from the top line.
        const int dy = AttrInt (e, "default-y", 0);
        y = dy == 0 ? 0 : Clamp16 (-200 - 10 * (int64_t) dy - CItemContext().GetHairpinLine());
    }
    else
        MarkDynamicsWithoutHeight();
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
        w.x = (afterDynamics ? 20 : 0) - c.graceLead / 10;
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
                // A dynamic right after the stop stands at the same note: the wedge ends a
                // quarter space before its left edge (it draws centred half a space on).
                int endX = afterDynamics ? -10 : 0;
                if (! afterDynamics && c.dynamicAfter >= 0)
                    endX = (25 - DynamicWidth (c.dynamicAfter) / 2) / 10;
                CreateHairpin (w.kind, w.startBar, w.startClock, barIndex, position - graceOffset + c.offset, w.staff,
                               w.playOffset, w.x, endX - c.graceLead / 10, w.y, {});
                break;
            }
    }
}

void CMusicXmlReader::CreateHairpin (int kind, int startBar, int startClock, int endBar, int endClock, int staff,
                                     int playOffset, int x, int endX, int y, const juce::String& text,
                                     const TFontDesc* font)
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
        if (font != nullptr)
            h.font = *font;
    }
    h.endBar = Clamp16 (juce::jmax (0, endBar - startBar));
    h.endSlot = (int16_t) SlotOf (endBar, endClock);
    h.startHOffset = Clamp16 ((int64_t) x * 10);
    h.endHOffset = Clamp16 ((int64_t) endX * 10);
    for (int i = 0; i < 7; ++i)
        h.values[i] = (int16_t) (50 + 10 * i);
    cell->AddItem (h);
}

// A harp pedal diagram: each pedal-tuning sets the pedal of its step; the diagram stands
// two spaces clear of the staff on its side.
void CMusicXmlReader::ReadHarpPedals (const XmlNode& e, const TDirectionContext& c)
{
    auto* cell = Cell();
    const int clock = juce::jlimit (0, 32767, position - graceOffset + c.offset);
    TItemScratch scratch;
    auto* item = cell != nullptr ? NewItem (scratch, ItemType::kHarpPedal, 0, clock, SlotOf (barIndex, clock)) : nullptr;
    if (item == nullptr)
        return;
    auto& harp = *static_cast<CHarpPed*> (item);
    harp.SetStaff (c.staff);
    harp.hOffset = 0;
    harp.vOffset = (int16_t) (c.above ? kHarpAboveStaff : kHarpBelowStaff);
    harp.pedalType = 0;
    harp.change = 0;
    std::memset (harp.data, 0, sizeof harp.data);
    for (const auto& t : Children (e))
    {
        if (! Is (t, "pedal-tuning"))
            continue;
        const auto step = ChildText (t, "pedal-step").trim().toUpperCase();
        const int alter = LeadingInt (ChildText (t, "pedal-alter"));
        for (int i = 0; i < CHarpPed::kPedals && step.length() == 1; ++i)
            if (CHarpPed::StringLetter (i) == step[0])
                harp.data[i] = (int8_t) (alter < 0 ? -1 : alter > 0 ? 1 : 0);
    }
    cell->AddItem (harp);
}

void CMusicXmlReader::ReadPedal (const XmlNode& e, const TDirectionContext& c)
{
    auto& p = part->pedal;
    const auto type = Attr (e, "type");
    const int clock = juce::jlimit (0, 32767, position - graceOffset + c.offset);
    // Without a line the pedal is marked by its signs: "Ped." where it goes down, the
    // release star where it comes up, both at a change.
    const bool line = Attr (e, "line") == "yes";
    // A pedal stands below the staff unless its direction is placed above.
    const bool above = c.placed && c.above;
    const auto sign = [&] (uint16_t glyph, int hOffset) {
        auto* cell = Cell();
        TItemScratch scratch;
        auto* item = cell != nullptr ? NewItem (scratch, ItemType::kSymbol, 0, clock, SlotOf (barIndex, clock)) : nullptr;
        if (item == nullptr)
            return;
        auto& symbol = *static_cast<CSymbol*> (item);
        symbol.SetStaff (c.staff);
        symbol.SetFlag (CSymbol::kMusicChar, true);
        symbol.data = glyph;
        symbol.font = FontTable().musicFont;
        // At the file's height, else two spaces clear of the staff on its side.
        const int y = e.hasAttribute ("default-y") ? -200 - 10 * AttrInt (e, "default-y", 0) : above ? -450 : 500;
        symbol.vOffset = Clamp16 (y);
        symbol.hOffset = Clamp16 (hOffset + (e.hasAttribute ("default-x") ? 0 : 10 * (int64_t) AttrInt (e, "relative-x", 0)));
        // The sustain controller (64, stored as number + 1), pressed by the sign of going
        // down and released by the star.
        symbol.playback.ctrlNum0 = 64 + 1;
        symbol.playback.ctrlValue0 = (uint8_t) (glyph == Glyph::keyboardPedalPed ? 127 : 0);
        cell->AddItem (symbol);
    };
    if (type == "start")
    {
        if (p.pending)
            return;
        p = {};
        p.pending = true;
        p.startBar = barIndex;
        p.startClock = clock;
        p.staff = c.staff;
        p.style = line ? 2 : 0;
        if (p.style != 2)
        {
            sign (Glyph::keyboardPedalPed, 0);
            return;
        }
        int y;
        if (e.hasAttribute ("default-y"))
            y = -10 * AttrInt (e, "default-y", 0);
        else
        {
            // Without a shift, below the staff the line stands where the pedal signs do.
            const int r = AttrInt (e, "relative-y", 0);
            const int base = r == 0 ? 400 : -10 * r;
            y = above ? -base : r == 0 ? 500 : base + 400;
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
        pedal.bendKind = (int8_t) (Attr (e, "sign") == "yes" ? CPedal::kWithSign : CPedal::kBracket);
        pedal.startHOffset = Clamp16 (e.hasAttribute ("default-x") ? 0 : AttrInt (e, "relative-x", 0));
        pedal.startVOffset = Clamp16 (y);
        // The line runs level from its start: its end stands at the start's height.
        pedal.endVOffset = pedal.startVOffset;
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
        if (p.style != 2)
        {
            // A pedal of signs: the release star, and at a change the sign going down again.
            sign (Glyph::keyboardPedalUp, type == "change" ? -150 : 0);
            if (type == "change")
                sign (Glyph::keyboardPedalPed, 100);
        }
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
            else if (it != nullptr)
            {
                // A change point: its slot from the pedal's, 1024 for each measure between.
                const int have = static_cast<CPedal*> (it)->PointCount();
                const int need = CBend::kFixedSize + CBend::kPointSize * (have + 1);
                if (have < juce::jmin (64, CBend::MaxPoints (CBend::kFixedSize)))
                    if (auto* grown = it->size < need ? cell->Items().ResizeItem (it, need - it->size) : it)
                    {
                        auto& pedal = *static_cast<CPedal*> (grown);
                        TBendPoint point{};
                        point.slot = Clamp16 ((int64_t) SlotOf (barIndex, clock) - pedal.slot + 1024 * (int64_t) (barIndex - p.madeBar));
                        *pedal.GetPoint (have) = point;
                        pedal.numMidPoints = (int16_t) (have + 1);
                        // A bracket has no notches: a line with a change shows it as one.
                        if (pedal.bendKind == CPedal::kBracket)
                            pedal.bendKind = CPedal::kNotched;
                    }
            }
        }
        if (type == "stop")
            p.pending = false;
    }
}

// A coda or segno of a direction is the measure's own, as one of its barline is: made
// once per measure whichever part gives it.
void CMusicXmlReader::ReadJumpMark (const XmlNode& e, int kind)
{
    auto* bar = Bar();
    if (bar == nullptr || BarHolds (*bar, ItemType::kTextJumper, 0, kind))
        return;
    TItemScratch scratch;
    auto* r = NewItem (scratch, ItemType::kTextJumper, 0, 0, 0);
    if (r == nullptr)
        return;
    auto& jump = *static_cast<CTextJumper*> (r);
    jump.SetDefaults (kind);
    jump.SetText (kind == CJumper::kCoda ? "#2" : "#1"); // the sign alone
    // A sign after another of the measure stands to its right.
    int before = 0;
    CBarItem* other = nullptr;
    while (bar->NextItem (other, ItemType::kTextJumper))
        ++before;
    jump.textHOffset = Clamp16 ((int64_t) AttrInt (e, "relative-x", 0) * 1000 + (int64_t) before * Converted (kSignAdvance));
    bar->AddItem (jump);
    bar->UpdateItemCache();
}

// A rehearsal mark is the measure's, as the editor makes one: boxed (or circled, or
// bare, as the enclosure asks) above the system, made once whichever part gives it.
void CMusicXmlReader::ReadRehearsal (const XmlNode& e, TDirectionContext& c)
{
    auto* bar = Bar();
    const auto text = CutUtf8 (Text (e).trim(), 1000);
    if (bar == nullptr || text.isEmpty())
        return;
    const int clock = juce::jlimit (0, 32767, position - graceOffset + c.offset);
    CBarItem* i = nullptr;
    while (bar->NextItem (i, ItemType::kText))
        if (const auto& other = *static_cast<const CText*> (i);
            other.textType == 2 && other.clock == clock && other.GetText() == text)
            return;
    TItemScratch scratch;
    auto* r = NewItem (scratch, ItemType::kText, 0, clock, SlotOf (barIndex, clock));
    if (r == nullptr)
        return;
    auto& t = *static_cast<CText*> (r);
    t.textType = 2;
    t.inConductor = 1;
    t.sequenceStart = -1;
    const auto enclosure = Attr (e, "enclosure");
    t.showEnclosure = enclosure == "none" ? 0 : 1;
    t.enclosure.kind = enclosure == "circle" || enclosure == "oval" ? 2 : 0;
    t.enclosure.thickness = 32;
    t.SetText (text);
    // The file's family and style, at the score's size for rehearsal marks: every mark
    // of the score stands at one height, clear of the staff.
    TFontDesc font = score->GetScoreFont (CScore::kRehearsalFont);
    const auto size = font.size;
    ReadFont (e, font);
    font.size = size;
    t.SetFont (font);
    t.vOffset = c.above ? kRehearsalAbove : kRehearsalBelow;
    if (! c.above)
        MarkDynamicsWithoutHeight();
    // A second mark of the direction ("12", then "bis") stands after the first, clear of
    // its enclosure.
    if (c.hasCursor)
        t.hOffset = (int16_t) c.cursorX;
    c.hasCursor = true;
    c.cursorX = Clamp16 ((int64_t) t.hOffset + TextWidth (text, font) + kCompoundGap + (t.showEnclosure != 0 ? kEnclosureGap : 0));
    bar->AddItem (t);
    bar->UpdateItemCache();
}

// ---- chord symbols ------------------------------------------------------------------

namespace
{
// Root spellings of the two columns of a chord symbol (as the writer spells them).
constexpr const char* kSpelledRoots[2][12] = {
    { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" },
    { "B#", "Db", "Cx", "Eb", "Fb", "E#", "Gb", "Fx", "Ab", "Gx", "Bb", "Cb" },
};

// Harmony kinds of the standard under the names the chord-kind rows use, and the
// nearest row kind for kinds without a row of their own.
constexpr std::pair<const char*, const char*> kKindNames[] = {
    { "augmented-seventh", "aug-seventh" }, { "minor-11th", "minor-eleventh" },
    { "major-13th", "major-thirteenth" },   { "major-11th", "major-ninth" },
    { "minor-13th", "minor-eleventh" },     { "Neapolitan", "major" },
    { "Italian", "dominant" },              { "French", "dominant" },
    { "German", "dominant" },               { "Tristan", "half-diminished" },
    { "pedal", "power" },
};

// A step and alteration as a pitch class and its spelling column; false for no step.
bool SpelledPitch (const juce::String& step, int alter, int& pitchClass, int& column)
{
    static constexpr int kSemitones[7] = { 9, 11, 0, 2, 4, 5, 7 }; // A to G
    const auto letter = step.trim().toUpperCase();
    if (letter.length() != 1 || letter[0] < 'A' || letter[0] > 'G')
        return false;
    alter = juce::jlimit (-2, 2, alter);
    pitchClass = ((kSemitones[letter[0] - 'A'] + alter) % 12 + 12) % 12;
    const juce::String name = letter + (alter == 1 ? "#" : alter == -1 ? "b" : alter == 2 ? "x" : alter == -2 ? "bb" : "");
    column = name == kSpelledRoots[1][pitchClass] ? 1 : 0;
    return true;
}

// The texts a row's degree column may hold for one degree element.
std::vector<juce::String> DegreeTexts (int value, int alter, const juce::String& type)
{
    const juce::String number (value);
    if (type == "subtract")
        return { "no " + number };
    if (alter < 0)
        return { "b" + number };
    if (alter > 0)
        return { "#" + number };
    if (type == "suspend" && (value == 4 || value == 2))
        return { value == 4 ? "suspended-fourth" : "suspended-second" };
    if (value == 2)
        return { number, "suspended-second" };
    if (value == 7)
        return { "major-seventh", number };
    if (value == 6)
        return { "major-sixth", number };
    return { number };
}

// The chord-kind row of a harmony kind and its degrees: the first row of the kind whose
// degree columns match the degrees in order, else the kind's row without degrees.
int ChordTypeOf (juce::String kind, const std::vector<std::vector<juce::String>>& degrees)
{
    for (const auto& [standard, row] : kKindNames)
        if (kind == standard)
            kind = row;
    // The augmented ninth is written as an augmented seventh with an added ninth.
    if (kind == "aug-seventh" && degrees.size() == 1 && degrees[0].front() == "9")
        return ChordTypeOf ("augmented-ninth", {});
    int plain = -1;
    for (int t = 0; t < kChordTypeCount; ++t)
    {
        const auto& row = ChordKindTable[t];
        if (kind != row.kind)
            continue;
        std::vector<juce::String> columns;
        for (const char* d : { row.degree1, row.degree2 })
            if (d != nullptr && *d != 0)
                columns.push_back (d);
        if (columns.empty() && plain < 0)
            plain = t;
        if (columns.size() != degrees.size())
            continue;
        bool match = true;
        for (size_t i = 0; i < columns.size() && match; ++i)
            match = std::find (degrees[i].begin(), degrees[i].end(), columns[i]) != degrees[i].end();
        if (match)
            return t;
    }
    return plain;
}
} // namespace

// A chord's fret diagram. Strings count from the highest (string 1, the rightmost of the
// diagram), frets from the nut; the diagram's rows start at its first fret. Strings the
// file lists no note for are not played. The file asks for the diagram, so it shows.
void CMusicXmlReader::ReadFretDiagram (const XmlNode& e, CGuitarFrame& frame)
{
    const int strings = LeadingInt (ChildText (e, "frame-strings"));
    const int frets = LeadingInt (ChildText (e, "frame-frets"));
    if (strings < 1 || strings > CGuitarFrame::kMaxStrings || frets < 1)
        return;
    const auto* first = Child (e, "first-fret");
    const int start = juce::jlimit (0, 99, (first != nullptr ? LeadingInt (Text (*first)) : 1) - 1);
    frame.numStrings = (uint8_t) strings;
    frame.numFrets = (uint8_t) juce::jlimit (1, 24, frets);
    frame.startFret = (uint8_t) start;
    std::fill (std::begin (frame.fretPos), std::end (frame.fretPos), (int8_t) -1);
    std::fill (std::begin (frame.barre), std::end (frame.barre), (int8_t) 0);
    std::fill (std::begin (frame.fingerPos), std::end (frame.fingerPos), (uint8_t) 0);
    for (const auto& n : Children (e))
    {
        if (! Is (n, "frame-note"))
            continue;
        const int string = LeadingInt (ChildText (n, "string"));
        const int fret = LeadingInt (ChildText (n, "fret"));
        if (string < 1 || string > strings || fret < 0)
            continue;
        const int k = string - 1;
        const int row = fret == 0 ? 0 : juce::jlimit (1, (int) frame.numFrets, fret - start);
        frame.fretPos[k] = (int8_t) row;
        // Fingers from the lowest string, the leftmost: 1 to 5 the digits 0 to 4, 6 the thumb.
        const auto finger = ChildText (n, "fingering").trim();
        const int column = strings - string;
        if (finger.equalsIgnoreCase ("t"))
            frame.fingerPos[column] = 6;
        else if (finger.length() == 1 && finger[0] >= '0' && finger[0] <= '4')
            frame.fingerPos[column] = (uint8_t) (finger[0] - '0' + 1);
        // A barre marks the strings at both of its ends with its row.
        if (Child (n, "barre") != nullptr && row > 0)
            frame.barre[k] = (int8_t) row;
    }
    frame.alwaysShow = 1;
}

// A chord symbol: the chord item of its root, kind and bass at the staff's chord row, at
// the place of the harmony in the measure.
void CMusicXmlReader::ReadHarmony (const XmlNode& e)
{
    auto* cell = Cell();
    const auto* root = Child (e, "root");
    const auto* kindNode = Child (e, "kind");
    if (cell == nullptr || root == nullptr || kindNode == nullptr)
        return;
    int rootClass = 0, rootColumn = 0;
    if (! SpelledPitch (ChildText (*root, "root-step"), LeadingInt (ChildText (*root, "root-alter")), rootClass,
                        rootColumn))
        return;
    const auto kind = Text (*kindNode).trim();
    if (kind == "none")
        return;
    std::vector<std::vector<juce::String>> degrees;
    for (const auto& d : Children (e))
        if (Is (d, "degree") && degrees.size() < 4)
            degrees.push_back (DegreeTexts (LeadingInt (ChildText (d, "degree-value")),
                                            LeadingInt (ChildText (d, "degree-alter")),
                                            ChildText (d, "degree-type").trim()));
    int bassClass = rootClass, bassColumn = rootColumn;
    if (const auto* bass = Child (e, "bass"))
        if (! SpelledPitch (ChildText (*bass, "bass-step"), LeadingInt (ChildText (*bass, "bass-alter")), bassClass,
                            bassColumn))
            bassClass = rootClass;
    int clock = position - graceOffset;
    if (const auto* offset = Child (e, "offset"))
        clock += ToClocks (LeadingInt (Text (*offset)));
    clock = juce::jlimit (0, 32767, clock);
    TItemScratch scratch;
    auto* r = NewItem (scratch, ItemType::kGuitarFrame, 0, clock, SlotOf (barIndex, clock));
    if (r == nullptr)
        return;
    auto& frame = *static_cast<CGuitarFrame*> (r);
    frame.InitDefaults();
    const int staff = LeadingInt (ChildText (e, "staff"));
    frame.SetStaff (staff >= 1 && staff <= StaffCount() ? staff - 1 : 0);
    frame.root = (uint8_t) rootClass;
    frame.bass = (uint8_t) bassClass;
    frame.enharmonic = (uint8_t) rootColumn;
    frame.bassEnharmonic = (uint8_t) bassColumn;
    const int type = ChordTypeOf (kind, degrees);
    frame.type = (uint8_t) juce::jmax (0, type);
    // A kind no row holds shows the file's own text for it, where it gives one.
    if (type < 0 && kindNode->hasAttribute ("text") && Attr (*kindNode, "text").isNotEmpty())
    {
        frame.SetText (kSpelledRoots[rootColumn][rootClass] + Attr (*kindNode, "text"));
        frame.SetFlag (CGuitarFrame::kUseInternalTextBit, true);
    }
    if (const auto* diagram = Child (e, "frame"))
        ReadFretDiagram (*diagram, frame);
    frame.Validate();
    cell->AddItem (frame);
}

// ---- octave shifts ------------------------------------------------------------------

namespace
{
// Semitones the notes under an ottava of each kind sound above their written pitch.
constexpr int kOttavaShift[4] = { 12, -12, 24, -24 };

bool Before (int bar1, int clock1, int bar2, int clock2)
{
    return bar1 < bar2 || (bar1 == bar2 && clock1 < clock2);
}
} // namespace

void CMusicXmlReader::ReadOctaveShift (const XmlNode& e, const TDirectionContext& c)
{
    const auto type = Attr (e, "type");
    const int number = AttrInt (e, "number", 1);
    const int clock = juce::jlimit (0, 32767, position - graceOffset + c.offset);
    if (type == "up" || type == "down")
    {
        // The notes of a shift "down" are written lower than they sound: an ottava above
        // the staff. Sizes other than an octave or two have no ottava; they are ignored.
        const int size = AttrInt (e, "size", 8);
        if ((size != 8 && size != 15) || part->octaveShifts.size() >= 64)
            return;
        TPendingOctaveShift p;
        p.number = number;
        p.startBar = barIndex;
        p.startClock = clock;
        p.staff = c.staff;
        p.kind = (size == 15 ? 2 : 0) + (type == "up" ? 1 : 0);
        p.hasY = e.hasAttribute ("default-y");
        p.y = AttrInt (e, "default-y", 0);
        p.dashed = Attr (e, "line-type") != "solid";
        part->octaveShifts.push_back (p);
    }
    else if (type == "stop")
    {
        for (size_t i = 0; i < part->octaveShifts.size(); ++i)
            if (part->octaveShifts[i].number == number)
            {
                CloseOctaveShift (i, barIndex, clock);
                break;
            }
    }
}

void CMusicXmlReader::CloseOctaveShift (size_t index, int endBar, int endClock)
{
    const auto p = part->octaveShifts[index];
    part->octaveShifts.erase (part->octaveShifts.begin() + (std::ptrdiff_t) index);
    if (! Before (p.startBar, p.startClock, endBar, endClock))
        return;
    if (part->octaveSpans.size() < 4096)
        part->octaveSpans.push_back ({ p.startBar, p.startClock, endBar, endClock, p.staff, kOttavaShift[p.kind] });
    // The sign stands clear of the staff: at the file's height, else three spaces above
    // the top line or below the bottom line (the layout moves it clear of the notes).
    const bool below = (p.kind & 1) != 0;
    const int vOffset = p.hasY ? -200 - p.y * 10 : below ? 500 : -500;
    const int flags = COttava::kShowBrackets | (p.dashed ? COttava::kDashed : 0);
    // The ottava ends on the clock before its stop, so that a note at the stop (the first
    // one after the shift) sounds as written; a stop at a measure's start ends the
    // measure before.
    int lastBar = endBar, lastClock = endClock - 1;
    if (lastClock < 0 && lastBar > p.startBar)
    {
        --lastBar;
        lastClock = juce::jmax (0, score->GetBars()[lastBar].meter.barClocks - 1);
    }
    lastClock = juce::jmax (0, lastClock);
    auto* made = score->AddOttava (p.startBar, SlotOf (p.startBar, p.startClock), lastBar, SlotOf (lastBar, lastClock),
                                   partIndex, Clamp16 (vOffset), p.kind, flags, p.staff);
    if (made != nullptr && made->size >= COttava::kSize)
        static_cast<COttava*> (made)->endClock = (int16_t) lastClock;
}

void CMusicXmlReader::CloseOpenOctaveShifts()
{
    if (part == nullptr || part->lastBarIndex < 0)
        return;
    const auto* bar = score->GetBars().GetAt (part->lastBarIndex);
    const int end = bar != nullptr ? juce::jlimit (0, 32767, (int) bar->meter.barClocks) : 0;
    while (! part->octaveShifts.empty())
        CloseOctaveShift (0, part->lastBarIndex, end);
}

int CMusicXmlReader::OctaveShiftAt (int bar, int clock, int staff) const
{
    if (part == nullptr)
        return 0;
    int shift = 0, fromBar = -1, fromClock = 0;
    for (const auto& s : part->octaveSpans)
        if (s.staff == staff && ! Before (bar, clock, s.startBar, s.startClock) && Before (bar, clock, s.endBar, s.endClock)
            && Before (fromBar, fromClock, s.startBar, s.startClock))
        {
            shift = s.semitones;
            fromBar = s.startBar;
            fromClock = s.startClock;
        }
    for (const auto& p : part->octaveShifts)
        if (p.staff == staff && ! Before (bar, clock, p.startBar, p.startClock)
            && ! Before (p.startBar, p.startClock, fromBar, fromClock))
        {
            shift = kOttavaShift[p.kind];
            fromBar = p.startBar;
            fromClock = p.startClock;
        }
    return shift;
}

namespace
{
// The line of lyrics placed above the staff without a height of their own: the baseline
// four and a half spaces above the middle line (hundredths of a space).
constexpr int kVerseAboveStaff = -450;

bool IsAbovePlacement (const XmlNode& e)
{
    const char* placement = e.Attribute ("placement");
    return placement != nullptr && juce::String::fromUTF8 (placement).trim() == "above";
}
} // namespace

int CMusicXmlReader::VerseOfLyric (const XmlNode& e)
{
    // A lyric line is its number; without one its name; without either the first line.
    // A number that is not a count (a word, a roman numeral) or a name takes the first
    // verse no other line of the part holds.
    const char* number = e.Attribute ("number");
    const char* name = e.Attribute ("name");
    juce::String key = number != nullptr ? juce::String::fromUTF8 (number).trim()
                       : name != nullptr  ? "name " + juce::String::fromUTF8 (name).trim()
                                          : juce::String ("1");
    // A line placed above the staff is a line of its own.
    if (IsAbovePlacement (e))
        key = "above " + key;
    int verse = 0;
    if (key.isNotEmpty() && key.containsOnly ("0123456789"))
        verse = juce::jlimit (1, 32, key.getIntValue()) - 1;
    else
    {
        auto& named = part->namedVerses;
        const auto found = std::find_if (named.begin(), named.end(), [&key] (const auto& v) { return v.first == key; });
        if (found != named.end())
            verse = found->second;
        else
        {
            const auto taken = [this] (int v)
            {
                if ((part->versesUsed & (1 << v)) != 0)
                    return true;
                for (const auto& other : part->namedVerses)
                    if (other.second == v)
                        return true;
                return false;
            };
            // Lines above the staff take verses from the last one down, clear of the
            // numbered verses below the staff.
            if (IsAbovePlacement (e))
                for (verse = 7; verse > 0 && taken (verse);)
                    --verse;
            else
                while (verse < 7 && taken (verse))
                    ++verse;
            named.emplace_back (key, verse);
        }
    }
    // Two lines on one note never share a verse line.
    while (verse < 7 && (versesOnNote & (1 << verse)) != 0)
        ++verse;
    if (verse < 8)
        versesOnNote = (uint8_t) (versesOnNote | (1 << verse));
    return verse;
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
    const int verse = VerseOfLyric (e);
    bool hyphen = false, extender = false;
    juce::String text;
    for (const auto& c : Children (e))
        if (Is (c, "syllabic"))
        {
            const auto s = Text (c).trim();
            hyphen = s == "begin" || s == "middle";
        }
        else if (Is (c, "extend"))
        {
            // The extender starts here; its continuation and stop on later notes add no
            // syllable (the count of notes it runs over is found once the part is read).
            const char* kind = c.Attribute ("type");
            extender = kind == nullptr || juce::String::fromUTF8 (kind).trim() == "start";
        }
        else if (Is (c, "text"))
            text += Text (c);
        else if (Is (c, "elision") && text.isNotEmpty())
        {
            // Syllables joined on one note: the file's elision mark between them, an
            // undertie when it gives none.
            const auto mark = Text (c);
            text += mark.isNotEmpty() ? mark : juce::String (juce::CharPointer_UTF8 ("\xe2\x80\xbf"));
        }
    if (text.isEmpty() && ! extender)
        return;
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
    else if (verse >= 0 && verse < 8 && ! part->verseSet[verse] && IsAbovePlacement (e))
    {
        part->verseSet[verse] = true;
        part->verseOffsets[verse] = kVerseAboveStaff;
    }
}
} // namespace kantorel
