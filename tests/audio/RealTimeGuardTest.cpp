// The real-time rule, proven: while the callback thread runs the player (full
// polyphony, program changes, inbox traffic from three threads, a video's sound mixed in,
// an offline export), it allocates nothing and takes no mutex but the framework's own
// per-block ones (the player's, its MIDI collector's and the nodes' callback locks, all
// locked already by an idle block). Allocations are seen through the address sanitizer's
// allocator hooks, mutexes by interposing pthread_mutex_lock; both count only on the
// thread the player marks as its callback.

#include "AudioFixture.h"
#include "support/TestData.h"
#include "support/WaitFor.h"

#include "audio/VideoSound.h"
#include "platform/VideoSource.h"

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's hook registration (its header is not installed with gcc 12).
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*malloc_hook) (const volatile void*, size_t),
                                                          void (*free_hook) (const volatile void*));
extern "C" void __sanitizer_print_stack_trace();
#define KANTOREL_GUARD_ALLOCATIONS 1
#endif

using namespace kantorel;
using namespace kantorel::test;

namespace
{
std::atomic<bool> gWatching {false};
std::atomic<int64_t> gAllocations {0};
std::atomic<int64_t> gLocks {0};
constexpr int kMaxMutexes = 4096;
std::atomic<void*> gMutexes[kMaxMutexes];
std::atomic<int> gMutexCount {0};
thread_local bool tInHook = false;

void NoteMutex (void* m)
{
    const int n = std::min (gMutexCount.load(), kMaxMutexes);
    for (int i = 0; i < n; ++i)
        if (gMutexes[i].load() == m)
            return;
    const int at = gMutexCount.fetch_add (1);
    if (at < kMaxMutexes)
        gMutexes[at].store (m);
}

#if KANTOREL_GUARD_ALLOCATIONS
void OnMalloc (const volatile void*, size_t)
{
    if (gWatching.load (std::memory_order_relaxed) && ! tInHook && IsInAudioCallback())
    {
        if (gAllocations.fetch_add (1) == 0 && std::getenv ("KANTOREL_GUARD_TRACE") != nullptr)
        {
            tInHook = true;
            __sanitizer_print_stack_trace();
            tInHook = false;
        }
    }
}
void OnFree (const volatile void*) {}
#endif
} // namespace

extern "C" int pthread_mutex_lock (pthread_mutex_t* m)
{
    using Lock = int (*) (pthread_mutex_t*);
    static Lock real = nullptr;
    if (real == nullptr)
        real = reinterpret_cast<Lock> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
    if (gWatching.load (std::memory_order_relaxed) && ! tInHook && IsInAudioCallback())
    {
        tInHook = true;
        gLocks.fetch_add (1);
        NoteMutex (m);
        tInHook = false;
    }
    return real (m);
}

TEST_F (AudioTest, TheCallbackThreadNeitherAllocatesNorTakesForeignLocks)
{
#if ! KANTOREL_GUARD_ALLOCATIONS
    GTEST_SKIP() << "the allocator hooks need the address sanitizer (scripts/test builds with it)";
#else
    __sanitizer_install_malloc_and_free_hooks (OnMalloc, OnFree);
    auto& e = MakeOffline();
    e.CreateGraph();
    for (int i = 0; i < 8; ++i)
        e.AddTrackUnit();
    Prepare (48000.0, 256);
    PlaybackClock().clockOn = true;

    // The graph publishes its rebuilt render sequence through the message loop; then an
    // idle block names the framework's own per-block locks (and lets the sequence size
    // its buffers, which it does once, in its first block).
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    Run (2);
    gWatching = true;
    Run (4);
    gWatching = false;
    std::set<void*> allowed;
    for (int i = 0; i < std::min (gMutexCount.load(), kMaxMutexes); ++i)
        allowed.insert (gMutexes[i].load());
    gMutexCount = 0;
    gAllocations = 0;

    // Full polyphony on both players, program changes and three senders, with a video's
    // sound beside them.
    auto video = platform::CreateVideoSource();
    juce::String why;
    EXPECT_TRUE (video->Open (test::fixture ("video/tone.avi"), why)) << why;
    video->Play();
    SetVideoSound (video.get());
    gWatching = true;
    std::atomic<bool> stop {false};
    std::vector<std::thread> senders;
    for (int t = 0; t < 3; ++t)
        senders.emplace_back ([&, t] {
            int n = 0;
            while (! stop.load())
            {
                const int channel = (n % 16) + 1;
                e.SendToPort (t % 2, 0, juce::MidiMessage::noteOn (channel, 30 + (n * 7 + t) % 70, (juce::uint8) 90));
                if (n % 50 == 0)
                    e.SendToPort (t % 2, 0, juce::MidiMessage::programChange (channel, (n / 50) % 128));
                if (n % 3 == 0)
                    e.SendToPort (t % 2, 0, juce::MidiMessage::noteOff (channel, 30 + (n * 5) % 70));
                ++n;
                std::this_thread::yield();
            }
        });
    Run (400);
    stop = true;
    for (auto& t : senders)
        t.join();
    Run (20);
    auto* gm = e.GetCurrentGraph()->Get<CGMProcessor> (e.GetGmPlayerNode (0));
    EXPECT_GT (gm->GetCore().ActiveCount(), 60) << "the players were not near full polyphony";

    // An offline export: the render thread runs the player.
    AudioExportSettings().renderMode = kRenderOffline;
    AudioExportSettings().sampleRate = 48000;
    ASSERT_EQ (e.BeginAudioExport (folder.getChildFile ("guard.wav")), "");
    const auto exportStart = e.GetPlayer().GetTicks();
    EXPECT_TRUE (WaitFor ([&] { return e.GetPlayer().GetTicks() - exportStart >= 300; })) << "the render did not run";
    gWatching = false;
    EXPECT_EQ (e.FinishAudioExport(), "");
    PlaybackClock().clockOn = false;
    SetVideoSound (nullptr);
    __sanitizer_install_malloc_and_free_hooks (nullptr, nullptr);

    EXPECT_EQ (gAllocations.load(), 0) << "the callback thread allocated";
    auto* graph = e.GetCurrentGraph();
    for (auto* node : graph->getNodes())
        allowed.insert ((void*) &node->getProcessor()->getCallbackLock());
    allowed.insert ((void*) &graph->getCallbackLock());
    int foreign = 0;
    for (int i = 0; i < std::min (gMutexCount.load(), kMaxMutexes); ++i)
        foreign += allowed.count (gMutexes[i].load()) == 0 ? 1 : 0;
    EXPECT_EQ (foreign, 0) << "the callback thread took " << foreign << " mutexes beyond the framework's per-block ones";
    EXPECT_GT (gLocks.load(), 0) << "the lock hook saw nothing: the guard is not in place";
#endif
}
