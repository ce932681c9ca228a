#include "edit/TempoTask.h"
#include "edit/EditTasks.h"

#include "edit/EditState.h"
#include "edit/ItemDialogs.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "model/Bar.h"
#include "model/PlaybackLink.h"
#include "model/Score.h"
#include "model/Selection.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace kantorel
{
namespace
{
int IndexOf (CBar& bar, const CBarItem* item)
{
    auto& items = bar.Items();
    const int n = items.CountItems();
    for (int k = 0; k < n; ++k)
        if (items.ItemAt (k) == item)
            return k;
    return -1;
}

bool IsLiveTempo (const CBarItem* i) { return i != nullptr && i->type == ItemType::kTempo && i->IsAlive(); }

// Writes a tempo record over a live mark, keeping the mark's own item header (its place,
// staff, voice, flags, colour, scale and part link): the dialog edits the tempo's fields.
void CopyOverMark (CTempo& live, const void* record)
{
    uint8_t header[kBarItemHeaderSize];
    std::memcpy (header, static_cast<const void*> (&live), sizeof header);
    std::memcpy (static_cast<void*> (&live), record, CTempo::kSize);
    std::memcpy (static_cast<void*> (&live), header, sizeof header);
}
} // namespace

TTempoHooks& TempoHooks()
{
    static TTempoHooks hooks;
    return hooks;
}

CTempo* CTempoTask::EditedMark() const
{
    if (score == nullptr || editedBar < 0 || editedBar >= score->GetBars().Count())
        return nullptr;
    auto* i = score->GetBars()[editedBar].Items().ItemAt (editedIndex);
    return IsLiveTempo (i) ? static_cast<CTempo*> (i) : nullptr;
}

bool CTempoTask::Start (CScore* document, const juce::String& taskName, int, int)
{
    if (document == nullptr || document->GetBars().Count() < 1)
        return false;
    if (! Begin (document, taskName))
        return false;
    SetRepaintAll();
    const auto& cur = document->GetCurrent();
    const int bars = document->GetBars().Count();
    const int bar = std::clamp (cur.bar, 0, bars - 1);
    startBar = bar;
    clock = std::max (0, cur.clock);
    auto& measure = document->GetBars()[bar];

    // A fresh mark of the measure's stated tempo.
    auto& mark = choice.Mark();
    ConstructItemByType (CTempo::kType, reinterpret_cast<CScoreItem*> (choice.bytes.data()), (int) choice.bytes.size());
    const int unit = std::clamp ((int) measure.tempoNoteHead, 0, 7);
    mark.InitTempo (measure.tempo != 0 ? measure.tempo : 12000, unit, measure.tempoNoteDot != 0,
                    document->GetScoreFont (CScore::kTempoFont), document->GetScoreFont (CScore::kMetronomeFont));
    slot = std::max (0, cur.slot);
    mark.InitItem (0, clock, clock > 0 ? slot : 0);
    // Above the staff: the text's baseline its own height above the top line (offsets
    // are hundredths of a space down from the middle line), where an imported mark
    // without a height of its own stands.
    mark.vOffset = (int16_t) std::clamp (-16 * (int) mark.font.size - 200, -4000, -300);

    // The mark last hit on the page, else the live mark at the current clock.
    int oldRate = -1;
    auto& hit = EditState().hit;
    if (hit.valid && IsLiveTempo (hit.item) && hit.bar >= 0 && hit.bar < bars)
    {
        editedBar = hit.bar;
        editedIndex = IndexOf (document->GetBars()[hit.bar], hit.item);
        // The dialog previews on the hit mark; it is put back as it was afterwards.
        if (auto* edited = EditedMark(); edited != nullptr && edited->size == CTempo::kSize)
        {
            std::memcpy (backup.data(), edited, CTempo::kSize);
            hasBackup = true;
        }
    }
    if (EditedMark() == nullptr)
    {
        editedBar = bar;
        editedIndex = -1;
        auto& items = measure.Items();
        for (int k = 0, n = items.CountItems(); k < n; ++k)
            if (auto* i = items.ItemAt (k); IsLiveTempo (i) && i->GetClock() == clock && ! i->IsHidden())
            {
                editedIndex = k;
                break;
            }
    }
    if (auto* edited = EditedMark())
    {
        std::memcpy (choice.bytes.data(), edited, std::min<size_t> (edited->size, CTempo::kSize));
        oldRate = edited->QuarterRate();
        choice.editing = true;
    }
    else
        editedBar = editedIndex = -1;
    if (choice.Mark().EndNoteHead() == 0)
        choice.Mark().SetEndNoteHead (4);

    // From the current measure up to the next mark of another tempo, or the selection.
    choice.barCount = bars;
    choice.firstBar = bar;
    choice.lastBar = bars - 1;
    for (int b = bar + 1; b < bars && choice.lastBar == bars - 1; ++b)
        document->GetBars()[b].Items().ForEachLive (
            [&] (CBarItem& i)
            {
                if (i.type == ItemType::kTempo && ! i.IsHidden() && static_cast<CTempo&> (i).QuarterRate() != oldRate
                    && choice.lastBar == bars - 1)
                    choice.lastBar = b - 1;
            });
    int first = 0, last = 0;
    if (document->GetSelection().GetBarRange (first, last))
    {
        choice.firstBar = std::clamp (first, 0, bars - 1);
        choice.lastBar = std::clamp (last, choice.firstBar, bars - 1);
    }
    return true;
}

void CTempoTask::WriteIntoEditedMark (const void* record)
{
    auto* edited = EditedMark();
    if (edited == nullptr || edited->size != CTempo::kSize)
        return;
    CopyOverMark (*edited, record);
    if (auto& repaint = TempoHooks().repaintViews)
        repaint();
}

bool CTempoTask::RunDialog()
{
    auto& hooks = TempoHooks();
    if (! hooks.runDialog)
        return false;
    if (hasBackup)
        choice.preview = [this] (const CTempo& shown) { WriteIntoEditedMark (&shown); };
    // Whatever the answer, the previewed mark is as it was until Execute writes it.
    struct TRestore
    {
        CTempoTask& task;
        ~TRestore()
        {
            task.choice.preview = nullptr;
            if (task.hasBackup)
                task.WriteIntoEditedMark (task.backup.data());
        }
    } restore { *this };
    // Beside the edited mark, else at the current slot.
    choice.beside = {};
    if (auto* edited = EditedMark(); edited != nullptr && ItemDialogs().itemRectOnScreen)
        ItemDialogs().itemRectOnScreen (choice.beside, *edited);
    if (choice.beside.isEmpty() && hooks.currentSlotOnScreen)
        choice.beside = hooks.currentSlotOnScreen();
    for (;;)
    {
        TTempoChoice asked = choice;
        if (! hooks.runDialog (asked))
            return false;
        if (asked.lastBar >= asked.firstBar)
        {
            choice = asked;
            break;
        }
        // A range that ends before it starts is refused: the alert, and "through" reset.
        PlayAlertSound();
        choice.firstBar = asked.firstBar;
        choice.lastBar = asked.firstBar;
    }
    const int bars = score->GetBars().Count();
    choice.firstBar = std::clamp (choice.firstBar, 0, bars - 1);
    choice.lastBar = std::clamp (choice.lastBar, choice.firstBar, bars - 1);
    choice.Mark().SetValue (choice.Mark().displayedValue);
    return true;
}

void CTempoTask::Execute()
{
    if (score == nullptr)
        return;
    const int first = choice.firstBar, last = choice.lastBar;
    // The tempo map and the times of every later measure follow the marks: the measures
    // are saved to the end. A failed save stops the task (nothing is written unsaved).
    if (! SaveBars (first, score->GetBars().Count() - 1) || (editedBar >= 0 && ! SaveBars (editedBar, score->GetBars().Count() - 1)))
        throw std::bad_alloc();
    score->SetCurrentBar (first, first == startBar ? slot : 0);
    auto* edited = EditedMark();
    // Only a record of the mark's full size takes the working record in place.
    if (edited != nullptr && first >= last && edited->size == CTempo::kSize)
    {
        // Edited in place: the record over the mark, its place and flags kept.
        CopyOverMark (*edited, choice.bytes.data());
    }
    else
    {
        // The first measure keeps the marks before the place of the new one.
        const int keepBefore = first == startBar ? clock : 0;
        for (int b = first; b <= last; ++b)
            score->GetBars()[b].Items().ForEachLive (
                [&] (CBarItem& i)
                {
                    if (i.type == ItemType::kTempo && (b != first || i.GetClock() >= keepBefore))
                        i.MarkDeleted();
                });
        if (edited != nullptr)
            edited->MarkDeleted();
        auto& mark = choice.Mark();
        // Entered at the current place when the range starts there, else at the start.
        if (first != startBar)
            mark.InitItem (0, 0, 0);
        if (score->GetBars()[first].Items().InsertItemSorted (mark) == nullptr)
            throw std::bad_alloc();
        score->GetBars()[first].UpdateItemCache();
    }
    score->UpdateBarStates();
    SetChanged();
}

void InstallTempoTask (const std::function<void (const juce::String& taskName, TEditTaskMaker maker)>& setTaskMaker)
{
    if (! setTaskMaker)
        return;
    setTaskMaker ("CTempoTask", StartedTask<CTempoTask>);
}
} // namespace kantorel
