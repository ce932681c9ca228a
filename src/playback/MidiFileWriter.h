#pragma once
// The score as a Standard MIDI File of format 1, division 480 (one tick per clock). Track
// 0 carries the sequence name, the meters and the tempos along the play order; each
// audible score track becomes one further chunk holding exactly what the playback
// scheduler sends for it: the real scheduler runs clock by clock, without the audio
// clock, with a capturing MIDI object (CMidiRedirect) in place of the system's.
//
// The file is built in memory and written through a temporary file renamed over the
// target, so that a failed export leaves the old file as it was.

#include "playback/Midi.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace kantorel
{
class CScore;

// The results of a MIDI export.
constexpr int kMidiWriteOk = 0, kMidiWriteMemory = 2, kMidiWriteFailed = 3, kMidiWriteNothing = 4;

// One track chunk being written: the bytes after "MTrk" and the clocks of the delta times.
class CMidiTrackBuffer
{
public:
    void Clear();
    // The delta from the last event to time, as a variable-length quantity.
    void WriteDeltaTime();
    void WriteVarLen (uint32_t value);
    void WriteBytes (const uint8_t* bytes, size_t count);
    // A meta event: its delta, type, length (variable-length) and data.
    void WriteMeta (int type, const void* data, size_t length);
    void WriteText (int type, const juce::String& text, size_t maxBytes);
    void WriteTempo (int tempo);
    void WriteMeter (int numerator, int denominator, int pulseClocks);
    // End of Track and the chunk header; appends the chunk to out.
    void EndTrack (std::vector<uint8_t>& out);

    int64_t time = 0;
    int64_t lastTime = 0;
    std::vector<uint8_t> bytes;
};

// The capturing MIDI object: what the scheduler sends lands in the chunk with its delta.
class CMidiRedirect : public CMidi
{
public:
    explicit CMidiRedirect (CMidiTrackBuffer& target) : buffer (&target) {}

    bool SendMessage (int port, int routing, const juce::MidiMessage& message) override;
    bool SendLyric (int lyric, bool continues, bool lineEnd) override;
    // A Key Signature event (major) for a key code.
    bool SendKeySignature (int port, int routing, int key) override;
    bool SetTempo (int, int, int) override { return true; }
    bool SetTempoOnly (int) override { return true; }
    // Timing messages belong to devices, not to the file.
    bool SendClock (int, int) override { return true; }
    bool SendSongPosition (int, int, int) override { return true; }
    bool SendRealtime (int, int, int) override { return true; }

    // A Lyric event: the text (at most 250 bytes) and a blank when the word ends there;
    // an empty Lyric event after it at a line end.
    void CaptureLyric (const juce::String& text, bool continues, bool lineEnd);

    // The text of a lyric number the scheduler hands over (none: nothing is written).
    std::function<juce::String (int lyric)> lyricText;
    // While set only note-offs are kept (the release of the sounding notes at the end).
    bool noteOffsOnly = false;

private:
    CMidiTrackBuffer* buffer;
};

// Builds the file's bytes; kMidiWriteOk, or kMidiWriteNothing (no byte) when no track is
// audible.
int BuildMidiFile (CScore& score, std::vector<uint8_t>& out);
// Writes the score to the file; the results above.
int WriteMidiFile (CScore& score, const juce::File& file);
// The export command's entry: the shown score to the file, with a message box for a
// failure ("File Write Error") or when no track is audible (the file is kept).
int ExportMidiFile (const juce::File& file);
} // namespace kantorel
