#pragma once
// "Hide/Show Staves": a table of the tracks (row number, "Track", "Show") for the current
// system, and the checks that hide or show the empty staves from there to the end.

#include "edit/LayoutTaskOptions.h"
#include "widgets/Button.h"
#include "widgets/Dialog.h"
#include "widgets/DlgTable.h"

namespace kantorel
{
class COptimizeDlg : public CDialog
{
public:
    static constexpr int kRowHeight = 18, kMaxShownRows = 20;
    enum Column
    {
        kNumberColumn = 1,
        kTrackColumn = 2,
        kShowColumn = 3
    };
    explicit COptimizeDlg (const THideStavesChoice& choice);
    CDlgTable table;
    CCheckBox hideCheck { "Hide remaining empty staves" };
    CCheckBox showCheck { "Show remaining empty staves" };
    THideStavesChoice GetChoice() const { return choice; }
    // A click on a "Show" cell toggles it; the last shown staff stays, with the alert sound.
    void ToggleRow (int row);
    void TableCellClicked (int row, int columnId, int x, int y, const juce::ModifierKeys& mods) override;
    void PaintTableCell (juce::Graphics& g, int row, int columnId, int width, int height, bool selected) override;
    void buttonClicked (juce::Button* button) override;

private:
    THideStavesChoice choice;
};

// Runs the dialog on the choice; false when cancelled.
bool RunOptimizeDialog (THideStavesChoice& choice);
} // namespace kantorel
