/*
 * Draws the mixer's channel strips and carries their edits to the audio graph or to MIDI
 * controllers. A strip keeps no pointer to its insert unit but looks it up by kind and index in
 * the current graph at each use. RebuildStrips assigns strips to tracks and buses, Refresh copies
 * unit values to the controls, and UpdateMeters polls levels and starts a rebuild when the strips
 * no longer fit the score. Duplicating a strip and deleting a group bus go through undo tasks that
 * keep a copy of the unit and rewire the graph when exchanged.
 */
#include "views/Mixer.h"

#include "audio/AudioEngine.h"
#include "audio/AudioGraph.h"
#include "audio/MixerStrips.h"
#include "audio/OutputMenus.h"
#include "edit/UndoList.h"
#include "model/Score.h"
#include "model/Track.h"
#include "views/LinearLayout.h"
#include "widgets/CallOutBox.h"
#include "widgets/Theme.h"

#include <algorithm>
#include <cmath>

namespace kantorel
{
MixerViewState& MixerViews()
{
    static MixerViewState state;
    return state;
}

CAudioProcessorGraph* MixerGraph()
{
    // A graph set in the shared state wins over the engine's current one. Without either the
    // result is null, so callers test it before use.
    if (auto* g = MixerViews().graph)
        return g;
    auto* engine = TheAudioEngine();
    return engine != nullptr ? engine->GetCurrentGraph() : nullptr;
}

namespace
{
int StripWidth()
{
    return MixerViews().stripWidth;
}

std::pair<juce::Colour, juce::Colour> KindColours (int kind)
{
    // The pair is the top and bottom colour of the strip's background gradient; tracks take the
    // default.
    switch (kind)
    {
        case kStripGroup: return {juce::Colour (0xff3c4a5a), juce::Colour (0xff26303c)};
        case kStripEffect: return {juce::Colour (0xff4a3c5a), juce::Colour (0xff2e2638)};
        case kStripMaster: return {juce::Colour (0xff5a4a3c), juce::Colour (0xff3a3026)};
        default: return {juce::Colour (0xff505050), juce::Colour (0xff303030)};
    }
}

audio::TInsert* UnitOf (int kind, int index)
{
    // A track reaches its unit through its insertIndex, not through its track number, while buses
    // use their index directly. The pointer leads into a vector of the graph, so adding or erasing
    // units can invalidate it; look the unit up again after such a change.
    auto* g = MixerGraph();
    auto* score = LinearScore();
    if (g == nullptr)
        return nullptr;
    const auto at = [] (std::vector<audio::TInsert>& v, int i) { return i >= 0 && i < (int) v.size() ? &v[(size_t) i] : nullptr; };
    switch (kind)
    {
        case kStripTrack:
        {
            if (score == nullptr)
                return nullptr;
            auto* track = score->GetTrack (index);
            return track != nullptr ? at (g->trackUnits, track->insertIndex) : nullptr;
        }
        case kStripGroup: return at (g->groupUnits, index);
        case kStripEffect: return at (g->effectUnits, index);
        case kStripMaster: return &g->master;
        default: return nullptr;
    }
}

int Controller (int i)
{
    // The MIDI controller behind each of the four send sliders, in slider order. The order has to
    // agree with the switch in SetControllerValue, and i must lie within 0 to 3.
    static constexpr int numbers[] = {91, 93, 1, 11};
    return numbers[i];
}
} // namespace

// ---- Meter

bool CVUMeter::SetLevels (float l, float r)
{
    // Unchanged levels cause no repaint. The result tells UpdateMeters whether this meter asked
    // for one, which it adds to lastRepaints.
    if (l == left && r == right)
        return false;
    left = l;
    right = r;
    repaint();
    return true;
}

void CVUMeter::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    // The height of the clip lamp: 10 pixels for small meters, then a share of the height. The two
    // meet at 128, where 0.078125 * 128 is also 10.
    const int clip = h < 128 ? 10 : (int) (0.078125f * (float) h);
    g.setColour (juce::Colour (0xff452d00));
    g.fillRect (1, 1, w - 2, (int) (h * 0.16f));
    g.setColour (juce::Colour (0xff5a4d00));
    g.fillRect (1, (int) (h * 0.16f), w - 2, h / 2 - (int) (h * 0.16f));
    g.setColour (juce::Colour (0xff284500));
    g.fillRect (1, h / 2, w - 2, h - h / 2 - 1);
    g.setColour (juce::Colours::black.withAlpha (0.4f));
    // A dark line on every third pixel row gives the bands a segmented look.
    for (int y = 1; y < h - 1; y += 3)
        g.fillRect (1, y, w - 2, 1);
    g.fillRect (w / 2, 1, 1, h - 2);
    g.setColour (juce::Colours::black);
    g.drawRect (getLocalBounds());
    const float levels[2] = {left, right};
    for (int c = 0; c < 2; ++c)
    {
        const float level = levels[c];
        // Levels up to 0.001, which is -60 dB, are set to the floor without taking the logarithm,
        // so silence never reaches log10 (0). The next test then draws no bar for them.
        const float db = level > 0.001f ? 20.0f * std::log10 (level) : -60.0f;
        if (db <= -60.0f)
            continue;
        // The scale is linear in decibels: -60 dB is 0, -30 dB is 0.5, and 0 dB or more is the
        // full bar.
        const float fraction = db < 0 ? db / 60.0f + 1.0f : 1.0f;
        const int barW = w / 2 - 2, x = c == 0 ? 1 : w / 2 + 1;
        // The bar leaves room for the clip lamp and the borders. In a meter 135 high with a lamp
        // of 10, a fraction of 0.5 gives (int) (0.5 * 121) = 60 pixels.
        const int barH = (int) (fraction * (float) (h - clip - 4));
        g.setGradientFill (juce::ColourGradient (juce::Colour (0x7fffff00).withMultipliedAlpha (std::min (1.0f, level + 0.3f)),
                                                 0, (float) h, juce::Colour (0x7fffff00), 0, (float) (h - barH), false));
        g.fillRect (x, h - 2 - barH, barW, barH);
        // The lamp lights from 0 dB upwards and has no memory: it goes out with the next paint
        // below that level.
        if (db >= 0.0f)
        {
            g.setColour (juce::Colour (0x7fff0000));
            g.fillRect (x, 1, barW, clip);
        }
    }
}

// ---- Effect slots

void CEffectsPane::paint (juce::Graphics& g)
{
    auto* unit = strip.GetInsert();
    if (unit == nullptr)
        return;
    g.setFont (UIFont (12.0f));
    // A track strip under MIDI control shows the name of its output port in place of the effect
    // slots; mouseDown makes the same distinction.
    if (strip.midiControl && strip.kind == kStripTrack)
    {
        auto* score = LinearScore();
        auto* track = score != nullptr ? score->GetTrack (strip.index) : nullptr;
        if (track != nullptr)
        {
            g.setColour (juce::Colours::lightgrey);
            g.drawFittedText (track->GetOutputName (track->GetVoicePort (0)), 0, 0, getWidth(), getHeight() * 3 / 4,
                              juce::Justification::centred, 2);
        }
        return;
    }
    auto* graph = MixerGraph();
    const auto dim = juce::Colours::grey.darker (0.3f);
    // Each slot takes a row of 13 pixels. The click handler divides by the same 13 to find the
    // slot, so both have to change together.
    for (int slot = 0; slot < audio::TInsert::kSlots; ++slot)
    {
        const int node = unit->effectNodes[slot];
        const bool active = node != -1 && ! unit->effectBypass[slot];
        g.setColour (active ? juce::Colour (0xff4dc3ea) : dim);
        g.fillRect (0, slot * 13 + 2, 9, 9);
        // "None" stands for an empty slot and also for a node the graph has no processor for; in
        // the second case the text still has the colour of a filled slot.
        juce::String name = "None";
        if (node != -1 && graph != nullptr)
            if (auto* p = graph->GetProcessor (node))
                name = p->getName();
        g.setColour (node != -1 ? juce::Colour (0xff4dc3ea) : dim);
        g.drawText (name, 15, slot * 13, getWidth() - 15, 13, juce::Justification::centredLeft, true);
    }
}

void CEffectsPane::mouseDown (const juce::MouseEvent& e)
{
    if (strip.midiControl && strip.kind == kStripTrack)
    {
        // Where the port name is shown, a click chooses the port instead of opening a slot.
        if (LinearViews().services.choosePort)
            LinearViews().services.choosePort (this, strip.index);
        return;
    }
    // The pane is 54 pixels high but four rows fill only 52, so a click at y = 53 would give slot
    // 4; the clamp keeps it at 3.
    if (! strip.midiTrack)
        strip.EffectSlotClick (std::clamp (e.y / 13, 0, 3), e);
}

// ---- Strip

CBusComponent::CBusComponent()
{
    fader.setTooltip ("Drag to set gain");
    pan.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    pan.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // The knob turns from 1.2 pi to 2.8 pi and stops at its ends.
    pan.setRotaryParameters (1.2f * juce::MathConstants<float>::pi, 2.8f * juce::MathConstants<float>::pi, true);
    pan.setMouseDragSensitivity (100);
    pan.setTooltip ("Drag knob to pan");
    fader.addListener (this);
    pan.addListener (this);
    addAndMakeVisible (fader);
    addAndMakeVisible (pan);
    // The sends are prepared here but not added as children. SetKind does that, since effect and
    // master strips have none.
    for (auto& s : sends)
    {
        s.setSliderStyle (juce::Slider::LinearBar);
        s.setTooltip ("Drag to set send amount");
        s.addListener (this);
    }
    mute.setTooltip ("Click to mute");
    solo.setTooltip ("Click to solo");
    mute.addListener (this);
    solo.addListener (this);
    addAndMakeVisible (mute);
    addAndMakeVisible (solo);
    meter.setTooltip ("Displays output volume");
    addAndMakeVisible (meter);
    addAndMakeVisible (effects);
    setSize (StripWidth(), 404);
}

CBusComponent::~CBusComponent()
{
    stopTimer();
}

audio::TInsert* CBusComponent::GetInsert() const
{
    // For a track strip the index is resolved first, so a strip with a negative index finds the
    // unit of the current track.
    return UnitOf (kind, kind == kStripTrack ? TrackIndex() : index);
}

int CBusComponent::TrackIndex() const
{
    // A negative index makes the strip follow the score's current track. Without a score the
    // result is -1, and UnitOf then returns null for a track strip.
    if (index >= 0)
        return index;
    auto* score = LinearScore();
    return score != nullptr ? score->GetCurrentPos().track : -1;
}

void CBusComponent::SetKind (int k)
{
    kind = k;
    solo.setVisible (kind != kStripMaster);
    // This comparison, repeated in several methods, relies on the order of the strip kinds: track
    // and group lie below kStripEffect and have sends, effect and master do not.
    if (kind < kStripEffect)
    {
        for (auto& s : sends)
            addAndMakeVisible (s);
        SetSendLabels();
    }
    else
        for (auto& s : sends)
            removeChildComponent (&s);
}

void CBusComponent::SetMidiTrack (bool flag)
{
    midiTrack = flag;
    for (auto& s : sends)
        s.setVisible (kind < kStripEffect);
    if (kind < kStripEffect)
        SetSendLabels();
}

void CBusComponent::SetSendLabels()
{
    static const char* const midiNames[] = {"Reverb", "Chorus", "Modulation", "Expression"};
    for (int i = 0; i < 4; ++i)
    {
        auto& s = sends[(size_t) i];
        // The range, the double-click value and the label all depend on midiControl, so this has
        // to run after that flag changes and before values are set. Controllers use whole steps
        // from -1 to 127, audio sends 0 to 1 in hundredths.
        if (midiControl)
        {
            s.setRange (-1, 127, 1);
            s.setDoubleClickReturnValue (true, -1);
            s.setTextValueSuffix (juce::String (" ") + midiNames[i]);
            s.setName (midiNames[i]);
        }
        else
        {
            s.setRange (0, 1, 0.01);
            s.setDoubleClickReturnValue (true, 0);
            s.setTextValueSuffix (" Send " + juce::String (i + 1));
            s.setName ("Send " + juce::String (i + 1));
        }
    }
}

void CBusComponent::Refresh()
{
    auto* unit = GetInsert();
    auto* g = MixerGraph();
    if (unit != nullptr && g != nullptr)
    {
        const bool midi = midiControl && kind < kStripEffect;
        // Ranges are switched before any value is written, because a slider clips a value to its
        // present range: a controller value of 96 set on a 0 to 1 fader would end up as 1.
        SetSendLabels();
        if (midi)
        {
            pan.setRange (0, 127, 1);
            pan.setDoubleClickReturnValue (true, 64);
            fader.setRange (0, 127, 1);
            fader.setDoubleClickReturnValue (true, 96);
            pan.setValue (unit->controllerValues[1], juce::dontSendNotification);
            // In controllerValues slot 0 belongs to the fader, 1 to the pan and 2 to 5 to the
            // sends. SetControllerValue fills the same slots. Values are set without notification,
            // or showing them would count as an edit by the user.
            fader.setValue (unit->controllerValues[0], juce::dontSendNotification);
            for (int i = 0; i < 4; ++i)
                sends[(size_t) i].setValue (unit->controllerValues[2 + i], juce::dontSendNotification);
            // A MIDI track must not feed the effect buses, so its audio sends are brought to 0.
            // Levels already at 0 are not written again.
            if (midiTrack)
                for (int i = 0; i < 4; ++i)
                    if (unit->sendNodes[i] != -1 && unit->GetSendLevel (*g, i) != 0.0f)
                        unit->SetSendLevel (*g, i, 0.0f);
        }
        else
        {
            pan.setRange (0, 1, 0.01);
            pan.setDoubleClickReturnValue (true, 0.5);
            fader.setRange (0, 1, 0.01);
            fader.setDoubleClickReturnValue (true, 0.81);
            fader.setValue (unit->GetGain (*g), juce::dontSendNotification);
            pan.setValue (unit->GetPan (*g), juce::dontSendNotification);
            mute.setToggleState (muteState, juce::dontSendNotification);
            solo.setToggleState (soloState, juce::dontSendNotification);
            // A suspended track unit is what marks the strip as a duplicate, which paint shows
            // with a lighter background.
            duplicate = unit->suspended && kind == kStripTrack;
            // A send without a node shows 0, and the graph is not asked for its level.
            if (kind < kStripEffect)
                for (int i = 0; i < 4; ++i)
                    sends[(size_t) i].setValue (unit->sendNodes[i] != -1 ? unit->GetSendLevel (*g, i) : 0.0,
                                                juce::dontSendNotification);
        }
    }
    repaint();
}

void CBusComponent::SetControllerValue (int controller, int value)
{
    auto* unit = GetInsert();
    if (unit == nullptr || ! midiControl)
        return;
    int slot = -1;
    juce::Slider* control = nullptr;
    // Finds the storage slot and the slider for a controller; other controllers are ignored. The
    // value is stored and shown but not sent: sliderValueChanged comes through here too and does
    // the sending itself, so a notification at the end would call it again.
    switch (controller)
    {
        case 7: slot = 0; control = &fader; break;
        case 10: slot = 1; control = &pan; break;
        case 91: slot = 2; control = &sends[0]; break;
        case 93: slot = 3; control = &sends[1]; break;
        case 1: slot = 4; control = &sends[2]; break;
        case 11: slot = 5; control = &sends[3]; break;
        default: return;
    }
    unit->controllerValues[slot] = value;
    unit->controllerNumbers[slot] = controller;
    control->setValue (value, juce::dontSendNotification);
}

juce::String CBusComponent::GetBusName()
{
    auto* unit = GetInsert();
    if (unit != nullptr && unit->name.isNotEmpty())
        return unit->name;
    // A bus without a name is numbered from 1, so index 0 reads "Group Bus 1".
    return "Group Bus " + juce::String (index + 1);
}

void CBusComponent::SetBusName (const juce::String& name)
{
    if (auto* unit = GetInsert(); unit != nullptr && unit->name != name)
        unit->name = name;
}

void CBusComponent::CopySettingsTo (CBusComponent& target, bool dup)
{
    target.kind = kind;
    target.midiTrack = midiTrack;
    target.outputBus = outputBus;
    auto* from = GetInsert();
    auto* to = target.GetInsert();
    auto* g = MixerGraph();
    auto* engine = TheAudioEngine();
    // Dropping a strip on itself leads to one and the same unit, and then nothing is copied
    // between units.
    if (from != nullptr && to != nullptr && g != nullptr && from != to)
    {
        to->SetGain (*g, from->GetGain (*g));
        to->SetPan (*g, from->GetPan (*g));
        for (int i = 0; i < audio::TInsert::kSlots; ++i)
            if (to->sendNodes[i] != -1)
                to->SetSendLevel (*g, i, from->GetSendLevel (*g, i));
        std::copy (std::begin (from->controllerValues), std::end (from->controllerValues), to->controllerValues);
        // With dup set, each filled slot gets a new effect node of its own, since two units cannot
        // share one node in their chains. Slots empty in the source are skipped, so the target
        // keeps what it has there.
        if (dup && engine != nullptr)
            for (int slot = 0; slot < audio::TInsert::kSlots; ++slot)
            {
                const int node = from->effectNodes[slot];
                if (node == -1)
                    continue;
                // The slot's old node stays in the graph: the step's copy of the unit names it.
                to->Disconnect (*g);
                // The unit is disconnected before its node numbers change and connected again
                // after, so that each call works on the chain the numbers describe at that moment.
                to->effectNodes[slot] = -1;
                auto* p = g->GetProcessor (node);
                // The kind is taken from the processor's name: one containing "equal" in any case
                // gives an equalizer, everything else a reverb, a missing processor included.
                const int kind = p != nullptr && p->getName().containsIgnoreCase ("equal") ? CAudioDeviceEngine::kEffectEqualizer
                                                                                          : CAudioDeviceEngine::kEffectReverb;
                const int made = engine->CreateEffectNode (kind);
                // If no node could be made the slot stays empty, and the chain is still connected
                // again below.
                if (made != -1)
                {
                    to->effectNodes[slot] = made;
                    to->effectBypass[slot] = from->effectBypass[slot];
                }
                to->Connect (*g);
            }
    }
    target.Refresh();
}

bool CBusComponent::UpdateMeter()
{
    auto* unit = GetInsert();
    auto* g = MixerGraph();
    if (unit == nullptr || g == nullptr)
        return false;
    // Under MIDI control there is no audio to measure, so the meter shows note activity. Each call
    // lets it decay one step, which ties the speed of the fall to how often the meters are polled.
    if (midiControl)
    {
        TStripActivity* a = kind == kStripTrack ? MixerStrips().Track (TrackIndex())
                                                : kind == kStripGroup ? MixerStrips().Group (index) : nullptr;
        if (a != nullptr)
        {
            a->Decay();
            activity = a->activity.load();
            released = a->released.load() ? 1 : 0;
        }
        // The slider's own range tells whether the pan runs to 127 or to 1; p is 0 to 1 in both
        // cases.
        const double range = pan.getMaximum() > 1.0 ? 127.0 : 1.0;
        const float p = (float) (pan.getValue() / range);
        const float v = (float) activity / 127.0f;
        // A constant-power pan: p = 0 gives the left side everything, and p = 0.5 gives both sides
        // about 0.707 of the activity, which is sin (45 degrees).
        return meter.SetLevels (std::sin ((1.0f - p) * juce::MathConstants<float>::halfPi) * v,
                                std::sin (p * juce::MathConstants<float>::halfPi) * v);
    }
    // Gain and pan changed elsewhere (a plug-in window, a loaded graph) show on the controls.
    if (! fader.isMouseButtonDown() && std::abs (fader.getValue() - unit->GetGain (*g)) > 1e-4)
        fader.setValue (unit->GetGain (*g), juce::dontSendNotification);
    // A control held by the mouse is left alone so that polling does not pull it from under the
    // user. The tolerance absorbs rounding between the slider's double and the graph's float.
    if (! pan.isMouseButtonDown() && std::abs (pan.getValue() - unit->GetPan (*g)) > 1e-4)
        pan.setValue (unit->GetPan (*g), juce::dontSendNotification);
    // A muted strip rests at zero, and so does a suspended unit unless the view is in MIDI mode.
    if (mute.getToggleState() || (unit->suspended && ! (view != nullptr && view->midiView)))
        return meter.SetLevels (0.0f, 0.0f);
    return meter.SetLevels (unit->GetPeakLeft (*g), unit->GetPeakRight (*g));
}

void CBusComponent::resized()
{
    // The vertical positions are fixed numbers for a strip 404 pixels high; only the width varies.
    // The four sends start at 86 and step by 17, so the last ends at 153, just above the buttons
    // at 158.
    const int W = getWidth();
    const bool narrow = W < 80;
    effects.setBounds (4, 26, W - 8, 54);
    for (int i = 0; i < 4; ++i)
        sends[(size_t) i].setBounds (4, 86 + 17 * i, W - 8, 16);
    // The master hides its solo button, so its mute button moves to the middle.
    if (kind == kStripMaster)
        mute.setBounds ((W - 18) / 2, 158, 18, 18);
    else
        mute.setBounds (W / 3 - 9, 158, 18, 18);
    solo.setBounds (2 * W / 3 - 9, 158, 18, 18);
    const int knob = narrow ? 34 : 38;
    pan.setBounds (W / 2 - 20 + (narrow ? 2 : 0), 188, knob, knob);
    fader.setBounds (narrow ? 0 : W / 2 - 21, 224, 40, 145);
    meter.setBounds ((int) (0.7f * (float) W), 229, narrow ? 10 : 12, 135);
    // These three boxes are more than text areas: mouseDown and mouseDoubleClick test clicks
    // against them.
    sourceBox = {4, 6, W - 8, 15};
    nameBox = {4, 368, W - 8, 15};
    outputBox = {4, 384, W - 8, 15};
}

void CBusComponent::paint (juce::Graphics& g)
{
    auto* score = LinearScore();
    // Without a score only the master strip is drawn. The track branch further down relies on this
    // when it uses the score without a test.
    if (score == nullptr && kind != kStripMaster)
        return;
    // Both colours are changed in place for a duplicate, so the gradient and the border that
    // follow come out lighter as well.
    auto [top, bottom] = KindColours (kind);
    if (duplicate && kind == kStripTrack && ! midiTrack)
    {
        top = top.brighter (0.25f);
        bottom = bottom.brighter (0.25f);
    }
    g.setGradientFill (juce::ColourGradient (top, 0, 0, bottom, 0, (float) getHeight(), false));
    g.fillAll();
    g.setColour (bottom.darker (0.5f));
    g.drawRect (getLocalBounds());
    // A black line on the left edge separates neighbours; the first strip of a kind and the master
    // have none.
    if (index > 0 && kind != kStripMaster)
    {
        g.setColour (juce::Colours::black);
        g.fillRect (0, 0, 1, getHeight());
    }
    if (current)
    {
        g.setColour (juce::Colours::white.withAlpha (0.7f));
        g.drawRect (getLocalBounds().reduced (1), 1);
    }
    g.setFont (UIFont (10.0f));
    g.setColour (juce::Colours::lightgrey);
    const auto fb = fader.getBounds();
    if (! midiControl || kind == kStripMaster)
    {
        static const char* const labels[] = {"6", "0", "-6", "-12", "-18", "-24", "-36"};
        // Positions of the decibel marks as fractions of the fader's travel from the top, with 10
        // pixels left free at either end. For a fader at y = 224 and 145 high, the -12 mark at 0.5
        // lands on 224 + 10 + 62 = 296.
        static const float at[] = {0.0f, 0.18f, 0.36f, 0.5f, 0.6f, 0.7f, 0.85f};
        for (int i = 0; i < 7; ++i)
        {
            const int y = fb.getY() + 10 + (int) (at[i] * (float) (fb.getHeight() - 20));
            g.drawText (labels[i], 0, y - 5, fb.getX() + 4, 10, juce::Justification::centredLeft);
            g.fillRect (fb.getX() + 2, y, 4, 1);
        }
        g.drawText (juce::String ("-") + juce::String::charToString (0x221e), 0, fb.getBottom() - 10, fb.getX() + 4, 10,
                    juce::Justification::centredLeft);
    }
    else
        for (int i = 0; i < 9; ++i)
        {
            // Nine marks in steps of 16 count up from the bottom, and the last, 128, is written as
            // 127. Strips narrower than 80 pixels keep the marks but drop the numbers.
            const int y = fb.getBottom() - 5 - (int) ((float) i * (float) fb.getHeight() / 9.5f);
            g.fillRect (fb.getX() + 2, y, 4, 1);
            if (getWidth() >= 80)
                g.drawText (juce::String (std::min (127, i * 16)), 0, y - 5, fb.getX() + 2, 10, juce::Justification::centredRight);
        }
    const auto pb = pan.getBounds();
    g.drawText ("Pan", pb.getX(), pb.getY() - 12, pb.getWidth(), 12, juce::Justification::centred);
    g.drawText ("L", pb.getX() - 6, pb.getBottom() - 8, 8, 8, juce::Justification::centred);
    g.drawText ("R", pb.getRight() - 2, pb.getBottom() - 8, 8, 8, juce::Justification::centred);
    auto* unit = GetInsert();
    if (unit == nullptr)
        return;
    g.setFont (UIFont (12.0f));
    if (kind == kStripTrack && ! midiTrack && ! midiControl)
    {
        // Clearing the lowest bit gives the even channel of the stereo pair, so leftChannel 2 and
        // 3 both read "Bus 3/4".
        const int first = unit->leftChannel & ~1;
        g.drawText ("Bus " + juce::String (first + 1) + "/" + juce::String (first + 2), sourceBox,
                    juce::Justification::centred);
    }
    juce::String name, out;
    if (kind == kStripTrack)
    {
        auto* track = score->GetTrack (TrackIndex());
        if (track != nullptr)
        {
            // The part of the track name from the first backslash on is left out.
            name = track->GetName().upToFirstOccurrenceOf ("\\", false, false);
            g.setColour (track->GetColour().darker (0.3f).brighter (0.6f));
        }
        // Only a MIDI track with a port above 1 shows its output name here. In other cases out
        // stays empty and the bus names below take over.
        if (midiTrack && track != nullptr && track->GetVoicePort (0) > 1)
            out = track->GetOutputName (track->GetVoicePort (0));
    }
    else
        name = kind == kStripMaster ? juce::String ("Master Bus") : GetBusName();
    g.drawText (name, nameBox, juce::Justification::centred, true);
    if (out.isEmpty())
    {
        // The fallback goes from the master's fixed text to the name of the group bus, then to
        // "Master Bus". A group strip under MIDI control with no such bus stays blank.
        if (kind == kStripMaster)
            out = "Audio Out";
        else if (outputBus >= 0 && view != nullptr)
            out = view->GetGroupBusName (outputBus);
        else if (! (kind == kStripGroup && midiControl))
            out = "Master Bus";
    }
    g.setColour (juce::Colours::lightgrey);
    g.drawText (out, outputBox, juce::Justification::centred, true);
}

void CBusComponent::sliderValueChanged (juce::Slider* s)
{
    auto* unit = GetInsert();
    auto* g = MixerGraph();
    auto* score = LinearScore();
    if (unit == nullptr || g == nullptr || score == nullptr)
        return;
    // Audio values go straight into the unit and the score is marked as changed. Effect and master
    // strips take this way whatever midiControl says; the rest of the method deals with MIDI
    // controllers.
    if (! midiControl || kind >= kStripEffect)
    {
        if (s == &fader)
            unit->SetGain (*g, (float) s->getValue());
        else if (s == &pan)
            unit->SetPan (*g, (float) s->getValue());
        else
            for (int i = 0; i < 4; ++i)
                if (s == &sends[(size_t) i])
                    unit->SetSendLevel (*g, i, (float) s->getValue());
        score->MarkChanged();
        return;
    }
    int controller = -1;
    // The fader's controller number belongs to the unit and need not be 7, although RebuildStrips
    // sets it to 7 for shown track strips.
    if (s == &fader)
        controller = unit->faderController;
    else if (s == &pan)
        controller = 10;
    else
        for (int i = 0; i < 4; ++i)
            if (s == &sends[(size_t) i])
                controller = Controller (i);
    if (controller < 0)
        return;
    const int value = (int) s->getValue();
    score->MarkChanged();
    // SetControllerValue knows the fader as controller 7, so the unit's number is translated for
    // storage. The service calls below still get the real number.
    SetControllerValue (controller == unit->faderController ? 7 : controller, value);
    auto& services = LinearViews().services;
    if (! services.setController)
        return;
    // A track strip sends to its own track. A group strip passes the value on to the tracks routed
    // to its bus, one call for each.
    if (kind == kStripTrack)
        services.setController (TrackIndex(), -1, controller, value);
    else
        for (int t = 0; t < score->GetTracks().Count(); ++t)
            if (score->GetTracks()[t].groupBus == index)
                services.setController (t, -1, controller, value);
}

void CBusComponent::buttonClicked (juce::Button* b)
{
    auto* score = LinearScore();
    auto* unit = GetInsert();
    if (score == nullptr || unit == nullptr || (b != &mute && b != &solo))
        return;
    auto& services = LinearViews().services;
    const bool alt = juce::ModifierKeys::currentModifiers.isAltDown();
    // For a track the new state comes from the track itself, not from the button, and the service
    // carries it out. Alt is passed on as the allTracks argument.
    if (kind == kStripTrack)
    {
        auto* track = score->GetTrack (TrackIndex());
        if (track == nullptr)
            return;
        if (b == &mute && services.setMute)
            services.setMute (TrackIndex(), ! track->IsMuted (-1), alt);
        else if (b == &solo && services.setSolo)
            services.setSolo (TrackIndex(), ! track->IsSoloed (-1), alt);
    }
    else
    {
        if (b == &mute)
        {
            // On a bus strip mute and solo exclude each other: switching one on clears the other.
            // Both buttons are then set from the two flags, without notification so that this
            // method is not called again.
            muteState = mute.getToggleState();
            if (muteState)
                soloState = false;
        }
        else
        {
            soloState = solo.getToggleState();
            if (soloState)
                muteState = false;
        }
        mute.setToggleState (muteState, juce::dontSendNotification);
        solo.setToggleState (soloState, juce::dontSendNotification);
        // One group's solo bears on the other groups, so the service works out the result for the
        // buses together. On an effect or master strip mute suspends the unit directly and solo
        // has no effect on it.
        if (kind == kStripGroup)
        {
            if (services.applyBusSoloMute)
                services.applyBusSoloMute();
        }
        else if (auto* g = MixerGraph())
            unit->SetSuspended (*g, muteState);
    }
    score->MarkChanged();
    repaint();
}

void CBusComponent::EffectSlotClick (int slot, const juce::MouseEvent& e)
{
    auto* unit = GetInsert();
    auto* g = MixerGraph();
    if (unit == nullptr || g == nullptr)
        return;
    // The first click of a double click has started the menu timer; the second cancels it, so the
    // window opens without the menu.
    if (e.getNumberOfClicks() > 1)
        stopTimer();
    // The left 12 pixels hold the small on/off square. The service expects the new active state,
    // which equals the old bypass flag: a bypassed slot becomes active. The unit's own method
    // expects the new bypass flag, hence the negation in the other branch.
    if (e.x <= 12)
    {
        const bool old = unit->effectBypass[slot];
        if (kind == kStripTrack && LinearViews().services.setEffectActive)
            LinearViews().services.setEffectActive (TrackIndex(), slot, old);
        else
            unit->SetEffectBypass (*g, slot, ! old);
        effects.repaint();
        return;
    }
    // Ctrl is the key for dragging strips, so a click with it held opens neither the window nor
    // the menu.
    if (e.mods.isCtrlDown())
        return;
    if (e.getNumberOfClicks() > 1)
    {
        if (auto* engine = TheAudioEngine(); engine != nullptr && unit->effectNodes[slot] != -1)
            engine->ShowPluginWindow (unit->effectNodes[slot]);
        return;
    }
    // The menu waits 250 ms for a possible second click. The slot is remembered for timerCallback,
    // which stops the timer so that it fires once.
    pendingSlot = slot;
    startTimer (250);
}

void CBusComponent::timerCallback()
{
    stopTimer();
    // The pending slot is cleared before the menu opens, so another timer tick while the menu is
    // up finds nothing to open.
    if (pendingSlot >= 0)
        EffectSlotMenu (std::exchange (pendingSlot, -1));
}

void CBusComponent::EffectSlotMenu (int slot)
{
    auto* unit = GetInsert();
    auto* engine = TheAudioEngine();
    auto* score = LinearScore();
    // The delay and the menu stand between click and action, so unit, engine and score are looked
    // up afresh here instead of being carried over from the click.
    if (unit == nullptr || engine == nullptr || score == nullptr || slot < 0 || slot >= audio::TInsert::kSlots)
        return;
    // The namespace is needed because this method hides the free function of the same name. A
    // result of 0 changes nothing.
    const int choice = kantorel::EffectSlotMenu (unit->effectNodes[slot] != -1);
    if (choice == 0)
        return;
    ApplyEffectSlotChoice (*engine, *unit, slot, choice);
    // Opening a window leaves the slot's state alone. Any other choice reports the slot as active,
    // except removal, which reports it as inactive.
    if (kind == kStripTrack && choice != kEffectMenuOpen && LinearViews().services.setEffectActive)
        LinearViews().services.setEffectActive (TrackIndex(), slot, choice != kEffectMenuRemove);
    score->MarkChanged();
    effects.repaint();
}

void CBusComponent::mouseDown (const juce::MouseEvent& e)
{
    auto* score = LinearScore();
    if (score == nullptr || GetInsert() == nullptr)
        return;
    // This test comes before the cursor is moved, so starting a drag does not change the current
    // track.
    if (e.mods.isCtrlDown() && view != nullptr && (kind == kStripTrack || kind == kStripGroup))
    {
        view->StartStripDrag (*this, e);
        return;
    }
    auto& services = LinearViews().services;
    // A click anywhere on a track strip also makes its track current, at clock 0 of the bar the
    // cursor is in.
    if (kind == kStripTrack && services.moveCursorTo)
        services.moveCursorTo (TrackIndex(), score->GetCurrentPos().bar, 0);
    if (kind == kStripGroup && e.mods.isPopupMenu())
    {
        juce::PopupMenu menu;
        menu.addItem (1, "Remove");
        // The callback runs after this method has returned. It holds the bus number by value and
        // not the strip, so it does not depend on the strip still being there.
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this), [bus = index] (int id)
                            {
                                if (id == 1)
                                    DeleteGroupBus (bus);
                            });
        return;
    }
    // The source box reacts only where paint writes a source bus, that is, on audio track strips
    // outside MIDI control.
    if (sourceBox.contains (e.getPosition()) && kind == kStripTrack && ! midiControl && ! midiTrack)
    {
        if (services.chooseSourceBus)
            services.chooseSourceBus (this, TrackIndex());
    }
    else if (outputBox.contains (e.getPosition()) && kind == kStripTrack)
    {
        if (services.chooseOutputBus)
            services.chooseOutputBus (this, TrackIndex());
    }
    else if (nameBox.contains (e.getPosition()) && kind == kStripGroup)
        ClickInName();
}

void CBusComponent::ClickInName()
{
    // The name editor points at the name box; it is owned by the box's callback, which the
    // modal manager deletes after the box.
    auto editor = std::make_shared<juce::TextEditor> ("name");
    editor->setSize (nameBox.getWidth() + 20, 20);
    editor->setText (GetBusName(), false);
    // Return and Escape are passed on by the editor so that the box around it can react to them.
    editor->setEscapeAndReturnKeysConsumed (false);
    auto* box = new CCallOutBox (*editor, localAreaToGlobal (nameBox), nullptr);
    box->setName ("Bus Name");
    box->enterModalState (true, juce::ModalCallbackFunction::create (
                                    [safe = juce::Component::SafePointer<CBusComponent> (this), editor] (int result)
                                    {
                                        // A result other than 1 drops the text. The strip may have
                                        // been deleted while the box was open, which the
                                        // SafePointer shows as null.
                                        if (result != 1 || safe == nullptr)
                                            return;
                                        safe->SetBusName (editor->getText());
                                        if (safe->view != nullptr)
                                            safe->view->repaint();
                                    }),
                          true);
    box->AllowDismiss (250);
    editor->selectAll();
    // A component can take the keyboard focus only while it is on screen.
    if (editor->isShowing())
        editor->grabKeyboardFocus();
}

void CBusComponent::mouseDoubleClick (const juce::MouseEvent& e)
{
    auto* unit = GetInsert();
    // A double click on the name of an audio track opens the window of the node that feeds it, its
    // first source.
    if (unit == nullptr || kind != kStripTrack || midiTrack || ! nameBox.contains (e.getPosition()))
        return;
    if (auto* engine = TheAudioEngine(); engine != nullptr && unit->sources[0] != -1)
        engine->ShowPluginWindow (unit->sources[0]);
}

void CBusComponent::mouseDrag (const juce::MouseEvent& e)
{
    // An outline exists only once a Ctrl press has begun a drag. The mouse events keep coming to
    // the strip that was pressed, so it hands them on to the view.
    if (view != nullptr && view->outline != nullptr)
        view->DragStrip (e);
}

void CBusComponent::mouseUp (const juce::MouseEvent& e)
{
    if (view != nullptr && view->outline != nullptr)
        view->DropStrip (e);
}

void CBusOutline::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>&, const juce::Rectangle<int>&,
                               bool, bool, bool, bool)
{
    // The outline slides sideways only. With minX 4, maxX 244 and a width of 80, x stays within 4
    // to 164. The inner max covers a range narrower than the outline, since std::clamp needs its
    // lower limit not to exceed the upper.
    bounds.setY (startY);
    bounds.setX (std::clamp (bounds.getX(), minX, std::max (minX, maxX - bounds.getWidth())));
}

// ---- View

CMixerView::CMixerView()
{
    setName ("Mixer View");
    // The strips are set up but not added to the view; RebuildStrips adds those that have a track
    // or bus to show.
    for (int i = 0; i < kGroups; ++i)
    {
        auto& s = groupStrips[(size_t) i];
        s.view = this;
        s.SetKind (kStripGroup);
        s.index = i;
    }
    for (int i = 0; i < kEffects; ++i)
    {
        auto& s = effectStrips[(size_t) i];
        s.view = this;
        s.SetKind (kStripEffect);
        s.index = i;
    }
    for (int i = 0; i < kTracks; ++i)
    {
        trackStrips[(size_t) i].view = this;
        trackStrips[(size_t) i].index = i;
    }
    MixerViews().view = this;
    startTimer (100);
}

CMixerView::~CMixerView()
{
    stopTimer();
    // The pointer is cleared only if it still names this view, so a view registered later keeps
    // its place.
    if (MixerViews().view == this)
        MixerViews().view = nullptr;
}

void CMixerView::paint (juce::Graphics& g)
{
    g.fillAll (ThemeColour (ThemeRole::GroupBack).darker (0.3f));
}

namespace
{
// The port a track's strip plays to: a bus source stands for the node feeding it.
int StripPort (const CTrack& track, const audio::TInsert* unit)
{
    // Port 2003 with node 17 as first source gives 2017, so strips fed by the same node compare as
    // equal. Without a source the sum is 1999, which falls below the bus range.
    const int port = track.GetVoicePort (0);
    return port >= 2000 && unit != nullptr ? 2000 + unit->sources[0] : port;
}

// Whether a track plays through an audio node (a plug-in or a source bus), not a MIDI port.
bool PlaysThroughAudio (const CTrack& track, const audio::TInsert* unit)
{
    return track.GetPluginNode() >= 0 || (unit != nullptr && unit->sources[0] != -1 && StripPort (track, unit) >= 2000);
}
} // namespace

bool CMixerView::StripsOutdated (const CScore& score)
{
    // Tracks beyond the number of strips have none, so they are left out of the count here and in
    // RebuildStrips. Comparing against a larger count would ask for a rebuild at every poll.
    const int count = std::min (score.GetTracks().Count(), kTracks);
    if (&score != builtScore || count != builtTracks)
        return true;
    for (int i = 0; i < count; ++i)
    {
        const auto& s = trackStrips[(size_t) i];
        // midiTrack is the opposite of playing through audio, so finding the two equal means the
        // track has changed its kind since the last rebuild.
        if (s.midiTrack == PlaysThroughAudio (score.GetTracks()[i], s.GetInsert()))
            return true;
    }
    return false;
}

void CMixerView::RebuildStrips()
{
    auto* score = LinearScore();
    // While batch is set the rebuild is skipped, not queued; whoever sets it has to rebuild
    // afterwards.
    if (score == nullptr || MixerViews().batch)
        return;
    auto* g = MixerGraph();
    // StripsOutdated compares with these two values, so they must be set on each rebuild or every
    // poll would start another.
    builtScore = score;
    builtTracks = std::min (score->GetTracks().Count(), kTracks);
    const int W = StripWidth();
    for (int i = 0; i < kGroups; ++i)
        groupStrips[(size_t) i].index = i;
    // A view without a size yet is laid out as if 500 pixels high. The strips sit at the bottom,
    // kStripsHeight above the lower edge.
    const int height = getHeight() == 0 ? 500 : getHeight();
    int x = 4;
    const int y = height - kStripsHeight;
    trackStart = trackEnd = 4;
    std::vector<std::pair<int, int>> taken;
    const int count = std::min (score->GetTracks().Count(), kTracks);
    for (int i = 0; i < kTracks; ++i)
    {
        auto& s = trackStrips[(size_t) i];
        if (i >= count)
        {
            removeChildComponent (&s);
            continue;
        }
        auto& track = score->GetTracks()[i];
        s.kind = kStripTrack;
        s.index = i;
        auto* unit = s.GetInsert();
        const int port = StripPort (track, unit);
        const int sourceBus = unit != nullptr ? unit->leftChannel / 2 : 0;
        const bool audioNode = PlaysThroughAudio (track, unit);
        // A track is a duplicate when an earlier one has the same port and the same source bus. If
        // tracks 0 and 1 both use port 3000 with bus 0, track 0 keeps the sound and track 1 is
        // suspended below. The order of the tracks decides which one stays live.
        const bool dup = std::find (taken.begin(), taken.end(), std::make_pair (port, sourceBus)) != taken.end();
        s.midiTrack = ! audioNode;
        s.midiControl = midiView || ! audioNode;
        s.duplicate = dup;
        // Outside MIDI mode a duplicate audio strip cannot be operated, since the first strip with
        // that source has the controls. In MIDI mode, and for MIDI tracks, all strips can be used.
        const bool enabled = midiView || ! audioNode || ! dup;
        for (auto* c : {(juce::Component*) &s.fader, (juce::Component*) &s.pan, (juce::Component*) &s.effects})
            c->setEnabled (enabled);
        for (auto& send : s.sends)
            send.setEnabled (enabled);
        // Only what differs is written: the graph is part of the document.
        if (unit != nullptr && g != nullptr)
        {
            if (unit->suspended != dup)
                unit->SetSuspended (*g, dup);
            if (unit->name != track.GetName())
                unit->name = track.GetName();
        }
        taken.emplace_back (port, sourceBus);
        if (showTracks)
        {
            s.setBounds (x, y, W, 404);
            addAndMakeVisible (s);
            // SetKind makes the sends visible again, and Refresh at the end of the loop fills in
            // the values. midiControl has been set above, as both depend on it.
            s.SetKind (kStripTrack);
            s.outputBus = track.groupBus;
            s.current = i == score->GetCurrentPos().track;
            if (unit != nullptr)
                unit->faderController = 7;
            x += W;
            trackEnd = x;
        }
        else
            removeChildComponent (&s);
        // Strips of hidden tracks are refreshed too, so their controls are right when the category
        // is shown again.
        s.Refresh();
    }
    const int groups = g != nullptr ? (int) g->groupUnits.size() : 0;
    if (showGroups)
    {
        x += 4;
        // The start and end of the shown strips become the limits of a strip drag, separately for
        // tracks and groups.
        groupStart = groupEnd = x;
    }
    for (int i = 0; i < kGroups; ++i)
    {
        auto& s = groupStrips[(size_t) i];
        s.midiTrack = s.midiControl = midiView;
        if (showGroups && i < groups)
        {
            s.setBounds (x, y, W, 404);
            s.Refresh();
            addAndMakeVisible (s);
            x += W;
            groupEnd = x;
        }
        else
        {
            // A group that exists but is hidden is still refreshed, as its buttons and values
            // remain in use.
            if (i < groups)
                s.Refresh();
            removeChildComponent (&s);
        }
    }
    const int effectsCount = g != nullptr ? (int) g->effectUnits.size() : 0;
    // MIDI mode has no effect strips, because effect buses carry audio only.
    if (! midiView && showEffects)
    {
        x += 4;
        for (int i = 0; i < kEffects; ++i)
        {
            auto& s = effectStrips[(size_t) i];
            if (i < effectsCount)
            {
                s.midiTrack = s.midiControl = false;
                for (auto& send : s.sends)
                    send.setVisible (false);
                s.setBounds (x, y, W, 404);
                // Effect buses have fixed names, numbered from 1. The name is written only where
                // it differs.
                if (auto* unit = s.GetInsert(); unit != nullptr && unit->name != "FX Bus " + juce::String (i + 1))
                    unit->name = "FX Bus " + juce::String (i + 1);
                s.Refresh();
                addAndMakeVisible (s);
            }
            else
                removeChildComponent (&s);
            x += W; // hidden slots keep their width
        }
    }
    else
        for (auto& s : effectStrips)
            removeChildComponent (&s);
    // The width follows from the strips just placed, plus a margin of 4, so this has to come after
    // all sections.
    setSize (x + 4, height);
    if (info != nullptr)
    {
        info->master.midiControl = false;
        info->master.Refresh();
    }
    // This comes last because the track loop has written the suspended flags from the duplicate
    // test alone, without regard to bus solo or mute.
    if (groups > 0 && LinearViews().services.reapplyBusSoloMute)
        LinearViews().services.reapplyBusSoloMute();
}

void CMixerView::UpdateMeters()
{
    auto* score = LinearScore();
    // Nothing is polled while the view is not showing, so a change of score or track kind is
    // picked up at the first poll after it appears.
    if (score == nullptr || MixerViews().metersPaused || ! isShowing())
        return;
    // Another score shown, or a track moved between MIDI and audio output (a plug-in
    // chosen, loaded or taken away by any path): the strips are built again in their kind.
    if (StripsOutdated (*score))
        RebuildStrips();
    auto* g = MixerGraph();
    // Counts how many meters asked for a repaint in this pass; a pass over steady levels leaves it
    // at 0.
    lastRepaints = 0;
    // The current track is polled as well, so the highlight follows the cursor without a
    // notification.
    if (score->GetCurrentPos().track != currentTrack)
    {
        currentTrack = score->GetCurrentPos().track;
        SetCurrentTrack (currentTrack);
    }
    for (int i = 0; i < std::min (score->GetTracks().Count(), kTracks); ++i)
        lastRepaints += trackStrips[(size_t) i].UpdateMeter() ? 1 : 0;
    if (g != nullptr)
    {
        for (int i = 0; i < std::min ((int) g->groupUnits.size(), kGroups); ++i)
            lastRepaints += groupStrips[(size_t) i].UpdateMeter() ? 1 : 0;
        for (int i = 0; i < std::min ((int) g->effectUnits.size(), kEffects); ++i)
            lastRepaints += effectStrips[(size_t) i].UpdateMeter() ? 1 : 0;
    }
    if (info != nullptr)
        lastRepaints += info->master.UpdateMeter() ? 1 : 0;
}

void CMixerView::NoteActivity (int track, int velocity)
{
    NoteStripActivity (track, velocity);
}

void CMixerView::SetCurrentTrack (int track)
{
    for (int i = 0; i < kTracks; ++i)
    {
        auto& s = trackStrips[(size_t) i];
        // Only strips whose state differs are repainted, normally the old and the new current one.
        if (s.current != (i == track))
        {
            s.current = i == track;
            s.repaint();
        }
    }
}

void CMixerView::SwapTrackStrips (int a, int b)
{
    if (a < 0 || b < 0 || a >= kTracks || b >= kTracks)
        return;
    auto& x = trackStrips[(size_t) a];
    auto& y = trackStrips[(size_t) b];
    // Only what the strips hold themselves changes places. The audio units are found through each
    // track's insertIndex, so they need no swap here, and RebuildStrips sets the rest from the
    // tracks.
    std::swap (x.kind, y.kind);
    std::swap (x.midiTrack, y.midiTrack);
    std::swap (x.outputBus, y.outputBus);
    x.Refresh();
    y.Refresh();
    RebuildStrips();
}

void CMixerView::SyncGroupFaders()
{
    auto* g = MixerGraph();
    if (g == nullptr)
        return;
    for (int i = 0; i < std::min ((int) g->groupUnits.size(), kGroups); ++i)
    {
        auto& unit = g->groupUnits[(size_t) i];
        // The unit's gain is the source and the fader follows it. Without notification the change
        // does not reach sliderValueChanged, which would mark the score as changed.
        const float gain = unit.GetGain (*g);
        groupStrips[(size_t) i].fader.setValue (gain, juce::dontSendNotification);
        unit.SetGain (*g, gain);
    }
}

CBusComponent* CMixerView::FindTrackStripAt (juce::Point<int> p)
{
    // A strip taken out of the view keeps its last bounds and its visible flag, so the parent is
    // tested too; otherwise a hidden strip could catch a drop.
    for (auto& s : trackStrips)
        if (s.getParentComponent() == this && s.isVisible() && s.getBounds().contains (p))
            return &s;
    return nullptr;
}

CBusComponent* CMixerView::FindGroupStripAt (juce::Point<int> p)
{
    for (auto& s : groupStrips)
        if (s.getParentComponent() == this && s.isVisible() && s.getBounds().contains (p))
            return &s;
    return nullptr;
}

juce::String CMixerView::GetGroupBusName (int bus)
{
    // A bus number that matches no strip gives an empty name.
    for (auto& s : groupStrips)
        if (s.index == bus)
            return s.GetBusName();
    return {};
}

int CMixerView::CountBuses()
{
    auto* g = MixerGraph();
    return g != nullptr ? std::min ((int) g->groupUnits.size(), kGroups) : 0;
}

bool CMixerView::GetBusSolo (int bus)
{
    return bus >= 0 && bus < kGroups && groupStrips[(size_t) bus].soloState;
}

bool CMixerView::GetBusMute (int bus)
{
    return bus >= 0 && bus < kGroups && groupStrips[(size_t) bus].muteState;
}

void CMixerView::ShowBusButtons (int bus, bool soloOn, bool muteOn, bool implicitMute)
{
    if (bus < 0 || bus >= kGroups)
        return;
    auto& s = groupStrips[(size_t) bus];
    s.soloState = soloOn;
    s.muteState = muteOn;
    s.implicitMute = implicitMute;
    s.solo.setToggleState (soloOn, juce::dontSendNotification);
    // A bus silenced by another bus's solo lights its mute button too, but muteState keeps only
    // its own mute. GetBusMute therefore does not report the implicit one.
    s.mute.setToggleState (muteOn || implicitMute, juce::dontSendNotification);
    s.repaint();
}

void CMixerView::StartStripDrag (CBusComponent& strip, const juce::MouseEvent& e)
{
    outline = std::make_unique<CBusOutline>();
    outline->view = this;
    outline->source = &strip;
    // The outline is a strip of its own with the same kind and index, so it finds the same unit
    // and shows the same values as the strip below it. These fields have to be set before Refresh
    // reads them.
    outline->index = strip.index;
    outline->SetKind (strip.kind);
    outline->midiTrack = strip.midiTrack;
    outline->outputBus = strip.outputBus;
    outline->midiControl = strip.midiControl;
    outline->current = true;
    // The outline lets the mouse through, so it does not take clicks away from the strips.
    outline->setInterceptsMouseClicks (false, false);
    outline->setBounds (strip.getBounds());
    outline->Refresh();
    addAndMakeVisible (*outline);
    // The drag is confined to the section of the strip's own kind, so a track cannot be pulled
    // over the groups.
    outline->minX = strip.kind == kStripTrack ? trackStart : groupStart;
    outline->maxX = strip.kind == kStripTrack ? trackEnd : groupEnd;
    outline->startY = strip.getY();
    // The dragger needs the press in the outline's own coordinates to keep the same point under
    // the mouse.
    outline->dragger.startDraggingComponent (outline.get(), e.getEventRelativeTo (outline.get()));
}

void CMixerView::DragStrip (const juce::MouseEvent& e)
{
    if (outline != nullptr)
        outline->dragger.dragComponent (outline.get(), e.getEventRelativeTo (outline.get()), outline.get());
}

void CMixerView::DropStrip (const juce::MouseEvent& e)
{
    if (outline == nullptr)
        return;
    // The event comes from the pressed strip, so its position is converted to the view before
    // strips are searched.
    const auto p = e.getEventRelativeTo (this).getPosition();
    auto* source = outline->source;
    removeChildComponent (outline.get());
    CBusComponent* target = nullptr;
    // A strip is dropped only on one of its own kind; anywhere else the drag ends without a
    // change.
    if (source != nullptr && source->kind == kStripTrack)
        target = FindTrackStripAt (p);
    else if (source != nullptr && source->kind == kStripGroup)
        target = FindGroupStripAt (p);
    if (source != nullptr && target != nullptr)
        DuplicateStrip (*source, *target);
    // The outline leaves the view at once but is destroyed only after the current mouse event has
    // been handled. The view itself may be gone by then, hence the SafePointer.
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<CMixerView> (this)]
                                     {
                                         if (safe != nullptr)
                                             safe->outline.reset();
                                     });
}

bool CMixerView::DuplicateStrip (CBusComponent& from, CBusComponent& to)
{
    auto* score = LinearScore();
    // A group dropped on itself is refused. A track dropped on itself passes: CopySettingsTo then
    // copies nothing between units, but the undo step is still recorded.
    if (score == nullptr || (from.kind == kStripGroup && &from == &to) || to.GetInsert() == nullptr)
        return false;
    // The task saves the target's state in its constructor, so it has to be made before anything
    // is copied. If it could not save the state, the strip is left as it was.
    auto task = std::make_unique<CDragBusTask> (*score, to.kind, to.index);
    if (! task->ok)
        return false;
    CUndoList (*score).AddTask (std::move (task));
    from.CopySettingsTo (to, true);
    // A duplicated track plays through the same instrument node as its source and gets no new one.
    // RebuildStrips will then find the shared node and mark the later track as duplicate.
    if (from.kind == kStripTrack && &from != &to)
        if (auto* unit = from.GetInsert(); unit != nullptr && unit->sources[0] != -1
                                           && LinearViews().services.assignSharedPlugin)
            LinearViews().services.assignSharedPlugin (to.index, unit->sources[0]);
    to.repaint();
    RebuildStrips();
    return true;
}

// ---- Info panel

CMixerInfoBtn::CMixerInfoBtn (int i, const juce::String& text) : juce::Button (text), index (i)
{
    // The button does not toggle by itself; ToggleCategory sets the state, as the MIDI/Audio
    // button depends on which half was hit.
    setClickingTogglesState (false);
}

void CMixerInfoBtn::paintButton (juce::Graphics& g, bool over, bool)
{
    const auto area = getLocalBounds().toFloat().reduced (1.0f);
    const bool on = getToggleState();
    const auto lit = juce::Colour (0xff4dc3ea), unlit = juce::Colour (0xff3a3a3a);
    g.setGradientFill (juce::ColourGradient (unlit.brighter (over ? 0.3f : 0.1f), 0, 0, unlit.darker (0.3f), 0,
                                             (float) getHeight(), false));
    g.fillRoundedRectangle (area, 3.0f);
    g.setColour (juce::Colours::black);
    g.drawRoundedRectangle (area, 3.0f, 1.5f);
    g.setFont (UIFont (12.0f, "Bold"));
    // The fourth button is drawn as a switch with two halves and returns early. The colour table
    // further down has three entries, so index 3 must not get that far.
    if (index == 3)
    {
        const auto left = getLocalBounds().removeFromLeft (getWidth() / 2);
        const auto right = getLocalBounds().removeFromRight (getWidth() / 2);
        g.setColour (midiSelected ? lit : juce::Colours::grey);
        g.drawText ("MIDI", left, juce::Justification::centred);
        g.setColour (! midiSelected ? lit : juce::Colours::grey);
        g.drawText ("Audio", right, juce::Justification::centred);
        g.setColour (juce::Colours::black);
        g.fillRect (getWidth() / 2, 3, 1, getHeight() - 6);
        return;
    }
    static const juce::Colour text[] = {juce::Colour (0xffe0e0a0), juce::Colour (0xffa0c0e0), juce::Colour (0xffd0a0e0)};
    g.setColour (on ? text[index] : juce::Colours::grey);
    g.drawText (getButtonText(), getLocalBounds(), juce::Justification::centred);
}

CMixerInfo::CMixerInfo()
{
    setName ("Mixer Info");
    static const char* const names[] = {"Tracks", "Groups", "Effects", "MIDI"};
    for (int i = 0; i < 4; ++i)
    {
        buttons[(size_t) i] = std::make_unique<CMixerInfoBtn> (i, names[i]);
        // Tracks, groups and effects start out shown.
        buttons[(size_t) i]->setToggleState (i < 3, juce::dontSendNotification);
        buttons[(size_t) i]->addListener (this);
        addAndMakeVisible (*buttons[(size_t) i]);
    }
    addButton.addListener (this);
    addAndMakeVisible (addButton);
    master.SetKind (kStripMaster);
    // The master's unit is found by kind alone; the index is not used in that lookup.
    master.index = 0;
    master.midiControl = false;
    addAndMakeVisible (master);
    MixerViews().info = this;
}

CMixerInfo::~CMixerInfo()
{
    if (MixerViews().info == this)
        MixerViews().info = nullptr;
}

void CMixerInfo::resized()
{
    const int w = getWidth(), h = getHeight();
    // In a pane lower than the strips they start at its top, where the mixer's strips do.
    const int top = std::max (h, kStripsHeight) - kStripsHeight - scrollY;
    master.setBounds (w - 244, top, MixerViews().stripWidth + 10, kStripHeight);
    for (int i = 0; i < 4; ++i)
        buttons[(size_t) i]->setBounds (w - 124, top + 30 * i, 100, 26);
    // The small add button sits beside the Groups button and is placed from its bounds, so the
    // loop has to run first.
    addButton.setBounds (buttons[1]->getRight() + 5, buttons[1]->getY() + 8, 10, 10);
}

void CMixerInfo::paint (juce::Graphics& g)
{
    g.fillAll (ThemeColour (ThemeRole::GroupBack));
}

void CMixerInfo::AddGroupBus()
{
    auto* g = MixerGraph();
    auto* engine = TheAudioEngine();
    // There is one strip for each possible group, so no bus is added beyond kGroups.
    if (g == nullptr || (int) g->groupUnits.size() >= CMixerView::kGroups)
        return;
    // The engine adds the bus when the mixer shows its current graph. For any other graph the unit
    // is built here, with its type set before Init is called.
    if (engine != nullptr && engine->GetCurrentGraph() == g)
        engine->AddGroupBus();
    else
    {
        g->groupUnits.emplace_back();
        g->groupUnits.back().type = kInsertGroup;
        g->groupUnits.back().Init (*g);
    }
    if (view != nullptr)
        view->RebuildStrips();
    UpdateAddGroupButton();
}

void CMixerInfo::ToggleCategory (int i, bool leftHalf)
{
    auto& b = *buttons[(size_t) i];
    if (i == 3)
    {
        // The fourth button does not toggle: the left half selects MIDI and the right half audio,
        // and repeating a click changes nothing.
        b.midiSelected = leftHalf;
        b.setToggleState (! leftHalf, juce::dontSendNotification);
        if (view != nullptr && LinearScore() != nullptr)
            view->midiView = leftHalf;
    }
    else
    {
        const bool on = ! b.getToggleState();
        b.setToggleState (on, juce::dontSendNotification);
        // The conditional picks one of the view's three flags, and the assignment goes to the flag
        // picked.
        if (view != nullptr)
            (i == 0 ? view->showTracks : i == 1 ? view->showGroups : view->showEffects) = on;
    }
    b.repaint();
    if (view != nullptr)
        view->RebuildStrips();
}

void CMixerInfo::buttonClicked (juce::Button* b)
{
    if (b == &addButton)
    {
        AddGroupBus();
        return;
    }
    for (int i = 0; i < 4; ++i)
        if (b == buttons[(size_t) i].get())
        {
            // A button click carries no position, so it is read from the mouse. On a button 100
            // pixels wide, x = 30 is the left half. Only the MIDI/Audio button uses it.
            const auto p = b->getMouseXYRelative();
            ToggleCategory (i, p.x < b->getWidth() / 2);
        }
}

void CMixerInfo::ApplyMenu (int id)
{
    if (id == 1)
    {
        // Switches between widths 80 and 50. At 50 CBusComponent::resized uses its narrow layout.
        // The master strip belongs to this panel, not to the view, so it needs the resized call
        // below.
        MixerViews().stripWidth = MixerViews().stripWidth == 80 ? 50 : 80;
        if (view != nullptr)
            view->RebuildStrips();
        resized();
    }
    else if (id == 2)
        AddGroupBus();
}

void CMixerInfo::mouseDown (const juce::MouseEvent& e)
{
    if (! e.mods.isPopupMenu())
        return;
    juce::PopupMenu menu;
    menu.addItem (1, "Narrow channel strips", true, MixerViews().stripWidth == 50);
    auto* g = MixerGraph();
    if (g != nullptr && (int) g->groupUnits.size() < CMixerView::kGroups)
        menu.addItem (2, "Add group channel");
    menu.showMenuAsync (juce::PopupMenu::Options().withMousePosition(),
                        [safe = juce::Component::SafePointer<CMixerInfo> (this)] (int id)
                        {
                            // The menu returns at once and answers later, when the panel may
                            // already be deleted.
                            if (safe != nullptr)
                                safe->ApplyMenu (id);
                        });
}

void CMixerInfo::UpdateAddGroupButton()
{
    auto* g = MixerGraph();
    if (LinearScore() == nullptr)
        return;
    addButton.setEnabled (g != nullptr && (int) g->groupUnits.size() < CMixerView::kGroups);
    master.Refresh();
}

// ---- Undoable mixer edits

CDragBusTask::CDragBusTask (CScore& score, int k, int i) : kind (k), index (i)
{
    // ok stays false on every early return, so the caller can tell whether the state was saved
    // before it changes the target.
    if (! Begin (&score, "Duplicate bus"))
        return;
    auto* unit = UnitOf (kind, index);
    if (unit == nullptr)
        return;
    // A full copy of the unit as it is before the drop, including the numbers of its effect nodes.
    // CopySettingsTo leaves those nodes in the graph so that the numbers stay valid for undo.
    savedUnit = *unit;
    if (auto* view = MixerViews().view)
    {
        auto& strip = kind == kStripTrack ? view->trackStrips[(size_t) std::clamp (index, 0, 127)]
                                          : view->groupStrips[(size_t) std::clamp (index, 0, 7)];
        savedKind = strip.kind;
        savedMidiTrack = strip.midiTrack;
        savedOutputBus = strip.outputBus;
    }
    if (kind == kStripTrack)
        if (auto* track = score.GetTrack (index))
            std::copy (std::begin (track->voices), std::end (track->voices), savedVoices.begin());
    ok = true;
}

void CDragBusTask::Exchange()
{
    CScoreTask::Exchange();
    auto* g = MixerGraph();
    auto* unit = UnitOf (kind, index);
    if (auto* view = MixerViews().view)
    {
        auto& strip = kind == kStripTrack ? view->trackStrips[(size_t) std::clamp (index, 0, 127)]
                                          : view->groupStrips[(size_t) std::clamp (index, 0, 7)];
        // Saved and live values change places, so the same method serves undo and redo: each call
        // leaves the other state in the task.
        std::swap (strip.kind, savedKind);
        std::swap (strip.midiTrack, savedMidiTrack);
        std::swap (strip.outputBus, savedOutputBus);
    }
    if (unit != nullptr && g != nullptr)
    {
        // Member-wise, rewired: the live unit's connections go, the saved one's come back.
        unit->Disconnect (*g);
        // The swap has to lie between the two calls: Disconnect works with the node numbers the
        // unit held until now, Connect with those that have just come back.
        std::swap (*unit, savedUnit);
        unit->Connect (*g);
    }
    if (kind == kStripTrack)
        if (auto* score = GetScore(); score != nullptr)
            if (auto* track = score->GetTrack (index))
                std::swap_ranges (std::begin (track->voices), std::end (track->voices), savedVoices.begin());
    if (auto* view = MixerViews().view)
        view->RebuildStrips();
}

void ReassertTrackRouting (CAudioProcessorGraph& g, CScore& score)
{
    const auto holds = [] (const audio::TInsert& u, int node)
    { return std::find (std::begin (u.sources), std::end (u.sources), node) != std::end (u.sources); };
    for (int t = 0; t < score.GetTracks().Count(); ++t)
    {
        const auto& track = score.GetTracks()[t];
        // A track without a valid unit has nothing to route and is passed over.
        if (track.insertIndex < 0 || track.insertIndex >= (int) g.trackUnits.size())
            continue;
        const int node = g.trackUnits[(size_t) track.insertIndex].outputNode;
        if (node == -1)
            continue;
        const int bus = track.groupBus;
        // A group number outside the list, -1 included, sends the track to the master.
        audio::TInsert* want = bus >= 0 && bus < (int) g.groupUnits.size() ? &g.groupUnits[(size_t) bus] : &g.master;
        // The output node is first taken from the places it does not belong to and then added
        // where it is missing. A track already routed correctly is not touched, so the call can be
        // repeated without adding a source twice.
        if (want != &g.master && holds (g.master, node))
            g.master.RemoveSource (g, node);
        for (auto& group : g.groupUnits)
            if (&group != want && holds (group, node))
                group.RemoveSource (g, node);
        if (! holds (*want, node))
            want->AddSource (g, node);
    }
}

namespace
{
// Takes a group unit out of the mix: its inputs and effect chain, its place among the
// master's sources and its sends to the effect buses. Its nodes stay in the graph.
void IsolateGroupUnit (CAudioProcessorGraph& g, const audio::TInsert& u)
{
    u.Disconnect (g);
    if (u.outputNode != -1)
        g.master.RemoveSource (g, u.outputNode);
    // Send i feeds effect bus i. The send node leaves that bus's sources and then loses its
    // remaining connections, which is why AttachGroupUnit has to wire it up again.
    for (int i = 0; i < audio::TInsert::kSlots; ++i)
        if (const int send = u.sendNodes[i]; send != -1)
        {
            if (i < (int) g.effectUnits.size())
                g.effectUnits[(size_t) i].RemoveSource (g, send);
            g.DisconnectAll (send);
        }
}

// Puts an isolated group unit back into the mix.
void AttachGroupUnit (CAudioProcessorGraph& g, const audio::TInsert& u)
{
    u.Connect (g);
    if (u.outputNode != -1)
        g.master.AddSource (g, u.outputNode);
    for (int i = 0; i < audio::TInsert::kSlots; ++i)
        if (const int send = u.sendNodes[i]; send != -1 && u.outputNode != -1)
        {
            // The group's output feeds the send node with both channels, 0 and 1, before the node
            // is added to the effect bus again.
            g.Connect (u.outputNode, 0, send, 0);
            g.Connect (u.outputNode, 1, send, 1);
            if (i < (int) g.effectUnits.size())
                g.effectUnits[(size_t) i].AddSource (g, send);
        }
}
} // namespace

CMixerGroupTask::CMixerGroupTask (CScore& score, int b) : bus (b)
{
    auto* g = MixerGraph();
    // The tests run from left to right, so the step is begun and the tracks are saved only for a
    // bus that exists. On failure ok stays false and nothing has been removed.
    if (g == nullptr || bus < 0 || bus >= (int) g->groupUnits.size() || ! Begin (&score, "Delete Group Bus")
        || ! SaveTracks())
        return;
    // Node numbers have meaning only in the graph they came from; the token lets the destructor
    // and Exchange recognise that graph later.
    graphToken = g->ownerToken;
    for (int t = 0; t < score.GetTracks().Count(); ++t)
    {
        auto& track = score.GetTracks()[t];
        // Tracks on the bus lose their group, and higher bus numbers move down by one to match the
        // list after the erase. When bus 1 is deleted, a track on 1 gets -1 and a track on 3 gets
        // 2.
        if (track.groupBus == bus)
        {
            if (LinearViews().services.setTrackOutputBus)
                LinearViews().services.setTrackOutputBus (t, -1);
            track.SetGroupBus (-1, false);
        }
        else if (track.groupBus > bus)
            track.SetGroupBus (track.groupBus - 1, false);
    }
    // The unit leaves the bus list out of the mix; its nodes stay while this step can undo.
    removed = g->groupUnits[(size_t) bus];
    // The unit has been copied before this, since erase destroys it and moves the later ones down.
    g->groupUnits.erase (g->groupUnits.begin() + bus);
    IsolateGroupUnit (*g, removed);
    // The track routing is checked only now, when the new bus numbers and the shortened list
    // agree.
    ReassertTrackRouting (*g, score);
    busRemoved = true;
    ok = true;
}

CMixerGroupTask::~CMixerGroupTask()
{
    // Nodes only this step still names go with it.
    auto* g = MixerGraph();
    // The nodes are removed only if the bus is out of the graph when the step is dropped. After an
    // undo the live bus uses them again, and in another graph the same numbers would mean other
    // nodes.
    if (! ok || ! busRemoved || g == nullptr || g->ownerToken != graphToken)
        return;
    for (int e : removed.effectNodes)
        if (e != -1)
            g->RemoveProcessor (e);
    for (int s : removed.sendNodes)
        if (s != -1)
            g->RemoveProcessor (s);
    if (removed.outputNode != -1)
        g->RemoveProcessor (removed.outputNode);
}

void CMixerGroupTask::Exchange()
{
    CScoreTask::Exchange();
    auto* g = MixerGraph();
    auto* score = GetScore();
    // With another graph shown, the saved node numbers do not apply, so the bus list is left
    // untouched.
    if (! ok || g == nullptr || score == nullptr || g->ownerToken != graphToken)
        return;
    // The bus comes back with its live neighbours kept as they are now.
    if (busRemoved && bus <= (int) g->groupUnits.size())
    {
        // Equality with the size is allowed in the test above: with three groups left, bus 3 goes
        // back at the end of the list.
        g->groupUnits.insert (g->groupUnits.begin() + bus, removed);
        AttachGroupUnit (*g, removed);
        busRemoved = false;
    }
    else if (! busRemoved && bus < (int) g->groupUnits.size())
    {
        // For a redo the unit is copied again, so changes made to the bus since the undo are kept
        // for the next one.
        removed = g->groupUnits[(size_t) bus];
        g->groupUnits.erase (g->groupUnits.begin() + bus);
        IsolateGroupUnit (*g, removed);
        busRemoved = true;
    }
    for (int t = 0; t < score->GetTracks().Count(); ++t)
        score->GetTracks()[t].SetGroupBus (score->GetTracks()[t].groupBus, false);
    // The same check as in the constructor, run after the bus list and the tracks' bus numbers
    // have changed.
    ReassertTrackRouting (*g, *score);
    if (auto* view = MixerViews().view)
    {
        view->SyncGroupFaders();
        view->RebuildStrips();
        view->repaint();
    }
    if (auto* info = MixerViews().info)
        info->UpdateAddGroupButton();
}

bool DeleteGroupBus (int bus)
{
    auto* score = LinearScore();
    if (score == nullptr)
        return false;
    // The task's constructor already takes the bus out. AddTask then records the finished step, so
    // nothing more is removed here; when ok is false the task is dropped.
    auto task = std::make_unique<CMixerGroupTask> (*score, bus);
    if (! task->ok)
        return false;
    CUndoList (*score).AddTask (std::move (task));
    if (auto* view = MixerViews().view)
        view->RebuildStrips();
    if (auto* info = MixerViews().info)
        info->UpdateAddGroupButton();
    return true;
}
} // namespace kantorel
