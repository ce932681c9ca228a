// The key bindings dialog on a mapping set of its own: edits act at once, Reset brings the
// defaults after the question, Cancel the mappings it opened with, Done keeps them and
// tells the caller.

#include "support/Screenshots.h"

#include "dialogs/KeyBindingslDlg.h"
#include "settings/AppearancePrefs.h"
#include "settings/Preferences.h"

#include <gtest/gtest.h>

using namespace kantorel;

namespace
{
// Parses JUCE's text form of a key, such as "ctrl + M", so the expected keys below read as they
// would in a key list.
juce::KeyPress Key (const char* description) { return juce::KeyPress::createFromDescription (description); }

class Commands : public juce::ApplicationCommandTarget
{
public:
    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands (juce::Array<juce::CommandID>& ids) override { ids.addArray ({0x2001, 0x2002}); }
    // Any id other than 0x2001 is described as "Open" with Ctrl+O. That holds only while
    // getAllCommands lists just these two ids.
    void getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info) override
    {
        info.setInfo (id == 0x2001 ? "New" : "Open", {}, "File", 0);
        info.addDefaultKeypress (id == 0x2001 ? 'n' : 'o', juce::ModifierKeys::ctrlModifier);
    }
    bool perform (const InvocationInfo&) override { return true; }
};

// Finds the running dialog through the modal component: the frame is what is modal, and the dialog
// is its first child. Gives null when nothing is modal or the child has another type, so it is of
// use only while RunKeyBindingsDialog is waiting.
CKeyBindingslDlg* Dialog()
{
    auto* frame = juce::Component::getCurrentlyModalComponent();
    return frame != nullptr ? dynamic_cast<CKeyBindingslDlg*> (frame->getChildComponent (0)) : nullptr;
}

struct KeyBindings : ::testing::Test
{
    Commands target;
    juce::ApplicationCommandManager manager;
    // A reference into the manager, so manager must stay declared above it.
    juce::KeyPressMappingSet& keys = *manager.getKeyMappings();
    KeyBindings()
    {
        manager.registerAllCommandsForTarget (&target);
        // The defaults come from the registered commands, so registration has to come first.
        keys.resetToDefaultMappings();
        // This leaves Ctrl+O and Ctrl+P on 0x2002. A reset keeps only Ctrl+O, while Cancel must
        // bring back both, which is how the tests tell the two apart.
        keys.addKeyPress (0x2002, Key ("ctrl + P")); // a user's key before the dialog opens
    }
    // The hook belongs to the class and outlives a test, while the lambda a test puts there refers
    // to that test's local variables.
    ~KeyBindings() override { CKeyBindingslDlg::AskReset() = nullptr; }
    juce::Array<juce::KeyPress> Keys (int id) { return keys.getKeyPressesAssignedToCommand (id); }
};
} // namespace

TEST_F (KeyBindings, ResetThenCancelBringsBackTheMappingsTheDialogOpenedWith)
{
    int asked = 0;
    CKeyBindingslDlg::AskReset() = [&] { return ++asked == 2; }; // the first question is declined
    // Queued before the dialog opens, because the call that runs it does not return until it
    // closes. The lambda then runs inside the dialog's own message loop.
    juce::MessageManager::callAsync ([this] {
        auto* d = Dialog();
        ASSERT_NE (d, nullptr);
        keys.clearAllKeyPresses (0x2001); // an edit in the editor acts on the set at once
        d->buttonClicked (&d->resetButton);
        EXPECT_TRUE (Keys (0x2001).isEmpty()) << "declined: nothing reset";
        d->buttonClicked (&d->resetButton);
        EXPECT_EQ (Keys (0x2002), juce::Array<juce::KeyPress> {Key ("ctrl + O")});
        EXPECT_EQ (Keys (0x2001), juce::Array<juce::KeyPress> {Key ("ctrl + N")});
        test::SaveScreenshot (d->frame.createComponentSnapshot (d->frame.getLocalBounds()), "key-bindings-dialog.png");
        // triggerClick only posts the click, so this lambda finishes before the dialog closes.
        d->cancelButton.triggerClick();
    });
    int changed = 0;
    // Cancel returns 0 and leaves the callback uncalled; Done in the next test returns 1 and calls
    // it once.
    EXPECT_EQ (RunKeyBindingsDialog (keys, [&] { ++changed; }), 0);
    EXPECT_EQ (asked, 2);
    EXPECT_EQ (changed, 0);
    EXPECT_EQ (Keys (0x2001), juce::Array<juce::KeyPress> {Key ("ctrl + N")});
    // The extra parentheses keep the comma between the two keys from splitting the macro's
    // arguments.
    EXPECT_EQ (Keys (0x2002), (juce::Array<juce::KeyPress> {Key ("ctrl + O"), Key ("ctrl + P")}));
}

TEST_F (KeyBindings, DoneKeepsTheEditsAndTellsTheCaller)
{
    juce::MessageManager::callAsync ([this] {
        auto* d = Dialog();
        ASSERT_NE (d, nullptr);
        EXPECT_EQ (d->frame.getName(), "Edit Key Bindings");
        // The editor is 604 high and its right edge is at 10 + 440 = 450, where the Reset button
        // must end too.
        EXPECT_EQ (d->editor->getBounds(), juce::Rectangle<int> (10, 10, 440, 650 - 46));
        EXPECT_EQ (d->resetButton.getRight(), d->editor->getRight());
        keys.addKeyPress (0x2001, Key ("ctrl + M"));
        d->doneButton.triggerClick();
    });
    int changed = 0;
    EXPECT_EQ (RunKeyBindingsDialog (keys, [&] { ++changed; }), 1);
    EXPECT_EQ (changed, 1);
    EXPECT_EQ (keys.findCommandForKeyPress (Key ("ctrl + M")), 0x2001);
}

TEST_F (KeyBindings, TheCommandSlotsHandlerStoresTheMappingsWithThePreferencesOnDone)
{
    // createTempFile only picks an unused name, so the folder still has to be made.
    const auto folder = juce::File::createTempFile ("kantorel-keybindings");
    folder.createDirectory();
    auto start = [&folder]
    {
        Settings().Reset();
        Settings().prefsFolder = folder;
        SetDefaultPreferences();
        LoadPreferences();
    };
    start();
    std::function<void (int, int)> handler;
    int changed = 0;
    // The test plays the command table: it accepts the handler under its slot name and keeps it,
    // to call it later as the command would.
    InstallKeyBindingsDialog (
        [&] (const juce::String& slot, std::function<void (int, int)> h)
        {
            EXPECT_EQ (slot, "key bindings dialog");
            handler = std::move (h);
            return true;
        },
        [this] { return &keys; }, [&] { ++changed; });
    ASSERT_TRUE (handler);
    juce::MessageManager::callAsync ([this] {
        auto* d = Dialog();
        ASSERT_NE (d, nullptr);
        keys.addKeyPress (0x2001, Key ("ctrl + M"));
        d->doneButton.triggerClick();
    });
    // Returns only after the queued lambda has clicked Done, so the count can be checked straight
    // away.
    handler (0x2670, 0);
    EXPECT_EQ (changed, 1);
    // The next start reads the key back.
    start();
    // A fresh manager knows only the default keys, so Ctrl+M can reach it only through
    // LoadKeyMappings.
    juce::ApplicationCommandManager next;
    next.registerAllCommandsForTarget (&target);
    next.getKeyMappings()->resetToDefaultMappings();
    ASSERT_TRUE (LoadKeyMappings (*next.getKeyMappings()));
    EXPECT_EQ (next.getKeyMappings()->findCommandForKeyPress (Key ("ctrl + M")), 0x2001);
    Settings().Reset();
    folder.deleteRecursively();
}
