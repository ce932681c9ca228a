/*
 * Makes a format 1 MIDI file by playing the score silently: a CMidiRedirect stands in for the
 * system's MIDI object, the scheduler is stepped by hand, and what it sends is stamped with the
 * current clock and put into a track buffer. ExportMidiFile picks the score, WriteMidiFile builds
 * the bytes before it touches the file, and BuildMidiFile writes a conductor track, then plays the
 * score once per audible track. The buffer is cleared and refilled for each track. Player and
 * clock state are shared with normal playback, so every pass has to run inside a TCaptureScope.
 */
#include "playback/MidiFileWriter.h"

#include "files/OpenResult.h"
#include "files/PlaybackServices.h"
#include "files/ScoreFile.h"
#include "items/Expression.h"
#include "items/Tempo.h"
#include "model/Bar.h"
#include "model/Line.h"
#include "model/ModelState.h"
#include "model/Staff.h"
#include "model/Score.h"
#include "model/Track.h"
#include "playback/ScorePlayer.h"
#include "playback/Transport.h"

#include <algorithm>

namespace kantorel
{
namespace
{
constexpr int kDivision = 480;
// A play order never passes more measures than this many times the score's count.
constexpr int kMaxPassesPerBar = 16;

// High byte first, as MIDI files store fixed-size numbers: 6 becomes 00 00 00 06, and Append16
// turns 480 into 01 E0.
void Append32 (std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back ((uint8_t) (v >> shift));
}
void Append16 (std::vector<uint8_t>& out, int v)
{
    out.push_back ((uint8_t) (v >> 8));
    out.push_back ((uint8_t) v);
}

// The bytes of a text cut to at most maxBytes at a whole UTF-8 character.
std::string CutText (const juce::String& text, size_t maxBytes)
{
    std::string bytes = text.toStdString();
    if (bytes.size() > maxBytes)
    {
        // Steps back while the first byte to be dropped is a continuation byte. With a limit of 64
        // and a two-byte character at 63 and 64, the cut moves to 63 and the character goes whole.
        size_t n = maxBytes;
        while (n > 0 && ((uint8_t) bytes[n] & 0xc0) == 0x80)
            --n;
        bytes.resize (n);
    }
    return bytes;
}

// Puts the capture in place of the system's MIDI object, the transport in the playing
// state and the scheduler's track filter on; everything goes back on destruction, also
// after an exception.
class TCaptureScope
{
public:
    TCaptureScope (CMidiRedirect& redirect) : player (ThePlayer())
    {
        // Playback stops first: the audio tick steps the scheduler only while the clock
        // runs, and StopClock waits for a tick in progress.
        if (PlaybackClock().transportState.load() != 0 || PlaybackClock().clockOn.load())
            StopTransport();
        // Called even when the clock is already off, since a tick let in just before may still
        // hold the lock.
        TheMidi().StopClock();
        // Read after the stop, so that destruction puts back the state the stop left and not the
        // one before it.
        savedState = PlaybackClock().transportState.load();
        // The two filters are only saved here; BuildMidiFile and WriteMidiTrack set them for the
        // export.
        savedTrackPlays = player.trackPlays;
        savedVoiceAudible = player.voiceAudible;
        savedLoop = player.loopOn;
        player.loopOn = false;
        PlaybackClock().transportState = 1;
        previous = SetMidi (&redirect);
    }
    ~TCaptureScope()
    {
        player.SetRunning (false);
        SetMidi (previous);
        PlaybackClock().transportState = savedState;
        player.trackPlays = savedTrackPlays;
        player.voiceAudible = savedVoiceAudible;
        player.loopOn = savedLoop;
        // The scheduler forgets the export's events.
        player.InitEventPool();
    }

private:
    CScorePlayer& player;
    CMidi* previous = nullptr;
    int savedState = 0;
    bool savedLoop = false;
    std::function<bool (const CScore&, int)> savedTrackPlays;
    std::function<bool (const CScore&, int, int)> savedVoiceAudible;
};

// A Key Signature event (major) at the buffer's time for a key code (0 none, 1-7 flats,
// 8-14 sharps); the event's sf byte counts sharps up. Other codes write nothing.
void WriteKeyEvent (CMidiTrackBuffer& buffer, int key)
{
    if (key < 0 || key > 14)
        return;
    // Key 3 gives -3, stored as the byte FD, for three flats; key 10 gives 3 for three sharps.
    const int sf = key == 0 ? 0 : key <= 7 ? -key : key - 7;
    const uint8_t data[2] = {(uint8_t) (int8_t) sf, 0};
    buffer.WriteMeta (0x59, data, 2);
}

struct TTempoPoint
{
    int64_t time = 0;
    int bar = 0;
    int tempo = 12000; // hundredths of quarter notes per minute
};

// A written tempo on a beat unit as hundredths of quarter notes per minute.
int QuarterTempo (int tempo, int unit, bool dotted)
{
    // The written tempo is held to 10 to 300 beats per minute before the conversion, and the
    // result to at least 1.
    return std::max (1, ConvertTempoToQuarter (std::clamp (tempo, 1000, 30000), std::clamp (unit, 0, 7), dotted));
}

// Collects tempo points over the measures in play order first and writes them afterwards, because
// marks and ramps need not come in order of time.
void WriteConductorTrack (CScore& score, CMidiTrackBuffer& buffer, std::vector<uint8_t>& out)
{
    auto& player = ThePlayer();
    // The player is started but not stepped here: only its NextBar is used, to follow the play
    // order.
    player.Start (&score, {}, 0, 0, false, false);
    buffer.Clear();
    TTitleBlock title;
    juce::String name;
    if (score.GetTitleBlock (0, title))
        name = title.GetLine (0);
    buffer.WriteText (3, name, 1 << 16);

    std::vector<TTempoPoint> points;
    const int bars = score.GetBars().Count();
    int64_t running = 0;
    int walked = 0;
    // An empty score starts at -1 and skips the loop. The walk ends at a negative index or after
    // 16 passes per measure, 160 for 10 measures, so a play order that never ends cannot hang the
    // export.
    for (int b = bars > 0 ? 0 : -1; b >= 0 && walked < bars * kMaxPassesPerBar; b = player.NextBar (b), ++walked)
    {
        auto& bar = score.GetBars()[b];
        // The measure's tempo on its own beat unit, as the scheduler starts it.
        const int tempo = bar.tempo > 0 ? bar.tempo : 12000;
        int unit = std::clamp ((int) bar.tempoNoteHead, 0, 7);
        bool dotted = bar.tempoNoteDot != 0;
        points.push_back ({running, b, QuarterTempo (tempo, unit, dotted)});
        // unit and dotted change with each mark in list order, so a ramp that comes after a mark
        // is read in that mark's beat unit. The size tests keep items too short for their class
        // from being cast.
        for (auto* item = bar.Items().FirstLive(); item != nullptr; item = bar.Items().NextLive (item))
            if (item->GetType() == ItemType::kTempo && item->size >= (int) sizeof (CTempo))
            {
                const auto& mark = *static_cast<const CTempo*> (item);
                unit = std::clamp ((int) mark.NoteHead(), 0, 7);
                dotted = mark.Has (CTempo::kHasDot);
                points.push_back ({running + std::max (0, (int) mark.clock), b,
                                   QuarterTempo (mark.displayedValue, unit, dotted)});
            }
            else if (item->GetType() == CExpression::kType && item->size >= CExpression::kFixedSize
                     && static_cast<const CExpression*> (item)->GetKind() == 1)
            {
                // A tempo change (accelerando, ritardando) ramps from its start to its
                // end in the beat unit in force, measured from the measure's start in
                // play order.
                const auto& ramp = *static_cast<const CExpression*> (item);
                const int64_t start = running;
                auto entry = [&points, start, b] (int clock, int value, int)
                {
                    // Held to the measure's start at the earliest, so a ramp cannot put a point
                    // into the measures before it.
                    points.push_back ({std::max<int64_t> (start, clock), b, std::max (1, value)});
                    return true;
                };
                auto barLength = [&score, b] (int k)
                {
                    // Added in 64 bits so that b + k cannot overflow. A measure outside the score
                    // has length 0, one inside at least 1.
                    const int64_t at = (int64_t) b + k;
                    return at >= 0 && at < score.GetBars().Count() ? std::max (1, score.GetBars()[(int) at].GetLength()) : 0;
                };
                const int64_t f = running + std::max (0, (int) ramp.clock);
                // The ramp takes its start as an int, so one that begins beyond that range is left
                // out.
                if (f <= INT32_MAX)
                    ramp.AddTempoRamp (entry, (int) f, unit, dotted, barLength);
            }
        // Counts at least one clock, so that time moves on past a measure of zero length.
        running += std::max (1, bar.GetLength());
    }
    // The stable sort keeps points of equal time in the order found: a measure's own tempo comes
    // before a mark at its first clock, so the mark is written last and holds.
    std::stable_sort (points.begin(), points.end(),
                      [] (const TTempoPoint& a, const TTempoPoint& b) { return a.time < b.time; });
    int lastNum = -1, lastDen = -1, lastTempo = -1;
    for (const auto& p : points)
    {
        buffer.time = p.time;
        const auto& meter = score.GetBars()[p.bar].meter;
        // Each measure has a point at its start, so a change of meter is found there even if the
        // tempo stays the same.
        if (meter.topNum != lastNum || meter.botNum != lastDen)
        {
            const int pulse = meter.unAccentedClocks > 0 ? meter.unAccentedClocks : meter.beatClocks;
            buffer.WriteMeter (meter.topNum, meter.botNum, pulse);
            lastNum = meter.topNum;
            lastDen = meter.botNum;
        }
        if (p.tempo != lastTempo)
        {
            buffer.WriteTempo (p.tempo);
            lastTempo = p.tempo;
        }
    }
    // The track lasts to the end of the last measure played, even when the last tempo change is
    // long before it.
    buffer.time = std::max (buffer.lastTime, running);
    buffer.EndTrack (out);
}

// Plays the whole score with just this track let through the filter; the events reach the buffer
// through the redirect while the player steps.
void WriteMidiTrack (CScore& score, int track, CMidiRedirect& redirect, CMidiTrackBuffer& buffer,
                     std::vector<uint8_t>& out)
{
    auto& player = ThePlayer();
    const auto& t = score.GetTracks()[track];
    buffer.Clear();
    buffer.WriteText (3, t.GetName(), 64);
    if (t.voices[0].deviceId >= 0)
    {
        const auto port = GetPortName (t.voices[0].deviceId);
        if (port.isNotEmpty())
            buffer.WriteText (4, port, 254);
    }
    // The key the track starts in (its staff's in the first system), unless it is a drum
    // or tablature track, whose staves show no key.
    if (! t.IsDrums() && ! t.IsTablature())
    {
        int key = t.key;
        // The track's own key serves only if the first system or its staff for this track is
        // missing.
        if (auto* line = score.GetLines().GetAt (0))
            if (auto* staff = line->GetStaff (track))
                key = staff->GetKey();
        buffer.time = 0;
        WriteKeyEvent (buffer, key);
    }
    // Each track's pass has to start from reset counters, or the repeats counted in the pass
    // before could change its play order.
    ResetRepeatCounters (score);
    player.trackPlays = [track] (const CScore&, int i) { return i == track; };
    player.Start (&score, {}, 0, 0, false, false);
    const int bars = score.GetBars().Count();
    int64_t total = 0;
    for (const auto& bar : score.GetBars())
        total += std::max (1, bar.GetLength());
    // Bounds the pass if the play order never ends: ten measures of 1920 clocks allow 19200 * 16 +
    // 1920 = 309120 steps.
    const int64_t limit = total * kMaxPassesPerBar + 1920;
    for (int64_t steps = 0; player.GetCurrentBar() < bars && steps < limit; ++steps)
    {
        // Does the timer's work, which stands still during the export: every 120 steps the
        // scheduler is filled 480 clocks ahead, so it is topped up well before it runs out.
        if (steps % 120 == 0)
            player.FillAhead (480);
        player.Step();
    }
    // The notes still sounding end at the last clock played.
    buffer.time = std::max<int64_t> (buffer.lastTime, player.GetCurrentClock() - 1);
    // Lets only note-offs through, so that other messages sent to silence the player do not end up
    // in the file.
    redirect.noteOffsOnly = true;
    player.StopSounding();
    redirect.noteOffsOnly = false;
    buffer.time = std::max<int64_t> (buffer.lastTime, player.GetCurrentClock() - 1);
    buffer.EndTrack (out);
    ResetRepeatCounters (score);
}
} // namespace

void CMidiTrackBuffer::Clear()
{
    time = lastTime = 0;
    bytes.clear();
}

// Takes groups of 7 bits from the low end and writes them in reverse, with the high bit on all but
// the last: 480 becomes 83 60. A value of 0 still writes one byte, and the mask keeps values
// within four groups.
void CMidiTrackBuffer::WriteVarLen (uint32_t value)
{
    value &= 0x0fffffff;
    uint8_t groups[4];
    int n = 0;
    do
    {
        groups[n++] = (uint8_t) (value & 0x7f);
        value >>= 7;
    } while (value != 0 && n < 4);
    while (n > 0)
    {
        --n;
        bytes.push_back ((uint8_t) (groups[n] | (n > 0 ? 0x80 : 0)));
    }
}

// An event timed before the last one gets delta 0, and lastTime never moves back.
void CMidiTrackBuffer::WriteDeltaTime()
{
    const int64_t delta = std::clamp<int64_t> (time - lastTime, 0, 0x0fffffff);
    WriteVarLen ((uint32_t) delta);
    lastTime = std::max (lastTime, time);
}

void CMidiTrackBuffer::WriteBytes (const uint8_t* data, size_t count)
{
    bytes.insert (bytes.end(), data, data + count);
}

void CMidiTrackBuffer::WriteMeta (int type, const void* data, size_t length)
{
    WriteDeltaTime();
    bytes.push_back (0xff);
    bytes.push_back ((uint8_t) type);
    WriteVarLen ((uint32_t) std::min<size_t> (length, 0x0fffffff));
    WriteBytes (static_cast<const uint8_t*> (data), length);
}

void CMidiTrackBuffer::WriteText (int type, const juce::String& text, size_t maxBytes)
{
    const auto b = CutText (text, maxBytes);
    WriteMeta (type, b.data(), b.size());
}

// Divides before multiplying by 10 because 6000000000 does not fit an int: 12000 gives 50000 * 10
// = 500000. Tempo 300 would give 20000000, which is held to 16777215.
void CMidiTrackBuffer::WriteTempo (int tempo)
{
    // Microseconds per quarter note, in 64 bits and held to the 24 bits of the event.
    const int64_t micros = std::clamp<int64_t> ((int64_t) (600000000 / std::max (1, tempo)) * 10, 1, 0xffffff);
    const uint8_t d[3] = {(uint8_t) (micros >> 16), (uint8_t) (micros >> 8), (uint8_t) micros};
    WriteMeta (0x51, d, 3);
}

// The denominator is stored as a power of two and the pulse in MIDI clocks, 24 per quarter: 6/8
// with a pulse of 720 clocks gives 6, 3, 36. The closing 8 is the number of 32nd notes per
// quarter.
void CMidiTrackBuffer::WriteMeter (int numerator, int denominator, int pulseClocks)
{
    int power = 0;
    while ((1 << power) < denominator && power < 7)
        ++power;
    const uint8_t d[4] = {(uint8_t) numerator, (uint8_t) power, (uint8_t) std::clamp (pulseClocks / 20, 1, 255), 8};
    WriteMeta (0x58, d, 4);
}

// The chunk header needs the length of the body, which is why a track is gathered in its own
// buffer first. The buffer is left filled; the next track has to clear it.
void CMidiTrackBuffer::EndTrack (std::vector<uint8_t>& out)
{
    const uint8_t end[3] = {0xff, 0x2f, 0x00};
    WriteDeltaTime();
    WriteBytes (end, 3);
    out.insert (out.end(), {'M', 'T', 'r', 'k'});
    Append32 (out, (uint32_t) bytes.size());
    out.insert (out.end(), bytes.begin(), bytes.end());
}

// Port and routing are dropped, so everything the scheduler sends lands in the current track. What
// is filtered out also counts as sent.
bool CMidiRedirect::SendMessage (int, int, const juce::MidiMessage& message)
{
    const auto* data = message.getRawData();
    const int size = message.getRawDataSize();
    if (data == nullptr || size <= 0)
        return true;
    // With true, a note-on of velocity 0 counts as a note-off and passes too.
    if (noteOffsOnly && ! message.isNoteOff (true))
        return true;
    // Real-time and system common bytes have no place in a file's track.
    if (data[0] > 0xf0 && data[0] != 0xf7)
        return true;
    // Events take the player's current clock as their time, but never one before the event last
    // written.
    buffer->time = std::max<int64_t> (buffer->lastTime, ThePlayer().GetCurrentClock());
    buffer->WriteDeltaTime();
    if (data[0] == 0xf0)
    {
        // System exclusive: F0, the length of the rest, the rest (with its F7).
        buffer->bytes.push_back (0xf0);
        // The length leaves out the F0 itself: for F0 7E 7F 09 01 F7 it is 5.
        buffer->WriteVarLen ((uint32_t) (size - 1));
        buffer->WriteBytes (data + 1, (size_t) (size - 1));
    }
    else
        buffer->WriteBytes (data, (size_t) size);
    return true;
}

// A syllable that ends its word gets a trailing space, so "Glo" and "ria" become "Glo" and "ria ".
// The end of a line adds an empty Lyric event at the same time.
void CMidiRedirect::CaptureLyric (const juce::String& text, bool continues, bool lineEnd)
{
    buffer->time = std::max<int64_t> (buffer->lastTime, ThePlayer().GetCurrentClock());
    auto bytes = CutText (text, 250);
    if (! continues)
        bytes += ' ';
    buffer->WriteMeta (0x05, bytes.data(), bytes.size());
    if (lineEnd)
        buffer->WriteMeta (0x05, nullptr, 0);
}

bool CMidiRedirect::SendKeySignature (int, int, int key)
{
    buffer->time = std::max<int64_t> (buffer->lastTime, ThePlayer().GetCurrentClock());
    WriteKeyEvent (*buffer, key);
    return true;
}

// lyric is an index that lyricText turns into text; without that function nothing is written.
bool CMidiRedirect::SendLyric (int lyric, bool continues, bool lineEnd)
{
    if (lyricText)
        CaptureLyric (lyricText (lyric), continues, lineEnd);
    return true;
}

int BuildMidiFile (CScore& score, std::vector<uint8_t>& out)
{
    out.clear();
    // Comes before the kPlay flags are read below, so that they already reflect solo and mute.
    score.ResolveSoloMute();
    const int tracks = std::min (score.GetTracks().Count(), kMaxPlayTracks);
    std::vector<bool> audible ((size_t) tracks);
    int count = 0;
    for (int t = 0; t < tracks; ++t)
    {
        audible[(size_t) t] = (score.GetTracks()[t].displayFlags & CTrack::kPlay) != 0;
        count += audible[(size_t) t] ? 1 : 0;
    }
    // Returns before the header is written and before playback is stopped, so out stays empty and
    // a running transport goes on.
    if (count == 0 || score.GetBars().IsEmpty())
        return kMidiWriteNothing;

    out.insert (out.end(), {'M', 'T', 'h', 'd'});
    Append32 (out, 6);
    Append16 (out, 1);
    // The conductor track counts too: three audible tracks make four.
    Append16 (out, 1 + count);
    Append16 (out, kDivision);

    CMidiTrackBuffer buffer;
    CMidiRedirect redirect (buffer);
    // Declared after the redirect and so destroyed before it, which takes the redirect out of
    // place while it still exists.
    TCaptureScope scope (redirect);
    auto& player = ThePlayer();
    // The tracks' syllables go into the file as Lyric events.
    struct TKeepLyrics
    {
        CScorePlayer& player;
        explicit TKeepLyrics (CScorePlayer& p) : player (p) { player.keepLyrics = true; }
        ~TKeepLyrics()
        {
            player.keepLyrics = false;
            player.lyricTexts.clear();
        }
    } keepLyrics (player);
    redirect.lyricText = [&player] (int lyric)
    {
        return lyric >= 0 && (size_t) lyric < player.lyricTexts.size() ? player.lyricTexts[(size_t) lyric] : juce::String();
    };
    // Leaves out voices marked inaudible; voice numbers beyond the track's count pass. The scope
    // puts the former filter back.
    player.voiceAudible = [] (const CScore& s, int t, int v)
    {
        const auto& track = s.GetTracks()[t];
        return v >= track.numVoices || track.voices[v].audible != 0;
    };
    WriteConductorTrack (score, buffer, out);
    for (int t = 0; t < tracks; ++t)
        if (audible[(size_t) t])
            WriteMidiTrack (score, t, redirect, buffer, out);
    return kMidiWriteOk;
}

int WriteMidiFile (CScore& score, const juce::File& file)
{
    std::vector<uint8_t> bytes;
    int result = kMidiWriteOk;
    try
    {
        // All bytes are made before the file is opened, so a score with nothing to play or a lack
        // of memory leaves an existing file as it was. On an exception the capture scope has
        // already put playback back when the handler runs.
        result = BuildMidiFile (score, bytes);
    }
    catch (const std::bad_alloc&)
    {
        return kMidiWriteMemory;
    }
    if (result != kMidiWriteOk)
        return result;
    auto& files = Files();
    files.saving = true;
    const auto written = WriteFileAtomically (file, [&bytes] (juce::OutputStream& stream)
                                              { return stream.write (bytes.data(), bytes.size()); });
    files.saving = false;
    if (written.failed())
    {
        // Kept here because the caller gets only a code; ExportMidiFile shows no more than
        // "Unknown Error" for it.
        files.lastError = written.getErrorMessage();
        return kMidiWriteFailed;
    }
    return kMidiWriteOk;
}

int ExportMidiFile (const juce::File& file)
{
    auto* score = Model().shownScore;
    // A shown score that points to a full score is replaced by it, so the whole score is exported.
    if (score != nullptr && score->GetFullScorePointer() != nullptr)
        score = score->GetFullScorePointer();
    // Without a score the call ends silently; the messages below are only for a score that could
    // not be written.
    if (score == nullptr)
        return kMidiWriteNothing;
    const int result = WriteMidiFile (*score, file);
    auto& files = Files();
    if (result == kMidiWriteNothing && files.showMessage)
        files.showMessage ("Export as MIDI file", "No track is audible: nothing was written, and "
                                                  + file.getFileName() + " was left as it was.");
    else if (result != kMidiWriteOk && files.showMessage)
        files.showMessage ("File Write Error", result == kMidiWriteMemory ? "Memory Error" : "Unknown Error");
    return result;
}
} // namespace kantorel
