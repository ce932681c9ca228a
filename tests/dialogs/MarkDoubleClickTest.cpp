// A double click on a mark of a note or rest on the page opens that mark's dialog, as the
// program wires it: the fermata over a rest its "Fermata Settings", an articulation of a
// note "Edit Articulation"; Done is one "Edit Mark" step.

#include "../edit/PagePaneFixture.h"
#include "../widgets/WidgetTestSupport.h"

#include "dialogs/ItemEditDialogs.h"
#include "dialogs/MarkDlgs.h"
#include "edit/ItemDialogs.h"
#include "edit/UndoList.h"
#include "items/NoteMark.h"
#include "items/RawHead.h"
#include "model/CellItemContext.h"
#include "model/TrkBar.h"

#include <cstring>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// Sends real mouse events to marks laid out on a page and records which item dialog the program
// asks for, without showing one. SetUp prepares the score and replaces the hook that runs item
// dialogs, so a double click ends in a lambda that notes the title and rectangle and lets the
// test's answer function act on the dialog. The number that function returns takes the place of
// the modal result. Tests then compare the recorded values, the undo count and the score itself.
class MarkDoubleClick : public PagePaneFixture
{
protected:
    juce::String shownTitle;
    juce::Rectangle<int> shownBeside;
    // Left empty, it makes the run hook return 0, which these tests use as Cancel.
    std::function<int (CDialog&)> answer;

    void SetUp() override
    {
        PagePaneFixture::SetUp();
        InstallItemEditDialogs ({nullptr, nullptr, nullptr});
        // Assigned after the installation, so this recorder is the hook in force whatever the
        // installation has put there.
        ItemDialogs().run = [this] (CDialog& dialog, const juce::String& title, juce::Rectangle<int> beside)
        {
            shownTitle = title;
            shownBeside = beside;
            return answer ? answer (dialog) : 0;
        };
        // A rest in (0, 1) with a fermata, an accent on the note of (1, 2).
        auto& cell = *score.GetTrkBar (0, 1);
        cell.MarkAllDeleted();
        cell.Compact();
        cell.AddItem (*TRecord (ItemType::kRest, 0, 0, 60, -1, 1));
        cell.RecalcClocks();
        score.Relayout();
        AddMark (0, 1, ItemType::kRest, kFermataMark);
        AddMark (1, 2, ItemType::kNote, 16);
        score.Relayout();
    }
    // Takes the first item of the type without a check, so the cell must hold one. Looking it up
    // afresh on each call avoids keeping a reference across an edit.
    CRawHead& Holder (int t, int b, int type) { return *static_cast<CRawHead*> (Items (score, t, b, type)[0]); }
    void AddMark (int t, int b, int type, int kind)
    {
        TNoteMark mark;
        std::memset (&mark, 0, sizeof (mark));
        mark.Init (kind, 0);
        // A fatal assertion inside a helper ends only the helper; the calling test runs on.
        ASSERT_NE (CRawHead::AddMark (score.GetTrkBar (t, b)->Items(), &Holder (t, b, type), mark), nullptr);
    }
    void DoubleClickMark (int t, int b, int type)
    {
        auto* cell = score.GetTrkBar (t, b);
        const CCellItemContext items (*cell);
        const auto p = Holder (t, b, type).GetMarkBounds (0, items).getCentre() + juce::Point<int> (1, 1);
        const juce::ModifierKeys mods (juce::ModifierKeys::leftButtonModifier);
        // The click count of 2 is what makes this one press a double click; no first click is
        // sent.
        pane.mouseDown (At (pane, p, mods, p, 2));
        pane.mouseUp (At (pane, p, {}, p, 2));
    }
};

TEST_F (MarkDoubleClick, TheFermataOfARestOpensItsSettingsAndDoneIsOneStep)
{
    answer = [] (CDialog& d)
    {
        auto& f = static_cast<CFermataDlg&> (d);
        f.play.setToggleState (true, juce::dontSendNotification);
        f.pause.SetValue (30);
        // A triggered click is delivered through the message queue, so the queue must be pumped
        // before the lambda returns and the dialog's fields are used.
        d.doneButton.triggerClick();
        pump (30);
        return 1;
    };
    DoubleClickMark (0, 1, ItemType::kRest);
    EXPECT_EQ (shownTitle, "Fermata Settings");
    ASSERT_EQ (score.GetUndoCount(), 1);
    EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo Edit Mark");
    EXPECT_EQ (Holder (0, 1, ItemType::kRest).GetMark (0)->playback.pauseValue, 30);
}

TEST_F (MarkDoubleClick, AnArticulationOpensItsDialogAndCancelLeavesTheScore)
{
    // With no answer set this opening counts as cancelled. It comes before the snapshot so that
    // anything a first opening lays out is not taken for an edit.
    DoubleClickMark (1, 2, ItemType::kNote); // laid out once, as drawn
    shownTitle = "";
    const auto before = ScoreXml (score);
    answer = [] (CDialog& d)
    {
        EXPECT_NE (dynamic_cast<CEditMarkDlg*> (&d), nullptr);
        return 0;
    };
    DoubleClickMark (1, 2, ItemType::kNote);
    EXPECT_EQ (shownTitle, "Edit Articulation");
    EXPECT_EQ (score.GetUndoCount(), 0);
    EXPECT_EQ (ScoreXml (score), before);
}

// Each mark's dialog opens beside the note or rest that holds the mark.
TEST_F (MarkDoubleClick, FermataAndArticulationDialogsOpenBesideTheirHolder)
{
    std::vector<const CScoreItem*> asked;
    ItemDialogs().itemRectOnScreen = [&] (juce::Rectangle<int>& out, const CScoreItem& item)
    {
        asked.push_back (&item);
        out = {100, 200, 30, 40};
        return true;
    };
    answer = [] (CDialog&) { return 0; };
    const struct
    {
        int track, bar, type;
        const char* title;
    } cases[] = {{0, 1, ItemType::kRest, "Fermata Settings"}, {1, 2, ItemType::kNote, "Edit Articulation"}};
    for (const auto& c : cases)
    {
        asked.clear();
        shownBeside = {};
        DoubleClickMark (c.track, c.bar, c.type);
        EXPECT_EQ (shownTitle, c.title);
        EXPECT_EQ (shownBeside, juce::Rectangle<int> (100, 200, 30, 40)) << c.title;
        ASSERT_FALSE (asked.empty()) << c.title;
        // The rectangle may be asked for more than once, so just the last request has to name the
        // holder.
        EXPECT_EQ (asked.back(), &Holder (c.track, c.bar, c.type)) << c.title;
    }
    EXPECT_EQ (score.GetUndoCount(), 0);
    // The hook refers to the local vector, so it has to go before the test returns.
    ItemDialogs().itemRectOnScreen = nullptr;
}
} // namespace
