/*
 * Fills the table of instrument definitions: walks a folder for documents, scans each one for
 * devices and gives every accepted device a slot. The slot's parse then reads the same text from
 * its beginning, tag by tag, keeping open lists and the pending instrument in one parse state.
 * Lists enter the slot at their closing tag, and an instrument's list names become indices when
 * the instrument ends, so a list has to be closed before that point to be found. Attributes are
 * layered: a group's entry is the starting point for its instruments, and a Range tag changes the
 * open instrument.
 */
#include "playback/DeviceDefinition.h"

#include "items/Pitch.h"
#include "items/Utf8Field.h"
#include "platform/Folders.h"
#include "playback/PortDefinitions.h"
#include "settings/TrackImageLibrary.h"

#include <filesystem>
#include <fstream>

namespace kantorel
{
namespace
{
// Documents larger than this are not read: no definition document comes near it.
constexpr std::uintmax_t kMaxDocumentBytes = 32u * 1024u * 1024u;

// The kinds of list an instrument refers to by name. The values index the second dimension of
// listNames, so kListKinds has to stay last to be their count.
enum ListKind
{
    kArticulationListName,
    kKeySwitchListName,
    kNoteNameListName,
    kControllerListName,
    kListKinds
};
// Rows of listNames: 0 menu, 1 submenu, 2 section, 3 group, and 4 for an instrument inside a
// group. An instrument outside a group uses the row after its container's.
constexpr int kLevels = 5;

// A list beyond kDefinitionMaxLists is dropped and the parse goes on; a name that only the dropped
// list carries later resolves to -1.
template <typename List>
void AppendList (std::vector<List>& lists, const List& list)
{
    if (lists.size() < kDefinitionMaxLists)
        lists.push_back (list);
}

// Gives the index of the first list with this name, ignoring case, or -1. An empty name gives -1
// at once, so an instrument without a reference cannot pick up an unnamed list. The search ends
// where an int16_t index would no longer fit.
template <typename List>
int16_t FindList (const std::vector<List>& lists, const juce::String& name)
{
    if (name.isEmpty())
        return -1;
    for (size_t i = 0; i < lists.size() && i < 32767; ++i)
        if (lists[i].GetName().equalsIgnoreCase (name))
            return (int16_t) i;
    return -1;
}

juce::String Attribute (const TTagText& tag, const char* name)
{
    juce::String v;
    GetAttribute (tag, name, v);
    return v;
}

// Numbers from a document are clamped before the cast, so 300 becomes 127 in an int8_t field
// instead of wrapping round to 44.
int16_t Clip16 (int v) { return (int16_t) std::clamp (v, -32768, 32767); }
int8_t Clip8 (int v) { return (int8_t) std::clamp (v, -128, 127); }
uint8_t ClipU8 (int v) { return (uint8_t) std::clamp (v, 0, 255); }

// Reads one articulation, for a switch list or for the names table. listKeySwitchOff is the off
// key of the enclosing list and stands in when the tag gives none; the caller passes -1 when no
// list is open.
TArticulationSwitch ReadArticulation (const TTagText& tag, int listKeySwitchOff, int middleC)
{
    TArticulationSwitch a;
    auto& p = a.playback;
    SetDefinitionText (a.name, kDefNameBytes, Attribute (tag, "name"));
    a.ksIndex = GetInt16Attribute (tag, "ksIndex", -1);
    p.keySwitch0 = Clip8 (GetPitchAttribute (tag, "keySwitch", -1, middleC));
    p.keySwitch1 = Clip8 (GetPitchAttribute (tag, "keySwitchOff", listKeySwitchOff, middleC));
    const int ctrl = GetIntAttribute (tag, "ctrlNum", -1);
    // One attribute names the controller for both switching on and switching off; only the two
    // values differ.
    p.ctrlNum0 = p.ctrlNum1 = Clip8 (ctrl);
    p.ctrlValue0 = ClipU8 (GetIntAttribute (tag, "ctrlValue", 0));
    p.ctrlValue1 = ClipU8 (GetIntAttribute (tag, "ctrlOffValue", 0));
    p.voiceNumber = Clip8 (GetIntAttribute (tag, "voiceNum", 0));
    p.pauseValue = ClipU8 (GetIntAttribute (tag, "pause", 0));
    p.tremolo = Clip8 (GetIntAttribute (tag, "tremoloNotes", 0));
    p.offsetClock0 = Clip8 (GetIntAttribute (tag, "onOffset", 0));
    p.offsetClock1 = Clip8 (GetIntAttribute (tag, "offOffset", 0));
    p.attackFromValue = GetInt16Attribute (tag, "attackFrom", 0);
    p.attackToValue = GetInt16Attribute (tag, "attackTo", 0);
    p.durValue = GetInt16Attribute (tag, "durationPct", 0);
    // Programs are 1-based in the file; -1 when absent.
    p.prgSwitch0 = Clip8 (GetIntAttribute (tag, "prgChg", 0) - 1);
    // The same shift as above: "1" gives 0 and "128" gives 127, while a written "0" gives -1 just
    // as absence does.
    p.prgSwitch1 = Clip8 (GetIntAttribute (tag, "prgChgOff", 0) - 1);
    // The place of a name in this array is the stored velocity type: 0 add, 1 set, 2 scale. The
    // first name present wins, so a tag with both velocityAdd and velocityScale is read as type 0.
    static constexpr const char* velocityNames[] = {"velocityAdd", "velocitySet", "velocityScale"};
    bool velocityGiven = false;
    for (int mode = 0; mode < 3 && ! velocityGiven; ++mode)
    {
        juce::String v;
        if (GetAttribute (tag, velocityNames[mode], v))
        {
            velocityGiven = true;
            p.velocityType = (uint8_t) mode;
            p.velValue = Clip16 (LeadingInt (v.toRawUTF8()));
        }
    }
    // The flags say which groups of values count. Attack, duration and pause count when they are
    // not zero, but velocity counts when its attribute is present, so velocitySet="0" still sets
    // 0x04.
    p.flags = 0;
    if (p.attackFromValue != 0 || p.attackToValue != 0)
        p.flags |= 0x01;
    if (p.durValue != 0)
        p.flags |= 0x02;
    if (velocityGiven)
        p.flags |= 0x04;
    if (p.pauseValue != 0)
        p.flags |= 0x20;
    return a;
}

TControllerEntry ReadController (const TTagText& tag)
{
    TControllerEntry c;
    SetDefinitionText (c.name, kDefNameBytes, Attribute (tag, "name"));
    c.cc = GetInt16Attribute (tag, "cc", -1);
    c.value = GetInt16Attribute (tag, "value", 0);
    c.on = GetInt16Attribute (tag, "on", 0);
    c.off = GetInt16Attribute (tag, "off", 0);
    return c;
}

// The parse of one slot: open lists, nesting, the pending instrument.
struct TDefinitionParse
{
    // Borrowed from the caller, so the slot must stay in place for as long as the parse runs.
    TDeviceDefinition& slot;
    int middleC;
    int level = 2;
    // The list names in force at each level. They stay text until EndInstrument looks them up,
    // because tags in an instrument's body can still replace them.
    juce::String listNames[kLevels][kListKinds];
    // Indices of the open containers in the slot's own vectors; -1 where none is open. Each new
    // entry copies them as its parents.
    int16_t menu = -1, subMenu = -1, section = -1, group = -1;
    TArticulationSwitchList articulationNames, articulationList;
    TControllerList controllerNames, controllerList;
    TKeySwitchList keySwitchNames, keySwitchList;
    TNoteNameList noteNames, noteNameList;
    bool articulationListOpen = false, controllerListOpen = false, keySwitchListOpen = false,
         noteNameListOpen = false;
    // The key of the last switch read in a key switch list, used by a following switch that gives
    // no key.
    int lastKey = 0;
    TInstrumentEntry pending;
    bool instrumentOpen = false;
    juce::String separator;

    TDefinitionParse (TDeviceDefinition& s, int mode) : slot (s), middleC (mode) {}

    void Run (const char* text, size_t size);
    void Tag (const TTagText& tag, TTagCursor& cursor, bool& done);
    // Builds the entry of a menu, submenu, section or group, stamped with the indices open at the
    // time of the call. Without the slot, articulation names cannot be looked up and are stored as
    // 0; the group asks for the slot because its instruments inherit its articulations.
    TInstrumentEntry MenuEntry (const TTagText& tag, bool withSlot)
    {
        TInstrumentEntry e;
        ParseInstrumentAttributes (tag, e, withSlot ? &slot : nullptr, middleC);
        e.menu = menu;
        e.subMenu = subMenu;
        e.section = section;
        e.group = group;
        return e;
    }
    // The index the next added entry will get, so it has to be taken before AddEntry. When the
    // list is full AddEntry drops the entry, and an index taken here may then refer to nothing;
    // users have to check it against the list's size.
    static int16_t NextIndex (const std::vector<TInstrumentEntry>& list)
    {
        return (int16_t) std::min<size_t> (list.size(), 32767);
    }
    void AddEntry (std::vector<TInstrumentEntry>& list, const TInstrumentEntry& e)
    {
        if (list.size() < kDefinitionMaxInstruments)
            list.push_back (e);
    }
    void BeginInstrument (const TTagText& tag);
    void EndInstrument();
};

void TDefinitionParse::Run (const char* text, size_t size)
{
    TTagCursor cursor (text, size);
    TTagText tag;
    bool done = false;
    while (! done && NextTag (cursor, tag))
        Tag (tag, cursor, done);
}

// Opens an instrument one level below its container and fills the pending entry in layers: the
// group's values, then the tag's own attributes. The entry reaches the slot only in EndInstrument.
void TDefinitionParse::BeginInstrument (const TTagText& tag)
{
    // Moves to the instrument's own row and copies the container's names into it, so that changes
    // made inside the instrument do not leak to its siblings. In a group the level goes from 3 to
    // 4, and EndInstrument takes it back to 3.
    level = std::min (level + 1, kLevels - 1);
    for (int k = 0; k < kListKinds; ++k)
        listNames[level][k] = listNames[std::max (0, level - 1)][k];
    // The group's entry supplies the defaults: with lownote="36" on the group, an instrument that
    // gives no lownote starts at 36. The index is checked against the size because a group dropped
    // from a full list still left its index in group.
    pending = (group >= 0 && (size_t) group < slot.groups.size()) ? slot.groups[(size_t) group] : TInstrumentEntry();
    pending.controller = group >= 0 && (size_t) group < slot.groups.size() ? pending.controller : TDefController();
    ParseInstrumentAttributes (tag, pending, &slot, middleC);
    pending.menu = menu;
    pending.subMenu = subMenu;
    pending.section = section;
    pending.group = group;
    if (separator.isNotEmpty())
    {
        // A separator belongs to the next instrument only, so it is cleared once handed over.
        SetDefinitionText (pending.separator, kDefNameBytes, separator);
        separator.clear();
    }
    juce::String v;
    if (GetAttribute (tag, "noteNameList", v))
        listNames[level][kNoteNameListName] = v;
    if (GetAttribute (tag, "keySwitchList", v))
        listNames[level][kKeySwitchListName] = v;
    if (GetAttribute (tag, "ctrlSwitchList", v))
        listNames[level][kControllerListName] = v;
    // In documents whose name has the prefix tested here, an instrument whose name ends in "+"
    // uses the "+" variant of its key switch list: "Strings" becomes "Strings+". A name that
    // already ends in "+" is left alone. This has to follow the attributes above, which may have
    // replaced the name.
    auto& ks = listNames[level][kKeySwitchListName];
    if (slot.GetDocumentName().startsWith ("Vienna") && pending.GetName().endsWith ("+") && ks.isNotEmpty()
        && ! ks.endsWith ("+"))
        ks << "+";
    // With no note name list inherited or given, a list named after the instrument itself is
    // tried. If there is none, the lookup in EndInstrument gives -1.
    if (listNames[level][kNoteNameListName].isEmpty())
        listNames[level][kNoteNameListName] = pending.GetName();
    instrumentOpen = true;
    if (tag.selfClosing)
        EndInstrument();
}

// Completes the pending instrument: turns its list names into indices and adds it to the slot.
// Only lists already closed are found. A closing tag with no instrument open does nothing, which
// also keeps the level from dropping twice.
void TDefinitionParse::EndInstrument()
{
    if (! instrumentOpen)
        return;
    instrumentOpen = false;
    pending.ownIndex = NextIndex (slot.instruments);
    // An instrument without a title shows its name; both fields are written with the same size,
    // kDefNameBytes.
    if (pending.title[0] == 0)
        std::memcpy (pending.title, pending.name, sizeof pending.title);
    const auto* names = listNames[level];
    pending.articulationList = FindList (slot.articulationLists, names[kArticulationListName]);
    pending.keySwitchList = FindList (slot.keySwitchLists, names[kKeySwitchListName]);
    pending.noteNameList = FindList (slot.noteNameLists, names[kNoteNameListName]);
    pending.controllerList = FindList (slot.controllerLists, names[kControllerListName]);
    AddEntry (slot.instruments, pending);
    level = std::max (0, level - 1);
}

// Handles one tag and changes the parse state or the slot; unknown tags fall through without
// effect. TagIs compares beginnings only, so the order of the tests matters:
// "<ArticulationSwitchList" has to come before "<Articulation", and "<Instruments" before
// "<Instrument". "<KeySwitch " and "<NoteName " carry a trailing space instead, which keeps them
// from matching the longer list tags.
void TDefinitionParse::Tag (const TTagText& tag, TTagCursor& cursor, bool& done)
{
    juce::String v;
    if (TagIs (tag, "<!"))
    {
        // A comment containing '>' was cut at that character; without the skip, tags written
        // inside the comment would be read as real ones.
        if (! tag.selfClosing)
            SkipComment (cursor);
    }
    else if (TagIs (tag, "<Device"))
    {
        slot.usesPatchNames = GetBoolAttribute (tag, "usesPatchNames", slot.usesPatchNames);
        slot.firstPatchNumber = GetInt16Attribute (tag, "firstPatchNumber", slot.firstPatchNumber);
        // The mode applies from here on: pitches read earlier in the document were taken in the
        // mode valid then.
        if (GetAttribute (tag, "middleC", v))
            SetMiddleC (v, middleC);
        if (GetAttribute (tag, "type", v) && v.equalsIgnoreCase ("MIDI"))
            slot.isMidiDevice = true;
    }
    else if (TagIs (tag, "<ArticulationNames"))
        articulationNames.Clear();
    else if (TagIs (tag, "</ArticulationNames"))
        AppendList (slot.articulationNames, articulationNames);
    else if (TagIs (tag, "<ArticulationSwitchList"))
    {
        articulationList = TArticulationSwitchList();
        SetDefinitionText (articulationList.name, kDefNameBytes, Attribute (tag, "name"));
        articulationList.keySwitchOff = (int16_t) GetPitchAttribute (tag, "keySwitchOff", -1, middleC);
        articulationList.keySwitchRoot = (int16_t) GetPitchAttribute (tag, "keySwitchRoot", -1, middleC);
        articulationListOpen = true;
    }
    else if (TagIs (tag, "</ArticulationSwitchList"))
    {
        if (articulationListOpen)
            AppendList (slot.articulationLists, articulationList);
        articulationListOpen = false;
    }
    else if (TagIs (tag, "<Articulation"))
    {
        // Inside a switch list the articulation takes the list's off key as its default. Outside
        // one it goes to the names table, whose order gives the numbers that instruments store.
        if (articulationListOpen)
            articulationList.Add (ReadArticulation (tag, articulationList.keySwitchOff, middleC));
        else
            articulationNames.Add (ReadArticulation (tag, -1, middleC));
    }
    else if (TagIs (tag, "<ControllerNames"))
        controllerNames.Clear();
    else if (TagIs (tag, "</ControllerNames"))
        AppendList (slot.controllerNames, controllerNames);
    else if (TagIs (tag, "<KeySwitchNames"))
        keySwitchNames.Clear();
    else if (TagIs (tag, "</KeySwitchNames"))
        AppendList (slot.keySwitchNames, keySwitchNames);
    else if (TagIs (tag, "<NoteNames"))
        noteNames.Clear();
    else if (TagIs (tag, "</NoteNames"))
        AppendList (slot.noteNames, noteNames);
    else if (TagIs (tag, "<ControllerSwitchList"))
    {
        controllerList.Clear();
        SetDefinitionText (controllerList.name, kDefNameBytes, Attribute (tag, "name"));
        controllerListOpen = true;
    }
    else if (TagIs (tag, "</ControllerSwitchList"))
    {
        if (controllerListOpen)
            AppendList (slot.controllerLists, controllerList);
        controllerListOpen = false;
    }
    else if (TagIs (tag, "<Controller"))
    {
        const auto c = ReadController (tag);
        // At level 3 (directly in a section) or 4 (in a group) an open instrument takes the
        // controller as its own, replacing one inherited from the group. Otherwise it goes to the
        // open list, or else to the names table.
        if (instrumentOpen && (level == 3 || level == 4))
        {
            std::memcpy (pending.controller.name, c.name, sizeof c.name);
            pending.controller.cc = c.cc;
            pending.controller.value = c.value;
            pending.controller.on = c.on;
            pending.controller.off = c.off;
        }
        else if (controllerListOpen)
            controllerList.Add (c);
        else
        {
            controllerNames.Add (c);
            if (DefinitionText (c.name, kDefNameBytes).equalsIgnoreCase ("Legato"))
            {
                // The "Legato" entry of the names table also sets the device-wide legato
                // controller; if there are several, the last one stands.
                slot.legatoController = c.cc;
                slot.legatoOn = c.on;
                slot.legatoOff = c.off;
            }
        }
    }
    else if (TagIs (tag, "<KeySwitchList"))
    {
        keySwitchList = TKeySwitchList();
        SetDefinitionText (keySwitchList.name, kDefNameBytes, Attribute (tag, "name"));
        keySwitchList.keySwitchOff = (int16_t) GetPitchAttribute (tag, "keySwitchOff", -1, middleC);
        keySwitchList.keySwitchRoot = (int16_t) GetPitchAttribute (tag, "keySwitchRoot", 0, middleC);
        keySwitchListOpen = true;
    }
    else if (TagIs (tag, "<KeySwitch "))
    {
        TKeySwitchEntry k;
        SetDefinitionText (k.name, kDefNameBytes, Attribute (tag, "name"));
        if (keySwitchListOpen)
        {
            // A switch without a key repeats the previous one: after key="24", a tag with no key
            // is also stored with 24.
            lastKey = GetPitchAttribute (tag, "key", lastKey, middleC);
            k.key = (int16_t) lastKey;
            k.index = GetInt16Attribute (tag, "ksIndex", -1);
            keySwitchList.Add (k);
        }
        else
        {
            k.key = (int16_t) GetPitchAttribute (tag, "key", 0, middleC);
            k.index = GetInt16Attribute (tag, "ksIndex", -1);
            keySwitchNames.Add (k);
            if (DefinitionText (k.name, kDefNameBytes).equalsIgnoreCase ("Legato"))
            {
                // As with the controllers, the "Legato" entry among the names sets the device's
                // legato keys, -1 for a side that is not given.
                slot.legatoKeyOn = (int16_t) GetPitchAttribute (tag, "on", -1, middleC);
                slot.legatoKeyOff = (int16_t) GetPitchAttribute (tag, "off", -1, middleC);
            }
        }
    }
    else if (TagIs (tag, "</KeySwitchList"))
    {
        if (keySwitchListOpen)
            AppendList (slot.keySwitchLists, keySwitchList);
        keySwitchListOpen = false;
    }
    else if (TagIs (tag, "<NoteNameList"))
    {
        noteNameList.Clear();
        SetDefinitionText (noteNameList.name, kDefNameBytes, Attribute (tag, "name"));
        noteNameListOpen = true;
    }
    else if (TagIs (tag, "<NoteName "))
    {
        TNoteNameEntry n;
        SetDefinitionText (n.name, kDefNameBytes, Attribute (tag, "name"));
        n.pitch = (int16_t) GetPitchAttribute (tag, "pitch", -1, middleC);
        n.menuBreak = GetInt16Attribute (tag, "menuBreak", 0);
        n.head = GetInt16Attribute (tag, "head", 0);
        n.position = GetInt16Attribute (tag, "pos", 0);
        n.voice = GetInt16Attribute (tag, "voice", 0);
        n.isDefault = GetInt16Attribute (tag, "default", 0);
        if (noteNameListOpen)
            noteNameList.Add (n);
        else
            noteNames.Add (n);
    }
    else if (TagIs (tag, "</NoteNameList"))
    {
        if (noteNameListOpen)
        {
            // Entries without a pitch hold -1 and are neither counted nor marked. With at most 16
            // pitched entries each of them becomes a default, so a list of 12 drums is marked
            // whole, while a list of 40 keeps just the defaults its tags gave.
            int pitched = 0;
            for (int i = 0; i < noteNameList.count; ++i)
                pitched += noteNameList.entries[(size_t) i].pitch >= 0 ? 1 : 0;
            if (pitched <= 16)
                for (int i = 0; i < noteNameList.count; ++i)
                    if (noteNameList.entries[(size_t) i].pitch >= 0)
                        noteNameList.entries[(size_t) i].isDefault = 1;
            AppendList (slot.noteNameLists, noteNameList);
        }
        noteNameListOpen = false;
    }
    else if (TagIs (tag, "<UsesArticulationSwitchList"))
        listNames[level][kArticulationListName] = Attribute (tag, "name");
    else if (TagIs (tag, "<UsesKeySwitchList"))
        listNames[level][kKeySwitchListName] = Attribute (tag, "name");
    else if (TagIs (tag, "<UsesControllerSwitchList"))
        listNames[level][kControllerListName] = Attribute (tag, "name");
    else if (TagIs (tag, "<UsesNoteNameList"))
        listNames[level][kNoteNameListName] = Attribute (tag, "name");
    else if (TagIs (tag, "<Instruments"))
    {
        if (GetAttribute (tag, "middleC", v))
            SetMiddleC (v, middleC);
        // Instruments placed directly under this tag have no container. Level 2 gives them row 3,
        // the same as those directly in a section.
        menu = subMenu = section = group = -1;
        level = 2;
    }
    else if (TagIs (tag, "</Instruments"))
        done = true;
    else if (TagIs (tag, "<Menu"))
    {
        // The index is set before MenuEntry runs, so the menu's entry carries its own index in
        // menu and -1 for the inner levels. Submenus and sections do the same.
        menu = NextIndex (slot.menus);
        subMenu = section = group = -1;
        AddEntry (slot.menus, MenuEntry (tag, false));
        level = 0;
    }
    else if (TagIs (tag, "</Menu"))
    {
        // What follows a closed level sits outside it.
        menu = subMenu = section = group = -1;
        level = 0;
    }
    else if (TagIs (tag, "<SubMenu"))
    {
        subMenu = NextIndex (slot.subMenus);
        section = group = -1;
        AddEntry (slot.subMenus, MenuEntry (tag, false));
        level = 1;
    }
    else if (TagIs (tag, "</SubMenu"))
    {
        subMenu = section = group = -1;
        level = 2;
    }
    else if (TagIs (tag, "<Section"))
    {
        section = NextIndex (slot.sections);
        group = -1;
        AddEntry (slot.sections, MenuEntry (tag, false));
        level = 2;
    }
    else if (TagIs (tag, "</Section"))
    {
        section = group = -1;
        level = 1;
    }
    else if (TagIs (tag, "<Group"))
    {
        // Unlike the other containers, a group is built while group is -1, so its own entry
        // carries no group index. The index is then taken before the entry is added.
        group = -1;
        auto e = MenuEntry (tag, true);
        group = NextIndex (slot.groups);
        AddEntry (slot.groups, e);
        level = 3;
    }
    else if (TagIs (tag, "</Group"))
    {
        group = -1;
        level = 2;
    }
    else if (TagIs (tag, "<Separator"))
        separator = Attribute (tag, "name");
    else if (TagIs (tag, "<Range"))
    {
        // The attributes are laid over the pending instrument, and what the tag does not give
        // stays as it was. Outside an instrument the tag has no effect.
        if (instrumentOpen)
            ParseInstrumentAttributes (tag, pending, &slot, middleC);
    }
    else if (TagIs (tag, "<Instrument"))
        BeginInstrument (tag);
    else if (TagIs (tag, "</Instrument"))
        EndInstrument();
}
} // namespace

void SetDefinitionText (char* field, int size, const juce::String& text)
{
    CopyUtf8Field (text, field, size);
}

juce::String DefinitionText (const char* field, int size) { return ReadUtf8Field (field, size); }

// Sets the middle-C mode to 0, 1 or 2 for "C3", "C4" or "C5". The comparison is exact, and other
// text leaves the mode unchanged.
void SetMiddleC (const juce::String& text, int& middleC)
{
    if (text == "C3")
        middleC = 0;
    else if (text == "C4")
        middleC = 1;
    else if (text == "C5")
        middleC = 2;
}

// Lays a tag's attributes over an entry. The entry's current values serve as the defaults, so an
// absent attribute keeps what a group or an earlier tag set. The slot is needed only to look up
// articulation names and may be null.
void ParseInstrumentAttributes (const TTagText& tag, TInstrumentEntry& e, const TDeviceDefinition* slot, int middleC)
{
    juce::String v;
    if (GetAttribute (tag, "name", v))
    {
        // A leading "*" is a mark, not part of the name: "*Flute" is stored as "Flute" with
        // starred set. A name without it clears an inherited mark.
        e.starred = v.startsWith ("*");
        SetDefinitionText (e.name, kDefNameBytes, e.starred ? v.substring (1) : v);
    }
    e.lowNote = (int16_t) GetPitchAttribute (tag, "lownote", e.lowNote, middleC);
    e.highNote = (int16_t) GetPitchAttribute (tag, "highnote", e.highNote, middleC);
    if (GetAttribute (tag, "ksoctave", v))
    {
        // The raise depends on the middle-C mode and is added after the clamp: a pitch of 36 is
        // stored as 38 in mode 0, 37 in mode 1 and 36 in mode 2. The result can therefore reach
        // 129.
        const int raise = middleC == 0 ? 2 : (middleC == 1 ? 1 : 0);
        e.ksOctave = (int16_t) (std::clamp (ParsePitchName (v, middleC), 0, 127) + raise);
    }
    e.legato = GetBoolAttribute (tag, "legato", e.legato);
    e.velocity = GetBoolAttribute (tag, "velocity", e.velocity);
    e.portamento = (int16_t) GetPortamentoAttribute (tag, "portamento", e.portamento);
    e.pitchOffset = GetInt16Attribute (tag, "pitch", e.pitchOffset);
    // Read after "pitch" and into the same field, so pitchOffset wins when a tag has both.
    e.pitchOffset = GetInt16Attribute (tag, "pitchOffset", e.pitchOffset);
    e.transpose = GetInt16Attribute (tag, "transpose", e.transpose);
    // Programs and channels are 1-based in the document and 0-based here: "1" is stored as 0 and
    // "0" as -1. An absent attribute keeps the inherited number.
    if (GetAttribute (tag, "prgChg", v))
        e.program = Clip16 (LeadingInt (v.toRawUTF8()) - 1);
    if (GetAttribute (tag, "channel", v))
        e.channel = Clip16 (LeadingInt (v.toRawUTF8()) - 1);
    if (GetAttribute (tag, "soundID", v))
    {
        // Cleared first, since a key shorter than the field would otherwise leave the end of an
        // inherited one behind.
        e.soundKey = {};
        if (v.startsWith ("keyboard") || v.contains ("stringed.harp"))
            e.keyboard = 1;
        const auto key = BuildSoundKey (v);
        for (size_t i = 0; i < e.soundKey.size() && i < key.size(); ++i)
            e.soundKey[i] = key[i];
    }
    // Replaces one byte of the bank and keeps the others, so each part can come from a different
    // layer. Starting from 0, bankHigh="1" and bankLow="2" give 0x01020000. Values are clamped to
    // 0..255 so that they cannot spill into the neighbouring byte.
    auto byteOf = [&tag] (const char* name, uint32_t current, int shift)
    {
        juce::String t;
        if (! GetAttribute (tag, name, t))
            return current;
        const uint32_t b = (uint32_t) std::clamp (LeadingInt (t.toRawUTF8()), 0, 255);
        return (current & ~(0xffu << shift)) | (b << shift);
    };
    e.bank = byteOf ("bankHigh", e.bank, 24);
    e.bank = byteOf ("bankLow", e.bank, 16);
    e.bank = byteOf ("bank100", e.bank, 8);
    if (GetAttribute (tag, "title", v))
        SetDefinitionText (e.title, kDefNameBytes, v);
    if (GetAttribute (tag, "abbr", v))
        SetDefinitionText (e.abbreviation, kDefNameBytes, v);
    if (GetAttribute (tag, "menuBreak", v))
        SetDefinitionText (e.menuBreak, kDefNameBytes, v);
    if (GetBoolAttribute (tag, "grandStaff", false))
        e.keyboard = 1;
    if (GetAttribute (tag, "clef", v))
    {
        // "grandStaff" is not a clef name of its own: it marks a keyboard instrument and sets both
        // clefs to treble (0). A known clef sets both as well, and an unknown one changes nothing.
        if (v.equalsIgnoreCase ("grandStaff"))
        {
            e.keyboard = 1;
            e.clef = e.secondClef = 0;
        }
        else if (const int clef = ClefFromName (v); clef >= 0)
            e.clef = e.secondClef = (int16_t) clef;
    }
    e.staffPitch = (int16_t) GetPitchAttribute (tag, "staffPitch", e.staffPitch, middleC);
    e.numLines = GetInt16Attribute (tag, "numLines", e.numLines);
    // Has to come after "clef", which sets both clefs; this attribute then changes the second one
    // alone.
    if (GetAttribute (tag, "transposeClef", v))
        if (const int clef = ClefFromName (v); clef >= 0)
            e.secondClef = (int16_t) clef;
    if (GetAttribute (tag, "Articulation", v))
    {
        // The list replaces the inherited articulations completely: places beyond its end are set
        // to 0. One space after a comma is dropped.
        auto names = juce::StringArray::fromTokens (v, ",", "");
        for (int i = 0; i < kDefinitionArticulations; ++i)
        {
            e.articulations[i] = 0;
            if (i >= names.size())
                continue;
            auto name = names[i];
            if (name.startsWith (" "))
                name = name.substring (1);
            if (slot == nullptr || slot->articulationNames.empty())
                continue;
            // The first names table of the device is the reference, so it has to be closed in the
            // document before the groups and instruments that name articulations.
            const auto& list = slot->articulationNames.front();
            for (int j = 0; j < list.count; ++j)
                if (DefinitionText (list.entries[(size_t) j].name, kDefNameBytes).equalsIgnoreCase (name))
                {
                    // Stored 1-based, leaving 0 for a name that was not found. With the table
                    // "Staccato", "Legato", the text "Legato, Staccato" gives 2, 1.
                    e.articulations[i] = (int16_t) (j + 1);
                    break;
                }
        }
    }
}

// Parses the whole text into the slot, starting in the given middle-C mode. It adds to the slot's
// lists and does not clear them first.
void ParseDeviceDefinition (const char* text, size_t size, TDeviceDefinition& slot, int middleC)
{
    TDefinitionParse parse (slot, middleC);
    parse.Run (text, size);
}

DeviceDefinitionState::DeviceDefinitionState() { Reset(); }

// Returns the table to its defaults, including the presence test and the folder, which
// LoadInstrumentDefinitions leaves as they are.
void DeviceDefinitionState::Reset()
{
    slots.clear();
    uviDocument = false;
    isDevicePresent = [] (const juce::String& name) { return IsPortDevicePresent (name); };
    folderOverride = juce::File();
}

// One table shared by all callers, built at the first call.
DeviceDefinitionState& DeviceDefinitionTable()
{
    static DeviceDefinitionState state;
    return state;
}

// Adds a slot for each device of one document and gives the number added. The document name is
// taken from the tags before the device, and serves as the device's name when it has none.
int ReadDefinitionDocument (const char* text, size_t size, const juce::String& fileName)
{
    auto& table = DeviceDefinitionTable();
    int added = 0;
    juce::String documentName;
    TTagCursor cursor (text, size);
    TTagText tag;
    while (NextTag (cursor, tag))
    {
        if (TagIs (tag, "<!"))
        {
            if (! tag.selfClosing)
                SkipComment (cursor);
        }
        else if (TagIs (tag, "<VSTNameDocument"))
        {
            documentName = Attribute (tag, "name");
        }
        else if (TagIs (tag, "<Device"))
        {
            auto deviceName = Attribute (tag, "name");
            if (deviceName.isEmpty())
                deviceName = documentName;
            // A device that is not present ends the document, and devices after it are not looked
            // at. "General MIDI" needs no port. An unset presence test counts as not present.
            if (deviceName != "General MIDI" && ! (table.isDevicePresent && table.isDevicePresent (deviceName)))
                return added;
            if (table.slots.size() >= (size_t) kDefinitionSlots)
                return added;
            table.slots.emplace_back();
            auto& slot = table.slots.back();
            SetDefinitionText (slot.deviceName, kDefLongNameBytes, deviceName);
            SetDefinitionText (slot.documentName, kDefLongNameBytes, documentName);
            slot.documentNames.push_back (slot.GetDocumentName());
            // Set before the parse, which uses them as the defaults for the attributes of the
            // Device tag.
            slot.usesPatchNames = false;
            slot.firstPatchNumber = 1;
            table.uviDocument = fileName.contains ("UVI");
            // The parse has a cursor of its own and starts at the beginning of the text, so lists
            // placed before the Device tag are read too. The scan here then goes on after the tag.
            ParseDeviceDefinition (text, size, slot, 1);
            ++added;
        }
    }
    return added;
}

// Rebuilds all slots from the folder and gives their number; 0 with an empty table when there is
// no folder. A document that cannot be read is passed over and the others still load.
int LoadInstrumentDefinitions()
{
    auto& table = DeviceDefinitionTable();
    table.slots.clear();
    table.uviDocument = false;
    const auto folder = table.folderOverride != juce::File() ? table.folderOverride
                                                               : platform::dataFolder ("Sound Maps");
    if (folder == juce::File() || ! folder.isDirectory())
        return 0;
    namespace fs = std::filesystem;
    std::error_code error;
    std::vector<fs::path> files;
    // Folder links are not followed, so a link cycle cannot make the walk endless.
    fs::recursive_directory_iterator it (fs::path (folder.getFullPathName().toStdString()),
                                         fs::directory_options::skip_permission_denied, error);
    for (; ! error && it != fs::recursive_directory_iterator(); it.increment (error))
    {
        std::error_code e2;
        if (! it->is_regular_file (e2))
            continue;
        const auto ext = juce::String (it->path().extension().string());
        if (ext.equalsIgnoreCase (".xml"))
            files.push_back (it->path());
        // Bounds the list, and with it the time and memory spent on a huge folder tree.
        if (files.size() > 100000)
            break;
    }
    // The order of a directory walk is not defined. Sorting makes the slot order repeatable, and
    // also which documents get in when the slots run out.
    std::sort (files.begin(), files.end());
    for (const auto& path : files)
    {
        if (table.slots.size() >= (size_t) kDefinitionSlots)
            break;
        std::error_code e2;
        const auto size = fs::file_size (path, e2);
        if (e2 || size > kMaxDocumentBytes)
            continue;
        std::ifstream in (path, std::ios::binary);
        if (! in)
            continue;
        std::string bytes ((size_t) size, '\0');
        in.read (bytes.data(), (std::streamsize) size);
        // Cuts the buffer to what was really read, in case the file became shorter after its size
        // was taken.
        bytes.resize ((size_t) std::max<std::streamsize> (0, in.gcount()));
        ReadDefinitionDocument (bytes.data(), bytes.size(), juce::String (path.filename().string()));
    }
    return (int) table.slots.size();
}
} // namespace kantorel
