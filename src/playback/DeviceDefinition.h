#pragma once
// Instrument definitions of the output devices: for each device its instruments and
// menus, programs and banks, articulation switches, controller names, key switches and
// drum-note names, read from the documents of the "Sound Maps" data folder into one
// table of 256 device slots. Every list has a fixed capacity: appends past it are
// refused, and texts keep at most their field size less one byte, cut at a whole
// UTF-8 character. Message thread only.

#include "items/Playback.h"
#include "playback/DefinitionScanner.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace kantorel
{
constexpr int kDefinitionSlots = 256;
constexpr int kDefinitionListEntries = 128;
constexpr int kDefinitionArticulations = 8;
constexpr int kDefNameBytes = 64;
constexpr int kDefLongNameBytes = 256;

using TDefinitionSoundKey = std::array<int16_t, 8>;

// Copies text into a field of size bytes: at most size - 1 bytes, cut at a whole UTF-8
// character, zero-filled behind.
void SetDefinitionText (char* field, int size, const juce::String& text);
juce::String DefinitionText (const char* field, int size);

struct TDefController
{
    char name[kDefNameBytes] {};
    int16_t cc = -1;
    int16_t value = 0;
    int16_t on = 0;
    int16_t off = 0;
};

struct TInstrumentEntry
{
    char name[kDefNameBytes] {};
    char title[kDefNameBytes] {};
    char abbreviation[kDefNameBytes] {};
    char menuBreak[kDefNameBytes] {};
    int16_t keyboard = 0;
    int16_t lowNote = 0;
    int16_t highNote = 127;
    int16_t ksOctave = -1;
    int16_t portamento = -1;
    int16_t clef = -1;
    int16_t secondClef = -1;
    int16_t numLines = 5;
    int16_t staffPitch = -1;
    bool legato = false;
    bool velocity = false;
    int16_t transpose = 0;
    int16_t pitchOffset = 0;
    int16_t program = -1;
    int16_t channel = -1;
    int16_t articulations[kDefinitionArticulations] {};
    uint32_t bank = 0;
    TDefinitionSoundKey soundKey {};
    int16_t menu = -1, subMenu = -1, section = -1, group = -1;
    int16_t articulationList = -1, keySwitchList = -1, noteNameList = -1, controllerList = -1;
    TDefController controller;
    char separator[kDefNameBytes] {};
    bool starred = false;
    int16_t ownIndex = -1;

    juce::String GetName() const { return DefinitionText (name, kDefNameBytes); }
};

struct TArticulationSwitch
{
    TPlayback playback {};
    char name[kDefNameBytes] {};
    int16_t ksIndex = -1;
};

// A list of fixed capacity; Add refuses past it.
template <typename Entry>
struct TDefinitionList
{
    char name[kDefNameBytes] {};
    int16_t count = 0;
    std::array<Entry, kDefinitionListEntries> entries {};

    bool Add (const Entry& e)
    {
        if (count < 0 || count >= kDefinitionListEntries)
            return false;
        entries[(size_t) count++] = e;
        return true;
    }
    void Clear() { *this = TDefinitionList(); }
    juce::String GetName() const { return DefinitionText (name, kDefNameBytes); }
};

struct TArticulationSwitchList : TDefinitionList<TArticulationSwitch>
{
    int16_t keySwitchOff = -1;
    int16_t keySwitchRoot = -1;
};

struct TKeySwitchEntry
{
    char name[kDefNameBytes] {};
    int16_t key = 0;
    int16_t index = -1;
};
struct TKeySwitchList : TDefinitionList<TKeySwitchEntry>
{
    int16_t keySwitchOff = -1;
    int16_t keySwitchRoot = 0;
};

struct TControllerEntry
{
    char name[kDefNameBytes] {};
    int16_t cc = -1;
    int16_t value = 0;
    int16_t on = 0;
    int16_t off = 0;
};
using TControllerList = TDefinitionList<TControllerEntry>;

struct TNoteNameEntry
{
    char name[kDefNameBytes] {};
    int16_t pitch = -1;
    int16_t menuBreak = 0;
    int16_t head = 0;
    int16_t position = 0;
    int16_t voice = 0;
    int16_t isDefault = 0;
};
using TNoteNameList = TDefinitionList<TNoteNameEntry>;

struct TDeviceDefinition
{
    char deviceName[kDefLongNameBytes] {};
    char documentName[kDefLongNameBytes] {};
    bool usesPatchNames = false;
    bool isMidiDevice = false;
    int16_t firstPatchNumber = 1;
    int16_t legatoController = -1;
    int16_t legatoOn = 0, legatoOff = 0;
    int16_t legatoKeyOn = -1, legatoKeyOff = -1;
    int16_t keySwitchOctaveOffset = 0;
    std::vector<juce::String> documentNames;
    std::vector<TInstrumentEntry> menus, subMenus, sections, groups, instruments;
    std::vector<TArticulationSwitchList> articulationLists, articulationNames;
    std::vector<TKeySwitchList> keySwitchLists, keySwitchNames;
    std::vector<TControllerList> controllerLists, controllerNames;
    std::vector<TNoteNameList> noteNameLists, noteNames;

    juce::String GetDeviceName() const { return DefinitionText (deviceName, kDefLongNameBytes); }
    juce::String GetDocumentName() const { return DefinitionText (documentName, kDefLongNameBytes); }
    void Clear() { *this = TDeviceDefinition(); }
};

// Per list kind, the most lists one device keeps; further ones are refused.
constexpr size_t kDefinitionMaxLists = 4096;
constexpr size_t kDefinitionMaxInstruments = 65536;

struct DeviceDefinitionState
{
    std::vector<TDeviceDefinition> slots; // at most kDefinitionSlots
    // Whether the file name of the document last read contains "UVI".
    bool uviDocument = false;
    // Whether a device of that name exists on this computer (a MIDI output or a known
    // instrument plug-in, in either display form). Replaceable; the default asks the
    // port directory of the lookups.
    std::function<bool (const juce::String& deviceName)> isDevicePresent;
    // The documents' folder; empty: the data folder "Sound Maps".
    juce::File folderOverride;

    DeviceDefinitionState();
    void Reset();
};
DeviceDefinitionState& DeviceDefinitionTable();

// "C3" 0, "C4" 1, "C5" 2 into the mode; any other text leaves it.
void SetMiddleC (const juce::String& text, int& middleC);

// Clears the table and reads every ".xml" document (any case) of the folder and its
// sub-folders, following no folder link twice. Gives the number of slots filled.
int LoadInstrumentDefinitions();
// Reads the devices of one document's text into the table (each "Device" takes the
// next free slot); the file name is used only for the "UVI" flag. Gives the slots added.
int ReadDefinitionDocument (const char* text, size_t size, const juce::String& fileName);
// Fills one slot from the document's text, up to the first "</Instruments" tag or the
// end of the text. middleC is the mode in force; it is restored on return.
void ParseDeviceDefinition (const char* text, size_t size, TDeviceDefinition& slot, int middleC);
// One element's attributes into an entry; slot resolves "Articulation" names (may be
// null for menu levels).
void ParseInstrumentAttributes (const TTagText& tag, TInstrumentEntry& entry, const TDeviceDefinition* slot,
                                int middleC);
} // namespace kantorel
