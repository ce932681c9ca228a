// How a track is notated: its type, staff size and line map, tablature strings, tuning
// and capo, the pitches and heads of staff positions, the transposed display, the display
// flags, the drum map setters and the label a system shows.

#include "items/Pitch.h"
#include "items/ItemBuffer.h"
#include "items/RawNote.h"
#include "items/TieType.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrackTasks.h"
#include "model/TrackWalks.h"
#include "items/ItemOps.h"

#include <algorithm>

namespace kantorel
{
namespace
{
// Turns a track's settings into notation: staves and lines, strings and frets, the pitch and head
// of a staff position, transposition and the choice of label. The settings live in the track's own
// fields, and setters that touch existing music carry the change on, to staves through
// ForEachTrackStaff or to note heads by a walk over the cells. The bits of lineMap tie the
// tablature methods together, as string count, string positions and default tuning are all read
// from them. The drum methods share drumMap, whose entries are matched to notes by pitch.
constexpr int kMaxStrings = 8;
// Fret f is stored as head type 32 + f, so 32 is the open string and 57 is fret 25.
constexpr int kFirstFret = 32, kLastFret = 57;
// Indexed by the number of lines, 0 to 8; entry n has n neighbouring bits set, which
// CountLineMapStrings counts back.
constexpr uint16_t kStringMaps[9] = {0, 256, 384, 896, 960, 1984, 2016, 4064, 4080};

bool IsPart (int i)
{
    return i >= 0 && i < CTrack::kNumDrumParts;
}
int FoldPitch (int pitch)
{
    // Whole octaves keep the note name while bringing the pitch into 0 to 127: -3 becomes 9 and
    // 130 becomes 118.
    while (pitch < 0)
        pitch += 12;
    while (pitch > 127)
        pitch -= 12;
    return pitch;
}
} // namespace

// Scroll view has one line, so only that is visited; otherwise each line of the score is, and
// lines with no staff for this track are passed over.
void ForEachTrackStaff (CScore* score, int track, const std::function<void (CStaff&)>& f)
{
    if (score == nullptr)
        return;
    const auto visit = [&] (CLine& line) {
        if (auto* staff = line.GetStaff (track))
            f (*staff);
    };
    if (score->IsScrollView())
        visit (score->GetScrollLine());
    else
        for (int l = 0; l < score->GetLines().Count(); ++l)
            visit (score->GetLines()[l]);
}

void ForEachTrackHead (CTrack& track, const std::function<void (CTrkBar&, CRawNote&, int head)>& f)
{
    for (int c = 0; c < track.Cells().Count(); ++c)
    {
        auto& cell = track.Cells()[c];
        if (!cell.HasBuffer())
            continue;
        // The next item is looked up from i after the callback has run, so f may change fields of
        // a head but should not resize or remove items, which could leave i stale.
        for (auto* i = cell.Items().FirstLive(); i != nullptr; i = cell.Items().NextLive (i))
        {
            if (i->type != ItemType::kNote && i->type != ItemType::kRawNote)
                continue;
            auto& note = static_cast<CRawNote&> (*i);
            // The stored count is held to what the item's size has room for, so a wrong count
            // cannot lead past the end of the note.
            const int heads = std::min<int> (note.GetHeadCount(), CRawNote::MaxHeads (note.size));
            for (int h = 0; h < heads; ++h)
                f (cell, note, h);
        }
    }
}

// Returns the note to go on with, since resizing may give another pointer; the one passed in
// should not be used afterwards. An index out of range changes nothing, and removing the only head
// marks the whole note deleted.
CRawNote* RemoveNoteHead (CItemBuffer& buffer, CRawNote* note, int h)
{
    const int heads = std::min<int> (note->GetHeadCount(), CRawNote::MaxHeads (note->size));
    if (h < 0 || h >= heads)
        return note;
    if (heads == 1)
    {
        note->MarkDeleted();
        return note;
    }
    constexpr int kHead = (int) sizeof (TNoteHead);
    uint8_t* at = note->Bytes() + CRawNote::kFixedPart + kHead * h;
    // Moves everything behind head h down by one head. It needs the old size, so it has to come
    // before ResizeItem takes the freed bytes off the end.
    std::memmove (at, at + kHead, (size_t) (note->size - (CRawNote::kFixedPart + kHead * (h + 1))));
    note->headCount = (uint8_t) (heads - 1);
    return static_cast<CRawNote*> (buffer.ResizeItem (note, -kHead));
}

int CountLineMapStrings (int lineMap, int* positions)
{
    int n = 0;
    // Bits are read from the highest down, so positions come out from the top of the staff, two
    // apart. Map 1984 has bits 10 to 6 set, which gives 4, 2, 0, -2 and -4. Counting stops at
    // eight, so positions needs room for eight values.
    for (int k = 0; k < 16 && n < kMaxStrings; ++k)
        if ((lineMap & (1 << (15 - k))) != 0)
        {
            if (positions != nullptr)
                positions[n] = 14 - 2 * k;
            ++n;
        }
    return n;
}

// ---- staff and tablature

void CTrack::SetTrackType (int type, int newClef, int transposingClef, bool update)
{
    // The type is set first because the steps below, such as SetDefaultTuning, ask the track what
    // it is.
    trackType = std::clamp (type, 0, kTabTrack);
    SetStaffTrackType (trackType, true);
    SetClef (newClef, update);
    SetTransposeClef (transposingClef);
    ApplyClefStaffDefaults();
    if (trackType == kTabTrack)
    {
        // A first string of 0 counts as no tuning; one already entered survives a change of type.
        if (tunings[0] == 0)
            SetDefaultTuning();
        // Six lines for tablature, against the five of 1984 below.
        SetLineMap (2016, update);
        drawFlags = (uint8_t) (drawFlags & ~(kDrawMeters | kDrawFillRests));
    }
    else
    {
        SetLineMap (1984, update);
        drawFlags = (uint8_t) (drawFlags | kDrawMeters | kDrawFillRests);
    }
}

int CTrack::GetNumStaves() const
{
    return trackType == 1 ? 2 : trackType == 2 ? 3 : 1;
}

void CTrack::SetStaffSize (int size, bool update)
{
    // Held to the range before it goes into a byte, so 300 becomes 255 and not 44; the staves get
    // the same held value.
    size = std::clamp (size, 1, 255);
    staffSize = (uint8_t) size;
    if (update)
        ForEachTrackStaff (score, index, [&] (CStaff& s) { s.SetPointSize (size); });
}

void CTrack::SetLineMap (int map, bool update)
{
    // Without update only the track's own map changes, and staves already laid out keep theirs.
    lineMap = (uint16_t) map;
    if (update)
        ForEachTrackStaff (score, index, [&] (CStaff& s) { s.lineMap = (uint16_t) map; });
}

bool CTrack::SetNumStrings (int n)
{
    if (n < 0 || n > kMaxStrings)
        return false;
    numStrings = (uint8_t) n;
    // Only tablature draws one line per string; other tracks just keep the number. Zero is
    // accepted here, unlike in SetStaffLineCount, and gives an empty map.
    if (IsTablature())
        SetLineMap (kStringMaps[n], true);
    return true;
}

bool CTrack::SetStaffLineCount (int n)
{
    if (n < 1 || n > kMaxStrings)
        return false;
    SetLineMap (kStringMaps[n], true);
    return true;
}

void CTrack::SetDefaultTuning()
{
    static constexpr uint8_t kGuitar[6] = {76, 71, 67, 62, 57, 52};
    static constexpr uint8_t kBass[5] = {55, 50, 45, 40, 35};
    // A track that is not tablature gets six guitar strings whatever its lines; tablature goes by
    // the lines in its map.
    if (!IsTablature())
    {
        numStrings = 6;
        std::copy (kGuitar, kGuitar + 6, tunings);
        return;
    }
    const int n = CountLineMapStrings (lineMap, nullptr);
    // Four lines take the first four bass pitches, 55, 50, 45 and 40, and leave the remaining
    // entries of tunings as they were.
    if (n == 4 || n == 5)
        std::copy (kBass, kBass + n, tunings);
    else if (n == 6)
        std::copy (kGuitar, kGuitar + 6, tunings);
    else
        std::fill (tunings, tunings + 8, (uint8_t) 60);
}

int CTrack::GetTuning (int string) const
{
    return string >= 0 && string < kMaxStrings ? tunings[string] : 0;
}

void CTrack::SetTuning (int string, int pitch)
{
    if (string >= 0 && string < kMaxStrings && pitch >= 0 && pitch <= 127)
        tunings[string] = (uint8_t) pitch;
}

bool CTrack::SetCapo (int newCapo, bool updateNotes)
{
    // A capo beyond the last fret would move fret heads out of their codes.
    if (newCapo < 0 || newCapo > kLastFret - kFirstFret)
        return false;
    if (updateNotes)
    {
        // Frets move against the capo: from capo 2 to 5 delta is -3, and head type 40 becomes 37.
        // Results below the open string are held at 32, so setting the old capo again does not
        // bring those frets back.
        const int delta = capo - newCapo;
        ForEachTrackHead (*this, [&] (CTrkBar&, CRawNote& note, int h) {
            auto& head = note.Head (h);
            head.SetHeadType (std::clamp (head.GetHeadType() + delta, kFirstFret, kLastFret));
        });
    }
    // Stored after the heads are moved, because delta needs the old value.
    capo = (uint8_t) newCapo;
    return true;
}

void CTrack::ClearHeadTypes()
{
    ForEachTrackHead (*this, [] (CTrkBar&, CRawNote& note, int h) { note.Head (h).SetHeadType (0); });
}

int CTrack::StaffPosToPitch (int p, int voice, int c, int k)
{
    if (IsDrums())
    {
        // A part in the asked voice comes first, then one in voice 0. If neither sits at this
        // position, the pitch comes from the notation conversion at the end.
        int i = FindDrumPartAtStaffPos (p, voice);
        if (i < 0)
            i = FindDrumPartAtStaffPos (p, 0);
        if (i >= 0)
            return GetDrumPartPitch (i);
    }
    else if (IsTablature())
    {
        int positions[kMaxStrings];
        const int n = CountLineMapStrings (lineMap, positions);
        // The string count is brought into line with the map as a side effect, which is why this
        // method cannot be const.
        numStrings = (uint8_t) n;
        for (int j = 0; j < n; ++j)
            if (positions[j] == p)
                return FoldPitch (tunings[j] + c + 2 * capo);
    }
    // The notation engine's conversion holds clef and key to their tables and divides
    // negative steps by floor.
    return FoldPitch (kantorel::StaffPosToPitch (p, c, k));
}

int CTrack::GetHeadType (int pitch, int voice, int string) const
{
    if (IsDrums())
    {
        int i = FindDrumPart (pitch, voice);
        if (i < 0)
            i = FindDrumPart (pitch, 0);
        return i >= 0 ? drumMap[i].head : 0;
    }
    if (IsTablature())
    {
        if (string < 0 || string >= kMaxStrings)
            return 0;
        const int h = kFirstFret + pitch - tunings[string] - 2 * capo;
        // Without a capo, pitch 55 on a string tuned to 52 gives 35, the third fret. A pitch below
        // the open string or above fret 25 has no code and gives 0.
        return h >= kFirstFret && h <= kLastFret ? h : 0;
    }
    return 0;
}

// ---- transposed display and keys

bool CTrack::IsTransposing() const
{
    if (IsDrums() || IsTablature())
        return false;
    // A different clef alone makes the track transposing, even with 0 steps.
    return transposeClef != clef || transposeSteps != 0;
}

int CTrack::GetTransposeSteps() const
{
    return IsDrums() || IsTablature() ? 0 : transposeSteps;
}

int CTrack::GetTransposeStepsAt (int bar) const
{
    if (IsDrums() || IsTablature())
        return 0;
    int steps = transposeSteps;
    // The last change at or before the bar wins, which relies on the list being sorted by bar, as
    // TidyTranspositionChanges leaves it. With 2 steps from bar 4 and 0 from bar 10, bar 6 gives
    // 2.
    for (const auto& change : transpositionChanges)
        if (change.bar <= bar)
            steps = change.steps;
    return steps;
}

void CTrack::TidyTranspositionChanges()
{
    auto& list = transpositionChanges;
    // The sort must be stable: changes at the same bar keep their order, so the one added last
    // wins below.
    std::stable_sort (list.begin(), list.end(), [] (const auto& a, const auto& b) { return a.bar < b.bar; });
    std::vector<TTranspositionChange> kept;
    for (const auto& change : list)
    {
        if (change.bar < 0)
            continue;
        if (! kept.empty() && kept.back().bar == change.bar)
            kept.pop_back();
        // Compared after the pop, so a change that returns to the steps already in force
        // disappears. With 0 steps on the track and changes to 2 and then 0 at bar 4, nothing is
        // kept.
        const int before = kept.empty() ? transposeSteps : kept.back().steps;
        if (change.steps != before)
            kept.push_back (change);
    }
    list = std::move (kept);
}

int CTrack::GetTransposeOffset() const
{
    return (displayFlags & kTransposed) != 0 ? -GetTransposeSteps() : 0;
}

int CTrack::GetDisplayRangeHigh() const
{
    return rangeHigh + ((displayFlags & kTransposed) != 0 ? transposeSteps : 0);
}

int CTrack::GetDisplayRangeLow() const
{
    return rangeLow + ((displayFlags & kTransposed) != 0 ? transposeSteps : 0);
}

int CTrack::GetTransposedClef() const
{
    return IsDrums() || IsTablature() ? clef : transposeClef;
}

int CTrack::GetDisplayKey() const
{
    // The kTransposed flag is not looked at, so the transposed key comes back even while that
    // display is off.
    if (transposeSteps == 0 || IsDrums() || IsTablature())
        return key;
    // TransposeKey holds the key to its table and the interval to 0..11.
    return TransposeKey (key, transposeSteps);
}

// ---- display flags

bool CTrack::GetDisplayFlag (int number) const
{
    // Numbers 7 and 8 are inverted, since their stored bits mean off: a clear kRecord bit reads as
    // true. SetDisplayFlag has the same numbering and inversion, so a change to one switch belongs
    // in both.
    switch (number)
    {
        case 0: return (displayFlags & kPlay) != 0;
        case 1: return (displayFlags & kShowAbbr) != 0;
        case 2: return (displayFlags & kShowName) != 0;
        case 3: return (displayFlags & kTransposed) != 0;
        case 4: return (displayFlags & kShowVoices) != 0;
        case 5: return (displayFlags & kMute) != 0;
        case 6: return (displayFlags & kSolo) != 0;
        case 7: return (displayFlags & kRecord) == 0;
        case 8: return (staffFlags & kHideKeySigs) == 0;
        case 9: return (ksEnharmonic & 1) != 0;
        case 10: return (ksEnharmonic & 2) != 0;
        case 11: return (tabFlags & kStemsOutsideStaff) != 0;
        default: return false;
    }
}

void CTrack::SetDisplayFlag (int number, bool on)
{
    // Changes one bit of the byte and leaves its neighbours alone.
    const auto set = [] (uint8_t& flags, uint8_t bit, bool value) {
        flags = (uint8_t) (value ? flags | bit : flags & ~bit);
    };
    switch (number)
    {
        case 0: set (displayFlags, kPlay, on); break;
        case 1: set (displayFlags, kShowAbbr, on); break;
        case 2: set (displayFlags, kShowName, on); break;
        case 3: set (displayFlags, kTransposed, on); break;
        case 4: set (displayFlags, kShowVoices, on); break;
        case 5: set (displayFlags, kMute, on); break;
        case 6: set (displayFlags, kSolo, on); break;
        case 7: set (displayFlags, kRecord, !on); break;
        case 8: set (staffFlags, kHideKeySigs, !on); break;
        case 9: set (ksEnharmonic, 1, on); break;
        case 10: set (ksEnharmonic, 2, on); break;
        case 11: set (tabFlags, kStemsOutsideStaff, on); break;
        default: break;
    }
}

// ---- drum map entries

bool CTrack::GetDrumPart (int i, TDrumPart& out) const
{
    // The output is written even for a bad index, as an empty part, so the caller is not left with
    // old values.
    out = IsPart (i) ? drumMap[i] : TDrumPart{};
    return IsPart (i);
}
int CTrack::GetDrumPartPitch (int i) const
{
    // The 0 for a bad index looks like a real pitch of 0; GetDrumPart tells the two apart.
    return IsPart (i) ? drumMap[i].pitch : 0;
}
int CTrack::GetDrumPartVoice (int i) const
{
    return IsPart (i) ? drumMap[i].voice : 0;
}
int CTrack::GetDrumPartStaffPos (int i) const
{
    return IsPart (i) ? drumMap[i].staffPos : 0;
}
int CTrack::GetDrumPartHead (int i) const
{
    return IsPart (i) ? drumMap[i].head : 0;
}
void CTrack::SetDrumPart (int i, const TDrumPart& part)
{
    if (IsPart (i))
        drumMap[i] = part;
}

int CTrack::GetDrumVoiceAtStaffPos (int staffPos) const
{
    // When several parts share a position, the first in map order decides. None gives -1, because
    // 0 is itself a voice.
    for (const auto& part : drumMap)
        if (part.staffPos == staffPos)
            return part.voice;
    return -1;
}

void CTrack::SetDrumPartPitch (int i, int pitch)
{
    // An unchanged pitch stops here too, which spares a run of ApplyDrumMap.
    if (!IsPart (i) || pitch < 0 || pitch > 127 || drumMap[i].pitch == pitch)
        return;
    drumMap[i].pitch = (int16_t) pitch;
    ApplyDrumMap();
}

void CTrack::SetDrumPartHead (int i, int head)
{
    if (!IsPart (i))
        return;
    // Only the low six bits are kept, 0 to 63, and the notes below get the same masked value.
    drumMap[i].head = (int16_t) (head & 0x3f);
    const int pitch = drumMap[i].pitch;
    ForEachTrackHead (*this, [&] (CTrkBar&, CRawNote& note, int h) {
        // Matched by pitch alone, so a head of this pitch changes whatever voice its note is in.
        if (note.Head (h).pitch == pitch)
            note.Head (h).SetHeadType (head & 0x3f);
    });
}

void CTrack::SetDrumPartStaffPos (int i, int staffPos)
{
    if (!IsPart (i))
        return;
    drumMap[i].staffPos = (int16_t) staffPos;
    const int pitch = drumMap[i].pitch;
    for (int c = 0; c < cells.Count(); ++c)
    {
        auto& cell = cells[c];
        if (!cell.HasBuffer())
            continue;
        bool beamFlagged = false;
        for (auto* it = cell.Items().FirstLive(); it != nullptr; it = cell.Items().NextLive (it))
        {
            if (it->type != ItemType::kNote && it->type != ItemType::kRawNote)
                continue;
            auto& note = static_cast<CRawNote&> (*it);
            const int heads = std::min<int> (note.GetHeadCount(), CRawNote::MaxHeads (note.size));
            for (int h = 0; h < heads; ++h)
            {
                auto& head = note.Head (h);
                if (head.pitch != pitch)
                    continue;
                // The beam is only marked here; the update waits until the cell has been walked.
                if (note.HasBeam())
                    if (auto* beam = cell.FindBeam (note))
                        beam->SetChanged (true), beamFlagged = true;
                if (head.TieOut())
                {
                    // Both ends of the tie take the new position, since a tie joins heads of one
                    // pitch and the other head moves as well. A head marked as tied with no tie to
                    // be found loses the mark.
                    if (auto* tie = cell.FindTieFrom (note, h))
                        {
                            auto& t = static_cast<CTieType&> (*tie);
                            t.startSPos = (int16_t) staffPos;
                            t.SetEndSPos (staffPos);
                        }
                    else
                        head.SetTieOut (false);
                }
                head.sPos = (int8_t) staffPos;
            }
        }
        // One update after the walk covers all beams marked in this cell, when their heads already
        // have the new position.
        if (beamFlagged)
            cell.UpdateChangedItems (2);
    }
}

void CTrack::SetDrumPartVoice (int i, int voice)
{
    if (!IsPart (i) || voice < 0 || voice >= kNumVoices || score == nullptr)
        return;
    auto& selection = score->GetSelection();
    // The selection is used to gather the heads to move, so it must start empty or unrelated notes
    // would change voice too; whatever was selected before is lost.
    selection.DeselectAll();
    const int pitch = drumMap[i].pitch;
    std::vector<std::pair<int, int>> saved;
    for (int c = 0; c < cells.Count(); ++c)
    {
        auto& cell = cells[c];
        if (!cell.HasBuffer())
            continue;
        for (auto* it = cell.Items().FirstLive(); it != nullptr; it = cell.Items().NextLive (it))
        {
            if (it->type != ItemType::kNote && it->type != ItemType::kRawNote)
                continue;
            auto& note = static_cast<CRawNote&> (*it);
            for (int h = 0; h < std::min<int> (note.GetHeadCount(), CRawNote::MaxHeads (note.size)); ++h)
                if (note.Head (h).pitch == pitch)
                {
                    // Cells are walked in order, so comparing with the last pair is enough to list
                    // each cell once, however many heads match in it.
                    if (saved.empty() || saved.back().second != c)
                        saved.push_back ({index, c});
                    selection.ExtendBounds (note, h, &cell);
                }
        }
    }
    // The task saves the track before the drum part takes its voice, so that undo gives
    // the old voice back.
    auto store = [this, i, voice] { drumMap[i].voice = (int16_t) voice; };
    // With a task object, ChangeVoice receives the store step and takes over. Without one, the
    // part is changed directly and the selected notes in the listed cells follow.
    if (auto* tasks = TrackTasks())
    {
        tasks->ChangeVoice (*score, voice, saved, store);
        return;
    }
    store();
    for (const auto& [t, c] : saved)
        for (auto* it = cells[c].Items().FirstLive(); it != nullptr; it = cells[c].Items().NextLive (it))
            if ((it->type == ItemType::kNote || it->type == ItemType::kRawNote) && it->Ops().IsSelected (*it))
                it->SetVoice (voice);
}

juce::String CTrack::GetDrumNoteName (int note)
{
    auto* link = PlaybackLink();
    if (!IsDrums() || link == nullptr)
        return {};
    GetVoiceNameFillTable (0);
    std::vector<TNoteNameInfo> list;
    if (!link->GetNoteNameList (voices[0].deviceId, voices[0].libraryIndex, GetVoiceName (0), soundId[0], list))
    {
        // The failed call may have left entries behind, so the list is emptied before the second
        // try under the general name.
        list.clear();
        if (!link->GetNoteNameList (voices[0].deviceId, voices[0].libraryIndex, "Drum Set", soundId[0], list))
            return {};
    }
    for (const auto& e : list)
        if (e.pitch == note)
            return e.name;
    return {};
}

// ---- labels

bool CTrack::IsLabelShown (int kind) const
{
    // Kind 2 gives false, as no display flag belongs to the short name.
    return kind == 0 ? (displayFlags & kShowName) != 0 : kind == 1 ? (displayFlags & kShowAbbr) != 0 : false;
}

int CTrack::GetLabelKind (int system, juce::String& text) const
{
    text = {};
    const CLine* line = score != nullptr ? (score->IsScrollView() ? &score->GetScrollLine() : score->GetLines().GetAt (system)) : nullptr;
    int group = 0;
    // A staff group comes before the display flags: its label is the short name, kind 2, on any
    // system. Without a short name the result is -1, with no fall back to the full name.
    if (line != nullptr && line->FindStaffGroup (index, group))
    {
        text = GetShortName (true);
        return text.isEmpty() ? -1 : 2;
    }
    // The first system looks only at the name, so with kShowName off it has no label even when
    // kShowAbbr is on. Later systems look only at the abbreviation.
    if (system == 0)
    {
        if ((displayFlags & kShowName) != 0)
            text = GetName (true);
        return text.isEmpty() ? -1 : 0;
    }
    if ((displayFlags & kShowAbbr) != 0)
        text = GetAbbreviation (true);
    return text.isEmpty() ? -1 : 1;
}

void CTrack::DragLabel (int system, int dx, int dy, bool allTracks)
{
    // The amounts are added to the stored offsets, which go through PageToView when drawn, so dx
    // and dy must be in page units.
    const auto move = [&] (CTrack& t) {
        if (system == 0)
            t.nameHOffset += dx, t.nameVOffset += dy;
        else
            t.abbrHOffset += dx, t.abbrVOffset += dy;
    };
    move (*this);
    // This track has already moved, so it is left out of the loop; otherwise it would shift twice.
    if (allTracks && score != nullptr)
        for (int t = 0; t < score->GetTracks().Count(); ++t)
            if (&score->GetTracks()[t] != this)
                move (score->GetTracks()[t]);
}

// Splits "Horn\in F[1\2]" into the parts "Horn" and "in F" and the subParts "1" and "2". Both
// lists are emptied first, and empty lines between two backslashes are kept.
void SplitInstrumentPath (const juce::String& path, juce::StringArray& parts, juce::StringArray& subParts)
{
    parts.clear();
    subParts.clear();
    juce::String main = path;
    const int open = path.indexOfChar ('[');
    if (open >= 0)
    {
        const int close = path.indexOfChar (open + 1, ']');
        // An unclosed bracket keeps its text in the main lines.
        if (close > open)
        {
            subParts.addTokens (path.substring (open + 1, close), "\\", "");
            // The text on either side of the bracket is joined, so "Horn[1] in F" leaves "Horn in
            // F". Only the first pair is taken out; a later one stays in the main lines.
            main = path.substring (0, open) + path.substring (close + 1);
        }
    }
    parts.addTokens (main, "\\", "");
}
} // namespace kantorel
