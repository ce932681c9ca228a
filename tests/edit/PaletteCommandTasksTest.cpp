// The palette commands on the selection: Add Mark from the ornament, articulation, jazz and
// guitar palettes, each one undo step that gives the notes back byte for byte.

#include "EditFixture.h"

#include "edit/PaletteCommandTasks.h"
#include "edit/SymbolMenu.h"
#include "edit/UndoList.h"
#include "items/NoteMark.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "util/CommandIds.h"
#include "widgets/ToolState.h"

#include <map>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// Runs edit tasks on the fixture's score and checks both their effect and their undo. SetUp
// collects the makers by slot name; Run looks one up, builds the task, gives it to an undo list
// and reports whether exactly one step was added. The mark and pitch tasks act on the selection,
// and the common mark command also reads ToolState, so both have to be set before Run. Undo is
// judged by comparing the ScoreXml text taken before the task with the text after it.
class PaletteCommandTasksTest : public EditTest
{
protected:
    std::map<juce::String, TEditTaskMaker> makers;

    void SetUp() override
    {
        EditTest::SetUp();
        InstallPaletteCommandTasks ([this] (const juce::String& name, TEditTaskMaker maker) { makers[name] = maker; });
    }
    // Runs the slot's task as the dispatcher does; true when it pushed one undo step.
    bool Run (const juce::String& slot, const juce::String& name, int cmd, int param = 0)
    {
        // Checked before the lookup, because operator[] on the map would add an empty maker for an
        // unknown slot.
        if (makers.count (slot) == 0)
            return false;
        // The result is the growth of the undo list, not what the task did to the score: from 0 to
        // 1 gives true, while staying at 0 gives false.
        const int before = score.GetUndoCount();
        CUndoList (score).DoTask (makers[slot](score, name, cmd, param));
        return score.GetUndoCount() == before + 1;
    }
    // The kinds of the marks of the first item of a type in a cell.
    std::vector<int> Marks (int t, int b, int code = ItemType::kNote)
    {
        std::vector<int> kinds;
        // Only the first item counts. A cell without such an item gives the same empty list as an
        // item without marks.
        auto items = Items (score, t, b, code);
        if (items.empty())
            return kinds;
        // The cast is unchecked, so code must name an item type that is a CRawHead; the tests here
        // pass notes and rests.
        const auto& head = static_cast<const CRawHead&> (*items[0]);
        for (int i = 0; i < head.GetMarkCount(); ++i)
            kinds.push_back (head.GetMark (i)->kind);
        return kinds;
    }
};

using Kinds = std::vector<int>;

TEST_F (PaletteCommandTasksTest, APaletteRowsMarkGoesOnEverySelectedNoteAndUndoesInOneStep)
{
    struct Case
    {
        // id is a palette's first command plus the row, kind the number the mark must carry in the
        // score. Row 9 of the articulations gives kind 25 and row 26 gives kind 39.
        int id, kind;
    };
    // Staccato and fermata of the articulations, the first trill and finger 1 of the
    // ornaments, the jazz palette's plop.
    for (const auto c : {Case{cmd::ArticulationPalette + 9, 25}, Case{cmd::ArticulationPalette + 26, 39},
                         Case{cmd::OrnamentPalette, 0}, Case{cmd::OrnamentPalette + 8, 8}, Case{cmd::JazzPalette, 70}})
    {
        const auto before = ScoreXml (score);
        // Select adds to what is already selected, as the two calls below rely on, so the previous
        // case's selection has to go first.
        score.GetSelection().DeselectAll();
        // The arguments run from track and bar to track and bar: here track 0, bars 0 to 1, and
        // next track 1, bar 2.
        Select (0, 0, 0, 1, ItemType::kNote);
        Select (1, 2, 1, 2, ItemType::kNote);
        ASSERT_TRUE (Run ("CAddMarkTask", "Add Mark", c.id)) << std::hex << c.id;
        // The newest step is the last in the list, hence the count minus one.
        EXPECT_EQ (CUndoList (score).GetTaskAt (score.GetUndoCount() - 1)->GetName(), "Add Mark");
        EXPECT_EQ (Marks (0, 0), Kinds{c.kind}) << std::hex << c.id;
        EXPECT_EQ (Marks (0, 1), Kinds{c.kind});
        EXPECT_EQ (Marks (1, 2), Kinds{c.kind});
        EXPECT_EQ (Marks (0, 2), Kinds{}) << "an unselected note takes no mark";
        EXPECT_EQ (Marks (1, 0), Kinds{});
        const auto marked = ScoreXml (score);
        CUndoList (score).Undo();
        EXPECT_EQ (ScoreXml (score), before) << std::hex << c.id;
        CUndoList (score).Redo();
        EXPECT_EQ (ScoreXml (score), marked);
        // Leaves the notes unmarked for the next case; otherwise Marks would return two kinds,
        // such as 25 and 39.
        CUndoList (score).Undo();
        score.ClearUndoList();
    }
}

TEST_F (PaletteCommandTasksTest, ANoteKeepsItsOneMarkOfAKindAndOtherKindsAreAdded)
{
    Select (0, 0, 0, 0, ItemType::kNote);
    ASSERT_TRUE (Run ("CAddMarkTask", "Add Mark", cmd::ArticulationPalette + 9));
    score.GetSelection().DeselectAll();
    // Selected afresh, so that the refusal below comes from the mark already there and not from an
    // empty selection.
    Select (0, 0, 0, 0, ItemType::kNote);
    const auto once = ScoreXml (score);
    EXPECT_FALSE (Run ("CAddMarkTask", "Add Mark", cmd::ArticulationPalette + 9)) << "no second staccato, no step";
    EXPECT_EQ (ScoreXml (score), once);
    score.GetSelection().DeselectAll();
    Select (0, 0, 0, 0, ItemType::kNote);
    ASSERT_TRUE (Run ("CAddMarkTask", "Add Mark", cmd::ArticulationPalette + 10));
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ (Marks (0, 0), (Kinds{25, 26}));
}

TEST_F (PaletteCommandTasksTest, ARestTakesOnlyTheMarksOfRests)
{
    score.GetTrkBar (0, 0)->AddItem (*TRecord (ItemType::kRest, 960));
    score.Relayout();
    // With no item type given, the selection takes both the note and the rest, so one run shows
    // the mark going to the first and passing over the second.
    Select (0, 0, 0, 0);
    ASSERT_TRUE (Run ("CAddMarkTask", "Add Mark", cmd::ArticulationPalette + 9));
    EXPECT_EQ (Marks (0, 0, ItemType::kRest), Kinds{}) << "no staccato on a rest";
    EXPECT_EQ (Marks (0, 0), Kinds{25});
    score.GetSelection().DeselectAll();
    // Only the rest is selected now, so the step that Run reports must come from the rest.
    Select (0, 0, 0, 0, ItemType::kRest);
    ASSERT_TRUE (Run ("CAddMarkTask", "Add Mark", cmd::ArticulationPalette + 26));
    EXPECT_EQ (Marks (0, 0, ItemType::kRest), Kinds{39}) << "a fermata on a rest";
}

TEST_F (PaletteCommandTasksTest, TheJazzAndGuitarToolsMarkThroughTheirCommonId)
{
    struct Case
    {
        // The tool goes in as the command's parameter, and the palette in ToolState decides what
        // it means: tool 1 is kind 71 for jazz but 101 for guitar.
        int palette, tool, kind;
    };
    // Jazz scoop; guitar index finger (fingering letter 1) and second string (number 1).
    for (const auto c : {Case{kPaletteJazz, 1, 71}, Case{kPaletteGuitar, 1, 101}, Case{kPaletteGuitar, 9, 109}})
    {
        auto& t = ToolState();
        t.mode = kModeInsert;
        t.panelTab = 0;
        t.palette = c.palette;
        t.tool = t.variant = c.tool;
        score.GetSelection().DeselectAll();
        Select (1, 1, 1, 1, ItemType::kNote);
        ASSERT_TRUE (Run ("CAddMarkTask", "Add Mark", cmd::AddMark, c.tool)) << c.palette << " " << c.tool;
        EXPECT_EQ (Marks (1, 1), Kinds{c.kind});
        CUndoList (score).Undo();
        score.ClearUndoList();
    }
}

TEST_F (PaletteCommandTasksTest, NothingToMarkMakesNoStep)
{
    const auto before = ScoreXml (score);
    // No selection; a row past the articulations; the common id from a palette without marks.
    EXPECT_FALSE (Run ("CAddMarkTask", "Add Mark", cmd::ArticulationPalette + 9));
    // From here a note is selected, so the two refusals that follow are due to the command and the
    // palette, not to a missing target.
    Select (0, 0, 0, 0, ItemType::kNote);
    EXPECT_FALSE (Run ("CAddMarkTask", "Add Mark", cmd::ArticulationPalette + 200));
    ToolState().palette = kPaletteClefs;
    EXPECT_FALSE (Run ("CAddMarkTask", "Add Mark", cmd::AddMark, 3));
    EXPECT_EQ (ScoreXml (score), before);
    EXPECT_EQ (score.GetUndoCount(), 0);
}
TEST_F (PaletteCommandTasksTest, ShowTracksTransposedMovesTheTransposingTracksAndUndoesToConcertPitch)
{
    // Set before the snapshot, so the interval is part of the state that Undo must bring back.
    score.GetTracks()[1].transposeSteps = 2;
    const auto before = ScoreXml (score);
    ASSERT_TRUE (Run ("CFlipTransposeTask", "Show Tracks Transposed", 4));
    EXPECT_TRUE (score.GetTransposed());
    // The switch shows in two places, the score's own state and a bit on the transposing track,
    // and both must change together.
    EXPECT_NE (score.GetTracks()[1].displayFlags & CTrack::kTransposed, 0);
    // The concert pitches are 72 and 75, so two steps up gives 74 and 77.
    EXPECT_EQ (Pitch (1, 0), 74) << "a track two steps up shows its notes two steps up";
    EXPECT_EQ (Pitch (1, 3), 77);
    EXPECT_EQ (Pitch (0, 0), 60) << "a track that does not transpose keeps its notes";
    const auto written = ScoreXml (score);
    CUndoList (score).Undo();
    EXPECT_FALSE (score.GetTransposed());
    EXPECT_EQ (score.GetTracks()[1].displayFlags & CTrack::kTransposed, 0);
    EXPECT_EQ (ScoreXml (score), before);
    CUndoList (score).Redo();
    EXPECT_TRUE (score.GetTransposed());
    EXPECT_EQ (ScoreXml (score), written);
    // Toggling again is a step of its own back to concert pitch.
    ASSERT_TRUE (Run ("CFlipTransposeTask", "Show Tracks Transposed", 4));
    EXPECT_FALSE (score.GetTransposed());
    EXPECT_EQ (Pitch (1, 0), 72);
}
TEST_F (PaletteCommandTasksTest, ChangeNotePitchGivesADrumNoteTheMapsPlaceOfThePitch)
{
    auto& drums = *score.GetTrack (0);
    drums.trackType = CTrack::kDrumTrack;
    // Empties the map, so that the entry set below is the only one that can match.
    for (auto& part : drums.drumMap)
        part = TDrumPart {};
    // The first three values are pitch, head type and staff position, as the checks below read
    // them. The entry sits at index 2 but has pitch 42, so the task has to find it by pitch, not
    // by index.
    drums.drumMap[2] = TDrumPart {42, 6, 5, 0, 9}; // closed hi-hat: a cross head above the staff
    const auto before = ScoreXml (score);
    // Covers bar 0 of both tracks, so the note on track 1 shows what happens outside a drum track.
    Select (0, 0, 1, 0, ItemType::kNote);
    ASSERT_TRUE (Run ("CChangeDrumPitchTask", "Change Note Pitch", cmd::ChangeDrumPitch, 42));
    auto& head = static_cast<CRawNote&> (*Items (score, 0, 0, ItemType::kNote)[0]).Head (0);
    EXPECT_EQ (head.pitch, 42);
    EXPECT_EQ (head.sPos, 5);
    EXPECT_EQ (head.GetHeadType(), 6);
    EXPECT_EQ (Pitch (1, 0), 72) << "a note of a track that is no drum track keeps its pitch";
    EXPECT_EQ (Pitch (0, 1), 61) << "an unselected drum note keeps its pitch";
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
    // MIDI pitches run from 0 to 127, so 128 and -1 are the nearest values outside the range.
    EXPECT_FALSE (Run ("CChangeDrumPitchTask", "Change Note Pitch", cmd::ChangeDrumPitch, 128)) << "no such pitch";
    EXPECT_FALSE (Run ("CChangeDrumPitchTask", "Change Note Pitch", cmd::ChangeDrumPitch, -1));
}

TEST_F (PaletteCommandTasksTest, ADrumNotesContextMenuOffersTheMapsPitchesAsChangeNotePitch)
{
    auto& drums = *score.GetTrack (0);
    drums.trackType = CTrack::kDrumTrack;
    for (auto& part : drums.drumMap)
        part = TDrumPart {};
    drums.drumMap[0] = TDrumPart {36, 0, -6, 0, 9};
    drums.drumMap[1] = TDrumPart {38, 0, 1, 0, 9};
    auto& note = *Items (score, 0, 0, ItemType::kNote)[0];
    juce::PopupMenu menu;
    AddDrumPitchMenu (score, note, menu);
    ASSERT_GT (menu.getNumItems(), 0);
    // The iterator does not enter submenus by default. The pitches are in a submenu, so they are
    // counted there and not at the top level.
    juce::PopupMenu::MenuItemIterator it (menu);
    int entries = 0;
    while (it.next())
        if (auto* sub = it.getItem().subMenu.get())
            entries = sub->getNumItems();
    EXPECT_EQ (entries, 2);
    juce::PopupMenu none;
    AddDrumPitchMenu (score, *Items (score, 1, 0, ItemType::kNote)[0], none);
    EXPECT_EQ (none.getNumItems(), 0) << "not on a track that is no drum track";

    int ran = -1, param = -1;
    // The menu id is the first drum id plus the pitch itself, not the entry's index: 38 sits at
    // map index 1, yet comes back as parameter 38. The callback only stores what it gets, so no
    // note changes here.
    ASSERT_TRUE (ApplySymbolMenuChoice (score, note, SymbolMenuId::kFirstDrumPitch + 38, [&] (int id, int p) {
        ran = id;
        param = p;
    }));
    EXPECT_EQ (ran, cmd::ChangeDrumPitch);
    EXPECT_EQ (param, 38);
}
} // namespace
