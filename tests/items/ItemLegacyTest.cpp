// Item records of the older binary score files: the stored header, the flag bytes'
// bit order, the colour bytes of older versions and the checks against the bytes.

#include "items/Barre.h"
#include "items/Beam.h"
#include "items/Clef.h"
#include "items/Dynamic.h"
#include "items/Expression.h"
#include "items/HarpPed.h"
#include "items/Lyric.h"
#include "items/Tempo.h"
#include "items/Text.h"
#include "items/Tie.h"
#include "items/ItemLegacy.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/Ottava.h"
#include "items/RawNote.h"
#include "items/Jumper.h"
#include "items/Rest.h"
#include "items/Symbol.h"
#include "settings/ChunkReader.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

using namespace kantorel;

namespace
{
struct TState
{
    int version = 1056;
    bool oldMac = false;
};

class ItemLegacy : public ::testing::Test
{
protected:
    void Use (TState s)
    {
        auto& state = LegacyRead();
        state.Reset();
        state.fileVersion = s.version;
        state.oldMac = s.oldMac;
        state.pre40 = s.version < 1024;
    }
    void TearDown() override { LegacyRead().Reset(); }

    // A stored bar item: length, type, scale, flags A and B, clock, slot, the colour bytes
    // unless the state reads a file before 4.0, then the body.
    std::vector<uint8_t> Stored (int type, uint8_t flagsA, uint8_t flagsB, int clock, int slot, std::vector<uint8_t> body = {},
                                 int colour = 0, int offset = 0)
    {
        const bool colours = ! LegacyRead().pre40;
        const int bytes = 10 + (colours ? 2 : 0) + (int) body.size();
        std::vector<uint8_t> b { (uint8_t) ((bytes + 4) >> 8), (uint8_t) (bytes + 4), (uint8_t) type, 0, flagsA, flagsB,
                                 (uint8_t) (clock >> 8), (uint8_t) clock, (uint8_t) (slot >> 8), (uint8_t) slot };
        if (colours)
        {
            b.push_back ((uint8_t) colour);
            b.push_back ((uint8_t) offset);
        }
        b.insert (b.end(), body.begin(), body.end());
        return b;
    }
    CBarItem& Read (const std::vector<uint8_t>& bytes, int room = kMaxItemSize)
    {
        consumed = -1;
        return ReadLegacyBarItem (bytes.data(), (int) bytes.size(), scratch.data(), room, consumed);
    }
    alignas (8) std::array<uint8_t, kMaxItemSize> scratch {};
    int consumed = 0;
};
} // namespace

TEST_F (ItemLegacy, StoredFlagFieldsMoveFromTheTopBitsToTheBottomBits)
{
    struct TCase
    {
        uint8_t stored;
        std::initializer_list<int> widths;
        uint8_t current;
    };
    const TCase cases[] = {
        { 0x18, { 2, 1, 1, 4 }, 0x88 },          // expression: hasText set, type 8
        { 0x40, { 1, 1, 6 }, 0x02 },             // flags A: the second field
        { 0x80, { 1, 1, 6 }, 0x01 },             // flags A: the first field
        { 0x07, { 1, 1, 1, 1, 1, 3 }, 0xe0 },    // flags B: the voice
        { 0xa5, { 1, 1, 3, 3 }, (uint8_t) (0x01 | (4 << 2) | (5 << 5)) },
        { 0xff, { 1, 1, 1, 1, 1, 1, 2 }, 0xff },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (ConvertStoredBits (c.stored, c.widths), c.current) << (int) c.stored;
        EXPECT_EQ (StoreCurrentBits (c.current, c.widths), c.stored) << (int) c.stored;
    }
}

TEST_F (ItemLegacy, AStoredLengthOf16IsARecordOfSize20WithItsFieldsBigEndian)
{
    Use ({ 1056 });
    auto& item = Read (Stored (ItemType::kController, 0, 0x02 /* voice 2 */, 0x01e0, 0x0203, {}, 5, 3));
    EXPECT_EQ (consumed, 12);
    EXPECT_EQ (item.size, 20);
    EXPECT_EQ (item.type, ItemType::kController);
    EXPECT_EQ (item.clock, 480);
    EXPECT_EQ (item.slot, 0x0203);
    EXPECT_EQ (item.GetVoice(), 2);
    EXPECT_EQ (item.colour, 5);
    EXPECT_EQ (item.playOffset, 3);
}

TEST_F (ItemLegacy, FlagsAOfTheSecondFieldMuteTheItemAndTheStaffIsCleared)
{
    Use ({ 1056 });
    auto& item = Read (Stored (ItemType::kClef, 0x40 | 0x1c /* staff bits */, 0, 0, 0, { 0, 0, 0, 0 }));
    EXPECT_TRUE (item.IsMuted());
    EXPECT_EQ (item.GetStaff(), 0);
    EXPECT_EQ (item.size, 24);
}

TEST_F (ItemLegacy, RecordsBeforeVersion4GainTheColourBytes)
{
    Use ({ 800 });
    // A clef body of 4 bytes: its kind, position and the offset of 12 old units.
    auto& item = Read (Stored (ItemType::kClef, 0, 0, 0, 0, { 2, 0, 0, 12 }));
    EXPECT_EQ (consumed, 14);
    EXPECT_EQ (item.size, 24);
    EXPECT_EQ (item.colour, 0);
    EXPECT_EQ (item.playOffset, 0);
    EXPECT_EQ (item.Bytes()[20], 2); // the body lands behind the colour bytes
}

TEST_F (ItemLegacy, FilesBefore3KeepTheFirstFlagAndMuteFromTheSecond)
{
    Use ({ 600 });
    // Stored flags A with the first two fields set.
    auto& item = Read (Stored (ItemType::kClef, 0xc0, 0, 0, 0, { 0, 0, 0, 0 }));
    EXPECT_TRUE (item.IsMuted());
    EXPECT_EQ (item.flags1 & 0x01, 0x01);
    EXPECT_EQ (item.flags1 & ~0x01, 0);
}

TEST_F (ItemLegacy, OldMacFilesBefore3InsertTheColourBytesAndKeepMidiDataBytes)
{
    Use ({ 600, true });
    auto& controller = Read (Stored (ItemType::kController, 0, 0, 0, 0x0740));
    // The slot holds two data bytes in their stored order.
    EXPECT_EQ (controller.Bytes()[offsetof (CBarItem, slot)], 0x07);
    EXPECT_EQ (controller.Bytes()[offsetof (CBarItem, slot) + 1], 0x40);
    EXPECT_EQ (controller.size, 20);

    // Two bytes open at the colour position: the stored offset (12 old units) moves to
    // the present offset field.
    auto& clef = static_cast<CClef&> (Read (Stored (ItemType::kClef, 0, 0, 0, 0, { 0, 12 })));
    EXPECT_EQ (clef.hOffset, 50);
    EXPECT_EQ (clef.size, CClef::kSize);
}

TEST_F (ItemLegacy, AnOttavaComesToTheCurrentLayout)
{
    Use ({ 1056 });
    std::vector<uint8_t> body (COttava::kSize - kBarItemHeaderSize, 0);
    body[0] = 0x01; // stored kind in the low bits
    body[2] = 0;
    body[3] = 72; // old units
    auto& item = Read (Stored (ItemType::kOttava, 0, 0, 0, 0, body));
    const auto& ottava = static_cast<const COttava&> (item);
    EXPECT_EQ (ottava.OttavaType(), 1);
    EXPECT_EQ (ottava.vOffset, 300);
    EXPECT_EQ (item.size, COttava::kSize);
}

TEST_F (ItemLegacy, LengthsAndTypesThatDoNotFitAreFormatErrors)
{
    Use ({ 1056 });
    auto past = Stored (ItemType::kClef, 0, 0, 0, 0, { 0, 0, 0, 0 });
    past.resize (past.size() - 1);
    auto type7 = Stored (7, 0, 0, 0, 0);
    auto type200 = Stored (200, 0, 0, 0, 0);
    auto negative = Stored (ItemType::kClef, 0, 0, 0, 0);
    negative[0] = 0xff;
    auto shortFields = Stored (ItemType::kClef, 0, 0, 0, 0);
    shortFields[1] = 8; // fewer bytes than the bar-item fields
    const std::vector<uint8_t> cases[] = { past, type7, type200, negative, shortFields, { 0, 16 } };
    for (const auto& c : cases)
    {
        LegacyRead().openError = 0;
        EXPECT_THROW (Read (c), TError);
        EXPECT_EQ (LegacyRead().openError, kErrorFormat);
    }
    // A record larger than the room it may use.
    EXPECT_THROW (Read (Stored (ItemType::kOttava, 0, 0, 0, 0, std::vector<uint8_t> (78)), 60), TError);
}

TEST_F (ItemLegacy, InsertBytesOpensZeroBytesWithinTheRoom)
{
    alignas (8) std::array<uint8_t, 64> bytes {};
    auto& item = *reinterpret_cast<CBarItem*> (bytes.data());
    item.Init (ItemType::kClef, 24);
    bytes[20] = 9;
    InsertBytes (item, 20, 2, 64);
    EXPECT_EQ (item.size, 26);
    EXPECT_EQ (bytes[20], 0);
    EXPECT_EQ (bytes[22], 9);
    EXPECT_THROW (InsertBytes (item, 20, 40, 64), TError); // past the room
    EXPECT_THROW (InsertBytes (item, 30, 2, 64), TError);  // behind the record
    EXPECT_THROW (InsertBytes (item, 4, 2, 64), TError);   // inside the header
    EXPECT_EQ (item.size, 26);
}

namespace
{
// An old expression record after its stored fields came to machine order: kind k, the
// int32 at 36 from its lowest byte up, the text at 46.
CExpression& OldExpression (std::array<uint8_t, kMaxItemSize>& scratch, int k, std::array<uint8_t, 4> b, const char* text = nullptr)
{
    scratch.fill (0);
    auto& e = *reinterpret_cast<CExpression*> (scratch.data());
    e.Init (ItemType::kExpression, 84);
    e.SetKind (k);
    std::memcpy (scratch.data() + 36, b.data(), 4);
    if (text != nullptr)
    {
        e.SetFlag1 (0x08, true);
        std::strcpy (reinterpret_cast<char*> (scratch.data()) + 46, text);
    }
    return e;
}
} // namespace

TEST_F (ItemLegacy, OldExpressionsBecomeTempoControllerAndVoiceChanges)
{
    Use ({ 512 });
    auto& tempo = OldExpression (scratch, 1, { 80, 0, 120, 0 });
    tempo.Ops().UpgradeLegacyData (tempo, 512);
    EXPECT_EQ (tempo.GetKind(), 1);
    EXPECT_EQ (tempo.startTempo, 8000);
    EXPECT_EQ (tempo.endTempo, 12000);
    // A tempo past 16 bits holds at the largest.
    auto& fast = OldExpression (scratch, 1, { 0x10, 0x27, 0, 0 });
    fast.Ops().UpgradeLegacyData (fast, 512);
    EXPECT_EQ (fast.startTempo, 32767);

    Use ({ 1056 });
    auto& controller = OldExpression (scratch, 2, { 6, 5, 4, 3 });
    controller.Ops().UpgradeLegacyData (controller, 1024);
    EXPECT_EQ (controller.GetKind(), 2);
    EXPECT_EQ (controller.data.bank, 6);
    EXPECT_EQ (controller.data.prgChg, 7);
    EXPECT_EQ (controller.data.ctrlNum, 4);
    EXPECT_EQ (controller.data.ctrlValue, 4);
    EXPECT_EQ (controller.data.ksVelocity, 1);
    EXPECT_EQ (controller.enclosure.thickness, 16);

    Use ({ 800 });
    auto& voice = OldExpression (scratch, 5, { 13, 12, 11, 10 });
    voice.Ops().UpgradeLegacyData (voice, 800);
    EXPECT_EQ (voice.GetKind(), 2);
    EXPECT_EQ (voice.data.voiceSlot, 12);

    auto& other = OldExpression (scratch, 8, { 1, 2, 3, 4 });
    other.Ops().UpgradeLegacyData (other, 1024);
    EXPECT_EQ (other.GetKind(), 0);
    EXPECT_EQ (other.startTempo, 12000);
}

TEST_F (ItemLegacy, OldExpressionTextsMoveBehindThePresentRecord)
{
    Use ({ 1056 });
    auto& two = OldExpression (scratch, 0, {}, "\xc3\xa9");
    two.size = 84 + 4;
    two.Ops().UpgradeLegacyData (two, 1024);
    EXPECT_EQ (two.size, 88);
    EXPECT_STREQ (two.TextBytes(), "\xc3\xa9");
    auto& none = OldExpression (scratch, 0, {});
    none.Ops().UpgradeLegacyData (none, 1024);
    EXPECT_EQ (none.size, 86);
    // A text cut by the record's end never ends on a partial character.
    auto& cut = OldExpression (scratch, 0, {}, "ab\xc3\xa9");
    cut.size = 46 + 3;
    cut.Ops().UpgradeLegacyData (cut, 1024);
    EXPECT_STREQ (cut.TextBytes(), "ab");
}

TEST_F (ItemLegacy, StoredExpressionFlagsAndDynamicsComeToThePresentFields)
{
    Use ({ 1056 });
    std::vector<uint8_t> body (84 - kBarItemHeaderSize, 0);
    body[1] = 24; // hOffset 24 old units
    body[32 - 20] = 0x18;
    auto& e = static_cast<CExpression&> (Read (Stored (ItemType::kExpression, 0, 0, 0, 0, body)));
    EXPECT_EQ (e.hOffset, 100);
    EXPECT_TRUE (e.HasText());
    EXPECT_EQ (e.GetKind(), 0); // kind 8 is no playback kind

    // v = -96 old units, flags: all voices, play type 2, index 3; value 90; h 12; ctrl, voice.
    const uint8_t flags = StoreCurrentBits ((uint8_t) (0x01 | 0x04 | (3 << 4)), { 1, 1, 1, 1, 4 });
    auto& d = static_cast<CDynamic&> (Read (Stored (ItemType::kDynamic, 0, 0, 0, 0, { 0xff, 0xa0, flags, 90, 0, 12, 11, 2 })));
    EXPECT_EQ (d.size, CDynamic::kSize);
    EXPECT_EQ (d.vOffset, -400 - 400);
    EXPECT_EQ (d.hOffset, 50 + 75);
    EXPECT_EQ (d.value, 90);
    EXPECT_EQ (d.allVoices, 1);
    EXPECT_EQ (d.index, 3);
    EXPECT_EQ (d.playType, 1);
    EXPECT_EQ (d.ctrl, 11);
    EXPECT_EQ (d.voiceNum, 2);
}

TEST_F (ItemLegacy, TiesAndHarpPedalsComeToThePresentLayout)
{
    Use ({ 1056 });
    // The old tie: shape flags (above, dashed), the second byte, four numbers, four
    // offsets and the height, all big-endian; no line style.
    std::vector<uint8_t> body { StoreCurrentBits (0x03, { 1, 1, 3, 3 }), 0, 0, 3, 0, 4, 0, 1, 2, 0, 0, 12, 0, 0, 0, 0, 0, 0, 0, 24 };
    body.resize (50 - kBarItemHeaderSize);
    auto& tie = static_cast<CTie&> (Read (Stored (ItemType::kTie, 0, 0, 0, 0, body)));
    EXPECT_EQ (tie.size, CTie::kSize);
    EXPECT_EQ (tie.dirStaves & 0x03, 0x01); // above kept, the dashed bit became the style
    EXPECT_EQ (tie.style, 2);
    EXPECT_EQ (tie.startSPos, 3);
    EXPECT_EQ (tie.endBar, 1);
    EXPECT_EQ (tie.endSlot, 512);
    EXPECT_EQ (tie.startHOffset, 50);
    EXPECT_EQ (tie.height, 115);

    auto& pedal = static_cast<CHarpPed&> (Read (Stored (ItemType::kHarpPedal, 0, 0, 0, 0, { 0, 6, 0xff, 0xfa })));
    EXPECT_EQ (pedal.hOffset, 25);
    EXPECT_EQ (pedal.vOffset, -25);
}

TEST_F (ItemLegacy, TempoMarksComeToThePresentLayout)
{
    Use ({ 1056 });
    std::vector<uint8_t> body (CTempo::kSize - kBarItemHeaderSize, 0);
    body[0] = StoreCurrentBits ((uint8_t) (CTempo::kShowText | CTempo::kHasDot | (3 << 4)), { 1, 1, 1, 1, 4 });
    body[4] = 0x2e, body[5] = 0xe0; // 12000
    body[6] = 0, body[7] = 24;      // hOffset, old units
    body[12] = 0, body[13] = 14;    // font size
    auto& tempo = static_cast<CTempo&> (Read (Stored (ItemType::kTempo, 0, 0, 0, 0, body)));
    EXPECT_TRUE (tempo.Has (CTempo::kShowText));
    EXPECT_TRUE (tempo.Has (CTempo::kHasDot));
    EXPECT_FALSE (tempo.Has (CTempo::kShowMetro));
    EXPECT_EQ (tempo.flags >> 4, 3);
    EXPECT_EQ (tempo.displayedValue, 12000);
    EXPECT_EQ (tempo.hOffset, 100);
    EXPECT_EQ (tempo.font.size, 14);
    EXPECT_EQ (tempo.size, CTempo::kSize);
}

namespace
{
// A stored mark: its big-endian length, the old kind, the flag byte with its fields from
// bit 7 down, the offsets in old units, and zero bytes up to the length.
std::vector<uint8_t> StoredMark (int kind, uint8_t currentFlags, int h, int v, int length = 40)
{
    std::vector<uint8_t> m ((size_t) length, 0);
    m[0] = (uint8_t) (length >> 8), m[1] = (uint8_t) length;
    m[2] = (uint8_t) kind;
    m[3] = StoreCurrentBits (currentFlags, { 1, 1, 1, 1, 2, 2 });
    m[4] = (uint8_t) (h >> 8), m[5] = (uint8_t) h, m[6] = (uint8_t) (v >> 8), m[7] = (uint8_t) v;
    return m;
}
} // namespace

TEST_F (ItemLegacy, RestsBringTheirRhythmBytesAndMarksToThePresentLayout)
{
    struct Case
    {
        int oldKind, kind, storedLength, length;
    };
    // Kinds 7 to 47 move up by one, 48 becomes 7; each mark takes its kind's size.
    for (const Case c : { Case { 38, 39, 40, 40 }, Case { 48, 7, 40, 40 }, Case { 30, 31, 40, 44 }, Case { 1, 1, 40, 54 },
                          Case { 70, 70, 50, 46 } })
    {
        Use ({ 1056 });
        const uint8_t rhythm = CRawHead::kIsRhythmic | (1 << 6); // one dot
        const uint8_t value = (uint8_t) ((4 << 4) | (2 << 1)); // a quarter, two marks
        std::vector<uint8_t> body { 0, 0, StoreCurrentBits (rhythm, { 1, 1, 1, 1, 1, 1, 2 }), StoreCurrentBits (value, { 1, 3, 4 }), 2, 0 };
        for (const auto& m : { StoredMark (c.oldKind, TNoteMark::kDrawAbove, 24, -12, c.storedLength), StoredMark (40, 0, 0, 6) })
            body.insert (body.end(), m.begin(), m.end());
        auto& rest = static_cast<CRest&> (Read (Stored (ItemType::kRest, 0, 0, 0, 0, body)));
        SCOPED_TRACE (c.oldKind);
        EXPECT_EQ (rest.GetIndex(), 4);
        EXPECT_EQ (rest.GetNumDots(), 1);
        EXPECT_TRUE (rest.HasRhythm (CRawHead::kIsRhythmic));
        EXPECT_EQ (rest.sPos, 2);
        ASSERT_EQ (rest.GetMarkCount(), 2);
        const auto* first = rest.GetMark (0);
        const auto* second = rest.GetMark (1);
        ASSERT_NE (first, nullptr);
        ASSERT_NE (second, nullptr);
        EXPECT_EQ (first->kind, c.kind);
        EXPECT_EQ (first->length, c.length);
        EXPECT_TRUE (first->Has (TNoteMark::kDrawAbove));
        EXPECT_EQ (first->hOffset, 100);
        EXPECT_EQ (first->vOffset, c.kind <= 2 ? -50 + 75 : -50);
        EXPECT_EQ (second->kind, 41);
        EXPECT_EQ (second->vOffset, 25);
        EXPECT_EQ (rest.size, CRest::kFixedPart + c.length + 40);
    }
}

TEST_F (ItemLegacy, AStoredMarkPastItsRecordEndsTheMarks)
{
    Use ({ 1056 });
    std::vector<uint8_t> body { 0, 0, 0, StoreCurrentBits (3 << 1, { 1, 3, 4 }), 0, 0 }; // three marks
    const auto good = StoredMark (39, 0, 0, 0);
    body.insert (body.end(), good.begin(), good.end());
    auto bad = StoredMark (40, 0, 0, 0);
    bad[0] = 0x7f; // a length past the record
    body.insert (body.end(), bad.begin(), bad.end());
    auto& rest = static_cast<CRest&> (Read (Stored (ItemType::kRest, 0, 0, 0, 0, body)));
    EXPECT_EQ (rest.GetMarkCount(), 1);
    EXPECT_EQ (rest.size, CRest::kFixedPart + 40);
}

namespace
{
void Put16 (std::vector<uint8_t>& b, int v)
{
    b.push_back ((uint8_t) (v >> 8));
    b.push_back ((uint8_t) v);
}
void Put32 (std::vector<uint8_t>& b, int v)
{
    Put16 (b, v >> 16);
    Put16 (b, v);
}
// An old text body: flags (enclosure, single font, centred, system text), the location
// byte, four old coordinates, the enclosure, the page number, the Latin-1 text, then one
// font or the runs and lines.
std::vector<uint8_t> StoredTextBody (const std::string& text, bool single, int textBytes = -1)
{
    std::vector<uint8_t> b { StoreCurrentBits ((uint8_t) (0x01 | (single ? 0x04 : 0) | (1 << 3) | (1 << 5)), { 1, 1, 1, 2, 3 }), (uint8_t) ((1 << 5) | (3 << 2) | 2) };
    Put32 (b, 24), Put32 (b, 12), Put32 (b, 0), Put32 (b, 48);
    b.push_back (1), b.push_back (0);
    Put16 (b, 6), Put16 (b, 12), Put16 (b, 3), Put16 (b, 4), Put16 (b, 16);
    Put16 (b, 2);
    const int n = (int) (text.size() + 2) & ~1;
    Put16 (b, textBytes >= 0 ? textBytes : n);
    for (const char c : text)
        b.push_back ((uint8_t) c);
    b.resize (b.size() + (size_t) n - text.size(), 0);
    if (single)
    {
        Put16 (b, 3), Put16 (b, 20), b.push_back (1), b.push_back (0);
        return b;
    }
    Put16 (b, 2);
    for (const int start : { 0, 2 })
        Put16 (b, start), Put16 (b, 3), Put16 (b, 20 + start), b.push_back (0), b.push_back (0);
    Put16 (b, 1);
    Put16 (b, 0), Put16 (b, 400), Put16 (b, 100), Put16 (b, 80);
    return b;
}
} // namespace

TEST_F (ItemLegacy, TextsComeToThePresentRecordWithTheirFontsScaledByTheFileVersion)
{
    struct Case
    {
        int version, fontSize, lineHeight;
    };
    // Files before 5.0 scale sizes by 0.7 and line heights by 0.8 (5.0 itself reads as 4.2).
    for (const Case c : { Case { 1056, 14, 80 }, Case { 768, 14, 80 }, Case { 1290, 20, 100 } })
    {
        SCOPED_TRACE (c.version);
        Use ({ c.version });
        auto& text = static_cast<CText&> (Read (Stored (ItemType::kText, 0, 0, 0, 0, StoredTextBody ("Caf\xe9", true))));
        EXPECT_EQ (text.GetText(), juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9")));
        EXPECT_EQ (text.showEnclosure, 1);
        EXPECT_EQ (text.noStyles, 1);
        EXPECT_EQ (text.align, 1);
        EXPECT_EQ (text.textType, 1);
        EXPECT_EQ (text.location, 3);
        EXPECT_EQ (text.pageAlign, 2);
        EXPECT_EQ (text.chordText, 1);
        EXPECT_EQ (text.hOffset, 100);
        EXPECT_EQ (text.vOffset, 50 + 50);
        EXPECT_EQ (text.boxWidth, 0);
        EXPECT_EQ (text.boxHeight, 150);
        EXPECT_EQ (text.enclosure.kind, 1);
        EXPECT_EQ (text.enclosure.widthMargin, 25);
        EXPECT_EQ (text.enclosure.heightMargin, 50);
        EXPECT_EQ (text.enclosure.xOffset, 0);
        EXPECT_EQ (text.enclosure.thickness, 16);
        EXPECT_EQ (text.pageNumber, 2);
        EXPECT_EQ (text.sequenceStart, -1);
        EXPECT_EQ (text.GetSingleFont().family, 3);
        EXPECT_EQ (text.GetSingleFont().size, c.fontSize);
        EXPECT_EQ (text.GetSingleFont().style, 1);
        EXPECT_EQ (text.size, text.ComputeSize());

        auto& styled = static_cast<CText&> (Read (Stored (ItemType::kText, 0, 0, 0, 0, StoredTextBody ("abcd", false))));
        EXPECT_EQ (styled.GetText(), "abcd");
        ASSERT_EQ (styled.GetStyleCount(), 2);
        EXPECT_EQ (styled.GetStyle (1).startPosition, 2);
        EXPECT_EQ (styled.GetStyle (0).font.size, c.fontSize);
        ASSERT_EQ (styled.GetBreakCount(), 1);
        EXPECT_EQ (styled.GetBreak (0).width, 400);
        EXPECT_EQ (styled.GetBreak (0).height, c.lineHeight);
        EXPECT_EQ (styled.size, styled.ComputeSize());
    }
}

TEST_F (ItemLegacy, TextLengthsAndCountsPastTheRecordAreFormatErrors)
{
    Use ({ 1056 });
    auto longText = StoredTextBody ("ab", true, 400);
    auto manyRuns = StoredTextBody ("ab", false);
    manyRuns[38] = 0x10; // 4096 runs
    for (const auto& body : { longText, manyRuns })
    {
        LegacyRead().openError = 0;
        EXPECT_THROW (Read (Stored (ItemType::kText, 0, 0, 0, 0, body)), TError);
        EXPECT_EQ (LegacyRead().openError, kErrorFormat);
    }
    // A stored record above the largest the old program wrote is read as an empty text.
    auto huge = StoredTextBody ("ab", true);
    huge.resize (4200, 0);
    auto& text = static_cast<CText&> (Read (Stored (ItemType::kText, 0, 0, 0, 0, huge)));
    EXPECT_TRUE (text.GetText().isEmpty());
    EXPECT_EQ (text.size, text.ComputeSize());
}

TEST_F (ItemLegacy, LyricsBringTheirFieldsAndLatin1SyllableToThePresentRecord)
{
    Use ({ 1056 });
    // Flags (dash, text), two notes, offsets in old units, the numbers and font big-endian,
    // then the syllable.
    std::vector<uint8_t> body { StoreCurrentBits (0x01 | 0x08, { 1, 1, 1, 1, 1, 1, 2 }), 2 };
    Put16 (body, 24), Put16 (body, -12), Put16 (body, 30), Put16 (body, 1), Put16 (body, 4), Put16 (body, 2);
    Put16 (body, 5), Put16 (body, 11), body.push_back (2), body.push_back (0);
    body.resize (CLyric::kFixedSize - kBarItemHeaderSize, 0);
    for (const int c : { (int) 'f', 0xfc, (int) 'r', 0 })
        body.push_back ((uint8_t) c);
    auto& lyric = static_cast<CLyric&> (Read (Stored (ItemType::kLyric, 0, 0, 0, 0, body)));
    EXPECT_TRUE (lyric.HasFlag (CLyric::kIsDash));
    EXPECT_EQ (lyric.numNotes, 2);
    EXPECT_EQ (lyric.hOffset, 100);
    EXPECT_EQ (lyric.vOffset, -50);
    EXPECT_EQ (lyric.dashOffset, 30);
    EXPECT_EQ (lyric.endBar, 1);
    EXPECT_EQ (lyric.verse, 2);
    EXPECT_EQ (lyric.font.family, 5);
    EXPECT_EQ (lyric.GetText(), juce::String (juce::CharPointer_UTF8 ("f\xc3\xbcr")));
    EXPECT_EQ (lyric.dataLength, 6);
    EXPECT_EQ (lyric.size, CLyric::kFixedSize + 6);

    // A stored length past the record.
    body[10] = 0x10;
    LegacyRead().openError = 0;
    EXPECT_THROW (Read (Stored (ItemType::kLyric, 0, 0, 0, 0, body)), TError);
    EXPECT_EQ (LegacyRead().openError, kErrorFormat);
}

namespace
{
void Put16Le (std::vector<uint8_t>& b, int v)
{
    b.push_back ((uint8_t) v);
    b.push_back ((uint8_t) (v >> 8));
}
// A version-2 item record: little-endian size, type, scale, the two flag bytes (mute bit
// 1 of the first; hidden bit 4 and voice bits 5-7 of the second), clock, slot, the body.
std::vector<uint8_t> OldRecord (int type, uint8_t flagsA, uint8_t flagsB, int clock, int slot, const std::vector<uint8_t>& body)
{
    std::vector<uint8_t> b;
    Put16Le (b, 10 + (int) body.size());
    b.push_back ((uint8_t) type);
    b.push_back (0);
    b.push_back (flagsA);
    b.push_back (flagsB);
    Put16Le (b, clock);
    Put16Le (b, slot);
    b.insert (b.end(), body.begin(), body.end());
    return b;
}
} // namespace

TEST_F (ItemLegacy, Version2RecordsTakeTheirHeaderFields)
{
    const auto old = OldRecord (ItemType::kClef, 0x02, 0x10 | (3 << 5), 480, 700, { 1, 2, 3, 4 });
    auto& clef = ConvertOldRecord (old.data(), (int) old.size(), scratch.data(), kMaxItemSize, consumed);
    EXPECT_EQ (consumed, 14);
    EXPECT_EQ (clef.type, ItemType::kClef);
    EXPECT_TRUE (clef.IsMuted());
    EXPECT_TRUE (clef.IsHidden());
    EXPECT_EQ (clef.GetVoice(), 3);
    EXPECT_EQ (clef.clock, 480);
    EXPECT_EQ (clef.slot, 700);
    EXPECT_EQ (clef.size, CClef::kSize);

    const std::vector<uint8_t> end { 4, 0, 255, 0 };
    EXPECT_TRUE (ConvertOldRecord (end.data(), 4, scratch.data(), kMaxItemSize, consumed).IsEndMarker());
    const auto unknown = OldRecord (200, 0, 0, 0, 0, {});
    EXPECT_TRUE (ConvertOldRecord (unknown.data(), (int) unknown.size(), scratch.data(), kMaxItemSize, consumed).IsDeleted());
}

TEST_F (ItemLegacy, Version2RestsTakeTheirRhythmPositionLinesAndStaff)
{
    const uint8_t rhythm = CRawHead::kIsRhythmic | (1 << 6);
    const auto old = OldRecord (ItemType::kRest, 0, 0, 0, 0, { 0, 0, rhythm, (uint8_t) ((4 << 4) | (1 << 1)), (uint8_t) -4, (uint8_t) (0x03 | (2 << 5)) });
    auto& rest = static_cast<CRest&> (ConvertOldRecord (old.data(), (int) old.size(), scratch.data(), kMaxItemSize, consumed));
    EXPECT_EQ (rest.GetIndex(), 4);
    EXPECT_EQ (rest.GetNumDots(), 1);
    EXPECT_EQ (rest.sPos, -4);
    EXPECT_TRUE (rest.HasLine (CRest::kSlurIn));
    EXPECT_TRUE (rest.HasLine (CRest::kSlurOut));
    EXPECT_EQ (rest.GetStaff(), 2);
    EXPECT_EQ (rest.GetMarkCount(), 0); // a rest takes no marks from the old record
    EXPECT_EQ (rest.size, CRest::kFixedPart);
}

TEST_F (ItemLegacy, Version2NotesTakeTheirHeadsAndMarksAtThePresentSizes)
{
    std::vector<uint8_t> body { 3, 2, CRawHead::kIsRhythmic | CRawHead::kHasTuplet, (uint8_t) ((5 << 4) | (2 << 1)), 1 | (2 << 1), CRawNote::kWasRecorded, CRawNote::kStartSlur, 2 };
    for (const int pitch : { 60, 64 })
    {
        std::vector<uint8_t> head (16, 0);
        head[0] = 0x02 | (1 << 2); // selected, head type 1
        head[1] = 0x08;            // tie out
        head[5] = (uint8_t) (pitch - 60);
        head[7] = (uint8_t) pitch;
        head[12] = 0xe0, head[13] = 0x01; // 480 clocks
        body.insert (body.end(), head.begin(), head.end());
    }
    // A trill (kind 1) drawn above and a mark of old kind 48, each of 40 bytes.
    for (const int kind : { 1, 48 })
    {
        std::vector<uint8_t> mark (40, 0);
        mark[0] = 40;
        mark[2] = (uint8_t) kind;
        mark[3] = TNoteMark::kDrawAbove;
        mark[6] = 10;
        body.insert (body.end(), mark.begin(), mark.end());
    }
    const auto old = OldRecord (ItemType::kNote, 0, 1 << 5, 960, 512, body);
    auto& note = static_cast<CRawNote&> (ConvertOldRecord (old.data(), (int) old.size(), scratch.data(), kMaxItemSize, consumed));
    EXPECT_EQ (note.GetVoice(), 1);
    EXPECT_EQ (note.tupletTop, 3);
    EXPECT_EQ (note.GetIndex(), 5);
    EXPECT_TRUE (note.IsStemUp());
    EXPECT_EQ (note.GetStemHeight(), 2);
    EXPECT_TRUE (note.IsRecorded());
    EXPECT_TRUE (note.IsSlurStart());
    ASSERT_EQ (note.headCount, 2);
    EXPECT_EQ (note.Head (1).pitch, 64);
    EXPECT_EQ (note.Head (1).sPos, 4);
    EXPECT_EQ (note.Head (0).GetHeadType(), 1);
    EXPECT_FALSE (note.Head (0).IsSelected());
    EXPECT_TRUE (note.Head (0).TieOut());
    EXPECT_EQ (note.Head (0).clocks, 480);
    ASSERT_EQ (note.GetMarkCount(), 2);
    EXPECT_EQ (note.GetMark (0)->kind, 1);
    EXPECT_EQ (note.GetMark (0)->length, 54);
    EXPECT_EQ (note.GetMark (0)->vOffset, 10 + 75);
    EXPECT_EQ (note.GetMark (1)->kind, 7);
    EXPECT_EQ (note.GetMark (1)->vOffset, 10);
    EXPECT_EQ (note.size, CRawNote::kFixedPart + 2 * 16 + 54 + 40);
    EXPECT_EQ (note.size, note.ComputeSize());
}

TEST_F (ItemLegacy, Version2BeamsOpenTheFieldsTheOldLayoutLacked)
{
    // A tremolo beam over two segments: flags, staff flags, count, first secondary, the
    // two positions, then the segments of 16 bytes.
    std::vector<uint8_t> body { CBeam::kIsTremolo | CBeam::kBroken, 0, 2, 1, (uint8_t) -2, 3 };
    for (const int slot : { 100, 300 })
    {
        std::vector<uint8_t> part (16, 0);
        part[4] = (uint8_t) slot, part[5] = (uint8_t) (slot >> 8);
        body.insert (body.end(), part.begin(), part.end());
    }
    const auto old = OldRecord (ItemType::kBeam, 0, 0, 0, 100, body);
    auto& beam = static_cast<CBeam&> (ConvertOldRecord (old.data(), (int) old.size(), scratch.data(), kMaxItemSize, consumed));
    EXPECT_EQ (beam.slot, 100);
    EXPECT_EQ (beam.colour, 0);
    EXPECT_EQ (beam.segmentCount, 2);
    EXPECT_EQ (beam.startSPos, -2);
    EXPECT_EQ (beam.endSPos, 3);
    EXPECT_EQ (beam.tremoloNotes, 2);
    EXPECT_FALSE (beam.Has (CBeam::kBroken));
    EXPECT_EQ (beam.firstPart.startSlot, 100);
    EXPECT_EQ (reinterpret_cast<const TBeamPart*> (beam.Bytes() + CBeam::kFixedPart + 16)->startSlot, 300);
    EXPECT_EQ (beam.size, CBeam::kFixedPart + 2 * CBeam::kPartSize);
}

TEST_F (ItemLegacy, Version2RecordsThatDoNotFitAreFormatErrors)
{
    auto odd = OldRecord (ItemType::kClef, 0, 0, 0, 0, { 1 });
    auto past = OldRecord (ItemType::kClef, 0, 0, 0, 0, { 1, 2 });
    past.pop_back();
    auto tiny = OldRecord (ItemType::kClef, 0, 0, 0, 0, {});
    tiny[0] = 8;
    auto heads = OldRecord (ItemType::kNote, 0, 0, 0, 0, { 0, 0, 1, 4 << 4, 1, 0, 0, 3 }); // three heads, none stored
    auto segments = OldRecord (ItemType::kBeam, 0, 0, 0, 0, { 0, 0, 4, 0, 0, 0 });        // four segments, none stored
    auto restShort = OldRecord (ItemType::kRest, 0, 0, 0, 0, { 0, 0 });
    const std::vector<uint8_t> cases[] = { odd, past, tiny, heads, segments, restShort, { 10, 0 } };
    for (const auto& c : cases)
    {
        LegacyRead().openError = 0;
        EXPECT_THROW (ConvertOldRecord (c.data(), (int) c.size(), scratch.data(), kMaxItemSize, consumed), TError);
        EXPECT_EQ (LegacyRead().openError, kErrorFormat);
    }
}

TEST_F (ItemLegacy, BarresTakeTheirFretAndFlagsFromTheirStoredPlaces)
{
    Use ({ 1056 });
    // The tie-family fields, the bend fields, the playback record, then the fret byte
    // (rotated by three bits) and the flag byte with its fields from bit 7 down.
    std::vector<uint8_t> body (18 + 10 + 32, 0);
    body[18 + 6] = 0, body[18 + 7] = 24; // the text offset, old units
    body.push_back (0x0c); // fret 12 (bits 3-7) as stored
    body.push_back (StoreCurrentBits ((uint8_t) (0x01 | (2 << 2) | (3 << 5)), { 1, 1, 3, 3 }));
    body.resize (92 - kBarItemHeaderSize - 2, 0);
    auto& barre = static_cast<CBarre&> (Read (Stored (ItemType::kBarre, 0, 0, 0, 0, body)));
    EXPECT_EQ (barre.size, CBarre::kSize);
    EXPECT_EQ (barre.Fret(), 12);
    EXPECT_TRUE (barre.ShowsBrackets());
    EXPECT_EQ (barre.LineType(), 2);
    EXPECT_EQ (barre.Style(), 3);
    EXPECT_EQ (barre.txHOffset, 100);
    EXPECT_EQ (barre.numMidPoints, 0);
}

TEST_F (ItemLegacy, LateFixupsOfSymbolsAndTextJumpsFollowTheLoadedFilesVersion)
{
    // The reader's fix-up level is 1024 for every file from 4.0 on: files from 5.0 on
    // keep their font sizes and offsets (5.0 itself reads as 4.2).
    struct Case
    {
        int version, fontSize, segnoVOffset;
    };
    for (const Case c : { Case { 1290, 20, 0 }, Case { 1056, 14, 77 } })
    {
        SCOPED_TRACE (c.version);
        Use ({ c.version });
        scratch.fill (0);
        auto& symbol = *reinterpret_cast<CSymbol*> (scratch.data());
        symbol.Init (ItemType::kSymbol, CSymbol::kFixedSize);
        symbol.font.size = 20;
        symbol.Ops().UpgradeLegacyData (symbol, 1024);
        EXPECT_EQ (symbol.font.size, c.fontSize);

        scratch.fill (0);
        auto& jump = *reinterpret_cast<CTextJumper*> (scratch.data());
        jump.Init (ItemType::kTextJumper, CTextJumper::kFixedSize);
        jump.font.size = 20;
        jump.Ops().UpgradeLegacyData (jump, 1024);
        EXPECT_EQ (jump.font.size, c.fontSize);
        EXPECT_EQ (jump.segnoVOffset, c.segnoVOffset);
    }
}

TEST_F (ItemLegacy, GroupsShareTheBendRecordWithoutPoints)
{
    Use ({ 1056 });
    std::vector<uint8_t> body (18 + 10 + 40, 0);
    body[20] = 0x7f, body[21] = 0xff; // where a bend keeps its point count
    auto& group = static_cast<CBend&> (Read (Stored (ItemType::kGroup, 0, 0, 0, 0, body)));
    EXPECT_EQ (group.numMidPoints, 0);
    EXPECT_EQ (group.size, CBend::kFixedSize);
    // The same count in a bend lies past its record.
    EXPECT_THROW (Read (Stored (ItemType::kBend, 0, 0, 0, 0, body)), TError);
}
