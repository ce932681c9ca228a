// The font list: one row per family of the font table; Return ends with the
// row, Escape with -1.

#include "settings/FontTable.h"
#include "widgets/FontListBox.h"

#include <gtest/gtest.h>

using namespace kantorel;

TEST (FontListBox, EndsWithTheClickedOrEnteredRowAndEscapeWithNone)
{
    FontTable().Reset();
    CFontListBox list;
    ASSERT_GT (list.getNumRows(), 2);
    EXPECT_EQ (list.getNumRows(), FontTable().families.size());
    EXPECT_EQ (list.getRowHeight(), 16);
    list.setBounds (0, 0, 200, 200);
    list.returnKeyPressed (2);
    EXPECT_EQ (list.result, 2);
    EXPECT_TRUE (list.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (list.result, -1);
}
