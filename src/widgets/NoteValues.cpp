/*
 * Converts between clock counts and dotted note values, and turns digit keys or a popup menu into
 * selection numbers. The length conversions share one table: a length is matched to its base
 * entry, then the remainder decides the dots. No state is kept between calls.
 */
#include "widgets/NoteValues.h"

#include "widgets/ChooserState.h"

namespace kantorel
{
namespace
{
// Must stay in descending order, since NoteValueIndexOf takes the first entry that fits.
constexpr int kClocks[kNoteValueCount] = {3840, 1920, 960, 480, 240, 120, 60, 30};
} // namespace

int NoteValueClocks (int index)
{
    return kClocks[juce::jlimit (0, kNoteValueCount - 1, index)];
}

int NoteValueIndexOf (int clocks)
{
    for (int i = 0; i < kNoteValueCount; ++i)
        if (kClocks[i] <= clocks)
            return i;
    // Lengths under 30, zero and negatives included, fall to the shortest value.
    return kNoteValueCount - 1;
}

void NoteValueAndDots (int clocks, int& index, int& dots)
{
    index = NoteValueIndexOf (clocks);
    dots = 0;
    if (clocks <= 0)
        return;
    const double value = kClocks[index];
    if (clocks == kClocks[index] || clocks < 1.5 * value)
        return;
    // For base 960, 1440 to 1679 clocks give one dot, 1680 and up two.
    dots = clocks - 1.5 * value < value / 4.0 ? 1 : 2;
}

double DottedClocks (int index, int dots, int numerator, int denominator)
{
    const double value = NoteValueClocks (index);
    double total = value, part = value;
    for (int d = 0; d < juce::jlimit (0, 8, dots); ++d)
    {
        part /= 2.0;
        total += part;
    }
    // With 3 and 2, 1440 becomes 960; a zero numerator skips the scaling.
    if (numerator != 0)
        total = total * denominator / numerator;
    return total;
}

int ClefOfDigitKey (juce::juce_wchar key)
{
    static constexpr int kKinds[] = {0, 1, 2, -1, 3, 6, 5, -1, 4};
    return key >= '0' && key <= '8' ? kKinds[key - '0'] : -1;
}

bool ChooseNoteValuePopup (juce::Point<int> screenPoint, int& value)
{
    static const char* kNames[] = {"Half Note", "Quarter Note", "Eighth Note", "Sixteenth Note",
                                   "Thirty Second Note", "Sixty Fourth Note", "One Twenty Eighth Note"};
    juce::PopupMenu menu;
    for (int id = 2; id <= 8; ++id)
        menu.addItem (id, kNames[id - 2], true, id == value);
    const int chosen = RunChooserMenu (menu, {screenPoint.x, screenPoint.y, 10, 1});
    // Any other result leaves value untouched.
    if (chosen < 2 || chosen > 8)
        return false;
    value = chosen;
    return true;
}
} // namespace kantorel
