#pragma once
// Item type codes: the table of fixed sizes and type names (the type name is also the
// item's XML element name), reviving a record in place by its code, and the type tests.

#include "items/ScoreItem.h"

namespace kantorel
{
// The item type codes, one per row of the type table, named after the row's class. Every
// record carries one in its header; files store it as the element's "status".
namespace ItemType
{
enum Code : int
{
    kPage = 0,
    kSystem = 1,
    kStaff = 2,
    kTrack = 3,
    kTrkBar = 4,
    kBar = 8,
    kBeatChart = 9,
    kBarNumber = 10,
    kLegacyJump = 11, // older files: an ending, jump or text jump by its kind byte
    kPageText = 12,
    kLyricLine = 13,
    kSuffix = 14,
    kMeter = 15, // the meter record of a measure, never stored in a cell
    kBeam = 16,
    kChord = 17,
    kClef = 18,
    kHairpin = 19,
    kDynamic = 20,
    kGlissando = 21,
    kSymbol = 22,
    kKeySig = 23,
    kLyric = 24,
    kOttava = 25,
    kPicture = 26, // named only; no record of its own
    kSlur = 27,
    kTempo = 28,
    kText = 29,
    kTie = 30,
    kTuplet = 31,
    kLegacyGraphic = 32, // older files: a graphic shape by its kind byte
    kBend = 33,
    kBarre = 34,
    kPedal = 35,
    kGroup = 36,
    kExpression = 37,
    kHarpPedal = 38,
    kMultiRest = 39,
    kGuitarFrame = 40,
    kJumper = 48,
    kTextJumper = 49,
    kEnding = 50,
    kHitPoint = 51,
    kGraphic = 64,
    kGraphicRect = 65,
    kGraphicRoundRect = 66,
    kGraphicOval = 67,
    kGraphicLine = 68,
    kGraphicCurve = 69,
    kGraphicWedge = 70,
    kGraphicImage = 80,
    kRawNote = 112,
    kRest = 128,
    kNote = 144,
    kAfterTouch = 170, // 170 to 175: MIDI data events
    kController = 171,
    kPatchChange = 172,
    kChannelPressure = 173,
    kPitchBend = 174,
    kOtherMidiData = 175,
    kItemAltered = 224,
    kLineBreak = 228,
    kUnlisted = 254, // carried by a record revived from a code outside the table
    kEndMarker = kEndMarkerType,
};
} // namespace ItemType

// One row of the type table.
struct TItemTypeInfo
{
    int code;
    int fixedSize;    // 0 for codes without a size
    const char* name; // "" for codes without a name
    bool listed;      // false for codes outside the table
};

// The table row of a code; codes outside 0..255 or not listed give an unlisted row.
const TItemTypeInfo& ItemTypeInfo (int code);
bool IsListedType (int code);

// The first code whose type name is the given element name, or -1 when none is.
int TypeCodeOfName (const juce::String& name);

// The fixed size of the record's kind (asks the record's subtype for codes 32 and 64,
// its kind byte for code 11); 0 for unlisted codes.
int FixedSizeOfType (const CScoreItem& record);

// Revives the record in place as the kind of `code`, within `room` bytes starting at the
// record. The record keeps its stored size when that lies between the kind's fixed size
// and `room`; a shorter record grows to the fixed size (the new bytes zeroed) and a longer
// one is cut to the room. A code outside the table, or a kind whose fixed size does not
// fit the room, revives as a deleted bare bar item. Returns null when the room cannot
// hold even a bar-item header.
CScoreItem* ConstructItemByType (int code, CScoreItem* record, int room);

// Type tests.
inline bool IsNoteOrRest (int t)
{
    return t == ItemType::kRawNote || t == ItemType::kRest || t == ItemType::kNote;
}
inline bool IsNote (int t)
{
    return t == ItemType::kRawNote || t == ItemType::kNote;
}
inline bool IsNotatedRhythm (int t)
{
    return t == ItemType::kRest || t == ItemType::kNote;
}
inline bool IsMidiData (int t)
{
    return t >= ItemType::kAfterTouch && t <= ItemType::kOtherMidiData;
}
inline bool IsJump (int t)
{
    return t >= ItemType::kJumper && t <= ItemType::kEnding;
}
inline bool IsGraphic (int t)
{
    return t >= ItemType::kGraphic && t <= ItemType::kGraphicWedge;
}
inline bool IsTextItem (int t)
{
    return t == ItemType::kPageText || t == ItemType::kText;
}
bool IsNoteBound (int t);
bool IsPlainKeySig (const CScoreItem&);

inline bool IsSystem (int t)
{
    return t == ItemType::kSystem;
}
inline bool IsStaff (int t)
{
    return t == ItemType::kStaff;
}
inline bool IsTrack (int t)
{
    return t == ItemType::kTrack;
}
inline bool IsBar (int t)
{
    return t == ItemType::kBar;
}
inline bool IsBeatChart (int t)
{
    return t == ItemType::kBeatChart;
}
inline bool IsBarNumber (int t)
{
    return t == ItemType::kBarNumber;
}
inline bool IsPageText (int t)
{
    return t == ItemType::kPageText;
}
inline bool IsLyricLine (int t)
{
    return t == ItemType::kLyricLine;
}
inline bool IsSuffix (int t)
{
    return t == ItemType::kSuffix;
}
inline bool IsMeter (int t)
{
    return t == ItemType::kMeter;
}
inline bool IsBeam (int t)
{
    return t == ItemType::kBeam;
}
inline bool IsChord (int t)
{
    return t == ItemType::kChord;
}
inline bool IsClef (int t)
{
    return t == ItemType::kClef;
}
inline bool IsHairpin (int t)
{
    return t == ItemType::kHairpin;
}
inline bool IsDynamic (int t)
{
    return t == ItemType::kDynamic;
}
inline bool IsGlissando (int t)
{
    return t == ItemType::kGlissando;
}
inline bool IsSymbol (int t)
{
    return t == ItemType::kSymbol;
}
inline bool IsKeySig (int t)
{
    return t == ItemType::kKeySig;
}
inline bool IsLyric (int t)
{
    return t == ItemType::kLyric;
}
inline bool IsOttava (int t)
{
    return t == ItemType::kOttava;
}
inline bool IsPicture (int t)
{
    return t == ItemType::kPicture;
}
inline bool IsSlur (int t)
{
    return t == ItemType::kSlur;
}
inline bool IsTempo (int t)
{
    return t == ItemType::kTempo;
}
inline bool IsText (int t)
{
    return t == ItemType::kText;
}
inline bool IsTie (int t)
{
    return t == ItemType::kTie;
}
inline bool IsTuplet (int t)
{
    return t == ItemType::kTuplet;
}
inline bool IsBend (int t)
{
    return t == ItemType::kBend;
}
inline bool IsBarre (int t)
{
    return t == ItemType::kBarre;
}
inline bool IsPedal (int t)
{
    return t == ItemType::kPedal;
}
inline bool IsGroup (int t)
{
    return t == ItemType::kGroup;
}
inline bool IsExpression (int t)
{
    return t == ItemType::kExpression;
}
inline bool IsHarpPedal (int t)
{
    return t == ItemType::kHarpPedal;
}
inline bool IsMultiRest (int t)
{
    return t == ItemType::kMultiRest;
}
inline bool IsGuitarFrame (int t)
{
    return t == ItemType::kGuitarFrame;
}
inline bool IsEnding (int t)
{
    return t == ItemType::kEnding;
}
inline bool IsHitPoint (int t)
{
    return t == ItemType::kHitPoint;
}
inline bool IsGraphicImage (int t)
{
    return t == ItemType::kGraphicImage;
}
inline bool IsRawNote (int t)
{
    return t == ItemType::kRawNote;
}
inline bool IsRest (int t)
{
    return t == ItemType::kRest;
}
inline bool IsNotatedNote (int t)
{
    return t == ItemType::kNote;
}
inline bool IsAfterTouch (int t)
{
    return t == ItemType::kAfterTouch;
}
inline bool IsPatchChange (int t)
{
    return t == ItemType::kPatchChange;
}
inline bool IsChannelPressure (int t)
{
    return t == ItemType::kChannelPressure;
}
inline bool IsPitchBend (int t)
{
    return t == ItemType::kPitchBend;
}
inline bool IsPartAlter (int t)
{
    return t == ItemType::kItemAltered;
}
inline bool IsLineBreak (int t)
{
    return t == ItemType::kLineBreak;
}
inline bool IsEndOfBuffer (int t)
{
    return t == kEndMarkerType;
}
} // namespace kantorel
