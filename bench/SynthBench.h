#pragma once
// What the synthesizer benchmarks share: the SoundFonts they play, generated MIDI files,
// an offline render of a MIDI file through the sound module, and fluidsynth's fast
// render of the same file and SoundFont, for the ratio.

#include "platform/Folders.h"
#include "synth/SynModule.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace kantorel::bench
{
constexpr double kRate = 44100.0;
constexpr int kBlock = 512;

// TimGM6mb is the data folder's "GM Sounds"; FluidR3 lies in the XDG data folders.
inline juce::File TimGm6mb() { return platform::dataFolder ("Resources").getChildFile ("GM Sounds"); }
inline juce::File FluidR3()
{
    const char* dirs = std::getenv ("XDG_DATA_DIRS");
    juce::StringArray list;
    list.addTokens (dirs != nullptr && *dirs != 0 ? juce::String (dirs) : juce::String ("/usr/local/share:/usr/share"), ":", {});
    for (const auto& d : list)
    {
        const auto f = juce::File (d).getChildFile ("sounds/sf2/FluidR3_GM.sf2");
        if (f.existsAsFile())
            return f;
    }
    return {};
}

inline juce::File WriteMidi (const juce::MidiMessageSequence& seq, const char* name)
{
    juce::MidiFile file;
    file.setTicksPerQuarterNote (480);
    file.addTrack (seq);
    const auto out = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (name);
    out.deleteFile();
    juce::FileOutputStream stream (out);
    file.writeTo (stream);
    return out;
}

// Five minutes at 120 beats per minute on all 16 channels: fifteen melodic channels play
// six-note chords that change every beat, with controller and bend moves; channel 10
// plays eighths. Polyphony stays near 128 with releases and steals.
inline juce::MidiMessageSequence FiveMinutes()
{
    juce::MidiMessageSequence seq;
    const int beats = 600, ppq = 480;
    seq.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0);
    for (int ch = 1; ch <= 16; ++ch)
        if (ch != 10)
            seq.addEvent (juce::MidiMessage::programChange (ch, ((ch - 1) * 8 + 1) % 128), 0);
    uint32_t rnd = 12345;
    auto next = [&] { return (rnd = rnd * 1664525u + 1013904223u) >> 8; };
    for (int b = 0; b < beats; ++b)
    {
        const double t = b * ppq;
        for (int ch = 1; ch <= 16; ++ch)
        {
            if (ch == 10)
            {
                for (int e = 0; e < 2; ++e)
                {
                    const int key = e == 0 ? (b % 2 ? 38 : 36) : 42;
                    seq.addEvent (juce::MidiMessage::noteOn (10, key, (juce::uint8) 100), t + e * ppq / 2);
                    seq.addEvent (juce::MidiMessage::noteOff (10, key), t + e * ppq / 2 + 100);
                }
                continue;
            }
            const int root = 36 + (int) (next() % 36);
            for (int n = 0; n < 6; ++n)
            {
                const int key = root + n * 4;
                seq.addEvent (juce::MidiMessage::noteOn (ch, key, (juce::uint8) (60 + next() % 60)), t);
                seq.addEvent (juce::MidiMessage::noteOff (ch, key), t + ppq - 1);
            }
            seq.addEvent (juce::MidiMessage::controllerEvent (ch, 7, 70 + (int) (next() % 50)), t + 10);
            seq.addEvent (juce::MidiMessage::controllerEvent (ch, 10, (int) (next() % 128)), t + 20);
            seq.addEvent (juce::MidiMessage::pitchWheel (ch, 8192 + (int) (next() % 1000) - 500), t + 30);
        }
    }
    seq.updateMatchedPairs();
    return seq;
}

// Feeds the events of a sequence (timestamps in seconds) into the module at their sample
// positions and renders in blocks; returns the seconds of audio rendered.
inline double RenderSequence (MSynModuleGs& synth, const juce::MidiMessageSequence& events)
{
    std::vector<float> left (kBlock), right (kBlock);
    int64_t rendered = 0;
    int next = 0;
    const int count = events.getNumEvents();
    const int64_t end = count > 0 ? (int64_t) (events.getEndTime() * kRate) + (int64_t) kRate : 0;
    while (rendered < end)
    {
        while (next < count && (int64_t) (events.getEventPointer (next)->message.getTimeStamp() * kRate) <= rendered)
        {
            const auto& m = events.getEventPointer (next++)->message;
            const uint8_t* raw = m.getRawData();
            if (m.getRawDataSize() < 2 || raw[0] < 0x80 || raw[0] >= 0xF0)
                continue;
            const uint8_t data[3] = { raw[1], m.getRawDataSize() > 2 ? raw[2] : (uint8_t) 0, 0 };
            MMidMsg msg;
            msg.status = ((raw[0] & 0xF0) == 0x90 && data[1] == 0) ? (uint8_t) (0x80 | (raw[0] & 0x0F)) : raw[0];
            msg.data = data;
            synth.ChannelMessage (msg);
        }
        int n = kBlock;
        if (next < count)
            n = (int) std::min<int64_t> (n, std::max<int64_t> (1, (int64_t) (events.getEventPointer (next)->message.getTimeStamp() * kRate) - rendered));
        synth.Render (left.data(), right.data(), n);
        rendered += n;
    }
    return rendered / kRate;
}

inline juce::MidiMessageSequence InSeconds (const juce::File& midiFile)
{
    juce::MidiFile file;
    juce::FileInputStream in (midiFile);
    file.readFrom (in);
    file.convertTimestampTicksToSeconds();
    juce::MidiMessageSequence all;
    for (int t = 0; t < file.getNumTracks(); ++t)
        all.addSequence (*file.getTrack (t), 0.0);
    all.updateMatchedPairs();
    return all;
}

inline std::unique_ptr<MSynModuleGs> MakeSynth (const juce::File& font, bool effects = false)
{
    auto synth = std::make_unique<MSynModuleGs>();
    synth->Init();
    synth->SetSampleRate ((float) kRate);
    synth->SetBlockSize (kBlock);
    synth->LoadSoundFont (font.getFullPathName().toRawUTF8());
    // Reverb and chorus as fluidsynth renders for the comparison.
    synth->EnableReverbBuses (effects ? 1 : 0);
    synth->EnableChorusBuses (effects ? 1 : 0);
    return synth;
}

// Seconds that fluidsynth's fast render of the file takes (polyphony 128, reverb and
// chorus off unless asked, float output), or a negative number when it cannot run.
inline double FluidsynthSeconds (const juce::File& font, const juce::File& midiFile, bool effects = false)
{
    const auto out = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("kantorel-bench-fluidsynth.wav");
    juce::ChildProcess p;
    const juce::StringArray args { "fluidsynth", "-n", "-i", "-q", "-F", out.getFullPathName(), "-r", "44100", "-O",
                                   "float", "-R", effects ? "1" : "0", "-C", effects ? "1" : "0", "-o", "synth.polyphony=128",
                                   font.getFullPathName(), midiFile.getFullPathName() };
    const double start = juce::Time::getMillisecondCounterHiRes();
    if (! p.start (args, 0))
        return -1.0;
    p.waitForProcessToFinish (600000);
    const double seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
    out.deleteFile();
    return p.getExitCode() == 0 ? seconds : -1.0;
}
} // namespace kantorel::bench
