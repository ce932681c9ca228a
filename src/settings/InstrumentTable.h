#pragma once
// The process-wide instrument table of the instrument library (196 rows). It is empty
// unless a caller (or a test) fills it.

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace kantorel
{
constexpr int kInstrumentRowCount = 196;

struct TInstrumentRow
{
    juce::String displayName;
    juce::String picture; // picture resource name; several rows share one
    int32_t family = 0;   // 0 to 3 and 5 to 10 occur
    int16_t code = 0;
    int16_t program = 0;  // 0 to 127 for pitched rows
    juce::String soundId; // dot-separated words, e.g. "keyboard.piano.grand"
    int32_t drumKey = -1; // -1 for pitched rows
};

struct InstrumentTableState
{
    std::vector<TInstrumentRow> rows;
    void Reset() { rows.clear(); }
};
InstrumentTableState& InstrumentTable();
} // namespace kantorel
