#include "edit/DragTask.h"

namespace kantorel
{
namespace
{
class CDragTaskMaker final : public IDragTaskMaker
{
public:
    CDragTask* NewPlainDrag (const THit& hit) override { return new CDragTask (hit); }
    CDragTask* NewBeamDrag (const THit& hit) override { return new CDragBeamTask (hit); }
    void Delete (CDragTask* task) override { delete task; }
};

CDragTaskMaker dragTaskMaker;
} // namespace

void InstallDragTasks()
{
    SetDragTaskMaker (&dragTaskMaker);
}
} // namespace kantorel
