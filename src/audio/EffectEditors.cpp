/*
 * Builds and paints the editors of the equaliser and the reverb. Each constructor loads its
 * controls from the processor's parameters without notification; after that a moved control
 * reaches the processor through sliderValueChanged. The equaliser then repaints, as its curve and
 * value texts are drawn by the editor itself. In the reverb, the room chooser and the room size
 * slider show the same parameter, and the chooser writes it only by moving the slider.
 * InstallEffectEditors hands both editors out through factory hooks.
 */
#include "audio/EffectEditors.h"

#include "widgets/Resources.h"
#include "widgets/Theme.h"

namespace kantorel
{
namespace
{
// In band order: entry b names the band whose parameters start at 3 * b.
const char* const kBandKinds[CEQProcessor::kBands] = {"Low Pass", "High Pass", "Low Shelf", "High Shelf", "Peak"};
const char* const kKnobCaptions[3] = {"Freq", "Q", "Gain"};
// The top of each knob row, indexed by setting. The last row ends at 282 + 30 = 312, inside the
// band panels that paint draws from 190 to 320.
constexpr int kKnobRows[3] = {210, 246, 282};
constexpr int kKnobSize = 30;

// The position is the meaning: entry 3, "Small Chamber", stands for room size 0.3. Reordering the
// names would change which size each one selects.
const char* const kRoomNames[CReverbComponent::kRooms] = {
    "Small Room",   "Medium Room", "Large Room",  "Small Chamber", "Medium Chamber", "Large Chamber",
    "Small Hall",   "Medium Hall", "Large Hall",  "Concert Hall",  "Cathedral"};
// The sliders on screen, top to bottom, and the parameter each edits.
const char* const kSliderCaptions[CReverbProcessor::kParameters] = {"Damping", "Room Size", "Stereo Width", "Dry",
                                                                    "Wet"};
// Runs in step with kSliderCaptions: slider 0, Damping, edits parameter 1, and slider 1, Room
// Size, edits parameter 0. If the order changes, kRoomSizeSlider has to follow.
constexpr int kSliderParameter[CReverbProcessor::kParameters] = {1, 0, 4, 3, 2};
constexpr int kRoomSizeSlider = 1;

void PaintBackdrop (juce::Graphics& g, juce::Rectangle<int> area)
{
    g.setColour (ThemeColour (ThemeRole::TitleBarTop));
    // removeFromTop also shrinks the area, so the gradient below is centred on and fills only what
    // is left under the strip.
    g.fillRect (area.removeFromTop (30));
    const auto centre = area.getCentre().toFloat();
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff09091d), centre, juce::Colour (0xff1d1d2d),
                                             area.getTopLeft().toFloat(), true));
    g.fillRect (area);
}

juce::Font Bold (float height) { return juce::Font (height, juce::Font::bold); }
} // namespace

juce::String EqFrequencyText (float value)
{
    // A linear scale from 20 to 20000 Hz, with values outside 0 to 1 clamped. For example, 0.04
    // gives 819.2 and shows "819.2Hz", while 0.5 gives 10010 and shows "10.0kHz".
    const double hz = juce::jlimit (0.0f, 1.0f, value) * 19980.0 + 20.0;
    return hz >= 1000.0 ? juce::String (hz / 1000.0, 1) + "kHz" : juce::String (hz, 1) + "Hz";
}

// ---- equaliser

CEQComponent::CEQComponent (CEQProcessor& p) : juce::AudioProcessorEditor (p), eq (p)
{
    // Parameters lie band by band, three to a band, so setting s of band b is 3 * b + s; the gain
    // of band 2 is parameter 8. The knobs array is indexed the other way round, setting first.
    for (int s = 0; s < 3; ++s)
        for (int b = 0; b < CEQProcessor::kBands; ++b)
        {
            auto knob = std::make_unique<CAEKnob>();
            knob->setSliderStyle (juce::Slider::RotaryVerticalDrag);
            knob->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
            knob->setRange (0.0, 1.0, 0.005);
            knob->setName ({});
            // The step of 84 is the column width paint computes at kWidth: (460 - 40) / 5. A
            // change of width or band count has to be made here too, or the knobs leave their
            // panels.
            knob->setBounds (20 + 84 * b + 6, kKnobRows[s], kKnobSize, kKnobSize);
            knob->setValue (eq.GetParameter (3 * b + s), juce::dontSendNotification);
            knob->addListener (this);
            addAndMakeVisible (*knob);
            knobs[(size_t) s][(size_t) b] = std::move (knob);
        }
    setSize (kWidth, kHeight);
}

CEQComponent::~CEQComponent()
{
    for (auto& row : knobs)
        for (auto& k : row)
            k->removeListener (this);
}

void CEQComponent::sliderValueChanged (juce::Slider* slider)
{
    for (int s = 0; s < 3; ++s)
        for (int b = 0; b < CEQProcessor::kBands; ++b)
            if (knobs[(size_t) s][(size_t) b].get() == slider)
                eq.SetParameter (3 * b + s, (float) slider->getValue());
    // The knobs redraw themselves, but the curve, its rings and the value texts belong to the
    // editor.
    repaint();
}

// Draws one triangle per band on the base line at y 111, a picture of the settings and not a
// computed filter response. Frequency shifts the apex by up to 15 pixels either way, Q sets half
// the base and gain the height. With width 460, band 0 has its centre at 62; frequency 1, Q 1 and
// gain 1 put the apex at x 77, 25 pixels up, over a base from 47 to 107. A gain of 0.5 is flat,
// and less points down.
juce::Path CEQComponent::CurvePath (int w) const
{
    const float column = (float) (w - 40) / (float) CEQProcessor::kBands;
    juce::Path path;
    path.startNewSubPath (21.0f, 111.0f);
    for (int b = 0; b < CEQProcessor::kBands; ++b)
    {
        const float f = eq.GetParameter (3 * b), q = eq.GetParameter (3 * b + 1), gain = eq.GetParameter (3 * b + 2);
        const float centre = 20.0f + (float) b * column + column / 2.0f;
        const float apex = centre + (f - 0.5f) * 30.0f, half = q * 30.0f, height = (gain - 0.5f) * 50.0f;
        path.lineTo (apex - half, 111.0f);
        path.lineTo (apex, 111.0f - height);
        path.lineTo (apex + half, 111.0f);
    }
    path.lineTo ((float) w - 21.0f, 111.0f);
    return path;
}

void CEQComponent::paint (juce::Graphics& g)
{
    const int w = getWidth();
    PaintBackdrop (g, getLocalBounds());
    g.setColour (ThemeColour (ThemeRole::FieldBack));
    g.fillRect (20, 46, w - 40, 130);
    g.setColour (ThemeColour (ThemeRole::FieldOutline));
    g.fillRect (20, 111, w - 40, 1);

    const float column = (float) (w - 40) / (float) CEQProcessor::kBands;
    for (int b = 0; b < CEQProcessor::kBands; ++b)
    {
        const int t = 20 + (int) ((float) b * column);
        g.setColour (ThemeColour (ThemeRole::TitleBarTop).withAlpha (0.75f));
        g.fillRect (t, 190, (int) column + 1, 130);
        g.setColour (juce::Colours::white);
        g.setFont (Bold (11.0f));
        g.drawText (kBandKinds[b], t, 196, (int) column, 12, juce::Justification::centred);
        for (int s = 0; s < 3; ++s)
        {
            const auto& knob = *knobs[(size_t) s][(size_t) b];
            // The texts use the space between the knob and the column's right edge: for band 0 at
            // the normal width, from 56 to 104.
            const int left = knob.getRight(), right = t + (int) column;
            const float v = (float) knob.getValue();
            // Only the frequency row is converted to a unit; Q and gain show the raw 0 to 1 value.
            const auto value = s == 0 ? EqFrequencyText (v) : juce::String (v, 1);
            g.drawText (kKnobCaptions[s], left, knob.getY() + 4, right - left, 12, juce::Justification::centred);
            g.drawText (value, left, knob.getY() + 18, right - left, 12, juce::Justification::centred);
        }
    }
    const auto curve = CurvePath (w);
    g.setColour (ThemeColour (ThemeRole::SliderFill));
    g.strokePath (curve, juce::PathStrokeType (1.5f));
    for (int b = 0; b < CEQProcessor::kBands; ++b)
    {
        const float f = eq.GetParameter (3 * b), gain = eq.GetParameter (3 * b + 2);
        // The same apex formula as in CurvePath. Both have to change together, or the rings drift
        // off the peaks.
        const float apex = 20.0f + (float) b * column + column / 2.0f + (f - 0.5f) * 30.0f;
        g.drawEllipse (apex - 3.0f, 111.0f - (gain - 0.5f) * 50.0f - 3.0f, 6.0f, 6.0f, 1.0f);
    }
}

// ---- reverb

juce::String CReverbComponent::RoomName (int entry)
{
    return entry >= 0 && entry < kRooms ? juce::String (kRoomNames[entry]) : juce::String();
}

CReverbComponent::CReverbComponent (CReverbProcessor& p)
    : juce::AudioProcessorEditor (p), reverb (p), picture (LoadResourceImage ("Reverb_png"))
{
    // All controls are placed below the picture; without one they move up to the top of the
    // editor.
    const int top = picture.isValid() ? picture.getHeight() : 0;
    for (int i = 0; i < CReverbProcessor::kParameters; ++i)
    {
        auto slider = std::make_unique<CAESlider>();
        slider->setSliderStyle (juce::Slider::LinearHorizontal);
        slider->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        slider->setRange (0.0, 1.0, 0.0);
        slider->setName (kSliderCaptions[i]);
        slider->setBounds (90, top + 60 + 30 * i, 200, 12);
        slider->setValue (reverb.GetParameter (kSliderParameter[i]), juce::dontSendNotification);
        slider->addListener (this);
        addAndMakeVisible (*slider);
        sliders[(size_t) i] = std::move (slider);
    }
    // Item ids start at 1 because a combo box uses 0 for "nothing selected".
    for (int r = 0; r < kRooms; ++r)
        rooms.addItem (RoomName (r), r + 1);
    // Parameter 0 is the room size. RoomEntry rounds down after adding 0.01, which absorbs float
    // error: 0.35 gives 3.6 and so entry 3.
    rooms.setSelectedId (RoomEntry (reverb.GetParameter (0)) + 1, juce::dontSendNotification);
    rooms.addListener (this);
    addAndMakeVisible (rooms);
    const int width = std::max (200, picture.isValid() ? picture.getWidth() : 0);
    rooms.setBounds ((width - 200) / 2, top + 6, 200, 18);
    setSize (width, top + 220);
}

CReverbComponent::~CReverbComponent()
{
    rooms.removeListener (this);
    for (auto& s : sliders)
        s->removeListener (this);
}

void CReverbComponent::sliderValueChanged (juce::Slider* slider)
{
    for (int i = 0; i < CReverbProcessor::kParameters; ++i)
        if (sliders[(size_t) i].get() == slider)
            reverb.SetParameter (kSliderParameter[i], (float) slider->getValue());
    // The chooser follows silently. With a notification, comboBoxChanged would pull the slider to
    // the entry's exact size, so a drag to 0.37 would jump back to 0.3.
    if (slider == sliders[kRoomSizeSlider].get())
        rooms.setSelectedId (RoomEntry ((float) slider->getValue()) + 1, juce::dontSendNotification);
}

void CReverbComponent::comboBoxChanged (juce::ComboBox* box)
{
    const int entry = box->getSelectedId() - 1;
    // The synchronous notification makes sliderValueChanged store the new size; this method never
    // sets the parameter itself. Entry 10, "Cathedral", gives 1.0. With nothing selected the entry
    // is -1 and is ignored.
    if (entry >= 0 && entry < kRooms)
        sliders[kRoomSizeSlider]->setValue (entry / 10.0, juce::sendNotificationSync);
}

void CReverbComponent::paint (juce::Graphics& g)
{
    auto area = getLocalBounds();
    if (picture.isValid())
    {
        g.drawImageAt (picture, 0, 0);
        area.removeFromTop (picture.getHeight());
    }
    PaintBackdrop (g, area);
    g.setColour (juce::Colours::white);
    g.setFont (Bold (11.0f));
    // The captions come from the names the constructor gave the sliders, right-aligned to end 6
    // pixels before each one.
    for (const auto& s : sliders)
        g.drawText (s->getName() + ":", 0, s->getY() - 4, s->getX() - 6, s->getHeight() + 8,
                    juce::Justification::centredRight);
}

void InstallEffectEditors()
{
    // The hooks receive a plain AudioProcessor, so a processor of another type gives nullptr
    // instead of an editor. A new editor is returned as a bare pointer and not kept here, which
    // leaves its deletion to the caller.
    EffectEditors().makeEqualizerEditor = [] (juce::AudioProcessor& p) -> juce::AudioProcessorEditor*
    {
        auto* eq = dynamic_cast<CEQProcessor*> (&p);
        return eq != nullptr ? new CEQComponent (*eq) : nullptr;
    };
    EffectEditors().makeReverbEditor = [] (juce::AudioProcessor& p) -> juce::AudioProcessorEditor*
    {
        auto* reverb = dynamic_cast<CReverbProcessor*> (&p);
        return reverb != nullptr ? new CReverbComponent (*reverb) : nullptr;
    };
}
} // namespace kantorel
