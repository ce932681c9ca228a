// The MIDI input queue and routing: wraps, a full queue refusing, chord capture, machine
// control and thru, fed through a loopback on its own thread.

#include "PlaybackFixture.h"
#include "playback/MidiQueue.h"

#include <thread>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class MidiInputTest : public PlaybackTest
{
protected:
    void SetUp() override
    {
        PlaybackTest::SetUp();
        TheQueue().AllocateBuffer (CQueue::kInlineSize);
        TheMidi();
        TheQueue().AllocateBuffer (CQueue::kInlineSize);
    }
    // The loopback: the messages arrive on a thread of their own, as from a device.
    void Loopback (const std::vector<juce::MidiMessage>& messages)
    {
        std::thread input ([&messages]
        {
            for (const auto& m : messages)
                RouteMidiInput (nullptr, m);
        });
        input.join();
    }
};
} // namespace

TEST_F (MidiInputTest, WrapsAtTheEndAndRefusesWhenFull)
{
    auto& q = TheQueue();
    TQueueEvent e;
    e.status = 0x90;
    for (int i = 0; i < 84; ++i) // 84 x 12 = 1008
    {
        e.data1 = (uint8_t) i;
        ASSERT_TRUE (q.PushEvent (e)) << i;
    }
    EXPECT_EQ (q.WriteOffset(), 1008);
    // Full: the wrap would write over the unread event at the front.
    EXPECT_FALSE (q.PushEvent (e));
    TQueueEvent out;
    ASSERT_TRUE (q.Pop (out));
    EXPECT_EQ (out.data1, 0);
    ASSERT_TRUE (q.Pop (out)); // two free events at the front now
    e.data1 = 200;
    ASSERT_TRUE (q.PushEvent (e));
    EXPECT_EQ (q.WriteOffset(), 12);
    e.data1 = 201;
    ASSERT_TRUE (q.PushEvent (e));
    EXPECT_FALSE (q.PushEvent (e)) << "the write would reach the reader";
    for (int i = 2; i < 84; ++i)
    {
        ASSERT_TRUE (q.Pop (out));
        EXPECT_EQ (out.data1, i);
    }
    ASSERT_TRUE (q.Pop (out)); // past the wrap marker
    EXPECT_EQ (out.data1, 200);
    ASSERT_TRUE (q.Pop (out));
    EXPECT_EQ (out.data1, 201);
    EXPECT_FALSE (q.Pop (out));
}

TEST_F (MidiInputTest, ChordCaptureAndVelocityZeroNoteOff)
{
    Loopback ({juce::MidiMessage::noteOn (1, 60, (uint8_t) 90), juce::MidiMessage::noteOn (1, 64, (uint8_t) 80),
               juce::MidiMessage::noteOn (1, 67, (uint8_t) 70), juce::MidiMessage::noteOff (1, 60, (uint8_t) 30),
               juce::MidiMessage::noteOn (1, 64, (uint8_t) 0)});
    TStepChordEntry chord[kStepChordEntries];
    EXPECT_EQ (CaptureStepChord (chord), 0); // 67 still held
    EXPECT_EQ (TheQueue().Pending(), 5 * 12);
    Loopback ({juce::MidiMessage::noteOff (1, 67, (uint8_t) 20)});
    ASSERT_EQ (CaptureStepChord (chord), 3);
    EXPECT_EQ (chord[1].key, 64);
    EXPECT_EQ (chord[1].releaseVelocity, 64); // velocity 0 became a note-off of 64
    EXPECT_EQ (chord[0].releaseVelocity, 30);
    EXPECT_EQ (TheQueue().Pending(), 0);
}

TEST_F (MidiInputTest, MachineControlAndThru)
{
    const uint8_t stop[] = {0xf0, 0x7f, 0x7f, 0x06, 0x01, 0xf7};
    const uint8_t shortMmc[] = {0xf0, 0x7f, 0x7f, 0x06, 0xf7};
    MidiInputRouting().thruOn = [] { return true; };
    MidiInputRouting().thruTarget = [] { return TThruTarget {7, 1, 3, 2}; };
    Loopback ({juce::MidiMessage (shortMmc, 5), juce::MidiMessage (stop, 6), juce::MidiMessage::noteOn (1, 126, (uint8_t) 90),
               juce::MidiMessage::noteOn (1, 126, (uint8_t) 0)});
    EXPECT_EQ (TakeMachineControlCommand(), 1);
    EXPECT_EQ (TakeMachineControlCommand(), -1);
    ASSERT_EQ (engine.sent.size(), 2u);
    EXPECT_EQ (engine.sent[0].port, 7);
    EXPECT_EQ (engine.sent[0].bytes, (std::vector<uint8_t> {0x93, 0, 90})); // 126 + 2 wraps to 0
    EXPECT_EQ (TheQueue().Pending(), 2 * 12); // queued untransposed
    TQueueEvent e;
    ASSERT_TRUE (TheQueue().Pop (e));
    EXPECT_EQ (e.data1, 126);
}

TEST_F (MidiInputTest, FloodsAreRefusedNotOverwritten)
{
    std::vector<juce::MidiMessage> flood;
    for (int i = 0; i < 500; ++i)
        flood.push_back (juce::MidiMessage::noteOn (1, i % 128, (uint8_t) 90));
    Loopback (flood);
    EXPECT_LE (TheQueue().Pending(), TheQueue().Size());
    TQueueEvent e;
    ASSERT_TRUE (TheQueue().Pop (e));
    EXPECT_EQ (e.data1, 0); // the oldest survived
}

// A note-on of velocity 0 goes where its note-on went, though the current track changed
// in between; the whole port is kept, the definition key in its high bits with it.
TEST_F (MidiInputTest, ThruNoteOffReachesTheWholePortOfItsNoteOn)
{
    static int current = 0;
    MidiInputRouting().thruOn = [] { return true; };
    MidiInputRouting().thruTarget = [] { return TThruTarget {current, 4, 2, 0}; };
    const int ports[] = {7, 0x10000 | 7, 0x20000 | 3005, 0x7fff0000 | 1, 3001};
    for (int port : ports)
    {
        engine.sent.clear();
        current = port;
        Loopback ({juce::MidiMessage::noteOn (1, 60, (uint8_t) 90)});
        current = 5; // another track became current
        Loopback ({juce::MidiMessage::noteOn (1, 60, (uint8_t) 0)});
        ASSERT_EQ (engine.sent.size(), 2u) << port;
        EXPECT_EQ (engine.sent[0].port, port);
        EXPECT_EQ (engine.sent[1].port, port) << "the note-off went elsewhere";
        EXPECT_EQ (engine.sent[1].routing, 4);
        EXPECT_EQ (engine.sent[1].bytes[0], 0x92);
    }
    // No output: nothing goes through, the message is still queued.
    engine.sent.clear();
    for (int none : {-1, 0xffff, 0x30000 | 0xffff})
    {
        current = none;
        Loopback ({juce::MidiMessage::noteOn (1, 61, (uint8_t) 90)});
    }
    EXPECT_TRUE (engine.sent.empty());
}

// The device list is read once per change of it, from the input thread, not per message;
// a sender missing from it reads it once more (it was opened after the read).
TEST_F (MidiInputTest, DeviceListIsReadOncePerChange)
{
    int reads = 0;
    juce::StringArray devices {"Keys", "Pads"};
    MidiInputRouting().inputNames = [&reads, &devices]
    {
        ++reads;
        return devices;
    };
    std::vector<int> seen;
    std::thread input ([&seen]
    {
        for (int i = 0; i < 100; ++i)
            seen.push_back (MidiInputDeviceIndex (i % 2 == 0 ? "Pads" : "Keys"));
    });
    input.join();
    EXPECT_EQ (reads, 1);
    EXPECT_EQ (seen[0], 1);
    EXPECT_EQ (seen[1], 0);

    devices = {"Wind", "Keys", "Pads"};
    MidiInputDevicesChanged();
    EXPECT_EQ (MidiInputDeviceIndex ("Pads"), 2);
    EXPECT_EQ (MidiInputDeviceIndex ("Keys"), 1);
    EXPECT_EQ (reads, 2);

    // A device opened since: found with one more read; one never listed costs one read.
    devices.add ("Drums");
    EXPECT_EQ (MidiInputDeviceIndex ("Drums"), 3);
    EXPECT_EQ (reads, 3);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (MidiInputDeviceIndex ("Ghost"), -1);
    EXPECT_EQ (reads, 4);
    MidiInputDevicesChanged();
    EXPECT_EQ (MidiInputDeviceIndex ("Ghost"), -1);
    EXPECT_EQ (reads, 6) << "a change forgets what was not listed";
}
