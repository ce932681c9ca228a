// The renderer's state, font, colour, text and measuring operations and the process-wide
// renderer state.

#include "render/Artist.h"

#include "settings/ThemeColours.h"

#include <cmath>

namespace kantorel
{
namespace
{

// The accidental names, flats first, in search order.
constexpr const char* accidentalNames[14] = {"Cb", "Db", "Eb", "Fb", "Gb", "Ab", "Bb",
                                             "C#", "D#", "E#", "F#", "G#", "A#", "B#"};
} // namespace

// Names are tried in table order, not text order: "F# Bb" yields index 6 at position 3, because
// the flats are searched before the sharps. The position is written only on success, so on -1 the
// caller's value is untouched.
int FindAccidentalName (const juce::String& text, int& position)
{
    for (int i = 0; i < 14; ++i)
    {
        const int at = text.indexOf (accidentalNames[i]);
        if (at < 0)
            continue;
        const int after = at + 2;
        // Every name is two characters long, so this looks at the character just past it. "Bb" and
        // "Bb 2" match, while "Bbm" does not.
        if (after >= text.length() || text[after] == ' ')
        {
            position = at;
            return i;
        }
    }
    return -1;
}

bool HasAccidentalName (const juce::String& text)
{
    int position = 0;
    return FindAccidentalName (text, position) >= 0;
}

RenderState::RenderState()
{
    Reset();
}

void RenderState::Reset()
{
    // The screen renderer is overwritten in place, so its address stays valid for the current
    // pointer, but its graphics context, cached font and font stack are dropped. The printer is
    // not owned: its pointer is cleared, not deleted, and it has to be installed again after a
    // reset.
    screen = CArtist();
    printer = nullptr;
    current = &screen;
    printing = dragging = fontType1 = fontType2 = false;
    snapOffset = 0.0f;
    dimmed = false;
    fonts.Reset();
}

RenderState& Render()
{
    // Built on the first call, so it does not depend on the initialisation order of other statics.
    // Nothing run from the constructor may call Render(), since that would re-enter the
    // initialisation.
    static RenderState state;
    return state;
}

CArtist& CurrentArtist()
{
    auto& state = Render();
    return state.current != nullptr ? *state.current : state.screen;
}

juce::Graphics* GetCurrentGraphics()
{
    return CurrentArtist().graphics;
}

CArtist::~CArtist() = default;

// ---- clipping and state

void CArtist::GetClipBounds (Rect& out)
{
    out = graphics != nullptr ? graphics->getClipBounds() : Rect();
}

bool CArtist::ClipToRect (const Rect& rect)
{
    // False means that nothing is left to draw in, either because the clip became empty or because
    // there is no context.
    return graphics != nullptr && graphics->reduceClipRegion (rect);
}

// This saves the context's clip, transform, colour and font, not the font members of this class;
// PushFont does that. Each call needs its matching restore.
void CArtist::SaveState()
{
    if (graphics != nullptr)
        graphics->saveState();
}

void CArtist::RestoreState()
{
    if (graphics != nullptr)
        graphics->restoreState();
}

// Uses the same context stack as SaveState, so the two kinds of pairs must nest properly.
void CArtist::SaveGraphicsState()
{
    if (graphics != nullptr)
        graphics->saveState();
}

void CArtist::RestoreGraphicsState()
{
    if (graphics != nullptr)
        graphics->restoreState();
}

// The rotation is added to the transform already in force and lasts until the enclosing state is
// restored.
void CArtist::SetRotation (int32_t angle, juce::Point<float> centre)
{
    if (graphics != nullptr)
        graphics->addTransform (juce::AffineTransform::rotation (
            static_cast<float> (angle) * juce::MathConstants<float>::pi / 180.0f, centre.x, centre.y));
}

void CArtist::SetGraphics (juce::Graphics* g)
{
    graphics = g;
    // A new context starts with its own default font, so the one already chosen is handed over.
    // The colour is not kept here and must be set again.
    if (graphics != nullptr && fontValid)
        graphics->setFont (font);
}

// ---- fonts

const juce::Font& CArtist::currentFont()
{
    // Before any SetFont the font is built from the present members, which lets measuring work
    // without a context.
    if (!fontValid)
    {
        font = MakeArtistFont (fontFamily, fontSize, fontStyle);
        fontValid = true;
    }
    return font;
}

// The other font setters all end here, so the members, the cached font and the context change
// together. The angle is ignored.
void CArtist::SetFont (int family, float size, int style, int32_t)
{
    font = MakeArtistFont (family, size, style);
    fontValid = true;
    fontFamily = static_cast<int16_t> (family);
    fontSize = size;
    fontStyle = static_cast<int16_t> (style);
    // A fitted width belongs to one text in one font, so any font change ends it.
    fitScale = 1.0f;
    if (graphics != nullptr)
        graphics->setFont (font);
}

void CArtist::SetFontState (const TFontState& state)
{
    SetFont (state.family, state.size, state.style, 0);
}

void CArtist::SetFontDesc (const TFontDesc& desc)
{
    SetFont (desc.family, desc.size, desc.style, 0);
}

void CArtist::SetFontSize (float size)
{
    SetFont (fontFamily, size, fontStyle, 0);
}

void CArtist::SetFontStyle (int style)
{
    SetFont (fontFamily, fontSize, style, 0);
}

void CArtist::SetFontSizePercent (int percent, float size)
{
    if (percent == 0)
        percent = 100;
    // Whole-number arithmetic: the size loses its fraction first, then the result rounds with
    // halves going down. Size 10 at 75 percent gives 799 / 100 = 7, at 76 percent 809 / 100 = 8.
    SetFontSize (static_cast<float> ((static_cast<int> (size) * percent + 49) / 100));
}

void CArtist::SetMusicFont (int32_t size, int style)
{
    const auto& music = FontTable().musicFont;
    // A size of -1 takes the table's size, but a style of -1 means plain 0, not the table's style.
    SetFont (music.family, size == -1 ? static_cast<float> (music.size) : static_cast<float> (size),
             style == -1 ? 0 : style, 0);
}

void CArtist::SetDefaultTextFont()
{
    const auto& text = FontTable().defaultTextFont;
    SetFont (text.family, text.size, text.style, 0);
}

TFontDesc CArtist::GetFont()
{
    // The size is cut to a whole number, so 10.5 comes back as 10. To bring a font back exactly,
    // use PushFont and PopFont.
    return {fontFamily, static_cast<int16_t> (fontSize), static_cast<uint8_t> (fontStyle)};
}

void CArtist::PushFont()
{
    fontStack.push_back ({fontFamily, fontSize, fontStyle});
}

void CArtist::PopFont()
{
    // With an empty stack this value-initialised state is what SetFont receives.
    TFontState state{};
    if (!fontStack.empty())
    {
        state = fontStack.back();
        fontStack.pop_back();
    }
    SetFont (state.family, state.size, state.style, 0);
}

// Finds a horizontal scale in steps of 0.1, starting from the unscaled font. A text 50 wide fitted
// to 72 widens to 1.5 (75), then steps back to 1.4 (70). The result is kept in fitScale for later
// drawing; the measuring methods do not apply it.
void CArtist::FitTextWidth (const juce::String& text, float width)
{
    auto f = currentFont();
    float scale = 1.0f;
    auto widthAt = [&] (float s) { return juce::roundToInt (f.withHorizontalScale (s).getStringWidthFloat (text)); };
    // Bounded so that an empty or unmeasurable text cannot loop.
    for (int i = 0; i < 1000 && widthAt (scale) >= 1 && static_cast<float> (widthAt (scale)) < width; ++i)
        scale += 0.1f;
    // Takes back the step that overshot, and also narrows a text that was too wide from the start.
    for (int i = 0; i < 1000 && scale > 0.1f && static_cast<float> (widthAt (scale)) > width; ++i)
        scale -= 0.1f;
    fitScale = scale;
    if (graphics != nullptr)
        graphics->setFont (f.withHorizontalScale (scale));
}

// ---- colours

void CArtist::SetColour (juce::Colour colour)
{
    // Dimming is applied when the colour is set, so changing the flag later does not affect the
    // colour in use. Without a context the colour is lost.
    if (graphics != nullptr)
        graphics->setColour (Render().dimmed ? colour.withMultipliedAlpha (RenderState::kDimmedAlpha) : colour);
}

void CArtist::SetPaletteColour (int index)
{
    // The mask keeps the index within 0 to 255: 256 becomes 0 and -1 becomes 255.
    SetColour (GetPaletteColour (index & 0xff));
}

void CArtist::SetPaletteColourAlpha (int index, float alpha)
{
    auto& state = Render();
    const auto colour = GetPaletteColour (index & 0xff);
    // Print output ignores the requested alpha and uses the palette colour as it is.
    if (state.printing)
    {
        SetColour (colour);
        return;
    }
    // Clamped before the cast, as converting an out-of-range float to an integer is undefined. 0.5
    // gives 127. The result replaces the palette colour's own alpha, and SetColour may still dim
    // it.
    const uint8_t a = alpha <= 0.0f ? 0 : alpha >= 1.0f ? 255 : static_cast<uint8_t> (alpha * 255.996f);
    SetColour (colour.withAlpha (a));
}

void CArtist::SetBackground (int32_t index)
{
    background = index;
}

float CArtist::ToDeviceX (float length)
{
    return length;
}

float CArtist::ToDeviceY (float length)
{
    return length;
}

// ---- text

void CArtist::drawTextJustified (float x, float y, const juce::String& text, juce::Justification justification)
{
    if (graphics == nullptr)
        return;
    // The font is set for each draw because a RestoreState may have brought an older one back into
    // the context.
    graphics->setFont (fitScale != 1.0f ? currentFont().withHorizontalScale (fitScale) : currentFont());
    // Positions are cut towards zero to whole units, so 10.9 draws at 10.
    graphics->drawSingleLineText (text, static_cast<int> (x), static_cast<int> (y), justification);
}

void CArtist::DrawText (float x, float y, const juce::String& text)
{
    drawTextJustified (x, y, text, juce::Justification::left);
}

void CArtist::DrawTextCentred (float x, float y, const juce::String& text)
{
    drawTextJustified (x, y, text, juce::Justification::horizontallyCentred);
}

void CArtist::DrawTextRight (float x, float y, const juce::String& text)
{
    drawTextJustified (x, y, text, juce::Justification::right);
}

void CArtist::DrawChar (float x, float y, juce::juce_wchar code)
{
    DrawText (x, y, juce::String::charToString (code));
}

void CArtist::DrawCharRight (float x, float y, float dx, juce::juce_wchar code)
{
    DrawTextRight (x + dx, y, juce::String::charToString (code));
}

void CArtist::DrawNumber (float x, float y, int value)
{
    DrawText (x, y, juce::String (value));
}

void CArtist::DrawNumberRight (float x, float y, int value)
{
    DrawTextRight (x, y, juce::String (value));
}

void CArtist::DrawNumberCentred (float x, float y, int value)
{
    DrawTextCentred (x, y, juce::String (value));
}

void CArtist::DrawTextRotated (const juce::String& text, float x, float y, int32_t angle)
{
    SaveState();
    // The pivot is the start of the baseline, so that point stays put while the text turns around
    // it.
    SetRotation (angle, {x, y});
    DrawText (x, y, text);
    RestoreState();
}

void CArtist::DrawTextMirrored (const juce::String& text, float x, float y, bool horizontal)
{
    SaveState();
    // Reflects about x or about the baseline y: with x = 100, a point at 110 lands on 90, so the
    // text runs leftwards from x. The vertical form hangs the letters below the baseline.
    if (graphics != nullptr)
        graphics->addTransform (horizontal ? juce::AffineTransform (-1.0f, 0.0f, 2.0f * x, 0.0f, 1.0f, 0.0f)
                                           : juce::AffineTransform (1.0f, 0.0f, 0.0f, 0.0f, -1.0f, 2.0f * y));
    DrawText (x, y, text);
    RestoreState();
}

void CArtist::DrawCharMirrored (float x, float y, juce::juce_wchar code, bool horizontal)
{
    DrawTextMirrored (juce::String::charToString (code), x, y, horizontal);
}

juce::String CArtist::MakeSymbolString (const char* text)
{
    juce::String result;
    if (text == nullptr)
        return result;
    // Bytes are mapped one by one, not decoded as UTF-8: 0xE9 becomes 0xF0E9, in the private use
    // area. Reading them as unsigned matters, since a signed char would make the upper half
    // negative.
    for (auto* p = reinterpret_cast<const uint8_t*> (text); *p != 0; ++p)
        result += juce::String::charToString (*p < 0x80 ? static_cast<juce::juce_wchar> (*p)
                                                        : static_cast<juce::juce_wchar> (0xF000 + *p));
    return result;
}

// ---- measuring

float CArtist::GetCharWidthF (juce::juce_wchar code)
{
    return currentFont().getStringWidthFloat (juce::String::charToString (code));
}

int32_t CArtist::GetCharWidth (juce::juce_wchar code)
{
    return juce::roundToInt (GetCharWidthF (code));
}

int32_t CArtist::GetTextWidth (const juce::String& text)
{
    // Rounded once for the whole text, so it can differ from the sum of GetCharWidth over its
    // characters.
    return juce::roundToInt (currentFont().getStringWidthFloat (text));
}

int32_t CArtist::GetTextWidthUtf8 (const char* text)
{
    return GetTextWidth (text != nullptr ? juce::String::fromUTF8 (text) : juce::String());
}

void CArtist::GetFontMetrics (TFontMetrics& out)
{
    const auto& f = currentFont();
    auto typeface = f.getTypefacePtr();
    // JUCE font heights are not point sizes; this factor converts them. Without a typeface the
    // values stay unconverted.
    const float toPoints = typeface != nullptr ? typeface->getHeightToPointsFactor() : 1.0f;
    out.ascent = static_cast<int32_t> (f.getAscent() * toPoints);
    out.descent = static_cast<int32_t> (f.getDescent() * toPoints);
    // Derived from the already truncated descent: 3 gives 2.4, stored as 2.
    out.extra = static_cast<int32_t> (0.8f * static_cast<float> (out.descent));
}

void CArtist::DrawImage (const juce::Image& image, const Rect& destination, const Rect& source)
{
    if (graphics == nullptr || !image.isValid() || source.isEmpty() || destination.isEmpty())
        return;
    // The source area is stretched to fill the destination, and JUCE applies the context's current
    // opacity, so a translucent colour set earlier also fades the image.
    graphics->drawImage (image, destination.getX(), destination.getY(), destination.getWidth(), destination.getHeight(),
                         source.getX(), source.getY(), source.getWidth(), source.getHeight());
}
} // namespace kantorel
