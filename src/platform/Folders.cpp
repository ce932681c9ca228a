/*
 * Finds the folder with the program's data and the one for the user's settings. The resolve
 * functions read environment, home and executable only through a FolderEnvironment, so they can
 * run on made-up values; dataRoot, dataFolder and userSettingsFolder feed them the real ones.
 * Nothing is cached, so each call looks again.
 */
#include "platform/Folders.h"

#include <cstdlib>

namespace kantorel::platform
{
namespace
{
// A variable set to an empty text counts as unset, so callers fall through to their defaults.
std::optional<juce::String> nonEmpty (const FolderEnvironment& env, const char* name)
{
    if (! env.getEnv)
        return std::nullopt;
    auto value = env.getEnv (name);
    if (value && value->isNotEmpty())
        return value;
    return std::nullopt;
}

bool isAbsolute (const juce::String& path) { return juce::File::isAbsolutePath (path); }
} // namespace

FolderEnvironment FolderEnvironment::current()
{
    FolderEnvironment env;
    env.getEnv = [] (const char* name) -> std::optional<juce::String> {
        if (const char* v = std::getenv (name))
            return juce::String::fromUTF8 (v);
        return std::nullopt;
    };
    env.executable = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    env.home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    env.isDirectory = [] (const juce::File& f) { return f.isDirectory(); };
    return env;
}

// Candidates are added in order of precedence and the first existing directory wins; an empty File
// means none exists. Relative paths are passed over, since they would depend on the working
// directory.
juce::File resolveDataRoot (const FolderEnvironment& env)
{
    juce::Array<juce::File> candidates;
    if (auto dir = nonEmpty (env, "KANTOREL_DATA_DIR"); dir && isAbsolute (*dir))
        candidates.add (juce::File (*dir));
    // An executable at /opt/k/bin/app gives /opt/k/share/kantorel, so an installed tree can be
    // moved as a whole.
    if (env.executable != juce::File())
        candidates.add (env.executable.getParentDirectory().getParentDirectory().getChildFile ("share/kantorel"));

    auto dataHome = nonEmpty (env, "XDG_DATA_HOME");
    if (dataHome && isAbsolute (*dataHome))
        candidates.add (juce::File (*dataHome).getChildFile ("kantorel"));
    else if (env.home != juce::File())
        candidates.add (env.home.getChildFile (".local/share/kantorel"));

    // With "/a:b:/c" the candidates are /a/kantorel and /c/kantorel. The defaults apply only when
    // the variable is unset or empty.
    auto dataDirs = nonEmpty (env, "XDG_DATA_DIRS").value_or ("/usr/local/share:/usr/share");
    for (auto& dir : juce::StringArray::fromTokens (dataDirs, ":", ""))
        if (dir.isNotEmpty() && isAbsolute (dir))
            candidates.add (juce::File (dir).getChildFile ("kantorel"));

    for (auto& c : candidates)
        if (env.isDirectory && env.isDirectory (c))
            return c;
    return {};
}

juce::File resolveUserSettingsFolder (const FolderEnvironment& env)
{
    if (auto config = nonEmpty (env, "XDG_CONFIG_HOME"); config && isAbsolute (*config))
        return juce::File (*config).getChildFile ("kantorel");
    return env.home.getChildFile (".config/kantorel");
}

juce::File dataRoot() { return resolveDataRoot (FolderEnvironment::current()); }

juce::File dataFolder (const juce::String& name)
{
    auto root = dataRoot();
    if (root == juce::File())
        return {};
    auto trimmed = name.trimCharactersAtStart ("/");
    if (trimmed.isEmpty())
        return root;
    // JUCE also takes a leading "~" as absolute, so "~/x" is refused, while "/x" passes and means
    // x below the root.
    if (isAbsolute (name) && ! name.startsWithChar ('/'))
        return {};
    for (auto& part : juce::StringArray::fromTokens (trimmed, "/", ""))
        if (part == "..")
            return {};
    // The result need not exist; only the root was checked.
    return root.getChildFile (trimmed);
}

juce::File userSettingsFolder()
{
    auto folder = resolveUserSettingsFolder (FolderEnvironment::current());
    folder.createDirectory();
    return folder;
}
} // namespace kantorel::platform
