// MusicXML import of notes and rests: pitch, duration, chords, grace and cue notes,
// tablature frets, articulations, fermatas and arpeggios, and the time cursor.

#include "exchange/MusicXmlStaffLines.h"
#include "exchange/MusicXmlReader.h"
#include "exchange/MusicXmlMarks.h"
#include "exchange/MusicXmlNoteheads.h"

#include "items/ItemScratch.h"
#include "items/ItemTypes.h"
#include "items/Note.h"
#include "items/Pitch.h"
#include "items/NoteMark.h"
#include "items/Rest.h"
#include "model/Bar.h"
#include "model/Line.h"
#include "model/Score.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "settings/FontTable.h"

#include <cstring>
#include <optional>

namespace kantorel
{
namespace
{
constexpr int kClockLimit = 32767;
constexpr int kSemitones[7] = { 0, 2, 4, 5, 7, 9, 11 };
constexpr int kIndexClocks[9] = { 3840, 1920, 960, 480, 240, 120, 60, 30, 15 };

int StepOf (const juce::String& text)
{
    const auto t = text.trim();
    return t.length() == 1 ? juce::String ("CDEFGAB").indexOf (t) : -1;
}

int DurationIndexOf (const juce::String& type)
{
    static const char* const kTypes[] = { "breve", "whole", "half", "quarter", "eighth", "16th", "32nd", "64th" };
    const auto t = type.trim();
    for (int i = 0; i < 8; ++i)
        if (t == kTypes[i])
            return i;
    return 8;
}

// The clocks a note of the duration index, dots and tuplet ratio takes.
int NotatedClocks (int index, int dots, int actual, int normal)
{
    double notated = kIndexClocks[juce::jlimit (0, 8, index)], add = notated;
    for (int d = 0; d < dots; ++d)
    {
        add /= 2;
        notated += add;
    }
    if (actual != 0)
        notated = notated * normal / actual;
    return (int) notated;
}

// The time a note takes in its measure: its written value, except inside a tuplet, where
// the file's own duration holds. A nested tuplet's time modification is often not the
// product of its groups' ratios, and the measure would come out short or long.
int AdvanceClocks (int notated, int duration, int actual, bool grace)
{
    return actual != 0 && duration > 0 && ! grace ? duration : notated;
}

int Placement (const XmlNode& e)
{
    const auto p = e.getStringAttribute ("placement");
    if (p == "over" || p == "above")
        return 1;
    if (p == "under" || p == "below")
        return -1;
    return 0;
}

constexpr int kOverTrillLine = 150; // hundredths of a space an accidental rises over a trill line
constexpr int kFirstFingeringMark = 7, kLastFingeringMark = 12; // the open string and fingers 1 to 5

// A mark of the parsed note: its kind's defaults and its side. Ornaments stand above
// the note unless the file puts them below; a trill sign plays in 32nd notes.
void InitImportedMark (TNoteMark& mark, const TParsedNote::TMark& m)
{
    // Fingering letters and string numbers are made from their palette codes.
    if (m.kind >= kFingeringLetterKind && m.kind < kStringNumberKind)
        CRawHead::InitMark (mark, 230, m.kind - kFingeringLetterKind);
    else if (m.kind >= kStringNumberKind && m.kind < kStringNumberKind + 8)
        CRawHead::InitMark (mark, 231, m.kind - kStringNumberKind);
    else if (m.kind == 250)
    {
        TMarkPalette palette;
        palette.symbol = m.symbol;
        palette.font = FontTable().musicFont;
        CRawHead::InitMark (mark, 250, 0, palette);
    }
    else
        CRawHead::InitMark (mark, m.kind, 0);
    if (m.placement > 0)
        mark.flags = (uint8_t) (mark.flags | TNoteMark::kDrawAbove);
    if (m.kind <= 6 || IsSmallAccidentalMark (m.kind))
    {
        mark.Set (TNoteMark::kDrawAbove, m.placement >= 0);
        mark.Set (TNoteMark::kFlip, m.placement < 0);
    }
    else if (const auto* row = GetMarkRow (m.kind); row != nullptr && m.placement != 0 && (row->vert == 3 || row->vert == 4))
    {
        // A mark that stands on one side whatever the stem goes to the other side when
        // the file puts it there.
        const bool above = m.placement > 0;
        mark.Set (TNoteMark::kDrawAbove, above);
        mark.Set (TNoteMark::kFlip, above != (row->vert == 3));
    }
    if (m.delayed)
        mark.hOffset = kDelayedTurnOffset;
    if (m.lower)
        mark.Set (TNoteMark::kBit4, true);
    if (m.arrowUp)
        mark.Set (TNoteMark::kBit5, true);
    if (m.section)
        mark.Set (TNoteMark::kHasSection, true);
    // A small accidental on a note under a running trill line stands above the line.
    if (m.overLine && IsSmallAccidentalMark (m.kind))
        mark.vOffset = (int16_t) (mark.vOffset + kOverTrillLine);
    if (IsTrillMark (m.kind))
        mark.trill.accidental = (uint8_t) m.trillAccidental;
    if (IsTrillMark (m.kind))
        mark.trill.clocks = 60;
}

// The stem of a note: as the file asks, else from its heads (a grace note up).
void DecideStem (CNote& note, int stem, int staffType)
{
    note.SetFlag (CRawNote::kHideStem, stem == 3);
    if (stem == 1)
        note.SetStemUp (true);
    else if (stem == 2)
        note.SetStemUp (false);
    else if (staffType == 3)
        note.SetStemUp (note.Head (0).sPos >= 0);
    else if (note.GetHeadCount() > 1)
        note.SetStemUp (std::abs (note.GetBottomSPos()) > std::abs (note.GetTopSPos()));
    else
        note.SetStemUp (note.Head (0).sPos < 0 || note.IsGrace());
}
} // namespace

int CMusicXmlReader::StaffPosition (int staff, int step, int octave) const
{
    const int clef = part != nullptr ? part->clefType[juce::jlimit (0, 3, staff)] : 0;
    const auto* track = score != nullptr ? score->GetTrack (partIndex) : nullptr;
    const int lines = track != nullptr && !track->IsTablature() ? StaffLineShift (track->lineMap) : 0;
    return GetClefRow (clef).middleC + step + (octave - 4) * 7 + lines;
}

int CMusicXmlReader::TabStaffPosition (int string) const
{
    const auto* track = score->GetTrack (partIndex);
    if (track == nullptr)
        return 0;
    // The lines of the line map from the top, string 1 on the top line.
    int positions[8]{};
    const int n = track->GetStringPositions (positions);
    return string >= 0 && string < n ? positions[string] : 0;
}

int CMusicXmlReader::ReadNote (const XmlNode& e)
{
    if (Attr (e, "print-object") == "no" && Child (e, "rest") == nullptr)
    {
        SkipHiddenNote (e);
        return kImportOk;
    }
    // A further head of a grace chord stands where the chord's first head stands.
    if (Child (e, "grace") == nullptr || Child (e, "chord") == nullptr)
        graceOffset = 0;
    TParsedNote n;
    n.bar = barIndex;
    const XmlNode* lyricNodes[8]{};
    int lyricCount = 0;
    const XmlNode* dynamicNodes[4]{};
    int dynamicCount = 0;
    for (const auto& c : Children (e))
    {
        if (Is (c, "rest"))
        {
            n.rest = true;
            n.measureRest = Attr (c, "measure") == "yes";
            n.hiddenRest = Attr (e, "print-object") == "no";
            if (const auto* s = Child (c, "display-step"))
            {
                n.step = StepOf (Text (*s));
                n.displayStep = n.step >= 0;
            }
            if (const auto* o = Child (c, "display-octave"))
                n.octave = LeadingInt (Text (*o));
        }
        else if (Is (c, "duration"))
            n.clocks = juce::jlimit (0, kClockLimit, ToClocks (LeadingInt (Text (c))));
        else if (Is (c, "voice"))
        {
            // Voices outside 1 to 8 read as voice 1.
            const int v = LeadingInt (Text (c));
            n.voice = v >= 1 && v <= 8 ? v - 1 : 0;
        }
        else if (Is (c, "staff"))
        {
            // A staff the track does not have reads as its last staff.
            const int s = LeadingInt (Text (c));
            n.staff = s >= 1 && s <= StaffCount() ? s - 1 : StaffCount() - 1;
        }
        else if (Is (c, "type"))
        {
            n.durationIndex = DurationIndexOf (Text (c));
            n.typed = true;
        }
        else if (Is (c, "dot"))
            n.dots = juce::jmin (n.dots + 1, 3);
        else if (Is (c, "time-modification"))
        {
            n.actual = juce::jlimit (0, 255, LeadingInt (ChildText (c, "actual-notes")));
            n.normal = juce::jlimit (0, 255, LeadingInt (ChildText (c, "normal-notes")));
            CRawHead::FitRatioToClocks (n.typed ? n.durationIndex : 0, n.dots, n.clocks, n.actual, n.normal);
        }
        else if (Is (c, "chord"))
        {
            n.chord = true;
            if (! n.grace)
                position = juce::jmax (0, position - lastDuration);
            n.voice = lastVoice;
        }
        else if (Is (c, "cue"))
            n.cue = true;
        else if (Is (c, "accidental"))
        {
            n.explicitAcc = true;
            n.accParen = Attr (c, "parentheses") == "yes";
            n.accExtra = ExtraAccidentalOfXmlName (Text (c));
        }
        else if (Is (c, "pitch") || Is (c, "unpitched"))
        {
            for (const auto& p : Children (c))
                if (Is (p, "step") || Is (p, "display-step"))
                    n.step = StepOf (Text (p));
                else if (Is (p, "alter"))
                {
                    n.alter = juce::jlimit (-3, 3, LeadingInt (Text (p)));
                    n.alterExtra = ExtraAccidentalOfAlter (Text (p).trim().getDoubleValue());
                }
                else if (Is (p, "octave") || Is (p, "display-octave"))
                    n.octave = juce::jlimit (-1, 9, LeadingInt (Text (p)));
        }
        else if (Is (c, "stem"))
        {
            const auto s = Text (c).trim();
            if (s == "up")
                n.stem = 1;
            else if (s == "down")
                n.stem = 2;
            else if (s == "none")
                n.stem = 3;
        }
        else if (Is (c, "notehead"))
            n.headType = HeadTypeOfNotehead (Text (c));
        else if (Is (c, "grace"))
        {
            n.grace = true;
            n.graceSlash = Attr (c, "slash") == "yes";
            // The grace notes (chords counted once) from this one up to the main note set
            // how far before it this one stands.
            if (Child (e, "chord") == nullptr)
            {
                int run = 0;
                for (const XmlNode* sib = &e; sib != nullptr && Is (*sib, "note") && Child (*sib, "grace") != nullptr;
                     sib = sib->getNextElement())
                    if (sib == &e || Child (*sib, "chord") == nullptr)
                        ++run;
                graceOffset = 10 * run;
            }
        }
        else if (Is (c, "beam"))
        {
            if (! n.chord)
                ReadBeam (c, n);
        }
        else if (Is (c, "notations"))
        {
            for (const auto& d : Children (c))
            {
                if (Is (d, "slide") || Is (d, "glissando"))
                    ReadGlissando (d, n);
                else if (Is (d, "arpeggiate"))
                {
                    // An arrow says which way the chord is rolled.
                    const auto direction = Attr (d, "direction");
                    n.AddMark (31, 0, direction == "down");
                    if (direction == "up" && n.markCount > 0 && n.marks[(size_t) n.markCount - 1].kind == 31)
                        n.marks[(size_t) n.markCount - 1].arrowUp = true;
                }
                else if (Is (d, "accidental-mark"))
                {
                    // An accidental mark of the note itself, above it unless the file
                    // puts it below.
                    const auto which = Text (d).trim();
                    const int side = Placement (d) < 0 ? -1 : 1;
                    if (which == "flat" || which == "sharp" || which == "natural")
                        n.AddMark (which == "flat" ? 13 : which == "sharp" ? 14 : 15, side);
                    for (const auto& a : kXmlAccidentalMarks)
                        if (which == a.name)
                            n.AddSymbolMark (a.glyph, side);
                }
                else if (Is (d, "articulations") || Is (d, "ornaments"))
                    ReadMarks (d, n);
                else if (Is (d, "fermata"))
                {
                    const char* type = d.Attribute ("type");
                    const bool up = type == nullptr || juce::String::fromUTF8 (type).contains ("up")
                                    || Attr (d, "direction").contains ("up");
                    n.AddMark (up ? 39 : 40, up ? 1 : -1);
                }
                else if (Is (d, "slur"))
                    ReadSlur (d, n);
                else if (Is (d, "tied"))
                    ReadTied (d, n);
                else if (Is (d, "tuplet"))
                    ReadTuplet (d, n);
                else if (Is (d, "technical"))
                    ReadTechnical (d, n);
                else if (Is (d, "dynamics") && dynamicCount < 4)
                    dynamicNodes[dynamicCount++] = &d;
            }
        }
        else if (Is (c, "lyric") && lyricCount < 8)
            lyricNodes[lyricCount++] = &c;
    }
    // Grace notes before position 0 of the measure stay at its start.
    n.clock = juce::jlimit (0, kClockLimit, position - graceOffset);
    n.slot = SlotBeforeSpacing (barIndex);
    // A note or rest without a type (a rest that fills its measure, often) takes its time
    // from its duration: it advances by it, and shows the value it makes up (a rest as
    // long as its measure stays the measure's whole-bar rest).
    const bool untimed = ! n.typed && n.clocks > 0 && ! n.grace;
    if (untimed)
    {
        const auto* bar = Bar();
        if (! n.rest || (! n.measureRest && bar != nullptr && n.clocks < bar->meter.barClocks))
        {
            int index = 0;
            while (index < 8 && kIndexClocks[index] > n.clocks)
                ++index;
            int total = kIndexClocks[index], add = total / 2, dots = 0;
            while (dots < 3 && add > 0 && total + add <= n.clocks)
            {
                total += add;
                add /= 2;
                ++dots;
            }
            n.durationIndex = index;
            n.dots = dots;
        }
    }
    if (n.clocks < 0)
        n.clocks = kIndexClocks[n.durationIndex] / (n.grace ? 3 : 1);
    const int notatedClocks = untimed ? n.clocks
                                      : AdvanceClocks (NotatedClocks (n.durationIndex, n.dots, n.actual, n.normal),
                                                       n.clocks, n.actual, n.grace);
    lastDuration = notatedClocks;
    lastVoice = n.voice;

    // Under a trill line that an earlier note of the part began, the small accidentals
    // stand above the line.
    for (const auto& line : openTrillLines)
        if (line.track == partIndex && n.trillLineStarts.empty())
            for (int i = 0; i < n.markCount; ++i)
                n.marks[(size_t) i].overLine = true;
    // A wavy line that starts here is the trill sign's line, or a line of its own.
    if (! n.trillLineStarts.empty() && ! n.rest)
    {
        bool onSign = false;
        for (int i = 0; i < n.markCount; ++i)
            if (IsTrillMark (n.marks[(size_t) i].kind))
                onSign = n.marks[(size_t) i].section = true;
        if (! onSign)
            n.AddMark (2, n.trillLinePlacement < 0 ? -1 : 1);
        for (int i = 0; i < n.markCount; ++i)
            if (n.marks[(size_t) i].kind == 2)
                n.marks[(size_t) i].section = true;
    }
    if (! (n.rest ? CreateRest (n) : CreateNote (n)))
        return kImportFailed;
    ReadTrillLines (n, notatedClocks);
    versesOnNote = 0;
    for (int i = 0; i < lyricCount; ++i)
        ReadLyric (*lyricNodes[i], n);
    // A dynamic of the note stands at it, on its staff, as a direction's would.
    for (int i = 0; i < dynamicCount; ++i)
    {
        TDirectionContext c;
        const auto placement = Attr (*dynamicNodes[i], "placement");
        c.above = ! (placement == "under" || placement == "below");
        c.placed = c.above ? placement == "above" || placement == "over" : true;
        c.staff = n.staff;
        ReadDynamics (*dynamicNodes[i], c);
    }
    if (n.beamEnd)
        FlushBeam (n);
    bool closed = CloseTremolo (n);
    closed = CloseSpanners (n) && closed;
    closed = CloseGlissandi (n) && closed;
    lastPosition = position;
    if (! n.grace)
        position = juce::jlimit (0, kClockLimit, position + notatedClocks);
    return closed ? kImportOk : kImportFailed;
}

void CMusicXmlReader::SkipHiddenNote (const XmlNode& e)
{
    // The notes after it keep their times: the cursor moves as for a printed note, and a
    // chord note that follows still finds the time it belongs to.
    if (Child (e, "grace") != nullptr)
        return;
    if (Child (e, "chord") != nullptr)
        position = juce::jmax (0, position - lastDuration);
    int index = 0, dots = 0, actual = 0, normal = 0, clocks = 0, voice = lastVoice;
    bool typed = false;
    for (const auto& c : Children (e))
        if (Is (c, "type"))
        {
            index = DurationIndexOf (Text (c));
            typed = true;
        }
        else if (Is (c, "dot"))
            dots = juce::jmin (dots + 1, 3);
        else if (Is (c, "duration"))
            clocks = juce::jlimit (0, kClockLimit, ToClocks (LeadingInt (Text (c))));
        else if (Is (c, "voice"))
        {
            const int v = LeadingInt (Text (c));
            voice = v >= 1 && v <= 8 ? v - 1 : 0;
        }
        else if (Is (c, "time-modification"))
        {
            actual = juce::jlimit (0, 255, LeadingInt (ChildText (c, "actual-notes")));
            normal = juce::jlimit (0, 255, LeadingInt (ChildText (c, "normal-notes")));
        }
    const int notated = typed ? AdvanceClocks (NotatedClocks (index, dots, actual, normal), clocks, actual, false) : clocks;
    lastDuration = notated;
    lastVoice = voice;
    lastPosition = position;
    position = juce::jlimit (0, kClockLimit, position + notated);
}

void CMusicXmlReader::ReadMarks (const XmlNode& e, TParsedNote& n)
{
    struct TKind
    {
        const char* tag;
        int kind;
    };
    std::optional<int> lastOrnamentY; // the default-y of the last ornament sign
    // The jazz marks are those of the jazz palette: plop, scoop, doit and fall.
    static constexpr TKind kKinds[] = { { "accent", 16 },        { "staccato", 25 },   { "tenuto", 26 },
                                        { "staccatissimo", 24 }, { "spiccato", 24 },   { "breath-mark", 43 },
                                        { "caesura", 44 },       { "detached-legato", 49 },
                                        { "doit", 74 },          { "falloff", 75 },    { "plop", 70 },
                                        { "scoop", 71 } };
    for (const auto& c : Children (e))
    {
        for (const auto& k : kKinds)
            if (Is (c, k.tag))
            {
                n.AddMark (k.kind, Placement (c));
                break;
            }
        // The strong accent points up (the marcato) unless the file turns it down.
        if (Is (c, "strong-accent"))
            n.AddMark (Attr (c, "type") == "down" ? 22 : 19, Placement (c));
        // Marks the mark table has no row for: the free symbol of their glyph, on the
        // side the file gives.
        const bool other = Is (c, "other-articulation") || Is (c, "other-ornament");
        for (const auto& s : kXmlSymbolMarks)
            if (Is (c, s.tag) || (other && Text (c).trim() == s.tag))
                n.AddSymbolMark (Placement (c) < 0 ? s.below : s.above, Placement (c));
        // Ornaments: the trill sign, mordents, turns, their small accidentals, tremolo
        // strokes on one note and the wavy line of a trill.
        const bool delayed = Is (c, "delayed-turn") || Is (c, "delayed-inverted-turn");
        if (Is (c, "trill-mark") || Is (c, "mordent") || Is (c, "inverted-mordent") || Is (c, "turn")
            || Is (c, "inverted-turn") || delayed)
        {
            if (c.hasAttribute ("default-y"))
                lastOrnamentY = AttrInt (c, "default-y");
            else
                lastOrnamentY.reset();
        }
        if (Is (c, "trill-mark"))
            n.AddMark (0, Placement (c));
        else if (Is (c, "mordent"))
            n.AddMark (4, Placement (c));
        else if (Is (c, "inverted-mordent"))
            n.AddMark (Attr (c, "long") == "yes" ? 5 : 3, Placement (c));
        else if (Is (c, "turn") || Is (c, "inverted-turn") || delayed)
        {
            n.AddMark (6, Placement (c), Is (c, "inverted-turn") || Is (c, "delayed-inverted-turn"));
            if (delayed && n.markCount > 0)
                n.marks[(size_t) n.markCount - 1].delayed = true;
        }
        else if (Is (c, "shake"))
            n.AddMark (38, Placement (c) < 0 ? -1 : 1);
        else if (Is (c, "accidental-mark") && Is (e, "ornaments"))
        {
            // The accidental of a trill sign is the sign's own; another ornament's stands
            // above it, or below it (between it and the note) when the file says so.
            const auto which = Text (c).trim();
            const int kind = which == "flat" ? 13 : which == "sharp" ? 14 : which == "natural" ? 15 : -1;
            auto* last = n.markCount > 0 ? &n.marks[(size_t) n.markCount - 1] : nullptr;
            // A double sharp or flat has no small accidental: it is its glyph above.
            if (kind < 0)
            {
                for (const auto& a : kXmlAccidentalMarks)
                    if (which == a.name)
                        n.AddSymbolMark (a.glyph, Placement (c) < 0 ? -1 : 1);
                continue;
            }
            if (last != nullptr && IsTrillMark (last->kind) && last->trillAccidental == 0)
                last->trillAccidental = kind == 14 ? 1 : kind == 13 ? 2 : 3;
            else if (last != nullptr && last->kind >= 3 && last->kind <= 6 && n.markCount < (int) n.marks.size()
                     && (Placement (c) < 0
                         || (Placement (c) == 0 && c.hasAttribute ("default-y") && lastOrnamentY.has_value()
                             && AttrInt (c, "default-y") < *lastOrnamentY)))
            {
                const auto ornament = *last;
                *last = { kind, 1 };
                n.AddMark (ornament.kind, ornament.placement, ornament.lower);
            }
            else
                n.AddMark (kind, 1);
        }
        else if (Is (c, "tremolo") && Attr (c, "type") == "unmeasured")
            n.AddMark (34, 0, true); // a buzz roll, played as the three-stroke tremolo
        else if (Is (c, "tremolo") && Attr (c, "type") != "start" && Attr (c, "type") != "stop")
        {
            const int strokes = LeadingInt (Text (c));
            n.AddMark (31 + juce::jlimit (1, 4, strokes > 0 ? strokes : 3), 0);
        }
        else if (Is (c, "tremolo") && Attr (c, "type") == "start")
            n.tremoloStart = juce::jlimit (1, 4, LeadingInt (Text (c)) > 0 ? LeadingInt (Text (c)) : 3);
        else if (Is (c, "tremolo"))
            n.tremoloStop = true;
        else if (Is (c, "wavy-line"))
        {
            const int number = juce::jlimit (1, 16, AttrInt (c, "number", 1));
            const auto type = Attr (c, "type");
            if (type == "start")
            {
                n.trillLineStarts.push_back (number);
                n.trillLinePlacement = Placement (c);
            }
            else if (type == "stop")
                n.trillLineStops.push_back (number);
        }
    }
}

bool CMusicXmlReader::CreateRest (TParsedNote& n)
{
    auto* cell = Cell();
    auto* bar = Bar();
    if (cell == nullptr || bar == nullptr)
        return false;
    int pos = lastRestPos;
    if (n.displayStep)
        pos = StaffPosition (n.staff, n.step + 1, n.octave);
    else if (n.voice == 0)
        pos = n.durationIndex / 2 + 2;
    else if (n.voice == 1)
        pos = n.durationIndex == 2 ? -4 : -(n.durationIndex / 2) - 2;
    lastRestPos = pos;
    // A breve rest (also a rest without type) in a bar of at most a whole note is the
    // measure's own whole-bar rest.
    if (n.durationIndex == 0 && bar->meter.barClocks <= 1920 && n.markCount == 0)
        return true;
    TItemScratch scratch;
    scratch.Reset();
    auto* r = scratch.Item();
    if (ConstructItemByType (ItemType::kRest, r, (int) sizeof scratch.bytes) == nullptr)
        return false;
    r->InitItem (n.voice, n.clock, n.slot);
    auto& rest = *static_cast<CRest*> (r);
    rest.SetStaff (n.staff);
    rest.SetIndex (n.durationIndex);
    rest.SetNumDots (n.dots);
    if (n.actual != 0 && n.normal != 0)
    {
        rest.tupletTop = (uint8_t) n.actual;
        rest.tupletBot = (uint8_t) n.normal;
    }
    rest.SetRhythm (CRawHead::kIsGrace, n.grace);
    rest.SetSPos (pos);
    const auto* track = score->GetTrack (partIndex);
    if (n.hiddenRest || (track != nullptr && track->trackType == 4))
        rest.flags2 = (uint8_t) (rest.flags2 | CBarItem::kHiddenBit);
    rest.SetSize (rest.ComputeSize());
    auto* stored = cell->AddItem (rest);
    if (stored == nullptr)
        return false;
    if (! n.displayStep)
        autoRests.push_back ({ n.staff, n.voice, n.clock });
    for (int i = 0; i < n.markCount; ++i)
    {
        TNoteMark mark{};
        InitImportedMark (mark, n.marks[(size_t) i]);
        stored = CRawHead::AddMark (cell->Items(), static_cast<CRawHead*> (stored), mark);
        if (stored == nullptr)
            return false;
    }
    return true;
}

bool CMusicXmlReader::CreateNote (TParsedNote& n)
{
    auto* cell = Cell();
    auto* track = score->GetTrack (partIndex);
    if (cell == nullptr || track == nullptr || n.step < 0)
        return n.step < 0 && cell != nullptr; // a note without a pitch is left out

    TNoteHead head{};
    int pitch = kSemitones[n.step] + (n.octave + 1) * 12 + n.alter;
    int sPos = StaffPosition (n.staff, n.step, n.octave);
    const bool tab = n.string >= 0 && n.fret >= 0;
    // The file gives the sounding pitch; under an octave shift the note is written (and
    // stored) an octave or two away from it, and the ottava sounds it again.
    if (const int shift = tab ? 0 : OctaveShiftAt (n.bar, n.clock, n.staff); shift != 0)
    {
        pitch -= shift;
        sPos -= shift / 12 * 7;
    }
    if (tab)
    {
        // Tablature pitches stand an octave above the written ones, as the string tunings
        // do and as the export writes them back (octave = pitch / 12 - 2), so that a tab
        // note is its string's pitch plus its fret.
        pitch += 12;
        head.SetHeadType (32 + n.fret);
        sPos = TabStaffPosition (n.string);
    }
    else if (n.headType != 0)
        head.SetHeadType (n.headType);
    const int staffBit = 1 << juce::jlimit (0, 3, n.staff);
    n.slash = ! tab && ! n.grace && part != nullptr && (part->slashStaves & staffBit) != 0;
    if (n.slash)
    {
        // Slash notation: every head a slash on the staff's slash row; the pitch still sounds.
        n.slashStem = (part->slashStems & staffBit) != 0;
        head.SetHeadType (2);
        const auto* staff = score->GetLines().Count() > 0 ? score->GetLines()[0].GetStaff (partIndex) : nullptr;
        sPos = staff != nullptr ? staff->slashSPos : 0;
    }
    head.SetTieIn (n.tieStop);
    head.SetTieOut (n.tieStart);
    head.SetStaff (0);
    // A quarter-tone or triple sign: the one <accidental> names, else the one the alteration
    // calls for; the pitch keeps the alteration's leading integer, the shown code is set
    // with the measure's accidentals.
    const int extra = tab || n.slash ? kExtNone : n.explicitAcc ? n.accExtra : n.alterExtra;
    const int acc = extra != kExtNone ? kAccNatural
                    : n.alter == -1   ? 2
                    : n.alter == 1    ? 1
                    : (n.explicitAcc && n.alter == 0) ? 3
                                                      : 0;
    head.SetAccidental (acc);
    head.SetExtraAccidental (extra);
    head.SetShowAcc (n.explicitAcc);
    head.SetLockAcc (n.explicitAcc);
    head.SetHasParen (n.accParen);
    head.sPos = (int8_t) juce::jlimit (-127, 127, sPos);
    head.pitch = (uint8_t) juce::jlimit (0, 127, pitch);
    head.onVelocity = 80;
    head.offVelocity = 1;
    head.clocks = (int16_t) juce::jlimit (1, kClockLimit, n.clocks);
    n.headPitch = head.pitch;
    // A grace note held at the measure start sounds before it, and so sorts before the
    // main note that shares its clock.
    if (n.grace && position - graceOffset < n.clock)
        head.offsetTime = (int16_t) juce::jlimit (-32768, -1, position - graceOffset - n.clock);

    if (n.chord)
    {
        // The chord joins the note of its staff and voice at this clock.
        CBarItem* host = nullptr;
        for (auto* it = cell->Items().FirstLive(); it != nullptr; it = cell->Items().NextLive (it))
            if (it->GetType() == ItemType::kNote && it->clock == n.clock && it->slot == n.slot && it->GetStaff() == n.staff
                && it->GetVoice() == n.voice && static_cast<CNote*> (it)->IsGrace() == n.grace)
                host = it;
        // A chord note on another staff of the part (a chord across the staves of a
        // piano part) starts the chord's note on that staff.
        if (host == nullptr)
            return CreateNewNote (n, head, tab);
        auto* note = static_cast<CNote*> (host);
        if (note->GetHeadCount() >= 32)
            return true; // a chord of more heads keeps its first 32
        const int oldSize = note->GetSize();
        const int headsEnd = CRawNote::kFixedPart + note->GetHeadCount() * (int) sizeof (TNoteHead);
        auto* grown = cell->Items().ResizeItem (host, (int) sizeof (TNoteHead));
        if (grown == nullptr)
            return false;
        auto* bytes = reinterpret_cast<uint8_t*> (grown);
        std::memmove (bytes + headsEnd + sizeof (TNoteHead), bytes + headsEnd, (size_t) (oldSize - headsEnd));
        std::memcpy (bytes + headsEnd, &head, sizeof head);
        note = static_cast<CNote*> (grown);
        note->headCount = (uint8_t) (note->headCount + 1);
        if (tab)
            note->SetFlag (CRawNote::kIsTablature, true);
        DecideStem (*note, n.stem, track->trackType);
        if (n.slash)
            note->SetFlag (CRawNote::kHideStem, ! n.slashStem);
        // The fingering of each head of a chord is a mark of the chord (its other marks
        // are the chord's, given with its first head); so are an arpeggio and a tremolo
        // (strokes on the chord's one stem) a later head gives first.
        const auto has = [&note] (bool (*same) (int))
        {
            for (int k = 0; k < note->GetMarkCount(); ++k)
                if (const auto* mark = note->GetMark (k); mark != nullptr && same (mark->kind))
                    return true;
            return false;
        };
        for (int i = 0; i < n.markCount; ++i)
            if (const auto& m = n.marks[(size_t) i];
                (m.kind >= kFirstFingeringMark && m.kind <= kLastFingeringMark)
                || (IsArpeggioMark (m.kind) && ! has (IsArpeggioMark)) || (IsTremoloMark (m.kind) && ! has (IsTremoloMark)))
            {
                TNoteMark mark{};
                InitImportedMark (mark, m);
                auto* grown = CRawHead::AddMark (cell->Items(), note, mark);
                if (grown == nullptr)
                    return false;
                note = static_cast<CNote*> (grown);
            }
        return true;
    }

    return CreateNewNote (n, head, tab);
}

bool CMusicXmlReader::CreateNewNote (TParsedNote& n, const TNoteHead& head, bool tab)
{
    auto* cell = Cell();
    auto* track = score->GetTrack (partIndex);
    if (cell == nullptr || track == nullptr)
        return false;
    TItemScratch scratch;
    scratch.Reset();
    auto* r = scratch.Item();
    if (ConstructItemByType (ItemType::kNote, r, (int) sizeof scratch.bytes) == nullptr)
        return false;
    r->InitItem (n.voice, n.clock, n.slot);
    auto& note = *static_cast<CNote*> (r);
    note.SetStaff (n.staff);
    note.headCount = 1;
    note.Head (0) = head;
    note.SetIndex (n.durationIndex);
    note.SetNumDots (n.dots);
    if (n.actual != 0 && n.normal != 0)
    {
        note.tupletTop = (uint8_t) n.actual;
        note.tupletBot = (uint8_t) n.normal;
    }
    note.SetRhythm (CRawHead::kIsGrace, n.grace);
    note.SetHasBeam (n.beamed);
    if (n.cue)
        note.SetScale (75);
    if (n.grace)
        note.SetScale (60);
    note.SetFlag (CRawNote::kNoGraceSlash, n.grace && ! n.graceSlash);
    note.SetFlag (CRawNote::kWasRecorded, true);
    note.SetFlag (CRawNote::kIsTablature, tab);
    // The note model's slur flags: the one stored as "endSlur" marks where a slur begins.
    note.SetLine (CRawNote::kEndSlur, n.slurStart);
    note.SetLine (CRawNote::kStartSlur, n.slurStop);
    note.SetStemHeight (0);
    DecideStem (note, n.stem, track->trackType);
    if (n.slash)
    {
        note.SetRhythm (CRawHead::kIsRhythmic, true);
        note.SetFlag (CRawNote::kHideStem, ! n.slashStem);
    }
    note.SetSize (note.ComputeSize());
    if (tab)
    {
        // The track's strings are those of its line map.
        int lines = 0;
        for (int bit = 0; bit < 16; ++bit)
            lines += (track->lineMap >> bit) & 1;
        track->numStrings = (uint8_t) juce::jlimit (1, 8, lines);
    }
    CBarItem* stored = cell->AddItem (note);
    if (stored == nullptr)
        return false;
    // A beamed note without a stem of the file's may turn its stem with its beam later:
    // its marks keep the side of their rule.
    const bool stemUp = note.IsStemUp(), stemKnown = n.stem != 0 || ! n.beamed;
    for (int i = 0; i < n.markCount; ++i)
    {
        TNoteMark mark{};
        InitImportedMark (mark, n.marks[(size_t) i]);
        // A mark that takes its side from the stem goes to the side the file gives (the
        // right-hand fingering letters stand below their note whatever).
        if (const auto* row = GetMarkRow (mark.kind); row != nullptr && mark.kind < 100 && (row->vert == 1 || row->vert == 2)
                                                         && stemKnown && n.marks[(size_t) i].placement != 0)
        {
            const bool above = n.marks[(size_t) i].placement > 0;
            mark.Set (TNoteMark::kDrawAbove, above);
            mark.Set (TNoteMark::kFlip, above != (row->vert == 1 ? ! stemUp : stemUp));
        }
        auto* grown = CRawHead::AddMark (cell->Items(), static_cast<CRawHead*> (stored), mark);
        if (grown == nullptr)
            return false;
        stored = grown;
    }
    return true;
}
} // namespace kantorel
