#pragma once
// Text items (type code 29, element "Text"): staff texts in a cell, system texts and
// rehearsal marks in a measure's own list, with one font or with style runs and line
// records behind the text. The page text (PageText.h) reuses the record.
//
// Record: the 76-byte fixed part, then the text (dataLength bytes: UTF-8, zero-terminated,
// padded to even), then either one font descriptor (noStyles) or the styles block
// {int16 numStyles, runs of 8 bytes, int16 numBreaks, line records of 8 bytes}. The
// block always sits right behind the text: SetText moves it when the text's length
// changes, so a record never reads its font or runs from the middle of its text.

#include "items/BarItem.h"
#include "items/ItemTypes.h"
#include "settings/FontDesc.h"
#include "util/Xml.h"

#include <vector>

namespace kantorel
{
#pragma pack(push, 2)

// A style run: from this character index on, the text uses this font.
struct TTextStyleRun
{
    int16_t startPosition;
    TFontDesc font;
};

// A line record: the character index where the line starts, its width (page units),
// height and ascent (hundredths of a staff space; page units for page texts).
struct TTextLine
{
    int16_t position;
    int16_t width;
    int16_t height;
    int16_t ascent;
};

struct CText : CBarItem
{
    static constexpr int kCode = ItemType::kText;
    static constexpr int kFixedSize = 76;
    // Limits that keep every text record within the scratch record of the readers
    // (and so far below the 16-bit size field's 32,767).
    static constexpr int kMaxStyles = 128;
    static constexpr int kMaxBreaks = 128;
    static constexpr int kMaxTextBytes = kMaxItemSize - kFixedSize - 4 - 8 * (kMaxStyles + kMaxBreaks) - 2;

    uint8_t showEnclosure;
    uint8_t opaque;
    uint8_t noStyles;
    uint8_t inConductor;
    uint8_t chordText;     // run-time
    uint8_t showBarNumber; // run-time
    int16_t align;         // 0 left, 1 centred, 2 right
    int16_t textType;      // 0 staff text, 1 system text, 2 rehearsal mark, 3 page text
    int16_t location;      // page texts
    int16_t pageAlign;     // page texts
    int16_t hOffset;
    int16_t vOffset;
    int16_t boxWidth;  // page units, 0 = not measured
    int16_t boxHeight; // page units, 0 = not measured
    int16_t repelHOffset;
    int16_t repelVOffset;
    int16_t fullHOffset; // run-time: the full score's offsets while shown in a part
    int16_t fullVOffset;
    int16_t pageNumber;
    int16_t dataLength;
    int16_t sequenceStart;  // -1: no running sequence
    int16_t sequenceNumber; // run-time
    uint8_t sequenceType;
    uint8_t reserved2;
    int32_t baseLine;
    TEnclosure enclosure;

    // ---- the text and what follows it
    // The bytes of the text area actually inside the record (dataLength bounded by size).
    int StoredDataLength() const;
    juce::String GetText() const;
    // Stores the text (cut at a whole character to kMaxTextBytes), sets dataLength and
    // the size, keeping the font or styles block behind the new text. The record's storage
    // must have room for the new size (a scratch record always has).
    void SetText (const juce::String& text);
    // The single font (noStyles); a zero descriptor when the record holds none.
    TFontDesc GetSingleFont() const;
    void SetFont (const TFontDesc& font); // makes the text single-font
    int GetStyleCount() const;
    int GetBreakCount() const;
    TTextStyleRun GetStyle (int i) const;
    TTextLine GetBreak (int i) const;
    // Makes the text styled with these runs and lines (counts capped at the limits).
    void SetStyles (const std::vector<TTextStyleRun>& runs, const std::vector<TTextLine>& lines);
    // One font for the whole text in place: a single-font text takes it, a styled one in
    // every run (same counts, so the record keeps its size).
    void SetFontInPlace (const TFontDesc& font);
    // The text as drawn: the stored text with the rehearsal sequence and measure number.
    juce::String GetLineText (const CItemContext& ctx, int barNumber = -1) const;

    // ---- accessors
    bool IsSystemText() const { return textType == 1; }
    bool IsRehearsal() const { return textType == 2; }
    bool IsPageTextType() const { return textType == 3; }
    bool IsRehearsalMark() const { return textType == 2; }
    TEnclosure* GetEnclosure() { return &enclosure; }
    void SetEnclosure (const TEnclosure& e) { enclosure = e; }
    void SetShowEnclosure (bool on) { showEnclosure = on ? 1 : 0; }

    // ---- item operations
    void InitDefaults();
    int ComputeSize() const;
    void Draw (CArtist& a, const CItemContext& ctx);
    void GetBounds (TRect& out, const CItemContext& ctx) const;
    THit HitTest (TPoint p, const CItemContext& ctx) const;
    THit HitBounds (TPoint p, const CItemContext& ctx) const { return HitTest (p, ctx); }
    bool IntersectsRect (const TRect& r, const CItemContext& ctx) const;
    void BeginDrag (TDragContext& c);
    void Drag (TDragContext& c, const CItemContext& ctx);
    void DropAt (TDragContext& c, const CItemContext& ctx);
    void WriteXml (XmlOut& e) const;
    void ReadXml (const XmlNode& e);
    bool IsTrackItem() const { return !((textType == 1 || textType == 2) && inConductor != 0); }
    void AddDragShift (int dx, int dy)
    {
        repelHOffset = (int16_t) (repelHOffset + dx);
        repelVOffset = (int16_t) (repelVOffset + dy);
    }
    void ClearDragShift() { repelHOffset = repelVOffset = 0; }
    bool CanRepel() const { return true; }
    void ResetRepelOffset() { repelVOffset = 0; }
    void AddRepelOffset (int dy) { repelVOffset = (int16_t) std::clamp (repelVOffset + dy, -32768, 32767); }
    int GetOffsetX() const { return hOffset; }
    int GetOffsetY() const { return vOffset; }
    void SetOffsetX (int v) { hOffset = (int16_t) v; }
    void SetOffsetY (int v) { vOffset = (int16_t) v; }
    // Files before version 5.0 (1280): font sizes × 0.7 (rounded), line heights × 0.8 and
    // ascents × 0.9 (truncated); widths stay. While an older file loads, its own version
    // decides (the argument is then the reader's fix-up level).
    void UpgradeLegacyData (int fileVersion);
    // An older binary file's record: the old fields behind the bar-item part (flag bytes
    // from the top bit down, big-endian numbers, old coordinates, a Latin-1 text followed by
    // its font or its style runs and lines) become the present record. Counts and lengths
    // that reach past the record are TError 3.
    void UpgradeLegacy();

    // ---- layout shared with the page text
    // The box (page units), baseline and vertical offset the text lays out with: its own
    // once measured, else those a measure would give (measured now, stored nowhere).
    struct TPlacement
    {
        int16_t boxWidth, boxHeight;
        int baseLine;
        int16_t vOffset;
    };
    TPlacement Placement (CArtist& a, const CItemContext& ctx) const;
    // Measures boxWidth, boxHeight and baseLine when they are still 0 (kept in the record).
    void MeasureBox (CArtist& a, const CItemContext& ctx);
    // The layout step measures the text.
    void LayOut (const CItemContext& ctx);
    // The enclosure rectangle around a drawn text box with margin unit m (drawing units).
    TRect EnclosureRect (TRect box, int m, bool grooveTextFont) const;
    // The enclosure is drawn: showEnclosure, except for rehearsal marks while the setting
    // NoRehearsalBox is on.
    bool DrawsEnclosure() const;
    // The box the text and its enclosure cover when drawn: what the spacing of staves keeps
    // clear. The bounds stay the text's own (its drawing, hits and handles use them).
    TRect DrawnBounds (const CItemContext& ctx) const;
    bool UsesGrooveBox() const;
    TEnclosure EnclosureDrawn (bool grooveTextFont) const;
    // Draws the text body; returns the margin unit and sets the drawn box. Without draw it
    // only measures: the same box and margin, nothing drawn.
    int DrawBody (CArtist& a, TRect& box, const CItemContext& ctx, bool draw = true) const;

protected:
    const uint8_t* BlockBytes() const { return Bytes() + kFixedSize + StoredDataLength(); }
    uint8_t* BlockBytes() { return Bytes() + kFixedSize + StoredDataLength(); }
    // Anchor x and the baseline of the single-font layout (drawing units).
    TPoint Anchor (CArtist& a, const CItemContext& ctx) const;
    void SetBodyFont (CArtist& a, const TFontDesc& font, const CItemContext& ctx) const;
};

#pragma pack(pop)

static_assert (std::is_trivially_copyable_v<CText>);
static_assert (sizeof (CText) == CText::kFixedSize);
static_assert (sizeof (TTextStyleRun) == 8 && sizeof (TTextLine) == 8);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert (offsetof (CText, align) == 26);
static_assert (offsetof (CText, textType) == 28);
static_assert (offsetof (CText, pageNumber) == 50);
static_assert (offsetof (CText, dataLength) == 52);
static_assert (offsetof (CText, sequenceType) == 58);
static_assert (offsetof (CText, baseLine) == 60);
static_assert (offsetof (CText, enclosure) == 64);
#pragma GCC diagnostic pop

// The dragged text and its horizontal drag total (drawing units), kept while a drag runs.
struct TextDragState
{
    const CText* dragged = nullptr;
    int totalX = 0;
    void Reset() { *this = TextDragState{}; }
};
TextDragState& TextDrag();
} // namespace kantorel
