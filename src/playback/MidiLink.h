#pragma once
// The link by which tracks reach the MIDI object and the instrument definitions: the
// model floor's IPlaybackLink answered by this floor. The graph, routing-unit and node
// calls answer from the current graph of the process's audio engine (none without an
// engine); the mixer's note activity goes to the mixer strips' records.

#include "model/PlaybackLink.h"
#include "playback/DeviceDefinition.h"

#include <map>

namespace kantorel
{
class CMidiLink : public IPlaybackLink
{
public:
    bool HasMidi() override { return true; }
    void SendShortMessage (int outputId, int port, int status, int data1, int data2) override;
    void SendProgramChange (int outputId, int port, int channel, int patchId, int flag) override;

    bool HasDeviceDefinition (int device, int libraryIndex) override;
    int GetDefinitionProgramFlag (int device, int libraryIndex) override;
    bool GetDefinitionInstrument (int device, int libraryIndex, int index, TInstrumentInfo& out) override;
    bool FindDefinitionInstrument (TInstrumentInfo& out, int port, int libraryIndex, const juce::String& name,
                                   const int16_t* soundId) override;
    int GetVolumeController (int device, int libraryIndex, const juce::String& voiceName,
                             const int16_t* soundId) override;
    int CountDefinitionPrograms (int device, int libraryIndex) override;
    bool GetDefinitionProgram (int device, int libraryIndex, int n, int& number, juce::String& name) override;
    bool GetProgramName (int device, int libraryIndex, int channel, int bank, int program, juce::String& numberText,
                         juce::String& name) override;
    bool GetControllerList (int device, int libraryIndex, const juce::String& name, const int16_t* soundId,
                            std::vector<TNamedNumber>& out) override;
    bool GetKeySwitchList (int device, int libraryIndex, const juce::String& name, const int16_t* soundId,
                           std::vector<TNamedNumber>& out) override;
    bool GetNoteNameList (int device, int libraryIndex, const juce::String& name, const int16_t* soundId,
                          std::vector<TNoteNameInfo>& out) override;
    bool FindArticulationSwitch (const int16_t* soundId, int device, int libraryIndex, const juce::String& voiceName,
                                 const juce::String& articulation, TPlayback& out) override;
    juce::String GetGroupName (int port, int menu, int subMenu, int section, int group, int libraryIndex) override;
    juce::String GetSectionName (int port, int menu, int subMenu, int section, int libraryIndex) override;
    juce::String GetSubMenuName (int port, int menu, int subMenu, int libraryIndex) override;
    juce::String GetPortName (int port) override;

    // ---- the track routing units of the engine's current graph (MidiLinkUnits.cpp).
    // The model's view of a unit is kept here per unit index, stable while the current
    // graph stays: GetRoutingUnit refreshes it from the engine's unit, and Connect and
    // SourceAdded write its sources, channels and effect bypasses back to the engine's
    // unit and connect that. Disconnect takes the engine's unit out of the graph as it is
    // connected. Views of no unit of this link are left alone.
    bool HasGraph() override;
    TInsert* GetRoutingUnit (int insertIndex) override;
    int CreateRoutingUnit() override;
    void DisconnectUnit (TInsert& unit) override;
    void ConnectUnit (TInsert& unit) override;
    void SourceAdded (TInsert& unit) override;
    int GetGmPlayerNode (int player) override;
    // The mixer strips' records and the engine's node and output names (MidiLinkUnits.cpp).
    juce::String GetMidiOutputName (int device, int port) override;
    juce::String GetNodeName (int node) override;
    void RemoveNodeConnections (int node) override;
    int GetPluginPortCount (int node) override;
    juce::String GetPluginProgramDisplayName (int node, int port) override;
    void ShowPluginWindow (int node) override;
    void NoteActivity (int track, int velocity) override;
    void MarkStripChanged (int track, int groupBus) override;
    void SetStripGroupBus (int track, int bus, bool repaint) override;
    void StartPluginLoad (const juce::String& instrument, const juce::String& path, int track, int channel, int node,
                          int port, int libraryIndex) override;
    // Drops every view (engine removed, process reset).
    void ForgetUnits();
    // The engine's unit behind a view records the output the track was given (a MIDI
    // port, or its plug-in node) and whether it is a MIDI track's, with no plug-in of its
    // own; a plug-in's unit has its effects in the chain again (bypass-all off). Nothing
    // for a view of no unit of this link.
    virtual void MarkUnitOutput (const TInsert& unit, int assigned, bool midiOnly);

    // ---- track outputs (MidiLinkOutputs.cpp), on the tracks of the model's full score.
    // The track's routing unit is the unit of the current graph whose index it holds;
    // without the graph or the unit the result is -1 and nothing changes.
    // Ports below 2000 go to the MIDI output; 2000 + n is a new instance of known instrument
    // plug-in n, 3000 + n the existing node n. The port or node now used; -1 on failure.
    int AssignTrackOutput (int track, int port) override;
    void AssignTrackMidiOutput (int track, int port) override { AssignMidiOutput (track, port); }
    // A port below 2000: for 0 and 1 the built-in player's node, else the port.
    int AssignMidiOutput (int track, int port);
    // A port of 3000 + node: the node, shared with the tracks already on it.
    int AssignTrackSharedPlugin (int track, int port);
    // The audio engine's: adds a new instance of known instrument plug-in n to the current
    // graph and gives its node, -1 on failure or without an engine.
    virtual int CreateInstrumentInstance (int plugin);

private:
    // The unit index of a view of this link, -1 for any other record.
    int IndexOfView (const TInsert& unit) const;
    void WriteBack (TInsert& unit);

    std::map<int, TInsert> views; // by unit index; addresses stay while the graph does
    const void* viewGraph = nullptr; // the graph the views belong to
};

// After a device change or a sound remap: every track of the model's full score with a
// routing unit takes its output again through the registered link, a MIDI track through
// its MIDI output, a plug-in track with its node as the only source of its unit.
void ReconnectTrackOutputs();
// The same for one track of the full score (after an undo or redo put back its voices'
// output and node); no new plug-in instance is made.
void ReconnectTrackOutput (int track);

// What the tracks read of a definition's instrument entry.
TInstrumentInfo ToInstrumentInfo (const TInstrumentEntry& entry);

// Registers the process's link with the model (once, at start-up).
void InstallPlaybackLink();
// The process's link's unit views dropped (ResetPlayback).
void ForgetPlaybackLinkUnits();
} // namespace kantorel
