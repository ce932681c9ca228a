/*
 * Stores single notes, key signatures and clefs in the cells of a one-track score, runs a
 * recalculation or a clef or key change, and reads the outcome back as accidental text or staff
 * positions. The add helpers ask for no recalculation, so a test calls RecalcAccidentals or the
 * change under test itself before it compares. ApplyClefChange comes after the new clef is in its
 * cell and is told which clef held before.
 */
#include "ModelTestSupport.h"

#include "items/AutoBeam.h"
#include "items/Clef.h"
#include "items/KeySig.h"
#include "items/Notation.h"
#include "model/NotationScore.h"
#include "items/Note.h"
#include "items/Pitch.h"
#include "model/Bar.h"
#include "model/Line.h"
#include "model/Staff.h"
#include "model/CellItemContext.h"
#include "support/FakeItemContext.h"
#include "support/RecordingArtist.h"

#include <string>
#include <vector>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
constexpr int kTreble = 0;
constexpr int kBass = 1;

struct THead
{
    int pitch;
    int clock = 0;
    bool tieIn = false;
    bool lock = false;
};

class CellAccidentals : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        score.BuildEmpty (1, 6, 8);
    }
    CTrkBar& Cell (int b = 0) { return score.GetTracks()[0].Cells()[b]; }

    // A quarter note of one head at the position of its pitch in C major on the clef.
    CBarItem* AddNote (const THead& h, int b = 0, int clef = kTreble, int type = 144)
    {
        TItem item (type, h.clock);
        auto& n = *static_cast<CNote*> (item.Bar());
        n.headCount = 1;
        n.SetIndex (3);
        n.Head (0).pitch = (uint8_t) h.pitch;
        // The key argument is fixed at 0, so the spelling is that of C major even when the cell
        // has another key.
        n.Head (0).sPos = (int8_t) PitchToStaffPos (h.pitch, clef, 0);
        n.Head (0).SetTieIn (h.tieIn);
        n.Head (0).SetLockAcc (h.lock);
        n.SetSize (n.ComputeSize());
        // Slots are in proportion to clocks, rounded down: 480 gives 256, 960 gives 512 and 1440
        // gives 768.
        n.SetSlot (h.clock * 1024 / 1920);
        return Cell (b).AddItem (n);
    }
    CKeySig* AddKey (int key, int b, int clock = 0, bool courtesy = false)
    {
        TItem item (CKeySig::kType, clock);
        auto& k = *static_cast<CKeySig*> (item.Bar());
        k.InitKeySig (key, clock, clock * 1024 / 1920);
        k.SetFlag (CKeySig::kCourtesy, courtesy);
        return static_cast<CKeySig*> (Cell (b).AddItem (k));
    }
    CClef* AddClef (int kind, int b, int slot, int staff = 0)
    {
        TItem item (CClef::kType, 0);
        auto& c = *static_cast<CClef*> (item.Bar());
        c.InitClef (kind, 0, slot);
        c.SetStaff (staff);
        return static_cast<CClef*> (Cell (b).AddItem (c));
    }
    // "<accidental><+ shown|- hidden>" of every head of the cell's notes, in buffer order.
    std::string Accidentals (int b = 0)
    {
        // Both note types are read, the notated 144 and the recorded 112. In the expected texts 0
        // is no accidental, 1 a sharp, 2 a flat and 3 a natural, so an F sharp that shows its sign
        // adds "1+ ".
        std::string out;
        auto& items = Cell (b).Items();
        for (auto* it = items.FirstLive(); it != nullptr; it = items.NextLive (it))
            if (it->type == 144 || it->type == 112)
            {
                const auto& n = *static_cast<const CRawNote*> (it);
                for (int h = 0; h < n.GetHeadCount(); ++h)
                    out += std::to_string (n.Head (h).GetAccidental()) + (n.Head (h).ShowAcc() ? "+ " : "- ");
            }
        return out;
    }
    std::vector<int> Positions (int b = 0)
    {
        std::vector<int> out;
        auto& items = Cell (b).Items();
        for (auto* it = items.FirstLive(); it != nullptr; it = items.NextLive (it))
            if (it->type == 144)
                out.push_back (static_cast<const CNote*> (it)->Head (0).sPos);
        return out;
    }
    CScore score;
};
} // namespace

// The rows share one cell. In C, pitches 66, 65, 66 give a shown sharp, a natural that cancels it
// and a sharp again, while 66, 66 shows the sign once because the first head still holds. Key 8
// has one sharp and key 1 one flat, so there the key's own sign hides and the natural shows. A
// tied-in 66 does not count, so the next 66 shows its sign; the lock makes a lone 65 show a
// natural it would not need.
TEST_F (CellAccidentals, AccidentalsFollowKeyAndEarlierHeadsOfTheMeasure)
{
    struct Case
    {
        const char* name;
        int key;
        std::vector<THead> heads;
        std::string expected;
    } cases[] = {
        { "sharp, natural, sharp again in C", 0, { { 66, 0 }, { 65, 480 }, { 66, 960 } }, "1+ 3+ 1+ " },
        { "a repeated sharp is not shown twice", 0, { { 66, 0 }, { 66, 480 } }, "1+ 1- " },
        { "the key's sharp is not shown, its natural is", 8, { { 66, 0 }, { 65, 480 } }, "1- 3+ " },
        { "the key's flat and its natural", 1, { { 70, 0 }, { 71, 480 } }, "2- 3+ " },
        { "a double sharp on a sharp degree", 8, { { 67, 0 } }, "0- " },
        { "plain notes in C show nothing", 0, { { 60, 0 }, { 64, 480 } }, "0- 0- " },
        { "a tied-in head hides its sign and is not counted", 0, { { 66, 0, true }, { 66, 480 } }, "1- 1+ " },
        { "a locked head keeps its natural", 0, { { 65, 0, false, true } }, "3+ " },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The previous row's notes must go, otherwise they would count as earlier heads of the
        // measure and turn up in the text.
        Cell().MarkAllDeleted();
        Cell().Compact();
        if (c.key != 0)
            AddKey (c.key, 0);
        for (const auto& h : c.heads)
            AddNote (h);
        Cell().RecalcAccidentals();
        EXPECT_EQ (Accidentals(), c.expected);
    }
}

// On track types 3 and 4 the accidental is still worked out, 1 and 3 here, but its sign stays
// hidden, even on the locked head.
TEST_F (CellAccidentals, PercussionAndTablatureShowNoAccidental)
{
    for (int type : { 3, 4 })
    {
        score.GetTracks()[0].trackType = type;
        Cell().MarkAllDeleted();
        Cell().Compact();
        AddNote ({ 66, 0 });
        AddNote ({ 65, 480, false, true });
        Cell().RecalcAccidentals();
        EXPECT_EQ (Accidentals(), "1- 3- ") << type;
    }
}

// A courtesy signature must not count as the key in effect: the F sharp shows its sign, where a
// real key 8 would give "1- ", and the lookup still answers key 0.
TEST_F (CellAccidentals, CourtesyKeyLeavesTheKeyInEffect)
{
    AddKey (8, 0, 0, true);
    AddNote ({ 66, 0 });
    Cell().RecalcAccidentals();
    EXPECT_EQ (Accidentals(), "1+ ");
    int clef = -1, key = -1;
    Cell().GetClefKeyAtClock (1024, 0, clef, key);
    EXPECT_EQ (key, 0);
}

TEST_F (CellAccidentals, ClefAndKeyInEffectComeThroughTheSystem)
{
    AddClef (kBass, 1, 500);
    AddKey (3, 1, 0);
    int clef = -1, key = -1;
    CKeySig* found = nullptr;
    // Clock 200 is about slot 106, so the bass clef at slot 500 is still ahead: the call returns
    // 500 and gives treble, while the key at clock 0 is already in force. The clef's own clock is
    // 0, so its slot has to decide.
    EXPECT_EQ (Cell (1).GetClefKeyAtClock (200, 0, clef, key, &found), 500);
    EXPECT_EQ (clef, kTreble);
    EXPECT_EQ (key, 3);
    ASSERT_NE (found, nullptr);
    EXPECT_EQ (found->Key(), 3);
    Cell (2).GetClefKeyAtClock (0, 0, clef, key);
    EXPECT_EQ (clef, kBass);
    // Another sub-staff keeps its own clef; sub-staff 3 reads as the first.
    Cell (2).GetClefKeyAtClock (0, 1, clef, key);
    EXPECT_EQ (clef, Cell (2).GetStaff()->GetClef (1));
    Cell (2).GetClefKeyAtClock (0, 3, clef, key);
    EXPECT_EQ (clef, kBass);
}

// Clef and key numbers out of range in the staff read as 0, and bad values inside item records
// must come out below the table sizes, since both serve as table indices.
TEST_F (CellAccidentals, DamagedClefAndKeyIndicesReadAsTheFirstRows)
{
    auto* staff = Cell().GetStaff();
    ASSERT_NE (staff, nullptr);
    staff->SetClefAt (0, 77);
    staff->SetKey (-5);
    int clef = -1, key = -1;
    Cell().GetClefKeyAtClock (0, 0, clef, key);
    EXPECT_EQ (clef, 0);
    EXPECT_EQ (key, 0);
    auto* sig = AddKey (0, 0);
    sig->key = 200;
    auto* c = AddClef (0, 0, 0);
    c->kind = 250;
    AddNote ({ 66, 480 });
    Cell().RecalcAccidentals(); // must not index past the tables
    Cell().GetClefKeyAtClock (1024, 0, clef, key);
    EXPECT_LT (clef, kNumClefs);
    EXPECT_LT (key, kNumKeys);
}

// A key set on measures 0 to 3 replaces the signatures in that range, and the one in measure 4
// survives. The track's key follows. The note in measure 2 is updated by the call itself, since
// RecalcAccidentals is not run again after it.
TEST_F (CellAccidentals, SettingAKeyRemovesLaterSignaturesUpToTheLastMeasure)
{
    for (int b = 1; b <= 4; ++b)
        AddKey (1, b);
    AddNote ({ 66, 0 }, 2);
    Cell (2).RecalcAccidentals();
    EXPECT_EQ (Accidentals (2), "1+ ");
    ASSERT_TRUE (Cell().SetKeySignature (0, 3, 8, 0, false, 0, false, false, 0));
    auto keysIn = [this] (int b)
    {
        int n = 0;
        auto& items = Cell (b).Items();
        for (auto* it = items.FirstLive(); it != nullptr; it = items.NextLive (it))
            n += it->type == CKeySig::kType;
        return n;
    };
    EXPECT_EQ (keysIn (0), 1);
    EXPECT_EQ (keysIn (1), 0);
    EXPECT_EQ (keysIn (3), 0);
    EXPECT_EQ (keysIn (4), 1);
    EXPECT_EQ (score.GetTracks()[0].key, 8);
    // F sharp is now in the key.
    EXPECT_EQ (Accidentals (2), "1- ");
    int clef = -1, key = -1;
    Cell (2).GetClefKeyAtClock (0, 0, clef, key);
    EXPECT_EQ (key, 8);
}

// Pitch 70 stays 70, but its staff position is taken anew for key 1, where B flat belongs to the
// key and needs no sign.
TEST_F (CellAccidentals, AKeyChangeKeepsPitchesAndRespellsHeads)
{
    AddNote ({ 70, 0 }); // B flat written as B with a flat in C
    Cell().RecalcAccidentals();
    ASSERT_TRUE (Cell().SetKeySignature (0, 0, 1, 0, false, 0, false, false, 0));
    // The new signature may stand ahead of the note in the buffer, so it is stepped over when it
    // comes first.
    auto& n = *static_cast<CNote*> (Cell().Items().FirstLive()->type == CKeySig::kType
                                        ? Cell().Items().NextLive (Cell().Items().FirstLive())
                                        : Cell().Items().FirstLive());
    EXPECT_EQ (n.Head (0).pitch, 70);
    EXPECT_EQ (n.Head (0).sPos, PitchToStaffPos (70, kTreble, 1));
    EXPECT_FALSE (n.Head (0).ShowAcc());
}

// Both calls return true yet leave the track's key at 0: the first sets a courtesy signature, by
// its eighth argument, and the second meets a track of type 3.
TEST_F (CellAccidentals, CourtesyAndPercussionKeysChangeNoNote)
{
    AddNote ({ 66, 0 }, 1);
    ASSERT_TRUE (Cell().SetKeySignature (0, 5, 8, 0, false, 0, false, true, 0));
    EXPECT_EQ (score.GetTracks()[0].key, 0);
    Cell (1).RecalcAccidentals();
    EXPECT_EQ (Accidentals (1), "1+ ");
    score.GetTracks()[0].trackType = 3;
    EXPECT_TRUE (Cell().SetKeySignature (0, 5, 8, 0, false, 0, false, false, 0));
    EXPECT_EQ (score.GetTracks()[0].key, 0);
}

// ApplyClefChange takes the slot of the change, the sub-staff and the clef that held before. Notes
// in measures 0 and 1 move, while the treble clef in measure 2 stops the change, so measure 3
// keeps its position.
TEST_F (CellAccidentals, AClefChangeMovesHeadsUntilTheNextClef)
{
    AddNote ({ 60, 0 });
    AddNote ({ 64, 960 });
    AddNote ({ 60, 0 }, 1);
    AddNote ({ 60, 0 }, 3);
    AddClef (kTreble, 2, 600);
    const auto before = Positions();
    // A bass clef set at the start of the first cell, which was treble before.
    AddClef (kBass, 0, 0);
    Cell().ApplyClefChange (0, 0, kTreble);
    const int shift = GetClefRow (kBass).middleC - GetClefRow (kTreble).middleC;
    ASSERT_EQ (Positions().size(), 2u);
    EXPECT_EQ (Positions()[0], before[0] + shift);
    EXPECT_EQ (Positions()[1], before[1] + shift);
    EXPECT_EQ (Positions (1)[0], PitchToStaffPos (60, kBass, 0));
    EXPECT_EQ (Positions (3)[0], PitchToStaffPos (60, kTreble, 0)); // after the next clef
}

// Recorded notes, type 112, are replaced by notated ones, type 144; a last measure of -1 reaches
// both measures here. The same F sharp shows its sign in each, because earlier heads count only
// inside their own measure. A track or measure range outside the score gives kNotateFailed.
TEST_F (CellAccidentals, RecordedNotesOfATrackAreNotatedWithTheirAccidentals)
{
    AddNote ({ 66, 0 }, 0, kTreble, 112);
    AddNote ({ 66, 0 }, 1, kTreble, 112);
    static_cast<CRawNote*> (Cell().Items().FirstLive())->Head (0).clocks = 900;
    NotateSetup (120, true, false, true);
    ASSERT_EQ (NotateRange (score, 0, 0, -1, 0, 0, 0), kNotateOk);
    NotationSettings().Reset();
    for (int b : { 0, 1 })
    {
        auto& items = Cell (b).Items();
        const auto* first = items.FirstLive();
        ASSERT_NE (first, nullptr);
        EXPECT_EQ (first->type, 144);
        EXPECT_EQ (static_cast<const CNote*> (first)->Head (0).GetAccidental(), kAccSharp);
        EXPECT_TRUE (static_cast<const CNote*> (first)->Head (0).ShowAcc());
        for (auto* it = items.FirstLive(); it != nullptr; it = items.NextLive (it))
            EXPECT_NE (it->type, 112);
    }
    EXPECT_EQ (NotateRange (score, 5, 0, -1, 0, 0, 0), kNotateFailed);
    EXPECT_EQ (NotateRange (score, 0, 9, 12, 0, 0, 0), kNotateFailed);
}

// A beam holds a staff position of its own, so a clef change must update it too. Pitches 60 and 64
// lie low in the treble clef but above the middle line in the bass clef, so the stems turn over
// and the beam moves below the heads.
TEST_F (CellAccidentals, BeamsFollowTheHeadsOfAClefChange)
{
    for (int clock : { 0, 240 })
    {
        auto* n = static_cast<CNote*> (AddNote ({ 60 + clock / 60, clock }));
        n->SetIndex (4);
    }
    BeginAutoBeam (Cell().Items(), Cell().GetBar()->meter, true, 0, 0, test::FakeContext());
    ASSERT_TRUE (AutoBeam ({ 0, 0 }, 0, 0x7fff));
    auto beam = [this]() -> CBeam*
    {
        auto& items = Cell().Items();
        for (auto* it = items.FirstLive(); it != nullptr; it = items.NextLive (it))
            if (it->type == 16)
                return static_cast<CBeam*> (it);
        return nullptr;
    };
    ASSERT_NE (beam(), nullptr);
    const int before = beam()->startSPos;
    AddClef (kBass, 0, 0);
    Cell().ApplyClefChange (0, 0, kTreble);
    ASSERT_NE (beam(), nullptr);
    EXPECT_FALSE (beam()->IsChanged());
    // The heads now stand above the middle line: stems down, the beam below them.
    const auto* note = static_cast<const CNote*> (Cell().Items().NextLive (beam()));
    ASSERT_EQ (note->type, 144);
    EXPECT_GT (note->Head (0).sPos, 0);
    EXPECT_FALSE (note->IsStemUp());
    EXPECT_FALSE (beam()->firstPart.Has (TBeamPart::kLeftUp));
    EXPECT_LT (beam()->startSPos, note->Head (0).sPos);
    EXPECT_NE (beam()->startSPos, before);
}

// The clef at the start of a system is kept in its staff, so a change in measure 0 has to be
// written into the staff of the system from measure 2. The alto clef of measure 3 then takes over,
// so the system from measure 4 must start with alto, not bass.
TEST_F (CellAccidentals, AClefChangeReachesTheStartOfTheNextSystems)
{
    score.BuildEmpty (1, 6, 2); // systems from measures 0, 2 and 4
    AddNote ({ 60, 0 }, 2);
    AddClef (kBass, 0, 0);
    constexpr int kAlto = 2;
    AddClef (kAlto, 3, 0);
    Cell().ApplyClefChange (0, 0, kTreble);
    EXPECT_EQ (Cell (2).GetStaff()->GetClef (0), kBass);
    EXPECT_EQ (Positions (2)[0], PitchToStaffPos (60, kBass, 0));
    EXPECT_EQ (Cell (4).GetStaff()->GetClef (0), kAlto); // the clef of measure 3 goes on
}

// Dropping or deleting a clef must re-place the heads without an ApplyClefChange call from the
// test. With notes at slots 256 and 768, a clef at 100 covers both, at 500 only the second, and at
// 500 - 450 = 50 both again.
TEST_F (CellAccidentals, MovingOrDeletingAClefMovesTheHeadsItCovers)
{
    const CCellItemContext items (Cell());
    AddNote ({ 60, 480 });  // slot 256
    AddNote ({ 60, 1440 }); // slot 768
    auto* clef = AddClef (kBass, 0, 100);
    Cell().ApplyClefChange (100, 0, kTreble);
    const int bassPos = PitchToStaffPos (60, kBass, 0), treblePos = PitchToStaffPos (60, kTreble, 0);
    ASSERT_EQ (Positions(), (std::vector<int>{ bassPos, bassPos }));

    // Dragged behind the first note: that note goes back to the treble clef.
    TDragContext drag;
    const auto& ops = ItemOps (CClef::kType);
    ops.BeginDrag (*clef, drag);
    drag.slotDelta = 400;
    ops.Drag (*clef, drag, items);
    ops.DropAt (*clef, drag, items);
    EXPECT_EQ (clef->GetSlot(), 500);
    EXPECT_EQ (Positions(), (std::vector<int>{ treblePos, bassPos }));

    // Dragged back before it: both under the bass clef again.
    ops.BeginDrag (*clef, drag);
    drag.slotDelta = -450;
    ops.Drag (*clef, drag, items);
    ops.DropAt (*clef, drag, items);
    EXPECT_EQ (Positions(), (std::vector<int>{ bassPos, bassPos }));

    // Deleted: the treble clef of the staff holds again.
    ops.MarkDeleted (*clef, items);
    EXPECT_EQ (Positions(), (std::vector<int>{ treblePos, treblePos }));
    for (auto* it = Cell().Items().FirstLive(); it != nullptr; it = Cell().Items().NextLive (it))
        if (it->type == 144)
        {
            EXPECT_EQ (static_cast<CNote*> (it)->Head (0).pitch, 60);
        }
}

// The drawing takes the clef from the context and falls back on the one stored in the signature
// when the context has no callback for it. The cell says bass and the record treble, so the result
// tells which was used.
TEST_F (CellAccidentals, AKeySignatureDrawsWithTheClefInEffectAtIt)
{
    AddClef (kBass, 0, 0);
    auto* sig = AddKey (8, 0, 960);
    sig->clef = kTreble; // what a file said
    const CCellItemContext cell (Cell());
    test::TFakeItemContext ctx;
    std::vector<int> clefs;
    ctx.drawKeySignature = [&clefs] (const TKeySigDrawCall& call) { clefs.push_back (call.clef); };
    ctx.clefAtSlot = [&cell] (int slot, int part) { return cell.ClefAtSlot (slot, part); };
    test::RecordingArtist artist;
    ItemOps (CKeySig::kType).Draw (*sig, artist, ctx);
    ASSERT_FALSE (clefs.empty());
    EXPECT_EQ (clefs[0], kBass);
    // Without a cell the signature's own clef is drawn.
    ctx.clefAtSlot = nullptr;
    clefs.clear();
    ItemOps (CKeySig::kType).Draw (*sig, artist, ctx);
    ASSERT_FALSE (clefs.empty());
    EXPECT_EQ (clefs[0], kTreble);
}

namespace
{
// RefreshNotesFromSlot starts at slot 400 and reports one note, the F sharp at slot 512. The first
// note at slot 0 lies before the range but still counts as an earlier head: now that it is F, the
// second needs its own sign.
TEST_F (CellAccidentals, LaterNotesFollowAChangedAccidental)
{
    auto* first = AddNote ({ 66, 0 });
    (void) first;
    AddNote ({ 66, 960 });
    Cell().RecalcAccidentals();
    const std::string carried = Accidentals();
    // The first F sharp becomes F: the second now shows its own sharp.
    auto* n = static_cast<CRawNote*> (Cell().Items().FirstLive());
    while (n != nullptr && n->type != 144)
        n = static_cast<CRawNote*> (Cell().Items().NextLive (n));
    ASSERT_NE (n, nullptr);
    n->Head (0).pitch = 65;
    EXPECT_EQ (Cell().RefreshNotesFromSlot ({ 0, -1 }, 400), 1);
    const std::string after = Accidentals();
    EXPECT_NE (after, carried);
    EXPECT_EQ (after.substr (after.size() - 3), "1+ ");
}
} // namespace
