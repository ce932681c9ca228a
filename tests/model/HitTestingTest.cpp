/*
 * Turns page points into score positions and checks what the score reports for them. Most tests
 * first work out a point from the layout geometry, then pass it with a page number to one of the
 * score's Find calls and compare the TScorePos that comes back with the tracks, measures and
 * staves the point was built from. Other tests cover the current position, which SetCurrent places
 * and which stepping, the problem search and the beat chart toggle then start from. Geometry holds
 * only for the layout it was read from, so tests that change names, brackets, staff sizes or track
 * types lay the score out again before measuring.
 */
#include "ModelTestSupport.h"

#include "items/PageText.h"
#include "items/RawNote.h"
#include "items/Tempo.h"
#include "model/CellItemContext.h"
#include "model/Line.h"
#include "model/PagePicture.h"
#include "model/ScoreDrawing.h"
#include "model/Staff.h"
#include "render/Artist.h"
#include "render/DrawRecord.h"
#include "support/FakeItemContext.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// googletest builds a new fixture for each test, so bar types, ranges, items or title pages that
// one test leaves in the score do not reach the next.
class HitTesting : public ModelTest
{
protected:
    // Three tracks, eight measures of 4/4 in systems of four, laid out.
    void SetUp() override
    {
        ModelTest::SetUp();
        score.BuildEmpty (3, 8, 4, 4);
        // The model is given a pointer to the fixture's own member, so it is valid only as long as
        // this fixture lives.
        Model().shownScore = &score;
        score.Relayout();
    }

    // The drawing-unit point on the middle line of track t's staff over measure b at a
    // fraction of the measure's width.
    juce::Point<int> PointIn (int t, int b, float fraction)
    {
        // The system and the staff are used without a null check, so the measure must have been
        // laid out and the track must exist on its system.
        auto& bar = score.GetBars()[b];
        auto* line = bar.GetLine();
        auto* staff = line->GetStaff (t);
        const TStaffFrame frame (*line);
        const float unit = PageToView (&score, 1.0f);
        // The page's left edge is already in drawing units, while the measure's position and width
        // are page units and have to be scaled. With unit 0.5, xPos 1000, width 400 and fraction
        // 0.5, the point lies 500 + 100 = 600 units right of the page edge.
        const int x = score.GetPageLeftEdge (line->GetPageIndex()) +
                      (int) ((float) bar.xPos * unit + fraction * (float) bar.width * unit);
        // The 0 selects the row, so on a track of two staves this is the upper one.
        return {x, staff->GetBaseY (frame, 0)};
    }

    CScore score;
};

TEST_F (HitTesting, APointOnAStaffNamesItsTrackMeasureAndRow)
{
    struct TCase
    {
        int track, bar;
        float fraction;
    };
    // With four measures to a system, measures 0 and 1 lie in the first system and 6 and 7 in the
    // second, so the line index is tested as well as the track and measure. The fractions keep
    // clear of the barlines.
    for (const auto& c : {TCase{0, 0, 0.5f}, TCase{2, 1, 0.7f}, TCase{1, 6, 0.3f}, TCase{2, 7, 0.9f}})
    {
        TScorePos pos;
        // The page is an input: the caller says which page the point is on before it asks for the
        // position.
        pos.page = score.GetPageOfBar (c.bar);
        ASSERT_TRUE (score.FindPosition (PointIn (c.track, c.bar, c.fraction), pos));
        EXPECT_EQ (pos.track, c.track);
        EXPECT_EQ (pos.bar, c.bar);
        EXPECT_EQ (pos.row, 0);
        EXPECT_EQ (pos.staffPos, 0);
        EXPECT_EQ (pos.barPtr, &score.GetBars()[c.bar]);
        EXPECT_EQ (pos.trkBarPtr, score.GetTrkBar (c.track, c.bar));
        EXPECT_EQ (pos.line, score.GetBars()[c.bar].GetLine()->GetIndex());
        // A measure is divided into 1024 slots whatever its drawn width, so a valid slot runs from
        // 0 to 1023.
        EXPECT_GE (pos.slot, 0);
        EXPECT_LE (pos.slot, 1023);
    }
}

TEST_F (HitTesting, SlotsGrowAcrossAMeasureAndAPointFarAwayTakesTheNearestStaff)
{
    TScorePos a, b;
    ASSERT_TRUE (score.FindPosition (PointIn (1, 2, 0.3f), a));
    ASSERT_TRUE (score.FindPosition (PointIn (1, 2, 0.8f), b));
    EXPECT_EQ (a.bar, 2);
    // Slots have to grow strictly between the two points, but clocks may be equal, so the clocks
    // are compared less strictly.
    EXPECT_LT (a.slot, b.slot);
    EXPECT_LE (a.clock, b.clock);
    // The beat counts whole beats from the start of the measure: with 480 clocks to a beat, clock
    // 1000 lies in beat 2.
    EXPECT_EQ (b.beat, b.clock / score.GetBars()[2].meter.beatClocks);

    // Far below the last staff of the first system's page: still a staff of the page.
    TScorePos far;
    auto p = PointIn (2, 5, 0.5f);
    // Only the height is moved, so the point keeps the x of measure 5. The nearest staff is then
    // the lowest one, track 2 of the last system.
    p.y += 100000;
    ASSERT_TRUE (score.FindPosition (p, far));
    EXPECT_EQ (far.track, 2);
    EXPECT_EQ (far.line, score.GetLines().Count() - 1);
}

// Before a repeat or final barline a measure's slots are drawn on a wider area, by the
// staff's space; a press takes its slot from the same area, on the staff pressed.
TEST_F (HitTesting, APressBeforeARepeatEndTakesTheSlotDrawnThere)
{
    auto& bar = score.GetBars()[2];
    bar.SetRightType (3);
    auto* line = bar.GetLine();
    // Doubling the size of staff 1 gives the two staves different staff spaces, so their slots are
    // drawn over different areas. A hit test that measured with the other staff's space would
    // return a slot that draws somewhere else.
    line->GetStaff (1)->SetPointSize (line->GetStaff (0)->pointSize * 2);
    score.Relayout();
    // The system is fetched again because the layout has just been redone, and the frame and the
    // staves below have to come from the new one.
    line = bar.GetLine();
    const TStaffFrame frame (*line);
    for (int track : {0, 1})
        for (int slot : {300, 800, 1000})
        {
            const auto* staff = line->GetStaff (track);
            // The test goes there and back: slot to x with the drawing function, x to slot with
            // the hit test, then slot to x again.
            const int x = BarSlotToX (bar, slot, staff);
            TScorePos pos;
            pos.page = line->GetPageIndex();
            ASSERT_TRUE (score.FindPosition ({x, staff->GetBaseY (frame, 0)}, pos));
            ASSERT_EQ (pos.track, track);
            ASSERT_EQ (pos.bar, 2) << track << " slot " << slot;
            // The x values are compared, not the slots, because several slots can share one unit.
            // In a measure 256 units wide, four slots fall on each unit, so a different slot can
            // still be right.
            EXPECT_NEAR (BarSlotToX (bar, pos.slot, staff), x, 1) << track << " slot " << slot << " hit " << pos.slot;
        }
}

TEST_F (HitTesting, OutOfRangeInputIsClampedOrRefused)
{
    TScorePos pos;
    // A page past the end is replaced by the last page, and the corrected number is written back
    // into the position.
    pos.page = 99;
    EXPECT_TRUE (score.FindPosition ({-100000, -100000}, pos));
    EXPECT_EQ (pos.page, score.GetPageCount() - 1);
    EXPECT_GE (pos.slot, 0);
    EXPECT_LE (pos.slot, 1023);

    // A score without measures has no staff to fall back on, so the search reports failure instead
    // of clamping.
    CScore empty;
    empty.BuildEmpty (2, 0);
    TScorePos none;
    EXPECT_FALSE (empty.FindPosition ({10, 10}, none));
}

TEST_F (HitTesting, StepCurrentItemWalksNotesAndRestsIntoTheNextMeasure)
{
    // One item buffer is altered and added four times, which works because each AddItem leaves its
    // own item in the cell.
    TItem rest (128, 0);
    for (int b = 0; b < 2; ++b)
        for (int k = 0; k < 2; ++k)
        {
            // The two rests stand at the start and the middle of the measure: clock 960 of 1920
            // matches slot 512 of 1024.
            rest.Bar()->clock = (int16_t) (k * 960);
            rest.Bar()->slot = (int16_t) (k * 512);
            static_cast<CRawHead*> (rest.Bar())->SetIndex (2);
            score.GetTrkBar (1, b)->AddItem (*rest.Bar());
        }
    score.SetCurrent (1, 0, 0);
    // The position starts before slot 0, so that the rest standing on slot 0 is still ahead and
    // becomes the first stop.
    score.GetCurrentPos().slot = -1;
    std::vector<std::pair<int, int>> seen;
    while (score.StepCurrentItem (true, true))
        seen.emplace_back (score.GetCurrentPos().bar, score.GetCurrentPos().slot);
    // The walk crosses the barline without a stop of its own. The failing step that ends it leaves
    // no item behind and puts the slot back to 0.
    EXPECT_EQ (seen, (std::vector<std::pair<int, int>>{{0, 0}, {0, 512}, {1, 0}, {1, 512}}));
    EXPECT_EQ (score.GetCurrentPos().slot, 0);
    EXPECT_EQ (score.GetCurrentPos().item, nullptr);

    score.SetCurrent (1, 1, 0);
    score.GetCurrentPos().slot = 512;
    // False as the first argument steps backwards, here from slot 512 to the rest at slot 0 of the
    // same measure. True as the second leaves the item reached selected.
    ASSERT_TRUE (score.StepCurrentItem (false, true));
    EXPECT_EQ (score.GetCurrentPos().bar, 1);
    EXPECT_EQ (score.GetCurrentPos().slot, 0);
    ASSERT_NE (score.GetCurrentPos().item, nullptr);
    EXPECT_TRUE (score.GetCurrentPos().item->IsSelected());
    // Stepping deselects what was selected before.
    ASSERT_TRUE (score.StepCurrentItem (false, false));
    // No rest lies before slot 0 of measure 1, so the step back goes on into measure 0.
    EXPECT_EQ (score.GetCurrentPos().bar, 0);
    // The items of the measure just left are counted, since the rest selected by the step before
    // is in there.
    int selected = 0;
    for (auto* i = score.GetTrkBar (1, 1)->Items().FirstLive(); i != nullptr;
         i = score.GetTrkBar (1, 1)->Items().NextLive (i))
        selected += i->IsSelected() ? 1 : 0;
    EXPECT_EQ (selected, 0);
}

TEST_F (HitTesting, FindNextProblemFindsAShortVoiceAndANoteOutOfRange)
{
    TItem half (144, 0);
    static_cast<CRawHead*> (half.Bar())->SetIndex (2); // a half note
    // Measure 3 of track 2 holds two half notes (full), measure 5 of track 0 only one.
    half.Bar()->clock = 0;
    score.GetTrkBar (2, 3)->AddItem (*half.Bar());
    half.Bar()->clock = 960;
    score.GetTrkBar (2, 3)->AddItem (*half.Bar());
    half.Bar()->clock = 0;
    score.GetTrkBar (0, 5)->AddItem (*half.Bar());
    score.SetCurrent (0, 1, 0);
    // The empty measures 1 to 4 of the track are passed over; only a voice that has begun and
    // stops early counts.
    ASSERT_TRUE (score.FindNextProblem (false));
    EXPECT_EQ (score.GetCurrentPos().bar, 5);
    EXPECT_EQ (score.GetCurrentPos().track, 0);
    // The position is put where the voice runs out: one half note fills 960 of 1920 clocks, which
    // is slot 512.
    EXPECT_EQ (score.GetCurrentPos().slot, 512);
    // The short voice in measure 5 is now behind the start, and the search does not wrap round to
    // it.
    score.SetCurrent (0, 6, 0);
    EXPECT_FALSE (score.FindNextProblem (false));

    // A note on the middle line of a treble staff (B4, 71) against a range that stops at 70.
    TItem note (144, 480);
    auto* n = static_cast<CRawNote*> (note.Bar());
    n->headCount = 1;
    n->Head (0) = TNoteHead{};
    n->Head (0).sPos = 0;
    // The record has a variable length: a fixed part followed by its heads. The size has to cover
    // the one head set here, and it must agree with headCount before the note is added.
    n->size = (uint16_t) (CRawNote::kFixedPart + sizeof (TNoteHead));
    score.GetTrkBar (1, 4)->AddItem (*note.Bar());
    score.GetTracks()[1].rangeHigh = 70;
    score.SetCurrent (1, 0, 0);
    ASSERT_TRUE (score.FindNextProblem (true));
    EXPECT_EQ (score.GetCurrentPos().bar, 4);
    // Here the position goes to the offending note itself, which starts at clock 480, not to the
    // end of the voice.
    EXPECT_EQ (score.GetCurrentPos().clock, 480);
    // With the limit at 127, the top of the MIDI range, note 71 is allowed again and the same
    // search finds nothing.
    score.GetTracks()[1].rangeHigh = 127;
    score.SetCurrent (1, 0, 0);
    EXPECT_FALSE (score.FindNextProblem (true));
}
} // namespace

namespace
{
TEST_F (HitTesting, TheBeatChartToggleSwitchesTheCurrentMeasureOrEveryMeasure)
{
    // Counts the measures with the flag set, which shows whether a toggle touched one measure or
    // all of them.
    const auto shown = [this]
    {
        int n = 0;
        for (auto& bar : score.GetBars())
            n += bar.GetFlag (CBar::kShowBeatChart) ? 1 : 0;
        return n;
    };
    score.SetCurrent (2, 3, 0);
    // The argument chooses between the current measure and every measure, and the result is the
    // new state of the current one.
    EXPECT_TRUE (score.ToggleBeatChart (false));
    EXPECT_TRUE (score.GetBars()[3].GetFlag (CBar::kShowBeatChart));
    EXPECT_EQ (score.GetBars()[3].bcStaff, 2) << "on the current track's staff";
    EXPECT_EQ (shown(), 1);
    // Every measure takes the new state of the current one: off again here.
    EXPECT_FALSE (score.ToggleBeatChart (true));
    EXPECT_EQ (shown(), 0);
    score.SetCurrent (1, 0, 0);
    EXPECT_TRUE (score.ToggleBeatChart (true));
    EXPECT_EQ (shown(), score.GetBars().Count());
    for (auto& bar : score.GetBars())
        EXPECT_EQ (bar.bcStaff, 1);
    // Only the current measure is switched off, so of eight shown charts seven remain.
    EXPECT_FALSE (score.ToggleBeatChart (false));
    EXPECT_EQ (shown(), score.GetBars().Count() - 1);
    CScore empty;
    // Without measures there is nothing to switch, and the result is the same as for a chart
    // turned off.
    EXPECT_FALSE (empty.ToggleBeatChart (true));
}

// A measure whose beat chart is shown draws the chart's strip and pulses on the screen.
TEST_F (HitTesting, AShownBeatChartIsDrawn)
{
    // Draws page 0 into a recorder and counts the boxes tagged with measure 1, so that whatever
    // the other measures draw has no influence.
    const auto pieces = [this]
    {
        CBoxRecorder recorder (Render().screen);
        {
            juce::Graphics g (recorder);
            DrawScorePage (score, 0, g, false);
        }
        int n = 0;
        for (const auto& b : recorder.boxes)
            n += b.tag.measure == 1 ? 1 : 0;
        return n;
    };
    score.SetCurrent (0, 1, 0);
    const int before = pieces();
    ASSERT_TRUE (score.ToggleBeatChart (false));
    const CCellItemContext ctx (*score.GetTrkBar (0, 1));
    EXPECT_TRUE (ctx.IsBeatChartEditing());
    // The strip alone would add one box, so the count must rise by at least two: from 10 boxes, 11
    // would not be enough.
    EXPECT_GT (pieces(), before + 1) << "the strip and a square for each pulse";
    score.ToggleBeatChart (false);
    EXPECT_EQ (pieces(), before);
}

TEST_F (HitTesting, NotesNearASlotAreFoundOnTheirStaffAndOneHeadToTheRight)
{
    auto& cell = *score.GetTrkBar (0, 1);
    TItem note (144, 0);
    note.Bar()->slot = 100;
    cell.AddItem (*note.Bar());
    TItem rest (128, 480);
    rest.Bar()->slot = 300;
    cell.AddItem (*rest.Bar());
    TItem shifted (144, 960);
    shifted.Bar()->slot = 500;
    static_cast<CRawNote*> (shifted.Bar())->SetFlag (CRawNote::kShiftRight, true);
    cell.AddItem (*shifted.Bar());

    // The arguments after the staff are the slot, the tolerance and whether rests are left out.
    // Slot 90 with tolerance 20 reaches the note at 100, while slot 200 with tolerance 10 covers
    // 190 to 210 and meets nothing.
    ASSERT_NE (cell.FindNoteNearSlot ({0, 0}, 90, 20, false), nullptr);
    EXPECT_EQ (cell.FindNoteNearSlot ({0, 0}, 90, 20, false)->slot, 100);
    EXPECT_EQ (cell.FindNoteNearSlot ({0, 0}, 200, 10, false), nullptr);
    // The item at slot 300 is a rest, so it is found only when the last argument is false.
    EXPECT_EQ (cell.FindNoteNearSlot ({0, 0}, 300, 10, true), nullptr);
    EXPECT_NE (cell.FindNoteNearSlot ({0, 0}, 300, 10, false), nullptr);
    EXPECT_EQ (cell.FindNoteNearSlot ({1, 0}, 100, 20, false), nullptr); // the staff is compared exactly

    // The shifted note answers at its slot and once more one staff space to the right.
    std::vector<int> hits;
    // With tolerance 0 a note answers only at an exact slot, so the scan from 500 to 799 yields
    // the precise offsets at which the shifted note is hit.
    for (int k = 0; k < 300; ++k)
        if (cell.FindNoteNearSlot ({0, 0}, 500 + k, 0, true) != nullptr)
            hits.push_back (k);
    ASSERT_EQ (hits.size(), 2u);
    EXPECT_EQ (hits[0], 0);
    EXPECT_GT (hits[1], 0);

    // The space is the cell's own document's, whatever zoom another document has.
    CScore other;
    other.BuildEmpty (1, 1, 4, 4);
    // A staff space is turned into slots through the zoom. If the other document's fourfold zoom
    // were used, the second hit would move away from the offset found before.
    other.SetZoom (score.GetZoomInUse() * 4);
    int shiftedHit = -1;
    // The scan starts at 1 to pass over the hit at the note's own slot and find the shifted one.
    for (int k = 1; k < 300 && shiftedHit < 0; ++k)
        if (cell.FindNoteNearSlot ({0, 0}, 500 + k, 0, true) != nullptr)
            shiftedHit = k;
    EXPECT_EQ (shiftedHit, hits[1]);
}
} // namespace

TEST_F (HitTesting, PagePaneFindsPageTextsTitleBlocksHeadersAndThePartTitle)
{
    CPage& page = score.GetPages()[0];
    score.SetTitleLine (2, 0, "Composer");
    auto headerItem = score.GetHeaderItem (1);
    headerItem.text = "Header";
    headerItem.justification = 1;
    score.SetHeaderItem (1, headerItem);
    // Shown as a part, the document prints its part name at the top of the page.
    CScore full;
    score.SetFullScore (&full);
    auto title = score.GetPartTitle();
    title.SetText ("Flute");
    title.xOffset = 3000;
    score.SetPartTitle (title);
    // The rectangles are read only after the texts, the part link and the offset have been set,
    // since these decide where the blocks lie.
    const TRect partTitle = page.GetPartTitleRect();
    ASSERT_FALSE (partTitle.isEmpty());
    const TRect composer = page.GetTitleBlockRect (2);
    const TRect header = page.GetHeaderRect (1);
    ASSERT_FALSE (composer.isEmpty());
    ASSERT_FALSE (header.isEmpty());
    // A page text on page 0 where no block lies, and one of page 1 at the same place.
    for (int p : {1, 0})
    {
        TItem text (CPageText::kCode, 0);
        auto& t = static_cast<CPageText&> (*text.Bar());
        t.pageNumber = (int16_t) p;
        t.boxWidth = 1200;
        t.boxHeight = 200;
        score.GetPageItems().InsertAt (score.GetPageItems().Count(), *text.Bar());
    }
    // Each text was inserted at the end of the list, so the one for page 1 comes first. Both have
    // the same place and size, and only the page number can make the search pass over the first
    // and return the second.
    CBarItem* onPage1 = score.GetPageItems().FirstLive();
    CBarItem* onPage0 = score.GetPageItems().NextLive (onPage1);
    // The text is hit where the page draws it: at the document's page scale, not at the
    // least context's.
    const CPageItemContext pageContext (&score, 0);
    // If the two scales were equal, the check further down could not tell which of them the hit
    // test uses.
    ASSERT_NE (pageContext.GetPageScale(), kUnplacedContext.GetPageScale());
    TRect bounds;
    {
        onPage0->Ops().GetBounds (*onPage0, bounds, pageContext);
    }
    ASSERT_FALSE (bounds.isEmpty());
    // The text must not overlap the composer block, or the centre of one could be answered with
    // the other.
    ASSERT_FALSE (bounds.intersects (composer));

    struct TCase
    {
        juce::Point<int> point;
        int code, index;
    };
    // The index names a numbered block, such as title block 2 or header 1; a kind without numbers,
    // and a miss, give -1.
    const TCase cases[] = {
        {bounds.getCentre(), CScore::kHitPageItem, -1},
        {composer.getCentre(), CScore::kHitTitleBlock, 2},
        {header.getCentre(), CScore::kHitHeader, 1},
        {partTitle.getCentre(), CScore::kHitPartTitle, -1},
        {{5, 5}, 0, -1},
    };
    for (const auto& c : cases)
    {
        TScorePos pos;
        pos.page = 0;
        EXPECT_EQ (score.FindPageItemAt (c.point, pos), c.code) << c.point.toString();
        EXPECT_EQ (pos.hitIndex, c.index) << c.point.toString();
        if (c.code == CScore::kHitPageItem)
        {
            EXPECT_EQ (pos.item, onPage0);
        }
    }
    // Where the text would stand at the least context's scale, but does not on the page,
    // nothing is hit.
    TRect unscaled;
    {
        onPage0->Ops().GetBounds (*onPage0, unscaled, kUnplacedContext);
    }
    // The right and bottom edges are just outside a rectangle, so 1 is taken off to get the last
    // point inside it.
    const juce::Point<int> offPage{unscaled.getRight() - 1, unscaled.getBottom() - 1};
    // The margin of 3 keeps the point well clear of the drawn text, so a near miss cannot count as
    // a hit.
    ASSERT_FALSE (bounds.expanded (3).contains (offPage));
    {
        TScorePos pos;
        pos.page = 0;
        EXPECT_NE (score.FindPageItemAt (offPage, pos), CScore::kHitPageItem) << offPage.toString();
    }

    // In the scroll view the rectangles of the page view are never hit.
    score.SetScrollViewFlag (true);
    TScorePos pos;
    EXPECT_EQ (score.FindPageItemAt (composer.getCentre(), pos), 0);
    EXPECT_EQ (score.GetPages()[0].HitTestTitleBlock (composer.getCentre()), -1);
    EXPECT_FALSE (score.GetPages()[0].HitTestPartTitle (partTitle.getCentre()));
    score.SetScrollViewFlag (false);
    // The full score is a local of this test while the part belongs to the fixture, so the link is
    // taken back before the local goes away.
    score.SetFullScore (nullptr);
}

TEST_F (HitTesting, APointOnATitlePageTakesTheFirstStaff)
{
    ASSERT_EQ (score.InsertTitlePage (0, false), 0);
    score.Relayout();
    ASSERT_TRUE (score.GetPages()[0].isBlank);
    TScorePos pos;
    pos.page = 0;
    // A track left over from an earlier position must not survive: the search has to replace the 2
    // with 0.
    pos.track = 2;
    ASSERT_TRUE (score.FindPosition ({300, 900}, pos));
    EXPECT_EQ (pos.track, 0);
    EXPECT_EQ (pos.row, 0);
    EXPECT_EQ (pos.line, 0);
    EXPECT_EQ (pos.linePtr, &score.GetLines()[0]);
    EXPECT_EQ (pos.staffPtr, score.GetLines()[0].GetStaff (0));
    // A blank page has no measures of its own, so the measure comes from the first system, which
    // holds 0 to 3.
    EXPECT_GE (pos.bar, 0);
    EXPECT_LE (pos.bar, 3);
}

TEST_F (HitTesting, APointOnATitlePageTakesTheFirstStaffOfTheFirstSystem)
{
    const int title = score.InsertTitlePage (0, false);
    ASSERT_EQ (score.GetPages()[title].isBlank, 1);
    TScorePos pos;
    pos.page = title;
    ASSERT_TRUE (score.FindPosition ({500, 2000}, pos));
    // The position keeps the title page, although the system it now points to is on another page.
    EXPECT_EQ (pos.page, title);
    EXPECT_EQ (pos.line, 0);
    EXPECT_EQ (pos.track, 0);
    EXPECT_EQ (pos.row, 0);
    EXPECT_EQ (pos.linePtr, score.GetLine (0));
    EXPECT_EQ (pos.staffPtr, &(*score.GetLine (0)->GetStaffArray())[0]);
    EXPECT_EQ (pos.trkBarPtr, score.GetTrkBar (0, pos.bar));
}

TEST_F (HitTesting, MeasureItemsOfTheSystemsAroundThePositionAreHit)
{
    TItem tempo (28, 0);
    auto& mark = static_cast<CTempo&> (*tempo.Bar());
    mark.flags = CTempo::kShowMetro;
    mark.musicFontSize = 24;
    mark.displayedValue = 12000;
    score.GetBars()[5].AddItem (*tempo.Bar());
    auto* item = score.GetBars()[5].Items().FirstLive();
    // The measure may hold other items before the tempo mark, so the list is walked until type 28
    // turns up.
    while (item != nullptr && item->type != 28)
        item = score.GetBars()[5].Items().NextLive (item);
    ASSERT_NE (item, nullptr);
    // Where the item lies, measured as the page draws it: in the cell of the system's
    // first visible staff.
    auto* line = score.GetBars()[5].GetLine();
    // The staff is asked for its index afterwards, because the first visible staff need not be
    // track 0.
    auto* staff = line->GetStaff (CLine::kFirstVisible);
    TRect bounds;
    {
        auto* cell = score.GetTrkBar (staff->GetIndex(), 5);
        const CCellItemContext scope (*cell);
        item->Ops().GetBounds (*item, bounds, scope);
    }
    ASSERT_FALSE (bounds.isEmpty());
    const juce::Rectangle<int> page (0, 0, 100000, 100000);

    struct Case
    {
        int line;
        juce::Rectangle<int> visible;
        bool far;
        int code;
    };
    // Measure 5 is in system 1, so the cases start from systems 1, 0 and 3: the mark is found from
    // its own system and the one before, but not from two further on. The last two cases miss
    // because the point is far below, or because the visible area is a single unit in the corner.
    for (auto c : { Case { line->GetIndex(), page, false, 2 }, Case { line->GetIndex() - 1, page, false, 2 },
                    Case { line->GetIndex() + 2, page, false, 0 }, Case { line->GetIndex(), page, true, 0 },
                    Case { line->GetIndex(), { 0, 0, 1, 1 }, false, 0 } })
    {
        TScorePos pos;
        pos.page = line->GetPageIndex();
        pos.line = c.line;
        auto p = bounds.getCentre();
        if (c.far)
            p.y += 100000;
        EXPECT_EQ (score.FindScrollItemAt (p, c.visible, pos), c.code) << "line " << c.line;
        if (c.code == 2)
        {
            EXPECT_EQ (pos.item, item);
            EXPECT_EQ (pos.bar, 5);
            EXPECT_EQ (pos.barPtr, &score.GetBars()[5]);
            EXPECT_EQ (pos.linePtr, line);
            EXPECT_EQ (pos.staffPtr, staff);
            EXPECT_EQ (pos.track, staff->GetIndex());
            EXPECT_EQ (pos.trkBarPtr, score.GetTrkBar (staff->GetIndex(), 5));
        }
    }
}

TEST_F (HitTesting, PagePaneFindsTheShownBaselineMarkersOfAStaff)
{
    auto* line = score.GetLine (0);
    auto* staff = line->GetStaff (1);
    staff->lyricOffsets[2] = 1200;
    staff->dynamicOffsets[0] = 2400;
    // This is a reference to the drawing state, so what is switched on here decides which markers
    // the hit test considers.
    auto& view = PageDrawState();
    view.lyricRows = true;
    view.lyricLine = 2;
    view.dynamicsRows = true;
    juce::Rectangle<int> lyric, dynamics;
    {
        const TStaffFrame at (&score, line, line->GetPageIndex());
        lyric = staff->GetIndicatorRect (at, 12);
        dynamics = staff->GetIndicatorRect (at, 4);
    }
    // The two offsets differ so that the markers lie apart; if they overlapped, one point could
    // answer for both.
    ASSERT_FALSE (lyric.intersects (dynamics));
    struct Case
    {
        juce::Point<int> p;
        int code, id;
        const char* tip;
    };
    // Row index 2 appears to the user as "Lyric 3", because the tip counts from one. The third
    // point lies ten marker heights lower, where no marker is.
    for (auto c : { Case { lyric.getCentre(), 4, 12, "Lyric 3 baseline" },
                    Case { dynamics.getCentre(), 4, 4, "Dynamic baseline" },
                    Case { lyric.getCentre() + juce::Point<int> (0, 10 * lyric.getHeight()), 0, -1, "" } })
    {
        TScorePos pos;
        pos.page = line->GetPageIndex();
        juce::String tip;
        EXPECT_EQ (score.FindBaselineAt (c.p, pos, &tip), c.code) << c.tip;
        if (c.code == 0)
            continue;
        EXPECT_EQ (pos.hitIndex, c.id);
        EXPECT_EQ (tip, c.tip);
        EXPECT_EQ (pos.track, 1);
        EXPECT_EQ (pos.staffPtr, staff);
        EXPECT_EQ (pos.linePtr, line);
        EXPECT_EQ (pos.trkBarPtr, score.GetTrkBar (1, pos.bar));
    }
    // Markers that are not shown are not hit.
    view.Reset();
    TScorePos pos;
    pos.page = line->GetPageIndex();
    // The point and the offsets are unchanged, so the miss comes only from the marker being
    // hidden.
    EXPECT_EQ (score.FindBaselineAt (lyric.getCentre(), pos), 0);
}

TEST_F (HitTesting, PagePaneFindsTrackNamesBracketsAndOssias)
{
    auto* line = score.GetLine (0);
    line->AddBracket (3, 0, 2);
    score.GetTracks()[1].SetName ("Violin");
    score.GetTrkBar (2, 1)->ossiaAbove = 1;
    score.Relayout();
    juce::Point<int> name, bracket, ossia, plain, beside;
    int column = -1;
    {
        auto* s0 = line->GetStaff (0);
        auto* s1 = line->GetStaff (1);
        auto* s2 = line->GetStaff (2);
        const TStaffFrame frame (*line);
        name = { line->GetNameX(), s1->GetBaseY (frame, 0) };
        // The bracket spans tracks 0 to 2, so its centre is beside the middle staves, yet the hit
        // is expected to name track 0, where the bracket begins.
        bracket = { s0->GetLeftX (frame) - s0->GetSpaceSize (frame, 0), line->GetBracketRect (0, 0).getCentreY() };
        int staff = -1;
        // The column is not known beforehand: the system's own bracket test supplies it, and it is
        // then the index expected from the score.
        ASSERT_TRUE (line->HitTestBracket (bracket, staff, column));
        // Row 3 is the ossia above the staff. The plain point is on the same track one measure
        // later, where no ossia was set, and therefore finds nothing.
        ossia = { PointIn (2, 1, 0.5f).x, s2->GetBaseY (frame, 3) };
        plain = PointIn (2, 2, 0.5f);
        // In the name area left of the third staff, clear of its bracket column.
        beside = { s2->GetLeftX (frame) - 3 * s2->GetSpaceSize (frame, 0), s2->GetBaseY (frame, 0) };
    }
    struct Case
    {
        juce::Point<int> p;
        int code, track, index, row;
    };
    // The codes stand for a track name (3), a bracket (12), an ossia (8) and the space beside a
    // staff (7).
    for (auto c : { Case { name, 3, 1, -1, 0 }, Case { bracket, 12, 0, column, 0 }, Case { ossia, 8, 2, -1, 3 },
                    Case { beside, 7, 2, -1, 0 }, Case { plain, 0, 0, 0, 0 } })
    {
        TScorePos pos;
        pos.page = line->GetPageIndex();
        EXPECT_EQ (score.FindStaffPartAt (c.p, pos), c.code) << c.code;
        if (c.code == 0)
            continue;
        EXPECT_EQ (pos.track, c.track) << c.code;
        EXPECT_EQ (pos.hitIndex, c.index) << c.code;
        EXPECT_EQ (pos.staffPtr, line->GetStaff (c.track)) << c.code;
        EXPECT_EQ (pos.trkBarPtr, score.GetTrkBar (c.track, pos.bar)) << c.code;
        if (c.code == 8)
        {
            EXPECT_EQ (pos.row, 3);
            EXPECT_EQ (pos.bar, 1);
        }
        if (c.code == 7)
            EXPECT_EQ (pos.row, 0);
    }
}

TEST_F (HitTesting, PagePaneFindsEachStaffOfATwoStaffTrackBesideIt)
{
    score.GetTracks()[1].SetTrackType (1, 0, 0, true);
    score.Relayout();
    auto* line = score.GetLine (0);
    juce::Point<int> upper, lower, between, farLeft;
    {
        auto* staff = line->GetStaff (1);
        const TStaffFrame frame (*line);
        ASSERT_EQ (staff->GetSubStaffCount(), 2);
        const int x = staff->GetLeftX (frame) - 2;
        upper = { x, staff->GetBaseY (frame, 0) };
        lower = { x, staff->GetBaseY (frame, 1) };
        // Halfway between the bottom of the upper staff and the top of the lower one, a point
        // belongs to neither, so no hit is expected.
        between = { x, (staff->GetBottomY (frame, 0) + staff->GetTopY (frame, 1)) / 2 };
        // The name area's width is in page units and must be converted before it is taken from an
        // x in drawing units. Twenty staff spaces more put the point beyond everything beside the
        // staff.
        farLeft = { x - 20 * staff->GetSpaceSize (frame, 0) - (int) PageToView (&score, (float) line->nameAreaWidth),
                    staff->GetBaseY (frame, 0) };
        ASSERT_LT (staff->GetBottomY (frame, 0), between.y);
    }
    struct Case
    {
        juce::Point<int> p;
        int code, row;
    };
    for (auto c : { Case { upper, 7, 0 }, Case { lower, 7, 1 }, Case { between, 0, 0 }, Case { farLeft, 0, 0 } })
    {
        TScorePos pos;
        pos.page = line->GetPageIndex();
        EXPECT_EQ (score.FindStaffPartAt (c.p, pos), c.code) << c.p.toString();
        if (c.code == 0)
            continue;
        EXPECT_EQ (pos.track, 1);
        EXPECT_EQ (pos.row, c.row);
        EXPECT_EQ (pos.staffPtr, line->GetStaff (1));
        EXPECT_EQ (pos.linePtr, line);
    }
}

// A cell's rectangles, which the hit tests and repaints use, are measured in its own
// document, whatever zoom another document has.
TEST_F (HitTesting, ACellsRectanglesAreThoseOfItsOwnDocument)
{
    const auto& cell = *score.GetTrkBar (1, 5);
    // The rectangles are taken before the second document exists and must come out exactly equal
    // after it has been given three times the zoom.
    const auto bounds = cell.GetBounds(), staff = cell.GetStaffRect (0), row = cell.GetRowRect (0);
    ASSERT_FALSE (bounds.isEmpty());
    CScore other;
    other.BuildEmpty (1, 1, 4, 4);
    other.SetZoom (score.GetZoomInUse() * 3);
    EXPECT_EQ (cell.GetBounds(), bounds);
    EXPECT_EQ (cell.GetStaffRect (0), staff);
    EXPECT_EQ (cell.GetRowRect (0), row);
}
