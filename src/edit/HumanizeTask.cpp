/*
 * Shifts the playback start and attack velocity of note heads by random amounts. RunDialog settles
 * the amounts and seeds the generator; OnItem then draws from that generator for the notes it is
 * handed, so seed and visiting order together decide the result. The amounts last in one
 * process-wide record, while the task works from its own copy.
 */
#include "edit/HumanizeTask.h"

#include "edit/HumanizeDlg.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/RawNote.h"
#include "model/Score.h"
#include "model/TrkBar.h"

#include <algorithm>

namespace kantorel
{
THumanizeHooks& HumanizeHooks()
{
    static THumanizeHooks hooks;
    return hooks;
}

bool CHumanizeTask::HasSelectedNotes()
{
    if (score == nullptr || score->IsEmpty())
        return false;
    // Both ends of the range are inclusive, so a last track or bar below the first means no pass
    // and the answer false.
    for (int t = range.firstTrack; t <= range.lastTrack; ++t)
        for (int b = range.firstBar; b <= range.lastBar; ++b)
            if (auto* c = score->GetTrkBar (t, b); c != nullptr && c->HasBuffer())
                for (auto* i = c->Items().FirstLive(); i != nullptr; i = c->Items().NextLive (i))
                    if ((i->type == ItemType::kNote || i->type == ItemType::kRawNote) && i->Ops().IsSelected (*i))
                        return true;
    return false;
}

bool CHumanizeTask::RunDialog()
{
    // Without a note to change, no dialog opens.
    if (! HasSelectedNotes())
        return false;
    auto& hooks = HumanizeHooks();
    // The dialog edits a local copy, so a cancelled run leaves the stored amounts as they were.
    auto chosen = hooks.options;
    if (! (hooks.runDialog ? hooks.runDialog (chosen) : RunHumanizeDialog (chosen)))
        return false;
    // Whatever the dialog or hook wrote is held to the limits before it is stored: 600 clocks
    // become 480, and a negative amount becomes 0, which switches that shift off.
    chosen.timing = std::clamp (chosen.timing, 0, THumanizeOptions::kMaxTiming);
    chosen.velocity = std::clamp (chosen.velocity, 0, THumanizeOptions::kMaxVelocity);
    hooks.options = chosen;
    options = chosen;
    random.setSeed (options.seed != 0 ? options.seed : juce::Random::getSystemRandom().nextInt64());
    SetRepaintLinearViews();
    return true;
}

void CHumanizeTask::OnItem()
{
    if (item == nullptr || cell == nullptr || (item->type != ItemType::kNote && item->type != ItemType::kRawNote))
        return;
    auto& note = static_cast<CRawNote&> (*item);
    // The range of nextInt leaves out its upper end, hence the + 1: an amount of 10 draws from -10
    // to 10. An amount of 0 draws nothing and does not advance the sequence.
    const auto spread = [this] (int amount) { return amount > 0 ? random.nextInt ({ -amount, amount + 1 }) : 0; };
    // A note of the first measure may not sound before the score starts.
    const int earliest = curBar == 0 ? std::max (-32768, -(int) note.clock) : -32768;
    bool picked = false;
    for (int h = 0; h < note.GetHeadCount(); ++h)
        picked = picked || note.Head (h).IsSelected();
    bool changed = false;
    for (int h = 0; h < note.GetHeadCount(); ++h)
    {
        auto& head = note.Head (h);
        if (picked && ! head.IsSelected())
            continue;
        // The draw is added to the present offset, so repeated runs build on each other. In the
        // first measure at clock 3, an offset of 5 with a draw of -10 gives -5 and is held at -3.
        const int offset = std::clamp (head.offsetTime + spread (options.timing), earliest, 32767);
        const int velocity = std::clamp (head.onVelocity + spread (options.velocity), 1, 127);
        changed = changed || offset != head.offsetTime || velocity != head.onVelocity;
        head.offsetTime = (int16_t) offset;
        head.onVelocity = (uint8_t) velocity;
    }
    // A draw of 0 or a clamp can leave the heads as they were; such a note does not mark the score
    // as changed.
    if (changed)
        SetChanged();
}
} // namespace kantorel
