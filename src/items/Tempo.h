#pragma once
// The tempo mark: a measure-wide item in a measure's own item list showing a tempo text,
// a metronome figure (beat-unit note "=" number, second note or free text), a swing
// figure and parentheses. Its value is the tempo in hundredths of a beat per minute of
// its beat unit; ConvertTempoToQuarter turns it into the quarter-note rate that time
// computations use.

#include "items/BarItem.h"
#include "items/ItemTypes.h"
#include "settings/FontDesc.h"
#include "util/Xml.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace kantorel
{
// Duration in clocks of a beat-unit index 0..7 (breve .. 64th); other indices are held
// to 0..7.
int BeatUnitClocks (int beatUnit);
// Quarter-note rate in hundredths of a quarter per minute of a tempo (clamped to
// 1000..30000) on a beat unit, dotted or not.
int ConvertTempoToQuarter (int tempo, int beatUnit, bool dotted);
// The tempo as the metronome figure shows it: showMetroType 3 the whole number,
// otherwise the whole number and, when there are hundredths, "." and two digits.
juce::String FormatTempoValue (int displayedValue, int showMetroType);

#pragma pack(push, 2)
struct CTempo : CBarItem
{
    static constexpr int kType = ItemType::kTempo;
    static constexpr int kSize = 122;
    static constexpr int kTextBytes = 31;
    static constexpr int kSetTempoCommand = 0x2422;
    static constexpr int kMinTempo = 1000;
    static constexpr int kMaxTempo = 30000;
    static constexpr int kTextPart = 0;
    static constexpr int kFigurePart = 1;

    // flags
    static constexpr uint8_t kShowText = 0x01;
    static constexpr uint8_t kShowMetro = 0x02;
    static constexpr uint8_t kHasDot = 0x04;
    static constexpr uint8_t kHasParen = 0x08;
    // flags2
    static constexpr uint8_t kIsReal = 0x01;
    static constexpr uint8_t kShowSwing = 0x02;
    static constexpr uint8_t kUseEndNote = 0x04;
    static constexpr uint8_t kEndHasDot = 0x08;

    uint8_t flags; // bits 4-7 noteHead
    uint8_t musicFontSize;
    uint8_t reserved2[2];
    uint16_t displayedValue;
    int16_t hOffset;
    int16_t vOffset;
    TFontDesc font;
    int16_t metroHOffset;
    int16_t metroVOffset;
    TFontDesc metroFont;
    char metroText[kTextBytes];
    uint8_t flags2; // bits 4-7 endNoteHead
    char valueText[kTextBytes];
    uint8_t showMetroType; // 0 number with hundredths, 1 second note, 2 valueText, 3 whole number
    int16_t repelHOffset;
    int16_t repelVOffset;
    int16_t fullHOffset; // the full score's offsets while shown in a part (run-time)
    int16_t fullVOffset;
    int16_t fullMetroHOffset;
    int16_t fullMetroVOffset;

    // The constructor: a fresh mark of a tempo (stored as given) on a beat unit.
    void InitTempo (int tempo, int beatUnit, bool dotted, const TFontDesc& textFont = {},
                    const TFontDesc& metroFontDesc = {});

    bool Has (uint8_t bit) const { return (flags & bit) != 0; }
    void SetFlag (uint8_t bit, bool on) { flags = (uint8_t) (on ? (flags | bit) : (flags & ~bit)); }
    bool Has2 (uint8_t bit) const { return (flags2 & bit) != 0; }
    // The text is shown: its flag is set and there is a text.
    bool ShowsText() const { return Has (kShowText) && metroText[0] != 0; }
    // Drops the text flag of a mark without a text.
    void LayOut (const CItemContext& ctx)
    {
        if (metroText[0] == 0)
            SetFlag (kShowText, false);
    }
    void SetFlag2 (uint8_t bit, bool on) { flags2 = (uint8_t) (on ? (flags2 | bit) : (flags2 & ~bit)); }
    // Beat-unit indices held to the eight table rows.
    int NoteHead() const { return std::min (flags >> 4, 7); }
    void SetNoteHead (int n) { flags = (uint8_t) ((flags & 0x0f) | (std::clamp (n, 0, 7) << 4)); }
    int EndNoteHead() const { return std::min (flags2 >> 4, 7); }
    void SetEndNoteHead (int n) { flags2 = (uint8_t) ((flags2 & 0x0f) | (std::clamp (n, 0, 7) << 4)); }
    int QuarterRate() const { return ConvertTempoToQuarter (displayedValue, NoteHead(), Has (kHasDot)); }

    juce::String GetMetroText() const;
    juce::String GetText() const;
    void SetMetroText (const juce::String&);
    void SetValueText (const juce::String&);
    // What follows "=" for showMetroType 0, 2 and 3 ("" for 1 and others).
    juce::String FigureText() const;

    void Draw (CArtist&, const CItemContext& ctx);
    void Edit (const CItemContext& ctx);
    int GetValue() const { return displayedValue; }
    void SetValue (int v) { displayedValue = (uint16_t) std::clamp (v, kMinTempo, kMaxTempo); }
    // Moves the figure alone (metroHOffset, metroVOffset) or the whole mark, in
    // hundredths of a staff space.
    void DragBy (int dx, int dy, bool figureOnly);
    void Drag (TDragContext&, const CItemContext& ctx);
    void GetPartBounds (TRect& out, int part, const CItemContext& ctx) const;
    THit HitTest (TPoint, const CItemContext& ctx) const;
    // Older binary files (ItemLegacyClasses.cpp): flags in the present bit order, the
    // value and fonts in machine order, offsets in present units.
    void UpgradeLegacy();
    void UpgradeLegacyData (int fileVersion) { UpgradeSize (fileVersion, false); }
    void ApplyPartAlteration (const CBarItem* alteration);
    void UpgradeSize (int fileVersion, bool oldMacReader);
    void WriteXml (XmlOut&) const;
    void ReadXml (const XmlNode&);
    void ClearDragShift() { repelHOffset = repelVOffset = 0; }
    bool CanRepel() const { return true; }
    void ResetRepelOffset() { repelVOffset = 0; }
    void AddRepelOffset (int dy) { repelVOffset = (int16_t) std::clamp (repelVOffset + dy, -32768, 32767); }
    void AddDragShift (int dx, int dy);
    bool IsTrackItem() const { return !Has2 (kIsReal); }
    int GetOffsetX() const { return hOffset; }
    int GetOffsetY() const { return vOffset; }
    void SetOffsetX (int v) { hOffset = (int16_t) v; }
    void SetOffsetY (int v) { vOffset = (int16_t) v; }
    // Whether a mark moved to a slot goes on into the next bar at clock 0: at slot 1024
    // or beyond, when the bar is neither the score's last nor its system's and the next
    // bar does not begin a multi-measure rest; never when only the figure is dragged
    // (draggedPart, the part of the drag's hit).
    bool MovesIntoNextBar (int newSlot, int draggedPart, const CItemContext& ctx) const;
    // The four deltas a part alteration of this mark stores (current minus full score).
    void GetPartDeltas (int16_t (&deltas)[4]) const;
};
#pragma pack(pop)

class CItemBuffer;
struct TFontStorage;

// After loading an older file: both fonts through resolve (the file's stored-font table),
// and for files before version 1280 the font sizes and musicFontSize x 0.7, rounded.
void FixUpTempoFonts (CTempo& mark, const std::function<bool (TFontDesc&)>& resolve, int fileVersion);

// Records a change made to a mark in an extracted part: the part alteration of kind 28
// keyed by isReal, the mark's voice and alteration number, in the full score's cell,
// gets the four offset deltas (its other values zero). False when it cannot be stored.
bool SyncTempoToFullScore (const CTempo& mark, CItemBuffer& fullScoreCell);

static_assert (std::is_trivially_copyable_v<CTempo>);
static_assert (sizeof (CTempo) == CTempo::kSize);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert (offsetof (CTempo, displayedValue) == 24);
static_assert (offsetof (CTempo, font) == 30);
static_assert (offsetof (CTempo, metroFont) == 40);
static_assert (offsetof (CTempo, metroText) == 46);
static_assert (offsetof (CTempo, flags2) == 77);
static_assert (offsetof (CTempo, valueText) == 78);
static_assert (offsetof (CTempo, showMetroType) == 109);
static_assert (offsetof (CTempo, repelHOffset) == 110);
static_assert (offsetof (CTempo, fullHOffset) == 114);
#pragma GCC diagnostic pop
} // namespace kantorel
