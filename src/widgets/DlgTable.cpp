/*
 * Draws a bevelled table and passes painting and clicks on to a dialog. CDlgTable is the model of
 * the table it contains: JUCE calls its row and cell methods, and each looks up the dialog through
 * Target and forwards the call, or does nothing when there is none. The number of rows comes from
 * numRows, which the dialog's side sets.
 */
#include "widgets/DlgTable.h"

#include "widgets/Dialog.h"

namespace kantorel
{
void CDlgTableHeaderComponent::paint (juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    g.setGradientFill (juce::ColourGradient (juce::Colours::white, 0.0f, 0.0f, juce::Colour (0xff808080), 0.0f,
                                             (float) H, false));
    g.fillRect (0, 0, W, H);
    juce::LookAndFeel_V2::drawBevel (g, 0, 0, W, H, 3, juce::Colour (0xff808080), juce::Colours::white, true, true);

    g.setColour (juce::Colours::black);
    // The visible columns in their order, whatever their ids.
    int s = 0;
    // s is the left edge of the current column. Widths 50 and 80 put the names around 25 and 90
    // and the dividers at 49 and 129.
    for (int i = 0; i < getNumColumns (true); ++i)
    {
        const int id = getColumnIdOfIndex (i, true);
        const int w = getColumnWidth (id);
        g.drawSingleLineText (getColumnName (id), s + w / 2, H - 6, juce::Justification::horizontallyCentred);
        s += w;
        if (H > 0)
            g.fillRect (s - 1, 0, 1, H);
    }
}

void CDlgTableListBox::paint (juce::Graphics& g)
{
    // CDlgTable sets this colour fully transparent, so what lies behind the table shows through.
    g.fillAll (findColour (juce::ListBox::backgroundColourId));
}

CDlgTable::CDlgTable()
{
    addAndMakeVisible (table);
    table.setModel (this);
    table.setHeader (std::make_unique<CDlgTableHeaderComponent>());
    table.setHeaderHeight (20);
    table.setRowHeight (18);
    // The vertical step equals the row height, so one step scrolls by one row.
    table.getViewport()->setSingleStepSizes (20, 18);
    table.setLookAndFeel (&scrollLook);
    table.setMultipleSelectionEnabled (false);
    table.setColour (juce::ListBox::backgroundColourId, juce::Colour (0x00ffffff));
}

CDlgTable::~CDlgTable()
{
    // The table must drop both pointers while they are valid: scrollLook is declared after table
    // and is therefore destroyed before it.
    table.setModel (nullptr);
    table.setLookAndFeel (nullptr);
}

CDialog* CDlgTable::Target() const
{
    if (owner != nullptr)
        return owner;
    // Looks at the direct parent alone; a table nested deeper needs owner set.
    return dynamic_cast<CDialog*> (getParentComponent());
}

// A negative count is treated as an empty table. After changing numRows, call
// table.updateContent() so that the list takes it over.
int CDlgTable::getNumRows() { return juce::jmax (0, numRows); }

void CDlgTable::paintRowBackground (juce::Graphics& g, int row, int width, int height, bool selected)
{
    if (auto* d = Target())
        d->PaintTableRowBackground (g, row, width, height, selected);
}

void CDlgTable::paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool selected)
{
    if (auto* d = Target())
        d->PaintTableCell (g, row, columnId, width, height, selected);
}

void CDlgTable::cellClicked (int row, int columnId, const juce::MouseEvent& e)
{
    // JUCE gives the position relative to the whole row, not to the cell.
    if (auto* d = Target())
        d->TableCellClicked (row, columnId, e.x, e.y, e.mods);
}

void CDlgTable::resized()
{
    // Leaves free the 2 pixel border in which paint draws the bevel.
    table.setBounds (getLocalBounds().reduced (2));
}

void CDlgTable::paint (juce::Graphics& g)
{
    juce::LookAndFeel_V2::drawBevel (g, 0, 0, getWidth(), getHeight(), 2, juce::Colour (0xff808080),
                                     juce::Colours::white, true, true);
}
} // namespace kantorel
