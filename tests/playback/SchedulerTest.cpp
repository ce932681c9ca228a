// The event list, the clock step and the score walk: events leave at their clocks in
// list order, play order follows repeats, endings and jumps, and notes sound with their
// note-offs.

#include "PlaybackFixture.h"
#include "support/WaitFor.h"

#include <thread>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class Scheduler : public PlaybackTest
{
};

bool Short (int time, int data2, int track = 0)
{
    TPlayEvent e;
    e.time = time;
    e.kind = PlayEventKind::kShortMessage;
    e.port = 5;
    e.track = (uint8_t) track;
    e.data1 = 0xb0;
    e.data2 = (uint8_t) data2;
    return ThePlayer().InsertEvent (e);
}
} // namespace

TEST_F (Scheduler, EqualTimesLeaveInInsertionOrderAndThePoolRefusesWhenFull)
{
    Build (1, 4);
    ThePlayer().Start (&score, {}, 0, 0, false, false);
    Short (2, 1);
    Short (1, 2);
    Short (2, 3);
    Short (0, 4);
    for (int i = 0; i < 3; ++i)
        ThePlayer().Step();
    std::vector<int> order;
    for (const auto& s : engine.sent)
        order.push_back (s.bytes[1]);
    EXPECT_EQ (order, (std::vector<int> {4, 2, 1, 3}));
    ThePlayer().InitEventPool();
    for (int i = 0; i < kEventPoolSize; ++i)
        ASSERT_TRUE (Short (i % 7, 1));
    EXPECT_FALSE (Short (3, 1));
    EXPECT_FALSE (ThePlayer().HasRoomFor (0));
}

TEST_F (Scheduler, InsertionsWhileTheClockStepsStayConsistent)
{
    Build (1, 4);
    ThePlayer().Start (&score, {}, 0, 0, false, false);
    std::atomic<bool> stop {false};
    TheMidi().StartClock();
    std::thread audio ([&stop]
    {
        while (! stop.load())
            PlaybackTick();
    });
    int inserted = 0;
    for (int i = 0; i < 20000; ++i)
        if (Short (ThePlayer().GetCurrentClock() + (i % 50), 1))
            ++inserted;
    // Let every inserted event fall due.
    WaitFor ([] { return ThePlayer().CountEvents() == 0; }, kHungRunMs, 1);
    stop = true;
    audio.join();
    const std::lock_guard<std::mutex> hold (engine.mutex);
    int controllers = 0;
    for (const auto& s : engine.sent)
        controllers += s.bytes.size() == 3 && s.bytes[0] == 0xb0 ? 1 : 0;
    EXPECT_EQ (controllers, inserted);
    EXPECT_EQ (ThePlayer().CountEvents(), 0);
}

TEST_F (Scheduler, KeySwitchRepeatedSendsNothingAndHoldRestoresTheTempo)
{
    Build (1, 4);
    ThePlayer().Start (&score, {}, 0, 0, false, false);
    for (int t : {0, 10})
    {
        TPlayEvent e;
        e.time = t;
        e.kind = PlayEventKind::kKeySwitchNote;
        e.port = 5;
        e.data1 = 24;
        e.data2 = 100;
        e.data3 = 1;
        e.value = t + 5;
        ThePlayer().InsertEvent (e);
    }
    TPlayEvent hold;
    hold.time = 20;
    hold.kind = PlayEventKind::kHold;
    hold.value = 220;
    ThePlayer().InsertEvent (hold);
    PlaybackClock().tempo = 9000;
    int atHold = 0;
    for (int i = 0; i < 230; ++i)
    {
        ThePlayer().Step();
        if (i == 100)
            atHold = PlaybackClock().tempo.load();
    }
    int ons = 0;
    for (const auto& s : engine.Notes())
        ons += (s.bytes[0] & 0xf0) == 0x90 ? 1 : 0;
    EXPECT_EQ (ons, 1);
    EXPECT_EQ (atHold, 123);
    EXPECT_EQ (PlaybackClock().tempo.load(), 9000);
}

TEST_F (Scheduler, NotesSoundAtTheirClocksWithNoteOffsAndTiesJoin)
{
    Build (2, 2);
    AddNote (0, 0, 0, 60, 480);
    AddNote (0, 0, 480, 62, 960, true);
    AddNote (0, 1, 0, 62, 480, false, true); // tied on over the bar line
    AddNote (1, 0, 240, 130 - 3, 240);       // a key above 127 after the octave below
    score.GetTracks()[1].voices[0].pitch = 10;    // transposed past 127: dropped
    Play (4200);
    const auto notes = engine.Notes();
    std::vector<std::pair<int, int>> got; // (clock, status | key)
    for (const auto& n : notes)
        got.push_back ({n.clock, (n.bytes[0] << 8) | n.bytes[1]});
    const std::vector<std::pair<int, int>> want = {
        {0, 0x903c}, {480, 0x803c}, {480, 0x903e}, {2400, 0x803e}};
    EXPECT_EQ (got, want);
    EXPECT_TRUE (ThePlayer().IsEnded());
}

TEST_F (Scheduler, StopSendsNoteOffsAndResetsChannels)
{
    Build (1, 2);
    AddNote (0, 0, 0, 60, 1920);
    Play (100);
    engine.sent.clear();
    TheMidi().StopPlayback();
    ASSERT_FALSE (engine.sent.empty());
    EXPECT_EQ (engine.sent[0].bytes, (std::vector<uint8_t> {0x80, 60, 64}));
    bool reset = false;
    for (const auto& s : engine.sent)
        reset = reset || s.bytes == std::vector<uint8_t> {0xb0, 123, 0};
    EXPECT_TRUE (reset);
    EXPECT_FALSE (PlaybackClock().clockOn.load());
}

TEST_F (Scheduler, AFullPoolResumesAtTheSameItem)
{
    Build (1, 1);
    for (int i = 0; i < 40; ++i)
        AddNote (0, 0, i * 40, 40 + i, 20);
    ThePlayer().Start (&score, {}, 0, 0, false, false);
    // Leave room for a few notes only.
    for (int i = 0; ThePlayer().HasRoomFor (12); ++i)
        Short (100000, 1);
    ThePlayer().FillAhead (480);
    const int first = ThePlayer().CountEvents();
    // Free the filler and fill again: every note exactly once.
    ThePlayer().InitEventPool();
    ThePlayer().FillAhead (480);
    ThePlayer().FillAhead (480);
    std::vector<int> keys;
    for (int c = 0; c < 2000; ++c)
        ThePlayer().Step();
    for (const auto& n : engine.Notes())
        if ((n.bytes[0] & 0xf0) == 0x90)
            keys.push_back (n.bytes[1]);
    EXPECT_GT (first, 0);
    ASSERT_FALSE (keys.empty());
    std::vector<int> sorted = keys;
    std::sort (sorted.begin(), sorted.end());
    EXPECT_EQ (std::adjacent_find (sorted.begin(), sorted.end()), sorted.end()) << "a note was generated twice";
    EXPECT_EQ (keys.back(), 79);
}

TEST_F (Scheduler, ManyTracksPlayOnlyTheFirst128)
{
    Build (130, 1);
    for (int t = 0; t < 130; ++t)
        AddNote (t, 0, 0, 60, 100);
    Play (200);
    int ons = 0;
    for (const auto& n : engine.Notes())
        ons += (n.bytes[0] & 0xf0) == 0x90 ? 1 : 0;
    EXPECT_EQ (ons, kMaxPlayTracks);
}

TEST_F (Scheduler, PlayOrderFollowsRepeatsEndingsAndJumps)
{
    struct TJump
    {
        int bar, kind, passes, target;
    };
    struct Case
    {
        const char* name;
        int bars;
        std::vector<TJump> jumps;
        std::vector<int> order;
    } cases[] = {
        {"endings", 6, {{3, 8, 1, 1}, {3, 9, 1, 1}, {4, 10, 2, 1}}, {0, 1, 2, 3, 1, 2, 4, 5}},
        {"repeat twice", 3, {{1, 8, 2, 0}}, {0, 1, 0, 1, 0, 1, 2}},
        {"DC al Fine", 6, {{5, 6, 0, 0}, {3, 7, 0, 0}}, {0, 1, 2, 3, 4, 5, 0, 1, 2, 3}},
        {"To Coda before any jump", 4, {{1, 2, 0, 3}}, {0, 1, 2, 3}},
        {"DS al Coda", 5, {{1, 2, 0, 4}, {3, 3, 0, 1}}, {0, 1, 2, 3, 1, 4}},
        {"jump outside the score", 3, {{1, 5, 0, 40}}, {0, 1}},
        {"ending span 0", 3, {{1, 9, 1, 0}}, {0, 1, 2}},
    };
    for (const auto& c : cases)
    {
        score.FreeContents();
        Build (1, c.bars);
        for (const auto& j : c.jumps)
            AddJump (j.bar, j.kind, j.passes, j.target);
        score.GetBars()[3 < c.bars ? 3 : 0].SetRightType (3 < c.bars && c.name == std::string ("endings") ? 3 : 0);
        EXPECT_EQ (Order(), c.order) << c.name;
    }
}

TEST_F (Scheduler, RecordingWalksStraightAndTheRangeEndsOrLoops)
{
    Build (1, 10);
    AddJump (1, 8, 1, 0);
    PlaybackClock().transportState = 2;
    EXPECT_EQ (Order(), (std::vector<int> {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    PlaybackClock().transportState = 1;
    auto& player = ThePlayer();
    player.Start (&score, {2, 0, 8, 0}, 2, 0, false, false);
    EXPECT_EQ (player.NextBar (7), -1);
    player.loopOn = true;
    EXPECT_EQ (player.NextBar (7), 2);
    player.rangeEndIgnored = true;
    EXPECT_EQ (player.NextBar (7), 8);
    // A new start clears the flag that ignores the range end.
    player.ResetWalkFlags();
    EXPECT_EQ (player.NextBar (7), 2);
}

TEST_F (Scheduler, AScoreWithoutMeasuresEndsAtOnce)
{
    ThePlayer().Start (&score, {}, 0, 0, false, true);
    TheMidi().StartClock();
    for (int i = 0; i < 10; ++i)
        PlaybackTick();
    EXPECT_TRUE (ThePlayer().IsEnded());
}

// While the message thread holds the list (the start's reset, the stop's walk, a cache
// change), an audio tick neither waits nor steps: it is owed and runs with the next one.
TEST_F (Scheduler, TheAudioTickNeverWaitsForTheMessageThread)
{
    Build (1, 4);
    AddNote (0, 0, 0, 60, 480);
    ThePlayer().Start (&score, {}, 0, 0, false, true);
    TheMidi().StartClock();
    PlaybackTick(); // the start's re-anchoring tick
    const int ticks = TheMidi().GetTickCount();
    const int clock = ThePlayer().GetCurrentClock();
    {
        const juce::SpinLock::ScopedLockType hold (TheMidi().GetLock());
        // A tick that waited for the lock would never let this thread join it.
        std::thread audio ([]
        {
            for (int i = 0; i < 10; ++i)
                PlaybackTick();
        });
        audio.join();
        EXPECT_EQ (TheMidi().GetDeferredTicks(), 10);
        EXPECT_EQ (TheMidi().GetTickCount(), ticks);
        EXPECT_EQ (ThePlayer().GetCurrentClock(), clock);
    }
    PlaybackTick();
    EXPECT_EQ (TheMidi().GetTickCount(), ticks + 11);
    // As 12 ticks in a row: each adds the tempo's 12000 units, and 12500 make a clock.
    EXPECT_EQ (clock, 0);
    EXPECT_EQ (ThePlayer().GetCurrentClock(), 12 * 12000 / 12500);
    // A new start forgets what was owed: its first tick only re-anchors.
    TheMidi().StopClock();
    ThePlayer().Start (&score, {}, 0, 0, false, true);
    TheMidi().StartClock();
    EXPECT_EQ (TheMidi().GetDeferredTicks(), 0);
    {
        const juce::SpinLock::ScopedLockType hold (TheMidi().GetLock());
        std::thread audio ([] { PlaybackTick(); });
        audio.join();
    }
    PlaybackTick();
    EXPECT_EQ (TheMidi().GetTickCount(), 1);
}

// Events handed over while the clock steps on another thread, with the message thread
// holding the list now and then, all leave, in the order they were handed over.
TEST_F (Scheduler, HandedOverEventsLeaveInOrderWhileTheListIsHeld)
{
    Build (1, 4);
    ThePlayer().Start (&score, {}, 0, 0, false, false);
    TheMidi().StartClock();
    std::atomic<bool> stop {false};
    std::thread audio ([&stop]
    {
        while (! stop.load())
            PlaybackTick();
    });
    constexpr int kEvents = 30000;
    int handed = 0;
    for (int i = 0; i < kEvents; ++i)
    {
        TPlayEvent e;
        e.time = i / 16;
        e.kind = PlayEventKind::kShortMessage;
        e.port = 5;
        e.data1 = 0xb0;
        e.data2 = (uint8_t) (i & 127);
        e.data3 = (uint8_t) ((i >> 7) & 127);
        if (i % 500 == 0)
        {
            const juce::SpinLock::ScopedLockType hold (TheMidi().GetLock());
            for (int k = 0; k < 1000; ++k)
                ThePlayer().CountEvents();
        }
        // A full pool refuses; the step frees it again.
        while (! ThePlayer().InsertEvent (e))
            std::this_thread::yield();
        ++handed;
    }
    stop = true;
    audio.join();
    TheMidi().StopClock();
    for (int i = 0; i < kEvents && ThePlayer().CountEvents() > 0; ++i)
        ThePlayer().Step();
    EXPECT_EQ (ThePlayer().CountEvents(), 0);
    const std::lock_guard<std::mutex> hold (engine.mutex);
    std::vector<int> order;
    for (const auto& s : engine.sent)
        if (s.bytes.size() == 3 && s.bytes[0] == 0xb0)
            order.push_back (s.bytes[1] | (s.bytes[2] << 7));
    ASSERT_EQ ((int) order.size(), handed);
    for (int i = 0; i < handed; ++i)
        ASSERT_EQ (order[(size_t) i], i & 0x3fff) << i;
}

// The step enters a bar as the walk generated it, from the marker, without the score.
TEST_F (Scheduler, TheStepEntersBarsFromTheirMarkers)
{
    Build (1, 2);
    score.GetBars()[1].SetFlag (CBar::kPickup, true);
    score.GetBars()[1].actualLength = 1440;
    ThePlayer().Start (&score, {}, 0, 0, false, true);
    ThePlayer().FillAhead (1920);
    // A change of the score after the walk does not reach the bars already generated.
    score.GetBars()[1].actualLength = 960;
    for (int i = 0; i < 1921; ++i)
        ThePlayer().Step();
    EXPECT_EQ (ThePlayer().GetCurrentBar(), 1);
    EXPECT_EQ (ThePlayer().GetClockInBar(), 480 + 1); // the pickup lacks 480 clocks
    EXPECT_EQ (ThePlayer().GetBarLength(), 1920);
}
