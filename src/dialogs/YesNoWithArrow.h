#pragma once
// The two-button question: one message, an action button that confirms (result 1) and a
// second button that declines (result 0).

#include "widgets/Dialog.h"

namespace kantorel
{
class CYesNoWithArrow : public CDialog
{
public:
    CYesNoWithArrow (const juce::String& message, const juce::String& secondText, const juce::String& actionText);

    CButton actionButton, secondButton;
    juce::String message;

    void buttonClicked (juce::Button* button) override;
    void paint (juce::Graphics& g) override;
};

// Asks the question and answers whether the action was confirmed.
bool AskYesNo (const juce::String& title, const juce::String& message, const juce::String& secondText,
               const juce::String& actionText);
} // namespace kantorel
