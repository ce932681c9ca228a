/*
 * Shows the font families as a pop-up list and blocks until a row is chosen or the list is
 * dismissed. Clicks, keys and presses outside all meet in Finish, which ends the modal loop that
 * RunAtRect waits in.
 */
#include "widgets/FontListBox.h"

#include "settings/FontTable.h"
#include "widgets/ModalFocus.h"

namespace kantorel
{
CFontListBox::CFontListBox() : juce::ListBox ("Font List Box", nullptr)
{
    setModel (this);
    setRowHeight (16);
    getVerticalScrollBar().setLookAndFeel (&scrollLook);
    getHorizontalScrollBar().setLookAndFeel (&scrollLook);
}

CFontListBox::~CFontListBox()
{
    // The scroll bars belong to the base class and outlive scrollLook, so they must let go of it
    // here.
    getVerticalScrollBar().setLookAndFeel (nullptr);
    getHorizontalScrollBar().setLookAndFeel (nullptr);
}

int CFontListBox::getNumRows() { return FontTable().families.size(); }

void CFontListBox::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    if (selected)
        g.fillAll (findColour (juce::TextEditor::highlightColourId, true));
    g.setColour (juce::Colours::black);
    g.setFont (juce::Font ("Arial", 14.0f, juce::Font::bold));
    g.drawText (FontTable().families[row], 4, 0, width - 4, height, juce::Justification::centredLeft);
}

void CFontListBox::Finish (int row)
{
    // Stored even when no modal loop is running, where there is nothing to exit.
    result = row;
    if (isCurrentlyModal())
        exitModalState (row);
}

void CFontListBox::listBoxItemClicked (int row, const juce::MouseEvent&) { Finish (row); }
void CFontListBox::returnKeyPressed (int row) { Finish (row); }

bool CFontListBox::keyPressed (const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        Finish (-1);
        return true;
    }
    return juce::ListBox::keyPressed (key);
}

void CFontListBox::inputAttemptWhenModal() { Finish (-1); }

int CFontListBox::RunAtRect (juce::Rectangle<int> screen, int current)
{
    result = -1;
    // Comes before the selection so that the list knows the current number of families; an index
    // outside it selects nothing new.
    updateContent();
    if (current >= 0 && current < getNumRows())
    {
        selectRow (current);
        scrollToEnsureRowIsOnscreen (current);
    }
    // At least twelve rows of 16 are shown: a rectangle 20 high becomes 192, one 300 high stays.
    setBounds (screen.withHeight (std::max (screen.getHeight(), 16 * 12)));
    setAlwaysOnTop (true);
    addToDesktop (juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowHasDropShadow);
    setVisible (true);
    grabKeyboardFocus();
#if JUCE_MODAL_LOOPS_PERMITTED
    const CModalFocus keepKeys;
    const int chosen = runModalLoop();
    removeFromDesktop();
    return chosen;
#else
    removeFromDesktop();
    return -1;
#endif
}
} // namespace kantorel
