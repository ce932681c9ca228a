/*
 * Rebuilds a score from the bytes of an old little-endian document, or refuses it. LoadOldPcScore
 * drives the work: the header, the SCOR record whose counts size the score, the arrays of tracks,
 * pages, systems and measures, one array of cells per track, and then the conversion and repair
 * passes. The record readers share one forward cursor, so a reader must consume its whole record,
 * dropped fields included, or everything behind it is misread. They also share the process-wide
 * state of LegacyRead, which ReadPcHeader fills and a guard clears. Broken framing ends in
 * ThrowLegacyError, while a measure item that does not fit is skipped or ends only that measure's
 * item list.
 */
#include "files/OldPcScore.h"

#include "exchange/MusicXmlReader.h"
#include "files/BinaryScore.h"
#include "files/LegacyLoadSteps.h"
#include "files/OpenResult.h"
#include "files/ScoreMedia.h"
#include "items/BarNumber.h"
#include "items/BeatChart.h"
#include "items/Ending.h"
#include "items/ItemLegacy.h"
#include "items/ItemTypes.h"
#include "items/Jumper.h"
#include "model/Score.h"
#include "settings/ChunkReader.h"
#include "settings/FontTable.h"
#include "util/TextFunctions.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace kantorel
{
namespace
{
constexpr int kProgramVersion = 1299;  // the newest layout this program reads
constexpr int kHeaderRecord = 64;      // the fixed record the first header is read into
constexpr int kHeaderFields = 26;      // the fields it takes, up to the page height
constexpr int kScoreBody = 24;         // the "SCOR" fields, up to the measure count
// Four skipped bytes, two 16-bit values and one 32-bit value, as ReadArrayHeader takes them.
constexpr int kArrayHeader = 12;
constexpr int kTrackRecord = 300;
constexpr int kPageRecord = 64;
// Systems, measures and cells vary in length, so their sizes here are lower bounds: good enough to
// refuse an impossible count, while the variable part is checked again when it is read.
constexpr int kSystemRecord = 34;      // before its staves
constexpr int kStaffRecord = 102;
constexpr int kBarFixedPart = 120;
constexpr int kCellHeader = 6;         // the least a cell takes: its header length and byte count
constexpr int kBarItemArea = 1024;     // the record area the measure's items are built in
// Larger than kBarItemArea on purpose: this limits the stored record, of which BuildBarItem takes
// only the fields it knows, and not the item built from it.
constexpr int kMaxBarItemRecord = 4096;

// Clears the legacy read state on entry and again on scope exit, including an exit by exception,
// so a refused file leaves no version or flag behind for the next load.
struct LoadStateGuard
{
    LoadStateGuard() { LegacyRead().ClearLoad(); }
    ~LoadStateGuard()
    {
        LegacyRead().ClearLoad();
        Files().oldMacReading = false;
    }
};

// Sign-extends: the bytes 2C 01 give 300 and FF FF give -1. Callers that need an unsigned half
// must cast it back first.
int Little16 (const uint8_t* p) { return (int16_t) (uint16_t) (p[0] | (p[1] << 8)); }

// An old coordinate in hundredths of a space: v x 25 / 6, then / 5, each truncated.
int16_t Oc5 (int v) { return (int16_t) (v * 25 / 6 / 5); }

// A version-2 array header: 4 bytes, the first value, the count, the third value. The
// count must lie in 0..`most` and the elements must fit the bytes left.
int ReadArrayHeader (TPcBytes& in, int most, int elementBytes)
{
    in.Skip (4);
    in.W();
    const int count = in.W();
    in.L();
    if (count < 0 || count > most)
        ThrowLegacyError (kErrorFormat);
    // The product is formed in 64 bits, so it cannot wrap past the check. For elements of varying
    // length elementBytes is the smallest size, and 100 measures ask for at least 12000 bytes
    // here.
    in.Need ((int64_t) count * elementBytes);
    return count;
}

} // namespace

void ReadPcHeader (CScore& score, TPcBytes& in)
{
    in.Skip (4); // the tag, checked by the caller
    const int32_t n = in.L();
    // The lower bound makes sure that the file itself supplies the page height at offsets 22 to
    // 25; the upper bound keeps the copy inside the array. Bytes between n and 64 stay zero.
    if (n < kHeaderFields || n > kHeaderRecord)
        ThrowLegacyError (kErrorFormat);
    std::array<uint8_t, kHeaderRecord> header {};
    std::memcpy (header.data(), in.Take ((size_t) n), (size_t) n);
    const uint8_t* h = header.data();
    score.SetVersion ((int16_t) Little16 (h));
    score.SetMinVersion ((int16_t) Little16 (h + 2));
    // Only the minimum version decides. A file with a newer version number is still read as long
    // as its minimum is within reach.
    if (score.GetMinVersion() > kProgramVersion)
        ThrowLegacyError (kErrorLaterVersion);
    score.SetRelease ((int16_t) Little16 (h + 4));
    score.SetPageZoom ((int16_t) Little16 (h + 6));
    score.SetScrollZoom (score.GetPageZoom());
    score.SetViewType ((int16_t) Little16 (h + 8));
    score.StorePrintPct (100);
    // The record converters and the later passes consult this state, so it must be filled before
    // any array is read. The version used from here on is the one the score has just been given.
    auto& state = LegacyRead();
    state.fileVersion = score.GetVersion();
    state.release = score.GetRelease();
    state.oldMac = false;
    state.pre40 = score.GetVersion() < 1024;
    Files().oldMacReading = false;
    // Both halves go through uint16_t first; otherwise a low half of 0x8000 or more would
    // sign-extend and overwrite the high half. The joined value is then read as signed.
    const auto long32 = [h] (int at) { return (int64_t) (int32_t) ((uint32_t) (uint16_t) Little16 (h + at) | ((uint32_t) (uint16_t) Little16 (h + at + 2) << 16)); };
    // Twips into page units (1/1200 inch); a landscape page keeps its width the shorter.
    const auto units = [] (int64_t v) { return (int32_t) std::clamp<int64_t> (v * 100 / 120, 0, INT32_MAX); };
    // A width of 12240 twips becomes 10200 units and a height of 15840 becomes 13200. Negative
    // sizes become 0.
    const int32_t w = units (long32 (18)), ht = units (long32 (22));
    auto paper = score.GetPaper();
    // Orientation is derived from the raw pair before it is sorted: 13200 by 10200 is stored as
    // width 10200, height 13200 and landscape set. A square page counts as portrait.
    paper.landScape = ht < w;
    paper.width = std::min (w, ht);
    paper.height = std::max (w, ht);
    score.SetPaper (paper);
}

TPcCounts ReadPcScoreRecord (CScore& score, TPcBytes& in)
{
    const auto* tag = in.Take (4);
    if (std::memcmp (tag, "SCOR", 4) != 0)
        ThrowLegacyError (kErrorFormat);
    const int32_t length = in.L();
    if (length < kScoreBody)
        ThrowLegacyError (kErrorFormat);
    in.Need (length);
    // Takes the whole stated length, not just the 24 bytes used, so a longer record leaves the
    // cursor at the first array.
    const uint8_t* b = in.Take ((size_t) length);
    score.SetShowMargins (b[1] != 0);
    // Several bytes are stored with the opposite sense: zero turns on the left edge here and the
    // double bar at the end below.
    score.SetLeftEdge (b[2] == 0);
    score.SetTransposed (b[3] != 0);
    score.SetPlayRepeats (b[4]);
    score.SetPlayStyle (b[5]);
    score.SetSeparations (b[6] == 1);
    score.SetFilledRests (b[7] != 0);
    score.SetShowRulers (b[8] != 0);
    score.SetShowVoiceColors (b[9] != 0);
    score.SetDoubleBarAtEnd (b[10] == 0);
    score.SetMultiRestPct (b[11]);
    score.SetCapoPos (b[12]);
    score.SetCapoTextPos (b[13]);
    score.SetRightJustifyTrackNames (b[14] != 0);
    TPcCounts c { Little16 (b + 16), Little16 (b + 18), Little16 (b + 20), Little16 (b + 22) };
    // Counts the arrays behind cannot hold, more tracks than a document has, or more
    // staves than tracks are refused before anything is sized by them.
    if (c.tracks < 1 || c.tracks > kMaxTracks || c.bars < 1 || c.pages < 1 || c.systems < 1)
        ThrowLegacyError (kErrorFormat);
    // The smallest file that could hold these counts, summed in 64 bits. One track, page, system
    // and measure need 300 + 64 + 34 + 120 + 18 + 48 = 584 bytes. This bounds what a small file
    // can make the score allocate.
    const int64_t least = (int64_t) c.tracks * kTrackRecord + (int64_t) c.pages * kPageRecord
                          + (int64_t) c.systems * kSystemRecord + (int64_t) c.bars * kBarFixedPart
                          + (int64_t) c.tracks * (kArrayHeader + (int64_t) c.bars * kCellHeader) + 4 * kArrayHeader;
    in.Need (least);
    return c;
}

void ReadPcTrack (CTrack& track, CScore& score, TPcBytes& in)
{
    // InitNew resets the track to defaults before the fields are filled, and the index is passed
    // back in so the track keeps its place.
    const int keep = track.GetIndex();
    track.InitNew (&score, keep);
    in.Skip (8);
    // A stored name: zero-terminated within its 32 bytes, Latin-1 unless it is UTF-8;
    // kept as UTF-8.
    const auto name = [&] (char* field)
    {
        // The field is 32 bytes wide whatever the name's length, and strnlen stops at its end when
        // no terminator is stored. Clearing the target first leaves no remains of an earlier name
        // behind the new one.
        const auto* raw = reinterpret_cast<const char*> (in.Take (32));
        const auto text = TextFromBytes (raw, strnlen (raw, 32));
        std::memset (field, 0, CTrack::kNameBytes);
        text.copyToUTF8 (field, CTrack::kNameBytes);
    };
    name (track.name);
    name (track.abbr);
    // These constants move the stored offsets to the present origin: a stored 0 becomes 25
    // horizontally and -75 vertically.
    track.nameHOffset = in.W() + 25;
    track.nameVOffset = in.W() - 75;
    track.abbrHOffset = in.W() + 25;
    track.abbrVOffset = in.W() - 75;
    in.Skip (2);
    in.B();
    // One byte packs the type in its top three bits and the voice count in bits 1 to 4. 0x28 gives
    // type 1, stored as track type 3, and 4 voices; types other than 1 and 2 become 0.
    const int kind = in.B();
    const int type = (kind >> 5) & 7;
    track.trackType = type == 1 ? 3 : type == 2 ? 4 : 0;
    const int voices = (kind >> 1) & 15;
    track.SetNumVoices (voices); // one to the eight a track has
    in.B();
    track.transposeSteps = in.SB();
    track.rangeHigh = in.B();
    track.rangeLow = in.B();
    track.clef = (uint8_t) in.B();
    track.transposeClef = (uint8_t) in.B();
    track.SetKey (in.B());
    const int pct = in.B();
    track.SetScale (pct);
    // A percentage becomes a size with 24 at full scale: 100 gives 24 and 75 gives 18.
    track.staffSize = (uint8_t) std::min (pct * 24 / 100, 255);
    track.drawFlags = (uint8_t) in.B();
    // The low four bits are the capo and the high four the string count, so 0x62 means capo 2 with
    // 6 strings. Counts above 8 are held at 8.
    const int capo = in.B();
    track.capo = (uint8_t) (capo & 15);
    track.numStrings = (uint8_t) std::min (capo >> 4, 8);
    track.lineMap = (uint16_t) in.W();
    for (auto& t : track.tunings)
        t = (uint8_t) in.B();
    for (auto& v : track.voices)
    {
        in.Skip (2);
        v.deviceId = (int16_t) (in.W() & 0xff);
        in.Skip (1);
        v.channel = (uint8_t) (in.B() & 0x0f);
        in.Skip (1);
        v.volume = (int8_t) in.B();
        v.pitch = in.SB();
        // The stored pan is centred on 0 and the track's on 64: -64 becomes 0, 0 becomes 64, and
        // anything from 63 up becomes 127.
        v.pan = (int8_t) std::clamp (in.SB() + 64, 0, 127);
        // The low byte lands in -256 to -1, so a patch from such a file is always negative: 0
        // becomes -256 and 255 becomes -1.
        v.patchId = (in.L() & 0xff) - 256;
    }
    for (auto& s : track.stemDirection)
        s = in.SB();
    // The old map is gathered in a local table because the cursor must pass over all 64 bytes
    // here, and SetOldDrumMap then takes it as a whole.
    int8_t drum[4][16] {};
    for (auto& row : drum)
        for (auto& b : row)
            b = in.SB();
    SetOldDrumMap (track, drum);
    in.Skip (4);
    track.ksEnharmonic = (uint8_t) in.B();
    in.Skip (3 + 4);
    // The volume was stored through a signed cast, so the byte 255 is held as -1 and must be cast
    // back to compare. Only the first voice gets this default of 96.
    if ((uint8_t) track.voices[0].volume == 255)
        track.voices[0].volume = 96;
    std::memset (track.voiceNames, 0, sizeof (track.voiceNames));
}

void ReadPcPage (CPage& page, CScore& score, TPcBytes& in)
{
    page.Init (&score, page.GetIndex(), 0, 0);
    in.Skip (8);
    page.topLine = in.W();
    page.numLines = in.W();
    in.Skip (2 * 2 + 8 * 4);
    // The same scaling as Oc5, written out.
    for (int i = 0; i < 3; ++i)
        page.reserved[i] = (int16_t) (in.W() * 25 / 6 / 5);
    page.barsPerLine = in.W();
    page.linesPerPage = in.W();
    in.Skip (2 + 4);
    page.isBlank = 0;
}

// Checks no length itself: ReadPcSystem has already asked for 102 bytes per staff before calling
// it.
void ReadPcStaff (CStaff& staff, TPcBytes& in)
{
    staff.Init();
    staff.y = 0;
    in.Skip (8 + 2 + 2);
    staff.key = (int16_t) in.B();
    const int clef = in.B();
    staff.oldClef = (int16_t) clef;
    // The record has a single clef, which is copied to all of the staff's clef entries.
    for (auto& c : staff.clefs)
        c = clef;
    staff.fontSize = in.W();
    staff.lineMap = (uint16_t) in.W();
    staff.flagsA = (uint8_t) in.B();
    staff.flagsB = (uint8_t) in.B();
    staff.vOffset = Oc5 (in.W());
    staff.y = in.W();
    in.Skip (4 * 4);
    for (auto& b : staff.brackets)
    {
        b.type = (uint8_t) in.B();
        b.staffSpan = (uint8_t) in.B();
        b.topVOffset = Oc5 (in.W());
        b.botVOffset = Oc5 (in.W());
        b.width = Oc5 (in.W());
        b.hOffset = (int16_t) (Oc5 (in.W()) + 75);
    }
    for (auto& l : staff.lyricOffsets)
        l = Oc5 (in.W());
    // One stored offset yields four row offsets spaced 600 apart: 100 gives 100, -500, -1100 and
    // -1700. Only one row is switched on below.
    const int r = Oc5 (in.W());
    for (int i = 0; i < 4; ++i)
        staff.chordVOffsets[i] = (int16_t) (r - 600 * i);
    in.Skip (4);
    staff.numChordRows = 1;
    for (auto& v : staff.repel)
        v = 0;
}

// The fixed part is 34 bytes and the staves follow directly. The array header could vouch only for
// the fixed parts, hence the second check once the staff count is known.
void ReadPcSystem (CLine& line, CScore& score, TPcBytes& in)
{
    in.Skip (8);
    const int page = in.W();
    const int first = in.W();
    const int bars = in.W();
    const int staves = in.W();
    // A system has one staff per track at most; its staves must fit the bytes left.
    if (staves < 0 || staves > score.GetTracks().Count() || page < 0 || first < 0 || bars < 0)
        ThrowLegacyError (kErrorFormat);
    // Must come before the staff loop, since it gives the line the staves that GetAt hands out,
    // and before the fields, which it would otherwise reset.
    line.Init (&score, staves);
    line.pageNumber = page;
    line.firstBar = first;
    line.numBars = bars;
    line.vOffset = Oc5 (in.W());
    in.W(); // the horizontal offset, which the present layout starts at 0
    line.hOffset = 0;
    // Only the magnitude is kept, so the sign of the stored offset makes no difference.
    line.endHOffset = std::abs (Oc5 (in.W()));
    line.rightEdgeGap = Oc5 (in.W());
    line.nameOffset = Oc5 (in.W());
    in.Skip (2 + 1 + 1 + 4);
    in.Need ((int64_t) staves * kStaffRecord);
    for (int i = 0; i < staves; ++i)
        ReadPcStaff (*line.GetStaffArray()->GetAt (i), in);
    line.repel = 0;
    line.vScale = 0.0f;
}

void ReadPcMeter (TMeter& meter, TPcBytes& in)
{
    // Works on a copy so that a refused meter leaves the caller's untouched. The 26 bytes are
    // consumed either way, which keeps the measure's later fields aligned.
    TMeter stored = meter;
    stored.topNum = (uint8_t) in.B();
    stored.botNum = (uint8_t) in.B();
    stored.beatClocks = (int16_t) in.W();
    stored.barClocks = (int16_t) in.W();
    stored.accentedClocks = (int16_t) in.W();
    stored.unAccentedClocks = (int16_t) in.W();
    // A stored 6 gives 32. From 62 upward the result would pass 255 and is held there instead of
    // wrapping.
    stored.unitSpace = (uint8_t) std::min ((in.B() + 2) * 4, 255);
    stored.numPulses = (uint8_t) in.B();
    stored.flags = (uint8_t) (in.B() & 0x0f); // common, cut, alternate font, opaque
    stored.showFlags = (uint8_t) in.B();
    const auto* p = in.Take (12);
    std::memcpy (stored.compTop, p, 3);
    std::memcpy (stored.compBot, p + 3, 3);
    std::memcpy (stored.beamPat, p + 6, 4);
    stored.secondaryPat = p[10];
    stored.secondaryPat32 = p[11];
    // The values steer counting and beaming: held to what the score file's reader keeps.
    if (stored.numPulses > stored.topNum)
        stored.numPulses = 0;
    for (auto& v : stored.compTop)
        v = std::min<uint8_t> (v, 99);
    for (auto& v : stored.compBot)
        if (v < 2 || v > 64 || (v & (v - 1)) != 0)
            v = 0;
    for (auto& v : stored.beamPat)
        v = std::min<uint8_t> (v, 32);
    stored.secondaryPat = std::min<uint8_t> (stored.secondaryPat, 64);
    // Zero means unset here and becomes 8, unlike the pattern above, which may stay 0.
    stored.secondaryPat32 = stored.secondaryPat32 == 0 ? 8 : std::min<uint8_t> (stored.secondaryPat32, 64);
    // A meter the program cannot count keeps the measure's own.
    if (TMeter::IsValidMeter (stored.topNum, stored.botNum))
        meter = stored;
    meter.GetWidth();
}

namespace
{
// Builds the measure item of one stored record in `area` (kBarItemArea bytes); false
// for a kind that is not taken or a record whose fields lie past its `l` bytes.
bool BuildBarItem (const uint8_t* r, int l, uint8_t* area)
{
    // A record starts with its 16-bit length and has the kind in its third byte; the fields used
    // below start at offset 10.
    const int type = r[2];
    // The caller reuses one area for all records, so it is wiped to keep the previous item's bytes
    // out of this one.
    std::memset (area, 0, kBarItemArea);
    auto& item = *reinterpret_cast<CBarItem*> (area);
    item.type = (uint8_t) type;
    item.size = (int16_t) kBarItemHeaderSize;
    if (type != ItemType::kBeatChart && type != ItemType::kBarNumber && ! IsJump (type))
        return false;
    if (ConstructItemByType (type, &item, kBarItemArea) == nullptr)
        return false;
    if (type == ItemType::kBeatChart)
    {
        if (l < 12)
            return false;
        const int m = Little16 (r + 10);
        // Two limits apply: the entries must lie inside the record, so 4 of them need 12 + 32 = 44
        // bytes, and the chart built from them must fit the area.
        if (m < 0 || 12 + 8 * m > l || CBeatChart::SizeFor (m) > kBarItemArea)
            return false;
        auto& chart = static_cast<CBeatChart&> (item);
        chart.numPulses = (int16_t) m;
        for (int i = 0; i < m; ++i)
        {
            const uint8_t* e = r + 12 + 8 * i;
            auto& pulse = chart.Pulses()[i];
            pulse.slot = (int16_t) Little16 (e);
            pulse.numSlots = (int16_t) Little16 (e + 2);
            pulse.space = Oc5 (Little16 (e + 4));
            pulse.clock = (int16_t) Little16 (e + 6);
        }
        chart.size = (int16_t) CBeatChart::SizeFor (m); // a chart without entries keeps the room of one
        return true;
    }
    if (type == ItemType::kBarNumber)
    {
        if (l < 44)
            return false;
        auto& number = static_cast<CBarNumber&> (item);
        // Copies offsets 10 to 43 in one block onto the item's bytes from 20 on, so this relies on
        // CBarNumber's layout there staying the same as the stored one.
        std::memcpy (number.Bytes() + 20, r + 10, 34);
        number.numFlags = (uint8_t) (number.numFlags & 0x7f);
        // Moves the number 200 further from the zero line on its own side: 50 becomes 250 and -30
        // becomes -230. A stored 0 counts as the lower side and becomes -200.
        number.vOffset = Clamp16 (number.vOffset > 0 ? number.vOffset + 200 : number.vOffset - 200);
        number.size = (int16_t) CBarNumber::kSize;
        return true;
    }
    // A jump: its kind decides the class.
    if (l < 20)
        return false;
    const int kind = r[10];
    const auto base = [r] (CJumper& jump)
    {
        jump.jumpType = r[10];
        jump.numEndings = r[11];
        jump.passCounter = r[12];
        jump.numPasses = r[13];
        jump.extra1 = (int16_t) Little16 (r + 14);
        jump.targetBar = (int16_t) Little16 (r + 16);
        jump.extra2 = (int16_t) Little16 (r + 18);
    };
    const auto text = [r] (char* field)
    {
        const auto s = juce::String::fromUTF8 (reinterpret_cast<const char*> (r + 44), (int) strnlen (reinterpret_cast<const char*> (r + 44), 32));
        s.copyToUTF8 (field, 32);
    };
    // This kind has no text or font, so 20 bytes suffice. The others carry 32 bytes of text at
    // offset 44 and therefore need 76.
    if (kind == 8)
    {
        item.type = (uint8_t) ItemType::kJumper;
        auto& jump = static_cast<CJumper&> (item);
        base (jump);
        jump.size = (int16_t) CJumper::kFixedSize;
        return true;
    }
    if (l < 76)
        return false;
    if (kind == CEnding::kFirstEnding || kind == CEnding::kFinalEnding)
    {
        item.type = (uint8_t) ItemType::kEnding;
        auto& ending = *reinterpret_cast<CEnding*> (&item);
        base (ending);
        // Listed in stored order, since the loop pairs entry i with offset 20 + 2 * i. Seven
        // values end at 34, where the font starts.
        int16_t* v[7] = { &ending.startHOffset, &ending.startHeight, &ending.endHOffset, &ending.endHeight,
                          &ending.vOffset, &ending.textHOffset, &ending.textVOffset };
        for (int i = 0; i < 7; ++i)
            *v[i] = (int16_t) Little16 (r + 20 + 2 * i);
        ending.font.family = (int16_t) Little16 (r + 34);
        ending.font.size = (int16_t) Little16 (r + 36);
        ending.font.style = r[38];
        ending.font.unused = r[39];
        text (ending.text);
        ending.size = (int16_t) CEnding::kSize;
        return true;
    }
    item.type = (uint8_t) ItemType::kTextJumper;
    auto& jump = *reinterpret_cast<CTextJumper*> (&item);
    base (jump);
    // Five values end at offset 30, but the font starts at 32; the two bytes between are not used.
    int16_t* v[5] = { &jump.textHOffset, &jump.textVOffset, &jump.segnoHOffset, &jump.segnoVOffset, &jump.codaHOffset };
    for (int i = 0; i < 5; ++i)
        *v[i] = (int16_t) Little16 (r + 20 + 2 * i);
    jump.font.family = (int16_t) Little16 (r + 32);
    jump.font.size = (int16_t) Little16 (r + 34);
    jump.font.style = r[36];
    jump.font.unused = r[37];
    text (jump.text);
    jump.size = (int16_t) CTextJumper::kFixedSize;
    return true;
}

} // namespace

void ReadPcBar (CBar& bar, CScore& score, TPcBytes& in)
{
    const int keep = bar.GetIndex();
    bar.Init (&score);
    bar.SetIndex (keep);
    // Gives the measure a valid meter to fall back on, since ReadPcMeter keeps the existing one
    // when the stored one cannot be counted.
    bar.meter.SetPreset (4, false);
    in.Skip (8);
    const int flags = in.B();
    // Entry i stands for bit i of the stored byte; bit 4 has no counterpart and is ignored.
    // SetFlag gets the clear bits too, so flags left by Init do not survive.
    constexpr uint16_t kBits[8] = { CBar::kAlwaysShowMeter, CBar::kShowMeter, CBar::kHidden, CBar::kPickup, 0,
                                    CBar::kHasWarning, CBar::kSplitSystem, CBar::kLocked };
    for (int i = 0; i < 8; ++i)
        if (kBits[i] != 0)
            bar.SetFlag (kBits[i], (flags & (1 << i)) != 0);
    const int types = in.B();
    // 0x21 means left type 1 and right type 2.
    bar.SetLeftType (types & 15);
    bar.SetRightType (types >> 4);
    ReadPcMeter (bar.meter, in);
    // 120 becomes 12000, while 700 would be 70000 and is held at 65535.
    bar.tempo = (uint16_t) std::clamp (in.W() * 100, 0, (int) UINT16_MAX); // held at the limit, not wrapped
    bar.actualLength = (int16_t) in.W();
    bar.bcWidth = Oc5 (in.W());
    bar.userWidth = Oc5 (in.W());
    bar.keySigWidth = Oc5 (in.W());
    bar.headerWidth = Oc5 (in.W());
    for (int i = 0; i < 6; ++i)
        bar.carried16[i] = (int16_t) in.W();
    bar.carried32 = in.L();
    bar.bar = (int16_t) in.W();
    bar.hOffset = (int16_t) in.W();
    bar.vOffset = (int16_t) in.W();
    bar.actualNumber = (int16_t) in.W();
    bar.multiBarAmount = (int16_t) in.W();
    bar.underEndingBar = (int16_t) in.W();
    bar.width = Oc5 (in.W());
    bar.bcStaff = (uint8_t) in.B();
    bar.carried8 = (uint8_t) in.B();
    bar.maxCrossBar = (int16_t) in.W();
    in.Skip (2 + 7 * 4 + 2);
    const int count = in.W();
    const int32_t n = in.L();
    // The fixed 120 bytes end here. Taking all n item bytes at once puts the cursor behind them
    // however early the walk below stops.
    in.Need (n);
    const uint8_t* records = in.Take ((size_t) n);

    alignas (8) std::array<uint8_t, kBarItemArea> area {};
    int at = 0;
    for (int k = 0; k < count; ++k)
    {
        // A size that is odd, not positive, above the limit or past the item bytes ends
        // the list; the measure still counts as read.
        if (n - at < 4)
            break;
        // The length includes its own bytes and is what the walk advances by, so a zero or
        // negative one would never reach the end. The four bytes asked for above also cover the
        // kind byte when the length is only 2.
        const int l = Little16 (records + at);
        if (l <= 0 || (l & 1) != 0 || l > kMaxBarItemRecord || l > n - at)
            break;
        if (BuildBarItem (records + at, l, area.data()))
        {
            // A measure keeps one number and one live chart, and the last one in the file wins.
            // The old ones must go before the insertion, or the new item would be removed with
            // them.
            auto& item = *reinterpret_cast<CBarItem*> (area.data());
            if (item.type == ItemType::kBarNumber)
                bar.RemoveBarNumber();
            if (item.type == ItemType::kBeatChart)
                bar.Items().ForEachLive ([] (CBarItem& old)
                                         {
                                             if (old.type == ItemType::kBeatChart)
                                                 old.MarkDeleted();
                                         });
            bar.Items().InsertItemSorted (item);
            bar.UpdateItemCache();
        }
        at += l;
    }
    bar.CompactItems();
}

// One cell: a header of h bytes (h - 2 after its length), the byte count n, then n bytes
// of stored records up to the end marker.
void ReadPcCellItems (CTrkBar& cell, TPcBytes& in)
{
    // The header length counts its own two bytes: 10 means 8 more to skip, and less than 2 is
    // impossible.
    const int h = in.W();
    if (h < 2)
        ThrowLegacyError (kErrorFormat);
    in.Skip ((size_t) (h - 2));
    const int32_t n = in.L();
    in.Need (n);
    const uint8_t* body = in.Take ((size_t) n);
    alignas (8) std::array<uint8_t, kMaxItemSize> scratch {};
    int at = 0;
    int lastClock = INT32_MIN;
    while (at < n)
    {
        int consumed = 0;
        auto& item = ConvertOldRecord (body + at, n - at, scratch.data(), kMaxItemSize, consumed);
        // Tested before the consumed count, so the end marker need not report a length. Any other
        // record must advance the walk, or it would loop forever.
        if (item.type == kEndMarkerType)
            break;
        if (consumed <= 0)
            ThrowLegacyError (kErrorFormat);
        at += consumed;
        if (item.IsDeleted())
            continue; // a kind the program has no class for, or a note without a head
        // An item before the measure's start is outside the format: it stands at the start.
        item.clock = std::max<int16_t> (item.clock, 0);
        // Records mostly come in clock order and are appended; one that falls back is inserted by
        // clock. With clocks 0, 480 and 240 the third is inserted, and the highest clock stays 480
        // for the next test. Equal clocks are appended, which keeps file order.
        const bool inOrder = item.clock >= lastClock;
        lastClock = std::max (lastClock, (int) item.clock);
        if (inOrder)
            cell.Items().AppendItem (item);
        else
            cell.Items().InsertItemSorted (item);
    }
}

namespace
{
void ReadPcArrays (CScore& score, TPcBytes& in, const TPcCounts& c)
{
    // The count must equal the one in the SCOR record, not merely stay below it, because the score
    // was sized from that record and the loops index it by the same number.
    if (ReadArrayHeader (in, c.tracks, kTrackRecord) != c.tracks)
        ThrowLegacyError (kErrorFormat);
    for (int t = 0; t < c.tracks; ++t)
        ReadPcTrack (*score.GetTracks().GetAt (t), score, in);
    if (ReadArrayHeader (in, c.pages, kPageRecord) != c.pages)
        ThrowLegacyError (kErrorFormat);
    for (int p = 0; p < c.pages; ++p)
        ReadPcPage (*score.GetPages().GetAt (p), score, in);
    if (ReadArrayHeader (in, c.systems, kSystemRecord) != c.systems)
        ThrowLegacyError (kErrorFormat);
    for (int l = 0; l < c.systems; ++l)
        ReadPcSystem (*score.GetLines().GetAt (l), score, in);
    if (ReadArrayHeader (in, c.bars, kBarFixedPart) != c.bars)
        ThrowLegacyError (kErrorFormat);
    for (int b = 0; b < c.bars; ++b)
        ReadPcBar (*score.GetBars().GetAt (b), score, in);
    for (int t = 0; t < c.tracks; ++t)
    {
        auto& track = *score.GetTracks().GetAt (t);
        std::memset (track.voiceNames, 0, sizeof (track.voiceNames));
        if (ReadArrayHeader (in, c.bars, kCellHeader) != c.bars)
            ThrowLegacyError (kErrorFormat);
        // All cells of a track are read through the one shared cursor, so they must be visited in
        // measure order.
        MakeLegacyTrackCells (score, t, c.bars, [&in] (CTrkBar& cell) { ReadPcCellItems (cell, in); });
    }
}

// Enlarges by 1.4 with truncation: 10 becomes 14 and 12 becomes 16.
void ScaleFont (TFontDesc& font) { font.size = (int16_t) (font.size * 14 / 10); }

} // namespace

// Compares exactly four bytes and needs no terminator; the caller must make sure that four are
// there.
bool IsOldPcTag (const char tag[4])
{
    return std::memcmp (tag, "KRP0", 4) == 0 || std::memcmp (tag, "KRP1", 4) == 0;
}

int LoadOldPcScore (CScore& score, const uint8_t* data, size_t size)
{
    LoadStateGuard guard;
    TPcBytes in (data, size);
    if (size < 4 || ! IsOldPcTag (reinterpret_cast<const char*> (data)))
        ThrowLegacyError (kErrorFormat);
    ReadPcHeader (score, in);
    const auto counts = ReadPcScoreRecord (score, in);
    // The new-score set-up sizes the tracks and measures; the file gives its own pages
    // and systems.
    TPcCounts c = counts;
    // InitNew sets the score up as a new one, so the header values are copied out first and put
    // back after it.
    const auto keepHeader = [&]
    {
        struct
        {
            int16_t version, minVersion, release, zoom, view, printPct;
            TPaper paper;
        } k { score.GetVersion(), score.GetMinVersion(), score.GetRelease(), score.GetPageZoom(), score.GetViewType(), score.GetStoredPrintPct(), score.GetPaper() };
        return k;
    }();
    if (! score.InitNew (c.tracks, c.bars, false))
        ThrowLegacyError (kErrorMemory);
    score.SetVersion (keepHeader.version);
    score.SetMinVersion (keepHeader.minVersion);
    score.SetRelease (keepHeader.release);
    score.SetPageZoom (keepHeader.zoom);
    score.SetViewType (keepHeader.view);
    score.StorePrintPct (keepHeader.printPct);
    score.SetPaper (keepHeader.paper);
    // InitNew may settle on other sizes than asked for, and the array readers index by the file's
    // counts, so a difference is refused here.
    if (score.GetTracks().Count() != c.tracks || score.GetBars().Count() != c.bars)
        ThrowLegacyError (kErrorFormat);
    score.GetPages().Resize (c.pages);
    score.GetLines().Resize (c.systems);
    // ReadPcPage passes the page's own index back to Init, so the indexes must be set before the
    // arrays are read.
    for (int p = 0; p < c.pages; ++p)
        score.GetPages().GetAt (p)->SetIndex (p);
    ReadPcArrays (score, in, c);

    score.Renumber();
    score.InitScrollSystem (c.tracks);
    MergeOttavaRuns (score);
    MergeTwoStaffTracks (score);
    ConvertLegacyDistances (score);
    for (const int f : { CScore::kGuitarFont, CScore::kMultiRestFont, CScore::kAltMeterFont, CScore::kLyricFont, CScore::kTimeCodeFont })
    {
        auto font = score.GetFontOfSet (0, f);
        ScaleFont (font);
        score.SetFontOfSet (0, f, font);
    }
    ConvertLegacyMarksOfScore (score);
    ConvertLegacyFonts (score, LegacyRead().fileVersion);
    ConvertLegacyExpressionTexts (score);
    ResolveUnknownFontFamilies (score);
    score.UpdateBarStates();
    score.RelinkLayout();
    score.BreakPages (false);
    for (auto& track : score.GetTracks())
        track.uniqueId = score.TakeTrackId();
    if (! Files().batchMode && Exchange().createAudioRouting)
        Exchange().createAudioRouting (score);
    // The repair pass of the older files: measure lengths, staff defaults, items whose
    // size or heads do not fit, and the document's version numbers.
    RepairLegacyScore (score, LegacyRead().fileVersion);
    std::vector<TStoredDevice> none;
    RemapStoredDevices (score, none);
    score.Renumber();
    score.UpdateBarStates();
    // The passes the score file's reader runs (tempo changes, hit points, the measures'
    // lengths), so that the document is what its saved form reopens to.
    CScoreMediaXml::RunReadPasses (score, LegacyRead().fileVersion);
    score.UpdateBarStates();
    score.SetCurrent (0, 0, 0);
    return 0;
}

int LoadOldPcScore (CScore& score, const juce::File& file)
{
    juce::MemoryBlock bytes;
    // A file that cannot be loaded is reported by the return value, whereas bad content is thrown
    // by the overload below, so callers must handle both.
    if (! file.loadFileAsData (bytes))
        return kOpenMemory;
    return LoadOldPcScore (score, static_cast<const uint8_t*> (bytes.getData()), bytes.getSize());
}
} // namespace kantorel
