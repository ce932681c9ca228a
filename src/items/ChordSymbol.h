#pragma once
// Typesetting of chord-symbol names: the root in the chord font, the suffix split into
// parts that are scaled, raised, parenthesised or replaced by music-font glyphs by the
// score's chord-symbol settings, the bass after a slash or on a line below, and the fret
// diagram under the name.

#include "items/ScoreItem.h"
#include "render/MusicGlyphs.h"

#include <vector>

namespace kantorel
{
class CArtist;
struct CGuitarFrame;

// One positioned glyph of a laid-out suffix.
struct TChordGlyph
{
    int32_t family = 0; // font family index
    float size = 0.0f;
    int32_t x = 0, y = 0;   // offset from the origin of the list
    int32_t x2 = 0, y2 = 0; // second point of a drawn slash (the "6/9" form)
    int32_t character = 0;  // a text character or a music-font code point; '/' with a
                            // second point is drawn as a line
    bool music = false;
    int category = -1; // suffix category 0..4 (-1 plain)
};

// Music-font code points of the chord symbols.
namespace ChordGlyphs
{
constexpr int32_t kFlat = Glyph::accidentalFlat;
constexpr int32_t kSharp = Glyph::accidentalSharp;
constexpr int32_t kDiminished = Glyph::csymDiminished;
constexpr int32_t kHalfDiminished = Glyph::csymHalfDiminished;
constexpr int32_t kMajorSeventh = Glyph::csymMajorSeventh;
} // namespace ChordGlyphs

// Width of a chord text in the chord font: "[" and "]" count fully, "b", "#" and every
// non-letter 2/3 of their advance, "o" half, other letters fully.
int MeasureChordText (CArtist& artist, const juce::String& text);
// Lays the suffix out into glyph records at font size `size` (the chord font scaled);
// returns the total advance.
int LayoutChordSuffix (CArtist& artist, float size, const juce::String& text, std::vector<TChordGlyph>& out,
                       const CItemContext& ctx);
// Draws the records at (x + record x, y + record y), switching fonts only on a change.
void DrawGlyphList (CArtist& artist, int x, int y, const std::vector<TChordGlyph>& list, const CItemContext& ctx);
// Draws a suffix directly.
int DrawChordSuffix (CArtist& artist, int x, int y, float size, const juce::String& text, const CItemContext& ctx);
// Root, suffix and bass on one line, or with the bass below a rule when stacked.
void DrawStackedChordName (CArtist& artist, int x, int y, float size, const juce::String& root,
                           const juce::String& suffix, const juce::String& bass, bool stacked, const CItemContext& ctx);
// Draws the diagram and (when drawName) the name of a frame at the anchor; a scale of 0
// means 100. Returns the x of the name's centre.
int DrawChordSymbol (CArtist& artist, CGuitarFrame& frame, TPoint anchor, int scalePercent, int staffSpace,
                     bool drawName, const CItemContext& ctx);
// Draws the fret diagram with its top-left string at the grid origin; returns the grid top.
int DrawFretDiagram (CArtist& artist, const CGuitarFrame& frame, TPoint anchor, int g, const CItemContext& ctx);
} // namespace kantorel
