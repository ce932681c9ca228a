// The font chooser: it opens with the descriptor's family, style and size selected and
// scrolled into view, and OK gives what the lists show.

#include "dialogs/FontChooserDlg.h"
#include "settings/FontTable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

using namespace kantorel;

namespace
{
std::vector<juce::ListBox*> ListsOf (juce::Component& c)
{
    std::vector<juce::ListBox*> found;
    for (auto* child : c.getChildren())
    {
        if (auto* list = dynamic_cast<juce::ListBox*> (child))
            found.push_back (list);
        else
            for (auto* inner : ListsOf (*child))
                found.push_back (inner);
    }
    return found;
}
} // namespace

TEST (FontChooser, TheCurrentFamilyStyleAndSizeAreSelectedInView)
{
    juce::ScopedJuceInitialiser_GUI gui;
    // The family last in a long table, as a font that the font layer adds after the
    // installed ones stands.
    auto& table = FontTable();
    table.families.clear();
    for (int i = 0; i < 40; ++i)
        table.families.add ("Family " + juce::String (i));
    TFontDesc font { 39, 72, 3, 0 };
    juce::MessageManager::callAsync (
        []
        {
            auto* window = juce::Component::getCurrentlyModalComponent();
            ASSERT_NE (window, nullptr);
            const auto lists = ListsOf (*window);
            ASSERT_EQ (lists.size(), 3u);
            const int expected[] = { 39, 3, 19 };
            for (size_t k = 0; k < 3; ++k)
            {
                auto& list = *lists[k];
                EXPECT_EQ (list.getSelectedRow(), expected[k]) << k;
                const auto row = list.getRowPosition (expected[k], true);
                EXPECT_TRUE (list.getLocalBounds().contains (row)) << k << " " << row.toString();
            }
            lists[0]->selectRow (38);
            if (auto* dialog = dynamic_cast<juce::DialogWindow*> (window))
                dialog->exitModalState (1);
        });
    EXPECT_TRUE (RunChooseFontDialog (nullptr, font));
    EXPECT_EQ (font.family, 38);
    EXPECT_EQ (font.style, 3);
    EXPECT_EQ (font.size, 72);
    table.Reset();
}
