/*
 * Turns what older score files store into the records the present score uses. Two steps read a
 * chunk and store its values in the score or its tracks, while lyrics take two calls: the lines
 * are read first and then attached to the lyric items that refer to them by number. The other
 * steps walk the live items of the cells and rewrite them in place, going on from the returned
 * record whenever a resize may have moved it. Lyrics must have their texts before
 * RepairLegacyScore runs, because it deletes underlined lyrics without text.
 */
#include "files/LegacyLoadSteps.h"

#include "render/MusicGlyphs.h"

#include "files/OpenResult.h"
#include "files/PlaybackServices.h"
#include "items/Ending.h"
#include "items/Expression.h"
#include "items/Hairpin.h"
#include "items/ItemOps.h"
#include "items/Jumper.h"
#include "items/Lyric.h"
#include "items/Note.h"
#include "items/RawNote.h"
#include "items/Text.h"
#include "model/PlaybackLink.h"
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
// Saturates instead of wrapping: 40000 becomes 32767, where a plain cast would turn it negative.
int16_t ClampShort (int64_t v)
{
    return (int16_t) std::clamp<int64_t> (v, INT16_MIN, INT16_MAX);
}

// Latin-1 bytes as text (each byte is its own code point).
juce::String Latin1Text (const uint8_t* bytes, size_t n)
{
    // Stops at n bytes or at the first zero byte, so the source needs no terminator.
    juce::String s;
    for (size_t i = 0; i < n && bytes[i] != 0; ++i)
        s += juce::String::charToString ((juce::juce_wchar) bytes[i]);
    return s;
}

// The stored bytes a verse record took (CLyricLine::Read reads the pool, fonts and
// syllables only when both its count and its pool length are above 0).
int StoredBytesOf (const CLyricLine& line)
{
    if (line.pool.empty() || line.syllables.empty())
        return CLyricLine::kFixedStoredBytes;
    // Must match what Read consumed, because the caller steps to the next record by it. A line
    // with 10 pool bytes, 1 font and 3 syllables takes the fixed part plus 10 + 2 + 8 + 21 = 41
    // bytes.
    return CLyricLine::kFixedStoredBytes + (int) line.pool.size() + 2 + 8 * (int) line.fonts.size()
           + 7 * (int) line.syllables.size();
}

template <typename F>
void ForEachCellItem (CScore& score, F&& f)
{
    for (int t = 0; t < score.GetTracks().Count(); ++t)
    {
        auto& track = *score.GetTracks().GetAt (t);
        for (int b = 0; b < track.GetTrkBarCount(); ++b)
            f (t, *track.GetTrkBar (b));
    }
}
} // namespace

// ---- "LYRC"

void ReadLegacyLyricLines (CChunkReader& reader, std::vector<CLyricLine>& lines)
{
    // Cleared before the chunk is looked for, so a file without one leaves no lines from an
    // earlier read.
    lines.clear();
    if (reader.ExpectChunk ("LYRC") <= 0)
        return;
    // Only the sign of this stored length is checked; the size worked with is what the loaded
    // chunk really has left.
    const int32_t byteLength = reader.ReadLong();
    const int count = reader.ReadShort();
    const int body = std::max (reader.BytesLeft(), 0);
    // Every record takes its fixed part at least.
    if (byteLength < 0 || count < 0 || (int64_t) count * CLyricLine::kFixedStoredBytes > body)
        ThrowLegacyError (kErrorFormat);
    std::vector<uint8_t> bytes ((size_t) body);
    if (body > 0)
        reader.ReadBytes (bytes.data(), body);
    reader.EndChunk();
    size_t at = 0;
    for (int i = 0; i < count; ++i)
    {
        CLyricLine line;
        // The test on at comes first because the subtraction is unsigned: a record counted past
        // the end would otherwise give a huge remaining length.
        if (at > bytes.size() || ! line.Read (bytes.data() + at, (int) (bytes.size() - at)).wasOk())
            ThrowLegacyError (kErrorFormat);
        at += (size_t) StoredBytesOf (line);
        lines.push_back (std::move (line));
    }
}

namespace
{
bool IsSingle (const CLyricLine& line, int syllable, char c)
{
    // An index outside the line answers false, which lets the caller ask about syllable + 1 on the
    // last syllable.
    if (syllable < 0 || syllable >= (int) line.syllables.size())
        return false;
    const auto& s = line.syllables[(size_t) syllable];
    return s.second == 1 && s.first >= 0 && s.first < (int) line.pool.size() && line.pool[(size_t) s.first] == (uint8_t) c;
}

// The syllable's text, or false when the syllable or its bytes lie outside the line.
bool SyllableText (const CLyricLine& line, int syllable, juce::String& text)
{
    if (syllable < 0 || syllable >= (int) line.syllables.size())
        return false;
    const auto& s = line.syllables[(size_t) syllable];
    // Both values are known to be non-negative here and are added as size_t, so a large start and
    // length cannot wrap round to a sum that passes.
    if (s.first < 0 || s.second < 0 || (size_t) s.first + (size_t) s.second > line.pool.size())
        return false;
    text = Latin1Text (line.pool.data() + s.first, (size_t) s.second);
    return true;
}
} // namespace

void AttachLegacyLyrics (CScore& score, const std::vector<CLyricLine>& lines)
{
    // Marks the items already converted, so that the loop passes over them. It is taken off again
    // at the end of each cell.
    constexpr uint8_t kHasText = 0x08; // the text flag of older lyric records
    ForEachCellItem (score, [&] (int, CTrkBar& cell)
    {
        auto& items = cell.Items();
        for (auto* item = items.FirstLive(); item != nullptr; item = items.NextLive (item))
        {
            if (item->type != ItemType::kLyric)
                continue;
            auto& lyric = *reinterpret_cast<CLyric*> (item);
            if (lyric.HasFlag (kHasText))
                continue;
            // Until this step an older lyric keeps two references in fields with another meaning:
            // verse is the index of its line and endBar the index of its syllable there. endBar is
            // set to zero once it is read, or the syllable number would stay behind as a measure
            // count.
            const int lineIndex = lyric.verse;
            const int syllable = lyric.endBar;
            lyric.endBar = 0;
            lyric.SetFlag (kHasText, true);
            // No line, or no syllable of it: the item stays without text (the empty text
            // the score file reads back for it).
            const auto* line = lineIndex >= 0 && lineIndex < (int) lines.size() ? &lines[(size_t) lineIndex] : nullptr;
            // A lone "_" or "-" is a sign rather than text. The item goes when it is a "_" without
            // the underline flag or a "-" with the dash flag; in the other combinations it is kept
            // and converted below like any syllable.
            if (line != nullptr
                && ((IsSingle (*line, syllable, '_') && ! lyric.HasFlag (CLyric::kHasUnderline))
                    || (IsSingle (*line, syllable, '-') && lyric.HasFlag (CLyric::kIsDash))))
            {
                lyric.MarkDeleted();
                continue;
            }
            juce::String text;
            const bool found = line != nullptr && SyllableText (*line, syllable, text);
            // The record takes the converted text; it grows by what the text needs.
            alignas (8) std::array<uint8_t, CLyric::kFixedSize + CLyric::kMaxTextBytes + 1> copy {};
            // Only the fixed part is copied. The text is set in this local copy, which has room
            // for the longest one, because the record in the buffer has no more than its stored
            // size.
            std::memcpy (copy.data(), &lyric, CLyric::kFixedSize);
            auto& converted = *reinterpret_cast<CLyric*> (copy.data());
            converted.SetText (text);
            // The syllable's byte picks one of the line's fonts. With no syllable found it is -1,
            // which skips the font step and leaves the item's own font.
            const int style = found ? line->syllables[(size_t) syllable].byte : -1;
            if (style >= 0 && style < (int) line->fonts.size())
            {
                converted.font = line->fonts[(size_t) style].font;
                score.ResolveStoredFont (converted.font);
                // A family number without a name in the font table would leave the text without a
                // usable font, so the default family stands in.
                if (GetFontFamilyName (converted.font.family).isEmpty())
                    converted.font.family = (int16_t) FontTable().defaultFontFamily;
            }
            // The hyphen is a syllable of its own in the line and becomes a flag on the one before
            // it: with the syllables "Glo", "-", "ri", the item for "Glo" gets the dash flag.
            if (found && IsSingle (*line, syllable + 1, '-'))
                converted.SetFlag (CLyric::kIsDash, true);
            // The record is resized first and filled afterwards, since the copy writes
            // converted.size bytes. Without room the old record stays as it was and the loop goes
            // on with it.
            auto* grown = items.ResizeItem (item, converted.size - item->size);
            if (grown == nullptr)
                continue;
            std::memcpy (grown, copy.data(), (size_t) converted.size);
            // The walk must go on from the record that ResizeItem returned, not from the old
            // pointer.
            item = grown;
        }
        // The text flag has no meaning in the present record.
        for (auto* item = items.FirstLive(); item != nullptr; item = items.NextLive (item))
            if (item->type == ItemType::kLyric)
                reinterpret_cast<CLyric*> (item)->SetFlag (kHasText, false);
    });
}

// ---- expression texts

void ConvertLegacyExpressionTexts (CScore& score)
{
    // Latin-1 and UTF-8 differ from byte 0x80 upwards, and such a character takes two bytes in
    // UTF-8. A record can therefore outgrow its size and may have to be resized while the buffer
    // is walked.
    constexpr int kFixed = CExpression::kFixedSize;
    const auto convert = [] (CItemBuffer& items)
    {
        for (auto* item = items.FirstLive(); item != nullptr; item = items.NextLive (item))
        {
            // The size is tested before the cast, so that a record shorter than the fixed part is
            // not read as an expression.
            if (item->type != ItemType::kExpression || item->size < kFixed)
                continue;
            auto& e = *static_cast<CExpression*> (item);
            // The end within the score's range, as the score file reads it back.
            e.endSlot = (int16_t) std::clamp<int> (e.endSlot, 0, 1023);
            e.endBar = (int16_t) std::max<int> (e.endBar, 0);
            if (item->size == kFixed || ! e.HasText())
                continue;
            // The stored text may fill the record without a terminating zero, so the scan is held
            // to the bytes behind the fixed part and to the longest text allowed.
            const int room = std::min ((int) e.size - kFixed, CExpression::kMaxText);
            const auto* raw = reinterpret_cast<const uint8_t*> (e.TextBytes());
            int n = 0;
            while (n < room && raw[n] != 0)
                ++n;
            if (n == 0)
            {
                // A text flag over no text: the record is one without text, as the score
                // file reads it back.
                e.SetFlag1 (0x08, false);
                // A negative difference shrinks the record to its fixed part. If that fails the
                // record keeps its size, but the flag is already off.
                if (auto* shrunk = items.ResizeItem (item, kFixed - item->size))
                    item = shrunk;
                continue;
            }
            if (std::none_of (raw, raw + n, [] (uint8_t b) { return b >= 0x80; }))
                continue; // plain ASCII reads the same in both
            // Zero-filled and one byte longer than the longest text, so the copied bytes are
            // terminated before the conversion reads them.
            char text[CExpression::kMaxText + 1] {};
            std::memcpy (text, raw, (size_t) n);
            Latin1ToUtf8 (text, (int) sizeof text);
            // The new size leaves at least one zero byte behind the text and is rounded down to an
            // even number: after an even fixed part, texts of 4 and of 5 bytes both get 6.
            const int length = (int) std::strlen (text);
            // The record grows by what the converted text needs; a buffer without room
            // keeps the record's size and the text is cut to it.
            auto* grown = items.ResizeItem (item, ((kFixed + length + 2) & ~1) - item->size);
            if (grown == nullptr)
            {
                Latin1ToUtf8 (reinterpret_cast<char*> (e.TextBytes()), std::min ((int) e.size - kFixed, (int) sizeof text));
                continue;
            }
            item = grown;
            auto& target = *static_cast<CExpression*> (item);
            // The text area is cleared first, so no bytes of the old text remain behind the new
            // one and the terminator is in place.
            std::memset (target.TextBytes(), 0, (size_t) (target.size - kFixed));
            std::memcpy (target.TextBytes(), text, (size_t) length);
        }
    };
    // Expressions can stand in a measure's own buffer as well as in the cells of the tracks, so
    // both are converted.
    for (auto& bar : score.GetBars())
        if (bar.HasItemBuffer())
            convert (bar.Items());
    for (auto& track : score.GetTracks())
        for (int b = 0; b < track.GetTrkBarCount(); ++b)
            convert (track.GetTrkBar (b)->Items());
}

// ---- note marks

namespace
{
constexpr uint16_t kLegacyMarkGlyphs[17] = {
    Glyph::fingeringPLower, Glyph::fingeringILower, Glyph::fingeringMLower, Glyph::fingeringALower,
    Glyph::fingeringCLower, Glyph::fingering6,      Glyph::fingering7,      Glyph::fingering8,
    Glyph::guitarString1,   Glyph::guitarString2,   Glyph::guitarString3,   Glyph::guitarString4,
    Glyph::guitarString5,   Glyph::guitarString6,   Glyph::guitarString7,   Glyph::guitarString8,
    Glyph::ottavaAlta};
}

// Gives marks of kinds 100 to 116 their present glyph and moves their offsets to the present
// reference point. The kind itself stays the same, so a second pass would move the marks again;
// run it once for each note.
void ConvertLegacyMarks (CRawHead& note)
{
    const bool up = note.IsStemUp();
    int b = 0;
    if (note.type == ItemType::kNote)
    {
        const auto& n = static_cast<const CNote&> (note);
        // Half the stem length plus the distance from the last head to the first, times 50. With a
        // stem length of 14 and heads at positions 4 and 0 this is (7 + 4 - 0) * 50 = 550. It
        // stays 0 for other item types and for notes without heads.
        if (n.GetHeadCount() > 0)
            b = (n.GetStemLength() / 2 + n.Head (0).sPos - n.Head (n.GetHeadCount() - 1).sPos) * 50;
    }
    for (int i = 0; i < note.GetMarkCount(); ++i)
    {
        auto* mark = note.GetMark (i);
        if (mark == nullptr)
            break;
        const int kind = mark->kind;
        // This range also keeps the index into the 17 glyphs valid.
        if (kind < 100 || kind > 116)
            continue;
        // Only the kinds with a symbol field hold a glyph (kind 116 has none).
        if (IsSymbolMark (kind))
            mark->symbol.symbol = kLegacyMarkGlyphs[kind - 100];
        // The shift of 100 holds for kinds below 108 only; the branches for 108 and above take it
        // back. For a kind 101 mark on an upward stem with offsets 10 and 20 and b = 550, x
        // becomes 110 and y becomes -(20 + 550) = -570.
        int x = mark->hOffset + 100;
        int y = mark->vOffset;
        if (up)
        {
            if (kind >= 108)
                x -= 100, y += 75;
            else if (kind == 100)
                y += 570;
            else
                y = -(y + b);
        }
        else
        {
            if (kind >= 108)
                x -= 100, y -= 50;
            else if (kind == 100)
                y += 310;
            else
                y = -y - 30;
        }
        // The sums are made as int and held to the 16-bit range here, since a damaged offset near
        // the limit would otherwise change its sign.
        mark->hOffset = ClampShort (x);
        mark->vOffset = ClampShort (y);
    }
}

void ConvertLegacyMarksOfScore (CScore& score)
{
    ForEachCellItem (score, [] (int, CTrkBar& cell)
    {
        auto& items = cell.Items();
        for (auto* item = items.FirstLive(); item != nullptr; item = items.NextLive (item))
            if (IsNotatedRhythm (item->type))
                ConvertLegacyMarks (*static_cast<CRawHead*> (item));
    });
}

// ---- two-staff tracks

namespace
{
constexpr int kBraceType = 1;

bool StartsPair (const CStaff& staff)
{
    // Either sign is enough: a brace in the first bracket place that spans one further staff, or a
    // staff marked as connected.
    const auto& b = staff.brackets[0];
    return (b.type == kBraceType && b.staffSpan == 1) || staff.IsConnected();
}

bool IsSecondOfPair (const CStaff& staff)
{
    return staff.brackets[0].type == TBracket::kPlaceholder;
}

void ClearHeadStaves (CRawNote& note)
{
    // Brings the head count down to the heads the record really holds, so that the loop stays
    // inside it.
    note.FitToRecord();
    for (int h = 0; h < note.GetHeadCount(); ++h)
        note.Head (h).SetStaff (0);
}

// The items of a track that stays alone: on staff 0.
void NormaliseTrack (CTrack& track)
{
    // For notes the staff is kept in the heads as well as in the item, so both have to be reset.
    for (int b = 0; b < track.GetTrkBarCount(); ++b)
    {
        auto& items = track.GetTrkBar (b)->Items();
        for (auto* item = items.FirstLive(); item != nullptr; item = items.NextLive (item))
        {
            if (IsNote (item->type))
                ClearHeadStaves (*static_cast<CRawNote*> (item));
            item->SetStaff (0);
        }
    }
}

// A copy of a lower-track item as the item of staff 1 of the merged track.
void MoveToLowerStaff (CBarItem& item)
{
    if (item.type == ItemType::kBeam)
    {
        // Staff bits all set: the beam crossed up to the upper staff.
        item.SetStaff (item.GetStaff() == 7 ? 0 : 1);
        return;
    }
    if (IsNote (item.type))
    {
        auto& note = static_cast<CRawNote&> (item);
        note.FitToRecord();
        for (int h = 0; h < note.GetHeadCount(); ++h)
        {
            auto& head = note.Head (h);
            // The staff sits in the top three bits of b2. 0x20 gives 1, so the head goes to the
            // lower staff; 0xE0 gives 7, the mark for a head that crossed over, which goes to the
            // upper one.
            head.SetStaff (((head.b2 >> 5) & 7) < 7 ? 1 : 0);
        }
        // A note's item stays on staff 0; its heads alone tell the staff.
        item.SetStaff (0);
        return;
    }
    const auto& ops = item.Ops();
    ops.SetStaff (item, 1);
    // Lines between two notes (ties, slurs) hold the staves of both ends: both move to
    // the lower staff, or the line would reach up to the upper one.
    if (ops.HasEndPoint (item))
    {
        ops.SetStartStaff (item, 1);
        ops.SetEndStaff (item, 1);
    }
}

// Copies the items of track n + 1 into the cells of track n, gives the staves of track n a second
// clef and then deletes track n + 1. Measures beyond the shorter of the two tracks have no partner
// and are not visited.
void MergePair (CScore& score, int n)
{
    auto& upper = *score.GetTracks().GetAt (n);
    auto& lower = *score.GetTracks().GetAt (n + 1);
    const int bars = std::min (upper.GetTrkBarCount(), lower.GetTrkBarCount());
    alignas (8) std::array<uint8_t, kMaxItemSize> scratch {};
    for (int b = 0; b < bars; ++b)
    {
        auto& from = lower.GetTrkBar (b)->Items();
        auto& to = upper.GetTrkBar (b)->Items();
        for (auto* item = from.FirstLive(); item != nullptr; item = from.NextLive (item))
        {
            // These bounds keep the copy within scratch. The item is changed there and not in the
            // lower track, and then inserted in its sorted place among the upper track's items.
            if (item->size < kBarItemHeaderSize || item->size > kMaxItemSize)
                continue;
            std::memcpy (scratch.data(), item, (size_t) item->size);
            auto& copy = *reinterpret_cast<CBarItem*> (scratch.data());
            MoveToLowerStaff (copy);
            to.InsertItemSorted (copy);
        }
    }
    // Taken while the lower track still exists. The scroll line needs only the clef; the system
    // lines also need a distance between the staves.
    const int lowerClef = lower.clef;
    for (auto* line : { &score.GetScrollLine() })
        if (auto* staff = line->GetStaff (n))
            staff->SetClefAt (1, lowerClef);
    for (auto& line : score.GetLines())
        if (auto* staff = line.GetStaff (n))
        {
            staff->SetClefAt (1, lowerClef);
            // The second staff stands a staff height and a gap below the first.
            if (staff->GetDistanceAt (0) == 0)
                staff->SetDistanceAt (0, 1000);
            // The brace tied two tracks together, and both staves now belong to one track.
            staff->brackets[0] = TBracket{};
        }
    score.SetLeftEdge (true);
    upper.trackType = 1;
    upper.SetStaffTrackType (1, true);
    upper.SetLineMap (1984, true);
    upper.SetClef (upper.clef, true);
    upper.SetTransposeClef (upper.transposeClef);
    // Must come last: lower refers to the track that goes here, and the indexes of the tracks
    // behind it change.
    score.DeleteTrack (n + 1);
}
} // namespace

// Works from the last pair to the first, because a merge deletes track n + 1 and so moves only
// tracks already dealt with. With four tracks in the pairs 0/1 and 2/3, n = 2 deletes track 3,
// then n = 0 deletes track 1, and two tracks remain.
void MergeTwoStaffTracks (CScore& score)
{
    // Tracks n and n + 1 form a pair when the first system marks them so.
    const auto pairs = [&score] (int n)
    {
        // A score without systems, or a system without one of the two staves, yields no pair. Both
        // staves must agree: the upper one starts a pair and the next one carries the placeholder.
        const auto* first = score.GetLines().GetAt (0);
        const auto* staff = first != nullptr ? first->GetStaff (n) : nullptr;
        const auto* next = first != nullptr ? first->GetStaff (n + 1) : nullptr;
        return staff != nullptr && next != nullptr && StartsPair (*staff) && ! IsSecondOfPair (*staff) && IsSecondOfPair (*next);
    };
    // The count and the test of the last pair are taken before the loop, which deletes tracks and
    // clears the brackets that the test looks at.
    const int count = score.GetTracks().Count();
    // The last track is no pair's upper track: it stays alone unless it is the lower
    // track of the last pair. Merges below it keep it the last.
    const bool lastMerges = count >= 2 && pairs (count - 2);
    for (int n = count - 2; n >= 0; --n)
    {
        if (! pairs (n))
        {
            NormaliseTrack (*score.GetTracks().GetAt (n));
            continue;
        }
        MergePair (score, n);
    }
    // The last index is worked out anew, since merges have lowered the number of tracks.
    if (count >= 1 && ! lastMerges)
        NormaliseTrack (*score.GetTracks().GetAt (score.GetTracks().Count() - 1));
    score.RecountTracks();
}

// ---- "ENGR"

void ReadLegacyEngraver (CScore& score, CChunkReader& reader, int fileVersion)
{
    if (reader.ExpectChunk ("ENGR") <= 0)
        return;
    // Works on a copy of the score's present settings, so that fields the chunk does not hold keep
    // their values. The score sees the changes only at SetEngraver.
    auto e = score.GetEngraver();
    // Each call takes the next value from the chunk, so the order of the reads below is the order
    // in the file. Counts and percentages are read with ReadShort instead, as they are not scaled.
    const auto oc = [&reader] { return ClampShort (reader.ReadScaledShort()); };
    e.barsPerLine = reader.ReadShort();
    e.linesPerPage = reader.ReadShort();
    // Values 3 to 32: staffSpace through the five values after bracketToName.
    for (int n = 3; n <= 32; ++n)
        e.SetValue (n, oc());
    e.accToNote = oc();
    e.accGap = oc();
    e.gracePct = reader.ReadShort();
    e.smallClefPct = reader.ReadShort();
    e.minMultiBar = reader.ReadShort();
    e.maxMultiBar = reader.ReadShort();
    // All eight are read to keep the position right, but only the fourth and fifth are used, as
    // tie and slur thickness.
    int16_t lines[8];
    for (auto& v : lines)
        v = oc();
    e.tieThickness = lines[3];
    e.slurThickness = lines[4];
    // Thinner lines are raised to 11 units; thicker ones keep their value.
    e.staffLineUnits = std::max<int16_t> (e.staffLineUnits, 11);
    e.stemLineUnits = std::max<int16_t> (e.stemLineUnits, 11);
    e.legerLineUnits = std::max<int16_t> (e.legerLineUnits, 11);
    e.tupletSide = 0;
    e.tupletAvoidStaff = true;
    e.dynamicAlign = 1;
    e.dynamicHOffset = 0;
    oc();
    oc();
    // Subtracted as int and then clamped: a stored -32600 ends at -32768 instead of wrapping to a
    // positive distance.
    e.clefToNote = ClampShort ((int) e.clefToNote - 275);
    e.clefToOther = ClampShort ((int) e.clefToOther - 275);
    reader.EndChunk();
    // A thickness of zero would make the line vanish, so it is replaced; these tests must follow
    // the reads that fill the fields.
    if (e.slurThickness == 0)
        e.slurThickness = 16;
    if (e.tieThickness == 0)
        e.tieThickness = 16;
    if (e.hairpinThickness == 0)
        e.hairpinThickness = 16;
    if (e.tupletThickness == 0)
        e.tupletThickness = 12;
    // These files get this value whatever was read above.
    if (fileVersion < 1024)
        e.endOfBarSpace = 100;
    score.SetEngraver (e);
}

// ---- "FMAP"

void BuildFontMapFromLegacy (CScore& score, const TLegacyFontMap& map)
{
    // The place in the table is the symbol number, which is why empty entries are passed over and
    // not closed up.
    for (int i = 0; i < 256; ++i)
    {
        const auto& e = map.entries[i];
        if (e.byte1 == 0)
            continue;
        TFontDesc font;
        font.family = e.value1;
        font.size = e.value2;
        // The new entry takes family and size from font after this step, not from the stored
        // values, which still use the file's own family numbers.
        score.ResolveStoredFont (font);
        if (GetFontFamilyName (font.family).isEmpty())
            font.family = (int16_t) FontTable().defaultFontFamily;
        TFontMapEntry entry;
        entry.symbol = (uint16_t) i;
        entry.family = font.family;
        entry.fontSize = font.size;
        entry.fontChar = e.byte2;
        entry.xOffset = e.xOffset;
        entry.yOffset = e.yOffset;
        score.AddFontMapEntry (entry);
    }
}

// ---- "VSTD"

namespace
{
juce::String Unescaped (const juce::String& v)
{
    // The ampersand comes last. Otherwise "&amp;lt;" would first become "&lt;" and then "<",
    // though it stands for the text "&lt;".
    return v.replace ("&gt;", ">").replace ("&lt;", "<").replace ("&amp;", "&");
}

// The quoted value of `name=` in the tag; false when it is missing or not quoted.
// closed receives whether the closing quote was found.
bool Attribute (const juce::String& tag, const char* name, juce::String& value, bool& closed)
{
    const auto key = juce::String (name) + "=";
    const int at = tag.indexOf (key);
    closed = false;
    if (at < 0)
        return false;
    const int open = at + key.length();
    if (open >= tag.length() || tag[open] != '"')
        return false;
    const int end = tag.indexOfChar (open + 1, '"');
    closed = end >= 0;
    // A value without its closing quote comes back empty but still returns true, so callers look
    // at closed as well: Slot="3 leaves the slot as it was, while an unclosed Name clears the
    // name.
    value = Unescaped (closed ? tag.substring (open + 1, end) : juce::String());
    return true;
}

bool StartsWithIgnoringCase (const juce::String& tag, const char* start)
{
    const auto s = juce::String (start);
    return tag.length() >= s.length() && tag.substring (0, s.length()).equalsIgnoreCase (s);
}
} // namespace

// Walks the text from tag to tag. A plug-in tag adds an entry, and the first chunk tag after it
// gives that entry its state; a list without chunks yields entries with hasState false.
std::vector<TStoredPlugin> ParsePluginSetup (const uint8_t* text, size_t length)
{
    std::vector<TStoredPlugin> plugins;
    if (text == nullptr)
        return plugins;
    // The text ends at its first zero byte or at length, whichever comes first, and nothing below
    // reads beyond it.
    const size_t end = (size_t) (std::find (text, text + length, 0) - text);
    // These live outside the loop, so a tag that lacks an attribute uses the value left by an
    // earlier tag.
    juce::String name;
    int slot = 0;
    int chunkLength = 0;
    bool pendingEffect = false;
    TStoredPlugin* pending = nullptr;
    size_t at = 0;
    while (at < end)
    {
        while (at < end && text[at] != '<')
            ++at;
        if (at >= end)
            break;
        // The tag up to the first '>' outside quotes, at most 255 characters kept.
        std::string tag;
        bool quoted = false;
        size_t p = at;
        for (; p < end; ++p)
        {
            const char c = (char) text[p];
            if (c == '"')
                quoted = ! quoted;
            // A ">" inside quotes belongs to a value, such as a plug-in name, and does not end the
            // tag.
            if (c == '>' && ! quoted)
                break;
            if (tag.size() < 255)
                tag.push_back (c);
        }
        if (p >= end)
            break; // an unclosed tag ends the text
        at = p + 1;
        const auto t = juce::String::fromUTF8 (tag.data(), (int) tag.size());
        juce::String v;
        bool closed = false;
        if (StartsWithIgnoringCase (t, "<Instruments ") || StartsWithIgnoringCase (t, "<Effects "))
            continue;
        if (StartsWithIgnoringCase (t, "<VSTI") || StartsWithIgnoringCase (t, "<VSTFX"))
        {
            pendingEffect = StartsWithIgnoringCase (t, "<VSTFX");
            if (Attribute (t, "Name", v, closed))
                name = closed ? v : juce::String();
            if (Attribute (t, "Slot", v, closed) && closed)
                slot = v.getIntValue();
            plugins.push_back ({ name, slot, pendingEffect, false, {} });
            // push_back may move the vector's elements, so the pointer is taken afresh after each
            // one and is not used beyond the next.
            pending = &plugins.back();
            continue;
        }
        if (StartsWithIgnoringCase (t, "<Chunk"))
        {
            if (Attribute (t, "Length", v, closed) && closed)
                chunkLength = v.getIntValue();
            // A negative length reads nothing; one past the text takes what is left.
            const size_t n = (size_t) std::clamp<int64_t> (chunkLength, 0, (int64_t) (end - at));
            if (pending != nullptr)
            {
                pending->state.replaceAll (text + at, n);
                pending->hasState = true;
                // A second chunk tag without a new plug-in tag finds no entry and cannot replace
                // the state.
                pending = nullptr;
            }
            // The state is skipped even when no entry wants it, so that a "<" within it is not
            // taken for a tag.
            at += n;
        }
    }
    return plugins;
}

// Matches the plug-ins named in the file with those known on this computer. Tracks refer to them
// by slot: the first track on a slot gets a new instance with the saved state, and the others on
// that slot join it at the end.
void ReadPluginSetup (CScore& score, CChunkReader& reader)
{
    if (reader.ExpectChunk ("VSTD") <= 0)
        return;
    std::vector<uint8_t> body ((size_t) std::max (reader.BytesLeft(), 0));
    if (! body.empty())
        reader.ReadBytes (body.data(), (int) body.size());
    reader.EndChunk();
    // The chunk has been consumed by now, so the reader can go on to the next one, but in batch
    // mode no plug-in is assigned and the tracks keep their stored device numbers.
    if (Files().batchMode)
        return;
    const int tracks = score.GetTracks().Count();
    std::vector<int> saved ((size_t) tracks), assigned ((size_t) tracks, -1);
    // The file's numbers are noted before any track gets a new output, because slots are matched
    // by them all the way through.
    for (int t = 0; t < tracks; ++t)
        saved[(size_t) t] = score.GetTracks().GetAt (t)->voices[0].deviceId;
    auto* link = PlaybackLink();
    for (const auto& plugin : ParsePluginSetup (body.data(), body.size()))
    {
        if (plugin.effect)
            continue;
        const int device = kFirstPluginDevice + plugin.slot;
        const int index = FindInstrumentPluginByName (plugin.name);
        int first = -1;
        for (int t = 0; t < tracks && first < 0; ++t)
            if (saved[(size_t) t] == device)
                first = t;
        if (index < 0)
        {
            for (int t = 0; t < tracks; ++t)
                if (saved[(size_t) t] == device)
                {
                    // The plug-in is not known here, so every track on its slot moves to device 0.
                    // Its noted number is reset too, and the loop at the end no longer finds it on
                    // this slot.
                    score.GetTracks().GetAt (t)->SetOutputDevice (0);
                    saved[(size_t) t] = 0;
                }
            continue;
        }
        if (first < 0 || ! plugin.hasState || link == nullptr)
            continue;
        // A new instance of a scanned plug-in, given the saved state.
        if (link->AssignTrackOutput (first, kFirstPluginDevice + index) >= 0)
        {
            // Marks the track as the owner of an instance, which the loop below looks for. The
            // state goes to the node the assignment has just given the track.
            assigned[(size_t) first] = index;
            const int node = score.GetTracks().GetAt (first)->voices[0].node;
            if (const auto& setState = PlaybackServices().setPluginState; setState && node >= 0)
                setState (node, plugin.state.getData(), plugin.state.getSize());
        }
        else
            score.GetTracks().GetAt (first)->SetOutputDevice (0);
    }
    // Tracks on a slot without a state share the first instance of that slot, or play on
    // device 0.
    for (int t = 0; t < tracks; ++t)
    {
        // Tracks with an instance of their own and tracks on ordinary devices are finished. If
        // tracks 1 and 4 are both on slot 2, track 1 got the instance above, and track 4 finds it
        // as owner and joins its node.
        if (assigned[(size_t) t] >= 0 || saved[(size_t) t] < kFirstPluginDevice)
            continue;
        int owner = -1;
        for (int o = 0; o < tracks && owner < 0; ++o)
            if (o != t && saved[(size_t) o] == saved[(size_t) t] && assigned[(size_t) o] >= 0)
                owner = o;
        const int node = owner >= 0 ? score.GetTracks().GetAt (owner)->voices[0].node : -1;
        if (node >= 0 && link != nullptr && link->AssignTrackOutput (t, kTrackPluginDevice + node) >= 0)
            continue;
        score.GetTracks().GetAt (t)->SetOutputDevice (0);
    }
}

// ---- repair

namespace
{
// Turns a held syllable, stored as one text item followed by empty underlined ones, into a single
// item with a note count. "Ah" followed by two empty items ends with numNotes 3, and the two are
// deleted.
void ExtendLyrics (CTrack& track)
{
    bool verses[8] {};
    const auto pass = [&] (int verse)
    {
        for (int b = 0; b < track.GetTrkBarCount(); ++b)
        {
            // Reset in each measure, so a count does not run over the barline.
            CLyric* current = nullptr;
            auto& items = track.GetTrkBar (b)->Items();
            for (auto* item = items.FirstLive(); item != nullptr; item = items.NextLive (item))
            {
                if (item->type != ItemType::kLyric)
                    continue;
                auto& lyric = *reinterpret_cast<CLyric*> (item);
                if (lyric.verse >= 0 && lyric.verse < 8)
                    verses[lyric.verse] = true;
                if (lyric.verse != verse)
                    continue;
                if (! lyric.HasFlag (CLyric::kHasUnderline))
                {
                    lyric.numNotes = 0;
                    // A lyric without underline ends the run, so empty items behind it are not
                    // added to an earlier syllable.
                    current = nullptr;
                }
                else if (lyric.GetText().isNotEmpty())
                {
                    lyric.numNotes = 1;
                    current = &lyric;
                }
                else
                {
                    // The count stops at 255. An empty item goes in any case, even when no text
                    // stands before it in the measure.
                    if (current != nullptr && current->numNotes < 255)
                        ++current->numNotes;
                    lyric.MarkDeleted();
                }
            }
        }
    };
    // The first pass handles verse 0 and also notes which other verses occur, so it must run
    // before the loop and even when verse 0 is empty.
    pass (0);
    for (int v = 1; v < 8; ++v)
        if (verses[v])
            pass (v);
}

// Items whose size is not what their fields need take that size; notes whose heads do
// not fit the record keep those that do, and a note without heads goes.
// A hairpin's end lies in the score: at least in its own measure, its slot within the
// measure, and an end past the last measure at the last measure's end.
void RepairHairpinEnd (CHairpin& hairpin, int barIndex, int barCount)
{
    constexpr int kLastSlot = 1023;
    hairpin.endBar = (int16_t) std::max<int> (hairpin.endBar, 0);
    hairpin.endSlot = (int16_t) std::clamp<int> (hairpin.endSlot, 0, kLastSlot);
    // The number of measures left after this one. In a score of 10, a hairpin in measure index 7
    // with endBar 5 has 2 left and ends at slot 1023 of the last measure.
    const int most = std::max (0, barCount - 1 - barIndex);
    if (hairpin.endBar > most)
    {
        hairpin.endBar = (int16_t) most;
        hairpin.endSlot = kLastSlot;
        hairpin.endHOffset = 0;
    }
}

void RepairCell (CTrkBar& cell, int barCount)
{
    auto& items = cell.Items();
    for (auto* item = items.FirstLive(); item != nullptr; item = items.NextLive (item))
    {
        // A record too short for a hairpin's fields is left out, as writing its end would run into
        // the next item.
        if (item->type == ItemType::kHairpin && item->size >= CHairpin::kSize)
            RepairHairpinEnd (*static_cast<CHairpin*> (item), cell.GetIndex(), barCount);
        if (IsNote (item->type))
        {
            auto& note = *static_cast<CRawNote*> (item);
            // Comes before the size is worked out, so that ComputeSize sees a head count the
            // record can back up.
            note.FitToRecord();
            if (note.GetHeadCount() == 0)
            {
                note.MarkDeleted();
                continue;
            }
        }
        // A computed size outside the limits is not used, and a failed resize leaves the record as
        // it is.
        const int want = item->Ops().ComputeSize (*item);
        if (want != item->size && want >= kBarItemHeaderSize && want <= kMaxItemSize)
            if (auto* resized = items.ResizeItem (item, want - item->size))
                item = resized;
    }
}
} // namespace

void RepairLegacyScore (CScore& score, int fileVersion)
{
    // The measure reader has already taken the tempi of files before 4.0 a hundredfold
    // (model/Bar.cpp); doing it here again would raise a tempo below 10 twice.
    (void) fileVersion;
    for (auto& bar : score.GetBars())
        bar.CalcActualLength();
    for (auto& line : score.GetLines())
        line.RepairStaffDefaults();
    const int bars = score.GetBars().Count();
    // The sizes are put right before ExtendLyrics reads the texts of the lyric records.
    ForEachCellItem (score, [bars] (int, CTrkBar& cell) { RepairCell (cell, bars); });
    for (auto& track : score.GetTracks())
        ExtendLyrics (track);
    // From here the score no longer tells which version the file had; steps that depend on it need
    // it as an argument, as ReadLegacyEngraver does.
    score.SetVersion (1299);
    score.SetMinVersion (1280);
    score.SetRelease (0);
    // Zero means that no percentage was stored, and as a scale it would leave nothing visible.
    if (score.GetStoredPrintPct() == 0)
        score.StorePrintPct (100);
    if (score.GetMultiRestPct() == 0)
        score.SetMultiRestPct (90);
}
// Gives fonts whose family has no name in the font table the default family and leaves their other
// properties alone. Measures are searched for jumpers, endings and texts, the cells of the tracks
// for texts only.
void ResolveUnknownFontFamilies (CScore& score)
{
    const auto resolve = [] (TFontDesc& font)
    {
        if (GetFontFamilyName (font.family).isEmpty())
            font.family = (int16_t) FontTable().defaultFontFamily;
    };
    for (auto& bar : score.GetBars())
        bar.Items().ForEachLive ([&] (CBarItem& item)
                                 {
                                     if (item.type == ItemType::kTextJumper)
                                     {
                                         resolve (reinterpret_cast<CTextJumper&> (item).font);
                                         // A text jumper has two fonts, and either can name an
                                         // unknown family.
                                         resolve (reinterpret_cast<CTextJumper&> (item).charFont);
                                     }
                                     else if (item.type == ItemType::kEnding)
                                         resolve (reinterpret_cast<CEnding&> (item).font);
                                 });
    // The texts' fonts likewise.
    const auto resolveText = [&resolve] (CBarItem& item)
    {
        if (item.type != ItemType::kText && item.type != ItemType::kPageText)
            return;
        auto& text = static_cast<CText&> (item);
        // A text without styles has no font to look up.
        if (text.noStyles == 0)
            return;
        // The font is a copy, so it has to be written back after the change.
        auto font = text.GetSingleFont();
        resolve (font);
        text.SetFontInPlace (font);
    };
    for (auto& bar : score.GetBars())
        bar.Items().ForEachLive (resolveText);
    for (auto& track : score.GetTracks())
        for (int b = 0; b < track.GetTrkBarCount(); ++b)
            track.GetTrkBar (b)->Items().ForEachLive (resolveText);
}

// The four rows of drum hold staff position, head, pitch and voice for 16 entries. Head numbers 0
// to 15 are translated by the table, so 5 becomes 10 and 8 becomes 11; a number outside it, such
// as 20, is kept.
void SetOldDrumMap (CTrack& track, const int8_t drum[4][16])
{
    static constexpr uint8_t kHeadMap[16] = { 0, 1, 2, 4, 4, 10, 3, 3, 11, 11, 12, 12, 13, 13, 14, 14 };
    for (int i = 0; i < 16; ++i)
    {
        track.drumMap[i].staffPos = drum[0][i];
        const int h = drum[1][i];
        track.drumMap[i].head = (int16_t) (h >= 0 && h < 16 ? kHeadMap[h] : h);
        track.drumMap[i].pitch = drum[2][i];
        track.drumMap[i].voice = drum[3][i];
    }
}

// Gives an existing track its cells, one for each measure. Index and track are set before fill is
// called, so the callback can rely on them; an empty fill leaves the cells as Init made them.
void MakeLegacyTrackCells (CScore& score, int track, int bars, const std::function<void (CTrkBar& cell)>& fill)
{
    auto& t = *score.GetTracks().GetAt (track);
    t.ResizeTrkBars (bars);
    for (int b = 0; b < bars; ++b)
    {
        auto& cell = *t.GetTrkBar (b);
        // A failure here ends the whole load with the memory error, leaving the cells made so far
        // in the track.
        if (! cell.Init (&score))
            ThrowLegacyError (kErrorMemory);
        cell.SetIndex (b);
        cell.track = track;
        if (fill)
            fill (cell);
    }
}
} // namespace kantorel
