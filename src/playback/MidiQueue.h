#pragma once
// The MIDI input queue: a ring of 12-byte events {playback clock, status without the
// channel, two data bytes} filled by the MIDI input threads and read on the message
// thread by step entry, chord entry and recording. Every operation takes the queue's
// lock. A push checks the free space, the tail skipped by a wrap included, and refuses
// an event that does not fit instead of overwriting unread ones.

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_devices/juce_audio_devices.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace kantorel
{
struct TQueueEvent
{
    int32_t time = 0;
    int32_t status = 0; // 0x80 .. 0xE0; 255 marks the wrap point
    uint8_t data1 = 0;
    uint8_t data2 = 0;
    uint8_t pad[2] {};
};
static_assert (sizeof (TQueueEvent) == 12);

class CQueue
{
public:
    static constexpr int kInlineSize = 1024;
    static constexpr int kHeapSize = 16000;
    static constexpr int kEventSize = 12;
    static constexpr int kWrapMarker = 255;

    CQueue();
    virtual ~CQueue() = default;

    virtual bool Pop (TQueueEvent& event);
    virtual const TQueueEvent* PopPointer();
    virtual const TQueueEvent* Peek();
    virtual bool PushMessage (const juce::MidiMessage& message);
    virtual bool PushEvent (const TQueueEvent& event);

    void AllocateBuffer (int bytes = kHeapSize);
    void Clear();
    int Pending() const { return pending; }
    int Size() const { return size; }
    int ReadOffset() const { return readOffset; }
    int WriteOffset() const { return writeOffset; }
    bool HasNewData() const { return newData; }
    juce::CriticalSection& GetLock() { return lock; }

    // Scans the pending events from the read offset without consuming them; the
    // callback gets each event. Caller holds the lock.
    template <typename F> void Scan (F&& f) const
    {
        int at = readOffset;
        int left = pending;
        while (left >= kEventSize)
        {
            if (At (at).status == kWrapMarker)
                at = 0;
            f (At (at));
            at += kEventSize;
            if (at >= size)
                at = 0;
            left -= kEventSize;
        }
    }

private:
    friend int CaptureStepChord (struct TStepChordEntry* entries);
    TQueueEvent& At (int offset) { return *reinterpret_cast<TQueueEvent*> (buffer + offset); }
    const TQueueEvent& At (int offset) const { return *reinterpret_cast<const TQueueEvent*> (buffer + offset); }

    int readOffset = 0;
    int writeOffset = 0;
    int pending = 0;
    int size = kInlineSize;
    uint8_t* buffer = nullptr;
    alignas (4) uint8_t inlineBuffer[kInlineSize] {};
    std::unique_ptr<uint8_t[]> heap;
    bool newData = false;
    juce::CriticalSection lock;
};

CQueue& TheQueue();

// One note of a captured chord.
struct TStepChordEntry
{
    uint8_t status = 0x90;
    uint8_t key = 0;
    uint8_t velocity = 0;
    uint8_t releaseVelocity = 0;
};
constexpr int kStepChordEntries = 16;

// Takes one complete chord out of the queue: every note pressed has been released. Gives
// the number of notes (at most 16) and empties the queue; 0 leaves it as it was.
int CaptureStepChord (TStepChordEntry* entries);

// An incoming message from a device: notes the device's index among the system's MIDI
// inputs and hands the message to the MIDI object.
void RouteMidiInput (juce::MidiInput* source, const juce::MidiMessage& message);
// The index of an input device among the system's MIDI inputs; -1 when not listed. The
// list is read once per change of the device list (MidiInputDevicesChanged), and once
// more when a device not on it sends (it was opened after the list was read), never per
// message. MIDI input threads.
int MidiInputDeviceIndex (const juce::String& name);
// The system's MIDI inputs changed: the next message reads the list again.
void MidiInputDevicesChanged();

// Where MIDI thru sends: the current track's output, routing value, channel and
// transposition; port -1 none. Replaceable; the default reads the current voice's
// published thru target and the transposition setting.
struct TThruTarget
{
    int port = -1;
    int routing = 0;
    int channel = 0;
    int transpose = 0;
};
struct MidiInputState
{
    std::function<TThruTarget()> thruTarget;
    std::function<bool()> thruOn;
    // The floating on-screen keyboard, when it is showing: takes a note (channel 1-based).
    std::function<bool()> keyboardShowing;
    std::function<void (int channel, int key, int velocity, bool on)> keyboardNote;
    // The names of the system's MIDI inputs, in order.
    std::function<juce::StringArray()> inputNames;
    // The list as last read, for MidiInputDeviceIndex; the lock is the input threads'.
    struct TDeviceList
    {
        juce::CriticalSection lock;
        juce::StringArray names;
        juce::StringArray unlisted; // senders not on the list when it was read again
        uint32_t generation = 0;
        bool read = false;
        int reads = 0; // how often the list was read
    };
    TDeviceList devices;
    std::atomic<uint32_t> deviceListGeneration {0};
    MidiInputState();
    void Reset();
};
MidiInputState& MidiInputRouting();
} // namespace kantorel
