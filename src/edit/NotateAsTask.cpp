/*
 * Rewrites the selected notes and rests of a voice in another notation. During Run, OnItem
 * collects pointers to the items and OnVoiceDone hands them to the method for the command, then
 * tidies the cell. Those pointers refer to records inside the cell, and inserting can move them;
 * the methods therefore finish with the pointers, or switch to ordinals, before they insert. Where
 * written places or lengths change, most of the work goes into keeping the heads' sound, ties and
 * slurs consistent with them.
 */
#include "edit/NotateAsTask.h"

#include "edit/EditState.h"
#include "items/ItemBuffer.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/Note.h"
#include "items/NoteMark.h"
#include "items/Tie.h"
#include "items/TieType.h"
#include "model/Bar.h"
#include "model/NoteMerge.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "util/CommandIds.h"

#include <algorithm>
#include <cstring>

namespace kantorel
{
namespace
{
// Undotted lengths in clocks by duration index, halving at each step; index 3 is the quarter of
// 480 and index 4 the eighth of 240.
constexpr int kValues[8] = {3840, 1920, 960, 480, 240, 120, 60, 30};

bool IsNote (const CBarItem* i)
{
    return i != nullptr && i->type == ItemType::kNote && !i->IsDeleted();
}

CRawHead& Rhythm (CBarItem* i)
{
    return static_cast<CRawHead&> (*i);
}

CNote& NoteOf (CBarItem* i)
{
    return static_cast<CNote&> (*i);
}

int HeadsOf (const CRawNote& n)
{
    // Takes the smaller of the stated head count and what the record's size has room for, so that
    // loops over the heads stay inside the record.
    return std::min<int> (n.GetHeadCount(), CRawNote::MaxHeads (n.size));
}

int LiveOrdinal (CTrkBar& cell, const CBarItem* item)
{
    // The place among the live items still identifies an item after an insert has moved the
    // records, provided the insert came behind it. LiveAt turns it back into a pointer; -1 means
    // the item is not among them.
    int k = 0;
    for (auto* i = cell.Items().FirstLive(); i != nullptr; i = cell.Items().NextLive (i), ++k)
        if (i == item)
            return k;
    return -1;
}

CBarItem* LiveAt (CTrkBar& cell, int ordinal)
{
    int k = 0;
    for (auto* i = cell.Items().FirstLive(); i != nullptr; i = cell.Items().NextLive (i), ++k)
        if (k == ordinal)
            return i;
    return nullptr;
}

// The largest table value not above a length (the 64th when none is).
int IndexNotAbove (int length)
{
    // The table falls, so the first entry that fits is the largest: 320 gives index 4 (240), and
    // 20 gives 7.
    for (int i = 0; i < 8; ++i)
        if (kValues[i] <= length)
            return i;
    return 7;
}

void SetWritten (CRawHead& r, int length)
{
    int index = 0, dots = 0;
    CTrkBar::WrittenDuration (length, index, dots);
    r.SetIndex (index);
    r.SetNumDots (dots);
}
} // namespace

juce::String CNotateAsTask::UndoName (int id)
{
    switch (id)
    {
        case cmd::NotateArpeggio:
            return "Notate As Arpeggio";
        case cmd::NotateReducedRests:
            return "Notate As Reduced Rests";
        case cmd::NotateSwingEighths:
            return "Notate As Swing Eighths";
        case cmd::NotateTrill:
            return "Notate As Trill";
        case cmd::NotateTriplet:
            return "Notate As Triplet";
        case cmd::NotateTurn:
            return "Notate As Turn";
        case cmd::NotateCueNotes:
            return "Notate As Cue";
        case cmd::NotateSingleNote:
            return "Notate As Single Note";
        case cmd::NotateTwoTiedNotes:
            return "Notate As Tied Notes";
        default:
            return "Notate As";
    }
}

bool CNotateAsTask::MergesIntoChord() const
{
    // These commands make one chord of the whole group, so OnItem deletes the rests between its
    // notes where other commands collect them.
    return commandId == cmd::NotateArpeggio || commandId == cmd::NotateTrill || commandId == cmd::NotateTurn;
}

void CNotateAsTask::Execute()
{
    collected.clear();
    Run();
    auto& sel = score->GetSelection();
    sel.firstBar = CSelection::kNone;
    sel.lastBar = -1;
}

void CNotateAsTask::OnItem()
{
    if (item == nullptr)
        return;
    const bool note = item->type == ItemType::kNote, rest = item->type == ItemType::kRest;
    if (!note && !rest)
    {
        // Other kinds of items take no part in these commands: they lose their selection and are
        // not collected.
        item->Ops().DeselectAll (*item);
        return;
    }
    if (MergesIntoChord() && rest)
    {
        item->Ops().Delete (*item, CellItems());
        SetChanged();
        return;
    }
    // Once the limit is reached, further items of the voice are left as they are.
    if ((int) collected.size() >= kMaxCollected)
        return;
    if (Rhythm (item).HasBeam())
        if (auto* beam = cell->FindBeam (*item))
            beam->SetChanged (true);
    collected.push_back (item);
}

void CNotateAsTask::OnVoiceDone()
{
    if (collected.empty())
        return;
    // Cue notes and tied notes treat each note by itself, so one item is enough. The other
    // commands join or regroup items and need at least two.
    const bool single = commandId == cmd::NotateCueNotes || commandId == cmd::NotateTwoTiedNotes;
    if (single || collected.size() >= 2)
    {
        switch (commandId)
        {
            case cmd::NotateTwoTiedNotes:
                TwoTiedNotes();
                break;
            case cmd::NotateCueNotes:
                CueNotes();
                break;
            case cmd::NotateReducedRests:
                ReducedRests();
                break;
            case cmd::NotateSingleNote:
                SingleNote();
                break;
            case cmd::NotateSwingEighths:
                SwingEighths();
                break;
            case cmd::NotateTriplet:
                Triplet();
                break;
            case cmd::NotateArpeggio:
            case cmd::NotateTrill:
            case cmd::NotateTurn:
                MergeChord();
                break;
            default:
                break;
        }
    }
    // The pointers are dropped before the steps below, which may move or remove the records they
    // refer to.
    collected.clear();
    if (!IsChanged())
        return;
    // Ties whose start note went (merged or removed) go too.
    for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
        if (i->type == ItemType::kTie && i->GetStaff() == staffPass && i->GetVoice() == voicePass)
            static_cast<CTieType&> (*i).CheckEndNote (true, CellItems());
    // The methods above only mark records as deleted and may leave items out of order. Removing
    // and sorting therefore come first, and clocks, beams and accidentals are worked out
    // afterwards from what remains.
    cell->Compact();
    cell->SortItems();
    cell->RecalcClocks();
    cell->Rebeam ({staffPass, voicePass}, voicePass);
    cell->RecalcAccidentals();
    if (bar != nullptr)
        bar->CalcSpacing (false);
    AddCellUpdate (curTrack, curBar);
}

void CNotateAsTask::CueNotes()
{
    for (auto* i : collected)
        if (IsNote (i))
        {
            i->Ops().SetCue (*i, true);
            SetChanged();
        }
}

void CNotateAsTask::TwoTiedNotes()
{
    // Ordinals from the last: each copy goes in right behind its note. The ties between
    // the halves go in after every split.
    std::vector<int> ordinals;
    // Index 7 is left out because the halves would need index 8, which the table does not have.
    for (auto* i : collected)
        if (IsNote (i) && i->IsSelected() && !Rhythm (i).IsGrace() && Rhythm (i).GetIndex() < 7)
            ordinals.push_back (LiveOrdinal (*cell, i));
    // With notes at ordinals 2 and 5, splitting 5 first leaves 2 valid. The other way round, the
    // copy behind 2 would push the second note to 6.
    std::sort (ordinals.begin(), ordinals.end(), std::greater<int>());
    CItemArray ties;
    if (!ties.EnsureEndMarker())
        ThrowTaskMemoryError();
    for (const int k : ordinals)
    {
        auto* first = LiveAt (*cell, k);
        if (!IsNote (first))
            continue;
        auto& r = Rhythm (first);
        const int index = r.GetIndex(), dots = r.GetNumDots();
        const int base = kValues[std::clamp (index, 0, 7)];
        // An undotted note splits into equal halves one index further on: a quarter of 480 becomes
        // two eighths of 240.
        int a = base / 2, b = base / 2, ia = index + 1, ib = index + 1, da = 0, db = 0;
        if (dots > 0)
        {
            // A dotted note splits into its base value and what the dots add. A length of 720 has
            // base 480 and rest 240: at clock 960, a multiple of 480, the quarter comes first; at
            // clock 240 the eighth does, so that the quarter starts on the beat.
            const int rest = (int) r.GetDuration() - base;
            const bool longFirst = r.clock % base == 0;
            int ri = 0, rd = 0;
            CTrkBar::WrittenDuration (std::max (rest, 30), ri, rd);
            a = longFirst ? base : rest;
            b = longFirst ? rest : base;
            ia = longFirst ? index : ri;
            da = longFirst ? 0 : rd;
            ib = longFirst ? ri : index;
            db = longFirst ? rd : 0;
        }
        if (cell->DuplicateItem (first) == nullptr)
            ThrowTaskMemoryError();
        // Duplicating may have moved the records, so both halves are fetched again by ordinal.
        // What is needed from the old reference was read before that.
        auto& n1 = NoteOf (LiveAt (*cell, k));
        auto& n2 = NoteOf (LiveAt (*cell, k + 1));
        n1.SetIndex (ia);
        n1.SetNumDots (da);
        n2.SetIndex (ib);
        n2.SetNumDots (db);
        n2.clock = n1.clock + a;
        if (bar != nullptr)
            n2.slot = (int16_t) bar->ClockToSlot (n2.clock, false);
        for (int h = 0; h < HeadsOf (n1); ++h)
        {
            auto& h1 = n1.Head (h);
            auto& h2 = n2.Head (h);
            const int sounding = h1.clocks;
            // The second half takes over the outgoing tie before the first half's flag is set for
            // the new tie between them.
            h2.SetTieOut (h1.TieOut());
            h1.SetTieOut (true);
            h1.clocks = (int16_t) a;
            h2.SetTieIn (true);
            // The sounding length is shared out: 460 clocks on a split quarter give 240 and 220.
            // If the note sounded no longer than the first half, the second still gets one clock.
            h2.clocks = (int16_t) std::max (1, sounding - a);
            h2.offsetTime = 0;
        }
        // The copy brought the marks along; they stay on the first half only.
        n2.SetMarkCount (0);
        // The ties leaving the note now leave its second half.
        for (int h = 0; h < HeadsOf (n2); ++h)
            if (n2.Head (h).TieOut())
                if (auto* tie = cell->FindTieFrom (n1, h))
                {
                    // The tie is still found from the first half, where it started before the
                    // split, and is then moved to the slot and clock of the second.
                    tie->Ops().SetSlot (*tie, n2.slot);
                    tie->clock = n2.clock;
                }
        CreateTies (n1, true, n2.slot, 1, ties, false);
        (void) b;
        SetChanged();
    }
    for (auto* t = ties.FirstLive(); t != nullptr; t = ties.NextLive (t))
    {
        t->SetTransient (false);
        if (cell->AddItem (*t) == nullptr)
            ThrowTaskMemoryError();
    }
}

void CNotateAsTask::ReducedRests()
{
    for (size_t k = 0; k + 1 < collected.size(); ++k)
    {
        auto* a = collected[k];
        auto* b = collected[k + 1];
        if (!IsNote (a) || b == nullptr || b->type != ItemType::kRest || b->IsDeleted())
            continue;
        auto& ra = Rhythm (a);
        auto& rb = Rhythm (b);
        const int va = (int) ra.GetDuration(), vb = (int) rb.GetDuration();
        // The rest must begin exactly where the note ends, and together they may last no more than
        // a half note, 960 clocks.
        if (rb.clock != ra.clock + va || va + vb > 960)
            continue;
        if (ra.GetNumDots() != 0 || rb.GetNumDots() != 0 || !CanMergeValues (ra.clock, va, vb))
            continue;
        int index = 0, dots = 0;
        if (!MergedValue (va + vb, index, dots))
            continue;
        // Only the written value grows: an eighth and an eighth rest add up to 480. The heads'
        // sounding lengths are not touched, so the note is played as before.
        ra.SetIndex (index);
        ra.SetNumDots (dots);
        b->MarkDeleted();
        collected[k + 1] = a; // the merged note may take the next rest too
        SetChanged();
    }
}

void CNotateAsTask::SingleNote()
{
    for (size_t k = 0; k + 1 < collected.size(); ++k)
    {
        auto* a = collected[k];
        auto* b = collected[k + 1];
        if (!IsNote (a) || !IsNote (b))
            continue;
        auto& na = NoteOf (a);
        auto& nb = NoteOf (b);
        // The second note must begin exactly at the end of the first, and the first head must be
        // tied onward. Only that head is tested here; the others are matched by pitch further
        // down.
        if (HeadsOf (na) == 0 || !na.Head (0).TieOut() || nb.clock != na.clock + (int) na.GetDuration())
            continue;
        const int base = kValues[std::clamp (na.GetIndex(), 0, 7)];
        const int sum = (int) na.GetDuration() + (int) nb.GetDuration();
        // Allowed sums are two, three or one and a half times the first note's base value. A
        // quarter tied to an eighth makes 720 and passes, an eighth tied to a quarter makes 720 =
        // 3 * 240 and passes, but a quarter tied to a sixteenth makes 600 and stays as it is.
        if (sum != 2 * base && sum != 3 * base && 2 * sum != 3 * base)
            continue;
        int index = 0, dots = 0;
        if (!MergedValue (sum, index, dots))
            continue;
        na.SetIndex (index);
        na.SetNumDots (dots);
        for (int h = 0; h < HeadsOf (na); ++h)
        {
            auto& ha = na.Head (h);
            for (int g = 0; g < HeadsOf (nb); ++g)
                if (nb.Head (g).pitch == ha.pitch && nb.Head (g).TieIn())
                {
                    // The tie between the two notes is removed while the first note's head still
                    // owns it; afterwards the head may take over the second note's outgoing tie.
                    if (auto* tie = cell->FindTieFrom (na, h))
                        tie->MarkDeleted();
                    ha.clocks = (int16_t) std::clamp (ha.clocks + nb.Head (g).clocks, 1, 32767);
                    ha.SetTieOut (nb.Head (g).TieOut());
                    if (nb.Head (g).TieOut())
                        if (auto* onward = cell->FindTieFrom (nb, g))
                        {
                            // A tie that went on from the second note now has to start at the
                            // first, as the second is about to be deleted.
                            onward->Ops().SetSlot (*onward, na.slot);
                            onward->clock = na.clock;
                        }
                }
        }
        b->MarkDeleted();
        // Putting the merged note in the place of the second lets a chain go on: of three tied
        // notes, the first two merge and the result is then tried with the third.
        collected[k + 1] = a;
        SetChanged();
    }
}

void CNotateAsTask::SwingEighths()
{
    for (size_t k = 0; k + 1 < collected.size(); ++k)
    {
        auto* a = collected[k];
        auto* b = collected[k + 1];
        if (!IsNote (a) || !IsNote (b))
            continue;
        auto& na = NoteOf (a);
        auto& nb = NoteOf (b);
        // The start of the quarter in which the first note lies: clock 1320 gives 1320 - 360 =
        // 960.
        const int beat = na.clock - na.clock % 480;
        if (na.clock % 480 != 0 && nb.clock >= beat + 480)
            continue;
        // Both notes must fit within that one beat. A pair at 960 and 1280 ending at 1440
        // qualifies; if the second note ended later, it would be left alone.
        if (nb.GetEndClock() > beat + 480 || nb.clock >= beat + 480)
            continue;
        // The written places move to the beat and the half beat; the heads' offsets keep
        // the sound where it was.
        const auto place = [this] (CNote& n, int clock)
        {
            // The offset is worked out before the clock is overwritten, since it needs the old
            // place. A head at 1280 moved to 1200 gets an offset of 80 and still sounds at 1280.
            for (int h = 0; h < HeadsOf (n); ++h)
                n.Head (h).offsetTime = (int16_t) std::clamp (n.clock + n.Head (h).offsetTime - clock, -32768, 32767);
            n.clock = clock;
            if (bar != nullptr)
                n.slot = (int16_t) bar->ClockToSlot (clock, false);
            n.SetIndex (4);
            n.SetNumDots (0);
            n.tupletTop = n.tupletBot = 0;
            n.SetRhythm (CRawHead::kHasTuplet, false);
        };
        place (na, beat);
        place (nb, beat + 240);
        // Together with the loop's own step this moves past both notes, so the second one is not
        // taken as the start of another pair.
        ++k;
        SetChanged();
    }
}

void CNotateAsTask::Triplet()
{
    // Groups of three become three even thirds of their span; a last pair spanning a
    // beat becomes a quarter and an eighth of one triplet. Every group is rewritten
    // before the tuplets go in: the inserts move the records.
    std::vector<CTrkBar::TTupletParams> tuplets;
    std::vector<std::pair<int, int>> gaps;
    const auto rewrite = [this] (CBarItem* i, int clock, int index)
    {
        auto& r = Rhythm (i);
        if (i->type == ItemType::kNote)
        {
            auto& note = NoteOf (i);
            for (int h = 0; h < HeadsOf (note); ++h)
            {
                auto& head = note.Head (h);
                // As with the swing eighths, the offset takes up the shift and must be computed
                // from the old clock, before the new one is written. Rests have no heads and skip
                // this.
                head.offsetTime = (int16_t) std::clamp (note.clock + head.offsetTime - clock, -32768, 32767);
            }
        }
        r.clock = clock;
        if (bar != nullptr)
            r.slot = (int16_t) bar->ClockToSlot (clock, false);
        r.SetIndex (index);
        r.SetNumDots (0);
        // Three in the time of two, the ratio all the written places below are based on.
        r.tupletTop = 3;
        r.tupletBot = 2;
        r.SetRhythm (CRawHead::kHasTuplet, true);
    };
    const auto live = [] (const CBarItem* i) { return i != nullptr && !i->IsDeleted(); };
    // The groups are consecutive: five items make a three and a pair, while seven make two threes
    // and leave the last one alone. A group that is skipped is still used up, and its items are
    // not tried in another grouping.
    for (size_t k = 0; k + 1 < collected.size();)
    {
        const size_t n = std::min<size_t> (3, collected.size() - k);
        auto* first = collected[k];
        auto* last = collected[k + n - 1];
        const size_t group = k;
        k += n;
        if (!live (first) || !live (last))
            continue;
        const int start = first->clock;
        const int span = Rhythm (last).GetEndClock() - start;
        if (n == 3)
        {
            if (span <= 0)
                continue;
            // Three notes of the value take twice its length; what is left of the span
            // after them becomes rests.
            const int index = IndexNotAbove (span / 2);
            // A span of 480 gives index 4 and fills all 480, with items at 0, 160 and 320 from the
            // start. A span of 720 gives 360, still index 4, so 480 is filled and the last 240
            // become a gap.
            const int filled = 2 * kValues[index];
            for (size_t j = 0; j < 3; ++j)
                rewrite (collected[group + j], start + (int) j * filled / 3, index);
            if (filled < span)
                gaps.emplace_back (start + filled, start + span);
        }
        else
        {
            if (span != 480 || !IsNote (first) || !IsNote (last))
                continue;
            // The longer value first unless the second note came before the half beat.
            const bool longFirst = last->clock - start >= 240;
            // In a triplet the quarter lasts 320 clocks and the eighth 160. A second note at 240
            // means quarter first, with the second written at 320; one at 120 means eighth first,
            // with the second written at 160.
            rewrite (first, start, longFirst ? 3 : 4);
            rewrite (last, start + (longFirst ? 320 : 160), longFirst ? 4 : 3);
        }
        CTrkBar::TTupletParams params;
        params.voice = voicePass;
        params.staff = staffPass;
        params.clock = start;
        // The slots are read after the rewriting, so they are the new ones. They are kept as plain
        // numbers, which stay valid when the inserts below move the records.
        params.startSlot = first->slot;
        params.endSlot = last->slot;
        tuplets.push_back (params);
        SetChanged();
    }
    for (const auto& params : tuplets)
        if (cell->AddTuplet (params) == nullptr)
            ThrowTaskMemoryError();
    const TStaffVoice pair {staffPass, voicePass};
    for (const auto& [from, to] : gaps)
    {
        if (!cell->FillGapWithRests (pair, from, to, false))
            ThrowTaskMemoryError();
        // They stand as written rests, not as the entry's new ones.
        for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
            if (i->type == ItemType::kRest && i->IsTransient() && i->clock >= from && i->clock < to && pair.Matches ({i->GetStaff(), i->GetVoice()}))
                i->SetTransient (false);
    }
}

void CNotateAsTask::MergeChord()
{
    std::vector<CNote*> notes;
    for (auto* i : collected)
        if (IsNote (i) && i->IsSelected())
            notes.push_back (&NoteOf (i));
    if (notes.size() < 2)
        return;
    // Kept as values because they are needed after the first note has been changed or deleted.
    const int start = notes.front()->clock, chordSlot = notes.front()->slot;
    const auto merged = [&notes] (const CBarItem* i) { return std::find (notes.begin(), notes.end(), i) != notes.end(); };
    const auto mergedSlot = [&notes] (int slot)
    {
        // A slur's far end is known by slot and not by pointer, so this test goes by slot.
        return std::any_of (notes.begin(), notes.end(), [slot] (const CNote* n) { return n->slot == slot; });
    };
    std::vector<TNoteHead> heads;
    int end = start;
    for (auto* n : notes)
        for (int h = 0; h < HeadsOf (*n) && heads.size() < 255; ++h)
        {
            TNoteHead head = n->Head (h);
            // The head's absolute time is kept by expressing it from the chord's start: a note
            // written 240 clocks after the start gets an offset of 240. The chord therefore sounds
            // in the order in which the notes were played.
            const int at = n->clock + head.offsetTime;
            head.offsetTime = (int16_t) std::clamp (at - start, -32768, 32767);
            // Ties into the first note still end at the chord, which stands in its
            // place. A tie between two merged notes goes; one leaving the group now
            // leaves the chord.
            if (n != notes.front())
                head.SetTieIn (false);
            bool tiedOut = false;
            if (head.TieOut())
                if (auto* tie = cell->FindTieFrom (*n, h))
                {
                    int endHead = h;
                    auto* next = cell->FindTiedNextNote (*n, endHead);
                    if (next != nullptr && merged (next))
                        tie->MarkDeleted();
                    else
                    {
                        tie->Ops().SetSlot (*tie, chordSlot);
                        tie->clock = start;
                        tiedOut = true;
                    }
                }
            head.SetTieOut (tiedOut);
            // The end is the latest moment at which a head still sounds, and so the span follows
            // the sound and not the written values. A negative length counts as 0.
            end = std::max (end, at + std::max<int> (0, head.clocks));
            heads.push_back (head);
        }
    // Slurs from or to a merged note start or end at the chord; one that would start and
    // end there goes.
    for (auto* n : notes)
    {
        if (n == notes.front())
            continue;
        if (auto* slur = cell->FindSlurFrom (*n))
        {
            auto& s = static_cast<CTieType&> (*slur);
            // An end in the same measure at the slot of a merged note would make a slur from the
            // chord to itself.
            if (s.endBar == 0 && mergedSlot (s.endSlot))
                slur->MarkDeleted();
            else
            {
                slur->Ops().SetSlot (*slur, chordSlot);
                slur->clock = start;
            }
        }
        CTrkBar* where = nullptr;
        if (auto* slur = cell->FindSlurTo (*n, &where))
        {
            if (where == cell && mergedSlot (slur->slot))
                slur->MarkDeleted();
            else
            {
                // A slur from an earlier measure: that cell is kept for undo first.
                for (int b = curBar - 1; b >= 0 && where != cell; --b)
                    if (score->GetTrkBar (curTrack, b) == where)
                    {
                        // The earlier cell is changed through the slur's end slot, so it has to be
                        // saved before that happens.
                        if (!SaveCells (curTrack, b, curTrack, b))
                            ThrowTaskMemoryError();
                        break;
                    }
                static_cast<CTieType&> (*slur).SetEndSlot (chordSlot);
            }
        }
    }
    CTrkBar* slurIn = nullptr;
    // Asked after the slurs have been moved to the chord's slot and while the first note still
    // stands there, so the answers include slurs taken over from the other notes.
    const bool slurStart = cell->FindSlurFrom (*notes.front()) != nullptr;
    const bool slurEnd = cell->FindSlurTo (*notes.front(), &slurIn) != nullptr;
    // At least 30 clocks, the shortest value in the table, even when the notes hardly sound.
    const int span = std::max (30, end - start);
    int auxiliary = -1; // semitones from the lowest head to the lowest auxiliary one
    if (commandId == cmd::NotateTrill)
    {
        // The tests and the hiding below go by position, so they need the heads from the lowest
        // pitch up.
        std::sort (heads.begin(), heads.end(),
                   [] (const TNoteHead& a, const TNoteHead& b) { return a.pitch < b.pitch; });
        // The two lowest heads stay the written chord; the others are the trill's
        // auxiliary notes: hidden, they still sound as they were played.
        if (heads.size() > 4 && heads[1].pitch < heads[2].pitch && heads[1].pitch < heads[3].pitch)
        {
            // Heads at 60, 60, 62, 62 and 62 give a step of 2; the last three are hidden and the
            // mark further down gets interval 2.
            auxiliary = heads[2].pitch - heads[0].pitch;
            for (size_t h = 2; h < heads.size(); ++h)
                heads[h].SetHidden (true);
        }
    }
    // A written-out turn of five notes shows only its first head.
    if (commandId == cmd::NotateTurn && notes.size() == 5)
        for (size_t h = 1; h < heads.size(); ++h)
            heads[h].SetHidden (true);
    // The chord: the first note's fixed part with the heads, no marks.
    std::vector<uint8_t> bytes ((size_t) CRawNote::kFixedPart + heads.size() * sizeof (TNoteHead), 0);
    // The fixed part is copied while the first note is still intact. Size, head count, marks, beam
    // and slur flags are then set again, because the copied ones describe the old note.
    std::memcpy (bytes.data(), notes.front(), (size_t) CRawNote::kFixedPart);
    auto& chord = *reinterpret_cast<CNote*> (bytes.data());
    chord.size = (uint16_t) bytes.size();
    chord.headCount = (uint8_t) heads.size();
    chord.SetMarkCount (0);
    chord.SetHasBeam (false);
    chord.SetSlurStart (slurStart);
    chord.SetSlurEnd (slurEnd);
    std::memcpy (bytes.data() + CRawNote::kFixedPart, heads.data(), heads.size() * sizeof (TNoteHead));
    SetWritten (chord, span);
    chord.AfterPaste();
    // The notes are marked before the chord is added, since adding may move the records and leave
    // these pointers stale. After this, only their number is used.
    for (auto* n : notes)
        n->MarkDeleted();
    auto* added = cell->AddItem (chord);
    if (added == nullptr)
        ThrowTaskMemoryError();
    const int kind = commandId == cmd::NotateArpeggio ? 31 : commandId == cmd::NotateTrill ? 0 : 6;
    TNoteMark mark{};
    auto& placed = static_cast<CNote&> (*added);
    placed.InitMark (mark, kind, 0, 0, false, CellItems());
    if (commandId == cmd::NotateTrill)
    {
        // The trill's own fields are filled in after InitMark, which prepares the mark for the
        // placed chord.
        mark.trill.numNotes = (uint8_t) std::min<size_t> (255, notes.size());
        if (auxiliary >= 0)
        {
            // The length of each played note, and the step to the auxiliary notes: a
            // half or whole step, else diatonic.
            mark.trill.clocks = (uint8_t) std::clamp (span / (int) notes.size(), 1, 255);
            mark.trill.interval = (uint8_t) (auxiliary == 1 ? 1 : auxiliary == 2 ? 2 : 0);
        }
    }
    if (CNote::AddMark (cell->Items(), &placed, mark) == nullptr)
        ThrowTaskMemoryError();
    SetChanged();
}
} // namespace kantorel
