// Start-up gives the main view's inspector frame the inspector's three pages.

#include "app/InspectorWiring.h"
#include "app/MainView.h"
#include "app/ResetAll.h"
#include "app/SidePanels.h"
#include "commands/Dispatcher.h"
#include "panels/Inspector.h"
#include "util/CommandIds.h"

#include <gtest/gtest.h>

using namespace kantorel;

TEST (InspectorWiring, TheInspectorFrameHoldsThePagesAndTheTrackPageHidesIt)
{
    {
        WireInspector();
        CMainView view;
        view.setBounds (0, 0, 1600, 1000);
        auto* frame = dynamic_cast<CInfoPanel*> (view.inspector.get());
        ASSERT_NE (frame, nullptr);
        for (int p = 0; p < 3; ++p)
        {
            auto* page = dynamic_cast<CInspectorPage*> (frame->GetPage (p));
            ASSERT_NE (page, nullptr) << p;
            EXPECT_EQ (page->index, p);
        }
        EXPECT_NE (InspectorState().trackPanel, nullptr);
        // The Font buttons and the clef boxes open the program's own choosers.
        EXPECT_TRUE (InspectorState().services.chooseFont);
        EXPECT_TRUE (InspectorState().services.chooseClef);
        view.inspector->setVisible (true);
        // The track page's "Hide Panel".
        InspectorState().services.hidePanel();
        for (int tick = 0; tick < 20 && view.IsSliding(); ++tick)
            view.SlideTick();
        EXPECT_FALSE (view.inspector->isVisible());
    }
    ResetAll();
}
