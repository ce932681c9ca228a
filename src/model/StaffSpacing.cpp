#include "model/StaffSpacing.h"

#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/Lyric.h"
#include "items/Note.h"
#include "items/Slur.h"
#include "model/CellItemContext.h"
#include "model/PagePicture.h"
#include "model/Score.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace kantorel
{
namespace
{
// The resolutions besides the score's own zoom at which items keep their room.
constexpr int kSpacingCheckDpi[] = { 150, 300 };

// Whether staff i of the system carries an item of one of the types in any of its measures.
bool HasItemOf (CScore& score, const CLine& line, int i, std::initializer_list<int> types)
{
    auto* track = score.GetTracks().GetAt (i);
    if (track == nullptr)
        return false;
    for (int b = std::max (line.firstBar, 0); b < line.firstBar + line.numBars && b < score.GetBars().Count(); ++b)
        if (auto* cell = track->GetTrkBar (b); cell != nullptr && cell->HasBuffer())
            for (auto* it = cell->Items().FirstLive(); it != nullptr; it = cell->Items().NextLive (it))
                if (std::find (types.begin(), types.end(), (int) it->type) != types.end())
                    return true;
    return false;
}

bool Shown (const CBarItem& item, const CItemContext& ctx)
{
    const auto& ops = item.Ops();
    return !ops.IsDeleted (item) && ops.IsVisible (item, ctx);
}

// The slurs of staff i of a system that run through its syllables go to the other side of
// their notes, as an engraver arches a slur over a verse below; a slur that meets
// syllables there too (verses on both sides) stays where it was.
void KeepSlursOffSyllables (CScore& score, CLine& line, int i)
{
    auto* track = score.GetTracks().GetAt (i);
    if (track == nullptr)
        return;
    const int first = std::max (line.firstBar, 0), end = std::min (line.firstBar + line.numBars, score.GetBars().Count());
    std::vector<TRect> syllables;
    for (int b = first; b < end; ++b)
        if (auto* cell = track->GetTrkBar (b); cell != nullptr && cell->HasBuffer())
        {
            CCellItemContext items;
            line.SetItemFrames (i, b, items);
            for (auto* it = cell->Items().FirstLive(); it != nullptr; it = cell->Items().NextLive (it))
            {
                if (it->type != ItemType::kLyric || !Shown (*it, items))
                    continue;
                TRect r;
                it->Ops().GetBounds (*it, r, items);
                // A slur that passes a syllable closer than a quarter space reads as
                // touching it (and does so at another resolution).
                if (!r.isEmpty())
                    syllables.push_back (r.expanded (0, std::max (1, items.GetSpaceSize() / 4)));
            }
        }
    if (syllables.empty())
        return;
    for (int b = first; b < end; ++b)
    {
        auto* cell = track->GetTrkBar (b);
        if (cell == nullptr || !cell->HasBuffer())
            continue;
        CCellItemContext items;
        line.SetItemFrames (i, b, items);
        for (auto* it = cell->Items().FirstLive(); it != nullptr; it = cell->Items().NextLive (it))
        {
            if (it->type != ItemType::kSlur || it->size < (int) sizeof (CSlur) || !Shown (*it, items))
                continue;
            auto& slur = static_cast<CSlur&> (*it);
            const auto meets = [&]
            {
                return std::any_of (syllables.begin(), syllables.end(),
                                    [&] (const TRect& r) { return slur.TouchesRect (r, items) >= 0; });
            };
            if (!meets())
                continue;
            std::vector<uint8_t> before ((size_t) slur.size);
            std::memcpy (before.data(), &slur, before.size());
            slur.FlipWith (nullptr, nullptr, items);
            cell->PlaceSlur (slur);
            if (meets())
                std::memcpy (&slur, before.data(), before.size());
        }
    }
}
} // namespace

namespace
{
// Calls f (line, staff) for every staff of every system that carries an item of the types.
template <typename F>
void ForStavesWith (CScore& score, std::initializer_list<int> types, F&& f)
{
    for (auto& line : score.GetLines())
        if (auto* arr = line.GetStaffArray())
            for (int i = 0; i < arr->Count(); ++i)
                if (HasItemOf (score, line, i, types))
                    f (line, i);
}

// Staff spaces are whole drawing units, so at another resolution the staves and the
// texts beside them round differently: the room is measured again where pages are
// printed and pictured, and only grows.
template <typename F>
void AtEachCheckResolution (CScore& score, F&& f)
{
    for (const int dpi : kSpacingCheckDpi)
    {
        const TScoreZoomScope zoom (score, ZoomForDpi (dpi));
        f();
    }
}
} // namespace

void SpaceStavesByItems (CScore& score)
{
    if (score.IsScrollView())
        return;
    ForStavesWith (score, {ItemType::kLyric}, [&score] (CLine& line, int i)
    {
        KeepSlursOffSyllables (score, line, i);
        line.AutoSpaceStaff (i);
    });
    // A dynamic between the staves of a part keeps clear of the notes of the staff below.
    ForStavesWith (score, {ItemType::kDynamic}, [] (CLine& line, int i) { line.AutoSpaceStaff (i); });
    AtEachCheckResolution (score, [&score]
    { ForStavesWith (score, {ItemType::kLyric}, [] (CLine& line, int i) { line.AutoSpaceStaff (i); }); });
}

bool NoteReach (CScore& score, const CLine& line, int track, unsigned staves, int& lowest, int& highest)
{
    lowest = highest = std::numeric_limits<int>::min();
    const int first = std::max (line.firstBar, 0), end = std::min (line.firstBar + line.numBars, score.GetBars().Count());
    for (int b = first; b < end; ++b)
        if (auto* cell = score.GetTrkBar (track, b); cell != nullptr && cell->HasBuffer())
        {
            const CCellItemContext items (*cell);
            for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
                if (i->type == ItemType::kNote && (staves & (1u << (i->GetStaff() & 7))) != 0 && i->size >= (int) sizeof (CNote))
                {
                    const auto& note = static_cast<const CNote&> (*i);
                    lowest = std::max (lowest, -50 * note.GetEdgeSPosWithMarks (false, false, items));
                    highest = std::max (highest, 50 * note.GetEdgeSPosWithMarks (true, false, items));
                }
        }
    return lowest != std::numeric_limits<int>::min();
}

bool LowerVersesBelowNotes (CScore& score, CLine& line, int track)
{
    auto* staff = line.GetStaff (track);
    if (staff == nullptr || score.IsScrollView())
        return false;
    // The verses on the staff in this system, the staves their syllables belong to and
    // the largest of their fonts.
    unsigned verses = 0, staves = 0;
    int fontSize = 1;
    const int first = std::max (line.firstBar, 0), end = std::min (line.firstBar + line.numBars, score.GetBars().Count());
    for (int b = first; b < end; ++b)
        if (auto* cell = score.GetTrkBar (track, b); cell != nullptr && cell->HasBuffer())
        {
            const CCellItemContext items (*cell);
            for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
                if (i->type == ItemType::kLyric && i->size >= CLyric::kFixedSize)
                    if (const auto& lyric = static_cast<const CLyric&> (*i); lyric.verse >= 0 && lyric.verse < 8)
                    {
                        verses |= 1u << lyric.verse;
                        staves |= 1u << (i->GetStaff() & 7);
                        fontSize = std::max (fontSize, (int) lyric.EffectiveFont (items).size);
                    }
        }
    if (verses == 0)
        return false;
    int lowest = 0, highest = 0;
    bool moved = false;
    if (NoteReach (score, line, track, staves, lowest, highest))
    {
        // The text's top stands its ascent above the line; it keeps 0.6 space from the notes,
        // and each verse line a line of the font (two spaces at least) below the one before.
        constexpr int kClearance = 60;
        const int space = std::max (1, (int) staff->spaceSize);
        const int ascent = (int) ((int64_t) fontSize * 1200 / 72 * 95 / space);
        const int step = std::max (200, (int) ((int64_t) fontSize * 1200 / 72 * 130 / space));
        int64_t need = lowest + kClearance + ascent;
        for (int v = 0; v < 8; ++v)
            if ((verses & (1u << v)) != 0)
            {
                if (staff->lyricOffsets[v] < need)
                {
                    staff->lyricOffsets[v] = (int16_t) std::min<int64_t> (need, 32767);
                    moved = true;
                }
                need = (int64_t) staff->lyricOffsets[v] + step;
            }
    }
    return line.AutoSpaceStaff (track) || moved;
}

void SpaceStavesWithTexts (CScore& score)
{
    if (score.IsScrollView())
        return;
    // A move measures the largest meeting once; a stack of texts may meet again after it.
    const auto space = [&score]
    {
        ForStavesWith (score, {ItemType::kLyric, ItemType::kText}, [] (CLine& line, int i)
        {
            for (int pass = 0; pass < 12 && line.AutoSpaceStaff (i); ++pass)
                ;
        });
    };
    space();
    AtEachCheckResolution (score, space);
}
} // namespace kantorel
