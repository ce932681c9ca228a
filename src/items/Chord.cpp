/*
 * Turns the chord record of older files into a guitar frame and, while it is still a chord,
 * respells, transposes, draws and measures it. Loading has a fixed order: UpgradeLegacy first puts
 * bytes, units and flag bits into present form, then UpgradeLegacyData has ConvertToFrame read
 * those fields and writes the frame over the record. Root and bass are each a letter and a
 * three-bit accidental code packed in chordFlags. The transposing methods unpack that pair, change
 * both halves together and pack the code again, since a letter without its matching code is
 * another pitch.
 */
#include "items/Chord.h"

#include "items/ChordNames.h"
#include "items/GuitarFrame.h"
#include "items/ItemContext.h"
#include "items/ItemDrag.h"
#include "items/Pitch.h"
#include "settings/FontTable.h"
#include "render/Artist.h"
#include "items/ChordSuffixTable.h"
#include "items/GuitarLib.h"

#include <cstring>

namespace kantorel
{
namespace
{
// Semitones of the natural letters above C. The index order must match kLetterNames, as one letter
// value indexes both.
constexpr int kLetterSemis[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr const char* kLetterNames = "CDEFGAB";

// Signed semitones of an accidental code: 1 and 4 raise by one and two, 2 and 5 lower by one and
// two. Other codes count as natural.
int AlterOfCode (int code)
{
    switch (code)
    {
        case 1:
            return 1;
        case 4:
            return 2;
        case 2:
            return -1;
        case 5:
            return -2;
        default:
            return 0;
    }
}

// Enharmonic respelling of one letter and code (OnTranspose's table).
void Respell (uint8_t& letter, int& code)
{
    // The letters with a semitone step below them (C, F) and above them (E, B) are the ones whose
    // respelling gains or loses an accidental: C sharp becomes D flat, but E sharp becomes plain
    // F. A natural D, G or A stays as it is.
    const int l = letter % 7;
    const bool cf = l == 0 || l == 3, eb = l == 2 || l == 6;
    if (code == 1)
    {
        letter = (uint8_t) ((l + 1) % 7);
        code = eb ? 0 : 2;
    }
    else if (code == 2)
    {
        letter = (uint8_t) ((l + 6) % 7);
        code = cf ? 0 : 1;
    }
    else if (cf)
    {
        letter = (uint8_t) ((l + 6) % 7);
        code = 1;
    }
    else if (eb)
    {
        letter = (uint8_t) ((l + 1) % 7);
        code = 2;
    }
}
} // namespace

// Several old codes fold into 145, so the mapping can't be reversed. No result is itself a case,
// so applying it twice changes nothing.
int MapLegacyChordKind (int kind)
{
    switch (kind)
    {
        case 265:
        case 545:
        case 1061:
            return 145;
        case 529:
            return 657;
        case 553:
            return 1169;
        default:
            return kind;
    }
}

int CChord::TransposeStep (int& letter, int& code, int semitones, int key)
{
    const auto& row = GetKeyRow (key);
    const int l = ((letter % 7) + 7) % 7;
    // C++ remainders keep the sign of the dividend, hence the second wrap: C flat moved by 0 gives
    // -1, then 11.
    const int p = (((semitones + kLetterSemis[l] + AlterOfCode (code)) % 12) + 12) % 12;
    const int tonicPc = ((row.tonicPitch % 12) + 12) % 12;
    const int degree = SemitoneToDegree[(size_t) ((p - tonicPc + 120) % 12)];
    letter = (row.tonicLetter + degree + 7) % 7;
    const int L = kLetterSemis[letter];
    // The key has fixed the letter; the code now bridges its natural pitch to p. For p = 1, letter
    // D (2) gets code 2 and letter C (0) gets code 1. Comparing modulo 12 also covers B and C
    // across the octave.
    if (L == (p + 1) % 12)
        code = 2;
    else if (L == (p + 2) % 12)
        code = 5;
    else if (p == (L + 1) % 12)
        code = 1;
    else if (p == (L + 2) % 12)
        code = 4;
    else
        code = 0;
    return p;
}

int CChord::GetKeySpelling (int pitch, int key)
{
    const auto& row = GetKeyRow (key);
    const int v = row.spelling[(size_t) (((pitch - row.tonicPitch) % 12 + 120) % 12)];
    return (v == 1 || v == 2) ? v : 0;
}

void CChord::GetBounds (TRect& out, const CItemContext& ctx) const
{
    const auto& services = ctx;
    int x = services.SlotToX (slot);
    // The horizontal drag distance is kept in ItemDrag() and not yet in hOffset, so it is added
    // here as in Draw to keep box and text together.
    const int offset = hOffset + (ItemDrag().Drags (this) ? ItemDrag().dx : 0);
    if (offset != 0)
        x += services.ToUnits (offset);
    const int y = services.OffsetToY (services.GetChordRow (0) + vOffset);
    auto& artist = CurrentArtist();
    artist.PushFont();
    const int size = services.GetChordSettings().chordFontSize;
    artist.SetFont (FindFontFamily (services.GetChordSettings().chordFontName, true), (float) size,
                    services.GetChordSettings().chordFontStyle);
    const int width = 2 * artist.GetCharWidth ('A');
    artist.PopFont();
    out = TRect (x, y - size, width, size);
}

void CChord::Draw (CArtist& artist, const CItemContext& ctx)
{
    const auto& services = ctx;
    const int x = services.SlotToX (slot) + services.ToUnits (hOffset + (ItemDrag().Drags (this) ? ItemDrag().dx : 0));
    const int y = services.OffsetToY (services.GetChordRow (0) + vOffset);
    artist.PushFont();
    artist.SetFont (FindFontFamily (services.GetChordSettings().chordFontName, true),
                    (float) services.GetChordSettings().chordFontSize, services.GetChordSettings().chordFontStyle);
    artist.DrawText ((float) x, (float) y, juce::String::charToString (kLetterNames[rootLetter % 7]) + "?");
    artist.PopFont();
}

void CChord::Drag (TDragContext& c, const CItemContext& ctx)
{
    ItemDrag().item = this;
    // Horizontal movement accumulates in the shared drag state, while the vertical step goes
    // straight into the record.
    ItemDrag().dx += c.dx;
    vOffset = (int16_t) (vOffset + c.dy);
}

void CChord::UpgradeLegacy()
{
    const uint8_t old = chordFlags;
    // Reverses the order of the bit fields: old bit 7 becomes bit 0, bit 6 bit 1, bits 3-5 the
    // root code and bits 0-2 the bass code. Old 0x88 becomes 0x05, a bass flag with root code 1. A
    // second run would scramble the flags again.
    chordFlags = (uint8_t) (((old >> 7) & 1) | (((old >> 6) & 1) << 1) | (((old >> 3) & 7) << 2) | ((old & 7) << 5));
    // Swaps the bytes before scaling, as the product is meaningless on swapped ones. A stored 24
    // becomes 24 * 500 / 120 = 100; the int arithmetic keeps the product from overflowing 16 bits.
    auto scale = [] (int16_t v) { return (int16_t) ((int) Swap16 (v) * 5 * 100 / 120); };
    vOffset = scale (vOffset);
    hOffset = scale (hOffset);
    kind = Swap16 (kind);
    length = Swap16 (length);
}

void CChord::ConvertToFrame (int fileVersion, CGuitarFrame& out)
{
    // These defaults go into this record, not into the frame, and must precede the copying below,
    // which reads paren.
    if (fileVersion < 1024)
    {
        SetMuted (true);
        length = 480;
        extra1 = 4;
        extra2 = 4;
        paren = 0;
    }
    const int mask = MapLegacyChordKind (kind);
    const int rootCode = RootCode();
    const bool flat = rootCode == 2;
    const int rootAlter = (rootCode == 1) ? 1 : (rootCode == 2 ? -1 : 0);
    const int rootPc = (kLetterSemis[rootLetter % 7] + rootAlter + 12) % 12;
    // Without a bass letter the bass equals the root.
    int bassPc = rootPc;
    if (bassLetter != 255)
    {
        const int bc = BassCode();
        const int bassAlter = (bc == 1) ? 1 : (bc == 2 ? -1 : 0);
        bassPc = (kLetterSemis[bassLetter % 7] + bassAlter + 12) % 12;
    }

    CGuitarFrame frame;
    std::memset (&frame, 0, sizeof (frame));
    frame.Init (CGuitarFrame::kType, CGuitarFrame::kSize);
    if (!GuitarLib().FindFrame (frame, rootPc, bassPc, mask))
    {
        // Starts again from a cleared frame, so nothing a failed lookup may have written survives.
        std::memset (&frame, 0, sizeof (frame));
        frame.Init (CGuitarFrame::kType, CGuitarFrame::kSize);
        InitFrameDefaults (frame);
        // The chord-tone set is a mask; the frame's type is a row of the suffix table.
        const int row = FindChordTypeOfMask (mask);
        frame.type = (uint8_t) (row >= 0 ? row : 0);
        frame.uniqueID = (int16_t) mask;
        juce::String name = juce::String::charToString (kLetterNames[rootLetter % 7]);
        if (rootCode == 1)
            name << "#";
        else if (rootCode == 2)
            name << "b";
        if (mask == 1185)
        {
            frame.SetText (name + "sus7");
            // The flag keeps this name from being replaced by BuildChordName below.
            frame.SetFlag (CGuitarFrame::kUseInternalTextBit, true);
        }
        else
            frame.SetText (name);
    }
    frame.Init (CGuitarFrame::kType, CGuitarFrame::kSize);
    // The item's own place, colour and flags overwrite whatever the lookup or the defaults left in
    // these fields.
    std::memcpy (frame.reserved, reserved, sizeof (reserved));
    frame.flags1 = flags1;
    frame.flags2 = flags2;
    frame.clock = clock;
    frame.slot = slot;
    frame.colour = colour;
    frame.playOffset = playOffset;
    frame.scalePct = scalePct;
    frame.hOffset = hOffset;
    frame.vOffset = vOffset;
    frame.root = (uint8_t) rootPc;
    frame.bass = (uint8_t) bassPc;
    frame.bassBelow = (uint8_t) ((chordFlags >> 1) & 1);
    frame.enharmonic = flat ? 1 : 0;
    frame.alwaysShow = 0;
    frame.frameOnly = 0;
    frame.SetFlag (CGuitarFrame::kShowParenBit, paren != 0);
    frame.isDefault = 0; // a library flag, never carried into a score
    // Comes after root, bass, type and enharmonic are set, because the name is built from the
    // frame.
    if (!frame.GetFlag (CGuitarFrame::kUseInternalTextBit))
        frame.SetText (BuildChordName (frame));
    out = frame;
}

void CChord::UpgradeLegacyData (int fileVersion)
{
    // Built in a local frame because the conversion still reads the chord's fields. After the copy
    // this memory holds a guitar frame, so chord members must no longer be used on it.
    CGuitarFrame frame;
    ConvertToFrame (fileVersion, frame);
    std::memcpy (static_cast<void*> (this), &frame, sizeof (frame));
}

void CChord::OnTranspose()
{
    int code = RootCode();
    Respell (rootLetter, code);
    SetRootCode (code);
    if (HasBass())
    {
        code = BassCode();
        Respell (bassLetter, code);
        SetBassCode (code);
    }
}

void CChord::OnKeyChange (int interval, int mode, const CItemContext& ctx)
{
    const int key = ctx.GetCurrentKey();
    // The letter is tested too: 255 % 7 is 3 and would pass for an F.
    const bool bass = HasBass() && bassLetter != 255;
    auto spellMode0 = [&] (uint8_t& letter, int& code)
    {
        int l = letter, c = code;
        TransposeSpelled (l, c, interval);
        l = ((l % 7) + 7) % 7;
        // Replaces double accidentals by the neighbouring letter: C with code 4 becomes D, while E
        // with code 4 becomes F sharp, as E to F is only one semitone. Code 5 mirrors this
        // downwards, F giving E flat.
        if (c == 3)
            c = 0;
        else if (c == 4)
        {
            l = (l + 1) % 7;
            c = (l == 0 || l == 3) ? 1 : 0;
        }
        else if (c == 5)
        {
            l = (l + 6) % 7;
            c = (l == 2 || l == 6) ? 2 : 0;
        }
        letter = (uint8_t) l;
        code = c;
    };
    int rc = RootCode(), bc = BassCode();
    if (mode == 0)
    {
        spellMode0 (rootLetter, rc);
        if (bass)
            spellMode0 (bassLetter, bc);
    }
    else if (mode == 1)
    {
        // Here the interval counts letters, so whole octaves change nothing.
        if (interval % 7 == 0)
            return;
        const int oldRootPitch = kLetterSemis[rootLetter % 7] + AlterOfCode (rc);
        const int newLetter = (((interval + rootLetter) % 7) + 7) % 7;
        rootLetter = (uint8_t) newLetter;
        rc = GetKeySpelling (kLetterSemis[newLetter], key);
        if (bass)
        {
            // The bass follows by the root's semitone distance, not by letters, which keeps the
            // interval between them. From B to C the distance is -11, which TransposeStep wraps to
            // +1.
            const int distance = kLetterSemis[newLetter] + AlterOfCode (rc) - oldRootPitch;
            if (bc > 2)
                bc = 0;
            int l = bassLetter, c = bc;
            const int pitch = kLetterSemis[l % 7] + AlterOfCode (c) + distance;
            TransposeStep (l, c, pitch - (kLetterSemis[l % 7] + AlterOfCode (c)), key);
            bassLetter = (uint8_t) l;
            bc = c;
        }
    }
    else
    {
        // In the remaining modes the interval counts semitones, and the key picks the spelling of
        // root and bass separately.
        int l = rootLetter;
        TransposeStep (l, rc, interval, key);
        rootLetter = (uint8_t) l;
        if (bass)
        {
            l = bassLetter;
            TransposeStep (l, bc, interval, key);
            bassLetter = (uint8_t) l;
        }
    }
    SetRootCode (rc);
    // Without a bass this writes back the code read above, unchanged.
    SetBassCode (bc);
}

void CChord::OnClefChange (int fromKey, int toKey, int flag)
{
    if (flag == 0)
        return;
    // Changes the letter in place and returns the new code, which the caller must store.
    auto move = [&] (uint8_t& letter, int code)
    {
        int l = letter, c = code;
        TransposeRootToKey (l, c, fromKey, toKey);
        if (l >= 7)
            l -= 6;
        else if (l < 0)
            l += 6;
        letter = (uint8_t) l;
        return c;
    };
    SetRootCode (move (rootLetter, RootCode()));
    if (HasBass() && bassLetter != 255)
        SetBassCode (move (bassLetter, BassCode()));
}
} // namespace kantorel
