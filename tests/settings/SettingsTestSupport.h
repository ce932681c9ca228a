#pragma once
// Shared helpers of the settings tests: a temporary settings folder of each test's own and
// captured messages.

#include "app/ResetAll.h"
#include "settings/FontTable.h"
#include "settings/StepInputState.h"
#include "settings/AppearancePrefs.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <optional>
#include <juce_core/juce_core.h>

namespace kantorel::test
{
// Takes every settings message ("title: message") in place of the message box.
struct CapturedMessages : SettingsListener
{
    static inline juce::StringArray messages;
    bool ShowMessage (const juce::String& title, const juce::String& message) override
    {
        messages.add (title + ": " + message);
        return true;
    }
    // Joins the settings listeners (again after a reset of the settings).
    static void Install()
    {
        static CapturedMessages listener;
        Settings().listeners.add (&listener);
    }
};

class SettingsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = juce::File::createTempFile ("settings-test");
        ASSERT_TRUE (folder.createDirectory().wasOk());
        // Nothing here may reach the real user settings folder.
        if (const char* old = std::getenv ("XDG_CONFIG_HOME"))
            savedConfigHome = juce::String (old);
        setenv ("XDG_CONFIG_HOME", folder.getChildFile ("config").getFullPathName().toRawUTF8(), 1);
        Settings().prefsFolder = folder;
        CapturedMessages::messages.clear();
        CapturedMessages::Install();
    }
    void TearDown() override
    {
        ResetAll(); // closes the preferences file, unwritten, before its folder goes
        juce::LocalisedStrings::setCurrentMappings (nullptr);
        if (savedConfigHome)
            setenv ("XDG_CONFIG_HOME", savedConfigHome->toRawUTF8(), 1);
        else
            unsetenv ("XDG_CONFIG_HOME");
        folder.deleteRecursively();
    }
    int messageCount() const { return CapturedMessages::messages.size(); }
    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }
    juce::File write (const juce::String& name, const juce::String& text) const
    {
        auto f = file (name);
        EXPECT_TRUE (f.replaceWithText (text));
        return f;
    }

    juce::File folder;
    std::optional<juce::String> savedConfigHome;
};
} // namespace kantorel::test
