#pragma once
// The options of the pitch and rhythm rewrites (Transpose, Quantize and the tasks that
// read the quantize resolution): process-wide values that the dialogs fill and keep
// until the program ends; they are not stored in the preferences. The dialog hooks let
// the tests answer a dialog; empty hooks run the dialogs of this floor.

#include <cstdint>
#include <functional>

namespace kantorel
{
struct RewriteOptionsData
{
    // Transpose.
    bool transposeUp = false;
    bool transposeDiatonic = false;
    int16_t diatonicSteps = 0;  // 0 Unison .. 7 Octave
    int16_t chromaticIndex = 0; // 0 "Augmented Unison" .. 18 "Perfect Octave"
    // Quantize.
    int resolution = 3; // 0 Half, 1 Quarter, 2 Eighth, 3 Sixteenth, 4 ThirtySecond
    bool triplet = false;
    bool changeStarts = true;
    bool changeDurations = true;
    int strength = 90; // percent
    int window = 100;  // percent
    int swing = 50;    // percent
    int offset = 0;    // clocks

    // Answers a dialog instead of showing it: true confirms. Empty: the dialog runs.
    std::function<bool (RewriteOptionsData& options)> runTransposeDialog;
    std::function<bool (RewriteOptionsData& options)> runQuantizeDialog;

    void Reset() { *this = RewriteOptionsData{}; }
};
RewriteOptionsData& RewriteOptions();

// The quantize grid of the options: 960 >> resolution, two thirds of it with triplet.
int QuantizeGrid (const RewriteOptionsData& options);
} // namespace kantorel
