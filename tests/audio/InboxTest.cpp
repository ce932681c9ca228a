// The processor inbox: appends from several threads, drained in order on one, never
// blocking, and a full ring drops and counts instead of allocating.

#include "audio/MidiInbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

using namespace kantorel;

TEST (MidiInbox, DeliversInOrderAndCountsWhatDoesNotFit)
{
    auto inbox = std::make_unique<CMidiInbox>();
    for (int i = 0; i < CMidiInbox::kCapacity + 5; ++i)
    {
        const uint8_t m[3] = { 0x90, (uint8_t) (i & 0x7f), (uint8_t) ((i >> 7) & 0x7f) };
        inbox->Append (0, m, 3, 0);
    }
    EXPECT_EQ (inbox->GetOverflowCount(), 5);
    const uint8_t sysex[16] = { 0xF0, 0x41 };
    EXPECT_FALSE (inbox->Append (0, sysex, 16, 0));
    EXPECT_EQ (inbox->GetTooLongCount(), 1);
    EXPECT_FALSE (inbox->Append (0, sysex, 0, 0));
    int next = 0;
    inbox->Drain ([&] (const TInboxEvent& e) {
        ASSERT_EQ (e.length, 3);
        EXPECT_EQ (e.bytes[1] | (e.bytes[2] << 7), next);
        ++next;
    });
    EXPECT_EQ (next, CMidiInbox::kCapacity);
    // A drain takes only what was there when it began.
    const uint8_t first[2] = { 0xC0, 1 }, later[2] = { 0xC0, 2 };
    inbox->Append (0, first, 2, 0);
    int taken = inbox->Drain ([&] (const TInboxEvent&) { inbox->Append (0, later, 2, 0); });
    EXPECT_EQ (taken, 1);
    taken = inbox->Drain ([] (const TInboxEvent& e) { EXPECT_EQ (e.bytes[1], 2); });
    EXPECT_EQ (taken, 1);
    // Room again once drained.
    const uint8_t m[2] = { 0xC0, 0 };
    EXPECT_TRUE (inbox->Append (0, m, 2, 0));
}

TEST (MidiInbox, ThreeProducersAgainstTheConsumerLoseNothingUncounted)
{
    // Each producer sends its numbered messages, sending one again while the ring is full;
    // every refusal is counted as an overflow, and every message arrives once, in order.
    auto inbox = std::make_unique<CMidiInbox>();
    constexpr int kPerThread = 60000;
    std::atomic<bool> done {false};
    std::vector<int> last (3, -1);
    int64_t received = 0;
    bool ordered = true;
    std::thread consumer ([&] {
        auto take = [&] (const TInboxEvent& e) {
            const int producer = e.bytes[0] & 0x0f;
            const int seq = e.bytes[1] | (e.bytes[2] << 7) | (e.bytes[3] << 14);
            if (producer > 2 || seq != last[(size_t) std::min (producer, 2)] + 1)
                ordered = false;
            last[(size_t) std::min (producer, 2)] = seq;
            ++received;
        };
        while (! done.load())
            inbox->Drain (take);
        inbox->Drain (take);
    });
    std::atomic<int64_t> refused {0};
    std::vector<std::thread> producers;
    for (int p = 0; p < 3; ++p)
        producers.emplace_back ([&, p] {
            for (int i = 0; i < kPerThread; ++i)
            {
                const uint8_t m[4] = { (uint8_t) (0x90 | p), (uint8_t) (i & 0x7f), (uint8_t) ((i >> 7) & 0x7f),
                                       (uint8_t) ((i >> 14) & 0x7f) };
                while (! inbox->Append (0, m, 4, 0))
                {
                    ++refused;
                    std::this_thread::yield();
                }
            }
        });
    for (auto& t : producers)
        t.join();
    done = true;
    consumer.join();
    EXPECT_TRUE (ordered) << "a producer's messages came out of order, twice or with a gap";
    EXPECT_EQ (received, 3 * kPerThread);
    EXPECT_EQ (last, (std::vector<int> {kPerThread - 1, kPerThread - 1, kPerThread - 1}));
    EXPECT_EQ (inbox->GetOverflowCount(), refused.load()) << "every refusal is counted";
}
