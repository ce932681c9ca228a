/*
 * Works on a note, rest or other rhythmic record held as a run of bytes: a fixed part, a note's
 * heads, then a packed list of marks of varying length. The first half turns index, dots and
 * tuplet ratio into clocks, and edits, checks, upgrades, reads and writes the mark list in place
 * or through the item buffer, which may move the record. The second half places, measures,
 * hit-tests and draws the marks. There the side and offset from the staff are found first, then a
 * plain position, then a shift clear of earlier marks, and drawing and bounds both start from that
 * result. Glyph widths come from the artist's current font, so the music font has to be set before
 * positions are asked for.
 */
#include "items/RawHead.h"

#include "items/ItemBuffer.h"
#include "items/ItemTypes.h"
#include "items/Note.h"
#include "items/Rest.h"
#include "items/TieType.h"
#include "util/Xml.h"
#include "render/Artist.h"
#include "settings/FontXml.h"
#include "render/MusicGlyphs.h"
#include "render/Units.h"
#include "util/Xml.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <optional>
#include <vector>

namespace kantorel
{
namespace
{
// Each index halves the one before it: 0 is 3840 clocks, 2 is 960, 8 is 15.
constexpr int kClocks[9] = {3840, 1920, 960, 480, 240, 120, 60, 30, 15};

// Null for a record that is no note, so callers can test and cast in one step.
const CRawNote* AsNote (const CRawHead& h)
{
    return IsNote (h.type) ? static_cast<const CRawNote*> (&h) : nullptr;
}
} // namespace

int CRawHead::IndexClocks (int index)
{
    // An index out of range is held to the nearest end, so the table is never read outside its
    // bounds.
    return kClocks[juce::jlimit (0, kMaxIndex, index)];
}

// Replaces a tuplet ratio that does not give the stored length. Index 3 without dots is 480
// clocks; at 3:2 that sounds 320. If the stored length is 300, the ratio is off, the common
// divisor of 480 and 300 is 60, and the ratio becomes 8:5, since 480 * 5 / 8 = 300.
void CRawHead::FitRatioToClocks (int index, int dots, int clocks, int& actual, int& normal)
{
    // Index 0 is left alone because GetDuration applies no ratio to it; zero or negative input
    // leaves the ratio as it was.
    if (index <= 0 || index > kMaxIndex || clocks <= 0 || actual <= 0 || normal <= 0)
        return;
    // 64 bits keep the products in the comparison below from overflowing.
    int64_t plain = IndexClocks (index);
    for (int i = 0, e = (int) plain / 2; i < dots; ++i, e /= 2)
        plain += e;
    // Both sides are multiplied by actual, so this accepts a ratio that comes within one clock of
    // the wanted length without dividing and losing the fraction.
    if (std::abs (plain * normal - (int64_t) clocks * actual) <= actual)
        return;
    const int64_t g = std::gcd (plain, (int64_t) clocks);
    // The tuplet fields hold 8 bits each. A reduced ratio that does not fit is dropped and the
    // caller keeps the old one.
    if (plain / g <= 255 && clocks / g <= 255)
    {
        actual = (int) (plain / g);
        normal = (int) (clocks / g);
    }
}

// The length in clocks, as a double because a ratio need not divide evenly: 480 at 7:4 is about
// 274.29. Dots are added before the ratio, each worth half of the one before, so index 2 with two
// dots is 960 + 480 + 240 = 1680.
double CRawHead::GetDuration() const
{
    const int index = GetIndex();
    double d = 3840.0;
    // Index 0 stays at 3840 whatever its dots and ratio say; only the tremolo beam below still
    // halves it.
    if (index != 0)
    {
        const int v = IndexClocks (index);
        int total = v;
        int e = (int) (v * 0.5);
        for (int i = 0; i < GetNumDots(); ++i)
        {
            total += e;
            e /= 2;
        }
        d = total;
        if (tupletTop != 0)
            d = d * tupletBot / tupletTop;
    }
    if (HasTremoloBeam())
        d *= 0.5;
    return d;
}

// Where the marks start, in bytes from the start of the record. For a note this moves with
// headCount, so a change in the number of heads has to move the marks too, and headCount must be
// right before any mark is reached.
int CRawHead::MarksOffset() const
{
    if (auto* note = AsNote (*this))
        return CRawNote::kFixedPart + 16 * note->headCount;
    if (type == 128)
        return CRest::kFixedPart;
    return (int) sizeof (CRawHead);
}

// Marks have no index table, so the i-th is found by stepping over the lengths of those before it.
// The pointer leads into the record itself and must not be kept across a call that resizes the
// item.
TNoteMark* CRawHead::GetMark (int i)
{
    if (i < 0 || i >= GetMarkCount())
        return nullptr;
    int offset = MarksOffset();
    for (int k = 0;; ++k)
    {
        // The common part has to lie inside the record before GetLength may read it; the whole
        // length is checked after that. A damaged count or length therefore gives null rather than
        // a read past the end.
        if (offset + TNoteMark::kCommonSize > size)
            return nullptr;
        auto* mark = reinterpret_cast<TNoteMark*> (Bytes() + offset);
        const int length = mark->GetLength();
        if (offset + length > size)
            return nullptr;
        if (k == i)
            return mark;
        offset += length;
    }
}

namespace
{
// Walks the marks that lie whole inside the record: their count, and the offset after the
// last of them.
int WholeMarks (const CRawHead& head, int& endOffset)
{
    // Makes the same two checks as GetMark, so the count returned is the number of marks that
    // GetMark can reach.
    int offset = head.MarksOffset();
    int whole = 0;
    for (; whole < head.GetMarkCount(); ++whole)
    {
        if (offset + TNoteMark::kCommonSize > head.size)
            break;
        const int length = reinterpret_cast<const TNoteMark*> (head.Bytes() + offset)->GetLength();
        if (offset + length > head.size)
            break;
        offset += length;
    }
    endOffset = offset;
    return whole;
}
} // namespace

// Counts whole marks only, so the end it gives may lie before the record's size when bytes are
// left over.
int CRawHead::MarksLength() const
{
    int end = 0;
    WholeMarks (*this, end);
    return end - MarksOffset();
}

bool CRawHead::CanTakeMark (int kind) const
{
    if (GetMarkCount() >= kMaxMarks || !TNoteMark::IsKnownKind (kind))
        return false;
    // Rests take a restricted set of kinds; other records take any known kind.
    return type != 128 || IsRestMark (kind);
}

// Adds a mark without resizing, for a record whose storage already has space behind it. Here room
// is the number of bytes the whole record may fill, counted from its start, not the bytes still
// free. False means that nothing was changed.
bool CRawHead::AppendMark (const TNoteMark& mark, int room)
{
    if (!CanTakeMark (mark.kind))
        return false;
    const int end = MarksOffset() + MarksLength();
    const int length = mark.GetLength();
    if (end + length > std::min (room, (int) kMaxItemSize))
        return false;
    std::memcpy (Bytes() + end, &mark, (size_t) length);
    // The length is written into the copy because the walk over the marks depends on it, whatever
    // the caller's mark held there.
    reinterpret_cast<TNoteMark*> (Bytes() + end)->length = (int16_t) length;
    SetMarkCount (GetMarkCount() + 1);
    // The size only grows: with a size of 60 and marks ending at 52, a mark of 12 bytes gives 64,
    // while one of 6 bytes ends at 58 and leaves 60.
    size = (int16_t) std::max ((int) size, end + length);
    return true;
}

// Adds a mark to a record that lives in the buffer. Go on with the returned pointer, as the resize
// may move the record. A refused mark returns the item unchanged, so compare the mark count to
// learn whether it was added; null means that there was no item or the resize failed.
CRawHead* CRawHead::AddMark (CItemBuffer& buffer, CRawHead* item, const TNoteMark& mark)
{
    if (item == nullptr || !item->CanTakeMark (mark.kind))
        return item;
    const int length = mark.GetLength();
    // Marks end the record; the grown bytes at its end take the new one.
    const int end = item->MarksOffset() + item->MarksLength();
    // Leftover bytes after the last whole mark are used up first, so the growth can be smaller
    // than the mark's length.
    const int delta = end + length - item->size;
    auto* moved = static_cast<CRawHead*> (buffer.ResizeItem (item, delta));
    if (moved == nullptr)
        return nullptr;
    // The mark is read after the resize, so it must not be a reference into the same buffer; pass
    // a separate copy.
    std::memcpy (moved->Bytes() + end, &mark, (size_t) length);
    reinterpret_cast<TNoteMark*> (moved->Bytes() + end)->length = (int16_t) length;
    moved->SetMarkCount (moved->GetMarkCount() + 1);
    return moved;
}

// Takes out the i-th mark and returns the record's new place; an index with no mark returns the
// item as it was.
CRawHead* CRawHead::RemoveMark (CItemBuffer& buffer, CRawHead* item, int i)
{
    if (item == nullptr)
        return nullptr;
    auto* mark = item->GetMark (i);
    if (mark == nullptr)
        return item;
    const int offset = (int) (reinterpret_cast<uint8_t*> (mark) - item->Bytes());
    const int length = mark->GetLength();
    // The later marks slide down over the removed one before the record shrinks, because the
    // shrink takes its bytes from the end. The ranges can overlap, hence memmove.
    std::memmove (item->Bytes() + offset, item->Bytes() + offset + length, (size_t) (item->size - offset - length));
    item->SetMarkCount (item->GetMarkCount() - 1);
    return static_cast<CRawHead*> (buffer.ResizeItem (item, -length));
}

// Optional attributes are left out when unset, which matches the defaults of ReadRhythmAttributes:
// a missing flag reads as false, a missing number as 0.
void CRawHead::WriteRhythmXml (XmlOut& e) const
{
    CBarItem::WriteXml (e);
    e.setAttribute ("index", GetIndex());
    if (tupletTop != 0)
    {
        e.setAttribute ("tupletTop", tupletTop);
        e.setAttribute ("tupletBot", tupletBot);
    }
    if (GetNumDots() != 0)
    {
        e.setAttribute ("numDots", GetNumDots());
        if (HasRhythm (kShiftDotsRight))
            e.setAttribute ("shiftDotsRight", 1);
    }
    if (IsRhythmic())
        e.setAttribute ("isRhythmic", 1);
    if (IsGrace())
        e.setAttribute ("isGrace", 1);
    if (HasBeam())
        e.setAttribute ("hasBeam", 1);
    if (HasRhythm (kHasCrossBeam))
        e.setAttribute ("hasCrossBeam", 1);
    if (HasRhythm (kHasTuplet))
        e.setAttribute ("hasTuplet", 1);
    if (HasTremoloBeam())
        e.setAttribute ("hasTremoloBeam", 1);
}

bool CRawHead::ReadRhythmXml (const XmlNode& e) { return ReadRhythmAttributes (TItemAttributes (e)); }

// Returns false for an index out of range, yet still fills in the whole rhythm with index 3 in its
// place, so the record is usable and the caller decides whether to keep it.
bool CRawHead::ReadRhythmAttributes (const TItemAttributes& a)
{
    CBarItem::ReadBarAttributes (a);
    // The bounds are wider than the valid range so that a bad value such as -1 can still be
    // recognised as bad below.
    const int index = a.Int ("index", 0, -1, 16);
    const bool valid = index >= 0 && index <= kMaxIndex;
    SetIndex (valid ? index : 3);
    // The marks are read separately by ReadMarkList; until then the count must not describe bytes
    // that hold no marks.
    SetMarkCount (0);
    tupletTop = (uint8_t) a.Int ("tupletTop", 0, 0, 255);
    // Without a top number there is no tuplet, so a stray bottom number is dropped.
    tupletBot = tupletTop != 0 ? (uint8_t) a.Int ("tupletBot", 0, 0, 255) : 0;
    SetNumDots (a.Int ("numDots", 0, 0, 3));
    SetRhythm (kShiftDotsRight, a.Bool ("shiftDotsRight", false));
    SetRhythm (kIsRhythmic, a.Bool ("isRhythmic", false));
    SetRhythm (kIsGrace, a.Bool ("isGrace", false));
    SetRhythm (kHasBeam, a.Bool ("hasBeam", false));
    SetRhythm (kHasCrossBeam, a.Bool ("hasCrossBeam", false));
    SetRhythm (kHasTuplet, a.Bool ("hasTuplet", false));
    SetTremoloBeam (a.Bool ("hasTremoloBeam", false));
    return valid;
}

// A count of 0 writes no Marks element, and ReadMarkList takes a missing element as an empty list.
void CRawHead::WriteMarkListXml (XmlOut& e) const
{
    if (GetMarkCount() == 0)
        return;
    auto* list = e.createNewChildElement ("Marks");
    for (int i = 0; i < GetMarkCount(); ++i)
        if (auto* mark = GetMark (i))
            mark->WriteXml (*list->createNewChildElement (TNoteMark::ElementName (mark->kind)));
}

void CRawHead::ReadMarkListXml (const XmlNode& e, int room) { ReadMarkList (XmlFindChild (e, "Marks"), room); }

void CRawHead::ReadMarkList (const XmlNode* list, int room)
{
    SetMarkCount (0);
    // Cuts the record back to its part before the marks. As that depends on headCount, a note's
    // heads must be in place before its marks are read.
    size = (int16_t) MarksOffset();
    if (list == nullptr)
        return;
    const int wanted = list->getNumChildElements() % 8;
    int read = 0;
    for (auto* child : list->getChildIterator())
    {
        if (read++ >= wanted)
            break;
        TNoteMark mark;
        // Fields that the element does not set are then 0 instead of leftover stack bytes, which
        // AppendMark would copy into the record.
        std::memset (&mark, 0, sizeof (mark));
        mark.ReadXml (*child);
        if (!TNoteMark::IsKnownKind (mark.kind))
            continue;
        // The result is not checked: a mark that does not fit is left out, and a shorter one after
        // it may still go in.
        AppendMark (mark, room);
    }
}

// Returns true only for an item newly put on the list. Callers follow a slur chain only on true,
// so a duplicate, a null or a full list also ends the search there, which keeps linked slurs from
// being walked again and again.
bool TAttachedList::Add (int head, CBarItem* item, CBarItem* note, int barOffset)
{
    if (item == nullptr || count >= capacity)
        return false;
    for (int i = 0; i < count; ++i)
        if (entries[i].item == item)
            return false;
    entries[count++] = {head, item, note, barOffset};
    return true;
}

// Gathers the items that hang on this note or rest: tuplets, slurs, some items at the same slot,
// and ties. The head argument narrows only the ties; the rest belong to the whole chord and are
// listed for any head. It can also change the note, see the tie flag at the end.
void CRawHead::CollectAttachedItems (CItemBuffer& cell, TAttachedList& list, int head, const CItemContext& ctx)
{
    if (type == 112)
        return;
    const TStaffVoice sv = GetStaffVoice();
    for (auto* item = cell.FirstLive(); item != nullptr; item = cell.NextLive (item))
    {
        if (item->GetStaffVoice() != sv || item == this)
            continue;
        const int t = item->type;
        if (t == 31 && HasRhythm (kHasTuplet))
        {
            const auto& tuplet = *static_cast<const CTieType*> (item);
            // The tuplet covers this item when it starts at or before its slot and ends at or
            // after it, or runs on into a later bar. A tuplet from slot 0 to 512 in the same bar
            // takes an item at 256 but not one at 600.
            if (tuplet.slot <= slot && (tuplet.endSlot >= slot || tuplet.endBar > 0))
                list.Add (kWholeItem, item, this);
        }
        if (type != 144)
            continue;
        if (t == 27)
        {
            const auto& slur = *static_cast<const CTieType*> (item);
            // A slur starting here leads on to the slurs that follow it; one ending here
            // back to those before it.
            if (slur.slot == slot && list.Add (kWholeItem, item, this))
                static_cast<CNote*> (this)->CollectSlurChain (list, *item, 0, true, ctx);
            if (slur.endBar == 0 && slur.endSlot == slot && list.Add (kWholeItem, item, this))
                static_cast<CNote*> (this)->CollectSlurChain (list, *item, 0, false, ctx);
        }
        else if ((t == 20 || t == 24 || t == 35) && item->slot == slot)
            list.Add (kWholeItem, item, this);
    }
    if (type != 144)
        return;
    // Slurs from or to the note that stand in other cells, and their chains.
    const auto& services = ctx;
    // Slurs of this cell found above may turn up again here; Add refuses them, so their chains are
    // not followed twice.
    for (const bool forward : {true, false})
    {
        const TFoundItem f = forward ? services.FindSlurFrom (*this, 0) : services.FindSlurTo (*this, 0);
        if (f.item != nullptr && list.Add (kWholeItem, f.item, this, f.barOffset))
            static_cast<CNote*> (this)->CollectSlurChain (list, *f.item, f.barOffset, forward, ctx);
    }
    auto& note = *static_cast<CRawNote*> (this);
    for (int i = 0; i < note.headCount; ++i)
    {
        if (head != kWholeItem && head != i)
            continue;
        // Ties belong to single heads, matched by slot and staff position, so two heads of a chord
        // tied at once each get their own tie.
        auto& h = note.Head (i);
        bool foundOut = false;
        for (auto* item = cell.FirstLive(); item != nullptr; item = cell.NextLive (item))
        {
            if (item->type != 30 || item->GetStaffVoice() != sv)
                continue;
            const auto& tie = *static_cast<const CTieType*> (item);
            if (h.TieOut() && tie.slot == slot && tie.startSPos == h.sPos)
            {
                list.Add (i, item, this);
                // Set even when Add refuses the tie, as the tie exists all the same and the flag
                // below must stay.
                foundOut = true;
            }
            // A tie arriving may also stand in an earlier cell; only this cell's is listed.
            if (h.TieIn() && tie.endBar == 0 && tie.endSlot == slot && tie.endSPos == h.sPos)
                list.Add (i, item, this);
        }
        // A head that claims a tie going out, with no such tie in this cell, loses the claim.
        // Selected heads keep it, and with one head asked for, the others are not looked at.
        if (h.TieOut() && !foundOut && !h.IsSelected())
            h.SetTieOut (false);
    }
}

// Brings the counts of a record read from outside into line with its size; false means that
// something was cut. Heads come first because the marks start after them: with 40 bytes behind the
// fixed part and headCount 4, two heads of 16 bytes fit, headCount becomes 2, and marks are sought
// in the 8 bytes left.
bool CRawHead::FitToRecord()
{
    bool fitted = true;
    if (IsNote (type))
    {
        auto* note = static_cast<CRawNote*> (this);
        const int room = std::max (0, (size - CRawNote::kFixedPart) / 16);
        if (note->headCount > room)
        {
            note->headCount = (uint8_t) room;
            fitted = false;
        }
    }
    int offset = 0;
    const int whole = WholeMarks (*this, offset);
    if (whole != GetMarkCount())
    {
        SetMarkCount (whole);
        fitted = false;
    }
    return fitted;
}

// Brings records of older files up to the present meaning of their fields. Versions count as major
// * 256 + minor, so 1280 is 5.0 and files from there on are left alone. Marks are changed in
// place, which works because none of these steps alters a length.
void CRawHead::UpgradeAfterRead (int fileVersion)
{
    if (fileVersion >= 1280)
        return;
    // Grace notes of these files take index 4, which is 240 clocks.
    if (IsGrace() && fileVersion < 4 * 256 + 2)
        SetIndex (4);
    static constexpr uint16_t kLetters[8] = {Glyph::fingeringPLower, Glyph::fingeringILower, Glyph::fingeringMLower,
                                             Glyph::fingeringALower, Glyph::fingeringCLower, Glyph::fingering6,
                                             Glyph::fingering7,      Glyph::fingering8};
    for (int i = 0; i < GetMarkCount(); ++i)
    {
        auto* mark = GetMark (i);
        if (mark == nullptr)
            break;
        // The glyph's place in the table gives the kind, so the first becomes kind 100 and the
        // last 107. The symbol itself stays, as drawing still takes the glyph from it.
        if (mark->kind == 240)
            for (int k = 0; k < 8; ++k)
                if (mark->symbol.symbol == kLetters[k])
                    mark->kind = (uint8_t) (100 + k);
        // Old string numbers: glyphs 220 to 227 of the music font (lengths are the same).
        if (mark->kind == 250 && mark->symbol.symbol >= 220 && mark->symbol.symbol <= 227)
            mark->kind = (uint8_t) (mark->symbol.symbol - 112);
        // Carries an end slot past the measure over into whole bars: two measures and 5 slots with
        // endBar 0 becomes slot 5 in bar 2. An end exactly at the measure's length stays as it is.
        // The limit of 32767 keeps endBar inside 16 bits.
        if (IsTrillMark (mark->kind) || mark->kind == 2)
            while (mark->trill.endSlot > kSlotsPerMeasure && mark->trill.endBar < 32767)
            {
                mark->trill.endSlot = (int16_t) (mark->trill.endSlot - kSlotsPerMeasure);
                ++mark->trill.endBar;
            }
        if (fileVersion < 4 * 256 + 16)
        {
            if (mark->kind == 4)
                mark->Set (TNoteMark::kBit4, true);
            else if (mark->kind == 5)
                mark->SetPlayType (1);
        }
    }
}

namespace
{
// The staff position of a note's top or bottom head, a rest's position, else 0.
int EdgeSPos (const CRawHead& head, bool top)
{
    // A record that is neither note nor rest counts as lying on the middle line.
    if (auto* note = AsNote (head))
        return top ? note->GetTopSPos() : note->GetBottomSPos();
    if (head.type == 128)
        return static_cast<const CRest&> (head).sPos;
    return 0;
}
} // namespace

int CRawHead::GetTopSPos() const { return EdgeSPos (*this, true); }

int CRawHead::GetBottomSPos() const { return EdgeSPos (*this, false); }

bool CRawHead::IsStemUp() const
{
    if (auto* note = AsNote (*this))
        return note->IsStemUp();
    // Records without a stem count as stem up, so marks on the stem side go above them and marks
    // on the head side below.
    return true;
}

// Offset of the item's edge from the middle line in hundredths of a space, up positive. One staff
// position is half a space, hence the 50: for a note other than type 144 a first head at position
// 3 gives 200 above and 100 below. A rest gives its own position on both sides.
int CRawHead::GetEdgeOffset (bool above) const
{
    if (type == 144)
        return static_cast<const CNote*> (this)->GetEdgeOffset (above);
    if (auto* note = AsNote (*this))
    {
        const int ref = note->headCount > 0 ? note->Head (0).sPos : 0;
        return above ? ref * 50 + 50 : ref * 50 - 50;
    }
    if (type == 128)
        return static_cast<const CRest*> (this)->sPos * 50;
    return 0;
}

// The staff position that something placed beyond the item must clear, with its marks counted in.
// With onlyGrace set, the marks count for grace notes alone and other items return their bare
// edge.
int CRawHead::GetEdgeSPosWithMarks (bool above, bool onlyGrace, const CItemContext& ctx) const
{
    int edge;
    if (type == 144)
        edge = static_cast<const CNote*> (this)->GetEdgeSPos (above, false);
    else if (type == 128)
        edge = static_cast<const CRest*> (this)->sPos + (above ? 2 : -2);
    else
        edge = above ? GetTopSPos() + 1 : GetBottomSPos() - 1;
    if (above && IsNote (type) && IsStemUp())
        --edge;
    if (onlyGrace && !IsGrace())
        return edge;
    const auto& f = ctx;
    const int space = std::max (1, f.GetSpaceSize());
    // Staff position of a y on the note's staff (half spaces, up positive).
    const int base = f.StaffPosToY (0, GetStaff());
    // With a space of 10 and the middle line at y 100, a y of 70 is position (100 - 70) * 2 / 10 =
    // 6.
    const auto toPos = [base, space] (int y) { return (base - y) * 2 / space; };
    // GetMarkBounds is not const because it can store the side in the mark. The side flag is read
    // after that call for the same reason.
    auto* self = const_cast<CRawHead*> (this);
    for (int i = 0; i < GetMarkCount(); ++i)
    {
        const auto* mark = GetMark (i);
        if (mark == nullptr)
            break;
        if (mark->IsDeleted())
            continue;
        const TRect r = self->GetMarkBounds (i, ctx);
        if (r.isEmpty())
            continue;
        // Marks inside the staff (a staccato between the lines) leave the edge alone; a
        // mark outside it counts, also one below or above a note in the staff.
        if (mark->Has (TNoteMark::kDrawAbove) != above)
            continue;
        if (above && (edge > 3 || toPos (r.getY()) > 4))
            edge = std::max (edge, toPos (r.getY()) + 1);
        else if (!above && (edge < -3 || toPos (r.getBottom()) < -4))
            edge = std::min (edge, toPos (r.getBottom()) - 1);
    }
    return edge;
}

namespace
{
int HeadWidth (CArtist& artist)
{
    // At least 1, so widths built on it do not collapse when the font lacks the glyph.
    return std::max (1, artist.GetGlyphWidth (Glyph::noteheadBlack));
}

int ItemX (const CRawHead& item, int headWidth, const CItemContext& ctx)
{
    if (item.type == 144)
        return static_cast<const CNote&> (item).GetNoteX (headWidth, ctx);
    return ctx.SlotToX (item.slot);
}

uint16_t ArticulationGlyph (const TNoteMark& mark, const TMarkRow& row, bool above)
{
    // The order counts: a mark that carries its own symbol replaces the row's glyph first, then
    // kBit4 swaps in the variant of whichever glyph that left, and kinds 13 to 15 override both
    // with their accidental.
    int glyph = above ? row.above : row.below;
    if (mark.kind == 250 || mark.kind == 240 || (mark.kind >= 100 && mark.kind <= 115))
        glyph = mark.symbol.symbol;
    if (glyph == Glyph::ornamentTurn && mark.Has (TNoteMark::kBit4))
        glyph = Glyph::ornamentTurnInverted;
    if (glyph == Glyph::ornamentTremblement && mark.Has (TNoteMark::kBit4))
        glyph = Glyph::ornamentPrecompTrillWithMordent;
    if (IsTremoloMark (mark.kind) && mark.Has (TNoteMark::kBit4))
        glyph = Glyph::buzzRoll;
    if (mark.kind == 13)
        glyph = Glyph::accidentalFlat;
    else if (mark.kind == 14)
        glyph = Glyph::accidentalSharp;
    else if (mark.kind == 15)
        glyph = Glyph::accidentalNatural;
    return (uint16_t) glyph;
}
} // namespace

// Chooses the side and gives the distance of the mark's anchor from the middle line in hundredths
// of a space, up positive. Other marks are ignored here; GetArticulationPos deals with those. The
// result depends only on the item and the mark, so calling it again gives the same side.
int CRawHead::GetMarkOffset (const TNoteMark& mark, const TMarkRow& row, bool& above) const
{
    const bool stemUp = IsStemUp();

    // 1. Side.
    switch (row.vert)
    {
        case 2:
            above = stemUp;
            break;
        case 1:
            above = !stemUp;
            break;
        case 3:
            above = true;
            break;
        default:
            above = false;
            break;
    }
    if (mark.Has (TNoteMark::kFlip))
        above = !above;
    // Comes after the flip on purpose: on a type 144 note these kinds stay below even when
    // flipped.
    if (type == 144 && mark.kind >= 100 && mark.kind <= 107)
        above = false;

    // 2. Start offset from the middle line, hundredths of a space.
    int offset;
    // Marks that follow the stem's side start from the outermost head itself, the others from the
    // item's edge.
    if (row.vert == 2)
        offset = (above ? GetTopSPos() : GetBottomSPos()) * 50;
    else if (above)
        offset = GetEdgeOffset (true);
    else
        offset = GetEdgeOffset (false) + (stemUp ? 0 : 50);

    // 3. Staff lines.
    if (!IsTremoloMark (mark.kind))
    {
        if (offset > 199 || offset < -199)
            offset += above ? row.gap + row.extra : -(row.gap + row.height);
        else if (row.lines == 2)
            offset = above ? row.nearGap + 200 : -(row.nearGap + row.height) - 200;
        else
        {
            // Inside the staff: the middle of a space, centred on the height.
            if ((offset / 50) % 2 == 0)
                offset += above ? 50 : -50;
            offset += above ? -row.height / 2 : row.height / 2;
        }
    }
    return offset;
}

namespace
{
// Marks stacked with the others of their side: centred over or under the note, not
// a tremolo stroke on the stem, an arpeggio, a jazz line or a trill line's continuation.
bool StacksWithOthers (const TNoteMark& mark, const TMarkRow& row)
{
    // A mark that fails this test neither moves out of the way nor makes later marks move.
    return row.horiz >= 3 && !IsTremoloMark (mark.kind) && mark.kind != 31 && mark.kind != 82 && mark.kind != 2;
}

// The anchor of a note's mark that stands beside its head rather than over or under it
// (jazz lines, breath mark, caesura), or none for other marks.
std::optional<TPoint> BesideHeadPos (const CRawHead& item, const TNoteMark& mark, uint16_t glyph, bool above,
                                     int headWidth, const CItemContext& ctx)
{
    // A plop or a scoop leads into the note from its left, a lift, doit or fall leaves it
    // to the right, each from the head's middle; a breath mark or a caesura stands after
    // the note over the staff (under it when placed below), the caesura on the top line.
    const int kind = mark.kind;
    const bool before = IsLineIntoHead (kind), after = IsLineOutOfHead (kind), pause = IsPauseAfterNote (kind);
    if (!before && !after && !pause)
        return std::nullopt;
    // The ink is measured at the music size between PushFont and PopFont, so the caller's font is
    // the same afterwards.
    auto& artist = CurrentArtist();
    artist.PushFont();
    artist.SetMusicFont ((int) ctx.GetMusicSize());
    const auto ink = artist.GetGlyphInkBox (glyph).getSmallestIntegerContainer();
    artist.PopFont();
    // With no ink to align, the caller keeps the ordinary position.
    if (ink.isEmpty())
        return std::nullopt;
    const auto& note = static_cast<const CRawNote&> (item);
    const int space = ctx.GetSpaceSize();
    const int gap = std::max (1, space / 4);
    const int x = ItemX (item, headWidth, ctx);
    // Clears the accidentals on the left, and on the right the dots at two thirds of a space each.
    const int left = x - ctx.ToUnits (note.GetAccidentalColumnWidth (true));
    const int right = x + headWidth + item.GetNumDots() * space * 2 / 3;
    if (pause)
    {
        const int lift = kind == 43 ? space / 2 : 0;
        const int y = above ? ctx.GetStaffTopY() - lift - ink.getBottom() : ctx.GetStaffBottomY() + lift - ink.getY();
        return TPoint (right + space / 2 - ink.getX(), y);
    }
    // A plop comes down to the head and a doit or lift rises from it: their ink ends at the
    // head's middle from above; a scoop rises to it and a fall drops from it below.
    const bool fromAbove = kind == 70 || kind == 72 || kind == 73 || kind == 74;
    const int headY = ctx.StaffPosToY (kind == 71 ? item.GetBottomSPos() : item.GetTopSPos());
    // The ink box is relative to the glyph's origin, so its edges are subtracted to bring the ink,
    // not the origin, to the wanted place.
    return TPoint (before ? left - gap - ink.getRight() : right + gap - ink.getX(),
                   fromAbove ? headY - ink.getBottom() : headY - ink.getY());
}
} // namespace

// The mark's place as if it were alone on the item. Gives the side back in above, and writes it to
// the mark only when store is set, so that mere measuring can leave the record untouched. Needs
// the music font set, as the widths below are taken from the current font.
TPoint CRawHead::PlainMarkPos (int i, const CItemContext& ctx, bool store, bool& above)
{
    auto* mark = GetMark (i);
    if (mark == nullptr)
        return {};
    const TMarkRow* row = GetMarkRow (mark->kind);
    if (row == nullptr)
        return {};
    auto& artist = CurrentArtist();
    const auto& f = ctx;
    above = true;
    int offset = GetMarkOffset (*mark, *row, above);

    // 4. x.
    const int w = HeadWidth (artist);
    const uint16_t glyph = ArticulationGlyph (*mark, *row, above);
    const int gw = artist.GetGlyphWidth (glyph);
    int x = ItemX (*this, w, ctx) + f.ToUnits (mark->hOffset);
    if (row->horiz == 0 || row->horiz == 2)
        x -= gw;
    else if (row->horiz == 1)
        x += w;
    else
    {
        // The heads of index 0 and 1 are wider than the black head measured, so a quarter is added
        // before centring.
        const int hw = GetIndex() <= 1 ? w * 5 / 4 : w;
        x += (hw - gw + 1) / 2;
    }
    // Moves strokes away from the head along the stem: two spaces from index 2 on, else by the
    // row's extra plus one space.
    if (IsTremoloMark (mark->kind))
        offset += (above ? 1 : -1) * (GetIndex() >= 2 ? 200 : row->extra + 100);
    if (IsTremoloMark (mark->kind) && type == 144 && GetIndex() >= 1)
    {
        // Strokes on a stem cross it, centred on the stem's line.
        const auto& note = static_cast<const CNote&> (*this);
        const float t = f.GetStemThickness();
        const float stemX = (float) note.GetStemGeometry (w, ctx).x + (note.IsStemUp() ? -t / 2.0f : t / 2.0f);
        artist.PushFont();
        artist.SetMusicFont ((int) f.GetMusicSize());
        const auto ink = artist.GetGlyphInkBox (glyph);
        artist.PopFont();
        if (!ink.isEmpty() && !note.HasFlag (CRawNote::kHideStem))
            x = (int) std::lround (stemX - ink.getCentreX()) + f.ToUnits (mark->hOffset);
    }

    // 5. y.
    int y = f.GetStaffMiddleY() - (offset * f.GetSpaceSize() + (offset >= 0 ? 49 : -49)) / 100;
    // On a flagged note, whose stem grew for them, the strokes stand half a space past the
    // head at the stem's end, and the flag beyond them.
    if (IsTremoloMark (mark->kind) && type == 144 && static_cast<const CNote&> (*this).GetTremoloStemRoom() > 0)
    {
        artist.PushFont();
        artist.SetMusicFont ((int) f.GetMusicSize());
        const auto ink = artist.GetGlyphInkBox (glyph);
        artist.PopFont();
        const int space = f.GetSpaceSize();
        if (!ink.isEmpty())
            y = IsStemUp() ? f.StaffPosToY (GetTopSPos()) - space - (int) std::ceil (ink.getBottom())
                           : f.StaffPosToY (GetBottomSPos()) + space - (int) std::floor (ink.getY());
    }
    // A positive vertical offset moves the mark away from the note on either side, which is why
    // the sign is chosen by side further down.
    const int v = f.ToUnits (mark->vOffset) + (mark->kind == 250 ? f.GetSpaceSize() : 0);
    if (IsNote (type))
        if (const auto side = BesideHeadPos (*this, *mark, glyph, above, w, ctx); side.has_value())
        {
            // The place beside the head replaces x altogether, so the mark's own horizontal offset
            // is added again.
            x = side->x + f.ToUnits (mark->hOffset);
            y = side->y;
        }
    y += above ? -v : v;
    if (store)
        mark->Set (TNoteMark::kDrawAbove, above);
    return {x, y};
}

// The mark's box with its bottom at p.y, the height from the row and the width from the glyph. It
// leaves the artist at the music size, unlike the helpers that push and pop the font.
TRect CRawHead::MarkRectAt (int i, TPoint p, bool above, const CItemContext& ctx)
{
    auto* mark = GetMark (i);
    const TMarkRow* row = mark != nullptr ? GetMarkRow (mark->kind) : nullptr;
    if (row == nullptr)
        return {};
    auto& artist = CurrentArtist();
    const auto& f = ctx;
    artist.SetMusicFont ((int) f.GetMusicSize());
    const uint16_t glyph = ArticulationGlyph (*mark, *row, above);
    int w = artist.GetGlyphWidth (glyph);
    // The same 60 percent at which DrawMarks draws these accidentals; change both together.
    if (IsSmallAccidentalMark (mark->kind))
        w = w * 60 / 100;
    const int h = std::max (1, (row->height + row->extra) * f.GetSpaceSize() / 100);
    const TRect r (p.x, p.y - h, std::max (1, w), h);
    if (glyph >= Glyph::tuplet0 && glyph <= Glyph::tuplet9)
    {
        // A fingering digit is drawn larger than the row's height (see DrawMarks): the
        // mark takes the digit's ink as well, so that what stands near it keeps clear.
        const uint16_t digit = (uint16_t) (glyph - Glyph::tuplet0 + Glyph::timeSig0);
        const float points = ScaleSize (10.0f, ctx);
        artist.PushFont();
        artist.SetMusicFont ((int) std::lround (points));
        const int dw = artist.GetGlyphWidth (digit);
        const auto ink = artist.GetGlyphInkBox (digit);
        artist.PopFont();
        if (!ink.isEmpty())
            return r.getUnion (ink.translated ((float) (p.x + (w - dw) / 2), (float) p.y - points / 4.0f)
                                   .getSmallestIntegerContainer());
    }
    return r;
}

// The box of what is really drawn, used to keep marks apart; MarkRectAt gives the nominal box.
// Where there is no ink to measure it falls back on that box.
TRect CRawHead::MarkInkAt (int i, TPoint p, bool above, const CItemContext& ctx)
{
    const TRect box = MarkRectAt (i, p, above, ctx);
    auto* mark = GetMark (i);
    const TMarkRow* row = mark != nullptr ? GetMarkRow (mark->kind) : nullptr;
    if (row == nullptr)
        return box;
    const uint16_t glyph = ArticulationGlyph (*mark, *row, above);
    // Fingering digits are drawn larger; their box holds their ink already.
    if (glyph >= Glyph::tuplet0 && glyph <= Glyph::tuplet9)
        return box;
    auto& artist = CurrentArtist();
    artist.PushFont();
    artist.SetMusicFont ((int) (ctx.GetMusicSize() * (IsSmallAccidentalMark (mark->kind) ? 0.6f : 1.0f)));
    const auto ink = artist.GetGlyphInkBox (glyph);
    artist.PopFont();
    if (ink.isEmpty())
        return box;
    TRect r = ink.translated ((float) p.x, (float) p.y).getSmallestIntegerContainer();
    // A trill sign's accidental stands over it.
    if (IsTrillMark (mark->kind) && mark->trill.accidental >= 1 && mark->trill.accidental <= 3)
        r = r.getUnion (r.withY (r.getY() - ctx.GetSpaceSize() * 3 / 2));
    return r;
}

// Works out every earlier mark again up to i, since nothing is kept between calls. A mark's place
// thus depends on itself and those before it, never on later ones, and the order in the list is
// the order outwards from the note.
TPoint CRawHead::GetArticulationPos (int i, const CItemContext& ctx, bool store)
{
    auto* mark = GetMark (i);
    if (mark == nullptr || GetMarkRow (mark->kind) == nullptr)
        return {};
    // Each mark stands clear of the marks before it on its side of the note: where its ink
    // would meet theirs it moves out past them, a small gap apart.
    const int gap = std::max (1, ctx.GetSpaceSize() / 5);
    struct TPlaced
    {
        TRect r;
        bool above;
    };
    std::vector<TPlaced> placed;
    for (int k = 0; k <= i; ++k)
    {
        const auto* m = GetMark (k);
        const TMarkRow* row = m != nullptr ? GetMarkRow (m->kind) : nullptr;
        // Deleted and non-stacking marks before i take no room. Mark i itself is still placed in
        // either case.
        if (row == nullptr || (k < i && (m->IsDeleted() || !StacksWithOthers (*m, *row))))
            continue;
        bool above = true;
        // The side is stored for mark i alone; the earlier ones are only measured.
        TPoint p = PlainMarkPos (k, ctx, store && k == i, above);
        if (!StacksWithOthers (*m, *row))
            return p;
        // A fingering digit is drawn larger than its row: it keeps clear of the heads too.
        const size_t before = placed.size();
        const uint16_t glyph = ArticulationGlyph (*m, *row, above);
        if (glyph >= Glyph::tuplet0 && glyph <= Glyph::tuplet9 && type == 144)
        {
            const auto& note = static_cast<const CNote&> (*this);
            const int w = HeadWidth (CurrentArtist());
            const int space = ctx.GetSpaceSize();
            for (int h = 0; h < note.GetHeadCount(); ++h)
            {
                const int y = ctx.StaffPosToY (note.Head (h).sPos, GetStaff() + note.Head (h).GetStaff());
                // The heads are entered on the digit's own side so that the test below always
                // considers them. They are obstacles for this digit only and are removed again
                // after it.
                placed.push_back ({TRect (note.GetHeadX (h, w, ctx), y - space / 2, w, space), above});
            }
        }
        // One move can bring the mark up against another, so the test is repeated, at most once
        // more than there are boxes.
        for (size_t pass = 0; pass <= placed.size(); ++pass)
        {
            const TRect r = MarkInkAt (k, p, above, ctx);
            int shift = 0;
            for (const auto& b : placed)
                if (b.above == above && r.getRight() > b.r.getX() && r.getX() < b.r.getRight())
                {
                    // With a gap of 2, an earlier box from y 80 to 90 and a new one from 84 to 94,
                    // the shift is 94 + 2 - 80 = 16. The new box then runs from 68 to 78, and the
                    // next pass finds no overlap.
                    if (above && r.getBottom() + gap > b.r.getY() && r.getY() < b.r.getBottom())
                        shift = std::max (shift, r.getBottom() + gap - b.r.getY());
                    else if (!above && r.getY() - gap < b.r.getBottom() && r.getBottom() > b.r.getY())
                        shift = std::max (shift, b.r.getBottom() + gap - r.getY());
                }
            if (shift == 0)
                break;
            p.y += above ? -shift : shift;
        }
        // Drops the head boxes, so that later marks are held off by marks alone.
        placed.resize (before);
        if (k == i)
            return p;
        placed.push_back ({MarkInkAt (k, p, above, ctx), above});
    }
    return {};
}

TRect CRawHead::GetMarkBounds (int i, const CItemContext& ctx, bool store)
{
    auto* mark = GetMark (i);
    const TMarkRow* row = mark != nullptr ? GetMarkRow (mark->kind) : nullptr;
    if (row == nullptr)
        return {};
    auto& artist = CurrentArtist();
    artist.SetMusicFont ((int) ctx.GetMusicSize());
    const TPoint p = GetArticulationPos (i, ctx, store);
    bool above = true;
    // GetArticulationPos does not give the side back, so it is worked out again here; stacking
    // never changes it.
    GetMarkOffset (*mark, *row, above);
    return MarkRectAt (i, p, above, ctx);
}

bool CRawHead::HitTestMarks (TPoint p, const CItemContext& ctx)
{
    for (int i = 0; i < GetMarkCount(); ++i)
    {
        auto* mark = GetMark (i);
        if (mark == nullptr)
            break;
        if (mark->IsDeleted())
            continue;
        // Passes store as false so that testing a point does not alter the marks. Two units of
        // margin make small marks easier to hit, and the first match in list order wins.
        if (GetMarkBounds (i, ctx, false).expanded (2).contains (p))
        {
            ctx.ReportHit ({0, i, 3});
            return true;
        }
    }
    return false;
}

void CRawHead::DrawTrillLine (CArtist& artist, const TNoteMark& mark, TPoint at, int signWidth,
                              const CItemContext& ctx) const
{
    // A wavy line at `at` from the sign's right edge to the end slot, held to the system's
    // right edge, at least one wave long.
    const int space = ctx.GetSpaceSize();
    const int x0 = at.x + signWidth + (signWidth > 0 ? space / 4 : 0) + ctx.ToUnits (mark.trill.sectionHOffset);
    int barOffset = mark.trill.endBar, slot = mark.trill.endSlot;
    ctx.ClampSpanEnd (barOffset, slot);
    int x1 = std::min (ctx.GetSpanEndX (barOffset, std::clamp (slot, 0, 1024), 0) - space, ctx.GetSystemRightX());
    // Comes after the limit at the system's edge, so the least length wins over it. With a space
    // of 10, a start at 100 and an end at 95, the line runs to 115.
    x1 = std::max (x1, x0 + space * 3 / 2);
    const int y = at.y - ctx.ToUnits (mark.trill.sectionVOffset);
    artist.DrawGlyphLine ({x0, y}, {x1, y}, Glyph::wiggleArpeggiatoUp);
}

void CRawHead::DrawMarks (CArtist& artist, const CItemContext& ctx)
{
    const auto& f = ctx;
    for (int i = 0; i < GetMarkCount(); ++i)
    {
        auto* mark = GetMark (i);
        if (mark == nullptr)
            break;
        const TMarkRow* row = GetMarkRow (mark->kind);
        if (mark->IsDeleted() || row == nullptr)
            continue;
        // Set anew for each mark, because some branches below leave a smaller font behind and
        // GetArticulationPos measures in the current one.
        artist.SetMusicFont ((int) f.GetMusicSize());
        const TDrawPartScope piece (artist, EDrawKind::mark);
        const TPoint p = GetArticulationPos (i, ctx);
        const int kind = mark->kind;
        if (kind == 31 && IsNote (type))
        {
            // A vertical wavy line left of the heads, from the lowest to the highest head.
            const int w = HeadWidth (artist);
            const int yLow = f.StaffPosToY (GetBottomSPos()) + f.ToUnits (mark->vOffset);
            const int yHigh = f.StaffPosToY (GetTopSPos()) + f.ToUnits (mark->arpeggio.endVOffset);
            // Left of everything the heads carry on their left: accidentals, or heads
            // displaced left of the stem.
            const int column = static_cast<const CRawNote&> (*this).GetAccidentalColumnWidth (true);
            const int x = ItemX (*this, w, ctx) - w - f.ToUnits (column);
            const int top = yHigh - f.GetSpaceSize() / 2, bottom = yLow + f.GetSpaceSize() / 2;
            artist.DrawGlyphLine ({x, bottom}, {x, top}, Glyph::wiggleArpeggiatoUp);
            // The arrow of the roll's direction: a head on the line's end, centred on it.
            const bool up = mark->Has (TNoteMark::kBit5), down = ! up && mark->Has (TNoteMark::kBit4);
            if (up || down)
            {
                const uint16_t head = up ? Glyph::arrowheadBlackUp : Glyph::arrowheadBlackDown;
                const auto ink = artist.GetGlyphInkBox (head);
                const float ax = (float) x - ink.getCentreX();
                artist.DrawGlyph (ax, up ? (float) top - ink.getBottom() : (float) bottom - ink.getY(), head);
            }
            continue;
        }
        if (kind == 82)
        {
            static constexpr uint16_t kWaves[7] = {Glyph::wiggleWavyNarrow,     Glyph::wiggleWavy,
                                                   Glyph::wiggleSquareWave,     Glyph::wiggleSquareWaveWide,
                                                   Glyph::wiggleSawtoothNarrow, Glyph::wiggleSawtooth,
                                                   Glyph::wiggleArpeggiatoDown};
            // A wave type above 6 uses the last entry instead of reading past the table.
            artist.DrawGlyphLine (p, {p.x + f.ToUnits (mark->jazz.endHOffset), p.y + f.ToUnits (mark->jazz.endVOffset)},
                                  kWaves[juce::jmin (6, (int) mark->jazz.waveType)]);
            continue;
        }
        const uint16_t glyph = ArticulationGlyph (*mark, *row, mark->Has (TNoteMark::kDrawAbove));
        if (kind <= 2 && mark->Has (TNoteMark::kHasSection))
        {
            // The line starts right of the sign and of the accidental drawn beside it.
            int signWidth = kind == 2 ? 0 : artist.GetGlyphWidth (glyph);
            if (kind != 2 && mark->trill.accidental >= 1 && mark->trill.accidental <= 3)
                signWidth += artist.GetGlyphWidth (Glyph::accidentalSharp) * 6 / 10 + f.GetSpaceSize() / 4;
            // Raises the line from the sign's baseline to about its middle: half a space for a
            // sign, a quarter of the row's height for a bare continuation. A row height of 80 at a
            // space of 10 gives 2 units.
            DrawTrillLine (artist, *mark, {p.x, p.y - (kind == 2 ? row->height / 4 : 50) * f.GetSpaceSize() / 100},
                           signWidth, ctx);
        }
        if (kind == 2)
            continue; // a trill line draws its continuation only
        if (IsSmallAccidentalMark (kind))
        {
            artist.SetMusicFont ((int) (f.GetMusicSize() * 0.6f));
            artist.DrawGlyph ((float) p.x, (float) p.y, glyph);
            continue;
        }
        if (glyph >= Glyph::tuplet0 && glyph <= Glyph::tuplet9)
        {
            // Fingering digits: the meter digits in a 10-point music font, at the page's
            // scale. Meter digits stand centred on their baseline, a font space each way:
            // raised by that, a digit sits on the mark's place as the other mark glyphs do.
            const int gw = artist.GetGlyphWidth (glyph);
            const float points = ScaleSize (10.0f, ctx);
            artist.SetMusicFont ((int) std::lround (points));
            // The digit is measured after the font change and gw before it, so the larger digit is
            // centred on the width that placed the mark.
            const int dw = artist.GetGlyphWidth ((uint16_t) (glyph - Glyph::tuplet0 + Glyph::timeSig0));
            artist.DrawGlyph ((float) (p.x + (gw - dw) / 2), (float) p.y - points / 4.0f,
                              (uint16_t) (glyph - Glyph::tuplet0 + Glyph::timeSig0));
            continue;
        }
        artist.DrawGlyph ((float) p.x, (float) p.y, glyph);
        if (IsTrillMark (kind) && mark->trill.accidental >= 1 && mark->trill.accidental <= 3)
        {
            // Entry 0 only fills the place, as the test above lets 1 to 3 through.
            static constexpr uint16_t kAcc[4] = {0, Glyph::accidentalSharp, Glyph::accidentalFlat,
                                                 Glyph::accidentalNatural};
            const int gw = artist.GetGlyphWidth (glyph);
            artist.SetMusicFont ((int) (f.GetMusicSize() * 0.6f));
            // With a line to its right the sign has its accidental beside it, in the room that
            // signWidth left free; without one the accidental stands above.
            if (mark->Has (TNoteMark::kHasSection))
                artist.DrawGlyph ((float) (p.x + gw), (float) (p.y - f.GetSpaceSize() / 2), kAcc[mark->trill.accidental]);
            else
                artist.DrawGlyph ((float) (p.x + gw / 4), (float) (p.y - f.GetSpaceSize() * 5 / 2),
                                  kAcc[mark->trill.accidental]);
        }
    }
    // Leaves the artist at the full music size, whichever branch the last mark took.
    artist.SetMusicFont ((int) f.GetMusicSize());
}
} // namespace kantorel
