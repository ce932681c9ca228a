// Note values in clocks and with dots, the note-value menu and the clef keys.

#include "widgets/ChooserState.h"
#include "widgets/NoteValues.h"

#include <gtest/gtest.h>

using namespace kantorel;

TEST (NoteValues, ClocksGiveIndexAndDots)
{
    struct Case
    {
        int clocks, index, dots;
    };
    // Index 0 is 3840 clocks and each further index halves it, so 480 is index 3. One dot makes
    // 720, two make 840. Values in between fall to the next lower one: 719 is a plain 480, and 479
    // is 240 with two dots (420). Below 30 the index stays at 7, and 8000 stays at index 0 with
    // two dots.
    const Case cases[] = {
        {3840, 0, 0}, {5760, 0, 1}, {480, 3, 0}, {720, 3, 1}, {840, 3, 2}, {479, 4, 2}, {300, 4, 0}, {719, 3, 0},
        {30, 7, 0},   {29, 7, 0},   {0, 7, 0},   {-60, 7, 0}, {8000, 0, 2}, {45, 7, 1},
    };
    for (const auto& c : cases)
    {
        int index = -1, dots = -1;
        NoteValueAndDots (c.clocks, index, dots);
        EXPECT_EQ (index, c.index) << c.clocks;
        EXPECT_EQ (dots, c.dots) << c.clocks;
        EXPECT_EQ (NoteValueIndexOf (c.clocks), c.index);
    }
}

TEST (NoteValues, DottedClocksWithTuplets)
{
    EXPECT_DOUBLE_EQ (DottedClocks (3, 0, 0, 0), 480.0);
    EXPECT_DOUBLE_EQ (DottedClocks (3, 1, 0, 0), 720.0);
    EXPECT_DOUBLE_EQ (DottedClocks (3, 2, 0, 0), 840.0);
    // A tuplet of 3 in the time of 2 scales the 240 clocks of index 4 by 2/3.
    EXPECT_DOUBLE_EQ (DottedClocks (4, 0, 3, 2), 160.0);
    EXPECT_DOUBLE_EQ (DottedClocks (2, 0, 0, 7), 960.0); // numerator 0: no tuplet
    EXPECT_EQ (NoteValueClocks (7), 30);
    // Indices outside the table are held to its ends.
    EXPECT_EQ (NoteValueClocks (40), 30);
    EXPECT_EQ (NoteValueClocks (-1), 3840);
}

TEST (NoteValues, DigitKeysGiveClefs)
{
    // The position is the digit. 3 and 7 have no clef, and 5 and 6 give 6 and 5.
    const int kinds[] = {0, 1, 2, -1, 3, 6, 5, -1, 4};
    for (int d = 0; d <= 8; ++d)
        EXPECT_EQ (ClefOfDigitKey ((juce::juce_wchar) ('0' + d)), kinds[d]);
    EXPECT_EQ (ClefOfDigitKey ('9'), -1);
    EXPECT_EQ (ClefOfDigitKey ('a'), -1);
}

TEST (NoteValues, PopupTicksTheCurrentAndStoresAChoice)
{
    juce::StringArray items;
    int answer = 5;
    // Stands in for showing the menu: it records the id, text and tick of each item and returns
    // answer as the chosen id.
    Choosers().menuRunner = [&] (juce::PopupMenu& menu) {
        items.clear();
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            items.add (juce::String (it.getItem().itemID) + it.getItem().text + (it.getItem().isTicked ? "*" : ""));
        return answer;
    };
    int value = 3;
    EXPECT_TRUE (ChooseNoteValuePopup ({10, 10}, value));
    EXPECT_EQ (value, 5);
    EXPECT_EQ (items.size(), 7);
    EXPECT_EQ (items[0], "2Half Note");
    EXPECT_EQ (items[1], "3Quarter Note*");
    EXPECT_EQ (items[6], "8One Twenty Eighth Note");
    // An answer of 0 means the menu was dismissed, so value must stay as it was.
    answer = 0;
    EXPECT_FALSE (ChooseNoteValuePopup ({10, 10}, value));
    EXPECT_EQ (value, 5);
}
