// The menus: each holds its entries, sub-menus and separators, built from the command
// table at the moment it opens.

#include "commands/CommandTable.h"
#include "commands/MenuLayout.h"
#include "util/CommandIds.h"

#include <gtest/gtest.h>

using namespace kantorel;

namespace
{
// A command target answering from a state the test sets.
struct TableTarget : juce::ApplicationCommandTarget
{
    TCommandState state;
    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    // The manager asks for this list when the target is registered, so an id left out here has no
    // command behind it and could not appear as a working menu item.
    void getAllCommands (juce::Array<juce::CommandID>& c) override
    {
        GetAllCommands (c);
        c.addArray ({0x2230, 0x2231, 0x2304});
    }
    // Reads state at the time of the question, so a test can change a flag and open a menu again
    // without registering the commands anew.
    void getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info) override
    {
        FillCommandInfo (id, info, state);
    }
    bool perform (const InvocationInfo&) override { return true; }
};

struct MenuFixture : ::testing::Test
{
    // Declared before the manager, so it is built first and destroyed last; the manager calls into
    // it from the fixture's constructor on.
    TableTarget target;
    juce::ApplicationCommandManager manager;
    MenuFixture()
    {
        manager.registerAllCommandsForTarget (&target);
        // With a first target set, the manager asks this object for a command's flags instead of
        // looking for one through the focused component.
        manager.setFirstCommandTarget (&target);
    }
    ~MenuFixture() override { manager.setFirstCommandTarget (nullptr); }

    // The context values go by position. As the calls below use them, they are whether a score is
    // shown, how many recent files there are and how many scores are open.
    juce::PopupMenu Menu (int index, TMenuContext context = {}) { return BuildMenu (index, &manager, context); }
};

// "id" for a command item, "-" for a separator, "[Name]" / "[Name*]" (* greyed) for a
// sub-menu, followed by its entries and "]".
juce::StringArray Shape (const juce::PopupMenu& menu)
{
    juce::StringArray out;
    // The iterator stays on one level by default, so the nesting comes from the recursive call
    // further down.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        // Tested first because a separator also has no sub-menu and would otherwise be written as
        // an item with id 0.
        if (item.isSeparator)
            out.add ("-");
        else if (item.subMenu != nullptr)
        {
            // The bracket, name and star form one array element, even when the name has spaces.
            // "Recent Scores" therefore cannot match the output of Items, which splits at spaces;
            // such menus are joined into one string before comparing.
            out.add ("[" + item.text + (item.isEnabled ? "" : "*"));
            out.addArray (Shape (*item.subMenu));
            out.add ("]");
        }
        else
            out.add (juce::String::toHexString (item.itemID) + (item.isEnabled ? "" : "*") +
                     (item.isTicked ? "v" : ""));
    }
    return out;
}

juce::StringArray Items (const char* text)
{
    // The ids must be written in lower-case hex, as toHexString gives them: 0x213A is "213a".
    return juce::StringArray::fromTokens (text, " ", {});
}
} // namespace

TEST_F (MenuFixture, WithTheMostScoresOpenTheFileMenuSaysWhyNewIsGreyed)
{
    for (const int open : {3, kMaxOpenScores})
    {
        target.state.documentCount = open;
        const auto menu = Menu (0, {true, 0, open});
        // Both are reset for each count, so an item that is not found counts as not enabled and
        // not said.
        bool newEnabled = false, said = false;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            if (item.itemID == cmd::New)
                newEnabled = item.isEnabled;
            // The explanation is an entry of its own, recognised by its text, and must be greyed
            // so that it cannot be chosen.
            if (item.text == ScoreLimitText())
                said = ! item.isEnabled;
        }
        EXPECT_EQ (newEnabled, open < kMaxOpenScores) << open;
        EXPECT_EQ (said, open == kMaxOpenScores) << open;
    }
    EXPECT_TRUE (ScoreLimitText().contains ("4"));
}

TEST_F (MenuFixture, FileMenuWithAndWithoutRecentScores)
{
    // Without a score the Export sub-menu itself stays enabled here; its two entries are greyed
    // instead.
    target.state.documentCount = 0;
    EXPECT_EQ (
        Shape (Menu (0)),
        Items ("2000 2001 - 2002* 2003* 2004* 2006* 2005* - 2010 [Export 2011* 2012* ] - 2020* 2021* - 2031* - 2060"));
    // The names come from the state while the number of entries comes from the context, so the two
    // have to agree: three names and a count of 3.
    target.state.recentFiles = {"a.kntx", "b.kntx", "c.kntx"};
    const auto shape = Shape (Menu (0, {false, 3, 0}));
    EXPECT_EQ (shape.joinIntoString (" ").upToFirstOccurrenceOf (" -", false, false),
               "2000 2001 [Recent Scores 2040 2041 2042 ]");
    const auto file = Menu (0, {false, 3, 0});
    juce::PopupMenu::MenuItemIterator it (file);
    // Three steps reach the third entry, after 2000 and 2001, which is the recent scores sub-menu.
    for (int i = 0; i < 3; ++i)
        it.next();
    ASSERT_NE (it.getItem().subMenu, nullptr);
    juce::PopupMenu::MenuItemIterator recent (*it.getItem().subMenu);
    ASSERT_TRUE (recent.next());
    EXPECT_EQ (recent.getItem().text, "1 a.kntx");
}

TEST_F (MenuFixture, SubMenusAreGreyedAsWholesWithoutAScore)
{
    // The star is on Select alone. By Filter and Pedal Marks inside it carry none, since a greyed
    // parent already keeps them from opening.
    const auto edit = Shape (Menu (1)).joinIntoString (" ");
    EXPECT_TRUE (
        edit.contains ("[Select* 2130* 2131* [By Filter 2133* 2134* - 2135* 2136* 2137* 2138* 2139* 213a* 213b* "
                       "213c* 213d* 213e* [Pedal Marks 2141* 2142* 2143* ] 213f* 2140* ] 2132* ] 2150* 2151* -"))
        << edit;
    EXPECT_TRUE (Shape (Menu (4)).joinIntoString (" ").contains ("[Breaks* 2412* 2411* - 2413*"));
    // Shape flattens nested sub-menus into the same list, so this covers every level of the menu,
    // not just the top one.
    for (const auto& entry : Shape (Menu (5)))
        if (entry.startsWith ("["))
            EXPECT_TRUE (entry.endsWith ("*")) << entry;
    for (const auto& entry : Shape (Menu (6)))
        if (entry.startsWith ("["))
            EXPECT_TRUE (entry.endsWith ("*")) << entry;
    // With a score the same sub-menus are enabled.
    target.state.scoreOpen = target.state.hasTracks = target.state.hasMeasures = true;
    for (const auto& entry : Shape (Menu (5, {true, 0, 1})))
        if (entry.startsWith ("["))
            EXPECT_FALSE (entry.endsWith ("*")) << entry;
}

TEST_F (MenuFixture, EveryMenuHoldsItsEntries)
{
    target.state.scoreOpen = target.state.hasTracks = target.state.hasMeasures = true;
    const TMenuContext shown{true, 0, 1};
    EXPECT_EQ (Shape (Menu (2, shown)), Items ("2200 2202 2201 - 2210 2211* 2212 - 2220 2221 - 2230 2231"));
    EXPECT_EQ (Shape (Menu (3, shown)), Items ("2300 2301 2302 2303* 2304"));
    EXPECT_EQ (Shape (Menu (7, shown)), Items ("2800 2801 2802 2803"));
    EXPECT_EQ (Shape (Menu (9, shown)), Items ("2940 2941"));
    const auto notes = Shape (Menu (5, shown)).joinIntoString (" ");
    EXPECT_TRUE (notes.startsWith ("[Transpose 2500 2501 2502 ] 2503 2504 2505 - 2510 2511 - [Add Interval 2520 2521 "
                                   "2522 2523 2524 2525 2526 2527 - 2530"))
        << notes;
    EXPECT_TRUE (notes.endsWith ("[Set Playback Voice 25e0 25e1 25e2 25e3 25e4 25e5 25e6 25e7 25e8 ]")) << notes;
    const auto options = Shape (Menu (6, shown)).joinIntoString (" ");
    EXPECT_TRUE (options.contains ("[Show 2611 2613 2614 2615 2616 2620 2617 2623 2624 - 2621 2622 ]")) << options;
    EXPECT_TRUE (options.endsWith ("- 2670 2671 2680")) << options;
    // An entry with this id must not turn up at any level of the options menu.
    EXPECT_FALSE (options.contains ("2612"));
    for (int index = 0; index < 10; ++index)
    {
        const auto shape = Shape (Menu (index, shown));
        // Stops here on an empty menu, because indexing an empty StringArray yields an empty
        // string and the two separator checks below would then pass.
        ASSERT_FALSE (shape.isEmpty()) << index;
        EXPECT_NE (shape[0], "-") << index;
        EXPECT_NE (shape[shape.size() - 1], "-") << index;
        EXPECT_FALSE (shape.joinIntoString (" ").contains ("- -")) << index;
    }
    // The menus are numbered 0 to 9; an index past them gives an empty menu.
    EXPECT_TRUE (Shape (Menu (10)).isEmpty());
}

TEST_F (MenuFixture, WindowsMenuListsTheOpenDocuments)
{
    target.state.scoreOpen = true;
    target.state.documentCount = 2;
    // Document ids count up from 0x2900, so shown document 1 puts the tick on 2901.
    target.state.shownDocument = 1;
    target.state.documentNames = {"one", "two"};
    const auto shape = Shape (Menu (8, {true, 0, 2}));
    EXPECT_EQ (shape, Items ("2920 2921 2922 2928 2923 2925 2924 2927 2926 - 2900 2901v"));
    // With no documents the list goes together with its separator, so the menu does not end in a
    // line.
    target.state = {};
    EXPECT_EQ (Shape (Menu (8, {false, 0, 0})), Items ("2920* 2921* 2922* 2928* 2923* 2925* 2924* 2927* 2926*"));
}
