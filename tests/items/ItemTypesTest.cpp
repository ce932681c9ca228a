/*
 * Pins down how ConstructItemByType turns raw bytes into a usable score record for a given type
 * code. A table holds the fixed size and name expected for the listed codes, while other tests
 * cover unlisted codes, records that already carry a size, rooms that are too small, and legacy
 * codes that a kind byte maps to newer ones. The common rule is that the result has a size by
 * which a walk can step over it, or is null when the room cannot hold even a header. Type
 * predicates, name lookup and clearing complete the checks.
 */
#include "items/ItemTypes.h"
#include "items/ItemOps.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

using namespace kantorel;

namespace
{
// A zeroed scratch record as the readers use it.
struct Scratch
{
    alignas (8) std::array<uint8_t, kMaxItemSize> bytes{};
    // Both accessors view the same bytes: Item() gives what all records share, Bar() adds bar-item
    // state such as voice and the deleted mark.
    CScoreItem* Item() { return reinterpret_cast<CScoreItem*> (bytes.data()); }
    CBarItem* Bar() { return reinterpret_cast<CBarItem*> (bytes.data()); }
};

// The size is the fixed part in bytes, without variable data such as text. The name may be empty,
// as for codes 13 and 175, although both construct as normal records.
struct TypeRow
{
    int code;
    int size;
    const char* name;
};

constexpr TypeRow kExpected[] = {
    {0, 200, "CPage"},        {1, 140, "System"},
    {2, 312, "CStaff"},       {3, 5976, "CTrack"},
    {4, 80, "CTrkBar"},       {8, 240, "Bar"},
    {9, 30, "BeatChart"},     {10, 54, "BarNumber"},
    {12, 76, "PageText"},     {13, 54, ""},
    {14, 66, "CSuffix"},      {15, 28, "Meter"},
    {16, 50, "Beam"},         {17, 36, "Chord"},
    {18, 24, "Clef"},         {19, 132, "Crescendo"},
    {20, 46, "Dynamic"},      {21, 102, "Glissando"},
    {22, 70, "Symbol"},       {23, 30, "KeySignature"},
    {24, 44, "Lyric"},        {25, 98, "Ottava"},
    {27, 106, "Slur"},        {28, 122, "Tempo"},
    {29, 76, "Text"},         {30, 52, "Tie"},
    {31, 64, "Tuplet"},       {33, 90, "Bend"},
    {34, 92, "Barre"},        {35, 90, "Pedal"},
    {36, 90, "Group"},        {37, 84, "Expression"},
    {38, 34, "HarpPedal"},    {39, 26, "MultiRest"},
    {40, 120, "GuitarFrame"}, {48, 30, "Jumper"},
    {49, 86, "TextJumper"},   {50, 114, "Ending"},
    {51, 120, "HitPoint"},    {64, 76, "Graphic"},
    {65, 76, "GraphicRect"},  {66, 78, "GraphicRoundRect"},
    {67, 76, "GraphicOval"},  {68, 76, "GraphicLine"},
    {69, 84, "GraphicCurve"}, {70, 76, "GraphicWedge"},
    {80, 36, "GraphicImage"}, {112, 44, "RawNote"},
    {128, 26, "Rest"},        {144, 44, "Note"},
    {170, 20, "AfterTouch"},  {171, 20, "Controller"},
    {172, 20, "PatchChange"}, {173, 20, "ChannelPressure"},
    {174, 20, "PitchBend"},   {175, 20, ""},
    {224, 56, "PartAlter"},   {228, 28, "LineBreak"},
    {255, 20, "EOB"},
};
} // namespace

TEST (ItemTypes, ConstructGivesEveryCodeItsFixedSizeAndName)
{
    for (const auto& row : kExpected)
    {
        // A fresh buffer per row matters, because construction keeps a size already stored and a
        // previous row's size would leak into the next.
        Scratch s;
        CScoreItem* item = ConstructItemByType (row.code, s.Item(), kMaxItemSize);
        ASSERT_NE (item, nullptr) << row.code;
        EXPECT_EQ (item->GetType(), row.code) << row.code;
        // Kinds whose defaults hold variable data (a text's terminator and font) grow past it.
        if (row.code == 12 || row.code == 29)
            EXPECT_GT (item->GetSize(), row.size) << row.code;
        else
            EXPECT_EQ (item->GetSize(), row.size) << row.code;
        // The fixed size excludes variable data, so it must match the table even for codes 12 and
        // 29, whose records are larger.
        EXPECT_EQ (FixedSizeOfType (*item), row.size) << row.code;
        EXPECT_EQ (item->Ops().GetTypeName (*item), juce::String (row.name)) << row.code;
        // The deleted mark is read through the bar-item view, so the page, system, staff, track
        // and bar rows below 9 are left out.
        if (row.code >= 9)
            EXPECT_FALSE (s.Bar()->IsDeleted()) << row.code;
    }
}

TEST (ItemTypes, UnlistedAndOutOfRangeCodesReviveAsDeletedBareRecords)
{
    // The last three do not fit in a byte. Cut down to one, -1 would become 255, the listed end
    // marker, yet it must still come out as deleted.
    for (int code : {5, 26 + 15, 41, 47, 52, 63, 71, 79, 200, 254, 300, -1, 1000})
    {
        Scratch s;
        CScoreItem* item = ConstructItemByType (code, s.Item(), kMaxItemSize);
        ASSERT_NE (item, nullptr);
        EXPECT_TRUE (s.Bar()->IsDeleted()) << code;
        EXPECT_EQ (item->GetSize(), kBarItemHeaderSize) << code; // walks can step over it
        EXPECT_FALSE (IsListedType (item->GetType())) << code;
        EXPECT_EQ (item->Ops().GetTypeName (*item), "") << code;
        EXPECT_EQ (FixedSizeOfType (*item), 0) << code;
        // A computed size below the header would stop a walk from advancing properly.
        EXPECT_GE (item->Ops().ComputeSize (*item), kBarItemHeaderSize) << code;
    }
}

TEST (ItemTypes, RevivalKeepsAStoredSizeAndGrowsAShortOne)
{
    Scratch s;
    // 60 exceeds the 50 bytes a beam needs and exactly fills the room given, so the stored size
    // has to survive.
    s.Item()->SetSize (60);
    s.Item()->SetType (16);
    ConstructItemByType (16, s.Item(), 60);
    EXPECT_EQ (s.Item()->GetSize(), 60);
    EXPECT_FALSE (s.Bar()->IsDeleted());

    // A 20-byte scratch record revived as a note takes the note's fixed size, the new
    // bytes zeroed.
    Scratch t;
    // The pattern separates zeroed bytes from untouched ones: growing from 20 to 44 must clear
    // bytes 20 to 43 and leave byte 44 at 0xAB.
    std::memset (t.bytes.data() + 20, 0xAB, 100);
    WriteEndMarker (t.Item());
    ConstructItemByType (144, t.Item(), kMaxItemSize);
    EXPECT_EQ (t.Item()->GetSize(), 44);
    for (int i = 20; i < 44; ++i)
        EXPECT_EQ (t.bytes[(size_t) i], 0) << i;
    EXPECT_EQ (t.bytes[44], 0xAB);
}

TEST (ItemTypes, ARecordThatDoesNotFitItsRoomReadsAsDeleted)
{
    Scratch s;
    s.Item()->SetSize (20);
    CScoreItem* item = ConstructItemByType (19, s.Item(), 40); // a hairpin needs 132
    ASSERT_NE (item, nullptr);
    EXPECT_TRUE (s.Bar()->IsDeleted());
    // The size must stay within the 40 bytes of room, or a walk would step past the end of the
    // data.
    EXPECT_LE (item->GetSize(), 40);
    // 12 bytes cannot hold even the 20-byte header, so there is no record to mark as deleted and
    // the result is null.
    EXPECT_EQ (ConstructItemByType (16, s.Item(), 12), nullptr);
}

TEST (ItemTypes, LegacyCodesResolveByKindByte)
{
    struct Case
    {
        int code, kind, newCode, size;
    };
    for (auto c : {Case{11, 9, 50, 114}, Case{11, 10, 50, 114}, Case{11, 8, 48, 30}, Case{11, 0, 49, 86},
                   Case{32, 0, 65, 76}, Case{32, 1, 66, 78}, Case{32, 4, 69, 84}, Case{32, 7, 64, 76}})
    {
        Scratch s;
        s.Item()->SetSize (20);
        s.Item()->SetType (c.code);
        // Byte 18 holds the kind and must be written before construction, which picks the new code
        // from it: code 11 with kind 8 becomes 48 and grows from 20 to 30 bytes.
        s.bytes[18] = (uint8_t) c.kind;
        // Before conversion the legacy handler still answers, and it names the record by its kind
        // byte.
        if (c.code == 11 && c.kind == 9)
            EXPECT_EQ (s.Item()->Ops().GetTypeName (*s.Item()), "FirstEnding");
        ConstructItemByType (c.code, s.Item(), kMaxItemSize);
        EXPECT_EQ (s.Item()->GetType(), c.newCode) << c.code << "/" << c.kind;
        EXPECT_EQ (s.Item()->GetSize(), c.size) << c.code << "/" << c.kind;
    }
    Scratch e;
    e.Item()->SetSize (20);
    e.bytes[18] = 9;
    // The type was not stored beforehand, so the code passed in is what selects the conversion.
    // The converted record then answers with the name of code 50.
    ConstructItemByType (11, e.Item(), kMaxItemSize);
    EXPECT_EQ (e.Item()->Ops().GetTypeName (*e.Item()), "Ending");
}

TEST (ItemTypes, TypeTests)
{
    EXPECT_TRUE (IsNoteOrRest (128));
    EXPECT_FALSE (IsNote (128));
    EXPECT_TRUE (IsNotatedRhythm (144));
    // 175 is the last MIDI data code, so 175 and 176 test the upper edge of the range.
    EXPECT_TRUE (IsMidiData (175));
    EXPECT_FALSE (IsMidiData (176));
    EXPECT_TRUE (IsJump (49));
    EXPECT_TRUE (IsGraphic (70));
    EXPECT_TRUE (IsTextItem (12));
    for (int t : {112, 128, 144, 16, 19, 21, 24, 27, 30, 31})
        EXPECT_TRUE (IsNoteBound (t)) << t;
    EXPECT_FALSE (IsNoteBound (20));
    // This name is an alias: code 19 itself reports "Crescendo".
    EXPECT_EQ (TypeCodeOfName ("Decrescendo"), 19);
    EXPECT_EQ (TypeCodeOfName ("Note"), 144);
    EXPECT_EQ (TypeCodeOfName ("Bogus"), -1);
    // Codes 13 and 175 have empty names, but looking up an empty name must not find them.
    EXPECT_EQ (TypeCodeOfName (""), -1);
}

TEST (ItemTypes, ClearKeepsSizeAndTypeAndZeroesScale)
{
    Scratch s;
    ConstructItemByType (144, s.Item(), kMaxItemSize);
    s.Item()->SetScale (75);
    s.Bar()->SetVoice (3);
    // Byte 40 is past the header and within the note's 44 bytes, so this shows that Clear also
    // wipes the kind's own data.
    s.bytes[40] = 9;
    s.Item()->Ops().Clear (*s.Item());
    EXPECT_EQ (s.Item()->GetSize(), 44);
    EXPECT_EQ (s.Item()->GetType(), 144);
    EXPECT_EQ (s.Item()->GetScale(), 0);
    EXPECT_EQ (s.Bar()->GetVoice(), 0);
    EXPECT_EQ (s.bytes[40], 0);
}
