/*
 * Carries out the editing, spelling, layout and XML work of a chord record whose 16-byte heads lie
 * directly behind its fixed part, with the marks behind the heads. Pitch edits enter through
 * SetHeadPitch or StepHead, which keep a head's pitch, staff position and accidental in step and
 * hand over to SetHeadAccidental or RespellHeads where the spelling has to be worked out. Clef,
 * key, staff type and cell neighbours come from the arguments and the item context, not from the
 * record. Reading XML builds the record front to back, since the place of the marks depends on the
 * number of heads. Code that changes the head count must therefore move the marks as well.
 */
#include "items/RawNote.h"

#include "items/Note.h"
#include "items/Pitch.h"
#include "items/Tie.h"
#include "util/Xml.h"
#include "render/Artist.h"

#include <algorithm>
#include <cstring>

namespace kantorel
{
namespace
{
constexpr int kPercussionStaff = 3;
constexpr int kTablatureStaff = 4;

// The attribute names ReadXml looks up. A new head attribute needs an entry here as well as its
// lines in WriteXml and ReadXml.
inline constexpr XmlNameList kHeadAttributeNames {
    "hidden", "headType", "glissIn", "glissOut", "slideIn", "slideOut", "tieIn", "tieOut", "hOffset",
    "oppositeSide", "hasParen", "staff", "dotVOffset", "showAcc", "lockAcc", "courtesy", "accidental",
    "accOffset", "sPos", "scalePct", "pitch", "onVelocity", "offVelocity", "divisi", "clocks", "offsetTime",
    "extraAcc",
};
} // namespace

// Position, clocks, pitch and the two velocities are written even when zero; the other attributes
// appear only when they are not zero. The selection is not written.
void TNoteHead::WriteXml (XmlOut& e) const
{
    // Leaving out a zero loses nothing, because ReadXml takes 0 or false for a missing attribute.
    auto put = [&e] (const char* name, int v)
    {
        if (v != 0)
            e.setAttribute (name, v);
    };
    e.setAttribute ("sPos", sPos);
    e.setAttribute ("clocks", clocks);
    e.setAttribute ("pitch", pitch);
    e.setAttribute ("onVelocity", onVelocity);
    e.setAttribute ("offVelocity", offVelocity);
    put ("headType", GetHeadType());
    put ("offsetTime", offsetTime);
    put ("staff", GetStaff());
    put ("scalePct", scalePct);
    put ("hidden", IsHidden());
    put ("accidental", GetAccidental());
    // These four only mean something beside an accidental. A head without one drops them here and
    // reads them back as zero.
    if (GetAccidental() != 0)
    {
        put ("showAcc", ShowAcc());
        put ("lockAcc", LockAcc());
        put ("accOffset", accOffset);
        put ("extraAcc", GetExtraAccidental());
    }
    put ("glissIn", GlissIn());
    put ("glissOut", GlissOut());
    put ("slideIn", SlideIn());
    put ("slideOut", SlideOut());
    put ("tieIn", TieIn());
    put ("tieOut", TieOut());
    put ("oppositeSide", OppositeSide());
    put ("hOffset", GetHOffset());
    put ("hasParen", HasParen());
    put ("dotVOffset", GetDotVOffset());
    put ("courtesy", Courtesy());
    put ("divisi", divisi);
}

void TNoteHead::ReadXml (const XmlNode& e)
{
    const XmlAttributes<kHeadAttributeNames> a (e);
    // Starts from all zero bits, so state without an attribute, such as the selection, is off
    // after reading.
    std::memset (this, 0, sizeof (*this));
    SetHidden (a.Bool ("hidden", false));
    SetHeadType (a.Int ("headType", 0, 0, 63));
    SetGlissIn (a.Bool ("glissIn", false));
    SetGlissOut (a.Bool ("glissOut", false));
    SetSlideIn (a.Bool ("slideIn", false));
    SetSlideOut (a.Bool ("slideOut", false));
    SetTieIn (a.Bool ("tieIn", false));
    SetTieOut (a.Bool ("tieOut", false));
    // The bounds -2 to 1 are those of a signed two-bit number, and -4 to 3 for the staff those of
    // a signed three-bit one.
    SetHOffset (a.Int ("hOffset", 0, -2, 1));
    SetOppositeSide (a.Bool ("oppositeSide", false));
    SetHasParen (a.Bool ("hasParen", false));
    SetStaff (a.Int ("staff", 0, -4, 3));
    SetDotVOffset (a.Int ("dotVOffset", 0, -2, 1));
    SetShowAcc (a.Bool ("showAcc", false));
    SetLockAcc (a.Bool ("lockAcc", false));
    SetCourtesy (a.Bool ("courtesy", false));
    SetAccidental (a.Int ("accidental", 0, 0, 5));
    // Has to follow SetAccidental, as it asks the head for the accidental just stored; without one
    // the extra sign stays 0.
    SetExtraAccidental (GetAccidental() != 0 ? a.Int ("extraAcc", 0, 0, 6) : 0);
    accOffset = (uint8_t) a.Int ("accOffset", 0, 0, 255);
    sPos = (int8_t) a.Int ("sPos", 0, -128, 127);
    scalePct = (uint8_t) a.Int ("scalePct", 0, 0, 255);
    pitch = (uint8_t) a.Int ("pitch", 0, 0, 127);
    onVelocity = (uint8_t) a.Int ("onVelocity", 0, 0, 127);
    offVelocity = (uint8_t) a.Int ("offVelocity", 0, 0, 127);
    divisi = (uint8_t) a.Int ("divisi", 0, 0, 255);
    clocks = (int16_t) a.Int ("clocks", 0, -32768, 32767);
    offsetTime = (int16_t) a.Int ("offsetTime", 0, -32768, 32767);
}

// The number of 16-byte heads that fit behind the fixed part, at most 255 because the count is
// kept in a byte. A room of kFixedPart + 40 gives 2 heads; a room smaller than the fixed part
// gives 0.
int CRawNote::MaxHeads (int room)
{
    return juce::jlimit (0, 255, (std::min (room, (int) kMaxItemSize) - kFixedPart) / 16);
}

// Without heads this returns -32767 and GetBottomSPos returns 32767, so callers that need a real
// position must check headCount first.
int CRawNote::GetTopSPos() const
{
    int top = -32767;
    for (int i = 0; i < headCount; ++i)
        top = std::max (top, (int) Head (i).sPos);
    return top;
}

int CRawNote::GetBottomSPos() const
{
    int bottom = 32767;
    for (int i = 0; i < headCount; ++i)
        bottom = std::min (bottom, (int) Head (i).sPos);
    return bottom;
}

// The widest space a head needs on its left. Once one head shows an accidental, the accidentals
// alone decide and heads shifted left add nothing; otherwise a head with a negative hOffset counts
// 100. The head count is limited to what the record's size can hold.
int CRawNote::GetAccidentalColumnWidth (bool withAccidentals) const
{
    int widest = 0;
    const int count = std::min<int> (headCount, MaxHeads (size));
    const auto shows = [] (const TNoteHead& h) { return h.GetAccidental() != 0 && h.ShowAcc(); };
    bool accidentals = false;
    for (int i = 0; i < count && withAccidentals; ++i)
        accidentals = accidentals || shows (Head (i));
    for (int i = 0; i < count; ++i)
    {
        const auto& h = Head (i);
        int column = 0;
        if (accidentals)
            column = shows (h) ? h.accOffset * 4 + std::max<int> (100, GetExtraAccidentalRow (h.GetExtraAccidental()).width) : 0;
        else if (h.GetHOffset() < 0)
            column = 100;
        // A head's own scale wins over the note's, and 0 in both means 100 percent. With accOffset
        // 24 and a sign no wider than 100 the column is 96 + 100 = 196, which a scale of 75 brings
        // to 147.
        const int scale = h.scalePct != 0 ? h.scalePct : (scalePct != 0 ? scalePct : 100);
        widest = std::max (widest, column * scale / 100);
    }
    return widest;
}

// Keeps the pitch and recomputes the staff position for the clef of the target staff. The head may
// lie at most one staff away from the note's own; a refused move returns false with nothing
// changed.
bool CRawNote::MoveHeadToStaff (int i, int direction, const CItemContext& ctx)
{
    const int count = std::min<int> (headCount, MaxHeads (size));
    if (i < 0 || i >= count || direction == 0)
        return false;
    auto& h = Head (i);
    const int to = h.GetStaff() + (direction < 0 ? -1 : 1);
    const auto& f = ctx;
    // Staff of the whole part, not an offset: a note on staff 0 whose head goes from offset 0 to 1
    // lands on staff 1, which needs at least two staff parts.
    const int part = GetStaff() + to;
    if (to < -1 || to > 1 || part < 0 || part >= f.GetStaffParts())
        return false;
    const int clef = f.ClefAtSlot (slot, part);
    if (clef < 0)
        return false;
    const int sPos = std::clamp (PitchToStaffPos (h.pitch, clef, f.GetCurrentKey()), -128, 127);
    // The tie is found by the head's old place, so before the head moves.
    if (h.TieOut())
        if (auto* tie = f.FindTieFrom (*this, i); tie != nullptr && tie->size >= (int) sizeof (CTieType))
        {
            // The outgoing tie stores its own start staff and position, so it has to follow the
            // head. The size test before this keeps a record too short for the type from being
            // cast to it.
            auto& line = static_cast<CTieType&> (*tie);
            line.SetStartStaff (part);
            line.startSPos = (int16_t) sPos;
        }
    h.SetStaff (to);
    h.sPos = (int8_t) sPos;
    return true;
}

// For kWholeItem this is the mean position, rounded towards zero: heads at -3 and 0 give -1. No
// heads or an index outside the chord give 0.
int CRawNote::GetHeadSPos (int i) const
{
    if (headCount == 0)
        return 0;
    if (i == kWholeItem)
    {
        int sum = 0;
        for (int k = 0; k < headCount; ++k)
            sum += Head (k).sPos;
        return sum / headCount;
    }
    return i >= 0 && i < headCount ? Head (i).sPos : 0;
}

// Heads can sound off the note's clock by their offsetTime. The whole item takes the mean offset,
// and an unknown index falls back to the plain clock.
int CRawNote::GetHeadClock (int i) const
{
    if (headCount == 0)
        return clock;
    if (i == kWholeItem)
    {
        int sum = 0;
        for (int k = 0; k < headCount; ++k)
            sum += Head (k).offsetTime;
        return clock + sum / headCount;
    }
    return clock + (i >= 0 && i < headCount ? Head (i).offsetTime : 0);
}

bool CRawNote::HasTieIn() const
{
    for (int i = 0; i < headCount; ++i)
        if (Head (i).TieIn())
            return true;
    return false;
}

bool CRawNote::HasTieOut() const
{
    for (int i = 0; i < headCount; ++i)
        if (Head (i).TieOut())
            return true;
    return false;
}

bool CRawNote::HasAccidental() const
{
    for (int i = 0; i < headCount; ++i)
        if (Head (i).GetAccidental() != 0)
            return true;
    return false;
}

// Taking away the only head deletes the whole note instead, so the head count does not fall to 0
// here.
void CRawNote::RemoveHead (int i)
{
    if (i < 0 || i >= headCount)
        return;
    if (headCount == 1)
    {
        MarkDeleted();
        return;
    }
    // Everything behind the removed head slides down by 16 bytes, the marks included. With three
    // heads and i = 1, the bytes from kFixedPart + 32 up to the record's end move to kFixedPart +
    // 16.
    uint8_t* at = Bytes() + kFixedPart + 16 * i;
    std::memmove (at, at + 16, (size_t) (size - (kFixedPart + 16 * (i + 1))));
    --headCount;
    // Checked after the count has dropped, so only the remaining heads are asked. If they are all
    // hidden, the note is marked deleted too.
    bool anyVisible = false;
    for (int k = 0; k < headCount; ++k)
        anyVisible = anyVisible || !Head (k).IsHidden();
    // The record keeps its room (the freed bytes at its end zeroed): a smaller size would
    // leave a hole that ends every walk of the cell's records there, losing the items
    // after it. The cell's compaction trims the record to its computed size.
    std::memset (Bytes() + size - 16, 0, 16);
    if (!anyVisible)
        MarkDeleted();
}

// Sets the type of one head or of all and makes those heads visible. The rhythmic and tablature
// flags belong to the whole note, so even a change to a single head sets them anew.
void CRawNote::SetHeadType (int t, int head, const CItemContext& ctx)
{
    for (int i = 0; i < headCount; ++i)
        if (head == kWholeItem || head == i)
        {
            Head (i).SetHeadType (t);
            Head (i).SetHidden (false);
        }
    SetRhythm (kIsRhythmic, false);
    // Types 32 to 57 are the frets 0 to 25, the same coding StepHead uses when it stores 32 +
    // fret.
    SetFlag (kIsTablature, t >= 32 && t <= 57);
    // Away from staff type 3, one head of type 2 is enough to make the whole note rhythmic, and
    // its stem then points down. UpdateStemDirection leaves rhythmic notes alone, so that
    // direction stays.
    if (ctx.GetStaffType() != 3)
    {
        for (int i = 0; i < headCount; ++i)
            if (Head (i).GetHeadType() == 2)
                SetRhythm (kIsRhythmic, true);
        if (IsRhythmic())
            SetStemUp (false);
    }
}

// Derives the pitch from the staff position, the key and the accidental, so sPos must be right
// before the call. A code outside 0 to 5 removes the accidental and gives the pitch the key
// assigns to the position.
void CRawNote::SetHeadAccidental (int i, int a, bool courtesy, int clef, int key, bool lock)
{
    if (i < 0 || i >= headCount)
        return;
    auto& h = Head (i);
    h.accOffset = 0;
    h.SetExtraAccidental (kExtNone);
    int keyAcc = 0;
    const int keyPitch = StaffPosToPitch (h.sPos, clef, key, keyAcc);
    if (a < 0 || a > 5)
    {
        h.SetAccidental (0);
        h.SetCourtesy (false);
        h.pitch = (uint8_t) juce::jlimit (0, 127, keyPitch);
        return;
    }
    int pitch = keyPitch;
    if (a != keyAcc)
    {
        // From the natural pitch of the position.
        const int natural = keyPitch - (keyAcc == kAccSharp ? 1 : keyAcc == kAccFlat ? -1 : 0);
        static constexpr int kDelta[6] = {0, 1, -1, 0, 2, -2};
        pitch = a == kAccNone ? keyPitch : natural + kDelta[a];
    }
    // The offset was cleared above, so repeated calls do not add up: a double flat takes 24, a
    // courtesy accidental 12 more, together 36.
    if (a == kAccDoubleFlat)
        h.accOffset = 24;
    h.SetAccidental (a);
    h.SetCourtesy (courtesy);
    if (courtesy)
        h.accOffset = (uint8_t) (h.accOffset + 12);
    // A courtesy accidental is locked even when the caller did not ask for a lock.
    h.SetLockAcc (lock || courtesy);
    h.pitch = (uint8_t) juce::jlimit (0, 127, pitch);
}

// Has three ways in: on a percussion staff the drum table places the head; a given pitch is
// spelled from the key and then placed; without a pitch, the entered position and accidental give
// the pitch.
void CRawNote::SetHeadPitch (int i, const TNoteEntry& entry, const CItemContext& ctx)
{
    if (i < 0 || i >= std::min<int> (headCount, MaxHeads (size)))
        return;
    const auto& f = ctx;
    auto& h = Head (i);
    h.sPos = (int8_t) std::clamp (entry.staffPos, -128, 127);
    if (f.GetStaffType() == kPercussionStaff)
    {
        int sPos = 0, headType = 0;
        if (entry.pitch >= 0)
            h.pitch = (uint8_t) std::clamp (entry.pitch, 0, 127);
        // The drum table overrides the entered position when it knows the pitch; otherwise the
        // entered position stays. Accidentals and stem direction are not touched on this path.
        if (f.GetDrumPlace (h.pitch, sPos, headType))
        {
            h.sPos = (int8_t) std::clamp (sPos, -128, 127);
            h.SetHeadType (headType);
        }
        return;
    }
    if (entry.pitch >= 0)
    {
        const int pitch = std::clamp (entry.pitch, 0, 127);
        h.pitch = (uint8_t) pitch;
        h.accOffset = 0;
        h.SetExtraAccidental (kExtNone);
        h.SetCourtesy (false);
        h.SetAccidental (GetSpellingCode (pitch, entry.key));
        h.sPos = (int8_t) std::clamp (PitchToStaffPos (pitch, entry.clef, entry.key), -128, 127);
        // When the entry asks for a different accidental from the key's spelling, the head is
        // respelled once to its neighbour letter, for example from C sharp to D flat. The pitch
        // stays the same.
        if (entry.accidental > 0 && entry.accidental != kAccNatural && entry.accidental != h.GetAccidental())
            RespellHeads (i, entry.clef, entry.key);
    }
    else
    {
        int a = entry.accidental;
        // A negative accidental means none was entered, so the one in force before this slot at
        // the head's position is used. That lookup needs the sPos stored at the top.
        if (a < 0)
            a = f.AccidentalBefore (slot, entry.part, h.sPos);
        SetHeadAccidental (i, a, false, entry.clef, entry.key);
    }
    if (entry.rhythmic)
        SetRhythm (kIsRhythmic, true);
    UpdateStemDirection (3, ctx);
}

// Moves one head a step up or down in the sense of its staff type: the next drum pitch, the next
// string, a semitone, or a staff position. A refused step returns false and leaves the head as it
// was.
bool CRawNote::StepHead (int i, int clef, int key, bool up, bool chromatic, const CItemContext& ctx)
{
    if (i < 0 || i >= std::min<int> (headCount, MaxHeads (size)))
        return false;
    const auto& f = ctx;
    auto& h = Head (i);
    const int dir = up ? 1 : -1;
    const int low = f.GetPitchLow(), high = f.GetPitchHigh();
    switch (f.GetStaffType())
    {
        case kPercussionStaff:
        {
            const int pitch = h.pitch + dir;
            if (pitch < low || pitch > high)
                return false;
            h.pitch = (uint8_t) pitch;
            int sPos = 0, headType = 0;
            if (f.GetDrumPlace (pitch, sPos, headType))
                h.sPos = (int8_t) std::clamp (sPos, -128, 127);
            return true;
        }
        case kTablatureStaff:
        {
            // The fret follows the sounding pitch onto the neighbouring string.
            const int to = h.sPos + 2 * dir;
            const int open = f.GetStringPitch (to);
            // Strings lie two staff positions apart. Pitch 60 on a string with open pitch 55
            // becomes fret 5, head type 37; a fret below 0 or above 25 refuses the move.
            const int fret = h.pitch - open;
            if (open < 0 || fret < 0 || fret > 57 - 32 || to < -128 || to > 127)
                return false;
            h.sPos = (int8_t) to;
            h.SetHeadType (32 + fret);
            return true;
        }
        default:
            break;
    }
    if (chromatic)
    {
        const int pitch = h.pitch + dir;
        if (pitch < std::max (low, 0) || pitch > std::min (high, 127))
            return false;
        h.pitch = (uint8_t) pitch;
        h.SetAccidental (GetSpellingCode (pitch, key));
        h.sPos = (int8_t) std::clamp (PitchToStaffPos (pitch, clef, key), -128, 127);
        return true;
    }
    const int to = h.sPos + dir;
    if (to < -128 || to > 127)
        return false;
    // The -1 drops any accidental, so the stepped head takes the pitch the key gives its new
    // position.
    h.sPos = (int8_t) to;
    SetHeadAccidental (i, -1, false, clef, key);
    return true;
}

// Swaps heads to the same sound on a neighbouring letter, such as C sharp to D flat; the stored
// pitch is not changed. With kWholeItem only selected heads are respelled, otherwise just the
// given one. Tablature notes are left alone, as their heads show frets.
void CRawNote::RespellHeads (int head, int clef, int key)
{
    if (IsTablature())
        return;
    const int middleC = GetClefRow (clef).middleC;
    for (int i = 0; i < headCount; ++i)
    {
        auto& h = Head (i);
        if (head == kWholeItem ? !h.IsSelected() : head != i)
            continue;
        // Letter counted from C = 0 to B = 6. The second modulo handles positions below middle C:
        // a difference of -1 gives 6, a B.
        const int letter = ((h.sPos - middleC) % 7 + 7) % 7;
        int keyAcc = 0;
        StaffPosToPitch (h.sPos, clef, key, keyAcc);
        // A head without its own accidental counts with the key's, so an F in G major is treated
        // as F sharp.
        const int g = h.GetAccidental() != 0 ? h.GetAccidental() : keyAcc;
        int step = 0, to = -1;
        const bool plain = g == kAccNone || g == kAccNatural;
        // C and F have a letter only a semitone below, so plain C becomes B sharp and C flat
        // becomes B. E and B mirror this upwards in the next branch, and D, G and A have a whole
        // tone on both sides.
        if (letter == 0 || letter == 3)
        {
            if (plain)
            {
                step = -1;
                to = kAccSharp;
            }
            else if (g == kAccSharp)
            {
                step = 1;
                to = kAccFlat;
            }
            else if (g == kAccFlat)
            {
                step = -1;
                to = kAccNone;
            }
            else if (g == kAccDoubleSharp)
            {
                step = 1;
                to = kAccNone;
            }
        }
        else if (letter == 2 || letter == 6)
        {
            if (plain)
            {
                step = 1;
                to = kAccFlat;
            }
            else if (g == kAccSharp)
            {
                step = 1;
                to = kAccNone;
            }
            else if (g == kAccFlat)
            {
                step = -1;
                to = kAccSharp;
            }
            else if (g == kAccDoubleFlat)
            {
                step = -1;
                to = kAccNone;
            }
        }
        else
        {
            if (g == kAccSharp)
            {
                step = 1;
                to = kAccFlat;
            }
            else if (g == kAccFlat)
            {
                step = -1;
                to = kAccSharp;
            }
            else if (g == kAccDoubleSharp)
            {
                step = 1;
                to = kAccNone;
            }
            else if (g == kAccDoubleFlat)
            {
                step = -1;
                to = kAccNone;
            }
        }
        // No neighbour fits, as with a plain D, so the head keeps its spelling.
        if (to < 0)
            continue;
        h.sPos = (int8_t) (h.sPos + step);
        // "None" on the new letter: natural unless the key alters it.
        int newKeyAcc = 0;
        StaffPosToPitch (h.sPos, clef, key, newKeyAcc);
        if (to == kAccNone && newKeyAcc != kAccNone)
            to = kAccNatural;
        // An accidental the key already supplies needs no sign: C sharp turned into D flat shows
        // none where the key flattens D. The opposite case is B sharp becoming C under a key that
        // sharpens C, where a natural is set.
        if (to != kAccNone && to == newKeyAcc)
            to = kAccNone;
        h.SetAccidental (to);
        h.SetShowAcc (to != kAccNone);
    }
    SetChanged (true);
}

// Mode 1 forces the stem up, 2 down, and 3 takes the voice's own setting but changes nothing while
// the cell holds other voices. Other values decide by position.
void CRawNote::UpdateStemDirection (int mode, const CItemContext& ctx)
{
    if (IsRhythmic() || headCount == 0)
        return;
    const auto& f = ctx;
    if (mode == 3)
    {
        if (f.HasOtherVoicesInCell())
            return;
        mode = f.GetStemSetting (juce::jlimit (0, 7, GetVoice()));
    }
    if (mode == 1)
        SetStemUp (true);
    else if (mode == 2)
        SetStemUp (false);
    else if (f.GetStaffType() == 3)
        SetStemUp (Head (0).sPos >= 0);
    else if (headCount > 1)
        SetStemUp (std::abs (GetBottomSPos()) > std::abs (GetTopSPos()));
    else
        SetStemUp (Head (0).sPos < 0 || IsGrace());
}

// Room for one head's accidental including the gap to the note; 0 when none is shown. A courtesy
// flat with accOffset 12 takes 48 + 95 + 150 = 293 plus accToNote, and a grace note three quarters
// of the sum.
int CRawNote::GetAccidentalSpace (int i, const CItemContext& ctx) const
{
    if (i < 0 || i >= headCount)
        return 0;
    const auto& h = Head (i);
    if (h.GetAccidental() == 0 || !h.ShowAcc())
        return 0;
    double space = h.accOffset * 4 + (h.GetAccidental() == 1 ? 112.5 : 95.0);
    // A quarter-tone or triple sign takes its own width, with the sharp's margin.
    if (const int extra = h.GetExtraAccidental(); extra != kExtNone)
        space = h.accOffset * 4 + std::max (95.0, GetExtraAccidentalRow (extra).width + 13.0);
    int result = (int) space;
    if (h.Courtesy())
        result += 150;
    result += ctx.GetEngraver().accToNote;
    if (IsGrace())
        result = result * 3 / 4;
    return result;
}

// With two or more voices on the staff, the first two voices tie away from each other by mean
// position, whatever the heads say. A single head ties opposite to its stem, with direction 1
// standing for stem up and 2 for stem down. In chords the head at position p decides.
bool CRawNote::IsTieAbove (int p, int direction, const CItemContext& ctx) const
{
    const auto& f = ctx;
    if (f.GetVoicesOnStaff() >= 2 && (GetVoice() == 0 || GetVoice() == 1))
    {
        const int mine = f.GetVoiceMean (GetVoice());
        const int other = f.GetVoiceMean ((1 - GetVoice()));
        return mine > other;
    }
    if (headCount <= 1)
    {
        if (direction == 1)
            return false;
        if (direction == 2)
            return true;
        return !IsStemUp();
    }
    int match = -1;
    for (int i = 0; i < headCount; ++i)
        if (Head (i).sPos == p)
            match = i;
    if (match < 0)
        return Head (headCount - 1).sPos > 0;
    // Whichever way the stem points, the last head ties above and the first below; the stem only
    // decides which of the two tests catches them.
    const int stemEnd = IsStemUp() ? headCount - 1 : 0;
    const int other = IsStemUp() ? 0 : headCount - 1;
    // Heads ordered by position: the outermost head on each side ties outwards.
    if (match == stemEnd)
        return IsStemUp();
    if (match == other)
        return !IsStemUp();
    const int pos = Head (match).sPos;
    return pos > 0 || (pos == 0 && !IsStemUp());
}

// Without redecide the tie keeps its side, but its height is still set again, so a changed note
// value reaches the curve.
void CRawNote::LayoutTie (CTie& tie, int head, bool redecide, const CItemContext& ctx) const
{
    if (head < 0 || head >= headCount)
        return;
    bool above = tie.IsAbove();
    if (redecide)
    {
        const int setting = ctx.GetStemSetting (juce::jlimit (0, 7, GetVoice()));
        above = IsTieAbove (Head (head).sPos, setting, ctx);
    }
    // Indices 0 to 2 are breve, whole and half; these get the higher curve, and quarters and
    // shorter the flatter one. The height is positive above and negative below.
    const int curve = GetIndex() < 3 ? 96 : 75;
    tie.height = (int16_t) (above ? curve : -curve);
    tie.SetAboveBit (above);
}

void CRawNote::Draw (CArtist& artist, const CItemContext& ctx)
{
    const auto& f = ctx;
    artist.SetMusicFont ((int) f.GetMusicSize());
    for (int i = 0; i < headCount; ++i)
    {
        const auto& h = Head (i);
        const int x = f.ClockToX (clock + h.offsetTime);
        const int y = f.StaffPosToY (h.sPos, GetStaff() + h.GetStaff());
        // Frets have types from 32 up, which are no notehead shapes, so they are drawn with head
        // type 0.
        const int headType = h.IsFret() ? 0 : h.GetHeadType();
        artist.DrawGlyph ((float) x, (float) y, CNote::HeadGlyph (headType, GetIndex(), IsGrace(), IsStemUp()));
    }
    DrawMarks (artist, ctx);
}

void CRawNote::Select (int part)
{
    SetSelected (true);
    for (int i = 0; i < headCount; ++i)
        if (part == kWholeItem || part == i)
            Head (i).SetSelected (true);
}

// The note stays selected as long as one of its heads is, unless the whole item is deselected.
void CRawNote::Deselect (int part)
{
    bool any = false;
    for (int i = 0; i < headCount; ++i)
    {
        if (part == kWholeItem || part == i)
            Head (i).SetSelected (false);
        any = any || Head (i).IsSelected();
    }
    SetSelected (any && part != kWholeItem);
}

void CRawNote::WriteXml (XmlOut& e) const
{
    WriteRhythmXml (e);
    if (IsStemUp())
        e.setAttribute ("stemUp", 1);
    if (GetStemHeight() != 0)
        e.setAttribute ("stemHeight", GetStemHeight());
    if (HasFlag (kHideStem))
        e.setAttribute ("hideStem", 1);
    if (HasFlag (kNoGraceSlash))
        e.setAttribute ("noGraceSlash", 1);
    if (IsShiftedRight())
        e.setAttribute ("shiftRight", 1);
    if ((noteFlags & kStemExtraMask) != 0)
        e.setAttribute ("stemExtra", 1);
    if (IsRecorded())
        e.setAttribute ("wasRecorded", 1);
    if (IsTablature())
        e.setAttribute ("isTablature", 1);
    if (HasLine (kStartSlur))
        e.setAttribute ("startSlur", 1);
    if (HasLine (kEndSlur))
        e.setAttribute ("endSlur", 1);
    if (HasLine (kStartBend))
        e.setAttribute ("startBend", 1);
    if (HasLine (kEndBend))
        e.setAttribute ("endBend", 1);
    auto* parts = e.createNewChildElement ("Parts");
    for (int i = 0; i < headCount; ++i)
    {
        // Works on a copy, so clearing the dot shift of an undotted note does not alter the stored
        // head.
        TNoteHead h = Head (i);
        if (GetNumDots() == 0)
            h.SetDotVOffset (0);
        h.SetSelected (false);
        h.WriteXml (*parts->createNewChildElement ("Head"));
    }
    WriteMarkListXml (e);
}

// Builds the record in place in a buffer of the given room. Heads must be complete before the
// marks are read, because the marks are stored behind them.
void CRawNote::ReadXmlInto (const XmlNode& e, int room)
{
    room = std::min (room, (int) kMaxItemSize);
    const TItemAttributes a (e);
    ReadRhythmAttributes (a);
    SetStemUp (a.Bool ("stemUp", false));
    SetStemHeight (a.Int ("stemHeight", 0, -64, 63));
    noteFlags = 0;
    lineFlags = 0;
    SetFlag (kHideStem, a.Bool ("hideStem", false));
    SetFlag (kNoGraceSlash, a.Bool ("noGraceSlash", false));
    SetFlag (kShiftRight, a.Bool ("shiftRight", false));
    // WriteXml reduces the whole stem-extra field to a single 1, which comes back as bit 3.
    if (a.Bool ("stemExtra", false))
        noteFlags = (uint8_t) (noteFlags | (1 << 3));
    SetFlag (kWasRecorded, a.Bool ("wasRecorded", false));
    SetFlag (kIsTablature, a.Bool ("isTablature", false));
    SetLine (kStartSlur, a.Bool ("startSlur", false));
    SetLine (kEndSlur, a.Bool ("endSlur", false));
    SetLine (kStartBend, a.Bool ("startBend", false));
    SetLine (kEndBend, a.Bool ("endBend", false));

    // The first "Parts" and the first "Marks" child, in one walk.
    const XmlNode* parts = nullptr;
    const XmlNode* marks = nullptr;
    // Stops once both are found, so further children with the same tag are ignored.
    for (auto* c = e.getFirstChildElement(); c != nullptr && (parts == nullptr || marks == nullptr); c = c->getNextElement())
    {
        if (parts == nullptr && c->hasTagName ("Parts"))
            parts = c;
        else if (marks == nullptr && c->hasTagName ("Marks"))
            marks = c;
    }

    // Clears counts left from the record's earlier bytes, so stale heads or marks are not taken
    // for stored ones.
    headCount = 0;
    SetMarkCount (0);
    const int maxHeads = MaxHeads (room);
    if (parts != nullptr)
    {
        // The count is capped at the field's width and at the heads the room holds.
        int j = 0;
        for (auto* child = parts->getFirstChildElement(); child != nullptr && j < maxHeads; child = child->getNextElement())
            Head (j++).ReadXml (*child);
        headCount = (uint8_t) j;
    }
    size = (int16_t) (kFixedPart + 16 * headCount);
    // A note without heads becomes a deleted record with one zeroed head's space behind the fixed
    // part. Its marks are not read and headCount stays 0.
    if (headCount == 0)
    {
        size = (int16_t) (kFixedPart + 16);
        std::memset (Bytes() + kFixedPart, 0, 16);
        MarkDeleted();
        return;
    }
    ReadMarkList (marks, room);
    // Only now are the marks' lengths known, so this replaces the size that covered just the
    // heads.
    size = (int16_t) ComputeSize();
}
} // namespace kantorel
