// synth-render SOUNDFONT IN.mid OUT.wav
//
// Renders a Standard MIDI File through the built-in synthesizer into a 44.1 kHz stereo
// WAV file (16 bits), for listening and for comparisons. The MIDI reaches the sound
// module as the GM players hand it over: channel messages only, a note-on of velocity 0
// as a note-off, and twice the module's output level. Events take effect at their own
// sample position. The file is written beside the target and renamed over it when
// complete.

#include "synth/SynModule.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_core/juce_core.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace
{
constexpr double kRate = 44100.0;
constexpr int kBlock = 512;

int Fail (const char* what, const juce::String& detail)
{
    std::fprintf (stderr, "synth-render: %s: %s\n", what, detail.toRawUTF8());
    return 1;
}

void Send (kantorel::MSynModuleGs& synth, const juce::MidiMessage& m)
{
    const uint8_t* raw = m.getRawData();
    const int size = m.getRawDataSize();
    if (size < 1 || raw[0] < 0x80 || raw[0] >= 0xF0)
        return; // system messages, system exclusive and meta events are not for the module
    uint8_t data[3] = { size > 1 ? raw[1] : (uint8_t) 0, size > 2 ? raw[2] : (uint8_t) 0, 0 };
    uint8_t status = raw[0];
    if ((status & 0xF0) == 0x90 && data[1] == 0)
        status = (uint8_t) (0x80 | (status & 0x0F));
    kantorel::MMidMsg msg;
    msg.port = 0;
    msg.status = status;
    msg.data = data;
    synth.ChannelMessage (msg);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf (stderr, "usage: synth-render SOUNDFONT IN.mid OUT.wav\n");
        return 2;
    }
    const juce::File sf2 = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));
    const juce::File midiFile = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[2]));
    const juce::File out = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[3]));

    juce::MidiFile midi;
    {
        juce::FileInputStream in (midiFile);
        if (! in.openedOk() || ! midi.readFrom (in))
            return Fail ("cannot read the MIDI file", midiFile.getFullPathName());
    }
    midi.convertTimestampTicksToSeconds();
    juce::MidiMessageSequence events;
    for (int t = 0; t < midi.getNumTracks(); ++t)
        events.addSequence (*midi.getTrack (t), 0.0);
    events.updateMatchedPairs();

    auto synth = std::make_unique<kantorel::MSynModuleGs>();
    if (const int r = synth->Init(); r != kantorel::kSynOk)
        return Fail ("the synthesizer cannot be created", kantorel::SynResultText (r));
    synth->SetSampleRate ((float) kRate);
    synth->SetBlockSize (kBlock);
    if (const int r = synth->LoadSoundFont (sf2.getFullPathName().toRawUTF8()); r != kantorel::kSynOk)
        return Fail ("cannot load the SoundFont",
                     sf2.getFullPathName() + ": " + kantorel::SynResultText (r) + " (code " + juce::String (r) + ")");

    juce::WavAudioFormat wav;
    juce::TemporaryFile temp (out);
    std::unique_ptr<juce::AudioFormatWriter> writer;
    {
        auto stream = std::make_unique<juce::FileOutputStream> (temp.getFile());
        if (! stream->openedOk())
            return Fail ("cannot write", temp.getFile().getFullPathName());
        writer.reset (wav.createWriterFor (stream.get(), kRate, 2, 16, {}, 0));
        if (writer == nullptr)
            return Fail ("cannot write a WAV file", out.getFullPathName());
        stream.release(); // the writer owns it now
    }

    std::vector<float> left (kBlock), right (kBlock);
    const float* channels[2] = { left.data(), right.data() };
    const double start = juce::Time::getMillisecondCounterHiRes();
    int64_t rendered = 0;
    int next = 0;
    const int count = events.getNumEvents();
    const int64_t maxTail = (int64_t) (10 * kRate);
    int64_t tailUntil = -1;
    for (;;)
    {
        // The events due by the start of this piece, then the piece up to the next event.
        while (next < count && (int64_t) (events.getEventPointer (next)->message.getTimeStamp() * kRate) <= rendered)
            Send (*synth, events.getEventPointer (next++)->message);
        int n = kBlock;
        if (next < count)
            n = (int) std::min<int64_t> (n, std::max<int64_t> (1, (int64_t) (events.getEventPointer (next)->message.getTimeStamp() * kRate) - rendered));
        else
        {
            if (tailUntil < 0)
                tailUntil = rendered + maxTail;
            if (synth->ActiveCount() + synth->ReleasedCount() == 0 || rendered >= tailUntil)
                break;
        }
        synth->Render (left.data(), right.data(), n);
        for (int i = 0; i < n; ++i)
        {
            left[(size_t) i] *= 2.0f;
            right[(size_t) i] *= 2.0f;
        }
        if (! writer->writeFromFloatArrays (channels, 2, n))
            return Fail ("writing failed", temp.getFile().getFullPathName());
        rendered += n;
    }
    writer.reset();
    if (! temp.overwriteTargetFileWithTemporary())
        return Fail ("cannot replace", out.getFullPathName());
    const double seconds = rendered / kRate;
    const double wall = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
    std::printf ("synth-render: %.1f s of audio in %.2f s (%.1f times real time)\n", seconds, wall,
                 wall > 0 ? seconds / wall : 0.0);
    return 0;
}
