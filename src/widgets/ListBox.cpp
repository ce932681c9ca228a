/*
 * Runs a list box as its own model over items and keeps itemLabel in step with the selection in
 * both directions. Text set by the list goes in without notification, so it does not come back
 * through labelTextChanged.
 */
#include "widgets/ListBox.h"

#include "widgets/Theme.h"

namespace kantorel
{
CListBox::CListBox() : juce::ListBox ("List Box", nullptr)
{
    setModel (this);
    setOutlineThickness (1);
    setRowHeight (15);
    getViewport()->setSingleStepSizes (20, 15);
    setColour (juce::ListBox::textColourId, juce::Colour (0xffffffff));
    setColour (juce::ListBox::outlineColourId, juce::Colour (0xff555555));
    setColour (juce::ListBox::backgroundColourId, ThemeColour (ThemeRole::BoxBack));
    setLookAndFeel (&scrollLook);
    itemLabel.addListener (this);
}

CListBox::~CListBox()
{
    itemLabel.removeListener (this);
    // The list base outlives both the model base and scrollLook, so its pointers to them are
    // cleared here.
    setModel (nullptr);
    setLookAndFeel (nullptr);
}

int CListBox::getNumRows() { return items.size(); }

void CListBox::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    if (items.isEmpty())
        return;
    if (selected && isEnabled())
    {
        g.setGradientFill (juce::ColourGradient (ThemeColour (ThemeRole::HiliteTop), 0.0f, 0.0f,
                                                 ThemeColour (ThemeRole::HiliteBottom), 0.0f, (float) height, false));
        g.fillRect (0, 0, width, height);
    }
    g.setColour (findColour (juce::ListBox::textColourId));
    g.drawText (items[row], textIndent, 0, width, height - 1, juce::Justification::centredLeft, true);
}

void CListBox::listBoxItemClicked (int row, const juce::MouseEvent&)
{
    itemLabel.setText (items[row], juce::dontSendNotification);
    if (auto* parent = getParentComponent())
    {
        parent->repaint();
        parent->postCommandMessage (row);
    }
}

void CListBox::selectedRowsChanged (int lastRowSelected)
{
    // With nothing selected the row is -1, for which items gives an empty text.
    itemLabel.setText (items[lastRowSelected], juce::dontSendNotification);
}

void CListBox::labelTextChanged (juce::Label* label)
{
    const auto text = label->getText();
    // The match is exact, case included, and the first of equal rows wins; without a match the
    // selection stays.
    const int row = items.indexOf (text, false);
    if (row >= 0)
    {
        selectRow (row, false, true);
        scrollToEnsureRowIsOnscreen (row);
    }
    if (auto* parent = getParentComponent())
        parent->repaint();
}

void CListBox::resized()
{
    juce::ListBox::resized();
    // These are the parent's coordinates, so the label belongs beside the list, not inside it: a
    // list at y 50 puts it at 30 to 51.
    itemLabel.setBounds (getX(), getY() - 20, getWidth(), 21);
}
} // namespace kantorel
