/*
 * Parses a MIDI file into one flat list of notes sorted by clock, then writes that list into
 * consecutive measures of a drum track and has it notated. ImportMidiIntoTrack joins the two
 * halves: ReadDroppedNotes must succeed before ImportMidiNotes touches the score, so an unreadable
 * file changes nothing in it. The sorted order matters, because the writing half walks the
 * measures with a cursor that only moves forward.
 */
#include "app/MidiDrop.h"

#include "app/DocumentServices.h"
#include "commands/ViewServices.h"
#include "edit/ScoreTask.h"
#include "exchange/MidiFile.h"
#include "items/Notation.h"
#include "items/ScorePos.h"
#include "model/Bar.h"
#include "model/NotationScore.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrkBar.h"

#include <algorithm>
#include <map>

namespace kantorel
{
int ReadDroppedNotes (const void* data, size_t size, std::vector<TDroppedNote>& notes)
{
    notes.clear();
    CMidiFileData reader;
    reader.SetBytes (data, size);
    TMidiHeader header;
    if (const int r = ReadMidiHeader (reader, header); r != kMidiOk)
        return r;
    if (! IsUsableMidiHeader (header))
        return kMidiUnreadable;
    reader.header = header;
    // The cap of 1,048,576 notes counts all tracks together. Reaching it ends the reading without
    // an error, and the notes read so far are kept.
    constexpr size_t kMaxNotes = 1 << 20;
    const int tracks = std::min (CountMidiTracks (reader), 129);
    for (int t = 0; t < tracks && SeekMidiTrack (reader, t); ++t)
    {
        TMIDIEvent e;
        e.ResetForTrack (1920);
        // Holds indexes rather than pointers, because push_back may move the notes in memory. The
        // map is new for each track, so a note-off ends only notes of its own track.
        std::map<int, size_t> open; // channel * 128 + key -> note index
        int64_t last = 0;
        while (notes.size() < kMaxNotes)
        {
            const auto read = ReadMidiEvent (reader, e);
            if (read == TMidiRead::kEnd)
                break;
            // Taken before the end-of-track test, so that the clock of the end event itself counts
            // as the end for notes still sounding.
            last = e.clock;
            if (read == TMidiRead::kEndOfTrack)
                break;
            if (! e.IsChannelMessage())
                continue;
            // Channel() 9 with key 36 gives 9 * 128 + 36 = 1188; the mask keeps a key from
            // reaching into the next channel's slots.
            const int slot = e.Channel() * 128 + (e.data1 & 127);
            const bool on = e.Kind() == 0x90 && e.data2 != 0;
            // A note-on with velocity 0 is a note-off by MIDI convention.
            const bool off = e.Kind() == 0x80 || (e.Kind() == 0x90 && e.data2 == 0);
            if (on || off)
                if (auto it = open.find (slot); it != open.end())
                {
                    // Also reached by a second note-on for a key still sounding: with note-ons at
                    // 0 and 240 the first note ends at 240. Without this, the new index would
                    // overwrite the old one and leave the first note at duration 0.
                    auto& n = notes[it->second];
                    n.duration = (int32_t) std::clamp<int64_t> (e.clock - n.clock, 0, 0x7fff);
                    open.erase (it);
                }
            if (on)
            {
                open[slot] = notes.size();
                notes.push_back ({ e.clock, 0, (uint8_t) (e.data1 & 127), (uint8_t) (e.data2 & 127) });
            }
        }
        for (const auto& [slot, index] : open)
            notes[index].duration = (int32_t) std::clamp<int64_t> (last - notes[index].clock, 0, 0x7fff);
    }
    // The tracks were appended one after another, so the clocks start again with each track. The
    // stable sort keeps notes of equal clock in track order.
    std::stable_sort (notes.begin(), notes.end(), [] (const auto& a, const auto& b) { return a.clock < b.clock; });
    return kMidiOk;
}

int ImportMidiIntoTrack (CScore& score, const TScorePos& at, const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (file.isDirectory() || ! file.loadFileAsData (bytes))
        return kMidiUnreadable;
    std::vector<TDroppedNote> notes;
    if (const int r = ReadDroppedNotes (bytes.getData(), bytes.getSize(), notes); r != kMidiOk)
    {
        Documents().pendingOpenResult = r;
        return r;
    }
    return ImportMidiNotes (score, at, notes);
}

// Clock 0 of the notes falls on the start of measure at.bar, not on the start of the score. All
// the refusals come before the undo step is begun, so they leave the score as it was.
int ImportMidiNotes (CScore& score, const TScorePos& at, const std::vector<TDroppedNote>& notes)
{
    if (notes.empty() || score.IsEmpty())
        return -1;
    const int t = at.track, first = at.bar;
    auto* track = score.GetTrack (t);
    if (track == nullptr || first < 0 || first >= score.GetBars().Count() || track->trackType != CTrack::kDrumTrack)
        return -1;
    // The whole score is kept for undo before anything changes; without it, nothing does.
    if (BeginUndoStep ("Import Midi", t, -1, t, -1) == nullptr)
        return -1;
    score.SetCurrent (t, first, -1);
    const int voice = juce::jlimit (0, 7, at.voice);
    const int offVelocity = 64;
    int bar = first, lastFilled = -1, firstFilled = -1;
    int64_t barStart = 0;
    int64_t previousClock = -1, smallest = -1;
    for (const auto& n : notes)
    {
        // The measure holding the note; notes past the last measure are dropped.
        while (bar < score.GetBars().Count() && n.clock >= barStart + score.GetBar (bar)->GetLength())
        {
            // The length must be added before bar moves on, as it belongs to the measure being
            // left. With measures of length 1920, a note at 2000 moves the cursor one measure,
            // barStart becomes 1920 and the note gets clock 80 in its measure.
            barStart += score.GetBar (bar)->GetLength();
            ++bar;
        }
        if (bar >= score.GetBars().Count())
            break;
        auto* cell = score.GetTrkBar (t, bar);
        if (cell == nullptr)
            break;
        if (bar != lastFilled)
        {
            // Done once per measure, when its first note arrives; repeating it would delete the
            // notes just added. A measure that no note falls into is not cleared, even between two
            // filled ones.
            cell->MarkAllDeleted(); // the file's notes replace the cell's content
            if (firstFilled < 0)
                firstFilled = bar;
            lastFilled = bar;
        }
        // Notes struck together have no distance and are passed over: clocks 0, 0, 240, 360 give
        // 120. It stays -1 when all notes share one clock.
        if (previousClock >= 0 && n.clock > previousClock)
            smallest = smallest < 0 ? n.clock - previousClock : std::min<int64_t> (smallest, n.clock - previousClock);
        previousClock = n.clock;
        TRecordedNote record;
        record.track = t;
        record.bar = bar;
        record.clock = (int32_t) (n.clock - barStart);
        record.startTime = record.clock;
        // A note of duration 0 still gets a length of 16.
        record.length = std::max<int32_t> (16, n.duration);
        record.pitch = n.key;
        record.onVelocity = n.velocity;
        record.offVelocity = (uint8_t) offVelocity;
        record.voice = (uint8_t) voice;
        // A note the cell does not take ends the writing, but the notes added before it are still
        // notated below.
        if (! cell->AddRawNoteFromEvent (record))
            break;
        cell->SetStemDirections (0, true);
    }
    if (firstFilled < 0)
        return 0;
    track->FitDrumStaffToPitches();
    // The grid: the smallest distance between notes, at least an eighth, as a grid value.
    auto& settings = NotationSettings();
    // NotationSettings() returns shared settings by reference. They are changed only for the two
    // NotateRange calls and put back afterwards, so an early return added in between would have to
    // restore them too.
    const auto saved = settings;
    const int distance = (int) std::max<int64_t> (120, smallest);
    int grid = 120;
    // Takes the largest value that fits: a distance of 300 gives grid 240. The distance is at
    // least 120, even when smallest is still -1, so the last value fits if no other does.
    for (int g : { 3840, 1920, 960, 480, 240, 120 })
        if (g <= distance)
        {
            grid = g;
            break;
        }
    settings.grid = grid;
    settings.allRawNotes = true;
    settings.autoBeam = true;
    NotateRange (score, t, firstFilled, lastFilled, 0, 2, 0);
    NotateRange (score, t, firstFilled, lastFilled, 0, 2, 1);
    settings = saved;
    for (int b = firstFilled; b <= lastFilled; ++b)
        if (auto* m = score.GetBar (b))
            m->CalcSpacing (true);
    score.BreakSystems (true);
    score.GetSelection().DeselectAll();
    score.MarkChanged();
    return 0;
}
} // namespace kantorel
