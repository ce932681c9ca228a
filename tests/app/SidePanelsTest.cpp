// The main view's side panels and toggles, the panel container, the browser with its
// preview, the inspector frame, the gesture tracker, the main key handler and file drops.

#include "app/DocumentServices.h"
#include "app/MainView.h"
#include "app/ResetAll.h"
#include "app/SidePanels.h"
#include "app/ToolPanelWiring.h"
#include "panels/PaletteCommands.h"
#include "widgets/PanelContainer.h"
#include "edit/ScoreView.h"
#include "files/OpenResult.h"
#include "edit/ScoreViewPort.h"
#include "model/PlaybackLink.h"
#include "model/Score.h"
#include "model/Track.h"
#include "platform/AppFolders.h"
#include "render/ShownScore.h"
#include "support/Screenshots.h"
#include "util/CommandIds.h"
#include "widgets/Gestures.h"

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

using namespace kantorel;

namespace
{
// Takes the place of the real playback link and keeps what would have been sent. Reporting MIDI as
// present lets the preview run without a device. Install it with SetPlaybackLink; the fixture's
// destructor clears the link.
struct RecordingLink : IPlaybackLink
{
    struct Sent
    {
        int status, data1, data2;
    };
    std::vector<Sent> sent;
    bool HasMidi() override { return true; }
    // The first two arguments are dropped, so tests can check the bytes and their order but not
    // where a message was addressed.
    void SendShortMessage (int, int, int status, int d1, int d2) override { sent.push_back ({ status, d1, d2 }); }
};

// A MIDI file of one track: notes every step clocks from 0 (480 a quarter).
juce::MemoryBlock MakeMidi (int notes, int step, bool metaOnly = false)
{
    juce::MidiMessageSequence seq;
    // 500000 microseconds a quarter is 120 beats a minute. With 480 clocks a quarter, 960 clocks
    // last one second, which the tick counts in the preview tests rely on.
    seq.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0);
    if (! metaOnly)
        for (int i = 0; i < notes; ++i)
        {
            // Pitches climb from 60 to 71 and then start over. Each note ends halfway to the next:
            // three notes with a step of 480 start at 0, 480 and 960 and end at 240, 720 and 1200.
            seq.addEvent (juce::MidiMessage::noteOn (1, 60 + i % 12, (juce::uint8) 90), i * step);
            seq.addEvent (juce::MidiMessage::noteOff (1, 60 + i % 12), i * step + step / 2);
        }
    juce::MidiFile file;
    // The sequence's times are plain clock numbers; this header value is what gives them a length,
    // so it has to agree with the steps that callers pass.
    file.setTicksPerQuarterNote (480);
    file.addTrack (seq);
    juce::MemoryOutputStream out;
    file.writeTo (out);
    return out.getMemoryBlock();
}

// A main view of 1600 x 1000 with its toggles and a two-page score, but no main window. Tests
// attach the score themselves, because some of them need the view without one.
struct SidePanelsFixture : ::testing::Test
{
    std::unique_ptr<CMainView> view;
    // Owned by the fixture, while the view holds plain pointers to them. The view therefore has to
    // be gone before these members are destroyed.
    juce::ToggleButton toggles[(int) TViewToggle::count];
    TShownScore score;

    SidePanelsFixture()
    {
        view = std::make_unique<CMainView>();
        view->setBounds (0, 0, 1600, 1000);
        for (int i = 0; i < (int) TViewToggle::count; ++i)
        {
            // Both directions are needed: the view sets state and tooltips through this pointer,
            // and hears clicks as the button's listener.
            view->toggles.buttons[i] = &toggles[i];
            toggles[i].addListener (view.get());
        }
        score.pageWidth = 9600;
        score.pageHeight = 12800;
        score.pages.assign (2, TShownPage {});
    }
    ~SidePanelsFixture() override
    {
        // The order counts. Listeners come off while the view exists, the score is detached before
        // the view is deleted, and only then do the documents, the link and the remaining
        // process-wide state go.
        for (auto& t : toggles)
            t.removeListener (view.get());
        view->AttachScore (nullptr);
        view.reset();
        Documents().documents.clear();
        Documents().shown = -1;
        SetPlaybackLink (nullptr);
        ResetAll();
    }
    void Finish()
    {
        // A slide takes five ticks. The limit of ten leaves room and keeps a slide that never ends
        // from hanging the test; the checks that follow would fail instead.
        for (int i = 0; i < 10 && view->IsSliding(); ++i)
            view->SlideTick();
    }
    juce::ToggleButton& Toggle (TViewToggle t) { return toggles[(int) t]; }
    void Shot (const juce::String& name)
    {
        test::SaveScreenshot (view->createComponentSnapshot (view->getLocalBounds()), name + ".png");
    }
};
} // namespace

TEST_F (SidePanelsFixture, RightPanelsSlideInFiveTicksOfSixtyPixels)
{
    view->AttachScore (&score);
    struct Case
    {
        int command;
        CPane* panel;
    };
    // The browser first, so that opening the inspector hides it at once.
    view->ToggleClicked (TViewToggle::browser);
    Finish();
    ASSERT_TRUE (view->browserPanel->isVisible());
    ClickViewToggle (cmd::InspectorPanel);
    EXPECT_FALSE (view->browserPanel->isVisible()); // the side's other panel hides at once
    EXPECT_TRUE (view->inspector->isVisible());
    EXPECT_TRUE (Toggle (TViewToggle::inspector).getToggleState());
    EXPECT_FALSE (Toggle (TViewToggle::browser).getToggleState());
    // The right-hand limit of the sliding area, 1584. The panel starts at 1582, almost out of
    // sight, and five steps of 60 bring it to 1282.
    const int e = 1600 - 16;
    EXPECT_EQ (view->inspector->getX(), e - 2);
    for (int tick = 1; tick <= 5; ++tick)
    {
        ASSERT_TRUE (view->IsSliding());
        view->SlideTick();
        EXPECT_EQ (view->inspector->getX(), e - 2 - 60 * tick) << tick;
        if (tick == 2)
            Shot ("side-panels-inspector-sliding");
    }
    EXPECT_FALSE (view->IsSliding());
    // From 1282 the 300 pixels of the panel reach to 1582, leaving 2 pixels before the limit.
    EXPECT_EQ (view->inspector->getBounds(), juce::Rectangle<int> (e - 302, 52, 300, 947));
    // The middle gives up the panel's 300 pixels and those 2: 1564 shrinks to 1262.
    EXPECT_EQ (view->middleWidth, 1600 - 32 - 4 - 302);
    EXPECT_EQ (Toggle (TViewToggle::inspector).getTooltip(), "Close Inspector");
    Shot ("side-panels-inspector-open");
    // Closing: the toggle goes off at once, the panel leaves in five ticks.
    Toggle (TViewToggle::inspector).triggerClick();
    // JUCE delivers triggerClick through the message queue, so the toggle hears nothing until the
    // message loop has run for a moment.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_FALSE (Toggle (TViewToggle::inspector).getToggleState());
    EXPECT_TRUE (view->inspector->isVisible());
    // The middle takes its full width back as soon as closing starts, while the panel is still
    // visible and sliding out.
    EXPECT_EQ (view->middleWidth, 1600 - 32 - 4);
    for (int tick = 1; tick <= 5; ++tick)
        view->SlideTick();
    EXPECT_FALSE (view->inspector->isVisible());
    EXPECT_EQ (Toggle (TViewToggle::inspector).getTooltip(), "Open Inspector");
    Shot ("side-panels-closed");
}

TEST_F (SidePanelsFixture, LeftPanelsShareTheirSideAndGrowByAFifth)
{
    view->AttachScore (&score);
    ClickViewToggle (cmd::ToolPanel);
    Finish();
    ASSERT_TRUE (view->toolPanel->isVisible());
    // 280 is the side panel width that ResetAll restores; 1600 - 32 - 4 - 280 leaves 1284.
    EXPECT_EQ (view->middleWidth, 1600 - 32 - 4 - 280);
    ClickViewToggle (cmd::LibraryView);
    EXPECT_FALSE (view->toolPanel->isVisible()); // at once, no slide
    // A left panel opens by growing from no width, unlike the right ones, which move at full
    // width. Each tick adds a fifth, 56 of 280 pixels.
    EXPECT_EQ (view->libraryPanel->getWidth(), 0);
    view->SlideTick();
    EXPECT_EQ (view->libraryPanel->getWidth(), 280 / 5);
    Finish();
    EXPECT_TRUE (view->libraryPanel->isVisible());
    EXPECT_TRUE (Toggle (TViewToggle::library).getToggleState());
    EXPECT_FALSE (Toggle (TViewToggle::tools).getToggleState());
    Shot ("side-panels-library-open");
}

TEST_F (SidePanelsFixture, AskingForTheStateAPanelHasChangesNothing)
{
    view->AttachScore (&score);
    // Opening or closing a panel rewrites its toggle's tooltip. If this text survives, the call
    // returned before it touched anything.
    Toggle (TViewToggle::inspector).setTooltip ("marker");
    view->ShowPanel (6, false);
    EXPECT_FALSE (view->IsSliding());
    EXPECT_EQ (Toggle (TViewToggle::inspector).getTooltip(), "marker");
}

TEST_F (SidePanelsFixture, NoDocumentClosesPanelsButTheBrowser)
{
    view->AttachScore (&score);
    view->ToggleClicked (TViewToggle::browser);
    Finish();
    // Opened without finishing any slide, so losing the score also has to close a panel that may
    // still be on its way in.
    view->OpenToolPanel();
    view->AttachScore (nullptr);
    EXPECT_TRUE (view->browserPanel->isVisible());
    EXPECT_FALSE (view->toolPanel->isVisible());
    EXPECT_FALSE (Toggle (TViewToggle::tools).isEnabled());
    EXPECT_FALSE (Toggle (TViewToggle::scoreView).isEnabled());
    EXPECT_FALSE (view->closeBox.isVisible());
}

TEST_F (SidePanelsFixture, TooltipsNameTheKeyOnlyWhenOneIsMapped)
{
    // An empty key must not leave a pair of empty brackets behind the text.
    EXPECT_EQ (ToggleTooltip ("Open Tools Panel", ""), "Open Tools Panel");
    EXPECT_EQ (ToggleTooltip ("Open Tools Panel", "Shift+T"), "Open Tools Panel (Shift+T)");
    view->AttachScore (&score);
    view->UpdateToggleTooltips(); // no main window: no keys
    EXPECT_EQ (Toggle (TViewToggle::tools).getTooltip(), "Open Tools Panel");
    EXPECT_EQ (Toggle (TViewToggle::pageLinear).getTooltip(), "Switch to Linear View");
    EXPECT_EQ (Toggle (TViewToggle::dataView).getTooltip(), "Open Data View");
    EXPECT_EQ (Toggle (TViewToggle::mixer).getTooltip(), "Open Mixer");
    EXPECT_EQ (view->closeBox.getTooltip(), "Close Score");
}

TEST_F (SidePanelsFixture, DataViewAndMixerToggle)
{
    view->AttachScore (&score);
    // The data view replaces the score pane and uses the lower container. The same command given
    // again goes back to the score view and hides that container.
    ClickViewToggle (cmd::DataView);
    EXPECT_TRUE (view->dataViewOpen);
    EXPECT_TRUE (view->trackViewContainer->isVisible());
    EXPECT_FALSE (view->scorePane->isVisible());
    EXPECT_TRUE (view->lowerContainer->isVisible());
    EXPECT_TRUE (Toggle (TViewToggle::dataView).getToggleState());
    ClickViewToggle (cmd::DataView);
    EXPECT_TRUE (view->scoreViewOpen);
    EXPECT_FALSE (view->lowerContainer->isVisible());
    // The mixer uses the same lower container but keeps the splitter, so the two views share the
    // height.
    ClickViewToggle (cmd::MixerView);
    EXPECT_TRUE (view->mixerShown);
    EXPECT_TRUE (view->lowerContainer->isVisible());
    EXPECT_TRUE (view->splitter->isVisible());
    EXPECT_TRUE (Toggle (TViewToggle::mixer).getToggleState());
    // Splitter double clicks: the first collapses the lower view, the second restores it.
    const int lower = view->lowerContainer->getHeight();
    // Were the lower view already collapsed, the next check would pass without the toggle doing
    // anything.
    ASSERT_GT (lower, 1);
    view->ToggleSplit();
    EXPECT_LE (view->lowerContainer->getHeight(), 1);
    view->ToggleSplit();
    // The split is kept as a floating-point percentage, so the restored height may differ by
    // rounding.
    EXPECT_NEAR (view->lowerContainer->getHeight(), lower, 2);
    Shot ("main-view-mixer-split");
}

TEST_F (SidePanelsFixture, ASplitOfNoHeightChangesNothing)
{
    view->AttachScore (&score);
    ClickViewToggle (cmd::MixerView);
    // With no height there is nothing to take a percentage of. The stored split must keep its
    // exact value, or the layout would be lost when the window grows again.
    view->setBounds (0, 0, 1600, 0);
    const float before = view->splitPercent;
    view->ToggleSplit();
    EXPECT_EQ (view->splitPercent, before);
}

TEST_F (SidePanelsFixture, StashHidesAndRestoresTheFivePanels)
{
    view->AttachScore (&score);
    view->OpenToolPanel();
    // Shown directly, without its toggle or a slide: stashing goes by what is visible.
    view->inspector->setVisible (true);
    // False hides the panels and remembers which were visible; true brings back those.
    view->StashPanels (false);
    EXPECT_FALSE (view->toolPanel->isVisible());
    EXPECT_FALSE (view->inspector->isVisible());
    view->StashPanels (true);
    EXPECT_TRUE (view->toolPanel->isVisible());
    EXPECT_TRUE (view->inspector->isVisible());
}

TEST_F (SidePanelsFixture, FitZoomOfTinyPagesKeepsTheZoom)
{
    view->AttachScore (&score);
    score.pageZoom = 100;
    // At 16 units to the pixel a page of 10 units rounds down to nothing, so no sensible zoom can
    // be worked out and the old one stays.
    score.pageWidth = 10;
    score.pageHeight = 10;
    view->FitZoom (3);
    EXPECT_EQ (score.pageZoom, 100);
    score.pageWidth = 9600;
    score.pageHeight = 12800;
    view->FitZoom (1);
    const int vw = view->pageViewport->getWidth();
    // At zoom z a page is 600 * (z + 25) / 100 pixels wide, which is why 25 is taken off at the
    // end. With 11 pixels beside the page, a view 1222 wide gives 122200 / 611 - 25 = 175. The
    // result is held between 25 and 800.
    EXPECT_EQ (score.pageZoom, juce::jlimit (25, 800, vw * 100 / (9600 / 16 + 11) - 25));
}

TEST_F (SidePanelsFixture, TheZoomToolsBandFillsTheViewAndAClickZoomsInAStep)
{
    view->AttachScore (&score);
    InstallMainViewHooks(); // the zoom tool's band reaches the main view through its hook
    // Calling an empty std::function would throw, so the test stops here if the hook was not
    // installed.
    ASSERT_TRUE (ScoreViews().zoomToRect);
    const int vw = view->pageViewport->getWidth(), vh = view->pageViewport->getHeight();
    struct Case
    {
        int zoom, w, h;
    };
    // An ordinary band, one about half the view's width, one a single pixel high, and one four
    // times the size of the view, which has to zoom out.
    for (const auto& c : {Case {100, 200, 100}, Case {100, (vw - 32) / 2, vh - 32}, Case {75, 50, 1}, Case {400, vw * 4, vh * 4}})
    {
        SCOPED_TRACE (juce::String (c.zoom) + " " + juce::String (c.w) + "x" + juce::String (c.h));
        score.pageZoom = (int16_t) c.zoom;
        ScoreViews().zoomToRect ({10, 10, c.w, c.h});
        // How many percent the band can grow in each direction, with 32 pixels kept free and the
        // quotient rounded. In a view of 832 x 432 a band of 200 x 100 gives 400 both ways.
        const int rv = ((vh - 32) * 100 + c.h / 2 - 1) / c.h, rh = ((vw - 32) * 100 + c.w / 2 - 1) / c.w;
        // The smaller ratio wins so that the band fits in both directions. It is cut to a multiple
        // of ten and lowered by 5: 400 becomes 395, which takes zoom 100 to 395.
        const int r = std::min (rv, rh) / 10 * 10 - 5;
        EXPECT_EQ (score.pageZoom, juce::jlimit (25, 800, (c.zoom * r + 49) / 100));
    }
    score.pageZoom = 50;
    ScoreViews().zoomToRect ({10, 10, 50, 1});
    EXPECT_EQ (score.pageZoom, 800) << "a band one pixel high zooms as far as allowed";
    score.pageZoom = 103;
    score.zoomMode = 2;
    // A band without size counts as a click. It must not reach the ratios above, which would
    // divide by zero.
    ScoreViews().zoomToRect ({40, 40, 0, 0});
    EXPECT_EQ (score.pageZoom, 105);
    EXPECT_EQ (score.zoomMode, 0) << "a click ends the fitting zoom";
}

TEST_F (SidePanelsFixture, DropsOpenOnlyTheFirstFile)
{
    auto dir = juce::File::createTempFile ("kantorel-drop");
    dir.createDirectory();
    // The third is a folder with a MIDI extension, to show that a fitting name alone does not get
    // a drop opened.
    const auto a = dir.getChildFile ("a.mid"), b = dir.getChildFile ("b.mid"), folder = dir.getChildFile ("x.mid");
    const auto bytes = MakeMidi (4, 480);
    a.replaceWithData (bytes.getData(), bytes.getSize());
    b.replaceWithData (bytes.getData(), bytes.getSize());
    folder.createDirectory();
    // Interest depends on the extension alone, in either case of letters; the second name does not
    // exist on disk. An empty list is refused.
    EXPECT_TRUE (view->isInterestedInFileDrag ({ a.getFullPathName() }));
    EXPECT_TRUE (view->isInterestedInFileDrag ({ "c.KNTX" }));
    EXPECT_FALSE (view->isInterestedInFileDrag ({ "c.xml" }));
    EXPECT_FALSE (view->isInterestedInFileDrag ({}));
    // The attempts are counted below, so earlier entries must not add to them.
    Documents().openAttempts.clear();
    // What the open says of the file is not asked here (no message box waits for a click).
    Files().showMessage = [] (const juce::String&, const juce::String&) {};
    view->filesDropped ({ folder.getFullPathName() }, 0, 0);
    EXPECT_TRUE (Documents().openAttempts.isEmpty());
    // The attempt is noted whether or not the load succeeds, so this checks which file was chosen,
    // not what became of it.
    view->filesDropped ({ a.getFullPathName(), b.getFullPathName() }, 0, 0);
    ASSERT_EQ (Documents().openAttempts.size(), 1);
    EXPECT_EQ (Documents().openAttempts[0], a);
    dir.deleteRecursively();
}

// ---- the panel container -------------------------------------------------------------

namespace
{
// The smallest possible panel container: it records the tabs it is asked to select and has no
// pages, so pressing and painting must cope with a null page.
struct TabPanel : CPanelContainer
{
    juce::Array<int> selected;
    juce::String GetTabName (int i) override { return "T" + juce::String (i); }
    void SelectTab (int i) override { selected.add (i); }
    juce::Component* GetPage (int) override { return nullptr; }
};
} // namespace

TEST (PanelContainer, PressesSelectTheTabUnderThem)
{
    struct Case
    {
        int width, tabs, x;
        int selected; // -1: none
    };
    // Tabs share the width in whole pixels. 300 over 3 tabs gives 100 each, so x = 150 is tab 1.
    // At width 301 the tabs are still 100 wide and x = 300 lies in the pixel left over, so none is
    // selected. At width 2 three tabs have no width at all, and the press must not divide by it.
    for (const auto& c : { Case { 300, 3, 150, 1 }, Case { 300, 1, 299, 0 }, Case { 301, 3, 300, -1 }, Case { 2, 3, 1, -1 },
                           Case { 300, 4, 0, 0 } })
    {
        TabPanel panel;
        panel.tabCount = c.tabs;
        panel.setBounds (0, 0, c.width, 200);
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), { (float) c.x, 5.0f }, {}, 1.0f, 0.0f,
                                  0.0f, 0.0f, 0.0f, &panel, &panel, juce::Time(), { (float) c.x, 5.0f }, juce::Time(), 1, false);
        // Called directly with a made-up event, so the result comes straight from the position and
        // needs no window or message loop.
        panel.mouseDown (e);
        if (c.selected < 0)
            EXPECT_TRUE (panel.selected.isEmpty()) << c.width << " " << c.x;
        else
        {
            ASSERT_EQ (panel.selected.size(), 1);
            EXPECT_EQ (panel.selected[0], c.selected);
            EXPECT_EQ (panel.currentTab, c.selected);
        }
        juce::Image image (juce::Image::ARGB, juce::jmax (1, c.width), 200, true);
        juce::Graphics g (image);
        panel.paint (g); // narrow panels draw no tab of any width
    }
}

TEST (PanelContainer, ARightwardSwipeCloses)
{
    struct Case
    {
        float dx, dy;
        bool closes;
    };
    // The cases follow the rule dx > 2 * dy, with dy keeping its sign: 11 against 10 closes, 10
    // against 10 does not, and 1 against -6 does. A move to the left or no move at all never
    // closes.
    for (const auto& c : { Case { 11, 5, true }, Case { 10, 5, false }, Case { 0, 0, false }, Case { -20, 0, false },
                           Case { 1, -3, true } })
    {
        TabPanel panel;
        int closed = 0;
        panel.onSwipeClose = [&] { ++closed; };
        EXPECT_EQ (panel.Swipe (c.dx, c.dy), c.closes) << c.dx << " " << c.dy;
        EXPECT_EQ (closed, c.closes ? 1 : 0);
    }
}

TEST_F (SidePanelsFixture, InspectorSlidesBetweenPages)
{
    auto& info = *view->inspector;
    info.setBounds (0, 0, 300, 600);
    EXPECT_EQ (info.GetTabName (2), "Expressions");
    EXPECT_EQ (info.currentPage, info.GetPage (0));
    info.SelectTab (0); // the shown tab: nothing moves
    EXPECT_EQ (info.GetPage (0)->getX(), 0);
    info.SelectTab (2);
    EXPECT_EQ (info.currentTab, 2);
    EXPECT_EQ (info.currentPage, info.GetPage (2));
    // The change of page is animated, so currentTab and currentPage already name the new page
    // while it is still moving into place.
    EXPECT_TRUE (juce::Desktop::getInstance().getAnimator().isAnimating (info.GetPage (2)));
    // An index beyond the last tab is ignored and leaves the shown page as it was.
    info.SelectTab (7);
    EXPECT_EQ (info.currentPageIndex, 2);
    int refreshed = 0;
    // The hook is called once for each page, so the count tells how many were refreshed.
    PanelContent().refreshInspectorPage = [&] (int, juce::Component&) { ++refreshed; };
    info.ShowPane (true);
    EXPECT_EQ (refreshed, 3); // every page, not only the shown one
}

// ---- the browser ---------------------------------------------------------------------

TEST (BrowserFilter, TabsListTheirExtensions)
{
    struct Case
    {
        const char* name;
        bool scores, templates, xml, midi;
    };
    // The filter numbers 0 to 3 stand for scores, templates, XML and MIDI. Letter case is ignored,
    // a template extension is accepted under scores as well, and the extension is taken from the
    // last part of the path, so a folder called dir.mid does not make its file a MIDI file.
    for (const auto& c : { Case { "a.KNTX", true, true, false, false }, Case { "a.knt", true, false, false, false },
                           Case { "b.XML", false, false, true, false }, Case { "c.midi", false, false, false, false },
                           Case { "d.mid", false, false, false, true }, Case { "dir.mid/file", false, false, false, false },
                           Case { "noext", false, false, false, false } })
    {
        EXPECT_EQ (BrowserAccepts (0, c.name), c.scores) << c.name;
        EXPECT_EQ (BrowserAccepts (1, c.name), c.templates) << c.name;
        EXPECT_EQ (BrowserAccepts (2, c.name), c.xml) << c.name;
        EXPECT_EQ (BrowserAccepts (3, c.name), c.midi) << c.name;
    }
}

TEST_F (SidePanelsFixture, TemplatesTabKeepsTheRootOfTheOthers)
{
    auto& browser = *view->browserPanel;
    auto dir = juce::File::createTempFile ("kantorel-browse");
    dir.createDirectory();
    // The tree's root and the saved root start out equal. The templates tab then moves only the
    // tree; if it overwrote the saved root too, the MIDI tab could not return to this folder.
    browser.tree->SetRootFolder (dir);
    browser.savedRoot = dir;
    browser.SelectTab (1);
    EXPECT_EQ (browser.tree->getRoot(), GetDataFolder ("Templates"));
    browser.SelectTab (3);
    EXPECT_EQ (browser.tree->getRoot(), dir);
    EXPECT_EQ (browser.tree->filterIndex, 3);
    EXPECT_EQ (browser.currentTab, 3);
    dir.deleteRecursively();
}

namespace
{
// Adds an open document and makes it the shown one by pointing the index at the end of the list.
// The list owns it, so a reference to its score is valid only until the list is cleared.
void ShowDocument (int tracks, int bars)
{
    auto doc = std::make_unique<TShownScore>();
    doc->document = std::make_unique<CScore>();
    doc->document->BuildEmpty (tracks, bars);
    Documents().documents.push_back (std::move (doc));
    Documents().shown = (int) Documents().documents.size() - 1;
}
} // namespace

TEST_F (SidePanelsFixture, PreviewPlaysThroughTheCurrentTrack)
{
    RecordingLink link;
    SetPlaybackLink (&link);
    ShowDocument (2, 4);
    CPlayMidiFile player;
    const auto bytes = MakeMidi (3, 480);
    ASSERT_TRUE (player.LoadBytes (bytes.getData(), bytes.getSize()));
    // An on and an off for each of the three notes; the tempo is not among the events.
    ASSERT_EQ (player.events.size(), 6u);
    player.StartPreview();
    player.Tick(); // the note at clock 0 sounds in the first 10 ms
    ASSERT_EQ (link.sent.size(), 1u);
    EXPECT_EQ (link.sent[0].status & 0xf0, 0x90);
    EXPECT_EQ (link.sent[0].data1, 60);
    // The last note ends at clock 1200, which is 1.25 seconds or about 125 ticks of 10 ms. The
    // limit of 400 only guards against a player that never stops.
    for (int i = 0; i < 400 && player.IsPlaying(); ++i)
        player.Tick();
    EXPECT_FALSE (player.IsPlaying());
    EXPECT_EQ (link.sent.size(), 6u + 1u); // six notes and the All Notes Off
}

TEST_F (SidePanelsFixture, PreviewStopsWhenItsDocumentGoes)
{
    RecordingLink link;
    SetPlaybackLink (&link);
    ShowDocument (2, 4);
    auto& doc = *ShownScore()->document;
    // Distinct ids let the player recognise its track again. It starts on track 0, the current
    // one, with id 10.
    doc.GetTracks()[0].uniqueId = 10;
    doc.GetTracks()[1].uniqueId = 11;
    doc.SetCurrent (0, 0, 0);
    CPlayMidiFile player;
    const auto bytes = MakeMidi (8, 480);
    ASSERT_TRUE (player.LoadBytes (bytes.getData(), bytes.getSize()));
    player.StartPreview();
    player.Tick();
    const auto before = link.sent.size();
    // The track it plays through is deleted: nothing more is sent to it.
    doc.GetTracks()[0].uniqueId = 99;
    // 60 ticks are 0.6 seconds. The first note's end at 0.25 s and the second note's start at 0.5
    // s fall within them, so silence here means messages were held back and not that none were
    // due.
    for (int i = 0; i < 60; ++i)
        player.Tick();
    EXPECT_EQ (link.sent.size(), before);
    // The document is closed: the preview ends at the next tick, reading nothing of it.
    Documents().documents.clear();
    Documents().shown = -1;
    player.Tick();
    EXPECT_FALSE (player.IsPlaying());
}

TEST (PreviewPlayer, BadFilesGiveNoPreview)
{
    CPlayMidiFile player;
    // A file without notes is still valid: it loads, but with nothing to play. This differs from
    // the broken files below, where loading itself fails.
    const auto meta = MakeMidi (0, 480, true);
    EXPECT_TRUE (player.LoadBytes (meta.getData(), meta.getSize()));
    EXPECT_TRUE (player.events.empty());
    EXPECT_FALSE (player.LoadBytes ("", 0));
    // The length is given because the text contains zero bytes. The header announces six more
    // bytes, but the data ends right after that.
    EXPECT_FALSE (player.LoadBytes ("MThd\0\0\0\6", 8));
    auto cut = MakeMidi (50, 120);
    EXPECT_FALSE (player.LoadBytes (cut.getData(), cut.getSize() / 2)); // its track runs past the bytes
    // A failed load must not leave behind the notes it had read before the cut.
    EXPECT_TRUE (player.events.empty());
}

// ---- the gesture tracker -------------------------------------------------------------

namespace
{
// Records the gestures it receives and accepts all of them. For a pinch, a holds the scale and b
// is 1 when it is horizontal; for a pan, a and b are the two distances and the centre stays empty.
struct Target : CGestureTarget
{
    struct Call
    {
        bool pinch;
        float a, b;
        juce::Point<int> centre;
    };
    std::vector<Call> calls;
    bool PinchGesture (juce::Point<int> c, float scale, bool horizontal) override
    {
        calls.push_back ({ true, scale, horizontal ? 1.0f : 0.0f, c });
        return true;
    }
    bool PanGesture (float dx, float dy) override
    {
        calls.push_back ({ false, dx, dy, {} });
        return true;
    }
    juce::Component* GestureComponent() override { return nullptr; }
};

// Builds a pointer record from plain numbers, so that tests control time themselves. The time of
// the event comes before the time of the press, and the last value is how long the press has been
// held.
TPointerRecord P (int index, bool touch, int x, int y, int64_t now, int64_t down, int length = 0)
{
    return { index, touch, { x, y }, now, down, length };
}
} // namespace

TEST (GestureTracker, AMousePressIsNotTaken)
{
    // The tracker is process-wide. Emptying it first keeps a pointer left by another test from
    // counting as a second finger.
    GestureTracker() = {};
    Target t;
    EXPECT_FALSE (GestureMouseDown (P (0, false, 10, 10, 1000, 1000), t));
    // The button has been held for 400 ms before this drag, so it is left to ordinary mouse
    // handling. The same kind of movement right after the press is taken as a pan further down.
    EXPECT_FALSE (GestureMouseDrag (P (0, false, 30, 10, 1400, 1000, 400), t));
    EXPECT_FALSE (GestureMouseUp (P (0, false, 30, 10, 1500, 1000), t));
    EXPECT_TRUE (t.calls.empty());
}

TEST (GestureTracker, TwoTouchesPinchAtTheirMidpoint)
{
    GestureTracker() = {};
    Target t;
    EXPECT_TRUE (GestureMouseDown (P (1, true, 100, 100, 0, 0), t));
    EXPECT_TRUE (GestureMouseDown (P (2, true, 200, 100, 0, 0), t));
    // The distance between the fingers grows from 100 to 110, a scale of 1.1, and their midpoint
    // is (100 + 210) / 2 = 155. They lie side by side, so the pinch is horizontal.
    EXPECT_TRUE (GestureMouseDrag (P (2, true, 210, 100, 5, 0), t));
    ASSERT_EQ (t.calls.size(), 1u);
    EXPECT_TRUE (t.calls[0].pinch);
    EXPECT_NEAR (t.calls[0].a, 1.1f, 1e-5);
    EXPECT_EQ (t.calls[0].b, 1.0f);
    EXPECT_EQ (t.calls[0].centre, juce::Point<int> (155, 100));
    // Each finger has to be released on its own; only after the second release is the tracker
    // empty.
    EXPECT_TRUE (GestureMouseUp (P (1, true, 100, 100, 9, 0), t));
    EXPECT_TRUE (GestureMouseUp (P (2, true, 210, 100, 9, 0), t));
    EXPECT_TRUE (GestureTracker().pointers.empty());
}

TEST (GestureTracker, TwoTouchesOnOneSpotMakeNoPinch)
{
    GestureTracker() = {};
    Target t;
    GestureMouseDown (P (1, true, 50, 50, 0, 0), t);
    GestureMouseDown (P (2, true, 50, 50, 0, 0), t);
    EXPECT_TRUE (GestureMouseDrag (P (2, true, 60, 50, 1, 0), t)); // last distance 0: skipped
    EXPECT_TRUE (t.calls.empty());
    // The skipped step still stored its distance of 10, which is what this one is measured
    // against.
    EXPECT_TRUE (GestureMouseDrag (P (2, true, 70, 50, 2, 0), t)); // 20 / 10
    ASSERT_EQ (t.calls.size(), 1u);
    EXPECT_FLOAT_EQ (t.calls[0].a, 2.0f);
}

TEST (GestureTracker, QuickDragsPanAndFling)
{
    struct Case
    {
        int releaseDx, releaseDy;
        int64_t releaseAt;
        bool flings;
        // Speeds are per second, counted from the press: a release after 100 ms multiplies the
        // distance by 10. A release at time 0 counts as 1 ms, a factor of 1000, so nothing is
        // divided by zero. A movement of 5 pixels, or a release after 600 ms, gives no fling.
        float flingX, flingY;
    };
    // Press at t = 0, one drag step of 2 pixels at t = 10, release after it.
    for (const auto& c : { Case { 30, 5, 100, true, 50 * 10.0f, 5 * 10.0f }, Case { 5, 0, 100, false, 0, 0 },
                           Case { 0, 60, 100, true, 0, 60 * 10.0f }, Case { 30, 0, 600, false, 0, 0 },
                           Case { 30, 0, 0, true, 50 * 1000.0f, 0 } })
    {
        GestureTracker() = {};
        Target t;
        // The press is not claimed, so a plain click still reaches its component, but it is
        // remembered for the drag that may follow.
        EXPECT_FALSE (GestureMouseDown (P (0, false, 100, 100, 0, 0), t));
        EXPECT_TRUE (GestureMouseDrag (P (0, false, 102, 100, 10, 0, 0), t));
        ASSERT_EQ (t.calls.size(), 1u);
        EXPECT_FALSE (t.calls[0].pinch);
        EXPECT_EQ (t.calls[0].a, 4.0f); // twice the step
        EXPECT_TRUE (GestureMouseUp (P (0, false, 102 + c.releaseDx, 100 + c.releaseDy, c.releaseAt, 0), t));
        // The first call is the pan from the drag; a fling arrives as one more pan when the
        // pointer is released.
        ASSERT_EQ (t.calls.size(), c.flings ? 2u : 1u) << c.releaseDx << " " << c.releaseAt;
        if (c.flings)
        {
            EXPECT_FLOAT_EQ (t.calls[1].a, c.flingX);
            EXPECT_FLOAT_EQ (t.calls[1].b, c.flingY);
            EXPECT_TRUE (std::isfinite (t.calls[1].a));
        }
    }
}

// ---- the main key handler ------------------------------------------------------------

TEST_F (SidePanelsFixture, MainKeysRouteInTheirOrder)
{
    juce::StringArray log;
    auto& r = MainKeyRoutes();
    r.scoreViewOpen = [] { return true; };
    r.record = [&] { log.add ("record"); };
    r.pageKeys = [&] (const juce::KeyPress&) { log.add ("page"); };
    r.paletteKeyDialog = [&] (bool art) { log.add (art ? "articulations" : "dynamics"); };
    r.toggleEventList = [&] { log.add ("events"); };
    // The answers of the next three routes decide how far a key travels: this one keeps g, step
    // input keeps s, and the score takes whatever is left. The log shows each route that was
    // asked, not just the one that took the key.
    r.graphicEditorKey = [&] (const juce::KeyPress& k)
    {
        log.add ("graphic");
        return k.getTextCharacter() == 'g';
    };
    r.stepInputKey = [&] (const juce::KeyPress& k)
    {
        log.add ("step");
        return k.getTextCharacter() == 's';
    };
    r.scoreKey = [&] (const juce::KeyPress&)
    {
        log.add ("score");
        return true;
    };
    struct Case
    {
        juce::KeyPress key;
        const char* routes;
        bool handled;
    };
    const auto ctrl = juce::ModifierKeys::ctrlModifier;
    // A normal key asks the graphic editor, then step input, then the score, and stops at the
    // first that takes it: s gives "graphic step". Escape asks step input first. X with Ctrl and
    // the Tab key reach no route and stay unhandled, so others can use them.
    const Case cases[] = {
        { juce::KeyPress (juce::KeyPress::pageDownKey), "page", true },
        { juce::KeyPress (juce::KeyPress::homeKey, ctrl, 0), "page", true },
        { juce::KeyPress ('x', ctrl, 'x'), "", false },
        { juce::KeyPress ('x', 0, 'x'), "dynamics", true },
        { juce::KeyPress ('X', juce::ModifierKeys::shiftModifier, 'X'), "articulations", true },
        { juce::KeyPress (juce::KeyPress::F11Key), "events", true },
        { juce::KeyPress (juce::KeyPress::escapeKey), "step graphic score", true },
        { juce::KeyPress ('g', 0, 'g'), "graphic", true },
        { juce::KeyPress ('s', 0, 's'), "graphic step", true },
        { juce::KeyPress ('q', 0, 'q'), "graphic step score", true },
        { juce::KeyPress (juce::KeyPress::tabKey), "", false },
    };
    for (const auto& c : cases)
    {
        log.clear();
        EXPECT_EQ (HandleMainKey (c.key), c.handled) << c.key.getTextDescription();
        EXPECT_EQ (log.joinIntoString (" "), c.routes) << c.key.getTextDescription();
    }
    // Return records only with a score; it is handled either way.
    log.clear();
    // No document has been opened yet, so the key is taken but nothing is recorded.
    EXPECT_TRUE (HandleMainKey (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (log.joinIntoString (" "), "");
    ShowDocument (1, 2);
    EXPECT_TRUE (HandleMainKey (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (log.joinIntoString (" "), "record");
    EXPECT_TRUE (MainKeys().shift == false && MainKeys().ctrl == false);
}

TEST_F (SidePanelsFixture, TheSwallowFlagTakesOneRelease)
{
    MainKeys().swallowKeyRelease = true;
    // A key going down neither uses up the flag nor is swallowed. The first release is taken and
    // clears the flag, so the second passes through again.
    EXPECT_FALSE (view->keyStateChanged (true));
    EXPECT_TRUE (view->keyStateChanged (false));
    EXPECT_FALSE (view->keyStateChanged (false));
}

TEST (SidePanelShell, TheToolPanelHearsEachTimeItsContainerHides)
{
    // The hooks refer to these variables, so they are declared outside the block and outlive the
    // view, whose removal may hide the panel once more.
    int hidden = 0;
    juce::Component* told = nullptr;
    PanelContent().toolPanel = [] { return std::make_unique<juce::Component>(); };
    PanelContent().toolPanelHidden = [&] (juce::Component& c)
    {
        ++hidden;
        told = &c;
    };
    TShownScore score;
    score.pages.assign (1, TShownPage {});
    {
        CMainView view;
        view.setBounds (0, 0, 1600, 1000);
        view.AttachScore (&score);
        view.ShowView (0);
        const auto finish = [&view]
        {
            for (int i = 0; i < 10 && view.IsSliding(); ++i)
                view.SlideTick();
        };
        view.ShowPanel (2, true);
        finish();
        ASSERT_TRUE (view.toolPanel->isVisible());
        EXPECT_EQ (hidden, 0) << "opening hides nothing";
        view.ShowPanel (2, false);
        finish();
        EXPECT_FALSE (view.toolPanel->isVisible());
        // At least one, since closing may report more than once. The exact check comes later and
        // counts from the number reached here.
        EXPECT_GE (hidden, 1);
        EXPECT_EQ (told, view.toolPanel->GetContent());
        const int afterClose = hidden;
        view.ShowPanel (2, true);
        finish();
        view.ShowPanel (3, true); // the library panel takes the left side at once
        EXPECT_FALSE (view.toolPanel->isVisible());
        EXPECT_EQ (hidden, afterClose + 1);
        view.AttachScore (nullptr);
    }
    // Drops the hooks that refer to this test's variables before the real ones are installed.
    ResetAll();

    // The real tool panel repaints the main view when its container closes.
    InstallToolPanelPages();
    int repaints = 0;
    Panels().services.repaintMainView = [&] { ++repaints; };
    auto content = PanelContent().toolPanel();
    ASSERT_TRUE (PanelContent().toolPanelHidden);
    // Called directly on the content, without a main view, so the one repaint can only come from
    // the hook itself.
    PanelContent().toolPanelHidden (*content);
    EXPECT_EQ (repaints, 1);
    // The content is deleted before the reset, while the panel services it was built with are
    // still in place.
    content.reset();
    ResetAll();
}
