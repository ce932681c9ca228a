#pragma once
// The playback record: how a mark, expression or item sounds (key switches, controller
// changes, program and bank switches, clock offsets, tremolo, and changes of attack,
// duration and velocity), 32 bytes so that it sits inside packed item records; and the
// playback tables of a track, one for articulations and jazz marks, one for six
// playing-technique expressions.

#include "util/Xml.h"
#include <juce_core/juce_core.h>

#include <cstdint>
#include <type_traits>

namespace kantorel
{
#pragma pack(push, 2)
struct TPlayback
{
    static constexpr uint8_t kApplyAttack = 0x01;
    static constexpr uint8_t kApplyDuration = 0x02;
    static constexpr uint8_t kApplyVelocity = 0x04;
    static constexpr uint8_t kPausePlayed = 0x20; // fermatas: the pause is played
    static constexpr uint8_t kSilent = 0x80;      // ornaments: played as a plain note

    uint8_t flags;
    int8_t voiceNumber; // voice of the instrument that plays the mark (0 none)
    int8_t keySwitch0, keySwitch1;
    int8_t ctrlNum0, ctrlNum1;
    uint8_t ctrlValue0, ctrlValue1;
    uint8_t pauseValue;
    uint8_t velocityType;
    int8_t tremolo; // strokes
    int8_t offsetClock0, offsetClock1;
    int8_t prgSwitch0, prgSwitch1;
    uint8_t index; // the entry number in its table
    uint8_t keySwitchVel0, keySwitchVel1;
    int8_t keySwitch2; // a trill's third set of switches, sent at the note's start
    uint8_t bankIndex0, bankIndex1;
    int8_t prgSwitch2, ctrlNum2;
    uint8_t ctrlValue2;
    int16_t attackFromValue, attackToValue;
    int16_t durValue;
    int16_t velValue;

    // Voice number, key switch 0, controller 0 or program switch 0 is positive.
    bool HasSwitch() const { return voiceNumber > 0 || keySwitch0 > 0 || ctrlNum0 > 0 || prgSwitch0 > 0; }
    int CtrlNum (int i) const { return i == 0 ? ctrlNum0 : ctrlNum1; }
    int CtrlValue (int i) const { return i == 0 ? ctrlValue0 : ctrlValue1; }
    void SetCtrlNum (int i, int n) { (i == 0 ? ctrlNum0 : ctrlNum1) = (int8_t) n; }
    void SetCtrlValue (int i, int v) { (i == 0 ? ctrlValue0 : ctrlValue1) = (uint8_t) v; }

    // "index", then every other field that is not 0; "index" goes again when the element
    // then has at most two attributes (those the caller set included).
    void WriteXml (XmlOut& e) const;
    // "index" only when present; every other field from its attribute, 0 when absent.
    void ReadXml (const XmlNode& e);
};

// A table: a count word (0 unless an older binary file stored one) and 64 entries.
struct TPlaybackTable
{
    static constexpr int kEntries = 64;
    int16_t count;
    TPlayback entries[kEntries];

    // The defaults; articulation tables also get the clock offsets and tremolo strokes.
    void Init (bool articulations);
};
#pragma pack(pop)

static_assert (sizeof (TPlayback) == 32);
static_assert (std::is_trivially_copyable_v<TPlayback>);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert (offsetof (TPlayback, index) == 15);
static_assert (offsetof (TPlayback, keySwitch2) == 18);
static_assert (offsetof (TPlayback, bankIndex0) == 19);
static_assert (offsetof (TPlayback, prgSwitch2) == 21);
static_assert (offsetof (TPlayback, attackFromValue) == 24);
static_assert (offsetof (TPlayback, velValue) == 30);
#pragma GCC diagnostic pop
static_assert (sizeof (TPlaybackTable) == 2 + 64 * 32);

// Articulation entries stored in the score file, and the track's controller entry.
constexpr int kStoredArticulations = 36;
constexpr int kArticulationController = 61;
constexpr int kNumTrackExpressions = 6;
constexpr int kFirstExpressionId = 1000;

// The entry of a note or jazz mark code (16-35 and 70-81), else -1; and back.
int ArticulationIndexOfMark (int markCode);
int MarkOfArticulationIndex (int entry);
// The names written with the stored entries (empty outside them).
juce::String ArticulationEntryName (int entry);
juce::String ExpressionEntryName (int entry);
} // namespace kantorel
