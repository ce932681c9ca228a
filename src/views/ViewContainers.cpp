/*
 * Builds the two containers of the linear views and wires their parts together through plain
 * pointers. CTrackView polls the shown score on a timer, compares it with the values kept by the
 * last Refresh() and refreshes when one differs; resized() then places headers, list and grid.
 * CMixerPane shows its mixer and info panel in step with its own visibility. Both enter themselves
 * in ViewContainers() when built and withdraw when destroyed.
 */
#include "views/ViewContainers.h"

#include "model/Score.h"
#include "playback/Transport.h"
#include "views/LinearLayout.h"
#include "widgets/Theme.h"

namespace kantorel
{
ViewContainersState& ViewContainers()
{
    static ViewContainersState state;
    return state;
}

CTrackView::CTrackView()
{
    setName ("Track View");
    // The false keeps ownership here: data is a member, so the viewport must not delete it.
    viewport.setViewedComponent (&data, false);
    viewport.list = &list;
    viewport.header = &dataHeader;
    viewport.data = &data;
    data.viewport = &viewport;
    list.viewport = &viewport;
    listHeader.viewport = &viewport;
    dataHeader.viewport = &viewport;
    // A loop dragged in the header shows on the grid's play area at once.
    dataHeader.onLoopChanged = [this] { data.repaint(); };
    addAndMakeVisible (list);
    addAndMakeVisible (viewport);
    listHeader.setAlwaysOnTop (true);
    dataHeader.setAlwaysOnTop (true);
    addAndMakeVisible (listHeader);
    addAndMakeVisible (dataHeader);
    ViewContainers().trackView = this;
    startTimer (100);
}

CTrackView::~CTrackView()
{
    stopTimer();
    // Clears the entry only while it still names this view, so a view registered since then keeps
    // its own.
    if (ViewContainers().trackView == this)
        ViewContainers().trackView = nullptr;
}

void CTrackView::paint (juce::Graphics& g)
{
    g.fillAll (ThemeColour (ThemeRole::GroupBack).darker (0.25f));
}

void CTrackView::resized()
{
    const int headerHeight = 40 + GetLaneAreaHeight();
    listHeader.setBounds (0, 0, 280, headerHeight);
    dataHeader.setBounds (280, 0, std::max (0, getWidth() - 280), headerHeight);
    // The list lies outside the viewport and follows its vertical scroll through data.getY(): with
    // a header of 40 and the grid scrolled down by 200, its top is at -160 and the upper rows
    // slide under the header.
    list.setBounds (0, headerHeight + data.getY(), 280, std::max (GetTotalTrackHeight() + 10000, getHeight()));
    viewport.setBounds (280, headerHeight, std::max (0, getWidth() - 280), std::max (0, getHeight() - headerHeight));
}

void CTrackView::Refresh()
{
    auto* score = LinearScore();
    shownScore = score;
    shownTracks = score != nullptr ? score->GetTracks().Count() : -1;
    shownBars = score != nullptr ? score->GetBars().Count() : -1;
    // Packs undo index and count into one number: index 3 and count 5 give 3 + 5 * 4096 = 20483.
    // timerCallback() must use the same formula, or it would refresh at every tick.
    shownUndo = score != nullptr ? score->GetUndoIndex() + score->GetUndoCount() * 4096 : -1;
    shownLanes = CountLanes();
    // Rows that exist keep their height and added ones get trackHeight. Done before resized(),
    // which asks for the total height.
    if (score != nullptr)
        LinearViews().rowHeights.resize ((size_t) score->GetTracks().Count(), LinearViews().trackHeight);
    resized();
    viewport.Refresh();
    list.Refresh();
    listHeader.repaint();
    dataHeader.repaint();
    data.repaint();
}

void CTrackView::timerCallback()
{
    // Changes made while hidden are picked up by visibilityChanged().
    if (! isShowing())
        return;
    auto* score = LinearScore();
    const int undo = score != nullptr ? score->GetUndoIndex() + score->GetUndoCount() * 4096 : -1;
    if (score != shownScore || (score != nullptr && (score->GetTracks().Count() != shownTracks || score->GetBars().Count() != shownBars
                                                     || undo != shownUndo))
        || CountLanes() != shownLanes)
        Refresh();
    const bool playing = GetTransportState() != 0;
    // After playback stops, bar -1 is sent once, because wasPlaying is false from then on.
    if (playing && score != nullptr)
        data.SetPlayPosition (score->GetCurrentPos().bar, score->GetCurrentPos().clock);
    else if (wasPlaying)
        data.SetPlayPosition (-1, 0);
    wasPlaying = playing;
}

CMixerPane::CMixerPane()
{
    setName ("Lower Container");
    mixer.viewport = &mixerViewport;
    mixer.info = &info;
    info.view = &mixer;
    mixerViewport.setViewedComponent (&mixer, false);
    mixerViewport.setScrollBarsShown (true, true);
    mixerViewport.onScroll = [this] (int y)
    {
        // The info panel is not inside the viewport, so it gets the offset by hand; its bounds
        // stay the same, hence the direct call of resized().
        info.scrollY = y;
        info.resized();
    };
    // Both start hidden until ShowMixer() shows them.
    addChildComponent (mixerViewport);
    addChildComponent (info);
    ViewContainers().lower = this;
}

CMixerPane::~CMixerPane()
{
    if (ViewContainers().lower == this)
        ViewContainers().lower = nullptr;
}

void CMixerPane::resized()
{
    const int infoWidth = 260;
    mixerViewport.setBounds (0, 0, std::max (0, getWidth() - infoWidth), getHeight());
    info.setBounds (std::max (0, getWidth() - infoWidth), 0, infoWidth, getHeight());
    // Never lower than the strips: a low pane scrolls them rather than cutting their tops.
    mixer.setSize (std::max (mixer.getWidth(), 1),
                   std::max (kStripsHeight, getHeight() - mixerViewport.getScrollBarThickness()));
    mixer.RebuildStrips();
}

void CMixerPane::ShowMixer (bool show)
{
    mixerViewport.setVisible (show);
    info.setVisible (show);
    if (show)
    {
        resized();
        info.UpdateAddGroupButton();
        mixer.RebuildStrips();
    }
}

void CTrackView::visibilityChanged()
{
    if (isVisible())
        Refresh();
}

void CMixerPane::visibilityChanged()
{
    ShowMixer (isVisible());
}

std::unique_ptr<juce::Component> MakeTrackView()
{
    return std::make_unique<CTrackView>();
}

std::unique_ptr<juce::Component> MakeMixerPane()
{
    return std::make_unique<CMixerPane>();
}
} // namespace kantorel
