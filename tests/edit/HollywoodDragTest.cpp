// The large ("Hollywood lines") meter: drawn large on the staves of the tracks that show
// meters, hit by its numbers and gap handles, and dragged through the page pane as one
// undo step.

#include "PagePaneFixture.h"
#include "support/RecordingArtist.h"

#include "edit/HollywoodDrag.h"
#include "edit/UndoList.h"
#include "items/DrawContext.h"
#include "model/Bar.h"
#include "model/CellItemContext.h"
#include "model/HollywoodMeter.h"
#include "model/Line.h"
#include "model/PagePicture.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "widgets/ToolState.h"

#include <algorithm>
#include <cmath>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// Sets up two systems of two measures, with large 3/4 meters from measure 1 on that track 0 alone
// shows. Tests compute a meter's place with LayoutOf and press or drag it there through the pane.
class HollywoodDragTest : public PagePaneFixture
{
protected:
    void SetUp() override
    {
        PagePaneFixture::SetUp();
        score.SetSystemBreaks (true, { 2, 2 });
        ASSERT_EQ (score.GetLines().Count(), 2);
        // From measure 1 on: 3/4 as large numbers, shown on track 0 only.
        for (int b = 1; b < 4; ++b)
            score.GetBars()[b].meter.SetPreset (3, true);
        // Clears one bit and leaves the track's other flags; the result of & is an int, hence the
        // cast.
        score.GetTracks()[1].drawFlags = (uint8_t) (score.GetTracks()[1].drawFlags & ~CTrack::kDrawMeters);
        Relayout();
        // Without this flag measure 1 would show no meter and the tests below would have nothing
        // to hit.
        ASSERT_TRUE (score.GetBars()[1].GetFlag (CBar::kShowMeter));
        pane.SetPage (0, false);
        ToolState().mode = kModeSelect;
    }
    void Relayout()
    {
        score.UpdateBarStates();
        score.Relayout();
    }
    // Works out the places of the numbers and gap handles from the measure's present values. Call
    // it again after changing an offset, the font or the meter, since an earlier result keeps the
    // old places. It does not ask whether the track shows meters.
    THollywoodLayout LayoutOf (int track, int bar)
    {
        const CCellItemContext ctx (*score.GetTrkBar (track, bar));
        return LayoutHollywood (ctx, score.GetBars()[bar], score.GetBars()[bar].meter, score.GetBars()[bar].GetSignatureStartX());
    }
    // A strip over one staff of the first system, three staff spaces beyond it above and below,
    // and wide enough to take in the whole line. Tests use it to tell which track a drawn box
    // belongs to.
    juce::Rectangle<int> Band (int track)
    {
        auto* line = score.GetLine (0);
        const auto* staff = line->GetStaff (track);
        const TStaffFrame frame (*line);
        const int s = staff->GetSpaceSize (frame, 0);
        return { 0, staff->GetTopY (frame, 0) - 3 * s, 100000, staff->GetBottomY (frame, 0) - staff->GetTopY (frame, 0) + 6 * s };
    }
    // Plays a press, four moves and a release. The moves go by quarters of the way, so the last
    // one is exactly at the end point. The release no longer has the left button but keeps the
    // extra modifiers, which a release with Ctrl depends on.
    void Drag (juce::Point<int> from, juce::Point<int> to, juce::ModifierKeys extra = {})
    {
        const juce::ModifierKeys mods (juce::ModifierKeys::leftButtonModifier | extra.getRawFlags());
        pane.mouseDown (At (pane, from, mods, from));
        for (int k = 1; k <= 4; ++k)
            pane.mouseDrag (At (pane, from + (to - from) * k / 4, mods, from));
        pane.mouseUp (At (pane, to, extra, from));
    }
    // The pane point over a drawing-unit point (the pane draws inside a one-pixel frame).
    static juce::Point<int> PaneAt (juce::Point<int> p) { return p + juce::Point<int> (1, 1); }
    // The order is width, x offset, y offset, top gap, bottom gap, the same as in the lists of
    // expected values below.
    CDragHollywood::TValues ValuesOf (int bar)
    {
        const auto& h = score.GetBars()[bar].hollywood;
        return { h.width, h.xOffset, h.yOffset, h.topGapOffset, h.bottomGapOffset };
    }
};

TEST_F (HollywoodDragTest, TheMeterIsDrawnLargeOnTheTracksThatShowMeters)
{
    // Counts the boxes drawn for the meter of measure 1 on one track and joins them into one
    // rectangle. The first box replaces the empty start value instead of being joined to it.
    const auto meterBoxes = [&] (int track)
    {
        juce::Rectangle<float> all;
        int n = 0;
        for (const auto& b : RecordPageBoxes (score, 0))
            if (b.tag.kind == EDrawKind::meter && b.tag.measure == 1 && Band (track).toFloat().intersects (b.box))
            {
                all = n++ == 0 ? b.box : all.getUnion (b.box);
            }
        return std::pair (n, all);
    };
    const auto [onShown, box] = meterBoxes (0);
    ASSERT_GT (onShown, 0);
    auto* line = score.GetLine (0);
    const auto* staff = line->GetStaff (0);
    // The box covers both numbers together, so it is their joint height that has to exceed the
    // staff's.
    EXPECT_GT (box.getHeight(), (float) staff->GetHeight (TStaffFrame (*line), 0)) << "larger than the staff";
    EXPECT_EQ (meterBoxes (1).first, 0) << "the track without meters shows none";
    // The counter-check: with the flag back, the same search finds boxes, so the zero above came
    // from the flag and not from a badly placed strip.
    score.GetTracks()[1].drawFlags = (uint8_t) (score.GetTracks()[1].drawFlags | CTrack::kDrawMeters);
    Relayout();
    EXPECT_GT (meterBoxes (1).first, 0);
}

TEST_F (HollywoodDragTest, AnOpaqueMeterCoversWhatLiesBehindItsNumbers)
{
    const CCellItemContext ctx (*score.GetTrkBar (0, 1));
    auto& bar = score.GetBars()[1];
    const auto layout = LayoutOf (0, 1);
    ASSERT_FALSE (layout.top.isEmpty());
    ASSERT_FALSE (layout.bottom.isEmpty());
    for (const bool opaque : {false, true})
    {
        bar.meter.setFlag (TMeter::kOpaque, opaque);
        RecordingArtist artist;
        DrawHollywoodMeter (artist, ctx, bar, bar.meter, bar.GetSignatureStartX());
        // A meter that is not opaque paints no background at all; an opaque one paints two
        // rectangles, numerator first, that match the layout exactly.
        const auto fills = artist.calls ("FillBackgroundRect");
        if (! opaque)
        {
            EXPECT_TRUE (fills.empty());
            continue;
        }
        ASSERT_EQ (fills.size(), 2u);
        const std::vector<juce::Rectangle<int>> boxes {layout.top, layout.bottom};
        for (size_t i = 0; i < 2; ++i)
            EXPECT_EQ (juce::Rectangle<int> ((int) fills[i].arg (0), (int) fills[i].arg (1), (int) fills[i].arg (2),
                                             (int) fills[i].arg (3)),
                       boxes[i]);
        // The background goes first, the numbers over it.
        const auto& log = artist.topLevelCalls();
        // Positions in the log stand for drawing order. Digits may be drawn as glyphs or as text
        // depending on the font, so either call counts as the first digit.
        const auto firstFill = std::find_if (log.begin(), log.end(), [] (const auto& c) { return c.op == "FillBackgroundRect"; });
        const auto firstDigit = std::find_if (log.begin(), log.end(),
                                              [] (const auto& c) { return c.op == "DrawGlyph" || c.op == "DrawTextCentred"; });
        ASSERT_NE (firstDigit, log.end());
        EXPECT_LT (firstFill - log.begin(), firstDigit - log.begin());
    }
    bar.meter.setFlag (TMeter::kOpaque, false);
}

TEST_F (HollywoodDragTest, ThePartsOfTheMeterAreHitOnTheShownTrackOnly)
{
    const auto layout = LayoutOf (0, 1);
    ASSERT_FALSE (layout.IsEmpty());
    EXPECT_FALSE (layout.gapHandles) << "the music font's digits have no gap handles";
    // The part numbers are 0 for the numerator, 1 for the denominator, 2 for the top gap handle
    // and 3 for the bottom one.
    THollywoodHit hit;
    ASSERT_TRUE (FindHollywoodAt (score, 0, layout.top.getCentre(), hit));
    EXPECT_EQ (hit.bar, 1);
    EXPECT_EQ (hit.track, 0);
    EXPECT_EQ (hit.part, 0);
    ASSERT_TRUE (FindHollywoodAt (score, 0, layout.bottom.getCentre(), hit));
    EXPECT_EQ (hit.part, 1);
    // The layout for track 1 is a real place on its staff, so the miss comes from the track's flag
    // and not from an empty rectangle.
    const auto other = LayoutOf (1, 1);
    EXPECT_FALSE (FindHollywoodAt (score, 0, other.top.getCentre(), hit)) << "track 1 shows no meter";
    // With the alternate font the gaps have handles at the numbers' outer edges.
    score.GetBars()[1].meter.setFlag (TMeter::kAlternateFont, true);
    // Laid out anew, because the handles exist only once the alternate font is set.
    const auto text = LayoutOf (0, 1);
    ASSERT_TRUE (text.gapHandles);
    ASSERT_TRUE (FindHollywoodAt (score, 0, text.topGap.getCentre(), hit));
    EXPECT_EQ (hit.part, 2);
    ASSERT_TRUE (FindHollywoodAt (score, 0, text.bottomGap.getCentre(), hit));
    EXPECT_EQ (hit.part, 3);
}

TEST_F (HollywoodDragTest, ANoteUnderTheMeterIsPressedAsTheNote)
{
    auto* note = static_cast<CRawNote*> (Items (score, 0, 1, ItemType::kNote)[0]);
    const auto* staff = score.GetBars()[1].GetLine()->GetStaff (0);
    const TStaffFrame frame (*score.GetBars()[1].GetLine());
    // A point on the note's head: 3 units right of the slot's x, at the height of its staff
    // position.
    const juce::Point<int> head (BarSlotToX (score.GetBars()[1], note->slot) + 3, staff->StaffPosToY (frame, note->Head (0).sPos, 0, 0));
    // Move the meter over the note's head.
    auto layout = LayoutOf (0, 1);
    // Offsets are kept in quarter points, so the distance in drawing units is divided by the size
    // of one: 30 units at 2 units each would give 15. The result is then held to 72 either way,
    // the limits a drag keeps too.
    const int dx = (int) std::lround ((float) (head.x - layout.bottom.getCentreX()) / layout.quarterPoint);
    score.GetBars()[1].hollywood.xOffset = (int16_t) std::clamp (dx, -72, 72);
    layout = LayoutOf (0, 1);
    // Makes sure that the meter really covers the head; otherwise the last check would pass
    // without testing anything.
    ASSERT_TRUE (layout.top.contains (head) || layout.bottom.contains (head));
    score.GetBars()[1].meter.setShowFlag (TMeter::kHollywood, false);
    // First with the large meter switched off, to show that the point hits the note by itself. The
    // second time the meter lies over it and the note still has to win.
    pane.ClassifyHit (PaneAt (head));
    ASSERT_EQ (pane.GetHitKind(), CPagePane::kHitItem) << "the note's own place";
    score.GetBars()[1].meter.setShowFlag (TMeter::kHollywood, true);
    pane.ClassifyHit (PaneAt (head));
    EXPECT_EQ (pane.GetHitKind(), CPagePane::kHitItem);
}

TEST_F (HollywoodDragTest, TheValuesKeepTheirLimits)
{
    using V = CDragHollywood::TValues;
    // The distances are already in the units of the values, not in pixels, so the limits can be
    // checked without a page or a zoom.
    struct Case
    {
        int part, dx, dy;
        bool shift;
        V expected;
    };
    // Width 12 and y offset 10 leave room both ways. Numerator up 4 gives 10 + 4 = 14, and
    // denominator down 4 gives the same; denominator up 50 would give -40 and is held to 0. The
    // cases also show the width kept from 1 to 72, the x offset within 72 either way and a gap
    // stopped at 400.
    const V start { 12, 0, 10, 0, 0 };
    for (const auto& c : {
             Case { 0, 5, -4, false, { 12, 5, 14, 0, 0 } },  // the numerator up parts the numbers
             Case { 1, 0, 4, false, { 12, 0, 14, 0, 0 } },   // the denominator down too
             Case { 1, 0, -50, false, { 12, 0, 0, 0, 0 } },  // never below 0
             Case { 0, 500, -500, false, { 12, 72, 72, 0, 0 } },
             Case { 0, -500, 0, false, { 12, -72, 10, 0, 0 } },
             Case { 0, 100, 0, true, { 72, 0, 10, 0, 0 } },  // Shift: the thickness
             Case { 1, -100, 0, true, { 1, 0, 10, 0, 0 } },
             Case { 2, 0, -30, false, { 12, 0, 10, 30, 0 } }, // the top gap grows upwards
             Case { 3, 0, 900, false, { 12, 0, 10, 0, 400 } },
             Case { 3, 0, -20, true, { 12, 0, 10, -20, -20 } }, // Shift: both gaps alike
             Case { 7, 10, 10, false, start },                 // an unknown part changes nothing
         })
        EXPECT_EQ (CDragHollywood::Moved (start, c.part, c.dx, c.dy, c.shift), c.expected)
            << c.part << " " << c.dx << " " << c.dy;
}

TEST_F (HollywoodDragTest, ADragOnThePageMovesTheMeterAsOneUndoStep)
{
    // Kept as plain values, so that undo can be compared with them after the measure has changed.
    const auto start = ValuesOf (1);
    const auto layout = LayoutOf (0, 1);
    const auto press = PaneAt (layout.top.getCentre());
    pane.ClassifyHit (press);
    ASSERT_EQ (pane.GetHitKind(), CPagePane::kHitHollywood);
    // Far enough for a few quarter points at any zoom.
    const int d = (int) std::ceil (layout.quarterPoint * 6.0f) + 4;
    // Up and to the right on the numerator: the x offset grows with the move right, and the y
    // offset grows because moving the numerator up parts the numbers.
    Drag (press, press + juce::Point<int> (d, -d));
    // Four moves were sent, yet they count as a single step.
    ASSERT_EQ (score.GetUndoCount(), 1);
    EXPECT_EQ (CUndoList (score).GetTaskAt (0)->GetName(), "Drag Hollywood Lines");
    const auto moved = ValuesOf (1);
    EXPECT_GT (moved.xOffset, start.xOffset);
    EXPECT_GT (moved.yOffset, start.yOffset);
    EXPECT_EQ (moved.width, start.width);
    EXPECT_EQ (ValuesOf (2), start) << "other measures keep theirs";
    CUndoList (score).Undo();
    EXPECT_EQ (ValuesOf (1), start);
    CUndoList (score).Redo();
    EXPECT_EQ (ValuesOf (1), moved);
    // Back to the start values and an empty list, so the next drag can press the same point and
    // expect a count of 1.
    CUndoList (score).Undo();
    score.ClearUndoList();

    // With Shift the thickness follows; an unmoved press leaves no step.
    pane.ClassifyHit (press);
    Drag (press, press + juce::Point<int> (d, 0), juce::ModifierKeys::shiftModifier);
    ASSERT_EQ (score.GetUndoCount(), 1);
    EXPECT_GT (ValuesOf (1).width, start.width);
    // With Shift the sideways move goes into the width, so the x offset must not follow it.
    EXPECT_EQ (ValuesOf (1).xOffset, start.xOffset);
    CUndoList (score).Undo();
    score.ClearUndoList();
    pane.ClassifyHit (press);
    // Start and end are the same point: the press and the moves arrive but change no value, so
    // nothing is recorded.
    Drag (press, press);
    EXPECT_EQ (score.GetUndoCount(), 0);
}

TEST_F (HollywoodDragTest, ACtrlReleaseMakesTheValuesTheScoresAndEveryMeasures)
{
    const auto linesBefore = score.GetHollywoodLines();
    // Gives measure 3 a gap of its own, to show later that the drag does not overwrite it.
    score.GetBars()[3].hollywood.topGapOffset = 17;
    const auto start = ValuesOf (1);
    const auto layout = LayoutOf (0, 1);
    const auto press = PaneAt (layout.bottom.getCentre());
    pane.ClassifyHit (press);
    ASSERT_EQ (pane.GetHitKind(), CPagePane::kHitHollywood);
    const int d = (int) std::ceil (layout.quarterPoint * 6.0f) + 4;
    // Ctrl is held through the release as well, since Drag passes the extra modifiers to mouseUp.
    // Moving the denominator down raises the y offset.
    Drag (press, press + juce::Point<int> (0, d), juce::ModifierKeys::ctrlModifier);
    ASSERT_EQ (score.GetUndoCount(), 1);
    const auto moved = ValuesOf (1);
    EXPECT_GT (moved.yOffset, start.yOffset);
    // The score's own setting takes the new value too, besides those of the measures.
    EXPECT_EQ (score.GetHollywoodLines().lineYOffset, moved.yOffset);
    // The numbers' three values go to every measure; the gaps stay each measure's own.
    EXPECT_EQ (score.GetBars()[3].hollywood.topGapOffset, 17);
    // Measure 0 is included although it was given no large meter: its stored values change with
    // the others.
    for (int b = 0; b < 4; ++b)
    {
        EXPECT_EQ (ValuesOf (b).width, moved.width) << b;
        EXPECT_EQ (ValuesOf (b).xOffset, moved.xOffset) << b;
        EXPECT_EQ (ValuesOf (b).yOffset, moved.yOffset) << b;
    }
    // One undo takes back the score's setting and all four measures together.
    CUndoList (score).Undo();
    EXPECT_EQ (score.GetHollywoodLines(), linesBefore);
    // Stops before measure 3, whose top gap of 17 never equalled the start values of measure 1;
    // its y offset is checked separately below.
    for (int b = 0; b < 3; ++b)
        EXPECT_EQ (ValuesOf (b), start) << b;
    EXPECT_EQ (score.GetBars()[3].hollywood.yOffset, start.yOffset);
}
TEST_F (HollywoodDragTest, TheMeasureMakesRoomForTheLargeNumbers)
{
    // One and two digits: the first note stands after the numbers, which the ordinary
    // meter's width would not leave room for.
    struct Case
    {
        int preset;
        const char* name;
    };
    for (const auto& c : {Case {3, "3/4"}, Case {10, "12/8"}})
    {
        SCOPED_TRACE (c.name);
        for (int b = 1; b < 4; ++b)
            score.GetBars()[b].meter.SetPreset (c.preset, true);
        Relayout();
        const auto& bar = score.GetBars()[1];
        // The large numbers ask for more room than the ordinary width of the same meter.
        EXPECT_GT (MeterRoom (bar), bar.GetMeterWidth());
        const auto layout = LayoutOf (0, 1);
        ASSERT_FALSE (layout.IsEmpty());
        auto* note = static_cast<CRawNote*> (Items (score, 0, 1, ItemType::kNote)[0]);
        // The first note has to stand at or beyond the right edge of the wider number. In 12/8
        // that is the numerator with its two digits, so both edges are compared.
        const int head = BarSlotToX (score.GetBars()[1], note->slot);
        EXPECT_GE (head, std::max (layout.top.getRight(), layout.bottom.getRight()));
    }
    // An ordinary meter keeps its own width.
    score.GetBars()[1].meter.setShowFlag (TMeter::kHollywood, false);
    // Both functions go by the flag as it is at the call, so no new layout is needed after
    // switching it off.
    EXPECT_EQ (MeterRoom (score.GetBars()[1]), score.GetBars()[1].GetMeterWidth());
    EXPECT_EQ (HollywoodMeterRoom (score.GetBars()[1]), 0);
}

TEST_F (HollywoodDragTest, ALargeMeterBeforeABreakIsHitAndDraggedAsTheNextMeasures)
{
    // 2/4 from the second system on, shown again before the break.
    for (int b = 2; b < 4; ++b)
    {
        score.GetBars()[b].meter.SetPreset (2, true);
        score.GetBars()[b].meter.setShowFlag (TMeter::kShowAtBreaks, true);
    }
    Relayout();
    score.SetSystemBreaks (true, { 2, 2 });
    // Updates spacing and systems alone after the breaks are set again; the next line makes sure
    // that measure 2 starts the second system, without which there would be no meter before a
    // break.
    score.Update (TScoreUpdate::Only (TScoreUpdate::kSpacing | TScoreUpdate::kSystems));
    ASSERT_EQ (score.GetBars()[2].GetLine(), score.GetLine (1));
    // The boxes the page drawing gives the meter of measure 2 on the first system.
    juce::Rectangle<float> drawn;
    int n = 0;
    // Measure 2 may have its meter drawn on both systems under the same tag. The strip of the
    // first system's staff picks out the one at its end.
    for (const auto& b : RecordPageBoxes (score, 0))
        if (b.tag.kind == EDrawKind::meter && b.tag.measure == 2 && Band (0).toFloat().intersects (b.box))
            drawn = n++ == 0 ? b.box : drawn.getUnion (b.box);
    ASSERT_GT (n, 0) << "the courtesy meter is drawn";
    auto* line = score.GetLine (0);
    const CCellItemContext ctx (*score.GetTrkBar (0, 1));
    // Two measures are mixed on purpose: the place comes from measure 1, at whose end the meter
    // stands, while the meter and its offsets belong to measure 2.
    const auto layout = LayoutHollywood (ctx, score.GetBars()[2], score.GetBars()[2].meter, CourtesyMeterX (score.GetBars()[1]));
    ASSERT_FALSE (layout.IsEmpty());
    // Compares the drawing with the layout by the centre of the drawn boxes, with 2 units to
    // spare, since glyph boxes need not fill the layout's rectangles.
    EXPECT_TRUE (layout.top.getUnion (layout.bottom).toFloat().expanded (2.0f).contains (drawn.getCentre()));
    THollywoodHit hit;
    ASSERT_TRUE (FindHollywoodAt (score, 0, layout.top.getCentre(), hit));
    // The hit names the measure that owns the meter, 2, together with the system it was pressed
    // on, 0, although measure 2 itself stands on system 1.
    EXPECT_EQ (hit.bar, 2);
    EXPECT_EQ (hit.line, 0);
    EXPECT_EQ (hit.track, 0);
    EXPECT_EQ (hit.part, 0);
    // The system keeps room for it before its right edge.
    EXPECT_LE (std::max (layout.top.getRight(), layout.bottom.getRight()), line->GetStaff (0)->GetRightX (TStaffFrame (*line)) + 2);
    // A drag of it moves the values of measure 2, one undo step.
    const auto start = ValuesOf (2);
    const auto press = PaneAt (layout.top.getCentre());
    pane.ClassifyHit (press);
    ASSERT_EQ (pane.GetHitKind(), CPagePane::kHitHollywood);
    const int d = (int) std::ceil (layout.quarterPoint * 6.0f) + 4;
    Drag (press, press + juce::Point<int> (d, 0));
    ASSERT_EQ (score.GetUndoCount(), 1);
    EXPECT_GT (ValuesOf (2).xOffset, start.xOffset);
    // Measure 1, at whose end the press was made, must keep its values.
    EXPECT_EQ (ValuesOf (1), start);
    CUndoList (score).Undo();
    EXPECT_EQ (ValuesOf (2), start);
}
} // namespace
