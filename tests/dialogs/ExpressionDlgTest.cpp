// The expression dialog: a double-clicked expression opens it beside the item; Done applies
// the edited definition as one undo step (the record growing with its text), Cancel changes
// nothing; the controls keep the record's rules; the text page edits library entries and
// the page view places new expressions through it.

#include "../edit/EditFixture.h"

#include "dialogs/ExpressionDlg.h"
#include "edit/ItemDialogs.h"
#include "edit/UndoList.h"
#include "items/Dynamic.h"
#include "items/ExpressionLibrary.h"
#include "model/TrkBar.h"
#include "panels/InsertItemTask.h"
#include "util/CommandIds.h"

#include <map>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// Zeroes the record, gives it the standard defaults and then sets the name, so two definitions
// made here differ in their text alone.
TExprDefinition Definition (const juce::String& text)
{
    TExprDefinition def {};
    InitExpressionDef (def);
    def.SetName (text);
    return def;
}

// Runs the dialog without a window. The installers hand their task makers to the makers map, and
// opening an item leads through Run and the undo list to the ItemDialogs().run hook. That hook
// notes title and place and lets answer play the user on the real dialog: 1 stands for Done, 0 for
// Cancel.
class ExpressionDlgTest : public EditTest
{
protected:
    std::map<juce::String, std::function<std::unique_ptr<CScoreTask> (CScore&, const juce::String&, int, int)>> makers;
    juce::String shownTitle;
    juce::Rectangle<int> shownBeside;
    int shown = 0;
    std::function<int (CEditExprDlg&)> answer;

    void SetUp() override
    {
        // The base class goes first, since AddExpression at the end needs its score.
        EditTest::SetUp();
        const auto maker = [this] (const juce::String& n, auto m) { makers[n] = m; };
        InstallItemDialogs ({maker, [this] (int id, int param) { Run (id, param); }, nullptr});
        InstallExpressionDialogs ({maker, nullptr});
        // The hook looks at answer when a dialog is shown, so a test can set or change it at any
        // time after SetUp. An empty answer counts as Cancel.
        ItemDialogs().run = [this] (CDialog& dialog, const juce::String& title, juce::Rectangle<int> beside)
        {
            ++shown;
            shownTitle = title;
            shownBeside = beside;
            // The cast to a reference throws if some other kind of dialog is shown, which fails
            // the test.
            return answer ? answer (dynamic_cast<CEditExprDlg&> (dialog)) : 0;
        };
        AddExpression (0, 1, "cresc.");
    }
    void AddExpression (int t, int b, const juce::String& text)
    {
        TItemScratch scratch;
        auto* r = MakeExpressionRecord (Definition (text), scratch);
        // A fatal assertion leaves just this helper; the test that called it goes on.
        ASSERT_NE (r, nullptr);
        // 480 * 1024 / 1920 is 256, a quarter of 1024 just as 480 is a quarter of 1920. The
        // multiplication has to come first, as 480 / 1920 is 0 in integers.
        r->InitItem (0, 480, 480 * 1024 / 1920);
        score.GetTrkBar (t, b)->AddItem (*r);
    }
    void Run (int id, int param)
    {
        ASSERT_EQ (id, cmd::EditExpression);
        // Looking up a missing key would insert an empty function, and calling that throws, so the
        // maker is checked first.
        ASSERT_EQ (makers.count ("CEditExprTask"), 1u);
        // The undo list is a temporary around the score. The steps stay with the score, so a later
        // CUndoList on it can undo this one.
        CUndoList (score).DoTask (makers["CEditExprTask"] (score, "Edit Expression", id, param));
    }
    // Looks the expression up anew on every call, because an edit or an undo can put another
    // record in its place. at() throws when the cell has none.
    CExpression& Expression (int t, int b)
    {
        return *static_cast<CExpression*> (Items (score, t, b, ItemType::kExpression).at (0));
    }
    bool Open (CBarItem& item) { return EditState().openItemEditor && EditState().openItemEditor (score, item); }
    // The synchronous notification brings the text into the dialog's record before the next line
    // runs.
    static void Type (CEditExprDlg& d, const juce::String& text) { d.textField.setText (text, juce::sendNotificationSync); }
};

TEST_F (ExpressionDlgTest, DoneAppliesTheDefinitionAsOneStepAndUndoRestoresIt)
{
    // Plays the part of the page view: it reports where the item lies, and the same rectangle has
    // to arrive as the place beside which the dialog opens.
    ItemDialogs().itemRectOnScreen = [] (juce::Rectangle<int>& out, const CScoreItem&)
    {
        out = {320, 240, 40, 12};
        return true;
    };
    const auto before = ScoreXml (score);
    const int oldSize = Expression (0, 1).GetSize();
    answer = [] (CEditExprDlg& d)
    {
        EXPECT_EQ (d.textField.getText(), "cresc.");
        EXPECT_TRUE (d.endTempo.isShowing() || d.endTempo.getParentComponent() != nullptr) << "item mode";
        Type (d, "poco a poco crescendo");
        // The second velocity button leads to velType 2 and kind 2, and usage button 3 to
        // unisonType 3, as checked below.
        d.buttonClicked (&d.velocityKind[1]); // "Set velocity"
        d.buttonClicked (&d.usage[3]);        // a1
        d.buttonClicked (&d.doneButton);
        return 1;
    };
    ASSERT_TRUE (Open (Expression (0, 1)));
    EXPECT_EQ (shownTitle, "Edit Expression");
    EXPECT_EQ (shownBeside, juce::Rectangle<int> (320, 240, 40, 12));
    // Fetched after the edit, since a reference from before it could point at the replaced record.
    auto& e = Expression (0, 1);
    EXPECT_EQ (e.GetText(), "poco a poco crescendo");
    EXPECT_GT (e.GetSize(), oldSize) << "the record grew with its text";
    EXPECT_EQ (e.data.velType, 2);
    EXPECT_EQ (e.GetKind(), 2);
    EXPECT_EQ (e.unisonType, 3);
    EXPECT_EQ (Items (score, 0, 1, ItemType::kNote).size(), 1u) << "the cell's other items stay";
    // Kept so that Redo can be compared with the edit's full result, not just with its text.
    const auto after = ScoreXml (score);
    EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo Edit Expression");
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
    CUndoList (score).Redo();
    EXPECT_EQ (ScoreXml (score), after);
}

TEST_F (ExpressionDlgTest, CancelLeavesTheScoreAsItWas)
{
    const auto before = ScoreXml (score);
    answer = [] (CEditExprDlg& d)
    {
        Type (d, "rit.");
        d.buttonClicked (&d.tempo);
        d.buttonClicked (&d.cancelButton);
        return 0;
    };
    ASSERT_TRUE (Open (Expression (0, 1)));
    EXPECT_EQ (shown, 1);
    EXPECT_EQ (ScoreXml (score), before);
    // The bare word is the label of an empty undo list, so a cancelled edit leaves no step behind.
    EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo");
}

TEST_F (ExpressionDlgTest, TheTaskOnAnotherKindIsAbandoned)
{
    // Repeat Last Command replays the edit on whatever is current: a dynamic is left alone.
    TRecord r (ItemType::kDynamic, 0);
    score.GetTrkBar (1, 2)->AddItem (*r.Bar());
    score.SetCurrent (1, 2, -1);
    // The dynamic is made the current item by hand, and Run is then called with -1, so the task
    // has to take its item from the current position.
    score.GetCurrentPos().item = Items (score, 1, 2, ItemType::kDynamic).at (0);
    const auto before = ScoreXml (score);
    Run (cmd::EditExpression, -1);
    EXPECT_EQ (shown, 0);
    EXPECT_EQ (ScoreXml (score), before);
    EXPECT_EQ (score.GetUndoCount(), 0);
}

TEST_F (ExpressionDlgTest, TextRulesOfTheDialog)
{
    // An empty text opens as "New Expression" in the field and the preview.
    TExprDefinition caller = Definition ({});
    {
        // The last argument turns item mode off, and endTempo is then not added to the dialog.
        CEditExprDlg d ({}, caller, false);
        EXPECT_EQ (d.textField.getText(), "New Expression");
        EXPECT_EQ (d.preview.shown.GetName(), "New Expression");
        EXPECT_EQ (d.endTempo.getParentComponent(), nullptr) << "one tempo field outside item mode";
        // Emptying the text disables Done; Done then cannot confirm.
        Type (d, {});
        EXPECT_FALSE (d.doneButton.isEnabled());
        // Calling the handler directly gets past the disabled button, so this tests the handler's
        // own refusal of an empty text.
        d.buttonClicked (&d.doneButton);
        EXPECT_EQ (caller.GetName(), "") << "the caller's record is untouched";
        // Return confirms whatever the text.
        Type (d, "dolce");
        EXPECT_TRUE (d.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
        EXPECT_EQ (caller.GetName(), "dolce");
        EXPECT_EQ (caller.isDefault, 0);
    }
    // Text longer than the field's 64 bytes keeps 63, cut at a whole character.
    {
        CEditExprDlg d ({}, caller, false);
        juce::String text;
        for (int i = 0; i < 40; ++i)
            text << juce::String::charToString ((juce::juce_wchar) 0xe9); // two bytes each
        Type (d, text);
        const auto stored = d.Record().GetName();
        EXPECT_LE ((int) std::strlen (stored.toRawUTF8()), 63);
        // The 40 characters take 80 bytes. 31 of them fill 62, and the 32nd would need a 64th
        // byte, so it is dropped whole.
        EXPECT_EQ (stored.length(), 31);
        EXPECT_EQ (stored, text.substring (0, 31));
    }
}

TEST_F (ExpressionDlgTest, PlaybackControlsFollowTheRecord)
{
    auto def = Definition ("pizz.");
    def.numBars = 0;
    def.playback.pitchOffset = 0;
    CEditExprDlg d ({}, def, true);
    EXPECT_EQ (d.bars.GetValue(), 1) << "a stored bar count below 2 shows as 1";
    // A JUCE combo box uses id 0 for "nothing selected", so an offset of 0 needs another id.
    // Choosing 32767 further down stores 0 again.
    EXPECT_EQ (d.pitchBox.getSelectedId(), 32767) << "an offset of 0 selects None";
    EXPECT_TRUE (d.velocityKind[0].getToggleState()) << "velType 0 shows the first radio";
    // "Set velocity": velType 2, send mode, "Velocity with" on, parts usage as it was.
    d.buttonClicked (&d.usage[2]);
    d.buttonClicked (&d.velocityKind[1]);
    EXPECT_EQ (d.Record().playback.velType, 2);
    EXPECT_EQ (d.Record().type, 2);
    EXPECT_TRUE (d.velocityWith.getToggleState());
    EXPECT_TRUE (d.usage[2].getToggleState());
    EXPECT_FALSE (d.usage[0].getToggleState());
    // A tempo field sets the tempo mode; the fields clamp.
    d.startTempo.SetValue (50000);
    // The handler is called directly, as if the field had been edited. It clamps 50000 to 30000
    // and switches the record to type 1.
    d.labelTextChanged (&d.startTempo);
    EXPECT_EQ (d.Record().type, 1);
    EXPECT_EQ (d.Record().tempos[0], 30000);
    EXPECT_TRUE (d.tempo.getToggleState());
    EXPECT_FALSE (d.send.getToggleState());
    // Pitch: -3, then None stores 0.
    d.pitchBox.setSelectedId (-3, juce::sendNotificationSync);
    // The cast reads the stored byte as signed, so -3 compares as -3.
    EXPECT_EQ ((int8_t) d.Record().playback.pitchOffset, -3);
    EXPECT_EQ (d.Record().type, 2);
    d.pitchBox.setSelectedId (32767, juce::sendNotificationSync);
    EXPECT_EQ (d.Record().playback.pitchOffset, 0);
    // A bank choice refills the programs and selects the stored one again.
    d.programBox.setSelectedId (5 + 1, juce::sendNotificationSync);
    EXPECT_EQ (d.Record().playback.prgChg, 5);
    // Id 4 stores bank 3. Program 5 must still be selected after the refill, under its id 6.
    d.bankBox.setSelectedId (2 + 2, juce::sendNotificationSync);
    EXPECT_EQ (d.Record().playback.bank, 3);
    EXPECT_EQ (d.programBox.getSelectedId(), 6);
    // Nothing reaches the caller before Done.
    EXPECT_EQ (def.type, 0);
    d.buttonClicked (&d.doneButton);
    EXPECT_EQ (def.playback.bank, 3);
    EXPECT_EQ (def.isDefault, 0);
}

TEST_F (ExpressionDlgTest, TheTextPageEditsLibraryEntries)
{
    const auto folder = juce::File::createTempFile ("exprlib");
    folder.createDirectory();
    // Both overrides are set before the library is first touched, so the test neither reads nor
    // changes the user's own expressions.
    ExpressionLibrary().userFileOverride = folder.getChildFile ("UserExpressions.xml");
    ExpressionLibrary().builtInFileOverride = folder.getChildFile ("Expressions.xml");
    AddExpressionDef (Definition ("lento"));
    answer = [] (CEditExprDlg& d)
    {
        Type (d, "agitato");
        d.buttonClicked (&d.doneButton);
        return 1;
    };
    // An index of -1 asks for a new entry. The result is the index of the stored entry, or -1 when
    // the dialog is cancelled.
    const int added = EditLibraryExpression (-1);
    EXPECT_EQ (shownTitle, "New Expression");
    ASSERT_GE (added, 0);
    EXPECT_EQ (GetExpressionDef (added).GetName(), "agitato");
    EXPECT_EQ (GetExpressionCount(), 2);
    EXPECT_TRUE (ExpressionLibrary().userFileOverride.existsAsFile()) << "the user's entries are saved";
    answer = [] (CEditExprDlg& d)
    {
        d.buttonClicked (&d.cancelButton);
        return 0;
    };
    EXPECT_EQ (EditLibraryExpression (added), -1);
    EXPECT_EQ (shownTitle, "Edit Expression");
    EXPECT_EQ (EditLibraryExpression (99), -1) << "an index outside the library";
    EXPECT_EQ (GetExpressionCount(), 2);
    folder.deleteRecursively();
}

TEST_F (ExpressionDlgTest, ANewExpressionIsPlacedAboveOrBelowItsStaff)
{
    answer = [] (CEditExprDlg& d)
    {
        Type (d, "rubato");
        d.buttonClicked (&d.doneButton);
        return 1;
    };
    // Track, bar and trkBarPtr are changed together, because the copied pointer would otherwise
    // still refer to the current cell.
    auto at = score.CopyCurrent();
    at.track = 1;
    at.bar = 3;
    at.trkBarPtr = score.GetTrkBar (1, 3);
    ASSERT_TRUE (EditState().newExpression);
    EditState().newExpression (score, at, true);
    EXPECT_EQ (shownTitle, "New Expression");
    ASSERT_EQ (Items (score, 1, 3, ItemType::kExpression).size(), 1u);
    EXPECT_EQ (Expression (1, 3).GetText(), "rubato");
    // The last argument, true, asked for a place above the staff, which is a negative vertical
    // offset.
    EXPECT_LT (Expression (1, 3).vOffset, 0);
    EXPECT_EQ (score.GetUndoCount(), 1);
    answer = nullptr; // cancelled: nothing placed
    EditState().newExpression (score, at, false);
    EXPECT_EQ (Items (score, 1, 3, ItemType::kExpression).size(), 1u);
}
} // namespace
