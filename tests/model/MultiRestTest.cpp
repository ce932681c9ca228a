#include "ModelTestSupport.h"

#include "items/Text.h"

#include <numeric>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
#define EXPECT_CONSISTENT(s) EXPECT_TRUE ((s).CheckConsistency().wasOk()) << (s).CheckConsistency().getErrorMessage()

class MultiRest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        score.BuildEmpty (2, 12, 4, 3);
        score.MakeCurrent();
    }
    void Note (int track, int bar) { score.GetTrkBar (track, bar)->Items().AppendItem (*TItem (ItemType::kNote, 0)); }
    // Measure amounts and hidden flags as one text: "8" starts a rest of eight, "-" is
    // hidden, "." a plain measure.
    juce::String Shape()
    {
        juce::String out;
        for (const auto& b : score.GetBars())
            out << (b.multiBarAmount > 0 ? juce::String (b.multiBarAmount) : b.GetFlag (CBar::kHidden) ? "-" : ".")
                << " ";
        return out.trimEnd();
    }
    int RestItems (int bar)
    {
        int n = 0;
        for (auto& t : score.GetTracks())
            for (auto* i = t.GetTrkBar (bar)->Items().FirstLive(); i != nullptr; i = t.GetTrkBar (bar)->Items().NextLive (i))
                n += i->type == ItemType::kMultiRest ? 1 : 0;
        return n;
    }
    int SummedSystemMeasures()
    {
        int n = 0;
        for (const auto& l : score.GetLines())
            n += l.numBars;
        return n;
    }
    CScore score;
};
} // namespace

TEST_F (MultiRest, EightEmptyMeasuresBetweenNotesBecomeOneRest)
{
    Note (0, 0);
    for (int b = 9; b < 12; ++b)
        Note (1, b);
    score.MakeMultiRests (0, 11, 2, 16, nullptr);
    EXPECT_EQ (Shape(), ". 8 - - - - - - - . . .");
    // One rest per voice in use of every track.
    const int voices = score.GetTracks()[0].numVoices + score.GetTracks()[1].numVoices;
    EXPECT_EQ (RestItems (1), voices);
    EXPECT_EQ (score.GetBars()[1].numMBLineBars, 8);
    EXPECT_EQ (SummedSystemMeasures(), 12);
    EXPECT_CONSISTENT (score);
}

TEST_F (MultiRest, MeterChangesBarlinesAndRehearsalMarksSplitARun)
{
    struct TCase
    {
        const char* name;
        std::function<void (CScore&)> mark;
        const char* shape;
    };
    const TCase cases[] = {
        {"meter",
         [] (CScore& s)
         {
             for (int b = 5; b < 12; ++b)
                 s.GetBars()[b].meter.topNum = 3, s.GetBars()[b].meter.barClocks = 1440;
         },
         ". 4 - - - 6 - - - - - ."},
        {"start repeat", [] (CScore& s) { s.GetBars()[5].leftType = 2; }, ". 4 - - - 6 - - - - - ."},
        {"rehearsal mark",
         [] (CScore& s)
         {
             TItem mark (CText::kCode, 0);
             static_cast<CText*> (mark.Bar())->textType = 2;
             s.GetBars()[5].Items().AppendItem (*mark);
         },
         ". 4 - - - 6 - - - - - ."},
        {"one empty measure", [] (CScore& s) { s.GetTrkBar (0, 2)->Items().AppendItem (*TItem (ItemType::kNote, 0)); },
         ". . . 8 - - - - - - - ."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        score.BuildEmpty (2, 12, 4, 3);
        Note (0, 0);
        Note (0, 11);
        c.mark (score);
        score.MakeMultiRests (0, 11, 2, 16, nullptr);
        EXPECT_EQ (Shape(), juce::String (c.shape));
        EXPECT_EQ (SummedSystemMeasures(), 12);
        EXPECT_CONSISTENT (score);
    }
}

TEST_F (MultiRest, AScoreWithoutNotesIsOneRestWhateverTheMaximum)
{
    score.MakeMultiRests (0, 11, 3, 4, nullptr);
    EXPECT_EQ (score.GetBars()[0].multiBarAmount, 12);
    EXPECT_EQ (score.GetLines().Count(), 1);
    EXPECT_EQ (score.GetLines()[0].numBars, 12);
    // A rest from the first measure draws at full size.
    EXPECT_EQ (score.GetTrkBar (0, 0)->Items().FirstLive()->scalePct, 100);
    EXPECT_CONSISTENT (score);
}

TEST_F (MultiRest, BuildingAgainDissolvesTheOldRestsAndNeverLosesSystemMeasures)
{
    Note (0, 0);
    Note (0, 11);
    score.MakeMultiRests (0, 11, 2, 16, nullptr);
    const auto shape = Shape();
    const int items = RestItems (1);
    ASSERT_EQ (shape, ". 10 - - - - - - - - - .");
    // Built again over the same range: the old rest is dissolved first, so the result is
    // the same rest once, and every measure still belongs to a system.
    score.MakeMultiRests (0, 11, 2, 16, nullptr);
    EXPECT_EQ (Shape(), shape);
    EXPECT_EQ (RestItems (1), items);
    EXPECT_EQ (SummedSystemMeasures(), 12);
    // A minimum too long for any run dissolves the rest: every measure shows again and
    // the systems hold them all (the last takes what the rest gave back), none below 0.
    score.MakeMultiRests (0, 11, 20, 32, nullptr);
    EXPECT_EQ (Shape(), ". . . . . . . . . . . .");
    EXPECT_EQ (SummedSystemMeasures(), 12);
    for (const auto& l : score.GetLines())
        EXPECT_GE (l.numBars, 0);
    EXPECT_EQ (RestItems (1), 0);
    EXPECT_CONSISTENT (score);
}

TEST_F (MultiRest, BadRangesChangeNothing)
{
    Note (0, 0);
    score.MakeMultiRests (12, 3, 2, 16, nullptr);
    score.MakeMultiRests (-5, 3, 2, 16, nullptr);
    score.MakeMultiRests (0, -1, 2, 16, nullptr);
    EXPECT_EQ (Shape(), ". . . . . . . . . . . .");
    EXPECT_FALSE (score.MakeMultiRest (3, 3, 1, nullptr));
    EXPECT_FALSE (score.MakeMultiRest (40, 50, 1, nullptr));
}

TEST_F (MultiRest, TheMaximumCutsLongRunsWhenTheScoreHasNotes)
{
    Note (0, 0);
    Note (0, 9);
    score.MakeMultiRests (0, 11, 2, 3, nullptr);
    // Eight empty measures as runs of three, three and two; the two at the end form one.
    EXPECT_EQ (Shape(), ". 3 - - 3 - - 2 - . 2 -");
    EXPECT_EQ (SummedSystemMeasures(), 12);
    EXPECT_CONSISTENT (score);
}
