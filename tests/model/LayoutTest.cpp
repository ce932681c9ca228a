#include "ModelTestSupport.h"

#include "items/Ending.h"
#include "items/Expression.h"
#include "items/KeySig.h"
#include "items/RawNote.h"
#include "items/PageText.h"
#include "items/Tempo.h"
#include "settings/AppearancePrefs.h"

#include <tuple>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class Layout : public ModelTest
{
protected:
    void Use (CScore& s)
    {
        Model().shownScore = &s;
    }
};

struct TPageShape
{
    std::vector<int> barsPerSystem;
    std::vector<int> systemsPerPage;
};

TPageShape Shape (CScore& s)
{
    TPageShape out;
    for (auto& l : s.GetLines())
        out.barsPerSystem.push_back (l.numBars);
    for (auto& p : s.GetPages())
        out.systemsPerPage.push_back (p.numLines);
    return out;
}

// Every page's systems and every system's measures contiguous and complete.
void ExpectComplete (CScore& s)
{
    ASSERT_TRUE (s.CheckConsistency().wasOk()) << s.CheckConsistency().getErrorMessage();
    ASSERT_TRUE (s.CheckStructure().wasOk()) << s.CheckStructure().getErrorMessage();
    int bar = 0, line = 0;
    for (auto& p : s.GetPages())
    {
        EXPECT_EQ (p.topLine, line);
        if (!p.isBlank)
        {
            EXPECT_GE (p.numLines, 1);
        }
        line += p.numLines;
    }
    EXPECT_EQ (line, s.GetLines().Count());
    for (auto& l : s.GetLines())
    {
        EXPECT_EQ (l.firstBar, bar);
        EXPECT_GE (l.numBars, 1);
        bar += l.numBars;
    }
    EXPECT_EQ (bar, s.GetBars().Count());
}
} // namespace

TEST_F (Layout, UnitConversionsFollowZoomScoreSizeAndPrinting)
{
    CScore s;
    s.GetCurrentPos().zoom = 100;
    EXPECT_EQ ((int) s.PageToDrawF (1200.0f), 93);          // one inch at zoom 100
    EXPECT_EQ (s.DivideByPrintPct (600), 706);               // a margin at 85 %
    EXPECT_EQ (s.GetPageLeftMargin (false), 706);
    EXPECT_EQ (s.GetPageLeftMargin (true), 600);
    EXPECT_EQ (s.GetPrintableWidth(), 12000 - 706 - 706);
    EXPECT_EQ (s.GetUsableHeight(), 15529 - 706 - 706);
    EXPECT_EQ (s.ScaleByZoom (100), 125);
    EXPECT_EQ (s.UnscaleByZoom (125), 100);
    EXPECT_EQ (s.GetLeftMargin(), (int) (46.875f * 100.0f / 85.0f));
    auto paper = s.GetPaper();
    paper.marginType = 1;
    paper.rightMargin = 1200;
    s.SetPaper (paper);
    EXPECT_EQ (s.GetPageLeftEdge (0), s.GetLeftMargin());
    EXPECT_EQ (s.GetPageLeftEdge (1), s.GetRightMargin());
    EXPECT_EQ (s.ScaleByZoom (100, true), 400); // printing
    EXPECT_EQ (s.UnscaleByZoom (400, true), 100);
    EXPECT_FLOAT_EQ (s.PageToDrawF (1200.0f, true), 300.0f);
    auto spacing = s.GetNoteSpacingTable();
    spacing.entry[7][0] = 55;
    s.SetNoteSpacingTable (spacing);
    EXPECT_EQ (s.GetNoteSpacing (9, false, false), 55); // index past 7 reads row 7
}

TEST_F (Layout, StaffPositionsAndOffsetsRoundAsTheStaffGeometrySays)
{
    CScore s;
    s.GetCurrentPos().zoom = 100;
    Use (s);
    const TStaffFrame frame (&s, nullptr, 0);
    CStaff st;
    st.Init();
    EXPECT_EQ (st.GetSpaceSize (frame, 0), 7);
    EXPECT_EQ (st.GetSpaceSize (frame, 3), 5);
    const int b = st.GetBaseY (frame, 0);
    EXPECT_EQ (b, s.GetTopMargin());
    EXPECT_EQ (st.OffsetToY (frame, 100, 0) - b, 8);
    EXPECT_EQ (st.StaffPosToY (frame, 1, 0, 0), (int) ((float) b - 3.5f + 1.0f)); // half a space up, one unit down
    EXPECT_EQ (st.StaffPosToY (frame, -2, 0, 0), b + 7);
    EXPECT_EQ (st.YToStaffPos (frame, b - 14, 0), 4);
    EXPECT_EQ (st.YToStaffPos (frame, b - 12, 0), 3);
    EXPECT_EQ (st.GetTopY (frame, 0), b - 14);
    EXPECT_EQ (st.GetBottomY (frame, 0), b + 14);
    for (int o = -300; o <= 300; o += 7)
        EXPECT_EQ (st.OffsetToY (frame, st.YToOffset (frame, st.OffsetToY (frame, o, 0), 0), 0), st.OffsetToY (frame, o, 0)) << o;
    int16_t off = 0;
    const int pos = st.SnapYToStaffPos (frame, b + 3, 0, off);
    EXPECT_GE (st.StaffPosToY (frame, pos, 0, off), b + 3 - 1);

    st.lineMap = 256;
    EXPECT_EQ (st.GetTopY (frame, 0), b - 14);
    EXPECT_EQ (st.GetBottomY (frame, 0), b + 14);
    st.lineMap = 2016;
    EXPECT_EQ (st.GetBottomY (frame, 0), b + 21);
    st.lineMap = 1984;

    st.SetScale (250);
    EXPECT_EQ (st.GetSpaceSize (frame, 0), 17);
    st.SetScale (0);
    st.spaceSize = 80; // 6 drawing units at zoom 100
    EXPECT_EQ (st.GetSpaceSize (frame, 0), 6);
    EXPECT_EQ (st.OffsetToY (frame, 100, 0) - b, 6);
    st.spaceSize = 96;
    EXPECT_EQ (st.GetSpaceSize (TStaffFrame (&s, nullptr, 0, true), 0), 24);

    st.trackType = 1; // grand staff
    EXPECT_GT (st.GetBaseY (frame, 1), st.GetBaseY (frame, 0));
    EXPECT_EQ (st.GetBottomY (frame, -1), st.GetBaseY (frame, 1) + 14);
    EXPECT_EQ (st.GetTopY (frame, -1), st.GetBaseY (frame, 0) - 14);
    EXPECT_EQ (st.FindNearestLayer (frame, st.GetBaseY (frame, 1) - 1), 1);
}

TEST_F (Layout, FortyMeasuresOfFourFourBreakBySystemWidth)
{
    // Printable width 12000 - 2 x 706 = 10588; breaking allows 200 more on the first
    // system. Empty measures count 1400 ("emptyBarMinSpace"): 7 x 1400 = 9800 fits,
    // 8 x 1400 = 11200 does not, so 7 + 7 + 7 + 7 + 7 + 5. One staff is 384 high below
    // a system offset of 1200: 1584 per system, and 6 systems fit the usable height
    // 15529 - 1412 = 14117 on one page.
    CScore s;
    s.BuildEmpty (1, 40);
    Use (s);
    s.Relayout();
    auto shape = Shape (s);
    EXPECT_EQ (shape.barsPerSystem, (std::vector<int> { 7, 7, 7, 7, 7, 5 }));
    EXPECT_EQ (shape.systemsPerPage, (std::vector<int> { 6 }));
    ExpectComplete (s);
    for (auto& l : s.GetLines())
        EXPECT_EQ (l.width, 10588);
}

TEST_F (Layout, AppendedPagesAreFilledByHeight)
{
    // Three staves: 384 + 2 x (1100 + 384) = 3352, plus 1200 above: 4552 per system.
    // k systems fit while k x 4552 - 200 <= 14117: three per page. The score starts
    // with one page, so pages 2 is appended during breaking and must take three too.
    CScore s;
    s.BuildEmpty (3, 40, 40, 1);
    Use (s);
    ASSERT_EQ (s.GetPages().Count(), 1);
    s.Relayout();
    auto shape = Shape (s);
    EXPECT_EQ (shape.barsPerSystem, (std::vector<int> { 7, 7, 7, 7, 7, 5 }));
    EXPECT_EQ (shape.systemsPerPage, (std::vector<int> { 3, 3 }));
    ExpectComplete (s);
}

TEST_F (Layout, BreakRulesForceSystemsAndPages)
{
    CScore s;
    s.BuildEmpty (1, 20);
    Use (s);
    s.GetBars()[1].lineBreak = 2; // system after measure 2
    s.GetBars()[4].makeSystem = 3; // measures 5..7 alone
    s.GetBars()[9].lineBreak = 1; // page after measure 10
    s.Relayout();
    auto shape = Shape (s);
    EXPECT_EQ (shape.barsPerSystem, (std::vector<int> { 2, 2, 3, 3, 7, 3 }));
    EXPECT_EQ (shape.systemsPerPage, (std::vector<int> { 4, 2 }));
    ExpectComplete (s);

    CScore fixed;
    fixed.BuildEmpty (1, 12);
    Use (fixed);
    fixed.SetBarsPerSystem (true);
    fixed.SetMaxBarsPerSystem (4);
    fixed.Relayout();
    EXPECT_EQ (Shape (fixed).barsPerSystem, (std::vector<int> { 4, 4, 4 }));
}

TEST_F (Layout, BadPageSetupsStillLayOutAndEnd)
{
    struct TCase
    {
        const char* name;
        std::function<void (CScore&)> damage;
    };
    const std::vector<TCase> cases {
        { "score size 0", [] (CScore& s) { s.StorePrintPct (0); } },
        { "score size -40", [] (CScore& s) { s.StorePrintPct (-40); } },
        { "zoom -25", [] (CScore& s) { s.GetCurrentPos().zoom = -25; } },
        { "zoom 100000", [] (CScore& s) { s.GetCurrentPos().zoom = 100000; } },
        { "page size 0", [] (CScore& s) { auto p = s.GetPaper(); p.width = p.height = 0; s.SetPaper (p); } },
        { "negative margins", [] (CScore& s) { auto p = s.GetPaper(); p.topMargin = p.leftMargin = p.bottomMargin = p.rightMargin = -5000; s.SetPaper (p); } },
        { "margins wider than the page", [] (CScore& s) { auto p = s.GetPaper(); p.leftMargin = p.rightMargin = p.topMargin = 20000; s.SetPaper (p); } },
        { "measure wider than a system", [] (CScore& s) {
             for (int n = 0; n < 200; ++n)
             {
                 TItem note (144, n * 9);
                 s.GetTracks()[0].Cells()[3].AddItem (*note.Bar());
             }
         } },
        { "system taller than a page", [] (CScore& s) { s.GetLines()[0].GetStaff (1)->SetDistance (5000000); } },
        { "zero space size", [] (CScore& s) { for (auto& l : s.GetLines()) for (auto& st : *l.GetStaffArray()) st.spaceSize = 0; } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        CScore s;
        s.BuildEmpty (2, 24);
        Use (s);
        c.damage (s);
        s.Relayout();
        ExpectComplete (s);
        EXPECT_GE (s.GetPages().Count(), 1);
        if (std::string (c.name) == "measure wider than a system")
        {
            EXPECT_GT (s.GetBars()[3].GetMinWidth(), s.GetLines()[0].width);
            ASSERT_NE (s.GetBars()[3].line, nullptr);
            EXPECT_EQ (s.GetBars()[3].line->numBars, 1);
        }
        EXPECT_GE (s.GetPrintableWidth(), CScore::kMinPrintable);
        EXPECT_GE (s.GetUsableHeight(), CScore::kMinPrintable);
        const int z = s.GetCurrentPos().zoom;
        EXPECT_GE (s.UnscaleByZoom (s.ScaleByZoom (1000)), 0) << z;
        CStaff st;
        st.Init();
        EXPECT_GE (st.GetSpaceSize (TStaffFrame (&s, nullptr, 0), 0), 1);
    }
}

TEST_F (Layout, JustificationFillsTheSystemToItsEndGap)
{
    CScore s;
    s.BuildEmpty (1, 8);
    Use (s);
    s.Relayout();
    for (auto& l : s.GetLines())
    {
        const auto& last = s.GetBars()[l.firstBar + l.numBars - 1];
        EXPECT_EQ (last.xPos + last.width, l.xPos + l.width - (l.rightEdgeGap * l.maxSpacing + 49) / 100);
        for (int b = l.firstBar + 1; b < l.firstBar + l.numBars; ++b)
            EXPECT_GE (s.GetBars()[b].xPos, s.GetBars()[b - 1].xPos + s.GetBars()[b - 1].width - 1);
    }

    // Equal widths: the first measure gives up the key and meter widths.
    s.SetBarsPerSystem (true), s.SetBarsEvenly (true);
    auto& line = s.GetLines()[0];
    line.Justify();
    ASSERT_GT (line.keyWidth + line.meterWidth, 0);
    EXPECT_LT (s.GetBars()[0].width, s.GetBars()[1].width);
    EXPECT_NEAR (s.GetBars()[1].width, s.GetBars()[2].width, 1);
    const auto& lastBar = s.GetBars()[line.firstBar + line.numBars - 1];
    EXPECT_EQ (lastBar.xPos + lastBar.width, line.xPos + line.width - (line.rightEdgeGap * line.maxSpacing + 49) / 100);

    // No visible measure under equal widths leaves the measures alone.
    for (int b = line.firstBar; b < line.firstBar + line.numBars; ++b)
        s.GetBars()[b].SetFlag (CBar::kHidden, true);
    line.Justify();
    line.maxSpacing = 0;
    s.SetBarsEvenly (false);
    line.Justify(); // a maximum spacing of 0 is read as 1
}

TEST_F (Layout, HeaderWidthsFromClefsKeysAndMeters)
{
    CScore s;
    s.BuildEmpty (2, 4, 4, 1);
    Use (s);
    auto& line = s.GetLines()[0];
    line.maxSpacing = 96;
    for (auto& st : *line.GetStaffArray())
    {
        st.SetFlagB (CStaff::kShowClefBit, false);
        st.SetFlagB (CStaff::kShowMeterBit, false);
    }
    line.CalcHeaderSpace();
    EXPECT_EQ (line.clefAreaWidth, 0);
    EXPECT_EQ (line.headerWidth, (100 * 96 + 49) / 100 - 100);
    line.GetStaff (0)->key = 3;  // three flats
    line.GetStaff (1)->key = 9;  // two sharps
    line.CalcHeaderSpace();
    EXPECT_EQ (line.keyWidth, ((3 * 97 + 250) * 96 + 49) / 100);
    // The clef column holds the clef as drawn, then the engraver's gap (100 hundredths):
    // a percussion clef about a space, the others about three, the C and F clefs (the
    // dots) wider than the G clef.
    line.GetStaff (0)->SetFlagB (CStaff::kShowClefBit, true);
    const auto column = [&] (int clef)
    {
        line.GetStaff (0)->clefs[0] = clef;
        line.CalcHeaderSpace();
        return line.clefAreaWidth;
    };
    const auto spaces = [] (double n) { return (int) ((n * 100 + 100) * 96 / 100); };
    const int percussion = column (11), treble = column (0), bass = column (1), alto = column (2);
    EXPECT_GE (percussion, spaces (0.8));
    EXPECT_LE (percussion, spaces (1.6));
    EXPECT_GE (treble, spaces (2.3));
    EXPECT_LE (treble, spaces (3.3));
    EXPECT_GT (bass, treble);
    EXPECT_GT (alto, treble);
    EXPECT_LE (std::max (bass, alto), spaces (3.3));
}

TEST_F (Layout, TempoAndStartTimesOfMeasures)
{
    CScore s;
    s.BuildEmpty (1, 3);
    Use (s);
    s.GetBars()[0].tempo = 10000;
    s.GetBars()[0].tempoNoteHead = 3;
    s.UpdateBarStates();
    EXPECT_EQ (s.GetBars()[1].scoreTime, 1920u);
    EXPECT_NEAR (s.GetBars()[1].smpteTime, 2400.0, 0.5);
    EXPECT_NEAR (s.GetTotalTime(), 7200.0, 0.5);
    EXPECT_GE (s.GetTempoMap().Count(), 1);

    struct TCase
    {
        int tempo;
        double second;
    };
    for (auto c : { TCase { 500, 24000.0 }, TCase { 40000, 800.0 } })
    {
        s.GetBars()[0].tempo = (uint16_t) c.tempo;
        s.RebuildTempoMap();
        EXPECT_NEAR (s.GetBars()[1].smpteTime, c.second, 0.5) << c.tempo;
    }
}

TEST_F (Layout, MeterChangesShowInsideASystemAndOnStavesAtItsStart)
{
    CScore s;
    s.BuildEmpty (1, 8, 4, 2);
    Use (s);
    auto threeFour = s.GetBars()[0].meter;
    threeFour.barClocks = 1440;
    threeFour.accentedClocks = 1440;
    threeFour.numPulses = 3;
    s.GetBars()[2].meter = threeFour; // inside system 0
    for (int b = 3; b < 8; ++b)
        s.GetBars()[b].meter = threeFour;
    s.GetBars()[4].meter = s.GetBars()[0].meter; // at the start of system 1
    s.UpdateBarStates();
    EXPECT_TRUE (s.GetBars()[2].GetFlag (CBar::kShowMeter));
    EXPECT_FALSE (s.GetBars()[3].GetFlag (CBar::kShowMeter));
    EXPECT_FALSE (s.GetBars()[4].GetFlag (CBar::kShowMeter));
    EXPECT_TRUE (s.GetLines()[1].GetStaff (0)->GetFlagB (CStaff::kShowMeterBit));
    // A meter drawn opaque is the same meter: the measure after it shows none of its own.
    s.GetBars()[5].meter.flags = (uint8_t) (s.GetBars()[5].meter.flags | TMeter::kOpaque);
    s.UpdateBarStates();
    EXPECT_FALSE (s.GetBars()[6].GetFlag (CBar::kShowMeter));
}

TEST_F (Layout, MoreTracksThanTheStaffLimitDoNotOverrunTheWalk)
{
    CScore s;
    s.BuildEmpty (129, 4);
    Use (s);
    s.UpdateBarStates();
    s.Relayout();
    EXPECT_EQ (s.GetBars().Count(), 4);
}

TEST_F (Layout, KeySignaturesAtSystemStartsMoveToTheStaves)
{
    CScore s;
    s.BuildEmpty (1, 8, 4, 2);
    Use (s);
    const auto add = [&] (int bar, int key, int colour = 0) {
        TItem item (CKeySig::kType, 0);
        static_cast<CKeySig*> (item.Bar())->key = (uint8_t) key;
        item.Bar()->SetColour (colour);
        return s.GetTracks()[0].Cells()[bar].AddItem (*item.Bar()) != nullptr;
    };
    ASSERT_TRUE (add (0, 2));  // first measure of the first system
    ASSERT_TRUE (add (2, 2));  // the key in force again
    ASSERT_TRUE (add (3, 9));  // a change inside the system
    ASSERT_TRUE (add (4, 3, 4));  // first measure of the second system, palette colour 3
    s.UpdateBarStates();
    const auto live = [&] (int bar) {
        std::vector<const CKeySig*> out;
        auto& items = s.GetTracks()[0].Cells()[bar].Items();
        for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
            if (i->type == CKeySig::kType)
                out.push_back (static_cast<const CKeySig*> (i));
        return out;
    };
    EXPECT_TRUE (live (0).empty());
    EXPECT_EQ (s.GetLines()[0].GetStaff (0)->key, 2);
    EXPECT_TRUE (live (2).empty());
    ASSERT_EQ (live (3).size(), 1u);
    EXPECT_EQ (live (3)[0]->prevKey, 2);
    EXPECT_GT (s.GetBars()[3].keySigSize, 0);
    ASSERT_EQ (live (4).size(), 1u);
    EXPECT_TRUE (live (4)[0]->Has (CKeySig::kDontShow));
    EXPECT_EQ (s.GetLines()[1].GetStaff (0)->key, 3);
    EXPECT_EQ (s.GetLines()[1].GetStaff (0)->keySigColor, 4) << "the staff draws the key in its colour";
    EXPECT_EQ (s.GetLines()[0].GetStaff (0)->keySigColor, 0) << "the first system's key has none of its own";
    EXPECT_EQ (s.GetTracks()[0].Cells()[5].keyInForce, 3);
}

TEST_F (Layout, ShrinkToFitPageStepsTheScoreSizeDownToItsFloor)
{
    CScore s;
    s.BuildEmpty (2, 8);
    Use (s);
    s.Relayout();
    // A system taller than any page, with no vertical scale to squeeze it.
    const auto overflow = [&] {
        s.GetLines()[0].GetStaff (1)->SetDistance (100000);
        s.GetLines()[0].vScale = 0.0f;
        s.GetPages()[0].Relayout();
    };
    overflow();
    s.StorePrintPct (40);
    s.ShrinkToFitPage();
    EXPECT_EQ (s.GetStoredPrintPct(), 25);
    ExpectComplete (s);
    overflow();
    s.StorePrintPct (27);
    s.ShrinkToFitPage();
    EXPECT_EQ (s.GetStoredPrintPct(), 22);
}

TEST_F (Layout, StaffHeadersFollowTheTracksDrawFlags)
{
    CScore s;
    s.BuildEmpty (2, 8, 4, 2);
    Use (s);
    s.GetTracks()[1].drawFlags = (uint8_t) (0x3f | 0x80); // hide single clefs after the first system
    s.GetTracks()[1].drawFlags &= (uint8_t) ~0x04;        // no meters
    s.GetTracks()[1].staffFlags = 1;                      // no keys after the first system
    s.UpdateBarStates();
    const auto* a0 = s.GetLines()[0].GetStaff (1);
    const auto* a1 = s.GetLines()[1].GetStaff (1);
    EXPECT_TRUE (a0->GetFlagB (CStaff::kShowClefBit));
    EXPECT_FALSE (a1->GetFlagB (CStaff::kShowClefBit));
    EXPECT_FALSE (a0->GetFlagB (CStaff::kShowMeterBit));
    EXPECT_FALSE (a0->GetFlagB (CStaff::kNoKeyAtStartBit));
    EXPECT_TRUE (a1->GetFlagB (CStaff::kNoKeyAtStartBit));
    EXPECT_TRUE (s.GetLines()[0].GetStaff (0)->GetFlagB (CStaff::kShowMeterBit));
    EXPECT_FALSE (s.GetLines()[1].GetStaff (0)->GetFlagB (CStaff::kShowMeterBit));
}

TEST_F (Layout, TrackNamesWidenTheNameAreaWithoutTheirRemarks)
{
    CScore s;
    s.BuildEmpty (1, 4);
    Use (s);
    s.Relayout();
    const int plain = s.GetLines()[0].nameAreaWidth;
    s.GetTracks()[0].SetName ("Flute");
    s.GetLines()[0].CalcNameAreaWidth();
    const int flute = s.GetLines()[0].nameAreaWidth;
    EXPECT_GT (flute, plain);
    EXPECT_EQ (s.GetLines()[0].xPos, flute + s.GetLines()[0].hOffset);
    s.GetTracks()[0].SetName ("Flute [doubles Piccolo]");
    s.GetLines()[0].CalcNameAreaWidth();
    EXPECT_EQ (s.GetLines()[0].nameAreaWidth, flute);
    s.SetRightJustifyTrackNames (true);
    s.GetLines()[0].CalcNameAreaWidth();
    EXPECT_GT (s.GetLines()[0].nameAreaWidth, flute);
}

TEST_F (Layout, TempoMarksOfMeasuresChangeTheStartTimesAfterThem)
{
    CScore s;
    s.BuildEmpty (1, 3);
    Use (s);
    s.GetBars()[0].tempo = 10000;
    s.GetBars()[0].tempoNoteHead = 3;
    alignas (8) uint8_t bytes[kMaxItemSize] {};
    auto* mark = reinterpret_cast<CTempo*> (bytes);
    mark->Init (kEndMarkerType, kBarItemHeaderSize);
    ConstructItemByType (CTempo::kType, mark, kMaxItemSize);
    mark->InitTempo (5000, 3, false); // half the speed from measure 2 on
    ASSERT_NE (s.GetBars()[1].AddItem (*mark), nullptr);
    s.UpdateBarStates();
    EXPECT_NEAR (s.GetBars()[1].smpteTime, 2400.0, 0.5);
    EXPECT_NEAR (s.GetBars()[2].smpteTime, 2400.0 + 4800.0, 0.5);
    EXPECT_EQ (s.GetBars()[2].tempo, 5000);
}

TEST_F (Layout, RelayoutIsStableAndAnOverfullSystemRewraps)
{
    CScore s;
    s.BuildEmpty (3, 30);
    Use (s);
    s.GetTracks()[0].SetName ("Oboe"); // a name area: the system does not start at x 0
    s.Relayout();
    ASSERT_GT (s.GetLines()[0].xPos, 0);
    const auto first = Shape (s);
    s.Relayout();
    EXPECT_EQ (Shape (s).barsPerSystem, first.barsPerSystem);
    EXPECT_EQ (Shape (s).systemsPerPage, first.systemsPerPage);

    Prefs().Wrap = true;
    for (int n = 0; n < 120; ++n)
    {
        TItem note (144, n * 16);
        s.GetTracks()[0].Cells()[2].AddItem (*note.Bar());
    }
    EXPECT_TRUE (s.RelayoutBarSystem (2));
    ExpectComplete (s);
    EXPECT_EQ (s.GetBars()[2].line->numBars, 1);
    Prefs().Wrap = false;
}

TEST_F (Layout, VerticalJustificationOfAFullPageKeepsStaffDistancesBounded)
{
    CScore s;
    s.BuildEmpty (10, 8, 4, 2);
    Use (s);
    s.Relayout();
    for (auto& p : s.GetPages())
    {
        p.ResetAndJustify();
        for (int i = 0; i < p.numLines; ++i)
            for (auto& st : *s.GetLines()[p.topLine + i].GetStaffArray())
                EXPECT_LE (st.GetDistance(), 800);
    }
    CScore few;
    few.BuildEmpty (7, 4, 4, 1);
    Use (few);
    few.Relayout();
    const int before = few.GetLines()[0].GetStaff (3)->GetDistance();
    few.GetPages()[0].JustifyVertically(); // seven staves: left alone
    EXPECT_EQ (few.GetLines()[0].GetStaff (3)->GetDistance(), before);
}

TEST_F (Layout, AnEndingGivesItsMeasureItsReach)
{
    CScore s;
    s.BuildEmpty (1, 6);
    Use (s);
    TItem item (50, 0);
    auto* ending = static_cast<CEnding*> (item.Bar());
    ending->jumpType = CJumper::kFirstEnding;
    ending->targetBar = 3; // three measures
    ASSERT_NE (s.GetBars()[1].AddItem (*item.Bar()), nullptr);
    s.UpdateBarStates();
    EXPECT_EQ (s.GetBars()[1].maxCrossBar, 2);
    EXPECT_EQ (s.GetBars()[2].maxCrossBar, 0);
}

TEST_F (Layout, PageItemsKeepTheirPlaceAmongPagesOfTheirKind)
{
    CScore s;
    s.BuildEmpty (3, 60, 40, 1);
    Use (s);
    s.Relayout();
    const int n = s.GetPages().Count();
    ASSERT_GE (n, 2);
    // A blank page at the end, a text on it and one on the last page of music.
    ASSERT_EQ (s.InsertTitlePage (n - 1, true), n);
    for (int page : {n - 1, n})
    {
        TItem text (CPageText::kCode, 0);
        static_cast<CPageText*> (text.Bar())->pageNumber = (int16_t) page;
        s.GetPageItems().InsertAt (s.GetPageItems().Count(), *text.Bar());
    }
    // A larger score size needs more pages of music: the blank page stays last and
    // its text goes with it; the other text stays on the same page of music.
    s.StorePrintPct (120);
    ASSERT_TRUE (s.BreakPages (false));
    ExpectComplete (s);
    ASSERT_GT (s.GetPages().Count(), n + 1);
    auto* music = s.GetPageItems().FirstLive();
    auto* blank = s.GetPageItems().NextLive (music);
    EXPECT_EQ (CScore::PageItemPage (*music), n - 1);
    EXPECT_EQ (CScore::PageItemPage (*blank), s.GetPages().Count() - 1);
    EXPECT_TRUE (s.GetPages().GetAt (CScore::PageItemPage (*blank))->isBlank);
}

TEST_F (Layout, TheScrollSystemStandsAloneAndBreakingAddsNoPages)
{
    CScore s;
    s.BuildEmpty (2, 12);
    Use (s);
    s.Relayout();
    const int pages = s.GetPages().Count();
    s.GetScrollLine().Init (&s, 2);
    s.SetScrollViewFlag (true);
    for (int pass = 0; pass < 2; ++pass)
    {
        ASSERT_TRUE (s.BreakPages (false));
        EXPECT_TRUE (s.BreakSystems (false));
    }
    EXPECT_EQ (s.GetPages().Count(), pages);
    EXPECT_EQ (s.GetScrollPage().topLine, 0);
    EXPECT_TRUE (s.GetScrollLine().lastOnPage);
    EXPECT_EQ (s.GetScrollLine().GetPageIndex(), 0);
    s.SetScrollViewFlag (false);
    s.Relayout();
    ExpectComplete (s);
}

// Tempo-change expressions ramp the tempo map: four 4/4 measures at quarter = 120, a ramp
// of kind 1 in one measure's own items. Expected figures follow the ramp's steps (one per
// 120 clocks, tempos clamped to 1000..30000 where they become rates).
TEST_F (Layout, TempoRampsMoveMeasureStartsAndScoreTimes)
{
    struct TCase
    {
        const char* name;
        int kind, bar, clock, slot, endBar, endSlot, startTempo, endTempo;
        int second, third; // smpteTime of measures 1 and 2
        double total, inFirst, inThird; // total; times at clock 960 of measures 0 and 2
    };
    const TCase cases[] = {
        {"no tempo change", 2, 0, 0, 0, 1, 0, 12000, 6000, 2000, 4000, 8000.0, 1000.0, 5000.0},
        {"constant", 1, 0, 0, 0, 2, 0, 6000, 6000, 4000, 8000, 16000.0, 2000.0, 10000.0},
        {"down one measure", 1, 0, 0, 0, 1, 0, 12000, 6000, 2710, 6710, 14708.76, 1130.05, 8709.67},
        {"down to 0", 1, 0, 0, 0, 1, 0, 12000, 0, 6259, 30259, 78259.91, 1325.60, 42259.0},
        {"up past 30000", 1, 0, 0, 0, 1, 0, 12000, 32000, 1218, 2018, 3618.21, 756.53, 2418.0},
        // A ramp stored past the last measure ends at the last measure.
        {"past the last measure", 1, 0, 0, 0, 10, 0, 12000, 6000, 2175, 4833, 12253.95, 1038.40, 6421.85},
        {"inside measure 1", 1, 1, 960, 512, 1, 512, 12000, 6000, 2000, 4130, 11709.76, 1000.0, 5710.71},
    };
    for (const auto& c : cases)
    {
        CScore s;
        s.BuildEmpty (1, 4);
        Use (s);
        s.GetBars()[0].tempo = 12000;
        s.GetBars()[0].tempoNoteHead = 3;
        TItem item (CExpression::kType, c.clock);
        auto& e = static_cast<CExpression&> (*item.Bar());
        ASSERT_EQ (+e.size, CExpression::kFixedSize);
        e.SetKind (c.kind);
        e.slot = (int16_t) c.slot;
        e.endBar = (int16_t) c.endBar;
        e.endSlot = (int16_t) c.endSlot;
        e.startTempo = (int16_t) c.startTempo;
        e.endTempo = (int16_t) c.endTempo;
        ASSERT_NE (s.GetBars()[c.bar].Items().InsertItemSorted (e), nullptr);
        s.UpdateBarStates();
        EXPECT_EQ (s.GetBars()[1].smpteTime, c.second) << c.name;
        EXPECT_EQ (s.GetBars()[2].smpteTime, c.third) << c.name;
        EXPECT_NEAR (s.GetTotalTime(), c.total, 0.01) << c.name;
        EXPECT_NEAR (s.ClockToTime (0, 960), c.inFirst, 0.01) << c.name;
        EXPECT_NEAR (s.ClockToTime (2, 960), c.inThird, 0.01) << c.name;
        // The tempo map alone gives the same times.
        s.RebuildTempoMap();
        EXPECT_EQ (s.GetBars()[2].smpteTime, c.third) << c.name;
        // The bar's own tempo is the mark in force, never a ramp step.
        EXPECT_EQ (+s.GetBars()[3].tempo, 12000) << c.name;
    }
}

TEST_F (Layout, AutoSpacingStartsFromAFreshLayoutAndScalesAnOverfullPage)
{
    CScore s;
    s.BuildEmpty (3, 8, 4, 4);
    Use (s);
    s.Relayout();
    CPage& page = s.GetPages()[0];
    ASSERT_GE (page.numLines, 2);
    const int second = s.GetLines()[1].baseY;
    // Stale raises of an earlier layout are dropped; empty staves need none.
    s.GetLines()[1].repel = 700;
    s.GetLines()[0].GetStaff (1)->SetRepel (0, 400);
    page.Relayout();
    ASSERT_GT (s.GetLines()[1].baseY, second);
    page.AutoSpaceStaves();
    EXPECT_EQ (s.GetLines()[1].repel, 0);
    EXPECT_EQ (s.GetLines()[0].GetStaff (1)->repel[0], 0);
    EXPECT_EQ (s.GetLines()[1].baseY, second);
    EXPECT_EQ (s.GetLines()[0].vScale, 0.0f);

    // Twenty staves 1500 units apart in one system overflow the page: the
    // distances are scaled down by the overflow, so that the system ends at the page's
    // usable height.
    CScore tall;
    tall.BuildEmpty (20, 2, 2, 1);
    Use (tall);
    tall.Relayout();
    for (auto& staff : *tall.GetLines()[0].GetStaffArray())
        staff.SetDistance (1500);
    tall.GetLines()[0].vScale = 0.0f; // unscaled, as the layout left it before fitting the page
    tall.GetPages()[0].Relayout();
    const int overflow = tall.GetLines()[0].GetHeight (true) - tall.GetUsableHeight();
    ASSERT_GT (overflow, 0);
    ASSERT_LT (overflow, 19 * 1500);
    tall.GetPages()[0].AutoSpaceStaves();
    EXPECT_NEAR (tall.GetLines()[0].vScale, (19 * 1500.0 - overflow) / (19 * 1500.0), 0.01);
    EXPECT_NEAR (tall.GetLines()[0].GetHeight (true), tall.GetUsableHeight(), 100);
}

// Two open documents with different engraving distances: laying out one while the other
// is the active document still uses the one's own settings, for the measure spacing, the
// breaking into systems and the vertical distances alike.
TEST_F (Layout, EachDocumentIsLaidOutWithItsOwnEngraverSettings)
{
    // Systems' measure counts, then of the second system the distance of its second staff
    // and its own distance, then of the second measure its header and spacing widths.
    using TResult = std::tuple<std::vector<int>, int, int, int, int>;
    const auto layOut = [this] (CScore& s)
    {
        s.BuildEmpty (2, 12);
        Use (s);
        s.Relayout();
        s.GetLines()[1].ResetStaffDistances (-1);
        return TResult (Shape (s).barsPerSystem, s.GetLines()[1].GetStaff (1)->GetDistance(), s.GetLines()[1].GetDistance(),
                        s.GetBars()[1].headerWidth, s.GetBars()[1].bcWidth);
    };
    CScore a, b;
    auto aEngraver = a.GetEngraver();
    aEngraver.staffSpace = 500;
    aEngraver.systemSpace = 1000;
    aEngraver.emptyBarMinSpace = 1400;
    aEngraver.barToOther = 100;
    aEngraver.endOfBarSpace = 100;
    a.SetEngraver (aEngraver);
    auto bEngraver = b.GetEngraver();
    bEngraver.staffSpace = 1500;
    bEngraver.systemSpace = 2500;
    bEngraver.emptyBarMinSpace = 2800;
    bEngraver.barToOther = 300;
    bEngraver.endOfBarSpace = 250;
    b.SetEngraver (bEngraver);

    // Each laid out while it is the active document.
    a.MakeCurrent();
    const auto ownA = layOut (a);
    b.MakeCurrent();
    const auto ownB = layOut (b);
    EXPECT_EQ (std::get<0> (ownA), (std::vector<int> { 7, 5 }));
    EXPECT_EQ (std::get<0> (ownB), (std::vector<int> { 3, 3, 3, 3 }));
    EXPECT_EQ (std::get<1> (ownA), 500);
    EXPECT_EQ (std::get<1> (ownB), 1500);
    EXPECT_GE (std::get<2> (ownA), 1000);
    EXPECT_GE (std::get<2> (ownB), 2500);
    EXPECT_EQ (std::get<3> (ownA), 100);
    EXPECT_EQ (std::get<3> (ownB), 300);
    EXPECT_NE (std::get<4> (ownA), std::get<4> (ownB));

    // Each again while the other one is active.
    EXPECT_EQ (layOut (a), ownA);
    a.MakeCurrent();
    EXPECT_EQ (layOut (b), ownB);
}

TEST_F (Layout, UpdateRunsTheAskedStepsInItsOneOrderAndSkipsTheOthers)
{
    CScore s;
    s.BuildEmpty (1, 40);
    Use (s);
    const struct
    {
        uint32_t steps;
        std::vector<TScoreUpdate::Step> ran;
    } cases[] = {
        {TScoreUpdate::kItems | TScoreUpdate::kBreaking | TScoreUpdate::kRenumber | TScoreUpdate::kSpacing,
         {TScoreUpdate::kRenumber, TScoreUpdate::kSpacing, TScoreUpdate::kBreaking, TScoreUpdate::kItems}},
        {TScoreUpdate::kSeparateItems | TScoreUpdate::kPageLayout | TScoreUpdate::kPages |
             TScoreUpdate::kBrokenSystems | TScoreUpdate::kSystems | TScoreUpdate::kBarStates,
         {TScoreUpdate::kBarStates, TScoreUpdate::kSystems, TScoreUpdate::kBrokenSystems, TScoreUpdate::kPages,
          TScoreUpdate::kPageLayout, TScoreUpdate::kSeparateItems}},
        {0, {}},
    };
    for (const auto& c : cases)
    {
        auto u = TScoreUpdate::Only (c.steps);
        std::vector<TScoreUpdate::Step> ran;
        u.before = [&ran] (TScoreUpdate::Step step) { ran.push_back (step); };
        EXPECT_TRUE (s.Update (u));
        EXPECT_EQ (ran, c.ran) << c.steps;
    }
    ExpectComplete (s);
}

TEST_F (Layout, UpdateBreaksByGivenCountsByWidthOrFromOneGatheredSystem)
{
    CScore s;
    s.BuildEmpty (1, 40);
    Use (s);
    auto u = TScoreUpdate::Measures();
    u.systemCounts = {10, 20, 10};
    s.Update (u);
    EXPECT_EQ (Shape (s).barsPerSystem, (std::vector<int>{10, 20, 10}));
    ExpectComplete (s);

    // Without counts the measures are broken by width, as Relayout breaks them; gathered
    // first on one system, they break the same way.
    s.Update (TScoreUpdate::Measures());
    EXPECT_EQ (Shape (s).barsPerSystem, (std::vector<int>{7, 7, 7, 7, 7, 5}));
    u = TScoreUpdate::Measures();
    u.gather = true;
    s.Update (u);
    EXPECT_EQ (Shape (s).barsPerSystem, (std::vector<int>{7, 7, 7, 7, 7, 5}));
    ExpectComplete (s);
}

TEST_F (Layout, UpdateSpacesOnlyTheMeasuresOfItsRange)
{
    CScore s;
    s.BuildEmpty (1, 8);
    Use (s);
    s.Relayout();
    std::vector<int> spaced;
    for (auto& bar : s.GetBars())
    {
        spaced.push_back (bar.bcWidth);
        ASSERT_GT (bar.bcWidth, 1);
        bar.bcWidth = 1;
    }
    auto u = TScoreUpdate::Only (TScoreUpdate::kSpacing);
    u.from = 2;
    u.to = 5;
    EXPECT_TRUE (s.Update (u));
    for (int b = 0; b < s.GetBars().Count(); ++b)
        EXPECT_EQ (s.GetBars()[b].bcWidth, b >= 2 && b < 5 ? spaced[(size_t) b] : 1) << b;
    // A range past the end stops at the last measure.
    u.from = 6;
    u.to = 100;
    EXPECT_TRUE (s.Update (u));
    EXPECT_EQ (s.GetBars()[7].bcWidth, spaced[7]);
}
