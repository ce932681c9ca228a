#pragma once
// The list of the application font table's families, shown modally at a rectangle with a
// current row: a click on a row, or Return, ends it with that row; Escape or a click
// outside ends it with -1.

#include "widgets/LookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kantorel
{
class CFontListBox : public juce::ListBox, private juce::ListBoxModel
{
public:
    CFontListBox();
    ~CFontListBox() override;

    // Runs at the screen rectangle with the row of the current family selected; the
    // chosen row, or a negative value when closed without a choice.
    int RunAtRect (juce::Rectangle<int> screen, int current);

    // Ends the modal run (or, outside one, the result RunAtRect would give).
    void Finish (int row);
    int result = -1;

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    void returnKeyPressed (int row) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void inputAttemptWhenModal() override;

private:
    CScroLLBarLF scrollLook;
};
} // namespace kantorel
