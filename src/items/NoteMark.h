#pragma once
// Marks of notes and rests: articulations, ornaments, fermatas, fingerings, tremolo
// strokes, jazz marks, arpeggios and symbols, each a variable-length record stored
// behind a note's heads or a rest's fixed part. The length of a mark follows from its
// kind; the layout row of a kind gives its glyphs and placement rules.

#include "items/ItemContext.h"
#include "items/Playback.h"
#include "settings/FontDesc.h"
#include "util/Xml.h"
#include "render/MusicGlyphs.h"

#include <juce_core/juce_core.h>

#include <cstdint>

namespace kantorel
{
// Choices of the palettes that a new mark takes.
struct TMarkPalette
{
    uint16_t symbol = Glyph::fermataAbove; // the symbol palette's current symbol
    TFontDesc font{};         // its font
    int waveType = 6;         // the jazz tools' wave type
};

// Marks that stand beside the head rather than above or below it: a plop (70) and a scoop
// (71) lead into it from the left; lifts, doits and falls (72 to 77) leave it to the right;
// a breath mark (43) and a caesura (44) stand after the note.
inline bool IsLineIntoHead (int kind) { return kind == 70 || kind == 71; }
inline bool IsLineOutOfHead (int kind) { return kind >= 72 && kind <= 77; }
inline bool IsPauseAfterNote (int kind) { return kind == 43 || kind == 44; }

#pragma pack(push, 2)
struct TNoteMark
{
    static constexpr int kCommonSize = 40;
    static constexpr int kMaxSize = 54;

    static constexpr uint8_t kDeleted = 0x01;
    static constexpr uint8_t kHasSection = 0x02;
    static constexpr uint8_t kFlip = 0x04;
    static constexpr uint8_t kDrawAbove = 0x08;
    static constexpr uint8_t kBit4 = 0x10; // playLower (ornaments), arrow down (arpeggio), buzz roll (tremolos)
    static constexpr uint8_t kBit5 = 0x20; // arrow up (arpeggio)
    static constexpr uint8_t kPlayTypeMask = 0xc0;
    static constexpr int kPlayTypeShift = 6;

    int16_t length;
    uint8_t kind;
    uint8_t flags;
    int16_t hOffset;
    int16_t vOffset;
    TPlayback playback;

    struct TTrill
    {
        int16_t sectionHOffset, sectionVOffset, endBar, endSlot;
        uint8_t clocks, style, numNotes, auxFirst, accidental, interval;
    };
    struct TArpeggio
    {
        int16_t endStaff, endVOffset;
    };
    struct TJazz
    {
        uint8_t pad, waveType;
        int16_t endHOffset, endVOffset;
    };
    struct TSymbol
    {
        uint16_t symbol;
        TFontDesc font;
    };
    union
    {
        TTrill trill;
        TArpeggio arpeggio;
        TJazz jazz;
        TSymbol symbol;
        uint8_t tail[kMaxSize - kCommonSize];
    };

    // The byte length of a mark of this kind (54, 44, 46, 48 or 40).
    static int GetLength (int kind);
    // A kind that has a layout row (the kinds a mark may have).
    static bool IsKnownKind (int kind);
    int GetLength() const { return GetLength (kind); }

    bool IsDeleted() const { return (flags & kDeleted) != 0; }
    bool Has (uint8_t bit) const { return (flags & bit) != 0; }
    void Set (uint8_t bit, bool on) { flags = (uint8_t) (on ? (flags | bit) : (flags & ~bit)); }
    int GetPlayType() const { return (flags & kPlayTypeMask) >> kPlayTypeShift; }
    void SetPlayType (int t) { flags = (uint8_t) ((flags & ~kPlayTypeMask) | ((t << kPlayTypeShift) & kPlayTypeMask)); }

    // Initialises the mark from a palette code (230 + fingering letter, 231 + string
    // number, 250 free symbol, else the kind); returns the length.
    int Init (int code, int index, const TMarkPalette& palette = TMarkPalette{});

    // The element name of the mark's kind in a "Marks" list.
    static const char* ElementName (int kind);
    void WriteXml (XmlOut& e) const;
    // Reads onto the current values; the length always follows from the kind read.
    void ReadXml (const XmlNode& e);
};
#pragma pack(pop)
static_assert (sizeof (TNoteMark) == TNoteMark::kMaxSize);
static_assert (std::is_trivially_copyable_v<TNoteMark>);
static_assert (offsetof (TNoteMark, playback) == 8);
static_assert (offsetof (TNoteMark, trill) == 40);

// The layout row of a mark kind: glyphs above and below, the vertical, horizontal and
// staff-line rules and four distances in hundredths of a space.
struct TMarkRow
{
    int above, below, vert, horiz, lines, gap, nearGap, height, extra;
};
// The row of a kind, or null for kinds without one.
const TMarkRow* GetMarkRow (int kind);

// Kind groups.
inline bool IsTrillMark (int k)
{
    return k >= 0 && k <= 1;
}
inline bool IsOrnamentMark (int k)
{
    return k >= 3 && k <= 5;
}
inline constexpr int kTurnMark = 6;
inline bool IsSmallAccidentalMark (int k)
{
    return k >= 13 && k <= 15;
}
inline bool IsArpeggioMark (int k)
{
    return k == 31;
}
inline bool IsTremoloMark (int k)
{
    return k >= 32 && k <= 35;
}
inline bool IsJazzMark (int k)
{
    return k >= 70 && k <= 89;
}
inline bool IsSymbolMark (int k)
{
    return (k >= 100 && k <= 115) || k == 250 || k == 240;
}
inline bool IsRestMark (int k)
{
    return k >= 39 && k <= 44;
}
} // namespace kantorel
