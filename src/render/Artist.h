#pragma once
// The renderer interface: every score object, page pane and symbol-showing control draws
// through the current renderer (CurrentArtist). The screen renderer is a plain CArtist
// drawing into a juce::Graphics; the printing renderer derives from CArtist and replaces
// the operations that reach the device.
//
// Units: coordinates and lengths are drawing units (page units already scaled to the
// zoom); y grows downwards; text is placed by its baseline; font sizes are point heights
// in drawing units; angles are degrees, positive clockwise. Music glyphs are addressed by
// their SMuFL code points and pass through the current score's font map.

#include "render/ArtistTypes.h"
#include "render/DrawRecord.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace kantorel
{
class CArtist
{
public:
    CArtist() = default;
    virtual ~CArtist();
    CArtist (const CArtist&) = default;
    CArtist& operator= (const CArtist&) = default;

    // Clipping and state
    virtual void GetClipBounds (Rect& out);
    virtual bool ClipToRect (const Rect& rect);
    virtual void SaveState();
    virtual void RestoreState();

    // Music symbols
    virtual void DrawBrace (int32_t x, int32_t yTop, int32_t yBottom, float width);
    virtual void DrawNoteSymbol (float x, int32_t y, int durationIndex, bool stemUp);
    virtual void DrawRest (float x, int32_t y, int durationIndex);
    virtual void DrawGlyphAligned (float x, int32_t y, uint16_t code, int alignment, float offset);
    virtual void DrawAccidental (float x, int32_t y, int kind);
    virtual void DrawGlyphSnapped (float x, int32_t y, uint16_t code, bool up);
    virtual void DrawLedgerLines (float x, int32_t middleY, int staffPosition, int32_t lineSpacing, int32_t headWidth,
                                  float thickness);
    virtual void DrawAugDot (float x, int32_t y);
    virtual void DrawClef (float x, float y, int clefIndex);
    virtual void DrawStaffLines (float x, float middleY, float length, float lineSpacing, int16_t lineMask,
                                 float thickness);
    virtual void DrawBarline (float x, float yTop, float yBottom, int kind, int alignment, float thickness);

    // Characters, glyphs and text
    virtual void DrawChar (float x, float y, juce::juce_wchar code);
    virtual void DrawGlyph (float x, float y, uint16_t code);
    virtual void DrawCharRight (float x, float y, float dx, juce::juce_wchar code);
    virtual void DrawTextRotated (const juce::String& text, float x, float y, int32_t angle);
    virtual void DrawTextMirrored (const juce::String& text, float x, float y, bool horizontal);
    virtual void DrawCharMirrored (float x, float y, juce::juce_wchar code, bool horizontal);
    virtual void DrawTextWithAccidental (float x, float y, const juce::String& text, const TFontDesc& font,
                                         int alignment, bool large);
    virtual juce::String MakeSymbolString (const char* text);
    virtual int32_t DrawGlyphLine (juce::Point<int32_t> from, juce::Point<int32_t> to, uint16_t code);

    // Curves and lines
    virtual void DrawCurve (const TBezier& curve, float thickness, int32_t dashUnit, int style);
    virtual void DrawTie (const TTieShape& shape, float thickness, int32_t dashUnit, int style);
    virtual void StrokeCurve (const TBezier& curve, float thickness, int style);
    virtual void DrawDashedLine (float x1, float y1, float x2, float y2, float thickness);
    virtual void DrawThickLine (float x1, float y1, float x2, float y2, float thickness, bool round);
    virtual void DrawStyledLine (float x1, float y1, float x2, float y2, int style, float thickness);

    // Numbers and text
    virtual void DrawNumber (float x, float y, int value);
    virtual void DrawNumberRight (float x, float y, int value);
    virtual void DrawNumberCentred (float x, float y, int value);
    virtual void DrawText (float x, float y, const juce::String& text);
    virtual void DrawTextCentred (float x, float y, const juce::String& text);
    virtual void DrawTextRight (float x, float y, const juce::String& text);

    // The graphics context the screen operations draw into (not owned; may be null, when
    // drawing operations draw nothing and measuring still works).
    virtual void SetGraphics (juce::Graphics* g);

    virtual void DrawHLine (float x1, float y, float x2, float thickness, int alignment);
    virtual void DrawVLine (float x, float y1, float y2, float thickness, int alignment);
    virtual void DrawStem (float x, int32_t y1, int32_t y2, bool left, float thickness);
    virtual void DrawBeam (juce::Point<int32_t> lineStart, juce::Point<int32_t> lineEnd, juce::Point<int32_t> from,
                           juce::Point<int32_t> to, int32_t thickness, int level, int gap, bool taperStart,
                           bool taperEnd);
    virtual void DrawBeamSimple (juce::Point<int32_t> lineStart, juce::Point<int32_t> lineEnd,
                                 juce::Point<int32_t> from, juce::Point<int32_t> to, int32_t thickness);
    virtual void FillPath (juce::Path path);
    virtual void StrokePath (juce::Path path, int style, float thickness, float dashLength = 0.0f,
                             float gapLength = 0.0f);
    virtual void DrawLine (float x1, float y1, float x2, float y2, float thickness);
    virtual void DrawArrow (juce::Point<int32_t> from, juce::Point<int32_t> to, bool straight, float headSize,
                            float thickness);
    virtual void DrawArrowHead (juce::Point<float> tail, juce::Point<float> tip, float width, float length, bool notch,
                                bool fill);

    // Shapes and fills
    virtual void DrawShape (const Rect& rect, int shape, int ignored, int lineStyle, float corner, float thickness,
                            bool pointsLeft);
    virtual void StrokeRect (const Rect& rect, float thickness);
    virtual void FillRect (float x, float y, float width, float height);
    virtual void FillRectI (const Rect& rect);
    virtual void FillRoundRect (const Rect& rect, float corner);
    virtual void FillRoundRectF (float x, float y, float width, float height, float corner);
    virtual void FillEllipse (float x, float y, float width, float height);
    virtual void EraseRect (const Rect& rect);
    virtual void FillBackgroundRect (const Rect& rect);
    virtual void FillBackgroundEllipse (const Rect& rect);
    virtual void FillBackgroundRoundRect (const Rect& rect, float corner);
    virtual void StrokeEllipse (const Rect& rect, float thickness);
    virtual void DrawCircle (float cx, float cy, float diameter, float thickness, bool fill);
    virtual void StrokeRoundRect (const Rect& rect, float corner, float thickness);
    virtual void DrawHandle (int32_t x, int32_t y, int32_t halfSize, bool fill);

    // Measuring
    virtual int32_t GetGlyphWidth (uint16_t code);
    virtual int32_t GetCharWidth (juce::juce_wchar code);
    virtual void GetFontMetrics (TFontMetrics& out);
    virtual void GetGlyphMetrics (TFontMetrics& out, uint16_t code);
    virtual float GetCharWidthF (juce::juce_wchar code);
    virtual float GetGlyphWidthF (uint16_t code);
    virtual float GetGlyphWidthAtSize (float size, uint16_t code);
    // The inked box of a music glyph drawn by DrawGlyph at (0, 0) in the current font
    // (the baseline at 0; a glyph with a stem reaches well above the font's size).
    juce::Rectangle<float> GetGlyphInkBox (uint16_t code);
    // The inked box of a text drawn by DrawText at (0, 0) in the current font.
    juce::Rectangle<float> GetTextInkBox (const juce::String& text);
    virtual int32_t GetTextWidth (const juce::String& text);
    virtual int32_t GetTextWidthUtf8 (const char* text);

    // Font and graphics state
    virtual void PushFont();
    virtual void PopFont();
    virtual void SaveGraphicsState();
    virtual void RestoreGraphicsState();
    virtual TFontDesc GetFont();
    virtual void SetFont (int family, float size, int style, int32_t angle = 0);
    virtual void SetFontState (const TFontState& state);
    virtual void SetFontDesc (const TFontDesc& desc);
    virtual void SetFontSize (float size);
    virtual void FitTextWidth (const juce::String& text, float width);
    virtual void SetFontSizePercent (int percent, float size);
    virtual void SetFontStyle (int style);
    virtual void SetRotation (int32_t angle, juce::Point<float> centre);
    virtual void SetBackground (int32_t index);
    virtual void SetMusicFont (int32_t size = -1, int style = -1);
    virtual void SetPaletteColourAlpha (int index, float alpha);
    virtual void SetPaletteColour (int index);
    virtual void SetDefaultTextFont();
    virtual void SetColour (juce::Colour colour);
    virtual float ToDeviceX (float length);
    virtual float ToDeviceY (float length);

    // Picture items: the source rectangle of an image scaled into the destination.
    virtual void DrawImage (const juce::Image& image, const Rect& destination, const Rect& source);

    // The renderer's state (the page drawing sets the groove flag around each page of a
    // score in the Groove font type; symbol items set the measuring flag around metrics).
    uint8_t measuring = 0;
    uint8_t groove = 0;
    int32_t background = 0;
    std::vector<TFontState> fontStack;
    int16_t fontFamily = 0;
    float fontSize = 0.0f;
    int16_t fontStyle = 0;
    juce::Graphics* graphics = nullptr;
    // The drawing position that items leave for later drawing.
    juce::Point<float> drawPosition;
    // What is being drawn (the item, its measure, the piece), for a recording context.
    TDrawTag drawTag;
    int drawnItems = 0; // items drawn so far: the id of the next item's tag

protected:
    // The framework font of the current font state (what SetFont gave the context).
    const juce::Font& currentFont();
    // Font-map lookup around a glyph operation: switches the font for a mapped entry and
    // gives the code point and the offset to use; restore() brings the font back.
    struct MappedGlyph
    {
        uint16_t code = 0;
        int dx = 0, dy = 0;
        bool matched = false;
        TFontState saved{};
    };
    MappedGlyph mapGlyph (uint16_t code, bool withOffsets);
    void restoreMapped (const MappedGlyph& mapped);
    void drawTextJustified (float x, float y, const juce::String& text, juce::Justification justification);
    void strokeSolid (const juce::Path& path, float thickness);

    juce::Font font;
    bool fontValid = false;
    float fitScale = 1.0f; // horizontal scale from FitTextWidth, until the next SetFont
};

// The process-wide renderer state: the two renderers, the current one, and the flags and hooks the renderer reads. Message thread only.
struct RenderState
{
    RenderState();
    RenderState (const RenderState&) = delete;
    RenderState& operator= (const RenderState&) = delete;

    CArtist screen; // the screen renderer
    // The printing renderer (a CArtist subclass drawing into a PDF surface) is installed
    // here by the print layer; a print job makes it current and restores the screen after.
    CArtist* printer = nullptr;
    CArtist* current = &screen; // CurrentArtist

    bool printing = false;  // set while a print job runs
    bool dragging = false;  // set by the page view while a mouse-drag task runs
    bool fontType1 = false; // the Groove font type of the current score
    bool fontType2 = false;
    float snapOffset = 0.0f; // the Groove snap offset that rest drawing sets
    // Colours set while on are drawn faded (items of other voices, hidden items shown).
    bool dimmed = false;
    static constexpr float kDimmedAlpha = 0.35f;

    ArtistFontContext fonts; // font table, default fonts, current font map

    void Reset();
};
RenderState& Render();

// The renderer everything draws through.
CArtist& CurrentArtist();

// True when a text holds one of the accidental note names ("Bb", "F#" ...) followed by
// the end of the text or a space.
bool HasAccidentalName (const juce::String& text);
// The first such name: its index (0..6 the flats "Cb".."Bb", 7..13 the sharps "C#".."B#")
// with its position in the text, or -1.
int FindAccidentalName (const juce::String& text, int& position);

// The graphics context of the current renderer (may be null).
juce::Graphics* GetCurrentGraphics();

// A translucent steel-blue marker of a kind (0 to 7, others a small arc and square) at
// (x, y) through the current renderer: size s scales it (arrows 6 s long, 7 s wide), bars
// and outlines are t thick. Leaves the renderer's state as it was.
void DrawBarMarker (int32_t x, int32_t y, float s, int kind, float t);
} // namespace kantorel
