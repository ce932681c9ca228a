#pragma once
// The parts page of the layout panel ("Active Parts"): the parts of the full score with
// their instruments, created, added to, deleted and moved from the list. Row 0 is the
// master score; each part then has one row per instrument, the first standing for the
// part itself.

#include "widgets/Button.h"

#include <cstdint>
#include <functional>
#include "widgets/Label.h"
#include "widgets/Pane.h"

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

class CPartsPanel : public CPane, public juce::TableListBoxModel
{
public:
    CPartsPanel();
    ~CPartsPanel() override;

    juce::TableListBox table;
    CLabel title;
    CButton createButton { "New" }, addButton { "Add" }, deleteButton { "Delete" }, upButton { "Up" },
        downButton { "Down" };
    int selectedRow = 0;
    // Page settings of the shown score, or of the part of the selected row.
    CLabel pageTitle, lengthLabels[6];
    CEditBox lengths[6]; // width, height, top, bottom, left, right
    CRadioBtn inches { "Inches" }, centimeters { "Centimeters" };
    CCheckBox landscape { "Landscape" };
    void labelTextChanged (juce::Label* label) override;
    void ShowPageSettings();
    // Told after the page settings changed the shown score (the views repaint).
    std::function<void()> changed;

    void Refresh();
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
    void buttonClicked (juce::Button* button) override;
    void resized() override;
    void paint (juce::Graphics& g) override;

private:
    CScore* Full() const;
    void Select (int row);
    void RebuildName (TPartInfo& part) const;
    int ChooseTrack();
    void UpdateButtons();
};
} // namespace kantorel
