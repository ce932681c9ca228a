#pragma once
// The process-wide state every test starts from. The test main resets it before each
// test (ResetProcessState), so no test sees what an earlier one left.

#include <functional>

namespace kantorel::test
{
// Resets every subsystem's process-wide state (ResetAll), puts back what the test main
// set up once for the process (the platform look-and-feel as the framework's default,
// with the framework's sans-serif family) and runs the registered set-ups in order.
void ResetProcessState();

// Registers set-up that every test of the binary shares, such as the settings a fresh
// program start has; it runs after each reset. Call it from a namespace-scope
// initialiser: const bool registered = AddProcessSetUp ([] { ... });
bool AddProcessSetUp (std::function<void()> setUp);
} // namespace kantorel::test
