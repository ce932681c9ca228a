#pragma once
// Scale Items: the selected items take a size in percent (25 to 250; 100 is stored as
// 0, the item's default size, so that a later change of the default applies). From the
// Edit menu the item under the last click, then the selected measure items and page
// items are scaled; from the scale tool the selected staves of the current page's
// systems.

#include "edit/Cruise.h"
#include "edit/LayoutTaskOptions.h"
#include "widgets/Dialog.h"
#include "widgets/Label.h"

namespace kantorel
{
class CPctDlg : public CDialog
{
public:
    explicit CPctDlg (int percent);
    CLabel label;
    CNumeric value;
    int GetPercent() const { return value.GetValue(); }
};

// "Set Scale Factor" on the percentage; false when cancelled.
bool RunScaleDialog (int& percent);

class CScaleItemTask : public CCruise
{
public:
    static constexpr int kMinScale = 25, kMaxScale = 250;
    bool RunDialog() override;
    void Execute() override;
    void OnItem() override;
    void OnVoiceDone() override;
    // The stored value of a percentage: 100 is the default, 0.
    static int Stored (int percent) { return percent == 100 ? 0 : std::clamp (percent, kMinScale, kMaxScale); }
    void SetPercent (int p) { percent = p; }

private:
    // The percentage the dialog starts from: the first selected item's of the current
    // cell when it has one of its own, else 100.
    int StartPercent() const;
    // The item under the last click in the page view (or the document's current item),
    // with the cell, measure (and its index) or page items holding it; none when no
    // buffer there holds it.
    CBarItem* ClickedItem (CTrkBar*& cellOut, CBar*& barOut, int& barIndex, bool& pageItem) const;
    // The clicked item is saved, scaled and laid out first, then deselected.
    void ScaleClickedItem();
    int percent = 100;
};
} // namespace kantorel
