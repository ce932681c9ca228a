// The scan of a MIDI file before anything is built: track names, channels, first programs
// and volumes, note ranges, key, number of measures, and the split of a single-track file
// into one record per channel.

#include "exchange/MidiFile.h"

#include "items/Meter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstring>

namespace kantorel
{
namespace
{
constexpr int kNameBytes = 31;

// The meters of the conductor: measure index and the measure length from there on.
struct TMeterMap
{
    std::vector<std::pair<int32_t, int32_t>> changes;
    int32_t LengthAt (int32_t measure) const
    {
        int32_t length = TMeter::kWholeClocks;
        for (const auto& c : changes)
            if (c.first <= measure)
                length = c.second;
        return length;
    }
    void Set (int32_t measure, int32_t length)
    {
        while (! changes.empty() && changes.back().first >= measure)
            changes.pop_back();
        changes.push_back ({measure, length});
    }
};

bool StartsWith (const TMIDIEvent& e, const char* prefix)
{
    const size_t n = std::strlen (prefix);
    return e.data != nullptr && e.length >= n && std::memcmp (e.data, prefix, n) == 0;
}

// A track's texts that read as karaoke syllables without the "@K" text: most of them one
// word or a part of one, and some opening a line ("/" or a backslash) or giving the song's
// facts ("@T", "@I" ...), as karaoke files write them.
struct TKaraokeTexts
{
    int texts = 0, syllables = 0, marks = 0;

    void Add (const TMIDIEvent& e)
    {
        if (e.data == nullptr || e.length == 0)
            return;
        const auto* p = e.data;
        size_t n = e.length;
        if (p[0] == '@')
        {
            ++marks;
            return;
        }
        ++texts;
        if (p[0] == '/' || p[0] == '\\')
        {
            ++marks;
            ++p;
            --n;
        }
        while (n > 0 && p[n - 1] == ' ')
            --n;
        if (n == 0 || n > kMaxSyllableBytes)
            return;
        for (size_t i = 0; i < n; ++i)
            if (p[i] == ' ' || p[i] < 0x20)
                return;
        ++syllables;
    }
    bool IsKaraoke() const { return marks > 0 && texts >= kMinTexts && syllables * 4 >= texts * 3; }

    static constexpr size_t kMaxSyllableBytes = 24;
    static constexpr int kMinTexts = 4;
};

// The key code of a key signature's sf byte; -1 when it is not one.
int KeyCode (int8_t sf)
{
    if (sf < -7 || sf > 7)
        return -1;
    return sf < 0 ? -sf : sf == 0 ? 0 : sf + 7;
}

// The measure length of a time signature, or 0 when the meter is one a score cannot hold.
int MeterLength (int numerator, int power)
{
    if (numerator < 1 || power < 0 || power > 7)
        return 0;
    const int denominator = 1 << power;
    if (! TMeter::IsValidMeter (numerator, denominator))
        return 0;
    const int64_t length = (int64_t) TMeter::kWholeClocks / denominator * numerator;
    return length > 0 && length <= 32767 ? (int) length : 0;
}

void DefaultRecord (TMidiImportTrack& r, int number)
{
    r = TMidiImportTrack {};
    r.name = "Track " + juce::String (number);
    r.sourceTrack = number;
    r.index = number - 1;
}

// Whether track 0 of the file holds channel messages.
bool HasChannelMessages (CMidiFileData& reader, int track)
{
    if (! SeekMidiTrack (reader, track))
        return false;
    TMIDIEvent e;
    e.ResetForTrack (TMeter::kWholeClocks);
    for (;;)
    {
        const auto read = ReadMidiEvent (reader, e);
        if (read != TMidiRead::kEvent)
            return false;
        if (e.IsChannelMessage())
            return true;
    }
}
// Moves the event's measure on to the one its clock falls in; false when that measure is
// past the last one a score can hold.
bool AdvanceScanMeasures (TMIDIEvent& e, bool endOfTrack, bool conductor, const TMeterMap& meters)
{
    while (MidiEventOpensBar (e, endOfTrack))
    {
        if (MidiEventPastLastBar (e))
            return false;
        e.measureStart += std::max (1, e.measureLength);
        ++e.measure;
        if (! conductor)
            e.measureLength = meters.LengthAt (e.measure);
    }
    return true;
}
} // namespace

juce::String ChannelGmName (int channel, const TChannelStats& s)
{
    if (channel == 9)
    {
        if (s.onlyKey >= 35 && s.onlyKey <= 81)
            if (const char* name = juce::MidiMessage::getRhythmInstrumentName (s.onlyKey))
                return name;
        return "Drums";
    }
    if (s.program >= 0 && s.program <= 127)
        if (const char* name = juce::MidiMessage::getGMInstrumentName (s.program))
            return name;
    return {};
}

int ParseMidiFile (TMidiImport& st)
{
    auto& reader = *st.reader;
    const auto& h = st.header;
    if (! IsUsableMidiHeader (h))
        return kMidiUnreadable;
    st.format = h.format;
    st.mapChannelsToStaves = h.format == 0;
    st.measures = 0;
    st.pitchClasses.fill (0);
    st.noteOns.clear();
    st.noteOns.reserve (128);
    st.hideEmptyStaves = false;

    // Chunks to read: the only one of format 0; the conductor and up to 128 more.
    const int chunks = h.format == 0 ? 1 : std::min (h.tracks, kMaxMidiRecords + 1);
    st.conductorRecord = h.format == 1 && HasChannelMessages (reader, 0);
    // Track t feeds record t + offset (format 1 without a record of the conductor: t - 1).
    const int offset = h.format == 0 ? 0 : st.conductorRecord ? 0 : -1;
    st.count = h.format == 0 ? 1 : std::clamp (chunks + offset, 0, kMaxMidiRecords);

    st.tracks.assign ((size_t) kMaxMidiRecords, {});
    for (int i = 0; i < kMaxMidiRecords; ++i)
        DefaultRecord (st.tracks[(size_t) i], i + 1);
    // A file of a conductor alone still makes one (empty) track.
    if (st.count == 0)
    {
        st.count = 1;
        st.tracks[0].sourceTrack = 0;
    }

    TMeterMap meters;
    for (int t = 0; t < chunks; ++t)
    {
        TMIDIEvent e;
        e.ResetForTrack (meters.LengthAt (0));
        if (! SeekMidiTrack (reader, t))
            return kMidiUnreadable;
        const int recordIndex = t + offset;
        const bool hasRecord = recordIndex >= 0 && recordIndex < st.count;
        TMidiImportTrack* record = hasRecord ? &st.tracks[(size_t) recordIndex] : nullptr;
        if (record != nullptr)
        {
            record->sourceTrack = h.format == 0 ? 0 : t;
            record->index = recordIndex;
        }
        const bool conductor = t == 0;
        // Meta events of track 0 of format 1 belong to the conductor, not to its record;
        // when the conductor plays notes of its own, its name also names their record.
        TMidiImportTrack* metaRecord = h.format == 1 && conductor ? nullptr : record;
        TMidiImportTrack* nameRecord = h.format == 1 && conductor && st.conductorRecord ? record : metaRecord;
        TKaraokeTexts karaokeTexts;
        for (;;)
        {
            const auto read = ReadMidiEvent (reader, e);
            if (read == TMidiRead::kEnd)
                break;
            const bool endOfTrack = read == TMidiRead::kEndOfTrack;
            // An event past the last measure a score can hold (after a vast delta time)
            // ends the track's reading: the file is used up to there.
            if (! AdvanceScanMeasures (e, endOfTrack, conductor, meters))
                break;
            st.measures = std::max (st.measures, e.measure + 1);
            if (endOfTrack)
                break;

            if (e.status == 0xff)
            {
                const int type = e.metaType;
                if (type == 3 && conductor && e.clock == 0 && nameRecord != nullptr && nameRecord != metaRecord
                    && ! nameRecord->named)
                {
                    nameRecord->name = MetaTextToString (e, kNameBytes);
                    nameRecord->named = nameRecord->name.isNotEmpty();
                }
                if ((type == 3 || type == 1) && ! conductor && e.clock == 0 && metaRecord != nullptr)
                {
                    if (StartsWith (e, "@K"))
                        reader.karaoke = true;
                    if (! metaRecord->named)
                    {
                        if (StartsWith (e, "@L"))
                        {
                            // The lyrics track of a karaoke file: later texts are its words.
                            metaRecord->name = "Lyrics";
                            metaRecord->named = reader.karaoke;
                        }
                        if (! (reader.karaoke && StartsWith (e, "@")))
                        {
                            metaRecord->name = MetaTextToString (e, kNameBytes);
                            metaRecord->named = true;
                        }
                    }
                }
                if (type == 1 && ! conductor)
                    karaokeTexts.Add (e);
                if (type == 1 && reader.karaoke && ! StartsWith (e, "@") && metaRecord != nullptr)
                    metaRecord->lyrics = true;
                else if (type == 5 && metaRecord != nullptr)
                    metaRecord->lyrics = true;
                else if (type == 0x20 && ! conductor && e.clock == 0 && e.length >= 1 && metaRecord != nullptr)
                {
                    metaRecord->channel = e.data[0] & 15;
                    metaRecord->channelPrefix = true;
                }
                else if (type == 0x58 && conductor && e.length >= 4)
                {
                    // A meter a score cannot hold (numerator 0, a vast denominator, a
                    // measure past 16 bits of clocks) is skipped. Delta times keep the
                    // file's quarter note whatever the 32nd-note byte says.
                    if (const int length = MeterLength (e.data[0], e.data[1]))
                    {
                        e.measureLength = length;
                        meters.Set (e.measure, length);
                    }
                }
                else if (type == 0x59 && e.clock == 0 && e.length >= 1)
                {
                    const int key = KeyCode ((int8_t) e.data[0]);
                    if (key >= 0)
                    {
                        if (conductor)
                            for (auto& r : st.tracks)
                                r.key = key;
                        else if (metaRecord != nullptr)
                            metaRecord->key = key;
                    }
                }
                continue;
            }
            if (! e.IsChannelMessage() || record == nullptr)
                continue;
            auto& cs = record->stats[(size_t) e.Channel()];
            cs.used = 1;
            const int kind = e.Kind();
            if (kind == 0x90 && e.data2 > 0)
            {
                if ((h.format == 1 && t == 1) || h.format == 0)
                    st.noteOns.push_back (e);
                const int key = e.data1;
                cs.highest = std::max (cs.highest, key);
                cs.lowest = std::min (cs.lowest, key);
                if (key > 55)
                    ++cs.above55;
                if (key < 67)
                    ++cs.below67;
                ++st.pitchClasses[(size_t) (key % 12)];
                ++cs.notes;
                cs.onlyKey = cs.onlyKey == -1 || cs.onlyKey == key ? key : -2;
            }
            else if (kind == 0xc0 && e.measure == 0 && cs.notes == 0 && cs.program < 0)
                cs.program = e.data1;
            else if (kind == 0xb0 && e.data1 == 7 && e.measure == 0 && cs.volume < 0)
                cs.volume = e.data2;
        }
        if (metaRecord != nullptr && karaokeTexts.IsKaraoke())
        {
            metaRecord->karaokeTexts = true;
            metaRecord->lyrics = true;
        }
    }

    // Channels per record; format 1 records without a channel prefix take the lowest
    // channel their notes use (else the lowest used), so that voices and volume follow it.
    for (int i = 0; i < st.count; ++i)
    {
        auto& r = st.tracks[(size_t) i];
        int used = 0, lowestUsed = -1, lowestNotes = -1;
        for (int c = 0; c < 16; ++c)
            if (r.stats[(size_t) c].used != 0)
            {
                ++used;
                if (lowestUsed < 0)
                    lowestUsed = c;
                if (lowestNotes < 0 && r.stats[(size_t) c].notes > 0)
                    lowestNotes = c;
            }
        // Only a format 0 file is split into one record per channel; the one track of a
        // format 1 file keeps its channels as voices, so that no channel is lost.
        if (used == 0)
            r.stats[0].used = 1;
        else if (used > 1 && st.count == 1 && h.format == 0)
            st.mapChannelsToStaves = true;
        else
            r.voices = used > 1 ? 1 : 0;
        if (h.format == 1 && ! r.channelPrefix)
            r.channel = lowestNotes >= 0 ? lowestNotes : std::max (0, lowestUsed);
    }

    if (h.format == 1)
    {
        for (int i = 0; i < st.count; ++i)
        {
            auto& r = st.tracks[(size_t) i];
            if (r.named)
                continue;
            for (int c = 0; c < 16; ++c)
            {
                const auto& cs = r.stats[(size_t) c];
                if (cs.used == 0)
                    continue;
                const auto name = ChannelGmName (c, cs);
                if (name.isNotEmpty())
                {
                    r.name = name;
                    r.named = true;
                    break;
                }
            }
        }
    }
    else
    {
        // One record per used channel, in channel order.
        const auto whole = st.tracks[0];
        int n = 0;
        for (int c = 0; c < 16; ++c)
        {
            const auto& cs = whole.stats[(size_t) c];
            if (cs.used == 0)
                continue;
            auto& r = st.tracks[(size_t) n];
            DefaultRecord (r, n + 1);
            r.sourceTrack = 0;
            r.channel = c;
            r.key = whole.key;
            r.lyrics = whole.lyrics;
            r.karaokeTexts = whole.karaokeTexts;
            r.stats[(size_t) c] = cs;
            const auto name = ChannelGmName (c, cs);
            if (name.isNotEmpty())
            {
                r.name = name;
                r.named = true;
            }
            ++n;
        }
        st.count = n;
    }
    return kMidiOk;
}
} // namespace kantorel
