// Item edit dialogs: a double-clicked dynamic or hairpin opens its dialog through its edit
// command; Done writes the dialog's values as one undo step, Cancel changes nothing, and
// "Change all of this type" reaches the same kind in the track or the score.

#include "EditFixture.h"

#include "edit/DynamicDlg.h"
#include "edit/HairpinDlg.h"
#include "edit/ItemDialogs.h"
#include "edit/SymbolMenu.h"
#include "items/Text.h"
#include "edit/UndoList.h"
#include "items/Dynamic.h"
#include "items/Hairpin.h"
#include "items/Tempo.h"
#include "edit/EditState.h"
#include "items/ItemOps.h"
#include "support/FakeItemContext.h"
#include "model/Bar.h"
#include "platform/Fonts.h"
#include "util/CommandIds.h"

#include <map>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
int Hairpin0Family = 0;

class ItemDialogsTest : public EditTest
{
protected:
    std::map<juce::String, std::function<std::unique_ptr<CScoreTask> (CScore&, const juce::String&, int, int)>> makers;
    std::vector<int> executed;
    juce::String shownTitle;
    juce::Rectangle<int> shownBeside;
    std::function<int (CDialog&)> answer; // what the "user" does in the dialog

    void SetUp() override
    {
        EditTest::SetUp();
        // Dynamics of kinds p (3), p, f (6) in track 0 measures 0, 1, 2 and p in track 1
        // measure 0; a crescendo in track 0 measures 0 and 3 and a decrescendo in 1.
        AddDynamic (0, 0, 3, 40);
        AddDynamic (0, 1, 3, 41);
        AddDynamic (0, 2, 6, 90);
        AddDynamic (1, 0, 3, 42);
        AddHairpin (0, 0, 0);
        AddHairpin (0, 3, 0);
        AddHairpin (0, 1, 1);
        Hairpin0Family = Hairpin (0, 0).font.family;
        InstallItemDialogs ({[this] (const juce::String& n, auto maker) { makers[n] = maker; },
                             [this] (int id, int param)
                             {
                                 executed.push_back (id);
                                 Run (id, param);
                             },
                             nullptr});
        ItemDialogs().run = [this] (CDialog& dialog, const juce::String& title, juce::Rectangle<int> beside)
        {
            shownTitle = title;
            shownBeside = beside;
            return answer ? answer (dialog) : 0;
        };
    }
    void AddDynamic (int t, int b, int kind, int value)
    {
        TRecord r (ItemType::kDynamic, 480);
        auto& d = static_cast<CDynamic&> (*r.Bar());
        d.index = (int16_t) kind;
        d.value = (int16_t) value;
        score.GetTrkBar (t, b)->AddItem (d);
    }
    void AddHairpin (int t, int b, int type)
    {
        TRecord r (ItemType::kHairpin, 960);
        auto& h = static_cast<CHairpin&> (*r.Bar());
        h.type = (int16_t) type;
        for (int k = 0; k < 7; ++k)
            h.values[k] = (int16_t) (50 + k);
        score.GetTrkBar (t, b)->AddItem (h);
    }
    // The dispatcher's part: the slot's task on the score, run as one step.
    void Run (int id, int param)
    {
        const juce::String slot = id == cmd::EditDynamic ? "CDynamicTask" : id == cmd::EditHairpin ? "CHairpinTask" : "";
        ASSERT_EQ (makers.count (slot), 1u) << id;
        const juce::String name = id == cmd::EditDynamic ? "Edit Dynamic" : "Edit Hairpin";
        CUndoList (score).DoTask (makers[slot] (score, name, id, param));
    }
    CDynamic& Dynamic (int t, int b) { return *static_cast<CDynamic*> (Items (score, t, b, ItemType::kDynamic).at (0)); }
    CHairpin& Hairpin (int t, int b) { return *static_cast<CHairpin*> (Items (score, t, b, ItemType::kHairpin).at (0)); }
    bool Open (CBarItem& item) { return EditState().openItemEditor && EditState().openItemEditor (score, item); }
};

TEST_F (ItemDialogsTest, DoneWritesTheDynamicAsOneStepAndUndoRestoresIt)
{
    const auto before = ScoreXml (score);
    // The dialog opens beside the item's rectangle on the screen.
    const CScoreItem* placed = nullptr;
    ItemDialogs().itemRectOnScreen = [&] (juce::Rectangle<int>& out, const CScoreItem& item)
    {
        placed = &item;
        out = {300, 200, 24, 18};
        return true;
    };
    answer = [] (CDialog& dialog)
    {
        auto& d = static_cast<CDynamicDlg&> (dialog);
        EXPECT_EQ (d.markButton.mark, 3);
        EXPECT_EQ (d.value.GetValue(), 40);
        d.markButton.mark = 7; // ff
        d.value.SetValue (100);
        d.opaque.setToggleState (true, juce::dontSendNotification);
        d.play.setToggleState (false, juce::dontSendNotification);
        d.controller.triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        EXPECT_FALSE (d.velocity.getToggleState()) << "the radios are exclusive";
        d.doneButton.triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        return 1;
    };
    ASSERT_TRUE (Open (Dynamic (0, 0)));
    EXPECT_EQ (executed, std::vector<int> {cmd::EditDynamic});
    EXPECT_EQ (shownTitle, "Edit Dynamic");
    EXPECT_EQ (shownBeside, juce::Rectangle<int> (300, 200, 24, 18));
    EXPECT_EQ (placed, &Dynamic (0, 0));
    auto& d = Dynamic (0, 0);
    EXPECT_EQ (d.index, 7);
    EXPECT_EQ (d.value, 100);
    EXPECT_EQ (d.opaque, 1);
    EXPECT_TRUE (d.IsMuted());
    EXPECT_EQ (d.playType, 1);
    EXPECT_EQ (Dynamic (0, 1).index, 3) << "no scope box: only the edited item";
    const auto after = ScoreXml (score);
    EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo Edit Dynamic");
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
    CUndoList (score).Redo();
    EXPECT_EQ (ScoreXml (score), after);
}

TEST_F (ItemDialogsTest, CancelLeavesTheScoreAsItWas)
{
    const auto before = ScoreXml (score);
    answer = [] (CDialog& dialog)
    {
        auto& d = static_cast<CDynamicDlg&> (dialog);
        d.markButton.mark = 9;
        d.parentheses.triggerClick(); // stored in the copy at once
        d.cancelButton.triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        return 0;
    };
    ASSERT_TRUE (Open (Dynamic (0, 0)));
    EXPECT_EQ (ScoreXml (score), before);
    EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo");
}

// The scope walk over boxes and "Include values": which dynamics take the new mark
// (ff) and which the new value (100), starting from the dynamic of track 0, measure 0.
TEST_F (ItemDialogsTest, ChangeAllOfThisTypeReachesExactlyTheSameKindInItsScope)
{
    struct Case
    {
        bool track, entire, values;
        // Marks and values of (0,0), (0,1), (0,2), (1,0) after the edit.
        std::array<int, 4> marks, levels;
    };
    const Case cases[] = {
        {false, false, true, {7, 3, 6, 3}, {100, 41, 90, 42}},
        {true, false, true, {7, 7, 6, 3}, {100, 100, 90, 42}},
        {true, false, false, {7, 7, 6, 3}, {100, 41, 90, 42}},
        {false, true, true, {7, 7, 6, 7}, {100, 100, 90, 100}},
        {false, true, false, {7, 7, 6, 7}, {100, 41, 90, 42}},
    };
    const std::pair<int, int> cells[] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}};
    for (const auto& c : cases)
    {
        answer = [&] (CDialog& dialog)
        {
            auto& d = static_cast<CDynamicDlg&> (dialog);
            EXPECT_FALSE (d.inThisTrack.getToggleState()) << "every dialog starts with the boxes off";
            EXPECT_TRUE (d.includeValues.getToggleState());
            d.markButton.mark = 7;
            d.value.SetValue (100);
            d.inThisTrack.setToggleState (c.track, juce::dontSendNotification);
            d.inEntireScore.setToggleState (c.entire, juce::dontSendNotification);
            d.includeValues.setToggleState (c.values, juce::dontSendNotification);
            d.doneButton.triggerClick();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
            return 1;
        };
        const auto before = ScoreXml (score);
        ASSERT_TRUE (Open (Dynamic (0, 0)));
        for (size_t k = 0; k < 4; ++k)
        {
            EXPECT_EQ (Dynamic (cells[k].first, cells[k].second).index, c.marks[k]) << k;
            EXPECT_EQ (Dynamic (cells[k].first, cells[k].second).value, c.levels[k]) << k;
        }
        CUndoList (score).Undo();
        EXPECT_EQ (ScoreXml (score), before) << "one step undoes the whole scope";
    }
}

TEST_F (ItemDialogsTest, TheHairpinDialogSetsItsLevelsAndTheScopeKeepsOtherKinds)
{
    Hairpin (0, 0).useText = 1;
    const auto before = ScoreXml (score);
    ItemDialogs().chooseFont = [] (int current, juce::Rectangle<int>)
    {
        EXPECT_EQ (current, Hairpin0Family);
        return 1;
    };
    answer = [] (CDialog& dialog)
    {
        auto& d = static_cast<CHairpinDlg&> (dialog);
        EXPECT_EQ (d.values[0].GetValue(), 50);
        EXPECT_TRUE (d.fontButton.isEnabled()) << "a hairpin in text form";
        d.fontButton.triggerClick();
        d.dashes.setToggleState (true, juce::dontSendNotification);
        for (int k = 0; k < 7; ++k)
            d.values[(size_t) k].SetValue (10 * k);
        d.inThisTrack.setToggleState (true, juce::dontSendNotification);
        d.doneButton.triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        return 1;
    };
    ASSERT_TRUE (Open (Hairpin (0, 0)));
    EXPECT_EQ (shownTitle, "Edit Hairpin");
    for (int k = 0; k < 7; ++k)
    {
        EXPECT_EQ (Hairpin (0, 0).values[k], 10 * k);
        EXPECT_EQ (Hairpin (0, 3).values[k], 10 * k) << "a crescendo of the track";
        EXPECT_EQ (Hairpin (0, 1).values[k], 50 + k) << "a decrescendo is another kind";
    }
    EXPECT_EQ (Hairpin (0, 0).font.family, 1);
    EXPECT_EQ (Hairpin (0, 0).hasDash, 1);
    EXPECT_EQ (Hairpin (0, 3).font.family, 1) << "the text settings go with the scope";
    EXPECT_EQ (Hairpin (0, 1).font.family, Hairpin0Family);
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
}

// Repeat Last Command replays an edit on whatever is current: another kind is left alone.
TEST_F (ItemDialogsTest, AnEditCommandOnAnotherKindIsAbandoned)
{
    const auto before = ScoreXml (score);
    bool shown = false;
    answer = [&] (CDialog&)
    {
        shown = true;
        return 1;
    };
    score.SetCurrent (0, 0, -1);
    score.GetCurrentPos().item = &Hairpin (0, 0);
    Run (cmd::EditDynamic, -1);
    score.GetCurrentPos().item = nullptr;
    Run (cmd::EditHairpin, -1);
    EXPECT_FALSE (shown);
    EXPECT_EQ (ScoreXml (score), before);
    // Items without an editor do not open one.
    EXPECT_FALSE (Open (*Items (score, 0, 0, ItemType::kNote).at (0)));
}

// Strokes on the data pane: handles dragged past the edges hold to 0..127; strokes either
// way set the same values; with Shift only the ends count; uncrossed handles keep theirs.
TEST_F (ItemDialogsTest, StrokesOnTheDataPaneSetTheHandles)
{
    std::array<CNumeric, 7> fields;
    for (auto& f : fields)
        f.SetRangeAndValue (64, 0, 127);
    CDataPane pane (fields);
    pane.setSize (340, 150); // baseline at 140
    const auto none = juce::ModifierKeys();
    auto grab = [&] (int handle, int y)
    {
        pane.Press (pane.HandleRect (handle).getCentre(), none);
        pane.DragTo ({pane.HandleRect (handle).getCentreX(), y});
        pane.Release();
        return fields[(size_t) handle].GetValue();
    };
    EXPECT_EQ (grab (0, -500), 127);
    EXPECT_EQ (grab (1, 900), 0);
    EXPECT_EQ (grab (2, 100), 40);

    auto stroke = [&] (int x0, int y0, int x1, int y1, juce::ModifierKeys mods, std::array<int, 7> start)
    {
        for (int k = 0; k < 7; ++k)
            fields[(size_t) k].SetValue (start[(size_t) k]);
        pane.Press ({x0, y0}, mods);
        pane.DragTo ({(x0 + x1) / 2, 20}); // a bend in the middle
        pane.DragTo ({x1, y1});
        pane.Release();
        std::array<int, 7> out {};
        for (int k = 0; k < 7; ++k)
            out[(size_t) k] = fields[(size_t) k].GetValue();
        return out;
    };
    const std::array<int, 7> mid {1, 1, 1, 1, 1, 1, 1};
    const auto rightward = stroke (0, 140, 339, 140, none, mid);
    const auto leftward = stroke (339, 140, 0, 140, none, mid);
    EXPECT_EQ (rightward, leftward);
    EXPECT_LT (rightward[0], 20) << "near the stroke's low start";
    EXPECT_GT (rightward[3], 100) << "the bend lifts the middle";
    const auto straight = stroke (0, 140, 339, 140, juce::ModifierKeys::shiftModifier, mid);
    EXPECT_EQ (straight, (std::array<int, 7> {0, 0, 0, 0, 0, 0, 0})) << "shift: the line between the ends";
    // A stroke over the right half only, and one dragged far outside the pane.
    const auto half = stroke (200, 100, 339, 100, none, mid);
    EXPECT_EQ (half[0], 1);
    EXPECT_EQ (half[1], 1);
    const auto outside = stroke (-5000, -900, 5000, 4000, none, mid);
    for (int v : outside)
        EXPECT_TRUE (v >= 0 && v <= 127);
}
// The symbol menu offers its entries per kind; the duplicate and enclosure entries are
// one step each, the commands go to the dispatcher with the item selected.
TEST_F (ItemDialogsTest, TheSymbolMenuOffersItsEntriesPerKindAndAppliesThem)
{
    auto ids = [] (const juce::PopupMenu& menu)
    {
        std::vector<int> out;
        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
            if (it.getItem().itemID != 0)
                out.push_back (it.getItem().itemID);
        return out;
    };
    const auto has = [] (const std::vector<int>& v, int id) { return std::find (v.begin(), v.end(), id) != v.end(); };
    const auto forDynamic = ids (MakeSymbolMenu (Dynamic (0, 0)));
    EXPECT_TRUE (has (forDynamic, cmd::MakeInvisible));
    EXPECT_TRUE (has (forDynamic, SymbolMenuId::kDuplicateBelow));
    EXPECT_FALSE (has (forDynamic, SymbolMenuId::kEnclosureNone));
    EXPECT_FALSE (has (forDynamic, cmd::Enharmonic));
    {
        TRecord r (ItemType::kText, 0);
        score.GetTrkBar (1, 1)->AddItem (*r);
    }
    auto& text = *Items (score, 1, 1, ItemType::kText).at (0);
    const auto forText = ids (MakeSymbolMenu (text));
    EXPECT_TRUE (has (forText, SymbolMenuId::kEnclosureNone));
    EXPECT_TRUE (has (forText, SymbolMenuId::kFirstShape + 2));
    EXPECT_FALSE (has (forText, SymbolMenuId::kFirstShape + 3)) << "shape 3 is none";
    EXPECT_TRUE (has (forText, SymbolMenuId::kFirstThickness + 11));

    // Duplicate on staff below: one copy in track 1, measure 0; undo takes it away.
    const auto before = ScoreXml (score);
    ASSERT_TRUE (ApplySymbolMenuChoice (score, Dynamic (0, 2), SymbolMenuId::kDuplicateBelow, nullptr));
    ASSERT_EQ (Items (score, 1, 2, ItemType::kDynamic).size(), 1u);
    EXPECT_EQ (Dynamic (1, 2).index, 6);
    EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo Duplicate Expression");
    // No staff above the first one: nothing to do, no step.
    EXPECT_FALSE (ApplySymbolMenuChoice (score, Dynamic (0, 2), SymbolMenuId::kDuplicateAbove, nullptr));
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);

    // Enclosure: shape 2 on, thickness entry 4 is 2 points (32 sixteenths), None turns it off.
    auto& t = *Items (score, 1, 1, ItemType::kText).at (0);
    ASSERT_TRUE (ApplySymbolMenuChoice (score, t, SymbolMenuId::kFirstShape + 2, nullptr));
    auto& t2 = static_cast<CText&> (*Items (score, 1, 1, ItemType::kText).at (0));
    EXPECT_EQ (t2.showEnclosure, 1);
    EXPECT_EQ (t2.enclosure.kind, 2);
    ASSERT_TRUE (ApplySymbolMenuChoice (score, t2, SymbolMenuId::kFirstThickness + 4, nullptr));
    EXPECT_EQ (static_cast<CText&> (*Items (score, 1, 1, ItemType::kText).at (0)).enclosure.thickness, 32);
    EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo Edit Enclosure");
    CUndoList (score).Undo();
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
    // Enclosure entries on a dynamic do nothing.
    EXPECT_FALSE (ApplySymbolMenuChoice (score, Dynamic (0, 0), SymbolMenuId::kFirstShape, nullptr));

    // A command entry selects the item and goes to the dispatcher with parameter -1.
    std::vector<std::pair<int, int>> sent;
    ASSERT_TRUE (ApplySymbolMenuChoice (score, Dynamic (0, 1), cmd::MakeInvisible,
                                        [&] (int id, int param) { sent.push_back ({id, param}); }));
    EXPECT_EQ (sent, (std::vector<std::pair<int, int>> {{cmd::MakeInvisible, -1}}));
    EXPECT_TRUE (Dynamic (0, 1).IsSelected());
    EXPECT_EQ (score.GetCurrentPos().track, 0);
    EXPECT_EQ (score.GetCurrentPos().bar, 1);
}
} // namespace

TEST (DynamicButton, EveryMarkReadsAtTheButtonsSizeAndStaysInsideIt)
{
    platform::registerBundledFonts();
    CDynamicBtn button;
    button.setSize (64, 44);
    for (int mark = 0; mark < 16; ++mark)
    {
        button.mark = mark;
        juce::Image image (juce::Image::ARGB, 64, 44, true);
        {
            juce::Graphics g (image);
            button.paintButton (g, false, false);
        }
        // The ink: pixels darker than the button's face and frame.
        juce::Rectangle<int> ink;
        for (int y = 0; y < 44; ++y)
            for (int x = 0; x < 64; ++x)
                if (const auto c = image.getPixelAt (x, y); c.getAlpha() > 200 && c.getBrightness() < 0.3f)
                    ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ink.getUnion ({x, y, 1, 1});
        EXPECT_GE (ink.getHeight(), 10) << "mark " << mark << " " << ink.toString();
        EXPECT_TRUE (juce::Rectangle<int> (2, 2, 60, 40).contains (ink)) << "mark " << mark << " " << ink.toString();
    }
}

namespace
{
// Every item whose own Edit asks its context for an edit command gets that command from
// the double click's editor table, which the program's contexts rely on.
TEST_F (ItemDialogsTest, TheEditorTableSendsEachItemTheCommandItsOwnEditAsksFor)
{
    for (int type : { ItemType::kBarre, ItemType::kGlissando, ItemType::kBend, ItemType::kGroup, ItemType::kGraphic,
                      ItemType::kGraphicRect, ItemType::kGraphicOval, ItemType::kGraphicLine, ItemType::kHarpPedal,
                      ItemType::kOttava, ItemType::kKeySig })
    {
        TRecord record (type, 0);
        int asked = 0;
        test::TFakeItemContext context;
        context.executeCommand = [&asked] (int id, int) { asked = id; };
        record.Bar()->Ops().Edit (*record.Bar(), context);
        EXPECT_NE (asked, 0) << type;
        EXPECT_EQ (ItemEditCommand (type), asked) << type;
    }
}

TEST_F (ItemDialogsTest, ATempoMarkOrAKeySignatureOpensItsSetCommandOnItself)
{
    std::vector<std::pair<int, int>> ran; // command, current measure
    InstallItemDialogs ({[] (const juce::String&, auto) {}, [&] (int id, int) { ran.push_back ({id, score.GetCurrent().bar}); },
                         nullptr});
    // A tempo mark of measure 3: Set Tempo with the mark as the one last hit.
    TRecord record (ItemType::kTempo, 0);
    static_cast<CTempo&> (*record.Bar()).InitTempo (12000, 3, false);
    auto* mark = score.GetBars()[2].AddItem (*record.Bar());
    ASSERT_NE (mark, nullptr);
    EditState().hit = {};
    ASSERT_TRUE (Open (*mark));
    EXPECT_EQ (ran, (std::vector<std::pair<int, int>> {{cmd::SetTempo, 2}}));
    EXPECT_TRUE (EditState().hit.valid);
    EXPECT_EQ (EditState().hit.item, mark);
    EXPECT_EQ (EditState().hit.bar, 2);
    // A key signature of track 1, measure 2: Set Key Signature from its measure.
    ran.clear();
    auto* cell = score.GetTrkBar (1, 1);
    ASSERT_TRUE (cell->SetKeySignature (0, 1, 9, 0, false, 0, true, false, 0));
    auto keys = Items (score, 1, 1, ItemType::kKeySig);
    ASSERT_FALSE (keys.empty());
    ASSERT_TRUE (Open (*keys[0]));
    EXPECT_EQ (ran, (std::vector<std::pair<int, int>> {{cmd::SetKeySignature, 1}}));
    EXPECT_EQ (score.GetCurrent().track, 1);
    // A deleted mark opens nothing.
    mark->MarkDeleted();
    ran.clear();
    EXPECT_FALSE (Open (*mark));
    EXPECT_TRUE (ran.empty());
}
} // namespace
