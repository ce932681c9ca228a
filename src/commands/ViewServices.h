#pragma once
// Services that command handlers, tasks and panels share: plain named undo steps,
// repainting the changed areas of the page view, and the current position and view state
// of the shown document. Message thread only.

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

namespace kantorel
{
class CScoreTask;
struct CScoreItem;
struct TShownScore;

// An area of a page that changed: page index (negative: none) and rectangle in page units.
struct TUpdateArea
{
    int32_t page = -1;
    juce::Rectangle<int> area;
};

// With a shown score: a plain undo task begun on it under the name and pushed on its undo
// list; the caller saves what it will change through the task before changing it. Null
// without a score or when the task cannot begin.
CScoreTask* NewUndoStep (const juce::String& name);
// As NewUndoStep, the task having first saved the cells track0..track1 x bar0..bar1
// (bar0 = -1: the whole score). Nothing is pushed when that save fails.
CScoreTask* BeginUndoStep (const juce::String& name, int track0, int bar0, int track1, int bar1);

// Repaints the listed areas of the page panes of the shown score: each area, scaled by
// the zoom, joins its page's dirty rectangle; each page in the range then repaints its
// rectangle clipped to the pane. Areas on pages outside the score are skipped.
void RepaintPageAreas (const TUpdateArea* areas, int count);

// The bounds of an item in the item context of its cell, grown by 4 units on each
// side (a width or height already at its limit becomes 0), on the screen of the page
// pane of that context's page. Item dialogs open beside it. False without that pane.
bool GetItemRectOnScreen (juce::Rectangle<int>& out, const CScoreItem& item);
// The current measure of the current track on screen (empty without a shown score or
// its page's pane): what the measure dialogs open beside.
juce::Rectangle<int> GetCurrentMeasureRectOnScreen();
// A point's rectangle on screen at the current slot's x, 20 units above the top of the
// current system's staff of the current track (empty as above): where Set Tempo opens
// for a new mark.
juce::Rectangle<int> GetCurrentSlotRectOnScreen();

// The clock of the current position (0 without measures).
int GetCurrentClock();
int GetCurrentPage();
int GetCurrentBeat();
int GetClockInBeat();
// Hundredths of beats per minute: while the transport runs the playback tempo, else the
// current measure's tempo; 9600 without a score.
int GetCurrentTempo();
void GetCurrentMeter (int& numerator, int& denominator);
// The text of the view button: "100%" without a score, else the zoom or fit mode and the
// shown voices ("75% - All", "Fit Width - Voice 2").
juce::String GetViewLabel();
juce::String ViewLabelOf (int zoom, int fitMode, bool allVoices, int voice);
} // namespace kantorel
