// The legacy conversions of item classes whose old records differ from the present ones
// beyond their bar-item fields (the family in items/ItemLegacy.h). The records lie in a
// scratch record of kMaxItemSize bytes; every read stays within the record's size.

#include "items/Dynamic.h"
#include "items/Expression.h"
#include "items/HarpPed.h"
#include "items/Lyric.h"
#include "items/RawHead.h"
#include "items/RawNote.h"
#include "items/Tempo.h"
#include "items/Text.h"
#include "util/TextFunctions.h"
#include "items/Tie.h"
#include "items/TieType.h"
#include "items/ItemLegacy.h"
#include "items/ItemTypes.h"
#include "settings/ChunkReader.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

namespace kantorel
{
// The conversions below reach old fields by literal offsets (36, 40 and 46 here), so these checks
// stop the build when a present field moves away from the place they count on.
static_assert (offsetof (CExpression, hOffset) == 20 && offsetof (CExpression, endBar) == 24);
static_assert (offsetof (CExpression, endHOffset) == 28 && offsetof (CExpression, eflags1) == 32);
static_assert (offsetof (CExpression, repelHOffset) == 36 && offsetof (CExpression, font) == 40);
static_assert (offsetof (CExpression, startTempo) == 46 && offsetof (CExpression, data) == 50);
static_assert (offsetof (CExpression, enclosure) == 72 && CExpression::kFixedSize == 84);
static_assert (sizeof (TExprPlayback) == 16);
static_assert (offsetof (CDynamic, allVoices) == 20);
static_assert (offsetof (CTieType, startSPos) == 22 && offsetof (CTieType, startHOffset) == 30);
static_assert (offsetof (CTieType, style) == 38 && offsetof (CTie, height) == 40 && CTie::kSize == 52);
static_assert (offsetof (CHarpPed, hOffset) == 20);

namespace
{
int16_t Swapped (int16_t v) { return Swap16 (v); }
// The swap comes first because the unit conversion needs the number in machine order; the result
// is clamped because it can leave the 16-bit range.
int16_t OldCoordinate (int16_t stored) { return Clamp16 (ConvertOldUnits (Swap16 (stored))); }
int16_t FromBigEndian (const uint8_t* p) { return (int16_t) (uint16_t) ((p[0] << 8) | p[1]); }
// The product is formed as int, so 400 * 100 = 40000 reaches Clamp16 whole instead of wrapping.
int16_t Times100 (int v) { return Clamp16 (v * 100); }
} // namespace

// First of two steps: byte order, units and bit order change, but everything stays at its old
// offset. The text from 46 on is left for UpgradeLegacyData, which ReadIntoRecord runs afterwards.
void CExpression::UpgradeLegacy()
{
    hOffset = OldCoordinate (hOffset);
    vOffset = OldCoordinate (vOffset);
    endHOffset = OldCoordinate (endHOffset);
    endVOffset = OldCoordinate (endVOffset);
    endBar = Swapped (endBar);
    endSlot = Swapped (endSlot);
    // Stored bit 5 lands on 0x04, which UpgradeLegacyData later reads as the line type: a stored
    // 0x60 becomes 0x05.
    eflags1 = ConvertStoredBits (eflags1, { 2, 1, 1, 4 });
    eflags2 = ConvertStoredBits (eflags2, { 1, 1, 3, 3 });
    // These four bytes are reversed as one unit, not as two 16-bit numbers: 00 00 01 02 becomes 02
    // 01 00 00. UpgradeLegacyData counts on the lowest byte coming first.
    auto* b = Bytes() + 36;
    std::swap (b[0], b[3]);
    std::swap (b[1], b[2]);
    auto* f = reinterpret_cast<int16_t*> (Bytes() + 40);
    f[0] = Swapped (f[0]);
    f[1] = Swapped (f[1]);
}

// Second step: moves the record to the present layout. The tempo, playback and enclosure fields
// now lie where the old text began, and the repel offsets where the four data bytes were, so text
// and bytes are copied out before a field is written. The text goes back behind the fixed part at
// the end.
void CExpression::UpgradeLegacyData (int version)
{
    const auto& state = LegacyRead();
    const int k = GetKind();
    // The text of the old record from 46, within the record.
    char text[kMaxText + 1] {};
    // A record shorter than 46 bytes gives an empty text; the upper limit leaves the last byte of
    // the buffer as the terminating zero.
    const int textRoom = std::clamp ((int) size - 46, 0, kMaxText);
    int length = 0;
    while (length < textRoom && Bytes()[46 + length] != 0)
        ++length;
    // Never end on a partial character.
    if (length > 0 && (Bytes()[46 + length - 1] & 0x80) != 0)
    {
        int start = length - 1;
        while (start > 0 && (Bytes()[46 + start] & 0xc0) == 0x80)
            --start;
        const uint8_t lead = Bytes()[46 + start];
        // The lead byte tells how long the last character should be. A text ending in E2 82 has
        // two bytes of a three-byte character, so both are cut; one ending in C3 A9 is complete
        // and stays.
        const int need = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 1;
        if (length - start < need)
            length = start;
    }
    std::memcpy (text, Bytes() + 46, (size_t) length);

    uint8_t b[4];
    std::memcpy (b, Bytes() + 36, 4); // b[0] the lowest byte
    // For these files the reversal made by UpgradeLegacy is undone, so the bytes of kinds 3 and 5
    // are back in stored order and b[2] is the third stored byte, not the second.
    if (! state.oldMac && (version < 849 || (version == 849 && state.release == 0)) && (k == 3 || k == 5))
    {
        std::swap (b[0], b[3]);
        std::swap (b[1], b[2]);
    }
    if (version < 1024)
    {
        opaque = 0;
        if (k == 1)
        {
            // Kind 1 holds two whole-number tempos that the present record keeps in hundredths:
            // 120 becomes 12000, bytes E0 2E. 327 is the largest value that still fits 16 bits
            // after the multiplication.
            const int lo = (int16_t) (uint16_t) (b[0] | (b[1] << 8));
            const int hi = (int16_t) (uint16_t) (b[2] | (b[3] << 8));
            const auto l = (uint16_t) Times100 (lo), h = (uint16_t) Times100 (hi);
            b[0] = (uint8_t) l, b[1] = (uint8_t) (l >> 8), b[2] = (uint8_t) h, b[3] = (uint8_t) (h >> 8);
        }
        SetLineType ((eflags1 & 0x04) != 0 ? 1 : 0);
    }
    // This asks for the file's own version, because ReadIntoRecord passes 1024 for later files
    // too, and those must not be shifted.
    if (state.fileVersion == 1024 && k == 5)
        b[2] = (uint8_t) (b[2] + 1);
    startTempo = endTempo = 12000;
    data = TExprPlayback {};
    // Kinds without a case below keep this 0, along with the default tempos and playback data.
    SetKind (0);
    switch (k)
    {
        case 1:
            SetKind (1);
            startTempo = (int16_t) (uint16_t) (b[0] | (b[1] << 8));
            endTempo = (int16_t) (uint16_t) (b[2] | (b[3] << 8));
            break;
        case 2:
            SetKind (2);
            // Bank, program and controller number move up by one, so a stored 0 becomes 1 and 255
            // wraps to 0. The controller value is taken unshifted.
            data.bank = (uint8_t) (b[1] + 1);
            data.prgChg = (uint8_t) (b[0] + 1);
            data.ctrlNum = (uint8_t) (b[3] + 1);
            data.ctrlValue = b[2];
            // unisonType is read here and in case 5 before it is cleared further down; clearing it
            // earlier would lose the pitch.
            data.ksPitch = (uint8_t) (unisonType + 1);
            break;
        case 5:
            // Kind 5 merges into kind 2 and fills just the voice slot and the pitch.
            SetKind (2);
            data.voiceSlot = b[2];
            data.ksPitch = (uint8_t) (unisonType + 1);
            break;
        default: break;
    }
    repelHOffset = repelVOffset = 0;
    SetShowEnclosure (false);
    enclosure = TEnclosure {};
    enclosure.thickness = 16;
    unisonType = 0;
    data.ksVelocity = 1;
    savedHOffset = savedVOffset = savedEndHOffset = 0;
    // An old text could reach past the new fixed part; its remains are wiped so that they do not
    // trail the text written next.
    std::memset (Bytes() + kFixedSize, 0, (size_t) std::max (0, (int) size - kFixedSize));
    if (HasText())
        std::memcpy (TextBytes(), text, (size_t) length + 1);
    // Counts the terminating zero and rounds up to an even size: a text of 4 or 5 bytes gives 90,
    // no text gives 86.
    size = (int16_t) ((kFixedSize + (HasText() ? length : 0) + 1 + 1) & ~1);
}

int ResizeStoredMark (const uint8_t* old, int storedLength, int kind, uint8_t* out)
{
    // One expression decides from the stored kind, so a 47 that becomes 48 is not then turned into
    // 7.
    kind = kind == 48 ? 7 : (kind >= 7 && kind <= 47 ? kind + 1 : kind);
    // Leaves before `out` is touched, and before a length is asked for an unknown kind.
    if (storedLength < 8 || ! TNoteMark::IsKnownKind (kind))
        return 0;
    const int length = TNoteMark::GetLength (kind);
    // The first 8 bytes stay; behind them bytes are opened or removed to the kind's size.
    std::memcpy (out, old, 8);
    std::memset (out + 8, 0, (size_t) (length - 8));
    const int tail = storedLength - 8;
    // The end of the mark is what is kept. Going from 16 to 24 bytes, old bytes 8 to 15 land at 16
    // to 23 with zeros before them; going from 24 to 16, old bytes 8 to 15 are dropped and 16 to
    // 23 move down.
    const int keep = std::min (tail, length - 8);
    std::memcpy (out + 8 + (length - 8 - keep), old + 8 + (tail - keep), (size_t) keep);
    auto& mark = *reinterpret_cast<TNoteMark*> (out);
    mark.length = (int16_t) length;
    mark.kind = (uint8_t) kind;
    return length;
}

void HoldLegacyHead (TNoteHead& h)
{
    h.SetSelected (false);
    // 0x1c covers bits 2 to 4, the first of the two three-bit fields of b2 in present order.
    h.b2 = (uint8_t) (h.b2 & ~0x1c);
    if (h.GetAccidental() > 5)
        h.SetAccidental (0);
    h.pitch = std::min<uint8_t> (h.pitch, 127);
    h.onVelocity = std::min<uint8_t> (h.onVelocity, 127);
    h.offVelocity = std::min<uint8_t> (h.offVelocity, 127);
    h.unused = 0;
}

void HoldLegacyRhythm (CRawHead& item)
{
    // A duration index without a value reads as a quarter, as the score file's reader has it.
    if (item.GetIndex() > CRawHead::kMaxIndex)
        item.SetIndex (3);
}

// Replaces the coarse level with the loading file's version: for a 1026 file ReadIntoRecord passes
// 1024, yet UpgradeAfterRead gets 1026. Outside a load the level itself is used.
void CRawHead::UpgradeLegacyData (int fixupLevel)
{
    UpgradeAfterRead (LegacyFileVersion (fixupLevel));
}

// Works from front to back: the rhythm bytes shared by notes and rests, then the heads of a note,
// then the marks, whose lengths may change and with them the record's size.
void CRawHead::UpgradeLegacy()
{
    rhythmFlags = ConvertStoredBits (rhythmFlags, { 1, 1, 1, 1, 1, 1, 2 });
    valueByte = ConvertStoredBits (valueByte, { 1, 3, 4 });
    HoldLegacyRhythm (*this);
    if (IsNote (type))
    {
        auto* note = static_cast<CRawNote*> (this);
        // The stem, flag and line bytes, then each head: its flag bytes in the present bit
        // order and its two numbers in machine order.
        if (MarksOffset() > size)
            ThrowLegacyError (kErrorFormat);
        note->stemByte = ConvertStoredBits (note->stemByte, { 1, 7 });
        note->noteFlags = ConvertStoredBits (note->noteFlags, { 1, 1, 1, 3, 1, 1 });
        note->lineFlags = ConvertStoredBits (note->lineFlags, { 1, 1, 1, 1, 4 });
        for (int i = 0; i < note->headCount; ++i)
        {
            auto& h = note->Head (i);
            h.b0 = ConvertStoredBits (h.b0, { 1, 1, 6 });
            h.b1 = ConvertStoredBits (h.b1, { 1, 1, 1, 1, 2, 1, 1 });
            h.b2 = ConvertStoredBits (h.b2, { 1, 1, 3, 3 });
            h.b3 = ConvertStoredBits (h.b3, { 2, 1, 1, 1, 3 });
            h.clocks = Swapped (h.clocks);
            h.offsetTime = Swapped (h.offsetTime);
            // Comes last for the head, since it tests and clears bits by their present places.
            HoldLegacyHead (h);
        }
    }
    // The stored marks, each led by its big-endian length, are rebuilt in a copy and
    // written back behind the fixed part; a mark that does not lie whole in the record
    // ends the list.
    const int first = MarksOffset();
    if (first > size)
        ThrowLegacyError (kErrorFormat);
    // A converted mark can be longer than its stored form, so writing in place could overwrite
    // marks not yet read.
    uint8_t converted[TNoteMark::kMaxSize * kMaxMarks] {};
    int out = 0;
    int at = first;
    int count = 0;
    for (; count < GetMarkCount(); ++count)
    {
        // The length, kind and flag bytes are read from these 8 bytes, so they must lie within the
        // record first.
        if (at + 8 > size)
            break;
        const uint8_t* old = Bytes() + at;
        const int storedLength = FromBigEndian (old);
        if (storedLength < 8 || (storedLength & 1) != 0 || at + storedLength > size)
            break;
        uint8_t* m = converted + out;
        const int length = ResizeStoredMark (old, storedLength, old[2], m);
        if (length == 0)
            break;
        const int kind = m[2];
        auto& mark = *reinterpret_cast<TNoteMark*> (m);
        mark.flags = ConvertStoredBits (old[3], { 1, 1, 1, 1, 2, 2 });
        mark.hOffset = OldCoordinate (mark.hOffset);
        mark.vOffset = OldCoordinate (mark.vOffset);
        // Swapped whatever the kind. Where a mark ends before these words, they are still zero in
        // the buffer and the swap changes nothing.
        auto* words = reinterpret_cast<int16_t*> (m + 32);
        for (int w = 0; w < 4; ++w)
            words[w] = Swapped (words[w]);
        if (kind <= 2)
        {
            // Needs the flags already reordered and the offset already converted, as the 75 is in
            // present units.
            if (mark.Has (TNoteMark::kDrawAbove))
                mark.vOffset = Clamp16 (mark.vOffset + 75);
            mark.trill.sectionHOffset = OldCoordinate (mark.trill.sectionHOffset);
            mark.trill.sectionVOffset = OldCoordinate (mark.trill.sectionVOffset);
            mark.trill.endBar = Swapped (mark.trill.endBar);
            mark.trill.endSlot = Swapped (mark.trill.endSlot);
        }
        out += length;
        at += storedLength;
    }
    // The loop may have stopped early; the count must match the marks written back, or later walks
    // would run past them.
    SetMarkCount (count);
    if (first + out > kMaxItemSize)
        ThrowLegacyError (kErrorFormat);
    // Wipes the whole old list first, so a list that shrank leaves no stale bytes behind the new
    // end.
    std::memset (Bytes() + first, 0, (size_t) std::max (0, (int) size - first));
    std::memcpy (Bytes() + first, converted, (size_t) out);
    size = (int16_t) (first + out);
}

// Rebuilds the record from a copy of its body, because old and present fields overlap. Offsets
// into `b` count from the end of the bar-item header. Behind 34 fixed bytes come the text, then
// either one font or a table of style runs and a table of lines.
void CText::UpgradeLegacy()
{
    // A stored text larger than any the old program wrote: an empty text.
    constexpr int kLargestStored = 4130;
    const int bodyBytes = std::clamp ((int) size - kBarItemHeaderSize, 0, kMaxItemSize - kBarItemHeaderSize);
    const std::vector<uint8_t> b (Bytes() + kBarItemHeaderSize, Bytes() + kBarItemHeaderSize + bodyBytes);
    const bool oversized = size > kLargestStored;
    std::memset (Bytes() + kBarItemHeaderSize, 0, (size_t) std::max (bodyBytes, kFixedSize - kBarItemHeaderSize));
    size = (int16_t) kFixedSize;
    // Set before the early return, so that an empty text has it too.
    sequenceStart = -1;
    if (oversized || bodyBytes < 34)
    {
        SetText ({});
        SetStyles ({}, {});
        return;
    }
    // Every read whose place or length depends on stored counts goes through this check. A
    // negative count fails too: -1 styles asks for -8 bytes.
    const auto need = [&] (int at, int n)
    {
        if (n < 0 || at + n > (int) b.size())
            ThrowLegacyError (kErrorFormat);
        return b.data() + at;
    };
    const auto word = [&] (int at) { return (int) FromBigEndian (need (at, 2)); };
    const auto coordinate = [&] (int at)
    {
        const uint8_t* p = need (at, 4);
        const auto v = (int32_t) (((uint32_t) p[0] << 24) | ((uint32_t) p[1] << 16) | ((uint32_t) p[2] << 8) | p[3]);
        // Held well inside the 32-bit range so that the offsets below cannot overflow;
        // every field takes a 16-bit value in the end.
        return std::clamp ((int) ConvertOldUnits (v), -(1 << 20), 1 << 20);
    };
    // After reordering, a stored 0x90 is 0x11: enclosure shown, align 2. The next byte, b[1], is
    // read in its stored bit order instead.
    const uint8_t flags = ConvertStoredBits (b[0], { 1, 1, 1, 2, 3 });
    showEnclosure = flags & 1;
    opaque = (flags >> 1) & 1;
    noStyles = (flags >> 2) & 1;
    align = (int16_t) ((flags >> 3) & 3);
    textType = (int16_t) ((flags >> 5) & 7);
    chordText = (b[1] >> 5) & 1;
    location = (int16_t) ((b[1] >> 2) & 7);
    pageAlign = (int16_t) (b[1] & 3);
    inConductor = 0;
    hOffset = Clamp16 (coordinate (2));
    vOffset = Clamp16 (coordinate (6) + 50);
    // A box the old program had not measured stays unmeasured.
    boxWidth = Clamp16 (std::max (0, coordinate (10) - 50));
    boxHeight = Clamp16 (std::max (0, coordinate (14) - 50));
    enclosure.kind = b[18];
    enclosure.widthMargin = Clamp16 (ConvertOldUnits (word (20)));
    enclosure.heightMargin = Clamp16 (ConvertOldUnits (word (22)));
    enclosure.xOffset = enclosure.yOffset = 0;
    enclosure.thickness = (int16_t) word (28);
    pageNumber = (int16_t) word (30);
    const int n = word (32);
    const uint8_t* text = need (34, n);
    const auto textLength = (size_t) (std::find (text, text + n, 0) - text);
    const juce::String content = TextFromBytes (reinterpret_cast<const char*> (text), textLength);
    // Advances by the stored length, not by textLength: the style data lies behind all n bytes,
    // even when a zero ends the text sooner.
    int at = 34 + n;
    const bool single = noStyles != 0;
    TFontDesc font {};
    std::vector<TTextStyleRun> runs;
    std::vector<TTextLine> lines;
    if (single)
    {
        std::memcpy (&font, need (at, 6), 6);
        font.family = Swapped (font.family);
        font.size = Swapped (font.size);
    }
    else
    {
        const int styles = word (at);
        // Checks the whole table at once, so the loop can copy without further tests. With 10 text
        // bytes and 2 styles the count is at 44, the runs at 46 to 61 and the line count at 62.
        need (at + 2, 8 * styles);
        for (int i = 0; i < styles; ++i)
        {
            TTextStyleRun r {};
            // Copied rather than cast, since an odd text length puts the runs at odd offsets.
            std::memcpy (&r, b.data() + at + 2 + 8 * i, 8);
            r.startPosition = Swapped (r.startPosition);
            r.font.family = Swapped (r.font.family);
            r.font.size = Swapped (r.font.size);
            runs.push_back (r);
        }
        at += 2 + 8 * styles;
        const int breaks = word (at);
        need (at + 2, 8 * breaks);
        for (int i = 0; i < breaks; ++i)
        {
            TTextLine l {};
            std::memcpy (&l, b.data() + at + 2 + 8 * i, 8);
            for (auto* v : { &l.position, &l.width, &l.height, &l.ascent })
                *v = Swapped (*v);
            lines.push_back (l);
        }
    }
    repelHOffset = repelVOffset = 0;
    sequenceType = 0;
    baseLine = 0;
    dataLength = 0;
    SetText (content);
    if (single)
        SetFont (font);
    else
        SetStyles (runs, lines);
}

static_assert (offsetof (CLyric, hOffset) == 22 && offsetof (CLyric, dashOffset) == 26 && offsetof (CLyric, dataLength) == 30);
static_assert (offsetof (CLyric, font) == 34 && CLyric::kFixedSize == 44);

// Converts the fixed fields in place and then writes the text anew. The flags go first because
// kHasText is a present-order bit, stored as 0x10, and dataLength must be in machine order before
// it is checked.
void CLyric::UpgradeLegacy()
{
    constexpr uint8_t kHasText = 0x08;
    lyricFlags = ConvertStoredBits (lyricFlags, { 1, 1, 1, 1, 1, 1, 2 });
    hOffset = OldCoordinate (hOffset);
    vOffset = OldCoordinate (vOffset);
    for (auto* v : { &dashOffset, &endBar, &dataLength, &verse, &font.family, &font.size })
        *v = Swapped (*v);
    juce::String text;
    if ((lyricFlags & kHasText) != 0)
    {
        if (dataLength < 0 || kFixedSize + dataLength > size)
            ThrowLegacyError (kErrorFormat);
        const auto* bytes = reinterpret_cast<const char*> (Bytes()) + kFixedSize;
        const auto n = (size_t) (std::find (bytes, bytes + dataLength, 0) - bytes);
        text = TextFromBytes (bytes, n);
    }
    // The text is already held in its own string, so the old bytes can be wiped before SetText
    // writes it.
    std::memset (Bytes() + kFixedSize, 0, (size_t) std::max (0, (int) size - kFixedSize));
    SetText (text);
}

void CTieType::UpgradeLegacy()
{
    dirStaves = ConvertStoredBits (dirStaves, { 1, 1, 3, 3 });
    pitchRhythm = ConvertStoredBits (pitchRhythm, { 1, 7 });
    for (auto* v : { &startSPos, &endSPos, &endBar, &endSlot })
        *v = Swapped (*v);
    for (auto* v : { &startHOffset, &startVOffset, &endHOffset, &endVOffset })
        *v = OldCoordinate (*v);
    // The old record had no line style: the fields behind move up by two bytes.
    InsertBytes (*this, offsetof (CTieType, style), 2, kMaxItemSize);
    // After reordering, 0x02 is the old dashed flag, stored as 0x40. It becomes line style 2 and
    // the bit is cleared.
    const bool dashed = (dirStaves & 0x02) != 0;
    dirStaves = (uint8_t) (dirStaves & ~0x02);
    style = (uint8_t) (dashed ? 2 : 0);
    penWidth = 0;
}

void CTie::UpgradeLegacy()
{
    // Must run first: it opens the two style bytes at 38, which moves the stored height up to 40,
    // where the next line reads it.
    CTieType::UpgradeLegacy();
    // Scaled after the unit conversion: a converted 100 becomes 115.
    height = Clamp16 ((int) std::lround (ConvertOldUnits (Swap16 (height)) * 1.15));
    size = kSize;
}

void CTempo::UpgradeLegacy()
{
    flags = ConvertStoredBits (flags, { 1, 1, 1, 1, 4 });
    flags2 = ConvertStoredBits (flags2, { 1, 1, 1, 1, 4 });
    // The casts only carry the unsigned value through the signed helper; the bits survive
    // unchanged.
    displayedValue = (uint16_t) Swapped ((int16_t) displayedValue);
    for (auto* v : { &hOffset, &vOffset, &metroHOffset, &metroVOffset })
        *v = OldCoordinate (*v);
    for (auto* f : { &font, &metroFont })
    {
        f->family = Swapped (f->family);
        f->size = Swapped (f->size);
    }
}

void CHarpPed::UpgradeLegacy()
{
    hOffset = OldCoordinate (hOffset);
    vOffset = OldCoordinate (vOffset);
}

void CDynamic::UpgradeLegacy()
{
    // The old fields overlap the present ones, so up to 8 bytes are taken out first; a shorter
    // record leaves the rest zero.
    uint8_t body[8] {};
    std::memcpy (body, Bytes() + kBarItemHeaderSize, (size_t) std::clamp ((int) size - kBarItemHeaderSize, 0, 8));
    std::memset (Bytes() + kBarItemHeaderSize, 0, (size_t) (kSize - kBarItemHeaderSize));
    const auto& state = LegacyRead();
    const bool current = state.fileVersion >= 1024;
    const uint8_t flags = ConvertStoredBits (body[2], { 1, 1, 1, 1, 4 });
    vOffset = Clamp16 (ConvertOldUnits (FromBigEndian (body)) - 400);
    value = body[3];
    hOffset = Clamp16 (ConvertOldUnits (FromBigEndian (body + 4)) + 75);
    allVoices = (flags & 0x01) != 0;
    opaque = (flags & 0x08) != 0;
    index = (int16_t) (flags >> 4);
    // Files from 1024 on turn 0 and 1 into play type 0, 2 into 1 and 3 into 2. In older files the
    // same bits choose the controller: 7 for 0 and 1, 1 for 2, 11 for 3.
    const int p = (flags >> 1) & 3;
    if (current)
    {
        ctrl = body[6];
        voiceNum = body[7];
        playType = (int16_t) (p > 0 ? p - 1 : 0);
    }
    else
    {
        playType = 0;
        ctrl = (int16_t) (p <= 1 ? 7 : p == 2 ? 1 : 11);
    }
    // Flags above 207 mean a kind index of 13 or more, as 208 >> 4 is 13. In these files such an
    // index moves up by one, 13 to 14, held to the last kind.
    if ((state.fileVersion < 1026 || (state.fileVersion == 1026 && state.release < 7)) && flags > 207)
        index = (int16_t) std::min (index + 1, kKinds - 1);
    repelHOffset = repelVOffset = 0;
    size = kSize;
}
} // namespace kantorel
