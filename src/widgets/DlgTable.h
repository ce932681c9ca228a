#pragma once
// A table with a header whose model callbacks are handed to the dialog that holds it.

#include "widgets/LookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kantorel
{
class CDialog;

class CDlgTableHeaderComponent : public juce::TableHeaderComponent
{
public:
    void paint (juce::Graphics& g) override;
};

class CDlgTableListBox : public juce::TableListBox
{
public:
    using juce::TableListBox::TableListBox;
    void paint (juce::Graphics& g) override;
};

class CDlgTable : public juce::Component, public juce::TableListBoxModel
{
public:
    CDlgTable();
    ~CDlgTable() override;

    CDlgTableListBox table;
    CScroLLBarLF scrollLook;
    CDialog* owner = nullptr; // when null, the parent if it is a dialog
    int numRows = 0;

    CDialog* Target() const;

    int getNumRows() override;
    void paintRowBackground (juce::Graphics&, int row, int width, int height, bool selected) override;
    void paintCell (juce::Graphics&, int row, int columnId, int width, int height, bool selected) override;
    void cellClicked (int row, int columnId, const juce::MouseEvent& e) override;

    void resized() override;
    void paint (juce::Graphics& g) override;
};
} // namespace kantorel
