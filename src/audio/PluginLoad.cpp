/*
 * Loads an instrument into a plug-in node a short while after the request. StartPluginLoad queues
 * a one-shot timer in the pending list. When it fires, the port's display name decides the route:
 * a port whose name begins with the sampler's goes through LoadAriaInstrument, while other ports
 * go to the preset callback if one is set. After a successful sampler load the track's voices take
 * over the channel. At the end the timer takes itself off the list and is deleted from a later
 * message.
 */
#include "audio/PluginLoad.h"

#include "audio/AudioEngine.h"
#include "audio/PluginWindow.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "model/Track.h"
#include "platform/Folders.h"
#include "playback/PortDefinitions.h"
#include "widgets/AppShell.h"

#include <pluginterfaces/vst2.x/aeffect.h>

#include <algorithm>
#include <cstring>

namespace kantorel
{
namespace
{
// For ports from this number up, the load goes to the channel the track's first voice already has;
// for lower ones a free channel is searched.
constexpr int kNodePort = 3000;

// Answers 0 and 1 both pass; only 2 and above count as a failure.
bool Failed (intptr_t answer)
{
    return answer > 1;
}

// A '/'-separated path's last part (the whole path without one).
juce::String LastPart (const char* path)
{
    const juce::String text (juce::CharPointer_UTF8 (path),
                             (size_t) juce::jlimit<int> (0, 511, (int) strnlen (path, 511)));
    const int slash = text.lastIndexOfChar ('/');
    // "Strings/Solo/Violin.sfz" gives "Violin.sfz"; a path that ends in '/' gives an empty text.
    return slash >= 0 ? text.substring (slash + 1) : text;
}

juce::String Field (const char* text)
{
    // The length is bounded at 511 bytes, so a 512-byte field that lacks its terminator is not
    // read past its end.
    return juce::String::fromUTF8 (text, (int) strnlen (text, 511));
}

// The full score comes first and the shown score stands in for it; null when the model has
// neither.
CTrack* FullScoreTrack (int track)
{
    auto* score = Model().fullScore != nullptr ? Model().fullScore : Model().shownScore;
    return score != nullptr ? score->GetTracks().GetAt (track) : nullptr;
}

} // namespace

TVendorCall VendorCallOf (juce::AudioProcessor* processor)
{
    auto* plugin = dynamic_cast<juce::AudioPluginInstance*> (processor);
    // The format name is tested before the cast below, because the platform data is an untyped
    // pointer and only a VST 2 plug-in's is an AEffect.
    if (plugin == nullptr || plugin->getPluginDescription().pluginFormatName != "VST")
        return {};
    auto* effect = static_cast<AEffect*> (plugin->getPlatformSpecificData());
    if (effect == nullptr || effect->dispatcher == nullptr)
        return {};
    // The returned function holds the bare effect pointer, so it must not be called once the
    // plug-in is deleted.
    return [effect] (intptr_t value, void* request)
    {
        return (intptr_t) effect->dispatcher (effect, aria::kVendorOpcode, aria::kIndex, (t_fstPtrInt) value, request,
                                              0.0f);
    };
}

// Works in four steps, each needing the one before: find the bank by name, find the instrument by
// file name, settle the channel, load. The channel may already be written back when the last step
// fails, so use it only after true.
bool LoadAriaInstrument (const TVendorCall& call, const juce::String& bank, const juce::String& file, int& channel)
{
    using namespace aria;
    if (!call)
        return false;
    TBankList banks;
    // The first call passes no record array and serves only to learn the count; the second, with
    // an array of that size, fills in the records.
    if (Failed (call (kListBanks, &banks)) || banks.count == 0)
        return false;
    // The sampler's own count, bounded: no list of banks is that long.
    const uint32_t bankCount = std::min<uint32_t> (banks.count, 4096);
    std::vector<TBankRecord> bankRecords (bankCount);
    // Set again because the count may have been cut to 4096: the sampler must be told the array's
    // real size.
    banks.count = bankCount;
    banks.records = bankRecords.data();
    if (Failed (call (kListBanks, &banks)))
        return false;
    const TBankRecord* found = nullptr;
    // The second call may change the count. The smaller of the two is used, so neither unfilled
    // records nor memory past the array is read. A bank's name is its two parts joined by one
    // space: "Solo" and "Strings" match "Solo Strings".
    for (uint32_t i = 0; i < std::min (bankCount, banks.count); ++i)
        if (Field (bankRecords[i].namePart1) + " " + Field (bankRecords[i].namePart2) == bank)
        {
            found = &bankRecords[i];
            break;
        }
    // A negative count has to stop here, since it would become a huge number in the unsigned
    // conversion below.
    if (found == nullptr || found->instrumentCount <= 0)
        return false;

    // One call is enough for the instruments, as the bank's record already tells how many there
    // are.
    const uint32_t instrumentCount = (uint32_t) std::min (found->instrumentCount, 4096);
    std::vector<TInstrumentRecord> instruments (instrumentCount);
    TInstrumentList list;
    list.bank = found->id;
    list.count = instrumentCount;
    list.records = instruments.data();
    if (Failed (call (kListInstruments, &list)))
        return false;
    const TInstrumentRecord* instrument = nullptr;
    for (uint32_t i = 0; i < std::min (instrumentCount, list.count); ++i)
        if (LastPart (instruments[i].path) == file)
        {
            instrument = &instruments[i];
            break;
        }
    if (instrument == nullptr)
        return false;

    // Only a search asks for channel states; a channel given by the caller is loaded into without
    // asking. The loop ends at the first free one: with 0 and 1 taken and 2 free, the channel
    // becomes 2.
    if (channel == -1)
    {
        for (int c = 0; c < 16 && channel == -1; ++c)
        {
            TChannelRequest ask;
            ask.channel = c;
            if (Failed (call (kChannelState, &ask)))
                return false;
            if (ask.state == kFreeChannel)
                channel = c;
        }
        if (channel == -1)
            return false;
    }
    TChannelRequest load;
    load.channel = channel;
    load.bank = found->id;
    // The request carries the instrument's whole path, not just the last part it was found by. The
    // last byte is kept for the terminator.
    std::memcpy (load.path, instrument->path, sizeof (load.path) - 1);
    load.path[sizeof (load.path) - 1] = 0;
    // The state starts at 0 in the request, so a sampler that accepts the call but leaves the
    // record untouched counts as a failed load.
    return !Failed (call (kLoadChannel, &load)) && load.state != 0;
}

juce::File FindSampleInstrumentPreset (const juce::File& root, const juce::String& plugin, const juce::String& group,
                                       const juce::String& instrument)
{
    auto plain = [] (const juce::String& part)
    {
        // Trimmed again because dropping illegal characters can bare a space: "Violin /" becomes
        // "Violin " and then "Violin". The names "." and ".." become empty, which the checks below
        // treat as missing.
        const auto name = juce::File::createLegalFileName (part.trim()).trim();
        return name == "." || name == ".." ? juce::String() : name;
    };
    const auto pluginFolder = plain (plugin), groupFolder = plain (group), file = plain (instrument);
    // An empty group is allowed and just skips the group folder; the plug-in and the instrument
    // are required.
    if (root == juce::File() || pluginFolder.isEmpty() || file.isEmpty())
        return {};
    const auto folder = root.getChildFile (pluginFolder);
    if (groupFolder.isNotEmpty())
        if (const auto f = folder.getChildFile (groupFolder).getChildFile (file + ".xml"); f.existsAsFile())
            return f;
    if (const auto f = folder.getChildFile (file + ".xml"); f.existsAsFile())
        return f;
    return {};
}

// The parameters follow those of the callback in PluginLoadState, which is why the definition name
// is taken but left unnamed.
bool LoadSampleInstrumentPreset (int node, const juce::String& plugin, const juce::String&,
                                 const juce::String& instrument, const juce::String& group)
{
    auto* engine = TheAudioEngine();
    if (engine == nullptr || node < 0)
        return false;
    // The first folder that holds the preset decides: if that file is too large or the engine
    // refuses it, the next folder is not tried.
    for (const auto& root : {platform::userSettingsFolder().getChildFile ("Sample Instruments"),
                             platform::dataFolder ("Sample Instruments")})
    {
        const auto preset = FindSampleInstrumentPreset (root, plugin, group, instrument);
        if (preset == juce::File())
            continue;
        if (preset.getSize() > kMaxPresetBytes)
        {
            juce::Logger::writeToLog ("kantorel: the preset " + preset.getFullPathName() + " is too large to load");
            return false;
        }
        return engine->ApplyPluginStateXml (preset.loadFileAsString(), node);
    }
    return false;
}

void PluginLoadState::Reset()
{
    // Deleting a timer stops it, so loads that have not fired by now never run.
    pending.clear();
    loadSampleInstrumentPreset = nullptr;
}

PluginLoadState& PluginLoads()
{
    static PluginLoadState state;
    return state;
}

CPluginLoadTimer::CPluginLoadTimer (int n, int p, int library, juce::String i, juce::String text, int t)
    : node (n), port (p), libraryIndex (library), instrument (std::move (i)), path (std::move (text)), track (t)
{
}

void CPluginLoadTimer::timerCallback()
{
    Fire();
}

void CPluginLoadTimer::Fire()
{
    // A JUCE timer repeats until it is stopped, and this load must run once.
    stopTimer();
    const auto portName = GetPortName (port, 0);
    const auto definition = GetDefinitionName (port, libraryIndex);
    auto* t = FullScoreTrack (track);
    int channel = -1;
    if (port >= kNodePort && t != nullptr)
        channel = t->voices[0].channel;
    auto* engine = TheAudioEngine();
    if (portName.startsWith ("ARIA Player") && node >= 0)
    {
        // The track is tested last, so the instrument is loaded even when there is no track to
        // update. Voices change only after a successful load, with the channel held to 0..15. A
        // failed sampler load does not go on to the preset route.
        if (engine != nullptr &&
            LoadAriaInstrument (VendorCallOf (engine->GetNodeProcessor (node)), definition, instrument, channel) &&
            t != nullptr)
            for (auto& v : t->voices)
                v.channel = (uint8_t) (channel < 1 ? 0 : std::min (channel, 15));
    }
    else if (node >= 0 && PluginLoads().loadSampleInstrumentPreset)
        PluginLoads().loadSampleInstrumentPreset (node, portName, definition, instrument, path);
    if (auto* view = AppShell().mainView)
        view->toFront (false);
    if (HasScreen())
        SetAppCursor (nullptr, 0);

    // The load is done: the timer leaves the list, which deletes it.
    auto& list = PluginLoads().pending;
    const auto it = std::find_if (list.begin(), list.end(), [this] (const auto& p) { return p.get() == this; });
    if (it != list.end())
    {
        // Moved out before the erase, which would otherwise delete this timer while its own method
        // is running.
        auto self = std::move (*it);
        list.erase (it);
        // The message holds the last reference, so the timer is deleted when the message is done
        // with, after this callback has returned. The pointer is shared because the posted
        // function must be copyable.
        juce::MessageManager::callAsync ([gone = std::shared_ptr<juce::Timer> (std::move (self))] {});
    }
}

void StartPluginLoad (const juce::String& instrument, const juce::String& path, int track, int node, int port,
                      int libraryIndex)
{
    // The constructor takes the same values in a different order from this function.
    auto timer = std::make_unique<CPluginLoadTimer> (node, port, libraryIndex, instrument, path, track);
    timer->startTimer (CPluginLoadTimer::kDelayMs);
    PluginLoads().pending.push_back (std::move (timer));
}
} // namespace kantorel
