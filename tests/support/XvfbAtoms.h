#pragma once
// Creates the window-manager atoms a bare X server lacks (JUCE looks them up without
// creating them) and keeps them alive while the returned handle lives. Does nothing
// without a display.

#include <memory>

namespace kantorel::test
{
std::shared_ptr<void> keepWindowManagerAtoms();
} // namespace kantorel::test
