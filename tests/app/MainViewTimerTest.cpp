// The main view's timer step for the attached score: the transport bar's zoom slider,
// transpose button and parts toggle and the insert and delete boxes follow the score's
// state, however it changed.

#include "MainWindowFixture.h"

#include "app/Commands.h"
#include "app/DocumentServices.h"
#include "app/KantorelApp.h"
#include "app/MainView.h"
#include "app/MainViewParts.h"
#include "app/MainWindow.h"
#include "app/ResetAll.h"
#include "model/Score.h"
#include "render/ShownScore.h"

#include <gtest/gtest.h>

using namespace kantorel;

namespace
{
struct MainViewTimer : test::MainWindowFixture
{
};
} // namespace

TEST_F (MainViewTimer, TheTransportBarAndBoxesFollowTheAttachedScore)
{
    // Without a score the step does nothing.
    View().AttachedScoreTick();
    auto made = std::make_unique<CScore>();
    ASSERT_TRUE (made->InitNew (2, 4, false));
    ASSERT_NE (AddOpenDocument (std::move (made), {}), nullptr);
    ActivateScore (OpenDocumentCount() - 1);
    auto* shown = ShownScore();
    ASSERT_NE (View().attachedScore, nullptr);
    auto& score = *shown->document;
    auto& bar = *View().transport;

    // A zoom, a transposed display and an extracted part set behind the views' backs.
    if (shown->scrollView)
        shown->scrollZoom = 150;
    else
        shown->pageZoom = 150;
    score.SetTransposed (true);
    CScore full;
    score.SetFullScore (&full);
    View().AttachedScoreTick();
    EXPECT_EQ ((int) bar.zoomSlider.getValue(), 150);
    EXPECT_TRUE (bar.transposeButton.getToggleState());
    EXPECT_TRUE (bar.partsToggle.getToggleState());
    EXPECT_FALSE (View().insertBox.isEnabled());
    EXPECT_FALSE (View().deleteBox.isEnabled());
    // The slider shows the zoom without setting it again.
    EXPECT_EQ (shown->Zoom(), 150);

    score.SetFullScore (nullptr);
    score.SetTransposed (false);
    View().AttachedScoreTick();
    EXPECT_FALSE (bar.transposeButton.getToggleState());
    EXPECT_FALSE (bar.partsToggle.getToggleState());
    EXPECT_TRUE (View().insertBox.isEnabled());
    EXPECT_TRUE (View().deleteBox.isEnabled());
    EXPECT_FALSE (score.IsModified());
}

TEST_F (MainViewTimer, TheCursorMarkFollowsTheCurrentPosition)
{
    auto made = std::make_unique<CScore>();
    ASSERT_TRUE (made->InitNew (2, 8, false));
    ASSERT_NE (AddOpenDocument (std::move (made), {}), nullptr);
    ActivateScore (OpenDocumentCount() - 1);
    auto& score = *ShownScore()->document;
    View().AttachedScoreTick();
    EXPECT_EQ (View().shownCursor.score, &score);
    score.GetCurrentPos().bar = 5;
    score.GetCurrentPos().clock = 480;
    View().AttachedScoreTick();
    EXPECT_EQ (View().shownCursor.bar, 5);
    EXPECT_EQ (View().shownCursor.clock, 480);
    // Detached: the mark is cleared, so the next score draws its cursor at once.
    View().AttachScore (nullptr);
    View().AttachedScoreTick();
    EXPECT_EQ (View().shownCursor.score, nullptr);
}
