/*
 * Runs a five-band equaliser and a reverb whose settings are hosted parameters holding values from
 * 0 to 1. In the equaliser the callback given to each parameter turns its value into hertz, Q or
 * gain in a band's atomics, and processBlock designs every filter again from those at the start of
 * each block. In the reverb the callback only raises a flag, and processBlock copies all five
 * values into the reverb when it finds the flag raised. Both save the plain 0 to 1 values as XML
 * attributes and restore them through the same parameters.
 */
#include "audio/EffectProcessors.h"

#include <cmath>

namespace kantorel
{
// The one shared instance, built on the first call. Its makers start empty, so both createEditor
// methods fall back to the generic editor until something is registered here.
EffectEditorsState& EffectEditors()
{
    static EffectEditorsState state;
    return state;
}

namespace
{
// In hertz and indexed by EBandKind, like the names below: reordering the enum means reordering
// both tables.
constexpr float kNominal[CEQProcessor::kBands] = {60.0f, 1000.0f, 4000.0f, 8000.0f, 12000.0f};
const char* const kBandNames[CEQProcessor::kBands] = {"Low Pass", "High Pass", "Low Shelf", "High Shelf", "Peak"};
const char* const kSettingNames[3] = {"Frequency", "Q", "Gain"};

const char* const kReverbNames[CReverbProcessor::kParameters] = {"Room Size", "Damping", "Wet Level", "Dry Level",
                                                                 "Width"};
// These names are the saved format: after a rename, older states no longer match and the attribute
// takes its restore default. The order is that of the parameter numbers processBlock reads, 0 for
// room size up to 4 for width.
const char* const kReverbAttributes[CReverbProcessor::kParameters] = {"roomSize", "damping", "wetLevel", "dryLevel",
                                                                      "width"};
// What a restored "ReverbSettings" gives an attribute it lacks.
constexpr float kReverbRestoreDefaults[CReverbProcessor::kParameters] = {0.75f, 0.5f, 0.75f, 0.5f, 0.5f};
} // namespace

// ---- equaliser

CEQProcessor::CEQProcessor()
{
    for (int i = 0; i < kParameters; ++i)
    {
        // Parameters lie band by band, three to a band: i = 13 gives band 4 and setting 1, the Q
        // of the peak. For a frequency the start value is the nominal one over 20000, so the low
        // shelf gets 4000 / 20000 = 0.2, which ApplyParameter turns into 4016 Hz.
        const int band = i / 3, setting = i % 3;
        // Neutral at first: the low-pass open at the top, the high-pass at the bottom, the
        // shelves and the peak at unity gain with a Q of 1.
        const float initial = setting == 0 ? (band == kLowPass ? 1.0f : band == kHighPass ? 0.0f : kNominal[band] / 20000.0f)
                              : setting == 1 ? 0.5f
                                             : 0.5f;
        auto p = std::make_unique<CInternalParameter> ("eq" + juce::String (i),
                                                       juce::String (kBandNames[band]) + " " + kSettingNames[setting],
                                                       initial, [this, i] (float v) { ApplyParameter (i, v); });
        // The raw pointer is taken before ownership moves to the base class, which keeps the
        // parameter as long as the processor lives.
        parameters[(size_t) i] = p.get();
        addHostedParameter (std::move (p));
        // Brings the band's atomics in line with the start value; their member defaults are the
        // same for every band.
        ApplyParameter (i, initial);
    }
}

void CEQProcessor::fillInPluginDescription (juce::PluginDescription& d) const
{
    DescribeInternal (d, "Equalizer", "Internal Equalizer", false, 2, 2, true);
}

float CEQProcessor::GetParameter (int i) const
{
    return i >= 0 && i < kParameters ? parameters[(size_t) i]->getValue() : 0.0f;
}

void CEQProcessor::SetParameter (int i, float value)
{
    // The finite test must come before the clamp: every comparison with NaN is false, so jlimit
    // would hand a NaN on into the filter design.
    if (i >= 0 && i < kParameters && std::isfinite (value))
        parameters[(size_t) i]->setValue (juce::jlimit (0.0f, 1.0f, value));
}

// Translates a 0 to 1 value into what Design expects and stores it atomically, so the audio thread
// can read it without a lock.
void CEQProcessor::ApplyParameter (int i, float value)
{
    auto& band = bands[(size_t) (i / 3)];
    switch (i % 3)
    {
        case 0:
            // Linear from 20 Hz at 0 to 20000 Hz at 1; 0.5 gives 10010 Hz.
            band.frequency.store (value * 19980.0f + 20.0f);
            break;
        case 1:
            band.q.store (QForValue (value));
            break;
        default:
            // Stored as it is; Design doubles it, which makes 0.5 unity gain.
            band.gain.store (value);
            break;
    }
}

float CEQProcessor::QForValue (float value)
{
    // Equal steps of the value multiply Q by equal factors: 0.75 gives about 3.16.
    return 0.1f * std::pow (100.0f, juce::jlimit (0.0f, 1.0f, value));
}

// Pure function of its arguments, shared by prepareToPlay and processBlock so that both design
// alike. The low-pass and high-pass use only the frequency; Q and gain shape the shelves and the
// peak.
juce::IIRCoefficients CEQProcessor::Design (int kind, double sampleRate, float frequency, float q, float gain)
{
    const double nyquist = sampleRate * 0.5;
    // At 44100 Hz the ceiling is 22050 * 0.98 = 21609 Hz, so the full 20000 Hz range fits; at
    // 32000 Hz it is 15680 Hz, and an open low-pass settles there.
    const double f = juce::jlimit (10.0, nyquist * 0.98, (double) frequency);
    const double qq = std::max ((double) q, 0.01);
    // A gain of 0.5 gives factor 1 (no change) and 1.0 gives 2 (about +6 dB). The floor keeps a
    // gain of 0 from becoming a factor of 0, by which the peak design would divide.
    const float factor = std::max (2.0f * gain, 1.0e-4f);
    switch (kind)
    {
        case kLowPass:
            return juce::IIRCoefficients::makeLowPass (sampleRate, f);
        case kHighPass:
            return juce::IIRCoefficients::makeHighPass (sampleRate, f);
        case kLowShelf:
            return juce::IIRCoefficients::makeLowShelf (sampleRate, f, qq, factor);
        case kHighShelf:
            return juce::IIRCoefficients::makeHighShelf (sampleRate, f, qq, factor);
        default:
            return juce::IIRCoefficients::makePeakFilter (sampleRate, f, qq, factor);
    }
}

void CEQProcessor::prepareToPlay (double sampleRate, int block)
{
    CPluginInstance::prepareToPlay (sampleRate, block);
    // A rate of zero or less keeps the previous one, at first 44100, so Design never works with a
    // Nyquist limit of zero.
    if (sampleRate > 0.0)
        rate.store (sampleRate);
    for (int b = 0; b < kBands; ++b)
    {
        const auto c = Design (b, rate.load(), GetFrequency (b), GetQ (b), GetGainValue (b));
        for (auto& chain : filters)
        {
            chain[b].setCoefficients (c);
            // Clears the filter's memory so that nothing from earlier playback rings into the new
            // start. processBlock leaves out this reset on purpose of continuity: its new
            // coefficients carry on from the running state.
            chain[b].reset();
        }
    }
}

void CEQProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const double sampleRate = rate.load();
    for (int b = 0; b < kBands; ++b)
    {
        const auto c = Design (b, sampleRate, GetFrequency (b), GetQ (b), GetGainValue (b));
        for (auto& chain : filters)
            chain[b].setCoefficients (c);
    }
    const int n = buffer.getNumSamples();
    // There are two filter chains, so a mono buffer uses the first and channels beyond the second
    // pass through unchanged. The bands run in series, each in place on the output of the one
    // before.
    for (int ch = 0; ch < 2 && ch < buffer.getNumChannels(); ++ch)
        for (int b = 0; b < kBands; ++b)
            filters[ch][b].processSamples (buffer.getWritePointer (ch), n);
}

juce::AudioProcessorEditor* CEQProcessor::createEditor()
{
    if (auto& make = EffectEditors().makeEqualizerEditor)
        return make (*this);
    return new juce::GenericAudioProcessorEditor (*this);
}

// The state carries the fifteen values ("p0" to "p14"), so that a saved equaliser comes
// back as it was; an element without them changes nothing.
void CEQProcessor::getStateInformation (juce::MemoryBlock& data)
{
    // Twenty decimals in plain notation, so that a float between 0 and 1 loses practically nothing
    // on its way through text.
    juce::XmlElement e ("EQSettings");
    for (int i = 0; i < kParameters; ++i)
        e.setAttribute ("p" + juce::String (i), juce::String ((double) GetParameter (i), 20, false));
    copyXmlToBinary (e, data);
}

void CEQProcessor::setStateInformation (const void* data, int size)
{
    const auto e = getXmlFromBinary (data, size);
    if (e == nullptr || !e->hasTagName ("EQSettings"))
        return;
    // Attributes are taken one by one: a missing or non-finite one leaves that parameter at its
    // current value, and 1.7 is clamped to 1.
    for (int i = 0; i < kParameters; ++i)
        if (const auto name = "p" + juce::String (i); e->hasAttribute (name))
            if (const double v = e->getDoubleAttribute (name); std::isfinite (v))
                SetParameter (i, juce::jlimit (0.0f, 1.0f, (float) v));
}

// ---- reverb

CReverbProcessor::CReverbProcessor()
{
    // Starts from the framework reverb's own defaults, so the parameters agree with the reverb
    // before the first block.
    const auto p = reverb.getParameters();
    const float initial[kParameters] = {p.roomSize, p.damping, p.wetLevel, p.dryLevel, p.width};
    for (int i = 0; i < kParameters; ++i)
    {
        // The callback ignores the value it is given; processBlock reads all five back through
        // GetParameter.
        auto param = std::make_unique<CInternalParameter> ("reverb" + juce::String (i), kReverbNames[i], initial[i],
                                                           [this] (float) { changed.store (true); });
        parameters[(size_t) i] = param.get();
        addHostedParameter (std::move (param));
    }
}

void CReverbProcessor::fillInPluginDescription (juce::PluginDescription& d) const
{
    DescribeInternal (d, "Reverb", "Internal Reverb", false, 2, 2, true);
}

juce::String CReverbProcessor::GetParameterName (int i)
{
    return i >= 0 && i < kParameters ? juce::String (kReverbNames[i]) : juce::String();
}

float CReverbProcessor::GetParameter (int i) const
{
    return i >= 0 && i < kParameters ? parameters[(size_t) i]->getValue() : 0.0f;
}

// For a valid index and value the parameter's callback marks the change; otherwise no value
// changes, but the flag is raised all the same.
void CReverbProcessor::SetParameter (int i, float value)
{
    if (i >= 0 && i < kParameters && std::isfinite (value))
        parameters[(size_t) i]->setValue (juce::jlimit (0.0f, 1.0f, value));
    else
        changed.store (true);
}

void CReverbProcessor::prepareToPlay (double rate, int block)
{
    CPluginInstance::prepareToPlay (rate, block);
    // Only a new rate sizes the delay lines again (a preset applied at the graph's rate to
    // a playing node leaves them alone).
    if (rate > 0.0 && rate != reverbRate)
    {
        // Setting the rate also clears the reverb's buffers, which would cut off a ringing tail;
        // hence the comparison with the last rate.
        reverbRate = rate;
        reverb.setSampleRate (rate);
    }
}

void CReverbProcessor::reset()
{
    reverb.reset();
}

// The flag is cleared before the values are read. A change that arrives during the copying raises
// it again and is applied in the next block; clearing it afterwards could lose that change.
void CReverbProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // The framework's reverb is not safe to set while it runs: the record is applied here.
    if (changed.exchange (false))
    {
        // Starting from the current settings keeps the fields that have no parameter here, such as
        // the freeze mode.
        auto p = reverb.getParameters();
        p.roomSize = GetParameter (0);
        p.damping = GetParameter (1);
        p.wetLevel = GetParameter (2);
        p.dryLevel = GetParameter (3);
        p.width = GetParameter (4);
        reverb.setParameters (p);
    }
    const int n = buffer.getNumSamples();
    if (buffer.getNumChannels() == 1)
        reverb.processMono (buffer.getWritePointer (0), n);
    else if (buffer.getNumChannels() >= 2)
        reverb.processStereo (buffer.getWritePointer (0), buffer.getWritePointer (1), n);
}

juce::AudioProcessorEditor* CReverbProcessor::createEditor()
{
    if (auto& make = EffectEditors().makeReverbEditor)
        return make (*this);
    return new juce::GenericAudioProcessorEditor (*this);
}

void CReverbProcessor::getStateInformation (juce::MemoryBlock& data)
{
    juce::XmlElement e ("ReverbSettings");
    for (int i = 0; i < kParameters; ++i)
        e.setAttribute (kReverbAttributes[i], juce::String ((double) GetParameter (i), 20, false));
    copyXmlToBinary (e, data);
}

void CReverbProcessor::setStateInformation (const void* data, int size)
{
    const auto e = getXmlFromBinary (data, size);
    if (e == nullptr || !e->hasTagName ("ReverbSettings"))
        return;
    for (int i = 0; i < kParameters; ++i)
    {
        // Unlike the equaliser, a missing attribute does not keep the current value: without
        // "wetLevel" the wet level becomes 0.75, whatever it was.
        const double v = e->getDoubleAttribute (kReverbAttributes[i], kReverbRestoreDefaults[i]);
        parameters[(size_t) i]->setValue (std::isfinite (v) ? juce::jlimit (0.0f, 1.0f, (float) v)
                                                            : kReverbRestoreDefaults[i]);
    }
    // Raised once more after all five are written, so a block that ran in the middle and applied a
    // mixture is followed by one that applies the full set.
    changed.store (true);
}
} // namespace kantorel
