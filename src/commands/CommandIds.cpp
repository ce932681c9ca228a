/*
 * Holds the process's one command hook and forwards commands to it when it is set.
 */
#include "commands/CommandIds.h"

namespace kantorel
{
CommandSeamState& CommandSeam()
{
    static CommandSeamState state;
    return state;
}

void ExecuteCommand (int command, int argument)
{
    if (auto& execute = CommandSeam().execute)
        execute (command, argument);
}
} // namespace kantorel
