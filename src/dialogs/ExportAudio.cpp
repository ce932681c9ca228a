#include "dialogs/ExportAudio.h"

#include "audio/AudioEngine.h"
#include "platform/AppFolders.h"
#include "playback/ScorePlayer.h"
#include "playback/Transport.h"
#include "util/CommandIds.h"
#include "widgets/WidgetState.h"

namespace kantorel
{
ExportAudioState& ExportAudio()
{
    static ExportAudioState state;
    return state;
}

juce::String ExportExtension (int format)
{
    return format == 0 ? ".aiff" : format == 1 ? ".wav" : ".mp3";
}

namespace
{
// Cuts a text to at most maxBytes of UTF-8 at a whole character.
juce::String CutBytes (const juce::String& text, int maxBytes)
{
    if ((int) text.getNumBytesAsUTF8() <= maxBytes)
        return text;
    juce::String cut;
    for (auto c : text)
    {
        const auto next = cut + juce::String::charToString (c);
        if ((int) next.getNumBytesAsUTF8() > maxBytes)
            break;
        cut = next;
    }
    return cut;
}
} // namespace

juce::File BuildExportFileName (const juce::File& folder, const juce::String& name, const juce::String& suffix,
                                int format, bool replace, const IExportFiles& files)
{
    const auto legalName = juce::File::createLegalFileName (name);
    const auto legalSuffix = juce::File::createLegalFileName (suffix);
    const auto extension = ExportExtension (format);
    for (int attempt = 0; attempt < 100000; ++attempt)
    {
        const juce::String number = attempt == 0 ? juce::String() : "(" + juce::String (attempt) + ")";
        const juce::String tail = (legalSuffix.isNotEmpty() ? "_" + legalSuffix : juce::String()) + number + extension;
        const int room = 255 - (int) tail.getNumBytesAsUTF8();
        auto base = CutBytes (legalName, juce::jmax (0, room));
        if (legalSuffix.isNotEmpty() && (int) (base + tail).getNumBytesAsUTF8() > 255)
            base = {};
        const auto file = folder.getChildFile (CutBytes (base + tail, 255));
        if (!files.Exists (file))
            return file;
        if (replace && files.IsRegularFile (file))
            return file;
    }
    return {};
}

juce::Array<int> ExportSampleRates (int format)
{
    if (format == 0)
        return {22050, 32000, 44100, 48000, 88200, 96000, 176400, 192000};
    if (format == 1)
        return {8000, 11025, 12000, 16000, 22050, 32000, 44100, 48000, 88200, 96000, 176400, 192000, 352800, 384000};
    return {44100};
}

juce::Array<int> ExportBitDepths (int format)
{
    if (format == 0)
        return {8, 16, 24};
    if (format == 1)
        return {8, 16, 24, 32};
    return {16, 24, 32, 64};
}

double ExportProgress (int played, int lastBeat, int lastStart, int lastLength)
{
    const double total = (double) lastStart + (double) lastLength;
    if (total <= 0.0)
        return 0.0;
    return juce::jlimit (0.0, 1.0, ((double) played + lastBeat) / total);
}

namespace
{
class ProgramBackend : public IExportBackend
{
public:
    juce::String Begin (const juce::File& file) override
    {
        auto* engine = TheAudioEngine();
        if (engine == nullptr)
            return "No audio engine is running";
        return engine->BeginAudioExport (file);
    }
    juce::String End() override
    {
        auto* engine = TheAudioEngine();
        if (engine == nullptr)
            return {};
        engine->EndAudioExport();
        return engine->GetLastExportReport();
    }
    void PlayFromStart() override { DoTransportCommand (cmd::PlayFromStart); }
    void PlayFromCurrent() override { DoTransportCommand (cmd::Play); }
    void Stop() override { DoTransportCommand (cmd::Stop); }
    int PlayedBar() const override { return ThePlayer().GetPosition().bar; }
    int PlayedClocks() const override { return ThePlayer().GetPosition().played; }
    bool Mp3EncoderExists() const override { return GetMp3EncoderPath().existsAsFile(); }
    void Message (const juce::String& title, const juce::String& text) override { ShowMessageBox (title, text); }
};
} // namespace

std::unique_ptr<IExportBackend> MakeProgramExportBackend()
{
    return std::make_unique<ProgramBackend>();
}
} // namespace kantorel
