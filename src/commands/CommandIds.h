#pragma once
// Command ids that items post to the central dispatcher. A small seam: the command
// dispatch subsystem owns the full table and the dispatcher itself.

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

// Where ExecuteCommand sends a command until the dispatcher is installed; tests install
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
