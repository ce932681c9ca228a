#pragma once
// A track: one instrument part of the score, one row of the grid. It holds its names,
// eight voice outputs, staff, clef and tablature settings, the drum map, the dynamics
// velocities and its cells, one per measure. The track owns its cells; copying a track
// copies every cell with its items.

#include "items/ItemTypes.h"
#include "settings/FontDesc.h"
#include "items/Playback.h"
#include "model/TrkBar.h"
#include "util/Xml.h"

namespace kantorel
{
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
    void DeleteTrkBar (int index) { cells.Remove (index); }
    int GetTrkBarCount() const { return cells.Count(); }
    int GetColor() const { return color; }
    void SetColor (int c) { color = c; }
    void SetNumVoices (int n) { numVoices = (uint8_t) std::clamp (n, 1, kNumVoices); }
    juce::String GetName() const { return juce::String::fromUTF8 (name, (int) strnlen (name, kNameBytes)); }
    void SetName (const juce::String& text);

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
    int32_t transposeSteps = 0;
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
    // Stores the device in all eight voices.
    void SetOutputDevice (int device);
    void SetVoiceNode (int node);
    int GetPluginNode() const { return voices[0].node; }
    // Stores the index, raised to 0 when negative.
    void SetVoiceLibraryIndex (int voice, int libraryIndex);

private:
    CTrkBarArray cells; // owned
};

class CTrackArray : public CArray<CTrack>
{
};

} // namespace kantorel
