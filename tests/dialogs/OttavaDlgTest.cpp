// The ottava kind dialog runs modally under the test display: it shows the kind it was
// given, Done writes the kind clicked and Cancel keeps the old one.

#include "../widgets/WidgetTestSupport.h"
#include "support/Screenshots.h"

#include "dialogs/OttavaDlg.h"
#include "settings/AppearancePrefs.h"
#include "settings/ThemeColours.h"

#include <gtest/gtest.h>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// The frame is what runs modally and the dialog is its first child, so the lookup takes two steps.
// It gives null while nothing is modal or when another kind of dialog is up.
COttavaDlg* ModalOttavaDialog()
{
    auto* frame = juce::Component::getCurrentlyModalComponent();
    return frame != nullptr ? dynamic_cast<COttavaDlg*> (frame->getChildComponent (0)) : nullptr;
}

TEST (OttavaDlg, DoneWritesTheClickedKindAndCancelKeepsTheOld)
{
    int kind = 3;
    // Queued before RunOttavaDialog, since that call returns just when the dialog has ended; the
    // modal loop then delivers this callback.
    juce::MessageManager::callAsync ([] {
        auto* d = ModalOttavaDialog();
        ASSERT_NE (d, nullptr);
        EXPECT_EQ (d->Chosen(), 3) << "the given kind is shown chosen";
        EXPECT_EQ (d->kinds[2].getButtonText(), "15ma (two octaves up)");
        d->kinds[1].setToggleState (true, juce::sendNotificationSync);
        EXPECT_EQ (d->Chosen(), 1);
        EXPECT_FALSE (d->kinds[3].getToggleState());
        // The preferences are shared by the whole program, so the old opacity is kept and put back
        // after the picture, with the colours applied again each time to follow it.
        const float opacity = Prefs().DialogOpacity;
        Prefs().DialogOpacity = 0.9f;
        ApplyThemeColours();
        SaveScreenshot (d->frame.createComponentSnapshot (d->frame.getLocalBounds()), "ottava-dialog.png");
        Prefs().DialogOpacity = opacity;
        ApplyThemeColours();
        // triggerClick posts the click as a message, so the dialog ends after this callback has
        // returned.
        d->doneButton.triggerClick();
    });
    ASSERT_TRUE (RunOttavaDialog (kind));
    EXPECT_EQ (kind, 1);

    juce::MessageManager::callAsync ([] {
        auto* d = ModalOttavaDialog();
        ASSERT_NE (d, nullptr);
        d->kinds[0].setToggleState (true, juce::sendNotificationSync);
        d->cancelButton.triggerClick();
    });
    EXPECT_FALSE (RunOttavaDialog (kind));
    EXPECT_EQ (kind, 1);
}
} // namespace
