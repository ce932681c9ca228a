// The program's own start-up wiring: which task and handler slots of the command table it
// fills, against the checked-in list of those still waiting, and the hooks of the lower
// floors that it fills.

#include "files/ScoreFile.h"
#include "app/StartupWiring.h"
#include "app/Commands.h"
#include "app/ResetAll.h"
#include "audio/EffectProcessors.h"
#include "audio/MixerStrips.h"
#include "audio/OutputMenus.h"
#include "commands/TrackCommands.h"
#include "views/LinearLayout.h"
#include "audio/PluginLoad.h"
#include "commands/Dispatcher.h"
#include "edit/EditState.h"
#include "exchange/MidiImport.h"
#include "edit/OttavaTask.h"
#include "edit/PasteTask.h"
#include "exchange/MusicXmlReader.h"
#include "model/Bar.h"
#include "files/OpenResult.h"
#include "files/PlaybackServices.h"
#include "model/BarHit.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "model/SelectionState.h"
#include "model/ScoreViewer.h"
#include "edit/ScoreView.h"
#include "model/StructureViews.h"
#include "app/TransportBar.h"
#include "panels/LayoutPanel.h"
#include "panels/MixerTools.h"
#include "panels/PaletteCommands.h"
#include "playback/PortDefinitions.h"
#include "playback/Transport.h"
#include "support/TestData.h"
#include "views/GraphicEditor.h"
#include "widgets/Dialog.h"

#include <gtest/gtest.h>

#include <set>

using namespace kantorel;

namespace
{
// The listed slots ("task CFlipTask", "handler view"), each with the work that will fill it.
std::map<juce::String, juce::String> WaitingList()
{
    // Each line splits at its first colon and both halves are trimmed: "task CFlipTask: flipping"
    // gives the key "task CFlipTask" and the value "flipping". A line without a colon becomes a
    // key with an empty value, which the test below reports as a slot that names no work.
    std::map<juce::String, juce::String> waiting;
    juce::StringArray lines;
    lines.addLines (test::fixture ("commands/waiting-slots.txt").loadFileAsString());
    for (const auto& line : lines)
    {
        if (line.trim().isEmpty() || line.startsWithChar ('#'))
            continue;
        // A slot listed twice keeps the work of its later line.
        waiting[line.upToFirstOccurrenceOf (":", false, false).trim()] =
            line.fromFirstOccurrenceOf (":", false, false).trim();
    }
    return waiting;
}

// The wiring writes to state reached through global accessors, which outlives a single test.
// Resetting on both sides lets a test start from empty slots, whichever test ran before it.
struct WiringFixture : ::testing::Test
{
    WiringFixture() { ResetAll(); }
    ~WiringFixture() override { ResetAll(); }
};
} // namespace

TEST_F (WiringFixture, StartUpFillsEverySlotButTheListedOnes)
{
    const auto waiting = WaitingList();
    // A list file that is not there reads as an empty string and gives an empty map; the loops
    // over the map would then pass without checking anything.
    ASSERT_FALSE (waiting.empty());
    for (const auto& [slot, work] : waiting)
        EXPECT_TRUE (work.isNotEmpty()) << slot << " names no work that fills it";

    // Before the wiring every slot is empty.
    EXPECT_EQ (EmptySlots().size(), (int) TTask::Count + (int) TSlot::Count - 2);
    // The count above has to be taken before this call, and the slots collected below after it.
    WireStartup();
    std::set<juce::String> empty;
    for (const auto& slot : EmptySlots())
        empty.insert (slot);
    // This loop and the next compare the two sets in both directions, so they must be equal. A
    // slot that is empty but not listed fails here; one that is listed but filled fails in the
    // next loop.
    for (const auto& slot : empty)
        EXPECT_EQ (waiting.count (slot), 1u) << slot << ": start-up no longer fills it";
    for (const auto& [slot, work] : waiting)
        EXPECT_EQ (empty.count (slot), 1u) << slot << ": start-up fills it now; take it off the list";
    // Every listed slot is one the table knows.
    for (const auto& [slot, work] : waiting)
    {
        // "task CFlipTask" splits at its first space into the kind "task" and the name
        // "CFlipTask". Any kind other than "task" is looked up among the handler slots. A
        // misspelled name also fails the loop above, since it is never among the empty slots; this
        // check shows the real reason.
        const auto kind = slot.upToFirstOccurrenceOf (" ", false, false);
        const auto name = slot.fromFirstOccurrenceOf (" ", false, false);
        EXPECT_TRUE (kind == "task" ? TaskNamed (name) != TTask::None : SlotNamed (name) != TSlot::None) << slot;
    }
}

TEST_F (WiringFixture, StartUpFillsTheHooksOfTheLowerFloors)
{
    WireStartup();
    // The flags are computed while the array is built, so the wiring must have run by now. Rows
    // joined with && need each of their hooks filled. The last row asks for more than a filled
    // hook: target gives a non-null pointer only if the hook holds a plain function pointer of
    // that type, so a lambda in its place would fail.
    const std::pair<const char*, bool> hooks[] = {
        {"the dispatcher", (bool) Commands().dispatch},
        {"the dispatcher's document host",
         CommandDispatch().documents.newScore && CommandDispatch().documents.openScoreFile},
        {"the refresh after a task", (bool) CommandDispatch().afterTask},
        {"the score viewer", ScoreViewer() != nullptr},
        {"the views of the track rows", StructureViews() != nullptr},
        {"dropped files", (bool) EditState().openDroppedFile},
        {"the memory error message", (bool) EditState().reportMemoryError},
        {"the information box of notes", (bool) Files().showNote},
        {"the measure items' commands", (bool) BarEditHooks().issueCommand},
        {"the transport's position", (bool) TapeDeck().showPosition},
        {"the mixer's commands", (bool) Mixer().dispatch},
        {"the palettes' key texts", (bool) Panels().services.keyText},
        {"the panels' MIDI input queue", Panels().services.takeMidiChord && Panels().services.clearMidiInput},
        {"the side panels' drops on a page", (bool) EditState().panelDrop},
        {"the text page's kind", (bool) EditState().showTextKind},
        {"the entry pages' insertion", (bool) EditState().laterTask},
        {"the page view's group-name menu", (bool) EditState().groupNameMenu},
        {"the tool panel's font chooser", (bool) Panels().services.chooseFont},
        {"the lyric entry's undo step", Panels().services.beginUndoStep && Panels().services.dropUndoStep},
        {"the filter dialogs", (bool) SelectionState().runDialog},
        {"the imports' progress window", Exchange().progress != nullptr},
        {"the sample-instrument presets", (bool) PluginLoads().loadSampleInstrumentPreset},
        {"the built-in effects' editors",
         EffectEditors().makeEqualizerEditor && EffectEditors().makeReverbEditor},
        {"the notation after a note grew", (bool) EditState().renotateBars},
        {"the MIDI import's merge of notes with rests", (bool) MidiImport().mergeNoteWithRest},
        {"the MIDI import's instrument entries", (bool) MidiImport().findInstrumentEntry},
        {"the mixer's group strips", TrackCommandHooks().busStrips != nullptr},
        {"the mixer's strip repaints", (bool) MixerStrips().repaintStrip},
        {"the strips' output menus", (bool) OutputMenus().show},
        {"what find selected", (bool) SelectionState().onFound},
        {"the zoom tool's band", (bool) ScoreViews().zoomToRect},
        {"the linear views' commands", LinearViews().services.moveCursorTo && LinearViews().services.setController
                                           && LinearViews().services.dispatch},
        {"the track list's instrument drops",
         LinearViews().services.replaceInstrument && LinearViews().services.insertInstrumentTrack},
        {"the page's mark dialogs", (bool) EditState().editNoteMark},
        {"the ottava kind dialog", (bool) OttavaHooks().chooseKind},
        {"the graphic editor's item editors", (bool) GraphicEditors().services.editItem},
        {"the parts list's part views", LayoutPanels().showPart && LayoutPanels().partDocuments && LayoutPanels().perform},
        {"the parts menu's part views", (bool) TransportBar().showPartRow},
        {"the plug-in states of older score files", (bool) PlaybackServices().setPluginState},
        {"the voice names of older score files",
         PlaybackServices().adaptVoiceName.target<decltype (&AdaptDefinitionVoiceName)>() != nullptr},
    };
    // EXPECT rather than ASSERT, so that one run names every hook left empty.
    for (const auto& [name, filled] : hooks)
        EXPECT_TRUE (filled) << name;
}

TEST_F (WiringFixture, PasteIsOfferedOnceTheClipboardHoldsACopy)
{
    WireStartup();
    // The hook is called from here on, so an empty one ends the test first.
    ASSERT_TRUE (Commands().hasClipboard);
    EXPECT_FALSE (Commands().hasClipboard());
    CScore score;
    ASSERT_EQ (CScoreFile::Open (score, test::fixture ("scores/small-score.kntx")), kOpenOk);
    score.MakeCurrent();
    // Tracks count from 0, hence Count() - 1 for the last one.
    score.GetSelection().SelectTrackRange (0, 0, score.GetTracks().Count() - 1, 8, false);
    ASSERT_TRUE (CopySelection (score));
    EXPECT_TRUE (Commands().hasClipboard());
    // A damaged block is not offered.
    EditState().clipboard.resize (EditState().clipboard.size() / 2);
    // Half of the block is still not empty, so this fails if the hook looks only at whether the
    // clipboard has any content.
    EXPECT_FALSE (Commands().hasClipboard());
    EditState().clipboard.clear();
    // The score is a local and is gone before the fixture's destructor calls ResetAll, so the
    // model is reset here while the score still exists.
    Model().Reset();
}

TEST_F (WiringFixture, TheFilterCommandsAskTheirDialogsBeforeFiltering)
{
    WireStartup();
    CScore score;
    ASSERT_EQ (CScoreFile::Open (score, test::fixture ("scores/small-score.kntx")), kOpenOk);
    score.MakeCurrent();
    score.GetSelection().SelectTrackRange (0, 0, score.GetTracks().Count() - 1, 8, false);
    const int before = score.GetSelection().itemCount;
    // With nothing selected, the comparison of counts at the end would hold even if the filters
    // had run.
    ASSERT_GT (before, 0);
    // A pitch test that no note passes: filtering without asking would empty the selection.
    SelectionState().noteFilter.pitchOn = true;
    SelectionState().noteFilter.pitchMin = SelectionState().noteFilter.pitchMax = 0;
    juce::StringArray titles;
    // Runs from the message queue while a dialog is open, notes the dialog's title and cancels it.
    // An ASSERT that fails in here leaves only the lambda, not the test.
    auto cancel = [&titles]
    {
        auto* frame = juce::Component::getCurrentlyModalComponent();
        auto* dialog = frame != nullptr ? dynamic_cast<CDialog*> (frame->getChildComponent (0)) : nullptr;
        ASSERT_NE (dialog, nullptr);
        titles.add (dialog->frame.getName());
        // triggerClick posts the click instead of running it at once, so the lambda returns before
        // the dialog closes.
        dialog->cancelButton.triggerClick();
    };
    // Queued before the filter command, because that call does not return until its dialog is
    // closed; the dialog's own message loop delivers the cancel. Each queued call runs once, so
    // the second filter needs another.
    juce::MessageManager::callAsync (cancel);
    score.GetSelection().ApplyFilter (cmd::NoteFilter);
    juce::MessageManager::callAsync (cancel);
    score.GetSelection().ApplyFilter (cmd::DataFilter);
    EXPECT_EQ (score.GetSelection().itemCount, before) << "a cancelled dialog filters nothing";
    // An unchanged count would also result if no dialog had opened; the titles show that both did,
    // and in which order.
    EXPECT_EQ (titles.joinIntoString ("|"), "Note Filter|Include");
    Model().Reset();
}

TEST_F (WiringFixture, BeatChartAndProblemCommandsReachTheShownScore)
{
    WireStartup();
    struct Capture : juce::Logger
    {
        juce::StringArray lines;
        void logMessage (const juce::String& m) override { lines.add (m); }
    } log;
    CScore score;
    ASSERT_EQ (CScoreFile::Open (score, test::fixture ("scores/small-score.kntx")), kOpenOk);
    score.MakeCurrent();
    // The test sets the flag on measure 1 and needs measure 0 to compare it with.
    ASSERT_GT (score.GetBars().Count(), 1);
    score.SetCurrent (0, 1, 0);
    ASSERT_TRUE (RunHandler (cmd::ShowBeatChart, -1));
    EXPECT_TRUE (score.GetBars()[1].GetFlag (CBar::kShowBeatChart));
    EXPECT_FALSE (score.GetBars()[0].GetFlag (CBar::kShowBeatChart));
    // The current measure has its chart on, so this command turns it off and gives the same state
    // to all measures.
    ASSERT_TRUE (RunHandler (cmd::ShowBeatCharts, -1));
    for (auto& bar : score.GetBars())
        EXPECT_FALSE (bar.GetFlag (CBar::kShowBeatChart)) << "every measure follows the current one";

    // Every note lies above a range that ends at 0: the first note of the track is found.
    score.SetCurrent (0, 0, 0);
    // Cleared first, so that an item found here afterwards can only come from the command.
    score.GetCurrentPos().item = nullptr;
    score.GetTracks()[0].rangeLow = 0;
    score.GetTracks()[0].rangeHigh = 0;
    ASSERT_TRUE (RunHandler (cmd::ShowRangeErrors, -1));
    EXPECT_NE (score.GetCurrentPos().item, nullptr);
    // Past the last measure nothing is found, and the log says so.
    juce::Logger::setCurrentLogger (&log);
    score.SetCurrent (0, score.GetBars().Count() - 1, 0);
    // With the low end still at 0, the range now spans 0 to 127, all the pitches MIDI has.
    score.GetTracks()[0].rangeHigh = 127;
    ASSERT_TRUE (RunHandler (cmd::ShowRangeErrors, -1));
    ASSERT_TRUE (RunHandler (cmd::ShowIncorrectRhythms, -1));
    // The logger is held as a plain pointer and log is a local, so it has to be detached before
    // the test ends.
    juce::Logger::setCurrentLogger (nullptr);
    EXPECT_TRUE (log.lines.contains ("kantorel: no note out of range found")) << log.lines.joinIntoString ("|");
    Model().Reset();
}
