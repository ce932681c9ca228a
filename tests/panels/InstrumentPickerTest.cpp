// The instrument picker and its definition browser: layouts, output and library choices
// with scripted menus, keys and the confirmed choice, the remembered port and insert-below
// default, the sound-id preselection, and the browser's columns, clicks and geometry.

#include "LibraryFixture.h"

#include "panels/InstrumentPicker.h"
#include "panels/LibraryQueries.h"
#include "support/Screenshots.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// A voice of -1 asks for the new-track layout. Tests of the voice layout overwrite it with a voice
// number counted from zero.
TInstrumentChoice NewTrack (int port = 0, int definition = 0)
{
    TInstrumentChoice c;
    c.voice = -1;
    c.port = port;
    c.definition = definition;
    return c;
}

// Writes one column as its kind, a colon and its rows, with a star before the selected row, as in
// "4: *Violin, Violin Pizz". The kind is not the column's index: a level that is left out makes
// the two differ. When the selection is -1, no row gets a star.
juce::String ColumnText (const CBrowsePane& pane, int u)
{
    const auto& c = pane.columns[(size_t) u];
    juce::StringArray rows;
    // Goes by rowCount and not by the size of the rows container, so rows past the count stay out
    // of the text.
    for (int r = 0; r < c.rowCount; ++r)
        rows.add ((r == c.selected ? "*" : "") + c.rows[(size_t) r].text);
    return juce::String (c.kind) + ": " + rows.joinIntoString (", ");
}

juce::String Columns (const CBrowsePane& pane)
{
    juce::StringArray out;
    for (int u = 0; u < pane.columnCount; ++u)
        out.add (ColumnText (pane, u));
    return out.joinIntoString (" | ");
}

// Runs the picker and does what the step says once it is shown.
bool RunWith (TInstrumentChoice& choice, const juce::String& name, bool insert,
              std::function<void (CPickInstrument&)> step)
{
    // Posted before the picker is started, because RunInstrumentPicker returns only when the
    // picker closes. Its message loop then runs the step on the open picker. A step must therefore
    // close the picker, by a key or a button, or the test waits without end.
    juce::MessageManager::callAsync (
        [step]
        {
            auto* open = LibraryPanels().openPicker;
            ASSERT_NE (open, nullptr);
            step (*open);
        });
    return RunInstrumentPicker (choice, name, insert, nullptr, {});
}
} // namespace

TEST_F (LibraryFixture, EachLayoutPlacesItsControls)
{
    struct Case
    {
        int voice;
        bool insert;
        int frameHeight, browserY;
        const char* screenshot;
    };
    // The insert-below box takes a line of 20 pixels, which moves the browser from 130 to 150 and
    // makes the frame 558 high where it was 538. The voice layout has no options group, so its
    // browser moves up to 70.
    const Case cases[] = {
        { -1, false, 538, 130, "picker-new-track" },
        { -1, true, 558, 150, "picker-insert-below" },
        { 3, false, 506, 70, "picker-voice" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.screenshot);
        auto record = NewTrack();
        record.voice = c.voice;
        CPickInstrument picker (record, "Violin", c.insert);
        EXPECT_EQ (picker.frame.getWidth(), 876);
        EXPECT_EQ (picker.frame.getHeight(), c.frameHeight);
        EXPECT_EQ (picker.browser.getBounds(), juce::Rectangle<int> (4, c.browserY, 850, 360));
        const bool newTrack = c.voice < 0;
        // A control that a layout does not use has no parent, so having one is the test for being
        // placed.
        EXPECT_EQ (picker.optionsGroup.getParentComponent() != nullptr, newTrack);
        EXPECT_EQ (picker.kindButtons[0].getParentComponent() != nullptr, newTrack);
        EXPECT_EQ (picker.insertBelowBox.getParentComponent() != nullptr, c.insert);
        if (newTrack)
        {
            EXPECT_EQ (picker.kindButtons[1].getBounds(), juce::Rectangle<int> (521, 30, 83, 32));
            EXPECT_EQ (picker.deviceText.getBounds(), juce::Rectangle<int> (439, 66, 247, 20));
            // The device text ends at 439 + 247 = 686, so the library button below lines up with
            // its right edge.
            EXPECT_EQ (picker.libraryButton.getRight(), 686);
            EXPECT_EQ (picker.libraryButton.getX(), picker.libraryLabel.getRight() + 4);
            EXPECT_TRUE (picker.useDefinitionBox.getToggleState());
            EXPECT_FALSE (picker.loadInstrumentBox.isEnabled()) << "a MIDI device";
        }
        else
        {
            // Voice 3 is shown as "Voice 4", counted from one.
            EXPECT_EQ (picker.titleLabel.getText(), "Choose instrument for General MIDI-Voice 4");
            TInstrumentChoice out;
            picker.GetChoice (out);
            // The voice layout doesn't place the new-track options, and each of them is reported
            // as false, whatever the insert-below default is.
            EXPECT_FALSE (out.insertBelow || out.useDefinition || out.changeOutput || out.loadInstrument);
        }
        if (c.insert)
            EXPECT_EQ (picker.insertBelowBox.getBounds(), juce::Rectangle<int> (12, 130, 400, 16));
        // Lets posted updates run before the picker is drawn, so the picture shows its settled
        // state.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
        juce::Image shot (juce::Image::ARGB, picker.getWidth(), picker.getHeight(), true);
        juce::Graphics g (shot);
        g.fillAll (juce::Colour (0xff3a3a3a));
        picker.paintEntireComponent (g, false);
        SaveScreenshot (shot, c.screenshot);
    }
}

TEST_F (LibraryFixture, OutputChoicesSetPortDefinitionAndLoadBox)
{
    struct Case
    {
        const char* what;
        int kind, answer;
        int port, definition, kindAfter;
        bool loadEnabled;
        const char* device;
    };
    // Each row gives the kind button pressed, the scripted answer and the state expected
    // afterwards. The pair for 2003 shows that the way in counts: the same instrument allows
    // loading when it comes from kind 2 and not when it comes from kind 0. A dismissed menu leaves
    // kind 0 down although kind 2 was pressed.
    const Case cases[] = {
        { "dismissed", 2, -1, 0, 0, 0, false, "General MIDI" },
        { "None", 0, kNoneChoice, -1, -1, 0, false, "None" },
        { "several definitions take the first", 0, 2, 2, 0, 0, false, "Synth A" },
        { "a sampler on any kind", 0, 2000, 2000, 0, 0, true, "ARIA Player VST" },
        { "a software instrument through the MIDI kind", 0, 2003, 2003, 0, 0, false, "Big Synth" },
        { "a new software instrument", 2, 2003, 2003, 0, 2, true, "Big Synth" },
        { "the ensemble plug-in", 2, 2002, 2002, 0, 2, false, "Vienna Ensemble Pro" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The remembered port is shared by all pickers, so without this reset each case would
        // start with the choice of the one before.
        LibraryPanels().Reset();
        auto record = NewTrack();
        CPickInstrument picker (record, {}, false);
        outputAnswers = { c.answer };
        picker.ChooseOutputKind (c.kind);
        EXPECT_EQ (picker.port, c.port);
        EXPECT_EQ (picker.definition, c.definition);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ (picker.kindButtons[k].getToggleState(), k == c.kindAfter) << k;
        EXPECT_EQ (picker.loadInstrumentBox.isEnabled(), c.loadEnabled);
        EXPECT_EQ (picker.deviceText.text, c.device);
        // The remembered port follows the picker's port in every case, including -1 for "None".
        EXPECT_EQ (LibraryPanels().rememberedPort, c.port);
        TInstrumentChoice out;
        picker.GetChoice (out);
        EXPECT_EQ (out.port, c.port);
        EXPECT_EQ (out.definition, c.definition);
        // Where loading is possible the choice asks for it without a further click, and a disabled
        // box is reported as false.
        EXPECT_EQ (out.loadInstrument, c.loadEnabled);
        if (c.port == -1)
        {
            EXPECT_EQ (picker.deviceText.style, juce::Font::italic);
            EXPECT_EQ (picker.libraryButton.getButtonText(), "None");
            EXPECT_EQ (picker.browser.columnCount, 0);
        }
    }
}

TEST_F (LibraryFixture, TheLibraryMenuAndTheRememberedDefinitions)
{
    // Port 2 has two definitions, so index 5 is out of range and the picker starts from definition
    // 0.
    auto record = NewTrack (2, 5); // past the port's two definitions
    CPickInstrument picker (record, {}, false);
    EXPECT_EQ (picker.definition, 0);
    menuAnswers = { 0 };
    picker.ChooseLibrary();
    ASSERT_EQ (menusShown.size(), 1u);
    // A library's item id is its definition index plus one, which leaves 0 free for a dismissed
    // menu. The answer 2 below therefore selects definition 1, "Lib Two".
    EXPECT_EQ (menusShown[0], (juce::StringArray { "10000 None", "---", "1 Lib One", "2 Lib Two" }));
    EXPECT_EQ (picker.definition, 0);
    menuAnswers = { 2 };
    picker.ChooseLibrary();
    EXPECT_EQ (picker.definition, 1);
    EXPECT_EQ (picker.libraryButton.getButtonText(), "Lib Two");
    EXPECT_EQ (GetDeviceDefinition (2), 1) << "shared with the library panel";
    // The output menu brings the device's remembered definition back.
    outputAnswers = { 0, 2 };
    picker.ChooseOutputKind (0);
    picker.ChooseOutputKind (0);
    EXPECT_EQ (picker.definition, 1);
    // A library panel built now starts from the same memory.
    CLibraryPanel panel;
    outputAnswers = { 2 };
    panel.ChooseOutputKind (0);
    EXPECT_EQ (panel.definition, 1);
    menuAnswers = { kNoneChoice };
    picker.ChooseLibrary();
    EXPECT_EQ (picker.definition, -1);
    EXPECT_EQ (picker.browser.columnCount, 0);
}

TEST_F (LibraryFixture, KeysDoneAndTheRememberedChoices)
{
    auto& state = LibraryPanels();
    EXPECT_TRUE (state.insertBelowDefault);
    // Return confirms without storing the insert-below state.
    auto choice = NewTrack (2, 1);
    EXPECT_TRUE (RunWith (choice, {}, true,
                          [] (CPickInstrument& p)
                          {
                              EXPECT_TRUE (p.insertBelowBox.getToggleState());
                              p.insertBelowBox.setToggleState (false, juce::dontSendNotification);
                              EXPECT_TRUE (p.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
                          }));
    EXPECT_FALSE (choice.insertBelow);
    EXPECT_EQ (choice.port, 2);
    EXPECT_EQ (choice.definition, 1);
    EXPECT_TRUE (state.insertBelowDefault);
    EXPECT_EQ (state.openPicker, nullptr) << "the closed picker is no longer reachable";

    // Done stores it; the next picker without a port opens on the remembered one.
    choice = NewTrack (-1, 0);
    EXPECT_TRUE (RunWith (choice, {}, true,
                          [] (CPickInstrument& p)
                          {
                              EXPECT_EQ (p.port, 2);
                              p.insertBelowBox.setToggleState (false, juce::dontSendNotification);
                              // In JUCE triggerClick posts the click, so the picker closes after
                              // this step has returned and not in the middle of it.
                              p.doneButton.triggerClick();
                          }));
    EXPECT_FALSE (state.insertBelowDefault);
    EXPECT_EQ (choice.port, 2);

    // Modified keys are taken but do nothing; Escape cancels and writes nothing.
    choice = NewTrack (3, 0);
    // A value the picker would be unlikely to set by itself, so finding it unchanged after Escape
    // shows that the record was not written.
    choice.instrument = 77;
    EXPECT_FALSE (RunWith (choice, {}, false,
                           [] (CPickInstrument& p)
                           {
                               EXPECT_TRUE (p.keyPressed (juce::KeyPress (juce::KeyPress::returnKey,
                                                                          juce::ModifierKeys::shiftModifier, 0)));
                               EXPECT_TRUE (p.keyPressed (juce::KeyPress ('a')));
                               // Shift+Return and a plain letter are both reported as handled, yet
                               // the picker is still the open one. The Escape that follows is what
                               // ends the run.
                               EXPECT_EQ (LibraryPanels().openPicker, &p);
                               EXPECT_TRUE (p.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
                           }));
    EXPECT_EQ (choice.instrument, 77);

    // Done in voice mode stores the hidden box's false.
    state.insertBelowDefault = true;
    choice = NewTrack();
    choice.voice = 0;
    EXPECT_TRUE (RunWith (choice, "Oboe", false, [] (CPickInstrument& p) { p.doneButton.triggerClick(); }));
    EXPECT_FALSE (state.insertBelowDefault);
}

// With neither a given nor a remembered port, the picker starts on port 2001 with the software
// instrument kind, and loading is possible at once.
TEST_F (LibraryFixture, TheFirstPickerWithoutAPortOpensANewKontaktInstance)
{
    auto record = NewTrack (-1, 0);
    CPickInstrument picker (record, {}, false);
    EXPECT_EQ (picker.port, 2001);
    EXPECT_EQ (picker.outputKind, 2);
    EXPECT_TRUE (picker.kindButtons[2].getToggleState());
    EXPECT_TRUE (picker.loadInstrumentBox.isEnabled());
    EXPECT_EQ (DefaultSamplerDefinition (2001), 2);
    // Renames the plug-in in slot 0, which port 2000 stands for, so that the lookup searches for a
    // library that none of the loaded definitions matches. The result is then -1 and not some
    // other definition.
    PortDirectory().instrumentPluginName = [] (int n, int) -> juce::String
    { return n == 0 ? "Vienna Instruments x64" : ""; };
    EXPECT_EQ (DefaultSamplerDefinition (2000), -1) << "no Vienna definition in the fixture";
    // Text after the product name is accepted, but the comparison minds upper and lower case.
    EXPECT_TRUE (IsViennaEnsemblePro ("Vienna Ensemble Pro Surround (VST3)"));
    EXPECT_FALSE (IsViennaEnsemblePro ("vienna ensemble pro"));
}

TEST_F (LibraryFixture, TheSoundIdPreselectsTheInstrument)
{
    struct Case
    {
        const char* name;
        int instrument;
        const char* columns;
    };
    // Found instruments are starred at every level down to their own. "violin" matches in spite of
    // its lower case and opens all five columns, while "Piano" sits at the top level and needs
    // one. When nothing is found, the first submenu, section and group are still opened, but the
    // last column has no star and the instrument is -1.
    const Case cases[] = {
        { "violin", 5,
          "0: *Strings, Winds, Empty, Piano, Celesta | 1: *Solo Strings, Strings Tutti | 2: *Violins, Fiddle | "
          "3: *Violin 1, Violin 2, Violin Section | 4: *Violin, Violin Pizz" },
        { "Piano", 0, "0: Strings, Winds, Empty, *Piano, Celesta" },
        { "Celesta", -1, // no sound id: nothing stays chosen
          "0: *Strings, Winds, Empty, Piano, Celesta | 1: *Solo Strings, Strings Tutti | 2: *Violins, Fiddle | "
          "3: *Violin 1, Violin 2, Violin Section | 4: Violin, Violin Pizz" },
        { "Tuba", -1,
          "0: *Strings, Winds, Empty, Piano, Celesta | 1: *Solo Strings, Strings Tutti | 2: *Violins, Fiddle | "
          "3: *Violin 1, Violin 2, Violin Section | 4: Violin, Violin Pizz" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto record = NewTrack();
        CPickInstrument picker (record, c.name, false);
        EXPECT_EQ (picker.instrument, c.instrument);
        EXPECT_EQ (Columns (picker.browser), c.columns);
    }
    // With an empty sound id the program number decides: 40 finds instrument 4, program 5 finds
    // none, and a definition of -1 gives -1 before any search can succeed.
    EXPECT_EQ (FindInstrumentBySoundId (0, 0, 40, {}), 4) << "no sound id: the first of the program";
    EXPECT_EQ (FindInstrumentBySoundId (0, 0, 5, {}), -1);
    EXPECT_EQ (FindInstrumentBySoundId (-1, 0, 40, {}), -1);
}

TEST_F (LibraryFixture, BrowserClicksFollowTheLevels)
{
    auto record = NewTrack();
    CPickInstrument picker (record, {}, false);
    auto& pane = picker.browser;
    // The first column lists menus before instruments: rows 0 to 2 are Strings, Winds and Empty,
    // rows 3 and 4 are Piano and Celesta. So a click on row 3 below chooses an instrument and
    // opens nothing.
    ASSERT_EQ (pane.columnCount, 5);
    EXPECT_EQ (pane.menuCount, 3);
    // A group of Violin 2 shows its instrument, unselected.
    pane.ItemClicked (3, 1);
    EXPECT_EQ (ColumnText (pane, 4), "4: Violin II");
    EXPECT_EQ (pane.lists[4].getSelectedRow(), -1);
    // A menu without submenus or instruments of its own: its sections come second.
    pane.ItemClicked (0, 1);
    // The submenu level is left out, so the second column has kind 2 and the third kind 3. The
    // list that served the fourth column must be hidden as well, or it would stay on screen with
    // old rows.
    EXPECT_EQ (Columns (pane), "0: Strings, *Winds, Empty, Piano, Celesta | 2: *Reeds | 3: Oboe, Viola da Oboe");
    EXPECT_FALSE (pane.lists[3].isVisible());
    // An instrument of the group-level column is chosen; the columns stay.
    pane.ItemClicked (2, 1);
    // Choosing an instrument directly in the group column clears the group to -1, because this
    // instrument belongs to none.
    EXPECT_EQ (picker.instrument, 9);
    EXPECT_EQ (picker.group, -1);
    EXPECT_EQ (pane.columnCount, 3);
    // An instrument outside every menu: the menu becomes -1, the columns stay.
    pane.ItemClicked (0, 3);
    EXPECT_EQ (picker.instrument, 0);
    EXPECT_EQ (picker.menu, -1);
    EXPECT_EQ (pane.columnCount, 3);
    // The empty menu has no columns to its right; a click below the rows changes nothing.
    pane.ItemClicked (0, 2);
    EXPECT_EQ (pane.columnCount, 1);
    // Row 40 is far past the five rows, so the instrument chosen earlier stays.
    pane.ItemClicked (0, 40);
    EXPECT_EQ (picker.instrument, 0);
    // Strings opens its first submenu, section and group.
    pane.ItemClicked (0, 0);
    EXPECT_EQ (pane.columnCount, 5);
    EXPECT_EQ (ColumnText (pane, 3), "3: *Violin 1, Violin 2, Violin Section");
    TInstrumentChoice out;
    // Selects the second row of the last column, and the choice read from the picker follows the
    // browser at once.
    pane.ItemClicked (4, 1);
    picker.GetChoice (out);
    EXPECT_EQ (out.instrument, 6);
}

TEST_F (LibraryFixture, BrowserGeometryAndCapacity)
{
    auto record = NewTrack();
    CPickInstrument picker (record, {}, false);
    auto& pane = picker.browser;
    ASSERT_EQ (pane.columnCount, 5);
    EXPECT_EQ (pane.GetColumnRect (0), juce::Rectangle<int> (3, 3, 167, 354));
    // A column is 167 wide and the next one starts 168 further on, which leaves one pixel between
    // them. The list inside is 4 smaller on each side: 167 - 8 = 159.
    EXPECT_EQ (pane.GetColumnRect (1).getX() - pane.GetColumnRect (0).getX(), 168);
    EXPECT_EQ (pane.lists[1].getWidth(), 159);
    EXPECT_EQ (pane.lists[1].getBounds(), pane.GetColumnRect (1).reduced (4));

    // A level of 300 instruments fills its column's 256 rows and leaves the rest out.
    DeviceDefinitionTable().Reset();
    DeviceDefinitionTable().isDevicePresent = [] (const juce::String&) { return true; };
    LoadDocument (OneLevelDocument ("Big", "General MIDI", 300));
    auto big = NewTrack();
    // The preselected name lies past the 256 rows that fit, so the picker has to cope with an
    // instrument that no row can show.
    CPickInstrument many (big, "Big 299", false);
    ASSERT_EQ (many.browser.columnCount, 1);
    EXPECT_EQ (many.browser.columns[0].rowCount, 256);
    EXPECT_EQ (many.browser.lists[0].getNumRows(), 256);
    // Row 255 is the last one, and row 299 exists in the definition but not in the column, so the
    // second click leaves the choice at 255.
    many.browser.ItemClicked (0, 255);
    EXPECT_EQ (many.instrument, 255);
    many.browser.ItemClicked (0, 299);
    EXPECT_EQ (many.instrument, 255) << "no row past the column's capacity";

    // No definition at all: no columns and the message.
    DeviceDefinitionTable().Reset();
    auto none = NewTrack();
    CPickInstrument empty (none, {}, false);
    EXPECT_EQ (empty.definitionCount, 0);
    EXPECT_EQ (empty.browser.columnCount, 0);
    // Clicks a column that does not exist. There is nothing to check afterwards except that the
    // call returns.
    empty.browser.ItemClicked (0, 0);
}

// A browser's clicks act on the picker registered as open, and they are dropped when the browser
// belongs to another one. The menu of the first picker therefore stays 0 although its own list was
// clicked.
TEST_F (LibraryFixture, AClosedPickerIsNotReachedByItsListsClicks)
{
    auto record = NewTrack();
    auto first = std::make_unique<CPickInstrument> (record, juce::String(), false);
    {
        // Building a second picker takes over the registration from the first, which is still
        // alive.
        CPickInstrument second (record, {}, false);
        EXPECT_EQ (LibraryPanels().openPicker, &second);
        first->browser.ItemClicked (0, 1); // not the open picker
        EXPECT_EQ (first->menu, 0);
    }
    // Closing the second picker clears the registration and does not hand it back to the first, so
    // the first one's clicks still have no effect.
    EXPECT_EQ (LibraryPanels().openPicker, nullptr);
    first->browser.ItemClicked (0, 1);
    EXPECT_EQ (first->menu, 0);
    // The first picker is destroyed when it is no longer registered, and the pointer must stay
    // null.
    first.reset();
    EXPECT_EQ (LibraryPanels().openPicker, nullptr);
}
