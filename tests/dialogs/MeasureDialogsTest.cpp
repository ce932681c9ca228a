// The "Set Key Signature", "Set Tempo" and "Set Stem Height" dialogs run modally: Done
// with "through" below "Measure" sounds the alert and keeps the dialog open, Done writes
// the choice, Cancel writes nothing.

#include "../widgets/WidgetTestSupport.h"

#include "dialogs/KeySigDlg.h"
#include "dialogs/TempoDlg.h"
#include "edit/NoteTaskOptions.h"
#include "edit/StemDlg.h"
#include "model/PlaybackLink.h"
#include "support/CountingPrompt.h"
#include "support/Screenshots.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// Drives dialogs inside their real modal loops. A Run call blocks until its dialog ends, so each
// test first posts a callback that finds the dialog as the first child of the modal frame, fills
// in fields and clicks a button. Once Run returns, the test reads the result from the choice it
// passed in. Options kept in NoteTaskOptions outlive a dialog, so a test that changes them has to
// reset them.
template <class Dialog> Dialog* ModalDialog()
{
    auto* frame = juce::Component::getCurrentlyModalComponent();
    return frame != nullptr ? dynamic_cast<Dialog*> (frame->getChildComponent (0)) : nullptr;
}

// Runs f once a dialog of the type is the top modal one: a modal loop that was ended
// returns only after the callback that ended it.
template <class Dialog> void WhenOnTop (std::function<void (Dialog&)> f)
{
    // Each failed try posts a new one instead of looping, which lets the queue open or close
    // dialogs in between. The tries have no limit, so use it just for a dialog that is sure to
    // come up.
    juce::MessageManager::callAsync ([f] {
        if (auto* d = ModalDialog<Dialog>())
            f (*d);
        else
            WhenOnTop<Dialog> (f);
    });
}

// Installs a prompt that counts alerts for the length of a scope. The destructor body runs before
// the member is destroyed, so the installed pointer is cleared while the prompt still exists.
struct PromptScope
{
    CountingPrompt prompt;
    PromptScope() { SetPrompt (&prompt); }
    ~PromptScope() { SetPrompt (nullptr); }
};
} // namespace

TEST (MeasureDialogs, KeySignatureDoneRefusesAReversedRangeThenWritesTheChoice)
{
    PromptScope scope;
    TKeySigChoice choice;
    choice.barCount = 10;
    // Bars in the choice count from 0 and the dialog's fields from 1, so 2 and 5 show as 3 and 6.
    choice.firstBar = 2;
    choice.lastBar = 5;
    choice.newKey = 9;
    juce::MessageManager::callAsync ([&] {
        auto* d = ModalDialog<CKeySigDlg>();
        ASSERT_NE (d, nullptr);
        EXPECT_EQ (d->measure.GetValue(), 3);
        EXPECT_EQ (d->through.GetValue(), 6);
        EXPECT_EQ (d->keyButton.getButtonText(), "D Major / B Minor");
        d->through.SetValue (1);
        d->doneButton.triggerClick();
        // Posted after the triggered click, so it runs when Done has already been handled. The
        // pointer is captured by value because the outer callback has returned by then.
        juce::MessageManager::callAsync ([&, d] {
            EXPECT_EQ (ModalDialog<CKeySigDlg>(), d) << "the dialog stays open";
            EXPECT_EQ (scope.prompt.alerts, 1);
            // The refused 1 is replaced by 3, the value of the "Measure" field, which is the
            // smallest range allowed.
            EXPECT_EQ (d->through.GetValue(), 3) << "the field is reset";
            d->allStaves.setToggleState (true, juce::dontSendNotification);
            d->through.SetValue (8);
            d->doneButton.triggerClick();
        });
    });
    // Blocks through both Done clicks; the refused one does not end the loop. The typed 8 comes
    // back as bar 7.
    EXPECT_TRUE (RunKeySigDialog (choice));
    EXPECT_EQ (choice.firstBar, 2);
    EXPECT_EQ (choice.lastBar, 7);
    EXPECT_EQ (choice.colour, 0) << "the voice's colour while none is picked";
    EXPECT_TRUE (NoteTaskOptions().allStaves);

    // A palette colour picked goes to the task as its code (entry + 1).
    juce::MessageManager::callAsync ([] {
        // This second dialog starts from the choice the first one wrote, bars 2 to 7, so Done
        // accepts the range untouched.
        auto* d = ModalDialog<CKeySigDlg>();
        ASSERT_NE (d, nullptr);
        EXPECT_TRUE (d->colour.isVisible());
        d->colour.colourIndex = 4;
        d->doneButton.triggerClick();
    });
    EXPECT_TRUE (RunKeySigDialog (choice));
    EXPECT_EQ (choice.colour, 5);
    // "All staves" was stored in the shared options; without the reset it would carry over into
    // later tests.
    NoteTaskOptions().Reset();
}

TEST (MeasureDialogs, TheKeyButtonOpensTheGridOfFifteenKeysCentredOnItself)
{
    TKeySigChoice choice;
    choice.barCount = 4;
    choice.newKey = 2;
    // Two modal dialogs nest here, so each step waits for its own dialog type to be on top instead
    // of counting messages.
    WhenOnTop<CKeySigDlg> ([] (CKeySigDlg& d) {
        const auto button = d.keyButton.getScreenBounds().getCentre();
        // Must be posted before ChooseKey is called below, since that call blocks until the
        // chooser closes.
        WhenOnTop<CChooseKeyDlg> ([button] (CChooseKeyDlg& chooser) {
            auto* frame = juce::Component::getCurrentlyModalComponent();
            EXPECT_EQ (frame->getName(), "Choose Key");
            EXPECT_EQ (chooser.getWidth(), 760);
            EXPECT_EQ (chooser.getHeight(), 290);
            EXPECT_EQ (frame->getBounds().getCentre(), button) << "centred on the button";
            // Eight keys then seven, 88 x 90, 90 apart; the key in force framed.
            for (int k = 0; k < 15; ++k)
            {
                const auto& pane = chooser.panes[(size_t) k];
                const auto& rowStart = chooser.panes[k < 8 ? 0 : 8];
                EXPECT_EQ (pane.getWidth(), 88) << k;
                EXPECT_EQ (pane.getHeight(), 90) << k;
                EXPECT_EQ (pane.getY(), rowStart.getY()) << k;
                // Pane 11 is the fourth of the second row: (11 - 8) * 90 puts it 270 right of pane
                // 8. A width of 88 leaves a gap of 2 between neighbours.
                EXPECT_EQ (pane.getX() - rowStart.getX(), (k < 8 ? k : k - 8) * 90) << k;
                EXPECT_EQ (pane.Key(), k);
                EXPECT_EQ (pane.IsMarked(), k == 2) << k;
                EXPECT_TRUE (chooser.getLocalBounds().contains (pane.getBounds())) << k;
            }
            EXPECT_GT (chooser.panes[8].getY(), chooser.panes[0].getBottom());
            SaveScreenshot (frame->createComponentSnapshot (frame->getLocalBounds()), "choose-key-dialog.png");
            auto& e = chooser.panes[11];
            // The release alone picks the key and closes the chooser, after which ChooseKey
            // returns.
            e.mouseUp (mouseAt (e, e.getLocalBounds().getCentre()));
        });
        d.ChooseKey();
        EXPECT_EQ (ModalDialog<CKeySigDlg>(), &d) << "the key dialog stays open";
        EXPECT_EQ (d.keyPane.Key(), 11);
        EXPECT_EQ (d.keyButton.getButtonText(), "E Major / C# Minor");
        // Closed without a click: the key stays.
        WhenOnTop<CChooseKeyDlg> ([] (CChooseKeyDlg& again) {
            EXPECT_TRUE (again.panes[11].IsMarked());
            // Ending with 0 stands for closing the chooser without a pick, so the earlier choice
            // of 11 has to survive.
            again.EndModal (0);
        });
        d.ChooseKey();
        EXPECT_EQ (d.keyPane.Key(), 11);
        d.doneButton.triggerClick();
    });
    EXPECT_TRUE (RunKeySigDialog (choice));
    EXPECT_EQ (choice.newKey, 11);
}

TEST (MeasureDialogs, TheKeyCaptionsNameMajorAndRelativeMinor)
{
    EXPECT_EQ (KeyCaptionOf (0), "C Major / A Minor");
    // Codes 1 to 7 count flats and 8 to 14 count sharps, so 7 and 14 are the two ends, with seven
    // accidentals each.
    EXPECT_EQ (KeyCaptionOf (7), "Cb Major / Ab Minor");
    EXPECT_EQ (KeyCaptionOf (14), "C# Major / A# Minor");
    EXPECT_EQ (KeyCaptionOf (-1), "Mixed");
}

TEST (MeasureDialogs, TempoDoneWritesTheMarkAndCancelWritesNothing)
{
    PromptScope scope;
    TTempoChoice choice;
    choice.barCount = 4;
    // Tempo values are in hundredths of a beat per minute: 12000 is 120 and the 9050 set below is
    // 90.50.
    choice.Mark().InitTempo (12000, 3, false);
    juce::MessageManager::callAsync ([] {
        auto* d = ModalDialog<CTempoDlg>();
        ASSERT_NE (d, nullptr);
        d->tempo.SetValue (9050);
        // Eight one-byte characters followed by eight notes of three bytes each, 32 bytes in all.
        d->textBox.setText (juce::String::fromUTF8 ("Allegro \xe2\x99\xa9\xe2\x99\xa9\xe2\x99\xa9\xe2\x99\xa9\xe2\x99\xa9\xe2\x99\xa9\xe2\x99\xa9\xe2\x99\xa9"), false);
        d->text.setToggleState (true, juce::dontSendNotification);
        d->doneButton.triggerClick();
    });
    EXPECT_TRUE (RunTempoDialog (choice));
    EXPECT_EQ (choice.Mark().GetValue(), 9050);
    EXPECT_TRUE (choice.Mark().Has (CTempo::kShowText));
    const auto text = choice.Mark().GetMetroText();
    EXPECT_TRUE (text.startsWith ("Allegro "));
    EXPECT_LE ((int) std::strlen (text.toRawUTF8()), CTempo::kTextBytes - 1) << "whole characters, terminated";
    // The first word and its space take 8 bytes and every whole note adds 3, so the length leaves
    // a remainder of 2 wherever the text is cut between characters. A split note would change the
    // remainder.
    EXPECT_EQ (std::strlen (text.toRawUTF8()) % 3, 8u % 3) << "no character cut in half";

    juce::MessageManager::callAsync ([] {
        auto* d = ModalDialog<CTempoDlg>();
        ASSERT_NE (d, nullptr);
        d->tempo.SetValue (20000);
        d->cancelButton.triggerClick();
    });
    // Cancel leaves the mark at the 9050 of the first run although 20000 had been typed.
    EXPECT_FALSE (RunTempoDialog (choice));
    EXPECT_EQ (choice.Mark().GetValue(), 9050);
}

TEST (MeasureDialogs, TempoFigureFormsFontsAndTheEndButtonReachTheMarkAndThePreview)
{
    TTempoChoice choice;
    choice.barCount = 12;
    choice.firstBar = choice.lastBar = 1;
    choice.Mark().InitTempo (12050, 3, false);
    choice.Mark().metroFont.size = 10;
    std::vector<int> previewed;
    choice.preview = [&] (const CTempo& shown) { previewed.push_back (shown.showMetroType); };
    juce::MessageManager::callAsync ([&] {
        auto* d = ModalDialog<CTempoDlg>();
        ASSERT_NE (d, nullptr);
        EXPECT_EQ (d->figureModes[0].getButtonText(), "= 120.50");
        EXPECT_EQ (d->figureModes[1].getButtonText(), "= 120");
        EXPECT_TRUE (d->figureModes[0].getToggleState()) << "display mode 0";
        // Calling the handler directly runs it at once, so the next line can check its effect; a
        // triggered click would still be waiting in the queue.
        d->buttonClicked (&d->toEnd);
        EXPECT_EQ (d->through.GetValue(), 12) << "End sets the last measure";
        // The toggle is set silently and the handler then called by hand, so the handler sees the
        // new state and runs exactly once. Button 3 ends up as display type 2 in the mark.
        d->figureModes[3].setToggleState (true, juce::dontSendNotification); // the free metronome text
        d->buttonClicked (&d->figureModes[3]);
        d->metroTextBox.setText (juce::String::fromUTF8 ("ca. 60 \xe2\x80\x93 66"), true);
        d->metroNote.SetSelection (3);
        d->metroNote.SetDotted (true);
        int chosen = 0;
        d->chooseFont = [&chosen] (juce::Component*, TFontDesc& font)
        {
            // The counter tells the two calls apart: the first gets 18 and the second 20. The
            // order of the two font clicks below therefore decides which font receives which size.
            font.size = (int16_t) (++chosen == 1 ? 18 : 20);
            return true;
        };
        d->buttonClicked (&d->textFont);
        d->buttonClicked (&d->metroFont);
        EXPECT_EQ (chosen, 2);
        d->doneButton.triggerClick();
    });
    ASSERT_TRUE (RunTempoDialog (choice));
    const auto& m = choice.Mark();
    EXPECT_EQ (choice.lastBar, 11);
    EXPECT_EQ (m.showMetroType, 2);
    EXPECT_EQ (m.GetText(), juce::String::fromUTF8 ("ca. 60 \xe2\x80\x93 66"));
    // The note selector counts from 0 and the mark from 1, so selection 3 is stored as 4.
    EXPECT_EQ (m.EndNoteHead(), 4);
    EXPECT_TRUE (m.Has2 (CTempo::kEndHasDot));
    EXPECT_EQ (m.font.size, 18);
    EXPECT_EQ (m.metroFont.size, 20);
    // The size follows the newly chosen metronome font: 20 * 1.4 = 28, not the 14 that the initial
    // size of 10 would give.
    EXPECT_EQ (m.musicFontSize, 28) << "1.4 times the metronome font";
    ASSERT_FALSE (previewed.empty()) << "each change goes to the preview";
    EXPECT_EQ (previewed.back(), 2);
}

TEST (MeasureDialogs, StemHeightGivesTheDefaultOrTheTypedSpaces)
{
    // The dialog opens on the default even though a height of 30 is passed in.
    int height = 30;
    juce::MessageManager::callAsync ([] {
        auto* d = ModalDialog<CStemDlg>();
        ASSERT_NE (d, nullptr);
        EXPECT_TRUE (d->defaultRadio.getToggleState()) << "the default is chosen at opening";
        d->doneButton.triggerClick();
    });
    EXPECT_TRUE (RunStemDialog (height));
    EXPECT_EQ (height, NoteTaskOptionsData::kDefaultStemHeight);

    juce::MessageManager::callAsync ([] {
        auto* d = ModalDialog<CStemDlg>();
        ASSERT_NE (d, nullptr);
        d->setRadio.triggerClick();
        // Set directly, before the posted radio click is handled. The radio click is queued ahead
        // of Done, so the typed value is the one in force when Done runs. The field counts
        // hundredths of a space.
        d->value.SetValue (500);
        d->doneButton.triggerClick();
    });
    EXPECT_TRUE (RunStemDialog (height));
    EXPECT_EQ (height, 20) << "5.00 spaces are 20 quarter spaces";
}
