#pragma once
// Combo boxes with wheel stepping and theme colours, and the combo box whose popup lays
// its items out in columns.

#include "widgets/ColorListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kantorel
{
class CComboBox : public juce::ComboBox, public CColorListener, private juce::Timer
{
public:
    explicit CComboBox (const juce::String& name = {});
    ~CComboBox() override;

    juce::Array<int> values; // per item, for fillers that store a value beside the id (program numbers)

    void ColorsChanged() override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void focusLost (FocusChangeType cause) override;

private:
    void timerCallback() override;
};

class CComboPopupBox : public CComboBox
{
public:
    using CComboBox::CComboBox;
    void showPopup() override;

    // The popup menu of the items (columns as described in NumColumns).
    juce::PopupMenu BuildMenu() const;
    // int(sqrt(n) * 0.5) columns, one fewer above 128; n / 32 when n is a multiple of 32.
    static int NumColumns (int numEntries);
};
} // namespace kantorel
