#pragma once
// A one-column list of texts that is its own model. A click on a row is reported to the
// parent as a command message with the row number; a label above the list shows the
// selected row's text, and typing a row's text into it selects that row.

#include "widgets/LookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kantorel
{
class CListBox : public juce::ListBox, public juce::ListBoxModel, public juce::Label::Listener
{
public:
    CListBox();
    ~CListBox() override;

    int textIndent = 4;
    int userValue = 0; // for derived lists
    juce::Label itemLabel;
    juce::StringArray items;
    juce::Array<int> itemValues; // for derived lists

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent& e) override;
    void selectedRowsChanged (int lastRowSelected) override;
    void labelTextChanged (juce::Label* label) override;
    void resized() override;

private:
    CScroLLBarLF scrollLook;
};
} // namespace kantorel
