#include "ModelTestSupport.h"

#include "items/Beam.h"
#include "items/GraphicImage.h"
#include "items/Lyric.h"
#include "items/RawNote.h"
#include "items/TieType.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class PartnerSearch : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        score.BuildEmpty (1, 4, 4, 4);
    }
    CTrkBar& Cell (int b) { return *score.GetTrkBar (0, b); }

    // A quarter note with one head at a staff position, at a clock and slot.
    CBarItem* AddNote (int b, int clock, int slot, int sPos = 0, uint8_t rhythm = 0, uint8_t lines = 0)
    {
        TItem note (144, clock);
        auto* n = static_cast<CRawNote*> (note.Bar());
        n->slot = (int16_t) slot;
        n->SetIndex (3);
        n->rhythmFlags = (uint8_t) (n->rhythmFlags | rhythm);
        n->lineFlags = lines;
        n->headCount = 1;
        n->Head (0) = TNoteHead{};
        n->Head (0).sPos = (int8_t) sPos;
        n->size = (uint16_t) (CRawNote::kFixedPart + sizeof (TNoteHead));
        Cell (b).AddItem (*note.Bar());
        return Find (b, 144, slot);
    }
    // A line item (slur, glissando, bend, tuplet) from slot to endBar measures later.
    void AddLine (int code, int b, int clock, int slot, int endBar, int endSlot, int startSPos = 0, int endSPos = 0)
    {
        TItem line (code, clock);
        auto* t = static_cast<CTieType*> (line.Bar());
        t->slot = (int16_t) slot;
        t->SetEndPos (endBar, endSlot);
        t->startSPos = (int16_t) startSPos;
        t->endSPos = (int16_t) endSPos;
        Cell (b).AddItem (*line.Bar());
    }
    CBarItem* Find (int b, int code, int slot)
    {
        CBarItem* c = nullptr;
        while (Cell (b).NextItemOfTypeAnyVoice (c, code))
            if (c->slot == slot)
                return c;
        return nullptr;
    }

    CScore score;
};

TEST_F (PartnerSearch, LyricsAreMatchedByTheirVerse)
{
    TItem lyric (24, 480);
    auto* l = static_cast<CLyric*> (lyric.Bar());
    l->slot = 256;
    l->verse = 2;
    l->lyricFlags = CLyric::kShowVerse; // flags must not be read as the verse
    Cell (0).AddItem (*lyric.Bar());
    EXPECT_NE (Cell (0).FindItemAt ({0, 0}, 480, 24, 2), nullptr);
    EXPECT_EQ (Cell (0).FindItemAt ({0, 0}, 480, 24, CLyric::kShowVerse), nullptr);
    EXPECT_NE (Cell (0).FindNearestLyric ({0, 0}, 300, 2), nullptr);
    EXPECT_EQ (Cell (0).FindNearestLyric ({0, 0}, 300, 1), nullptr);

    // The next target after slot 0 is the note at 128, before the lyric at 256.
    AddNote (0, 240, 128);
    auto* target = Cell (0).FindNextLyricTarget ({0, 0}, 0, 2, nullptr, false);
    ASSERT_NE (target, nullptr);
    EXPECT_EQ (target->type, 144);
    // From the note on, the lyric of the verse.
    target = Cell (0).FindNextLyricTarget ({0, 0}, 128, 2, nullptr, false);
    ASSERT_NE (target, nullptr);
    EXPECT_EQ (target->type, 24);
    // Past everything of measure 0 the search moves on when asked to.
    AddNote (2, 0, 64);
    int cell = -1;
    target = Cell (0).FindNextLyricTarget ({0, 0}, 600, 2, &cell, false);
    ASSERT_NE (target, nullptr);
    EXPECT_EQ (cell, 2);
    target = Cell (2).FindPrevLyricTarget ({0, 0}, 0, 2, &cell, false);
    ASSERT_NE (target, nullptr);
    EXPECT_EQ (cell, 0);
    EXPECT_EQ (target->type, 24);
}

TEST_F (PartnerSearch, GlissandiAndBendsAreFoundFromBothEndsAcrossMeasures)
{
    auto* first = AddNote (0, 1440, 768, 2);
    AddLine (21, 0, 1440, 768, 2, 128, 2, -3);
    AddLine (33, 0, 1440, 768, 2, 128, 2, -3);
    auto* last = AddNote (2, 240, 128, -3);
    first = Find (0, 144, 768);
    last = Find (2, 144, 128);
    ASSERT_NE (first, nullptr);
    ASSERT_NE (last, nullptr);
    // The search returns the cell it found the line in: the start's, also from the end.
    CTrkBar* in = nullptr;
    EXPECT_NE (Cell (0).FindGlissandoFrom (*first, 0, &in), nullptr);
    EXPECT_EQ (in, &Cell (0));
    in = nullptr;
    EXPECT_NE (Cell (2).FindGlissandoTo (*last, 0, &in), nullptr);
    EXPECT_EQ (in, &Cell (0));
    EXPECT_NE (Cell (2).FindBendTo (*last, -32767), nullptr);
    // A bend that is no slide is not found as a slide; the head's position must match.
    EXPECT_EQ (Cell (2).FindSlideTo (*last, 0), nullptr);
    EXPECT_EQ (Cell (0).FindGlissandoFrom (*last, 0), nullptr);
    // The same end in measure 1 is not reached: the bar offset names measure 2.
    auto* other = AddNote (1, 240, 128, -3);
    EXPECT_EQ (Cell (1).FindGlissandoTo (*other, 0), nullptr);
}

// A search hands back the cell it found its result in; a search that finds nothing leaves
// the caller's cell as it was, whatever an earlier search found.
TEST_F (PartnerSearch, SearchesReturnTheCellOfWhatTheyFound)
{
    AddNote (0, 1440, 768);
    AddLine (27, 0, 1440, 768, 2, 128); // a slur from measure 0 to measure 2
    AddNote (2, 240, 128);
    AddNote (3, 0, 0);
    auto* first = Find (0, 144, 768);
    auto* last = Find (2, 144, 128);
    auto* alone = Find (3, 144, 0);
    ASSERT_TRUE (first != nullptr && last != nullptr && alone != nullptr);
    const auto* slur = Find (0, 27, 768);

    struct TCase
    {
        const char* what;
        CBarItem* (*search) (CTrkBar&, const CBarItem&, CTrkBar**);
        int cell;
        CBarItem* note;
        const CBarItem* found; // null: nothing is found
    };
    const auto from = [] (CTrkBar& c, const CBarItem& n, CTrkBar** in) { return c.FindSlurFrom (n, in); };
    const auto to = [] (CTrkBar& c, const CBarItem& n, CTrkBar** in) { return c.FindSlurTo (n, in); };
    for (const auto& c : {TCase {"from the start", from, 0, first, slur}, TCase {"from the end", to, 2, last, slur},
                          TCase {"no slur starts here", from, 2, last, nullptr},
                          TCase {"no slur ends here", to, 3, alone, nullptr}})
    {
        CTrkBar* in = &Cell (1); // the caller's own value
        EXPECT_EQ (c.search (Cell (c.cell), *c.note, &in), c.found) << c.what;
        EXPECT_EQ (in, c.found != nullptr ? &Cell (0) : &Cell (1)) << c.what;
    }

    // The chain of a note names each item with its own cell.
    std::vector<CTrkBar::TAttached> chain;
    ASSERT_EQ (Cell (2).CollectAttached (*last, chain, 2), 1);
    EXPECT_EQ (chain[0].item, slur);
    EXPECT_EQ (chain[0].cell, &Cell (0));
    EXPECT_EQ (Cell (3).CollectAttached (*alone, chain, 2), 0);
}

TEST_F (PartnerSearch, StaleLinkFlagsAreClearedAndLiveOnesKept)
{
    AddNote (0, 0, 0, 0, CRawHead::kHasBeam | CRawHead::kHasTuplet, CRawNote::kStartSlur | CRawNote::kEndSlur);
    AddNote (0, 480, 256, 0, CRawHead::kHasBeam | CRawHead::kHasTuplet, CRawNote::kStartSlur);
    // A slur from the second note, a tuplet over both, a beam over both; no slur ends at
    // the first note.
    AddLine (27, 0, 480, 256, 1, 0);
    AddLine (31, 0, 0, 0, 0, 512);
    TItem beam (16, 0);
    static_cast<CBeam*> (beam.Bar())->SetEndPos (0, 256);
    Cell (0).AddItem (*beam.Bar());

    auto* a = Find (0, 144, 0);
    ASSERT_NE (a, nullptr);
    Cell (0).ValidateNoteLinks (*a);
    a = Find (0, 144, 0);
    auto& na = static_cast<CRawNote&> (*a);
    EXPECT_FALSE (na.IsSlurStart());
    EXPECT_FALSE (na.IsSlurEnd());
    EXPECT_TRUE (na.HasBeam());
    EXPECT_TRUE (na.HasRhythm (CRawHead::kHasTuplet));

    auto* b = Find (0, 144, 256);
    Cell (0).ValidateNoteLinks (*b);
    b = Find (0, 144, 256);
    EXPECT_TRUE (static_cast<CRawNote&> (*b).IsSlurStart());

    // Attached chains: the enclosing tuplet and the beam; the deletion marks are gone after.
    std::vector<CTrkBar::TAttached> out;
    EXPECT_EQ (Cell (0).CollectAttached (*b, out, 8), 1);
    EXPECT_EQ (Cell (0).CollectAttached (*b, out, 9), 1);
    EXPECT_EQ (Cell (0).CollectAttached (*b, out, 3), 1);
    ASSERT_EQ (out.size(), 3u);
    EXPECT_EQ (out[0].item->type, 31);
    EXPECT_EQ (out[1].item->type, 16);
    EXPECT_EQ (out[2].item->type, 27);
    for (const auto& o : out)
        EXPECT_FALSE (o.item->IsDeleted());

    // Removing the beam and the tuplet clears the flags of the note.
    out[0].item->MarkDeleted();
    out[1].item->MarkDeleted();
    Cell (0).ValidateNoteLinks (*b);
    EXPECT_FALSE (static_cast<CRawNote&> (*b).HasBeam());
    EXPECT_FALSE (static_cast<CRawNote&> (*b).HasRhythm (CRawHead::kHasTuplet));
}
} // namespace

namespace
{
TEST_F (PartnerSearch, ChangedSlursFlagTheirNotesAndLostBeamsAreCleared)
{
    AddNote (0, 0, 0, 0, CRawHead::kHasBeam);
    AddNote (0, 480, 256);
    AddNote (0, 960, 512);
    AddLine (27, 0, 0, 0, 0, 512);
    Find (0, 27, 0)->SetChanged (true);
    EXPECT_EQ (Cell (0).UpdateChangedItems(), 0);
    auto& first = static_cast<CRawNote&> (*Find (0, 144, 0));
    auto& last = static_cast<CRawNote&> (*Find (0, 144, 512));
    EXPECT_TRUE (first.IsSlurStart());
    EXPECT_TRUE (last.IsSlurEnd());
    EXPECT_FALSE (static_cast<CRawNote&> (*Find (0, 144, 256)).IsSlurStart());
    EXPECT_FALSE (Find (0, 27, 0)->IsChanged());
    EXPECT_FALSE (first.HasBeam());
}
} // namespace

TEST_F (PartnerSearch, BeamsStartingAndEndingAtANote)
{
    // A beam from the note at slot 0 to the note at slot 256; a second beam from 512 into
    // the next measure, ending at the carried note at slot 128 there.
    AddNote (0, 0, 0, 0, CRawHead::kHasBeam);
    AddNote (0, 480, 256, 0, CRawHead::kHasBeam);
    AddNote (0, 960, 512, 0, CRawHead::kHasBeam);
    AddNote (1, 0, 128, 0, CRawHead::kHasBeam | CRawHead::kHasCrossBeam);
    TItem first (16, 0);
    static_cast<CBeam*> (first.Bar())->SetEndPos (0, 256);
    Cell (0).AddItem (*first.Bar());
    TItem across (16, 960);
    static_cast<CBeam*> (across.Bar())->SetSlot (512);
    static_cast<CBeam*> (across.Bar())->SetEndPos (1, 128);
    Cell (0).AddItem (*across.Bar());

    const CBarItem* beam0 = Find (0, 16, 0);
    const CBarItem* beam1 = Find (0, 16, 512);
    struct TCase
    {
        int bar, slot;
        const CBarItem *starting, *ending;
    };
    const TCase cases[] = {
        {0, 0, beam0, nullptr},
        {0, 256, nullptr, beam0},
        {0, 512, beam1, nullptr},
        {1, 128, nullptr, beam1}, // carried: never a start, its beam found back in measure 0
    };
    for (const auto& c : cases)
    {
        const CBarItem* note = Find (c.bar, 144, c.slot);
        ASSERT_NE (note, nullptr);
        EXPECT_EQ (Cell (c.bar).FindBeamStartingAt (*note), c.starting) << c.bar << "/" << c.slot;
        EXPECT_EQ (Cell (c.bar).FindBeamEndingAt (*note), c.ending) << c.bar << "/" << c.slot;
    }
}

TEST_F (PartnerSearch, ABeamOverSeveralMeasuresIsFoundFromEveryOne)
{
    // One beam from slot 512 of measure 0 to slot 256 of measure 3.
    AddNote (0, 960, 512, 0, CRawHead::kHasBeam);
    for (int b = 1; b <= 3; ++b)
        for (int slot : {0, 256, 768})
            if (b < 3 || slot <= 256)
                AddNote (b, slot * 1920 / 1024, slot, 0, CRawHead::kHasBeam | CRawHead::kHasCrossBeam);
    TItem across (16, 960);
    static_cast<CBeam*> (across.Bar())->SetSlot (512);
    static_cast<CBeam*> (across.Bar())->SetEndPos (3, 256);
    Cell (0).AddItem (*across.Bar());
    const CBarItem* beam = Find (0, 16, 512);
    for (int b = 1; b <= 3; ++b)
        for (int slot : {0, 256, 768})
            if (const CBarItem* note = Find (b, 144, slot))
            {
                CTrkBar* where = nullptr;
                EXPECT_EQ (Cell (b).FindBeam (*note, &where), beam) << b << "/" << slot;
                EXPECT_EQ (where, &Cell (0));
            }
    // A carried note past the beam's end belongs to none.
    const CBarItem* late = AddNote (3, 1440, 768, 0, CRawHead::kHasBeam | CRawHead::kHasCrossBeam);
    EXPECT_EQ (Cell (3).FindBeam (*late), nullptr);
    // Rebuilding a middle measure keeps its notes under the beam.
    for (int b = 1; b <= 3; ++b)
        Cell (b).UpdateChangedItems();
    EXPECT_TRUE (static_cast<const CRawHead*> (Find (2, 144, 256))->HasBeam());
}

TEST_F (PartnerSearch, CellsKnowTheirLivePictures)
{
    TItem picture (80, 0);
    static_cast<CGraphicImage*> (picture.Bar())->uniqueID = 4;
    Cell (1).AddItem (*picture.Bar());
    EXPECT_TRUE (Cell (1).ContainsImage (4));
    EXPECT_FALSE (Cell (1).ContainsImage (5));
    EXPECT_FALSE (Cell (0).ContainsImage (4));
    Find (1, 80, 0)->MarkDeleted();
    EXPECT_FALSE (Cell (1).ContainsImage (4));
}
