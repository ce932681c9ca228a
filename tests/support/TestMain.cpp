// The main of every suite: JUCE is initialised once, with the platform look-and-feel
// (bundled fonts, family mapping) as the default, as the program has it. Every test
// starts from freshly reset process-wide state.

#include "app/ResetAll.h"
#include "platform/Fonts.h"
#include "support/ProcessState.h"
#include "support/XvfbAtoms.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
class ResetBeforeEachTest : public ::testing::EmptyTestEventListener
{
    void OnTestStart (const ::testing::TestInfo&) override { kantorel::test::ResetProcessState(); }
};
} // namespace

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append (new ResetBeforeEachTest);
    const auto atoms = kantorel::test::keepWindowManagerAtoms(); // before JUCE opens the display
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        kantorel::platform::installPlatformLookAndFeel();
        result = RUN_ALL_TESTS();
        // Windows, documents and look-and-feels go while JUCE is still there.
        kantorel::ResetAll();
        kantorel::platform::Fonts().Reset();
    }
    return result;
}
