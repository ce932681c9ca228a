// The note commands that change the selected notes in place, each run through the maker
// start-up registers and checked for its result and for an undo that gives the score back:
// Flip Direction, Stem Up and Down and Articulations; Add Interval; the accidentals, the
// dots, Convert to Rest and the grace-note commands.

#include "EditFixture.h"

#include "edit/NoteCommandTasks.h"
#include "edit/SlurTasks.h"
#include "edit/UndoList.h"
#include "items/Beam.h"
#include "items/Note.h"
#include "items/NoteMark.h"
#include "items/Pitch.h"
#include "items/Slur.h"
#include "items/Tie.h"
#include "model/TrkBar.h"
#include "util/CommandIds.h"
#include "widgets/ToolState.h"

#include <map>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// Treble-clef positions: 0 is B4 on the middle line.
constexpr int kC4 = -6, kE4 = -4, kG4 = -2, kC5 = 1;

// The usual path through these tests is Fill to write a measure of track 0, ScoreXml to keep its
// state, SelectNotes, Run with a slot name, then checks on the notes and ExpectUndoRedo. The tasks
// come from the makers map, filled when SetUp installs both groups of commands. Tests with a table
// of cases call SetUp and TearDown for each row, so that no row sees the score of the one before.
class NoteCommandTest : public EditTest
{
protected:
    std::map<juce::String, TEditTaskMaker> makers;

    void SetUp() override
    {
        EditTest::SetUp();
        // Stored by name, so a repeated SetUp replaces the makers and does not add to them.
        const auto keep = [this] (const juce::String& name, TEditTaskMaker make) { makers[name] = std::move (make); };
        InstallNoteCommandTasks (keep);
        InstallSlurTasks (keep);
        // The tables below pair staff positions with fixed pitches, so they hold only if position
        // -6 is pitch 60.
        ASSERT_EQ (StaffPosToPitch (kC4, 0, 0), 60) << "the fixture's staves are treble staves in C";
    }
    // Runs a slot's task as the dispatcher does; true when it pushed one undo step.
    bool Run (const juce::String& slot, const juce::String& name, int cmd, int param = 0)
    {
        // at throws for a slot name that was not registered, so a misspelt slot cannot pass for a
        // command that had nothing to do.
        auto task = makers.at (slot) (score, name, cmd, param);
        if (task == nullptr)
            return false;
        const int before = score.GetUndoCount();
        CUndoList (score).DoTask (std::move (task));
        // The name is compared too, so the step on top must be the one this call asked for.
        return score.GetUndoCount() == before + 1 &&
               CUndoList (score).GetTaskAt (score.GetUndoCount() - 1)->GetName() == name;
    }
    CTrkBar& Cell (int b) { return *score.GetTrkBar (0, b); }
    // Bar b of track 0 holds only notes of one value at these positions, one after another.
    void Fill (int b, std::initializer_list<int> positions, int index = 3)
    {
        // Everything in the cell goes, not just the notes, so earlier rests, beams and slurs
        // cannot disturb the new content. The caller picks enough notes to fill the measure where
        // that matters.
        Cell (b).MarkAllDeleted();
        Cell (b).Compact();
        int clock = 0;
        for (int p : positions)
        {
            TRecord r (ItemType::kNote, clock, 0, StaffPosToPitch (p, 0, 0), p, index);
            static_cast<CRawNote*> (r.Bar())->SetStemUp (p < 0); // as automatic stems point
            Cell (b).AddItem (*r);
            // Index 3 advances by 480 clocks and index 4 by 240, so {kC4, kE4} at the default
            // gives pitch 60 at clock 0 and pitch 64 at 480.
            clock += CRawHead::IndexClocks (index);
        }
        Relayout();
    }
    void Relayout()
    {
        // The clocks are brought up to date in the four cells before the layout runs, so that it
        // works from settled times.
        for (int b = 0; b < 4; ++b)
            Cell (b).RecalcClocks();
        score.Relayout();
    }
    // Gives items of whatever type is asked for, notes being just the default; the beam, slur and
    // tie checks use it as well.
    std::vector<CBarItem*> Notes (int b, int type = ItemType::kNote) { return Items (score, 0, b, type); }
    // The note must exist, as k is not checked. Tasks and undo can replace items, so tests call
    // this again instead of holding on to a reference.
    CNote& Note (int b, int k) { return *static_cast<CNote*> (Notes (b)[(size_t) k]); }
    // Nothing selected: no bounds and no item marked.
    void ClearSelection()
    {
        score.GetSelection().DeselectAll();
        for (int t = 0; t < 2; ++t)
            for (int b = 0; b < 4; ++b)
                for (auto* i : Items (score, t, b))
                    i->Ops().DeselectAll (*i);
        score.GetSelection().Clear();
    }
    void SelectNotes (int b, std::initializer_list<int> which)
    {
        auto notes = Notes (b);
        // Bounds grow with each call and nothing is cleared first, so a test that wants a smaller
        // or different selection deselects beforehand.
        for (int k : which)
            score.GetSelection().ExtendBounds (*notes[(size_t) k], -1, &Cell (b));
    }
    // The score goes back to `before` on undo and to `after` on redo.
    void ExpectUndoRedo (const juce::String& before)
    {
        // The state after the command is saved before undo takes it away. The command must be the
        // latest step, and the score is left in its changed state, since redo comes last.
        const auto after = ScoreXml (score);
        CUndoList (score).Undo();
        EXPECT_EQ (ScoreXml (score), before);
        CUndoList (score).Redo();
        EXPECT_EQ (ScoreXml (score), after);
    }
    // A tie from the head of note k of bar b to the first note of bar b + 1, same pitch.
    void Tie (int b, int k)
    {
        auto& from = Note (b, k);
        auto& to = Note (b + 1, 0);
        // A tie joins two heads of one pitch, so the second head takes over the pitch and position
        // of the first. The tie then consists of three parts that must agree: the out flag, the in
        // flag and the tie item in the first measure.
        to.Head (0).pitch = from.Head (0).pitch;
        to.Head (0).sPos = from.Head (0).sPos;
        to.Head (0).SetTieIn (true);
        from.Head (0).SetTieOut (true);
        TRecord tie (ItemType::kTie, from.clock);
        auto& t = *reinterpret_cast<CTie*> (tie.Bar());
        t.SetupTie (0, 0, from.clock, from.slot, to.slot, from.Head (0).sPos, 0, true, false, false);
        t.SetPitch (from.Head (0).pitch);
        // Added last, because putting an item into the cell may move the others and from refers to
        // one of them.
        Cell (b).AddItem (*tie);
    }
};

// ---- direction

TEST_F (NoteCommandTest, DirectionTurnsTheStemsOfTheSelectedNotesAndStemUpAndDownPointThemOneWay)
{
    Fill (0, {kC4, kC5, kC4, kC5});
    // The directions are read from the score, so the checks after the flip compare with what was
    // really there.
    const bool up0 = Note (0, 0).IsStemUp(), up1 = Note (0, 1).IsStemUp();
    ASSERT_NE (up0, up1) << "a low note points up, a high one down";
    const auto before = ScoreXml (score);
    SelectNotes (0, {0, 1});
    ASSERT_TRUE (Run ("CFlipTask", "Flip Direction", cmd::FlipDirection));
    EXPECT_EQ (Note (0, 0).IsStemUp(), !up0);
    EXPECT_EQ (Note (0, 1).IsStemUp(), !up1);
    EXPECT_EQ (Note (0, 2).IsStemUp(), up0) << "an unselected note keeps its stem";
    ExpectUndoRedo (before);

    struct Case
    {
        int command;
        bool up;
    };
    for (const auto c : {Case{cmd::StemUp, true}, Case{cmd::StemDown, false}})
    {
        SetUp();
        Fill (0, {kC4, kC5, kC4, kC5});
        const auto start = ScoreXml (score);
        SelectNotes (0, {0, 1, 2, 3});
        ASSERT_TRUE (Run ("CFlipTask", "Flip Direction", c.command)) << c.command;
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ (Note (0, k).IsStemUp(), c.up) << c.command << " note " << k;
        CUndoList (score).Undo();
        EXPECT_EQ (ScoreXml (score), start);
        // Notes that already point that way: nothing to do, no undo step.
        score.ClearUndoList();
        score.GetSelection().DeselectAll();
        // Note 0 is the low C4, whose stem is already up, and note 1 the high C5, whose stem is
        // already down, so either command meets a note it need not change.
        SelectNotes (0, {c.up ? 0 : 1});
        EXPECT_FALSE (Run ("CFlipTask", "Flip Direction", c.command)) << c.command;
        EXPECT_EQ (ScoreXml (score), start);
        TearDown();
    }
}

TEST_F (NoteCommandTest, ABeamedGroupTurnsAsOneAndKeepsItsBeam)
{
    // Eight notes of 240 clocks fill 1920. Fill makes no beams, so Rebeam has to join them before
    // the flip is tried.
    Fill (0, {kC4, kE4, kG4, kE4, kC4, kE4, kG4, kE4}, 4);
    Cell (0).Rebeam ({0, 0}, 0);
    Relayout();
    const auto beams = Notes (0, ItemType::kBeam).size();
    ASSERT_GE (beams, 1u);
    ASSERT_TRUE (Note (0, 0).HasBeam() && Note (0, 1).HasBeam());
    const bool up = Note (0, 0).IsStemUp();
    ASSERT_EQ (Note (0, 1).IsStemUp(), up);
    const auto before = ScoreXml (score);
    // Two notes of the same group selected: the group still turns once.
    SelectNotes (0, {0, 1});
    ASSERT_TRUE (Run ("CFlipTask", "Flip Direction", cmd::FlipDirection));
    EXPECT_EQ (Note (0, 0).IsStemUp(), !up);
    EXPECT_EQ (Note (0, 1).IsStemUp(), !up) << "the whole group turns with its first note";
    EXPECT_EQ (Notes (0, ItemType::kBeam).size(), beams);
    EXPECT_TRUE (Note (0, 0).HasBeam() && Note (0, 1).HasBeam());
    // The beam now lies on the stems' side.
    const auto& beam = *static_cast<CBeam*> (Cell (0).FindBeam (Note (0, 0)));
    // If the stems pointed up before, they now point down and the beam must not start above the
    // note's top head; if they pointed down, it must. Comparing with !up covers both cases.
    EXPECT_EQ (beam.startSPos > Note (0, 0).GetTopSPos(), !up);
    ExpectUndoRedo (before);
}

TEST_F (NoteCommandTest, DirectionFlipsTheSelectedSlurAndArticulationsFlipTheMarks)
{
    Fill (0, {kC4, kE4, kG4, kE4});
    SelectNotes (0, {0, 1, 2});
    ASSERT_TRUE (Run ("CAddSlurTask", "Add Slur", cmd::Slur));
    score.ClearUndoList();
    // The notes used for making the slur must be deselected, or the flip would have their stems to
    // turn as well.
    ClearSelection();
    auto slurs = Notes (0, ItemType::kSlur);
    ASSERT_EQ (slurs.size(), 1u);
    const bool above = static_cast<CSlur*> (slurs[0])->IsAbove();
    const auto before = ScoreXml (score);
    score.GetSelection().ExtendBounds (*slurs[0], -1, &Cell (0));
    // The slur is both put inside the bounds and marked itself; ClearSelection takes away the same
    // two things.
    slurs[0]->Ops().SelectAll (*slurs[0]);
    ASSERT_TRUE (Run ("CFlipTask", "Flip Direction", cmd::FlipDirection));
    EXPECT_EQ (static_cast<CSlur*> (Notes (0, ItemType::kSlur)[0])->IsAbove(), !above);
    ExpectUndoRedo (before);

    // Articulations: the marks of the selected note change side; a note without marks
    // alone changes nothing.
    score.ClearUndoList();
    ClearSelection();
    TNoteMark staccato{};
    staccato.Init (25, 0);
    ASSERT_NE (CRawHead::AddMark (Cell (0).Items(), &Note (0, 3), staccato), nullptr);
    const auto marked = ScoreXml (score);
    const bool stemUp = Note (0, 3).IsStemUp();
    SelectNotes (0, {2});
    EXPECT_FALSE (Run ("CFlipTask", "Flip Direction", cmd::FlipArticulations));
    score.GetSelection().DeselectAll();
    SelectNotes (0, {3});
    ASSERT_TRUE (Run ("CFlipTask", "Flip Direction", cmd::FlipArticulations));
    // The side is a flag on the mark itself, separate from the stem's direction.
    EXPECT_TRUE (Note (0, 3).GetMark (0)->Has (TNoteMark::kFlip));
    EXPECT_EQ (Note (0, 3).IsStemUp(), stemUp) << "the stem stays";
    ExpectUndoRedo (marked);
}

// ---- intervals

TEST_F (NoteCommandTest, AddIntervalAddsAHeadTheIntervalFromTheOuterHeadInTheKey)
{
    struct Case
    {
        int command;
        int from;      // position of the single note
        int expectPos; // the new head's position
        int expectPitch;
    };
    // An interval moves one position fewer than its name says, and the key gives the pitch. A
    // ninth above C4 goes from -6 up eight to 2, which is D5 with pitch 74; a fifth below goes
    // down four to -10, F3 with pitch 53.
    const Case cases[] = {
        {cmd::ThirdAbove, kC4, kE4, 64},     {cmd::SecondAbove, kC4, kC4 + 1, 62}, {cmd::EighthAbove, kC4, kC5, 72},
        {cmd::NinthAbove, kC4, kC5 + 1, 74}, {cmd::SecondBelow, kC4, kC4 - 1, 59}, {cmd::FifthBelow, kC4, kC4 - 4, 53},
        {cmd::NinthBelow, kC5, kC4 - 1, 59},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.command);
        SetUp();
        Fill (0, {c.from, kG4});
        const auto before = ScoreXml (score);
        SelectNotes (0, {0});
        ASSERT_TRUE (Run ("CAddIntervalTask", "Add Interval", c.command));
        auto& note = Note (0, 0);
        ASSERT_EQ (note.GetHeadCount(), 2);
        // The order of the heads is not fixed, since a head added below may come first. The old
        // head is known by its position, which differs from the new one in every row.
        const auto& added = note.Head (0).sPos == c.from ? note.Head (1) : note.Head (0);
        EXPECT_EQ (added.sPos, c.expectPos);
        EXPECT_EQ (added.pitch, c.expectPitch);
        EXPECT_EQ (added.clocks, note.Head (note.Head (0).sPos == c.from ? 0 : 1).clocks) << "same length";
        EXPECT_EQ (Note (0, 1).GetHeadCount(), 1) << "an unselected note keeps its heads";
        CUndoList (score).Undo();
        EXPECT_EQ (ScoreXml (score), before);
        TearDown();
    }
}

TEST_F (NoteCommandTest, AChordGrowsFromItsTopHeadUpAndItsBottomHeadDownSpeltInTheKey)
{
    // A key with F sharp only.
    int key = -1;
    // The key number is found by its effect: F5 must sound 78 while C5 stays 72 and E5 stays 76.
    // The C rules out keys with more sharps and the E rules out flat keys.
    for (int k = 0; k < kNumKeys && key < 0; ++k)
        if (StaffPosToPitch (kC5 + 3, 0, k) == 78 && StaffPosToPitch (kC5, 0, k) == 72 &&
            StaffPosToPitch (kC5 + 2, 0, k) == 76)
            key = k;
    ASSERT_GE (key, 0);
    Fill (0, {kG4, kC4});
    ASSERT_TRUE (Cell (0).SetKeySignature (0, 0, key, 0, false, 0, false, false, 0));
    Relayout();
    // Make the first note a chord G4 + B4.
    {
        // Starting from a copy of the G4 head gives the new one the same length and velocity; just
        // its place and pitch are changed.
        TNoteHead b = Note (0, 0).Head (0);
        b.sPos = 0;
        b.pitch = 71;
        ASSERT_NE (Cell (0).AddHeadSlots (&Note (0, 0), &b, 1), nullptr);
    }
    Relayout();
    const auto before = ScoreXml (score);
    SelectNotes (0, {0});
    // A fifth above B4 is F#5 in this key.
    ASSERT_TRUE (Run ("CAddIntervalTask", "Add Interval", cmd::FifthAbove));
    auto pitches = [this]
    {
        std::vector<int> out;
        for (int i = 0; i < Note (0, 0).GetHeadCount(); ++i)
            out.push_back (Note (0, 0).Head (i).pitch);
        // Sorted so that the comparison does not depend on the order in which the chord stores its
        // heads.
        std::sort (out.begin(), out.end());
        return out;
    };
    // The top head at position 0 goes up four to position 4, where the key gives 78 instead of 77.
    // The inner G4 is not used as a starting point.
    EXPECT_EQ (pitches(), (std::vector<int>{67, 71, 78}));
    // A third below G4 is E4.
    ASSERT_TRUE (Run ("CAddIntervalTask", "Add Interval", cmd::ThirdBelow));
    // The selection outlives the first command, so the second works on the same chord. It starts
    // from the lowest head, position -2, and goes down two to -4.
    EXPECT_EQ (pitches(), (std::vector<int>{64, 67, 71, 78}));
    CUndoList (score).Undo();
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
}

TEST_F (NoteCommandTest, NothingSelectedThatACommandTakesMakesNoUndoStep)
{
    Fill (0, {kC4, kE4});
    score.GetTrkBar (0, 1)->AddItem (*TRecord (ItemType::kRest, 480));
    Relayout();
    const auto before = ScoreXml (score);
    struct Case
    {
        const char* slot;
        int command, param;
    };
    const Case cases[] = {
        {"CFlipTask", cmd::FlipDirection, 0},          {"CFlipTask", cmd::StemUp, 0},
        {"CAddIntervalTask", cmd::ThirdAbove, 0},      {"CAccidentalTask", cmd::FirstAccidental + 1, 0},
        {"CAccidentalTask", cmd::DeleteAccidental, 2}, {"CNoteDotTask", cmd::FirstNoteDot + 1, 0},
        {"CConvertToRestTask", cmd::ConvertToRest, 0}, {"CGraceNoteTask", cmd::NotateGraceNotes, 0},
    };
    // Nothing selected at all, then only a rest.
    for (int pass = 0; pass < 2; ++pass)
    {
        if (pass == 1)
        {
            auto rests = Items (score, 0, 1, ItemType::kRest);
            ASSERT_FALSE (rests.empty());
            score.GetSelection().ExtendBounds (*rests[0], -1, &Cell (1));
        }
        for (const auto& c : cases)
        {
            // Dots apply to rests too, so with the rest selected this row would rightly make a
            // step and is left out of the second pass.
            const bool restTakesIt = pass == 1 && c.command == cmd::FirstNoteDot + 1;
            if (restTakesIt)
                continue;
            EXPECT_FALSE (Run (c.slot, "x", c.command, c.param)) << c.slot << " " << c.command << " pass " << pass;
            EXPECT_EQ (ScoreXml (score), before) << c.slot;
        }
    }
}

// ---- accidentals

TEST_F (NoteCommandTest, TheAccidentalCommandsSetTheHeadsPitchAndSign)
{
    struct Case
    {
        int command, param;
        int pitch, accidental;
        bool shown, courtesy;
    };
    // Each row starts from C4, pitch 60, and the sign moves the pitch by semitones: 61 for a
    // sharp, 62 for a double sharp, 59 and 58 for the flats. With DeleteAccidental the parameter
    // picks the sign, despite the command's name: 1 gives a sharp.
    const Case cases[] = {
        {cmd::FirstAccidental + 1, 0, 61, kAccSharp, true, false},
        {cmd::FirstAccidental + 2, 0, 59, kAccFlat, true, false},
        {cmd::FirstAccidental + 4, 0, 62, kAccDoubleSharp, true, false},
        {cmd::FirstAccidental + 5, 0, 58, kAccDoubleFlat, true, false},
        {cmd::FirstAccidental + 6, 0, 60, kAccNatural, true, true}, // cautionary
        {cmd::DeleteAccidental, 1, 61, kAccSharp, true, false},     // the palette's sharp
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.command);
        SetUp();
        Fill (0, {kC4, kC4});
        const auto before = ScoreXml (score);
        SelectNotes (0, {0});
        ASSERT_TRUE (Run ("CAccidentalTask",
                          c.command == cmd::DeleteAccidental ? "Delete Accidental" : "Change Accidental", c.command,
                          c.param));
        const auto& h = Note (0, 0).Head (0);
        EXPECT_EQ (h.pitch, c.pitch);
        EXPECT_EQ (h.GetAccidental(), c.accidental);
        EXPECT_EQ (h.ShowAcc(), c.shown);
        EXPECT_EQ (h.Courtesy(), c.courtesy);
        EXPECT_EQ (h.sPos, kC4) << "the head keeps its place";
        // The second C of the measure follows the new sign: a natural puts it back.
        const auto& next = Note (0, 1).Head (0);
        EXPECT_EQ (next.pitch, 60);
        // A natural is needed only if the first note left pitch 60. After the cautionary natural
        // the pitch is still 60, so the second note shows no sign.
        EXPECT_EQ (next.ShowAcc(), c.pitch != 60);
        CUndoList (score).Undo();
        EXPECT_EQ (ScoreXml (score), before);
        TearDown();
    }
}

TEST_F (NoteCommandTest, RemovingAnAccidentalAndTakingItsCautionaryFormAwayGoBack)
{
    Fill (0, {kC4});
    SelectNotes (0, {0});
    ASSERT_TRUE (Run ("CAccidentalTask", "Change Accidental", cmd::FirstAccidental + 1));
    ASSERT_EQ (Note (0, 0).Head (0).pitch, 61);
    // The first command of the range, with nothing added, takes the sign away: the pitch falls
    // from 61 to 60 and no natural is shown.
    ASSERT_TRUE (Run ("CAccidentalTask", "Change Accidental", cmd::FirstAccidental));
    EXPECT_EQ (Note (0, 0).Head (0).pitch, 60);
    EXPECT_FALSE (Note (0, 0).Head (0).ShowAcc());
    // Cautionary on, then off again.
    ASSERT_TRUE (Run ("CAccidentalTask", "Change Accidental", cmd::LastAccidental));
    EXPECT_TRUE (Note (0, 0).Head (0).Courtesy());
    // The same command is issued both times; what it does depends on whether the head already has
    // the courtesy form.
    ASSERT_TRUE (Run ("CAccidentalTask", "Change Accidental", cmd::LastAccidental));
    EXPECT_FALSE (Note (0, 0).Head (0).Courtesy());
    EXPECT_FALSE (Note (0, 0).Head (0).ShowAcc());
    // The palette's cautionary buttons give the courtesy form.
    ToolState().cautionary = 1;
    ASSERT_TRUE (Run ("CAccidentalTask", "Delete Accidental", cmd::DeleteAccidental, 2));
    EXPECT_EQ (Note (0, 0).Head (0).pitch, 59);
    EXPECT_TRUE (Note (0, 0).Head (0).Courtesy());
}

TEST_F (NoteCommandTest, AHeadTiedOnIntoTheNextMeasureFollowsTheNewAccidental)
{
    // Four notes of 480 clocks fill the measure, so the last one ends at the bar line and can be
    // tied across it.
    Fill (0, {kC4, kC4, kC4, kC4});
    Fill (1, {kC4});
    Tie (0, 3);
    Relayout();
    {
        int head = 0;
        // Makes sure the hand-built tie can be found from its first note and leads to the next
        // measure; otherwise the checks on the tied head would prove nothing.
        ASSERT_NE (Cell (0).FindTieFrom (Note (0, 3), 0), nullptr);
        ASSERT_EQ (Cell (0).FindTiedNextNote (Note (0, 3), head), &Note (1, 0));
    }
    const auto before = ScoreXml (score);
    SelectNotes (0, {3});
    ASSERT_TRUE (Run ("CAccidentalTask", "Change Accidental", cmd::FirstAccidental + 1));
    EXPECT_EQ (Note (0, 3).Head (0).pitch, 61);
    // This note is not selected and lies in another measure; the pitch reaches it through the tie
    // alone.
    EXPECT_EQ (Note (1, 0).Head (0).pitch, 61) << "the tied head sounds the same pitch";
    EXPECT_TRUE (Note (1, 0).Head (0).TieIn());
    ExpectUndoRedo (before);
}

// ---- dots

TEST_F (NoteCommandTest, DotsLengthenTheSelectedNotesAndTheNotesAfterThemMove)
{
    struct Case
    {
        int dots;
        int duration;
    };
    // Each dot adds half of what the one before it added: 480 + 240 = 720, then + 120 = 840, then
    // + 60 = 900.
    for (const auto c : {Case{1, 720}, Case{2, 840}, Case{3, 900}})
    {
        SCOPED_TRACE (c.dots);
        SetUp();
        Fill (0, {kC4, kE4, kG4});
        const auto before = ScoreXml (score);
        SelectNotes (0, {0});
        ASSERT_TRUE (Run ("CNoteDotTask", "Change Note Dot", cmd::FirstNoteDot + c.dots));
        EXPECT_EQ (Note (0, 0).GetNumDots(), c.dots);
        EXPECT_EQ ((int) Note (0, 0).GetDuration(), c.duration);
        // The note sounded for its full written 480 clocks before, so it must sound for the full
        // dotted length now.
        EXPECT_EQ (Note (0, 0).Head (0).clocks, c.duration) << "the sounding length keeps its share";
        EXPECT_EQ (Note (0, 1).clock, c.duration);
        // Setting the same dots again changes nothing; no dots takes them away.
        EXPECT_FALSE (Run ("CNoteDotTask", "Change Note Dot", cmd::FirstNoteDot + c.dots));
        ASSERT_TRUE (Run ("CNoteDotTask", "Change Note Dot", cmd::FirstNoteDot));
        EXPECT_EQ (Note (0, 1).clock, 480);
        // Two undos for three runs, because setting the same dots again made no step.
        CUndoList (score).Undo();
        CUndoList (score).Undo();
        EXPECT_EQ (ScoreXml (score), before);
        TearDown();
    }
}

// ---- rests

TEST_F (NoteCommandTest, ConvertToRestLeavesARestOfTheSameLengthWithoutTheNotesTiesAndSlurs)
{
    Fill (0, {kC4, kE4, kG4, kC4});
    Fill (1, {kC4});
    Tie (0, 3);
    SelectNotes (0, {1, 2});
    ASSERT_TRUE (Run ("CAddSlurTask", "Add Slur", cmd::Slur));
    score.ClearUndoList();
    ClearSelection();
    auto& dotted = Note (0, 2);
    // Confirms that the slur reaches a note about to be converted, so that its later absence means
    // something.
    ASSERT_TRUE (dotted.IsSlurEnd());
    TNoteMark fermata{}, staccato{};
    fermata.Init (39, 0);
    staccato.Init (25, 0);
    // Note 3 gets one mark that a rest can carry and one that it cannot, to show that the
    // conversion sorts them.
    ASSERT_NE (CRawHead::AddMark (Cell (0).Items(), &Note (0, 3), staccato), nullptr);
    ASSERT_NE (CRawHead::AddMark (Cell (0).Items(), &Note (0, 3), fermata), nullptr);
    Relayout();
    const auto before = ScoreXml (score);

    // The two notes cover both kinds of link: note 2 ends the slur from note 1, and note 3 starts
    // the tie into measure 1.
    SelectNotes (0, {2, 3});
    ASSERT_TRUE (Run ("CConvertToRestTask", "Convert to Rest", cmd::ConvertToRest));
    const auto notes = Notes (0);
    const auto rests = Items (score, 0, 0, ItemType::kRest);
    ASSERT_EQ (notes.size(), 2u) << ScoreXml (score);
    ASSERT_EQ (rests.size(), 2u);
    for (auto* r : rests)
    {
        const auto& rest = static_cast<const CRest&> (*r);
        EXPECT_EQ (rest.GetIndex(), 3);
        EXPECT_EQ ((int) rest.GetDuration(), 480);
        EXPECT_EQ (rest.size, rest.ComputeSize()) << "the record is compacted";
    }
    // The rests stand where the notes stood: two notes of 480 before the first put it at 960.
    EXPECT_EQ (rests[0]->clock, 960);
    EXPECT_EQ (rests[1]->clock, 1440);
    // The last rest keeps the fermata and drops the staccato.
    const auto& last = static_cast<const CRest&> (*rests[1]);
    ASSERT_EQ (last.GetMarkCount(), 1);
    EXPECT_EQ (last.GetMark (0)->kind, 39);
    EXPECT_TRUE (Notes (0, ItemType::kSlur).empty()) << "the slur to the rest is gone";
    // The slur's start is on a note that was not selected, so its flag has to be cleared along
    // with the slur, or it would point to nothing.
    EXPECT_FALSE (static_cast<CRawNote*> (notes[1])->IsSlurStart());
    EXPECT_TRUE (Notes (0, ItemType::kTie).empty());
    EXPECT_FALSE (Note (1, 0).Head (0).TieIn()) << "the tie's other end lets go";
    EXPECT_EQ (Cell (0).CheckRhythm(), 0) << "the measure still adds up";
    ExpectUndoRedo (before);
}

TEST_F (NoteCommandTest, ANoteOfABeamedGroupBecomesARestAndTheRestStaysBeamed)
{
    Fill (0, {kC4, kE4, kG4, kE4, kC4, kE4, kG4, kE4}, 4);
    Cell (0).Rebeam ({0, 0}, 0);
    Relayout();
    const auto before = ScoreXml (score);
    SelectNotes (0, {1});
    ASSERT_TRUE (Run ("CConvertToRestTask", "Convert to Rest", cmd::ConvertToRest));
    ASSERT_EQ (Items (score, 0, 0, ItemType::kRest).size(), 1u);
    // The second eighth begins at 240, and the rest takes over that place inside the beamed group.
    EXPECT_EQ (Items (score, 0, 0, ItemType::kRest)[0]->clock, 240);
    EXPECT_FALSE (Notes (0, ItemType::kBeam).empty());
    EXPECT_EQ (Cell (0).CheckRhythm(), 0);
    ExpectUndoRedo (before);
}

// ---- grace notes

TEST_F (NoteCommandTest, GraceNotesTakeNoTimeAndCarryTheirSlashByCommand)
{
    struct Case
    {
        int command;
        bool slashed;
    };
    for (const auto c : {Case{cmd::NotateGraceNotes, true}, Case{cmd::NotateAppoggiaturas, false}})
    {
        SCOPED_TRACE (c.command);
        SetUp();
        Fill (0, {kC4, kE4, kG4, kC5}, 4); // eighths
        const auto before = ScoreXml (score);
        SelectNotes (0, {1});
        ASSERT_TRUE (Run ("CGraceNoteTask", "Make Grace Note", c.command));
        auto& grace = Note (0, 1);
        ASSERT_TRUE (grace.IsGrace());
        // The flag says that the slash is absent, so it is set for appoggiaturas and clear for the
        // slashed form.
        EXPECT_EQ (grace.HasFlag (CRawNote::kNoGraceSlash), !c.slashed);
        EXPECT_TRUE (grace.IsStemUp());
        EXPECT_LT (grace.Head (0).offsetTime, 0) << "it sounds before its place";
        // The note after it closes the gap: it starts where the grace note stands.
        EXPECT_EQ (grace.clock, 240);
        // The grace note gives up its 240 clocks, so the two notes behind it move forward by that
        // much: from 480 to 240 and from 720 to 480.
        EXPECT_EQ (Note (0, 2).clock, 240);
        EXPECT_EQ (Note (0, 3).clock, 480);
        // The other command only changes the slash.
        const auto made = ScoreXml (score);
        SelectNotes (0, {1});
        ASSERT_TRUE (
            Run ("CGraceNoteTask", "Make Grace Note", c.slashed ? cmd::NotateAppoggiaturas : cmd::NotateGraceNotes));
        EXPECT_EQ (Note (0, 1).HasFlag (CRawNote::kNoGraceSlash), c.slashed);
        EXPECT_EQ (Note (0, 2).clock, 240);
        SelectNotes (0, {1});
        // The note already has this form from the run just before, so there is nothing to do and
        // no step is made.
        EXPECT_FALSE (
            Run ("CGraceNoteTask", "Make Grace Note", c.slashed ? cmd::NotateAppoggiaturas : cmd::NotateGraceNotes));
        CUndoList (score).Undo();
        // The first undo must bring back the grace note with its earlier slash form; the second
        // brings back the ordinary eighth.
        EXPECT_EQ (ScoreXml (score), made);
        CUndoList (score).Undo();
        EXPECT_EQ (ScoreXml (score), before);
        TearDown();
    }
}
} // namespace
