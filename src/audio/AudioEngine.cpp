/*
 * Runs the program's sound: one engine holds the audio device, the player, a processor graph per
 * document and the MIDI output slots. InstallAudioEngine makes it and hooks it up as playback
 * engine and source of port names; Reset unhooks it before it goes. A graph is built as the
 * current one, given to the player at once or shortly after, and published in playing, which
 * SendToPort reads under a sender count; deleted graphs wait in retired until that count is zero.
 * An offline export takes the player off the device and drives it from the engine's own thread.
 */
#include "audio/AudioEngine.h"
#include "audio/Vst3Buses.h"
#include "settings/SettingsFiles.h"

#include "audio/DocumentGraphs.h"
#include "audio/EffectProcessors.h"
#include "audio/GMProcessor.h"
#include "audio/MixerStrips.h"
#include "audio/OutputMenus.h"
#include "audio/PluginLoad.h"
#include "audio/PluginWindow.h"
#include "audio/OutputProcessor.h"
#include "platform/AppFolders.h"
#include "playback/DeviceDefinition.h"
#include "playback/Metronome.h"
#include "playback/Midi.h"
#include "playback/MidiQueue.h"
#include "playback/PortDefinitions.h"
#include "playback/ScorePlayer.h"

namespace kantorel
{
// The state is made at the first call and lives until the program's statics are destroyed, so
// callers may keep the reference.
AudioExportSettingsState& AudioExportSettings()
{
    static AudioExportSettingsState state;
    return state;
}

AudioEngineState& AudioEngine()
{
    // The engine removes the metronome's device callback when it goes, also when exit()
    // destroys the static states: the metronome's state, made first, is destroyed after.
    Metronome();
    static AudioEngineState state;
    return state;
}

// Null before InstallAudioEngine has run and again after Reset, so callers have to test the
// result.
CAudioDeviceEngine* TheAudioEngine() { return AudioEngine().engine.get(); }

// Takes the engine out of use step by step: the outside pointers to it are cleared first and the
// object is destroyed last. With no engine installed it just drops the set-up hook.
void AudioEngineState::Reset()
{
    // Another playback engine may have been set since; that one is left in place.
    if (engine != nullptr && GetPlaybackEngine() == engine.get())
        SetPlaybackEngine (nullptr);
    if (engine != nullptr)
    {
        RemoveDocumentGraphs();
        // The port names answered from this engine; they must not outlive it.
        PortDirectory().Reset();
    }
    engine.reset();
    showAudioSetup = nullptr;
}

namespace
{
// Wraps one opened system MIDI output so that it can sit in an output slot; SetOutputSlot can put
// another kind of slot in the same place. The wrapper owns the device, so resetting the slot
// closes it.
class CSystemMidiOutput : public IMidiOutputSlot
{
public:
    explicit CSystemMidiOutput (std::unique_ptr<juce::MidiOutput> o) : output (std::move (o)) {}
    void SendNow (const juce::MidiMessage& m) override { output->sendMessageNow (m); }

private:
    std::unique_ptr<juce::MidiOutput> output;
};

// Passes each incoming message on with its source device. The device manager calls it on the
// input's thread, not on the message thread.
class CMidiInputCallback : public juce::MidiInputCallback
{
public:
    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override
    {
        RouteMidiInput (source, message);
    }
};

// The audio settings sit beside the program's main settings file, in the same folder.
// TAudioEngineOptions::settingsFile takes precedence when it is set.
juce::File DefaultSettingsFile()
{
    return GetAppSettingsOptions().getDefaultFile().getSiblingFile ("Audio.settings");
}
} // namespace

// The order matters here: the settings are read before the devices are opened from them, and the
// device lists must exist before the MIDI records are matched against them. The player is attached
// to the device manager only after the device is open.
CAudioDeviceEngine::CAudioDeviceEngine (TAudioEngineOptions o) : juce::Thread ("RecordThread"), options (std::move (o))
{
    std::fill (std::begin (nodeMap), std::end (nodeMap), -1);
    // The scheduler is made here, on the message thread: the first tick would otherwise
    // make it on the audio thread, under the lock its constructor takes.
    TheMidi();
    ThePlayer();
    // The player starts on an empty graph, so it has a processor to run, a silent one, until a
    // document's graph is selected.
    player.setProcessor (&emptyGraph);
    // The play head keeps a pointer to the engine's rate, so each later store to sampleRate
    // reaches it without another call.
    playHead.sampleRate = &sampleRate;
    playHead.exporting = [this] { return exporting.load(); };

    const juce::File file = options.settingsFile != juce::File() ? options.settingsFile : DefaultSettingsFile();
    // Taken before a damaged file is moved away: a start with a damaged file does not count as a
    // first start, so it neither shows the audio set-up nor switches on all MIDI inputs.
    firstStart = ! file.existsAsFile();
    // A damaged file the framework's file object cannot take is kept aside, not read.
    if (! PropertiesFileIsSafe (file))
    {
        juce::Logger::writeToLog ("kantorel: the audio settings file is damaged and was kept as "
                                  + file.getFileName() + ".damaged");
        file.moveFileTo (file.getSiblingFile (file.getFileName() + ".damaged"));
    }
    auto fileOptions = GetAppSettingsOptions();
    settings = std::make_unique<juce::PropertiesFile> (file, fileOptions);

    // Folder lists are stored as one string with semicolons. "a;;b" splits into "a", "" and "b";
    // the empty entry is removed below, so that the isEmpty tests see real folders only.
    vst2Folders.addTokens (settings->getValue ("pluginPaths"), ";", {});
    vst3Folders.addTokens (settings->getValue ("pluginPathsV3"), ";", {});
    vst2Folders.removeEmptyStrings();
    vst3Folders.removeEmptyStrings();
    // Without stored folders, the usual Linux places (the LinuxVST ones among them).
    if (vst2Folders.isEmpty())
        vst2Folders.addTokens ("/usr/lib/vst;/usr/local/lib/vst;/usr/lib/lxvst;/usr/local/lib/lxvst;~/.vst;~/.lxvst", ";", {});
    if (vst3Folders.isEmpty())
        vst3Folders.addTokens ("/usr/lib/vst3;/usr/local/lib/vst3;~/.vst3", ";", {});

    InitDevices (firstStart);

    formatManager.addDefaultFormats();
    // The format manager takes ownership of the format; internalFormat is a plain pointer to it
    // and must not be deleted here.
    internalFormat = new InternalPluginFormat();
    formatManager.addFormat (internalFormat);
    if (const auto list = settings->getXmlValue ("pluginList"))
    {
        knownPlugins.recreateFromXml (*list);
        // The sorted order is the one that GetInstrumentPluginName and CreateEffectNode count
        // through, so a number given out earlier means another plug-in once this list changes.
        knownPlugins.sort (juce::KnownPluginList::sortByManufacturer, true);
    }

    // The device is already open at this point, so adding the callback also prepares the player
    // for the device's rate and block size.
    deviceManager.addAudioCallback (&player);
    midiInputCallback = std::make_unique<CMidiInputCallback>();
    // An empty identifier registers the callback for all enabled inputs, including those enabled
    // later.
    deviceManager.addMidiInputDeviceCallback ({}, midiInputCallback.get());
    if (options.openDevice)
        CreateMetronome (&deviceManager);

    ReadMidiDeviceState (inputRecords, outputRecords);
    if (options.loadDefinitions)
        LoadInstrumentDefinitions();
    if (options.sendLocalOffAtStart)
        SendLocalControl (false);
    // Made now, so that the first document finds its two player cores ready.
    MakeSpareCores();
}

// Stops what can still call into the engine before freeing what it would use: first the timer and
// the render thread, then the device callbacks, and the graphs at the very end.
CAudioDeviceEngine::~CAudioDeviceEngine()
{
    handOverTimer.stopTimer();
    handOver = nullptr;
    if (isThreadRunning())
    {
        signalThreadShouldExit();
        waitForThreadToExit (-1);
    }
    // Has to come before the output slots are reset, since the message goes out through them.
    if (options.sendLocalOnAtExit)
        SendLocalControl (true);
    if (options.openDevice)
        RemoveMetronome();
    deviceManager.removeMidiInputDeviceCallback ({}, midiInputCallback.get());
    deviceManager.removeAudioCallback (&player);
    player.setProcessor (nullptr);
    deviceManager.closeAudioDevice();
    currentGraph = nullptr;
    currentIndex = -1;
    // From here on a sender finds no graph. One that read the pointer earlier may still be inside,
    // which is why the graphs go through retired below instead of being destroyed here.
    playing.store (nullptr);
    for (auto& g : graphs)
        if (g != nullptr)
        {
            g->releaseResources();
            g->ClearAll();
        }
    for (auto& slot : outputSlots)
        slot.reset();
    settings.reset();
    for (auto& g : graphs)
        if (g != nullptr)
            retired.push_back (std::move (g));
    graphs.clear();
    // Waits until no sender is left, then frees the graphs; after this the members that senders
    // use may be destroyed.
    ReleaseRetired (true);
}

// Opens the audio device from the stored state and fills the MIDI port lists and slots. Without
// openDevice or openSystemMidi the matching part is skipped, which leaves the engine usable for
// built-in players and offline export.
void CAudioDeviceEngine::InitDevices (bool firstStart)
{
    if (options.openDevice)
    {
        for (auto& make : options.extraDeviceTypes)
            if (make)
                deviceManager.addAudioDeviceType (make());
        const auto state = settings->getXmlValue ("audioDeviceState");
        // Asks for up to 256 channels each way and, through the last argument, for a default
        // device when the stored one cannot be opened. A null state, as on a first start, also
        // leads to the default.
        const juce::String error = deviceManager.initialise (256, 256, state.get(), true);
        if (deviceManager.getCurrentAudioDevice() == nullptr)
            deviceStatus = error.isNotEmpty() ? "No audio device: " + error : juce::String ("No audio device was found");
        if (firstStart)
            ShowAudioSetup();
    }
    else
        deviceStatus = "No audio device was opened";

    for (auto& slot : outputSlots)
        slot.reset();
    juce::StringArray systemOutputs;
    juce::Array<juce::MidiDeviceInfo> outputInfos;
    if (options.openSystemMidi)
    {
        for (const auto& info : juce::MidiInput::getAvailableDevices())
        {
            midiInputs.add (info.name);
            midiInputInfos.push_back (info);
        }
        outputInfos = juce::MidiOutput::getAvailableDevices();
        for (const auto& info : outputInfos)
            systemOutputs.add (info.name);
    }
    // The input threads' device index reads the list again once.
    MidiInputDevicesChanged();
    outputNames = OutputPortNames (systemOutputs);
    // Ports 0 and 1 are the built-in players, so system outputs begin at port 2. A slot sits two
    // places above its port: port 2 is in slot 4, port 5 in slot 7. SendToPort and SetOutputSlot
    // use the same shift.
    for (int port = 2; port < outputNames.size(); ++port)
        for (const auto& info : outputInfos)
            if (info.name == outputNames[port])
            {
                // An output that does not open leaves its slot empty; its name stays in the list
                // and messages sent to that port are dropped.
                if (auto out = juce::MidiOutput::openDevice (info.identifier))
                    outputSlots[(size_t) port + 2] = std::make_unique<CSystemMidiOutput> (std::move (out));
                break;
            }
    // On a first start no input choice is stored yet, so all inputs are switched on. Later starts
    // take the choice from the MIDI device records.
    if (firstStart)
        for (const auto& info : midiInputInfos)
            deviceManager.setMidiInputDeviceEnabled (info.identifier, true);
    sampleRate.store (HasAudioDevice() ? (float) deviceManager.getAudioDeviceSetup().sampleRate : 0.0f);
}

// Calls the set-up hook if one is installed, then stores the device state as it stands when the
// hook returns. A hook that returns before the user is done would have an unfinished choice
// stored.
void CAudioDeviceEngine::ShowAudioSetup()
{
    if (AudioEngine().showAudioSetup)
        AudioEngine().showAudioSetup (deviceManager);
    DeviceChanged();
    // The set-up was seen: the file is written even when no device gave a state to store,
    // so that the next start is not taken for a first start again.
    settings->save();
}

// Brings everything that depends on the device up to date: the stored state, the graph's
// connections, the shared sample rate and the status text, which is empty while a device is open.
void CAudioDeviceEngine::DeviceChanged()
{
    // No state comes back when no device set-up was chosen; the stored one is then kept rather
    // than overwritten.
    if (auto state = deviceManager.createStateXml())
        settings->setValue ("audioDeviceState", state.get());
    settings->saveIfNeeded();
    if (currentGraph != nullptr)
        currentGraph->RemoveIllegal();
    sampleRate.store (HasAudioDevice() ? (float) deviceManager.getAudioDeviceSetup().sampleRate : 0.0f);
    deviceStatus = HasAudioDevice() ? juce::String() : juce::String ("No audio device was found");
}

// ---- graphs

CAudioProcessorGraph* CAudioDeviceEngine::GetGraph (int index) const
{
    return index >= 0 && (size_t) index < graphs.size() ? graphs[(size_t) index].get() : nullptr;
}

// Makes a graph in the first free slot and returns its index. With slots {A, empty, C} the new
// graph gets index 1 and C keeps 2, so the indexes held by other documents stay valid.
int CAudioDeviceEngine::CreateGraph (bool select)
{
    playHead.Set (120.0, 4, 4, 0);
    ReleaseRetired (false);
    size_t slot = 0;
    while (slot < graphs.size() && graphs[slot] != nullptr)
        ++slot;
    if (slot == graphs.size())
        graphs.emplace_back();
    graphs[slot] = std::make_unique<CAudioProcessorGraph>();
    auto* graph = graphs[slot].get();
    graph->slotIndex = (int) slot;
    graph->setPlayHead (&playHead);
    // Built while no player runs it, so that no render sequence is made until it is
    // prepared (once, when selected).
    currentIndex = (int) slot;
    // InitGraph and the calls below it work on currentGraph, so the new graph becomes the current
    // one even when select is false; the player then goes on with the graph it had.
    currentGraph = graph;
    InitGraph();
    if (select)
        SelectGraph ((int) slot);
    return (int) slot;
}

// Makes a graph current and has the player run it before returning. An unknown index changes
// nothing.
void CAudioDeviceEngine::SelectGraph (int index)
{
    CAudioProcessorGraph* graph = GetGraph (index);
    if (graph == nullptr)
        return;
    // A hand-over still waiting would otherwise put its own graph back into the player a moment
    // later.
    handOver = nullptr;
    handOverTimer.stopTimer();
    currentIndex = index;
    currentGraph = graph;
    if (player.getCurrentProcessor() != graph)
    {
        // The old graph stops (and gives its resources back) before the new one is prepared.
        player.setProcessor (&emptyGraph);
        player.setProcessor (graph);
    }
    playing.store (graph);
    ReleaseRetired (false);
}

// Time given to the message loop to paint an opened document before its graph is
// prepared (a few frames); a start of the transport hands it over at once.
constexpr int kHandOverDelayMs = 60;

// Does the same as SelectGraph but leaves the costly step, preparing the graph in the player, to
// the timer. The graph is current and published at once, so messages sent meanwhile go to its
// inboxes.
void CAudioDeviceEngine::SelectGraphSoon (int index)
{
    CAudioProcessorGraph* graph = GetGraph (index);
    if (graph == nullptr)
        return;
    currentIndex = index;
    currentGraph = graph;
    if (player.getCurrentProcessor() == graph)
    {
        // The player already runs this graph; a hand-over waiting for another one is dropped.
        handOver = nullptr;
        handOverTimer.stopTimer();
    }
    else
    {
        // The graph that played stops now, as SelectGraph stops it.
        if (player.getCurrentProcessor() != &emptyGraph)
            player.setProcessor (&emptyGraph);
        handOver = graph;
        handOverTimer.startTimer (kHandOverDelayMs);
    }
    playing.store (graph);
    ReleaseRetired (false);
}

// Gives a waiting graph to the player now. It may be called with none waiting, as the export does;
// then it just sets the timer again if spare cores are lacking.
void CAudioDeviceEngine::HandOverGraph()
{
    auto* graph = handOver;
    handOver = nullptr;
    if (graph != nullptr && player.getCurrentProcessor() != graph)
        player.setProcessor (graph);
    // The modules an open took are made again later, while the program is idle.
    if (spareCores.size() < 2)
        handOverTimer.startTimer (kHandOverDelayMs);
    else
        handOverTimer.stopTimer();
}

// The timer is stopped on each tick, so it works as a single shot. After an open it fires twice:
// the first tick hands the graph over and may start the timer again, the second refills the spare
// cores.
void CAudioDeviceEngine::THandOverTimer::timerCallback()
{
    stopTimer();
    if (engine.handOver != nullptr)
        engine.HandOverGraph();
    else
        engine.MakeSpareCores();
}

// Two are kept because InitGraph makes two built-in players for each graph.
void CAudioDeviceEngine::MakeSpareCores()
{
    while (spareCores.size() < 2)
        spareCores.push_back (std::make_unique<CGMCore>());
}

// Takes the graph out of every place that could still reach it, then parks it in retired. The
// order is hand-over, player, current graph, senders, and only then its contents.
void CAudioDeviceEngine::DeleteGraph (int index)
{
    CAudioProcessorGraph* graph = GetGraph (index);
    if (graph == nullptr)
        return;
    if (handOver == graph)
    {
        // The timer would otherwise hand a freed graph to the player.
        handOver = nullptr;
        handOverTimer.stopTimer();
    }
    if (player.getCurrentProcessor() == graph)
        player.setProcessor (nullptr);
    if (graph == currentGraph)
    {
        currentGraph = nullptr;
        currentIndex = -1;
    }
    // Withdrawn from the senders first; a sender that read it before is waited for by
    // the graph's own inbox removal, and the graph itself is freed once none is left.
    if (playing.load() == graph)
        playing.store (nullptr);
    graph->releaseResources();
    graph->ClearAll();
    // The move leaves a null in the slot, so the graphs after it keep their indexes. Empty slots
    // are cut only at the end: deleting C from {A, empty, C} leaves {A}.
    retired.push_back (std::move (graphs[(size_t) index]));
    while (!graphs.empty() && graphs.back() == nullptr)
        graphs.pop_back();
    ReleaseRetired (false);
}

// Frees the retired graphs once no sender is inside SendToPort. Without wait it gives up when one
// is, and a later create, select or delete tries again; with wait it spins until the count is
// zero, which the destructor needs.
void CAudioDeviceEngine::ReleaseRetired (bool wait)
{
    if (retired.empty())
        return;
    if (wait)
        while (senders.load() != 0)
            juce::Thread::yield();
    // Every sender now inside entered after the graphs were withdrawn, so reads another.
    if (senders.load() == 0)
        retired.clear();
}

// Clears the current graph and builds its fixed parts: output node, master, tracks, groups, effect
// units and the two built-in players. The output node is added before the master is initialised,
// and the players come last because they connect to the master's input.
void CAudioDeviceEngine::InitGraph()
{
    auto* g = currentGraph;
    if (g == nullptr)
        return;
    g->ClearAll();
    using IO = juce::AudioProcessorGraph::AudioGraphIOProcessor;
    g->audioOutputNode = g->AddProcessor (std::make_unique<IO> (IO::audioOutputNode));
    g->master.Reset();
    g->master.type = kInsertMaster;
    g->master.Init (*g);
    // A new graph gets four effect units; a graph that already has some keeps its number and just
    // has them reset.
    if (g->effectUnits.empty())
        g->effectUnits.resize (4);
    for (auto* list : { &g->effectUnits })
        for (auto& u : *list)
        {
            u.Reset();
            u.type = kInsertEffect;
        }
    for (auto& u : g->trackUnits)
    {
        u.Reset();
        u.type = kInsertTrack;
        u.Init (*g);
    }
    for (auto& u : g->groupUnits)
    {
        u.Reset();
        u.type = kInsertGroup;
        u.Init (*g);
    }
    for (auto& u : g->effectUnits)
        u.Init (*g);
    CreateGmPlayer (0);
    CreateGmPlayer (1);
}

// Adds built-in player 0 or 1 to the current graph and feeds it to the master. It uses up a spare
// core if there is one; otherwise the processor gets an empty pointer.
void CAudioDeviceEngine::CreateGmPlayer (int index)
{
    auto* g = currentGraph;
    if (g == nullptr || index < 0 || index > 1)
        return;
    g->gmPlayerNodes[index] = 0;
    std::unique_ptr<CGMCore> core;
    if (! spareCores.empty())
    {
        core = std::move (spareCores.back());
        spareCores.pop_back();
    }
    const int node = g->AddProcessor (std::make_unique<CGMProcessor> (index, std::move (core)));
    if (node < 0)
        return;
    // Stored once the node exists, since SendToPort reads this number from other threads to find
    // the player for ports 0 and 1.
    g->gmPlayerNodes[index] = node;
    ConnectToMaster (node);
    if (auto* inbox = g->FindInbox (node))
        for (int channel = 0; channel < 16; ++channel)
            inbox->addMidiMessageToInbox (0, juce::MidiMessage::programChange (channel + 1, 0), 0);
}

// Connects the first two output channels of a node, left and right, to the master's input.
void CAudioDeviceEngine::ConnectToMaster (int node)
{
    if (auto* g = currentGraph)
    {
        const int entry = g->master.InputNode();
        g->Connect (node, 0, entry, 0);
        g->Connect (node, 1, entry, 1);
    }
}

// Gives -1 for a wrong index or when no graph is current, which SendToPort and other node users
// treat as no node.
int CAudioDeviceEngine::GetGmPlayerNode (int index) const
{
    if (index < 0 || index > 1)
        return -1;
    return currentGraph != nullptr ? currentGraph->gmPlayerNodes[index].load() : -1;
}

// ---- node queries

juce::String CAudioDeviceEngine::DisplayName (const juce::PluginDescription& d, bool descriptive)
{
    juce::String name = descriptive && d.descriptiveName.isNotEmpty() ? d.descriptiveName : d.name;
    if (d.pluginFormatName == "VST3")
        name << " (VST3)";
    return name;
}

int CAudioDeviceEngine::CountInstrumentPlugins() const
{
    int count = 0;
    for (const auto& type : knownPlugins.getTypes())
        count += type.isInstrument ? 1 : 0;
    return count;
}

// Finds the n-th instrument, with effects not counted. With the list {effect, A, B} and n = 1, the
// effect is passed over without lowering n, A lowers it to 0 and B is returned. Out of range gives
// an empty name.
juce::String CAudioDeviceEngine::GetInstrumentPluginName (int n, bool descriptive, juce::String* manufacturer) const
{
    if (n >= 0)
        for (const auto& type : knownPlugins.getTypes())
            if (type.isInstrument && n-- == 0)
            {
                if (manufacturer != nullptr)
                    *manufacturer = type.manufacturerName;
                return DisplayName (type, descriptive);
            }
    return {};
}

juce::AudioProcessor* CAudioDeviceEngine::GetNodeProcessor (int node) const
{
    return currentGraph != nullptr ? currentGraph->GetProcessor (node) : nullptr;
}

juce::String CAudioDeviceEngine::GetNodeName (int node, bool descriptive) const
{
    auto* p = GetNodeProcessor (node);
    if (p == nullptr)
        return {};
    // A hosted plug-in is named from its description, which also gives the format suffix; other
    // processors simply give their own name.
    if (auto* plugin = dynamic_cast<juce::AudioPluginInstance*> (p))
        return DisplayName (plugin->getPluginDescription(), descriptive);
    return p->getName();
}

int CAudioDeviceEngine::GetNodePortCount (int node) const
{
    auto* p = GetNodeProcessor (node);
    if (auto* extensions = GetExtensions (p))
        return std::max (0, extensions->getNumEventInputBuses());
    // A hosted VST 3 plug-in answers from its component.
    return CountEventInputBuses (Vst3ComponentOf (p));
}

juce::String CAudioDeviceEngine::GetPluginPortDisplayName (int node, int port) const
{
    auto* p = GetNodeProcessor (node);
    if (p == nullptr || port < 0 || port >= GetNodePortCount (node))
        return {};
    auto* extensions = GetExtensions (p);
    const auto portName =
        extensions != nullptr ? extensions->getEventInputBusName (port) : EventInputBusName (Vst3ComponentOf (p), port);
    if (portName.isEmpty())
        return {};
    juce::String name = p->getName();
    // Two long names are shortened to leave room for the port name. The whole name has to match,
    // so a variant with more text stays as it is.
    if (name == "Vienna Ensemble Pro")
        name = "VE PRO";
    else if (name == "Vienna Instruments Pro")
        name = "VI PRO";
    return name + " " + portName;
}

void CAudioDeviceEngine::ShowPluginWindow (int node)
{
    if (currentGraph == nullptr || GetNodeProcessor (node) == nullptr)
        return;
    if (auto* window = GetPluginWindow (*currentGraph, node))
        window->BringToFront();
}

void CAudioDeviceEngine::RemoveNodeConnections (int node)
{
    if (currentGraph != nullptr && GetNodeProcessor (node) != nullptr)
        currentGraph->DisconnectAll (node);
}

// ---- ports

bool CAudioDeviceEngine::SendToPort (int port, int bus, const juce::MidiMessage& message)
{
    if (port < 0)
        return true;
    // The low 16 bits select the output; the high 16 bits carry the port's instrument
    // definition key, which only the definition lookups read.
    const int output = port & 0xffff;
    // Must come before playing is read. In the other order, ReleaseRetired could see a count of
    // zero and free the graph between the read and its use.
    const TSenderGate gate (senders);
    const auto* g = playing.load();
    int node = -1;
    if (output <= 1)
    {
        if (g == nullptr)
            return true;
        node = g->gmPlayerNodes[output];
    }
    else if (output < 2000)
    {
        if (output + 2 < kOutputSlots)
            if (auto& slot = outputSlots[(size_t) output + 2])
                slot->SendNow (message);
        return true;
    }
    else
        node = output >= 3000 ? output - 3000 : output - 2000;
    if (node < 0 || g == nullptr)
        return true;
    const CAudioProcessorGraph::SenderScope inside (*g);
    if (auto* target = g->FindInbox (node))
    {
        // The inbox does not report a full queue directly, so its overflow count is compared
        // before and after the add.
        const auto before = target->GetInbox().GetOverflowCount();
        target->addMidiMessageToInbox (bus, message, 0);
        return target->GetInbox().GetOverflowCount() == before;
    }
    return true;
}

// Sends controller 122 (local control) on channel 1 to each filled slot, 127 for on and 0 for off.
// The built-in players have no keyboard and are left out.
void CAudioDeviceEngine::SendLocalControl (bool on)
{
    const auto m = juce::MidiMessage::controllerEvent (1, 122, on ? 127 : 0);
    for (int port = 2; port < outputNames.size() && port + 2 < kOutputSlots; ++port)
        if (auto& slot = outputSlots[(size_t) port + 2])
            slot->SendNow (m);
}

// Sends controller 123 (all notes off) on 16 channels to each listed port. Going through
// SendToPort, it also reaches the two built-in players of the playing graph.
void CAudioDeviceEngine::SendAllNotesOff()
{
    for (int port = 0; port < outputNames.size(); ++port)
        for (int channel = 1; channel <= 16; ++channel)
            SendToPort (port, 0, juce::MidiMessage::controllerEvent (channel, 123, 0));
}

// Puts an output of the caller's choice on a port and names it; an empty slot makes the port
// silent. Ports 0 and 1 are refused, as they belong to the built-in players.
void CAudioDeviceEngine::SetOutputSlot (int port, std::unique_ptr<IMidiOutputSlot> slot, const juce::String& name)
{
    if (port < 2 || port + 2 >= kOutputSlots)
        return;
    outputSlots[(size_t) port + 2] = std::move (slot);
    // The name list has to reach the port first: with 3 names and port 5, three empty names are
    // added before index 5 is set.
    while (outputNames.size() <= port)
        outputNames.add ({});
    outputNames.set (port, name);
}

// The tempo comes in hundredths of a beat per minute, so 12000 becomes 120.0. The time code format
// is turned into the play head's code by the table: 0 and 1 give 0, 2 to 4 stay as they are,
// others give -1.
void CAudioDeviceEngine::SetPlayHeadTempo (int tempo, int numerator, int denominator)
{
    const int codes[] = { 0, 0, 2, 3, 4 };
    const int format = timeCodeFormat.load (std::memory_order_relaxed);
    const int code = format >= 0 && format <= 4 ? codes[format] : -1;
    playHead.Set (tempo / 100.0, numerator, denominator, code);
}

// ---- routing units

audio::TInsert* CAudioDeviceEngine::GetUnit (int type, int index)
{
    auto* g = currentGraph;
    if (g == nullptr)
        return nullptr;
    auto pick = [index] (std::vector<audio::TInsert>& list) -> audio::TInsert* {
        return index >= 0 && (size_t) index < list.size() ? &list[(size_t) index] : nullptr;
    };
    switch (type)
    {
        case kInsertTrack: return pick (g->trackUnits);
        case kInsertGroup: return pick (g->groupUnits);
        case kInsertEffect: return pick (g->effectUnits);
        default: return &g->master;
    }
}

int CAudioDeviceEngine::AddTrackUnit()
{
    auto* g = currentGraph;
    if (g == nullptr)
        return -1;
    audio::TInsert unit;
    unit.type = kInsertTrack;
    unit.Init (*g);
    g->trackUnits.push_back (unit);
    return (int) g->trackUnits.size() - 1;
}

int CAudioDeviceEngine::AddGroupBus()
{
    auto* g = currentGraph;
    if (g == nullptr)
        return -1;
    g->groupUnits.emplace_back();
    g->groupUnits.back().type = kInsertGroup;
    g->groupUnits.back().Init (*g);
    return (int) g->groupUnits.size() - 1;
}

// Removes a bus with its effects and sends its sources to the master. Later buses move down by
// one: after bus 1 is deleted, the former bus 2 answers to index 1.
void CAudioDeviceEngine::DeleteGroupBus (int index)
{
    auto* g = currentGraph;
    if (g == nullptr || index < 0 || (size_t) index >= g->groupUnits.size())
        return;
    audio::TInsert& unit = g->groupUnits[(size_t) index];
    // What fed the bus goes back to the master, so that no track falls silent.
    std::vector<int> fed;
    // Copied now, because the unit is gone by the time the sources are connected again. Entries of
    // -1 are empty places.
    for (int s : unit.sources)
        if (s != -1)
            fed.push_back (s);
    unit.RemoveSource (*g, -1);
    for (int& e : unit.effectNodes)
        if (e != -1)
        {
            g->RemoveProcessor (e);
            e = -1;
        }
    unit.Release (*g);
    g->groupUnits.erase (g->groupUnits.begin() + index);
    for (int s : fed)
        g->master.AddSource (*g, s);
}

void CAudioDeviceEngine::RemoveSourceFromMaster (int node)
{
    if (auto* g = currentGraph)
        g->master.RemoveSource (*g, node);
}

void CAudioDeviceEngine::RemoveSourceFromGroup (int node, int group)
{
    if (auto* unit = currentGraph != nullptr ? GetUnit (kInsertGroup, group) : nullptr)
        unit->RemoveSource (*currentGraph, node);
}

void CAudioDeviceEngine::AddSourceToGroup (int node, int group)
{
    if (auto* unit = currentGraph != nullptr ? GetUnit (kInsertGroup, group) : nullptr)
        unit->AddSource (*currentGraph, node);
}

// Removes a node unless a track unit still has it as its first source, as happens when several
// tracks play through one instrument.
void CAudioDeviceEngine::RemoveNodeIfUnused (int node)
{
    auto* g = currentGraph;
    if (g == nullptr || node < 0)
        return;
    for (const auto& t : g->trackUnits)
        if (t.sources[0] == node)
            return;
    g->RemoveProcessor (node);
    g->RemoveIllegal();
}

// Returns the new node's number, or -1 when there is no graph or no such effect. The two built-in
// kinds are tested first; other numbers count through the known effect plug-ins. With {instrument,
// A, B}, n = 1 finds B.
int CAudioDeviceEngine::CreateEffectNode (int kind)
{
    auto* g = currentGraph;
    if (g == nullptr || kind < 0)
        return -1;
    std::unique_ptr<juce::AudioPluginInstance> effect;
    if (kind == kEffectReverb)
        effect = std::make_unique<CReverbProcessor>();
    else if (kind == kEffectEqualizer)
        effect = std::make_unique<CEQProcessor>();
    else
    {
        // The n-th known effect plug-in (instruments are not counted).
        int n = kind;
        for (const auto& type : knownPlugins.getTypes())
            if (! type.isInstrument && n-- == 0)
            {
                auto d = type;
                return AddPluginNode (CreatePlugin (d, *g));
            }
    }
    if (effect == nullptr)
        return -1;
    return g->AddProcessor (std::move (effect));
}

void CAudioDeviceEngine::DeleteEffectNode (int node) { RemoveNodeIfUnused (node); }

void CAudioDeviceEngine::SetInternalEffect (audio::TInsert& unit, int slot, int kind)
{
    auto* g = currentGraph;
    if (g == nullptr)
        return;
    // The new node is made before the old effect is touched, so a failed creation leaves the slot
    // as it was.
    const int node = CreateEffectNode (kind);
    if (node < 0)
        return;
    // The unit calls back with the node it gives up, which is then removed from the graph if it is
    // unused.
    unit.SetEffect (*g, slot, node, [this] (int old) { DeleteEffectNode (old); });
}

void CAudioDeviceEngine::RemoveEffect (audio::TInsert& unit, int slot)
{
    if (auto* g = currentGraph)
        unit.RemoveEffect (*g, slot, [this] (int old) { DeleteEffectNode (old); });
}

// ---- MIDI device records

void CAudioDeviceEngine::ReadMidiDeviceState (std::vector<TMidiDeviceRecord>& inputs,
                                              std::vector<TMidiDeviceRecord>& outputs)
{
    BuildMidiDeviceRecords (midiInputs, outputNames, settings->getValue ("midiDeviceState"), inputs, outputs);
    ApplyMidiInputRecords (inputs);
}

// Devices are matched by name, so inputs that share a name get the same setting. Records of
// devices that are not present are skipped and change nothing.
void CAudioDeviceEngine::ApplyMidiInputRecords (const std::vector<TMidiDeviceRecord>& inputs)
{
    for (const auto& r : inputs)
        if (r.present)
            for (const auto& info : midiInputInfos)
                if (info.name == r.name)
                    deviceManager.setMidiInputDeviceEnabled (info.identifier, r.enabled);
}

void CAudioDeviceEngine::EnableAllMidiInputs()
{
    for (const auto& info : midiInputInfos)
        deviceManager.setMidiInputDeviceEnabled (info.identifier, true);
}

// Keeps the records, stores them and puts them into effect. The definitions are loaded again last,
// when the new records are already in place.
void CAudioDeviceEngine::WriteMidiDeviceState (const std::vector<TMidiDeviceRecord>& inputs,
                                               const std::vector<TMidiDeviceRecord>& outputs)
{
    inputRecords = inputs;
    outputRecords = outputs;
    const auto xml = MidiDeviceStateXml (inputs, outputs);
    settings->setValue ("midiDeviceState", xml.get());
    ApplyMidiInputRecords (inputs);
    settings->saveIfNeeded();
    if (options.loadDefinitions)
        LoadInstrumentDefinitions();
}

juce::String CAudioDeviceEngine::GetMidiOutputName (int index, bool userName) const
{
    if (index < 0 || index >= outputNames.size())
        return {};
    if (! userName)
        return outputNames[index];
    // User names come from the records, which run parallel to the port list; a port without a
    // record gives an empty name.
    return (size_t) index < outputRecords.size() ? outputRecords[(size_t) index].userName : juce::String();
}

juce::String CAudioDeviceEngine::GetMidiInputName (int index) const
{
    return index >= 0 && index < midiInputs.size() ? midiInputs[index] : juce::String();
}

// ---- audio export

void CAudioDeviceEngine::GetRenderShape (int& block, int& inputs, int& outputs) const
{
    block = 512;
    inputs = 0;
    outputs = 2;
    if (auto* device = deviceManager.getCurrentAudioDevice())
    {
        block = std::max (1, device->getCurrentBufferSizeSamples());
        inputs = device->getActiveInputChannels().countNumberOfSetBits();
        outputs = device->getActiveOutputChannels().countNumberOfSetBits();
    }
}

// Sets the rate, starts the recorder on the master's output node and, for an offline export, the
// render thread. Returns an empty string on success, otherwise the reason; a failed start puts
// rate and player back as they were.
juce::String CAudioDeviceEngine::BeginAudioExport (const juce::File& file)
{
    if (exporting.load())
        return "An audio export is already running";
    // The export records what the player runs: an opened document's graph plays now.
    HandOverGraph();
    auto& s = AudioExportSettings();
    const int mode = s.renderMode.load();
    const int rate = s.sampleRate.load();
    if (rate <= 0)
        return "No sample rate was chosen for the export";
    if (mode != kRenderOffline && ! HasAudioDevice())
        return "A real-time export needs an audio device";
    auto* g = currentGraph;
    auto* out = g != nullptr ? g->Get<COutputProcessor> (g->master.outputNode) : nullptr;
    if (out == nullptr)
        return "No document is open for the export";

    auto restoreRate = [this] {
        if (HasAudioDevice())
        {
            auto setup = deviceManager.getAudioDeviceSetup();
            if (savedDeviceRate > 0.0 && setup.sampleRate != savedDeviceRate)
            {
                setup.sampleRate = savedDeviceRate;
                deviceManager.setAudioDeviceSetup (setup, true);
            }
            sampleRate.store ((float) deviceManager.getAudioDeviceSetup().sampleRate);
        }
        else
            sampleRate.store ((float) savedDeviceRate);
        savedDeviceRate = 0.0;
    };

    if (HasAudioDevice())
    {
        auto setup = deviceManager.getAudioDeviceSetup();
        savedDeviceRate = setup.sampleRate;
        setup.sampleRate = rate;
        deviceManager.setAudioDeviceSetup (setup, true);
        // Read back because a device may settle on another rate than the one asked for. If 96000
        // was asked and the device runs at 48000, a real-time export records at 48000.
        sampleRate.store ((float) deviceManager.getAudioDeviceSetup().sampleRate);
    }
    else
    {
        savedDeviceRate = sampleRate.load();
        sampleRate.store ((float) rate);
    }
    // Offline renders at the export's rate whatever the device settled on.
    if (mode == kRenderOffline)
        sampleRate.store ((float) rate);

    // Offline: the player leaves the device and is prepared for the render first, so
    // that the graph sizes its buffers here rather than on the render thread.
    if (mode == kRenderOffline)
        PrepareRender();
    const juce::String error = out->StartRecording (file, s.format.load(), (int) sampleRate.load(), s.bitsPerSample.load());
    if (error.isNotEmpty())
    {
        // The player goes back to the device before the rate is restored; the render thread has
        // not been started at this point.
        if (mode == kRenderOffline)
            StopRenderThread();
        restoreRate();
        return error;
    }
    exportMode = mode;
    if (mode == kRenderOffline)
        StartRenderThread();
    // Set once nothing can fail any more, since a true value makes the next BeginAudioExport
    // refuse and FinishAudioExport do its work.
    exporting.store (true);
    return {};
}

// Ends a running export and returns the recorder's report; without one it does nothing and returns
// an empty string.
juce::String CAudioDeviceEngine::FinishAudioExport()
{
    if (! exporting.load())
        return {};
    exporting.store (false);
    if (exportMode == kRenderOffline && isThreadRunning())
    {
        // The render thread ends before the recorder closes and the player goes back.
        signalThreadShouldExit();
        waitForThreadToExit (-1);
    }
    juce::String report;
    auto* g = currentGraph;
    if (auto* out = g != nullptr ? g->Get<COutputProcessor> (g->master.outputNode) : nullptr)
        report = out->StopRecording();
    // For an offline export the player is still off the device here, so when StopRenderThread adds
    // it back it is prepared for the restored rate.
    if (HasAudioDevice())
    {
        auto setup = deviceManager.getAudioDeviceSetup();
        if (savedDeviceRate > 0.0 && setup.sampleRate != savedDeviceRate)
        {
            setup.sampleRate = savedDeviceRate;
            deviceManager.setAudioDeviceSetup (setup, true);
        }
        sampleRate.store ((float) deviceManager.getAudioDeviceSetup().sampleRate);
    }
    else
        sampleRate.store ((float) savedDeviceRate);
    savedDeviceRate = 0.0;
    if (exportMode == kRenderOffline)
        StopRenderThread();
    return report;
}

// Moves the player from the real device to a CRenderDevice with the export's rate. A second call
// returns at once, so StartRenderThread may call it again after BeginAudioExport.
void CAudioDeviceEngine::PrepareRender()
{
    if (renderDevice != nullptr)
        return;
    HandOverGraph();
    deviceManager.removeAudioCallback (&player);
    playerDetached = true;
    int block = 512, inputs = 0, outputs = 2;
    GetRenderShape (block, inputs, outputs);
    // The device may have no active output, while the render needs at least one channel.
    renderDevice = std::make_unique<CRenderDevice> ((double) sampleRate.load(), block, inputs, std::max (1, outputs));
    player.audioDeviceAboutToStart (renderDevice.get());
    // One block on this thread: a freshly prepared graph allocates its buffers in its first
    // block. Its sound is dropped; nothing records yet and the clock does not move.
    if (auto* g = currentGraph)
    {
        juce::AudioBuffer<float> warm (std::max (2, g->getTotalNumOutputChannels()), block);
        warm.clear();
        juce::MidiBuffer none;
        // The graph's callback lock keeps the block from running together with a change to the
        // graph.
        const juce::ScopedLock hold (g->getCallbackLock());
        g->processBlock (warm, none);
    }
}

void CAudioDeviceEngine::StartRenderThread()
{
    PrepareRender();
    if (! isThreadRunning())
        startThread (juce::Thread::Priority::high);
}

// Undoes PrepareRender and StartRenderThread. The thread has to end first, as it calls the player;
// the render device is freed last, after the player was told that it stopped. Calling it with
// nothing prepared is harmless.
void CAudioDeviceEngine::StopRenderThread()
{
    if (isThreadRunning())
    {
        signalThreadShouldExit();
        waitForThreadToExit (-1);
    }
    if (playerDetached)
    {
        player.audioDeviceStopped();
        playerDetached = false;
        deviceManager.addAudioCallback (&player);
    }
    renderDevice.reset();
}

// Plays the part of the audio device during an offline export: it calls the player block after
// block, with silent input, until asked to stop. The shape is read once at the start, so the
// render device must stay the same while the thread runs.
void CAudioDeviceEngine::run()
{
    const int block = renderDevice != nullptr ? renderDevice->getCurrentBufferSizeSamples() : 512;
    const int inputs = renderDevice != nullptr ? renderDevice->getActiveInputChannels().countNumberOfSetBits() : 0;
    const int outputs = renderDevice != nullptr ? renderDevice->getActiveOutputChannels().countNumberOfSetBits() : 2;
    juce::AudioBuffer<float> in (std::max (1, inputs), block + 32), out (std::max (1, outputs), block + 32);
    in.clear();
    out.clear();
    while (! threadShouldExit())
    {
        player.audioDeviceIOCallbackWithContext (in.getArrayOfReadPointers(), in.getNumChannels(),
                                                 out.getArrayOfWritePointers(), out.getNumChannels(), block, {});
        // Leaves about two milliseconds between blocks, so that other threads get their turn. The
        // unsigned difference stays right when the millisecond counter wraps round to zero.
        const auto after = juce::Time::getMillisecondCounter();
        while (juce::Time::getMillisecondCounter() - after < 2 && ! threadShouldExit())
            juce::Thread::sleep (1);
    }
}

void CAudioDeviceEngine::ShowTrackActivity (int track, int velocity)
{
    NoteStripActivity (track, velocity);
}

// ---- installation

juce::String InstallAudioEngine (TAudioEngineOptions options)
{
    auto& state = AudioEngine();
    if (state.engine != nullptr)
        return state.engine->GetDeviceStatus();
    state.engine = std::make_unique<CAudioDeviceEngine> (std::move (options));
    CAudioDeviceEngine* engine = state.engine.get();
    SetPlaybackEngine (engine);
    InstallDocumentGraphs();
    auto& ports = PortDirectory();
    // These functions hold a plain pointer to the engine, so Reset clears the directory before
    // destroying it. A form of 1 asks for the user's name for a MIDI port, or for the descriptive
    // name of a plug-in.
    ports.builtInPlayerName = [engine] (int player, int form) {
        return engine->GetMidiOutputName (player, form == 1);
    };
    ports.midiOutputCount = [engine] { return engine->GetOutputPortCount(); };
    ports.midiOutputName = [engine] (int output, int form) { return engine->GetMidiOutputName (output, form == 1); };
    ports.instrumentPluginCount = [engine] { return engine->CountInstrumentPlugins(); };
    ports.instrumentPluginName = [engine] (int n, int form) { return engine->GetInstrumentPluginName (n, form == 1); };
    ports.nodeName = [engine] (int node, int form) { return engine->GetNodeName (node, form == 1); };
    return engine->GetDeviceStatus();
}

void RemoveAudioEngine() { AudioEngine().Reset(); }

// Resets the audio states one after another. Plug-in windows and loads go before the engine, while
// the graphs they belong to still exist.
void ResetAudio()
{
    PluginWindowList().Reset();
    PluginLoads().Reset();
    AudioEngine().Reset();
    MixerStrips().Reset();
    AudioExportSettings().Reset();
    AudioRecorder().Reset();
    GmSounds().Reset();
    EffectEditors().Reset();
    OutputMenus().Reset();
}
} // namespace kantorel
