#pragma once
// The go-to dialog of the time display: a bar or page number, clamped to the score's
// bars or pages. Done (or Return in the field) ends with the number, Cancel with 0.

#include "widgets/Dialog.h"
#include "widgets/Label.h"

namespace kantorel
{
class CGotoDlg : public CDialog
{
public:
    // bars: a bar number 1 to count, else a page number 1 to count.
    CGotoDlg (bool bars, int count);

    CNumeric value;
    CLabel caption;
    bool bars;

    // Runs beside a component: the chosen number, 0 when cancelled.
    int Run (juce::Component* beside);
    void buttonClicked (juce::Button* button) override;
    void labelTextChanged (juce::Label* label) override;
};
} // namespace kantorel
