// Shift+I's command shows and hides the inspector column of the main view, which holds
// the inspector's pages; the other side-panel switches are still logged as not done.

#include "app/InspectorWiring.h"
#include "app/MainView.h"
#include "app/ResetAll.h"
#include "commands/Dispatcher.h"
#include "panels/Inspector.h"
#include "util/CommandIds.h"

#include <gtest/gtest.h>

using namespace kantorel;

TEST (InspectorWiring, TheInspectorCommandTogglesTheInspectorColumn)
{
    {
        CMainView view;
        view.setBounds (0, 0, 1600, 1000);
        WireInspector();
        ASSERT_NE (dynamic_cast<CInfoPanel*> (view.inspector.get()), nullptr);
        EXPECT_FALSE (view.inspector->isVisible());
        EXPECT_TRUE (RunHandler (cmd::InspectorPanel, -1));
        EXPECT_TRUE (view.inspector->isVisible());
        EXPECT_EQ (view.inspector->getX(), 1600 - 16 - 302);
        // The track page's "Hide Panel".
        InspectorState().services.hidePanel();
        EXPECT_FALSE (view.inspector->isVisible());
        RunHandler (cmd::DataView, -1);
        EXPECT_TRUE (CommandDispatch().notDone.contains ("panel switch 0x" + juce::String::toHexString (cmd::DataView).toUpperCase()));
    }
    ResetAll();
}
