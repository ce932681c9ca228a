#include "support/ProcessState.h"

#include "app/ResetAll.h"
#include "platform/Fonts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace kantorel::test
{
namespace
{
std::vector<std::function<void()>>& ProcessSetUps()
{
    static std::vector<std::function<void()>> setUps;
    return setUps;
}
} // namespace

void ResetProcessState()
{
    ResetAll();
    // The look-and-feel stays installed through the reset; a test may have put another
    // one in as the default or given ours another sans-serif family.
    auto& fonts = platform::Fonts();
    if (fonts.lookAndFeel != nullptr)
    {
        if (&juce::LookAndFeel::getDefaultLookAndFeel() != fonts.lookAndFeel.get())
            juce::LookAndFeel::setDefaultLookAndFeel (fonts.lookAndFeel.get());
        if (fonts.lookAndFeel->sansSerifFamily().isNotEmpty())
            fonts.lookAndFeel->setSansSerifFamily ({});
    }
    for (auto& setUp : ProcessSetUps())
        setUp();
}

bool AddProcessSetUp (std::function<void()> setUp)
{
    ProcessSetUps().push_back (std::move (setUp));
    return true;
}
} // namespace kantorel::test
