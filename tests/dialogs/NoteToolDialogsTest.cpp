// The dialogs of the ending, modify, composer and playback-time tasks run modally under
// the test display: their controls are set and clicked as a user would, Done writes the
// choice and Cancel writes nothing. Each leaves a picture of itself.

#include "../widgets/WidgetTestSupport.h"
#include "support/Screenshots.h"

#include "../edit/EditFixture.h"

#include "dialogs/ComposerDlg.h"
#include "dialogs/EndingDlg.h"
#include "dialogs/NoteToolDialogs.h"
#include "dialogs/OffsetDlg.h"
#include "edit/NewPitchTask.h"
#include "edit/UndoList.h"
#include "playback/MidiQueue.h"
#include "util/CommandIds.h"
#include "dialogs/ModifyDlg.h"
#include "items/ItemTypes.h"
#include "settings/AppearancePrefs.h"
#include "settings/ThemeColours.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// The modal component is the frame around the dialog, and the dialog is its first child. The cast
// gives null when no dialog is up or another kind is, so each caller checks the pointer before
// touching a control.
template <class Dialog> Dialog* ModalDialog()
{
    auto* frame = juce::Component::getCurrentlyModalComponent();
    return frame != nullptr ? dynamic_cast<Dialog*> (frame->getChildComponent (0)) : nullptr;
}

// A click as the user makes it, delivered at once (triggerClick posts it for later).
void Tick (juce::Button& box)
{
    // The synchronous notification runs the box's listeners before this returns, so the line after
    // a Tick can already check what the dialog enabled, hid or wrote.
    box.setToggleState (! box.getToggleState(), juce::sendNotificationSync);
}

// The preferences are shared by the whole process, so the opacity is raised for the picture and
// put back afterwards. The theme colours are applied again after each of the two changes, or the
// picture and later tests would be drawn with stale ones.
void Snapshot (CDialog& dialog, const char* name)
{
    const float opacity = Prefs().DialogOpacity;
    Prefs().DialogOpacity = 0.9f;
    ApplyThemeColours();
    SaveScreenshot (dialog.frame.createComponentSnapshot (dialog.frame.getLocalBounds()), name);
    Prefs().DialogOpacity = opacity;
    ApplyThemeColours();
}

// Bit n of numPasses stands for pass n + 1, so a mask of 1 is the first pass, and the text "1."
// agrees with it.
CEnding MakeEnding()
{
    CEnding e {};
    ConstructItemByType (ItemType::kEnding, &e, CEnding::kSize);
    e.numPasses = 1;
    e.SetText ("1.");
    return e;
}
} // namespace

// The mask starts as 1. Unticking box 0 clears bit 0, and ticking boxes 1 and 3 sets 2 and 8,
// which gives 0x0A and the text "2,4.".
TEST (NoteToolDialogs, EndingBoxesWriteTheTextAndDoneWritesMaskTextAndFont)
{
    auto ending = MakeEnding();
    const auto font = ending.font;
    int chooserRuns = 0;
    // The chooser is replaced by a function that answers at once, since a real one would wait for
    // a user. It changes the font even when it returns false, which proves that the dialog drops
    // the 99 of an unconfirmed run.
    CEndingDlg::ChooseFont() = [&] (juce::Component*, TFontDesc& f)
    {
        // The first run is closed without a choice, the second confirms a size.
        if (++chooserRuns == 1)
        {
            f.size = 99;
            return false;
        }
        f.size = 17;
        return true;
    };
    // The script is posted before the dialog opens, because the Run call below blocks until the
    // dialog closes. The dialog's own message loop then delivers the script while its controls
    // exist.
    juce::MessageManager::callAsync ([] {
        auto* d = ModalDialog<CEndingDlg>();
        ASSERT_NE (d, nullptr);
        EXPECT_TRUE (d->passes[0].getToggleState()) << "box 1 shows pass 1 of the mask";
        Tick (d->passes[0]);
        Tick (d->passes[1]);
        Tick (d->passes[3]);
        EXPECT_EQ (d->textBox.getText(), "2,4.");
        // Calling the handler directly runs the chooser before the next line, so both runs are
        // over before the picture is taken and Done is posted.
        d->buttonClicked (&d->fontButton);
        d->buttonClicked (&d->fontButton);
        Snapshot (*d, "ending-dialog.png");
        d->doneButton.triggerClick();
    });
    ASSERT_TRUE (RunEndingDialog (ending));
    EXPECT_EQ (ending.numPasses, 0x0A);
    EXPECT_EQ (ending.GetText(), "2,4.");
    EXPECT_EQ (ending.font.size, 17) << "only the confirmed chooser's font is kept";
    EXPECT_EQ (ending.font.family, font.family);
    // The function refers to locals of this test, so it must not stay installed once they are
    // gone.
    CEndingDlg::ChooseFont() = nullptr;
}

TEST (NoteToolDialogs, EndingTextTypedAfterTheBoxesStandsAndIsCutAtAWholeCharacter)
{
    auto ending = MakeEnding();
    juce::MessageManager::callAsync ([] {
        auto* d = ModalDialog<CEndingDlg>();
        ASSERT_NE (d, nullptr);
        // Bit 2 joins the first pass, 1 + 4 = 0x05. The box also rewrites the text, so the typed
        // text has to be set after it to stand.
        Tick (d->passes[2]);
        // 34 bytes: the last character does not fit beside the terminator.
        d->textBox.setText (juce::String::fromUTF8 ("First time only, then go on \xe2\x99\xa9\xe2\x99\xa9"), false);
        d->doneButton.triggerClick();
    });
    ASSERT_TRUE (RunEndingDialog (ending));
    EXPECT_EQ (ending.numPasses, 0x05);
    // The words and spaces take 28 bytes and each note sign 3. One sign ends at byte 31, leaving
    // index 31 for the terminator; a second would need 34 bytes, so it goes whole instead of being
    // split.
    EXPECT_EQ (ending.text[31], 0);
    EXPECT_EQ (ending.GetText(), juce::String::fromUTF8 ("First time only, then go on \xe2\x99\xa9"));

    // The copy is compared byte for byte after Cancel, so a change to any field would show, not
    // just one to the mask that box 7 would alter.
    const auto before = ending;
    juce::MessageManager::callAsync ([] {
        auto* d = ModalDialog<CEndingDlg>();
        ASSERT_NE (d, nullptr);
        Tick (d->passes[7]);
        d->cancelButton.triggerClick();
    });
    EXPECT_FALSE (RunEndingDialog (ending));
    EXPECT_EQ (std::memcmp (&before, &ending, sizeof ending), 0) << "Cancel writes nothing";
}

// The amounts form a table indexed by property and operation. Switching either one shows another
// entry, and what was typed for the earlier pair must still be stored when Done is clicked.
TEST (NoteToolDialogs, ModifyNotesKeepsAnAmountForEachPropertyAndOperation)
{
    TModifyOptions options;
    juce::MessageManager::callAsync ([] {
        auto* d = ModalDialog<CModifyDlg>();
        ASSERT_NE (d, nullptr);
        EXPECT_TRUE (d->qrts.isVisible()) << "a length is quarters and clocks";
        EXPECT_EQ (d->units.GetValue(), 240);
        d->qrts.SetValue (2);
        d->units.SetValue (100);
        // Key on velocity: one value, its own amount; Legato is a length only.
        Tick (d->properties[TModifyOptions::kOnVelocity]);
        EXPECT_FALSE (d->qrts.isVisible());
        EXPECT_EQ (d->value.GetValue(), 80);
        EXPECT_FALSE (d->operations[TModifyOptions::kSetLegato].isEnabled());
        Tick (d->operations[TModifyOptions::kScale]);
        EXPECT_TRUE (d->percentLabel.isVisible());
        // The range follows the operation: as a scale the number is a percentage and may go far
        // beyond the 127 of a velocity.
        EXPECT_EQ (d->value.maxValue, 999);
        d->value.SetValue (120);
        Snapshot (*d, "modify-notes-dialog.png");
        d->doneButton.triggerClick();
    });
    ASSERT_TRUE (RunModifyDialog (options));
    EXPECT_EQ (options.property, TModifyOptions::kOnVelocity);
    EXPECT_EQ (options.operation, TModifyOptions::kScale);
    EXPECT_EQ (options.Amount(), 120);
    // Two quarters of 480 clocks and 100 more make 1060. The entry was typed before the property
    // changed, so this shows that leaving it did not lose it.
    EXPECT_EQ (options.amounts[TModifyOptions::kDuration][TModifyOptions::kSet], 2 * 480 + 100);

    juce::MessageManager::callAsync ([] {
        auto* d = ModalDialog<CModifyDlg>();
        ASSERT_NE (d, nullptr);
        d->value.SetValue (5);
        d->cancelButton.triggerClick();
    });
    EXPECT_FALSE (RunModifyDialog (options));
    EXPECT_EQ (options.Amount(), 120) << "Cancel keeps the amounts";
}

// The controller numbers are locked until reassign is checked, and each mode has its own number
// field with its own limits, so the test ticks the box or mode first and then sets the number.
TEST (NoteToolDialogs, ModifyControllerWritesItsChecksAndTheChosenValue)
{
    TModifyCtrlOptions options;
    juce::MessageManager::callAsync ([] {
        auto* d = ModalDialog<CModifyCtrlDlg>();
        ASSERT_NE (d, nullptr);
        EXPECT_FALSE (d->from.isEnabled()) << "numbers wait for their check";
        Tick (d->reassign);
        EXPECT_TRUE (d->from.isEnabled());
        d->from.SetValue (7);
        d->to.SetValue (11);
        Tick (d->modify);
        Tick (d->modes[1]);
        EXPECT_EQ (d->values[1].minValue, 10);
        EXPECT_EQ (d->values[1].maxValue, 900);
        d->values[1].SetValue (250);
        Snapshot (*d, "modify-controller-dialog.png");
        d->doneButton.triggerClick();
    });
    ASSERT_TRUE (RunModifyCtrlDialog (options));
    EXPECT_TRUE (options.reassign);
    EXPECT_EQ (options.from, 7);
    EXPECT_EQ (options.to, 11);
    EXPECT_TRUE (options.modify);
    EXPECT_EQ (options.mode, 1);
    EXPECT_EQ (options.values[1], 250);
    // With an amount of 250 the result would pass the top of a MIDI controller value, so it is
    // held at 127.
    EXPECT_EQ (options.NewValue (100), 127);
}

namespace
{
class RedoPitchInput : public EditTest
{
};
} // namespace

TEST_F (RedoPitchInput, AChordPlayedOnTheInputSetsTheSelectedNotesHeads)
{
    std::map<juce::String, TEditTaskMaker> makers;
    // Installing hands over each task maker with its name. The map collects them so that the test
    // can pick the one it needs without the program's dispatcher.
    InstallNoteToolTasks ([&] (const juce::String& name, TEditTaskMaker maker) { makers[name] = maker; });
    // The command runs as the dispatcher runs it: the slot's task, done on the score.
    EditState().executeCommand = [&] (int id, int param)
    {
        // A maker may return no task, and then nothing is done. Otherwise the undo list takes
        // ownership of the task and carries it out.
        if (auto task = makers["CRedoPitchesTask"](score, "Modify Notes", id, param))
            CUndoList (score).DoTask (std::move (task));
    };
    {
        // The queue is emptied under its lock, and the braces release the lock before any message
        // is pushed or polled.
        const juce::ScopedLock lock (TheQueue().GetLock());
        TheQueue().Clear();
    }
    // All three keys go down before the first comes up, so the notes overlap and count as one
    // chord.
    const auto play = []
    {
        for (int k : {60, 64, 67})
            TheQueue().PushMessage (juce::MidiMessage::noteOn (1, k, (juce::uint8) 100));
        for (int k : {60, 64, 67})
            TheQueue().PushMessage (juce::MidiMessage::noteOff (1, k, (juce::uint8) 0));
    };
    play();
    EXPECT_EQ (PollRedoPitchChord(), 0) << "nothing is taken while Redo Pitches is off";
    {
        // The chord played while the mode was off is thrown away, so the 3 expected below can come
        // only from the second playing.
        const juce::ScopedLock lock (TheQueue().GetLock());
        TheQueue().Clear();
    }
    // The same command switches the mode on here and off again at the end.
    EditState().executeCommand (cmd::RedoPitches, -1);
    ASSERT_TRUE (RedoPitch().on);
    Select (1, 1, 1, 1, ItemType::kNote);
    play();
    // The poll returns the number of pitches it took, and the selected note then has one head for
    // each, from the lowest up.
    EXPECT_EQ (PollRedoPitchChord(), 3);
    auto& note = *static_cast<CRawNote*> (Items (score, 1, 1, ItemType::kNote)[0]);
    ASSERT_EQ (note.GetHeadCount(), 3);
    EXPECT_EQ (note.Head (0).pitch, 60);
    EXPECT_EQ (note.Head (2).pitch, 67);
    // The whole chord is one undo step, and switching the mode on added none.
    EXPECT_EQ (score.GetUndoCount(), 1);
    EXPECT_EQ (PollRedoPitchChord(), 0) << "the chord was taken once";
    EditState().executeCommand (cmd::RedoPitches, -1);
    EXPECT_FALSE (RedoPitch().on);
    // The handler holds references to this test's map and score, so it is removed from the shared
    // edit state before they go.
    EditState().executeCommand = nullptr;
}

TEST (NoteToolDialogs, PlaybackTimeEnablesNumbersByTheirChecksAndHoldsTheHold)
{
    TOffsetOptions options;
    options.velocity = 0;
    juce::MessageManager::callAsync ([] {
        auto* d = ModalDialog<COffsetDlg>();
        ASSERT_NE (d, nullptr);
        EXPECT_EQ (d->velocity.GetValue(), 80) << "a stored 0 shows 80";
        EXPECT_FALSE (d->holdQuarters.isEnabled());
        Tick (d->holdCheck);
        EXPECT_TRUE (d->holdQuarters.isEnabled());
        d->holdQuarters.SetValue (99);
        d->holdClocks.SetValue (479);
        Tick (d->offsetCheck);
        d->offset.SetValue (-127);
        Snapshot (*d, "playback-time-dialog.png");
        d->doneButton.triggerClick();
    });
    ASSERT_TRUE (RunOffsetDialog (options));
    EXPECT_TRUE (options.holdOn);
    // 99 quarters and 479 clocks are 99 * 480 + 479 = 47999, more than a signed 16-bit value
    // holds, so the hold stops at 32767.
    EXPECT_EQ (options.hold, 32767);
    EXPECT_TRUE (options.offsetOn);
    EXPECT_EQ (options.offset, -127);

    juce::MessageManager::callAsync ([] {
        auto* d = ModalDialog<COffsetDlg>();
        ASSERT_NE (d, nullptr);
        // The first run left the hold on, so this tick switches it off and the later one on again.
        // The zeros entered in between must survive that.
        Tick (d->holdCheck);
        d->holdQuarters.SetValue (0);
        d->holdClocks.SetValue (0);
        Tick (d->holdCheck);
        d->doneButton.triggerClick();
    });
    ASSERT_TRUE (RunOffsetDialog (options));
    EXPECT_EQ (options.hold, 1) << "no quarters and no clocks hold one clock";
}

TEST (NoteToolDialogs, ComposerToolsChoosesByRadioStaffClickOrScale)
{
    TComposerOptions options;
    juce::MessageManager::callAsync ([] {
        auto* d = ModalDialog<CComposerDlg>();
        ASSERT_NE (d, nullptr);
        EXPECT_TRUE (d->tools[TComposerOptions::kReversePitches].getToggleState());
        // A scale chosen chooses Convert to Scale; a click on the staff chooses Invert.
        d->scales.setSelectedId (TComposerOptions::kDorian + 1, juce::sendNotificationSync);
        // Combo box ids start at 1 because JUCE keeps 0 for no selection, hence the + 1 on the
        // scale above.
        EXPECT_TRUE (d->tools[TComposerOptions::kConvertToScale].getToggleState());
        // The axis counts half spaces from the middle line, which lies at half the pane's height.
        // Screen y grows downwards, so four steps up are subtracted to reach the top line.
        const int topLine = d->axisPane.getHeight() / 2 - 4 * CAxisPane::kHalfSpace;
        juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), {40.0f, (float) topLine}, {}, 0.0f, 0.0f,
                            0.0f, 0.0f, 0.0f, &d->axisPane, &d->axisPane, juce::Time::getCurrentTime(),
                            {40.0f, (float) topLine}, juce::Time::getCurrentTime(), 1, false);
        d->axisPane.mouseDown (e);
        EXPECT_EQ (d->axisPane.axis, 4) << "the top line";
        EXPECT_TRUE (d->tools[TComposerOptions::kInvertPitches].getToggleState());
        Snapshot (*d, "composer-tools-dialog.png");
        d->doneButton.triggerClick();
    });
    ASSERT_TRUE (RunComposerDialog (options));
    EXPECT_EQ (options.tool, TComposerOptions::kInvertPitches);
    EXPECT_EQ (options.axis, 4);
    // The scale chosen first is still written although the click on the staff moved the tool on to
    // Invert.
    EXPECT_EQ (options.scale, TComposerOptions::kDorian);
}
