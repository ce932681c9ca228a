#pragma once
// An in-memory set of instrument definitions and output ports for the library panel and
// instrument picker tests, with scripted output and library menus.
//
// Ports: 0 "General MIDI" (definition "GM Lib"), 1 "General MIDI 2" (falls back to "GM
// Lib"), 2 "Synth A" (definitions "Lib One" and "Lib Two"), 3 "Synth B" (none of its own),
// 2000 "ARIA Player VST", 2001 "Kontakt 5" ("Other" and "Kontakt Factory Library"), 2002
// "Vienna Ensemble Pro", 2003 "Big Synth".

#include "playback/DeviceDefinition.h"
#include "playback/PortDefinitions.h"
#include "panels/LibraryPanel.h"
#include "settings/AppearancePrefs.h"
#include "settings/ThemeColours.h"

#include <gtest/gtest.h>

#include <deque>

namespace kantorel::test
{
// "GM Lib": two instruments outside every menu (the second after a separator), then a
// menu with a submenu, a section and two groups, a menu with only a section directly inside
// it, and an empty menu.
inline const char* kGmLib = R"(<VSTNameDocument name="GM Lib"><Device name="General MIDI"><Instruments>
<Instrument name="Piano" prgChg="1" soundID="keyboard.piano"/>
<Separator name="Odd ones"/>
<Instrument name="Celesta" prgChg="9"/>
<Menu name="Strings">
  <Instrument name="Strings Tutti" prgChg="49"/>
  <SubMenu name="Solo Strings">
    <Instrument name="Fiddle" prgChg="111"/>
    <Section name="Violins">
      <Instrument name="Violin Section" prgChg="41"/>
      <Group name="Violin 1"><Instrument name="Violin" prgChg="41" soundID="strings.violin"/><Instrument name="Violin Pizz" prgChg="46"/></Group>
      <Group name="Violin 2"><Instrument name="Violin II" prgChg="41"/></Group>
    </Section>
  </SubMenu>
</Menu>
<Menu name="Winds">
  <Section name="Reeds"><Instrument name="Oboe" prgChg="69"/><Instrument name="Viola da Oboe" prgChg="69"/></Section>
</Menu>
<Menu name="Empty"></Menu>
</Instruments></Device></VSTNameDocument>)";

inline std::string OneLevelDocument (const char* document, const char* device, int instruments)
{
    std::string text = std::string ("<VSTNameDocument name=\"") + document + "\"><Device name=\"" + device
                       + "\"><Instruments>";
    for (int i = 0; i < instruments; ++i)
        text += "<Instrument name=\"" + std::string (document) + " " + std::to_string (i) + "\" prgChg=\"1\"/>";
    return text + "</Instruments></Device></VSTNameDocument>";
}

inline void LoadDocument (const std::string& text) { ReadDefinitionDocument (text.data(), text.size(), "Fixture.xml"); }

// Installs the fixture's ports and definitions; the menus answer from the queues (an
// empty queue dismisses), and each shown menu's items are recorded.
class LibraryFixture : public ::testing::Test
{
protected:
    std::deque<int> outputAnswers, menuAnswers;
    std::vector<int> outputKindsAsked;
    std::vector<juce::StringArray> menusShown;

    void SetUp() override
    {
        ComputeThemeColours (Prefs());
        DeviceDefinitionTable().isDevicePresent = [] (const juce::String&) { return true; };
        LoadDocument (kGmLib);
        LoadDocument (OneLevelDocument ("Lib One", "Synth A", 2));
        LoadDocument (OneLevelDocument ("Lib Two", "Synth A", 3));
        LoadDocument (OneLevelDocument ("Other", "Kontakt 5", 1));
        LoadDocument (OneLevelDocument ("Kontakt Factory Library", "Kontakt 5", 2));
        auto& d = PortDirectory();
        d.midiOutputCount = [] { return 2; };
        d.midiOutputName = [] (int output, int) -> juce::String
        { return output == 2 ? "Synth A" : output == 3 ? "Synth B" : juce::String(); };
        d.instrumentPluginCount = [] { return 4; };
        d.instrumentPluginName = [] (int n, int) -> juce::String
        {
            const char* names[] = { "ARIA Player VST", "Kontakt 5", "Vienna Ensemble Pro", "Big Synth" };
            return n >= 0 && n < 4 ? names[n] : "";
        };
        LibraryHooks().outputMenu = [this] (juce::Component*, int kind)
        {
            outputKindsAsked.push_back (kind);
            return Next (outputAnswers, -1);
        };
        LibraryHooks().showMenu = [this] (const juce::PopupMenu& menu, juce::Component*)
        {
            juce::StringArray items;
            for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
                items.add (it.getItem().isSeparator ? juce::String ("---")
                                                    : juce::String (it.getItem().itemID) + " " + it.getItem().text);
            menusShown.push_back (items);
            return Next (menuAnswers, 0);
        };
    }

    static int Next (std::deque<int>& answers, int dismissed)
    {
        if (answers.empty())
            return dismissed;
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
};

// The rows below a tree item as indented lines "name [number]".
inline void DescribeRows (juce::TreeViewItem& item, juce::StringArray& out, int depth = 0, bool numbers = false)
{
    for (int i = 0; i < item.getNumSubItems(); ++i)
    {
        auto* row = dynamic_cast<CLibraryItem*> (item.getSubItem (i));
        out.add (juce::String::repeatedString ("  ", depth) + row->name
                 + (numbers ? " " + juce::String (row->number) : juce::String()));
        DescribeRows (*row, out, depth + 1, numbers);
    }
}
} // namespace kantorel::test
