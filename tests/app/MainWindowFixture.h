#pragma once
// A test with the program's main window: the document, command and main-view services
// installed, a window of 1400 x 900, and every document closed unasked at the end.

#include "app/Commands.h"
#include "app/DocumentServices.h"
#include "app/KantorelApp.h"
#include "app/MainView.h"
#include "app/MainViewParts.h"
#include "app/MainWindow.h"
#include "app/ResetAll.h"
#include "model/Score.h"
#include "render/ShownScore.h"

#include <gtest/gtest.h>

namespace kantorel::test
{
// Closes every document unasked, then the main window, and resets the process-wide state.
inline void CloseTheMainWindow()
{
    for (auto& doc : Documents().documents)
    {
        doc->modified = false;
        if (doc->document != nullptr)
            doc->document->SetModified (false);
    }
    CloseAllForQuit();
    App().mainWindow.reset();
    ResetAll();
}

struct MainWindowFixture : ::testing::Test
{
    // installMore runs after the document and command services, before the main view's
    // hooks and the window.
    explicit MainWindowFixture (const std::function<void()>& installMore = {})
    {
        Files().showMessage = [] (const juce::String&, const juce::String&) {};
        InstallDocumentServices();
        InstallCommands();
        if (installMore)
            installMore();
        InstallMainViewHooks();
        App().mainWindow = std::make_unique<CMainWindow>();
        App().mainWindow->setSize (1400, 900);
    }
    ~MainWindowFixture() override
    {
        CloseTheMainWindow();
    }
    CMainView& View() { return *MainViews().mainView; }
};
} // namespace kantorel::test
