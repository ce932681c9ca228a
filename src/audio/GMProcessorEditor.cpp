/*
 * Builds a player's window from a title, two labelled sliders and a resize corner on a gradient
 * background. The constructor sets up the children, registers as slider listener and starts the
 * timer; the destructor stops and unregisters again, and resized places everything.
 */
#include "audio/GMProcessorEditor.h"

#include "audio/GMProcessor.h"

namespace kantorel
{
CGMProcessorEditor::CGMProcessorEditor (CGMProcessor& p) : juce::AudioProcessorEditor (p)
{
    // The index counts from 0 and the title from 1: player 0 shows "GM Player 1".
    title.setText (p.getName() + " " + juce::String (p.GetPlayerIndex() + 1), juce::dontSendNotification);
    title.setColour (juce::Label::textColourId, juce::Colours::white);
    title.setFont (juce::Font (17.0f, juce::Font::bold));
    addAndMakeVisible (title);
    for (auto* s : {&gain, &delay})
    {
        s->setSliderStyle (juce::Slider::LinearHorizontal);
        s->setRange (0.0, 1.0, 0.01);
        s->addListener (this);
        addAndMakeVisible (*s);
    }
    gain.setName ("gain");
    delay.setName ("delay");
    // With false the label sits above its slider, in the space resized leaves under the title.
    gainLabel.attachToComponent (&gain, false);
    delayLabel.attachToComponent (&delay, false);
    constrainer.setSizeLimits (150, 150, 800, 300);
    corner = std::make_unique<juce::ResizableCornerComponent> (this, &constrainer);
    addAndMakeVisible (*corner);
    // Setting the size calls resized, which uses the corner, so the corner must exist by now.
    setSize (200, 15);
    startTimer (50);
}

CGMProcessorEditor::~CGMProcessorEditor()
{
    stopTimer();
    gain.removeListener (this);
    delay.removeListener (this);
}

void CGMProcessorEditor::paint (juce::Graphics& g)
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4a5a70), 0.0f, 0.0f, juce::Colour (0xff1c232e), 0.0f,
                                             (float) getHeight(), false));
    g.fillAll();
}

void CGMProcessorEditor::resized()
{
    title.setBounds (10, 4, 400, 25);
    gain.setBounds (20, 60, 150, 40);
    delay.setBounds (200, 60, 150, 40);
    corner->setBounds (getWidth() - 16, getHeight() - 16, 16, 16);
}
} // namespace kantorel
