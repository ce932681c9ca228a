#pragma once
// Remap Playback: every track takes a new output device, channel, instrument and
// instrument definition in one undoable step. Consecutive tracks sent to a multi-timbral
// sampler plug-in share one new instance of 16 channels. After the change and after every
// undo and redo the tracks' outputs are reconnected in the audio engine.
//
// The edit floor does not reach the playback and audio floors: start-up fills the hooks
// below from them.

#include "edit/ScoreTask.h"

#include <functional>
#include <memory>
#include <vector>

namespace kantorel
{
class CTrack;

// One row of the dialog: the new output of one track. Ports as the track voices hold
// them: 0 and 1 the built-in players, 2 to 1999 MIDI outputs, 2000 + n a new instance of
// known instrument plug-in n, 3000 + n the existing node n; -1 no output.
struct TRemapRow
{
    int device = -1;
    int channel = 0;
    int program = -1;
    int definition = 0;
    bool operator== (const TRemapRow&) const = default;
};

// An output device the dialog offers.
struct TRemapDevice
{
    int port = -1;
    juce::String name;
};

struct TRemapPlaybackHooks
{
    // The output devices of this computer (built-in players, MIDI outputs, instrument plug-ins).
    std::function<std::vector<TRemapDevice>()> devices;
    // The name a port shows (a node's plug-in name for 3000 + n).
    std::function<juce::String (int port)> portName;
    // The program's name on a port ("<number> - <name>"), empty when the port has none.
    std::function<juce::String (int port, int definition, int program)> programName;
    // A new instance of known instrument plug-in n in the current graph: its node, -1 when
    // it cannot be made.
    std::function<int (int plugin)> createInstance;
    // The engine's current graph (null without an engine).
    std::function<const void*()> currentGraph;
    // Whether the audio engine runs; then the track outputs are reconnected.
    std::function<bool()> engineRunning;
    std::function<void()> reconnectOutputs;
    // The views and panels after an undo or redo (the cursor moved to where it is).
    std::function<void()> refreshViews;
    // The tool bars take the current track's output values again.
    std::function<void()> refreshTrackBars;
    // The dialog: fills one row per track; false cancels.
    std::function<bool (CScore& score, std::vector<TRemapRow>& rows)> runDialog;
    void Reset() { *this = TRemapPlaybackHooks {}; }
};
TRemapPlaybackHooks& RemapPlayback();

// Plug-in names that begin with this share one instance between 16 tracks.
inline constexpr const char* kMultiTimbralPrefix = "ARIA Player";

class CRemapSoundsTask : public CScoreTask
{
public:
    ~CRemapSoundsTask() override;
    bool Start (CScore* score, const juce::String& name, int cmd, int param);
    bool RunDialog() override;
    void Execute() override;
    void Exchange() override;

    // The task whose dialog or change is running, null when none is.
    static CRemapSoundsTask* Current();

    // The rows as the tracks' outputs stand now.
    static std::vector<TRemapRow> CurrentRows (const CScore& score);
    // Gives each track its row's output (rows beyond the tracks are ignored). Instances
    // are made as needed and go on the orphan list; a track whose instance cannot be made
    // keeps its output. The number of tracks that could not be given their output.
    int Apply (const std::vector<TRemapRow>& rows);

    std::vector<TRemapRow> rows;

private:
    void Reconnect();
};

// Registers the task's maker under its slot name (start-up passes the dispatcher's).
void InstallRemapPlaybackTask (
    const std::function<void (const juce::String& taskName,
                              std::function<std::unique_ptr<CScoreTask> (CScore&, const juce::String&, int, int)>)>&
        setTaskMaker);
} // namespace kantorel
