#pragma once
// The question box: a message and a question, each of one or more lines, above two or
// three buttons with caller-given texts. Results: 1 first button, -1 second, 0 third or
// Escape. Return does nothing.

#include "widgets/Dialog.h"

namespace kantorel
{
class CYesNoCancel : public CDialog
{
public:
    CYesNoCancel (const juce::String& message, const juce::String& question, const juce::String& secondText,
                  const juce::String& firstText, const juce::String& thirdText = {});

    CButton firstButton;
    CButton secondButton;
    CButton thirdButton;
    juce::String message;
    juce::String question;

    juce::StringArray Lines() const; // the message lines, then the question lines

    void buttonClicked (juce::Button* button) override;
    void paint (juce::Graphics& g) override;
};
} // namespace kantorel
