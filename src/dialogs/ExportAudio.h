#pragma once
// What the audio export dialog works on beside its controls: the export settings kept
// for the run, the file names it builds, the rate lists of each format, and the back end
// it drives (the audio engine's export, the transport and the playback position), which
// tests replace.

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace kantorel
{
struct ExportAudioState
{
    int mode = 0;       // 0 whole score to one file, 1 selected tracks to one file, 2 one file per track
    int format = 1;     // 0 AIFF, 1 WAV, 2 MP3
    int sampleRate = 44100;
    int bitDepth = 16;
    int channels = 1;   // 0 mono, 1 stereo
    bool mono = false;
    bool replace = false;
    int renderMode = 0; // 0 offline, 1 real time silent, 2 real time monitor
    juce::String exportFolder, rememberedFolder, fileName;
    void Reset() { *this = ExportAudioState(); }
};
ExportAudioState& ExportAudio();

// The file system the namer asks; the default is the real one.
class IExportFiles
{
public:
    virtual ~IExportFiles() = default;
    virtual bool Exists (const juce::File& f) const { return f.exists(); }
    // A regular file (not a folder, not a link to one): the recorder's rename may replace it.
    virtual bool IsRegularFile (const juce::File& f) const { return f.existsAsFile() && !f.isSymbolicLink(); }
    virtual bool CreateFolder (const juce::File& f) const { return f.isDirectory() || f.createDirectory().wasOk(); }
};

// Builds the export file name: folder + name [+ "_" + suffix] [+ "(n)"] + extension. The
// name and suffix pass through createLegalFileName and are cut so the file name stays
// within 255 bytes. With replace on, an existing regular file is taken as it is (the
// recorder renames its new file over it); anything else that exists moves to the next
// number.
juce::File BuildExportFileName (const juce::File& folder, const juce::String& name, const juce::String& suffix,
                                int format, bool replace, const IExportFiles& files);
// ".aiff", ".wav", ".mp3" (formats other than 0 and 1 are MP3).
juce::String ExportExtension (int format);
// The sample rates and bit depths offered for a format.
juce::Array<int> ExportSampleRates (int format);
juce::Array<int> ExportBitDepths (int format);

// The progress of the playback: (played + the last measure's beat) / (the last measure's
// start + its length), within 0 to 1; 0 when the length is 0 or less.
double ExportProgress (int playedClocks, int lastBeatClocks, int lastBarStart, int lastBarLength);

// What the dialog drives.
class IExportBackend
{
public:
    virtual ~IExportBackend() = default;
    virtual juce::String Begin (const juce::File& file) = 0; // empty when it started
    virtual juce::String End() = 0;                           // the recorder's report
    virtual void PlayFromStart() = 0;
    virtual void PlayFromCurrent() = 0;
    virtual void Stop() = 0;
    virtual int PlayedBar() const = 0;
    virtual int PlayedClocks() const = 0;
    virtual bool Mp3EncoderExists() const = 0;
    virtual void Message (const juce::String& title, const juce::String& text) = 0;
};
// The engine, transport and player of the program.
std::unique_ptr<IExportBackend> MakeProgramExportBackend();
} // namespace kantorel
