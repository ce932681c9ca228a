#pragma once
// The main window's content component: the menu bar model and command target that holds
// the main view. It creates the main view and names the menus; the menus have no items.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kantorel
{
class CMainView;
class CMainWindow;

class ContentComp : public juce::Component, public juce::MenuBarModel, public juce::ApplicationCommandTarget
{
public:
    explicit ContentComp (CMainWindow& window);
    ~ContentComp() override;

    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;

    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex (int index, const juce::String& name) override;
    void menuItemSelected (int, int) override {}

    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands (juce::Array<juce::CommandID>&) override {}
    void getCommandInfo (juce::CommandID, juce::ApplicationCommandInfo&) override {}
    bool perform (const InvocationInfo&) override { return false; }

    CMainView* GetMainView() const { return mainView.get(); }

private:
    std::unique_ptr<CMainView> mainView;
};
} // namespace kantorel
