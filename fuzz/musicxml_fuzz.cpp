// The MusicXML importer: the input is imported as a plain document, as an archive when it
// begins like one, and packed as the score of an archive with its manifest, so that
// inputs reach past the archive reader. An imported score must be consistent; nothing
// may leave the importer but a result code. The reason given for a refused file is
// found without faults either.

#include "FuzzSupport.h"

#include "exchange/ImportFailure.h"
#include "exchange/MusicXmlReader.h"
#include "exchange/ScoreDump.h"
#include "files/OpenResult.h"
#include "model/Score.h"

using namespace kantorel;

namespace
{
void Check (const void* data, size_t size, bool compressed)
{
    CScore score;
    int result = kImportFailed;
    try
    {
        result = ImportMusicXmlBytes (score, data, size, compressed, "fuzz");
    }
    catch (...)
    {
        fuzz::Fail ("an exception left the importer");
    }
    if (result < kImportOk || result > kImportUnreadable)
        fuzz::Fail ("the importer gave a result outside its codes");
    if (result == kImportOk)
    {
        if (score.CheckStructure().failed())
            fuzz::Fail ("an imported score is not consistent");
        (void) CountScore (score);
    }
}

juce::MemoryBlock PackAsArchive (const uint8_t* data, size_t size)
{
    static constexpr char manifest[] =
        "<?xml version=\"1.0\"?><container><rootfiles><rootfile full-path=\"score.xml\"/></rootfiles></container>";
    juce::ZipFile::Builder builder;
    builder.addEntry (new juce::MemoryInputStream (manifest, sizeof manifest - 1, false), 0, "META-INF/container.xml",
                      juce::Time());
    builder.addEntry (new juce::MemoryInputStream (data, size, false), 0, "score.xml", juce::Time());
    juce::MemoryOutputStream out;
    builder.writeToStream (out, nullptr);
    return out.getMemoryBlock();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    Files().batchMode = true;
    Check (data, size, false);
    if (size >= 2 && data[0] == 'P' && data[1] == 'K')
        Check (data, size, true);
    const auto packed = PackAsArchive (data, size);
    Check (packed.getData(), packed.getSize(), true);
    for (const bool compressed : { false, true })
        if (DescribeMusicXmlFailure (data, size, compressed).isEmpty())
            fuzz::Fail ("a refused file was given no reason");
    return 0;
}
