/*
 * Pins down the values of the preferences record when freshly constructed, after
 * SetDefaultPreferences() and after a copy. The fixture gives each test a temporary settings
 * folder and resets everything afterwards, so tests can change the shared record behind Prefs().
 * The last test also runs ApplyThemeColours() once the defaults are set, because the colours
 * depend on the theme and opacity stored there.
 */
#include "SettingsTestSupport.h"
#include "settings/NameTables.h"
#include "settings/ThemeColours.h"

using namespace kantorel;
using kantorel::test::SettingsFixture;

using SettingsRecord = SettingsFixture;

// Construction and defaults are separate steps: SyncPort, for one, is 0 here and -1 once
// SetDefaultPreferences() has run, so code that skips the second step sees different values.
TEST_F (SettingsRecord, ConstructorZeroesAllButVersionAndEngraver)
{
    AppearancePrefs r;
    EXPECT_EQ (r.Version, 1284);
    EXPECT_EQ (r.Theme, 0);
    EXPECT_FALSE (r.IsFullScreen);
    EXPECT_EQ (r.MainWindowBounds[2], 0);
    EXPECT_EQ (r.DialogOpacity, 0.0f);
    EXPECT_EQ (r.SyncPort.get(), 0);
    EXPECT_EQ (r.Engraver.staffSpace, 700);
    EXPECT_TRUE (r.MusicFolder.isEmpty());
    for (auto c : r.Colours)
        EXPECT_EQ (c, 0u);
}

TEST_F (SettingsRecord, DefaultsFollowTheTable)
{
    SetDefaultPreferences();
    const auto& r = Prefs();
    EXPECT_TRUE (r.IsFullScreen);
    EXPECT_EQ (r.MainWindowBounds[0], 0);
    EXPECT_EQ (r.MainWindowBounds[2], 1024);
    EXPECT_EQ (r.MainWindowBounds[3], 768);
    EXPECT_FLOAT_EQ (r.DialogOpacity, 0.6f);
    // The flags are checked in groups, so a failure tells that one of them is off but not which.
    EXPECT_TRUE (r.PluginsOnTop && r.Beam && r.Space && r.Transcribe && r.Wrap && r.SkipTiedNotes && r.DoubleBar);
    EXPECT_FALSE (r.AutoSave || r.RawHeads || r.Correct || r.ChordEntry || r.LargeTools);
    EXPECT_EQ (r.MiddleC, 1);
    EXPECT_EQ (r.VolumeCtrl, 7);
    EXPECT_EQ (r.ResetModWheelValue, 96);
    EXPECT_EQ (r.SplitPitch, 60);
    EXPECT_EQ (r.StaccatoValue, 50);
    EXPECT_EQ (r.TenutoValue, 90);
    EXPECT_EQ (r.CountBars, 1);
    EXPECT_EQ (r.AccentedPitch, 80);
    EXPECT_EQ (r.AccentedVelocity, 120);
    EXPECT_EQ (r.AccentedChannel, 9);
    EXPECT_EQ (r.UnaccentedPitch, 74);
    EXPECT_EQ (r.UnaccentedDuration, 40);
    EXPECT_EQ (r.ThruTarget[ThruPort].get(), -1);
    EXPECT_EQ (r.ThruTarget[ThruVoiceB].get(), -1);
    EXPECT_EQ (r.ThruTarget[ThruTranspose].get(), 0);
    EXPECT_EQ (r.QuantizeIndex, 5);
    EXPECT_EQ (r.SyncPort.get(), -1);
    EXPECT_EQ (r.SaveMinutes, 1);
    // Rises by 10 per step from 30 to 120 at index 9, then drops to 110 for the remaining six
    // entries.
    const int velocities[16] = { 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 110, 110, 110, 110, 110, 110 };
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (r.DynamicsVelocity[i], velocities[i]) << DynamicsNames[i];
    EXPECT_EQ (r.SelectedColour, 1);
    EXPECT_EQ (r.MutedColour, 12);
    const uint8_t voices[8] = { 0, 5, 60, 66, 85, 95, 6, 72 };
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (r.VoiceColors[i], voices[i]);
    EXPECT_TRUE (r.AdvanceCursor && r.ShowAllPopupNames && r.ShowPanelOnOpen && r.NewDialog && r.LeaveHilighted);
    // The path may be empty, but if it is set it must end in this folder and file, joined by the
    // platform's own separator.
    EXPECT_TRUE (r.GuitarFramesFile.endsWith ("Chord Symbols" + juce::File::getSeparatorString() + "Guitar Frames.xml")
                 || r.GuitarFramesFile.isEmpty());
    EXPECT_TRUE (r.AudioExport.endsWith ("Audio"));
    EXPECT_TRUE (r.AutoSaveFolder.endsWith ("Auto Save"));
    // The recent files list belongs to Settings() and not to the record, so copying a record does
    // not carry this limit.
    EXPECT_EQ (Settings().recentFiles.getMaxNumberOfItems(), 10);
}

TEST_F (SettingsRecord, DefaultScoreFonts)
{
    SetDefaultPreferences();
    const auto& f = Prefs().DefaultFonts;
    // The cases below compare family numbers with this font, so its name needs checking only once.
    const auto text = FontTable().defaultTextFont;
    EXPECT_EQ (GetFontFamilyName (text.family), "Times New Roman");
    struct Case
    {
        int style;
        int16_t size;
        uint8_t bits;
    };
    const Case cases[] = { { TextStyleBarText, 10, 0 }, { TextStyleBarNumber, 12, 0 }, { TextStyleTablature, 7, 0 },
                           { TextStyleEnding, 12, 0 },  { TextStyleTempo, 10, 0 },     { TextStyleMultiRest, 10, 1 },
                           { TextStyleChord, 15, 0 },   { TextStyleGuitarFret, 7, 0 }, { TextStyleGuitar, 10, 0 } };
    for (const auto& c : cases)
    {
        EXPECT_EQ (f[c.style].family, text.family) << TextStyleNames[c.style];
        EXPECT_EQ (f[c.style].size, c.size) << TextStyleNames[c.style];
        EXPECT_EQ (f[c.style].style, c.bits) << TextStyleNames[c.style];
    }
    // Of the styles checked here, only the meter has a font other than the default text font.
    EXPECT_EQ (GetFontFamilyName (f[TextStyleMeter].family), "VardeloU");
    EXPECT_EQ (f[TextStyleMeter].size, 16);
}

TEST_F (SettingsRecord, CopiesCarryTheSharedFieldsAndDefaultsApplyTheme0)
{
    SetDefaultPreferences();
    ApplyThemeColours();
    auto& r = Prefs();
    // The top byte is the default dialog opacity: 0.6 * 255 = 153 = 0x99.
    EXPECT_EQ (r.Colours[0], 0x99505a6bu);
    EXPECT_EQ (r.Colours[1], 0xff4f4f4fu);
    r.ThruOn = true;
    r.ThruTarget[ThruTranspose] = 12;
    r.SyncPort = 3;
    r.MusicFolder = "/somewhere";
    AppearancePrefs backup;
    backup = r;
    // Changing the source after the copy shows that backup holds a value of its own.
    r.ThruOn = false;
    EXPECT_TRUE (backup.ThruOn);
    EXPECT_EQ (backup.ThruTarget[ThruTranspose].get(), 12);
    EXPECT_EQ (backup.SyncPort.get(), 3);
    EXPECT_EQ (backup.MusicFolder, "/somewhere");
    EXPECT_EQ (backup.Colours, r.Colours);
}
