// Hosted plug-ins: MIDI sent to a plug-in's port reaches it at its sample position in the
// next block through the feeder in front of it; scanning keeps one entry per plug-in and
// reports the files that failed.

#include "AudioFixture.h"

#include "audio/PluginHost.h"
#include "audio/PluginScanner.h"
#include "audio/Vst3Buses.h"
#include "files/OpenResult.h"

#include <dlfcn.h>

using namespace kantorel;
using kantorel::test::AudioTest;

namespace
{
// A foreign instrument (not one of ours): it keeps the MIDI of each block it is given.
class CRecordingPlugin : public juce::AudioPluginInstance
{
public:
    // The list is held by reference and belongs to the test, so it has to outlive the plug-in,
    // which the graph owns once the node is added.
    explicit CRecordingPlugin (std::vector<std::pair<int, juce::MidiMessage>>& r)
        : juce::AudioPluginInstance (BusesProperties().withOutput ("Out", juce::AudioChannelSet::stereo(), true)),
          received (r)
    {
    }
    const juce::String getName() const override { return "Recorder"; }
    void fillInPluginDescription (juce::PluginDescription& d) const override
    {
        d.name = "Recorder";
        d.pluginFormatName = "Test";
    }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    // The output is cleared because this plug-in makes no sound of its own. Each event is copied
    // out with its position in the block, since the MIDI buffer is the caller's and its content is
    // good for this call only.
    void processBlock (juce::AudioBuffer<float>& b, juce::MidiBuffer& midi) override
    {
        b.clear();
        for (const auto m : midi)
            received.emplace_back (m.samplePosition, m.getMessage());
    }
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    std::vector<std::pair<int, juce::MidiMessage>>& received;
};

// Adds nothing to AudioTest; the type of its own gives the tests below their suite name.
struct PluginHostTest : AudioTest
{
};

// Follows a message from the node's inbox, through the feeder, into the plug-in's processBlock.
// The recording list is checked after each run, so a message that came late, twice or at another
// position would show.
TEST_F (PluginHostTest, MidiSentToAPluginArrivesAtItsPositionInTheNextBlock)
{
    auto& e = MakeOffline();
    e.CreateGraph();
    std::vector<std::pair<int, juce::MidiMessage>> received;
    const int node = e.AddPluginNode (std::make_unique<CRecordingPlugin> (received));
    ASSERT_GT (node, 0);
    auto& g = *e.GetCurrentGraph();
    // The feeder is a node of its own with an id of its own, made along with the plug-in's node.
    // It has to be connected to the plug-in, or the inbox would fill without anything arriving.
    const int feeder = g.GetFeeder (node);
    ASSERT_GT (feeder, 0);
    EXPECT_TRUE (g.isConnected (ToNodeId (feeder), ToNodeId (node)));
    e.ConnectToMaster (node);
    Prepare (48000.0, 256);

    auto* inbox = g.FindInbox (node);
    ASSERT_NE (inbox, nullptr);
    inbox->addMidiMessageToInbox (0, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 10);
    // A block of 256 samples has the positions 0 to 255, so 256 is the first one outside. This
    // note is not put off to the next block: after the two further blocks below the list holds the
    // first note and the program change, and no note 62.
    inbox->addMidiMessageToInbox (0, juce::MidiMessage::noteOn (1, 62, (juce::uint8) 100), 256); // past the block
    Run (1);
    ASSERT_EQ (received.size(), 1u);
    EXPECT_EQ (received[0].first, 10);
    EXPECT_EQ (received[0].second.getNoteNumber(), 60);
    // Through the port of the node (3000 + id), never twice.
    EXPECT_TRUE (e.SendToPort (3000 + node, 0, juce::MidiMessage::programChange (2, 5)));
    // Two blocks instead of one: the message comes with the first, and a repeat in the second
    // would make the size 3.
    Run (2);
    ASSERT_EQ (received.size(), 2u);
    EXPECT_TRUE (received[1].second.isProgramChange());
    EXPECT_EQ (received[1].first, 0);

    // The feeder goes with its plug-in.
    g.RemoveProcessor (node);
    // The feeder's id was taken before the removal, so this looks up a node that did exist. Both
    // lookups answer null once the plug-in is gone.
    EXPECT_EQ (g.GetProcessor (feeder), nullptr);
    EXPECT_EQ (g.FindInbox (node), nullptr);
}

// Runs one scan over a folder with a file that cannot load, with two entries for the same plug-in
// already in the list. It checks the four places the outcome goes to: the returned paths, the
// progress lines, the list with its saved settings, and the message at the end.
TEST_F (PluginHostTest, AScanReportsFilesThatFailAndKeepsOneEntryPerPlugin)
{
    auto& e = MakeOffline();
    const auto plugins = folder.getChildFile ("vst");
    plugins.createDirectory();
    plugins.getChildFile ("broken.so").replaceWithText ("not a plug-in");
    // Assigning through the reference replaces the folder list, so the scan looks at the test's
    // folder alone.
    e.GetVst2Folders() = juce::StringArray (plugins.getFullPathName());
    // Two entries for one plug-in (name, format and maker), from two files.
    juce::PluginDescription d;
    d.name = d.descriptiveName = "Twin";
    d.pluginFormatName = "VST";
    d.manufacturerName = "Maker";
    d.fileOrIdentifier = "/one/twin.so";
    d.uniqueId = d.deprecatedUid = 1;
    e.GetKnownPlugins().addType (d);
    d.fileOrIdentifier = "/two/twin.so";
    // The file and the ids differ from the first entry's, so the list takes both as different
    // types. Name, format and maker stay equal, and by these the scan treats them as one.
    d.uniqueId = d.deprecatedUid = 2;
    e.GetKnownPlugins().addType (d);
    ASSERT_EQ (e.GetKnownPlugins().getNumTypes(), 2);

    juce::StringArray lines, shown;
    Files().showMessage = [&shown] (const juce::String& title, const juce::String& message)
    {
        shown.add (title);
        shown.add (message);
    };
    TScanStatus status;
    status.show = [&lines] (const juce::String& title, const juce::String& name) { lines.add (title + " " + name); };
    status.yield = [] (int) {};
    // The 1 asks for the VST 2 folders; the VST 3 test further down passes 2.
    const auto failed = e.ScanPlugins (1, status);

    EXPECT_EQ (failed, juce::StringArray (plugins.getChildFile ("broken.so").getFullPathName()));
    EXPECT_EQ (lines, juce::StringArray ("Testing " + plugins.getChildFile ("broken.so").getFullPathName()));
    // Neither twin's file was found by this scan, so the entry count falls from 2 to 1 through the
    // merging of entries already listed, not through anything newly scanned.
    EXPECT_EQ (e.GetKnownPlugins().getNumTypes(), 1);
    // The callback adds the title and the text as separate strings, so a size of 2 means one
    // message.
    ASSERT_EQ (shown.size(), 2);
    EXPECT_EQ (shown[0], "Scan complete");
    EXPECT_TRUE (shown[1].startsWith ("Note: The following files appeared to be plugin files, but failed to load "
                                      "correctly:\n\n"));
    EXPECT_TRUE (shown[1].endsWith ("broken.so"));
    // The list and the folders are in "Audio.settings".
    EXPECT_TRUE (e.GetSettings()->getValue ("pluginList").contains ("Twin"));
    EXPECT_EQ (e.GetSettings()->getValue ("pluginPaths"), plugins.getFullPathName());

    // A cancelled scan stops after the file it is on.
    int shownCount = 0;
    status.show = [&shownCount] (const juce::String&, const juce::String&) { ++shownCount; };
    // Cancelled from the start, and still one file is shown: the request does not keep the scan
    // from beginning its first file.
    status.cancelled = [] { return true; };
    plugins.getChildFile ("second.so").replaceWithText ("neither");
    e.ScanPlugins (1, status);
    EXPECT_EQ (shownCount, 1);
    Files().Reset();
}

// A scan of folders without plug-in files says so, naming the folders and the missing ones.
TEST_F (PluginHostTest, AScanOfEmptyOrMissingFoldersSaysNothingWasFound)
{
    auto& e = MakeOffline();
    const auto empty = folder.getChildFile ("empty");
    empty.createDirectory();
    // The folder is not empty on disk: a file that is no plug-in by its ending must not count as
    // one found.
    empty.getChildFile ("readme.txt").replaceWithText ("no plug-in here");
    const auto missing = folder.getChildFile ("missing");
    e.GetVst2Folders() = juce::StringArray (empty.getFullPathName(), missing.getFullPathName());
    juce::StringArray shown, warnings;
    // A report, not a warning: it goes to the note box when the program has one.
    Files().showNote = [&shown] (const juce::String& title, const juce::String& message)
    { shown.add (title + "|" + message); };
    // Both callbacks are set, so the test can tell which one the report takes: the note must get
    // it and the message must stay unused.
    Files().showMessage = [&warnings] (const juce::String& title, const juce::String& message)
    { warnings.add (title + "|" + message); };
    TScanStatus status;
    status.yield = [] (int) {};
    EXPECT_TRUE (e.ScanPlugins (1, status).isEmpty());
    Files().Reset();
    EXPECT_EQ (e.GetKnownPlugins().getNumTypes(), 0);
    EXPECT_TRUE (warnings.isEmpty()) << warnings.joinIntoString ("\n");
    ASSERT_EQ (shown.size(), 1);
    // The folders are listed in the order they were set, joined with a comma, and the mark for a
    // missing one follows its own path.
    EXPECT_EQ (shown[0], "Scan complete|No plug-in files were found in these folders:\n\n" + empty.getFullPathName()
                             + ", " + missing.getFullPathName() + " (missing)");
}

// A scan helper of the test's own: by the file's name it crashes, hangs, answers
// nonsense or finds one plug-in, and it notes each file it was run on.
juce::File WriteFakeHelper (const juce::File& folder)
{
    const auto script = folder.getChildFile ("fake-scan-helper");
    // The script appends a file's path before it acts on the name, so the runs that crash or hang
    // are logged as well.
    const auto log = folder.getChildFile ("helper.log");
    // The helper is called with the format, the file to scan and the path for the result, in this
    // order. "exec" puts the sleep in the shell's own process, so ending that process ends the
    // sleep too. The good answer also carries an entry for another file, which the reader has to
    // leave out. The last argument asks for plain line feeds: with JUCE's default of carriage
    // return and line feed the "#!" line would name a shell that does not exist.
    script.replaceWithText ("#!/bin/sh\n"
                            "echo \"$2\" >> '" + log.getFullPathName() + "'\n"
                            "case \"$2\" in\n"
                            "  *crash.so) kill -SEGV $$ ;;\n"
                            "  *hang.so) exec sleep 30 ;;\n"
                            "  *junk.so) echo 'not a result' > \"$3\" ;;\n"
                            "  *exit.so) exit 1 ;;\n"
                            "  *good.so) printf '<SCANNED><PLUGIN name=\"Good\" format=\"%s\" file=\"%s\" uid=\"7\" "
                            "manufacturer=\"Maker\" isInstrument=\"1\"/><PLUGIN name=\"Stray\" format=\"%s\" "
                            "file=\"/elsewhere.so\"/></SCANNED>' \"$1\" \"$2\" \"$1\" > \"$3\" ;;\n"
                            "esac\n",
                            false, false, "\n");
    // The scan starts the script as a program, which the system refuses without this permission.
    script.setExecutePermission (true);
    return script;
}

// Two scans over the same folder. The first meets each way a helper can fail and must put those
// files on the black list; the second must pass them over and run the helper for the good file
// alone.
TEST_F (PluginHostTest, PluginsThatCrashOrHangInTheScanHelperAreBlackListedAndSkippedNextTime)
{
    auto options = Offline();
    options.scanHelper = WriteFakeHelper (folder);
    // Short against the 30 seconds the hanging script sleeps, so that file ends by the time limit
    // and the test stays quick.
    options.scanTimeoutMs = 500;
    auto& e = Make (options);
    // This folder is not made by itself: createDirectory on the sub-folder makes missing parents
    // too.
    const auto plugins = folder.getChildFile ("vst");
    // Scans go into sub-folders too.
    plugins.getChildFile ("deeper").createDirectory();
    // The content does not matter here, because the fake helper goes by the file's name.
    for (const char* name : {"crash.so", "hang.so", "junk.so", "exit.so", "deeper/good.so"})
        plugins.getChildFile (name).replaceWithText ("x");
    e.GetVst2Folders() = juce::StringArray (plugins.getFullPathName());
    juce::StringArray shown;
    Files().showMessage = [&shown] (const juce::String& title, const juce::String& message)
    { shown.add (title + "|" + message); };
    TScanStatus status;
    status.yield = [] (int) {};

    const auto failed = e.ScanPlugins (1, status);
    // The program is still here; the plug-in found is listed, the stray entry is not.
    ASSERT_EQ (e.GetKnownPlugins().getNumTypes(), 1);
    EXPECT_EQ (e.GetKnownPlugins().getTypes()[0].name, "Good");
    EXPECT_TRUE (e.GetKnownPlugins().getTypes()[0].isInstrument);
    juce::StringArray bad;
    for (const char* name : {"crash.so", "hang.so", "junk.so", "exit.so"})
        bad.add (plugins.getChildFile (name).getFullPathName());
    for (const auto& f : bad)
    {
        EXPECT_TRUE (failed.contains (f)) << f;
        EXPECT_TRUE (e.GetKnownPlugins().getBlacklistedFiles().contains (f)) << f;
    }
    // With the four found in the loop above, this count proves that the good file is not among the
    // failures.
    EXPECT_EQ (failed.size(), 4);
    ASSERT_EQ (shown.size(), 1);
    EXPECT_TRUE (shown[0].startsWith ("Scan complete|")) << shown[0];
    // The order in "bad" is that of its loop, so 0 is the crashing file and 1 the hanging one.
    EXPECT_TRUE (shown[0].contains (bad[0]) && shown[0].contains (bad[1])) << shown[0];
    // The black list is saved in the same settings value as the plug-ins, so it outlasts the
    // program run.
    EXPECT_TRUE (e.GetSettings()->getValue ("pluginList").contains (bad[1]));

    // The next scan runs the helper on the listed plug-in only.
    const auto log = folder.getChildFile ("helper.log");
    // The script appends, so without deleting the log the first scan's five runs would still be in
    // it.
    log.deleteFile();
    shown.clear();
    // A file already on the black list is not reported as failed a second time, and with no
    // failure to tell there is no message either.
    EXPECT_TRUE (e.ScanPlugins (1, status).isEmpty());
    juce::StringArray runs;
    runs.addLines (log.loadFileAsString().trim());
    EXPECT_EQ (runs, juce::StringArray (plugins.getChildFile ("deeper/good.so").getFullPathName()));
    EXPECT_TRUE (shown.isEmpty());
    Files().Reset();
}

// Keeps two outcomes apart: a text that cannot be read as a result at all, and one that reads well
// but has no entry that fits. The second is no failure, so it gives true with nothing taken.
TEST (ScanResult, OnlyDescriptionsOfTheAskedFormatAndFileAreTaken)
{
    struct Case
    {
        const char* text;
        bool readable;
        int taken;
    };
    const Case cases[] = {
        {"<SCANNED/>", true, 0},
        {"<SCANNED><PLUGIN name=\"A\" format=\"VST\" file=\"/a.so\"/></SCANNED>", true, 1},
        {"<SCANNED><PLUGIN name=\"A\" format=\"VST3\" file=\"/a.so\"/></SCANNED>", true, 0},
        {"<SCANNED><PLUGIN name=\"\" format=\"VST\" file=\"/a.so\"/><OTHER/></SCANNED>", true, 0},
        {"<PLUGINS/>", false, 0},
        {"<SCANNED><PLUGIN", false, 0},
        {"", false, 0},
    };
    for (const auto& c : cases)
    {
        // A new array for each case, so its size counts that case's entries alone.
        juce::OwnedArray<juce::PluginDescription> found;
        EXPECT_EQ (ReadScanResult (c.text, "VST", "/a.so", found), c.readable) << c.text;
        EXPECT_EQ (found.size(), c.taken) << c.text;
    }
    // However many the result lists, no more than the cap are taken.
    juce::String many = "<SCANNED>";
    // Ten more than the cap, each fitting the format and the file, so the cap is the one reason to
    // leave some out. The result still counts as readable.
    for (int i = 0; i < kMaxScannedTypes + 10; ++i)
        many << "<PLUGIN name=\"P" << i << "\" format=\"VST\" file=\"/a.so\"/>";
    many << "</SCANNED>";
    juce::OwnedArray<juce::PluginDescription> found;
    EXPECT_TRUE (ReadScanResult (many, "VST", "/a.so", found));
    EXPECT_EQ (found.size(), kMaxScannedTypes);
}
} // namespace

#include "audio/ScanDialog.h"

namespace
{
// The first component below `root` of type T that `take` accepts, depth first.
template <typename T, typename F>
T* FindBelow (juce::Component& root, F&& take)
{
    // The root itself is not tested. A child comes before its own descendants, and these before
    // the child's next sibling.
    for (auto* child : root.getChildren())
    {
        // The cast comes first, so "take" sees components of type T only.
        if (auto* found = dynamic_cast<T*> (child); found != nullptr && take (*found))
            return found;
        // "take" is passed on as it is, not forwarded, because the loop needs it again for the
        // children that follow.
        if (auto* deeper = FindBelow<T> (*child, take))
            return deeper;
    }
    // Null means no match in the whole tree below, so callers check before they use the result.
    return nullptr;
}

// Matches the whole text shown on the button and gives the first such button in the search order
// of FindBelow, or null.
juce::TextButton* ButtonNamed (juce::Component& root, const juce::String& text)
{
    return FindBelow<juce::TextButton> (root, [&text] (juce::TextButton& b) { return b.getButtonText() == text; });
}

// A path list's "+" and "change..." open their folder chooser inside the manager (a window
// of its own fell behind the waiting manager), within its bounds; the folder chosen is
// added, or replaces the selected row.
TEST_F (PluginHostTest, TheFolderChoosersOpenInsideTheManagerAndTakeTheFolderChosen)
{
    auto& e = MakeOffline();
    // This only picks an unused name; the folder comes into being with the first sub-folder made
    // in it.
    const auto root = juce::File::createTempFile ("folders");
    for (const char* sub : {"a", "b", "c"})
        ASSERT_TRUE (root.getChildFile (sub).createDirectory());
    // Set before the dialog is built, since the dialog's path list starts out from the engine's
    // folders.
    e.GetVst3Folders() = {root.getChildFile ("a").getFullPathName()};
    CScanDialog dialog (e);
    dialog.setSize (960, 446);
    auto& list = *dialog.vst3Editor;
    // One full round with the chooser: press the list's button, find the box, point it at a
    // folder, press Open. The box is searched for below the dialog, not below the list, as it
    // covers the manager. An ASSERT in here leaves just the lambda, not the test.
    const auto choose = [&] (const char* button, const char* folder)
    {
        auto* b = ButtonNamed (list, button);
        ASSERT_NE (b, nullptr) << button;
        b->onClick();
        auto* box = FindBelow<juce::FileChooserDialogBox> (dialog, [] (auto&) { return true; });
        ASSERT_NE (box, nullptr) << "the chooser is the manager's child";
        EXPECT_FALSE (box->isOnDesktop());
        // The click has returned while the box is still open and modal, so the chooser does not
        // block its caller; its answer comes later through the message loop.
        EXPECT_TRUE (box->isCurrentlyModal());
        EXPECT_TRUE (dialog.getLocalBounds().contains (box->getBounds())) << box->getBounds().toString();
        auto* browser = FindBelow<juce::FileBrowserComponent> (*box, [] (auto&) { return true; });
        ASSERT_NE (browser, nullptr);
        // Stands in for browsing: the folder becomes the browser's root, and Open takes it as the
        // choice.
        browser->setRoot (root.getChildFile (folder));
        auto* open = ButtonNamed (*box, "Open");
        ASSERT_NE (open, nullptr);
        open->onClick();
        // The modal box hands over its result through a message, so the loop must run for a
        // moment. Without this the list would still be the old one when the caller reads it.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    };
    // Reads the paths from the list editor and keeps the last part of each, so the expected text
    // does not depend on the temporary folder's name.
    const auto folders = [&list]
    {
        juce::StringArray names;
        for (int i = 0; i < list.getPath().getNumPaths(); ++i)
            names.add (list.getPath()[i].getFileName());
        return names.joinIntoString (",");
    };
    choose ("+", "b");
    EXPECT_EQ (folders(), "a,b");
    auto* rows = FindBelow<juce::ListBox> (list, [] (auto&) { return true; });
    ASSERT_NE (rows, nullptr);
    // "change..." works on the selected row. With row 0 selected, "a,b" becomes "c,b": the new
    // folder takes the old one's place and is not added at the end.
    rows->selectRow (0);
    choose ("change...", "c");
    EXPECT_EQ (folders(), "c,b");
    // The folder was made outside the fixture's own, so the test removes it itself.
    root.deleteRecursively();
}

// Drives the dialog by its methods and checks each change in the engine's list, in the row counts
// and in the saved settings, which have to stay in step.
TEST_F (PluginHostTest, TheManagerRemovesMarkedRowsAndClearsTheListShown)
{
    auto& e = MakeOffline();
    auto& list = e.GetKnownPlugins();
    for (const char* name : {"Alpha", "Beta", "Gamma"})
    {
        juce::PluginDescription d;
        d.name = d.descriptiveName = name;
        d.pluginFormatName = "VST3";
        d.fileOrIdentifier = juce::String ("/plugins/") + name + ".vst3";
        d.uniqueId = d.deprecatedUid = (int) juce::String (name).hashCode();
        list.addType (d);
    }
    list.addToBlacklist ("/plugins/crashed.vst3");
    list.addToBlacklist ("/plugins/also.vst3");
    // Built after the list is filled: the row counts checked next come from its constructor.
    CScanDialog dialog (e);
    EXPECT_EQ (dialog.pluginTable.numRows, 3);
    EXPECT_EQ (dialog.blackTable.numRows, 2);

    // Marks toggle; a row beyond the list cannot be marked.
    dialog.TableCellClicked (0, 1, 0, 0, {});
    dialog.TableCellClicked (1, 1, 0, 0, {});
    // The second click on row 1 takes its mark away again, which leaves rows 0 and 2 marked, so
    // Beta is what remains. Row 3 is one past the last of the three.
    dialog.TableCellClicked (1, 1, 0, 0, {});
    dialog.TableCellClicked (2, 1, 0, 0, {});
    dialog.TableCellClicked (3, 1, 0, 0, {});
    dialog.RemoveSelected();
    ASSERT_EQ (list.getNumTypes(), 1);
    EXPECT_EQ (list.getTypes()[0].name, "Beta");
    EXPECT_EQ (dialog.pluginTable.numRows, 1);
    EXPECT_TRUE (e.GetSettings()->getValue ("pluginList").contains ("Beta"));
    EXPECT_FALSE (e.GetSettings()->getValue ("pluginList").contains ("Alpha"));

    // On the black-list tab the buttons act on the black list only.
    dialog.tabs.setCurrentTabIndex (CScanDialog::kBlackListTab);
    // The same call as further down on the other tab; the current tab decides which list it
    // empties, so the plug-in that remained must still be there.
    dialog.ClearList();
    EXPECT_TRUE (list.getBlacklistedFiles().isEmpty());
    EXPECT_EQ (list.getNumTypes(), 1);
    dialog.tabs.setCurrentTabIndex (CScanDialog::kPluginTab);
    dialog.ClearList();
    EXPECT_EQ (list.getNumTypes(), 0);
    EXPECT_FALSE (e.GetSettings()->getValue ("pluginList").contains ("Beta"));

    // Every row of a long list can be marked.
    for (int i = 0; i < 300; ++i)
    {
        juce::PluginDescription d;
        // Padding to three digits makes the order by name the same as the order by number, where
        // "P10" would otherwise sort before "P2".
        d.name = d.descriptiveName = "P" + juce::String (i).paddedLeft ('0', 3);
        d.pluginFormatName = "VST";
        d.fileOrIdentifier = "/plugins/" + d.name + ".so";
        d.uniqueId = d.deprecatedUid = i + 1;
        list.addType (d);
    }
    // The entries went into the list without the dialog, which had no rows after the clearing, so
    // it has to take them up before a row can be clicked.
    dialog.Refresh();
    // Copied before the removal, as index 299 is gone afterwards.
    const auto last = list.getTypes()[299];
    dialog.TableCellClicked (299, 1, 0, 0, {});
    dialog.RemoveSelected();
    EXPECT_EQ (list.getNumTypes(), 299);
    // The count alone would also fit if another row had been removed; this checks that it was the
    // marked one.
    for (const auto& t : list.getTypes())
        EXPECT_NE (t.fileOrIdentifier, last.fileOrIdentifier);
}
} // namespace

namespace
{
// The inbox gets far more than one block's buffer can take. The feeder has to spread the messages
// over several blocks, keep their order and lose none, without the buffer allocating, as that
// would happen on the audio thread.
TEST (MidiFeeder, MoreMessagesThanTheBufferHoldsWaitInOrderWithoutGrowingIt)
{
    CMidiFeeder feeder;
    // No channels: the feeder needs the audio buffer just for the length of the block.
    juce::AudioBuffer<float> audio (0, 256);
    juce::MidiBuffer midi;
    midi.ensureSize (512); // what the graph gives each of its MIDI buffers
    // Growing would move the events to other memory, so an unchanged address serves as the sign
    // that nothing was allocated.
    const auto* storage = midi.data.getRawDataPointer();
    // A three-byte message takes nine bytes in the buffer with its position and length, so the 300
    // need 2700 against the 512 reserved. The positions start again at 0 with message 256, yet the
    // order expected below is the order of sending.
    for (int i = 0; i < 300; ++i)
        feeder.addMidiMessageToInbox (0, juce::MidiMessage::controllerEvent (1 + i % 16, 7, i % 128), i % 256);
    std::vector<int> values;
    // The limit of ten blocks ends the loop if messages go missing. The test does not empty "midi"
    // between blocks, so events left over from the block before would be read twice and spoil the
    // sequence.
    for (int block = 0; block < 10 && values.size() < 300; ++block)
    {
        feeder.processBlock (audio, midi);
        EXPECT_EQ (midi.data.getRawDataPointer(), storage) << "the buffer grew in block " << block;
        // Puts the channel above the seven bits of the value. Message 20 goes out on channel 5
        // with value 20 and reads 20 + 128 * 4 = 532, which is what the check computes from i.
        for (const auto m : midi)
            values.push_back (m.getMessage().getControllerValue() + 128 * (m.getMessage().getChannel() - 1));
    }
    ASSERT_EQ (values.size(), 300u);
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ (values[(size_t) i], i % 128 + 128 * (i % 16)) << i;
    EXPECT_EQ (feeder.GetDroppedCount(), 0);
}
} // namespace

namespace
{
// The VST 2 fixtures the build makes beside the test program.
juce::File Vst2Fixture (const char* name)
{
    // Builds the path only; the caller checks that the file is there.
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile)
        .getSiblingFile ("vst2-fixtures")
        .getChildFile (name);
}
} // namespace

// The same promise as with the scripted helper, here with real libraries: one that loads, one that
// crashes and one that hangs.
TEST_F (PluginHostTest, RealPlugInFilesThatCrashOrHangLeaveTheProgramUpAndTheGoodOneLoads)
{
    auto options = Offline();
    // Generous for a sanitizer build under load; the hanging file takes all of it.
    options.scanTimeoutMs = 5000;
    auto& e = Make (options);
    const auto plugins = folder.getChildFile ("lxvst");
    plugins.createDirectory();
    for (const char* name : {"good.so", "crash.so", "hang.so"})
    {
        // Checked before copying, so a fixture that was not built is named here and does not look
        // like a failed scan.
        ASSERT_TRUE (Vst2Fixture (name).existsAsFile()) << name;
        ASSERT_TRUE (Vst2Fixture (name).copyFileTo (plugins.getChildFile (name)));
    }
    e.GetVst2Folders() = juce::StringArray (plugins.getFullPathName());
    juce::StringArray shown;
    Files().showMessage = [&shown] (const juce::String& title, const juce::String& text) { shown.add (title + "|" + text); };
    TScanStatus status;
    status.yield = [] (int) {};
    const auto failed = e.ScanPlugins (1, status);
    // Done before the checks, because a failed ASSERT returns at once and the callback refers to a
    // local of this test.
    Files().Reset();

    ASSERT_EQ (e.GetKnownPlugins().getNumTypes(), 1);
    const auto found = e.GetKnownPlugins().getTypes()[0];
    EXPECT_EQ (found.descriptiveName, "Fixture Effect");
    EXPECT_EQ (found.manufacturerName, "Kantorel Tests");
    EXPECT_FALSE (found.isInstrument);
    for (const char* name : {"crash.so", "hang.so"})
    {
        const auto path = plugins.getChildFile (name).getFullPathName();
        EXPECT_TRUE (failed.contains (path)) << name;
        EXPECT_TRUE (e.GetKnownPlugins().getBlacklistedFiles().contains (path)) << name;
    }
    ASSERT_EQ (shown.size(), 1);
    EXPECT_TRUE (shown[0].startsWith ("Scan complete|"));
}

namespace
{
// The VST 3 fixture's bundle the build makes beside the test program, and its library.
juce::File Vst3Fixtures()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("vst3-fixtures");
}

// What the fixture has logged since the last read, from its library as the host loaded it.
juce::String FixtureLog()
{
    // Searched for in the sub-folders too, since a VST 3 bundle keeps its library some levels
    // down.
    const auto found = Vst3Fixtures().findChildFiles (juce::File::findFiles, true, "Fixture.so");
    if (found.isEmpty())
        return "(no library)";
    // RTLD_NOLOAD gives a handle only if the library is in the process already. So this reads the
    // log of the very copy the host runs, and does not load one that has logged nothing.
    auto* library = dlopen (found[0].getFullPathName().toRawUTF8(), RTLD_LAZY | RTLD_NOLOAD);
    if (library == nullptr)
        return "(not loaded)";
    juce::String text;
    // The text is copied into a string before the handle is given back. Without the symbol the
    // result stays empty.
    if (auto* log = (const char* (*)()) dlsym (library, "KantorelFixtureLog"))
        text = log();
    // Gives back the reference that the dlopen above took; the host's own reference keeps the
    // library loaded.
    dlclose (library);
    return text;
}
} // namespace

// The manager's VST 3 scan finds our fixture instrument; its two event buses are read from
// its component; a note reaches it as an event of bus 0 at its position, controller 7 and
// pitch bend as changes of the parameters its MIDI mapping gives them, and a controller
// without an assignment not at all.
TEST_F (PluginHostTest, AVst3InstrumentTakesNotesAsEventsAndMappedControllersAsParameters)
{
    auto& e = MakeOffline();
    e.CreateGraph();
    e.GetVst3Folders() = juce::StringArray (Vst3Fixtures().getFullPathName());
    juce::StringArray shown;
    Files().showMessage = [&shown] (const juce::String& title, const juce::String& text) { shown.add (title + "|" + text); };
    TScanStatus status;
    status.yield = [] (int) {};
    // The 2 selects the VST 3 folders. With a plug-in found and none failed, the scan shows no
    // message.
    const auto failed = e.ScanPlugins (2, status);
    Files().Reset();
    EXPECT_TRUE (failed.isEmpty()) << failed.joinIntoString (", ");
    EXPECT_TRUE (shown.isEmpty()) << shown.joinIntoString ("\n");
    ASSERT_EQ (e.GetKnownPlugins().getNumTypes(), 1);
    const auto found = e.GetKnownPlugins().getTypes()[0];
    EXPECT_EQ (found.name, "Fixture Vst3");
    EXPECT_EQ (found.pluginFormatName, "VST3");
    EXPECT_TRUE (found.isInstrument);

    ASSERT_EQ (e.CountInstrumentPlugins(), 1);
    // The 0 is an index among the instruments, of which the line before made sure there is one.
    const int node = e.CreateInstrumentNode (0);
    ASSERT_GT (node, 0);
    auto& g = *e.GetCurrentGraph();
    auto* component = Vst3ComponentOf (g.GetProcessor (node));
    ASSERT_NE (component, nullptr);
    EXPECT_EQ (CountEventInputBuses (component), 2);
    EXPECT_EQ (EventInputBusName (component, 0), "Keys");
    EXPECT_EQ (EventInputBusName (component, 1), "Pads");

    e.ConnectToMaster (node);
    Prepare (48000.0, 256);
    // One block runs first, so that whatever the start sends to the plug-in is logged now and is
    // read away before the messages under test.
    Run (1);
    FixtureLog(); // what the start gave it
    auto* inbox = g.FindInbox (node);
    ASSERT_NE (inbox, nullptr);
    inbox->addMidiMessageToInbox (0, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 10);
    inbox->addMidiMessageToInbox (0, juce::MidiMessage::controllerEvent (3, 7, 100), 20);
    // Controller 10 is the one without an assignment; it must leave neither a parameter change nor
    // an event.
    inbox->addMidiMessageToInbox (0, juce::MidiMessage::controllerEvent (3, 10, 50), 30);
    inbox->addMidiMessageToInbox (0, juce::MidiMessage::pitchWheel (1, 16383), 40);
    Run (2);
    const auto log = juce::StringArray::fromLines (FixtureLog().trim());
    EXPECT_TRUE (log.contains ("note-on bus 0 offset 10 pitch 60")) << log.joinIntoString ("\n");
    // Parameters run from 0 to 1: controller value 100 becomes 100 / 127 = 0.7874, and the highest
    // pitch bend, 16383, becomes 1.0000.
    EXPECT_TRUE (log.contains ("parameter 0 0.7874")) << log.joinIntoString ("\n");
    EXPECT_TRUE (log.contains ("parameter 1 1.0000")) << log.joinIntoString ("\n");
    int events = 0;
    // Counts the lines of any note or other event. The one allowed is the note-on, so a controller
    // passed on as an event as well, or a note sent twice, would raise the sum.
    for (const auto& line : log)
        events += line.startsWith ("note") || line.startsWith ("event") ? 1 : 0;
    EXPECT_EQ (events, 1) << log.joinIntoString ("\n");
}
