#pragma once
// A renderer that records every call it receives, for tests of what score objects draw.
//
// Each operation is logged with its arguments, the font state and colour at the call and
// its nesting depth: 0 for a call from outside, 1 and more for the calls a composite
// operation (a note symbol, a barline, a dotted line...) makes to the renderer's own
// primitives. Composite operations run the shared renderer bodies, so both the call and
// the primitives it resolves to are in the log. Nothing is drawn (there is no graphics
// context) and measuring uses the fixed Bravura metrics of MusicFontMetrics for music
// fonts and a fixed advance of half an em per character for text fonts, so results do
// not depend on any font file.
//
// Install it with ScopedCurrentArtist to have CurrentArtist() draw through it.

#include "render/Artist.h"

#include <set>
#include <string>
#include <vector>

namespace kantorel::test
{
struct ArtistCall
{
    std::string op;                // operation name, e.g. "DrawGlyph"
    int depth = 0;                 // 0: called from outside the renderer
    std::vector<double> args;      // numeric arguments in order (points as x, y)
    juce::String text;             // text argument, or the character of a character/glyph call
    uint32_t code = 0;             // code point of a character or glyph call
    TFontState font;               // font state when the call arrived
    juce::Colour colour;           // current colour when the call arrived
    juce::Rectangle<float> bounds; // bounds of a path argument

    double arg (size_t i) const { return i < args.size() ? args[i] : 0.0; }
};

// One character drawn in a music font, where it landed.
struct DrawnGlyph
{
    uint32_t code = 0;
    float x = 0.0f, y = 0.0f; // origin (baseline left, after justification)
    TFontState font;
    juce::Colour colour;
};

class RecordingArtist : public CArtist
{
public:
    RecordingArtist();

    // ---- the log
    std::vector<ArtistCall> log;
    void clear() { log.clear(); }
    std::vector<ArtistCall> calls (const std::string& op) const; // every depth
    std::vector<ArtistCall> topLevelCalls() const;               // depth 0
    int count (const std::string& op) const;
    // Characters drawn in music fonts (DrawChar, DrawCharRight and the text operations),
    // with the origin each landed at; the characters of one text follow each other by
    // their advance widths.
    std::vector<DrawnGlyph> glyphs() const;
    std::vector<uint32_t> glyphCodes() const;
    // Texts drawn in non-music fonts, in order.
    std::vector<juce::String> texts() const;
    // Code points that were measured or drawn but have no fixed metrics.
    mutable std::set<uint32_t> unknownGlyphs;
    std::string dump() const; // one line per call, for failure messages

    juce::Colour colour = juce::Colours::black; // the current colour

    // Fixed metrics: the em of a font of size s is 1.3 s.
    float emOf (float size) const { return 1.3f * size; }
    float advanceOf (juce::juce_wchar code) const;

    // ---- every operation, logged
    void GetClipBounds (Rect& out) override;
    bool ClipToRect (const Rect& rect) override;
    void SaveState() override;
    void RestoreState() override;
    void DrawBrace (int32_t x, int32_t yTop, int32_t yBottom, float width) override;
    void DrawNoteSymbol (float x, int32_t y, int durationIndex, bool stemUp) override;
    void DrawRest (float x, int32_t y, int durationIndex) override;
    void DrawGlyphAligned (float x, int32_t y, uint16_t code, int alignment, float offset) override;
    void DrawAccidental (float x, int32_t y, int kind) override;
    void DrawGlyphSnapped (float x, int32_t y, uint16_t code, bool up) override;
    void DrawLedgerLines (float x, int32_t middleY, int staffPosition, int32_t lineSpacing, int32_t headWidth,
                          float thickness) override;
    void DrawAugDot (float x, int32_t y) override;
    void DrawClef (float x, float y, int clefIndex) override;
    void DrawStaffLines (float x, float middleY, float length, float lineSpacing, int16_t lineMask,
                         float thickness) override;
    void DrawBarline (float x, float yTop, float yBottom, int kind, int alignment, float thickness) override;
    void DrawChar (float x, float y, juce::juce_wchar code) override;
    void DrawGlyph (float x, float y, uint16_t code) override;
    void DrawCharRight (float x, float y, float dx, juce::juce_wchar code) override;
    void DrawTextRotated (const juce::String& text, float x, float y, int32_t angle) override;
    void DrawTextMirrored (const juce::String& text, float x, float y, bool horizontal) override;
    void DrawCharMirrored (float x, float y, juce::juce_wchar code, bool horizontal) override;
    void DrawTextWithAccidental (float x, float y, const juce::String& text, const TFontDesc& font, int alignment,
                                 bool large) override;
    juce::String MakeSymbolString (const char* text) override;
    int32_t DrawGlyphLine (juce::Point<int32_t> from, juce::Point<int32_t> to, uint16_t code) override;
    void DrawCurve (const TBezier& curve, float thickness, int32_t dashUnit, int style) override;
    void DrawTie (const TTieShape& shape, float thickness, int32_t dashUnit, int style) override;
    void StrokeCurve (const TBezier& curve, float thickness, int style) override;
    void DrawDashedLine (float x1, float y1, float x2, float y2, float thickness) override;
    void DrawThickLine (float x1, float y1, float x2, float y2, float thickness, bool round) override;
    void DrawStyledLine (float x1, float y1, float x2, float y2, int style, float thickness) override;
    void DrawNumber (float x, float y, int value) override;
    void DrawNumberRight (float x, float y, int value) override;
    void DrawNumberCentred (float x, float y, int value) override;
    void DrawText (float x, float y, const juce::String& text) override;
    void DrawTextCentred (float x, float y, const juce::String& text) override;
    void DrawTextRight (float x, float y, const juce::String& text) override;
    void SetGraphics (juce::Graphics* g) override;
    void DrawHLine (float x1, float y, float x2, float thickness, int alignment) override;
    void DrawVLine (float x, float y1, float y2, float thickness, int alignment) override;
    void DrawStem (float x, int32_t y1, int32_t y2, bool left, float thickness) override;
    void DrawBeam (juce::Point<int32_t> lineStart, juce::Point<int32_t> lineEnd, juce::Point<int32_t> from,
                   juce::Point<int32_t> to, int32_t thickness, int level, int gap, bool taperStart,
                   bool taperEnd) override;
    void DrawBeamSimple (juce::Point<int32_t> lineStart, juce::Point<int32_t> lineEnd, juce::Point<int32_t> from,
                         juce::Point<int32_t> to, int32_t thickness) override;
    void FillPath (juce::Path path) override;
    void StrokePath (juce::Path path, int style, float thickness, float dashLength = 0.0f,
                     float gapLength = 0.0f) override;
    void DrawLine (float x1, float y1, float x2, float y2, float thickness) override;
    void DrawArrow (juce::Point<int32_t> from, juce::Point<int32_t> to, bool straight, float headSize,
                    float thickness) override;
    void DrawArrowHead (juce::Point<float> tail, juce::Point<float> tip, float width, float length, bool notch,
                        bool fill) override;
    void DrawShape (const Rect& rect, int shape, int ignored, int lineStyle, float corner, float thickness,
                    bool pointsLeft) override;
    void StrokeRect (const Rect& rect, float thickness) override;
    void FillRect (float x, float y, float width, float height) override;
    void FillRectI (const Rect& rect) override;
    void FillRoundRect (const Rect& rect, float corner) override;
    void FillRoundRectF (float x, float y, float width, float height, float corner) override;
    void FillEllipse (float x, float y, float width, float height) override;
    void EraseRect (const Rect& rect) override;
    void FillBackgroundRect (const Rect& rect) override;
    void FillBackgroundEllipse (const Rect& rect) override;
    void FillBackgroundRoundRect (const Rect& rect, float corner) override;
    void StrokeEllipse (const Rect& rect, float thickness) override;
    void DrawCircle (float cx, float cy, float diameter, float thickness, bool fill) override;
    void StrokeRoundRect (const Rect& rect, float corner, float thickness) override;
    void DrawHandle (int32_t x, int32_t y, int32_t halfSize, bool fill) override;
    int32_t GetGlyphWidth (uint16_t code) override;
    int32_t GetCharWidth (juce::juce_wchar code) override;
    void GetFontMetrics (TFontMetrics& out) override;
    void GetGlyphMetrics (TFontMetrics& out, uint16_t code) override;
    float GetCharWidthF (juce::juce_wchar code) override;
    float GetGlyphWidthF (uint16_t code) override;
    float GetGlyphWidthAtSize (float size, uint16_t code) override;
    int32_t GetTextWidth (const juce::String& text) override;
    int32_t GetTextWidthUtf8 (const char* text) override;
    void PushFont() override;
    void PopFont() override;
    void SaveGraphicsState() override;
    void RestoreGraphicsState() override;
    TFontDesc GetFont() override;
    void SetFont (int family, float size, int style, int32_t angle = 0) override;
    void SetFontState (const TFontState& state) override;
    void SetFontDesc (const TFontDesc& desc) override;
    void SetFontSize (float size) override;
    void FitTextWidth (const juce::String& text, float width) override;
    void SetFontSizePercent (int percent, float size) override;
    void SetFontStyle (int style) override;
    void SetRotation (int32_t angle, juce::Point<float> centre) override;
    void SetBackground (int32_t index) override;
    void SetMusicFont (int32_t size = -1, int style = -1) override;
    void SetPaletteColourAlpha (int index, float alpha) override;
    void SetPaletteColour (int index) override;
    void SetDefaultTextFont() override;
    void SetColour (juce::Colour c) override;
    float ToDeviceX (float length) override;
    float ToDeviceY (float length) override;
    void DrawImage (const juce::Image& image, const Rect& destination, const Rect& source) override;

private:
    friend struct CallScope;
    int depth = 0;
    std::vector<juce::Colour> colourStack;
};

// Makes a renderer current for a scope and restores the previous one after.
class ScopedCurrentArtist
{
public:
    explicit ScopedCurrentArtist (CArtist& artist) : previous (Render().current) { Render().current = &artist; }
    ~ScopedCurrentArtist() { Render().current = previous; }
    ScopedCurrentArtist (const ScopedCurrentArtist&) = delete;
    ScopedCurrentArtist& operator= (const ScopedCurrentArtist&) = delete;

private:
    CArtist* previous;
};
} // namespace kantorel::test
