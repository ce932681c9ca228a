#include "ModelTestSupport.h"

#include "items/Clef.h"
#include "items/Note.h"
#include "model/Bar.h"
#include "model/Track.h"
#include "support/FakeItemContext.h"

#include <vector>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// The room one cell asks of a column table with one column per beat of 4/4.
class CellSpacing : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        score.BuildEmpty (1, 2);
        score.MakeCurrent();
        Fresh();
    }
    // An empty cell and fresh columns.
    void Fresh()
    {
        Cell().MarkAllDeleted();
        Cell().Compact();
        cols.clear();
        for (int k = 0; k < 4; ++k)
            cols.push_back (TSpacingColumn { (int16_t) k, (int16_t) (k * 480), 0, 0, 0, 0 });
    }
    CTrkBar& Cell() { return *score.GetTrkBar (0, 0); }
    int Value (int index, int variant = TNoteSpacing::Normal) const
    {
        return score.GetNoteSpacingTable().entry[index][variant];
    }
    // A note of one head (staff position 0 = the middle line) or a rest.
    CBarItem* Add (int code, int clock, int index, int sPos = 0, int accidental = 0, bool courtesy = false,
                   bool grace = false)
    {
        TItem item (code, clock);
        auto& r = static_cast<CRawHead&> (*item.Bar());
        r.SetIndex (index);
        r.SetRhythm (CRawHead::kIsGrace, grace);
        if (code == 144)
        {
            auto& n = static_cast<CNote&> (r);
            n.headCount = 1;
            n.Head (0).sPos = (int8_t) sPos;
            n.Head (0).SetAccidental (accidental);
            n.Head (0).SetShowAcc (accidental != 0);
            n.Head (0).SetCourtesy (courtesy);
            n.SetSize (n.ComputeSize());
        }
        r.slot = (int16_t) (clock * 1024 / 1920);
        return Cell().AddItem (r);
    }
    void Measure() { Cell().AddSpacingNeeds (cols.data(), (int) cols.size()); }
    CScore score;
    std::vector<TSpacingColumn> cols;
};
} // namespace

TEST_F (CellSpacing, OneQuarterNeedsTheTableValueToItsRight)
{
    cols.resize (1);
    Add (144, 0, 3);
    Measure();
    EXPECT_EQ (cols[0].space, Value (3));
    EXPECT_EQ (cols[0].lead, 0);
}

TEST_F (CellSpacing, RestValues)
{
    // A whole-measure rest: the plain value of its written duration, dots or not.
    cols.resize (1);
    static_cast<CRawHead*> (Add (128, 0, 1))->SetNumDots (1);
    Measure();
    EXPECT_EQ (cols[0].space, Value (1));
    // A sixteenth rest needs at least 200 even when the table says less.
    Fresh();
    auto spacing = score.GetNoteSpacingTable();
    spacing.entry[5][TNoteSpacing::Normal] = 120;
    score.SetNoteSpacingTable (spacing);
    Add (128, 1440, 5);
    Measure();
    EXPECT_EQ (cols[3].space, 200);
}

TEST_F (CellSpacing, AccidentalRoomDependsOnTheNoteBefore)
{
    struct TCase
    {
        int previousPos, pos;
        bool courtesy;
        int lead; // -1: the accidental's own space
    };
    const TCase cases[] = {
        { 0, 4, false, 0 },  // far from the note before: nothing
        { 0, 4, true, 200 }, // a courtesy accidental always reserves room
        { 0, 2, false, -1 }, // a near head: the accidental's own space
        { 0, -3, false, -1 },
    };
    for (const auto& c : cases)
    {
        Fresh();
        // A short quarter: the note before leaves no room of its own for the accidental.
        auto spacing = score.GetNoteSpacingTable();
        spacing.entry[3][TNoteSpacing::Normal] = 150;
        score.SetNoteSpacingTable (spacing);
        Add (144, 0, 3, c.previousPos);
        Add (144, 480, 3, c.pos, 1, c.courtesy);
        CBarItem* second = nullptr;
        Cell().NextNote (second, { 0, 0 });
        Cell().NextNote (second, { 0, 0 });
        ASSERT_NE (second, nullptr);
        const int own = static_cast<CNote*> (second)->GetAccidentalSpace (0, test::FakeContext());
        ASSERT_GT (own, 0);
        Measure();
        EXPECT_EQ (cols[1].lead, c.lead < 0 ? own : c.lead) << c.pos << " " << c.courtesy;
    }
}

TEST_F (CellSpacing, GraceNotesLeftAtTheMeasureEnd)
{
    for (int graces : { 1, 2, 3 })
    {
        Fresh();
        Add (144, 0, 2);
        for (int g = 0; g < graces; ++g)
            Add (144, 1919, 5, 0, 0, false, true);
        Measure();
        EXPECT_GE (cols[3].space, graces < 3 ? 400 : 500) << graces;
    }
}

TEST_F (CellSpacing, GraceNotesBeforeANoteWidenTheColumnBefore)
{
    Add (144, 0, 3);
    Add (144, 480, 5, 0, 0, false, true);
    Add (144, 480, 3);
    Measure();
    // 25, then 150 (the grace note's head at the note's scale takes 175) for the grace.
    EXPECT_GE (cols[0].space, 25 + 150 + 50);
}

TEST_F (CellSpacing, AClefAfterANoteWidensThePrecedingColumn)
{
    auto spacing = score.GetNoteSpacingTable();
    spacing.entry[3][TNoteSpacing::Normal] = 150;
    score.SetNoteSpacingTable (spacing);
    Add (144, 0, 3);
    TItem clef (18, 480);
    clef.Bar()->slot = 256;
    Cell().AddItem (*clef.Bar());
    Add (144, 480, 3);
    Measure();
    // The head before (1.18 spaces), half a space, the clef (over two spaces) and the
    // three quarters of a space it keeps before the next note: more than the note's own 150.
    EXPECT_GE (cols[0].space, 118 + 50 + 200 + 75);
    EXPECT_LE (cols[0].space, 118 + 50 + 300 + 75);
}

TEST_F (CellSpacing, LegerLinesKeepTwoFarNotesApart)
{
    auto spacing = score.GetNoteSpacingTable();
    spacing.entry[6][TNoteSpacing::Normal] = 120;
    score.SetNoteSpacingTable (spacing);
    Add (144, 0, 6, 10);
    Add (144, 480, 6, 11);
    Measure();
    // The second note's room before it rises so that the pair keeps 200 apart.
    const int n = Value (6) - 100 - 108; // the first note's flag takes room
    const int g = 200 - Value (6);
    EXPECT_EQ (cols[1].lead, n > 50 ? g - (n - 50) : g);

    Fresh();
    score.GetTracks()[0].drawFlags = 0;
    Add (144, 0, 6, 10);
    Add (144, 480, 6, 11);
    Measure(); // the track does not draw leger lines
    EXPECT_EQ (cols[1].lead, 0);
}

TEST_F (CellSpacing, ALongNoteSpreadsItsRoomOverTheColumnsItCovers)
{
    Add (144, 0, 1); // a whole note while another track has quarters
    Measure();
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ (cols[(size_t) k].space, Value (1) * 480 / 1920) << k;
}

TEST_F (CellSpacing, EachNoteSpreadsOnlyItsOwnRoomUpToTheNextNoteOfItsVoice)
{
    // Columns every 160 clocks, another track's notes on each.
    struct TCase
    {
        const char* what;
        int clocks[3];
        int index; // of all three notes
        int expected[3];
    };
    const int eighth = Value (4), quarter = Value (3);
    const TCase cases[] = {
        // Eighths a third closer together than written (a tuplet whose notes carry no
        // ratio): each keeps its whole room before the next one; the last spreads its own
        // room over its written length.
        { "eighths 160 apart", { 0, 160, 320 }, 4, { eighth, eighth, eighth * 160 / 240 } },
        // Quarters over two columns before the next note: their room split by the clocks.
        { "quarters 320 apart", { 0, 320, 640 }, 3, { quarter / 2, quarter / 2, quarter * 160 / 480 } },
    };
    for (const auto& c : cases)
    {
        Fresh();
        cols.clear();
        for (int k = 0; k < 6; ++k)
            cols.push_back (TSpacingColumn { (int16_t) k, (int16_t) (k * 160), 0, 0, 0, 0 });
        for (int clock : c.clocks)
            Add (144, clock, c.index);
        Measure();
        for (int k = 0; k < 3; ++k)
        {
            const int column = c.clocks[k] / 160;
            EXPECT_EQ (cols[(size_t) column].space, c.expected[k]) << c.what << ", note " << k;
        }
    }
    // A note shorter than the gap to the next column keeps its room, no more.
    Fresh();
    Add (144, 0, 5); // a sixteenth, the next column a quarter later
    Measure();
    EXPECT_EQ (cols[0].space, Value (5));
}

TEST_F (CellSpacing, AMeasureOfManyColumnsIsServedWhole)
{
    cols.clear();
    for (int k = 0; k < 1024; ++k)
        cols.push_back (TSpacingColumn { (int16_t) k, (int16_t) (k * 2), 0, 0, 0, 0 });
    Add (144, 2 * 1000, 7);
    for (int g = 0; g < 40; ++g) // more grace notes than are placed
        Add (144, 2 * 1023, 7, 0, 0, false, true);
    Measure();
    EXPECT_GT (cols[1000].space, 0);
    EXPECT_GE (cols[1023].space, 40 * 100 + 200);
    Cell().AssignSlots (0, 0x7fff);
}
