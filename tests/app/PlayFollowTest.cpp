// The play cursor following the playback position on the shown score, and the stop once
// playback has run past the last measure.

#include "app/Commands.h"
#include "app/DocumentServices.h"
#include "app/MainView.h"
#include "app/TransportBar.h"
#include "app/ResetAll.h"
#include "edit/ScoreView.h"
#include "edit/ScoreViewPort.h"
#include "files/OpenResult.h"
#include "model/Score.h"
#include "model/ScoreServices.h"
#include "model/TrkBar.h"
#include "playback/Midi.h"
#include "playback/ScorePlayer.h"
#include "playback/Transport.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

using namespace kantorel;

namespace
{
// Opens a copy of the small score in a real main view and replaces the player as the source of the
// position. Tests set the transport state, then call PlayAt, which stores a bar and clock and runs
// one follow step; the follow reads them back through the playPosition hook. No timer or audio is
// involved, so playback can jump anywhere.
struct PlayFollowFixture : ::testing::Test
{
    juce::File dir = juce::File::createTempFile ("kantorel-follow");
    std::unique_ptr<CMainView> view;
    int playBar = 0, playClock = 0, positionReads = 0;
    // Borrowed from the shown document, so it is valid only until the destructor closes the
    // documents.
    CScore* score = nullptr;

    PlayFollowFixture()
    {
        dir.createDirectory();
        view = std::make_unique<CMainView>();
        view->setBounds (0, 0, 1600, 1000);
        InstallDocumentServices();
        InstallCommands();
        InstallScoreViewer();
        const auto file = dir.getChildFile ("score.kntx");
        EXPECT_TRUE (test::fixture ("scores/small-score.kntx").copyFileTo (file));
        EXPECT_EQ (OpenScoreFileCommand (file), kOpenOk);
        score = ShownScore()->document.get();
        // The hook captures the fixture and counts its calls, which lets a test tell "not asked"
        // from "asked, but nothing moved".
        ScoreServices().playPosition = [this] (int& bar, int& clock)
        {
            ++positionReads;
            bar = playBar;
            clock = playClock;
            return true;
        };
    }
    ~PlayFollowFixture() override
    {
        // The transport stops before the documents close, and the folder goes last because the
        // open score's file lies in it.
        PlaybackClock().transportState = 0;
        CloseAllForQuit();
        view.reset();
        ResetAll();
        dir.deleteRecursively();
    }
    void PlayAt (int bar, int clock)
    {
        playBar = bar;
        playClock = clock;
        FollowPlayCursor();
    }
};
} // namespace

TEST_F (PlayFollowFixture, TheCurrentPositionFollowsThePlayback)
{
    ASSERT_GE (score->GetBars().Count(), 2);
    score->SetCurrentClock (0, 0);
    // Stopped: the position is not even read.
    PlayAt (1, 480);
    EXPECT_EQ (positionReads, 0);
    EXPECT_EQ (score->GetCurrentPos().bar, 0);

    PlaybackClock().transportState = 1;
    PlayAt (1, 480);
    EXPECT_EQ (score->GetCurrentPos().bar, 1);
    EXPECT_EQ (score->GetCurrentPos().clock, 480);
    // Within the same 30 clocks of the same beat the position stays as the user left it.
    score->SetCurrentClock (0, 0);
    // 480 and 490 both lie in the block from 480 to 509, so the cursor set by hand at bar 0 stays
    // there. 510 opens the next block and moves it again.
    PlayAt (1, 490);
    EXPECT_EQ (score->GetCurrentPos().bar, 0);
    PlayAt (1, 510);
    EXPECT_EQ (score->GetCurrentPos().bar, 1);
    EXPECT_EQ (score->GetCurrentPos().clock, 510);
    EXPECT_EQ (GetTransportState(), 1);
}

TEST_F (PlayFollowFixture, PastTheLastMeasurePlaybackStopsButARecordingRunsOn)
{
    PlaybackClock().transportState = 2;
    // Bars count from zero, so the bar count used as an index is the first position past the end.
    PlayAt (score->GetBars().Count(), 0);
    EXPECT_EQ (GetTransportState(), 2);

    PlaybackClock().transportState = 1;
    TapeDeck().score = score;
    PlayAt (score->GetBars().Count(), 0);
    EXPECT_EQ (GetTransportState(), 0);
}

TEST_F (PlayFollowFixture, AFinishedSelectionPutsTheCursorBackAtItsStart)
{
    ASSERT_GE (score->GetBars().Count(), 2);
    // The range runs from clock 240 to 960 of bar 1. Its start is where the cursor must land, not
    // the end of the last measure as when the whole score has played.
    TapeDeck().selectionRange = [] (CScore&, TPlayRange& range)
    {
        range.startBar = 1;
        range.startClock = 240;
        range.endBar = 1;
        range.endClock = 960;
        return true;
    };
    PlaybackClock().transportState = 1;
    TapeDeck().score = score;
    // Three bars further than the first position past the end: the stop must not depend on seeing
    // that exact bar.
    PlayAt (score->GetBars().Count() + 3, 0);
    EXPECT_EQ (GetTransportState(), 0);
    EXPECT_EQ (score->GetCurrentPos().bar, 1);
    EXPECT_EQ (score->GetCurrentPos().clock, 240);
}

TEST_F (PlayFollowFixture, ThePlayLineMovesWithThePlaybackAndGoesWhenItStops)
{
    auto* scoreView = ScoreViews().scoreView;
    ASSERT_NE (scoreView, nullptr);
    ASSERT_GE (score->GetBars().Count(), 2);
    // Clocks 960 and 1900 below must both lie inside the first measure for their x positions to be
    // comparable.
    ASSERT_GE (score->GetBars()[0].GetLength(), 1920);
    PlaybackClock().transportState = 1;
    PlayAt (0, 0);
    ASSERT_TRUE (scoreView->IsPlayLineShown());
    // The pages hide the insertion cursor while the clock runs.
    EXPECT_TRUE (ScoreDrawing().clockRunning);
    EXPECT_TRUE (ScoreViews().clockRunning);
    const auto start = scoreView->GetPlayLineBounds();
    EXPECT_GT (start.getHeight(), start.getWidth());

    PlayAt (0, 960);
    const auto middle = scoreView->GetPlayLineBounds();
    EXPECT_GT (middle.getX(), start.getX());
    EXPECT_EQ (middle.getWidth(), start.getWidth());
    PlayAt (0, 1900);
    const auto end = scoreView->GetPlayLineBounds();
    EXPECT_GT (end.getX(), middle.getX());
    PlayAt (1, 0);
    // Only a difference is checked, since the next measure may begin a new system further to the
    // left.
    EXPECT_NE (scoreView->GetPlayLineBounds(), end);

    PlaybackClock().transportState = 0;
    // One follow step after the stop has to remove the line and clear both flags, with no new
    // position given.
    FollowPlayCursor();
    EXPECT_FALSE (scoreView->IsPlayLineShown());
    EXPECT_FALSE (ScoreDrawing().clockRunning);
    EXPECT_FALSE (ScoreViews().clockRunning);
}

TEST_F (PlayFollowFixture, ThePlayLineRunsInProportionInTheScrollViewAndAcrossAMultiMeasureRest)
{
    ASSERT_GE (score->GetBars().Count(), 5);
    auto* shown = ShownScore();
    ASSERT_TRUE (shown->playLineRect);
    // Gives the middle of the line, so its width does not matter. The page is dropped, so results
    // compare only between positions on the same page.
    const auto xAt = [&] (int bar, int clock)
    {
        int page = 0;
        juce::Rectangle<int> r;
        EXPECT_TRUE (shown->playLineRect (bar, clock, page, r)) << bar << ":" << clock;
        return r.getCentreX();
    };
    // The scroll view: from barline to barline, so that the line goes on across it.
    score->SetScrollView (true, true);
    const int length = score->GetBars()[1].GetLength();
    // One pixel of tolerance allows for rounding. The end of measure 1 must meet the start of
    // measure 2, and half the clocks must cover half the width: with 1920 clocks, 960 lies midway.
    EXPECT_NEAR (xAt (1, 0), GetBarLeftX (score->GetBars()[1]), 1);
    EXPECT_NEAR (xAt (1, length), xAt (2, 0), 1);
    EXPECT_NEAR (xAt (1, length / 2) - xAt (1, 0), xAt (1, length) - xAt (1, length / 2), 1);
    score->SetScrollView (false, true);

    // Measures 1 to 3 shown as one rest: the line crosses it over their clocks.
    ASSERT_TRUE (score->MakeMultiRest (1, 4, 1, nullptr));
    score->Relayout();
    // Bar 2 is hidden inside the rest, yet the line must still find a position of its own for it.
    ASSERT_TRUE (score->GetBars()[2].GetFlag (CBar::kHidden));
    const int l1 = score->GetBars()[1].GetLength(), l2 = score->GetBars()[2].GetLength(), l3 = score->GetBars()[3].GetLength();
    // The equal steps checked below need equal lengths. With 1920 clocks each, the rest spans
    // 5760, so bar 2 starts a third of the way across and bar 3 two thirds.
    ASSERT_TRUE (l1 == l2 && l2 == l3);
    const int start = xAt (1, 0), second = xAt (2, 0), third = xAt (3, 0), end = xAt (3, l3);
    EXPECT_LT (start, second);
    EXPECT_NEAR (second - start, third - second, 1);
    EXPECT_NEAR (third - second, end - third, 1);
}

TEST_F (PlayFollowFixture, TheViewScrollsToWhereThePlaybackIs)
{
    auto* scoreView = ScoreViews().scoreView;
    auto* viewport = ScoreViews().viewport;
    ASSERT_NE (scoreView, nullptr);
    ASSERT_NE (viewport, nullptr);
    // A view that shows nothing of the first measures: the playback brings them back.
    scoreView->setSize (std::max (scoreView->getWidth(), 3 * viewport->getWidth()),
                        std::max (scoreView->getHeight(), 3 * viewport->getHeight()));
    // JUCE limits the position to the content, so this ends in the bottom right corner. With a
    // viewport 1000 wide and content 3000 wide, the view starts near x 2000, well away from the
    // first measures.
    viewport->setViewPosition (scoreView->getWidth(), scoreView->getHeight());
    PlaybackClock().transportState = 1;
    PlayAt (0, 480);
    ASSERT_TRUE (scoreView->IsPlayLineShown());
    EXPECT_TRUE (viewport->getViewArea().contains (scoreView->GetPlayLineBounds()))
        << viewport->getViewArea().toString() << " / " << scoreView->GetPlayLineBounds().toString();
}

TEST_F (PlayFollowFixture, PastTheEndThePlayLineGoes)
{
    auto* scoreView = ScoreViews().scoreView;
    ASSERT_NE (scoreView, nullptr);
    PlaybackClock().transportState = 1;
    TapeDeck().score = score;
    PlayAt (0, 0);
    ASSERT_TRUE (scoreView->IsPlayLineShown());
    // The same follow step that stops the transport must also take the line away; no second call
    // follows.
    PlayAt (score->GetBars().Count(), 0);
    EXPECT_EQ (GetTransportState(), 0);
    EXPECT_FALSE (scoreView->IsPlayLineShown());
    EXPECT_FALSE (ScoreDrawing().clockRunning);
}

TEST_F (PlayFollowFixture, AtTheEndTheButtonsShowTheStopAndThePositionIsTheLastMeasuresEnd)
{
    auto* bar = TransportBar().transport;
    ASSERT_NE (bar, nullptr);
    const int last = score->GetBars().Count() - 1;
    ASSERT_GE (last, 0);
    PlaybackClock().transportState = 1;
    TapeDeck().score = score;
    // Puts the buttons into the playing state first, so that the hidden stop button at the end is
    // a real change.
    bar->UpdateTransportButtons();
    ASSERT_TRUE (bar->stopButton.isVisible());

    // The scheduler plays the score through and runs on past its end, as it does until
    // the follow sees it.
    auto& player = ThePlayer();
    player.Start (score, TPlayRange(), 0, 0, false, true);
    int overrun = 0;
    // Plays without a device by stepping the player by hand and refilling it every 50 steps, the
    // first included. The loop runs until 60 steps have found the player ended; the upper limit
    // keeps a player that never ends from hanging the test.
    for (int i = 0; i < 200000 && overrun < 60; ++i)
    {
        if (i % 50 == 0)
            player.FillAhead (480);
        player.Step();
        overrun += player.IsEnded() ? 1 : 0;
    }
    ASSERT_TRUE (player.IsEnded());
    // The follow gets the player's own overrun position, not one made up by the test.
    PlayAt (player.GetCurrentBar(), player.GetClockInBar());

    EXPECT_EQ (GetTransportState(), 0);
    EXPECT_FALSE (bar->stopButton.isVisible());
    EXPECT_FALSE (bar->playButton.getToggleState());
    EXPECT_TRUE (bar->recordButton.isEnabled());
    EXPECT_EQ (score->GetCurrentPos().bar, last);
    // The last clock still inside the measure, for example 1919 of 1920; the full length would
    // already be the start of a following measure.
    EXPECT_EQ (score->GetCurrentPos().clock, score->GetBars()[last].GetLength() - 1);
}
