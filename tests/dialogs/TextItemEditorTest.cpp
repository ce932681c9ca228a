// The text item editor: the rich-text field's runs, caret and limits; texts stored with
// one font or with run and line tables that reopen to the same runs; a double-clicked
// text edited as one undo step, Cancel leaving it as it was; rehearsal sequence rules.

#include "../edit/EditFixture.h"

#include "dialogs/TextItemEditor.h"
#include "widgets/GroupBox.h"
#include "edit/ItemDialogs.h"
#include "edit/UndoList.h"
#include "items/ItemScratch.h"
#include "items/PageText.h"
#include "model/TrkBar.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// The descriptor is zeroed first, so fields not set here have a known value. The casts are needed
// because its fields are narrower than int.
TFontDesc Font (int family, int size, int style = 0)
{
    TFontDesc f {};
    f.family = (int16_t) family;
    f.size = (int16_t) size;
    f.style = (uint8_t) style;
    return f;
}

// Fixed metrics: each character is as wide as its size, ascent the size, descent a third.
TTextMetrics Fixed (const TFontDesc& f, const juce::String& text)
{
    // Size 12 with "molto" gives width 60, ascent 12 and descent 4. The division drops the
    // remainder, so size 10 has descent 3.
    return {f.size * text.length(), f.size, f.size / 3};
}

// Replaces the modal run of the item dialogs by the answer function, so a test works on the editor
// directly and its return value tells how the dialog ended: nonzero for done, 0 for cancelled.
// Each test starts with the text "Allegro" in measure 1 of the first track.
class TextItemEditorTest : public EditTest
{
protected:
    std::function<int (CTextEditDlg&)> answer;
    juce::String shownTitle;

    void SetUp() override
    {
        EditTest::SetUp();
        // Measuring with fixed numbers makes the stored widths the same on every machine, whatever
        // fonts it has.
        TextDialogs().measure = Fixed;
        InstallItemDialogs ({nullptr, nullptr, nullptr});
        InstallTextDialogs (nullptr, nullptr);
        // Set after the installers, so that this function is the one in force. Without an answer
        // the dialog counts as cancelled, and a dialog of another type makes the cast throw and
        // the test fail.
        ItemDialogs().run = [this] (CDialog& dialog, const juce::String& title, juce::Rectangle<int>)
        {
            shownTitle = title;
            return answer ? answer (dynamic_cast<CTextEditDlg&> (dialog)) : 0;
        };
        // The item is built in place in a buffer with room for the largest item, then added to the
        // cell. The buffer ends with SetUp; later reads go to the score's own item.
        TItemScratch scratch;
        scratch.Reset();
        auto* r = scratch.Item();
        ConstructItemByType (ItemType::kText, r, kMaxItemSize);
        r->InitItem (0, 480, 256);
        auto& t = static_cast<CText&> (*r);
        t.SetText ("Allegro");
        t.SetFont (Font (1, 12));
        score.GetTrkBar (0, 1)->AddItem (*r);
    }
    // Looked up anew on each call, so that no pointer is kept over an edit, an undo or a redo. It
    // throws when the cell holds no text.
    CText& Text() { return *static_cast<CText*> (Items (score, 0, 1, ItemType::kText).at (0)); }
    // True means that an editor took the item, not that it was changed: a cancelled edit also
    // gives true. The tests therefore compare the score itself.
    bool Open() { return EditState().openItemEditor && EditState().openItemEditor (score, Text()); }
};

TEST_F (TextItemEditorTest, TheFieldKeepsRunsAndRefontsARange)
{
    CTextField f;
    f.SetText ("abcdef", Font (1, 10));
    EXPECT_EQ (f.Runs().size(), 1u);
    // The range is half open: 2 to 4 covers "cd". Refonting it splits the single run into three,
    // starting at 0, 2 and 4.
    f.Select (2, 4);
    f.ApplyFont (Font (2, 14, 1));
    const auto runs = f.Runs();
    ASSERT_EQ (runs.size(), 3u);
    EXPECT_EQ (runs[1].startPosition, 2);
    EXPECT_EQ (runs[1].font.family, 2);
    EXPECT_EQ (runs[2].startPosition, 4);
    // Typing replaces the selection in the typing font (the one just applied).
    f.Select (2, 4);
    f.Insert ("XY\nZ");
    EXPECT_EQ (f.GetText(), "abXY\nZef");
    EXPECT_TRUE (f.HasLineBreak());
    // The caret follows the inserted text: start 2 plus four characters, the line break counted as
    // one.
    EXPECT_EQ (f.caret, 6);
    // Keys: backspace and delete; arrows with shift select.
    EXPECT_TRUE (f.keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey)));
    EXPECT_EQ (f.GetText(), "abXY\nef");
    EXPECT_TRUE (f.keyPressed (juce::KeyPress (juce::KeyPress::leftKey, juce::ModifierKeys::shiftModifier, 0)));
    // Backspace took the Z and left the caret at 5, so shift with the left arrow selects the one
    // character from 4 to 5, which is the line break.
    EXPECT_EQ (f.Selection(), juce::Range<int> (4, 5));
}

TEST_F (TextItemEditorTest, TheFieldStopsWhereTheRecordIsFull)
{
    CTextField f;
    f.SetText ({}, Font (1, 10));
    juce::String paste;
    // Every fiftieth character is a line break, so the paste brings 400 breaks as well as 20000
    // characters, and both limits are put to the test.
    for (int i = 0; i < 20000; ++i)
        paste << (i % 50 == 49 ? "\n" : "x");
    f.Insert (paste);
    EXPECT_LE (f.Bytes(), CText::kMaxTextBytes);
    int breaks = 0;
    for (auto& ch : f.chars)
        breaks += ch.c == '\n' ? 1 : 0;
    // Strictly less, because the table holds an entry for each line and not for each break: one
    // line break already needs two entries.
    EXPECT_LT (breaks, CText::kMaxBreaks);
    // And the record holds what the field holds.
    TItemScratch scratch;
    scratch.Reset();
    ConstructItemByType (ItemType::kText, scratch.Item(), kMaxItemSize);
    auto& t = static_cast<CText&> (*scratch.Item());
    ApplyFieldToText (f, t, 8);
    EXPECT_LE (t.GetSize(), kMaxItemSize);
    // The field's limits have to agree with the record's, or text accepted while typing would be
    // lost on storing.
    EXPECT_EQ (t.GetText(), f.GetText());
    // Runs past the table's limit are refused.
    CTextField g;
    g.SetText ("", Font (1, 10));
    // The family changes between 1 and 2 with each character, so every accepted one starts a run
    // of its own and 400 runs would be needed.
    for (int i = 0; i < 400; ++i)
    {
        g.typingFont = Font (1 + i % 2, 10);
        g.Insert ("a");
    }
    EXPECT_LE ((int) g.Runs().size(), CText::kMaxStyles);
}

TEST_F (TextItemEditorTest, OneFontTextsStoreNoTablesAndMixedOnesReopenToTheSameRuns)
{
    TItemScratch scratch;
    scratch.Reset();
    ConstructItemByType (ItemType::kText, scratch.Item(), kMaxItemSize);
    auto& t = static_cast<CText&> (*scratch.Item());
    CTextField f;
    f.SetText ("Andante", Font (1, 12));
    ApplyFieldToText (f, t, 8);
    // With one font throughout, the flag is set, the run table stays empty and the font is read by
    // GetSingleFont. Code that reads the run table must look at this flag first.
    EXPECT_EQ (t.noStyles, 1);
    EXPECT_EQ (t.GetSingleFont().size, 12);
    EXPECT_EQ (t.GetStyleCount(), 0);

    f.SetText ("molto", Font (1, 12));
    // The second line starts at position 6, after the five letters of "molto" and the line break.
    // With the fixed metrics the widths are 5 times 12, which is 60, and 8 times 9, which is 72.
    f.Append ("\nespress.", Font (3, 9, 2));
    ApplyFieldToText (f, t, 8);
    EXPECT_EQ (t.noStyles, 0);
    ASSERT_EQ (t.GetStyleCount(), 2);
    ASSERT_EQ (t.GetBreakCount(), 2);
    EXPECT_EQ (t.GetBreak (1).position, 6);
    EXPECT_EQ (t.GetBreak (0).width, 5 * 12);
    EXPECT_EQ (t.GetBreak (1).width, 8 * 9);
    // An ascent of 12 page units over a space of 8 is one and a half spaces, stored as 150.
    EXPECT_EQ (t.GetBreak (0).ascent, 12 * 100 / 8) << "hundredths of a space of 8 page units";
    // Reopened in the dialog: the same runs and fonts.
    CTextEditDlg d (t, 8);
    const auto before = f.Runs();
    const auto after = d.field.Runs();
    ASSERT_EQ (after.size(), before.size());
    for (size_t k = 0; k < before.size(); ++k)
    {
        EXPECT_EQ (after[k].startPosition, before[k].startPosition);
        EXPECT_EQ (after[k].font.family, before[k].font.family);
        EXPECT_EQ (after[k].font.style, before[k].font.style);
    }
    EXPECT_EQ (d.field.GetText(), "molto\nespress.");
}

TEST_F (TextItemEditorTest, RunTablesFromFilesAreChecked)
{
    TItemScratch scratch;
    scratch.Reset();
    ConstructItemByType (ItemType::kText, scratch.Item(), kMaxItemSize);
    auto& t = static_cast<CText&> (*scratch.Item());
    t.SetText ("abc");
    // Runs starting past the text and out of order.
    t.SetStyles ({{0, Font (1, 10)}, {200, Font (2, 10)}, {1, Font (3, 10)}, {-5, Font (4, 10)}}, {{0, 1, 1, 1}});
    // The test asks that opening such a table works and keeps the text whole. Which font each
    // character ends up with is not checked.
    CTextEditDlg d (t, 8);
    EXPECT_EQ (d.field.GetText(), "abc");
}

TEST_F (TextItemEditorTest, DoneEditsADoubleClickedTextAsOneStepAndCancelLeavesIt)
{
    // The score is compared as a whole, so a change anywhere outside the edited text would show as
    // well.
    const auto before = ScoreXml (score);
    answer = [] (CTextEditDlg& d)
    {
        EXPECT_EQ (d.field.GetText(), "Allegro");
        d.field.Select (0, 7);
        d.field.Insert ("Presto assai");
        d.buttonClicked (&d.alignment[2]);
        // The box is ticked without a notification, so no handler hears of it. It still reaches
        // the text, so closing with Done must read the box itself.
        d.enclosure.setToggleState (true, juce::dontSendNotification);
        d.buttonClicked (&d.doneButton);
        return 1;
    };
    ASSERT_TRUE (Open());
    EXPECT_EQ (shownTitle, "Measure Text");
    EXPECT_EQ (Text().GetText(), "Presto assai");
    EXPECT_EQ (Text().align, 2);
    EXPECT_EQ (Text().showEnclosure, 1);
    // The note that shares the cell with the text has to survive the edit.
    EXPECT_EQ (Items (score, 0, 1, ItemType::kNote).size(), 1u);
    const auto after = ScoreXml (score);
    EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo Edit Text");
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
    CUndoList (score).Redo();
    EXPECT_EQ (ScoreXml (score), after);
    // Back to the first state, so that the cancelled and the emptied edit below can be compared
    // with the same picture of the score.
    CUndoList (score).Undo();

    answer = [] (CTextEditDlg& d)
    {
        d.field.Insert ("zzz");
        d.buttonClicked (&d.cancelButton);
        return 0;
    };
    ASSERT_TRUE (Open());
    EXPECT_EQ (ScoreXml (score), before);
    // An emptied measure text creates nothing.
    answer = [] (CTextEditDlg& d)
    {
        d.field.Select (0, 100);
        d.field.DeleteSelectionOrChar (false);
        d.buttonClicked (&d.doneButton);
        return d.endedWith;
    };
    // Emptying the field does not delete an existing text: the edit ends without effect and the
    // score still holds "Allegro".
    ASSERT_TRUE (Open());
    EXPECT_EQ (ScoreXml (score), before);
}

TEST_F (TextItemEditorTest, RehearsalSequenceRules)
{
    TItemScratch scratch;
    scratch.Reset();
    ConstructItemByType (ItemType::kText, scratch.Item(), kMaxItemSize);
    auto& t = static_cast<CText&> (*scratch.Item());
    // Type 2 is a rehearsal mark. A sequenceStart of 0 or more opens the dialog with Auto
    // increment ticked, and -1 means that the mark takes no part in a sequence.
    t.textType = 2;
    t.sequenceStart = 0;
    t.SetText ("");
    CTextEditDlg d (t, 8);
    ASSERT_TRUE (d.autoIncrement.getToggleState());
    // Clearing Auto increment unticks and disables Start new sequence.
    d.startNew.setToggleState (true, juce::dontSendNotification);
    // Ticked first, so that its clearing by the other box can be seen.
    d.buttonClicked (&d.startNew);
    d.autoIncrement.setToggleState (false, juce::dontSendNotification);
    d.buttonClicked (&d.autoIncrement);
    EXPECT_FALSE (d.startNew.getToggleState());
    EXPECT_FALSE (d.startNew.isEnabled());
    // The dialog writes into the item it was given as each control changes, without waiting for
    // Done. The item must therefore outlive the dialog.
    EXPECT_EQ (t.sequenceStart, -1);
    d.autoIncrement.setToggleState (true, juce::dontSendNotification);
    d.buttonClicked (&d.autoIncrement);
    EXPECT_TRUE (d.startNew.isEnabled());
    // Turning Auto increment on again enables the box but does not bring its tick back, so
    // sequenceStart returns to 0.
    EXPECT_FALSE (d.startNew.getToggleState());
    EXPECT_EQ (t.sequenceStart, 0);
    // The ids of the box count from 1, as id 0 means no selection in a JUCE combo box, while the
    // stored type counts from 0: id 5 gives type 4.
    d.numberingBox.setSelectedId (5, juce::sendNotificationSync);
    EXPECT_EQ (t.sequenceType, 4);
}
} // namespace

#include "model/Bar.h"

namespace
{
// Counts the texts of one type in the measure's own list, not in the cells of its tracks. NextItem
// starts from null, moves the pointer on with each call and ends the loop when no text is left.
int BarTexts (CScore& score, int bar, int textType)
{
    int n = 0;
    CBarItem* i = nullptr;
    while (score.GetBar (bar)->NextItem (i, ItemType::kText))
        n += static_cast<CText*> (i)->textType == textType ? 1 : 0;
    return n;
}

TEST_F (TextItemEditorTest, EveryControlLiesClearOfTheOthersAndOfTheGroupFrames)
{
    TItemScratch scratch;
    scratch.Reset();
    ConstructItemByType (ItemType::kText, scratch.Item(), kMaxItemSize);
    auto& t = static_cast<CText&> (*scratch.Item());
    t.textType = 2;
    t.SetText ("A");
    CTextEditDlg d (t, 8);
    std::vector<juce::Component*> controls;
    std::vector<CGroupBox*> groups;
    // Just the visible direct children count. Groups are kept apart from the controls, since a
    // control inside a group overlaps it by design and would fail the pair check.
    for (auto* child : d.getChildren())
        if (child->isVisible())
        {
            if (auto* group = dynamic_cast<CGroupBox*> (child))
                groups.push_back (group);
            else
                controls.push_back (child);
        }
    // Guards against a test that passes because it found no groups to check.
    ASSERT_GE (groups.size(), 3u);
    for (size_t i = 0; i < controls.size(); ++i)
    {
        const auto bounds = controls[i]->getBounds();
        const auto* label = dynamic_cast<juce::Label*> (controls[i]);
        const auto name = label != nullptr ? label->getText() : controls[i]->getName();
        // Starting at i + 1 checks each pair once and keeps a control from being compared with
        // itself.
        for (size_t j = i + 1; j < controls.size(); ++j)
        {
            EXPECT_FALSE (bounds.intersects (controls[j]->getBounds())) << name << " " << bounds.toString();
        }
        // A control in a group stands inside its frame, not across the frame's line.
        for (auto* group : groups)
        {
            // FrameArea is relative to the group, while the control's bounds are relative to the
            // dialog. Adding the group's position brings both into the dialog's coordinates.
            const auto frame = group->FrameArea().toNearestInt() + group->getPosition();
            // A control that does not touch the group has nothing to keep to. One that touches it
            // has to lie wholly inside the frame, so straddling the border fails.
            if (bounds.intersects (group->getBounds()))
            {
                EXPECT_TRUE (frame.contains (bounds)) << name << " " << bounds.toString() << " in " << group->title;
            }
        }
    }
}

// The last argument of NewTextAt picks the kind: 0 goes into the cell of the track, 1 and 2 into
// the measure's own list, and 3 is refused.
TEST_F (TextItemEditorTest, NewTextsGoWhereTheirKindBelongs)
{
    auto at = score.CopyCurrent();
    at.track = 1;
    at.bar = 2;
    at.clock = 0;
    answer = [] (CTextEditDlg& d)
    {
        d.field.Insert ("dolce");
        d.buttonClicked (&d.doneButton);
        return 1;
    };
    ASSERT_TRUE (NewTextAt (score, at, 0));
    EXPECT_EQ (shownTitle, "Measure Text");
    ASSERT_EQ (Items (score, 1, 2, ItemType::kText).size(), 1u);
    EXPECT_EQ (static_cast<CText*> (Items (score, 1, 2, ItemType::kText)[0])->GetText(), "dolce");
    ASSERT_TRUE (NewTextAt (score, at, 1));
    EXPECT_EQ (shownTitle, "System Text");
    EXPECT_EQ (BarTexts (score, 2, 1), 1) << "a system text is the measure's own";
    // Each new text is an undo step of its own.
    EXPECT_EQ (score.GetUndoCount(), 2);

    // A rehearsal mark continues the numbering of the one before it; an empty one is
    // accepted while the sequence gives the text.
    TextDialogs().rehearsal.numberingType = 3;
    answer = [] (CTextEditDlg& d)
    {
        d.buttonClicked (&d.doneButton);
        return d.endedWith;
    };
    at.bar = 1;
    ASSERT_TRUE (NewTextAt (score, at, 2));
    // Resets the remembered rehearsal settings, so the numbering type 3 found in measure 3 can
    // come just from the mark in measure 1. The earlier mark therefore has to be made first.
    TextDialogs().rehearsal.Reset();
    at.bar = 3;
    ASSERT_TRUE (NewTextAt (score, at, 2));
    CBarItem* i = nullptr;
    ASSERT_TRUE (score.GetBar (3)->NextItem (i, ItemType::kText));
    EXPECT_EQ (static_cast<CText*> (i)->sequenceType, 3);
    EXPECT_EQ (static_cast<CText*> (i)->showEnclosure, 1);

    // Cancelled or empty measure texts add nothing.
    const auto before = ScoreXml (score);
    // Without an answer the fixture returns 0, which is a cancelled dialog.
    answer = nullptr;
    EXPECT_FALSE (NewTextAt (score, at, 0));
    answer = [] (CTextEditDlg& d)
    {
        d.buttonClicked (&d.doneButton);
        return d.endedWith;
    };
    // Done was pressed, but endedWith tells how the dialog really closed, and for an empty text
    // that counts as cancelled.
    EXPECT_FALSE (NewTextAt (score, at, 0)) << "an empty measure text ends as cancelled";
    EXPECT_EQ (ScoreXml (score), before);
    EXPECT_FALSE (NewTextAt (score, at, 3)) << "page texts have no place here";
}
} // namespace

namespace
{
TEST_F (TextItemEditorTest, APageTextIsEditedInThePageItems)
{
    TItemScratch scratch;
    scratch.Reset();
    auto* r = scratch.Item();
    ConstructItemByType (ItemType::kPageText, r, kMaxItemSize);
    auto& t = static_cast<CText&> (*r);
    t.textType = 3;
    t.SetText ("Sonata");
    t.SetFont (Font (1, 24));
    ASSERT_NE (score.GetPageItems().InsertAt (0, *r), nullptr);
    // The page items are read from the start of their storage, and the text was inserted at index
    // 0. The checks below fetch it anew from Data, as an edit or undo may rewrite that storage.
    auto& live = *reinterpret_cast<CBarItem*> (score.GetPageItems().Data());
    answer = [] (CTextEditDlg& d)
    {
        // An empty selection after the six characters of "Sonata" sets the caret at the end.
        d.field.Select (6, 6);
        d.field.Insert (" No. 2");
        d.buttonClicked (&d.doneButton);
        return d.endedWith;
    };
    ASSERT_TRUE (EditState().openItemEditor (score, live));
    EXPECT_EQ (shownTitle, "Page Text");
    EXPECT_EQ (reinterpret_cast<CText*> (score.GetPageItems().Data())->GetText(), "Sonata No. 2");
    EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo Edit Text");
    CUndoList (score).Undo();
    EXPECT_EQ (reinterpret_cast<CText*> (score.GetPageItems().Data())->GetText(), "Sonata");
}
} // namespace

namespace
{
// While the editor runs, the text in the score is the one being typed, and the views are
// refreshed with each change; Cancel puts the score back as it was.
TEST_F (TextItemEditorTest, TheScoreShowsTheTextAsItIsTyped)
{
    int refreshes = 0;
    TextDialogs().refresh = [&] { ++refreshes; };
    const auto before = ScoreXml (score);
    juce::String seen;
    answer = [&] (CTextEditDlg& d)
    {
        d.field.Select (7, 7);
        d.field.Insert (" con brio");
        // Read while the dialog is still open, before the button is pressed: this is the live
        // score, not the result of Done.
        seen = Text().GetText();
        d.buttonClicked (&d.cancelButton);
        return 0;
    };
    ASSERT_TRUE (Open());
    EXPECT_EQ (seen, "Allegro con brio");
    EXPECT_GT (refreshes, 0);
    EXPECT_EQ (ScoreXml (score), before);
    // The live changes leave no undo step behind when the edit is cancelled.
    EXPECT_EQ (score.GetUndoCount(), 0);

    // A new measure text is in its cell while it is typed; cancelled, it is gone again.
    auto at = score.CopyCurrent();
    at.track = 1;
    at.bar = 2;
    at.clock = 0;
    answer = [&] (CTextEditDlg& d)
    {
        d.field.Insert ("pp");
        const auto texts = Items (score, 1, 2, ItemType::kText);
        // "none" marks a missing text, or more than one, so that a failure can be told from a
        // wrong text.
        seen = texts.size() == 1 ? static_cast<CText*> (texts[0])->GetText() : juce::String ("none");
        // Ending with 0 and no button pressed has to clean up just as Cancel does.
        return 0;
    };
    EXPECT_FALSE (NewTextAt (score, at, 0));
    EXPECT_EQ (seen, "pp");
    EXPECT_EQ (ScoreXml (score), before);
    // The callback refers to the local counter, so it must not outlast this test.
    TextDialogs().refresh = nullptr;
}

// The dialog opens with its field taking the keys, so that the text is typed at once.
TEST_F (TextItemEditorTest, TheFieldTakesTheKeysWhenTheDialogOpens)
{
    bool toField = false, timer = false;
    // The dialog is at hand just for the length of this call, so its state is copied out into
    // locals and checked afterwards.
    answer = [&] (CTextEditDlg& d)
    {
        toField = d.focusComponent == &d.field;
        timer = d.isTimerRunning();
        return 0;
    };
    ASSERT_TRUE (Open());
    EXPECT_TRUE (toField);
    EXPECT_TRUE (timer);
}

// A click with the page-text tool: the text stands where the page was clicked, on that
// page only, first in the page items, as one step; empty or cancelled, nothing is left.
TEST_F (TextItemEditorTest, APageTextIsTypedAtTheClick)
{
    auto at = score.CopyCurrent();
    at.page = 0;
    at.pageX = 1200;
    at.pageY = 340;
    const auto before = ScoreXml (score);
    // The count before the first insertion. Undo has to bring it back, since the cases below
    // compare with it too.
    const int items = score.GetPageItemCount();
    juce::String seen;
    answer = [&] (CTextEditDlg& d)
    {
        d.field.Insert ("Fine");
        // The new text is expected at the very start of the page items, already while it is being
        // typed.
        seen = reinterpret_cast<CText*> (score.GetPageItems().Data())->GetText();
        d.buttonClicked (&d.doneButton);
        return d.endedWith;
    };
    ASSERT_TRUE (NewPageTextAt (score, at));
    EXPECT_EQ (shownTitle, "Page Text");
    EXPECT_EQ (seen, "Fine") << "the page shows it while it is typed";
    ASSERT_EQ (score.GetPageItemCount(), items + 1);
    auto& t = *reinterpret_cast<CPageText*> (score.GetPageItems().Data());
    EXPECT_EQ (t.type, ItemType::kPageText);
    EXPECT_EQ (t.GetText(), "Fine");
    // The page position of the click becomes the offsets of the text unchanged.
    EXPECT_EQ (t.hOffset, 1200);
    EXPECT_EQ (t.vOffset, 340);
    EXPECT_TRUE (t.IsOnPage (0));
    EXPECT_FALSE (t.IsOnPage (1));
    EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo Insert Text");
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);

    struct Case
    {
        const char* what;
        int page;
        std::function<int (CTextEditDlg&)> answer;
    };
    const Case cases[] = {
        {"cancelled", 0, [] (CTextEditDlg& d) { d.field.Insert ("x"); return 0; }},
        {"empty", 0, [] (CTextEditDlg& d) { d.buttonClicked (&d.doneButton); return d.endedWith; }},
        {"off the pages", 99, [] (CTextEditDlg&) { return 1; }},
        {"before the pages", -1, [] (CTextEditDlg&) { return 1; }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        answer = c.answer;
        at.page = c.page;
        EXPECT_FALSE (NewPageTextAt (score, at));
        EXPECT_EQ (score.GetPageItemCount(), items);
        EXPECT_EQ (ScoreXml (score), before);
    }
}
} // namespace
