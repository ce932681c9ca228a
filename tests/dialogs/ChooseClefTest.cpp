// The clef chooser: its cells, the kinds they give, and a double-click that chooses.

#include "../widgets/WidgetTestSupport.h"

#include "dialogs/ChooseClef.h"

#include <gtest/gtest.h>

using namespace kantorel;
using namespace kantorel::test;

// Checks the chooser's cell geometry without showing it, then its modal run. RunChooseClefDialog
// does not return until the dialog closes, so the second test queues a callback before each run;
// the callback finds the chooser as first child of the modal frame and clicks in it. The shared
// kind is both the starting choice and the result.
TEST (ChooseClef, CellsLieInTwoRowsOfSeven)
{
    EXPECT_EQ (CChooseClef::CellBounds (0), juce::Rectangle<int> (10, 30, 50, 64));
    EXPECT_EQ (CChooseClef::CellBounds (7), juce::Rectangle<int> (10, 94, 50, 64));
    // Cell 13 is column 6 of row 1: x is 10 + 6 * 50 = 310 and y is 30 + 64 = 94.
    EXPECT_EQ (CChooseClef::CellBounds (13), juce::Rectangle<int> (310, 94, 50, 64));
    CChooseClef d (0, 0);
    EXPECT_EQ (d.CellAt ({12, 32}), 0);
    // The last pixel inside cell 13, since its right and bottom edges, 360 and 158, are exclusive.
    EXPECT_EQ (d.CellAt ({359, 157}), 13);
    EXPECT_EQ (d.CellAt ({5, 5}), -1);
    // The two percussion clefs give different kinds.
    EXPECT_EQ (CChooseClef::KindOfCell (11), 11);
    EXPECT_EQ (CChooseClef::KindOfCell (12), 12);
}

TEST (ChooseClef, DoubleClickChoosesAtOnceAndCancelChoosesNothing)
{
    int kind = 5;
    juce::MessageManager::callAsync ([] {
        auto* frame = juce::Component::getCurrentlyModalComponent();
        ASSERT_NE (frame, nullptr);
        auto* d = dynamic_cast<CChooseClef*> (frame->getChildComponent (0));
        ASSERT_NE (d, nullptr);
        EXPECT_EQ (d->selected, 5);
        d->mouseDown (mouseAt (*d, CChooseClef::CellBounds (0).getCentre(), leftButton(), {-1, -1}, 2));
    });
    EXPECT_TRUE (RunChooseClefDialog ({300, 300}, kind, 0));
    EXPECT_EQ (kind, 0);

    kind = 2;
    juce::MessageManager::callAsync ([] {
        auto* frame = juce::Component::getCurrentlyModalComponent();
        auto* d = dynamic_cast<CChooseClef*> (frame->getChildComponent (0));
        d->mouseDown (mouseAt (*d, CChooseClef::CellBounds (9).getCentre()));
        d->cancelButton.triggerClick();
    });
    EXPECT_FALSE (RunChooseClefDialog ({300, 300}, kind, 0));
    // Cell 9 was selected before Cancel, so a kind written at selection time would show here.
    EXPECT_EQ (kind, 2);

    juce::MessageManager::callAsync ([] {
        auto* frame = juce::Component::getCurrentlyModalComponent();
        auto* d = dynamic_cast<CChooseClef*> (frame->getChildComponent (0));
        d->mouseDown (mouseAt (*d, CChooseClef::CellBounds (9).getCentre()));
        d->doneButton.triggerClick();
    });
    EXPECT_TRUE (RunChooseClefDialog ({300, 300}, kind, 0));
    EXPECT_EQ (kind, 9);
}
