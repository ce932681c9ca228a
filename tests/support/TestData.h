#pragma once
// Where tests find the data folder, the project's own fixtures and the shared corpora.

#include <juce_core/juce_core.h>

namespace kantorel::test
{
juce::File sourceDir();  // the project's root
juce::File fixture (const juce::String& relativePath); // tests/data/<relativePath>
juce::File corpusDir();  // ../shared/corpus beside the project
juce::File dataDir();    // the data folder laid out by scripts/setup
} // namespace kantorel::test
