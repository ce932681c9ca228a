/*
 * Paints the faces of push buttons, menu buttons and dialog buttons in theme colours, and centres
 * glyphs by their ink. The three face painters share one scheme: take a gradient from ThemeColour,
 * adjust it for the button's state, fill the shape, then add the outline and any arrow or text.
 * Nothing is kept between calls, so the caller passes the whole state at each paint. The menu and
 * dialog painters set no font; their text uses the one already set on the graphics context.
 */
#include "widgets/Painters.h"

#include "widgets/Theme.h"

namespace kantorel
{
namespace
{
const juce::Colour grey (0xff808080);
}

void DrawButtonFace (juce::Graphics& g, int x, int y, int width, int height, bool enabled, bool on,
                     bool down, bool arrow, bool rounded, bool joinedLeft, bool joinedRight,
                     bool highlighted)
{
    juce::Colour top = ThemeColour (ThemeRole::FaceTop), bottom = ThemeColour (ThemeRole::FaceBottom);
    // Pressed or switched on gives the down colours, but only while enabled. A disabled button is
    // blended halfway to grey even when it is on, and the highlight lightens only an enabled
    // button that is neither down nor on.
    if ((down && enabled) || (on && ! down && enabled))
    {
        top = ThemeColour (ThemeRole::FaceDownTop);
        bottom = ThemeColour (ThemeRole::FaceDownBottom);
    }
    else if (! enabled)
    {
        top = top.interpolatedWith (grey, 0.5f);
        bottom = bottom.interpolatedWith (grey, 0.5f);
    }
    else if (highlighted)
    {
        top = top.brighter (0.5f);
        bottom = bottom.brighter (0.5f);
    }

    const auto r = juce::Rectangle<int> (x, y, width, height).toFloat();
    g.setGradientFill (juce::ColourGradient (top, 0.0f, (float) y, bottom, 0.0f, (float) (y + height - 2), false));
    const float corner = 5.0f;
    // A joined side gets square corners so that neighbouring buttons meet flush: with joinedRight
    // alone, the left corners stay round and the right ones are square.
    const bool straightLeft = joinedLeft || ! rounded, straightRight = joinedRight || ! rounded;

    juce::Path face;
    if (straightLeft && straightRight)
        face.addRectangle (r);
    else
        face.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), corner, corner,
                                  ! straightLeft, ! straightRight, ! straightLeft, ! straightRight);
    g.fillPath (face);

    g.setColour (juce::Colours::black);
    // Half a pixel inwards keeps the 1-pixel stroke on whole pixels inside the face: for x 10 and
    // width 20 the path runs from 10.5 to 29.5 and the ink from 10 to 30.
    const auto o = r.reduced (0.5f);
    juce::Path outline;
    if (straightLeft && straightRight)
        outline.addRectangle (o);
    else
        outline.addRoundedRectangle (o.getX(), o.getY(), o.getWidth(), o.getHeight(), corner, corner,
                                     ! straightLeft, ! straightRight, ! straightLeft, ! straightRight);
    g.strokePath (outline, juce::PathStrokeType (1.0f));

    if (arrow)
    {
        g.setColour (ThemeColour (ThemeRole::Arrow).darker (0.25f));
        juce::Path p;
        // The arrow keeps its distance from the right edge at any width: on a 60 by 30 face at 0,
        // 0 it spans x 45 to 55 and points down from y 10 to 16.
        const float ax = (float) (x + width - 10), ay = (float) y + (float) height / 3.0f;
        p.addTriangle (ax - 5.0f, ay, ax + 5.0f, ay, ax, ay + 6.0f);
        g.fillPath (p);
    }
    g.setColour (juce::Colours::black);
}

void DrawMenuButton (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> r, bool filled,
                     bool enabled, bool down, bool arrow, juce::Justification justification)
{
    const auto rf = r.toFloat();
    if (filled)
    {
        auto top = ThemeColour (ThemeRole::TitleBarTop), bottom = ThemeColour (ThemeRole::TitleBarBottom);
        // The pressed state shows only in this filled style: the resting face is lightened, so
        // pressing reveals the plain theme colours.
        if (! down)
        {
            top = top.brighter (0.3f);
            bottom = bottom.brighter (0.3f);
        }
        if (! enabled)
        {
            top = top.withAlpha (0.5f);
            bottom = bottom.withAlpha (0.75f);
        }
        g.setGradientFill (juce::ColourGradient (top, 0.0f, rf.getY(), bottom, 0.0f, rf.getBottom(), false));
        g.fillRoundedRectangle (rf, 4.0f);
        if (ThemeIndex() == 0 || ThemeIndex() == 1)
        {
            g.setColour (juce::Colours::black.brighter (0.2f));
            g.drawRoundedRectangle (rf.reduced (0.375f), 4.0f, 0.75f);
        }
    }
    else
    {
        // Panel style: a flat field with a thin outline, so the box still reads as a control.
        g.setColour (ThemeColour (ThemeRole::FieldBack));
        g.fillRoundedRectangle (rf, 4.0f);
        g.setColour (juce::Colour (0xff808080).withAlpha (enabled ? 0.8f : 0.4f));
        g.drawRoundedRectangle (rf.reduced (0.5f), 4.0f, 1.0f);
    }
    auto textArea = r.withTrimmedLeft (4).withTrimmedBottom (2);
    if (arrow)
    {
        g.setColour (enabled ? juce::Colour (0xffe0e0e0) : grey);
        juce::Path p;
        const float ax = rf.getRight() - 10.0f, ay = rf.getCentreY() - 3.0f;
        p.addTriangle (ax - 5.0f, ay, ax + 5.0f, ay, ax, ay + 6.0f);
        g.fillPath (p);
        textArea.removeFromRight (10);
    }
    g.setColour (enabled ? juce::Colour (0xffeeeeee) : grey);
    g.drawText (text, textArea, justification, true);
}

void DrawDialogButton (juce::Graphics& g, int width, int height, const juce::String& text, int textJustify,
                       bool enabled, bool mouseOver, bool pressed, bool defaultButton)
{
    auto top = ThemeColour (ThemeRole::HiliteTop), bottom = ThemeColour (ThemeRole::HiliteBottom);
    // The order decides: disabled wins over pressed, and pressed over hover. The empty pressed
    // branch keeps the full theme colours, while the resting face is translucent and lets the
    // background through.
    if (! enabled)
    {
        top = top.brighter (0.1f);
        bottom = bottom.brighter (0.1f);
    }
    else if (pressed)
    {
    }
    else if (mouseOver)
    {
        top = top.brighter (0.1f);
        bottom = bottom.brighter (0.1f);
    }
    else
    {
        top = top.withAlpha (0.5f);
        bottom = bottom.withAlpha (0.75f);
    }
    g.setGradientFill (juce::ColourGradient (top, 0.0f, 0.0f, bottom, 0.0f, (float) height, false));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 3.0f);

    const juce::Rectangle<float> o (1.0f, 1.0f, (float) juce::jmax (0, width - 2), (float) juce::jmax (0, height - 2));
    // True for a pressed button or the default one: when pressed is false, the second test reduces
    // to defaultButton.
    if (pressed || defaultButton != pressed)
    {
        g.setColour (juce::Colours::white);
        g.drawRoundedRectangle (o, 3.0f, 1.0f);
    }
    else
    {
        g.setColour (ThemeColour (ThemeRole::HiliteBottom).withAlpha (0.85f));
        g.drawRoundedRectangle (o, 3.0f, 0.75f);
    }

    g.setColour (enabled ? juce::Colours::white : grey);
    if (textJustify == 1)
        g.drawText (text, juce::Rectangle<int> (4, 0, width - 8, height), juce::Justification::centredLeft, true);
    else if (textJustify == 2)
        g.drawText (text, juce::Rectangle<int> (4, 0, width - 8, height), juce::Justification::centredRight, true);
    else
        g.drawText (text, juce::Rectangle<int> (0, 0, width, height), juce::Justification::centred, true);
}
void DrawGlyphsCentred (juce::Graphics& g, const juce::Font& font, const juce::String& text, juce::Point<float> centre)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    // The ink's bounds: a glyph arrangement's own boxes are the font's line boxes.
    juce::Path outline;
    glyphs.createPath (outline);
    const auto box = outline.getBounds();
    // Spaces or an empty string have no outline, so there is no centre to align.
    if (box.isEmpty())
        return;
    // The range 0, -1 means all glyphs. They were laid out from 0, 0, so the shift is the target
    // minus the ink's centre: ink centred on 5, -12 and a target of 50, 20 give a move of 45, 32.
    glyphs.moveRangeOfGlyphs (0, -1, centre.x - box.getCentreX(), centre.y - box.getCentreY());
    glyphs.draw (g);
}
} // namespace kantorel
