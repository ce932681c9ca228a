#include "edit/DragTask.h"

namespace kantorel
{
namespace
{
class CDragTaskMaker final : public IDragTaskMaker
{
public:
    CDragTask* NewPlainDrag() override { return new CDragTask(); }
    CDragTask* NewBeamDrag (int hitMode) override { return new CDragBeamTask (hitMode); }
    void Delete (CDragTask* task) override { delete task; }
};

CDragTaskMaker dragTaskMaker;
} // namespace

void InstallDragTasks()
{
    SetDragTaskMaker (&dragTaskMaker);
}
} // namespace kantorel
