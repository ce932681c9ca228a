// The readers of older binary score files (".knt"): the input is opened as such a file,
// a version-2 or old Mac file with the user's consent given. No
// exception of our own may leave the reader, the load state must be cleared afterwards,
// and an input that opens must be consistent and survive a round trip through the score
// file: saved, reopened and saved again, the two saves are the same bytes.

#include "FuzzSupport.h"

#include "files/OpenResult.h"
#include "files/ScoreFile.h"
#include "model/PlaybackLink.h"
#include "model/Score.h"
#include "model/ScoreServices.h"
#include "settings/ChunkReader.h"

using namespace kantorel;

namespace
{
// Says yes to the question a version-2 or old Mac file asks before it is read.
struct ConsentingPrompt : IPrompt
{
    bool AskYesNo (const juce::String&, const juce::String&) override { return true; }
    void PlayAlertSound() override {}
};
ConsentingPrompt consent;

int Open (CScore& score, const juce::File& file)
{
    const int faults = Files().readerFaults;
    const int result = CScoreFile::Open (score, file);
    if (Files().readerFaults != faults)
        fuzz::Fail (("a reader raised an exception of its own: " + Files().lastError).toRawUTF8());
    const auto& state = LegacyRead();
    if (state.fileVersion != 0 || state.release != 0 || state.oldMac || state.pre40 || Files().oldMacReading)
        fuzz::Fail ("the load state outlives the load");
    return result;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    ScoreServices().warn = [] (const juce::String&, const juce::String&) {};
    Files().showMessage = [] (const juce::String&, const juce::String&) {};
    Files().batchMode = true;
    SetPrompt (&consent);
    CScore score;
    if (Open (score, fuzz::WriteScratch ("input.knt", data, size)) != kOpenOk)
        return 0;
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
    return 0;
}
