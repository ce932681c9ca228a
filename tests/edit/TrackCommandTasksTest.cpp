// The Tracks menu's tasks: Explode Track by chord and by voice, onto new tracks or the
// tracks below, and Insert Instrument Change, each one undo step.

#include "EditFixture.h"

#include "edit/TrackCommandTasks.h"
#include "edit/UndoList.h"
#include "items/Expression.h"
#include "items/TieType.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "util/CommandIds.h"

#include <map>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// Collects the track tasks' makers in a map instead of the program's task table, so that a test
// can build a task by name and run it through the undo list. Tests replace the dialogs through
// TrackTaskHooks.
class TrackCommandTasksTest : public EditTest
{
protected:
    std::map<juce::String, TEditTaskMaker> makers;

    void SetUp() override
    {
        EditTest::SetUp();
        InstallTrackCommandTasks ([this] (const juce::String& name, TEditTaskMaker maker) { makers[name] = maker; });
        // The names of exploded tracks are derived from this one, as in "Piano 2".
        score.GetTracks()[0].SetName ("Piano");
    }
    // True means the task added exactly one undo step; a cancelled or refused task gives false.
    // The slot must be a name that was installed, since looking up an unknown one in the map just
    // creates an empty maker.
    bool Run (const juce::String& slot, const juce::String& name, int cmd)
    {
        const int before = score.GetUndoCount();
        CUndoList (score).DoTask (makers[slot](score, name, cmd, 0));
        return score.GetUndoCount() == before + 1;
    }
    // A chord of the pitches at a clock of a cell.
    void AddChord (int t, int b, int clock, std::vector<int> pitches, int voice = 0)
    {
        // The record is made for the first pitch, so the list must not be empty.
        TRecord r (ItemType::kNote, clock, voice, pitches[0]);
        auto* n = static_cast<CRawNote*> (r.Bar());
        n->headCount = (uint8_t) pitches.size();
        for (size_t h = 1; h < pitches.size(); ++h)
        {
            // Further heads start as copies of the first and get their own pitch and a staff
            // position two steps higher each time, whatever the real interval is.
            n->Head ((int) h) = n->Head (0);
            n->Head ((int) h).pitch = (uint8_t) pitches[h];
            n->Head ((int) h).sPos = (int8_t) (n->Head (0).sPos + 2 * (int) h);
        }
        // The size has to agree with the head count before the record is added: three pitches need
        // the fixed part plus three heads.
        n->size = (uint16_t) (CRawNote::kFixedPart + pitches.size() * sizeof (TNoteHead));
        score.GetTrkBar (t, b)->AddItem (*r);
    }
    // The pitches of the notes of a cell, a chord's heads in order.
    std::vector<int> Pitches (int t, int b)
    {
        std::vector<int> out;
        for (auto* i : Items (score, t, b, ItemType::kNote))
        {
            const auto& n = static_cast<const CRawNote&> (*i);
            for (int h = 0; h < n.GetHeadCount(); ++h)
                out.push_back (n.Head (h).pitch);
        }
        return out;
    }
};

using P = std::vector<int>;

// Parts are dealt from the top: of 60, 64, 67 the source keeps 67, the first new track gets 64 and
// the second 60. Where a chord has fewer notes than there are parts, its lowest note is repeated,
// so 65, 69 becomes 69, 65, 65, and the fixture's single 60 goes to all three tracks.
TEST_F (TrackCommandTasksTest, ExplodingChordsPutsEachNoteOfAChordOnATrackOfItsOwn)
{
    AddChord (0, 0, 960, {60, 64, 67});
    AddChord (0, 1, 960, {65, 69});
    score.Relayout();
    const auto before = ScoreXml (score);
    Select (0, 0, 0, 1);
    ASSERT_TRUE (Run ("CExplodeTask", "Explode Track", cmd::ExplodeTrack));
    // The fixture's two tracks plus the two new ones, inserted between them.
    ASSERT_EQ (score.GetTracks().Count(), 4) << "the widest chord has three notes: two new tracks";
    EXPECT_EQ (Pitches (0, 0), (P{60, 67})) << "the track keeps the top notes";
    EXPECT_EQ (Pitches (1, 0), (P{60, 64}));
    EXPECT_EQ (Pitches (2, 0), (P{60, 60})) << "the lowest part doubles what has no third note";
    EXPECT_EQ (Pitches (0, 1), (P{61, 69}));
    EXPECT_EQ (Pitches (2, 1), (P{61, 65}));
    EXPECT_EQ (Pitches (1, 2), P{}) << "measures outside the selection stay empty on the new tracks";
    EXPECT_EQ (Pitches (0, 2), P{62});
    EXPECT_EQ (Pitches (3, 0), P{72}) << "the track that was below moves down unchanged";
    EXPECT_EQ (score.GetTracks()[1].GetName(), "Piano 2");
    EXPECT_EQ (score.GetTracks()[2].GetName(), "Piano 3");
    EXPECT_EQ (score.GetTracks()[1].clef, score.GetTracks()[0].clef);
    const auto exploded = ScoreXml (score);
    CUndoList (score).Undo();
    EXPECT_EQ (score.GetTracks().Count(), 2);
    EXPECT_EQ (ScoreXml (score), before);
    CUndoList (score).Redo();
    EXPECT_EQ (ScoreXml (score), exploded);
}

// The chord gets one tie per note, told apart by pitch. The single note 60 in the same measure has
// none, so exactly one tie is expected on each resulting track.
TEST_F (TrackCommandTasksTest, EachPartOfATiedChordKeepsTheTieOfItsOwnNote)
{
    AddChord (0, 0, 960, {60, 64, 67});
    for (int h = 0; h < 3; ++h)
    {
        TRecord r (ItemType::kTie, 960);
        auto& tie = static_cast<CTieType&> (*r.Bar());
        // Positions -1, 1 and 3 rise by two, as the heads made by AddChord do.
        tie.startSPos = (int16_t) (-1 + 2 * h);
        tie.SetPitch (h == 0 ? 60 : h == 1 ? 64 : 67);
        score.GetTrkBar (0, 0)->AddItem (*r);
    }
    Select (0, 0, 0, 0, ItemType::kNote);
    ASSERT_TRUE (Run ("CExplodeTask", "Explode Track", cmd::ExplodeTrack));
    for (const auto& [t, pitch] : std::vector<std::pair<int, int>>{{0, 67}, {1, 64}, {2, 60}})
    {
        auto ties = Items (score, t, 0, ItemType::kTie);
        ASSERT_EQ (ties.size(), 1u) << "track " << t;
        EXPECT_EQ (static_cast<const CTieType&> (*ties[0]).GetPitch(), pitch) << "track " << t;
    }
}

TEST_F (TrackCommandTasksTest, ExplodingByVoiceIntoTheTracksBelowReplacesTheirNotesThere)
{
    // One pitch in voice 1 at the same clock as the fixture's 60 in voice 0 gives two voices to
    // split, though no chord.
    AddChord (0, 0, 0, {50}, 1);
    score.Relayout();
    const auto before = ScoreXml (score);
    TrackTaskHooks().runExplodeDialog = [] (TExplodeChoice& c)
    {
        c.byVoice = true;
        // With new tracks turned off the second voice goes to the existing track below, so the
        // track count stays at 2.
        c.newTracks = false;
        return true;
    };
    Select (0, 0, 0, 0);
    ASSERT_TRUE (Run ("CExplodeTask", "Explode Track", cmd::ExplodeTrack));
    ASSERT_EQ (score.GetTracks().Count(), 2);
    EXPECT_EQ (Pitches (0, 0), P{60});
    // The 72 that the fixture put in this cell is gone, while 73 in the next measure lies outside
    // the selection and stays.
    EXPECT_EQ (Pitches (1, 0), P{50}) << "the second voice replaced the note below";
    EXPECT_EQ (Items (score, 1, 0, ItemType::kNote)[0]->GetVoice(), 0) << "as the first voice of its track";
    EXPECT_EQ (Pitches (1, 1), P{73}) << "outside the selection the track below keeps its notes";
    EXPECT_TRUE (TrackTaskHooks().explode.byVoice) << "the choice is kept for the next run";
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
}

TEST_F (TrackCommandTasksTest, NothingToSplitOrACancelledDialogMakesNoStep)
{
    const auto before = ScoreXml (score);
    Select (0, 0, 0, 3);
    EXPECT_FALSE (Run ("CExplodeTask", "Explode Track", cmd::ExplodeTrack)) << "single notes only";
    // Now there is a chord to split, so the next refusal can only come from the cancelled dialog.
    AddChord (0, 0, 960, {60, 64});
    TrackTaskHooks().runExplodeDialog = [] (TExplodeChoice&) { return false; };
    EXPECT_FALSE (Run ("CExplodeTask", "Explode Track", cmd::ExplodeTrack));
    EXPECT_EQ (score.GetTracks().Count(), 2);
    // The old selection is dropped first, so that what follows is exactly measure 0 of both
    // tracks.
    score.GetSelection().DeselectAll();
    Select (0, 0, 1, 0);
    // Removing the cancelling dialog leaves the two-track selection as the reason for the refusal.
    TrackTaskHooks().runExplodeDialog = nullptr;
    EXPECT_FALSE (Run ("CExplodeTask", "Explode Track", cmd::ExplodeTrack)) << "two tracks selected";
    EXPECT_EQ (score.GetUndoCount(), 0);
}

// The change goes to track 1, measure 2, the current position, and no selection is made. The
// dialog counts programs from 0, so its 73 is stored as 74, the General MIDI number of the flute.
TEST_F (TrackCommandTasksTest, AnInstrumentChangeIsANamedExpressionWithItsProgramAtTheCurrentPosition)
{
    const auto before = ScoreXml (score);
    score.SetCurrent (1, 2, 0);
    TrackTaskHooks().runInstrumentDialog = [] (TInstrumentChangeChoice& c)
    {
        c.program = 73;
        // Clearing the text brings out the fallback to the instrument's name.
        c.text.clear();
        return true;
    };
    ASSERT_TRUE (Run ("CInstrumentChangeTask", "Instrument Change", cmd::InsertInstrumentChange));
    auto items = Items (score, 1, 2, ItemType::kExpression);
    ASSERT_EQ (items.size(), 1u);
    const auto& x = static_cast<const CExpression&> (*items[0]);
    EXPECT_EQ (x.GetText(), "Flute") << "an empty text takes the instrument's name";
    EXPECT_EQ (x.GetKind(), 2);
    EXPECT_EQ (x.data.prgChg, 74) << "the program, counted from 1";
    EXPECT_TRUE (Items (score, 0, 2, ItemType::kExpression).empty());
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);

    TrackTaskHooks().runInstrumentDialog = [] (TInstrumentChangeChoice&) { return false; };
    EXPECT_FALSE (Run ("CInstrumentChangeTask", "Instrument Change", cmd::InsertInstrumentChange));
    // The undone insertion and the cancelled one must both leave the score as it was at the start.
    EXPECT_EQ (ScoreXml (score), before);
}
} // namespace
