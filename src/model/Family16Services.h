#pragma once
// Seam: what the jump, lyric, multi-measure rest, symbol, text, page-text and hit-point
// items read of the document while they draw, hit-test and drag: the current staff,
// measure, system and page of the drawing context, the score's fonts and options, and
// the cell searches that lyrics need. The score document fills these when it makes a
// cell current; until it does, callers (and tests) fill them directly. Plain values,
// least behaviour; the document code replaces this header.

#include "model/FontDesc.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <functional>

namespace kantorel
{

struct Family16Services
{
    // ---- the current staff (drawing units)
    int staffSpace = 8;                    // CStaff::GetSpaceSize
    int staffTopY = 100;                   // CStaff::GetTopY
    int staffBottomY = 132;                // CStaff::GetBottomY
    int blackHeadWidth = 10;               // width of a black note head of the staff
    std::array<int16_t, 8> lyricOffsets{}; // "lyricOffsets": one per verse line
    bool staffVisible = true;

    // ---- the current measure and system (drawing units)
    int barIndex = 0;
    int barLeftX = 0;         // CBar::GetLeftX
    int barRightX = 1024;     // CBar::GetRightX
    int contentLeftX = 0;     // CBar::GetContentLeftX
    int slotAreaRight = 1024; // CBar::GetSlotAreaRight
    int barNumberOffset = 0;  // added to the index for the displayed number
    int beatLength = 480;     // of the measure's meter
    int multiBarAmount = 1;   // measures of the run starting here
    int rightBarline = 1;     // right barline type of the run's last measure
    bool lastBarOfScore = false;
    bool shortenLastMultiRest = false; // the score option that pulls in the last bar's end
    int barNumberItemOffset = 0;       // extra height of a bar-number item on the range's side
    int systemRightX = 4000;           // CLine::GetRightX
    int systemMaxSpacing = 0;          // "maxSpacing", page units
    bool onFirstVisibleStaff = true;
    int systemTopY = 100;    // top line of the system's first visible staff
    int systemBottomY = 300; // CLine::GetBottomStaffY

    // ---- the document
    int fontType = 0;            // 0, 1 (groove) or 2
    bool isPart = false;         // the shown document is an extracted part
    bool generatingPart = false; // a part score is being generated
    int barCount = 1;            // measures of the score
    int multiRestPct = 50;       // "multiRestPct"
    TFontDesc lyricFont{0, 10, 0, 0};
    TFontDesc barNumFont{0, 10, 0, 0};
    TFontDesc multiRestFont{0, 14, 1, 0};
    int versesInUse = 0;       // raised by drawn lyrics
    int timeCodePos = 0;       // full score's "pos"
    bool timeCodeGrid = false; // full score's "drawGrid"
    int timeCodeType = 0;      // the shown document's time-code type
    int trackCount = 1;
    int hyphenSpaces = 0; // the active engraver settings' "hyphenSpaces"

    // ---- pages (page units are 1/1200 inch)
    int pageCount = 1;
    int pageWidth = 10200, pageHeight = 13200;
    int leftMargin = 600, rightMargin = 600, topMargin = 600, bottomMargin = 600;
    bool mirrorOddPages = false;
    float pageScale = 1.0f; // drawing units per page unit

    // ---- searches in the track's cells
    // The left x of the next syllable of the verse after the slot on the item's staff and
    // voice (CTrkBar::FindNextLyricX); false when there is none.
    std::function<bool (int slot, int verse, int& x)> findNextLyricX;
    // The x of the n-th following note (from 1) on the item's staff and voice, its measure
    // distance and whether it lies in a later system (CTrkBar::FindNextNoteAfter).
    struct TNoteAt
    {
        int x = 0;
        int barDistance = 0;
        bool otherSystem = false;
    };
    std::function<bool (int slot, int n, TNoteAt& out)> findNoteAfter;

    // ---- conversions
    // Hundredths of a staff space to drawing units: (offset × space + 49) / 100.
    int SpaceToDrawing (int hundredths) const { return (hundredths * staffSpace + 49) / 100; }
    // Drawing units to hundredths of a staff space (the reverse, rounded).
    int DrawingToSpace (int units) const;
    // A slot 0..1023 of the current measure (CBar::SlotToX).
    int SlotToX (int slot) const { return contentLeftX + (slotAreaRight - contentLeftX) * slot / 1024; }
    // CStaff::OffsetToY: y of a vertical offset below the staff's top line.
    int OffsetToY (int hundredths) const { return staffTopY + SpaceToDrawing (hundredths); }
    int PageToDrawing (int pageUnits) const { return juce::roundToInt ((float) pageUnits * pageScale); }
    int DrawingToPage (int units) const { return pageScale > 0 ? juce::roundToInt ((float) units / pageScale) : 0; }
    // Left content edge of a page (the right margin on mirrored odd pages), page units.
    int LeftContentEdge (int page) const;
    int RightContentEdge (int page) const;
    bool PartOffsetsApply() const { return isPart && !generatingPart; }

    void Reset() { *this = Family16Services{}; }
};

// The process-wide seam state (message thread only).
Family16Services& Family16Context();

// hours:minutes:seconds:frames of a time in milliseconds, through the shared SMPTE
// conversion (MillisecondsToSmpte: the type picks the frame rate).
juce::String FormatTimeCode (int type, double milliseconds);
} // namespace kantorel
