/*
 * Turns a port number into a device name, the name into a list of definition slots, and an entry
 * of that list into instruments, programs, controllers, key switches and note names. Lookups
 * inside a definition start from FindDeviceDefinition, where n is a position in the port's list
 * and not a slot number. The list is rebuilt for each lookup from the definition table and the
 * callbacks of PortDirectory, so a change to either shows at once. Returned pointers lead into the
 * table and hold only while its slots stay unchanged.
 */
#include "playback/PortDefinitions.h"

#include "files/PlaybackServices.h"
#include "settings/AppearancePrefs.h"

#include <juce_audio_devices/juce_audio_devices.h>

namespace kantorel
{
namespace
{
// The low 16 bits of a port choose its kind: 0 and 1 are the built-in players, 2 to 1999 MIDI
// outputs, 2000 to 2999 instrument plugins, and nodes from 3000 on.
constexpr int kFirstPluginPort = 2000;
constexpr int kFirstNodePort = 3000;

const std::vector<TDeviceDefinition>& Slots() { return DeviceDefinitionTable().slots; }

// A wanted key of zeros matches any entry. This does not work the other way round: an entry of
// zeros matches no other wanted key.
bool KeyMatches (const TDefinitionSoundKey& wanted, const TDefinitionSoundKey& entry)
{
    bool allZero = true;
    for (auto v : wanted)
        allZero = allZero && v == 0;
    return allZero || wanted == entry;
}

// The first match in file order of the list wins, so with a key of zeros, instruments that share a
// name resolve to the earliest one.
const TInstrumentEntry* FindInstrument (const TDeviceDefinition& d, const juce::String& name,
                                        const TDefinitionSoundKey& key)
{
    for (const auto& e : d.instruments)
        if (e.GetName().equalsIgnoreCase (name) && KeyMatches (key, e.soundKey))
            return &e;
    return nullptr;
}

// A negative index, as an instrument without such a list may hold, gives null just as one past the
// end does.
template <typename List>
const List* ListAt (const std::vector<List>& lists, int index)
{
    return index >= 0 && (size_t) index < lists.size() ? &lists[(size_t) index] : nullptr;
}

// The distinct programs of a definition's instruments, in instrument order.
std::vector<TDefinitionProgram> DistinctPrograms (const TDeviceDefinition& d)
{
    std::vector<TDefinitionProgram> out;
    for (const auto& e : d.instruments)
    {
        if (e.program < 0)
            continue;
        bool seen = false;
        for (const auto& p : out)
            seen = seen || p.number == e.program;
        // The first instrument with a program gives it its name: programs 0, 40, 0 and -1 yield
        // two results, 0 and 40.
        if (! seen)
            out.push_back ({e.program, e.GetName()});
    }
    return out;
}
} // namespace

PortDirectoryState::PortDirectoryState() { Reset(); }

// The defaults know the system's MIDI outputs but no plugins or nodes, whose callbacks must be
// replaced before their ports have names. They ignore the name form; a replacement may tell forms
// 0 and 1 apart.
void PortDirectoryState::Reset()
{
    builtInPlayerName = [] (int player, int) { return juce::String (player == 0 ? "General MIDI" : "General MIDI 2"); };
    midiOutputCount = [] { return juce::MidiOutput::getAvailableDevices().size(); };
    midiOutputName = [] (int output, int) -> juce::String
    {
        const auto outputs = juce::MidiOutput::getAvailableDevices();
        return output >= 0 && output < outputs.size() ? outputs[output].name : juce::String();
    };
    instrumentPluginCount = [] { return 0; };
    instrumentPluginName = [] (int, int) { return juce::String(); };
    nodeName = [] (int, int) { return juce::String(); };
}

PortDirectoryState& PortDirectory()
{
    static PortDirectoryState state;
    return state;
}

// Compares the name, case included, with both forms of each MIDI output and instrument plugin.
// Built-in players and nodes are not looked at.
bool IsPortDevicePresent (const juce::String& name)
{
    if (name.isEmpty())
        return false;
    auto& d = PortDirectory();
    const int outputs = d.midiOutputCount ? d.midiOutputCount() : 0;
    for (int i = 0; i < outputs; ++i)
        for (int form = 0; form < 2; ++form)
            if (d.midiOutputName && d.midiOutputName (i, form) == name)
                return true;
    const int plugins = d.instrumentPluginCount ? d.instrumentPluginCount() : 0;
    for (int i = 0; i < plugins; ++i)
        for (int form = 0; form < 2; ++form)
            if (d.instrumentPluginName && d.instrumentPluginName (i, form) == name)
                return true;
    return false;
}

juce::String GetPortName (int port, int form)
{
    // Tested before the mask, which would turn -1 into 65535 and so into a node port.
    if (port < 0)
        return {};
    // The bits above are left out here: port 67539 is 65536 + 2003, so it names plugin 3.
    const int output = port & 0xffff;
    auto& d = PortDirectory();
    if (output < 2)
        return d.builtInPlayerName ? d.builtInPlayerName (output, form) : juce::String();
    if (output < kFirstPluginPort)
        return d.midiOutputName ? d.midiOutputName (output, form) : juce::String();
    if (output < kFirstNodePort)
        return d.instrumentPluginName ? d.instrumentPluginName (output - kFirstPluginPort, form) : juce::String();
    return d.nodeName ? d.nodeName (output - kFirstNodePort, form) : juce::String();
}

// Fills the list with slot indices in table order. The result is true only when the built-in
// player's slot was put in front; on false the list may still hold matches, so callers go by the
// list.
bool GetPortDefinitions (int port, TPortDefinitionList& list)
{
    list.clear();
    const auto& slots = Slots();
    // Device names are compared in form 1. Any name that starts with ARIA Player is cut to that,
    // so all its variants share the same definitions.
    auto name = GetPortName (port, 1);
    if (name.startsWith ("ARIA Player"))
        name = "ARIA Player";
    // These exact names accept the definitions of every device, while the wider family below
    // accepts only those whose device name starts with one of its two prefixes.
    const bool allVienna = name == "Vienna Ensemble Pro" || name == "Vienna Ensemble Pro (VST3)"
                           || name == "Vienna Ensemble Pro Surround" || name == "Vienna Ensemble Pro Surround (VST3)";
    const bool viennaFamily = name.startsWith ("Vienna Instruments") || name.startsWith ("Vienna Ensemble");
    std::vector<juce::String> taken;
    if (name.isNotEmpty())
        for (int i = 0; i < (int) slots.size(); ++i)
        {
            const auto device = slots[(size_t) i].GetDeviceName();
            const bool match = device.equalsIgnoreCase (name) || allVienna
                               || (viennaFamily
                                   && (device.startsWith ("Vienna Instruments") || device.startsWith ("Vienna Ensemble")));
            if (! match)
                continue;
            // Slots with the same document name count once, and the first one stays.
            const auto document = slots[(size_t) i].GetDocumentName();
            if (std::find (taken.begin(), taken.end(), document) != taken.end())
                continue;
            taken.push_back (document);
            list.push_back (i);
        }
    // A port without matches, an unnamed one included, falls back to the definition of built-in
    // player 0. A Kontakt port gets it in addition to its own matches.
    if (list.empty() || name.contains ("Kontakt"))
    {
        const auto player = GetPortName (0, 1);
        for (int i = 0; i < (int) slots.size(); ++i)
            if (slots[(size_t) i].GetDeviceName() == player)
            {
                // Removed before it is inserted, so that the slot is not listed twice: {4, 7} with
                // player slot 7 becomes {7, 4}, and with player slot 2 it becomes {2, 4, 7}.
                list.erase (std::remove (list.begin(), list.end(), i), list.end());
                list.insert (list.begin(), i);
                return true;
            }
    }
    return false;
}

int CountPortDefinitions (int port)
{
    TPortDefinitionList list;
    GetPortDefinitions (port, list);
    return (int) list.size();
}

const TDeviceDefinition* FindDeviceDefinition (int port, int n)
{
    if (n < 0)
        return nullptr;
    TPortDefinitionList list;
    GetPortDefinitions (port, list);
    const auto& slots = Slots();
    if ((size_t) n < list.size())
        return &slots[(size_t) list[(size_t) n]];
    // Past the end of the port's list, n counts the General MIDI slots from the start of the table
    // and is not reduced by the list's length: with two entries in the list, n = 2 gives the third
    // such slot.
    int count = 0;
    for (const auto& s : slots)
        if (s.GetDeviceName() == "General MIDI" && count++ == n)
            return &s;
    return nullptr;
}

juce::String GetDefinitionName (int port, int n)
{
    const auto* d = FindDeviceDefinition (port, n);
    return d != nullptr ? d->GetDocumentName() : juce::String();
}

// Gives the position in the port's list, which is the n the other lookups take, or -1. The
// document name must match in case too.
int FindDefinitionIndex (int port, const juce::String& name)
{
    TPortDefinitionList list;
    GetPortDefinitions (port, list);
    for (size_t i = 0; i < list.size(); ++i)
        if (Slots()[(size_t) list[i]].GetDocumentName() == name)
            return (int) i;
    return -1;
}

// Copies the entry out, so the caller's copy does not depend on the table. On false, entry is left
// as it was.
bool FindDefinitionInstrument (int port, int n, const juce::String& instrument, const TDefinitionSoundKey& key,
                               TInstrumentEntry& entry)
{
    const auto* d = FindDeviceDefinition (port, n);
    const auto* e = d != nullptr ? FindInstrument (*d, instrument, key) : nullptr;
    if (e == nullptr)
        return false;
    entry = *e;
    return true;
}

int DefaultVolumeController()
{
    const int setting = Prefs().VolumeCtrl;
    // Controller 7 is MIDI channel volume; a setting of 0 or above 127 selects it.
    return setting >= 1 && setting <= 127 ? setting : 7;
}

// Only plugin and node ports ask the definition; other ports, and instruments that are not found,
// get the default controller. A result of -1 means the instrument has no volume controller to
// send.
int GetVolumeController (int port, int n, const juce::String& instrument, const TDefinitionSoundKey& key)
{
    // The sign is tested too, since a negative port can pass the masked comparison.
    if ((port & 0xffff) >= kFirstPluginPort && port >= 0)
    {
        const auto* d = FindDeviceDefinition (port, n);
        const auto* e = d != nullptr ? FindInstrument (*d, instrument, key) : nullptr;
        if (e != nullptr)
        {
            if (e->clef == 11 || e->velocity)
                return -1;
            std::vector<TControllerName> table;
            if (GetControllerList (port, n, instrument, key, table))
            {
                int first = -1;
                for (const auto& c : table)
                    if (c.name.contains ("Volume"))
                    {
                        // A controller other than 0 wins at once, while 0 is kept in case nothing
                        // better follows: volume entries numbered 0 and 11 give 11, and a lone 0
                        // gives 0.
                        if (c.number != 0)
                            return c.number;
                        if (first < 0)
                            first = c.number;
                    }
                if (first >= 0)
                    return first;
            }
        }
    }
    return DefaultVolumeController();
}

bool GetControllerList (int port, int n, const juce::String& instrument, const TDefinitionSoundKey& key,
                        std::vector<TControllerName>& table)
{
    table.clear();
    const auto* d = FindDeviceDefinition (port, n);
    if (d == nullptr)
        return false;
    const auto* e = FindInstrument (*d, instrument, key);
    const TControllerList* list = e != nullptr ? ListAt (d->controllerLists, e->controllerList) : nullptr;
    // An unknown instrument, or one without its own list, gets the first of the definition's
    // common lists.
    if (list == nullptr && ! d->controllerNames.empty())
        list = &d->controllerNames.front();
    if (list == nullptr)
        return false;
    // The stored count is capped at the size of the entry array, so a larger count from a
    // definition does not read past it.
    for (int i = 0; i < list->count && i < kDefinitionListEntries; ++i)
    {
        const auto& c = list->entries[(size_t) i];
        table.push_back ({DefinitionText (c.name, kDefNameBytes), c.cc});
    }
    return ! table.empty();
}

// Joins the device's common key switches and the instrument's own, in that order, then moves all
// of them to the octave in effect. An unknown instrument still gets the common ones.
bool GetKeySwitchList (int port, int n, const juce::String& instrument, const TDefinitionSoundKey& key,
                       std::vector<TKeySwitchName>& table)
{
    table.clear();
    const auto* d = FindDeviceDefinition (port, n);
    if (d == nullptr)
        return false;
    auto append = [&table] (const TKeySwitchList& list)
    {
        for (int i = 0; i < list.count && i < kDefinitionListEntries; ++i)
        {
            // The cap holds for both lists together, so the instrument's entries take only the
            // room the common ones leave.
            if (table.size() >= (size_t) kDefinitionListEntries)
                return;
            const auto& k = list.entries[(size_t) i];
            table.push_back ({DefinitionText (k.name, kDefNameBytes), k.key, k.index});
        }
    };
    int root = 0;
    if (! d->keySwitchNames.empty())
        append (d->keySwitchNames.front());
    const auto* e = FindInstrument (*d, instrument, key);
    int octave = d->keySwitchOctaveOffset;
    if (e != nullptr)
    {
        // An instrument's ksOctave of -1 adds nothing to the device's offset; it does not mean one
        // octave down.
        octave += e->ksOctave == -1 ? 0 : e->ksOctave;
        if (const auto* list = ListAt (d->keySwitchLists, e->keySwitchList))
        {
            // The root comes from the instrument's list only; without one it stays 0.
            root = list->keySwitchRoot;
            append (*list);
        }
    }
    // An octave of 0 keeps the keys as stored. Any other value rebuilds them from their pitch
    // class, so the octave they were stored in no longer matters.
    if (octave != 0)
    {
        // The second modulo keeps the class within 0 to 11 for negative values as well.
        const int rootClass = ((root % 12) + 12) % 12;
        for (auto& k : table)
        {
            const int pc = ((k.key % 12) + 12) % 12;
            // Classes below the root's go an octave up, so the keys rise from the root: with root
            // class 9 and octave 2, class 9 becomes 33 and class 0 becomes 36.
            k.key = pc + (pc < rootClass ? 12 : 0) + 12 * octave;
        }
    }
    // A key the octave moved outside the MIDI range cannot be played: it is dropped.
    table.erase (std::remove_if (table.begin(), table.end(), [] (const TKeySwitchName& k) { return k.key < 0 || k.key > 127; }),
                 table.end());
    return ! table.empty();
}

bool GetNoteNameList (int port, int n, const juce::String& instrument, const TDefinitionSoundKey& key,
                      std::vector<TNoteName>& table)
{
    table.clear();
    const auto* d = FindDeviceDefinition (port, n);
    if (d == nullptr)
        return false;
    auto add = [&table] (const TNoteNameEntry& e)
    {
        if (table.size() < (size_t) kDefinitionListEntries)
            table.push_back ({DefinitionText (e.name, kDefNameBytes), e.pitch, e.head, e.position, e.voice, e.isDefault != 0});
    };
    // The name searched for below: the instrument's own if the device has common note names,
    // otherwise Standard Kit.
    juce::String name = instrument;
    if (! d->noteNames.empty() && d->noteNames.front().count > 0)
    {
        const auto& list = d->noteNames.front();
        for (int i = 0; i < list.count && i < kDefinitionListEntries; ++i)
            add (list.entries[(size_t) i]);
    }
    else
        name = "Standard Kit";
    const auto* e = FindInstrument (*d, name, key);
    const TNoteNameList* list = e != nullptr ? ListAt (d->noteNameLists, e->noteNameList) : nullptr;
    // Without a list through the instrument's index, one whose own name matches is taken, ignoring
    // case.
    if (list == nullptr)
        for (const auto& l : d->noteNameLists)
            if (l.GetName().equalsIgnoreCase (name))
            {
                list = &l;
                break;
            }
    if (list != nullptr)
        for (int i = 0; i < list->count && i < kDefinitionListEntries; ++i)
        {
            const auto& entry = list->entries[(size_t) i];
            // An instrument with a staffPitch of 0 or more gets only the names of that pitch, for
            // example just the entries at 38. The common names added above are not filtered.
            if (e == nullptr || e->staffPitch < 0 || entry.pitch == e->staffPitch)
                add (entry);
        }
    return ! table.empty();
}

// Gives the first entry whose name matches, ignoring case. The short form pizz also finds
// pizzicato, but pizzicato does not find an entry named pizz.
const TArticulationSwitch* FindArticulationSwitch (int port, int n, const juce::String& instrument,
                                                   const TDefinitionSoundKey& key, const juce::String& articulation)
{
    const auto* d = FindDeviceDefinition (port, n);
    const auto* e = d != nullptr ? FindInstrument (*d, instrument, key) : nullptr;
    const auto* list = e != nullptr ? ListAt (d->articulationLists, e->articulationList) : nullptr;
    if (list == nullptr)
        return nullptr;
    for (int i = 0; i < list->count && i < kDefinitionListEntries; ++i)
    {
        const auto& a = list->entries[(size_t) i];
        const auto name = DefinitionText (a.name, kDefNameBytes);
        if (name.equalsIgnoreCase (articulation)
            || (articulation.equalsIgnoreCase ("pizz") && name.equalsIgnoreCase ("pizzicato")))
            return &a;
    }
    return nullptr;
}

// The index counts distinct programs, not instruments, so it must not be used on the instrument
// list. Out of range gives a default record.
TDefinitionProgram GetDefinitionProgram (int port, int n, int index)
{
    const auto* d = FindDeviceDefinition (port, n);
    if (d == nullptr || index < 0)
        return {};
    const auto programs = DistinctPrograms (*d);
    return (size_t) index < programs.size() ? programs[(size_t) index] : TDefinitionProgram {};
}

int GetProgramNumberByIndex (int port, int n, int index) { return GetDefinitionProgram (port, n, index).number; }

juce::String GetProgramName (int port, int n, int bank, int program)
{
    // Answered before the lookup, so it also holds for a port without a definition.
    if (program == -1)
        return "None";
    const auto* d = FindDeviceDefinition (port, n);
    if (d == nullptr)
        return {};
    const TInstrumentEntry* found = nullptr;
    // The first instrument with the program is kept as a substitute until the wanted bank turns
    // up: with banks 0 and 8 present, bank 8 finds the second and bank 3 stays with the first. A
    // negative bank takes the first at once.
    for (const auto& e : d->instruments)
        if (e.program == program && (bank < 0 || (int) e.bank == bank || found == nullptr))
        {
            found = &e;
            if (bank < 0 || (int) e.bank == bank)
                break;
        }
    if (found == nullptr)
        return {};
    // The number shown starts at the device's first patch number: program 5 with a first patch of
    // 1 reads as 6.
    return juce::String (program + d->firstPatchNumber) + " - " + found->GetName();
}

namespace
{
const TInstrumentEntry* LevelEntry (const std::vector<TInstrumentEntry>& list, int index)
{
    return index >= 0 && index < (int) list.size() ? &list[(size_t) index] : nullptr;
}
} // namespace

// The index runs over the definition's whole flat list, not over one menu. An empty text can
// therefore mean an entry of another menu as well as the end of the list, so it must not end a
// walk through the indices.
juce::String GetSubMenuName (int port, int n, int menu, int index)
{
    const auto* d = FindDeviceDefinition (port, n);
    const auto* e = d != nullptr ? LevelEntry (d->subMenus, index) : nullptr;
    return e != nullptr && e->menu == menu ? e->GetName() : juce::String();
}

juce::String GetSectionName (int port, int n, int menu, int subMenu, int index)
{
    const auto* d = FindDeviceDefinition (port, n);
    const auto* e = d != nullptr ? LevelEntry (d->sections, index) : nullptr;
    return e != nullptr && e->menu == menu && e->subMenu == subMenu ? e->GetName() : juce::String();
}

// The whole chain of parents must match, since a submenu or section number alone does not tell
// which menu it belongs to.
juce::String GetGroupName (int port, int n, int menu, int subMenu, int section, int index)
{
    const auto* d = FindDeviceDefinition (port, n);
    const auto* e = d != nullptr ? LevelEntry (d->groups, index) : nullptr;
    return e != nullptr && e->menu == menu && e->subMenu == subMenu && e->section == section ? e->GetName()
                                                                                              : juce::String();
}

int MatchMidiOutputByName (const juce::String& name)
{
    auto& d = PortDirectory();
    const int outputs = d.midiOutputCount ? d.midiOutputCount() : 0;
    for (int i = 0; i < outputs; ++i)
    {
        const auto output = d.midiOutputName ? d.midiOutputName (i, 0) : juce::String();
        // Two names that both start with Microsoft GS count as the same output, whatever follows;
        // other names must be equal.
        if ((output.startsWith ("Microsoft GS") && name.startsWith ("Microsoft GS")) || output == name)
            return i;
    }
    return -1;
}

int FindOutputPortByName (const juce::String& name)
{
    // An empty name would otherwise equal an output whose name comes back empty.
    if (name.isEmpty())
        return -1;
    // Form 0 is tried on all outputs before form 1 on any, so a form 0 match wins even when it
    // stands later in the list.
    if (const int port = MatchMidiOutputByName (name); port >= 0)
        return port;
    auto& d = PortDirectory();
    const int outputs = d.midiOutputCount ? d.midiOutputCount() : 0;
    for (int i = 0; i < outputs; ++i)
        if (d.midiOutputName && d.midiOutputName (i, 1) == name)
            return i;
    return -1;
}

// The result counts plugins from 0; the port GetPortName expects is kFirstPluginPort higher.
int FindInstrumentPluginIndexByName (const juce::String& name)
{
    if (name.isEmpty())
        return -1;
    auto& d = PortDirectory();
    const int plugins = d.instrumentPluginCount ? d.instrumentPluginCount() : 0;
    for (int i = 0; i < plugins && d.instrumentPluginName; ++i)
        if (d.instrumentPluginName (i, 0) == name || d.instrumentPluginName (i, 1) == name)
            return i;
    return -1;
}

// Gives the definition's own spelling of a voice name: *violin finds Violin and returns it without
// the star. A name that is not found comes back unchanged, star included.
juce::String AdaptDefinitionVoiceName (int, int port, int n, const juce::String& name)
{
    const auto* d = FindDeviceDefinition (port, n);
    if (d == nullptr || name.isEmpty())
        return name;
    const auto wanted = name.trim().trimCharactersAtStart ("*");
    for (const auto& e : d->instruments)
        if (e.GetName().equalsIgnoreCase (wanted))
            return e.GetName();
    return name;
}

// Gives the score file code its lookups. They read the directory and the table when called, so
// this may run before either is filled.
void InstallScoreFileLookups()
{
    auto& s = PlaybackServices();
    s.portName = [] (int device) { return GetPortName (device, 1); };
    s.findMidiOutput = FindOutputPortByName;
    s.findInstrumentPlugin = FindInstrumentPluginIndexByName;
    s.countDefinitions = CountPortDefinitions;
    s.definitionName = GetDefinitionName;
    s.findDefinition = FindDefinitionIndex;
    s.adaptVoiceName = AdaptDefinitionVoiceName;
}
} // namespace kantorel
