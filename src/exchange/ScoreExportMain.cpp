// score-export IN OUT.xml|OUT.mid: opens a score file through the open dispatcher without
// a window and writes it as MusicXML or, for a ".mid" target, as a Standard MIDI File. Exit code 0 when written, 1 when the open or the
// write failed (the reason on stderr), 64 for a wrong command line.

#include "files/ScoreFile.h"
#include "exchange/MidiImport.h"
#include "exchange/MusicXmlReader.h"
#include "exchange/MusicXmlWriter.h"
#include "exchange/ScoreDump.h"
#include "files/OpenResult.h"
#include "model/Score.h"
#include "playback/MidiFileWriter.h"
#include "platform/Fonts.h"
#include "settings/AppearancePrefs.h"
#include "settings/InstrumentTable.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <iostream>

// The command line is checked before anything is set up, so the early returns with 64 have nothing
// to shut down.
int main (int argc, char** argv)
{
    using namespace kantorel;
    if (argc != 3)
    {
        std::fprintf (stderr, "usage: score-export IN OUT.xml|OUT.mid\n");
        return 64;
    }
    const juce::String in = juce::CharPointer_UTF8 (argv[1]), out = juce::CharPointer_UTF8 (argv[2]);
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    // A relative path is resolved against the working directory; an absolute one is used
    // unchanged.
    const auto target = cwd.getChildFile (out);
    // The target's extension alone picks the format. The comparison ignores case, so "Song.MID" is
    // written as MIDI, and ".midi" is accepted too.
    const bool midi = target.hasFileExtension ("mid;midi");
    if (!midi && !target.hasFileExtension ("xml;musicxml"))
    {
        std::fprintf (stderr, "score-export: the target must be a .xml, .musicxml or .mid file\n");
        return 64;
    }
    Files();
    Settings();
    platform::Fonts();
    juce::initialiseJuce_GUI();
    int rc = 0;
    {
        // With no window to show them in, messages go to stderr as one "title: message" entry
        // each.
        Files().showMessage = [] (const juce::String& title, const juce::String& message)
        { std::cerr << title << ": " << message << std::endl; };
        Files().batchMode = true;
        FillInstrumentTable();
        InstallMusicXmlImport();
        InstallMidiFileImport();
        auto score = std::make_unique<CScore>();
        const auto source = cwd.getChildFile (in);
        const int code = CScoreFile::Open (*score, source);
        if (code != kOpenOk)
        {
            // A failed open gives the error object first and then a readable sentence, both on
            // stderr.
            std::cerr << ErrorJson (code) << std::endl;
            // Double line feeds are replaced before single ones: "A\n\nB" becomes "A: B", where
            // the reverse order would give "A: : B".
            std::cerr << "score-export: " << OpenErrorText (code, source.getFullPathName(), Files().lastError)
                                                 .replace ("\n\n", ": ")
                                                 .replace ("\n", ": ")
                      << std::endl;
            rc = 1;
        }
        else if (midi)
        {
            // Cleared so that text left over from opening the source is not printed as the reason
            // for a failed write.
            Files().lastError = {};
            const int written = WriteMidiFile (*score, target);
            // A score with no audible track has its own message but still counts as a failure,
            // since any result other than kMidiWriteOk sets the exit code to 1.
            if (written == kMidiWriteNothing)
                std::cerr << "score-export: no track is audible, nothing was written" << std::endl;
            else if (written == kMidiWriteMemory)
                std::cerr << "score-export: " << target.getFullPathName() << " was not written: out of memory" << std::endl;
            else if (written != kMidiWriteOk)
                std::cerr << "score-export: " << target.getFullPathName() << " was not written: "
                          << (Files().lastError.isNotEmpty() ? Files().lastError : juce::String ("write failed")) << std::endl;
            rc = written == kMidiWriteOk ? 0 : 1;
        }
        else if (!ExportMusicXml (*score, target))
            rc = 1;
        // The score goes first, while the shared state is still intact, then that state is reset,
        // and JUCE is shut down only after the block has ended.
        score.reset();
        Files().Reset();
        Settings().Reset();
        platform::Fonts().Reset();
    }
    juce::shutdownJuce_GUI();
    return rc;
}
