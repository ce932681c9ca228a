/*
 * Gives each track's voices a new output device, channel, program and sound definition as one
 * undoable step. The rows are read from the first voice of each track, edited through a dialog
 * hook, then written to every voice of the track, with plugin instances created on the way.
 * Dialogs, plugins and the audio engine are reached only through the shared hooks, and most hooks
 * may be left unset. RunDialog has to come before Execute, since it fills the rows that Execute
 * applies.
 */
#include "edit/RemapPlayback.h"

#include "model/Score.h"
#include "model/Track.h"

#include <new>

namespace kantorel
{
namespace
{
TRemapPlaybackHooks remapHooks;
CRemapSoundsTask* currentRemapTask = nullptr;

constexpr int kFirstPlugin = 2000;
constexpr int kNodePort = 3000;
constexpr int kInstanceChannels = 16;

bool IsPluginPort (int port) { return port >= kFirstPlugin && port < kNodePort; }

// With no portName hook this is false, so each track on a plugin port gets an instance of its own.
bool IsMultiTimbral (int port)
{
    const auto& name = remapHooks.portName;
    return IsPluginPort (port) && name && name (port).startsWith (kMultiTimbralPrefix);
}
} // namespace

TRemapPlaybackHooks& RemapPlayback() { return remapHooks; }

CRemapSoundsTask* CRemapSoundsTask::Current() { return currentRemapTask; }

CRemapSoundsTask::~CRemapSoundsTask()
{
    // Another task may have registered itself since, and its pointer must survive this one's end.
    if (currentRemapTask == this)
        currentRemapTask = nullptr;
}

bool CRemapSoundsTask::Start (CScore* document, const juce::String& taskName, int, int)
{
    return Begin (document, taskName);
}

std::vector<TRemapRow> CRemapSoundsTask::CurrentRows (const CScore& score)
{
    std::vector<TRemapRow> out;
    for (int i = 0; i < score.GetTracks().Count() && i < 128; ++i)
    {
        const auto& v = score.GetTracks()[i].voices[0];
        // A negative patch becomes -1, which Apply reads as leaving the program alone.
        out.push_back ({v.deviceId, v.channel, v.patchId < 0 ? -1 : (v.patchId & 0xff), v.libraryIndex});
    }
    return out;
}

bool CRemapSoundsTask::RunDialog()
{
    if (score == nullptr || score->GetTracks().Count() == 0)
        return false;
    // Set before the hook runs so that the dialog can reach the task through Current(); after a
    // confirmation it stays set until Execute ends.
    currentRemapTask = this;
    rows = CurrentRows (*score);
    const bool confirmed = remapHooks.runDialog && remapHooks.runDialog (*score, rows);
    if (! confirmed)
    {
        currentRemapTask = nullptr;
        return false;
    }
    return true;
}

void CRemapSoundsTask::Execute()
{
    if (score == nullptr)
        return;
    currentRemapTask = this;
    // The outputs are part of the track records: the whole structure is kept for undo.
    if (! SaveAll())
    {
        currentRemapTask = nullptr;
        throw std::bad_alloc();
    }
    SetChanged();
    SetRepaintAll();
    Apply (rows);
    Reconnect();
    if (remapHooks.refreshTrackBars)
        remapHooks.refreshTrackBars();
    currentRemapTask = nullptr;
}

// Returns how many tracks got no plugin instance. Tracks beyond the rows stay unchanged.
int CRemapSoundsTask::Apply (const std::vector<TRemapRow>& newRows)
{
    if (score == nullptr)
        return 0;
    const void* graph = remapHooks.currentGraph ? remapHooks.currentGraph() : nullptr;
    int failed = 0;
    int sharedPort = -1, sharedNode = -1, sharedUsed = 0;
    const int count = std::min<int> (score->GetTracks().Count(), (int) newRows.size());
    for (int j = 0; j < count; ++j)
    {
        const auto& row = newRows[(size_t) j];
        auto& track = score->GetTracks()[j];
        int device = row.device;
        int node = -1;
        int channel = juce::jlimit (0, 15, row.channel);
        if (IsPluginPort (device))
        {
            const bool shared = IsMultiTimbral (device);
            // Only neighbouring tracks share an instance: a different port in between, or a
            // seventeenth track, starts a new one.
            if (! shared || device != sharedPort || sharedUsed == kInstanceChannels)
            {
                node = remapHooks.createInstance ? remapHooks.createInstance (device - kFirstPlugin) : -1;
                if (node < 0)
                {
                    // The track keeps what it had; the next one tries a new instance.
                    sharedPort = -1;
                    ++failed;
                    continue;
                }
                AddOrphanNode (node, graph);
                sharedPort = shared ? device : -1;
                sharedNode = node;
                sharedUsed = 0;
            }
            // For an unshared plugin the branch above has just run, so this is its own new node.
            node = sharedNode;
            // Channels are dealt out in track order and replace the row's: with node 7, the first
            // track gets device 3007 channel 0, the next 3007 channel 1.
            if (shared)
                channel = sharedUsed++;
            device = kNodePort + node;
        }
        else
        {
            sharedPort = -1;
            // A port that already names a node is kept: 3004 gives node 4, while a port below 2000
            // leaves node at -1.
            if (device >= kNodePort)
                node = device - kNodePort;
        }
        for (auto& v : track.voices)
        {
            v.deviceId = device;
            v.node = node;
            v.channel = (uint8_t) channel;
            v.libraryIndex = std::max (0, row.definition);
        }
        if (row.program >= 0)
            track.SetVoiceProgram (-1, row.program & 0x7f);
    }
    return failed;
}

void CRemapSoundsTask::Reconnect()
{
    if (remapHooks.engineRunning && remapHooks.engineRunning() && remapHooks.reconnectOutputs)
        remapHooks.reconnectOutputs();
}

void CRemapSoundsTask::Exchange()
{
    // The base exchange goes first, so that the outputs and views are renewed from the records it
    // leaves in place.
    CScoreTask::Exchange();
    Reconnect();
    if (remapHooks.refreshViews)
        remapHooks.refreshViews();
}

void InstallRemapPlaybackTask (
    const std::function<void (const juce::String& taskName,
                              std::function<std::unique_ptr<CScoreTask> (CScore&, const juce::String&, int, int)>)>&
        setTaskMaker)
{
    if (! setTaskMaker)
        return;
    setTaskMaker ("CRemapSoundsTask",
                  [] (CScore& score, const juce::String& name, int cmd, int param) -> std::unique_ptr<CScoreTask>
                  {
                      auto task = std::make_unique<CRemapSoundsTask>();
                      if (! task->Start (&score, name, cmd, param))
                          return nullptr;
                      return task;
                  });
}
} // namespace kantorel
