// The renderer's state, font, colour, text and measuring operations and the process-wide
// renderer state.

#include "render/Artist.h"

#include <cmath>

namespace kantorel
{
namespace
{
// The colour table behind palette entries 0..143, 0xRRGGBB.
constexpr uint32_t colourTable[144] = {
    0x000000, 0xff0000, 0xffff00, 0x00ff00, 0x00ffff, 0x0000ff, 0xff00ff, 0xffffff, 0xe6e6e6, 0xdadada, 0xcdcdcd,
    0xc1c1c1, 0xb4b4b4, 0xa7a7a7, 0x9a9a9a, 0x8e8e8e, 0x818181, 0xed1c24, 0xfff200, 0x00a651, 0x00aeef, 0x2e3192,
    0xec008c, 0x737373, 0x666666, 0x595959, 0x4b4b4b, 0x3d3d3d, 0x303030, 0x212121, 0x131313, 0x0a0a0a, 0xf69679,
    0xf9ad81, 0xfdc689, 0xfff799, 0xc4df9b, 0xa3d39c, 0x82ca9c, 0x7accc8, 0x6dcff6, 0x7da7d9, 0x8393ca, 0x8781bd,
    0xa186be, 0xbd8cbf, 0xf49ac1, 0xf5989d, 0xf26c4f, 0xf68e56, 0xfbaf5d, 0xfff568, 0xacd373, 0x7cc576, 0x3cb878,
    0x1cbbb4, 0x00bff3, 0x448ccb, 0x5674b9, 0x605ca8, 0x8560a8, 0xa864a8, 0xf06eaa, 0xf26d7d, 0xed1c24, 0xf26522,
    0xf7941d, 0xfff200, 0x8dc63f, 0x39b54a, 0x00a651, 0x00a99d, 0x00aeef, 0x0072bc, 0x0054a6, 0x2e3192, 0x662d91,
    0x92278f, 0xec008c, 0xed145b, 0x9e0b0e, 0xa0410d, 0xa36209, 0xaba000, 0x598527, 0x197b30, 0x007236, 0x00746b,
    0x0076a3, 0x004a80, 0x003471, 0x1b1464, 0x440e62, 0x630460, 0x9e005d, 0x9e0039, 0x790000, 0x7b2e00, 0x7d4900,
    0x827b00, 0x406618, 0x005e20, 0x005826, 0x005952, 0x005b7f, 0x003663, 0x002157, 0x0d004c, 0x32004b, 0x4b0049,
    0x7b0046, 0x7a0026, 0xc7b29a, 0x998675, 0x736357, 0x534741, 0x362f2d, 0xc69c6d, 0xa67c52, 0x8c6239, 0x754c24,
    0x603913, // the remaining 22 entries are black
};

// The accidental names, flats first, in search order.
constexpr const char* accidentalNames[14] = {"Cb", "Db", "Eb", "Fb", "Gb", "Ab", "Bb",
                                             "C#", "D#", "E#", "F#", "G#", "A#", "B#"};
} // namespace

int FindAccidentalName (const juce::String& text, int& position)
{
    for (int i = 0; i < 14; ++i)
    {
        const int at = text.indexOf (accidentalNames[i]);
        if (at < 0)
            continue;
        const int after = at + 2;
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

namespace
{
void fillPalette (std::array<juce::Colour, 256>& palette)
{
    for (size_t i = 0; i < 144; ++i)
        palette[i] = juce::Colour (0xff000000u | colourTable[i]);
}
} // namespace

juce::Colour GetPaletteColour (int n)
{
    return n >= 0 && n < 256 ? Render().palette[static_cast<size_t> (n)] : juce::Colour();
}

void FillColourPalette (int)
{
    fillPalette (Render().palette);
}

RenderState::RenderState()
{
    Reset();
}

void RenderState::Reset()
{
    screen = CArtist();
    printer = nullptr;
    current = &screen;
    palette.fill (juce::Colour());
    fillPalette (palette);
    printing = dragging = fontType1 = fontType2 = false;
    snapOffset = 0.0f;
    fonts.Reset();
    paperBackground = nullptr;
}

RenderState& Render()
{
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
    return graphics != nullptr && graphics->reduceClipRegion (rect);
}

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

void CArtist::SetRotation (int32_t angle, juce::Point<float> centre)
{
    if (graphics != nullptr)
        graphics->addTransform (juce::AffineTransform::rotation (
            static_cast<float> (angle) * juce::MathConstants<float>::pi / 180.0f, centre.x, centre.y));
}

void CArtist::SetGraphics (juce::Graphics* g)
{
    graphics = g;
    if (graphics != nullptr && fontValid)
        graphics->setFont (font);
}

// ---- fonts

const juce::Font& CArtist::currentFont()
{
    if (!fontValid)
    {
        font = MakeArtistFont (fontFamily, fontSize, fontStyle);
        fontValid = true;
    }
    return font;
}

void CArtist::SetFont (int family, float size, int style, int32_t)
{
    font = MakeArtistFont (family, size, style);
    fontValid = true;
    fontFamily = static_cast<int16_t> (family);
    fontSize = size;
    fontStyle = static_cast<int16_t> (style);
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
    SetFontSize (static_cast<float> ((static_cast<int> (size) * percent + 49) / 100));
}

void CArtist::SetMusicFont (int32_t size, int style)
{
    const auto& music = Render().fonts.defaultMusicFont;
    SetFont (music.family, size == -1 ? static_cast<float> (music.size) : static_cast<float> (size),
             style == -1 ? 0 : style, 0);
}

void CArtist::SetDefaultTextFont()
{
    const auto& text = Render().fonts.defaultTextFont;
    SetFont (text.family, text.size, text.style, 0);
}

TFontDesc CArtist::GetFont()
{
    return {fontFamily, static_cast<int16_t> (fontSize), static_cast<uint8_t> (fontStyle)};
}

void CArtist::PushFont()
{
    fontStack.push_back ({fontFamily, fontSize, fontStyle});
}

void CArtist::PopFont()
{
    TFontState state{};
    if (!fontStack.empty())
    {
        state = fontStack.back();
        fontStack.pop_back();
    }
    SetFont (state.family, state.size, state.style, 0);
}

void CArtist::FitTextWidth (const juce::String& text, float width)
{
    auto f = currentFont();
    float scale = 1.0f;
    auto widthAt = [&] (float s) { return juce::roundToInt (f.withHorizontalScale (s).getStringWidthFloat (text)); };
    // Bounded so that an empty or unmeasurable text cannot loop.
    for (int i = 0; i < 1000 && widthAt (scale) >= 1 && static_cast<float> (widthAt (scale)) < width; ++i)
        scale += 0.1f;
    for (int i = 0; i < 1000 && scale > 0.1f && static_cast<float> (widthAt (scale)) > width; ++i)
        scale -= 0.1f;
    fitScale = scale;
    if (graphics != nullptr)
        graphics->setFont (f.withHorizontalScale (scale));
}

// ---- colours

void CArtist::SetColour (juce::Colour colour)
{
    if (graphics != nullptr)
        graphics->setColour (colour);
}

void CArtist::SetPaletteColour (int index)
{
    SetColour (Render().palette[static_cast<size_t> (index & 0xff)]);
}

void CArtist::SetPaletteColourAlpha (int index, float alpha)
{
    auto& state = Render();
    const auto colour = state.palette[static_cast<size_t> (index & 0xff)];
    if (state.printing)
    {
        SetColour (colour);
        return;
    }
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
    graphics->setFont (fitScale != 1.0f ? currentFont().withHorizontalScale (fitScale) : currentFont());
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
    SetRotation (angle, {x, y});
    DrawText (x, y, text);
    RestoreState();
}

void CArtist::DrawTextMirrored (const juce::String& text, float x, float y, bool horizontal)
{
    SaveState();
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
    const float toPoints = typeface != nullptr ? typeface->getHeightToPointsFactor() : 1.0f;
    out.ascent = static_cast<int32_t> (f.getAscent() * toPoints);
    out.descent = static_cast<int32_t> (f.getDescent() * toPoints);
    out.extra = static_cast<int32_t> (0.8f * static_cast<float> (out.descent));
}

void CArtist::DrawImage (const juce::Image& image, const Rect& destination, const Rect& source)
{
    if (graphics == nullptr || !image.isValid() || source.isEmpty() || destination.isEmpty())
        return;
    graphics->drawImage (image, destination.getX(), destination.getY(), destination.getWidth(), destination.getHeight(),
                         source.getX(), source.getY(), source.getWidth(), source.getHeight());
}
} // namespace kantorel
