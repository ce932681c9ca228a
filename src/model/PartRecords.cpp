// The part records of a full score: one per extracted part, naming its tracks by unique
// id, so that moving tracks never breaks a part. The lookups map tracks between a part
// view and its full score.

#include "items/ItemAltered.h"
#include "model/Score.h"
#include "model/StructureEdits.h"

#include <array>

#include <algorithm>

namespace kantorel
{
namespace
{
// Builds, edits and searches the list of part records, and finds the full score's counterpart of a
// track or item seen in a part view. A non-null fullScore marks a part view. GetPart, GetPartCopy
// and SetPartRecord reach the full score's list from either kind of score, while InsertPart and
// RemovePartAt work on the object's own list. Tracks are matched by uniqueId because their indexes
// may differ between the two. Record counts are read through EntryCount, which keeps loops inside
// the fixed tracks array even if a stored count is damaged.
int EntryCount (const TPartInfo& part)
{
    return std::clamp<int> (part.trackCount, 0, TPartInfo::kMaxTracks);
}
} // namespace

// Replaces the list with one part per track, discarding earlier records. A score with a single
// track has no list at all, which is a null pointer and not an empty vector.
void CScore::InitParts()
{
    if (fullScore != nullptr)
        return;
    if (tracks.Count() == 1)
    {
        parts.reset();
        return;
    }
    if (parts == nullptr)
        parts = std::make_unique<std::vector<TPartInfo>>();
    parts->clear();
    for (int t = 0; t < tracks.Count(); ++t)
        AddPart (t);
}

void CScore::AddPart (int t)
{
    auto* track = GetTrack (t);
    if (track == nullptr)
        return;
    if (parts == nullptr)
        parts = std::make_unique<std::vector<TPartInfo>>();
    TPartInfo part;
    // Defaults go in first, because the document's own engraver settings and note spacing then
    // replace the ones SetDefaults filled in.
    part.SetDefaults();
    // strnlen stops at the end of the array, so a name that fills it without a terminator is not
    // read past its end.
    part.SetName (juce::String::fromUTF8 (track->name, (int) strnlen (track->name, sizeof track->name)));
    part.trackCount = 1;
    part.tracks[0].trackId = track->uniqueId;
    part.engraver = engraver;
    part.noteSpacing = noteSpacing;
    parts->push_back (part);
}

// InitParts already makes a part for track t, so calling AddPart as well would list it twice.
void CScore::AddPartOrInit (int t)
{
    if (parts != nullptr)
        AddPart (t);
    else
        InitParts();
    SortParts();
}

void CScore::SortParts()
{
    SortPartRecords();
}

void CScore::PurgePartTracks()
{
    if (fullScore == nullptr)
        PurgePartRecords();
}

void CScore::RemoveTrackFromParts (int id)
{
    if (parts == nullptr)
        return;
    // Runs backwards so that erasing a part does not shift the ones still to be visited.
    for (int p = (int) parts->size() - 1; p >= 0; --p)
    {
        auto& part = (*parts)[(size_t) p];
        const int n = EntryCount (part);
        int kept = 0;
        // Moves the remaining entries down in order: ids 5, 7, 9 without 7 become 5, 9 with a kept
        // count of 2.
        for (int i = 0; i < n; ++i)
            if (part.tracks[i].trackId != id)
                part.tracks[kept++] = part.tracks[i];
        if (kept == n)
            continue;
        // Freed entries return to their defaults, so their trackId reads 255, no track.
        for (int i = kept; i < TPartInfo::kMaxTracks; ++i)
            part.tracks[i] = TPartTrack {};
        part.trackCount = kept;
        // A part that loses its last track is removed; one that was already empty is skipped above
        // and stays.
        if (kept == 0)
            parts->erase (parts->begin() + p);
    }
}

// The pointer leads into the vector, so adding or removing parts can invalidate it.
TPartInfo* CScore::GetPart (int index)
{
    auto& full = GetFullScore();
    if (! full.HasPartList() || index < 0 || index >= (int) full.GetParts().size())
        return nullptr;
    return &full.GetParts()[(size_t) index];
}

// A position out of range is clamped, so a negative one inserts at the front and a large one
// appends. The reference holds only until the list next changes.
TPartInfo& CScore::InsertPart (int at, const TPartInfo& record)
{
    if (parts == nullptr)
        parts = std::make_unique<std::vector<TPartInfo>>();
    const auto pos = parts->begin() + std::clamp (at, 0, (int) parts->size());
    return *parts->insert (pos, record);
}

bool CScore::RemovePartAt (int index)
{
    if (parts == nullptr || index < 0 || index >= (int) parts->size())
        return false;
    parts->erase (parts->begin() + index);
    return true;
}

// On false, out is left untouched.
bool CScore::GetPartCopy (int index, TPartInfo& out) const
{
    const auto& full = fullScore != nullptr ? *fullScore : *this;
    if (! full.HasPartList() || index < 0 || index >= (int) full.GetParts().size())
        return false;
    out = full.GetParts()[(size_t) index];
    return true;
}

// An index of -1 appends, a valid one overwrites, and any other leaves the records unchanged. A
// missing list is created before the index is looked at.
void CScore::SetPartRecord (const TPartInfo& record, int index)
{
    auto& full = GetFullScore();
    if (! full.HasPartList())
        full.parts = std::make_unique<std::vector<TPartInfo>>();
    if (index == -1)
        full.parts->push_back (record);
    else if (index >= 0 && index < (int) full.GetParts().size())
        full.GetParts()[(size_t) index] = record;
}

// Returns the first part that names the track, even if several do, and -1 in a part view.
int CScore::FindPartOfTrack (int t)
{
    if (fullScore != nullptr || parts == nullptr)
        return -1;
    const auto* track = GetTrack (t);
    if (track == nullptr)
        return -1;
    for (int p = 0; p < (int) parts->size(); ++p)
    {
        const auto& part = (*parts)[(size_t) p];
        for (int i = 0; i < EntryCount (part); ++i)
            if (part.tracks[i].trackId == track->uniqueId)
                return p;
    }
    return -1;
}

// Only the part's first entry is looked up, so a part with several tracks is represented by that
// one.
int CScore::FindPartTrack (const TPartInfo& part)
{
    if (fullScore != nullptr || EntryCount (part) == 0)
        return -1;
    auto* track = FindTrackByUniqueId (part.tracks[0].trackId);
    return track != nullptr ? track->GetIndex() : -1;
}

// Counts entries, not distinct tracks: a track used in two parts counts twice.
int CScore::CountPartTracks() const
{
    int n = 0;
    if (parts != nullptr)
        for (const auto& part : *parts)
            n += EntryCount (part);
    return n;
}

// A full score returns its own track. A part view gets null if the full score has no track with
// that id.
CTrack* CScore::GetMainScoreTrack (int t)
{
    auto* track = GetTrack (t);
    if (track == nullptr || fullScore == nullptr)
        return track;
    return fullScore->FindTrackByUniqueId (track->uniqueId);
}

int CScore::GetMainTrackIndex (int t)
{
    auto* track = GetMainScoreTrack (t);
    return track != nullptr ? track->GetIndex() : -1;
}

TPartInfo* CScore::GetPartRecord()
{
    return fullScore != nullptr ? fullScore->GetPart (fullScore->shownPart) : nullptr;
}

// Finds the altered item for a packed key, or adds it if create is set. From the low end the key
// holds 16 bits each of track, bar, voice and alter id: 0x0002000100050003 means track 3, bar 5,
// voice 1, alter id 2.
CBarItem* CScore::GetPartAlter (int kind, int index, int64_t key, bool create)
{
    const int track = (int) (key & 0xffff);
    const int bar = (int) ((key >> 16) & 0xffff);
    const int voice = (int) ((key >> 32) & 0xffff);
    const int alterId = (int) ((key >> 48) & 0xffff);
    if (fullScore != nullptr || (track & 0x8000) != 0 || track >= tracks.Count() || bar >= bars.Count())
        return nullptr;
    CItemBuffer* items = nullptr;
    // Items of the system kind are kept on the bar itself, the others in the cell of one track.
    if (kind == CItemAltered::kSystemKind)
        items = &bars[bar].Items();
    else if (auto* cell = GetTrkBar (track, bar))
        items = &cell->Items();
    if (items == nullptr)
        return nullptr;
    // Type and size are checked before the cast, so a shorter item is not read as a CItemAltered.
    for (auto* i = items->FirstLive(); i != nullptr; i = items->NextLive (i))
        if (i->type == CItemAltered::kType && i->size >= CItemAltered::kSize)
        {
            const auto& a = *static_cast<const CItemAltered*> (i);
            if (a.GetVoice() == voice && a.alterType == kind && a.index == (int16_t) index && a.GetAlterId() == alterId)
                return i;
        }
    if (! create)
        return nullptr;
    // The item is built in a zeroed, 8-byte aligned buffer that ends with this call, so callers
    // get the pointer from InsertItemSorted instead.
    alignas (8) std::array<uint8_t, CItemAltered::kSize + 8> bytes {};
    auto& fresh = *reinterpret_cast<CItemAltered*> (bytes.data());
    fresh.InitAltered (kind, index, voice, alterId);
    ForgetStructurePlaces (*this);
    auto* made = items->InsertItemSorted (fresh);
    if (kind == CItemAltered::kSystemKind)
        bars[bar].UpdateItemCache();
    return made;
}

// The track goes through its uniqueId, but the bar index is used unchanged, so it must mean the
// same bar in both scores. The first item agreeing in type, staff, voice and alter id is returned.
CBarItem* CScore::FindFullScoreItem (int track, int bar, const CBarItem& item)
{
    auto* own = GetTrack (track);
    if (fullScore == nullptr || own == nullptr)
        return nullptr;
    auto* same = fullScore->FindTrackByUniqueId (own->uniqueId);
    auto* cell = same != nullptr ? same->GetTrkBar (bar) : nullptr;
    if (cell == nullptr)
        return nullptr;
    for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
        if (i->type == item.type && i->GetStaff() == item.GetStaff() && i->GetVoice() == item.GetVoice()
            && i->GetAlterId() == item.GetAlterId())
            return i;
    return nullptr;
}

// A request of -1 passes through, and -2 switches: from a part view it gives -1, from a full score
// the part found for track -1.
int CScore::ResolveShownPart (int request)
{
    if (request == -1)
        return -1;
    if (request == -2)
    {
        if (fullScore != nullptr)
            return -1;
        request = FindPartOfTrack (-1);
        if (request < 0)
            return -1;
    }
    const int count = GetFullScore().GetPartCount();
    // With three parts a request of 7 becomes 2. The inner max keeps the upper bound from dropping
    // below 0 when the count is 0, as std::clamp requires.
    return std::clamp (request, 0, std::max (count - 1, 0));
}
} // namespace kantorel
