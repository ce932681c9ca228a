/*
 * Implements the sliders and knobs, most of them on a common base that owns a value bubble.
 * Entering with the mouse creates the bubble, a value change rewrites its text and leaving
 * destroys it; derived classes supply the text and the parent component through virtual methods.
 * Wheel events on that base go through WheelStep, and the knobs turn values into angles with the
 * dial constants below. CAEPillSlider derives directly from juce::Slider and takes no part in the
 * bubble or the WheelStep handling.
 */
#include "widgets/Slider.h"

#include "widgets/AppShell.h"
#include "widgets/Theme.h"

namespace kantorel
{
namespace
{
// Angles are in radians, clockwise from twelve o'clock. The dial starts at 216 degrees, at the
// lower left, and sweeps 288 degrees to the lower right, leaving a gap at the bottom.
constexpr float dialStart = 3.7699115f;           // 1.2 pi
constexpr float dialSpan = 5.0265474f;            // 1.6 pi
constexpr float dialEnd = dialStart + dialSpan;   // 2.8 pi
// Half of the sweep is 1.2 pi + 0.8 pi = 2 pi, straight up. ValueArc relies on this, so a change
// to the start or span must keep the midpoint here.
constexpr float dialMiddle = juce::MathConstants<float>::twoPi;

// Does nothing while a bubble exists, so a repeated enter event does not replace it. Flags of 0
// switch bubbles off for that slider.
void showBubble (juce::Slider& slider, std::unique_ptr<CBubble>& bubble, int flags, juce::Component* parent,
                 const juce::String& text)
{
    if (bubble != nullptr || flags == 0)
        return;
    bubble = std::make_unique<CBubble> (&slider);
    bubble->setAllowedPlacement (flags);
    // With a parent the bubble is an ordinary child component. Without one it becomes a temporary
    // desktop window that ignores clicks, so it does not take them from what lies beneath.
    if (parent != nullptr)
        parent->addAndMakeVisible (*bubble);
    else
        bubble->addToDesktop (juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowIgnoresMouseClicks);
    bubble->setVisible (true);
    bubble->SetText (text);
}
} // namespace

bool WheelStep (juce::Slider& slider, const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (e.mods.isShiftDown() || e.mods.isCtrlDown() || e.mods.isAltDown())
    {
        // The event position is converted to the parent's coordinates before it is passed on;
        // false tells the caller that the slider kept its value.
        if (auto* parent = slider.getParentComponent())
            parent->mouseWheelMove (e.getEventRelativeTo (parent), wheel);
        return false;
    }
    // A purely horizontal movement counts as handled but changes nothing.
    if (wheel.deltaY == 0)
        return true;
    // An interval of 0 means a continuous slider in JUCE, which then moves by 1.0. Only the sign
    // of deltaY matters: with interval 0.01, a value of 0.50 becomes 0.51 for a small or a large
    // upward movement. setValue keeps the result within the range.
    const double interval = slider.getInterval() > 0 ? slider.getInterval() : 1.0;
    slider.setValue (slider.getValue() + (wheel.deltaY > 0 ? interval : -interval), juce::sendNotificationSync);
    return true;
}

// ---------------------------------------------------------------------------------------

CBubbleSlider::~CBubbleSlider()
{
    // The bubble was constructed with a pointer to this slider, so it is destroyed while the
    // slider is still whole.
    bubble.reset();
}

// Calls valueChanged directly to refresh an open bubble; the value stays the same and no listener
// is notified.
void CBubbleSlider::SetCaption (const juce::String& text)
{
    caption = text;
    valueChanged();
}

// Changes only the value to return to, not the current one. JUCE's own return value is kept in
// step with defaultValue, which the mouse handlers here read.
void CBubbleSlider::SetDefault (double value)
{
    defaultValue = value;
    setDoubleClickReturnValue (true, value);
}

void CBubbleSlider::mouseEnter (const juce::MouseEvent& e)
{
    juce::Slider::mouseEnter (e);
    showBubble (*this, bubble, bubbleFlags, BubbleParent(), BubbleText());
}

void CBubbleSlider::mouseExit (const juce::MouseEvent& e)
{
    juce::Slider::mouseExit (e);
    bubble.reset();
}

// The base class finishes the drag first; resetting before that would mix the default value into a
// drag still in progress.
void CBubbleSlider::mouseUp (const juce::MouseEvent& e)
{
    juce::Slider::mouseUp (e);
    if (e.mods.isCtrlDown())
        setValue (defaultValue, juce::sendNotificationAsync);
}

// The base handler is not called, so the reset works from defaultValue even if SetDefault was
// never used.
void CBubbleSlider::mouseDoubleClick (const juce::MouseEvent&)
{
    setValue (defaultValue, juce::sendNotificationAsync);
}

// Replaces JUCE's own wheel handling. The result can be dropped because WheelStep has already
// forwarded events with a modifier key.
void CBubbleSlider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    WheelStep (*this, e, wheel);
}

void CBubbleSlider::valueChanged()
{
    if (bubble != nullptr)
    {
        bubble->SetText (BubbleText());
        bubble->repaint();
    }
}

// ---------------------------------------------------------------------------------------

CSlider::CSlider() : CBubbleSlider (0.0, 3)
{
    setColour (juce::Slider::thumbColourId, juce::Colour (0xff808080));
    setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0x00ffffff));
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00ffffff));
}

juce::String CSlider::BubbleText() const
{
    return caption + " " + juce::String (getValue()) + getTextValueSuffix();
}

// When mainView is null, showBubble puts the bubble on the desktop.
juce::Component* CSlider::BubbleParent() { return AppShell().mainView; }

// ---------------------------------------------------------------------------------------

CKnob::CKnob()
{
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
}

// The smaller angle comes first in each case. At a quarter of the range a normal knob gives 1.2 pi
// to 1.6 pi and a bipolar one 1.6 pi to 2 pi; at three quarters the bipolar arc runs from 2 pi to
// 2.4 pi.
std::pair<float, float> CKnob::ValueArc()
{
    const float p = (float) valueToProportionOfLength (getValue());
    const float a = p * dialSpan + dialStart;
    if (! bipolar)
        return { dialStart, a };
    if (p < 0.5f)
        return { a, dialMiddle };
    if (p > 0.5f)
        return { dialMiddle, a };
    return { dialMiddle, dialMiddle };
}

void CKnob::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    // Integer halves less a two-pixel margin: when the shorter side is 5 pixels or less the radius
    // is not positive and nothing is drawn.
    const int r = juce::jmin (h / 2, w / 2) - 2;
    if (r <= 0)
        return;
    const juce::Rectangle<float> dial ((float) w * 0.5f - (float) r, (float) h * 0.5f - (float) r, 2.0f * (float) r,
                                       2.0f * (float) r);
    juce::Path shadowShape;
    shadowShape.addEllipse (3.0f, 3.0f, (float) (w - 6), (float) (h - 6));
    juce::DropShadow (juce::Colour (0x90000000), 4, {}).drawForPath (g, shadowShape);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff808080).darker (0.2f), 0.0f, 5.0f,
                                             juce::Colours::black.brighter (0.1f), 0.0f, (float) (h - 5), false));
    // A knob that passed the radius check can still be narrower than 10 pixels, so the size is
    // held at 0 instead of going negative.
    g.fillEllipse (5.0f, 5.0f, (float) juce::jmax (w - 10, 0), (float) juce::jmax (h - 10, 0));

    const auto fill = ThemeColour (ThemeRole::SliderFill);
    juce::Path track;
    // 0.85 is the inner radius as a share of the outer one. On a 40 x 40 knob the radius is 18,
    // which leaves a ring 2.7 pixels wide.
    track.addPieSegment (dial, dialStart, dialEnd, 0.85f);
    g.setColour (fill.darker (0.6f));
    g.fillPath (track);
    g.setColour (juce::Colours::black);
    g.strokePath (track, juce::PathStrokeType (0.5f));

    const auto [from, to] = ValueArc();
    // Equal angles mean a normal knob at its minimum or a bipolar one at its centre; only the dark
    // track shows then.
    if (from != to)
    {
        juce::Path arc;
        arc.addPieSegment (dial, from, to, 0.85f);
        g.setColour (fill);
        g.fillPath (arc);
    }

    const float p = (float) valueToProportionOfLength (getValue());
    const float a = p * dialSpan + dialStart;
    const float c = (float) ((w - 12) / 2 + 6);
    const float length = (float) ((h - 12) / 3 + 2);
    juce::Path pointer;
    // The pointer is built pointing straight up and then rotated by the value's angle. On a 40 x
    // 40 knob it starts at (20, 20) and is 28 / 3 + 2 = 11 pixels long in integer arithmetic.
    pointer.startNewSubPath (c, c);
    pointer.lineTo (c, c - length);
    pointer.applyTransform (juce::AffineTransform::rotation (a, c, c));
    g.setColour (juce::Colour (0xffd3d3d3));
    g.strokePath (pointer, juce::PathStrokeType (1.5f));
}

// ---------------------------------------------------------------------------------------

void CAESlider::CSliderLook::drawLinearSliderBackground (juce::Graphics& g, int x, int y, int width, int height,
                                                         float sliderPos, float, float,
                                                         const juce::Slider::SliderStyle style, juce::Slider& slider)
{
    const bool horizontal = style == juce::Slider::LinearHorizontal || style == juce::Slider::LinearBar;
    const float thickness = 4.0f;
    // The track is centred across the slider: in a height of 24 it covers 10 to 14 below y.
    juce::Rectangle<float> track = horizontal
        ? juce::Rectangle<float> ((float) x, (float) y + (float) height * 0.5f - thickness * 0.5f, (float) width, thickness)
        : juce::Rectangle<float> ((float) x + (float) width * 0.5f - thickness * 0.5f, (float) y, thickness, (float) height);
    g.setColour (slider.findColour (juce::Slider::trackColourId));
    g.fillRoundedRectangle (track, 2.0f);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawRoundedRectangle (track, 2.0f, 0.75f);
    juce::ignoreUnused (sliderPos);
}

void CAESlider::CSliderLook::drawLinearSliderThumb (juce::Graphics& g, int x, int y, int width, int height,
                                                    float sliderPos, float, float,
                                                    const juce::Slider::SliderStyle style, juce::Slider& slider)
{
    const bool horizontal = style == juce::Slider::LinearHorizontal || style == juce::Slider::LinearBar;
    const float r = (float) getSliderThumbRadius (slider);
    // The thumb is centred on sliderPos and is half as long along the track as across it: radius
    // 11 gives 11 x 22 pixels for a horizontal slider.
    const auto thumb = horizontal ? juce::Rectangle<float> (sliderPos - r * 0.5f, (float) y + (float) height * 0.5f - r,
                                                             r, 2.0f * r)
                                  : juce::Rectangle<float> ((float) x + (float) width * 0.5f - r,
                                                            sliderPos - r * 0.5f, 2.0f * r, r);
    const auto colour = slider.findColour (juce::Slider::thumbColourId);
    g.setGradientFill (juce::ColourGradient (colour.brighter (0.4f), thumb.getX(), thumb.getY(), colour.darker (0.3f),
                                             thumb.getX(), thumb.getBottom(), false));
    g.fillRoundedRectangle (thumb, 2.0f);
    g.setColour (juce::Colours::black);
    g.drawRoundedRectangle (thumb, 2.0f, 1.0f);
    g.setColour (juce::Colour (0xffe0e0e0));
    if (horizontal)
        g.fillRect (thumb.getCentreX() - 0.5f, thumb.getY() + 3.0f, 1.0f, thumb.getHeight() - 6.0f);
    else
        g.fillRect (thumb.getX() + 3.0f, thumb.getCentreY() - 0.5f, thumb.getWidth() - 6.0f, 1.0f);
}

CAESlider::CAESlider() : CBubbleSlider (0.75, 0)
{
    // JUCE does not take ownership of the look, which is a member of this object.
    setLookAndFeel (&look);
}

CAESlider::~CAESlider()
{
    bubble.reset();
    // Members are destroyed before the juce::Slider base, so the look must be detached here or the
    // base would be left referring to a destroyed object.
    setLookAndFeel (nullptr);
}

void CAESlider::Setup (juce::Slider::Listener* listener, const juce::String& name, int scheme)
{
    // The range comes before the value, since setValue fits its argument to the current range. The
    // interval 0.01 is also the wheel step.
    setRange (0.0, 1.0, 0.01);
    // The notification is asynchronous, so if this changes the value, a listener added further
    // down can still be told of it.
    setValue (0.0, juce::sendNotificationAsync);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 100, 12);
    setColour (juce::Slider::backgroundColourId, juce::Colour (0x00000000));
    setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0xffc0c0c0));
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xffc0c0c0));
    if (scheme == 1)
    {
        setColour (juce::Slider::trackColourId, juce::Colour (0xff778899));
        setColour (juce::Slider::thumbColourId, juce::Colour (0xff555555));
    }
    else
    {
        setColour (juce::Slider::trackColourId, juce::Colour (0xff808080).darker (0.1f));
        setColour (juce::Slider::thumbColourId, juce::Colour (0xff808080));
    }
    if (listener != nullptr)
        addListener (listener);
    setName (name);
    if (name.isNotEmpty())
    {
        nameLabel.setText (name, juce::dontSendNotification);
        nameLabel.setFont (juce::Font (11.0f));
        // Passing false places the label above the slider instead of to its left; the label then
        // follows the slider when it moves. With an empty name it is never attached.
        nameLabel.attachToComponent (this, false);
        nameLabel.setJustificationType (juce::Justification::centredBottom);
        nameLabel.setColour (juce::Label::textColourId, juce::Colour (0xff555555).darker (0.5f));
    }
}

// The scale is applied before the mode. A value of 0.25 at scale 1 reads 0.25 in mode 0, -0.25 in
// mode 1 and 25% in mode 2.
juce::String CAESlider::BubbleText() const
{
    const double v = getValue() * displayScale;
    juce::String shown;
    if (displayMode == 2)
        shown = juce::String (juce::roundToInt (v * 100.0)) + "%";
    else if (displayMode == 1)
        shown = juce::String (v - 0.5);
    else
        shown = juce::String (v);
    return caption + " " + shown;
}

// A component without a parent is its own top level. Null is returned in that case, since the
// bubble should not become a child of the slider it describes.
juce::Component* CAESlider::BubbleParent()
{
    return getTopLevelComponent() != this ? getTopLevelComponent() : nullptr;
}

CAEKnob::CAEKnob()
{
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
}

void CAEKnob::paint (juce::Graphics& g)
{
    const auto b = getLocalBounds().toFloat().reduced (2.0f);
    const float d = juce::jmin (b.getWidth(), b.getHeight());
    // The dial is the largest square that fits the reduced bounds, centred, so it stays round in a
    // knob that is not square.
    const auto dial = b.withSizeKeepingCentre (d, d);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffc0c0c0), 0.0f, dial.getY(), juce::Colour (0xff555555),
                                             0.0f, dial.getBottom(), false));
    g.fillEllipse (dial.reduced (2.0f));
    g.setColour (findColour (juce::Slider::thumbColourId).darker (0.5f));
    g.drawEllipse (dial.reduced (2.0f), 1.0f);
    const float a = (float) valueToProportionOfLength (getValue()) * dialSpan + dialStart;
    juce::Path pointer;
    const auto c = dial.getCentre();
    pointer.startNewSubPath (c);
    pointer.lineTo (c.x, dial.getY() + 4.0f);
    pointer.applyTransform (juce::AffineTransform::rotation (a, c.x, c.y));
    g.setColour (juce::Colours::white);
    g.strokePath (pointer, juce::PathStrokeType (2.0f));
}

CAEPillSlider::CAEPillSlider()
{
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    setDoubleClickReturnValue (true, -1.0);
    setColour (juce::Slider::backgroundColourId, juce::Colour (0x00000000));
    setColour (juce::Slider::trackColourId, juce::Colour (0xff808080));
    setColour (juce::Slider::thumbColourId, juce::Colour (0xff808080));
    setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0xffe0e0e0));
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xffe0e0e0));
}

// Double clicks on this class are left to JUCE, so setDoubleClickReturnValue is the call that
// makes the new default take effect.
void CAEPillSlider::SetDefault (int value)
{
    defaultValue = value;
    setDoubleClickReturnValue (true, (double) value);
}

void CAEPillSlider::paint (juce::Graphics& g)
{
    const auto b = getLocalBounds().toFloat().reduced (1.0f);
    const float radius = juce::jmin (b.getWidth(), b.getHeight()) * 0.5f;
    g.setColour (findColour (juce::Slider::trackColourId).darker (0.4f));
    g.fillRoundedRectangle (b, radius);
    const float p = juce::jlimit (0.0f, 1.0f, (float) valueToProportionOfLength (getValue()));
    const bool vertical = isVertical();
    // The filled part runs from the start to a round thumb at the value, so that a full
    // slider (the thumb at the far end) reads as full and an empty one as empty.
    const float d = radius * 2.0f;
    // The thumb's own length is taken off, so it stays inside the pill. At 102 x 22 the body is
    // 100 x 20 and the travel 80; half way, the thumb covers x 41 to 61.
    const float travel = (vertical ? b.getHeight() : b.getWidth()) - d;
    // Vertical sliders measure from the bottom, so a larger value moves the thumb up.
    const auto thumb = vertical ? juce::Rectangle<float> (b.getX(), b.getBottom() - d - travel * p, b.getWidth(), d)
                                : juce::Rectangle<float> (b.getX() + travel * p, b.getY(), d, b.getHeight());
    const auto filled = vertical ? b.withTop (thumb.getY()) : b.withRight (thumb.getRight());
    g.setColour (findColour (juce::Slider::thumbColourId).brighter (0.3f));
    g.fillRoundedRectangle (filled, radius);
    g.setColour (juce::Colours::black);
    g.drawRoundedRectangle (b, radius, 1.0f);
    const auto knob = thumb.withSizeKeepingCentre (d, d).reduced (1.0f);
    g.setColour (juce::Colour (0xffe0e0e0));
    g.fillEllipse (knob);
    g.setColour (juce::Colours::black);
    g.drawEllipse (knob, 1.0f);
}
} // namespace kantorel
