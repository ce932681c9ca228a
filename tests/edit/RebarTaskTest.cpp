// Rebar: the notes of a run keep their time from the run's start across a meter change
// (4/4 to 3/4 and back), notes across a barline are split and tied, measures are
// appended when the content needs them, a complete measure is left alone, and the whole
// edit is one undo step.

#include "EditFixture.h"

#include "edit/RebarTask.h"
#include "edit/UndoList.h"
#include "exchange/MusicXmlReader.h"
#include "files/OpenResult.h"
#include "files/ScoreFile.h"
#include "support/TestData.h"
#include "items/Tie.h"
#include "model/Bar.h"

#include <utility>
#include <vector>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
struct TTimedNote
{
    int64_t clock;
    int pitch;
    int clocks;
    bool operator== (const TTimedNote&) const = default;
};

class RebarTaskTest : public EditTest
{
protected:
    // One track; the measures hold the given notes (pitch, value index) one after another.
    void Build (const std::vector<std::vector<std::pair<int, int>>>& bars)
    {
        score.ClearUndoList();
        score.BuildEmpty (1, (int) bars.size(), 4, 2);
        for (int b = 0; b < (int) bars.size(); ++b)
        {
            int clock = 0;
            for (const auto& [pitch, index] : bars[(size_t) b])
            {
                score.GetTrkBar (0, b)->AddItem (*TRecord (ItemType::kNote, clock, 0, pitch, -1, index));
                clock += CRawHead::IndexClocks (index);
            }
        }
        score.MakeCurrent();
        score.Relayout();
        score.SetCurrent (0, 0, 0);
    }
    void SetMeters (int preset)
    {
        for (auto& bar : score.GetBars())
        {
            bar.meter.SetPreset (preset, false);
            bar.CalcActualLength();
        }
    }
    bool Rebar (int bar)
    {
        score.SetCurrent (0, bar, 0);
        auto task = std::make_unique<CRebarTask>();
        if (! task->Begin (&score, "Rebar"))
            return false;
        const int before = score.GetUndoCount();
        CUndoList (score).DoTask (std::move (task));
        return score.GetUndoCount() == before + 1;
    }
    // The notes of the track with their time from the score's start; tied notes are one.
    std::vector<TTimedNote> Notes()
    {
        std::vector<TTimedNote> out;
        int64_t start = 0;
        for (int b = 0; b < score.GetBars().Count(); ++b)
        {
            for (auto* i : Items (score, 0, b, ItemType::kNote))
            {
                auto& n = *static_cast<CRawNote*> (i);
                const int clocks = (int) n.GetDuration();
                if (n.Head (0).TieIn() && ! out.empty())
                    out.back().clocks += clocks;
                else
                    out.push_back ({start + n.clock, n.Head (0).pitch, clocks});
            }
            start += score.GetBar (b)->meter.barClocks;
        }
        return out;
    }
    int Count (int bar, int code) { return (int) Items (score, 0, bar, code).size(); }
};
} // namespace

TEST_F (RebarTaskTest, FourFourToThreeFourAndBackKeepsEveryNote)
{
    Build ({{{60, 3}, {62, 3}, {64, 3}, {65, 3}}, {{67, 3}, {69, 3}, {71, 3}, {72, 3}}});
    const auto before = Notes();
    SetMeters (3); // 3/4
    ASSERT_TRUE (Rebar (0));
    ASSERT_EQ (score.GetBars().Count(), 3);
    EXPECT_EQ (Notes(), before);
    for (int b = 0; b < 2; ++b)
    {
        SCOPED_TRACE (b);
        EXPECT_EQ (Count (b, ItemType::kNote), 3);
        EXPECT_EQ (score.GetTrkBar (0, b)->CheckRhythm(), 0);
    }
    EXPECT_EQ (Pitch (0, 1), 65);
    EXPECT_EQ (Count (2, ItemType::kNote), 2);
    EXPECT_GE (Count (2, ItemType::kRest), 1) << "the last beat of the appended measure is a rest";
    EXPECT_EQ (score.GetTrkBar (0, 2)->CheckRhythm(), 0);
    EXPECT_EQ (score.GetBar (2)->meter.topNum, 3);

    SetMeters (0); // 4/4 again
    ASSERT_TRUE (Rebar (0));
    EXPECT_EQ (Notes(), before);
    EXPECT_EQ (Count (0, ItemType::kNote), 4);
    EXPECT_EQ (Count (1, ItemType::kNote), 4);
    EXPECT_EQ (Count (2, ItemType::kNote), 0);
}

TEST_F (RebarTaskTest, ANoteAcrossTheNewBarlineIsSplitAndTied)
{
    // Quarter, quarter, half: in 3/4 the half starts on the last beat.
    Build ({{{60, 3}, {62, 3}, {64, 2}}, {{67, 1}}});
    const auto before = Notes();
    SetMeters (3);
    ASSERT_TRUE (Rebar (0));
    EXPECT_EQ (Notes(), before);
    auto first = Items (score, 0, 0, ItemType::kNote);
    auto second = Items (score, 0, 1, ItemType::kNote);
    ASSERT_EQ (first.size(), 3u);
    ASSERT_FALSE (second.empty());
    EXPECT_TRUE (static_cast<CRawNote*> (first[2])->Head (0).TieOut());
    EXPECT_TRUE (static_cast<CRawNote*> (second[0])->Head (0).TieIn());
    EXPECT_EQ (Count (0, ItemType::kTie), 1);
}

TEST_F (RebarTaskTest, ACompleteMeasureIsLeftAloneAndUndoGivesTheScoreBack)
{
    Build ({{{60, 3}, {62, 3}, {64, 3}, {65, 3}}, {{67, 3}, {69, 3}, {71, 3}, {72, 3}}});
    const auto untouched = ScoreXml (score);
    EXPECT_FALSE (Rebar (0)) << "nothing to do, no undo step";
    EXPECT_EQ (ScoreXml (score), untouched);

    SetMeters (3);
    const auto before = ScoreXml (score);
    ASSERT_TRUE (Rebar (0));
    EXPECT_NE (ScoreXml (score), before);
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
    CUndoList (score).Redo();
    EXPECT_EQ (score.GetBars().Count(), 3);
}

TEST_F (RebarTaskTest, TheRunEndsWhereMetersAndContentComeOutEven)
{
    // A 3/4 measure holding four beats, then a 5/4 one holding four: even after two.
    Build ({{{60, 3}, {62, 3}, {64, 3}, {65, 3}}, {{67, 3}, {69, 3}, {71, 3}, {72, 3}}, {{74, 1}}});
    const auto before = Notes();
    score.GetBar (0)->meter.SetPreset (3, false);
    score.GetBar (1)->meter.topNum = 5;
    score.GetBar (1)->meter.barClocks = 5 * 480;
    CRebarTask::TRun run;
    ASSERT_TRUE (CRebarTask::FindRun (score, 0, run));
    EXPECT_EQ (run.first, 0);
    EXPECT_EQ (run.last, 1);
    EXPECT_FALSE (CRebarTask::FindRun (score, 2, run));
    ASSERT_TRUE (Rebar (0));
    EXPECT_EQ (score.GetBars().Count(), 3) << "no measure appended";
    EXPECT_EQ (Notes(), before);
    EXPECT_EQ (Count (1, ItemType::kNote), 5);
}

TEST_F (RebarTaskTest, APickupKeepsItsLength)
{
    Build ({{{60, 3}}, {{62, 3}, {64, 3}, {65, 3}, {67, 3}}});
    score.GetBar (0)->SetFlag (CBar::kPickup, true);
    CRebarTask::TRun run;
    EXPECT_FALSE (CRebarTask::FindRun (score, 0, run)) << "a one-beat pickup is complete";
    EXPECT_FALSE (Rebar (0));
    EXPECT_EQ (Count (0, ItemType::kNote), 1);
}


namespace
{
// The clocks each track's notes last in all (tied pieces count as one note's parts).
std::vector<int64_t> NoteClocks (CScore& s)
{
    std::vector<int64_t> out;
    for (int t = 0; t < s.GetTracks().Count(); ++t)
    {
        int64_t sum = 0;
        for (int b = 0; b < s.GetBars().Count(); ++b)
            for (auto* i : Items (s, t, b, ItemType::kNote))
                if (! static_cast<CRawNote*> (i)->IsGrace())
                    sum += (int64_t) static_cast<CRawNote*> (i)->GetDuration();
        out.push_back (sum);
    }
    return out;
}
} // namespace

TEST_F (RebarTaskTest, CorpusScoresRebarredToThreeFourKeepTheirNotes)
{
    InstallMusicXmlImport();
    const auto corpus = test::corpusDir().getChildFile ("musicxml-testsuite");
    ASSERT_TRUE (corpus.isDirectory());
    int rebarred = 0;
    for (const char* name : {"01a-Pitches-Pitches.xml", "02a-Rests-Durations.xml", "33b-Spanners-Tie.xml", "32a-Notations.xml",
                             "41a-MultiParts-Partorder.xml", "45a-SimpleRepeat.xml", "46a-Barlines.xml"})
    {
        SCOPED_TRACE (name);
        score.ClearUndoList();
        ASSERT_EQ (CScoreFile::Open (score, corpus.getChildFile (name)), kOpenOk);
        const auto before = NoteClocks (score);
        SetMeters (3);
        if (! Rebar (0))
            continue; // every measure was full already
        ++rebarred;
        EXPECT_EQ (NoteClocks (score), before);
        for (int b = 0; b < score.GetBars().Count(); ++b)
            for (int t = 0; t < score.GetTracks().Count(); ++t)
                EXPECT_EQ (score.GetTrkBar (t, b)->CheckRhythm(), 0) << "track " << t << " measure " << b;
    }
    EXPECT_GE (rebarred, 5);
}

TEST_F (RebarTaskTest, ASpannersEndFollowsTheMeasureItsEndLandsIn)
{
    // A hairpin from beat 4 of the first measure to beat 2 of the second: in 3/4 both
    // ends lie in the second measure. Another from the first beat to beat 4 of the second
    // measure: in 3/4 that beat lies in the appended third measure.
    Build ({{{60, 3}, {62, 3}, {64, 3}, {65, 3}}, {{67, 3}, {69, 3}, {71, 3}, {72, 3}}});
    auto* cell = score.GetTrkBar (0, 0);
    TRecord hairpin (ItemType::kHairpin, 1440);
    hairpin.Bar()->Ops().SetBarSpan (*hairpin.Bar(), 1);
    hairpin.Bar()->Ops().SetEndSlot (*hairpin.Bar(), score.GetBar (1)->ClockToSlot (480, false));
    ASSERT_NE (cell->AddItem (*hairpin), nullptr);
    TRecord longer (ItemType::kHairpin, 0);
    longer.Bar()->Ops().SetBarSpan (*longer.Bar(), 1);
    longer.Bar()->Ops().SetEndSlot (*longer.Bar(), score.GetBar (1)->ClockToSlot (1440, false));
    ASSERT_NE (cell->AddItem (*longer), nullptr);
    SetMeters (3);
    ASSERT_TRUE (Rebar (0));
    ASSERT_EQ (score.GetBars().Count(), 3);

    const auto spanOf = [&] (CBarItem* i) { return i->Ops().GetBarSpan (*i, kUnplacedContext); };
    // The first now starts and ends in the second measure: on its first and third notes.
    auto second = Items (score, 0, 1, ItemType::kHairpin);
    ASSERT_EQ (second.size(), 1u);
    EXPECT_EQ (second[0]->clock, 0);
    EXPECT_EQ (spanOf (second[0]), 0);
    auto notes = Items (score, 0, 1, ItemType::kNote);
    ASSERT_EQ (notes.size(), 3u);
    EXPECT_EQ (second[0]->Ops().GetEndSlot (*second[0]), notes[2]->slot);
    EXPECT_EQ (notes[2]->clock, 960);
    // The second ends at the old clock 3360: measure 2 (from 2880), on its second note.
    auto first = Items (score, 0, 0, ItemType::kHairpin);
    ASSERT_EQ (first.size(), 1u);
    EXPECT_EQ (spanOf (first[0]), 2);
    auto third = Items (score, 0, 2, ItemType::kNote);
    ASSERT_EQ (third.size(), 2u);
    EXPECT_EQ (first[0]->Ops().GetEndSlot (*first[0]), third[1]->slot);

    // Back to 4/4: both return to where they were.
    SetMeters (0);
    ASSERT_TRUE (Rebar (0));
    auto back = Items (score, 0, 0, ItemType::kHairpin);
    ASSERT_EQ (back.size(), 2u);
    for (auto* h : back)
        EXPECT_EQ (spanOf (h), 1) << "the hairpin at clock " << h->clock;
}

TEST_F (RebarTaskTest, ATupletNoteAcrossTheBarlineKeepsItsRatioInBothPieces)
{
    // A half note and three triplet quarters; in 3/4 the middle triplet crosses the barline.
    Build ({{{60, 2}, {62, 3}, {64, 3}, {65, 3}}});
    auto* cell = score.GetTrkBar (0, 0);
    int clock = 960;
    for (auto* i : Items (score, 0, 0, ItemType::kNote))
        if (i->clock > 0)
        {
            auto& n = *static_cast<CRawNote*> (i);
            n.tupletTop = 3;
            n.tupletBot = 2;
            n.clock = (int16_t) clock;
            n.Head (0).clocks = 320;
            clock += 320;
        }
    cell->RecalcClocks();
    const auto before = Notes();
    ASSERT_EQ (before.size(), 4u);
    ASSERT_EQ (before[2].clocks, 320);
    SetMeters (3);
    ASSERT_TRUE (Rebar (0));
    EXPECT_EQ (Notes(), before);
    auto first = Items (score, 0, 0, ItemType::kNote);
    auto second = Items (score, 0, 1, ItemType::kNote);
    ASSERT_EQ (first.size(), 3u);
    ASSERT_GE (second.size(), 2u);
    auto& out = *static_cast<CRawNote*> (first[2]);
    auto& in = *static_cast<CRawNote*> (second[0]);
    EXPECT_EQ (out.clock, 1280);
    EXPECT_EQ ((int) out.GetDuration(), 160);
    EXPECT_EQ (out.tupletTop, 3);
    EXPECT_TRUE (out.Head (0).TieOut());
    EXPECT_EQ (in.clock, 0);
    EXPECT_EQ ((int) in.GetDuration(), 160);
    EXPECT_EQ (in.tupletTop, 3);
    EXPECT_TRUE (in.Head (0).TieIn());
    EXPECT_EQ (score.GetTrkBar (0, 0)->CheckRhythm(), 0);
}
