// The instrument and program menus built from a port's definition, and what their results
// give back.

#include "playback/DefinitionMenus.h"
#include "playback/PortDefinitions.h"

#include <gtest/gtest.h>

using namespace kantorel;

namespace
{
// The menu as text lines: items "id text", "[sub]" before a sub-menu's lines, "#header",
// "---" for separators; nesting by indentation.
void Describe (const juce::PopupMenu& menu, juce::StringArray& out, const juce::String& indent = {})
{
    // The iterator stays on one level by default, so sub-menus are walked by the recursive call
    // below, which adds two spaces of indent per level.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        // Separators and headers are tested first; otherwise they would fall through to the last
        // branch and be listed as items with an id.
        if (item.isSeparator)
            out.add (indent + "---");
        else if (item.isSectionHeader)
            out.add (indent + "#" + item.text);
        else if (item.subMenu != nullptr)
        {
            out.add (indent + "[" + item.text + "]");
            Describe (*item.subMenu, out, indent + "  ");
        }
        else
            out.add (indent + juce::String (item.itemID) + " " + item.text + (item.isTicked ? " *" : ""));
    }
}

class DefinitionMenus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // prgChg counts from 1, while the programs checked in the tests count from 0. The program
        // numbers are deliberately out of document order, so the two menus must list them
        // differently.
        const std::string doc = R"(<VSTNameDocument name="Lib"><Device name="General MIDI"><Instruments>
<Instrument name="Piano" prgChg="1"/>
<Separator name="Strings below"/>
<Instrument name="Harp" prgChg="47" menuBreak="Plucked"/>
<Menu name="Strings">
  <Instrument name="Bass" prgChg="44"/>
  <SubMenu name="Solo"><Instrument name="Violin" prgChg="41"/>
    <Section name="Ensembles"><Group name="Full"><Instrument name="Tutti" prgChg="49"/></Group>
    <Instrument name="Pizz" prgChg="46"/></Section>
  </SubMenu>
</Menu>
</Instruments></Device></VSTNameDocument>)";
        ASSERT_EQ (ReadDefinitionDocument (doc.data(), doc.size(), "Lib.xml"), 1);
    }
};
} // namespace

TEST_F (DefinitionMenus, InstrumentMenuFollowsTheDefinitionsLevels)
{
    juce::PopupMenu menu;
    // Ids start at 100 and index 3 is ticked, so Violin, the fourth instrument in document order,
    // gets 103. The result counts instruments only, not headers or sub-menus.
    EXPECT_EQ (BuildInstrumentMenu (0, 0, menu, 100, 3), 6);
    juce::StringArray lines;
    Describe (menu, lines);
    // A named separator gives a line and a header, menuBreak just a header. A Section adds a
    // header and stays on its level, whereas a Group opens a sub-menu.
    const juce::StringArray expected {"100 Piano", "---", "#Strings below", "#Plucked", "101 Harp", "[Strings]",
                                      "  102 Bass", "  [Solo]", "    103 Violin *", "    #Ensembles", "    [Full]",
                                      "      104 Tutti", "    105 Pizz"};
    EXPECT_EQ (lines.joinIntoString ("\n"), expected.joinIntoString ("\n"));
    TInstrumentEntry chosen;
    // 104 - 100 = 4, the fifth instrument counted through all levels; its prgChg 49 comes back as
    // program 48.
    ASSERT_TRUE (InstrumentOfMenuResult (0, 0, 104, 100, chosen));
    EXPECT_EQ (chosen.GetName(), "Tutti");
    EXPECT_EQ (chosen.program, 48);
    EXPECT_FALSE (InstrumentOfMenuResult (0, 0, 0, 100, chosen)) << "a cancelled menu";
    // The last id is 105, so 106 is one past the end.
    EXPECT_FALSE (InstrumentOfMenuResult (0, 0, 106, 100, chosen));
    // A port without a definition gives an empty menu.
    juce::PopupMenu none;
    EXPECT_EQ (BuildInstrumentMenu (-1, 0, none), 0);
    EXPECT_EQ (none.getNumItems(), 0);
}

TEST_F (DefinitionMenus, ProgramMenuListsNoneAndTheProgramsInOrder)
{
    juce::PopupMenu menu;
    // The seven entries are None and six instruments; the current program 40 ticks Violin, whose
    // prgChg is 41.
    EXPECT_EQ (FillProgramMenu (0, 0, menu, 10, 40), 7);
    juce::StringArray lines;
    Describe (menu, lines);
    // Lines are sorted by program, but ids keep document order after None: Bass, at index 2, has
    // 10 + 1 + 2 = 13.
    const juce::StringArray expected {"10 None",      "11 1 - Piano", "14 41 - Violin *", "13 44 - Bass",
                                      "16 46 - Pizz", "12 47 - Harp", "15 49 - Tutti"};
    EXPECT_EQ (lines.joinIntoString ("\n"), expected.joinIntoString ("\n"));
    EXPECT_EQ (ProgramOfMenuResult (0, 0, 10, 10), -1);
    EXPECT_EQ (ProgramOfMenuResult (0, 0, 13, 10), 43);
    // -256 means nothing was chosen, which keeps it apart from -1 for None.
    EXPECT_EQ (ProgramOfMenuResult (0, 0, 0, 10), -256);
    EXPECT_EQ (ProgramOfMenuResult (0, 0, 99, 10), -256);
}
