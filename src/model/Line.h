#pragma once
// One system of a score: a run of consecutive measures on one line of a page with one
// staff per track, its header widths, its horizontal and vertical placement, and its
// "System" element with "Staves". The system owns its staff array; copying a system
// copies its staves.

#include "items/ItemTypes.h"
#include "model/Owned.h"
#include "model/Staff.h"
#include "util/Xml.h"

#include <memory>
#include <vector>

namespace kantorel
{
class CArtist;
class CBar;
class CPage;

class CLine : public CArrayItem
{
public:
    static constexpr int kType = ItemType::kSystem;
    static constexpr int kSize = 140;
    static constexpr int kMaxStaves = 128;
    static constexpr int kFirstVisible = -0x7fff;
    static constexpr int kLastVisible = 0x7fff;

    CLine() : CArrayItem (kType, kSize) {}

    // Clears the record, sets the defaults and makes one staff per track for n tracks
    // (a track missing from the document gives type 0 and clef 0).
    void Init (CScore* score, int n);
    void InitAt (CScore* score, int index, int pageNumber, int n);
    // The deep copy: every member and a new staff array copied staff by staff.
    void CopyFrom (const CLine& other) { *this = other; }
    bool AssignTo (CLine& target) const { return AssignKeepingPlace (*this, target); }
    // Releases the staff array (the system then has none).
    void FreeOwned() { staves.reset(); }
    bool HasStaffArray() const { return static_cast<bool> (staves); }
    CStaffArray* GetStaffArray() { return staves.get(); }

    // The staff of track i; kFirstVisible and kLastVisible name the first and last visible
    // staff (staff 0 when none is visible); other indices are clamped to the staves.
    // Null without staves.
    CStaff* GetStaff (int i);
    const CStaff* GetStaff (int i) const { return const_cast<CLine*> (this)->GetStaff (i); }
    int GetFirstVisibleStaff() const;
    int GetLastVisibleStaff() const;
    CBar* GetFirstBar() const;
    CPage* GetPage() const;
    int GetVisibleBarCount (bool all) const;
    int GetPageIndex() const { return pageNumber; }
    // The page the system is drawn on (the scroll view's one page is 0).
    int GetDrawnPageIndex() const;
    void SetPageIndex (int p) { pageNumber = p; }
    int GetHOffset() const { return hOffset; }
    void SetHOffset (int v) { hOffset = v; }
    int GetDistance() const { return vOffset; }
    void SetDistance (int v) { vOffset = v; }
    int GetEndHOffset() const { return endHOffset; }

    // Staff array maintenance.
    bool InsertStaff (int i, int trackType, int clef);
    void DeleteStaff (int i);
    void RenumberStaves();
    void ShowAllStaves();
    // Adds a bracket of type over staves start..end-1 (type 127 joins their barlines).
    void AddBracket (int type, int start, int end);
    bool IsStaffBracketed (int i) const;
    // Before staff i is deleted: brackets reaching it lose a staff; one starting at it
    // moves to the staff below or, covering no further staff, is removed.
    void RemoveStaffFromBrackets (int i);
    // After a staff was inserted at i: a bracket ending just above grows over it (with
    // below set), else one starting just below moves up to it.
    void InsertStaffIntoBrackets (int i, bool below);
    // Moves a staff with its distance bookkeeping and fits it into the brackets there.
    void MoveStaff (int from, int to);
    void FitMovedStaffIntoBrackets (int i, bool up);
    // Draws what of the system belongs to no single measure (LineDrawing.cpp).
    void Draw (CArtist& artist);
    // Drawing geometry and hit tests (LineDrawing.cpp), in drawing units of the system's
    // page.
    int GetSpaceView() const;
    int GetLeftX() const;
    int GetRightX() const;
    int GetNameX() const;
    juce::Rectangle<int> GetFrameRect() const;
    // The vertical extent of a bracket (x and width 0); empty when it covers no visible
    // staff, or one visible staff for a span above 0.
    juce::Rectangle<int> GetBracketRect (int staff, int column) const;
    void DrawBracket (CArtist& artist, int staff, int column);
    void DrawSystemLine (CArtist& artist);
    void DrawStaffNames (CArtist& artist, CStaff& staff);
    void DrawTrackBrace (CArtist& artist, CStaff& staff);
    void DrawStartSignatures (CArtist& artist, CStaff& staff);
    void DrawBadge (CArtist& artist, CStaff& staff);
    // The track whose printed name takes the point, -1 when none.
    int HitTestTrackName (juce::Point<int> p);
    bool HitTestBracket (juce::Point<int> p, int& staff, int& column);
    // The staff whose time signature at the start of a measure of this system takes the
    // point, -1 when none: bar gets the measure, part 0 the upper half of the box, 1 the
    // lower half, 2 the tempo area over the box above the staff (BarDrawing.cpp).
    int HitTestMeter (juce::Point<int> p, int& bar, int& part) const;
    // The visible staff and sub-staff whose base line is nearest (a staff that takes the
    // point wins); false without visible staves.
    bool FindNearestStaffRow (juce::Point<int> p, int& staff, int& subStaff) const;

    // Staff-group names (LineDrawing.cpp): the drawn box of entry `index` of the
    // document's group-name list and its text, empty when it does not show on this
    // system; the names themselves; the entry whose box takes the point, -1 when none.
    juce::Rectangle<int> GetGroupNameRect (int index, juce::String* text = nullptr) const;
    void DrawGroupNames (CArtist& artist);
    int HitTestGroupName (juce::Point<int> p) const;

    void RepairStaffDefaults();
    // Index of the first shown measure whose right edge lies beyond x; the last measure
    // of the system when none does.
    int FindBarAtX (int x) const;
    // Fills the measure, slot, clock, beat and horizontal offset of pos from an x in
    // drawing units inside the system (pos.pageX, in page units, picks the measure);
    // the track and staff-and-voice filter of pos choose the cell and the staff.
    void FindPosition (int x, struct TScorePos& pos);

    // Horizontal and vertical layout (SystemLayout.cpp).
    void Relayout();
    void CalcHeaderSpace();
    void Justify();
    void CalcNameAreaWidth();
    // The entry of the group-name list whose tracks hold the track, when group names show
    // on this system.
    bool FindStaffGroup (int track, int& index) const;
    // The rectangle of a staff's bracket column in drawing units (empty when it covers no
    // visible staff, or one visible staff of several).
    TRect GetBracketRect (int staff, int column);
    // x of the name column in drawing units: 0 full names, 1 abbreviations, 2 brackets.
    int GetNameX (int which) const;
    void CalcStaffPositions();
    void ResetStaffDistances (int after);
    // Bottom of the system in page units (without items: the bottom line of the last
    // visible staff).
    int GetHeight (bool items) const;
    int GetFullHeight() const;

    // Vertical extents against items (StaffExtents.cpp). Gives the item context the
    // places of staff i in measure b of this system, so that items report their bounds
    // where they draw.
    void SetItemFrames (int i, int b, class CCellItemContext& items);
    // Extent of staff i with its items in drawing units: fills rects (the staff's lines
    // first, then every item counted) and top, and returns the bottom.
    int GetStaffExtent (int i, std::vector<TRect>& rects, int& top, int& bottom);
    // Moves staff i (or the system) and the staff below down until their items clear each
    // other; true when a distance changed.
    bool AutoSpaceStaff (int i);
    void HideEmptyStaves();
    // Moves items of staff i off each other by their vertical offsets; gives the number moved.
    int AvoidItemCollisions (int i);

    // Appends a "System" child with "Staves" to the parent.
    void WriteXml (XmlOut& parent) const;
    // Reads a "System" element. "numStaves" is checked against the document's tracks and
    // the 128-staff limit; the staff array is made to match it; what was refused or cut
    // is named in the result.
    juce::Result ReadXml (const XmlNode& element);
    // Older files: the system body is read by the native-files reader; here the system
    // gets its defaults and one staff per track.
    void ReadLegacy (CScore& score, CChunkReader& reader);

    int32_t numStaves = 0;
    int32_t maxSpacing = 0;
    int32_t maxFontSize = 0;
    int32_t headerWidth = 0;
    int32_t meterWidth = 0;
    int32_t keyWidth = 0;
    int32_t keyAccidentals = 0;
    int32_t clefLead = 0;
    int32_t rightEdgeGap = 0;
    int32_t firstBar = 0;
    int32_t numBars = 0;
    int32_t numPhysicalBars = 0;
    int32_t xPos = 0;
    int32_t width = 0;
    int32_t pageNumber = 0;
    int32_t vOffset = 0;
    int32_t hOffset = 0;
    int32_t endHOffset = 0;
    int32_t nameOffset = 0;
    int32_t clefAreaWidth = 0;
    int32_t baseY = 0;
    int32_t nameAreaWidth = 0;
    int32_t repel = 0;
    int32_t bracketAreaWidth = 0;
    uint8_t overfull = 0;
    uint8_t firstOnPage = 0;
    uint8_t lastOnPage = 0;
    uint8_t hasClef = 0;
    uint8_t hasMeter = 0;
    uint8_t hasKey = 0;
    uint8_t split = 0;
    float vScale = 0.0f;
    CScore* score = nullptr; // not owned

private:
    CDeepPtr<CStaffArray> staves; // owned; copied staff by staff with the system
};

class CLineArray : public CArray<CLine>
{
};
} // namespace kantorel
