// Re-applying a track's articulation and expression playback definitions to the items
// already written in its cells.

#include "items/Dynamic.h"
#include "items/Expression.h"
#include "items/Hairpin.h"
#include "items/ItemTypes.h"
#include "items/RawHead.h"
#include "items/Slur.h"
#include "items/Playback.h"
#include "model/Score.h"

#include <cstring>

namespace kantorel
{
namespace
{
constexpr int kSlurExpression = 5; // the "slur" entry of the expression table
constexpr int kSlurPlaybackCode = 10;

// The comparison is bytewise over the whole record, so a difference in any one field makes two
// records unequal.
bool Same (const TPlayback& a, const TPlayback& b) { return std::memcmp (&a, &b, sizeof (TPlayback)) == 0; }

// The question, asked at most once; "No" keeps every later item as it is.
class TReplaceQuestion
{
public:
    // The hooks are kept by reference, so they must outlive this object; here both last for the
    // whole call of ApplyTrackArticulations.
    explicit TReplaceQuestion (const TArticulationHooks& h) : hooks (h) {}
    // The first call settles the answer and later calls repeat it. Without an ask hook the answer
    // is yes.
    bool Replace()
    {
        if (!asked)
        {
            asked = true;
            yes = hooks.ask ? hooks.ask (kArticulationQuestion) : true;
        }
        return yes;
    }

private:
    const TArticulationHooks& hooks;
    bool asked = false, yes = false;
};
} // namespace

// Returns the number of replacements, not of items: a note with two replaced marks counts 2. A
// track index with no track gives 0.
int CScore::ApplyTrackArticulations (int trackIndex, const TArticulationHooks& hooks)
{
    // A negative index means the current track, or track 0 when the current index is itself
    // negative.
    if (trackIndex < 0)
        trackIndex = std::max (GetCurrent().track, 0);
    CTrack* track = tracks.GetAt (trackIndex);
    if (track == nullptr)
        return 0;
    TReplaceQuestion question (hooks);
    int changed = 0;
    for (int b = 0; b < track->GetTrkBarCount(); ++b)
    {
        CTrkBar* cell = track->GetTrkBar (b);
        if (cell == nullptr)
            continue;
        // Reset for each cell, so every cell that changes gets its own save.
        bool saved = false;
        // Saves the cell once, before its first change; false when the save failed.
        auto change = [&]
        {
            // After a failed save the flag stays false, so the next change in this cell tries to
            // save again. Without a saveCell hook changes go ahead unsaved.
            if (!saved && hooks.saveCell && !hooks.saveCell (trackIndex, b))
                return false;
            saved = true;
            ++changed;
            return true;
        };
        auto& items = cell->Items();
        for (CBarItem* item = items.FirstLive(); item != nullptr; item = items.NextLive (item))
        {
            const int type = item->type;
            if (IsNotatedNote (type))
            {
                auto& note = static_cast<CRawHead&> (*item);
                for (int k = 0; k < note.GetMarkCount(); ++k)
                {
                    TNoteMark* mark = note.GetMark (k);
                    // A missing mark gives -1 and is skipped; the bounds test below then keeps the
                    // table index valid.
                    const int entry = mark != nullptr ? ArticulationIndexOfMark (mark->kind) : -1;
                    if (entry < 0 || entry >= TPlaybackTable::kEntries)
                        continue;
                    const TPlayback& wanted = track->articulationTable.entries[entry];
                    // The order matters: a mark that already matches raises no question, and a
                    // "No" neither saves the cell nor adds to the count.
                    if (Same (mark->playback, wanted) || !question.Replace() || !change())
                        continue;
                    mark = note.GetMark (k); // the record stays in place: a save copies the cell
                    mark->playback = wanted;
                    item->SetChanged (true);
                }
            }
            else if ((type == CDynamic::kType && item->size >= CDynamic::kSize)
                     || (type == CHairpin::kType && item->size >= CHairpin::kSize))
            {
                int controller = track->volumeController;
                // The track's own controller number comes first; the hook is asked only when that
                // is negative. If the result is still negative, the item stays as it is.
                if (controller < 0 && hooks.instrumentController)
                    controller = hooks.instrumentController (*track, std::clamp<int> (item->GetVoice(), 0, 7));
                if (controller < 0)
                    continue;
                const bool dynamic = type == CDynamic::kType;
                const int playType = dynamic ? static_cast<CDynamic&> (*item).playType
                                             : static_cast<CHairpin&> (*item).playType;
                // Only items with playType 1 take the controller. The old number is not compared,
                // so a second run counts them again.
                if (playType != 1 || !question.Replace() || !change())
                    continue;
                if (dynamic)
                    static_cast<CDynamic&> (*item).ctrl = (int16_t) controller;
                else
                    static_cast<CHairpin&> (*item).controller = (int16_t) controller;
            }
            else if (IsSlur (type) && item->size >= CSlur::kSize)
            {
                if (!question.Replace() || !change())
                    continue;
                auto& slur = static_cast<CSlur&> (*item);
                const TPlayback& entry = track->expressionTable.entries[kSlurExpression];
                slur.playback = entry;
                // This must follow the copy of the whole record, which would otherwise leave the
                // table entry's own index in the slur.
                slur.playback.index = kSlurPlaybackCode;
                slur.endOffsetClock = entry.offsetClock0;
                // The percentage comes from the entry's duration: with legato and slur both at 0,
                // ApplyLegatoDefaults makes them 99, and the slur gets 99 here.
                slur.notePct = entry.durValue;
                item->SetChanged (true);
            }
            else if (type == CExpression::kType && item->size >= CExpression::kFixedSize)
            {
                auto& expression = static_cast<CExpression&> (*item);
                for (int k = 0; k <= kSlurExpression; ++k)
                {
                    if (!CExpression::IsTrackExpression (expression, k) || !question.Replace())
                        continue;
                    const TPlayback& entry = track->expressionTable.entries[k];
                    // An entry with all four values negative has nothing to pass on; leaving
                    // before change() keeps the cell unsaved and uncounted.
                    if (entry.voiceNumber < 0 && entry.keySwitch0 < 0 && entry.ctrlNum0 < 0 && entry.ctrlNum1 < 0)
                        continue;
                    if (!change())
                        continue;
                    // One value of 0 or more is enough to get here, so others may be negative: a
                    // voiceNumber of -1 is stored as 255.
                    expression.data.voiceSlot = (uint8_t) entry.voiceNumber;
                    expression.data.ksPitch = (uint8_t) entry.keySwitch0;
                    expression.data.ctrlNum = (uint8_t) entry.ctrlNum0;
                    expression.data.ctrlValue = entry.ctrlValue0;
                    item->SetChanged (true);
                }
            }
        }
    }
    return changed;
}
} // namespace kantorel
