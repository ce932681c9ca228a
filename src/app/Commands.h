#pragma once
// Commands run by their id. Start-up installs the central dispatcher (commands/Dispatcher.h)
// as the one that runs each id; start-up and the shell call ExecuteCommand without knowing
// who handles it. The application's side of the commands: the file commands with their
// choosers and questions, document activation, the options, the view and the windows.

#include "util/CommandIds.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>

namespace kantorel
{
constexpr int kNewCommand = cmd::New; // "New"
struct TShownScore;
class CScore;

struct CommandsState
{
    // Runs command id with its parameter (-1 for none); empty until the commands are installed.
    std::function<void (int id, int param)> dispatch;
    // The file chooser of the file commands: title, patterns ("*.mid; *.xml", matched
    // without regard to case), whether it saves, the file to start from. An empty file
    // when the user cancels. Empty: the framework's own chooser dialog.
    std::function<juce::File (const juce::String& title, const juce::String& patterns, bool save,
                              const juce::File& start)>
        chooseFile;
    // The New Score dialog: true on Done with its mode (0 create from the template, 1 recent,
    // 2 open, 3 import) and the chosen file; the choices of the create page are in
    // NewScore().record. Empty: the dialog itself.
    std::function<bool (int& mode, juce::File& chosen)> chooseNewScore;
    // The main key handler of the page view (HandleMainKey); empty: no key is consumed.
    std::function<bool (const juce::KeyPress& key)> mainKey;
    // Whether the clipboard holds score data; empty: it does not.
    std::function<bool()> hasClipboard;
    // Opens a file with the desktop's handler; empty: xdg-open with the path as its one argument.
    std::function<bool (const juce::File& file)> openDocumentFile;
    // The file a command chose, for the handler slot it runs next (import, export, image).
    juce::File pendingFile;
    // Set while a score is open only for a short internal use: activation then leaves the
    // side panels alone.
    bool temporaryDocument = false;
    // The New Score dialog's preview document while it is open.
    const TShownScore* newScorePreview = nullptr;
    // The page view shows the items' handles.
    bool showHandles = false;
    // The page view's scroll position of each open document that was switched away from.
    std::map<const TShownScore*, juce::Point<int>> scrollPositions;
    // The play position the play cursor last followed: measure, beat and clock / 30.
    int followBar = -1, followBeat = -1, followStep = -1;
    void Reset() { *this = CommandsState{}; }
};
CommandsState& Commands();

// Runs a command through the installed dispatcher; does nothing when none is installed.
void ExecuteCommand (int id, int param);

// The file commands' chooser: Commands().chooseFile when set, else RunChooserDialog. An
// empty file when the user cancels.
juce::File ChooseFile (const juce::String& title, const juce::String& patterns, bool save, const juce::File& start);
// The program's modal file chooser: a browser starting at start (a folder, or a file whose
// folder it shows and whose name it proposes), with a field that takes a typed name or
// path, Return in it choosing; the keys go back to the window it came from when it closes.
juce::File RunChooserDialog (const juce::String& title, const juce::String& patterns, bool save,
                             const juce::File& start);

// The last step of start-up: with no document open and the "NewDialog" preference set,
// the "New" command runs once. Returns whether it was issued.
bool IssueNewAtStartup (int openDocuments, bool newDialogPreference);

// Start-up: installs the dispatcher, its document host and the application's handlers.
void InstallCommands();

// Makes open document index the current one: the model's shown and full score, the main
// view and its score view, the current position, the panels and the window title.
void ActivateScore (int index);
// Refreshes after a score-wide change: the text font type, the track-name areas, the
// page view, and (unless the document is temporary) the panels.
void RefreshPanels (int fontType);
// Moves the shown score's cursor (-1 keeps each) and refreshes the views and panels.
void MoveCursorTo (int track, int bar, int clock, int slot);
// The main window's title: the application's name and the shown document's.
void UpdateWindowTitle();

// The play cursor's follow, run by the main view's timer: while the transport runs and
// nothing modal is up, a play position whose measure, beat or clock / 30 changed becomes
// the shown score's current position and is brought into view; past the last measure
// (unless recording) the transport stops, and a played selection puts the current
// position back at its start.
void FollowPlayCursor();
// Gives the score the scheduler's play position.
void InstallPlayFollow();

// The tool panel: the "Tool Panels" commands, the panel services and the placing of a
// loaded picture (the handler slot "place image").
void InstallPanelCommands();
// Reloads the palettes from the shown score, unless the document is temporary.
void RefreshToolPanels();
// The size in page units of a picture placed from a file: its pixels at 96 per inch, no
// wider than half the printable width, proportions kept.
juce::Rectangle<int> PlacedImageBounds (int imageWidth, int imageHeight, int printableWidth);
// As one undo step "Load Image": the picture joins the score's image store and a picture
// item showing it goes on the current page at the left and top margins. False (nothing
// changed) for an invalid picture or a score without tracks or measures.
bool PlaceImage (CScore& score, const juce::Image& image);

// The file commands.
void NewScoreCommand();
// The New Score dialog's preview services: a template or score opened as a document that
// shows the create page's choices and goes again without a question.
void InstallNewScorePreview();
void OpenCommand();
// A key of Open, Import or a recent score that the open-score limit greys says why, as a
// failed open does ("File Open Error"); true when it did.
bool ExplainScoreLimit (int commandId);
// Opens a file with the open messages, remembers it among the recent scores and shows it.
int OpenScoreFileCommand (const juce::File& file);
void SaveCommand (bool askForName);
void RevertCommand();
void CloseCommand();
void ImportCommand (const juce::File& file);
void ExportCommand (bool midi);
void LoadImageFile();
void PrintCommand();
void AudioExportCommand();
// The question before a track is deleted; true for "Delete Track".
bool ConfirmDeleteTrack (const juce::String& trackName);

// The quick-help page: a plain file name (no folder separator, no "..") of an existing
// regular file in the "Quick Help" data folder, opened by the desktop's handler. Returns
// whether it was opened.
bool OpenQuickHelp (const juce::String& fileName);
// Whether a chooser pattern list ("*.knt; *.kntx;") accepts the file, without regard to case.
bool MatchesPatterns (const juce::File& file, const juce::String& patterns);
// The files the importers read, as a chooser pattern list: MusicXML, plain and compressed,
// and Standard MIDI Files, karaoke ones too.
inline constexpr const char* kImportPatterns = "*.xml; *.musicxml; *.mxl; *.mid; *.midi; *.kar";
// Whether Import takes the file (by its extension, without regard to case).
bool IsImportFile (const juce::File& file);
} // namespace kantorel
