/*
 * Turns one measure of a score into lines of text and shows them in a floating window. While the
 * window is visible, a timer asks the source for the score, the measure and the zoom, and the two
 * functions that read the measure build a header record and a list of rows from them. The header
 * and the list compare the new values with those they hold and repaint on a difference, so
 * frequent polling causes no needless drawing. Without a score, or with an empty one, default
 * values go down the same path and clear the display.
 */
#include "views/EventList.h"

#include "items/BeatChart.h"
#include "items/Data.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/RawNote.h"
#include "model/Bar.h"
#include "model/Score.h"
#include "model/TrkBar.h"

#include <algorithm>

namespace kantorel
{
namespace
{
juce::String Num (int v) { return juce::String (v); }

// The heads a note record really holds: its head count, limited to the record's size.
int SafeHeadCount (const CRawNote& note)
{
    // A record shorter than its fixed part would give a negative room. The limit at 0 keeps the
    // upper bound of the clamp from falling below its lower bound, which std::clamp does not
    // allow.
    const int room = std::max (0, (note.GetSize() - CRawNote::kFixedPart) / (int) sizeof (TNoteHead));
    return std::clamp (note.GetHeadCount(), 0, room);
}

// The parameters column: what the item carries beyond its place.
juce::String ItemParams (const CBarItem& item)
{
    // The tests run in order and the first match decides the text. The type code also decides the
    // cast, so a code must belong to an item of the class it is cast to.
    const int type = item.GetType();
    if (type == ItemType::kController)
    {
        const auto& data = static_cast<const CData&> (item);
        return Num (data.GetMidiController()) + ":" + Num (data.GetMidiControllerValue());
    }
    if (type == ItemType::kExpression)
        return "Expression";
    if (IsNote (type))
    {
        const auto& note = static_cast<const CRawNote&> (item);
        juce::StringArray heads;
        for (int i = 0, n = SafeHeadCount (note); i < n; ++i)
        {
            const auto& h = note.Head (i);
            heads.add (Num (h.pitch) + " (" + Num (h.onVelocity) + ")");
        }
        return heads.joinIntoString (" ");
    }
    if (type >= ItemType::kAfterTouch && type <= ItemType::kOtherMidiData)
    {
        const auto& data = static_cast<const CData&> (item);
        return Num (data.GetValue()) + " (" + Num (data.GetDataHigh()) + ")";
    }
    // Other items show their value, and a zero leaves the column blank.
    const int value = item.Ops().GetValue (item);
    return value != 0 ? Num (value) : juce::String();
}

// Only ints within the measure array count as measures.
CBar* MeasureOf (CScore& score, int bar)
{
    if (bar < 0 || bar >= score.GetBars().Count())
        return nullptr;
    return score.GetBar (bar);
}
} // namespace

// The product is formed in 64 bits so that a large width cannot overflow before the division, and
// the result is cut to a whole pixel. A width of 1000 gives 1000 x 125 / 1600 = 78 at zoom 100,
// and 250 at fixed zoom.
int ListPixelWidth (int width, int zoom, bool fixedZoom)
{
    const int64_t w = width;
    return (int) (fixedZoom ? w * 4 / 16 : w * (zoom + 25) / 1600);
}

// With 480 clocks to the beat, clock 1000 is two whole beats and 40 clocks, shown as "003:040".
// The padding sets a least width and cuts nothing, so beat 1000 takes four digits.
juce::String FormatBeatClock (int clock, int beatClocks)
{
    const int beat = beatClocks >= 1 ? beatClocks : 480;
    const int c = std::max (clock, 0);
    return juce::String (c / beat + 1).paddedLeft ('0', 3) + ":" + juce::String (c % beat).paddedLeft ('0', 3);
}

TListMeasure DescribeListMeasure (CScore& score, int bar, int zoom, bool fixedZoom)
{
    TListMeasure m;
    auto* measure = MeasureOf (score, bar);
    if (measure == nullptr)
        return m;
    m.valid = true;
    m.bar = bar;
    m.logWidth = measure->width;
    m.pixWidth = ListPixelWidth (measure->width, zoom, fixedZoom);
    m.bcWidth = measure->bcWidth;
    m.totalClocks = measure->GetLength();
    m.space = "Space = " + Num (measure->headerWidth) + " " + Num (measure->firstSlotSpace) + " "
              + Num (measure->spacedWidth) + " " + Num (measure->rightSpace);
    // A measure without a beat chart leaves the columns empty, while the other header values stay
    // valid.
    if (auto* chart = static_cast<CBeatChart*> (measure->GetBeatChart()))
    {
        const int n = std::min (chart->PulseCount(), 8);
        for (int i = 0; i < n; ++i)
            m.columns.push_back (Num (chart->Pulses()[i].clock) + "/" + Num (chart->Pulses()[i].space));
    }
    return m;
}

std::vector<TListRow> ListMeasureItems (CScore& score, int bar)
{
    std::vector<TListRow> rows;
    auto* measure = MeasureOf (score, bar);
    if (measure == nullptr)
        return rows;
    const int beatClocks = measure->meter.beatClocks;
    for (int t = 0; t < score.GetTracks().Count(); ++t)
    {
        auto* cell = score.GetTrkBar (t, bar);
        // A track without a cell in this measure adds no rows, and the tracks after it are still
        // listed.
        if (cell == nullptr)
            continue;
        cell->Items().ForEachLive ([&] (CBarItem& entry)
        {
            auto* item = &entry;
            if (item->IsEndMarker())
                return;
            const auto& ops = item->Ops();
            TListRow r;
            const juce::String name = ItemTypeInfo (item->GetType()).name;
            // A type that has no name in the type table still gets a readable cell, made from its
            // number.
            r.type = name.isNotEmpty() ? name : "Type " + Num (item->GetType());
            r.beatClock = FormatBeatClock (item->GetClock(), beatClocks);
            const int offset = item->GetPlayOffset();
            // A play offset stands before the clock. Offset 15 at clock 480 gives "+15  480", and
            // offset -15 gives "-15  480", where the minus comes from the number itself. Offset 0
            // shows the clock alone.
            r.clock = offset != 0 ? (offset > 0 ? "+" : "") + Num (offset) + "  " + Num (item->GetClock())
                                  : Num (item->GetClock());
            r.track = Num (t);
            r.staff = Num (item->GetStaff());
            r.voice = Num (item->GetVoice());
            // MIDI data items keep their data bytes where other items keep the slot.
            const bool data = item->GetType() >= ItemType::kAfterTouch && item->GetType() <= ItemType::kOtherMidiData;
            r.slot = data ? "-" : Num (ops.GetSlot (*item));
            r.endSlot = data ? "-" : Num (ops.GetEndSlot (*item));
            r.sPos = Num (ops.GetSPos (*item));
            r.params = ItemParams (*item);
            rows.push_back (std::move (r));
        });
    }
    return rows;
}

// ---- header

void CListHeader::SetMeasure (TListMeasure m)
{
    // Clearing a header that is already clear also ends here, since two default records compare
    // equal.
    if (m == measure)
        return;
    measure = std::move (m);
    repaint();
}

void CListHeader::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::white);
    g.setColour (juce::Colours::black);
    g.drawRect (getLocalBounds());
    g.setFont (juce::Font ("Liberation Sans", 9.0f, juce::Font::plain));
    auto text = [&] (const juce::String& s, int x, int line)
    { g.drawSingleLineText (s, x, 9 + line * 10); };
    if (measure.valid)
    {
        text ("Bar " + Num (measure.bar + 1), 4, 0);
        text ("PixWidth = " + Num (measure.pixWidth), 64, 0);
        text ("LogWidth = " + Num (measure.logWidth), 154, 0);
        text ("BCWidth = " + Num (measure.bcWidth), 254, 0);
        text ("TotalClocks = " + Num (measure.totalClocks), 364, 0);
        text (measure.space, 4, 1);
        for (size_t i = 0; i < measure.columns.size(); ++i)
            text (measure.columns[i], 254 + (int) i * 60, 1);
    }
    // The titles share their order and their x positions with the cells drawn in CListView::paint.
    // A new column has to be added to both arrays, to kColumnX and to both loop limits.
    static const char* const heads[] = {"Type", "BBC", "+/-  Clock", "Track", "Staff",
                                        "Voice", "Slot", "ESlot", "SPos", "Parmeters"};
    for (int i = 0; i < 10; ++i)
        text (heads[i], CListView::kColumnX[i], 2);
}

// ---- rows

void CListView::SetRows (std::vector<TListRow> r)
{
    if (r == rows)
        return;
    rows = std::move (r);
    repaint();
}

void CListView::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::black);
    g.setFont (juce::Font ("Liberation Sans", 11.0f, juce::Font::plain));
    const auto clip = g.getClipBounds();
    // Rows outside the clip are skipped. A clip from y 30 to 60 gives first 2 and last 5, so rows
    // 2 to 4 are drawn, including those cut by the edges.
    const int first = std::max (0, clip.getY() / kRowHeight);
    const int last = std::min ((int) rows.size(), clip.getBottom() / kRowHeight + 1);
    for (int i = first; i < last; ++i)
    {
        const auto& r = rows[(size_t) i];
        const juce::String* cells[] = {&r.type, &r.beatClock, &r.clock, &r.track, &r.staff,
                                       &r.voice, &r.slot, &r.endSlot, &r.sPos, &r.params};
        const int y = i * kRowHeight + 11;
        for (int c = 0; c < 10; ++c)
            g.drawSingleLineText (*cells[c], kColumnX[c], y);
    }
}

// ---- viewport

CListViewPort::CListViewPort()
{
    // The view is a member, so the viewport is told not to delete it.
    setViewedComponent (&view, false);
    setScrollBarsShown (true, false);
}

void CListViewPort::paint (juce::Graphics& g) { g.fillAll (juce::Colour (kBackground)); }

void CListViewPort::resized()
{
    // The base class has to lay out its content area first, because the width read next comes from
    // that area. Giving the view just this width leaves nothing to scroll sideways.
    juce::Viewport::resized();
    view.setSize (getMaximumVisibleWidth(), kContentHeight);
}

// ---- main view

CListMainView::CListMainView()
{
    addAndMakeVisible (header);
    addAndMakeVisible (port);
}

void CListMainView::Refresh (const TListSource& source)
{
    if (source.score == nullptr || source.score->IsEmpty())
    {
        header.SetMeasure ({});
        port.View().SetRows ({});
        return;
    }
    header.SetMeasure (DescribeListMeasure (*source.score, source.bar, source.zoom, source.fixedZoom));
    port.View().SetRows (ListMeasureItems (*source.score, source.bar));
}

void CListMainView::resized()
{
    auto r = getLocalBounds();
    header.setBounds (r.removeFromTop (CListHeader::kHeight));
    port.setBounds (r);
}

// ---- window

CListWnd::CListWnd() : juce::DocumentWindow ("List Window", juce::Colours::lightgrey, 7, false)
{
    setUsingNativeTitleBar (false);
    // The content is a member and is not owned by the window. The second argument keeps the window
    // from shrinking to the content's size.
    setContentNonOwned (&main, false);
    setResizable (true, false);
    setBounds (800, 100, 800, 400);
    setAlwaysOnTop (true);
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

CListWnd::~CListWnd()
{
    // The timer stops first so that no refresh reaches a window being destroyed. The content is
    // then detached while the member still exists.
    stopTimer();
    clearContentComponent();
}

// Without a source function a default source is used, and its null score clears the list.
void CListWnd::Refresh() { main.Refresh (source ? source() : TListSource {}); }

bool CListWnd::Toggle()
{
    if (isVisible())
    {
        setVisible (false);
        stopTimer();
        return false;
    }
    // The list is filled before the window appears, so it does not open with the rows of an
    // earlier measure.
    Refresh();
    setAlwaysOnTop (true);
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
    addToDesktop();
    setVisible (true);
    startTimer (250);
    repaint();
    return true;
}

void CListWnd::timerCallback()
{
    // The close button hides the window without stopping the timer, so the first tick after that
    // stops it here. Toggle starts it again.
    if (isVisible())
        Refresh();
    else
        stopTimer();
}

namespace
{
// A plain pointer without ownership. The window's destructor does not reset it, so whoever sets it
// must also clear it before the window goes.
CListWnd* listWindow = nullptr;
}

CListWnd* EventListWindow() { return listWindow; }
void SetEventListWindow (CListWnd* window) { listWindow = window; }
} // namespace kantorel
