#include "edit/ComposerTasks.h"

#include "edit/RhythmTasks.h"
#include "items/ItemTypes.h"
#include "items/Pitch.h"
#include "items/RawNote.h"
#include "model/Score.h"
#include "model/TrkBar.h"

#include <algorithm>
#include <array>

namespace kantorel
{
namespace
{
const char* const kToolNames[] = {"Reverse Pitches", "Reverse Rhythms", "Invert Pitches", "Convert to Scale"};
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
    if (pitch < 0)
        return ((pitch % 12) + 12) % 12;
    if (pitch > 127)
        return 116 + (pitch - 116) % 12;
    return pitch;
}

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
                           int pitch = StaffPosToPitch (pos, clef, key);
                           if (head.GetAccidental() == kAccSharp)
                               pitch -= 1;
                           else if (head.GetAccidental() == kAccFlat)
                               pitch += 1;
                           SetPitch (note, h, Fold (pitch), clef, key, CellItems());
                       });
    if (note.type == ItemType::kNote)
        note.UpdateStemDirection (3, CellItems());
    touched = true;
    SetChanged();
}

void CInvertTask::OnVoiceDone()
{
    if (! touched || cell == nullptr)
        return;
    touched = false;
    cell->UpdateChangedItems (3);
    Relayout();
}

// Convert to scale ----------------------------------------------------------------------

void CPentatonicTask::OnNote (CRawNote& note)
{
    int clef = 0, key = 0;
    ClefKeyAt (note, clef, key);
    const int tonic = GetKeyRow (key).tonicPitch;
    ForEachPickedHead (note,
                       [&] (int h)
                       {
                           // The head's degree in the key, then moved onto the scale.
                           int pitch = Fold (StaffPosToPitch (note.Head (h).sPos, clef, key));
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
    if (note.type == ItemType::kNote && ! note.IsGrace())
        gathered.push_back (&note);
}

void CReverseTask::OnVoiceDone()
{
    if (gathered.size() >= 2)
    {
        Reverse (gathered);
        SetChanged();
        cell->UpdateChangedItems (3);
        Relayout();
    }
    gathered.clear();
}

void CReversePitchTask::Reverse (std::vector<CRawNote*>& notes)
{
    // The heads as they were, so that each note reads its partner before it changed.
    struct THeads
    {
        std::array<TNoteHead, 32> heads {};
        int count = 0;
    };
    std::vector<THeads> before (notes.size());
    for (size_t j = 0; j < notes.size(); ++j)
    {
        before[j].count = std::min (notes[j]->GetHeadCount(), 32);
        for (int h = 0; h < before[j].count; ++h)
            before[j].heads[(size_t) h] = notes[j]->Head (h);
    }
    const size_t n = notes.size();
    for (size_t j = 0; j < n; ++j)
    {
        auto& note = *notes[j];
        const auto& partner = before[n - 1 - j];
        if (partner.count < 1)
            continue;
        int k = 0;
        ForEachPickedHead (note,
                           [&] (int h)
                           {
                               const auto& from = partner.heads[(size_t) std::min (k++, partner.count - 1)];
                               auto& head = note.Head (h);
                               head.pitch = from.pitch;
                               head.sPos = from.sPos;
                               head.SetAccidental (from.GetAccidental());
                           });
        if (note.type == ItemType::kNote)
            note.UpdateStemDirection (3, CellItems());
    }
}

void CReverseRhythmTask::Reverse (std::vector<CRawNote*>& notes)
{
    struct TRhythm
    {
        int index, dots, top, bot;
        bool tuplet;
        int length;
    };
    std::vector<TRhythm> before;
    for (auto* note : notes)
    {
        int64_t sum = 0;
        for (int h = 0; h < note->GetHeadCount(); ++h)
            sum += note->Head (h).clocks;
        const int length = note->GetHeadCount() > 0 ? (int) (sum / note->GetHeadCount()) : 1;
        before.push_back ({note->GetIndex(), note->GetNumDots(), note->tupletTop, note->tupletBot,
                           note->HasRhythm (CRawHead::kHasTuplet), std::clamp (length, 1, 32767)});
    }
    const size_t n = notes.size();
    for (size_t j = 0; j < n; ++j)
    {
        auto& note = *notes[j];
        const auto& r = before[n - 1 - j];
        note.SetIndex (r.index);
        note.SetNumDots (r.dots);
        note.tupletTop = (uint8_t) r.top;
        note.tupletBot = (uint8_t) r.bot;
        note.SetRhythm (CRawHead::kHasTuplet, r.tuplet);
        for (int h = 0; h < note.GetHeadCount(); ++h)
            note.Head (h).clocks = (int16_t) r.length;
    }
    // The notes follow each other again from the first one's clock, and the measure is
    // beamed anew for the new values.
    cell->RecalcClocks();
    BeamWholeCell (*cell);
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
                          TComposerOptions asked = hooks.options;
                          if (! hooks.runDialog || ! hooks.runDialog (asked))
                              return nullptr;
                          hooks.options = asked;
                      }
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
