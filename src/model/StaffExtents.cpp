// Vertical extents of staves with their items: the frames items measure themselves in,
// the extent of a staff, automatic spacing of a staff against its neighbours, hiding of
// empty staves and the pass that moves colliding items apart.

#include "model/CellItemContext.h"
#include "items/DrawContext.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "model/ScoreViewer.h"

#include "items/Expression.h"
#include "items/RawHead.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/Tempo.h"
#include "items/Text.h"

#include <algorithm>

namespace kantorel
{
namespace
{

// Page units to drawing units at the score size and zoom of the score (as the staves do).
float ToView (const CScore& s, float v) { return PageToView (&s, v); }
int ToViewI (const CScore& s, int v) { return (int) ToView (s, (float) v); }
int ToPage (const CScore& s, int v)
{
    const float one = ToView (s, 1.0f);
    return one > 0.0f ? (int) ((float) v / one + 0.5f) : 0;
}

bool IsMidiEvent (int type) { return type >= 170 && type <= 175; }

// Expressions that print their text take room next to the staff.
bool ExpressionAvoids (const CBarItem& item)
{
    return item.type == CExpression::kType && static_cast<const CExpression&> (item).Flag2 (0x02);
}

// Cell items that count for the extent of a staff.
bool CountsForExtent (const CBarItem& item)
{
    switch (item.type)
    {
        case 12: case 16: case 19: case 20: case 21: case 24: case 25: case 27: case 28: case 29: case 30: case 31:
        case 40: case 144: case 128: case 112:
            return true;
        default:
            return ExpressionAvoids (item);
    }
}

// Cell items that count for the spacing of the sub-staves of one track.
bool CountsForSubStaves (const CBarItem& item)
{
    switch (item.type)
    {
        case 12: case 16: case 19: case 20: case 24: case 25: case 27: case 28: case 29: case 31: case 40: case 144:
            return true;
        default:
            return ExpressionAvoids (item);
    }
}

// Measure-wide items that count for the first visible staff (bar numbers, texts,
// expressions, jumps with their signs and texts, shown tempo marks).
bool CountsForSystemTop (const CBarItem& item)
{
    switch (item.type)
    {
        case 10: case 12: case 29: case 37: case 48: case 49:
            return true;
        case 28:
        {
            const auto& t = static_cast<const CTempo&> (item);
            return t.Has (CTempo::kShowText) || t.Has (CTempo::kShowMetro);
        }
        default:
            return false;
    }
}

bool LiveVisible (const CBarItem& item, const CItemContext& ctx)
{
    const auto& ops = item.Ops();
    return !ops.IsDeleted (item) && ops.IsVisible (item, ctx);
}

bool Bounds (const CBarItem& item, TRect& r, const CItemContext& ctx)
{
    // A boxed text keeps its box clear, not only its letters.
    if (item.type == ItemType::kText)
        r = static_cast<const CText&> (item).DrawnBounds (ctx);
    else
        item.Ops().GetBounds (item, r, ctx);
    return r.getWidth() > 0 || r.getHeight() > 0;
}

// The largest amount by which a rectangle of upper reaches below the top of an
// intersecting rectangle of lower.
int LargestOverlap (const std::vector<TRect>& upper, const std::vector<TRect>& lower)
{
    int g = 0;
    for (const auto& a : upper)
        for (const auto& b : lower)
            if (a.intersects (b))
                g = std::max (g, a.getBottom() - b.getY());
    return g;
}

std::vector<TRect> Grown (std::vector<TRect> rects, int above, int below)
{
    for (auto& r : rects)
        r = r.withTop (r.getY() - above).withBottom (r.getBottom() + below);
    return rects;
}
} // namespace

void CLine::SetItemFrames (int i, int b, CCellItemContext& items)
{
    // The view's options stay those the caller gave the context.
    const TDrawContext view = items.drawing;
    auto* arr = GetStaffArray();
    if (score == nullptr || arr == nullptr || i < 0 || i >= arr->Count())
    {
        items.SetPlaces ({nullptr, nullptr, this, nullptr, nullptr, score}, view);
        return;
    }
    auto& s = *score;
    auto* staff = &(*arr)[i];
    auto* track = s.GetTracks().GetAt (i);
    CBar* bar = s.GetBars().GetAt (b);
    if (bar == nullptr)
        bar = s.GetBars().GetAt (firstBar);
    if (bar == nullptr || track == nullptr)
    {
        items.SetPlaces ({nullptr, bar, this, staff, track, score}, view);
        return;
    }
    // The staff of this system, even where the measure's own system is not yet this one.
    items.SetPlaces ({track->GetTrkBar (bar->GetIndex()), bar, this, staff, track, score}, view);
}

int CLine::GetStaffExtent (int i, std::vector<TRect>& rects, int& top, int& bottom)
{
    rects.clear();
    auto* arr = GetStaffArray();
    if (score == nullptr || arr == nullptr || i < 0 || i >= arr->Count())
    {
        top = bottom = 0;
        return 0;
    }
    auto& s = *score;
    CCellItemContext items;
    SetItemFrames (i, firstBar, items);
    const TStaffFrame at = items.GetDrawing();
    const CStaff& st = (*arr)[i];
    const int first = GetFirstVisibleStaff();
    const int last = GetLastVisibleStaff();
    const int lineTop = st.GetTopY (at, 0);
    const int lineBottom = st.GetBottomY (at, -1);
    const auto& eng = s.GetEngraver();
    top = lineTop - ToViewI (s, (i == first ? eng.systemSpace : eng.staffSpace) / 2);
    bottom = lineBottom + ToViewI (s, (i == last ? eng.systemSpace : eng.staffSpace) / 2);
    rects.push_back (
        TRect (st.GetLeftX (at), lineTop, std::max (1, st.GetWidth (at)), std::max (1, lineBottom - lineTop)));
    const auto add = [&] (const TRect& r)
    {
        rects.push_back (r);
        top = std::min (top, r.getY());
        bottom = std::max (bottom, r.getBottom());
    };
    const int end = std::min (firstBar + numBars, s.GetBars().Count());
    auto* track = s.GetTracks().GetAt (i);
    for (int b = std::max (firstBar, 0); b < end; ++b)
    {
        SetItemFrames (i, b, items);
        TRect r;
        if (i == first)
            s.GetBars()[b].Items().ForEachLive (
                [&] (CBarItem& item)
                {
                    if (CountsForSystemTop (item) && LiveVisible (item, items) && Bounds (item, r, items))
                        add (r);
                });
        if (!st.IsVisible() || track == nullptr)
            continue;
        if (auto* cell = track->GetTrkBar (b))
            cell->Items().ForEachLive (
                [&] (CBarItem& item)
                {
                    if (CountsForExtent (item) && LiveVisible (item, items) && Bounds (item, r, items))
                        add (r);
                });
    }
    return bottom;
}

namespace
{
// Spaces the sub-staves of a grand staff or three-staff track apart where their items meet;
// true when a distance changed.
bool SpaceSubStaves (CLine& line, int i)
{
    auto* arr = line.GetStaffArray();
    auto* s = line.score;
    CStaff& st = (*arr)[i];
    const int subs = st.GetSubStaffCount();
    auto* track = s->GetTracks().GetAt (i);
    if (subs < 2 || track == nullptr)
        return false;
    bool changed = false;
    const int end = std::min (line.firstBar + line.numBars, s->GetBars().Count());
    for (int pass = 0; pass < 4; ++pass)
    {
        std::vector<std::vector<TRect>> lists ((size_t) subs);
        CCellItemContext items;
        line.SetItemFrames (i, line.firstBar, items);
        const TStaffFrame at = items.GetDrawing();
        for (int k = 0; k < subs; ++k)
        {
            const int sp = st.GetSpaceSize (at, k);
            const int t = st.GetTopY (at, k), bt = st.GetBottomY (at, k);
            lists[(size_t) k].push_back (
                TRect (st.GetLeftX (at), t - sp / 2, std::max (1, st.GetWidth (at)), bt - t + sp));
        }
        for (int b = std::max (line.firstBar, 0); b < end; ++b)
        {
            auto* cell = track->GetTrkBar (b);
            if (cell == nullptr)
                continue;
            line.SetItemFrames (i, b, items);
            cell->Items().ForEachLive (
                [&] (CBarItem& item)
                {
                    TRect r;
                    const int k = item.Ops().GetStaff (item);
                    if (k < 0 || k >= subs || !CountsForSubStaves (item) || !LiveVisible (item, items) || !Bounds (item, r, items))
                        return;
                    const int sp = st.GetSpaceSize (at, k);
                    lists[(size_t) k].push_back (r.withTop (r.getY() - sp).withBottom (r.getBottom() + sp));
                });
        }
        bool passChanged = false;
        for (int k = 0; k + 1 < subs; ++k)
        {
            const int g = LargestOverlap (lists[(size_t) k], lists[(size_t) k + 1]);
            const int add = g > 0 ? ToPage (*s, g) : 0;
            if (add > 0)
            {
                st.repel[k + 1] += add;
                passChanged = true;
            }
        }
        if (!passChanged)
            break;
        changed = true;
        line.CalcStaffPositions();
    }
    return changed;
}
} // namespace

bool CLine::AutoSpaceStaff (int i)
{
    auto* arr = GetStaffArray();
    if (score == nullptr || arr == nullptr || i < 0 || i >= arr->Count() || !(*arr)[i].IsVisible())
        return false;
    auto& s = *score;
    bool changed = false;
    const auto rectsOf = [&] (int staff, std::vector<TRect>& out)
    {
        int t = 0, b = 0;
        CStaff& st = (*arr)[staff];
        GetStaffExtent (staff, out, t, b);
        // A locked staff keeps the rectangles stored with it besides its lines.
        if (st.GetFlagA (CStaff::kLockedBit))
        {
            out.resize (std::min<size_t> (out.size(), 1));
            out.insert (out.end(), st.collisionRects.begin(), st.collisionRects.end());
        }
    };
    CStaff& st = (*arr)[i];
    if (!st.GetFlagA (CStaff::kLockedBit) && st.GetSubStaffCount() > 1)
        changed = SpaceSubStaves (*this, i) || changed;

    const int first = GetFirstVisibleStaff();
    const int last = GetLastVisibleStaff();
    CPage* page = GetPage();
    CLine* prevLine = (!firstOnPage && GetIndex() > 0) ? s.GetLines().GetAt (GetIndex() - 1) : nullptr;
    CLine* nextLine = (!lastOnPage && GetIndex() + 1 < s.GetLines().Count()) ? s.GetLines().GetAt (GetIndex() + 1) : nullptr;

    // Against the staff above.
    std::vector<TRect> mine, above;
    rectsOf (i, mine);
    if (i != first)
    {
        int p = i - 1;
        while (p >= 0 && !(*arr)[p].IsVisible())
            --p;
        if (p >= 0)
            rectsOf (p, above);
    }
    else if (prevLine != nullptr && prevLine->GetStaffArray() != nullptr)
    {
        int t = 0, b = 0;
        prevLine->GetStaffExtent (prevLine->GetLastVisibleStaff(), above, t, b);
    }
    else if (firstOnPage && page != nullptr)
    {
        if (const TRect title = page->GetTitleBlockRect (0); !title.isEmpty())
            above.push_back (title);
    }
    CCellItemContext items;
    SetItemFrames (i, firstBar, items);
    const TStaffFrame at = items.GetDrawing();
    const int half = st.GetSpaceSize (at, 0) / 2;
    if (const int g = LargestOverlap (Grown (above, half, half), mine); g > 0)
    {
        const int add = std::max (1, ToPage (s, g));
        if (i == first)
            repel += add;
        else
            st.repel[0] += add;
        changed = true;
        CalcStaffPositions();
        rectsOf (i, mine);
    }

    // Against the staff below.
    CLine* lowerLine = this;
    int lower = -1;
    if (i == last)
    {
        if (nextLine != nullptr && nextLine->GetStaffArray() != nullptr)
        {
            lowerLine = nextLine;
            lower = nextLine->GetFirstVisibleStaff();
        }
    }
    else
        for (int n = i + 1; n < arr->Count(); ++n)
            if ((*arr)[n].IsVisible())
            {
                lower = n;
                break;
            }
    if (lower >= 0)
    {
        CStaff* low = lowerLine->GetStaff (lower);
        if (low != nullptr && !low->GetFlagA (CStaff::kLockedBit))
        {
            std::vector<TRect> below;
            int t = 0, b = 0;
            lowerLine->GetStaffExtent (lower, below, t, b);
            const int sp = low->GetSpaceSize (at, 0);
            if (const int g = LargestOverlap (Grown (mine, sp, sp), below); g > 0)
            {
                const int add = std::max (1, ToPage (s, g));
                if (lower == lowerLine->GetFirstVisibleStaff())
                    lowerLine->repel += add;
                else
                    low->repel[0] += add;
                changed = true;
            }
        }
    }
    if (changed)
    {
        if (page != nullptr && !s.IsScrollView())
            page->Relayout();
        else
            CalcStaffPositions();
        RepaintScorePage (pageNumber);
    }
    return changed;
}

void CLine::HideEmptyStaves()
{
    auto* arr = GetStaffArray();
    if (score == nullptr || arr == nullptr)
        return;
    const int end = std::min (firstBar + numBars, score->GetBars().Count());
    bool any = false;
    for (int i = 0; i < arr->Count(); ++i)
    {
        bool used = false;
        if (auto* track = score->GetTracks().GetAt (i))
            for (int b = std::max (firstBar, 0); b < end && !used; ++b)
                if (auto* cell = track->GetTrkBar (b))
                    for (auto* item = cell->Items().FirstLive(); item != nullptr && !used;
                         item = cell->Items().NextLive (item))
                        used = !IsMidiEvent (item->type);
        (*arr)[i].SetVisible (used);
        any = any || used;
    }
    if (!any && arr->Count() > 0)
        (*arr)[0].SetVisible (true);
    CalcStaffPositions();
}

int CLine::AvoidItemCollisions (int i)
{
    auto* arr = GetStaffArray();
    if (score == nullptr || arr == nullptr || i < 0 || i >= arr->Count() || !(*arr)[i].IsVisible())
        return 0;
    auto& s = *score;
    auto* track = s.GetTracks().GetAt (i);
    if (track == nullptr)
        return 0;
    struct TEntry
    {
        CBarItem* item;
        int bar;
        TRect rect;
        bool above;
        int lineTop, lineBottom; // the staff's outer lines
    };
    std::vector<TEntry> entries;
    std::vector<TRect> marksAndTuplets; // what directions above the staff stand clear of
    std::vector<TRect> lowNotes;        // notes reaching below the staff, which dynamics there clear
    const CStaff& st = (*arr)[i];
    const bool firstVisible = i == GetFirstVisibleStaff();
    const int end = std::min (firstBar + numBars, s.GetBars().Count());
    int space = 1;
    for (int b = std::max (firstBar, 0); b < end; ++b)
    {
        CCellItemContext items;
        SetItemFrames (i, b, items);
        const TStaffFrame at = items.GetDrawing();
        space = std::max (1, st.GetSpaceSize (at, 0));
        const int middle = st.GetBaseY (at, 0);
        const int lineTop = st.GetTopY (at, 0), lineBottom = st.GetBottomY (at, -1);
        const auto collect = [&] (CBarItem& item, bool measureWide)
        {
            TRect r;
            if (!LiveVisible (item, items) || !Bounds (item, r, items))
                return;
            // Measure-wide items count when they stand clear of the staff lines (tempo marks always).
            if (measureWide && item.type != CTempo::kType && r.getBottom() > lineTop && r.getY() < lineBottom)
                return;
            entries.push_back ({&item, b, r, r.getCentreY() < middle, lineTop, lineBottom});
            if (measureWide)
                return;
            if (item.type == ItemType::kTuplet)
                marksAndTuplets.push_back (r);
            else if (IsNoteOrRest (item.type))
            {
                // A note that reaches above the staff (heads on ledger lines, a stem up)
                // stands in the way of the directions above it.
                if (IsNote (item.type) && r.getY() < lineTop)
                    marksAndTuplets.push_back (r);
                if (IsNote (item.type) && r.getBottom() > lineBottom)
                    lowNotes.push_back (r);
                auto& note = static_cast<CRawHead&> (item);
                for (int m = 0; m < note.GetMarkCount(); ++m)
                    if (const auto* mark = note.GetMark (m); mark != nullptr && !mark->IsDeleted())
                        if (const TRect mr = note.GetMarkBounds (m, items); !mr.isEmpty())
                            marksAndTuplets.push_back (mr);
            }
        };
        if (firstVisible)
            s.GetBars()[b].Items().ForEachLive ([&] (CBarItem& item) { collect (item, true); });
        if (auto* cell = track->GetTrkBar (b))
            cell->Items().ForEachLive ([&] (CBarItem& item) { collect (item, false); });
    }
    const int pad = std::max (1, (12 * space + 50) / 100);
    const auto fixedSecond = [] (int t)
    {
        switch (t)
        {
            case 16: case 19: case 20: case 21: case 24: case 27: case 30: case 31: case 144: case 128: case 112:
                return true;
            default:
                return false;
        }
    };
    int moved = 0;
    // A text of the staff's that the file placed on the staff lines moves off them, to
    // the side its middle stands on, a little clear of the outer line.
    for (auto& e : entries)
    {
        const int t = e.item->type;
        if (!(t == ItemType::kText || ExpressionAvoids (*e.item)) || e.rect.getBottom() <= e.lineTop
            || e.rect.getY() >= e.lineBottom || e.rect.getHeight() >= e.lineBottom - e.lineTop)
            continue;
        const int by = e.above ? e.lineTop - pad - e.rect.getBottom() : e.lineBottom + pad - e.rect.getY();
        const auto& ops = e.item->Ops();
        const int hundredths = (by * 100 + (by < 0 ? -(space - 1) : space - 1)) / space;
        ops.SetOffsetY (*e.item, std::clamp (ops.GetOffsetY (*e.item) + hundredths, -32768, 32767));
        e.rect.translate (0, (hundredths * space + (hundredths < 0 ? -99 : 99)) / 100);
        ++moved;
    }
    // Texts, expressions and tempo marks above the staff rise clear of the marks of the
    // notes under them and of tuplet numbers and brackets (a few steps at most).
    for (auto& e : entries)
    {
        const int t = e.item->type;
        if (!e.above || !(t == ItemType::kText || t == ItemType::kTempo || ExpressionAvoids (*e.item)))
            continue;
        for (int round = 0; round < 8; ++round)
        {
            int overlap = 0;
            for (const auto& o : marksAndTuplets)
                if (const TRect r = e.rect.expanded (pad); r.intersects (o))
                    overlap = std::max (overlap, r.getBottom() - o.getY());
            if (overlap <= 0)
                break;
            const auto& ops = e.item->Ops();
            const int hundredths = (overlap * 100 + space - 1) / space;
            ops.SetOffsetY (*e.item, std::clamp (ops.GetOffsetY (*e.item) - hundredths, -32768, 32767));
            e.rect.translate (0, -((hundredths * space + 99) / 100));
            ++moved;
        }
    }
    // Dynamics below the staff sink clear of the notes reaching under it (heads on ledger
    // lines, stems down) and of the marks of notes (a few steps at most).
    for (auto& e : entries)
    {
        if (e.above || e.item->type != ItemType::kDynamic)
            continue;
        for (int round = 0; round < 8; ++round)
        {
            int overlap = 0;
            const TRect r = e.rect.expanded (pad);
            for (const auto* obstacles : { &marksAndTuplets, &lowNotes })
                for (const auto& o : *obstacles)
                    if (r.intersects (o))
                        overlap = std::max (overlap, o.getBottom() - r.getY());
            if (overlap <= 0)
                break;
            const auto& ops = e.item->Ops();
            const int hundredths = (overlap * 100 + space - 1) / space;
            ops.SetOffsetY (*e.item, std::clamp (ops.GetOffsetY (*e.item) + hundredths, -32768, 32767));
            e.rect.translate (0, (hundredths * space + 99) / 100);
            ++moved;
        }
    }
    // A text that runs past the system's right end (a long marker late in the system)
    // moves left until it ends there, but not before the system's start.
    const int rightX = GetRightX(), leftX = GetLeftX();
    for (auto& e : entries)
    {
        const int t = e.item->type;
        const int overflow = std::min (e.rect.getRight() - rightX, e.rect.getX() - leftX);
        if (overflow <= 0 || IsNoteBound (t) || t == 20 || fixedSecond (t))
            continue;
        const auto& ops = e.item->Ops();
        const int hundredths = (overflow * 100 + space - 1) / space;
        ops.SetOffsetX (*e.item, std::clamp (ops.GetOffsetX (*e.item) - hundredths, -32768, 32767));
        e.rect.translate (-((hundredths * space + 99) / 100), 0);
        ++moved;
    }
    for (size_t b = 1; b < entries.size(); ++b)
    {
        auto& later = entries[b];
        const int t = later.item->type;
        if (IsNoteBound (t) || t == 20 || fixedSecond (t))
            continue;
        // A move up can bring the item onto one already passed: look again from the
        // first, a bounded number of times. (Below the staff the lyrics stand in the way
        // of a longer walk, which would end in the next system.)
        int rounds = 0;
        for (size_t a = 0; a < b; ++a)
        {
            const TRect ra = entries[a].rect.expanded (pad);
            const TRect rb = later.rect.expanded (pad);
            if (!ra.intersects (rb))
                continue;
            const bool again = later.above && ++rounds < 16;
            const auto& ops = later.item->Ops();
            if (later.above)
            {
                const int overlap = rb.getBottom() - ra.getY();
                const int hundredths = (overlap * 100 + space - 1) / space + 50;
                ops.SetOffsetY (*later.item, std::clamp (ops.GetOffsetY (*later.item) - hundredths, -32768, 32767));
                later.rect.translate (0, -(hundredths * space + 99) / 100);
            }
            else
            {
                const int overlap = ra.getBottom() - rb.getY();
                const int hundredths = (overlap * 100 + space - 1) / space;
                ops.SetOffsetY (*later.item, std::clamp (ops.GetOffsetY (*later.item) + hundredths, -32768, 32767));
                later.rect.translate (0, (hundredths * space + 99) / 100);
            }
            ++moved;
            if (again)
                a = (size_t) -1;
        }
    }
    return moved;
}
} // namespace kantorel
