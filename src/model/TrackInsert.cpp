// Structure edits of tracks: inserting, deleting and moving a track touches the track
// array, every track's cells, the staff of every system (the scroll view's too), the
// brackets, the staff-group names and the part records.

#include "model/Score.h"

#include "items/KeySig.h"
#include "model/StructureEdits.h"
#include "model/StructureViews.h"

#include <algorithm>
#include <cstring>

namespace kantorel
{
namespace
{
// The group-name entry whose track range holds the track; -1 when none does.
int FindGroupOfTrack (const CScore& s, int track)
{
    // Both ends of a range are inclusive, and the first entry that matches wins.
    for (int i = 0; i < (int) s.GetGroupNames().size(); ++i)
        if (track >= s.GetGroupNames()[(size_t) i].topTrack && track <= s.GetGroupNames()[(size_t) i].bottomTrack)
            return i;
    return -1;
}

// Removes staff b of a system: out of the brackets, another staff made visible when it
// was the only visible one, then the staff itself.
void RemoveSystemStaff (CLine& line, int b)
{
    auto* staves = line.GetStaffArray();
    // These checks let callers pass any line, including a scroll line without a staff array.
    if (staves == nullptr || b < 0 || b >= staves->Count())
        return;
    // Brackets are adjusted while b still names the staff to be removed; after DeleteStaff the
    // later staves have new numbers.
    line.RemoveStaffFromBrackets (b);
    if ((*staves)[b].IsVisible() && staves->Count() > 1)
    {
        int visible = 0;
        for (const auto& st : *staves)
            visible += st.IsVisible() ? 1 : 0;
        // The removed staff is the only visible one, so the staff below it is shown, or the one
        // above when b is the last.
        if (visible == 1)
            (*staves)[b + 1 < staves->Count() ? b + 1 : b - 1].SetVisible (true);
    }
    line.DeleteStaff (b);
    if (line.numStaves > 0)
        line.CalcStaffPositions();
}

void InsertSystemStaff (CLine& line, int m, const CTrack& track)
{
    line.InsertStaff (m, track.trackType, track.clef);
    // The index is checked again because the staff array may still be absent or too short after
    // the insertion.
    if (auto* staves = line.GetStaffArray(); staves != nullptr && m < staves->Count())
        (*staves)[m].SetVisible (true);
}

// Copies the first plain key change of every measure after the first into the new
// track's cell; false when a cell cannot take the copy.
bool CopyKeyChanges (CScore& s, int m)
{
    auto& fresh = s.GetTracks()[m];
    // Measure 0 is left out because InsertTrack gives the new track its opening key through
    // SetKey.
    for (int b = 1; b < s.GetBars().Count(); ++b)
    {
        CKeySig* found = nullptr;
        // The tracks are searched from the top and the first plain key change ends the search, so
        // at most one per measure is copied. The new track itself is skipped.
        for (int t = 0; t < s.GetTracks().Count() && found == nullptr; ++t)
        {
            if (t == m)
                continue;
            auto* cell = s.GetTracks()[t].GetTrkBar (b);
            if (cell == nullptr)
                continue;
            for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
                if (i->type == CKeySig::kType && !static_cast<CKeySig*> (i)->Has (CKeySig::kCourtesy))
                {
                    found = static_cast<CKeySig*> (i);
                    break;
                }
        }
        if (found == nullptr)
            continue;
        found->key = found->concertKey;
        auto* cell = fresh.GetTrkBar (b);
        if (cell == nullptr)
            return false;
        const int bytes = found->size;
        alignas (8) uint8_t copy[CKeySig::kSize + 64] {};
        // The item is held in a local buffer while room is made in the cell. One larger than that
        // buffer counts as a failure, and InsertTrack then returns kTrackFailed.
        if (bytes > (int) sizeof copy)
            return false;
        std::memcpy (copy, found, (size_t) bytes);
        auto* gap = cell->Items().InsertAtClock (found->clock, bytes);
        if (gap == nullptr)
            return false;
        // The whole item is written over the gap, header included, so its size field has to equal
        // the bytes asked for.
        std::memcpy ((void*) gap, copy, (size_t) bytes);
    }
    return true;
}
} // namespace

juce::String CScore::InsertTrackProblem (int result)
{
    // Only the two failure codes have a text; a track number, which is the result of a successful
    // insert, gives an empty string.
    if (result == kTrackRefused)
        return "A score holds at most " + juce::String (kMaxTracks) + " tracks.";
    if (result == kTrackFailed)
        return "There is not enough memory to copy the key changes to the new track.";
    return {};
}

void CScore::ExtendBrackets (int n)
{
    auto extend = [n] (CLine& line) {
        auto* staves = line.GetStaffArray();
        if (staves == nullptr)
            return;
        for (int j = 0; j < staves->Count(); ++j)
            for (auto& b : (*staves)[j].brackets)
                if (b.IsBracket() && j <= n && j + b.staffSpan >= n && j != n)
                    ++b.staffSpan;
    };
    for (auto& line : lines)
        extend (line);
}

void CScore::AssignTrackId (int t)
{
    auto* track = GetTrack (t);
    if (track == nullptr)
        return;
    // The counter stays above every id in use, so that no two tracks share one.
    for (const auto& other : tracks)
        if (&other != track)
            nextTrackId = std::max (nextTrackId, other.uniqueId + 1);
    track->uniqueId = nextTrackId++;
}

void CScore::SetNextTrackIdPastTracks()
{
    // Starting at 0 lets the counter go down as well, unlike in AssignTrackId; a score without
    // tracks ends at 0.
    nextTrackId = 0;
    for (const auto& t : tracks)
        nextTrackId = std::max (nextTrackId, t.uniqueId + 1);
}

void CScore::DeleteTrackCell (int t, int bar)
{
    if (auto* track = GetTrack (t); track != nullptr && track->GetTrkBar (bar) != nullptr)
    {
        // Places remembered in the structure are dropped before the cell goes, and only when there
        // is a cell to delete.
        ForgetStructurePlaces (*this);
        track->DeleteTrkBar (bar);
    }
}

int CScore::InsertTrack (int a, bool after)
{
    // The result is either the new track's position or one of the codes that InsertTrackProblem
    // explains. These refusals come before anything is changed.
    if (a >= kMaxTracks || tracks.Count() >= kMaxTracks)
        return kTrackRefused;
    ClearPageLines();
    const bool wasScroll = scrollView;
    int m = 0;
    if (!tracks.IsEmpty() && !bars.IsEmpty())
    {
        // The key is read from the line now on display, so this has to happen before the scroll
        // view is switched off below.
        const CLine* first = wasScroll ? &scrollLine : lines.GetAt (0);
        const int refIndex = a < 0 ? std::max (0, current.track) : std::min (a, tracks.Count() - 1);
        const CStaff* keyStaff = first != nullptr ? first->GetStaff (refIndex) : nullptr;
        const int key = keyStaff != nullptr ? keyStaff->GetKey() : 0;
        // A negative a appends and ignores after. With three tracks, a = 1 gives position 1, or 2
        // with after set, and a = -1 gives 3.
        m = a < 0 ? tracks.Count() : std::min (after ? a + 1 : a, tracks.Count());
        SetScrollView (false, false);
        const int layoutBits = tracks[std::clamp (refIndex, 0, tracks.Count() - 1)].drawFlags & 0x03;

        CTrack fresh;
        fresh.InitNew (this, m);
        // The track starts with no cells, so the loop below can insert exactly one for each
        // measure of the score.
        fresh.ResizeTrkBars (0);
        fresh.drawFlags = (uint8_t) ((fresh.drawFlags & ~0x03) | layoutBits);
        // A group holding position m takes the new track in; later groups move down.
        const int group = FindGroupOfTrack (*this, m);
        for (int g = 0; g < (int) groupNames.size(); ++g)
        {
            auto& entry = groupNames[(size_t) g];
            if (g == group)
                ++entry.bottomTrack;
            else if (entry.topTrack >= m)
                ++entry.topTrack, ++entry.bottomTrack;
        }

        auto* track = tracks.Insert (m, std::move (fresh));
        ForgetStructurePlaces (*this);
        track->SetIndex (m);
        for (int b = 0; b < bars.Count(); ++b)
            if (!track->InsertTrkBar (b, this))
                return kTrackFailed;
        track->CreateTrackInsert();
        std::memset (track->soundId, 0, sizeof track->soundId);
        // Each cell is told its score, track and measure only after all are inserted, since
        // inserting cells may move the earlier ones.
        for (int b = 0; b < bars.Count(); ++b)
        {
            auto& cell = track->Cells()[b];
            cell.score = this;
            cell.track = m;
            cell.SetIndex (b);
        }
        for (auto& line : lines)
            InsertSystemStaff (line, m, *track);
        // Only the first system's staff and the track get the key directly; later changes come
        // from the cells that CopyKeyChanges fills.
        if (auto* line = lines.GetAt (0))
            if (auto* st = line->GetStaffArray(); st != nullptr && m < st->Count())
                (*st)[m].SetKey (key);
        track->SetKey (key);
        // The staves have to be in place already, because ExtendBrackets compares spans with the
        // new staff's number.
        ExtendBrackets (m);
        if (!CopyKeyChanges (*this, m))
            return kTrackFailed;
        if (scrollLine.HasStaffArray())
            InsertSystemStaff (scrollLine, m, *track);
    }
    else
    {
        ForgetStructurePlaces (*this);
        // With no tracks or no measures there is nothing to insert into, so a fresh score is set
        // up and its first track is the result.
        InitNew (1, 4, true);
        if (auto* track = tracks.GetAt (0))
        {
            track->CreateTrackInsert();
            std::memset (track->soundId, 0, sizeof track->soundId);
        }
        m = 0;
    }
    if (scrollLine.HasStaffArray())
        scrollLine.Relayout();
    Renumber();
    // The id is given after the track has its final place; AssignTrackId compares it with the ids
    // of all the other tracks.
    AssignTrackId (m);
    BreakPages (true); // the systems go to pages again by height
    Renumber();
    UpdateBarStates();
    if (auto* views = StructureViews())
        views->TrackInserted (*this, m);
    SetCurrent (current.track, current.bar, -1);
    SetScrollView (wasScroll, false);
    return m;
}

void CScore::DeleteTrack (int b)
{
    if (b < 0 || b >= tracks.Count())
        return;
    const bool wasScroll = scrollView;
    SetScrollView (false, false);
    // Group names: a group loses the track; one left with a single track goes.
    for (int i = (int) groupNames.size() - 1; i >= 0; --i)
    {
        auto& g = groupNames[(size_t) i];
        if (b >= g.topTrack && b <= g.bottomTrack)
        {
            --g.bottomTrack;
            if (g.bottomTrack <= g.topTrack)
                groupNames.erase (groupNames.begin() + i);
        }
        else if (g.topTrack > b)
            --g.topTrack, --g.bottomTrack;
    }
    ForgetStructurePlaces (*this);
    tracks.Remove (b);
    counts[0] = tracks.Count();
    // The staves of the systems go after the track itself; the scroll line's staff follows further
    // down, once the numbers are renewed.
    for (auto& line : lines)
        RemoveSystemStaff (line, b);
    // Without tracks no system or measure can remain. One page is kept, with its line range set to
    // empty.
    if (tracks.IsEmpty())
    {
        while (!lines.IsEmpty())
            lines.Remove (lines.Count() - 1);
        bars.Clear();
        while (pages.Count() > 1)
            pages.Remove (pages.Count() - 1);
        if (auto* p = pages.GetAt (0))
            p->topLine = p->numLines = 0;
    }
    Renumber();
    RemoveSystemStaff (scrollLine, b);
    // The track above the deleted one becomes current, or track 0 when the first was deleted.
    SetCurrent (std::max (0, b - 1), current.bar, -1);
    if (auto* views = StructureViews())
        views->TrackDeleted (*this, b);
    // This runs after the track is gone, since the purge keeps an entry only when its id still
    // finds a track.
    PurgePartRecords();
    SetScrollView (wasScroll, false);
}

void CScore::MoveTrack (int a, int b)
{
    if (a == b || a < 0 || b < 0 || a >= tracks.Count() || b >= tracks.Count())
        return;
    const bool wasScroll = scrollView;
    SetScrollView (false, false);
    ForgetStructurePlaces (*this);
    // The track and its staff in each system, the scroll line included, move by the same pair of
    // numbers, so staff and track indexes stay matched.
    tracks.Move (a, b);
    for (auto& line : lines)
        line.MoveStaff (a, b);
    if (scrollLine.HasStaffArray())
        scrollLine.MoveStaff (a, b);
    Renumber();
    RelinkLayout();
    if (auto* views = StructureViews())
        views->TrackMoved (*this, a, b);
    SetScrollView (wasScroll, false);
    SetCurrent (b, current.bar, -1);
    // The sort reads track indexes, so it has to come after Renumber.
    SortPartRecords();
}

void CScore::PurgePartRecords()
{
    if (!parts)
        return;
    for (int p = (int) parts->size() - 1; p >= 0; --p)
    {
        auto& part = (*parts)[(size_t) p];
        int kept = 0;
        const int n = std::clamp<int> (part.trackCount, 0, TPartInfo::kMaxTracks);
        // Surviving entries are packed to the front in their old order: ids 4, 9, 6 with 9 gone
        // become 4, 6 and a count of 2. The slots behind them are blanked, and a part left with
        // none is erased.
        for (int i = 0; i < n; ++i)
            if (FindTrackByUniqueId (part.tracks[i].trackId) != nullptr)
                part.tracks[kept++] = part.tracks[i];
        for (int i = kept; i < TPartInfo::kMaxTracks; ++i)
            part.tracks[i] = TPartTrack {};
        part.trackCount = kept;
        if (kept == 0)
            parts->erase (parts->begin() + p);
    }
}

void CScore::SortPartRecords()
{
    if (!parts)
        return;
    // A part sorts by the place of its first listed track. One with no tracks or an unknown first
    // id gets kMaxTracks, which is above any index, and so goes to the end; equal parts keep their
    // order.
    auto firstIndex = [this] (const TPartInfo& part) {
        if (part.trackCount <= 0)
            return kMaxTracks;
        auto* t = FindTrackByUniqueId (part.tracks[0].trackId);
        return t != nullptr ? t->GetIndex() : kMaxTracks;
    };
    std::stable_sort (parts->begin(), parts->end(),
                      [&] (const TPartInfo& x, const TPartInfo& y) { return firstIndex (x) < firstIndex (y); });
}
} // namespace kantorel
