// The dialogs of Explode Track, Insert Instrument Change and Edit Harp Pedal run modally
// under the test display: each shows the choice it was given, Done writes the clicked
// choice and Cancel keeps the old one.

#include "../widgets/WidgetTestSupport.h"
#include "support/Screenshots.h"

#include "dialogs/HarpDlg.h"
#include "dialogs/TrackCommandDlg.h"
#include "items/HarpPed.h"
#include "items/ItemTypes.h"
#include "settings/AppearancePrefs.h"
#include "settings/ThemeColours.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// A picture of the dialog as the program shows it, in the program's theme.
void Picture (CDialog& d, const juce::String& name)
{
    // The opacity is a shared preference, so it is saved here and put back below. The colours are
    // applied after each change, so that later tests draw with the old ones again.
    const float opacity = Prefs().DialogOpacity;
    Prefs().DialogOpacity = 0.9f;
    ApplyThemeColours();
    SaveScreenshot (d.frame.createComponentSnapshot (d.frame.getLocalBounds()), name);
    Prefs().DialogOpacity = opacity;
    ApplyThemeColours();
}

// The modal component is the frame around the dialog, and the dialog is the frame's first child.
// The result is null when nothing is modal or the dialog is of another type, so callers check it
// before use.
template <class Dialog> Dialog* Modal()
{
    auto* frame = juce::Component::getCurrentlyModalComponent();
    return frame != nullptr ? dynamic_cast<Dialog*> (frame->getChildComponent (0)) : nullptr;
}

TEST (TrackCommandDlg, ExplodeDoneWritesTheClickedChoicesAndCancelKeepsThem)
{
    TExplodeChoice choice;
    // Posted before the dialog is run, because that call blocks until the dialog closes: the
    // lambda is delivered by the modal message loop and does the clicking from inside.
    juce::MessageManager::callAsync ([] {
        auto* d = Modal<CExplodeDlg>();
        ASSERT_NE (d, nullptr);
        EXPECT_TRUE (d->split[0].getToggleState()) << "chords first, as given";
        EXPECT_TRUE (d->into[0].getToggleState());
        d->split[1].setToggleState (true, juce::sendNotificationSync);
        d->into[1].setToggleState (true, juce::sendNotificationSync);
        // Nothing here turns the first button off by hand; the two exclude each other.
        EXPECT_FALSE (d->split[0].getToggleState());
        Picture (*d, "explode-track-dialog.png");
        // triggerClick only posts the click, so the lambda returns before the dialog handles it.
        d->doneButton.triggerClick();
    });
    ASSERT_TRUE (RunExplodeDialog (choice));
    EXPECT_TRUE (choice.byVoice);
    EXPECT_FALSE (choice.newTracks);

    // The choice still holds byVoice from the first run, so a cancelled click on split[0] would
    // show as false if it were written.
    juce::MessageManager::callAsync ([] {
        auto* d = Modal<CExplodeDlg>();
        ASSERT_NE (d, nullptr);
        d->split[0].setToggleState (true, juce::sendNotificationSync);
        d->cancelButton.triggerClick();
    });
    EXPECT_FALSE (RunExplodeDialog (choice));
    EXPECT_TRUE (choice.byVoice);
}

TEST (TrackCommandDlg, InstrumentChangeTakesTheProgramAndItsNameAsText)
{
    TInstrumentChangeChoice choice;
    choice.program = 40;
    juce::MessageManager::callAsync ([] {
        auto* d = Modal<CInstrumentChangeDlg>();
        ASSERT_NE (d, nullptr);
        // Combo box ids start at 1, as 0 means no selection, so an id is the program plus one:
        // program 40 shows as 41, and id 74 comes back as 73.
        EXPECT_EQ (d->programs.getSelectedId(), 41);
        d->programs.setSelectedId (74, juce::sendNotificationSync);
        EXPECT_EQ (d->text.getText(), "Flute") << "the text follows the instrument";
        Picture (*d, "instrument-change-dialog.png");
        d->doneButton.triggerClick();
    });
    ASSERT_TRUE (RunInstrumentChangeDialog (choice));
    EXPECT_EQ (choice.program, 73);
    EXPECT_EQ (choice.text, "Flute");
}

TEST (TrackCommandDlg, HarpPedalDoneWritesEachPedalAndTheKind)
{
    // The item is built in place in a raw buffer of the largest item size, aligned for the cast to
    // a record.
    alignas (8) uint8_t bytes[kMaxItemSize] {};
    auto* record = reinterpret_cast<CBarItem*> (bytes);
    record->Init (kEndMarkerType, kBarItemHeaderSize);
    ConstructItemByType (ItemType::kHarpPedal, record, kMaxItemSize);
    auto& harp = static_cast<CHarpPed&> (*record);
    std::memset (harp.data, 0, sizeof harp.data);
    harp.data[2] = -1;
    juce::MessageManager::callAsync ([] {
        auto* d = Modal<CHarpDlg>();
        ASSERT_NE (d, nullptr);
        // The first index is the pedal and the second its value plus one: -1 is column 0, 0 is
        // column 1, and column 2 clicked for pedal 0 gives 1.
        EXPECT_TRUE (d->settings[2][0].getToggleState()) << "the flat pedal shown flat";
        EXPECT_TRUE (d->settings[0][1].getToggleState());
        d->settings[0][2].setToggleState (true, juce::sendNotificationSync);
        EXPECT_FALSE (d->settings[0][1].getToggleState());
        // Id 2 is stored as pedalType 1.
        d->kind.setSelectedId (2, juce::sendNotificationSync);
        Picture (*d, "harp-pedal-dialog.png");
        d->doneButton.triggerClick();
    });
    ASSERT_TRUE (RunHarpDialog (harp, {}));
    EXPECT_EQ (harp.data[0], 1);
    EXPECT_EQ (harp.data[2], -1);
    EXPECT_EQ (harp.data[1], 0);
    EXPECT_EQ (harp.pedalType, 1);

    juce::MessageManager::callAsync ([] {
        auto* d = Modal<CHarpDlg>();
        ASSERT_NE (d, nullptr);
        // Pedal 1 holds 0, so this click would leave -1 if Cancel wrote it.
        d->settings[1][0].setToggleState (true, juce::sendNotificationSync);
        d->cancelButton.triggerClick();
    });
    EXPECT_FALSE (RunHarpDialog (harp, {}));
    EXPECT_EQ (harp.data[1], 0);
}
} // namespace
