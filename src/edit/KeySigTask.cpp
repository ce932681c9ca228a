#include "edit/KeySigTask.h"
#include "edit/EditTasks.h"
#include "edit/ScrollViewScope.h"

#include "edit/NoteTaskOptions.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/KeySig.h"
#include "items/Pitch.h"
#include "model/PlaybackLink.h"
#include "model/Score.h"
#include "model/Selection.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "model/TrkBar.h"

#include <algorithm>
#include <new>

namespace kantorel
{
namespace
{
// The key signature at the very start of a cell, or null; a courtesy signature, which
// changes no key, does not count.
CKeySig* KeySigAtStart (CTrkBar& cell)
{
    if (! cell.HasBuffer())
        return nullptr;
    for (auto* i = cell.Items().FirstLive(); i != nullptr; i = cell.Items().NextLive (i))
        if (i->type == CKeySig::kType && i->GetClock() == 0 && (static_cast<CKeySig*> (i)->flags & CKeySig::kCourtesy) == 0)
            return static_cast<CKeySig*> (i);
    return nullptr;
}

// The colour code of the key in force at the start of a cell (0 the voice's colour): that
// of the last key signature from the cell's start back, else that of the track's key in
// the first system's header, which holds a signature of the first measure.
int ColourOfKeyAt (CScore& score, int track, int bar)
{
    for (int b = bar; b >= 0; --b)
    {
        auto* cell = score.GetTrkBar (track, b);
        if (cell == nullptr || ! cell->HasBuffer())
            continue;
        const CKeySig* last = nullptr;
        for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
            if (i->type == CKeySig::kType && (b < bar || i->GetClock() == 0)
                && (static_cast<CKeySig*> (i)->flags & CKeySig::kCourtesy) == 0
                && (last == nullptr || i->GetClock() >= last->GetClock()))
                last = static_cast<CKeySig*> (i);
        if (last != nullptr)
            return last->colour;
    }
    if (auto* first = score.GetTrkBar (track, 0))
        if (const auto* staff = first->GetStaff())
            return std::max<int> (0, staff->keySigColor);
    return 0;
}

bool Skipped (const CTrack& t) { return t.IsDrums() || t.IsTablature(); }

// The concert key of a key shown on a transposing track of a transposed score.
int ConcertKey (const CScore& score, const CTrack& track, int shown)
{
    if (! score.GetTransposed())
        return shown;
    const int semis = ((track.transposeSteps % 12) + 12) % 12;
    return CKeySig::ClampKey (GetKeyRow (shown).transpose[(size_t) ((12 - semis) % 12)]);
}

} // namespace

int CKeySigTask::KeyAtBarStart (CScore& score, int track, int bar)
{
    auto* cell = score.GetTrkBar (track, bar);
    if (cell == nullptr)
        return 0;
    if (auto* ks = KeySigAtStart (*cell))
        return ks->Key();
    int clef = 0, key = 0;
    cell->GetClefKeyAtClock (0, 0, clef, key);
    return CKeySig::ClampKey (key);
}

bool CKeySigTask::Start (CScore* document, const juce::String& taskName, int, int)
{
    if (document == nullptr || document->GetBars().Count() < 1 || document->GetTracks().Count() < 1)
        return false;
    if (! Begin (document, taskName))
        return false;
    auto& cur = document->GetCurrent();
    const int bars = document->GetBars().Count();
    currentTrack = std::clamp (cur.track, 0, document->GetTracks().Count() - 1);
    choice.barCount = bars;
    int first = 0, last = 0;
    const auto& sel = document->GetSelection();
    if (sel.GetBarRange (first, last))
    {
    }
    else if (sel.firstBar != CSelection::kNone && sel.lastBar >= 0)
    {
        first = sel.firstBar;
        last = sel.lastBar;
    }
    else
    {
        // From the current measure up to the next key signature of the current track.
        first = std::clamp (cur.bar, 0, bars - 1);
        last = bars - 1;
        for (int b = first + 1; b < bars; ++b)
            if (auto* cell = document->GetTrkBar (currentTrack, b); cell != nullptr && KeySigAtStart (*cell) != nullptr)
            {
                last = b - 1;
                break;
            }
    }
    choice.firstBar = std::clamp (first, 0, bars - 1);
    choice.lastBar = std::clamp (last, choice.firstBar, bars - 1);
    choice.oldKey = KeyAtBarStart (*document, currentTrack, choice.firstBar);
    choice.newKey = choice.oldKey;
    return true;
}

bool CKeySigTask::RunDialog()
{
    auto& o = NoteTaskOptions();
    if (! o.runKeySigDialog)
        return false;
    // A refused Done sounds the alert and the dialog asks again.
    for (;;)
    {
        TKeySigChoice asked = choice;
        if (! o.runKeySigDialog (asked))
            return false;
        if (IsValidChoice (asked))
        {
            choice = asked;
            break;
        }
        PlayAlertSound();
        choice.lastBar = choice.firstBar = std::clamp (asked.firstBar, 0, choice.barCount - 1);
    }
    // Measures past the document's end stand for its last one.
    const int bars = score->GetBars().Count();
    choice.firstBar = std::clamp (choice.firstBar, 0, bars - 1);
    choice.lastBar = std::clamp (choice.lastBar, choice.firstBar, bars - 1);
    choice.newKey = CKeySig::ClampKey (choice.newKey);
    return true;
}

void CKeySigTask::Execute()
{
    if (score == nullptr)
        return;
    const auto& o = NoteTaskOptions();
    const int bars = score->GetBars().Count();
    const int first = std::clamp (choice.firstBar, 0, bars - 1);
    const int last = std::clamp (choice.lastBar, first, bars - 1);
    const int after = last + 1;
    // Change all respells to the end.
    const int respellTo = choice.changeAll ? bars - 1 : last;
    // One measure before and after the range (to the end for change all), every track:
    // a failed save leaves nothing half done (the framework rolls back what was saved).
    const int from = std::max (0, first - 1), to = std::min (bars - 1, std::max (after, respellTo));
    // The measures of the systems those lie in are saved too: the systems are laid out
    // again for the signatures' widths, which an undo gives back.
    int a = from, z = to;
    const auto sameLine = [this] (int x, int y)
    {
        const auto* line = score->GetBar (x)->GetLine();
        return line != nullptr && line == score->GetBar (y)->GetLine();
    };
    while (a > 0 && sameLine (a, a - 1))
        --a;
    while (z + 1 < bars && sameLine (z, z + 1))
        ++z;
    if (! SaveBars (a, z) || ! SaveRange (0, from, score->GetTracks().Count() - 1, to))
        throw std::bad_alloc();
    const TScrollViewScope pageLayout (*score);
    const int extra = o.transpose ? (o.respellUp ? 1 : -1) : 0;
    const int tracks = score->GetTracks().Count();
    for (int t = 0; t < tracks; ++t)
    {
        if (! o.allStaves && t != currentTrack)
            continue;
        auto* track = score->GetTrack (t);
        if (track == nullptr || Skipped (*track))
            continue;
        const int newKey = ConcertKey (*score, *track, choice.newKey);
        if (! choice.changeAll && after < bars)
        {
            // The key put back keeps the colour of the signature it comes from.
            const int keyAfter = KeyAtBarStart (*score, t, after);
            auto* next = score->GetTrkBar (t, after);
            if (keyAfter != newKey && next != nullptr
                && ! next->SetKeySignature (0, after, keyAfter, 0, o.naturalsBeforeBar, o.cancelMode, o.warningAtBreaks,
                                            false, ColourOfKeyAt (*score, t, after)))
                throw std::bad_alloc();
        }
        auto* cell = score->GetTrkBar (t, first);
        if (cell == nullptr
            || ! cell->SetKeySignature (0, respellTo, newKey, extra, o.naturalsBeforeBar, o.cancelMode, o.warningAtBreaks,
                                        false, choice.colour))
            throw std::bad_alloc();
        // A courtesy signature at the end of the measure before; it changes no key.
        if (o.courtesyAtEnd && first > 0)
            if (auto* prev = score->GetTrkBar (t, first - 1);
                prev == nullptr
                || ! prev->SetKeySignature (0, first - 1, newKey, 0, o.naturalsBeforeBar, o.cancelMode, o.warningAtBreaks,
                                            true, choice.colour))
                throw std::bad_alloc();
        for (int b = from; b <= to; ++b)
            AddCellUpdate (t, b);
    }
    // The measure states mark the measure of a courtesy signature (CBar::kHasWarning).
    score->UpdateBarStates();
    // The measures make room for the signatures they now show, at a system's start too.
    for (int b = from; b <= to; ++b)
        score->RelayoutBarSystem (b);
    SetRepaintAll();
    SetChanged();
}

void InstallKeySigTask (const std::function<void (const juce::String& taskName, TEditTaskMaker maker)>& setTaskMaker)
{
    if (! setTaskMaker)
        return;
    setTaskMaker ("CKeySigTask", StartedTask<CKeySigTask>);
}
} // namespace kantorel
