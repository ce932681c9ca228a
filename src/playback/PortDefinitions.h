#pragma once
// Which instrument definitions apply to an output port, and what they say: instruments,
// programs, controllers, key switches and drum-note names. Port numbers: 0 and 1 the two
// built-in General MIDI players, 2 to 1999 the MIDI outputs, 2000 + n the known
// instrument plug-in n, 3000 + n the plug-in node n of the current graph; the high 16
// bits carry the definition key and are ignored here. Every lookup answers empty (none,
// -1, empty text, false, an empty table) when nothing applies. Message thread only.

#include "playback/DeviceDefinition.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace kantorel
{
// The devices of this computer as the lookups see them. Each function is replaceable;
// the audio engine installs its own at start-up. Name form 0 is the device's own name,
// form 1 the display (user) name.
struct PortDirectoryState
{
    std::function<juce::String (int player, int form)> builtInPlayerName; // players 0 and 1
    std::function<int()> midiOutputCount;
    std::function<juce::String (int output, int form)> midiOutputName;
    std::function<int()> instrumentPluginCount;
    std::function<juce::String (int plugin, int form)> instrumentPluginName;
    std::function<juce::String (int node, int form)> nodeName;

    PortDirectoryState();
    void Reset();
};
PortDirectoryState& PortDirectory();

// Whether a device of that name is present: a MIDI output (either form) or a known
// instrument plug-in (either form).
bool IsPortDevicePresent (const juce::String& name);

// A port's definitions: slot indexes of the table, without repeats.
using TPortDefinitionList = std::vector<int>;

// Tables the lookups fill.
struct TControllerName
{
    juce::String name;
    int number = 0;
};
struct TKeySwitchName
{
    juce::String name;
    int key = 0;
    int index = -1;
};
struct TNoteName
{
    juce::String name;
    int pitch = -1;
    int head = 0;
    int position = 0;
    int voice = 0;
    bool isDefault = false;
};
struct TDefinitionProgram
{
    int number = -256;
    juce::String name;
};

juce::String GetPortName (int port, int form);
bool GetPortDefinitions (int port, TPortDefinitionList& list);
int CountPortDefinitions (int port);
const TDeviceDefinition* FindDeviceDefinition (int port, int n);
juce::String GetDefinitionName (int port, int n);
int FindDefinitionIndex (int port, const juce::String& name);
bool FindDefinitionInstrument (int port, int n, const juce::String& instrument, const TDefinitionSoundKey& key,
                               TInstrumentEntry& entry);
int GetVolumeController (int port, int n, const juce::String& instrument, const TDefinitionSoundKey& key);
bool GetControllerList (int port, int n, const juce::String& instrument, const TDefinitionSoundKey& key,
                        std::vector<TControllerName>& table);
bool GetKeySwitchList (int port, int n, const juce::String& instrument, const TDefinitionSoundKey& key,
                       std::vector<TKeySwitchName>& table);
bool GetNoteNameList (int port, int n, const juce::String& instrument, const TDefinitionSoundKey& key,
                      std::vector<TNoteName>& table);
const TArticulationSwitch* FindArticulationSwitch (int port, int n, const juce::String& instrument,
                                                   const TDefinitionSoundKey& key, const juce::String& articulation);
TDefinitionProgram GetDefinitionProgram (int port, int n, int index);
int GetProgramNumberByIndex (int port, int n, int index);
// "<number> - <instrument name>" with the number counted from the definition's first
// patch number; "None" for program -1; empty when the definition has no such program.
juce::String GetProgramName (int port, int n, int bank, int program);
// The name of a level entry by the index the definition's entries below it hold (its
// place in the list of its level); empty when there is none or its parents differ.
juce::String GetSubMenuName (int port, int n, int menu, int index);
juce::String GetSectionName (int port, int n, int menu, int subMenu, int index);
juce::String GetGroupName (int port, int n, int menu, int subMenu, int section, int index);
// The MIDI output of that name by the output rule ("Microsoft GS" names all match one
// another); -1 when none.
int MatchMidiOutputByName (const juce::String& name);

// The device of this computer that a stored name means: an output port whose own or
// display name it is (the output rule above for the own name), or a known instrument
// plug-in of either name form; -1 when none.
int FindOutputPortByName (const juce::String& name);
int FindInstrumentPluginIndexByName (const juce::String& name);
// A voice name of an older file as the instrument definition of its device (port and
// definition index) spells it: the name of the definition's instrument it matches, case
// aside and with or without the definition's leading "*"; the name itself when none does.
juce::String AdaptDefinitionVoiceName (int voice, int port, int n, const juce::String& name);
// Gives the score files these lookups and the definitions of each port, so that a saved
// score names its devices and definitions and a read one finds them again.
void InstallScoreFileLookups();

// The controller that carries volume when no definition names one: the "VolumeCtrl"
// setting when it is a controller number (1 to 127), else 7.
int DefaultVolumeController();
} // namespace kantorel
