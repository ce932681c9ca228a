#include "app/Commands.h"

namespace kantorel
{
CommandsState& Commands()
{
    static CommandsState state;
    return state;
}

void ExecuteCommand (int id, int param)
{
    if (auto& dispatch = Commands().dispatch)
        dispatch (id, param);
}

bool IssueNewAtStartup (int openDocuments, bool newDialogPreference)
{
    if (openDocuments > 0 || ! newDialogPreference)
        return false;
    ExecuteCommand (kNewCommand, -1);
    return true;
}
} // namespace kantorel
