#pragma once
// A track: one instrument part of the score, one row of the grid. It holds its names,
// eight voice outputs, staff, clef and tablature settings, the drum map, the dynamics
// velocities and its cells, one per measure. The track owns its cells; copying a track
// copies every cell with its items.

#include "items/ItemTypes.h"
#include "settings/FontDesc.h"
#include "items/Playback.h"
#include "model/TrkBar.h"
#include "model/PlaybackLink.h"
#include "util/Xml.h"

namespace kantorel
{
class CArtist;

#pragma pack(push, 2)
// The output settings of one voice of a track.
struct TTrackVoice
{
    int32_t deviceId = 0;
    int32_t node = -1;
    int32_t port = 0;
    int32_t libraryIndex = 0;
    uint8_t voiceSoloMute = 0;
    uint8_t channel = 0;
    uint8_t audible = 0;
    int8_t pitch = 0;
    int8_t volume = -1;
    int8_t pan = 64;
    int8_t reverb = -1;
    int8_t chorus = -1;
    int8_t expression = -1;
    int8_t modulation = -1;
    int32_t patchId = -1;
};

// One entry of a track's drum map.
// A later change of instrument to another transposition: from the measure on, the part
// is written steps semitones above its sound (as transposeSteps).
struct TTranspositionChange
{
    int bar = 0;
    int steps = 0;
    bool operator== (const TTranspositionChange&) const = default;
};

struct TDrumPart
{
    int16_t pitch = 0;
    int16_t head = 0;
    int16_t staffPos = 0;
    int16_t voice = 0;
    int16_t channel = 0;
};
#pragma pack(pop)

class CTrack : public CArrayItem
{
public:
    static constexpr int kType = ItemType::kTrack;
    static constexpr int kSize = 5976; // the type table's record size
    static constexpr int kResetSize = 240;
    static constexpr int kNumVoices = 8;
    static constexpr int kNumDrumParts = 48;
    static constexpr int kNameBytes = 64;

    // Display flags.
    static constexpr uint8_t kShowName = 0x01;
    static constexpr uint8_t kShowAbbr = 0x02;
    static constexpr uint8_t kShowVoices = 0x04;
    static constexpr uint8_t kTransposed = 0x08;
    static constexpr uint8_t kPlay = 0x10;
    static constexpr uint8_t kMute = 0x20;
    static constexpr uint8_t kSolo = 0x40;
    static constexpr uint8_t kRecord = 0x80;
    // Staff flags ("hideKeySigs" in "Settings", "showPartName" on "Track", the hide bit
    // stored as its negation "showGuitarFrames" in "Staff").
    static constexpr uint8_t kHideKeySigs = 0x01;
    static constexpr uint8_t kShowPartName = 0x02;
    static constexpr uint8_t kHideGuitarFrames = 0x04;

    CTrack() : CArrayItem (kType, kSize) {}

    // The defaults of a new track, with its document and index; cellCount empty cells.
    void Reset (CScore* score, int index, int cellCount);
    bool AssignTo (CTrack& target) const { return AssignKeepingPlace (*this, target); }
    void FreeOwned() {}

    CTrkBarArray& Cells() { return cells; }
    const CTrkBarArray& Cells() const { return cells; }
    // The cell of a measure; null outside the cell array.
    CTrkBar* GetTrkBar (int bar) { return cells.GetAt (bar); }
    const CTrkBar* GetTrkBar (int bar) const { return cells.GetAt (bar); }
    // Inserts a fresh cell (its buffer the end marker only) at the index, with this
    // track's index and the index as its measure; the cells behind keep their indices
    // until the document renumbers. False when memory runs out.
    bool InsertTrkBar (int index, CScore* score);
    // Removes the cell at the index with its items.
    void DeleteTrkBar (int index);
    int GetTrkBarCount() const { return cells.Count(); }
    int GetColor() const { return color; }
    void SetColor (int c) { color = c; }
    bool SetNumVoices (int n)
    {
        numVoices = (uint8_t) std::clamp (n, 1, kNumVoices);
        return true;
    }

    // Older files: the track body is read by the native-files reader; here the track
    // gets its defaults.
    void ReadLegacy (CScore& score, CChunkReader& reader);
    // The "Track" element of the score file (TrackXml.cpp): appended to the parent, and
    // read into a track that was reset.
    void WriteXml (XmlOut& parent) const;
    void ReadXml (const XmlNode& element);

    int32_t mainViewValue = 0;
    int32_t imageIndex = 0;
    int32_t uniqueId = -1;
    uint8_t displayFlags = 0;
    uint8_t staffFlags = 0;
    uint8_t numVoices = 0;
    uint8_t ksEnharmonic = 0;
    int32_t trackType = 0;
    // The instrument's transposition in semitones, written minus sounding: +2 for a
    // B-flat clarinet, whose written D sounds C; -12 for a part written an octave below
    // its sound. The transposed view adds it to the stored pitches, playback takes it off.
    int32_t transposeSteps = 0;
    // Later instruments of other transpositions, by measure in order. The cells keep the
    // one transposition above for the transposed view; the MusicXML export writes the part
    // of each measure with the transposition in force there.
    std::vector<TTranspositionChange> transpositionChanges;
    int32_t rangeHigh = 127;
    int32_t rangeLow = 0;
    int32_t insertIndex = -1;
    int32_t nameHOffset = 0, nameVOffset = 0;
    int32_t abbrHOffset = 0, abbrVOffset = 0;
    char name[kNameBytes]{};
    char abbr[kNameBytes]{};
    char shortName[kNameBytes]{};
    TTrackVoice voices[kNumVoices]{};
    char voiceNames[kNumVoices][kNameBytes]{};
    TDrumPart drumMap[kNumDrumParts]{};
    int32_t stemDirection[kNumVoices]{};
    uint8_t clef = 0;
    uint8_t transposeClef = 0;
    int8_t key = 0;
    uint8_t staffSize = 24;
    uint8_t drawFlags = 0;
    uint8_t tabFlags = 0;
    uint8_t capo = 0;
    uint8_t numStrings = 0;
    uint16_t lineMap = 1984;
    uint8_t tunings[8]{};
    TFontDesc tabFont{};
    int32_t color = 0;
    int32_t sourceBus = 0;
    int32_t groupBus = -1;
    int32_t volumeController = -1;
    uint8_t savedMute = 0, savedSolo = 0;
    int32_t savedVoiceStates[kNumVoices]{};
    int16_t soundId[kNumVoices][8]{};
    int32_t dynamics[16]{};
    CScore* score = nullptr; // not owned

    // ---- Playback tables and outputs (Track.cpp)
    TPlaybackTable articulationTable; // entries 0-35 stored in the score file, 61-62 looked up
    TPlaybackTable expressionTable;   // entries 0-5: expressions 1000-1005
    // The record for a mark: articulation entries 0-35, 61 and 62; expressions from 1000
    // (entries 0-5 copied, every number from 1000 answers true).
    bool GetPlaybackAttributes (int number, TPlayback& out) const;
    // A legato without a duration plays at 99 percent; a slur without one as the legato.
    void ApplyLegatoDefaults();
    bool SetExpressionPlayback (int expression, const TPlayback& record);
    bool GetExpressionPlayback (int expression, TPlayback& out) const;
    void GetArticulationTable (TPlaybackTable& out) const { out = articulationTable; }
    // which 0: the articulation controller number, 1 and 2 its values (entry 61).
    int GetArticulationController (int voice, int which) const;
    void SetVoiceNode (int node);
    int GetPluginNode() const { return voices[0].node; }

    // ---- Names, voices, outputs, mute and solo (TrackVoices.cpp). Voices 0 to 7; where
    // an operation takes -1 it means all eight; other voices change nothing. Getters read
    // voice 0 for a negative voice and voice 7 above 7. Values outside their ranges
    // (channels 0 to 15, controller values 0 to 127) are not stored and never sent.
    static constexpr int kDrumTrack = 3, kTabTrack = 4;
    // The name; without raw an empty name reads "Track" and the unique id + 1.
    juce::String GetName (bool raw = true) const;
    juce::String GetAbbreviation (bool raw = true) const;
    // The short name; with fallback an empty one reads as the raw name.
    juce::String GetShortName (bool fallback) const;
    juce::String GetVoiceName (int voice) const;
    // The voice's name, after copying all eight into the voice-name table.
    juce::String GetVoiceNameFillTable (int voice);
    // Copies the voice's name (zero-terminated, at most 63 bytes) into a buffer of at
    // least 64 bytes and fills the table.
    void CopyVoiceName (int voice, char* buffer);
    // Name setters: the 64-byte field keeps at most 63 bytes, cut at a whole character.
    void SetName (const juce::String& text);
    void SetAbbreviation (const juce::String& text);
    void SetShortName (const juce::String& text);
    void SetVoiceName (int voice, const juce::String& text);

    void SetVoiceProgram (int voice, int program);
    void SetVoiceBank (int voice, int bank, bool send);
    int GetVoiceProgram (int voice) const;
    int GetVoiceBank (int voice) const;
    int GetVoicePatchId (int voice) const;
    void SetVoiceVolume (int voice, int value, bool send);
    void SetVoicePan (int voice, int value, bool send);
    int GetVoiceVolume (int voice) const;
    int GetVoicePan (int voice) const;
    int GetVoiceChannel (int voice) const;
    int GetVoicePitch (int voice) const;
    int GetVoicePort (int voice) const;
    void SetVoiceStemDirection (int voice, int direction);
    int GetVoiceStemDirection (int voice) const;
    bool IsStemAutomatic (int voice) const { return GetVoiceStemDirection (voice) == 0; }
    void SendVoiceEffects();
    void SetVolumeControllerNumber (int n) { volumeController = n; }
    int GetVolumeControllerNumber() const { return volumeController; }
    int GetVolumeController (int voice);
    int GetSustainController (int voice);
    bool GetInstrumentArticulationFlag (int voice);
    juce::String GetVoicePatchName (int voice);
    juce::String GetVoiceBankName (int voice);

    int GetOutputId() const;
    TInsert* GetRoutingUnit() const;
    void SetOutputDevice (int device);
    juce::String GetOutputName (int port);
    int GetPluginPortCount() const;
    juce::String GetPluginProgramName() const;
    void ShowPluginWindow() const;
    void SendShortMessage (int status, int data1, int data2);
    // Sends the note-on now and, with note-off, queues the note-off 50 ms later.
    void PlayNote (int pitch, int velocity, int voice, bool withNoteOff);

    bool SetMute (int voice, bool on);
    bool SetSolo (int voice, bool on);
    bool IsMuted (int voice) const;
    bool IsSoloed (int voice) const;
    void SaveMuteSoloState();
    void RestoreMuteSoloState();

    // The definition's lists for the inspector's menus: entries added to the list (each
    // with its item id, text, enabled and ticked state, and a separator after it).
    struct TMenuEntry
    {
        int id = 0;
        juce::String text;
        bool enabled = true;
        bool ticked = false;
        bool separatorAfter = false;
    };
    int BuildControllerMenu (int voice, std::vector<TMenuEntry>& menu);
    int BuildKeySwitchMenu (int voice, std::vector<TMenuEntry>& menu);
    int BuildNoteNameMenu (int voice, int currentNote, std::vector<TMenuEntry>& menu);

    // ---- Output setup and controller sends (TrackVoices.cpp)
    void SetOutputPort (int port, int libraryIndex, int channel, int voice);
    TInsert* CreateTrackInsert();
    void SetSourceBus (int bus);
    void SetGroupBus (int bus, bool repaint);
    void SetEffectEnabled (int slot, bool on);
    void SetVoiceChannel (int voice, int channel);
    // Stores the index, raised to 0 when negative.
    void SetVoiceLibraryIndex (int voice, int libraryIndex);
    void SetVoicePitch (int voice, int offset);
    void SetVoicePorts (int port);
    void SetVoicePatchId (int voice, int patch, bool send);
    void SetVoiceEffectLevel (int voice, int controller, int value, bool send);
    int GetVoiceEffectLevel (int controller) const;
    void SendControllerToVoice (int voice, int controller, int value);
    void SendVoiceSetup();

    // ---- Staff, tablature, display flags, drum map and labels (TrackStaff.cpp)
    static constexpr uint8_t kDrawLegers = 0x01, kDrawClefs = 0x02, kDrawMeters = 0x04, kDrawKeySigs = 0x08,
                             kDrawBarline = 0x10, kDrawFillRests = 0x20, kDrawFlatBeams = 0x40,
                             kHideSingleClefs = 0x80;
    static constexpr uint8_t kStemsOutsideStaff = 0x01, kTransparentTab = 0x02, kTabRhythms = 0x04;
    static constexpr uint8_t kShowTuning = 0x08; // the first system writes the string tuning
    void SetTrackType (int type, int clef, int transposingClef, bool update);
    int GetNumStaves() const;
    void SetStaffSize (int size, bool update);
    void SetLineMap (int map, bool update);
    // 0 to 8 strings; false (nothing stored) outside.
    bool SetNumStrings (int n);
    // A staff of 1 to 8 lines on every system: fewer than five are the middle lines of
    // the five; false (nothing changed) outside.
    bool SetStaffLineCount (int n);
    void SetDefaultTuning();
    // Strings 0 to 7; others read 0 and are not stored.
    int GetTuning (int string) const;
    void SetTuning (int string, int pitch);
    // Capo 0 to 25 (fret heads stay in 32 to 57); false outside.
    bool SetCapo (int capo, bool updateNotes);
    void ClearHeadTypes();
    int StaffPosToPitch (int staffPos, int voice, int clef, int key);
    int GetHeadType (int pitch, int voice, int string) const;
    bool IsTransposing() const;
    int GetTransposeSteps() const;
    // The transposition a measure's part is written in: the last change at or before the
    // measure, else GetTransposeSteps (0 for drums and tablature).
    int GetTransposeStepsAt (int bar) const;
    // Keeps the changes in measure order, one a measure, each different from the one in
    // force before it.
    void TidyTranspositionChanges();
    // What a stored pitch is moved by to sound: minus the transposition while the track shows
    // transposed pitches, else 0 (drums and tablature never transpose).
    int GetTransposeOffset() const;
    int GetDisplayRangeHigh() const;
    int GetDisplayRangeLow() const;
    int GetClef() const { return clef; }
    int GetTransposedClef() const;
    int GetKey() const { return key; }
    int GetDisplayKey() const;
    bool GetDisplayFlag (int number) const;
    void SetDisplayFlag (int number, bool on);
    bool IsDrums() const { return trackType == kDrumTrack; }
    bool IsTablature() const { return trackType == kTabTrack; }

    // Drum map entries 0 to 47; others read as empty and are not stored.
    bool GetDrumPart (int i, TDrumPart& out) const;
    int GetDrumPartPitch (int i) const;
    int GetDrumPartVoice (int i) const;
    int GetDrumPartStaffPos (int i) const;
    int GetDrumPartHead (int i) const;
    void SetDrumPart (int i, const TDrumPart& part);
    int GetDrumVoiceAtStaffPos (int staffPos) const;
    void SetDrumPartPitch (int i, int pitch);
    void SetDrumPartHead (int i, int head);
    void SetDrumPartStaffPos (int i, int staffPos);
    // The undoable voice change of a drum part's notes (through the voice-task maker).
    void SetDrumPartVoice (int i, int voice);
    juce::String GetDrumNoteName (int note);

    bool IsLabelShown (int kind) const;
    int GetLabelHOffset (bool name) const { return name ? nameHOffset : abbrHOffset; }
    int GetLabelVOffset (bool name) const { return name ? nameVOffset : abbrVOffset; }
    void ResetLabelVOffset (bool name) { (name ? nameVOffset : abbrVOffset) = 0; }
    void ResetLabelHOffset (bool name) { (name ? nameHOffset : abbrHOffset) = 0; }
    // The label a system shows: kind 0 name (first system), 1 abbreviation, 2 the short
    // name of a named staff group; -1 and an empty text when none.
    int GetLabelKind (int system, juce::String& text) const;
    // Moves the name (first system) or abbreviation label offsets, of every track with
    // allTracks.
    void DragLabel (int system, int dx, int dy, bool allTracks);

    // ---- Label drawing (TrackLabel.cpp), drawing units of the system's page.
    // Texts split into lines at "\"; a part in "[" "]" is a second, bracketed group.
    // The label font's size as drawn (zoomed on screen, four times in print).
    int GetLabelFontSize() const;
    // The label of a kind (0 name, 1 abbreviation, 2 short name with fallback): its main
    // lines centred on x (right-aligned for kind 2 and with right-justified names) and
    // on y, both moved by the kind's offsets; the bracketed lines right-aligned at bx,
    // spread to at least minHeight. An empty text draws nothing.
    void DrawLabel (CArtist& artist, int x, int y, int kind, int bx, int minHeight) const;
    // The lines of a text right-aligned at x and centred on y (both moved by the name's
    // offsets), spread to at least minHeight.
    void DrawLabelLines (CArtist& artist, int x, int y, const juce::String& text, int minHeight) const;
    // The rectangle of the label a system shows; empty without one.
    juce::Rectangle<int> GetLabelRect (int system) const;
    bool HitTest (juce::Point<int> p, int system) const { return GetLabelRect (system).contains (p); }
    // The picture of the track's instrument (invalid when the table or resource has none).
    juce::Image GetImage() const;
    // The track's palette colour.
    juce::Colour GetColour() const;

    // ---- Drum map, clefs and defaults (TrackDrums.cpp)
    void InitNew (CScore* score, int index);
    void ResizeTrkBars (int count) { cells.Resize (std::max (count, 0)); }
    void SetClef (int clef, bool update);
    void SetTransposeClef (int clef);
    void SetStaffTrackType (int type, bool update);
    void ApplyClefStaffDefaults();
    void SetKey (int k) { key = (int8_t) std::clamp (k, 0, 15); }
    void SetEnharmonicFlag() { ksEnharmonic = (uint8_t) (ksEnharmonic | 2); }
    void SetArticulationTable (const TPlaybackTable& table) { articulationTable = table; }
    int PitchToStaffPos (int key, int voice, int clef, int keySig) const;
    int GetStringPositions (int* out) const;
    int StaffPosToString (int staffPos) const;
    int GetStringPitch (int string) const;
    int GetDrumStaffPos (int pitch, int voice) const;
    int FindDrumPartAtStaffPos (int staffPos, int voice) const;
    int FindDrumPart (int pitch, int voice) const;
    int FindDrumPartByPitch (int pitch) const;
    void GetDrumPartForNote (int pitch, int voice, TNoteNameInfo& out);
    int CountUsedPitches() const;
    void LoadDefaultDrumMap();
    void SortDrumMap (int count);
    void ApplyDrumMap();
    void FitDrumStaffToPitches();

    // ---- Instrument assignment (TrackInstrument.cpp)
    void AssignInstrument (int port, int voice, int instrument, bool loadPreset, bool apply);
    void ApplyInstrumentEntry (int voice, const TInstrumentInfo& entry);
    void ApplyArticulationDefinitions();
    int GetOutputDefinitionFlag();
    int MapControllerValue (int voice, int value);

private:
    CTrkBarArray cells; // owned
};

// The three fixed pieces of the articulation question (0 to 2; empty otherwise).
juce::String ArticulationQuestion (int part);
// The pitch of the drum part at the staff position for the voice (else any voice) of
// the shown document's current track; 0 when none.
int DrumPitchAtStaffPos (int staffPos, int voice);

class CTrackArray : public CArray<CTrack>
{
};

} // namespace kantorel
