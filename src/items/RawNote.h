#pragma once
// Raw (recorded) notes and the 16-byte head entry that every note carries: the rhythm
// part, the stem and flag bytes, the head count, the heads, then the marks.

#include "items/RawHead.h"
#include "util/Xml.h"

namespace kantorel
{
#pragma pack(push, 2)
struct TNoteHead
{
    uint8_t b0;        // bit 0 hidden, bit 1 selected, bits 2-7 head type
    uint8_t b1;        // glissIn, glissOut, tieIn, tieOut, bits 4-5 hOffset, oppositeSide, hasParen
    uint8_t b2;        // slideIn, slideOut, bits 2-4 extra accidental, bits 5-7 staff (signed)
    uint8_t b3;        // bits 0-1 dotVOffset, showAcc, lockAcc, courtesy, bits 5-7 accidental
    uint8_t accOffset; // units of 4 hundredths of a space; a column is 24
    int8_t sPos;       // staff position, half spaces, 0 = middle line
    uint8_t scalePct;  // 0 = the note's scale
    uint8_t pitch;     // MIDI note number
    uint8_t onVelocity;
    uint8_t offVelocity;
    uint8_t divisi;
    uint8_t unused;
    int16_t clocks;     // sounding length
    int16_t offsetTime; // playback start relative to the note's clock

    static int Signed2 (int v) { return (v & 2) ? (v | ~3) : (v & 3); }
    static int Signed3 (int v) { return (v & 4) ? (v | ~7) : (v & 7); }
    static void SetBit (uint8_t& b, uint8_t m, bool on) { b = (uint8_t) (on ? (b | m) : (b & ~m)); }

    bool IsHidden() const { return (b0 & 0x01) != 0; }
    void SetHidden (bool on) { SetBit (b0, 0x01, on); }
    bool IsSelected() const { return (b0 & 0x02) != 0; }
    void SetSelected (bool on) { SetBit (b0, 0x02, on); }
    int GetHeadType() const { return b0 >> 2; }
    void SetHeadType (int t) { b0 = (uint8_t) ((b0 & 0x03) | ((t & 0x3f) << 2)); }
    bool GlissIn() const { return (b1 & 0x01) != 0; }
    bool GlissOut() const { return (b1 & 0x02) != 0; }
    bool TieIn() const { return (b1 & 0x04) != 0; }
    bool TieOut() const { return (b1 & 0x08) != 0; }
    void SetGlissIn (bool on) { SetBit (b1, 0x01, on); }
    void SetGlissOut (bool on) { SetBit (b1, 0x02, on); }
    void SetTieIn (bool on) { SetBit (b1, 0x04, on); }
    void SetTieOut (bool on) { SetBit (b1, 0x08, on); }
    int GetHOffset() const { return Signed2 ((b1 >> 4) & 3); }
    void SetHOffset (int v) { b1 = (uint8_t) ((b1 & ~0x30) | ((v & 3) << 4)); }
    bool OppositeSide() const { return (b1 & 0x40) != 0; }
    void SetOppositeSide (bool on) { SetBit (b1, 0x40, on); }
    bool HasParen() const { return (b1 & 0x80) != 0; }
    void SetHasParen (bool on) { SetBit (b1, 0x80, on); }
    bool SlideIn() const { return (b2 & 0x01) != 0; }
    bool SlideOut() const { return (b2 & 0x02) != 0; }
    void SetSlideIn (bool on) { SetBit (b2, 0x01, on); }
    void SetSlideOut (bool on) { SetBit (b2, 0x02, on); }
    // A quarter-tone or triple accidental drawn in place of the three-bit code's sign
    // (kExt... of items/Pitch.h; 7 reads as none).
    int GetExtraAccidental() const
    {
        const int k = (b2 >> 2) & 7;
        return k < 7 ? k : 0;
    }
    void SetExtraAccidental (int k) { b2 = (uint8_t) ((b2 & ~0x1c) | ((k >= 0 && k < 7 ? k : 0) << 2)); }
    int GetStaff() const { return Signed3 ((b2 >> 5) & 7); }
    void SetStaff (int s) { b2 = (uint8_t) ((b2 & 0x1f) | ((s & 7) << 5)); }
    int GetDotVOffset() const { return Signed2 (b3 & 3); }
    void SetDotVOffset (int v) { b3 = (uint8_t) ((b3 & ~0x03) | (v & 3)); }
    bool ShowAcc() const { return (b3 & 0x04) != 0; }
    void SetShowAcc (bool on) { SetBit (b3, 0x04, on); }
    bool LockAcc() const { return (b3 & 0x08) != 0; }
    void SetLockAcc (bool on) { SetBit (b3, 0x08, on); }
    bool Courtesy() const { return (b3 & 0x10) != 0; }
    void SetCourtesy (bool on) { SetBit (b3, 0x10, on); }
    int GetAccidental() const { return b3 >> 5; }
    void SetAccidental (int a) { b3 = (uint8_t) ((b3 & 0x1f) | ((a & 7) << 5)); }
    bool IsFret() const { return GetHeadType() >= 32 && GetHeadType() <= 57; }

    void WriteXml (XmlOut& e) const;
    void ReadXml (const XmlNode& e);
};

// What a note entry tells a new head: where it was entered and with what.
struct TNoteEntry
{
    int staffPos = 0;      // the entered staff position
    int part = 0;          // the part of the staff (0..2)
    int pitch = -1;        // keyboard or MIDI entry: the pitch; -1 for entry by position
    int accidental = -1;   // the accidental chosen for the entry, -1 none
    bool rhythmic = false; // rhythm-slash entry
    int clef = 0;          // clef and key in effect at the entry point
    int key = 0;
};

struct CRawNote : CRawHead
{
    uint8_t stemByte;  // bit 0 stemUp, bits 1-7 stem length adjustment (signed, quarter spaces)
    uint8_t noteFlags; // bit 0 noGraceSlash, bit 1 hideStem, bit 2 shiftRight, bits 3-5 stemExtra, bit 6 wasRecorded, bit 7 isTablature
    uint8_t lineFlags; // bit 0 startSlur, bit 1 endSlur, bit 2 startBend, bit 3 endBend
    uint8_t headCount;

    static constexpr int kFixedPart = 28;
    static constexpr uint8_t kNoGraceSlash = 0x01; // a grace note drawn without its slash (appoggiatura)
    static constexpr uint8_t kHideStem = 0x02;
    static constexpr uint8_t kShiftRight = 0x04;
    static constexpr uint8_t kStemExtraMask = 0x38;
    static constexpr uint8_t kWasRecorded = 0x40;
    static constexpr uint8_t kIsTablature = 0x80;
    static constexpr uint8_t kStartSlur = 0x01;
    static constexpr uint8_t kEndSlur = 0x02;
    static constexpr uint8_t kStartBend = 0x04;
    static constexpr uint8_t kEndBend = 0x08;

    TNoteHead* Heads() { return reinterpret_cast<TNoteHead*> (Bytes() + kFixedPart); }
    const TNoteHead* Heads() const { return reinterpret_cast<const TNoteHead*> (Bytes() + kFixedPart); }
    TNoteHead& Head (int i) { return Heads()[i]; }
    const TNoteHead& Head (int i) const { return Heads()[i]; }
    int GetHeadCount() const { return headCount; }

    bool IsStemUp() const { return (stemByte & 1) != 0; }
    void SetStemUp (bool up) { stemByte = (uint8_t) (up ? (stemByte | 1) : (stemByte & ~1)); }
    int GetStemHeight() const { return (int8_t) (stemByte & 0xfe) >> 1; }
    void SetStemHeight (int h) { stemByte = (uint8_t) ((stemByte & 1) | ((h << 1) & 0xfe)); }
    bool HasFlag (uint8_t bit) const { return (noteFlags & bit) != 0; }
    void SetFlag (uint8_t bit, bool on) { noteFlags = (uint8_t) (on ? (noteFlags | bit) : (noteFlags & ~bit)); }
    bool HasLine (uint8_t bit) const { return (lineFlags & bit) != 0; }
    void SetLine (uint8_t bit, bool on) { lineFlags = (uint8_t) (on ? (lineFlags | bit) : (lineFlags & ~bit)); }
    bool IsTablature() const { return HasFlag (kIsTablature); }
    bool IsRecorded() const { return HasFlag (kWasRecorded); }
    bool IsShiftedRight() const
    {
        return HasFlag (kShiftRight) || (headCount > 0 && Head (0).GetHOffset() == 1 && !IsStemUp());
    }
    bool IsSlurStart() const { return HasLine (kStartSlur); }
    bool IsSlurEnd() const { return HasLine (kEndSlur); }
    void SetSlurStart (bool on) { SetLine (kStartSlur, on); }
    void SetSlurEnd (bool on) { SetLine (kEndSlur, on); }

    // The most heads a record with `room` bytes from its start holds (at most 255).
    static int MaxHeads (int room);

    int GetTopSPos() const;
    int GetBottomSPos() const;
    // Head staff position; kWholeItem gives the integer mean over the heads.
    int GetHeadSPos (int i) const;
    int GetHeadClock (int i) const;
    bool HasTieIn() const;
    bool HasTieOut() const;
    bool HasAccidental() const;

    // The widest left column of the heads in hundredths of a space: with accidentals asked
    // and shown, each shown accidental's column (4 per offset unit plus a space), else one
    // space for a head displaced left of the stem; scaled by the head's or note's scale.
    int GetAccidentalColumnWidth (bool withAccidentals) const;
    // Moves head i to the staff part above (direction < 0) or below, at most one part
    // from the note's own; its position follows its pitch on the clef there, and a tie
    // leaving it goes along. False when there is no such part or its clef is unknown.
    bool MoveHeadToStaff (int i, int direction, const CItemContext& ctx);
    // Removes head i; a note left without a visible head is marked deleted.
    void RemoveHead (int i);
    void MoveHeadSPos (int i, int delta)
    {
        if (i >= 0 && i < headCount)
            Head (i).sPos = (int8_t) (Head (i).sPos + delta);
    }
    void SetHeadType (int type, int head, const CItemContext& ctx);

    // Sets head i's accidental (a = -1 clears it) and the pitch that follows from its
    // position, clef and key; a courtesy accidental sits 12 units further out and is locked.
    void SetHeadAccidental (int i, int a, bool courtesy, int clef, int key, bool lock = false);
    // Head i from a note entry: its staff position, and on a pitched staff its pitch and
    // accidental (from the entered pitch, else from the position, the chosen accidental
    // or an earlier one at the position in the measure); on a percussion staff pitch,
    // position and head type come from the drum map. Then the stem follows the voice.
    void SetHeadPitch (int i, const TNoteEntry& entry, const CItemContext& ctx);
    // Steps head i up or down: chromatically by a semitone (respelt in the key) or
    // diatonically by a position; on a percussion staff to the next pitch of the drum
    // map, on tablature to the neighbouring string. False when the head cannot move.
    bool StepHead (int i, int clef, int key, bool up, bool chromatic, const CItemContext& ctx);
    // Respells the selected heads (all with kWholeItem) enharmonically: same pitch, the
    // neighbouring letter. Tablature notes are left alone.
    void RespellHeads (int head, int clef, int key);
    // Transposes the selected heads (all with kWholeItem) of a note that is not on
    // tablature under the clef and key of its place: mode 1 by `steps` scale steps within
    // the key (-7..7), mode 2 by `steps` semitones, mode 0 by the signed interval number
    // `steps` (1..19, keeping the interval's quality). A head whose pitch would leave
    // 0..127 stays. A tied head's tie follows; a missing tie clears the head's tie-out.
    // The number of heads moved (NoteTranspose.cpp).
    int Transpose (int head, int steps, int mode, int clef, int key, const CItemContext& ctx);

    // Stem direction: 0 automatic, 1 up, 2 down, 3 by the track's setting for the voice.
    void UpdateStemDirection (int mode, const CItemContext& ctx);
    // Horizontal space of head i's accidental, hundredths of a space.
    int GetAccidentalSpace (int i, const CItemContext& ctx) const;
    // Whether the tie at the head of staff position p lies above (direction 1 below, 2 above).
    bool IsTieAbove (int p, int direction, const CItemContext& ctx) const;

    // Direction and curvature of the tie leaving head i: with redecide the side comes
    // from IsTieAbove under the track's stem setting for the voice.
    void LayoutTie (struct CTie& tie, int head, bool redecide, const CItemContext& ctx) const;

    int ComputeSize() const { return CRawHead::ComputeSize(); }
    // Every head at its own time and position, then the marks.
    void Draw (CArtist& artist, const CItemContext& ctx);
    void Select (int part);
    void Deselect (int part);
    // The whole note with every head's own bit, and its transient mark as any item's.
    void DeselectAll()
    {
        Deselect (kWholeItem);
        SetTransient (false);
    }
    void WriteXml (XmlOut& e) const;
    void ReadXml (const XmlNode& e) { ReadXmlInto (e, kMaxItemSize); }
    // Reads into a record with `room` bytes from its start: heads and marks only as far
    // as they fit. A note without heads is marked deleted.
    void ReadXmlInto (const XmlNode& e, int room);
};
#pragma pack(pop)

static_assert (sizeof (TNoteHead) == 16);
static_assert (sizeof (CRawNote) == CRawNote::kFixedPart);
static_assert (std::is_trivially_copyable_v<CRawNote>);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert (offsetof (CRawNote, stemByte) == 24);
static_assert (offsetof (CRawNote, headCount) == 27);
static_assert (offsetof (TNoteHead, accOffset) == 4);
static_assert (offsetof (TNoteHead, clocks) == 12);
#pragma GCC diagnostic pop
} // namespace kantorel
