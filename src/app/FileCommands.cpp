// The file commands of the main window: new, open, save, save as, revert, close, import,
// export, load image, print, the audio export, and the quick-help page.

#include "files/ScoreFile.h"
#include "app/Commands.h"

#include "app/DocumentServices.h"
#include "app/MainView.h"
#include "app/PreviewPane.h"
#include "audio/DocumentGraphs.h"
#include "commands/CommandTable.h"
#include "commands/Dispatcher.h"
#include "commands/MenuLayout.h"
#include "dialogs/YesNoWithArrow.h"
#include "dialogs/NewScoreDlg.h"
#include "files/NewDocumentSettings.h"
#include "files/OpenResult.h"
#include "model/Score.h"
#include "platform/AppFolders.h"
#include "settings/AppearancePrefs.h"
#include "widgets/LookAndFeel.h"
#include "widgets/ModalFocus.h"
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

// The chooser's browser: its places list offers, besides the system's roots, the folder it
// started in (the shown score's), the documents and music folders and the program's
// scores folder; its name field takes a typed name or path when opening too.
class CChooserBrowser : public juce::FileBrowserComponent
{
public:
    CChooserBrowser (int flags, const juce::File& start, const juce::FileFilter* filter)
        : juce::FileBrowserComponent (flags, start, filter, nullptr),
          startFolder (start.isDirectory() ? start : start.getParentDirectory())
    {
        getProperties().set (kTypedNameProperty, true);
        // The places list is filled before this class exists: fill it again with ours.
        resetRecentPaths();
        setRoot (getRoot());
        for (auto* child : getChildren())
            if (auto* editor = dynamic_cast<juce::TextEditor*> (child))
            {
                nameBox = editor;
                editor->onReturnKey = [this] { TypedName(); };
            }
        // The first layout ran before the property was set.
        resized();
    }

    void getRoots (juce::StringArray& names, juce::StringArray& paths) override
    {
        juce::FileBrowserComponent::getDefaultRoots (names, paths);
        const auto add = [&] (const juce::String& name, const juce::File& folder)
        {
            if (folder.isDirectory() && ! paths.contains (folder.getFullPathName()))
            {
                names.add (name);
                paths.add (folder.getFullPathName());
            }
        };
        add ("Documents", juce::File::getSpecialLocation (juce::File::userDocumentsDirectory));
        add ("Music", juce::File::getSpecialLocation (juce::File::userMusicDirectory));
        add ("Scores", GetScoresFolder());
        add (startFolder.getFileName(), startFolder);
    }

private:
    // Return in the name field: a folder (absolute, from home with "~", or in the shown
    // folder) is shown; a file name chooses that file, as a double click would.
    void TypedName()
    {
        auto text = nameBox->getText().trim();
        if (text.isEmpty())
            return;
        if (text == "~" || text.startsWith ("~/"))
            text = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName() + text.substring (1);
        const auto file = juce::File::isAbsolutePath (text) ? juce::File (text) : getRoot().getChildFile (text);
        if (file.isDirectory())
        {
            setRoot (file);
            nameBox->setText ({}, false);
            return;
        }
        // A name in a folder that is not there stays in the field as typed.
        if (! file.getParentDirectory().isDirectory())
            return;
        if (file.getParentDirectory() != getRoot())
            setRoot (file.getParentDirectory());
        nameBox->setText (file.getFileName(), true);
        fileDoubleClicked (getSelectedFile (0));
    }

    juce::File startFolder;
    juce::TextEditor* nameBox = nullptr; // a child of the browser
};
} // namespace

juce::File RunChooserDialog (const juce::String& title, const juce::String& patterns, bool save,
                             const juce::File& start)
{
    CPatternFilter filter (patterns);
    const int flags = (save ? juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::warnAboutOverwriting
                            : juce::FileBrowserComponent::openMode) |
                      juce::FileBrowserComponent::canSelectFiles;
    CChooserBrowser browser (flags, start, &filter);
    juce::FileChooserDialogBox box (title, {}, browser, save, juce::Colours::lightgrey);
    const CModalFocus keepKeys;
    if (!box.show())
        return {};
    return browser.getSelectedFile (0);
}

juce::File ChooseFile (const juce::String& title, const juce::String& patterns, bool save, const juce::File& start)
{
    if (auto& choose = Commands().chooseFile)
        return choose (title, patterns, save, start);
    return RunChooserDialog (title, patterns, save, start);
}

namespace
{
juce::File Choose (const juce::String& title, const juce::String& patterns, bool save, const juce::File& start = {})
{
    return ChooseFile (title, patterns, save, start);
}

// Where a chooser starts: the shown score's folder when it has a file, else the folder the
// preference names, else the fallback.
juce::File StartFolder (const juce::String& preference, const juce::File& fallback)
{
    if (auto* doc = ShownScore(); doc != nullptr && doc->file.getParentDirectory().isDirectory()
                                  && doc->file != juce::File())
        return doc->file.getParentDirectory();
    if (preference.isNotEmpty() && juce::File::isAbsolutePath (preference) && juce::File (preference).isDirectory())
        return juce::File (preference);
    return fallback;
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

bool IsImportFile (const juce::File& file) { return MatchesPatterns (file, kImportPatterns); }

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

namespace
{
bool AskNewScore (int& mode, juce::File& chosen)
{
    if (auto& ask = Commands().chooseNewScore)
        return ask (mode, chosen);
    return RunNewScoreDialog (mode, chosen);
}

TNewDocumentSettings SettingsFromRecord (const TNewScoreRecord& r)
{
    TNewDocumentSettings s;
    s.title = r.Title();
    s.composer = r.Composer();
    s.copyright = r.Copyright();
    s.tempo = r.tempo;
    s.beatUnitIndex = r.beatUnit;
    s.dotted = r.dotted != 0;
    s.showTempoText = r.showTempo != 0;
    s.fontType = r.musicFont;
    s.meterKind = r.meter;
    s.meterFlag = r.pickup != 0;
    s.key = (int) r.key;
    s.keepTemplate = r.keepTemplate != 0;
    return s;
}

// Opens the template as a new untitled document with the create page's choices applied.
bool CreateFromTemplate (const juce::File& templateFile)
{
    auto score = std::make_unique<CScore>();
    score->MakeCurrent();
    const auto result = templateFile.existsAsFile() ? CScoreFile::Open (*score, templateFile) : kOpenNoFile;
    if (result != kOpenOk)
    {
        ShowFileOpenError (result, templateFile.getFullPathName());
        return false;
    }
    score->MakeCurrent();
    // A new untitled document: the template's path and name go.
    score->SetFile (juce::File());
    ApplyNewDocumentSettings (*score, SettingsFromRecord (NewScore().record));
    // The title named the score just made; the dialog's next score starts untitled (the
    // composer and copyright, the user's own, stay).
    NewScore().record.SetTitle ({});
    score->SetModified (false);
    if (AddOpenDocument (std::move (score), juce::File()) == nullptr)
        return false;
    ActivateScore (OpenDocumentCount() - 1);
    return true;
}
TShownScore* PreviewDocument()
{
    const auto* preview = Commands().newScorePreview;
    for (auto& doc : Documents().documents)
        if (doc.get() == preview)
            return doc.get();
    return nullptr;
}

void RefreshPreview (TShownScore& doc)
{
    FillShownScore (doc);
    if (auto* mainView = MainViews().mainView)
    {
        mainView->AttachScore (&doc);
        ShowPreviewPane (*mainView, &doc);
        mainView->repaint();
    }
}

void ClosePreviewDocument()
{
    auto* doc = PreviewDocument();
    Commands().newScorePreview = nullptr;
    if (auto* mainView = MainViews().mainView)
        ShowPreviewPane (*mainView, nullptr);
    if (doc == nullptr)
        return;
    auto& docs = Documents();
    for (int i = 0; i < (int) docs.documents.size(); ++i)
        if (docs.documents[(size_t) i].get() == doc)
            docs.shown = i;
    // Whatever the dialog changed in it is dropped without a question.
    doc->modified = false;
    if (doc->document != nullptr)
        doc->document->SetModified (false);
    Commands().temporaryDocument = true;
    CloseScore (nullptr, 0);
    Commands().scrollPositions.erase (doc);
    if (OpenDocumentCount() > 0)
        ActivateScore (OpenDocumentCount() - 1);
    Commands().temporaryDocument = false;
    UpdateWindowTitle();
}

bool OpenPreviewDocument (const juce::File& file)
{
    ClosePreviewDocument();
    if (OpenDocumentCount() >= kMaxOpenDocuments)
        return false;
    Commands().temporaryDocument = true;
    const bool opened = OpenScoreFile (file, false) == kOpenOk;
    if (opened)
    {
        Commands().newScorePreview = Documents().documents.back().get();
        ActivateScore (OpenDocumentCount() - 1);
        if (auto* mainView = MainViews().mainView)
            ShowPreviewPane (*mainView, Documents().documents.back().get());
    }
    Commands().temporaryDocument = false;
    return opened;
}
} // namespace

void InstallNewScorePreview()
{
    auto& hooks = NewScoreHooks();
    hooks.openPreview = [] (const juce::File& file) { return OpenPreviewDocument (file); };
    hooks.closePreview = [] { ClosePreviewDocument(); };
    hooks.applyToPreview = [] (const TNewScoreRecord& record)
    {
        auto* doc = PreviewDocument();
        if (doc == nullptr || doc->document == nullptr)
            return;
        auto& score = *doc->document;
        if (score.GetTracks().IsEmpty() || score.GetBars().IsEmpty())
            return;
        score.MakeCurrent();
        ApplyNewDocumentSettings (score, SettingsFromRecord (record));
        if (record.musicFont != 0)
            RefreshPanels (record.musicFont);
        RefreshPreview (*doc);
    };
    hooks.setPreviewTitle = [] (const juce::String& title, int kind)
    {
        auto* doc = PreviewDocument();
        if (doc == nullptr || doc->document == nullptr || (kind != 0 && kind != 2 && kind != 3))
            return;
        doc->document->SetTitleLine (kind, 0, title);
        RefreshPreview (*doc);
    };
    hooks.alert = [] { juce::LookAndFeel::getDefaultLookAndFeel().playAlertSound(); };
}

void NewScoreCommand()
{
    // The dialog comes back, in the mode it ended in, while the chosen file fails to open.
    while (OpenDocumentCount() < kMaxOpenDocuments)
    {
        int mode = 0;
        juce::File chosen;
        if (! AskNewScore (mode, chosen))
            return;
        NewScore().lastMode = mode;
        NewScore().record.mode = (uint32_t) mode;
        if (chosen == juce::File())
            return;
        // A recent or existing score opens; a MIDI or MusicXML file opens through its importer.
        if (mode == 0 ? CreateFromTemplate (chosen) : OpenScoreFileCommand (chosen) == kOpenOk)
            return;
    }
}

bool ExplainScoreLimit (int commandId)
{
    const bool opens = commandId == cmd::Open || commandId == cmd::Import
                       || (commandId >= cmd::FirstRecent && commandId <= cmd::LastRecent);
    if (!opens || OpenDocumentCount() < kMaxOpenDocuments)
        return false;
    Files().showMessage ("File Open Error", ScoreLimitText() + ".");
    return true;
}

void OpenCommand()
{
    if (OpenDocumentCount() >= kMaxOpenDocuments)
        return;
    const auto start = StartFolder (Prefs().MusicFolder, GetScoresFolder());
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
        const auto chosen = Choose ("Save Score As", "*.kntx", true, SaveAsStartFile (*doc));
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
        if (! AskYesNo ("Revert", "Do you want to abandon your changes to " + doc->name.quoted() + "?", "Cancel",
                        "Revert to previous version"))
            return;
    }
    auto score = std::make_unique<CScore>();
    const auto result = ReadScoreDocument (*score, doc->file);
    if (result != kOpenOk)
    {
        ShowFileOpenError (result, doc->file.getFullPathName());
        if (auto* shown = doc->document.get())
            shown->MakeCurrent();
        return;
    }
    // The views let go of the old score before it goes; the score read again plays through
    // a graph of its own, as an opened one does.
    if (auto* mainView = MainViews().mainView)
        mainView->AttachScore (nullptr);
    doc->document = std::move (score);
    doc->modified = false;
    AttachDocumentGraph (*doc->document);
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
        const auto start = StartFolder (Prefs().ImportInputFolder, GetScoresFolder());
        file = Choose ("Import MIDI or MusicXML File", kImportPatterns, false, start);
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
        Files().lastError = "the file is not a picture in a format that can be read";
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
    const auto start = StartFolder (Prefs().AudioExport, GetDocumentsFolder());
    RunWithFile (cmd::ExportToFile, Choose ("Export Audio", "*.wav; *.aif; *.aiff; *.mp3", true,
                                 start.getChildFile (doc->name + ".wav")));
}

bool ConfirmDeleteTrack (const juce::String& trackName)
{
    return AskYesNo ("Delete Track", "Are you sure you want to delete the track named " + trackName, "Cancel",
                     "Delete Track");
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
