// The dialog base, its frame and run protocol, its placement, and the question box.

#include "WidgetTestSupport.h"

#include "widgets/AppShell.h"
#include "widgets/PluginWindows.h"
#include "dialogs/TooManyBeats.h"
#include "settings/AppearancePrefs.h"
#include "widgets/Dialog.h"
#include "widgets/ModalFocus.h"
#include "widgets/Theme.h"
#include "widgets/WidgetState.h"
#include "widgets/YesNoCancel.h"

#include <gtest/gtest.h>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// Runs dialogs in their modal loop and compares the value the loop returns: an action is queued
// first, the blocking loop delivers it, and the action ends the dialog. In the plain dialogs 0
// means cancelled and 1 means done; the question box gives 1, -1 or 0 for its three buttons. Tests
// of layout and placement need no loop and read bounds straight after construction or from a
// computed placement. Several tests write shared application state, such as the main window
// pointer or the display width, and later tests see whatever is left there.
struct TestDialog : CDialog
{
    TestDialog() : CDialog ("Options")
    {
        SetDialogSize (300, 200);
        BuildControls();
    }
};

// Runs a dialog, doing something inside its modal loop.
int runWith (CDialog& dialog, std::function<void()> action)
{
    // Queued before the loop starts, because RunModal blocks until the dialog ends; the loop's own
    // message handling then runs the action. The action, or something it sets off, has to end the
    // dialog, or runWith does not return.
    juce::MessageManager::callAsync (action);
    ModalGuard guard (dialog.frame);
    return dialog.RunModal();
}
} // namespace

TEST (Dialog, DoneAndCancelSitAtTheTopRight)
{
    TestDialog dialog;
    // The frame is 10 wider than the content on either side, so 300 becomes 320, and the content
    // starts 34 below the frame's top.
    EXPECT_EQ (dialog.frame.getBounds().getWidth(), 320);
    EXPECT_EQ (dialog.getBounds(), juce::Rectangle<int> (10, 34, 300, 200));
    const auto font = UIFont (15.0f);
    // Both buttons take the width of the wider text B plus 20. The left edge at 300 - B - 30 then
    // puts the right edge at 290 whatever the font measures, which leaves a margin of 10.
    const int B = juce::jmax (juce::roundToInt (font.getStringWidthFloat ("Done")),
                              juce::roundToInt (font.getStringWidthFloat ("Cancel")));
    EXPECT_EQ (dialog.doneButton.getBounds(), juce::Rectangle<int> (300 - B - 30, 10, B + 20, 22));
    // Cancel starts 4 below Done (10 + 22 + 4 = 36) and is one pixel less high.
    EXPECT_EQ (dialog.cancelButton.getBounds(), juce::Rectangle<int> (300 - B - 30, 36, B + 20, 21));
    EXPECT_EQ (dialog.doneButton.getRight(), 290);
    EXPECT_TRUE (dialog.doneButton.defaultButton);
    EXPECT_FALSE (dialog.cancelButton.defaultButton);
    EXPECT_EQ (dialog.doneButton.getExplicitFocusOrder(), 1);
    EXPECT_TRUE (dialog.doneButton.getWantsKeyboardFocus());
    // Construction alone puts the frame on the desktop but leaves it hidden; showing it is left to
    // the run.
    EXPECT_FALSE (dialog.frame.isVisible());
    EXPECT_TRUE (dialog.frame.isOnDesktop());
}

TEST (Dialog, ALaunchedDialogDrawsItsOwnTitleBar)
{
    juce::Component content;
    content.setSize (200, 100);
    juce::DialogWindow::LaunchOptions o;
    o.dialogTitle = "Set Meter";
    // The content lives on this test's stack, so the window must not take ownership and delete it.
    o.content.setNonOwned (&content);
    // The start values are the opposite of what is expected, so the checks below pass only with
    // values read from the window.
    bool native = true;
    int titleHeight = 0;
    juce::String title;
    // The content has no window above it until the launch, so the lookup has to happen inside the
    // modal loop.
    juce::MessageManager::callAsync ([&]
    {
        if (auto* window = content.findParentComponentOfClass<juce::DialogWindow>())
        {
            native = window->isUsingNativeTitleBar();
            titleHeight = window->getTitleBarHeight();
            title = window->getName();
            window->exitModalState (1);
        }
    });
    EXPECT_EQ (RunModalKeepingKeys (o), 1);
    EXPECT_FALSE (native) << "a native title bar shows nothing without a window manager";
    EXPECT_GT (titleHeight, 0);
    EXPECT_EQ (title, "Set Meter");
}

TEST (Dialog, EscapeCancels)
{
    TestDialog dialog;
    EXPECT_EQ (runWith (dialog, [&] { dialog.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); }), 0);
}

TEST (Dialog, EscapeWithModifierDoesNothing)
{
    TestDialog dialog;
    const int result = runWith (dialog, [&] {
        dialog.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0));
        // Ends the loop with a value that neither Done (1) nor Cancel (0) gives. Getting 7 back
        // proves that Shift+Escape left the dialog running.
        juce::Timer::callAfterDelay (100, [&] { dialog.EndModal (7); });
    });
    EXPECT_EQ (result, 7);
}

TEST (Dialog, ReturnClicksDoneEvenWhenHidden)
{
    // Return has to give Done's result 1 with the button hidden too, so a dialog without a visible
    // Done can still be confirmed from the keyboard.
    for (bool hidden : { false, true })
    {
        TestDialog dialog;
        if (hidden)
            dialog.HideDoneButton();
        EXPECT_EQ (runWith (dialog, [&] { dialog.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); }), 1)
            << hidden;
    }
    TestDialog keypad;
    EXPECT_EQ (runWith (keypad, [&] { keypad.keyPressed (juce::KeyPress (0x50003)); }), 1);
}

TEST (Dialog, FrameForwardsKeysFromOutsideTheDialog)
{
    TestDialog dialog;
    EXPECT_EQ (runWith (dialog, [&] {
                   // Takes the focus off a control inside the dialog first, so the key reaches the
                   // frame as it would when nothing in the dialog holds the keyboard.
                   if (auto* f = juce::Component::getCurrentlyFocusedComponent())
                       if (dialog.isParentOf (f))
                           f->giveAwayKeyboardFocus();
                   dialog.frame.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
               }),
               0);
}

TEST (Dialog, CancelButtonAndDoneButtonClicks)
{
    TestDialog dialog;
    // triggerClick posts the click as a message, so the button handles it later in the same modal
    // loop and not inside this call.
    EXPECT_EQ (runWith (dialog, [&] { dialog.cancelButton.triggerClick(); }), 0);
    TestDialog other;
    EXPECT_EQ (runWith (other, [&] { other.doneButton.triggerClick(); }), 1);
}

TEST (Dialog, ClosedByTheWindowManagerCountsAsCancelled)
{
    TestDialog dialog;
    EXPECT_EQ (runWith (dialog, [&] {
                   // Takes the path of a close request from the window system, through the peer,
                   // instead of calling the dialog directly.
                   if (auto* peer = dialog.frame.getPeer())
                       peer->handleUserClosingWindow();
               }),
               0);
    EXPECT_FALSE (dialog.frame.isVisible());
}

TEST (Dialog, DismissableFrameEndsOnClickOutside)
{
    TestDialog dialog;
    dialog.frame.dismiss = true;
    // JUCE makes this call when the user clicks outside a modal component. With dismiss set, that
    // click ends the dialog as cancelled.
    EXPECT_EQ (runWith (dialog, [&] { dialog.frame.inputAttemptWhenModal(); }), 0);
}

TEST (Dialog, FocusTimerOpensTheFocusLabel)
{
    TestDialog dialog;
    juce::Label field;
    field.setEditable (true);
    dialog.addAndMakeVisible (field);
    field.setBounds (10, 10, 100, 20);
    // The timer opens this label for editing; the label is not edited merely because it is
    // editable.
    dialog.focusLabel = &field;
    dialog.startTimer (100);
    bool wasEditing = false;
    runWith (dialog, [&] {
        // 300 ms leaves room for the 100 ms timer to fire first. The editing state is noted before
        // EndModal, while the dialog is still running.
        juce::Timer::callAfterDelay (300, [&] {
            wasEditing = field.isBeingEdited();
            dialog.EndModal (0);
        });
    });
    EXPECT_TRUE (wasEditing);
    // Nothing here stops the timer, so it must have stopped itself after opening the label.
    EXPECT_FALSE (dialog.isTimerRunning());
}

// A click in a dialog that is not yet the active window gives the keys to the clicked
// control; the window's activation that follows must not take them back to the frame.
TEST (Dialog, TheWindowsActivationLeavesTheKeysWithTheClickedControl)
{
    TestDialog dialog;
    juce::TextEditor field;
    dialog.addAndMakeVisible (field);
    field.setBounds (10, 10, 100, 20);
    bool given = false, fieldKept = false;
    runWith (dialog, [&] {
        juce::Timer::callAfterDelay (200, [&] {
            auto* peer = dialog.frame.getPeer();
            if (peer == nullptr)
                return dialog.EndModal (0);
            // The peer expects positions relative to the frame. The field sits at (10, 10) in the
            // dialog and the dialog at (10, 34) in the frame, so (20, 10) in the field becomes
            // (40, 54).
            const auto at = dialog.frame.getLocalPoint (&field, juce::Point<int> (20, 10)).toFloat();
            const auto press = [&] (juce::ModifierKeys mods, int64_t ms)
            {
                peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, mods,
                                        juce::MouseInputSource::defaultPressure,
                                        juce::MouseInputSource::defaultOrientation, ms);
            };
            const auto now = juce::Time::currentTimeMillis();
            // A press with the left button, then a release 10 ms later with no button held;
            // together they make one click on the field.
            press (juce::ModifierKeys().withFlags (juce::ModifierKeys::leftButtonModifier), now);
            press ({}, now + 10);
            given = field.hasKeyboardFocus (false);
            // Stands for the activation that a window manager reports after the click. The focus
            // is read before and after it, so a change can be put down to this call.
            peer->handleFocusGain();
            fieldKept = field.hasKeyboardFocus (false);
            dialog.EndModal (0);
        });
    });
    // Without a focus given in the first place there is nothing to keep, so the test is skipped on
    // such a display and not failed.
    if (! given)
        GTEST_SKIP() << "the display gives the dialog no keyboard focus";
    EXPECT_TRUE (fieldKept);
}

// The control a dialog opens with keeps the keys when the window becomes active after it.
TEST (Dialog, TheFocusControlKeepsTheKeysWhenTheWindowBecomesActiveLater)
{
    TestDialog dialog;
    juce::TextEditor field;
    dialog.addAndMakeVisible (field);
    field.setBounds (10, 10, 100, 20);
    // The dialog's timer hands the focus to this control after 50 ms, well before the check at 300
    // ms.
    dialog.focusComponent = &field;
    dialog.startTimer (50);
    bool given = false, fieldKept = false;
    runWith (dialog, [&] {
        juce::Timer::callAfterDelay (300, [&] {
            given = field.hasKeyboardFocus (false);
            if (auto* peer = dialog.frame.getPeer())
                peer->handleFocusGain();
            fieldKept = field.hasKeyboardFocus (false);
            dialog.EndModal (0);
        });
    });
    if (! given)
        GTEST_SKIP() << "the display gives the dialog no keyboard focus";
    EXPECT_TRUE (fieldKept);
}

TEST (Dialog, ModalFilterLetsTheMainWindowThrough)
{
    juce::Component mainWindow, other;
    // A raw pointer to a component on this stack; it is set back to null at the end so that no
    // later code follows it after the component is gone.
    AppShell().mainWindow = &mainWindow;
    TestDialog dialog;
    // Set by hand, because this dialog is not run.
    Widgets().currentDialogFrame = &dialog.frame;
    EXPECT_TRUE (dialog.frame.canModalEventBeSentToComponent (&mainWindow));
    EXPECT_TRUE (dialog.frame.canModalEventBeSentToComponent (&dialog.doneButton));
    // A component that is neither the main window nor inside the frame stays blocked.
    EXPECT_FALSE (dialog.frame.canModalEventBeSentToComponent (&other));
    AppShell().mainWindow = nullptr;
}

TEST (Dialog, FloatingWindowsGiveUpOnTopWhileDialogsExist)
{
    juce::Component editor, keyboard;
    editor.setAlwaysOnTop (true);
    keyboard.setAlwaysOnTop (true);
    PluginWindows().editorWindows.add (&editor);
    AppShell().floatingWindows.add (&keyboard);
    {
        // Existing is enough: the dialog is not run, yet both floating windows lose their place on
        // top as soon as it is constructed.
        auto outer = std::make_unique<TestDialog>();
        EXPECT_FALSE (editor.isAlwaysOnTop());
        EXPECT_FALSE (keyboard.isAlwaysOnTop());
        {
            TestDialog inner;
            // Dialogs register on construction, so nested ones are counted together. The windows
            // get their place back when the last one goes, here with outer.reset().
            EXPECT_EQ (Widgets().openDialogs.size(), 2);
        }
        EXPECT_FALSE (editor.isAlwaysOnTop()); // closing the inner one does not restore
        outer.reset();
        EXPECT_TRUE (editor.isAlwaysOnTop());
        EXPECT_TRUE (keyboard.isAlwaysOnTop());
    }
    Prefs().PluginsOnTop = false;
    // Gives the editor a known starting state for the second half, where it must stay on top while
    // the keyboard window, which the preference does not cover, still gives way.
    editor.setAlwaysOnTop (true);
    {
        TestDialog dialog;
        EXPECT_TRUE (editor.isAlwaysOnTop()); // the preference is off: plug-in windows are left alone
        EXPECT_FALSE (keyboard.isAlwaysOnTop());
    }
}

TEST (Dialog, DestructionClearsTheCurrentFrame)
{
    {
        TestDialog dialog;
        // The dialog's destructor has to clear this pointer, since its frame dies with it and the
        // state outlives both.
        Widgets().currentDialogFrame = &dialog.frame;
    }
    EXPECT_EQ (Widgets().currentDialogFrame, nullptr);
    EXPECT_TRUE (Widgets().openDialogs.isEmpty());
}

TEST (Dialog, DraggingRemovesTheArrow)
{
    TestDialog dialog;
    // Placing the frame by a target is what gives it an arrow, so this has to come before the drag
    // that removes it.
    PlaceDialogFrame (dialog.frame, { 400, 300, 50, 20 }, { 0, 0, 1600, 1200 });
    EXPECT_TRUE (dialog.frame.HasArrow());
    const auto start = dialog.frame.getPosition();
    dialog.frame.mouseDown (mouseAt (dialog.frame, { 5, 5 }, leftButton()));
    // Pressed at (5, 5) and dragged to (25, 15), so the frame must move by the difference, (20,
    // 10).
    dialog.frame.mouseDrag (mouseAt (dialog.frame, { 25, 15 }, leftButton(), { 5, 5 }, 1, true));
    EXPECT_FALSE (dialog.frame.HasArrow());
    EXPECT_EQ (dialog.frame.getPosition(), start + juce::Point<int> (20, 10));
}

// ---------------------------------------------------------------------------------------

TEST (DialogPlacement, MiddleOfDisplayGoesBelow)
{
    // The arrow's tip is the middle of the target's lower edge: x = 700 + 50, y = 500 + 20. The
    // frame is centred on it, 750 - 150 = 600, and starts 9 lower, at 529.
    const auto p = ComputeDialogPlacement ({ 700, 500, 100, 20 }, 300, 200, { 0, 0, 1600, 1200 });
    EXPECT_EQ (p.side, 0);
    EXPECT_EQ (p.tip, juce::Point<float> (750.0f, 520.0f));
    EXPECT_EQ (p.topLeft, juce::Point<int> (600, 529));
}

TEST (DialogPlacement, BottomEdgeGoesAbove)
{
    // Below would need 1190 + 9 + 200 = 1399, more than the display's 1200, so the frame goes
    // above and the tip moves to the target's upper edge.
    const auto p = ComputeDialogPlacement ({ 700, 1170, 100, 20 }, 300, 200, { 0, 0, 1600, 1200 });
    EXPECT_EQ (p.side, 3);
    EXPECT_EQ (p.tip, juce::Point<float> (750.0f, 1170.0f));
    EXPECT_EQ (p.topLeft, juce::Point<int> (600, 1170 - 9 - 200));
}

TEST (DialogPlacement, RightEdgeAndNowhere)
{
    // Near the bottom right corner below and right do not fit at all; left comes nearer
    // its anchor (159.3) than above (162.4).
    auto p = ComputeDialogPlacement ({ 1550, 1100, 40, 20 }, 300, 200, { 0, 0, 1600, 1200 });
    EXPECT_EQ (p.side, 2);
    EXPECT_EQ (p.tip, juce::Point<float> (1550.0f, 1110.0f));
    // The centre is 9 + 150 to the left of the target, 1550 - 159 = 1391. Centred on the tip the
    // top would be 1010 and the bottom 1210, so it is moved up to 1000 to stay on the display.
    EXPECT_EQ (p.topLeft, juce::Point<int> (1391 - 150, 1000));
    // A frame larger than the display fits on no side; the nearest clamped centre wins
    // and the arrow still points at its anchor.
    p = ComputeDialogPlacement ({ 100, 100, 10, 10 }, 800, 700, { 0, 0, 640, 480 });
    EXPECT_GE (p.side, 0);
    // Whichever side wins is accepted, but the tip must be the middle of that side's edge of the
    // target, which spans 100 to 110 both ways: 0 is below, 1 right, 2 left and 3 above.
    EXPECT_EQ (p.tip, p.side == 0 ? juce::Point<float> (105.0f, 110.0f)
                    : p.side == 1 ? juce::Point<float> (110.0f, 105.0f)
                    : p.side == 2 ? juce::Point<float> (100.0f, 105.0f)
                                  : juce::Point<float> (105.0f, 100.0f));
}

TEST (DialogPlacement, RunAtPointUsesATenPixelSquare)
{
    TestDialog a;
    // The reference: a second frame placed by hand with the square that RunAtPoint is expected to
    // make from the same point.
    PlaceDialogFrame (a.frame, { 500, 300, 10, 10 }, { 0, 0, 1600, 1200 });
    // RunAtPoint goes through the same placement as the rectangle.
    TestDialog d;
    // RunAtPoint blocks, so the call that ends it is queued first. The target, position and name
    // can still be read after the run.
    juce::MessageManager::callAsync ([&] { d.EndModal (0); });
    ModalGuard guard (d.frame);
    d.RunAtPoint ("Point", { 500, 300 });
    EXPECT_EQ (d.frame.target, juce::Rectangle<int> (500, 300, 10, 10));
    EXPECT_EQ (d.frame.getPosition(), a.frame.getPosition());
    EXPECT_EQ (d.frame.getName(), "Point");
}

TEST (DialogPlacement, TargetBeyondTheMainDisplayMovesLeft)
{
    AppShell().mainDisplayWidth = 1000;
    TestDialog dialog;
    juce::MessageManager::callAsync ([&] { dialog.EndModal (0); });
    ModalGuard guard (dialog.frame);
    dialog.RunAtRect ("Beyond", { 1200, 400, 100, 20 });
    // The target would end at 1300, beyond the width of 1000, so it is moved left to 1000 - 100 =
    // 900 with its size and height on the display unchanged.
    EXPECT_EQ (dialog.frame.target, juce::Rectangle<int> (900, 400, 100, 20));
    EXPECT_EQ (dialog.frame.arrowTip, juce::Point<float> (950.0f, 420.0f));
    // Shared state: a width of 1000 left here would shift targets in tests that run later.
    AppShell().mainDisplayWidth = 0;
}

// ---------------------------------------------------------------------------------------

TEST (YesNoCancel, TwoShortLinesGiveTheStandardSize)
{
    CYesNoCancel box ("The score has changed.", "Save it?", "No", "Yes", "Cancel");
    EXPECT_EQ (box.getWidth(), 440);
    EXPECT_EQ (box.getHeight(), 156);
    EXPECT_EQ (box.frame.getWidth(), 460);
    EXPECT_EQ (box.frame.getHeight(), 200);
    EXPECT_EQ (box.firstButton.getY(), 110);
    EXPECT_EQ (box.secondButton.getY(), 110);
    EXPECT_EQ (box.thirdButton.getY(), 110);
    // Three buttons are centred on the quarters of the width: 440 / 4 = 110, then 220 and 330.
    EXPECT_EQ (box.firstButton.getBounds().getCentreX(), 110);
    EXPECT_EQ (box.secondButton.getBounds().getCentreX(), 220);
    EXPECT_EQ (box.thirdButton.getBounds().getCentreX(), 330);
    EXPECT_EQ (box.firstButton.getHeight(), 24);
    EXPECT_FALSE (box.doneButton.isShowing());
    EXPECT_FALSE (box.cancelButton.isShowing());
    const auto F = UIFont (15.0f);
    // The first button says "No" but is as wide as "Cancel" needs, since the widest text sets the
    // width, plus 40.
    EXPECT_EQ (box.firstButton.getWidth(), juce::roundToInt (F.getStringWidthFloat ("Cancel")) + 40);
}

TEST (YesNoCancel, TwoButtonsSitAtThirds)
{
    CYesNoCancel box ("Replace the file?", "", "No", "Yes");
    EXPECT_EQ (box.getHeight(), 136);
    EXPECT_EQ (box.firstButton.getBounds().getCentreX(), 440 / 3);
    // The third is rounded down before doubling: 440 / 3 = 146, so the centre is 292. Computing 2
    // * 440 / 3 would give 293.
    EXPECT_EQ (box.secondButton.getBounds().getCentreX(), 2 * (440 / 3));
    EXPECT_EQ (box.thirdButton.getParentComponent(), nullptr);
    EXPECT_EQ (runWith (box, [&] { box.secondButton.triggerClick(); }), -1);
}

TEST (YesNoCancel, ResultsOfButtonsEscapeAndReturn)
{
    {
        CYesNoCancel box ("m", "q", "No", "Yes", "Cancel");
        // From left to right the buttons return 1, -1 and 0. The second one's -1 is checked in the
        // test of the two-button box.
        EXPECT_EQ (runWith (box, [&] { box.firstButton.triggerClick(); }), 1);
    }
    {
        CYesNoCancel box ("m", "q", "No", "Yes", "Cancel");
        EXPECT_EQ (runWith (box, [&] { box.thirdButton.triggerClick(); }), 0);
    }
    // Escape has to give 0 with either third text, so cancelling does not depend on that button.
    for (const char* third : { "Cancel", "" })
    {
        CYesNoCancel box ("m", "q", "No", "Yes", third);
        EXPECT_EQ (runWith (box, [&] { box.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); }), 0);
    }
    {
        CYesNoCancel box ("m", "q", "No", "Yes", "Cancel");
        const int result = runWith (box, [&] {
            box.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
            juce::Timer::callAfterDelay (150, [&] { box.EndModal (5); });
        });
        EXPECT_EQ (result, 5); // Return changed nothing
    }
}

TEST (YesNoCancel, WideLineWidensTheBox)
{
    const juce::String wide = juce::String::repeatedString ("wide ", 30);
    CYesNoCancel box (wide, "q", "No", "Yes");
    const int w = juce::roundToInt (UIFont (15.0f).getStringWidthFloat (wide));
    // Guards the next check: the standard content width of 440 holds lines up to 400, and only a
    // wider one makes the box grow to w + 40, or w + 60 with the frame.
    ASSERT_GT (w, 400);
    EXPECT_EQ (box.frame.getWidth(), w + 60);
}

TEST (YesNoCancel, LongButtonTextsAndManyLinesWidenAndDeepenTheBox)
{
    // File > Revert's question; eight lines of text.
    CYesNoCancel revert ("Do you want to abandon your", "changes to \"31a-Directions\"?", "Cancel",
                         "Revert to previous version");
    CYesNoCancel three ("m", "q", "Do not save the changes", "Save the changes", "Keep the score open");
    CYesNoCancel tall ("1\n2\n3\n4\n5\n6\n7", "8", "No", "Yes");
    for (auto* box : { &revert, &three, &tall })
    {
        std::vector<juce::Rectangle<int>> buttons;
        // A third button that was not given has no parent and no place in the layout, so it is
        // left out of the checks.
        for (auto* b : { &box->firstButton, &box->secondButton, &box->thirdButton })
            if (b->getParentComponent() == box)
                buttons.push_back (b->getBounds());
        for (size_t k = 0; k < buttons.size(); ++k)
        {
            EXPECT_TRUE (box->getLocalBounds().contains (buttons[k])) << buttons[k].toString();
            if (k > 0)
                EXPECT_GE (buttons[k].getX(), buttons[k - 1].getRight() + 8) << k;
            // The last line is drawn in (0, 10 + 30 k, width, 30).
            EXPECT_GE (buttons[k].getY(), 10 + 30 * box->Lines().size()) << k;
        }
    }
}

TEST (Dialog, TooManyBeatsWarningReturnsItsSecondButton)
{
    // The warning is created inside ShowCautionTooManyBeats, so the test has no reference to it
    // and finds it as the last open dialog.
    juce::MessageManager::callAsync ([] {
        if (auto* warning = dynamic_cast<CTooManyBeats*> (Widgets().openDialogs.getLast()))
        {
            EXPECT_EQ (warning->frame.getName(), "Caution");
            warning->noButton.triggerClick();
        }
    });
    // A way out after three seconds: if the click above does not end the warning, this timer does,
    // with -99, and the test fails instead of hanging.
    struct Guard : juce::Timer
    {
        Guard() { startTimer (3000); }
        ~Guard() override { stopTimer(); }
        void timerCallback() override
        {
            stopTimer();
            if (auto* d = Widgets().openDialogs.getLast())
                d->EndModal (-99);
        }
    } guard;
    EXPECT_EQ (ShowCautionTooManyBeats(), 2);
}
