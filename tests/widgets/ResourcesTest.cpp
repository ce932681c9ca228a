/*
 * Checks that resource images load by name and are shared, and that the cursor table sets, hides
 * and restores cursors. FillCursorTable has to run before SetAppCursor, and the shell state
 * remembers the last component and its cursor for ShowAppCursor.
 */
#include "widgets/AppShell.h"
#include "widgets/Resources.h"

#include <gtest/gtest.h>

using namespace kantorel;

TEST (Resources, SharedImagesAndUnknownNames)
{
    auto a = LoadResourceImage ("KR5Splash_png");
    auto b = LoadResourceImage ("KR5Splash_png");
    ASSERT_TRUE (a.isValid());
    // Equal pixel addresses show that both loads share one image instead of decoding it twice.
    EXPECT_EQ (a.getPixelData(), b.getPixelData());
    EXPECT_FALSE (LoadResourceImage ("NoSuchImage_png").isValid());
    EXPECT_FALSE (LoadResourceImage (juce::String::repeatedString ("x", 400)).isValid());
    for (const auto& name : ResourceNames())
        EXPECT_TRUE (LoadResourceImage (name).isValid()) << name;
}

TEST (Cursors, TableAndOutOfRangeIndices)
{
    FillCursorTable();
    juce::Component c;
    SetAppCursor (&c, 8);
    EXPECT_EQ (c.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::IBeamCursor));
    juce::Component d;
    d.setMouseCursor (juce::MouseCursor::CrosshairCursor);
    // An index outside the table leaves the cursor alone but still records the component, which
    // ShowAppCursor relies on below.
    for (int index : { 12, -1 })
    {
        SetAppCursor (&d, index);
        EXPECT_EQ (d.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::CrosshairCursor));
        EXPECT_EQ (AppShell().lastCursorComponent.getComponent(), &d);
        EXPECT_EQ (AppShell().savedCursor, juce::MouseCursor (juce::MouseCursor::CrosshairCursor));
    }
    ShowAppCursor (false);
    EXPECT_EQ (d.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NoCursor));
    ShowAppCursor (true);
    EXPECT_EQ (d.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::CrosshairCursor));
    ReleaseCursorTable();
    EXPECT_FALSE (AppShell().cursorSet[8]);
    EXPECT_EQ (c.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::IBeamCursor)); // kept by the component
}
