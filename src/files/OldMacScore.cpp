/*
 * Loads a score from an old Mac file, which is a run of big-endian chunks that starts with "KRDC",
 * into a CScore. A public entry point puts a guard around the shared legacy read state and calls
 * one driver, which takes the header, tracks, pages, systems, measures and lyric lines in the
 * fixed order they have in the stream, and then whichever trailing chunks it knows. Two kinds of
 * cursor carry the data: one walks the file from chunk to chunk, and each chunk body gets its own.
 * Stored items are rebuilt in a scratch area and put into a measure or a track's cell, so the
 * tracks and their cells have to exist before the measures are read. Once the stream is used up, a
 * chain of conversion and repair steps brings fonts, distances, marks and lyrics to the present
 * form, and the order of that chain matters. A required chunk that is absent or does not fit
 * raises TMacDamaged, which the entry point turns into an error result.
 */
#include "files/OldMacScore.h"

#include "exchange/MusicXmlReader.h"
#include "files/BinaryScore.h"
#include "files/LegacyLoadSteps.h"
#include "files/OldPcScore.h"
#include "files/OpenResult.h"
#include "files/ScoreMedia.h"
#include "items/BarNumber.h"
#include "items/BeatChart.h"
#include "items/ChordSuffixTable.h"
#include "items/Dynamic.h"
#include "items/Ending.h"
#include "items/GuitarFrame.h"
#include "items/GuitarLib.h"
#include "items/Hairpin.h"
#include "items/ItemLegacy.h"
#include "items/ItemTypes.h"
#include "items/Jumper.h"
#include "items/PageText.h"
#include "items/Text.h"
#include "items/Lyric.h"
#include "model/Score.h"
#include "settings/ChunkReader.h"
#include "settings/FontMap.h"
#include "settings/FontTable.h"
#include "util/TextFunctions.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace kantorel
{
namespace
{
// Compared with the header's minimum version and not its version: a file with minimum 1300 is
// refused, one with 1299 is read.
constexpr int kProgramVersion = 1299; // the newest layout this program reads
// Four tag bytes and a 32-bit body length; the length does not count these eight bytes.
constexpr int kChunkHeader = 8;
constexpr int kArrayHeader = 8;
// The track, page and staff records lie back to back without a length of their own, so their
// readers must use up exactly these many bytes, skipped ones included. One byte too few or too
// many shifts every record after it.
constexpr int kTrackRecord = 306;
constexpr int kPageRecord = 50;
constexpr int kStaffRecord = 88;
constexpr int kBarRecord = 112;
constexpr int kMeterBytes = 26;
constexpr int kItemHeader = 12;       // unused, size, type, scale, two flag bytes, clock, slot
// A larger stored size ends the reading of a measure's item list, and the items before it are
// kept.
constexpr int kMaxItemRecord = 4096;
constexpr int kBarItemArea = 1024;    // the record area beat charts and bar numbers are built in
constexpr int kMacFontEntry = 20;
// Two words, one byte and one byte of flag bits.
constexpr int kSyllableEntry = 6;
constexpr int kLyricFixed = 48;       // the lyric element's bytes before its variable part

// A chunk the file needs is missing, or one does not fit the bytes present.
struct TMacDamaged
{
};

// Clears the shared legacy read state on both sides of a load. The work is in a destructor so that
// it is also done when an exception ends the load.
struct LoadStateGuard
{
    LoadStateGuard() { LegacyRead().ClearLoad(); }
    ~LoadStateGuard()
    {
        LegacyRead().ClearLoad();
        // ReadMacFile sets this flag; resetting it here keeps a failed load from leaving it on for
        // the next file.
        Files().oldMacReading = false;
    }
};

// Built from single bytes, so the pointer may be odd and the machine's byte order does not matter.
// The result is signed: FF FE gives -2, and callers that want bits or an unsigned value cast it
// back to uint16_t.
int Big16 (const uint8_t* p) { return (int16_t) (uint16_t) ((p[0] << 8) | p[1]); }
void PutLittle16 (uint8_t* p, int v)
{
    // Only the low 16 bits are written, so a negative value keeps its two's complement form.
    // ReadMacMeter needs this order for the version-2 meter reader.
    p[0] = (uint8_t) (v & 0xff);
    p[1] = (uint8_t) ((v >> 8) & 0xff);
}
void PutBig16 (uint8_t* p, int v)
{
    p[0] = (uint8_t) ((v >> 8) & 0xff);
    p[1] = (uint8_t) (v & 0xff);
}
// A stored 16-bit value, big-endian, into a record field in the machine's order.
void SwapInPlace (uint8_t* field)
{
    // To be used once per field: on a little-endian machine a second call would bring the stored
    // order back. The memcpy avoids an access through a misaligned pointer.
    const int16_t v = (int16_t) Big16 (field);
    std::memcpy (field, &v, 2);
}
// Holds a value at the limit where a plain cast would wrap: 40000 becomes 32767, not -25536.
int16_t Clamp16 (int64_t v) { return (int16_t) std::clamp<int64_t> (v, INT16_MIN, INT16_MAX); }
// Old units to present units, held to 16 bits because a converted value may no longer fit the
// field it goes to.
int16_t Conv (int v) { return Clamp16 (ConvertOldUnits (v)); }

// Turns the order of the bits round: 0x80 becomes 0x01 and 0x06 becomes 0x60. It is for flag bytes
// made of single bits; bytes with wider fields go through ConvertStoredBits, which takes the field
// widths.
uint8_t Reversed (uint8_t b)
{
    uint8_t out = 0;
    for (int i = 0; i < 8; ++i)
        if ((b & (1 << i)) != 0)
            out = (uint8_t) (out | (0x80 >> i));
    return out;
}

// The next chunk of the stream: its tag must be `tag` (any tag when null) and its body
// must fit the bytes left; otherwise the file is damaged.
TMacBytes NextChunk (TMacBytes& stream, const char* tag)
{
    // The tag is compared before the cursor moves, so a wrong tag leaves the stream at the start
    // of that chunk.
    if (! stream.Has (kChunkHeader))
        throw TMacDamaged {};
    const uint8_t* head = stream.Here();
    if (tag != nullptr && std::memcmp (head, tag, 4) != 0)
        throw TMacDamaged {};
    stream.Skip (4);
    const int32_t length = stream.L();
    if (! stream.Has (length))
        throw TMacDamaged {};
    TMacBytes body (stream.Here(), (size_t) length);
    // The stream moves past the whole body whatever the caller reads of it, so fields left unread
    // at the end of a chunk cannot shift the next one.
    stream.Skip ((size_t) length);
    return body;
}

// Eight bytes: two words and a long. The first word is not looked at by the readers here, the
// count is, and the long matters only to the lyric lines, where it limits the element size.
TMacArrayHeader ReadArrayHeader (TMacBytes& in)
{
    TMacArrayHeader h;
    h.first = in.W();
    h.count = in.W();
    h.third = in.L();
    return h;
}

// A stored name: UTF-8 within its field (bytes that are not UTF-8 read as Latin-1).
void ReadName (char* field, TMacBytes& in)
{
    // A name may fill all 32 bytes without a closing zero, hence strnlen with the same limit.
    char raw[32] {};
    in.Read (reinterpret_cast<uint8_t*> (raw), 32);
    const auto text = TextFromBytes (raw, strnlen (raw, 32));
    // The whole field is cleared first so that nothing is left behind a shorter name. The copy is
    // limited to 32 bytes with its terminator, so at most 31 bytes of text arrive, and a name that
    // grew in UTF-8 is cut there.
    std::memset (field, 0, CTrack::kNameBytes);
    text.copyToUTF8 (field, 32);
}

// Fills the score's general settings and hands back the four counts in the order tracks, pages,
// systems, measures. It runs before the score is sized, because the counts are what sizes it;
// ReadMacFile therefore has to carry these settings over InitNew.
void ReadMacHeader (CScore& score, TMacBytes& in, int counts[4])
{
    score.SetVersion ((int16_t) in.W());
    score.SetMinVersion ((int16_t) in.W());
    // Checked before the counts are read, so a file for a later program gives its own error and is
    // not reported as damaged.
    if (score.GetMinVersion() > kProgramVersion)
        ThrowLegacyError (kErrorLaterVersion);
    for (int i = 0; i < 4; ++i)
        counts[i] = in.W();
    const uint8_t flags = (uint8_t) in.B();
    score.SetShowMargins ((flags & 0x40) != 0);
    score.SetTransposed ((flags & 0x20) != 0);
    score.SetPlayRepeats ((uint8_t) ((flags & 0x10) != 0 ? 1 : 0));
    score.SetPlayStyle (0);
    score.SetSeparations (false);
    score.SetRelease ((int16_t) in.B());
    score.SetPageZoom ((int16_t) in.W());
    // The one zoom word of the header serves both views.
    score.SetScrollZoom (score.GetPageZoom());
    score.SetViewType ((int16_t) in.W());
    // The stored bit has the opposite sense: when it is set, the left edge is off.
    score.SetLeftEdge ((in.B() & 0x40) == 0);
    in.Skip (1 + 5 * 2 + 3 * 8);
    for (const int f : { CScore::kBarNumFont, CScore::kTrackNumFont, CScore::kTrackAbbrFont })
    {
        auto font = score.GetFontOfSet (0, f);
        // A number from the file's own font table. It names no present family until
        // ResolveMacStoredFonts has run.
        font.family = (int16_t) in.W();
        font.size = (int16_t) in.W();
        font.style = (uint8_t) in.B();
        font.unused = 0;
        score.SetFontOfSet (0, f, font);
        in.Skip (1);
        // One bit per font index records that the header gave this font, for the later load steps
        // that share this state.
        LegacyRead().headerFonts |= 1u << f;
    }
    in.Skip (2 * 6);
    score.StorePrintPct (100);

}

// The record area a beat chart or bar number is built in; false when the stored record
// does not fit the chunk or the area.
bool BuildBeatChart (TMacBytes body, uint8_t* area)
{
    const uint8_t* r = body.Here();
    const int have = (int) body.Left();
    if (have < 8)
        return false;
    // Neither the record's own length nor the chunk's is trusted alone; the smaller one bounds the
    // entries.
    const int s = std::min (Big16 (r + 2), have);
    const int n = Big16 (r + 6);
    // Each entry takes eight bytes after an eight-byte head, so four entries need a record of at
    // least 40 bytes. The second test is about the present form, which must fit the area it is
    // built in.
    if (n < 0 || 8 + 8 * n > s || CBeatChart::SizeFor (n) > kBarItemArea)
        return false;
    std::memset (area, 0, kBarItemArea);
    auto& item = *reinterpret_cast<CBarItem*> (area);
    item.type = (uint8_t) ItemType::kBeatChart;
    // The area is zeroed and given a type and the smallest valid size before the constructor call,
    // which gets the area's full length as its limit.
    item.size = (int16_t) CBeatChart::kHeadSize;
    if (ConstructItemByType (ItemType::kBeatChart, &item, kBarItemArea) == nullptr)
        return false;
    auto& chart = static_cast<CBeatChart&> (item);
    chart.numPulses = (int16_t) n;
    for (int i = 0; i < n; ++i)
    {
        const uint8_t* e = r + 8 + 8 * i;
        auto& pulse = chart.Pulses()[i];
        pulse.slot = (int16_t) Big16 (e);
        pulse.numSlots = (int16_t) Big16 (e + 2);
        // The space is the one distance of an entry and is converted; the slots and the clock are
        // counts and stay as stored.
        pulse.space = Conv (Big16 (e + 4));
        pulse.clock = (int16_t) Big16 (e + 6);
    }
    chart.size = (int16_t) CBeatChart::SizeFor (n); // a chart without entries keeps the room of one
    return true;
}

bool BuildBarNumber (TMacBytes body, uint8_t* area)
{
    constexpr int kFields = CBarNumber::kSize - kBarItemHeaderSize; // 34 bytes from byte 6
    const uint8_t* r = body.Here();
    const int have = (int) body.Left();
    // Both the bytes present and the size the record claims must cover the 40 bytes that are used.
    if (have < 6 + kFields || Big16 (r + 2) < 6 + kFields)
        return false;
    std::memset (area, 0, kBarItemArea);
    auto& item = *reinterpret_cast<CBarItem*> (area);
    item.type = (uint8_t) ItemType::kBarNumber;
    item.size = (int16_t) CBarNumber::kSize;
    if (ConstructItemByType (ItemType::kBarNumber, &item, kBarItemArea) == nullptr)
        return false;
    auto& number = static_cast<CBarNumber&> (item);
    uint8_t* bytes = number.Bytes();
    // The stored fields start at byte 6 and go behind the longer present header in one block,
    // still in the file's byte order.
    std::memcpy (bytes + kBarItemHeaderSize, r + 6, kFields);
    const uint8_t s = r[6];
    // The stored bits 7, 6 and 5 become bits 0, 1 and 2, bits 3 and 4 stay, and bits 1 and 2
    // become bits 5 and 6; bit 0 is dropped. For example 0xA2 gives 1 + 4 + 0x20 = 0x25.
    number.numFlags = (uint8_t) (((s >> 7) & 1) | (((s >> 6) & 1) << 1) | (((s >> 5) & 1) << 2) | (s & 0x18)
                                 | (((s >> 1) & 3) << 5));
    // Offsets in the present record of the 16-bit fields that the block copy brought over as
    // big-endian. They must be swapped before any arithmetic is done on them.
    for (const int at : { 24, 26, 28, 30, 32, 36, 38, 44, 46, 48, 50, 52 })
        SwapInPlace (bytes + at);
    number.textWidth = 0;
    // Pushes the offset 200 further from zero: 100 becomes 300 and -50 becomes -250. Zero counts
    // with the negative side and becomes -200.
    number.vOffset = Clamp16 (number.vOffset > 0 ? number.vOffset + 200 : number.vOffset - 200);
    number.size = (int16_t) CBarNumber::kSize;
    return true;
}

// One "BJMP" record (from its first byte, `s` bytes) into the revived jump.
bool ConvertMacJump (CBarItem& item, const uint8_t* r, int s)
{
    // All kinds of jump share the first 16 bytes; what follows depends on the type the caller has
    // constructed, and each branch checks its own length.
    if (s < 16)
        return false;
    auto& jump = static_cast<CJumper&> (item);
    jump.jumpType = r[6];
    jump.numEndings = r[7];
    jump.passCounter = r[8];
    jump.numPasses = r[9];
    jump.extra1 = (int16_t) Big16 (r + 10);
    jump.targetBar = (int16_t) Big16 (r + 12);
    jump.extra2 = (int16_t) Big16 (r + 14);
    const auto font = [r] (TFontDesc& f, int at)
    {
        f.family = (int16_t) Big16 (r + at);
        f.size = (int16_t) Big16 (r + at + 2);
        f.style = r[at + 4];
        f.unused = r[at + 5];
    };
    const auto text = [r] (char* field, int at)
    {
        std::memset (field, 0, 32);
        // Copies 31 of the 32 bytes, so the last byte stays zero and the text is terminated before
        // it is converted in place.
        std::memcpy (field, r + at, 31);
        Latin1ToUtf8 (field, 32);
    };
    if (item.type == ItemType::kJumper)
    {
        // This kind has nothing beyond the shared fields, so the 16 bytes checked above are
        // enough.
        jump.size = (int16_t) CJumper::kFixedSize;
        return true;
    }
    if (item.type == ItemType::kEnding)
    {
        // The text starts at byte 36 and its field has 32 bytes, which makes 68.
        if (s < 68)
            return false;
        auto& ending = reinterpret_cast<CEnding&> (item);
        int16_t* v[7] = { &ending.startHOffset, &ending.startHeight, &ending.endHOffset, &ending.endHeight,
                          &ending.vOffset, &ending.textHOffset, &ending.textVOffset };
        // Seven words from byte 16 end at byte 30, where the font begins.
        for (int i = 0; i < 7; ++i)
            *v[i] = Conv (Big16 (r + 16 + 2 * i));
        font (ending.font, 30);
        text (ending.text, 36);
        std::memset (ending.lineVOffsets, 0, sizeof ending.lineVOffsets);
        // The shift by 500 is in present units, so it has to follow the conversion in the loop
        // above.
        ending.textVOffset = Clamp16 (ending.textVOffset - 500);
        ending.size = (int16_t) CEnding::kSize;
        return true;
    }
    // Here six words and two fonts come before the text at byte 40, so the record needs 72 bytes.
    if (s < 72)
        return false;
    auto& words = reinterpret_cast<CTextJumper&> (item);
    int16_t* v[6] = { &words.textHOffset, &words.textVOffset, &words.segnoHOffset, &words.segnoVOffset,
                      &words.codaHOffset, &words.codaVOffset };
    for (int i = 0; i < 6; ++i)
        *v[i] = Conv (Big16 (r + 16 + 2 * i));
    font (words.font, 28);
    font (words.charFont, 34);
    text (words.text, 40);
    words.size = (int16_t) CTextJumper::kFixedSize;
    return true;
}

// The converters of the classes whose stored layout differs from the present one. Each
// fills the revived record from the stored record (`r`, `s` bytes); false drops it.
bool ConvertMacDynamic (CBarItem& item, const uint8_t* r, int s)
{
    if (s < 18)
        return false;
    auto& d = static_cast<CDynamic&> (item);
    // The widths name the fields in the order in which they end up from bit 0 upward: four single
    // bits, then a four-bit field that is read below as f >> 4.
    const uint8_t f = ConvertStoredBits (r[14], { 1, 1, 1, 1, 4 });
    // Both offsets are converted first and then shifted, by -400 and +75 present units; the sum is
    // held to 16 bits.
    d.vOffset = Clamp16 (ConvertOldUnits (Big16 (r + 12)) - 400);
    d.hOffset = Clamp16 (ConvertOldUnits (Big16 (r + 16)) + 75);
    d.index = (int16_t) (f >> 4);
    d.playType = (int16_t) ((f & 0x04) != 0 ? 0 : 1);
    // The stored byte can reach 255, the value kept stops at 127.
    d.value = (int16_t) std::min<int> (r[15], 127);
    d.ctrl = 7;
    d.allVoices = d.opaque = 0;
    d.voiceNum = d.repelHOffset = d.repelVOffset = 0;
    const auto& state = LegacyRead();
    // Files before version 1026 release 7 have one kind fewer in the list after index 12, so 13
    // becomes 14 while 12 stays. The limit keeps the highest index inside the present list. This
    // depends on ReadMacFile having stored version and release before any measure is read.
    if ((state.fileVersion < 1026 || (state.fileVersion == 1026 && state.release < 7)) && d.index > 12)
        d.index = (int16_t) std::min (d.index + 1, CDynamic::kKinds - 1);
    d.size = (int16_t) CDynamic::kSize;
    return true;
}

bool ConvertMacHairpin (CBarItem& item, const uint8_t* r, int s)
{
    if (s < 24)
        return false;
    auto& h = static_cast<CHairpin&> (item);
    // Gives the fields the old record does not have a defined value before the stored ones are
    // filled in.
    h.ResetValues();
    // The result is read from bit 0 upward in the order of the widths: the form in bits 0 and 1,
    // three single flags, the play code in bits 5 and 6, and the all-voices flag in bit 7.
    const uint8_t f = ConvertStoredBits (r[12], { 2, 1, 1, 1, 2, 1 });
    h.type = (int16_t) ((f & 3) != 0 ? 1 : 0); // a crescendo, or one of the decrescendo forms
    h.useText = (uint8_t) ((f >> 2) & 1);
    h.hasDash = (uint8_t) ((f >> 3) & 1);
    h.isBoth = (uint8_t) ((f >> 4) & 1);
    const int p = (f >> 5) & 3;
    h.allVoices = (uint8_t) ((f >> 7) & 1);
    // Play code 1 gives play type 0 and any other code gives 1. The controller is 1 for code 2, 11
    // for code 3 and 7 for codes 0 and 1.
    h.playType = (int16_t) (p == 1 ? 0 : 1);
    h.controller = (int16_t) (p == 2 ? 1 : p == 3 ? 11 : 7);
    h.vOffset = Clamp16 (ConvertOldUnits (Big16 (r + 14)) - 400);
    h.topVOffset = Conv (Big16 (r + 16));
    h.botVOffset = Conv (Big16 (r + 18));
    // A negative end measure is held at 0.
    h.endBar = (int16_t) std::max (Big16 (r + 20), 0);
    // The sign of the stored slot is dropped. The limit is there for -32768, whose absolute value
    // is one more than an int16_t can hold.
    h.endSlot = (int16_t) std::min (std::abs (Big16 (r + 22)), (int) INT16_MAX);
    h.startHOffset = 0;
    h.endHOffset = 100;
    h.font = FontTable().defaultTextFont;
    // The text and what follows it, 50 bytes from the start of the text.
    const auto textAt = (size_t) (reinterpret_cast<uint8_t*> (h.text) - reinterpret_cast<uint8_t*> (&h));
    // Limited to what the record has left behind the start of the text, so clearing cannot run
    // past the end of the hairpin.
    std::memset (h.text, 0, std::min<size_t> (50, CHairpin::kSize - textAt));
    h.size = (int16_t) CHairpin::kSize;
    return true;
}

bool ConvertMacLyric (CBarItem& item, const uint8_t* r, int s)
{
    if (s < 26)
        return false;
    auto& l = reinterpret_cast<CLyric&> (item);
    // Three single flags in bits 0 to 2; the five-bit rest is not used.
    const uint8_t f = ConvertStoredBits (r[12], { 1, 1, 1, 5 });
    l.lyricFlags = 0;
    if ((f & 1) != 0)
        l.lyricFlags |= CLyric::kIsDash;
    if ((f & 2) != 0)
        l.lyricFlags |= CLyric::kHasUnderline;
    if ((f & 4) != 0)
        l.lyricFlags |= CLyric::kCrossesBar;
    l.numNotes = 0;
    l.hOffset = Conv (Big16 (r + 14));
    l.vOffset = Conv (Big16 (r + 16));
    l.dashOffset = Conv (Big16 (r + 18));
    l.endBar = (int16_t) Big16 (r + 20); // the syllable of the lyric line, attached after the load
    l.dataLength = 0;                    // the record holds no text of its own
    // With endBar this is the key by which AttachLegacyLyrics finds the syllable: the verse names
    // the line and endBar the syllable in it. Until that step runs, the item has no text and only
    // the default font.
    l.verse = (int16_t) Big16 (r + 24);
    l.font = FontTable().defaultTextFont;
    l.size = (int16_t) CLyric::kFixedSize;
    return true;
}

// A chord symbol becomes the guitar frame the chord library holds for its root, bass and
// chord-type mask, placed where the chord was; without such a frame it is dropped.
bool ConvertMacChord (CBarItem& item, const uint8_t* r, int s)
{
    if (s < 20)
        return false;
    // Semitones above C for the seven scale steps; the stored root and bass are steps, and the % 7
    // below keeps a bad byte inside the table.
    constexpr int kMajorScale[7] = { 0, 2, 4, 5, 7, 9, 11 };
    const uint8_t f = ConvertStoredBits (r[12], { 1, 1, 3, 3 });
    const int bassBelow = (f >> 1) & 1;
    const int rootCode = (f >> 2) & 7, bassCode = (f >> 5) & 7;
    // Code 1 raises the step by a semitone, code 2 lowers it, and the other codes leave it.
    const auto alter = [] (int code) { return code == 1 ? 1 : code == 2 ? -1 : 0; };
    const int mask = (uint16_t) Big16 (r + 16) & 0x0fff;
    // Adding 12 keeps the sum from going negative before the remainder is taken: step 0 lowered
    // gives (0 - 1 + 12) % 12 = 11, and step 6 raised gives (11 + 1 + 12) % 12 = 0.
    const int root = (kMajorScale[r[18] % 7] + alter (rootCode) + 12) % 12;
    // 255 stands for a chord without a bass of its own, which then takes the root.
    const int bass = r[19] == 255 ? root : (kMajorScale[r[19] % 7] + alter (bassCode) + 12) % 12;
    CGuitarFrame frame;
    std::memset (&frame, 0, sizeof frame);
    frame.Init (CGuitarFrame::kType, CGuitarFrame::kSize);
    // The search fills a local frame, so the item is untouched when nothing is found and the chord
    // is dropped.
    if (! GuitarLib().FindFrame (frame, root, bass, mask))
        return false;
    // The stored item's place and flags stay; the rest is the library's frame.
    frame.Init (CGuitarFrame::kType, CGuitarFrame::kSize);
    // These values come from the item that ReadLegacyBarItem has just built, and must be taken
    // over before the item is overwritten at the end.
    frame.flags1 = item.flags1;
    frame.flags2 = item.flags2;
    frame.clock = item.clock;
    frame.slot = item.slot;
    frame.colour = item.colour;
    frame.playOffset = item.playOffset;
    frame.scalePct = item.scalePct;
    frame.alwaysShow = 0;
    frame.frameOnly = 0;
    frame.bassBelow = (uint8_t) bassBelow;
    frame.vOffset = Conv (Big16 (r + 14));
    frame.SetFlag (CGuitarFrame::kShowParenBit, (r[13] & 1) != 0);
    frame.enharmonic = rootCode == 2 ? 1 : 0;
    frame.isDefault = 0;
    if (! frame.GetFlag (CGuitarFrame::kUseInternalTextBit))
        frame.SetText (BuildChordName (frame));
    // From here on the item is a guitar frame in type and size, so the caller has to look at the
    // item's type and not at the stored one.
    std::memcpy (static_cast<void*> (&item), &frame, sizeof frame);
    return true;
}

// A text or page text: flags, placement, enclosure, page, a Latin-1 text of n bytes from
// byte 42, then two words and the font. A text whose length or font reaches past the
// record makes the file unreadable.
bool ConvertMacText (CBarItem& item, const uint8_t* r, int s)
{
    constexpr int kTextAt = 42;
    constexpr int kAfterText = 4 + 6; // two words not used, the font's family, size, style and a byte
    auto& t = static_cast<CText&> (item);
    t.InitDefaults();
    // A record of the bare header is a valid empty text. One that goes beyond the header but stops
    // before byte 42 is damaged.
    if (s > kItemHeader)
    {
        if (s < kTextAt)
            throw TMacDamaged {};
        const int n = Big16 (r + 40);
        // The text, two unused words and six font bytes must all lie inside the record: a text of
        // 20 bytes needs 42 + 20 + 10 = 72. The last test leaves room for a closing zero in the
        // work buffer.
        if (n < 0 || (int64_t) kTextAt + n + kAfterText > s || n >= kLatin1WorkSize)
            throw TMacDamaged {};
        const uint8_t a = ConvertStoredBits (r[12], { 1, 1, 3, 3 });
        const uint8_t b = ConvertStoredBits (r[13], { 2, 1, 1, 1, 3 });
        t.showEnclosure = (uint8_t) (a & 1);
        t.opaque = (uint8_t) ((a >> 1) & 1);
        t.align = (int16_t) ((a >> 2) & 7);
        t.textType = (int16_t) ((a >> 5) & 7);
        t.pageAlign = (int16_t) (b & 3);
        t.location = (int16_t) ((b >> 5) & 7);
        t.inConductor = 0;
        t.chordText = 0;
        t.hOffset = Conv (Big16 (r + 30));
        t.vOffset = Conv (Big16 (r + 32));
        t.boxWidth = t.boxHeight = 0;
        t.baseLine = 0;
        t.enclosure = {};
        t.enclosure.kind = r[18];
        t.enclosure.unused = r[19];
        // The stored thickness is on another scale and is divided by 9, not passed through the
        // unit conversion.
        t.enclosure.thickness = (int16_t) (Big16 (r + 28) / 9);
        t.pageNumber = (int16_t) Big16 (r + 34);
        // The text converted from Latin-1: the record grows by the converted length.
        std::vector<char> text ((size_t) kLatin1WorkSize, 0);
        // The buffer starts as zeros and n is smaller than its size, so the copied text is
        // terminated.
        std::memcpy (text.data(), r + kTextAt, (size_t) n);
        Latin1ToUtf8 (text.data(), kLatin1WorkSize);
        t.SetText (juce::String::fromUTF8 (text.data()));
        // The font has no fixed place: it follows the text and the two unused words, at byte 46 +
        // n.
        const uint8_t* f = r + kTextAt + n + 4;
        TFontDesc font {};
        font.family = (int16_t) Big16 (f);
        font.size = (int16_t) Big16 (f + 2);
        font.style = f[4];
        t.SetFont (font);
    }
    else
    {
        t.SetText ({});
        t.SetFont (FontTable().defaultTextFont);
    }
    t.repelHOffset = t.repelVOffset = 0;
    t.sequenceStart = -1;
    t.sequenceType = 0;
    // Taken last, after text and font are set, because the size depends on the length of the
    // converted text.
    t.size = (int16_t) t.ComputeSize();
    return true;
}

// The jumps' fonts name families by number: a family the font table lacks becomes the
// default text family (as the score file reads an unknown name back).
bool IsCellType (int type)
{
    // The item types that may go into a track's cell. ReadMacBar drops an item whose type is
    // neither listed here nor one of the measure's own texts and tempo marks.
    switch (type)
    {
        case 12: case 16: case 18: case 19: case 20: case 23: case 24: case 27:
        case 29: case 30: case 31: case 40: case 128: case 144:
            return true;
        default:
            return false;
    }
}

// Converts one stored item record (`s` bytes at `r`) into `scratch`; null when the item
// is not taken. `track` receives the index of the cell's track.
CBarItem* ConvertMacItem (const uint8_t* r, int s, uint8_t* scratch, int& track)
{
    const int type = r[4];
    // The track index is the six-bit field, so it runs from 0 to 63 and may lie beyond the tracks
    // of the score; the caller checks that.
    track = ConvertStoredBits (r[6], { 1, 1, 6 }) >> 2;
    const bool text = type == ItemType::kText || type == ItemType::kPageText;
    // These classes are filled from the stored record by the converters above, so
    // ReadLegacyBarItem gets only their header to build an item from.
    const bool own = type == ItemType::kDynamic || type == ItemType::kHairpin || type == ItemType::kLyric || text
                     || type == ItemType::kChord;
    // The record in the form the binary score file stores: its length, the header, the
    // colour bytes the old Mac layout lacks, then the class's fields (none for the
    // classes converted here).
    const int body = own ? 0 : s - kItemHeader;
    std::vector<uint8_t> stored ((size_t) (kItemHeader + body));
    // The length written is 4 more than the bytes built: a 20-byte record of a class not converted
    // here gives a buffer of 20 and a length of 24, a converted class a buffer of 12 and a length
    // of 16.
    PutBig16 (stored.data(), (int) stored.size() + 4);
    // Type, scale, flags, clock and slot move from bytes 4 to 11 down to bytes 2 to 9. Bytes 10
    // and 11 stay zero and stand for the colour.
    std::memcpy (stored.data() + 2, r + 4, 8);
    if (body > 0)
        std::memcpy (stored.data() + kItemHeader, r + kItemHeader, (size_t) body);
    int consumed = 0;
    auto& item = ReadLegacyBarItem (stored.data(), (int) stored.size(), scratch, kMaxItemSize, consumed);
    // An end marker or a deleted item is passed over and does not count as damage.
    if (item.type == kEndMarkerType || item.IsDeleted())
        return nullptr;
    bool ok = true;
    if (type == ItemType::kDynamic)
        ok = ConvertMacDynamic (item, r, s);
    else if (type == ItemType::kHairpin)
        ok = ConvertMacHairpin (item, r, s);
    else if (type == ItemType::kLyric)
        ok = ConvertMacLyric (item, r, s);
    else if (text)
        ok = ConvertMacText (item, r, s);
    else if (type == ItemType::kChord)
        ok = ConvertMacChord (item, r, s);
    // The caller copies item.size bytes into a cell, so a size outside the range must not leave
    // this function.
    if (! ok || item.size <= 0 || item.size > kMaxItemSize)
        return nullptr;
    return &item;
}

// Reads one measure: its "BAR " chunk, the item list and then up to three optional chunks in the
// fixed order beat chart, bar number, jumps. Three non-zero longs in the "BAR " record tell which
// of them follow. The list, chart and number chunks are accepted under any tag, so a wrong order
// would go unnoticed here. False makes the caller treat the whole file as damaged.
bool ReadMacBar (CBar& bar, CScore& score, TMacBytes& stream)
{
    // The index is saved around Init because the measure's place in the score decides it, and the
    // cell lookup below uses it.
    const int keep = bar.GetIndex();
    bar.Init (&score);
    bar.SetIndex (keep);
    bar.meter.SetPreset (4, false);
    auto in = NextChunk (stream, "BAR ");
    if (in.Left() < 1)
        return false;
    in.Skip (3);
    in.B(); // the scale percentage
    in.W(); // the number
    in.Skip (2);
    // After the reversal the highest stored bit is bit 0 and belongs to the first entry of kBits.
    // The entry 0 marks a stored bit that has no present flag.
    const uint8_t flags = Reversed ((uint8_t) in.B());
    constexpr uint16_t kBits[8] = { CBar::kAlwaysShowMeter, CBar::kShowMeter, CBar::kHidden, CBar::kPickup, 0,
                                    CBar::kHasWarning, CBar::kSplitSystem, CBar::kLocked };
    for (int i = 0; i < 8; ++i)
        if (kBits[i] != 0)
            bar.SetFlag (kBits[i], (flags & (1 << i)) != 0);
    // One byte holds both barline types: 0x21 gives left type 2 and right type 1.
    const int types = in.B();
    bar.SetLeftType (types >> 4);
    bar.SetRightType (types & 15);
    ReadMacMeter (bar.meter, in);
    // The stored value times 100: 120 becomes 12000. From 656 on the product exceeds 16 bits and
    // is held at 65535; a negative value gives 0.
    bar.tempo = (uint16_t) std::clamp (in.W() * 100, 0, (int) UINT16_MAX); // held at the limit, not wrapped
    bar.actualLength = (int16_t) in.W();
    in.W();
    bar.userWidth = Conv (in.W());
    bar.keySigWidth = Conv (in.W());
    bar.headerWidth = Conv (in.W());
    for (int i = 0; i < 6; ++i)
        bar.carried16[i] = (int16_t) in.W();
    bar.carried32 = in.L();
    bar.bar = (int16_t) in.W();
    bar.hOffset = (int16_t) in.W();
    bar.vOffset = (int16_t) in.W();
    bar.actualNumber = (int16_t) in.W();
    bar.multiBarAmount = (int16_t) in.W();
    bar.underEndingBar = (int16_t) in.W();
    bar.width = in.W();
    bar.bcStaff = (uint8_t) in.B();
    bar.carried8 = (uint8_t) in.B();
    bar.maxCrossBar = (int16_t) in.W();
    in.Skip (2 + 3 * 4);
    // These three must be read before the item list is taken, since they are the only sign of
    // which chunks come after it.
    const bool hasJumps = in.L() != 0;
    const bool hasChart = in.L() != 0;
    const bool hasNumber = in.L() != 0;

    // The item list: records up to the end type, one of a size that is odd, not positive,
    // above the limit or past the chunk ending it.
    auto list = NextChunk (stream, nullptr);
    alignas (8) std::array<uint8_t, kMaxItemSize> scratch {};
    // An item that names a track at or beyond this count is dropped, not moved to another track.
    const int tracks = score.GetTracks().Count();
    // Five bytes are enough to see the type, and the end marker may be shorter than a full item
    // header.
    while (list.Left() >= 5)
    {
        const uint8_t* r = list.Here();
        if (r[4] == 255)
            break;
        const int s = Big16 (r + 2);
        if (s < kItemHeader || (s & 1) != 0 || s > kMaxItemRecord || s > (int) list.Left())
            break;
        int track = 0;
        if (auto* item = ConvertMacItem (r, s, scratch.data(), track))
        {
            // The type after conversion: a stored chord arrives here as a guitar frame and is
            // sorted by that.
            const int type = item->type;
            // Tempo marks, system texts and rehearsal marks belong to the measure.
            const bool barText = type == ItemType::kTempo
                                 || ((type == ItemType::kText || type == ItemType::kPageText)
                                     && (static_cast<CText*> (item)->textType == 1 || static_cast<CText*> (item)->textType == 2));
            if (barText)
            {
                bar.Items().InsertItemSorted (*item);
                bar.UpdateItemCache();
            }
            else if (IsCellType (type) && track < tracks)
            {
                // Behind the items of the same clock, so that the cell keeps the file's order.
                if (auto* cell = score.GetTracks().GetAt (track)->GetTrkBar (bar.GetIndex()))
                {
                    // Asking for the clock after the item's own puts the gap behind items with the
                    // same clock. The gap is raw room of item->size bytes, which the copy below
                    // fills.
                    auto* gap = cell->Items().InsertAtClock (item->clock + 1, item->size);
                    if (gap == nullptr)
                        ThrowLegacyError (kErrorMemory);
                    std::memcpy (gap, item, (size_t) item->size);
                }
            }
        }
        // Done for taken and dropped items alike, by the stored size and not by the converted one.
        list.Skip ((size_t) s);
    }

    alignas (8) std::array<uint8_t, kBarItemArea> area {};
    if (hasChart)
    {
        auto chunk = NextChunk (stream, nullptr);
        if (chunk.Left() == 0 || ! BuildBeatChart (chunk, area.data()))
            return false;
        // Live charts are marked deleted before the new one goes in, so the measure ends up with
        // one. The marked ones are dealt with by CompactItems at the end.
        bar.Items().ForEachLive ([] (CBarItem& old)
                                 {
                                     if (old.type == ItemType::kBeatChart)
                                         old.MarkDeleted();
                                 });
        bar.Items().InsertItemSorted (*reinterpret_cast<CBarItem*> (area.data()));
        bar.UpdateItemCache();
    }
    if (hasNumber)
    {
        auto chunk = NextChunk (stream, nullptr);
        if (chunk.Left() == 0 || ! BuildBarNumber (chunk, area.data()))
            return false;
        // The same rule as for the chart: an existing bar number goes before the stored one is
        // inserted.
        bar.RemoveBarNumber();
        bar.Items().InsertItemSorted (*reinterpret_cast<CBarItem*> (area.data()));
        bar.UpdateItemCache();
    }
    if (hasJumps)
    {
        auto chunk = NextChunk (stream, "BJMP");
        if (chunk.Left() == 0)
            return false;
        chunk.W();
        const int m = chunk.W();
        const int32_t length = chunk.L();
        // The length in the chunk's own head bounds the records and must fit the chunk.
        if (m < 0 || length < 0 || ! chunk.Has (length))
            return false;
        TMacBytes records (chunk.Here(), (size_t) length);
        for (int k = 0; k < m && records.Left() >= 6; ++k)
        {
            const uint8_t* r = records.Here();
            const int s = Big16 (r + 2);
            if (s == 0)
                continue; // an empty record: the next count reads the same place
            // A size that does not fit ends the load, because the place of the next record is then
            // unknown.
            if (s < 6 || s > (int) records.Left() || s > kBarItemArea)
                return false;
            // The byte at 6 selects the class: 8 is a plain jumper, 9 and 10 are endings, and
            // anything else is a text jump. A six-byte record has no such byte and counts as 0.
            const int kind = s > 6 ? r[6] : 0;
            const int type = kind == 8 ? ItemType::kJumper : kind == 9 || kind == 10 ? ItemType::kEnding : ItemType::kTextJumper;
            // The area is shared by all records of the chunk and is cleared for each, so no bytes
            // of a longer record remain in a shorter one.
            std::memset (area.data(), 0, area.size());
            auto& item = *reinterpret_cast<CBarItem*> (area.data());
            item.type = (uint8_t) type;
            item.size = (int16_t) kBarItemHeaderSize;
            // A record that fits but is no jump, or is too short for its kind, is skipped and the
            // measure goes on.
            if (ConstructItemByType (type, &item, kBarItemArea) != nullptr && IsJump (r[4]) && ConvertMacJump (item, r, s))
            {
                bar.Items().InsertItemSorted (item);
                bar.UpdateItemCache();
            }
            records.Skip ((size_t) s);
        }
    }
    bar.CompactItems();
    return true;
}

// Reads a system from two chunks, "LINE" for the system and "STAF" for its staves. False, for an
// empty chunk, only ends the reading of systems; a count out of range or staves that do not fit
// raise TMacDamaged and end the load.
bool ReadMacSystem (CLine& line, CScore& score, TMacBytes& stream)
{
    // Sets the system up without staves first, so that it is in a defined state if the function
    // returns early.
    line.Init (&score, 0);
    line.pageNumber = 0;
    auto in = NextChunk (stream, "LINE");
    if (in.Left() == 0)
        return false;
    in.Skip (2 + 1 + 1 + 2 + 2);
    const int page = in.W();
    const int first = in.W();
    const int bars = in.W();
    const int staves = in.W();
    // A system has one staff per track at most.
    if (staves < 0 || staves > score.GetTracks().Count() || page < 0 || first < 0 || bars < 0)
        throw TMacDamaged {};
    in.Skip (2 * 2);
    const int v = in.Oc();
    in.Oc(); // the horizontal offset, which the present layout starts at 0
    // The sign of the stored end offset is dropped; the present field holds a distance from 0.
    const int end = std::abs (in.Oc());
    in.Skip (4 * 2);
    const int gap = in.Oc();
    in.Skip (8 + 2 * 2 + 2);
    const int name = in.Oc();
    auto staffChunk = NextChunk (stream, "STAF");
    if (staffChunk.Left() == 0)
        return false;
    // Read only to get past it: the number of staves comes from the "LINE" chunk, so the room is
    // checked against that. Three staves need 264 bytes.
    ReadArrayHeader (staffChunk);
    if (! staffChunk.Has ((int64_t) staves * kStaffRecord))
        throw TMacDamaged {};
    // The second Init creates the staves. It comes after the checks, so a bad count cannot size
    // the array, and before the fields are set.
    line.Init (&score, staves);
    line.pageNumber = page;
    line.firstBar = first;
    line.numBars = bars;
    line.vOffset = Clamp16 (v);
    line.hOffset = 0;
    line.endHOffset = Clamp16 (end);
    line.rightEdgeGap = Clamp16 (gap);
    line.nameOffset = Clamp16 (name);
    for (int i = 0; i < staves; ++i)
        ReadMacStaff (*line.GetStaffArray()->GetAt (i), staffChunk);
    line.repel = 0;
    line.vScale = 0.0f;
    return true;
}

// The "ODEV" chunk of an old Mac file: a count, then entries of a number and a name.
void ReadMacDevices (TMacBytes body, std::vector<TStoredDevice>& devices)
{
    devices.clear();
    body.W();
    const int n = body.W();
    body.L();
    // An entry takes 2 + 4 + 32 bytes. A count of 1000 over 76 remaining bytes therefore gives two
    // entries, and a negative count gives none.
    const int most = (int) (body.Left() / 38);
    for (int i = 0; i < std::clamp (n, 0, most); ++i)
    {
        TStoredDevice d;
        d.number = body.W() & 0xff;
        body.Skip (4);
        char name[32] {};
        body.Read (reinterpret_cast<uint8_t*> (name), 32);
        d.name = TextFromBytes (name, strnlen (name, 32));
        devices.push_back (std::move (d));
    }
}
// The "FNTS" chunk of an old Mac file: an array header, then entries of a stored family
// number and a 32-byte name. A count the body cannot hold leaves the table as it was.
bool ReadMacFontTable (TMacBytes body, FontStorageTable& table)
{
    constexpr int kEntry = 2 + 32;
    const auto header = ReadArrayHeader (body);
    if (header.count < 0 || ! body.Has ((int64_t) header.count * kEntry))
        return false;
    // Read into a local table and moved over at the end, so the caller's table changes only as a
    // whole.
    FontStorageTable read ((size_t) header.count);
    for (auto& entry : read)
    {
        entry.number = (int16_t) body.W();
        char name[32] {};
        body.Read (reinterpret_cast<uint8_t*> (name), 32);
        entry.SetName (TextFromBytes (name, strnlen (name, 32)));
    }
    table = std::move (read);
    return true;
}

// The header's score fonts and the jumps' fonts hold the file's family numbers; the
// file's font table names them (a number it lacks gives the default family).
void ResolveMacStoredFonts (CScore& score)
{
    // Resolving replaces the file's number by a present family in the same field, so each font may
    // pass through here once; a second pass would take the result for a file number again.
    for (const int f : { CScore::kBarNumFont, CScore::kTrackNumFont, CScore::kTrackAbbrFont })
    {
        auto font = score.GetFontOfSet (0, f);
        score.ResolveStoredFont (font);
        score.SetFontOfSet (0, f, font);
    }
    // The first lyric line's first font, which the lyric reader made the score's lyric font.
    auto lyricFont = score.GetScoreFont (CScore::kLyricFont);
    score.ResolveStoredFont (lyricFont);
    score.SetScoreFont (CScore::kLyricFont, lyricFont);
    for (auto& bar : score.GetBars())
        bar.Items().ForEachLive ([&score] (CBarItem& item)
                                 {
                                     if (item.type == ItemType::kTextJumper)
                                     {
                                         score.ResolveStoredFont (reinterpret_cast<CTextJumper&> (item).font);
                                         score.ResolveStoredFont (reinterpret_cast<CTextJumper&> (item).charFont);
                                     }
                                     else if (item.type == ItemType::kEnding)
                                         score.ResolveStoredFont (reinterpret_cast<CEnding&> (item).font);
                                 });
}
} // namespace

// At the end it gives 0 and stays there. The readers of fixed records rely on this and do not test
// every byte.
int TMacBytes::B()
{
    if (Left() < 1)
        return 0;
    return data[at++];
}
int TMacBytes::W()
{
    if (Left() < 2)
    {
        // With a single byte left the cursor goes to the end, so that byte is not read later as
        // part of something else.
        at = size;
        return 0;
    }
    const int v = Big16 (data + at);
    at += 2;
    return v;
}
int32_t TMacBytes::L()
{
    // The high word is read first, since initializers of one declaration run from left to right.
    // The casts keep a low word with its top bit set from spreading into the high half: 0001 FFFF
    // gives 131071.
    const uint32_t hi = (uint16_t) W(), lo = (uint16_t) W();
    return (int32_t) ((hi << 16) | lo);
}
int TMacBytes::Oc() { return ConvertOldUnits (W()); }
void TMacBytes::Read (uint8_t* out, size_t n)
{
    // Copies what is there and fills the rest of the buffer with zeros, so the caller gets n
    // defined bytes even from a short chunk.
    const size_t k = std::min (n, Left());
    if (k > 0)
        std::memcpy (out, data + at, k);
    std::memset (out + k, 0, n - k);
    at += k;
}

// Reads one track record in stored order. The skips belong to the layout as much as the reads do:
// together they must come to kTrackRecord bytes, since the next track starts right behind.
void ReadMacTrack (CTrack& track, CScore& score, TMacBytes& in)
{
    const int keep = track.GetIndex();
    track.InitNew (&score, keep);
    in.Skip (2 + 2 + 1);
    in.B(); // the record's scale percentage
    in.W(); // the number: the track's place decides it
    in.Skip (2);
    ReadName (track.name, in);
    ReadName (track.abbr, in);
    track.nameHOffset = in.W() + 25;
    track.nameVOffset = in.W() - 75;
    track.abbrHOffset = in.W() + 25;
    track.abbrVOffset = in.W() - 75;
    in.Skip (2);
    track.displayFlags = Reversed ((uint8_t) in.B());
    const int kind = in.B();
    const int type = kind & 7;
    // Only stored types 1 and 2 have a counterpart, 3 and 4; the rest become 0. A byte of 0x0A
    // holds type 2 in its low three bits, which gives 4, and one voice in the bits above.
    track.trackType = (uint8_t) (type == 1 ? 3 : type == 2 ? 4 : 0);
    track.SetNumVoices ((kind >> 3) & 15); // one to the eight a track has
    in.B();
    track.transposeSteps = in.SB();
    track.rangeHigh = (uint8_t) in.B();
    track.rangeLow = (uint8_t) in.B();
    track.clef = (uint8_t) in.B();
    track.transposeClef = (uint8_t) in.B();
    track.SetKey (in.B());
    const int pct = in.B();
    track.SetScale (pct);
    // The staff size follows from the scale with 24 as the full size: 75 percent gives 18.
    track.staffSize = (uint8_t) std::min (pct * 24 / 100, 255);
    track.drawFlags = Reversed ((uint8_t) in.B());
    // The low half is the number of strings, held to 8, and the high half the capo: 0x26 is six
    // strings with the capo at 2.
    const int capo = in.B();
    track.numStrings = (uint8_t) std::min (capo & 15, 8);
    track.capo = (uint8_t) (capo >> 4);
    track.lineMap = (uint16_t) in.W();
    for (auto& t : track.tunings)
        t = (uint8_t) in.B();
    for (auto& v : track.voices)
    {
        in.Skip (2);
        v.deviceId = (int16_t) in.W();
        in.Skip (1);
        v.channel = (uint8_t) (in.B() & 0x0f);
        in.Skip (1);
        v.volume = (int8_t) in.B();
        v.pitch = in.SB();
        // Stored as a signed distance from the centre and moved to 0 to 127 with 64 in the middle:
        // -64 gives 0, and 100 is held at 127.
        v.pan = (int8_t) std::clamp (in.SB() + 64, 0, 127);
        // The stored number is 256 higher than the present one: 256 becomes 0 and 0 becomes -256.
        // The subtraction is done in 64 bits so that a very low stored value cannot overflow.
        v.patchId = (int32_t) std::clamp<int64_t> ((int64_t) in.L() - 256, -256, INT16_MAX);
    }
    for (auto& s : track.stemDirection)
        s = in.SB();
    // All four rows are read before the map is set, because SetOldDrumMap takes them together.
    int8_t drum[4][16] {};
    for (auto& row : drum)
        for (auto& b : row)
            b = in.SB();
    SetOldDrumMap (track, drum);
    in.Skip (16);
    // A stored 255 sits in the signed field as -1, hence the cast. Only the first voice gets 96 in
    // its place.
    if ((uint8_t) track.voices[0].volume == 255)
        track.voices[0].volume = 96;
    std::memset (track.voiceNames, 0, sizeof (track.voiceNames));
}

void ReadMacPage (CPage& page, CScore& score, TMacBytes& in)
{
    // The index was set by ReadMacFile after the pages were resized, and is passed on here so that
    // Init keeps it.
    page.Init (&score, page.GetIndex(), 0, 0);
    in.Skip (2 + 2 + 1 + 1 + 2 + 2);
    page.topLine = in.W();
    page.numLines = in.W();
    in.Skip (2 * 2 + 2 * 8);
    for (int i = 0; i < 3; ++i)
        page.reserved[i] = Clamp16 (in.Oc());
    page.barsPerLine = in.W();
    page.linesPerPage = in.W();
    in.Skip (2 + 4);
    page.isBlank = 0;
}

void ReadMacStaff (CStaff& staff, TMacBytes& in)
{
    staff.Init();
    staff.y = 0;
    in.Skip (2 + 2 + 1 + 1 + 2 + 1 + 1 + 2 + 1);
    staff.fontSize = in.B();
    in.Skip (1);
    const int clef = in.B();
    staff.oldClef = (int16_t) clef;
    // The old record has one clef per staff, so every entry of the present list gets the same.
    for (auto& c : staff.clefs)
        c = clef;
    staff.key = (int16_t) in.B();
    staff.slashSPos = in.SB();
    staff.lineMap = (uint16_t) in.W();
    staff.flagsA = ConvertStoredBits ((uint8_t) in.B(), { 1, 1, 1, 1, 4 });
    staff.flagsB = Reversed ((uint8_t) in.B());
    staff.vOffset = in.Oc();
    // Taken over as stored, unlike the offset before it, which is converted.
    staff.y = in.W();
    in.Skip (8); // a rectangle the staff does not use
    for (auto& b : staff.brackets)
    {
        b.type = (uint8_t) in.B();
        b.staffSpan = (uint8_t) in.B();
        b.width = (int16_t) in.B();
        b.topVOffset = in.SB();
        b.botVOffset = in.SB();
        in.Skip (1);
        // The shift of 75 is in present units and comes after the conversion.
        b.hOffset = Clamp16 (75 + in.Oc());
    }
    for (auto& l : staff.lyricOffsets)
        l = Clamp16 (in.Oc());
    // One stored offset gives the four chord rows, each 600 below the one before: r, r - 600, r -
    // 1200 and r - 1800. Only one row is in use at first.
    const int r = in.Oc();
    for (int i = 0; i < 4; ++i)
        staff.chordVOffsets[i] = Clamp16 (r - 600 * i);
    in.Skip (4);
    staff.numChordRows = 1;
    for (auto& v : staff.repel)
        v = 0;
}

void ReadMacMeter (TMeter& meter, TMacBytes& in)
{
    // The meter in the order and byte order the version-2 meter reader takes, which
    // holds its values to what the record keeps.
    uint8_t m[kMeterBytes] {};
    // The bytes go into m in the layout ReadPcMeter expects, so the meter rules are kept in one
    // place. The 26 bytes are 2 single ones, 8 of words, 4 single ones and the last 12 copied
    // unchanged.
    m[0] = (uint8_t) in.B();
    m[1] = (uint8_t) in.B();
    for (int i = 0; i < 4; ++i)
        PutLittle16 (m + 2 + 2 * i, in.W());
    m[10] = (uint8_t) in.B(); // the unit space, raised by 8 after the four-fold
    m[11] = (uint8_t) in.B();
    m[12] = ConvertStoredBits ((uint8_t) in.B(), { 1, 1, 1, 5 });
    m[13] = Reversed ((uint8_t) in.B());
    in.Read (m + 14, 12);
    TPcBytes pc (m, sizeof m);
    ReadPcMeter (meter, pc);
}

// Reads elements of varying size: 48 fixed bytes, a text pool of t bytes, a font count, the
// 20-byte fonts and the 6-byte syllables. Everything is checked against the element's own size
// before it is read, and one bad element fails the whole list.
bool ReadMacLyricLines (CScore& score, TMacBytes& body, std::vector<CLyricLine>& lines)
{
    lines.clear();
    const auto header = ReadArrayHeader (body);
    if (header.count < 0 || header.third < 0)
        return false;
    // No element may be larger than the scratch record the header allows.
    const int64_t room = 2 * (int64_t) header.third;
    for (int i = 0; i < header.count; ++i)
    {
        if (! body.Has (kLyricFixed))
            return false;
        const uint8_t* e = body.Here();
        const int size = Big16 (e + 2);
        if (size < kLyricFixed || ! body.Has (size) || size > room)
            return false;
        CLyricLine line;
        line.storedSize = (int16_t) size;
        line.scalePct = e[5];
        line.flags[0] = e[6];
        line.flags[1] = e[7];
        line.number = (int16_t) Big16 (e + 8);
        line.value = e[10];
        line.flag = e[11] != 0;
        line.name = TextFromBytes (reinterpret_cast<const char*> (e + 12), strnlen (reinterpret_cast<const char*> (e + 12), 32));
        const int n = Big16 (e + 44);
        const int t = Big16 (e + 46);
        const uint8_t* var = e + kLyricFixed;
        const int varLength = size - kLyricFixed;
        if (n < 0 || t < 0 || (int64_t) t + 2 > varLength)
            return false;
        const int f = Big16 (var + t);
        // For example a pool of 10 bytes, one font and three syllables take 10 + 2 + 20 + 18 = 50
        // bytes, so the element must be at least 98 long. The products are 64-bit so that large
        // counts cannot wrap below the limit.
        if (f < 0 || (int64_t) t + 2 + (int64_t) f * kMacFontEntry + (int64_t) n * kSyllableEntry > varLength)
            return false;
        line.pool.assign (var, var + t);
        for (auto& b : line.pool)
            if (b == '\r')
                b = ' ';
        const uint8_t* fe = var + t + 2;
        for (int k = 0; k < f; ++k, fe += kMacFontEntry)
        {
            CLyricLine::TFontEntry entry;
            entry.id = (int16_t) Big16 (fe + 2);
            entry.font.family = (int16_t) Big16 (fe + 8);
            // Scaled to 0.7 and rounded to the nearest whole number: 12 gives 8.4 and so 8, 20
            // gives 14.
            entry.font.size = (int16_t) (Big16 (fe + 12) * 0.7 + 0.5);
            entry.font.style = fe[11];
            entry.font.unused = 0;
            line.fonts.push_back (entry);
        }
        for (int k = 0; k < n; ++k, fe += kSyllableEntry)
        {
            CLyricLine::TSyllable syllable;
            syllable.first = (int16_t) Big16 (fe);
            syllable.second = (int16_t) Big16 (fe + 2);
            syllable.byte = fe[4];
            // Both fields come from the same byte; the two low bits are part of the six.
            syllable.lowBits = fe[5] & 0x03;
            syllable.sixBits = fe[5] & 0x3f;
            line.syllables.push_back (syllable);
        }
        // Only the first line sets the score's lyric font, and lines is still empty for it because
        // the push comes after. The family is still a file number, which ResolveMacStoredFonts
        // translates later.
        if (lines.empty() && ! line.fonts.empty())
        {
            auto font = score.GetScoreFont (CScore::kLyricFont);
            font.family = line.fonts[0].font.family;
            font.size = line.fonts[0].font.size;
            font.style = line.fonts[0].font.style;
            score.SetScoreFont (CScore::kLyricFont, font);
        }
        lines.push_back (std::move (line));
        // Moves by the stored size, so bytes behind the last syllable are passed over.
        body.Skip ((size_t) size);
    }
    return true;
}

namespace
{
// Runs the whole load in order. Up to the trailing chunks it follows the stream; after that the
// steps work on the finished document and depend on each other's results.
int ReadMacFile (CScore& score, const uint8_t* data, size_t size)
{
    TMacBytes stream (data, size);
    // A file with another start is refused as a wrong format, which the user sees apart from a
    // damaged one.
    if (size < kChunkHeader || std::memcmp (data, "KRDC", 4) != 0)
        ThrowLegacyError (kErrorFormat);
    auto& state = LegacyRead();
    state.oldMac = true;
    Files().oldMacReading = true;
    int c[4] {};
    {
        auto header = NextChunk (stream, "KRDC");
        ReadMacHeader (score, header, c);
    }
    // The item converters decide by version and release, so these must be set before the first
    // measure is read.
    state.fileVersion = score.GetVersion();
    state.release = score.GetRelease();
    state.pre40 = false; // the records are read with the colour bytes their stored form is given
    const int tracks = c[0], pages = c[1], systems = c[2], bars = c[3];
    // Counts a document cannot have, or the chunks behind cannot hold, are refused
    // before anything is sized by them: every measure takes two chunks at least.
    if (tracks < 1 || tracks > kMaxTracks || pages < 1 || systems < 1 || bars < 1
        || (int64_t) bars * 2 * kChunkHeader + (int64_t) systems * 2 * kChunkHeader > (int64_t) stream.Left())
        throw TMacDamaged {};
    // The header has to be read first because its counts size the score, while InitNew sets the
    // document up afresh. What the header gave is therefore kept aside here and put back
    // afterwards.
    const auto keep = std::make_tuple (score.GetVersion(), score.GetMinVersion(), score.GetRelease(), score.GetPageZoom(), score.GetViewType(),
                                       score.GetShowMargins(), score.GetTransposed(), score.GetPlayRepeats(), score.GetLeftEdge());
    TFontDesc headerFonts[3] = { score.GetFontOfSet (0, CScore::kBarNumFont), score.GetFontOfSet (0, CScore::kTrackNumFont),
                                 score.GetFontOfSet (0, CScore::kTrackAbbrFont) };
    if (! score.InitNew (tracks, bars, false))
        ThrowLegacyError (kErrorMemory);
    const auto [version, minVersion, release, zoom, view, margins, transposed, repeats, leftEdge] = keep;
    score.SetVersion (version), score.SetMinVersion (minVersion), score.SetRelease (release);
    score.SetPageZoom (zoom), score.SetViewType (view), score.SetShowMargins (margins);
    score.SetTransposed (transposed), score.SetPlayRepeats (repeats), score.SetLeftEdge (leftEdge);
    score.SetFontOfSet (0, CScore::kBarNumFont, headerFonts[0]);
    score.SetFontOfSet (0, CScore::kTrackNumFont, headerFonts[1]);
    score.SetFontOfSet (0, CScore::kTrackAbbrFont, headerFonts[2]);
    score.StorePrintPct (100);
    if (score.GetTracks().Count() != tracks || score.GetBars().Count() != bars)
        throw TMacDamaged {};
    score.GetPages().Resize (pages);
    score.GetLines().Resize (systems);
    // ReadMacPage passes the page's own index to Init, so it has to be right before the pages are
    // read.
    for (int p = 0; p < pages; ++p)
        score.GetPages().GetAt (p)->SetIndex (p);

    {
        auto trak = NextChunk (stream, "TRAK");
        const auto h = ReadArrayHeader (trak);
        if (h.count < 0 || h.count > tracks || ! trak.Has ((int64_t) h.count * kTrackRecord))
            throw TMacDamaged {};
        // The array may hold fewer tracks than the header counts; the remaining ones stay as
        // InitNew made them.
        for (int t = 0; t < h.count; ++t)
            ReadMacTrack (*score.GetTracks().GetAt (t), score, trak);
    }
    // The cells the measures' items go into.
    for (int t = 0; t < tracks; ++t)
        MakeLegacyTrackCells (score, t, bars);
    {
        auto page = NextChunk (stream, "PAGE");
        const auto h = ReadArrayHeader (page);
        if (h.count < 0 || h.count > pages || ! page.Has ((int64_t) h.count * kPageRecord))
            throw TMacDamaged {};
        for (int p = 0; p < h.count; ++p)
            ReadMacPage (*score.GetPages().GetAt (p), score, page);
    }
    {
        // This chunk gives only the array header. The "LINE" and "STAF" chunks of the systems
        // follow it in the stream, which is why ReadMacSystem gets the stream and not this body;
        // the measures are stored in the same way.
        auto linl = NextChunk (stream, "LINL");
        const auto h = ReadArrayHeader (linl);
        if (h.count < 0 || h.count > systems)
            throw TMacDamaged {};
        for (int l = 0; l < h.count; ++l)
            if (! ReadMacSystem (*score.GetLines().GetAt (l), score, stream))
                break;
    }
    {
        auto barList = NextChunk (stream, nullptr);
        const auto h = ReadArrayHeader (barList);
        if (h.count < 0 || h.count > bars)
            throw TMacDamaged {};
        for (int b = 0; b < h.count; ++b)
            if (! ReadMacBar (*score.GetBars().GetAt (b), score, stream))
                throw TMacDamaged {};
    }
    // The cells in the order the score file's reader keeps them.
    for (auto& track : score.GetTracks())
        for (int b = 0; b < track.GetTrkBarCount(); ++b)
            track.GetTrkBar (b)->SortItems();
    // Taken all the same, because the stream has to stand at "LYRC" next.
    NextChunk (stream, "PGTX"); // the page texts of old Mac files are not read
    std::vector<CLyricLine> lyricLines;
    {
        // The lines are only collected here; they are attached after the items' fonts are
        // converted.
        auto lyrc = NextChunk (stream, "LYRC");
        if (! ReadMacLyricLines (score, lyrc, lyricLines))
            throw TMacDamaged {};
    }
    // The chunks behind: the font table and the output devices are taken, anything else
    // passed over; a chunk that does not fit ends the walk.
    std::vector<TStoredDevice> devices;
    while (stream.Left() >= (size_t) kChunkHeader)
    {
        const bool devicesChunk = std::memcmp (stream.Here(), "ODEV", 4) == 0;
        const bool fontsChunk = std::memcmp (stream.Here(), "FNTS", 4) == 0;
        TMacBytes body;
        // From here on the document is complete, so a chunk that does not fit costs only what
        // follows it and not the load.
        try
        {
            body = NextChunk (stream, nullptr);
        }
        catch (const TMacDamaged&)
        {
            break;
        }
        if (devicesChunk)
            ReadMacDevices (body, devices);
        else if (fontsChunk)
        {
            auto table = score.GetStoredFonts();
            ReadMacFontTable (body, table);
            score.SetStoredFonts (std::move (table));
        }
    }
    // The font table comes after everything that uses its numbers, so resolving them has to wait
    // until the walk over the chunks is done.
    ResolveMacStoredFonts (score);

    score.Renumber();
    score.InitScrollSystem (tracks);
    MergeOttavaRuns (score);
    MergeTwoStaffTracks (score);
    ConvertLegacyDistances (score);
    for (const int f : { CScore::kGuitarFont, CScore::kMultiRestFont, CScore::kAltMeterFont, CScore::kLyricFont, CScore::kTimeCodeFont })
    {
        auto font = score.GetFontOfSet (0, f);
        // Whole-number arithmetic that cuts off the rest: 10 becomes 14 and 12 becomes 16.
        font.size = (int16_t) (font.size * 14 / 10);
        score.SetFontOfSet (0, f, font);
    }
    ConvertLegacyMarksOfScore (score);
    ConvertLegacyFonts (score, state.fileVersion);
    ConvertLegacyExpressionTexts (score);
    // The syllables take their lines' fonts, resolved as they attach: after the items'
    // own fonts are converted, so no font is resolved twice.
    AttachLegacyLyrics (score, lyricLines);
    ResolveUnknownFontFamilies (score);
    // Goes over all three font sets, so that no score font is left with a family number that has
    // no name.
    for (int set = 0; set < 3; ++set)
        for (int f = 0; f < CScore::kFontsPerSet; ++f)
            if (GetFontFamilyName (score.GetFontOfSet (set, f).family).isEmpty())
            {
                auto font = score.GetFontOfSet (set, f);
                font.family = (int16_t) FontTable().defaultFontFamily;
                score.SetFontOfSet (set, f, font);
            }
    score.UpdateBarStates();
    score.RelinkLayout();
    score.BreakPages (false);
    // Done after MergeTwoStaffTracks, so that a track which is merged away takes no id.
    for (auto& track : score.GetTracks())
        track.uniqueId = score.TakeTrackId();
    // Skipped in a batch run, and also when no routing function has been set.
    if (! Files().batchMode && Exchange().createAudioRouting)
        Exchange().createAudioRouting (score);
    RepairLegacyScore (score, state.fileVersion);
    RemapStoredDevices (score, devices);
    score.Renumber();
    score.UpdateBarStates();
    CScoreMediaXml::RunReadPasses (score, state.fileVersion);
    score.UpdateBarStates();
    // The current position is set last, when the merging and repairing of tracks and measures is
    // over.
    score.SetCurrent (0, 0, 0);
    return 0;
}
} // namespace

int LoadOldMacScore (CScore& score, const uint8_t* data, size_t size)
{
    // Declared outside the try block, so the shared state is cleared after the handler has run. An
    // error raised by ThrowLegacyError is not caught here and goes on to the caller. After a
    // damaged file the score may be partly filled.
    LoadStateGuard guard;
    try
    {
        return ReadMacFile (score, data, size);
    }
    catch (const TMacDamaged&)
    {
        Files().lastError = "a part of the old Mac file is missing or does not fit";
        return kOpenDamaged;
    }
}

int LoadOldMacScore (CScore& score, const juce::File& file)
{
    // Holds the whole file in memory for the length of the call; the cursors point into these
    // bytes.
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        return kOpenMemory;
    return LoadOldMacScore (score, static_cast<const uint8_t*> (bytes.getData()), bytes.getSize());
}
} // namespace kantorel
