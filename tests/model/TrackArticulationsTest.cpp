/*
 * Checks how a track's articulation table, expression table and volume controller are applied to
 * the items already in its cells. The fixture fills the track with five items whose playback data
 * differ from those settings, and its hooks record every question and every cell save. The tests
 * then accept, refuse, remove the difference or take the controllers away, and compare the
 * returned number of changes with the items and the records.
 */
#include "ModelTestSupport.h"

#include "items/Dynamic.h"
#include "items/Expression.h"
#include "items/Hairpin.h"
#include "items/Note.h"
#include "items/Slur.h"

#include <cstring>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// One track of two measures: a note with a staccato-type mark (kind 16) in measure 0, and
// a controller dynamic, a hairpin, a slur and a "pizz" expression in measure 1.
class TrackArticulations : public ModelTest
{
protected:
    CScore s;
    std::vector<juce::String> questions;
    std::vector<std::pair<int, int>> saves;
    // The reply of the ask hook. The hook reads it when it is called, so a test can still change
    // it after SetUp.
    bool answer = true;
    TArticulationHooks hooks;

    // The tables are set first and the items are then given other values, so that each item has
    // something to replace. A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        ModelTest::SetUp();
        s.BuildEmpty (1, 2);
        CTrack& t = s.GetTracks()[0];
        t.volumeController = 11;
        t.articulationTable.entries[0].velValue = 90;
        t.expressionTable.entries[3].voiceNumber = 2; // "pizz"
        t.expressionTable.entries[3].keySwitch0 = 36;
        t.expressionTable.entries[3].ctrlNum0 = 4;
        t.expressionTable.entries[3].ctrlValue0 = 99;
        t.expressionTable.entries[5].offsetClock0 = -5; // "slur"
        t.expressionTable.entries[5].durValue = 80;

        auto& first = s.GetTrkBar (0, 0)->Items();
        TItem note (144, 0);
        static_cast<CNote&> (*note.Bar()).headCount = 1;
        // The mark is added through the pointer returned by the insertion, which stands for the
        // note in the cell, and not through the local item.
        auto* n = static_cast<CRawHead*> (first.InsertItemSorted (*note));
        TNoteMark mark;
        // The whole mark is cleared before Init, so no byte of it is left undetermined.
        std::memset (&mark, 0, sizeof (mark));
        mark.Init (16, 0);
        // The table entry is copied and then changed in one field, so 50 against 90 is the only
        // difference that can count.
        mark.playback = t.articulationTable.entries[0];
        mark.playback.velValue = 50;
        ASSERT_NE (CRawHead::AddMark (first, n, mark), nullptr);

        auto& second = s.GetTrkBar (0, 1)->Items();
        TItem dynamic (CDynamic::kType, 0);
        static_cast<CDynamic&> (*dynamic.Bar()).playType = 1;
        static_cast<CDynamic&> (*dynamic.Bar()).ctrl = 7;
        second.InsertItemSorted (*dynamic);
        TItem hairpin (CHairpin::kType, 240);
        static_cast<CHairpin&> (*hairpin.Bar()).playType = 1;
        second.InsertItemSorted (*hairpin);
        TItem slur (27, 480);
        second.InsertItemSorted (*slur);
        TExprDefinition def{};
        def.SetName ("Pizz");
        TItem e (CExpression::kType, 960);
        auto* expression = static_cast<CExpression*> (second.InsertItemSorted (*e));
        // The definition is applied to the expression already in the cell. Its name, "Pizz", is
        // what leads to entry 3 of the expression table in the tests.
        ASSERT_NE (ApplyDefinition (second, expression, def), nullptr);

        hooks.ask = [this] (const juce::String& q)
        {
            questions.push_back (q);
            return answer;
        };
        hooks.saveCell = [this] (int track, int bar)
        {
            saves.emplace_back (track, bar);
            return true;
        };
    }

    // Gives the first live item of the type, or null when there is none. The tests use the result
    // unchecked, so they may only ask for items they know to be there.
    CBarItem* Find (int bar, int type)
    {
        auto& items = s.GetTrkBar (0, bar)->Items();
        for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
            if (i->type == type)
                return i;
        return nullptr;
    }
    // The items are only marked as deleted, not taken out, so the walk can go on from the item
    // just marked.
    void Empty (int bar)
    {
        auto& items = s.GetTrkBar (0, bar)->Items();
        for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
            i->MarkDeleted();
    }
    const TNoteMark& Mark() { return *static_cast<CRawHead*> (Find (0, 144))->GetMark (0); }
};
} // namespace

TEST_F (TrackArticulations, YesReplacesEveryKindAndSavesEachCellOnce)
{
    // The five changes are the mark, the dynamic, the hairpin, the slur and the expression.
    EXPECT_EQ (s.ApplyTrackArticulations (0, hooks), 5);
    ASSERT_EQ (questions.size(), 1u);
    EXPECT_EQ (questions[0], "Do you wish to replace the current track's\narticulations and volume controllers with "
                             "the new defaults?");
    // Measure 1 has four changed items but appears once, and the cells are saved in measure order.
    EXPECT_EQ (saves, (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}}));
    // The unary plus promotes a narrow integer to int, so a failure shows it as a number.
    EXPECT_EQ (+Mark().playback.velValue, 90);
    EXPECT_EQ (+static_cast<CDynamic*> (Find (1, CDynamic::kType))->ctrl, 11);
    EXPECT_EQ (+static_cast<CHairpin*> (Find (1, CHairpin::kType))->controller, 11);
    const auto& slur = *static_cast<CSlur*> (Find (1, 27));
    EXPECT_EQ (+slur.playback.index, 10);
    // Entry 5 of the expression table supplies both values: its offset of -5 and its duration
    // value of 80.
    EXPECT_EQ (+slur.endOffsetClock, -5);
    EXPECT_EQ (+slur.notePct, 80);
    const auto& expression = *static_cast<CExpression*> (Find (1, CExpression::kType));
    EXPECT_EQ (+expression.data.voiceSlot, 2);
    EXPECT_EQ (+expression.data.ksPitch, 36);
    EXPECT_EQ (+expression.data.ctrlNum, 4);
    EXPECT_EQ (+expression.data.ctrlValue, 99);
    EXPECT_TRUE (expression.IsChanged());
}

TEST_F (TrackArticulations, NoChangesNothingAndSavesNothing)
{
    answer = false;
    // Track -1 gets as far as the question, unlike the index out of range in the last test.
    EXPECT_EQ (s.ApplyTrackArticulations (-1, hooks), 0);
    EXPECT_EQ (questions.size(), 1u);
    EXPECT_TRUE (saves.empty());
    EXPECT_EQ (+Mark().playback.velValue, 50);
    EXPECT_EQ (+static_cast<CDynamic*> (Find (1, CDynamic::kType))->ctrl, 7);
    EXPECT_EQ (+static_cast<CExpression*> (Find (1, CExpression::kType))->data.voiceSlot, 0);
}

TEST_F (TrackArticulations, MarksEqualToTheTableAskNothing)
{
    // Only the note's measure: its mark already equals the table.
    Empty (1);
    // With the whole entry copied nothing differs, so there is nothing to ask about and no cell to
    // save.
    static_cast<CRawHead*> (Find (0, 144))->GetMark (0)->playback = s.GetTracks()[0].articulationTable.entries[0];
    EXPECT_EQ (s.ApplyTrackArticulations (0, hooks), 0);
    EXPECT_TRUE (questions.empty());
    EXPECT_TRUE (saves.empty());
}

TEST_F (TrackArticulations, VelocityDynamicsAndTracksWithoutControllersStayAlone)
{
    Empty (0);
    // Play type 0 takes the dynamic out of the replacement, so its controller stays 7.
    static_cast<CDynamic*> (Find (1, CDynamic::kType))->playType = 0;
    s.GetTracks()[0].volumeController = -1;
    // With -1 as the track's controller the instrument is asked instead. It has none for voice 0
    // and 3 for other voices, so a 3 in the hairpin would mean that the wrong voice was used.
    hooks.instrumentController = [] (const CTrack&, int voice) { return voice == 0 ? -1 : 3; };
    // Only the slur and the expression change; the hairpin's voice has no controller.
    EXPECT_EQ (s.ApplyTrackArticulations (0, hooks), 2);
    EXPECT_EQ (+static_cast<CDynamic*> (Find (1, CDynamic::kType))->ctrl, 7);
    EXPECT_EQ (+static_cast<CHairpin*> (Find (1, CHairpin::kType))->controller, 7);
    // A track out of range changes nothing.
    EXPECT_EQ (s.ApplyTrackArticulations (5, hooks), 0);
}
