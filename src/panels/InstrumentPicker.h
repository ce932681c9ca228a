#pragma once
// The instrument picker: a modal dialog that chooses the instrument of a new track (with
// its options, output and library) or of one voice of a track, in a browser of up to
// five columns over the levels of the output's definition (menus, submenus, sections,
// groups and a group's instruments). The picker shares the library panels' remembered
// definition of each device, and remembers its last output and insert-below choice
// while the program runs. Message thread only.

#include "panels/InstrumentPickerChoice.h"
#include "panels/LibraryPanel.h"
#include "playback/DeviceDefinition.h"
#include "widgets/Button.h"
#include "widgets/Dialog.h"
#include "widgets/GroupBox.h"
#include "widgets/Label.h"
#include "widgets/ListBox.h"
#include "widgets/LookAndFeel.h"

#include <array>

namespace kantorel
{
constexpr int kBrowseColumns = 5;
constexpr int kBrowseColumnRows = 256;

// One row of a browser column: a level entry (instrument -1) or an instrument, with its
// path (level indices as the definition's records carry them).
struct TBrowseRow
{
    int instrument = -1;
    int menu = -1, submenu = -1, section = -1, group = -1;
    juce::String text;
};

// One column: its level (0 menus, 1 submenus, 2 sections, 3 groups, 4 a group's
// instruments), level rows first, then instruments; at most 256 rows.
struct TBrowseColumn
{
    int kind = 0;
    int rowCount = 0;
    int selected = -1;
    std::array<TBrowseRow, kBrowseColumnRows> rows;

    // Appends a row; false when the column is full.
    bool Add (const TBrowseRow& row);
};

// One list of the browser.
class CPanelListBox : public CListBox
{
public:
    CPanelListBox();
    int column = 0;

    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent& e) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent& e) override;
};

class CPickInstrument;

class CBrowsePane : public CPane
{
public:
    explicit CBrowsePane (CPickInstrument& picker);
    ~CBrowsePane() override;

    int columnCount = 0;
    int menuCount = 0, submenuCount = 0, sectionCount = 0, groupCount = 0, groupInstrumentCount = 0;
    std::array<TBrowseColumn, kBrowseColumns> columns;
    CScroLLBarLF look;
    std::array<CPanelListBox, kBrowseColumns> lists;

    // Rebuilds the columns from the picker's port, definition, browse path and
    // instrument, and fills the lists.
    void Rebuild();
    void ItemClicked (int column, int row);
    juce::Rectangle<int> GetColumnRect (int column) const;
    void paint (juce::Graphics& g) override;

private:
    CPickInstrument& picker;
};

class CPickInstrument : public CDialog
{
public:
    // For the record's voice (-1: a new track) and port and definition; name preselects
    // the instrument of that name; insertOption shows "Insert below the current track".
    CPickInstrument (const TInstrumentChoice& choice, const juce::String& name, bool insertOption);
    ~CPickInstrument() override;

    int port = -1, voice = -1, outputKind = 0, definition = -1, definitionCount = 0;
    int menu = -1, submenu = -1, section = -1, group = -1, instrument = -1;
    TInstrumentEntry entry;
    bool insertOption = false;

    juce::String outputName, title;
    CDeviceName deviceText; // the output name box
    CGroupBox optionsGroup, outputGroup, spareGroup;
    CCheckBox useDefinitionBox, insertBelowBox, changeOutputBox, loadInstrumentBox;
    CButton kindButtons[3];
    CLabel titleLabel, libraryLabel;
    CMenuButton libraryButton;
    CBrowsePane browser { *this };

    // Writes port, definition, instrument and the four flags.
    void GetChoice (TInstrumentChoice& choice) const;
    bool keyPressed (const juce::KeyPress& key) override;
    void buttonClicked (juce::Button* button) override;

    void ChooseOutputKind (int kind);
    void ChooseLibrary();
    void OutputChanged();
    void UpdateOutputTexts();
    void RefreshBrowser();
    // The browse path at the first entry of each level (-1 where a level has none).
    void ResetBrowsePath();
    // The levels below the given one (1 submenu, 2 section, 3 group) at their first entry.
    void DescendFrom (int level);
    // Clears the levels of the path that the definition does not have.
    void CheckBrowsePath();
    const TDeviceDefinition* Definition() const;
};

// Runs the picker titled "Insert Instrument" (voice -1) or "Choose Instrument", beside
// the screen rectangle when it is not empty, else beside owner; fills the record and
// gives true when confirmed.
bool RunInstrumentPicker (TInstrumentChoice& choice, const juce::String& name, bool insertOption,
                          juce::Component* owner, juce::Rectangle<int> where);
} // namespace kantorel
