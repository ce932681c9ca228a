#pragma once
// The staff of one track in one system: size, line map, sub-staves, visibility and drawing
// switches, brackets, distances and the vertical offsets of the text rows, with the
// "Staff" element of the score file and the older "STAF" chunk.

#include "items/ItemTypes.h"
#include "model/ArrayItem.h"

#include "items/Meter.h"
#include "settings/EngraverSettings.h"
#include "util/Xml.h"

#include <vector>

namespace kantorel
{
class CArtist;
class CLine;
class CScore;
class CTrack;
struct TDrawContext;

// Where a staff stands while a pass asks its geometry: the document (zoom, margins, page
// edges), the system (the staves a layer below 0 counts from), the page, and whether the
// pass prints. A pass's drawing state converts to one; a layout pass builds one from the
// system it lays out.
struct TStaffFrame
{
    const CScore* score = nullptr;
    const CLine* line = nullptr;
    int pageIndex = 0;
    bool printing = false;

    TStaffFrame() = default;
    TStaffFrame (const CScore* inScore, const CLine* inLine, int inPage, bool inPrinting = false)
        : score (inScore), line (inLine), pageIndex (inPage), printing (inPrinting)
    {
    }
    TStaffFrame (const TDrawContext& dc);
    // A system on its own page, on screen or in print.
    explicit TStaffFrame (const CLine& system, bool inPrinting = false);
};

// One of the four brackets that start at a staff; type 7 is the placeholder a bracket
// leaves on the staves it covers below its start.
struct TBracket
{
    uint8_t type = 0;
    uint8_t staffSpan = 0;
    int16_t topVOffset = 0;
    int16_t botVOffset = 0;
    int16_t width = 0;
    int16_t hOffset = 0;

    static constexpr int kPlaceholder = 7;
    bool IsEmpty() const
    {
        return type == 0 && staffSpan == 0 && topVOffset == 0 && botVOffset == 0 && width == 0 && hOffset == 0;
    }
    bool IsBracket() const { return type != 0 && type != kPlaceholder; }
    bool operator== (const TBracket&) const = default;
};

class CStaff : public CArrayItem
{
public:
    static constexpr int kType = ItemType::kStaff;
    static constexpr int kSize = 312;
    static constexpr int kNumBrackets = 4;
    static constexpr int kNumIndicators = 18;

    // flagsA
    static constexpr uint8_t kDrawnBit = 0x01;
    static constexpr uint8_t kVisibleBit = 0x02;
    static constexpr uint8_t kConnectedBit = 0x04;
    static constexpr uint8_t kDrawBarlineBit = 0x08;
    static constexpr uint8_t kLockedBit = 0x10;
    // flagsB
    static constexpr uint8_t kNoKeyAtStartBit = 0x02;
    static constexpr uint8_t kHideClefBit = 0x04;
    static constexpr uint8_t kHideMeterBit = 0x08;
    static constexpr uint8_t kShowLegersBit = 0x10;
    static constexpr uint8_t kShowClefBit = 0x20;
    static constexpr uint8_t kShowMeterBit = 0x40;
    static constexpr uint8_t kShowKeySigBit = 0x80;

    CStaff() : CArrayItem (kType, kSize) {}

    // The defaults of a new staff; vOffset is the "staffSpace" of the engraver settings
    // (of the staff's document) + 400.
    void Init (const EngraverSettings& engraver = DefaultEngraverSettings());
    void InitAt (int y, int trackType);

    bool AssignTo (CStaff& target) const { return AssignKeepingPlace (*this, target); }

    // Flags.
    bool GetFlagA (uint8_t bit) const { return (flagsA & bit) != 0; }
    void SetFlagA (uint8_t bit, bool on) { flagsA = (uint8_t) (on ? flagsA | bit : flagsA & ~bit); }
    bool GetFlagB (uint8_t bit) const { return (flagsB & bit) != 0; }
    void SetFlagB (uint8_t bit, bool on) { flagsB = (uint8_t) (on ? flagsB | bit : flagsB & ~bit); }
    bool IsVisible() const { return GetFlagA (kVisibleBit); }
    void SetVisible (bool on) { SetFlagA (kVisibleBit, on); }
    bool IsConnected() const { return GetFlagA (kConnectedBit); }
    void SetConnected (bool on) { SetFlagA (kConnectedBit, on); }

    // Accessors.
    int GetDistance() const { return vOffset; }
    void SetDistance (int v) { vOffset = v; }
    void SetY (int v) { y = v; }
    void SetPosition (int newX, int newWidth)
    {
        x = newX;
        width = newWidth;
    }
    void SetTrackType (int t) { trackType = t; }
    int GetKey() const { return key; }
    void SetKey (int k) { key = (int16_t) k; }
    int GetFontSize() const { return fontSize; }
    float GetSpaceSizeUnits() const { return (float) spaceSize; }
    int GetTopEdge() const { return (int) ((double) y - 2.0 * spaceSize); }
    int GetDistanceAt (int i) const { return i >= 0 && i < 8 ? distance[i] : 0; }
    void SetDistanceAt (int i, int v)
    {
        if (i >= 0 && i < 8)
            distance[i] = std::max (v, 0);
    }
    void SetRepel (int i, int v)
    {
        if (i >= 0 && i < 8)
            repel[i] = v;
    }
    void SetClefAt (int i, int v)
    {
        if (i >= 0 && i <= 2)
            clefs[i] = v;
    }
    // The clef of a layer; layer 5 (the ossia below) takes the last sub-staff's clef.
    int GetClef (int layer) const;
    bool GetIndicatorFlag (int row) const;
    void SetIndicatorFlag (int row, bool on);
    int GetSubStaffCount() const { return trackType >= 0 && trackType <= 2 ? trackType + 1 : 1; }
    int GetHighestLine() const;
    int GetLowestLine() const;
    // The staff index + span of the first real bracket; false when there is none.
    bool FirstBracketEnd (int& out) const;
    void SetScalePct (int pct) { SetScale (std::clamp (pct, 0, 250)); }
    void SetPointSize (int size);
    void RepairSizes();

    // Geometry (StaffGeometry.cpp): staff positions (half spaces, up positive) and
    // vertical offsets (percent of a space, down positive) to drawing-unit y and back,
    // for the score, page and system of the frame, on screen or in print.
    float ScaleBySize (float v) const;
    float ScaleToView (const TStaffFrame& at, float points) const;
    int GetSpaceSize (const TStaffFrame& at, int layer) const;
    // The space before rounding down to whole drawing units.
    float GetExactSpaceSize (const TStaffFrame& at, int layer) const;
    int GetBaseY (const TStaffFrame& at, int layer) const;
    int GetLeftX (const TStaffFrame& at) const;
    int GetRightX (const TStaffFrame& at) const;
    int GetWidth (const TStaffFrame& at) const { return GetRightX (at) - GetLeftX (at); }
    int GetTopY (const TStaffFrame& at, int layer) const;
    int GetBottomY (const TStaffFrame& at, int layer) const;
    int GetHeight (const TStaffFrame& at, int layer) const { return GetBottomY (at, layer) - GetTopY (at, layer); }
    int OffsetToY (const TStaffFrame& at, int offset, int layer) const;
    int StaffPosToY (const TStaffFrame& at, int pos, int layer, int offset) const;
    int YToStaffPos (const TStaffFrame& at, int y, int layer) const;
    int YToOffset (const TStaffFrame& at, int y, int layer) const;
    int SnapYToStaffPos (const TStaffFrame& at, int y, int layer, int16_t& offset) const;
    int NegOffsetOfPos (const TStaffFrame& at, int pos, int layer) const;
    int ScaleBySpace (const TStaffFrame& at, int v, int layer) const;
    int EighthSpaces (const TStaffFrame& at, int n, int layer) const;
    int QuarterSpace (const TStaffFrame& at) const;
    int HalfSpaces (const TStaffFrame& at, int n, int layer) const;
    int ToQuarterSpaces (const TStaffFrame& at, int v) const;
    // In page units: the bottom line of the last five-line sub-staff.
    int GetBottomPageY() const;
    // In page units, from the middle line of sub-staff 0 to that of sub-staff p: the
    // distances of the sub-staves before it, each gap widened by the repel of the
    // sub-staff below it. repel[0] is the staff's own room above, in the system's stacking,
    // and does not part the sub-staves.
    int SubStaffOffset (int p) const;
    int FindNearestLayer (const TStaffFrame& at, int y) const;

    // Drawing (StaffDrawing.cpp), through a renderer, in the frame's document, page and
    // system; the staff's line map is its track's (staff i of a system draws track i).
    void Draw (CArtist& artist, const TStaffFrame& at);
    void DrawClef (CArtist& artist, const TStaffFrame& at, float x, int layer);
    void DrawLines (CArtist& artist, const TStaffFrame& at);
    void DrawLinesBetween (CArtist& artist, const TStaffFrame& at, int x1, int x2);
    void DrawOssiaStaff (CArtist& artist, const TStaffFrame& at, int x1, int x2, int which, bool above);
    // A key change at x: naturals for what the new key drops, then the new accidentals.
    // cancel 0 treats the old key as none, 1 cancels every old accidental; mode 0 draws
    // the naturals only, 1 the new accidentals only (keeping the naturals' room), else
    // both. Right-aligned runs end at x. A colour index >= 0 applies with voice colours.
    // Returns the width of the run.
    int DrawKeySignature (CArtist& artist, const TStaffFrame& at, int x, int newKey, int oldKey, int clef, int cancel,
                          int mode, bool rightAligned, int layer, int colour);
    // The time signature at x; centre receives the middle x of what was drawn. Returns
    // the width drawn.
    int DrawMeter (CArtist& artist, const TStaffFrame& at, int x, int layer, const TMeter& meter, int& centre);
    int GetMeterHeight (const TStaffFrame& at, const TMeter& meter) const;
    // Row indicators and the tuning label (StaffDrawing.cpp): the y of a vertical-offset
    // row (0..3 chords, 4..7 dynamics, 8 slash, 9 time code, 10..17 lyrics), its marker
    // with the guide line of a flagged row, and the string tuning of a tablature staff.
    int GetIndicatorY (const TStaffFrame& at, int row) const;
    // The marker of a row, left of the staff.
    juce::Rectangle<int> GetIndicatorRect (const TStaffFrame& at, int row) const;
    // The rows whose indicators the view shows on this staff of the frame's system, in
    // drawing order; returns how many were put into rows (at most 16).
    int GetShownIndicators (const TStaffFrame& at, int (&rows)[16]) const;
    void DrawIndicator (CArtist& artist, const TStaffFrame& at, int row);
    void DrawTuning (CArtist& artist, const TStaffFrame& at, const CTrack& track);

    // Appends a "Staff" child to the parent.
    void WriteXml (XmlOut& parent) const;
    // Reads a "Staff" element. Bracket entries whose "index" lies outside 0..3 are
    // refused, and a "number" beyond the "Bracket" children present reads only those
    // present; the result names what was refused.
    juce::Result ReadXml (const XmlNode& element);
    // Reads the older "STAF" chunk (TError 3 when the chunk is not there).
    void ReadLegacy (CScore& score, CChunkReader& reader);
    void ReadLegacy (CChunkReader& reader);

    uint8_t flagsA = 0;
    uint8_t flagsB = 0;
    int16_t slashSPos = 0;
    int16_t lyricOffsets[8]{};
    int16_t spare = 0;
    int16_t dynamicOffsets[4]{};
    int16_t chordVOffsets[4]{};
    int16_t timeCodeVOffset = 0;
    int16_t keySigColor = 0;
    int16_t meterExtent = 0;
    int16_t oldClef = 0;
    int16_t key = 0;
    TBracket brackets[kNumBrackets]{};
    int32_t y = 0;
    int32_t vOffset = 0;
    int32_t pointSize = 0;
    int32_t fontSize = 0;
    int32_t noteHeadWidth = 0;
    int32_t stemThickness = 0;
    int32_t spaceSize = 0;
    int32_t x = 0;
    int32_t width = 0;
    int32_t trackType = 0;
    uint16_t lineMap = 0;
    int32_t numChordRows = 0;
    int32_t distance[8]{};
    int32_t repel[8]{};
    int32_t clefs[4]{};
    int32_t tuningLabelOffset[2]{};
    uint8_t indicatorFlags[kNumIndicators]{};
    int32_t tuningLabelRect[4]{};
    float rawNoteThickness = 0.0f;
    std::vector<TRect> collisionRects; // owned; copied with the staff
};

class CStaffArray : public CArray<CStaff>
{
};
} // namespace kantorel
