/*
 * Draws the splash image stretched over the window with a status line at the lower left, and runs
 * onClosed on destruction.
 */
#include "app/SplashScreen.h"

namespace kantorel
{
CSplashScreen::CSplashScreen (const juce::Image& img) : juce::SplashScreen ({}, img, false), image (img) {}

CSplashScreen::~CSplashScreen()
{
    // Calling an empty std::function throws, so an unset callback is skipped.
    if (onClosed)
        onClosed();
}

void CSplashScreen::paint (juce::Graphics& g)
{
    g.setOpacity (1.0f);
    g.drawImage (image, getLocalBounds().toFloat(), juce::RectanglePlacement (juce::RectanglePlacement::fillDestination));
    g.setColour (juce::Colour (0xffc0c0c0));
    g.drawSingleLineText (status, 10, getHeight() - 12);
}

void CSplashScreen::SetStatus (const juce::String& text)
{
    status = text;
    repaint();
}
} // namespace kantorel
