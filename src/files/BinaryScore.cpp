#include "files/BinaryScore.h"

#include "exchange/MusicXmlReader.h"
#include "files/LegacyLoadSteps.h"
#include "files/OpenResult.h"
#include "files/PlaybackServices.h"
#include "files/ScoreMedia.h"
#include "files/TitlePage.h"
#include "items/Expression.h"
#include "items/Lyric.h"
#include "items/ItemLegacy.h"
#include "items/Ottava.h"
#include "items/Tempo.h"
#include "items/Text.h"
#include "model/Score.h"
#include "settings/ChunkReader.h"
#include "settings/FontMap.h"
#include "settings/FontTable.h"
#include "settings/NoteSpacing.h"
#include "widgets/ProgressBar.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace kantorel
{
namespace
{
constexpr int kProgramVersion = 1299; // 5.19: the newest layout this reader knows
constexpr int kStoredChunkHeader = 8; // tag and length of every cell chunk

// Clears the process-wide load state on every way out of a load, throws included.
struct LoadStateGuard
{
    LoadStateGuard() { LegacyRead().ClearLoad(); }
    ~LoadStateGuard() { LegacyRead().ClearLoad(); }
};

// The progress bar of the main window while a file loads (not in a batch run); it is
// reset on every way out.
void StepLoadProgress (double fraction)
{
    if (! Files().batchMode)
        StepProgressIfShown (fraction);
}
struct LoadProgressGuard
{
    LoadProgressGuard() { StepLoadProgress (0.1); }
    ~LoadProgressGuard() { StepLoadProgress (0.0); }
};

// The voice names the file gave its tracks, as the instruments of their devices name them.
void AdaptVoiceNames (CScore& score)
{
    for (auto& track : score.GetTracks())
        for (int v = 0; v < CTrack::kNumVoices; ++v)
        {
            const auto name = track.GetVoiceName (v);
            if (name.isNotEmpty())
                track.SetVoiceName (v, AdaptVoiceName (v, track.voices[v].deviceId, track.voices[v].libraryIndex, name));
        }
}

void ReadPageSize (CScore& score, CChunkReader& reader, int fileVersion)
{
    int64_t w = reader.ReadLong();
    int64_t h = reader.ReadLong();
    if (fileVersion < 1024)
    {
        const int64_t pct = score.GetStoredPrintPct();
        w = (w * (pct * 20) + 199) / 400;
        h = (h * (pct * 20) + 199) / 400;
    }
    // Twips (1/1440 inch) into page units (1/1200 inch).
    w = w * 100 / 120;
    h = h * 100 / 120;
    const auto clampUnits = [] (int64_t v) { return (int32_t) std::clamp<int64_t> (v, 0, INT32_MAX); };
    if (h < w)
    {
        auto paper = score.GetPaper();
        paper.width = clampUnits (h);
        paper.height = clampUnits (w);
        paper.landScape = true;
        score.SetPaper (paper);
    }
    else
    {
        auto paper = score.GetPaper();
        paper.width = clampUnits (w);
        paper.height = clampUnits (h);
        paper.landScape = false;
        score.SetPaper (paper);
    }
}

// What the optional chunks leave for the steps after them.
struct TOptionalChunks
{
    std::vector<TStoredDevice> devices;
    std::vector<CLyricLine> lyricLines;
    TLegacyFontMap fontMap;
    bool hasFontMap = false;
    bool hasTitles = false;
};

// Reads one optional chunk by its tag; the reader leaves the stream behind the chunk.
void ReadOptionalChunk (CScore& score, CChunkReader& reader, const TChunkTag& tag, int32_t length,
                        TOptionalChunks& found)
{
    if (tag.Is ("ODEV"))
    {
        ReadOutputDevices (reader, found.devices, LegacyRead().fileVersion, LegacyRead().release);
        return;
    }
    if (tag.Is ("LYRC"))
    {
        ReadLegacyLyricLines (reader, found.lyricLines);
        return;
    }
    if (tag.Is ("VSTD"))
    {
        ReadPluginSetup (score, reader);
        return;
    }
    if (tag.Is ("FMAP"))
    {
        found.hasFontMap = ReadLegacyFontMapChunk (found.fontMap, reader) || found.hasFontMap;
        return;
    }
    if (tag.Is ("ENGR"))
    {
        ReadLegacyEngraver (score, reader, LegacyRead().fileVersion);
        return;
    }
    if (tag.Is ("TITL"))
    {
        found.hasTitles = true;
        CTitleChunkReader (score).ReadTitleChunks (reader);
        return;
    }
    if (tag.Is ("FNTS"))
    {
        if (reader.ExpectChunk ("FNTS") > 0)
        {
            auto table = score.GetStoredFonts();
            ReadFontStorageChunk (table, reader);
            score.SetStoredFonts (std::move (table));
            reader.EndChunk();
        }
        return;
    }
    if (tag.Is ("ALOT"))
    {
        if (reader.ExpectChunk ("ALOT") > 0)
        {
            auto table = score.GetNoteSpacingTable();
            ReadNoteSpacingChunk (table, reader);
            score.SetNoteSpacingTable (table);
            reader.EndChunk();
        }
        return;
    }
    // Any other chunk goes whole: header and body (the walk moves behind it).
    (void) length;
}

bool IsEndMarker (const TChunkTag& tag)
{
    return tag.bytes == std::array<char, 4> { '\xff', '\xff', '\xff', '\xff' };
}

void ReadOptionalChunks (CScore& score, CChunkReader& reader, TOptionalChunks& found)
{
    // Up to the end marker of four 0xFF bytes; a file that ends without it ends the walk.
    while (! reader.AtEnd())
    {
        const auto start = reader.GetPosition();
        const auto left = reader.Remaining();
        if (left >= 0 && left < kStoredChunkHeader)
        {
            // No chunk fits: only the end marker, or a part of it, may stand here.
            uint8_t rest[kStoredChunkHeader] {};
            reader.ReadBytes (rest, (int) left);
            if (std::all_of (rest, rest + std::min<int64_t> (left, 4), [] (uint8_t b) { return b == 0xff; }))
                return;
            ThrowLegacyError (kErrorFormat);
        }
        const auto tag = reader.ReadTag();
        if (IsEndMarker (tag))
            return;
        const int32_t length = reader.ReadLong();
        const auto rest = reader.Remaining();
        if (length < 0 || (rest >= 0 && length > rest))
            ThrowLegacyError (kErrorFormat);
        const int64_t end = start + kStoredChunkHeader + length;
        reader.MoveTo (start); // the chunk's reader finds its own header
        ReadOptionalChunk (score, reader, tag, length, found);
        // The walk goes on behind the chunk, or behind the further chunks its reader
        // took (the title reader takes eight in a row).
        if (reader.IsInChunk())
            reader.EndChunk();
        if (reader.GetPosition() < end && ! reader.MoveTo (end))
            ThrowLegacyError (kErrorFormat);
    }
}
// A stored family number of the file becomes a family of the font table (the default
// family when the table lacks it); before 5.0 the size is scaled to the present points.
void ConvertStoredFont (CScore& score, TFontDesc& font, bool scale)
{
    score.ResolveStoredFont (font);
    if (GetFontFamilyName (font.family).isEmpty())
        font.family = (int16_t) FontTable().defaultFontFamily;
    if (scale)
        font.ScaleOldSize();
}

// The score fonts the header stored and, when the file has title pages, the fonts of the
// title blocks, headers and footers. Fonts the file did not store keep their present
// defaults. A scaled guitar font grows by 2 points more.
void ConvertScoreFonts (CScore& score, int fileVersion, bool titles)
{
    const bool scale = fileVersion < 1280;
    constexpr int kGuitarFont = 3;
    for (int i = 0; i < CScore::kFontsPerSet; ++i)
        if ((LegacyRead().headerFonts & (1u << i)) != 0)
        {
            auto font = score.GetFontOfSet (0, i);
            ConvertStoredFont (score, font, scale);
            if (scale && i == kGuitarFont)
                font.size = (int16_t) (font.size + 2);
            score.SetFontOfSet (0, i, font);
        }
    if (! titles)
        return;
    for (int b = 0; b < 4; ++b)
    {
        auto block = score.GetTitleBlock (b);
        for (auto& font : block.fonts)
            ConvertStoredFont (score, font, scale);
        score.SetTitleBlock (b, block);
    }
    for (int h = 0; h < 4; ++h)
    {
        auto item = score.GetHeaderItem (h);
        ConvertStoredFont (score, item.font, scale);
        score.SetHeaderItem (h, item);
    }
}
} // namespace

int ReadBinaryHeader (CScore& score, CChunkReader& reader)
{
    if (reader.ExpectChunk ("KRSC") <= 0)
        ThrowLegacyError (kErrorFormat);
    score.SetVersion (reader.ReadShort());
    score.SetMinVersion (reader.ReadShort());
    auto& state = LegacyRead();
    if (score.GetMinVersion() > kProgramVersion)
    {
        reader.EndChunk();
        ThrowLegacyError (kErrorLaterVersion);
    }
    score.SetRelease (reader.ReadUByte());
    const int layout = reader.ReadUByte();
    state.fileVersion = score.GetVersion() == 1280 ? 1056 : score.GetVersion();
    state.release = score.GetRelease();
    state.oldMac = (layout & 0x10) != 0;
    state.pre40 = state.fileVersion < 1024;
    reader.SetFileVersion (state.fileVersion);
    reader.ReadByte(); // a flag without a place in the current score
    score.SetShowMargins (reader.ReadByte() != 0);
    score.SetLeftEdge (reader.ReadByte() == 0);
    score.SetTransposed (reader.ReadByte() != 0);
    score.SetPlayRepeats (reader.ReadUByte());
    score.SetPlayStyle (reader.ReadUByte());
    score.SetSeparations (reader.ReadByte() != 0);
    score.SetFilledRests (reader.ReadByte() != 0);
    score.SetShowRulers (reader.ReadByte() != 0);
    score.SetShowVoiceColors (reader.ReadByte() != 0);
    score.SetDoubleBarAtEnd (reader.ReadByte() == 0);
    score.SetMultiRestPct (reader.ReadUByte());
    score.SetCapoPos (reader.ReadUByte());
    score.SetCapoTextPos (reader.ReadUByte());
    score.SetRightJustifyTrackNames (reader.ReadByte() != 0);
    reader.ReadByte(); // frames shown: always off in the current program
    score.SetPageZoom (reader.ReadShort());
    const int view = reader.ReadShort();
    score.SetViewType ((int16_t) (view == 1 ? 0 : view == 2 ? 1 : view));
    score.StorePrintPct (reader.ReadShort());
    score.SetScrollZoom (score.GetPageZoom());
    reader.Skip (5 * 2);
    for (int i = 0; i < 4; ++i)
        reader.ReadShort(); // the counts: the arrays carry their own
    reader.Skip (4 * 4);
    ReadPageSize (score, reader, state.fileVersion);
    const auto readFont = [&] (int i)
    {
        auto font = score.GetFontOfSet (0, i);
        reader.ReadFont (font);
        score.SetFontOfSet (0, i, font);
        state.headerFonts |= 1u << i;
    };
    for (int i = 0; i < 4; ++i)
        readFont (i); // bar numbers, track names, abbreviations, guitar
    if (score.GetMultiRestPct() != 0)
        readFont (5);
    else
        score.SetMultiRestPct (90);
    if (state.fileVersion >= 1024)
    {
        auto tc = score.GetTimeCode();
        tc.pos = reader.ReadUByte();
        tc.atEnd = reader.ReadUByte();
        tc.type = reader.ReadUByte();
        tc.hideFirst = reader.ReadUByte();
        reader.ReadUByte(); // centred: forced on below
        tc.drawGrid = reader.ReadUByte();
        reader.Skip (2);
        tc.videoAtTime = reader.ReadLong();
        tc.videoFromTime = reader.ReadLong();
        reader.ReadShort();
        tc.frames = reader.ReadLong();
        readFont (10);
        tc.type = (uint8_t) (tc.type + 1);
        score.SetTimeCode (tc);
    }
    auto timeCode = score.GetTimeCode();
    timeCode.centerText = 1;
    score.SetTimeCode (timeCode);
    if (state.fileVersion >= 1040)
    {
        readFont (6);
        auto h = score.GetHollywoodLines();
        h.lineWidth = reader.ReadShort();
        h.lineXOffset = reader.ReadShort();
        h.lineYOffset = reader.ReadShort();
        h.topGap = reader.ReadShort();
        h.bottomGap = reader.ReadShort();
        if (h.lineWidth == 0)
            h.lineWidth = 12; // as the score file reads a zero width
    }
    reader.EndChunk();
    return 0;
}

int ReadBinaryBody (CScore& score, CChunkReader& reader)
{
    score.GetTracks().ReadLegacy (score, reader, "TRKL");
    const int tracks = score.GetTracks().Count();
    if (tracks < 1 || tracks > kMaxTracks)
        ThrowLegacyError (kErrorFormat);
    score.GetPages().ReadLegacy (score, reader, "PAGL");
    score.GetLines().ReadLegacy (score, reader, "LINL");
    score.GetBars().ReadLegacy (score, reader, "BARL");
    StepLoadProgress (0.1);
    const int bars = score.GetBars().Count();
    // Every measure has a "COND" chunk and every cell a "BDAT" chunk, 8 bytes at least:
    // a count the file cannot hold is refused before any cell is made.
    const auto left = reader.Remaining();
    if (bars < 1 || (left >= 0 && (int64_t) bars * (tracks + 1) * kStoredChunkHeader > left))
        ThrowLegacyError (kErrorFormat);
    for (auto& bar : score.GetBars())
        bar.ReadConductor (reader);
    StepLoadProgress (0.1);
    for (int t = 0; t < tracks; ++t)
        MakeLegacyTrackCells (score, t, bars, [&] (CTrkBar& cell) { cell.ReadLegacyItems (&score, reader); });
    StepLoadProgress (0.1);
    score.Renumber();
    score.InitScrollSystem (tracks);

    MergeOttavaRuns (score);
    MergeTwoStaffTracks (score);
    ConvertLegacyDistances (score);

    for (auto& track : score.GetTracks())
        track.uniqueId = score.TakeTrackId();
    // The tracks' routing units, which the plug-in set-up gives its instruments to (not
    // in a batch run).
    if (! Files().batchMode && Exchange().createAudioRouting)
        Exchange().createAudioRouting (score);
    StepLoadProgress (0.1);

    TOptionalChunks found;
    ReadOptionalChunks (score, reader, found);
    ConvertScoreFonts (score, LegacyRead().fileVersion, found.hasTitles);
    if (found.hasFontMap)
        BuildFontMapFromLegacy (score, found.fontMap);
    ConvertLegacyFonts (score, LegacyRead().fileVersion);
    ConvertLegacyExpressionTexts (score);
    // The syllables come to their items before the measures lay out (which reuses the
    // field that names the syllable) and before the repair pass, which extends the
    // lyrics with text over the empty ones after them.
    AttachLegacyLyrics (score, found.lyricLines);
    score.Renumber();
    ConvertLegacyMarksOfScore (score);
    score.UpdateBarStates();
    RepairLegacyScore (score, LegacyRead().fileVersion);
    RemapStoredDevices (score, found.devices);
    AdaptVoiceNames (score);

    score.Renumber();
    score.UpdateBarStates();
    // The passes the score file's reader runs: tempo changes into their measures, hit
    // points into the score's list, the measures' lengths, and the slurs of a file of
    // this version take their end heights and offsets from their notes.
    CScoreMediaXml::RunReadPasses (score, LegacyRead().fileVersion);
    score.UpdateBarStates(); // the times follow the tempo changes now in their measures
    return 0;
}

int LoadBinaryScore (CScore& score, CChunkReader& reader)
{
    LoadStateGuard guard;
    LoadProgressGuard progress;
    if (ReadBinaryHeader (score, reader) == 0)
        ReadBinaryBody (score, reader);
    score.SetCurrent (0, 0, 0);
    return 0;
}

void MergeOttavaRuns (CScore& score)
{
    for (auto& track : score.GetTracks())
    {
        const int bars = track.GetTrkBarCount();
        for (int b = 0; b < bars; ++b)
        {
            auto& items = track.GetTrkBar (b)->Items();
            for (auto* item = items.FirstLive(); item != nullptr; item = items.NextLive (item))
            {
                if (item->GetType() != ItemType::kOttava)
                    continue;
                auto& first = *static_cast<COttava*> (item);
                first.SetAllSegmentVOffsets (first.vOffset);
                const int kind = first.OttavaType();
                int run = 0;
                for (int next = b + 1; next < bars; ++next)
                {
                    auto& nextItems = track.GetTrkBar (next)->Items();
                    CBarItem* found = nullptr;
                    for (auto* other = nextItems.FirstLive(); other != nullptr; other = nextItems.NextLive (other))
                        if (other->GetType() == ItemType::kOttava && static_cast<COttava*> (other)->OttavaType() == kind)
                        {
                            found = other;
                            break;
                        }
                    if (found == nullptr)
                        break;
                    found->MarkDeleted();
                    first.SetBarSpan (++run);
                }
            }
        }
    }
}

void ReadOutputDevices (CChunkReader& reader, std::vector<TStoredDevice>& devices, int fileVersion, int release)
{
    devices.clear();
    if (reader.ExpectChunk ("ODEV") <= 0)
        return;
    const int count = reader.ReadShort();
    // Each entry holds its number and at least a count byte and a pad byte.
    const int most = std::max (reader.BytesLeft(), 0) / 4;
    for (int i = 0; i < std::min (count, most); ++i)
    {
        TStoredDevice d;
        d.number = reader.ReadShort();
        char name[129] {};
        if (fileVersion < 1024)
            reader.ReadBytes (name, 32);
        else if (fileVersion < 1040 || (fileVersion == 1040 && release < 2))
            reader.ReadBytes (name, 128);
        else
            reader.ReadPString (name, 128);
        d.name = juce::String::fromUTF8 (name, (int) std::strlen (name));
        devices.push_back (std::move (d));
    }
    reader.EndChunk();
}

void RemapStoredDevices (CScore& score, std::vector<TStoredDevice>& devices)
{
    const int tracks = score.GetTracks().Count();
    std::vector<bool> moved ((size_t) tracks, false);
    for (auto& d : devices)
    {
        if (d.number >= kFirstPluginDevice)
            continue;
        const int found = std::max (FindMidiOutputByName (d.name), 0);
        for (int t = 0; t < tracks; ++t)
        {
            auto& track = *score.GetTracks().GetAt (t);
            if (! moved[(size_t) t] && track.voices[0].deviceId == d.number)
            {
                track.SetOutputDevice (found);
                moved[(size_t) t] = true;
            }
        }
        d.number = found;
    }
    // A track on no listed device, on a port this computer lacks, or on a plug-in (whose
    // set-up this reader does not take) plays on device 0.
    for (int t = 0; t < tracks; ++t)
    {
        auto& track = *score.GetTracks().GetAt (t);
        const int id = track.voices[0].deviceId;
        if (id >= kFirstPluginDevice && track.voices[0].node >= 0)
            continue; // given its plug-in by the plug-in set-up
        if (! moved[(size_t) t] && (devices.empty() || id >= kFirstPluginDevice || (id >= 0 && GetPortName (id).isEmpty())))
            track.SetOutputDevice (0);
    }
}

namespace
{
// A stored family number becomes a family of the font table; one the table lacks becomes
// the default family (as the score file's reader reads an unknown name).
void ResolveLegacyFont (CScore& score, TFontDesc& font, bool scale)
{
    score.ResolveStoredFont (font);
    if (GetFontFamilyName (font.family).isEmpty())
        font.family = (int16_t) FontTable().defaultFontFamily;
    if (scale)
        font.ScaleOldSize();
}

void ConvertItemFonts (CScore& score, CBarItem& item, int fileVersion)
{
    const bool scale = fileVersion < 1280;
    switch (item.type)
    {
        case ItemType::kExpression:
            ResolveLegacyFont (score, static_cast<CExpression&> (item).font, scale);
            break;
        case ItemType::kLyric:
        {
            // Size 0 is the score's lyric font, which the header's fonts set.
            auto& lyric = *reinterpret_cast<CLyric*> (&item);
            if (lyric.font.size != 0)
                ResolveLegacyFont (score, lyric.font, false);
            break;
        }
        case ItemType::kTempo:
        {
            auto& tempo = static_cast<CTempo&> (item);
            FixUpTempoFonts (tempo, [&score] (TFontDesc& f) { return score.ResolveStoredFont (f); }, fileVersion);
            for (auto* f : { &tempo.font, &tempo.metroFont })
                if (GetFontFamilyName (f->family).isEmpty())
                    f->family = (int16_t) FontTable().defaultFontFamily;
            break;
        }
        case ItemType::kText:
        case ItemType::kPageText:
        {
            // The text scaled its sizes when it was read; its families are resolved here.
            auto& text = static_cast<CText&> (item);
            if (text.noStyles != 0)
            {
                TFontDesc f = text.GetSingleFont();
                ResolveLegacyFont (score, f, false);
                text.SetFontInPlace (f);
                break;
            }
            std::vector<TTextStyleRun> runs;
            std::vector<TTextLine> lines;
            for (int i = 0; i < text.GetStyleCount(); ++i)
            {
                runs.push_back (text.GetStyle (i));
                ResolveLegacyFont (score, runs.back().font, false);
            }
            for (int i = 0; i < text.GetBreakCount(); ++i)
                lines.push_back (text.GetBreak (i));
            text.SetStyles (runs, lines);
            break;
        }
        default:
            ResolveLegacyItemFont (item, [&] (TFontDesc& f) { ResolveLegacyFont (score, f, scale); });
            break;
    }
}
} // namespace

void ConvertLegacyFonts (CScore& score, int fileVersion)
{
    for (auto& bar : score.GetBars())
        bar.Items().ForEachLive ([&] (CBarItem& item) { ConvertItemFonts (score, item, fileVersion); });
    for (auto& track : score.GetTracks())
        for (int b = 0; b < track.GetTrkBarCount(); ++b)
            track.GetTrkBar (b)->Items().ForEachLive ([&] (CBarItem& item) { ConvertItemFonts (score, item, fileVersion); });
}

void ConvertLegacyDistances (CScore& score)
{
    const int tracks = score.GetTracks().Count();
    std::vector<int64_t> pct ((size_t) tracks, 0);
    for (int t = 0; t < tracks; ++t)
    {
        auto& track = *score.GetTracks().GetAt (t);
        pct[(size_t) t] = track.GetScale();
        track.SetScale (0);
        track.SetStaffSize (track.staffSize, false);
    }
    for (auto& line : score.GetLines())
    {
        auto* staves = line.GetStaffArray();
        if (staves == nullptr)
            continue;
        for (int j = 0; j < staves->Count(); ++j)
        {
            auto& staff = *staves->GetAt (j);
            const int64_t p = j < tracks ? pct[(size_t) j] : 0;
            // A staff without a percentage, or without a track, keeps its stored value.
            if (p > 0)
            {
                const int64_t d = staff.GetDistance();
                int64_t v = (d * 100 + p / 2 - 1) / p;
                if (j > 0)
                    v -= (p / 2 + 39999) / p;
                staff.SetDistance ((int) std::clamp<int64_t> (v, INT32_MIN, INT32_MAX));
            }
            staff.SetScalePct (0);
        }
    }
    // A system that opens its page holds an absolute position; the others hold theirs
    // from the top and take the difference to the system before.
    const auto isTop = [&score] (int l)
    {
        return l == 0 || score.GetLines().GetAt (l - 1)->GetPageIndex() != score.GetLines().GetAt (l)->GetPageIndex();
    };
    const int count = score.GetLines().Count();
    std::vector<int64_t> stored ((size_t) count);
    for (int l = 0; l < count; ++l)
        stored[(size_t) l] = score.GetLines().GetAt (l)->GetDistance();
    for (int l = 0; l < count; ++l)
    {
        auto& line = *score.GetLines().GetAt (l);
        if (! isTop (l))
        {
            line.SetDistance ((int) std::clamp<int64_t> (stored[(size_t) l] - stored[(size_t) l - 1], INT32_MIN, INT32_MAX));
            if (stored[(size_t) l] == stored[(size_t) l - 1])
                line.split = 1;
        }
    }
    int previousHeight = 0;
    for (int l = 0; l < count; ++l)
    {
        auto& line = *score.GetLines().GetAt (l);
        line.CalcStaffPositions();
        if (! isTop (l))
            line.SetDistance (line.GetDistance() - previousHeight);
        previousHeight = line.GetHeight (false);
    }
}
} // namespace kantorel
