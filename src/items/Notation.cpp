#include "items/Notation.h"

#include "items/AutoBeam.h"
#include "items/ItemBuffer.h"
#include "items/ItemTypes.h"
#include "items/Note.h"
#include "items/Rest.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace kantorel
{
namespace
{
constexpr int kRawType = 112;
constexpr int kValues[] = {3840, 1920, 960, 480, 240, 120, 60, 30};

TNotationSettings gSettings;

int GridOf (int g)
{
    for (int v : kValues)
        if (v == g)
            return g;
    return 120;
}

struct TWork
{
    std::vector<uint8_t> bytes; // a copy of the raw note
    int start = 0;              // rounded, in clocks from the range's start
    int end = 0;                // sounding end, from the range's start
};

int BarLength (const TNotateBar& b)
{
    return b.meter.barClocks > 0 ? b.meter.barClocks : TMeter::kWholeClocks;
}

// The beat that pieces are cut at: three beats in compound meters, two in 8/8.
int BeatUnit (const TMeter& m)
{
    int beat = std::max (30, (int) m.beatClocks);
    if (m.botNum >= 8 && m.topNum % 3 == 0)
        beat *= 3;
    else if (m.botNum == 8 && m.topNum == 8)
        beat *= 2;
    return beat;
}

// The value index of the largest table value not above the length.
int ValueIndex (int length)
{
    for (int i = 0; i < 8; ++i)
        if (kValues[i] <= length)
            return i;
    return 7;
}

// The lengths from `a` to `v` a note or rest is written in: to the next beat, whole
// beats at once from a beat, and at most a dotted value each.
std::vector<std::pair<int, int>> SplitSpanAtBeats (int a, int v, const TMeter& meter, bool rest)
{
    std::vector<std::pair<int, int>> pieces;
    const int beat = BeatUnit (meter);
    int at = a;
    while (at < v)
    {
        const int nextBeat = (at / beat + 1) * beat;
        int end = std::min (v, nextBeat);
        if (!rest && at % beat == 0 && v - at >= beat)
        {
            end = (v % beat == 0) ? v : at + (v - at) / beat * beat;
            // A length that is one (dotted) value and starts on its own value stays whole.
            const int span = v - at;
            const int c = kValues[ValueIndex (span)];
            if ((span == c || span == c + c / 2 || span == c + c / 2 + c / 4) && at % c == 0)
                end = v;
        }
        // A piece must be one value, dotted at most twice.
        int length = end - at;
        const int c = kValues[ValueIndex (length)];
        const int written = length >= c + c / 2 + c / 4 ? c + c / 2 + c / 4 : length >= c + c / 2 ? c + c / 2 : c;
        if (rest)
            length = c;
        else
            length = std::min (length, written);
        pieces.push_back ({at, length});
        at += length;
    }
    return pieces;
}

bool InsertRecord (CItemBuffer& cell, const void* record, int bytes, int clock)
{
    CBarItem* at = cell.InsertAtClock (clock, bytes);
    if (at == nullptr)
        return false;
    std::memcpy (at, record, (size_t) bytes);
    return true;
}

bool WriteRests (CItemBuffer& cell, const TNotateBar& bar, int from, int to, int staff, int voice)
{
    if (to <= from)
        return true;
    // An empty measure takes one whole rest; gaps take a rest per beat.
    std::vector<std::pair<int, int>> pieces;
    if (from == 0 && to == BarLength (bar))
        pieces.push_back ({0, TMeter::kWholeClocks});
    else
        pieces = SplitSpanAtBeats (from, to, bar.meter, true);
    for (auto [clock, length] : pieces)
    {
        alignas (8) uint8_t scratch[64] = {};
        auto* rest = reinterpret_cast<CRawHead*> (scratch);
        ConstructItemByType (128, rest, sizeof (scratch));
        rest->SetIndex (ValueIndex (length));
        rest->clock = (int16_t) clock;
        rest->slot = (int16_t) (clock * 1024 / BarLength (bar));
        rest->SetStaff (staff);
        rest->SetVoice (voice);
        if (!InsertRecord (cell, rest, rest->GetSize(), clock))
            return false;
    }
    return true;
}
} // namespace

TNotationSettings& NotationSettings()
{
    return gSettings;
}

void NotateSetup (int grid, bool allRawNotes, bool autoBeam, bool singleVoice)
{
    gSettings.grid = GridOf (grid);
    gSettings.allRawNotes = allRawNotes;
    gSettings.autoBeam = autoBeam;
    gSettings.allVoices = !singleVoice;
}

int RoundToGrid (int x)
{
    const int g = GridOf (gSettings.grid);
    const int r = g / 2 - 1;
    const int64_t v = (int64_t) x + r - 1;
    const int64_t q = v >= 0 ? v / g : -((-v + g - 1) / g);
    return (int) (q * g);
}

void InitNoteFromLength (CNote& note, int clock, int length)
{
    // The value table runs with the duration indices: 0 breve ... 7 256th of a breve.
    const int i = length < 30 ? 7 : ValueIndex (length);
    const int c = kValues[i];
    note.type = 144;
    note.SetIndex (i);
    int dots = 0;
    if (length >= c + c / 2)
        dots = (length - (c + c / 2) < c / 4) ? 1 : 2;
    note.SetNumDots (dots);
    note.clock = (int16_t) clock;
    note.SetChanged (true);
    note.SetRhythm (CRawHead::kIsRhythmic, false);
    note.SetStemHeight (0);
    note.flags2 = (uint8_t) (note.flags2 & ~(CBarItem::kDeletedBit | CBarItem::kSelectedBit));
    for (int h = 0; h < note.GetHeadCount(); ++h)
        note.Head (h).SetSelected (false);
    int sum = 0;
    for (int h = 0; h < note.GetHeadCount(); ++h)
        sum += note.Head (h).sPos;
    note.SetStemUp (note.GetHeadCount() == 0 || sum < 0);
}

int NotateRange (TNotateBar* bars, int count, int staff, int voice)
{
    if (bars == nullptr || count <= 0)
        return kNotateOk;
    // Raw notes of the whole range in time order, rounded to the grid.
    std::vector<TWork> work;
    std::vector<int> barStart ((size_t) count + 1, 0);
    for (int b = 0; b < count; ++b)
        barStart[(size_t) b + 1] = barStart[(size_t) b] + BarLength (bars[b]);
    const int rangeEnd = barStart[(size_t) count];
    for (int b = 0; b < count; ++b)
    {
        if (bars[b].cell == nullptr)
            return kNotateFailed;
        auto& cell = *bars[b].cell;
        for (auto* it = cell.FirstLive(); it != nullptr; it = cell.NextLive (it))
        {
            if (it->type != kRawType || it->GetStaff() != staff || it->GetVoice() != voice)
                continue;
            auto& raw = *static_cast<CRawNote*> (it);
            if (!gSettings.allRawNotes && !raw.IsSelected())
                continue;
            if (raw.GetHeadCount() == 0)
            {
                raw.CBarItem::MarkDeleted();
                continue;
            }
            TWork w;
            const int first = raw.clock + raw.Head (0).offsetTime;
            w.start = std::max (0, RoundToGrid (first)) + barStart[(size_t) b];
            int end = w.start;
            for (int h = 0; h < raw.GetHeadCount(); ++h)
            {
                const int length = std::clamp ((int) raw.Head (h).clocks, 0, 32766);
                end = std::max (end, barStart[(size_t) b] + raw.clock + raw.Head (h).offsetTime + length);
            }
            w.end = end;
            w.bytes.assign (raw.Bytes(), raw.Bytes() + raw.GetSize());
            raw.CBarItem::MarkDeleted();
            work.push_back (std::move (w));
        }
    }
    std::stable_sort (work.begin(), work.end(), [] (const TWork& a, const TWork& b) { return a.start < b.start; });
    // Notes starting together become one chord: the heads of the later join the first
    // (notes with marks stay apart and are written one after the other).
    for (size_t i = 0; i + 1 < work.size();)
    {
        auto& a = work[i];
        auto& b = work[i + 1];
        auto& na = *reinterpret_cast<CRawNote*> (a.bytes.data());
        const auto& nb = *reinterpret_cast<const CRawNote*> (b.bytes.data());
        if (b.start == a.start && na.GetMarkCount() == 0 && nb.GetMarkCount() == 0
            && na.GetHeadCount() + nb.GetHeadCount() <= 64)
        {
            const size_t headBytes = (size_t) nb.GetHeadCount() * sizeof (TNoteHead);
            std::vector<uint8_t> heads (b.bytes.begin() + CRawNote::kFixedPart,
                                        b.bytes.begin() + CRawNote::kFixedPart + (std::ptrdiff_t) headBytes);
            const int added = nb.GetHeadCount();
            a.end = std::max (a.end, b.end);
            a.bytes.insert (a.bytes.begin() + CRawNote::kFixedPart
                                + (std::ptrdiff_t) (na.GetHeadCount() * sizeof (TNoteHead)),
                            heads.begin(), heads.end());
            auto& merged = *reinterpret_cast<CRawNote*> (a.bytes.data());
            merged.headCount = (uint8_t) (merged.headCount + added);
            merged.SetSize ((int) a.bytes.size());
            work.erase (work.begin() + (std::ptrdiff_t) i + 1);
            continue;
        }
        ++i;
    }
    const int g = GridOf (gSettings.grid);
    std::vector<int> covered ((size_t) count, 0); // clock up to which each bar is written
    for (size_t i = 0; i < work.size(); ++i)
    {
        auto& w = work[i];
        int limit = rangeEnd;
        for (size_t k = i + 1; k < work.size(); ++k)
            if (work[k].start > w.start)
            {
                limit = work[k].start;
                break;
            }
        int v = std::min (RoundToGrid (w.end), limit);
        if (v <= w.start)
            v = w.start + g;
        v = std::min (v, rangeEnd);
        if (w.start >= rangeEnd)
            continue;
        // Cut at bar lines, then at beats; every piece is tied to the next.
        std::vector<std::pair<int, int>> all; // absolute clock, length
        for (int b = 0; b < count; ++b)
        {
            const int from = std::max (w.start, barStart[(size_t) b]);
            const int to = std::min (v, barStart[(size_t) b + 1]);
            if (from >= to)
                continue;
            for (auto [clock, length] :
                 SplitSpanAtBeats (from - barStart[(size_t) b], to - barStart[(size_t) b], bars[b].meter, false))
                all.push_back ({clock + barStart[(size_t) b], length});
        }
        for (size_t p = 0; p < all.size(); ++p)
        {
            const auto [clock, length] = all[p];
            int b = 0;
            while (b + 1 < count && clock >= barStart[(size_t) b + 1])
                ++b;
            auto& cell = *bars[b].cell;
            const int local = clock - barStart[(size_t) b];
            if (!WriteRests (cell, bars[b], covered[(size_t) b], local, staff, voice))
                return kNotateFailed;
            std::vector<uint8_t> bytes = w.bytes;
            auto& note = *reinterpret_cast<CNote*> (bytes.data());
            InitNoteFromLength (note, local, length);
            note.slot = (int16_t) (local * 1024 / BarLength (bars[b]));
            for (int h = 0; h < note.GetHeadCount(); ++h)
            {
                note.Head (h).SetTieIn (p > 0);
                note.Head (h).SetTieOut (p + 1 < all.size());
                note.Head (h).offsetTime = 0;
            }
            if (!InsertRecord (cell, bytes.data(), (int) bytes.size(), local))
                return kNotateFailed;
            covered[(size_t) b] = local + length;
        }
    }
    for (int b = 0; b < count; ++b)
    {
        if (!WriteRests (*bars[b].cell, bars[b], covered[(size_t) b], BarLength (bars[b]), staff, voice))
            return kNotateFailed;
        if (gSettings.autoBeam)
        {
            BeginAutoBeam (*bars[b].cell, bars[b].meter, true, 0, 0);
            if (!AutoBeam ({staff, voice}, 0, 0x7fff))
                return kNotateFailed;
        }
    }
    return kNotateOk;
}
} // namespace kantorel
