#include "panels/PaletteGlyphs.h"

#include "panels/PaletteCommands.h"
#include "platform/Fonts.h"
#include "platform/GlyphCoverage.h"
#include "render/MusicGlyphs.h"
#include "widgets/Theme.h"
#include "widgets/ToolState.h"

namespace kantorel
{
namespace
{
using G = const char32_t*;
// Notes palette by tool id: note values 0-8, rests 9-17, then dots, tuplet, grace, the
// ten accidentals, 33 unused, slash and rhythmic heads.
const G kNotes[] = {
    U"\uE1D0", U"\uE1D2", U"\uE1D3", U"\uE1D5", U"\uE1D7", U"\uE1D9", U"\uE1DB", U"\uE1DD", U"\uE1DF",
    U"\uE4E2", U"\uE4E3", U"\uE4E4", U"\uE4E5", U"\uE4E6", U"\uE4E7", U"\uE4E8", U"\uE4E9", U"\uE4EA",
    U"\uE1E7", U"\uE1E7\uE1E7", U"\uE1E7\uE1E7\uE1E7", U"\uE883", U"\uE564",
    U"\uE262", U"\uE260", U"\uE261", U"\uE263", U"\uE264",
    U"\uF5E2", U"\uF5E0", U"\uF5E1", U"\uF5E3", U"\uF5E4", nullptr, U"\uE100", U"\uE0A9",
};
const G kGroups[] = {
    U"\u2040", U"\u2040", U"\u2322", U"\u2322", U"\uEAA4", U"\uEAAF", U"\uE883", U"\uE883",
    U"\uE511", U"\uE51C", U"\uE650", U"\uE651", U"\uE652", U"()", U"\uE680", U"\uE000", U"\uE002",
};
const G kArticulations[] = {
    U"\uE4A0", U"\uE4B0", U"\uE4AC", U"\uE4AC", U"\uE4AE", U"\uE4AC", U"\uE4AD", U"\uE4AF", U"\uE4A8",
    U"\uE4A2", U"\uE4A4", U"\uE612", U"\uE610", U"\uE613", U"\uE611", U"\uE631", U"\uE614", U"\uE0DD",
    U"\uE5E5", U"\uE220", U"\uE221", U"\uE222", U"\uE223", U"\uE63C", U"\uE634", U"\uE635",
    U"\uE4C0", U"\uE4C1", U"\uE650", U"\uE655", U"\uE4CE", U"\uE4D1", U"\uE664", U"\uE661", U"\uE666",
    U"\uE666",
};
const G kOrnaments[] = {
    U"\uE566", U"\uE566", U"\uE59D", U"\uE56C", U"\uE56D", U"\uE56E", U"\uE567", U"\uE614",
    U"\uED11", U"\uED12", U"\uED13", U"\uED14", U"\uED15", U"\uE262", U"\uE260", U"\uE261",
};
const G kHeads[] = {
    U"\uE0A4", U"\uE0A5", U"\uE0CE", U"\uE101", U"\uE0A9", U"\uE0CF", U"\uE0D0", U"\uE115",
    U"\uE0A4", U"\uE0BE", U"\uE0DB", U"\uE1B1", U"\uE1B3", U"\uE1B5", U"\uE1B7", U"\uE1B9",
    U"\uE1BB", U"\uE1BD",
};
const G kGuitar[] = {
    U"\uED17", U"\uED19", U"\uED1A", U"\uED1B", U"\uED1C", U"T", U"H", U"P",
    U"\uE834", U"\uE835", U"\uE836", U"\uE837", U"\uE838", U"\uE839", U"\uE83A", U"\uE83B",
    U"\u2191", U"\u2197", U"\u2198", U"\u21C5", U"\u219D", U"\u219C", U"\uE220", U"/",
    U"\uEAB5", U"B", U"---",
};
const G kDrums[] = {
    U"\uE564", U"\uE0A9", U"\uE0B3", U"\uE0A4", U"\uE0DB", U"\uE0BE", U"\uE0A9", U"\uE0AB",
};
const G kDynamics[] = {
    U"\uE529", U"\uE52A", U"\uE52B", U"\uE520", U"\uE52C", U"\uE52D", U"\uE522", U"\uE52F",
    U"\uE530", U"\uE531", U"\uE536", U"\uE535", U"\uE539", U"\uE53B", U"\uE534", U"\uE537",
    U"<", U">", U"<>", U"cresc.", U"decresc.",
};
const G kGraphics[] = {
    U"\u25AD", U"\u25A2", U"\u25EF", U"\u2571", U"\u223F", U"\u25C1", U"\uE050",
    U"- -", U"\u2501", U"\u25A7", U"\u2194", U"\u21E9", U"\u21E7",
};
const G kClefs[] = {
    U"\uE050", U"\uE062", U"\uE05C", U"\uE053", U"\uE062", U"\uE05C", U"\uE052", U"\uE06A",
    U"\uE069", U"\uE069",
};
const G kBarLines[] = {
    U"\uE030", U"\uE031", U"\uE032", U"\uE040", U"\uE036", U"\uE500", U"\uE501", U"1.", U"2.",
    U"\uE000", U"\uE003", U"\uE000", U"\uE005", U"\uE030\uE030",
};

// The Groups palette's ties and slurs (tools 0-3: dotted tie, tie, dashed slur, slur): no
// text font has both curves, so they are drawn, as they look on the page: a tie flat, a
// slur higher.
bool IsCurveTool (int paletteId, int toolId)
{
    return paletteId == kPaletteGroups && toolId >= 0 && toolId <= 3;
}

void DrawCurveTool (juce::Graphics& g, int toolId, juce::Rectangle<float> cell)
{
    const bool slur = toolId >= 2;
    const bool broken = toolId == 0 || toolId == 2;
    const float left = cell.getX() + cell.getWidth() * 0.14f, right = cell.getRight() - cell.getWidth() * 0.14f;
    const float base = cell.getY() + cell.getHeight() * (slur ? 0.68f : 0.62f);
    const float rise = cell.getHeight() * (slur ? 0.42f : 0.24f);
    const float thick = cell.getHeight() * 0.09f;
    const float midX = (left + right) / 2.0f;
    juce::Path arc;
    arc.startNewSubPath (left, base);
    arc.quadraticTo (midX, base - rise, right, base);
    if (broken)
    {
        const float dashes[] = {slur ? thick * 1.6f : thick * 0.8f, thick * 1.2f};
        juce::Path dashed;
        juce::PathStrokeType (thick * 0.8f).createDashedStroke (dashed, arc, dashes, 2);
        g.fillPath (dashed);
        return;
    }
    // A solid curve thickens towards its middle, as an engraved tie or slur.
    juce::Path shape (arc);
    shape.quadraticTo (midX, base - rise + thick * 2.0f, left, base);
    shape.closeSubPath();
    g.fillPath (shape);
    g.strokePath (arc, juce::PathStrokeType (thick * 0.5f));
}

template <size_t N> juce::String Pick (const G (&table)[N], int id)
{
    if (id < 0 || id >= (int) N || table[id] == nullptr)
        return {};
    return juce::String (juce::CharPointer_UTF32 ((const juce::juce_wchar*) table[id]));
}
} // namespace

juce::String PaletteGlyphText (int paletteId, int toolId)
{
    switch (paletteId)
    {
        case kPaletteNotes: return Pick (kNotes, toolId);
        case kPaletteGroups: return Pick (kGroups, toolId);
        case kPaletteArticulations: return Pick (kArticulations, toolId);
        case kPaletteOrnaments: return Pick (kOrnaments, toolId);
        case kPaletteHeads: return Pick (kHeads, toolId);
        case kPaletteGuitar: return Pick (kGuitar, toolId);
        case kPaletteDrums: return Pick (kDrums, toolId);
        case kPaletteJazz:
        {
            static const G kJazz[] = {U"\uE5E0", U"\uE5D0", U"\uE5D1", U"\uE5EC", U"\uE5D4", U"\uE5D7", U"\uE5DA",
                                      U"\uE5DD", U"\uE5E1", U"\uE5E2", U"\uE5E3", U"\uE5E4", U"\uEAB5"};
            return Pick (kJazz, toolId);
        }
        case kPaletteDynamics: return Pick (kDynamics, toolId);
        case kPaletteGraphics: return Pick (kGraphics, toolId);
        case kPaletteClefs: return Pick (kClefs, toolId);
        case kPaletteBarLines: return Pick (kBarLines, toolId);
        default: return {};
    }
}

juce::Colour PaletteGlyphColour (juce::Colour backdrop)
{
    const auto text = ThemeColour (ThemeRole::Text);
    if (backdrop.isTransparent())
        return text;
    const auto back = backdrop.overlaidWith (ThemeColour (ThemeRole::BoxBack));
    const float b = back.getPerceivedBrightness();
    if (std::abs (text.getPerceivedBrightness() - b) >= 0.45f)
        return text;
    return juce::Colour::greyLevel (b > 0.5f ? 0.12f : 0.93f);
}

void DrawPaletteGlyph (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> cell, float height)
{
    if (text.isEmpty())
        return;
    const bool music = text[0] >= Glyph::privateUseFirst && text[0] <= Glyph::privateUseLast;
    auto font = music ? platform::musicFont ("VardeloU", height / 5.5f) : juce::Font (height * 0.55f);
    g.setFont (font);
    // A music glyph sits on its baseline: put the baseline a little below the middle.
    if (music)
        g.drawSingleLineText (text, (int) cell.getCentreX(), (int) (cell.getY() + cell.getHeight() * 0.72f),
                              juce::Justification::horizontallyCentred);
    else
        g.drawFittedText (text, cell.toNearestInt(), juce::Justification::centred, 1, 0.5f);
}

juce::Image PaletteStrip (int paletteId, int cellPixels)
{
    cellPixels = juce::jlimit (8, 64, cellPixels);
    auto& strips = Panels().strips;
    const int key = (cellPixels << 8) | (paletteId & 0xFF);
    if (auto it = strips.find (key); it != strips.end())
        return it->second;
    constexpr int kCells = 40;
    const float size = (float) cellPixels;
    juce::Image strip (juce::Image::ARGB, cellPixels * kCells, cellPixels, true);
    {
        // A music glyph the font lacks is left out rather than drawn as the font's box.
        const auto covered = platform::bundledFontCodePoints ("VardeloU");
        juce::Graphics g (strip);
        g.setColour (juce::Colours::black);
        for (int id = 0; id < kCells; ++id)
        {
            const auto text = PaletteGlyphText (paletteId, id);
            bool drawable = true;
            for (auto c : text)
                if (c >= Glyph::privateUseFirst && c <= Glyph::privateUseLast && !covered.empty() &&
                    !platform::coversCodePoint (covered, (uint32_t) c))
                    drawable = false;
            const juce::Rectangle<float> cell (size * (float) id, 0.0f, size, size);
            if (IsCurveTool (paletteId, id))
                DrawCurveTool (g, id, cell);
            else if (drawable)
                DrawPaletteGlyph (g, text, cell, size);
        }
    }
    strips[key] = strip;
    return strip;
}
} // namespace kantorel
