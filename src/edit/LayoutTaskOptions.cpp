#include "edit/LayoutTaskOptions.h"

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
template <class Task> std::unique_ptr<CScoreTask> Started (CScore& score, const juce::String& name, int cmd, int param)
{
    auto task = std::make_unique<Task>();
    if (! task->Start (&score, name, cmd, param))
        return nullptr;
    return task;
}

using TMake = std::unique_ptr<CScoreTask> (*) (CScore&, const juce::String&, int, int);
const std::pair<const char*, TMake> kMakers[] = {
    {"CRecalcLayoutTask", Started<CRecalcLayoutTask>},
    {"CRespaceStavesTask", Started<CRespaceStavesTask>},
    {"CHideStavesTask", Started<COptimizeTask>},
    {"CScaleItemsTask", Started<CScaleItemTask>},
    {"CScaleItemTask", Started<CScaleItemTask>},
    {"CVisibilityTask", Started<CVisibleTask>},
    {"CSetColorTask", Started<CColorTask>},
    {"CPlaybackFlagTask", Started<CMuteTask>},
    {"CSetPlaybackVoiceTask", Started<CPlayVoiceTask>},
    {"COssiaTask", Started<CToggleOssiaTask>},
    {"CWrapMeasureTask", Started<CWrapBarTask>},
    {"CSystemsOnPageTask", Started<CWrapLineTask>},
    {"CPenTask", Started<CPenTask>},
    {"CTablatureTask", Started<CTablatureTask>},
    {"CSetVoiceTask", Started<CVoiceTask>},
};
} // namespace

void InstallLayoutTasks (const std::function<void (const juce::String& taskName, TLayoutTaskMaker maker)>& setTaskMaker)
{
    if (! setTaskMaker)
        return;
    for (const auto& [slot, make] : kMakers)
        setTaskMaker (slot, make);
}
} // namespace kantorel
