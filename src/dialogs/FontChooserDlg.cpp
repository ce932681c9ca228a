/*
 * Shows three lists and a preview, and turns the selected rows into a font descriptor. The dialog
 * keeps the descriptor it was given unchanged; Working() combines it with the current rows each
 * time, both for painting the preview and for the final result. RunChooseFontDialog writes that
 * result to the caller only after OK.
 */
#include "dialogs/FontChooserDlg.h"

#include "settings/FontTable.h"
#include "widgets/ModalFocus.h"

namespace kantorel
{
// The index is the row in the size list. The length 20 is repeated as the limit in FontFromRows
// and SizeRowOf, so all of them must change together.
const int FontChooserSizes[20] = { 6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 36, 48, 72 };

// Each row is checked against its list's length before use, so -1 for no selection leaves that
// part alone. With a current size of 13, size row 6 gives 12, while row -1 keeps 13.
TFontDesc FontFromRows (const TFontDesc& current, int familyRow, int styleRow, int sizeRow, int familyCount)
{
    TFontDesc out = current;
    if (familyRow >= 0 && familyRow < familyCount)
        out.family = (int16_t) familyRow;
    if (styleRow >= 0 && styleRow < 4)
        out.style = (uint8_t) styleRow;
    if (sizeRow >= 0 && sizeRow < 20)
        out.size = (int16_t) FontChooserSizes[sizeRow];
    return out;
}

int SizeRowOf (int size)
{
    for (int i = 0; i < 20; ++i)
        if (FontChooserSizes[i] == size)
            return i;
    return -1;
}

namespace
{
// A list box that is its own model. After rows is filled, updateContent must be called for the
// list to notice, and changed may stay empty.
struct CList : juce::ListBox, juce::ListBoxModel
{
    juce::StringArray rows;
    std::function<void()> changed;
    CList() { setModel (this); }
    int getNumRows() override { return rows.size(); }
    void paintListBoxItem (int row, juce::Graphics& g, int w, int h, bool selected) override
    {
        if (selected)
            g.fillAll (juce::Colour (0xff3a7bd5));
        g.setColour (selected ? juce::Colours::white : findColour (juce::Label::textColourId));
        g.drawText (rows[row], 4, 0, w - 8, h, juce::Justification::centredLeft, true);
    }
    void selectedRowsChanged (int) override
    {
        if (changed)
            changed();
    }
};

class CFontDlg : public juce::Component
{
public:
    explicit CFontDlg (const TFontDesc& f) : font (f)
    {
        const auto& families = FontTable().families;
        families_.rows = families;
        styles.rows = { "Regular", "Bold", "Italic", "Bold Italic" };
        for (int s : FontChooserSizes)
            sizes.rows.add (juce::String (s));
        for (auto* l : { &families_, &styles, &sizes })
        {
            addAndMakeVisible (*l);
            l->updateContent();
            // A new selection only asks for a repaint, since paint works out the preview from the
            // rows.
            l->changed = [this] { repaint(); };
        }
        families_.setBounds (10, 40, 200, 150);
        styles.setBounds (220, 40, 120, 150);
        sizes.setBounds (350, 40, 60, 150);
        // Selected once the lists have their size, so that each scrolls to its row.
        families_.selectRow (font.family);
        styles.selectRow (font.style);
        // A size missing from the table leaves the list unselected, and Working() then keeps that
        // size.
        if (const int r = SizeRowOf (font.size); r >= 0)
            sizes.selectRow (r);
        for (auto* b : { &ok, &cancel })
            addAndMakeVisible (*b);
        ok.setBounds (430, 40, 80, 24);
        cancel.setBounds (430, 72, 80, 24);
        ok.onClick = [this] { Finish (1); };
        cancel.onClick = [this] { Finish (0); };
        setSize (520, 330);
    }
    TFontDesc Working() const
    {
        return FontFromRows (font, families_.getSelectedRow(), styles.getSelectedRow(), sizes.getSelectedRow(),
                             FontTable().families.size());
    }
    void paint (juce::Graphics& g) override
    {
        g.fillAll (findColour (juce::ResizableWindow::backgroundColourId));
        g.setColour (findColour (juce::Label::textColourId));
        g.setFont (13.0f);
        g.drawText ("Font:", 10, 16, 100, 20, juce::Justification::centredLeft);
        g.drawText ("Style:", 220, 16, 100, 20, juce::Justification::centredLeft);
        g.drawText ("Size:", 350, 16, 60, 20, juce::Justification::centredLeft);
        const juce::Rectangle<float> box (10, 200, 400, 90);
        g.setColour (juce::Colours::white);
        g.fillRoundedRectangle (box, 4);
        g.setColour (juce::Colours::grey);
        g.drawRoundedRectangle (box, 4, 1);
        const auto w = Working();
        g.setColour (juce::Colours::black);
        g.setFont (MakeFont (w));
        g.drawFittedText (GetFontFamilyName (w.family), box.toNearestInt().reduced (4), juce::Justification::centred, 1, 0.7f);
    }
    // Ends the modal run with 1 for OK or 0 for Cancel; outside a dialog window it does nothing.
    void Finish (int r)
    {
        if (auto* dw = findParentComponentOfClass<juce::DialogWindow>())
            dw->exitModalState (r);
    }
    TFontDesc font;
    CList families_, styles, sizes;
    juce::TextButton ok { "OK" }, cancel { "Cancel" };
};
} // namespace

bool RunChooseFontDialog (juce::Component* parent, TFontDesc& font)
{
    CFontDlg dlg (font);
    juce::DialogWindow::LaunchOptions o;
    o.dialogTitle = "Choose Font";
    // The content lives on this function's stack, so the window must not delete it. It also
    // remains readable after the window has closed.
    o.content.setNonOwned (&dlg);
    o.componentToCentreAround = parent;
    o.resizable = false;
#if JUCE_MODAL_LOOPS_PERMITTED
    if (RunModalKeepingKeys (o) != 1)
        return false;
    font = dlg.Working();
    return true;
#else
    // Without modal loops there is no waiting for an answer, so the font stays as it was.
    return false;
#endif
}
} // namespace kantorel
