// The pitch and rhythm rewrites: each task on a small score, its result and the undo
// round trip; the formulas as case tables; the commands through the dispatcher.

#include "EditFixture.h"

#include "commands/Dispatcher.h"
#include "edit/NotateAsTask.h"
#include "edit/QuantizeTask.h"
#include "edit/RewriteTasks.h"
#include "edit/RhythmTasks.h"
#include "edit/SlurTasks.h"
#include "edit/StaffChangeTask.h"
#include "edit/TieTask.h"
#include "edit/TranscribeTask.h"
#include "edit/TransposeTask.h"
#include "edit/UndoList.h"
#include "items/ItemBuffer.h"
#include "items/Note.h"
#include "items/Pitch.h"
#include "items/Tie.h"
#include "items/TieType.h"
#include "model/NoteMerge.h"
#include "model/Track.h"
#include "util/CommandIds.h"
#include "widgets/ToolState.h"

#include <cstring>
#include <map>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// Items gives the cell's items of one type, and k counts among those alone, so a rest or tie lying
// between two notes does not shift the index. The range-checked at() makes a missing note fail
// here rather than read past the end. The reference points into the cell, so tests fetch the note
// again after a task has run.
CRawNote& NoteAt (CScore& s, int t, int b, int k = 0, int code = ItemType::kNote)
{
    return static_cast<CRawNote&> (*Items (s, t, b, code).at ((size_t) k));
}

// RewriteOptions() is one shared object that the tasks read and the tests write, dialog hooks
// included. The fixture resets it on both sides of a test, so no choice made in one test decides
// the result of another.
class Rewrites : public EditTest
{
protected:
    // The base fixture goes first because the loop below walks the score it prepares: two tracks
    // of four measures. The tests count on known pitches there, such as 60 in the first measure of
    // track 0 and 61 in the second.
    void SetUp() override
    {
        EditTest::SetUp();
        RewriteOptions().Reset();
        // Every note spelt where its pitch lies on the treble clef in C major.
        for (int t = 0; t < 2; ++t)
            for (int b = 0; b < 4; ++b)
                for (auto* i : Items (score, t, b, ItemType::kNote))
                {
                    auto& h = static_cast<CRawNote*> (i)->Head (0);
                    // sPos is stored apart from pitch, and the tests measure how far a head moves
                    // on the staff. Without a matching start position, a correct transposition
                    // would still compare against a meaningless place.
                    h.sPos = (int8_t) PitchToStaffPos (h.pitch, 0, 0);
                }
    }
    void TearDown() override
    {
        RewriteOptions().Reset();
        EditTest::TearDown();
    }
    // Runs a task as one undo step and checks that undo gives back the score exactly and
    // redo the result; true when the task was pushed.
    template <class Task> bool RunRoundTrip (const juce::String& name, int cmd, int param = 0)
    {
        // The score is compared as XML text, so the check covers what the export writes, not just
        // the field a test is about. It is taken before Start, so anything Start itself changed
        // would show up as a difference after undo.
        const auto before = ScoreXml (score);
        auto task = std::make_unique<Task>();
        // A false Start ends the round trip before anything is pushed. Cancelled dialogs and bad
        // parameters come out this way, and those tests expect false.
        if (!task->Start (&score, name, cmd, param))
            return false;
        const int count = score.GetUndoCount();
        CUndoList (score).DoTask (std::move (task));
        // DoTask may drop a task that changed nothing, so the count has to grow by exactly one.
        // Returning here also keeps the Undo below from taking back some earlier step.
        if (score.GetUndoCount() != count + 1)
            return false;
        const auto after = ScoreXml (score);
        CUndoList (score).Undo();
        EXPECT_EQ (ScoreXml (score), before) << name << ": undo";
        CUndoList (score).Redo();
        EXPECT_EQ (ScoreXml (score), after) << name << ": redo";
        // The score is left in the redone state, so the caller can check the task's result
        // directly after this returns. A test that wants the old state back must undo once more.
        return true;
    }
    // Writes pitch, place and accidental together. The place is the one PitchToStaffPos gives for
    // the pitch, and the accidental does not shift it. A flat spelling therefore needs one
    // position more, which the enharmonic test adds itself.
    void SetNote (int t, int b, int pitch, int accidental = 0, int k = 0)
    {
        auto& h = NoteAt (score, t, b, k).Head (0);
        h.pitch = (uint8_t) pitch;
        h.sPos = (int8_t) PitchToStaffPos (pitch, 0, 0);
        h.SetAccidental (accidental);
    }
};

// ---- transposition

TEST (TransposeCodes, FollowTheDialogValues)
{
    struct Case
    {
        bool up, diatonic;
        int steps, index, code;
    };
    // A diatonic code is the signed step count, and 0 steps give 0 whatever the chromatic index
    // says. A chromatic code is the list index plus one, signed by the direction: index 6 up gives
    // 7 and index 18 down gives -19. An index past the list, such as 40, is held at 19.
    const Case cases[] = {
        {true, true, 2, 0, 2},  {false, true, 7, 0, -7},    {true, true, 0, 5, 0},
        {true, false, 0, 6, 7}, {false, false, 0, 18, -19}, {true, false, 0, 40, 19},
    };
    for (const auto& c : cases)
    {
        RewriteOptionsData o;
        o.transposeUp = c.up;
        o.transposeDiatonic = c.diatonic;
        o.diatonicSteps = (int16_t) c.steps;
        o.chromaticIndex = (int16_t) c.index;
        EXPECT_EQ (TransposeIntervalCode (o), c.code) << c.up << c.diatonic << c.steps << c.index;
    }
}

TEST_F (Rewrites, TransposeMovesPitchAndPlaceAndUndoes)
{
    struct Case
    {
        bool diatonic;
        int steps, index;
        bool up;
        int from, fromAcc, to, positions;
    };
    // The last number is the distance on the staff without a sign; the check below applies the
    // direction. Pitch and place are tested separately because they can differ: the augmented
    // unison raises the pitch by 1 and leaves the head where it is, while the major third moves 4
    // semitones and 2 places.
    const Case cases[] = {
        {false, 0, 6, true, 60, 0, 64, 2},  // C up a major third: E
        {false, 0, 5, true, 62, 0, 65, 2},  // D up a minor third: F
        {false, 0, 8, false, 67, 0, 62, 3}, // G down a perfect fourth: D
        {true, 2, 0, true, 60, 0, 64, 2},   // two scale steps: E
        {true, 1, 0, false, 65, 0, 64, 1},  // a step down from F: E
        {false, 0, 0, true, 60, 0, 61, 0},  // augmented unison: C sharp
    };
    for (const auto& c : cases)
    {
        // All cases share one score, so the note is set afresh each time instead of starting from
        // the last result. The starting place is read before the task changes it.
        SetNote (0, 0, c.from, c.fromAcc);
        const int fromPos = NoteAt (score, 0, 0).Head (0).sPos;
        Select (0, 0, 0, 0, ItemType::kNote);
        // The hook stands in for the dialog and returns true as if it had been accepted. It holds
        // the case by reference, so it may run only during this pass of the loop.
        RewriteOptions().runTransposeDialog = [&] (RewriteOptionsData& o)
        {
            o.transposeUp = c.up;
            o.transposeDiatonic = c.diatonic;
            o.diatonicSteps = (int16_t) c.steps;
            o.chromaticIndex = (int16_t) c.index;
            return true;
        };
        ASSERT_TRUE (RunRoundTrip<CTransposeTask> ("Transpose", cmd::Transpose)) << c.from;
        EXPECT_EQ (Pitch (0, 0), c.to) << c.from << " " << c.index;
        EXPECT_EQ (NoteAt (score, 0, 0).Head (0).sPos, fromPos + (c.up ? c.positions : -c.positions)) << c.from;
        EXPECT_EQ (Pitch (0, 1), 61) << "outside the selection";
        // An empty undo list and an empty selection let the next case start like the first one.
        // Otherwise its Select would add to a selection left over from this case.
        score.ClearUndoList();
        score.GetSelection().Clear();
    }
}

TEST_F (Rewrites, OctaveCommandsSkipTheDialogAndStoreTheirChoice)
{
    // Reaching this hook is itself the failure. It returns false as well, so a wrongly opened
    // dialog also cancels the task.
    RewriteOptions().runTransposeDialog = [] (RewriteOptionsData&)
    {
        ADD_FAILURE() << "the octave commands show no dialog";
        return false;
    };
    // Set to the opposite of what the command should store, so the check further down proves that
    // the command overwrites the choice and does not just find it already there.
    RewriteOptions().transposeDiatonic = true;
    Select (0, 0, 1, 0, ItemType::kNote);
    // Track 1 is inside the selection and its note starts at 72. An unchanged 72 therefore shows
    // that the track type held it back, not that it was out of reach.
    score.GetTracks()[1].trackType = CTrack::kDrumTrack;
    ASSERT_TRUE (RunRoundTrip<CTransposeTask> ("Transpose", cmd::UpAnOctave));
    EXPECT_EQ (Pitch (0, 0), 72);
    EXPECT_EQ (Pitch (1, 0), 72) << "drum tracks stay";
    const auto& o = RewriteOptions();
    EXPECT_TRUE (o.transposeUp);
    EXPECT_FALSE (o.transposeDiatonic);
    EXPECT_EQ (o.diatonicSteps, 7);
    // Index 18 is the last of the chromatic list and gives interval code 19, which the pitches
    // here show to be twelve semitones: 60 goes to 72. The diatonic steps are stored as 7
    // alongside it, so both lists stand on the octave when the dialog next opens.
    EXPECT_EQ (o.chromaticIndex, 18);
    // Runs on the result of the step before with the same selection, so 72 comes back to 60.
    ASSERT_TRUE (RunRoundTrip<CTransposeTask> ("Transpose", cmd::DownAnOctave));
    EXPECT_EQ (Pitch (0, 0), 60);
    EXPECT_FALSE (RewriteOptions().transposeUp);
}

TEST_F (Rewrites, CancelledTransposeDialogChangesNothing)
{
    Select (0, 0, 0, 0, ItemType::kNote);
    const auto before = ScoreXml (score);
    // A hook that returns false is a cancelled dialog. Start passes the refusal on, so no task
    // reaches the undo list and the count stays 0.
    RewriteOptions().runTransposeDialog = [] (RewriteOptionsData&) { return false; };
    EXPECT_FALSE (RunRoundTrip<CTransposeTask> ("Transpose", cmd::Transpose));
    EXPECT_EQ (ScoreXml (score), before);
    EXPECT_EQ (score.GetUndoCount(), 0);
}

TEST_F (Rewrites, TransposeStopsAtThePitchRange)
{
    // 120 plus an octave would be 132, past the top pitch of 127. The head keeps its pitch
    // entirely; it is neither cut to 127 nor moved by a smaller interval. Whether a step was
    // pushed is left unchecked, as only the pitch matters here.
    SetNote (0, 0, 120);
    Select (0, 0, 0, 0, ItemType::kNote);
    RunRoundTrip<CTransposeTask> ("Transpose", cmd::UpAnOctave);
    EXPECT_EQ (Pitch (0, 0), 120) << "127 is the highest pitch";
}

// ---- enharmonic respelling

TEST_F (Rewrites, EnharmonicRespellsOnlyTheListedHeadsAndKeepsTheSelection)
{
    struct Case
    {
        int cmd, pitch, accidental;
        int positions; // how far the head moves
    };
    // The accidental column holds how the head is spelt before the command, and it decides whether
    // the two one-way commands touch the head. A case with 0 positions still expects a pushed undo
    // step: the task counts as done even when the one selected head is already spelt as wanted.
    const Case cases[] = {
        {cmd::Enharmonic, 60, 0, -1},           // C: B sharp
        {cmd::Enharmonic, 64, 0, 1},            // E: F flat
        {cmd::SharpsToFlats, 61, kAccSharp, 1}, // C sharp: D flat
        {cmd::SharpsToFlats, 63, kAccFlat, 0},  // E flat is no sharp
        {cmd::FlatsToSharps, 63, kAccFlat, -1}, // E flat: D sharp
        {cmd::FlatsToSharps, 61, kAccSharp, 0},
    };
    for (const auto& c : cases)
    {
        auto& h = NoteAt (score, 0, 0).Head (0);
        h.pitch = (uint8_t) c.pitch;
        // PitchToStaffPos places 63 where D sharp is written. Spelt as E flat the same pitch lies
        // one position higher, so the flat cases add 1. Without it, flats to sharps would start
        // from the place it is meant to reach.
        h.sPos = (int8_t) (PitchToStaffPos (c.pitch, 0, 0) + (c.accidental == kAccFlat ? 1 : 0));
        h.SetAccidental (c.accidental);
        const int from = h.sPos;
        Select (0, 0, 0, 0, ItemType::kNote);
        ASSERT_TRUE (RunRoundTrip<CEnharmonicTask> ("Flip Accidental", c.cmd)) << c.pitch;
        const auto& after = NoteAt (score, 0, 0);
        EXPECT_EQ (after.Head (0).sPos, from + c.positions) << c.cmd << " " << c.pitch;
        EXPECT_EQ (after.Head (0).pitch, c.pitch) << "the pitch stays";
        EXPECT_TRUE (after.IsSelected()) << "the selection stays";
        score.ClearUndoList();
        score.GetSelection().Clear();
    }
}

// ---- quantize

TEST (QuantizeFormula, Cases)
{
    struct Case
    {
        int t;
        bool length;
        int resolution, strength, window, swing, offset;
        int expected;
    };
    // Resolution 3 is a grid of 120. The step towards the grid is (d * strength + 49) / 100, cut
    // towards zero. Upwards, length 10 has d = 110: (9900 + 49) / 100 = 99, giving 109. With swing
    // 0 the odd step 120 falls to 0, so 130 moves by (-13000 + 49) / 100 = -129 to 1. The offset
    // is added last: 122 + 7 = 129. A negative time comes back unchanged.
    const Case cases[] = {
        {130, false, 3, 90, 100, 50, 0, 122},  // d = 120, (-10 * 90 + 49) / 100 = -8
        {130, false, 3, 100, 100, 50, 0, 121}, // (-1000 + 49) / 100 truncates to -9
        {130, false, 3, 0, 100, 50, 0, 130},      {130, false, 3, 90, 0, 50, 0, 130}, // outside a window of 0
        {120, false, 3, 90, 0, 50, 0, 120},                                           // on the grid: stays
        {10, true, 3, 90, 100, 50, 0, 109},     // a short length goes towards one step
        {180, false, 3, 100, 100, 50, 0, 121},  // an exact half goes down (to 120)
        {130, false, 3, 100, 100, 100, 0, 240}, // full swing moves an odd step a whole step
        {130, false, 3, 100, 100, 0, 0, 1},       {130, false, 3, 90, 100, 50, 7, 129},
        {32767, true, 3, 100, 100, 50, 0, 32761}, // long lengths do not wrap
        {-130, false, 3, 90, 100, 50, 0, -130},
    };
    for (const auto& c : cases)
    {
        RewriteOptionsData o;
        o.resolution = c.resolution;
        o.strength = c.strength;
        o.window = c.window;
        o.swing = c.swing;
        o.offset = c.offset;
        EXPECT_EQ (QuantizeValue (c.t, c.length, QuantizeGrid (o), o), c.expected)
            << c.t << " strength " << c.strength << " window " << c.window << " swing " << c.swing;
    }
}

TEST (QuantizeFormula, GridOfEachResolution)
{
    // Each resolution halves the one before, from 960 down to 60, with a quarter at 480. The
    // triplet grid is two thirds of the plain one, so 240 becomes 160, and three triplet steps
    // take the room of two plain ones.
    const int plain[] = {960, 480, 240, 120, 60};
    const int triplet[] = {640, 320, 160, 80, 40};
    for (int r = 0; r < 5; ++r)
    {
        RewriteOptionsData o;
        o.resolution = r;
        EXPECT_EQ (QuantizeGrid (o), plain[r]);
        o.triplet = true;
        EXPECT_EQ (QuantizeGrid (o), triplet[r]);
    }
}

TEST_F (Rewrites, QuantizeMovesHeadsAndUndoes)
{
    auto& h = NoteAt (score, 0, 0).Head (0);
    h.offsetTime = 130;
    h.clocks = 10;
    // The same offset as the selected note, one measure on. If the task ignored the selection,
    // this one would turn into 122 too.
    NoteAt (score, 0, 1).Head (0).offsetTime = 130;
    Select (0, 0, 0, 0, ItemType::kNote);
    // Accepting without a change leaves the defaults in force. They are resolution 3 and strength
    // 90, as the dialog test shows, so the numbers match the first case of the formula table.
    RewriteOptions().runQuantizeDialog = [] (RewriteOptionsData&) { return true; };
    ASSERT_TRUE (RunRoundTrip<CQuantizeTask> ("Quantize Notes", cmd::QuantizeNotes));
    const auto& q = NoteAt (score, 0, 0).Head (0);
    EXPECT_EQ (q.offsetTime, 122);
    // Comes to 108. The length 10 is quantized by itself to 109, the start at 122 cancels out, and
    // one clock is taken off the end so that the note stops just before the next grid place.
    EXPECT_EQ (q.clocks, 122 + 109 - 122 - 0 - 1);
    EXPECT_EQ (NoteAt (score, 0, 1).Head (0).offsetTime, 130) << "outside the selection";
}

TEST_F (Rewrites, QuantizeKeepsLongNotesInTheField)
{
    auto& h = NoteAt (score, 0, 0).Head (0);
    // Start plus length is 64767, far past the 32767 a signed 16-bit field can hold. The start
    // goes to 32040 on the grid and to 32520 with the offset, which still fits, so the arithmetic
    // on the note's end is what must not be done or stored in 16 bits.
    h.offsetTime = 32000;
    h.clocks = 32767;
    Select (0, 0, 0, 0, ItemType::kNote);
    RewriteOptions().runQuantizeDialog = [] (RewriteOptionsData& o)
    {
        o.strength = 100;
        o.offset = 480;
        return true;
    };
    ASSERT_TRUE (RunRoundTrip<CQuantizeTask> ("Quantize Notes", cmd::QuantizeNotes));
    const auto& q = NoteAt (score, 0, 0).Head (0);
    // The exact numbers are left open. What must hold is that the start has not turned negative
    // and that the note still sounds for at least one clock.
    EXPECT_GT (q.offsetTime, 0) << "no wrap to negative";
    EXPECT_GE (q.clocks, 1);
}

// ---- meter 4 to meter 8 and note values

TEST (Meter8, ValuesOfScaledLengths)
{
    struct Case
    {
        int length, index, dots;
    };
    // Value index i stands for 3840 >> i clocks: 0 is 3840, 3 is a quarter of 480, and 7 is 30,
    // the shortest. A length is scaled by 3/2, then takes the largest value that fits, then its
    // dots. 960 becomes 1440 = 960 + 480, index 2 with one dot. 1120 becomes 1680 = 960 + 480 +
    // 240, two dots. 1440 becomes 2160, only 240 over 1920 where a dot needs 960, so none.
    const Case cases[] = {
        {320, 3, 0},                            // an eighth triplet: a plain eighth
        {480, 3, 1},                            // a quarter: a dotted quarter
        {960, 2, 1},  {240, 4, 1},  {15, 7, 0}, // shorter than a 64th after scaling: a 64th
        {30, 7, 1},   {3840, 0, 1},             // a dotted breve
        {1440, 1, 0},                           // 2160 is a half and a bit: under a dot
        {1120, 2, 2},
    };
    for (const auto& c : cases)
    {
        // Neither -1 can be a right answer, so an output that the function leaves unwritten shows
        // up as a failure.
        int index = -1, dots = -1;
        Meter8Value (c.length, index, dots);
        EXPECT_EQ (index, c.index) << c.length;
        EXPECT_EQ (dots, c.dots) << c.length;
    }
}

TEST_F (Rewrites, MeterFourToEightRewritesValuesAndUndoes)
{
    Select (0, 0, 0, 0, ItemType::kNote);
    // This task asks for no command number, so 0 is passed. The quarter of 480 scales to 720 and
    // is written as index 3 with one dot.
    ASSERT_TRUE (RunRoundTrip<CMeter4ToMeter8Task> ("Meter 4 to Meter 8", 0));
    const auto& n = NoteAt (score, 0, 0);
    EXPECT_EQ (n.GetIndex(), 3);
    EXPECT_EQ (n.GetNumDots(), 1);
}

TEST_F (Rewrites, NoteValueToolSetsTheScaledLength)
{
    ToolState().durationPercent = 90;
    struct Case
    {
        int param, index, clocks;
    };
    // The sounding length is the written value times the tool's percentage: 480 * 90 / 100 = 432
    // and 240 * 90 / 100 = 216. The cases build on each other: the last one finds index 4 because
    // the second left it there, and its sounding length drops to 1. Changing the order changes
    // what it expects.
    const Case cases[] = {{3, 3, 432}, {4, 4, 216}, {-1, 4, 1}}; // -1 keeps the written value
    for (const auto& c : cases)
    {
        Select (0, 0, 0, 0, ItemType::kNote);
        ASSERT_TRUE (RunRoundTrip<CDurationTask> ("Change Note Value", cmd::FirstNoteValue, c.param)) << c.param;
        EXPECT_EQ (NoteAt (score, 0, 0).GetIndex(), c.index) << c.param;
        EXPECT_EQ (NoteAt (score, 0, 0).Head (0).clocks, c.clocks) << c.param;
        score.ClearUndoList();
    }
    // The values just outside the allowed range of -1 to 7, and one far away. Start refuses them,
    // so no note gets an index without a value.
    for (int bad : {-2, 8, 99})
    {
        Select (0, 0, 0, 0, ItemType::kNote);
        EXPECT_FALSE (RunRoundTrip<CDurationTask> ("Change Note Value", cmd::FirstNoteValue, bad)) << bad;
    }
}

// ---- staff change

TEST_F (Rewrites, MoveToNextStaffMovesEachNoteOnceAndUndoes)
{
    for (const int type : {1, 2})
    {
        // Both track types have a staff below the first. On the larger one a note carried along
        // twice would end on staff 2, so the check for exactly staff 1 also catches a note that is
        // moved again after landing.
        score.GetTracks()[0].trackType = type;
        Select (0, 0, 0, 0, ItemType::kNote);
        ASSERT_TRUE (RunRoundTrip<CNewStaffTask> ("Change Staff", cmd::MoveToNextStaff)) << type;
        const auto notes = Items (score, 0, 0, ItemType::kNote);
        ASSERT_EQ (notes.size(), 1u);
        EXPECT_EQ (notes[0]->GetStaff(), 1) << "one staff down, also on a track of three";
        // The round trip leaves the note on staff 1. This extra undo puts it back on staff 0, so
        // the second track type starts from the same place.
        CUndoList (score).Undo();
        score.ClearUndoList();
    }
}

TEST_F (Rewrites, StaffChangeOnOneStaffChangesNothing)
{
    Select (0, 0, 0, 0, ItemType::kNote);
    const auto before = ScoreXml (score);
    // Built by hand instead of through the round trip, because no claim is made on whether a step
    // is pushed. Only the score must come out the same when there is no second staff to go to.
    auto task = std::make_unique<CNewStaffTask>();
    task->Start (&score, "Change Staff", cmd::MoveToNextStaff, 0);
    CUndoList (score).DoTask (std::move (task));
    EXPECT_EQ (ScoreXml (score), before);
}

TEST_F (Rewrites, PartlySelectedChordSplitsIntoOnePerStaff)
{
    score.GetTracks()[0].trackType = 1;
    auto* cell = score.GetTrkBar (0, 0);
    auto& note = NoteAt (score, 0, 0);
    // The new head is a copy of the first, made while the reference is still good, and then gets
    // its own pitch and place. After AddHeadSlots has enlarged the note, the test looks the chord
    // up again and no longer uses the old reference.
    TNoteHead second = note.Head (0);
    second.pitch = 64;
    second.sPos = (int8_t) PitchToStaffPos (64, 0, 0);
    ASSERT_NE (cell->AddHeadSlots (&note, &second, 1), nullptr);
    auto& chord = NoteAt (score, 0, 0);
    ASSERT_EQ (chord.GetHeadCount(), 2);
    chord.SetSelected (true);
    // The note itself and only its second head are marked, which makes the chord partly selected.
    // ExtendBounds gets head index 1 here, where the other tests pass -1 for a note as a whole.
    chord.Head (1).SetSelected (true);
    score.GetSelection().ExtendBounds (chord, 1, cell);
    ASSERT_TRUE (RunRoundTrip<CNewStaffTask> ("Change Staff", cmd::MoveToNextStaff));
    const auto notes = Items (score, 0, 0, ItemType::kNote);
    ASSERT_EQ (notes.size(), 2u);
    int staves = 0;
    for (auto* n : notes)
    {
        EXPECT_EQ (static_cast<CRawNote*> (n)->GetHeadCount(), 1);
        // Each staff sets its own bit, so staves 0 and 1 together give 1 | 2 = 3. Two notes on the
        // same staff would leave 1 or 2, which a plain count of the notes would not reveal.
        staves |= 1 << n->GetStaff();
    }
    EXPECT_EQ (staves, 3) << "one note on each staff";
}

TEST_F (Rewrites, DisplayOnNextStaffKeepsTheNoteOnItsStaff)
{
    score.GetTracks()[0].trackType = 1;
    Select (0, 0, 0, 0, ItemType::kNote);
    // Only where the note is shown may change. GetStaff must still answer 0 afterwards, in
    // contrast to the move command on the same kind of track.
    RunRoundTrip<CNewStaffTask> ("Change Staff", cmd::DisplayOnNextStaff);
    EXPECT_EQ (NoteAt (score, 0, 0).GetStaff(), 0);
}

// ---- notes to raw and transcription

TEST_F (Rewrites, NotesToRawThenTranscribe)
{
    // The rest follows the note directly, and Select without a type takes both. The task turns the
    // note into a raw one and drops the rest, since rests are worked out again when the measure is
    // transcribed.
    score.GetTrkBar (0, 0)->AddItem (*TRecord (ItemType::kRest, 480));
    Select (0, 0, 0, 0);
    ASSERT_TRUE (RunRoundTrip<CNoteToRawTask> ("Notes to Raw", cmd::NotesToRaw));
    EXPECT_TRUE (Items (score, 0, 0, ItemType::kNote).empty());
    EXPECT_TRUE (Items (score, 0, 0, ItemType::kRest).empty()) << "rests go";
    const auto raw = Items (score, 0, 0, ItemType::kRawNote);
    ASSERT_EQ (raw.size(), 1u);
    EXPECT_EQ (static_cast<CRawNote*> (raw[0])->Head (0).pitch, 60);
    score.ClearUndoList();
    // The raw note is a different item from the one selected at the start, so the selection is
    // built again over what the cell holds now. Transcribe then has something to work on.
    for (auto* i : Items (score, 0, 0))
        score.GetSelection().ExtendBounds (*i, -1, score.GetTrkBar (0, 0));
    ASSERT_TRUE (RunRoundTrip<CNotateTask> ("Transcribe", cmd::Transcribe));
    EXPECT_TRUE (Items (score, 0, 0, ItemType::kRawNote).empty());
    EXPECT_EQ (Items (score, 0, 0, ItemType::kNote).size(), 1u);
    EXPECT_FALSE (Items (score, 0, 0, ItemType::kRest).empty()) << "rests come back on the grid";
}

TEST_F (Rewrites, NotesToRawPlacesEarlyHeadsInThePreviousMeasure)
{
    // Both notes sound 240 clocks before their written place. The one in the second measure can go
    // back over the bar line; the one in the first has no measure before it and is held at clock
    // 0.
    NoteAt (score, 0, 1).Head (0).offsetTime = -240;
    NoteAt (score, 0, 0).Head (0).offsetTime = -240;
    Select (0, 0, 0, 1, ItemType::kNote);
    ASSERT_TRUE (RunRoundTrip<CNoteToRawTask> ("Notes to Raw", cmd::NotesToRaw));
    const auto first = Items (score, 0, 0, ItemType::kRawNote);
    ASSERT_EQ (first.size(), 2u) << "one held at the start of the first measure, one from the second";
    EXPECT_EQ (first[0]->clock, 0);
    // The early start counts from the end of the measure it moves to: with 1920 clocks that is
    // 1680. The items come in clock order, so the held note is the first of the two.
    EXPECT_EQ (first[1]->clock, score.GetBars()[0].GetLength() - 240);
}

TEST_F (Rewrites, TranscribeGridFollowsTheQuantizeResolution)
{
    for (int r = 0; r < 5; ++r)
    {
        RewriteOptions().resolution = r;
        // Switched on for each resolution to show that it has no effect here: resolution 2 still
        // gives 240, where the quantize grid would shrink to 160.
        RewriteOptions().triplet = true;
        EXPECT_EQ (CNotateTask().GetGrid(), 960 >> r) << "the triplet box does not apply";
    }
}

TEST_F (Rewrites, TablatureTracksStayRaw)
{
    score.GetTracks()[0].trackType = CTrack::kTabTrack;
    Select (0, 0, 0, 0);
    const auto before = ScoreXml (score);
    auto task = std::make_unique<CNoteToRawTask>();
    task->Start (&score, "Notes to Raw", cmd::NotesToRaw, 0);
    CUndoList (score).DoTask (std::move (task));
    // The note is still an ordinary note, so the task passed over the tablature track although
    // everything in the cell was selected.
    EXPECT_EQ (Items (score, 0, 0, ItemType::kNote).size(), 1u);
}

// A tied chain of whole notes over measures 0 to 2 of track 0, each head sounding
// `clocks`.
void TieChain (CScore& score, int clocks)
{
    for (int b = 0; b < 3; ++b)
    {
        auto& n = NoteAt (score, 0, b);
        // Index 1 is a whole note, so each note fills its measure and the chain runs on over the
        // bar lines without a gap.
        n.SetIndex (1);
        auto& h = n.Head (0);
        h.pitch = 60;
        h.sPos = (int8_t) PitchToStaffPos (60, 0, 0);
        h.clocks = (int16_t) clocks;
        // The first note ties only out, the last only in, and the middle one both ways. These
        // flags on the heads are separate from the tie items added below, and a chain needs the
        // two to agree.
        h.SetTieIn (b > 0);
        h.SetTieOut (b < 2);
    }
    for (int b = 0; b < 2; ++b)
    {
        CItemArray ties;
        // The ties are made in a scratch array, which needs its end marker before anything is
        // added or walked. A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE (ties.EnsureEndMarker());
        CreateTies (NoteAt (score, 0, b), false, NoteAt (score, 0, b + 1).slot, 1, ties, false);
        // Each tie is copied into the cell of the note it starts from, the left one. The note it
        // leads to lies in the next measure and is named by its slot.
        for (auto* t = ties.FirstLive(); t != nullptr; t = ties.NextLive (t))
            ASSERT_NE (score.GetTrkBar (0, b)->AddItem (*t), nullptr);
    }
}

TEST_F (Rewrites, TieChainOverMeasuresBecomesOneRawNote)
{
    TieChain (score, 1920);
    // Only the first note is selected. The task has to follow the ties out of the selection, take
    // the lengths of the later notes into the first and remove those notes along with the ties.
    Select (0, 0, 0, 0, ItemType::kNote);
    ASSERT_TRUE (RunRoundTrip<CNoteToRawTask> ("Notes to Raw", cmd::NotesToRaw));
    const auto raw = Items (score, 0, 0, ItemType::kRawNote);
    ASSERT_EQ (raw.size(), 1u);
    EXPECT_EQ (static_cast<CRawNote*> (raw[0])->Head (0).clocks, 3 * 1920);
    for (int b = 1; b < 3; ++b)
        EXPECT_TRUE (Items (score, 0, b, ItemType::kNote).empty()) << b;
    EXPECT_TRUE (Items (score, 0, 0, ItemType::kTie).empty());
}

TEST_F (Rewrites, TieChainStopsBeforeTheLengthFieldOverflows)
{
    // Three heads of 16000 would add up to 48000, past the 32767 the length field holds. Two give
    // 32000 and fit, so the joining stops there and the third note stays in its measure.
    TieChain (score, 16000);
    Select (0, 0, 0, 0, ItemType::kNote);
    ASSERT_TRUE (RunRoundTrip<CNoteToRawTask> ("Notes to Raw", cmd::NotesToRaw));
    const auto raw = Items (score, 0, 0, ItemType::kRawNote);
    ASSERT_EQ (raw.size(), 1u);
    EXPECT_EQ (static_cast<CRawNote*> (raw[0])->Head (0).clocks, 32000);
    ASSERT_EQ (Items (score, 0, 2, ItemType::kNote).size(), 1u) << "the partner past the limit stays";
    // With the note before it gone, an incoming tie would point at nothing, so the flag has to be
    // cleared on the note that is left.
    EXPECT_FALSE (NoteAt (score, 0, 2).Head (0).TieIn());
}

TEST_F (Rewrites, RenotatingInsideARunningTaskUndoesWithIt)
{
    const auto before = ScoreXml (score);
    auto running = std::make_unique<CScoreTask>();
    // The task is begun but never handed to the undo list, like an edit that is still going on.
    // What RenotateBars changes is recorded in this same task, so a single Exchange takes all of
    // it back.
    ASSERT_TRUE (running->Begin (&score, "Drag Note Time"));
    NoteAt (score, 0, 0).Head (0).offsetTime = -240;
    RenotateBars (*running, 0, 0, 1);
    EXPECT_TRUE (Items (score, 0, 0, ItemType::kRawNote).empty()) << "notated again";
    EXPECT_FALSE (Items (score, 0, 0, ItemType::kNote).empty());
    running->Exchange();
    // The offset was written straight into the note and not through the task, so the test puts it
    // back itself before comparing with the first state.
    NoteAt (score, 0, 0).Head (0).offsetTime = 0;
    EXPECT_EQ (ScoreXml (score), before);
}

// ---- drum tools

TEST_F (Rewrites, DrumToolsMarkAndParenthesiseAndUndo)
{
    Select (0, 0, 0, 0, ItemType::kNote);
    // The first drum command puts parentheses on the head. The others tried below add a mark to
    // the note, so the two kinds are checked in different ways.
    ASSERT_TRUE (RunRoundTrip<CDrumTask> ("Add Drum Mark", cmd::FirstDrumMark));
    EXPECT_TRUE (NoteAt (score, 0, 0).Head (0).HasParen());
    for (const int id : {cmd::FirstDrumMark + 1, cmd::FirstDrumMark + 3, cmd::LastDrumMark})
    {
        // The marks pile up from one command to the next, so each is checked against the count
        // just before it and not against a fixed number.
        const int marks = NoteAt (score, 0, 0).GetMarkCount();
        ASSERT_TRUE (RunRoundTrip<CDrumTask> ("Add Drum Mark", id)) << id;
        EXPECT_EQ (NoteAt (score, 0, 0).GetMarkCount(), marks + 1) << id;
    }
}

// ---- the dialogs

TEST_F (Rewrites, TransposeDialogOpensFromTheStoredValuesAndStoresOnReturn)
{
    RewriteOptionsData o;
    o.transposeDiatonic = true;
    o.diatonicSteps = 3;
    {
        CTransposeDlg dialog (o);
        EXPECT_TRUE (dialog.diatonicBtn.getToggleState());
        EXPECT_TRUE (dialog.downBtn.getToggleState());
        // The list follows the chosen kind: 8 diatonic entries, 19 chromatic. Three stored steps
        // select the entry at index 3, "Fourth", as index 0 is the entry for no steps.
        EXPECT_EQ (dialog.intervals.getNumItems(), 8);
        EXPECT_EQ (dialog.intervals.getText(), "Fourth");
        // RunWithTitle blocks until the dialog closes, so the clicks are queued beforehand and run
        // inside its message loop. triggerClick only posts the click, hence the second callAsync:
        // it queues behind the clicks and sees the list after it has been refilled.
        juce::MessageManager::callAsync (
            [&]
            {
                dialog.chromaticBtn.triggerClick();
                dialog.upBtn.triggerClick();
                juce::MessageManager::callAsync (
                    [&]
                    {
                        EXPECT_EQ (dialog.intervals.getNumItems(), 19);
                        // Item ids in a JUCE combo box start at 1 because 0 means nothing is
                        // chosen. Id 7 is therefore list index 6, the value stored on Return.
                        dialog.intervals.setSelectedId (7);
                        dialog.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
                    });
            });
        EXPECT_EQ (dialog.RunWithTitle ("Transpose"), 1);
    }
    EXPECT_TRUE (o.transposeUp);
    EXPECT_FALSE (o.transposeDiatonic);
    EXPECT_EQ (o.chromaticIndex, 6);
    // The dialog closed in chromatic mode, so only the chromatic choice is stored. The earlier
    // diatonic steps are still there for the next time.
    EXPECT_EQ (o.diatonicSteps, 3);
    {
        // A second dialog on the same options shows that the stored index 6 is read back as "Major
        // Third". Its click on the down button is then thrown away by Escape, which ends the
        // dialog with 0.
        CTransposeDlg dialog (o);
        EXPECT_EQ (dialog.intervals.getText(), "Major Third");
        juce::MessageManager::callAsync (
            [&]
            {
                dialog.downBtn.triggerClick();
                juce::MessageManager::callAsync ([&]
                                                 { dialog.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); });
            });
        EXPECT_EQ (dialog.RunWithTitle ("Transpose"), 0);
    }
    EXPECT_TRUE (o.transposeUp) << "Escape keeps the stored values";
}

TEST_F (Rewrites, QuantizeDialogStoresClicksAtOnceAndNumbersOnDone)
{
    RewriteOptionsData o;
    {
        CQuantizeDlg dialog (o);
        EXPECT_TRUE (dialog.resolutions[3].getToggleState());
        EXPECT_EQ (dialog.fields[0].GetValue(), 90);
        juce::MessageManager::callAsync (
            [&]
            {
                // The dialog stores in two ways. Buttons write into the options when clicked, so
                // Escape does not take them back, while the number fields are read only on Done.
                // The last step of this run sets a number and leaves by Escape to show the
                // difference.
                dialog.resolutions[2].triggerClick();
                dialog.triplet.triggerClick();
                juce::MessageManager::callAsync (
                    [&]
                    {
                        dialog.fields[0].SetValue (50);
                        dialog.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
                    });
            });
        EXPECT_EQ (dialog.RunWithTitle ("Quantize"), 0);
    }
    EXPECT_EQ (o.resolution, 2) << "a click stores at once";
    EXPECT_TRUE (o.triplet);
    EXPECT_EQ (o.strength, 90) << "numbers only on Done";
    {
        CQuantizeDlg dialog (o);
        EXPECT_TRUE (dialog.resolutions[2].getToggleState());
        juce::MessageManager::callAsync (
            [&]
            {
                dialog.fields[0].SetValue (50);
                // Field 0 is the strength and field 3 the offset, which may be negative. Done
                // closes the dialog with 1 and stores both.
                dialog.fields[3].SetValue (-10);
                dialog.ClickDone();
            });
        EXPECT_EQ (dialog.RunWithTitle ("Quantize"), 1);
    }
    EXPECT_EQ (o.strength, 50);
    EXPECT_EQ (o.offset, -10);
}

// ---- notate as

TEST (NoteMergeRule, Cases)
{
    struct Case
    {
        int clock, first, second;
        bool merges;
    };
    // Two values may merge when their sum is at most a quarter, or when the longer result starts
    // or ends on a strong enough place. 480 + 240 from clock 240 ends at 960 and merges; 480 + 480
    // from 240 ends at 1200, inside the next half, and does not. From clock 60 nothing lines up,
    // so 960 + 960 stays as two.
    const Case cases[] = {
        {0, 480, 240, true},                           // a dotted quarter on the beat
        {0, 240, 240, true},                           // at most a quarter
        {240, 480, 240, true},                         // ends on a half
        {0, 960, 960, true},    {480, 960, 480, true}, // a dotted half on a beat
        {240, 480, 480, false},                        // a half off the half beat
        {60, 960, 960, false},  {120, 120, 240, true}, // 360 at most 480
    };
    for (const auto& c : cases)
        EXPECT_EQ (CanMergeValues (c.clock, c.first, c.second), c.merges)
            << c.clock << " " << c.first << "+" << c.second;
    int index = -1, dots = -1;
    EXPECT_TRUE (MergedValue (720, index, dots));
    EXPECT_EQ (index, 3);
    EXPECT_EQ (dots, 1);
    EXPECT_TRUE (MergedValue (840, index, dots));
    // 840 is 480 + 240 + 120, exactly one and three quarters, and still gets one dot; the second
    // needs more than that, as 900 has. Meter8Value differs here and gives two dots at exactly
    // that ratio. 720 is a plain dotted quarter, and 20 is below the shortest value of 30, so
    // there is no answer.
    EXPECT_EQ (dots, 1) << "one and three quarters is not more";
    EXPECT_TRUE (MergedValue (900, index, dots));
    EXPECT_EQ (dots, 2);
    EXPECT_FALSE (MergedValue (20, index, dots));
}

TEST_F (Rewrites, MergeNotesWithRestsAbsorbsTheRestAfterANote)
{
    auto* cell = score.GetTrkBar (0, 0);
    cell->AddItem (*TRecord (ItemType::kRest, 480));
    // The return value counts the merges made. The quarter at 0 and the quarter rest at 480 add up
    // to 960, which is index 2.
    ASSERT_EQ (MergeNotesWithRests (*cell, 0), 1);
    EXPECT_TRUE (Items (score, 0, 0, ItemType::kRest).empty());
    EXPECT_EQ (NoteAt (score, 0, 0).GetIndex(), 2) << "a half";
}

TEST_F (Rewrites, NotateAsUndoNames)
{
    EXPECT_EQ (CNotateAsTask::UndoName (cmd::NotateTrill), "Notate As Trill");
    // The undo name is not always the command's own wording: cue notes are shortened to "Cue", and
    // two tied notes lose their number.
    EXPECT_EQ (CNotateAsTask::UndoName (cmd::NotateCueNotes), "Notate As Cue");
    EXPECT_EQ (CNotateAsTask::UndoName (cmd::NotateTwoTiedNotes), "Notate As Tied Notes");
}

TEST_F (Rewrites, TwoTiedNotesSplitsAQuarterButNotA64th)
{
    Select (0, 0, 0, 0, ItemType::kNote);
    ASSERT_TRUE (RunRoundTrip<CNotateAsTask> ("Notate As Tied Notes", cmd::NotateTwoTiedNotes));
    const auto notes = Items (score, 0, 0, ItemType::kNote);
    ASSERT_EQ (notes.size(), 2u);
    const auto& a = *static_cast<CRawNote*> (notes[0]);
    const auto& b = *static_cast<CRawNote*> (notes[1]);
    // A quarter of 480 becomes two halves of 240 each, one index further down. The second starts
    // at clock 240, and the tie shows both in the flags of the heads and as an item in the cell.
    EXPECT_EQ (a.GetIndex(), 4);
    EXPECT_EQ (b.GetIndex(), 4);
    EXPECT_EQ (b.clock, 240);
    EXPECT_TRUE (a.Head (0).TieOut());
    EXPECT_TRUE (b.Head (0).TieIn());
    EXPECT_EQ (Items (score, 0, 0, ItemType::kTie).size(), 1u);
    score.ClearUndoList();
    score.GetSelection().Clear();
    // Index 7 is the shortest written value. Half of it has no index, so the task must leave the
    // note whole.
    NoteAt (score, 0, 1).SetIndex (7);
    Select (0, 1, 0, 1, ItemType::kNote);
    auto task = std::make_unique<CNotateAsTask>();
    task->Start (&score, "Notate As Tied Notes", cmd::NotateTwoTiedNotes, 0);
    CUndoList (score).DoTask (std::move (task));
    EXPECT_EQ (Items (score, 0, 1, ItemType::kNote).size(), 1u) << "a 64th is not split";
}

TEST_F (Rewrites, ChordVariantsNeedTwoNotesAndDeleteRests)
{
    Select (0, 0, 0, 0, ItemType::kNote);
    const auto before = ScoreXml (score);
    auto task = std::make_unique<CNotateAsTask>();
    task->Start (&score, "Notate As Arpeggio", cmd::NotateArpeggio, 0);
    CUndoList (score).DoTask (std::move (task));
    EXPECT_EQ (ScoreXml (score), before) << "one note is no arpeggio";
    score.GetSelection().Clear();
    auto* cell = score.GetTrkBar (0, 0);
    // A second note and a rest behind it make a group that the arpeggio accepts. Select without a
    // type takes the rest too, and the task has to remove it: the chord stands in for the whole
    // group.
    cell->AddItem (*TRecord (ItemType::kNote, 480, 0, 64, PitchToStaffPos (64, 0, 0)));
    cell->AddItem (*TRecord (ItemType::kRest, 960));
    Select (0, 0, 0, 0);
    ASSERT_TRUE (RunRoundTrip<CNotateAsTask> ("Notate As Arpeggio", cmd::NotateArpeggio));
    const auto notes = Items (score, 0, 0, ItemType::kNote);
    ASSERT_EQ (notes.size(), 1u);
    const auto& chord = *static_cast<CRawNote*> (notes[0]);
    EXPECT_EQ (chord.GetHeadCount(), 2);
    // The order of the heads in the chord is not taken for granted, so the late one is found by
    // its pitch. With two heads, the other is 1 - late.
    const int late = chord.Head (0).pitch == 64 ? 0 : 1;
    EXPECT_EQ (chord.Head (late).pitch, 64);
    // The chord is written at clock 0, so the head that played at 480 carries its delay as an
    // offset. Clock plus offset gives the same sound as before.
    EXPECT_EQ (chord.Head (late).offsetTime, 480) << "the second head sounds when it did";
    EXPECT_EQ (chord.Head (1 - late).offsetTime, 0);
    EXPECT_EQ (chord.GetMarkCount(), 1);
}

// The notes of measure b of track 0 as (clock, pitch, value index, dots): the measure's
// own note becomes the first.
struct TNoteSpec
{
    int clock, pitch, index, dots;
};
// Needs a measure that still holds its own single note, so the tests that loop over cases take a
// new measure each time. The notes are given in clock order.
void FillMeasure (CScore& score, int b, std::initializer_list<TNoteSpec> notes)
{
    auto* cell = score.GetTrkBar (0, b);
    bool first = true;
    for (const auto& n : notes)
    {
        TRecord made (ItemType::kNote, n.clock, 0, n.pitch, PitchToStaffPos (n.pitch, 0, 0), n.index);
        auto& note = static_cast<CRawNote&> (*made.Bar());
        note.SetNumDots (n.dots);
        // Done after the dots are set, because GetDuration includes them: index 4 with one dot
        // sounds for 360 clocks, not 240.
        note.Head (0).clocks = (int16_t) note.GetDuration();
        // The first note is written over the one already in the cell instead of being added, which
        // avoids two notes at clock 0. This relies on both records having the same size, one head
        // each and no marks.
        if (first)
            std::memcpy (&NoteAt (score, 0, b), made.Bar(), note.size);
        else
            ASSERT_NE (cell->AddItem (note), nullptr);
        first = false;
    }
}

// Each head's sounding start (clock plus offset) by pitch.
std::map<int, int> SoundingStarts (CScore& score, int b)
{
    // One entry per pitch: when a pitch occurs twice, the later head replaces the earlier. It
    // therefore suits measures whose pitches all differ, and the turn test with its repeated notes
    // does without it.
    std::map<int, int> out;
    for (auto* i : Items (score, 0, b, ItemType::kNote))
    {
        const auto& n = *static_cast<CRawNote*> (i);
        for (int h = 0; h < n.GetHeadCount(); ++h)
            out[n.Head (h).pitch] = n.clock + n.Head (h).offsetTime;
    }
    return out;
}

TEST_F (Rewrites, TripletRewritesEveryGroupOfThreeAndKeepsTheSound)
{
    // Two played triplets written in eighths and sixteenths, each group its own tuplet.
    FillMeasure (score, 1, {{0, 60, 4, 0}, {240, 62, 5, 0}, {360, 64, 5, 0}, {480, 65, 5, 0}, {600, 67, 4, 0},
                            {840, 69, 5, 0}});
    // Taken before the task so the end of the test can show that only the notation changed. The
    // rewrite moves the written clocks from 240 and 360 to 160 and 320, and the offsets have to
    // make up the difference.
    const auto before = SoundingStarts (score, 1);
    Select (0, 1, 0, 1, ItemType::kNote);
    ASSERT_TRUE (RunRoundTrip<CNotateAsTask> ("Notate As Triplet", cmd::NotateTriplet));
    const auto notes = Items (score, 0, 1, ItemType::kNote);
    ASSERT_EQ (notes.size(), 6u);
    for (auto* i : notes)
    {
        const auto& n = *static_cast<CRawNote*> (i);
        EXPECT_EQ (n.GetIndex(), 4) << n.clock;
        EXPECT_TRUE (n.HasRhythm (CRawHead::kHasTuplet)) << n.clock;
        EXPECT_EQ (n.tupletTop, 3);
    }
    EXPECT_EQ (notes[1]->clock, 160) << "a third of the beat";
    EXPECT_EQ (notes[3]->clock, 480) << "the second group starts where it did";
    // One tuplet item for each beat. Six selected notes are taken in threes and not as one group
    // of six.
    EXPECT_EQ (Items (score, 0, 1, ItemType::kTuplet).size(), 2u);
    EXPECT_EQ (SoundingStarts (score, 1), before);
}

TEST_F (Rewrites, TripletOfTwoNotesOverABeatIsAQuarterAndAnEighth)
{
    struct Case
    {
        TNoteSpec a, b;
        int firstIndex, secondClock;
    };
    // Both groups cover one beat of 480, which as a triplet splits into 320 and 160. The longer
    // note gets the quarter, so the second note starts at 320 when the first is long and at 160
    // when it is short.
    const Case cases[] = {
        {{0, 60, 3, 0}, {240, 62, 4, 0}, 3, 320}, // long, short
        {{0, 60, 5, 0}, {120, 62, 4, 1}, 4, 160}, // short, long
    };
    int b = 2;
    for (const auto& c : cases)
    {
        score.ClearUndoList();
        score.GetSelection().Clear();
        FillMeasure (score, b, {c.a, c.b});
        const auto before = SoundingStarts (score, b);
        Select (0, b, 0, b, ItemType::kNote);
        ASSERT_TRUE (RunRoundTrip<CNotateAsTask> ("Notate As Triplet", cmd::NotateTriplet));
        const auto notes = Items (score, 0, b, ItemType::kNote);
        ASSERT_EQ (notes.size(), 2u);
        const auto& first = *static_cast<CRawNote*> (notes[0]);
        const auto& second = *static_cast<CRawNote*> (notes[1]);
        EXPECT_EQ (first.GetIndex(), c.firstIndex);
        // The pair is always one quarter, index 3, and one eighth, index 4, so the two indices add
        // up to 7 in either order.
        EXPECT_EQ (second.GetIndex(), 7 - c.firstIndex);
        EXPECT_EQ (second.clock, c.secondClock);
        EXPECT_EQ ((int) first.GetDuration() + (int) second.GetDuration(), 480);
        EXPECT_EQ (Items (score, 0, b, ItemType::kTuplet).size(), 1u);
        EXPECT_EQ (SoundingStarts (score, b), before);
        ++b;
    }
}

TEST_F (Rewrites, TrillKeepsTheTwoLowestHeadsShownAndTheRestAsHiddenAuxiliaryNotes)
{
    // The pitches are out of order on purpose: 62 is played second but 61 is the second lowest.
    // This separates what goes by pitch, the order of heads and which are shown, from what goes by
    // playing order, the trill's interval.
    FillMeasure (score, 1, {{0, 60, 5, 0}, {120, 62, 5, 0}, {240, 61, 5, 0}, {360, 63, 5, 0}, {480, 64, 5, 0}});
    const auto before = SoundingStarts (score, 1);
    Select (0, 1, 0, 1, ItemType::kNote);
    ASSERT_TRUE (RunRoundTrip<CNotateAsTask> ("Notate As Trill", cmd::NotateTrill));
    const auto notes = Items (score, 0, 1, ItemType::kNote);
    ASSERT_EQ (notes.size(), 1u);
    auto& chord = *static_cast<CNote*> (notes[0]);
    ASSERT_EQ (chord.GetHeadCount(), 5) << "the auxiliary notes still sound";
    for (int h = 0; h < 5; ++h)
        EXPECT_EQ (chord.Head (h).IsHidden(), h >= 2) << chord.Head (h).pitch;
    EXPECT_EQ (chord.Head (0).pitch, 60);
    EXPECT_EQ (chord.Head (1).pitch, 61);
    EXPECT_EQ (SoundingStarts (score, 1), before);
    ASSERT_EQ (chord.GetMarkCount(), 1);
    const auto& mark = *chord.GetMark (0);
    // Five sixteenths of 120 span 600 clocks, so each trill note gets 120.
    EXPECT_EQ (mark.trill.clocks, 600 / 5) << "the span over the number of notes";
    // Measured between the first two notes played, 60 and 62. Taking the two lowest heads, 60 and
    // 61, would give 1.
    EXPECT_EQ (mark.trill.interval, 2) << "62 is a whole step over 60";
    EXPECT_EQ (mark.trill.numNotes, 5);
}

TEST_F (Rewrites, TurnOfFiveNotesShowsOnlyItsFirstHead)
{
    // The same melody is tried with and without its last note. With five notes just the first head
    // is shown and the others are hidden; with four all heads stay visible. The heads are kept in
    // both cases, so nothing is lost from the sound.
    for (const int count : {5, 4})
    {
        score.ClearUndoList();
        score.GetSelection().Clear();
        const int b = count == 5 ? 1 : 2;
        std::vector<TNoteSpec> all = {{0, 62, 5, 0}, {120, 64, 5, 0}, {240, 62, 5, 0}, {360, 60, 5, 0}, {480, 62, 5, 0}};
        all.resize ((size_t) count);
        auto* cell = score.GetTrkBar (0, b);
        bool first = true;
        for (const auto& n : all)
        {
            TRecord made (ItemType::kNote, n.clock, 0, n.pitch, PitchToStaffPos (n.pitch, 0, 0), n.index);
            // As in FillMeasure, the first note takes the place of the one the measure already
            // has. The sounding lengths stay as TRecord made them, since this test checks only how
            // many heads there are and which are shown.
            if (first)
                std::memcpy (&NoteAt (score, 0, b), made.Bar(), made.Bar()->size);
            else
                ASSERT_NE (cell->AddItem (*made), nullptr);
            first = false;
        }
        Select (0, b, 0, b, ItemType::kNote);
        ASSERT_TRUE (RunRoundTrip<CNotateAsTask> ("Notate As Turn", cmd::NotateTurn));
        const auto notes = Items (score, 0, b, ItemType::kNote);
        ASSERT_EQ (notes.size(), 1u);
        const auto& chord = *static_cast<CRawNote*> (notes[0]);
        ASSERT_EQ (chord.GetHeadCount(), count);
        int shown = 0;
        for (int h = 0; h < count; ++h)
            shown += chord.Head (h).IsHidden() ? 0 : 1;
        EXPECT_EQ (shown, count == 5 ? 1 : count) << count << " notes";
        EXPECT_FALSE (chord.Head (0).IsHidden());
    }
}

TEST_F (Rewrites, AMergedChordKeepsTheTieAndSlurThatLeaveItsGroup)
{
    // Measure 1: four sixteenths, the last (E4) tied into measure 2's E4; a slur from
    // measure 0's note to the third sixteenth, and one over the first two.
    FillMeasure (score, 1, {{0, 60, 5, 0}, {120, 62, 5, 0}, {240, 67, 5, 0}, {360, 64, 5, 0}});
    SetNote (0, 2, 64);
    // The notes were written straight into the cells, so the layout is brought up to date before
    // the tie and slur commands work on them.
    score.Relayout();
    // Clears the marks on the items as well as the bounds of the selection, then adds just the
    // wanted notes. A mark left behind would let the next tie or slur take in a note that was not
    // meant.
    const auto selectNotes = [this] (int b, std::initializer_list<int> ks)
    {
        score.GetSelection().DeselectAll();
        score.GetSelection().Clear();
        for (const int k : ks)
            score.GetSelection().ExtendBounds (NoteAt (score, 0, b, k), -1, score.GetTrkBar (0, b));
    };
    const auto run = [this] (auto task, int id)
    {
        task->Start (&score, "Task", id, -1);
        CUndoList (score).DoTask (std::move (task));
    };
    // The tie and the two slurs are made by the real commands, so flags, slots and items agree
    // just as they do after an edit. The chord merge then has three links to handle: one leaving
    // the group, one entering it and one wholly inside.
    selectNotes (1, {3});
    run (std::make_unique<CAddTieTask>(), cmd::TieForward);
    selectNotes (1, {0, 1});
    run (std::make_unique<CAddSlurTask>(), cmd::Slur);
    score.GetSelection().DeselectAll();
    score.GetSelection().Clear();
    score.GetSelection().ExtendBounds (NoteAt (score, 0, 0), -1, score.GetTrkBar (0, 0));
    score.GetSelection().ExtendBounds (NoteAt (score, 0, 1, 2), -1, score.GetTrkBar (0, 1));
    run (std::make_unique<CAddSlurTask>(), cmd::Slur);
    // Ties and slurs lie in the cell where they begin, so the slur that comes in from the measure
    // before is looked for in measure 0.
    ASSERT_EQ (Items (score, 0, 1, ItemType::kTie).size(), 1u);
    ASSERT_EQ (Items (score, 0, 1, ItemType::kSlur).size(), 1u);
    ASSERT_EQ (Items (score, 0, 0, ItemType::kSlur).size(), 1u);
    // The setup steps are forgotten, leaving the merge as the only undo step of the test.
    score.ClearUndoList();
    score.GetSelection().DeselectAll();
    score.GetSelection().Clear();
    Select (0, 1, 0, 1, ItemType::kNote);
    ASSERT_TRUE (RunRoundTrip<CNotateAsTask> ("Notate As Arpeggio", cmd::NotateArpeggio));
    const auto notes = Items (score, 0, 1, ItemType::kNote);
    ASSERT_EQ (notes.size(), 1u);
    auto& chord = *static_cast<CRawNote*> (notes[0]);
    auto* cell = score.GetTrkBar (0, 1);
    // The merge brings the heads into a new order, so the tied one is searched for by its pitch,
    // 64.
    int tied = -1;
    for (int h = 0; h < chord.GetHeadCount(); ++h)
        if (chord.Head (h).pitch == 64)
            tied = h;
    ASSERT_GE (tied, 0);
    EXPECT_TRUE (chord.Head (tied).TieOut());
    ASSERT_NE (cell->FindTieFrom (chord, tied), nullptr) << "the tie leaves the chord";
    // A copy is passed because FindTiedNextNote takes the head index as a variable it may change,
    // and tied should keep its value.
    int endHead = tied;
    EXPECT_EQ (cell->FindTiedNextNote (chord, endHead), &NoteAt (score, 0, 2));
    EXPECT_TRUE (NoteAt (score, 0, 2).Head (0).TieIn());
    EXPECT_TRUE (Items (score, 0, 1, ItemType::kSlur).empty()) << "the slur inside the group goes";
    const auto slurs = Items (score, 0, 0, ItemType::kSlur);
    ASSERT_EQ (slurs.size(), 1u);
    // The slur ended at the third sixteenth, which is now a head of the chord. Its end slot has to
    // name the chord, or it would point at a note that is no longer there.
    EXPECT_EQ (static_cast<CTieType*> (slurs[0])->endSlot, chord.slot) << "the slur from before ends at the chord";
    EXPECT_TRUE (chord.IsSlurEnd());
}

TEST_F (Rewrites, CueNotesWorkOnOneNote)
{
    Select (0, 0, 0, 0, ItemType::kNote);
    // Unlike the arpeggio, which turns down a single note, the cue has no lower limit beyond one
    // note and must still push a step.
    ASSERT_TRUE (RunRoundTrip<CNotateAsTask> ("Notate As Cue", cmd::NotateCueNotes));
}

// ---- commands

TEST_F (Rewrites, CommandsReachTheirTasksWithTheirUndoNames)
{
    // The tasks have to be registered and a shown score set before dispatching. The dispatcher
    // finds the task for a command id through the first and the score to edit through the second.
    InstallRewriteTasks (SetTaskMaker);
    Model().shownScore = &score;
    RewriteOptions().runTransposeDialog = [] (RewriteOptionsData&) { return true; };
    RewriteOptions().runQuantizeDialog = [] (RewriteOptionsData&) { return true; };
    struct Case
    {
        int id;
        const char* name;
    };
    // The cases run one after another on the same score, without undo in between, so their order
    // matters. Notes to Raw comes just before Transcribe, which then has raw notes to turn back.
    const Case cases[] = {
        {cmd::UpAnOctave, "Transpose"},
        {cmd::QuantizeNotes, "Quantize Notes"},
        {cmd::Enharmonic, "Flip Accidental"},
        {cmd::NotateCueNotes, "Notate As Cue"},
        {cmd::NotateTwoTiedNotes, "Notate As Tied Notes"},
        {cmd::NotesToRaw, "Notes to Raw"},
        {cmd::Transcribe, "Transcribe"},
    };
    CommandDispatch().notDone.clear();
    for (const auto& c : cases)
    {
        Select (0, 0, 1, 3);
        const int count = score.GetUndoCount();
        DispatchCommand (c.id, -1);
        ASSERT_EQ (score.GetUndoCount(), count + 1) << c.name;
        // The count from before the command is also the index of the task just pushed, as the list
        // counts from 0.
        EXPECT_EQ (CUndoList (score).GetTaskAt (count)->GetName(), c.name);
    }
    // A note value of the palette applied to the selection: the index is the parameter.
    Select (0, 0, 0, 0, ItemType::kNote);
    const int before = score.GetUndoCount();
    DispatchCommand (cmd::FirstNoteValue + 4, 4);
    ASSERT_EQ (score.GetUndoCount(), before + 1);
    EXPECT_EQ (CUndoList (score).GetTaskAt (before)->GetName(), "Change Note Value");
    EXPECT_EQ (NoteAt (score, 0, 0).GetIndex(), 4);
    // notDone collects the commands that found nobody to carry them out. It was emptied before the
    // loop, so any entry here belongs to a command of this test.
    EXPECT_TRUE (CommandDispatch().notDone.isEmpty()) << CommandDispatch().notDone.joinIntoString (", ");
    score.GetSelection().Clear();
    const int count = score.GetUndoCount();
    DispatchCommand (cmd::Enharmonic, -1);
    EXPECT_EQ (score.GetUndoCount(), count) << "no task without a selection";
    // The model is shared and would go on pointing at this test's score, so the pointer and the
    // dispatcher's state are cleared at the end.
    Model().shownScore = nullptr;
    CommandDispatch().Reset();
}
} // namespace

namespace
{
TEST_F (Rewrites, PitchTasksLeaveDrumAndTablatureTracksAlone)
{
    score.GetTracks()[0].trackType = CTrack::kDrumTrack;
    score.GetTracks()[1].trackType = CTrack::kTabTrack;
    // Both tracks are selected in full, so what keeps the notes as they are is the track type
    // alone.
    Select (0, 0, 1, 3, ItemType::kNote);
    const auto before = ScoreXml (score);
    for (const int id : { cmd::UpAnOctave, cmd::DownAnOctave })
    {
        auto task = std::make_unique<CTransposeTask>();
        task->Start (&score, "Transpose", id, 0);
        CUndoList (score).DoTask (std::move (task));
    }
    EXPECT_EQ (ScoreXml (score), before);
    // DoTask keeps a task only when it changed something. Two octave commands without effect
    // therefore leave the list empty, and the user has no dead undo step.
    EXPECT_EQ (score.GetUndoCount(), 0) << "nothing changed, nothing to undo";
}

TEST_F (Rewrites, ChordMergeTakesAtMostTheCollectedNotes)
{
    // 130 selected notes in one cell: the walk collects 128 of them into the chord.
    auto* cell = score.GetTrkBar (0, 0);
    // Together with the measure's own note this makes 130. Steps of 14 clocks put the last one at
    // 129 * 14 = 1806, still inside the measure, and the pitches stay between 40 and 99.
    for (int k = 1; k < 130; ++k)
        ASSERT_NE (cell->AddItem (*TRecord (ItemType::kNote, k * 14, 0, 40 + k % 60)), nullptr);
    Select (0, 0, 0, 0, ItemType::kNote);
    ASSERT_TRUE (RunRoundTrip<CNotateAsTask> ("Notate As Arpeggio", cmd::NotateArpeggio));
    const auto notes = Items (score, 0, 0, ItemType::kNote);
    // One chord of 128 heads and the two notes that were past the limit. The test does not assume
    // which of the three is the chord and looks for the largest head count.
    ASSERT_EQ (notes.size(), 3u);
    int most = 0;
    for (auto* n : notes)
        most = std::max (most, static_cast<CRawNote*> (n)->GetHeadCount());
    EXPECT_EQ (most, CNotateAsTask::kMaxCollected);
}
} // namespace

// The notes and rests of staff 0, voice 0 of a cell follow one another from the
// measure's start to its end, each starting where the one before ends (a note's written
// value; a tuplet's members at their place).
void ExpectVoiceFillsItsMeasure (CScore& score, int t, int b)
{
    int end = 0;
    for (auto* i : Items (score, t, b))
    {
        // Ties, tuplets and other items take no time of their own, and other staves and voices run
        // in parallel. Counting any of them would report gaps that are not there.
        if ((i->type != ItemType::kNote && i->type != ItemType::kRest) || i->GetStaff() != 0 || i->GetVoice() != 0)
            continue;
        EXPECT_EQ ((int) i->clock, end) << "bar " << b << ": a gap or an overlap before " << (int) i->type << "@" << (int) i->clock;
        const int length = i->type == ItemType::kNote ? (int) static_cast<CRawNote*> (i)->GetDuration()
                                                      : (int) static_cast<CRest*> (i)->GetDuration();
        // The larger of the two ends is used, so after an overlap the count goes on from where the
        // time has really got to. One error then does not hide or repeat itself in the checks that
        // follow.
        end = std::max (end, (int) i->clock) + length;
    }
    EXPECT_EQ (end, score.GetBars()[b].GetLength()) << "bar " << b;
}

// Transcribe of some notes of a measure re-notates their voice around them: the measure
// stays whole, with no rests written over the notes that were not selected.
TEST_F (Rewrites, TranscribeOfPartOfAVoiceKeepsTheMeasureWhole)
{
    struct TCase
    {
        const char* what;
        std::vector<int> selected; // indices of the measure's four quarters
    };
    const TCase cases[] = {
        {"the middle two", {1, 2}},
        {"the first and the last", {0, 3}},
        {"one", {2}},
    };
    int b = 1;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        score.ClearUndoList();
        score.GetSelection().Clear();
        FillMeasure (score, b, {{0, 60, 3, 0}, {480, 62, 3, 0}, {960, 64, 3, 0}, {1440, 65, 3, 0}});
        const auto before = SoundingStarts (score, b);
        const auto notes = Items (score, 0, b, ItemType::kNote);
        // The notes are cleared one by one before some are picked, so the selection holds exactly
        // the quarters of the case and not all four.
        for (auto* n : notes)
            n->Ops().DeselectAll (*n);
        for (const int k : c.selected)
            score.GetSelection().ExtendBounds (*notes.at ((size_t) k), -1, score.GetTrkBar (0, b));
        // Type and clock of each item are enough to notice anything added, removed or moved in a
        // neighbouring measure, and the text is easy to read when the comparison fails.
        const auto cellText = [this] (int bar)
        {
            juce::String out;
            for (auto* i : Items (score, 0, bar))
                out << (int) i->type << "@" << (int) i->clock << " ";
            return out;
        };
        // Transcribing may place a note that sounds early in the measure before, so that measure
        // is compared as well.
        const auto barBefore = cellText (b - 1);
        ASSERT_TRUE (RunRoundTrip<CNotateTask> ("Transcribe", cmd::Transcribe));
        EXPECT_TRUE (Items (score, 0, b, ItemType::kRest).empty()) << "no rests over the notes";
        EXPECT_EQ (Items (score, 0, b, ItemType::kNote).size(), 4u);
        EXPECT_TRUE (Items (score, 0, b, ItemType::kRawNote).empty());
        EXPECT_EQ (SoundingStarts (score, b), before);
        ExpectVoiceFillsItsMeasure (score, 0, b);
        EXPECT_EQ (cellText (b - 1), barBefore) << "the measure before keeps its notes";
        ++b;
    }
}

// Notate As Triplet on a group whose triplet fills less than its span writes the rest of
// the span as rests, so the measure stays whole; the notes sound when they did.
TEST_F (Rewrites, TripletOfPlainNotesKeepsTheMeasureWhole)
{
    struct TCase
    {
        const char* what;
        std::initializer_list<TNoteSpec> notes; // the first three are selected
        int index, restClock, restIndex;
    };
    // A triplet lasts two thirds of its three notes. Three quarters span 1440 but fill only 960,
    // which leaves 480 for a quarter rest at clock 960. Three eighths span 720 and fill 480,
    // leaving 240 for an eighth rest at 480.
    const TCase cases[] = {
        {"three quarters", {{0, 60, 3, 0}, {480, 62, 3, 0}, {960, 64, 3, 0}, {1440, 65, 3, 0}}, 3, 960, 3},
        {"three eighths", {{0, 60, 4, 0}, {240, 62, 4, 0}, {480, 64, 4, 0}, {720, 65, 4, 0}, {960, 67, 2, 0}}, 4, 480, 4},
    };
    int b = 1;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        score.ClearUndoList();
        score.GetSelection().Clear();
        FillMeasure (score, b, c.notes);
        const auto before = SoundingStarts (score, b);
        const auto notes = Items (score, 0, b, ItemType::kNote);
        for (auto* n : notes)
            n->Ops().DeselectAll (*n);
        for (size_t k = 0; k < 3; ++k)
            score.GetSelection().ExtendBounds (*notes.at (k), -1, score.GetTrkBar (0, b));
        ASSERT_TRUE (RunRoundTrip<CNotateAsTask> ("Notate As Triplet", cmd::NotateTriplet));
        const auto after = Items (score, 0, b, ItemType::kNote);
        ASSERT_EQ (after.size(), c.notes.size());
        for (size_t k = 0; k < 3; ++k)
        {
            EXPECT_EQ (static_cast<CRawNote*> (after[k])->GetIndex(), c.index) << k;
            EXPECT_EQ (static_cast<CRawNote*> (after[k])->tupletTop, 3) << k;
        }
        const auto rests = Items (score, 0, b, ItemType::kRest);
        ASSERT_EQ (rests.size(), 1u);
        EXPECT_EQ ((int) rests[0]->clock, c.restClock);
        EXPECT_EQ (static_cast<CRest*> (rests[0])->GetIndex(), c.restIndex);
        // The rest has to be a lasting part of the measure, as it holds the place of time the
        // voice no longer fills with notes.
        EXPECT_FALSE (rests[0]->IsTransient());
        // The fourth note was not selected. It must keep its clock and not slide forward into the
        // room the shorter triplet leaves.
        EXPECT_EQ (after[3]->clock, c.notes.begin()[3].clock) << "the note after the group stays";
        ExpectVoiceFillsItsMeasure (score, 0, b);
        EXPECT_EQ (SoundingStarts (score, b), before);
        ++b;
    }
}

// The voice is taken in the measure a selected note is tied into too: both measures stay
// whole and the tie's partner is not written over.
TEST_F (Rewrites, TranscribeTakesTheVoiceInTheMeasureATieReaches)
{
    const std::initializer_list<TNoteSpec> quarters = {{0, 60, 3, 0}, {480, 62, 3, 0}, {960, 64, 3, 0}, {1440, 65, 3, 0}};
    FillMeasure (score, 1, quarters);
    FillMeasure (score, 2, quarters);
    auto& from = *static_cast<CRawNote*> (Items (score, 0, 1, ItemType::kNote)[3]);
    auto& to = *static_cast<CRawNote*> (Items (score, 0, 2, ItemType::kNote)[0]);
    // A tie joins equal pitches, so the first note of measure 2 is raised from 60 to the 65 that
    // ends measure 1, with its place on the staff to match.
    to.Head (0).pitch = 65;
    to.Head (0).sPos = (int8_t) PitchToStaffPos (65, 0, 0);
    // The link is made by hand as in TieChain: a flag at each end, then the tie item in the cell
    // of the left note.
    from.Head (0).SetTieOut (true);
    to.Head (0).SetTieIn (true);
    CItemArray ties;
    ASSERT_TRUE (ties.EnsureEndMarker());
    CreateTies (from, false, to.slot, 1, ties, false);
    for (auto* t = ties.FirstLive(); t != nullptr; t = ties.NextLive (t))
        ASSERT_NE (score.GetTrkBar (0, 1)->AddItem (*t), nullptr);
    // All four measures are cleared so that just the last two notes of measure 1 are selected. The
    // second measure is then reached through the tie alone.
    for (int b = 0; b < 4; ++b)
        for (auto* i : Items (score, 0, b))
            i->Ops().DeselectAll (*i);
    const auto notes = Items (score, 0, 1, ItemType::kNote);
    score.GetSelection().ExtendBounds (*notes[2], -1, score.GetTrkBar (0, 1));
    score.GetSelection().ExtendBounds (*notes[3], -1, score.GetTrkBar (0, 1));
    ASSERT_TRUE (RunRoundTrip<CNotateTask> ("Transcribe", cmd::Transcribe));
    for (int b = 1; b <= 2; ++b)
    {
        SCOPED_TRACE (b);
        EXPECT_TRUE (Items (score, 0, b, ItemType::kRest).empty()) << "no rests over the notes";
        EXPECT_EQ (Items (score, 0, b, ItemType::kNote).size(), 4u);
        ExpectVoiceFillsItsMeasure (score, 0, b);
    }
    // Transcribing joins the tied notes into one sound of 960 clocks that crosses the bar line.
    // Writing it down again needs a note in each measure, and so a new tie in the first.
    EXPECT_FALSE (Items (score, 0, 1, ItemType::kTie).empty()) << "the sound over the bar line is tied again";
}
