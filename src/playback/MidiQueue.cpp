/*
 * Carries MIDI input from the input threads to the thru output and into the ring buffer.
 * RouteMidiInput looks up the sending device and calls HandleInput, which filters the message,
 * stamps it with the player's clock, may send a transposed copy to the thru target and then queues
 * the original. The queue's lock is re-entrant, so its methods call one another while holding it.
 * The routing callbacks and the cached device list sit in one shared state that Reset puts back to
 * the defaults.
 */
#include "playback/MidiQueue.h"

#include "model/ModelState.h"
#include "playback/Midi.h"
#include "playback/ScorePlayer.h"
#include "settings/AppearancePrefs.h"

#include <cstring>

namespace kantorel
{
namespace
{
struct QueueState
{
    CQueue queue;
};
QueueState& Queues()
{
    static QueueState state;
    return state;
}
} // namespace

CQueue& TheQueue() { return Queues().queue; }

CQueue::CQueue() { buffer = inlineBuffer; }

void CQueue::AllocateBuffer (int bytes)
{
    // Held across the swap, because assigning heap frees the old block, which a push could
    // otherwise still be writing to. If the allocation fails, the queue keeps its current buffer
    // and size; either way the unread events are dropped.
    const juce::ScopedLock hold (lock);
    bytes = std::max (kInlineSize, bytes);
    std::unique_ptr<uint8_t[]> block (new (std::nothrow) uint8_t[(size_t) bytes]);
    if (block != nullptr)
    {
        heap = std::move (block);
        buffer = heap.get();
        size = bytes;
    }
    Clear();
}

void CQueue::Clear()
{
    const juce::ScopedLock hold (lock);
    readOffset = writeOffset = pending = 0;
    newData = false;
}

// Equal offsets with events pending mean a full ring, so pending, not the offsets, tells empty
// from full.
bool CQueue::PushEvent (const TQueueEvent& event)
{
    const juce::ScopedLock hold (lock);
    if (pending == 0)
        readOffset = writeOffset = 0; // nothing unread: start again at the front
    else if (writeOffset > readOffset)
    {
        // Free: the tail behind the write offset and the front before the read offset.
        if (writeOffset + 16 >= size)
        {
            // The wrap skips the tail; the event then goes to the front, before the reader.
            if (readOffset < kEventSize)
                return false;
            At (writeOffset).status = kWrapMarker;
            writeOffset = 0;
        }
    }
    else if (writeOffset + kEventSize > readOffset)
        return false; // full: the reader has not yet passed the place
    std::memcpy (buffer + writeOffset, &event, kEventSize);
    pending += kEventSize;
    writeOffset += kEventSize;
    newData = true;
    return true;
}

bool CQueue::PushMessage (const juce::MidiMessage& message)
{
    const juce::ScopedLock hold (lock);
    const auto* raw = message.getRawData();
    // A message without a channel status leaves nothing to queue, which is no failure; false is
    // left for a full ring.
    if (message.getRawDataSize() < 1 || raw[0] >= 0xf0 || raw[0] < 0x80)
        return true;
    TQueueEvent e;
    e.time = (int32_t) message.getTimeStamp();
    e.status = raw[0] & 0xf0;
    e.data1 = message.getRawDataSize() > 1 ? (uint8_t) (raw[1] & 0x7f) : 0;
    e.data2 = message.getRawDataSize() > 2 ? (uint8_t) (raw[2] & 0x7f) : 0;
    // Readers need to know only one form of release: 0x93 60 0 is stored as 0x80 60 64.
    if (e.status == 0x90 && e.data2 == 0)
    {
        e.status = 0x80;
        e.data2 = 64;
    }
    return PushEvent (e);
}

const TQueueEvent* CQueue::Peek()
{
    const juce::ScopedLock hold (lock);
    if (pending < kEventSize)
        return nullptr;
    // Stepping over the marker leaves pending alone, because the push never counted the marker.
    if (At (readOffset).status == kWrapMarker)
        readOffset = 0;
    return &At (readOffset);
}

// The event counts as consumed at once, so a later push may reuse its place: the caller must hold
// the lock while it reads through the pointer, as Pop does for its copy.
const TQueueEvent* CQueue::PopPointer()
{
    const juce::ScopedLock hold (lock);
    const auto* e = Peek();
    if (e == nullptr)
        return nullptr;
    readOffset += kEventSize;
    if (readOffset >= size)
        readOffset = 0;
    pending -= kEventSize;
    return e;
}

bool CQueue::Pop (TQueueEvent& event)
{
    const juce::ScopedLock hold (lock);
    const auto* e = PopPointer();
    if (e == nullptr)
        return false;
    event = *e;
    return true;
}

// Scans all pending events afresh when a push has set newData, since a chord may be spread over
// several calls. With a key still down, the events stay queued for the next try. The array must
// have room for kStepChordEntries.
int CaptureStepChord (TStepChordEntry* entries)
{
    auto& q = TheQueue();
    const juce::ScopedLock hold (q.GetLock());
    int count = 0, released = 0;
    while (q.newData)
    {
        q.newData = false;
        count = released = 0;
        q.Scan ([&] (const TQueueEvent& e)
        {
            if (e.status == 0x90)
            {
                if (count < kStepChordEntries)
                    entries[count++] = {0x90, e.data1, e.data2, 0};
            }
            else if (e.status == 0x80)
            {
                // A release velocity of 0 marks a note still held, so a release is stored as at
                // least 1. A key struck twice needs two releases, each taking the first entry
                // still held.
                for (int i = 0; i < count; ++i)
                    if (entries[i].key == e.data1 && entries[i].releaseVelocity == 0)
                    {
                        entries[i].releaseVelocity = (uint8_t) std::max<int> (1, e.data2);
                        ++released;
                        break;
                    }
            }
        });
    }
    if (count > 0 && released == count)
    {
        q.Clear();
        return count;
    }
    return 0;
}

MidiInputState::MidiInputState() { Reset(); }

void MidiInputState::Reset()
{
    thruTarget = []
    {
        // The published word holds the port in its high 32 bits, the routing in bits 16 to 31 and
        // the channel in bits 8 to 15: 0x0000000200050300 is port 2, routing 5, channel 3.
        const auto packed = Model().thruTarget.load (std::memory_order_acquire);
        TThruTarget t;
        t.port = (int32_t) (uint32_t) (packed >> 32);
        t.routing = (int) (uint16_t) (packed >> 16);
        t.channel = (int) ((packed >> 8) & 0xff);
        t.transpose = Prefs().ThruTarget[ThruTranspose].get();
        return t;
    };
    thruOn = [] { return Prefs().ThruOn.get(); };
    keyboardShowing = [] { return false; };
    keyboardNote = nullptr;
    inputNames = []
    {
        juce::StringArray names;
        for (const auto& d : juce::MidiInput::getAvailableDevices())
            names.add (d.name);
        return names;
    };
    const juce::ScopedLock hold (devices.lock);
    devices.names.clear();
    devices.unlisted.clear();
    // Makes the next lookup read the names again, whatever the generation says.
    devices.read = false;
    devices.reads = 0;
}

MidiInputState& MidiInputRouting()
{
    static MidiInputState state;
    return state;
}

void RouteMidiInput (juce::MidiInput* source, const juce::MidiMessage& message)
{
    auto& midi = TheMidi();
    if (source != nullptr)
    {
        const int index = MidiInputDeviceIndex (source->getName());
        if (index >= 0)
            midi.NoteInputDevice (index);
    }
    midi.HandleInput (source, message);
}

int MidiInputDeviceIndex (const juce::String& name)
{
    auto& routing = MidiInputRouting();
    auto& list = routing.devices;
    const juce::ScopedLock hold (list.lock);
    auto readList = [&routing, &list]
    {
        list.names = routing.inputNames ? routing.inputNames() : juce::StringArray();
        ++list.reads;
    };
    // Taken before the names are read: a change reported during the read moves the counter past
    // the stored value, so the next message reads again.
    const auto generation = routing.deviceListGeneration.load();
    if (! list.read || list.generation != generation)
    {
        readList();
        list.unlisted.clear();
        list.generation = generation;
        list.read = true;
    }
    int index = list.names.indexOf (name);
    if (index < 0 && ! list.unlisted.contains (name))
    {
        readList();
        index = list.names.indexOf (name);
        if (index < 0)
            list.unlisted.add (name);
    }
    return index;
}

void MidiInputDevicesChanged() { MidiInputRouting().deviceListGeneration.fetch_add (1); }

void CMidi::HandleInput (juce::MidiInput* source, const juce::MidiMessage& message)
{
    if (inputMuted.load() || ! inputEnabled.load())
        return;
    const auto* raw = message.getRawData();
    const int size = message.getRawDataSize();
    if (size < 1)
        return;
    if (raw[0] == 0xf0)
    {
        // MIDI Machine Control: F0 7F dd 06 cc ...
        if (size > 5 && raw[1] == 0x7f && raw[3] == 0x06)
            PlaybackClock().machineControl = raw[4];
        return;
    }
    if (raw[0] < 0x80 || raw[0] >= 0xf0)
        return;
    auto stamped = message;
    stamped.setTimeStamp (ThePlayer().GetCurrentClock());
    const auto& routing = MidiInputRouting();
    if (routing.thruOn && routing.thruOn())
    {
        // Such a release goes to the remembered target, so a track change alone between press and
        // release does not redirect it.
        const bool noteOffByVelocity = stamped.isNoteOnOrOff() && (raw[0] & 0xf0) == 0x90 && size > 2 && raw[2] == 0;
        TThruTarget target;
        // Only ports from 0 up are stored, which leaves the top bit clear; a negative word
        // therefore means nothing is remembered.
        const auto remembered = thruRemembered.load();
        if (noteOffByVelocity && remembered >= 0)
        {
            target.port = (int) (int32_t) (uint32_t) (remembered >> 32);
            target.routing = (int) ((remembered >> 16) & 0xffff);
            target.channel = (int) ((remembered >> 8) & 0xff);
            target.transpose = (int) (int8_t) (remembered & 0xff);
        }
        else if (routing.thruTarget)
        {
            target = routing.thruTarget();
            if (target.port >= 0)
                // The whole port: its high bits carry the definition key.
                thruRemembered = ((int64_t) (uint32_t) target.port << 32) | ((int64_t) (uint16_t) target.routing << 16)
                                 | ((int64_t) (uint8_t) target.channel << 8) | (uint8_t) (int8_t) target.transpose;
        }
        if (target.port >= 0 && (target.port & 0xffff) != 0xffff)
        {
            auto copy = stamped;
            copy.setChannel ((target.channel & 15) + 1);
            if (copy.isNoteOnOrOff())
            {
                // The mask keeps the key within 0 to 127: 120 + 12 gives 132, which becomes 4.
                copy.setNoteNumber ((copy.getNoteNumber() + target.transpose) & 0x7f);
                // The on-screen keyboard takes the note over: it is neither sent to the thru
                // target nor queued here.
                if (source != nullptr && routing.keyboardShowing && routing.keyboardShowing() && routing.keyboardNote)
                {
                    routing.keyboardNote ((target.channel & 15) + 1, copy.getNoteNumber(), copy.getVelocity(),
                                          copy.isNoteOn());
                    return;
                }
            }
            SendMessage (target.port, target.routing, copy);
        }
    }
    // The queue gets the key as played, without the thru transposition.
    TheQueue().PushMessage (stamped);
}
} // namespace kantorel
