/*
 * Lays out, measures, draws and hit-tests a chord, and sets up the marks attached to it.
 * AfterPaste is the layout step: it sorts the heads, moves clashing ones aside and stores dot and
 * accidental offsets in them. The geometry methods turn those stored values into coordinates, and
 * Draw, GetPartBounds and HitTest share that geometry so that picking agrees with the picture.
 * Stem code counts from Head (0), so the sort has to be redone when heads or stem direction
 * change. Widths come from the font currently set on the artist, which is why the measuring
 * methods set the note's own font size first.
 */
#include "items/Note.h"

#include "items/ItemBuffer.h"
#include "items/DrawContext.h"
#include "items/ItemContext.h"
#include "items/Pitch.h"
#include "render/Artist.h"
#include "render/MusicGlyphs.h"

#include <algorithm>
#include <map>
#include <array>
#include <set>
#include <utility>

namespace kantorel
{
namespace
{
// The middle line is position 0 and each step up adds one, so even positions are lines. The bit
// test also holds for negative positions, where a remainder compared with 1 would fail.
bool OnLine (int sPos)
{
    return (sPos & 1) == 0;
}

// Position used to compare heads across the staves of a track.
int ColumnPos (const TNoteHead& h)
{
    // Each staff further down lowers the value by 32, so a head at 0 on staff 1 counts as -32.
    // Heads of different staves thus stay far apart in PlaceAccidentals, which takes a distance
    // under 16 to mean the same staff.
    return h.sPos - 32 * h.GetStaff();
}

// Measures in whatever music font is set, so the caller must set the note's size first. The floor
// of 1 keeps a missing glyph from giving a zero width.
int HeadWidth (CArtist& artist)
{
    return std::max (1, artist.GetGlyphWidth (Glyph::noteheadBlack));
}

// The note's scale in percent (grace notes 60, cue notes 75); 0 stored means full size.
int NoteScale (const CNote& note)
{
    return note.scalePct != 0 ? note.scalePct : 100;
}

// Heads, flags, slashes and accidentals are drawn at the note's own scale.
float NoteFontSize (const CNote& note, const CItemContext& ctx)
{
    const auto& f = ctx;
    // Staves numbered 3 and up use three quarters of the music size, and the note's scale
    // multiplies that: at music size 40 a grace note of 60 percent there gets 40 x 0.75 x 0.6 =
    // 18.
    const float size = note.GetStaff() >= 3 ? f.GetMusicSize() * 0.75f : f.GetMusicSize();
    return size * (float) NoteScale (note) / 100.0f;
}
// Whether a note on a tablature staff shows a stem: the staff draws rhythms and the note
// has an unbeamed stem of its own (grace notes show none there).
bool HasTabStem (const CNote& note, const CItemContext& ctx)
{
    return CNote::StemsUnderStrings (ctx) && note.HasStem() && !note.HasBeam() && !note.IsGrace();
}

// The stem of a tablature note: under the middle of its fret number.
CNote::TStem TabStem (const CNote& note, int w, const CItemContext& ctx)
{
    CNote::TStem s;
    s.x = note.GetNoteX (w, ctx) + w / 2;
    s.y1 = CNote::TabStemTopY (ctx);
    s.y2 = CNote::TabStemBottomY (note.GetIndex(), ctx);
    return s;
}
} // namespace

bool CNote::StemsUnderStrings (const CItemContext& ctx)
{
    return ctx.GetStaffType() == 4 && ctx.ShowsTabRhythms();
}

int CNote::TabStemTopY (const CItemContext& ctx)
{
    return ctx.GetStaffBottomY() + ctx.GetSpaceSize() / 2;
}

int CNote::TabStemBottomY (int index, const CItemContext& ctx)
{
    const int space = ctx.GetSpaceSize();
    // Two and a half spaces suffice up to index 5, and each index above that adds three quarters
    // of a space for one more flag. With a space of 8, index 5 gives 20 and index 7 gives 20 + 12
    // = 32. Draw steps its flags by the same three quarters.
    return TabStemTopY (ctx) + space * 5 / 2 + (index > 5 ? (index - 5) * space * 3 / 4 : 0);
}

// The index is the note value: 0 double whole, 1 whole, 2 half, 3 and up filled heads. A head type
// from 1 to 17 takes precedence over the value's own shape, and also over the grace rule, so a
// grace note of index 2 with type 1 gets an open head.
uint16_t CNote::HeadGlyph (int headType, int index, bool grace, bool stemUp)
{
    const bool filled = index >= 3;
    struct Pair
    {
        uint16_t filled, open;
    };
    // Indexed directly by head type. Row 0 is a filler that the range test below keeps from being
    // read, and a new type needs both a row here and a higher upper bound in that test.
    static constexpr Pair kTypes[18] = {
        {0, 0},
        {Glyph::noteheadBlack, Glyph::noteheadHalf},
        {Glyph::noteheadSlashVerticalEnds, Glyph::noteheadSlashDiamondWhite},
        {Glyph::noteheadSlashHorizontalEnds, Glyph::noteheadSlashWhiteHalf},
        {Glyph::noteheadXBlack, Glyph::noteheadCircledXLarge},
        {Glyph::noteheadSlashedBlack1, Glyph::noteheadSlashedHalf1},
        {Glyph::noteheadSlashedBlack2, Glyph::noteheadSlashedHalf2},
        {Glyph::noteheadRoundWhiteWithDot, Glyph::noteheadRoundWhiteWithDot},
        {Glyph::accidentalDoubleSharp, Glyph::noteheadXOrnateEllipse},
        {Glyph::noteheadTriangleUpBlack, Glyph::noteheadTriangleUpWhite},
        {Glyph::noteheadDiamondWhite, Glyph::noteheadDiamondWhite},
        {Glyph::noteheadTriangleUpBlack, Glyph::noteheadTriangleUpWhite},
        {Glyph::noteheadMoonBlack, Glyph::noteheadMoonWhite},
        {Glyph::noteheadDiamondBlack, Glyph::noteheadDiamondWhite},
        {Glyph::noteheadTriangleUpRightBlack, Glyph::noteheadTriangleUpRightWhite},
        {Glyph::noteheadBlack, Glyph::noteheadHalf},
        {Glyph::noteheadSquareBlack, Glyph::noteheadSquareWhite},
        {Glyph::noteheadTriangleRoundDownBlack, Glyph::noteheadTriangleRoundDownWhite},
    };
    if (headType >= 1 && headType <= 17)
    {
        // This type is the one whose shape depends on the stem, so a change of stem direction
        // changes its glyph too.
        if (headType == 14 && !stemUp)
            return filled ? Glyph::noteheadTriangleLeftBlack : Glyph::noteheadTriangleLeftWhite;
        return filled ? kTypes[headType].filled : kTypes[headType].open;
    }
    if (grace)
        return Glyph::noteheadBlack;
    switch (index)
    {
        case 0:
            return Glyph::noteDoubleWhole;
        case 1:
            return Glyph::noteWhole;
        case 2:
            return Glyph::noteheadHalf;
        default:
            return Glyph::noteheadBlack;
    }
}

uint16_t CNote::AccidentalGlyph (int accidental, bool courtesy)
{
    static constexpr uint16_t kPlain[6] = {0,
                                           Glyph::accidentalSharp,
                                           Glyph::accidentalFlat,
                                           Glyph::accidentalNatural,
                                           Glyph::accidentalDoubleSharp,
                                           Glyph::accidentalDoubleFlat};
    static constexpr uint16_t kCourtesy[6] = {0,
                                              Glyph::accidentalSharpParens,
                                              Glyph::accidentalFlatParens,
                                              Glyph::accidentalNaturalParens,
                                              Glyph::accidentalDoubleSharpParens,
                                              Glyph::accidentalDoubleFlatParens};
    // Codes run from 1 sharp, 2 flat, 3 natural, 4 double sharp to 5 double flat. Anything else
    // yields glyph 0 instead of reading past the tables.
    if (accidental < 1 || accidental > 5)
        return 0;
    return courtesy ? kCourtesy[accidental] : kPlain[accidental];
}

uint16_t CNote::HeadAccidentalGlyph (const TNoteHead& head)
{
    // An extra accidental replaces the plain one altogether, and the courtesy flag then has no say
    // in the glyph.
    if (const int extra = head.GetExtraAccidental(); extra != kExtNone)
        return GetExtraAccidentalRow (extra).glyph;
    return AccidentalGlyph (head.GetAccidental(), head.Courtesy());
}

// Puts each accidental into the first column where nothing overlaps it, then adjusts the columns.
// Offsets grow leftwards, 24 for a column. The caller must pass the signs from top to bottom,
// because the special cases below take the first as the upper and the last as the lower one.
void PlaceAccidentals (TAccidentalSlot* accs, int count, const int* leftHeads, int leftCount)
{
    if (count <= 0)
        return;
    struct Entry
    {
        int top, bottom, pos;
    };
    // Column 0 is the one next to the heads. Heads displaced to the left of the stem are entered
    // there first, so an accidental level with one has to move out.
    std::array<std::vector<Entry>, 8> columns;
    for (int i = 0; i < leftCount; ++i)
        columns[0].push_back ({leftHeads[i] + 1, leftHeads[i] - 1, leftHeads[i]});

    // With three signs the outer two go first, so that they can share the near column and the
    // middle one gives way. Sharps at 7, 3 and 0 get offsets 0, 24 and 0.
    std::vector<int> order;
    if (count == 3)
        order = {0, 2, 1};
    else
        for (int i = 0; i < count; ++i)
            order.push_back (i);

    for (int k : order)
    {
        auto& a = accs[k];
        const int top = a.sPos + 3;
        // A sign reaches three positions up and down, but a flat only one down. A flat at 5
        // therefore leaves room in its column for a sharp at 0, whose top is 3, while a sharp at 5
        // would reach down to 2 and collide.
        const int bottom = a.sPos - (a.accidental == 2 ? 1 : 3);
        // The value 8 stands for no column found. Such a sign is not recorded in a column and gets
        // the offset 8 x 24 = 192, left of them all.
        int column = 8;
        for (int c = 0; c < 8 && column == 8; ++c)
        {
            bool free = true;
            // Signs six or more positions apart may share a column even where their extents touch:
            // sharps at 6 and 0 meet at 3 but both stay in column 0.
            for (const auto& e : columns[(size_t) c])
                if (e.top != e.bottom && e.bottom <= top && e.top >= bottom && std::abs (e.pos - a.sPos) < 6)
                    free = false;
            if (free)
                column = c;
        }
        if (column < 8)
            columns[(size_t) column].push_back ({top, bottom, a.sPos});
        a.offset = column * 24;
    }

    auto shrink = [] (TAccidentalSlot& a, int by) { a.offset = std::max (0, a.offset - by); };
    auto sameStaff = [] (const TAccidentalSlot& a, const TAccidentalSlot& b)
    { return std::abs (a.sPos - b.sPos) < 16; };
    if (count == 2 || count == 3)
    {
        const auto& upper = accs[0];
        const auto& lower = accs[count - 1];
        // Beneath a natural the lower signs can tuck in closer than whole columns allow. Naturals
        // at 5 and 0 first get offsets 0 and 24, and the distance of 5 takes the 24 back. At a
        // distance of 4 half a column is regained, and only for a lower flat or natural. With
        // three signs the middle one moves by the same amount.
        if (upper.accidental == 3 && sameStaff (upper, lower))
        {
            const int diff = upper.sPos - lower.sPos;
            int by = 0;
            if (diff == 5)
                by = 24;
            else if (diff == 4 && (lower.accidental == 2 || lower.accidental == 3))
                by = 12;
            for (int i = 1; i < count && by != 0; ++i)
                shrink (accs[i], by);
        }
    }
    else if (count > 4)
    {
        // From five signs on, the lowest three may trade their columns. The swap introduces no new
        // offset, so the width of the stack stays the same: offsets 0, 24, 48 from third lowest to
        // lowest become 0, 48, 24.
        auto& lowest = accs[count - 1];
        auto& second = accs[count - 2];
        auto& third = accs[count - 3];
        if (third.offset < second.offset)
        {
            if (lowest.offset < second.offset)
                std::swap (second.offset, third.offset);
            else
                std::swap (second.offset, lowest.offset);
        }
    }

    // A sign wider than a column pushes the accidentals left of it by the difference.
    for (int i = 0; i < count; ++i)
        if (accs[i].extraWidth > 0)
            for (int j = 0; j < count; ++j)
                if (j != i && accs[j].offset > accs[i].offset && std::abs (accs[j].sPos - accs[i].sPos) < 6)
                    accs[j].offset += accs[i].extraWidth;

    for (int i = 0; i < count; ++i)
    {
        if (!accs[i].courtesy)
            continue;
        // The brackets of a courtesy sign need room on both sides. The sign itself moves out by 3,
        // and signs within six positions that stood further left move by 24, or by 54 for a double
        // flat. A courtesy sharp at 0 with a neighbour at 24 ends up at 3 and 48. The comparison
        // below takes the 3 off again to test against the column the sign had before this step.
        accs[i].offset += 3;
        const int push = accs[i].accidental == 5 ? 54 : 24;
        for (int j = 0; j < count; ++j)
            if (j != i && accs[j].offset > accs[i].offset - 3 && std::abs (accs[j].sPos - accs[i].sPos) < 6)
                accs[j].offset += push;
    }
}

// Recomputes the chord's layout from its heads and stem direction: order, sideways shifts, dot
// positions and accidental offsets. Heads may be reordered, so a head index held by a caller can
// point to another head afterwards. With keepAccidentals the stored accidental offsets are left as
// they are.
void CNote::AfterPaste (bool keepAccidentals)
{
    SetChanged (false);
    SetRhythm (kShiftDotsRight, false);
    if (headCount == 0)
        return;
    // A single head cannot clash with another, so it gets the plain layout: no shift, and the dot
    // of a head on a line raised by one position into the space above.
    if (headCount == 1)
    {
        auto& h = Head (0);
        h.SetHOffset (0);
        h.SetDotVOffset (OnLine (h.sPos) ? 1 : 0);
        if (!keepAccidentals)
            h.accOffset = 0;
        SetFlag (kIsTablature, h.IsFret());
        if (!HasBeam())
            h.SetOppositeSide (false);
        return;
    }

    const bool up = IsStemUp();
    TNoteHead* heads = Heads();
    // Visible heads come first, then the order runs from the root of the stem towards its tip:
    // lowest head first for stem up, highest first for stem down. Stem length, stem geometry and
    // the edge positions take Head (0) as the root. The stable sort keeps heads at the same
    // position in their former order.
    std::stable_sort (heads, heads + headCount,
                      [up] (const TNoteHead& a, const TNoteHead& b)
                      {
                          if (a.IsHidden() != b.IsHidden())
                              return !a.IsHidden();
                          if (a.GetStaff() != b.GetStaff())
                              return up ? a.GetStaff() > b.GetStaff() : a.GetStaff() < b.GetStaff();
                          return up ? a.sPos < b.sPos : a.sPos > b.sPos;
                      });

    // Visible heads top to bottom (V) and those with a shown accidental (A).
    std::vector<int> visible, withAcc;
    bool tab = false;
    for (int k = 0; k < headCount; ++k)
    {
        // With the stem up the sorted heads run upwards, so they are read backwards. Both lists
        // below are therefore top to bottom for either direction, as PlaceAccidentals expects.
        const int i = up ? headCount - 1 - k : k;
        auto& h = Head (i);
        tab = tab || h.IsFret();
        h.SetHOffset (0);
        if (!keepAccidentals)
            h.accOffset = 0;
        h.SetDotVOffset (OnLine (h.sPos) ? 1 : 0);
        if (h.IsHidden())
            continue;
        visible.push_back (i);
        if (h.GetAccidental() != 0 && h.ShowAcc())
            withAcc.push_back (i);
    }
    SetFlag (kIsTablature, tab);

    if (up)
    {
        // Goes from the lowest pair upwards. In a unison or a second the upper head moves to the
        // right of the stem, unless the lower one has already moved, so a cluster alternates:
        // heads at 0, 1 and 2 get shifts 0, 1 and 0. The lower head's dot goes below its line
        // because the space above belongs to its neighbour.
        for (size_t k = visible.size(); k-- > 1;)
        {
            auto& h = Head (visible[k]);
            auto& m = Head (visible[k - 1]);
            if (h.GetStaff() == m.GetStaff() && (m.sPos == h.sPos || m.sPos == h.sPos + 1) && h.GetHOffset() == 0)
            {
                m.SetHOffset (1);
                if (OnLine (h.sPos))
                    h.SetDotVOffset (-1);
                // Remembered for Draw, which then starts the dots one head width further right,
                // clear of the displaced head.
                SetRhythm (kShiftDotsRight, true);
            }
        }
        // Indexes the heads directly, which works because the sort put the visible ones first.
        // Going down from the second highest, line heads from the first displaced one on get their
        // dots above the line again, overriding the -1 set in the loop before. A lone second at
        // the top keeps its lowered dot.
        bool seen = false;
        for (int i = (int) visible.size() - 2; i >= 0; --i)
        {
            auto& h = Head (i);
            seen = seen || h.GetHOffset() == 1;
            if (seen && OnLine (h.sPos))
                h.SetDotVOffset (1);
        }
    }
    else
    {
        // Mirror of the stem-up case, from the top down: the lower head of a clashing pair moves
        // to the left of the stem. From the first such pair on, the line heads beneath take their
        // dots below the line, so that these do not meet the dots of the heads above.
        bool marked = false;
        for (size_t k = 1; k < visible.size(); ++k)
        {
            auto& h = Head (visible[k - 1]);
            auto& o = Head (visible[k]);
            if (h.GetStaff() == o.GetStaff() && (h.sPos == o.sPos || h.sPos == o.sPos + 1) && h.GetHOffset() == 0)
            {
                o.SetHOffset (-1);
                marked = true;
            }
            if (marked && OnLine (o.sPos))
                o.SetDotVOffset (-1);
        }
    }

    if (tab)
    {
        // On a tablature staff the numbers of one string stand side by side, one column for
        // each different fret; the same fret twice is one number.
        static constexpr int kColumns[4] = {0, 1, -1, -2};
        // Keyed by staff and string together. The first fret found on a string keeps the middle
        // column, the next ones go to 1, -1 and -2, and a fifth different fret shares -2. Frets 3,
        // 5, 3 on one string get columns 0, 1 and 0. This replaces the shifts computed above for
        // ordinary heads.
        std::map<int, std::vector<int>> fretsOnString;
        for (int i : visible)
        {
            auto& h = Head (i);
            if (!h.IsFret())
                continue;
            auto& frets = fretsOnString[h.GetStaff() * 256 + h.sPos];
            auto at = std::find (frets.begin(), frets.end(), h.GetHeadType());
            if (at == frets.end())
                at = frets.insert (frets.end(), h.GetHeadType());
            h.SetHOffset (kColumns[std::min<size_t> ((size_t) (at - frets.begin()), 3)]);
        }
    }

    if (!keepAccidentals)
    {
        // One sign needs no column search, just a check against heads displaced to the left.
        if (withAcc.size() == 1)
        {
            auto& h = Head (withAcc[0]);
            int offset = 0;
            if (h.GetHOffset() == -1)
                offset = 24;
            else if (!up)
            {
                // The span the sign covers, with one more position below for a sharp. For a sharp
                // at 4, a left-displaced head anywhere from 1 to 7 pushes the sign out by one
                // column.
                const int low = h.sPos - (h.GetAccidental() == 1 ? 3 : 2);
                for (int i : visible)
                    if (i != withAcc[0] && Head (i).GetHOffset() == -1 && Head (i).sPos >= low &&
                        Head (i).sPos <= h.sPos + 3)
                        offset = 24;
            }
            h.accOffset = (uint8_t) offset;
        }
        else if (!withAcc.empty())
        {
            std::vector<TAccidentalSlot> slots;
            for (int i : withAcc)
            {
                const auto& h = Head (i);
                const auto& extra = GetExtraAccidentalRow (h.GetExtraAccidental());
                TAccidentalSlot slot{i, ColumnPos (h), extra.shape != kAccNone ? (int) extra.shape : h.GetAccidental(),
                                     h.Courtesy()};
                // GetAccidentalX multiplies stored offsets by 4, so the excess over a width of 100
                // is divided by 4 here: a width of 180 becomes 20 offset units. Narrower signs
                // count as ordinary.
                slot.extraWidth = std::max (0, (extra.width - 100) / 4);
                slots.push_back (slot);
            }
            std::vector<int> left;
            for (int i : visible)
                if (Head (i).GetHOffset() == -1)
                    left.push_back (ColumnPos (Head (i)));
            PlaceAccidentals (slots.data(), (int) slots.size(), left.data(), (int) left.size());
            // The offset is stored in a single byte. Without the limit a large stack would wrap
            // round and land back on the heads.
            for (const auto& s : slots)
                Head (s.head).accOffset = (uint8_t) juce::jlimit (0, 255, s.offset);
        }
        // For whole and double whole notes, signs beyond the first column move a further 8 to the
        // left. GetAccidentalX widens the gap for these values as well.
        if (GetIndex() <= 1)
            for (int i : withAcc)
                if (Head (i).accOffset > 23)
                    Head (i).accOffset = (uint8_t) std::min (255, Head (i).accOffset + 8);
    }

    // Runs last, so that the search for clashing heads above still sees the shifts of the plain
    // layout. In a beamed chord, heads marked for the opposite side move one head width across the
    // stem. Without a beam the mark is dropped.
    for (int i = 0; i < headCount; ++i)
    {
        auto& h = Head (i);
        if (!HasBeam())
            h.SetOppositeSide (false);
        else if (h.OppositeSide())
            h.SetHOffset (h.GetHOffset() + (up ? 1 : -1));
    }
}

int CNote::GetTremoloStemRoom() const
{
    // Quarter notes and longer, beamed notes and grace notes get no extra length, as do notes with
    // a hidden stem.
    if (GetIndex() < 4 || HasBeam() || IsGrace() || HasFlag (kHideStem))
        return 0;
    // The strokes' height and the flag's length past the three spaces a stem has beyond
    // its head and the gaps on either side of the strokes, in quarter spaces.
    static constexpr int kStrokes[4] = { 4, 6, 9, 12 };
    static constexpr int kFlags[4] = { 13, 13, 16, 19 };
    for (int k = 0; k < GetMarkCount(); ++k)
        if (const auto* mark = GetMark (k); mark != nullptr && ! mark->IsDeleted() && IsTremoloMark (mark->kind))
        {
            // The first live tremolo mark decides. For an eighth, index 4, a mark of kind 33 gives
            // 6 + 13 - 9 = 10 quarter spaces. The table has four entries, so kinds accepted here
            // must lie in 32 to 35 unless kBit4 selects the entry itself.
            const int strokes = mark->Has (TNoteMark::kBit4) ? kStrokes[1] : kStrokes[mark->kind - 32];
            return std::max (0, strokes + kFlags[std::min (GetIndex() - 4, 3)] - 9);
        }
    return 0;
}

// Returns quarter spaces at full size, measured from Head (0). The base is 14, three and a half
// spaces. One staff position is two quarter spaces, hence the doubled distance to the far visible
// head, which gives the stem its normal length beyond the whole chord.
int CNote::GetStemLength() const
{
    if (headCount == 0)
        return 0;
    const int first = Head (0).sPos;
    int last = first;
    for (int i = 0; i < headCount; ++i)
        if (!Head (i).IsHidden())
            last = IsStemUp() ? std::max (last, (int) Head (i).sPos) : std::min (last, (int) Head (i).sPos);
    int length = 14 + GetStemHeight() + GetTremoloStemRoom() + 2 * std::abs (last - first);
    // A stem on a far-off head must reach at least the middle line. With the stem up from -8, a
    // length of 14 ends at -1, so it becomes 16 and ends at 0.
    if (IsStemUp() && first + length / 2 < 0)
        length = -first * 2;
    if (!IsStemUp() && first - length / 2 > 0)
        length = first * 2;
    return std::max (0, length);
}

int CNote::GetEdgeSPos (bool above, bool ignoreStem) const
{
    if (headCount == 0)
        return 0;
    const bool up = IsStemUp();
    const bool stemless = GetIndex() <= 1 || (IsTablature() && HasFlag (kHideStem));
    // Notes without a stem keep one position of distance on the side where the stem would be and
    // two on the other.
    if (stemless)
        return above ? GetTopSPos() + (up ? 1 : 2) : GetBottomSPos() - (up ? 2 : 1);
    const int first = Head (0).sPos;
    // This is the side away from the stem, where Head (0) is the outermost head because of the
    // sort in AfterPaste.
    if (above != up)
        return above ? first + 1 : first - 1;
    if (ignoreStem)
    {
        const int last = Head (headCount - 1).sPos;
        return above ? last + 1 : last - 1;
    }
    int length = GetStemLength();
    const int scale = scalePct != 0 ? scalePct : (Head (0).scalePct != 0 ? Head (0).scalePct : 100);
    // Scales the stem and converts quarter spaces to positions, plus one for clearance. At 60
    // percent a length of 14 becomes (840 + 49) / 100 = 8, so the edge lies 5 positions from the
    // first head. At full size it lies 8 away.
    length = (length * scale + 49) / 100;
    return up ? first + (length / 2 + 1) : first - (length / 2 + 1);
}

int CNote::GetNoteX (int w, const CItemContext& ctx) const
{
    return ctx.SlotToX (slot) + (IsShiftedRight() ? w : 0);
}

int CNote::GetHeadX (int i, int w, const CItemContext& ctx) const
{
    if (i < 0 || i >= headCount)
        return GetNoteX (w, ctx);
    return GetNoteX (w, ctx) + Head (i).GetHOffset() * w;
}

CNote::TStem CNote::GetStemGeometry (int w, const CItemContext& ctx) const
{
    const auto& f = ctx;
    TStem s;
    if (headCount == 0)
        return s;
    s.x = GetNoteX (w, ctx) + (IsTablature() ? f.GetSpaceSize() / 2 : 0) + (IsStemUp() ? w : 0);
    const auto& first = Head (0);
    const int y0 = f.StaffPosToY (first.sPos, GetStaff() + first.GetStaff());
    // A smaller note has a shorter stem, as the beam placement assumes.
    const int scale = std::min (NoteScale (*this), 100);
    // Length is in quarter spaces and scale in percent, hence the division by 400: 14 with a space
    // of 8 at full size gives 28. The cap at 100 above keeps enlarged notes at the normal stem
    // length.
    const int length = GetStemLength() * f.GetSpaceSize() * scale / 400;
    s.y1 = y0;
    s.y2 = IsStemUp() ? y0 - length : y0 + length;
    return s;
}

// Gives the right edge of the accidental, and callers subtract the glyph width to find where to
// draw. A head's own scale goes before the note's. The index is not checked here, so it must name
// an existing head.
int CNote::GetAccidentalX (int i, int w, const CItemContext& ctx) const
{
    const auto& f = ctx;
    const auto& h = Head (i);
    const int scale = h.scalePct != 0 ? h.scalePct : (scalePct != 0 ? scalePct : 100);
    int gap = (kAccidentalGap + 4 * h.accOffset) * scale / 100;
    if (GetIndex() <= 1)
        gap += 25 * scale / 100;
    return GetHeadX (i, w, ctx) - f.ToUnits (gap);
}

// The rectangle is as wide as a sharp, whichever accidental the head has, so the area to hit stays
// the same. The artist is left with the note's font size.
TRect CNote::GetAccidentalRect (int i, int w, const CItemContext& ctx) const
{
    const auto& f = ctx;
    if (i < 0 || i >= headCount)
        return {};
    const auto& h = Head (i);
    auto& artist = CurrentArtist();
    artist.SetMusicFont ((int) NoteFontSize (*this, ctx));
    const int width = std::max (1, artist.GetGlyphWidth (Glyph::accidentalSharp));
    const int y = f.StaffPosToY (h.sPos, GetStaff() + h.GetStaff());
    const int space = f.GetSpaceSize();
    return {GetAccidentalX (i, w, ctx) - width, y - space / 2, width, space};
}

TRect CNote::GetStemHandleRect (int w, const CItemContext& ctx) const
{
    // A square centred on the stem's end, three line thicknesses wide and at least 3 units, so it
    // can be grabbed even where lines are very thin.
    const TStem s = GetStemGeometry (w, ctx);
    const int side = 3 * std::max (1, (int) ctx.GetLineThickness());
    return {s.x - side / 2, s.y2 - side / 2, side, side};
}

void CNote::Draw (CArtist& artist, const CItemContext& ctx)
{
    const auto& f = ctx;
    const auto& dc = ctx.GetDrawing();
    artist.SetMusicFont ((int) NoteFontSize (*this, ctx));
    const int w = HeadWidth (artist);
    const float t = f.GetStemThickness();
    const bool up = IsStemUp();
    const int index = GetIndex();

    // Remembers the ledger lines drawn so far by position and x, so that heads stacked in one
    // column do not draw the same line twice. A displaced head has another x and gets its own.
    std::set<std::pair<int, int>> ledgers;
    for (int i = 0; i < headCount; ++i)
    {
        const auto& h = Head (i);
        if (h.IsHidden() && !(dc.showHidden && !dc.printing))
            continue;
        const int x = GetHeadX (i, w, ctx);
        const int y = f.StaffPosToY (h.sPos, GetStaff() + h.GetStaff());
        if (h.IsFret())
        {
            // A tablature head is its fret number on a cleared box (unless the track draws
            // its numbers transparent), centred on its string's line. The number fits between the strings: a font that would make it taller
            // than most of the space between two strings is made smaller, so that the
            // numbers of neighbouring strings keep apart.
            const TFontDesc font = f.GetTabFont();
            const int scale = h.scalePct != 0 ? h.scalePct : (scalePct != 0 ? scalePct : 100);
            artist.PushFont();
            float size = ScaleSize ((float) font.size, ctx) * (float) scale / 100.0f;
            artist.SetFont (font.family, size, font.style);
            const juce::String fret (h.GetHeadType() - 32);
            const int space = f.GetSpaceSize();
            // Neighbouring strings are two positions apart, so this is the real distance between
            // them, which can differ from the staff's space.
            const int strings = std::abs (f.StaffPosToY (h.sPos + 2, GetStaff() + h.GetStaff()) - y);
            auto ink = artist.GetTextInkBox (fret);
            const float most = 0.8f * (float) std::max (space, strings);
            // If the larger distance is 10, the number may be 8 high: ink 10 high at size 12 goes
            // down to size 9.6. The ink has to be measured again, as the baseline below is worked
            // out from it.
            if (ink.getHeight() > most)
            {
                size *= most / ink.getHeight();
                artist.SetFont (font.family, size, font.style);
                ink = artist.GetTextInkBox (fret);
            }
            const int tw = artist.GetTextWidth (fret);
            const int left = x + w / 2 - tw / 2;
            if (!ctx.TabNumbersTransparent())
                artist.FillBackgroundRect (Rect (left - 2, y - space / 2, tw + 4, space));
            // Puts the middle of the ink on the string's line. Without ink there is nothing to
            // centre, so a fixed distance below the line is used.
            const float baseline = ink.isEmpty() ? (float) (y + space * 2 / 5) : std::round ((float) y - ink.getCentreY());
            artist.DrawText ((float) left, baseline, fret);
            artist.PopFont();
            continue;
        }
        const uint16_t glyph = HeadGlyph (h.GetHeadType(), index, IsGrace(), up);
        artist.DrawGlyph ((float) x, (float) y, glyph);
        const int gw = artist.GetGlyphWidth (glyph);
        if (std::abs (h.sPos) > 5 && f.ShowsLedgerLines() && !h.IsHidden())
        {
            // The first ledger line is at 6 or -6, and the loop goes outwards in steps of two. A
            // head at 9 gets lines at 6 and 8, while one at 5 just touches the staff and gets
            // none.
            const int step = h.sPos > 0 ? 2 : -2;
            for (int p = step * 3; std::abs (p) <= std::abs (h.sPos); p += step)
                if (ledgers.insert ({p, x}).second)
                    artist.DrawHLine ((float) (x - gw / 4), (float) f.StaffPosToY (p, GetStaff() + h.GetStaff()),
                                      (float) (x + gw + gw / 4), f.GetLedgerThickness(), 0);
        }
        if (h.ShowAcc() && h.GetAccidental() != 0 && !IsRhythmic())
        {
            const uint16_t acc = HeadAccidentalGlyph (h);
            artist.DrawGlyph ((float) (GetAccidentalX (i, w, ctx) - artist.GetGlyphWidth (acc)), (float) y, acc);
        }
        if (h.HasParen())
        {
            artist.DrawGlyph ((float) (x - artist.GetGlyphWidth (Glyph::timeSigParensLeftSmall)), (float) y,
                              Glyph::timeSigParensLeftSmall);
            artist.DrawGlyph ((float) (x + gw), (float) y, Glyph::timeSigParensRightSmall);
        }
    }

    const TStem stem = GetStemGeometry (w, ctx);
    // Grace notes show at most one flag whatever their value. The index itself stays unchanged for
    // the slash and the dots.
    int c = index;
    if (IsGrace() && c > 4)
        c = 4;
    const auto drawFlags = [&] (int stemX, int stemEnd, bool stemUp)
    {
        if (c < 4)
            return;
        const float fx = stemUp ? (float) stemX - t : (float) stemX;
        const int step = f.GetSpaceSize() * 3 / 4;
        if (c == 4)
        {
            artist.DrawGlyph (fx, (float) stemEnd, stemUp ? Glyph::flag8thUp : Glyph::flag8thDown);
            return;
        }
        // From index 6 on, the sixteenth glyph moves towards the head by one step for each extra
        // flag, and the extra flags are then laid back out so that the last one sits exactly at
        // the stem's end. Index 7 puts the glyph two steps in, then flags at one step and at the
        // end.
        const int extra = c - 5;
        int y = stemEnd + (stemUp ? step : -step) * extra;
        artist.DrawGlyph (fx, (float) y, stemUp ? Glyph::flag16thUp : Glyph::flag16thDown);
        for (int k = 0; k < extra; ++k)
        {
            y += stemUp ? -step : step;
            artist.DrawGlyph (fx, (float) y, stemUp ? Glyph::flagInternalUp : Glyph::flagInternalDown);
        }
    };
    if (HasTabStem (*this, ctx))
    {
        // A tablature note shows its rhythm under the strings.
        const TStem below = TabStem (*this, w, ctx);
        artist.DrawStem ((float) below.x, below.y1, below.y2, false, t);
        drawFlags (below.x, below.y2, false);
    }
    // Beamed notes get no stem or flags here. Staff type 4 is left out because its stems were
    // handled by the block before.
    if (HasStem() && !HasBeam() && f.GetStaffType() != 4)
    {
        artist.DrawStem ((float) stem.x, stem.y1, stem.y2, up, t);
        drawFlags (stem.x, stem.y2, up);
        if (IsGrace() && ! HasFlag (kNoGraceSlash))
        {
            const int gw = artist.GetGlyphWidth (Glyph::graceNoteSlashStemUp);
            const int half = index <= 3 ? gw / 2 : f.GetSpaceSize() * 33 / 100;
            const int space = f.GetSpaceSize() * std::min (NoteScale (*this), 100) / 100;
            const int y = up ? stem.y2 + space * 5 / 2 : stem.y2 - space * 3 / 2;
            artist.DrawGlyph ((float) (stem.x - half), (float) y, Glyph::graceNoteSlashStemUp);
        }
    }

    if (GetNumDots() > 0)
    {
        // One starting x serves the whole chord, so that its dots line up in a column. Any
        // adjustment below moves the dots of all heads together.
        int dx = index >= 2 ? GetNoteX (w, ctx) + w + w / 2 - (int) t : GetNoteX (w, ctx) + w * 5 / 4 + w / 4;
        if (HasRhythm (kShiftDotsRight))
            dx += w - (int) t;
        // The flag of an unbeamed stem-up note hangs to the right of its stem: a dot that
        // would stand under it goes to the right of the flag.
        if (up && index >= 4 && HasStem() && !HasBeam() && f.GetStaffType() != 4 && !IsGrace())
        {
            const int space = f.GetSpaceSize();
            // The flag hangs three and a quarter spaces below the stem's end, with three quarters
            // more for each flag after the first. One visible head whose dot reaches above that
            // point is enough to move the column.
            const int flagBottom = (int) stem.y2 + space * 13 / 4 + (index > 4 ? space * 3 / 4 * (index - 4) : 0);
            const int flagRight = stem.x + artist.GetGlyphWidth (index == 4 ? Glyph::flag8thUp : Glyph::flag16thUp);
            for (int i = 0; i < headCount; ++i)
                if (!Head (i).IsHidden()
                    && f.StaffPosToY (Head (i).sPos + Head (i).GetDotVOffset(), GetStaff() + Head (i).GetStaff()) - space / 2
                           < flagBottom)
                    dx = std::max (dx, flagRight + space / 4);
        }
        const int spacing = w / 2 + (int) t;
        const TDrawPartScope piece (artist, EDrawKind::dot);
        for (int i = 0; i < headCount; ++i)
        {
            const auto& h = Head (i);
            if (h.IsHidden())
                continue;
            const int y = f.StaffPosToY (h.sPos + h.GetDotVOffset(), GetStaff() + h.GetStaff());
            for (int d = 0; d < GetNumDots(); ++d)
                artist.DrawGlyph ((float) (dx + d * spacing), (float) y, Glyph::articStaccatoAbove);
        }
    }
    DrawMarks (artist, ctx);
    // Drawing the heads set the note's own size, so a grace note would otherwise leave its small
    // font to whatever is drawn next.
    artist.SetMusicFont ((int) f.GetMusicSize());
}

// Part -2 is the stem handle, 0 up to the last head a single head, and any other value the whole
// note with accidentals, dots, stem, flag and marks. Changes the artist's font size as a side
// effect.
void CNote::GetPartBounds (TRect& out, int part, const CItemContext& ctx) const
{
    const auto& f = ctx;
    auto& artist = CurrentArtist();
    artist.SetMusicFont ((int) NoteFontSize (*this, ctx));
    const int w = HeadWidth (artist);
    auto headRect = [&] (int i)
    {
        const auto& h = Head (i);
        const int y = f.StaffPosToY (h.sPos, GetStaff() + h.GetStaff());
        const int extra = OnLine (h.sPos) ? 0 : std::max (1, f.GetSpaceSize() / 4);
        return TRect (GetHeadX (i, w, ctx), y - f.GetSpaceSize() / 2 - extra / 2, std::max (w, 1),
                      f.GetSpaceSize() + extra);
    };
    if (part == -2)
    {
        out = GetStemHandleRect (w, ctx);
        return;
    }
    if (part >= 0 && part < headCount)
    {
        out = headRect (part);
        return;
    }
    TRect all;
    for (int i = 0; i < headCount; ++i)
    {
        TRect r = headRect (i);
        if (Head (i).GetAccidental() != 0 && Head (i).ShowAcc())
        {
            // The accidental's own glyph may be wider than the sharp the rectangle takes.
            const int accWidth = artist.GetGlyphWidth (HeadAccidentalGlyph (Head (i)));
            r = r.getUnion (
                TRect (GetAccidentalX (i, w, ctx) - accWidth, r.getY(), std::max (1, accWidth), r.getHeight()));
            r = r.getUnion (GetAccidentalRect (i, w, ctx));
        }
        all = all.isEmpty() ? r : all.getUnion (r);
    }
    // Dots are allowed for with one space each instead of being measured.
    if (GetNumDots() > 0)
        all.setWidth (all.getWidth() + GetNumDots() * f.GetSpaceSize());
    if (HasTabStem (*this, ctx))
    {
        const TStem s = TabStem (*this, w, ctx);
        all = all.getUnion (TRect (s.x - 1, s.y1, 2 + (GetIndex() >= 4 ? f.GetSpaceSize() : 0), s.y2 - s.y1));
    }
    else if (HasStem() && !HasBeam() && f.GetStaffType() != 4)
    {
        const TStem s = GetStemGeometry (w, ctx);
        all = all.getUnion (TRect (s.x - 1, std::min (s.y1, s.y2), 2, std::abs (s.y2 - s.y1)));
        if (IsStemUp() && GetIndex() >= 4)
            all.setWidth (all.getWidth() + f.GetSpaceSize());
    }
    for (int i = 0; i < GetMarkCount(); ++i)
        all = all.getUnion (const_cast<CNote*> (this)->GetMarkBounds (i, ctx, false));
    out = all;
}

// The first match wins and is reported to the context: heads, then accidentals, then marks, then
// the stem handle. This order decides what is picked where they overlap, so a head goes before a
// mark that lies on it.
bool CNote::HitTest (TPoint p, const CItemContext& ctx) const
{
    auto& artist = CurrentArtist();
    artist.SetMusicFont ((int) NoteFontSize (*this, ctx));
    for (int i = 0; i < headCount; ++i)
    {
        // A hidden head can be hit only while both the note and that head are selected.
        if (Head (i).IsHidden() && !(IsSelected() && Head (i).IsSelected()))
            continue;
        TRect r;
        GetPartBounds (r, i, ctx);
        if (r.contains (p))
        {
            ctx.ReportHit ({0, i, 0});
            return true;
        }
    }
    const int w = HeadWidth (artist);
    for (int i = 0; i < headCount; ++i)
    {
        const auto& h = Head (i);
        if (h.GetAccidental() == 0 || !h.ShowAcc() || h.IsHidden())
            continue;
        if (GetAccidentalRect (i, w, ctx).contains (p))
        {
            ctx.ReportHit ({0, i, kAccidentalHit});
            return true;
        }
    }
    if (const_cast<CNote*> (this)->HitTestMarks (p, ctx))
        return true;
    // Beamed notes of index 4 and up offer no stem handle.
    if (HasStem() && !(HasBeam() && GetIndex() >= 4))
    {
        TRect r;
        GetPartBounds (r, -2, ctx);
        if (r.contains (p))
        {
            ctx.ReportHit ({-2, 0, 0});
            return true;
        }
    }
    return false;
}

void CNote::CycleDots()
{
    // Must come first, because the duration read next has to include the new dots. The heads'
    // clocks then follow it, limited to what 16 bits hold, and the layout is renewed.
    CRawHead::CycleDots();
    const int clocks = (int) GetDuration();
    for (int i = 0; i < headCount; ++i)
        Head (i).clocks = (int16_t) std::min (32767, clocks);
    AfterPaste();
}

CRawHead* CNote::AddMark (CItemBuffer& buffer, CNote* note, const TNoteMark& mark)
{
    if (note == nullptr)
        return nullptr;
    TNoteMark copy = mark;
    if (IsTrillMark (copy.kind) && copy.trill.clocks == 0)
    {
        const int index = note->GetIndex();
        // A trill without a speed of its own gets 60 clocks up to index 5. Shorter notes get
        // faster ones, 30 at index 6 and 15 at index 7. The caller's mark stays untouched, as the
        // copy is changed.
        copy.trill.clocks = (uint8_t) (index >= 6 ? 480 >> (index - 2) : 480 >> 3);
    }
    return CRawHead::AddMark (buffer, note, copy);
}
// Follows connected slurs in one direction: from a slur to the note at its end, then to the slur
// that continues from that note, adding each to the list. It stops at a missing note or slur, at a
// slur that leads to itself, or when the list takes no more. The loop runs at most capacity times,
// so a circular chain ends too.
void CNote::CollectSlurChain (TAttachedList& list, const CBarItem& slur, int barOffset, bool forward,
                              const CItemContext& ctx)
{
    const auto& services = ctx;
    const CBarItem* at = &slur;
    int offset = barOffset;
    for (int step = 0; step < list.capacity; ++step)
    {
        const TFoundItem note = services.FindSpanNote (*at, offset, forward);
        if (note.item == nullptr)
            return;
        const TFoundItem next = forward ? services.FindSlurFrom (*note.item, note.barOffset)
                                        : services.FindSlurTo (*note.item, note.barOffset);
        if (next.item == nullptr || next.item == at || !list.Add (kWholeItem, next.item, note.item, next.barOffset))
            return;
        at = next.item;
        offset = next.barOffset;
    }
}

// Fills in a new mark for this note: the base class first, then playback data, the side of the
// note, position-dependent values, and last the distance from marks already there. That last step
// needs the side to be settled.
void CNote::InitMark (TNoteMark& mark, int code, int variant, int position, bool stemRelative, const CItemContext& ctx,
                      const TMarkPalette& palette)
{
    const auto& services = ctx;
    CRawHead::InitMark (mark, code, variant, palette);
    const int kind = mark.kind;
    bool trackRecord = false;
    // Two ranges of kinds map to one table of the track: 16 to 35 become 0 to 19, and 70 to 81
    // become 24 to 35. The result is kept because a record found here must not be overwritten by
    // the tremolo default below.
    if (kind >= 16 && kind <= 35)
        trackRecord = services.GetMarkPlayback (kind - 16, mark.playback);
    else if (kind >= 70 && kind <= 81)
        trackRecord = services.GetMarkPlayback (kind - 46, mark.playback);
    if (kind == 39 || kind == 40)
    {
        mark.playback.flags |= 0x20;
        mark.playback.pauseValue = 10;
    }

    // The side: the symbol's rule, then the engraver's override, stem-relative placement
    // or the voice's own setting.
    const bool stemUp = IsStemUp();
    const auto* row = GetMarkRow (kind);
    const int rule = row != nullptr ? row->vert : 0;
    // Rule 1 places the mark above when the stem is down, rule 2 when it is up, rule 3 in either
    // case, and anything else below.
    const bool byRule = rule == 1 ? !stemUp : rule == 2 ? stemUp : rule == 3;
    bool above = false;
    // The first setting that applies decides. Take rule 1 with the stem up, where byRule is false:
    // override 1 puts the mark above, override 2 below, and stem-relative placement above, because
    // false differs from stemUp.
    if (const int override = services.GetMarkSideOverride(); override == 1)
        above = !byRule;
    else if (override == 2)
        above = byRule;
    else if (stemRelative)
        above = byRule != stemUp;
    else if (const int setting = services.GetMarkSetting (GetVoice()); setting == 2)
        above = byRule;
    else
        above = setting == 1 && !byRule;
    mark.Set (TNoteMark::kDrawAbove, above);

    bool stack = true;
    if (position >= 0 && position <= 2)
    {
        if (position != 2)
            mark.hOffset = 200;
        if (kind >= 0 && kind <= 2)
        {
            const int index = GetIndex();
            mark.trill.endSlot = (int16_t) (slot + (position == 2 ? 128 : 0));
            // Gives 60 clocks up to index 3, then 30 at index 4 and 15 at index 5, which all fit
            // the 8-bit field.
            mark.trill.clocks = (uint8_t) (480 >> (index >= 4 ? index : 3));
        }
    }
    else if (position >= 8 && position <= 12)
        mark.vOffset = 16;
    else if (position == 31)
    {
        mark.hOffset = -100;
        stack = false;
    }
    else if (position >= 32 && position <= 35)
    {
        if (!trackRecord)
            mark.playback.tremolo = (int8_t) (position - 31);
        // Tremolo positions shorten the heads by one clock so that they end just before the next
        // note. The lower limit keeps a zero duration from going negative.
        const int clocks = std::clamp ((int) GetDuration() - 1, 0, 32767);
        for (int i = 0; i < std::min<int> (headCount, MaxHeads (size)); ++i)
            Head (i).clocks = (int16_t) clocks;
        stack = false;
    }
    // These marks go below regardless of the side chosen above, and they are not stacked.
    if (IsJazzMark (kind))
    {
        mark.Set (TNoteMark::kDrawAbove, false);
        return;
    }
    if (!stack)
        return;

    // Clear of the note's other marks on the same side; fingerings only of each other.
    const bool fingering = kind >= 100 && kind <= 107;
    bool anyUp = false, anyDown = false, anyFingering = false;
    int highestTop = 0, lowestDown = 0, lowestFingering = 0;
    for (int i = 0; i < GetMarkCount(); ++i)
    {
        const auto* other = GetMark (i);
        if (other == nullptr || other->IsDeleted() || (other->kind >= 31 && other->kind <= 35))
            continue;
        if (other->kind >= 100 && other->kind <= 107)
        {
            lowestFingering = anyFingering ? std::min<int> (lowestFingering, other->vOffset) : other->vOffset;
            anyFingering = true;
        }
        if (other->Has (TNoteMark::kDrawAbove))
        {
            // A mark is taken to be 150 high, a trill 200. With one plain mark above at offset 0
            // the highest top is 150, and a new mark at 0 moves up to 150.
            const int top = other->vOffset + 150 + (IsTrillMark (other->kind) ? 50 : 0);
            highestTop = anyUp ? std::max (highestTop, top) : top;
            anyUp = true;
        }
        else
        {
            lowestDown = anyDown ? std::min<int> (lowestDown, other->vOffset) : other->vOffset;
            anyDown = true;
        }
    }
    if (fingering)
    {
        if (anyFingering)
            mark.vOffset = (int16_t) (lowestFingering - 150);
        return;
    }
    if (above && anyUp && highestTop >= mark.vOffset)
        mark.vOffset = (int16_t) (mark.vOffset + highestTop);
    else if (!above && anyDown && mark.vOffset >= lowestDown)
        mark.vOffset = (int16_t) (mark.vOffset + 150);
}

} // namespace kantorel
