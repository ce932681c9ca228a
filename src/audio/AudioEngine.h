#pragma once
// The audio engine of the process: the audio device and the player that runs the
// current document's graph on it (ticking the playback clock once per millisecond of
// audio), one graph per open document, the output ports (two GM players, the system MIDI
// outputs, graph nodes), "Audio.settings" with the MIDI device records, and the audio
// export (offline on the thread "RecordThread", or in real time on the device).
//
// Threads: everything here runs on the message thread except SendToPort (also the audio
// thread and MIDI input threads: it only appends to a node's lock-free inbox or sends
// to a system output) and the render loop. The graph the senders reach is handed to them
// by an atomic swap; a graph taken from them is freed only once no sender is inside
// SendToPort (a release pool, emptied on the message thread).

#include "audio/AudioGraph.h"
#include "audio/AudioSettings.h"
#include "audio/ExportSettings.h"
#include "audio/PluginHost.h"
#include "audio/PluginInstance.h"
#include "audio/RenderDevice.h"
#include "playback/PlaybackEngine.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kantorel
{
class CGMCore;
// A system MIDI output as the engine's port slots hold it.
class IMidiOutputSlot
{
public:
    virtual ~IMidiOutputSlot() = default;
    virtual void SendNow (const juce::MidiMessage& message) = 0;
};

struct TAudioEngineOptions
{
    juce::File settingsFile;      // empty: "Audio.settings" beside the preferences
    bool openDevice = true;       // false: no audio device (tests, offline renders)
    bool openSystemMidi = true;   // list and open the system MIDI inputs and outputs
    bool loadDefinitions = true;  // reload the instrument definitions after the records
    bool sendLocalOffAtStart = false;
    bool sendLocalOnAtExit = false;
    // The scan helper (empty: the one beside the program) and how long it may take over
    // one plug-in file before it is killed and the file black-listed.
    juce::File scanHelper;
    int scanTimeoutMs = 30000;
    // Device types added before the device is set up (tests: an any-rate device).
    std::vector<std::function<std::unique_ptr<juce::AudioIODeviceType>()>> extraDeviceTypes;
};

class CAudioDeviceEngine : public IPlaybackEngine, private juce::Thread
{
public:
    static constexpr int kOutputSlots = 256;

    explicit CAudioDeviceEngine (TAudioEngineOptions options = {});
    ~CAudioDeviceEngine() override;

    // Graphs. CreateGraph gives a new graph a free slot (slots are not limited) and builds
    // it before it plays: selected, or with select false only the graph the engine's
    // operations edit (the player goes on with the graph it has until SelectGraph).
    int CreateGraph (bool select = true);
    // Makes the graph the one edited, played and sent to (nothing for an empty slot).
    void SelectGraph (int index);
    // The same for a document being opened: edited and sent to at once, but handed to the
    // player (which prepares it and builds its render sequence) only once the message loop
    // has had the time to paint the document, or sooner when HandOverGraph asks. Until
    // then the player runs no document's graph; what is sent waits in the graph's inboxes.
    void SelectGraphSoon (int index);
    // Gives the player the graph a SelectGraphSoon left waiting (nothing when none waits).
    void HandOverGraph();
    bool IsHandOverPending() const { return handOver != nullptr; }
    void DeleteGraph (int index);
    // The graph SendToPort reaches (any thread may ask; the pointer is only compared).
    const CAudioProcessorGraph* GetPlayingGraph() const { return playing.load(); }
    // Graphs taken from the senders and not yet freed (tests).
    int CountRetiredGraphs() const { return (int) retired.size(); }
    void InitGraph();
    void CreateGmPlayer (int index);
    void ConnectToMaster (int node);
    int GetGmPlayerNode (int index) const;
    CAudioProcessorGraph* GetCurrentGraph() const { return currentGraph; }
    CAudioProcessorGraph* GetGraph (int index) const;
    int GetCurrentGraphIndex() const { return currentIndex; }

    // The graph in the score file (element "AudioEngine"), on the current graph. The
    // track units are written in the order given (the score's tracks' unit indices).
    void ReadGraphXml (const juce::XmlElement& element);
    std::unique_ptr<juce::XmlElement> WriteGraphXml (const CAudioProcessorGraph& g, const std::vector<int>& trackUnits);
    int ReadNodeXml (CAudioProcessorGraph& g, const juce::XmlElement& filter);
    static std::unique_ptr<juce::XmlElement> WriteNodeXml (const CAudioProcessorGraph& g, int node);
    void ReadInsertXml (CAudioProcessorGraph& g, audio::TInsert& unit, const juce::XmlElement& e);
    static std::unique_ptr<juce::XmlElement> WriteInsertXml (const audio::TInsert& unit);
    // A plug-in preset ("FILTER" with "STATE") applied to a node of the current graph.
    bool ApplyPluginStateXml (const juce::String& text, int node);
    juce::KnownPluginList& GetKnownPlugins() { return knownPlugins; }
    // The known plug-in a saved description stands for, as a copy (the list hands out its
    // entries by value); none: the score's plug-in is not made, it is kept unloaded.
    std::optional<juce::PluginDescription> FindKnownPlugin (const juce::PluginDescription& d) const;
    // The plug-ins the last ReadGraphXml kept unloaded, by name.
    const juce::StringArray& GetUnloadedPlugins() const { return unloadedPlugins; }

    // Plug-ins. A VST 2 or VST 3 instance as a node of the current graph, with a feeder for
    // the MIDI sent to its port; its node id, -1 on failure.
    int AddPluginNode (std::unique_ptr<juce::AudioPluginInstance> plugin);
    // A new instance of the n-th known instrument plug-in in the current graph.
    int CreateInstrumentNode (int n);
    // Scans the VST 2 (format 1) or VST 3 (2) folders into the known plug-ins, one file at
    // a time; the files that looked like plug-ins but failed to load (also shown in the
    // "Scan complete" message).
    juce::StringArray ScanPlugins (int format, const TScanStatus& status);
    // "pluginList" in "Audio.settings", saved when it changed.
    void SavePluginList();
    juce::File GetCrashFile() const;
    juce::StringArray& GetVst2Folders() { return vst2Folders; }
    juce::StringArray& GetVst3Folders() { return vst3Folders; }
    juce::AudioPluginFormat* FindFormat (const juce::String& name) const;

    // Node queries on the current graph (none, empty or 0 for a negative id, no graph or
    // a missing node). A plug-in's display name is its name, or its descriptive name when
    // asked for, with " (VST3)" after a VST 3 plug-in's.
    static juce::String DisplayName (const juce::PluginDescription& d, bool descriptive);
    juce::AudioProcessor* GetNodeProcessor (int node) const;
    // The known plug-ins marked as instruments, in list order: their count, and the
    // display name of the n-th (empty out of range) with its manufacturer.
    int CountInstrumentPlugins() const;
    juce::String GetInstrumentPluginName (int n, bool descriptive, juce::String* manufacturer = nullptr) const;
    juce::String GetNodeName (int node, bool descriptive = false) const;
    // The processor's event input buses (the ports a track can play on).
    int GetNodePortCount (int node) const;
    // The processor's name (two long names shortened), a blank and the name of its event
    // input bus of that index; empty when the bus has no name.
    juce::String GetPluginPortDisplayName (int node, int port) const;
    // Opens the editor window of the node, or brings its open one to the front.
    void ShowPluginWindow (int node);
    // Takes every connection of the node out of the current graph.
    void RemoveNodeConnections (int node);

    // Ports.
    bool SendToPort (int port, int bus, const juce::MidiMessage& message) override;
    void SendLocalControl (bool on);
    // Whether Local Control on goes to the outputs when the engine is destroyed (the
    // preference may change after start-up).
    void SetLocalOnAtExit (bool on) { options.sendLocalOnAtExit = on; }
    bool SendsLocalOnAtExit() const { return options.sendLocalOnAtExit; }
    void SendAllNotesOff();
    void SetPlayHeadTempo (int tempo, int numerator, int denominator) override;
    // The track's note activity for its strip (a velocity, 0 released); any thread.
    void ShowTrackActivity (int track, int velocity) override;
    // The transport starts: the graph that plays is the player's now.
    void PrepareToStart() override { HandOverGraph(); }
    void SetTimeCodeFormat (int format) override { timeCodeFormat = format; }
    // Puts an output into the slot of a port 2..253 (null empties it); tests use a loopback.
    void SetOutputSlot (int port, std::unique_ptr<IMidiOutputSlot> slot, const juce::String& name);
    const juce::StringArray& GetOutputNames() const { return outputNames; }

    // Routing units of the current graph.
    audio::TInsert* GetUnit (int type, int index);
    int AddTrackUnit();
    int AddGroupBus();
    void DeleteGroupBus (int index);
    void RemoveSourceFromMaster (int node);
    void RemoveSourceFromGroup (int node, int group);
    void AddSourceToGroup (int node, int group);
    void RemoveNodeIfUnused (int node);
    // A new effect node in the current graph: 2000 the reverb, 2001 the equaliser, n below
    // 2000 the n-th known effect plug-in. -1 when none can be made.
    static constexpr int kEffectReverb = 2000;
    static constexpr int kEffectEqualizer = 2001;
    int CreateEffectNode (int kind);
    void DeleteEffectNode (int node);
    void SetInternalEffect (audio::TInsert& unit, int slot, int kind);
    void RemoveEffect (audio::TInsert& unit, int slot);

    // Devices and "Audio.settings".
    void ReadMidiDeviceState (std::vector<TMidiDeviceRecord>& inputs, std::vector<TMidiDeviceRecord>& outputs);
    void WriteMidiDeviceState (const std::vector<TMidiDeviceRecord>& inputs, const std::vector<TMidiDeviceRecord>& outputs);
    void ShowAudioSetup();
    // Every present system input on (the MIDI settings dialog watches them all), or each
    // as its record says.
    void EnableAllMidiInputs();
    void ApplyMidiInputRecords (const std::vector<TMidiDeviceRecord>& inputs);
    juce::String GetMidiOutputName (int index, bool userName) const;
    juce::String GetMidiInputName (int index) const;
    int GetMidiInputCount() const { return midiInputs.size(); }
    int GetOutputPortCount() const { return outputNames.size(); }
    const std::vector<TMidiDeviceRecord>& GetInputRecords() const { return inputRecords; }
    const std::vector<TMidiDeviceRecord>& GetOutputRecords() const { return outputRecords; }
    juce::PropertiesFile* GetSettings() const { return settings.get(); }
    // Why no audio device runs; empty when one does.
    juce::String GetDeviceStatus() const { return deviceStatus; }
    // True when "Audio.settings" did not exist when the engine was made (a first start).
    bool WasFirstStart() const { return firstStart; }
    bool HasAudioDevice() const { return deviceManager.getCurrentAudioDevice() != nullptr; }
    juce::AudioDeviceManager& GetDeviceManager() { return deviceManager; }
    CAudioProcessorPlayer& GetPlayer() { return player; }
    CAudioPlayHead& GetPlayHead() { return playHead; }
    const InternalPluginFormat& GetInternalFormat() const { return *internalFormat; }
    float GetSampleRate() const { return sampleRate.load(); }
    // Tests and offline renders without a device: the rate the clock counts in.
    void SetSampleRate (float rate) { sampleRate.store (rate); }
    void DeviceChanged();

    // Audio export. Begin gives the reason when it cannot start (the device's rate is
    // restored then); Finish gives the recorder's report (empty: the file is complete).
    // EndAudioExport (playback's stop) finishes and keeps the report.
    juce::String BeginAudioExport (const juce::File& file);
    juce::String FinishAudioExport();
    void EndAudioExport() override { lastExportReport = FinishAudioExport(); }
    juce::String GetLastExportReport() const { return lastExportReport; }
    bool IsAudioExportRunning() const override { return exporting.load(); }
    void StartRenderThread();
    void StopRenderThread();
    // The block size and channels an offline render uses: the device's, else 512 and 2.
    void GetRenderShape (int& block, int& inputs, int& outputs) const;

private:
    static std::vector<int> SavedNodes (const CAudioProcessorGraph& g, const std::vector<int>& trackUnits);
    std::unique_ptr<juce::AudioPluginInstance> CreatePlugin (juce::PluginDescription& d, const CAudioProcessorGraph& g);
    void run() override; // the offline render loop
    void PrepareRender();
    void InitDevices (bool firstStart);
    audio::TInsert* MasterUnit() { return currentGraph != nullptr ? &currentGraph->master : nullptr; }

    TAudioEngineOptions options;
    int nodeMap[4096];
    juce::StringArray unloadedPlugins;
    std::array<std::unique_ptr<IMidiOutputSlot>, kOutputSlots> outputSlots;
    juce::KnownPluginList knownPlugins;
    int currentIndex = -1;
    std::atomic<float> sampleRate {0.0f};
    CAudioProcessorPlayer player {sampleRate};
    juce::AudioDeviceManager deviceManager;
    CAudioPlayHead playHead;
    juce::AudioPluginFormatManager formatManager;
    InternalPluginFormat* internalFormat = nullptr;
    juce::StringArray vst2Folders, vst3Folders;
    std::unique_ptr<juce::PropertiesFile> settings;
    // Frees the retired graphs when no sender is inside SendToPort (message thread); with
    // wait, waits for that moment first.
    void ReleaseRetired (bool wait);
    // A sender inside SendToPort, counted from before it reads the playing graph.
    struct TSenderGate
    {
        explicit TSenderGate (std::atomic<int>& c) : count (c) { count.fetch_add (1); }
        ~TSenderGate() { count.fetch_sub (1); }
        std::atomic<int>& count;
    };

    std::vector<std::unique_ptr<CAudioProcessorGraph>> graphs;
    std::vector<std::unique_ptr<CAudioProcessorGraph>> retired;
    juce::AudioProcessorGraph emptyGraph;
    // The graph the engine's operations edit (message thread) and the one the senders
    // reach (published by SelectGraph, withdrawn before a graph is retired).
    CAudioProcessorGraph* currentGraph = nullptr;
    std::atomic<CAudioProcessorGraph*> playing{nullptr};
    // The graph SelectGraphSoon left for the player, and the timer that hands it over.
    CAudioProcessorGraph* handOver = nullptr;
    struct THandOverTimer : juce::Timer
    {
        explicit THandOverTimer (CAudioDeviceEngine& e) : engine (e) {}
        void timerCallback() override;
        CAudioDeviceEngine& engine;
    };
    THandOverTimer handOverTimer {*this};
    // Sound modules made ahead for the next graph's GM players (a module is costly to
    // make); taken by CreateGmPlayer and made again while the program is idle.
    std::vector<std::unique_ptr<CGMCore>> spareCores;
    void MakeSpareCores();
    std::atomic<int> senders{0};
    juce::StringArray outputNames;
    juce::StringArray midiInputs;
    std::vector<juce::MidiDeviceInfo> midiInputInfos;
    std::vector<TMidiDeviceRecord> inputRecords, outputRecords;
    std::unique_ptr<juce::MidiInputCallback> midiInputCallback;
    juce::String deviceStatus;
    // Set on the message thread, read by the play head's tempo change on the audio thread.
    std::atomic<int> timeCodeFormat {0};
    bool firstStart = false;

    // Export state.
    std::atomic<bool> exporting {false};
    double savedDeviceRate = 0.0;
    int exportMode = kRenderOffline;
    std::unique_ptr<CRenderDevice> renderDevice;
    bool playerDetached = false;
    juce::String lastExportReport;
};

// The process's engine and the dialog-runner seam of the audio set-up dialog.
struct AudioEngineState
{
    std::unique_ptr<CAudioDeviceEngine> engine;
    // Runs the audio set-up dialog on the device manager (set by the dialogs floor; none
    // in headless runs, where the first-start set-up is skipped).
    std::function<void (juce::AudioDeviceManager&)> showAudioSetup;
    // Names each document's graph; only counts up (Reset keeps it), so that a document
    // left from an earlier engine never matches a graph of a later one.
    uint64_t nextGraphToken = 0;
    void Reset();
};
AudioEngineState& AudioEngine();
CAudioDeviceEngine* TheAudioEngine();

// Creates the engine at start-up (step "Creating Audio Engine"), registers it as the
// playback engine and the port directory. Gives the device status: empty when an audio
// device runs, else why none does (the program goes on without sound).
juce::String InstallAudioEngine (TAudioEngineOptions options = {});
// Stops and deletes the engine (the playback engine registration is withdrawn first).
void RemoveAudioEngine();
// Every process-wide state of the audio folder back to its start (tests, ResetAll).
void ResetAudio();
} // namespace kantorel
