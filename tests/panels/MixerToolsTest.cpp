// The mixer palette: its scale, picture fitting, controls of the current track and its
// painting without a score.

#include "model/ModelState.h"
#include "model/Score.h"
#include "model/Track.h"
#include "audio/MixerStrips.h"
#include "panels/MixerTools.h"
#include "panels/PaletteColumn.h"
#include "panels/PaletteCommands.h"
#include "playback/PortDefinitions.h"
#include "settings/AppearancePrefs.h"
#include "settings/ThemeColours.h"

#include <gtest/gtest.h>

using namespace kantorel;

TEST (MixerPalette, ScaleAndPictureSize)
{
    // Steps of 32 run from the low end and the high end closes the scale, so 127 follows 96 after
    // only 31.
    EXPECT_EQ (VolumeScale (0, 127, 1), (juce::Array<int> {0, 32, 64, 96, 127}));
    // Here the high end is itself a step, and 96 must not appear twice.
    EXPECT_EQ (VolumeScale (0, 96, 1), (juce::Array<int> {0, 32, 64, 96}));
    // The width limit is 35, so the width loses 25 and the height loses the same 25, giving 35 by
    // 25. Scaling in proportion would give a height of about 29. A picture already narrower than
    // the limit keeps its size, as the next line checks.
    EXPECT_EQ (FitPictureSize (60, 50, 43 - 8), juce::Point<int> (35, 25));
    EXPECT_EQ (FitPictureSize (20, 50, 35), juce::Point<int> (20, 50));
}

TEST (MixerPalette, ControlsActOnTheCurrentTrack)
{
    CScore score;
    ASSERT_TRUE (score.InitNew (2, 2, false));
    Model().shownScore = &score;
    // The controls take their target from the current position. Track 1 is chosen rather than 0 so
    // that a control acting on the first track would show up.
    score.GetCurrentPos().track = 1;
    score.GetCurrentPos().voice = 0;
    std::vector<std::array<int, 4>> controllers;
    std::vector<int> commands;
    Mixer().setController = [&] (int t, int v, int c, int value) { controllers.push_back ({t, v, c, value}); };
    Mixer().dispatch = [&] (int id) { commands.push_back (id); };
    CPaletteColumn column;
    auto& m = *column.MixerPalette();
    EXPECT_EQ (m.PaletteHeight(), 60);
    // The synchronous notification runs the slider's listeners before setValue returns, so both
    // controller calls are recorded without running the message loop.
    m.volume.setValue (90, juce::sendNotificationSync);
    m.pan.setValue (20, juce::sendNotificationSync);
    ASSERT_EQ (controllers.size(), 2u);
    // The entries are track, voice, controller and value; 7 is MIDI channel volume and 10 is pan.
    EXPECT_EQ (controllers[0], (std::array<int, 4> {1, 0, 7, 90}));
    EXPECT_EQ (controllers[1], (std::array<int, 4> {1, 0, 10, 20}));

    auto& track = score.GetTracks()[1];
    // The solo is set on the track beforehand so that the mute has something to clear.
    track.SetSolo (-1, true);
    // triggerClick only posts the click, so the message loop has to run before its effects can be
    // checked.
    m.mute.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    EXPECT_TRUE (track.IsMuted (-1));
    EXPECT_FALSE (track.IsSoloed (-1)); // muting clears the solo
    EXPECT_TRUE (m.mute.getToggleState());
    EXPECT_FALSE (m.solo.getToggleState());
    EXPECT_TRUE (score.IsModified());
    // Two slider changes and a mute that also clears a solo dispatch one command in total.
    EXPECT_EQ (commands, (std::vector<int> {3569}));
    EXPECT_FALSE (score.GetTracks()[0].IsMuted (-1));
    Model().shownScore = nullptr;
}

TEST (MixerPalette, WithoutAScoreOnlyTheBackgroundIsPainted)
{
    ComputeThemeColours (Prefs());
    CPaletteColumn column;
    auto& m = *column.MixerPalette();
    for (auto* c : m.getChildren())
        c->setVisible (false);
    // The image starts fully transparent, like the second one below, so a differing pixel can come
    // only from what paint drew.
    juce::Image bare (juce::Image::ARGB, m.getWidth(), m.getHeight(), true);
    {
        juce::Graphics g (bare);
        // Calling paint directly draws the palette itself without its child components.
        m.paint (g);
    }
    CScore score;
    ASSERT_TRUE (score.InitNew (1, 1, false));
    score.GetTracks()[0].SetName ("Flute\\Alto");
    Model().shownScore = &score;
    juce::Image named (juce::Image::ARGB, m.getWidth(), m.getHeight(), true);
    {
        juce::Graphics g (named);
        m.paint (g);
    }
    Model().shownScore = nullptr;
    bool differs = false;
    for (int y = 0; y < m.getHeight() && !differs; ++y)
        for (int x = 0; x < m.getWidth() && !differs; ++x)
            differs = bare.getPixelAt (x, y) != named.getPixelAt (x, y);
    EXPECT_TRUE (differs);
    // Only the outline and gradient: the middle of the bare palette is one colour per row.
    const int y = m.getHeight() / 2;
    // Both samples lie 10 pixels in from a side, clear of the outline, and in the same row, where
    // a vertical gradient has one colour.
    EXPECT_EQ (bare.getPixelAt (10, y), bare.getPixelAt (m.getWidth() - 10, y));
}

TEST (MixerPalette, ProgramButtonOffersTheVoicesDefinitionAndAppliesItsNumber)
{
    // Violin stands before Bass in the document although its number is higher, so the menu's order
    // shows whether the entries were sorted.
    const std::string doc = R"(<VSTNameDocument name="Lib"><Device name="General MIDI"><Instruments>
<Instrument name="Piano" prgChg="1"/><Instrument name="Violin" prgChg="41"/><Instrument name="Bass" prgChg="33"/>
</Instruments></Device></VSTNameDocument>)";
    ASSERT_EQ (ReadDefinitionDocument (doc.data(), doc.size(), "Lib.xml"), 1);
    CScore score;
    ASSERT_TRUE (score.InitNew (1, 1, false));
    Model().shownScore = &score;
    score.GetCurrentPos().track = 0;
    score.GetCurrentPos().voice = 0;
    InstallMixerPalette();
    std::vector<int> patches;
    // Voice and patch are packed into one number: 40 is voice 0 with patch 40, and -1 is voice 0
    // with patch -1. Another voice would shift the result by thousands.
    Mixer().setPatch = [&] (int, int v, int patch) { patches.push_back (v * 1000 + patch); };
    juce::StringArray offered;
    juce::String choose = "Violin";
    // The scripted menu records the texts it is offered and returns the id of the entry containing
    // the wanted text. With no match it returns 0, which is also what JUCE returns for a dismissed
    // menu.
    Panels().services.showMenu = [&] (juce::PopupMenu& menu, juce::Component*)
    {
        int id = 0;
        offered.clear();
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            offered.add (it.getItem().text);
            if (it.getItem().text.contains (choose))
                id = it.getItem().itemID;
        }
        return id;
    };
    CPaletteColumn column;
    auto& m = *column.MixerPalette();
    m.program.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    ASSERT_EQ (offered.size(), 4);
    EXPECT_EQ (offered[0], "None");
    EXPECT_TRUE (offered[1].contains ("Piano") && offered[2].contains ("Bass") && offered[3].contains ("Violin"))
        << offered.joinIntoString (", "); // in program-number order
    // The program's own number reaches the voice, "None" gives -1, a dismissed menu nothing.
    choose = "None";
    m.program.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    choose = "nothing of that name";
    m.program.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    // Three clicks leave two patches. Violin's prgChg of 41 counts from 1 and arrives as 40.
    EXPECT_EQ (patches, (std::vector<int> {40, -1}));
    // A voice without a port offers nothing.
    score.GetTracks()[0].voices[0].deviceId = -1;
    // The scripted menu clears this list only when it is called, so without this line the entries
    // of the previous click would remain.
    offered.clear();
    m.program.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    EXPECT_TRUE (offered.isEmpty());
    Model().shownScore = nullptr;
}

TEST (MixerPalette, LightShowsTheNoteActivityOfItsTrack)
{
    // Playback and auditions record a track's note activity in its strip; the palette's
    // tick decays it (held notes by 2, released ones to a tenth) and shows its track's.
    ComputeThemeColours (Prefs());
    CScore score;
    ASSERT_TRUE (score.InitNew (2, 1, false));
    Model().shownScore = &score;
    score.GetCurrentPos().track = 1;
    CPaletteColumn column;
    auto& m = *column.MixerPalette();
    NoteStripActivity (0, 120); // another track: not shown
    NoteStripActivity (1, 100);
    // The tick is called by hand, so the result doesn't depend on timing: 100 less 2 is 98.
    m.timerCallback();
    EXPECT_EQ (m.GetShownActivity(), 98);
    // An activity of 0 releases the note, but the level decays from where it was: 98 falls to 9 in
    // whole numbers, then to 0, and stays there.
    NoteStripActivity (1, 0);
    const int released[] = {9, 0, 0};
    for (const int expected : released)
    {
        m.timerCallback();
        EXPECT_EQ (m.GetShownActivity(), expected);
    }
    // The light is drawn in its area only while the track sounds.
    NoteStripActivity (1, 127);
    // The light follows the level taken over at a tick, so one has to pass before painting; 127 is
    // then shown as 125.
    m.timerCallback();
    juce::Image lit (juce::Image::ARGB, m.getWidth(), m.getHeight(), true);
    {
        juce::Graphics g (lit);
        m.paint (g);
    }
    const auto area = m.ActivityArea();
    EXPECT_EQ (lit.getPixelAt (area.getCentreX(), area.getBottom() - 3), juce::Colours::limegreen);
    Model().shownScore = nullptr;
}

// The track's name stands clear of the volume slider at both palette sizes.
TEST (MixerPalette, TheTrackNameStandsAboveTheVolumeSlider)
{
    // The preferences are shared with the other tests, so the size found here is put back at the
    // end.
    const bool large = Prefs().LargeTools;
    for (bool big : {false, true})
    {
        Prefs().LargeTools = big;
        CPaletteColumn column;
        auto& m = *column.MixerPalette();
        m.UpdateSize();
        const auto name = m.NameArea();
        EXPECT_GE (name.getHeight(), 11) << big;
        // getBottom is the first row below the name, so equality means the two areas touch without
        // overlapping.
        EXPECT_LE (name.getBottom(), m.volume.getY()) << big;
        EXPECT_GE (name.getY(), 0) << big;
        EXPECT_GE (m.volume.getHeight(), 16) << big;
    }
    Prefs().LargeTools = large;
}

TEST (MixerPalette, AVoiceWithoutStoredVolumeOrPanShowsTheDefaultsItPlaysAt)
{
    CScore score;
    ASSERT_TRUE (score.InitNew (1, 1, false));
    Model().shownScore = &score;
    score.GetCurrentPos().track = 0;
    score.GetCurrentPos().voice = 0;
    CPaletteColumn column;
    auto& m = *column.MixerPalette();
    struct Case
    {
        int volume, pan, shownVolume, shownPan;
    };
    // A stored -1 means no value and shows 100 and 64. The last case makes sure that 0 counts as a
    // real volume and is not replaced by the default.
    for (const auto c : {Case {-1, -1, 100, 64}, Case {90, 20, 90, 20}, Case {0, 127, 0, 127}})
    {
        score.GetTracks()[0].SetVoiceVolume (-1, c.volume, false);
        score.GetTracks()[0].SetVoicePan (-1, c.pan, false);
        // The values are written straight to the track, so the sliders are brought up to date
        // explicitly before they are read.
        m.Refresh();
        EXPECT_EQ ((int) m.volume.getValue(), c.shownVolume) << c.volume;
        EXPECT_EQ ((int) m.pan.getValue(), c.shownPan) << c.pan;
    }
    // The score is local to the test, so the model must let go of it before it is destroyed.
    Model().shownScore = nullptr;
}
