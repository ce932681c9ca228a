#pragma once
// The selection of a document: the bounds of what is selected (tracks with their staves,
// measures with clocks and slots, systems and pages), the counts of selected items by
// kind, the anchor of a range selection, the rubber band and one update rectangle per
// page that collects every area whose look changed, so that each page pane repaints
// once. The selected state itself lies in the items, in the note heads and in the four
// staff flag bytes of each cell.

#include "items/ScorePos.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

namespace kantorel
{
class CBar;
class CScore;
class CTrkBar;
struct CBarItem;

// One page's area to repaint, in drawing units of that page.
struct TSelectionUpdate
{
    int page = 0;
    juce::Rectangle<int> rect;
};

// What the page pane knows of the mouse release that ends a select gesture: the press's
// modifier keys and click count, where it was pressed and the drag rectangle (drawing
// units of the current page; empty for a click).
struct TClickInput
{
    bool shift = false;
    bool ctrl = false;
    int clickCount = 1;
    juce::Point<int> press;
    juce::Rectangle<int> dragRect;
};

class CSelection
{
public:
    static constexpr int kNone = 0x7fff;
    static constexpr int kNoLastClock = -0x7fff;
    static constexpr int kWhole = -32767; // the head argument for the whole item
    // Rubber-band modes.
    static constexpr int kModeNormal = 0, kModeNoRedraw = 1, kModeAnchor = 2, kModeSkipBand = 5;

    explicit CSelection (CScore* owner = nullptr) : score (owner) {}
    void SetOwner (CScore* owner) { score = owner; }
    CScore* GetOwner() const { return score; }

    // Stores the owner, clears the selection and the saved position, and gives the filter
    // settings their defaults when they are still unset.
    void Init (CScore* owner);
    // Empties the update list (its storage too), zeroes the counters, the rubber band and
    // the mode, and resets the bounds (firsts kNone, lasts -1).
    void Clear();
    // Joins the rectangle to the page's entry (or appends one); an empty one is ignored.
    void AddUpdateRect (juce::Rectangle<int> rect, int page);
    const std::vector<TSelectionUpdate>& GetUpdates() const { return updates; }

    // Marks the item selected (head: a note head, negative the whole item) and widens the
    // bounds by it; the cell gives its track, measure, system and page (none: a
    // page-level item, which only counts).
    void ExtendBounds (CBarItem& item, int head, CTrkBar* cell);
    // The same for an item of a measure's own buffer, standing at track 0 and staff 0.
    void ExtendBoundsInBar (CBarItem& item, CBar& bar);
    // ExtendBounds, then with addRect the item's rectangle joins the update list for the
    // cell's page (the current page without a cell).
    void AddItem (CBarItem& item, int head, CTrkBar* cell, bool addRect);
    // Deselects the item (or one head); with addRect its rectangle joins the update list.
    void DeselectItem (CBarItem& item, int head, CTrkBar* cell, bool addRect);
    // Flags the cell on all four staves and selects its items of the current voice
    // (every voice when all are shown) that can be selected.
    void SelectCell (int track, int bar);
    // Selects whole tracks across every measure: the items of the current voice (every
    // voice when all are shown) on the staves, and the cells' staff flags; with extend the
    // track range joins the old one. Every page is repainted.
    void SelectTrackRange (int firstTrack, int firstStaff, int lastTrack, int lastStaff, bool extend);
    // Deselects everything (page items, measure items, cell items, cell flags), repaints
    // what was selected and clears the selection.
    void DeselectAll();
    // Hands the update list to the page panes, then clears the selection.
    void FlushUpdates();
    // Hands the update list to the page panes, keeping the selection.
    void RepaintUpdates();
    // Bounds and counters again from what the score holds flagged selected (items of the
    // page, the measures and the cells, and the cells' staff flags) over the whole score,
    // after a change that may have left them apart: a task's run, its undo or its redo.
    // The update list, the anchor and the mode stay.
    void Resync();
    // Recounts the counters from the score and clamps the bounds to it; the last selected
    // cell item met, null when there is none or the range is empty.
    CBarItem* CountItems();
    // Cells (over every track and measure) with a staff flag set, and the tracks that
    // have such a cell.
    int GetSelectedCellCount() const;
    int GetSelectedTrackCount() const;
    // The lowest and highest measure with a flagged cell; false (kNone, 0) when none.
    bool GetBarRange (int& first, int& last) const;
    // The first and last track; false when nothing is selected.
    bool GetTrackRange (int& first, int& last) const;
    // The first selected live item, measure by measure and track by track in the bounds.
    CBarItem* FirstSelectedItem();
    // A place of a range: track, measure and clock.
    struct TPlace
    {
        int track = 0;
        int bar = 0;
        int clock = 0;
    };
    // Adds the items of the current voice not yet selected from `from` (its clock in its
    // measure) up to before `to` (its clock in its measure), over the tracks between.
    void SelectBetween (const TPlace& from, const TPlace& to);
    void SavePosition (const TScorePos& pos);
    void SetMode (int m) { mode = m; }
    int GetMode() const { return mode; }
    void FreeUpdates();
    // The item's rectangle in drawing units of its cell's page (of the current page for
    // page-level items).
    juce::Rectangle<int> ItemRect (CBarItem& item, CTrkBar* cell) const;
    // The cell's rectangle in drawing units of its page.
    static juce::Rectangle<int> CellRect (CTrkBar& cell);

    // ---- Interactive selection (SelectionClicks.cpp)
    // The rubber-band pass over the current page's systems with the rubber band.
    void SelectInRect();
    // Range selection between the anchor and the current position, by the modifier keys
    // and click count of the last press (SetClickInput); toTrack and toBar, when not -1,
    // replace the stored range's end in whole-measure mode.
    void SelectRange (int toTrack, int toBar, bool force);
    // The mouse-up of the select gesture: a click left of the staff, a shift click, a
    // double click or the rubber band.
    void FinishClick (const TClickInput& input);
    // The modifier keys and click count the range selection reads.
    void SetClickInput (const TClickInput& input) { click = input; }
    void SetAnchor (const TScorePos& pos)
    {
        anchor = pos;
        anchorSet = true;
    }
    void ClearAnchor() { anchorSet = false; }
    bool HasAnchor() const { return anchorSet; }

    // ---- Filters and find (SelectionFilters.cpp)
    // "Note Filter", "Data Filter" and the "Select" group (their command ids).
    void ApplyFilter (int commandId);
    // "Find Item" (with its dialog) and "Find Next".
    void FindItem (int commandId);
    // The clock length of entry n of the filters' value list, alternating plain and
    // dotted values: 0, 15, 30, 45, 60, 90, 120, 180, 240 ...
    static int NoteValueClocks (int n);

    int firstTrack = kNone, firstStaff = kNone, lastTrack = -1, lastStaff = -1;
    int firstBar = kNone, lastBar = -1;
    int firstClock = kNone, lastClock = -1;
    int firstSlot = kNone, lastSlot = -1;
    int firstSystem = kNone, lastSystem = -1;
    int firstPage = kNone, lastPage = -1;
    int itemCount = 0, noteCount = 0, graceCount = 0, beamCount = 0, lyricCount = 0, frameCount = 0,
        rawNoteCount = 0, cellCount = 0;
    int savedPosition[4]{}; // track, measure, clock, slot
    int mode = 0;
    TScorePos anchor;
    juce::Rectangle<int> rubberBand;
    // The colour index of the only selected item (-1 when not exactly one is).
    int selectedColour = -1;
    // False while a selection pass runs (views do not read a half-built selection).
    bool valid = true;

private:
    // Flags the staff of the cell (track t, measure b) and widens the track, staff and
    // measure bounds and the flagged measures by it.
    void FlagCellStaff (CTrkBar& cell, int t, int b, int staff);
    void WidenFlaggedBars (int first, int last);
    // The bounds widened by an item of the cell (of the measure's own buffer), which is
    // neither marked nor counted.
    void WidenBounds (CBarItem& item, CTrkBar& cell);
    void WidenBoundsInBar (CBarItem& item, CBar& bar);
    void WidenClocks (int bar, CBarItem& item);
    void ClearCounters();
    void Repaint();
    bool SelectFinishedOnPage (bool any);
    CScore* score = nullptr; // not owned
    std::vector<TSelectionUpdate> updates;
    bool anchorSet = false;
    TClickInput click;
    // The measures that may hold flagged cells: widened by every flag the selection sets
    // and by Resync, emptied by DeselectAll, which clears flags there and in the bounds
    // (not by Clear, which leaves the flags).
    int flaggedFirstBar = kNone, flaggedLastBar = -1;
};
} // namespace kantorel
