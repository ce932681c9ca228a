// The voice task of a drum part's notes and the notation of the selection, on the edit
// floor so that the model's track operations get undo entries.

#include "edit/TrackTasks.h"

#include "edit/ScoreTask.h"
#include "items/ItemOps.h"
#include "items/RawNote.h"
#include "model/NotationScore.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "model/TrackTasks.h"
#include "edit/UndoList.h"

#include <array>
#include <memory>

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
        CUndoList (score).AddTask (std::move (task));
        running->Execute();
        running->Refresh();
    }

    // The notation of the raw notes of the selected tracks and measures, voice by voice
    // (only voices that hold raw notes). Inside a task being built the cells are saved
    // into that task, so that its one undo entry covers the notation; otherwise, on the
    // shown document, the notate-as task (command 9649, no name) saves them and goes on
    // the undo list.
    void NotateSelection (CScore& score) override
    {
        const auto& sel = score.GetSelection();
        if (sel.firstTrack == CSelection::kNone || sel.lastTrack < sel.firstTrack || sel.firstBar == CSelection::kNone ||
            sel.lastBar < sel.firstBar)
            return;
        const int firstTrack = std::max (sel.firstTrack, 0);
        const int lastTrack = std::min (sel.lastTrack, score.GetTracks().Count() - 1);
        const int firstBar = std::max (sel.firstBar, 0);
        const int lastBar = std::min (sel.lastBar, score.GetBars().Count() - 1);
        std::vector<std::array<bool, 8>> voices;
        bool any = false;
        for (int t = firstTrack; t <= lastTrack; ++t)
        {
            auto& v = voices.emplace_back();
            v.fill (false);
            for (int b = firstBar; b <= lastBar; ++b)
                if (auto* cell = score.GetTrkBar (t, b))
                {
                    CBarItem* c = nullptr;
                    while (cell->NextRawNoteAnyVoice (c))
                        v[(size_t) (c->GetVoice() & 7)] = any = true;
                }
        }
        if (!any)
            return;
        std::unique_ptr<CScoreTask> own;
        if (auto* running = score.GetRunningEntry())
        {
            for (int t = firstTrack; t <= lastTrack; ++t)
                for (int b = firstBar; b <= lastBar; ++b)
                    if (!running->SaveTrackBar (t, b))
                        return;
        }
        // The shown document keeps the notation as a step to undo; a document being built
        // (an import, not shown yet) opens with it.
        else if (Model().shownScore == &score)
        {
            own = std::make_unique<CScoreTask>();
            if (!own->Begin (&score, {}) || !own->SaveCells (firstTrack, firstBar, lastTrack, lastBar))
            {
                own->Rollback();
                return;
            }
        }
        for (int t = firstTrack; t <= lastTrack; ++t)
            for (int v = 0; v < 8; ++v)
                if (voices[(size_t) (t - firstTrack)][(size_t) v])
                    NotateRange (score, t, firstBar, lastBar, 0, 0, v);
        if (own != nullptr)
        {
            for (int t = firstTrack; t <= lastTrack; ++t)
                for (int b = firstBar; b <= lastBar; ++b)
                    own->AddCellUpdate (t, b);
            own->SetChanged();
            CUndoList (score).AddTask (std::move (own));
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
