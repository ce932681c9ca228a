// The key mappings a start sets up from the commands' default keys and the stored ones.

#include "app/ResetAll.h"
#include "app/MainWindow.h"
#include "settings/AppearancePrefs.h"
#include "settings/KeyMappingsXml.h"
#include "settings/Preferences.h"

#include <gtest/gtest.h>

using namespace kantorel;

namespace
{
// Turns text such as "ctrl + A" into a key press. It equals a default registered as 'a' because
// JUCE compares letter key codes without regard to case.
juce::KeyPress Key (const char* description)
{
    return juce::KeyPress::createFromDescription (description);
}

// Four commands: two default keys, one, one that the user moves, none.
class Commands : public juce::ApplicationCommandTarget
{
public:
    // Null ends the chain of targets, so the manager looks no further than this object.
    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands (juce::Array<juce::CommandID>& ids) override { ids.addArray ({ 0x1001, 0x1002, 0x1003, 0x1004 }); }
    void getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info) override
    {
        info.setInfo ("Command " + juce::String (id), {}, "Test", 0);
        if (id == 0x1001)
        {
            info.addDefaultKeypress ('a', juce::ModifierKeys::ctrlModifier);
            info.addDefaultKeypress ('b', juce::ModifierKeys::ctrlModifier);
        }
        else if (id == 0x1002)
            info.addDefaultKeypress ('c', juce::ModifierKeys::ctrlModifier);
        else if (id == 0x1003)
            info.addDefaultKeypress ('d', juce::ModifierKeys::ctrlModifier);
    }
    bool perform (const InvocationInfo&) override { return true; }
};

// Gives a test its own empty preferences folder and a loaded set of default preferences. A test
// creates its own command manager, so key assignments pass from one manager to the next only
// through the saved file.
struct KeyMappingsFixture : ::testing::Test
{
    juce::File folder = juce::File::createTempFile ("kantorel-keys");
    Commands target;

    KeyMappingsFixture()
    {
        // createTempFile only picks an unused path; the folder has to be made before anything is
        // saved in it.
        folder.createDirectory();
        Start();
    }
    ~KeyMappingsFixture() override
    {
        ResetAll(); // closes the preferences file, unwritten, before its folder goes
        folder.deleteRecursively();
    }
    // The preferences part of a start.
    void Start()
    {
        // The reset drops what an earlier start left in memory, so a second call sees only what
        // was written to disk. The folder is set before the load, which would otherwise not read
        // from the test's own folder.
        Settings().Reset();
        Settings().prefsFolder = folder;
        SetDefaultPreferences();
        LoadPreferences();
    }
    // Keys come back in the order they are assigned, and the array comparisons below depend on
    // that order as well as on the content.
    static juce::Array<juce::KeyPress> Keys (juce::ApplicationCommandManager& m, juce::CommandID id)
    {
        return m.getKeyMappings()->getKeyPressesAssignedToCommand (id);
    }
};
} // namespace

TEST_F (KeyMappingsFixture, WithNothingStoredEveryCommandHasItsDefaults)
{
    juce::ApplicationCommandManager manager;
    manager.registerAllCommandsForTarget (&target);
    SetUpKeyMappings (manager);
    EXPECT_EQ (Keys (manager, 0x1001), (juce::Array<juce::KeyPress> { Key ("ctrl + A"), Key ("ctrl + B") }));
    EXPECT_EQ (Keys (manager, 0x1002), juce::Array<juce::KeyPress> { Key ("ctrl + C") });
    EXPECT_TRUE (Keys (manager, 0x1004).isEmpty());
}

TEST_F (KeyMappingsFixture, CommandLeftWithoutKeysGetsItsFirstDefaultKeyBack)
{
    {
        // The first session lives in its own scope, so its manager is gone before the second start
        // and cannot pass on its assignments.
        juce::ApplicationCommandManager manager;
        manager.registerAllCommandsForTarget (&target);
        SetUpKeyMappings (manager);
        auto& keys = *manager.getKeyMappings();
        // Three cases are prepared: 0x1001 and 0x1002 lose all their keys, 0x1003 swaps ctrl + D
        // for ctrl + E, and 0x1004, which has no default, gains ctrl + F.
        keys.clearAllKeyPresses (0x1001);
        keys.clearAllKeyPresses (0x1002);
        keys.clearAllKeyPresses (0x1003);
        keys.addKeyPress (0x1003, Key ("ctrl + E"));
        keys.addKeyPress (0x1004, Key ("ctrl + F"));
        SavePreferences (&keys);
    }
    // Starts again from the file just saved, as a new run of the program would.
    Start();
    juce::ApplicationCommandManager manager;
    manager.registerAllCommandsForTarget (&target);
    SetUpKeyMappings (manager);
    // Only the first of two defaults comes back; a moved key stays where the user put it.
    EXPECT_EQ (Keys (manager, 0x1001), juce::Array<juce::KeyPress> { Key ("ctrl + A") });
    EXPECT_EQ (Keys (manager, 0x1002), juce::Array<juce::KeyPress> { Key ("ctrl + C") });
    EXPECT_EQ (Keys (manager, 0x1003), juce::Array<juce::KeyPress> { Key ("ctrl + E") });
    EXPECT_EQ (Keys (manager, 0x1004), juce::Array<juce::KeyPress> { Key ("ctrl + F") });
    // The default that 0x1003 gave up must not return beside its new key; 0 means that no command
    // owns ctrl + D.
    EXPECT_EQ (manager.getKeyMappings()->findCommandForKeyPress (Key ("ctrl + D")), 0);
}

namespace
{
// Wraps entries in the root element that the reader expects. The body goes in unescaped, so it
// must already be valid XML. A based value of "1" marks the entries as changes to the defaults,
// "0" as a list that does not build on them.
juce::String MappingXml (const juce::String& body, const char* based = "1")
{
    return juce::String ("<KEYMAPPINGS basedOnDefaults=\"") + based + "\">" + body + "</KEYMAPPINGS>";
}
} // namespace

TEST (StoredKeyMappings, OnlyWellFormedEntriesOfKnownCommandsAreRead)
{
    // Ids are stored as hexadecimal digits without a prefix, so "1001" in an entry is 0x1001 here.
    auto known = [] (int id) { return id >= 0x1001 && id <= 0x1004; };
    struct Case
    {
        const char* entry;
        bool read;
    } cases[] = {
        {R"(<MAPPING commandId="1001" key="ctrl + G"/>)", true},
        {R"(<UNMAPPING commandId="1002" key="ctrl + C"/>)", true},
        {R"(<MAPPING commandId="zz1001" key="ctrl + G"/>)", false},   // stray characters
        {R"(<MAPPING commandId="1 001" key="ctrl + G"/>)", false},
        {R"(<MAPPING commandId="100000001" key="ctrl + G"/>)", false}, // more than 32 bits
        {R"(<MAPPING commandId="2001" key="ctrl + G"/>)", false},     // no such command
        {R"(<MAPPING commandId="0" key="ctrl + G"/>)", false},
        {R"(<MAPPING key="ctrl + G"/>)", false},
        {R"(<MAPPING commandId="1001" key=""/>)", false},
        {R"(<MAPPING commandId="1001" key="ctrl + ctrl + ctrl + ctrl + ctrl + ctrl + ctrl + ctrl + ctrl + ctrl + G"/>)", false},
        {R"(<MAPPING commandId="1001"/>)", false},
        {R"(<BOGUS commandId="1001" key="ctrl + G"/>)", false},
    };
    for (const auto& c : cases)
    {
        const auto xml = juce::parseXML (MappingXml (c.entry));
        // The bad entries are still valid XML, so it is the reader that turns them down and not
        // the parser.
        ASSERT_NE (xml, nullptr) << c.entry;
        const auto list = ReadKeyMappings (*xml, known);
        EXPECT_EQ (list.entries.size(), c.read ? 1u : 0u) << c.entry;
        // A bad entry is counted as refused rather than dropped silently.
        EXPECT_EQ (list.refused, c.read ? 0 : 1) << c.entry;
    }
    // A different root element gives an empty list, not an error.
    const auto other = juce::parseXML ("<PREFS/>");
    EXPECT_TRUE (ReadKeyMappings (*other, known).entries.empty());
}

TEST (StoredKeyMappings, AKeyGoesToOneCommandAndTheCountIsBounded)
{
    auto known = [] (int) { return true; };
    // The first entry claims ctrl + G for 0x1001, so the one for 0x1002 is refused. The third
    // repeats the first owner and is kept, which leaves two entries and one refusal.
    const auto twice = juce::parseXML (MappingXml (R"(<MAPPING commandId="1001" key="ctrl + G"/><MAPPING commandId="1002" key="ctrl + G"/><MAPPING commandId="1001" key="ctrl + G"/>)"));
    const auto list = ReadKeyMappings (*twice, known);
    ASSERT_EQ (list.entries.size(), 2u);
    EXPECT_EQ (list.entries[0].command, 0x1001);
    EXPECT_EQ (list.entries[1].command, 0x1001);
    EXPECT_EQ (list.refused, 1);

    juce::String many;
    // Identical removals do not compete for a key, so only the limit can refuse any of them: the
    // 50 beyond it.
    for (int i = 0; i < kMaxStoredKeyMappings + 50; ++i)
        many << "<UNMAPPING commandId=\"1001\" key=\"ctrl + G\"/>";
    const auto big = juce::parseXML (MappingXml (many, "0"));
    const auto bounded = ReadKeyMappings (*big, known);
    EXPECT_FALSE (bounded.basedOnDefaults);
    EXPECT_EQ ((int) bounded.entries.size(), kMaxStoredKeyMappings);
    EXPECT_EQ (bounded.refused, 50);
}

TEST_F (KeyMappingsFixture, ADamagedStoreLeavesTheDefaultsAndTheSoundEntries)
{
    juce::ApplicationCommandManager manager;
    manager.registerAllCommandsForTarget (&target);
    auto& keys = *manager.getKeyMappings();
    // The stored entries are changes to the defaults, so the defaults have to be in place before
    // the restore.
    keys.resetToDefaultMappings();
    // A key stored for 0x1004 that is 0x1002's default moves there; a damaged id and a
    // second command for one key are left out.
    const auto xml = juce::parseXML (MappingXml (R"(<MAPPING commandId="1004" key="ctrl + C"/><MAPPING commandId="1x003" key="ctrl + H"/><MAPPING commandId="1003" key="ctrl + C"/><UNMAPPING commandId="1001" key="ctrl + B"/>)"));
    ASSERT_TRUE (RestoreKeyMappings (keys, *xml));
    EXPECT_EQ (Keys (manager, 0x1004), juce::Array<juce::KeyPress> { Key ("ctrl + C") });
    // The restore alone does not hand a default back to a command left without keys, unlike the
    // full set-up tested above.
    EXPECT_TRUE (Keys (manager, 0x1002).isEmpty());
    // Its entry asked for ctrl + C, which 0x1004 had claimed earlier in the list, so 0x1003 keeps
    // its default.
    EXPECT_EQ (Keys (manager, 0x1003), juce::Array<juce::KeyPress> { Key ("ctrl + D") });
    // The removal takes away only the named key, ctrl + B, and leaves the command's other default.
    EXPECT_EQ (Keys (manager, 0x1001), juce::Array<juce::KeyPress> { Key ("ctrl + A") });
    EXPECT_EQ (keys.findCommandForKeyPress (Key ("ctrl + H")), 0);
    const auto notMappings = juce::parseXML ("<MAPPINGS/>");
    // A wrong root element is reported by the return value, so a caller can tell it from a list
    // with nothing usable in it.
    EXPECT_FALSE (RestoreKeyMappings (keys, *notMappings));
}
