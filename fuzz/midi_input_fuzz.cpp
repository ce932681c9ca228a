// MIDI input while the transport records: the input is a stream of messages (a length
// byte, then that many bytes: channel messages, system exclusive and machine control,
// or damaged ones), with clock ticks, transport timer passes and machine-control polls
// between them; the recording then stops and its undo step is undone and redone.

#include "FuzzSupport.h"

#include "items/RawNote.h"
#include "edit/UndoList.h"
#include "model/Score.h"
#include "playback/Midi.h"
#include "playback/MidiQueue.h"
#include "playback/PlaybackReset.h"
#include "playback/Transport.h"

using namespace kantorel;

namespace
{
// Every raw note the recording wrote has a MIDI pitch and a length.
void CheckRawNotes (CScore& score)
{
    for (auto& track : score.GetTracks())
        for (auto& cell : track.Cells())
        {
            if (! cell.HasBuffer())
                continue;
            auto& items = cell.Items();
            for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
                if (i->type == ItemType::kRawNote)
                {
                    const auto& n = static_cast<const CRawNote&> (*i);
                    if (n.GetHeadCount() < 1 || n.Head (0).pitch > 127)
                        fuzz::Fail ("a recorded note without a MIDI pitch");
                }
        }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    ResetPlayback();
    CScore score;
    score.BuildEmpty (2, 4, 4, 4);
    for (auto& bar : score.GetBars())
        bar.tempo = 30000;
    Model().shownScore = &score;
    score.SetCurrent (0, 0, 0);
    TheMidi();
    TheQueue().AllocateBuffer (CQueue::kInlineSize); // small: wraps and refusals come soon
    TransportRecord();
    size_t at = 0;
    int steps = 0;
    while (at < size && steps++ < 4096)
    {
        const uint8_t head = data[at++];
        if ((head & 0xc0) == 0xc0)
        {
            // Control: tick the clock, run the transport's timer or poll machine control.
            switch (head & 3)
            {
                case 0:
                    for (int i = 0; i < (head & 0x3c) * 4; ++i)
                        PlaybackTick();
                    break;
                case 1:
                    TransportTimerTick();
                    break;
                case 2:
                    PollMachineControl();
                    break;
                default:
                    ThePlayer().FillAhead (480);
                    break;
            }
            continue;
        }
        const size_t length = std::min<size_t> ((size_t) (head & 0x3f) + 1, size - at);
        if (length == 0)
            break;
        RouteMidiInput (nullptr, juce::MidiMessage (data + at, (int) length));
        at += length;
        if (TheQueue().Pending() > TheQueue().Size())
            fuzz::Fail ("the queue holds more than its size");
    }
    if (GetTransportState() != 0)
        TransportStop();
    CheckRawNotes (score);
    if (score.GetUndoCount() > 0)
    {
        CUndoList (score).Undo();
        CheckRawNotes (score);
        CUndoList (score).Redo();
        CheckRawNotes (score);
    }
    TapeDeck().Reset();
    Model().shownScore = nullptr;
    ResetPlayback();
    return 0;
}
