#pragma once
// Commands run by their id. The command table installs the dispatcher that runs each id;
// start-up and the shell call ExecuteCommand without knowing who handles it.

#include <functional>

namespace kantorel
{
constexpr int kNewCommand = 0x2000; // "New"

struct CommandsState
{
    // Runs command id with its parameter (-1 for none); empty until the command table is set up.
    std::function<void (int id, int param)> dispatch;
    void Reset() { *this = CommandsState {}; }
};
CommandsState& Commands();

// Runs a command through the installed dispatcher; does nothing when none is installed.
void ExecuteCommand (int id, int param);

// The last step of start-up: with no document open and the "NewDialog" preference set,
// the "New" command runs once. Returns whether it was issued.
bool IssueNewAtStartup (int openDocuments, bool newDialogPreference);
} // namespace kantorel
