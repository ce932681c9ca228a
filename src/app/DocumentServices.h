#pragma once
// The open documents of the application shell. Each open document owns its score
// (CScore) and carries, as TShownScore, the fields of it that the score view, the rulers
// and the main view read; FillShownScore refreshes them from the score after a layout.
// Files are opened through the native-file open path and reported with its results and
// messages (files/OpenResult.h). The command layer adds its document commands on top.

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "files/OpenResult.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace kantorel
{
class CScore;

struct TShownPage
{
    bool blank = false; // shown by a blank-page pane
};

// One open document as the views read it. Page measures are in 1/1200 inch.
struct TShownScore
{
    TShownScore();
    ~TShownScore();
    TShownScore (const TShownScore&) = delete;
    TShownScore& operator= (const TShownScore&) = delete;

    // The score of the document (owned); null in a view-only record.
    std::unique_ptr<CScore> document;
    juce::File file;
    juce::String name;
    bool scrollView = false;       // laid out as one endless system: exactly one page
    bool showRulers = true;
    int32_t pageWidth = 10200, pageHeight = 13200;
    bool landscape = false;        // swaps page width and height
    int16_t pageScale = 100;       // score size in percent: pages are shown at 100 / pageScale
    int32_t scrollPageWidth = 20000; // width of the scroll-view page
    int32_t scrollSystemHeight = 4800;
    int16_t pageZoom = 75, scrollZoom = 75; // percent, 25 to 800
    int32_t arrangement = 0, arrangement2 = 0; // side by side when 0 and not 1
    bool facingPages = false;
    int32_t measureUnit = 1; // 1 centimetres, else inches
    int32_t paperBackground = 0;
    int32_t zoomMode = 0;    // 0 none, 1 fit width, 2 fit height, 3 fit page
    int32_t numTracks = 0, numBars = 0;
    std::vector<TShownPage> pages;
    bool modified = false;
    int32_t currentTrack = 0, currentBar = 0, currentClock = 0; // the current position
    // The rectangle of a cell (track, measure) on its page in pixels, with its page index;
    // false when the layout cannot tell. Filled when a score becomes an open document,
    // from the cell's staff rectangle at the view's zoom.
    std::function<bool (int track, int bar, int& page, juce::Rectangle<int>& rect)> cellRect;
    // The left edge of a measure on its page in pixels; empty: 0.
    std::function<int (int bar)> barLeftX;

    int Zoom() const { return scrollView ? scrollZoom : pageZoom; }
    int PageCount() const { return scrollView ? 1 : (int) pages.size(); }
    // Page size in drawing units (pixels) at the current zoom.
    int PageWidthPixels() const;
    int PageHeightPixels() const;
    // n page units in pixels at the current zoom: n * (zoom + 25) / 1600.
    int ScaleToPixels (int64_t pageUnits) const;
};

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
// Takes a laid-out score into a new open document and shows it; null when four are open.
TShownScore* AddOpenDocument (std::unique_ptr<CScore> score, const juce::File& file);
// Copies the fields the views read from the document's score: page size, score size,
// zoom, pages with their blank flags, counts, the current position and the options.
void FillShownScore (TShownScore& shown);
// Draws page pageIndex of the document into the pane's graphics: the screen renderer on
// g with its origin at the page's top-left corner, the page as the drawing context, then
// CPage::Draw at the document's zoom. Installed as the page panes' page drawer.
void DrawShownPage (juce::Graphics& g, const TShownScore& shown, int pageIndex, juce::Rectangle<int> page);
int OpenDocumentCount();
TShownScore* ShownScore();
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

// Saves a document to its native file (through a temporary file renamed over it); a
// document without one, or read from another format, asks for a name first ("Save Score
// As"). false when the user cancelled the name or the save failed (reported as "Save
// Error"); the old file is then untouched.
bool SaveDocument (TShownScore& doc);

// Closes the shown document, after the save question ("before closing?") when it has
// changes; the last remaining document is shown next. false when nothing was closed.
bool CloseScore (juce::Component* button, int flag);
// Start-up: the controls' "is a score open" and "close the score" reach the documents.
void InstallDocumentServices();

// Closes every document for quitting, from the last to the first: an unchanged one at
// once, a changed one after the save question (Yes saves it first, No drops the changes).
// Cancel, or a save that does not happen, ends it with false: the documents closed so far
// stay closed, the rest stay open and the main view's timer runs again (100 ms).
bool CloseAllForQuit();

} // namespace kantorel
