#pragma once
// The process-wide instrument table (196 rows): every track takes its picture from a row,
// and a track stores the row's number as its picture index, so the row order is part of
// the score file format. The state is empty until FillInstrumentTable copies the built-in
// rows into it (tests may fill it with rows of their own).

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
    int16_t code = 0;     // clef code: 0 treble, 1 bass, 3 tenor, 11 percussion
    int16_t program = 0;  // General MIDI program 0 to 127; -1 in percussion rows
    juce::String soundId; // dot-separated words, e.g. "keyboard.piano.grand"
    int32_t drumKey = -1; // General MIDI percussion key; -1 for pitched rows, 0 for kits
};

struct InstrumentTableState
{
    std::vector<TInstrumentRow> rows;
    void Reset() { rows.clear(); }
};
InstrumentTableState& InstrumentTable();

// Row r (0 to 195) of the built-in table; row 0 outside.
TInstrumentRow BuiltInInstrumentRow (int r);
// Replaces the state's rows with the 196 built-in rows.
void FillInstrumentTable();
} // namespace kantorel
