// The preview pane of the New Score dialog: its place over the main view, the zoom that
// fits the template's page into the view, its background and page, and the go-up button
// the look-and-feel makes for file browsers.

#include "app/DocumentServices.h"
#include "app/MainView.h"
#include "app/PreviewPane.h"
#include "app/ResetAll.h"
#include "model/Score.h"
#include "render/ShownScore.h"
#include "widgets/AppShell.h"
#include "widgets/LookAndFeel.h"
#include "widgets/Theme.h"
#include "settings/ThemeColours.h"

#include <gtest/gtest.h>

using namespace kantorel;

namespace
{
struct PreviewPaneFixture : ::testing::Test
{
    std::unique_ptr<CMainView> view;
    TShownScore score;
    PreviewPaneFixture()
    {
        view = std::make_unique<CMainView>();
        view->setBounds (0, 0, 1600, 1000);
        score.pageWidth = 9600;
        score.pageHeight = 12800;
        score.pageScale = 100;
    }
    ~PreviewPaneFixture() override
    {
        ShowPreviewPane (*view, nullptr);
        view.reset();
        ResetAll();
    }
};
} // namespace

TEST_F (PreviewPaneFixture, ThePaneLiesOverTheMiddleAndFitsThePage)
{
    ShowPreviewPane (*view, &score);
    auto* pane = ShownPreviewPane();
    ASSERT_NE (pane, nullptr);
    EXPECT_EQ (pane->getParentComponent(), view.get());
    EXPECT_EQ (pane->getBounds(), juce::Rectangle<int> (19, 50 + 3, 1600 - 38, 1000 - 50 - 7));
    EXPECT_EQ (view->getIndexOfChildComponent (pane), view->getNumChildComponents() - 1) << "in front";
    EXPECT_FALSE (pane->hasKeyboardFocus (true));
    // Wider than high: the page height fits, (1000 - 90) * 100 / (12800 / 16) - 25.
    EXPECT_EQ (score.pageZoom, 88);

    struct Case
    {
        int w, h, scale;
        bool landscape;
        int zoom;
    };
    for (const auto& c : {Case {800, 1000, 100, false, (800 - 90) * 100 / 600 - 25},
                          Case {1600, 1000, 200, false, (1000 - 90) * 100 / 400 - 25},
                          Case {1600, 1000, 100, true, (1000 - 90) * 100 / 600 - 25}})
    {
        score.pageScale = (int16_t) c.scale;
        score.landscape = c.landscape;
        EXPECT_EQ (PreviewZoom (score, c.w, c.h), c.zoom) << c.w << "x" << c.h << " at " << c.scale;
    }
    // Pages too small to measure keep the zoom.
    score.pageWidth = score.pageHeight = 10;
    score.pageZoom = 75;
    ShowPreviewPane (*view, &score);
    EXPECT_EQ (score.pageZoom, 75);

    ShowPreviewPane (*view, nullptr);
    EXPECT_EQ (ShownPreviewPane(), nullptr);
    EXPECT_EQ (view->getIndexOfChildComponent (pane), -1);
}

TEST_F (PreviewPaneFixture, PaintsTheBackgroundAndTheFirstPage)
{
    auto doc = std::make_unique<TShownScore>();
    doc->document = std::make_unique<CScore>();
    ASSERT_TRUE (doc->document->InitNew (1, 4, false));
    FillShownScore (*doc);
    MainViews().background = {}; // without the background image: the gradient
    ShowPreviewPane (*view, doc.get());
    auto* pane = ShownPreviewPane();
    ASSERT_NE (pane, nullptr);
    const auto image = pane->createComponentSnapshot (pane->getLocalBounds());
    // The radial gradient: steel blue at the top-left corner, darker away from it.
    const auto corner = image.getPixelAt (1, 1), far = image.getPixelAt (image.getWidth() - 2, image.getHeight() - 2);
    EXPECT_NEAR (corner.getBlue(), 0xb4, 12);
    EXPECT_LT (far.getBrightness(), corner.getBrightness());
    // The page from (20, 20): paper white.
    EXPECT_EQ (image.getPixelAt (22, 22), juce::Colours::white);
    EXPECT_NE (image.getPixelAt (10, 10), juce::Colours::white);
    ShowPreviewPane (*view, nullptr);
}

TEST (GoUpButton, TheLookAndFeelMakesTheArrowButtonWithoutAName)
{
    ApplyThemeColours();
    CLookAndFeel lf;
    std::unique_ptr<juce::Button> up (lf.createFileBrowserGoUpButton());
    ASSERT_NE (dynamic_cast<CArrowBtn*> (up.get()), nullptr);
    EXPECT_TRUE (up->getName().isEmpty());
    up->setSize (30, 24);
    const auto image = up->createComponentSnapshot (up->getLocalBounds());
    // The arrow's shaft runs down the middle over the face; the outline is black.
    EXPECT_NE (image.getPixelAt (15, 16), image.getPixelAt (5, 16));
    EXPECT_EQ (image.getPixelAt (5, 16), ThemeColour (ThemeRole::FaceTop).interpolatedWith (ThemeColour (ThemeRole::FaceBottom), 16.5f / 24));
    EXPECT_EQ (image.getPixelAt (15, 0).getAlpha(), 255);
    EXPECT_LT (image.getPixelAt (15, 0).getBrightness(), 0.3f);
    up.reset();
    ResetAll();
}

TEST_F (PreviewPaneFixture, ADocumentClosedWhileItIsPreviewedLeavesThePane)
{
    // Quitting while the New Score dialog previews a template closes that document too:
    // the pane lets go of it and paints only its background.
    auto doc = std::make_unique<TShownScore>();
    doc->document = std::make_unique<CScore>();
    ASSERT_TRUE (doc->document->InitNew (1, 4, false));
    FillShownScore (*doc);
    auto* previewed = doc.get();
    Documents().documents.push_back (std::move (doc));
    ShowPreviewPane (*view, previewed);
    auto* pane = ShownPreviewPane();
    ASSERT_NE (pane, nullptr);
    ASSERT_TRUE (CloseAllForQuit());
    ASSERT_TRUE (Documents().documents.empty());
    EXPECT_EQ (pane->score, nullptr);
    EXPECT_EQ (ShownPreviewPane(), nullptr);
    const auto image = pane->createComponentSnapshot (pane->getLocalBounds()); // reads nothing freed
    EXPECT_NE (image.getPixelAt (22, 22), juce::Colours::white) << "no page left";
}
