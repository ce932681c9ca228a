#pragma once
// A prompt that answers every question No and counts the alert sounds asked of it.

#include "model/PlaybackLink.h"

namespace kantorel::test
{
struct CountingPrompt : IPrompt
{
    int alerts = 0;
    bool AskYesNo (const juce::String&, const juce::String&) override { return false; }
    void PlayAlertSound() override { ++alerts; }
};
} // namespace kantorel::test
