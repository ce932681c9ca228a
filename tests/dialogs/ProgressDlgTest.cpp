// The importers' progress window: what it shows while a MusicXML import runs, and a
// Cancel that stops the import at its next report.

#include "../exchange/ImportTestSupport.h"

#include "dialogs/ProgressDlg.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// The window's one button, "Cancel".
juce::Button* CancelButtonOf (juce::Component& window)
{
    for (auto* child : window.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            return button;
    return nullptr;
}

struct ProgressTest : ImportTest
{
    CImportProgress progress;
    juce::StringArray seen; // the titles and messages of the running window
    void SetUp() override
    {
        ImportTest::SetUp();
        Exchange().progress = &progress;
    }
    // While the import pumps messages: what the modal window shows, and a Cancel press
    // at the given look (-1: never).
    struct TWatcher : juce::Timer
    {
        juce::StringArray& seen;
        int cancelAt;
        int looks = 0;
        TWatcher (juce::StringArray& s, int at) : seen (s), cancelAt (at) { startTimer (2); }
        void timerCallback() override
        {
            auto* dlg = dynamic_cast<CProgressDlg*> (juce::Component::getCurrentlyModalComponent());
            if (dlg == nullptr)
                return;
            seen.addIfNotAlreadyThere (dlg->getName());
            if (looks++ == cancelAt)
                if (auto* cancel = CancelButtonOf (*dlg))
                    cancel->triggerClick();
        }
    };
    std::unique_ptr<TWatcher> watcher;
    void Watch (int cancelAt) { watcher = std::make_unique<TWatcher> (seen, cancelAt); }
    void TearDown() override
    {
        watcher.reset();
        ImportTest::TearDown();
    }
    std::string TwoParts()
    {
        const std::string m = Measure ("1", kDivisions + Note ("C", 4, 4, "whole"));
        std::string doc = Doc ({ m, m });
        return doc;
    }
};
} // namespace

TEST_F (ProgressTest, TheWindowIsShownForTheImportAndGoneAfterIt)
{
    Watch (-1);
    EXPECT_EQ (Import (TwoParts()), kImportOk);
    EXPECT_TRUE (seen.contains ("Converting test")) << seen.joinIntoString (", ");
    EXPECT_EQ (progress.Window(), nullptr);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

TEST_F (ProgressTest, CancelStopsTheImportWithResultOne)
{
    Watch (0);
    EXPECT_EQ (Import (TwoParts()), kImportCancelled);
    EXPECT_EQ (progress.Window(), nullptr);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

TEST (ProgressDlg, ReportsAnswerFalseOnceCancelWasPressed)
{
    CProgressDlg dlg ("Converting x");
    dlg.Show();
    EXPECT_TRUE (dlg.SetProgress (0.25, "Reading Part 1"));
    auto* cancel = CancelButtonOf (dlg);
    ASSERT_NE (cancel, nullptr);
    EXPECT_EQ (cancel->getButtonText(), "Cancel");
    cancel->triggerClick();
    EXPECT_FALSE (dlg.SetProgress (0.5, "Reading Part 2"));
    // Escape ends the window as Cancel does.
    CProgressDlg again ("Converting y");
    again.Show();
    again.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_TRUE (again.SetProgress (0.4, "Reading Part 3")) << "Return does not cancel";
    again.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    CProgressDlg::Pump (20);
    EXPECT_FALSE (again.SetProgress (0.5, "Formatting Score"));
}

// The window took the keys from the window the user was typing in; once the import is done
// they go back there (the menu keys of the main window stopped working after an import).
TEST_F (ProgressTest, TheKeysGoBackToTheWindowThatHadThemAfterTheImport)
{
    juce::Component window;
    juce::TextEditor field;
    window.setBounds (100, 100, 300, 200);
    window.addAndMakeVisible (field);
    field.setBounds (10, 10, 200, 24);
    window.setWantsKeyboardFocus (true);
    window.addToDesktop (0);
    window.setVisible (true);
    const auto until = juce::Time::getMillisecondCounter() + 2000;
    while (! field.hasKeyboardFocus (false) && juce::Time::getMillisecondCounter() < until)
    {
        window.toFront (true);
        field.grabKeyboardFocus();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }
    if (! field.hasKeyboardFocus (false))
        GTEST_SKIP() << "the display gives the window no keyboard focus";
    Watch (-1);
    EXPECT_EQ (Import (TwoParts()), kImportOk);
    ASSERT_TRUE (seen.contains ("Converting test"));
    // The display answers the window's activation a little later.
    const auto back = juce::Time::getMillisecondCounter() + 2000;
    while (! field.hasKeyboardFocus (false) && juce::Time::getMillisecondCounter() < back)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_TRUE (field.hasKeyboardFocus (false));
    window.removeFromDesktop();
}
