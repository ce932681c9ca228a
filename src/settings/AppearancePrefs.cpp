/*
 * Supplies the starting values of the settings record and keeps the one state object that the rest
 * of the program reaches through Settings(). A newly constructed record holds mostly zeros, so
 * SetDefaultPreferences has to run before its options have useful values. The overload taking a
 * record fills just that record, while the one without arguments applies it to the shared state
 * and tidies the run-time parts beside it. Neither fills the theme colours, which keep whatever
 * they held.
 */
#include "settings/AppearancePrefs.h"

#include "platform/AppFolders.h"
#include "settings/NameTables.h"

namespace kantorel
{
AppearancePrefs::AppearancePrefs() { SetEngraverDefaults (Engraver); }

juce::Colour AppearancePrefs::colour (int slot) const
{
    // The check comes before the cast to size_t, where a negative slot would become a huge index.
    // Slot 92 is the last one read from the table.
    if (slot < 0 || slot >= kThemeColourCount)
        return juce::Colour (0u);
    return juce::Colour ((juce::uint32) Colours[(size_t) slot]);
}

SettingsState::SettingsState() { recentFiles.setMaxNumberOfItems (10); }

SettingsState::~SettingsState() = default;

// Leaves the bare constructor values, not the built-in defaults: ResetModWheelValue is 0 after
// this and 96 only once SetDefaultPreferences has run.
void SettingsState::Reset()
{
    if (prefsFile != nullptr)
        prefsFile->setNeedsToBeSaved (false); // closing here must not write the file
    prefsFile.reset();
    // The assignment goes field by field, and the SharedValue members store atomically one at a
    // time, so another thread reads whole values but may see old and new ones mixed.
    prefs = AppearancePrefs();
    recentFiles.clear();
    recentFiles.setMaxNumberOfItems (10);
    toolPanelState.reset();
    prefsFolder = juce::File();
    prefsFileUnreadable = false;
    languageInEffect = 0;
    UIFontName = {};
    listeners.clear();
}

SettingsState& Settings()
{
    // Built on the first call, which the language makes safe even when two threads arrive
    // together, and shared by every later call.
    static SettingsState state;
    return state;
}

void ShowSettingsMessage (const juce::String& title, const juce::String& message)
{
    bool shown = false;
    // The call visits all listeners, so it is the short circuit that keeps those after the first
    // true result from showing the message again.
    Settings().listeners.call ([&] (SettingsListener& l) { shown = shown || l.ShowMessage (title, message); });
    if (! shown)
        juce::Logger::writeToLog (title + ": " + message);
}

namespace
{
juce::String libraryFile (const juce::String& folder, const juce::String& name)
{
    // Without a folder the result is an empty string, as joining would otherwise give a separator
    // and a bare name that looks like a path at the root.
    auto dir = GetLibrariesFolder (folder);
    if (dir == juce::File())
        return {};
    return dir.getFullPathName() + juce::File::getSeparatorString() + name;
}
} // namespace

void SetDefaultPreferences (AppearancePrefs& r)
{
    r.Version = 1284;
    r.Language = 0;
    r.IsFullScreen = true;
    r.PlayInFullScreen = false;
    r.MainWindowBounds[0] = 0;
    r.MainWindowBounds[1] = 0;
    r.MainWindowBounds[2] = 1024;
    r.MainWindowBounds[3] = 768;
    r.DialogOpacity = 0.6f;
    r.PluginsOnTop = true;
    r.Beam = r.Space = r.Transcribe = true;
    r.AutoSave = false;
    r.Wrap = r.SkipTiedNotes = r.DoubleBar = true;
    r.NoteNameType = 0;
    r.DragChromatic = r.ShowTempoValue = r.ShowTempoText = r.RawHeads = false;
    r.LinearHasData = true;
    r.ManualSlurs = r.ShowGuitarFrames = false;
    r.MiddleC = 1;
    r.DragNote = true;
    r.VolumeCtrl = 7;
    r.DragChord = false;
    r.ArrowKeysChangePitch = false;
    r.NudgeTiedNotes = true;
    r.ResetModWheel = true;
    r.ResetModWheelValue = 96;
    r.StepEnterTypedPitch = r.ShowTimeCode = r.ShowTempo = false;
    r.Correct = r.FillHairpins = r.LeftEdgeBarline = false;
    r.Percentage = 0;
    r.Rests = true;
    r.Grid = 0;
    r.ShowTrackVoiceNames = false;
    r.ShowSecondaryNames = true;
    r.ShowUndoBtns = r.FitImportedScores = false;
    r.ChordEntryMatchDuration = true;
    r.ChordEntry = false;
    r.Collisions = true;
    r.LargeTools = false;
    r.Theme = 0;

    r.SplitEnabled = r.OneVoice = true;
    r.FilterType = 0;
    r.SplitPitch = 60;
    r.Tuplets = true;
    r.Staccato = r.Tenuto = false;
    r.StaccatoValue = 50;
    r.TenutoValue = 90;
    for (auto& f : r.Filter)
        f = false;
    r.RenderType = 0;

    r.ClickEnabled = false;
    r.ClickInRecord = true;
    r.ClickInPlay = r.ClickInCountoff = false;
    r.CountBars = 1;
    r.AccentedPitch = 80, r.AccentedVelocity = 120, r.AccentedDuration = 50, r.AccentedDevice = 0;
    r.AccentedChannel = 9;
    r.UnaccentedPitch = 74, r.UnaccentedVelocity = 80, r.UnaccentedDuration = 40, r.UnaccentedDevice = 0;
    r.UnaccentedChannel = 9;

    r.ThruOn = false;
    // In the order of ThruTargetValue: no port, channel 0, voice values 0 and -1, no
    // transposition.
    const int32_t thru[ThruTargetCount] = { -1, 0, 0, -1, 0 };
    for (int i = 0; i < ThruTargetCount; ++i)
        r.ThruTarget[(size_t) i] = thru[i];
    r.QuantizeIndex = 5;
    r.UseDefaultDevice = false;
    r.DefaultDevice = r.DefaultDeviceChannel = 0;
    r.SyncPort = -1;
    r.SendSync = false;
    r.LocalOff = r.LocalOn = false;
    r.Save = false;
    r.SaveMinutes = 1;
    r.LyricsToEOS = false;
    // Rises in steps of ten from 30 at index 0 to 120 at index 9; indices 10 to 15 all get 110.
    for (int i = 0; i < kDynamicsCount; ++i)
        r.DynamicsVelocity[i] = i < 10 ? 30 + 10 * i : 110;

    SetEngraverDefaults (r.Engraver);

    const auto& fonts = FontTable();
    const TFontDesc text = fonts.defaultTextFont;
    // Every style starts as the text font and the lines below change single styles, so this loop
    // must stay ahead of them or it would wipe their changes.
    for (auto& f : r.DefaultFonts)
        f = text;
    r.DefaultFonts[TextStyleBarNumber].size = 12;
    // The cast drops the fraction: a text size of 12 gives 9, and 10 gives 7.
    r.DefaultFonts[TextStyleTablature].size = (int16_t) (text.size * 0.75);
    r.DefaultFonts[TextStyleEnding].size = 12;
    r.DefaultFonts[TextStyleTempo].size = 10;
    // Replaces the whole description, whereas the neighbouring lines change only a size or a style
    // and keep the text font's other fields.
    r.DefaultFonts[TextStyleMeter] = fonts.musicFont;
    r.DefaultFonts[TextStyleMultiRest].style = 1;
    r.DefaultFonts[TextStyleChord].size = 15;
    r.DefaultFonts[TextStyleGuitarFret].size = 7;

    r.Major = r.Minor = r.Diminished = r.Augmented = 0;
    r.SelectedColour = 1;
    r.MutedColour = 12;
    const uint8_t voices[8] = { 0, 5, 60, 66, 85, 95, 6, 72 };
    for (int i = 0; i < 8; ++i)
        r.VoiceColors[i] = voices[i];
    r.AdvanceCursor = true;
    r.AdvanceAfterPaste = r.NoRehearsalBox = false;
    r.ShowAllPopupNames = r.ShowPanelOnOpen = r.NewDialog = true;
    r.PalettesWithScore = false;
    r.LeaveHilighted = true;

    r.GuitarFramesFile = libraryFile ("Chord Symbols", "Guitar Frames.xml");
    r.ExpressionsFile = libraryFile ("Expressions", "Expressions.xml");
    r.LastDevice = r.LastLibrary = r.SyncDevice = {};
    r.MusicFolder = GetScoresFolder().getFullPathName();
    r.AudioExport = GetScoresFolder ("Audio").getFullPathName();
    r.ImageInputFolder = GetPicturesFolder().getFullPathName();
    r.ImportInputFolder = GetDocumentsFolder().getFullPathName();
    r.AutoSaveFolder = GetScoresFolder ("Auto Save").getFullPathName();
}

// Milder than Reset: the listeners, the open preferences file and the recent files stay, though
// the list is cut to ten entries if it was longer.
void SetDefaultPreferences()
{
    auto& state = Settings();
    SetDefaultPreferences (state.prefs);
    state.recentFiles.setMaxNumberOfItems (10);
    state.toolPanelState.reset();
}
} // namespace kantorel
