#include "items/Notation.h"

#include "items/AutoBeam.h"
#include "items/ItemBuffer.h"
#include "items/ItemTypes.h"
#include "items/Note.h"
#include "items/Rest.h"
#include "items/Tie.h"
#include "items/Tuplet.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace kantorel
{
namespace
{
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
    int played = 0;             // played start of the first head, from the range's start
    int end = 0;                // sounding end, from the range's start
    int voice = 0;
    int shortest = 0, longest = 0; // head lengths
    int tripletWindow = 0;         // length of the triplet window the note opens, else 0
    int tripletPart = -1;          // third of the window the note stands on

    CRawNote& Note() { return *reinterpret_cast<CRawNote*> (bytes.data()); }
    const CRawNote& Note() const { return *reinterpret_cast<const CRawNote*> (bytes.data()); }
    int FirstSPos() const { return Note().GetHeadCount() > 0 ? Note().Head (0).sPos : 0; }
};

int BarLength (const TNotateBar& b)
{
    return b.meter.barClocks > 0 ? b.meter.barClocks : TMeter::kWholeClocks;
}

// A measure shorter than its meter is a pickup: its beats count from its end.
int PickupOffset (const TNotateBar& b)
{
    const int full = (int) b.meter.topNum * std::max (1, (int) b.meter.beatClocks);
    return std::max (0, full - BarLength (b));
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

// Whether the cell holds notes or rests of the staff and voice.
bool HoldsVoice (CItemBuffer& cell, int staff, int voice)
{
    for (auto* it = cell.FirstLive(); it != nullptr; it = cell.NextLive (it))
        if ((it->type == ItemType::kNote || it->type == ItemType::kRest) && it->GetStaff() == staff && it->GetVoice() == voice)
            return true;
    return false;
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
    {
        const int off = PickupOffset (bar);
        for (auto [clock, length] : SplitSpanAtBeats (from + off, to + off, bar.meter, true))
            pieces.push_back ({clock - off, length});
    }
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

// Tie items of the voice already in the measure go onto the grid with the notes; one that
// rounds onto the bar line stays on the last grid step of the measure.
bool RoundTies (CItemBuffer& cell, const TNotateBar& bar, int staff, int voice, bool anyVoice)
{
    const int length = BarLength (bar);
    const int g = GridOf (gSettings.grid);
    std::vector<std::vector<uint8_t>> moved;
    for (bool found = true; found;)
    {
        found = false;
        for (auto* it = cell.FirstLive(); it != nullptr && !found; it = cell.NextLive (it))
        {
            if (it->type != 30 || it->GetStaff() != staff || (!anyVoice && it->GetVoice() != voice))
                continue;
            const int clock = std::clamp (RoundToGrid (std::max (0, (int) it->clock)), 0, std::max (0, (length - 1) / g * g));
            if (clock == it->clock)
                continue;
            const auto* bytes = reinterpret_cast<const uint8_t*> (it);
            moved.emplace_back (bytes, bytes + it->GetSize());
            auto* tie = reinterpret_cast<CBarItem*> (moved.back().data());
            tie->clock = (int16_t) clock;
            tie->slot = (int16_t) (clock * 1024 / length);
            cell.RemoveItem (it);
            found = true;
        }
    }
    for (auto& bytes : moved)
        if (!InsertRecord (cell, bytes.data(), (int) bytes.size(), reinterpret_cast<CBarItem*> (bytes.data())->clock))
            return false;
    return true;
}

// Appends the heads (and the marks, while the count allows) of b to the chord a.
void MergeIntoChord (TWork& a, const TWork& b)
{
    const auto& nb = b.Note();
    const int added = std::min<int> (nb.GetHeadCount(), 64 - a.Note().GetHeadCount());
    if (added <= 0)
        return;
    const auto headsAt = [] (const TWork& w) { return CRawNote::kFixedPart + 16 * w.Note().GetHeadCount(); };
    std::vector<uint8_t> heads (b.bytes.begin() + CRawNote::kFixedPart,
                                b.bytes.begin() + CRawNote::kFixedPart + 16 * added);
    std::vector<uint8_t> marks;
    const int markCount = nb.GetMarkCount();
    const int marksFrom = headsAt (b);
    const int marksLength = nb.MarksLength();
    if (a.Note().GetMarkCount() + markCount <= CRawHead::kMaxMarks && marksFrom + marksLength <= (int) b.bytes.size())
        marks.assign (b.bytes.begin() + marksFrom, b.bytes.begin() + marksFrom + marksLength);
    a.bytes.insert (a.bytes.begin() + headsAt (a), heads.begin(), heads.end());
    a.bytes.insert (a.bytes.end(), marks.begin(), marks.end());
    auto& merged = a.Note();
    merged.headCount = (uint8_t) (merged.headCount + added);
    if (!marks.empty())
        merged.SetMarkCount (merged.GetMarkCount() + markCount);
    merged.SetSize ((int) a.bytes.size());
    a.end = std::max (a.end, b.end);
    a.shortest = std::min (a.shortest, b.shortest);
    a.longest = std::max (a.longest, b.longest);
}

// A chord of a very short head beside a long one is played as two voices.
bool PartsAsTwoVoices (const TWork& a, const TWork& b, int g)
{
    return (a.shortest < g / 4 && b.longest > g) || (b.shortest < g / 4 && a.longest > g);
}

// Overlapping notes of the staff go to the first or the second voice: a note joins the
// voice whose last note starts with it, else the first voice that is free by then, else
// (both overlapping by less than a grid step) the one whose last note lies nearest.
void SeparateVoices (std::vector<TWork>& work, int first, int second, int g)
{
    struct TSlot
    {
        bool used = false;
        int start = 0, end = 0, sPos = 0;
        size_t work = 0;
    } slots[2];
    const int voices[2] = {first, second};
    for (size_t i = 0; i < work.size(); ++i)
    {
        auto& w = work[i];
        int chosen = -1;
        for (int k = 0; k < 2 && chosen < 0; ++k)
            if (slots[k].used && slots[k].start == w.start && !PartsAsTwoVoices (work[slots[k].work], w, g))
                chosen = k;
        if (chosen >= 0)
        {
            w.voice = voices[chosen];
            continue;
        }
        for (int k = 0; k < 2 && chosen < 0; ++k)
            if (!slots[k].used || slots[k].end <= w.start)
                chosen = k;
        if (chosen < 0)
        {
            const bool near0 = slots[0].end - w.start < g, near1 = slots[1].end - w.start < g;
            if (near0 && near1)
                chosen = std::abs (slots[0].sPos - w.FirstSPos()) <= std::abs (slots[1].sPos - w.FirstSPos()) ? 0 : 1;
            else
                chosen = 1;
        }
        w.voice = voices[chosen];
        slots[chosen] = {true, w.start, std::max (RoundToGrid (w.end), w.start + g), w.FirstSPos(), i};
    }
}

// The measure of the range that holds a clock (the last for clocks past its end).
int BarOfClock (const std::vector<int>& barStart, int count, int clock)
{
    const auto it = std::upper_bound (barStart.begin() + 1, barStart.begin() + count, clock);
    return (int) (it - (barStart.begin() + 1));
}

constexpr int kEighthWindow = 720;

// A dotted-quarter window of an eighth-based meter may hold triplets when 4, 5 or 7 to 9
// notes start in it (starts rounded to a quarter of the window) and none of them lasts
// longer than half the window; six are plain sixteenths. `local` is the clock of a
// triplet window inside it, `toLocal` turns range clocks into the meter's clocks.
bool EighthWindowHoldsTriplets (const std::vector<TWork>& work, const std::vector<size_t>& voiceWork, size_t n,
                                int local, int toLocal)
{
    const int big = local / kEighthWindow * kEighthWindow, quarter = kEighthWindow / 4;
    auto inside = [&] (const TWork& w)
    {
        const int at = w.played + toLocal + quarter / 2;
        const int rounded = (at >= 0 ? at / quarter : -((-at + quarter - 1) / quarter)) * quarter;
        return rounded >= big && rounded < big + kEighthWindow;
    };
    // Notes run in time order, so the window's notes stand next to each other; at most a
    // few more than nine are looked at on either side.
    size_t from = n;
    while (from > 0 && n - from < 10 && inside (work[voiceWork[from - 1]]))
        --from;
    int notes = 0;
    for (size_t k = from; k < voiceWork.size() && notes <= 9; ++k)
    {
        const TWork& w = work[voiceWork[k]];
        if (!inside (w))
        {
            if (k > n)
                break;
            continue;
        }
        if (2 * (w.end - w.played) > kEighthWindow)
            return false;
        ++notes;
    }
    return notes >= 4 && notes <= 9 && notes != 6;
}

// Three notes evenly in a beat of a simple meter: each start within a quarter of a third
// of its third, none longer than half the beat, nothing else starting in the beat.
void DetectTuplets (std::vector<TWork>& work, const std::vector<size_t>& voiceWork, const TNotateBar* bars,
                    const std::vector<int>& barStart, int count, int g)
{
    for (size_t n = 0; n + 2 < voiceWork.size(); ++n)
    {
        TWork& a = work[voiceWork[n]];
        if (a.tripletPart >= 0)
            continue;
        const int b = BarOfClock (barStart, count, a.played);
        const TMeter& m = bars[b].meter;
        if (m.botNum != 2 && m.botNum != 4 && m.botNum != 8)
            continue;
        // Eighth-based meters look in windows of a dotted quarter for triplets of
        // sixteenths, each over one eighth of the window.
        const bool eighths = m.botNum == 8;
        const int window = eighths ? kEighthWindow / 3 : std::max (1, (int) m.beatClocks);
        if (g >= (eighths ? kEighthWindow : window) || window % 3 != 0)
            continue;
        const int off = PickupOffset (bars[b]);
        const int local = a.played - barStart[(size_t) b] + off;
        const int windowStart = (local + window / 8) / window * window - off + barStart[(size_t) b];
        if (eighths && !EighthWindowHoldsTriplets (work, voiceWork, n, windowStart + off - barStart[(size_t) b], off - barStart[(size_t) b]))
            continue;
        const int third = window / 3, tolerance = third / 4;
        bool even = true;
        for (int k = 0; k < 3 && even; ++k)
        {
            const TWork& w = work[voiceWork[n + (size_t) k]];
            even = std::abs (w.played - (windowStart + k * third)) <= tolerance && w.end - w.played <= window / 2 + tolerance
                   && w.tripletPart < 0;
        }
        if (!even || windowStart < barStart[(size_t) b] || windowStart + window > barStart[(size_t) b + 1])
            continue;
        if (n + 3 < voiceWork.size() && work[voiceWork[n + 3]].played < windowStart + window - tolerance)
            continue;
        for (int k = 0; k < 3; ++k)
        {
            TWork& w = work[voiceWork[n + (size_t) k]];
            w.start = windowStart + k * third;
            w.tripletPart = k;
            w.tripletWindow = window;
        }
        n += 2;
    }
}

// The voices that sound in each measure.
std::vector<int> VoicesPerBar (const std::vector<TWork>& work, const std::vector<int>& barStart, int count)
{
    std::vector<uint8_t> masks ((size_t) count, 0);
    for (const auto& w : work)
        for (int b = BarOfClock (barStart, count, w.start),
                 last = BarOfClock (barStart, count, std::max (w.end, w.start + 1) - 1);
             b <= last; ++b)
            masks[(size_t) b] = (uint8_t) (masks[(size_t) b] | (1u << (w.voice & 7)));
    std::vector<int> out ((size_t) count, 0);
    for (int b = 0; b < count; ++b)
        out[(size_t) b] = __builtin_popcount (masks[(size_t) b]);
    return out;
}

// A note of a quarter or longer without ties takes into its chord the note of the other
// voice that starts with it, has its value and is tied; that voice gets rests there.
bool JoinTiedChordsAcrossVoices (CItemBuffer& cell, const TNotateBar& bar, int staff, int voiceA, int voiceB)
{
    auto tied = [] (const CNote& n)
    {
        for (int h = 0; h < n.GetHeadCount(); ++h)
            if (n.Head (h).TieIn() || n.Head (h).TieOut())
                return true;
        return false;
    };
    for (bool joined = true; joined;)
    {
        joined = false;
        for (auto* a = cell.FirstLive(); a != nullptr && !joined; a = cell.NextLive (a))
        {
            if (a->type != 144 || a->GetStaff() != staff || (a->GetVoice() != voiceA && a->GetVoice() != voiceB))
                continue;
            auto& absorbing = *static_cast<CNote*> (a);
            if (absorbing.GetIndex() > 3 || tied (absorbing))
                continue;
            const int other = a->GetVoice() == voiceA ? voiceB : voiceA;
            for (auto* b = cell.FirstLive(); b != nullptr; b = cell.NextLive (b))
            {
                if (b->type != 144 || b->GetStaff() != staff || b->GetVoice() != other || b->clock != a->clock)
                    continue;
                auto& donor = *static_cast<CNote*> (b);
                if (donor.GetIndex() != absorbing.GetIndex() || donor.GetNumDots() != absorbing.GetNumDots()
                    || !tied (donor) || absorbing.GetHeadCount() + donor.GetHeadCount() > 64)
                    continue;
                // The donor's heads go behind the absorbing note's, before its marks.
                const int added = donor.GetHeadCount();
                const std::vector<uint8_t> heads (donor.Bytes() + CRawNote::kFixedPart,
                                                  donor.Bytes() + CRawNote::kFixedPart + 16 * added);
                const int clock = donor.clock, length = (int) donor.GetDuration();
                const uint8_t* base = cell.Data();
                const auto donorAt = (std::ptrdiff_t) (b->Bytes() - base);
                const auto absorbingAt = (std::ptrdiff_t) (a->Bytes() - base);
                const int oldSize = absorbing.GetSize();
                const int headsEnd = CRawNote::kFixedPart + 16 * absorbing.GetHeadCount();
                auto* grown = static_cast<CNote*> (cell.ResizeItem (a, 16 * added));
                if (grown == nullptr)
                    return false;
                uint8_t* bytes = grown->Bytes();
                std::memmove (bytes + headsEnd + 16 * added, bytes + headsEnd, (size_t) (oldSize - headsEnd));
                std::memcpy (bytes + headsEnd, heads.data(), heads.size());
                grown->headCount = (uint8_t) (grown->headCount + added);
                auto* moved = reinterpret_cast<CBarItem*> (cell.Data() + donorAt + (donorAt > absorbingAt ? 16 * added : 0));
                moved->MarkDeleted();
                grown->UpdateStemDirection (0, bar.Items());
                grown->AfterPaste();
                // The donor's ties now leave from the chord.
                for (auto* t = cell.FirstLive(); t != nullptr; t = cell.NextLive (t))
                    if (t->type == 30 && t->clock == clock && t->GetVoice() == other && t->GetStaff() == staff)
                        t->SetVoice (grown->GetVoice());
                if (!WriteRests (cell, bar, clock, clock + length, staff, other))
                    return false;
                joined = true;
                break;
            }
        }
    }
    return true;
}

// Writes a tie record for each head of the piece, to the next piece.
bool WriteTies (CItemBuffer& cell, CNote& piece, bool sameMeasure, int endSlot, int voices)
{
    CItemArray ties;
    CreateTies (piece, sameMeasure, endSlot, voices, ties, false);
    for (auto* t = ties.FirstLive(); t != nullptr; t = ties.NextLive (t))
    {
        t->SetTransient (false);
        if (!InsertRecord (cell, t, t->GetSize(), piece.clock))
            return false;
    }
    return true;
}
} // namespace

bool WriteRestsInGap (CItemBuffer& cell, const TNotateBar& bar, int from, int to, int staff, int voice)
{
    return WriteRests (cell, bar, from, to, staff, voice);
}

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

void InitNoteFromLength (CNote& note, int clock, int length, int voicesInCell)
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
    if (voicesInCell >= 2)
    {
        note.SetStemUp (note.GetVoice() == 0 || note.GetVoice() == 4);
        return;
    }
    int sum = 0;
    for (int h = 0; h < note.GetHeadCount(); ++h)
        sum += note.Head (h).sPos;
    note.SetStemUp (note.GetHeadCount() == 0 || sum < 0);
}

int NotateRange (TNotateBar* bars, int count, int staff, int voice)
{
    if (bars == nullptr || count <= 0)
        return kNotateOk;
    for (int b = 0; b < count; ++b)
        if (bars[b].cell == nullptr)
            return kNotateFailed;
    voice = std::clamp (voice, 0, 7);
    const int secondVoice = std::min (voice + 1, 7);
    const bool separate = gSettings.allVoices && secondVoice != voice;
    const int g = GridOf (gSettings.grid);

    std::vector<int> barStart ((size_t) count + 1, 0);
    for (int b = 0; b < count; ++b)
        barStart[(size_t) b + 1] = barStart[(size_t) b] + BarLength (bars[b]);
    const int rangeEnd = barStart[(size_t) count];

    // The raw notes taken, rounded to the grid, in time order, the highest first.
    std::vector<TWork> work;
    std::vector<bool> takenFrom ((size_t) count, false);
    for (int b = 0; b < count; ++b)
    {
        auto& cell = *bars[b].cell;
        if (!RoundTies (cell, bars[b], staff, voice, separate))
            return kNotateFailed;
        for (auto* it = cell.FirstLive(); it != nullptr; it = cell.NextLive (it))
        {
            if (it->type != ItemType::kRawNote || it->GetStaff() != staff || (!separate && it->GetVoice() != voice))
                continue;
            auto& raw = *static_cast<CRawNote*> (it);
            if (!gSettings.allRawNotes && !raw.IsSelected())
                continue;
            raw.CBarItem::MarkDeleted();
            takenFrom[(size_t) b] = true;
            raw.FitToRecord();
            if (raw.GetHeadCount() == 0)
                continue;
            TWork w;
            w.voice = voice;
            w.played = barStart[(size_t) b] + raw.clock + raw.Head (0).offsetTime;
            w.start = std::max (0, RoundToGrid (w.played));
            // A note that rounds onto the end of the range stays in its last measure.
            if (w.start >= rangeEnd)
                w.start = std::max (barStart[(size_t) count - 1], (rangeEnd - 1) / g * g);
            int end = w.start;
            w.shortest = 32767;
            for (int h = 0; h < raw.GetHeadCount(); ++h)
            {
                const int length = std::clamp ((int) raw.Head (h).clocks, 0, 32766);
                w.shortest = std::min (w.shortest, length);
                w.longest = std::max (w.longest, length);
                end = std::max (end, barStart[(size_t) b] + raw.clock + raw.Head (h).offsetTime + length);
            }
            w.end = end;
            w.bytes.assign (raw.Bytes(), raw.Bytes() + raw.GetSize());
            work.push_back (std::move (w));
        }
    }
    std::stable_sort (work.begin(), work.end(),
                      [] (const TWork& a, const TWork& b)
                      {
                          if (a.start != b.start)
                              return a.start < b.start;
                          return a.Note().Head (0).pitch > b.Note().Head (0).pitch;
                      });
    // Notes starting together become one chord, unless a very short head beside a long one
    // asks for a voice of its own.
    for (size_t i = 0; i + 1 < work.size();)
    {
        if (work[i + 1].start == work[i].start && !(separate && PartsAsTwoVoices (work[i], work[i + 1], g)))
        {
            MergeIntoChord (work[i], work[i + 1]);
            work.erase (work.begin() + (std::ptrdiff_t) i + 1);
            continue;
        }
        ++i;
    }
    if (separate)
        SeparateVoices (work, voice, secondVoice, g);
    const std::vector<int> voicesInBar = VoicesPerBar (work, barStart, count);

    std::vector<uint8_t> pastEnd ((size_t) count, 0); // voices whose notes cross each bar line
    const int usedVoices[2] = {voice, separate ? secondVoice : -1};
    for (int vv : usedVoices)
    {
        if (vv < 0)
            continue;
        std::vector<size_t> mine;
        for (size_t i = 0; i < work.size(); ++i)
            if (work[i].voice == vv)
                mine.push_back (i);
        if (vv != voice && mine.empty())
            continue;
        if (gSettings.detectTriplets)
            DetectTuplets (work, mine, bars, barStart, count, g);

        auto barOf = [&] (int clock) { return BarOfClock (barStart, count, clock); };
        std::vector<int> covered ((size_t) count, 0); // clock up to which each bar is written
        int prevEnd = -1; // written end of the voice's last note
        for (size_t n = 0; n < mine.size(); ++n)
        {
            auto& w = work[mine[n]];
            if (w.tripletPart == 0 && n + 2 < mine.size())
            {
                // A triplet: its tuplet, then three notes of half the beat each.
                const int b = barOf (w.start);
                auto& cell = *bars[b].cell;
                const int local = w.start - barStart[(size_t) b];
                if (!WriteRests (cell, bars[b], covered[(size_t) b], local, staff, vv))
                    return kNotateFailed;
                std::vector<uint8_t> notes[3];
                CRawHead* group[3];
                for (int k = 0; k < 3; ++k)
                {
                    notes[k] = work[mine[n + (size_t) k]].bytes;
                    auto& note = *reinterpret_cast<CNote*> (notes[k].data());
                    note.SetVoice (vv);
                    InitNoteFromLength (note, local + k * w.tripletWindow / 3, w.tripletWindow / 2,
                                        voicesInBar[(size_t) b]);
                    note.slot = (int16_t) (note.clock * 1024 / BarLength (bars[b]));
                    for (int h = 0; h < note.GetHeadCount(); ++h)
                        note.Head (h).offsetTime = 0;
                    group[k] = &note;
                }
                TTupletGroup summary;
                SummarizeNoteGroup (group, 3, summary);
                alignas (8) uint8_t scratch[CTuplet::kSize] = {};
                auto* tuplet = reinterpret_cast<CTuplet*> (scratch);
                ConstructItemByType (31, tuplet, sizeof (scratch));
                tuplet->InitFromGroup (summary);
                for (int k = 0; k < 3; ++k)
                    if (!InsertRecord (cell, notes[k].data(), (int) notes[k].size(), group[k]->clock))
                        return kNotateFailed;
                // Inserted last, it stands before the first note of its clock.
                if (!InsertRecord (cell, tuplet, tuplet->GetSize(), local))
                    return kNotateFailed;
                covered[(size_t) b] = local + w.tripletWindow;
                prevEnd = w.start + w.tripletWindow;
                n += 2;
                continue;
            }
            int limit = rangeEnd;
            for (size_t k = n + 1; k < mine.size(); ++k)
                if (work[mine[k]].start > w.start)
                {
                    limit = work[mine[k]].start;
                    break;
                }
            // A note played early that rounded just past a one-step gap after the previous
            // note goes back to close it, unless it starts on a beat.
            if (n > 0 && w.start == prevEnd + g && 4 * (w.start - w.played) > g
                && RoundToGrid (w.end) - w.start >= 2 * g)
            {
                const int b = barOf (w.start);
                if ((w.start - barStart[(size_t) b] + PickupOffset (bars[b])) % BeatUnit (bars[b].meter) != 0)
                    w.start -= g;
            }
            int v = std::min (RoundToGrid (w.end), limit);
            if (v <= w.start)
                v = w.start + g;
            // Legato: a gap of less than two grid steps before the next note is closed.
            if (gSettings.fillGaps && limit < rangeEnd && limit > v && limit - v < 2 * g)
                v = limit;
            v = std::min (v, rangeEnd);
            if (v <= w.start)
                continue;
            prevEnd = v;
            for (int b = barOf (w.start), last = barOf (v - 1); b < last; ++b)
                pastEnd[(size_t) b] = (uint8_t) (pastEnd[(size_t) b] | (1u << (vv & 7)));
            // Cut at bar lines, then at beats; every piece is tied to the next.
            std::vector<std::pair<int, int>> all; // absolute clock, length
            for (int b = barOf (w.start), last = barOf (v - 1); b <= last; ++b)
            {
                const int from = std::max (w.start, barStart[(size_t) b]);
                const int to = std::min (v, barStart[(size_t) b + 1]);
                if (from >= to)
                    continue;
                const int off = PickupOffset (bars[b]) - barStart[(size_t) b];
                for (auto [clock, length] : SplitSpanAtBeats (from + off, to + off, bars[b].meter, false))
                    all.push_back ({clock - off, length});
            }
            for (size_t p = 0; p < all.size(); ++p)
            {
                const auto [clock, length] = all[p];
                const int b = barOf (clock);
                auto& cell = *bars[b].cell;
                const int local = clock - barStart[(size_t) b];
                if (!WriteRests (cell, bars[b], covered[(size_t) b], local, staff, vv))
                    return kNotateFailed;
                std::vector<uint8_t> bytes = w.bytes;
                auto& note = *reinterpret_cast<CNote*> (bytes.data());
                note.SetVoice (vv);
                InitNoteFromLength (note, local, length, voicesInBar[(size_t) b]);
                note.slot = (int16_t) (local * 1024 / BarLength (bars[b]));
                for (int h = 0; h < note.GetHeadCount(); ++h)
                {
                    note.Head (h).SetTieIn (p > 0);
                    note.Head (h).SetTieOut (p + 1 < all.size());
                    // The first piece keeps the played time of each head; the rest start on time.
                    const int played = p == 0 ? w.played - w.start + w.Note().Head (h).offsetTime - w.Note().Head (0).offsetTime : 0;
                    note.Head (h).offsetTime = (int16_t) std::clamp (played, -32768, 32767);
                }
                if (!InsertRecord (cell, bytes.data(), (int) bytes.size(), local))
                    return kNotateFailed;
                // Ties go in after their note, so that they stand before it.
                if (p + 1 < all.size())
                {
                    const int nextBar = barOf (all[p + 1].first);
                    const int nextLocal = all[p + 1].first - barStart[(size_t) nextBar];
                    if (!WriteTies (cell, note, nextBar == b, nextLocal * 1024 / BarLength (bars[nextBar]),
                                    voicesInBar[(size_t) b]))
                        return kNotateFailed;
                }
                covered[(size_t) b] = local + length;
            }
        }
        for (int b = 0; b < count; ++b)
        {
            // A measure the voice takes nothing from and gets nothing in keeps the notes
            // and rests it holds, without rests over them.
            if (covered[(size_t) b] == 0 && ! takenFrom[(size_t) b] && HoldsVoice (*bars[b].cell, staff, vv))
                continue;
            if (!WriteRests (*bars[b].cell, bars[b], covered[(size_t) b], BarLength (bars[b]), staff, vv))
                return kNotateFailed;
        }
    }
    for (int b = 0; b < count; ++b)
        bars[b].voicesPastEnd = __builtin_popcount (pastEnd[(size_t) b]);
    if (separate)
        for (int b = 0; b < count; ++b)
            if (!JoinTiedChordsAcrossVoices (*bars[b].cell, bars[b], staff, voice, secondVoice))
                return kNotateFailed;
    if (gSettings.autoBeam)
        for (int b = 0; b < count; ++b)
            for (int vv : usedVoices)
            {
                if (vv < 0)
                    continue;
                BeginAutoBeam (*bars[b].cell, bars[b].meter, true, 0, 0, bars[b].Items());
                if (!AutoBeam ({staff, vv}, 0, 0x7fff))
                    return kNotateFailed;
            }
    return kNotateOk;
}
} // namespace kantorel
