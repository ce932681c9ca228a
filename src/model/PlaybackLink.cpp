/*
 * Holds one process-wide record of the registered link, prompt, track tasks and views, and passes
 * calls on to them, doing nothing or answering false where none is registered. It also runs the
 * queue of delayed note-offs: QueueNoteOff appends an entry and starts a 10 ms timer, whose
 * callback has SendDueNoteOffs take out and send what is due and stops once the queue is empty.
 * The registered pointers are not owned, so they must be replaced or cleared before their objects
 * go away.
 */
#include "model/PlaybackLink.h"
#include "model/NoteOffClock.h"
#include "model/StructureViews.h"
#include "model/TrackTasks.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <memory>

namespace kantorel
{
namespace
{
// Sends the queued note-offs as they fall due.
class CNoteOffTimer : public juce::Timer
{
public:
    void timerCallback() override
    {
        SendDueNoteOffs (false);
        if (PendingNoteOffCount() == 0)
            stopTimer();
    }
};

// The registered link, prompt, tasks and views, and the queued note-offs.
struct PlaybackLinkState
{
    IPlaybackLink* link = nullptr; // not owned
    IPrompt* prompt = nullptr;     // not owned
    ITrackTasks* tasks = nullptr;  // not owned
    IStructureViews* views = nullptr; // not owned
    std::vector<TPendingNoteOff> pending;
    std::unique_ptr<CNoteOffTimer> timer;
    std::function<uint32_t()> clock; // empty: juce::Time's millisecond counter
    juce::String voiceNames[8];

    // Queued note-offs are dropped unsent, so call SendDueNoteOffs (true) first if notes may still
    // sound.
    void Reset()
    {
        link = nullptr;
        prompt = nullptr;
        tasks = nullptr;
        views = nullptr;
        pending.clear();
        timer.reset();
        clock = nullptr;
        for (auto& n : voiceNames)
            n = {};
    }
};
PlaybackLinkState state;
} // namespace

void ResetPlaybackLink()
{
    state.Reset();
}

IPlaybackLink* PlaybackLink()
{
    return state.link;
}

void SetPlaybackLink (IPlaybackLink* link)
{
    state.link = link;
}

juce::String* VoiceNameTable()
{
    return state.voiceNames;
}

ITrackTasks* TrackTasks()
{
    return state.tasks;
}

void SetTrackTasks (ITrackTasks* tasks)
{
    state.tasks = tasks;
}

IStructureViews* StructureViews()
{
    return state.views;
}

void SetStructureViews (IStructureViews* views)
{
    state.views = views;
}

IPrompt* Prompt()
{
    return state.prompt;
}

void SetPrompt (IPrompt* prompt)
{
    state.prompt = prompt;
}

bool AskYesNo (const juce::String& title, const juce::String& message)
{
    return state.prompt != nullptr && state.prompt->AskYesNo (title, message);
}

void PlayAlertSound()
{
    if (state.prompt != nullptr)
        state.prompt->PlayAlertSound();
}

void TInsert::Disconnect()
{
    if (auto* link = PlaybackLink())
        link->DisconnectUnit (*this);
}

void TInsert::Connect()
{
    if (auto* link = PlaybackLink())
        link->ConnectUnit (*this);
}

// A slot holding -1 is free. The slot and channels are filled before SourceAdded, so the link sees
// the finished unit; when no slot is free the unit stays unchanged.
bool TInsert::AddSource (int node)
{
    for (auto& s : sources)
        if (s == -1)
        {
            s = node;
            if (kind == kTrackKind)
                channels[0] = 0, channels[1] = 1;
            if (auto* link = PlaybackLink())
                link->SourceAdded (*this);
            return true;
        }
    return false;
}

void QueueNoteOff (const TPendingNoteOff& off)
{
    state.pending.push_back (off);
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return; // no message loop: SendDueNoteOffs sends them
    if (state.timer == nullptr)
        state.timer = std::make_unique<CNoteOffTimer>();
    if (!state.timer->isTimerRunning())
        state.timer->startTimer (10);
}

uint32_t NoteOffClockNow()
{
    return state.clock ? state.clock() : juce::Time::getMillisecondCounter();
}

void SetNoteOffClock (std::function<uint32_t()> clock)
{
    state.clock = std::move (clock);
}

// Returns how many entries left the queue. Without a link or MIDI object they are still removed
// and counted, but not sent.
int SendDueNoteOffs (bool all)
{
    const uint32_t now = NoteOffClockNow();
    std::vector<TPendingNoteOff> due;
    auto& list = state.pending;
    for (auto it = list.begin(); it != list.end();)
        if (all || (int32_t) (now - it->due) >= 0)
        {
            due.push_back (*it);
            it = list.erase (it);
        }
        else
            ++it;
    auto* link = PlaybackLink();
    // Sending starts after the queue has been sorted out, so a link that queues another note-off
    // meanwhile does not disturb a running loop.
    for (const auto& off : due)
        if (link != nullptr && link->HasMidi())
        {
            link->SendShortMessage (off.outputId, off.port, 0x80 | (off.channel & 15), off.pitch & 127, 0);
            link->MarkStripChanged (off.track, off.groupBus);
        }
    return (int) due.size();
}

int PendingNoteOffCount()
{
    return (int) state.pending.size();
}
} // namespace kantorel
