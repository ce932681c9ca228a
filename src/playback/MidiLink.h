#pragma once
// The link by which tracks reach the MIDI object and the instrument definitions: the
// model floor's IPlaybackLink answered by this floor. The audio engine's part of the link
// (graph, routing units, mixer) answers as without an engine until that engine registers
// its own.

#include "model/PlaybackLink.h"
#include "playback/DeviceDefinition.h"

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
};

// After a device change or a sound remap: every track of the model's full score with a
// routing unit takes its output again through the registered link, a MIDI track through
// its MIDI output, a plug-in track with its node as the only source of its unit.
void ReconnectTrackOutputs();

// What the tracks read of a definition's instrument entry.
TInstrumentInfo ToInstrumentInfo (const TInstrumentEntry& entry);

// Registers the process's link with the model (once, at start-up).
void InstallPlaybackLink();
} // namespace kantorel
