/*
 * Gives the selected notes the pitches of the chord held in the shared RedoPitch state. The
 * installed maker has two roles: with no chord waiting it switches the mode and makes no task,
 * with one waiting it uses up the flag and starts a task. Start copies the chord, OnNote fits each
 * note to it, and OnVoiceDone renews accidentals and layout once per changed voice.
 */
#include "edit/NewPitchTask.h"

#include "items/ItemTypes.h"
#include "items/RawNote.h"
#include "model/Score.h"
#include "model/TrkBar.h"

#include <algorithm>

namespace kantorel
{
TRedoPitchState& RedoPitch()
{
    static TRedoPitchState state;
    return state;
}

bool CNewPitchTask::Start (CScore* document, const juce::String& taskName, int cmd, int param)
{
    const auto& chord = RedoPitch();
    // The smallest of the parameter, the stored count and 16 wins: a parameter of 5 with a chord
    // of 3 gives 3.
    count = std::clamp (std::min (param, chord.count), 0, (int) TRedoPitchState::kMaxPitches);
    if (count <= 0)
        return false;
    // The pitches are copied, so a later chord in the shared state cannot change this task's
    // notes.
    for (int k = 0; k < count; ++k)
        pitches[(size_t) k] = std::clamp (chord.pitches[(size_t) k], 0, 127);
    if (! CCruise::Start (document, taskName, cmd, count))
        return false;
    SetDeselect (false);
    SetRepaintLinearViews();
    return true;
}

void CNewPitchTask::OnNote (CRawNote& first)
{
    auto* note = &first;
    const int have = note->GetHeadCount();
    if (have < 1)
        return;
    if (have < count)
    {
        // Room for the further heads, copies of the first.
        std::array<TNoteHead, TRedoPitchState::kMaxPitches> copies {};
        for (int k = 0; k < count - have; ++k)
            copies[(size_t) k] = note->Head (0);
        auto* grown = cell->AddHeadSlots (note, copies.data(), count - have);
        if (grown == nullptr)
            return; // the note's head limit or a full buffer: this note keeps its pitches
        // The grown note may be a different record from the one passed in, so both item and note
        // are set to it before anything else uses them.
        item = grown;
        note = static_cast<CRawNote*> (grown);
    }
    // Surplus heads go from the end, which keeps head 0, the model for all the others.
    while (note->GetHeadCount() > count)
        note->RemoveHead (note->GetHeadCount() - 1);
    int clef = 0, key = 0;
    cell->GetClefKeyAtClock (note->slot, note->GetStaff(), clef, key);
    // Taken by value, because the loop's first round already overwrites head 0.
    const TNoteHead model = note->Head (0);
    for (int k = 0; k < count; ++k)
    {
        auto& h = note->Head (k);
        h = model;
        // A tie joins notes of the same pitch, so the heads give up theirs along with the old
        // pitch.
        h.SetTieIn (false);
        h.SetTieOut (false);
        TNoteEntry entry;
        entry.pitch = pitches[(size_t) k];
        entry.part = note->GetStaff();
        entry.clef = clef;
        entry.key = key;
        entry.staffPos = h.sPos;
        note->SetHeadPitch (k, entry, CellItems());
    }
    if (note->type == ItemType::kNote)
        note->UpdateStemDirection (3, CellItems());
    AuditionHead (*note, kAllHeads);
    changedInCell = true;
    SetChanged();
}

void CNewPitchTask::OnVoiceDone()
{
    if (! changedInCell || cell == nullptr)
        return;
    changedInCell = false;
    cell->RecalcAccidentals();
    Relayout();
}

void InstallNewPitchTask (const std::function<void (const juce::String& taskName, TEditTaskMaker maker)>& setTaskMaker)
{
    if (! setTaskMaker)
        return;
    setTaskMaker ("CRedoPitchesTask",
                  [] (CScore& score, const juce::String&, int cmd, int param) -> std::unique_ptr<CScoreTask>
                  {
                      auto& state = RedoPitch();
                      if (! state.chordWaiting)
                      {
                          // The menu item switches the mode; the input poll brings the chords.
                          state.on = ! state.on;
                          if (state.switched)
                              state.switched (state.on);
                          return nullptr;
                      }
                      // The flag is cleared before the start, so a chord whose task fails to start
                      // is used up as well.
                      state.chordWaiting = false;
                      auto task = std::make_unique<CNewPitchTask>();
                      if (! task->Start (&score, "Redo Pitch", cmd, param))
                          return nullptr;
                      return task;
                  });
}
} // namespace kantorel
