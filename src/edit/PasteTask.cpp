/*
 * Copies the selected items of a score into one flat byte block and pastes such a block at the
 * current position. The block is a header followed by three runs, measure records, cell records
 * and page items, whose byte sizes stand in the header. CopySelection leaves it in the shared edit
 * state; Load takes a private copy and rejects it unless ClipboardIsSound accepts it, which must
 * happen before anything reads the header. PasteAll then maps copied staves to target staves,
 * saves what it will alter, clears the span if the mode asks for it, and lays the three runs in
 * block order. Execute keeps the saved data in the paste task itself, PasteInto in a task given by
 * the caller.
 */
#include "edit/PasteTask.h"

#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/Pitch.h"
#include "items/Clef.h"
#include "items/RawNote.h"
#include "items/Text.h"
#include "model/ScoreViewer.h"
#include "settings/AppearancePrefs.h"
#include "model/CellItemContext.h"
#include "model/Score.h"
#include "model/TrkBar.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace kantorel
{
namespace
{
constexpr int kHeaderSize = (int) sizeof (TClipboardHeader);

// A count of 0 appends nothing, so empty runs need no special case. The source must not lie inside
// out, because the insert can move the vector's storage.
void Append (std::vector<uint8_t>& out, const void* bytes, size_t n)
{
    const auto* p = static_cast<const uint8_t*> (bytes);
    out.insert (out.end(), p, p + n);
}

void AppendEndMarker (std::vector<uint8_t>& out)
{
    // Zeroed first, so bytes that WriteEndMarker leaves alone do not carry stack contents into the
    // block.
    alignas (8) uint8_t marker[kBarItemHeaderSize] {};
    WriteEndMarker (marker);
    Append (out, marker, sizeof (marker));
}

bool IsMidiDataCode (int type)
{
    return type >= 170 && type <= 175;
}

// Walks records from `at` for `bytes` bytes: each record lies inside, has an even size of
// at least a header, and (with needEnd) the run ends on an end marker exactly at the end.
bool RecordsFit (const uint8_t* at, int64_t bytes, bool needEnd, int* count = nullptr)
{
    int64_t pos = 0;
    int n = 0;
    while (pos < bytes)
    {
        if (bytes - pos < kBarItemHeaderSize)
            return false;
        // The header is copied out because a record may start at any byte address, where reading
        // it through a CBarItem pointer could be misaligned.
        CBarItem header;
        std::memcpy (&header, at + pos, sizeof (header));
        // The lower limit also guarantees progress: a size of 0 would otherwise keep pos in place
        // for ever. The upper limit matters to PasteAll, which copies records into buffers of
        // kMaxItemSize bytes.
        if (header.size < kBarItemHeaderSize || (header.size & 1) != 0 || header.size > bytes - pos
            || header.size > kMaxItemSize)
            return false;
        // With needEnd, the marker must be the last thing in the run: in a run of 100 bytes a
        // 40-byte marker passes at 60 and fails at 20. The marker itself is not included in count.
        if (header.IsEndMarker())
            return ! needEnd || pos + header.size == bytes ? (count != nullptr ? (*count = n, true) : true) : false;
        pos += header.size;
        ++n;
    }
    if (count != nullptr)
        *count = n;
    // The bytes ran out without a marker, which is right only for runs that carry none. An empty
    // run therefore passes without needEnd and fails with it.
    return ! needEnd;
}
} // namespace

// Checks from the outside in: the header's size, its ranges, the sizes of the runs, then the
// records. Each stage relies on the one before, so the order must be kept; p may only be advanced
// by sizes that have already been compared with the block.
bool ClipboardIsSound (const std::vector<uint8_t>& block)
{
    if ((int64_t) block.size() < kHeaderSize)
        return false;
    TClipboardHeader h;
    std::memcpy (&h, block.data(), sizeof (h));
    if (h.headerSize != kHeaderSize || h.nonEmpty == 0 || h.layout != 272)
        return false;
    // The limit of 127 on highTrack keeps later indexing of header.tracks in range, and the voice
    // limits match the eight voices, 0 to 7, that paste maps onto.
    if (h.lowTrack < 0 || h.highTrack < h.lowTrack || h.highTrack > 127 || h.lowBar < 0 || h.highBar < h.lowBar
        || h.lowVoice < 0 || h.highVoice > 7 || h.lowVoice > h.highVoice || h.copyLength < 0)
        return false;
    if (h.measureBytes < 0 || h.cellBytes < 0 || h.pageBytes < 0)
        return false;
    // Added in 64 bits, since three large sizes could overflow an int. The sum has to match the
    // bytes after the header exactly, so neither a cut-off block nor one with extra bytes passes.
    const int64_t total = (int64_t) h.measureBytes + h.cellBytes + h.pageBytes;
    if (total != (int64_t) block.size() - kHeaderSize)
        return false;
    const uint8_t* p = block.data() + kHeaderSize;
    for (int64_t pos = 0; pos < h.measureBytes;)
    {
        if (h.measureBytes - pos < (int64_t) sizeof (TClipMeasure))
            return false;
        TClipMeasure m;
        std::memcpy (&m, p + pos, sizeof (m));
        pos += (int64_t) sizeof (m);
        int n = 0;
        // The items of a measure have no end marker, so the number of records walked is compared
        // with itemCount instead.
        if (m.itemBytes < 0 || m.itemBytes > h.measureBytes - pos || ! RecordsFit (p + pos, m.itemBytes, false, &n)
            || n != m.itemCount)
            return false;
        pos += m.itemBytes;
    }
    p += h.measureBytes;
    for (int64_t pos = 0; pos < h.cellBytes;)
    {
        if (h.cellBytes - pos < (int64_t) sizeof (TClipCell))
            return false;
        TClipCell c;
        std::memcpy (&c, p + pos, sizeof (c));
        pos += (int64_t) sizeof (c);
        // The offset is limited by the copied span: lowBar 4 and highBar 6 allow 0 to 2. byteCount
        // includes the end marker, so even a cell without items needs a full header's worth of
        // bytes.
        if (c.track < h.lowTrack || c.track > h.highTrack || c.barOffset < 0 || c.barOffset > h.highBar - h.lowBar
            || c.byteCount < kBarItemHeaderSize || c.byteCount > h.cellBytes - pos || ! RecordsFit (p + pos, c.byteCount, true))
            return false;
        pos += c.byteCount;
    }
    p += h.cellBytes;
    // A copy without page items has no marker either, so 0 bytes must be accepted before
    // RecordsFit, which would refuse an empty run here.
    return h.pageBytes == 0 || RecordsFit (p, h.pageBytes, true);
}

// Builds the whole block in local vectors and stores it at the very end. When no cell item is
// selected it returns false and the previous clipboard stays; selected measure or page items alone
// do not make a copy.
bool CopySelection (CScore& s)
{
    if (s.IsEmpty())
        return false;
    const auto& sel = s.GetSelection();
    // Folds both forms of "nothing selected" into -1, so the single test of t0 and b0 below is
    // enough to skip the walk.
    const auto clean = [] (int v) { return (v < 0 || v == CSelection::kNone) ? -1 : v; };
    const int t0 = clean (sel.firstTrack), t1 = std::min (clean (sel.lastTrack), s.GetTracks().Count() - 1);
    const int b0 = clean (sel.firstBar), b1 = std::min (clean (sel.lastBar), s.GetBars().Count() - 1);
    TClipboardHeader h;
    h.headerSize = kHeaderSize;
    std::vector<uint8_t> measures, cells, pages;
    // Each low starts above and each high below the valid values, so the first item found sets
    // both ends.
    int lowTrack = 128, highTrack = -1, lowVoice = 8, highVoice = -1, lowBar = 1 << 30, highBar = -1;
    int lowClock = 0x7fff, firstNote = 0x7fff, noteEnd = 0;
    // The selected items of each cell of the range.
    struct TCopied
    {
        int track, bar;
        std::vector<uint8_t> items;
    };
    std::vector<TCopied> copied;
    if (t0 >= 0 && b0 >= 0)
        for (int t = t0; t <= t1; ++t)
            for (int b = b0; b <= b1; ++b)
            {
                auto* cell = s.GetTrkBar (t, b);
                if (cell == nullptr || ! cell->HasBuffer())
                    continue;
                TCopied c { t, b, {} };
                for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
                {
                    if (! i->Ops().IsSelected (*i) || i->type == ItemType::kKeySig)
                        continue;
                    Append (c.items, i, i->size);
                    lowVoice = std::min (lowVoice, i->GetVoice());
                    highVoice = std::max (highVoice, i->GetVoice());
                }
                if (c.items.empty())
                    continue;
                // Only cells that yielded items widen the range, so it can be narrower than the
                // selection: with measures 2 to 6 selected and items in 4 and 5 only, lowBar is 4
                // and highBar 5.
                lowTrack = std::min (lowTrack, t), highTrack = std::max (highTrack, t);
                lowBar = std::min (lowBar, b), highBar = std::max (highBar, b);
                copied.push_back (std::move (c));
            }
    // A pass of its own, because lowBar is final only after all cells were read. Only the first
    // copied measure counts: with an item at 480 there and one at 0 in the next measure, lowClock
    // is 480.
    for (auto& c : copied)
        if (c.bar == lowBar)
            for (size_t pos = 0; pos < c.items.size();)
            {
                const auto* i = reinterpret_cast<const CBarItem*> (c.items.data() + pos);
                lowClock = std::min<int> (lowClock, i->clock);
                pos += i->size;
            }
    if (copied.empty())
        return false;
    // Clocks from the start of the first copied measure to each measure.
    std::vector<int> before;
    int running = 0;
    for (int b = lowBar; b <= highBar; ++b)
    {
        // Pushed before the length is added, so the first entry is 0. Measures of 1920, 1440 and
        // 1920 give 0, 1920 and 3360.
        before.push_back (running);
        running += s.GetBars()[b].GetLength();
    }
    for (auto& c : copied)
    {
        for (size_t pos = 0; pos < c.items.size();)
        {
            const auto* i = reinterpret_cast<const CBarItem*> (c.items.data() + pos);
            const int at = before[(size_t) (c.bar - lowBar)] + i->clock;
            if (i->type == ItemType::kNote || i->type == ItemType::kRest || i->type == ItemType::kRawNote)
            {
                firstNote = std::min (firstNote, at);
                const auto& n = *static_cast<const CRawHead*> (i);
                // Notes and rests reach to the end of their duration, with a negative one counted
                // as 0; other items extend the copy only to their own clock.
                noteEnd = std::max (noteEnd, at + std::max ((int) n.GetDuration(), 0));
            }
            else
                noteEnd = std::max (noteEnd, at);
            pos += i->size;
        }
        TClipCell rec;
        rec.track = c.track;
        rec.barOffset = c.bar - lowBar;
        // The marker appended after the items is part of the count, as the check on reading
        // expects.
        rec.byteCount = (int32_t) c.items.size() + kBarItemHeaderSize;
        Append (cells, &rec, sizeof (rec));
        Append (cells, c.items.data(), c.items.size());
        AppendEndMarker (cells);
    }
    // Every measure of the span gets a record, even one without selected items, so the position of
    // a record in the run tells which target measure it belongs to.
    for (int b = lowBar; b <= highBar; ++b)
    {
        auto& bar = s.GetBars()[b];
        TClipMeasure m;
        std::memcpy (m.meter, &bar.meter, sizeof (m.meter));
        m.length = bar.GetLength();
        std::vector<uint8_t> items;
        for (auto* i = bar.Items().FirstLive(); i != nullptr; i = bar.Items().NextLive (i))
            if (i->Ops().IsSelected (*i))
            {
                Append (items, i, i->size);
                ++m.itemCount;
            }
        m.itemBytes = (int32_t) items.size();
        Append (measures, &m, sizeof (m));
        Append (measures, items.data(), items.size());
    }
    if (s.GetPageItems().Data() != nullptr)
    {
        for (auto* i = s.GetPageItems().FirstLive(); i != nullptr; i = s.GetPageItems().NextLive (i))
            if (i->Ops().IsSelected (*i))
                Append (pages, i, i->size);
        if (! pages.empty())
            AppendEndMarker (pages);
    }
    h.nonEmpty = 1;
    h.lowTrack = lowTrack, h.highTrack = highTrack;
    h.lowBar = lowBar, h.highBar = highBar;
    h.lowVoice = lowVoice, h.highVoice = highVoice;
    // The staff bounds run through the rows: the lowest staff of the first copied track
    // and the highest of the last.
    h.lowStaff = 7, h.highStaff = 0;
    for (auto& c : copied)
        for (size_t pos = 0; pos < c.items.size();)
        {
            const auto* i = reinterpret_cast<const CBarItem*> (c.items.data() + pos);
            if (c.track == lowTrack)
                h.lowStaff = std::min<int32_t> (h.lowStaff, i->GetStaff());
            if (c.track == highTrack)
                h.highStaff = std::max<int32_t> (h.highStaff, i->GetStaff());
            pos += i->size;
        }
    // A low staff beyond the track's own staves is brought back to its last one: in a track of two
    // staves, 3 becomes 1.
    h.lowStaff = std::min<int32_t> (h.lowStaff, std::max (s.GetTracks()[lowTrack].GetNumStaves() - 1, 0));
    if (lowTrack == highTrack)
        h.highStaff = std::max (h.highStaff, h.lowStaff);
    h.lowClock = lowClock;
    h.firstNoteClock = firstNote;
    // A firstNote still at 0x7fff means that no note or rest was copied; the stored clock keeps
    // that value, and paste reads it as the sign not to clear anything.
    h.noteSpan = firstNote == 0x7fff ? 0 : noteEnd - firstNote;
    // Measured from lowClock and not from the start of the measure: one note at 480 lasting 960
    // ends at 1440 and gives a length of 960. The minimum of 1 covers a copy of items without
    // duration.
    h.copyLength = std::max (noteEnd - lowClock, 1);
    // Tracks inside the span are described even if nothing was copied from them, because RowCount
    // and SourceRow add up the staves of all tracks from lowTrack on.
    for (int t = lowTrack; t <= highTrack; ++t)
    {
        auto& rec = h.tracks[t];
        rec.staffCount = std::clamp (s.GetTracks()[t].GetNumStaves(), 1, 3);
        // The text is held while its bytes are copied (the name is a temporary).
        const juce::String name = s.GetTracks()[t].GetName();
        std::strncpy (rec.name, name.toRawUTF8(), sizeof (rec.name) - 1);
        // The clef and key of each staff at the start of the copy.
        if (auto* cell = s.GetTrkBar (t, lowBar))
        {
            for (int staff = 0; staff < rec.staffCount; ++staff)
            {
                int clef = 0, key = 0;
                // Taken at the first copied clock, so a clef change earlier in the measure is
                // already counted. Paste compares these clefs with those it finds at the target.
                cell->GetClefKeyAtClock (s.GetBars()[lowBar].ClockToSlot (std::max (lowClock, 0), false), staff, clef, key);
                rec.clefs[staff] = clef;
                rec.keys[staff] = key;
            }
        }
    }
    h.measureBytes = (int32_t) measures.size();
    h.cellBytes = (int32_t) cells.size();
    h.pageBytes = (int32_t) pages.size();
    std::vector<uint8_t> block;
    Append (block, &h, sizeof (h));
    Append (block, measures.data(), measures.size());
    Append (block, cells.data(), cells.size());
    Append (block, pages.data(), pages.size());
    EditState().clipboard = std::move (block);
    return true;
}

// A parameter outside 0 to 3 takes the nearest mode instead of being refused.
void CPasteTask::Setup (int cmd, int param)
{
    CCruise::Setup (cmd, param);
    mode = std::clamp (param, 0, 3);
}

// Only Paste Special asks; the other modes go on at once. The dialog works on a copy of the
// choices, which is written back on confirmation, so a cancelled dialog leaves the earlier choices
// in place. A runPasteDialog function, if set, takes the place of the dialog.
bool CPasteTask::RunDialog()
{
    if (mode != kSpecial)
        return true;
    auto& edit = EditState();
    auto choices = edit.pasteChoices;
    bool confirmed = false;
    if (edit.runPasteDialog)
        confirmed = edit.runPasteDialog (choices, {});
    else
    {
        CPasteDlg dialog (choices);
        confirmed = dialog.RunWithTitle ("Paste Special") == 1;
    }
    if (confirmed)
        edit.pasteChoices = choices;
    return confirmed;
}

// Works on its own copy of the clipboard, so a later copy cannot change the bytes during a paste.
// The header is filled only on success and must not be relied on after false.
bool CPasteTask::Load()
{
    block = EditState().clipboard;
    if (! ClipboardIsSound (block))
    {
        block.clear();
        return false;
    }
    std::memcpy (&header, block.data(), sizeof (header));
    return true;
}

bool CPasteTask::TargetRange (int& t0, int& b0, int& t1, int& b1)
{
    if (score == nullptr || score->IsEmpty() || ! Load())
        return false;
    t0 = std::max (score->GetCurrentPos().track, 0);
    b0 = std::max (score->GetCurrentPos().bar, 0);
    t1 = std::min (t0 + header.highTrack - header.lowTrack, score->GetTracks().Count() - 1);
    // Measures from the target clock until the copy length is laid.
    int remaining = std::max (score->GetCurrentPos().clock, 0) + header.copyLength;
    b1 = b0;
    // A copy that ends exactly on a bar line does not reach the next measure: from clock 960 with
    // length 2880 and measures of 1920, remaining goes from 3840 to 1920 and the walk stops one
    // measure after b0. It also stops at the last measure, without counting any that a paste would
    // append.
    while (b1 < score->GetBars().Count() - 1 && remaining > score->GetBars()[b1].GetLength())
        remaining -= score->GetBars()[b1++].GetLength();
    return true;
}

// Decides by type alone which copied items the mode takes. Merge keeps notes, ties and pictures;
// Paste Special follows the dialog's choices and drops types not listed, clefs among them; the
// remaining modes take everything.
bool CPasteTask::Wants (int type) const
{
    const auto& c = EditState().pasteChoices;
    switch (mode)
    {
        case kMerge: return type == ItemType::kNote || type == ItemType::kTie || type == ItemType::kPicture;
        case kSpecial:
            switch (type)
            {
                case ItemType::kPageText:
                case ItemType::kText: return c.measureText;
                case ItemType::kLyric: return c.lyrics;
                case ItemType::kTempo: return c.tempos;
                case ItemType::kGuitarFrame: return c.chords;
                case ItemType::kRawNote:
                case ItemType::kRest:
                case ItemType::kNote:
                case ItemType::kBeam:
                case ItemType::kHairpin:
                case ItemType::kGlissando:
                case ItemType::kSlur:
                case ItemType::kTie:
                case ItemType::kTuplet: return c.notes;
                default: return false;
            }
        default: return true;
    }
}

void CPasteTask::Execute()
{
    if (score == nullptr || score->IsEmpty() || ! Load())
        return;
    PasteAll (*this);
}

// Does the same paste as Execute, but all saving and the changed flag go to saver, so the data for
// undoing it belongs to that task.
void CPasteTask::PasteInto (CScoreTask& saver)
{
    if (score == nullptr || score->IsEmpty() || ! Load())
        return;
    PasteAll (saver);
}

// Counts staves from the lowest copied one of the first track to the highest of the last. With two
// tracks of two staves, lowStaff 1 and highStaff 0, that is 2 + 0 - 1 + 1 = 2 rows: the second
// staff of the first track and the first staff of the next. The result is at least 1, so the row
// table is never empty.
int CPasteTask::RowCount() const
{
    int rows = 0;
    for (int t = header.lowTrack; t < header.highTrack; ++t)
        rows += std::clamp ((int) header.tracks[t].staffCount, 1, 3);
    return std::max (rows + header.highStaff - header.lowStaff + 1, 1);
}

// Gives a copied staff its place in the numbering that RowCount counts. In a copy of two two-staff
// tracks with lowStaff 1, staff 0 of the second track is 2 + 0 - 1 = row 1. Staves before the
// first or after the last row give -1.
int CPasteTask::SourceRow (int track, int staff) const
{
    if (track < header.lowTrack || track > header.highTrack)
        return -1;
    int row = 0;
    for (int t = header.lowTrack; t < track; ++t)
        row += std::clamp ((int) header.tracks[t].staffCount, 1, 3);
    row += staff - header.lowStaff;
    if (row < 0 || (track == header.highTrack && staff > header.highStaff))
        return -1;
    return row;
}

// Walks down from the current track and staff, one staff per row, passing to staff 0 of the next
// track after a track's last staff: from staff 1 of a two-staff track, row 1 is staff 0 of the
// track below. On false the outputs hold wherever the walk stopped, so the caller must discard
// them.
bool CPasteTask::TargetOfRow (int row, int& track, int& staff) const
{
    const auto& s = *score;
    track = std::max (s.GetCurrentPos().track, 0);
    const int first = std::clamp (s.GetCurrentPos().row, 0, 6);
    // One row pasted onto an ossia staff stays there.
    if (RowCount() == 1 && first >= 3)
    {
        staff = first;
        return track < s.GetTracks().Count();
    }
    staff = std::min (first, 2);
    for (int k = 0; k < row; ++k)
        if (++staff >= s.GetTracks()[track].GetNumStaves())
        {
            staff = 0;
            if (++track >= s.GetTracks().Count())
                return false;
        }
    return track < s.GetTracks().Count() && staff < std::max (s.GetTracks()[track].GetNumStaves(), 1);
}

// Gives each pasted head of a tablature track a string and fret from its pitch and the track's
// tuning. It runs after the pasted cells have been sorted and updated, and changes head type and
// staff position only.
void CPasteTask::AssignStrings (int track, int firstBar, int lastBar)
{
    auto& s = *score;
    auto& tr = s.GetTracks()[track];
    int positions[8] {};
    const int strings = std::min (tr.GetStringPositions (positions), 8);
    const int offset = header.tracks[std::clamp (header.lowTrack, 0, 127)].tabOffset;
    for (int b = firstBar; b <= lastBar && b < s.GetBars().Count(); ++b)
    {
        auto* cell = s.GetTrkBar (track, b);
        if (cell == nullptr || ! cell->HasBuffer())
            continue;
        for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
        {
            // PasteAll sets the transient flag on the items it places, which is how pasted notes
            // are told from those that were there before and keep their strings.
            if (i->type != ItemType::kNote || ! i->IsTransient())
                continue;
            auto& note = static_cast<CRawNote&> (*i);
            // Each search begins after the string given to the previous head, so two heads of one
            // note never get the same string.
            int from = 0;
            for (int h = 0; h < note.GetHeadCount(); ++h)
            {
                auto& head = note.Head (h);
                int found = -1;
                for (int j = from; j < strings && found < 0; ++j)
                {
                    // A pitch of 64 on a string tuned to 59 with offset 0 is fret 5. The first
                    // string whose fret lies from the capo up to 24 is taken.
                    const int fret = head.pitch - tr.GetTuning (j) + offset;
                    if (fret >= tr.capo && fret < 25)
                        found = j;
                }
                if (found < 0)
                {
                    const juce::String message = "There is a note in measure " + juce::String (b + 1) + "\n"
                                                 + "that is not in the string range specified!";
                    // A refusal ends the whole task by exception. On consent, or with no askYesNo
                    // set, the head is left as it is, and from stays put so that the next head can
                    // still use the same strings.
                    const auto& ask = EditState().askYesNo;
                    if (ask && ! ask (message, "Do you want to continue?"))
                        throw TTaskCancelled {};
                    continue;
                }
                const int fret = head.pitch - tr.GetTuning (found) + offset;
                // The stored number counts from the capo: fret 5 with a capo at 2 gives 3 + 32 =
                // 35.
                head.SetHeadType (fret - tr.capo + 32);
                head.sPos = (int8_t) positions[found];
                from = found + 1;
            }
        }
    }
}

// The order of the stages matters. Target rows and measures are found first, because the saves
// need their extent; the saves precede the first change; measures are appended before anything is
// written into them; and cells are sorted and updated once all their items are in.
void CPasteTask::PasteAll (CScoreTask& saver)
{
    auto& s = *score;
    const int t0 = std::max (s.GetCurrentPos().track, 0), b0 = std::max (s.GetCurrentPos().bar, 0);
    const int clock0 = std::max (s.GetCurrentPos().clock, 0);
    const int voice0 = std::clamp (s.GetCurrentPos().voice, 0, 7);
    // The copied voices start at the current one and are cut off at 7: voices 0 to 3 pasted at
    // voice 5 would need 8, so lastVoice is 7.
    const int lastVoice = std::min (voice0 + header.highVoice - header.lowVoice, 7);
    // The target rows: each copied (track, staff) row lands on one (track, staff) of the
    // score from the current track and staff on.
    const int rows = RowCount();
    struct TRow
    {
        int track = -1, staff = 0;
        int sourceTrack = 0, sourceStaff = 0;
        int clef = 0, startClef = 0;
        bool recheckClefs = false;
        int lastBar = -1;
    };
    std::vector<TRow> targets ((size_t) rows);
    int t1 = t0;
    for (int r = 0; r < rows; ++r)
    {
        auto& row = targets[(size_t) r];
        // A track of -1 marks a row with nowhere to go; targetOf then returns null for it and its
        // items are dropped, while the other rows are still pasted.
        if (! TargetOfRow (r, row.track, row.staff))
            row.track = -1;
        else
            t1 = std::max (t1, row.track);
    }
    for (int t = header.lowTrack; t <= header.highTrack; ++t)
        for (int st = 0; st < 3; ++st)
            if (const int r = SourceRow (t, st); r >= 0 && r < rows)
                targets[(size_t) r].sourceTrack = t, targets[(size_t) r].sourceStaff = st;
    const auto targetOf = [&] (int track, int staff) -> TRow*
    {
        const int r = SourceRow (track, staff);
        if (r < 0 || r >= rows || targets[(size_t) r].track < 0)
            return nullptr;
        return &targets[(size_t) r];
    };
    // The measures the copy reaches, appended past the end of the score.
    int lastBar = b0, remaining = clock0 + header.copyLength;
    // Beyond the end of the score, the last measure's length stands in for each measure still to
    // be appended. The limit of 4096 ends the loop even if remaining does not shrink.
    while (remaining > s.GetBars()[std::min (lastBar, s.GetBars().Count() - 1)].GetLength() && lastBar < b0 + 4096)
        remaining -= s.GetBars()[std::min (lastBar, s.GetBars().Count() - 1)].GetLength(), ++lastBar;
    // With ten measures the last index is 9, so a lastBar of 11 appends 2. SaveRange below covers
    // only measures that already exist; a longer score needs SaveAll as well.
    const int append = std::max (lastBar - (s.GetBars().Count() - 1), 0);
    if (append > 0 && ! saver.SaveAll())
        ThrowTaskMemoryError();
    if (! saver.SaveRange (t0, b0, t1, std::min (lastBar, s.GetBars().Count() - 1)))
        ThrowTaskMemoryError();
    if (header.pageBytes > 0 && ! saver.SavePageItems())
        ThrowTaskMemoryError();
    for (int k = 0; k < append; ++k)
        s.AppendBar();
    if (append > 0)
        s.Update (TScoreUpdate::Only (TScoreUpdate::kRenumber));
    const auto& choices = EditState().pasteChoices;
    // Merge and cue add to what is there, so they never clear. The other two modes clear only when
    // the copy holds a note or rest, and Paste Special only when notes are chosen.
    const bool clearFirst = header.firstNoteClock != 0x7fff && (mode == kPaste || (mode == kSpecial && choices.notes));
    // Clock spans of the target measures.
    const auto barLength = [&s] (int b) { return s.GetBars()[b].GetLength(); };
    const auto isTargetRow = [&] (int track, int staff)
    {
        for (const auto& row : targets)
            if (row.track == track && row.staff == staff)
                return true;
        return false;
    };
    if (clearFirst)
    {
        // From clock 960 with a length of 2880 and measures of 1920, the first pass clears 960 to
        // 1920 and the second 0 to 1920; from is 0 after the first measure.
        int from = clock0, span = header.copyLength;
        for (int b = b0; b <= lastBar && b < s.GetBars().Count() && span > 0; ++b)
        {
            const int to = std::min (barLength (b), from + span);
            for (int t = t0; t <= t1; ++t)
            {
                auto* cell = s.GetTrkBar (t, b);
                if (cell == nullptr || ! cell->HasBuffer())
                    continue;
                for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
                {
                    const int type = i->type;
                    // Clefs, key signatures, tempos and texts outlive the clearing, and guitar
                    // frames too unless Paste Special brings chords of its own.
                    if (type == ItemType::kClef || type == ItemType::kKeySig || type == ItemType::kTempo
                        || type == ItemType::kText || (type == ItemType::kGuitarFrame && ! (mode == kSpecial && choices.chords)))
                        continue;
                    if (! isTargetRow (t, i->GetStaff()))
                        continue;
                    // The end is exclusive, so an item that starts right where the copy ends
                    // stays. Items are only marked here, which lets the walk go on with NextLive.
                    if (i->GetVoice() >= voice0 && i->GetVoice() <= lastVoice && i->clock >= from && i->clock < to)
                        i->MarkDeleted();
                }
            }
            span -= to - from;
            from = 0;
        }
    }
    const uint8_t* p = block.data() + sizeof (TClipboardHeader);
    // The measure block: measure texts and groups, and in Paste Special tempos and meters.
    std::vector<int> before;
    for (int64_t pos = 0, k = 0; pos < header.measureBytes; ++k)
    {
        TClipMeasure m;
        std::memcpy (&m, p + pos, sizeof (m));
        pos += (int64_t) sizeof (m);
        before.push_back (k == 0 ? 0 : before.back() + m.length);
        auto* bar = s.GetBar (b0 + (int) k);
        if (mode == kSpecial && choices.meters && bar != nullptr)
            std::memcpy (&bar->meter, m.meter, sizeof (m.meter));
        // Without a target measure its items are skipped, yet pos still moves past them below, so
        // the next record is read from the right place.
        for (int64_t at = pos; at < pos + m.itemBytes && bar != nullptr;)
        {
            // An aligned working copy: the block promises no alignment, and the item is altered
            // before it is added, while the bytes in the block stay as they were.
            alignas (8) uint8_t record[kMaxItemSize];
            CBarItem h;
            std::memcpy (&h, p + at, sizeof (h));
            std::memcpy (record, p + at, h.size);
            auto* i = reinterpret_cast<CBarItem*> (record);
            const int type = i->type;
            const bool wanted = type == ItemType::kPageText || type == ItemType::kText || type == ItemType::kGroup
                                || type == ItemType::kExpression || (mode == kSpecial && type == ItemType::kTempo && choices.tempos);
            // The second test matters for Paste Special: texts follow their own choice, while
            // groups and expressions are dropped, since Wants names neither for that mode.
            if (wanted && (mode != kSpecial || Wants (type) || type == ItemType::kTempo))
            {
                i->SetSelected (false);
                if (bar->AddItem (*i) == nullptr)
                    ThrowTaskMemoryError();
            }
            at += h.size;
        }
        pos += m.itemBytes;
    }
    p += header.measureBytes;
    // The clef at the insertion point of every row, and whether the copy's own clef
    // differs from it (then pasted notes are checked against the clefs they meet).
    for (auto& row : targets)
    {
        if (row.track < 0)
            continue;
        const auto& source = header.tracks[std::clamp (row.sourceTrack, 0, 127)];
        row.clef = source.clefs[std::clamp (row.sourceStaff, 0, 7)];
        if (auto* cell = s.GetTrkBar (row.track, b0))
        {
            int key = 0;
            cell->GetClefKeyAtClock (s.GetBars()[b0].ClockToSlot (clock0, false), row.staff, row.startClef, key);
        }
        // Material of several voices keeps the clefs it meets.
        row.recheckClefs = row.clef != row.startClef && header.lowVoice == header.highVoice;
    }
    // Paste as cue names the source track above the first pasted cell of each row.
    if (mode == kCue)
        for (auto& row : targets)
        {
            auto* cell = row.track >= 0 ? s.GetTrkBar (row.track, b0) : nullptr;
            if (cell == nullptr)
                continue;
            if (! saver.SaveTrackBar (row.track, b0))
                ThrowTaskMemoryError();
            alignas (8) uint8_t record[kMaxItemSize] {};
            auto* text = reinterpret_cast<CText*> (record);
            // The zeroed buffer first gets a plain header, is then constructed as a text, and only
            // after that receives its position and contents. The restored clef further down is
            // made in the same order.
            text->Init (kEndMarkerType, kBarItemHeaderSize);
            ConstructItemByType (ItemType::kText, text, kMaxItemSize);
            text->InitItem (voice0, clock0, s.GetBars()[b0].ClockToSlot (clock0, false));
            text->InitDefaults();
            text->SetText (juce::String::fromUTF8 (header.tracks[std::clamp (row.sourceTrack, 0, 127)].name));
            text->SetStaff (std::min (row.staff, 2));
            // Above the top line (two spaces above the middle) by 500.
            text->vOffset = -700;
            auto* placed = cell->AddItem (*text);
            if (placed == nullptr)
                ThrowTaskMemoryError();
            placed->SetTransient (true);
            placed->Ops().SetCue (*placed, true);
            row.lastBar = std::max (row.lastBar, b0);
        }
    // The cells.
    std::set<std::pair<int, int>> touched;
    for (int64_t pos = 0; pos < header.cellBytes;)
    {
        TClipCell c;
        std::memcpy (&c, p + pos, sizeof (c));
        pos += (int64_t) sizeof (c);
        const int64_t end = pos + c.byteCount;
        for (int64_t at = pos; at < end;)
        {
            CBarItem h;
            std::memcpy (&h, p + at, sizeof (h));
            if (h.IsEndMarker())
                break;
            alignas (8) uint8_t record[kMaxItemSize];
            std::memcpy (record, p + at, h.size);
            // Moved on before any of the continues below, so a skipped item cannot stall the loop.
            at += h.size;
            auto* i = reinterpret_cast<CBarItem*> (record);
            const int type = i->type;
            if (type == ItemType::kKeySig || ! Wants (type))
                continue;
            auto* row = targetOf (c.track, i->GetStaff());
            if (row == nullptr)
                continue; // past the last track, or a staff the target track lacks
            const int tt = row->track;
            // Voices keep their distance from the lowest copied one: with lowVoice 1 and current
            // voice 2, voice 3 lands in 4. Merge puts everything into the current voice.
            const int voice = mode == kMerge ? voice0 : i->GetVoice() + voice0 - header.lowVoice;
            if (voice < 0 || voice > 7)
                continue; // mapped past the last voice
            // Clocks are taken relative to the first copied item, which therefore lands on the
            // current clock: an item of the first measure at 600 with lowClock 480, pasted at 960,
            // goes to 1080.
            int clock = clock0 + i->clock + (c.barOffset < (int) before.size() ? before[(size_t) c.barOffset] : 0)
                        - header.lowClock;
            int tb = b0;
            // Carries a clock over the bar line: 2400 in a measure of 1920 becomes 480 in the
            // next. In the last measure the remainder is kept as it is, limited only by the clamp
            // below.
            while (tb < s.GetBars().Count() - 1 && clock >= barLength (tb))
                clock -= barLength (tb++);
            auto* cell = s.GetTrkBar (tt, tb);
            if (cell == nullptr)
                continue;
            if (! saver.SaveTrackBar (tt, tb))
                ThrowTaskMemoryError();
            const CCellItemContext context (*cell);
            i->SetSelected (false);
            i->SetVoice (voice);
            i->SetStaff (row->staff);
            i->SetClock (std::clamp (clock, 0, 0x7fff));
            // Reads the clock just set in the item, so it has to come after SetClock.
            i->SetSlot (s.GetBars()[tb].ClockToSlot (i->clock, false));
            // The clef the pasted item is read in at its place in the target.
            int readIn = row->clef;
            // A pasted clef becomes the clef under which the row's following items were copied, so
            // the items must be handled in block order.
            if (type == ItemType::kClef)
                row->clef = static_cast<CClef*> (i)->Kind();
            else if (type == ItemType::kNote || type == ItemType::kRest || type == ItemType::kRawNote)
            {
                int key = 0;
                cell->GetClefKeyAtClock (i->GetSlot(), row->staff, readIn, key);
            }
            if (type != ItemType::kClef && row->recheckClefs
                && (type == ItemType::kNote || type == ItemType::kRest || type == ItemType::kRawNote))
            {
                // A clef of the target that the pasted notes would be read in: the row's
                // own clef is put back before the note.
                const int here = readIn;
                // Three cases follow. Under the copy's own clef nothing is needed; under the clef
                // of the insertion point the heads are shifted further down; under a third clef
                // the copy's clef is inserted, and readIn is set to it so that no shift follows.
                if (here != row->clef && here != row->startClef)
                {
                    readIn = row->clef;
                    alignas (8) uint8_t clefRecord[kMaxItemSize] {};
                    auto* clef = reinterpret_cast<CClef*> (clefRecord);
                    clef->Init (kEndMarkerType, kBarItemHeaderSize);
                    ConstructItemByType (ItemType::kClef, clef, kMaxItemSize);
                    clef->InitClef (row->clef, i->clock, i->GetSlot());
                    // The qualified name calls CBarItem's own SetStaff, whatever CClef may define
                    // under that name.
                    clef->CBarItem::SetStaff (row->staff);
                    auto* restored = cell->AddItem (*clef);
                    if (restored == nullptr)
                        ThrowTaskMemoryError();
                    restored->SetTransient (true);
                }
            }
            CBarItem* placed = nullptr;
            // The length handed to MergeNote is at least 1, even for a note whose duration is 0 or
            // less.
            if (mode == kMerge && type == ItemType::kNote)
                placed = cell->MergeNote (*i, std::max ((int) static_cast<CRawHead*> (i)->GetDuration(), 1), voice);
            else
                placed = cell->AddItem (*i);
            if (placed == nullptr)
                ThrowTaskMemoryError();
            placed->SetTransient (true);
            // A note read in another clef than the one it was copied under keeps its pitch:
            // its heads move by the distance between the two clefs' middle C.
            // (A merged note takes its place from its pitch already.)
            if ((type == ItemType::kNote || type == ItemType::kRawNote) && readIn != row->clef && mode != kMerge
                && ! s.GetTracks()[tt].IsDrums() && ! s.GetTracks()[tt].IsTablature())
            {
                // With middle C at 10 in the clef the note is read in and at 4 in the clef it was
                // copied under, heads move by 6. Drum and tablature tracks are left out by the
                // test above.
                const int shift = GetClefRow (readIn).middleC - GetClefRow (row->clef).middleC;
                auto& note = *static_cast<CRawNote*> (placed);
                // Heads whose own GetStaff is not 0 keep their position.
                for (int h = 0; h < note.GetHeadCount() && shift != 0; ++h)
                    if (note.Head (h).GetStaff() == 0)
                        note.MoveHeadSPos (h, shift);
                note.SetChanged (true);
                // Moved heads can call for another stem, but the direction is worked out afresh
                // only where the track has 0 set for this voice.
                if (type == ItemType::kNote && s.GetTracks()[tt].stemDirection[std::clamp (voice, 0, 7)] == 0)
                    note.UpdateStemDirection (3, context);
            }
            if (mode == kCue)
                placed->Ops().SetCue (*placed, true);
            // A pasted tempo mark replaces the cell's other tempo marks at its clock.
            if (type == ItemType::kTempo)
                for (auto* other = cell->Items().FirstLive(); other != nullptr; other = cell->Items().NextLive (other))
                    if (other != placed && other->type == ItemType::kTempo && other->clock == placed->clock)
                        other->MarkDeleted();
            // An item pasted into another track takes that track's settings.
            if (c.track != tt)
                placed->Ops().OnMoved (*placed, tt, context);
            touched.insert ({ tt, tb });
            row->lastBar = std::max (row->lastBar, tb);
        }
        pos = end;
    }
    p += header.cellBytes;
    // The set holds each cell once, however many items went into it, so this work is done once per
    // cell and after the last insertion. Sorting comes before the clocks are recalculated.
    for (const auto& [t, b] : touched)
        if (auto* cell = s.GetTrkBar (t, b))
        {
            cell->Compact();
            cell->SortItems();
            cell->RecalcClocks();
            cell->UpdateChangedItems();
        }
    // Tablature rows get strings and frets for the pasted heads.
    std::set<int> tabDone;
    // The insert stands last in the condition, so a track is noted as done only when the other
    // tests passed. Several rows on one tablature track lead to a single call, which keeps the
    // user from being asked twice about the same notes.
    for (const auto& row : targets)
        if (row.track >= 0 && row.lastBar >= 0 && s.GetTracks()[row.track].IsTablature() && tabDone.insert (row.track).second)
            AssignStrings (row.track, b0, row.lastBar);
    // The page items.
    for (int64_t at = 0; at < header.pageBytes;)
    {
        CBarItem h;
        std::memcpy (&h, p + at, sizeof (h));
        if (h.IsEndMarker())
            break;
        alignas (8) uint8_t record[kMaxItemSize];
        std::memcpy (record, p + at, h.size);
        auto* i = reinterpret_cast<CBarItem*> (record);
        i->SetSelected (false);
        // Page items are appended as copied, without regard to the current position; only their
        // selection is taken off.
        if (s.GetPageItems().AppendItem (*i) == nullptr)
            ThrowTaskMemoryError();
        at += h.size;
    }
    const int copyLength = header.copyLength;
    // The pointer p leads into this storage and must not be used from here on. Clearing alone
    // would keep the capacity, so shrink_to_fit asks for its release as well.
    block.clear();
    block.shrink_to_fit();
    s.Update (TScoreUpdate::Only (TScoreUpdate::kBarStates));
    s.SetCurrent (t0, b0, -1);
    // With the preference on, the position moves past what was pasted.
    if (Prefs().AdvanceAfterPaste && ! touched.empty())
    {
        // One clock past the end: pasting a length of 1920 at clock 0 gives 1921, which in
        // measures of 1920 becomes clock 1 of the next. In the last measure the clock is not
        // carried over.
        int bar = b0, clock = clock0 + copyLength + 1;
        while (bar < s.GetBars().Count() - 1 && clock >= barLength (bar))
            clock -= barLength (bar++);
        s.SetCurrent (t0, bar, clock);
        s.GetCurrentPos().slot = s.GetBars()[bar].ClockToSlot (clock, false);
        if (auto* viewer = ScoreViewer())
            viewer->ShowPosition (t0, bar, clock, s.GetCurrentPos().slot);
    }
    saver.SetChanged();
    // Insertions and Compact may have moved items, so pointers kept from before the paste are
    // dropped at the end.
    ForgetItemPointers();
}

CPasteDlg::CPasteDlg (EditStateData::TPasteChoices& c) : CDialog ("Paste Special"), choices (c)
{
    SetDialogSize (360, 140);
    BuildControls();
    addAndMakeVisible (group);
    group.setBounds (10, 10, 100, 19);
    // Buttons and start values are paired by index, so the arrays of a column must keep the same
    // order.
    juce::ToggleButton* column1[] = { &notes, &chords, &lyrics };
    juce::ToggleButton* column2[] = { &meters, &tempos, &measureText };
    const bool values1[] = { c.notes, c.chords, c.lyrics };
    const bool values2[] = { c.meters, c.tempos, c.measureText };
    for (int k = 0; k < 3; ++k)
    {
        addAndMakeVisible (*column1[k]);
        column1[k]->setBounds (10, 29 + 16 * k, 100, 16);
        // dontSendNotification keeps the filling in of start values from being reported as clicks.
        column1[k]->setToggleState (values1[k], juce::dontSendNotification);
        addAndMakeVisible (*column2[k]);
        column2[k]->setBounds (110, 29 + 16 * k, 130, 16);
        column2[k]->setToggleState (values2[k], juce::dontSendNotification);
    }
}

void CPasteDlg::buttonClicked (juce::Button* button)
{
    // The list fills the choices by position, so its order must match the member order of
    // TPasteChoices. They are written before the base class handles the click, and any other
    // button leaves them alone.
    if (button == &doneButton)
        choices = { notes.getToggleState(), chords.getToggleState(), lyrics.getToggleState(),
                    meters.getToggleState(), tempos.getToggleState(), measureText.getToggleState() };
    CDialog::buttonClicked (button);
}
} // namespace kantorel
