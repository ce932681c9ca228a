// The "MIDI Settings" dialog on an engine without devices: its lists are copies of the
// engine's records until they are stored, absent devices can be removed, the test note
// reaches the row's own output, the definitions menu and the input lights.

#include "AudioFixture.h"

#include "audio/MidiSettingsDlg.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
struct MidiSettingsTest : AudioTest
{
    void SetUp() override
    {
        AudioTest::SetUp();
        // One saved output that this machine no longer has.
        auto o = Offline();
        juce::PropertiesFile file (o.settingsFile, {});
        file.setValue ("midiDeviceState",
                       "<midiDeviceState><Inputs/><Outputs>"
                       "<Device enabled=\"1\" name=\"Old Rack\" userName=\"Strings\"/></Outputs></midiDeviceState>");
        file.saveIfNeeded();
        auto& e = Make (o);
        e.CreateGraph();
        e.SetOutputSlot (2, std::make_unique<CLoopbackOutput> (sentA), "Synth A");
        e.SetOutputSlot (3, std::make_unique<CLoopbackOutput> (sentB), "Synth B");
    }
    juce::String Stored() const { return engine->GetSettings()->getValue ("midiDeviceState"); }
    std::vector<juce::MidiMessage> sentA, sentB;
};
} // namespace

TEST_F (MidiSettingsTest, TheListsReachTheEngineOnlyWhenStored)
{
    CMIDISettingsDlg dialog (*engine);
    auto& outputs = dialog.Outputs();
    ASSERT_EQ (outputs.size(), 5u); // two players, two outputs, the absent one
    EXPECT_EQ (outputs[2].name, "Synth A");
    EXPECT_FALSE (outputs[4].present);
    const auto before = Stored();

    dialog.ClickDeviceRow (CDevicesPane::kOutputs, 2, 10, 290);
    dialog.SetDefinition (3, "My Synth");
    EXPECT_FALSE (outputs[2].enabled);
    EXPECT_EQ (outputs[3].userName, "My Synth");
    EXPECT_EQ (Stored(), before) << "nothing is stored before Done";
    for (const auto& r : engine->GetOutputRecords())
        EXPECT_NE (r.userName, "My Synth");

    dialog.StoreLists();
    EXPECT_FALSE (engine->GetOutputRecords()[2].enabled);
    EXPECT_EQ (engine->GetOutputRecords()[3].userName, "My Synth");
    EXPECT_TRUE (Stored().contains ("My Synth"));
    EXPECT_EQ (engine->GetMidiOutputName (3, true), "My Synth");
}

TEST_F (MidiSettingsTest, OnlyAnAbsentDeviceIsRemovedByItsCross)
{
    CMIDISettingsDlg dialog (*engine);
    auto& outputs = dialog.Outputs();
    struct Case
    {
        int row, x;
        size_t rowsAfter;
        bool enabledAfter; // of row 2
    };
    // A click past the enable column and before the cross changes nothing; the cross of
    // a present device does nothing; the absent device's cross removes it.
    const Case cases[] = {{2, 150, 5u, true}, {2, 280, 5u, true}, {4, 150, 5u, true}, {4, 280, 4u, true}};
    for (const auto& c : cases)
    {
        dialog.ClickDeviceRow (CDevicesPane::kOutputs, c.row, c.x, 290);
        EXPECT_EQ (outputs.size(), c.rowsAfter) << c.row << " at " << c.x;
        EXPECT_EQ (outputs[2].enabled, c.enabledAfter);
    }
    // Rows out of range and the definitions list change nothing.
    dialog.ClickDeviceRow (CDevicesPane::kOutputs, 9, 10, 290);
    dialog.ClickDeviceRow (CDevicesPane::kDefinitions, 2, 10, 290);
    dialog.ClickDeviceRow (CDevicesPane::kInputs, 0, 10, 290);
    EXPECT_EQ (outputs.size(), 4u);
    EXPECT_TRUE (outputs[2].enabled);
    dialog.StoreLists();
    EXPECT_FALSE (Stored().contains ("Old Rack"));
}

TEST_F (MidiSettingsTest, TheTestNoteGoesToTheRowsOwnOutput)
{
    CMIDISettingsDlg dialog (*engine);
    dialog.PressOutputRow (2);
    dialog.ReleaseOutputRow (2);
    ASSERT_EQ (sentA.size(), 2u);
    EXPECT_TRUE (sentA[0].isNoteOn());
    EXPECT_EQ (sentA[0].getNoteNumber(), 60);
    EXPECT_EQ (sentA[0].getVelocity(), 100);
    EXPECT_EQ (sentA[0].getChannel(), 1);
    EXPECT_TRUE (sentA[1].isNoteOff());
    EXPECT_TRUE (sentB.empty());

    // A second press lets the first note go; the absent row sends nothing; a release
    // without its press sends nothing.
    dialog.PressOutputRow (3);
    dialog.PressOutputRow (2);
    dialog.ReleaseOutputRow (3);
    EXPECT_EQ (sentB.size(), 2u);
    dialog.PressOutputRow (4);
    dialog.ReleaseOutputRow (4);
    dialog.ReleaseOutputRow (2);
    EXPECT_EQ (sentA.size(), 4u);
    EXPECT_EQ (sentB.size(), 2u);

    // A player row reaches the player's inbox, not a system output.
    auto* g = engine->GetCurrentGraph();
    auto* inbox = g->FindInbox (g->gmPlayerNodes[1]);
    ASSERT_NE (inbox, nullptr);
    inbox->GetInbox().Clear();
    dialog.PressOutputRow (1);
    int seen = 0;
    inbox->GetInbox().Drain ([&] (const TInboxEvent&) { ++seen; });
    EXPECT_EQ (seen, 1);
}

TEST_F (MidiSettingsTest, ALightShowsTheInputMidiArrivedOn)
{
    CMIDISettingsDlg dialog (*engine);
    auto& pane = dialog.activityPane;
    TheMidi().NoteInputDevice (1);
    dialog.UpdateLights();
    EXPECT_TRUE (pane.lights[1]);
    EXPECT_FALSE (pane.lights[0]);
    // Another message keeps it lit; a quiet tick puts every light out.
    TheMidi().NoteInputDevice (1);
    dialog.UpdateLights();
    EXPECT_TRUE (pane.lights[1]);
    dialog.UpdateLights();
    EXPECT_FALSE (pane.lights[1]);
    EXPECT_FALSE (pane.anyLit);
}

TEST (DefinitionMenu, ListsEachSubFolderAndItsDefinitions)
{
    const auto root = juce::File::createTempFile ("kantorel-maps");
    root.getChildFile ("MIDI Devices").createDirectory();
    root.getChildFile ("Samplers").createDirectory();
    for (const char* name : {"MIDI Devices/Rack.xml", "MIDI Devices/Alpha.xml", "MIDI Devices/notes.txt",
                             "Samplers/Piano.xml", "Loose.xml"})
        root.getChildFile (name).replaceWithText ("<x/>");

    juce::StringArray names;
    const auto menu = BuildDefinitionMenu (root, names);
    EXPECT_EQ (names, juce::StringArray ({"Alpha", "Rack", "Piano"}));
    juce::PopupMenu::MenuItemIterator top (menu);
    juce::StringArray titles;
    while (top.next())
        titles.add (top.getItem().text);
    EXPECT_EQ (titles, juce::StringArray ({"None", "MIDI Devices", "Samplers"}));

    // Without the folder only "None" is offered.
    const auto none = BuildDefinitionMenu (root.getChildFile ("missing"), names);
    EXPECT_EQ (none.getNumItems(), 1);
    EXPECT_TRUE (names.isEmpty());
    root.deleteRecursively();
}
