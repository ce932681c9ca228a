#pragma once
// A cell: the items of one track in one measure, in a packed buffer of their own, with
// the indices and flags that tie the buffer into the score grid and the "TrkBar"
// element. The cell owns its buffer; copying a cell copies the buffer.

#include "model/ArrayItem.h"
#include "model/Owned.h"

namespace kantorel
{
class CBar;
class CLine;
class CPage;
class CStaff;
class CTrack;

class CTrkBar : public CArrayItem
{
public:
    static constexpr int kType = 4;
    static constexpr int kSize = 80;
    static constexpr int kAllStaves = -32767;

    CTrkBar() : CArrayItem (kType, kSize) {}

    // Gives the cell an empty buffer (the end marker only) and its score.
    bool Init (CScore* score);
    bool AssignTo (CTrkBar& target) const { return AssignKeepingPlace (*this, target); }
    // Releases the item buffer (the cell then has none).
    void FreeOwned() { items.Free(); }

    CItemBuffer& Items() { return items; }
    const CItemBuffer& Items() const { return items; }
    bool HasBuffer() const { return items.HasBuffer(); }
    int64_t GetDataSize() const { return items.Length(); }
    // Live records (deleted ones and the end marker not counted).
    int CountItems() const;
    CBarItem* GetFirstItem() { return items.First(); }
    CBarItem* DuplicateItem (CBarItem* item) { return items.DuplicateItem (item); }
    CBarItem* InsertGapAtClock (int clock, int bytes) { return items.InsertAtClock (clock, bytes); }
    // Stable sort of the live records by clock.
    void SortItems();

    // Place in the score (index -1: the document's current measure; track -1: its
    // current track); null outside the arrays.
    CBar* GetBar() const;
    CTrack* GetTrack() const;
    CLine* GetLine() const;
    CStaff* GetStaff() const;
    int GetBarLength() const;
    int GetBeatLength() const;
    int GetActualLength() const;
    bool IsAnyStaffSelected() const;
    void SetStaffSelected (int staff, uint8_t value);
    // Makes this cell, its document, track, measure, system, staff and page the current
    // drawing context.
    void SetDrawContext() const;

    // Appends a "TrkBar" child with "Items" to the parent; the ossia values are written
    // as "ossiaAbove" and "ossiaBelow" when not zero.
    void WriteXml (juce::XmlElement& parent) const;
    // Reads a "TrkBar" element into a cell that holds an empty buffer. Only item
    // elements whose type code belongs in a cell and whose record fits are taken; the
    // result names the refused ones. Both spellings of the ossia attributes are read.
    juce::Result ReadXml (const juce::XmlElement& element);
    // Older files fill cells through their item reader; the element reader reads nothing.
    void ReadLegacy (CScore&, CChunkReader&) {}

    uint8_t staffSelected[4]{};
    int32_t carried0 = 0;
    uint8_t usedVoices[8]{};
    uint8_t workByte = 0;
    uint8_t carried1 = 0;
    int32_t carried2 = 0;
    int16_t carried3 = 0;
    uint8_t carried4 = 0;
    int32_t keyInForce = 0;
    int32_t track = 0;
    int32_t ossiaAbove = 0;
    int32_t ossiaBelow = 0;
    const void* overlay = nullptr; // not owned
    CScore* score = nullptr;       // not owned

private:
    CItemStore items; // owned; copied with the cell
};

class CTrkBarArray : public CArray<CTrkBar>
{
};

// Older score files spelled the ossia attributes "Ossia Above" and "Ossia Below", which
// no XML parser accepts. Replaces them in the raw text of a score file before parsing.
juce::String FixOssiaAttributeNames (const juce::String& xmlText);
} // namespace kantorel
