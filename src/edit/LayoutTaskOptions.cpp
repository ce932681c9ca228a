/*
 * Keeps the one option state that the layout and property tasks share, and hands a table of slot
 * names with their task factories to a setter the caller passes in. The state lives until the
 * program ends, so a value left there by one reader is what the next one finds.
 */
#include "edit/LayoutTaskOptions.h"
#include "edit/EditTasks.h"

#include "edit/HideStavesTask.h"
#include "edit/OssiaTask.h"
#include "edit/PenTask.h"
#include "edit/RecalcLayoutTask.h"
#include "edit/RespaceStavesTask.h"
#include "edit/ScaleItemsTask.h"
#include "edit/TablatureTask.h"
#include "edit/VisibilityTasks.h"
#include "edit/VoiceTask.h"
#include "edit/WrapTasks.h"

namespace kantorel
{
TLayoutTaskState& LayoutTasks()
{
    static TLayoutTaskState state;
    return state;
}

namespace
{
using TMake = std::unique_ptr<CScoreTask> (*) (CScore&, const juce::String&, int, int);
// The slot name is only a key and need not match the class it starts: CHideStavesTask starts
// COptimizeTask, and both CScaleItemsTask and CScaleItemTask start CScaleItemTask.
const std::pair<const char*, TMake> kMakers[] = {
    {"CRecalcLayoutTask", StartedTask<CRecalcLayoutTask>},
    {"CRespaceStavesTask", StartedTask<CRespaceStavesTask>},
    {"CHideStavesTask", StartedTask<COptimizeTask>},
    {"CScaleItemsTask", StartedTask<CScaleItemTask>},
    {"CScaleItemTask", StartedTask<CScaleItemTask>},
    {"CVisibilityTask", StartedTask<CVisibleTask>},
    {"CSetColorTask", StartedTask<CColorTask>},
    {"CPlaybackFlagTask", StartedTask<CMuteTask>},
    {"CSetPlaybackVoiceTask", StartedTask<CPlayVoiceTask>},
    {"COssiaTask", StartedTask<CToggleOssiaTask>},
    {"CWrapMeasureTask", StartedTask<CWrapBarTask>},
    {"CSystemsOnPageTask", StartedTask<CWrapLineTask>},
    {"CPenTask", StartedTask<CPenTask>},
    {"CTablatureTask", StartedTask<CTablatureTask>},
    {"CSetVoiceTask", StartedTask<CVoiceTask>},
};
} // namespace

void InstallLayoutTasks (const std::function<void (const juce::String& taskName, TLayoutTaskMaker maker)>& setTaskMaker)
{
    // Calling an empty std::function throws, so without a setter nothing is registered.
    if (! setTaskMaker)
        return;
    for (const auto& [slot, make] : kMakers)
        setTaskMaker (slot, make);
}
} // namespace kantorel
