// The mordent/turn and trill dialogs, opened by a double click on their marks as the program
// wires it: Done is one "Edit Mark" step that undo takes back, Cancel leaves the score as it
// was, the scope reaches the track's other marks of the kind, and what the dialogs set
// survives the mark's save and reload (the turn's lower form, the inverted turn, included).

#include "../edit/PagePaneFixture.h"
#include "../items/NoteTestSupport.h"
#include "../widgets/WidgetTestSupport.h"
#include "support/CheckedXmlOut.h"
#include "support/Screenshots.h"

#include "dialogs/ItemEditDialogs.h"
#include "dialogs/MarkDlgs.h"
#include "dialogs/OrnamentDlgs.h"
#include "edit/ItemDialogs.h"
#include "edit/UndoList.h"
#include "items/NoteMark.h"
#include "items/RawHead.h"
#include "model/CellItemContext.h"
#include "model/TrkBar.h"
#include "widgets/Theme.h"

#include <cstring>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
TNoteMark MakeOrnament (int kind)
{
    TNoteMark mark;
    // The record is zeroed before Init so that fields Init does not set start from known values.
    std::memset (&mark, 0, sizeof (mark));
    mark.Init (kind, 0);
    return mark;
}

// A double click on a mark takes the program's own route to the dialog, but the step that would
// run it modally is replaced. The test's answer function works the controls instead, and its
// result closes the dialog: 1 stands for Done and 0 for Cancel.
class OrnamentDoubleClick : public PagePaneFixture
{
protected:
    // Holds the title of the last dialog shown. Tests clear it after their preparatory double
    // click, so a title found later proves that the second click opened a dialog.
    juce::String shownTitle;
    // While this is empty a dialog is cancelled at once, which lets a test double click without
    // editing anything.
    std::function<int (CDialog&)> answer;

    void SetUp() override
    {
        PagePaneFixture::SetUp();
        InstallItemEditDialogs ({nullptr, nullptr, nullptr});
        ItemDialogs().run = [this] (CDialog& dialog, const juce::String& title, juce::Rectangle<int>)
        {
            shownTitle = title;
            // A dialog without a size has nothing to draw, so no picture is made of it.
            if (dialog.getWidth() > 0 && dialog.getHeight() > 0)
            {
                juce::Image shot (juce::Image::ARGB, dialog.getWidth(), dialog.getHeight(), true);
                juce::Graphics g (shot);
                // An opaque ground is laid first, as the dialog colour may be translucent and
                // would leave the picture see-through.
                g.fillAll (ThemeColour (ThemeRole::Dialog).withAlpha (1.0f));
                dialog.paintEntireComponent (g, false);
                // Spaces and slashes become hyphens, since a slash would be read as a folder: "Set
                // Mordent/Turn" is saved as item-dialog-Set-Mordent-Turn.png.
                SaveScreenshot (shot, "item-dialog-" + title.replaceCharacter (' ', '-').replaceCharacter ('/', '-') + ".png");
            }
            return answer ? answer (dialog) : 0;
        };
    }
    // Looks up the first note of the bar afresh on each call, so that no reference is kept across
    // an edit or undo that may replace the item. The bar must hold a note.
    CRawHead& Note (int t, int b) { return *static_cast<CRawHead*> (Items (score, t, b, ItemType::kNote)[0]); }
    // The mark is added directly, without an undo step, so the undo counts in the tests cover the
    // dialog's edit alone. The new layout gives the mark its place before it is clicked.
    void AddMark (int t, int b, int kind)
    {
        ASSERT_NE (CRawHead::AddMark (score.GetTrkBar (t, b)->Items(), &Note (t, b), MakeOrnament (kind)), nullptr);
        score.Relayout();
    }
    const TNoteMark& MarkOf (int t, int b) { return *Note (t, b).GetMark (0); }
    // Aims one pixel off the centre of the note's first mark and sends a press with a click count
    // of 2, then the release. The bounds come from the current layout, so the score must be laid
    // out before this.
    void DoubleClickMark (int t, int b)
    {
        auto* cell = score.GetTrkBar (t, b);
        const CCellItemContext items (*cell);
        const auto p = Note (t, b).GetMarkBounds (0, items).getCentre() + juce::Point<int> (1, 1);
        const juce::ModifierKeys mods (juce::ModifierKeys::leftButtonModifier);
        pane.mouseDown (At (pane, p, mods, p, 2));
        pane.mouseUp (At (pane, p, {}, p, 2));
    }
};

TEST_F (OrnamentDoubleClick, AMordentsChoiceAndPlayAreOneStepThatUndoTakesBack)
{
    AddMark (1, 2, 4); // the mordent: its lower flag is set
    DoubleClickMark (1, 2); // laid out once, as drawn
    shownTitle = "";
    // Taken after the first double click, so that whatever that click settles in the layout is in
    // both texts and the comparison after undo sees the edit alone.
    const auto before = ScoreXml (score);
    answer = [] (CDialog& d)
    {
        auto* dialog = dynamic_cast<CMordentDlg*> (&d);
        // A fatal assertion cannot be used in a function that returns a value, so a wrong dialog
        // is reported here and then cancelled by returning 0.
        EXPECT_NE (dialog, nullptr);
        if (dialog == nullptr)
            return 0;
        EXPECT_TRUE (dialog->lower.getToggleState());
        EXPECT_EQ (dialog->Choices(), 2);
        EXPECT_FALSE (dialog->pictures[3].isShowing()) << "a mordent has two choices";
        dialog->pictures[2].triggerClick();
        dialog->play.triggerClick();
        // triggerClick only posts the click, so the messages have to be pumped before the record
        // shows its effect.
        pump (30);
        // The pictures are counted from 1 and the stored choice from 0, so picture 2 stores choice
        // 1.
        EXPECT_EQ (dialog->record.choice, 1);
        d.doneButton.triggerClick();
        pump (30);
        return 1;
    };
    DoubleClickMark (1, 2);
    EXPECT_EQ (shownTitle, "Set Mordent/Turn");
    ASSERT_EQ (score.GetUndoCount(), 1);
    EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo Edit Mark");
    EXPECT_EQ (MarkOf (1, 2).GetPlayType(), 1);
    // The play box started on, so the one click switched it off, which the mark stores as its
    // silent flag.
    EXPECT_NE (MarkOf (1, 2).playback.flags & TPlayback::kSilent, 0);
    // Undo and redo are compared as the whole score's XML, so a change left behind anywhere in the
    // saved score would show, not just one in the mark.
    const auto after = ScoreXml (score);
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
    CUndoList (score).Redo();
    EXPECT_EQ (ScoreXml (score), after);
}

// The clicks change the dialog's own record. Since the answer is 0, that record must not reach the
// mark, and no empty undo step may be left either.
TEST_F (OrnamentDoubleClick, ATurnOffersFourChoicesAndCancelLeavesTheScore)
{
    AddMark (1, 2, 6);
    DoubleClickMark (1, 2);
    shownTitle = "";
    const auto before = ScoreXml (score);
    answer = [] (CDialog& d)
    {
        auto* dialog = dynamic_cast<CMordentDlg*> (&d);
        EXPECT_NE (dialog, nullptr);
        if (dialog == nullptr)
            return 0;
        EXPECT_EQ (dialog->Choices(), 4);
        dialog->pictures[4].triggerClick();
        dialog->lower.triggerClick();
        pump (30);
        return 0;
    };
    DoubleClickMark (1, 2);
    EXPECT_EQ (shownTitle, "Set Mordent/Turn");
    EXPECT_EQ (score.GetUndoCount(), 0);
    EXPECT_EQ (ScoreXml (score), before);
}

TEST_F (OrnamentDoubleClick, ATrillsRateAndIntervalReachEveryTrillOfTheTrack)
{
    AddMark (1, 2, 0);
    AddMark (1, 1, 0);
    AddMark (0, 1, 0); // another track: the track's scope leaves it
    // Copied as a number before the edit, because the mark itself is read again afterwards.
    const int untouched = MarkOf (0, 1).trill.clocks;
    DoubleClickMark (1, 2);
    shownTitle = "";
    answer = [] (CDialog& d)
    {
        auto* dialog = dynamic_cast<CTrillDlg*> (&d);
        EXPECT_NE (dialog, nullptr);
        if (dialog == nullptr)
            return 0;
        // The scope boxes exclude each other; a second click on one clears it.
        dialog->changeScore.triggerClick();
        pump (10);
        dialog->changeScore.triggerClick();
        pump (10);
        EXPECT_EQ (dialog->record.scope, 0);
        EXPECT_FALSE (dialog->changeScore.getToggleState());
        dialog->changeScore.triggerClick();
        dialog->changeTrack.triggerClick();
        pump (10);
        // Scope 0 is this mark alone and 1 is its track. Both clicks were posted in order, so the
        // track box comes second and clears the score box.
        EXPECT_EQ (dialog->record.scope, 1);
        EXPECT_FALSE (dialog->changeScore.getToggleState());
        dialog->intervals[2].triggerClick();
        dialog->rates[2].triggerClick(); // 1/16
        dialog->accelerations[3].triggerClick();
        dialog->auxFirst.triggerClick(); // shown on for a field of 0: off stores 1
        pump (30);
        // Choosing a rate fills in the clocks: a sixteenth is a quarter of 480, so 120.
        EXPECT_EQ (dialog->clocks.GetValue(), 120);
        d.doneButton.triggerClick();
        pump (30);
        return 1;
    };
    DoubleClickMark (1, 2);
    EXPECT_EQ (shownTitle, "Edit Trill");
    // Two trills change, but the edit stays a single step, so one undo takes back both.
    ASSERT_EQ (score.GetUndoCount(), 1);
    const auto edited = TOrnament::FromMark (MarkOf (1, 2));
    EXPECT_EQ (edited.interval, 2);
    EXPECT_EQ (edited.rate, 2);
    EXPECT_EQ (edited.clocks, 120);
    EXPECT_EQ (edited.acceleration, 3);
    EXPECT_EQ (edited.auxFirst, 1);
    EXPECT_EQ (MarkOf (1, 1).trill.clocks, 120) << "the track's other trill";
    EXPECT_EQ (MarkOf (0, 1).trill.clocks, untouched) << "another track's trill";
}

// Each case sets a record, stores it in a mark, writes that to XML and reads it into a fresh mark.
// The MIDI numbers all differ within a case, so two fields swapped on the way would be caught.
TEST (OrnamentRecord, WhatTheDialogsSetSurvivesTheMarksSaveAndReload)
{
    struct Case
    {
        int kind;
        bool trill;
    };
    for (const Case c : {Case {0, true}, Case {1, true}, Case {3, false}, Case {6, false}})
    {
        SCOPED_TRACE (c.kind);
        auto mark = MakeOrnament (c.kind);
        TOrnament o = TOrnament::FromMark (mark);
        EXPECT_TRUE (o.play);
        o.play = false;
        // The lower form is set for the mordent and turn kinds, while the trills leave it off and
        // use the interval, rate and clocks instead.
        o.lower = ! c.trill;
        o.choice = c.trill ? 0 : 1;
        o.voice = 3;
        o.midi[TOrnament::kRegular] = {5, 7, 11, 100};
        // A trill has three sets of MIDI values, regular, start and end. The other kinds fill just
        // the regular one, and the loop below compares one or three to match.
        if (c.trill)
        {
            o.midi[TOrnament::kAtStart] = {6, 8, 12, 101};
            o.midi[TOrnament::kAtEnd] = {9, 10, 13, 102};
            o.interval = 1, o.auxFirst = 1, o.rate = 0, o.clocks = 45, o.acceleration = 2;
        }
        o.StoreInto (mark);
        XmlTree tree (TNoteMark::ElementName (mark.kind));
        test::WriteChecked (*tree.Root(), [&] (XmlOut& out) { mark.WriteXml (out); });
        // The new mark has the same kind but default contents, so the values checked below must
        // have come from the XML.
        auto read = MakeOrnament (c.kind);
        read.ReadXml (*tree.Root());
        const auto back = TOrnament::FromMark (read);
        EXPECT_FALSE (back.play);
        EXPECT_EQ (back.lower, ! c.trill);
        EXPECT_EQ (back.choice, o.choice);
        EXPECT_EQ (back.voice, 3);
        for (int i = 0; i < (c.trill ? 3 : 1); ++i)
        {
            EXPECT_EQ (back.midi[(size_t) i].keySwitch, o.midi[(size_t) i].keySwitch) << i;
            EXPECT_EQ (back.midi[(size_t) i].program, o.midi[(size_t) i].program) << i;
            EXPECT_EQ (back.midi[(size_t) i].controller, o.midi[(size_t) i].controller) << i;
            EXPECT_EQ (back.midi[(size_t) i].value, o.midi[(size_t) i].value) << i;
        }
        if (c.trill)
        {
            EXPECT_EQ (back.interval, 1);
            EXPECT_EQ (back.auxFirst, 1);
            EXPECT_EQ (back.rate, 0) << "Don't Trill is kept apart from the clocks";
            EXPECT_EQ (back.clocks, 45);
            EXPECT_EQ (back.acceleration, 2);
        }
    }
}

// A style of 0 holds no rate, so the rate is worked out from the clocks. Each halving from 240
// moves one rate on, so 60 gives 3, while 45 matches none of them and gives 0.
TEST (OrnamentRecord, AnUnsetRateFollowsTheTrillsClocks)
{
    struct Case
    {
        int clocks, rate;
    };
    for (const Case c : {Case {240, 1}, Case {120, 2}, Case {60, 3}, Case {30, 4}, Case {45, 0}})
    {
        auto mark = MakeOrnament (0);
        mark.trill.clocks = (uint8_t) c.clocks;
        mark.trill.style = 0;
        EXPECT_EQ (TOrnament::FromMark (mark).rate, c.rate) << c.clocks;
    }
}
} // namespace
