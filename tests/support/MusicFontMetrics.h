#pragma once
// Fixed metrics of the bundled music font (Bravura), taken from its SMuFL metadata and
// compiled in, so tests measure against known values without a font file. All values
// are in staff spaces (an em is four staff spaces); y grows upwards as in the metadata.

#include <cstdint>
#include <vector>

namespace kantorel::test
{
struct GlyphMetrics
{
    uint16_t code;    // SMuFL code point
    const char* name; // SMuFL glyph name
    double advance;   // advance width
    struct Corner
    {
        double x, y;
    } sw, ne; // bounding box: south-west and north-east corners
};

// The glyphs the system draws: braces and brackets, barlines, repeats, clefs, time
// signature digits, note heads, note symbols, tremolos, flags, accidentals,
// articulations, fermatas, rests, octaves, dynamics, ornaments, pedals, string numbers,
// tuplet digits and fingerings.
const std::vector<GlyphMetrics>& allGlyphMetrics();

// The metrics of a code point or a glyph name, or nullptr when the table lacks it.
const GlyphMetrics* glyphMetrics (uint16_t code);
const GlyphMetrics* glyphMetrics (const char* name);

// The font's engraving defaults.
struct EngravingDefaults
{
    double arrowShaftThickness;
    double barlineSeparation;
    double beamSpacing;
    double beamThickness;
    double bracketThickness;
    double dashedBarlineDashLength;
    double dashedBarlineGapLength;
    double dashedBarlineThickness;
    double hBarThickness;
    double hairpinThickness;
    double legerLineExtension;
    double legerLineThickness;
    double lyricLineThickness;
    double octaveLineThickness;
    double pedalLineThickness;
    double repeatBarlineDotSeparation;
    double repeatEndingLineThickness;
    double slurEndpointThickness;
    double slurMidpointThickness;
    double staffLineThickness;
    double stemThickness;
    double subBracketThickness;
    double textEnclosureThickness;
    double thickBarlineThickness;
    double thinBarlineThickness;
    double tieEndpointThickness;
    double tieMidpointThickness;
    double tupletBracketThickness;
};
const EngravingDefaults& engravingDefaults();
} // namespace kantorel::test
