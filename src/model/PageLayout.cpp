// Vertical layout of a page: placing its systems, the heights reserved for footers and
// the copyright block, vertical justification and the vertical scale of an overfull page.

#include "items/DrawContext.h"
#include "model/ModelState.h"
#include "model/Score.h"

#include <algorithm>

namespace kantorel
{
void CPage::Relayout()
{
    if (score == nullptr || numLines <= 0 || isBlank)
        return;
    auto& s = *score;
    if (s.IsScrollView())
        return;
    int prevBottom = 0;
    for (int i = 0; i < numLines; ++i)
    {
        auto* line = s.GetLines().GetAt (topLine + i);
        if (line == nullptr)
            break;
        // The floor of 1 keeps the width positive when the indents use up the whole printable
        // width.
        line->width = std::max (1, s.GetPrintableWidth() - line->xPos - line->endHOffset);
        line->Justify();
        int base = prevBottom + line->vOffset + line->repel;
        if (line->GetIndex() == 0 && s.GetChordOptions().showLegend)
            base += s.GetChordOptions().largeChords ? 1500 : 1200;
        // The first system starts below the title blocks of its page.
        if (i == 0)
            base = std::max (base, GetTitleClearance());
        // A split system shares the baseline of the one before it, so the offsets summed above are
        // dropped for it.
        if (line->split && i > 0)
            if (auto* prev = s.GetLines().GetAt (topLine + i - 1))
                base = prev->baseY;
        line->baseY = base;
        line->CalcStaffPositions();
        // The returned height serves as a position on the page, not as the system's own extent, so
        // it replaces prevBottom instead of being added to it.
        prevBottom = line->GetHeight (false);
    }
}

// Each footer with text takes 150 plus its yOffset: offsets of 0 and -40 give 150 + 110 = 260.
// Offsets negative enough to pull the sum below zero reserve nothing.
int CPage::GetFooterHeight() const
{
    if (score == nullptr)
        return 0;
    int h = 0;
    for (int i = 2; i <= 3; ++i)
        if (score->GetHeaderItem (i).text.isNotEmpty())
            h += 150 + score->GetHeaderItem (i).yOffset;
    return std::max (h, 0);
}

// Counts non-empty lines only, so two lines of text around a blank one with a yOffset of 50 give
// 350. Pages after the first reserve the space only if the block is set for all pages.
int CPage::GetCopyrightHeight() const
{
    if (score == nullptr)
        return 0;
    const auto& block = score->GetTitleBlock (3);
    if (GetIndex() != 0 && !block.allPages)
        return 0;
    int lines = 0;
    for (const auto& l : juce::StringArray::fromLines (block.text))
        if (l.isNotEmpty())
            ++lines;
    return lines > 0 ? std::max (0, 150 * lines + block.yOffset) : 0;
}

int CPage::GetVisibleStaffCount() const
{
    if (score == nullptr)
        return 0;
    int n = 0;
    for (int i = 0; i < numLines; ++i)
        if (auto* line = score->GetLines().GetAt (topLine + i))
            if (auto* arr = line->GetStaffArray())
                for (auto& st : *arr)
                    if (st.IsVisible())
                        ++n;
    return n;
}

// Converts the heights to layout units, which grow as the score size shrinks: 300 at 80 percent
// gives (30000 + 39) / 80 = 375.
int CPage::GetReservedHeight() const
{
    if (score == nullptr)
        return 0;
    const int z = score->GetPrintPct();
    const int64_t h = GetFooterHeight() + GetCopyrightHeight();
    return (int) ((h * 100 + z / 2 - 1) / z);
}

int CPage::GetUsableHeight() const
{
    return score != nullptr ? score->GetUsableHeight() - GetReservedHeight() : 0;
}

// Moves systems in steps of 100, shares the remainder among the staff gaps, then lays out again
// and takes off what still overflows. A page whose visible staves hold fewer than 8 sub-staves is
// left alone.
void CPage::JustifyVertically()
{
    if (score == nullptr || numLines <= 0)
        return;
    auto& s = *score;
    int n = 0, visibleStaves = 0;
    for (int i = 0; i < numLines; ++i)
        if (auto* line = s.GetLines().GetAt (topLine + i))
            if (auto* arr = line->GetStaffArray())
                for (auto& st : *arr)
                    if (st.IsVisible())
                    {
                        ++visibleStaves;
                        n += st.GetSubStaffCount();
                    }
    if (n < 8)
        return;
    auto* lastLine = s.GetLines().GetAt (topLine + numLines - 1);
    if (lastLine == nullptr)
        return;
    const int l = GetUsableHeight() - 1200;
    // Positive m is height to remove and negative m is height to fill, which is why the later
    // steps subtract it.
    int m = lastLine->GetHeight (true) - l;
    const auto unlocked = [] (CLine& line) {
        auto* st = line.GetStaff (CLine::kFirstVisible);
        return st == nullptr || !st->GetFlagA (CStaff::kLockedBit);
    };
    for (int i = 1; i < numLines && m != 0; ++i)
        if (auto* line = s.GetLines().GetAt (topLine + i); line != nullptr && unlocked (*line))
        {
            line->vOffset += m > 0 ? -100 : 100;
            m += m > 0 ? -100 : 100;
        }
    // The test keeps the divisor positive. Two systems of four visible staves each, with m at 600,
    // give 600 / (8 - 2) = 100 per gap.
    if (numLines < visibleStaves)
    {
        m /= (visibleStaves - numLines);
        bool first = true;
        for (int i = 0; i < numLines; ++i)
        {
            auto* line = s.GetLines().GetAt (topLine + i);
            if (line == nullptr)
                continue;
            if (i > 0 && unlocked (*line))
                line->vOffset -= m;
            if (auto* arr = line->GetStaffArray())
                for (auto& st : *arr)
                {
                    if (!st.IsVisible())
                        continue;
                    // The page's first visible staff is passed over, and the cap of 800 limits how
                    // far staves spread on a page with much room.
                    if (!first && !st.GetFlagA (CStaff::kLockedBit))
                        st.SetDistance (std::min (st.GetDistance() - m, 800));
                    first = false;
                }
        }
    }
    Relayout();
    // Locked staves and integer division can leave an overflow, so the height is measured afresh.
    // An excess of 250 on six systems takes 50 off each unlocked system after the first.
    const int w = lastLine->GetHeight (true) - l;
    if (w > 0 && numLines > 1)
    {
        for (int i = 1; i < numLines; ++i)
            if (auto* line = s.GetLines().GetAt (topLine + i); line != nullptr && unlocked (*line))
                line->vOffset -= w / (numLines - 1);
        Relayout();
    }
}

// JustifyVertically builds on the distances it finds, so they are reset first.
void CPage::ResetAndJustify()
{
    if (score == nullptr || numLines <= 0)
        return;
    for (int i = 0; i < numLines; ++i)
        if (auto* line = score->GetLines().GetAt (topLine + i))
            line->ResetStaffDistances (-1);
    JustifyVertically();
}

// The scale is the share of a system's staff gaps that remains once a is taken out: gaps of 2000
// with a at 500 give 0.75. Passing 0 clears an earlier scale.
void CPage::SetVerticalScale (int a)
{
    if (score == nullptr)
        return;
    for (int i = 0; i < numLines; ++i)
    {
        auto* line = score->GetLines().GetAt (topLine + i);
        if (line == nullptr || line->GetStaffArray() == nullptr)
            continue;
        double sum = 0.0;
        const CStaff* above = nullptr;
        for (auto& st : *line->GetStaffArray())
        {
            if (!st.IsVisible())
                continue;
            if (above != nullptr)
            {
                // The staff with the larger spaceSize sets the percentage for the gap, the lower
                // one on a tie.
                const auto& big = st.spaceSize >= above->spaceSize ? st : *above;
                double d = st.GetDistance();
                const int pct = big.GetScale();
                if (pct != 0 && pct != 100)
                    d = d * pct / 100.0;
                // A pointSize of 24 leaves the gap as it is; 12 halves it.
                if (st.pointSize > 0)
                    d = d * st.pointSize / 24.0;
                sum += d;
            }
            above = &st;
        }
        line->vScale = (a > 0 && sum > a) ? (float) ((sum - a) / sum) : 0.0f;
    }
    Relayout();
}
} // namespace kantorel

namespace kantorel
{
void CPage::AutoSpaceStaves()
{
    if (score == nullptr || isBlank)
        return;
    auto& s = *score;
    std::vector<CLine*> pageLines;
    if (s.IsScrollView())
        pageLines.push_back (&s.GetScrollLine());
    else
        for (int i = 0; i < numLines; ++i)
            if (auto* line = s.GetLines().GetAt (topLine + i))
                pageLines.push_back (line);
    if (pageLines.empty())
        return;
    for (auto* line : pageLines)
    {
        // Relayout adds repel to the position, so old values would shift the start of the new
        // spacing.
        line->repel = 0;
        if (auto* staves = line->GetStaffArray())
            for (auto& staff : *staves)
                for (int r = 0; r < 8; ++r)
                    staff.SetRepel (r, 0);
    }
    Relayout();
    for (auto* line : pageLines)
        if (auto* staves = line->GetStaffArray())
            for (int i = 0; i < staves->Count(); ++i)
                line->AutoSpaceStaff (i);
    const CLine& last = *pageLines.back();
    // Takes the score's usable height, not the page's, because the reserved height is added to the
    // overflow below and would otherwise count twice.
    const int usable = s.IsScrollView() ? last.GetHeight (false) + 2400 : s.GetUsableHeight();
    const int overflow = last.GetHeight (true) + GetReservedHeight() - usable;
    SetVerticalScale (std::max (overflow, 0));
}
} // namespace kantorel
