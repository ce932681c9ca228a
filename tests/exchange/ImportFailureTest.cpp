// A MusicXML or MIDI file the import refuses is reported with the file and the reason,
// each kind of damage with its own.

#include "ImportTestSupport.h"

#include "exchange/ImportFailure.h"
#include "exchange/MidiImport.h"
#include "files/ImportServices.h"
#include "files/ScoreFile.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// A type-0 MIDI file of one track holding one note.
std::string Midi (bool truncated)
{
    // One note in time units of the division in the header: key 60 goes on at once, off 0x60 ticks
    // later, then the end-of-track event. The braced list keeps the zero bytes, at the first of
    // which a plain literal would end.
    std::string track = { 0, (char) 0x90, 60, 100, 0x60, (char) 0x80, 60, 0, 0, (char) 0xff, 0x2f, 0 };
    std::string text = std::string ("MThd") + std::string ({ 0, 0, 0, 6, 0, 0, 0, 1, 0, 0x60 }) + "MTrk";
    const auto n = (uint32_t) track.size();
    // The length is written high byte first and counts the whole track even when truncated is set.
    // The damaged file therefore announces 12 bytes and carries 5, which is the mismatch the test
    // needs.
    text += std::string ({ (char) (n >> 24), (char) (n >> 16), (char) (n >> 8), (char) n });
    text += truncated ? track.substr (0, 5) : track;
    return text;
}

std::string ManyParts (int parts)
{
    return Doc (std::vector<std::string> ((size_t) parts, Measure ("1", kDivisions)));
}
} // namespace

TEST_F (ImportTest, RefusedImportsSayWhy)
{
    InstallMusicXmlImport();
    InstallMidiFileImport();
    Exchange().maxEntryBytes = 4096;
    const auto folder = juce::File::createTempFile ("refused");
    folder.createDirectory();
    const auto good = Doc ({ Measure ("1", kDivisions) });
    const auto bigEntry = Zip ({ { "META-INF/container.xml", Manifest() }, { "score.xml", good + std::string (8192, ' ') } });
    // A little-endian byte-order mark and two units, each character followed by its zero high
    // byte.
    const std::string utf16 = std::string ({ (char) 0xff, (char) 0xfe, '<', 0, 's', 0 });
    struct Case
    {
        const char* name;
        std::string bytes;
        const char* reason; // a part of the reason
    };
    const Case cases[] = {
        { "truncated.xml", good.substr (0, good.size() / 2), "not XML" },
        { "timewise.xml", "<score-timewise/>", "\"score-timewise\", not \"score-partwise\"" },
        { "utf16.xml", utf16, "UTF-16" },
        { "empty.xml", "", "empty" },
        { "many.xml", ManyParts (129), "129 parts; at most 128" },
        { "notzip.mxl", "not an archive", "not a compressed MusicXML" },
        { "bomb.mxl", std::string ((const char*) bigEntry.getData(), bigEntry.getSize()), "unpacks to" },
        { "truncated.mid", Midi (true), "track 1 runs past the end" },
        { "text.mid", "hello there, not MIDI", "MThd" },
        { "empty.mid", "", "empty" },
    };
    juce::StringArray reasons;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto f = folder.getChildFile (c.name);
        if (c.bytes.empty())
            ASSERT_TRUE (f.create()); // the framework's replace deletes a file for no bytes
        else
            f.replaceWithData (c.bytes.data(), c.bytes.size());
        CScore s;
        const int result = CScoreFile::Open (s, f);
        // The result code is the same for each kind of damage, so lastError alone tells them
        // apart.
        EXPECT_EQ (result, kOpenUnknownType);
        EXPECT_TRUE (Files().lastError.contains (c.reason)) << Files().lastError;
        reasons.addIfNotAlreadyThere (Files().lastError);
        const auto text = OpenErrorText (result, f.getFullPathName(), Files().lastError);
        // The text starts with the heading, a blank line and the full path, on a line of its own.
        EXPECT_TRUE (text.startsWith ("Unknown file type\n\n" + f.getFullPathName() + "\n")) << text;
    }
    // Ten cases must leave nine different strings. The two empty files have different names, so
    // this also requires that lastError does not contain the file name; the path is added by
    // OpenErrorText.
    EXPECT_EQ (reasons.size(), (int) std::size (cases) - 1); // the two empty files share theirs
    // The files that are whole still open.
    const auto whole = folder.getChildFile ("whole.mid");
    const auto midi = Midi (false);
    whole.replaceWithData (midi.data(), midi.size());
    CScore s;
    EXPECT_EQ (CScoreFile::Open (s, whole), kOpenOk) << Files().lastError;
    folder.deleteRecursively();
    // Empty importers replace the two installed at the top, so that later tests do not find them
    // in place.
    SetMusicXmlImporter ({});
    SetMidiFileImporter ({});
}
