#pragma once
// Standard MIDI Files (formats 0 and 1) read from memory: the header, the track locator,
// the event reader that turns delta times into clocks (480 per quarter note) with running
// status resolved, and the scan (ParseMidiFile) that walks every track once and fills the
// import state with what the import options and the conversion need.
//
// Every read stays inside the bytes present: a chunk's unsigned length is checked in 64
// bits against the file, and an event that would run past its chunk ends the track.

#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace kantorel
{
class CScore;

// The result codes of the MIDI import (those of the open dispatcher).
constexpr int kMidiOk = 0, kMidiCancelled = 1, kMidiFailed = 2, kMidiUnreadable = 3;
// The most measures a score made from a file holds; events past them are left out.
constexpr int kMaxMidiBars = 32767;
// Score tracks made from one file at most.
constexpr int kMaxMidiRecords = 128;
constexpr int kMidiClocksPerQuarter = 480;

// The header chunk, fields in host order.
struct TMidiHeader
{
    uint32_t length = 0;
    int format = 0;
    int tracks = 0;
    int division = 0; // ticks per quarter note (the raw 16-bit field)

    // Whether the division counts SMPTE frames (bit 15 set) rather than quarter notes.
    bool IsSmpte() const { return (division & 0x8000) != 0; }
    // Ticks per quarter note: the division itself, or for an SMPTE division the ticks of
    // half a second (a quarter note at the files' default of 120 per minute); 29 frames
    // stands for 29.97. At least 1.
    int TicksPerQuarter() const
    {
        if (! IsSmpte())
            return std::max (1, division);
        const int frames = -(int) (int8_t) (division >> 8);
        const int ticks = division & 0xff;
        const double perSecond = (frames == 29 ? 29.97 : (double) frames) * ticks;
        return std::max (1, (int) (perSecond / 2.0 + 0.5));
    }
};

// One decoded event. Clocks are 64 bits: a file's delta times can sum past 32 bits.
struct TMIDIEvent
{
    int32_t measure = 0;
    int32_t measureLength = 1920;
    int64_t measureStart = 0;
    int64_t clock = 0;
    int32_t clockScale = kMidiClocksPerQuarter;
    int32_t status = 0;   // running status resolved; 0xF0/0xF7 system exclusive, 0xFF meta
    int32_t metaType = 0; // meta events only
    uint32_t length = 0;  // data length of a meta or system-exclusive event
    int64_t remainder = 0;
    uint8_t data1 = 0, data2 = 0;
    const uint8_t* data = nullptr; // first data byte (inside the file data)

    // Back to the start of a track: clock 0, measure 0, clock scale 480.
    void ResetForTrack (int measureLengthClocks);
    bool IsMeta (int type) const { return status == 0xff && metaType == type; }
    bool IsChannelMessage() const { return status >= 0x80 && status <= 0xef; }
    int Channel() const { return status & 0x0f; }
    int Kind() const { return status & 0xf0; }
    // The clock inside the event's measure.
    int ClockInMeasure() const { return (int) (clock - measureStart); }
};

// Whether the event's clock opens the next measure (its clock lies at or past the end of
// the current one). An End of Track or a note-off exactly on the barline opens none, so
// that a last note ending there adds no empty measure. The scan and the conversion both
// count measures with it.
bool MidiEventOpensBar (const TMIDIEvent& event, bool endOfTrack);

// Whether the event's clock lies past the last measure a score can hold, counted with the
// current measure's length (a vast delta time: the file is used up to there).
inline bool MidiEventPastLastBar (const TMIDIEvent& e)
{
    const int64_t length = std::max (1, e.measureLength);
    return e.measure + 1 >= kMaxMidiBars || e.measure + (e.clock - e.measureStart) / length >= kMaxMidiBars;
}

// What reading one event gave.
enum class TMidiRead
{
    kEvent,      // an event, filled in
    kEndOfTrack, // the End of Track meta event, filled in (its clock counts)
    kEnd,        // no event: the chunk ended or the next event is damaged
};

// The file being read: its bytes and the reader's position. Owns the bytes.
class CMidiFileData
{
public:
    CMidiFileData() = default;
    CMidiFileData (const CMidiFileData&) = delete;
    CMidiFileData& operator= (const CMidiFileData&) = delete;

    // Takes a copy of the bytes.
    void SetBytes (const void* bytes, size_t size);
    // Reads the whole file; false when it cannot be read.
    bool LoadFile (const juce::File& file);
    size_t Size() const { return (size_t) block.getSize(); }
    const uint8_t* Bytes() const { return static_cast<const uint8_t*> (block.getData()); }

    juce::File file;
    CScore* score = nullptr;
    TMidiHeader header;
    bool karaoke = false;

    // Reader position: the next byte and the end of the current chunk (offsets).
    size_t cursor = 0;
    size_t chunkEnd = 0;
    // The running status of the current track (0 none); reset by SeekMidiTrack.
    int runningStatus = 0;
    // Set when the current track ended on a damaged or overrunning event.
    bool trackDamaged = false;

private:
    juce::MemoryBlock block;
};

// Reads the 14-byte header field by field (big-endian). kMidiUnreadable when the file is
// shorter than a header, lacks "MThd", or the header's length is below 6.
int ReadMidiHeader (CMidiFileData& reader, TMidiHeader& header);
// Whether the header is one the import takes: format 0 or 1, at least one track, and a
// positive division in ticks per quarter note or an SMPTE division of 24, 25, 29 or 30
// frames with at least one tick a frame.
bool IsUsableMidiHeader (const TMidiHeader& header);
// Places the cursor on the first event of the n-th "MTrk" chunk (0-based). Chunks of
// other types are skipped; a chunk whose length runs past the file ends the walk. Resets
// the running status. False when there is no such track.
bool SeekMidiTrack (CMidiFileData& reader, int n);
// Counts the "MTrk" chunks that lie wholly inside the file.
int CountMidiTracks (const CMidiFileData& reader);
// Reads one event at the cursor and advances past it.
TMidiRead ReadMidiEvent (CMidiFileData& reader, TMIDIEvent& event);
// A variable-length quantity of at most 4 bytes inside [at, end); false when it does not
// end there. at moves past it.
bool ReadMidiVarLen (const uint8_t* bytes, size_t& at, size_t end, uint32_t& value);

// The event's bytes as text: valid UTF-8 stays UTF-8, anything else reads one character
// per byte. Stops at a zero byte; at most maxBytes bytes (cut at a whole character).
juce::String MidiText (const uint8_t* data, size_t length, size_t maxBytes = 1 << 20);
inline juce::String MetaTextToString (const TMIDIEvent& e, size_t maxBytes = 1 << 20)
{
    return MidiText (e.data, e.length, maxBytes);
}

// ---- the scan -------------------------------------------------------------------------

struct TChannelStats
{
    int32_t used = 0;
    int32_t highest = 0;
    int32_t lowest = 127;
    int32_t above55 = 0;
    int32_t below67 = 0;
    int32_t notes = 0;
    int32_t program = -1;
    int32_t volume = -1;
    // Every note-on of the channel has this key (-1 none yet, -2 several keys).
    int32_t onlyKey = -1;
};

// One score track to be made.
struct TMidiImportTrack
{
    juce::String name;    // at most 31 bytes of the file's text
    int32_t splitKey = -1;
    int32_t voices = 0;   // 0 one voice, 1 several channels feed it, 2 several voices found
    int32_t quantize = 5; // index into the note values 3840 ... 30 clocks
    int32_t quantizeDots = 0;
    int32_t sourceTrack = 0;
    int32_t key = 0;      // 0 none, 1-7 flats, 8-14 sharps
    int32_t index = 0;
    int32_t clef = 0;     // 0 Treble, 1 Bass, 2 Alto, 3 Tenor, 4 Percussion
    int32_t channel = 0;
    int32_t volume = -1;
    bool transcribe = true;
    bool import = true;
    bool named = false;
    bool pedalMarks = false;
    bool modWheel = false;
    bool lyrics = false;
    // The track's texts are karaoke syllables though the file has no "@K" text.
    bool karaokeTexts = false;
    bool channelPrefix = false; // the channel came from a channel prefix event
    std::array<TChannelStats, 16> stats {};

    // The channel whose statistics describe the record (its own after a split).
    const TChannelStats& Stats() const { return stats[(size_t) (channel & 15)]; }
};

// The import state of one file.
struct TMidiImport
{
    int32_t result = 0;
    CMidiFileData* reader = nullptr;
    CScore* score = nullptr;
    TMidiHeader header;
    juce::String fileName;
    bool mapChannelsToStaves = false;
    int32_t measures = 0;
    int32_t count = 0; // track records in use
    int32_t format = 0;
    bool hideEmptyStaves = false;
    // Format 1: track 0 carries channel messages and so has the first record.
    bool conductorRecord = false;
    std::array<int32_t, 12> pitchClasses {};
    std::vector<TMidiImportTrack> tracks; // kMaxMidiRecords after the scan
    std::vector<TMIDIEvent> noteOns;      // note-ons of the first music track
};

// Walks every track and fills the import state; kMidiOk, or kMidiUnreadable when the
// header is not usable or a track cannot be located. A track is read up to the last
// measure a score holds. The header and the reader must be in place.
int ParseMidiFile (TMidiImport& state);
// The name the General MIDI tables give a channel of a record: the percussion name of
// its one key (channel 10), else "Drums"; the program name of its first program; empty
// when the channel says nothing.
juce::String ChannelGmName (int channel, const TChannelStats& stats);
} // namespace kantorel
