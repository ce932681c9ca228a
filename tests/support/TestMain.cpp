// The main of every suite: JUCE is initialised once, with the platform look-and-feel
// (bundled fonts, family mapping) as the default, as the program has it.

#include "platform/Fonts.h"
#include "support/XvfbAtoms.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    const auto atoms = kantorel::test::keepWindowManagerAtoms(); // before JUCE opens the display
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        kantorel::platform::installPlatformLookAndFeel();
        result = RUN_ALL_TESTS();
        kantorel::platform::Fonts().Reset();
    }
    return result;
}
