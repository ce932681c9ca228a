// The voice task of a drum part's notes and the notation of the selection, on the edit
// floor so that the model's track operations get undo entries.

#include "edit/TrackTasks.h"

#include "edit/ScoreTask.h"
#include "items/ItemOps.h"
#include "items/RawNote.h"
#include "model/NotationScore.h"
#include "model/Score.h"
#include "model/TrackTasks.h"

namespace kantorel
{
namespace
{
constexpr int kChangeVoiceCommand = 9680;

// Moves the selected notes of the saved cells into one voice.
class CVoiceTask : public CScoreTask
{
public:
    CVoiceTask (int v, int command) : voice (v), commandId (command) {}
    int voice = 0;
    int commandId = 0;
    std::vector<std::pair<int, int>> cells;

    void Execute() override
    {
        for (const auto& [t, b] : cells)
        {
            auto* cell = score->GetTrkBar (t, b);
            if (cell == nullptr || !cell->HasBuffer())
                continue;
            bool moved = false;
            for (auto* it = cell->Items().FirstLive(); it != nullptr; it = cell->Items().NextLive (it))
                if ((it->type == ItemType::kNote || it->type == ItemType::kRawNote) && it->Ops().IsSelected (*it) &&
                    it->GetVoice() != voice)
                {
                    it->SetVoice (voice);
                    it->SetChanged (true);
                    moved = true;
                }
            if (!moved)
                continue;
            cell->CountUsedVoices();
            AddCellUpdate (*cell);
            SetChanged();
        }
    }
};

class CTrackTasks final : public ITrackTasks
{
public:
    void ChangeVoice (CScore& score, int voice, const std::vector<std::pair<int, int>>& cells,
                      const std::function<void()>& change) override
    {
        auto task = std::make_unique<CVoiceTask> (voice, kChangeVoiceCommand + voice);
        task->cells = cells;
        if (!task->Begin (&score, "Change Voice") || !task->SaveTracks())
            return;
        for (const auto& [t, b] : cells)
            if (!task->SaveTrackBar (t, b))
                return;
        if (change)
            change();
        // The task is pushed first, then carries out its change on the selection; the
        // track's own change alone still counts as a change to undo.
        auto* running = task.get();
        running->SetChanged();
        score.AddTask (std::move (task));
        running->Execute();
        running->Refresh();
    }

    // The notation of the raw notes of the selected tracks and measures, voice by voice
    // (only voices that hold raw notes), run at once and not kept for undo: the caller's
    // own change is what the user undoes.
    void NotateSelection (CScore& score) override
    {
        const auto& sel = score.selection;
        if (sel.firstTrack == CSelection::kNone || sel.lastTrack < sel.firstTrack || sel.firstBar == CSelection::kNone ||
            sel.lastBar < sel.firstBar)
            return;
        const int lastTrack = std::min (sel.lastTrack, score.tracks.Count() - 1);
        const int firstBar = std::max (sel.firstBar, 0);
        const int lastBar = std::min (sel.lastBar, score.bars.Count() - 1);
        for (int t = std::max (sel.firstTrack, 0); t <= lastTrack; ++t)
        {
            bool voices[8]{};
            for (int b = firstBar; b <= lastBar; ++b)
                if (auto* cell = score.GetTrkBar (t, b))
                {
                    CBarItem* c = nullptr;
                    while (cell->NextRawNoteAnyVoice (c))
                        voices[c->GetVoice() & 7] = true;
                }
            for (int v = 0; v < 8; ++v)
                if (voices[v])
                    NotateRange (score, t, firstBar, lastBar, 0, 0, v);
        }
    }
};

CTrackTasks trackTasks;
} // namespace

void InstallTrackTasks()
{
    SetTrackTasks (&trackTasks);
}
} // namespace kantorel
