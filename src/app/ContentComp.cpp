#include "app/ContentComp.h"

#include "app/KantorelApp.h"
#include "app/MainView.h"

namespace kantorel
{
ContentComp::ContentComp (CMainWindow&)
{
    SetSplashStatus ("Creating Main View");
    mainView = std::make_unique<CMainView>();
    addAndMakeVisible (*mainView);
}

ContentComp::~ContentComp() = default;

void ContentComp::resized() { mainView->setBounds (getLocalBounds()); }

bool ContentComp::keyPressed (const juce::KeyPress&) { return false; }

juce::StringArray ContentComp::getMenuBarNames()
{
    return { "File", "Edit", "Score", "Tracks", "Measures", "Notes", "Options", "Audio/MIDI", "Windows", "Help" };
}

juce::PopupMenu ContentComp::getMenuForIndex (int, const juce::String&) { return {}; }
} // namespace kantorel
