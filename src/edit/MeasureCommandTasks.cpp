/*
 * Runs the Measures menu's commands on a score as undoable tasks. Start notes the command and
 * opens the task, RunDialog (measure numbers alone) gathers the user's choice into a record, and
 * Execute changes the score. An Execute first works out which measures or cells it applies to and
 * leaves early when it finds nothing to do. Otherwise it saves the state it will touch, throws the
 * memory error if that fails, edits, and then marks the task changed and the view for repainting.
 * Saving has to come before the first edit, since undo relies on the saved state.
 * InstallMeasureCommandTasks registers the tasks by name.
 */
#include "edit/MeasureCommandTasks.h"

#include "edit/EditState.h"
#include "items/RawHead.h"
#include "edit/MeasureNumberDlg.h"
#include "items/ItemOps.h"
#include "items/Jumper.h"
#include "items/ItemTypes.h"
#include "model/Bar.h"
#include "model/Line.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "util/CommandIds.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <set>

namespace kantorel
{
namespace
{
// The break kinds a measure ends with.
constexpr int kNoBreak = 0, kPageBreak = 1, kSystemBreak = 2, kOwnSystem = 3;
// The count of a made system is stored through a cast to uint8_t, so a larger one would wrap: 256
// would become 0, which means no made system.
constexpr int kMostInSystem = 255;

// Brings an index into 0 to count - 1. The inner max keeps the upper bound from falling below the
// lower one, which std::clamp does not allow. An empty list gives 0, which is no valid index, so
// callers check for emptiness first.
int Clamped (int v, int count) { return std::clamp (v, 0, std::max (count - 1, 0)); }

// The selected cells, else the current one; false when the score has none.
bool CommandCells (const CScore& s, int& t0, int& b0, int& t1, int& b1)
{
    // CommandBars fills b0 and b1 here, so what follows settles just the tracks.
    if (s.GetTracks().IsEmpty() || ! CommandBars (s, b0, b1))
        return false;
    const auto& sel = s.GetSelection();
    // The track range counts only together with a measure range. Measures selected without tracks
    // keep their range from CommandBars and take the current track.
    if (sel.firstTrack >= 0 && sel.firstTrack != CSelection::kNone && sel.lastTrack >= sel.firstTrack
        && sel.firstBar != CSelection::kNone && sel.lastBar >= sel.firstBar)
    {
        t0 = Clamped (sel.firstTrack, s.GetTracks().Count());
        t1 = Clamped (sel.lastTrack, s.GetTracks().Count());
    }
    else
        t0 = t1 = Clamped (s.GetCurrentPos().track, s.GetTracks().Count());
    return true;
}
} // namespace

// Clamps both ends, because a selection or current position may lie past the last measure: with 8
// measures, a selection of 6 to 11 gives 6 to 7. The outputs stay untouched when the result is
// false.
bool CommandBars (const CScore& s, int& first, int& last)
{
    if (s.GetBars().IsEmpty())
        return false;
    const auto& sel = s.GetSelection();
    if (sel.firstBar != CSelection::kNone && sel.firstBar >= 0 && sel.lastBar >= sel.firstBar)
    {
        first = Clamped (sel.firstBar, s.GetBars().Count());
        last = Clamped (sel.lastBar, s.GetBars().Count());
    }
    else
        first = last = Clamped (s.GetCurrentPos().bar, s.GetBars().Count());
    return true;
}

// ---- breaks

bool CBreakTask::Start (CScore* document, const juce::String& taskName, int cmd, int)
{
    command = cmd;
    auto shown = taskName;
    // The parameter cmd does not get in the way of cmd::Lock: a name before :: is looked up among
    // namespaces and types, not variables.
    if (cmd == cmd::Lock)
        shown = "Lock Measure Spacing";
    else if (cmd == cmd::Unlock)
        shown = "Unlock Measure Spacing";
    return Begin (document, shown);
}

std::vector<int> CBreakTask::Split (std::vector<int> counts, int line, int firstBar, int bar)
{
    if (line < 0 || line >= (int) counts.size())
        return {};
    const int k = bar - firstBar + 1; // measures kept on the system
    const int n = counts[(size_t) line];
    // k equal to n means the measure already ends its system; k below 1 means it lies before the
    // system.
    if (k < 1 || k >= n)
        return {};
    counts[(size_t) line] = k;
    counts.insert (counts.begin() + line + 1, n - k);
    return counts;
}

std::vector<int> CBreakTask::Combine (std::vector<int> counts, int line)
{
    if (line < 0 || line + 1 >= (int) counts.size())
        return {};
    counts[(size_t) line] += counts[(size_t) line + 1];
    counts.erase (counts.begin() + line + 1);
    return counts;
}

void CBreakTask::Execute()
{
    int first = 0, last = 0;
    if (score == nullptr || score->IsEmpty() || ! CommandBars (*score, first, last))
        return;
    switch (command)
    {
        case cmd::SystemBreakAfterMeasure: SetKind (kSystemBreak, last, 0); break;
        case cmd::PageBreakAfterMeasure: SetKind (kPageBreak, last, 0); break;
        // Measures 3 to 6 give a count of 4, starting at measure 3. The other two breaks go after
        // the last selected measure and need no count.
        case cmd::MakeIntoASystem: SetKind (kOwnSystem, first, std::min (last - first + 1, kMostInSystem)); break;
        case cmd::SplitSystemAfterMeasure: SplitOrCombine (true); break;
        case cmd::CombineWithNextSystem: SplitOrCombine (false); break;
        case cmd::Lock: SetLocked (true); break;
        case cmd::Unlock: SetLocked (false); break;
        default: break;
    }
}

void CBreakTask::SetKind (int kind, int b, int count)
{
    // The break lands where the measure operation puts it: on the last measure of a
    // multi-measure rest.
    int at = b;
    if (const auto& bar = score->GetBars()[b]; bar.multiBarAmount > 1)
        at = std::min (b + bar.multiBarAmount - 1, score->GetBars().Count() - 1);
    const auto& target = score->GetBars()[at];
    // Compares with what the command would leave behind, so that repeating a command adds no undo
    // step. For a made system the later measures of the run must also be free of breaks and of
    // runs of their own.
    bool same = target.lineBreak == kind && target.makeSystem == (kind == kOwnSystem ? count : 0);
    if (kind == kOwnSystem)
        for (int i = at + 1; i < std::min (at + count, score->GetBars().Count()); ++i)
            same = same && score->GetBars()[i].lineBreak == kNoBreak && score->GetBars()[i].makeSystem == 0;
    if (same)
        return;
    if (! SaveAll())
        ThrowTaskMemoryError();
    // Takes b, not at: the shift to the end of a multi-measure rest is the operation's own, and at
    // serves the comparison above.
    score->SetBreak (kind, Clamped (score->GetCurrentPos().track, score->GetTracks().Count()), b, count);
    SetChanged();
    SetRepaintAll();
}

void CBreakTask::SplitOrCombine (bool split)
{
    // Scroll view has no systems to split or join.
    if (score->IsScrollView() || score->GetLines().IsEmpty())
        return;
    const int b = Clamped (score->GetCurrentPos().bar, score->GetBars().Count());
    const auto* owner = score->GetBars()[b].GetLine();
    if (owner == nullptr)
        return;
    const int line = owner->GetIndex();
    std::vector<int> counts;
    for (const auto& l : score->GetLines())
        counts.push_back (l.numBars);
    // A split after a multi-measure rest falls after its last measure.
    int at = b;
    if (const int n = score->GetBars()[b].multiBarAmount; n > 1)
        at = std::min (b + n - 1, score->GetBars().Count() - 1);
    // Worked out before saving, so a refused split or combine leaves neither a change nor an undo
    // step.
    const auto changed = split ? Split (counts, line, owner->firstBar, at) : Combine (counts, line);
    if (changed.empty())
        return;
    if (! SaveAll())
        ThrowTaskMemoryError();
    // The marks change before the systems are set again. UnmarkBetween in particular still needs
    // both old systems in the line list to find where they meet.
    if (split)
        MarkSplit (at);
    else
        UnmarkBetween (line);
    score->SetSystemBreaks (true, changed);
    // Comes after the new counts are in force, because it reads the joined system from the line
    // list.
    if (! split)
        HoldCombined (line, changed);
    SetChanged();
    SetRepaintAll();
}

void CBreakTask::MarkSplit (int at)
{
    // The measure keeps the split, so that breaking the systems again ends one there; a
    // run made into a system that went on past it is made into two, parted there.
    score->GetBars()[at].SetFlag (CBar::kSplitSystem, true);
    // Walks back to the nearest measure that starts a made system and stops there, whether or not
    // its run reaches the split.
    for (int s = at; s >= 0; --s)
    {
        auto& start = score->GetBars()[s];
        if (start.makeSystem == 0)
            continue;
        const int end = std::min (s + start.makeSystem, score->GetBars().Count()); // the first measure after the run
        // A run of 6 from measure 4 has its end at 10. Split after measure 6, it becomes a run of
        // 3 from measure 4 and a run of 3 from measure 7. A run that ends at or before the split
        // stays as it is. The test also guarantees that measure at + 1 exists.
        if (end - 1 > at)
        {
            start.makeSystem = (uint8_t) (at - s + 1);
            auto& rest = score->GetBars()[at + 1];
            rest.lineBreak = kOwnSystem;
            rest.makeSystem = (uint8_t) (end - at - 1);
        }
        break;
    }
}

// Needs a system after this one; Combine has already refused the last system by returning no
// counts.
void CBreakTask::UnmarkBetween (int line)
{
    // The breaks that hold the two systems apart go: a split or a system or page break at
    // the end of this one, and spans made into a system that start in either.
    const auto& here = score->GetLines()[line];
    const auto& next = score->GetLines()[line + 1];
    const int end = std::min (next.firstBar + next.numBars, score->GetBars().Count());
    for (int i = here.firstBar; i < end; ++i)
    {
        auto& bar = score->GetBars()[i];
        // A run starting in either system could force a break inside the joined one, so its start
        // and length are cleared together.
        if (bar.makeSystem > 0 || bar.lineBreak == kOwnSystem)
            bar.lineBreak = bar.makeSystem = 0;
    }
    if (auto* lastBar = score->GetBar (next.firstBar - 1); lastBar != nullptr)
    {
        lastBar->lineBreak = kNoBreak;
        lastBar->SetFlag (CBar::kSplitSystem, false);
    }
}

void CBreakTask::HoldCombined (int line, const std::vector<int>& counts)
{
    // Breaking the systems again by width alone may part the joined measures: then they
    // are made into one system, which keeps them together.
    const auto& joined = score->GetLines()[line];
    // Copied out because breaking the systems below rebuilds the layout this reference looks into.
    const int first = joined.firstBar, n = joined.numBars;
    if (n < 2 || n > kMostInSystem)
        return;
    // A trial run: the systems are broken by width to see whether the joined measures would stay
    // together. The line at the end puts the wanted counts back whatever the outcome.
    score->BreakSystems (false);
    const auto* a = score->GetBars()[first].GetLine();
    // Systems hold consecutive measures, so when the first and last measure share one, those
    // between them do too.
    const bool together = a != nullptr && a == score->GetBars()[first + n - 1].GetLine();
    if (! together)
    {
        score->GetBars()[first].lineBreak = kOwnSystem;
        score->GetBars()[first].makeSystem = (uint8_t) n;
    }
    score->SetSystemBreaks (true, counts);
}

void CBreakTask::SetLocked (bool on)
{
    int first = 0, last = 0;
    // The result needs no check, since Execute has already found that the score has measures.
    CommandBars (*score, first, last);
    bool any = false;
    // One measure in the other state is enough to go on. If the whole range already has the wanted
    // state, no undo step is made.
    for (int b = first; b <= last; ++b)
        any = any || score->GetBars()[b].GetFlag (CBar::kLocked) != on;
    if (! any)
        return;
    if (! SaveBars (first, last))
        ThrowTaskMemoryError();
    for (int b = first; b <= last; ++b)
        score->GetBars()[b].SetFlag (CBar::kLocked, on);
    SetChanged();
    SetRepaintAll();
}

// ---- rests

bool CFillRestsTask::Start (CScore* document, const juce::String& taskName, int, int)
{
    return Begin (document, taskName);
}

// Collects the voices with gaps in each cell before touching it, fills them, and lays out the
// measures once the cells are done.
void CFillRestsTask::Execute()
{
    int t0 = 0, b0 = 0, t1 = 0, b1 = 0;
    if (score == nullptr || score->IsEmpty() || ! CommandCells (*score, t0, b0, t1, b1))
        return;
    constexpr int kKeepRests = 32767; // no rest is replaced: only the gaps are filled
    constexpr int kMaxGaps = 128;
    std::array<int, kMaxGaps> starts {}, ends {};
    for (int t = t0; t <= t1; ++t)
        for (int b = b0; b <= b1; ++b)
        {
            auto* cell = score->GetTrkBar (t, b);
            if (cell == nullptr || ! cell->HasBuffer())
                continue;
            // The staff and voice pairs the cell's notes and rests use.
            std::set<std::pair<int, int>> pairs;
            // The pairs are gathered first because filling inserts items into the list walked
            // here. A cell without notes and rests yields no pairs and is passed over.
            for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
                if (i->type == ItemType::kNote || i->type == ItemType::kRest)
                {
                    const auto sv = i->Ops().GetStaffVoice (*i);
                    pairs.insert ({ sv.staff, sv.voice });
                }
            std::vector<TStaffVoice> gapped;
            for (const auto& [s, v] : pairs)
            {
                const int gaps = cell->FindRestGaps ({ s, v }, starts.data(), ends.data(), kMaxGaps, kKeepRests);
                for (int k = 0; k < gaps; ++k)
                    if (ends[(size_t) k] - starts[(size_t) k] > 1)
                    {
                        gapped.push_back ({ s, v });
                        break;
                    }
            }
            if (gapped.empty())
                continue;
            // The layout is kept whole once: the measures are spaced again afterwards.
            if ((! IsChanged() && ! SaveAll()) || ! SaveCell (*cell))
                ThrowTaskMemoryError();
            for (const auto pair : gapped)
            {
                if (! cell->FillWithRests (pair, kKeepRests, false, true))
                    ThrowTaskMemoryError();
                cell->Rebeam (pair, pair.voice);
            }
            // Clocks and used voices belong to the cell as a whole, so they are brought up to date
            // after its last voice is filled.
            cell->RecalcClocks();
            cell->CountUsedVoices();
            AddCellUpdate (t, b);
            SetChanged();
        }
    if (! IsChanged())
        return;
    // The measures take the room of their new rests (a locked one keeps its spacing).
    for (int b = b0; b <= b1; ++b)
        if (! score->GetBars()[b].GetFlag (CBar::kLocked))
            score->RelayoutBarSystem (b);
    SetRepaintAll();
}

// ---- justification

bool CJustifyTask::Start (CScore* document, const juce::String& taskName, int, int)
{
    return Begin (document, taskName);
}

// Locked measures are skipped one by one, and a range in which each measure is locked ends before
// anything is saved.
void CJustifyTask::Execute()
{
    int first = 0, last = 0;
    if (score == nullptr || score->IsEmpty() || ! CommandBars (*score, first, last))
        return;
    bool any = false;
    for (int b = first; b <= last; ++b)
        any = any || ! score->GetBars()[b].GetFlag (CBar::kLocked);
    if (! any)
        return;
    // Spacing moves the items too, so the cells of the range are saved across the tracks as well
    // as the layout.
    if (! SaveAll() || ! SaveRange (0, first, score->GetTracks().Count() - 1, last))
        ThrowTaskMemoryError();
    // A set, so a system with several of the measures is laid out once, after their widths are
    // known.
    std::set<int> systems;
    for (int b = first; b <= last; ++b)
    {
        auto& bar = score->GetBars()[b];
        if (bar.GetFlag (CBar::kLocked))
            continue;
        // The spacing the contents ask for, and every item placed on it again.
        bar.CalcSpacing (true);
        // Replaces the width the measure had before with the one just calculated.
        bar.userWidth = bar.bcWidth;
        if (const auto* line = bar.GetLine(); line != nullptr)
            systems.insert (line->GetIndex());
    }
    if (score->IsScrollView())
        score->RelinkSystems();
    else
        for (const int l : systems)
            if (auto* line = score->GetLines().GetAt (l))
                line->Relayout();
    SetChanged();
    SetRepaintAll();
}

// ---- measure numbers

TMeasureCommandHooks& MeasureCommandHooks()
{
    // One shared instance, built at the first call and returned by reference, so a hook set
    // anywhere applies to later dialogs.
    static TMeasureCommandHooks hooks;
    return hooks;
}

namespace
{
// Gives the letter the alphabet starts from, in the case of startChar. A value that is not a
// capital counts as lower case.
int StartBase (int startChar) { return startChar >= 'A' && startChar <= 'Z' ? 'A' : 'a'; }
} // namespace

// Turns the stored record into values the dialog can show, limiting those out of range. The record
// holds an offset, not the number itself: with numberOffset 4 and counted 7 the dialog shows 12.
TMeasureNumberChoice ReadMeasureNumberChoice (const CBarNumber& n, int counted)
{
    TMeasureNumberChoice c;
    c.showType = n.showType <= 4 ? n.showType : 4;
    c.interval = std::max<int> (n.interval, 1);
    c.number = n.numberOffset + counted + 1;
    c.letters = n.UsesChar();
    c.smallLetters = StartBase (n.startChar) == 'a';
    c.doubleUp = n.DoublesUp();
    if (n.prefix0 > 0)
    {
        c.prefix = juce::String::charToString ((juce::juce_wchar) n.prefix0);
        if (n.prefix1 > 0)
            c.prefix += juce::String::charToString ((juce::juce_wchar) n.prefix1);
    }
    c.track = n.track;
    c.position = std::min (n.Position(), 2);
    c.enclosed = n.ShowsEnclosure();
    return c;
}

// The reverse of ReadMeasureNumberChoice, and it must be given the same counted value: 12 with
// counted 7 is stored as offset 4 again. Values are limited to what the dialog allows and the
// narrow record fields can hold. Fields the choice does not cover keep what the record had.
void WriteMeasureNumberChoice (const TMeasureNumberChoice& c, int counted, CBarNumber& n)
{
    n.showType = (uint8_t) std::clamp (c.showType, 0, 4);
    n.interval = (int16_t) std::clamp (c.interval, 1, 999);
    n.numberOffset = (int16_t) std::clamp (c.number - counted - 1, -32768, 32767);
    n.SetUseChar (c.letters);
    // The letter numbering starts at keeps its place in the alphabet.
    const int letter = std::clamp (n.startChar - StartBase (n.startChar), 0, 25);
    n.startChar = (uint8_t) ((c.smallLetters ? 'a' : 'A') + letter);
    n.SetDoubleUp (c.doubleUp);
    // Prefix characters are printable ASCII; anything else ends the prefix.
    const auto printable = [] (juce::juce_wchar ch) { return ch >= 0x21 && ch <= 0x7e; };
    const auto p0 = c.prefix.length() > 0 ? c.prefix[0] : 0, p1 = c.prefix.length() > 1 ? c.prefix[1] : 0;
    n.prefix0 = printable (p0) ? (int8_t) p0 : 0;
    // A second character stands only behind a valid first one, matching the reader, which ignores
    // prefix1 when prefix0 is empty.
    n.prefix1 = n.prefix0 != 0 && printable (p1) ? (int8_t) p1 : 0;
    // The inner clamp keeps the last row between 0 and 255, so the bound stays valid with no
    // tracks and the result fits the byte.
    n.track = (uint8_t) std::clamp (c.track, 0, std::clamp (c.trackCount - 1, 0, 255));
    n.SetPosition (std::clamp (c.position, 0, 2));
    n.SetShowEnclosure (c.enclosed);
}

bool CMeasureNumberTask::Start (CScore* document, const juce::String& taskName, int cmd, int)
{
    command = cmd;
    return Begin (document, taskName);
}

// Prepares the record Execute will write, leaving the score itself alone, so cancelling has
// nothing to undo.
bool CMeasureNumberTask::RunDialog()
{
    if (score == nullptr || score->IsEmpty())
        return false;
    const int b = Clamped (score->GetCurrentPos().bar, score->GetBars().Count());
    auto& here = score->GetBars()[b];
    // The measure's own record comes first; otherwise its bar field leads to the measure whose
    // record numbers it. The index is checked before use, and -1 means that no record is in force.
    int inForce = here.GetBarNumber() != nullptr ? b : -1;
    if (inForce < 0 && here.bar >= 0 && here.bar < score->GetBars().Count() && score->GetBars()[here.bar].GetBarNumber() != nullptr)
        inForce = here.bar;
    if (command == cmd::EditMeasureNumber)
    {
        // The page view edits the record that numbers the measure.
        if (inForce < 0)
            return false;
        target = inForce;
    }
    else
        target = b;
    insert = score->GetBars()[target].GetBarNumber() == nullptr;
    auto& n = *reinterpret_cast<CBarNumber*> (record.data());
    if (inForce >= 0)
    {
        const auto* source = score->GetBars()[inForce].GetBarNumber();
        // The copy is limited to the record buffer, and the size is then set to the fixed one,
        // whatever the source had. A copy keeps the font and other settings the dialog does not
        // offer.
        std::memcpy (record.data(), source, (size_t) std::min<int> (source->size, (int) record.size()));
        n.SetSize (CBarNumber::kSize);
    }
    else
    {
        n.Init (kUnplacedContext);
        n.font = score->GetScoreFont (CScore::kBarNumFont);
    }
    n.clock = 0;
    // Counted at the target, not the current measure, because the offset is relative to the
    // measure that holds the record.
    const int counted = score->GetBars()[target].actualNumber;
    choice = ReadMeasureNumberChoice (n, counted);
    choice.trackCount = score->GetTracks().Count();
    choice.canRemove = ! insert;
    const auto& run = MeasureCommandHooks().runMeasureNumberDialog;
    // A dialog hook that is not set counts as cancel.
    if (! run || ! run (choice))
        return false;
    // Removal is possible only where the target had its own record, even if the dialog answers
    // otherwise.
    choice.remove = choice.remove && choice.canRemove;
    WriteMeasureNumberChoice (choice, counted, n);
    return true;
}

void CMeasureNumberTask::Execute()
{
    if (score == nullptr || target < 0 || target >= score->GetBars().Count())
        return;
    auto& bar = score->GetBars()[target];
    const auto& n = *reinterpret_cast<const CBarNumber*> (record.data());
    // An edit that leaves the record the same byte for byte makes no undo step. A new record skips
    // this test, since there is nothing to compare it with.
    if (! insert && ! choice.remove)
        if (const auto* old = bar.GetBarNumber(); old != nullptr && old->size == n.size
            && std::memcmp (old, &n, (size_t) n.size) == 0)
            return;
    if (! SaveAll() || ! SaveBar (target))
        ThrowTaskMemoryError();
    if (choice.remove)
        score->GetBars()[target].RemoveBarNumber();
    else if (score->GetBars()[target].ReplaceBarNumber (n) == nullptr)
        ThrowTaskMemoryError();
    // The record affects the measures after it too, so the whole score is numbered again.
    score->Renumber();
    SetChanged();
    SetRepaintAll();
}

// ---- bar lines

int CBarlineTask::RightType (int cmd)
{
    // FirstBarline + 4 gives 3, the end repeat. Type 2, the start repeat, is missing because it
    // belongs on a measure's left side; Execute picks it from where the press was.
    switch (cmd - cmd::FirstBarline)
    {
        case 1: return 0; // standard
        case 2: return 1; // thin double
        case 3: return 4; // final (thin, thick)
        case 4: return 3; // end repeat
        case 5: return 5; // dotted
        case 6: return 6; // invisible (shown on screen with the invisibles)
        case 7: return 7; // thick, thin
        case 8: return 8; // thick
        default: return -1;
    }
}

const std::array<CBarlineTask::TKind, 8>& CBarlineTask::MenuKinds()
{
    // The command offsets must stay in step with the cases of RightType, which turns the chosen
    // one into a type.
    static const std::array<TKind, 8> kinds { { { cmd::FirstBarline + 1, "Single Bar Line" },
                                                { cmd::FirstBarline + 2, "Double Bar Line" },
                                                { cmd::FirstBarline + 3, "Final Bar Line" },
                                                { cmd::FirstBarline + 4, "Repeat Bar Line" },
                                                { cmd::FirstBarline + 5, "Dotted Bar Line" },
                                                { cmd::FirstBarline + 6, "Invisible Bar Line" },
                                                { cmd::FirstBarline + 7, "Thick-Thin Bar Line" },
                                                { cmd::FirstBarline + 8, "Thick Bar Line" } } };
    return kinds;
}

bool CBarlineTask::Start (CScore* document, const juce::String& taskName, int cmd, int)
{
    command = cmd;
    return Begin (document, taskName);
}

// Picks the bar line nearest the press. With measure 5 current and a press at slot 200, a double
// bar line goes to the right of measure 4, but a repeat becomes a start repeat at the left of
// measure 5.
void CBarlineTask::Execute()
{
    const int type = RightType (command);
    if (score == nullptr || score->IsEmpty() || type < 0)
        return;
    constexpr int kEndRepeatType = 3, kStartRepeatType = 2;
    const int b = Clamped (score->GetCurrentPos().bar, score->GetBars().Count());
    const auto& press = EditState().pressPos;
    // A press in another measure does not count, so the command then applies to the current
    // measure's right side.
    const bool firstHalf = press.bar == b && press.slot < 512;
    int at = b;
    const bool startRepeat = type == kEndRepeatType && firstHalf;
    if (startRepeat)
    {
        if (score->GetBars()[b].GetLeftType() == kStartRepeatType)
            return;
    }
    else
    {
        // The measure before is taken only on the same system. At the start of a system its bar
        // line stands at the end of the system above, away from the press, so the measure's own
        // right one is used.
        if (firstHalf && b > 0 && score->GetBars()[b - 1].GetLine() == score->GetBars()[b].GetLine())
            at = b - 1;
        // A multi-measure rest ends at its last measure.
        if (const int n = score->GetBars()[at].multiBarAmount; n > 1)
            at = std::min (at + n - 1, score->GetBars().Count() - 1);
        auto& bar = score->GetBars()[at];
        // An end repeat is a bar line type together with a jump item; if the item is missing, the
        // command still goes on to add it.
        if (bar.GetRightType() == type && (type != kEndRepeatType || bar.FindEndRepeat() != nullptr))
            return;
    }
    // Linking the jumps writes the jump items of every measure.
    if (! SaveAll() || ! SaveBars (0, score->GetBars().Count() - 1))
        ThrowTaskMemoryError();
    auto& bar = score->GetBars()[at];
    if (startRepeat)
        bar.SetLeftType (kStartRepeatType);
    else
    {
        // The old jump item goes before the new kind is set. Otherwise a plain bar line would
        // still repeat, or a new end repeat would stand beside the old one.
        if (bar.GetRightType() == kEndRepeatType || bar.FindEndRepeat() != nullptr)
            bar.RemoveJumperOfKind (CJumper::kEndRepeat);
        if (type == kEndRepeatType)
        {
            if (! bar.AddEndRepeat())
                ThrowTaskMemoryError();
        }
        else
            bar.SetRightType (type);
    }
    // The jumps are linked again once the bar lines and their jump items are final.
    score->LinkJumps();
    score->Renumber();
    score->RelayoutBarSystem (at);
    SetChanged();
    SetRepaintAll();
}

void InstallMeasureCommandTasks (const std::function<void (const juce::String& taskName, TEditTaskMaker maker)>& setTaskMaker)
{
    auto& hooks = MeasureCommandHooks();
    // A dialog hook set earlier is kept, so a caller can supply its own before installing.
    if (! hooks.runMeasureNumberDialog)
        hooks.runMeasureNumberDialog = RunMeasureNumberDialog;
    // The dialog hook is in place even when there is nowhere to register the tasks.
    if (! setTaskMaker)
        return;
    // The tasks are found by these strings, so a renamed class needs its string kept in step with
    // the code that asks for it.
    setTaskMaker ("CBreakTask", StartedTask<CBreakTask>);
    setTaskMaker ("CFillRestsTask", StartedTask<CFillRestsTask>);
    setTaskMaker ("CJustifyTask", StartedTask<CJustifyTask>);
    setTaskMaker ("CMeasureNumberTask", StartedTask<CMeasureNumberTask>);
    setTaskMaker ("CBarlineTask", StartedTask<CBarlineTask>);
}
} // namespace kantorel
