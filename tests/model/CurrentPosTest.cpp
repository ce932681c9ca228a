/*
 * Checks that the score's current position stays within the document and that its pointers follow
 * the indices, then how bars map to pages. The position is shared state inside the score: tests
 * write parts of it directly and then call a setter or GetCurrent, which puts the rest in order.
 */
#include "ModelTestSupport.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class CurrentPos : public ModelTest
{
};
} // namespace

TEST_F (CurrentPos, SetCurrentClampsAndFillsThePointers)
{
    CScore score;
    score.BuildEmpty (3, 12, 4, 2);
    score.GetTracks()[2].voices[1] = TTrackVoice { 7, -1, 3, 0, 0, 9, 0, 0, -1, 64, -1, -1, -1, -1, 42 };
    // The voice has to be set before SetCurrent, since the thru target is packed from the current
    // track's current voice: 7, 3, 9 and 42 come from the entry above.
    score.GetCurrentPos().voice = 1;
    score.SetCurrent (2, 5000, -1);
    EXPECT_EQ (score.GetCurrentPos().bar, 11);
    EXPECT_EQ (score.GetCurrentPos().line, 2);
    EXPECT_EQ (score.GetCurrentPos().page, 1);
    EXPECT_EQ (score.GetCurrentPos().trkBarPtr, score.GetTrkBar (2, 11));
    EXPECT_EQ (score.GetCurrentPos().staffPtr, score.GetLines()[2].GetStaff (2));
    EXPECT_EQ (Model().thruTarget.load(), ModelState::PackThru (7, 3, 9, 42));
    // A negative argument leaves its part alone: the track stays at 2 and only the clock changes.
    score.SetCurrent (-1, -1, 960);
    EXPECT_EQ (score.GetCurrentPos().track, 2);
    EXPECT_EQ (score.GetCurrentPos().clock, 960);
    score.SetCurrentClock (3, 480);
    EXPECT_EQ (score.GetCurrentPos().bar, 3);
    EXPECT_EQ (score.GetCurrentPos().slot, 256);
}

TEST_F (CurrentPos, ADocumentWithoutMeasuresHasNoPointers)
{
    CScore score;
    score.BuildEmpty (2, 0);
    score.GetCurrentPos().track = 1;
    score.GetCurrentPos().bar = 4;
    // The leftover indices 1 and 4 are reset to 0 by merely asking for the position.
    auto& pos = score.GetCurrent();
    EXPECT_EQ (pos.track, 0);
    EXPECT_EQ (pos.bar, 0);
    EXPECT_EQ (pos.trackPtr, nullptr);
    EXPECT_EQ (pos.trkBarPtr, nullptr);
    score.SetCurrent (1, 1, 0);
    EXPECT_EQ (score.GetCurrentPos().barPtr, nullptr);
}

TEST_F (CurrentPos, PagesOfMeasures)
{
    CScore score;
    score.BuildEmpty (1, 12, 4, 2);
    EXPECT_EQ (score.GetPageOfBar (0), 0);
    EXPECT_EQ (score.GetPageOfBar (9), 1);
    // Bar numbers end at 11, so the bar count itself is already outside and gives -1.
    EXPECT_EQ (score.GetPageOfBar (12), -1);
    EXPECT_EQ (score.GetPageOfBar (-1), -1);
    EXPECT_EQ (score.GetPageFirstBar (1), 8);
    EXPECT_EQ (score.GetPageFirstBar (2), -1);
}
