// Horizontal spacing of a measure: its real length, header room, spacing columns from
// the contents of every track, the beat chart and the slots of the items.

#include "items/BeatChart.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/RawNote.h"
#include "items/TieType.h"
#include "items/Beam.h"
#include "items/Bend.h"
#include "items/Clef.h"
#include "items/GuitarFrame.h"
#include "items/Hairpin.h"
#include "items/Note.h"
#include "items/Lyric.h"
#include "items/Tuplet.h"
#include "model/Track.h"
#include "items/DrawContext.h"
#include "model/HollywoodMeter.h"
#include "model/Line.h"
#include "model/Score.h"
#include "model/Staff.h"
#include "render/Artist.h"
#include "render/Units.h"
#include "model/CellItemContext.h"

#include <cstring>

namespace kantorel
{
namespace
{
bool IsMain (const CBarItem& i)
{
    return (i.type == ItemType::kNote || i.type == ItemType::kRest) && !static_cast<const CRawHead&> (i).IsGrace();
}

bool IsGrace (const CBarItem& i)
{
    return (i.type == ItemType::kNote || i.type == ItemType::kRest) && static_cast<const CRawHead&> (i).IsGrace();
}

int Spacing (const CScore* score, int index, bool dotted, bool tuplet)
{
    TNoteSpacing fallback {};
    if (score == nullptr)
        SetNoteSpacingPreset (fallback, 1.0f, 0);
    const auto& table = score != nullptr ? score->GetNoteSpacingTable() : fallback;
    int v = GetNoteSpacingValue (table, std::clamp (index, 0, 7), dotted, tuplet);
    if (score != nullptr && score->GetFontType() == 1)
        v = (int) (v * 1.2);
    return v;
}

// The last column whose clock is not after the clock (0 before every column).
int ColumnOf (const std::vector<TSpacingColumn>& cols, int clock)
{
    int c = 0;
    for (int k = 0; k < (int) cols.size(); ++k)
        if (cols[(size_t) k].clock <= clock)
            c = k;
        else
            break;
    return c;
}
} // namespace

int16_t CBar::CalcActualLength()
{
    int longest = 0;
    if (score != nullptr)
        for (auto& track : score->GetTracks())
        {
            auto* cell = track.GetTrkBar (index);
            if (cell == nullptr)
                continue;
            int earliest = meter.barClocks, latest = 0;
            for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
                if (IsMain (*i))
                {
                    // The duration carries the tuplet ratio already.
                    const double d = static_cast<const CRawHead&> (*i).GetDuration();
                    earliest = std::min (earliest, (int) i->clock);
                    latest = std::max (latest, (int) (i->clock + d));
                }
            if (latest != 0)
                longest = std::max (longest, latest - earliest);
        }
    if (GetFlag (kPickup) && longest != 0)
        actualLength = (int16_t) std::min (longest, 32767);
    else
        actualLength = (int16_t) std::min (std::max<int> (meter.barClocks, longest), 32767);
    return actualLength;
}

int CBar::GetMeterWidth() const
{
    if (! meter.showMain() && ! meter.showComp())
        return 0;
    int w = meter.unitSpace * 8;
    if (meter.isCommonTime() || meter.isCutTime())
        w += 25;
    if (meter.mainParen() || meter.compParen())
        w += 2;
    return w;
}

int16_t CBar::CalcHeaderSpace()
{
    const auto& e = EngraverOf (score);
    const bool repeatLeft = leftType == 2 || leftType == 7 || leftType == 9;
    const bool showMeter = GetFlag (kShowMeter);
    keySigWidth = (int16_t) keySigSize;
    if (keySigWidth != 0)
        keySigWidth = (int16_t) (keySigWidth + ((showMeter || repeatLeft) ? e.keyToOther : e.barToOther));
    meterWidth = showMeter ? MeterRoom (*this) + e.meterToOther : 0;
    int b = (leftType == 1 || leftType == 7) ? 100 : (leftType == 2 || leftType == 9) ? 200 : 0;
    if (line != nullptr && line->firstBar != index && score != nullptr)
        if (const auto* prev = score->GetBars().GetAt (index - 1))
            b += prev->rightType == 1 ? 42 : prev->rightType != 0 ? 18 : 0;
    signatureGap = 0;
    if (meterWidth == 0 && keySigWidth == 0)
        headerWidth = (int16_t) (b + e.barToOther);
    else
    {
        headerWidth = (int16_t) (meterWidth + b + keySigWidth);
        if (index != 0 || leftType != 0)
        {
            signatureGap = e.barToOther;
            headerWidth = (int16_t) (headerWidth + e.barToOther);
        }
        if (repeatLeft)
            headerWidth = (int16_t) (headerWidth + e.barToOther);
    }
    if (clefRoom > 0)
    {
        // barline, clef, then key and meter (which move right) or the first note
        const bool signs = meterWidth != 0 || keySigWidth != 0;
        const int room = clefRoom + (signs ? e.clefToOther : e.clefToNote);
        if (signs)
        {
            signatureGap += room;
            headerWidth = (int16_t) (headerWidth + room);
        }
        else
            headerWidth = (int16_t) (b + e.barToClef + room);
    }
    rightSpace = e.endOfBarSpace;
    const bool last = IsLast();
    if (last && rightType == 0 && score != nullptr && ! score->GetDoubleBarAtEnd())
        rightSpace += 50;
    else if (rightType == 4)
        rightSpace += 100;
    else if (rightType == 3 || rightType == 10)
        rightSpace += 200;
    if (GetFlag (kHasWarning))
        rightSpace += warningWidth;
    return headerWidth;
}

int CBar::GetMinWidth() const
{
    if (GetFlag (kHidden))
        return 0;
    int content = bcWidth;
    if (multiBarAmount > 0 && score != nullptr && (score->IsScrollView() || ! (score->GetBarsPerSystem() && score->GetBarsEvenly())))
        content = 300 * std::min<int> (multiBarAmount, 10);
    int width = content + headerWidth + rightSpace;
    // Room for the courtesy signatures the next measure announces at a break.
    if (score != nullptr)
        if (const auto* next = score->GetBars().GetAt (GetIndex() + 1))
            width += next->GetWarningWidth();
    return width;
}

void MergeSpacingColumns (TSpacingColumn* into, const TSpacingColumn* from, int count)
{
    for (int k = 0; k < count; ++k)
    {
        into[k].space = std::max (into[k].space, from[k].space);
        into[k].lead = std::max (into[k].lead, from[k].lead);
    }
}

void SpreadNoteSpace (TSpacingColumn* cols, int column, int count, int duration, int space)
{
    if (duration <= 0 || column < 0 || column >= count)
        return;
    const int end = cols[column].clock + duration;
    for (int k = column; k + 1 < count && cols[k].clock < end; ++k)
    {
        // The part of the note inside the column: a note that ends before the next column
        // starts (its duration shorter than the gap) keeps its room, not more.
        const int inside = std::min<int> (cols[k + 1].clock, end) - cols[k].clock;
        cols[k].space = (int16_t) ((int64_t) space * inside / duration);
        if (cols[k + 1].clock >= end)
            break;
    }
}

namespace
{
constexpr int kArpeggioMark = 31;
// The room the marks beside a head take (hundredths of a staff space): a line a space
// wide and the gap to the head before the accidentals; after the note, its head, its dots
// and the line with a gap on each side.
constexpr int kLineBeforeRoom = 125;
constexpr int kLineAfterRoom = 325;
constexpr int kAccidentalCourtesyWide = 5;
constexpr uint8_t kDrawLegersFlag = 0x01;
// The room a lyric at the start of a measure is measured against when its column has
// no room before it.
constexpr int kLyricStartRoom = 100;
// The least room between two syllables of a verse: a word's space, and the room for a
// hyphen between the parts of a word (hundredths of a staff space).
constexpr int kLyricWordSpace = 60;
constexpr int kLyricHyphenRoom = 160;

bool ShowsAccidental (const TNoteHead& h)
{
    return h.GetAccidental() != 0 && h.ShowAcc();
}

// The head of the previous note that a first head is compared with for leger lines:
// the first one offset to the right, else the one farthest from the middle line.
int LegerPartner (const CRawNote& v)
{
    int best = -1;
    for (int k = 0; k < v.GetHeadCount(); ++k)
        if (v.Head (k).GetHOffset() == 1)
            return k;
    for (int k = 0; k < v.GetHeadCount(); ++k)
        if (best < 0 || std::abs (v.Head (k).sPos) > std::abs (v.Head (best).sPos))
            best = k;
    return best;
}

bool FarFromMiddle (const TNoteHead& h)
{
    return std::abs ((int) h.sPos) > 5 && ! h.IsHidden();
}

int ClampRoom (int v)
{
    return std::clamp (v, -32768, 32767);
}

void Raise (int16_t& field, int v)
{
    field = (int16_t) std::max<int> (field, ClampRoom (v));
}
struct TLyricNeed
{
    CLyric* lyric;
    int column;
    int width; // hundredths of a staff space
};

bool IsWholeWord (const CLyric& l)
{
    return (l.lyricFlags & (CLyric::kIsDash | CLyric::kHasUnderline | CLyric::kTieOut)) == 0;
}

// Widens the columns for the syllables of one verse of a voice: words are centred under
// their notes, hyphenated syllables spread over the notes they run across.
void AddLyricNeeds (TSpacingColumn* cols, int count, const std::vector<TLyricNeed>& all, int verse, bool pickup)
{
    std::vector<const TLyricNeed*> list;
    for (const auto& l : all)
        if (std::clamp<int> (l.lyric->verse, 0, 7) == verse && l.column >= 0 && l.column < count)
            list.push_back (&l);
    int end = 0;
    for (size_t k = 0; k < list.size(); ++k)
    {
        const auto& l = *list[k];
        const auto& lyric = *l.lyric;
        const int c = l.column, width = l.width, half = width / 2;
        const bool whole = IsWholeWord (lyric);
        const bool dash = lyric.HasFlag (CLyric::kIsDash);
        const bool prevDash = k > 0 && list[k - 1]->lyric->HasFlag (CLyric::kIsDash);
        int x = 0;
        for (int m = 0; m < c; ++m)
            x += cols[m].space + cols[m].lead;
        int need = 0;
        if (lyric.clock == 0 || (k == 0 && pickup))
        {
            if (whole)
            {
                need = half - 50;
                const int q = cols[c].lead != 0 ? cols[c].lead : kLyricStartRoom;
                cols[c].lead = (int16_t) ClampRoom (std::max (0, half - 50 - q));
                if (k == 0 && c > 0 && pickup)
                    Raise (cols[c - 1].lead, (half - 50) / 2);
            }
            else
            {
                const bool nextDash = k + 1 < list.size() && list[k + 1]->lyric->HasFlag (CLyric::kIsDash);
                need = (dash && nextDash) ? 0 : width + 50;
            }
        }
        else if (whole)
        {
            bool needs = true;
            if (prevDash)
            {
                const int diff = half - cols[list[k - 1]->column].space;
                cols[c].lead = (int16_t) ClampRoom (diff < -99 ? 0 : diff + 100);
            }
            else if (k > 0)
            {
                const int q = half + end - x + 100;
                if (q > 0)
                {
                    const int add = q / 2 < 2 ? 1 : q / 2;
                    for (int m = 0; m < count; ++m)
                        cols[m].space = (int16_t) ClampRoom (cols[m].space + add);
                    Raise (cols[c].lead, add);
                }
                else
                    needs = false;
            }
            if (k == 0)
                Raise (cols[c].lead, half);
            need = needs ? half : 0;
        }
        else if (dash)
        {
            int run = 0;
            while (k + (size_t) run < list.size() && list[k + (size_t) run]->lyric->HasFlag (CLyric::kIsDash)
                   && c + run < count)
                ++run;
            if (run <= 2 || width < 1)
                Raise (cols[c].space, width);
            else
                for (int m = 0; m < run; ++m)
                    Raise (cols[c + m].space, (width + run - 1) / run);
        }
        else if (width > 0)
        {
            Raise (cols[c].lead, 50);
            need = width - 50;
        }
        Raise (cols[c].space, need);
        end = x + need;
    }
    // Syllables are drawn centred on their notes (left-aligned before an extender): two
    // neighbours keep a word's space between them, or room for the hyphen between the
    // parts of a word. The columns before the later one widen by what is missing.
    for (size_t k = 1; k < list.size(); ++k)
    {
        const auto& a = *list[k - 1];
        const auto& b = *list[k];
        if (b.column <= a.column || a.width <= 0 || b.width <= 0)
            continue;
        const auto leftAligned = [] (const CLyric& l)
        { return (l.lyricFlags & (CLyric::kShowVerse | CLyric::kHasUnderline | CLyric::kTieOut)) != 0; };
        const int aRight = leftAligned (*a.lyric) ? a.width : a.width / 2;
        const int bLeft = leftAligned (*b.lyric) ? 0 : b.width / 2;
        const int gap = a.lyric->HasFlag (CLyric::kIsDash) ? kLyricHyphenRoom : kLyricWordSpace;
        int distance = cols[b.column].lead - cols[a.column].lead;
        for (int m = a.column; m < b.column; ++m)
            distance += cols[m].space + cols[m].lead;
        const int missing = aRight + gap + bLeft - distance;
        if (missing > 0)
            cols[b.column - 1].space = (int16_t) ClampRoom (cols[b.column - 1].space + missing);
    }
    // The neighbours across the barlines: each side keeps half a word's space to the
    // barline, the last syllable the room for its hyphen when its word goes on.
    if (list.empty())
        return;
    const auto leftAligned = [] (const CLyric& l)
    { return (l.lyricFlags & (CLyric::kShowVerse | CLyric::kHasUnderline | CLyric::kTieOut)) != 0; };
    const auto& first = *list.front();
    if (first.column == 0 && first.lyric->clock == 0 && first.width > 0 && ! leftAligned (*first.lyric))
        Raise (cols[0].lead, ClampRoom (first.width / 2 + kLyricWordSpace / 2 - kLyricStartRoom));
    const auto& last = *list.back();
    if (last.width > 0)
    {
        const int right = leftAligned (*last.lyric) ? last.width : last.width / 2;
        const int need = right + (last.lyric->HasFlag (CLyric::kIsDash) ? kLyricHyphenRoom : kLyricWordSpace / 2);
        int room = 0;
        for (int m = last.column; m < count; ++m)
            room += cols[m].space + (m > last.column ? cols[m].lead : 0);
        if (need > room)
            cols[count - 1].space = (int16_t) ClampRoom (cols[count - 1].space + need - room);
    }
}
} // namespace

void CTrkBar::CalcNoteSpace (const CBarItem& x, const CBarItem* previous, TSpacingColumn& column, bool firstColumn)
{
    const CCellItemContext cellItems (*this);
    const auto& rh = static_cast<const CRawHead&> (x);
    const int length = std::max (GetActualLength(), 1);
    // The room the previous note or rest of the voice already gives before this one.
    int n = EngraverOf (score).barToOther * 3 / 4;
    const bool haveV =
        previous != nullptr && !firstColumn && (previous->type == ItemType::kNote || previous->type == ItemType::kRest);
    if (haveV)
    {
        const auto& v = static_cast<const CRawHead&> (*previous);
        n = Spacing (score, v.GetIndex(), v.GetNumDots() > 0, v.HasRhythm (CRawHead::kHasTuplet));
        if (previous->type == ItemType::kNote)
        {
            const auto& vn = static_cast<const CRawNote&> (*previous);
            if (vn.IsStemUp() && ! vn.HasBeam() && vn.GetIndex() > 3)
                n -= 100;
            for (int k = 0; k < vn.GetHeadCount(); ++k)
                if (vn.Head (k).GetHOffset() == 1)
                {
                    n -= 100;
                    break;
                }
        }
        n -= 108;
    }
    if (x.type == ItemType::kRest)
    {
        if (rh.GetDuration() >= length)
        {
            Raise (column.space, Spacing (score, rh.GetIndex(), false, false));
            return;
        }
        int v = Spacing (score, rh.GetIndex(), rh.GetNumDots() > 0, rh.HasRhythm (CRawHead::kHasTuplet));
        if (rh.GetIndex() >= 4)
            v = std::max (v, 200);
        Raise (column.space, v);
        return;
    }
    if (x.type != ItemType::kNote || rh.IsGrace() || x.size < CRawNote::kFixedPart)
        return;
    const auto& note = static_cast<const CRawNote&> (x);
    const int heads = note.GetHeadCount();
    const int index = note.GetIndex();
    int d = Spacing (score, index, note.GetNumDots() > 0, note.HasRhythm (CRawHead::kHasTuplet));
    if (note.HasFlag (CRawNote::kShiftRight) || (heads > 0 && note.Head (0).GetHOffset() == 1 && ! note.IsStemUp()))
        d += 100;
    int f = 0, g = 0, h = 0;
    for (int k = 0; k < note.GetMarkCount(); ++k)
        if (const auto* mark = note.GetMark (k); mark != nullptr && mark->kind == kArpeggioMark)
        {
            if (mark->hOffset < 0)
                f = -mark->hOffset;
            break;
        }
    for (int k = 0; k < heads; ++k)
    {
        const auto& head = note.Head (k);
        if (head.GetHOffset() == -1 && head.accOffset == 0)
            g = std::max (g, 100 + (index <= 1 ? 50 : 0));
        if (head.GetHOffset() == 1 && index >= 5)
            h = 50;
    }
    const CRawNote* vNote = haveV && previous->type == ItemType::kNote && previous->size >= CRawNote::kFixedPart
                                ? static_cast<const CRawNote*> (previous)
                                : nullptr;
    const auto* trk = GetTrack();
    const bool legers = trk != nullptr && (trk->drawFlags & kDrawLegersFlag) != 0 && vNote != nullptr
                        && ! vNote->IsRhythmic();
    const int legerPartner = vNote != nullptr ? LegerPartner (*vNote) : -1;
    bool tiedOut = false, offsetLeft = false;
    for (int k = 0; k < heads; ++k)
    {
        const auto& head = note.Head (k);
        if (! note.IsRhythmic() && ShowsAccidental (head))
        {
            bool near = vNote == nullptr && x.clock == 0;
            for (int m = 0; vNote != nullptr && m < vNote->GetHeadCount() && ! near; ++m)
                near = std::abs (vNote->Head (m).sPos - head.sPos) <= 3;
            int need = 0;
            if (near)
                need = note.GetAccidentalSpace (k, cellItems);
            else if (head.Courtesy())
                need = head.GetAccidental() == kAccidentalCourtesyWide ? 225 : 200;
            f = std::max (f, need);
        }
        if (legers && ! note.IsRhythmic())
        {
            const TNoteHead* other = k == 0 ? (legerPartner >= 0 ? &vNote->Head (legerPartner) : nullptr)
                                            : &note.Head (k - 1);
            if (other != nullptr && FarFromMiddle (head) && FarFromMiddle (*other))
                g = std::max (g, 200 - d);
        }
        tiedOut = tiedOut || head.TieOut();
        offsetLeft = offsetLeft || head.GetHOffset() == -1;
    }
    if (index >= 4)
    {
        if (tiedOut)
            h += 100;
        if (offsetLeft)
            f += 100;
    }
    bool before = false, after = false;
    for (int k = 0; k < note.GetMarkCount(); ++k)
        if (const auto* mark = note.GetMark (k); mark != nullptr && ! mark->IsDeleted())
        {
            before = before || IsLineIntoHead (mark->kind);
            after = after || IsLineOutOfHead (mark->kind) || IsPauseAfterNote (mark->kind);
        }
    if (before)
        f += kLineBeforeRoom;
    f += g;
    Raise (column.space, d + h);
    if (after)
        Raise (column.space, kLineAfterRoom + note.GetNumDots() * 67);
    if (f != 0)
        Raise (column.lead, n > 50 ? f - (n - 50) : f);
}

void CTrkBar::AddSpacingNeeds (TSpacingColumn* cols, int count)
{
    const CCellItemContext cellItems (*this);
    if (cols == nullptr || count <= 0 || ! items.HasBuffer())
        return;
    const auto* trk = GetTrack();
    const int trackType = trk != nullptr ? trk->trackType : 0;
    const int staves = (ossiaAbove != 0 || ossiaBelow != 0) ? 8 : trackType > 2 ? 1 : std::max (trackType + 1, 1);
    const int length = GetActualLength();
    const auto* bar = GetBar();
    const bool pickup = bar != nullptr && bar->GetFlag (CBar::kPickup);
    const int barToOther = EngraverOf (score).barToOther;
    const auto* staffRec = GetStaff();
    const int spaceUnits = staffRec != nullptr ? std::max (staffRec->GetSpaceSize (cellItems.GetDrawing(), 0), 1) : 0;

    // Each voice works on a private copy as large as the measure's column list.
    std::vector<TSpacingColumn> mine ((size_t) count);
    std::vector<int16_t> asked;
    std::vector<CBarItem*> graces;
    std::vector<TLyricNeed> lyrics;
    for (int staff = 0; staff < staves; ++staff)
    {
        std::array<bool, 8> voiceUsed {};
        std::array<bool, 8> versePresent {};
        voiceUsed[0] = true;
        versePresent[0] = true;
        int graceAccidentals = 0, trailing = 0;
        for (int voice = 0; voice < 8; ++voice)
        {
            if (! voiceUsed[(size_t) voice])
                continue;
            for (int k = 0; k < count; ++k)
                mine[(size_t) k] = TSpacingColumn { cols[k].index, cols[k].clock, 0, 0, 0, 0 };
            const CBarItem* previous = nullptr;
            bool noteOnStaff = false;
            std::array<const CTuplet*, 4> open {};
            int depth = 0;
            graces.clear();
            lyrics.clear();
            for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
            {
                voiceUsed[(size_t) (i->GetVoice() & 7)] = true;
                const int t = i->type;
                if (i->GetStaff() != staff || i->GetVoice() != voice)
                {
                    if ((t == ItemType::kNote || t == ItemType::kRest) && i->GetStaff() == staff)
                        noteOnStaff = true;
                    continue;
                }
                const int c = ColumnOf (mine, i->clock);
                auto& col = mine[(size_t) c];
                if (t == ItemType::kGuitarFrame && i->size >= CGuitarFrame::kSize)
                {
                    auto& frame = static_cast<CGuitarFrame&> (*i);
                    frame.SetOffsetX (0);
                    const int w = std::max (frame.EstimateNameWidth (cellItems),
                                            100 * std::max (0, (int) frame.numStrings - 1));
                    const int off = (w + 100) / 2;
                    Raise (col.lead, c == 0 ? off - 50 : off);
                    Raise (col.space, off);
                }
                else if (t == ItemType::kClef)
                {
                    if (i->slot < kSlotsPerMeasure && i->clock < length)
                    {
                        // A change within the measure stands between the note before it and
                        // the one at or after its clock: room for the head (and flag) before,
                        // a half-space gap, the clef, and the three quarters of a space it
                        // keeps before the next note's ink.
                        int at = c;
                        while (at < count && mine[(size_t) at].clock < i->clock)
                            ++at;
                        if (c == 0 && (bar == nullptr || bar->clefRoom == 0 || i->clock != 0))
                            Raise (col.lead, 150);
                        else if (noteOnStaff && at > 0)
                        {
                            const auto* before = previous != nullptr && previous->type == ItemType::kNote
                                                         && previous->size >= CRawNote::kFixedPart
                                                     ? static_cast<const CRawNote*> (previous)
                                                     : nullptr;
                            const bool flag = before != nullptr && before->IsStemUp() && ! before->HasBeam()
                                              && before->GetIndex() > 3;
                            const int clef = ClefRoom (CurrentArtist(), static_cast<const CClef&> (*i).Kind()) * 10 / 11;
                            Raise (mine[(size_t) at - 1].space, 118 + (flag ? 75 : 0) + 50 + clef + 75);
                        }
                    }
                    else
                        cols[0].endRoom = (int16_t) ((c > 0 && col.clock - mine[(size_t) c - 1].clock > 239) ? 150 : 200);
                }
                else if (t == ItemType::kLyric && i->size >= CLyric::kFixedSize)
                {
                    auto& lyric = static_cast<CLyric&> (*i);
                    versePresent[(size_t) std::clamp<int> (lyric.verse, 0, 7)] = true;
                    // Measured without its hyphen and extender.
                    const uint8_t keep = lyric.lyricFlags;
                    lyric.lyricFlags = (uint8_t) (keep & ~(CLyric::kIsDash | CLyric::kHasUnderline));
                    TRect r;
                    lyric.GetBounds (r, cellItems);
                    lyric.lyricFlags = keep;
                    // Measured in page units, at any zoom and whether or not the score is
                    // the one shown: the text's width at a reference size, scaled as its
                    // drawing scales the font (16 page units a point) and the staff.
                    int w = spaceUnits > 0 ? (int) ((int64_t) std::max (r.getWidth(), 0) * 100 / spaceUnits) : 0;
                    if (staffRec != nullptr && staffRec->spaceSize > 0)
                    {
                        constexpr float kReferenceSize = 100.0f;
                        auto& artist = CurrentArtist();
                        const TFontDesc f = lyric.EffectiveFont (cellItems);
                        artist.SetFont (f.family, kReferenceSize, f.style);
                        const float pct = lyric.scalePct != 0 ? (float) lyric.scalePct / 100.0f : 1.0f;
                        const float page = (float) artist.GetTextWidth (lyric.GetText()) / kReferenceSize * (float) f.size
                                           * 16.0f * pct * staffRec->ScaleBySize (1.0f);
                        w = (int) (page * 100.0f / (float) staffRec->spaceSize);
                    }
                    lyrics.push_back ({ &lyric, c, w });
                }
                else if (t == ItemType::kRawNote || IsMidiData (t) || (t == ItemType::kTempo && i->IsHidden()))
                    continue; // take no room
                else if (t == ItemType::kTuplet)
                {
                    if (depth < (int) open.size() && i->size >= (int) sizeof (CTuplet))
                        open[(size_t) depth++] = static_cast<const CTuplet*> (i);
                }
                else if (IsGrace (*i))
                {
                    graces.push_back (i);
                    if (t == ItemType::kNote && static_cast<const CRawNote&> (*i).HasAccidental())
                        ++graceAccidentals;
                }
                else if (IsMain (*i))
                {
                    noteOnStaff = true;
                    double dur = static_cast<const CRawHead&> (*i).GetDuration();
                    if (depth >= 2 && open[(size_t) depth - 2]->tupletTop != 0)
                        dur = dur * open[(size_t) depth - 2]->tupletBot / open[(size_t) depth - 2]->tupletTop;
                    if (depth > 0)
                    {
                        dur += 0.0001;
                        if (i->slot >= open[(size_t) depth - 1]->Ops().GetEndSlot (*open[(size_t) depth - 1]))
                            --depth;
                    }
                    col.duration = (int16_t) std::clamp (dur, 0.0, 32767.0);
                    CalcNoteSpace (*i, previous, col, c == 0);
                    if (! graces.empty())
                    {
                        int u = 0;
                        if (t == ItemType::kNote)
                        {
                            const auto& note = static_cast<const CRawNote&> (*i);
                            for (int k = 0; k < note.GetHeadCount(); ++k)
                            {
                                const auto& head = note.Head (k);
                                if (head.GetHOffset() == -1)
                                    u = std::max (u, 100);
                                if (ShowsAccidental (head))
                                    u = std::max (u, head.accOffset * 4 + 100);
                            }
                        }
                        u += 25;
                        for (auto* gItem : graces)
                        {
                            const auto& gh = static_cast<const CRawHead&> (*gItem);
                            if (gItem->type != ItemType::kNote || gItem->size < CRawNote::kFixedPart)
                            {
                                u += 150;
                                continue;
                            }
                            const auto& gn = static_cast<const CRawNote&> (*gItem);
                            const int scale = gn.GetHeadCount() > 0 ? gn.Head (0).scalePct : 0;
                            u += scale >= 66 ? 175 : 150;
                            if (! gh.HasBeam() && gn.IsStemUp() && gh.GetIndex() > 3)
                                u += 50;
                            int acc = 0;
                            bool left = false;
                            for (int k = 0; k < gn.GetHeadCount(); ++k)
                            {
                                acc = std::max (acc, gn.GetAccidentalSpace (k, cellItems));
                                left = left || gn.Head (k).GetHOffset() == -1;
                            }
                            u += acc + (left ? 100 : 0);
                        }
                        if (previous != nullptr && c > 0)
                            Raise (mine[(size_t) c - 1].space, u + 50);
                        else
                            Raise (col.lead, u - barToOther / 2);
                        graces.clear();
                    }
                    previous = i;
                }
                else
                    while (depth > 0 && open[(size_t) depth - 1]->Ops().GetEndSlot (*open[(size_t) depth - 1]) <= i->slot)
                        --depth;
            }
            if (previous != nullptr)
            {
                // Each note spreads the room it asked for itself, over the columns up to the
                // next note of its voice at most: a note written longer than the gap to its
                // successor (as inside a tuplet) would otherwise overwrite the columns of
                // the notes after it, and those would shrink from note to note.
                asked.resize ((size_t) count);
                for (int k = 0; k < count; ++k)
                    asked[(size_t) k] = mine[(size_t) k].space;
                for (int k = 0; k < count; ++k)
                {
                    int duration = mine[(size_t) k].duration;
                    if (duration <= 0)
                        continue;
                    for (int next = k + 1; next < count; ++next)
                        if (mine[(size_t) next].duration > 0)
                        {
                            duration = std::min (duration, mine[(size_t) next].clock - mine[(size_t) k].clock);
                            break;
                        }
                    SpreadNoteSpace (mine.data(), k, count, duration, asked[(size_t) k]);
                }
            }
            for (int verse = 0; verse < 8; ++verse)
                if (versePresent[(size_t) verse])
                    AddLyricNeeds (mine.data(), count, lyrics, verse, pickup);
            MergeSpacingColumns (cols, mine.data(), count);
            trailing = std::max (trailing, (int) graces.size());
        }
        if (trailing > 0)
            Raise (cols[count - 1].space, (trailing == 1 ? 400 : trailing * 100 + 200) + 50 * graceAccidentals);
    }
}

bool CBar::CalcSpacing (bool rebuild)
{
    if (GetFlag (kLocked))
        return true;
    if (width == 0)
        width = 1200;
    UpdateItemCache();
    const int pulses = std::max<int> (meter.numPulses, 1);
    const int beat = meter.barClocks / pulses;
    if (actualLength != meter.barClocks)
        CalcActualLength();

    // Columns: one per distinct clock of a main note, rest or guitar frame of any track.
    std::vector<TSpacingColumn> cols;
    cols.reserve (64);
    bool frames = false;
    int firstClock = -1;
    auto insert = [&cols] (int clock, int space)
    {
        auto at = std::lower_bound (cols.begin(), cols.end(), clock,
                                    [] (const TSpacingColumn& c, int v) { return c.clock < v; });
        if (at != cols.end() && at->clock == clock)
            return;
        cols.insert (at, TSpacingColumn { 0, (int16_t) clock, (int16_t) space, 0, 0, 0 });
    };
    if (score != nullptr)
        for (auto& track : score->GetTracks())
            if (auto* cell = track.GetTrkBar (index))
                for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
                    if (IsMain (*i) || i->type == ItemType::kGuitarFrame)
                    {
                        if (firstClock < 0)
                            firstClock = i->clock;
                        frames = frames || i->type == ItemType::kGuitarFrame;
                        insert (i->clock, 0);
                    }
    if (beat > 0 && (frames || actualLength < meter.barClocks))
    {
        const int fill = Spacing (score, std::clamp (480 / std::max<int> (meter.beatClocks, 1) + 2, 0, 7), false, false);
        for (int b = 0; b < meter.barClocks; b += beat)
            insert (b, fill);
    }
    else if (cols.empty() && meter.barClocks > 0 && beat > 0)
        for (int b = 0; b < meter.barClocks; b += beat)
            insert (b, Spacing (score, 3, false, false));
    if (cols.empty())
        cols.push_back (TSpacingColumn {});
    const int n = (int) cols.size();
    for (int k = 0; k < n; ++k)
        cols[(size_t) k].index = (int16_t) k;

    if (score != nullptr)
        for (auto& track : score->GetTracks())
        {
            const auto* staff = line != nullptr ? line->GetStaff (track.GetIndex()) : nullptr;
            if (track.trackType == 4 || (staff != nullptr && ! staff->IsVisible()))
                continue;
            if (auto* cell = track.GetTrkBar (index))
                cell->AddSpacingNeeds (cols.data(), n);
        }

    const auto& e = EngraverOf (score);
    int sum = 0;
    for (auto& c : cols)
    {
        if (GetFlag (kPickup) && firstClock > 0)
        {
            if (c.clock == firstClock)
                c.lead = (int16_t) std::max (c.lead - 25, 0);
            else if (c.clock < firstClock)
                c.space = 1;
        }
        if (c.space == 0)
            c.space = (int16_t) Spacing (score, 3, false, false);
        sum += c.space + c.lead;
    }
    auto& last = cols.back();
    last.space = (int16_t) std::max (std::max<int> (last.space, e.endOfBarSpace + 100) - e.endOfBarSpace, (int) e.endOfBarSpace);
    const int total = std::max (sum + cols[0].endRoom - e.endOfBarSpace, 1);
    bcWidth = (int16_t) std::min (total, 32767);
    spacedWidth = total;
    firstSlotSpace = cols[0].lead;

    if (rebuild)
    {
        // The beat chart: pulse i where the room of the columns before it ends.
        CItemStore keep;
        std::vector<uint8_t> record ((size_t) CBeatChart::SizeFor (n), 0);
        auto* chart = reinterpret_cast<CBeatChart*> (record.data());
        chart->Init (ItemType::kBeatChart, CBeatChart::SizeFor (n));
        chart->numPulses = (int16_t) std::min (n, (int) CBeatChart::kMaxPulses);
        int before = 0;
        auto* p = chart->Pulses();
        for (int k = 0; k < chart->numPulses; ++k)
        {
            const auto& c = cols[(size_t) k];
            p[k].slot = (int16_t) std::clamp ((int) ((int64_t) (c.lead + before) * kSlotsPerMeasure / total), 0,
                                              kSlotsPerMeasure - 1);
            p[k].space = c.space;
            p[k].clock = c.clock;
            before += c.space + c.lead;
        }
        for (int k = 0; k < chart->numPulses; ++k)
            p[k].numSlots = (int16_t) ((k + 1 < chart->numPulses ? p[k + 1].slot : kSlotsPerMeasure) - p[k].slot);
        if (n == 1 && score != nullptr && score->GetCenterSingleNotes())
            p[0] = TPulse { 410, 614, 0, 0 };
        for (auto* old = GetBeatChart(); old != nullptr; old = GetBeatChart())
        {
            items.RemoveItem (old);
            UpdateItemCache();
        }
        if (record.size() > (size_t) kMaxItemSize || AddItem (*chart) == nullptr)
            return false;
        UpdateItemCache();
        if (score != nullptr)
            for (auto& track : score->GetTracks())
                if (auto* cell = track.GetTrkBar (index))
                    cell->AssignSlots (0, 0x7fff);
    }
    firstPulseSlot = GetFirstPulseSlot();
    return true;
}

namespace
{
constexpr int kMaxRemap = 1024; // the notes and rests of one staff, all voices
constexpr int kMaxGraces = 32;

struct TSlotRemap
{
    bool grace;
    int oldSlot, newSlot, voice, clock;
};

// The new slot of the first entry of the item's voice and grace kind that had the slot.
int RemapSlot (const std::vector<TSlotRemap>& table, int slot, int voice, bool grace)
{
    for (const auto& r : table)
        if (r.oldSlot == slot && r.voice == voice && r.grace == grace)
            return r.newSlot;
    return slot;
}

bool HasOpenHeads (const CRawNote& n)
{
    return n.GetIndex() < 3;
}

// Two notes of different voices at one slot a second apart (or in unison with different
// heads) are drawn side by side; the stem-down note's heads go right.
void SeparateColliding (CRawNote& q, CRawNote& p)
{
    if (q.GetHeadCount() == 0 || p.GetHeadCount() == 0)
        return;
    const bool kinds = HasOpenHeads (q) != HasOpenHeads (p);
    const bool qUp = q.GetIndex() >= 2 ? q.IsStemUp() : q.GetTopSPos() >= p.GetTopSPos();
    const bool pUp = p.GetIndex() >= 2 ? p.IsStemUp() : p.GetTopSPos() >= q.GetTopSPos();
    if (qUp == pUp)
        return;
    auto& upper = qUp ? q : p;
    auto& lower = qUp ? p : q;
    const int diff = upper.GetBottomSPos() - lower.GetTopSPos();
    if (! (diff == 1 || (diff == 0 && kinds)))
        return;
    auto& lowHead = lower.Head (0);
    if (lowHead.GetAccidental() != 0 && lowHead.ShowAcc())
    {
        const auto& upHead = upper.Head (0);
        lowHead.accOffset = (uint8_t) ((upHead.GetAccidental() != 0 && upHead.ShowAcc()) ? 49 : 25);
    }
    if (upper.GetNumDots() > 0 && lower.GetNumDots() == 0)
        upper.SetFlag (CRawNote::kShiftRight, true);
    else
    {
        upper.SetRhythm (CRawHead::kShiftDotsRight, true);
        lowHead.SetHOffset (1);
        if (lowHead.sPos % 2 == 0 && lowHead.sPos >= -4 && lowHead.sPos <= 4)
            lowHead.SetDotVOffset (1);
    }
}

// Grace notes before a main note at slot m stand to its left one after another, the
// nearest first, each by its width and the room its accidentals take. Without a main
// note (grace notes that end a measure) they stand so before slot m.
void PlaceGraceNotes (CBar& bar, const CRawNote* main, int m, const std::vector<CBarItem*>& graces,
                      std::vector<TSlotRemap>& remap, const CBar::TSlotArea& area, int o, const CItemContext& ctx)
{
    const int x = bar.SlotToX (m, area);
    int t = 0, u = 0;
    for (int k = 0; main != nullptr && k < main->GetHeadCount(); ++k)
    {
        if (main->Head (k).GetHOffset() == -1)
            t = 100;
        u = std::max (u, main->GetAccidentalSpace (k, ctx));
    }
    int w = x - (o * (t + u) + 49) / 100;
    for (size_t k = graces.size(); k-- > 0;)
    {
        auto& g = static_cast<CRawHead&> (*graces[k]);
        const bool isNote = g.type == ItemType::kNote && g.size >= CRawNote::kFixedPart;
        const auto* gn = isNote ? static_cast<const CRawNote*> (&g) : nullptr;
        const int scale = gn != nullptr && gn->GetHeadCount() > 0 ? gn->Head (0).scalePct : 0;
        int d = scale < 66 ? 150 : 175;
        if (! g.HasBeam() && gn != nullptr && gn->IsStemUp() && g.GetIndex() > 3)
            d += 25;
        if (main != nullptr && main->IsSlurStart())
            d += 100;
        const int r = w - (o * d + 49) / 100;
        int slot = m;
        if (r < x)
        {
            int s = m - 1;
            while (s > -128 && bar.SlotToX (s, area) > r)
                --s;
            slot = s - 1;
        }
        if ((int) remap.size() < kMaxRemap)
            remap.push_back ({ true, g.slot, slot, g.GetVoice(), g.clock });
        g.slot = (int16_t) slot;
        int f = 0;
        for (int h = 0; gn != nullptr && h < gn->GetHeadCount(); ++h)
            f = std::max (f, gn->GetAccidentalSpace (h, ctx));
        w = r - (o * f + 49) / 100;
    }
}
// Where a slot of a respaced staff goes. On a note or rest it follows that one: of the
// voice, a main note before a grace note, else of another voice. Between them it keeps
// its clock, found between the notes before and after it (the bar lines bounding the
// first and the last stretch) and placed by the measure's new spacing; it stays where
// it is while those two stay, and so do the measure's ends (0 and 1023 up).
int FollowSlot (const std::vector<TSlotRemap>& table, int slot, int voice, CBar& bar)
{
    const TSlotRemap* other = nullptr;
    for (const auto& r : table)
        if (r.oldSlot == slot && ! r.grace)
        {
            if (r.voice == voice)
                return r.newSlot;
            other = other != nullptr ? other : &r;
        }
    if (const int grace = RemapSlot (table, slot, voice, true); grace != slot)
        return grace;
    if (other != nullptr)
        return other->newSlot;
    if (slot <= 0 || slot >= kSlotsPerMeasure - 1)
        return slot;
    TSlotRemap lo { false, 0, 0, voice, 0 }, hi { false, kSlotsPerMeasure, kSlotsPerMeasure, voice, bar.GetLength() };
    for (const auto& r : table)
    {
        if (r.grace)
            continue;
        if (r.oldSlot < slot && r.oldSlot >= lo.oldSlot)
            lo = r;
        else if (r.oldSlot > slot && r.oldSlot <= hi.oldSlot)
            hi = r;
    }
    if ((lo.oldSlot == lo.newSlot && hi.oldSlot == hi.newSlot) || hi.clock < lo.clock)
        return slot;
    const int64_t span = hi.oldSlot - lo.oldSlot;
    const int clock = lo.clock + (int) (((int64_t) (slot - lo.oldSlot) * (hi.clock - lo.clock) + span / 2) / span);
    return std::clamp (bar.ClockToSlot (clock, false), 0, kSlotsPerMeasure - 1);
}

// Saves a cell before its first change through the task being built, once.
struct TCellSave
{
    CTrkBar* cell = nullptr;
    bool done = false;
    void Before()
    {
        if (done || cell == nullptr)
            return;
        done = true;
        if (auto* task = cell->score != nullptr ? cell->score->GetRunningEntry() : nullptr)
            task->SaveTrackBar (cell->track, cell->GetIndex());
    }
};

void SetFollowed (int16_t& field, int value, TCellSave& save)
{
    if (field == value)
        return;
    save.Before();
    field = (int16_t) value;
}

// The voices of the staff (bit v for voice v) with notes under a beam from an earlier
// measure.
unsigned VoicesWithCarriedBeams (CTrkBar& c, int staff)
{
    unsigned voices = 0;
    for (auto* i = c.Items().FirstLive(); i != nullptr; i = c.Items().NextLive (i))
        if ((i->type == ItemType::kNote || i->type == ItemType::kRest) && i->GetStaff() == staff
            && static_cast<const CRawHead&> (*i).HasBeam()
            && static_cast<const CRawHead&> (*i).HasRhythm (CRawHead::kHasCrossBeam))
            voices |= 1u << (i->GetVoice() & 7);
    return voices;
}

// The beam's starts and ends of segments `bars` measures after its own follow the notes
// there; in its own measure (0) the beam's slot is its first start.
void FollowBeamParts (CBeam& beam, int bars, const std::vector<TSlotRemap>& remap, TCellSave& save)
{
    const int voice = beam.GetVoice();
    if (beam.size < CBeam::kFixedPart)
        return;
    const bool grace = beam.IsGrace();
    const int parts = std::min<int> (beam.GetPartCount(), (beam.size - CBeam::kFixedPart) / CBeam::kPartSize);
    for (int k = 0; k < parts; ++k)
    {
        auto& part = beam.Part (k);
        if (part.startBar == bars)
            SetFollowed (part.startSlot, RemapSlot (remap, part.startSlot, voice, grace), save);
        if (part.endBar == bars)
            SetFollowed (part.endSlot, RemapSlot (remap, part.endSlot, voice, grace), save);
    }
    if (bars == 0)
        beam.slot = beam.firstPart.startSlot;
}

// The change points of a bend or pedal are stored from its slot, a measure on every 1024
// slots. Those in the measure `bars` after its own follow the respaced notes there
// (FollowSlot); the others keep their place while the start (`oldStart` before) moves.
void FollowChangePoints (CBend& b, int oldStart, int bars, const std::vector<TSlotRemap>& remap, CBar& bar,
                         TCellSave& save)
{
    if (b.size < CBend::kFixedSize)
        return;
    for (int k = 0; k < b.PointCount(); ++k)
    {
        auto& point = *b.GetPoint (k);
        int at = oldStart + point.slot;
        if (at >= bars * kSlotsPerMeasure && at < (bars + 1) * kSlotsPerMeasure)
            at = bars * kSlotsPerMeasure + FollowSlot (remap, at - bars * kSlotsPerMeasure, b.GetVoice(), bar);
        SetFollowed (point.slot, std::clamp (at - b.slot, -32768, 32767), save);
    }
}

// A spanner's end that lies `bars` measures after its own measure follows the respaced
// notes there (FollowSlot): ties, slurs, glissandi, bends, pedals, groups and tuplets,
// hairpins, octave lines, expression lines, graphics, and the trill lines of notes; so do
// the change points of bends and pedals. In its own measure (0) a spanner joined to its
// notes takes its start from them too; the others took theirs from their clocks.
void FollowSpannerEnds (CBarItem& i, int bars, const std::vector<TSlotRemap>& remap, CBar& bar, TCellSave& save)
{
    const int voice = i.GetVoice();
    const auto& ops = i.Ops();
    if (i.type == ItemType::kNote || i.type == ItemType::kRest)
    {
        auto& head = static_cast<CRawHead&> (i);
        for (int k = 0; k < head.GetMarkCount(); ++k)
        {
            auto* mark = head.GetMark (k);
            if (mark == nullptr)
                break;
            if ((IsTrillMark (mark->kind) || mark->kind == 2) && ! mark->IsDeleted() && mark->trill.endBar == bars)
                SetFollowed (mark->trill.endSlot, FollowSlot (remap, mark->trill.endSlot, voice, bar), save);
        }
        return;
    }
    const bool joined = ops.HasEndPoint (i) || i.type == ItemType::kHairpin;
    const int oldStart = i.slot;
    if (joined && bars == 0)
        SetFollowed (i.slot, FollowSlot (remap, i.slot, voice, bar), save);
    if (i.type == ItemType::kBend || i.type == ItemType::kPedal)
        FollowChangePoints (static_cast<CBend&> (i), oldStart, bars, remap, bar, save);
    if (i.type == CLyric::kCode || ops.GetBarSpan (i, kUnplacedContext) != bars)
        return;
    const int end = ops.GetEndSlot (i), followed = FollowSlot (remap, end, voice, bar);
    if (followed != end)
    {
        save.Before();
        ops.SetEndSlot (i, followed);
    }
}

// The measures before the cell hold spanners that end in it: beams whose notes run on
// into it (each measure back to the beam's carries beamed notes of the voice), and any
// other spanner as far back as its measure's furthest reach (CBar::maxCrossBar). Their
// ends on the staff follow its new slots; a cell changed so is saved for undo first.
void FollowCarriedEnds (CTrkBar& cell, int staff, const std::vector<TSlotRemap>& remap)
{
    constexpr int kMaxCarry = 256;
    auto* bar = cell.GetBar();
    if (remap.empty() || bar == nullptr || cell.score == nullptr)
        return;
    const auto& bars = cell.score->GetBars();
    const int index = cell.GetIndex();
    unsigned beams = VoicesWithCarriedBeams (cell, staff);
    for (int d = 1; d <= std::min (kMaxCarry, index); ++d)
    {
        // The measures' reach is read first: most measures carry nothing into this one.
        const bool spanners = index - d < bars.Count() && bars[index - d].maxCrossBar >= d;
        if (beams == 0 && ! spanners)
            continue;
        auto* earlier = cell.Neighbour (-d);
        if (earlier == nullptr)
            return;
        if (! earlier->HasBuffer())
        {
            beams = 0;
            continue;
        }
        TCellSave save { earlier };
        for (auto* i = earlier->Items().FirstLive(); i != nullptr; i = earlier->Items().NextLive (i))
        {
            if (i->GetStaff() != staff)
                continue;
            if (i->type == ItemType::kBeam)
            {
                if ((beams & (1u << (i->GetVoice() & 7))) != 0)
                    FollowBeamParts (static_cast<CBeam&> (*i), d, remap, save);
            }
            else if (spanners)
                FollowSpannerEnds (*i, d, remap, *bar, save);
        }
        if (beams != 0)
            beams &= VoicesWithCarriedBeams (*earlier, staff);
    }
}
} // namespace

void CTrkBar::AssignSlots (int from, int to)
{
    const CCellItemContext cellItems (*this);
    auto* bar = GetBar();
    if (bar == nullptr || ! items.HasBuffer())
        return;
    const int length = bar->meter.barClocks;
    const int16_t keepActual = bar->actualLength;
    if (bar->actualLength < length)
        bar->actualLength = (int16_t) std::min (length, 32767);
    const auto* trk = GetTrack();
    const int trackType = trk != nullptr ? trk->trackType : 0;
    const int staves = (ossiaAbove != 0 || ossiaBelow != 0) ? 8 : trackType > 2 ? 1 : std::max (trackType + 1, 1);
    const auto* staffRec = GetStaff();
    const int space = staffRec != nullptr ? staffRec->GetSpaceSize (cellItems.GetDrawing(), 0) : 0;
    const auto area = GetBarSlotArea (*bar, staffRec);
    const auto inRange = [from, to] (const CBarItem& i) { return i.clock >= from && i.clock <= to; };

    std::vector<TSlotRemap> remap;
    std::vector<CBarItem*> graces;
    std::vector<int64_t> mainNotes; // byte offsets: records do not move here
    for (int staff = 0; staff < staves; ++staff)
    {
        std::array<bool, 8> voiceUsed {};
        voiceUsed[0] = true;
        std::array<bool, 8> voiceHasNotes {};
        for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
            if (i->type == ItemType::kNote && i->GetStaff() == staff)
                voiceHasNotes[(size_t) (i->GetVoice() & 7)] = true;
        mainNotes.clear();
        remap.clear();
        int laidOut = 0;
        for (int voice = 0; voice < 8; ++voice)
        {
            if (! voiceUsed[(size_t) voice])
                continue;
            graces.clear();
            for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
            {
                if (! inRange (*i))
                    continue;
                voiceUsed[(size_t) (i->GetVoice() & 7)] = true;
                const int t = i->type;
                const bool isClef = t == ItemType::kClef;
                if (! isClef && (i->GetStaff() != staff || i->GetVoice() != voice))
                    continue;
                if (IsMidiData (t) || t == ItemType::kBeatChart || t == ItemType::kGuitarFrame || i->Ops().HasEndPoint (*i) ||
                    t == ItemType::kTuplet || t == ItemType::kBeam || t == CLyric::kCode || t == ItemType::kHairpin)
                    continue; // joined items follow their notes below; frames after the voices
                int f = bar->ClockToSlot (i->clock, false);
                if (isClef)
                {
                    if (laidOut > 0 || i->clock != 0)
                    {
                        if (i->clock >= length)
                            i->slot = 1023;
                        else if (i->slot < kSlotsPerMeasure)
                            i->slot = (int16_t) std::clamp (f, -129, 1023);
                        static_cast<CClef&> (*i).SetOffsetX (-50);
                    }
                    continue;
                }
                if (IsGrace (*i))
                {
                    if ((int) graces.size() < kMaxGraces)
                        graces.push_back (i);
                    continue;
                }
                if (t == ItemType::kNote && i->size >= CRawNote::kFixedPart)
                {
                    auto& note = static_cast<CRawNote&> (*i);
                    note.SetFlag (CRawNote::kShiftRight, false);
                    mainNotes.push_back ((int64_t) (reinterpret_cast<uint8_t*> (i) - items.Data()));
                    // Notes under a beam from another staff lean towards it by a space.
                    if (note.HasBeam() && note.GetHeadCount() > 0 && space > 0)
                        if (const auto* beam = static_cast<const CBeam*> (FindBeam (note)))
                        {
                            const int beamStaff = beam->GetStaff() + beam->GetStartStaff();
                            const int headStaff = note.GetStaff() + note.Head (0).GetStaff();
                            if (beamStaff != headStaff)
                                f = bar->XToSlot (bar->SlotToX (f, area) + (beamStaff < headStaff ? -space : space), area);
                        }
                    if (! graces.empty())
                        PlaceGraceNotes (*bar, &note, f, graces, remap, area, space, cellItems);
                    graces.clear();
                }
                if (t == ItemType::kRest && static_cast<CRawHead&> (*i).GetIndex() <= 1 &&
                    !voiceHasNotes[(size_t) voice])
                    f = 512;
                if (t == ItemType::kNote || t == ItemType::kRest)
                {
                    if (t == ItemType::kNote)
                        static_cast<CNote&> (*i).AfterPaste (true);
                    ++laidOut;
                    if ((int) remap.size() < kMaxRemap)
                        remap.push_back ({ false, i->slot, std::clamp (f, -129, 1023), voice, i->clock });
                }
                i->slot = (int16_t) std::clamp (f, -129, 1023);
            }
            // Grace notes after the voice's last note end the measure: they stand before
            // its end, where the spacing left room for them.
            if (! graces.empty())
                PlaceGraceNotes (*bar, nullptr, kSlotsPerMeasure - 1, graces, remap, area, space, cellItems);
            graces.clear();
        }
        // Joined items of the staff follow the new slots of their notes, and so do the ends
        // here of spanners stored in earlier measures.
        TCellSave own;
        for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
        {
            if (! inRange (*i) || i->GetStaff() != staff)
                continue;
            if (i->type == ItemType::kBeam)
                FollowBeamParts (static_cast<CBeam&> (*i), 0, remap, own);
            else if (i->type == CLyric::kCode)
            {
                // A syllable follows its note; one without a note of its voice at its time (a
                // lyric line of its own over rests) stands at the column of its time.
                bool onNote = false;
                for (auto* n = items.FirstLive(); n != nullptr && ! onNote; n = items.NextLive (n))
                    onNote = n->type == ItemType::kNote && n->GetStaff() == staff && n->GetVoice() == i->GetVoice()
                             && n->clock == i->clock;
                i->slot = (int16_t) (onNote ? RemapSlot (remap, i->slot, i->GetVoice(), false)
                                            : std::clamp (bar->ClockToSlot (i->clock, false), -129, 1023));
            }
            else
                FollowSpannerEnds (*i, 0, remap, *bar, own);
        }
        FollowCarriedEnds (*this, staff, remap);
        for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
            if (i->type == ItemType::kGuitarFrame && inRange (*i))
                i->slot = (int16_t) std::clamp (bar->ClockToSlot (i->clock, true), -129, 1023);
        if (laidOut == 1)
            for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
                if (i->type == ItemType::kNote || i->type == ItemType::kRest)
                {
                    if (i->type == ItemType::kRest && i->GetStaff() == staff &&
                        static_cast<CRawHead&> (*i).GetIndex() <= 1 && inRange (*i))
                        i->slot = 477;
                    break;
                }
        for (size_t a = 0; a < mainNotes.size(); ++a)
            for (size_t b = a + 1; b < mainNotes.size(); ++b)
            {
                auto& q = *reinterpret_cast<CRawNote*> (items.Data() + mainNotes[a]);
                auto& p = *reinterpret_cast<CRawNote*> (items.Data() + mainNotes[b]);
                if (q.slot == p.slot && q.GetVoice() != p.GetVoice() && q.GetHeadCount() > 0 && p.GetHeadCount() > 0
                    && q.Head (0).GetStaff() == p.Head (0).GetStaff())
                    SeparateColliding (q, p);
            }
    }
    bar->actualLength = keepActual;
    SortItems();
}
} // namespace kantorel
