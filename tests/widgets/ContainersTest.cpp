// List boxes, dialog tables and tabbed components.

#include "WidgetTestSupport.h"

#include "settings/AppearancePrefs.h"
#include "widgets/DlgTable.h"
#include "widgets/GroupBox.h"
#include "widgets/Dialog.h"
#include "widgets/ListBox.h"
#include "widgets/TabbedComponent.h"
#include "widgets/Theme.h"

#include <gtest/gtest.h>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// Stands in for the list's parent. The label text is copied at the moment a command arrives, which
// shows whether the label was set before the row was delivered. The list pointer must be set
// before the message loop runs, since the handler uses it unchecked.
struct ListHolder : juce::Component
{
    juce::Array<int> commands;
    juce::String labelTextAtCommand;
    CListBox* list = nullptr;
    void handleCommandMessage (int id) override
    {
        commands.add (id);
        labelTextAtCommand = list->itemLabel.getText();
    }
};

// Records what the table hands on to its dialog. A row can be painted more than once, so the tests
// ask whether a row is contained and do not compare whole lists.
struct TableDialog : CDialog
{
    TableDialog() : CDialog ("Table") {}
    juce::Array<int> rowsPainted, cellsPainted;
    juce::Array<juce::Point<int>> clicks;
    void PaintTableRowBackground (juce::Graphics&, int row, int, int, bool) override { rowsPainted.add (row); }
    void PaintTableCell (juce::Graphics&, int row, int, int, int, bool) override { cellsPainted.add (row); }
    void TableCellClicked (int row, int columnId, int, int, const juce::ModifierKeys&) override
    {
        // The point is only a pair here: x holds the row and y the column id.
        clicks.add ({ row, columnId });
    }
};

// A snapshot paints the component at once, without a window or a message loop, so the paint
// callbacks have run when this returns.
juce::Image render (juce::Component& c) { return c.createComponentSnapshot (c.getLocalBounds(), false, 1.0f); }
} // namespace

TEST (ListBox, ClickPostsTheRowToTheParent)
{
    ListHolder holder;
    CListBox list;
    holder.list = &list;
    holder.addAndMakeVisible (list);
    list.setBounds (0, 30, 100, 100);
    list.items.addArray ({ "zero", "one", "two", "three", "four" });
    list.updateContent();
    // The rows are 15 pixels high, so y 50 lies in row 3, which covers 45 to 59, and the event
    // agrees with the row passed in.
    list.listBoxItemClicked (3, mouseAt (list, { 5, 50 }));
    EXPECT_EQ (list.itemLabel.getText(), "three");
    EXPECT_TRUE (holder.commands.isEmpty()); // delivered after the click returns
    pump (50);
    EXPECT_EQ (holder.commands, juce::Array<int> ({ 3 }));
    EXPECT_EQ (holder.labelTextAtCommand, "three");
    EXPECT_EQ (list.itemLabel.getBounds(), juce::Rectangle<int> (0, 10, 100, 21));
}

TEST (ListBox, LabelTextSelectsTheFirstEqualRow)
{
    ListHolder holder;
    CListBox list;
    holder.list = &list;
    holder.addAndMakeVisible (list);
    list.setBounds (0, 30, 100, 100);
    list.items.addArray ({ "ABC", "two", "two", "x" });
    list.updateContent();
    list.selectRow (3);
    // The synchronous notification runs the list's reaction inside setText, so the selection can
    // be checked on the next line. "abc" does not match "ABC" because the comparison is
    // case-sensitive, and row 3 stays selected.
    list.itemLabel.setText ("abc", juce::sendNotificationSync);
    EXPECT_EQ (list.getSelectedRow(), 3);
    list.itemLabel.setText ("nothing", juce::sendNotificationSync);
    EXPECT_EQ (list.getSelectedRow(), 3);
    list.itemLabel.setText ("two", juce::sendNotificationSync);
    // Rows 1 and 2 both read "two", and the lower one wins. The old selection of row 3 is dropped,
    // which leaves one row selected.
    EXPECT_EQ (list.getSelectedRow(), 1);
    EXPECT_EQ (list.getNumSelectedRows(), 1);
}

TEST (ListBox, EmptyListAndSelectionBeyondTheRows)
{
    CListBox list;
    list.setBounds (0, 0, 100, 60);
    list.updateContent();
    render (list);
    list.selectRow (7);
    // JUCE's selectRow ignores a row outside the list, so the callback is also called directly to
    // bring the bad number to the list's own code.
    list.selectedRowsChanged (7);
    EXPECT_EQ (list.itemLabel.getText(), "");
    list.items.add ("only");
    list.updateContent();
    // JUCE may pass -1 when no row is selected, so this value must be accepted even though the
    // list now has a row.
    list.selectedRowsChanged (-1);
    EXPECT_EQ (list.itemLabel.getText(), "");
    list.listBoxItemClicked (5, mouseAt (list, { 1, 1 })); // a stale row number
    EXPECT_EQ (list.itemLabel.getText(), "");
    render (list);
}

TEST (ListBox, DisabledListDrawsNoHighlight)
{
    CListBox list;
    list.items.add ("row");
    juce::Image image (juce::Image::ARGB, 50, 15, true);
    {
        // The inner block ends the Graphics before the pixels are read, so that all drawing has
        // reached the image.
        juce::Graphics g (image);
        list.paintListBoxItem (0, g, 50, 15, true);
    }
    const auto top = ThemeColour (ThemeRole::HiliteTop);
    const auto pixel = image.getPixelAt (2, 0);
    EXPECT_EQ (pixel.getAlpha(), 255);
    EXPECT_NEAR (pixel.getRed(), top.getRed(), 8);
    EXPECT_NEAR (pixel.getBlue(), top.getBlue(), 8);
    list.setEnabled (false);
    juce::Image disabled (juce::Image::ARGB, 50, 15, true);
    {
        juce::Graphics g (disabled);
        list.paintListBoxItem (0, g, 50, 15, true);
    }
    // The row is still passed as selected. The image started out transparent, so alpha 0 shows
    // that no highlight was painted at this point.
    EXPECT_EQ (disabled.getPixelAt (2, 1).getAlpha(), 0);
    EXPECT_EQ (list.getRowHeight(), 15);
    EXPECT_EQ (list.getName(), "List Box");
}

TEST (GroupBox, TheTitleShowsWhenTheThemeLeavesItsSlotClear)
{
    // The colours are shared by the whole program, so they are copied here and put back on the
    // last line. The checks between are EXPECTs, which let the test run on to that line after a
    // failure.
    const auto saved = Prefs().Colours;
    Prefs().Colours[(size_t) ThemeSlot (ThemeRole::GroupTitle)] = 0;
    Prefs().Colours[(size_t) ThemeSlot (ThemeRole::Text)] = 0xffeeeeee;
    EXPECT_EQ (ThemeColour (ThemeRole::GroupTitle), ThemeColour (ThemeRole::Text));
    CGroupBox box;
    box.title = "Type";
    box.setBounds (0, 0, 120, 60);
    const auto image = box.createComponentSnapshot (box.getLocalBounds());
    int inked = 0;
    // These rows lie above the frame's top edge, so the ink counted in them comes from the title.
    for (int y = 0; y < 12; ++y)
        for (int x = 6; x < 40; ++x)
            inked += image.getPixelAt (x, y).getAlpha() > 128 ? 1 : 0;
    EXPECT_GT (inked, 10) << "the title is drawn";
    Prefs().Colours = saved;
}

TEST (DlgTable, ForwardsToTheDialogItSitsIn)
{
    TableDialog dialog;
    dialog.setSize (300, 200);
    CDlgTable table;
    dialog.addAndMakeVisible (table);
    table.setBounds (0, 0, 300, 200);
    table.table.getHeader().addColumn ("Name", 1, 150);
    table.table.getHeader().addColumn ("Value", 2, 150);
    table.numRows = 3;
    // The table asks for its row count again only on updateContent, so the call must follow the
    // change to numRows.
    table.table.updateContent();
    // An inset of 2 pixels on each side: 300 - 4 = 296 and 200 - 4 = 196.
    EXPECT_EQ (table.table.getBounds(), juce::Rectangle<int> (2, 2, 296, 196));
    EXPECT_EQ (table.table.getHeaderHeight(), 20);
    EXPECT_EQ (table.table.getRowHeight(), 18);
    render (table);
    EXPECT_TRUE (dialog.rowsPainted.contains (2));
    EXPECT_TRUE (dialog.cellsPainted.contains (0));
    // The position lies in the first column, but the dialog must receive the column id 2 that was
    // passed as an argument.
    table.cellClicked (1, 2, mouseAt (table, { 10, 10 }));
    ASSERT_EQ (dialog.clicks.size(), 1);
    EXPECT_EQ (dialog.clicks[0], juce::Point<int> (1, 2));
}

TEST (DlgTable, WithoutADialogNothingIsForwarded)
{
    // A plain component is no dialog, so Target finds none, and painting and clicks must pass
    // without one.
    juce::Component parent;
    CDlgTable table;
    parent.addAndMakeVisible (table);
    table.setBounds (0, 0, 200, 100);
    table.numRows = 5;
    table.table.getHeader().addColumn ("Name", 1, 100);
    table.table.updateContent();
    render (table);
    table.cellClicked (9, 1, mouseAt (table, { 1, 1 }));
    EXPECT_EQ (table.Target(), nullptr);
    table.numRows = 0;
    table.table.updateContent();
    render (table);
}

// The header names each column over its own width, whatever ids the columns have.
TEST (DlgTable, TheHeaderNamesColumnsOfAnyId)
{
    const auto headerInk = [] (std::initializer_list<std::pair<int, int>> columns) {
        CDlgTable table;
        table.setBounds (0, 0, 400, 100);
        for (auto [id, width] : columns)
            table.table.getHeader().addColumn ("Name", id, width);
        auto& header = table.table.getHeader();
        header.setBounds (0, 0, 400, 20);
        juce::Image image (juce::Image::RGB, 400, 20, true);
        juce::Graphics g (image);
        header.paintEntireComponent (g, false);
        // Dark pixels in the left and right halves, the column lines left out.
        std::pair<int, int> ink {0, 0};
        // The rows and columns at the edges are skipped, and so is x 197 to 201, where two columns
        // of 200 pixels meet.
        for (int y = 3; y < 17; ++y)
            for (int x = 3; x < 397; ++x)
                if (std::abs (x - 199) > 2 && image.getPixelAt (x, y).getBrightness() < 0.25f)
                    (x < 200 ? ink.first : ink.second)++;
        return ink;
    };
    const auto one = headerInk ({{10, 400}}); // the plug-in manager's black list
    EXPECT_GT (one.first + one.second, 20) << "a lone column of id 10 is named";
    // The ids are neither consecutive nor in rising order, so a header that took an id for a
    // position would leave a half without its name.
    const auto two = headerInk ({{7, 200}, {3, 200}});
    EXPECT_GT (two.first, 20);
    EXPECT_GT (two.second, 20);
}

TEST (TabbedComponent, FitsItsHeightToThePageShown)
{
    // The pages are locals declared before the tabs. They are destroyed after them, and the tabs
    // must not delete them.
    juce::Component a, b;
    a.setSize (300, 200);
    b.setSize (300, 300);
    CTabbedComponent tabs (juce::TabbedButtonBar::TabsAtTop, true);
    tabs.setBounds (0, 0, 300, 100);
    tabs.AddPage ("First", juce::Colours::grey, &a);
    tabs.AddPage ("Second", juce::Colours::grey, &b);
    tabs.setCurrentTabIndex (0);
    // The height is that of the page plus 20: 200 + 20 = 220, then 300 + 20 = 320. Going back to
    // the first page must shrink it again.
    EXPECT_EQ (tabs.getHeight(), 220);
    tabs.setCurrentTabIndex (1);
    EXPECT_EQ (tabs.getHeight(), 320);
    tabs.setCurrentTabIndex (0);
    EXPECT_EQ (tabs.getHeight(), 220);
    EXPECT_EQ (tabs.getTabBarDepth(), 26);

    juce::Component c, d;
    c.setSize (100, 200);
    d.setSize (100, 300);
    // With the tabs at the side the height is left alone: it stays 100 although the page shown is
    // 300 high.
    CTabbedComponent side (juce::TabbedButtonBar::TabsAtLeft, true);
    side.setBounds (0, 0, 300, 100);
    side.AddPage ("First", juce::Colours::grey, &c);
    side.AddPage ("Second", juce::Colours::grey, &d);
    side.setCurrentTabIndex (1);
    EXPECT_EQ (side.getHeight(), 100);
}
