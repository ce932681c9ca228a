// The score reader: the input is tried as a plain file, deflated as a compressed file (so
// that inputs reach past zlib), and as it stands as a compressed file when it begins like
// a zlib stream. No exception of our own may leave the reader. An input that opens must
// be consistent, and must survive a round trip: saved, reopened and saved again, the two
// saves are the same bytes.

#include "FuzzSupport.h"

#include "files/OpenResult.h"
#include "files/ScoreFile.h"
#include "model/Score.h"
#include "files/PlaybackServices.h"

using namespace kantorel;

namespace
{
// A computer on which every device number names a port of its own, so that the devices a
// score stores map back to themselves, with two instrument definitions on every port; no
// video is ever opened.
void DescribeDevices()
{
    auto& p = PlaybackServices();
    p.portName = [] (int device) {
        if (device >= kTrackPluginDevice)
            return "Track plug-in " + juce::String (device - kTrackPluginDevice);
        if (device >= kFirstPluginDevice)
            return "Plug-in " + juce::String (device - kFirstPluginDevice);
        return "Port " + juce::String (device);
    };
    const auto numberAfter = [] (const juce::String& name, const char* prefix) {
        return name.startsWith (prefix) && name.length() > (int) strlen (prefix) && name.substring ((int) strlen (prefix)).containsOnly ("0123456789")
                   ? name.substring ((int) strlen (prefix)).getIntValue()
                   : -1;
    };
    p.findMidiOutput = [numberAfter] (const juce::String& name) { return numberAfter (name, "Port "); };
    p.findInstrumentPlugin = [numberAfter] (const juce::String& name) {
        const int own = numberAfter (name, "Track plug-in ");
        return own >= 0 ? own : numberAfter (name, "Plug-in ");
    };
    // Each port has the definitions "Def 0" and "Def 1", found again by their names.
    p.countDefinitions = [] (int) { return 2; };
    p.definitionName = [] (int, int n) { return "Def " + juce::String (n); };
    p.findDefinition = [numberAfter] (int, const juce::String& name) {
        const int n = numberAfter (name, "Def ");
        return n >= 0 && n < 2 ? n : -1;
    };
    p.openVideo = [] (const juce::File&) { return false; };
}

// Opens the file; an exception of our own that left the reader is a finding.
int Open (CScore& score, const juce::File& file)
{
    const int faults = Files().readerFaults;
    const int result = CScoreFile::Open (score, file);
    if (Files().readerFaults != faults)
        fuzz::Fail (("a reader raised an exception of its own: " + Files().lastError).toRawUTF8());
    return result;
}

void Check (const juce::File& file)
{
    CScore score;
    if (Open (score, file) != kOpenOk)
        return;
    if (score.CheckStructure().failed())
        fuzz::Fail ("an opened score is not consistent");

    const auto first = fuzz::ScratchFolder().getChildFile ("first.kntx");
    const auto second = fuzz::ScratchFolder().getChildFile ("second.kntx");
    if (CScoreFile::SaveXml (score, first.getFullPathName()).failed())
        fuzz::Fail ("an opened score cannot be saved");
    CScore reopened;
    if (Open (reopened, first) != kOpenOk)
        fuzz::Fail ("a saved score does not open");
    if (CScoreFile::SaveXml (reopened, second.getFullPathName()).failed())
        fuzz::Fail ("a reopened score cannot be saved");
    juce::MemoryBlock a, b;
    first.loadFileAsData (a);
    second.loadFileAsData (b);
    if (a != b)
        fuzz::Fail ("saving a reopened score gives other bytes than the first save");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const bool described = (DescribeDevices(), true);
    juce::ignoreUnused (described);
    Check (fuzz::WriteScratch ("input.kxml", data, size));

    juce::MemoryOutputStream deflated;
    if (! DeflateZlib (data, size, deflated))
        fuzz::Fail ("the input cannot be deflated");
    Check (fuzz::WriteScratch ("input.kntx", deflated.getData(), deflated.getDataSize()));

    if (size >= 2 && data[0] == 0x78)
        Check (fuzz::WriteScratch ("stored.kntx", data, size));
    return 0;
}
