#include "ModelTestSupport.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class PartRecords : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        score.BuildEmpty (3, 4, 4, 2);
        for (int t = 0; t < 3; ++t)
        {
            score.GetTracks()[t].SetName (juce::String ("Track ") + juce::String (t));
            score.AssignTrackId (t);
        }
        score.MakeCurrent();
    }
    std::vector<int> FirstTracks()
    {
        std::vector<int> out;
        for (int p = 0; p < score.GetPartCount(); ++p)
            out.push_back (score.FindPartTrack (*score.GetPart (p)));
        return out;
    }
    CScore score;
};
} // namespace

TEST_F (PartRecords, OnePartPerTrackAndNoneForASingleTrack)
{
    score.InitParts();
    ASSERT_EQ (score.GetPartCount(), 3);
    EXPECT_EQ (score.GetPart (1)->name, "Track 1");
    EXPECT_EQ (score.GetPart (1)->trackCount, 1);
    EXPECT_EQ (score.GetPart (1)->tracks[0].trackId, score.GetTracks()[1].uniqueId);
    EXPECT_EQ (score.GetPart (1)->tracks[1].trackId, 255);
    EXPECT_EQ (score.CountPartTracks(), 3);
    EXPECT_EQ (score.GetPart (3), nullptr);

    CScore single;
    single.BuildEmpty (1, 2);
    single.SetPartList (std::vector<TPartInfo> (2));
    single.InitParts();
    EXPECT_FALSE (single.HasPartList());
    single.AppendTrack();
    single.AssignTrackId (1);
    single.InitParts();
    EXPECT_EQ (single.GetPartCount(), 2);
}

TEST_F (PartRecords, PartsFollowTrackMovesAndLoseDeletedTracks)
{
    score.InitParts();
    // A second track in the first part.
    auto& first = *score.GetPart (0);
    first.tracks[1].trackId = score.GetTracks()[2].uniqueId;
    first.trackCount = 2;
    score.MoveTrack (0, 2);
    EXPECT_EQ (FirstTracks(), (std::vector<int> { 0, 1, 2 }));
    EXPECT_EQ (score.GetPart (2)->name, "Track 0");

    const int gone = score.GetTracks()[0].uniqueId; // "Track 1"
    score.RemoveTrackFromParts (gone);
    EXPECT_EQ (score.GetPartCount(), 2); // its only part went
    score.RemoveTrackFromParts (score.GetTracks()[1].uniqueId); // "Track 2": the first part keeps one entry
    ASSERT_EQ (score.GetPartCount(), 1);
    EXPECT_EQ (score.GetPart (0)->trackCount, 1);
    EXPECT_EQ (score.GetPart (0)->tracks[0].trackId, score.GetTracks()[2].uniqueId);
    EXPECT_EQ (score.GetPart (0)->tracks[1].trackId, 255);
}

TEST_F (PartRecords, LookupsAndTheShownPartOfARequest)
{
    score.InitParts();
    score.SetCurrent (2, 0, 0);
    EXPECT_EQ (score.FindPartOfTrack (-1), 2);
    EXPECT_EQ (score.FindPartOfTrack (7), -1);
    EXPECT_EQ (score.ResolveShownPart (-2), 2);
    EXPECT_EQ (score.ResolveShownPart (3), 2); // past the list: the last part
    EXPECT_EQ (score.ResolveShownPart (-1), -1);

    TPartInfo copy;
    EXPECT_TRUE (score.GetPartCopy (1, copy));
    EXPECT_FALSE (score.GetPartCopy (-1, copy));
    EXPECT_FALSE (score.GetPartCopy (3, copy));
    copy.SetName ("Changed");
    score.SetPartRecord (copy, 0);
    EXPECT_EQ (score.GetPart (0)->name, "Changed");
    score.SetPartRecord (copy, -1);
    EXPECT_EQ (score.GetPartCount(), 4);
    score.SetPartRecord (copy, 9); // nothing
    EXPECT_EQ (score.GetPartCount(), 4);

    // A part view finds its tracks in the full score by identity.
    CScore view;
    view.BuildEmpty (1, 4);
    view.GetTracks()[0].uniqueId = score.GetTracks()[1].uniqueId;
    view.SetFullScore (&score);
    EXPECT_EQ (view.GetMainTrackIndex (0), 1);
    EXPECT_EQ (view.ResolveShownPart (-2), -1); // back to the full score
    EXPECT_EQ (view.FindPartOfTrack (0), -1);
    EXPECT_EQ (&view.GetFullScore(), &score);
}

TEST_F (PartRecords, PartAlterationsAreFoundByTheirKeyAndMadeOnlyWhenAsked)
{
    const auto key = CScore::PartAlterKey (1, 2, 3, 4);
    EXPECT_EQ (score.GetPartAlter (28, 7, key, false), nullptr);
    auto* made = score.GetPartAlter (28, 7, key, true);
    ASSERT_NE (made, nullptr);
    EXPECT_EQ (made->type, ItemType::kItemAltered);
    EXPECT_EQ (made->GetVoice(), 3);
    EXPECT_EQ (made->GetAlterId(), 4);
    EXPECT_EQ (score.GetPartAlter (28, 7, key, false), made);
    EXPECT_EQ (score.GetTrkBar (1, 2)->CountItems(), 1);
    // Another index, voice or alteration id is another record.
    EXPECT_EQ (score.GetPartAlter (28, 8, key, false), nullptr);
    EXPECT_EQ (score.GetPartAlter (28, 7, CScore::PartAlterKey (1, 2, 2, 4), false), nullptr);
    // Kind 1 lives in the measure's own items.
    ASSERT_NE (score.GetPartAlter (1, 0, CScore::PartAlterKey (0, 3, 0, 0), true), nullptr);
    EXPECT_NE (score.GetPartAlter (1, 0, CScore::PartAlterKey (2, 3, 0, 0), false), nullptr);
    // Keys that name no track, and part views, give none.
    EXPECT_EQ (score.GetPartAlter (28, 7, CScore::PartAlterKey (3, 2, 3, 4), true), nullptr);
    EXPECT_EQ (score.GetPartAlter (28, 7, CScore::PartAlterKey (0x8001, 2, 3, 4), true), nullptr);
    EXPECT_EQ (score.GetPartAlter (28, 7, CScore::PartAlterKey (0, 40, 3, 4), true), nullptr);
    CScore view;
    view.BuildEmpty (1, 4);
    view.SetFullScore (&score);
    EXPECT_EQ (view.GetPartAlter (28, 7, CScore::PartAlterKey (0, 0, 0, 0), true), nullptr);
}

TEST_F (PartRecords, APartViewFindsTheRecordOfThePartItShows)
{
    score.InitParts();
    CScore view;
    view.BuildEmpty (1, 4);
    view.SetFullScore (&score);
    score.SetShownPart (1);
    EXPECT_EQ (view.GetPartRecord(), score.GetPart (1));
    score.SetShownPart (-1);
    EXPECT_EQ (view.GetPartRecord(), nullptr);
    EXPECT_EQ (score.GetPartRecord(), nullptr);
}
