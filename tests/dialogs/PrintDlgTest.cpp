// The print dialog: the destinations with "PDF file" last, the range, copies and the
// kept format choices as the controls give them back, and a picture of it for a person
// to look at (in "screenshots" beside the test program, or $KANTOREL_SCREENSHOT_DIR).

#include "dialogs/PrintDlg.h"

#include "app/ResetAll.h"

#include "support/Screenshots.h"
#include <gtest/gtest.h>

using namespace kantorel;

namespace
{
struct PrintDlgTest : ::testing::Test
{
    void TearDown() override { ResetAll(); }
};
} // namespace

TEST_F (PrintDlgTest, ControlsGiveBackTheChosenSettings)
{
    TPrintSettings start;
    start.firstPage = 1;
    start.lastPage = 3;
    start.destination = "office";
    CPrintDlg dialog ({"office", "lab"}, start, 3);
    EXPECT_EQ (dialog.printerBox.getNumItems(), 3);
    EXPECT_EQ (dialog.printerBox.getItemText (2), "PDF file");
    EXPECT_EQ (dialog.printerBox.getText(), "office");
    EXPECT_TRUE (dialog.allPages.getToggleState());
    EXPECT_TRUE (dialog.normal.getToggleState());
    EXPECT_TRUE (dialog.everyPage.getToggleState());
    EXPECT_TRUE (dialog.outward.getToggleState());

    auto s = dialog.Chosen();
    EXPECT_EQ (s.destination, "office");
    EXPECT_EQ (s.firstPage, 1);
    EXPECT_EQ (s.lastPage, 3);

    dialog.printerBox.setSelectedId (3, juce::dontSendNotification);
    dialog.buttonClicked (&dialog.somePages);
    dialog.fromField.SetValue (2);
    dialog.toField.SetValue (3);
    dialog.copiesField.SetValue (4);
    dialog.buttonClicked (&dialog.booklet);
    dialog.buttonClicked (&dialog.evenPages);
    dialog.buttonClicked (&dialog.inward);
    EXPECT_FALSE (dialog.allPages.getToggleState());
    EXPECT_FALSE (dialog.normal.getToggleState());
    s = dialog.Chosen();
    EXPECT_EQ (s.destination, ""); // the PDF file
    EXPECT_EQ (s.firstPage, 2);
    EXPECT_EQ (s.lastPage, 3);
    EXPECT_EQ (s.copies, 4);
    EXPECT_EQ (s.format, 1);
    EXPECT_EQ (s.pageSelection, 2);
    EXPECT_EQ (s.order, 1);

    // The range stays within the score.
    dialog.fromField.SetValue (9);
    EXPECT_LE (dialog.Chosen().firstPage, 3);

    // The frame is drawn over a dark desktop, as its translucent panel shows on screen.
    dialog.frame.setVisible (true);
    juce::Image shot (juce::Image::ARGB, dialog.frame.getWidth(), dialog.frame.getHeight(), true);
    {
        juce::Graphics g (shot);
        g.fillAll (juce::Colour (0xff303438));
        dialog.frame.paintEntireComponent (g, true);
    }
    test::SaveScreenshot (shot, "print-dialog.png");
}

TEST_F (PrintDlgTest, WithoutASpoolerOnlyThePdfFileIsOffered)
{
    TPrintSettings start;
    CPrintDlg dialog ({}, start, 1);
    EXPECT_EQ (dialog.printerBox.getNumItems(), 1);
    EXPECT_EQ (dialog.Chosen().destination, "");
}

// The dialog can be answered: Done and Cancel are shown, clear of every other control.
TEST_F (PrintDlgTest, DoneAndCancelShowClearOfTheControls)
{
    TPrintSettings start;
    CPrintDlg dialog ({"office"}, start, 2);
    for (auto* button : {&dialog.doneButton, &dialog.cancelButton})
    {
        ASSERT_EQ (button->getParentComponent(), &dialog);
        EXPECT_TRUE (button->isVisible());
        for (auto* child : dialog.getChildren())
            if (child != &dialog.doneButton && child != &dialog.cancelButton && child->isVisible())
                EXPECT_FALSE (child->getBounds().intersects (button->getBounds()))
                    << button->getButtonText() << " under " << child->getName() << " at " << child->getBounds().toString();
    }
}
