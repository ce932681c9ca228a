#pragma once
// The settings record: every option of the application that outlives a run, plus a few
// values derived from them at run time. One global instance (Settings().prefs), filled at
// start-up by SetDefaultPreferences, ApplyThemeColours and LoadPreferences.
//
// Threads: everything here is message-thread only, except the fields held in
// SharedValue (ThruOn, ThruTarget, SyncPort, SendSync): the MIDI input thread reads
// ThruOn and ThruTarget and the playback clock thread reads SyncPort and SendSync, so
// these are atomics (relaxed loads and stores, each value on its own).

#include "settings/FontTable.h"
#include "settings/EngraverSettings.h"
#include "settings/SettingsListener.h"
#include "util/Xml.h"

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

namespace kantorel
{
// A value that another thread reads without a lock; copies copy the current value.
template <typename T>
class SharedValue
{
public:
    SharedValue (T v = T {}) noexcept : value (v) {}
    SharedValue (const SharedValue& o) noexcept : value (o.get()) {}
    SharedValue& operator= (const SharedValue& o) noexcept
    {
        set (o.get());
        return *this;
    }
    SharedValue& operator= (T v) noexcept
    {
        set (v);
        return *this;
    }
    T get() const noexcept { return value.load (std::memory_order_relaxed); }
    void set (T v) noexcept { value.store (v, std::memory_order_relaxed); }
    operator T() const noexcept { return get(); }

private:
    std::atomic<T> value;
};

constexpr int kThemeColourCount = 93;
constexpr int kTextStyleCount = 17;
constexpr int kDynamicsCount = 16;
constexpr int kFilterKindCount = 14;

// The recording filter kinds, in the order of the record and of the "Filter" element.
enum FilterKind
{
    FilterNotes,
    FilterProgramChange,
    FilterPitchBend,
    FilterChannelPressure,
    FilterAfterTouch,
    FilterDX7AfterTouch,
    FilterModWheel,
    FilterBreathController,
    FilterFootController,
    FilterPortamentoTime,
    FilterVolume,
    FilterPan,
    FilterSustain,
    FilterPortamentoPedal
};

// The values of the MIDI thru target.
enum ThruTargetValue
{
    ThruPort,      // output port, -1 none
    ThruChannel,   // MIDI channel
    ThruVoiceA,    // two values of the current track's voice settings
    ThruVoiceB,
    ThruTranspose, // added to incoming note numbers
    ThruTargetCount
};

struct AppearancePrefs
{
    int32_t Version = 1284;
    int32_t Language = 0; // 0 English .. 8 Spanish (GetLanguageName)
    bool IsFullScreen = false;
    bool PlayInFullScreen = false;
    int32_t MainWindowBounds[4] = {}; // x, y, width, height
    float DialogOpacity = 0.0f;
    bool PluginsOnTop = false;
    bool Beam = false;
    bool Space = false;
    bool Transcribe = false;
    bool AutoSave = false;
    bool Wrap = false;
    bool SkipTiedNotes = false;
    bool DoubleBar = false;
    int32_t NoteNameType = 0; // 0 Standard, 1 B=H, 2 Solfege
    bool DragChromatic = false;
    bool ShowTempoValue = false;
    bool ShowTempoText = false;
    bool RawHeads = false;
    bool LinearHasData = false;
    bool ManualSlurs = false;
    bool ShowGuitarFrames = false;
    int32_t MiddleC = 0; // 0 C3, 1 C4, 2 C5
    bool DragNote = false;
    int32_t VolumeCtrl = 0;
    bool DragChord = false;
    // The arrow keys: Up and Down transpose the selection by an octave instead of stepping
    // it; a nudged single note takes the notes tied to it along.
    bool ArrowKeysChangePitch = false;
    bool NudgeTiedNotes = false;
    bool ResetModWheel = false;
    int32_t ResetModWheelValue = 0;
    bool StepEnterTypedPitch = false;
    bool ShowTimeCode = false;
    bool ShowTempo = false;
    bool Correct = false;
    bool FillHairpins = false;
    bool LeftEdgeBarline = false;
    int32_t Percentage = 0;
    bool Rests = false;
    int32_t Grid = 0;
    bool ShowTrackVoiceNames = false;
    bool ShowSecondaryNames = false;
    bool ShowUndoBtns = false;
    bool FitImportedScores = false;
    bool ChordEntryMatchDuration = false;
    bool ChordEntry = false;
    bool Collisions = false;
    bool LargeTools = false;
    int32_t Theme = 0; // 0 to 5
    bool SplitEnabled = false;
    bool OneVoice = false;
    int32_t FilterType = 0; // 0 all, 1 only the ticked kinds, 2 all except them
    int32_t SplitPitch = 0;
    bool Tuplets = false;
    bool Staccato = false;
    bool Tenuto = false;
    int32_t StaccatoValue = 0;
    int32_t TenutoValue = 0;
    bool Filter[kFilterKindCount] = {}; // by FilterKind
    int32_t RenderType = 0;
    bool ClickEnabled = false;
    bool ClickInRecord = false;
    bool ClickInPlay = false;
    bool ClickInCountoff = false;
    int16_t CountBars = 0;
    int32_t AccentedPitch = 0, AccentedVelocity = 0, AccentedDuration = 0, AccentedDevice = 0, AccentedChannel = 0;
    int32_t UnaccentedPitch = 0, UnaccentedVelocity = 0, UnaccentedDuration = 0, UnaccentedDevice = 0,
            UnaccentedChannel = 0;
    SharedValue<bool> ThruOn;                                    // read by the MIDI input thread
    std::array<SharedValue<int32_t>, ThruTargetCount> ThruTarget; // read by the MIDI input thread
    int32_t QuantizeIndex = 0;
    bool UseDefaultDevice = false;
    int32_t DefaultDevice = 0;
    int32_t DefaultDeviceChannel = 0;
    SharedValue<int32_t> SyncPort; // read by the playback clock thread
    SharedValue<bool> SendSync;    // read by the playback clock thread
    bool LocalOff = false;
    bool LocalOn = false;
    bool Save = false;
    int32_t SaveMinutes = 0;
    bool LyricsToEOS = false;
    int32_t DynamicsVelocity[kDynamicsCount] = {}; // in the order of DynamicsNames
    juce::String GuitarFramesFile;
    juce::String ExpressionsFile;
    juce::String LastDevice;
    juce::String LastLibrary;
    juce::String MusicFolder;
    juce::String AudioExport;
    juce::String ImageInputFolder;
    juce::String ImportInputFolder;
    juce::String AutoSaveFolder;
    juce::String SyncDevice;
    EngraverSettings Engraver;                 // given to new scores
    TFontDesc DefaultFonts[kTextStyleCount] = {}; // in the order of TextStyleNames
    uint8_t Major = 0, Minor = 0, Diminished = 0, Augmented = 0;
    std::array<uint32_t, kThemeColourCount> Colours {}; // ARGB, filled by ApplyThemeColours
    uint8_t SelectedColour = 0;
    uint8_t MutedColour = 0;
    uint8_t VoiceColors[8] = {};
    bool AdvanceCursor = false;
    bool AdvanceAfterPaste = false;
    bool NoRehearsalBox = false;
    bool ShowAllPopupNames = false;
    bool ShowPanelOnOpen = false;
    bool NewDialog = false;
    bool PalettesWithScore = false;
    bool LeaveHilighted = false;

    // All plain fields 0, strings empty, Version 1284, the engraver defaults, colours 0.
    AppearancePrefs();

    // Theme colour slot n as a colour (transparent black outside 0 to 92).
    juce::Colour colour (int slot) const;
};

// Process-wide settings state (message thread only unless said otherwise).
struct SettingsState
{
    AppearancePrefs prefs;                             // the settings record
    juce::RecentlyOpenedFilesList recentFiles;         // at most 10 entries
    XmlTreePtr toolPanelState;  // saved "ToolPanel", or none
    std::unique_ptr<juce::PropertiesFile> prefsFile;   // "Preferences.settings", or none
    juce::File prefsFolder;                            // folder of it; empty: the user settings folder
    bool prefsFileUnreadable = false;                  // the file existed but could not be read
    int languageInEffect = 0;                          // loaded at start-up, fixed until the next
    juce::String UIFontName;                           // user-interface font name
    juce::ListenerList<SettingsListener> listeners;    // told of theme changes and messages

    SettingsState();
    ~SettingsState();
    // Back to a freshly constructed record; empties the listener list and closes the file
    // object without writing it.
    void Reset();
};
SettingsState& Settings();
inline AppearancePrefs& Prefs() { return Settings().prefs; }

// Hands a message to the listeners until one shows it; the log takes it when none does.
void ShowSettingsMessage (const juce::String& title, const juce::String& message);

// The built-in defaults and the user folders; copies the engraver defaults into the active
// engraver settings and drops the saved tool-panel state.
void SetDefaultPreferences();
void SetDefaultPreferences (AppearancePrefs& record);
} // namespace kantorel
