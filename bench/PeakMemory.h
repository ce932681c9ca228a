#pragma once
// The peak memory of one open of a score file, measured in a fresh process: the benchmark
// program runs itself again with "--peak-open <file>" and reads what the child prints.

#include "files/OpenResult.h"
#include "files/ScoreFile.h"
#include "model/Score.h"

#include <juce_core/juce_core.h>

#include <cstdio>

namespace kantorel
{
// Resident-set figures of this process from /proc (kB lines of its status file).
inline int64_t StatusBytes (const char* key)
{
    juce::StringArray lines;
    lines.addLines (juce::File ("/proc/self/status").loadFileAsString());
    for (const auto& line : lines)
        if (line.startsWith (key))
            return line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue() * 1024;
    return 0;
}
// Lets the peak resident size start again from the present one.
inline void ResetPeak()
{
    if (auto* f = std::fopen ("/proc/self/clear_refs", "w"))
    {
        std::fputs ("5", f);
        std::fclose (f);
    }
}

// The peak memory of one open, measured in a fresh process (this program run again with
// --peak-open): the growth of its peak resident size over its size before the open.
inline int64_t PeakOpenGrowth (const juce::File& file)
{
    juce::ChildProcess child;
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    if (! child.start (juce::StringArray { self.getFullPathName(), "--peak-open", file.getFullPathName() },
                       juce::ChildProcess::wantStdOut))
        return -1;
    const auto out = child.readAllProcessOutput();
    if (! child.waitForProcessToFinish (60000) || child.getExitCode() != 0)
        return -1;
    juce::StringArray lines;
    lines.addLines (out.trim());
    const auto words = juce::StringArray::fromTokens (lines[lines.size() - 1], " ", "");
    return words.size() == 2 ? words[1].getLargeIntValue() - words[0].getLargeIntValue() : -1;
}

// The child's side: prints its resident size before the open and its peak after it.
inline int RunPeakOpen (const char* path)
{
    const auto before = StatusBytes ("VmRSS:");
    ResetPeak();
    CScore score;
    if (CScoreFile::Open (score, juce::File (juce::String::fromUTF8 (path))) != kOpenOk)
        return 1;
    std::printf ("%lld %lld\n", (long long) before, (long long) StatusBytes ("VmHWM:"));
    return 0;
}
} // namespace kantorel
