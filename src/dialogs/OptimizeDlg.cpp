/*
 * Shows a table of tracks with a tick for the staves to show, and two checks for the remaining
 * staves. The dialog holds its own copy of the choice: the constructor sizes table and window from
 * it, ToggleRow and buttonClicked change it, and PaintTableCell draws from it. RunOptimizeDialog
 * fetches that copy with GetChoice when the dialog ends with 1.
 */
#include "dialogs/OptimizeDlg.h"

#include "edit/HideStavesTask.h"
#include "model/PlaybackLink.h"

#include <algorithm>

namespace kantorel
{
COptimizeDlg::COptimizeDlg (const THideStavesChoice& c) : CDialog ("Hide/Show Staves"), choice (c)
{
    const int rows = (int) choice.show.size();
    // Past 20 tracks the window stops growing and the table scrolls. With 30 tracks, 20 rows show,
    // the window is 20 * 18 + 130 = 490 high and the first check sits at 404.
    const int shown = std::min (rows, kMaxShownRows);
    SetDialogSize (420, shown * kRowHeight + 130);
    BuildControls();
    addAndMakeVisible (table);
    table.owner = this;
    // The columns and a scroll bar, clear of Done and Cancel at the top right.
    table.setBounds (16, 10, 310, shown * kRowHeight + 24);
    // The row count must be in place before updateContent makes the table read it.
    table.numRows = rows;
    auto& header = table.table.getHeader();
    header.addColumn ({}, kNumberColumn, 30, 30, 30, juce::TableHeaderComponent::notResizableOrSortable);
    header.addColumn ("Track", kTrackColumn, 200, 50, 400, juce::TableHeaderComponent::notResizableOrSortable);
    header.addColumn ("Show", kShowColumn, 60, 40, 100, juce::TableHeaderComponent::notResizableOrSortable);
    table.table.setRowHeight (kRowHeight);
    table.table.updateContent();
    const int y = shown * kRowHeight + 44;
    AddButton (&hideCheck, this, {20, y, 260, 20}, true, "Hide remaining empty staves");
    AddButton (&showCheck, this, {20, y + 24, 260, 20}, true, "Show remaining empty staves");
    hideCheck.setToggleState (choice.mode == THideStavesChoice::kHideRemaining, juce::dontSendNotification);
    showCheck.setToggleState (choice.mode == THideStavesChoice::kShowRemaining, juce::dontSendNotification);
    frame.centreWithSize (frame.getWidth(), frame.getHeight());
}

void COptimizeDlg::ToggleRow (int row)
{
    if (row < 0 || row >= (int) choice.show.size())
        return;
    // Asked before the flip, against the rows as they are now. A refusal sounds the alert and
    // leaves the choice unchanged.
    if (! CanHideStaffRow (choice.show, row))
    {
        PlayAlertSound();
        return;
    }
    choice.show[(size_t) row] = ! choice.show[(size_t) row];
    table.table.repaintRow (row);
}

void COptimizeDlg::TableCellClicked (int row, int columnId, int, int, const juce::ModifierKeys&)
{
    if (columnId == kShowColumn)
        ToggleRow (row);
}

void COptimizeDlg::PaintTableCell (juce::Graphics& g, int row, int columnId, int width, int height, bool)
{
    if (row < 0 || row >= (int) choice.show.size())
        return;
    g.setColour (juce::Colours::white);
    g.setFont (13.0f);
    if (columnId == kNumberColumn)
        g.drawText (juce::String (row + 1), 2, 0, width - 4, height, juce::Justification::centredRight, true);
    else if (columnId == kTrackColumn)
        g.drawText (choice.trackNames[row], 4, 0, width - 6, height, juce::Justification::centredLeft, true);
    else if (columnId == kShowColumn && choice.show[(size_t) row])
    {
        // The tick is drawn around the cell's centre: in a cell of 60 by 18 it runs from (25, 9)
        // through (28.5, 13) to (35, 5).
        const float cx = (float) width / 2.0f, cy = (float) height / 2.0f;
        juce::Path tick;
        tick.startNewSubPath (cx - 5.0f, cy);
        tick.lineTo (cx - 1.5f, cy + 4.0f);
        tick.lineTo (cx + 5.0f, cy - 4.0f);
        g.strokePath (tick, juce::PathStrokeType (2.0f));
    }
}

void COptimizeDlg::buttonClicked (juce::Button* button)
{
    if (button == &hideCheck || button == &showCheck)
    {
        // The two checks exclude each other; neither applies the table.
        auto& other = button == &hideCheck ? showCheck : hideCheck;
        if (button->getToggleState())
            other.setToggleState (false, juce::dontSendNotification);
        // Worked out from both boxes after the other was cleared. Clicking a ticked box clears it,
        // and with neither set the mode returns to the table.
        choice.mode = hideCheck.getToggleState()   ? THideStavesChoice::kHideRemaining
                      : showCheck.getToggleState() ? THideStavesChoice::kShowRemaining
                                                   : THideStavesChoice::kApplyTable;
        return;
    }
    CDialog::buttonClicked (button);
}

bool RunOptimizeDialog (THideStavesChoice& choice)
{
    COptimizeDlg dialog (choice);
    if (dialog.RunWithTitle ("Hide/Show Staves") != 1)
        return false;
    choice = dialog.GetChoice();
    return true;
}
} // namespace kantorel
