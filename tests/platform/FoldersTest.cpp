/*
 * Checks how the data root and the settings folder are chosen from environment variables, the
 * executable's place and the home folder. The first two tests give the resolvers a made-up machine
 * through callbacks, so the variables and directories of the real one don't decide the result. The
 * last test asks for the real data folder, which has to be laid out before it runs.
 */
#include "platform/Folders.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using kantorel::platform::FolderEnvironment;

namespace
{
struct FakeMachine
{
    std::map<std::string, juce::String> env;
    std::set<juce::String> dirs;

    // Both callbacks hold a pointer to this object, so the machine must outlive the environment it
    // hands out. They look at the members when called, not when made.
    FolderEnvironment environment() const
    {
        FolderEnvironment e;
        e.getEnv = [this] (const char* name) -> std::optional<juce::String> {
            auto it = env.find (name);
            if (it == env.end())
                return std::nullopt;
            return it->second;
        };
        e.executable = juce::File ("/opt/kantorel/bin/Kantorel");
        e.home = juce::File ("/home/ada");
        // Only an exact path counts: listing /data/k doesn't make /data a directory, so a case
        // must name each folder it wants found.
        e.isDirectory = [this] (const juce::File& f) { return dirs.count (f.getFullPathName()) > 0; };
        return e;
    }
};

struct DataRootCase
{
    const char* name;
    std::map<std::string, juce::String> env;
    std::set<juce::String> dirs;
    const char* expected; // "" for none found
};
} // namespace

TEST (Folders, DataRootFollowsTheResolutionOrder)
{
    // Several rows also list a folder of lower rank, to show that it loses. With XDG_DATA_DIRS as
    // /a:/b, /a/kantorel is absent, so /b/kantorel is taken ahead of the existing
    // /usr/share/kantorel.
    const DataRootCase cases[] = {
        { "override wins", { { "KANTOREL_DATA_DIR", "/data/k" } }, { "/data/k", "/opt/kantorel/share/kantorel", "/usr/share/kantorel" }, "/data/k" },
        { "missing override falls through", { { "KANTOREL_DATA_DIR", "/nowhere" } }, { "/opt/kantorel/share/kantorel" }, "/opt/kantorel/share/kantorel" },
        { "relative override ignored", { { "KANTOREL_DATA_DIR", "data" } }, { "/usr/share/kantorel" }, "/usr/share/kantorel" },
        { "beside the executable", {}, { "/opt/kantorel/share/kantorel", "/home/ada/.local/share/kantorel" }, "/opt/kantorel/share/kantorel" },
        { "xdg data home default", {}, { "/home/ada/.local/share/kantorel", "/usr/share/kantorel" }, "/home/ada/.local/share/kantorel" },
        { "xdg data home set", { { "XDG_DATA_HOME", "/xdg/home" } }, { "/xdg/home/kantorel", "/home/ada/.local/share/kantorel" }, "/xdg/home/kantorel" },
        { "xdg data dirs default order", {}, { "/usr/local/share/kantorel", "/usr/share/kantorel" }, "/usr/local/share/kantorel" },
        { "xdg data dirs set", { { "XDG_DATA_DIRS", "/a:/b" } }, { "/b/kantorel", "/usr/share/kantorel" }, "/b/kantorel" },
        { "nothing exists", {}, {}, "" },
    };
    for (auto& c : cases)
    {
        FakeMachine m { c.env, c.dirs };
        auto root = kantorel::platform::resolveDataRoot (m.environment());
        EXPECT_EQ (root.getFullPathName(), juce::String (c.expected)) << c.name;
    }
}

TEST (Folders, UserSettingsFolderUsesXdgConfigHome)
{
    FakeMachine m;
    EXPECT_EQ (kantorel::platform::resolveUserSettingsFolder (m.environment()).getFullPathName(), "/home/ada/.config/kantorel");
    m.env["XDG_CONFIG_HOME"] = "/cfg";
    EXPECT_EQ (kantorel::platform::resolveUserSettingsFolder (m.environment()).getFullPathName(), "/cfg/kantorel");
    // A relative value counts as unset, so the default under the home folder returns.
    m.env["XDG_CONFIG_HOME"] = "relative";
    EXPECT_EQ (kantorel::platform::resolveUserSettingsFolder (m.environment()).getFullPathName(), "/home/ada/.config/kantorel");
}

TEST (Folders, DataFolderStaysInsideTheRoot)
{
    auto root = kantorel::platform::dataRoot();
    ASSERT_TRUE (root.isDirectory()) << "scripts/setup lays out the data folder";
    EXPECT_EQ (kantorel::platform::dataFolder ("Resources"), root.getChildFile ("Resources"));
    EXPECT_EQ (kantorel::platform::dataFolder ("/Sound Maps/MIDI Devices"), root.getChildFile ("Sound Maps/MIDI Devices"));
    EXPECT_EQ (kantorel::platform::dataFolder ("../etc"), juce::File());
    // Starts in a real subfolder but ends one level above the root, so checking only the first
    // part of the name would miss it.
    EXPECT_EQ (kantorel::platform::dataFolder ("Resources/../../x"), juce::File());
    EXPECT_TRUE (kantorel::platform::dataFolder ("Resources").getChildFile ("GM Sounds").existsAsFile());
}
