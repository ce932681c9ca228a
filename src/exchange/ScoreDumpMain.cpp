// score-dump FILE | score-dump --counts FILE: opens a file through the open dispatcher
// without a window and prints the model summary, or one JSON object of counts
// ({"error": code} when the open fails).

#include "files/ScoreFile.h"
#include "exchange/MidiImport.h"
#include "exchange/MusicXmlReader.h"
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

// Returns 0 when the file opened, 1 when it did not and 64 when no path was given.
int main (int argc, char** argv)
{
    using namespace kantorel;
    bool counts = false;
    juce::String path;
    // The last argument other than --counts becomes the path, so a misspelt option is taken for a
    // file name.
    for (int i = 1; i < argc; ++i)
    {
        const juce::String a = juce::CharPointer_UTF8 (argv[i]);
        if (a == "--counts")
            counts = true;
        else
            path = a;
    }
    if (path.isEmpty())
    {
        std::fprintf (stderr, "usage: score-dump [--counts] FILE\n");
        return 64;
    }
    Files();
    Settings();
    platform::Fonts();
    juce::initialiseJuce_GUI();
    int code = 0;
    {
        // Messages are swallowed so that a failed open is reported on stdout by its error object
        // alone.
        Files().showMessage = [] (const juce::String&, const juce::String&) {};
        Files().batchMode = true;
        FillInstrumentTable();
        // Both importers have to be in place before Open is called below.
        InstallMusicXmlImport();
        InstallMidiFileImport();
        auto score = std::make_unique<CScore>();
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (path);
        code = CScoreFile::Open (*score, file);
        if (code != kOpenOk)
            std::cout << ErrorJson (code) << std::endl;
        else if (counts)
            std::cout << CountsJson (CountScore (*score)) << std::endl;
        else
            std::cout << DumpScore (*score) << std::flush;
        // Freed by hand because the pointer would otherwise outlive the resets below and release
        // the score only at the end of the block, after the shared state it was loaded with had
        // been reset.
        score.reset();
        Files().Reset();
        Settings().Reset();
        platform::Fonts().Reset();
    }
    juce::shutdownJuce_GUI();
    return code == kOpenOk ? 0 : 1;
}
