// The views follow each other through the main view's glue: the mixer marks the current
// track's strip, a controller set in one view shows in the others, the zoom commands step
// the linear views, and pop-overs find their anchors.

#include "MainWindowFixture.h"

#include "app/Commands.h"
#include "app/DocumentServices.h"
#include "app/GraphicEditorWiring.h"
#include "app/KantorelApp.h"
#include "app/LinearViewWiring.h"
#include "app/MainView.h"
#include "app/MainViewParts.h"
#include "app/MainWindow.h"
#include "app/ResetAll.h"
#include "app/ToolPanelWiring.h"
#include "app/ViewGlue.h"
#include "commands/Dispatcher.h"
#include "edit/ScoreViewPort.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "settings/AppearancePrefs.h"
#include "model/Track.h"
#include "panels/MixerTools.h"
#include "panels/ToolPanel.h"
#include "render/ShownScore.h"
#include "util/CommandIds.h"
#include "views/GraphicEditor.h"
#include "views/LinearLayout.h"
#include "views/ViewContainers.h"

#include <gtest/gtest.h>

using namespace kantorel;

namespace
{
struct ViewGlueTest : test::MainWindowFixture
{
    ViewGlueTest()
        : MainWindowFixture ([]
                             {
                                 InstallLinearViews();
                                 InstallViewGlue();
                                 InstallToolPanelPages();
                             })
    {
    }
    CScore& Open (int tracks)
    {
        auto score = std::make_unique<CScore>();
        EXPECT_TRUE (score->InitNew (tracks, 8, false));
        EXPECT_NE (AddOpenDocument (std::move (score), {}), nullptr);
        ActivateScore (OpenDocumentCount() - 1);
        return *ShownScore()->document;
    }
};
} // namespace

TEST_F (ViewGlueTest, TheMixerMarksTheCurrentTracksStrip)
{
    // Without a mixer there is no strip and nothing breaks.
    EXPECT_EQ (FindMixerStrip (0), nullptr);
    auto& score = Open (4);
    View().ShowView (1);
    View().ShowMixer (true);
    auto* mixer = MixerViews().view;
    ASSERT_NE (mixer, nullptr);
    EXPECT_EQ (FindMixerStrip (99), nullptr);
    EXPECT_EQ (FindMixerStrip (-1), nullptr);
    ASSERT_NE (FindMixerStrip (2), nullptr);
    EXPECT_EQ (FindMixerStrip (2)->index, 2);

    score.GetCurrentPos().track = 2;
    FollowCurrentTrack();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (mixer->trackStrips[(size_t) i].current, i == 2) << "strip " << i;
    score.GetCurrentPos().track = 0;
    FollowCurrentTrack();
    EXPECT_TRUE (mixer->trackStrips[0].current);
    EXPECT_FALSE (mixer->trackStrips[2].current);
}

TEST_F (ViewGlueTest, TheToolPanelsMixerPaletteFollowsTheCurrentTrack)
{
    // A click on another staff, an inserted track or the track list makes another track
    // current: the palette shows that track's volume and mute, not the last one's.
    auto& score = Open (3);
    auto* palette = ToolPanel() != nullptr ? ToolPanel()->symbols.MixerPalette() : nullptr;
    ASSERT_NE (palette, nullptr);
    for (int t = 0; t < 3; ++t)
        for (auto& voice : score.GetTracks()[t].voices)
            voice.volume = (int8_t) (20 + 40 * t);
    score.GetTracks()[2].SetMute (-1, true);
    for (int t : {0, 2, 1})
    {
        SCOPED_TRACE (t);
        score.GetCurrentPos().track = t;
        FollowCurrentTrack();
        EXPECT_EQ ((int) palette->volume.getValue(), 20 + 40 * t);
        EXPECT_EQ (palette->mute.getToggleState(), t == 2);
    }
}

TEST_F (ViewGlueTest, AControllerSetInOneViewShowsInTheOthers)
{
    // Without a document nothing is told.
    TrackControllerChanged (0, -1, 7, 50);
    auto& score = Open (3);
    View().ShowView (1);
    auto* trackView = ViewContainers().trackView;
    ASSERT_NE (trackView, nullptr);
    auto& row = *trackView->list.rows[1];

    // The track list's volume slider of row 1, moved as a user would.
    row.volume.setValue (64, juce::sendNotificationSync);
    EXPECT_EQ (score.GetTracks()[1].GetVoiceVolume (0), 64);

    // The mixer palette of the tool panel sets track 1's pan and volume: the row follows.
    ASSERT_TRUE ((bool) Mixer().setController);
    Mixer().setController (1, -1, 7, 100);
    EXPECT_EQ (score.GetTracks()[1].GetVoiceVolume (0), 100);
    EXPECT_EQ ((int) row.volume.getValue(), 100);
    Mixer().setController (1, -1, 10, 20);
    EXPECT_EQ ((int) row.pan.getValue(), 20);
    // Another track's row keeps its values; a controller the row does not show changes none.
    const int other = (int) trackView->list.rows[0]->volume.getValue();
    Mixer().setController (1, -1, 91, 5);
    EXPECT_EQ ((int) trackView->list.rows[0]->volume.getValue(), other);
    EXPECT_EQ ((int) row.volume.getValue(), 100);
    // Tracks out of range are ignored.
    TrackControllerChanged (7, -1, 7, 1);
}

TEST_F (ViewGlueTest, ZoomCommandsStepTheLinearViews)
{
    Open (2);
    View().ShowView (1);
    ASSERT_TRUE (View().dataViewOpen && ! View().scoreViewOpen);
    LinearViews().zoom = 20;
    RunHandler (cmd::ZoomIn, -1);
    EXPECT_EQ (LinearViews().zoom, 21);
    EXPECT_EQ (GetLinearZoom(), 21);
    RunHandler (cmd::ZoomOut, -1);
    RunHandler (cmd::ZoomOut, -1);
    EXPECT_EQ (LinearViews().zoom, 19);
    // The range holds at both ends.
    SetLinearZoom (4);
    EXPECT_EQ (LinearViews().zoom, 5);
    SetLinearZoom (900);
    EXPECT_EQ (LinearViews().zoom, 200);

    // A score in scroll view under the page view: the page's zoom steps by 5.
    View().ShowView (0);
    auto* shown = ShownScore();
    shown->scrollView = true;
    View().SetZoom (100);
    StepGraphicZoom (true);
    EXPECT_EQ (shown->Zoom(), 105);
    StepGraphicZoom (false);
    StepGraphicZoom (false);
    EXPECT_EQ (shown->Zoom(), 95);
    View().SetZoom (800);
    StepGraphicZoom (true);
    EXPECT_EQ (shown->Zoom(), 800);
}

TEST_F (ViewGlueTest, PopOversPointAtTheRowOrTheCurrentItem)
{
    const juce::Rectangle<int> none (100, 100, 100, 100);
    EXPECT_EQ (GetPopupAnchor (0, false), none);
    EXPECT_EQ (GetPopupAnchor (0, true), none);
    auto& score = Open (3);
    App().mainWindow->setVisible (true);
    View().ShowView (1);
    auto* trackView = ViewContainers().trackView;
    ASSERT_NE (trackView, nullptr);
    ASSERT_TRUE (trackView->list.isShowing());
    const auto anchor = GetPopupAnchor (1, false);
    EXPECT_EQ (anchor.getHeight(), GetRowHeight (1));
    EXPECT_EQ (anchor.getY(), trackView->list.getScreenY() + GetRowTop (1));
    EXPECT_EQ (anchor.getX(), trackView->list.getScreenX());
    EXPECT_EQ (GetPopupAnchor (3, false), none) << "no such row";
    // No current item: the fallback.
    score.GetCurrentPos().item = nullptr;
    EXPECT_EQ (GetPopupAnchor (-1, true), none);
}

TEST_F (ViewGlueTest, TheGraphicEditorUnderThePageViewFollowsIt)
{
    // The lower container makes the editor when the main view is made.
    App().mainWindow.reset();
    InstallGraphicEditor();
    App().mainWindow = std::make_unique<CMainWindow>();
    App().mainWindow->setSize (1400, 900);
    Prefs().LinearHasData = true;
    auto& score = Open (2);
    score.SetScrollView (true, true);
    auto* shown = ShownScore();
    FillShownScore (*shown);
    App().mainWindow->setVisible (true);
    View().ShowView (0);
    View().AttachScore (shown);
    View().resized();
    auto* editor = GraphicEditors().editor;
    ASSERT_NE (editor, nullptr);
    ASSERT_TRUE (editor->isShowing()) << "the lower container shows the editor under a scroll view";
    ASSERT_TRUE (IsPageLinked (score));
    // The lanes take the page's widths.
    FollowPageView();
    ASSERT_GT (score.GetBars().Count(), 1);
    EXPECT_EQ ((int) LinearViews().bars[0].width, GetBarLeftX (score.GetBars()[1]) - GetBarLeftX (score.GetBars()[0]));
    // The page scrolls: the editor follows at the next step.
    auto& page = *View().pageViewport;
    const int room = std::min (page.getViewedComponent()->getWidth() - page.getViewWidth(),
                               editor->window.getWidth() - editor->viewport.getViewWidth());
    ASSERT_GT (room, 40) << "the page and the lanes are wider than their views";
    {
        page.setViewPosition (40, page.getViewPositionY());
        FollowPageView();
        EXPECT_EQ (editor->viewport.getViewPositionX(), 40);
        // And the editor scrolled by the user moves the page.
        editor->viewport.setViewPosition (20, editor->viewport.getViewPositionY());
        EXPECT_EQ (page.getViewPositionX(), 20);
    }
    // The page's zoom is the editor's: a zoom step there zooms the page.
    const int zoom = shown->Zoom();
    editor->viewport.StepZoom (true);
    EXPECT_EQ (shown->Zoom(), std::min (zoom + 5, 800));
    Prefs().LinearHasData = false;
}
