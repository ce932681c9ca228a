// The central dispatcher: which task, undo name, cmd and param each id makes, the seams of
// handlers not yet there, Repeat Last Command, the nudge rule, the recent files, and the
// plain undo steps and view services.

#include "files/ScoreFile.h"
#include "commands/Dispatcher.h"
#include "commands/ViewServices.h"

#include "edit/PagePane.h"
#include "edit/ScoreTask.h"
#include "edit/ScoreView.h"
#include "files/OpenResult.h"
#include "items/DrawContext.h"
#include "items/ItemOps.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "playback/Midi.h"
#include "render/ShownScore.h"
#include "settings/AppearancePrefs.h"
#include "support/TestData.h"
#include "edit/UndoList.h"

#include <gtest/gtest.h>

using namespace kantorel;

namespace
{
// What a task maker was asked for: the task, its undo name, the cmd and the param. The tests
// compare these calls instead of the effects of real tasks on the score.
struct TMade
{
    juce::String task, name;
    int cmd = 0, param = 0;
    bool operator== (const TMade& o) const
    {
        return task == o.task && name == o.name && cmd == o.cmd && param == o.param;
    }
};

// Lets GoogleTest print a readable record when a comparison fails. The stream is set back to
// decimal before the param, since std::hex would stay in force and print -1 as ffffffff.
std::ostream& operator<< (std::ostream& os, const TMade& m)
{
    return os << m.task << " \"" << m.name << "\" cmd 0x" << std::hex << m.cmd << std::dec << " param " << m.param;
}

// A task that changes nothing but counts as done: it makes an undo step of its name.
class CRecordedTask : public CScoreTask
{
public:
    void Execute() override { SetChanged(); }
    // Set by the fixture's maker for "CNudgeTask" alone, and read by the isOpen hook to decide
    // whether a further nudge may join this task.
    bool open = false;
    // Written by the nudge step hook: how many nudges joined this task after it was made, and the
    // id passed with the latest one.
    int steps = 0;
    int direction = 0;
};

// Opens a real score but replaces the maker of each named task with one that records the call. A
// test dispatches an id, then looks at the record, the undo list and the dispatcher's own state.
struct DispatchFixture : ::testing::Test
{
    CScore score;
    std::vector<TMade> made;
    // The time in milliseconds that the dispatcher sees. Tests set it by hand, so the nudge timing
    // does not depend on how fast they run.
    int64_t now = 1000;

    DispatchFixture()
    {
        // EXPECT is used because GoogleTest's ASSERT macros return from the function and cannot be
        // used in a constructor.
        EXPECT_EQ (CScoreFile::Open (score, test::fixture ("scores/small-score.kntx")), kOpenOk);
        score.MakeCurrent();
        for (const auto& task : TaskNames())
            SetTaskMaker (task,
                          [this, task] (CScore& s, const juce::String& name, int cmd, int param)
                          {
                              made.push_back ({task, name, cmd, param});
                              auto t = std::make_unique<CRecordedTask>();
                              // Begin hands the score and the undo name to the task; the undo list
                              // later shows that name, as in "Undo Flip Direction".
                              t->Begin (&s, name);
                              t->open = task == "CNudgeTask";
                              // The lambda's return type is deduced, so the pointer is converted
                              // here to the base class that a task maker returns. Ownership goes
                              // to the caller.
                              return std::unique_ptr<CScoreTask> (std::move (t));
                          });
        auto& d = CommandDispatch();
        d.clock = [this] { return now; };
        d.nudge.isOpen = [] (const CScoreTask& t)
        {
            // The pointer form of dynamic_cast gives null for a foreign task, which then simply
            // counts as not open.
            auto* r = dynamic_cast<const CRecordedTask*> (&t);
            return r != nullptr && r->open;
        };
        d.nudge.step = [] (CScoreTask& t, int direction)
        {
            // The reference form throws on a foreign task, so a step sent to something isOpen did
            // not approve would fail the test loudly.
            auto& r = dynamic_cast<CRecordedTask&> (t);
            ++r.steps;
            r.direction = direction;
        };
    }
    // The steps left by the test are dropped while the score is still alive: members are destroyed
    // only after this body has run. The shared model is then reset for the next test.
    ~DispatchFixture() override
    {
        score.ClearUndoList();
        Model().Reset();
    }

    // Clears the record first, so the answer speaks only of this dispatch. Undo steps, lastCommand
    // and the palette selection carry over from one Run to the next within a test.
    TMade Run (int id, int param = -1)
    {
        made.clear();
        DispatchCommand (id, param);
        // Anything but exactly one task becomes a marker record with cmd and param 0, so a
        // dispatch that makes two tasks cannot pass as a match for the first.
        return made.size() == 1 ? made[0] : TMade{made.empty() ? "none" : "several"};
    }
};
} // namespace

TEST_F (DispatchFixture, EachIdMakesItsTaskWithItsNameCmdAndParam)
{
    struct Case
    {
        int id, param;
        TMade expected;
    };
    // As a rule the task receives the dispatched id as cmd and the caller's param unchanged. Two
    // rows differ: 0x0DC9 is sent 5 and 0x5300 is sent 8, yet both tasks get 0, so those commands
    // do not pass the caller's number on.
    const Case cases[] = {
        // Sub-dispatchers.
        {0x2110, -1, {"CCutTask", "Cut Items", 0x2110, -1}},
        {0x2121, 3, {"CPasteTask", "Paste as cue", 0x2121, 3}},
        {0x2171, -1, {"CPlaybackFlagTask", "Enable Playback", 0x2171, -1}},
        {0x2202, -1, {"CInsertPageTask", "Insert Blank Page", 0x2202, -1}},
        {0x2221, -1, {"CRecalcLayoutTask", "Recalc Layout", 0x2221, -1}},
        {0x2401, -1, {"CInsertMeasureTask", "Insert Measure(s)", 0x2401, -1}},
        {0x2415, -1, {"CBreakTask", "Enter Break", 0x2415, -1}},
        {0x3300, 0, {"CMeasureNumberTask", "Set Measure Number", 0x3300, 0}},
        {0x2502, -1, {"CTransposeTask", "Transpose", 0x2502, -1}},
        {0x2533, -1, {"CAddIntervalTask", "Add Interval", 0x2533, -1}},
        {0x257A, -1, {"CAddTupletTask", "Add Quintuplet", 0x257A, -1}},
        {0x25D4, -1, {"CSetVoiceTask", "Set Voice", 0x25D4, -1}},
        {0x330D, 7, {"COttavaTask", "Edit Ottava", 0x330D, 7}},
        // The palette block.
        {0x0DAC, 2, {"CNoteValueTask", "Change Note Value", 0x0DAC, 2}},
        {0x0DC9, 5, {"CDrumTask", "Add Drum Mark", 0x0DC9, 0}},
        {0x0DD2, 4, {"CPenTask", "Pen Task", 0x0DD2, 4}},
        {0x0DEE, 9, {"CAddDrumExprTask", "Add Expression", 0x0DEE, 9}},
        {0x0DF0, 1, {"CChangeDrumPitchTask", "Change Note Pitch", 0x0DF0, 1}},
        // Tracks: a fixed cmd.
        {0x2302, 6, {"CRemapSoundsTask", "Remap Track Playback", 0x2302, 6}},
        {0x2304, -1, {"CInstrumentChangeTask", "Instrument Change", 0x2304, -1}},
        // Item commands.
        {0x3301, 1, {"CEditBarreTask", "Edit Barre", 0x3301, 1}},
        {0x3313, 1, {"CEditPlaybackTask", "Edit Playback", 0x3313, 1}},
        {0x3405, 0, {"CEraseBarTask", "Delete Ending", 0x3405, 0}},
        {0x3427, 0, {"CBarlineTask", "Insert Bar Line", 0x3427, 0}},
        // The mark palette.
        {0x5300, 8, {"CAddMarkTask", "Add Mark", 0x5300, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ (Run (c.id, c.param), c.expected) << std::hex << c.id;
}

TEST_F (DispatchFixture, ThePaletteSelectionChoosesBendOrMark)
{
    // A reference to the dispatcher's own selection, so the assignments below take effect on the
    // next dispatch.
    auto& palette = CommandDispatch().palette;
    // The bend needs both the 5 and the 18. Below, changing the third value to 4 or the last to 3
    // gives a mark instead, and the mark's param is then the last value itself, while the bend's
    // is 2.
    palette = {1, 0, 5, 18};
    EXPECT_EQ (Run (0x0DE8), (TMade{"CAddBendTask", "Add Bend", 0x0DE8, 2}));
    palette = {1, 0, 4, 18};
    EXPECT_EQ (Run (0x0DE8), (TMade{"CAddMarkTask", "Add Mark", 0x0DE8, 18}));
    palette = {1, 0, 5, 3};
    EXPECT_EQ (Run (0x0DE8), (TMade{"CAddMarkTask", "Add Mark", 0x0DE8, 3}));
    palette.subtype = 20;
    // This command ignores both its id and the selection: the task gets cmd 4 and param 0 although
    // the subtype is 20. The next id, by contrast, passes the 20 on as its param.
    EXPECT_EQ (Run (0x0DEC), (TMade{"CFlipTransposeTask", "Show Tracks Transposed", 4, 0}));
    EXPECT_EQ (Run (0x0DEA), (TMade{"CNoteHeadTask", "Set Note Head", 0x0DEA, 20}));
}

TEST_F (DispatchFixture, IdsThatNoRowNamesDoNothing)
{
    // Most of these fall in gaps or outside the ranges. 0x2410 is different: it is a listed
    // command with a row, but dispatching it still makes no task.
    for (int id :
         {0x2404, 0x2407, 0x2410, 0x2572, 0x2574, 0x3302, 0x330F, 0x0DB4, 0x0DE7, 0x1234, 0x7000, -1})
    {
        // Making no task is not enough by itself, since an empty seam makes none either. The check
        // on notDone after this one rules that out.
        EXPECT_EQ (Run (id).task, "none") << std::hex << id;
        EXPECT_TRUE (CommandDispatch().notDone.isEmpty()) << std::hex << id;
    }
    EXPECT_EQ (score.GetUndoCount(), 0);
}

TEST_F (DispatchFixture, TaskCommandsMakeOneUndoStepNamedAfterTheTask)
{
    // The undo text shows the task's name behind the word Undo, so this checks the name's whole
    // way from the row through the maker to the undo list.
    DispatchCommand (0x2580, -1);
    ASSERT_EQ (score.GetUndoCount(), 1);
    EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo Flip Direction");
    // Without a shown score nothing is made.
    Model().shownScore = nullptr;
    EXPECT_EQ (Run (0x2580).task, "none");
}

TEST_F (DispatchFixture, EmptySlotsAreSeamsThatChangeNothing)
{
    // Takes away the recording makers the fixture installed, so that the task command below meets
    // an empty slot.
    CommandDispatch().taskMakers.clear();
    DispatchCommand (0x2500, -1);
    DispatchCommand (0x2301, -1); // the delete-track handler
    DispatchCommand (0x3002, -1); // the transport
    // Each entry is the name of the missing task or handler followed by the id in hex, in the
    // order of dispatch.
    EXPECT_EQ (CommandDispatch().notDone,
               (juce::StringArray{"CTransposeTask 0x2500", "delete track 0x2301", "transport 0x3002"}));
    EXPECT_EQ (score.GetUndoCount(), 0);
    // A command that found nothing to run is not remembered, so Repeat Last Command cannot pick it
    // up.
    EXPECT_EQ (CommandDispatch().lastCommand, -1);
    // A filled slot runs instead.
    std::vector<int> ran;
    // SetHandler returns whether the slot name is known. The handler refers to the local list
    // above, so it must not be called after this test ends.
    ASSERT_TRUE (SetHandler ("transport", [&] (int id, int) { ran.push_back (id); }));
    DispatchCommand (0x3001, -1);
    DispatchCommand (0x3004, -1); // not one the dispatcher hands on
    // Both ids were dispatched, but only 0x3001 reached the handler. Filling the slot is therefore
    // not sufficient; the row must also let the dispatcher hand the command on.
    EXPECT_EQ (ran, (std::vector<int>{0x3001}));
    EXPECT_FALSE (SetHandler ("no such slot", {}));
}

TEST_F (DispatchFixture, HandlerRowsOfNoSubDispatcherRunTheirHandler)
{
    // The view, window and option rows run their handler from any caller, as from their
    // menu items; Record and the palette tools are not handed on.
    std::vector<std::pair<juce::String, int>> ran;
    // Each handler keeps its own slot name by value, so the record shows which slot an id reached
    // and not merely that something ran.
    for (const char* slot : {"view", "panel switch", "transport", "palette command", "beat chart"})
        ASSERT_TRUE (SetHandler (slot, [&ran, slot] (int id, int param) { ran.push_back ({slot, id}); (void) param; }));
    for (int id : {(int) cmd::PageView, (int) cmd::LinearView, (int) cmd::ZoomIn, (int) cmd::InspectorPanel,
                   (int) cmd::ShowBeatChart, (int) cmd::Rewind, (int) cmd::Record, (int) cmd::FirstPalette,
                   (int) cmd::GroupPalette})
        DispatchCommand (id, -1);
    // The last three ids dispatched, Record and the two palette ids, are missing here on purpose,
    // although their slots may well be filled: the dispatcher must not run them.
    const std::vector<std::pair<juce::String, int>> expected{{"view", cmd::PageView},
                                                             {"view", cmd::LinearView},
                                                             {"view", cmd::ZoomIn},
                                                             {"panel switch", cmd::InspectorPanel},
                                                             {"beat chart", cmd::ShowBeatChart},
                                                             {"transport", cmd::Rewind}};
    EXPECT_EQ (ran, expected);
    EXPECT_EQ (score.GetUndoCount(), 0);
    // Commands run by these handlers are not stored for Repeat Last Command, unlike the task
    // commands.
    EXPECT_EQ (CommandDispatch().lastCommand, -1);
}

TEST_F (DispatchFixture, RepeatLastCommandRepeatsTasksButNotItselfNorErasesOrQuickCopies)
{
    // Right after start-up there is nothing to repeat.
    EXPECT_EQ (Run (0x2152).task, "none");
    // An ordinary task command, which becomes the one to be repeated. The rest of the test checks
    // that nothing else takes its place.
    EXPECT_EQ (Run (0x2551).task, "CBeamTask");
    EXPECT_EQ (Run (0x2152), (TMade{"CBeamTask", "Beam", 0x2551, -1}));
    // Still the id of the beam and not 0x2152. Were the repeat to store itself, the next one would
    // have nothing but itself to repeat.
    EXPECT_EQ (CommandDispatch().lastCommand, 0x2551);
    // Erases and quick copies run but are not stored: a repeat would use a stale hit.
    for (int id : {0x3400, 0x3403, 0x3404, 0x3405, 0x3406, 0x2114})
    {
        // Shows that these commands really made their task, so the unchanged lastCommand after it
        // is not just the result of a dispatch that did nothing.
        EXPECT_NE (Run (id).task, "none") << std::hex << id;
        EXPECT_EQ (CommandDispatch().lastCommand, 0x2551) << std::hex << id;
    }
    EXPECT_EQ (Run (0x2152).cmd, 0x2551);
}

TEST_F (DispatchFixture, NudgesJoinOneUndoStepAtMostEvery100Milliseconds)
{
    // The first nudge is made at the fixture's starting time of 1000, which is the moment the 100
    // millisecond interval counts from.
    EXPECT_EQ (Run (0x3441), (TMade{"CNudgeTask", "Nudge", 0x3441, -1}));
    ASSERT_EQ (score.GetUndoCount(), 1);
    auto& first = dynamic_cast<CRecordedTask&> (*CUndoList (score).GetTaskAt (0));
    // Traced from 1000: 1030 and 1090 are too soon and 1100 is exactly 100 later, so it steps.
    // 1150 is only 50 after that and is dropped, while 1210 and 1400 come 110 and 190 after the
    // step before them.
    for (int64_t t : {1030, 1090, 1100, 1150, 1210, 1400})
    {
        now = t;
        // Neither a joined nor a dropped nudge calls the maker, so the record stays empty in both
        // cases.
        EXPECT_EQ (Run (0x3443).task, "none");
    }
    // Steps at 1100, 1210 and 1400: at least 100 ms after the step before.
    EXPECT_EQ (first.steps, 3);
    // The run began with 0x3441 and was continued with 0x3443: a nudge in another direction joins
    // the same undo step, and the hook receives the id of the newer one.
    EXPECT_EQ (first.direction, 0x3443);
    EXPECT_EQ (score.GetUndoCount(), 1);

    // Released keys end the run: the next nudge is a new step.
    CommandDispatch().nudging = false;
    // Only 10 milliseconds after the last step. A nudge that starts a new run is not held back by
    // the interval.
    now = 1410;
    EXPECT_EQ (Run (0x3440).task, "CNudgeTask");
    EXPECT_EQ (score.GetUndoCount(), 2);

    // An undone nudge is not joined.
    CommandDispatch().nudging = true;
    CUndoList (score).Undo();
    // 590 milliseconds after the nudge before it, so the interval cannot be what keeps this one
    // from joining.
    now = 2000;
    EXPECT_EQ (Run (0x3442).task, "CNudgeTask");
    // The undone step was dropped when the new one was pushed: one step that still stands plus the
    // new one makes 2. The index of 2 says that both are in effect.
    EXPECT_EQ (score.GetUndoCount(), 2);
    EXPECT_EQ (score.GetUndoIndex(), 2);
}

TEST_F (DispatchFixture, InsertDynamicPushesItsTaskAndRestoresTheSubtype)
{
    auto& d = CommandDispatch();
    // A value neither command uses, so a subtype changed during the dispatch and not put back
    // would be noticed.
    d.palette.subtype = 33;
    EXPECT_EQ (Run (0x5603), (TMade{"CInsertDynamicTask", "Insert Dynamic", 0x5603, 0}));
    EXPECT_EQ (Run (0x5612).name, "Insert Hairpin");
    EXPECT_EQ (d.palette.subtype, 33);
    // Both tasks ran and left an undo step each, yet neither is stored for Repeat Last Command.
    EXPECT_EQ (d.lastCommand, -1);
    EXPECT_EQ (score.GetUndoCount(), 2);
}

TEST_F (DispatchFixture, RecentFilesOpenOnlyEntriesThatExist)
{
    auto& d = CommandDispatch();
    juce::Array<juce::File> opened;
    int documents = 1;
    d.documents.documentCount = [&] { return documents; };
    // Only records the file, so neither path has to exist on disk; what the test asks is whether
    // the recent list has an entry for the id.
    d.documents.openScoreFile = [&] (const juce::File& f) { opened.add (f); };
    auto& recent = Settings().recentFiles;
    recent.clear();
    // JUCE's recent files list puts the newest file first. Adding b and then a leaves a at index 0
    // and b at index 1, which is the entry that 0x2041 opens.
    recent.addFile (juce::File ("/tmp/b.kntx"));
    recent.addFile (juce::File ("/tmp/a.kntx"));
    // Past the list (these ids can be keyed): nothing.
    for (int id = 0x2042; id <= 0x2049; ++id)
        DispatchCommand (id, -1);
    EXPECT_TRUE (opened.isEmpty());
    DispatchCommand (0x2041, -1);
    ASSERT_EQ (opened.size(), 1);
    EXPECT_EQ (opened[0].getFileName(), "b.kntx");
    // With four documents open the entry is refused, although 0x2040 names a valid one. The count
    // of opened files therefore stays at 1.
    documents = 4;
    DispatchCommand (0x2040, -1);
    EXPECT_EQ (opened.size(), 1);
}

TEST_F (DispatchFixture, NewRunsOnlyWithAPageView)
{
    auto& d = CommandDispatch();
    int news = 0;
    bool view = false;
    d.documents.newScore = [&] { ++news; };
    // The hook reads the local flag at each call, so setting it to true between the two dispatches
    // is enough to let the second one through.
    d.documents.pageViewExists = [&] { return view; };
    DispatchCommand (0x2000, -1);
    view = true;
    DispatchCommand (0x2000, -1);
    EXPECT_EQ (news, 1);
}

TEST_F (DispatchFixture, PlainUndoStepsPushOnlyASuccessfulSnapshot)
{
    // The step comes back as a plain pointer, but it is already on the undo list, as the count
    // shows; the caller does not free it.
    auto* step = NewUndoStep ("Set Colour");
    ASSERT_NE (step, nullptr);
    EXPECT_EQ (score.GetUndoCount(), 1);
    EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo Set Colour");

    // These arguments give a structural step, while the four zeros further down give one that is
    // not. Both have to hold saved data, which SavedBytes shows.
    auto* whole = BeginUndoStep ("Whole", 5, -1, 9, 99);
    ASSERT_NE (whole, nullptr);
    EXPECT_TRUE (whole->IsStructural());
    EXPECT_GT (whole->SavedBytes(), 0);
    EXPECT_EQ (score.GetUndoCount(), 2);

    auto* cells = BeginUndoStep ("Cells", 0, 0, 0, 0);
    ASSERT_NE (cells, nullptr);
    EXPECT_FALSE (cells->IsStructural());
    EXPECT_GT (cells->SavedBytes(), 0);
    EXPECT_EQ (score.GetUndoCount(), 3);
    EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo Cells");

    // Without a shown score there is nothing to save, and both functions return null. Callers must
    // check the pointer before using the step.
    Model().shownScore = nullptr;
    EXPECT_EQ (NewUndoStep ("None"), nullptr);
    EXPECT_EQ (BeginUndoStep ("None", 0, 0, 0, 0), nullptr);
}

TEST_F (DispatchFixture, ViewLabelAndCurrentPosition)
{
    // The zoom is shown only in fit mode 0; modes 1 to 3 replace the 75% with their own words. The
    // voice is counted from 0, so 7 reads "Voice 8", and it does not appear when all voices are
    // shown.
    EXPECT_EQ (ViewLabelOf (75, 0, true, 0), "75% - All");
    EXPECT_EQ (ViewLabelOf (75, 1, false, 1), "Fit Width - Voice 2");
    EXPECT_EQ (ViewLabelOf (75, 2, true, 0), "Fit Height - All");
    EXPECT_EQ (ViewLabelOf (75, 3, false, 7), "Fit View - Voice 8");
    // Starting from 0 makes sure that the positive values below were written by GetCurrentMeter.
    int n = 0, d = 0;
    GetCurrentMeter (n, d);
    EXPECT_GT (n, 0);
    EXPECT_GT (d, 0);
    EXPECT_GE (GetCurrentClock(), 0);
    // While playing, the tempo is the playback's, not the measure's.
    const int measureTempo = GetCurrentTempo();
    // The offset guarantees that the playback tempo differs from the measure's, so the check below
    // can tell which of the two was returned.
    PlaybackClock().tempo = measureTempo + 1234;
    PlaybackClock().transportState = 1;
    EXPECT_EQ (GetCurrentTempo(), measureTempo + 1234);
    // Stopping is enough to bring the measure's tempo back, even though the playback clock still
    // holds the other one.
    PlaybackClock().transportState = 0;
    EXPECT_EQ (GetCurrentTempo(), measureTempo);
    // Without a shown score each service gives a fixed default instead of failing: 100%, a tempo
    // of 9600, clock 0 and a meter of 4/4.
    Model().shownScore = nullptr;
    EXPECT_EQ (GetViewLabel(), "100%");
    EXPECT_EQ (GetCurrentTempo(), 9600);
    EXPECT_EQ (GetCurrentClock(), 0);
    GetCurrentMeter (n, d);
    // Checks both numbers in one comparison: 4 * 10 + 4 = 44.
    EXPECT_EQ (n * 10 + d, 44);
}

TEST_F (DispatchFixture, ItemRectOnScreenIsGrownAndPlacedOnItsPane)
{
    // JUCE components need its GUI set up first. Being declared before the view, this object is
    // also destroyed after it.
    juce::ScopedJuceInitialiser_GUI gui;
    auto* cell = score.GetTracks()[0].GetTrkBar (0);
    ASSERT_NE (cell, nullptr);
    auto* item = cell->Items().FirstLive();
    ASSERT_NE (item, nullptr);
    TShownScore shown;
    // One blank page for each page of the score: the view needs the pages to make its panes, but
    // nothing has to be drawn on them.
    shown.pages.assign ((size_t) score.GetPages().Count(), TShownPage{});
    CScoreView view;
    // The view is given a pointer, so the shown score is declared first and outlives it.
    ASSERT_TRUE (view.SetScore (&shown));
    view.LayoutPages();
    ScoreViews().scoreView = &view;
    score.GetCurrentPos().page = 0;
    // The cell places the item on its page, as the page draws it inside its pane's frame.
    const auto bounds = score.GetSelection().ItemRect (*item, cell);
    juce::Rectangle<int> unplaced;
    item->Ops().GetBounds (*item, unplaced, kUnplacedContext);
    // Guards the test itself: if placing the item did not move it, a function that forgot to place
    // it would pass as well.
    ASSERT_NE (bounds.getPosition(), unplaced.getPosition());
    juce::Rectangle<int> onScreen;
    ASSERT_TRUE (GetItemRectOnScreen (onScreen, *item));
    // The point (1, 1) is the pane's inside corner, one pixel in from its frame, turned into
    // screen coordinates.
    const auto origin = view.GetPane (0)->localPointToGlobal (juce::Point<int> (1, 1));
    // The rectangle grows by 4 on each side, so its corner moves by -4 in both directions while
    // width and height gain 8.
    EXPECT_EQ (onScreen, juce::Rectangle<int> (bounds.getX() - 4, bounds.getY() - 4, bounds.getWidth() + 8,
                                               bounds.getHeight() + 8) +
                             origin);
    // The cell's page counts, not the current position's; without a pane there is no rectangle.
    score.GetCurrentPos().page = 999;
    juce::Rectangle<int> again;
    EXPECT_TRUE (GetItemRectOnScreen (again, *item));
    // The current page was changed to 999 and the result is the same, so the item's own cell
    // decides which pane is used.
    EXPECT_EQ (again, onScreen);
    // A measure's own item is placed through the cell of its first visible staff.
    CBarItem* measureItem = nullptr;
    int holder = 0;
    // The loop adds 1 to holder once more after the item is found, before the condition ends it.
    // The measure that holds the item is therefore holder - 1, as used below.
    for (; holder < score.GetBars().Count() && measureItem == nullptr; ++holder)
        if (score.GetBars()[holder].HasItemBuffer())
            measureItem = score.GetBars()[holder].Items().FirstLive();
    ASSERT_NE (measureItem, nullptr);
    auto* first = score.GetTrkBar (score.GetBars()[holder - 1].GetLine()->GetFirstVisibleStaff(), holder - 1);
    const auto placed = score.GetSelection().ItemRect (*measureItem, first);
    ASSERT_TRUE (GetItemRectOnScreen (again, *measureItem));
    // Only the corner is compared here: moved by -4 as before, then placed on the same pane.
    EXPECT_EQ (again.getPosition(), placed.getPosition() - juce::Point<int> (4, 4) + origin);
    // The view is a local, so the shared pointer has to be cleared before it goes out of scope.
    // The check after it uses this to show that no rectangle is given without a view.
    ScoreViews().scoreView = nullptr;
    EXPECT_FALSE (GetItemRectOnScreen (onScreen, *item));
}
