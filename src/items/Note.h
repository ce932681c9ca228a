#pragma once
// Notated notes and chords: the raw note's record with engraving on top: heads on both
// sides of the stem for seconds, accidental columns, dot offsets, stems, flags and
// ledger lines, drawn with the music font.

#include "items/RawNote.h"

namespace kantorel
{
class CItemBuffer;

#pragma pack(push, 2)
struct CNote : CRawNote
{
    // SMuFL glyph of a head type for a duration index.
    static uint16_t HeadGlyph (int headType, int index, bool grace, bool stemUp);
    // SMuFL glyph of an accidental code (1 to 5), courtesy forms when asked; 0 for none.
    static uint16_t AccidentalGlyph (int accidental, bool courtesy);
    // The glyph a head's accidental is drawn with: its quarter-tone or triple sign, else
    // the three-bit code's.
    static uint16_t HeadAccidentalGlyph (const TNoteHead& head);

    // Chord layout: head order, seconds on the far side of the stem, dot offsets and
    // accidental columns. With keepAccidentals (automatic beaming) the offsets stay.
    void AfterPaste (bool keepAccidentals = false);
    // Stem length in quarter spaces (3.5 spaces plus the chord's span and the stored
    // adjustment, reaching at least to the middle line).
    int GetStemLength() const;
    // How much longer (quarter spaces) a flagged note's stem is for its tremolo strokes to
    // stand between the head and the flag; 0 for other notes.
    int GetTremoloStemRoom() const;
    // Staff position just outside the note on one side.
    int GetEdgeSPos (bool above, bool ignoreStem) const;
    int GetEdgeOffset (bool above) const { return GetEdgeSPos (above, false) * 50; }
    bool HasStem() const { return GetIndex() > 1 && !HasFlag (kHideStem); }

    // Geometry in drawing units of the current staff frame; W is the black head's width.
    int GetNoteX (int headWidth, const CItemContext& ctx) const;
    int GetHeadX (int i, int headWidth, const CItemContext& ctx) const;
    struct TStem
    {
        int x = 0, y1 = 0, y2 = 0;
    };
    TStem GetStemGeometry (int headWidth, const CItemContext& ctx) const;
    // On a tablature staff that shows rhythms, stems hang under the strings: from half a
    // space below the bottom string, two and a half spaces long and longer for each flag
    // or beam past the second. A beam there joins its notes' stems at their ends.
    static bool StemsUnderStrings (const CItemContext& ctx);
    static int TabStemTopY (const CItemContext& ctx);
    static int TabStemBottomY (int index, const CItemContext& ctx);
    // The right edge of head i's accidental: a gap of kAccidentalGap % of a space plus
    // 4 % per offset unit left of the head, a quarter space more for breves and whole
    // notes. The glyph is drawn its own width further left, so wide ones keep the gap.
    static constexpr int kAccidentalGap = 20;
    int GetAccidentalX (int i, int headWidth, const CItemContext& ctx) const;
    // The rectangle head i's accidental occupies: the sharp's width left of its right
    // edge, one space high centred on the head.
    TRect GetAccidentalRect (int i, int headWidth, const CItemContext& ctx) const;
    // The grab square at the stem end: three line thicknesses wide.
    TRect GetStemHandleRect (int headWidth, const CItemContext& ctx) const;

    void Draw (CArtist& artist, const CItemContext& ctx);
    void GetPartBounds (TRect& out, int part, const CItemContext& ctx) const;
    void GetBounds (TRect& out, const CItemContext& ctx) const { GetPartBounds (out, kWholeItem, ctx); }
    // Reports what was hit: a head {0, head, 0}, a shown accidental {0, head,
    // kAccidentalHit}, a mark {0, mark, 3} or the stem handle {-2, 0, 0}.
    static constexpr int kAccidentalHit = 4;
    bool HitTest (TPoint p, const CItemContext& ctx) const;
    bool CanCopy() const { return false; }
    void CycleDots();
    // Follows the slurs that continue one another from a slur at this note: forward, each
    // slur that starts at the end note of the one before; backward, each that ends at its
    // start note. The slur stands barOffset measures after the note's cell. Each slur is
    // listed once (a chain that closes on itself ends) and the list's capacity ends the walk.
    void CollectSlurChain (TAttachedList& list, const CBarItem& slur, int barOffset, bool forward,
                           const CItemContext& ctx);
    // Sets up a new mark for this note from a palette code and the symbol's position in
    // its palette (0-35): the track's playback record of an articulation, the side of the
    // note (the symbol's rule, the engraver's override, stem-relative placement or the
    // voice's setting), the position's own fields, and a place clear of the note's marks.
    void InitMark (TNoteMark& mark, int code, int variant, int position, bool stemRelative, const CItemContext& ctx,
                   const TMarkPalette& palette = TMarkPalette{});
    // As CRawHead::AddMark, with the trill speed a new trill takes from the value.
    static CRawHead* AddMark (CItemBuffer& buffer, CNote* note, const TNoteMark& mark);
};
#pragma pack(pop)
static_assert (sizeof (CNote) == CRawNote::kFixedPart);

// Accidental columns of a chord: for each accidental (head index, staff position,
// accidental code, courtesy) its offset in units of 4 % of a space (24 a column).
struct TAccidentalSlot
{
    int head;
    int sPos;
    int accidental;
    bool courtesy;
    int offset = 0;
    int extraWidth = 0; // how much wider than a sharp its sign is, offset units
};
// `leftHeads` are the staff positions of heads displaced left of the stem.
void PlaceAccidentals (TAccidentalSlot* accs, int count, const int* leftHeads, int leftCount);
} // namespace kantorel
