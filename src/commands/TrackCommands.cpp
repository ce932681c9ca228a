/*
 * Carries out track operations on scores: instruments and outputs, solo and mute, names, clefs,
 * insertion and deletion. The shown score may be a part of the full one, and the two differ
 * exactly then; many setters go through ChangeTrack, which carries a change to both. Inserting,
 * deleting and changing instruments run as tasks on the full score's undo list, with success read
 * back from the list or the track count. Menu builders pair with choosers that must agree on how
 * an item id maps to a value. InstallTrackCommands binds the command handlers, while pickers and
 * bus strips are supplied through TrackCommandHooks.
 */
#include "commands/TrackCommands.h"

#include "commands/Dispatcher.h"
#include "audio/AudioEngine.h"
#include "edit/ScoreTask.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "playback/MidiLink.h"
#include "edit/UndoList.h"

#include <algorithm>

namespace kantorel
{
namespace
{
// A port from 2000 to 2999 asks for a new plug-in instance, while 3000 + n stands for the node n
// that already exists. InsertTrack turns the first kind into the second after its first track.
constexpr int kFirstPlugin = 2000, kNodePort = 3000;
// Instrument values from here up carry a number of tracks instead of an instrument: 30000 means
// one, 30001 two. InsertRequestOf tells the two apart and InsertTrackCount decodes the number.
constexpr int kMultiCount = 30000;

CScore* Shown() { return Model().shownScore; }
// Falls back to the shown score, so Full() != Shown() is the test for a part view used throughout,
// and the result is null only when neither score exists.
CScore* Full() { return Model().fullScore != nullptr ? Model().fullScore : Model().shownScore; }

// -1 stands for the current track of the score passed in, so the same -1 can name different tracks
// in a part and in the full score. An index out of range, or a current track that is, gives -1.
int ResolveTrack (const CScore& score, int track)
{
    const int t = track == -1 ? score.GetCurrentPos().track : track;
    return t >= 0 && t < score.GetTracks().Count() ? t : -1;
}

void MarkChanged (CScore& score)
{
    score.MarkChanged();
    score.SetModifiedSinceSave (true);
}

// Does nothing while there is no playback link, so callers need not check for one.
void StripChanged (const CTrack& track, int index)
{
    if (auto* link = PlaybackLink())
        link->MarkStripChanged (index, track.groupBus);
}

// Applies the change to the track of the shown score and, in a part view, to the same
// track of the full score; the full score is then marked changed and the solo and mute
// state resolved. False when there is no such track.
bool ChangeTrack (int track, const std::function<void (CTrack&)>& change)
{
    auto* shown = Shown();
    if (shown == nullptr)
        return false;
    const int t = ResolveTrack (*shown, track);
    if (t < 0)
        return false;
    // The change may run twice in a part view, here and on the full score's track, so it should
    // set values and not step or toggle them.
    change (shown->GetTracks()[t]);
    StripChanged (shown->GetTracks()[t], t);
    auto* full = Full();
    if (full != shown)
    {
        // A part's track n is the full score's track of the same identity, not its track n.
        if (auto* same = shown->GetMainScoreTrack (t); same != nullptr && same != &shown->GetTracks()[t])
            change (*same);
        MarkChanged (*full);
        DispatchCommand (kResolveSoloMuteCommand, -1);
    }
    return true;
}

// Serves both SetTrackSolo and SetTrackMute, with solo choosing which flag is set. Voice numbers
// go on to the track unchecked.
void SetSoloOrMute (int track, int voice, bool value, bool allTracks, bool solo)
{
    auto* shown = Shown();
    auto* full = Full();
    if (shown == nullptr)
        return;
    const auto apply = [&] (CTrack& t) { solo ? t.SetSolo (voice, value) : t.SetMute (voice, value); };
    // allTracks counts only while the full score itself is shown, and track is then ignored. In a
    // part view the call falls through to the single track and its counterpart in the full score.
    if (allTracks && shown == full)
        for (int t = 0; t < shown->GetTracks().Count(); ++t)
            apply (shown->GetTracks()[t]);
    else
    {
        const int t = ResolveTrack (*shown, track);
        if (t < 0)
            return;
        apply (shown->GetTracks()[t]);
        if (full != shown)
            if (auto* same = shown->GetMainScoreTrack (t); same != nullptr && same != &shown->GetTracks()[t])
                apply (*same);
    }
    MarkChanged (*full);
    // All strips are marked, not just the changed one, because a solo on one track also alters how
    // the mute buttons of the others show (see GetSoloMuteButtons).
    for (int t = 0; t < full->GetTracks().Count(); ++t)
        StripChanged (full->GetTracks()[t], t);
    DispatchCommand (kResolveSoloMuteCommand, -1);
}

// Moves a track's voice to another output and gives it an instrument; the task saves the
// structure and the track's cells first, since the instrument's clef and staves change
// them.
class CTrackDeviceTask : public CScoreTask
{
public:
    CTrackDeviceTask (int t, const TInstrumentChoice& c) : track (t), choice (c) {}

    void Execute() override
    {
        auto* t = score->GetTracks().GetAt (track);
        if (t == nullptr)
            return;
        // Voice -1 is passed on unchanged to the setters, but reading the present output needs a
        // real index, so voice 0 is looked at instead.
        const int v = std::max (choice.voice, 0);
        const auto& voice = t->voices[v];
        // The output is set only when the port or the definition really differs. Picking the same
        // output again falls to the branch below, which changes at most the channel; a channel
        // outside 0 to 15, such as -1, leaves it alone.
        if (choice.changeOutput && (voice.deviceId != choice.port || voice.libraryIndex != choice.definition))
            t->SetOutputPort (choice.port, choice.definition, choice.channel, choice.voice);
        else if (choice.channel >= 0 && choice.channel < 16)
            t->SetVoiceChannel (choice.voice, choice.channel);
        // The port is read from the voice again and not taken from choice, so the instrument goes
        // to the output the voice has after the step above. A negative instrument changes the
        // output only.
        if (choice.instrument >= 0)
            t->AssignInstrument (t->voices[v].deviceId, choice.voice, choice.instrument, choice.loadInstrument,
                                 choice.useDefinition);
        SetChanged();
        SetRepaintAll();
        SetRepaintLinearViews();
    }
    // Undo and redo put back the voices' output and plug-in node; the track's routing
    // unit in the graph is wired for them again, as the change wired it.
    void Exchange() override
    {
        CScoreTask::Exchange();
        if (IsOk())
            ReconnectTrackOutput (track);
    }

private:
    int track;
    TInstrumentChoice choice;
};
} // namespace

TrackCommandHooksState& TrackCommandHooks()
{
    static TrackCommandHooksState state;
    return state;
}

// track is an index in the shown score, or -1 for its current track, while the task works on the
// full score. Returns false and leaves the scores as they were when a precondition or a save
// fails.
bool ChangeTrackInstrument (int track, const TInstrumentChoice& choice)
{
    auto* shown = Shown();
    auto* full = Full();
    if (shown == nullptr || full == nullptr || choice.voice < -1 || choice.voice >= CTrack::kNumVoices)
        return false;
    // In a part, shown track 1 may be track 4 of the full score: shownTrack stays 1 for the part's
    // own copy below, and t becomes 4 for the task.
    const int shownTrack = ResolveTrack (*shown, track);
    // The full score's index of the shown track (a part's tracks are a subset of them).
    const int t = shownTrack >= 0 ? shown->GetMainTrackIndex (shownTrack) : -1;
    if (t < 0 || full->GetTracks().GetAt (t) == nullptr)
        return false;
    auto task = std::make_unique<CTrackDeviceTask> (t, choice);
    // The saves come before the task runs, as undo needs the state from before the change. The
    // cells run from bar 0 to Count() - 1; without bars that last index would be -1, so the step
    // is left out.
    if (! task->Begin (full, "Change Track's Instrument") || ! task->SaveAll()
        || (full->GetBars().Count() > 0 && ! task->SaveCells (t, 0, t, full->GetBars().Count() - 1)))
    {
        task->Rollback();
        return false;
    }
    // Ownership moves into the undo list on the next line. This pointer is kept only to compare
    // addresses and must not be read through.
    const auto* running = task.get();
    CUndoList (*full).DoTask (std::move (task));
    // A pushed task is the newest done entry.
    const int done = full->GetUndoIndex();
    // Tells whether the task was kept: with an undo index of 3 the newest done entry is number 2,
    // and it has to be this one. Otherwise nothing below runs and the part is not touched.
    if (done <= 0 || CUndoList (*full).GetTaskAt (done - 1) != running)
        return false;
    MarkChanged (*full);
    StripChanged (full->GetTracks()[t], t);
    if (full != shown)
    {
        // The part's own track takes the full score's outputs and the same instrument, so
        // that the part shows its new name and clef; the output is not assigned again (a
        // second plug-in instance would be made).
        if (auto* own = shown->GetTracks().GetAt (shownTrack))
        {
            const auto& from = full->GetTracks()[t];
            // All voices are copied, not just the chosen one, since the choice may have been for
            // voice -1. Node and port come along too, so the part's track points at the plug-in
            // the full score uses.
            for (int v = 0; v < CTrack::kNumVoices; ++v)
            {
                own->voices[v].deviceId = from.voices[v].deviceId;
                own->voices[v].channel = from.voices[v].channel;
                own->voices[v].libraryIndex = from.voices[v].libraryIndex;
                own->voices[v].node = from.voices[v].node;
                own->voices[v].port = from.voices[v].port;
            }
            // Passes false where the task passed choice.loadInstrument: the full score's track has
            // already handled any loading for the node both now share.
            if (choice.instrument >= 0)
                own->AssignInstrument (from.voices[std::max (choice.voice, 0)].deviceId, choice.voice, choice.instrument,
                                       false, choice.useDefinition);
        }
        DispatchCommand (kResolveSoloMuteCommand, -1);
    }
    return true;
}

// Asks the user for an instrument and applies it. False means that nothing was picked: no score,
// no picker, a voice out of range, a cancelled dialog or a choice without an instrument.
bool ChooseTrackInstrument (juce::Component* owner, int track, int voice, juce::Rectangle<int> where)
{
    auto* shown = Shown();
    auto* full = Full();
    auto& pick = TrackCommandHooks().pickInstrument;
    if (shown == nullptr || full == nullptr || ! pick || voice < -1 || voice >= CTrack::kNumVoices)
        return false;
    const int t = ResolveTrack (*shown, track);
    const auto* tr = t >= 0 ? shown->GetMainScoreTrack (t) : nullptr;
    if (tr == nullptr)
        return false;
    // A reference into the full score's track, so the channel below has to be worked out before
    // ChangeTrackInstrument alters that voice.
    const auto& v = tr->voices[std::max (voice, 0)];
    TInstrumentChoice choice;
    // The picker starts from the present output, so an unchanged port in its answer means that the
    // voice stays where it is.
    choice.track = t;
    choice.voice = voice;
    choice.port = v.deviceId;
    choice.definition = v.libraryIndex;
    if (! pick (choice, tr->GetName (true), owner, where) || choice.instrument < 0)
        return false;
    // The voice's own channel while the port stays, else a free one of the new port.
    choice.channel = choice.port == v.deviceId ? (int) v.channel : ChooseOutputChannel (*full, -1, choice.port);
    ChangeTrackInstrument (t, choice);
    return true;
}

// Brings the audio graph and the tracks in line with the bus strips' buttons. Without an engine or
// graph the audio step is skipped, but the buttons and the tracks are still updated.
void ApplyBusSoloMute()
{
    auto* strips = TrackCommandHooks().busStrips;
    auto* full = Full();
    if (strips == nullptr || full == nullptr)
        return;
    const int buses = std::max (strips->CountBuses(), 0);
    std::vector<TBusStripFlags> flags ((size_t) buses);
    bool anySolo = false;
    // A pass of its own, because a bus's implicit mute depends on the solo of buses after it. With
    // three buses and only bus 1 soloed, buses 0 and 2 become implicitly muted, and bus 0 could
    // not know that in a single pass.
    for (int b = 0; b < buses; ++b)
    {
        flags[(size_t) b] = strips->GetFlags (b);
        anySolo = anySolo || flags[(size_t) b].solo;
    }
    auto* engine = TheAudioEngine();
    auto* graph = engine != nullptr ? engine->GetCurrentGraph() : nullptr;
    for (int b = 0; b < buses; ++b)
    {
        const auto f = flags[(size_t) b];
        const bool implicitMute = anySolo && ! f.solo;
        strips->ShowBusButtons (b, f.solo, f.mute, implicitMute);
        auto* unit = graph != nullptr ? engine->GetUnit (kInsertGroup, b) : nullptr;
        if (unit == nullptr)
            continue;
        // The output stage is suspended under its own callback lock, which the audio
        // thread takes around each block.
        unit->SetSuspended (*graph, implicitMute);
        // Taken off first in either case, so a bus that was connected already is not connected
        // twice. An explicit mute leaves it off; an implicit one reconnects it but keeps it
        // suspended.
        unit->Disconnect (*graph);
        if (! f.mute)
            unit->Connect (*graph);
    }
    // Tracks take over the flags of the bus they play into, for all voices (-1). Tracks on the
    // master bus have groupBus -1, match no b and keep their own flags.
    for (int b = 0; b < buses; ++b)
        for (int t = 0; t < full->GetTracks().Count(); ++t)
            if (full->GetTracks()[t].groupBus == b)
            {
                full->GetTracks()[t].SetSolo (-1, flags[(size_t) b].solo);
                full->GetTracks()[t].SetMute (-1, flags[(size_t) b].mute);
            }
    MarkChanged (*full);
    for (int t = 0; t < full->GetTracks().Count(); ++t)
        StripChanged (full->GetTracks()[t], t);
    DispatchCommand (kResolveSoloMuteCommand, -1);
}

// The number of tracks to insert, cut to the room left. Code 30003 asks for 4, and with only 2
// places free the result is 2; a score that is full, or over the limit, gives 0 and not a negative
// number.
int InsertTrackCount (int presentTracks, int countCode)
{
    const int wanted = countCode < kMultiCount ? 1 : countCode - (kMultiCount - 1);
    return std::clamp (std::min (wanted, kMaxScoreTracks - presentTracks), 0, kMaxScoreTracks);
}

// Picks the channel for an output: 0 for a new plug-in instance, the track's own channel if its
// first voice is on that port already, else a free one. When the search finds none and returns a
// negative number, channel 0 is used.
int ChooseOutputChannel (const CScore& score, int track, int port)
{
    if (port >= kFirstPlugin && port < kNodePort)
        return 0;
    if (const auto* t = score.GetTracks().GetAt (track); t != nullptr && t->voices[0].deviceId == port)
        return t->voices[0].channel;
    return std::max (score.FindFreeChannel (port), 0);
}

// Packs the request into one command parameter: position in bits 0 to 7, below in bit 8, count in
// bits 16 to 23. Position 3, below, count 2 gives 0x20103. Values over 255 are clamped so that
// they cannot spill into a neighbouring field.
int InsertTrackParam (int position, bool below, int count)
{
    return (std::clamp (position, 0, 0xff)) | (below ? 0x100 : 0) | (std::clamp (count, 0, 0xff) << 16);
}

// The inverse of InsertTrackParam, with which its masks and shifts must stay in step: 0x20103
// gives back 3, true and 2.
void DecodeInsertTrackParam (int param, int& position, bool& below, int& count)
{
    position = param & 0xff;
    below = (param & 0x100) != 0;
    count = (param >> 16) & 0xff;
}

TInsertTrackRequest InsertRequestOf (const TInstrumentChoice& choice)
{
    TInsertTrackRequest request;
    request.position = choice.track;
    request.below = choice.insertBelow;
    request.port = choice.port;
    request.libraryIndex = std::max (choice.definition, 0);
    request.channel = choice.channel;
    request.voice = -1;
    // The picker's one instrument number has two meanings. From kMultiCount up it is a count of
    // tracks, so it moves to countCode and the instrument becomes -1, which makes InsertTrack
    // assign none.
    const bool parts = choice.instrument >= kMultiCount;
    request.countCode = parts ? choice.instrument : 0;
    request.instrument = parts ? -1 : choice.instrument;
    request.loadPreset = choice.loadInstrument;
    request.applyInstrument = choice.useDefinition;
    return request;
}

// Works on the full score even in a part view. Returns the number of tracks really added, which
// may be lower than asked for, and 0 when nothing was inserted.
int InsertTrack (const TInsertTrackRequest& request)
{
    auto* full = Full();
    if (full == nullptr)
        return 0;
    auto& score = *full;
    const int present = score.GetTracks().Count();
    const int count = InsertTrackCount (present, request.countCode);
    if (count == 0)
        return 0;
    // -1 means the full score's current track; other values are forced into the present tracks. In
    // an empty score the upper bound becomes 0 and not -1, which std::clamp requires.
    const int position =
        std::clamp (request.position == -1 ? score.GetCurrentPos().track : request.position, 0, std::max (present - 1, 0));
    const int channel =
        request.channel != -1 ? request.channel : ChooseOutputChannel (score, -1, request.port);
    auto task = MakeSlotTask (TTask::InsertTrack, kInsertTrackCommand, score, "Insert Track", kInsertTrackCommand,
                                   InsertTrackParam (position, request.below, count));
    if (task == nullptr)
        return 0;
    CUndoList (score).DoTask (std::move (task));
    // The growth of the track list tells whether the task worked and how many new tracks need
    // setting up below.
    const int made = std::min (score.GetTracks().Count() - present, count);
    if (made <= 0)
        return 0;
    // With position 2 and below set, the new tracks start at index 3, otherwise at 2 with the old
    // track pushed down. An empty score has no track to go below, so they start at 0.
    const int first = present == 0 ? 0 : position + (request.below ? 1 : 0);
    int port = request.port;
    for (int t = first; t < first + made && t < score.GetTracks().Count(); ++t)
    {
        auto& track = score.GetTracks()[t];
        std::fill (std::begin (track.name), std::end (track.name), 0);
        std::fill (std::begin (track.abbr), std::end (track.abbr), 0);
        track.SetOutputPort (port, request.libraryIndex, channel, request.voice);
        if (request.instrument != -1)
            track.AssignInstrument (port, request.voice, request.instrument, request.loadPreset,
                                    request.applyInstrument);
        // The tracks after the first of a new plug-in instance share its node.
        if (port >= kFirstPlugin && port < kNodePort && track.voices[0].node >= 0)
            port = kNodePort + track.voices[0].node;
    }
    MarkChanged (score);
    score.SetCurrent (first, -1, 0);
    for (int t = 0; t < score.GetTracks().Count(); ++t)
        StripChanged (score.GetTracks()[t], t);
    return made;
}

bool DeleteTrack (int track)
{
    auto* full = Full();
    if (full == nullptr)
        return false;
    auto& score = *full;
    // The index is fixed before the task runs, as the current position may no longer name the same
    // track afterwards.
    const int t = ResolveTrack (score, track);
    if (t < 0)
        return false;
    const int present = score.GetTracks().Count();
    auto task = MakeSlotTask (TTask::DeleteTrack, kDeleteTrackCommand, score, "Delete Track", kDeleteTrackCommand, t);
    if (task == nullptr)
        return false;
    CUndoList (score).DoTask (std::move (task));
    // A track count that did not shrink means the deletion did not happen, and the score is then
    // not marked as changed.
    if (score.GetTracks().Count() >= present)
        return false;
    MarkChanged (score);
    // The track before the deleted one becomes current: deleting 3 selects 2, deleting 0 selects
    // the new 0. An empty score has none to select.
    if (!score.GetTracks().IsEmpty())
        score.SetCurrent (std::max (t - 1, 0), -1, 0);
    return true;
}

void SetTrackMute (int track, int voice, bool value, bool allTracks)
{
    SetSoloOrMute (track, voice, value, allTracks, false);
}

void SetTrackSolo (int track, int voice, bool value, bool allTracks)
{
    SetSoloOrMute (track, voice, value, allTracks, true);
}

// Gives the solo and mute buttons as displayed, not as stored. As soon as one track is soloed, the
// others show as muted and a track's own mute flag is hidden: with only track 0 soloed, it gives
// {true, false} and track 1 gives {false, true}.
TSoloMuteButtons GetSoloMuteButtons (const CScore& fullScore, int track)
{
    const auto* t = fullScore.GetTracks().GetAt (track);
    if (t == nullptr)
        return {};
    bool anySolo = false;
    for (int i = 0; i < fullScore.GetTracks().Count(); ++i)
        anySolo = anySolo || (fullScore.GetTracks()[i].displayFlags & CTrack::kSolo) != 0;
    const bool soloed = (t->displayFlags & CTrack::kSolo) != 0;
    if (anySolo)
        return {soloed, !soloed};
    return {false, (t->displayFlags & CTrack::kMute) != 0};
}

void SetTrackVoiceController (int track, int voice, int controller, int value)
{
    auto* shown = Shown();
    if (shown == nullptr || shown->IsEmpty())
        return;
    if (voice < -1 || voice >= CTrack::kNumVoices)
        return;
    ChangeTrack (track,
                 [&] (CTrack& t)
                 {
                     // Controllers 10 and 7 are pan and volume in MIDI and have setters of their
                     // own; other numbers are handled as effect levels. For pan alone, the value
                     // -1 turns the last argument off.
                     if (controller == 10)
                         t.SetVoicePan (voice, value, value != -1);
                     else if (controller == 7)
                         t.SetVoiceVolume (voice, value, true);
                     else
                         t.SetVoiceEffectLevel (voice, controller, value, true);
                 });
}

// Ids are the channel plus one, since a menu result of 0 means nothing chosen; ChooseTrackChannel
// subtracts it again. The tick follows the track's first voice only.
std::vector<CTrack::TMenuEntry> BuildChannelMenu (const CTrack& track)
{
    std::vector<CTrack::TMenuEntry> menu;
    for (int c = 0; c < 16; ++c)
        menu.push_back ({c + 1, juce::String (c + 1), true, track.voices[0].channel == c, false});
    return menu;
}

void ChooseTrackChannel (int track, int id, bool allVoicesFollow)
{
    if (id < 1 || id > 16)
        return;
    // Id 10 sets channel 9. Voice -1 addresses all voices of the track; otherwise only the first,
    // the one the menu ticks, is changed.
    ChangeTrack (track, [&] (CTrack& t) { t.SetVoiceChannel (allVoicesFollow ? -1 : 0, id - 1); });
}

// Id 1 is the master bus, stored as -1, and group bus n gets id n + 2. ChooseTrackBus relies on
// this: id 2 gives bus 0 and id 1 gives -1.
std::vector<CTrack::TMenuEntry> BuildBusMenu (const CTrack& track, const juce::StringArray& groupBusNames)
{
    std::vector<CTrack::TMenuEntry> menu;
    menu.push_back ({1, "Master Bus", true, track.groupBus == -1, false});
    for (int n = 0; n < groupBusNames.size(); ++n)
        menu.push_back ({n + 2, groupBusNames[n], true, track.groupBus == n, false});
    return menu;
}

void ChooseTrackBus (int track, int id)
{
    if (id < 1)
        return;
    ChangeTrack (track, [&] (CTrack& t) { t.SetGroupBus (id == 1 ? -1 : id - 2, true); });
}

std::vector<CTrack::TMenuEntry> BuildSourceBusMenu (int channels, int currentBus)
{
    std::vector<CTrack::TMenuEntry> menu;
    if (channels == 1)
    {
        menu.push_back ({1, "Mono Bus ", true, true, false});
        return menu;
    }
    // Six channels give three pairs, the last "Stereo Bus 5/6" with id 3, which
    // ChooseTrackSourceBus stores as bus 2. An odd last channel gets no entry, and a count of 0
    // still gives the first pair.
    const int pairs = std::max (1, channels / 2);
    for (int n = 0; n < pairs; ++n)
        menu.push_back ({n + 1, "Stereo Bus " + juce::String (2 * n + 1) + "/" + juce::String (2 * n + 2), true,
                         currentBus == n, false});
    return menu;
}

void ChooseTrackSourceBus (int track, int id)
{
    if (id < 1)
        return;
    ChangeTrack (track, [&] (CTrack& t) { t.SetSourceBus (id - 1); });
}

std::vector<CTrack::TMenuEntry> BuildPluginPortMenu (int track)
{
    std::vector<CTrack::TMenuEntry> menu;
    auto* shown = Shown();
    const int t = shown != nullptr ? ResolveTrack (*shown, track) : -1;
    if (t < 0)
        return menu;
    auto& tr = shown->GetTracks()[t];
    const int ports = tr.GetPluginPortCount();
    // Building the menu can change the track: without plug-in ports there is nothing to offer, so
    // the voices go back to port 0 and the menu stays empty.
    if (ports <= 0)
    {
        ChangeTrack (t, [] (CTrack& x) { x.SetVoicePorts (0); });
        return menu;
    }
    auto* link = PlaybackLink();
    const auto plugin = link->GetNodeName (tr.voices[0].node);
    for (int n = 0; n < ports; ++n)
        menu.push_back ({n + 1, plugin + " " + link->GetPluginProgramDisplayName (tr.voices[0].node, n), true,
                         tr.voices[0].port == n, false});
    return menu;
}

void ChooseTrackPluginPort (int track, int id)
{
    if (id < 1)
        return;
    ChangeTrack (track, [&] (CTrack& t) { t.SetVoicePorts (id - 1); });
}

void SetTrackVoicePatch (int track, int voice, int patch)
{
    auto* shown = Shown();
    if (shown == nullptr || voice < -1 || voice >= CTrack::kNumVoices)
        return;
    const int t = ResolveTrack (*shown, track);
    if (t < 0)
        return;
    // Voice -1 goes to the setter as it is, while the synchronising calls after it need a real
    // voice and take 0. They follow the change so that they see the new patch.
    ChangeTrack (t, [&] (CTrack& x) { x.SetVoicePatchId (voice, patch, true); });
    auto* full = Full();
    if (full->GetTracks().GetAt (t) != nullptr)
        full->SyncSharedChannelVoices (t, std::max (voice, 0));
    if (full != shown)
        shown->SyncSharedChannelVoices (t, std::max (voice, 0));
}

// Reads the full score, so -1 means its current track even while a part is shown. Without such a
// track the default-made info is returned, and sourceNode keeps its default when the track has no
// routing unit.
TTrackOutputInfo GetTrackOutputInfo (int track)
{
    TTrackOutputInfo info;
    auto* full = Full();
    const int t = full != nullptr ? ResolveTrack (*full, track) : -1;
    if (t < 0)
        return info;
    const auto& tr = full->GetTracks()[t];
    info.name = tr.GetName (true);
    info.port = tr.voices[0].deviceId;
    if (const auto* unit = tr.GetRoutingUnit())
        info.sourceNode = unit->sources[0];
    return info;
}

void SetTrackName (int track, int which, const juce::String& text)
{
    ChangeTrack (track,
                 [&] (CTrack& t)
                 {
                     if (which == 0)
                         t.SetName (text);
                     else if (which == 1)
                         t.SetAbbreviation (text);
                     else
                         t.SetShortName (text);
                 });
}

void SetTrackClef (int track, int clef, bool transposing)
{
    auto* shown = Shown();
    if (shown == nullptr)
        return;
    // Resolved once, so that the two SetTrackTransposedOnly calls and the change between them act
    // on the same track.
    const int t = ResolveTrack (*shown, track);
    if (t < 0)
        return;
    const bool transposed = shown->GetTransposed();
    // Switched off around the clef change and back on after it. A return placed between the two
    // calls would leave the track untransposed in a transposed score.
    if (transposed)
        shown->SetTrackTransposedOnly (t, false);
    ChangeTrack (t,
                 [&] (CTrack& tr)
                 {
                     if (transposing)
                         tr.SetTransposeClef (clef);
                     else
                         tr.SetClef (clef, true);
                 });
    if (transposed)
        shown->SetTrackTransposedOnly (t, true);
}

void InstallTrackCommands (std::function<bool (const juce::String& trackName)> confirmDelete)
{
    SetHandler ("insert track",
                [] (int, int)
                {
                    // From the menu: one track below the current one, on its output.
                    auto* full = Full();
                    if (full == nullptr)
                        return;
                    TInsertTrackRequest request;
                    if (auto& pick = TrackCommandHooks().pickNewTrack)
                    {
                        // The picker brings back the output last chosen in it.
                        TInstrumentChoice choice;
                        // Port -1 leaves the choice to the picker, and a false answer ends the
                        // command before anything has changed.
                        choice.port = -1;
                        choice.definition = 0;
                        if (! pick (choice))
                            return;
                        // Whatever track and channel the picker left are overridden: -1 makes
                        // InsertTrack go by the current track and find a channel for the chosen
                        // port.
                        choice.track = -1;
                        choice.channel = -1;
                        request = InsertRequestOf (choice);
                    }
                    else if (const auto* current = full->GetTracks().GetAt (full->GetCurrentPos().track))
                    {
                        request.port = current->voices[0].deviceId;
                        request.libraryIndex = current->voices[0].libraryIndex;
                    }
                    // The views show the new staff at once.
                    if (InsertTrack (request) > 0)
                        if (auto& after = CommandDispatch().afterTask)
                            after();
                });
    // param is the track to delete, -1 for the current one. It is resolved before the question is
    // asked, so the name shown and the track deleted belong together. With an empty confirmDelete
    // no question is asked.
    SetHandler ("delete track",
                [confirm = std::move (confirmDelete)] (int, int param)
                {
                    auto* full = Full();
                    if (full == nullptr)
                        return;
                    const int t = ResolveTrack (*full, param);
                    if (t < 0)
                        return;
                    if (confirm && !confirm (full->GetTracks()[t].GetName (true)))
                        return;
                    if (DeleteTrack (t))
                        if (auto& after = CommandDispatch().afterTask)
                            after();
                });
    SetHandler ("resolve solo and mute",
                [] (int, int)
                {
                    auto* full = Full();
                    if (full == nullptr)
                        return;
                    full->ResolveSoloMute();
                    // Resolving may alter any track, so the strips are marked after it and for the
                    // whole score.
                    for (int t = 0; t < full->GetTracks().Count(); ++t)
                        StripChanged (full->GetTracks()[t], t);
                });
}
} // namespace kantorel
