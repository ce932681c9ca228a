/*
 * Drives the staves, scale, respace and tablature dialogs and checks the choice each hands back.
 * Some tests build a dialog directly, call its methods and read its controls. The others queue a
 * callback before the Run call, because that call blocks until the dialog ends; the callback finds
 * the dialog in the modal frame, works the controls and presses Done or Cancel. The caller's own
 * variable then shows what was written back. Alerts are counted by a prompt installed for the
 * length of a test.
 */
#include "../widgets/WidgetTestSupport.h"
#include "dialogs/OptimizeDlg.h"
#include "edit/RespaceStavesTask.h"
#include "edit/ScaleItemsTask.h"
#include "model/PlaybackLink.h"
#include "support/CountingPrompt.h"

#include <gtest/gtest.h>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// Takes the first child of the modal frame and gives null when it is not the dialog type asked
// for, so a callback has to check the result before using it.
template <class Dialog> Dialog* ModalDialog()
{
    auto* frame = juce::Component::getCurrentlyModalComponent();
    return frame != nullptr ? dynamic_cast<Dialog*> (frame->getChildComponent (0)) : nullptr;
}

// The destructor takes the prompt out again, also when a failed ASSERT leaves the test early, so
// the program does not keep a pointer to a dead object. It sets null and not the earlier prompt,
// so scopes must not be nested.
struct PromptScope
{
    CountingPrompt prompt;
    PromptScope() { SetPrompt (&prompt); }
    ~PromptScope() { SetPrompt (nullptr); }
};

// The marks and the names run in parallel, one of each per track, with every staff shown and the
// names counted from 1. The mode keeps its default.
THideStavesChoice Choice (int tracks)
{
    THideStavesChoice c;
    for (int t = 0; t < tracks; ++t)
    {
        c.show.push_back (true);
        c.trackNames.add ("Track " + juce::String (t + 1));
    }
    return c;
}
} // namespace

TEST (StavesDialog, ThirtyTracksShowTwentyRowsAndScroll)
{
    COptimizeDlg dialog (Choice (30));
    // The table grows with its rows up to twenty: 30 tracks give 20 row heights plus 24, and 3
    // tracks give 3 row heights plus 24.
    EXPECT_EQ (dialog.table.getHeight(), 20 * COptimizeDlg::kRowHeight + 24);
    EXPECT_EQ (dialog.table.table.getNumRows(), 30);
    EXPECT_TRUE (dialog.table.table.getVerticalScrollBar().isVisible()) << "the other ten rows scroll";
    COptimizeDlg small (Choice (3));
    EXPECT_EQ (small.table.getHeight(), 3 * COptimizeDlg::kRowHeight + 24);
    for (auto* d : { &dialog, &small })
    {
        EXPECT_FALSE (d->table.getBounds().intersects (d->doneButton.getBounds())) << "Done stays clear of the table";
        EXPECT_FALSE (d->table.getBounds().intersects (d->cancelButton.getBounds()));
        EXPECT_LE (d->table.table.getHeader().getTotalWidth() + 18, d->table.getWidth()) << "the columns fit beside their scroll bar";
    }
}

TEST (StavesDialog, TheOnlyShownStaffStaysWithTheAlertSound)
{
    PromptScope scope;
    COptimizeDlg dialog (Choice (2));
    dialog.TableCellClicked (0, COptimizeDlg::kShowColumn, 5, 5, {});
    EXPECT_EQ (dialog.GetChoice().show, (std::vector<bool> {false, true}));
    // Row 0 is already hidden, so row 1 is the last staff shown. Its click is refused with one
    // alert, and hiding every staff is not possible this way.
    dialog.TableCellClicked (1, COptimizeDlg::kShowColumn, 5, 5, {});
    EXPECT_EQ (dialog.GetChoice().show, (std::vector<bool> {false, true})) << "the mark stays";
    EXPECT_EQ (scope.prompt.alerts, 1);
    dialog.TableCellClicked (1, COptimizeDlg::kTrackColumn, 5, 5, {});
    EXPECT_EQ (scope.prompt.alerts, 1) << "only the Show column toggles";
}

TEST (StavesDialog, TheModeChecksExcludeEachOtherAndDoneGivesTheChoice)
{
    auto choice = Choice (3);
    juce::MessageManager::callAsync ([] {
        auto* d = ModalDialog<COptimizeDlg>();
        ASSERT_NE (d, nullptr);
        d->hideCheck.triggerClick();
        d->showCheck.triggerClick();
        EXPECT_FALSE (d->hideCheck.getToggleState());
        d->TableCellClicked (2, COptimizeDlg::kShowColumn, 5, 5, {});
        d->doneButton.triggerClick();
    });
    ASSERT_TRUE (RunOptimizeDialog (choice));
    EXPECT_EQ (choice.mode, THideStavesChoice::kShowRemaining);
    EXPECT_EQ (choice.show, (std::vector<bool> {true, true, false}));

    // The result of the first run goes back in, with kShowRemaining set and row 2 hidden. The
    // callback changes the mode and row 0, and Cancel must keep the marks as they were.
    juce::MessageManager::callAsync ([] {
        auto* d = ModalDialog<COptimizeDlg>();
        ASSERT_NE (d, nullptr);
        d->showCheck.triggerClick(); // off again: the table applies
        d->TableCellClicked (0, COptimizeDlg::kShowColumn, 5, 5, {});
        d->cancelButton.triggerClick();
    });
    EXPECT_FALSE (RunOptimizeDialog (choice));
    EXPECT_EQ (choice.show, (std::vector<bool> {true, true, false})) << "cancel gives nothing back";
}

TEST (StavesDialog, ScaleFieldHoldsTwentyFiveToTwoHundredFifty)
{
    // One step below and one above the limits, then two values inside them: 24 is raised to 25,
    // 251 is lowered to 250, and 100 and 60 pass unchanged.
    for (const auto& [typed, kept] : std::vector<std::pair<int, int>> {{24, 25}, {251, 250}, {100, 100}, {60, 60}})
    {
        CPctDlg d (100);
        d.value.SetValue (typed);
        EXPECT_EQ (d.GetPercent(), kept) << typed;
    }
    int pct = 80;
    juce::MessageManager::callAsync ([] {
        auto* d = ModalDialog<CPctDlg>();
        ASSERT_NE (d, nullptr);
        EXPECT_EQ (d->value.GetValue(), 80);
        d->value.SetValue (130);
        d->doneButton.triggerClick();
    });
    EXPECT_TRUE (RunScaleDialog (pct));
    EXPECT_EQ (pct, 130);
}

TEST (StavesDialog, RespaceGivesScopeAndChecks)
{
    TRespaceOptions options;
    juce::MessageManager::callAsync ([] {
        auto* d = ModalDialog<CRespaceDlg>();
        ASSERT_NE (d, nullptr);
        EXPECT_TRUE (d->systemRadio.getToggleState()) << "current system at first";
        EXPECT_TRUE (d->reflowCheck.getToggleState());
        d->scoreRadio.triggerClick();
        // The fill box starts ticked, so one click turns it off. The reflow box is not touched and
        // comes back as it was shown.
        d->fillCheck.triggerClick();
        d->doneButton.triggerClick();
    });
    ASSERT_TRUE (RunRespaceDialog (options));
    EXPECT_EQ (options.scope, TRespaceOptions::kEntireScore);
    EXPECT_TRUE (options.reflow);
    EXPECT_FALSE (options.fillPage);
}

#include "edit/TablatureTask.h"

TEST (StavesDialog, TablatureDialogGivesTuningWindowAndCapo)
{
    TTabChoice c;
    c.strings = 4;
    // Four strings use the first four of eight slots; the rest stay 0 and have no visible row.
    c.tuning = {43, 38, 33, 28, 0, 0, 0, 0};
    c.capo = 3;
    juce::MessageManager::callAsync ([] {
        auto* d = ModalDialog<CTabDlg>();
        ASSERT_NE (d, nullptr);
        EXPECT_EQ (d->pitches[3].GetValue(), 28);
        EXPECT_FALSE (d->pitches[4].isVisible()) << "one row per string";
        d->pitches[0].SetValue (44);
        d->fixedRadio.triggerClick();
        d->fret.SetValue (5);
        // Capo and span are set outside their ranges on purpose: 20 comes back as 15 and 2 as 3.
        // The fret is typed counting from 1 and stored counting from 0.
        d->capo.SetValue (20);
        d->span.SetValue (2);
        d->stems.triggerClick();
        d->doneButton.triggerClick();
    });
    ASSERT_TRUE (RunTabDialog (c));
    EXPECT_EQ (c.tuning[0], 44);
    EXPECT_FALSE (c.floating);
    EXPECT_EQ (c.fixedFret, 4) << "fret 5 is stored as 4";
    EXPECT_EQ (c.capo, 15) << "capo 0..15";
    EXPECT_EQ (c.span, 3) << "span 3..31";
    EXPECT_TRUE (c.showStems);
}
