// The Notes menu's beam commands, glissandi, Humanize and the guitar-frame capo: each task
// on a small score, its result and the undo round trip, and the commands through the
// dispatcher with their undo names. Beams and the other spanners over a bar line keep
// their notes when the later measure is spaced again.

#include "EditFixture.h"

#include "commands/Dispatcher.h"
#include "edit/AddGlissTask.h"
#include "edit/BeamCommandTasks.h"
#include "edit/BeamTask.h"
#include "edit/CapoTask.h"
#include "edit/ClefTool.h"
#include "edit/DeleteTask.h"
#include "edit/DragNoteTask.h"
#include "edit/EditState.h"
#include "edit/EraseTask.h"
#include "edit/HumanizeTask.h"
#include "edit/MeasureCommandTasks.h"
#include "edit/NudgeTask.h"
#include "edit/TransposeTask.h"
#include "edit/UndoList.h"
#include "items/AutoBeam.h"
#include "items/Beam.h"
#include "items/Bend.h"
#include "items/Glissando.h"
#include "items/GuitarFrame.h"
#include "items/ItemScratch.h"
#include "items/Note.h"
#include "items/NoteMark.h"
#include "items/Ottava.h"
#include "items/Pitch.h"
#include "model/CellItemContext.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "settings/AppearancePrefs.h"
#include "util/CommandIds.h"
#include "widgets/ToolState.h"

#include <functional>
#include <set>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
constexpr int kEighth = 4, kHalf = 2;

class BeamCommands : public EditTest
{
protected:
    // The cell's notes replaced by notes of one value at the clocks.
    void Fill (int t, int b, const std::vector<int>& clocks, int index = kEighth)
    {
        auto* c = score.GetTrkBar (t, b);
        for (auto* i : Items (score, t, b))
            i->MarkDeleted();
        c->Compact();
        int pitch = 60;
        for (const int clock : clocks)
            ASSERT_NE (c->AddItem (*TRecord (ItemType::kNote, clock, 0, pitch++, -1, index)), nullptr);
        c->RecalcClocks();
    }
    // Every item unselected, whatever an undo left flagged.
    void DeselectEverything()
    {
        score.GetSelection().DeselectAll();
        for (int t = 0; t < score.GetTracks().Count(); ++t)
            for (int b = 0; b < score.GetBars().Count(); ++b)
                for (auto* i : Items (score, t, b))
                    i->Ops().DeselectAll (*i);
        score.GetSelection().Clear();
    }
    void SelectNotes (int t, int b, std::vector<int> which)
    {
        auto notes = Items (score, t, b, ItemType::kNote);
        for (int k : which)
            score.GetSelection().ExtendBounds (*notes.at ((size_t) k), -1, score.GetTrkBar (t, b));
    }
    // Runs a task of the type on the selection; true when it was pushed.
    template <class Task = CBeamTask> bool Run (int cmd, const juce::String& name = "Beam")
    {
        auto task = std::make_unique<Task>();
        if (! task->Start (&score, name, cmd, -1))
            return false;
        const int before = score.GetUndoCount();
        CUndoList (score).DoTask (std::move (task));
        return score.GetUndoCount() == before + 1;
    }
    // Undo gives the score of `before` back, redo the score of `after`.
    void ExpectRoundTrip (const juce::String& before)
    {
        const auto after = ScoreXml (score);
        CUndoList (score).Undo();
        EXPECT_EQ (ScoreXml (score), before);
        CUndoList (score).Redo();
        EXPECT_EQ (ScoreXml (score), after);
    }
    std::vector<CBeam*> Beams (int t, int b)
    {
        std::vector<CBeam*> out;
        for (auto* i : Items (score, t, b, ItemType::kBeam))
            out.push_back (static_cast<CBeam*> (i));
        return out;
    }
    // The (start slot, end slot) of each beam of the cell.
    std::vector<std::pair<int, int>> Spans (int t, int b)
    {
        std::vector<std::pair<int, int>> out;
        for (auto* beam : Beams (t, b))
            out.emplace_back (beam->firstPart.startSlot, beam->firstPart.endSlot);
        return out;
    }
    // Humanize's dialog answers with the amounts and the seed.
    void Answer (int timing, int velocity, int64_t seed)
    {
        HumanizeHooks().runDialog = [=] (THumanizeOptions& o)
        {
            o.timing = timing;
            o.velocity = velocity;
            o.seed = seed;
            return true;
        };
    }
    // A chord symbol at the clock of the cell.
    void AddFrame (int t, int b, int clock)
    {
        TItemScratch s;
        s.Reset();
        auto* r = s.Item();
        ASSERT_NE (ConstructItemByType (ItemType::kGuitarFrame, r, (int) sizeof s.bytes), nullptr);
        r->InitItem (0, clock, clock * 1024 / 1920);
        ASSERT_NE (score.GetTrkBar (t, b)->AddItem (*r), nullptr);
    }
    CGuitarFrame& Frame (int t, int b)
    {
        return *static_cast<CGuitarFrame*> (Items (score, t, b, ItemType::kGuitarFrame).at (0));
    }
    CNote& Note (int t, int b, int k) { return *static_cast<CNote*> (Items (score, t, b, ItemType::kNote).at ((size_t) k)); }
    // The one beam of measure 0 runs into measure 1 over its four notes, every stem turned
    // its way and reaching from its head to the beam line, two spaces at least beyond it.
    void ExpectTheBeamOverTheBarLineMeetsEveryStem()
    {
        ASSERT_EQ (Beams (0, 0).size(), 1u);
        const auto& beam = *Beams (0, 0)[0];
        EXPECT_EQ (beam.firstPart.endBar, 1);
        const CCellItemContext items (*score.GetTrkBar (0, 0));
        const int space = items.GetSpaceSize();
        const auto ends = beam.GetSegmentEnds (space, items);
        const bool up = beam.firstPart.Has (TBeamPart::kLeftUp);
        CRawHead* notes[CBeam::kMaxNotes];
        int bars[CBeam::kMaxNotes];
        ASSERT_EQ (beam.CollectNotes (notes, CBeam::kMaxNotes, items, bars), 4);
        for (int i = 0; i < 4; ++i)
        {
            const auto& note = *static_cast<CNote*> (notes[i]);
            EXPECT_EQ (note.IsStemUp(), up) << i;
            int x = note.GetStemGeometry (space, items).x;
            if (bars[i] > 0)
                x += items.GetSpanEndX (bars[i], note.slot, 0) - items.SlotToX (note.slot);
            int outer = note.Head (0).sPos;
            for (int h = 1; h < note.GetHeadCount(); ++h)
                outer = up ? std::max (outer, (int) note.Head (h).sPos) : std::min (outer, (int) note.Head (h).sPos);
            const int lineY = CBeam::LineY (ends, x), headY = items.StaffPosToY (outer, beam.GetStaff());
            if (up)
                EXPECT_LE (lineY, headY - 2 * space) << "note " << i;
            else
                EXPECT_GE (lineY, headY + 2 * space) << "note " << i;
        }
    }
    // Notes 2 and 3 of measure 0 and notes 0 and 1 of measure 1 beamed by Beam Manually.
    void BeamManuallyOverTheBarLine()
    {
        Fill (0, 0, { 0, 960, 1440, 1680 }, kEighth);
        Fill (0, 1, { 0, 240, 960 }, kEighth);
        SelectNotes (0, 0, { 2, 3 });
        SelectNotes (0, 1, { 0, 1 });
        ASSERT_TRUE (Run (cmd::BeamManually));
        ASSERT_EQ (Beams (0, 0).size(), 1u);
        ASSERT_EQ (Beams (0, 0)[0]->firstPart.endBar, 1);
        score.ClearUndoList();
        DeselectEverything();
    }
};

const std::vector<int> kEightEighths { 0, 240, 480, 720, 960, 1200, 1440, 1680 };

TEST_F (BeamCommands, ManuallyPutsOneBeamOverTheSelectedNotes)
{
    Fill (0, 0, kEightEighths);
    const auto before = ScoreXml (score);
    SelectNotes (0, 0, { 0, 1, 2, 3, 4, 5, 6, 7 });
    ASSERT_TRUE (Run (cmd::BeamManually));
    ASSERT_EQ (Beams (0, 0).size(), 1u);
    const auto& beam = *Beams (0, 0)[0];
    EXPECT_EQ (beam.firstPart.startSlot, Note (0, 0, 0).slot);
    EXPECT_EQ (beam.firstPart.endSlot, Note (0, 0, 7).slot);
    EXPECT_FALSE (beam.Has (CBeam::kBeatBound));
    for (int k = 0; k < 8; ++k)
        EXPECT_TRUE (Note (0, 0, k).HasBeam()) << k;
    EXPECT_EQ (CUndoList (score).GetTaskAt (0)->GetName(), "Beam");
    ExpectRoundTrip (before);
}

TEST_F (BeamCommands, AnUnselectedNoteSplitsTheManualBeam)
{
    Fill (0, 0, kEightEighths);
    SelectNotes (0, 0, { 0, 1, 2, 4, 5, 6, 7 });
    ASSERT_TRUE (Run (cmd::BeamManually));
    const auto spans = Spans (0, 0);
    ASSERT_EQ (spans.size(), 2u);
    EXPECT_EQ (spans[0], std::make_pair ((int) Note (0, 0, 0).slot, (int) Note (0, 0, 2).slot));
    EXPECT_EQ (spans[1], std::make_pair ((int) Note (0, 0, 4).slot, (int) Note (0, 0, 7).slot));
    EXPECT_FALSE (Note (0, 0, 3).HasBeam());
}

TEST_F (BeamCommands, BasedOnMeterBeamsAsTheMeterDoesAndTakesUpTheWholeOldBeam)
{
    // Track 1 holds the reference: the measure beamed by the meter.
    Fill (1, 0, kEightEighths);
    score.GetTrkBar (1, 0)->Rebeam ({ 0, 0 }, 0);
    const auto byMeter = Spans (1, 0);
    ASSERT_GE (byMeter.size(), 2u);

    Fill (0, 0, kEightEighths);
    SelectNotes (0, 0, { 0, 1, 2, 3, 4, 5, 6, 7 });
    ASSERT_TRUE (Run (cmd::BeamManually));
    ASSERT_EQ (Beams (0, 0).size(), 1u);
    const auto before = ScoreXml (score);
    // Two notes of the one long beam: every note it covered is beamed by the meter again.
    DeselectEverything();
    SelectNotes (0, 0, { 2, 3 });
    ASSERT_TRUE (Run (cmd::BeamOnMeter));
    EXPECT_EQ (Spans (0, 0), byMeter);
    for (auto* beam : Beams (0, 0))
        EXPECT_TRUE (beam->Has (CBeam::kBeatBound));
    for (int k = 0; k < 8; ++k)
        EXPECT_TRUE (Note (0, 0, k).HasBeam()) << k;
    ExpectRoundTrip (before);
}

// A sixteenth entered with the mouse near the end of a measure of track 0, spacing on: the
// measure is spaced again. False when the insert did not start.
bool EnterSixteenthWithTheMouse (CScore& score, int measure)
{
    Prefs().Space = true;
    ToolState().noteValue = 5;
    TScorePos at;
    at.track = 0;
    at.bar = measure;
    at.trkBarPtr = score.GetTrkBar (0, measure);
    at.slot = 950;
    auto task = std::make_unique<CInsertNoteTask>();
    if (! task->BeginInsert (&score, "Insert Note", at))
        return false;
    task->MouseUp ({ 0, 0 });
    CUndoList (score).AddTask (std::move (task));
    return true;
}

// Notes 2 and 3 of measure 0 and notes 0 and 1 of measure 1 under one beam, as a file
// may bring them.
void BeamOverTheBarLine (CScore& score)
{
    auto& first = *score.GetTrkBar (0, 0);
    auto& second = *score.GetTrkBar (0, 1);
    const CCellItemContext items (first);
    BeginAutoBeam (first.Items(), score.GetBar (0)->meter, false, 0, 0, items);
    const auto notes = [&] (int b) { return Items (score, 0, b, ItemType::kNote); };
    for (int k : { 2, 3 })
        AddBeamCandidate (static_cast<CRawHead*> (notes (0)[(size_t) k]));
    for (int k : { 0, 1 })
        AddBeamCandidate (static_cast<CRawHead*> (notes (1)[(size_t) k]), 1, &second.Items());
    ASSERT_TRUE (MakeBeamGroup (false));
    BeamContext().Reset();
}

TEST_F (BeamCommands, AManualBeamRunsOverABarLineOnlyWithinOneSystem)
{
    // Measures 0 and 1 share the first system, 1 and 2 do not.
    score.SetBreak (1, -1, 1, 0);
    score.Relayout();
    ASSERT_EQ (score.GetTrkBar (0, 0)->GetLine(), score.GetTrkBar (0, 1)->GetLine());
    ASSERT_NE (score.GetTrkBar (0, 1)->GetLine(), score.GetTrkBar (0, 2)->GetLine());
    for (const int b : { 0, 1 })
    {
        SCOPED_TRACE (b);
        Fill (0, b, { 0, 960, 1440, 1680 }, kEighth);
        Fill (0, b + 1, { 0, 240, 960 }, kEighth);
        const auto before = ScoreXml (score);
        DeselectEverything();
        SelectNotes (0, b, { 2, 3 });
        SelectNotes (0, b + 1, { 0, 1 });
        ASSERT_TRUE (Run (cmd::BeamManually));
        const bool across = b == 0;
        ASSERT_EQ (Beams (0, b).size(), 1u);
        EXPECT_EQ (Beams (0, b + 1).size(), across ? 0u : 1u);
        const auto& beam = *Beams (0, b)[0];
        EXPECT_EQ (beam.firstPart.endBar, across ? 1 : 0);
        EXPECT_EQ (beam.firstPart.endSlot, across ? Note (0, b + 1, 1).slot : Note (0, b, 3).slot);
        for (int k : { 0, 1 })
            EXPECT_TRUE (Note (0, b + 1, k).HasBeam() && Note (0, b + 1, k).HasRhythm (CRawHead::kHasCrossBeam) == across)
                << k;
        CRawHead* notes[CBeam::kMaxNotes];
        int bars[CBeam::kMaxNotes];
        EXPECT_EQ (beam.CollectNotes (notes, CBeam::kMaxNotes, CCellItemContext (*score.GetTrkBar (0, b)), bars),
                   across ? 4 : 2);
        ExpectRoundTrip (before);
        CUndoList (score).Undo();
        score.ClearUndoList();
    }
}

TEST_F (BeamCommands, ABeamOverABarLineMeetsEveryStemAfterOneOfItsNotesMoves)
{
    BeamManuallyOverTheBarLine();
    const auto before = ScoreXml (score);

    // A note after the bar line, or the beam's first, goes up an octave and more, one
    // step at a time.
    for (const auto [b, k] : { std::pair { 1, 0 }, std::pair { 0, 2 } })
    {
        SCOPED_TRACE (b);
        DeselectEverything();
        SelectNotes (0, b, { k });
        const int startPos = Note (0, b, k).Head (0).sPos;
        auto nudge = std::make_unique<CNudgeTask>();
        ASSERT_TRUE (nudge->Start (&score, "Nudge", cmd::FirstNudge + CNudgeTask::kUp, -1));
        auto* task = nudge.get();
        CUndoList (score).DoTask (std::move (nudge));
        for (int step = 1; step < 10; ++step)
            StepNudge (*task, cmd::FirstNudge + CNudgeTask::kUp);
        ASSERT_EQ (Note (0, b, k).Head (0).sPos, startPos + 10);
        ExpectTheBeamOverTheBarLineMeetsEveryStem();
        CUndoList (score).Undo();
        EXPECT_EQ (ScoreXml (score), before);
        score.ClearUndoList();
    }
}

TEST_F (BeamCommands, ABeamOverABarLineIsFittedAgainAfterEachPitchEditOfItsNotes)
{
    BeamManuallyOverTheBarLine();
    Note (0, 1, 1).Head (0).SetAccidental (kAccSharp); // respelled as a flat a step higher
    const auto before = ScoreXml (score);
    // Each edit on one note, after the bar line or before it; undo gives back the notes
    // and stems of both measures.
    struct Case
    {
        const char* what;
        int bar, note;
        std::function<bool()> edit;
    };
    const auto run = [this] (auto task, int cmd, const char* name)
    {
        if (! task->Start (&score, name, cmd, -1))
            return false;
        CUndoList (score).DoTask (std::move (task));
        return score.GetUndoCount() == 1;
    };
    const auto octave = [&] { return run (std::make_unique<CTransposeTask>(), cmd::UpAnOctave, "Transpose"); };
    const Case cases[] = {
        { "up an octave after the bar line", 1, 0, octave },
        { "up an octave before the bar line", 0, 2, octave },
        { "respelled", 1, 1,
          [&]
          {
              Note (0, 1, 1).Head (0).SetSelected (true);
              return run (std::make_unique<CEnharmonicTask>(), cmd::Enharmonic, "Respell");
          } },
        { "a bass clef at the bar line", 1, 0,
          [&]
          {
              // The tool's own step, undone by its rollback below.
              auto tool = std::make_unique<CClefTool>();
              TScorePos at;
              at.track = 0, at.bar = 1, at.slot = 0, at.clock = 0;
              if (! tool->BeginInsert (&score, "Insert Clef", at, 1) || tool->CreateItem() == nullptr)
                  return false;
              tool->SetChanged();
              CUndoList (score).AddTask (std::move (tool));
              return true;
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        DeselectEverything();
        SelectNotes (0, c.bar, { c.note });
        const int startPos = Note (0, c.bar, c.note).Head (0).sPos;
        ASSERT_TRUE (c.edit());
        EXPECT_NE (Note (0, c.bar, c.note).Head (0).sPos, startPos);
        ExpectTheBeamOverTheBarLineMeetsEveryStem();
        CUndoList (score).Undo();
        EXPECT_EQ (ScoreXml (score), before);
        score.ClearUndoList();
    }
}

TEST_F (BeamCommands, ClearingABeamOverABarLineFreesItsNotesInEveryMeasure)
{
    BeamManuallyOverTheBarLine();
    const auto before = ScoreXml (score);
    // The beam itself, or the first measure's notes under it.
    for (const bool notes : { false, true })
    {
        SCOPED_TRACE (notes);
        DeselectEverything();
        if (notes)
            SelectNotes (0, 0, { 2, 3 });
        else
            score.GetSelection().ExtendBounds (*Beams (0, 0)[0], -1, score.GetTrkBar (0, 0));
        ASSERT_TRUE (Run<CDeleteTask> (EditCommand::kClear, "Clear"));
        EXPECT_TRUE (Beams (0, 0).empty());
        for (int k : { 0, 1 })
            EXPECT_FALSE (Note (0, 1, k).HasBeam() || Note (0, 1, k).HasRhythm (CRawHead::kHasCrossBeam)) << k;
        CUndoList (score).Undo();
        EXPECT_EQ (ScoreXml (score), before);
        score.ClearUndoList();
    }
}

TEST_F (BeamCommands, ErasingABeamOverABarLineFreesItsNotesInEveryMeasure)
{
    BeamManuallyOverTheBarLine();
    const auto before = ScoreXml (score);
    // The erase tool pressed on the beam.
    score.SetCurrent (0, 0, -1);
    auto& hit = EditState().hit;
    hit.Clear();
    hit.item = Beams (0, 0)[0];
    hit.index = -0x7fff;
    hit.valid = true;
    ASSERT_TRUE (Run<CEraseTask> (EditCommand::kEraseItem, "Delete Items"));
    EXPECT_TRUE (Beams (0, 0).empty());
    for (const auto [b, k] : { std::pair { 0, 2 }, std::pair { 0, 3 }, std::pair { 1, 0 }, std::pair { 1, 1 } })
        EXPECT_FALSE (Note (0, b, k).HasBeam() || Note (0, b, k).HasRhythm (CRawHead::kHasCrossBeam))
            << "measure " << b << " note " << k;
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
}

// A system break between the measures of a beam lays the measures out again and spaces
// them anew: the beam keeps its notes in both, and a pitch edit after the bar line fits it
// to all of them on both systems. Undo gives the score back.
TEST_F (BeamCommands, ABeamOverABarLineKeepsItsNotesWhenTheSystemsBreakBetweenItsMeasures)
{
    BeamManuallyOverTheBarLine();
    score.Relayout(); // the measures spaced as the program shows them
    const auto before = ScoreXml (score);
    const auto owned = [this]
    {
        CRawHead* notes[CBeam::kMaxNotes];
        int bars[CBeam::kMaxNotes];
        const auto& beam = *Beams (0, 0).at (0);
        return beam.CollectNotes (notes, CBeam::kMaxNotes, CCellItemContext (*score.GetTrkBar (0, 0)), bars);
    };
    ASSERT_EQ (owned(), 4);
    score.SetCurrent (0, 0, -1);
    ASSERT_TRUE (Run<CBreakTask> (cmd::SystemBreakAfterMeasure, "Enter Break"));
    score.Relayout();
    ASSERT_NE (score.GetTrkBar (0, 0)->GetLine(), score.GetTrkBar (0, 1)->GetLine());
    EXPECT_EQ (owned(), 4);
    SelectNotes (0, 1, { 1 });
    auto octave = std::make_unique<CTransposeTask>();
    ASSERT_TRUE (octave->Start (&score, "Transpose", cmd::UpAnOctave, -1));
    CUndoList (score).DoTask (std::move (octave));
    ASSERT_EQ (score.GetUndoCount(), 2);
    ExpectTheBeamOverTheBarLineMeetsEveryStem();
    for (const auto [b, k] : { std::pair { 1, 0 }, std::pair { 1, 1 } })
        EXPECT_TRUE (Beams (0, 0)[0]->OwnsNote (Note (0, b, k), 1)) << k;
    CUndoList (score).Undo();
    CUndoList (score).Undo();
    score.Relayout();
    EXPECT_EQ (score.GetTrkBar (0, 0)->GetLine(), score.GetTrkBar (0, 1)->GetLine());
    EXPECT_EQ (owned(), 4);
    EXPECT_EQ (ScoreXml (score), before);
}

// One spanner of each kind stored in measure 0 ends on a note of measure 1 (a tie on its
// first note, the others on its third), and a trill line of measure 0's last note ends
// there too. When a note entered into measure 1 spaces it again, each end stays on its
// note, and undo and redo give each score back.
TEST_F (BeamCommands, SpannersOverABarLineStayOnTheirEndNotesWhenTheLaterMeasureIsSpacedAgain)
{
    constexpr int kQuarter = 3;
    Fill (0, 0, { 0, 480, 960, 1440 }, kQuarter);
    Fill (0, 1, { 0, 240, 480 }, kEighth);
    score.Relayout();
    const int kinds[] = { ItemType::kTie,   ItemType::kSlur,    ItemType::kGlissando, ItemType::kPedal,
                          ItemType::kGroup, ItemType::kHairpin, ItemType::kOttava,    ItemType::kExpression };
    // The slot of the first voice's note of measure 1 where a spanner of the kind ends.
    const auto endSlot = [this] (int code)
    {
        const int clock = code == ItemType::kTie ? 0 : 480;
        for (auto* n : Items (score, 0, 1, ItemType::kNote))
            if (n->GetVoice() == 0 && n->clock == clock)
                return (int) n->slot;
        return -1;
    };
    auto* first = score.GetTrkBar (0, 0);
    for (const int code : kinds)
    {
        TRecord r (code, 1440);
        auto& item = *r.Bar();
        item.slot = Note (0, 0, 3).slot;
        item.Ops().SetEndPos (item, 1, endSlot (code));
        if (code == ItemType::kOttava)
            static_cast<COttava&> (item).endClock = 960;
        ASSERT_NE (first->AddItem (item), nullptr) << code;
    }
    TNoteMark trill {};
    trill.Init (0, 0);
    trill.Set (TNoteMark::kHasSection, true);
    trill.trill.endBar = 1;
    trill.trill.endSlot = (int16_t) endSlot (ItemType::kSlur);
    ASSERT_NE (CNote::AddMark (first->Items(), &Note (0, 0, 3), trill), nullptr);
    first->SortItems();
    score.Relayout();

    const auto expectEndsOnTheirNotes = [&] (const char* step)
    {
        std::set<int> seen;
        for (auto* i : Items (score, 0, 0))
        {
            if (std::find (std::begin (kinds), std::end (kinds), i->type) == std::end (kinds))
                continue;
            seen.insert (i->type);
            EXPECT_EQ (i->Ops().GetBarSpan (*i, kUnplacedContext), 1) << i->type << " " << step;
            EXPECT_EQ (i->Ops().GetEndSlot (*i), endSlot (i->type)) << i->type << " " << step;
        }
        EXPECT_EQ (seen.size(), std::size (kinds)) << step;
        const auto* mark = Note (0, 0, 3).GetMark (0);
        ASSERT_NE (mark, nullptr);
        EXPECT_EQ (mark->trill.endBar, 1) << step;
        EXPECT_EQ (mark->trill.endSlot, endSlot (ItemType::kSlur)) << step;
    };
    const auto slotsOfTheLaterMeasure = [this]
    {
        std::vector<int> out;
        for (auto* n : Items (score, 0, 1, ItemType::kNote))
            out.push_back (n->slot);
        return out;
    };
    expectEndsOnTheirNotes ("laid out");
    score.ClearUndoList();
    const auto before = ScoreXml (score);
    const auto spaced = slotsOfTheLaterMeasure();

    // A sixteenth entered with the mouse after the last note makes a column of its own.
    ASSERT_TRUE (EnterSixteenthWithTheMouse (score, 1));
    ASSERT_EQ (Items (score, 0, 1, ItemType::kNote).size(), 4u);
    ASSERT_NE (slotsOfTheLaterMeasure(), spaced);
    expectEndsOnTheirNotes ("after a note entered");
    const auto after = ScoreXml (score);
    CUndoList (score).Undo();
    expectEndsOnTheirNotes ("after its undo");
    EXPECT_EQ (ScoreXml (score), before);
    CUndoList (score).Redo();
    expectEndsOnTheirNotes ("after its redo");
    EXPECT_EQ (ScoreXml (score), after);
}

// A pedal and a bend from measure 0's second note hold a change point on its third note
// and one on measure 1's second; they end on measure 1's third. When either measure is
// spaced again by a note entered with the mouse, each point stays on its note (those of
// the other measure too, while the start moves) and undo gives the score back.
TEST_F (BeamCommands, ChangePointsOfPedalsAndBendsStayOnTheirNotesWhenAMeasureIsSpacedAgain)
{
    constexpr int kQuarter = 3;
    const auto slotAt = [this] (int b, int clock)
    {
        for (auto* n : Items (score, 0, b, ItemType::kNote))
            if (n->clock == clock)
                return (int) n->slot;
        return -1;
    };
    const auto pointAt = [] (const CBarItem& i, int k) { return i.slot + static_cast<const CBend&> (i).GetPoint (k)->slot; };
    for (const int measure : { 0, 1 })
    {
        score.ClearUndoList();
        Fill (0, 0, { 0, 480, 960 }, kQuarter);
        Fill (0, 1, { 0, 240, 480 }, kEighth);
        score.Relayout();
        auto* first = score.GetTrkBar (0, 0);
        for (const int code : { (int) ItemType::kPedal, (int) ItemType::kBend })
        {
            TRecord r (code, 480);
            auto& item = static_cast<CBend&> (*r.Bar());
            item.slot = (int16_t) slotAt (0, 480);
            item.Ops().SetEndPos (item, 1, slotAt (1, 480));
            item.numMidPoints = 2;
            item.size = (int16_t) (CBend::kFixedSize + 2 * CBend::kPointSize);
            *item.GetPoint (0) = { 0, 0, (int16_t) (slotAt (0, 960) - item.slot), 0, 0, 0 };
            *item.GetPoint (1) = { 1, 0, (int16_t) (1024 + slotAt (1, 240) - item.slot), 0, 0, 0 };
            ASSERT_NE (first->AddItem (item), nullptr) << code;
        }
        first->SortItems();
        score.Relayout();
        const auto expectPointsOnTheirNotes = [&] (const char* step)
        {
            int seen = 0;
            for (auto* i : Items (score, 0, 0))
            {
                if (i->type != ItemType::kPedal && i->type != ItemType::kBend)
                    continue;
                ++seen;
                EXPECT_EQ (i->slot, slotAt (0, 480)) << i->type << " " << step;
                EXPECT_EQ (pointAt (*i, 0), slotAt (0, 960)) << i->type << " " << step;
                EXPECT_EQ (pointAt (*i, 1), 1024 + slotAt (1, 240)) << i->type << " " << step;
                EXPECT_EQ (i->Ops().GetEndSlot (*i), slotAt (1, 480)) << i->type << " " << step;
            }
            EXPECT_EQ (seen, 2) << step;
        };
        expectPointsOnTheirNotes ("laid out");
        score.ClearUndoList();
        const auto before = ScoreXml (score);
        const int spaced = slotAt (measure, 480);

        // A sixteenth entered after the last note makes a column of its own.
        ASSERT_TRUE (EnterSixteenthWithTheMouse (score, measure));
        ASSERT_EQ (Items (score, 0, measure, ItemType::kNote).size(), 4u) << measure;
        ASSERT_NE (slotAt (measure, 480), spaced) << measure;
        expectPointsOnTheirNotes (measure == 0 ? "measure 0 spaced again" : "measure 1 spaced again");
        CUndoList (score).Undo();
        expectPointsOnTheirNotes ("after the undo");
        EXPECT_EQ (ScoreXml (score), before) << measure;
    }
}

// A slur added to measure 0 ends on measure 1's third note; measure 1 is spaced again
// before the measures' states are refreshed (no layout between): the end still follows.
TEST_F (BeamCommands, ASpannerAddedBeforeTheMeasuresAreRefreshedFollowsARespacing)
{
    constexpr int kQuarter = 3;
    Fill (0, 0, { 0, 480, 960, 1440 }, kQuarter);
    Fill (0, 1, { 0, 240, 480 }, kEighth);
    score.Relayout();
    ASSERT_EQ (score.GetBars()[0].maxCrossBar, 0);
    const auto endNote = [this] { return (int) Note (0, 1, 2).slot; };
    TRecord r (ItemType::kSlur, 1440);
    auto& slur = *r.Bar();
    slur.slot = Note (0, 0, 3).slot;
    slur.Ops().SetEndPos (slur, 1, endNote());
    ASSERT_NE (score.GetTrkBar (0, 0)->AddItem (slur), nullptr);
    const int spaced = endNote();

    ASSERT_TRUE (EnterSixteenthWithTheMouse (score, 1));
    ASSERT_NE (endNote(), spaced);
    const auto slurs = Items (score, 0, 0, ItemType::kSlur);
    ASSERT_EQ (slurs.size(), 1u);
    EXPECT_EQ (slurs[0]->Ops().GetEndSlot (*slurs[0]), endNote());
}

TEST_F (BeamCommands, ABeamFromTheMeasureBeforeLeavesItsNotesFree)
{
    Fill (0, 0, { 0, 960, 1440, 1680 }, kEighth);
    Fill (0, 1, { 0, 240, 960 }, kEighth);
    BeamOverTheBarLine (score);
    ASSERT_EQ (Beams (0, 0).size(), 1u);
    ASSERT_EQ (Beams (0, 0)[0]->firstPart.endBar, 1);
    const auto before = ScoreXml (score);

    // Beamed again within the first measure, the notes of the second are free.
    SelectNotes (0, 0, { 2, 3 });
    ASSERT_TRUE (Run (cmd::BeamManually));
    ASSERT_EQ (Beams (0, 0).size(), 1u);
    EXPECT_EQ (Beams (0, 0)[0]->firstPart.endBar, 0);
    for (int k : { 0, 1 })
        EXPECT_FALSE (Note (0, 1, k).HasBeam() || Note (0, 1, k).HasRhythm (CRawHead::kHasCrossBeam)) << k;
    ExpectRoundTrip (before);
    CUndoList (score).Undo();
    score.ClearUndoList();

    // Beamed by the meter from the second measure, each measure has its own beams.
    DeselectEverything();
    SelectNotes (0, 1, { 0, 1 });
    ASSERT_TRUE (Run (cmd::BeamOnMeter));
    ASSERT_EQ (Beams (0, 1).size(), 1u);
    for (auto* beam : Beams (0, 0))
        EXPECT_EQ (beam->firstPart.endBar, 0);
    for (int k : { 0, 1 })
    {
        EXPECT_FALSE (Note (0, 1, k).HasRhythm (CRawHead::kHasCrossBeam));
        EXPECT_TRUE (Beams (0, 1)[0]->OwnsNote (Note (0, 1, k), 0));
    }
}

TEST_F (BeamCommands, BreakInMiddleAndHideTupletTurnTheirFlagOnThenOff)
{
    struct Case
    {
        int id;
        bool (*has) (const CBeam&);
    };
    const Case cases[] = {
        { cmd::BreakBeamInMiddle, [] (const CBeam& b) { return b.Has (CBeam::kBroken); } },
        { cmd::HideTuplet, [] (const CBeam& b) { return b.HasStaffFlag (CBeam::kHideTuplet); } },
    };
    for (const auto& c : cases)
    {
        Fill (0, 0, kEightEighths);
        SelectNotes (0, 0, { 0, 1, 2, 3 });
        ASSERT_TRUE (Run (cmd::BeamManually));
        score.ClearUndoList();
        const auto before = ScoreXml (score);
        DeselectEverything();
        SelectNotes (0, 0, { 1 });
        ASSERT_TRUE (Run (c.id)) << c.id;
        ASSERT_EQ (Beams (0, 0).size(), 1u);
        EXPECT_TRUE (c.has (*Beams (0, 0)[0])) << c.id;
        ExpectRoundTrip (before);
        ASSERT_TRUE (Run (c.id));
        EXPECT_FALSE (c.has (*Beams (0, 0)[0])) << "the second run turns it off";
        score.ClearUndoList();

        // A note without a beam gives nothing to change.
        DeselectEverything();
        SelectNotes (0, 0, { 6 });
        EXPECT_FALSE (Run (c.id)) << c.id;
        DeselectEverything();
    }
}

TEST_F (BeamCommands, TremoloCommandsJoinPairsWithTheirStrokes)
{
    for (int id = cmd::Tremolo8ths; id <= cmd::Tremolo64ths; ++id)
    {
        const int strokes = CBeamTask::TremoloStrokes (id);
        Fill (0, 0, { 0, 960 }, kHalf);
        const auto before = ScoreXml (score);
        SelectNotes (0, 0, { 0, 1 });
        ASSERT_TRUE (Run (id)) << id;
        ASSERT_EQ (Beams (0, 0).size(), 1u) << id;
        const auto& beam = *Beams (0, 0)[0];
        EXPECT_TRUE (beam.Has (CBeam::kIsTremolo));
        EXPECT_EQ (beam.tremoloNotes, strokes);
        EXPECT_EQ (beam.GetPartCount(), strokes);
        EXPECT_TRUE (Note (0, 0, 0).HasTremoloBeam() && Note (0, 0, 1).HasTremoloBeam());
        EXPECT_FALSE (Note (0, 0, 0).IsMuted());
        EXPECT_TRUE (Note (0, 0, 1).IsMuted()) << "the tremolo plays from its first note";
        ExpectRoundTrip (before);
        score.ClearUndoList();
        DeselectEverything();

        // A lone note takes strokes on its stem instead.
        Fill (0, 1, { 0 }, kHalf);
        SelectNotes (0, 1, { 0 });
        ASSERT_TRUE (Run (id));
        EXPECT_TRUE (Beams (0, 1).empty());
        ASSERT_EQ (Note (0, 1, 0).GetMarkCount(), 1);
        EXPECT_EQ (Note (0, 1, 0).GetMark (0)->kind, 31 + strokes);
        score.ClearUndoList();
        DeselectEverything();
    }
}

TEST_F (BeamCommands, NothingToBeamPushesNoStep)
{
    // One selected note cannot be beamed by hand, nor a quarter by the meter.
    SelectNotes (0, 0, { 0 });
    EXPECT_FALSE (Run (cmd::BeamManually));
    EXPECT_FALSE (Run (cmd::BeamOnMeter));
    DeselectEverything();
    EXPECT_FALSE (Run (cmd::BeamManually));
    EXPECT_EQ (score.GetUndoCount(), 0);

    // One note of a beam: the beam stays.
    Fill (0, 1, kEightEighths);
    SelectNotes (0, 1, { 0, 1, 2, 3 });
    ASSERT_TRUE (Run (cmd::BeamManually));
    DeselectEverything();
    const auto before = ScoreXml (score);
    SelectNotes (0, 1, { 1 });
    EXPECT_FALSE (Run (cmd::BeamManually));
    EXPECT_EQ (ScoreXml (score), before);
    EXPECT_TRUE (Note (0, 1, 1).HasBeam());
}

// ---- glissandi

TEST_F (BeamCommands, GlissandoJoinsTheSelectedNotesWithTheirStyle)
{
    struct Case
    {
        int id, style, text;
    };
    for (const auto c : { Case { cmd::Glissando, 0, 1 }, Case { cmd::GlissandoWavy, 1, 0 } })
    {
        const auto before = ScoreXml (score);
        Select (0, 0, 0, 1, ItemType::kNote);
        ASSERT_TRUE (Run<CAddGlissTask> (c.id, "Add Glissando")) << c.id;
        auto lines = Items (score, 0, 0, ItemType::kGlissando);
        ASSERT_EQ (lines.size(), 1u);
        const auto& g = static_cast<const CGlissando&> (*lines[0]);
        EXPECT_EQ (g.style, c.style);
        EXPECT_EQ (g.hasText, c.text);
        EXPECT_EQ (g.endBar, 1);
        EXPECT_EQ (g.endSlot, Note (0, 1, 0).slot);
        EXPECT_EQ (g.startSPos, Note (0, 0, 0).Head (0).sPos);
        EXPECT_EQ (g.endSPos, Note (0, 1, 0).Head (0).sPos);
        EXPECT_TRUE (Note (0, 0, 0).Head (0).GlissOut());
        EXPECT_TRUE (Note (0, 1, 0).Head (0).GlissIn());
        EXPECT_FALSE (Note (0, 1, 0).Head (0).GlissOut()) << "the last selected note starts nothing";
        EXPECT_TRUE (Items (score, 0, 1, ItemType::kGlissando).empty());
        ExpectRoundTrip (before);
        CUndoList (score).Undo();
        score.ClearUndoList();
        DeselectEverything();
    }
}

TEST_F (BeamCommands, ALoneNoteGlidesToTheNextNoteOnlyOnce)
{
    Select (0, 2, 0, 2, ItemType::kNote);
    ASSERT_TRUE (Run<CAddGlissTask> (cmd::Glissando, "Add Glissando"));
    EXPECT_TRUE (Note (0, 3, 0).Head (0).GlissIn());
    // The head already starts a glissando: a second one is not drawn over it.
    EXPECT_FALSE (Run<CAddGlissTask> (cmd::Glissando, "Add Glissando"));
    DeselectEverything();
    // The score's last note has nothing to glide to; two selected notes apart join nothing.
    Select (0, 3, 0, 3, ItemType::kNote);
    EXPECT_FALSE (Run<CAddGlissTask> (cmd::Glissando, "Add Glissando"));
    DeselectEverything();
    SelectNotes (1, 0, { 0 });
    SelectNotes (1, 2, { 0 });
    EXPECT_FALSE (Run<CAddGlissTask> (cmd::Glissando, "Add Glissando"));
}

// ---- Humanize

using HumanizeTest = BeamCommands;

TEST_F (HumanizeTest, SelectedNotesWanderWithinTheAmountsAndTheFields)
{
    Fill (0, 1, kEightEighths);
    auto& first = Note (0, 1, 0);
    first.Head (0).onVelocity = 126; // near the top of the field
    Note (0, 1, 1).Head (0).onVelocity = 2;
    Note (0, 1, 2).Head (0).offsetTime = 32760;
    const auto before = ScoreXml (score);
    std::set<int> offsets, velocities;
    for (int seed = 1; seed <= 6; ++seed)
    {
        Answer (30, 20, seed);
        SelectNotes (0, 1, { 0, 1, 2, 3, 4, 5, 6, 7 });
        ASSERT_TRUE (Run<CHumanizeTask> (cmd::Humanize, "Humanize"));
        EXPECT_EQ (CUndoList (score).GetTaskAt (0)->GetName(), "Humanize");
        for (int k = 0; k < 8; ++k)
        {
            const auto& h = Note (0, 1, k).Head (0);
            const int v0 = k == 0 ? 126 : k == 1 ? 2 : 64;
            const int t0 = k == 2 ? 32760 : 0;
            EXPECT_LE (std::abs (h.onVelocity - v0), 20);
            EXPECT_GE (h.onVelocity, 1);
            EXPECT_LE (h.onVelocity, 127);
            EXPECT_LE (std::abs (h.offsetTime - t0), 30);
            offsets.insert (h.offsetTime);
            velocities.insert (h.onVelocity);
        }
        EXPECT_EQ (Note (0, 0, 0).Head (0).onVelocity, 64) << "an unselected note stays";
        ExpectRoundTrip (before);
        CUndoList (score).Undo();
        score.ClearUndoList();
        DeselectEverything();
    }
    EXPECT_GT (offsets.size(), 5u) << "the offsets are spread";
    EXPECT_GT (velocities.size(), 5u);
}

TEST_F (HumanizeTest, NotesOfTheFirstMeasureNeverSoundBeforeTheScore)
{
    int pushed = 0;
    for (int seed = 1; seed <= 8; ++seed)
    {
        Answer (THumanizeOptions::kMaxTiming, 0, seed);
        Select (0, 0, 1, 0, ItemType::kNote);
        pushed += Run<CHumanizeTask> (cmd::Humanize, "Humanize") ? 1 : 0;
        EXPECT_GE (Note (0, 0, 0).Head (0).offsetTime, 0);
        EXPECT_GE (Note (1, 0, 0).Head (0).offsetTime, 0);
    }
    EXPECT_GT (pushed, 0) << "later starts are still drawn";
}

TEST_F (HumanizeTest, ACancelOrNoAmountChangesNothing)
{
    const auto before = ScoreXml (score);
    HumanizeHooks().runDialog = [] (THumanizeOptions& o)
    {
        o.timing = 99;
        return false;
    };
    Select (0, 0, 1, 3, ItemType::kNote);
    EXPECT_FALSE (Run<CHumanizeTask> (cmd::Humanize, "Humanize"));
    EXPECT_NE (HumanizeHooks().options.timing, 99) << "a cancelled dialog keeps the last amounts";
    Answer (0, 0, 1);
    EXPECT_FALSE (Run<CHumanizeTask> (cmd::Humanize, "Humanize"));
    EXPECT_EQ (ScoreXml (score), before);
    // Without a selected note the dialog does not open.
    DeselectEverything();
    bool asked = false;
    HumanizeHooks().runDialog = [&] (THumanizeOptions&) { return asked = true; };
    EXPECT_FALSE (Run<CHumanizeTask> (cmd::Humanize, "Humanize"));
    EXPECT_FALSE (asked);
}

// ---- capo

using CapoTest = BeamCommands;

TEST_F (CapoTest, TheSelectedFramesTakeTheCapoAndTheScoreKeepsTheChoice)
{
    AddFrame (0, 0, 0);
    AddFrame (0, 1, 0);
    score.SetCapoPos (2);
    score.SetCapoTextPos (2);
    const auto before = ScoreXml (score);
    TCapoChoice shown;
    CapoHooks().runDialog = [&] (TCapoChoice& c)
    {
        shown = c;
        c.capo = 5;
        c.shapeName = TCapoChoice::kShapeHidden;
        return true;
    };
    Select (0, 0, 0, 0, ItemType::kGuitarFrame);
    ASSERT_TRUE (Run<CCapoTask> (cmd::SetGuitarFrameCapo, "Set Capo Position"));
    EXPECT_EQ (shown.capo, 2) << "the dialog opens on the score's last choice";
    EXPECT_EQ (shown.shapeName, TCapoChoice::kShapeBelow);
    EXPECT_EQ (Frame (0, 0).capo, 5);
    EXPECT_EQ (Frame (0, 0).GetShowCapo(), TCapoChoice::kShapeHidden);
    EXPECT_EQ (Frame (0, 1).capo, 0) << "an unselected frame stays";
    EXPECT_EQ (score.GetCapoPos(), 5);
    EXPECT_EQ (score.GetCapoTextPos(), TCapoChoice::kShapeHidden);
    ExpectRoundTrip (before);
    CUndoList (score).Undo();
    EXPECT_EQ (score.GetCapoPos(), 2);
    EXPECT_EQ (score.GetCapoTextPos(), 2);
    CUndoList (score).Redo();
    EXPECT_EQ (score.GetCapoPos(), 5);
}

TEST_F (CapoTest, ARollbackBeforeTheChangeKeepsTheScoresChoice)
{
    AddFrame (0, 0, 0);
    score.SetCapoPos (4);
    score.SetCapoTextPos (TCapoChoice::kShapeBelow);
    CapoHooks().runDialog = [] (TCapoChoice& c)
    {
        c.capo = 7;
        return true;
    };
    Select (0, 0, 0, 0, ItemType::kGuitarFrame);
    CCapoTask task;
    ASSERT_TRUE (task.Start (&score, "Set Capo Position", cmd::SetGuitarFrameCapo, -1));
    ASSERT_TRUE (task.RunDialog());
    task.Rollback(); // as a failure before Execute is rolled back
    EXPECT_EQ (score.GetCapoPos(), 4);
    EXPECT_EQ (score.GetCapoTextPos(), TCapoChoice::kShapeBelow);
    EXPECT_EQ (Frame (0, 0).capo, 0);
}

TEST_F (CapoTest, WithoutASelectedFrameNoDialogOpens)
{
    AddFrame (0, 0, 0);
    bool asked = false;
    CapoHooks().runDialog = [&] (TCapoChoice&)
    {
        asked = true;
        return true;
    };
    Select (0, 0, 1, 3, ItemType::kNote);
    EXPECT_FALSE (Run<CCapoTask> (cmd::SetGuitarFrameCapo, "Set Capo Position"));
    EXPECT_FALSE (asked);
}

// ---- commands

TEST_F (CapoTest, TheCommandsReachTheirTasksWithTheirUndoNames)
{
    InstallBeamCommandTasks (SetTaskMaker);
    Model().shownScore = &score;
    Answer (10, 10, 5);
    CapoHooks().runDialog = [] (TCapoChoice& c)
    {
        c.capo = 3;
        return true;
    };
    Fill (0, 0, kEightEighths);
    AddFrame (0, 1, 0);
    struct Case
    {
        int id;
        const char* name;
        int t0, b0, t1, b1;
    };
    const Case cases[] = {
        { cmd::BeamManually, "Beam", 0, 0, 0, 0 },
        { cmd::BeamOnMeter, "Beam", 0, 0, 0, 0 },
        { cmd::Tremolo16ths, "Beam", 0, 0, 0, 0 },
        { cmd::GlissandoWavy, "Add Glissando", 0, 2, 0, 3 },
        { cmd::Humanize, "Humanize", 1, 0, 1, 3 },
        { cmd::SetGuitarFrameCapo, "Set Capo Position", 0, 1, 0, 1 },
    };
    CommandDispatch().notDone.clear();
    for (const auto& c : cases)
    {
        DeselectEverything();
        Select (c.t0, c.b0, c.t1, c.b1);
        const int count = score.GetUndoCount();
        DispatchCommand (c.id, -1);
        ASSERT_EQ (score.GetUndoCount(), count + 1) << c.name;
        EXPECT_EQ (CUndoList (score).GetTaskAt (count)->GetName(), c.name);
    }
    EXPECT_TRUE (CommandDispatch().notDone.isEmpty()) << CommandDispatch().notDone.joinIntoString (", ");
    Model().shownScore = nullptr;
    CommandDispatch().Reset();
}
} // namespace
