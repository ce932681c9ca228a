// Every file of the public MusicXML test suite that imports exports to a well-formed
// MusicXML 3.0 partwise file whose elements keep the standard's order (and that the
// standard's schema accepts), imports again with every note, meter and key it had, and
// keeps the beams, slurs, ties, tuplets, marks, dynamics, arpeggios, words, lyrics,
// endings and repeats of the file, but for the losses listed below; credits are not exported.

#include "ExportTestSupport.h"

#include "files/ScoreFile.h"
#include "files/ImportServices.h"

#include <map>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class ExportCorpus : public ExportTest
{
protected:
    void SetUp() override
    {
        ExportTest::SetUp();
        InstallMusicXmlImport();
        if (! MusicXmlCorpus().isDirectory())
            GTEST_SKIP() << "no MusicXML corpus at " << MusicXmlCorpus().getFullPathName();
    }
    void TearDown() override
    {
        SetMusicXmlImporter ({});
        ExportTest::TearDown();
    }
};

// The kinds the export never writes: no credits are written (the title-page texts travel
// in the work and identification elements).
const juce::StringArray kNeverExported = {"credits"};

// The counts a file's export does not keep, and why. A kind not listed for a file must
// come out as many times as the file has it.
const std::map<juce::String, juce::StringArray> kKnownCountChanges = {
    // A chord holds one tremolo mark: the tremolos of its other notes are not kept.
    {"21g-Chords-Tremolos", {"ornaments"}},
    // A wavy line's continuation is written only before an accidental mark of the trill
    // (its start and stop always are); a two-note tremolo is written as its tremolo,
    // without the beam elements the file gives its half notes.
    {"33a-Spanners", {"beams"}},
    {"32a-Notations", {"ornaments"}},
    {"34b-Colors", {"beams"}},
    {"33j-Beams-Tremolos", {"beams"}},
    {"23e-Tuplets-Tremolo", {"tuplets"}},
    // Hidden spanners are not imported.
    {"34a-Print-Object-Spanners", {"beams", "slurs", "tuplets", "ornaments"}},
    // Grace beams are not imported; the import rebeams a file whose beams do not fit.
    {"24g-GraceNote-Dynamics", {"beams"}},
    {"24h-GraceNote-Simultaneous", {"beams"}},
    {"99a-Sibelius5-IgnoreBeaming", {"beams"}},
    // Secondary beam parts that come back with level 2 write beam number 3 (nested
    // tuplets, beamed grace notes).
    {"23d-Tuplets-Nested", {"beams"}},
    {"61f-Lyrics-GracedNotes", {"beams"}},
    // The import splits a beam across staves into one beam per staff, and the model's
    // beams hold the notes of their own staff only.
    {"43d-MultiStaff-StaffChange", {"beams"}},
    {"43h-MultiStaff-Chords", {"beams"}},
    {"43i-MultiStaff-StaffChange-SingleVoice", {"beams"}},
    // An arpeggio given on some heads of a chord is written on every head.
    {"32d-Arpeggio", {"arpeggios"}},
    // A slur without a stop is not imported.
    {"33c-Spanners-Slurs", {"slurs"}},
    // A backward repeat followed by a further barline of its measure is not imported.
    {"45k-Repeats-Chords-FiguredBass", {"repeats"}},
    // Words of a blank alone are no text.
    {"31f-Direction-Multiline-Compounds", {"words"}},
    // Syllables of notes that are not printed are not imported; an extender's continuation
    // or stop is no syllable of its own.
    {"22b-Staff-Notestyles", {"lyrics"}},
    {"34d-Note-Attributes", {"lyrics"}},
    {"61b-MultipleLyrics", {"lyrics"}},
    {"61h-Lyrics-BeamsMelismata", {"lyrics"}},
};

juce::File SchemaFile()
{
    return MusicXmlCorpus()
        .getParentDirectory()
        .getSiblingFile ("reference")
        .getChildFile ("musicxml-3.0")
        .getChildFile ("musicxml-local.xsd");
}

TEST_F (ExportCorpus, EveryFileThatImportsExportsValidAndComesBackWithItsMusic)
{
    const auto folder = MusicXmlCorpus();
    ASSERT_TRUE (folder.isDirectory()) << folder.getFullPathName();
    const auto files = folder.findChildFiles (juce::File::findFiles, false, "*.xml;*.mxl");
    ASSERT_GT (files.size(), 100);
    const auto out = juce::File::createTempFile ("mxcorpus");
    ASSERT_TRUE (out.createDirectory());
    juce::StringArray written;
    int checked = 0;
    for (const auto& f : files)
    {
        SCOPED_TRACE (f.getFileName());
        score = std::make_unique<CScore>();
        if (CScoreFile::Open (*score, f) != kOpenOk)
            continue;
        auto tree = Out();
        ASSERT_TRUE (tree != nullptr);
        EXPECT_EQ (text.find ("<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 3.0 Partwise//EN\""),
                   text.find ("\r\n") + 2);
        EXPECT_EQ (tree->getStringAttribute ("version"), "3.0");
        // Every line end of the markup is CR LF (texts keep their own line breaks).
        EXPECT_EQ (text.find (">\n"), std::string::npos);
        EXPECT_GT (std::count (text.begin(), text.end(), '\r'), 20);

        // Every slur and tuplet that starts stops, under the number it started with.
        for (const auto* part : FindAll (*tree, "part"))
            for (const char* kind : {"slur", "tuplet"})
            {
                std::set<juce::String> open;
                for (const auto* e : FindAll (*part, kind))
                {
                    const auto number = e->getStringAttribute ("number");
                    if (e->getStringAttribute ("type") == "start")
                        EXPECT_TRUE (open.insert (number).second) << kind << " " << number << " started twice";
                    else
                        EXPECT_EQ (open.erase (number), 1u) << kind << " " << number << " stops without a start";
                }
                EXPECT_TRUE (open.empty()) << kind << " left open";
            }

        CScore again;
        ASSERT_EQ (ImportMusicXmlBytes (again, text.data(), text.size(), false, "again"), kImportOk);
        const auto diff = CompareRoundTripFacts (RoundTripFacts (*score), RoundTripFacts (again));
        EXPECT_TRUE (diff.isEmpty()) << diff.joinIntoString ("\n");

        // What the tool compares: the counts of the file against those of its export.
        const auto source = ReadMusicXmlDocument (f);
        ASSERT_TRUE (source != nullptr);
        const auto known = kKnownCountChanges.find (f.getFileNameWithoutExtension());
        for (const auto& change : CompareMusicXmlCounts (MusicXmlCounts (*source), MusicXmlCounts (*tree)))
        {
            const auto kind = change.upToFirstOccurrenceOf (" ", false, false);
            if (kNeverExported.contains (kind))
                EXPECT_TRUE (change.endsWith ("-> 0")) << change;
            else
                EXPECT_TRUE (known != kKnownCountChanges.end() && known->second.contains (kind)) << change;
        }

        const auto target = out.getChildFile (f.getFileNameWithoutExtension() + ".xml");
        ASSERT_TRUE (target.replaceWithData (text.data(), text.size()));
        written.add (target.getFullPathName());
        ++checked;
    }
    EXPECT_EQ (checked, files.size() - 1) << "all but the file whose parts are missing from its part list";

    // The standard's schema, offline (xmllint comes with the project's packages).
    const auto schema = SchemaFile();
    ASSERT_TRUE (schema.existsAsFile()) << schema.getFullPathName();
    {
        juce::StringArray args{"xmllint", "--noout", "--nonet", "--schema", schema.getFullPathName()};
        args.addArray (written);
        juce::ChildProcess lint;
        ASSERT_TRUE (lint.start (args, juce::ChildProcess::wantStdErr));
        const auto report = lint.readAllProcessOutput();
        lint.waitForProcessToFinish (120000);
        EXPECT_EQ (lint.getExitCode(), 0u) << report;
        juce::StringArray lines;
        lines.addLines (report);
        for (const auto& l : lines)
            if (l.isNotEmpty())
                EXPECT_TRUE (l.endsWith (" validates")) << l;
    }
    out.deleteRecursively();
}
} // namespace
