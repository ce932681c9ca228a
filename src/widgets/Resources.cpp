/*
 * Draws the program's images in code instead of decoding files. A static table pairs each name
 * with a pixel size and a painter; LoadResourceImage finds the entry, runs its painter on a
 * transparent image and keeps the result in the shared cache. Later requests for the same name get
 * the cached image until the cache is cleared. The cache has no lock, so loads must not overlap on
 * different threads.
 */
#include "widgets/Resources.h"

#include <functional>

namespace kantorel
{
namespace
{
using Painter = std::function<void (juce::Graphics&, int w, int h)>;

// The painter receives the same width and height the image is created with. Several painters
// ignore them and draw at fixed coordinates, so a new size in the table does not rescale those
// drawings.
struct ResourceEntry
{
    const char* name;
    int width, height;
    Painter paint;
};

// The wide white stroke goes first and the narrow black one on top, leaving about (3 - 1.2) / 2 =
// 0.9 pixels of white on each side. That keeps the shape visible on both dark and light
// backgrounds; in the reverse order the white would cover the black.
void Outline (juce::Graphics& g, const juce::Path& p)
{
    g.setColour (juce::Colours::white);
    g.strokePath (p, juce::PathStrokeType (3.0f));
    g.setColour (juce::Colours::black);
    g.strokePath (p, juce::PathStrokeType (1.2f));
}

void Magnifier (juce::Graphics& g, bool plus)
{
    juce::Path p;
    p.addEllipse (3, 3, 12, 12);
    // The lens has its centre at (9, 9) and radius 6, so its rim on the diagonal lies near 13.24;
    // the handle starts just outside it. New sub-paths keep the handle and the bars from being
    // joined to the circle.
    p.startNewSubPath (13.5f, 13.5f);
    p.lineTo (20, 20);
    p.startNewSubPath (6, 9);
    p.lineTo (12, 9);
    if (plus)
    {
        p.startNewSubPath (9, 6);
        p.lineTo (9, 12);
    }
    Outline (g, p);
}

// Draws two strokes from the tip at (9, 9), one straight down and one diagonal. For size 10 they
// end at (9, 19) and (15, 15), and the marker square covers 15 to 20 across and 18 to 23 down,
// inside a 24 x 24 image. If both flags are set, the start colour wins.
void Arrow (juce::Graphics& g, float size, bool start, bool end)
{
    juce::Path p;
    p.startNewSubPath (9, 9);
    p.lineTo (9, 9 + size);
    p.startNewSubPath (9, 9);
    p.lineTo (9 + size * 0.6f, 9 + size * 0.6f);
    Outline (g, p);
    if (start || end)
    {
        g.setColour (start ? juce::Colours::darkgreen : juce::Colours::darkred);
        g.fillRect (12.0f + size * 0.3f, 12.0f + size * 0.6f, 5.0f, 5.0f);
    }
}

// The table is built on the first call and never changes afterwards, so pointers to its entries
// stay valid while the program runs.
const std::vector<ResourceEntry>& Entries()
{
    static const std::vector<ResourceEntry> entries {
        { "KR5Splash_png", 480, 300,
          [] (juce::Graphics& g, int w, int h) {
              g.setGradientFill (juce::ColourGradient (juce::Colour (0xff23324a), 0, 0, juce::Colour (0xff0d1420), 0,
                                                       (float) h, false));
              g.fillAll();
              g.setColour (juce::Colour (0xffff7f50));
              g.fillRect (0, h - 40, w, 2);
              g.setColour (juce::Colours::white);
              g.setFont (juce::Font ("Liberation Sans", 46.0f, juce::Font::bold));
              g.drawText ("Kantorel 5", 0, 80, w, 60, juce::Justification::centred);
              g.setFont (juce::Font ("Liberation Sans", 16.0f, juce::Font::plain));
              g.setColour (juce::Colour (0xffc0c0c0));
              g.drawText ("Score editor and sequencer", 0, 140, w, 24, juce::Justification::centred);
              for (int i = 0; i < 5; ++i)
                  g.fillRect (60, 200 + i * 8, w - 120, 1);
          } },
        { "KR5Background_png", 64, 64,
          [] (juce::Graphics& g, int, int) {
              g.fillAll (juce::Colour (0xff3a3d42));
              g.setColour (juce::Colour (0xff41454b));
              for (int i = 0; i < 64; i += 8)
                  g.fillRect (i, 0, 1, 64);
          } },
        { "Thumb_png", 14, 14,
          [] (juce::Graphics& g, int w, int h) {
              g.setColour (juce::Colour (0xffe0e0e0));
              // The inset of one pixel leaves room for the outline, half of whose width falls
              // outside the ellipse.
              g.fillEllipse (1, 1, (float) w - 2, (float) h - 2);
              g.setColour (juce::Colour (0xff606060));
              g.drawEllipse (1, 1, (float) w - 2, (float) h - 2, 1.0f);
          } },
        { "CrossHairCursor_png", 19, 15,
          [] (juce::Graphics& g, int, int) {
              juce::Path p;
              p.startNewSubPath (9, 0);
              p.lineTo (9, 15);
              p.startNewSubPath (0, 7);
              p.lineTo (19, 7);
              Outline (g, p);
          } },
        { "EraserCursor_png", 24, 24,
          [] (juce::Graphics& g, int, int) {
              juce::Path p;
              p.addRoundedRectangle (6, 6, 14, 8, 2);
              // A negative angle turns the shape counter-clockwise, because y grows downwards.
              p.applyTransform (juce::AffineTransform::rotation (-0.6f, 12, 12));
              g.setColour (juce::Colour (0xffff9fb0));
              g.fillPath (p);
              Outline (g, p);
          } },
        { "ScaleCursor_png", 24, 24,
          [] (juce::Graphics& g, int, int) {
              juce::Path p;
              p.startNewSubPath (3, 3);
              p.lineTo (20, 20);
              p.startNewSubPath (3, 3);
              p.lineTo (9, 3);
              p.startNewSubPath (3, 3);
              p.lineTo (3, 9);
              p.startNewSubPath (20, 20);
              p.lineTo (14, 20);
              p.startNewSubPath (20, 20);
              p.lineTo (20, 14);
              Outline (g, p);
          } },
        { "Reverb_png", 300, 80,
          [] (juce::Graphics& g, int w, int h) {
              // A hall's outline and the echoes spreading from a source inside it.
              g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1b2a44), 0, 0, juce::Colour (0xff090d18), 0,
                                                       (float) h, false));
              g.fillAll();
              g.setColour (juce::Colour (0xff7fa7d9));
              juce::Path hall;
              hall.startNewSubPath (20.0f, (float) h - 12);
              hall.lineTo (20.0f, 30.0f);
              // The control point lies above the image, but the curve only reaches y = 0.25 * 30 +
              // 0.5 * -6 + 0.25 * 30 = 12, so the roof stays inside.
              hall.quadraticTo ((float) w / 2, -6.0f, (float) w - 20, 30.0f);
              hall.lineTo ((float) w - 20, (float) h - 12);
              hall.closeSubPath();
              g.strokePath (hall, juce::PathStrokeType (1.5f));
              for (int i = 1; i <= 5; ++i)
              {
                  // Opacity falls from 0.84 for the innermost ring to 0.2 for the fifth; a sixth
                  // ring would be almost invisible at 0.04.
                  g.setColour (juce::Colour (0xffff7f50).withAlpha (1.0f - (float) i * 0.16f));
                  const float r = (float) i * 11.0f;
                  g.drawEllipse ((float) w / 2 - r, (float) h - 24 - r * 0.5f, 2 * r, r, 1.0f);
              }
          } },
        { "ZoomInCursor_png", 24, 24, [] (juce::Graphics& g, int, int) { Magnifier (g, true); } },
        { "ZoomOutCursor_png", 24, 24, [] (juce::Graphics& g, int, int) { Magnifier (g, false); } },
        { "DragStartCursor_png", 24, 24, [] (juce::Graphics& g, int, int) { Arrow (g, 10, true, false); } },
        { "DragCursorLarge_png", 32, 32, [] (juce::Graphics& g, int, int) { Arrow (g, 18, false, false); } },
        { "DragEndCursor_png", 24, 24, [] (juce::Graphics& g, int, int) { Arrow (g, 10, false, true); } },
        // The video transport's strip of six 28 x 28 symbols: rewind, play from the
        // beginning, stop, play, record, pause.
        { "Transport_png", 168, 28,
          [] (juce::Graphics& g, int, int) {
              g.setColour (juce::Colour (0xff202020));
              // x is an offset from the strip's left edge, normally that of the symbol's cell; the
              // triangle adds its own margin.
              auto tri = [&g] (float x, bool left) {
                  juce::Path p;
                  if (left)
                      p.addTriangle (x + 19, 8, x + 19, 20, x + 11, 14);
                  else
                      p.addTriangle (x + 10, 7, x + 10, 21, x + 21, 14);
                  g.fillPath (p);
              };
              tri (0, true);
              // The first triangle covers x 11 to 19 and this one 5 to 13, so they overlap by two
              // pixels and read as a double arrow.
              tri (-6, true);
              g.fillRect (28 + 8, 8, 2, 12); // play from the beginning: a bar and a left arrow
              tri (28 + 1, true);
              g.fillRect (56 + 8, 8, 12, 12); // stop
              tri (84, false);                // play
              g.setColour (juce::Colour (0xffc02020));
              g.fillEllipse (112 + 8, 8, 12, 12); // record
              // The record symbol changed the current colour, so the dark one has to be set again
              // before the pause bars.
              g.setColour (juce::Colour (0xff202020));
              g.fillRect (140 + 9, 8, 4, 12); // pause
              g.fillRect (140 + 15, 8, 4, 12);
          } },
        { "MovieMarker_png", 28, 28,
          [] (juce::Graphics& g, int, int) {
              juce::Path p;
              p.addTriangle (8, 6, 20, 6, 14, 16);
              g.setColour (juce::Colour (0xffd04010));
              g.fillPath (p);
              g.setColour (juce::Colour (0xff202020));
              g.fillRect (13, 16, 2, 7);
          } },
    };
    return entries;
}

// Scans the table in order with a case-sensitive comparison; null means the name is unknown.
const ResourceEntry* FindEntry (const juce::String& name)
{
    for (const auto& e : Entries())
        if (name == e.name)
            return &e;
    return nullptr;
}
} // namespace

ResourceState& Resources()
{
    static ResourceState state;
    return state;
}

bool HasResource (const juce::String& name) { return FindEntry (name) != nullptr; }

juce::StringArray ResourceNames()
{
    juce::StringArray names;
    for (const auto& e : Entries())
        names.add (e.name);
    return names;
}

juce::Image LoadResourceImage (const juce::String& requested)
{
    // Names are looked up as at most 255 bytes of UTF-8.
    auto name = requested;
    // Shortening comes before both lookups, so the cache key and the table name are the same
    // string.
    if (name.getNumBytesAsUTF8() > 255)
        name = juce::String::fromUTF8 (name.toRawUTF8(), 255);
    auto& cache = Resources().images;
    if (auto it = cache.find (name); it != cache.end())
        return it->second;
    const auto* entry = FindEntry (name);
    // Unknown names yield a null image and are not cached, so the table is searched again on the
    // next request.
    if (entry == nullptr)
        return {};
    juce::Image image (juce::Image::ARGB, entry->width, entry->height, true);
    {
        // The inner scope ends the graphics context before the image is stored and handed out.
        juce::Graphics g (image);
        entry->paint (g, entry->width, entry->height);
    }
    // juce::Image shares its pixels between copies, so drawing into a returned image would also
    // change what later callers receive.
    cache[name] = image;
    return image;
}
} // namespace kantorel
