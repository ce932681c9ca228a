#pragma once
// What the application shell and the score view need of the score document, the open
// dispatcher and the command layer, until those exist. The document as the views read it
// (TShownScore) carries the fields of the document that the score view, the rulers and
// the main view read; the open path reports every file as of unknown type, so start-up
// and the command line open nothing yet. The document, file and command issues replace
// the bodies and keep these declarations.

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace kantorel
{
// Results of opening a score file.
enum OpenResult : int32_t
{
    OpenRead = 0,
    OpenDeclined = 1,
    OpenMemory = 2,
    OpenUnknownType = 3,
    OpenLaterVersion = 5,
    OpenNoFile = 8,
    OpenDamaged = 10
};

struct TShownPage
{
    bool blank = false; // shown by a blank-page pane
};

// One open document as the views read it. Page measures are in 1/1200 inch.
struct TShownScore
{
    juce::File file;
    juce::String name;
    bool scrollView = false;       // laid out as one endless system: exactly one page
    bool showRulers = true;
    int32_t pageWidth = 10200, pageHeight = 13200;
    bool landscape = false;        // swaps page width and height
    int16_t pageScale = 100;       // percent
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
    // false when the layout cannot tell. Filled by the document code.
    std::function<bool (int track, int bar, int& page, juce::Rectangle<int>& rect)> cellRect;
    // The left edge of a measure in pixels; empty: 0.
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
    // The reader the open path uses; empty: every file is of unknown type.
    std::function<int32_t (const juce::File&, TShownScore&)> reader;
    // Shows an open error; empty: a message box titled "File Open Error".
    std::function<void (const juce::String& message)> showError;
    void Reset();
};
DocumentServicesState& Documents();

constexpr int kMaxOpenDocuments = 4;

// Opens a score file into a new document; keeps it on result 0, else deletes it and, when
// showMessages is set and the result is not 1, shows the message of the result.
int32_t OpenScoreFile (const juce::File& file, bool showMessages);
// The message of an open result ("Unknown file type", ...); the path is used for result 8.
juce::String OpenResultMessage (int32_t result, const juce::File& file);
int OpenDocumentCount();
TShownScore* ShownScore();
// Closes every document for quitting (unchanged ones at once); false when cancelled.
bool CloseAllForQuit();

} // namespace kantorel
