#pragma once
// The thin bar of the transport bar that fills while a long load or save runs.

#include "widgets/Pane.h"

#include <functional>

namespace kantorel
{
struct ProgressState
{
    double fraction = 0.0;                    // 0 to 1
    std::function<void (double)> stepProgress; // the transport bar's progress step, when it exists
    void Reset() { *this = ProgressState {}; }
};
ProgressState& Progress();

class CProgressBar : public CPane
{
public:
    CProgressBar();
    void paint (juce::Graphics& g) override;
};

// The transport bar's progress step, only when the transport bar exists.
void StepProgressIfShown (double fraction);
} // namespace kantorel
