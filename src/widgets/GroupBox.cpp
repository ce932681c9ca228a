/*
 * Paints two framed containers in theme colours, working out their inner rectangles from the
 * component's current size. In the group box, paint takes the frame from FrameArea, so whatever
 * lays out by that method agrees with the drawing. In the section pane, paint and ContentArea each
 * compute their own insets, and these must be changed together.
 */
#include "widgets/GroupBox.h"

#include "widgets/Theme.h"

namespace kantorel
{
CGroupBox::CGroupBox()
{
    // The frame takes no clicks of its own; the controls placed inside it do.
    setInterceptsMouseClicks (false, true);
}

juce::Rectangle<float> CGroupBox::FrameArea() const
{
    // A 200 by 100 box gives x 2, y 13, width 196, height 85, which leaves 2 free at the bottom;
    // the jmax calls keep a tiny box from a negative size.
    auto r = getLocalBounds().withTrimmedTop (13);
    return juce::Rectangle<int> (r.getX() + 2, r.getY(), juce::jmax (0, r.getWidth() - 4),
                                 juce::jmax (0, r.getHeight() - 2))
        .toFloat();
}

void CGroupBox::paint (juce::Graphics& g)
{
    const auto frame = FrameArea();
    juce::Colour titleColour, fill, outline;
    if (boxStyle == 0)
    {
        titleColour = ThemeColour (ThemeRole::GroupTitle);
        fill = ThemeColour (ThemeRole::GroupBack);
        outline = juce::Colour (0xff808080);
    }
    else
    {
        const bool enabled = isEnabled();
        titleColour = ThemeColour (ThemeRole::BoxTitle).withMultipliedAlpha (enabled ? 1.0f : 0.5f);
        // withAlpha replaces the theme's alpha, while the title's withMultipliedAlpha scales it.
        fill = enabled ? ThemeColour (ThemeRole::BoxBack) : ThemeColour (ThemeRole::BoxBack).withAlpha (0.3f);
        outline = enabled ? ThemeColour (ThemeRole::HiliteTop) : juce::Colour (0xffe0e0e0);
        g.setFont (UIFont (14.0f, "Bold"));
    }
    g.setColour (titleColour);
    g.drawSingleLineText (title, 6, 9);
    g.setColour (fill);
    g.fillRoundedRectangle (frame, 5.0f);
    g.setColour (outline);
    g.drawRoundedRectangle (frame, 5.0f, 1.0f);
}

CSectionPane::CSectionPane (const juce::String& h) : header (h) {}

juce::Rectangle<int> CSectionPane::ContentArea() const
{
    // At 200 by 100 this is (8, 26, 184, 68) with a header and (8, 6, 184, 88) without; the header
    // painted from y 3 ends at 23, just above.
    auto r = getLocalBounds().reduced (4);
    if (header.isNotEmpty())
        r.removeFromTop (headerHeight);
    return r.reduced (4, 2);
}

void CSectionPane::paint (juce::Graphics& g)
{
    const auto box = getLocalBounds().toFloat().reduced (3.0f);
    juce::Path shape;
    shape.addRoundedRectangle (box, 5.0f);
    // The shadow goes first so the body covers its inner part; the outline goes last so the header
    // cannot paint over it.
    juce::DropShadow (juce::Colours::black.withAlpha (0.5f), 4, { 1, 2 }).drawForPath (g, shape);
    g.setGradientFill (juce::ColourGradient (ThemeColour (ThemeRole::GroupBack).withAlpha (1.0f).interpolatedWith (
                                                 ThemeColour (ThemeRole::BoxBack), 0.5f),
                                             0.0f, box.getY(), ThemeColour (ThemeRole::BoxBack), 0.0f, box.getBottom(),
                                             false));
    g.fillPath (shape);
    if (header.isNotEmpty())
    {
        auto head = box.withHeight ((float) headerHeight);
        g.setGradientFill (juce::ColourGradient (ThemeColour (ThemeRole::TitleBarTop), 0.0f, head.getY(),
                                                 ThemeColour (ThemeRole::TitleBarBottom), 0.0f, head.getBottom(), false));
        juce::Path h;
        h.addRoundedRectangle (head.getX(), head.getY(), head.getWidth(), head.getHeight(), 5.0f, 5.0f, true, true,
                               false, false);
        g.fillPath (h);
        g.setColour (ThemeColour (ThemeRole::BoxTitle));
        g.setFont (UIFont (13.0f, "Bold"));
        g.drawText (header, head.toNearestInt().reduced (6, 0), juce::Justification::centredLeft, true);
    }
    g.setColour (juce::Colour (0xff808080));
    g.drawRoundedRectangle (box, 5.0f, 1.0f);
}
} // namespace kantorel
