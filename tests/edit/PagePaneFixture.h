#pragma once
// A page pane over the edit fixture's score, and mouse events at its points.

#include "EditFixture.h"
#include "edit/EditState.h"
#include "edit/PagePane.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>
#include <vector>

namespace kantorel::test
{
// A mouse event on c at p, pressed at downAt, of a number of clicks.
inline juce::MouseEvent At (juce::Component& c, juce::Point<int> p, juce::ModifierKeys mods, juce::Point<int> downAt,
                            int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p.toFloat(), mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now,
                             downAt.toFloat(), now, clicks, p != downAt);
}

// The pane shows page 0 of the score; the item commands it posts are kept in order.
class PagePaneFixture : public EditTest
{
protected:
    CPagePane pane;
    std::vector<std::pair<int, int>> commands;

    void SetUp() override
    {
        EditTest::SetUp();
        pane.setBounds (0, 0, score.GetPageWidthView() + 2, score.GetPageHeightView() + 2);
        pane.SetPage (0, false);
        EditState().executeCommand = [this] (int id, int param) { commands.push_back ({ id, param }); };
    }
};
} // namespace kantorel::test
