// Item edit dialogs of the dialogs floor: the tuplet dialog, the page's title blocks,
// headers and footers, mark playback, repeats and hit points, navigation markers,
// glissandi and barres. Dialogs are answered through the run hook: the test sets
// controls and clicks Done or Cancel without a modal loop.

#include "../edit/EditFixture.h"
#include "../widgets/WidgetTestSupport.h"

#include "dialogs/ItemEditDialogs.h"
#include "dialogs/BarreDlg.h"
#include "dialogs/GlissDlg.h"
#include "items/Barre.h"
#include "dialogs/MarkerDlg.h"
#include "dialogs/MarkDlgs.h"
#include "dialogs/PageTextDlgs.h"
#include "dialogs/PlaybackDlg.h"
#include "items/Bend.h"
#include "support/RecordingArtist.h"
#include "support/Screenshots.h"
#include "widgets/Theme.h"
#include "widgets/ToolState.h"
#include "items/Glissando.h"
#include "dialogs/RepeatDlgs.h"
#include "items/Jumper.h"
#include "model/Bar.h"
#include "model/BarHit.h"
#include "dialogs/TupletDlg.h"
#include "edit/UndoList.h"
#include "items/Tuplet.h"
#include "items/RawHead.h"
#include "items/NoteMark.h"
#include "panels/PaletteCommands.h"
#include "util/CommandIds.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <map>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// Gives the tests a score with the item dialogs installed and no modal loop. Tasks register by
// slot name, Run carries one out as the command dispatcher would, and a dialog that opens on the
// way lands in the run hook, where the test's answer acts on it.
class DialogsTest : public EditTest
{
protected:
    // Task makers by slot name, filled in by the installers during SetUp. A maker takes the score,
    // the command's name, its id and its parameter, and may return null when there is nothing to
    // do.
    std::map<juce::String, std::function<std::unique_ptr<CScoreTask> (CScore&, const juce::String&, int, int)>> makers;
    // Keeps the title of the last dialog shown. A test that must prove that no dialog opened
    // clears it first.
    juce::String shownTitle;
    juce::Rectangle<int> shownBeside; // what the dialog opened beside
    // The result goes back as the dialog's own: 1 confirms and 0 cancels. An empty function counts
    // as Cancel, so setting it to nullptr is enough to refuse the next dialog.
    std::function<int (CDialog&)> answer; // what the "user" does in the dialog

    void SetUp() override
    {
        EditTest::SetUp();
        // The installers hand over their makers here. A command they issue goes straight to Run,
        // with its slot and name looked up from the id.
        TItemDialogServices services {[this] (const juce::String& n, auto maker) { makers[n] = maker; },
                                      [this] (int id, int param) { Run (SlotOf (id), NameOf (id), id, param); },
                                      nullptr};
        InstallItemDialogs (services);
        InstallItemEditDialogs (services);
        // Set after both installers have run, so this hook is the one in force whatever they put
        // there. It notes the title and the place, saves a picture and lets the test answer.
        ItemDialogs().run = [this] (CDialog& dialog, const juce::String& title, juce::Rectangle<int> beside)
        {
            shownTitle = title;
            shownBeside = beside;
            // Each dialog as it opens, for a person to look at.
            if (dialog.getWidth() > 0 && dialog.getHeight() > 0)
            {
                // On the frame's colour: the dialog itself paints no background.
                juce::Image shot (juce::Image::ARGB, dialog.getWidth(), dialog.getHeight(), true);
                juce::Graphics g (shot);
                g.fillAll (ThemeColour (ThemeRole::Dialog).withAlpha (1.0f));
                dialog.paintEntireComponent (g, false);
                SaveScreenshot (shot, "item-dialog-" + title.replaceCharacter (' ', '-') + ".png");
            }
            // The answer runs while the dialog still exists, so a test may read its controls here
            // but must not keep a reference to it.
            return answer ? answer (dialog) : 0;
        };
    }
    // Maps a command to the slot its maker registered under. Editing and setting a navigation
    // marker share one slot, and ids not listed fall to the playback task.
    static juce::String SlotOf (int id)
    {
        switch (id)
        {
            case cmd::EditBarre: return "CEditBarreTask";
            case cmd::EditGlissando: return "CEditGlissTask";
            case cmd::EditRepeat: return "CEditRepeatTask";
            case cmd::EditNavigationMarker:
            case cmd::SetNavigationMarker: return "CNavigationMarkerTask";
            default: return "CEditPlaybackTask";
        }
    }
    // The command's name, which tests find again in the undo text, such as "Undo Edit Barre". Its
    // cases must follow those of SlotOf.
    static juce::String NameOf (int id)
    {
        switch (id)
        {
            case cmd::EditBarre: return "Edit Barre";
            case cmd::EditGlissando: return "Edit Glissando";
            case cmd::EditRepeat: return "Edit Repeat";
            case cmd::EditNavigationMarker:
            case cmd::SetNavigationMarker: return "Edit Navigation Marker";
            default: return "Edit Playback";
        }
    }
    // The dispatcher's part: the slot's task on the score, run as one step.
    bool Run (const juce::String& slot, const juce::String& name, int id, int param)
    {
        // Looked up with count first, because indexing the map with an unknown slot would add an
        // empty function, and calling that throws.
        EXPECT_EQ (makers.count (slot), 1u) << slot;
        if (makers.count (slot) == 0)
            return false;
        // A null task means that the command does not apply, so nothing reaches the undo list.
        auto task = makers[slot] (score, name, id, param);
        if (task == nullptr)
            return false;
        // True says that a task was run, not that the score changed: a dialog cancelled inside the
        // task still gives true.
        CUndoList (score).DoTask (std::move (task));
        return true;
    }
    // triggerClick posts its click, so the messages are pumped here. Without that, a test would
    // read the results before Done was handled.
    static void Done (CDialog& d)
    {
        d.doneButton.triggerClick();
        pump (30);
    }
};

// Tuplet dialog -----------------------------------------------------------------------------

TEST_F (DialogsTest, TupletPresetsFollowTheFields)
{
    // A null tuplet gives the creation form of the dialog.
    CTupletDlg dialog (nullptr);
    const struct
    {
        int top, bottom;
        int preset; // -1 none
    } cases[] = {{3, 2, 1}, {3, 4, -1}, {2, 3, 0}, {7, 4, 5}, {6, 4, 4}, {4, 3, 2}, {5, 4, 3}, {4, 4, -1}};
    // The presets stand for 2:3, 3:2, 4:3, 5:4, 6:4 and 7:4, in that order. Both numbers must
    // match: 3:2 lights preset 1, but 3:4 lights none.
    for (const auto& c : cases)
    {
        dialog.first.SetValue (c.top);
        dialog.second.SetValue (c.bottom);
        // The listener is called by hand after both fields are set, so the presets are compared
        // with the finished pair and not with a half-entered one.
        dialog.labelTextChanged (&dialog.second);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ (dialog.presets[(size_t) i].getToggleState(), i == c.preset) << c.top << ":" << c.bottom << " " << i;
    }
    // A preset click writes its pair into the fields.
    dialog.presets[3].triggerClick();
    // The posted click has to be delivered before the fields show its pair.
    pump (20);
    EXPECT_EQ (dialog.first.GetValue(), 5);
    EXPECT_EQ (dialog.second.GetValue(), 4);
    EXPECT_TRUE (dialog.presets[3].getToggleState());
    EXPECT_FALSE (dialog.presets[1].getToggleState());
}

TEST_F (DialogsTest, TupletCountsStayWithinTheirRange)
{
    CTupletDlg dialog (nullptr);
    // Counts run from 1 to 99, with both ends allowed: 0 is raised to 1 and 100 is lowered to 99.
    for (const auto& [typed, kept] : std::vector<std::pair<int, int>> {{0, 1}, {100, 99}, {1, 1}, {99, 99}})
    {
        dialog.first.SetValue (typed);
        EXPECT_EQ (dialog.first.GetValue(), kept) << typed;
    }
}

// A new tuplet offers to change durations, while an existing one offers to apply the change to
// all, and the dialog is taller when editing.
TEST_F (DialogsTest, TupletCreationAndEditingShowTheirOwnOptions)
{
    CTupletDlg creating (nullptr);
    EXPECT_EQ (creating.getHeight(), CTupletDlg (nullptr).getHeight());
    EXPECT_TRUE (creating.changeDurations.isVisible());
    EXPECT_FALSE (creating.changeAll.isVisible());
    CTuplet tuplet {};
    tuplet.tupletTop = 5;
    tuplet.tupletBot = 4;
    // The manual flip bit has no part in the style. The bracket alone reads as style 3, and 5:4
    // lights preset 3.
    tuplet.tupletFlags = CTuplet::kHasBracket | CTuplet::kManualFlip;
    CTupletDlg editing (&tuplet);
    EXPECT_FALSE (editing.changeDurations.isVisible());
    EXPECT_TRUE (editing.changeAll.isVisible());
    EXPECT_FALSE (editing.changeAll.getToggleState());
    EXPECT_GT (editing.getHeight(), creating.getHeight());
    EXPECT_EQ (editing.first.GetValue(), 5);
    EXPECT_EQ (editing.styles.selected, 3);
    EXPECT_TRUE (editing.presets[3].getToggleState());
}

// The style and the second-number switch are packed into the low four bits, while the manual flip
// bit must come through untouched. A confirmed run also becomes the starting point of the next
// dialog.
TEST_F (DialogsTest, TupletStyleBitsAndDefaultsCarry)
{
    // Style -> bits 0 (bracket), 1 (curve), 2 (broken); bit 3 is "Show 2nd number".
    const struct
    {
        int style;
        bool second;
        uint8_t bits;
    } cases[] = {{0, false, 0x00}, {1, false, 0x02}, {2, false, 0x06}, {3, false, 0x01}, {4, true, 0x0D}, {0, true, 0x08}};
    for (const auto& c : cases)
    {
        CTuplet tuplet {};
        // Starting with the curve and the second number set shows that old bits are cleared, not
        // just added to. Style 3 without the second number must leave 0x01 plus the manual flip
        // bit.
        tuplet.tupletFlags = CTuplet::kManualFlip | CTuplet::kShowSecond | CTuplet::kHasSlur;
        tuplet.tupletTop = 3;
        tuplet.tupletBot = 2;
        CTupletDlg dialog (&tuplet);
        dialog.styles.selected = c.style;
        dialog.showSecond.setToggleState (c.second, juce::dontSendNotification);
        dialog.changeAll.setToggleState (true, juce::dontSendNotification);
        Done (dialog);
        // For style 4 with the second number, bracket 0x01, broken 0x04 and second number 0x08
        // make 0x0D, and the kept flip bit is added to that.
        EXPECT_EQ (tuplet.tupletFlags, (uint8_t) (c.bits | CTuplet::kManualFlip)) << c.style;
        EXPECT_EQ (TupletStyleOf (tuplet.tupletFlags), c.style);
        const auto& d = ItemDialogs().settings.tuplet;
        EXPECT_EQ (d.style, c.style);
        EXPECT_EQ (d.showSecond, c.second);
        EXPECT_TRUE (d.changeAll);
    }
    // A new tuplet starts from the last confirmed run; Cancel leaves the defaults.
    {
        CTupletDlg dialog (nullptr);
        // Style 0 with the second number shown is what the last case of the table confirmed.
        EXPECT_EQ (dialog.styles.selected, 0);
        EXPECT_TRUE (dialog.showSecond.getToggleState());
        dialog.first.SetValue (6);
        dialog.second.SetValue (4);
        dialog.changeDurations.setToggleState (true, juce::dontSendNotification);
        Done (dialog);
    }
    {
        CTupletDlg dialog (nullptr);
        EXPECT_EQ (dialog.first.GetValue(), 6);
        EXPECT_TRUE (dialog.presets[4].getToggleState());
        EXPECT_TRUE (dialog.changeDurations.getToggleState());
        // Typed but not confirmed, so the remembered count has to stay at 6.
        dialog.first.SetValue (2);
        dialog.cancelButton.triggerClick();
        pump (20);
    }
    EXPECT_EQ (ItemDialogs().settings.tuplet.top, 6);
    // The edits above left this switch on, so confirming a new tuplet must have cleared it.
    EXPECT_FALSE (ItemDialogs().settings.tuplet.changeAll) << "a new tuplet never asks to change all";
}

TEST_F (DialogsTest, StyleRowHitsItsCells)
{
    CStyleBtns row;
    EXPECT_EQ (row.selected, 0);
    // The cell rectangles are filled in by painting, so a click before that finds nothing.
    EXPECT_EQ (row.CellAt ({40, 10}), -1) << "no cell before the first painting";
    row.setBounds (0, 0, 160, 32);
    juce::Image image (juce::Image::ARGB, 160, 32, true);
    juce::Graphics g (image);
    row.paintEntireComponent (g, false);
    // The cells are 32 wide but only 31 apart, so neighbours share one column of pixels. The first
    // starts at 2 and the last ends before 158, which is why the clicks at 1 and 159 below miss.
    const int xs[] = {2, 33, 64, 95, 126};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (row.cells[(size_t) i], juce::Rectangle<int> (xs[i], 0, 32, 32));
        EXPECT_EQ (row.ClickAt ({xs[i] + 16, 16}), i);
        EXPECT_EQ (row.selected, i);
    }
    EXPECT_EQ (row.ClickAt ({1, 16}), -1);
    EXPECT_EQ (row.ClickAt ({159, 16}), -1);
    EXPECT_EQ (row.selected, 4) << "a click outside every cell changes nothing";
}

TEST_F (DialogsTest, ThePaletteTupletCellTakesTheChosenRatio)
{
    ASSERT_TRUE (Panels().services.runTupletDialog);
    // Replaces the fixture's hook for this test, so the title is checked here and neither
    // shownTitle nor answer is used.
    ItemDialogs().run = [] (CDialog& d, const juce::String& title, juce::Rectangle<int>)
    {
        EXPECT_EQ (title, "Set Tuplet");
        auto& t = static_cast<CTupletDlg&> (d);
        // Preset 2 is 4:3, and the panel takes it as count 4 and space 3.
        t.presets[2].triggerClick();
        pump (20);
        Done (d);
        return 1;
    };
    EXPECT_TRUE (Panels().services.runTupletDialog (nullptr));
    EXPECT_EQ (Panels().tupletCount, 4);
    EXPECT_EQ (Panels().tupletSpace, 3);
    ItemDialogs().run = [] (CDialog&, const juce::String&, juce::Rectangle<int>) { return 0; };
    // Set to a value other than the 4 chosen above, so a Cancel that still wrote the panel would
    // show.
    Panels().tupletCount = 3;
    EXPECT_FALSE (Panels().services.runTupletDialog (nullptr));
    EXPECT_EQ (Panels().tupletCount, 3);
}
} // namespace

namespace
{
// Title blocks, headers and footers ------------------------------------------------------

juce::String BlockXml (const CScore& score)
{
    // Writes the four title blocks and the four headers and footers as one text. Comparing it also
    // catches a change made to the wrong entry.
    XmlTree tree ("Texts");
    for (int i = 0; i < 4; ++i)
    {
        TTitleBlock b;
        THeaderItem h;
        score.GetTitleBlock (i, b);
        score.GetHeaderItem (i, h);
        WriteChecked (*tree.Root()->createNewChildElement ("Block"), [&] (XmlOut& e) { b.WriteXml (e); });
        WriteChecked (*tree.Root()->createNewChildElement ("Header"), [&] (XmlOut& e) { h.WriteXml (e); });
    }
    return tree.Root()->toString (XmlTextFormat { false, "\n", 60 });
}

// Follows a footer through typing, the live view on the page, the confirmed step, and undo and
// redo.
TEST_F (DialogsTest, HeaderFieldsConvertAndShowLiveAndUndoAlternates)
{
    THeaderItem start;
    start.SetText ("Page #P");
    start.startingPage = 0;
    start.font.size = 12;
    score.SetHeaderItem (2, start);
    const auto before = BlockXml (score);
    int repaints = 0;
    Panels().services.repaintMainView = [&] { ++repaints; };
    answer = [&] (CDialog& d)
    {
        auto& h = static_cast<CHeaderItemDlg&> (d);
        // The page is stored from 0 and shown from 1, so a stored 0 appears as 1.
        EXPECT_EQ (h.startingPage.GetValue(), 1);
        // Starting page 1000 is stored as 999; X -3 as -48 and shown again as -3.
        h.startingPage.SetValue (1000);
        // SetValue is followed by a direct call of the listener, which stands for the user leaving
        // the field. This is the point where the value is converted and written to the score.
        h.labelTextChanged (&h.startingPage);
        h.xOffset.SetValue (-3);
        h.labelTextChanged (&h.xOffset);
        // The page offset is limited, and -2000 is kept as -1000.
        h.pageOffset.SetValue (-2000);
        h.labelTextChanged (&h.pageOffset);
        h.text.setText (juce::String::repeatedString ("\xc3\xa9", 100), juce::dontSendNotification);
        h.labelTextChanged (&h.text);
        h.alignment[2].triggerClick();
        h.flip.setToggleState (true, juce::dontSendNotification);
        h.buttonClicked (&h.flip);
        pump (20);
        // Read from the score while the dialog is still open: the edits must already be there
        // before Done.
        THeaderItem live;
        score.GetHeaderItem (2, live);
        EXPECT_EQ (live.startingPage, 999) << "shown live";
        EXPECT_EQ (live.xOffset, -48);
        EXPECT_EQ (live.pageOffset, -1000);
        EXPECT_EQ (live.justification, 2);
        EXPECT_TRUE (live.allPages);
        EXPECT_LE (live.text.getNumBytesAsUTF8(), 127u) << "the 128-byte field keeps its terminator";
        // These characters take two bytes each. 63 of them use 126 bytes, and a 64th would pass
        // the limit of 127.
        EXPECT_EQ (live.text.length(), 63) << "cut at a character";
        return 1;
    };
    // The second argument picks headers and footers with 1 and title blocks with 0. Entry 2 is
    // titled as a footer.
    ASSERT_TRUE (EditPageText (score, 1, 2, {}));
    EXPECT_EQ (shownTitle, "Edit Footer");
    EXPECT_GT (repaints, 0);
    {
        // A dialog opened afresh turns the stored -48 back into -3 and 999 back into 1000, so
        // opening and confirming does not shift the values.
        CHeaderItemDlg again (score, 2, nullptr);
        EXPECT_EQ (again.xOffset.GetValue(), -3);
        EXPECT_EQ (again.startingPage.GetValue(), 1000);
    }
    const auto after = BlockXml (score);
    EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo Edit Footer");
    // Going round twice shows that an undo or redo leaves behind what the next one needs.
    for (int k = 0; k < 2; ++k)
    {
        CUndoList (score).Undo();
        EXPECT_EQ (BlockXml (score), before);
        CUndoList (score).Redo();
        EXPECT_EQ (BlockXml (score), after);
    }
}

TEST_F (DialogsTest, PageTextCancelPutsTheEntryBackAfterLiveChanges)
{
    TTitleBlock block;
    block.SetLine (0, "Sonata");
    score.SetTitleBlock (0, block);
    const auto before = BlockXml (score);
    answer = [&] (CDialog& d)
    {
        // One answer serves both kinds of page text, so the type of the dialog decides what is
        // typed.
        if (auto* t = dynamic_cast<CTitleItemDlg*> (&d))
        {
            t->lines[1].setText ("in C", juce::dontSendNotification);
            t->labelTextChanged (&t->lines[1]);
            t->allPages.triggerClick();
            pump (20);
            TTitleBlock live;
            score.GetTitleBlock (0, live);
            EXPECT_EQ (live.GetLine (1), "in C") << "typing shows on the page at once";
        }
        else if (auto* h = dynamic_cast<CHeaderItemDlg*> (&d))
        {
            h->text.setText ("changed", juce::dontSendNotification);
            h->labelTextChanged (&h->text);
        }
        // The edits are already in the score when this cancels, so the old entry has to be written
        // back, not just left alone.
        return 0;
    };
    EXPECT_FALSE (EditPageText (score, 0, 0, {}));
    EXPECT_FALSE (EditPageText (score, 1, 0, {}));
    EXPECT_EQ (BlockXml (score), before);
    // The bare word means that there is nothing to undo: the live changes and their reversal left
    // no step.
    EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo");
    EXPECT_FALSE (EditPageText (score, 1, 4, {})) << "only entries 0 to 3";
    EXPECT_FALSE (EditPageText (score, 0, -1, {}));
}

TEST_F (DialogsTest, TitleBlockLinesFontsAndInsertions)
{
    answer = [&] (CDialog& d)
    {
        auto& t = static_cast<CTitleItemDlg&> (d);
        // The current line decides where the insert buttons and the font controls act, so it is
        // set before they are used.
        t.currentLine = 2;
        t.lines[2].setText ("Op 1", juce::dontSendNotification);
        t.lines[2].caretPos = 2;
        t.copyright.triggerClick();
        pump (20);
        t.breakButton.triggerClick();
        pump (20);
        t.size.SetValue (30);
        t.labelTextChanged (&t.size);
        // Id 4 is stored as style 3, one below the id, which sets both low bits.
        t.style.setSelectedId (4, juce::sendNotificationSync);
        // Offsets are stored sixteen to the unit shown, so 5 becomes 80.
        t.xOffset.SetValue (5);
        t.labelTextChanged (&t.xOffset);
        Done (d);
        return 1;
    };
    ASSERT_TRUE (EditPageText (score, 0, 3, {}));
    TTitleBlock b;
    score.GetTitleBlock (3, b);
    EXPECT_EQ (b.GetLine (2), juce::String ("Op") + juce::String::charToString (0x00A9) + "^ 1");
    EXPECT_EQ (b.fonts[2].size, 30);
    EXPECT_EQ (b.fonts[2].style & 3, 3);
    EXPECT_EQ (b.xOffset, 80);
}
} // namespace

namespace
{
// Repeats and hit points ------------------------------------------------------------------

TEST_F (DialogsTest, RepeatWingsEitherBarlineAndKeepsTheCount)
{
    // The measure gets a repeat at both ends, with the end repeat's jump item beside its right bar
    // line. The three edits below then run on this one measure.
    auto& bar = *score.GetBar (1);
    bar.SetLeftType (2);
    ASSERT_TRUE (bar.AddEndRepeat());
    bar.SetRightType (3);
    const auto before = ScoreXml (score);
    struct Case
    {
        int hitKind;
        bool wing;
        int left, right;
    };
    // Each case starts from what the one before it left. The left line goes from 2 to 9 when
    // winged, then the right from 3 to 0xA, and last the left back to 2, while the line not edited
    // keeps its value.
    for (const auto& c : {Case {BarHitKind::kStartRepeat, true, 9, 3}, Case {BarHitKind::kJump, true, 9, 0xA},
                          Case {BarHitKind::kStartRepeat, false, 2, 0xA}})
    {
        score.SetCurrent (0, 1, -1);
        // Both repeats belong to the same measure, so the kind of the last hit tells the task
        // which bar line to edit.
        BarHit().kind = c.hitKind;
        answer = [&] (CDialog& d)
        {
            auto& r = static_cast<CRepeatDlg&> (d);
            EXPECT_EQ (r.count.isVisible(), c.hitKind == BarHitKind::kJump) << "the count goes with the end repeat's jump";
            r.winged.setToggleState (c.wing, juce::dontSendNotification);
            // An opening repeat has no jump item and so no count to set.
            if (r.hasJumper)
                r.count.SetValue (4);
            Done (d);
            return 1;
        };
        ASSERT_TRUE (Run ("CEditRepeatTask", "Edit Repeat", cmd::EditRepeat, -1));
        EXPECT_EQ (shownTitle, "Edit Repeat");
        EXPECT_EQ (score.GetBar (1)->GetLeftType(), c.left);
        EXPECT_EQ (score.GetBar (1)->GetRightType(), c.right);
    }
    // Looked up again after the edits. The count of 4 was typed in the second case, and unwinging
    // the opening repeat afterwards must not disturb it.
    auto* jump = static_cast<CJumper*> (score.GetBar (1)->FindEndRepeat());
    ASSERT_NE (jump, nullptr);
    EXPECT_EQ (jump->numPasses, 4);
    EXPECT_EQ (ItemDialogs().settings.lastRepeatCount, 4);
    // One undo for each of the three edits leads back to the starting score.
    for (int k = 0; k < 3; ++k)
        CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
}

TEST_F (DialogsTest, HitPointTimesConvertAtEveryFrameRate)
{
    // Twelve frames at 24 a second are half a second, so 1:02:03 and 12 frames come to 3723500
    // milliseconds.
    EXPECT_EQ (SmpteToMilliseconds (1, 2, 3, 12, 24), (3600 + 120 + 3) * 1000 + 500);
    // Positions from a file outside any time code show as 0 or the field's end.
    for (double ms : {std::nan (""), -1.0e30, 1.0e30, std::numeric_limits<double>::infinity()})
    {
        CHitPoint p {};
        // Converting NaN or an infinity to an integer has no defined result in C++, so the dialog
        // has to bound the position before it splits it into fields.
        p.SetVideoPosition (ms);
        CHitPointDlg d (p, 1);
        EXPECT_LE (d.time[0].GetValue(), 99) << ms;
    }
    const struct
    {
        int type, rate;
    } rates[] = {{0, 24}, {1, 24}, {2, 25}, {3, 30}, {4, 30}, {-1, 30}, {99, 30}};
    // Time code types outside the known ones, here -1 and 99, are treated as 30 frames a second.
    for (const auto& r : rates)
    {
        EXPECT_EQ (FrameRateOf (r.type), r.rate) << r.type;
        // Every whole frame shows again as itself.
        for (int f = 0; f < r.rate; f += 7)
        {
            // Many frames have no exact length in milliseconds: frame 7 at 24 a second is
            // 291.666... Cutting off on the way back could then show frame 6, so the whole round
            // trip is tested.
            CHitPoint p {};
            p.SetVideoPosition (SmpteToMilliseconds (0, 1, 2, f, r.rate));
            CHitPointDlg d (p, r.type);
            EXPECT_EQ (d.time[3].GetValue(), f) << r.type << " frame " << f;
            EXPECT_EQ (d.time[2].GetValue(), 2);
        }
    }
}

TEST_F (DialogsTest, HitPointReplacesInsideTheListAndAppendsOtherwise)
{
    ASSERT_TRUE (BarEditHooks().editHitPoint);
    // The hook takes just an index, so it finds the score through the model.
    Model().shownScore = &score;
    CHitPoint first {};
    first.Init (ItemType::kHitPoint, CHitPoint::kFixedSize);
    first.SetText ("Door");
    score.AddHitPoint (first);
    const juce::String longTitle = juce::String::repeatedString ("\xe2\x82\xac", 40); // 120 bytes
    // Prepares the answer for the next dialog. It copies the title and seconds, because these
    // parameters are gone by the time the dialog opens.
    const auto edit = [&] (const juce::String& title, int seconds)
    {
        answer = [=] (CDialog& d)
        {
            auto& h = static_cast<CHitPointDlg&> (d);
            h.title.setText (title, juce::dontSendNotification);
            h.time[2].SetValue (seconds);
            // Returns the confirming result without clicking Done, so the edit has to read the
            // controls after the run.
            return 1;
        };
    };
    edit ("Slam", 5);
    // Index 0 is in the list, so the hit point is replaced and the count stays at 1. The 5 typed
    // as seconds is stored as 5000 milliseconds.
    BarEditHooks().editHitPoint (0);
    EXPECT_EQ (shownTitle, "Edit Hit Point");
    ASSERT_EQ (score.GetHitPointCount(), 1);
    CHitPoint p;
    score.GetHitPoint (0, p);
    EXPECT_EQ (p.GetText(), "Slam");
    EXPECT_EQ (p.GetVideoPosition(), 5000.0);
    // With one entry in the list, index 1 is just past the end, 7 is far past it and -1 is before
    // it. All three add an entry, which makes four.
    for (int index : {1, 7, -1})
    {
        edit (longTitle, 1);
        EXPECT_TRUE (EditHitPoint (score, index, {}));
    }
    ASSERT_EQ (score.GetHitPointCount(), 4) << "past the end and negative indices append";
    score.GetHitPoint (3, p);
    // The sign takes three bytes, so 21 of them fill the 63 bytes exactly.
    EXPECT_EQ (p.GetText().length(), 21) << "63 bytes cut at a character";
    EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo Edit Hit Point");
    CUndoList (score).Undo();
    EXPECT_EQ (score.GetHitPointCount(), 3);
    answer = nullptr; // Cancel
    EXPECT_FALSE (EditHitPoint (score, 0, {}));
    score.GetHitPoint (0, p);
    EXPECT_EQ (p.GetText(), "Slam");
}
} // namespace

namespace
{
// Glissando ---------------------------------------------------------------------------------

class GlissTest : public DialogsTest
{
protected:
    // Places one glissando in the second measure of the first track, with a thickness and a font
    // size inside the ranges the dialog shows.
    void SetUp() override
    {
        DialogsTest::SetUp();
        TRecord r (ItemType::kGlissando, 0);
        auto& g = static_cast<CGlissando&> (*r.Bar());
        g.lineThickness = 20;
        g.fontSize = 12;
        score.GetTrkBar (0, 1)->AddItem (g);
    }
    // Looks the glissando up on each call instead of keeping a reference, because an edit or an
    // undo can move the measure's items.
    CGlissando& Gliss() { return *static_cast<CGlissando*> (Items (score, 0, 1, ItemType::kGlissando).at (0)); }
    // False when no editor hook is installed or the hook does not take the item. A cancelled
    // dialog still counts as opened.
    bool Open (CBarItem& item) { return EditState().openItemEditor && EditState().openItemEditor (score, item); }
};

// Changes go into the score as they are made, so Cancel has to restore the item. The whole score
// is compared, and no undo step may be left.
TEST_F (GlissTest, ChangesShowLiveAndCancelPutsTheGlissandoBack)
{
    const auto before = ScoreXml (score);
    int repaints = 0;
    Panels().services.repaintMainView = [&] { ++repaints; };
    answer = [&] (CDialog& d)
    {
        auto& g = static_cast<CGlissDlg&> (d);
        EXPECT_TRUE (g.play.getToggleState());
        g.wavy.triggerClick();
        pump (20);
        EXPECT_FALSE (g.thickness.isEnabled()) << "a wavy line has no thickness";
        EXPECT_EQ (Gliss().style, 1) << "written into the score at once";
        // Going back to the solid line must enable the thickness again, not just leave it as the
        // wavy line set it.
        g.solid.triggerClick();
        pump (20);
        EXPECT_TRUE (g.thickness.isEnabled());
        g.scales[2].triggerClick();
        // Play starts on, so one click silences the glissando: the box shows the opposite of the
        // muted flag.
        g.play.triggerClick();
        g.hasText.triggerClick();
        pump (20);
        // The text has 39 characters, more than the field can hold, so it is cut to 31 bytes.
        g.text.setText ("glissando glissando glissando glissando", juce::dontSendNotification);
        g.labelTextChanged (&g.text);
        g.size.SetValue (30);
        g.labelTextChanged (&g.size);
        EXPECT_EQ (Gliss().scaleType, 2);
        EXPECT_TRUE (Gliss().IsMuted());
        EXPECT_EQ (Gliss().GetText().getNumBytesAsUTF8(), 31u) << "the 32-byte field keeps its terminator";
        return 0;
    };
    EXPECT_TRUE (Open (Gliss()));
    EXPECT_EQ (shownTitle, "Edit Glissando");
    EXPECT_GT (repaints, 0);
    EXPECT_EQ (ScoreXml (score), before);
    EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo");
}

TEST_F (GlissTest, DoneIsOneUndoStep)
{
    // Muted before the comparison text is taken, so that undo has to bring back a silenced
    // glissando and not one with default settings.
    Gliss().SetMuted (true);
    const auto before = ScoreXml (score);
    answer = [&] (CDialog& d)
    {
        auto& g = static_cast<CGlissDlg&> (d);
        EXPECT_FALSE (g.play.getToggleState()) << "a silenced glissando shows Play off";
        g.scales[3].triggerClick();
        pump (20);
        Done (d);
        return 1;
    };
    EXPECT_TRUE (Open (Gliss()));
    EXPECT_EQ (Gliss().scaleType, 3);
    // The state after the edit is kept as well, to check that redo gives the same score and not
    // just the same scale.
    const auto after = ScoreXml (score);
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
    CUndoList (score).Redo();
    EXPECT_EQ (ScoreXml (score), after);
}

TEST_F (GlissTest, AnotherItemAtThePositionIsNotTakenForAGlissando)
{
    score.SetCurrent (0, 1, -1);
    // Makes a note the current item at the glissando's own position. The task has to check the
    // type before it treats the item as a glissando, since the two records are laid out
    // differently.
    score.GetCurrentPos().item = Items (score, 0, 1, ItemType::kNote).at (0);
    bool shown = false;
    // Confirms if it is ever called, so an editor opened by mistake would also risk changing the
    // score compared below.
    answer = [&] (CDialog&) { shown = true; return 1; };
    const auto before = ScoreXml (score);
    Run ("CEditGlissTask", "Edit Glissando", cmd::EditGlissando, -1);
    EXPECT_FALSE (shown);
    EXPECT_EQ (ScoreXml (score), before);
}

// The dialog bounds what it shows: a thickness of 120 appears as 50, a size of 500 as 72, and the
// unknown scale type 9 falls back to the first choice.
TEST_F (GlissTest, OutOfRangeValuesFromAFileShowInRange)
{
    auto& g = Gliss();
    g.lineThickness = 120;
    g.fontSize = 500;
    g.scaleType = 9;
    g.fontFamily = 30000;
    CGlissDlg d (g, nullptr);
    EXPECT_EQ (d.thickness.GetValue(), 50);
    EXPECT_EQ (d.size.GetValue(), 72);
    EXPECT_TRUE (d.scales[0].getToggleState());
    ItemDialogs().chooseFont = [] (int, juce::Rectangle<int>) { return 30000; };
    d.fontButton.triggerClick();
    pump (20);
    EXPECT_EQ (g.fontFamily, 30000) << "a row past the font table is not taken";
}
} // namespace

namespace
{
// Barre ------------------------------------------------------------------------------------

class BarreTest : public DialogsTest
{
protected:
    // Places a barre in the third measure of the second track. Its values differ from the
    // first-use defaults, so a dialog that showed the defaults instead of the item would be
    // noticed.
    void SetUp() override
    {
        DialogsTest::SetUp();
        TRecord r (ItemType::kBarre, 0);
        auto& b = static_cast<CBarre&> (*r.Bar());
        b.SetFret (5);
        b.SetStyle (2);
        b.SetLineType (0);
        b.SetShowBrackets (false);
        b.amount = 4;
        score.GetTrkBar (1, 2)->AddItem (b);
    }
    // Looked up on each call, for the same reason as the glissando: edits and undo may move the
    // items.
    CBarre& Barre() { return *static_cast<CBarre*> (Items (score, 1, 2, ItemType::kBarre).at (0)); }
    // Goes through the general item editor hook, so the test also covers the choice of the barre
    // dialog for this type of item.
    bool Open (CBarItem& item) { return EditState().openItemEditor && EditState().openItemEditor (score, item); }
};

// Each control is checked against the stored barre first and then changed, so both directions
// between the record and the dialog are covered.
TEST_F (BarreTest, EditingLoadsTheBarreAndWritesItsBits)
{
    const auto before = ScoreXml (score);
    answer = [&] (CDialog& d)
    {
        auto& b = static_cast<CBarreDlg&> (d);
        EXPECT_TRUE (b.types[2].getToggleState());
        EXPECT_TRUE (b.lines[0].getToggleState());
        EXPECT_FALSE (b.brackets.getToggleState());
        EXPECT_TRUE (b.fractions[4].getToggleState());
        EXPECT_EQ (b.fret.GetValue(), 5);
        EXPECT_TRUE (b.fret.isEnabled()) << "a barre of kind 0";
        // The four clicks choose style 0, line type 2, brackets on and fraction 1. They are
        // posted, so one pump after them delivers them together.
        b.types[0].triggerClick();
        b.lines[2].triggerClick();
        b.brackets.triggerClick();
        b.fractions[1].triggerClick();
        pump (20);
        EXPECT_FALSE (b.types[2].getToggleState()) << "the type radios exclude each other";
        // 31 is the largest fret that the five bits can hold.
        b.fret.SetValue (31);
        Done (d);
        return 1;
    };
    ASSERT_TRUE (Open (Barre()));
    EXPECT_EQ (shownTitle, "Edit Barre");
    const auto& b = Barre();
    // fret in bits 3-7 of the first byte; style 5-7, line 2-4, showText 1, brackets 0.
    EXPECT_EQ (b.fretByte, (uint8_t) (31 << 3));
    // Style 0 adds nothing, line type 2 gives 0x08, the text bit 0x02 and the brackets 0x01, so
    // the byte is 0x0B.
    EXPECT_EQ (b.barreFlags, (uint8_t) ((0 << 5) | (2 << 2) | 0x02 | 0x01));
    EXPECT_EQ (b.amount, 1);
    // The edited barre's values seed the next one.
    EXPECT_EQ (ItemDialogs().settings.barre.fret, 31);
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
}

// For kind 2 the type, fraction and fret controls are off, while line and brackets can still be
// changed. The line clicked here is then dropped by Cancel.
TEST_F (BarreTest, CancelLeavesTheBarreAndAKindDisablesItsFields)
{
    Barre().bendKind = 2;
    const auto before = ScoreXml (score);
    answer = [&] (CDialog& d)
    {
        auto& b = static_cast<CBarreDlg&> (d);
        EXPECT_FALSE (b.types[0].isEnabled());
        EXPECT_FALSE (b.fractions[0].isEnabled());
        EXPECT_FALSE (b.fret.isEnabled());
        EXPECT_TRUE (b.lines[0].isEnabled());
        EXPECT_TRUE (b.brackets.isEnabled());
        b.lines[1].triggerClick();
        pump (20);
        return 0;
    };
    ASSERT_TRUE (Open (Barre()));
    EXPECT_EQ (ScoreXml (score), before);
}

TEST_F (BarreTest, FretsFromAFileAndTheFirstUseDefaults)
{
    TBarreSettings s {};
    // A stored fret of 0 is shown as 1, the lowest that the field offers. Frets 1 and 31 pass
    // unchanged.
    for (const auto& [stored, shown] : std::vector<std::pair<int, int>> {{0, 1}, {1, 1}, {31, 31}})
    {
        CBarre b {};
        b.SetFret (stored);
        LoadBarreSettings (s, b);
        EXPECT_EQ (s.fret, shown) << stored;
    }
    CBarre b {};
    b.SetFret (32); // wraps in its five bits to 0
    LoadBarreSettings (s, b);
    EXPECT_EQ (s.fret, 1);
    // An amount beyond the list of fractions is held to its last entry, 5.
    b.amount = 90;
    LoadBarreSettings (s, b);
    EXPECT_EQ (s.fraction, 5);
    TBarreSettings fresh {};
    // Fills in just the settings that are still unset, so it can be run again before each dialog
    // without losing the user's last choice. The fret of 7 below shows this.
    SeedBarreSettings (fresh);
    EXPECT_EQ (fresh.style, 1);
    EXPECT_EQ (fresh.lineType, 1);
    EXPECT_EQ (fresh.showBrackets, 1);
    EXPECT_EQ (fresh.fret, 1);
    EXPECT_EQ (fresh.fraction, 3);
    fresh.fret = 7;
    SeedBarreSettings (fresh);
    EXPECT_EQ (fresh.fret, 7) << "set values stay";
}

TEST_F (BarreTest, AddingABarreOverTheSelectedNotesIsOneStepSeededFromTheSettings)
{
    // These settings live outside the fixture and keep the last barre's values, so they are
    // cleared to get the first-use defaults.
    ItemDialogs().settings.barre = {};
    const auto before = ScoreXml (score);
    // Searches again on each call, so the same check works after adding and after undo.
    const auto barres = [this] { return Items (score, 1, 0, ItemType::kBarre); };
    // Carries the state of the fret field out of the answer, because the dialog is gone when the
    // test checks it.
    bool enabled = false;
    answer = [&] (CDialog& d)
    {
        auto& b = static_cast<CBarreDlg&> (d);
        // The first barre of the run shows the first-use defaults.
        EXPECT_TRUE (b.types[1].getToggleState());
        EXPECT_TRUE (b.lines[1].getToggleState());
        EXPECT_TRUE (b.brackets.getToggleState());
        EXPECT_TRUE (b.fractions[3].getToggleState());
        enabled = b.fret.isEnabled();
        // Typed only where the field can be used. In the second run the fret must therefore come
        // from the settings.
        if (enabled)
            b.fret.SetValue (7);
        Done (d);
        return 1;
    };
    // Nothing selected: no barre and no step.
    Run ("CEditBarreTask", "Edit Barre", cmd::EditBarre, 0);
    // Without selected notes there is no range to span, so no undo step may appear.
    EXPECT_EQ (score.GetUndoCount(), 0);
    // Takes in the notes of the second track's first two measures, so the barre starts in measure
    // 0 and its end is one measure on.
    Select (1, 0, 1, 1, ItemType::kNote);
    ASSERT_TRUE (Run ("CEditBarreTask", "Edit Barre", cmd::EditBarre, 0));
    EXPECT_TRUE (enabled) << "kind 0 sets its fret";
    ASSERT_EQ (barres().size(), 1u);
    {
        const auto& b = static_cast<const CBarre&> (*barres()[0]);
        EXPECT_EQ (b.bendKind, 0);
        EXPECT_EQ (b.Fret(), 7);
        EXPECT_EQ (b.Style(), 1);
        EXPECT_EQ (b.LineType(), 1);
        EXPECT_TRUE (b.ShowsBrackets());
        EXPECT_TRUE (b.ShowsText());
        EXPECT_EQ (b.amount, 3);
        EXPECT_EQ (b.startSPos, 8);
        EXPECT_EQ (b.endSPos, 8);
        EXPECT_EQ (b.endBar, 1) << "from the first note to the last";
        // The record must carry its full size. A smaller value would not cover the fields that are
        // checked above.
        EXPECT_EQ (b.size, CBarre::kSize);
    }
    EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo Edit Barre");
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
    // A kind above 0: the fret stays as last chosen and the barre shows no text. (The undo
    // left the notes it gave back selected.)
    score.GetSelection().DeselectAll();
    Select (1, 0, 1, 0, ItemType::kNote);
    // The command's parameter becomes the barre's kind when one is added. The calls that edit an
    // existing barre pass -1 instead.
    ASSERT_TRUE (Run ("CEditBarreTask", "Edit Barre", cmd::EditBarre, 1));
    EXPECT_FALSE (enabled);
    ASSERT_EQ (barres().size(), 1u);
    const auto& b = static_cast<const CBarre&> (*barres()[0]);
    EXPECT_EQ (b.bendKind, 1);
    // Undo removed the first barre but not the remembered settings, so the fret of 7 typed then is
    // used again.
    EXPECT_EQ (b.Fret(), 7);
    EXPECT_FALSE (b.ShowsText());
    EXPECT_EQ (b.endBar, 0);
    // With a single note the first and the last are the same, so the end has to be moved past the
    // start or the barre would have no length.
    EXPECT_GT (b.endSlot, b.slot) << "a single note's barre reaches on";
}

TEST_F (BarreTest, AnotherItemAtThePositionIsNotTakenForABarre)
{
    score.SetCurrent (1, 2, -1);
    // A note stands where a barre is expected. The task must refuse it by its type, before any
    // dialog opens and before anything is written.
    score.GetCurrentPos().item = Items (score, 1, 2, ItemType::kNote).at (0);
    bool shown = false;
    answer = [&] (CDialog&) { shown = true; return 1; };
    const auto before = ScoreXml (score);
    Run ("CEditBarreTask", "Edit Barre", cmd::EditBarre, -1);
    EXPECT_FALSE (shown);
    EXPECT_EQ (ScoreXml (score), before);
}
} // namespace

namespace
{
// Navigation markers ------------------------------------------------------------------------

std::vector<CTextJumper*> Markers (CScore& s, int bar)
{
    // Collects the text markers of one measure in their order. The pointers lead into the
    // measure's own items, so they must be fetched again after an edit or an undo.
    std::vector<CTextJumper*> out;
    auto& items = s.GetBar (bar)->Items();
    for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
        if (i->GetType() == ItemType::kTextJumper)
            out.push_back (static_cast<CTextJumper*> (i));
    return out;
}

TEST_F (DialogsTest, NewMarkersTakeTheirKindsText)
{
    const auto before = ScoreXml (score);
    score.SetCurrent (0, 2, -1);
    answer = [] (CDialog& d)
    {
        auto& j = static_cast<CJumperDlg&> (d);
        // A new marker starts as the first kind, and that kind's text is already filled in.
        EXPECT_EQ (j.text.getText(), "#1");
        EXPECT_TRUE (j.kinds[0].getToggleState());
        // Typed so that the click on another kind has something to replace.
        j.text.setText ("typed", juce::dontSendNotification);
        j.kinds[2].triggerClick();
        pump (20);
        EXPECT_EQ (j.text.getText(), "To Coda #2") << "a kind replaces any typed text";
        EXPECT_FALSE (j.kinds[0].getToggleState());
        // Chosen after "To Coda", so the marker has to follow the last kind clicked in both its
        // type and its text.
        j.kinds[7].triggerClick();
        pump (20);
        Done (d);
        return 1;
    };
    ASSERT_TRUE (Run ("CNavigationMarkerTask", "Edit Navigation Marker", cmd::SetNavigationMarker, -1));
    EXPECT_EQ (shownTitle, "Edit Navigation Marker");
    auto markers = Markers (score, 2);
    ASSERT_EQ (markers.size(), 1u);
    EXPECT_EQ (markers[0]->jumpType, CJumper::kFine);
    EXPECT_EQ (markers[0]->GetText(), "Fine");
    // The default position depends on the kind: this one stands at -600, while kind 1 in the next
    // run stands at 150.
    EXPECT_EQ (markers[0]->textVOffset, -600);
    // Another kind keeps the defaults' position.
    answer = [] (CDialog& d)
    {
        static_cast<CJumperDlg&> (d).kinds[1].triggerClick();
        pump (20);
        Done (d);
        return 1;
    };
    score.SetCurrent (0, 3, -1);
    ASSERT_TRUE (Run ("CNavigationMarkerTask", "Edit Navigation Marker", cmd::SetNavigationMarker, -1));
    ASSERT_EQ (Markers (score, 3).size(), 1u);
    EXPECT_EQ (Markers (score, 3)[0]->textVOffset, 150);
    // The two markers were added in separate steps, so it takes two undos to get back to the empty
    // measures.
    CUndoList (score).Undo();
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
}

// The marker, repeat, hit-point and tuplet editors open beside what they edit: an edited
// marker's centre, a new marker's measure, the repeat's own bar line, the hit point's
// measure, the tuplet.
TEST_F (DialogsTest, MarkerRepeatHitPointAndTupletEditorsOpenBesideTheirItem)
{
    // The two rectangles share no point, so the place a dialog opens beside tells which of them
    // was used.
    const juce::Rectangle<int> itemOnScreen (100, 200, 40, 20), measureOnScreen (300, 400, 200, 50);
    // Replaces the lookup on the real page view with fixed answers, so no window is needed.
    // Returning true says that the item has a place on the screen.
    ItemDialogs().itemRectOnScreen = [&] (juce::Rectangle<int>& out, const CScoreItem&)
    {
        out = itemOnScreen;
        return true;
    };
    ItemDialogs().currentMeasureOnScreen = [&] { return measureOnScreen; };
    TRecord r (ItemType::kTextJumper, 0);
    auto& m = static_cast<CTextJumper&> (*r.Bar());
    m.SetDefaults (CJumper::kSegno);
    score.GetBar (1)->AddItem (m);
    auto& bar = *score.GetBar (1);
    bar.SetLeftType (2);
    ASSERT_TRUE (bar.AddEndRepeat());
    bar.SetRightType (3);
    score.GetTrkBar (0, 2)->AddItem (*TRecord (ItemType::kTuplet, 0).Bar());
    Model().shownScore = &score;
    answer = [] (CDialog&) { return 0; };
    // A square of 10 by 10 around a point. The item's centre is 100 + 40 / 2 and 200 + 20 / 2,
    // which gives 120, 210. The measure's left line is at 300 and its right one at 500.
    const auto at = [] (int x, int y) { return juce::Rectangle<int> (x - 5, y - 5, 10, 10); };
    // The cases hold functions, so the current position and the last hit are set just before each
    // editor opens and not while the table is built.
    const struct
    {
        const char* what;
        std::function<void()> open;
        juce::Rectangle<int> beside;
    } cases[] = {
        {"edited marker",
         [&]
         {
             score.SetCurrent (0, 1, -1);
             score.GetCurrentPos().item = Markers (score, 1).at (0);
             Run ("CNavigationMarkerTask", "Edit Navigation Marker", cmd::EditNavigationMarker, -1);
         },
         at (120, 210)},
        {"new marker",
         [&]
         {
             score.SetCurrent (0, 1, -1);
             Run ("CNavigationMarkerTask", "Edit Navigation Marker", cmd::SetNavigationMarker, -1);
         },
         at (300, 400)},
        {"opening repeat",
         [&]
         {
             score.SetCurrent (0, 1, -1);
             // The same command edits either repeat. This kind leads to the measure's left edge,
             // and the jump kind in the next case to its right edge.
             BarHit().kind = BarHitKind::kStartRepeat;
             Run ("CEditRepeatTask", "Edit Repeat", cmd::EditRepeat, -1);
         },
         at (300, 400)},
        {"closing repeat",
         [&]
         {
             score.SetCurrent (0, 1, -1);
             BarHit().kind = BarHitKind::kJump;
             Run ("CEditRepeatTask", "Edit Repeat", cmd::EditRepeat, -1);
         },
         at (500, 400)},
        {"hit point", [&] { BarEditHooks().editHitPoint (0); }, at (300, 400)},
        {"edited tuplet",
         [&]
         {
             score.SetCurrent (0, 2, -1);
             score.GetCurrentPos().item = Items (score, 0, 2, ItemType::kTuplet).at (0);
             // The tuplet editor is reached with a choice record instead of a command, and its
             // editing flag makes it look for the current tuplet. It opens beside the tuplet's
             // whole rectangle, not its centre.
             TTupletChoice choice;
             choice.editing = true;
             EditState().runTupletDialog (choice);
         },
         itemOnScreen},
    };
    const auto before = ScoreXml (score);
    for (const auto& c : cases)
    {
        // Cleared before each case. Otherwise an editor that failed to open could pass with the
        // values of the case before it.
        shownBeside = {};
        shownTitle = {};
        c.open();
        EXPECT_FALSE (shownTitle.isEmpty()) << c.what;
        EXPECT_EQ (shownBeside, c.beside) << c.what << ": " << shownBeside.toString();
    }
    EXPECT_EQ (ScoreXml (score), before) << "every dialog was cancelled";
    // The model outlives this test's score, so its pointer must not be left behind.
    Model().shownScore = nullptr;
}

TEST_F (DialogsTest, EditingAMarkerChecksWhatIsCurrent)
{
    TRecord r (ItemType::kTextJumper, 0);
    auto& m = static_cast<CTextJumper&> (*r.Bar());
    m.SetDefaults (CJumper::kDSalCoda);
    m.jumpType = 12; // a kind past the eight, as a damaged file may give
    m.SetText ("D.S.");
    score.GetBar (1)->AddItem (m);
    auto* marker = Markers (score, 1).at (0);
    score.SetCurrent (0, 1, -1);
    score.GetCurrentPos().item = marker;
    const auto before = ScoreXml (score);
    answer = [] (CDialog& d)
    {
        auto& j = static_cast<CJumperDlg&> (d);
        // The stored kind 12 matches none of the eight buttons, so none may be on. Using it as an
        // index into them would read past the end.
        for (auto& k : j.kinds)
            EXPECT_FALSE (k.getToggleState());
        j.text.setText ("D.S. al Coda #2", juce::dontSendNotification);
        return 0;
    };
    // The task ran and its dialog was cancelled. Run still gives true, so the score itself has to
    // be compared.
    ASSERT_TRUE (Run ("CNavigationMarkerTask", "Edit Navigation Marker", cmd::EditNavigationMarker, -1));
    EXPECT_EQ (ScoreXml (score), before) << "Cancel leaves the measure";
    answer = [] (CDialog& d)
    {
        auto& j = static_cast<CJumperDlg&> (d);
        // Picking a kind repairs the marker: its type becomes 3 and its text is that kind's own.
        j.kinds[3].triggerClick();
        pump (20);
        Done (d);
        return 1;
    };
    // The position is set again and the marker looked up again, because the pointer from before
    // the first run may no longer lead to it.
    score.SetCurrent (0, 1, -1);
    score.GetCurrentPos().item = Markers (score, 1).at (0);
    ASSERT_TRUE (Run ("CNavigationMarkerTask", "Edit Navigation Marker", cmd::EditNavigationMarker, -1));
    // Still one marker: the edit replaces the old one and does not add a second beside it.
    ASSERT_EQ (Markers (score, 1).size(), 1u);
    EXPECT_EQ (Markers (score, 1)[0]->jumpType, 3);
    EXPECT_EQ (Markers (score, 1)[0]->GetText(), "D.S. al Coda");
    // A note as the current item is not taken for a marker.
    bool shown = false;
    answer = [&] (CDialog&) { shown = true; return 1; };
    score.SetCurrent (0, 1, -1);
    score.GetCurrentPos().item = Items (score, 0, 1, ItemType::kNote).at (0);
    // Taken after the successful edit, so the refusal is compared with the score as it now stands.
    const auto edited = ScoreXml (score);
    Run ("CNavigationMarkerTask", "Edit Navigation Marker", cmd::EditNavigationMarker, -1);
    EXPECT_FALSE (shown);
    EXPECT_EQ (ScoreXml (score), edited);
    // Nor a pointer into the middle of the marker whose bytes read as a marker's header,
    // as a current item left from before the measure's buffer moved.
    score.SetCurrent (0, 1, -1);
    // The planted bytes would pass a check of type and size alone. To refuse them, the task has to
    // find the pointer among the starts of the measure's items.
    score.GetCurrentPos().item = PlantRecordHeader (*Markers (score, 1).at (0), 30, ItemType::kTextJumper, CTextJumper::kFixedSize);
    Run ("CNavigationMarkerTask", "Edit Navigation Marker", cmd::EditNavigationMarker, -1);
    EXPECT_FALSE (shown);
}
} // namespace

namespace
{
// Mark playback -----------------------------------------------------------------------------

TEST_F (DialogsTest, FermataPauseStaysInItsByteAndPlayOffClearsTheFlags)
{
    // The pause is held to one byte: 300 is stored as 255 and -5 as 0. It is kept even when Play
    // is off, as the 12 in the second case shows.
    const struct
    {
        bool play;
        int typed;
        uint8_t flags, pause;
    } cases[] = {{true, 300, 0x20, 255}, {false, 12, 0x00, 12}, {true, 0, 0x20, 0}, {true, -5, 0x20, 0}};
    for (const auto& c : cases)
    {
        std::vector<TPlayback> records (1);
        // 0x6f has other bits set besides the play bit. The expected flags are just 0x20 or 0, so
        // confirming writes the whole byte and does not merely switch bit 5.
        records[0].flags = 0x6f;
        records[0].pauseValue = 7;
        answer = [&] (CDialog& d)
        {
            auto& f = static_cast<CFermataDlg&> (d);
            EXPECT_TRUE (f.play.getToggleState()) << "bit 5 set";
            EXPECT_EQ (f.pause.GetValue(), 7);
            f.play.setToggleState (c.play, juce::dontSendNotification);
            f.pause.SetValue (c.typed);
            Done (d);
            return 1;
        };
        // A fermata offers no choice of scope here, so no place for one is passed.
        ASSERT_TRUE (RunMarkPlaybackDialog (records, kFermataMark, nullptr));
        EXPECT_EQ (shownTitle, "Fermata Settings");
        EXPECT_EQ (records[0].flags, c.flags) << c.typed;
        EXPECT_EQ (records[0].pauseValue, c.pause) << c.typed;
    }
    std::vector<TPlayback> records (1);
    records[0].pauseValue = 9;
    answer = [] (CDialog& d)
    {
        // Typed and then cancelled. The record is written on Done, so the 9 must stay.
        static_cast<CFermataDlg&> (d).pause.SetValue (40);
        return 0;
    };
    EXPECT_FALSE (RunMarkPlaybackDialog (records, kFermataMark, nullptr));
    EXPECT_EQ (records[0].pauseValue, 9) << "Cancel keeps the record";
}

// The scope tells the caller how far to carry the edit. Ticking the box for the whole score gives
// 2.
TEST_F (DialogsTest, ArticulationDialogReturnsItsScope)
{
    std::vector<TPlayback> records (36);
    records[3].velValue = 10;
    // Starts at a value that is not a scope, so a dialog that left it unwritten would be seen.
    int scope = -1;
    answer = [] (CDialog& d)
    {
        auto& m = static_cast<CEditMarkDlg&> (d);
        m.playback.changeScoreBox.setToggleState (true, juce::dontSendNotification);
        Done (d);
        return 1;
    };
    ASSERT_TRUE (RunMarkPlaybackDialog (records, 12, &scope));
    EXPECT_EQ (shownTitle, "Edit Articulation");
    EXPECT_EQ (scope, 2);
    EXPECT_EQ (records[3].velValue, 10);
}

// A double-clicked mark: "Edit Mark" ---------------------------------------------------------

class EditMarkTest : public DialogsTest
{
protected:
    // Gives the measure's first note, looked up afresh each time because adding a mark can move
    // the items.
    CRawHead& NoteOf (int t, int b) { return *static_cast<CRawHead*> (Items (score, t, b, ItemType::kNote)[0]); }
    // The mark starts as zero bytes before Init, so the tests can take a duration of 0 as not
    // edited.
    void AddMarkTo (int t, int b, int kind)
    {
        TNoteMark mark;
        std::memset (&mark, 0, sizeof (mark));
        mark.Init (kind, 0);
        ASSERT_NE (CRawHead::AddMark (score.GetTrkBar (t, b)->Items(), &NoteOf (t, b), mark), nullptr);
    }
    // Reads the first mark of the note, so the measure must have one. SetUp gives one to each of
    // the four notes checked.
    int DurationOf (int t, int b) { return NoteOf (t, b).GetMark (0)->playback.durValue; }
    void SetUp() override
    {
        DialogsTest::SetUp();
        // Staccatos on three notes of two tracks, an accent on a fourth.
        AddMarkTo (0, 0, 16);
        AddMarkTo (0, 2, 16);
        AddMarkTo (1, 1, 16);
        AddMarkTo (0, 1, 17);
    }
};

// Scope 0 changes the edited mark, 1 also the same kind on that track, and 2 the same kind in the
// whole score. However many marks change, one undo must take them all back.
TEST_F (EditMarkTest, TheEditedRecordReachesTheMarksOfItsScopeAsOneStep)
{
    struct
    {
        int scope;
        int t00, t02, t11;
    } cases[] = {{0, 77, 0, 0}, {1, 77, 77, 0}, {2, 77, 77, 77}};
    // Switches the track's lists do not offer stay as they are.
    NoteOf (0, 0).GetMark (0)->playback.keySwitch0 = 5;
    NoteOf (0, 0).GetMark (0)->playback.ctrlNum0 = 7;
    for (const auto& c : cases)
    {
        answer = [&c] (CDialog& d)
        {
            auto& m = static_cast<CEditMarkDlg&> (d);
            // Written straight into the record the dialog works on, which stands for choosing a
            // duration in its controls.
            m.playback.record->durValue = 77;
            if (c.scope == 1)
                m.playback.changeTrackBox.setToggleState (true, juce::dontSendNotification);
            if (c.scope == 2)
                m.playback.changeScoreBox.setToggleState (true, juce::dontSendNotification);
            Done (d);
            return 1;
        };
        ASSERT_TRUE (EditState().editNoteMark);
        ASSERT_TRUE (EditState().editNoteMark (score, NoteOf (0, 0), 0)) << c.scope;
        EXPECT_EQ (shownTitle, "Edit Articulation");
        // An ASSERT, since the single Undo below brings everything back only if the edit was one
        // step.
        ASSERT_EQ (score.GetUndoCount(), 1) << c.scope;
        EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo Edit Mark");
        EXPECT_EQ (DurationOf (0, 0), c.t00) << c.scope;
        EXPECT_EQ (DurationOf (0, 2), c.t02) << c.scope;
        EXPECT_EQ (DurationOf (1, 1), c.t11) << c.scope;
        EXPECT_EQ (DurationOf (0, 1), 0) << "another kind of mark is left alone";
        EXPECT_EQ (NoteOf (0, 0).GetMark (0)->playback.keySwitch0, 5);
        EXPECT_EQ (NoteOf (0, 0).GetMark (0)->playback.ctrlNum0, 7);
        // Restores the marks, so the next and wider scope starts from a duration of 0 again.
        CUndoList (score).Undo();
        EXPECT_EQ (DurationOf (0, 0), 0);
        EXPECT_EQ (DurationOf (0, 2), 0);
        EXPECT_EQ (DurationOf (1, 1), 0);
        // Empties the redo side too, so the count of 1 holds for the next case.
        score.ClearUndoList();
    }
}

// The hook's result says whether the mark has an editor. It is true even when the dialog is
// cancelled, and false for a kind without playback or an index with no mark.
TEST_F (EditMarkTest, FermatasOrnamentsCancelAndStaleMarks)
{
    AddMarkTo (1, 2, kFermataMark);
    AddMarkTo (1, 3, 3); // an ornament: its own dialog
    AddMarkTo (0, 3, 2); // a trill line: no playback to edit
    struct
    {
        int t, b, index;
        bool opens;
        const char* title;
    } cases[] = {
        {1, 2, 0, true, "Fermata Settings"},
        {1, 3, 0, true, "Set Mordent/Turn"},
        {0, 3, 0, false, ""}, // the trill line
        {0, 0, 1, false, ""}, // no second mark
        {1, 0, 0, false, ""}, // no mark at all
    };
    // The title is cleared first, so an empty title after a refused case proves that no dialog was
    // shown.
    for (const auto& c : cases)
    {
        shownTitle = "";
        answer = [] (CDialog&) { return 0; }; // Cancel
        EXPECT_EQ (EditState().editNoteMark (score, NoteOf (c.t, c.b), c.index), c.opens) << c.t << c.b;
        EXPECT_EQ (shownTitle, juce::String (c.title)) << c.t << c.b;
        EXPECT_EQ (score.GetUndoCount(), 0) << "Cancel and refusals leave no step";
    }
    // Done on the fermata: the pause plays, as one step.
    answer = [] (CDialog& d)
    {
        auto& f = static_cast<CFermataDlg&> (d);
        f.play.setToggleState (true, juce::dontSendNotification);
        f.pause.SetValue (25);
        Done (d);
        return 1;
    };
    ASSERT_TRUE (EditState().editNoteMark (score, NoteOf (1, 2), 0));
    EXPECT_EQ (score.GetUndoCount(), 1);
    EXPECT_EQ (NoteOf (1, 2).GetMark (0)->playback.pauseValue, 25);
    EXPECT_EQ (NoteOf (1, 2).GetMark (0)->playback.flags, 0x20);
}

// Paints the small preview in the mark dialog through an artist that records its calls, so the
// tests can check glyphs and positions without comparing pixels.
class MarkPreviewTest : public DialogsTest
{
protected:
    RecordingArtist rec;
    // Paints the preview of a code into a 266 x 40 picture and gives the glyph draws.
    std::vector<ArtistCall> Paint (int code)
    {
        TPlayback record {};
        CEditMarkDlg dialog (code, record);
        // The picture is 40 high, so its centre line is at 20. The expected heights in the tests
        // below are measured from there.
        juce::Image image (juce::Image::ARGB, 266, 40, true);
        juce::Graphics g (image);
        // The recording artist stands in only until this object goes out of scope, and the earlier
        // one is then back in use.
        ScopedCurrentArtist scoped (rec);
        rec.clear();
        // Noted before painting, because the preview points the artist at its own graphics for a
        // while and must put the old one back.
        auto* before = rec.graphics;
        dialog.preview.paint (g);
        EXPECT_EQ (rec.graphics, before) << "the renderer draws into what it drew into before";
        return rec.calls ("DrawGlyph");
    }
};

TEST_F (MarkPreviewTest, EachCodeRangeDrawsWhereItsRowSays)
{
    // Below 70: at the centre line; 70..99: 6 lower; 100..115: fixed glyphs 6 higher.
    const auto plain = Paint (12);
    ASSERT_EQ (plain.size(), 1u);
    EXPECT_EQ (plain[0].arg (1), 20.0);
    const auto arpeggio = Paint (31);
    // This code draws two glyphs, 8 apart, on either side of the plain marks' height.
    ASSERT_EQ (arpeggio.size(), 2u);
    EXPECT_EQ (arpeggio[0].arg (1), 14.0);
    EXPECT_EQ (arpeggio[1].arg (1), 22.0);
    const auto jazz = Paint (75);
    ASSERT_EQ (jazz.size(), 1u);
    // 6 below the centre line of 20.
    EXPECT_EQ (jazz[0].arg (1), 26.0);
    for (int style = 0; style < 7; ++style)
    {
        // For this code the tool setting picks the glyph, so all seven styles are tried. The
        // height stays at 26 - 4 = 22.
        ToolState().graphics.jazzWave = style;
        const auto wave = Paint (82);
        ASSERT_EQ (wave.size(), 1u);
        EXPECT_EQ (wave[0].arg (1), 22.0) << "4 higher than the rest of its range";
        const uint32_t kWaves[] = {0xEAB4, 0xEAB5, 0xEAB8, 0xEAB9, 0xEABA, 0xEABB, 0xEAAA};
        EXPECT_EQ (wave[0].code, kWaves[style]);
    }
    const auto guitar = Paint (115);
    ASSERT_EQ (guitar.size(), 1u);
    EXPECT_EQ (guitar[0].code, 0xE83Bu);
    EXPECT_EQ (guitar[0].arg (0), 125.0);
    // 6 above the centre line, which gives 14.
    EXPECT_EQ (guitar[0].arg (1), 14.0);
}

TEST_F (MarkPreviewTest, CodesOutsideTheTablesDrawNothing)
{
    // 60 and 99 lie inside the ranges but have no glyph of their own, and the others lie outside
    // them. Negative codes must be turned away before they are used as an index.
    for (int code : {-1, -200, 60, 99, 200, 1000})
        EXPECT_TRUE (Paint (code).empty()) << code;
}
} // namespace

namespace
{
// Playback line ----------------------------------------------------------------------------

TEST_F (DialogsTest, PlaybackDialogEditsABendsPlayLineAndPitchBend)
{
    // A bend has no editor of its own here and opens the general playback dialog, which offers the
    // line to play, Play itself and the pitch bend switch.
    TRecord r (ItemType::kBend, 0);
    auto& b = static_cast<CBend&> (*r.Bar());
    b.style = 0;
    score.GetTrkBar (0, 0)->AddItem (b);
    auto* bend = static_cast<CBend*> (Items (score, 0, 0, ItemType::kBend).at (0));
    const auto before = ScoreXml (score);
    answer = [] (CDialog& d)
    {
        auto& p = static_cast<CPlaybackDlg&> (d);
        EXPECT_TRUE (p.play.getToggleState());
        EXPECT_TRUE (p.lines[0].getToggleState());
        // Three changes are made and then dropped, so that Cancel is tested against each of the
        // fields the dialog can write.
        p.lines[2].triggerClick();
        p.play.triggerClick();
        p.pitchBend.triggerClick();
        pump (20);
        return 0;
    };
    ASSERT_TRUE (EditState().openItemEditor (score, *bend));
    EXPECT_EQ (ScoreXml (score), before) << "Cancel";
    answer = [] (CDialog& d)
    {
        auto& p = static_cast<CPlaybackDlg&> (d);
        // The same clicks as in the cancelled run, this time confirmed. They have the same effect
        // because the dialog opened with the old values again.
        p.lines[2].triggerClick();
        p.play.triggerClick();
        p.pitchBend.triggerClick();
        pump (20);
        Done (d);
        return 1;
    };
    // Fetched again instead of using the pointer from above, since the cancelled run may have
    // moved the item.
    ASSERT_TRUE (EditState().openItemEditor (score, *Items (score, 0, 0, ItemType::kBend).at (0)));
    EXPECT_EQ (shownTitle, "Edit Playback");
    bend = static_cast<CBend*> (Items (score, 0, 0, ItemType::kBend).at (0));
    EXPECT_EQ (bend->style, 2);
    // Play was on at the start, so the one click leaves the bend muted.
    EXPECT_TRUE (bend->IsMuted());
    EXPECT_EQ (bend->usesPitchBend, 1);
    CUndoList (score).Undo();
    EXPECT_EQ (ScoreXml (score), before);
}
} // namespace

namespace
{
// This form works on plain values instead of a tuplet: it loads the ratio and the display bits
// from the caller's variables and writes them back on Done.
TEST_F (DialogsTest, TheChoiceFormCarriesRatioDisplayAndApplyToAll)
{
    answer = [] (CDialog& d)
    {
        auto& t = static_cast<CTupletDlg&> (d);
        EXPECT_EQ (t.first.GetValue(), 5);
        // Bracket 0x01 and broken 0x04 together make style 4.
        EXPECT_EQ (t.styles.selected, 4) << "bracket and broken";
        t.presets[1].triggerClick();
        pump (20);
        // Style 1 is the curve alone, so the bracket and broken bits must be gone from the result.
        t.styles.selected = 1;
        t.changeAll.setToggleState (true, juce::dontSendNotification);
        Done (d);
        return 1;
    };
    int top = 5, bottom = 4;
    uint8_t display = CTuplet::kHasBracket | CTuplet::kBreakIt;
    bool all = false;
    ASSERT_TRUE (RunTupletChoiceDialog (top, bottom, display, all, true));
    EXPECT_EQ (top, 3);
    EXPECT_EQ (bottom, 2);
    EXPECT_EQ (display, CTuplet::kHasSlur);
    EXPECT_TRUE (all);
    // Without an answer the dialog is cancelled, and the caller's ratio has to stay at the 3
    // confirmed before.
    answer = nullptr;
    EXPECT_FALSE (RunTupletChoiceDialog (top, bottom, display, all, false));
    EXPECT_EQ (top, 3);
}
} // namespace

namespace
{
TEST_F (DialogsTest, PageTextValuesFromAFileShowInRange)
{
    const struct
    {
        // Shown is stored plus 1, held to 1..1000. The largest int has no successor, so the bound
        // must come before the addition, because signed overflow is undefined.
        int stored, shown;
    } pages[] = {{1000, 1000}, {-5, 1}, {0, 1}, {999, 1000}, {INT32_MAX, 1000}};
    for (const auto& c : pages)
    {
        THeaderItem h;
        h.startingPage = c.stored;
        // Far above the largest size in the dialog, so it is shown as 72.
        h.font.size = 500;
        score.SetHeaderItem (0, h);
        CHeaderItemDlg d (score, 0, nullptr);
        EXPECT_EQ (d.startingPage.GetValue(), c.shown) << c.stored;
        EXPECT_EQ (d.size.GetValue(), 72);
    }
    // A title line keeps at most 127 bytes, cut at a character.
    answer = [] (CDialog& d)
    {
        auto& t = static_cast<CTitleItemDlg&> (d);
        // Sixty signs of three bytes are 180 bytes. 42 of them take 126, and one more would pass
        // 127.
        t.lines[0].setText (juce::String::repeatedString (juce::String::fromUTF8 ("\xe2\x82\xac"), 60), juce::dontSendNotification);
        t.labelTextChanged (&t.lines[0]);
        Done (d);
        return 1;
    };
    ASSERT_TRUE (EditPageText (score, 0, 1, {}));
    TTitleBlock b;
    score.GetTitleBlock (1, b);
    EXPECT_EQ (b.GetLine (0).length(), 42);
}
} // namespace

namespace
{
TEST_F (DialogsTest, ADoubleClickedMarkerOpensItsEditor)
{
    TRecord r (ItemType::kTextJumper, 0);
    auto& m = static_cast<CTextJumper&> (*r.Bar());
    m.SetDefaults (CJumper::kCoda);
    // The text differs from the kind's own, so the button for kind 1 can be on only if the dialog
    // goes by the stored type.
    m.SetText ("#2 Coda");
    score.GetBar (2)->AddItem (m);
    int issued = 0;
    // Takes the place of the command dispatcher: it notes the command and then runs it, so the
    // test sees both the choice of command and its effect.
    BarEditHooks().issueCommand = [&] (int id, int param)
    {
        issued = id;
        Run (SlotOf (id), NameOf (id), id, param);
    };
    answer = [] (CDialog& d)
    {
        auto& j = static_cast<CJumperDlg&> (d);
        EXPECT_TRUE (j.kinds[1].getToggleState());
        j.kinds[7].triggerClick();
        pump (20);
        Done (d);
        return 1;
    };
    // The current position is put in another measure and on another track, so the edit works only
    // if the double click first moves it to the marker that was hit.
    score.SetCurrent (1, 0, -1);
    auto& hit = BarHit();
    // Cleared first, so nothing from an earlier hit is mixed with the fields set here.
    hit.Reset();
    hit.kind = BarHitKind::kJump;
    hit.item = Markers (score, 2).at (0);
    hit.bar = score.GetBar (2);
    hit.cell = score.GetTrkBar (0, 2);
    // Acts as the double click on the measure. The hit record, not the point given here, says what
    // was clicked.
    score.GetBar (2)->Edit ({0, 0});
    EXPECT_EQ (issued, cmd::EditNavigationMarker);
    ASSERT_EQ (Markers (score, 2).size(), 1u);
    EXPECT_EQ (Markers (score, 2)[0]->jumpType, CJumper::kFine);
}
} // namespace
