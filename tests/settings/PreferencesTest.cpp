/*
 * Runs the preferences through whole program sessions: start with defaults, theme colours and then
 * the file, change values, save, and start again. The state lives in the global objects behind
 * Prefs(), Settings() and StepInput(), so a restart is imitated by resetting them and pointing
 * prefsFolder at the test folder before startUp(). Damaged files are written by hand to see which
 * values survive, how many messages appear and whether quitting leaves the file alone. Key
 * mappings, tool panel state, recent files and translations are tested along the same path.
 */
#include "SettingsTestSupport.h"
#include "settings/NameTables.h"
#include "settings/Preferences.h"
#include "settings/ThemeColours.h"
#include "support/TestData.h"
#include "util/Xml.h"

#include <cstdlib>

using namespace kantorel;
using kantorel::test::SettingsFixture;

namespace
{
// The start-up sequence of the program.
void startUp()
{
    SetDefaultPreferences();
    ApplyThemeColours();
    LoadPreferences();
}

// What the preferences file stores of the record, as text.
juce::String storedForm (const AppearancePrefs& r)
{
    auto xml = CreatePrefsElement (r);
    if (auto* extract = xml->getChildByName ("Extract"))
        xml->removeChildElement (extract); // written, not read back
    return xml->toString (XmlTextFormat { false, nullptr, 60 });
}

juce::String propertiesFile (const juce::String& values)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n" + values + "\n</PROPERTIES>\n";
}

juce::String prefsValue (const juce::String& prefsXml)
{
    return "<VALUE name=\"Prefs\">" + prefsXml + "</VALUE>";
}

// A target with the single command 0x1001. It declares no default key press, so a key found for
// that command later can only come from the stored mappings.
class Commands : public juce::ApplicationCommandTarget
{
public:
    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands (juce::Array<juce::CommandID>& ids) override { ids.add (0x1001); }
    void getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info) override
    {
        info.setInfo ("Known", "A known command", "Test", 0);
        juce::ignoreUnused (id);
    }
    bool perform (const InvocationInfo&) override { return true; }
};

class Preferences : public SettingsFixture
{
protected:
    juce::File prefsFile() const { return file ("Preferences.settings"); }

    // A record at the defaults of a fresh start, built the same way the program does.
    AppearancePrefs defaults() const
    {
        AppearancePrefs r;
        SetDefaultPreferences (r);
        ComputeThemeColours (r);
        return r;
    }
};
} // namespace

TEST_F (Preferences, FreshStartLeavesExactlyTheDefaults)
{
    ASSERT_FALSE (prefsFile().exists());
    startUp();
    const auto expected = defaults();
    // The stored form does not settle whether the colours are right, so they are compared
    // separately below.
    EXPECT_EQ (storedForm (Prefs()), storedForm (expected));
    EXPECT_EQ (Prefs().Colours, expected.Colours);
    EXPECT_EQ (Prefs().Colours[0], 0x99505a6bu);
    EXPECT_EQ (Prefs().Language, 0);
    EXPECT_EQ (Settings().recentFiles.getNumFiles(), 0);
    EXPECT_EQ (Settings().UIFontName, "Arial");
    EXPECT_EQ (messageCount(), 0);
    EXPECT_FALSE (prefsFile().exists()); // nothing written before quit
}

// Gives the fields values that a fresh start would mostly not have, saves, wipes the global state
// and starts again. A field that is written but not read back, or the reverse, then shows as a
// difference in the stored form.
TEST_F (Preferences, SaveThenLoadKeepsEveryStoredField)
{
    startUp();
    auto& r = Prefs();
    r.LargeTools = true;
    r.Theme = 3;
    r.DialogOpacity = 0.85f;
    r.IsFullScreen = false;
    r.PlayInFullScreen = true;
    r.MainWindowBounds[0] = -20;
    r.MainWindowBounds[1] = 40;
    r.MainWindowBounds[2] = 1600;
    r.MainWindowBounds[3] = 900;
    r.Beam = false;
    r.Grid = 4;
    r.SaveMinutes = 15;
    r.ManualSlurs = true;
    r.NoteNameType = 2;
    r.QuantizeIndex = 3;
    r.MiddleC = 0;
    r.DefaultDeviceChannel = 5;
    r.SendSync = true;
    r.ThruOn = true;
    r.SyncDevice = "Sync Out";
    r.RenderType = 2;
    r.ShowTimeCode = true;
    r.ShowTempo = true;
    r.ClickEnabled = true;
    r.CountBars = 2;
    r.AccentedPitch = 76;
    r.UnaccentedChannel = 3;
    // A different number for each slot reveals values that are shifted or swapped; slot 15 becomes
    // 10 + 15 = 25, checked after the restart.
    for (int i = 0; i < kDynamicsCount; ++i)
        r.DynamicsVelocity[i] = 10 + i;
    r.SplitPitch = 48;
    r.Staccato = true;
    r.Tenuto = true;
    r.StaccatoValue = 30;
    r.TenutoValue = 99;
    r.FilterType = 2;
    r.Filter[FilterPan] = true;
    r.Filter[FilterPortamentoPedal] = true;
    r.StepEnterTypedPitch = true;
    // The step input values live in an object of their own, outside the record r.
    StepInput().StepDurationPct = 75;
    StepInput().StepTranspose = false;
    StepInput().StepStemDir = -1;
    r.AutoSave = true;
    r.Diminished = 2;
    r.Engraver.staffSpace = 640;
    r.Engraver.slurStemYOffset = -70;
    r.Engraver.tupletAvoidStaff = false;
    r.Engraver.reserved7 = -3;
    r.DefaultFonts[TextStyleChord] = { (int16_t) FindFontFamily ("Arial", false), 18, 2 };
    r.MusicFolder = "/music/scores";
    r.LastDevice = "Device";
    r.LastLibrary = "Strings";
    // Set only to show that it is not stored: after the restart it is 0 again.
    r.Percentage = 80;
    r.Language = 12;
    SaveToolPanelState ([] (XmlNode& e) { e.setAttribute ("open", 1); });
    // Added from 12 down to 1 because the latest file goes to the front. The list keeps ten, so
    // score12 and score11, added first, drop out and score1 ends at the top.
    for (int i = 12; i >= 1; --i)
        Settings().recentFiles.addFile (folder.getChildFile ("score" + juce::String (i) + ".score"));

    // Taken before the save and the reset, since r refers to the global record and changes with
    // it.
    const auto expected = storedForm (r);
    // The comma runs ApplyThemeColours first, so the colours taken are those of theme 3, set
    // above, and not the ones left from the start.
    const auto expectedColours = (ApplyThemeColours (r), r.Colours);
    // Saving also ends the session: it closes the settings file and hands the tool panel state
    // over to it, as the two null checks show.
    SavePreferences();
    EXPECT_EQ (Settings().prefsFile, nullptr);
    EXPECT_EQ (Settings().toolPanelState, nullptr); // moved into the file
    ASSERT_TRUE (prefsFile().existsAsFile());
    EXPECT_EQ (messageCount(), 0);

    // Reset comes before prefsFolder is set, and StepInput() needs a reset of its own. Without it
    // the old 75 would still be there and pass the check without having been read.
    Settings().Reset();
    Settings().prefsFolder = folder;
    StepInput().Reset();
    startUp();
    ASSERT_NE (Settings().toolPanelState, nullptr);
    EXPECT_EQ (Settings().toolPanelState->getIntAttribute ("open"), 1);
    EXPECT_EQ (storedForm (Prefs()), expected);
    // startUp() applies the colours before the file is read, so loading has to apply them again
    // for the theme it finds.
    EXPECT_EQ (Prefs().Colours, expectedColours);
    EXPECT_EQ (Prefs().Percentage, 0);
    EXPECT_TRUE (Prefs().Staccato && Prefs().Tenuto);
    EXPECT_EQ (Prefs().DynamicsVelocity[15], 25);
    EXPECT_TRUE (Prefs().ThruOn.get());
    EXPECT_EQ (StepInput().StepDurationPct, 75);
    // 12 has no language, so English is in effect, yet the stored number is kept. The second save
    // below must write 12 again and not the 0 in effect.
    EXPECT_EQ (Prefs().Language, 12);
    EXPECT_EQ (Settings().languageInEffect, 0); // English
    auto& recent = Settings().recentFiles;
    ASSERT_EQ (recent.getNumFiles(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (recent.getFile (i).getFileName(), "score" + juce::String (i + 1) + ".score");

    SavePreferences();
    juce::PropertiesFile again (prefsFile(), juce::PropertiesFile::Options());
    EXPECT_EQ (again.getIntValue ("Language"), 12);
}

// One file mixes missing, empty and out-of-range attributes, and each is judged by itself. The
// recent list loses its empty and relative paths as well as number 11, and the two absolute paths
// close up to positions 0 and 1.
TEST_F (Preferences, ReadingRulesForMissingAndOddAttributes)
{
    write ("Preferences.settings",
           propertiesFile ("<VALUE name=\"Language\" val=\"-4\"/>"
                           "<VALUE name=\"RecentList\"><RecentList RecentFile_1=\"/a/one\" RecentFile_2=\"\" "
                           "RecentFile_3=\"relative/path\" RecentFile_4=\"/a/four\" RecentFile_11=\"/a/eleven\"/>"
                           "</VALUE>"
                           + prefsValue ("<Prefs Theme=\"1\"><Playback ShowTimeCode=\"1\" ShowTempo=\"1\"/>"
                                         "<FontNames BarText=\"Not Installed\" BarText-size=\"0\" "
                                         "Meter=\"Arial\" Meter-size=\"40\" Tempo=\"Arial\"/>"
                                         "<PathNames MusicFolder=\"/m\"/></Prefs>")));
    startUp();
    const auto& r = Prefs();
    EXPECT_EQ (r.Language, 0);
    EXPECT_EQ (r.Version, 0);           // missing: 0
    EXPECT_TRUE (r.IsFullScreen);       // missing: true
    EXPECT_EQ (r.MainWindowBounds[2], 0); // missing: an empty rectangle
    EXPECT_EQ (r.Theme, 1);
    EXPECT_EQ (r.Colours[1], 0xff788296u);
    EXPECT_FALSE (r.ShowTimeCode); // no "Transport": not read
    EXPECT_FALSE (r.ShowTempo);
    EXPECT_EQ (r.SyncDevice, "");
    const auto& fonts = FontTable();
    // The missing font gives way to the default text font and size 0 to 12.
    EXPECT_EQ (r.DefaultFonts[TextStyleBarText].family, fonts.defaultTextFont.family);
    EXPECT_EQ (r.DefaultFonts[TextStyleBarText].size, 12);
    // The meter keeps the music font with its own size, whatever family and size the file names.
    EXPECT_EQ (r.DefaultFonts[TextStyleMeter], fonts.musicFont);
    EXPECT_EQ (GetFontFamilyName (r.DefaultFonts[TextStyleTempo].family), "Arial");
    EXPECT_EQ (r.MusicFolder, "/m");
    EXPECT_EQ (r.LastDevice, "");
    auto& recent = Settings().recentFiles;
    ASSERT_EQ (recent.getNumFiles(), 2);
    EXPECT_EQ (recent.getFile (0).getFullPathName(), "/a/one");
    EXPECT_EQ (recent.getFile (1).getFullPathName(), "/a/four");
}

// An empty Transport element is enough to have both flags read from Playback. ShowTempo starts as
// true here so that the false for a missing attribute is visible.
TEST_F (Preferences, TransportRestoresTheTransportFlags)
{
    XmlTree prefsTree ("Prefs");
    auto& prefs = *prefsTree.Root();
    auto* playback = prefs.createNewChildElement ("Playback");
    playback->setAttribute ("ShowTimeCode", 1);
    playback->createNewChildElement ("Transport");
    auto r = defaults();
    r.ShowTempo = true;
    ASSERT_TRUE (ReadPrefsElement (r, prefs));
    EXPECT_TRUE (r.ShowTimeCode);
    EXPECT_FALSE (r.ShowTempo); // missing with "Transport": false

    XmlTree wrongTree ("Settings");
    auto& wrong = *wrongTree.Root();
    // The name of the root element is checked, so an element called Settings is refused.
    EXPECT_FALSE (ReadPrefsElement (r, wrong));
}

// A file that cannot be read gives defaults, one message and the flag prefsFileUnreadable. The
// flag keeps the save at quit from replacing a file the user may still want to repair.
TEST_F (Preferences, UnreadableFilesStartWithDefaultsAndAreKept)
{
    const std::pair<const char*, juce::String> files[] = {
        { "empty", "" },
        { "not xml", "just some text\n" },
        { "wrong root", "<?xml version=\"1.0\"?><SETTINGS><VALUE name=\"Language\" val=\"1\"/></SETTINGS>" },
        { "binary", juce::String::fromUTF8 ("\x01\x02\x03\x04") },
        // The framework's writer crashes on an element after a text.
        { "element after text in a value", "<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"Prefs\"><Prefs Theme=\"2\">"
                                           "<a>text<b><c/></b></a></Prefs></VALUE></PROPERTIES>" },
        // The framework's parser would loop forever over it; last, so the save below
        // replaces a file that is never given to the parser.
        { "instruction in a value", "<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"Prefs\"><Prefs Theme=\"2\"><?pi?>text"
                                    "</Prefs></VALUE></PROPERTIES>" },
    };
    for (const auto& [label, text] : files)
    {
        Settings().Reset();
        Settings().prefsFolder = folder;
        // Repeated after each Reset so that the messages of this start are captured.
        test::CapturedMessages::Install();
        const int before = messageCount();
        // Read back from disk, not taken from the text above, so that both sides of the later
        // comparison pass through the same decoding.
        const auto written = write ("Preferences.settings", text).loadFileAsString();
        startUp();
        EXPECT_EQ (storedForm (Prefs()), storedForm (defaults())) << label;
        EXPECT_EQ (messageCount(), before + 1) << label;
        EXPECT_TRUE (Settings().prefsFileUnreadable) << label;
        SavePreferences();
        EXPECT_EQ (prefsFile().loadFileAsString(), written) << label << ": not overwritten at quit";
    }
    // An explicit save replaces it.
    Prefs().Theme = 4;
    // The flag is still set from the last file, but it holds back only the save at quit. This call
    // writes anyway, and the theme 4 read after the restart proves that the file is usable again.
    EXPECT_TRUE (WritePreferencesNow());
    SavePreferences();
    Settings().Reset();
    Settings().prefsFolder = folder;
    startUp();
    EXPECT_EQ (Prefs().Theme, 4);
}

TEST_F (Preferences, FileThatIsNotUtf8IsUnreadable)
{
    // The framework's parser would read past the end of the text at the last byte.
    const char bytes[] = "<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"Language\" val=\"1\"/></PROPERTIES>\xf0";
    // The size leaves out the terminating zero, so 0xf0 really is the last byte of the file.
    ASSERT_TRUE (prefsFile().replaceWithData (bytes, sizeof bytes - 1));
    startUp();
    EXPECT_TRUE (Settings().prefsFileUnreadable);
    EXPECT_EQ (Prefs().Language, defaults().Language);
}

// Saves two changed values, then loads the same file cut at several places. Either the whole file
// counts as unreadable or the values survive; no cut may give a half-filled record.
TEST_F (Preferences, TruncatedFileKeepsWhatIsUsable)
{
    startUp();
    Prefs().Theme = 2;
    Prefs().Beam = false;
    SavePreferences();
    const auto full = prefsFile().loadFileAsString();
    const auto d = defaults();
    // The two changed values must differ from the defaults, or the checks below could not tell a
    // kept value from one that fell back.
    ASSERT_NE (d.Theme, 2);
    ASSERT_TRUE (d.Beam);
    const auto load = [this] (const juce::String& text)
    {
        Settings().Reset();
        Settings().prefsFolder = folder;
        test::CapturedMessages::Install();
        // Clearing the list lets the checks below expect exactly 1 or 0 messages for each start.
        test::CapturedMessages::messages.clear();
        write ("Preferences.settings", text);
        startUp();
    };

    // Cut inside the document: the framework cannot read the file. The record keeps its
    // defaults, the user is told once, and the quit leaves the damaged file as it is.
    const int afterPrefs = full.indexOf ("</Prefs>") + 8;
    ASSERT_GT (afterPrefs, 8);
    for (int cut : { 10, full.length() / 3, full.length() / 2, afterPrefs })
    {
        const auto text = full.substring (0, cut);
        load (text);
        EXPECT_EQ (storedForm (Prefs()), storedForm (d)) << cut;
        EXPECT_EQ (messageCount(), 1) << cut;
        SavePreferences();
        EXPECT_EQ (prefsFile().loadFileAsString(), text) << cut;
    }

    // Cut in the last closing tag or after it: the framework still reads the file, and the
    // stored values are kept.
    for (int cut : { full.length() - 10, full.length() - 1 })
    {
        load (full.substring (0, cut));
        EXPECT_EQ (Prefs().Theme, 2) << cut;
        EXPECT_FALSE (Prefs().Beam) << cut;
        EXPECT_EQ (messageCount(), 0) << cut;
    }
}

// A file that is well formed but holds bad values is not a damaged file: no message appears, and
// one bad value does not take its neighbours with it.
TEST_F (Preferences, HandDamagedValuesFallBackOneByOne)
{
    ASSERT_TRUE (test::fixture ("settings/damaged-prefs.settings").copyFileTo (prefsFile()));
    startUp();
    const auto& r = Prefs();
    const auto d = defaults();
    EXPECT_EQ (messageCount(), 0);
    EXPECT_EQ (r.Language, 3);
    // The number 7 is kept although it changes no colours, so theme and colours are checked apart.
    EXPECT_EQ (r.Theme, 7);
    EXPECT_EQ (r.Colours, d.Colours); // theme 7: theme slots kept
    EXPECT_FLOAT_EQ (r.DialogOpacity, 0.6f);
    EXPECT_EQ (r.MainWindowBounds[2], 1024);
    EXPECT_FALSE (r.IsFullScreen);
    EXPECT_FALSE (r.Beam);
    EXPECT_EQ (r.SaveMinutes, 1);
    EXPECT_EQ (r.Grid, 3);
    EXPECT_FALSE (r.Rests);
    EXPECT_EQ (r.NoteNameType, 0);
    EXPECT_EQ (r.MiddleC, 2);
    EXPECT_EQ (r.VolumeCtrl, 7);
    EXPECT_EQ (r.DefaultDeviceChannel, 0);
    EXPECT_TRUE (r.ThruOn.get());
    EXPECT_TRUE (r.SendSync.get());
    EXPECT_EQ (r.SyncDevice, "Port 2");
    EXPECT_EQ (r.CountBars, 1);
    EXPECT_EQ (r.AccentedPitch, 80);
    EXPECT_EQ (r.AccentedVelocity, 100);
    EXPECT_EQ (r.UnaccentedChannel, 3);
    EXPECT_EQ (r.DynamicsVelocity[0], 30);
    EXPECT_EQ (r.DynamicsVelocity[1], 35);
    EXPECT_EQ (r.DynamicsVelocity[15], 110);
    EXPECT_EQ (r.SplitPitch, 60);
    EXPECT_EQ (r.StaccatoValue, 50);
    EXPECT_EQ (r.TenutoValue, 95);
    EXPECT_TRUE (r.Staccato);
    EXPECT_EQ (r.FilterType, 0);
    EXPECT_TRUE (r.Filter[FilterNotes] && r.Filter[FilterPan]);
    EXPECT_FALSE (r.Filter[FilterVolume]);
    EXPECT_EQ (StepInput().StepDurationPct, 90);
    EXPECT_EQ (StepInput().StepVelocity, 100);
    EXPECT_FALSE (StepInput().StepTranspose);
    EXPECT_EQ (r.Major, 0);
    EXPECT_EQ (r.Minor, 2);
    EXPECT_EQ (r.Engraver.staffSpace, 650);
    EXPECT_EQ (r.Engraver.barLineUnits, 12);
    EXPECT_FALSE (r.Engraver.tupletAvoidStaff);
    // Family, size and style are judged separately: the family and size can fall back while the
    // style is kept.
    EXPECT_EQ (r.DefaultFonts[TextStyleBarText].family, FontTable().defaultTextFont.family);
    EXPECT_EQ (r.DefaultFonts[TextStyleBarText].size, 12);
    EXPECT_EQ (r.DefaultFonts[TextStyleBarText].style, 1);
    EXPECT_EQ (GetFontFamilyName (r.DefaultFonts[TextStyleChord].family), "Arial");
    EXPECT_EQ (r.DefaultFonts[TextStyleChord].size, 15);
    EXPECT_EQ (r.DefaultFonts[TextStyleMeter], FontTable().musicFont);

    // Key mappings: known commands restored, unknown ones and bad keys dropped.
    Commands target;
    juce::ApplicationCommandManager manager;
    // Commands must be registered before the mappings are loaded, because a key is restored only
    // for a command the manager knows.
    manager.registerAllCommandsForTarget (&target);
    auto& keys = *manager.getKeyMappings();
    ASSERT_TRUE (LoadKeyMappings (keys));
    const auto ctrlK = juce::KeyPress::createFromDescription ("ctrl + K");
    const auto ctrlJ = juce::KeyPress::createFromDescription ("ctrl + J");
    EXPECT_EQ (keys.findCommandForKeyPress (ctrlK), 0x1001);
    EXPECT_EQ (keys.findCommandForKeyPress (ctrlJ), 0);
    EXPECT_EQ (keys.getKeyPressesAssignedToCommand (0x1001).size(), 1);

    // Saving writes them back; the next start restores them.
    SavePreferences (&keys);
    Settings().Reset();
    Settings().prefsFolder = folder;
    startUp();
    // A new manager starts without keys, so finding the key here proves that it came from the
    // file.
    juce::ApplicationCommandManager manager2;
    manager2.registerAllCommandsForTarget (&target);
    ASSERT_TRUE (LoadKeyMappings (*manager2.getKeyMappings()));
    EXPECT_EQ (manager2.getKeyMappings()->findCommandForKeyPress (ctrlK), 0x1001);
}

// Goes through the states in order: before any start, after a fresh start, with a Prefs that lacks
// mappings, and with an empty mappings element. Only the last gives true, so the result says
// whether mappings were stored, not whether they contain a key.
TEST_F (Preferences, KeyMappingsNeedAStoredPrefs)
{
    juce::ApplicationCommandManager manager;
    EXPECT_FALSE (LoadKeyMappings (*manager.getKeyMappings()));
    startUp();
    EXPECT_FALSE (LoadKeyMappings (*manager.getKeyMappings())); // fresh start: nothing stored
    write ("Preferences.settings", propertiesFile (prefsValue ("<Prefs/>")));
    Settings().Reset();
    Settings().prefsFolder = folder;
    startUp();
    EXPECT_FALSE (LoadKeyMappings (*manager.getKeyMappings()));
    write ("Preferences.settings",
           propertiesFile (prefsValue ("<Prefs><keymappings basedOnDefaults=\"0\"/></Prefs>")));
    Settings().Reset();
    Settings().prefsFolder = folder;
    startUp();
    EXPECT_TRUE (LoadKeyMappings (*manager.getKeyMappings()));
}

TEST_F (Preferences, WriteFailuresAreReported)
{
    // The target is a folder: it cannot be replaced.
    ASSERT_TRUE (prefsFile().createDirectory().wasOk());
    startUp();
    EXPECT_EQ (messageCount(), 1); // cannot be read either
    EXPECT_FALSE (WritePreferencesNow());
    EXPECT_EQ (messageCount(), 2);
    // The save at quit must leave the folder in place after the failed attempts.
    SavePreferences();
    EXPECT_TRUE (prefsFile().isDirectory());

    // The folder cannot be created (a file stands in its place).
    Settings().Reset();
    test::CapturedMessages::Install();
    const auto blocker = write ("blocker", "keep");
    // The path leads through an ordinary file, so the folder cannot be made when saving.
    Settings().prefsFolder = blocker.getChildFile ("inner");
    startUp();
    // Counted after the start, so that only the message from the save is measured.
    const int before = messageCount();
    SavePreferences();
    EXPECT_EQ (messageCount(), before + 1);
    EXPECT_EQ (blocker.loadFileAsString(), "keep");
}

// Without a saved state the copy reports false. With one, the target takes over the tag name too,
// so X becomes ToolPanel, along with the attributes and child elements.
TEST_F (Preferences, ToolPanelStateCopies)
{
    XmlTree copyTree ("X");
    auto& copy = *copyTree.Root();
    EXPECT_FALSE (CopyToolPanelState (copy));
    SaveToolPanelState ([] (XmlNode& e) {
        e.setAttribute ("page", 2);
        e.createNewChildElement ("Palette")->setAttribute ("id", 7);
    });
    ASSERT_TRUE (CopyToolPanelState (copy));
    EXPECT_EQ (copy.getTagName(), "ToolPanel");
    EXPECT_EQ (copy.getIntAttribute ("page"), 2);
    ASSERT_NE (copy.getChildByName ("Palette"), nullptr);
    EXPECT_EQ (copy.getChildByName ("Palette")->getIntAttribute ("id"), 7);
}

TEST_F (Preferences, LanguageNames)
{
    // Index 9 and -1 lie outside the names and fall back to English.
    const std::pair<int, const char*> names[] = { { 0, "English" },  { 3, "German" },
                                                  { 5, "Chinese-Simplified" }, { 8, "Spanish" },
                                                  { 9, "English" },  { -1, "English" } };
    for (auto [index, name] : names)
        EXPECT_EQ (GetLanguageName (index, false), name) << index;
}

// translate() returns its own input when it has no entry. A pair with equal sides therefore means
// that the line was skipped, while the good lines around it still load.
TEST_F (Preferences, TranslationSkipsDamagedLines)
{
    ASSERT_TRUE (LoadTranslationFile (test::fixture ("settings/German.txt")));
    const std::pair<const char*, const char*> cases[] = {
        { "Done", "Fertig" },
        { "Cancel", "Abbrechen" },
        { "Quote \" inside", "Zitat \" drin" },
        { "Preferences", "Einstellungen" },
        { "Broken line = ", "Broken line = " },
        { "Unterminated", "Unterminated" },
        { "Missing equals", "Missing equals" },
        { "Trailing", "Trailing" },
    };
    for (auto [text, translated] : cases)
        EXPECT_EQ (juce::translate (juce::String (text)), juce::String (translated)) << text;
    EXPECT_EQ (GetLanguageName (0, true), "English");
    EXPECT_FALSE (LoadTranslationFile (file ("missing.txt")));
}

// Builds a small data folder with two languages and has the program find it through an environment
// variable. The Language number in the file must pick both the translation and the font: 3 gives
// German with Arial, 6 gives Traditional Chinese with SimSun.
TEST_F (Preferences, LanguageFromTheFileLoadsItsTranslation)
{
    auto data = folder.getChildFile ("data");
    auto languages = data.getChildFile ("Resources/Languages");
    ASSERT_TRUE (languages.createDirectory().wasOk());
    ASSERT_TRUE (test::fixture ("settings/German.txt").copyFileTo (languages.getChildFile ("German.txt")));
    ASSERT_TRUE (languages.getChildFile ("Chinese-Traditional.txt").replaceWithText ("\"Done\" = \"Wan\"\n"));

    const char* old = std::getenv ("KANTOREL_DATA_DIR");
    // Copied at once, because the pointer from getenv may no longer be valid after setenv.
    const juce::String saved = old != nullptr ? juce::String (old) : juce::String();
    setenv ("KANTOREL_DATA_DIR", data.getFullPathName().toRawUTF8(), 1);

    write ("Preferences.settings", propertiesFile ("<VALUE name=\"Language\" val=\"3\"/>"));
    startUp();
    // From here to the restore below only EXPECT is used. A failed ASSERT would leave the function
    // and keep the changed variable for later tests.
    EXPECT_EQ (Settings().languageInEffect, 3);
    EXPECT_EQ (juce::translate ("Done"), "Fertig");
    EXPECT_EQ (Settings().UIFontName, "Arial");

    Settings().Reset();
    Settings().prefsFolder = folder;
    write ("Preferences.settings", propertiesFile ("<VALUE name=\"Language\" val=\"6\"/>"));
    startUp();
    EXPECT_EQ (juce::translate ("Done"), "Wan");
    EXPECT_EQ (Settings().UIFontName, "SimSun");

    // A variable that did not exist before is removed, not set to an empty text, so later tests
    // see the same environment as before.
    if (old != nullptr)
        setenv ("KANTOREL_DATA_DIR", saved.toRawUTF8(), 1);
    else
        unsetenv ("KANTOREL_DATA_DIR");
}

// An empty prefsFolder selects the default place under the user's settings. A folder that is set
// holds the file directly, without the kantorel subfolder.
TEST_F (Preferences, FileLiesInTheUserSettingsFolder)
{
    Settings().prefsFolder = juce::File();
    EXPECT_EQ (GetPreferencesFile(), folder.getChildFile ("config/kantorel/Preferences.settings"));
    Settings().prefsFolder = folder;
    EXPECT_EQ (GetPreferencesFile(), prefsFile());
}
