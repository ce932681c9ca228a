// mxl-roundtrip FILE: imports a MusicXML file, exports it, imports the export and
// compares what the round trip must keep: the notes, meters and keys of the two scores,
// and the counts of lyrics, beams, slurs, ties, tuplets, articulations, ornaments,
// dynamics, arpeggios, words, endings, repeats and credits of the file and of its export. Prints
// the facts lost ("- ") and gained ("+ "), then each count that changed ("lyrics
// (lyric) 101 -> 0"), and exits 0 when nothing changed, 1 when something did or the
// file does not import, 64 for a wrong command line.

#include "files/ScoreFile.h"
#include "exchange/MusicXmlReader.h"
#include "exchange/MusicXmlWriter.h"
#include "exchange/ScoreDump.h"
#include "files/OpenResult.h"
#include "model/Score.h"
#include "platform/Fonts.h"
#include "settings/AppearancePrefs.h"
#include "settings/InstrumentTable.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <iostream>

int main (int argc, char** argv)
{
    using namespace kantorel;
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: mxl-roundtrip FILE\n");
        return 64;
    }
    const juce::String path = juce::CharPointer_UTF8 (argv[1]);
    Files();
    Settings();
    platform::Fonts();
    juce::initialiseJuce_GUI();
    int rc = 0;
    {
        Files().showMessage = [] (const juce::String&, const juce::String&) {};
        Files().batchMode = true;
        FillInstrumentTable();
        InstallMusicXmlImport();
        auto first = std::make_unique<CScore>();
        const int code = CScoreFile::Open (*first, juce::File::getCurrentWorkingDirectory().getChildFile (path));
        if (code != kOpenOk)
        {
            std::cout << ErrorJson (code) << std::endl;
            rc = 1;
        }
        else
        {
            const auto text = ExportMusicXmlText (*first);
            auto second = std::make_unique<CScore>();
            const int again = ImportMusicXmlBytes (*second, text.data(), text.size(), false, "round trip");
            if (again != kImportOk)
            {
                std::cout << "the export does not import: " << ErrorJson (again) << std::endl;
                rc = 1;
            }
            else
            {
                auto diff = CompareRoundTripFacts (RoundTripFacts (*first), RoundTripFacts (*second));
                const auto source = ReadMusicXmlDocument (juce::File::getCurrentWorkingDirectory().getChildFile (path));
                const auto exported = XmlTree::FromText (std::string_view (text.data(), text.size()));
                if (source == nullptr || exported == nullptr)
                    diff.add (juce::String ("counts: the ") + (source == nullptr ? "file" : "export") +
                              " does not parse");
                else
                    diff.addArray (CompareMusicXmlCounts (MusicXmlCounts (*source), MusicXmlCounts (*exported)));
                for (const auto& d : diff)
                    std::cout << d << "\n";
                std::cout << (diff.isEmpty() ? "kept" : "changed") << std::endl;
                rc = diff.isEmpty() ? 0 : 1;
            }
        }
        first.reset();
        Files().Reset();
        Settings().Reset();
        platform::Fonts().Reset();
    }
    juce::shutdownJuce_GUI();
    return rc;
}
