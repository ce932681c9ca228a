// The key mappings a start sets up from the commands' default keys and the stored ones.

#include "app/ResetAll.h"
#include "app/MainWindow.h"
#include "settings/AppearancePrefs.h"
#include "settings/Preferences.h"

#include <gtest/gtest.h>

using namespace kantorel;

namespace
{
juce::KeyPress Key (const char* description)
{
    return juce::KeyPress::createFromDescription (description);
}

// Four commands: two default keys, one, one that the user moves, none.
class Commands : public juce::ApplicationCommandTarget
{
public:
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

struct KeyMappingsFixture : ::testing::Test
{
    juce::File folder = juce::File::createTempFile ("kantorel-keys");
    Commands target;

    KeyMappingsFixture()
    {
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
        Settings().Reset();
        Settings().prefsFolder = folder;
        SetDefaultPreferences();
        LoadPreferences();
    }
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
        juce::ApplicationCommandManager manager;
        manager.registerAllCommandsForTarget (&target);
        SetUpKeyMappings (manager);
        auto& keys = *manager.getKeyMappings();
        keys.clearAllKeyPresses (0x1001);
        keys.clearAllKeyPresses (0x1002);
        keys.clearAllKeyPresses (0x1003);
        keys.addKeyPress (0x1003, Key ("ctrl + E"));
        keys.addKeyPress (0x1004, Key ("ctrl + F"));
        SavePreferences (&keys);
    }
    Start();
    juce::ApplicationCommandManager manager;
    manager.registerAllCommandsForTarget (&target);
    SetUpKeyMappings (manager);
    // Only the first of two defaults comes back; a moved key stays where the user put it.
    EXPECT_EQ (Keys (manager, 0x1001), juce::Array<juce::KeyPress> { Key ("ctrl + A") });
    EXPECT_EQ (Keys (manager, 0x1002), juce::Array<juce::KeyPress> { Key ("ctrl + C") });
    EXPECT_EQ (Keys (manager, 0x1003), juce::Array<juce::KeyPress> { Key ("ctrl + E") });
    EXPECT_EQ (Keys (manager, 0x1004), juce::Array<juce::KeyPress> { Key ("ctrl + F") });
    EXPECT_EQ (manager.getKeyMappings()->findCommandForKeyPress (Key ("ctrl + D")), 0);
}
