// Vertical collision avoidance of the symbols of a cell: dynamics, hairpins, texts, page
// texts, tempo marks, symbols, chord frames and expressions move away from the notes,
// rests and beams they would overlap.

#include "items/Beam.h"
#include "items/Dynamic.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/RawNote.h"
#include "items/TieType.h"
#include "model/CellItemContext.h"
#include "model/Line.h"
#include "model/Page.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "model/UndoEntry.h"
#include "settings/AppearancePrefs.h"

#include <array>
#include <optional>
#include <set>
#include <vector>

namespace kantorel
{
namespace
{
constexpr int kStep = 25;        // hundredths of a space per move
constexpr int kMaxMoves = 16;    // per obstacle
constexpr int kMaxBeamMoves = 256;
constexpr int kMaxSpan = 64;     // measures an item is followed into
constexpr int kMaxOutline = 16;

bool IsObstacle (int type)
{
    return type == ItemType::kNote || type == ItemType::kRest || type == ItemType::kRawNote;
}

bool IsTieLike (int type)
{
    return type == ItemType::kTie || type == ItemType::kSlur || type == ItemType::kTuplet ||
           type == ItemType::kGlissando || type == ItemType::kBend;
}

// The symbols that make way: those that can be aligned (visible ones of their kinds).
bool Repellable (const CBarItem& item, const CItemContext& ctx)
{
    return item.Ops().CanAlign (item, ctx);
}

// Items with a repel offset of their own move that; symbols and chord frames have none
// and move their own offset.
void MoveBy (CBarItem& item, int dy)
{
    if (item.Ops().CanRepel (item))
        item.Ops().AddRepelOffset (item, dy);
    else
        item.Ops().MoveTextBy (item, 0, dy);
}

// Two convex outlines (points in order) share a point: no edge of either separates them.
bool OutlinesIntersect (const TPoint* a, int na, const TPoint* b, int nb)
{
    if (na <= 0 || nb <= 0)
        return false;
    const auto separated = [] (const TPoint* p, int np, const TPoint* q, int nq) {
        for (int i = 0; i < np; ++i)
        {
            const TPoint& p0 = p[i];
            const TPoint& p1 = p[(i + 1) % np];
            const int64_t nx = (int64_t) p1.y - p0.y, ny = (int64_t) p0.x - p1.x;
            if (nx == 0 && ny == 0)
                continue;
            int64_t minP = INT64_MAX, maxP = INT64_MIN, minQ = INT64_MAX, maxQ = INT64_MIN;
            for (int k = 0; k < np; ++k)
            {
                const int64_t d = nx * p[k].x + ny * p[k].y;
                minP = std::min (minP, d);
                maxP = std::max (maxP, d);
            }
            for (int k = 0; k < nq; ++k)
            {
                const int64_t d = nx * q[k].x + ny * q[k].y;
                minQ = std::min (minQ, d);
                maxQ = std::max (maxQ, d);
            }
            if (maxP < minQ || maxQ < minP)
                return true;
        }
        return false;
    };
    // The boxes first: a flat outline (all points on a line) has no separating edge of
    // its own.
    const auto box = [] (const TPoint* p, int n) {
        int x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
        for (int i = 1; i < n; ++i)
        {
            x0 = std::min (x0, p[i].x);
            x1 = std::max (x1, p[i].x);
            y0 = std::min (y0, p[i].y);
            y1 = std::max (y1, p[i].y);
        }
        return std::array<int, 4>{x0, y0, x1, y1};
    };
    const auto ba = box (a, na), bb = box (b, nb);
    if (ba[2] < bb[0] || bb[2] < ba[0] || ba[3] < bb[1] || bb[3] < ba[1])
        return false;
    return !separated (a, na, b, nb) && !separated (b, nb, a, na);
}

int OutlineOf (const CBarItem& item, std::array<TPoint, kMaxOutline>& points, const CItemContext& ctx)
{
    return std::clamp (item.Ops().GetOutline (item, points.data(), ctx), 0, kMaxOutline);
}

// The y of the note's beam at the note's slot, when the note is beamed on the staff.
bool BeamLineAt (CTrkBar& cell, const CBarItem& note, int staff, int& y, const CItemContext& ctx)
{
    if (note.type == ItemType::kRest || !static_cast<const CRawHead&> (note).HasRhythm (CRawHead::kHasBeam))
        return false;
    CTrkBar* beamCell = nullptr;
    auto* beam = cell.FindBeam (note, &beamCell);
    if (beam == nullptr || beam->type != ItemType::kBeam || beam->GetStaff() != staff)
        return false;
    if (beamCell == nullptr)
        beamCell = &cell;
    const int x = ctx.SlotToX (note.slot);
    y = CBeam::LineY (static_cast<const CBeam&> (*beam).GetSegmentEnds (0, ctx), x);
    return true;
}
} // namespace

bool CTrkBar::RepelsAfterMoving (int type)
{
    switch (type)
    {
        case ItemType::kNote:
        case ItemType::kRawNote:
        case ItemType::kRest:
        case ItemType::kBeam:
        case ItemType::kHairpin:
        case ItemType::kGlissando:
        case ItemType::kLyric:
        case ItemType::kSlur:
        case ItemType::kTie:
        case ItemType::kTuplet:
            return Prefs().Collisions;
        default:
            return false;
    }
}

void CTrkBar::RepelItem (CBarItem& item)
{
    if (!Prefs().Collisions || !items.HasBuffer() || item.type == ItemType::kTuplet)
        return;
    // The item is measured in its own cell's context while it moves; obstacles of later
    // cells in theirs.
    const CCellItemContext own (*this);
    if (!Repellable (item, own))
        return;
    const int space = std::max (1, own.GetSpaceSize());
    const auto rawBounds = [&] {
        TRect r;
        item.Ops().GetBounds (item, r, own);
        return r;
    };
    const auto grown = [&] { return rawBounds().expanded (0, space); };
    const bool text = item.type == ItemType::kText || item.type == ItemType::kPageText;
    TRect bounds = text ? grown() : rawBounds();
    if (bounds.isEmpty())
        return;
    int step = 0;
    if (IsTieLike (item.type))
        step = static_cast<const CTieType&> (item).IsAbove() ? -kStep : kStep;
    else
        step = bounds.getY() > own.GetStaffMiddleY() ? kStep : -kStep;
    const bool up = step < 0;
    const bool hairpin = item.type == ItemType::kHairpin;
    auto* dynamic = item.type == CDynamic::kType ? static_cast<CDynamic*> (&item) : nullptr;
    const int staff = item.GetStaff();
    const int lowerBy = (space * 32 + 49) / 100;

    // The notes and rests of this cell and of the cells the item spans, in order.
    const int span = std::clamp (item.Ops().GetBarSpan (item, own), 0, kMaxSpan);
    for (int d = 0; d <= span; ++d)
    {
        CTrkBar* cell = d == 0 ? this : Neighbour (d);
        if (cell == nullptr || !cell->HasBuffer())
            break;
        for (auto* o = cell->Items().FirstLive(); o != nullptr; o = cell->Items().NextLive (o))
        {
            if (!IsObstacle (o->type) || o == &item)
                continue;
            // The obstacle's geometry in its own cell's context.
            std::optional<CCellItemContext> other;
            if (d != 0)
                other.emplace (*cell);
            const CItemContext& obstacle = other ? *other : own;
            // A dynamic under a note of its slot stands clear of a stem that points down.
            if (dynamic != nullptr && d == 0 && o->type != ItemType::kRest && o->slot == item.slot)
            {
                const uint8_t stemDown = static_cast<const CRawNote&> (*o).IsStemUp() ? 0 : 1;
                if (dynamic->unshifted != stemDown)
                {
                    dynamic->unshifted = stemDown;
                    bounds = rawBounds();
                }
            }
            TRect box;
            o->Ops().GetBounds (*o, box, obstacle);
            if (box.isEmpty() || box.getRight() < bounds.getX() || box.getX() > bounds.getRight())
                continue;
            int line = 0;
            const bool beamed = BeamLineAt (*cell, *o, staff, line, obstacle);
            std::array<TPoint, kMaxOutline> noteOutline{};
            const int noteCorners = hairpin ? OutlineOf (*o, noteOutline, obstacle) : 0;
            // Moves the item one step and measures it again in its own context.
            const auto move = [&] (bool grow) {
                MoveBy (item, step);
                bounds = grow ? grown() : rawBounds();
            };
            if (beamed)
            {
                if (up)
                {
                    line += lowerBy;
                    for (int m = 0; m < kMaxBeamMoves && bounds.getBottom() >= line; ++m)
                        move (false);
                }
                else if (line >= bounds.getY())
                {
                    for (int m = 0; m < kMaxBeamMoves && line >= bounds.getY(); ++m)
                        move (true);
                    move (true);
                }
            }
            const auto overlaps = [&] {
                if (!hairpin)
                    return o->Ops().OverlapsRect (*o, bounds, obstacle);
                // The hairpin's outline in its own cell.
                std::array<TPoint, kMaxOutline> wedge{};
                const int n = OutlineOf (item, wedge, own);
                return OutlinesIntersect (wedge.data(), n, noteOutline.data(), noteCorners);
            };
            for (int m = 0; m < kMaxMoves && overlaps(); ++m)
                move (!hairpin);
        }
    }
}

bool CTrkBar::RepelItems (bool spaceStaves)
{
    if (!Prefs().Collisions || score == nullptr || score->IsScrollView() || !items.HasBuffer())
        return false;
    // Back over the preceding cells that are still marked.
    CTrkBar* first = this;
    while (first->GetIndex() >= 1)
    {
        CTrkBar* previous = first->Neighbour (-1);
        if (previous == nullptr || previous->workByte == 0)
            break;
        first = previous;
    }
    auto* task = score->GetRunningEntry();
    bool moved = false;
    std::vector<CBarItem*> symbols;
    std::vector<TRect> before;
    for (int b = first->GetIndex(); b <= GetIndex(); ++b)
    {
        CTrkBar* cell = b == GetIndex() ? this : Neighbour (b - GetIndex());
        if (cell == nullptr || !cell->HasBuffer())
            continue;
        // A save copies the buffer and leaves the live one in place: pointers stay valid.
        if (task != nullptr)
            task->SaveTrackBar (cell->track, cell->GetIndex());
        symbols.clear();
        before.clear();
        {
            const CCellItemContext scope (*cell);
            for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
                if (Repellable (*i, scope))
                {
                    TRect r;
                    i->Ops().GetBounds (*i, r, scope);
                    before.push_back (r);
                    i->Ops().ResetRepelOffset (*i);
                    symbols.push_back (i);
                }
        }
        // Moving an offset changes no buffer: the pointers stay valid.
        for (auto* i : symbols)
            cell->RepelItem (*i);
        const CCellItemContext scope (*cell);
        for (size_t k = 0; k < symbols.size() && !moved; ++k)
        {
            TRect r;
            symbols[k]->Ops().GetBounds (*symbols[k], r, scope);
            moved = r != before[k];
        }
    }
    // The staves make room for symbols that moved; nothing moved, nothing to space.
    if (moved && spaceStaves)
        if (auto* line = GetLine(); line != nullptr)
            if (auto* page = score->GetPage (line->GetPageIndex()))
                page->AutoSpaceStaves();
    return moved;
}

void RepelItemsInRange (CScore& score, int firstTrack, int lastTrack, int firstBar, int lastBar)
{
    if (!Prefs().Collisions || score.IsScrollView())
        return;
    std::set<int> pages;
    lastTrack = std::min (lastTrack, score.GetTracks().Count() - 1);
    lastBar = std::min (lastBar, score.GetBars().Count() - 1);
    for (int t = std::max (firstTrack, 0); t <= lastTrack; ++t)
        for (int b = std::max (firstBar, 0); b <= lastBar; ++b)
            if (auto* cell = score.GetTrkBar (t, b); cell != nullptr && cell->RepelItems (false))
                if (auto* line = cell->GetLine())
                    pages.insert (line->GetPageIndex());
    for (int p : pages)
        if (auto* page = score.GetPage (p))
            page->AutoSpaceStaves();
}
} // namespace kantorel
