#pragma once
// Which code points a font has, read from its character map through FreeType (the
// framework's glyph widths cannot tell on Linux: a missing glyph still has a width).

#include "platform/Fonts.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace kantorel::platform
{
// The code points the font file's Unicode character map maps to a glyph, ascending,
// surrogates skipped; empty for data FreeType cannot open.
std::vector<uint32_t> fontCodePoints (const void* data, size_t size);

// The code points of a bundled family (empty when it is not bundled).
std::vector<uint32_t> bundledFontCodePoints (const juce::String& family);

// The code points of an installed family (the best match fontconfig finds for the name
// and style), ascending, surrogates skipped; empty when nothing matches.
std::vector<uint32_t> installedFontCodePoints (const juce::String& family, bool bold, bool italic);

// The vertical metrics of an installed family's file; nullopt when fontconfig has no file
// of that family or the file cannot be read.
std::optional<OpenTypeMetrics> installedFontMetrics (const juce::String& family, bool bold, bool italic);

// Whether a sorted list of code points holds c.
bool coversCodePoint (const std::vector<uint32_t>& codePoints, uint32_t c);
} // namespace kantorel::platform
