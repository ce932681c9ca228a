#pragma once
// The selection of a document: the bounds of what is selected (tracks with their staves,
// measures with clocks and slots, systems and pages), the counts of selected items by
// kind, and the selected-colour field of the current position. The selected state itself
// lies in the items and in the four staff flag bytes of each cell.

#include <cstdint>

namespace kantorel
{
class CScore;
class CTrkBar;
struct CBarItem;

class CSelection
{
public:
    static constexpr int kNone = 0x7fff;

    explicit CSelection (CScore* owner = nullptr) : score (owner) {}
    void SetOwner (CScore* owner) { score = owner; }

    // Empties the bounds (firsts kNone, lasts -1) and the counts.
    void Clear();
    // Marks the item selected (head: -1 the whole item) and widens the bounds by it; the
    // cell gives its track, measure, system and page (none: a page-level item).
    void ExtendBounds (CBarItem& item, int head, CTrkBar* cell);
    // Selects whole tracks across every measure: the items of the current voice (every
    // voice when all are shown) on the staves, and the cells' staff flags.
    void SelectTrackRange (int firstTrack, int firstStaff, int lastTrack, int lastStaff, bool extend);
    // Deselects everything and clears the cells' staff flags and the bounds.
    void DeselectAll();

    int firstTrack = kNone, firstStaff = kNone, lastTrack = -1, lastStaff = -1;
    int firstBar = kNone, lastBar = -1;
    int firstClock = kNone, lastClock = -1;
    int firstSlot = kNone, lastSlot = -1;
    int firstSystem = kNone, lastSystem = -1;
    int firstPage = kNone, lastPage = -1;
    int itemCount = 0, noteCount = 0, graceCount = 0, beamCount = 0, lyricCount = 0, frameCount = 0,
        rawNoteCount = 0;

private:
    CScore* score = nullptr; // not owned
};
} // namespace kantorel
