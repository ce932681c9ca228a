// The built-in equaliser and reverb: their parameter laws, stable filters at every
// setting, saved states, and their place in a routing unit's effect slot.

#include "AudioFixture.h"

#include "audio/EffectProcessors.h"
#include "audio/GMProcessorEditor.h"

#include <cmath>

using namespace kantorel;
using kantorel::test::AudioTest;

namespace
{
juce::MemoryBlock StateOf (juce::AudioProcessor& p)
{
    juce::MemoryBlock m;
    p.getStateInformation (m);
    return m;
}

void SetState (juce::AudioProcessor& p, const juce::XmlElement& e)
{
    juce::MemoryBlock m;
    juce::AudioProcessor::copyXmlToBinary (e, m);
    p.setStateInformation (m.getData(), (int) m.getSize());
}

// Runs a sine of the frequency through the processor; the output's peak over the last
// half of the buffer against the input's (1).
float SineGain (juce::AudioProcessor& p, double rate, double hz, int channels = 2)
{
    const int n = (int) rate / 2;
    juce::AudioBuffer<float> buffer (channels, n);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < n; ++i)
            buffer.setSample (c, i, (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / rate));
    juce::MidiBuffer midi;
    p.prepareToPlay (rate, n);
    p.processBlock (buffer, midi);
    float peak = 0.0f;
    for (int c = 0; c < channels; ++c)
        for (int i = n / 2; i < n; ++i)
        {
            const float v = buffer.getSample (c, i);
            if (!std::isfinite (v))
                return std::numeric_limits<float>::infinity();
            peak = std::max (peak, std::abs (v));
        }
    return peak;
}

TEST (Equalizer, ParametersMapToBandSettings)
{
    CEQProcessor eq;
    EXPECT_EQ (eq.getParameters().size(), 15);
    // Neutral defaults: the low-pass open at 20 kHz, the high-pass at 20 Hz, unity gains.
    EXPECT_FLOAT_EQ (eq.GetFrequency (0), 20000.0f);
    EXPECT_FLOAT_EQ (eq.GetFrequency (1), 20.0f);
    EXPECT_NEAR (eq.GetFrequency (4), 12000.0f * 0.999f + 20.0f, 0.01f);
    EXPECT_FLOAT_EQ (eq.GetQ (2), 1.0f);
    EXPECT_FLOAT_EQ (eq.GetGainValue (3), 0.5f);
    eq.SetParameter (0, 0.0f);
    EXPECT_FLOAT_EQ (eq.GetFrequency (0), 20.0f);
    eq.SetParameter (0, 1.0f);
    EXPECT_FLOAT_EQ (eq.GetFrequency (0), 20000.0f);
    // Q runs from 0.1 to 10 on a log scale, at every rate.
    eq.prepareToPlay (48000.0, 256);
    for (const auto& [value, q] : {std::pair {0.0f, 0.1f}, {0.5f, 1.0f}, {1.0f, 10.0f}, {0.25f, 0.316228f}})
    {
        eq.SetParameter (4, value);
        EXPECT_NEAR (eq.GetQ (1), q, 1.0e-4f) << value;
    }
    eq.SetParameter (15, 0.1f);
    eq.SetParameter (-1, 0.1f);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ (eq.GetParameter (i), eq.getParameters()[i]->getValue());
}

TEST (Equalizer, HalfGainIsNeutralAndEverySettingStaysFinite)
{
    // A new equaliser leaves the sound as it is across the range.
    for (const double hz : {50.0, 1000.0, 10000.0})
    {
        CEQProcessor fresh;
        EXPECT_NEAR (SineGain (fresh, 48000.0, hz), 1.0f, 0.06f) << hz;
    }
    CEQProcessor eq;
    eq.SetParameter (0, 1.0f); // the low-pass at 20 kHz
    eq.SetParameter (3, 0.0f); // the high-pass at 20 Hz
    for (int band = 2; band < 5; ++band)
        eq.SetParameter (band * 3 + 2, 0.5f);
    EXPECT_NEAR (SineGain (eq, 44100.0, 1000.0), 1.0f, 0.06f);

    // Extremes at a rate whose Nyquist limit lies below the top frequency: a Q and a gain
    // of 0 and a frequency above the limit must not make the filters blow up.
    for (const float v : {0.0f, 1.0f})
        for (const double rate : {22050.0, 32000.0, 44100.0})
        {
            CEQProcessor extreme;
            for (int i = 0; i < 15; ++i)
                extreme.SetParameter (i, v);
            const float gain = SineGain (extreme, rate, 440.0);
            EXPECT_TRUE (std::isfinite (gain)) << "value " << v << " at " << rate;
            EXPECT_LT (gain, 1.0e4f) << "value " << v << " at " << rate;
        }
}

TEST (Equalizer, StateKeepsTheValues)
{
    CEQProcessor eq;
    eq.SetParameter (7, 0.125f);
    eq.SetParameter (14, 0.9f);
    const auto state = StateOf (eq);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "EQSettings");

    CEQProcessor back;
    back.setStateInformation (state.getData(), (int) state.getSize());
    for (int i = 0; i < 15; ++i)
        EXPECT_FLOAT_EQ (back.GetParameter (i), eq.GetParameter (i)) << i;
    // An element without values, another element and noise change nothing.
    SetState (back, juce::XmlElement ("EQSettings"));
    SetState (back, juce::XmlElement ("ReverbSettings"));
    back.setStateInformation ("noise", 5);
    EXPECT_FLOAT_EQ (back.GetParameter (7), 0.125f);
}

TEST (Reverb, RestoringAnEmptyRecordGivesTheRestoreDefaults)
{
    CReverbProcessor reverb;
    EXPECT_FLOAT_EQ (reverb.GetParameter (0), 0.5f); // the framework's own defaults first
    EXPECT_FLOAT_EQ (reverb.GetParameter (2), 0.33f);
    SetState (reverb, juce::XmlElement ("ReverbSettings"));
    const float expected[5] = {0.75f, 0.5f, 0.75f, 0.5f, 0.5f};
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ (reverb.GetParameter (i), expected[i]) << CReverbProcessor::GetParameterName (i);
    // The audio thread applies the record at its next block.
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    juce::MidiBuffer midi;
    reverb.processBlock (buffer, midi);
    EXPECT_FLOAT_EQ (reverb.GetAppliedParameters().roomSize, 0.75f);
    EXPECT_FLOAT_EQ (reverb.GetAppliedParameters().width, 0.5f);

    // A round trip of the state, and an element of another name that changes nothing.
    reverb.SetParameter (1, 0.2f);
    reverb.SetParameter (5, 0.9f); // re-applies the record unchanged
    const auto state = StateOf (reverb);
    CReverbProcessor back;
    back.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_FLOAT_EQ (back.GetParameter (1), 0.2f);
    SetState (back, juce::XmlElement ("EQSettings"));
    EXPECT_FLOAT_EQ (back.GetParameter (1), 0.2f);
    EXPECT_EQ (CReverbProcessor::GetParameterName (5), "");
}

TEST (Reverb, AMonoBlockIsReverberated)
{
    CReverbProcessor reverb;
    reverb.SetParameter (3, 0.0f); // no dry signal: what comes out is the reverb's
    juce::AudioBuffer<float> buffer (1, 8192);
    buffer.clear();
    buffer.setSample (0, 0, 1.0f);
    juce::MidiBuffer midi;
    reverb.prepareToPlay (44100.0, 8192);
    reverb.processBlock (buffer, midi);
    EXPECT_GT (buffer.getMagnitude (0, 2000, 6000), 1.0e-3f);
}

struct EffectSlotTest : AudioTest
{
};

TEST_F (EffectSlotTest, BuiltInEffectsGoIntoSlotsAndComeBackFromTheFile)
{
    auto& e = MakeOffline();
    e.CreateGraph();
    auto& g = *e.GetCurrentGraph();
    auto* unit = e.GetUnit (kInsertEffect, 0);
    e.SetInternalEffect (*unit, 0, CAudioDeviceEngine::kEffectReverb);
    e.SetInternalEffect (*unit, 1, CAudioDeviceEngine::kEffectEqualizer);
    ASSERT_NE (g.Get<CReverbProcessor> (unit->effectNodes[0]), nullptr);
    ASSERT_NE (g.Get<CEQProcessor> (unit->effectNodes[1]), nullptr);
    EXPECT_EQ (unit->EntryNode(), unit->effectNodes[0]);
    EXPECT_EQ (e.CreateEffectNode (5), -1); // no known effect plug-ins
    g.Get<CReverbProcessor> (unit->effectNodes[0])->SetParameter (0, 0.125f);
    g.Get<CEQProcessor> (unit->effectNodes[1])->SetParameter (2, 0.25f);

    const auto text = e.WriteGraphXml (g, {})->toString();
    e.CreateGraph();
    e.ReadGraphXml (*juce::parseXML (text));
    auto& back = *e.GetCurrentGraph();
    const auto& read = back.effectUnits[0];
    auto* reverb = back.Get<CReverbProcessor> (read.effectNodes[0]);
    auto* eq = back.Get<CEQProcessor> (read.effectNodes[1]);
    ASSERT_NE (reverb, nullptr);
    ASSERT_NE (eq, nullptr);
    EXPECT_FLOAT_EQ (reverb->GetParameter (0), 0.125f);
    EXPECT_FLOAT_EQ (eq->GetParameter (2), 0.25f);
}
} // namespace

namespace
{
TEST (GmPlayerEditor, ShowsItsTitleAndTwoSlidersThatChangeNothing)
{
    CGMProcessor player (1);
    ASSERT_TRUE (player.hasEditor());
    std::unique_ptr<juce::AudioProcessorEditor> editor (player.createEditor());
    auto* e = dynamic_cast<CGMProcessorEditor*> (editor.get());
    ASSERT_NE (e, nullptr);
    EXPECT_EQ (e->title.getText(), "GM Player 2");
    EXPECT_EQ (e->getWidth(), 200);
    e->setSize (400, 200);
    EXPECT_EQ (e->gain.getBounds(), juce::Rectangle<int> (20, 60, 150, 40));
    EXPECT_EQ (e->delay.getBounds(), juce::Rectangle<int> (200, 60, 150, 40));
    EXPECT_EQ (e->gain.getName(), "gain");
    EXPECT_EQ (e->gainLabel.getText(), "Throughput level:");
    EXPECT_EQ (e->delayLabel.getText(), "Delay:");
    EXPECT_EQ (e->gain.getMaximum(), 1.0);
    EXPECT_EQ (e->delay.getInterval(), 0.01);
    EXPECT_EQ (e->constrainer.getMaximumWidth(), 800);
    EXPECT_EQ (e->constrainer.getMinimumHeight(), 150);
    juce::MemoryBlock state;
    e->gain.setValue (0.3);
    player.getStateInformation (state);
    EXPECT_EQ (state.getSize(), 0u); // nothing is stored
}
} // namespace

namespace
{
// The sample at which the reverb's first echo of an impulse comes out, dry signal off.
int FirstEcho (double rate)
{
    CReverbProcessor reverb;
    reverb.SetParameter (3, 0.0f);
    reverb.SetParameter (2, 1.0f);
    reverb.prepareToPlay (rate, 8192);
    juce::AudioBuffer<float> buffer (2, 8192);
    juce::MidiBuffer midi;
    // A silent block first, so that the levels have reached their settings.
    buffer.clear();
    reverb.processBlock (buffer, midi);
    buffer.clear();
    buffer.setSample (0, 0, 1.0f);
    buffer.setSample (1, 0, 1.0f);
    reverb.processBlock (buffer, midi);
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        if (std::abs (buffer.getSample (0, i)) > 1.0e-6f)
            return i;
    return -1;
}
} // namespace

TEST (Reverb, RunsAtTheRateItIsPreparedAtAndKeepsValuesInRange)
{
    // The echoes come at the same time in seconds, so at twice the samples at twice the rate.
    const int at44 = FirstEcho (44100.0), at88 = FirstEcho (88200.0);
    ASSERT_GT (at44, 0);
    EXPECT_NEAR (at88, 2 * at44, 4);

    CReverbProcessor reverb;
    reverb.SetParameter (0, 7.0f);
    EXPECT_FLOAT_EQ (reverb.GetParameter (0), 1.0f);
    reverb.SetParameter (1, -3.0f);
    EXPECT_FLOAT_EQ (reverb.GetParameter (1), 0.0f);
    reverb.SetParameter (2, std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE (std::isfinite (reverb.GetParameter (2)));
}
