#pragma once
// One open document as the score view, the rulers, the page panes and the main view read
// it: the document's score (owned) and the fields of it those views show. The open
// documents (app/DocumentServices) fill it from the score after a layout and define its
// members, where the score is complete.

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace kantorel
{
class CScore;
class CPartDocuments;

struct TShownPage
{
    bool blank = false; // shown by a blank-page pane
    int firstBar = -1;  // the first measure of the page's first system; -1 when it has none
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
    // The documents of the score's extracted parts (owned; made when a part is first
    // shown). Declared after the score, so they go before it.
    std::unique_ptr<CPartDocuments> partDocuments;
    // What the views show: the shown part's document while the model shows it, else the
    // score (app/DocumentServices).
    CScore* Viewed() const;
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
    // When the document was last saved, opened or made (seconds since the epoch); every
    // save renews it, and the automatic save counts its interval from it.
    int64_t saveTime = juce::Time::currentTimeMillis() / 1000;
    int32_t currentTrack = 0, currentBar = 0, currentClock = 0; // the current position
    // The rectangle of a cell (track, measure) on its page in pixels, with its page index;
    // false when the layout cannot tell. Filled when a score becomes an open document,
    // from the cell's staff rectangle at the view's zoom.
    std::function<bool (int track, int bar, int& page, juce::Rectangle<int>& rect)> cellRect;
    // The left edge of a measure on its page in pixels; empty: 0.
    std::function<int (int bar)> barLeftX;
    // Where the play line stands for a clock of a measure: its rectangle on the page in
    // pixels (centred on the clock's x, from above the system's top staff to below its
    // bottom one) and the page index; false when the layout cannot tell.
    std::function<bool (int bar, int clock, int& page, juce::Rectangle<int>& rect)> playLineRect;

    int Zoom() const { return scrollView ? scrollZoom : pageZoom; }
    int PageCount() const { return scrollView ? 1 : (int) pages.size(); }
    // Page size in drawing units (pixels) at the current zoom.
    int PageWidthPixels() const;
    int PageHeightPixels() const;
    // n page units in pixels at the current zoom: n * (zoom + 25) / 1600.
    int ScaleToPixels (int64_t pageUnits) const;
};
} // namespace kantorel
