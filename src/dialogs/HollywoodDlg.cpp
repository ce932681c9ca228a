/*
 * Edits the five line values in text fields and, when flags are given, which tracks show the meter
 * in a table above them. The two parts are stored differently: the table flips the caller's flags
 * at each click, while the fields are read by Read only after Done has ended the modal run. Both
 * halves use the free functions at the top, which hold a typed number to its range and keep the
 * last ticked track ticked.
 */
#include "dialogs/HollywoodDlg.h"

#include "widgets/ModalFocus.h"
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>

namespace kantorel
{
// Field 0 is the thickness and can't be negative: -50 becomes 0 there but stays -50 in the other
// fields. 900 becomes 400 in all five.
int HollywoodFieldValue (int field, int typed)
{
    return juce::jlimit (field == 0 ? 0 : -400, 400, typed);
}

bool ToggleHollywoodTrack (std::vector<uint8_t>& showMeter, int row)
{
    if (row < 0 || row >= (int) showMeter.size())
        return false;
    auto& flag = showMeter[(size_t) row];
    // Refuses to clear the last flag that is set. With {1, 0, 1}, row 0 gives {0, 0, 1}; a click
    // on row 2 then returns false and changes nothing. Turning a flag on is never refused here.
    if (flag != 0 && std::count_if (showMeter.begin(), showMeter.end(), [] (uint8_t f) { return f != 0; }) <= 1)
        return false;
    flag = flag != 0 ? 0 : 1;
    return true;
}

namespace
{
// The table of the tracks: number, name and the "Show Meter" tick.
class CTrackTable : public juce::TableListBoxModel
{
public:
    std::vector<uint8_t>* flags = nullptr;
    const std::vector<juce::String>* names = nullptr;
    juce::TableListBox* table = nullptr;
    // The rows follow the flags, not the names, so a shorter name list just leaves name cells
    // blank.
    int getNumRows() override { return flags != nullptr ? (int) flags->size() : 0; }
    void paintRowBackground (juce::Graphics& g, int, int, int, bool selected) override
    {
        if (selected)
            g.fillAll (juce::Colours::lightblue.withAlpha (0.3f));
    }
    void paintCell (juce::Graphics& g, int row, int column, int width, int height, bool) override
    {
        g.setColour (juce::Colours::white);
        g.setFont (13.0f);
        // Columns are told apart by the ids 1 to 3 that the dialog gives them in addColumn; the
        // two must agree.
        if (column == 1)
            g.drawText (juce::String (row + 1), 2, 0, width - 4, height, juce::Justification::centredLeft);
        else if (column == 2 && names != nullptr && row < (int) names->size())
            g.drawText ((*names)[(size_t) row], 2, 0, width - 4, height, juce::Justification::centredLeft);
        else if (column == 3 && flags != nullptr && row < (int) flags->size() && (*flags)[(size_t) row] != 0)
        {
            // A tick of two lines.
            const float cx = (float) width / 2.0f, cy = (float) height / 2.0f;
            g.drawLine (cx - 5.0f, cy, cx - 1.0f, cy + 4.0f, 1.5f);
            g.drawLine (cx - 1.0f, cy + 4.0f, cx + 6.0f, cy - 5.0f, 1.5f);
        }
    }
    void cellClicked (int row, int column, const juce::MouseEvent&) override
    {
        if (column != 3 || flags == nullptr)
            return;
        // The alert sounds when the click would have left no track ticked.
        if (! ToggleHollywoodTrack (*flags, row))
            juce::LookAndFeel::getDefaultLookAndFeel().playAlertSound();
        if (table != nullptr)
            table->repaintRow (row);
    }
};

class CHollywoodDlg : public juce::Component
{
public:
    // The flags and names are kept as pointers, so both vectors must outlive the dialog. Null
    // flags leave the table out altogether.
    CHollywoodDlg (const THollywoodLines& l, std::vector<uint8_t>* showMeter, const std::vector<juce::String>* names)
        : lines (l)
    {
        // Moves the fields and texts below the table, which ends at 10 + 384 = 394. Without a
        // table they start at 0.
        const int top = showMeter != nullptr ? 404 : 0;
        if (showMeter != nullptr)
        {
            model.flags = showMeter;
            model.names = names;
            model.table = &table;
            auto& header = table.getHeader();
            header.addColumn ("Track", 1, 50, 30, -1, juce::TableHeaderComponent::notSortable);
            header.addColumn ("Name", 2, 150, 30, -1, juce::TableHeaderComponent::notSortable);
            header.addColumn ("Show Meter", 3, 80, 30, -1, juce::TableHeaderComponent::notSortable);
            table.setModel (&model);
            table.setRowHeight (18);
            // The columns add up to 280 pixels; from 21 tracks on the table is 12 pixels wider.
            table.setBounds (8, 10, showMeter->size() >= 21 ? 296 : 284, 384);
            addAndMakeVisible (table);
        }
        // Thickness must stay first and the order must match the targets in Read, since the index
        // also picks the range in HollywoodFieldValue.
        const int16_t values[5] = { lines.lineWidth, lines.lineXOffset, lines.lineYOffset, lines.topGap, lines.bottomGap };
        const int xs[5] = { 170, 170, 216, 170, 216 };
        const int ys[5] = { top + 40, top + 66, top + 66, top + 92, top + 92 };
        for (int i = 0; i < 5; ++i)
        {
            auto& f = fields[i];
            // Limits the characters, not the number: "-9999" can be typed and is only held to the
            // range when read.
            f.setInputRestrictions (5, "-0123456789");
            f.setText (juce::String (values[i]), false);
            f.setBounds (xs[i], ys[i], 40, 20);
            addAndMakeVisible (f);
        }
        done.onClick = [this] { Finish (1); };
        cancel.onClick = [this] { Finish (0); };
        done.setBounds (200, top + 130, 70, 24);
        cancel.setBounds (120, top + 130, 70, 24);
        addAndMakeVisible (done);
        addAndMakeVisible (cancel);
        setSize (showMeter != nullptr ? 312 : 290, top + 168);
        textTop = top;
    }
    // Starts from the opening values and replaces the five fields. An empty field reads as 0, as
    // getIntValue finds no digits.
    THollywoodLines Read() const
    {
        int16_t* targets[5] = { nullptr };
        THollywoodLines out = lines;
        targets[0] = &out.lineWidth;
        targets[1] = &out.lineXOffset;
        targets[2] = &out.lineYOffset;
        targets[3] = &out.topGap;
        targets[4] = &out.bottomGap;
        // The cast to int16_t loses nothing, because the value is already within -400 to 400.
        for (int i = 0; i < 5; ++i)
            *targets[i] = (int16_t) HollywoodFieldValue (i, fields[i].getText().getIntValue());
        return out;
    }
    void paint (juce::Graphics& g) override
    {
        g.fillAll (findColour (juce::ResizableWindow::backgroundColourId));
        g.setColour (findColour (juce::Label::textColourId));
        g.setFont (13.0f);
        g.drawText ("(All values are in 1/4 points)", 16, textTop + 12, 260, 20, juce::Justification::centredLeft);
        g.drawText ("Line thickness", 16, textTop + 40, 150, 20, juce::Justification::centredLeft);
        g.drawText ("X and Y Offsets", 16, textTop + 66, 150, 20, juce::Justification::centredLeft);
        g.drawText ("Meter Character Gaps", 16, textTop + 92, 150, 20, juce::Justification::centredLeft);
    }
    // Ends the modal loop of the window around this component; 1 means Done, and the caller takes
    // any other result as Cancel.
    void Finish (int r)
    {
        if (auto* dw = findParentComponentOfClass<juce::DialogWindow>())
            dw->exitModalState (r);
    }
    THollywoodLines lines;
    // Declared before the table so that it is destroyed after it, as the table keeps a pointer to
    // its model.
    CTrackTable model;
    juce::TableListBox table;
    int textTop = 0;
    juce::TextEditor fields[5];
    juce::TextButton done { "Done" }, cancel { "Cancel" };
};
} // namespace

bool RunHollywoodDialog (THollywoodLines& lines, std::vector<uint8_t>* showMeter, const std::vector<juce::String>* trackNames)
{
    CHollywoodDlg dlg (lines, showMeter, trackNames);
    juce::DialogWindow::LaunchOptions o;
    o.dialogTitle = "Hollywood Lines";
    // The dialog lives on this function's stack, so the window must not delete it. It also lets
    // the fields be read after the window has closed.
    o.content.setNonOwned (&dlg);
    o.resizable = false;
#if JUCE_MODAL_LOOPS_PERMITTED
    if (RunModalKeepingKeys (o) != 1)
        return false;
    lines = dlg.Read();
    return true;
#else
    // Where JUCE is built without modal loops the dialog can't run, and the result is the same as
    // for Cancel.
    return false;
#endif
}
} // namespace kantorel
