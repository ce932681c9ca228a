// The dialogs of the ending, modify, composer and playback-time tasks run modally under
// the test display: their controls are set and clicked as a user would, Done writes the
// choice and Cancel writes nothing. Each leaves a picture of itself.

#include "../widgets/WidgetTestSupport.h"
#include "support/Screenshots.h"

#include "dialogs/EndingDlg.h"
#include "items/ItemTypes.h"
#include "settings/AppearancePrefs.h"
#include "settings/ThemeColours.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
template <class Dialog> Dialog* ModalDialog()
{
    auto* frame = juce::Component::getCurrentlyModalComponent();
    return frame != nullptr ? dynamic_cast<Dialog*> (frame->getChildComponent (0)) : nullptr;
}

// A click as the user makes it, delivered at once (triggerClick posts it for later).
void Tick (juce::Button& box)
{
    box.setToggleState (! box.getToggleState(), juce::sendNotificationSync);
}

void Snapshot (CDialog& dialog, const char* name)
{
    ApplyThemeColours();
    SaveScreenshot (dialog.frame.createComponentSnapshot (dialog.frame.getLocalBounds()), name);
}

CEnding MakeEnding()
{
    CEnding e {};
    ConstructItemByType (ItemType::kEnding, &e, CEnding::kSize);
    e.numPasses = 1;
    e.SetText ("1.");
    return e;
}
} // namespace

TEST (NoteToolDialogs, EndingBoxesWriteTheTextAndDoneWritesMaskTextAndFont)
{
    auto ending = MakeEnding();
    const auto font = ending.font;
    int chooserRuns = 0;
    CEndingDlg::ChooseFont() = [&] (juce::Component*, TFontDesc& f)
    {
        // The first run is closed without a choice, the second confirms a size.
        if (++chooserRuns == 1)
        {
            f.size = 99;
            return false;
        }
        f.size = 17;
        return true;
    };
    juce::MessageManager::callAsync ([] {
        auto* d = ModalDialog<CEndingDlg>();
        ASSERT_NE (d, nullptr);
        EXPECT_TRUE (d->passes[0].getToggleState()) << "box 1 shows pass 1 of the mask";
        Tick (d->passes[0]);
        Tick (d->passes[1]);
        Tick (d->passes[3]);
        EXPECT_EQ (d->textBox.getText(), "2,4.");
        d->buttonClicked (&d->fontButton);
        d->buttonClicked (&d->fontButton);
        Snapshot (*d, "ending-dialog.png");
        d->doneButton.triggerClick();
    });
    ASSERT_TRUE (RunEndingDialog (ending));
    EXPECT_EQ (ending.numPasses, 0x0A);
    EXPECT_EQ (ending.GetText(), "2,4.");
    EXPECT_EQ (ending.font.size, 17) << "only the confirmed chooser's font is kept";
    EXPECT_EQ (ending.font.family, font.family);
    CEndingDlg::ChooseFont() = nullptr;
}

TEST (NoteToolDialogs, EndingTextTypedAfterTheBoxesStandsAndIsCutAtAWholeCharacter)
{
    auto ending = MakeEnding();
    juce::MessageManager::callAsync ([] {
        auto* d = ModalDialog<CEndingDlg>();
        ASSERT_NE (d, nullptr);
        Tick (d->passes[2]);
        // 34 bytes: the last character does not fit beside the terminator.
        d->textBox.setText (juce::String::fromUTF8 ("First time only, then go on \xe2\x99\xa9\xe2\x99\xa9"), false);
        d->doneButton.triggerClick();
    });
    ASSERT_TRUE (RunEndingDialog (ending));
    EXPECT_EQ (ending.numPasses, 0x05);
    EXPECT_EQ (ending.text[31], 0);
    EXPECT_EQ (ending.GetText(), juce::String::fromUTF8 ("First time only, then go on \xe2\x99\xa9"));

    const auto before = ending;
    juce::MessageManager::callAsync ([] {
        auto* d = ModalDialog<CEndingDlg>();
        ASSERT_NE (d, nullptr);
        Tick (d->passes[7]);
        d->cancelButton.triggerClick();
    });
    EXPECT_FALSE (RunEndingDialog (ending));
    EXPECT_EQ (std::memcmp (&before, &ending, sizeof ending), 0) << "Cancel writes nothing";
}
