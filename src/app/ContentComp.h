#pragma once
// The main window's content component: the menu-bar model and the command target of the
// application. It holds the main view, builds the ten menus from command items each time
// one opens, answers the command table from the state of the documents and playback, and
// turns every invoked command into the action its table row names: its own (the file
// commands, undo and redo, the options, the windows and help), the command's handler slot,
// or the dispatcher through ExecuteCommand.

#include "commands/CommandTable.h"
#include "widgets/ModalFocus.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kantorel
{
class CMainView;
class CMainWindow;

// The command table's reading of the documents, the playback and the settings now.
TCommandState ReadCommandState();
// Whether an Options command's setting is on.
bool IsOptionOn (int id);
// The score's own keys that no control took: Delete and Backspace clear the selection
// (the Clear command, when it is enabled). True when the key was used.
bool HandleScoreKey (const juce::KeyPress& key);

class ContentComp : public juce::Component, public juce::MenuBarModel, public juce::ApplicationCommandTarget
{
public:
    explicit ContentComp (CMainWindow& window);
    ~ContentComp() override;

    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;
    bool keyStateChanged (bool isKeyDown) override;
    void modifierKeysChanged (const juce::ModifierKeys& modifiers) override;

    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex (int index, const juce::String& name) override;
    void menuItemSelected (int resultId, int topLevelMenuIndex) override;
    // A menu's window takes the keyboard while it is open; when the menus close the keys
    // go back to the window and component that had them.
    void menuBarActivated (bool isActive) override;

    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info) override;
    bool perform (const InvocationInfo& info) override;

    CMainView* GetMainView() const { return mainView.get(); }

private:
    void PerformOwn (const TCommandRow& row, int id);
    void PerformHandler (int id);
    void PerformFile (int id);
    void PerformOption (int id);
    void PerformWindow (int id);

    CMainWindow& window;
    juce::StringArray menuNames;
    std::unique_ptr<CMainView> mainView;
    std::unique_ptr<CModalFocus> menuFocus; // while the menus are open
    juce::TooltipWindow tooltips{this};
    // The state read once for a whole menu while it is built.
    std::unique_ptr<TCommandState> menuState;
};
} // namespace kantorel
