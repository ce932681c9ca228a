#include "ModelTestSupport.h"

#include "support/MusicFontMetrics.h"
#include "../support/RecordingArtist.h"
#include "model/Staff.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class NameArea : public ModelTest
{
protected:
    CScore s;
    void Build (int tracks, int bars)
    {
        s.BuildEmpty (tracks, bars);
        Model().shownScore = &s;
        s.Relayout();
    }
    int View (int pageUnits) { return (int) s.PageToDrawF (s.DivideByPrintPctF ((float) pageUnits)); }
    void Name (int track, const char* name)
    {
        s.GetTracks()[track].SetName (name);
        s.GetTracks()[track].displayFlags |= CTrack::kShowName;
    }
};
} // namespace

TEST_F (NameArea, BracketsTakeTheWidthOfTheirGlyphs)
{
    Build (3, 4);
    auto& line = s.GetLines()[0];
    line.AddBracket (3, 0, 2); // a plain bracket over staves 0 and 1
    line.CalcStaffPositions();
    const auto* st0 = line.GetStaff (0);
    const auto* st1 = line.GetStaff (1);
    const TStaffFrame frame (line);
    const TRect r = line.GetBracketRect (0, 0);
    ASSERT_FALSE (r.isEmpty());
    EXPECT_EQ (r.getY(), st0->GetTopY (frame, 0));
    EXPECT_EQ (r.getBottom(), st1->GetBottomY (frame, -1));
    const int space = st0->GetSpaceSize (frame, 0);
    const double heavy = glyphMetrics (0xE034)->advance * space;
    EXPECT_NEAR (r.getWidth(), heavy + 1.0, 1.0);
    const auto& b = st0->brackets[0];
    EXPECT_EQ (r.getRight(), st0->GetLeftX (frame) + ((b.width + b.hOffset - 32) * space + 49) / 100);

    // The name area reaches as far left as the bracket does.
    line.CalcNameAreaWidth();
    const int start = s.GetPageLeftEdge (0) + View (line.xPos);
    EXPECT_NEAR (View (line.bracketAreaWidth), start - line.GetBracketRect (0, 0).getX(), 2);
    EXPECT_EQ (line.GetNameX (2), start - View (line.bracketAreaWidth));
    EXPECT_EQ (line.GetNameX (0), start - View (line.nameOffset));
}

TEST_F (NameArea, BracesScaleWithTheirHeightAndNeedTwoVisibleStaves)
{
    Build (3, 4);
    auto& line = s.GetLines()[0];
    line.AddBracket (1, 0, 3); // a brace over all three staves
    line.CalcStaffPositions();
    const TRect r = line.GetBracketRect (0, 0);
    ASSERT_FALSE (r.isEmpty());
    const double brace = glyphMetrics (0xE000)->advance * r.getHeight() / 4.0;
    EXPECT_NEAR (r.getWidth(), (brace + 1.0) * 1.5, 1.5);

    // With only one of its staves visible a bracket over several staves is not drawn.
    line.GetStaff (1)->SetVisible (false);
    line.GetStaff (2)->SetVisible (false);
    line.CalcStaffPositions();
    EXPECT_TRUE (line.GetBracketRect (0, 0).isEmpty());
    for (auto [staff, column] : {std::pair{-1, 0}, {3, 0}, {0, 4}, {1, 0}})
        EXPECT_TRUE (line.GetBracketRect (staff, column).isEmpty()) << staff << "," << column;
}

TEST_F (NameArea, AGroupNameStandsForTheNamesOfItsTracks)
{
    Build (3, 40);
    Name (0, "Contrabassoon and Tuba");
    Name (1, "Contrabassoon and Tuba");
    Name (2, "Fl");
    auto& line = s.GetLines()[0];
    line.CalcNameAreaWidth();
    const int alone = line.nameAreaWidth - line.bracketAreaWidth;
    ASSERT_GT (alone, 0);

    auto groups = s.GetGroupNames();
    groups.push_back (TGroupName{0, 1, 0, 0, 0, 0, "Wind", "W."});
    s.SetGroupNames (groups);
    s.StoreShowGroupNames (true);
    int group = -1;
    EXPECT_TRUE (line.FindStaffGroup (1, group));
    EXPECT_EQ (group, 0);
    EXPECT_FALSE (line.FindStaffGroup (2, group));
    line.CalcNameAreaWidth();
    const int grouped = line.nameAreaWidth - line.bracketAreaWidth;
    // The long track names no longer count; the group's name and its 200 of room do.
    EXPECT_LT (grouped, alone);
    EXPECT_GT (grouped, 200);
    EXPECT_EQ (line.nameOffset, line.bracketAreaWidth + (grouped - 200) / 2 + 200);

    // A negative offset of the group name widens the area by twice its size (left-justified).
    auto widened = s.GetGroupNames();
    widened[0].nameHOffset = -100;
    s.SetGroupNames (widened);
    line.CalcNameAreaWidth();
    EXPECT_EQ (line.nameAreaWidth - line.bracketAreaWidth, grouped + 200);

    // Later systems show group abbreviations only when asked to.
    ASSERT_GT (s.GetLines().Count(), 1);
    EXPECT_FALSE (s.GetLines()[1].FindStaffGroup (0, group));
    s.SetShowGroupAbbr (true);
    EXPECT_TRUE (s.GetLines()[1].FindStaffGroup (0, group));
}

TEST_F (NameArea, TheScreenLabelOfAnUnprintedNameStaysOnThePage)
{
    // A later system prints no abbreviation: the screen shows the track's name as a grey
    // label left of the staff only where the page (from x 0) has room for it.
    for (const char* name : {"Pno", "Contrabassoon and Tuba in the Low Register of the Orchestra"})
    {
        Build (1, 40);
        Name (0, name);
        ASSERT_GT (s.GetLines().Count(), 1);
        auto& line = s.GetLines()[1];
        RecordingArtist artist;
        const ScopedCurrentArtist current (artist);
        line.DrawStaffNames (artist, *line.GetStaff (0));
        for (const auto& call : artist.calls ("FillRoundRect"))
            EXPECT_GE (call.arg (0), 0.0) << name;
        if (juce::String (name).length() < 4)
            EXPECT_EQ (artist.calls ("FillRoundRect").size(), 1u) << artist.dump();
    }
}
