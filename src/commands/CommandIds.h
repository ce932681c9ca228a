#pragma once
// Command ids that items post to the central dispatcher, and the one hook through which
// they reach it.

#include <functional>

namespace kantorel
{
namespace CommandIds
{
constexpr int kEditDynamic = 13060;
constexpr int kEditExpression = 13062;
constexpr int kEditGuitarFrame = 13065;
constexpr int kEditHairpin = 13066;
} // namespace CommandIds

// Where ExecuteCommand sends a command: the dispatcher installs itself here, tests install
// a recorder. Message thread only.
struct CommandSeamState
{
    std::function<void (int command, int argument)> execute;
    void Reset() { execute = nullptr; }
};
CommandSeamState& CommandSeam();

// Runs a command through the installed dispatcher; does nothing when none is installed.
void ExecuteCommand (int command, int argument);
} // namespace kantorel
