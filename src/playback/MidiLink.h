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
};

// What the tracks read of a definition's instrument entry.
TInstrumentInfo ToInstrumentInfo (const TInstrumentEntry& entry);

// Registers the process's link with the model (once, at start-up).
void InstallPlaybackLink();
} // namespace kantorel
