// The file commands of the main window: new, open, save, save as, revert, close, import,
// export, load image, print, the audio export, and the quick-help page.

#include "app/Commands.h"

#include "app/DocumentServices.h"
#include "app/MainView.h"
#include "commands/CommandTable.h"
#include "commands/Dispatcher.h"
#include "files/NewDocumentSettings.h"
#include "files/OpenResult.h"
#include "model/Score.h"
#include "platform/AppFolders.h"
#include "settings/AppearancePrefs.h"
#include "widgets/YesNoCancel.h"

namespace kantorel
{
namespace
{
// A chooser filter of patterns such as "*.knt; *.kntx;" that ignores case.
class CPatternFilter : public juce::FileFilter
{
public:
    explicit CPatternFilter (const juce::String& patterns) : juce::FileFilter (patterns), patterns (patterns) {}
    bool isFileSuitable (const juce::File& file) const override { return MatchesPatterns (file, patterns); }
    bool isDirectorySuitable (const juce::File&) const override { return true; }

private:
    juce::String patterns;
};

juce::File RunChooserDialog (const juce::String& title, const juce::String& patterns, bool save,
                             const juce::File& start)
{
    CPatternFilter filter (patterns);
    const int flags = (save ? juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::warnAboutOverwriting
                            : juce::FileBrowserComponent::openMode) |
                      juce::FileBrowserComponent::canSelectFiles;
    juce::FileBrowserComponent browser (flags, start, &filter, nullptr);
    juce::FileChooserDialogBox box (title, {}, browser, save, juce::Colours::lightgrey);
    if (!box.show())
        return {};
    return browser.getSelectedFile (0);
}

juce::File Choose (const juce::String& title, const juce::String& patterns, bool save, const juce::File& start = {})
{
    if (auto& choose = Commands().chooseFile)
        return choose (title, patterns, save, start);
    return RunChooserDialog (title, patterns, save, start);
}

void AddRecent (const juce::File& file)
{
    auto& recent = Settings().recentFiles;
    recent.setMaxNumberOfItems (10);
    recent.addFile (file);
}

// Runs the handler slot of a command that goes on with a chosen file.
void RunWithFile (int id, const juce::File& file)
{
    if (file == juce::File())
        return;
    Commands().pendingFile = file;
    RunHandler (id, -1);
    Commands().pendingFile = juce::File();
}
} // namespace

bool MatchesPatterns (const juce::File& file, const juce::String& patterns)
{
    const auto name = file.getFileName();
    for (auto pattern : juce::StringArray::fromTokens (patterns, ";", {}))
    {
        pattern = pattern.trim();
        if (pattern.isNotEmpty() && name.matchesWildcard (pattern, true))
            return true;
    }
    return false;
}

int OpenScoreFileCommand (const juce::File& file)
{
    if (OpenDocumentCount() >= kMaxOpenDocuments)
        return kOpenDeclined;
    const auto result = OpenScoreFile (file, true);
    if (result == kOpenOk)
    {
        AddRecent (file);
        ActivateScore (OpenDocumentCount() - 1);
    }
    return result;
}

void NewScoreCommand()
{
    if (OpenDocumentCount() >= kMaxOpenDocuments)
        return;
    auto score = std::make_unique<CScore>();
    score->MakeCurrent();
    if (!score->InitNew (1, 16, true))
        return;
    TNewDocumentSettings settings;
    ApplyNewDocumentSettings (*score, settings);
    score->modified = false;
    if (AddOpenDocument (std::move (score), juce::File()) != nullptr)
        ActivateScore (OpenDocumentCount() - 1);
}

void OpenCommand()
{
    if (OpenDocumentCount() >= kMaxOpenDocuments)
        return;
    const auto start = Prefs().MusicFolder.isNotEmpty() ? juce::File (Prefs().MusicFolder) : GetScoresFolder();
    const auto file = Choose ("Load Score", "*.knt; *.kntx; *.twb; *.twbx;", false, start);
    if (file == juce::File())
        return;
    OpenScoreFileCommand (file);
}

void SaveCommand (bool askForName)
{
    auto* doc = ShownScore();
    if (doc == nullptr)
        return;
    if (askForName)
    {
        const auto start = doc->file == juce::File() ? GetScoresFolder().getChildFile (doc->name + ".kntx")
                                                     : doc->file.withFileExtension ("kntx");
        const auto chosen = Choose ("Save Score As", "*.kntx", true, start);
        if (chosen == juce::File())
            return;
        const auto keep = doc->file;
        doc->file = chosen.withFileExtension ("kntx");
        if (!SaveDocument (*doc))
        {
            doc->file = keep;
            return;
        }
    }
    else if (!SaveDocument (*doc))
        return;
    FillShownScore (*doc);
    AddRecent (doc->file);
    UpdateWindowTitle();
}

void RevertCommand()
{
    auto* doc = ShownScore();
    if (doc == nullptr || doc->file == juce::File() || !doc->file.existsAsFile())
        return;
    if (IsDocumentChanged (*doc))
    {
        CYesNoCancel box ("Do you want to abandon your changes to " + doc->name.quoted() + "?", {}, "Cancel",
                          "Revert to previous version");
        box.frame.setName ("Revert");
        if (box.RunModal() != 1)
            return;
    }
    auto score = std::make_unique<CScore>();
    const auto result = score->Open (doc->file);
    if (result != kOpenOk)
    {
        ShowFileOpenError (result, doc->file.getFullPathName());
        return;
    }
    // The views let go of the old score before it goes.
    if (auto* mainView = MainViews().mainView)
        mainView->AttachScore (nullptr);
    doc->document = std::move (score);
    doc->modified = false;
    ActivateScore (Documents().shown);
}

void CloseCommand()
{
    const auto* closing = ShownScore();
    if (!CloseScore (nullptr, 0))
        return;
    Commands().scrollPositions.erase (closing);
    if (OpenDocumentCount() > 0)
        ActivateScore (OpenDocumentCount() - 1);
    UpdateWindowTitle();
}

void ImportCommand (const juce::File& given)
{
    if (OpenDocumentCount() >= kMaxOpenDocuments)
        return;
    auto file = given;
    if (file == juce::File())
    {
        const auto start =
            Prefs().ImportInputFolder.isNotEmpty() ? juce::File (Prefs().ImportInputFolder) : juce::File();
        file = Choose ("Import MIDI or MusicXML File", "*.mid; *.xml", false, start);
    }
    RunWithFile (cmd::Import, file);
}

void ExportCommand (bool midi)
{
    auto* doc = ShownScore();
    if (doc == nullptr)
        return;
    const auto base = doc->file == juce::File() ? GetScoresFolder().getChildFile (doc->name) : doc->file;
    const auto file = midi ? Choose ("Export as MIDI file", "*.mid", true, base.withFileExtension ("mid"))
                           : Choose ("Export as Music Xml file", "*.xml", true, base.withFileExtension ("xml"));
    RunWithFile (midi ? cmd::ExportMidi : cmd::ExportXml, file);
}

void LoadImageFile()
{
    if (ShownScore() == nullptr)
        return;
    const auto start =
        Prefs().ImageInputFolder.isNotEmpty() ? juce::File (Prefs().ImageInputFolder) : GetPicturesFolder();
    const auto file = Choose ("Load Image", "*.png;*.jpeg;*.gif", false, start);
    if (file == juce::File())
        return;
    // Only a picture that decodes goes on to the page.
    if (!juce::ImageFileFormat::loadFrom (file).isValid())
    {
        ShowFileOpenError (kOpenUnknownType, file.getFullPathName());
        return;
    }
    RunWithFile (cmd::LoadImage, file);
}

void PrintCommand()
{
    if (ShownScore() != nullptr)
        RunHandler (cmd::Print, -1);
}

void AudioExportCommand()
{
    auto* doc = ShownScore();
    if (doc == nullptr)
        return;
    const auto start = Prefs().AudioExport.isNotEmpty() ? juce::File (Prefs().AudioExport) : GetDocumentsFolder();
    RunWithFile (0x2803, Choose ("Export Audio", "*.wav; *.aif; *.flac; *.ogg; *.mp3", true,
                                 start.getChildFile (doc->name + ".wav")));
}

bool ConfirmDeleteTrack (const juce::String& trackName)
{
    CYesNoCancel box ("Are you sure you want to delete the track named " + trackName, {}, "Cancel", "Delete Track");
    box.frame.setName ("Delete Track");
    return box.RunModal() == 1;
}

bool OpenQuickHelp (const juce::String& fileName)
{
    // A plain name only: the name comes from settings and must not reach another folder.
    if (fileName.isEmpty() || fileName.containsAnyOf ("/\\") || fileName.contains ("..") || fileName.containsChar (0))
        return false;
    const auto folder = GetDataFolder ("Quick Help");
    const auto file = folder.getChildFile (fileName);
    if (!file.existsAsFile() || file.getParentDirectory() != folder)
        return false;
    if (auto& open = Commands().openDocumentFile)
        return open (file);
    juce::ChildProcess process;
    return process.start (juce::StringArray{"xdg-open", file.getFullPathName()}, 0);
}
} // namespace kantorel
