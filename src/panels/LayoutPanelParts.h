#pragma once
// The parts page of the layout panel ("Active Parts"): the parts of the full score with
// their instruments, created, added to, deleted and moved from the list. Row 0 is the
// master score; each part then has one row per instrument, the first standing for the
// part itself.

#include "widgets/Button.h"
#include "widgets/Label.h"
#include "widgets/Pane.h"

namespace kantorel
{
class CScore;
struct TPartInfo;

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
