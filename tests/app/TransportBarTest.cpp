/*
 * These tests drive the transport bar inside a whole main view. They send it commands, menu
 * results or timer ticks directly and then read what changed in the buttons, the current score and
 * the program-wide state such as Prefs(), ToolState(), ThePlayer() and PlaybackClock(). Because
 * that state is shared by all tests in the process, the fixture resets it before the view is made
 * and again after the view is gone. Modal dialogs are answered by a message queued before they
 * run. Positions in the score count bars from zero, while the time display counts them from one.
 */
#include "app/MainView.h"
#include "app/ResetAll.h"
#include "app/TimePane.h"
#include "app/TransportBar.h"
#include "app/StartupWiring.h"
#include "commands/Dispatcher.h"
#include "dialogs/GotoDlg.h"
#include "dialogs/ProgressDlg.h"
#include "dialogs/YesNoWithArrow.h"
#include "exchange/PartExtraction.h"
#include "model/ModelState.h"
#include "model/PartInfo.h"
#include "model/Score.h"
#include "playback/Midi.h"
#include "playback/ScorePlayer.h"
#include "playback/Transport.h"
#include "settings/AppearancePrefs.h"
#include "util/CommandIds.h"
#include "widgets/ProgressBar.h"
#include "widgets/ToolState.h"

#include <gtest/gtest.h>

using namespace kantorel;

namespace
{
// The view owns the bar, so the bar pointer dangles once the view is reset. The destructor resets
// the view explicitly because members die in reverse order of declaration, which would otherwise
// destroy the score while the view still exists.
struct TransportFixture : ::testing::Test
{
    std::unique_ptr<CMainView> view;
    CScore doc;
    CTransport* bar = nullptr;
    explicit TransportFixture (int width = 1600)
    {
        ResetAll();
        view = std::make_unique<CMainView>();
        view->setBounds (0, 0, width, 900);
        bar = view->transport.get();
        bar->stopTimer(); // the tests drive the timer themselves
        InstallTransportBarHooks();
        doc.BuildEmpty (1, 12, 4, 1);
        doc.MakeCurrent();
    }
    ~TransportFixture() override
    {
        // Some tests end with the transport marked as playing, so it is set to stopped before the
        // view is torn down.
        PlaybackClock().transportState = 0;
        view.reset();
        ResetAll();
    }
    // Stores the two preferences first, then calls resized() by hand: JUCE skips that callback
    // when setBounds leaves the size unchanged, as with the first two 1600 pixel cases, and the
    // new preferences would not reach the layout.
    void Layout (int width, bool undo, bool tempo)
    {
        Prefs().ShowUndoBtns = undo;
        Prefs().ShowTempo = tempo;
        view->setBounds (0, 0, width, 900);
        view->resized();
        bar->resized();
    }
};

// Lists the menu entries without separators, so an index counts real items only. The ids and ticks
// are appended to the arrays passed in, which is why callers clear an array before using it again.
// With recursive set, a submenu's own entry comes first and its items follow it.
juce::StringArray ItemTexts (const juce::PopupMenu& menu, juce::Array<int>* ids = nullptr,
                             juce::Array<bool>* ticks = nullptr, bool recursive = false)
{
    juce::StringArray texts;
    for (juce::PopupMenu::MenuItemIterator it (menu, recursive); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            continue;
        texts.add (item.text);
        if (ids != nullptr)
            ids->add (item.itemID);
        if (ticks != nullptr)
            ticks->add (item.isTicked);
    }
    return texts;
}
} // namespace

// The button row follows the size class: compact below 1200 pixels (28 x 28 with the undo
// buttons, else 32 x 30), large from 3400 (50 x 48), else 40 x 30; the groups join at one
// pixel less than a button width.
TEST_F (TransportFixture, LayoutFollowsTheSizeClass)
{
    struct TCase
    {
        int width;
        bool undo, tempo;
        int bw, bh, timeWidth;
        bool compact;
    };
    // The widths 1199 and 3400 sit on the edges of the size classes. Tempo widens the time pane
    // from 190 to 230 at 1600 pixels but not at 1199, where the compact class overrides the
    // preference.
    const TCase cases[] = {
        {1600, false, false, 40, 30, 190, false}, {1600, true, true, 40, 30, 230, false},
        {1199, true, true, 28, 28, 190, true},    {1199, false, false, 32, 30, 190, true},
        {3400, false, true, 50, 48, 310, false},
    };
    for (const auto& c : cases)
    {
        Layout (c.width, c.undo, c.tempo);
        SCOPED_TRACE (c.width);
        EXPECT_EQ (bar->notCompact, ! c.compact);
        EXPECT_EQ (bar->selectButton.getWidth(), c.bw);
        EXPECT_EQ (bar->selectButton.getHeight(), c.bh);
        EXPECT_EQ (bar->libraryToggle.getX(), 8);
        // The first button starts at 8 and the next overlaps it by one pixel, so a 40 pixel button
        // puts the second at 8 + 40 - 1 = 47.
        EXPECT_EQ (bar->toolsToggle.getX(), c.bw + 7);
        EXPECT_EQ (bar->insertButton.getX(), bar->selectButton.getX() + c.bw - 1);
        EXPECT_EQ (bar->eraserButton.getX(), bar->selectButton.getX() + 2 * c.bw - 2);
        EXPECT_EQ (bar->undoButton.isVisible(), c.undo);
        EXPECT_EQ (bar->timePane->getWidth(), c.timeWidth);
        EXPECT_EQ (TransportBar().tempoMeterShown, c.tempo && ! c.compact);
        const int tx = bar->timePane->getX();
        // The playback buttons are placed leftwards from the time pane. With 40 pixel buttons,
        // record starts at tx - 47 and ends 7 pixels before the pane, and play starts at tx - 86.
        EXPECT_EQ (bar->recordButton.getX(), tx - c.bw - 7);
        EXPECT_EQ (bar->playButton.getX(), bar->recordButton.getX() - c.bw + 1);
        // Stop and play-from-start share one place, which works because the transport state shows
        // just one of them at a time.
        EXPECT_EQ (bar->stopButton.getBounds(), bar->playFromStartButton.getBounds());
        EXPECT_EQ (bar->metronomeButton.getX(), tx + c.timeWidth + 8);
        EXPECT_EQ (bar->inspectorToggle.getRight(), bar->getWidth() - 7);
        EXPECT_EQ (bar->zoomSlider.getY(), bar->rewindButton.getBottom());
        EXPECT_EQ (bar->zoomSlider.getHeight(), 10);
        EXPECT_EQ (bar->partsMenu.getWidth(), 128);
        EXPECT_EQ (bar->progress->getBounds(), juce::Rectangle<int> (0, bar->getHeight() - 3, bar->getWidth(), 3));
        EXPECT_TRUE (bar->getLocalBounds().contains (bar->viewMenu.getBounds()));
    }
}

TEST_F (TransportFixture, ThemeZeroGivesTheFixedIconColours)
{
    Prefs().Theme = 0;
    bar->ColorSchemeChanged();
    EXPECT_EQ (bar->libraryToggle.normalColour, juce::Colour (0xffffff00));
    EXPECT_EQ (bar->mixerToggle.normalColour, juce::Colour (0xffda70d6));
    EXPECT_EQ (bar->playButton.normalColour, juce::Colour (0xff00ff00).darker (0.2f));
    EXPECT_EQ (bar->recordButton.normalColour, juce::Colour (0xffff0000));
    EXPECT_EQ (bar->undoButton.normalColour, juce::Colour (0xff00bfff));
    EXPECT_EQ (bar->partsToggle.normalColour, juce::Colour (0xffffa500));
    EXPECT_EQ (bar->transposeButton.normalColour, juce::Colour (0xff87ceeb).brighter (0.5f));
    Prefs().Theme = 2;
    bar->ColorSchemeChanged();
    // Yellow and red under theme 0, these two icons must now agree, which shows that the theme's
    // common colour has replaced the fixed ones.
    EXPECT_EQ (bar->libraryToggle.normalColour, bar->recordButton.normalColour);
}

TEST_F (TransportFixture, LoopTakesTheSelectedBarsOrTheCurrentOne)
{
    doc.GetSelection().firstBar = 3;
    doc.GetSelection().lastBar = 5;
    bar->HandleCommand (cmd::SetLoop);
    EXPECT_TRUE (ThePlayer().loopOn);
    EXPECT_TRUE (bar->loopButton.getToggleState());
    EXPECT_EQ (doc.GetLoopStartBar(), 3);
    // The loop's end bar is exclusive: selecting bars 3 to 5 gives an end of 6, at clock 0 of the
    // start bar.
    EXPECT_EQ (doc.GetLoopEndBar(), 6);
    EXPECT_EQ (doc.GetLoopStartClock(), 0);
    bar->HandleCommand (cmd::SetLoop);
    EXPECT_FALSE (ThePlayer().loopOn);

    // An empty selection makes the loop fall back to the current bar, so bar 7 alone becomes the
    // range 7 to 8.
    doc.GetSelection().firstBar = CSelection::kNone;
    doc.GetSelection().lastBar = -1;
    doc.SetCurrent (0, 7, 0);
    bar->ToggleLoop();
    EXPECT_EQ (doc.GetLoopStartBar(), 7);
    EXPECT_EQ (doc.GetLoopEndBar(), 8);
}

TEST_F (TransportFixture, ReplayPinsBothEndsAndTheLoopButtonTurnsBothOff)
{
    doc.SetCurrent (0, 4, 240);
    bar->HandleCommand (cmd::SetReplay);
    EXPECT_TRUE (TransportBar().replay);
    EXPECT_TRUE (ThePlayer().loopOn);
    EXPECT_EQ (doc.GetLoopStartBar(), 4);
    // Unlike a loop, replay starts as an empty range: start and end are both bar 4, clock 240, the
    // current position.
    EXPECT_EQ (doc.GetLoopEndBar(), 4);
    EXPECT_EQ (doc.GetLoopStartClock(), 240);
    EXPECT_EQ (doc.GetLoopEndClock(), 240);
    bar->ToggleLoop();
    EXPECT_FALSE (TransportBar().replay);
    EXPECT_FALSE (ThePlayer().loopOn);
    EXPECT_FALSE (bar->loopButton.getToggleState());
}

TEST_F (TransportFixture, ToolCommandsSwitchAndSwitchBack)
{
    bar->HandleCommand (cmd::EraserTool);
    EXPECT_EQ (ToolState().mode, kModeErase);
    EXPECT_TRUE (bar->eraserButton.getToggleState());
    EXPECT_FALSE (bar->selectButton.getToggleState());
    bar->HandleCommand (cmd::HandTool);
    EXPECT_EQ (ToolState().mode, kModeHand);
    // The hand tool has no button of its own in this row; the select button lights up for it.
    EXPECT_TRUE (bar->selectButton.getToggleState());
    // The active tool's command returns to the one before.
    bar->HandleCommand (cmd::HandTool);
    EXPECT_EQ (ToolState().mode, kModeErase);
    // Without a document nothing happens.
    Model().shownScore = nullptr;
    bar->HandleCommand (cmd::ZoomTool);
    EXPECT_EQ (ToolState().mode, kModeErase);
}

TEST_F (TransportFixture, TransportButtonsFollowTheState)
{
    // The state is 2 while recording, 1 while playing and 0 when stopped. The running mode's
    // button is lit and the other one is disabled.
    PlaybackClock().transportState = 2;
    bar->UpdateTransportButtons();
    EXPECT_TRUE (bar->recordButton.getToggleState());
    EXPECT_FALSE (bar->playButton.isEnabled());
    EXPECT_TRUE (bar->stopButton.isVisible());
    EXPECT_FALSE (bar->playFromStartButton.isVisible());
    EXPECT_FALSE (bar->rewindButton.isEnabled());
    PlaybackClock().transportState = 1;
    bar->UpdateTransportButtons();
    EXPECT_FALSE (bar->recordButton.isEnabled());
    EXPECT_TRUE (bar->playButton.getToggleState());
    PlaybackClock().transportState = 0;
    bar->UpdateTransportButtons();
    EXPECT_TRUE (bar->recordButton.isEnabled());
    EXPECT_FALSE (bar->recordButton.getToggleState());
    EXPECT_FALSE (bar->stopButton.isVisible());
    EXPECT_TRUE (bar->playFromStartButton.isVisible());
    EXPECT_TRUE (bar->rewindButton.isEnabled());
    // The record-button commands set its state only.
    bar->HandleCommand (0x3007);
    EXPECT_TRUE (bar->recordButton.getToggleState());
    bar->HandleCommand (0x3008);
    EXPECT_FALSE (bar->recordButton.getToggleState());
}

TEST_F (TransportFixture, MachineControlSlotActsOnceAndIgnoresUnknownCommands)
{
    doc.SetCurrent (0, 2, 0);
    // The slot holds one command, and -1 means empty. None of these values moves the position, yet
    // each must still be taken out of the slot.
    for (int value : {0, 3, 8, 9, 0x44})
    {
        PlaybackClock().machineControl = value;
        bar->timerCallback();
        EXPECT_EQ (doc.GetCurrentPos().bar, 2) << value;
        EXPECT_EQ (PlaybackClock().machineControl.load(), -1) << value;
    }
    // Fast forward moves one bar; the slot empties after it.
    PlaybackClock().machineControl = 4;
    bar->timerCallback();
    EXPECT_EQ (doc.GetCurrentPos().bar, 3);
    bar->timerCallback();
    EXPECT_EQ (doc.GetCurrentPos().bar, 3);
    // Without a document the command is dropped.
    Model().shownScore = nullptr;
    // A command left in the slot would run as soon as a score is shown again, so it has to be
    // consumed even though nothing can act on it.
    PlaybackClock().machineControl = 4;
    bar->timerCallback();
    EXPECT_EQ (PlaybackClock().machineControl.load(), -1);
}

TEST_F (TransportFixture, StepProgressAddsIncrementsUpToFull)
{
    bar->StepProgress (0.25f);
    bar->StepProgress (0.25f);
    EXPECT_DOUBLE_EQ (Progress().fraction, 0.5);
    EXPECT_TRUE (bar->progress->isVisible());
    // The sum 0.5 + 0.8 would be 1.3 and is cut to 1.0. A step of zero is not a no-op: it clears
    // the bar and hides it.
    bar->StepProgress (0.8f);
    EXPECT_DOUBLE_EQ (Progress().fraction, 1.0);
    bar->StepProgress (0.0f);
    EXPECT_DOUBLE_EQ (Progress().fraction, 0.0);
    EXPECT_FALSE (bar->progress->isVisible());
    TransportBar().quiet = true;
    StepProgressIfShown (0.3);
    EXPECT_DOUBLE_EQ (Progress().fraction, 0.0);
}

// While the import's progress window is up, the bar's timer leaves the document alone: a
// machine control command waits until the window has closed.
TEST_F (TransportFixture, ImportProgressWindowHoldsMachineControlBack)
{
    // The fixture stopped the timer, so it is started again here; without it no tick could come
    // while the window is up and the test would prove nothing.
    bar->startTimer (20);
    doc.SetCurrent (0, 2, 0);
    {
        CProgressDlg window ("Converting x");
        window.Show();
        PlaybackClock().machineControl = 4;
        EXPECT_TRUE (window.SetProgress (0.5, "Converting Track"));
        EXPECT_TRUE (window.SetProgress (0.6, "Formatting Score"));
        EXPECT_EQ (doc.GetCurrentPos().bar, 2);
    }
    bar->timerCallback();
    EXPECT_EQ (doc.GetCurrentPos().bar, 3);
}

TEST_F (TransportFixture, MenusListTheirItemsWithTicks)
{
    SetEditTool (kModeHand, -1);
    juce::Array<int> ids;
    juce::Array<bool> ticks;
    EXPECT_EQ (ItemTexts (BuildToolMenu(), &ids, &ticks),
               juce::StringArray ({"Select Tool (Esc)", "Hand Tool (H)", "Scale Tool", "Zoom Tool (Z)"}));
    EXPECT_EQ (ticks, juce::Array<bool> ({false, true, false, false}));
    // The last argument picks the menu and the first is the chosen item's id, with 0 for a
    // dismissed menu. Here the fourth entry of the tool menu is the zoom tool.
    HandleToolbarMenuResult (4, nullptr, 2);
    EXPECT_EQ (ToolState().mode, kModeZoom);

    // Insert Volume: the insert tool with controller 7 and an orange insert icon; the insert
    // button then returns to symbols in lime.
    HandleToolbarMenuResult (2, nullptr, 3);
    EXPECT_EQ (ToolState().mode, kModeInsert);
    EXPECT_EQ (ToolState().insertColour, 7);
    EXPECT_EQ (bar->insertButton.normalColour, juce::Colour (0xffffa500).darker (0.2f));
    SetEditTool (kModeErase, -1);
    EXPECT_EQ (ToolState().insertColour, 7);
    // The view enables its edit tools while a score is shown; this one shows none.
    bar->insertButton.setEnabled (true);
    bar->insertButton.triggerClick();
    // triggerClick() only posts a message, so the loop has to run before the click has any effect.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (ToolState().mode, kModeInsert);
    EXPECT_EQ (ToolState().insertColour, -1);
    EXPECT_EQ (bar->insertButton.normalColour, juce::Colour (0xff00ff00).darker (0.2f));

    juce::Array<int> insertIds;
    const auto insert = ItemTexts (BuildInsertMenu(), &insertIds, nullptr, true);
    EXPECT_EQ (insert[0], "Insert Symbols");
    EXPECT_EQ (insert[3], "Insert Controller");
    // Controller items follow four leading entries, and their ids are offset by 128: controller 7
    // is at index 11 with id 135.
    EXPECT_EQ (insertIds[4 + 7], 128 + 7);
    EXPECT_TRUE (insert[4 + 7].startsWith ("7: ")) << insert[4 + 7];
    EXPECT_EQ (insert.size(), 4 + 127);

    HandleToolbarMenuResult (2, nullptr, 5);
    EXPECT_EQ (doc.GetPlayStyle(), 1);
    ticks.clear();
    ItemTexts (BuildPlayStyleMenu(), nullptr, &ticks);
    EXPECT_EQ (ticks, juce::Array<bool> ({false, true, false}));

    HandleToolbarMenuResult (3, nullptr, 4);
    EXPECT_EQ (Prefs().FilterType, 2);
    EXPECT_TRUE (Prefs().Filter[FilterNotes]);
    HandleToolbarMenuResult (4, nullptr, 4);
    EXPECT_TRUE (TransportBar().bothHands);
    // A dismissed menu changes nothing.
    HandleToolbarMenuResult (0, nullptr, 4);
    EXPECT_TRUE (TransportBar().bothHands);

    // The view menu's plain items reach the view handler (the dispatcher never ran them).
    std::vector<int> viewed;
    auto& slots = CommandDispatch().handlers;
    // This copies the whole handler table. It must be put back before the test ends, since the
    // recording handler refers to a local vector.
    const auto keep = slots;
    ASSERT_TRUE (SetHandler ("view", [&] (int id, int) { viewed.push_back (id); }));
    HandleToolbarMenuResult (cmd::PageView, nullptr, 0);
    HandleToolbarMenuResult (cmd::AllVoices, nullptr, 0);
    slots = keep;
    EXPECT_EQ (viewed, (std::vector<int> {cmd::PageView, cmd::AllVoices}));
}

// The parts menu button names the part the shown document was extracted for, else the
// master score.
TEST_F (TransportFixture, ThePartsMenuButtonNamesTheShownPart)
{
    CScore full;
    full.BuildEmpty (3, 4, 4, 1);
    full.InitParts();
    ASSERT_GE (full.GetPartCount(), 2);
    full.GetPart (1)->SetName ("Second Oboe");
    CPartDocuments documents;
    ASSERT_TRUE (ShowPart (full, documents, 1));
    ASSERT_NE (Model().shownScore, &full);
    bar->UpdatePartNameButton();
    EXPECT_EQ (bar->partsMenu.getButtonText(), "Second Oboe");
    EXPECT_TRUE (bar->partsMenu.isEnabled());
    juce::Array<bool> ticks;
    ItemTexts (BuildPartsMenu(), nullptr, &ticks);
    // The master score takes the first entry, so part n is at index n + 1 and part 1 is ticked at
    // index 2.
    ASSERT_EQ (ticks.size(), 1 + full.GetPartCount());
    EXPECT_FALSE (ticks[0]) << "Master Score";
    EXPECT_TRUE (ticks[2]) << "the shown part";
    full.MakeCurrent();
    full.SetShownPart (-1);
    bar->UpdatePartNameButton();
    EXPECT_EQ (bar->partsMenu.getButtonText(), "Master Score");
    ticks.clear();
    ItemTexts (BuildPartsMenu(), nullptr, &ticks);
    EXPECT_TRUE (ticks[0]);
    EXPECT_FALSE (ticks[2]);
    // The full score and its part documents die at the end of this test, before the fixture's
    // view, so the view is given back the fixture's own score.
    doc.MakeCurrent();
}

TEST_F (TransportFixture, TimeDisplayDigitsAndMenu)
{
    auto& pane = *bar->timePane;
    CTimePane::CDigitPane barDigit (CTimePane::CDigitPane::kBar, 7), beat (CTimePane::CDigitPane::kBeat, 3),
        clock (CTimePane::CDigitPane::kClock, 5);
    EXPECT_EQ (barDigit.Text(), "7");
    EXPECT_EQ (beat.Text(), "03");
    EXPECT_EQ (clock.Text(), "005");

    // Bar index 6 shows as 7. Clock 600 is one beat of 480 plus 120, hence beat 2 and clock 120.
    doc.SetCurrent (0, 6, 600);
    pane.Refresh();
    EXPECT_EQ (pane.bar.value, 7);
    EXPECT_EQ (pane.beat.value, 2);
    EXPECT_EQ (pane.clock.value, 120);

    const auto items = ItemTexts (pane.BuildMenu());
    EXPECT_EQ (items, juce::StringArray ({"Measure Display", "SMPTE Display", "Tempo and Meter", "Go to Bar", "Go to Page"}));
    HandleToolbarMenuResult (2, &pane, 6);
    EXPECT_TRUE (Prefs().ShowTimeCode);
    EXPECT_TRUE (pane.timeCode.isVisible());
    EXPECT_FALSE (pane.bar.isVisible());
    HandleToolbarMenuResult (1, &pane, 6);
    EXPECT_FALSE (Prefs().ShowTimeCode);
    // While the transport runs the go-to entries are not offered.
    PlaybackClock().transportState = 1;
    EXPECT_EQ (ItemTexts (pane.BuildMenu()).size(), 3);
}

TEST_F (TransportFixture, PageArrowsStepWhileHeldEvery250ms)
{
    ASSERT_GE (doc.GetPageCount(), 1);
    auto& pane = *bar->timePane;
    uint32_t now = 1000;
    // The pane reads the time through this replaceable function, so the test moves the clock
    // itself instead of waiting.
    pane.now = [&] { return now; };
    doc.SetCurrent (0, 0, 0);
    pane.Refresh();
    const int pages = doc.GetPageCount();
    pane.rightPressed = true;
    pane.Refresh();
    if (pages > 1)
        EXPECT_EQ (doc.GetCurrentPos().bar, doc.GetPageFirstBar (1));
    const int after = doc.GetCurrentPos().bar;
    now += 100;
    pane.Refresh();
    EXPECT_EQ (doc.GetCurrentPos().bar, after); // not before 250 ms
    // While playing the arrows do nothing.
    now += 300;
    PlaybackClock().transportState = 1;
    pane.Refresh();
    EXPECT_EQ (doc.GetCurrentPos().bar, after);
}

TEST_F (TransportFixture, GoToBarClampsToTheScore)
{
    CGotoDlg dialog (true, 12);
    EXPECT_EQ (dialog.caption.getText(), "Bar number");
    // Run() blocks until the dialog closes, so the answer is queued first and delivered by the
    // dialog's own message loop. The typed 250 is cut to the maximum of 12; cancelling returns 0.
    juce::MessageManager::callAsync ([&] {
        dialog.value.setText ("250", juce::dontSendNotification);
        dialog.buttonClicked (&dialog.doneButton);
    });
    EXPECT_EQ (dialog.Run (nullptr), 12);
    CGotoDlg cancelled (false, 3);
    juce::MessageManager::callAsync ([&] { cancelled.buttonClicked (&cancelled.cancelButton); });
    EXPECT_EQ (cancelled.Run (nullptr), 0);
    GoToBar (50);
    EXPECT_EQ (doc.GetCurrentPos().bar, 11);
}

TEST (QuestionDialog, ReturnsOneForTheActionAndZeroOtherwise)
{
    for (int action : {1, 0})
    {
        CYesNoWithArrow box ("Are you sure you want to delete the track named Piano", "Cancel", "Delete Track");
        // Capturing by reference is sound because RunWithTitle() returns only after this message
        // has pressed a button, while box and action still exist.
        juce::MessageManager::callAsync ([&] { box.buttonClicked (action == 1 ? &box.actionButton : &box.secondButton); });
        EXPECT_EQ (box.RunWithTitle ("Delete Track"), action);
    }
}

TEST_F (TransportFixture, ZoomStepsByFiveWithinItsLimits)
{
    struct TCase
    {
        int zoom;
        bool in;
        int expected;
    };
    // A step lands on a multiple of five, so 98 goes to 100 and not 103. The result -1 means no
    // step is possible: 800 is the top, and 27 less five would be 22, below the 25 that 30 still
    // reaches.
    const TCase cases[] = {{98, true, 100}, {800, true, -1}, {27, false, -1}, {30, false, 25}, {100, false, 95}};
    for (const auto& c : cases)
        EXPECT_EQ (ZoomStepValue (c.zoom, c.in), c.expected) << c.zoom;
}
