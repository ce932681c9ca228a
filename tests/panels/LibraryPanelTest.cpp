// The instrument library panel: its start from the preferences, the output-kind buttons
// and library menu with scripted menus, the tree of a definition, the search, drags and
// double clicks, and the current panel when panels go.

#include "LibraryFixture.h"

#include "model/ModelState.h"
#include "model/Score.h"
#include "panels/LibraryQueries.h"
#include "settings/AppearancePrefs.h"
#include "support/Screenshots.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
juce::StringArray Rows (CLibraryPanel& panel, bool numbers = true)
{
    juce::StringArray rows;
    DescribeRows (*panel.root, rows, 0, numbers);
    return rows;
}

// The rows without the sixteen that add parts.
juce::String DefinitionRows (CLibraryPanel& panel)
{
    auto rows = Rows (panel);
    rows.removeRange (1, 16);
    return rows.joinIntoString ("\n");
}

const char* const kGmRows = "Default Track (Multi-timbral) -1\n"
                            "Strings -1\n"
                            "  Solo Strings -1\n"
                            "    Violins -1\n"
                            "      Violin 1 -1\n"
                            "        Violin 5\n"
                            "        Violin Pizz 6\n"
                            "      Violin 2 -1\n"
                            "        Violin II 7\n"
                            "      Violin Section 4\n"
                            "    Fiddle 3\n"
                            "  Strings Tutti 2\n"
                            "Winds -1\n"
                            "  Reeds -1\n"
                            "    Oboe 8\n"
                            "    Viola da Oboe 9\n"
                            "Empty -1\n"
                            "Piano 0\n"
                            "Odd ones -1\n"
                            "Celesta 1";

CLibraryItem* RowNamed (juce::TreeViewItem& item, const juce::String& name)
{
    for (int i = 0; i < item.getNumSubItems(); ++i)
    {
        auto* row = dynamic_cast<CLibraryItem*> (item.getSubItem (i));
        if (row->name == name)
            return row;
        if (auto* found = RowNamed (*row, name))
            return found;
    }
    return nullptr;
}

juce::String SelectedName (CLibraryPanel& panel)
{
    auto* row = dynamic_cast<CLibraryItem*> (panel.tree.getSelectedItem (0));
    return row != nullptr ? row->name : juce::String ("(none)");
}

juce::MouseEvent ClickEvent (juce::Component& c, int clicks)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    return { source, {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, {}, now, clicks, false };
}
} // namespace

TEST_F (LibraryFixture, TheFixtureTreeHoldsTheDefinitionsRowsInOrder)
{
    CLibraryPanel panel;
    EXPECT_EQ (panel.port, 0);
    EXPECT_EQ (panel.definition, 0);
    EXPECT_EQ (DefinitionRows (panel), kGmRows);
    // The default track's sixteen rows add parts, with the highest ids.
    auto* first = dynamic_cast<CLibraryItem*> (panel.root->getSubItem (0));
    ASSERT_EQ (first->getNumSubItems(), 16);
    auto* one = dynamic_cast<CLibraryItem*> (first->getSubItem (0));
    auto* sixteen = dynamic_cast<CLibraryItem*> (first->getSubItem (15));
    EXPECT_EQ (one->name, "Add 1 Part");
    EXPECT_EQ (one->number, 30000);
    EXPECT_EQ (sixteen->name, "Add 16 Parts");
    EXPECT_EQ (sixteen->number, 30015);
    EXPECT_EQ (first->id, 0);
    EXPECT_EQ (sixteen->id, panel.nextItemId - 1);
    EXPECT_FALSE (first->isOpen());
    // Without a definition only the default track and its sixteen rows are shown.
    panel.definition = -1;
    panel.port = -1;
    panel.RebuildTree();
    EXPECT_EQ (Rows (panel, false).size(), 17);
    EXPECT_EQ (panel.definitionCount, 0);
}

TEST_F (LibraryFixture, AFirstStartAndARestartRestoreDeviceAndLibrary)
{
    struct Case
    {
        const char* device;
        const char* library;
        int port, definition;
        bool loadEnabled;
    };
    const Case cases[] = {
        { "", "", 0, 0, false },                    // first start
        { "Synth A", "Lib Two", 2, 1, false },      // a choice of the last run
        { "Synth A", "Gone Library", 2, 0, false }, // a library the device lost
        { "Unplugged Synth", "Lib Two", 0, 0, false },
        { "Kontakt 5", "Kontakt Factory Library", 2001, 2, true }, // after the GM player's
        { "Synthé très long nom \xe2\x99\xab with many words", "Bibliothèque", 0, 0, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.device);
        Prefs().LastDevice = juce::String::fromUTF8 (c.device);
        Prefs().LastLibrary = juce::String::fromUTF8 (c.library);
        CLibraryPanel panel;
        EXPECT_EQ (panel.port, c.port);
        EXPECT_EQ (panel.definition, c.definition);
        EXPECT_EQ (panel.loadInstrumentBox.isEnabled(), c.loadEnabled);
        EXPECT_TRUE (panel.kindButtons[0].getToggleState()) << "MIDI / Device is pressed whatever the port";
        EXPECT_FALSE (panel.kindButtons[2].getToggleState());
        EXPECT_TRUE (panel.useNameBox.getToggleState() && panel.changeOutputBox.getToggleState()
                     && panel.loadInstrumentBox.getToggleState());
        // The rebuild stores the library it shows for the next start.
        EXPECT_EQ (Prefs().LastLibrary, GetDefinitionName (c.port, c.definition));
    }
}

TEST_F (LibraryFixture, OutputKindButtonsSetPortDefinitionButtonsAndTree)
{
    struct Case
    {
        const char* what;
        int kind;
        std::vector<int> answers; // the output menu's answers, one per press
        int port, definition, pressed;
        bool loadEnabled;
        const char* device; // the device box
        const char* lastDevice;
    };
    const Case cases[] = {
        { "dismissed", 0, { -1 }, 0, 0, 0, false, "General MIDI", "" },
        { "None from the MIDI menu", 0, { kNoneChoice }, -1, -1, 0, false, "None", "" },
        { "None from the software menu", 2, { kNoneChoice }, -1, -1, 2, false, "None", "" },
        { "several definitions, none chosen yet", 0, { 2 }, 2, -1, 0, false, "Synth A", "Synth A" },
        { "one definition", 0, { 3 }, 3, 0, 0, false, "Synth B", "Synth B" },
        { "a sampler", 2, { 2000 }, 2000, 0, 2, true, "ARIA Player VST", "ARIA Player VST" },
        { "the ensemble plug-in", 2, { 2002 }, 2002, -1, 2, false, "Vienna Ensemble Pro", "Vienna Ensemble Pro" },
        { "Kontakt takes its factory library", 2, { 2001 }, 2001, 2, 2, true, "Kontakt 5", "Kontakt 5" },
        { "a plain software instrument", 2, { 2003 }, 2003, 0, 2, true, "Big Synth", "Big Synth" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Prefs().LastDevice = "kept";
        CLibraryPanel panel;
        outputAnswers.assign (c.answers.begin(), c.answers.end());
        outputKindsAsked.clear();
        panel.ChooseOutputKind (c.kind);
        EXPECT_EQ (outputKindsAsked, std::vector<int> { c.kind });
        EXPECT_EQ (panel.port, c.port);
        EXPECT_EQ (panel.definition, c.definition);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ (panel.kindButtons[k].getToggleState(), k == c.pressed) << k;
        EXPECT_EQ (panel.loadInstrumentBox.isEnabled(), c.loadEnabled);
        EXPECT_EQ (panel.deviceName.text, c.device);
        EXPECT_EQ (panel.deviceName.style, juce::String (c.device) == "None" ? juce::Font::italic : juce::Font::plain);
        if (juce::String (c.what) != "dismissed")
            EXPECT_EQ (Prefs().LastDevice, c.lastDevice);
        if (c.port == -1)
        {
            EXPECT_EQ (panel.libraryButton.getButtonText(), "None");
            EXPECT_EQ (panel.libraryButton.fontStyle, juce::Font::italic);
            EXPECT_EQ (Rows (panel, false).size(), 17);
        }
    }
}

TEST_F (LibraryFixture, ExistingInstrumentsNeedATrackWithAPlugInNode)
{
    CLibraryPanel panel;
    // No document: only "None" is offered, and the software button ends up pressed.
    menuAnswers = { 1 };
    panel.ChooseOutputKind (1);
    ASSERT_EQ (menusShown.size(), 1u);
    EXPECT_EQ (menusShown[0], juce::StringArray { "1 None" });
    EXPECT_TRUE (outputKindsAsked.empty());
    EXPECT_EQ (panel.port, 0);
    EXPECT_TRUE (panel.kindButtons[2].getToggleState());

    // With a track on plug-in node 4, its node is offered; "None" keeps the port.
    CScore score;
    ASSERT_TRUE (score.InitNew (2, 2, false));
    Model().shownScore = &score;
    score.GetTracks()[1].voices[0].deviceId = 2003;
    score.GetTracks()[1].voices[0].node = 4;
    EXPECT_TRUE (HasSharedInstrumentPlugin());
    EXPECT_EQ (ResolveDeviceId (3004), 2003);
    EXPECT_EQ (ResolveDeviceId (3999), -1) << "a node no track owns";
    outputAnswers = { kNoneChoice };
    panel.ChooseOutputKind (1);
    EXPECT_EQ (outputKindsAsked, std::vector<int> { 1 });
    EXPECT_EQ (panel.port, 0);
    EXPECT_EQ (Prefs().LastDevice, "");
    EXPECT_TRUE (panel.kindButtons[2].getToggleState());
    // The node of that track resolves to the track's device: its definition is shared.
    panel.port = 2003;
    panel.definition = 0;
    panel.RebuildTree();
    outputAnswers = { 3004 };
    panel.ChooseOutputKind (1);
    EXPECT_EQ (panel.port, 3004);
    EXPECT_EQ (panel.definition, 0);
    EXPECT_EQ (GetDeviceDefinition (3004), 0);
    // A node no track owns has no device: no definition is taken or remembered for it.
    outputAnswers = { 3999 };
    panel.ChooseOutputKind (1);
    EXPECT_EQ (panel.port, 3999);
    EXPECT_EQ (panel.definition, -1);
    EXPECT_EQ (GetDeviceDefinition (3999), -1);
    EXPECT_EQ (panel.deviceName.text, "None");
    Model().shownScore = nullptr;
    EXPECT_EQ (GetDeviceDefinition (3004), -1) << "without a document the node has no device";
}

TEST_F (LibraryFixture, TheSameDeviceAndDefinitionDoNotRebuildTheTree)
{
    CLibraryPanel panel;
    // A rebuild starts with every row closed.
    RowNamed (*panel.root, "Strings")->setOpen (true);
    outputAnswers = { 0 };
    panel.ChooseOutputKind (0);
    EXPECT_TRUE (RowNamed (*panel.root, "Strings")->isOpen()) << "port 0 again with its remembered definition";
    // The library menu's current entry rebuilds all the same.
    menuAnswers = { 1 };
    panel.ChooseLibrary();
    EXPECT_FALSE (RowNamed (*panel.root, "Strings")->isOpen());
}

TEST_F (LibraryFixture, TheLibraryMenuChoosesAndRemembersTheDefinition)
{
    CLibraryPanel panel;
    outputAnswers = { 2 };
    panel.ChooseOutputKind (0);
    ASSERT_EQ (panel.port, 2);
    EXPECT_EQ (panel.definitionCount, 2);
    EXPECT_TRUE (panel.libraryButton.HasArrow());
    // The tree rebuild clamped -1 to nothing shown and remembers what it showed.
    menuAnswers = { 0 }; // dismissed
    panel.ChooseLibrary();
    ASSERT_EQ (menusShown.size(), 1u);
    EXPECT_EQ (menusShown[0], (juce::StringArray { "10000 None", "---", "1 Lib One", "2 Lib Two" }));
    menuAnswers = { 2 };
    panel.ChooseLibrary();
    EXPECT_EQ (panel.definition, 1);
    EXPECT_EQ (panel.libraryButton.getButtonText(), "Lib Two");
    EXPECT_EQ (GetDeviceDefinition (2), 1);
    EXPECT_EQ (Prefs().LastLibrary, "Lib Two");
    EXPECT_EQ (Rows (panel, false)[17], "Lib Two 0");
    // Another device and back: the remembered definition returns.
    outputAnswers = { 0, 2 };
    panel.ChooseOutputKind (0);
    panel.ChooseOutputKind (0);
    EXPECT_EQ (panel.definition, 1);
    menuAnswers = { kNoneChoice };
    panel.ChooseLibrary();
    EXPECT_EQ (panel.libraryButton.getButtonText(), "None");
    EXPECT_EQ (Rows (panel, false).size(), 17);
    // An item past the definitions (a stale menu) changes nothing.
    menuAnswers = { 7 };
    panel.ChooseLibrary();
    EXPECT_EQ (panel.port, 2);
    // One definition: no arrow.
    outputAnswers = { 3 };
    panel.ChooseOutputKind (0);
    EXPECT_FALSE (panel.libraryButton.HasArrow());
}

TEST_F (LibraryFixture, SearchStepsFindWrapAndIgnoreCase)
{
    CLibraryPanel panel;
    struct Step
    {
        const char* text;
        const char* selected; // after the step; "(none)" when nothing is selected
        int lastFound;
    };
    const Step steps[] = {
        { "VIOL", "Violins", 3 },        { "VIOL", "Violin 1", 4 },      { "VIOL", "Violin", 5 },
        { "VIOL", "Violin Pizz", 6 },    { "VIOL", "Violin 2", 7 },      { "VIOL", "Violin II", 8 },
        { "VIOL", "Violin Section", 9 }, { "VIOL", "Viola da Oboe", 15 }, { "VIOL", "Viola da Oboe", -1 },
        { "VIOL", "Violins", 3 },        { "oboe", "Oboe", 14 },
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE (juce::String (s.selected) + " " + juce::String (s.lastFound));
        panel.searchField.setText (s.text, juce::dontSendNotification);
        panel.SearchFieldClosed();
        EXPECT_EQ (SelectedName (panel), s.selected);
        EXPECT_EQ (LibraryPanels().lastFoundId, s.lastFound);
    }
    // Typing into the field's editor and closing it searches with the typed text.
    panel.searchField.showEditor();
    ASSERT_NE (panel.searchField.getCurrentTextEditor(), nullptr);
    panel.searchField.getCurrentTextEditor()->setText ("violin pizz");
    panel.searchField.hideEditor (false);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    EXPECT_EQ (SelectedName (panel), "Violin Pizz");
    // Escape keeps the field's text: the next match of the same text.
    panel.searchField.showEditor();
    panel.searchField.getCurrentTextEditor()->setText ("something else");
    panel.searchField.hideEditor (true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    EXPECT_EQ (panel.searchField.getText(), "violin pizz");
    EXPECT_EQ (LibraryPanels().lastFoundId, -1) << "no second Violin Pizz";
    panel.searchField.setText ("oboe", juce::dontSendNotification);
    panel.SearchFieldClosed();
    // A match inside closed rows opens its path and closes the rest.
    EXPECT_TRUE (RowNamed (*panel.root, "Winds")->isOpen());
    EXPECT_TRUE (RowNamed (*panel.root, "Reeds")->isOpen());
    EXPECT_FALSE (RowNamed (*panel.root, "Strings")->isOpen());
    // An empty text finds nothing and changes nothing, and the next text starts at the top.
    panel.searchField.setText ({}, juce::dontSendNotification);
    panel.SearchFieldClosed();
    EXPECT_EQ (SelectedName (panel), "Oboe");
    EXPECT_EQ (LibraryPanels().lastSearchText, "");
    // The button wraps in one press after the last match.
    panel.searchField.setText ("celesta", juce::dontSendNotification);
    panel.SearchFieldClosed();
    EXPECT_EQ (SelectedName (panel), "Celesta");
    panel.searchButton.mouseDown (ClickEvent (panel.searchButton, 1));
    EXPECT_TRUE (panel.searchButton.pressed);
    panel.searchButton.mouseUp (ClickEvent (panel.searchButton, 1));
    EXPECT_EQ (SelectedName (panel), "Celesta");
    EXPECT_EQ (LibraryPanels().lastFoundId, 19);
    // The rows that add parts come first in the walk but last by id.
    panel.searchField.setText ("add", juce::dontSendNotification);
    panel.SearchFieldClosed();
    EXPECT_EQ (SelectedName (panel), "Add 1 Part");
    for (int i = 0; i < 15; ++i)
        RunLibrarySearch();
    EXPECT_EQ (SelectedName (panel), "Add 16 Parts");
    RunLibrarySearch();
    EXPECT_EQ (LibraryPanels().lastFoundId, -1);
}

TEST_F (LibraryFixture, ClicksDragsAndDoubleClicks)
{
    CScore score;
    ASSERT_TRUE (score.InitNew (2, 2, false));
    Model().shownScore = &score;
    score.GetCurrentPos().track = 1;
    std::vector<TInstrumentChoice> inserted;
    LibraryHooks().insertTrack = [&] (const TInstrumentChoice& c) { inserted.push_back (c); };
    CLibraryPanel panel;
    auto* oboe = RowNamed (*panel.root, "Oboe");
    auto* winds = RowNamed (*panel.root, "Winds");
    auto* separator = RowNamed (*panel.root, "Odd ones");
    auto* empty = RowNamed (*panel.root, "Empty");

    oboe->itemClicked (ClickEvent (panel, 1));
    EXPECT_EQ (panel.selectedInstrument, 8);
    EXPECT_EQ (oboe->getDragSourceDescription().toString(), "InstrumentDrop");
    EXPECT_EQ (separator->getDragSourceDescription().toString(), "InstrumentDrop");
    EXPECT_EQ (empty->getDragSourceDescription().toString(), "InstrumentDrop");
    EXPECT_TRUE (winds->getDragSourceDescription().isVoid()) << "rows with children are not dragged";

    // A double click on a level row toggles it twice and inserts nothing.
    winds->itemClicked (ClickEvent (panel, 1));
    winds->itemClicked (ClickEvent (panel, 2));
    winds->itemDoubleClicked (ClickEvent (panel, 2));
    EXPECT_FALSE (winds->isOpen());
    EXPECT_TRUE (inserted.empty());

    panel.useNameBox.setToggleState (false, juce::dontSendNotification);
    panel.loadInstrumentBox.setEnabled (false);
    oboe->itemDoubleClicked (ClickEvent (panel, 2));
    ASSERT_EQ (inserted.size(), 1u);
    const auto& c = inserted[0];
    EXPECT_EQ (c.track, 1);
    EXPECT_EQ (c.voice, -1);
    EXPECT_EQ (c.channel, -1);
    EXPECT_EQ (c.port, 0);
    EXPECT_EQ (c.definition, 0);
    EXPECT_EQ (c.instrument, 8);
    EXPECT_FALSE (c.insertBelow);
    EXPECT_FALSE (c.useDefinition);
    EXPECT_TRUE (c.changeOutput);
    EXPECT_FALSE (c.loadInstrument) << "ticked but disabled";

    // The drop options read a box disabled through its section as off.
    TInstrumentChoice drop;
    panel.optionsSection.setEnabled (false);
    panel.GetDropOptions (drop);
    EXPECT_EQ (drop.channel, 0);
    EXPECT_FALSE (drop.changeOutput);
    panel.optionsSection.setEnabled (true);

    // While a part is shown no row drags, but a double click still inserts.
    CScore part;
    ASSERT_TRUE (part.InitNew (1, 2, false));
    Model().fullScore = &score;
    Model().shownScore = &part;
    EXPECT_TRUE (oboe->getDragSourceDescription().isVoid());
    RowNamed (*panel.root, "Add 3 Parts")->itemDoubleClicked (ClickEvent (panel, 2));
    ASSERT_EQ (inserted.size(), 2u);
    EXPECT_EQ (inserted[1].instrument, 30002);
    Model().fullScore = nullptr;
    Model().shownScore = nullptr;
}

TEST_F (LibraryFixture, TheCurrentPanelNeverPointsAtADeadPanel)
{
    auto tool = std::make_unique<CLibraryPanel>();
    auto main = std::make_unique<CLibraryPanel>();
    EXPECT_EQ (LibraryPanels().current, main.get());
    main.reset();
    EXPECT_EQ (LibraryPanels().current, tool.get()) << "handed to the panel that remains";
    // A search and a double click now act on the remaining panel.
    tool->searchField.setText ("piano", juce::dontSendNotification);
    tool->SearchFieldClosed();
    EXPECT_EQ (SelectedName (*tool), "Piano");
    tool.reset();
    EXPECT_EQ (LibraryPanels().current, nullptr);
    RunLibrarySearch(); // no panel: nothing happens
}

TEST_F (LibraryFixture, ThePanelLaysOutAndPaintsAsShown)
{
    CLibraryPanel panel;
    panel.setSize (280, 700);
    EXPECT_EQ (panel.optionsSection.getBounds(), juce::Rectangle<int> (8, 26, 264, 94));
    EXPECT_EQ (panel.outputSection.getBounds(), juce::Rectangle<int> (8, 130, 264, 118));
    EXPECT_EQ (panel.instrumentsSection.getBounds(), juce::Rectangle<int> (8, 258, 264, 432));
    EXPECT_EQ (panel.kindButtons[0].getBounds(), juce::Rectangle<int> (8, 30, 83, 31));
    EXPECT_EQ (panel.kindButtons[1].getBounds(), juce::Rectangle<int> (90, 30, 83, 31));
    EXPECT_EQ (panel.kindButtons[2].getBounds(), juce::Rectangle<int> (172, 30, 83, 31));
    EXPECT_EQ (panel.deviceName.getBounds(), juce::Rectangle<int> (9, 67, 246, 20));
    EXPECT_EQ (panel.libraryButton.getRight(), 255);
    EXPECT_EQ (panel.searchField.getBounds(), juce::Rectangle<int> (30, 28, 225, 24));
    EXPECT_EQ (panel.tree.getBounds(), juce::Rectangle<int> (16, 64, 246, 366));
    EXPECT_EQ (panel.kindButtons[0].getTooltip(), "Click to choose a MIDI device");
    EXPECT_EQ (panel.libraryButton.getTooltip(), "Click to choose a library for this device");
    RowNamed (*panel.root, "Strings")->setOpen (true);
    RowNamed (*panel.root, "Solo Strings")->setOpen (true);
    RowNamed (*panel.root, "Violin Pizz")->setSelected (true, true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50); // the tree lays its rows out
    SaveScreenshot (panel.createComponentSnapshot (panel.getLocalBounds()), "library-panel");
}

TEST_F (LibraryFixture, AFiveThousandInstrumentDefinitionIsShownAndSearchedWhole)
{
    DeviceDefinitionTable().Reset();
    DeviceDefinitionTable().isDevicePresent = [] (const juce::String&) { return true; };
    LoadDocument (OneLevelDocument ("Big", "General MIDI", 5000));
    CLibraryPanel panel;
    EXPECT_EQ (panel.root->getNumSubItems(), 5001);
    EXPECT_EQ (panel.nextItemId, 5017);
    panel.searchField.setText ("big 4999", juce::dontSendNotification);
    panel.SearchFieldClosed();
    EXPECT_EQ (SelectedName (panel), "Big 4999");
    auto* last = dynamic_cast<CLibraryItem*> (panel.root->getSubItem (5000));
    EXPECT_EQ (last->number, 4999);
    // No definition applies at all: only the default track.
    DeviceDefinitionTable().Reset();
    panel.RebuildTree();
    EXPECT_EQ (panel.definitionCount, 0);
    EXPECT_EQ (Rows (panel, false).size(), 17);
    EXPECT_EQ (panel.libraryButton.getButtonText(), "None");
}
