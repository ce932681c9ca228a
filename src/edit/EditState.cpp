/*
 * Gives out the one edit state, created on first call, and clears it in part or whole.
 */
#include "edit/EditState.h"

#include "settings/ChunkReader.h"
#include "widgets/EditTools.h"

namespace kantorel
{
EditStateData& EditState()
{
    static EditStateData state;
    return state;
}

void EditStateData::Reset()
{
    *this = EditStateData();
}

void ForgetItemPointers()
{
    auto& s = EditState();
    s.hit.Clear();
    s.pressBarItem = nullptr;
    s.pressPos.item = nullptr;
}

void ResetEditState()
{
    // Replaces the whole struct, so installed services, the clipboard and remembered dialog
    // choices go too.
    EditState().Reset();
    EditTools().Reset();
}

void ThrowTaskMemoryError()
{
    throw kErrorMemory;
}

void RunEditCommand (int id, int param)
{
    // Copy: the command may replace the services.
    auto run = EditState().executeCommand;
    if (run)
        run (id, param);
}
} // namespace kantorel
