// The legacy conversions of hairpins, tuplets, the bend family, bar numbers and chord
// frames (the family in items/ItemLegacy.h). The records lie in a scratch record of
// kMaxItemSize bytes; reads stay within the record's size, and a count the file gives
// that runs past the record is TError 3.

#include "items/Barre.h"
#include "items/BarNumber.h"
#include "items/Bend.h"
#include "items/Dynamic.h"
#include "items/GuitarFrame.h"
#include "items/Hairpin.h"
#include "items/ItemLegacy.h"
#include "items/ItemOps.h"
#include "items/Tuplet.h"
#include "items/Utf8Field.h"
#include "settings/ChunkReader.h"
#include "settings/FontTable.h"
#include "util/TextFunctions.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

// The records are packed and trivially copyable: their offsets are the stored layout's.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace kantorel
{
static_assert (offsetof (CHairpin, useText) == 20 && offsetof (CHairpin, hasDash) == 24);
static_assert (offsetof (CHairpin, playType) == 28 && offsetof (CHairpin, controller) == 44);
static_assert (offsetof (CHairpin, repelHOffset) == 116);
static_assert (offsetof (CTuplet, tupletFlags) == 40 && offsetof (CTuplet, height) == 42);
static_assert (offsetof (CTuplet, numberHOffset) == 46 && offsetof (CTuplet, numberVOffset) == 48);
static_assert (offsetof (CBend, numMidPoints) == 42 && offsetof (CBend, reserved) == 45);
static_assert (offsetof (CBend, txHOffset) == 46 && offsetof (CBend, playback) == 50);
static_assert (offsetof (CBend, partOffsets) == 82 && sizeof (TPlayback) == 32);
static_assert (offsetof (CGuitarFrame, type) == 21 && offsetof (CGuitarFrame, uniqueID) == 78);
static_assert (offsetof (CGuitarFrame, hOffset) == 80 && offsetof (CGuitarFrame, duration) == 102);
static_assert (offsetof (CBarNumber, enclosure) == 42 && sizeof (TEnclosure) == 12);

namespace
{
int16_t BigEndian (const uint8_t* p) { return (int16_t) (uint16_t) ((p[0] << 8) | p[1]); }
int16_t Converted (int v) { return Clamp16 (ConvertOldUnits (v)); }
int16_t OldCoordinate (int16_t stored) { return Converted (Swap16 (stored)); }

// The stored body behind the bar-item fields, `n` bytes; what the record does not hold
// reads as zero.
template <size_t N>
void StoredBody (const CBarItem& item, uint8_t (&out)[N], int n)
{
    std::memset (out, 0, N);
    const int have = std::clamp ((int) item.size - kBarItemHeaderSize, 0, std::min<int> (n, (int) N));
    std::memcpy (out, item.Bytes() + kBarItemHeaderSize, (size_t) have);
}

// The old play type of a hairpin: velocity for 1, else a controller (7 for 0, 1 for 2,
// 11 for 3).
void MapOldPlayType (CHairpin& h, int p)
{
    h.playType = (int16_t) (p == 1 ? 0 : 1);
    h.controller = (int16_t) (p == 2 ? 1 : p == 3 ? 11 : 7);
}

// The text offsets and playback words behind the bend record's tie part, shared by the bend
// family: converted from old units, and the playback record added to files before 4.0.
void UpgradeBendTail (CBend& bend)
{
    bend.txHOffset = OldCoordinate (bend.txHOffset);
    bend.txVOffset = OldCoordinate (bend.txVOffset);
    if (LegacyRead().fileVersion >= 1024)
    {
        auto* words = reinterpret_cast<int16_t*> (bend.Bytes() + 74);
        for (int w = 0; w < 4; ++w)
            words[w] = Swap16 (words[w]);
    }
    else
        InsertBytes (bend, offsetof (CBend, playback), (int) sizeof (TPlayback), kMaxItemSize);
}
} // namespace

void CHairpin::UpgradeLegacy()
{
    const int version = LegacyRead().fileVersion;
    uint8_t b[78];
    StoredBody (*this, b, version >= 1024 ? 78 : 20);
    std::memset (Bytes() + kBarItemHeaderSize, 0, (size_t) (kSize - kBarItemHeaderSize));
    size = kSize;
    const uint8_t flags = ConvertStoredBits (b[0], { 2, 1, 1, 1, 2, 1 });
    type = (int16_t) (flags & 3);
    useText = (flags >> 2) & 1;
    hasDash = (flags >> 3) & 1;
    isBoth = (flags >> 4) & 1;
    const int p = (flags >> 5) & 3;
    playType = (int16_t) std::min (p, 1); // velocity or controller
    allVoices = (flags >> 7) & 1;
    controller = b[1];
    vOffset = Converted (BigEndian (b + 2));
    topVOffset = Converted (BigEndian (b + 4));
    botVOffset = Converted (BigEndian (b + 6));
    endBar = BigEndian (b + 8);
    endSlot = BigEndian (b + 10);
    startHOffset = Converted (BigEndian (b + 12));
    endHOffset = Converted (BigEndian (b + 14));
    for (int k = 0; k < 7; ++k)
        values[k] = b[16 + k];
    font.family = BigEndian (b + 24);
    font.size = BigEndian (b + 26);
    font.style = b[28];
    char latin1[kTextBytes + 1] {};
    std::memcpy (latin1, b + 30, kTextBytes);
    Latin1ToUtf8 (latin1, kTextBytes);
    std::memcpy (text, latin1, kTextBytes);
    for (int k = 0; k < 3; ++k)
    {
        dynType[k] = b[62 + k];
        dynHOffset[k] = Converted (BigEndian (b + 66 + 2 * k));
        dynVOffset[k] = Converted (BigEndian (b + 72 + 2 * k));
    }
    if (version > 768)
        vOffset = Clamp16 (vOffset - 400);
    if (version < 1024)
    {
        MapOldPlayType (*this, p);
        hasDash = 1; // the older program always drew the text form's line
    }
}

void CHairpin::UpgradeLegacyData (int version)
{
    FixupLegacyBarItem (*this, version, kMaxItemSize);
    if (version < 768)
    {
        Ops().SetMuted (*this, true);
        static constexpr int16_t kRising[4] = { 50, 70, 90, 110 };
        for (int k = 0; k < 4; ++k)
            values[k] = type != 0 ? kRising[3 - k] : kRising[k];
        if (playType >= 0 && playType <= 3)
            MapOldPlayType (*this, playType);
        else
            playType = 1;
    }
    if (version < 1024)
    {
        std::memset (text, 0, sizeof (text));
        std::memset (dynType, 0, sizeof (dynType) + sizeof (dynHOffset) + sizeof (dynVOffset));
        // Four stored values become seven, each new one between its neighbours.
        const int16_t a[4] = { values[0], values[1], values[2], values[3] };
        for (int k = 0; k < 4; ++k)
            values[2 * k] = a[k];
        for (int k = 0; k < 3; ++k)
            values[2 * k + 1] = (int16_t) ((a[k] + a[k + 1] + 1) / 2);
    }
    reserved1 = 0;
    // A text hairpin without its text gets the default one; its empty font becomes the
    // default text font when the loader resolves the fonts (ResolveLegacyItemFont).
    if (useText != 0 && text[0] == 0)
    {
        font = TFontDesc {};
        SetText (type == 0 ? "cresc." : "decresc.");
    }
    repelHOffset = repelVOffset = 0;
    // The fields held to what the present record means: a wedge carries no text, play
    // values are MIDI values, the end lies within a measure, kinds are dynamics.
    if (useText == 0)
        std::memset (text, 0, sizeof (text));
    type = (int16_t) (type != 0 ? 1 : 0);
    playType = (int16_t) std::clamp<int> (playType, 0, 1);
    controller = (int16_t) std::clamp<int> (controller, 0, 127);
    for (auto& v : values)
        v = (int16_t) std::clamp<int> (v, 0, 127);
    endBar = (int16_t) std::max<int> (endBar, 0);
    endSlot = (int16_t) std::clamp<int> (endSlot, 0, 1023);
    for (auto& d : dynType)
        if (d < 0 || d >= CDynamic::kKinds)
            d = 0;
    size = kSize;
}

void CTuplet::UpgradeLegacy()
{
    CTieType::UpgradeLegacy();
    tupletFlags = ConvertStoredBits (tupletFlags, { 1, 1, 1, 1, 1, 3 });
    height = OldCoordinate (height);
    numberHOffset = OldCoordinate (numberHOffset);
    numberVOffset = OldCoordinate (numberVOffset);
    // The present drawing measures the number from another point than the old one did.
    const bool lined = Has (kHasBracket) || Has (kHasSlur);
    if (! lined)
        numberVOffset = Clamp16 (numberVOffset + (IsAbove() ? -50 : 50));
    else if (! Has (kBreakIt))
        numberVOffset = Clamp16 (numberVOffset + (IsAbove() ? 87 : -84));
    size = kSize;
}

void CBend::UpgradeLegacy()
{
    CTieType::UpgradeLegacy();
    numMidPoints = Swap16 (numMidPoints);
    UpgradeBendTail (*this);
    // The points lie behind the fixed part; the count comes from the file. Groups share
    // the record and carry none.
    const bool withPoints = type == ItemType::kBend || type == ItemType::kPedal;
    if (! withPoints)
        numMidPoints = 0;
    if (numMidPoints < 0 || kFixedSize + kPointSize * numMidPoints > size)
        ThrowLegacyError (kErrorFormat);
    for (int i = 0; i < numMidPoints; ++i)
    {
        auto& pt = *reinterpret_cast<TBendPoint*> (Bytes() + kFixedSize + kPointSize * i);
        pt.slot = Swap16 (pt.slot);
        pt.vOffset = OldCoordinate (pt.vOffset);
        pt.txHOffset = OldCoordinate (pt.txHOffset);
        pt.txVOffset = OldCoordinate (pt.txVOffset);
    }
    txVOffset = Clamp16 (txVOffset - 32);
    reserved = 0;
    usesPitchBend = usesPitchBend != 0 ? 1 : 0;
    // Bends and pedal lines index the amount texts (barres and groups have their own).
    const auto held = [] (int8_t a) { return (int8_t) (a >= -kMaxAmount && a <= kMaxAmount ? a : 0); };
    if (withPoints)
    {
        amount = held (amount);
        for (int i = 0; i < numMidPoints; ++i)
        {
            auto& pt = *reinterpret_cast<TBendPoint*> (Bytes() + kFixedSize + kPointSize * i);
            pt.amount = held (pt.amount);
        }
    }
    size = (int16_t) ((numMidPoints + 9) * kPointSize);
}

void CBend::UpgradeLegacyData (int version)
{
    FixupLegacyBarItem (*this, version, kMaxItemSize);
    const int loading = LegacyFileVersion (version);
    if (loading < 1024 || (loading == 1024 && LegacyRead().release < 2))
        playback.offsetClock0 = playback.offsetClock1 = -10;
}

void CBarre::UpgradeLegacy()
{
    CTieType::UpgradeLegacy();
    numMidPoints = 0; // a barre has no points
    UpgradeBendTail (*this);
    // The fret byte rotated by three bits and the flag fields from the top bit down lay
    // where the part-score offsets lie now.
    const uint8_t fret = Bytes()[82];
    const uint8_t stored = Bytes()[83];
    std::memset (partOffsets, 0, sizeof (partOffsets));
    fretByte = (uint8_t) ((fret << 3) | (fret >> 5));
    barreFlags = ConvertStoredBits (stored, { 1, 1, 3, 3 });
    size = kSize;
}

void CBarNumber::UpgradeLegacy()
{
    uint8_t b[40];
    StoredBody (*this, b, 40);
    std::memset (Bytes() + kBarItemHeaderSize, 0, (size_t) (kSize - kBarItemHeaderSize));
    size = kSize;
    numFlags = (uint8_t) ((b[0] != 0 ? 0x01 : 0) | (b[1] != 0 ? 0x02 : 0) | (b[2] != 0 ? 0x04 : 0)
                          | ((b[3] & 3) << 3) | ((b[4] & 3) << 5));
    track = b[5];
    showType = b[8];
    startChar = b[9];
    hOffset = Converted (BigEndian (b + 10));
    vOffset = Converted (BigEndian (b + 12));
    numberOffset = BigEndian (b + 14);
    textWidth = BigEndian (b + 16);
    interval = BigEndian (b + 18);
    prefix0 = (int8_t) b[20];
    prefix1 = (int8_t) b[21];
    font.family = BigEndian (b + 22);
    font.size = BigEndian (b + 24);
    font.style = b[26];
    enclosure.kind = b[28];
    enclosure.widthMargin = Converted (BigEndian (b + 30));
    enclosure.heightMargin = Converted (BigEndian (b + 32));
    enclosure.xOffset = enclosure.yOffset = 0;
    enclosure.thickness = (int16_t) (BigEndian (b + 38) / 9);
    if (interval < 2)
        interval = 1;
}

void CGuitarFrame::UpgradeLegacy()
{
    uniqueID = Swap16 (uniqueID);
    duration = Swap16 (duration);
    hOffset = OldCoordinate (hOffset);
    vOffset = OldCoordinate (vOffset);
}

void CGuitarFrame::UpgradeLegacyData (int version)
{
    FixupLegacyBarItem (*this, version, kMaxItemSize);
    if (version < 1024)
    {
        static constexpr uint8_t kKinds[13] = { 0, 1, 5, 6, 14, 40, 16, 42, 51, 26, 9, 2, 3 };
        if (type < 13)
            type = kKinds[type];
        duration = 480;
    }
    if (LegacyFileVersion (version) < 1280 && numFrets == 0)
        numFrets = 4;
    isDefault = 0; // a library flag, never carried into a score
    Validate();
    size = kSize;
}

bool ResolveLegacyItemFont (CBarItem& item, const std::function<void (TFontDesc&)>& resolve)
{
    TFontDesc* font = nullptr;
    if (item.type == ItemType::kHairpin)
        font = &static_cast<CHairpin&> (item).font;
    else if (item.type == ItemType::kBarNumber)
        font = &static_cast<CBarNumber&> (item).font;
    if (font == nullptr)
        return false;
    if (font->size > 0)
        resolve (*font);
    if (font->size <= 0)
        *font = FontTable().defaultTextFont;
    return true;
}
} // namespace kantorel
