// Loading the instrument definitions: 50 documents of about 100 KB each, read from a
// folder of their own.

#include "playback/DeviceDefinition.h"

#include <benchmark/benchmark.h>

using namespace kantorel;

namespace
{
// With the size below, one pass loads about 50 x 102,400 bytes, or 5 MB.
constexpr int kDocuments = 50;
// A target and not an exact size: MakeDocument stops adding instruments 200 bytes short of it, and
// the last instrument and the closing tags come on top.
constexpr int kDocumentBytes = 100 * 1024;

// A document of lists and instruments, grown to about the wanted size.
std::string MakeDocument (int number)
{
    // The number goes into the library's name only. The device and list names are the same in
    // every document, so the loader meets them fifty times.
    std::string s = "<?xml version=\"1.0\"?>\n<VSTNameDocument name=\"Library " + std::to_string (number)
                    + "\">\n<Device name=\"General MIDI\" firstPatchNumber=\"1\">\n";
    s += "<ArticulationNames>";
    for (int i = 0; i < 20; ++i)
        s += "<Articulation name=\"art" + std::to_string (i) + "\"/>";
    s += "</ArticulationNames>\n<ArticulationSwitchList name=\"Arts\" keySwitchOff=\"C1\">\n";
    // The lists have fixed lengths, and their numbers stay within MIDI's 0 to 127: controller
    // values and keys run from 0 to 99, drum pitches from 35 to 94.
    for (int i = 0; i < 100; ++i)
        s += "  <Articulation name=\"art" + std::to_string (i) + "\" keySwitch=\"C0\" ctrlNum=\"20\" ctrlValue=\""
             + std::to_string (i) + "\" velocityAdd=\"5\" durationPct=\"80\"/>\n";
    s += "</ArticulationSwitchList>\n<KeySwitchList name=\"Keys\" keySwitchRoot=\"C0\">\n";
    for (int i = 0; i < 100; ++i)
        s += "  <KeySwitch name=\"ks" + std::to_string (i) + "\" key=\"" + std::to_string (i) + "\" ksIndex=\""
             + std::to_string (i) + "\"/>\n";
    s += "</KeySwitchList>\n<NoteNameList name=\"Kit\">\n";
    for (int i = 0; i < 60; ++i)
        s += "  <NoteName name=\"drum " + std::to_string (i) + "\" pitch=\"" + std::to_string (35 + i) + "\" head=\"1\"/>\n";
    s += "</NoteNameList>\n<!-- instruments follow -->\n<Instruments>\n<Menu name=\"All\">\n";
    // The instruments make up the rest of the size, so their number follows from the length of the
    // text so far and not from a constant.
    for (int i = 0; (int) s.size() < kDocumentBytes - 200; ++i)
    {
        if (i % 50 == 0)
            s += "<Section name=\"Section " + std::to_string (i / 50) + "\">\n";
        // Program numbers run from 1 to 128 and then wrap: instrument 127 gets 128 and instrument
        // 128 gets 1 again.
        s += "  <Instrument name=\"Instrument " + std::to_string (i) + "\" prgChg=\"" + std::to_string (1 + i % 128)
             + "\" lownote=\"C2\" highnote=\"C7\" clef=\"treble\" soundID=\"strings.violin\" keySwitchList=\"Keys\""
               " Articulation=\"art1, art2\"><UsesArticulationSwitchList name=\"Arts\"/></Instrument>\n";
        if (i % 50 == 49)
            s += "</Section>\n";
    }
    s += "</Menu>\n</Instruments>\n</Device>\n</VSTNameDocument>\n";
    return s;
}

// Writes all documents before the loop, so the timed part is the load alone and not the making of
// the text or the files.
void LoadDefinitions (benchmark::State& state)
{
    // Supplies only an unused name in the temp location; the folder itself is created under that
    // name below.
    const juce::TemporaryFile folderName;
    const auto folder = folderName.getFile();
    folder.createDirectory();
    int64_t bytes = 0;
    for (int i = 0; i < kDocuments; ++i)
    {
        const auto text = MakeDocument (i);
        bytes += (int64_t) text.size();
        folder.getChildFile ("Library " + juce::String (i) + ".xml").replaceWithData (text.data(), text.size());
    }
    // Set before the first load, so that the loader reads the generated documents instead of the
    // user's own definitions.
    DeviceDefinitionTable().folderOverride = folder;
    int slots = 0;
    for (auto _ : state)
    {
        slots = LoadInstrumentDefinitions();
        benchmark::DoNotOptimize (slots);
    }
    state.counters["documents"] = kDocuments;
    state.counters["slots"] = slots;
    // The average of the real sizes: 5,120,000 bytes in 50 documents would print as 100.
    state.counters["KB_per_document"] = (double) bytes / kDocuments / 1024.0;
    // Every iteration loads all the documents, so the total is the sum of their sizes times the
    // iterations, printed as bytes per second.
    state.SetBytesProcessed (state.iterations() * bytes);
    DeviceDefinitionTable().Reset();
    // The folder has to be removed with its contents here, as deleting a plain file would not
    // clear a folder that still holds documents.
    folder.deleteRecursively();
}
BENCHMARK (LoadDefinitions)->Unit (benchmark::kMillisecond);
} // namespace
