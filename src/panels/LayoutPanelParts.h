#pragma once
// The parts page of the layout panel ("Active Parts"): the parts of the full score with
// their instruments, created, added to, deleted and moved from the list. Row 0 is the
// master score; each part then has one row per instrument, the first standing for the
// part itself.

#include "panels/LayoutPanelPage.h"
#include "panels/LayoutPanelTexts.h"
#include "widgets/Button.h"
#include "widgets/ComboBox.h"
#include "widgets/GroupBox.h"
#include "widgets/Label.h"
#include "widgets/Pane.h"
#include "widgets/TabbedComponent.h"

#include <cstdint>
#include <functional>

namespace kantorel
{
class CScore;
struct TPartInfo;

// A typed page length in 1/1200 inch: the number (a comma also reads as the decimal
// point), divided by 2.54 for centimetres, held to 0 to 60 inches; a page side is at
// least 1 inch. Text that is no number reads as 0.
int32_t PageLengthFromText (const juce::String& text, bool centimeters, bool side);
// The length as text in inches or centimetres, two decimals.
juce::String PageLengthText (int32_t units, bool centimeters);

class CPartsPanel : public CPane, public juce::TableListBoxModel, private juce::Timer
{
public:
    CPartsPanel();
    ~CPartsPanel() override;

    juce::TableListBox table;
    CLabel title;
    CButton createButton { "New" }, addButton { "Add" }, deleteButton { "Delete" }, upButton { "Up" },
        downButton { "Down" };
    // The print and save commands of the shown document (the score or the shown part).
    CButton printButton { "Print" }, saveButton { "Save" };
    int selectedRow = 0;
    // Page settings of the shown score, or of the part of the selected row.
    CLabel pageTitle, lengthLabels[6];
    CEditBox lengths[6]; // width, height, top, bottom, left, right
    CRadioBtn inches { "Inches" }, centimeters { "Centimeters" };
    CRadioBtn portrait { "Portrait" }, landscape { "Landscape" };
    CRadioBtn sameMargins { "Same" }, mirroredMargins { "Mirrored" };
    CButton copyButton { "Copy" };
    CSizeSlider sizeSlider;
    // The slider's handler: the score size of the part (one "Change Size" step) or of
    // the full score (one "Change Layout" step); a drag makes one step in all.
    void SetScoreSize (int value);
    bool sizeDragging = false, sizeStepMade = false;
    // The "Copy" menu: the page settings (layout false) or the layout settings of the
    // shown part, or of the full score, into every part record. No undo step.
    void CopySettingsToParts (bool layout);
    CComboBox paperSize;
    CLabel marginsLabel;
    // Below the list: "Page", "Layout", then "Title Page", "Header", "Footer" (score
    // mode) or "Text" (part mode).
    CTabbedComponent settingsTabs { juce::TabbedButtonBar::TabsAtTop, false };
    CPane pageTab, layoutTab;
    CGroupBox paperGroup, marginsGroup, staffGroup, measureGroup;
    CTitlePageTab titleTab;
    CHeaderFooterTab headerTab { false }, footerTab { true };
    CPartFontsTab textTab;
    bool partTabs = false;
    // The layout tab.
    CCheckBox trackChords { "Include chord symbols from other track" }, leftEdge { "Left edge barline" },
        clefs { "Staff clefs" }, clefsTop { "Top of page only" }, keys { "Staff key signatures" },
        keysTop { "Top of page only" };
    CLabel pointSizeLabel, minLabel, maxLabel;
    CNumeric pointSize;
    CCheckBox systemsRow { "Systems per page" }, barsRow { "Measures per system" }, spread { "Spread evenly" },
        multiRow { "Multi-measure rests" }, showRange { "Show range" }, belowStaff { "Below staff" };
    CNumeric minSystems, maxSystems, minBars, maxBars, minMulti, maxMulti;

    void labelTextChanged (juce::Label* label) override;
    void comboBoxChanged (juce::ComboBox* box) override;
    void ShowPageSettings();
    void ShowLayoutSettings();
    // Page tab: a paper row (score or part; "Custom" changes nothing), the orientation,
    // the margin type.
    void ChoosePaper (int row);
    void SetOrientation (bool landscapeOn);
    void SetMarginType (bool mirrored);
    // Layout tab: a number field or a check box changed; in part mode allParts (Ctrl
    // held) copies the changed setting to every other part. One "Change Layout" step
    // when something changed.
    void LayoutEdited (juce::Component* control, bool allParts);
    // Told after the page settings changed the shown score (the views repaint).
    std::function<void()> changed;

    void Refresh();
    // A row chosen by the user: the page takes it (score mode for row 0, else part mode)
    // and the views show the full score (row 0) or the row's part.
    void SelectRow (int row);
    // Selects part `part` (its first row; -1 the master score row).
    void ShowPart (int part);
    // The part of the selected row, or null in score mode.
    TPartInfo* GetActivePart() const;
    // The part and instrument entry of a row above 0; false for row 0 and rows past the end.
    bool RowToEntry (int row, int& part, int& entry) const;
    int EntryToRow (int part, int entry) const;

    // The list operations (the buttons run them; the track comes from a menu of the tracks).
    bool CreatePart (int track);
    bool AddInstrument (int track);
    bool DeleteSelected();
    bool MoveSelected (bool up);

    int getNumRows() override;
    void paintRowBackground (juce::Graphics& g, int row, int width, int height, bool selected) override;
    void paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool selected) override;
    void selectedRowsChanged (int lastRowSelected) override;
    // Column 1 renames the part, column 2 picks the voice to extract, column 3 the
    // divisi settings (rows above 0).
    void cellDoubleClicked (int row, int columnId, const juce::MouseEvent& e) override;
    void DoubleClickCell (int row, int columnId);
    void buttonClicked (juce::Button* button) override;
    void resized() override;
    void paint (juce::Graphics& g) override;
    // While the page is visible a 250 ms tick enables the list buttons and lays the list
    // out again when another document is shown.
    void visibilityChanged() override;
    void Tick();

private:
    CScore* Full() const;
    void Select (int row);
    void BuildSettingsTabs();
    void UpdateSettingsTabs();
    // Shows the selected row's part again (or the full score) after its record changed.
    void ShowRowView (bool rebuild);
    // The full score is shown and the part documents go before the list changes shape.
    void ShowFullFirst();
    bool selecting = false;
    // The shown document and its full score at the last tick (compared, never followed).
    const CScore* seenDocument = nullptr;
    const CScore* seenFull = nullptr;
    void timerCallback() override { Tick(); }
    void RebuildName (TPartInfo& part) const;
    // The track menu beside the pressed button: a track index, or -1.
    int ChooseTrack (juce::Component& beside);
    void UpdateButtons();
};
} // namespace kantorel
