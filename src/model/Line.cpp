/*
 * Keeps the staff list, brackets and measure range of one system consistent while staves are
 * added, removed, moved or read from a file. Staves are created through InsertStaff, so track
 * type, clef and distances are set in one place, and numStaves is brought back to the array's
 * count after each change. A bracket lives on its top staff with a count of the further staves it
 * covers; the staves under it hold placeholders in the same column. The bracket methods work in
 * pairs around a change: one takes a staff out before it goes, another fits a staff in once it is
 * in place.
 */
#include "model/Line.h"

#include "model/Bar.h"
#include "model/Page.h"
#include "model/Score.h"
#include "util/Xml.h"

#include <limits>

namespace kantorel
{
namespace
{
// The allowed range comes from the target's own type, so the helper also serves a field of another
// integer width without a separate limit.
template <typename T> void ReadInt (const XmlNode& e, const char* name, T& target)
{
    XmlReadNumber (e, name, target, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
}

constexpr int kBraceType = 1;
constexpr int kJoinBarlines = 127;
} // namespace

// The reset comes first because it clears the fields set after it, and the score must be set
// before the loop because InsertStaff takes its engraving values from it. Staves are appended in
// track order, so staff 0 ends with distance 0 and each later one with the engraver's staff space.
void CLine::Init (CScore* owner, int n)
{
    ResetKeepingHeader (*this);
    score = owner;
    headerWidth = 600;
    vOffset = EngraverOf (owner).systemSpace;
    staves.reset (std::make_unique<CStaffArray>());
    staves->Reserve (n);
    for (int i = 0; i < n; ++i)
    {
        const CTrack* track = owner != nullptr ? owner->GetTracks().GetAt (i) : nullptr;
        InsertStaff (i, track != nullptr ? track->trackType : 0, track != nullptr ? track->clef : 0);
    }
    numStaves = n;
}

void CLine::InitAt (CScore* owner, int newIndex, int page, int n)
{
    Init (owner, n);
    // Set after Init, which would clear it again.
    pageNumber = page;
    index = (int16_t) newIndex;
}

CStaff* CLine::GetStaff (int i)
{
    if (!staves || numStaves <= 0 || staves->IsEmpty())
        return nullptr;
    // The count and the array can differ for a while, for instance in ReadXml between reading the
    // count and resizing the array, so the smaller of the two bounds the index.
    const int count = std::min (numStaves, staves->Count());
    // The two special values must be resolved before the clamp, which would otherwise turn them
    // into the first and last staff whether visible or not.
    if (i == kFirstVisible)
        i = GetFirstVisibleStaff();
    else if (i == kLastVisible)
        i = GetLastVisibleStaff();
    return staves->GetAt (std::clamp (i, 0, count - 1));
}

int CLine::GetFirstVisibleStaff() const
{
    if (staves)
        for (int i = 0; i < staves->Count(); ++i)
            if ((*staves)[i].IsVisible())
                return i;
    return 0;
}

int CLine::GetLastVisibleStaff() const
{
    if (staves)
        for (int i = staves->Count() - 1; i >= 0; --i)
            if ((*staves)[i].IsVisible())
                return i;
    return 0;
}

CBar* CLine::GetFirstBar() const
{
    return score != nullptr ? score->GetBar (firstBar) : nullptr;
}

CPage* CLine::GetPage() const
{
    if (score == nullptr)
        return nullptr;
    return score->GetPage (pageNumber);
}

// With `all` set the stored count is returned as it is, hidden measures included and even without
// a score. Otherwise the measures are walked, and the count ends early at a missing measure or at
// the one marked last.
int CLine::GetVisibleBarCount (bool all) const
{
    if (all)
        return numBars;
    if (score == nullptr)
        return 0;
    int n = 0;
    for (int b = firstBar; b < firstBar + numBars; ++b)
    {
        const CBar* bar = score->GetBars().GetAt (b);
        if (bar == nullptr)
            break;
        if (!bar->GetFlag (CBar::kHidden))
            ++n;
        if (bar->IsLast())
            break;
    }
    return n;
}

// An index outside the array is clamped, so a large one appends. Brackets are not adjusted for the
// new staff beyond the clipping in RenumberStaves; growing them over it is the work of
// InsertStaffIntoBrackets afterwards.
bool CLine::InsertStaff (int i, int trackType, int clef)
{
    if (!staves)
        staves.reset (std::make_unique<CStaffArray>());
    i = std::clamp (i, 0, staves->Count());
    CStaff staff;
    staff.Init (EngraverOf (score));
    staff.SetY (0);
    staff.SetTrackType (trackType);
    // Only the first of the three clefs takes the given value; the others are set to what Init
    // gave them.
    for (int s = 0; s < 3; ++s)
        staff.SetClefAt (s, s == 0 ? clef : staff.clefs[s]);
    auto* added = staves->Insert (i, std::move (staff));
    numStaves = staves->Count();
    const int staffSpace = EngraverOf (score).staffSpace;
    // The top staff has distance 0, so a staff put above it pushes the old top staff to the
    // ordinary staff space. A staff put in the middle takes the distance of the one now below it,
    // and one added at the end gets the ordinary space.
    if (i == 0)
    {
        added->SetDistance (0);
        if (numStaves > 1)
            (*staves)[1].SetDistance (staffSpace);
    }
    else if (i < numStaves - 1)
        added->SetDistance ((*staves)[i + 1].GetDistance());
    else
        added->SetDistance (staffSpace);
    RenumberStaves();
    return true;
}

void CLine::DeleteStaff (int i)
{
    if (!staves || i < 0 || i >= staves->Count())
        return;
    staves->Remove (i);
    numStaves = staves->Count();
    RenumberStaves();
    // The staff that has moved up to the top may still carry its distance from a staff above, so
    // it is set to 0.
    if (numStaves > 0)
        (*staves)[0].SetDistance (0);
}

// Besides renumbering, this cuts every bracket span that runs past the last staff. With 4 staves,
// a span of 3 on staff 2 is lowered to 1, since 2 + 1 = 3 is the last index.
void CLine::RenumberStaves()
{
    if (!staves)
        return;
    staves->Renumber();
    const int n = staves->Count();
    for (int i = 0; i < n; ++i)
        for (auto& b : (*staves)[i].brackets)
            while (b.staffSpan > 0 && i + b.staffSpan >= n)
                --b.staffSpan;
}

void CLine::ShowAllStaves()
{
    if (staves)
        for (auto& s : *staves)
            s.SetVisible (true);
}

// `end` is exclusive and is cut to the number of staves, while the stored span counts only the
// staves after the first: start 2 and end 6 give a span of 3 on staff 2 and placeholders on staves
// 3 to 5. Nothing is added when no column is free at `start`.
void CLine::AddBracket (int type, int start, int end)
{
    if (!staves || start < 0 || start >= staves->Count() || end <= start)
        return;
    end = std::min (end, staves->Count());
    if (type == kJoinBarlines)
    {
        // The last staff of the group keeps its flag, and the staff above the group is
        // disconnected so that the joined run begins at `start`. For start 2 and end 5, staves 2
        // and 3 are connected and staff 1 is not.
        for (int s = start; s < end - 1; ++s)
            (*staves)[s].SetConnected (true);
        if (start > 0)
            (*staves)[start - 1].SetConnected (false);
        return;
    }
    // The first column not used at `start` by a bracket that covers it.
    int column = -1;
    for (int c = 0; c < CStaff::kNumBrackets && column < 0; ++c)
    {
        bool used = false;
        for (int s = 0; s <= start && !used; ++s)
        {
            const auto& b = (*staves)[s].brackets[c];
            used = (b.type != 0) && s + b.staffSpan >= start;
        }
        if (!used)
            column = c;
    }
    if (column < 0)
        return;
    auto& staff = (*staves)[start];
    const int16_t w = (int16_t) (type == kBraceType ? 112 : 80);
    // The new bracket is placed outward from the one in the column before it. A brace in column 0
    // with nothing else there gets 0 - 112 = -112, and a bracket of another type then added in
    // column 1 gets -112 - 80 = -192.
    int base = 0;
    if (column > 0)
        base = staff.brackets[column - 1].hOffset;
    else
    {
        // Column 0 can be free while later columns are in use, so the lowest offset among the
        // brackets covering `start` is the base.
        bool any = false;
        for (int s = 0; s <= start; ++s)
            for (const auto& b : (*staves)[s].brackets)
                if (b.type != 0 && s + b.staffSpan >= start && (!any || b.hOffset < base))
                {
                    base = b.hOffset;
                    any = true;
                }
    }
    TBracket bracket;
    bracket.type = (uint8_t) type;
    bracket.staffSpan = (uint8_t) (end - 1 - start);
    bracket.width = w;
    bracket.hOffset = (int16_t) (base - w);
    staff.brackets[column] = bracket;
    for (int s = start + 1; s < end; ++s)
    {
        TBracket placeholder;
        placeholder.type = TBracket::kPlaceholder;
        placeholder.width = w;
        // The placeholder repeats width and offset because a later bracket starting on this staff
        // reads its base from here.
        placeholder.hOffset = bracket.hOffset;
        (*staves)[s].brackets[column] = placeholder;
    }
}

bool CLine::IsStaffBracketed (int i) const
{
    if (!staves)
        return false;
    for (int s = 0; s <= i && s < staves->Count(); ++s)
        for (const auto& b : (*staves)[s].brackets)
            if (b.IsBracket() && s + b.staffSpan >= i)
                return true;
    return false;
}

// Must run while the staff is still in the array, as the indices refer to the order before the
// change. A bracket on staff 1 with span 3 covers staves 1 to 4; taking out staff 3 leaves it span
// 2.
void CLine::RemoveStaffFromBrackets (int i)
{
    if (!staves || i < 0 || i >= staves->Count())
        return;
    for (int s = 0; s <= i; ++s)
    {
        auto& staff = (*staves)[s];
        for (int c = 0; c < CStaff::kNumBrackets; ++c)
        {
            auto& b = staff.brackets[c];
            if (!b.IsBracket() || s + b.staffSpan < i)
                continue;
            if (s < i)
            {
                --b.staffSpan;
                continue;
            }
            if (b.staffSpan > 0 && i + 1 < staves->Count())
            {
                // The bracket moves down to the next staff, one staff shorter.
                TBracket moved = b;
                --moved.staffSpan;
                (*staves)[i + 1].brackets[c] = moved;
                b = {};
                b.type = TBracket::kPlaceholder;
                b.width = moved.width;
                b.hOffset = moved.hOffset;
            }
            else
            {
                // The bracket covered only this staff, so the later columns close up over it.
                // Stepping `c` back makes the loop look at the same column again, which now holds
                // the next bracket.
                for (int k = c; k + 1 < CStaff::kNumBrackets; ++k)
                    staff.brackets[k] = staff.brackets[k + 1];
                staff.brackets[CStaff::kNumBrackets - 1] = {};
                --c;
            }
        }
    }
}

// Expects the new staff to be in the array already and clears its brackets first. With `below`
// set, a bracket on staff 0 with span 2 ends at staff 2; for a staff inserted at 3, 0 + 2 equals 3
// - 1, so the span becomes 3.
void CLine::InsertStaffIntoBrackets (int i, bool below)
{
    if (!staves || i < 0 || i >= staves->Count())
        return;
    for (auto& b : (*staves)[i].brackets)
        b = {};
    for (int c = 0; c < CStaff::kNumBrackets; ++c)
    {
        bool grown = false;
        for (int s = 0; s < i && !grown; ++s)
        {
            auto& b = (*staves)[s].brackets[c];
            if (b.IsBracket() && s + b.staffSpan == i - 1 && below)
            {
                ++b.staffSpan;
                auto& placeholder = (*staves)[i].brackets[c];
                placeholder.type = TBracket::kPlaceholder;
                placeholder.width = b.width;
                placeholder.hOffset = b.hOffset;
                grown = true;
            }
        }
        if (!grown && !below && i + 1 < staves->Count())
        {
            auto& next = (*staves)[i + 1].brackets[c];
            if (next.IsBracket())
            {
                // The head moves up to the new staff and its old place becomes a placeholder, so
                // the span grows by one while the lower end stays on the same staff.
                TBracket moved = next;
                ++moved.staffSpan;
                (*staves)[i].brackets[c] = moved;
                next = {};
                next.type = TBracket::kPlaceholder;
                next.width = moved.width;
                next.hOffset = moved.hOffset;
            }
        }
    }
}

// The two distances are saved first and written back by position, so the spacing at both places
// stays while the staves change. The brackets are released before the move and refitted after it,
// because each step relies on the indices of its moment.
void CLine::MoveStaff (int from, int to)
{
    if (!staves || from < 0 || to < 0 || from >= staves->Count() || to >= staves->Count() || from == to)
        return;
    const int distanceFrom = (*staves)[from].GetDistance();
    const int distanceTo = (*staves)[to].GetDistance();
    RemoveStaffFromBrackets (from);
    staves->Move (from, to);
    RenumberStaves();
    (*staves)[from].SetDistance (distanceFrom);
    (*staves)[to].SetDistance (distanceTo);
    FitMovedStaffIntoBrackets (to, to < from);
}

void CLine::FitMovedStaffIntoBrackets (int i, bool up)
{
    if (!staves || i < 0 || i >= staves->Count())
        return;
    auto& moved = (*staves)[i];
    for (auto& b : moved.brackets)
        b = {};
    for (int c = 0; c < CStaff::kNumBrackets; ++c)
    {
        bool fitted = false;
        for (int s = 0; s < i && !fitted; ++s)
        {
            auto& b = (*staves)[s].brackets[c];
            if (!b.IsBracket())
                continue;
            // A bracket takes the staff in when it spans its place or ends just above it. Moving
            // staff 1 to 2 inside a bracket over staves 0 to 3 first cuts the span from 3 to 2;
            // here 0 + 2 reaches 2, and the span is 3 again.
            if (s + b.staffSpan >= i || s + b.staffSpan + 1 == i)
            {
                // The span grows only while the bracket's end stays within the array.
                if (s + b.staffSpan + 1 < staves->Count())
                    ++b.staffSpan;
                moved.brackets[c].type = TBracket::kPlaceholder;
                moved.brackets[c].width = b.width;
                moved.brackets[c].hOffset = b.hOffset;
                fitted = true;
            }
        }
        // Only a staff that moved up joins a bracket starting right below it, and it then becomes
        // that bracket's first staff.
        if (!fitted && up && i + 1 < staves->Count())
        {
            auto& next = (*staves)[i + 1].brackets[c];
            if (next.IsBracket())
            {
                TBracket bracket = next;
                ++bracket.staffSpan;
                moved.brackets[c] = bracket;
                next = {};
                next.type = TBracket::kPlaceholder;
                next.width = bracket.width;
                next.hOffset = bracket.hOffset;
            }
        }
    }
    RenumberStaves();
}

void CLine::RepairStaffDefaults()
{
    if (staves)
        for (auto& s : *staves)
            s.RepairSizes();
}

// Hidden measures are passed over, and the comparison is strict: an x exactly on a measure's right
// edge belongs to the next shown one. Without a score or measures the result is firstBar.
int CLine::FindBarAtX (int x) const
{
    if (score == nullptr || numBars <= 0)
        return firstBar;
    for (int b = firstBar; b < firstBar + numBars; ++b)
    {
        const CBar* bar = score->GetBars().GetAt (b);
        if (bar == nullptr)
            break;
        if (!bar->GetFlag (CBar::kHidden) && bar->xPos + bar->width > x)
            return b;
    }
    return firstBar + numBars - 1;
}

void CLine::WriteXml (XmlOut& parent) const
{
    auto* e = parent.createNewChildElement ("System");
    CArrayItem::WriteXml (*e);
    const std::pair<const char*, int> before[] = {
        {"firstBar", firstBar},
        {"numBars", numBars},
        {"numPhysicalBars", numPhysicalBars},
        {"pageNumber", pageNumber},
        {"numStaves", numStaves},
        {"maxSpacing", maxSpacing},
        {"maxFontSize", maxFontSize},
        {"rightEdgeGap", rightEdgeGap},
        {"xPos", xPos},
        {"width", width},
        {"baseY", baseY},
    };
    for (const auto& [name, v] : before)
        e->setAttribute (name, v);
    e->setAttribute ("vScale", (double) vScale);
    const std::pair<const char*, int> after[] = {{"hOffset", hOffset},       {"vOffset", vOffset},
                                                 {"endHOffset", endHOffset}, {"nameOffset", nameOffset},
                                                 {"repel", repel},           {"split", split != 0 ? 1 : 0}};
    for (const auto& [name, v] : after)
        e->setAttribute (name, v);
    auto* list = e->createNewChildElement ("Staves");
    if (staves)
        for (const auto& s : *staves)
            s.WriteXml (*list);
}

// Problems are collected and not thrown: reading goes on with corrected values, so the system is
// filled in even when the result is a failure. Staves may be built here, so the score should be
// set beforehand to supply the track types, clefs and staff limit.
juce::Result CLine::ReadXml (const XmlNode& e)
{
    CArrayItem::ReadXml (e);
    juce::StringArray problems;
    ReadInt (e, "firstBar", firstBar);
    ReadInt (e, "numBars", numBars);
    ReadInt (e, "numPhysicalBars", numPhysicalBars);
    ReadInt (e, "pageNumber", pageNumber);
    if (auto n = XmlNumberAttribute (e, "numStaves"))
    {
        int64_t limit = kMaxStaves;
        if (score != nullptr && score->GetTracks().Count() < limit)
            limit = score->GetTracks().Count();
        if (*n < 0 || *n > limit)
            problems.add ("\"numStaves\" " + juce::String (*n) + " is outside 0 to " + juce::String (limit));
        // A count out of range is reported and also clamped: in a score of 10 tracks, 12 becomes
        // 10 and -1 becomes 0.
        numStaves = (int32_t) std::clamp<int64_t> (*n, 0, limit);
    }
    ReadInt (e, "maxSpacing", maxSpacing);
    ReadInt (e, "maxFontSize", maxFontSize);
    ReadInt (e, "rightEdgeGap", rightEdgeGap);
    ReadInt (e, "xPos", xPos);
    ReadInt (e, "width", width);
    ReadInt (e, "baseY", baseY);
    if (e.hasAttribute ("vScale"))
    {
        const double v = e.getDoubleAttribute ("vScale", vScale);
        // An infinite or NaN scale is replaced by 0.
        vScale = std::isfinite (v) ? (float) v : 0.0f;
    }
    ReadInt (e, "hOffset", hOffset);
    ReadInt (e, "vOffset", vOffset);
    ReadInt (e, "endHOffset", endHOffset);
    ReadInt (e, "nameOffset", nameOffset);
    ReadInt (e, "repel", repel);
    bool isSplit = split != 0;
    XmlReadFlag (e, "split", isSplit);
    split = isSplit ? 1 : 0;

    // The staff array holds exactly numStaves staves; missing ones get their defaults.
    if (!staves)
        staves.reset (std::make_unique<CStaffArray>());
    // Held in a constant because InsertStaff overwrites numStaves with the new count. Comparing
    // with numStaves itself, a system growing from 2 staves to 5 would stop at 3.
    const int wanted = numStaves;
    while (staves->Count() > wanted)
        staves->Remove (staves->Count() - 1);
    while (staves->Count() < wanted)
    {
        const CTrack* track = score != nullptr ? score->GetTracks().GetAt (staves->Count()) : nullptr;
        InsertStaff (staves->Count(), track != nullptr ? track->trackType : 0, track != nullptr ? track->clef : 0);
    }
    numStaves = staves->Count();
    if (auto* list = XmlFindChild (e, "Staves"))
    {
        const int present = list->getNumChildElements();
        const auto* child = list->getFirstChildElement();
        // Surplus child elements are ignored, and staves without one keep the values they have.
        for (int i = 0; i < numStaves && i < present; ++i, child = child->getNextElement())
        {
            auto r = (*staves)[i].ReadXml (*child);
            if (r.failed())
                problems.add (r.getErrorMessage());
        }
    }
    RenumberStaves();
    if (problems.isEmpty())
        return juce::Result::ok();
    return juce::Result::fail ("System " + juce::String (index + 1) + ": " + problems.joinIntoString ("; "));
}

void CLine::ReadLegacy (CScore& owner, CChunkReader& reader)
{
    // The system is emptied before anything is read, so a format error thrown below leaves it
    // without staves.
    Init (&owner, 0);
    pageNumber = 0;
    if (! reader.OpenChunk ("LINE"))
        ThrowLegacyError (kErrorFormat);
    const int page = reader.ReadShort();
    const int first = reader.ReadShort();
    const int bars = reader.ReadShort();
    const int count = reader.ReadShort();
    reader.Skip (2 * 2);
    const int v = reader.ReadScaledShort();
    const int h = reader.ReadScaledShort();
    const int endH = std::abs (reader.ReadScaledShort());
    const int name = reader.ReadScaledShort();
    const int gap = reader.ReadScaledShort();
    reader.EndChunk();
    // A system has one staff per track at most: the arrays are sized by that count.
    if (count < 0 || count > owner.GetTracks().Count() || page < 0 || first < 0 || bars < 0)
        ThrowLegacyError (kErrorFormat);
    // The second Init clears the fields again, which is why the chunk's values are held in locals
    // and stored only after it.
    Init (&owner, count);
    pageNumber = page;
    firstBar = first;
    numBars = bars;
    vOffset = v;
    hOffset = h;
    endHOffset = endH;
    nameOffset = name;
    rightEdgeGap = gap;
    // The staves' own data follows the system's chunk in the reader, so that chunk has to be
    // closed before this loop and the staves read in order.
    for (int i = 0; i < count; ++i)
        staves->GetAt (i)->ReadLegacy (owner, reader);
    repel = 0;
    vScale = 0.0f;
}
} // namespace kantorel
