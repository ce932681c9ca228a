/*
 * Moves the preferences between the shared settings state and a JUCE properties file.
 * LoadPreferences opens the file, applies the language, fills the recent list and hands the
 * "Prefs" element to ReadPrefsElement; SavePreferences and WritePreferencesNow go the other way
 * through storeAndWrite and CreatePrefsElement. Tables of fields pair attribute names with record
 * members, so reading and writing share one list. The open file object stays in
 * Settings().prefsFile: LoadKeyMappings and WritePrefsElement need it, and SavePreferences closes
 * it. The tool panel state travels separately as a ready-made tree.
 */
#include "settings/Preferences.h"

#include "settings/KeyMappingsXml.h"

#include "platform/AppFolders.h"
#include "settings/StepInputState.h"
#include "platform/Folders.h"
#include "platform/Fonts.h"
#include "settings/NameTables.h"
#include "settings/SettingsFiles.h"
#include "settings/ThemeColours.h"
#include "util/TextFunctions.h"
#include "util/Xml.h"

#include <cmath>
#include <cstdlib>

namespace kantorel
{
namespace
{
using P = AppearancePrefs;

constexpr int kMaxRecentFiles = 10;

// One attribute of a "Prefs" child: a flag or an integer with the range a stored value
// must lie in to be taken (an out-of-range value keeps the current one).
struct Field
{
    // Also the attribute name in the stored file, so a changed string leaves values stored earlier
    // unread.
    const char* name;
    // One of the two member pointers is set and the other stays null; readFields and writeFields
    // test `flag` to tell the kinds apart.
    bool P::*flag = nullptr;
    int32_t P::*number = nullptr;
    int64_t lo = INT32_MIN, hi = INT32_MAX;
};
Field flagField (const char* name, bool P::*f) { return { name, f, nullptr }; }
Field numberField (const char* name, int32_t P::*n, int64_t lo = INT32_MIN, int64_t hi = INT32_MAX)
{
    return { name, nullptr, n, lo, hi };
}

// Built on the first call and then shared. The attributes are written in this order; reading looks
// them up by name, so the order does not matter there.
const std::vector<Field>& autoFlagFields()
{
    static const std::vector<Field> fields = {
        flagField ("Beam", &P::Beam),
        flagField ("Space", &P::Space),
        flagField ("Correct", &P::Correct),
        flagField ("Collisions", &P::Collisions),
        flagField ("FillHairpins", &P::FillHairpins),
        flagField ("Transcribe", &P::Transcribe),
        flagField ("Wrap", &P::Wrap),
        flagField ("SkipTiedNotes", &P::SkipTiedNotes),
        flagField ("DoubleBar", &P::DoubleBar),
        flagField ("LeftEdgeBarline", &P::LeftEdgeBarline),
        flagField ("Rests", &P::Rests),
        numberField ("Grid", &P::Grid),
        flagField ("ShowTempoValue", &P::ShowTempoValue),
        flagField ("ShowTempoText", &P::ShowTempoText),
        flagField ("ShowTrackVoiceNames", &P::ShowTrackVoiceNames),
        flagField ("ShowSecondaryNames", &P::ShowSecondaryNames),
        flagField ("RawHeads", &P::RawHeads),
        flagField ("ShowUndoBtns", &P::ShowUndoBtns),
        flagField ("FitImportedScores", &P::FitImportedScores),
        flagField ("PluginsOnTop", &P::PluginsOnTop),
        flagField ("ShowGuitarFrames", &P::ShowGuitarFrames),
        flagField ("LinearHasData", &P::LinearHasData),
        flagField ("NoRehearsalBox", &P::NoRehearsalBox),
        flagField ("AdvanceCursor", &P::AdvanceCursor),
        flagField ("AdvanceAfterPaste", &P::AdvanceAfterPaste),
        flagField ("NewDialog", &P::NewDialog),
        flagField ("Save", &P::Save),
        numberField ("SaveMinutes", &P::SaveMinutes, 1, 60),
        flagField ("LyricsToEOS", &P::LyricsToEOS),
        flagField ("PalettesWithScore", &P::PalettesWithScore),
        flagField ("LeaveHilighted", &P::LeaveHilighted),
        flagField ("ShowAllPopupNames", &P::ShowAllPopupNames),
        flagField ("ManualSlurs", &P::ManualSlurs),
    };
    return fields;
}

// "Playback" before "SyncDevice" (the text), then after it; "SendSync" and "ThruOn" are
// shared with other threads and handled beside these.
const std::vector<Field>& playbackFieldsBeforeSync()
{
    static const std::vector<Field> fields = {
        numberField ("NoteNameType", &P::NoteNameType, 0, 2),
        numberField ("QuantizeIndex", &P::QuantizeIndex, 0, INT32_MAX),
        flagField ("DragChromatic", &P::DragChromatic),
        flagField ("DragChord", &P::DragChord),
        flagField ("DragNote", &P::DragNote),
        flagField ("ArrowKeysChangePitch", &P::ArrowKeysChangePitch),
        flagField ("NudgeTiedNotes", &P::NudgeTiedNotes),
        numberField ("VolumeCtrl", &P::VolumeCtrl, 0, 127),
        numberField ("MiddleC", &P::MiddleC, 0, 2),
        flagField ("ResetModWheel", &P::ResetModWheel),
        numberField ("ResetModWheelValue", &P::ResetModWheelValue, 0, 127),
        flagField ("UseDefaultDevice", &P::UseDefaultDevice),
        numberField ("DefaultDevice", &P::DefaultDevice, -1, INT32_MAX),
        numberField ("DefaultDeviceChannel", &P::DefaultDeviceChannel, 0, 15),
    };
    return fields;
}

const std::vector<Field>& playbackFieldsAfterSync()
{
    static const std::vector<Field> fields = {
        numberField ("RenderType", &P::RenderType, 0, 2),
        flagField ("LocalOff", &P::LocalOff),
        flagField ("LocalOn", &P::LocalOn),
    };
    return fields;
}

// The first four entries must stay the click flags: CreatePrefsElement cuts the list after them to
// write "CountBars" in between, and an entry inserted above the cut would push the last flag
// behind it.
const std::vector<Field>& metronomeFields()
{
    static const std::vector<Field> fields = {
        flagField ("ClickEnabled", &P::ClickEnabled),
        flagField ("ClickInRecord", &P::ClickInRecord),
        flagField ("ClickInPlay", &P::ClickInPlay),
        flagField ("ClickInCountoff", &P::ClickInCountoff),
        // "CountBars" (int16) is handled beside these.
        numberField ("AccentedPitch", &P::AccentedPitch, 0, 127),
        numberField ("AccentedVelocity", &P::AccentedVelocity, 0, 127),
        numberField ("AccentedDuration", &P::AccentedDuration, 0, INT32_MAX),
        numberField ("AccentedDevice", &P::AccentedDevice, -1, INT32_MAX),
        numberField ("AccentedChannel", &P::AccentedChannel, 0, 15),
        numberField ("UnaccentedPitch", &P::UnaccentedPitch, 0, 127),
        numberField ("UnaccentedVelocity", &P::UnaccentedVelocity, 0, 127),
        numberField ("UnaccentedDuration", &P::UnaccentedDuration, 0, INT32_MAX),
        numberField ("UnaccentedDevice", &P::UnaccentedDevice, -1, INT32_MAX),
        numberField ("UnaccentedChannel", &P::UnaccentedChannel, 0, 15),
    };
    return fields;
}

const std::vector<Field>& recordFields()
{
    static const std::vector<Field> fields = {
        flagField ("SplitEnabled", &P::SplitEnabled),
        numberField ("SplitPitch", &P::SplitPitch, 0, 127),
        flagField ("OneVoice", &P::OneVoice),
        flagField ("Tuplets", &P::Tuplets),
        flagField ("Staccato", &P::Staccato),
        flagField ("Tenuto", &P::Tenuto),
        numberField ("StaccatoValue", &P::StaccatoValue, 1, 100),
        numberField ("TenutoValue", &P::TenutoValue, 1, 100),
    };
    return fields;
}

// Entry i names slot i of the record's Filter array, for reading and writing alike.
const char* const kFilterNames[kFilterKindCount] = { "Notes",          "ProgramChange",    "PitchBend",
                                                     "ChannelPressure", "AfterTouch",       "DX7AfterTouch",
                                                     "ModWheel",       "BreathController", "FootController",
                                                     "PortamentoTime", "Volume",           "Pan",
                                                     "Sustain",        "PortamentoPedal" };

// The position is the stored "Language" number, and the untranslated name is also the name of the
// translation file: 2 loads "Italian.txt". A new language goes at the end, with kLanguageCount
// raised.
const char* const kLanguageNames[] = { "English",  "French",   "Italian",
                                       "German",   "Japanese", "Chinese-Simplified",
                                       "Chinese-Traditional", "Norwegian", "Spanish" };
constexpr int kLanguageCount = 9;

void writeFields (XmlNode& e, const P& r, const std::vector<Field>& fields)
{
    for (const auto& f : fields)
    {
        if (f.flag != nullptr)
            e.setAttribute (f.name, (r.*f.flag) ? 1 : 0);
        else
            e.setAttribute (f.name, (int) (r.*f.number));
    }
}

// An attribute that is missing or out of range leaves the member as it was, so the record must
// hold its defaults before the first read.
void readFields (const XmlNode& e, P& r, const std::vector<Field>& fields)
{
    for (const auto& f : fields)
    {
        if (f.flag != nullptr)
            XmlReadFlag (e, f.name, r.*f.flag);
        else
            XmlReadNumber (e, f.name, r.*f.number, f.lo, f.hi);
    }
}

void readSharedFlag (const XmlNode& e, const char* name, SharedValue<bool>& target)
{
    // A plain bool takes the result, and the shared value is assigned only when the attribute gave
    // one; other threads therefore see no write for a missing attribute.
    bool v = target;
    if (XmlReadFlag (e, name, v))
        target = v;
}

// An attribute that is present but empty clears the text; only a missing one keeps it.
void readText (const XmlNode& e, const char* name, juce::String& target)
{
    if (e.hasAttribute (name))
        target = e.getStringAttribute (name);
}

// The index is not checked, so it must be 0 to 16.
juce::String fontStyleName (int style) { return TextStyleNames[style]; }

// The framework's text form of a rectangle: x, y, width and height separated by blanks.
// Anything but four numbers with a non-negative size is not a rectangle.
bool parseBounds (const juce::String& text, int32_t out[4])
{
    juce::StringArray tokens;
    tokens.addTokens (text, " ,", "");
    tokens.removeEmptyStrings();
    if (tokens.size() != 4)
        return false;
    int32_t v[4];
    for (int i = 0; i < 4; ++i)
    {
        const auto t = tokens[i].trim();
        // Signs and digits only, so "1.5" or "10px" refuses the whole rectangle.
        if (!t.containsOnly ("-+0123456789"))
            return false;
        const auto n = XmlLeadingNumber (t);
        if (n < INT32_MIN || n > INT32_MAX)
            return false;
        v[i] = (int32_t) n;
    }
    if (v[2] < 0 || v[3] < 0)
        return false;
    // Copied only once the four numbers have passed, so a bad text such as "0 0 -5 600" leaves the
    // caller's bounds as they were.
    for (int i = 0; i < 4; ++i)
        out[i] = v[i];
    return true;
}

// A float attribute written in the framework's text form; false when it is not a number.
bool parseFloat (const juce::String& text, float& out)
{
    const auto utf8 = text.trim().toStdString();
    if (utf8.empty())
        return false;
    // strtod stops at the first character it cannot use, so "0.5 x" gives 0.5; when nothing is
    // read, end stays at the start and the text is refused. "inf" and "nan" do parse and are
    // caught by isfinite.
    char* end = nullptr;
    const double v = std::strtod (utf8.c_str(), &end);
    if (end == utf8.c_str() || !std::isfinite (v))
        return false;
    out = (float) v;
    return true;
}

juce::PropertiesFile::Options preferencesOptions()
{
    juce::PropertiesFile::Options o;
    o.applicationName = "Preferences";
    o.filenameSuffix = "settings";
    o.storageFormat = juce::PropertiesFile::storeAsXML;
    // With this delay the file object writes itself about three seconds after a change. That is
    // why the code below clears the needs-saving flag where the file must not be written again.
    o.millisecondsBeforeSaving = 3000;
    return o;
}

std::unique_ptr<juce::PropertiesFile> openPreferencesFile()
{
    // The path is given explicitly, so the name and suffix in the options do not decide where the
    // file lies.
    return std::make_unique<juce::PropertiesFile> (GetPreferencesFile(), preferencesOptions());
}

// The file object parses the file as it opens: a file that its parser or writer cannot
// take is never given to it.
bool preferencesFileIsParsable() { return PropertiesFileIsSafe (GetPreferencesFile()); }

bool isWellFormedTranslationLine (const juce::String& line)
{
    // "original" = "translation", quotes inside either escaped with a backslash.
    auto p = line.getCharPointer();
    const auto quoted = [&p]() {
        if (*p != '"')
            return false;
        ++p;
        juce::juce_wchar last = 0;
        for (;;)
        {
            const auto c = p.getAndAdvance();
            if (c == 0)
                return false;
            // The previous character decides: in "a \"b\" c" the inner quotes follow a backslash
            // and do not end the text.
            if (c == '"' && last != '\\')
                return true;
            last = c;
        }
    };
    const auto blanks = [&p]() {
        while (p.isWhitespace())
            ++p;
    };
    if (!quoted())
        return false;
    blanks();
    if (*p != '=')
        return false;
    ++p;
    blanks();
    if (!quoted())
        return false;
    blanks();
    return *p == 0;
}
} // namespace

juce::File GetPreferencesFile()
{
    // A folder set in the settings state takes precedence over the user settings folder.
    auto folder = Settings().prefsFolder;
    if (folder == juce::File())
        folder = platform::userSettingsFolder();
    return folder.getChildFile ("Preferences.settings");
}

juce::String GetLanguageName (int index, bool translated)
{
    // An index outside 0 to 8 gives "English".
    const juce::String name = index >= 0 && index < kLanguageCount ? kLanguageNames[index] : kLanguageNames[0];
    return translated ? juce::translate (name) : name;
}

bool LoadTranslationFile (const juce::File& file)
{
    if (!file.existsAsFile())
        return false;
    juce::MemoryBlock bytes;
    if (!file.loadFileAsData (bytes))
        return false;
    juce::StringArray lines;
    // Lines are filtered before JUCE parses them: the two kinds of header line and well-formed
    // pairs are kept and the rest is dropped, so one damaged line costs one translation and not
    // the file.
    lines.addLines (TextFromBytes (static_cast<const char*> (bytes.getData()), bytes.getSize()));
    juce::StringArray kept;
    for (const auto& l : lines)
    {
        const auto line = l.trim();
        if (line.startsWithIgnoreCase ("language:") || line.startsWithIgnoreCase ("countries:")
            || isWellFormedTranslationLine (line))
            kept.add (line);
    }
    // JUCE takes ownership of the object and drops the mappings set before. False keeps the lookup
    // case-sensitive. A file without one usable line still succeeds here, with no translations in
    // it.
    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (kept.joinIntoString ("\n"), false));
    return true;
}

void LoadPreferences()
{
    auto& state = Settings();
    auto& r = state.prefs;
    state.prefsFileUnreadable = false;
    if (preferencesFileIsParsable())
        state.prefsFile = openPreferencesFile();
    if (state.prefsFile == nullptr || !state.prefsFile->isValidFile())
    {
        // Keep the damaged file as it is until the user saves preferences explicitly.
        if (state.prefsFile != nullptr)
            state.prefsFile->setNeedsToBeSaved (false);
        // The file object writes pending changes when it is destroyed, so the flag had to be
        // cleared first.
        state.prefsFile.reset();
        state.prefsFileUnreadable = true;
        ShowSettingsMessage ("Preferences", "The preferences file \"" + GetPreferencesFile().getFullPathName()
                                                + "\" could not be read. The default preferences are used.");
        // The record keeps the values it had and prefsFile stays null, which makes SavePreferences
        // do nothing; WritePreferencesNow opens a new file object when it is called.
        return;
    }
    auto& file = *state.prefsFile;

    const auto language = XmlLeadingNumber (file.getValue ("Language", "0"));
    // Limited before it is narrowed, so that a number too big for 32 bits stays out of range:
    // 4294967298 would otherwise wrap round to 2 and select Italian.
    r.Language = (int32_t) juce::jlimit<int64_t> (INT32_MIN, INT32_MAX, language);
    state.UIFontName = "Arial";
    platform::setSansSerifFamily (juce::LookAndFeel::getDefaultLookAndFeel(), "Arial");
    // A negative number falls back to 0, and 1 to 8 are applied. 0 and numbers from 9 up load no
    // translation and leave languageInEffect as it is; a number from 9 up also stays in the record
    // and is written back.
    if (r.Language < 0)
    {
        r.Language = 0;
        state.languageInEffect = 0;
    }
    else if (r.Language >= 1 && r.Language < kLanguageCount)
    {
        // 5 and 6 are the two Chinese entries of kLanguageNames; their font name replaces the
        // "Arial" put into UIFontName above.
        if (r.Language == 5 || r.Language == 6)
            state.UIFontName = "SimSun";
        state.languageInEffect = r.Language;
        const auto folder = GetDataFolder ("Resources" + juce::File::getSeparatorString() + "Languages");
        // When GetDataFolder gives no folder, an empty file is passed on; LoadTranslationFile
        // refuses it, and the failure is logged while the language number stays in effect.
        const auto translation = folder == juce::File()
                                     ? juce::File()
                                     : folder.getChildFile (GetLanguageName (r.Language, false) + ".txt");
        if (!LoadTranslationFile (translation))
            juce::Logger::writeToLog ("Preferences: no translation file for "
                                      + GetLanguageName (r.Language, false));
    }

    if (auto recentJuce = file.getXmlValue ("RecentList"))
    {
        const auto recent = XmlTree::FromJuce (*recentJuce);
        // addFile puts a file at the top of the list, so going from 10 down to 1 leaves
        // "RecentFile_1" first, the order in which storeAndWrite numbered them.
        for (int n = kMaxRecentFiles; n >= 1; --n)
        {
            const auto path = recent->getStringAttribute ("RecentFile_" + juce::String (n));
            // juce::File expects an absolute path, so empty or relative entries are left out.
            if (path.isNotEmpty() && juce::File::isAbsolutePath (path))
                state.recentFiles.addFile (juce::File (path));
        }
    }

    // The result is not needed: without a stored "Prefs" element the record keeps its values.
    ReadPrefsElement (r);
}

bool ReadPrefsElement (AppearancePrefs& record)
{
    auto& state = Settings();
    if (state.prefsFile == nullptr)
        return false;
    auto prefs = state.prefsFile->getXmlValue ("Prefs");
    if (prefs == nullptr)
        return false;
    return ReadPrefsElement (record, *XmlTree::FromJuce (*prefs));
}

// Missing parts mostly keep the record's current values. The exceptions are Version, IsFullScreen
// and the window bounds, which get fixed values, and SyncDevice, LastDevice and LastLibrary, which
// become empty when their parent element lacks them. The call also writes outside r: the step
// input and tool panel states are shared, so reading into a scratch record still changes them.
bool ReadPrefsElement (AppearancePrefs& r, const XmlNode& prefs)
{
    if (!prefs.getTagName().equalsIgnoreCase ("Prefs"))
        return false;
    auto& state = Settings();

    r.Version = 0;
    XmlReadNumber (prefs, "Version", r.Version, INT32_MIN, INT32_MAX);
    XmlReadFlag (prefs, "LargeTools", r.LargeTools);
    XmlReadNumber (prefs, "Theme", r.Theme, INT32_MIN, INT32_MAX);
    // A text that is not a number, or a number outside 0 to 1, keeps the current opacity.
    if (float opacity; prefs.hasAttribute ("DialogOpacity")
                       && parseFloat (prefs.getStringAttribute ("DialogOpacity"), opacity) && opacity >= 0.0f
                       && opacity <= 1.0f)
        r.DialogOpacity = opacity;
    r.IsFullScreen = true;
    XmlReadFlag (prefs, "IsFullScreen", r.IsFullScreen);
    XmlReadFlag (prefs, "PlayInFullScreen", r.PlayInFullScreen);
    // A missing attribute sets the bounds to zeros, while a malformed one keeps the current
    // bounds, as parseBounds writes nothing on failure.
    if (!prefs.hasAttribute ("MainWindowBounds"))
        for (auto& v : r.MainWindowBounds)
            v = 0;
    else
        parseBounds (prefs.getStringAttribute ("MainWindowBounds"), r.MainWindowBounds);

    if (auto* e = XmlFindChild (prefs, "AutoFlags"))
        readFields (*e, r, autoFlagFields());

    if (auto* e = XmlFindChild (prefs, "Playback"))
    {
        readFields (*e, r, playbackFieldsBeforeSync());
        readSharedFlag (*e, "SendSync", r.SendSync);
        r.SyncDevice = e->getStringAttribute ("SyncDevice");
        readFields (*e, r, playbackFieldsAfterSync());
        readSharedFlag (*e, "ThruOn", r.ThruOn);
        // The "Transport" child is a marker: with it the two display flags, which are attributes
        // of "Playback" itself, are set to false and then read; without it they keep their values.
        // CreatePrefsElement adds it each time.
        if (XmlFindChild (*e, "Transport") != nullptr)
        {
            r.ShowTimeCode = r.ShowTempo = false;
            XmlReadFlag (*e, "ShowTimeCode", r.ShowTimeCode);
            XmlReadFlag (*e, "ShowTempo", r.ShowTempo);
        }
        if (auto* m = XmlFindChild (*e, "Metronome"))
        {
            readFields (*m, r, metronomeFields());
            XmlReadNumber (*m, "CountBars", r.CountBars, 0, INT16_MAX);
        }
        // The attribute names come from DynamicsNames, so "mf" fills slot 5; a velocity must be 0
        // to 127 to be taken.
        if (auto* d = XmlFindChild (*e, "Dynamics"))
            for (int i = 0; i < kDynamicsCount; ++i)
                XmlReadNumber (*d, DynamicsNames[i], r.DynamicsVelocity[i], 0, 127);
    }

    if (auto* e = XmlFindChild (prefs, "Record"))
    {
        readFields (*e, r, recordFields());
        if (auto* f = XmlFindChild (*e, "Filter"))
        {
            XmlReadNumber (*f, "Type", r.FilterType, 0, 2);
            for (int i = 0; i < kFilterKindCount; ++i)
                XmlReadFlag (*f, kFilterNames[i], r.Filter[i]);
        }
    }

    if (auto* e = XmlFindChild (prefs, "StepInput"))
    {
        // Five of the values belong to the shared step input state; StepEnterTypedPitch alone goes
        // into the record.
        auto& step = StepInput();
        XmlReadNumber (*e, "StepDurationPct", step.StepDurationPct, 1, 100);
        XmlReadNumber (*e, "StepVelocity", step.StepVelocity, 0, 127);
        XmlReadFlag (*e, "StepVelocityAsPlayed", step.StepVelocityAsPlayed);
        XmlReadFlag (*e, "StepTranspose", step.StepTranspose);
        XmlReadNumber (*e, "StepStemDir", step.StepStemDir, INT32_MIN, INT32_MAX);
        XmlReadFlag (*e, "StepEnterTypedPitch", r.StepEnterTypedPitch);
    }

    if (auto* e = XmlFindChild (prefs, "Libraries"))
    {
        XmlReadFlag (*e, "AutoSave", r.AutoSave);
        XmlReadNumber (*e, "Major", r.Major, 0, 255);
        XmlReadNumber (*e, "Minor", r.Minor, 0, 255);
        XmlReadNumber (*e, "Diminished", r.Diminished, 0, 255);
        XmlReadNumber (*e, "Augmented", r.Augmented, 0, 255);
    }

    if (auto* e = XmlFindChild (prefs, "Engraver"))
        for (int n = 1; n <= EngraverSettings::kCount; ++n)
        {
            // Settings are numbered from 1. The value passes through a local that starts as the
            // current one, and SetValue runs only if a stored number was taken.
            int16_t v = r.Engraver.GetValue (n);
            if (XmlReadNumber (*e, "Setting-" + juce::String (n), v, INT16_MIN, INT16_MAX))
                r.Engraver.SetValue (n, v);
        }

    // Kept as a tree for CopyToolPanelState; CreatePrefsElement puts it back into the next element
    // it builds.
    if (auto* e = XmlFindChild (prefs, "ToolPanel"))
        state.toolPanelState = XmlTree::Make (*e);

    const auto& fonts = FontTable();
    if (auto* e = XmlFindChild (prefs, "FontNames"))
    {
        for (int s = 0; s < kTextStyleCount; ++s)
        {
            auto& d = r.DefaultFonts[s];
            const auto name = fontStyleName (s);
            // A missing attribute falls back to the name of the current family, so the lookup then
            // searches for the font already set. A result of 0 or less is replaced by the default
            // text font.
            int family = FindFontFamily (e->getStringAttribute (name, GetFontFamilyName (d.family)), true);
            if (family <= 0)
                family = fonts.defaultTextFont.family;
            d.family = (int16_t) family;
            XmlReadNumber (*e, name + "-size", d.size, 0, INT16_MAX);
            // 0 lies in the accepted range, so it is replaced here, whether it was read or already
            // in the record.
            if (d.size == 0)
                d.size = 12;
            XmlReadNumber (*e, name + "-face", d.style, 0, 255);
        }
    }
    // Overrides what the loop read: the meter style gets the music font whatever the file names.
    r.DefaultFonts[TextStyleMeter] = fonts.musicFont;

    if (auto* e = XmlFindChild (prefs, "PathNames"))
    {
        readText (*e, "MusicFolder", r.MusicFolder);
        readText (*e, "AudioExport", r.AudioExport);
        readText (*e, "ImageInputFolder", r.ImageInputFolder);
        readText (*e, "ImportInputFolder", r.ImportInputFolder);
        readText (*e, "AutoSaveFolder", r.AutoSaveFolder);
        // Unlike the folders above, these two become empty when the attribute is missing.
        r.LastDevice = e->getStringAttribute ("LastDevice");
        r.LastLibrary = e->getStringAttribute ("LastLibrary");
    }

    ApplyThemeColours (r);
    return true;
}

// The counterpart of ReadPrefsElement: the attribute names and text forms written here must match
// what is read there. The step input values and the tool panel tree come from shared state, not
// from r.
XmlTreePtr CreatePrefsElement (const AppearancePrefs& r,
                                                      const juce::KeyPressMappingSet* keyMappings)
{
    auto prefs = XmlTree::Make ("Prefs");
    prefs->setAttribute ("Version", (int) r.Version);
    prefs->setAttribute ("LargeTools", r.LargeTools ? 1 : 0);
    prefs->setAttribute ("Theme", (int) r.Theme);
    prefs->setAttribute ("DialogOpacity", juce::String (r.DialogOpacity));
    prefs->setAttribute ("IsFullScreen", r.IsFullScreen ? 1 : 0);
    prefs->setAttribute ("PlayInFullScreen", r.PlayInFullScreen ? 1 : 0);
    // Gives x, y, width and height as one text, for instance "100 50 1200 800", which parseBounds
    // reads back.
    prefs->setAttribute ("MainWindowBounds", juce::Rectangle<int> (r.MainWindowBounds[0], r.MainWindowBounds[1],
                                                                   r.MainWindowBounds[2], r.MainWindowBounds[3])
                                                 .toString());

    writeFields (*prefs->createNewChildElement ("AutoFlags"), r, autoFlagFields());

    auto* playback = prefs->createNewChildElement ("Playback");
    writeFields (*playback, r, playbackFieldsBeforeSync());
    playback->setAttribute ("SendSync", r.SendSync.get() ? 1 : 0);
    playback->setAttribute ("SyncDevice", r.SyncDevice);
    writeFields (*playback, r, playbackFieldsAfterSync());
    playback->setAttribute ("ThruOn", r.ThruOn.get() ? 1 : 0);
    playback->setAttribute ("ShowTimeCode", r.ShowTimeCode ? 1 : 0);
    playback->setAttribute ("ShowTempo", r.ShowTempo ? 1 : 0);
    playback->createNewChildElement ("Transport");
    auto* metronome = playback->createNewChildElement ("Metronome");
    // Temporary lists made from two parts of the same table put "CountBars" between
    // ClickInCountoff and AccentedPitch.
    writeFields (*metronome, r, { metronomeFields().begin(), metronomeFields().begin() + 4 });
    metronome->setAttribute ("CountBars", (int) r.CountBars);
    writeFields (*metronome, r, { metronomeFields().begin() + 4, metronomeFields().end() });
    auto* dynamics = playback->createNewChildElement ("Dynamics");
    for (int i = 0; i < kDynamicsCount; ++i)
        dynamics->setAttribute (DynamicsNames[i], (int) r.DynamicsVelocity[i]);

    auto* record = prefs->createNewChildElement ("Record");
    writeFields (*record, r, recordFields());
    auto* filter = record->createNewChildElement ("Filter");
    filter->setAttribute ("Type", (int) r.FilterType);
    for (int i = 0; i < kFilterKindCount; ++i)
        filter->setAttribute (kFilterNames[i], r.Filter[i] ? 1 : 0);

    const auto& step = StepInput();
    auto* stepInput = prefs->createNewChildElement ("StepInput");
    stepInput->setAttribute ("StepDurationPct", (int) step.StepDurationPct);
    stepInput->setAttribute ("StepVelocity", (int) step.StepVelocity);
    stepInput->setAttribute ("StepVelocityAsPlayed", step.StepVelocityAsPlayed ? 1 : 0);
    stepInput->setAttribute ("StepTranspose", step.StepTranspose ? 1 : 0);
    stepInput->setAttribute ("StepStemDir", (int) step.StepStemDir);
    stepInput->setAttribute ("StepEnterTypedPitch", r.StepEnterTypedPitch ? 1 : 0);

    auto* libraries = prefs->createNewChildElement ("Libraries");
    libraries->setAttribute ("AutoSave", r.AutoSave ? 1 : 0);
    libraries->setAttribute ("Major", (int) r.Major);
    libraries->setAttribute ("Minor", (int) r.Minor);
    libraries->setAttribute ("Diminished", (int) r.Diminished);
    libraries->setAttribute ("Augmented", (int) r.Augmented);

    auto* engraver = prefs->createNewChildElement ("Engraver");
    for (int n = 1; n <= EngraverSettings::kCount; ++n)
        engraver->setAttribute ("Setting-" + juce::String (n), (int) r.Engraver.GetValue (n));

    auto* fontNames = prefs->createNewChildElement ("FontNames");
    for (int s = 0; s < kTextStyleCount; ++s)
    {
        const auto& d = r.DefaultFonts[s];
        const auto name = fontStyleName (s);
        // A negative family number is written under the name of family 0.
        fontNames->setAttribute (name, GetFontFamilyName (std::max<int> (d.family, 0)));
        fontNames->setAttribute (name + "-size", (int) d.size);
        fontNames->setAttribute (name + "-face", (int) d.style);
    }

    auto* paths = prefs->createNewChildElement ("PathNames");
    paths->setAttribute ("MusicFolder", r.MusicFolder);
    paths->setAttribute ("AudioExport", r.AudioExport);
    paths->setAttribute ("ImageInputFolder", r.ImageInputFolder);
    paths->setAttribute ("ImportInputFolder", r.ImportInputFolder);
    paths->setAttribute ("AutoSaveFolder", r.AutoSaveFolder);
    paths->setAttribute ("LastDevice", r.LastDevice);
    paths->setAttribute ("LastLibrary", r.LastLibrary);

    prefs->createNewChildElement ("Extract")->setAttribute ("Percentage", (int) r.Percentage);

    if (const auto& tools = Settings().toolPanelState)
        prefs->addCopyOf (*tools);

    // True asks for the differences from the default keys, which come as "MAPPING" and "UNMAPPING"
    // children. Without a mapping set the element holds no keys, and since WritePrefsElement
    // replaces the stored "Prefs" as a whole, keys stored earlier go with it.
    if (keyMappings != nullptr)
        if (auto keys = keyMappings->createXml (true))
            prefs->addCopyOf (*keys); // the framework's own element
    return prefs;
}

void WritePrefsElement (const AppearancePrefs& record, const juce::KeyPressMappingSet* keyMappings)
{
    auto& state = Settings();
    if (state.prefsFile == nullptr)
        return;
    auto prefs = CreatePrefsElement (record, keyMappings);
    // A later write has a "ToolPanel" child only if SaveToolPanelState or ReadPrefsElement has
    // filled the state again.
    state.toolPanelState.reset(); // moved into "Prefs"
    state.prefsFile->setValue ("Prefs", prefs->ToJuce().get());
}

namespace
{
void reportWriteFailure()
{
    ShowSettingsMessage ("Preferences", "The preferences could not be written to \""
                                            + GetPreferencesFile().getFullPathName() + "\".");
}

// Needs an open prefsFile, which both callers see to. The values are first set in the file object
// and then written in one save.
bool storeAndWrite (const juce::KeyPressMappingSet* keyMappings)
{
    auto& state = Settings();
    auto& file = *state.prefsFile;
    const auto& r = state.prefs;
    file.setValue ("Language", (int) r.Language);

    XmlTree recentTree ("RecentList");
    auto& recent = *recentTree.Root();
    for (int i = 0; i < state.recentFiles.getNumFiles(); ++i)
        recent.setAttribute ("RecentFile_" + juce::String (i + 1), state.recentFiles.getFile (i).getFullPathName());
    file.setValue ("RecentList", recent.ToJuce().get());

    WritePrefsElement (r, keyMappings);

    // PropertiesFile writes a temporary file beside the target and renames it over the
    // target only after a complete write.
    if (file.save())
        return true;
    file.setNeedsToBeSaved (false); // do not retry silently
    reportWriteFailure();
    return false;
}
} // namespace

// Saves and closes: afterwards prefsFile is null, so WritePrefsElement does nothing and
// LoadKeyMappings returns false. After a load that found the file unreadable there is no file
// object and nothing is written, which leaves the damaged file in place.
void SavePreferences (const juce::KeyPressMappingSet* keyMappings)
{
    auto& state = Settings();
    if (state.prefsFile == nullptr)
        return;
    storeAndWrite (keyMappings);
    // Nothing may be pending when the object goes, or its destructor would write once more.
    state.prefsFile->setNeedsToBeSaved (false);
    state.prefsFile.reset();
}

// Unlike SavePreferences, this opens a file object when there is none and leaves it open
// afterwards.
bool WritePreferencesNow (const juce::KeyPressMappingSet* keyMappings)
{
    auto& state = Settings();
    // A file the parser cannot take is moved aside while the file object opens, and
    // removed once the new file is written (put back when the write fails).
    juce::File aside;
    if (state.prefsFile == nullptr)
    {
        if (!preferencesFileIsParsable())
        {
            // A free name in the same folder, so no other file is overwritten. `aside` stays empty
            // when nothing had to be moved, which the test after the write relies on.
            aside = GetPreferencesFile().getNonexistentSibling();
            if (!GetPreferencesFile().moveFileTo (aside))
            {
                reportWriteFailure();
                return false;
            }
        }
        state.prefsFile = openPreferencesFile();
        if (!state.prefsFile->isValidFile())
            state.prefsFile->clear(); // the unreadable file is replaced as a whole
        state.prefsFileUnreadable = false;
    }
    const bool written = storeAndWrite (keyMappings);
    if (aside != juce::File())
    {
        if (written)
            aside.deleteFile();
        else
            aside.moveFileTo (GetPreferencesFile());
    }
    return written;
}

bool LoadKeyMappings (juce::KeyPressMappingSet& mappings)
{
    auto& state = Settings();
    if (state.prefsFile == nullptr)
        return false;
    auto prefs = state.prefsFile->getXmlValue ("Prefs");
    if (prefs == nullptr)
        return false;
    // The framework reads its own element type.
    juce::XmlElement* keys = nullptr;
    for (auto* child : prefs->getChildIterator())
        if (child->getTagName().equalsIgnoreCase ("KEYMAPPINGS"))
        {
            keys = child;
            break;
        }
    if (keys == nullptr)
        return false;
    // Renames the element in the tree parsed for this call; the stored text does not change.
    keys->setTagName ("KEYMAPPINGS"); // the framework matches the tag exactly
    return RestoreKeyMappings (mappings, *keys);
}

// Replaces the kept tree even without a writer, which leaves an empty "ToolPanel". The state
// reaches the file object with the next WritePrefsElement call, so this has to run before saving.
void SaveToolPanelState (const std::function<void (XmlNode&)>& writeState)
{
    auto& state = Settings();
    state.toolPanelState = XmlTree::Make ("ToolPanel");
    if (writeState)
        writeState (*state.toolPanelState);
}

// Makes the element a copy of the kept tree and discards its former content. False leaves it
// untouched, as happens once WritePrefsElement has cleared the state.
bool CopyToolPanelState (XmlNode& element)
{
    const auto& saved = Settings().toolPanelState;
    if (saved == nullptr)
        return false;
    element.setTagName (saved->getTagName());
    // Removing the first attribute moves the others down, so index 0 is asked for until none is
    // left.
    while (element.getNumAttributes() > 0)
        element.removeAttribute (element.getAttributeName (0));
    while (auto* child = element.getFirstChildElement())
        element.removeChildElement (child);
    for (int i = 0; i < saved->getNumAttributes(); ++i)
        element.setAttribute (saved->getAttributeName (i), saved->getAttributeValue (i));
    for (const auto* child : saved->getChildIterator())
        element.addCopyOf (*child);
    return true;
}
} // namespace kantorel
