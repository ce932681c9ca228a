// Instrument-definition documents: the tag scanner's rules, the grammar of the elements,
// the capacities of the lists, and loading a folder of documents.

#include "playback/DeviceDefinition.h"
#include "files/PlaybackServices.h"
#include "playback/PortDefinitions.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

using namespace kantorel;

namespace
{
// Gives the number of devices the reader took from the text. Each read adds its slots behind those
// already in the table, so a test that expects its document in slot 0 needs an empty table first.
int Read (const std::string& text, const juce::String& file = "test.xml")
{
    return ReadDefinitionDocument (text.data(), text.size(), file);
}

// The checked at() throws for a slot that was not filled, also for a negative index, which the
// cast turns into a huge one. The reference points into the shared table and must not be used
// after the table is cleared or reset.
const TDeviceDefinition& Slot (int i) { return DeviceDefinitionTable().slots.at ((size_t) i); }

// Callers inspect the tag after the temporary string behind the text is gone, so a TTagText has to
// hold its own characters and not point into the source.
TTagText TagOf (const std::string& text)
{
    TTagCursor c (text.data(), text.size());
    TTagText tag;
    NextTag (c, tag);
    return tag;
}
} // namespace

TEST (DefinitionScanner, TagsAttributesAndTheirRules)
{
    // One tag gathers the scanner's cases: text before the '<' is skipped, known entities are
    // decoded, and the unknown "&x" stays as written.
    const auto tag = TagOf (R"(junk <Instrument name="a&gt;b&amp;c&x" lownote="C4" prgChg="12x" q='1' s = "2"/>)");
    EXPECT_TRUE (tag.selfClosing);
    // TagIs compares a prefix and ignores case: "<Instr" fits the tag, while "<Instruments" is
    // longer than the tag's own name and does not. Code telling a name from a longer one that
    // starts with it must mind the order of its checks.
    EXPECT_TRUE (TagIs (tag, "<instrument"));
    EXPECT_TRUE (TagIs (tag, "<Instr"));
    EXPECT_FALSE (TagIs (tag, "<Instruments"));
    juce::String v;
    ASSERT_TRUE (GetAttribute (tag, "name", v));
    EXPECT_EQ (v, "a>b&c&x");
    // The last argument selects the octave numbering. In mode 1 middle C is C4, so "C4" is 60; in
    // mode 0 it is C3, so the same text lies an octave higher, at 72. The -1 is the answer for an
    // absent attribute.
    EXPECT_EQ (GetPitchAttribute (tag, "lownote", -1, 1), 60);
    EXPECT_EQ (GetPitchAttribute (tag, "lownote", -1, 0), 72);
    // The leading digits count and the rest is ignored, so "12x" reads as 12 and not as the
    // default -5.
    EXPECT_EQ (GetIntAttribute (tag, "prgChg", -5), 12);
    // Single quotes and blanks around '=' make the attribute absent.
    EXPECT_EQ (GetIntAttribute (tag, "q", -5), -5);
    EXPECT_EQ (GetIntAttribute (tag, "s", -5), -5);
    // A '>' inside quotes does not end the tag; '-' before '>' closes it.
    const auto quoted = TagOf (R"(<Device name="x>y" -->)");
    EXPECT_TRUE (quoted.selfClosing);
    ASSERT_TRUE (GetAttribute (quoted, "name", v));
    EXPECT_EQ (v, "x>y");
}

TEST (DefinitionScanner, LongAndUnterminatedTagsStayInBounds)
{
    // The filler pushes the name attribute beyond the 255 characters a tag keeps. The attribute is
    // then absent, not read from beyond the kept text.
    std::string longTag = "<Instrument " + std::string (1000, 'a') + " name=\"late\">";
    auto tag = TagOf (longTag);
    EXPECT_EQ (tag.length, 255);
    juce::String v;
    EXPECT_FALSE (GetAttribute (tag, "name", v)); // past the cut
    // With neither a closing quote nor a '>', the value runs to the end of the text and is still
    // delivered.
    tag = TagOf ("<Instrument name=\"open");
    EXPECT_TRUE (GetAttribute (tag, "name", v));
    EXPECT_EQ (v, "open");
    // A default cursor has no text behind it; NextTag must answer false without reading anything.
    TTagCursor c;
    TTagText none;
    EXPECT_FALSE (NextTag (c, none));
}

TEST (DefinitionDocument, DeviceArticulationsAndInstruments)
{
    // The document holds several traps: a Device inside a comment, names that differ in case
    // between definition and use, an articulation that is defined nowhere, and an instrument after
    // the closing Instruments tag. One device with two instruments must come out.
    const std::string doc = R"(<?xml version="1.0"?>
<VSTNameDocument name="Doc One">
<!-- a comment with <Device name="Nope"> inside -->
<Device firstPatchNumber="0" usesPatchNames="yes" type="midi">
<ArticulationNames>
  <Articulation name="Legato"/><Articulation name="Pizz"/>
</ArticulationNames>
<ArticulationSwitchList name="Strings" keySwitchOff="C1">
  <Articulation name="pizzicato" keySwitch="C0" prgChg="1" velocityAdd="5" velocitySet="9"/>
  <Articulation name="arco" ctrlNum="20" ctrlValue="3" durationPct="80" pause="2"/>
</ArticulationSwitchList>
<Instruments>
  <Instrument name="*Violin" prgChg="41" channel="2" clef="treble" transposeClef="bass" soundID="strings.violin" Articulation="pizz, legato, nothing">
    <UsesArticulationSwitchList name="strings"/>
    <Controller name="Expr" cc="11" value="5"/>
  </Instrument>
  <Instrument name="Piano" clef="grandStaff"/>
</Instruments>
<Instrument name="After the end"/>
</VSTNameDocument>)";
    // A device is taken only when its name is among the connected ports. This one has no name of
    // its own, so the document's "Doc One" has to match output 2, or the read would give 0.
    PortDirectory().midiOutputCount = [] { return 3; };
    PortDirectory().midiOutputName = [] (int i, int) { return juce::String (i == 2 ? "Doc One" : "Other"); };
    ASSERT_EQ (Read (doc), 1);
    const auto& d = Slot (0);
    EXPECT_EQ (d.GetDeviceName(), "Doc One"); // no "name": the document's
    EXPECT_EQ (d.firstPatchNumber, 0);
    EXPECT_TRUE (d.usesPatchNames);
    EXPECT_TRUE (d.isMidiDevice);
    ASSERT_EQ (d.articulationLists.size(), 1u);
    const auto& list = d.articulationLists[0];
    ASSERT_EQ (list.count, 2);
    const auto& pizz = list.entries[0].playback;
    // Without a middleC attribute the keys follow mode 1, where C0 is 12 and C1 is 24.
    EXPECT_EQ (pizz.keySwitch0, 12);
    EXPECT_EQ (pizz.keySwitch1, 24); // the list's release key
    // Program numbers in a document count from 1 and are stored from 0, here 1 as 0. The list
    // names no program for the release, which leaves -1.
    EXPECT_EQ (pizz.prgSwitch0, 0);
    EXPECT_EQ (pizz.prgSwitch1, -1);
    EXPECT_EQ (pizz.velocityType, 0); // velocityAdd wins over velocitySet
    EXPECT_EQ (pizz.velValue, 5);
    EXPECT_EQ (pizz.flags, 0x04);
    const auto& arco = list.entries[1].playback;
    EXPECT_EQ (arco.ctrlNum0, 20);
    // The list has no release controller, so the articulation's own controller number fills both
    // places.
    EXPECT_EQ (arco.ctrlNum1, 20);
    EXPECT_EQ (arco.flags, 0x02 | 0x20);
    ASSERT_EQ (d.instruments.size(), 2u);
    const auto& violin = d.instruments[0];
    // The star in front of a name is a mark: it is taken off the name and kept in the starred
    // flag.
    EXPECT_EQ (violin.GetName(), "Violin");
    EXPECT_TRUE (violin.starred);
    // Program and channel both go from counting from 1 to counting from 0: 41 becomes 40 and 2
    // becomes 1.
    EXPECT_EQ (violin.program, 40);
    EXPECT_EQ (violin.channel, 1);
    EXPECT_EQ (violin.clef, 0);
    EXPECT_EQ (violin.secondClef, 1);
    // These are places in ArticulationNames counted from 1, in the order the instrument lists
    // them: "pizz" finds the second name, "legato" the first. The 0 stands for a name not found,
    // so it cannot be confused with the first entry.
    EXPECT_EQ (violin.articulations[0], 2);
    EXPECT_EQ (violin.articulations[1], 1);
    EXPECT_EQ (violin.articulations[2], 0);
    // Unlike the articulations above, the list index counts from 0, and "strings" finds the list
    // "Strings" whatever the case.
    EXPECT_EQ (violin.articulationList, 0);
    EXPECT_EQ (violin.controller.cc, 11);
    EXPECT_EQ (DefinitionText (violin.title, kDefNameBytes), "Violin");
    // The grandStaff clef is what sets the keyboard mark. ownIndex is the instrument's place in
    // the device's list, from 0.
    EXPECT_EQ (d.instruments[1].keyboard, 1);
    EXPECT_EQ (d.instruments[1].ownIndex, 1);
}

TEST (DefinitionDocument, MiddleCModeAndKeySwitchOctave)
{
    // middleC="C3" puts C3 at 60, three octaves above C0, so C0 is 60 - 36 = 24 here where the
    // default numbering gives 12.
    const std::string doc = R"(<VSTNameDocument name="M"><Device name="General MIDI" middleC="C3">
<KeySwitchList name="ks" keySwitchRoot="C0"><KeySwitch name="a" key="C0"/><KeySwitch name="b"/></KeySwitchList>
<Instruments><Instrument name="x" ksoctave="C-2" keySwitchList="ks"/></Instruments></Device></VSTNameDocument>)";
    ASSERT_EQ (Read (doc), 1);
    const auto& d = Slot (0);
    ASSERT_EQ (d.keySwitchLists.size(), 1u);
    EXPECT_EQ (d.keySwitchLists[0].entries[0].key, 24); // C0 with middle C "C3"
    EXPECT_EQ (d.keySwitchLists[0].entries[1].key, 24); // an absent key repeats the last
    EXPECT_EQ (d.instruments[0].ksOctave, 2);            // C-2 is 0 in mode 0, raised by 2
}

TEST (DefinitionDocument, NoteNameListsMarkSmallKitsDefault)
{
    // Builds a kit of n notes upwards from pitch 35 in which just the first is marked as default.
    // A higher count of defaults can therefore only come from the reader.
    auto kit = [] (int n)
    {
        std::string s = "<VSTNameDocument name=\"K\"><Device name=\"General MIDI\"><NoteNameList name=\"Kit\">";
        for (int i = 0; i < n; ++i)
            s += "<NoteName name=\"n\" pitch=\"" + std::to_string (35 + i) + "\"" + (i == 0 ? " default=\"1\"" : "") + "/>";
        return s + "</NoteNameList></Device></VSTNameDocument>";
    };
    struct Case
    {
        // Up to 16 entries the reader marks the whole kit as default; from 17 on the document's
        // own marks stand, here a single one.
        int entries, defaults;
    } cases[] = {{10, 10}, {16, 16}, {17, 1}};
    for (const auto& c : cases)
    {
        // Reads append, so without this the later cases would look at the first kit again through
        // Slot (0).
        DeviceDefinitionTable().slots.clear();
        ASSERT_EQ (Read (kit (c.entries)), 1);
        const auto& list = Slot (0).noteNameLists.at (0);
        int defaults = 0;
        for (int i = 0; i < list.count; ++i)
            defaults += list.entries[(size_t) i].isDefault;
        EXPECT_EQ (defaults, c.defaults) << c.entries;
    }
}

TEST (DefinitionDocument, CapacitiesAreCheckedAndTextsCutAtWholeCharacters)
{
    // Every list here is longer than its room: 300 key switches, a name of 64 bytes and eleven
    // articulation names. The document must still be read, with the surplus dropped.
    std::string s = "<VSTNameDocument name=\"C\"><Device name=\"General MIDI\"><KeySwitchNames>";
    for (int i = 0; i < 300; ++i)
        s += "<KeySwitch name=\"k\" key=\"1\"/>";
    s += "</KeySwitchNames><Instruments><Instrument name=\"";
    // 62 ASCII bytes and a two-byte character: the character does not fit in 63 bytes.
    s += std::string (62, 'x') + "\xc3\xa9" + "\" Articulation=\"a,b,c,d,e,f,g,h,i,j,k\"/></Instruments></Device></VSTNameDocument>";
    ASSERT_EQ (Read (s), 1);
    const auto& d = Slot (0);
    EXPECT_EQ (d.keySwitchNames.at (0).count, kDefinitionListEntries);
    EXPECT_EQ (std::strlen (d.instruments.at (0).name), 62u);
    // More than 256 devices: the table stays at 256.
    std::string many;
    // The devices are never closed; each Device tag begins the next one. One slot is already taken
    // by the document above, so 255 of these 300 still fit.
    for (int i = 0; i < 300; ++i)
        many += "<Device name=\"General MIDI\">";
    Read (many);
    EXPECT_EQ (DeviceDefinitionTable().slots.size(), (size_t) kDefinitionSlots);
}

TEST (DefinitionDocument, ClosedLevelsNoLongerHoldTheInstrumentsAfterThem)
{
    // Each instrument names the path it should get: menu, sub-menu, section, group.
    const std::string doc = R"(<VSTNameDocument name="Levels"><Device name="General MIDI"><Instruments>
<Menu name="Strings">
  <SubMenu name="Solo">
    <Section name="Violins">
      <Group name="First"><Instrument name="0 0 0 0"/></Group>
      <Instrument name="0 0 0 -1"/>
    </Section>
    <Instrument name="0 0 -1 -1"/>
  </SubMenu>
  <Instrument name="0 -1 -1 -1"/>
  <Section name="Loose"><Instrument name="0 -1 1 -1"/></Section>
  <Instrument name="0 -1 -1 -1 again"/>
</Menu>
<Instrument name="-1 -1 -1 -1"/>
</Instruments></Device></VSTNameDocument>)";
    // Indices count from 0 and -1 means no such level. Sections are numbered through the whole
    // list and not anew within each parent: "Violins" is 0, so "Loose" is 1 although it lies
    // directly in the menu.
    ASSERT_EQ (Read (doc, "Levels.xml"), 1);
    const auto& d = Slot (0);
    ASSERT_EQ (d.instruments.size(), 7u);
    for (const auto& e : d.instruments)
    {
        // The name is the expected path, split at blanks. The instrument called "again" has a
        // fifth word, hence the check for at least four.
        const auto path = juce::StringArray::fromTokens (e.GetName(), " ", "");
        ASSERT_GE (path.size(), 4) << e.GetName();
        EXPECT_EQ (e.menu, path[0].getIntValue()) << e.GetName();
        EXPECT_EQ (e.subMenu, path[1].getIntValue()) << e.GetName();
        EXPECT_EQ (e.section, path[2].getIntValue()) << e.GetName();
        EXPECT_EQ (e.group, path[3].getIntValue()) << e.GetName();
    }
}

// An instrument's level path names its sub-menu, section and group in the lookups, also in
// a second menu (whose levels do not come first in their lists).
TEST (DefinitionDocument, AnInstrumentsPathNamesItsLevels)
{
    // All levels of the second menu have index 1, not 0, because each level's list runs on across
    // the menus. A lookup that took the index as relative to its parent would find nothing for the
    // oboe.
    const std::string doc = R"(<VSTNameDocument name="Paths"><Device name="General MIDI"><Instruments>
<Menu name="Strings"><SubMenu name="Solo"><Section name="Violins"><Group name="First">
  <Instrument name="Violin"/></Group></Section></SubMenu></Menu>
<Menu name="Winds"><SubMenu name="Reeds"><Section name="Oboes"><Group name="Second">
  <Instrument name="Oboe"/></Group></Section></SubMenu></Menu>
</Instruments></Device></VSTNameDocument>)";
    ASSERT_EQ (Read (doc, "Paths.xml"), 1);
    const auto& d = Slot (0);
    ASSERT_EQ (d.instruments.size(), 2u);
    const struct
    {
        const char* subMenu;
        const char* section;
        const char* group;
    } expected[] = {{"Solo", "Violins", "First"}, {"Reeds", "Oboes", "Second"}};
    for (size_t i = 0; i < 2; ++i)
    {
        const auto& e = d.instruments[i];
        // The first two arguments are the port and the number of the definition within that port's
        // list; the level indices follow from the outside in.
        EXPECT_EQ (GetSubMenuName (0, 0, e.menu, e.subMenu), expected[i].subMenu) << e.GetName();
        EXPECT_EQ (GetSectionName (0, 0, e.menu, e.subMenu, e.section), expected[i].section) << e.GetName();
        EXPECT_EQ (GetGroupName (0, 0, e.menu, e.subMenu, e.section, e.group), expected[i].group) << e.GetName();
    }
    // Another menu's sub-menu, or no entry at all, has no name here.
    EXPECT_EQ (GetSubMenuName (0, 0, 0, d.instruments[1].subMenu), "");
    // The parents exist but group 7 is past the list, and below it the section is -1. Both must
    // give an empty name instead of an access out of range.
    EXPECT_EQ (GetGroupName (0, 0, 1, 1, 1, 7), "");
    EXPECT_EQ (GetSectionName (0, 0, 1, 1, -1), "");
}

TEST (DefinitionDocument, AbsentDevicesAreSkipped)
{
    // The outputs are called "Synth 0" to "Synth 2". An absent device takes no slot, so the second
    // read still lands in slot 0.
    PortDirectory().midiOutputCount = [] { return 3; };
    PortDirectory().midiOutputName = [] (int i, int) { return juce::String ("Synth ") + juce::String (i); };
    EXPECT_EQ (Read ("<VSTNameDocument name=\"A\"><Device name=\"Not Here\">"), 0);
    EXPECT_EQ (Read ("<VSTNameDocument name=\"A\"><Device name=\"Synth 2\">"), 1);
    EXPECT_EQ (Slot (0).GetDeviceName(), "Synth 2");
}

TEST (DefinitionDocument, LoadsFolderWithUpperCaseNamesAndSkipsOthers)
{
    // createTempFile only chooses a free name; the folder itself is made by the next call.
    auto folder = juce::File::createTempFile ("maps");
    folder.createDirectory();
    folder.getChildFile ("sub").createDirectory();
    folder.getChildFile ("sub/One.XML").replaceWithText ("<VSTNameDocument name=\"One\"><Device name=\"General MIDI\">");
    folder.getChildFile ("Two.xml").replaceWithText ("<VSTNameDocument name=\"Two\"><Device name=\"General MIDI\">");
    folder.getChildFile ("Three.txt").replaceWithText ("<VSTNameDocument name=\"Three\"><Device name=\"General MIDI\">");
    folder.getChildFile ("junk.xml").replaceWithText ("\x01\x02<<<<\"\"\">");
    // A folder link back to the folder itself does not make the walk endless.
    folder.createSymbolicLink (folder.getChildFile ("sub/cycle"), true);
    DeviceDefinitionTable().folderOverride = folder;
    // The two that count are One.XML in the sub-folder and Two.xml. Three.txt falls out by its
    // extension, and junk.xml is scanned but holds no device.
    EXPECT_EQ (LoadInstrumentDefinitions(), 2);
    // With false, symbolic links are not followed, so the cycle is removed as a link and not
    // walked into.
    folder.deleteRecursively (false);
    DeviceDefinitionTable().folderOverride = folder; // gone: nothing loads
    EXPECT_EQ (LoadInstrumentDefinitions(), 0);
}

TEST (DefinitionDocument, ShippedGeneralMidiDocument)
{
    DeviceDefinitionTable().folderOverride = test::sourceDir().getChildFile ("resources/data/Sound Maps");
    ASSERT_EQ (LoadInstrumentDefinitions(), 1);
    const auto& d = Slot (0);
    EXPECT_EQ (d.GetDeviceName(), "General MIDI");
    int programs = 0;
    // Entries without a program hold a negative number and are left out, so the 128 are the
    // melodic programs alone.
    for (const auto& e : d.instruments)
        programs += e.program >= 0 ? 1 : 0;
    EXPECT_EQ (programs, 128);
    std::vector<TNoteName> kit;
    ASSERT_TRUE (GetNoteNameList (0, 0, "Drum Set", {}, kit));
    // The General MIDI keys 35 to 81, then those General MIDI 2 adds (27 to 34, 82 to 87).
    ASSERT_EQ (kit.size(), 61u);
    EXPECT_EQ (kit.front().pitch, 35);
    // Keys 35 to 81 fill indices 0 to 46, then 27 to 34 start at index 47 and 82 to 87 close the
    // list: 47 + 8 + 6 = 61.
    EXPECT_EQ (kit[46].pitch, 81);
    EXPECT_EQ (kit[47].pitch, 27);
    EXPECT_EQ (kit.back().pitch, 87);
    // The program is asked for from 0 and shown from 1.
    EXPECT_EQ (GetProgramName (0, 0, -1, 0), "1 - Acoustic Grand Piano");

    // An instrument inserted from the document takes its clef: low strings, brass, winds
    // and basses are written in the bass clef, the viola in the alto clef; the others keep
    // the treble clef a track starts with (no clef named).
    const std::pair<const char*, int> clefs[] = {
        {"Violin", -1}, {"Viola", 2}, {"Cello", 1}, {"Contrabass", 1}, {"Timpani", 1}, {"Trombone", 1},
        {"Tuba", 1}, {"Bassoon", 1}, {"Acoustic Bass", 1}, {"Synth Bass 2", 1}, {"Flute", -1},
        {"Drum Set", 11}};
    for (const auto& [name, clef] : clefs)
    {
        // The init capture copies the name because C++17 lambdas cannot capture a structured
        // binding directly. A missing instrument gives null, so the check below reports its name
        // before the entry is used.
        const auto* entry = [&d, name = name]() -> const TInstrumentEntry*
        {
            for (const auto& e : d.instruments)
                if (e.GetName() == name)
                    return &e;
            return nullptr;
        }();
        ASSERT_NE (entry, nullptr) << name;
        EXPECT_EQ (entry->clef, clef) << name;
    }
}

TEST (PortLookups, EachPortFindsTheDefinitionsItsNameCalls)
{
    // Directory and definition table are shared by the whole program. The lambdas hold their own
    // copies of the name lists, and both objects are reset at the end so that later tests do not
    // see these ports.
    auto& ports = PortDirectory();
    const juce::StringArray outputs {"", "", "Synth 2", "Microsoft GS Wavetable Synth"};
    const juce::StringArray plugins {"ARIA Player", "ARIA Player (Multi)", "Kontakt 5", "Vienna Ensemble Pro",
                                     "Vienna Instruments Pro"};
    ports.midiOutputCount = [outputs] { return outputs.size(); };
    ports.midiOutputName = [outputs] (int i, int) { return outputs[i]; };
    ports.instrumentPluginCount = [plugins] { return plugins.size(); };
    ports.instrumentPluginName = [plugins] (int i, int) { return plugins[i]; };
    // The cases below name slots by number, so the table must be empty before the first read.
    DeviceDefinitionTable().Reset();
    const auto document = [] (const char* name, const char* device)
    {
        return "<VSTNameDocument name=\"" + std::string (name) + "\"><Device name=\"" + device + "\">";
    };
    Read (document ("GM A", "General MIDI"));           // slot 0
    Read (document ("GM B", "General MIDI"));           // 1
    Read (document ("Aria", "ARIA Player"));            // 2
    Read (document ("Kontakt", "Kontakt 5"));           // 3
    Read (document ("Same", "Synth 2"));                // 4
    Read (document ("Same", "Synth 2"));                // 5: the same document again
    Read (document ("VI", "Vienna Instruments Pro"));   // 6
    Read (document ("Gone", "Not Connected"));          // absent: no slot
    ASSERT_EQ (DeviceDefinitionTable().slots.size(), 7u);

    struct Case
    {
        // MIDI outputs use their index as port number; plug-ins start at 2000, so 2002 is the
        // third plug-in, "Kontakt 5". builtInAdded is the return value expected of
        // GetPortDefinitions.
        int port;
        TPortDefinitionList slots;
        bool builtInAdded;
    };
    const Case cases[] = {
        {0, {0, 1}, false},
        {2001, {2}, false},       // "ARIA Player (Multi)" takes the player's definitions
        {2002, {0, 3}, true},     // a Kontakt port lists the built-in player's first
        {2, {4}, false},          // two documents of one name give one definition
        {3, {0}, true},           // no definitions: the built-in player's alone
        {2003, {0, 1, 2, 3, 4, 6}, false}, // the ensemble server takes every definition
        {2004, {6}, false},       // the Vienna family
    };
    for (const auto& c : cases)
    {
        TPortDefinitionList list;
        EXPECT_EQ (GetPortDefinitions (c.port, list), c.builtInAdded) << c.port;
        EXPECT_EQ (list, c.slots) << c.port;
    }
    // Past a port's own list the General MIDI slots are counted from 0.
    EXPECT_EQ (FindDeviceDefinition (3, 0), &Slot (0));
    // Port 3 has a list of one, so 1 lies past it and is looked up among the General MIDI slots
    // {0, 1}, which gives slot 1. Number 2 is past both and gives null.
    EXPECT_EQ (FindDeviceDefinition (3, 1), &Slot (1));
    EXPECT_EQ (FindDeviceDefinition (3, 2), nullptr);
    EXPECT_EQ (FindDeviceDefinition (3, -1), nullptr);
    // Lookups of a port without a matching instrument answer empty.
    std::vector<TKeySwitchName> keys;
    EXPECT_FALSE (GetKeySwitchList (2, 0, "Nothing", {}, keys));
    EXPECT_EQ (GetProgramName (2, 0, 0, 5), "");

    // For the Microsoft synthesizer the start of the name is enough, so a different ending still
    // finds output 3. Other names must match in full: "Synth" does not find "Synth 2".
    EXPECT_EQ (MatchMidiOutputByName ("Microsoft GS Anything"), 3);
    EXPECT_EQ (MatchMidiOutputByName ("Synth 2"), 2);
    EXPECT_EQ (MatchMidiOutputByName ("Synth"), -1);
    DeviceDefinitionTable().Reset();
    ports.Reset();
}

TEST (PortLookups, OlderVoiceNamesTakeTheSpellingOfTheDefinition)
{
    auto& ports = PortDirectory();
    ports.midiOutputCount = [] { return 3; };
    ports.midiOutputName = [] (int i, int) { return juce::String (i == 2 ? "Doc One" : "Other"); };
    DeviceDefinitionTable().Reset();
    ASSERT_EQ (Read (R"(<VSTNameDocument name="Doc One"><Device name="Doc One"><Instruments>
<Instrument name="*Violin"/><Instrument name="Grand Piano"/></Instruments></VSTNameDocument>)"),
               1);
    // The installed lookups are shared state too and are taken out again by the PlaybackServices
    // reset at the end.
    InstallScoreFileLookups();
    struct Case
    {
        int port, n;
        const char* stored;
        const char* adapted;
    };
    // The comparison ignores case, a leading star and blanks at the ends; the answer is the
    // definition's spelling without its star. When nothing matches, the stored text comes back
    // unchanged.
    const Case cases[] = {
        {2, 0, "violin", "Violin"},
        {2, 0, "*VIOLIN", "Violin"},
        {2, 0, " grand piano ", "Grand Piano"},
        {2, 0, "Oboe", "Oboe"},        // not in the definition: kept
        {2, 1, "violin", "violin"},    // no such definition
        {2, -1, "violin", "violin"},
        {2, 0, "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ (AdaptVoiceName (0, c.port, c.n, c.stored), c.adapted) << c.stored << " " << c.n;
    PlaybackServices().Reset();
    DeviceDefinitionTable().Reset();
    ports.Reset();
}
