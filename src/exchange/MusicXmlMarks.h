#pragma once
// Note marks and dynamics of MusicXML that the mark and dynamic tables have no row for:
// the music-font glyphs (SMuFL code points) that draw them, shared by the import, which
// makes free symbol marks and symbol items of them, and the export, which writes them
// back under their own names.

#include <cstdint>

namespace kantorel
{
struct TXmlSymbolMark
{
    const char* tag;  // the element of <articulations> or <ornaments>
    uint16_t above;   // the glyph above the note
    uint16_t below;   // the glyph below it
    bool ornament;    // written in <ornaments>, else in <articulations>
    bool later;       // not in MusicXML 3.0: written as <other-articulation> or
                      // <other-ornament> holding its name, which the import reads back
};

inline constexpr TXmlSymbolMark kXmlSymbolMarks[] = {
    { "stress", 0xE4B6, 0xE4B7, false, false },                // articStressAbove, articStressBelow
    { "unstress", 0xE4B8, 0xE4B9, false, false },              // articUnstressAbove, articUnstressBelow
    { "soft-accent", 0xED40, 0xED41, false, true },            // articSoftAccentAbove, articSoftAccentBelow
    { "vertical-turn", 0xE56A, 0xE56A, true, false },          // ornamentTurnUp
    { "inverted-vertical-turn", 0xE56B, 0xE56B, true, true },  // ornamentTurnUpS
    { "haydn", 0xE56F, 0xE56F, true, true },                   // ornamentHaydn
    { "schleifer", 0xE587, 0xE587, true, false },              // ornamentSchleifer
};

// Accidental marks the small accidentals have no kind for: free symbols of their glyph.
struct TXmlAccidentalMark
{
    const char* name; // the text of <accidental-mark>
    uint16_t glyph;
};
inline constexpr TXmlAccidentalMark kXmlAccidentalMarks[] = {
    { "double-sharp", 0xE263 },        // accidentalDoubleSharp
    { "flat-flat", 0xE264 },           // accidentalDoubleFlat
    { "triple-sharp", 0xE265 },        // accidentalTripleSharp
    { "triple-flat", 0xE266 },         // accidentalTripleFlat
    { "natural-sharp", 0xE267 },       // accidentalNaturalSharp
    { "natural-flat", 0xE268 },        // accidentalNaturalFlat
    { "sharp-sharp", 0xE269 },         // accidentalSharpSharp
    { "quarter-flat", 0xE280 },        // accidentalQuarterToneFlatStein
    { "three-quarters-flat", 0xE281 }, // accidentalThreeQuarterTonesFlatZimmermann
    { "quarter-sharp", 0xE282 },       // accidentalQuarterToneSharpStein
    { "three-quarters-sharp", 0xE283 }, // accidentalThreeQuarterTonesSharpStein
};

// The offset (hundredths of a space) that puts a delayed turn after its note, between it
// and the next; the export writes a turn at this offset or further as a delayed turn.
inline constexpr int kDelayedTurnOffset = 150;

struct TXmlGlyphDynamic
{
    const char* name; // the element of <dynamics>
    uint16_t glyph;
    bool later;       // not in MusicXML 3.0: written as <other-dynamics> holding its name
};

// Dynamics of MusicXML beyond the sixteen dynamic marks, drawn as symbols of their glyph.
inline constexpr TXmlGlyphDynamic kXmlGlyphDynamics[] = {
    { "pppppp", 0xE527, false }, { "ppppp", 0xE528, false }, { "fffff", 0xE532, false },
    { "ffffff", 0xE533, false }, { "sfpp", 0xE538, false },   { "rf", 0xE53C, false },
    { "rfz", 0xE53D, false },    { "pf", 0xE52E, true },      { "sfzp", 0xE53A, true },
    { "n", 0xE526, true },
};

// The dynamic of a symbol's glyph; null for a glyph that is none of them.
inline const TXmlGlyphDynamic* XmlDynamicOfGlyph (uint16_t glyph)
{
    for (const auto& d : kXmlGlyphDynamics)
        if (d.glyph == glyph)
            return &d;
    return nullptr;
}
} // namespace kantorel
