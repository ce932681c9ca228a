/*
 * Turns the selected notes backwards, mirrors them or moves them onto a scale, as hooks called by
 * the bar walk of CCruise. InstallComposerTasks registers a maker that asks for the options, keeps
 * them in the shared hooks and starts the matching task. The invert and scale tasks change a note
 * as the walk meets it and lay the cell out again once a staff and voice is done. The reversals
 * gather note pointers over a track, rewrite the notes after the walk and insert those that
 * changed measure last.
 */
#include "edit/ComposerTasks.h"

#include "edit/RhythmTasks.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/Pitch.h"
#include "items/RawNote.h"
#include "model/Bar.h"
#include "model/Score.h"
#include "model/TrkBar.h"

#include <algorithm>
#include <array>

namespace kantorel
{
namespace
{
const char* const kToolNames[] = {"Reverse Pitches", "Reverse Rhythms", "Invert Pitches", "Convert to Scale",
                                  "Meter 4 to Meter 8"};
// The order follows TScale and the rows of kScaleOffsets; moving an entry in one of them alone
// pairs a name with the wrong scale.
const char* const kScaleNames[] = {"Blues Scale", "Dorian", "Major Pentatonic Scale", "Minor Pentatonic Scale",
                                   "Mixolydian"};
// Per scale, the move of each pitch class from the tonic (C .. B in C).
constexpr int8_t kScaleOffsets[5][12] = {
    {0, 0, 1, 1, 1, 1, 1, 0, 0, 1, 0, -1},
    {0, 0, 0, 0, -1, 0, 0, 0, 0, 0, 0, -1},
    {0, 0, 0, 0, 0, -1, -2, 0, 0, 0, -1, -2},
    {0, 0, 1, 0, -1, 0, 0, 0, 0, 1, 0, -1},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1},
};

// Below 0 into the lowest octave, above 127 into the highest.
int Fold (int pitch)
{
    // The remainder of a negative number is zero or negative in C++, hence the added 12: -1
    // becomes 11 and -12 becomes 0.
    if (pitch < 0)
        return ((pitch % 12) + 12) % 12;
    // 116 starts the last twelve pitches up to 127, and the pitch class is kept: 128 becomes 116
    // and 130 becomes 118.
    if (pitch > 127)
        return 116 + (pitch - 116) % 12;
    return pitch;
}

// Calls f with the index of each selected head, or of all heads when none is selected, so a note
// without picked heads is changed as a whole.
template <class F> void ForEachPickedHead (CRawNote& note, F&& f)
{
    bool picked = false;
    for (int h = 0; h < note.GetHeadCount(); ++h)
        picked = picked || note.Head (h).IsSelected();
    for (int h = 0; h < note.GetHeadCount(); ++h)
        if (! picked || note.Head (h).IsSelected())
            f (h);
}

void SetPitch (CRawNote& note, int h, int pitch, int clef, int key, const CItemContext& ctx)
{
    TNoteEntry entry;
    entry.pitch = std::clamp (pitch, 0, 127);
    entry.part = note.GetStaff();
    entry.clef = clef;
    entry.key = key;
    entry.staffPos = note.Head (h).sPos;
    note.SetHeadPitch (h, entry, ctx);
}
} // namespace

const char* TComposerOptions::ToolName (int tool)
{
    return kToolNames[std::clamp (tool, 0, (int) kToolCount - 1)];
}

const char* TComposerOptions::ScaleName (int scale)
{
    return kScaleNames[std::clamp (scale, 0, (int) kScaleCount - 1)];
}

int TComposerOptions::ScaleOffset (int scale, int pitchClass)
{
    // Callers pass a plain difference of pitches, which may be negative or above 11: -1 is read as
    // 11, which in the blues row gives -1.
    return kScaleOffsets[std::clamp (scale, 0, (int) kScaleCount - 1)][((pitchClass % 12) + 12) % 12];
}

TComposerHooks& ComposerHooks()
{
    static TComposerHooks hooks;
    return hooks;
}

void CComposerTask::Setup (int cmd, int param)
{
    CCruise::Setup (cmd, param);
    SetDeselect (false);
    SetRepaintLinearViews();
}

void CComposerTask::OnItem()
{
    if (item == nullptr || cell == nullptr)
        return;
    if (item->type == ItemType::kBeam || item->type == ItemType::kSlur)
    {
        item->SetChanged (true);
        return;
    }
    if (item->type != ItemType::kNote && item->type != ItemType::kRawNote)
        return;
    OnNote (static_cast<CRawNote&> (*item));
}

void CComposerTask::ClefKeyAt (const CRawNote& note, int& clef, int& key)
{
    clef = key = 0;
    cell->GetClefKeyAtClock (note.slot, note.GetStaff(), clef, key);
}

// Invert --------------------------------------------------------------------------------

void CInvertTask::OnNote (CRawNote& note)
{
    int clef = 0, key = 0;
    ClefKeyAt (note, clef, key);
    ForEachPickedHead (note,
                       [&] (int h)
                       {
                           const auto& head = note.Head (h);
                           // The position mirrored in the key; an altered head keeps its
                           // alteration turned round.
                           const int pos = std::clamp (2 * axis - head.sPos, -60, 60);
                           // The pitch comes from the mirrored position alone: with axis 1, a head
                           // at 4 goes to 2 * 1 - 4 = -2. A head with a sharp then ends a semitone
                           // below the key's pitch there, one with a flat a semitone above.
                           int pitch = StaffPosToPitch (pos, clef, key);
                           if (head.GetAccidental() == kAccSharp)
                               pitch -= 1;
                           else if (head.GetAccidental() == kAccFlat)
                               pitch += 1;
                           // Folding keeps the pitch class when the mirror runs past 0 or 127,
                           // where the clamp in SetPitch would change it.
                           SetPitch (note, h, Fold (pitch), clef, key, CellItems());
                       });
    if (note.type == ItemType::kNote)
        note.UpdateStemDirection (3, CellItems());
    // Leaves the cell's layout to OnVoiceDone, which runs it once for a staff and voice instead of
    // once a note.
    touched = true;
    SetChanged();
}

void CInvertTask::OnVoiceDone()
{
    if (! touched || cell == nullptr)
        return;
    // Cleared at once, since the walk also calls this after a staff and voice without a matching
    // note, which needs no layout.
    touched = false;
    cell->UpdateChangedItems (3);
    Relayout();
}

// Convert to scale ----------------------------------------------------------------------

void CPentatonicTask::OnNote (CRawNote& note)
{
    int clef = 0, key = 0;
    ClefKeyAt (note, clef, key);
    // The offsets count from the tonic, so its pitch is subtracted below. With tonic 60 and the
    // blues scale, pitch 64 has degree 4 and moves by 1 to 65, while pitch 71 has degree 11 and
    // moves by -1 to 70.
    const int tonic = GetKeyRow (key).tonicPitch;
    ForEachPickedHead (note,
                       [&] (int h)
                       {
                           // The head's degree in the key, then moved onto the scale.
                           int pitch = Fold (StaffPosToPitch (note.Head (h).sPos, clef, key));
                           // The starting pitch was taken from the staff position, so an
                           // accidental the head carried plays no part in the result.
                           pitch += TComposerOptions::ScaleOffset (scale, pitch - tonic);
                           SetPitch (note, h, Fold (pitch), clef, key, CellItems());
                       });
    if (note.type == ItemType::kNote)
        note.UpdateStemDirection (3, CellItems());
    touched = true;
    SetChanged();
}

void CPentatonicTask::OnVoiceDone()
{
    if (! touched || cell == nullptr)
        return;
    touched = false;
    cell->UpdateChangedItems (3);
    Relayout();
}

// Reversals -----------------------------------------------------------------------------

void CReverseTask::OnNote (CRawNote& note)
{
    if (note.type != ItemType::kNote || note.IsGrace())
        return;
    // Staff and voice in one number: staff 1, voice 2 gives 10. The clamps keep two pairs in range
    // from sharing a key.
    const int key = std::clamp (note.GetStaff(), 0, 7) * 8 + std::clamp (note.GetVoice(), 0, 7);
    auto it = std::find_if (gathered.begin(), gathered.end(), [key] (const auto& g) { return g.first == key; });
    if (it == gathered.end())
        it = gathered.insert (gathered.end(), {key, {}});
    it->second.push_back ({curBar, &note});
}

CTrkBar* CReverseTask::CellOf (int b) const
{
    return score->GetTrkBar (curTrack, b);
}

void CReverseTask::RemoveTies (const TGathered& g, int h)
{
    auto* c = CellOf (g.bar);
    auto& note = *g.note;
    if (c == nullptr || h < 0 || h >= note.GetHeadCount())
        return;
    const bool in = note.Head (h).TieIn(), out = note.Head (h).TieOut();
    if (! in && ! out)
        return;
    // The partner may lie outside the selection: its cell is saved before it changes.
    int first = range.firstBar, last = range.lastBar;
    // The bounds passed are copies, so the walk's own range stays as it is. A failed save throws
    // before a tie is touched.
    if (! SaveTiedBars (*c, note, first, last))
        ThrowTaskMemoryError();
    if (out)
        c->RemoveTieOut (note, h);
    if (in)
        c->RemoveTieIn (note, h);
}

void CReverseTask::WalkBars()
{
    // This runs once for a track, so what an earlier track left is dropped first. CellOf reads
    // curTrack, which must still name this track when the moves are inserted.
    gathered.clear();
    moves.clear();
    touchedBars.clear();
    CComposerTask::WalkBars();
    // Every voice is rewritten in place first; only then are the moved notes inserted,
    // which invalidates what points into their cells.
    for (auto& [key, notes] : gathered)
    {
        if (notes.size() < 2)
            continue;
        Reverse (notes);
        for (const auto& g : notes)
            touchedBars.push_back (g.bar);
        SetChanged();
    }
    gathered.clear();
    for (auto& m : moves)
        if (auto* c = CellOf (m.bar))
        {
            c->AddItem (*reinterpret_cast<const CBarItem*> (m.bytes.data()));
            touchedBars.push_back (m.bar);
        }
    moves.clear();
    std::sort (touchedBars.begin(), touchedBars.end());
    // Removing duplicates this way drops neighbouring equals alone, so the sort must come first:
    // 3, 1, 3 becomes 1, 3 and a cell is laid out once.
    touchedBars.erase (std::unique (touchedBars.begin(), touchedBars.end()), touchedBars.end());
    for (int b : touchedBars)
    {
        // The walk left cell and bar on its last measure and released its item context; Relayout
        // and CellItems need them set for this one.
        SetCell (b);
        if (cell == nullptr || ! cell->HasBuffer())
            continue;
        cellItems.emplace (*cell);
        cell->SortItems();
        cell->RecalcClocks();
        BeamWholeCell (*cell);
        for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
            if (i->type == ItemType::kNote && i->Ops().IsSelected (*i))
                static_cast<CRawNote&> (*i).UpdateStemDirection (3, CellItems());
        cell->UpdateChangedItems (3);
        Relayout();
        cellItems.reset();
    }
    touchedBars.clear();
}

void CReversePitchTask::Reverse (std::vector<TGathered>& notes)
{
    // The heads as they were, so that each note reads its partner before it changed.
    struct THeads
    {
        std::array<TNoteHead, 32> heads {};
        int count = 0;
    };
    // With pitches 60, 62, 64 the first note becomes 64; without the copy the last would then read
    // 64 back instead of 60.
    std::vector<THeads> before (notes.size());
    for (size_t j = 0; j < notes.size(); ++j)
    {
        before[j].count = std::min (notes[j].note->GetHeadCount(), 32);
        for (int h = 0; h < before[j].count; ++h)
            before[j].heads[(size_t) h] = notes[j].note->Head (h);
    }
    const size_t n = notes.size();
    for (size_t j = 0; j < n; ++j)
    {
        auto& note = *notes[j].note;
        const auto& partner = before[n - 1 - j];
        if (partner.count < 1)
            continue;
        int k = 0;
        ForEachPickedHead (note,
                           [&] (int h)
                           {
                               // k counts the heads being changed and is not the head's index. A
                               // partner with fewer heads repeats its last one: three heads over a
                               // partner of two take 0, 1, 1.
                               const auto& from = partner.heads[(size_t) std::min (k++, partner.count - 1)];
                               // A tie joins two heads of one pitch: a head that changes
                               // pitch lets its ties go.
                               if (from.pitch != note.Head (h).pitch)
                                   RemoveTies (notes[j], h);
                               auto& head = note.Head (h);
                               head.pitch = from.pitch;
                               head.sPos = from.sPos;
                               head.SetAccidental (from.GetAccidental());
                           });
    }
}

void CReverseRhythmTask::Reverse (std::vector<TGathered>& notes)
{
    struct TRhythm
    {
        int index, dots, top, bot;
        bool tuplet;
        int length;
    };
    std::vector<TRhythm> before;
    for (const auto& g : notes)
    {
        const auto* note = g.note;
        int64_t sum = 0;
        for (int h = 0; h < note->GetHeadCount(); ++h)
            sum += note->Head (h).clocks;
        // The mean over the heads: 480 and 240 give 360. A note without heads counts as 1, and the
        // clamp below fits the 16-bit field the length is written to.
        const int length = note->GetHeadCount() > 0 ? (int) (sum / note->GetHeadCount()) : 1;
        before.push_back ({note->GetIndex(), note->GetNumDots(), note->tupletTop, note->tupletBot,
                           note->HasRhythm (CRawHead::kHasTuplet), std::clamp (length, 1, 32767)});
    }
    const size_t n = notes.size();
    // The group's last measure is a limit: notes that would run past its end stay in it. The
    // vector is not empty, since WalkBars passes groups of two or more.
    const int lastBar = notes.back().bar;
    // The notes follow each other again from the first one's clock, moving on to the next
    // measure whenever the running clock reaches the end of one.
    int b = notes.front().bar;
    double clock = notes.front().note->clock;
    for (size_t j = 0; j < n; ++j)
    {
        auto& g = notes[j];
        auto& note = *g.note;
        const auto& r = before[n - 1 - j];
        note.SetIndex (r.index);
        note.SetNumDots (r.dots);
        note.tupletTop = (uint8_t) r.top;
        note.tupletBot = (uint8_t) r.bot;
        note.SetRhythm (CRawHead::kHasTuplet, r.tuplet);
        for (int h = 0; h < note.GetHeadCount(); ++h)
            note.Head (h).clocks = (int16_t) r.length;
        // The tolerance lets a running sum of 1919.9995 count as the end of a measure of 1920. A
        // clock of 2000 there becomes 80 in the next measure.
        for (auto* m = score->GetBar (b); m != nullptr && b < lastBar && clock >= m->GetLength() - 0.001;
             m = score->GetBar (b))
        {
            clock -= std::max (m->GetLength(), 1);
            ++b;
        }
        // A note that changes measure lets its ties go (a tie is filed in its first
        // note's cell); one that stays takes its ties along to its new place.
        std::vector<CBarItem*> ties;
        if (b != g.bar)
            for (int h = 0; h < note.GetHeadCount(); ++h)
                RemoveTies (g, h);
        else if (auto* c = CellOf (g.bar))
            for (int h = 0; h < note.GetHeadCount(); ++h)
                if (note.Head (h).TieOut())
                    if (auto* tie = c->FindTieFrom (note, h))
                        ties.push_back (tie);
        auto* target = score->GetBar (b);
        note.clock = (int16_t) std::clamp ((int) (clock + 0.5), 0, 32767);
        note.slot = (int16_t) (target != nullptr ? target->ClockToSlotLinear (note.clock) : note.slot);
        for (auto* tie : ties)
        {
            tie->clock = note.clock;
            tie->slot = note.slot;
        }
        // Read after the rhythm was replaced, so the clock advances by the partner's value and not
        // by the note's old one.
        clock += note.GetDuration();
        if (b == g.bar)
            continue;
        // Inserted into its new cell once every voice is rewritten.
        const auto* bytes = reinterpret_cast<const uint8_t*> (&note);
        // The copy is taken after the fields are written and before the original is marked
        // deleted, so the inserted record is complete and live.
        moves.push_back ({b, std::vector<uint8_t> (bytes, bytes + std::max<int> (note.size, 0))});
        note.MarkDeleted();
    }
}

void InstallComposerTasks (const std::function<void (const juce::String& taskName, TEditTaskMaker maker)>& setTaskMaker)
{
    if (! setTaskMaker)
        return;
    setTaskMaker ("CComposerToolsTask",
                  [] (CScore& score, const juce::String&, int cmd, int param) -> std::unique_ptr<CScoreTask>
                  {
                      auto& hooks = ComposerHooks();
                      // The repeat parameter runs the last choice again without the dialog.
                      if (param != 1)
                      {
                          // The dialog works on a copy, so cancelling leaves the last choice for a
                          // repeat. Having no dialog installed counts as a cancel too.
                          TComposerOptions asked = hooks.options;
                          if (! hooks.runDialog || ! hooks.runDialog (asked))
                              return nullptr;
                          hooks.options = asked;
                      }
                      // A reference, so the clamped values are stored for the next repeat as well.
                      // The tool is clamped before the switch, whose default then stands for
                      // Convert to Scale.
                      auto& o = hooks.options;
                      o.tool = std::clamp (o.tool, 0, (int) TComposerOptions::kToolCount - 1);
                      o.axis = std::clamp (o.axis, (int) TComposerOptions::kMinAxis, (int) TComposerOptions::kMaxAxis);
                      o.scale = std::clamp (o.scale, 0, (int) TComposerOptions::kScaleCount - 1);
                      std::unique_ptr<CCruise> task;
                      switch (o.tool)
                      {
                          case TComposerOptions::kReversePitches: task = std::make_unique<CReversePitchTask>(); break;
                          case TComposerOptions::kReverseRhythms: task = std::make_unique<CReverseRhythmTask>(); break;
                          case TComposerOptions::kInvertPitches: task = std::make_unique<CInvertTask> (o.axis); break;
                          case TComposerOptions::kMeter4ToMeter8: task = std::make_unique<CMeter4ToMeter8Task>(); break;
                          default: task = std::make_unique<CPentatonicTask> (o.scale); break;
                      }
                      const int taskParam = o.tool == TComposerOptions::kInvertPitches ? o.axis
                                            : o.tool == TComposerOptions::kConvertToScale ? o.scale
                                                                                          : 0;
                      if (! task->Start (&score, TComposerOptions::ToolName (o.tool), cmd, taskParam))
                          return nullptr;
                      return task;
                  });
}
} // namespace kantorel
