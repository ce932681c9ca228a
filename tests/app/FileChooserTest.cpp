// The file commands' chooser and the keyboard after a modal window, on the real X server:
// a typed path or name with Return chooses, the places list offers the folder the chooser
// started in, and the main window has the keys again when a dialog, chooser or menu closes.

#include "app/Commands.h"
#include "app/ContentComp.h"
#include "app/KantorelApp.h"
#include "app/MainWindow.h"
#include "app/ResetAll.h"
#include "commands/Dispatcher.h"
#include "widgets/YesNoCancel.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kantorel;

namespace
{
// Runs choosers, message boxes and menus for real and acts on them from inside their own modal
// loops. Because a modal call blocks the test, a polling timer is set up beforehand; it finds the
// modal component, types into it or closes it, and so lets the call return. The keyboard test
// sends its keys through the xdotool program instead, so that they pass through the X server and
// depend on the true input focus. Messages have to be dispatched for any of this to arrive, so the
// tests pump the loop while they wait.
void pump (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

// Searches depth first and returns the first match, or null. A child is tested before its own
// children, and the parent itself is not tested.
template <class T> T* FindChild (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* found = dynamic_cast<T*> (child))
            return found;
        if (auto* deeper = FindChild<T> (*child))
            return deeper;
    }
    return nullptr;
}

// Runs the work on the modal component once one is up (polling, never waiting blind).
class WhenModal : private juce::Timer
{
public:
    // Has to be constructed before the modal call, which doesn't return until the work has closed
    // the component.
    explicit WhenModal (std::function<void (juce::Component&)> w) : work (std::move (w)) { startTimer (30); }
    ~WhenModal() override { stopTimer(); }
    // Lets a test tell a modal component that never came up from one whose work had the wrong
    // outcome.
    bool ran = false;

private:
    void timerCallback() override
    {
        // A component can be modal before it is on screen; the timer then keeps polling every 30
        // ms.
        if (auto* modal = juce::Component::getCurrentlyModalComponent(); modal != nullptr && modal->isShowing())
        {
            // Stopped before the work runs, so the work is done once even if it dispatches
            // messages itself.
            stopTimer();
            ran = true;
            work (*modal);
        }
    }
    std::function<void (juce::Component&)> work;
};

void Type (juce::Component& modal, const juce::String& text)
{
    auto* browser = FindChild<juce::FileBrowserComponent> (modal);
    ASSERT_NE (browser, nullptr);
    auto* name = FindChild<juce::TextEditor> (*browser);
    ASSERT_NE (name, nullptr);
    EXPECT_TRUE (name->isVisible()) << "the chooser has a field for a typed name or path";
    name->setText (text, true);
    // The key goes straight to the text field, so this doesn't depend on which window has the
    // input focus.
    name->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
}

// Returns false only if the program could not be started; its exit code is not looked at. The wait
// ends after 10 seconds at the latest.
bool Xdotool (juce::StringArray args)
{
    args.insert (0, "xdotool");
    juce::ChildProcess process;
    if (! process.start (args, 0))
        return false;
    process.waitForProcessToFinish (10000);
    return true;
}

struct ChooserFixture : ::testing::Test
{
    juce::File dir = juce::File::createTempFile ("kantorel-chooser");
    ChooserFixture()
    {
        dir.createDirectory();
        InstallCommands();
        App().mainWindow = std::make_unique<CMainWindow>();
    }
    ~ChooserFixture() override
    {
        App().mainWindow.reset();
        ResetAll();
        dir.deleteRecursively();
    }
    CMainWindow& Window() { return *App().mainWindow; }
};
} // namespace

TEST_F (ChooserFixture, ATypedPathOrNameWithReturnChooses)
{
    const auto sub = dir.getChildFile ("sub");
    sub.createDirectory();
    const auto score = sub.getChildFile ("a.kntx");
    // The content doesn't matter: the chooser only returns a file and the test never opens it.
    score.replaceWithText ("x");
    struct Case
    {
        const char* title;
        bool save;
        // Either a folder or, for saving, also a file whose name is the suggestion.
        juce::File start;
        juce::String typed;
        juce::File chosen;
    };
    const Case cases[] = {
        {"Load Score", false, dir, score.getFullPathName(), score},  // an absolute path, one Return
        {"Load Score", false, dir, "sub/a.kntx", score},              // a path from the shown folder
        {"Save Score As", true, dir.getChildFile ("Untitled.kntx"), "Song", dir.getChildFile ("Song")},
        {"Save Score As", true, dir, sub.getChildFile ("b").getFullPathName(), sub.getChildFile ("b")},
    };
    for (const auto& c : cases)
    {
        // A Return that chose nothing leaves the chooser up: it is cancelled after a while.
        struct CancelLater : juce::Timer
        {
            // Becomes null when the chooser is deleted, so a late timer call doesn't touch a
            // component that is gone.
            juce::Component::SafePointer<juce::Component> target;
            void timerCallback() override
            {
                stopTimer();
                if (target != nullptr)
                    target->exitModalState (0);
            }
        } giveUp;
        WhenModal typer (
            [&] (juce::Component& modal)
            {
                Type (modal, c.typed);
                giveUp.target = &modal;
                // When the Return did choose, the round ends and destroys this timer before its 3
                // seconds are over.
                giveUp.startTimer (3000);
            });
        const auto result = RunChooserDialog (c.title, "*.kntx", c.save, c.start);
        EXPECT_TRUE (typer.ran) << c.typed;
        EXPECT_EQ (result.getFullPathName(), c.chosen.getFullPathName()) << c.title << " " << c.typed;
    }
}

TEST_F (ChooserFixture, ThePlacesListOffersTheStartFolder)
{
    const auto folder = dir.getChildFile ("Songs of the Day");
    folder.createDirectory();
    juce::StringArray places;
    WhenModal reader (
        [&] (juce::Component& modal)
        {
            if (auto* browser = FindChild<juce::FileBrowserComponent> (modal))
                if (auto* box = FindChild<juce::ComboBox> (*browser))
                    for (int i = 0; i < box->getNumItems(); ++i)
                        places.add (box->getItemText (i));
            // Done even when no list was found, since RunChooserDialog would otherwise not return.
            modal.exitModalState (0);
        });
    RunChooserDialog ("Load Score", "*.kntx", false, folder);
    // The list shows the folder by its name, not by its full path.
    EXPECT_TRUE (places.contains ("Songs of the Day")) << places.joinIntoString (", ");
    EXPECT_TRUE (places.contains ("/")) << places.joinIntoString (", ");
}

TEST_F (ChooserFixture, TheMainWindowHasTheKeysAgainWhenADialogChooserOrMenuCloses)
{
    if (! juce::File ("/usr/bin/xdotool").existsAsFile())
        GTEST_SKIP() << "xdotool is not installed";
    std::vector<int> handled;
    // Records the transport commands, so that a key's arrival can be read from the list.
    SetHandler ("transport", [&] (int id, int) { handled.push_back (id); });
    auto& window = Window();
    window.setBounds (300, 300, 800, 600);
    window.setVisible (true);
    window.toFront (true);
    window.GetContent()->grabKeyboardFocus();
    // xdotool takes the window's id as a decimal number, so the native handle is converted to an
    // integer first.
    const auto handle = juce::String ((juce::uint64) (juce::pointer_sized_uint) window.getWindowHandle());
    ASSERT_TRUE (Xdotool ({"windowfocus", "--sync", handle}));
    // The pointer stays off the window: keys go where the input focus is, not under it.
    ASSERT_TRUE (Xdotool ({"mousemove", "5", "5"}));
    pump (200);
    ASSERT_TRUE (window.getPeer()->isFocused());

    const std::function<void()> modals[] = {
        []
        {
            CYesNoCancel box ("Close it?", {}, "Cancel", "Close");
            // The modal component passed in is ignored, as the box is at hand and its button can
            // be clicked directly.
            WhenModal click ([&] (juce::Component&) { box.firstButton.triggerClick(); });
            box.RunModal();
        },
        []
        {
            WhenModal cancel ([] (juce::Component& modal) { modal.exitModalState (0); });
            RunChooserDialog ("Load Score", "*.kntx", false, {});
        },
        [&]
        {
            // A menu of the menu bar opened and closed again.
            auto* bar = dynamic_cast<juce::MenuBarComponent*> (window.getMenuBarComponent());
            ASSERT_NE (bar, nullptr);
            // Menus count from 0, so this opens the second one.
            bar->showMenu (1);
            pump (300);
            juce::PopupMenu::dismissAllActiveMenus();
        },
    };
    // "w" rewinds: the transport's first command.
    const auto keyReaches = [&]
    {
        // Emptied first, so that only this key press counts.
        handled.clear();
        if (! Xdotool ({"key", "w"}))
            return false;
        // Waits up to 100 times 20 ms, about 2 seconds, and stops as soon as a command arrives.
        for (int i = 0; i < 100 && handled.empty(); ++i)
            pump (20);
        return handled == std::vector<int> {cmd::Rewind};
    };
    // Checked once before any modal window, so that a later failure points to the window that was
    // just closed.
    ASSERT_TRUE (keyReaches());
    int n = 0;
    for (const auto& run : modals)
    {
        run();
        // Gives the focus change time to arrive before the peer is asked about it.
        pump (200);
        EXPECT_TRUE (window.getPeer()->isFocused()) << n;
        EXPECT_TRUE (keyReaches()) << "the key after modal " << n;
        ++n;
    }
}
