#include "audio/PluginHost.h"

#include "audio/AudioEngine.h"
#include "audio/PluginScanner.h"
#include "files/OpenResult.h"

namespace kantorel
{
CMidiFeeder::CMidiFeeder() : CPluginInstance (BusesProperties()), waiting ((size_t) kWaiting) {}

// Adds the event when the buffer has room for it without growing: the framework's graph
// makes each MIDI buffer with room for kBlockBytes.
bool CMidiFeeder::Add (juce::MidiBuffer& midi, const TInboxEvent& e, int position)
{
    // A buffer event is its position (4 bytes), its length (2) and its bytes.
    const int needed = 6 + e.length;
    if (midi.data.size() + needed > kBlockBytes)
        return false;
    midi.addEvent (e.bytes, e.length, position);
    return true;
}

void CMidiFeeder::fillInPluginDescription (juce::PluginDescription& d) const
{
    DescribeInternal (d, "MIDI Inbox", "Internal Processor", false, 0, 0, true);
}

void CMidiFeeder::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const int n = buffer.getNumSamples();
    midi.clear();
    // What waits from earlier blocks goes first, at the block's start.
    while (waitingCount > 0 && Add (midi, waiting[(size_t) waitingStart], 0))
    {
        waitingStart = (waitingStart + 1) % kWaiting;
        --waitingCount;
    }
    inbox.Drain (
        [this, &midi, n] (const TInboxEvent& e)
        {
            if (e.position < 0 || e.position >= n)
                return;
            if (waitingCount == 0 && Add (midi, e, e.position))
                return;
            if (waitingCount == kWaiting)
            {
                dropped.fetch_add (1, std::memory_order_relaxed);
                return;
            }
            waiting[(size_t) ((waitingStart + waitingCount) % kWaiting)] = e;
            ++waitingCount;
        });
}

// ---- the engine's plug-in operations

int CAudioDeviceEngine::AddPluginNode (std::unique_ptr<juce::AudioPluginInstance> plugin)
{
    auto* g = currentGraph;
    if (g == nullptr || plugin == nullptr)
        return -1;
    const int node = g->AddProcessor (std::move (plugin));
    g->AttachFeeder (node);
    return node;
}

int CAudioDeviceEngine::CreateInstrumentNode (int n)
{
    auto* g = currentGraph;
    if (g == nullptr || n < 0)
        return -1;
    for (const auto& type : knownPlugins.getTypes())
        if (type.isInstrument && n-- == 0)
        {
            auto d = type;
            return AddPluginNode (CreatePlugin (d, *g));
        }
    return -1;
}

juce::File CAudioDeviceEngine::GetCrashFile() const
{
    return settings->getFile().getSiblingFile ("RecentlyCrashedPluginsList");
}

void CAudioDeviceEngine::SavePluginList()
{
    if (const auto xml = knownPlugins.createXml())
        settings->setValue ("pluginList", xml.get());
    settings->saveIfNeeded();
}

juce::AudioPluginFormat* CAudioDeviceEngine::FindFormat (const juce::String& name) const
{
    for (auto* f : formatManager.getFormats())
        if (f->getName() == name)
            return f;
    return nullptr;
}

juce::FileSearchPath PluginSearchPath (const juce::StringArray& folders)
{
    juce::FileSearchPath p;
    for (const auto& f : folders)
        p.add (juce::File (f.startsWith ("~")
                               ? juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName() + f.substring (1)
                               : f));
    return p;
}

juce::StringArray CAudioDeviceEngine::ScanPlugins (int format, const TScanStatus& status)
{
    auto* pluginFormat = FindFormat (format == 2 ? "VST3" : "VST");
    if (pluginFormat == nullptr)
        return {};
    const auto vst2 = PluginSearchPath (vst2Folders), vst3 = PluginSearchPath (vst3Folders);
    settings->setValue ("pluginPaths", vst2.toString());
    settings->setValue ("pluginPathsV3", vst3.toString());

    auto yield = [&status] (int ms)
    {
        if (status.yield)
            status.yield (ms);
        else if (auto* mm = juce::MessageManager::getInstanceWithoutCreating();
                 mm != nullptr && mm->isThisTheMessageThread())
            mm->runDispatchLoopUntil (ms);
    };
    // Each file is opened by the scan helper, outside the program.
    const auto helper = options.scanHelper != juce::File() ? options.scanHelper : FindPluginScanHelper();
    if (!helper.existsAsFile())
    {
        if (auto& show = Files().showMessage)
            show ("Plugin Manager", juce::String ("The plug-in scan helper ") + kPluginScanHelperName
                                        + " is missing beside the program; nothing was scanned.");
        return {};
    }
    auto custom = std::make_unique<COutOfProcessScanner> (helper, options.scanTimeoutMs, yield);
    auto* outOfProcess = custom.get();
    knownPlugins.setCustomScanner (std::move (custom));
    juce::PluginDirectoryScanner scanner (knownPlugins, *pluginFormat, format == 2 ? vst3 : vst2, true,
                                          GetCrashFile());
    knownPlugins.sort (juce::KnownPluginList::sortByManufacturer, true);
    int filesTried = 0;
    // What was found so far is saved before a file is tried, but at most once a second: a
    // save writes the whole list, and the helper keeps the plug-ins out of the program.
    auto lastSave = juce::Time::getMillisecondCounter() - 1000;
    for (;;)
    {
        const auto next = scanner.getNextPluginFileThatWillBeScanned();
        filesTried += next.isNotEmpty() ? 1 : 0;
        if (next.isNotEmpty() && knownPlugins.getTypeForFile (next) == nullptr)
        {
            if (status.show)
                status.show ("Testing", next);
            if (const auto now = juce::Time::getMillisecondCounter(); now - lastSave >= 1000)
            {
                SavePluginList();
                lastSave = now;
            }
        }
        // Only long enough for the status and a click on Cancel: the helper's wait lets the
        // program's messages through as well.
        yield (1);
        juce::String name;
        if (!scanner.scanNextFile (false, name))
            break;
        if (status.cancelled && status.cancelled())
            break;
        if (status.progress)
            status.progress (scanner.getProgress());
    }
    // Files whose helper crashed, hung or answered nonsense are black-listed now; the scan
    // names them with the files that held no plug-in.
    auto failed = scanner.getFailedFiles();
    for (const auto& f : outOfProcess->GetFailedFiles())
        failed.addIfNotAlreadyThere (f);
    for (const auto& why : outOfProcess->GetReasons())
        juce::Logger::writeToLog ("kantorel: plug-in scan: " + why);
    knownPlugins.setCustomScanner (nullptr);
    knownPlugins.sort (juce::KnownPluginList::sortAlphabetically, true);
    // One entry per name, format and maker.
    auto types = knownPlugins.getTypes();
    for (int i = 0; i < types.size(); ++i)
        for (int j = types.size() - 1; j > i; --j)
            if (types[j].name == types[i].name && types[j].pluginFormatName == types[i].pluginFormatName &&
                types[j].manufacturerName == types[i].manufacturerName)
            {
                knownPlugins.removeType (types[j]);
                types.remove (j);
            }
    SavePluginList();
    yield (300);
    if (!failed.isEmpty())
    {
        ShowNote ("Scan complete",
                  "Note: The following files appeared to be plugin files, but failed to load correctly:\n\n" +
                      failed.joinIntoString (", "));
    }
    else if (filesTried == 0)
    {
        // Nothing to scan: the user learns which folders were searched and which are missing.
        const auto& path = format == 2 ? vst3 : vst2;
        juce::StringArray folders;
        for (int i = 0; i < path.getNumPaths(); ++i)
            folders.add (path[i].getFullPathName() + (path[i].isDirectory() ? "" : " (missing)"));
        ShowNote ("Scan complete", "No plug-in files were found in these folders:\n\n"
                                       + (folders.isEmpty() ? juce::String ("(none)") : folders.joinIntoString (", ")));
    }
    return failed;
}
} // namespace kantorel
