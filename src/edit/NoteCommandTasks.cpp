/*
 * Applies four kinds of notation edit to items met in a pass over the score: accidentals, dots,
 * conversion of notes to rests, and conversion to grace notes. In each task Setup turns the
 * command into fields, OnItem edits one item in place and sets the shared flag touched, and
 * OnVoiceDone then does the work that concerns the whole cell, such as recalculating accidentals,
 * clocks or beams. OnVoiceDone does nothing unless touched is set, and clears it so the next voice
 * starts fresh. Edits that reach into other cells save those cells before changing them. The last
 * function registers the tasks by name.
 */
#include "edit/NoteCommandTasks.h"

#include "edit/AddIntervalTask.h"
#include "edit/FlipTask.h"
#include "edit/RhythmTasks.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/Note.h"
#include "items/NoteMark.h"
#include "items/Pitch.h"
#include "items/Rest.h"
#include "items/Tie.h"
#include "model/Bar.h"
#include "model/CellItemContext.h"
#include "model/NoteEntry.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "settings/AppearancePrefs.h"
#include "util/CommandIds.h"
#include "widgets/ToolState.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kantorel
{
namespace
{
// Staff types on which accidental commands have no effect.
constexpr int kPercussionStaff = 3, kTablatureStaff = 4;
// Shares the number range of the accidental codes: CodeOf yields it for the command six after
// FirstAccidental, and SetHead then toggles the courtesy accidental instead of setting a fixed
// one.
constexpr int kCautionaryCode = 6;

bool IsPitchedStaff (const CItemContext& ctx)
{
    const int t = ctx.GetStaffType();
    return t != kPercussionStaff && t != kTablatureStaff;
}

int HeadsOf (const CRawNote& note)
{
    // The stored head count is capped by what the record's size can hold, so loops over the heads
    // stay inside the item even if the count is too large.
    return std::min<int> (note.GetHeadCount(), CRawNote::MaxHeads (note.size));
}

// The heads a command works on: the selected ones, or every head when none is.
bool TakesHead (const CRawNote& note, int head)
{
    // The whole chord is scanned before answering for one head. With three heads and only the
    // middle one selected, head 1 gives true and heads 0 and 2 false; with none selected, all
    // three give true.
    for (int i = 0; i < HeadsOf (note); ++i)
        if (note.Head (i).IsSelected())
            return note.Head (head).IsSelected();
    return true;
}

// The accidental that spells the head's pitch at its position: natural, sharp, flat,
// double sharp or double flat against the position's letter; -1 when none does.
int SpellingCode (const TNoteHead& h, int clef, int key)
{
    int keyAcc = 0;
    const int keyPitch = StaffPosToPitch (h.sPos, clef, key, keyAcc);
    // Takes the key signature's alteration back out to get the bare letter's pitch. Where the key
    // sharpens F to 78, natural is 77, so a head at 78 differs by 1 and is spelt with a sharp, and
    // one at 77 differs by 0 and is spelt with a natural.
    const int natural = keyPitch - (keyAcc == kAccSharp ? 1 : keyAcc == kAccFlat ? -1 : 0);
    int diff = (int) h.pitch - natural;
    // Wraps the difference to the nearest octave, so the letter counts and not the register. Pitch
    // 60 against a natural of 71 gives -11, then 7, then 1: a sharp. Adding 18 before the second
    // remainder keeps the value positive, since % in C++ keeps the sign of a negative number.
    diff = ((diff % 12) + 18) % 12 - 6; // -6..5
    return diff < -2 || diff > 2 ? -1 : AlterToAccidental (diff);
}
} // namespace

// ---- accidentals

int CAccidentalTask::CodeOf (int id, int param)
{
    // For this command the accidental comes in param, and values outside sharp to double flat give
    // -1, which makes OnItem skip every note.
    if (id == cmd::DeleteAccidental)
        return param >= kAccSharp && param <= kAccDoubleFlat ? param : -1;
    if (id >= cmd::FirstAccidental && id <= cmd::LastAccidental)
        return id - cmd::FirstAccidental;
    return -1;
}

void CAccidentalTask::Setup (int cmd, int param)
{
    CCruise::Setup (cmd, param);
    code = CodeOf (cmd, param);
    // The tool's cautionary setting counts only for the command that takes its accidental from
    // param; the direct accidental commands set a plain one.
    cautionary = cmd == cmd::DeleteAccidental && ToolState().cautionary != 0;
    followers.clear();
    SetDeselect (false);
    SetRepaintLinearViews();
}

bool CAccidentalTask::SetHead (CRawNote& note, int i, int clef, int key)
{
    auto& h = note.Head (i);
    // The copy is compared with the head at the end, so setting an accidental the head already has
    // returns false and the caller leaves ties, playback and layout alone.
    const TNoteHead before = h;
    if (code == kAccNone)
    {
        note.SetHeadAccidental (i, -1, false, clef, key);
        h.SetLockAcc (false);
    }
    else if (code == kCautionaryCode)
    {
        if (h.Courtesy())
        {
            h.SetCourtesy (false);
            h.SetLockAcc (false);
            // Takes back 12 units of offset but stops at zero, because the field is an unsigned
            // byte: 5 becomes 0, where a plain subtraction would wrap to 249.
            h.accOffset = (uint8_t) std::max (0, h.accOffset - 12);
        }
        else
        {
            // A visible accidental is kept and marked as courtesy. Without one, the spelling is
            // worked out from the pitch, and a head more than two semitones from its letter is
            // left unchanged.
            const int spelt = h.GetAccidental() != kAccNone ? h.GetAccidental() : SpellingCode (h, clef, key);
            if (spelt < 0)
                return false;
            note.SetHeadAccidental (i, spelt, true, clef, key);
        }
    }
    else
        note.SetHeadAccidental (i, code, cautionary, clef, key);
    return std::memcmp (&before, &h, sizeof (TNoteHead)) != 0;
}

std::vector<CAccidentalTask::TTiedHead> CAccidentalTask::TiedHeads (CRawNote& note, int head)
{
    // The tie chain through the head, both ways, found while the pitches still match.
    std::vector<TTiedHead> chain;
    // Walks forward from the head first, then starts again at the same head and walks back. At
    // most 64 links are followed each way, which ends the walk even if the ties form a loop.
    for (const bool forward : {true, false})
    {
        CTrkBar* at = cell;
        CRawNote* current = &note;
        int h = head;
        for (int guard = 0; guard < 64; ++guard)
        {
            if (forward ? !current->Head (h).TieOut() : !current->Head (h).TieIn())
                break;
            CTrkBar* tieCell = at;
            auto* tie =
                forward ? at->FindTieFrom (*current, h, false, &tieCell) : at->FindTieTo (*current, h, &tieCell);
            CTrkBar* nextCell = at;
            int nextHead = h;
            auto* next = forward ? at->FindTiedNextNote (*current, nextHead, &nextCell)
                                 : at->FindTiedPrevNote (*current, nextHead, &nextCell);
            // A link counts only if both the tie and a different note at its far end are found and
            // the head index is valid there; otherwise the chain ends at the last good link.
            if (tie == nullptr || tie->type != ItemType::kTie || next == nullptr || !IsNote (next->type) ||
                next == current || nextHead < 0 || nextHead >= HeadsOf (static_cast<CRawNote&> (*next)))
                break;
            chain.push_back ({nextCell, static_cast<CRawNote*> (next), nextHead, tieCell, static_cast<CTie*> (tie)});
            at = nextCell;
            current = static_cast<CRawNote*> (next);
            h = nextHead;
        }
    }
    return chain;
}

void CAccidentalTask::FollowTies (const TNoteHead& from, const std::vector<TTiedHead>& chain)
{
    // The heads tied to a changed head sound its pitch; the ties carry it too.
    const auto keep = [this] (CTrkBar* c)
    {
        // The current cell is left out because OnVoiceDone recalculates it separately; followers
        // holds only the other cells, each once.
        if (c == nullptr || c == cell)
            return;
        if (!SaveCell (*c))
            ThrowTaskMemoryError();
        if (std::find (followers.begin(), followers.end(), c) == followers.end())
            followers.push_back (c);
    };
    for (const auto& link : chain)
    {
        // Both cells are saved before the head and tie are written, as the tie may be stored in a
        // different cell from the note it leads to.
        keep (link.cell);
        keep (link.tieCell);
        auto& t = link.note->Head (link.head);
        t.pitch = from.pitch;
        t.SetAccidental (from.GetAccidental());
        // Courtesy and lock stay with the head the user changed; the tied heads take only its
        // pitch and accidental.
        t.SetCourtesy (false);
        t.SetLockAcc (false);
        link.note->SetChanged (true);
        link.tie->SetPitch (from.pitch);
    }
}

void CAccidentalTask::OnItem()
{
    if (code < 0 || item == nullptr || cell == nullptr || item->type != ItemType::kNote)
        return;
    auto& note = static_cast<CRawNote&> (*item);
    if (note.IsTablature() || !IsPitchedStaff (CellItems()))
        return;
    bool any = false;
    for (int i = 0; i < HeadsOf (note); ++i)
    {
        if (!TakesHead (note, i))
            continue;
        int clef = 0, key = 0;
        // A head can sit on another staff than its note, so the clef and key come from the note's
        // staff plus the head's offset. A note on staff 0 with a head offset of 1 is read in staff
        // 1's clef.
        cell->GetClefKeyAtClock (note.slot, std::clamp (note.GetStaff() + note.Head (i).GetStaff(), 0, 7), clef, key);
        // Must run before SetHead, which can change the pitch the partner search relies on.
        const auto chain = TiedHeads (note, i);
        if (!SetHead (note, i, clef, key))
            continue;
        FollowTies (note.Head (i), chain);
        AuditionHead (note, i);
        any = true;
    }
    if (!any)
        return;
    note.SetChanged (true);
    touched = true;
    SetChanged();
}

void CAccidentalTask::OnVoiceDone()
{
    if (!touched || cell == nullptr)
        return;
    touched = false;
    cell->RecalcAccidentals();
    Relayout();
    AddCellUpdate (curTrack, curBar);
    // Tied notes can lie in other bars, which the current cell's relayout does not cover, so each
    // such cell is recalculated, compacted, spaced and queued for update here.
    for (auto* c : followers)
    {
        c->RecalcAccidentals();
        c->Compact();
        if (auto* b = c->GetBar())
            b->CalcSpacing (false);
        AddCellUpdate (*c);
    }
    followers.clear();
}

// ---- dots

void CNoteDotTask::Setup (int cmd, int param)
{
    CCruise::Setup (cmd, param);
    // The command's distance from FirstNoteDot is the number of dots, so the first command removes
    // all dots and the fourth sets three.
    dots = std::clamp (cmd - cmd::FirstNoteDot, 0, 3);
    SetDeselect (false);
    SetRepaintLinearViews();
}

void CNoteDotTask::OnItem()
{
    if (item == nullptr || cell == nullptr || (item->type != ItemType::kNote && item->type != ItemType::kRest))
        return;
    auto& r = static_cast<CRawHead&> (*item);
    if (r.GetNumDots() == dots)
        return;
    // Read before the dots change, since the ratio of new to old duration scales the heads below.
    const double before = r.GetDuration();
    FlagBeamAndTuplet (*cell, *item);
    r.SetNumDots (dots);
    const double after = r.GetDuration();
    if (item->type == ItemType::kNote && before > 0)
    {
        auto& note = static_cast<CRawNote&> (*item);
        for (int i = 0; i < HeadsOf (note); ++i)
        {
            auto& h = note.Head (i);
            // Scaling keeps each head's sounding length in proportion to the written one. Going
            // from no dot to one makes the ratio 1.5, so a head of 400 clocks becomes 600. The
            // limits keep at least one clock and fit the 16-bit field.
            h.clocks = (int16_t) std::clamp ((int) std::lround (h.clocks * after / before), 1, 32767);
        }
    }
    item->SetChanged (true);
    touched = true;
    SetChanged();
}

void CNoteDotTask::OnVoiceDone()
{
    if (!touched || cell == nullptr)
        return;
    touched = false;
    AddCellUpdate (curTrack, curBar);
    cell->RecalcClocks();
    cell->Rebeam ({staffPass, voicePass}, voicePass);
    if (Prefs().Space && bar != nullptr)
        bar->CalcSpacing (false);
}

// ---- notes to rests

void CConvertToRestTask::Setup (int cmd, int param)
{
    CCruise::Setup (cmd, param);
    SetDeselect (false);
    SetRepaintLinearViews();
}

void CConvertToRestTask::SaveSpan (int first, int span)
{
    // Clips the range to the score: in a score of five bars, first 3 with span 2 saves bars 3 and
    // 4. A negative span counts as zero.
    const int last = std::min (first + std::max (span, 0), score->GetBars().Count() - 1);
    for (int b = std::max (first, 0); b <= last; ++b)
        if (!SaveTrackBar (curTrack, b))
            ThrowTaskMemoryError();
}

// Removes the slurs, ties, glissandos and bends attached to the note, which would otherwise refer
// to a note that has become a rest. The search loops have fixed limits, so they end even if a
// search keeps returning the same item.
void CConvertToRestTask::RemovePartners (CRawNote& note)
{
    // Each partner is deleted in its own cell's context; the cells its ends reach are
    // saved first.
    const auto remove = [this] (CBarItem* found, CTrkBar* owner)
    {
        if (found == nullptr || owner == nullptr)
            return false;
        const CCellItemContext ctx (*owner);
        SaveSpan (owner->GetIndex(), found->Ops().GetBarSpan (*found, ctx));
        found->Ops().Delete (*found, ctx);
        if (!found->IsDeleted())
            found->MarkDeleted();
        return true;
    };
    for (int guard = 0; guard < 8; ++guard)
    {
        // Reset for every search, because the search may point it at another cell, and remove
        // needs the cell that holds the item.
        CTrkBar* owner = cell;
        if (!remove (cell->FindSlurFrom (note, &owner), owner))
            break;
    }
    for (int guard = 0; guard < 8; ++guard)
    {
        CTrkBar* owner = cell;
        if (!remove (cell->FindSlurTo (note, &owner), owner))
            break;
    }
    for (int h = 0; h < HeadsOf (note); ++h)
    {
        if (note.Head (h).TieOut())
        {
            CTrkBar* owner = cell;
            if (auto* tie = cell->FindTieFrom (note, h, false, &owner))
                SaveSpan (curBar, tie->Ops().GetBarSpan (*tie, CellItems()));
            cell->RemoveTieOut (note, h);
        }
        if (note.Head (h).TieIn())
        {
            CTrkBar* owner = cell;
            // An incoming tie starts in its owner's bar and ends here, so the bars between are
            // saved: from bar 4 to current bar 5 the span is 1, covering both.
            if (cell->FindTieTo (note, h, &owner) != nullptr && owner != nullptr)
                SaveSpan (owner->GetIndex(), curBar - owner->GetIndex());
            cell->RemoveTieIn (note, h);
        }
        for (int guard = 0; guard < 4; ++guard)
        {
            CTrkBar* owner = cell;
            // Each round removes the first line found, trying glissandos before bends and outgoing
            // before incoming, then starts over until none is left.
            auto* line = cell->FindGlissandoFrom (note, h, &owner);
            if (line == nullptr)
                line = cell->FindGlissandoTo (note, h, &owner);
            if (line == nullptr)
                line = cell->FindBendFrom (note, h, &owner);
            if (line == nullptr)
                line = cell->FindBendTo (note, h, &owner);
            if (!remove (line, owner))
                break;
        }
    }
}

void CConvertToRestTask::OnItem()
{
    if (item == nullptr || cell == nullptr || item->type != ItemType::kNote)
        return;
    auto& note = static_cast<CRawNote&> (*item);
    if (note.IsGrace())
        return;
    // Has to come while the item is still a note, since the searches use its heads and their tie
    // flags.
    RemovePartners (note);
    FlagBeamAndTuplet (*cell, note);

    // The rest: the note's rhythm part, at the middle of the staff, with the marks a rest
    // may carry. It is smaller than the note, so it is written over it; the record keeps
    // the note's size until the cell is compacted.
    alignas (8) uint8_t scratch[kMaxItemSize] = {};
    // Building in a separate buffer leaves the note's marks readable until they have been copied
    // over; writing straight into the item could overwrite them.
    std::memcpy (scratch, &note, sizeof (CRawHead));
    auto& rest = *reinterpret_cast<CRest*> (scratch);
    rest.type = ItemType::kRest;
    rest.size = (decltype (rest.size)) CRest::kFixedPart;
    rest.sPos = 0;
    rest.lineFlags = 0;
    rest.SetMarkCount (0);
    rest.SetRhythm (CRawHead::kIsRhythmic, false);
    rest.SetRhythm (CRawHead::kShiftDotsRight, false);
    rest.SetTremoloBeam (false);
    for (int i = 0; i < note.GetMarkCount(); ++i)
        if (const auto* mark = note.GetMark (i); mark != nullptr && !mark->IsDeleted())
            rest.AppendMark (*mark, kMaxItemSize);
    // Read before the copy, which overwrites the size field with the rest's smaller size. Putting
    // it back keeps the step to the next item right: a rest of 40 bytes in a record of 96 still
    // counts as 96.
    const int stored = note.size;
    const int length = std::min<int> (rest.size, stored);
    std::memcpy (item, scratch, (size_t) length);
    item->size = (decltype (item->size)) stored;
    item->SetChanged (true);
    if (cell->UsesOtherVoice (item->GetStaffVoice()))
        cell->OffsetRestForVoices (*item);
    touched = true;
    SetChanged();
}

void CConvertToRestTask::OnVoiceDone()
{
    if (!touched || cell == nullptr)
        return;
    touched = false;
    // Closes the gap left behind each shorter rest before the items are updated and laid out.
    cell->Compact();
    cell->UpdateChangedItems (1);
    cell->RecalcAccidentals();
    Relayout();
    AddCellUpdate (curTrack, curBar);
}

// ---- grace notes

void CGraceNoteTask::Setup (int cmd, int param)
{
    CCruise::Setup (cmd, param);
    SetDeselect (false);
    SetRepaintLinearViews();
}

void CGraceNoteTask::OnItem()
{
    if (item == nullptr || cell == nullptr || item->type != ItemType::kNote)
        return;
    auto& note = static_cast<CNote&> (*item);
    const bool slashed = commandId == cmd::NotateGraceNotes;
    if (note.IsGrace())
    {
        // The flag stores the absence of a slash, hence the inverted test: a note already in the
        // wanted form is left untouched. An existing grace note only has its slash switched.
        if (note.HasFlag (CRawNote::kNoGraceSlash) == !slashed)
            return;
        note.SetFlag (CRawNote::kNoGraceSlash, !slashed);
    }
    else
    {
        // Out of the beam and the tuplet of the main notes; grace notes take no time.
        FlagBeamAndTuplet (*cell, note);
        note.SetHasBeam (false);
        note.SetRhythm (CRawHead::kHasTuplet, false);
        note.tupletTop = note.tupletBot = 0;
        note.SetRhythm (CRawHead::kIsGrace, true);
        note.SetFlag (CRawNote::kNoGraceSlash, !slashed);
        note.SetScale (std::clamp (NoteEntry().graceSize, 25, 100));
        // Voices 0 to 3 get stems up, the others stems down.
        note.SetStemUp (note.GetVoice() < 4);
        if (note.GetIndex() < 2)
            note.SetIndex (2);
        // It sounds just before its place: its whole length and one clock more.
        for (int i = 0; i < HeadsOf (note); ++i)
        {
            auto& h = note.Head (i);
            // A head of 60 clocks starts 61 clocks early, so it ends one clock before the note's
            // place. The lower limit fits the 16-bit field, and the longest length, 32767, lands
            // exactly on it.
            h.offsetTime = (int16_t) std::max (-(h.clocks + 1), -32768);
        }
        note.AfterPaste();
        cell->LayoutTies (note, false);
    }
    note.SetChanged (true);
    touched = true;
    SetChanged();
}

void CGraceNoteTask::OnVoiceDone()
{
    if (!touched || cell == nullptr)
        return;
    touched = false;
    cell->UpdateChangedItems (1);
    Relayout();
    AddCellUpdate (curTrack, curBar);
}

void InstallNoteCommandTasks (
    const std::function<void (const juce::String& taskName, TEditTaskMaker maker)>& setTaskMaker)
{
    // Calling an empty std::function throws, so without a receiver nothing is registered.
    if (!setTaskMaker)
        return;
    setTaskMaker ("CFlipTask", StartedTask<CFlipTask>);
    setTaskMaker ("CAddIntervalTask", StartedTask<CAddIntervalTask>);
    setTaskMaker ("CAccidentalTask", StartedTask<CAccidentalTask>);
    setTaskMaker ("CNoteDotTask", StartedTask<CNoteDotTask>);
    setTaskMaker ("CConvertToRestTask", StartedTask<CConvertToRestTask>);
    setTaskMaker ("CGraceNoteTask", StartedTask<CGraceNoteTask>);
}
} // namespace kantorel
