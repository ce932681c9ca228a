/*
 * Ties a mark's kind number to its glyph row, record length, element name and XML attributes. The
 * kind also decides which member of the union behind the common 40 bytes is in use, so Init and
 * ReadXml set it before they touch the tail or compute the length. Init builds a new mark from a
 * palette code, while WriteXml and ReadXml branch over the kind in the same order and have to
 * agree on names and defaults. GetMarkRow is the one test of which kinds exist, and IsKnownKind
 * rests on it.
 */
#include "items/NoteMark.h"

#include "settings/FontXml.h"
#include "util/Xml.h"
#include "settings/FontTable.h"
#include "settings/FontXml.h"
#include "render/MusicGlyphs.h"
#include "util/Xml.h"

#include <cstring>

namespace kantorel
{
namespace
{
// Indexed by the clamped palette index in Init. The order has to match the first eight rows of
// kSymbolRows, because the same index also gives the kind: index 3 stores the fingeringALower
// glyph and kind 103, whose row shows that glyph too.
constexpr uint16_t kFingeringLetters[8] = {Glyph::fingeringPLower, Glyph::fingeringILower, Glyph::fingeringMLower,
                                           Glyph::fingeringALower, Glyph::fingeringCLower, Glyph::fingering6,
                                           Glyph::fingering7,      Glyph::fingering8};

// Rows of kinds 0 to 52.
constexpr TMarkRow kLowRows[] = {
    {Glyph::ornamentTrill, Glyph::ornamentTrill, 3, 3, 2, 100, 50, 150, 0}, // 0 trill
    {Glyph::windTrillKey, Glyph::windTrillKey, 3, 3, 2, 100, 50, 150, 0},
    {Glyph::wiggleArpeggiatoUp, Glyph::wiggleArpeggiatoUp, 3, 3, 2, 50, 25, 75, 0},
    {Glyph::ornamentShortTrill, Glyph::ornamentShortTrill, 3, 3, 2, 100, 50, 100, 0},
    {Glyph::ornamentMordent, Glyph::ornamentMordent, 3, 3, 2, 100, 50, 100, 0},
    {Glyph::ornamentTremblement, Glyph::ornamentTremblement, 3, 3, 2, 100, 50, 100, 0},
    {Glyph::ornamentTurn, Glyph::ornamentTurn, 3, 3, 2, 50, 50, 100, 0},
    {Glyph::tuplet0, Glyph::tuplet0, 3, 3, 0, 50, 50, 108, 0}, // 7 fingerings
    {Glyph::tuplet1, Glyph::tuplet1, 3, 3, 0, 50, 50, 108, 0},
    {Glyph::tuplet2, Glyph::tuplet2, 3, 3, 0, 50, 50, 108, 0},
    {Glyph::tuplet3, Glyph::tuplet3, 3, 3, 0, 50, 50, 108, 0},
    {Glyph::tuplet4, Glyph::tuplet4, 3, 3, 0, 50, 50, 108, 0},
    {Glyph::tuplet5, Glyph::tuplet5, 3, 3, 0, 50, 50, 108, 0},
    {Glyph::figbassFlat, Glyph::figbassFlat, 3, 3, 2, 50, 50, 125, 25}, // 13 small accidentals
    {Glyph::figbassSharp, Glyph::figbassSharp, 3, 3, 2, 50, 50, 100, 100},
    {Glyph::figbassNatural, Glyph::figbassNatural, 3, 3, 2, 50, 50, 100, 100},
    {Glyph::articAccentAbove, Glyph::articAccentAbove, 1, 3, 2, 50, 50, 100, 0}, // 16 accent
    {Glyph::articAccentStaccatoAbove, Glyph::articAccentStaccatoAbove, 1, 4, 2, 50, 50, 108, 0},
    {Glyph::articTenutoAccentAbove, Glyph::articTenutoAccentAbove, 1, 3, 2, 50, 50, 150, 0},
    {Glyph::articMarcatoAbove, Glyph::articMarcatoBelow, 3, 3, 2, 50, 50, 175, 0},
    {Glyph::articMarcatoStaccatoAbove, Glyph::articMarcatoStaccatoAbove, 3, 4, 2, 50, 50, 175, 0},
    {Glyph::articMarcatoAbove, Glyph::articMarcatoAbove, 3, 3, 2, 50, 50, 200, 0},
    {Glyph::articMarcatoBelow, Glyph::articMarcatoBelow, 4, 3, 2, 50, 50, 0, 175},
    {Glyph::articMarcatoStaccatoBelow, Glyph::articMarcatoStaccatoBelow, 4, 4, 2, 50, 50, 0, 175},
    {Glyph::articStaccatissimoWedgeAbove, Glyph::articStaccatissimoWedgeAbove, 1, 3, 2, 50, 50, 100,
     0},                                                                            // 24 staccatissimo
    {Glyph::articStaccatoAbove, Glyph::articStaccatoAbove, 1, 4, 1, 50, 50, 25, 0}, // 25 staccato
    {Glyph::articTenutoAbove, Glyph::articTenutoAbove, 1, 3, 1, 50, 50, 12, 0},     // 26 tenuto
    {Glyph::stringsUpBow, Glyph::stringsUpBow, 3, 3, 2, 50, 50, 125, 0},
    {Glyph::stringsDownBow, Glyph::stringsDownBow, 3, 3, 2, 50, 50, 100, 0},
    {Glyph::stringsUpBowTurned, Glyph::stringsUpBowTurned, 4, 3, 2, 50, 50, 125, 0},
    {Glyph::stringsDownBowTurned, Glyph::stringsDownBowTurned, 4, 3, 2, 50, 50, 125, 0},
    {Glyph::wiggleArpeggiatoDown, Glyph::wiggleArpeggiatoDown, 0, 0, 0, 100, 100, 175, 0}, // 31 arpeggio
    {Glyph::tremolo1, Glyph::tremolo1, 2, 4, 0, 100, 100, 50, 50},                         // 32 tremolos
    {Glyph::tremolo2, Glyph::tremolo2, 2, 4, 0, 100, 100, 60, 60},
    {Glyph::tremolo3, Glyph::tremolo3, 2, 4, 0, 100, 100, 75, 75},
    {Glyph::tremolo4, Glyph::tremolo4, 2, 4, 0, 100, 100, 84, 84},
    {Glyph::stringsHarmonic, Glyph::stringsHarmonic, 1, 3, 1, 50, 50, 50, 0}, // 36 harmonics
    {Glyph::mensuralNoteheadMinimaWhite, Glyph::mensuralNoteheadMinimaWhite, 1, 3, 1, 50, 50, 50, 50},
    {Glyph::ornamentShake3, Glyph::ornamentShake3, 1, 3, 2, 50, 50, 50, 50},
    {Glyph::fermataAbove, Glyph::fermataAbove, 3, 3, 2, 50, 50, 150, 0}, // 39 fermata
    {Glyph::fermataBelow, Glyph::fermataBelow, 4, 3, 2, 50, 100, 0, 150},
    {Glyph::keyboardPedalPed, Glyph::keyboardPedalPed, 4, 3, 2, 50, 50, 200, 0},
    {Glyph::keyboardPedalUp, Glyph::keyboardPedalUp, 4, 3, 2, 50, 50, 150, 0},
    {Glyph::breathMarkComma, Glyph::breathMarkComma, 3, 3, 2, 50, 50, 50, 100},
    {Glyph::caesura, Glyph::caesura, 3, 3, 2, 50, 50, 200, 0},
    {Glyph::keyboardPedalToe2, Glyph::keyboardPedalToe2, 4, 3, 2, 50, 50, 175, 0},
    {Glyph::keyboardPedalHeel1, Glyph::keyboardPedalHeel1, 4, 3, 2, 50, 50, 175, 0},
    {Glyph::keyboardPedalHeelToe, Glyph::keyboardPedalHeelToe, 4, 3, 2, 50, 50, 250, 0},
    {Glyph::keyboardPedalHeelToe, Glyph::keyboardPedalHeelToe, 4, 3, 2, 50, 50, 250, 0},
    {Glyph::articTenutoStaccatoAbove, Glyph::articTenutoStaccatoBelow, 1, 3, 1, 50, 50, 75, 0},
    {Glyph::accidentalArrowUp, Glyph::accidentalArrowUp, 3, 4, 2, 50, 50, 125, 25},
    {Glyph::accidentalArrowDown, Glyph::accidentalArrowDown, 3, 4, 2, 50, 50, 125, 25},
    {Glyph::pluckedSnapPizzicatoAbove, Glyph::pluckedSnapPizzicatoAbove, 3, 3, 2, 50, 50, 100, 0}, // 52
};

// Rows of kinds 70 to 82.
constexpr TMarkRow kJazzRows[] = {
    {Glyph::brassPlop, Glyph::brassPlop, 0, 2, 0, 50, 0, 125, 0},
    {Glyph::brassScoop, Glyph::brassScoop, 1, 2, 0, 50, 0, 125, 0},
    {Glyph::brassLiftShort, Glyph::brassLiftShort, 1, 2, 1, 50, 0, 150, 0},
    {Glyph::brassLiftSmoothShort, Glyph::brassLiftSmoothShort, 1, 2, 1, 50, 0, 150, 0},
    {Glyph::brassDoitShort, Glyph::brassDoitShort, 0, 1, 1, 50, 0, 125, 0},
    {Glyph::brassFallLipShort, Glyph::brassFallLipShort, 1, 1, 1, 50, 0, 125, 0},
    {Glyph::brassFallSmoothShort, Glyph::brassFallSmoothShort, 1, 1, 1, 50, 0, 150, 0},
    {Glyph::brassFallRoughShort, Glyph::brassFallRoughShort, 1, 1, 1, 50, 0, 156, 0},
    {Glyph::brassFlip, Glyph::brassFlip, 3, 3, 0, 50, 50, 50, 0},
    {Glyph::brassSmear, Glyph::brassSmear, 3, 3, 0, 50, 50, 50, 0},
    {Glyph::brassBend, Glyph::brassBend, 3, 3, 0, 50, 50, 75, 0},
    {Glyph::brassJazzTurn, Glyph::brassJazzTurn, 3, 3, 0, 50, 50, 50, 50},
    {Glyph::wiggleWavyNarrow, Glyph::wiggleWavyNarrow, 3, 3, 2, 50, 50, 50, 50},
};

// Rows of kinds 100 to 115.
constexpr TMarkRow kSymbolRows[] = {
    {Glyph::fingeringPLower, Glyph::fingeringPLower, 1, 0, 0, 50, 0, 100, 0},
    {Glyph::fingeringILower, Glyph::fingeringILower, 1, 0, 0, 50, 0, 100, 0},
    {Glyph::fingeringMLower, Glyph::fingeringMLower, 1, 0, 0, 50, 0, 100, 0},
    {Glyph::fingeringALower, Glyph::fingeringALower, 1, 0, 0, 50, 0, 100, 0},
    {Glyph::fingeringCLower, Glyph::fingeringCLower, 1, 0, 0, 50, 0, 100, 0},
    {Glyph::fingering6, Glyph::fingering6, 1, 0, 0, 50, 0, 100, 0},
    {Glyph::fingering7, Glyph::fingering7, 1, 0, 0, 50, 0, 100, 0},
    {Glyph::fingering8, Glyph::fingering8, 1, 0, 0, 50, 0, 100, 0},
    {Glyph::guitarString1, Glyph::guitarString1, 3, 3, 2, 50, 0, 200, 0},
    {Glyph::guitarString2, Glyph::guitarString2, 3, 3, 2, 50, 0, 200, 0},
    {Glyph::guitarString3, Glyph::guitarString3, 3, 3, 2, 50, 0, 200, 0},
    {Glyph::guitarString4, Glyph::guitarString4, 3, 3, 2, 50, 0, 200, 0},
    {Glyph::guitarString5, Glyph::guitarString5, 3, 3, 2, 50, 0, 200, 0},
    {Glyph::guitarString6, Glyph::guitarString6, 3, 3, 2, 50, 0, 200, 0},
    {Glyph::guitarString7, Glyph::guitarString7, 3, 3, 2, 50, 0, 200, 0},
    {Glyph::guitarString8, Glyph::guitarString8, 3, 3, 2, 50, 0, 200, 0},
};

// The free symbol (250); the glyph comes from the record. Old symbol marks (240) use it.
constexpr TMarkRow kFreeSymbolRow = {0, 0, 3, 3, 0, 100, 25, 100, 0};

// Holds the names that ReadXml asks for through its attribute reader. The written "length" is not
// among them, since the reader derives it from the kind, and "font" is read from the element
// directly. The spellings belong to the stored format, so a name has to be the same here, in
// WriteXml and in ReadXml.
inline constexpr XmlNameList kMarkAttributeNames {
    "type", "hOffset", "vOffset", "isDeleted", "hasSection", "flip", "drawAbove", "playType", "sectionHOffset",
    "sectionVOffset", "endBar", "endSlot", "clocks", "style", "numNotes", "auxFirst", "accidental", "interval",
    "playLower", "hasUpArow", "hasDownArow", "endStaff", "endVOffset", "waveType", "endHOffset", "symbol",
    "buzzRoll",
};

// Leaves out a zero to keep the element short. The reader then sees no attribute and uses its own
// default: 0 for the trill fields, but the mark's current value for hOffset, vOffset and the
// arpeggio and jazz fields. A zero therefore comes back as zero there only when the mark being
// read into already holds zero.
void PutIfSet (XmlOut& e, const char* name, int v)
{
    if (v != 0)
        e.setAttribute (name, v);
}
} // namespace

// Finds the row by subtracting the first kind of the table that covers it: kind 82 gives
// kJazzRows[12], the wavy line, and kind 108 gives kSymbolRows[8], the first string number. The
// bounds of each range equal its table's size, so a row added to a table needs its range widened
// as well, and a row inserted in the middle would shift the kinds after it. The rows are
// constants, so the pointer stays valid and nothing is freed.
const TMarkRow* GetMarkRow (int kind)
{
    if (kind == 250 || kind == 240)
        return &kFreeSymbolRow;
    if (kind >= 100 && kind <= 115)
        return &kSymbolRows[kind - 100];
    if (kind >= 70 && kind <= 82)
        return &kJazzRows[kind - 70];
    // The lower bound matters because the kind is a signed int: a negative one would index before
    // the table.
    if (kind >= 0 && kind <= 52)
        return &kLowRows[kind];
    // Reached by the gaps between the tables, 53 to 69, 83 to 99 and 116 to 239, as well as by
    // other numbers outside the ranges, so callers have to test for null.
    return nullptr;
}

bool TNoteMark::IsKnownKind (int kind)
{
    return GetMarkRow (kind) != nullptr;
}

// Adds the tail that the kind uses to the common 40 bytes: a trill has four 16-bit and six 8-bit
// fields, 14 bytes, which gives 54; an arpeggio has two 16-bit fields, which gives 44; a jazz mark
// has 6 bytes, which gives 46. The result is the step from one stored mark to the next, so a field
// added to a tail struct has to be counted here too.
int TNoteMark::GetLength (int kind)
{
    if (kind >= 0 && kind <= 2)
        return 54;
    if (kind == 31)
        return 44;
    // Wider than the jazz rows, which end at 82: kinds 83 to 89 have a length but no row, so a
    // length does not show that a kind is known.
    if (kind >= 70 && kind <= 89)
        return 46;
    if ((kind >= 100 && kind <= 115) || kind == 240 || kind == 250)
        return 48;
    // Kinds without a tail of their own end after the playback record. An unknown kind gets this
    // length too, so the result is never zero.
    return kCommonSize;
}

// Clears the whole 14-byte tail whatever the kind, so it needs a full 54-byte TNoteMark to work on
// and not a shorter record with another mark packed behind it. Playback and offsets are cleared as
// well, so a caller's own values for them have to be set afterwards.
int TNoteMark::Init (int code, int index, const TMarkPalette& palette)
{
    // The side of the note survives, so it may be chosen before the call. The other flags and the
    // play type start at zero.
    flags &= kDrawAbove;
    hOffset = vOffset = 0;
    std::memset (&playback, 0, sizeof (playback));
    std::memset (tail, 0, sizeof (tail));
    const TFontDesc musicFont = FontTable().musicFont;
    if (code == 230)
    {
        // The index picks one of eight glyphs. An index outside 0 to 7 takes the nearest end,
        // which keeps the array access and the kind within range.
        const int n = juce::jlimit (0, 7, index);
        kind = (uint8_t) (100 + n);
        symbol.symbol = kFingeringLetters[n];
        symbol.font = musicFont;
    }
    else if (code == 231)
    {
        const int n = juce::jlimit (0, 7, index);
        kind = (uint8_t) (108 + n);
        // Counts up from the first string glyph, which relies on the eight glyphs having
        // consecutive codes. Index 2 gives kind 110 and guitarString3, the same glyph as in that
        // kind's row.
        symbol.symbol = (uint16_t) (Glyph::guitarString1 + n);
        symbol.font = musicFont;
    }
    else if (code == 250)
    {
        // The row of this kind has no glyph of its own, so symbol and font are copied from the
        // palette into the record.
        kind = 250;
        symbol.symbol = palette.symbol;
        symbol.font = palette.font;
    }
    else
    {
        // Here the code is the kind itself and the index plays no part. Only the kinds tested
        // below need more than the cleared fields: a flag, a play type, a starting vertical offset
        // or the wave type.
        kind = (uint8_t) code;
        if (kind == 4)
            Set (kBit4, true);
        else if (kind == 5)
            SetPlayType (1);
        else if (kind == 13)
            vOffset = 50;
        else if (kind == 14)
            vOffset = 75;
        else if (kind == 15)
            vOffset = 62;
        else if (kind == 82)
            jazz.waveType = (uint8_t) juce::jlimit (0, 6, palette.waveType);
    }
    // Comes last because the length depends on the kind set in the branches above.
    length = (int16_t) GetLength();
    return length;
}

// Coarser than the kind: string numbers and fingering letters, for example, share "Mark" with the
// articulations. The exact kind is therefore carried by the "type" attribute.
const char* TNoteMark::ElementName (int kind)
{
    if (kind == 0 || kind == 1)
        return "Trill";
    if (kind == 31)
        return "Arpeggio";
    if (kind >= 70 && kind <= 89)
        return "Jazz";
    if (kind == 250)
        return "Symbol";
    return "Mark";
}

void TNoteMark::WriteXml (XmlOut& e) const
{
    // Computed from the kind and not taken from the stored field. ReadXml does not use it.
    e.setAttribute ("length", GetLength());
    e.setAttribute ("type", kind);
    // The four flags are written only when set. A missing one leaves the flag as it is on reading
    // and does not clear it.
    if (Has (kDeleted))
        e.setAttribute ("isDeleted", 1);
    if (Has (kHasSection))
        e.setAttribute ("hasSection", 1);
    if (Has (kFlip))
        e.setAttribute ("flip", 1);
    if (Has (kDrawAbove))
        e.setAttribute ("drawAbove", 1);
    e.setAttribute ("playType", GetPlayType());
    PutIfSet (e, "hOffset", hOffset);
    PutIfSet (e, "vOffset", vOffset);

    // Unlike the offsets, most trill fields are written even when zero. For the ones left out, the
    // reader's default is also zero, so a trill reads back the same whatever the mark held before.
    if (kind == 0 || kind == 1)
    {
        PutIfSet (e, "sectionHOffset", trill.sectionHOffset);
        PutIfSet (e, "sectionVOffset", trill.sectionVOffset);
        e.setAttribute ("clocks", trill.clocks);
        e.setAttribute ("style", trill.style);
        e.setAttribute ("numNotes", trill.numNotes);
        e.setAttribute ("auxFirst", trill.auxFirst);
        e.setAttribute ("accidental", trill.accidental);
        e.setAttribute ("interval", trill.interval);
        e.setAttribute ("endSlot", trill.endSlot);
        PutIfSet (e, "endBar", trill.endBar);
    }
    else if (IsOrnamentMark (kind) || kind == kTurnMark)
    {
        // The lower form: for the turn, the inverted turn.
        if (Has (kBit4))
            e.setAttribute ("playLower", 1);
    }
    else if (IsTremoloMark (kind))
    {
        // Drawn as a buzz roll (a Z on the stem) in place of its strokes.
        if (Has (kBit4))
            e.setAttribute ("buzzRoll", 1);
    }
    else if (kind == 31)
    {
        // Compares both bits together, so an attribute is written only when exactly one arrow is
        // set. With neither bit set there is no arrow attribute.
        const int arrows = flags & (kBit4 | kBit5);
        if (arrows == kBit5)
            e.setAttribute ("hasUpArow", 1);
        if (arrows == kBit4)
            e.setAttribute ("hasDownArow", 1);
        PutIfSet (e, "endStaff", arpeggio.endStaff);
        PutIfSet (e, "endVOffset", arpeggio.endVOffset);
    }
    else if (IsJazzMark (kind))
    {
        e.setAttribute ("waveType", jazz.waveType);
        PutIfSet (e, "endHOffset", jazz.endHOffset);
        PutIfSet (e, "endVOffset", jazz.endVOffset);
    }
    else if ((kind >= 100 && kind <= 115) || kind == 250)
    {
        e.setAttribute ("symbol", symbol.symbol);
        XmlSetItemFontAttribute (e, "font", symbol.font);
    }
    // The playback element follows every attribute of the mark.
    playback.WriteXml (*e.createNewChildElement ("Playback"));
}

// A missing attribute mostly keeps the mark's present value. Since the tail is a union, kept
// values make sense only if the mark was of the same kind before or its tail was zero. The mark
// needs room for the kind that is read, up to 54 bytes for a trill.
void TNoteMark::ReadXml (const XmlNode& e)
{
    const XmlAttributes<kMarkAttributeNames> a (e);
    // Read first because the branches below and the final length depend on it.
    kind = (uint8_t) a.Int ("type", kind, 0, 255);
    hOffset = (int16_t) a.Int ("hOffset", hOffset, -32768, 32767);
    vOffset = (int16_t) a.Int ("vOffset", vOffset, -32768, 32767);
    Set (kDeleted, a.Bool ("isDeleted", Has (kDeleted)));
    Set (kHasSection, a.Bool ("hasSection", Has (kHasSection)));
    Set (kFlip, a.Bool ("flip", Has (kFlip)));
    Set (kDrawAbove, a.Bool ("drawAbove", Has (kDrawAbove)));
    // The range 0 to 3 fits the two top bits of the flags: play type 2 is stored as 0x80 and
    // leaves the six lower bits alone.
    SetPlayType (a.Int ("playType", GetPlayType(), 0, 3));
    if (auto* p = XmlFindChild (e, "Playback"))
        playback.ReadXml (*p);

    if (kind == 0 || kind == 1)
    {
        trill.sectionHOffset = (int16_t) a.Int ("sectionHOffset", 0, -32768, 32767);
        trill.sectionVOffset = (int16_t) a.Int ("sectionVOffset", 0, -32768, 32767);
        trill.endBar = (int16_t) a.Int ("endBar", 0, -32768, 32767);
        trill.endSlot = (int16_t) a.Int ("endSlot", 0, -32768, 32767);
        trill.clocks = (uint8_t) a.Int ("clocks", 0, 0, 255);
        trill.style = (uint8_t) a.Int ("style", 0, 0, 255);
        trill.numNotes = (uint8_t) a.Int ("numNotes", 0, 0, 255);
        trill.auxFirst = (uint8_t) a.Int ("auxFirst", 0, 0, 255);
        trill.accidental = (uint8_t) a.Int ("accidental", 0, 0, 255);
        trill.interval = (uint8_t) a.Int ("interval", 0, 0, 255);
    }
    else if (IsOrnamentMark (kind) || kind == kTurnMark)
    {
        // The default is false and not the present flag, because the writer leaves the attribute
        // out when the bit is clear. Keeping the old bit would make an absent attribute mean
        // "unchanged".
        Set (kBit4, a.Bool ("playLower", false));
    }
    else if (IsTremoloMark (kind))
    {
        Set (kBit4, a.Bool ("buzzRoll", false));
    }
    else if (kind == 31)
    {
        // Setting one arrow clears the other, so the two bits exclude each other after either
        // attribute is read. If both attributes are present the down arrow wins, as it is tested
        // last; if both are absent the bits stay as they were.
        if (a.Bool ("hasUpArow", false))
        {
            Set (kBit5, true);
            Set (kBit4, false);
        }
        if (a.Bool ("hasDownArow", false))
        {
            Set (kBit4, true);
            Set (kBit5, false);
        }
        arpeggio.endStaff = (int16_t) a.Int ("endStaff", arpeggio.endStaff, -32768, 32767);
        arpeggio.endVOffset = (int16_t) a.Int ("endVOffset", arpeggio.endVOffset, -32768, 32767);
    }
    else if (IsJazzMark (kind))
    {
        jazz.waveType = (uint8_t) a.Int ("waveType", jazz.waveType, 0, 255);
        jazz.endHOffset = (int16_t) a.Int ("endHOffset", jazz.endHOffset, -32768, 32767);
        jazz.endVOffset = (int16_t) a.Int ("endVOffset", jazz.endVOffset, -32768, 32767);
    }
    else if ((kind >= 100 && kind <= 115) || kind == 250)
    {
        symbol.symbol = (uint16_t) a.Int ("symbol", symbol.symbol, 0, 65535);
        XmlGetItemFontAttribute (e, "font", symbol.font);
    }
    // The stored length is the stride to the next mark: it follows from the kind only.
    length = (int16_t) GetLength();
}
} // namespace kantorel
