// Part extraction: the track table of a part, the part document built from the full
// score, and the owner of the part documents.

#include "exchange/PartExtraction.h"

#include "items/ItemTypes.h"
#include "items/RawHead.h"
#include "items/Text.h"
#include "model/Line.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "settings/AppearancePrefs.h"

namespace kantorel
{
namespace
{
constexpr int kRehearsalMark = 2;          // the text type of rehearsal marks
constexpr int kPartRehearsalHeight = -700; // hundredths of a space above the middle line

// One row of the extraction table: the full score's track and the voice it keeps.
struct TExtractRow
{
    int source = -1;
    int voice = -1; // -1 all voices, else the one voice kept
};

// Puts the program's engraver settings back on every way out.
struct TEngraverGuard
{
    EngraverSettings saved = Prefs().Engraver;
    ~TEngraverGuard() { Prefs().Engraver = saved; }
};

// Shows the full score instead of the document when the document is shown.
void ShowFullInstead (CScore& full, const CScore* document)
{
    if (document == nullptr)
        return;
    auto& model = Model();
    if (model.shownScore == document)
    {
        model.shownScore = &full;
        full.shownPart = -1;
    }
    if (model.fullScore == document)
        model.fullScore = &full;
}

bool IsVoiceBound (int type)
{
    switch (type)
    {
        case ItemType::kNote:
        case ItemType::kRest:
        case ItemType::kRawNote:
        case ItemType::kBeam:
        case ItemType::kHairpin:
        case ItemType::kGlissando:
        case ItemType::kLyric:
        case ItemType::kSlur:
        case ItemType::kTie:
        case ItemType::kTuplet:
            return true;
        default:
            return false;
    }
}

// Keeps one voice of a part track: everything bound to another voice goes, tempo marks
// go (the measures carry them), and the voice's gaps are filled with rests.
void KeepVoice (CTrack& track, int voice)
{
    const int staves = track.trackType >= 0 && track.trackType <= 2 ? track.trackType + 1 : 1;
    for (auto& cell : track.Cells())
    {
        if (!cell.HasBuffer())
            continue;
        auto& items = cell.Items();
        for (auto* it = items.FirstLive(); it != nullptr; it = items.NextLive (it))
            if ((voice >= 0 && IsVoiceBound (it->GetType()) && it->GetVoice() != voice) ||
                it->GetType() == ItemType::kTempo)
                it->MarkDeleted();
        cell.Compact();
        if (voice >= 0)
            for (int s = 0; s < staves; ++s)
                cell.FillWithRests ({s, voice}, 0, false, true);
        for (auto* it = cell.Items().FirstLive(); it != nullptr; it = cell.Items().NextLive (it))
            if (it->GetType() == ItemType::kNote || it->GetType() == ItemType::kRest)
                cell.ValidateNoteLinks (*it);
    }
}
} // namespace

std::vector<juce::String> PartTrackNames (const juce::String& partName, int trackCount)
{
    std::vector<juce::String> names ((size_t) juce::jmax (0, trackCount));
    size_t next = 0;
    juce::String collected;
    for (auto p = partName.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (c == '\n' || c == '&' || c == ',' || c == '\\')
        {
            const auto name = collected.trimEnd();
            if (next < names.size())
                names[next++] = name;
            collected = (c == ',' || c == '&') ? name.dropLastCharacters (1) : juce::String();
        }
        else
            collected += juce::String::charToString (c);
    }
    if (const auto rest = collected.trimEnd(); rest.isNotEmpty())
        while (next < names.size())
            names[next++] = rest;
    for (auto& n : names)
        n = n.substring (0, 63);
    return names;
}

CPartDocuments::~CPartDocuments()
{
    Free();
}

CScore* CPartDocuments::Get (int part) const
{
    return part >= 0 && part < (int) documents.size() ? documents[(size_t) part].get() : nullptr;
}

void CPartDocuments::Remove (int part)
{
    if (auto* doc = Get (part))
    {
        if (doc->fullScore != nullptr)
            ShowFullInstead (*doc->fullScore, doc);
        documents[(size_t) part].reset();
    }
}

void CPartDocuments::Free()
{
    for (int p = 0; p < (int) documents.size(); ++p)
        Remove (p);
    documents.clear();
}

void CPartDocuments::Store (int part, std::unique_ptr<CScore> document)
{
    if ((int) documents.size() <= part)
        documents.resize ((size_t) part + 1);
    documents[(size_t) part] = std::move (document);
}

bool ExtractParts (CScore& full, CPartDocuments& documents, int partIndex)
{
    TEngraverGuard engraver;
    // An earlier document of the part goes first, and is no longer shown.
    documents.Remove (partIndex);
    if (full.parts == nullptr || partIndex < 0 || partIndex >= (int) full.parts->size() || full.IsEmpty())
        return false;
    const auto& part = (*full.parts)[(size_t) partIndex];

    // The table: entries whose track identity names no track of the full score are left
    // out; a part without any track left has no document.
    std::vector<TExtractRow> rows;
    for (int e = 0; e < juce::jlimit (0, TPartInfo::kMaxTracks, (int) part.trackCount); ++e)
    {
        const auto& entry = part.tracks[e];
        TExtractRow row;
        for (int t = 0; t < full.tracks.Count() && row.source < 0; ++t)
            if (full.tracks[t].uniqueId == entry.trackId)
                row.source = t;
        if (row.source < 0)
            continue;
        row.voice = entry.splitVoices >= 1 && entry.splitVoices <= 8 ? entry.splitVoices - 1 : -1;
        rows.push_back (row);
    }
    if (rows.empty())
        return false;

    auto doc = std::make_unique<CScore>();
    try
    {
        doc->fullScore = &full;
        doc->fontType = full.fontType;
        full.CopyFontSets (*doc);
        doc->storedFonts = full.storedFonts;
        doc->paper.width = part.width;
        doc->paper.height = part.height;
        doc->paper.topMargin = part.topMargin;
        doc->paper.bottomMargin = part.bottomMargin;
        doc->paper.leftMargin = part.leftMargin;
        doc->paper.rightMargin = part.rightMargin;
        doc->paper.marginType = part.marginType;
        doc->paper.landScape = part.landScape;
        doc->printPct = (int16_t) (part.scoreSize != 0 ? juce::jlimit (10, 400, (int) part.scoreSize) : 100);
        doc->noteSpacing = part.noteSpacing;
        doc->engraver = part.engraver;
        Prefs().Engraver = part.engraver; // the part is laid out with its own settings
        doc->multiRests = part.multiRests;
        doc->minMulti = (int16_t) part.minMulti;
        doc->maxMulti = (int16_t) part.maxMulti;
        if (!doc->InitNew ((int) rows.size(), full.bars.Count(), false))
            return false;
        // The title page: the full score's blocks and headers, moved by the part's own
        // offsets; the title block takes the part's fonts where it gives them.
        for (int b = 0; b < 4; ++b)
        {
            auto& block = doc->titleBlocks[b];
            block = full.titleBlocks[b];
            if (b == 0)
                for (int f = 0; f < 4; ++f)
                    if (part.titleItems[f].font.size > 0)
                        block.fonts[f] = part.titleItems[f].font;
            if (block.text.isNotEmpty())
            {
                block.xOffset += part.titleItems[b].x;
                block.yOffset += part.titleItems[b].y;
            }
            auto& header = doc->headerItems[b];
            header = full.headerItems[b];
            header.xOffset += part.headerItems[b].x;
            header.yOffset += part.headerItems[b].y;
        }

        // Tracks: copies of their sources, named from the part's name.
        const auto names = PartTrackNames (part.name, (int) rows.size());
        for (int i = 0; i < (int) rows.size(); ++i)
        {
            auto& track = doc->tracks[i];
            if (!full.tracks[rows[(size_t) i].source].AssignTo (track))
                return false;
            if (names[(size_t) i].isNotEmpty())
                track.SetName (names[(size_t) i]);
            if (rows.size() == 1)
            {
                track.displayFlags = (uint8_t) (track.displayFlags & ~CTrack::kShowName);
                track.staffFlags = (uint8_t) (track.staffFlags | CTrack::kShowPartName);
            }
            else
                track.staffFlags = (uint8_t) (track.staffFlags & ~CTrack::kShowPartName);
            if (part.showKeySigs == 0)
                track.staffFlags = (uint8_t) (track.staffFlags | CTrack::kHideKeySigs);
            track.displayFlags = (uint8_t) (track.displayFlags & ~CTrack::kShowAbbr);
        }
        // Measures: copies of the full score's, without their system breaks; rehearsal
        // marks stand at the part's own height above the staff.
        for (int b = 0; b < full.bars.Count(); ++b)
        {
            if (!full.bars[b].AssignTo (doc->bars[b]))
                return false;
            doc->bars[b].lineBreak = 0;
            auto& measureItems = doc->bars[b].Items();
            for (auto* i = measureItems.FirstLive(); i != nullptr; i = measureItems.NextLive (i))
                if (i->type == ItemType::kText && static_cast<CText&> (*i).textType == kRehearsalMark)
                    static_cast<CText&> (*i).vOffset = kPartRehearsalHeight;
        }
        doc->leftEdge =
            rows.size() > 1 || part.leftEdge || doc->tracks[0].trackType == 1 || doc->tracks[0].trackType == 2;
        doc->Renumber (true);
        // Every system's staff of a track takes its track's kind and the clefs and key of
        // the source track's staff in the full score's first system.
        for (auto& line : doc->lines)
            for (int i = 0; i < (int) rows.size(); ++i)
                if (auto* staff = line.GetStaff (i))
                {
                    staff->SetTrackType (doc->tracks[i].trackType);
                    if (const auto* from =
                            full.lines.IsEmpty() ? nullptr : full.lines[0].GetStaff (rows[(size_t) i].source))
                    {
                        for (int layer = 0; layer < 3; ++layer)
                            staff->SetClefAt (layer, from->GetClef (layer));
                        staff->SetKey (from->GetKey());
                    }
                }
        for (int i = 0; i < (int) rows.size(); ++i)
        {
            KeepVoice (doc->tracks[i], rows[(size_t) i].voice);
            // The part's staff size, in every system.
            doc->tracks[i].SetStaffSize (juce::jlimit (1, 255, (int) part.size), true);
        }
        // A part shows transposing instruments transposed, whatever the full score shows.
        if (!full.transposed)
        {
            for (int i = 0; i < (int) rows.size(); ++i)
                if ((doc->tracks[i].displayFlags & CTrack::kTransposed) == 0)
                    doc->SetTrackTransposed (i, true);
            doc->transposed = true;
            doc->UpdateBarStates();
        }
        // Ties, slurs and tuplets take the notes the part kept (moved by the transposition)
        // as their ends again.
        for (auto& track : doc->tracks)
            for (auto& cell : track.Cells())
                cell.ReattachSpanners();
        // Several tracks: every track shows its name, and one bracket joins them all.
        if (rows.size() > 1)
        {
            for (auto& track : doc->tracks)
                track.displayFlags = (uint8_t) (track.displayFlags | CTrack::kShowName);
            for (auto& line : doc->lines)
                line.AddBracket (2, 0, (int) rows.size());
        }
        doc->Relayout();
        // Systems: a part of one track starts its first system a little to the right; a
        // part of one or two tracks led by a grand or three-staff track keeps its later
        // systems further apart.
        const bool tall = rows.size() < 3 && (doc->tracks[0].trackType == 1 || doc->tracks[0].trackType == 2);
        for (int l = 0; l < doc->lines.Count(); ++l)
        {
            auto& line = doc->lines[l];
            line.hOffset = l == 0 && rows.size() == 1 ? 300 : 0;
            line.nameOffset = 0;
            line.vOffset = l > 0 && tall ? 1400 : 0;
        }
        doc->Relayout();
        // The page-attached texts and pictures of the full score.
        if (!full.pageItems.CopyTo (doc->pageItems))
            return false;
        if (const auto check = doc->CheckStructure(); check.failed())
            return false;
        doc->printName = full.printName + " - " + part.name;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    documents.Store (partIndex, std::move (doc));
    return true;
}

bool ShowPart (CScore& full, CPartDocuments& documents, int part)
{
    // -1 the full score, -2 the current track's part; others are held to the parts.
    part = full.ResolveShownPart (part);
    if (part < 0 || full.GetPartCount() == 0)
    {
        Model().shownScore = &full;
        Model().fullScore = &full;
        full.shownPart = -1;
        return part < 0;
    }
    auto* doc = documents.Get (part);
    if (doc == nullptr && ExtractParts (full, documents, part))
        doc = documents.Get (part);
    auto& model = Model();
    if (doc == nullptr)
    {
        model.shownScore = &full;
        model.fullScore = &full;
        full.shownPart = -1;
        return false;
    }
    model.shownScore = doc;
    model.fullScore = &full;
    full.shownPart = part;
    return true;
}
} // namespace kantorel
