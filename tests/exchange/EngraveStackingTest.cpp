// Things stacked on one side of a staff in imported scores: tuplets inside tuplets, texts
// and dynamics beside verse lines, and the room between staves that syllables take.

#include "EngraveTestSupport.h"

#include "items/RawHead.h"
#include "items/Tuplet.h"
#include "model/EngraveCheck.h"
#include "model/PagePicture.h"
#include "model/TrkBar.h"
#include "settings/FontTable.h"

#include <algorithm>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class EngraveStacking : public EngraveImportTest
{
protected:
    // How far (in staff positions, outward from the notes) the outer line of a measure's
    // two nested tuplets stands beyond the inner one over the inner one's notes; -99 when
    // they are not nested on one side.
    double NestedGap (int bar)
    {
        const auto tuplets = Tuplets (bar);
        if (tuplets.size() != 2)
            return -99;
        const bool firstOuter = tuplets[0]->Encloses (*tuplets[1]);
        const auto& outer = *tuplets[firstOuter ? 0 : 1];
        const auto& inner = *tuplets[firstOuter ? 1 : 0];
        if (! outer.Encloses (inner) || outer.IsAbove() != inner.IsAbove())
            return -99;
        const int out = outer.IsAbove() ? 1 : -1;
        const auto outerAt = [&] (int slot)
        {
            const double t = outer.endSlot == outer.slot ? 0.0 : (double) (slot - outer.slot) / (outer.endSlot - outer.slot);
            return out * (outer.startSPos + t * (outer.endSPos - outer.startSPos));
        };
        return std::min (outerAt (inner.slot), outerAt (inner.endSlot))
               - std::max (out * inner.startSPos, out * inner.endSPos);
    }
    std::vector<CTuplet*> Tuplets (int bar)
    {
        std::vector<CTuplet*> out;
        for (auto* it : Items (0, bar, ItemType::kTuplet))
            out.push_back (static_cast<CTuplet*> (it));
        return out;
    }
};

// A quintuplet inside a triplet and a triplet inside a triplet, all above the notes: the
// outer bracket runs outside the inner bracket and its number, its number clear of theirs.
TEST_F (EngraveStacking, OuterTupletsPassOutsideTheTupletsTheyHold)
{
    const auto report = Check ("nested-tuplets.xml");
    EXPECT_EQ (report.Count (EDrawKind::tuplet, EDrawKind::tuplet), 0);
    EXPECT_EQ (report.Count (EDrawKind::tuplet, EDrawKind::tupletLine), 0);
    // Staff positions are half spaces: the inner number stands 1 3/4 spaces beyond its
    // bracket, and the outer bracket half a space beyond that.
    for (int b = 0; b < 2; ++b)
        EXPECT_GE (NestedGap (b), 5) << "measure " << b + 1;
    // Laid out again (the tuplets go below the stems-down notes), the enclosing tuplet
    // keeps clear of the one it holds.
    for (auto* t : Tuplets (0))
        t->SetChanged (true);
    score->GetTrkBar (0, 0)->UpdateChangedItems (0);
    ASSERT_FALSE (Tuplets (0)[0]->IsAbove());
    EXPECT_GE (NestedGap (0), 5);
}

// Five sixteenths in the time of four inside an eighth triplet, whose file gives them the
// time modification 15:4 where its durations (and the groups) make 15:8: the notes keep
// the time they were imported at when the score is spaced again, a tuplet of the measure
// is laid out again and the measure's clocks are recalculated.
TEST_F (EngraveStacking, NestedTupletNotesKeepTheirTimeThroughARecalculation)
{
    Check ("nested-tuplet-times.xml");
    auto* cell = score->GetTrkBar (0, 0);
    ASSERT_NE (cell, nullptr);
    const auto clocksOf = [this]
    {
        std::vector<int> clocks;
        for (auto* it : Items (0, 0, ItemType::kNote))
            clocks.push_back (it->clock);
        return clocks;
    };
    const std::vector<int> imported = clocksOf();
    const std::vector<int> want { 0, 160, 320, 384, 448, 512, 576, 640, 800 };
    ASSERT_EQ (imported, want);
    for (auto* it : Items (0, 0, ItemType::kNote))
    {
        const auto& n = *static_cast<const CRawHead*> (it);
        if (n.GetIndex() == 5)
        {
            EXPECT_EQ (std::make_pair ((int) n.tupletTop, (int) n.tupletBot), std::make_pair (15, 8));
        }
    }
    score->RespaceAllBars();
    EXPECT_EQ (cell->RecalcClocks(), 0);
    EXPECT_EQ (clocksOf(), want) << "a recalculation after the spacing";
    for (auto* t : Tuplets (0))
        t->SetChanged (true);
    EXPECT_EQ (cell->UpdateChangedItems (0), 0);
    EXPECT_EQ (clocksOf(), want) << "the tuplets laid out again";
    EXPECT_EQ (cell->CheckRhythm(), 0);
    std::vector<std::pair<int, int>> shown;
    for (auto* t : Tuplets (0))
        shown.emplace_back (t->tupletTop, t->tupletBot);
    std::sort (shown.begin(), shown.end());
    EXPECT_EQ (shown, (std::vector<std::pair<int, int>> { { 3, 2 }, { 5, 4 } }));
}
} // namespace

namespace
{
// Syllables placed above the lower staff of a part, under low notes of the upper staff:
// the staves move apart until the words clear those notes.
TEST_F (EngraveStacking, SyllablesAboveTheLowerStaffWidenTheGapBetweenThePartsStaves)
{
    const auto report = Check ("lyrics-above-second-staff.xml");
    EXPECT_EQ (report.Count (EDrawKind::lyric, EDrawKind::head), 0);
    const TScoreZoomScope zoom (*score, ZoomForDpi (150));
    const auto boxes = RecordPageBoxes (*score, 0);
    int lyrics = 0;
    for (const auto& l : boxes)
        if (l.kind == EDrawKind::lyric)
        {
            ++lyrics;
            for (const auto& n : boxes)
                if (n.kind == EDrawKind::head || n.kind == EDrawKind::stem || n.kind == EDrawKind::ledger)
                {
                    EXPECT_FALSE (l.box.intersects (n.box)) << "a syllable meets a " << DrawKindName (n.kind);
                }
        }
    EXPECT_GE (lyrics, 4);
}
} // namespace
