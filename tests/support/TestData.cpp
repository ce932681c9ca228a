/*
 * Picks the folders tests read from: a set environment variable wins for the source, corpus and
 * data folders, and otherwise the path comes from the working directory or from sourceDir().
 */
#include "support/TestData.h"

#include <cstdlib>

namespace kantorel::test
{
namespace
{
juce::File fromEnv (const char* name, const juce::File& fallback)
{
    // An empty variable counts as unset, so the fallback applies.
    if (const char* v = std::getenv (name); v != nullptr && *v != 0)
        return juce::File (juce::String::fromUTF8 (v));
    return fallback;
}
} // namespace

juce::File sourceDir()
{
    return fromEnv ("KANTOREL_SOURCE_DIR", juce::File::getCurrentWorkingDirectory());
}

juce::File fixture (const juce::String& relativePath) { return sourceDir().getChildFile ("tests/data").getChildFile (relativePath); }

juce::File corpusDir() { return fromEnv ("KANTOREL_CORPUS_DIR", sourceDir().getSiblingFile ("shared").getChildFile ("corpus")); }

juce::File dataDir() { return fromEnv ("KANTOREL_DATA_DIR", sourceDir().getChildFile ("build/share/kantorel")); }
} // namespace kantorel::test
