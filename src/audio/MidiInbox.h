#pragma once
// The MIDI inbox of a processor: messages appended from the message thread, the audio
// thread (playback ticks) and the MIDI input threads, merged on the audio thread into
// the next block. A bounded multi-producer, single-consumer queue over a preallocated
// ring: appends never allocate or lock, and a full ring drops the message and counts it.
// Messages longer than a slot holds (system exclusive) are dropped and counted too.

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

namespace kantorel
{
struct TInboxEvent
{
    static constexpr int kMaxBytes = 12;
    uint8_t bytes[kMaxBytes] = {};
    uint8_t length = 0;
    int32_t bus = 0;
    int32_t position = 0;
};

class CMidiInbox
{
public:
    static constexpr int kCapacity = 2048; // a power of two
    // The ring of a processor that takes no MIDI (what is sent to it is dropped before
    // the inbox): a few cells, so that the many routing processors of a graph stay cheap
    // to make.
    static constexpr int kNoMidiCapacity = 2;

    // The capacity is rounded up to a power of two (at least 2).
    explicit CMidiInbox (int capacity = kCapacity);
    CMidiInbox (const CMidiInbox&) = delete;
    CMidiInbox& operator= (const CMidiInbox&) = delete;

    // Any thread. False when the message was dropped (ring full, too long or empty).
    bool Append (int bus, const uint8_t* data, int length, int position);
    bool Append (int bus, const juce::MidiMessage& message, int position)
    {
        return Append (bus, message.getRawData(), message.getRawDataSize(), position);
    }
    // The audio thread only: takes the oldest event; false when none is ready.
    bool Pop (TInboxEvent& event);
    // The audio thread only: hands the events appended before the call to f, in the
    // order appended. What is appended meanwhile waits for the next call, so that
    // senders that never pause cannot keep the audio thread here.
    template <typename F>
    int Drain (F&& f)
    {
        const size_t limit = enqueuePos.load (std::memory_order_acquire);
        TInboxEvent e;
        int n = 0;
        while ((intptr_t) (limit - dequeuePos) > 0 && Pop (e))
        {
            f (e);
            ++n;
        }
        return n;
    }
    // Drops everything ready (audio thread, or with no producer running).
    void Clear()
    {
        Drain ([] (const TInboxEvent&) {});
    }

    int64_t GetOverflowCount() const { return overflow.load (std::memory_order_relaxed); }
    int64_t GetTooLongCount() const { return tooLong.load (std::memory_order_relaxed); }

private:
    struct Cell
    {
        std::atomic<size_t> sequence {0};
        TInboxEvent event;
    };
    size_t mask;
    std::unique_ptr<Cell[]> cells;
    alignas (64) std::atomic<size_t> enqueuePos {0};
    alignas (64) size_t dequeuePos = 0;
    std::atomic<int64_t> overflow {0};
    std::atomic<int64_t> tooLong {0};
};

// The operations this system adds to every audio processor: the MIDI inbox append, the
// event input buses and the MIDI-mapping lookup. Our processors carry it as a mixin (the
// framework's processor is left as it is); hosts of plug-ins answer from the plug-in.
class CProcessorExtensions
{
public:
    explicit CProcessorExtensions (int inboxCapacity = CMidiInbox::kCapacity) : inbox (inboxCapacity) {}
    virtual ~CProcessorExtensions() = default;
    // Appends the message's bytes to the inbox at the position; the bus is not used here.
    virtual void addMidiMessageToInbox (int /*bus*/, const juce::MidiMessage& message, int position)
    {
        inbox.Append (0, message, position);
    }
    virtual int getNumEventInputBuses() const { return 0; }
    virtual juce::String getEventInputBusName (int /*bus*/) const { return {}; }
    virtual bool getMidiControllerAssignment (int /*bus*/, int /*channel*/, int /*controller*/, int& /*id*/) const
    {
        return false;
    }
    CMidiInbox& GetInbox() { return inbox; }

protected:
    CMidiInbox inbox;
};

// The extensions of a processor, when it has them (null for foreign processors).
inline CProcessorExtensions* GetExtensions (juce::AudioProcessor* p) { return dynamic_cast<CProcessorExtensions*> (p); }
} // namespace kantorel
