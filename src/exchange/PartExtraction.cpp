// Part extraction: the track table of a part, the part document built from the full
// score, and the owner of the part documents.

#include "exchange/PartExtraction.h"

#include "items/BarNumber.h"
#include "items/Ending.h"
#include "items/Expression.h"
#include "items/ItemAltered.h"
#include "items/ItemTypes.h"
#include "items/Jumper.h"
#include "items/Note.h"
#include "items/RawHead.h"
#include "items/RawNote.h"
#include "items/Rest.h"
#include "items/Slur.h"
#include "items/Tuplet.h"
#include "items/SymbolItemOps.h"
#include "items/Text.h"
#include "model/CellItemContext.h"
#include "model/Line.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "model/Staff.h"
#include "model/StemTurn.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "settings/AppearancePrefs.h"

#include <algorithm>
#include <array>
#include <limits>

namespace kantorel
{
namespace
{
constexpr int kRehearsalMark = 2;          // the text type of rehearsal marks
constexpr int kPartRehearsalHeight = -700; // hundredths of a space above the middle line

// One row of the extraction table: the full score's track, the voice it keeps and its
// divisi choices.
struct TExtractRow
{
    int source = -1;
    int voice = -1;          // -1 all voices, else the one voice kept
    int divisiType = 0;      // 0 every head, 1 the top head, 2 the bottom head, 3 chosen heads
    uint16_t counts = 0;     // bit c - 1: a passage marked with divisi count c is played
    uint8_t positions = 0;   // bit p: the head p from the top is played (divisi type 3)
    int entry = 0;           // the part's instrument entry
};

// Marks a part document as being built, so that items lay out without their part
// offsets, until every way out.
struct TGeneratingPart
{
    bool saved = Model().generatingPart;
    TGeneratingPart() { Model().generatingPart = true; }
    ~TGeneratingPart() { Model().generatingPart = saved; }
};

// Shows the full score instead of the document when the document is shown.
void ShowFullInstead (CScore& full, const CScore* document)
{
    if (document == nullptr)
        return;
    auto& model = Model();
    if (model.shownScore == document)
    {
        model.shownScore = &full;
        full.SetShownPart (-1);
    }
    if (model.fullScore == document)
        model.fullScore = &full;
}

bool IsVoiceBound (int type)
{
    switch (type)
    {
        case ItemType::kNote:
        case ItemType::kRest:
        case ItemType::kRawNote:
        case ItemType::kBeam:
        case ItemType::kHairpin:
        case ItemType::kGlissando:
        case ItemType::kLyric:
        case ItemType::kSlur:
        case ItemType::kTie:
        case ItemType::kTuplet:
            return true;
        default:
            return false;
    }
}

int StaffCount (const CTrack& track)
{
    return track.trackType >= 0 && track.trackType <= 2 ? track.trackType + 1 : 1;
}

// The records a part keeps of the full score (its alterations and breaks), whose ids
// name the items they belong to.
bool KeepsPartRecord (int type)
{
    return type == ItemType::kItemAltered || type == ItemType::kLineBreak;
}

// Alteration ids for the live items of a measure's own list (beat charts excepted): the
// ids in use are kept, every item without one takes the first free id.
void AssignMeasureAlterIds (CBar& bar)
{
    auto& items = bar.Items();
    uint16_t taken = 0;
    for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
        if (i->type != ItemType::kBeatChart && !KeepsPartRecord (i->type))
            taken = (uint16_t) (taken | (1u << i->GetAlterId()));
    for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
        if (i->type != ItemType::kBeatChart && !KeepsPartRecord (i->type) && i->GetAlterId() == 0)
            for (int id = 1; id <= 15; ++id)
                if ((taken & (1u << id)) == 0)
                {
                    i->SetAlterId (id);
                    taken = (uint16_t) (taken | (1u << id));
                    break;
                }
}

// Whether the divisi rule keeps head h of the note.
bool KeepsHead (const CRawNote& note, int h, const TExtractRow& row, int count)
{
    const int n = note.GetHeadCount();
    if (note.type != ItemType::kNote || row.divisiType == 0)
        return true;
    if (n == 1)
        return count == 0 || (count >= 1 && count <= 10 && (row.counts & (1u << (count - 1))) != 0);
    // The head's place from the top: upper staves first, then higher positions (the
    // order the heads of a note are kept in, whichever way its stem points).
    const auto& head = note.Head (h);
    int fromTop = 0;
    for (int k = 0; k < n; ++k)
    {
        const auto& other = note.Head (k);
        if (k != h && (other.GetStaff() < head.GetStaff() ||
                       (other.GetStaff() == head.GetStaff() &&
                        (other.sPos > head.sPos || (other.sPos == head.sPos && k < h)))))
            ++fromTop;
    }
    switch (row.divisiType)
    {
        case 1: return fromTop == 0;
        case 2: return fromTop == n - 1;
        case 3: return fromTop < 8 && (row.positions & (1u << fromTop)) != 0;
        default: return false;
    }
}

// Moves a note kept from another voice into the row's voice, with the beams, ties,
// slurs and tuplets hung on it.
void MoveNoteToVoice (CTrkBar& cell, CRawNote& note, int voice)
{
    std::vector<CBarItem*> attached;
    const auto add = [&attached] (CBarItem* item)
    {
        if (item != nullptr && std::find (attached.begin(), attached.end(), item) == attached.end())
            attached.push_back (item);
    };
    add (cell.FindBeam (note));
    add (cell.FindTuplet (note));
    add (cell.FindSlurFrom (note));
    add (cell.FindSlurTo (note));
    for (int h = 0; h < note.GetHeadCount(); ++h)
    {
        add (cell.FindTieFrom (note, h));
        add (cell.FindTieTo (note, h));
    }
    for (auto* item : attached)
        item->SetVoice (voice);
    note.SetVoice (voice);
}

// Keeps what one row of the table takes of its track: the voice it selects, the heads
// its divisi choice plays, and the rests that fill the gaps left. Tempo marks and
// system texts go (the measures carry them).
void FilterRow (CTrack& track, const TExtractRow& row)
{
    const int staves = StaffCount (track);
    const bool reshaped = row.voice >= 0 || row.divisiType != 0;
    if (reshaped)
        track.drawFlags = (uint8_t) (track.drawFlags | CTrack::kDrawFillRests);
    int count = 0; // the divisi count the last expression announced
    for (auto& cell : track.Cells())
    {
        if (!cell.HasBuffer())
            continue;
        const CCellItemContext cellItems (cell);
        auto& items = cell.Items();
        // A passage written in voices of its own is not divided by counts.
        bool countsAllowed = row.divisiType != 0;
        int lastClock = -1, lastVoice = -1;
        // Divisi counts announced by the cell's expressions, by clock: an expression
        // counts for the notes from its clock on, whatever their order in the cell.
        std::vector<std::pair<int, int>> announced;
        for (auto* it = items.FirstLive(); it != nullptr; it = items.NextLive (it))
            if (it->GetType() == ItemType::kExpression && it->size >= CExpression::kFixedSize &&
                static_cast<const CExpression&> (*it).unisonType != 0)
                announced.emplace_back (it->clock, static_cast<const CExpression&> (*it).unisonType);
        std::stable_sort (announced.begin(), announced.end(),
                          [] (const auto& x, const auto& y) { return x.first < y.first; });
        size_t nextAnnounced = 0;
        const auto announceUpTo = [&] (int clock)
        {
            for (; nextAnnounced < announced.size() && announced[nextAnnounced].first <= clock; ++nextAnnounced)
                if (countsAllowed)
                    count = announced[nextAnnounced].second;
        };
        for (auto* it = items.FirstLive(); it != nullptr; it = items.NextLive (it))
        {
            const int type = it->GetType();
            if (type == ItemType::kExpression)
                continue;
            if (IsNoteOrRest (type))
                announceUpTo (it->clock);
            if (type == ItemType::kTempo || (type == ItemType::kText && it->size >= (int) sizeof (CText) &&
                                                (static_cast<CText&> (*it).textType == 1 ||
                                                 static_cast<CText&> (*it).textType == 2)))
            {
                it->MarkDeleted();
                continue;
            }
            if (type == ItemType::kNote || type == ItemType::kRest)
            {
                if (it->clock == lastClock && it->GetVoice() != lastVoice && row.divisiType != 0)
                {
                    countsAllowed = false;
                    count = 0;
                }
                lastClock = it->clock;
                lastVoice = it->GetVoice();
            }
            if (type != ItemType::kNote && type != ItemType::kRawNote)
                continue;
            auto& note = static_cast<CRawNote&> (*it);
            const bool otherVoice = row.voice >= 0 && note.GetVoice() != row.voice;
            if (otherVoice && count == 0)
            {
                note.MarkDeleted();
                continue;
            }
            std::vector<bool> keep ((size_t) note.GetHeadCount());
            for (int h = 0; h < note.GetHeadCount(); ++h)
                keep[(size_t) h] = KeepsHead (note, h, row, count);
            if (std::find (keep.begin(), keep.end(), true) == keep.end())
            {
                note.MarkDeleted();
                continue;
            }
            // The heads go out of the record, which then gives their room back to the
            // cell so that the items after it stay where the walk finds them.
            const int held = note.size;
            int removed = 0;
            for (int h = note.GetHeadCount() - 1; h >= 0; --h)
                if (!keep[(size_t) h])
                {
                    note.RemoveHead (h);
                    ++removed;
                }
            if (removed > 0)
            {
                note.size = (int16_t) held;
                it = items.ResizeItem (&note, -16 * removed);
                if (it == nullptr)
                    break;
            }
            auto& kept = static_cast<CRawNote&> (*it);
            if (kept.IsDeleted())
                continue;
            if (otherVoice)
                MoveNoteToVoice (cell, kept, row.voice);
            if (reshaped && type == ItemType::kNote)
                kept.UpdateStemDirection (0, cellItems);
        }
        announceUpTo (std::numeric_limits<int>::max());
        // What is bound to a voice the row does not take goes; the rests of the voice it
        // keeps stand where a single voice's rests stand.
        if (row.voice >= 0)
            for (auto* it = items.FirstLive(); it != nullptr; it = items.NextLive (it))
            {
                if (IsVoiceBound (it->GetType()) && it->GetVoice() != row.voice)
                    it->MarkDeleted();
                else if (it->GetType() == ItemType::kRest && it->size >= (int) sizeof (CRest))
                    static_cast<CRest&> (*it).SetSPos (0);
            }
        cell.Compact();
        if (reshaped)
        {
            cell.UpdateChangedItems();
            uint8_t used = 0;
            for (auto* it = cell.Items().FirstLive(); it != nullptr; it = cell.Items().NextLive (it))
                if (IsNoteOrRest (it->GetType()))
                    used = (uint8_t) (used | (1u << (it->GetVoice() & 7)));
            if (row.voice >= 0)
                used = (uint8_t) (1u << row.voice);
            for (int s = 0; s < staves; ++s)
                for (int v = 0; v < 8; ++v)
                    if ((used & (1u << v)) != 0)
                        cell.FillWithRests ({s, v}, 0, false, true);
        }
        for (auto* it = cell.Items().FirstLive(); it != nullptr; it = cell.Items().NextLive (it))
            if (it->GetType() == ItemType::kNote || it->GetType() == ItemType::kRest)
                cell.ValidateNoteLinks (*it);
    }
}

// Expressions of a measure's own list that apply to every track go into each part
// track's cell of the measure at their clock, and leave the measure.
void SpreadMeasureExpressions (CScore& doc)
{
    for (int b = 0; b < doc.GetBars().Count(); ++b)
    {
        auto& items = doc.GetBars()[b].Items();
        bool moved = false;
        for (auto* it = items.FirstLive(); it != nullptr; it = items.NextLive (it))
        {
            if (it->type != ItemType::kExpression || it->size < CExpression::kFixedSize ||
                !static_cast<const CExpression&> (*it).Flag2 (0x01))
                continue;
            for (auto& track : doc.GetTracks())
                if (auto* cell = track.GetTrkBar (b))
                    if (auto* copy = cell->AddItem (*it))
                        copy->SetVoice (0);
            it->MarkDeleted();
            moved = true;
        }
        if (moved)
        {
            doc.GetBars()[b].CompactItems();
            doc.GetBars()[b].UpdateItemCache();
        }
    }
}

// Multi-measure rests copied from the full score go: their records, their lengths and
// the hiding of the measures under them.
void RemoveMultiRests (CScore& doc)
{
    for (int b = 0; b < doc.GetBars().Count(); ++b)
    {
        auto& bar = doc.GetBars()[b];
        for (int m = b + 1; m < b + bar.multiBarAmount && m < doc.GetBars().Count(); ++m)
            doc.GetBars()[m].SetFlag (CBar::kHidden, false);
        bar.multiBarAmount = 0;
        bar.numMBLineBars = 0;
    }
    for (auto& track : doc.GetTracks())
        for (auto& cell : track.Cells())
        {
            bool any = false;
            for (auto* it = cell.Items().FirstLive(); it != nullptr; it = cell.Items().NextLive (it))
                if (it->type == ItemType::kMultiRest)
                {
                    it->MarkDeleted();
                    any = true;
                }
            if (any)
                cell.Compact();
        }
}

// When the full score numbers its measures, the part's first measure gets a bar number
// if it has none; every bar number takes the document's numbering settings.
void NumberPartBars (const CScore& full, CScore& doc)
{
    bool numbered = false;
    for (const auto& bar : full.GetBars())
        numbered = numbered || const_cast<CBar&> (bar).GetBarNumber() != nullptr;
    if (!numbered || doc.GetBars().IsEmpty())
        return;
    if (doc.GetBars()[0].GetBarNumber() == nullptr)
    {
        alignas (8) std::array<uint8_t, CBarNumber::kSize + 8> bytes {};
        auto& number = *reinterpret_cast<CBarNumber*> (bytes.data());
        number.Init (kUnplacedContext);
        number.font = doc.GetScoreFont (CScore::kBarNumFont);
        doc.GetBars()[0].AddItem (number);
        doc.GetBars()[0].UpdateItemCache();
    }
    const auto& settings = full.GetBarNumberSettings();
    for (auto& bar : doc.GetBars())
        if (auto* item = bar.GetBarNumber(); item != nullptr && item->size >= CBarNumber::kSize)
        {
            auto& number = static_cast<CBarNumber&> (*item);
            number.showType = (uint8_t) juce::jlimit (0, 255, (int) settings.type);
            if (settings.interval > 0)
                number.interval = (int16_t) juce::jlimit (1, 32767, (int) settings.interval);
            if (settings.hOffset != 0)
                number.hOffset = (int16_t) juce::jlimit (-32768, 32767, (int) settings.hOffset);
            if (settings.vOffset != 0)
                number.vOffset = (int16_t) juce::jlimit (-32768, 32767, (int) settings.vOffset);
            if (settings.font.size > 0)
                number.font = settings.font;
            number.numFlags = (uint8_t) ((number.numFlags & ~0x01) | (settings.showEnclosure ? 0x01 : 0));
        }
}

// Endings and navigation marks start at their default heights in a part: endings 300,
// the other marks 100 hundredths of a space above the staff.
void ResetJumpHeights (CScore& doc)
{
    for (auto& bar : doc.GetBars())
        for (auto* it = bar.Items().FirstLive(); it != nullptr; it = bar.Items().NextLive (it))
        {
            if (it->type == ItemType::kEnding && it->size >= CEnding::kSize)
                static_cast<CEnding&> (*it).vOffset = 300;
            else if (it->type == ItemType::kTextJumper && it->size >= CTextJumper::kFixedSize &&
                     static_cast<CTextJumper&> (*it).jumpType < CJumper::kEndRepeat)
                static_cast<CTextJumper&> (*it).textVOffset = 100;
        }
}

// The items above the top staff of a system that endings and navigation marks clear.
bool MarksClear (const CBarItem& item)
{
    switch (item.type)
    {
        case ItemType::kNote:
        case ItemType::kRawNote:
        case ItemType::kRest:
        case ItemType::kBeam:
        case ItemType::kHairpin:
        case ItemType::kDynamic:
        case ItemType::kGlissando:
        case ItemType::kLyric:
        case ItemType::kOttava:
        case ItemType::kSlur:
        case ItemType::kTempo:
        case ItemType::kText:
        case ItemType::kTie:
        case ItemType::kTuplet:
        case ItemType::kGuitarFrame:
        case ItemType::kPageText:
            return true;
        case ItemType::kExpression:
            return item.size >= CExpression::kFixedSize && static_cast<const CExpression&> (item).Flag2 (0x02);
        default:
            return false;
    }
}

// The bounds, in drawing units, of the items of measure b that the marks above the top
// visible staff of its system clear; space becomes that staff's space.
std::vector<TRect> CollisionBounds (CScore& doc, int b, int& space)
{
    std::vector<TRect> rects;
    auto* line = doc.GetBars()[b].GetLine();
    if (line == nullptr || doc.GetBars()[b].GetFlag (CBar::kHidden))
        return rects;
    const int i = line->GetFirstVisibleStaff();
    const auto* staff = line->GetStaff (i);
    if (staff == nullptr)
        return rects;
    CCellItemContext items;
    line->SetItemFrames (i, b, items);
    space = std::max (1, staff->GetSpaceSize (items.GetDrawing(), 0));
    const auto collect = [&rects, &items] (CBarItem& item)
    {
        if (!MarksClear (item) || !item.Ops().IsVisible (item, items))
            return;
        TRect r;
        item.Ops().GetBounds (item, r, items);
        if (r.getWidth() > 0 || r.getHeight() > 0)
            rects.push_back (r);
    };
    doc.GetBars()[b].Items().ForEachLive (collect);
    if (auto* cell = doc.GetTracks()[i].GetTrkBar (b))
        cell->Items().ForEachLive (collect);
    return rects;
}

// How far the box must rise to stand above the rectangles under it (those that share
// its columns and reach above its bottom).
int LargestOverlap (const TRect& box, const std::vector<TRect>& rects)
{
    int most = 0;
    for (const auto& r : rects)
        if (r.getX() < box.getRight() && box.getX() < r.getRight() && r.getY() < box.getBottom())
            most = std::max (most, box.getBottom() - r.getY());
    return most;
}

// Endings and navigation marks of the part rise clear of the music of the top staff
// under them.
void LiftMarksClearOfMusic (CScore& doc)
{
    const int last = doc.GetBars().Count() - 1;
    for (int b = 0; b <= last; ++b)
    {
        auto* line = doc.GetBars()[b].GetLine();
        if (line == nullptr)
            continue;
        // The ending over this measure, over the measures of its span on this system.
        if (auto* item = doc.GetBars()[b].GetEnding(); item != nullptr && item->size >= CEnding::kSize)
        {
            auto& ending = static_cast<CEnding&> (*item);
            if (b + std::max (1, ending.BarCount()) - 1 <= last)
            {
                int space = 1;
                std::vector<TRect> rects;
                const int systemEnd = std::min (last, line->firstBar + line->numBars - 1);
                for (int m = b; m <= std::min (systemEnd, b + std::max (1, ending.BarCount()) - 1); ++m)
                {
                    auto more = CollisionBounds (doc, m, space);
                    rects.insert (rects.end(), more.begin(), more.end());
                }
                CCellItemContext items;
                line->SetItemFrames (line->GetFirstVisibleStaff(), b, items);
                TRect box;
                ending.Ops().GetBounds (ending, box, items);
                box = box.expanded (space, 0);
                if (const int rise = LargestOverlap (box, rects); rise > 0)
                    ending.vOffset = (int16_t) juce::jlimit (-32768, 32767, ending.vOffset + rise * 100 / space);
            }
        }
        // Navigation marks: their box, a space wider and half a space taller each way.
        if (doc.GetBars()[b].GetJumperCount() == 0)
            continue;
        int space = 1;
        const auto rects = CollisionBounds (doc, b, space);
        for (int j = 0; j < doc.GetBars()[b].GetJumperCount(); ++j)
        {
            auto* item = doc.GetBars()[b].GetJumper (j);
            if (item == nullptr || item->type != ItemType::kTextJumper || item->size < CTextJumper::kFixedSize)
                continue;
            auto& mark = static_cast<CTextJumper&> (*item);
            if (mark.jumpType >= CJumper::kEndRepeat)
                continue;
            if (mark.jumpType == CJumper::kCoda && line->firstBar != b)
                mark.textHOffset = 0;
            CCellItemContext items;
            line->SetItemFrames (line->GetFirstVisibleStaff(), b, items);
            TRect box;
            mark.Ops().GetBounds (mark, box, items);
            box = box.expanded (space, space / 2);
            if (const int rise = LargestOverlap (box, rects); rise > 0)
                mark.textVOffset = (int16_t) juce::jlimit (-32768, 32767, mark.textVOffset + rise * 100 / space);
        }
    }
}

// Neighbouring marks line up: an ending followed at once by another on the same system
// and the pair take the higher of the two; a later ending that starts inside a later
// system sets the first one's height there (400 lower); a jump text (To Coda to D.C. al
// Fine) before the end of its system rises to an ending (200 lower) or a coda in the
// next measure.
void AlignMarks (CScore& doc)
{
    const int last = doc.GetBars().Count() - 1;
    const auto endingAt = [&doc] (int b) -> CEnding*
    {
        auto* item = doc.GetBars()[b].GetEnding();
        return item != nullptr && item->size >= CEnding::kSize ? static_cast<CEnding*> (item) : nullptr;
    };
    for (int b = 0; b <= last; ++b)
    {
        auto* line = doc.GetBars()[b].GetLine();
        auto* ending = endingAt (b);
        if (ending == nullptr || line == nullptr)
            continue;
        const int next = b + std::max (1, ending->BarCount());
        if (next > last)
            continue;
        auto* following = endingAt (next);
        auto* nextLine = doc.GetBars()[next].GetLine();
        if (following == nullptr || nextLine == nullptr)
            continue;
        if (nextLine == line)
            ending->vOffset = following->vOffset = std::max (ending->vOffset, following->vOffset);
        else if (nextLine->firstBar != next)
            for (int s = 1; s < 16; ++s)
                ending->lineVOffsets[s] = (int16_t) (following->vOffset - 400);
    }
    for (int b = 0; b < last; ++b)
    {
        auto* line = doc.GetBars()[b].GetLine();
        if (line == nullptr || b == line->firstBar + line->numBars - 1)
            continue;
        int target = std::numeric_limits<int>::min();
        if (auto* ending = endingAt (b + 1))
            target = ending->vOffset - 200;
        for (int j = 0; j < doc.GetBars()[b + 1].GetJumperCount(); ++j)
            if (auto* item = doc.GetBars()[b + 1].GetJumper (j);
                item != nullptr && item->type == ItemType::kTextJumper && item->size >= CTextJumper::kFixedSize &&
                static_cast<CTextJumper*> (item)->jumpType == CJumper::kCoda)
                target = std::max (target, (int) static_cast<CTextJumper*> (item)->textVOffset);
        for (int j = 0; j < doc.GetBars()[b].GetJumperCount(); ++j)
            if (auto* item = doc.GetBars()[b].GetJumper (j);
                item != nullptr && item->type == ItemType::kTextJumper && item->size >= CTextJumper::kFixedSize)
            {
                auto& mark = static_cast<CTextJumper&> (*item);
                if (mark.jumpType >= CJumper::kToCoda && mark.jumpType <= CJumper::kDCalFine && target > mark.textVOffset)
                    mark.textVOffset = (int16_t) juce::jlimit (-32768, 32767, target);
            }
    }
}

// The full score's part alterations, copied with the measures and cells, go to the
// items they alter and leave the part; a note's turns its stem.
void ApplyAlterations (CScore& doc)
{
    // System alterations carry no values any edit writes yet; they are dropped.
    const auto systems = [] (const CItemAltered& a) { return a.alterType == CItemAltered::kSystemKind; };
    for (auto& bar : doc.GetBars())
    {
        ApplyPartAlterations (bar.Items(), systems);
        bar.CompactItems();
        bar.UpdateItemCache();
    }
    for (auto& track : doc.GetTracks())
        for (int b = 0; b < track.Cells().Count(); ++b)
        {
            auto& cell = track.Cells()[b];
            if (!cell.HasBuffer())
                continue;
            // Tempo marks and bar numbers stand in the measure's own list.
            auto& measureItems = doc.GetBars()[b].Items();
            const auto inMeasure = [&measureItems] (const CItemAltered& a)
            {
                if (a.alterType != ItemType::kTempo && a.alterType != ItemType::kBarNumber)
                    return false;
                for (auto* it = measureItems.FirstLive(); it != nullptr; it = measureItems.NextLive (it))
                    if (it->type == a.alterType && it->IsSameVoiceAndAlteration (a))
                    {
                        SymbolOpsOf (it->type).ApplyPartAlteration (*it, &a);
                        break;
                    }
                return true;
            };
            // A note's alteration turns its stem once the list is walked.
            std::vector<CItemAltered> stems;
            const auto elsewhere = [&inMeasure, &stems] (const CItemAltered& a)
            {
                if (a.alterType != ItemType::kNote)
                    return inMeasure (a);
                stems.push_back (a);
                return true;
            };
            if (ApplyPartAlterations (cell.Items(), elsewhere) > 0)
                cell.Compact();
            bool turned = false;
            for (const auto& a : stems)
                if (auto* note = FindAlteredNote (cell.Items(), a))
                {
                    auto& n = static_cast<CNote&> (*note);
                    if (a.values[kNoteHeightKeptValue] != 0 && n.GetStemHeight() != a.values[kNoteStemHeightValue])
                    {
                        n.SetStemHeight (a.values[kNoteStemHeightValue]);
                        n.SetChanged (true);
                        turned = true;
                    }
                    if (a.values[kNoteStemValue] != 0)
                        turned = TurnStem (cell, n, a.values[kNoteStemValue] > 0) || turned;
                }
            if (turned)
                cell.UpdateChangedItems (1);
        }
}

// Slurs and tuplets turned in a view of the part (a slur's part flag, a tuplet's part
// height set in the full score) turn again in the part built afresh, between the part's
// own notes.
void FixPartFlips (CScore& doc)
{
    for (auto& track : doc.GetTracks())
        for (int b = 0; b < track.Cells().Count(); ++b)
        {
            auto& cell = track.Cells()[b];
            if (!cell.HasBuffer())
                continue;
            const CCellItemContext context (cell);
            for (auto* i = cell.Items().FirstLive(); i != nullptr; i = cell.Items().NextLive (i))
                if (i->type == ItemType::kSlur && i->size >= CSlur::kSize)
                    static_cast<CSlur&> (*i).ApplyPartFlip (context);
                else if (i->type == ItemType::kTuplet && i->size >= CTuplet::kSize)
                    static_cast<CTuplet&> (*i).ApplyPartFlip (context);
        }
}
} // namespace

std::vector<juce::String> PartTrackNames (const juce::String& partName, int trackCount)
{
    std::vector<juce::String> names ((size_t) juce::jmax (0, trackCount));
    size_t next = 0;
    juce::String collected;
    for (auto p = partName.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (c == '\n' || c == '&' || c == ',' || c == '\\')
        {
            const auto name = collected.trimEnd();
            if (next < names.size())
                names[next++] = name;
            collected = (c == ',' || c == '&') ? name.dropLastCharacters (1) : juce::String();
        }
        else
            collected += juce::String::charToString (c);
    }
    if (const auto rest = collected.trimEnd(); rest.isNotEmpty())
        while (next < names.size())
            names[next++] = rest;
    for (auto& n : names)
        n = n.substring (0, 63);
    return names;
}

CPartDocuments::~CPartDocuments()
{
    Free();
}

CScore* CPartDocuments::Get (int part) const
{
    return part >= 0 && part < (int) documents.size() ? documents[(size_t) part].get() : nullptr;
}

void CPartDocuments::Remove (int part)
{
    if (auto* doc = Get (part))
    {
        if (doc->GetFullScorePointer() != nullptr)
            ShowFullInstead (*doc->GetFullScorePointer(), doc);
        documents[(size_t) part].reset();
    }
}

void CPartDocuments::Free()
{
    for (int p = 0; p < (int) documents.size(); ++p)
        Remove (p);
    documents.clear();
}

void CPartDocuments::Store (int part, std::unique_ptr<CScore> document)
{
    if ((int) documents.size() <= part)
        documents.resize ((size_t) part + 1);
    documents[(size_t) part] = std::move (document);
}

void TakePartLayout (CScore& doc, const TPartInfo& part)
{
    auto paper = doc.GetPaper();
    paper.width = part.width;
    paper.height = part.height;
    paper.topMargin = part.topMargin;
    paper.bottomMargin = part.bottomMargin;
    paper.leftMargin = part.leftMargin;
    paper.rightMargin = part.rightMargin;
    paper.marginType = part.marginType;
    paper.landScape = part.landScape;
    doc.SetPaper (paper);
    doc.StorePrintPct ((int16_t) (part.scoreSize != 0 ? juce::jlimit (10, 400, (int) part.scoreSize) : 100));
    doc.SetNoteSpacingTable (part.noteSpacing);
    doc.SetEngraver (part.engraver); // the part is laid out with its own settings
    // Systems and pages are broken by the part's own counts.
    doc.SetBarsPerSystem (part.barsPerSystem);
    doc.SetBarsEvenly (part.barsEvenly);
    doc.SetMinBarsPerSystem ((int16_t) juce::jlimit (1, 999, (int) part.minBarsPerSystem));
    doc.SetMaxBarsPerSystem ((int16_t) juce::jlimit (1, 999, (int) part.maxBarsPerSystem));
    doc.SetSystemsPerPage (part.systemsPerPage);
    doc.SetMinSystemsPerPage ((int16_t) juce::jlimit (1, 999, (int) part.minSystemsPerPage));
    doc.SetMaxSystemsPerPage ((int16_t) juce::jlimit (1, 999, (int) part.maxSystemsPerPage));
    doc.SetMultiRests (part.multiRests);
    doc.SetMinMulti ((int16_t) part.minMulti);
    doc.SetMaxMulti ((int16_t) part.maxMulti);
}

bool ExtractParts (CScore& full, CPartDocuments& documents, int partIndex)
{
    TGeneratingPart generating;
    // An earlier document of the part goes first, and is no longer shown.
    documents.Remove (partIndex);
    if (! full.HasPartList() || partIndex < 0 || partIndex >= (int) full.GetParts().size() || full.IsEmpty())
        return false;
    const auto& part = full.GetParts()[(size_t) partIndex];

    // The table: entries whose track identity names no track of the full score are left
    // out; a part without any track left has no document.
    std::vector<TExtractRow> rows;
    for (int e = 0; e < juce::jlimit (0, TPartInfo::kMaxTracks, (int) part.trackCount); ++e)
    {
        const auto& entry = part.tracks[e];
        TExtractRow row;
        for (int t = 0; t < full.GetTracks().Count() && row.source < 0; ++t)
            if (full.GetTracks()[t].uniqueId == entry.trackId)
                row.source = t;
        if (row.source < 0)
            continue;
        row.entry = e;
        row.voice = entry.splitVoices >= 1 && entry.splitVoices <= 8 ? entry.splitVoices - 1 : -1;
        row.divisiType = entry.divisiType;
        for (int c = 0; c < 10; ++c)
            if (entry.unisonType[c] != 0)
                row.counts = (uint16_t) (row.counts | (1u << c));
        for (int p = 0; p < 8; ++p)
            if (entry.diviSelection[p] != 0)
                row.positions = (uint8_t) (row.positions | (1u << p));
        rows.push_back (row);
    }
    if (rows.empty())
        return false;

    auto doc = std::make_unique<CScore>();
    try
    {
        // Alteration ids on the full score's items, so that what is changed in the part
        // finds its item again the next time the part is built.
        for (auto& bar : full.GetBars())
            AssignMeasureAlterIds (bar);
        for (const auto& row : rows)
            for (auto& cell : full.GetTracks()[row.source].Cells())
                for (auto* it = cell.Items().FirstLive(); it != nullptr; it = cell.Items().NextLive (it))
                    if (!KeepsPartRecord (it->type))
                        cell.AssignAlterId (*it);

        doc->SetFullScore (&full);
        doc->StoreFontType (full.GetFontType());
        full.CopyFontSets (*doc);
        doc->SetStoredFonts (full.GetStoredFonts());
        TakePartLayout (*doc, part);
        if (!doc->InitNew ((int) rows.size(), full.GetBars().Count(), false))
            return false;
        // The title page: the full score's blocks and headers, moved by the part's own
        // offsets; the title block takes the part's fonts where it gives them.
        for (int b = 0; b < 4; ++b)
        {
            auto block = full.GetTitleBlock (b);
            if (b == 0)
                for (int f = 0; f < 4; ++f)
                    if (part.titleItems[f].font.size > 0)
                        block.fonts[f] = part.titleItems[f].font;
            if (block.text.isNotEmpty())
            {
                block.xOffset += part.titleItems[b].x;
                block.yOffset += part.titleItems[b].y;
            }
            doc->SetTitleBlock (b, block);
            auto header = full.GetHeaderItem (b);
            header.xOffset += part.headerItems[b].x;
            header.yOffset += part.headerItems[b].y;
            doc->SetHeaderItem (b, header);
        }
        // The part's name at the top of its first page, where the part's own offsets put it;
        // a part of one track shows its name through that track's label instead.
        auto title = full.GetPartTitle();
        title.SetText (rows.size() > 1 ? part.name : juce::String());
        title.xOffset += part.instrumentItems[0].x;
        title.yOffset += part.instrumentItems[0].y;
        doc->SetPartTitle (title);

        // Tracks: copies of their sources, named as the part names its instruments, else
        // from the part's name.
        auto names = PartTrackNames (part.name, (int) rows.size());
        for (size_t i = 0; i < rows.size() && i < names.size(); ++i)
            if (const auto& own = part.trackNames[rows[i].entry]; own.isNotEmpty())
                names[i] = own;
        for (int i = 0; i < (int) rows.size(); ++i)
        {
            auto& track = doc->GetTracks()[i];
            if (!full.GetTracks()[rows[(size_t) i].source].AssignTo (track))
                return false;
            if (names[(size_t) i].isNotEmpty())
                track.SetName (names[(size_t) i]);
            track.drawFlags = (uint8_t) (track.drawFlags | CTrack::kDrawMeters);
            if (rows.size() == 1)
            {
                track.displayFlags = (uint8_t) (track.displayFlags & ~CTrack::kShowName);
                track.staffFlags = (uint8_t) (track.staffFlags | CTrack::kShowPartName);
                if (part.showClefs == 0)
                    track.drawFlags = (uint8_t) (track.drawFlags | CTrack::kHideSingleClefs);
            }
            else
            {
                track.staffFlags = (uint8_t) (track.staffFlags & ~CTrack::kShowPartName);
                track.drawFlags = (uint8_t) (track.drawFlags & ~CTrack::kHideSingleClefs);
            }
            if (part.showKeySigs == 0)
                track.staffFlags = (uint8_t) (track.staffFlags | CTrack::kHideKeySigs);
            track.displayFlags = (uint8_t) (track.displayFlags & ~CTrack::kShowAbbr);
        }
        // Measures: copies of the full score's, without their system breaks; rehearsal
        // marks stand at the part's own height above the staff.
        for (int b = 0; b < full.GetBars().Count(); ++b)
        {
            if (!full.GetBars()[b].AssignTo (doc->GetBars()[b]))
                return false;
            doc->GetBars()[b].lineBreak = doc->GetBars()[b].makeSystem = 0;
            doc->GetBars()[b].SetFlag (CBar::kSplitSystem, false);
            auto& measureItems = doc->GetBars()[b].Items();
            for (auto* i = measureItems.FirstLive(); i != nullptr; i = measureItems.NextLive (i))
                if (i->type == ItemType::kText && static_cast<CText&> (*i).textType == kRehearsalMark)
                    static_cast<CText&> (*i).vOffset = kPartRehearsalHeight;
        }
        NumberPartBars (full, *doc);
        doc->SetLeftEdge (rows.size() > 1 || part.leftEdge || doc->GetTracks()[0].trackType == 1 || doc->GetTracks()[0].trackType == 2);
        doc->Update (TScoreUpdate::Only (TScoreUpdate::kRenumber));
        // Every system's staff of a track takes its track's kind and the clefs and key of
        // the source track's staff in the full score's first system.
        for (auto& line : doc->GetLines())
            for (int i = 0; i < (int) rows.size(); ++i)
                if (auto* staff = line.GetStaff (i))
                {
                    staff->SetTrackType (doc->GetTracks()[i].trackType);
                    if (const auto* from =
                            full.GetLines().IsEmpty() ? nullptr : full.GetLines()[0].GetStaff (rows[(size_t) i].source))
                    {
                        for (int layer = 0; layer < 3; ++layer)
                            staff->SetClefAt (layer, from->GetClef (layer));
                        staff->SetKey (from->GetKey());
                    }
                }
        for (int i = 0; i < (int) rows.size(); ++i)
        {
            FilterRow (doc->GetTracks()[i], rows[(size_t) i]);
            // The part's staff size, in every system.
            doc->GetTracks()[i].SetStaffSize (juce::jlimit (1, 255, (int) part.size), true);
        }
        SpreadMeasureExpressions (*doc);
        RemoveMultiRests (*doc);
        // A part shows transposing instruments transposed, whatever the full score shows.
        if (!full.GetTransposed())
        {
            for (int i = 0; i < (int) rows.size(); ++i)
                if ((doc->GetTracks()[i].displayFlags & CTrack::kTransposed) == 0)
                    doc->SetTrackTransposed (i, true);
            doc->SetTransposed (true);
            doc->Update (TScoreUpdate::Only (TScoreUpdate::kBarStates));
        }
        // Ties, slurs and tuplets take the notes the part kept (moved by the transposition)
        // as their ends again.
        for (auto& track : doc->GetTracks())
            for (auto& cell : track.Cells())
                cell.ReattachSpanners();
        // Several tracks: every track shows its name, and one bracket joins them all.
        if (rows.size() > 1)
        {
            for (auto& track : doc->GetTracks())
                track.displayFlags = (uint8_t) (track.displayFlags | CTrack::kShowName);
            for (auto& line : doc->GetLines())
                line.AddBracket (2, 0, (int) rows.size());
        }
        doc->Update (TScoreUpdate::Measures());
        // Systems: a part of one track starts its first system a little to the right, as
        // far down its page as the full score's first system (below the title blocks it
        // shares); a part of one or two tracks led by a grand or three-staff track keeps
        // its later systems further apart.
        const bool tall = rows.size() < 3 && (doc->GetTracks()[0].trackType == 1 || doc->GetTracks()[0].trackType == 2);
        const int firstDistance = full.GetLines().IsEmpty() ? 0 : (int) full.GetLines()[0].vOffset;
        for (int l = 0; l < doc->GetLines().Count(); ++l)
        {
            auto& line = doc->GetLines()[l];
            line.hOffset = l == 0 && rows.size() == 1 ? 300 : 0;
            line.nameOffset = 0;
            line.vOffset = l == 0 ? firstDistance : tall ? 1400 : 0;
        }
        ResetJumpHeights (*doc);
        doc->TakePartBreaks();
        ApplyAlterations (*doc);
        doc->Update (TScoreUpdate::Measures());
        FixPartFlips (*doc);
        // The page-attached texts and pictures of the full score.
        if (!full.GetPageItems().CopyTo (doc->GetPageItems()))
            return false;
        // Runs of empty measures of the part become multi-measure rests.
        if (part.multiRests)
        {
            doc->Update (TScoreUpdate::Only (TScoreUpdate::kRenumber));
            doc->MakeMultiRests (0, doc->GetBars().Count(), juce::jmax (1, (int) part.minMulti),
                                 juce::jmax (1, (int) part.maxMulti), nullptr);
            doc->Update (TScoreUpdate::Measures());
        }
        // The staves of every page are spaced afresh for the part's music, then the pages
        // are broken by the part's counts.
        doc->RelayoutPages();
        for (auto& page : doc->GetPages())
            page.ResetAndJustify();
        // Each staff keeps the distances between its sub-staves of the source track's staff.
        if (!full.GetLines().IsEmpty())
            for (auto& line : doc->GetLines())
                for (int i = 0; i < (int) rows.size(); ++i)
                    if (auto* staff = line.GetStaff (i))
                        if (const auto* from = full.GetLines()[0].GetStaff (rows[(size_t) i].source))
                            for (int k = 0; k < StaffCount (doc->GetTracks()[i]); ++k)
                                staff->SetDistanceAt (k, from->GetDistanceAt (k));
        for (auto& page : doc->GetPages())
            page.AutoSpaceStaves();
        doc->RelayoutPages();
        LiftMarksClearOfMusic (*doc);
        AlignMarks (*doc);
        if (const auto check = doc->CheckStructure(); check.failed())
            return false;
        doc->SetPrintName (full.GetPrintName() + " - " + part.name);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    documents.Store (partIndex, std::move (doc));
    return true;
}

bool ShowPart (CScore& full, CPartDocuments& documents, int part)
{
    // -1 the full score, -2 the current track's part; others are held to the parts.
    part = full.ResolveShownPart (part);
    if (part < 0 || full.GetPartCount() == 0)
    {
        Model().shownScore = &full;
        Model().fullScore = &full;
        full.SetShownPart (-1);
        return part < 0;
    }
    auto* doc = documents.Get (part);
    if (doc == nullptr && ExtractParts (full, documents, part))
        doc = documents.Get (part);
    auto& model = Model();
    if (doc == nullptr)
    {
        model.shownScore = &full;
        model.fullScore = &full;
        full.SetShownPart (-1);
        return false;
    }
    model.shownScore = doc;
    model.fullScore = &full;
    full.SetShownPart (part);
    return true;
}
} // namespace kantorel
