/*
 * Runs playback without a MIDI device: the fixture installs an engine that stores what the player
 * sends, and the tests compare that store with what they expect. A test first calls Build, then
 * adds notes or jumps, then either ticks the clock through Play or asks Order for the bar sequence
 * alone. The player and the clock are shared by the whole process, while the score and the engine
 * belong to one test, so the engine is detached again at the end.
 */
#pragma once
// A recording engine that keeps every message sent with its port and the clock it left
// at, and a small score built in code, for the playback tests.

#include "items/ItemTypes.h"
#include "items/Jumper.h"
#include "items/Note.h"
#include "model/Score.h"
#include "playback/Midi.h"
#include "playback/ScorePlayer.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

namespace kantorel::test
{
struct TSent
{
    int port, routing, clock;
    std::vector<uint8_t> bytes;
};

class RecordingEngine : public IPlaybackEngine
{
public:
    bool SendToPort (int port, int routing, const juce::MidiMessage& m) override
    {
        // Ticks may run on a thread of their own while the test thread reads, so the list is
        // guarded.
        const std::lock_guard<std::mutex> hold (mutex);
        sent.push_back ({port, routing, ThePlayer().GetCurrentClock(),
                         std::vector<uint8_t> (m.getRawData(), m.getRawData() + m.getRawDataSize())});
        // The message is recorded even when the engine reports failure, so a test can still see
        // what was attempted.
        return ! failing;
    }
    void SetPlayHeadTempo (int tempo, int, int) override { tempos.push_back (tempo); }
    void SetTimeCodeFormat (int format) override { formats.push_back ({format, tempos.size()}); }
    void PrepareToStart() override
    {
        const std::lock_guard<std::mutex> hold (mutex);
        sentWhenPrepared.push_back (sent.size());
    }
    // Reads the list without taking the mutex, so call it only when no other thread is sending.
    std::vector<TSent> Notes() const
    {
        std::vector<TSent> out;
        // The mask 0xe0 lets statuses 0x80 to 0x9f through, note-offs and note-ons on any channel;
        // a controller, 0xb0, masks to 0xa0 and is dropped.
        for (const auto& s : sent)
            if (! s.bytes.empty() && (s.bytes[0] & 0xe0) == 0x80)
                out.push_back (s);
        return out;
    }
    std::vector<TSent> sent;
    std::vector<int> tempos;
    struct TFormat
    {
        int format;
        size_t temposBefore; // tempos the play head had been given when the format came
    };
    std::vector<TFormat> formats;
    std::vector<size_t> sentWhenPrepared; // the count of messages sent at each PrepareToStart
    bool failing = false;
    std::mutex mutex;
};

struct TItemRecord
{
    // The item is constructed in place in these bytes, hence the alignment and the room for the
    // largest item.
    alignas (8) std::array<uint8_t, kMaxItemSize> bytes {};
    TItemRecord (int code, int clock, int voice = 0)
    {
        auto* r = Bar();
        r->Init (kEndMarkerType, kBarItemHeaderSize);
        ConstructItemByType (code, r, kMaxItemSize);
        r->InitItem (voice, clock, 0);
    }
    CBarItem* Bar() { return reinterpret_cast<CBarItem*> (bytes.data()); }
};

class PlaybackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetPlaybackEngine (&engine);
        PlaybackClock().transportState = 1;
    }
    // The engine is a member and dies with the fixture, so the global pointer must be cleared
    // first.
    void TearDown() override { SetPlaybackEngine (nullptr); }

    void Build (int tracks, int bars)
    {
        score.BuildEmpty (tracks, bars, 4, 4);
        score.SetPlayRepeats (1);
        for (auto& bar : score.GetBars())
        {
            // A tick adds 12000 units and 12500 make a clock, so 100 ticks advance 96 clocks.
            bar.tempo = 12000;
            bar.tempoNoteHead = 3;
            bar.tempoNoteDot = 0;
        }
        for (int t = 0; t < tracks; ++t)
            for (auto& v : score.GetTracks()[t].voices)
            {
                v.deviceId = 5;
                v.port = 0;
                v.channel = (uint8_t) t;
                v.patchId = -1;
            }
    }
    CBarItem* AddNote (int track, int bar, int clock, int pitch, int length, bool tieOut = false, bool tieIn = false)
    {
        TItemRecord item (ItemType::kNote, clock);
        auto& n = *static_cast<CNote*> (item.Bar());
        n.headCount = 1;
        n.SetIndex (3);
        n.Head (0).pitch = (uint8_t) pitch;
        n.Head (0).clocks = (int16_t) length;
        n.Head (0).onVelocity = 90;
        n.Head (0).SetTieOut (tieOut);
        n.Head (0).SetTieIn (tieIn);
        // The size is computed last, once the head count and the heads are filled in.
        n.SetSize (n.ComputeSize());
        return score.GetTracks()[track].Cells()[bar].AddItem (n);
    }
    void AddJump (int bar, int kind, int passes, int target)
    {
        // Kinds from 9 up become endings and lower ones jumpers: 8, a repeat, is a jumper, while 9
        // and 10 are endings.
        TItemRecord item (kind >= 9 ? ItemType::kEnding : ItemType::kJumper, 0);
        auto& j = *static_cast<CJumper*> (item.Bar());
        j.jumpType = (uint8_t) kind;
        j.numPasses = (uint8_t) passes;
        j.targetBar = (int16_t) target;
        ASSERT_NE (score.GetBars()[bar].AddItem (j), nullptr);
    }
    // Starts at the bar and ticks the clock until the end marker passed or the limit.
    void Play (int ticks, int bar = 0)
    {
        ThePlayer().Start (&score, {}, bar, 0, false, true);
        TheMidi().StartClock();
        Tick (ticks);
    }
    void Tick (int ticks)
    {
        for (int i = 0; i < ticks; ++i)
        {
            // The first pass fills before any tick; after that 50 ticks advance about 48 clocks at
            // Build's tempo, well inside the 480 filled ahead.
            if (i % 50 == 0)
                ThePlayer().FillAhead (480);
            PlaybackTick();
        }
    }
    // The bars the walk visits, from NextBar alone.
    std::vector<int> Order (int first = 0)
    {
        ThePlayer().Start (&score, {}, first, 0, false, false);
        std::vector<int> order {first};
        // The walk ends at a negative bar; the limit of 100 stops a score whose jumps never end.
        for (int b = ThePlayer().NextBar (first); b >= 0 && order.size() < 100; b = ThePlayer().NextBar (b))
            order.push_back (b);
        return order;
    }

    CScore score;
    RecordingEngine engine;
};
} // namespace kantorel::test
