/*
 * Ends a modal call-out box by key or by a click outside. Such a click only sets a flag, which the
 * dismiss timer acts on at its next tick, so clicks do nothing until AllowDismiss has run. On
 * destruction the timer stops before the keyboard focus is handed on.
 */
#include "widgets/CallOutBox.h"

#include "widgets/AppShell.h"
#include "widgets/Theme.h"
#include "widgets/WidgetState.h"

namespace kantorel
{
CCallOutBox::CCallOutBox (juce::Component& content, juce::Rectangle<int> pointAt, juce::Component* parent)
    : juce::CallOutBox (content, pointAt, parent)
{
}

CCallOutBox::~CCallOutBox()
{
    dismissTimer.stopTimer();
    // The keys go back to the application's focus component, else to the main view.
    if (auto* focus = Widgets().appFocusComponent; focus != nullptr && focus->isShowing())
        focus->grabKeyboardFocus();
    else
        FocusMainView();
}

void CCallOutBox::AllowDismiss (int periodMs)
{
    dismissAllowed = true;
    // A period of 0 or less becomes 1 ms.
    dismissTimer.startTimer (std::max (1, periodMs));
}

bool CCallOutBox::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (key.getKeyCode() == juce::KeyPress::returnKey && !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown())
        exitModalState (1);
    else if (key.getKeyCode() == juce::KeyPress::escapeKey)
        exitModalState (-1);
    // Keys the box has no use for also count as handled, so they go no further up the component
    // chain.
    return true;
}

void CCallOutBox::inputAttemptWhenModal()
{
    if (isCurrentlyModal() && dismissAllowed)
        dismissRequested = true;
}

void CCallOutBox::TDismissTimer::timerCallback()
{
    if (!box.dismissRequested)
        return;
    // Stopped first, so that one request ends the box once.
    stopTimer();
    box.exitModalState (-1);
}

void CCallOutBox::paint (juce::Graphics& g)
{
    juce::CallOutBox::paint (g);
    // Inset by 20 pixels on both sides: a box 240 wide gets a band 200 wide.
    const auto band = juce::Rectangle<float> (20.0f, 20.0f, (float) getWidth() - 40.0f, 20.0f);
    g.setGradientFill (juce::ColourGradient (ThemeColour (ThemeRole::TitleBarTop), 0.0f, band.getY(),
                                             ThemeColour (ThemeRole::TitleBarBottom), 0.0f, band.getBottom(), false));
    g.fillRoundedRectangle (band, 6.0f);
    g.setColour (ThemeColour (ThemeRole::Text));
    g.setFont (juce::Font (14.0f, juce::Font::bold));
    g.drawText (getName(), band, juce::Justification::centred);
}
} // namespace kantorel
