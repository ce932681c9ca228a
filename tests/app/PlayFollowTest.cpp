// The play cursor following the playback position on the shown score, and the stop once
// playback has run past the last measure.

#include "app/Commands.h"
#include "app/DocumentServices.h"
#include "app/MainView.h"
#include "app/ResetAll.h"
#include "files/OpenResult.h"
#include "model/Score.h"
#include "model/ScoreServices.h"
#include "playback/Midi.h"
#include "playback/ScorePlayer.h"
#include "playback/Transport.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

using namespace kantorel;

namespace
{
struct PlayFollowFixture : ::testing::Test
{
    juce::File dir = juce::File::createTempFile ("kantorel-follow");
    std::unique_ptr<CMainView> view;
    int playBar = 0, playClock = 0, positionReads = 0;
    CScore* score = nullptr;

    PlayFollowFixture()
    {
        dir.createDirectory();
        view = std::make_unique<CMainView>();
        view->setBounds (0, 0, 1600, 1000);
        InstallDocumentServices();
        InstallCommands();
        const auto file = dir.getChildFile ("score.kntx");
        EXPECT_TRUE (test::fixture ("scores/small-score.kntx").copyFileTo (file));
        EXPECT_EQ (OpenScoreFileCommand (file), kOpenOk);
        score = ShownScore()->document.get();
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
    ASSERT_GE (score->bars.Count(), 2);
    score->SetCurrentClock (0, 0);
    // Stopped: the position is not even read.
    PlayAt (1, 480);
    EXPECT_EQ (positionReads, 0);
    EXPECT_EQ (score->current.bar, 0);

    PlaybackClock().transportState = 1;
    PlayAt (1, 480);
    EXPECT_EQ (score->current.bar, 1);
    EXPECT_EQ (score->current.clock, 480);
    // Within the same 30 clocks of the same beat the position stays as the user left it.
    score->SetCurrentClock (0, 0);
    PlayAt (1, 490);
    EXPECT_EQ (score->current.bar, 0);
    PlayAt (1, 510);
    EXPECT_EQ (score->current.bar, 1);
    EXPECT_EQ (score->current.clock, 510);
    EXPECT_EQ (GetTransportState(), 1);
}

TEST_F (PlayFollowFixture, PastTheLastMeasurePlaybackStopsButARecordingRunsOn)
{
    PlaybackClock().transportState = 2;
    PlayAt (score->bars.Count(), 0);
    EXPECT_EQ (GetTransportState(), 2);

    PlaybackClock().transportState = 1;
    TapeDeck().score = score;
    PlayAt (score->bars.Count(), 0);
    EXPECT_EQ (GetTransportState(), 0);
}

TEST_F (PlayFollowFixture, AFinishedSelectionPutsTheCursorBackAtItsStart)
{
    ASSERT_GE (score->bars.Count(), 2);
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
    PlayAt (score->bars.Count() + 3, 0);
    EXPECT_EQ (GetTransportState(), 0);
    EXPECT_EQ (score->current.bar, 1);
    EXPECT_EQ (score->current.clock, 240);
}
