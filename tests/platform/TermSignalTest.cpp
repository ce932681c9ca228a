// SIGTERM and SIGINT become quit requests on the message thread, one for every signal the
// watcher has not yet seen: a signal after a quit was cancelled asks again.

#include "platform/TermSignal.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <csignal>

using namespace kantorel;

TEST (TermSignal, EverySignalAfterTheLastRequestAsksToQuitAgain)
{
    int requests = 0;
    {
        platform::TermSignalWatcher watcher ([&] { ++requests; });
        for (int signal : { SIGTERM, SIGINT, SIGTERM })
        {
            const int before = requests;
            std::raise (signal);
            EXPECT_TRUE (test::PumpUntil ([&] { return requests == before + 1; })) << signal;
        }
        // Nothing new: no further request.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (150);
        EXPECT_EQ (requests, 3);
        EXPECT_TRUE (platform::TermSignalWatcher::received());
    }
    // The default actions are back once the watcher is gone.
    struct sigaction now {};
    sigaction (SIGTERM, nullptr, &now);
    EXPECT_EQ (now.sa_handler, SIG_DFL);
}
