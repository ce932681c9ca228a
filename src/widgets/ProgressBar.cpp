/*
 * Paints the shared progress fraction as a filled strip and forwards progress steps to a callback
 * that may be unset.
 */
#include "widgets/ProgressBar.h"

#include "settings/ThemeColours.h"

namespace kantorel
{
ProgressState& Progress()
{
    static ProgressState state;
    return state;
}

CProgressBar::CProgressBar() { setInterceptsMouseClicks (false, false); }

void CProgressBar::paint (juce::Graphics& g)
{
    const double f = juce::jlimit (0.0, 1.0, Progress().fraction);
    if (f <= 0.0)
        return;
    auto colour = ThemeColour (3);
    if (colour.isTransparent())
        colour = juce::Colour (0xff30abd3);
    g.setColour (colour);
    // The fill starts at the left edge: 0.25 of 200 pixels paints 50.
    g.fillRect (0, 0, (int) (getWidth() * f), getHeight());
}

void StepProgressIfShown (double fraction)
{
    if (Progress().stepProgress)
        Progress().stepProgress (fraction);
}
} // namespace kantorel
