#pragma once
// The open documents of the application shell. Each open document owns its score
// (CScore) and carries, as TShownScore (render/ShownScore.h), the fields of it that the score view, the rulers
// and the main view read; FillShownScore refreshes them from the score after a layout.
// Files are opened through the native-file open path and reported with its results and
// messages (files/OpenResult.h). The command layer adds its document commands on top.

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "files/OpenResult.h"
#include "render/ShownScore.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace kantorel
{
// The process-wide open documents (at most four) and the results of the last opens.
struct DocumentServicesState
{
    std::vector<std::unique_ptr<TShownScore>> documents;
    int shown = -1;                 // index of the shown document, -1 none
    int32_t pendingOpenResult = 0;
    juce::Array<juce::File> openAttempts; // every file handed to OpenScoreFile, in order
    void Reset();
};
DocumentServicesState& Documents();

constexpr int kMaxOpenDocuments = 4;

// Opens a score file into a new document: the native-file open path reads it, the score
// is laid out and becomes the shown document, and the main view shows it. Keeps it on
// result kOpenOk, else deletes it and, when showMessages is set, shows the "File Open
// Error" message of the result (ShowFileOpenError; none for kOpenDeclined). A folder is
// of unknown type; a fifth document is declined.
int32_t OpenScoreFile (const juce::File& file, bool showMessages);
// Reads a score file into score as a document is opened (File > Open, Revert): the native
// open path, and one part per track for a score stored without parts. Returns the result.
int32_t ReadScoreDocument (CScore& score, const juce::File& file);
// Takes a laid-out score into a new open document and shows it; null when four are open.
TShownScore* AddOpenDocument (std::unique_ptr<CScore> score, const juce::File& file);
// Copies the fields the views read from the document's score: page size, score size,
// zoom, pages with their blank flags, counts, the current position and the options.
void FillShownScore (TShownScore& shown);
// Draws page pageIndex of the document into the pane's graphics: the screen renderer on
// g with its origin at the page's top-left corner, then CPage::Draw at the document's
// zoom. Installed as the page panes' page drawer.
void DrawShownPage (juce::Graphics& g, const TShownScore& shown, int pageIndex, juce::Rectangle<int> page);
int OpenDocumentCount();
TShownScore* ShownScore();
// The shown document's score (a part's document in part view); null with none shown.
CScore* ShownDocument();
// Constructs the process-wide states that closing a document reaches (the application's
// tear-down needs them to outlive its exit handler).
void ConstructDocumentStates();

// Whether a document has changes that are not saved.
bool IsDocumentChanged (const TShownScore& doc);

// The question whether to save a changed document, "Save your changes to" its name
// "before quitting?" (or "before closing?"), with the buttons "Yes", "No" and "Cancel"
// (Escape cancels).
enum SaveAnswer
{
    kSaveAnswerCancel,
    kSaveAnswerYes,
    kSaveAnswerNo
};
int AskToSaveChanges (const TShownScore& doc, bool quitting);

// The file a "Save Score As" chooser starts at: the document's own file as a native score,
// or, for a score never saved, its name in the scores folder.
juce::File SaveAsStartFile (const TShownScore& doc);

// Saves a document to its native file (through a temporary file renamed over it); a
// document without one, or read from another format, asks for a name first ("Save Score
// As"). false when the user cancelled the name or the save failed (reported as "Save
// Error"); the old file is then untouched.
bool SaveDocument (TShownScore& doc);

// Closes the shown document, after the save question ("before closing?") when it has
// changes; the last remaining document is shown next. false when nothing was closed.
bool CloseScore (juce::Component* button, int flag);
// Start-up: the controls' "is a score open" and "close the score" reach the documents,
// their pitch names the notation's, their voice names the shown score's current track.
void InstallDocumentServices();

// Closes every document for quitting, from the last to the first: an unchanged one at
// once, a changed one after the save question (Yes saves it first, No drops the changes).
// Cancel, or a save that does not happen, ends it with false: the documents closed so far
// stay closed, the rest stay open and the main view's timer runs again (100 ms).
// A terminated program asks nothing: each changed document leaves its automatic copy in
// the auto-save folder (its own file untouched) and closes.
enum class QuitKind { kAsk, kTerminated };
bool CloseAllForQuit (QuitKind kind = QuitKind::kAsk);

} // namespace kantorel
