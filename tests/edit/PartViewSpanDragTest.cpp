#include "EditFixture.h"
#include "files/ScoreXml.h"
#include "support/CheckedXmlOut.h"

#include "edit/DragTask.h"
#include "edit/ItemDragTasks.h"
#include "edit/UndoList.h"
#include "exchange/PartExtraction.h"
#include "items/Hairpin.h"
#include "items/Note.h"
#include "items/Slur.h"
#include "items/Tie.h"
#include "items/Tuplet.h"
#include "model/CellItemContext.h"
#include "model/TrkBar.h"

#include <cstring>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// The full score's first track has two notes of one pitch in measure 1 with a slur, a
// tie and a bracketed triplet over them; the part view of that track is shown.
class PartViewSpanDrag : public PartViewTest
{
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        auto* cell = score.GetTrkBar (kTrack, 1);
        ASSERT_NE (cell->AddItem (*TRecord (ItemType::kNote, 960, 0, 61)), nullptr);
        score.Relayout();
        const auto notes = Items (score, kTrack, 1, ItemType::kNote);
        ASSERT_EQ (notes.size(), 2u);
        const int first = notes[0]->slot, last = notes[1]->slot;
        {
            TRecord record (ItemType::kSlur, 0, 0);
            auto& slur = static_cast<CSlur&> (*record.Bar());
            slur.slot = (int16_t) first;
            slur.endSlot = (int16_t) last;
            slur.SetAbove (true);
            slur.startSPos = slur.endSPos = 8;
            slur.ctrlX0 = 256;
            slur.ctrlX1 = 768;
            slur.ctrlY0 = slur.ctrlY1 = -150;
            ASSERT_NE (cell->AddItem (slur), nullptr);
        }
        {
            TRecord record (ItemType::kTie, 0, 0);
            auto& tie = static_cast<CTie&> (*record.Bar());
            tie.SetupTie (0, 0, 0, first, last, static_cast<CRawNote*> (notes[0])->Head (0).sPos, 0, false, false,
                          false);
            ASSERT_NE (cell->AddItem (tie), nullptr);
        }
        {
            TRecord record (ItemType::kTuplet, 0, 0);
            auto& tuplet = static_cast<CTuplet&> (*record.Bar());
            tuplet.slot = (int16_t) first;
            tuplet.endSlot = (int16_t) last;
            tuplet.height = 100;
            tuplet.startSPos = tuplet.endSPos = 12;
            tuplet.endHOffset = 104;
            tuplet.tupletTop = 3;
            tuplet.tupletBot = 2;
            tuplet.Set (CTuplet::kHasBracket, true);
            ASSERT_NE (cell->AddItem (tuplet), nullptr);
        }
        score.Relayout();
        for (int type : { ItemType::kSlur, ItemType::kTie, ItemType::kTuplet })
            ASSERT_EQ (Items (score, kTrack, 1, type).size(), 1u) << type;
        // Measure 2: a dynamic, a hairpin, a bend, a barre, a pedal and parentheses.
        auto* other = score.GetTrkBar (kTrack, 2);
        ASSERT_NE (other->AddItem (*TRecord (ItemType::kDynamic, 480)), nullptr);
        {
            TRecord record (ItemType::kHairpin, 960);
            auto& hairpin = static_cast<CHairpin&> (*record.Bar());
            hairpin.endSlot = 900;
            ASSERT_NE (other->AddItem (hairpin), nullptr);
        }
        for (int type : { ItemType::kBend, ItemType::kBarre, ItemType::kPedal, ItemType::kGroup })
        {
            TRecord record (type, 0);
            auto& bend = static_cast<CTieType&> (*record.Bar());
            bend.endSlot = 700;
            ASSERT_NE (other->AddItem (bend), nullptr);
        }
        score.Relayout();
        ASSERT_NO_FATAL_FAILURE (ShowPart());
        ASSERT_EQ (part->GetMainTrackIndex (0), kTrack);
        for (int type : { ItemType::kSlur, ItemType::kTie, ItemType::kTuplet })
            ASSERT_EQ (Items (*part, 0, 1, type).size(), 1u) << type;
    }
    static CTieType& Span (CScore& s, int t, int type)
    {
        return static_cast<CTieType&> (*Items (s, t, 1, type).at (0));
    }
    static std::vector<TPoint> Shape (CScore& s, int t, int type)
    {
        const CCellItemContext context (*s.GetTrkBar (t, 1));
        TPoint p[CTieType::kMaxShapePoints];
        const int n = Span (s, t, type).GetShapePoints (p, context);
        return { p, p + n };
    }
    static constexpr int kTrack = 0; // the part's only track
};

// A drag in the part view moves what the part draws through the part offsets alone: the
// full score's item keeps its place and takes the part offsets, the step lies on the full
// score's list, and undo and redo put both documents back exactly.
TEST_F (PartViewSpanDrag, ADragMovesThePartsDrawingAndUndoes)
{
    struct Case
    {
        int type, hitPart;
        int point; // the shape point that follows the pointer
        bool followsX, followsY;
        int down = 24; // the second step's way down (the part's tuplet hooks up from below its notes)
    };
    const Case cases[] = {
        { ItemType::kSlur, CTieType::kEndHandle, 3, true, true },
        { ItemType::kSlur, 0, 0, true, true },
        { ItemType::kTie, 1, 1, false, true },
        { ItemType::kTuplet, kWholeItem, 1, true, true },
        { ItemType::kTuplet, 3, 3, true, true, -24 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "type " << c.type << " part " << c.hitPart);
        const auto fullBefore = DocumentXml (score), partBefore = DocumentXml (*part);
        const auto fullShape = Shape (score, kTrack, c.type), partShape = Shape (*part, 0, c.type);
        std::vector<uint8_t> ownBefore (Span (*part, 0, c.type).size);
        std::memcpy (ownBefore.data(), &Span (*part, 0, c.type), ownBefore.size());

        const juce::Point<int> step1 (40, 0), step2 (20, c.down);
        CDragTask task (THit (true, c.hitPart));
        auto* pressed = &Span (*part, 0, c.type);
        part->SetCurrent (0, 1, 0);
        ASSERT_TRUE (task.BeginGesture (part, "Drag", pressed, true));
        const juce::Point<int> from (300, 200);
        task.MouseDown (from, pressed);
        task.MouseDrag (from + step1);
        task.MouseDrag (from + step1 + step2);
        task.MouseUp (from + step1 + step2);
        const auto moved = step1 + step2;

        auto& dragged = Span (*part, 0, c.type);
        // From the end fields to the part offsets, which close each of these records.
        const size_t from20 = 20, partBytes = c.type == ItemType::kSlur ? 18 : 10;
        ASSERT_EQ (dragged.size, ownBefore.size());
        EXPECT_EQ (std::memcmp (reinterpret_cast<const uint8_t*> (&dragged) + from20, ownBefore.data() + from20,
                                ownBefore.size() - from20 - partBytes),
                   0)
            << "the part's main fields stay";
        const auto after = Shape (*part, 0, c.type);
        ASSERT_EQ (after.size(), partShape.size());
        const auto p = (size_t) c.point;
        EXPECT_NEAR (after[p].x, partShape[p].x + (c.followsX ? moved.x : 0), 2);
        EXPECT_NEAR (after[p].y, partShape[p].y + (c.followsY ? moved.y : 0), 2);
        EXPECT_EQ (Shape (score, kTrack, c.type), fullShape) << "the full score draws it where it was";

        EXPECT_EQ (score.GetUndoCount(), 1);
        EXPECT_EQ (part->GetUndoCount(), 0);
        const auto fullAfter = DocumentXml (score), partAfter = DocumentXml (*part);
        EXPECT_NE (fullAfter, fullBefore) << "the full score's item keeps the part offsets";
        UndoTask();
        EXPECT_EQ (DocumentXml (score), fullBefore);
        EXPECT_EQ (DocumentXml (*part), partBefore);
        EXPECT_EQ (Shape (*part, 0, c.type), partShape);
        RedoTask();
        EXPECT_EQ (DocumentXml (score), fullAfter);
        EXPECT_EQ (DocumentXml (*part), partAfter);
        EXPECT_EQ (Shape (*part, 0, c.type), after);
        UndoTask();
        score.RemoveLastTask();
        ASSERT_EQ (score.GetUndoCount(), 0);
    }
}

// Items that move their part offsets in a part view hand them to the full score's item,
// one undo step there.
TEST_F (PartViewSpanDrag, TheFullScoresItemTakesThePartOffsetsOfOtherSpanners)
{
    const std::pair<int, int> cases[] = {
        { ItemType::kDynamic, kWholeItem },
        { ItemType::kHairpin, kWholeItem },
        { ItemType::kBend, kWholeItem },
        { ItemType::kBend, CTieType::kEndHandle },
        { ItemType::kBarre, kWholeItem },
        { ItemType::kBarre, 1 },
        { ItemType::kPedal, kWholeItem },
        { ItemType::kPedal, CTieType::kEndHandle },
        { ItemType::kGroup, kWholeItem },
        { ItemType::kGroup, 0 },
    };
    // The record as bytes (not every one of these writes its part offsets to a file).
    const auto bytes = [] (CScore& s, int t, int type)
    {
        const auto* i = Items (s, t, 2, type).at (0);
        const auto* b = reinterpret_cast<const uint8_t*> (i);
        return std::vector<uint8_t> (b, b + i->size);
    };
    for (const auto& [type, hitPart] : cases)
    {
        SCOPED_TRACE (testing::Message() << "type " << type << " part " << hitPart);
        ASSERT_EQ (Items (*part, 0, 2, type).size(), 1u);
        const auto fullBefore = bytes (score, kTrack, type), partBefore = bytes (*part, 0, type);
        {
            CDragTask task (THit (true, hitPart));
            auto* pressed = Items (*part, 0, 2, type)[0];
            part->SetCurrent (0, 2, 0);
            ASSERT_TRUE (task.BeginGesture (part, "Drag", pressed, true));
            task.MouseDown ({ 300, 200 }, pressed);
            task.MouseDrag ({ 340, 200 });
            task.MouseDrag ({ 350, 224 });
            task.MouseUp ({ 350, 224 });
        }
        ASSERT_EQ (score.GetUndoCount(), 1);
        const auto partAfter = bytes (*part, 0, type);
        EXPECT_NE (partAfter, partBefore) << "the part's item moved";
        // The full score's item takes the part offsets, and only them.
        auto expected = fullBefore;
        auto& probe = *reinterpret_cast<CBarItem*> (expected.data());
        probe.Ops().CopyPartOffsets (probe, Items (*part, 0, 2, type)[0]);
        EXPECT_NE (expected, fullBefore);
        EXPECT_EQ (bytes (score, kTrack, type), expected);
        UndoTask();
        EXPECT_EQ (bytes (score, kTrack, type), fullBefore);
        EXPECT_EQ (bytes (*part, 0, type), partBefore);
        RedoTask();
        EXPECT_EQ (bytes (*part, 0, type), partAfter);
        EXPECT_EQ (bytes (score, kTrack, type), expected);
        UndoTask();
        score.RemoveLastTask();
    }
}

// The number of a tuplet keeps its place in a part: dragging it there changes nothing and
// leaves no step.
TEST_F (PartViewSpanDrag, ATupletsNumberDraggedInThePartLeavesNoStep)
{
    const auto fullBefore = DocumentXml (score), partBefore = DocumentXml (*part);
    {
        CDragTask task (THit (true, 4));
        auto* pressed = &Span (*part, 0, ItemType::kTuplet);
        ASSERT_TRUE (task.BeginGesture (part, "Drag", pressed, true));
        task.MouseDown ({ 300, 200 }, pressed);
        task.MouseDrag ({ 340, 230 });
        task.MouseUp ({ 340, 230 });
    }
    EXPECT_EQ (score.GetUndoCount(), 0);
    EXPECT_EQ (DocumentXml (score), fullBefore);
    EXPECT_EQ (DocumentXml (*part), partBefore);
}

// A part built again from the full score draws the part offsets a drag stored there.
// A drag in the part view, the slur's end and the tuplet's hooks far either way: a part
// built again draws what the part view showed (a hook dragged past the bracket keeps the
// tuplet on its side; only Flip turns it).
TEST_F (PartViewSpanDrag, APartBuiltAgainDrawsTheStoredOffsets)
{
    const struct
    {
        int type, hitPart, dy;
    } cases[] = { { ItemType::kSlur, CTieType::kEndHandle, 30 }, { ItemType::kTuplet, 3, 400 },
                  { ItemType::kTuplet, 0, -400 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "type " << c.type << " part " << c.hitPart << " dy " << c.dy);
        {
            CDragTask task (THit (true, c.hitPart));
            auto* pressed = &Span (*part, 0, c.type);
            part->SetCurrent (0, 1, 0);
            ASSERT_TRUE (task.BeginGesture (part, "Drag", pressed, true));
            task.MouseDown ({ 300, 200 }, pressed);
            task.MouseDrag ({ 340, 200 + c.dy });
            task.MouseUp ({ 340, 200 + c.dy });
        }
        const auto shown = Shape (*part, 0, c.type);
        RebuildPart();
        EXPECT_EQ (Shape (*part, 0, c.type), shown);
    }
}
} // namespace

#include "edit/NoteCommandTasks.h"
#include "util/CommandIds.h"

#include <map>

namespace
{
// Direction (Flip Direction) on the part view's slur and tie turns them in the part only:
// the full score's items keep their side and take the part fields, a part built again
// shows them turned, and undo puts both documents back.
TEST_F (PartViewSpanDrag, DirectionInThePartTurnsThePartsSlurAndTieOnly)
{
    std::map<juce::String, TEditTaskMaker> makers;
    InstallNoteCommandTasks ([&makers] (const juce::String& name, TEditTaskMaker make) { makers[name] = std::move (make); });
    const auto fullBefore = DocumentXml (score);
    const bool slurAbove = static_cast<CSlur&> (Span (score, kTrack, ItemType::kSlur)).IsAbove();
    const int tieHeight = static_cast<CTie&> (Span (score, kTrack, ItemType::kTie)).height;
    ASSERT_NE (tieHeight, 0);
    const auto drawnHeight = [] (CScore& s, int t)
    { return static_cast<CTie&> (Span (s, t, ItemType::kTie)).Piece (CCellItemContext (*s.GetTrkBar (t, 1))).height; };
    ASSERT_EQ (drawnHeight (*part, 0), tieHeight);
    const auto tieY = [] (CScore& s, int t)
    {
        TPoint start, end;
        Span (s, t, ItemType::kTie).GetAnchorPoints (start, end, CCellItemContext (*s.GetTrkBar (t, 1)));
        return start.y;
    };
    const int partTieY = tieY (*part, 0);

    auto* cell = part->GetTrkBar (0, 1);
    for (int type : { ItemType::kSlur, ItemType::kTie })
    {
        auto& item = Span (*part, 0, type);
        part->GetSelection().ExtendBounds (item, -1, cell);
        item.Ops().SelectAll (item);
    }
    auto task = makers.at ("CFlipTask") (*part, "Flip Direction", cmd::FlipDirection, 0);
    ASSERT_NE (task, nullptr);
    CUndoList (*part).DoTask (std::move (task));
    ASSERT_EQ (score.GetUndoCount(), 1) << "one step, on the full score's list";

    const auto& fullSlur = static_cast<CSlur&> (Span (score, kTrack, ItemType::kSlur));
    const auto& fullTie = static_cast<CTie&> (Span (score, kTrack, ItemType::kTie));
    EXPECT_EQ (fullSlur.IsAbove(), slurAbove) << "the full score keeps its side";
    EXPECT_EQ (fullTie.height, tieHeight);
    EXPECT_NE (fullSlur.childOffsets[CSlur::kPartFlipped], 0) << "and holds the part's flip";
    EXPECT_EQ (static_cast<CSlur&> (Span (*part, 0, ItemType::kSlur)).IsAbove(), ! slurAbove);
    EXPECT_EQ (drawnHeight (*part, 0), -tieHeight);
    const auto partSlurShape = Shape (*part, 0, ItemType::kSlur);
    const int flippedTieY = tieY (*part, 0);
    EXPECT_NE (flippedTieY, partTieY) << "the tie's end moves to the heads' other side";

    // A part built again from the full score draws the same.
    RebuildPart();
    EXPECT_EQ (static_cast<CSlur&> (Span (*part, 0, ItemType::kSlur)).IsAbove(), ! slurAbove);
    EXPECT_EQ (Shape (*part, 0, ItemType::kSlur), partSlurShape);
    EXPECT_EQ (drawnHeight (*part, 0), -tieHeight);
    EXPECT_EQ (tieY (*part, 0), flippedTieY);

    // Undo puts the full score back; the part built from it has its old slur and tie.
    CUndoList (*part).Undo();
    EXPECT_EQ (DocumentXml (score), fullBefore);
    RebuildPart();
    EXPECT_EQ (static_cast<CSlur&> (Span (*part, 0, ItemType::kSlur)).IsAbove(), slurAbove);
    EXPECT_EQ (drawnHeight (*part, 0), tieHeight);
    EXPECT_EQ (tieY (*part, 0), partTieY);
}
} // namespace

namespace
{
// Notes > Direction on a tuplet turns it to the other side of its notes; on a pedal it
// moves the pedal line to the other side of the staff. In the full score the item itself
// turns. In the part view a tuplet turns in the part only (the full score's takes the part
// height, and a part built again turns it too); a pedal, which has no part side, turns in
// both. Undo puts the full score back.
TEST_F (PartViewSpanDrag, DirectionTurnsTupletsAndPedals)
{
    std::map<juce::String, TEditTaskMaker> makers;
    InstallNoteCommandTasks ([&makers] (const juce::String& name, TEditTaskMaker make) { makers[name] = std::move (make); });
    const auto item = [] (CScore& s, int t, int type) -> CTieType&
    { return static_cast<CTieType&> (*Items (s, t, type == ItemType::kPedal ? 2 : 1, type).at (0)); };
    const auto above = [&item] (CScore& s, int t, int type)
    {
        auto& i = item (s, t, type);
        if (type == ItemType::kPedal)
            return i.AboveBit();
        return static_cast<CTuplet&> (i).DrawnHeight (CCellItemContext (*s.GetTrkBar (t, 1))) > 0;
    };
    const auto flip = [&] (CScore& doc, int t, int type)
    {
        auto& i = item (doc, t, type);
        doc.GetSelection().DeselectAll();
        doc.GetSelection().ExtendBounds (i, -1, doc.GetTrkBar (t, type == ItemType::kPedal ? 2 : 1));
        i.Ops().SelectAll (i);
        auto task = makers.at ("CFlipTask") (doc, "Flip Direction", cmd::FlipDirection, 0);
        ASSERT_NE (task, nullptr);
        CUndoList (doc).DoTask (std::move (task));
        ASSERT_EQ (score.GetUndoCount(), 1) << "one step, on the full score's list";
    };
    for (const int type : { ItemType::kTuplet, ItemType::kPedal })
    {
        SCOPED_TRACE (type);
        const auto fullBefore = DocumentXml (score);
        // (The part places its tuplet by its own notes when it is built.)
        const bool wasAbove = above (score, kTrack, type), partWasAbove = above (*part, 0, type);

        // In the full score.
        score.MakeCurrent();
        ASSERT_NO_FATAL_FAILURE (flip (score, kTrack, type));
        EXPECT_EQ (above (score, kTrack, type), ! wasAbove);
        if (type == ItemType::kTuplet)
        {
            const auto& t = static_cast<CTuplet&> (item (score, kTrack, type));
            const auto notes = Items (score, kTrack, 1, ItemType::kNote);
            for (auto* n : notes)
                EXPECT_LT (t.startSPos, static_cast<CRawNote*> (n)->Head (0).sPos) << "placed below its notes";
        }
        CUndoList (score).Undo();
        EXPECT_EQ (DocumentXml (score), fullBefore);
        score.ClearUndoList();
        RebuildPart();

        // In the part view.
        ASSERT_NO_FATAL_FAILURE (flip (*part, 0, type));
        EXPECT_EQ (above (*part, 0, type), ! partWasAbove);
        const bool partOwn = type == ItemType::kTuplet;
        EXPECT_EQ (above (score, kTrack, type), partOwn ? wasAbove : ! wasAbove)
            << "the full score turns only where the part has no side of its own";
        if (partOwn)
            EXPECT_EQ (static_cast<CTuplet&> (item (score, kTrack, type)).childOffsets[4] > 0, ! partWasAbove)
                << "the full score's tuplet holds the part's side";
        std::vector<TPoint> partShape;
        if (type == ItemType::kTuplet)
            partShape = Shape (*part, 0, type);
        RebuildPart();
        EXPECT_EQ (above (*part, 0, type), ! partWasAbove) << "a part built again draws the same";
        if (type == ItemType::kTuplet)
            EXPECT_EQ (Shape (*part, 0, type), partShape);
        CUndoList (*part).Undo();
        EXPECT_EQ (DocumentXml (score), fullBefore);
        score.ClearUndoList();
        RebuildPart();
        EXPECT_EQ (above (*part, 0, type), partWasAbove);
    }
}

// A stem turned in the part view (Notes > Flip > Direction) is the part's own: the full
// score's note keeps its stem, and a part built again shows the turned stem with the tie
// and slur on the note's new side. Undo gives the full score back and the part built
// after it has the stem as before.
TEST_F (PartViewSpanDrag, AStemTurnedInThePartViewStaysTurnedInAPartBuiltAgain)
{
    std::map<juce::String, TEditTaskMaker> makers;
    InstallNoteCommandTasks ([&makers] (const juce::String& name, TEditTaskMaker make) { makers[name] = std::move (make); });
    const auto note = [] (CScore& s, int t, int k) -> CRawNote&
    { return static_cast<CRawNote&> (*Items (s, t, 1, ItemType::kNote).at ((size_t) k)); };
    const auto fullBefore = DocumentXml (score);
    const bool up = note (score, kTrack, 1).IsStemUp();
    ASSERT_EQ (note (*part, 0, 1).IsStemUp(), up);

    part->GetSelection().DeselectAll();
    auto& second = note (*part, 0, 1);
    part->GetSelection().ExtendBounds (second, -1, part->GetTrkBar (0, 1));
    second.Ops().SelectAll (second);
    auto task = makers.at ("CFlipTask") (*part, "Flip Direction", cmd::FlipDirection, 0);
    ASSERT_NE (task, nullptr);
    CUndoList (*part).DoTask (std::move (task));
    ASSERT_EQ (score.GetUndoCount(), 1) << "one step, on the full score's list";
    EXPECT_EQ (note (*part, 0, 1).IsStemUp(), ! up);
    EXPECT_EQ (note (score, kTrack, 1).IsStemUp(), up) << "the full score's note keeps its stem";
    const bool tieAbove = Span (*part, 0, ItemType::kTie).IsAbove();

    RebuildPart();
    EXPECT_EQ (note (*part, 0, 1).IsStemUp(), ! up) << "a part built again keeps the turned stem";
    EXPECT_EQ (note (*part, 0, 0).IsStemUp(), note (score, kTrack, 0).IsStemUp()) << "and only that one";
    EXPECT_EQ (Span (*part, 0, ItemType::kTie).IsAbove(), tieAbove);
    EXPECT_EQ (Items (*part, 0, 1, ItemType::kItemAltered).size(), 0u) << "the alteration leaves the part";

    CUndoList (*part).Undo();
    EXPECT_EQ (DocumentXml (score), fullBefore);
    score.ClearUndoList();
    RebuildPart();
    EXPECT_EQ (note (*part, 0, 1).IsStemUp(), up);
}
// A stem dragged longer, then through its note, in the part view is the part's own too:
// one step on the full score's list, the full score's note as it was, and a part built
// again shows the dragged direction and height. Undo turns the shown part's note back and
// gives the full score back.
TEST_F (PartViewSpanDrag, AStemDraggedInThePartViewKeepsItsDirectionAndHeightInAPartBuiltAgain)
{
    const auto note = [] (CScore& s, int t) -> CNote&
    { return static_cast<CNote&> (*Items (s, t, 1, ItemType::kNote).at (1)); };
    const auto fullBefore = DocumentXml (score);
    const bool up = note (score, kTrack).IsStemUp();
    const int height = note (score, kTrack).GetStemHeight();
    ASSERT_EQ (note (*part, 0).IsStemUp(), up);
    ASSERT_EQ (note (*part, 0).GetStemHeight(), height);

    struct Case
    {
        const char* what;
        int quarters; // the pointer's distance from the head along the stem, in quarter spaces
        bool flips;
    };
    const Case cases[] = { { "lengthened", 26, false }, { "through the note", -8, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto* pressed = &note (*part, 0);
        const CCellItemContext ctx (*part->GetTrkBar (0, 1));
        const int space = ctx.GetSpaceSize();
        const auto stem = pressed->GetStemGeometry (0, ctx);
        const int out = up ? -1 : 1;
        const juce::Point<int> from (stem.x + 1, stem.y1 + 1 + out * space), to (stem.x + 1, stem.y1 + 1 + out * c.quarters * space / 4);
        {
            // The pane drops the task at the release (the step is the full score's).
            CDragStemTask task;
            part->SetCurrent (0, 1, pressed->clock);
            ASSERT_TRUE (task.BeginGesture (part, "Drag Stem", pressed, true));
            task.MouseDown (from, pressed);
            task.MouseDrag ((from + to) / 2);
            task.MouseDrag (to);
            task.MouseUp (to);
        }
        ASSERT_EQ (score.GetUndoCount(), 1) << "one step, on the full score's list";
        const bool draggedUp = note (*part, 0).IsStemUp();
        const int draggedHeight = note (*part, 0).GetStemHeight();
        EXPECT_EQ (draggedUp, c.flips ? ! up : up);
        if (! c.flips)
            EXPECT_GT (draggedHeight, height);
        EXPECT_EQ (note (score, kTrack).IsStemUp(), up) << "the full score's note keeps its stem";
        EXPECT_EQ (note (score, kTrack).GetStemHeight(), height);

        RebuildPart();
        EXPECT_EQ (note (*part, 0).IsStemUp(), draggedUp) << "a part built again keeps the dragged stem";
        EXPECT_EQ (note (*part, 0).GetStemHeight(), draggedHeight);

        CUndoList (score).Undo();
        EXPECT_EQ (DocumentXml (score), fullBefore);
        EXPECT_EQ (note (*part, 0).IsStemUp(), up) << "undo turns the shown part's note back";
        EXPECT_EQ (note (*part, 0).GetStemHeight(), height);
        CUndoList (score).Redo();
        EXPECT_EQ (note (*part, 0).IsStemUp(), draggedUp) << "and redo again";
        EXPECT_EQ (note (*part, 0).GetStemHeight(), draggedHeight);
        CUndoList (score).Undo();
        score.ClearUndoList();
        RebuildPart();
        EXPECT_EQ (note (*part, 0).IsStemUp(), up);
        EXPECT_EQ (note (*part, 0).GetStemHeight(), height);
    }
}
} // namespace
