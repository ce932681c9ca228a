#pragma once
// What a drawing pass puts on a page, as boxes: the kind of each drawn piece (set by the
// drawing code on the renderer as it goes), a graphics context that records the inked
// box of every fill, stroke, glyph and image instead of painting it, the check for boxes
// that must not meet, and painting a page into a software image.

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kantorel
{
class CArtist;

// The kind of a drawn piece. The drawing of an item gives its item kind; the renderer's
// own operations refine it (a stem, a note head glyph, a staff line).
enum class EDrawKind : uint8_t
{
    other,
    staffLine,
    ledger,
    barLine,
    head,
    stem,
    flag,
    dot,
    accidental,
    rest,
    beam,
    clef,
    keySig,
    meter,
    text,      // text items, chord symbols, expressions
    pageText,  // title blocks, headers, footers, page texts
    tempo,
    barNumber,
    partName,
    lyric,
    dynamic,
    hairpin,
    slur,
    tie,
    tuplet,
    bracket,   // group brackets and braces
    note,      // a note item's drawing not refined by the renderer
    mark,      // articulations, fermatas and ornaments of notes and rests
    tupletLine, // a tuplet's bracket or curve, each stroke a piece of its own
};
const char* DrawKindName (EDrawKind kind);

// The kind a music glyph gives its piece inside a note item (heads, flags, dots, ...);
// other for the rest.
EDrawKind GlyphDrawKind (uint32_t code);

// What the drawing code is drawing now: the item's kind and id (0 outside items), the
// measure, and the renderer's refinement (other when none).
struct TDrawTag
{
    EDrawKind kind = EDrawKind::other;
    EDrawKind part = EDrawKind::other;
    int item = 0;
    int measure = -1;

    // The kind a piece drawn now counts as: a note item's refinement, else the item's
    // kind, else the refinement.
    EDrawKind Resolved() const;
};

// Sets a tag's part for a scope and restores it after.
struct TDrawPartScope
{
    TDrawPartScope (CArtist& artist, EDrawKind part);
    ~TDrawPartScope();
    TDrawPartScope (const TDrawPartScope&) = delete;
    TDrawPartScope& operator= (const TDrawPartScope&) = delete;
    CArtist& artist;
    EDrawKind saved;
};

// Sets the whole tag for a scope (an item's drawing) and restores it after.
struct TDrawTagScope
{
    TDrawTagScope (CArtist& artist, const TDrawTag& tag);
    ~TDrawTagScope();
    TDrawTagScope (const TDrawTagScope&) = delete;
    TDrawTagScope& operator= (const TDrawTagScope&) = delete;
    CArtist& artist;
    TDrawTag saved;
};

// One inked piece: its box in drawing units and the tag when it was drawn.
struct TDrawBox
{
    juce::Rectangle<float> box;
    TDrawTag tag;
    EDrawKind kind = EDrawKind::other; // tag.Resolved() at the time
};

// A graphics context that records boxes. The tags come from the renderer given (the one
// drawing into the context). Fills in white or fully transparent are erasures, not ink.
// A slur's outline is recorded as the boxes of short steps along it.
class CBoxRecorder : public juce::LowLevelGraphicsContext
{
public:
    explicit CBoxRecorder (const CArtist& artist);
    std::vector<TDrawBox> boxes;

    bool isVectorDevice() const override { return false; }
    void setOrigin (juce::Point<int> o) override;
    void addTransform (const juce::AffineTransform& t) override;
    float getPhysicalPixelScaleFactor() override;
    bool clipToRectangle (const juce::Rectangle<int>&) override { return true; }
    bool clipToRectangleList (const juce::RectangleList<int>&) override { return true; }
    void excludeClipRectangle (const juce::Rectangle<int>&) override {}
    void clipToPath (const juce::Path&, const juce::AffineTransform&) override {}
    void clipToImageAlpha (const juce::Image&, const juce::AffineTransform&) override {}
    bool clipRegionIntersects (const juce::Rectangle<int>&) override { return true; }
    juce::Rectangle<int> getClipBounds() const override;
    bool isClipEmpty() const override { return false; }
    void saveState() override;
    void restoreState() override;
    void beginTransparencyLayer (float) override { saveState(); }
    void endTransparencyLayer() override { restoreState(); }
    void setFill (const juce::FillType& fill) override;
    void setOpacity (float opacity) override;
    void setInterpolationQuality (juce::Graphics::ResamplingQuality) override {}
    void fillRect (const juce::Rectangle<int>& r, bool replace) override;
    void fillRect (const juce::Rectangle<float>& r) override;
    void fillRectList (const juce::RectangleList<float>& list) override;
    void fillPath (const juce::Path& path, const juce::AffineTransform& t) override;
    void drawImage (const juce::Image& image, const juce::AffineTransform& t) override;
    void drawLine (const juce::Line<float>& line) override;
    void setFont (const juce::Font& f) override;
    const juce::Font& getFont() override;
    void drawGlyph (int glyphNumber, const juce::AffineTransform& t) override;

private:
    struct State
    {
        juce::AffineTransform transform;
        juce::Font font;
        bool ink = true;
    };
    void add (juce::Rectangle<float> box);
    const CArtist& artist;
    State state;
    std::vector<State> saved;
};

// Two pieces that must not meet, or one that leaves the page.
struct TOverlap
{
    int page = 0;
    int measure = -1; // 1-based measure of the first piece; 0 when it is not in a measure
    EDrawKind first = EDrawKind::other, second = EDrawKind::other; // second other: the page
    std::string what; // "overlap", "outside page", "in margin"
    juce::Rectangle<float> box;
};

// The overlaps among one page's boxes: text (and lyrics) with staff lines or heads,
// lyric with lyric, page text with page text (of two blocks), slurs with syllables (along
// the curve), texts and tempo marks with the marks of notes, tuplet numbers and brackets,
// clefs, keys and meters, dynamics with heads and stems, tuplet numbers with heads, slurs and
// ties reaching into the side margins outside the content area, and any piece outside
// the page. Pieces of one item never count against each other; each pair of items (or
// item and page) counts once.
std::vector<TOverlap> FindOverlaps (const std::vector<TDrawBox>& boxes, juce::Rectangle<float> page,
                                    juce::Rectangle<float> content, int pageIndex);

// Paints into a new white ARGB image of the size given through the software renderer.
juce::Image PaintImage (int width, int height, const std::function<void (juce::Graphics&)>& paint);
} // namespace kantorel
