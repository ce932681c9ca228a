// Message boxes as the program shows them (its look-and-feel the default, the user-interface
// font named "Arial" as the preferences name it): a screenshot of the box on the X server
// finds text in the title, message and button areas, in every colour theme.

#include "XWindows.h"

#include "platform/Fonts.h"
#include "settings/AppearancePrefs.h"
#include "settings/ThemeColours.h"
#include "widgets/LookAndFeel.h"

#include <gtest/gtest.h>

using namespace kantorel;

namespace
{
void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

juce::AlertWindow* FindAlertWindow()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* w = dynamic_cast<juce::AlertWindow*> (desktop.getComponent (i)))
            return w;
    return nullptr;
}

// Pixels of an area whose brightness differs from the reference pixel of their row (at
// refX) by more than 0.35: glyphs on a plain or vertically shaded ground.
int TextPixels (const juce::Image& image, juce::Rectangle<int> area, int refX)
{
    int n = 0;
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        const float ground = image.getPixelAt (refX, y).getPerceivedBrightness();
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (std::abs (image.getPixelAt (x, y).getPerceivedBrightness() - ground) > 0.35f)
                ++n;
    }
    return n;
}

struct ProgramLook
{
    CLookAndFeel look;
    ProgramLook()
    {
        platform::setSansSerifFamily (juce::LookAndFeel::getDefaultLookAndFeel(), "Arial");
        look.setSansSerifFamily ("Arial");
        juce::LookAndFeel::setDefaultLookAndFeel (&look);
    }
    ~ProgramLook()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (platform::Fonts().lookAndFeel.get());
        platform::setSansSerifFamily (juce::LookAndFeel::getDefaultLookAndFeel(), {});
        Settings().Reset();
    }
};
} // namespace

TEST (MessageBox, TitleMessageAndButtonShowInEveryTheme)
{
    test::XWindows x;
    ASSERT_TRUE (x.IsOpen());
    ProgramLook program;
    for (int theme = 0; theme < kThemeCount; ++theme)
    {
        SCOPED_TRACE (theme);
        Prefs().Theme = theme;
        Prefs().DialogOpacity = 0.6f;
        ApplyThemeColours();
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "File Open Error",
                                                "Unknown file type");
        unsigned long window = 0;
        for (int i = 0; i < 100 && window == 0; ++i)
        {
            pump (20);
            window = x.Find ("File Open Error");
        }
        ASSERT_NE (window, 0u);
        pump (300);
        auto* box = FindAlertWindow();
        ASSERT_NE (box, nullptr);
        const auto shot = x.Capture (x.Bounds (window));
        ASSERT_TRUE (shot.isValid());
        ASSERT_EQ (shot.getWidth(), box->getWidth());

        // The text starts 80 pixels in, beside the icon: the title line, then the message.
        const int right = shot.getWidth() - 8;
        EXPECT_GT (TextPixels (shot, { 80, 28, right - 80, 24 }, right), 40);
        EXPECT_GT (TextPixels (shot, { 80, 56, right - 80, 30 }, right), 40);
        // The icon lies wholly inside the box: the corners stay the box's colour.
        EXPECT_EQ (TextPixels (shot, { 2, 2, 6, 6 }, right), 0);

        juce::Button* ok = nullptr;
        for (auto* child : box->getChildren())
            if (auto* b = dynamic_cast<juce::Button*> (child))
                ok = b;
        ASSERT_NE (ok, nullptr);
        EXPECT_EQ (ok->getButtonText(), "OK");
        const auto face = ok->getBounds().reduced (ok->getWidth() / 5, ok->getHeight() / 5);
        EXPECT_GT (TextPixels (shot, face, ok->getX() + 4), 15);

        box->exitModalState (0);
        for (int i = 0; i < 100 && x.Find ("File Open Error") != 0; ++i)
            pump (20);
    }
}
