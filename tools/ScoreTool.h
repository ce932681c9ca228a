#pragma once
// What the score tools share: the process set-up the program makes before it opens a
// score (fonts as the program sets them, the instrument table, the importers), and
// opening a file without a window.

#include "files/ScoreFile.h"
#include "exchange/MidiImport.h"
#include "exchange/MusicXmlReader.h"
#include "files/OpenResult.h"
#include "model/Score.h"
#include "app/MidiImportWiring.h"
#include "playback/DeviceDefinition.h"
#include "playback/MidiLink.h"
#include "platform/Fonts.h"
#include "settings/AppearancePrefs.h"
#include "settings/FontTable.h"
#include "settings/InstrumentTable.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kantorel::tool
{
// Sets up the process for opening and drawing scores while it lives.
struct TScoreProcess
{
    TScoreProcess()
    {
        Files();
        Settings();
        platform::Fonts();
        juce::initialiseJuce_GUI();
        Files().showMessage = [] (const juce::String&, const juce::String&) {};
        Files().batchMode = true;
        platform::installPlatformLookAndFeel();
        SetUpProgramFonts();
        FillInstrumentTable();
        InstallMusicXmlImport();
        InstallMidiFileImport();
        // Drum maps and the tracks' instrument entries come from the instrument
        // definitions, as in the program.
        LoadInstrumentDefinitions();
        InstallMidiImportInstruments();
        InstallPlaybackLink();
    }
    ~TScoreProcess()
    {
        Files().Reset();
        Settings().Reset();
        platform::uninstallPlatformLookAndFeel();
        platform::Fonts().Reset();
        juce::shutdownJuce_GUI();
    }
    TScoreProcess (const TScoreProcess&) = delete;
    TScoreProcess& operator= (const TScoreProcess&) = delete;
};

// Opens a file (relative to the working folder) as the program does, laid out and
// current; code is the open's result.
inline std::unique_ptr<CScore> OpenScore (const juce::String& path, int& code)
{
    auto score = std::make_unique<CScore>();
    code = CScoreFile::Open (*score, juce::File::getCurrentWorkingDirectory().getChildFile (path));
    if (code != kOpenOk)
        return nullptr;
    score->MakeCurrent();
    return score;
}
} // namespace kantorel::tool
