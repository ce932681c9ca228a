#pragma once
// Seam: the few document, cell and drawing-context services that bar numbers, endings,
// graphics, pictures and harp pedals read while they draw, hit-test and edit. The score
// document and cell code will fill these from the real model; until then they are plain
// values with the least behaviour (one bar, one staff) so that items can be laid out and
// tested. Message thread only.

#include "model/FontDesc.h"

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace kantorel
{
struct CBarItem;

// One entry of the document's image store (picture items refer to it by id).
struct TImageEntry
{
    juce::Image image;
    int16_t uniqueId = 0;
};

struct Family15ServicesState
{
    // The current score.
    int barCount = 1;                 // bars of the score
    int trackCount = 1;               // tracks (staff rows)
    int fontType = 0;                 // 0, 1 (groove) or 2
    int16_t textFamilyOfFontType = 0; // text family of the font type (font type 1)
    TFontDesc barNumberFont{0, 10, 0, 0};
    TFontDesc endingFont{0, 12, 1, 0};
    int lineThickness = 16;          // the line-thickness setting, unscaled
    bool partScoreShown = false;     // a linked part score is shown
    int topMargin = 0;               // top page margin in drawing units
    int currentPageNumber = 0;       // number of the page being drawn or hit
    std::vector<TImageEntry> images; // the image store, searched in order
    // Posts a command to the central dispatcher (item edit commands); performed later.
    std::function<void (int command, int argument)> postCommand;

    // The current bar.
    int barIndex = 0;
    int countedNumber = 0;        // counted number from 0
    int16_t barNumberHOffset = 0; // the bar's own number offsets
    int16_t barNumberVOffset = 0;
    bool barHoldsBarNumber = true;
    int nearestBarNumberBar = 0; // nearest earlier bar holding a bar-number item
    bool firstBarOfSystem = false;
    bool firstSystemOfPage = true;
    int barLeftX = 0;
    int barWidth = 1024; // drawing units; a slot is barWidth / 1024

    // The current staff.
    int staffLeftX = 0;
    int staffTopY = 100;
    int spaceSize = 8; // staff space in drawing units (at least 1)
    int staffLines = 5;
    int clefKind = 0;       // row of the clef table in force
    int lowerPart = 0;      // the staff's stored lower part value
    int staffDistance = 80; // drawing units between the top lines of neighbouring staves

    int systemFirstBarX = 0; // x of slot 0 of the current system's first bar

    // Drag of an ottava: the dragged record and the shifts its start and end carry until
    // the drop (page view state).
    const void* draggedOttava = nullptr;
    int ottavaStartShift = 0;
    int ottavaEndShift = 0;

    // Reading a file: its format version (0 = the current format).
    int readingFileVersion = 0;
    // Hit tests of bends and their kin: the hit lies on an amount text.
    bool hitText = false;
    // The items of a staff and voice from one note to another, across cells, in order
    // (glissando deletion unmutes them); null means "only the current cell".
    std::function<int (const CBarItem& from, const CBarItem& to, CBarItem** out, int capacity)> itemsBetween;

    // The x of a bar offset from the current bar and a slot, with a horizontal offset in
    // hundredths of a staff space; the default lays bars side by side.
    std::function<int (int barOffset, int slot, int hOffset)> spanX;

    int Space() const { return spaceSize < 1 ? 1 : spaceSize; }
    int OffsetUnits (int hundredths) const { return (hundredths * Space() + 49) / 100; }
    int SlotToX (int barOffset, int slot, int hOffset) const;
    int BarRightX() const { return barLeftX + barWidth; }
    int BarCentreX() const { return barLeftX + barWidth / 2; }
    int StaffBottomY() const { return staffTopY + (staffLines - 1) * Space(); }
    // y of a vertical offset (hundredths of a space) from the top line of staff `staffDelta`
    // below the item's staff.
    int OffsetToY (int offset, int staffDelta = 0) const
    {
        return staffTopY + staffDelta * staffDistance + OffsetUnits (offset);
    }
    // The image of an id, first match in store order; null when none.
    const TImageEntry* FindImage (int16_t id) const;
    void PostCommand (int command, int argument) const
    {
        if (postCommand)
            postCommand (command, argument);
    }

    void Reset() { *this = Family15ServicesState{}; }
};

Family15ServicesState& Family15Services();
} // namespace kantorel
