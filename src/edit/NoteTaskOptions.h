#pragma once
// The options of the stem and key signature tasks: process-wide values that their dialogs
// fill and keep until the program ends. The dialog hooks let the tests answer a dialog;
// empty hooks run the dialogs of this floor.

#include <cstdint>
#include <functional>

namespace kantorel
{
struct TKeySigChoice;

struct NoteTaskOptionsData
{
    static constexpr int kDefaultStemHeight = 14;
    // The stem height of Stem Height, quarter spaces.
    int stemHeight = kDefaultStemHeight;

    // Set Key Signature.
    int cancelMode = 1;           // 0 "None", 1 "All", 2 "Only changed"
    bool naturalsBeforeBar = true;
    bool respellUp = true;        // the direction of "Transpose"
    bool allStaves = false;
    bool transpose = false;
    bool opaque = false;
    bool warningAtBreaks = true;
    bool courtesyAtEnd = false;

    // Shown the height in quarter spaces, writes the chosen one; false cancels.
    std::function<bool (int& height)> runStemDialog;
    // Shown the task's choice (range, key, flags), writes it back; false cancels.
    std::function<bool (TKeySigChoice& choice)> runKeySigDialog;

    void Reset() { *this = NoteTaskOptionsData {}; }
};
NoteTaskOptionsData& NoteTaskOptions();
} // namespace kantorel
