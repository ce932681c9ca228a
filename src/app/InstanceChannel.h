#pragma once
// The hand-over between a second start of the program and the running instance: a named
// pipe of the framework inside a folder that only this user can reach (created with mode
// 0700 and checked for owner and permissions before use). The running instance reads
// length-prefixed texts on a background thread and hands each to the message thread.

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>

namespace kantorel
{
// The private folder of the hand-over pipe: created with mode 0700 when missing; an empty
// File when it exists but belongs to another user or is reachable by others.
juce::File InstanceChannelFolder (const juce::File& parent);

// Sends a text to a running instance; false when none listens (or the folder is unsafe).
bool SendToRunningInstance (const juce::File& folder, const juce::String& text, int timeoutMs = 1000);

class CInstanceListener : private juce::Thread
{
public:
    // Starts listening; received texts go to onText on the message thread.
    CInstanceListener (const juce::File& folder, std::function<void (const juce::String&)> onText);
    ~CInstanceListener() override;
    bool IsListening() const { return listening; }
    // Messages refused so far (a bad length or a short body), each counted once its rest
    // has been dropped.
    int RefusedCount() const { return refused.load(); }

private:
    void run() override;
    // Discards what arrives until the pipe is quiet: the rest of a refused message.
    void DropPending();
    juce::NamedPipe pipe;
    std::function<void (const juce::String&)> onText;
    bool listening = false;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
    std::atomic<int> refused {0};
};

// What a second start forwards: the first command-line parameter, made absolute against
// the second start's working folder; empty when there is none.
juce::String ForwardedPath (const juce::String& commandLine, const juce::File& workingFolder);

// The path of a forwarded text as the running instance takes it: leading backslashes,
// leading and trailing double quotes removed; empty unless an absolute path results.
juce::String PathFromForwardedText (const juce::String& text);

constexpr int kMaxForwardedBytes = 65536;
} // namespace kantorel
