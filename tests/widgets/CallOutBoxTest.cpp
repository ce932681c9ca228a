// The call-out box: Return confirms and Escape cancels it; a click outside cancels it on
// the next timer tick once allowed; the focus goes back to the application's component.

#include "widgets/CallOutBox.h"
#include "widgets/WidgetState.h"

#include <gtest/gtest.h>

using namespace kantorel;

namespace
{
struct Result
{
    int value = 0;
    bool done = false;
};

// Shows a box pointing at a window's component and runs it modally with a callback.
struct CallOutFixture : ::testing::Test
{
    void SetUp() override
    {
        window.setBounds (100, 100, 400, 300);
        window.addToDesktop (0);
        window.setVisible (true);
        target.setBounds (150, 120, 60, 20);
        window.addAndMakeVisible (target);
        content.setSize (200, 80);
    }
    void TearDown() override { Widgets().appFocusComponent = nullptr; }
    std::unique_ptr<CCallOutBox> Show (Result& result)
    {
        auto box = std::make_unique<CCallOutBox> (content, target.getScreenBounds(), nullptr);
        box->setName ("Bus Name");
        box->enterModalState (false, juce::ModalCallbackFunction::create ([&result] (int r) {
            result.value = r;
            result.done = true;
        }));
        return box;
    }
    static void Pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    juce::Component window, target, content;
};
} // namespace

TEST_F (CallOutFixture, ReturnConfirmsEscapeCancelsAndEveryKeyIsTaken)
{
    struct Case
    {
        juce::KeyPress key;
        bool ends;
        int result;
    };
    const Case cases[] = {
        {juce::KeyPress (juce::KeyPress::returnKey), true, 1},
        {juce::KeyPress (juce::KeyPress::escapeKey), true, -1},
        {juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier, 0), false, 0},
        {juce::KeyPress ('a'), false, 0},
    };
    for (const auto& c : cases)
    {
        Result result;
        auto box = Show (result);
        EXPECT_TRUE (box->keyPressed (c.key));
        Pump (20);
        EXPECT_EQ (result.done, c.ends) << c.key.getTextDescription();
        EXPECT_EQ (result.value, c.result) << c.key.getTextDescription();
        box->exitModalState (0);
        Pump (10);
    }
}

TEST_F (CallOutFixture, AClickOutsideCancelsOnlyOnceAllowed)
{
    Result result;
    auto box = Show (result);
    box->inputAttemptWhenModal();
    EXPECT_FALSE (box->dismissRequested);
    box->AllowDismiss (20);
    box->inputAttemptWhenModal();
    EXPECT_TRUE (box->dismissRequested);
    for (int i = 0; i < 20 && !result.done; ++i)
        Pump (20);
    EXPECT_TRUE (result.done);
    EXPECT_EQ (result.value, -1);

    // The application's focus component takes the focus back.
    juce::TextEditor focus;
    focus.setBounds (10, 200, 100, 20);
    window.addAndMakeVisible (focus);
    Widgets().appFocusComponent = &focus;
    box.reset();
    EXPECT_TRUE (focus.hasKeyboardFocus (false) || !window.isOnDesktop());
    // It paints its name band.
    Result other;
    auto shown = Show (other);
    juce::Image image (juce::Image::ARGB, shown->getWidth(), shown->getHeight(), true);
    juce::Graphics g (image);
    shown->paintEntireComponent (g, true);
    shown->exitModalState (0);
}
