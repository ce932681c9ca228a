/*
 * Draws a translucent staff rectangle over a parent component; ShowOn places it, MoveBy then
 * shifts it, and mouse events pass through to what lies beneath.
 */
#include "edit/DragStaff.h"

namespace kantorel
{
CDragStaff::CDragStaff()
{
    setInterceptsMouseClicks (false, false);
    setAlpha (0.5f);
    setComponentID ("DragStaff");
}

void CDragStaff::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::skyblue);
    g.setColour (juce::Colours::grey);
    g.drawRect (getLocalBounds(), 1);
}

void CDragStaff::ShowOn (juce::Component& parent, juce::Rectangle<int> bounds)
{
    setBounds (bounds);
    parent.addAndMakeVisible (this);
    toFront (false);
}

void CDragStaff::MoveBy (int dy)
{
    // Steps add up: 5 then -2 moves it 3.
    setTopLeftPosition (getX(), getY() + dy);
}
} // namespace kantorel
