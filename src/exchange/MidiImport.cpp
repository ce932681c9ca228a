// MIDI import: the entry, the score set-up, the conductor track and the music tracks.

#include "exchange/MidiImport.h"

#include "exchange/MusicXmlReader.h"
#include "files/ImportServices.h"
#include "exchange/ImportFailure.h"
#include "files/OpenResult.h"
#include "items/Data.h"
#include "items/ItemScratch.h"
#include "items/KeySig.h"
#include "items/Lyric.h"
#include "items/Pitch.h"
#include "items/Notation.h"
#include "items/RawNote.h"
#include "items/Symbol.h"
#include "items/Tempo.h"
#include "items/Text.h"
#include "model/Bar.h"
#include "model/Line.h"
#include "model/NotationScore.h"
#include "model/Page.h"
#include "model/Score.h"
#include "model/Staff.h"
#include "model/StaffSpacing.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "render/MusicGlyphs.h"
#include "settings/AppearancePrefs.h"
#include "settings/FontTable.h"
#include "settings/TrackImageLibrary.h"

#include <cstring>

namespace kantorel
{
namespace
{
// The one set of hooks all imports share: the options dialog, the instrument lookup, the merge of
// drum notes with rests and the phase report. Each hook is tested before it is called, so an empty
// one just leaves its step out.
MidiImportState midiImportState;

// Indexed by a record's clef, 0 to 4. The percussion clef, index 4, becomes code 11, which
// SetupImportedTracks tests to choose its drum branch.
constexpr int kClefCodes[5] = {0, 1, 2, 3, 11};
constexpr int kDefaultVolume = 96;
// Notes that can sound at once in one track pass. A note-on that finds no free slot among them is
// dropped.
constexpr int kPendingNotes = 32;
constexpr int kFiveLineMap = 1984;
// Upper limit of a clock inside a measure; AdvanceMeasures and NewItem both hold their clocks to
// it.
constexpr int kMaxCellClock = 32767;
constexpr int kGrandStaffSplitKey = 60;

struct TPendingNote
{
    // A note-on waits here for its note-off. The measure and the clock in it say where the note is
    // written, while start is the clock from the track's beginning, from which the length is
    // taken; so a note held over a barline keeps its whole length. The key is stored with the
    // track's pitch offset already taken off.
    bool inUse = false;
    int32_t bar = 0, clockInBar = 0;
    int64_t start = 0;
    uint8_t key = 0, velocity = 0, voice = 0, channel = 0;
};

CBarItem* NewItem (TItemScratch& scratch, int type, int voice, int clock, int slot)
{
    // The item is built inside the caller's scratch buffer, so the pointer returned is good only
    // while that buffer lives and until its next Reset. Null means that no item of this type could
    // be built.
    scratch.Reset();
    auto* r = scratch.Item();
    if (ConstructItemByType (type, r, (int) sizeof scratch.bytes) == nullptr)
        return nullptr;
    r->InitItem (voice, juce::jlimit (0, kMaxCellClock, clock), slot);
    return r;
}

// Turns the file's signed count of sharps or flats into the score's key code: 0 for none, 1 to 7
// for flats, 8 to 14 for sharps. Three flats (-3) give 3, two sharps (2) give 9. A count outside
// -7 to 7 gives -1, which the callers take as no key.
int KeyCode (int8_t sf) { return sf < -7 || sf > 7 ? -1 : sf < 0 ? -sf : sf == 0 ? 0 : sf + 7; }

void Phase (const char* name)
{
    if (auto& f = midiImportState.phaseDone)
        f (name);
}

bool Cancelled (const juce::String& text, double fraction)
{
    // Without a progress object nothing can cancel. With one, a false answer from Update is the
    // user's wish to stop.
    auto* p = Exchange().progress;
    return p != nullptr && ! p->Update (text, fraction);
}

// One conversion: the reader, the score and the state of the track being read.
class CMidiConverter
{
public:
    // Only references are kept, so the state, its reader and its score must be set before this and
    // outlive the converter.
    CMidiConverter (TMidiImport& s) : state (s), reader (*s.reader), score (*s.score) {}

    bool SetupImportedTracks();
    // The key the track starts in: the track's and that of its staff in every system,
    // which the measures' key state starts from.
    void SetStartKey (int track, int key);
    int ConvertMidiTracks(); // 0, 1 cancelled, or an error code
    // The instrument definition's entry for the track's program and name, applied while
    // its notes are still raw.
    void ApplyInstrumentDefinition (int track);
    int ImportConductorTrack (juce::String& title, juce::String& copyright);
    int ImportMidiTrack (int source, int destination, int channelFilter, int splitKey = -1, bool pedalMarks = false);

private:
    // Measures: the event advances into the next measure of the score, appended when
    // the file reaches past the last one. False when no measure can be added.
    enum class TAdvance
    {
        kOk,
        kPastEnd, // the event lies past the last measure a score can hold
        kFailed,  // no measure could be added
    };
    TAdvance AdvanceMeasures (TMIDIEvent& e, bool endOfTrack);
    bool AppendMeasure();
    // At least 1, so that the measure loop moves forward even over a measure without length.
    int BarLength (int bar) const { return std::max (1, score.GetBars()[bar].GetLength()); }
    int Slot (int bar, int clock) const { return juce::jlimit (0, 1023, score.GetBars()[bar].ClockToSlotLinear (clock)); }
    // The answer can be null; callers test it before they write.
    CTrkBar* Cell (int track, int bar) { return score.GetTrkBar (track, bar); }

    int InsertTempo (const TMIDIEvent& e);
    void ApplyMeter (const TMIDIEvent& e);
    bool PutKeySignature (CTrkBar& cell, int key);
    int KeyChange (const TMIDIEvent& e, bool allTracks);

    int ImportNoteOn (const TMIDIEvent& e);
    int ImportNoteOff (const TMIDIEvent& e);
    void ImportProgramChange (const TMIDIEvent& e);
    int ImportController (const TMIDIEvent& e);
    int ImportChannelData (const TMIDIEvent& e);
    int ImportMetaEvent (const TMIDIEvent& e);
    // A text event as a staff text, a marker or cue point as a system text (a marker).
    int ImportText (const TMIDIEvent& e, int track, bool marker);
    int ImportLyric (const TMIDIEvent& e);

    TMidiImport& state;
    CMidiFileData& reader;
    CScore& score;

    // The track being read.
    int track = 0, channelFilter = -1, lastKey = -1, noteCount = 0, lastChannel = -1, lastProgram = -1;
    int splitKey = -1;
    bool noteEnded = false, pedalMarks = false;
    // The sustain pedal as pedal signs: down on a value above 0, up on 0.
    int ImportPedalMark (const TMIDIEvent& e);
    // Where the current event lies in its measure. AdvanceMeasures sets it for each event, and the
    // import methods place their items by it.
    int clockInBar = 0;
    // The channel each of the voices 0 to 6 has been given in this pass, 255 while the voice is
    // free.
    std::array<uint8_t, 7> channelVoices {};
    std::array<TPendingNote, kPendingNotes> pending {};
    // Where the last lyric was written, -1 when there is none yet. A later lyric event can still
    // change that syllable's dash or underline.
    int lastLyricBar = -1, lastLyricClock = -1;
    // The track's texts are karaoke syllables: the file's "@K" text or the scan says so.
    bool karaokeTexts = false;
    bool Karaoke() const { return reader.karaoke || karaokeTexts; }
};

bool CMidiConverter::AppendMeasure()
{
    const int n = score.GetBars().Count();
    if (n >= kMaxMidiBars)
        return false;
    // Meter and tempo are copied by value before AppendBar, because a reference into the list of
    // measures need not survive its growth. One measure must already exist; SetupImportedTracks
    // asks for at least one.
    const auto& before = score.GetBars()[n - 1];
    const TMeter meter = before.meter;
    const auto tempo = before.tempo;
    const auto head = before.tempoNoteHead, dot = before.tempoNoteDot;
    score.AppendBar();
    if (score.GetBars().Count() != n + 1)
        return false;
    auto& bar = score.GetBars()[n];
    bar.meter = meter;
    bar.actualLength = meter.barClocks;
    bar.tempo = tempo;
    bar.tempoNoteHead = head;
    bar.tempoNoteDot = dot;
    bar.SetIndex (n);
    // The new measure continues the meter of the one before, so the meter is not shown again.
    bar.SetFlag (CBar::kShowMeter, false);
    bar.ResetBeatChart (meter.numPulses, true);
    for (auto& t : score.GetTracks())
        if (auto* cell = t.GetTrkBar (n))
        {
            cell->SetIndex (n);
            cell->track = t.GetIndex();
        }
    return true;
}

CMidiConverter::TAdvance CMidiConverter::AdvanceMeasures (TMIDIEvent& e, bool endOfTrack)
{
    // Steps through the measures up to the event. With measures of 1920 clocks, an event at clock
    // 4000 passes the starts 1920 and 3840 and ends in measure 2 with clockInBar 160. A note-off
    // at exactly 3840 opens no measure: it stays in measure 1 with clockInBar 1920, the measure's
    // full length.
    while (MidiEventOpensBar (e, endOfTrack))
    {
        // Past the last measure a score holds the track's reading ends, as the scan's.
        if (MidiEventPastLastBar (e))
            return TAdvance::kPastEnd;
        // Each track starts again at measure 0, so measures added for an earlier track are used
        // again and only what lies past the last one is appended.
        if (e.measure + 1 >= score.GetBars().Count() && ! AppendMeasure())
            return TAdvance::kFailed;
        e.measureStart += std::max (1, e.measureLength);
        ++e.measure;
        // Lengths come from the score, not from the file. The conductor pass must therefore have
        // set the meters before a music track is read, or its events would be counted into the
        // wrong measures.
        e.measureLength = BarLength (e.measure);
    }
    clockInBar = (int) std::min<int64_t> (e.clock - e.measureStart, kMaxCellClock);
    return TAdvance::kOk;
}

// ---- set-up -----------------------------------------------------------------------------

bool CMidiConverter::SetupImportedTracks()
{
    // At least one measure is made even when the scan counted none, because the conductor pass
    // writes to measure 0 at once.
    if (! score.InitNew (state.count, std::max (1, state.measures), false))
        return false;
    if (score.GetTracks().Count() != state.count)
        return false;
    for (int i = 0; i < state.count; ++i)
    {
        const auto& r = state.tracks[(size_t) i];
        auto& t = score.GetTracks()[i];
        const int channel = juce::jlimit (0, 15, r.channel);
        // In a format 0 file, and in a record with notes, every voice takes the record's channel.
        // In a format 1 record without notes only voices still on channel 0 take it.
        for (auto& v : t.voices)
            if (state.format == 0 || r.Stats().notes > 0 || v.channel == 0)
                v.channel = (uint8_t) channel;
        // A format 1 track of notes goes to the preferred output for imported tracks (the
        // file's instrument name, read later, can still name another).
        if (state.format == 1 && r.Stats().notes > 0 && Prefs().DefaultDevice >= 0)
            t.SetOutputDevice (Prefs().DefaultDevice);
        t.displayFlags = (uint8_t) (t.displayFlags | CTrack::kShowName);
        SetStartKey (i, r.key);
        const int code = kClefCodes[juce::jlimit (0, 4, r.clef)];
        // The split key is tested before the clef: a record to be split becomes a grand staff
        // whatever clef it carries. Any value below 1, such as the -1 of an unsplit record, goes
        // on to the clef code.
        if (r.splitKey >= 1)
        {
            // A grand staff: treble above, bass below.
            t.trackType = 1;
            t.SetStaffTrackType (1, true);
            t.SetClef (0, true);
            t.SetTransposeClef (0);
            t.ApplyClefStaffDefaults();
            t.lineMap = kFiveLineMap;
        }
        else if (code == 11)
        {
            t.trackType = CTrack::kDrumTrack;
            t.SetClef (11, true);
            t.SetTransposeClef (11);
            t.ApplyClefStaffDefaults();
            t.SetLineMap (kFiveLineMap, true);
            t.SetNumVoices (1);
            // Bass drums and the like stem down in their voices.
            for (int k = 0; k < 16; ++k)
            {
                const auto& part = t.drumMap[k];
                if (part.pitch == 34 || part.pitch == 35 || part.pitch == 37 || part.pitch == 39)
                    t.SetVoiceStemDirection (juce::jlimit (0, 7, (int) part.voice), 2);
            }
            // A drum staff draws no key signatures, and KeyChange accordingly puts none into its
            // cells.
            t.drawFlags = (uint8_t) ((t.drawFlags & ~CTrack::kDrawKeySigs) | CTrack::kDrawFlatBeams);
            t.rangeLow = 0;
            t.rangeHigh = 127;
        }
        else
        {
            t.trackType = 0;
            t.SetClef (code, true);
            t.SetTransposeClef (code);
            t.ApplyClefStaffDefaults();
            t.SetLineMap (kFiveLineMap, true);
        }
        t.drawFlags = (uint8_t) (t.drawFlags | CTrack::kDrawMeters | CTrack::kDrawFillRests);
    }
    return true;
}

void CMidiConverter::SetStartKey (int t, int key)
{
    // The key is held in three places: the track, its staff in every system, and its staff in the
    // scroll line. All are set together so that the views agree.
    key = juce::jlimit (0, 14, key);
    score.GetTracks()[t].key = (int8_t) key;
    for (auto& line : score.GetLines())
        if (auto* staff = line.GetStaff (t))
            staff->SetKey (key);
    if (auto* staff = score.GetScrollLine().GetStaff (t))
        staff->SetKey (key);
}

// ---- conductor --------------------------------------------------------------------------

int CMidiConverter::InsertTempo (const TMIDIEvent& e)
{
    // The event holds microseconds per quarter note in three bytes, high byte first; a shorter
    // event, or a zero that could not be divided by, is passed over. 500000 gives 600000000 /
    // 500000 = 1200 tenths, times 10 is 12000, a tempo of 120.00. The result is held between 10.00
    // and 300.00.
    if (e.length < 3)
        return kMidiOk;
    const int64_t micros = ((int64_t) e.data[0] << 16) | ((int64_t) e.data[1] << 8) | e.data[2];
    if (micros == 0)
        return kMidiOk;
    // Hundredths of quarter notes per minute, in 64 bits and held to the marks' range.
    const int64_t tempo = juce::jlimit<int64_t> (1000, 30000, (600000000 / micros) * 10);
    auto& bar = score.GetBars()[e.measure];
    const int den = std::max<int> (1, bar.meter.botNum);
    // Finds the exponent of the meter's lower number, from which the mark's note value follows. A
    // lower number of 4 gives power 2 and unit 3, the same value the conductor pass sets for
    // measure 0.
    int power = 0;
    while ((1 << power) < den && power < 7)
        ++power;
    const int unit = juce::jlimit (0, 7, 1 + power);
    // The tempo is converted from quarter notes to the meter's own beat. In 6/8 at 120 quarters a
    // minute, 12000 * 8 / 4 gives 24000, or 240 eighths a minute. The range is applied again
    // because the conversion can leave it.
    const int displayed = (int) juce::jlimit<int64_t> (1000, 30000, tempo * den / 4);
    TItemScratch scratch;
    auto* r = NewItem (scratch, ItemType::kTempo, 0, clockInBar, Slot (e.measure, clockInBar));
    if (r == nullptr)
        return kMidiFailed;
    auto& mark = *static_cast<CTempo*> (r);
    const auto font = score.GetScoreFont (CScore::kTempoFont);
    mark.InitTempo (displayed, unit, false, font, font);
    mark.InitItem (0, clockInBar, Slot (e.measure, clockInBar));
    mark.displayedValue = (uint16_t) displayed;
    mark.SetFlag (CTempo::kShowMetro, true);
    // Only a tempo at the very start is shown. Later ones are put in as hidden marks.
    const bool first = e.measure == 0 && clockInBar == 0;
    mark.SetHidden (! first);
    if (bar.AddItem (mark) == nullptr)
        return kMidiFailed;
    bar.UpdateItemCache();
    // The measures' own tempo changes from this measure on when the mark stands on its first
    // clock, else from the next one, since this measure began at the old tempo. A later tempo
    // event overwrites the rest in the same way.
    for (int b = clockInBar == 0 ? e.measure : e.measure + 1; b < score.GetBars().Count(); ++b)
    {
        score.GetBars()[b].tempo = (uint16_t) displayed;
        score.GetBars()[b].tempoNoteHead = unit;
        score.GetBars()[b].tempoNoteDot = 0;
    }
    return kMidiOk;
}

void CMidiConverter::ApplyMeter (const TMIDIEvent& e)
{
    // The event gives the lower number as a power of two: 6/8 arrives as 6 and 3, and 1 << 3 is 8.
    // The caller has already tested the event's length and both values, which this method takes as
    // they are.
    TMeter meter = score.GetBars()[e.measure].meter;
    meter.topNum = e.data[0];
    meter.botNum = (uint8_t) (1 << e.data[1]);
    meter.SetPreset (-1, false);
    meter.SetDefaultBeaming();
    meter.GetWidth();
    // The meter goes into every measure to the end, and a later change overwrites it from its own
    // measure on. It is shown only where it begins.
    for (int b = e.measure; b < score.GetBars().Count(); ++b)
    {
        auto& bar = score.GetBars()[b];
        bar.meter = meter;
        bar.actualLength = meter.barClocks;
        bar.SetFlag (CBar::kShowMeter, b == e.measure);
        bar.ResetBeatChart (meter.numPulses, true);
    }
}

bool CMidiConverter::PutKeySignature (CTrkBar& cell, int key)
{
    // A signature already at clock 0 is marked deleted first, so that the measure does not begin
    // with two. Signatures later in the measure are left alone.
    CBarItem* old = nullptr;
    while (cell.NextItemOfTypeAnyVoice (old, CKeySig::kType))
        if (old->clock == 0)
            old->MarkDeleted();
    TItemScratch scratch;
    auto* r = NewItem (scratch, CKeySig::kType, 0, 0, 0);
    if (r == nullptr)
        return false;
    auto& sig = *static_cast<CKeySig*> (r);
    sig.InitKeySig (key, 0, 0);
    sig.concertKey = (uint8_t) key;
    return cell.AddItem (sig) != nullptr;
}

// A key signature on a measure start: a changed key goes into the cells (every track's
// but drum and tablature tracks', or this track's), with a double barline before it when
// the preference asks for one. The conductor leaves the first measure to the tracks' key.
int CMidiConverter::KeyChange (const TMIDIEvent& e, bool allTracks)
{
    // A key change inside a measure is left out: signatures stand only at a measure's start.
    if (e.length < 1 || clockInBar != 0)
        return kMidiOk;
    const int key = KeyCode ((int8_t) e.data[0]);
    // Repeating the key in force makes no new signature. KeyCode's -1 for a count out of range
    // ends here too.
    if (key < 0 || key == lastKey)
        return kMidiOk;
    // The key is still remembered, so that the same key repeated by a later event adds no
    // signature.
    if (allTracks && e.measure == 0)
    {
        lastKey = key;
        return kMidiOk;
    }
    if (e.measure > 0 && Prefs().DoubleBar)
        score.GetBars()[e.measure - 1].SetRightType (1);
    for (int t = allTracks ? 0 : track; t < (allTracks ? score.GetTracks().Count() : track + 1); ++t)
    {
        auto& tr = score.GetTracks()[t];
        if (tr.IsDrums() || tr.IsTablature())
            continue;
        auto* cell = Cell (t, e.measure);
        if (cell == nullptr || ! PutKeySignature (*cell, key))
            return kMidiFailed;
    }
    lastKey = key;
    return kMidiOk;
}

int CMidiConverter::ImportConductorTrack (juce::String& title, juce::String& copyright)
{
    // Until the file gives a tempo, 120.00 quarter notes a minute holds in the first measure.
    score.GetBars()[0].tempo = 12000;
    score.GetBars()[0].tempoNoteHead = 3;
    track = 0;
    lastKey = -1;
    TMIDIEvent e;
    e.ResetForTrack (BarLength (0));
    if (! SeekMidiTrack (reader, 0))
        return kMidiUnreadable;
    for (;;)
    {
        const auto read = ReadMidiEvent (reader, e);
        if (read == TMidiRead::kEnd)
            break;
        // The End of Track event is advanced as well before the loop ends, so the score reaches
        // the measure in which the conductor track stops.
        const auto advanced = AdvanceMeasures (e, read == TMidiRead::kEndOfTrack);
        if (advanced == TAdvance::kFailed)
            return kMidiFailed;
        if (advanced == TAdvance::kPastEnd || read == TMidiRead::kEndOfTrack)
            break;
        // Channel messages in this chunk are not lost: the pass over the music tracks reads them
        // when a record has this chunk as its source.
        if (e.status != 0xff)
            continue;
        int r = kMidiOk;
        switch (e.metaType)
        {
            case 3:
                if (title.isEmpty())
                    title = MetaTextToString (e, 1024);
                break;
            case 2:
                if (copyright.isEmpty())
                    copyright = MetaTextToString (e, 1024);
                break;
            case 6:
            case 7:
                r = ImportText (e, 0, true);
                break;
            case 0x51:
                r = InsertTempo (e);
                break;
            case 0x58:
                if (e.length >= 4)
                {
                    const int num = e.data[0], power = e.data[1];
                    // The power is held to 7 before it is used as a shift, which keeps the lower
                    // number within its 8 bits (at most 128). The measure must also last no more
                    // than 32767 clocks, the largest clock a cell item takes here.
                    if (num >= 1 && power <= 7 && TMeter::IsValidMeter (num, 1 << power)
                        && (int64_t) TMeter::kWholeClocks / (1 << power) * num <= 32767)
                    {
                        ApplyMeter (e);
                        // The event had already entered this measure with the old length. Without
                        // this the next barline would be looked for too late or too early: after a
                        // change from 4/4 to 3/4 the measure ends after 1440 clocks, not 1920.
                        e.measureLength = BarLength (e.measure);
                    }
                }
                break;
            case 0x59:
                r = KeyChange (e, true);
                break;
            default:
                break;
        }
        if (r != kMidiOk)
            return r;
    }
    return kMidiOk;
}

// ---- music tracks -----------------------------------------------------------------------

int CMidiConverter::ImportMidiTrack (int source, int destination, int filter, int split, bool pedal)
{
    // One converter reads all tracks in turn, so everything that belongs to a single pass is reset
    // here. A note left pending by the track before would otherwise take a slot and could be ended
    // by this track's note-off.
    track = destination;
    channelFilter = filter;
    splitKey = split;
    pedalMarks = pedal;
    lastKey = -1;
    noteCount = 0;
    lastChannel = -1;
    lastProgram = -1;
    noteEnded = false;
    // 255 marks a free voice; real channels are 0 to 15, so the two cannot meet.
    channelVoices.fill (255);
    pending = {};
    lastLyricBar = lastLyricClock = -1;
    TMIDIEvent e;
    e.ResetForTrack (BarLength (0));
    if (! SeekMidiTrack (reader, source))
        return kMidiUnreadable;
    // Meta events of track 0 of a format 1 file are the conductor's.
    const bool conductorChunk = state.format == 1 && source == 0;
    for (;;)
    {
        const auto read = ReadMidiEvent (reader, e);
        if (read == TMidiRead::kEnd)
            break;
        const auto advanced = AdvanceMeasures (e, read == TMidiRead::kEndOfTrack);
        if (advanced == TAdvance::kFailed)
            return kMidiFailed;
        if (advanced == TAdvance::kPastEnd || read == TMidiRead::kEndOfTrack)
            break;
        int r = kMidiOk;
        if (e.status == 0xff)
        {
            if (! conductorChunk)
                r = ImportMetaEvent (e);
        }
        else if (e.IsChannelMessage())
        {
            // Tested before lastChannel is set. With a filter, lastChannel thus stays -1 until the
            // wanted channel has sent a message, and ImportMetaEvent compares the two.
            if (channelFilter >= 0 && e.Channel() != channelFilter)
                continue;
            lastChannel = e.Channel();
            switch (e.Kind())
            {
                case 0x80:
                    noteEnded = true;
                    r = ImportNoteOff (e);
                    break;
                case 0x90:
                    // A note-on with velocity 0 is a note-off by the MIDI standard; many files use
                    // it to stay within one running status.
                    if (e.data2 == 0)
                    {
                        noteEnded = true;
                        r = ImportNoteOff (e);
                    }
                    else
                        r = ImportNoteOn (e);
                    break;
                case 0xc0:
                    ImportProgramChange (e);
                    break;
                case 0xb0:
                    r = ImportController (e);
                    break;
                default:
                    r = ImportChannelData (e);
                    break;
            }
        }
        if (r != kMidiOk)
            return r;
    }
    // Notes still sounding at the end are dropped; a grand staff's notes are split between
    // its staves; the cells are put in clock order.
    for (auto& cell : score.GetTracks()[track].Cells())
        if (cell.HasBuffer())
        {
            // Notes are divided at the split key only now, when all are in their cells. The 60 set
            // by GuessImportOptions parts them at middle C.
            if (splitKey > 0)
                cell.SplitGrandStaff (0, splitKey);
            // Notes are written when they end, not when they begin: a whole note at clock 0 is
            // added after a quarter note at clock 480. Sorting brings them back into order.
            cell.SortItems();
        }
    return kMidiOk;
}

int CMidiConverter::ImportPedalMark (const TMIDIEvent& e)
{
    auto* cell = Cell (track, e.measure);
    // A cell gets its buffer only when something is first put into it; empty measures stay without
    // one. Each method that writes to a cell makes this same test.
    if (cell == nullptr || (! cell->HasBuffer() && ! cell->Init (&score)))
        return kMidiFailed;
    TItemScratch scratch;
    auto* r = NewItem (scratch, ItemType::kSymbol, 0, clockInBar, Slot (e.measure, clockInBar));
    if (r == nullptr)
        return kMidiFailed;
    auto& symbol = *static_cast<CSymbol*> (r);
    // Any value above 0 counts as down, and each pedal event gives its own sign, with no
    // comparison to the one before.
    const bool down = e.data2 > 0;
    // Under the lower staff of a grand staff, else under the staff.
    symbol.SetStaff (score.GetTracks()[track].trackType == 1 ? 1 : 0);
    symbol.SetFlag (CSymbol::kMusicChar, true);
    symbol.data = down ? Glyph::keyboardPedalPed : Glyph::keyboardPedalUp;
    symbol.font = FontTable().musicFont;
    symbol.vOffset = 600;
    symbol.playback.ctrlNum0 = 64 + 1; // the sustain controller, stored as number + 1
    symbol.playback.ctrlValue0 = (uint8_t) (down ? 127 : 0);
    return cell->AddItem (symbol) != nullptr ? kMidiOk : kMidiFailed;
}

int CMidiConverter::ImportNoteOn (const TMIDIEvent& e)
{
    // Drum hits often come without note-offs: on channel 10 a hit of a key that is still
    // held ends the earlier hit of that key where the new one starts.
    if (e.Channel() == 9)
    {
        // Pending keys are stored without the track's pitch offset, so it is added back before the
        // comparison with the key in the file.
        const int offset = score.GetTracks()[track].voices[0].pitch;
        for (const auto& p : pending)
            if (p.inUse && p.channel == 9 && p.key + offset == e.data1)
            {
                // A copy of the new hit is turned into a note-off for the same key on channel 10
                // at the same clock. The old hit is written and its slot freed before the new one
                // looks for a slot. A second hit at the same clock gives the first no length, and
                // it is dropped.
                TMIDIEvent off = e;
                off.status = 0x89;
                off.data2 = 0;
                if (const int r = ImportNoteOff (off); r != kMidiOk)
                    return r;
                break;
            }
    }
    // Counted even when no slot is free below. ImportProgramChange uses the count to tell the
    // set-up before the first note from later changes.
    ++noteCount;
    int voice = 0;
    // With a filter there is one channel and its notes go to voice 0. Without one, each channel
    // takes the next free voice as it first plays: channels 3, 5, 3 give voices 0, 1, 0. The
    // voices fill from the front, so a channel's own voice is found before a free one. Channels
    // after the seventh share voice 7.
    if (channelFilter < 0)
    {
        voice = 7;
        for (int i = 0; i < 7; ++i)
            if (channelVoices[(size_t) i] == e.Channel() || channelVoices[(size_t) i] == 255)
            {
                // A channel new to the track plays through its voice on that channel.
                if (channelVoices[(size_t) i] == 255)
                    score.GetTracks()[track].voices[(size_t) i].channel = (uint8_t) e.Channel();
                channelVoices[(size_t) i] = (uint8_t) e.Channel();
                voice = i;
                break;
            }
    }
    const int offset = score.GetTracks()[track].voices[0].pitch;
    for (auto& p : pending)
        if (! p.inUse)
        {
            p.inUse = true;
            p.bar = e.measure;
            p.clockInBar = clockInBar;
            p.start = e.clock;
            p.key = (uint8_t) juce::jlimit (0, 127, e.data1 - offset);
            p.velocity = e.data2;
            p.voice = (uint8_t) voice;
            p.channel = (uint8_t) e.Channel();
            return kMidiOk;
        }
    return kMidiOk; // every slot in use: the note is dropped
}

int CMidiConverter::ImportNoteOff (const TMIDIEvent& e)
{
    const int offset = score.GetTracks()[track].voices[0].pitch;
    // The channel must match as well as the key, because several channels can sound the same key
    // in one track. A note-off without a waiting note is ignored.
    for (auto& p : pending)
        if (p.inUse && p.key + offset == e.data1 && p.channel == e.Channel())
        {
            p.inUse = false;
            // The length comes from the clocks since the track's beginning, while the note goes
            // into the measure it began in. With measures of 1920 clocks, a note from clock 1800
            // to 2400 is written in measure 0 at clock 1800 with length 600. A note without length
            // is dropped, its slot already free.
            const int64_t duration = e.clock - p.start;
            if (duration <= 0)
                return kMidiOk;
            auto* cell = Cell (track, p.bar);
            if (cell == nullptr)
                return kMidiFailed;
            if (! cell->HasBuffer() && ! cell->Init (&score))
                return kMidiFailed;
            TRecordedNote note;
            note.track = track;
            note.bar = p.bar;
            note.clock = p.clockInBar;
            note.startTime = (int32_t) std::min<int64_t> (p.start, INT32_MAX);
            note.length = (int32_t) std::min<int64_t> (duration, 65535);
            note.pitch = p.key;
            note.onVelocity = p.velocity;
            // The release velocity is taken only from a true note-off with a value above 0. A note
            // ended by a note-on of velocity 0 gets 64.
            note.offVelocity = e.Kind() == 0x80 && e.data2 != 0 ? e.data2 : 64;
            note.voice = p.voice;
            return cell->AddRawNoteFromEvent (note) ? kMidiOk : kMidiFailed;
        }
    return kMidiOk;
}

void CMidiConverter::ImportProgramChange (const TMIDIEvent& e)
{
    auto& t = score.GetTracks()[track];
    const int program = e.Channel() == 9 ? 0 : e.data1;
    // Before the first note a program is part of the set-up: it goes to every voice, and the last
    // one sent wins. Channel 10 always counts as program 0 here.
    if (noteCount == 0)
    {
        for (auto& v : t.voices)
            v.patchId = program;
        lastProgram = program;
        return;
    }
    // A later change of program stays where it was played, as a program-change item.
    if (program == lastProgram)
        return;
    lastProgram = program;
    auto* cell = Cell (track, e.measure);
    // The method has no result code, so a cell that cannot be used leaves the change out and the
    // import goes on.
    if (cell == nullptr || (! cell->HasBuffer() && ! cell->Init (&score)))
        return;
    TItemScratch scratch;
    if (auto* r = NewItem (scratch, CData::kPatchChange, 0, clockInBar, 0))
    {
        auto& d = *static_cast<CData*> (r);
        d.InitData (CData::kPatchChange, clockInBar);
        d.SetDataBytes (program, 0);
        cell->AddItem (d);
    }
}

int CMidiConverter::ImportController (const TMIDIEvent& e)
{
    auto& t = score.GetTracks()[track];
    const int number = e.data1, value = e.data2;
    // Until the first note has ended, these controllers set the track's voices and make no items,
    // so values sent around the opening note still count as set-up; the last value wins. After
    // that the same controllers become items at their clock.
    if (! noteEnded)
    {
        // The pointer to a member lets six controllers share one store. A number that sets none of
        // them leaves it null and falls through to the code below.
        int8_t TTrackVoice::*field = nullptr;
        switch (number)
        {
            case 7: field = &TTrackVoice::volume; break;
            case 10: field = &TTrackVoice::pan; break;
            case 91: field = &TTrackVoice::reverb; break;
            case 93: field = &TTrackVoice::chorus; break;
            case 11: field = &TTrackVoice::expression; break;
            case 1: field = &TTrackVoice::modulation; break;
            default: break;
        }
        if (field != nullptr)
        {
            for (auto& v : t.voices)
                v.*field = (int8_t) value;
            // The effect and expression controllers of channels 1 to 8 also give the
            // voice of that number its channel.
            const bool voiceChannel = number == 91 || number == 93 || number == 11 || number == 1;
            if (voiceChannel && e.Channel() < 8)
                t.voices[e.Channel()].channel = (uint8_t) e.Channel();
            return kMidiOk;
        }
    }
    // Reached for the pedal at any time in the track, since 64 is not among the set-up
    // controllers. Without pedal marks it is written below as an ordinary controller item.
    if (number == 64 && pedalMarks)
        return ImportPedalMark (e);
    // Bank select (0 and 32) and data entry (6 and 38) are left out of the score.
    if (number == 0 || number == 32 || number == 6 || number == 38)
        return kMidiOk;
    auto* cell = Cell (track, e.measure);
    if (cell == nullptr || (! cell->HasBuffer() && ! cell->Init (&score)))
        return kMidiFailed;
    TItemScratch scratch;
    auto* r = NewItem (scratch, CData::kController, 0, clockInBar, 0);
    if (r == nullptr)
        return kMidiFailed;
    auto& d = *static_cast<CData*> (r);
    d.InitData (CData::kController, clockInBar);
    d.SetDataBytes (number, value);
    return cell->AddItem (d) != nullptr ? kMidiOk : kMidiFailed;
}

int CMidiConverter::ImportChannelData (const TMIDIEvent& e)
{
    auto* cell = Cell (track, e.measure);
    if (cell == nullptr || (! cell->HasBuffer() && ! cell->Init (&score)))
        return kMidiFailed;
    // Derives the item type from the upper half of the status: key pressure 0xA0 gives 170,
    // channel pressure 0xD0 gives 173 and pitch bend 0xE0 gives 174. The caller handles the other
    // kinds itself.
    const int type = 160 + (e.Kind() >> 4);
    TItemScratch scratch;
    auto* r = NewItem (scratch, type, 0, clockInBar, 0);
    if (r == nullptr)
        return kMidiFailed;
    auto& d = *static_cast<CData*> (r);
    d.InitData (type, clockInBar);
    d.SetDataBytes (e.data1, e.Kind() == 0xd0 ? 0 : e.data2);
    return cell->AddItem (d) != nullptr ? kMidiOk : kMidiFailed;
}

int CMidiConverter::ImportText (const TMIDIEvent& e, int t, bool marker)
{
    const auto text = MetaTextToString (e, 1000);
    if (text.isEmpty())
        return kMidiOk;
    // The track is a parameter and not the one being read, because the conductor pass puts its
    // markers on track 0.
    auto* cell = Cell (t, e.measure);
    if (cell == nullptr || (! cell->HasBuffer() && ! cell->Init (&score)))
        return kMidiFailed;
    TItemScratch scratch;
    auto* r = NewItem (scratch, ItemType::kText, 0, clockInBar, Slot (e.measure, clockInBar));
    if (r == nullptr)
        return kMidiFailed;
    auto& item = *static_cast<CText*> (r);
    item.SetText (text);
    item.SetFont (score.GetScoreFont (CScore::kPageFont));
    item.hOffset = 0;
    item.vOffset = -600;
    item.textType = marker ? 1 : 0;
    return cell->AddItem (item) != nullptr ? kMidiOk : kMidiFailed;
}

int CMidiConverter::ImportLyric (const TMIDIEvent& e)
{
    const auto* p = e.data;
    size_t n = e.length;
    if (p == nullptr)
        return kMidiOk;
    // Finds the last syllable again by its measure and clock, so no pointer to an item is kept
    // from one event to the next. Null when none has been written in this pass.
    auto previous = [this]() -> CLyric*
    {
        auto* cell = lastLyricBar >= 0 ? Cell (track, lastLyricBar) : nullptr;
        if (cell == nullptr || ! cell->HasBuffer())
            return nullptr;
        for (auto* it = cell->Items().FirstLive(); it != nullptr; it = cell->Items().NextLive (it))
            if (it->GetType() == ItemType::kLyric && it->clock == lastLyricClock)
                return static_cast<CLyric*> (it);
        return nullptr;
    };
    // An empty lyric event adds no syllable; it draws the one before out with an underline.
    if (n == 0)
    {
        if (auto* before = previous())
            before->SetFlag (CLyric::kHasUnderline, true);
        return kMidiOk;
    }
    if (p[0] == '\r' || (Karaoke() && p[0] == '@'))
        return kMidiOk;
    // A leading space or slash starts a new word, so the syllable before loses its dash. The sign
    // itself is not part of the text.
    if (p[0] == ' ' || p[0] == '/' || p[0] == '\\')
    {
        if (auto* before = previous())
            before->SetFlag (CLyric::kIsDash, false);
        ++p;
        --n;
        if (n == 0)
            return kMidiOk;
    }
    n = std::min<size_t> (n, 255);
    // A syllable joins the next one unless its text ends in a space. "Hel" gets a dash and "lo "
    // gets none. Most of this depends on n being above 0, which the tests before have ensured.
    const bool dash = p[n - 1] != ' ';
    // The text written ends at the first space after its first byte; what follows in the same
    // event is left out.
    size_t cut = 1;
    while (cut < n && p[cut] != ' ')
        ++cut;
    bool extender = false;
    for (size_t i = 0; i < cut; ++i)
        extender = extender || p[i] == '_';
    // A karaoke syllable followed in its chunk by 0x89 0x00 is held over the next notes.
    const auto* after = e.data + e.length;
    const auto* chunkEnd = reader.Bytes() + std::min (reader.chunkEnd, reader.Size());
    if (Karaoke() && dash && after + 2 <= chunkEnd && after[0] == 0x89 && after[1] == 0x00)
        extender = true;
    auto* cell = Cell (track, e.measure);
    if (cell == nullptr || (! cell->HasBuffer() && ! cell->Init (&score)))
        return kMidiFailed;
    TItemScratch scratch;
    auto* r = NewItem (scratch, ItemType::kLyric, 0, clockInBar, Slot (e.measure, clockInBar));
    if (r == nullptr)
        return kMidiFailed;
    auto& lyric = *static_cast<CLyric*> (r);
    lyric.SetText (MidiText (p, cut, CLyric::kMaxTextBytes));
    lyric.SetFlag (CLyric::kIsDash, dash);
    lyric.SetFlag (CLyric::kHasUnderline, extender);
    if (cell->AddItem (lyric) == nullptr)
        return kMidiFailed;
    // Set only once the syllable is in its cell, so that previous() does not look for one that was
    // never added.
    lastLyricBar = e.measure;
    lastLyricClock = clockInBar;
    return kMidiOk;
}

int CMidiConverter::ImportMetaEvent (const TMIDIEvent& e)
{
    auto& t = score.GetTracks()[track];
    switch (e.metaType)
    {
        case 1:
            if (state.format == 1 || channelFilter == lastChannel)
                return Karaoke() ? ImportLyric (e) : ImportText (e, track, false);
            return kMidiOk;
        case 3:
            if (state.format == 1)
            {
                const auto name = MetaTextToString (e, 31);
                t.SetName (name);
                t.SetShortName (name);
            }
            return kMidiOk;
        case 4:
            // The instrument a track names plays on the first built-in player: no name
            // is matched with a device.
            t.SetOutputDevice (DeviceIdForInstrumentName (MetaTextToString (e, 254)));
            return kMidiOk;
        case 5:
            // Each channel of a format 0 file is read from the same chunk in a pass of its own.
            // Lyrics are taken in the pass for channel index 3 alone, so they are not written once
            // per staff.
            if (state.format == 1 || channelFilter == 3)
                return ImportLyric (e);
            return kMidiOk;
        case 6:
        case 7:
            // A format 0 file's markers are the conductor's, already on the first track.
            if (state.format == 1)
                return ImportText (e, track, true);
            return kMidiOk;
        case 0x20:
            // The channel prefix counts only at the very start of a track read without a filter.
            // The mask keeps the channel within 0 to 15.
            if (clockInBar == 0 && e.measure == 0 && channelFilter < 0 && e.length >= 1)
                for (auto& v : t.voices)
                    v.channel = (uint8_t) (e.data[0] & 15);
            return kMidiOk;
        case 0x59:
            if (t.IsDrums() || t.IsTablature())
                return kMidiOk;
            // No signature item is made here: SetStartKey gives the key to the track and its
            // staves. A count out of range leaves the key from the set-up, and lastKey at -1 lets
            // the next valid key through.
            if (e.measure == 0 && clockInBar == 0 && e.length >= 1)
            {
                // The first measure's key is the track's own.
                lastKey = KeyCode ((int8_t) e.data[0]);
                if (lastKey >= 0)
                    SetStartKey (track, lastKey);
                return kMidiOk;
            }
            return KeyChange (e, false);
        default:
            return kMidiOk;
    }
}

// ---- the instrument definition ------------------------------------------------------------

void CMidiConverter::ApplyInstrumentDefinition (int j)
{
    auto& t = score.GetTracks()[j];
    auto& find = MidiImport().findInstrumentEntry;
    const int program = t.voices[0].patchId;
    // Without a lookup installed, or for drum and tablature tracks, nothing is changed. Programs
    // outside 0 to 127 have no entry to look for.
    if (! find || t.IsDrums() || t.IsTablature() || program < 0 || program > 127)
        return;
    const auto name = t.GetName();
    TInstrumentInfo entry;
    bool found = find (program, name, entry);
    // Tremolo and pizzicato strings named after their instrument take that instrument.
    if (program == 44 || program == 45)
    {
        // Programs 44 and 45 name a way of playing, not an instrument. The second lookup's answer
        // replaces the first: "Viola" with program 45 is looked up as 41.
        int instead = -1;
        if (name.startsWith ("Viola"))
            instead = 41;
        else if (name.startsWith ("Cello"))
            instead = 42;
        else if (name.startsWith ("Double Bass") || name.startsWith ("Contrabass"))
            instead = 43;
        if (instead >= 0)
            found = find (instead, name, entry);
    }
    // Without an entry the track keeps what the file gave it, its channels included.
    if (! found)
        return;
    // The name from the file goes before the entry's own.
    if (name.isNotEmpty())
        entry.name = entry.displayName = name;
    if (entry.abbreviation.isEmpty())
        entry.abbreviation = t.GetAbbreviation (true);
    // An entry without a clef keeps the clef the track was given; a grand staff stays one.
    if (entry.clef < 0)
    {
        entry.clef = t.clef;
        entry.transposeClef = t.transposeClef;
    }
    // Read before the entry is applied, because that can change the track type. The test at the
    // end needs the old state: ImportMidiTrack has already split the notes of a track that was a
    // grand staff.
    const bool wasGrand = t.trackType == 1;
    entry.grandStaff = entry.grandStaff || wasGrand;
    // The voices keep the file's channels: one channel for all would merge the file's
    // channels into one.
    entry.channel = -1;
    // Guitars and basses are written an octave above their sound: the notes move up as
    // the offset goes down, so they still sound as in the file.
    const int chosen = entry.program >= 0 && entry.program <= 127 ? entry.program : program;
    if (chosen >= 24 && chosen <= 39)
        entry.pitchOffset = -12;
    // The low byte holds the program and the bits above it the bank: bank 0x100 with program 24
    // gives 0x118. FamilyOf masks the bank off again.
    const int patch = (entry.bank & ~0xff) | chosen;
    t.ApplyInstrumentEntry (-1, entry);
    // The program stays the one the entry names (or the file's), whatever the output.
    for (auto& v : t.voices)
        v.patchId = patch;
    // An entry that makes a grand staff of the track splits its notes at middle C.
    if (! wasGrand && t.trackType == 1)
        for (auto& cell : t.Cells())
            if (cell.HasBuffer())
            {
                cell.SplitGrandStaff (0, kGrandStaffSplitKey);
                cell.SortItems();
            }
}

// ---- the conversion ---------------------------------------------------------------------

int CMidiConverter::ConvertMidiTracks()
{
    juce::String title, copyright;
    // The conductor comes first, since the measures of the music tracks take their lengths from
    // the meters it sets.
    if (const int r = ImportConductorTrack (title, copyright); r != kMidiOk)
        return r;
    auto setBlock = [this] (int block, const juce::String& text)
    {
        if (text.isEmpty())
            return;
        const auto lines = SplitTitleText (text);
        if (! lines.isEmpty())
            score.SetTitleLine (block, 0, lines[0]);
    };
    setBlock (0, title);
    setBlock (3, copyright);
    const int n = state.count;
    for (int j = 0; j < n; ++j)
    {
        const auto& r = state.tracks[(size_t) j];
        // The number shown while converting: the channel counted from 1, always 1 for a format 0
        // file on a single staff, else the source track.
        const int number = state.mapChannelsToStaves ? r.channel + 1 : state.format == 0 ? 1 : r.sourceTrack;
        if (Cancelled ("Converting Track " + juce::String (number), (double) j / n))
            return kMidiCancelled;
        auto& t = score.GetTracks()[j];
        // Set before the track is read, so that a volume controller near its start can still
        // replace it.
        const int volume = r.volume < 0 ? kDefaultVolume : juce::jlimit (0, 127, r.volume);
        for (auto& v : t.voices)
            v.volume = (int8_t) volume;
        const int filter = state.mapChannelsToStaves ? r.channel : -1;
        // Must be set before ImportMidiTrack, which reads it through Karaoke() and does not reset
        // it.
        karaokeTexts = r.karaokeTexts;
        if (const int code = ImportMidiTrack (state.format == 0 ? 0 : r.sourceTrack, j, filter, r.splitKey, r.pedalMarks);
            code != kMidiOk)
            return code;
        // A drum track's map takes the kit's entries of the keys it plays first (a kit
        // names more keys than a map holds).
        if (t.IsDrums())
            t.LoadDefaultDrumMap();
        if (t.IsDrums() && r.voices == 0)
            t.FitDrumStaffToPitches();
        t.SetName (r.name.substring (0, 64));
        t.imageIndex = std::max (0, InstrumentRowFromName (r.name, t.voices[0].patchId,
                                                           r.channel == 9 ? r.Stats().highest : -1));
        // Comes after the name is set, which the lookup uses, and before the notes are notated, so
        // that the pitch offset and the clef are in place by then.
        ApplyInstrumentDefinition (j);
        if (t.IsDrums())
            t.ApplyDrumMap();
        if (r.transcribe)
        {
            // Each dot adds half of what was added before: 240 clocks become 360 with one dot and
            // 420 with two.
            int quantize = kMidiNoteValues[juce::jlimit (0, 7, r.quantize)], add = quantize;
            for (int d = 0; d < juce::jlimit (0, 3, r.quantizeDots); ++d)
            {
                add /= 2;
                quantize += add;
            }
            // The scan's finding is taken first; the notes are examined only when it says one
            // voice. A new finding is written back to the record as 2.
            const bool several = r.voices > 0 || NeedsVoices (score, j, quantize);
            if (several && r.voices == 0)
                state.tracks[(size_t) j].voices = 2;
            NotateSetup (std::max (30, quantize), true, true, ! several);
            // A drum track: voices 0 to 3 and every further voice its drum map uses.
            std::array<bool, 8> notate {true, false, false, false, false, false, false, false};
            if (t.IsDrums())
            {
                for (int v = 1; v < 4; ++v)
                    notate[(size_t) v] = true;
                for (const auto& part : t.drumMap)
                    notate[(size_t) juce::jlimit (0, 7, (int) part.voice)] = true;
            }
            for (int v = 0; v < 8; ++v)
                if (notate[(size_t) v] && NotateRange (score, j, 0, -1, 0, 2, v) != kNotateOk)
                    return kMidiFailed;
        }
    }
    score.Update (TScoreUpdate::Only (TScoreUpdate::kRenumber));
    // Runs after all tracks are notated, on drum tracks only, and tries each of the eight voices
    // of every cell.
    if (auto& merge = MidiImport().mergeNoteWithRest)
        for (auto& t : score.GetTracks())
            if (t.IsDrums())
                for (auto& cell : t.Cells())
                    for (int v = 0; v < 8; ++v)
                        merge (cell, v);
    return kMidiOk;
}

// The instrument family of a track: drum tracks are percussion.
int FamilyOf (const CTrack& t)
{
    // The mask leaves the program without its bank, which the family table does not know.
    return t.IsDrums() ? 3 : MidiProgramFamily (t.voices[0].patchId & 0xff);
}

void Complete (CScore& s, bool hideEmptyStaves)
{
    const int n = s.GetBars().Count();
    if (n > 0)
        s.GetBars()[n - 1].SetRightType (4);
    // Up to eight measures stand on one system when they fit it; more are broken by
    // width. Texts of the file's markers that meet move apart in the last step.
    auto layout = TScoreUpdate::Only (TScoreUpdate::kRenumber | TScoreUpdate::kBarStates | TScoreUpdate::kSpacing |
                                      TScoreUpdate::kBreaking | TScoreUpdate::kBrokenSystems | TScoreUpdate::kPages |
                                      TScoreUpdate::kPageLayout | TScoreUpdate::kItems | TScoreUpdate::kSeparateItems);
    if (n <= 8)
    {
        layout.systemCounts = {n};
        layout.breakWhenOverfull = true;
    }
    // Called before each step of the update. Accidentals are worked out before the spacing, which
    // has to leave room for them. Brackets and hidden staves wait until the page step, because
    // they are set on systems, and the breaking has made those by then.
    layout.before = [&s, hideEmptyStaves] (TScoreUpdate::Step step)
    {
        if (step == TScoreUpdate::kSpacing)
        {
            for (auto& track : s.GetTracks())
                for (auto& cell : track.Cells())
                    if (cell.HasBuffer())
                        cell.RecalcAccidentals();
        }
        else if (step == TScoreUpdate::kPages)
        {
            // Runs of tracks of one instrument family get a bracket.
            const int tracks = s.GetTracks().Count();
            // Finds runs of neighbours. The families 6, 6, 2, 2, 2, 5 give one bracket from track
            // 0 up to 2 and one from 2 up to 5, the end not included; the single track at the end
            // gets none. A track without a family (-1) never starts a run.
            for (int first = 0; first < tracks;)
            {
                int last = first;
                const int family = FamilyOf (s.GetTracks()[first]);
                while (family >= 0 && last + 1 < tracks && FamilyOf (s.GetTracks()[last + 1]) == family)
                    ++last;
                if (last > first)
                    for (auto& line : s.GetLines())
                        line.AddBracket (2, first, last + 1);
                first = last + 1;
            }
            if (hideEmptyStaves)
                for (auto& line : s.GetLines())
                    line.HideEmptyStaves();
        }
    };
    s.Update (layout);
    // Texts and lyrics the separation stacked above a staff push it away from the title
    // block and from the staves around it.
    SpaceStavesWithTexts (s);
    // A system taller than its page makes the score smaller until every system fits.
    s.ShrinkToFitPage();
    if (! Files().batchMode && Exchange().createAudioRouting)
    {
        // The routing gives every track the first built-in player; a track the import gave
        // another output keeps it.
        std::vector<int> outputs;
        // The outputs are noted before the routing is made, because it overwrites them. Afterwards
        // only those above 0 that were changed are put back.
        for (const auto& t : s.GetTracks())
            outputs.push_back (t.voices[0].deviceId);
        Exchange().createAudioRouting (s);
        for (int i = 0; i < s.GetTracks().Count() && i < (int) outputs.size(); ++i)
            if (outputs[(size_t) i] > 0 && s.GetTracks()[i].voices[0].deviceId != outputs[(size_t) i])
                s.GetTracks()[i].SetOutputDevice (outputs[(size_t) i]);
    }
}
} // namespace

bool NeedsVoices (CScore& score, int track, int quantize)
{
    // Counts the measures in which two notes begin on the same step and one lasts more than twice
    // as long as the other. Two such measures are needed, so a single odd chord does not decide.
    int measures = 0;
    for (auto& cell : score.GetTracks()[track].Cells())
    {
        if (! cell.HasBuffer())
            continue;
        std::vector<std::pair<int, int>> notes; // step, duration
        for (auto* it = cell.Items().FirstLive(); it != nullptr; it = cell.Items().NextLive (it))
            if (it->GetType() == ItemType::kRawNote)
            {
                const auto& n = *static_cast<const CRawNote*> (it);
                // Dividing by the quantize value puts starts that lie close together on one step:
                // at 120, clocks 0 and 30 are both step 0. Lengths 960 and 240 there count, since
                // 960 is more than 480; 480 and 240 do not.
                notes.push_back ({it->clock / std::max (1, quantize), (uint16_t) n.Head (0).clocks});
            }
        bool counts = false;
        for (size_t i = 0; i < notes.size() && ! counts; ++i)
            for (size_t j = i + 1; j < notes.size() && ! counts; ++j)
                counts = notes[i].first == notes[j].first
                         && (notes[i].second > 2 * notes[j].second || notes[j].second > 2 * notes[i].second);
        if (counts && ++measures >= 2)
            return true;
    }
    return false;
}

int DeviceIdForInstrumentName (const juce::String&) { return 0; }

int MidiProgramFamily (int program)
{
    struct TRange
    {
        int first, last, family;
    };
    // The ranges cover 0 to 127 without a gap, and any other program gives -1. Program 46, the
    // harp, stands with the keyboards, and 47, the timpani, shares family 3 with drum tracks, so
    // neighbours of these kinds come under one bracket.
    static constexpr TRange kRanges[] = {
        {0, 7, 5},    {8, 15, 4},   {16, 23, 5},  {24, 39, 6},   {40, 45, 2},   {46, 46, 5},   {47, 47, 3},
        {48, 51, 2},  {52, 55, 7},  {56, 63, 1},  {64, 79, 0},   {80, 103, 9},  {104, 111, 8}, {112, 119, 3},
        {120, 127, 10},
    };
    for (const auto& r : kRanges)
        if (program >= r.first && program <= r.last)
            return r.family;
    return -1;
}

void GuessImportOptions (TMidiImport& state)
{
    for (int i = 0; i < state.count && i < (int) state.tracks.size(); ++i)
    {
        auto& r = state.tracks[(size_t) i];
        if (! r.import)
            continue;
        // The main channel: the one with most notes (the first on a tie); the register
        // counts over the record's channels.
        int main = juce::jlimit (0, 15, r.channel), most = -1, above = 0, below = 0;
        for (int c = 0; c < 16; ++c)
        {
            const auto& cs = r.stats[(size_t) c];
            if (cs.notes > most && (state.mapChannelsToStaves ? c == r.channel : true))
            {
                most = cs.notes;
                main = c;
            }
            if (! state.mapChannelsToStaves || c == r.channel)
            {
                above += cs.above55;
                below += cs.below67;
            }
        }
        const int program = r.stats[(size_t) main].program;
        const auto name = r.name.toLowerCase();
        // Channel 10 is decided first, then guitars (24 to 31) get the treble clef and basses (32
        // to 39) the bass clef. Only the remaining programs go by register and name.
        if (main == 9)
            r.clef = 4;
        else if (program >= 24 && program <= 31)
            r.clef = 0;
        else if (program >= 32 && program <= 39)
            r.clef = 1;
        else
        {
            // Only a treble clef is changed. With 10 notes counted above and 25 below it becomes a
            // bass clef; equal counts leave it.
            if (r.clef == 0 && above < below)
                r.clef = 1;
            // Keyboards and harps: a grand staff split at middle C, with the sustain
            // pedal as pedal marks.
            if (name.contains ("piano") || name.contains ("harp") || name.contains ("organ") || program == 46
                || (program >= 0 && program <= 5))
            {
                // Overrides a bass clef chosen just above, because the split gives the track both
                // staves. The name was put in lower case for the tests, and "Harpsichord" matches
                // through "harp".
                r.clef = 0;
                r.splitKey = 60;
                r.pedalMarks = true;
            }
        }
    }
}

// Puts every hook back to its default, so what InstallMidiFileImport set has to be installed again
// afterwards.
void MidiImportState::Reset() { *this = MidiImportState {}; }

MidiImportState& MidiImport() { return midiImportState; }

juce::StringArray SplitTitleText (const juce::String& given)
{
    juce::StringArray lines;
    auto text = given;
    // A semicolon is looked for first, then a carriage return, then a line feed, and a separator
    // at position 64 or later is not used. "Sonata; Op. 2" gives "Sonata" and "Op. 2". In a CR LF
    // pair the trimming removes the line feed.
    while (lines.size() < 4 && text.isNotEmpty())
    {
        int at = text.indexOfChar (';');
        if (at < 0)
            at = text.indexOfChar ('\r');
        if (at < 0)
            at = text.indexOfChar ('\n');
        if (at < 0 || at >= 64)
            break;
        lines.add (text.substring (0, at).trimEnd());
        text = text.substring (at + 1).trimStart();
    }
    // Long text without a usable separator is broken at the last space within its first 32
    // characters, or at 32 when there is none. The cut is always above 0, so the loop moves on. No
    // line reaches 64 characters, and text left after four lines is dropped.
    while (lines.size() < 4 && text.length() >= 64)
    {
        int cut = text.substring (0, 32).lastIndexOfChar (' ');
        if (cut <= 0)
            cut = 32;
        lines.add (text.substring (0, cut).trimEnd());
        text = text.substring (cut).trimStart();
    }
    if (text.isNotEmpty() && lines.size() < 4)
        lines.add (text);
    return lines;
}

int ImportMidiScore (TMidiImport& state)
{
    // Only the records marked for import, in their order; their volume from the channel
    // they follow.
    std::vector<TMidiImportTrack> kept;
    for (int i = 0; i < state.count; ++i)
        if (state.tracks[(size_t) i].import)
            kept.push_back (state.tracks[(size_t) i]);
    // With no record marked, the first one is imported all the same, so the score is never made
    // without a track.
    if (kept.empty() && state.count > 0)
    {
        kept.push_back (state.tracks[0]);
        kept.back().import = true;
    }
    if (kept.empty())
        return kMidiUnreadable;
    for (auto& r : kept)
        r.volume = r.Stats().volume;
    // The kept records move to the front of the same list. Those behind them stay as they were,
    // and the new count leaves them out.
    for (size_t i = 0; i < kept.size(); ++i)
        state.tracks[i] = kept[i];
    state.count = (int) kept.size();

    if (Cancelled ("Importing Conductor Track", 0.0))
        return kMidiCancelled;
    CMidiConverter converter (state);
    if (! converter.SetupImportedTracks())
        return kMidiFailed;
    int result = converter.ConvertMidiTracks();
    // A cancelled conversion ends here without a layout. After an error the tracks made so far are
    // still laid out, and the error code is returned at the end.
    if (result == kMidiCancelled)
        return result;
    Phase ("tracks");
    if (result == kMidiOk && Cancelled ("Formatting Score", 0.3))
        return kMidiCancelled;
    Complete (*state.score, state.hideEmptyStaves);
    Phase ("layout");
    return result;
}

int ConvertMidiFile (TMidiImport& state, CMidiFileData& reader, const juce::String& fileName, bool showOptions)
{
    // The reader's score must be set before the call; both entry functions below do so. The state
    // then points to the two, which have to outlive it.
    state.reader = &reader;
    state.score = reader.score;
    if (const int r = ReadMidiHeader (reader, state.header); r != kMidiOk)
        return r;
    reader.karaoke = false;
    if (const int r = ParseMidiFile (state); r != kMidiOk)
        return r;
    Phase ("scan");
    // Without options only the scan is done: the state holds what was found and no track has been
    // converted.
    if (! showOptions)
        return kMidiOk;
    state.fileName = fileName.substring (0, 1023);
    // When no dialog is installed the import goes on with the values from the scan.
    if (auto& dialog = MidiImport().optionsDialog; dialog && ! dialog (state, state.fileName))
        return kMidiCancelled;
    // Closes the progress display on each way out of the function, also when memory runs out and
    // the exception passes through to the entry function.
    struct TProgressGuard
    {
        IImportProgress* progress = Exchange().progress;
        explicit TProgressGuard (const juce::String& text)
        {
            if (progress != nullptr)
                progress->Show (text);
        }
        ~TProgressGuard()
        {
            if (progress != nullptr)
                progress->Close();
        }
    } progress ("Converting " + fileName);
    return ImportMidiScore (state);
}

int ImportMidiBytes (CScore& score, const void* data, size_t size, const juce::String& docName)
{
    // Running out of memory becomes a result code here, so that std::bad_alloc does not reach the
    // caller.
    try
    {
        CMidiFileData reader;
        reader.SetBytes (data, size);
        reader.score = &score;
        TMidiImport state;
        const int result = ConvertMidiFile (state, reader, docName, true);
        if (result == kMidiOk)
            score.SetPrintName (docName);
        return result;
    }
    catch (const std::bad_alloc&)
    {
        return kMidiFailed;
    }
}

int ImportMidiFile (CScore& score, const juce::File& file)
{
    try
    {
        // Larger than any MIDI file a score could hold: refused before it is read.
        if (file.getSize() > (int64_t) 64 << 20)
            return kMidiUnreadable;
        CMidiFileData reader;
        if (! reader.LoadFile (file))
            return kMidiUnreadable;
        reader.score = &score;
        TMidiImport state;
        const auto name = file.getFileNameWithoutExtension();
        const int result = ConvertMidiFile (state, reader, name, true);
        if (result == kMidiOk)
        {
            score.SetPrintName (name);
            // The file name serves as title only when the conductor track gave none.
            if (score.GetTitleBlock (0).GetLine (0).isEmpty())
                score.SetTitleLine (0, 0, name);
        }
        return result;
    }
    catch (const std::bad_alloc&)
    {
        return kMidiFailed;
    }
}

void InstallMidiFileImport()
{
    // The options dialog is not built yet: the file is imported with the options the
    // dialog would open with, and the log says so.
    midiImportState.optionsDialog = [] (TMidiImport& state, const juce::String& fileName)
    {
        GuessImportOptions (state);
        juce::String line = "kantorel: the MIDI import options dialog is not available yet; " + fileName
                            + " is imported with the stored options";
        // One track is taken off for the conductor: a header with 140 tracks leaves 139, which is
        // 11 more than the 128 that can be read.
        if (state.header.format == 1 && state.header.tracks - 1 > kMaxMidiRecords)
            line << " (Note: The number of tracks that can be read was reduced by "
                 << (state.header.tracks - 1 - kMaxMidiRecords) << ")";
        juce::Logger::writeToLog (line);
        return true;
    };
    // The wrapper is installed in place of ImportMidiFile itself, so that a refused file also
    // leaves its reason.
    SetMidiFileImporter (ImportMidiFileExplained);
}
} // namespace kantorel
