#pragma once
// Plug-in files are opened for scanning in a helper program of ours, one file per run,
// never in the program itself: a plug-in that crashes or hangs while it is loaded takes
// only the helper down. The helper writes the descriptions it found into a result file
// that the program names; the program waits for it (letting its message loop run) up to
// a time limit, kills it when it overruns, and reads the result as outside input.
//
// A crash, a time-out, a non-zero exit or an unreadable result counts as a failure: the
// known-plug-in list then black-lists the file, so later scans skip it. A file the helper
// opened without finding a plug-in in it is no failure of the helper (the scan reports
// it as a file that did not load, and tries it again next time).

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace kantorel
{
// The helper's name beside the program.
constexpr const char* kPluginScanHelperName = "kantorel-plugin-scan";
// The result file's element and the most descriptions it may hold.
constexpr const char* kScanResultTag = "SCANNED";
constexpr int kMaxScannedTypes = 4096;
constexpr int64_t kMaxScanResultBytes = 4 * 1024 * 1024;

// The helper beside the running program (or one folder up, where the test programs run).
juce::File FindPluginScanHelper();

class COutOfProcessScanner : public juce::KnownPluginList::CustomScanner
{
public:
    // yield lets the message loop run for that many milliseconds while the helper works.
    COutOfProcessScanner (juce::File helper, int timeoutMs, std::function<void (int ms)> yield);

    bool findPluginTypesFor (juce::AudioPluginFormat& format, juce::OwnedArray<juce::PluginDescription>& result,
                             const juce::String& fileOrIdentifier) override;

    // The files whose helper run failed, and why (one line each: the file, ": ", the reason).
    const juce::StringArray& GetFailedFiles() const { return failedFiles; }
    const juce::StringArray& GetReasons() const { return reasons; }

private:
    bool Fail (const juce::String& file, const juce::String& why);

    const juce::File helper;
    const int timeoutMs;
    std::function<void (int ms)> yield;
    juce::StringArray failedFiles, reasons;
};

// The result file's text as the program reads it: the descriptions of that format and
// file, at most kMaxScannedTypes; false when the text is not a result at all.
bool ReadScanResult (const juce::String& text, const juce::String& formatName, const juce::String& file,
                     juce::OwnedArray<juce::PluginDescription>& result);

// The helper's side: opens the file with the format of that name among the manager's and
// writes what it found into the result file. Its exit code: 0 done (also when nothing was
// found), 2 bad arguments or no such format, 3 the result could not be written.
int RunPluginScanHelper (juce::AudioPluginFormatManager& formats, const juce::String& formatName,
                         const juce::String& file, const juce::File& resultFile);
} // namespace kantorel
