/*
 * Finds the plug-in types in a file by running a helper program, and holds the code for both ends
 * of that exchange. findPluginTypesFor starts the helper with a format name, a file and a result
 * path, then waits for it to end. On the helper's side RunPluginScanHelper scans the file and
 * writes the descriptions as XML. Back in the program, ReadScanResult takes in only those that fit
 * the question. The exit code and the result file are all that passes back.
 */
#include "audio/PluginScanner.h"

#include "util/Xml.h"

#include <dlfcn.h>

namespace kantorel
{
juce::File FindPluginScanHelper()
{
    const auto exe = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    // For a program at /a/b/prog the helper is looked for in /a/b and then in /a. An empty file is
    // returned when neither has it, and the scan then reports the helper as missing.
    for (const auto& candidate : {exe.getSiblingFile (kPluginScanHelperName),
                                  exe.getParentDirectory().getSiblingFile (kPluginScanHelperName)})
        if (candidate.existsAsFile())
            return candidate;
    return {};
}

COutOfProcessScanner::COutOfProcessScanner (juce::File h, int timeout, std::function<void (int)> y)
    : helper (std::move (h)), timeoutMs (timeout), yield (std::move (y))
{
}

bool COutOfProcessScanner::Fail (const juce::String& file, const juce::String& why)
{
    // A file is listed once however often it fails, while each failure adds its own reason, so the
    // two lists can differ in length.
    failedFiles.addIfNotAlreadyThere (file);
    reasons.add (file + ": " + why);
    return false;
}

// True means the helper ran properly, even if nothing was added to the result. Each false return
// goes through Fail, so a reason is always recorded with it.
bool COutOfProcessScanner::findPluginTypesFor (juce::AudioPluginFormat& format,
                                               juce::OwnedArray<juce::PluginDescription>& result,
                                               const juce::String& fileOrIdentifier)
{
    if (!helper.existsAsFile())
        return Fail (fileOrIdentifier, "the scan helper is missing");
    // Deletes its file when it goes out of scope, so no way out of this method leaves a result
    // behind.
    juce::TemporaryFile resultFile ("scan.xml");
    // The helper gets its arguments as a list: no file name ever reaches a shell.
    juce::ChildProcess child;
    const juce::StringArray arguments {helper.getFullPathName(), format.getName(), fileOrIdentifier,
                                       resultFile.getFile().getFullPathName()};
    // With 0 no output of the helper is captured; nobody here reads a pipe, and a full one would
    // stall it.
    if (!child.start (arguments, 0))
        return Fail (fileOrIdentifier, "the scan helper did not start");
    const auto started = juce::Time::getMillisecondCounter();
    while (child.isRunning())
    {
        // The unsigned difference stays right when the counter wraps: started at 4294967290 and
        // now at 10, it gives 16.
        if (juce::Time::getMillisecondCounter() - started > (juce::uint32) timeoutMs)
        {
            child.kill();
            child.waitForProcessToFinish (1000);
            return Fail (fileOrIdentifier, "the plug-in did not load within " + juce::String (timeoutMs / 1000.0, 1)
                                               + " seconds");
        }
        // Polled every millisecond: most plug-ins answer within a few, so a coarser poll
        // would be most of the scan's time.
        if (yield)
            yield (1);
        else
            juce::Thread::sleep (1);
    }
    // The codes 2 and 3 of RunPluginScanHelper end up here as failures.
    if (const auto code = child.getExitCode(); code != 0)
        return Fail (fileOrIdentifier, "the scan helper ended with code " + juce::String (code));
    const auto file = resultFile.getFile();
    // A helper that a plug-in brought down leaves no result.
    if (!file.existsAsFile())
        return Fail (fileOrIdentifier, "the scan helper ended without a result");
    // Tested before the file is read into memory; exactly the limit still passes.
    if (file.getSize() > kMaxScanResultBytes)
        return Fail (fileOrIdentifier, "the scan helper gave no readable result");
    if (!ReadScanResult (file.loadFileAsString(), format.getName(), fileOrIdentifier, result))
        return Fail (fileOrIdentifier, "the scan helper gave no readable result");
    return true;
}

bool ReadScanResult (const juce::String& text, const juce::String& formatName, const juce::String& file,
                     juce::OwnedArray<juce::PluginDescription>& result)
{
    const auto tree = XmlTree::FromText (text);
    const auto xml = tree ? tree->ToJuce() : nullptr;
    if (xml == nullptr || !xml->hasTagName (kScanResultTag))
        return false;
    // A result element without children is valid: nothing is added and the answer is true.
    for (const auto* e : xml->getChildIterator())
    {
        // Counts what the list already held on entry as well, so the limit applies to the whole
        // list.
        if (result.size() >= kMaxScannedTypes)
            break;
        // The list takes ownership only of a description that passes each test; a rejected one is
        // deleted at the end of its round.
        auto d = std::make_unique<juce::PluginDescription>();
        // Only what the helper was asked about: that format and that file.
        if (d->loadFromXml (*e) && d->pluginFormatName == formatName && d->fileOrIdentifier == file
            && d->name.isNotEmpty())
            result.add (d.release());
    }
    return true;
}

int RunPluginScanHelper (juce::AudioPluginFormatManager& formats, const juce::String& formatName,
                         const juce::String& file, const juce::File& resultFile)
{
    juce::AudioPluginFormat* format = nullptr;
    for (auto* f : formats.getFormats())
        if (f->getName() == formatName)
            format = f;
    if (format == nullptr || file.isEmpty() || resultFile == juce::File())
        return 2;
    juce::OwnedArray<juce::PluginDescription> found;
    // A file the format does not recognise is not opened at all; the run still ends with 0 and an
    // empty result.
    if (format->fileMightContainThisPluginType (file))
    {
        // The helper ends right after the scan: the plug-in's library stays loaded until
        // then, so that what reports at exit (a sanitizer build's leak check) can name it.
        if (auto* library = dlopen (file.toRawUTF8(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE))
            dlclose (library);
        format->findAllTypesForFile (found, file);
    }
    // Written even when nothing was found, because the program takes a missing file for a failed
    // run.
    juce::XmlElement root (kScanResultTag);
    for (auto* d : found)
        if (d != nullptr)
            root.addChildElement (d->createXml().release());
    return resultFile.replaceWithText (root.toString()) ? 0 : 3;
}
} // namespace kantorel
