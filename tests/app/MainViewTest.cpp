/*
 * Checks how the main view lays out its bars, rulers, side panels and page panes, and how it
 * follows the score it shows. One fixture hands the view a bare TShownScore with three blank
 * pages, so sizes can be checked without a file. The other opens score files through the document
 * services, which attach the shown score to the view by themselves. Window flags, preferences and
 * library tables are process-wide, so both fixtures destroy the view and then call ResetAll(),
 * which keeps one test's settings out of the next.
 */
#include "files/ScoreFile.h"
#include "app/ResetAll.h"
#include "app/DocumentServices.h"
#include "app/MainView.h"
#include "app/PartViews.h"
#include "app/TransportBar.h"
#include "edit/PagePane.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "edit/ScoreView.h"
#include "edit/ScoreViewPort.h"
#include "settings/AppearancePrefs.h"
#include "items/ExpressionLibrary.h"
#include "settings/TrackImageLibrary.h"
#include "settings/InstrumentTable.h"
#include "support/TestData.h"

#include <gtest/gtest.h>

using namespace kantorel;

namespace
{
// Nothing is attached at the start: a test that needs the score calls AttachScore() itself, and
// the others see the view in its empty state.
struct MainViewFixture : ::testing::Test
{
    std::unique_ptr<CMainView> view;
    TShownScore score;
    MainViewFixture()
    {
        view = std::make_unique<CMainView>();
        score.pageWidth = 9600;
        score.pageHeight = 12800;
        score.pages.assign (3, TShownPage {});
    }
    ~MainViewFixture() override
    {
        // The view goes first, while score is still alive. Members are destroyed in reverse order,
        // so without this line score would go before the view that may still point to it.
        view.reset();
        ResetAll();
    }
};
} // namespace

TEST_F (MainViewFixture, ToolbarHeightAndWindowFlags)
{
    // The flags are worked out during layout, so each setBounds() call is enough to switch them.
    // At 1199 the window counts as narrow and the bar is 50 high; at 3400 it counts as wide and
    // the bar is 70 high, inset 18 pixels on each side.
    view->setBounds (0, 0, 1199, 800);
    EXPECT_TRUE (MainViews().narrowWindow);
    EXPECT_FALSE (MainViews().wideWindow);
    EXPECT_EQ (view->transport->getHeight(), 50);
    view->setBounds (0, 0, 3400, 800);
    EXPECT_FALSE (MainViews().narrowWindow);
    EXPECT_TRUE (MainViews().wideWindow);
    EXPECT_EQ (view->transport->getHeight(), 70);
    EXPECT_EQ (view->transport->getBounds(), juce::Rectangle<int> (18, 1, 3400 - 36, 70));
}

TEST_F (MainViewFixture, NoScoreMeansNoRulers)
{
    view->setBounds (0, 0, 1600, 1000);
    EXPECT_EQ (view->horizontalRuler.getHeight(), 0);
    EXPECT_EQ (view->verticalRuler.getWidth(), 0);
    // The page viewport starts 10 pixels below the bar slider's bottom + 1.
    EXPECT_EQ (view->pageViewport->getY(), view->barSlider->getBottom() + 1 + 10);
    // The middle area is 1564 wide, which leaves 18 pixels on each side, and 947 high from y 52,
    // so it ends at 999, one pixel above the view's bottom edge.
    EXPECT_EQ (view->middle->getBounds(), juce::Rectangle<int> (18, 52, 1600 - 32 - 4, 1000 - 53));
}

TEST_F (MainViewFixture, AttachedScoreGetsRulersAndPanes)
{
    view->setBounds (0, 0, 1600, 1000);
    view->AttachScore (&score);
    EXPECT_EQ (view->horizontalRuler.getHeight(), 16);
    EXPECT_EQ (view->verticalRuler.getWidth(), 16);
    // 26 is the vertical ruler's width of 16 plus a gap of 10, the same gap that the viewport
    // keeps at its top.
    EXPECT_EQ (view->pageViewport->getX(), 26);
    EXPECT_EQ (view->scoreView->GetPaneCount(), 3);
    EXPECT_TRUE (view->barSlider->isVisible());
    score.showRulers = false;
    // showRulers is a plain field, so changing it moves nothing until the layout runs again.
    view->resized();
    EXPECT_EQ (view->horizontalRuler.getHeight(), 0);
    view->SetZoom (135);
    EXPECT_EQ (score.pageZoom, 135);
    // At zoom 135 the page 9600 units wide comes out 960 pixels wide, and the pane's frame adds
    // one pixel on each side.
    EXPECT_EQ (view->scoreView->GetPane (0)->getWidth(), 962);
    // Passing null detaches the score and has to remove the panes as well, since they show its
    // pages.
    view->AttachScore (nullptr);
    EXPECT_EQ (view->scoreView->GetPaneCount(), 0);
}

TEST_F (MainViewFixture, SidePanelsPlacement)
{
    view->setBounds (0, 0, 1600, 1000);
    // A hidden right panel keeps its width just outside the view's edge.
    EXPECT_EQ (view->inspector->getBounds(), juce::Rectangle<int> (1600 - 16 - 2, 52, 300, 947));
    view->inspector->setVisible (true);
    view->toolPanel->setVisible (true);
    // Both panels are switched on before this single layout pass, which then gives each its room
    // beside the middle area.
    view->resized();
    EXPECT_EQ (view->inspector->getX(), 1600 - 16 - 302);
    EXPECT_EQ (view->middle->getX(), 18 + 280);
    // With both panels open the middle runs from 298 to 1280 (982 wide), and the inspector starts
    // at 1282, so 2 pixels stay free between them.
    EXPECT_EQ (view->middle->getWidth(), 1600 - 36 - 280 - 302);
    Prefs().LargeTools = true;
    view->resized();
    EXPECT_EQ (MainViews().sidePanelWidth, 300);
    // The tool panel is 2 pixels narrower than the side panel width of 300, which the layout
    // stores in MainViews() when large tools are on.
    EXPECT_EQ (view->toolPanel->getWidth(), 298);
}

TEST_F (MainViewFixture, FullScreenRemovesMargins)
{
    // Set before setBounds(), because the layout reads the flag when the size changes.
    ScoreViews().fullScreen = true;
    view->setBounds (0, 0, 1600, 1000);
    EXPECT_EQ (view->middle->getBounds(), juce::Rectangle<int> (0, 0, 1600, 1000));
    // The flag is process-wide. EXPECT_EQ does not end the test on failure, so this line is
    // reached even when the bounds are wrong.
    ScoreViews().fullScreen = false;
}

TEST_F (MainViewFixture, DefaultHairpinTextsAndFileDrops)
{
    EXPECT_STREQ (MainViews().crescText, "cresc.");
    EXPECT_STREQ (MainViews().decrescText, "decresc.");
    // The first file of the drag decides: a score followed by a text file is accepted, the reverse
    // order is refused. The extension is matched without regard to case, as a.MID shows.
    EXPECT_TRUE (view->isInterestedInFileDrag ({ "/tmp/a.kntx", "/tmp/b.txt" }));
    EXPECT_TRUE (view->isInterestedInFileDrag ({ "/tmp/a.MID" }));
    EXPECT_FALSE (view->isInterestedInFileDrag ({ "/tmp/a.txt", "/tmp/b.kntx" }));
}

TEST_F (MainViewFixture, PagePaneMovesRulerMarkers)
{
    view->setBounds (0, 0, 1600, 1000);
    view->AttachScore (&score);
    auto* pane = view->scoreView->GetPane (0);
    // TrackRulerMarkers() takes a point in the main view's coordinates, so the pane's point is
    // converted before the call and converted again into each ruler's own coordinates for the
    // comparison.
    const auto inView = view->getLocalPoint (pane, juce::Point<int> (40, 30));
    TrackRulerMarkers (inView);
    const auto inRuler = view->horizontalRuler.getLocalPoint (view.get(), inView);
    // A ruler stores its marker 19 pixels before the tracked point, measured along its own axis: x
    // for the horizontal ruler, y for the vertical one.
    EXPECT_EQ (view->horizontalRuler.GetMarker(), inRuler.x - 19);
    const auto inVertical = view->verticalRuler.getLocalPoint (view.get(), inView);
    EXPECT_EQ (view->verticalRuler.GetMarker(), inVertical.y - 19);
}

TEST_F (MainViewFixture, SnapshotWithPages)
{
    view->setBounds (0, 0, 1600, 1000);
    view->AttachScore (&score);
    // The snapshot paints the view and its children into an image at scale 1, so one image pixel
    // is one view pixel and no window is needed.
    const auto image = view->createComponentSnapshot (view->getLocalBounds(), true, 1.0f);
    // The first page is white paper inside its frame.
    const auto* pane = view->scoreView->GetPane (0);
    // Halfway across and 40 pixels down lies well inside the one-pixel frame. The page is blank,
    // so the pixel must be exactly white.
    const auto paper = view->getLocalPoint (pane, juce::Point<int> (pane->getWidth() / 2, 40));
    EXPECT_EQ (image.getPixelAt (paper.x, paper.y), juce::Colours::white);
    const auto dir = juce::SystemStats::getEnvironmentVariable ("KANTOREL_SCREENSHOT_DIR", {});
    // The picture is written when the environment variable names a folder; otherwise the test ends
    // with the pixel check.
    if (dir.isNotEmpty())
    {
        auto file = juce::File (dir).getChildFile ("main-view-pages.png");
        // A FileOutputStream on an existing file writes at its end, so an old picture has to go
        // first or the new one would be appended to it.
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }
}

namespace
{
// Pixels darker than mid-grey: the ink on the page.
int InkPixels (const juce::Image& image)
{
    int n = 0;
    // getBrightness() is the strongest colour channel, so black counts as ink, while white and a
    // fully saturated red, both 1.0, do not.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            n += image.getPixelAt (x, y).getBrightness() < 0.5f ? 1 : 0;
    return n;
}

struct OpenedScoreFixture : ::testing::Test
{
    std::unique_ptr<CMainView> view;
    OpenedScoreFixture()
    {
        view = std::make_unique<CMainView>();
        // The view has its size before a score is opened, so the pages are laid out in a view of
        // real size.
        view->setBounds (0, 0, 1600, 1000);
    }
    ~OpenedScoreFixture() override
    {
        // Documents are closed while the view still exists, because closing detaches the score
        // from it and empties its panes.
        CloseAllForQuit();
        view.reset();
        ResetAll();
    }
    // The inside of a pane, without its frame.
    static juce::Image Paper (CPagePane& pane)
    {
        // A pane is 2 pixels wider and higher than its page. Taking one pixel off each side leaves
        // the page alone, so a dark frame cannot be counted as ink.
        return pane.createComponentSnapshot (pane.getLocalBounds().reduced (1), true, 1.0f);
    }
};
} // namespace

TEST_F (OpenedScoreFixture, OpenedScoreShowsEachPageDrawnAtTheZoom)
{
    ASSERT_EQ (OpenScoreFile (test::fixture ("scores/small-score.kntx"), true), kOpenOk) << Files().lastError;
    auto* shown = ShownScore();
    ASSERT_NE (shown, nullptr);
    EXPECT_EQ (view->attachedScore, shown);
    const int pages = shown->document->GetPages().Count();
    // At least two pages are needed, or the loop below would never check the step from one pane to
    // the next.
    ASSERT_GT (pages, 1);
    ASSERT_EQ (view->scoreView->GetPaneCount(), pages);
    // Side by side, each pane the document's page size plus its frame.
    const int pw = shown->document->GetPageWidthView();
    for (int i = 0; i < pages; ++i)
    {
        auto* pane = view->scoreView->GetPane (i);
        // Each pane is pw + 2 wide and starts pw + 10 after the one before, which leaves 8 pixels
        // between neighbours.
        EXPECT_EQ (pane->getBounds(), juce::Rectangle<int> (i * (pw + 10), 0, pw + 2,
                                                            shown->document->GetPageHeightView() + 2));
        EXPECT_GT (InkPixels (Paper (*pane)), 500) << "page " << i << " shows its staves";
    }
    // The ink is counted before the zoom changes, as the baseline for the last check.
    const int ink = InkPixels (Paper (*view->scoreView->GetPane (0)));

    // Zooming in lays the pages out larger and draws them larger.
    view->SetZoom (150);
    EXPECT_EQ (shown->document->GetZoom(), 150);
    EXPECT_EQ (view->scoreView->GetPane (0)->getWidth(), shown->document->GetPageWidthView() + 2);
    // pw was read at the zoom the file opened with, so this check relies on that zoom being below
    // 150.
    EXPECT_GT (view->scoreView->GetPane (0)->getWidth(), pw + 2);
    EXPECT_GT (InkPixels (Paper (*view->scoreView->GetPane (0))), ink);
}

TEST_F (OpenedScoreFixture, TheShownScoreKeepsTheStoredSystemsAndPages)
{
    // Two systems of two empty measures and one of one, on two pages: they would fit on
    // one system, but the shown score keeps the systems and pages the file holds.
    const juce::TemporaryFile temp (".kxml");
    // The tables must agree with each other: the systems start at measures 0, 2 and 4 and hold 2 +
    // 2 + 1 = 5 measures, and the second page's topLine 2 points to the third system, whose
    // pageNumber is 1.
    ASSERT_TRUE (temp.getFile().replaceWithText (
        "<?xml version=\"1.0\"?>\n<Score numTracks=\"1\" numPages=\"2\" numLines=\"3\" numBars=\"5\">"
        "<Pages><Page topLine=\"0\" numLines=\"2\"/><Page topLine=\"2\" numLines=\"1\"/></Pages><Systems>"
        "<System firstBar=\"0\" numBars=\"2\" numPhysicalBars=\"2\" pageNumber=\"0\" numStaves=\"1\"/>"
        "<System firstBar=\"2\" numBars=\"2\" numPhysicalBars=\"2\" pageNumber=\"0\" numStaves=\"1\"/>"
        "<System firstBar=\"4\" numBars=\"1\" numPhysicalBars=\"1\" pageNumber=\"1\" numStaves=\"1\"/>"
        "</Systems></Score>"));
    ASSERT_EQ (OpenScoreFile (temp.getFile(), false), kOpenOk) << Files().lastError;
    auto* shown = ShownScore();
    ASSERT_NE (shown, nullptr);
    const auto& score = *shown->document;
    ASSERT_EQ (score.GetLines().Count(), 3);
    ASSERT_EQ (score.GetPages().Count(), 2);
    const int numBars[] = { 2, 2, 1 }, pageOf[] = { 0, 0, 1 };
    for (int l = 0; l < 3; ++l)
    {
        EXPECT_EQ (score.GetLines()[l].numBars, numBars[l]) << l;
        EXPECT_EQ (score.GetLines()[l].GetPageIndex(), pageOf[l]) << l;
    }
    // Panes follow the pages, not the systems: three systems on two pages give two panes.
    EXPECT_EQ (view->scoreView->GetPaneCount(), 2);
}

TEST_F (OpenedScoreFixture, ClosingDetachesTheViews)
{
    ASSERT_EQ (OpenScoreFile (test::fixture ("scores/small-score.kntx"), false), kOpenOk);
    // Closed while a part is shown: the parts button keeps no part's name.
    auto& full = *ShownScore()->document;
    ASSERT_GT (full.GetPartCount(), 1);
    // Part index 1 exists because the count above is at least 2.
    ASSERT_TRUE (ShowPartView (full, 1, false));
    auto& button = view->transport->partsMenu;
    // These two conditions have to hold before closing. Otherwise the button could pass the final
    // checks without having been changed.
    ASSERT_NE (button.getButtonText(), "Master Score");
    ASSERT_TRUE (button.isEnabled());
    EXPECT_TRUE (CloseAllForQuit());
    EXPECT_EQ (view->attachedScore, nullptr);
    EXPECT_EQ (ScoreViews().score, nullptr);
    EXPECT_EQ (view->scoreView->GetPaneCount(), 0);
    EXPECT_EQ (button.getButtonText(), "Master Score");
    EXPECT_FALSE (button.isEnabled());
}

TEST_F (OpenedScoreFixture, CtrlWheelZoomsInStepsOfFive)
{
    ASSERT_EQ (OpenScoreFile (test::fixture ("scores/small-score.kntx"), false), kOpenOk);
    auto* shown = ShownScore();
    // Starts 2 below the upper limit of 800, so a single step of 5 up overshoots while a step down
    // still fits.
    view->SetZoom (798);
    const auto wheel = [&] (float dy, bool ctrl) {
        juce::MouseWheelDetails d {};
        d.deltaY = dy;
        const auto mods = ctrl ? juce::ModifierKeys::ctrlModifier : 0;
        // The event is built by hand and passed straight to the viewport, so neither the real
        // mouse position nor the real Ctrl key plays a part.
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), {}, juce::ModifierKeys (mods), 0.0f,
                                  0.0f, 0.0f, 0.0f, 0.0f, view->pageViewport.get(), view->pageViewport.get(),
                                  juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1, false);
        view->pageViewport->mouseWheelMove (e, d);
    };
    wheel (1.0f, true); // 803 lies outside the zoom range
    // A step that would leave the range is dropped, not cut to 800, so the zoom stays at 798.
    EXPECT_EQ (shown->Zoom(), 798);
    wheel (-1.0f, true);
    EXPECT_EQ (shown->Zoom(), 793);
    wheel (1.0f, true);
    EXPECT_EQ (shown->Zoom(), 798);
    wheel (-1.0f, false); // without ctrl the wheel scrolls
    EXPECT_EQ (shown->Zoom(), 798);
}

TEST_F (OpenedScoreFixture, DamagedPageSetupStillShowsPages)
{
    struct TCase
    {
        const char* name;
        std::function<void (CScore&)> damage;
    };
    // Each case spoils one stored value of an otherwise good score: a zero, negative or huge paper
    // size, a zero score size, or a zoom outside 25 to 800.
    const std::vector<TCase> cases {
        { "page size 0", [] (CScore& s) { auto p = s.GetPaper(); p.width = p.height = 0; s.SetPaper (p); } },
        { "negative page size", [] (CScore& s) { auto p = s.GetPaper(); p.width = -10200; p.height = -13200; s.SetPaper (p); } },
        { "absurd page size", [] (CScore& s) { auto p = s.GetPaper(); p.width = p.height = 2000000000; s.SetPaper (p); } },
        { "score size 0", [] (CScore& s) { s.StorePrintPct (0); } },
        { "zoom 0", [] (CScore& s) { s.SetPageZoom (0); } },
        { "zoom 30000", [] (CScore& s) { s.SetPageZoom (30000); } },
    };
    juce::TemporaryFile temp (".kntx");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        {
            // The score is loaded afresh for each case, so damage does not add up, and the inner
            // block destroys it before the saved file is opened.
            CScore s;
            ASSERT_EQ (CScoreFile::Open (s, test::fixture ("scores/small-score.kntx")), kOpenOk);
            c.damage (s);
            ASSERT_TRUE (CScoreFile::SaveXml (s, temp.getFile().getFullPathName()).wasOk());
        }
        ASSERT_EQ (OpenScoreFile (temp.getFile(), false), kOpenOk) << Files().lastError;
        auto* shown = ShownScore();
        ASSERT_NE (shown, nullptr);
        EXPECT_GE (shown->Zoom(), 25);
        EXPECT_LE (shown->Zoom(), 800);
        ASSERT_GT (view->scoreView->GetPaneCount(), 0);
        auto* pane = view->scoreView->GetPane (0);
        // Even when the page shrinks to nothing, the frame's 2 pixels remain.
        EXPECT_GE (pane->getWidth(), 2);
        // The snapshot is limited to 400 x 400, because an absurd page size could otherwise ask
        // for an image too large to allocate.
        const auto area = pane->getLocalBounds().withSize (juce::jmin (pane->getWidth(), 400), juce::jmin (pane->getHeight(), 400));
        EXPECT_TRUE (pane->createComponentSnapshot (area, true, 1.0f).isValid());
        // Closed here so that the next case starts without a shown score. If an ASSERT ends the
        // test earlier, the fixture's destructor does the closing.
        CloseAllForQuit();
    }
}

TEST (MainViewLibraries, BuildingTheMainViewLoadsExpressionsAndInstrumentPictures)
{
    // No fixture is used here, since it would build a view before these tables are set up. Both
    // libraries are emptied first, so whatever they hold later came from the constructor.
    ExpressionLibrary().definitions.clear();
    TrackImages().records.clear();
    InstrumentTable().rows = { { "Grand Piano", "Piano", 0, 1, 0, "keyboard.piano.grand", -1 },
                               { "Violin", "Violin", 2, 41, 40, "strings.violin", -1 } };
    {
        CMainView view;
        EXPECT_FALSE (ExpressionLibrary().definitions.empty());
        ASSERT_EQ (TrackImages().RecordCount(), 2);
        // One picture record is made per instrument row, and each record keeps the index of its
        // row: record 1 belongs to the violin.
        EXPECT_EQ (TrackImages().RecordAt (1).rowIndex, 1);
    }
}

TEST_F (MainViewFixture, TheTransportShowsTheViewTextAndTheTempo)
{
    Prefs().ShowTempo = true;
    view->setBounds (0, 0, 1600, 1000);
    auto& bar = *view->transport;
    auto& tempo = bar.timePane->tempo;
    // Without a score: "100%", and the tempo read-out is left as it was.
    bar.timerCallback();
    EXPECT_EQ (bar.viewMenu.getButtonText(), "100%");
    EXPECT_TRUE (bar.getLocalBounds().contains (bar.viewMenu.getBounds()));
    EXPECT_TRUE (tempo.isVisible());

    CScore doc;
    doc.BuildEmpty (1, 4, 4, 4);
    // The score is never attached to the view. The transport bar finds it as the current score on
    // its next timer step, which the test calls directly.
    doc.MakeCurrent();
    doc.SetZoomFit (1);
    doc.GetCurrentPos().allVoices = false;
    // Voices are stored from 0 and shown from 1, so voice 1 reads "Voice 2". With allVoices left
    // on, no single voice would be picked.
    doc.GetCurrentPos().voice = 1;
    // Tempo is kept in hundredths, so 12000 is displayed as "120". It sits on measure 2, hence the
    // move to that measure on the next line.
    doc.GetBars()[2].tempo = 12000;
    doc.SetCurrent (0, 2, 0);
    bar.timerCallback();
    EXPECT_EQ (bar.viewMenu.getButtonText(), "Fit Width - Voice 2");
    EXPECT_EQ (tempo.value, 12000);
    EXPECT_EQ (tempo.Text(), "120");

    // The view menu: the layouts, zoom steps and fits, the fourteen zooms, the voices.
    const auto menu = CViewMenuPane::BuildViewMenu (nullptr);
    juce::StringArray items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (! it.getItem().isSeparator)
            items.add (it.getItem().text);
    // Without separators there are 31 entries: 0 to 2 are layouts, 3 and 4 zoom steps, 5 to 7
    // fits, 8 to 21 zooms, 22 all voices and 23 to 30 the eight voices.
    ASSERT_EQ (items.size(), 3 + 2 + 3 + 14 + 9) << items.joinIntoString ("|");
    EXPECT_EQ (items[0], "Linear View");
    EXPECT_EQ (items[8], "25%");
    EXPECT_EQ (items[21], "800%");
    EXPECT_EQ (items[22], "All Voices");
    EXPECT_EQ (items[30], "Voice 8");
    // doc is a local that was made current, so the model has to let go of it before it is
    // destroyed at the end of the test, ahead of the fixture's own reset.
    Model().Reset();
}

TEST_F (OpenedScoreFixture, APressOnThePageTakesTheKeysBackFromASidePanelsTextField)
{
    ASSERT_EQ (OpenScoreFile (test::fixture ("scores/small-score.kntx"), false), kOpenOk);
    // Keyboard focus needs a component that is showing in a real window, so the view is put on the
    // desktop.
    view->addToDesktop (0);
    view->setVisible (true);
    // A text field of a side panel, typed into last (the lyric page's text, a chord name).
    juce::TextEditor field;
    field.setBounds (0, 0, 120, 20);
    view->addAndMakeVisible (field);
    field.grabKeyboardFocus();
    // Makes sure the field really holds the focus; without that the later check for its loss would
    // prove nothing.
    ASSERT_TRUE (field.hasKeyboardFocus (false));
    auto* pane = view->scoreView->GetPane (0);
    ASSERT_NE (pane, nullptr);
    const juce::Point<float> at (20.0f, 20.0f);
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const juce::MouseEvent press (source, at, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f,
                                  0.0f, 0.0f, 0.0f, pane, pane, juce::Time::getCurrentTime(), at,
                                  juce::Time::getCurrentTime(), 1, false);
    pane->mouseDown (press);
    // The release at the same point completes a plain click with no drag.
    pane->mouseUp (press.withNewPosition (at));
    EXPECT_FALSE (field.hasKeyboardFocus (false));
    EXPECT_TRUE (view->hasKeyboardFocus (false)) << "the score's keys reach the main view again";
    // The field is a local of this test and the view does not own it, so it is taken out of the
    // view before it is destroyed.
    view->removeChildComponent (&field);
}
