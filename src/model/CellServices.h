#pragma once
// Seam into the cells, tracks and measures for the note, rest and tie-like records.
// The cell, track and measure code fills this context before a note draws, lays out or
// looks for its partners; until that code exists the values here are the least that the
// records need: one bar on one staff, no partner searches. Nothing here owns score data.

#include "model/Playback.h"
#include "settings/EngraverSettings.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>

namespace kantorel
{
struct CBarItem;


// The staff and bar in which the current item draws, with the settings of its track.
struct TStaffFrame
{
    int barX = 0;          // x of slot 0 of the current bar
    int barWidth = 1024;   // x of slot 1024 minus barX; later bars lie to the right
    int middleY = 0;       // y of the middle line of staff 0
    int staffDistance = 0; // y from one staff of the track to the next
    int space = 8;         // staff space, drawing units
    float lineThickness = 1.0f;
    float stemThickness = 1.0f;
    float ledgerThickness = 1.5f;
    float musicSize = 24.0f; // music font size of the staff
    bool showLedgerLines = true;
    bool showRestLedgerLines = true;
    int staffType = 0;                // 3 percussion, 4 tablature
    int slashSPos = 0;                // staff position of rhythmic slash heads
    std::array<int, 8> stemSetting{}; // per voice: 0 automatic, 1 up, 2 down
    int markSetting = 0;              // per-voice mark side setting (0 below, 1 not rule, 2 rule)
    int voicesOnStaff = 1;            // voices with notes on the staff in the current measure
    std::array<int, 2> voiceMeans{};  // mean head midpoint of voices 0 and 1
    bool otherVoicesInCell = false;
    int barClocks = 1920;      // length of the current measure in clocks
    int barIndex = 0;          // index of the current measure in the score
    int barCount = 1;          // measures of the score
    int accidentalSpacing = 0; // engraving setting added to accidental spaces

    // x of a clock in the current measure, in proportion to its length.
    int ClockToX (int clock) const { return barX + (int) ((int64_t) clock * barWidth / std::max (1, barClocks)); }
    int SlotToX (int slot) const { return barX + (int) ((int64_t) slot * barWidth / 1024); }
    // The x of a slot `endBar` measures later, laid out end to end with this one.
    int SpanEndX (int endBar, int endSlot, int offset) const
    {
        return barX + endBar * barWidth + (int) ((int64_t) endSlot * barWidth / 1024) + ToUnits (offset);
    }
    int StaffPosToY (int sPos, int staff = 0) const { return middleY + staff * staffDistance - sPos * space / 2; }
    // Hundredths of a space to drawing units.
    int ToUnits (int hundredths) const { return (hundredths * space + (hundredths >= 0 ? 49 : -49)) / 100; }
};

// What a record found by a partner search: the item and the cell it stands in.
struct TFoundItem
{
    CBarItem* item = nullptr;
    int barOffset = 0; // measures after the current one
};

// The process-wide seam state.
struct TCellServices
{
    TStaffFrame frame;
    EngraverSettings engraver;
    // Playback record of the current track for an articulation index (marks take it).
    std::function<bool (int articulation, TPlayback& out)> trackPlayback;
    // Partner searches of a spanner: the note or rest at its start and at its end.
    std::function<TFoundItem (const CBarItem& spanner)> findStartNote;
    std::function<TFoundItem (const CBarItem& spanner)> findEndNote;
    // The notes and rests of a staff and voice between two slots of the current cell,
    // in clock order (tuplets and slurs walk them).
    std::function<int (int staff, int voice, int fromSlot, int toSlot, CBarItem** out, int capacity)> notesInSpan;
    // The global hit record: part and kind of the last hit.
    int hitPart = 0;
    int hitIndex = 0;
    int hitKind = 0;

    TCellServices();
    void Reset();
};

TCellServices& CellServices();

// True when both coordinate distances are at most min(tolerance, 6).
bool IsPointNear (juce::Point<int> a, juce::Point<int> b, int tolerance);
} // namespace kantorel
