/*
 * Turns clock ticks into audible metronome clicks. MetronomeClick counts position in the beat and
 * bar, and at each beat start queues a note-on, with the note-off following some ticks later.
 * These messages pass through a FIFO in the one shared MetronomeState to SynthAudioSource, which
 * drains it on every audio block and feeds a synthesiser holding either a generated click sample
 * or a plain sine. CreateMetronome wires source, player and device together, and RemoveMetronome
 * takes them apart in reverse, so the device callback never outlives what it plays.
 */
#include "playback/Metronome.h"

#include "settings/AppearancePrefs.h"

namespace kantorel
{
namespace
{
struct SineWaveSound : juce::SynthesiserSound
{
    bool appliesToNote (int) override { return true; }
    bool appliesToChannel (int) override { return true; }
};

// Sine fallback voice. A step of 0 marks it idle, and a tail above 0 means it is fading out after
// a note-off.
struct SineWaveVoice : juce::SynthesiserVoice
{
    double phase = 0.0, step = 0.0, level = 0.0, tail = 0.0;
    bool canPlaySound (juce::SynthesiserSound* s) override { return dynamic_cast<SineWaveSound*> (s) != nullptr; }
    void startNote (int key, float velocity, juce::SynthesiserSound*, int) override
    {
        phase = 0.0;
        tail = 0.0;
        level = velocity * 0.15;
        // Phase advance per sample in radians, in equal temperament around key 69 = 440 Hz. Key 81
        // gives 880 Hz, about 0.125 radians at 44100 Hz.
        step = 2.0 * juce::MathConstants<double>::pi * 440.0 * std::pow (2.0, (key - 69) / 12.0) / getSampleRate();
    }
    void stopNote (float, bool allowTail) override
    {
        // Only the first stop that allows a tail starts the fade. A stop without one, or another
        // during the fade, frees the voice at once.
        if (allowTail && tail == 0.0)
            tail = 1.0;
        else
        {
            clearCurrentNote();
            step = 0.0;
        }
    }
    void pitchWheelMoved (int) override {}
    void controllerMoved (int, int) override {}
    void renderNextBlock (juce::AudioBuffer<float>& out, int start, int samples) override
    {
        if (step == 0.0)
            return;
        for (int i = 0; i < samples; ++i)
        {
            double s = std::sin (phase) * level;
            if (tail > 0.0)
            {
                s *= tail;
                tail *= 0.99;
                // Losing 1% per sample, the fade falls below 0.005 after 528 samples, about 12 ms
                // at 44100 Hz. The voice then frees itself for the next note.
                if (tail < 0.005)
                {
                    clearCurrentNote();
                    step = 0.0;
                    break;
                }
            }
            for (int c = 0; c < out.getNumChannels(); ++c)
                out.addSample (c, start + i, (float) s);
            phase += step;
        }
    }
};

void Queue (uint8_t status, uint8_t key, uint8_t velocity) { Metronome().fifo.Push ({status, key, velocity}); }
} // namespace

// Returns false and stores nothing when the queue is full.
bool CClickFifo::Push (const TClickMessage& m)
{
    int start1, size1, start2, size2;
    fifo.prepareToWrite (1, start1, size1, start2, size2);
    if (size1 + size2 < 1)
        return false;
    // The free slot may lie in either of the two ranges, because the ring can wrap.
    items[(size_t) (size1 > 0 ? start1 : start2)] = m;
    // Publishes the slot, so it must come after the item is written.
    fifo.finishedWrite (1);
    return true;
}

bool CClickFifo::Pop (TClickMessage& m)
{
    int start1, size1, start2, size2;
    fifo.prepareToRead (1, start1, size1, start2, size2);
    if (size1 + size2 < 1)
        return false;
    m = items[(size_t) (size1 > 0 ? start1 : start2)];
    fifo.finishedRead (1);
    return true;
}

SynthAudioSource::SynthAudioSource (CClickFifo& f) : fifo (f)
{
    // Each kind of voice accepts only its own kind of sound, so both can sit in the synth and the
    // loaded sound decides which one plays.
    for (int i = 0; i < 4; ++i)
    {
        synth.addVoice (new SineWaveVoice());
        synth.addVoice (new juce::SamplerVoice());
    }
    synth.addSound (new SineWaveSound());
    pending.ensureSize (CClickFifo::kCapacity * 4);
}

// On failure it returns false before touching the synth, leaving the sine sound in place.
bool SynthAudioSource::LoadClickSample()
{
    const auto& wav = ClickSampleWav();
    juce::WavAudioFormat format;
    // The stream reads the block without copying it, which works because ClickSampleWav returns a
    // static that outlives the reader.
    std::unique_ptr<juce::AudioFormatReader> reader (
        format.createReaderFor (new juce::MemoryInputStream (wav, false), true));
    if (reader == nullptr || reader->lengthInSamples <= 0)
        return false;
    juce::BigInteger keys;
    keys.setRange (0, 128, true);
    auto* sound = new juce::SamplerSound ("demo sound", *reader, keys, kClickSampleRootKey, 0.1, 0.1, 10.0);
    // Built before the source plays (CreateMetronome), so the sounds change unheard.
    synth.clearSounds();
    synth.addSound (sound);
    clickSample = true;
    return true;
}

const juce::MemoryBlock& ClickSampleWav()
{
    // A wood-block click: a 1760 Hz tone with a touch of its fifth above, 60 ms long,
    // falling away exponentially. Made once, as the WAV file the sampler reads.
    static const juce::MemoryBlock wav = []
    {
        constexpr double rate = 44100.0;
        constexpr int samples = 2646; // 60 ms
        juce::AudioBuffer<float> buffer (1, samples);
        for (int i = 0; i < samples; ++i)
        {
            const double t = i / rate;
            // The attack ramps up over 22 samples, about 0.5 ms, to avoid a jump at the start. By
            // 60 ms the decay is down to exp(-4.2), about 0.015.
            const double envelope = std::exp (-t * 70.0) * std::min (1.0, i / 22.0);
            const double tone = std::sin (2.0 * juce::MathConstants<double>::pi * 1760.0 * t)
                                + 0.3 * std::sin (2.0 * juce::MathConstants<double>::pi * 2640.0 * t);
            // The two tones peak at 1.3 at most, so 0.7 keeps the sum under 0.91 and clear of
            // clipping.
            buffer.setSample (0, i, (float) (0.7 * envelope * tone));
        }
        juce::MemoryBlock bytes;
        {
            juce::WavAudioFormat format;
            // The writer owns the stream. Both must be destroyed at the end of this scope, before
            // bytes is returned, so that the WAV header and block size are final.
            std::unique_ptr<juce::AudioFormatWriter> writer (
                format.createWriterFor (new juce::MemoryOutputStream (bytes, false), rate, 1, 16, {}, 0));
            if (writer != nullptr)
                writer->writeFromAudioSampleBuffer (buffer, 0, samples);
        }
        return bytes;
    }();
    return wav;
}

void ApplyClickSettings()
{
    const auto& p = Prefs();
    auto& m = Metronome();
    m.first = {p.AccentedPitch, p.AccentedVelocity, p.AccentedDuration, p.AccentedChannel, p.AccentedDevice};
    m.other = {p.UnaccentedPitch, p.UnaccentedVelocity, p.UnaccentedDuration, p.UnaccentedChannel, p.UnaccentedDevice};
}

void SynthAudioSource::prepareToPlay (int, double rate)
{
    sampleRate = rate > 0 ? rate : 44100.0;
    synth.setCurrentPlaybackSampleRate (sampleRate);
}

void SynthAudioSource::getNextAudioBlock (const juce::AudioSourceChannelInfo& info)
{
    // The synth adds to the buffer, so old contents must be cleared first.
    info.clearActiveBufferRegion();
    pending.clear();
    TClickMessage m;
    // Waiting messages all get position 0, so click timing is only as fine as the block: 512
    // samples at 44100 Hz is about 11.6 ms.
    while (fifo.Pop (m))
        pending.addEvent (juce::MidiMessage (m.status, m.key, m.velocity), 0);
    synth.renderNextBlock (*info.buffer, pending, info.startSample, info.numSamples);
}

void MetronomeState::Reset()
{
    // Detaches the audio callback first, so nothing is reading the FIFO when it is reset below.
    RemoveMetronome();
    clockInBeat = clockInBar = 0;
    beatLength = 480;
    barLength = 1920;
    remaining = 0;
    output = 0;
    key = channel = 0;
    first = {76, 110, 60, 9, 0};
    other = {77, 80, 60, 9, 0};
    fifo.Reset();
}

MetronomeState& Metronome()
{
    static MetronomeState state;
    return state;
}

void SetMetronomeBar (int barLength, int beatLength, int clockInBar)
{
    // Ends a sounding click before the counters it depends on change.
    EndClick();
    auto& m = Metronome();
    m.barLength = (int16_t) std::clamp (barLength, 1, 32767);
    // The minimum of 1 also keeps the modulo below from dividing by zero. Position 1000 with a
    // beat of 480 gives 40 ticks into the beat.
    m.beatLength = (int16_t) std::clamp (beatLength, 1, 32767);
    m.clockInBar = (int16_t) std::clamp (clockInBar, 0, 32767);
    m.clockInBeat = (int16_t) (m.clockInBar % m.beatLength);
}

// Calling this again is harmless, since remaining is then 0 and no second note-off is queued.
void EndClick()
{
    auto& m = Metronome();
    if (m.remaining > 0)
        Queue ((uint8_t) (0x80 | (m.channel & 15)), m.key, 0);
    m.remaining = 0;
}

// Advances one tick per call. With a bar of 1920 and a beat of 480, the accent falls on tick 0 and
// the other click on 480, 960 and 1440.
void MetronomeClick()
{
    auto& m = Metronome();
    if (m.clockInBeat != 0 && m.clockInBar != 0)
    {
        // A length of 60 started on tick 0 gets its note-off on tick 60.
        if (m.remaining > 0 && --m.remaining == 0)
            Queue ((uint8_t) (0x80 | (m.channel & 15)), m.key, 0);
    }
    else
    {
        EndClick();
        const auto& s = m.clockInBar != 0 ? m.other : m.first;
        // Key and channel are kept so that the note-off matches this note even if the settings
        // change while it sounds.
        m.key = (uint8_t) std::clamp (s.key, 0, 127);
        m.channel = (uint8_t) (s.channel & 15);
        m.output = (int16_t) s.output;
        m.remaining = (int16_t) std::clamp (s.length, 1, 32767);
        // Velocity is at least 1 because MIDI treats a note-on with velocity 0 as a note-off.
        Queue ((uint8_t) (0x90 | m.channel), m.key, (uint8_t) std::clamp (s.velocity, 1, 127));
    }
    // The bar end also restarts the beat, so a bar of 1000 with beats of 480 clicks at 0, 480 and
    // 960, then starts afresh after 40 ticks.
    if (++m.clockInBar >= m.barLength)
        m.clockInBar = m.clockInBeat = 0;
    else if (++m.clockInBeat >= m.beatLength)
        m.clockInBeat = 0;
}

void CreateMetronome (juce::AudioDeviceManager* device)
{
    auto& m = Metronome();
    RemoveMetronome();
    m.source = std::make_unique<SynthAudioSource> (m.fifo);
    m.source->LoadClickSample();
    ApplyClickSettings();
    m.player = std::make_unique<juce::AudioSourcePlayer>();
    if (device != nullptr)
        if (auto* current = device->getCurrentAudioDevice())
            m.source->prepareToPlay (current->getCurrentBufferSizeSamples(), current->getCurrentSampleRate());
    m.player->setSource (m.source.get());
    m.device = device;
    // Attached last, because the device may call the player as soon as it is added.
    if (device != nullptr)
        device->addAudioCallback (m.player.get());
}

// Does nothing when no source exists, so CreateMetronome and Reset can call it unconditionally.
void RemoveMetronome()
{
    auto& m = Metronome();
    if (m.source == nullptr)
        return;
    if (m.player != nullptr)
    {
        if (m.device != nullptr)
            m.device->removeAudioCallback (m.player.get());
        m.player->setSource (nullptr);
    }
    m.player.reset();
    m.source.reset();
    m.device = nullptr;
}
} // namespace kantorel
