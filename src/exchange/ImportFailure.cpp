/*
 * Turns a refused MusicXML or MIDI import into a sentence that names the cause. The two Explained
 * functions run the importer first; only its unreadable code makes them load the file again and
 * hand the bytes to a describer. A describer tests causes in a fixed order, from an empty file to
 * the content, and returns the first that holds, or a general sentence at the end. The text goes
 * to the shared Files().lastError, where a text already present is kept, so it has to be empty
 * before an import starts.
 */
#include "exchange/ImportFailure.h"

#include "exchange/MidiImport.h"
#include "exchange/MusicXmlReader.h"
#include "files/OpenResult.h"
#include "files/ScoreFile.h"

#include <cstring>
#include <string_view>

namespace kantorel
{
namespace
{
// The files looked into for a reason; a larger one is described by its size alone.
constexpr int64_t kMaxDescribedBytes = int64_t (64) << 20;

juce::String MegaBytes (int64_t bytes)
{
    return juce::String ((double) bytes / (1 << 20), 1) + " MB";
}

bool StartsWith (const uint8_t* p, size_t size, std::initializer_list<uint8_t> bytes)
{
    // memcmp reads bytes.size() bytes, so a shorter file has to be turned away first.
    if (size < bytes.size())
        return false;
    return std::memcmp (p, bytes.begin(), bytes.size()) == 0;
}

juce::String DescribeMusicXmlText (const void* data, size_t size)
{
    const auto* p = static_cast<const uint8_t*> (data);
    if (size == 0)
        return "the file is empty";
    // The two byte order marks of UTF-16. Tested before the XML checks, which would report such a
    // text as malformed.
    if (StartsWith (p, size, { 0xff, 0xfe }) || StartsWith (p, size, { 0xfe, 0xff }))
        return "the file is UTF-16 text, which the MusicXML import does not read";
    const std::string_view text (static_cast<const char*> (data), size);
    juce::String why;
    if (! CheckXmlStructure (text, kMaxXmlDepth, why))
        return why.isNotEmpty() ? why : "the file is not well-formed XML";
    const auto root = ParseScoreText (text, false);
    if (root == nullptr)
        return "the file is not well-formed XML";
    if (root->getTagName() != "score-partwise")
        return "the root element is \"" + root->getTagName() + "\", not \"score-partwise\"";
    int parts = 0;
    if (const auto* list = root->getChildByName ("part-list"))
        for (const auto* c : list->getChildIterator())
            parts += c->getTagName() == "score-part" ? 1 : 0;
    // Only direct "score-part" children of "part-list" were counted; a missing list gives 0 as
    // well.
    if (parts == 0)
        return "the score has no parts";
    if (parts > kMaxTracks)
        return "the score has " + juce::String (parts) + " parts; at most " + juce::String (kMaxTracks)
               + " can be opened";
    return "the MusicXML content could not be made into a score";
}

juce::String DescribeArchive (const void* data, size_t size)
{
    if (size == 0)
        return "the file is empty";
    // The stream reads the caller's bytes in place (false: no copy), so data has to outlive the
    // archive object.
    juce::MemoryInputStream in (data, size, false);
    juce::ZipFile zip (in);
    if (zip.getNumEntries() == 0)
        return "the file is not a compressed MusicXML (zip) archive";
    const auto limit = Exchange().maxEntryBytes;
    for (int i = 0; i < zip.getNumEntries(); ++i)
        if (const auto* e = zip.getEntry (i); e != nullptr && e->uncompressedSize > limit)
            return "the archive's entry \"" + e->filename + "\" unpacks to " + MegaBytes (e->uncompressedSize)
                   + ", more than the " + MegaBytes (limit) + " that can be read";
    // The lookup is case-sensitive (false) and gives a negative index when the name is absent.
    if (zip.getIndexOfFileName ("META-INF/container.xml", false) < 0)
        return "the archive has no \"META-INF/container.xml\"";
    return "the archive's score could not be read";
}

uint32_t Be32 (const uint8_t* p) { return (uint32_t) p[0] << 24 | (uint32_t) p[1] << 16 | (uint32_t) p[2] << 8 | p[3]; }

bool LoadBytes (const juce::File& file, juce::MemoryBlock& bytes, juce::String& why)
{
    const auto size = file.getSize();
    if (size > kMaxDescribedBytes)
    {
        why = "the file is too large (" + MegaBytes (size) + ")";
        return false;
    }
    if (! file.loadFileAsData (bytes))
    {
        why = "the file could not be read";
        return false;
    }
    return true;
}

// The reason a refused import leaves, unless it left one of its own.
void Explain (const juce::File& file, const std::function<juce::String (const juce::MemoryBlock&)>& describe)
{
    // A reference to the shared text: LoadBytes writes its own reason straight into it.
    auto& why = Files().lastError;
    if (why.isNotEmpty())
        return;
    juce::MemoryBlock bytes;
    if (LoadBytes (file, bytes, why))
        why = describe (bytes);
}
} // namespace

juce::String DescribeMusicXmlFailure (const void* data, size_t size, bool compressed)
{
    return compressed ? DescribeArchive (data, size) : DescribeMusicXmlText (data, size);
}

juce::String DescribeMidiFailure (const void* data, size_t size)
{
    const auto* p = static_cast<const uint8_t*> (data);
    if (size == 0)
        return "the file is empty";
    // 14 bytes are the chunk's 8-byte head and 6 bytes of fields. The test also covers the reads
    // up to p[11] and keeps size - 8 from wrapping.
    if (size < 14 || std::memcmp (p, "MThd", 4) != 0)
        return "the file does not begin with a MIDI file header (\"MThd\")";
    const uint32_t headerLength = Be32 (p + 4);
    if (headerLength < 6 || headerLength > size - 8)
        return "the MIDI file header's length (" + juce::String ((int64_t) headerLength) + ") is wrong";
    const int declared = p[10] << 8 | p[11];
    // Each chunk must lie inside the file.
    size_t at = 8 + (size_t) headerLength;
    int tracks = 0;
    while (at < size)
    {
        if (size - at < 8)
            return "the file ends inside a chunk's header at byte " + juce::String ((int64_t) at);
        const uint32_t length = Be32 (p + at + 4);
        const bool isTrack = std::memcmp (p + at, "MTrk", 4) == 0;
        // Compared with the bytes left, so that no sum can overflow. In a file of 100 bytes a
        // chunk at byte 14 may hold at most 78.
        if (length > size - at - 8)
            return juce::String (isTrack ? "track " + juce::String (tracks + 1) : juce::String ("a chunk"))
                   + " runs past the end of the file (truncated or damaged)";
        tracks += isTrack ? 1 : 0;
        at += 8 + length;
    }
    if (tracks == 0)
        return "the file holds no track";
    // Only too few tracks are reported; more than the header names pass this test.
    if (tracks < declared)
        return "the header names " + juce::String (declared) + " tracks but the file holds " + juce::String (tracks);
    return "the MIDI data could not be made into a score";
}

int ImportMusicXmlExplained (CScore& score, const juce::File& file)
{
    const int result = ImportMusicXml (score, file);
    // Other codes, such as a cancelled import, leave lastError as it was.
    if (result == kImportUnreadable)
        Explain (file, [&file] (const juce::MemoryBlock& b) {
            return DescribeMusicXmlFailure (b.getData(), b.getSize(), file.hasFileExtension ("mxl"));
        });
    return result;
}

int ImportMidiFileExplained (CScore& score, const juce::File& file)
{
    const int result = ImportMidiFile (score, file);
    if (result == kMidiUnreadable)
        Explain (file, [] (const juce::MemoryBlock& b) { return DescribeMidiFailure (b.getData(), b.getSize()); });
    return result;
}
} // namespace kantorel
