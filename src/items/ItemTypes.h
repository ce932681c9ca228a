#pragma once
// Item type codes: the table of fixed sizes and type names (the type name is also the
// item's XML element name), reviving a record in place by its code, and the type tests.

#include "items/ScoreItem.h"

namespace kantorel
{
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
    return t == 112 || t == 128 || t == 144;
}
inline bool IsNote (int t)
{
    return t == 112 || t == 144;
}
inline bool IsNotatedRhythm (int t)
{
    return t == 128 || t == 144;
}
inline bool IsMidiData (int t)
{
    return t >= 170 && t <= 175;
}
inline bool IsJump (int t)
{
    return t >= 48 && t <= 50;
}
inline bool IsGraphic (int t)
{
    return t >= 64 && t <= 70;
}
inline bool IsTextItem (int t)
{
    return t == 12 || t == 29;
}
bool IsNoteBound (int t);
bool IsPlainKeySig (const CScoreItem&);

inline bool IsSystem (int t)
{
    return t == 1;
}
inline bool IsStaff (int t)
{
    return t == 2;
}
inline bool IsTrack (int t)
{
    return t == 3;
}
inline bool IsBar (int t)
{
    return t == 8;
}
inline bool IsBeatChart (int t)
{
    return t == 9;
}
inline bool IsBarNumber (int t)
{
    return t == 10;
}
inline bool IsPageText (int t)
{
    return t == 12;
}
inline bool IsLyricLine (int t)
{
    return t == 13;
}
inline bool IsSuffix (int t)
{
    return t == 14;
}
inline bool IsMeter (int t)
{
    return t == 15;
}
inline bool IsBeam (int t)
{
    return t == 16;
}
inline bool IsChord (int t)
{
    return t == 17;
}
inline bool IsClef (int t)
{
    return t == 18;
}
inline bool IsHairpin (int t)
{
    return t == 19;
}
inline bool IsDynamic (int t)
{
    return t == 20;
}
inline bool IsGlissando (int t)
{
    return t == 21;
}
inline bool IsSymbol (int t)
{
    return t == 22;
}
inline bool IsKeySig (int t)
{
    return t == 23;
}
inline bool IsLyric (int t)
{
    return t == 24;
}
inline bool IsOttava (int t)
{
    return t == 25;
}
inline bool IsPicture (int t)
{
    return t == 26;
}
inline bool IsSlur (int t)
{
    return t == 27;
}
inline bool IsTempo (int t)
{
    return t == 28;
}
inline bool IsText (int t)
{
    return t == 29;
}
inline bool IsTie (int t)
{
    return t == 30;
}
inline bool IsTuplet (int t)
{
    return t == 31;
}
inline bool IsBend (int t)
{
    return t == 33;
}
inline bool IsBarre (int t)
{
    return t == 34;
}
inline bool IsPedal (int t)
{
    return t == 35;
}
inline bool IsGroup (int t)
{
    return t == 36;
}
inline bool IsExpression (int t)
{
    return t == 37;
}
inline bool IsHarpPedal (int t)
{
    return t == 38;
}
inline bool IsMultiRest (int t)
{
    return t == 39;
}
inline bool IsGuitarFrame (int t)
{
    return t == 40;
}
inline bool IsEnding (int t)
{
    return t == 50;
}
inline bool IsHitPoint (int t)
{
    return t == 51;
}
inline bool IsGraphicImage (int t)
{
    return t == 80;
}
inline bool IsRawNote (int t)
{
    return t == 112;
}
inline bool IsRest (int t)
{
    return t == 128;
}
inline bool IsNotatedNote (int t)
{
    return t == 144;
}
inline bool IsAfterTouch (int t)
{
    return t == 170;
}
inline bool IsPatchChange (int t)
{
    return t == 172;
}
inline bool IsChannelPressure (int t)
{
    return t == 173;
}
inline bool IsPitchBend (int t)
{
    return t == 174;
}
inline bool IsPartAlter (int t)
{
    return t == 224;
}
inline bool IsLineBreak (int t)
{
    return t == 228;
}
inline bool IsEndOfBuffer (int t)
{
    return t == kEndMarkerType;
}
} // namespace kantorel
