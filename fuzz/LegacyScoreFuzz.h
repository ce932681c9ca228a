#pragma once
// The common body of the fuzz targets of the older binary score files (".knt"): the input
// is opened as such a file, with the user's consent given to the question version-2 and
// old Mac files ask. Each target pins the first four bytes to its format's tag, so its
// mutations reach one reader. No exception of our own may leave the reader, the load state
// must be cleared afterwards, and an input that opens must be consistent and survive a
// round trip through the score file: saved, reopened and saved again, the two saves are
// the same bytes.

#include "FuzzSupport.h"

#include "files/OpenResult.h"
#include "files/ScoreFile.h"
#include "model/PlaybackLink.h"
#include "model/Score.h"
#include "model/ScoreServices.h"
#include "settings/ChunkReader.h"

#include <cstring>
#include <vector>

namespace kantorel::fuzz
{
// Says yes to the question a version-2 or old Mac file asks before it is read.
struct ConsentingPrompt : IPrompt
{
    bool AskYesNo (const juce::String&, const juce::String&) override { return true; }
    void PlayAlertSound() override {}
};

inline int OpenLegacyScore (CScore& score, const juce::File& file)
{
    const int faults = Files().readerFaults;
    const int result = CScoreFile::Open (score, file);
    if (Files().readerFaults != faults)
        Fail (("a reader raised an exception of its own: " + Files().lastError).toRawUTF8());
    const auto& state = LegacyRead();
    if (state.fileVersion != 0 || state.release != 0 || state.oldMac || state.pre40 || Files().oldMacReading)
        Fail ("the load state outlives the load");
    return result;
}

// Opens the input with its first four bytes replaced by the tag (inputs shorter than the
// tag are opened as they are).
inline int FuzzLegacyScoreFile (const uint8_t* data, size_t size, const char (&tag)[5])
{
    static ConsentingPrompt consent;
    ScoreServices().warn = [] (const juce::String&, const juce::String&) {};
    Files().showMessage = [] (const juce::String&, const juce::String&) {};
    Files().batchMode = true;
    SetPrompt (&consent);
    std::vector<uint8_t> input (data, data + size);
    if (input.size() >= 4)
        std::memcpy (input.data(), tag, 4);
    CScore score;
    if (OpenLegacyScore (score, WriteScratch ("input.knt", input.data(), input.size())) != kOpenOk)
        return 0;
    if (score.CheckStructure().failed())
        Fail ("an opened score is not consistent");
    const auto first = ScratchFolder().getChildFile ("first.kntx");
    const auto second = ScratchFolder().getChildFile ("second.kntx");
    if (CScoreFile::SaveXml (score, first.getFullPathName()).failed())
        Fail ("an opened score cannot be saved");
    CScore reopened;
    if (OpenLegacyScore (reopened, first) != kOpenOk)
        Fail ("a saved score does not open");
    if (CScoreFile::SaveXml (reopened, second.getFullPathName()).failed())
        Fail ("a reopened score cannot be saved");
    juce::MemoryBlock a, b;
    first.loadFileAsData (a);
    second.loadFileAsData (b);
    if (a != b)
        Fail ("saving a reopened score gives other bytes than the first save");
    return 0;
}
} // namespace kantorel::fuzz
