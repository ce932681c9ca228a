// The "Set Meter" dialog's "Display" group: "Opaque" lands in the meter Done gives back,
// and both "Font..." buttons run the chooser on the document's meter font, a confirmed
// font switching "Alternate font" on, and both "Settings..." buttons edit the meter display
// settings.

#include "../widgets/WidgetTestSupport.h"

#include "dialogs/MeterDlg.h"
#include "support/Screenshots.h"

#include <gtest/gtest.h>

using namespace kantorel;

namespace
{
TMeterChoice ChoiceOf (const TMeter& meter)
{
    TMeterChoice c;
    c.barCount = 8;
    c.firstBar = 0;
    c.lastBar = 3;
    c.meter = c.before = meter;
    c.meterFont.size = 12;
    return c;
}
} // namespace

TEST (MeterDialog, OpaqueShowsTheMeterAndDoneGivesItBack)
{
    TMeter opaqueMeter;
    opaqueMeter.setFlag (TMeter::kOpaque, true);
    for (const bool startOpaque : {false, true})
    {
        CMeterDlg dlg (ChoiceOf (startOpaque ? opaqueMeter : TMeter {}));
        EXPECT_EQ (dlg.opaque.getToggleState(), startOpaque);
        if (startOpaque)
            test::SaveScreenshot (dlg.createComponentSnapshot (dlg.getLocalBounds()), "set-meter-dialog.png");
        EXPECT_EQ (dlg.opaque.getParentComponent(), &dlg);
        dlg.opaque.setToggleState (! startOpaque, juce::dontSendNotification);
        // A preset changes the numbers and keeps the choice.
        dlg.presets.chosen (6);
        EXPECT_EQ (dlg.opaque.getToggleState(), ! startOpaque);
        dlg.Done();
        EXPECT_EQ (dlg.result, 1);
        EXPECT_EQ (dlg.choice.meter.isOpaque(), ! startOpaque);
        EXPECT_EQ (dlg.choice.meter.topNum, 6);
    }
}

TEST (MeterDialog, BothFontButtonsChooseTheMeterFont)
{
    for (auto button : {&CMeterDlg::displayFont, &CMeterDlg::fontButton})
        for (const bool confirmed : {false, true})
        {
            CMeterDlg dlg (ChoiceOf (TMeter {}));
            int runs = 0;
            dlg.chooseFont = [&] (juce::Component*, TFontDesc& font)
            {
                ++runs;
                EXPECT_EQ (font.size, 12) << "the document's meter font";
                if (confirmed)
                    font.size = 20;
                return confirmed;
            };
            (dlg.*button).onClick();
            EXPECT_EQ (runs, 1);
            EXPECT_EQ (dlg.altFont.getToggleState(), confirmed);
            dlg.Done();
            EXPECT_EQ (dlg.choice.meterFont.size, confirmed ? 20 : 12);
            EXPECT_EQ (dlg.choice.meter.alternateFont(), confirmed);
        }
}

TEST (MeterDialog, BothSettingsButtonsEditTheMeterDisplaySettings)
{
    for (auto button : {&CMeterDlg::displaySettings, &CMeterDlg::hollywoodSettings})
    {
        CMeterDlg dlg (ChoiceOf (TMeter {}));
        EXPECT_EQ ((dlg.*button).getParentComponent(), &dlg);
        EXPECT_EQ ((dlg.*button).getButtonText(), "Settings...");
        EXPECT_TRUE (dlg.displayGroup.getBounds().contains ((dlg.*button).getBounds()));
        int runs = 0;
        dlg.editSettings = [&] (TMeterChoice& c)
        {
            ++runs;
            c.hollywood.lineWidth = 40;
        };
        (dlg.*button).onClick();
        EXPECT_EQ (runs, 1);
        dlg.Done();
        EXPECT_EQ (dlg.result, 1);
        EXPECT_EQ (dlg.choice.hollywood.lineWidth, 40) << "the edited settings go back with the choice";
    }
}

// Every control of the dialog lies inside it: none is cut at its edge.
TEST (MeterDialog, EveryControlLiesInsideTheDialog)
{
    CMeterDlg dlg (ChoiceOf (TMeter {}));
    for (auto* child : dlg.getChildren())
        if (child->isVisible())
            EXPECT_TRUE (dlg.getLocalBounds().contains (child->getBounds()))
                << child->getName() << " " << child->getBounds().toString();
}

TEST (MeterDialog, OpensBesideTheMeasureItIsAskedForAndOnTheScreen)
{
    const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    // A measure in the middle of the screen and one at its bottom right corner.
    for (const auto measure : { juce::Rectangle<int> (200, 100, 150, 60).withCentre (area.getCentre()),
                                juce::Rectangle<int> (area.getRight() - 160, area.getBottom() - 70, 150, 60) })
    {
        juce::Rectangle<int> opened;
        juce::MessageManager::callAsync (
            [&opened]
            {
                if (auto* window = dynamic_cast<juce::DialogWindow*> (juce::Component::getCurrentlyModalComponent()))
                {
                    opened = window->getScreenBounds();
                    window->exitModalState (0);
                }
            });
        auto choice = ChoiceOf (TMeter {});
        EXPECT_FALSE (RunMeterDialog (choice, measure));
        ASSERT_FALSE (opened.isEmpty());
        EXPECT_FALSE (opened.intersects (measure)) << opened.toString();
        EXPECT_TRUE (area.contains (opened)) << opened.toString();
        // Beside it: the gap to the measure is the arrow's, not half a screen.
        const auto gap = opened.getCentre().getDistanceFrom (measure.getCentre());
        EXPECT_LT (gap, (opened.getWidth() + opened.getHeight()) / 2 + measure.getWidth()) << opened.toString();
    }
}
