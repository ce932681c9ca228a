/*
 * Answers the questions items ask about their surroundings while they are drawn, moved or edited.
 * CCellItemContext answers for items of a measure cell and CPageItemContext for items standing on
 * a page. Constructing either one copies a drawing context and then overwrites its places, so
 * later calls reach staff, measure and score through borrowed pointers and see their present
 * values. Vertical positions and sizes come from the staff, horizontal ones from the measure, and
 * options from the score; when a place is null, a method gives the base class answer or a fixed
 * default. Searches for partner notes and slurs run through the cell and report the find with its
 * distance in measures.
 */
#include "model/CellItemContext.h"

#include "items/ItemOps.h"
#include "items/DrawContext.h"
#include "items/RawNote.h"
#include "settings/FontTable.h"
#include "model/Line.h"
#include "model/ModelState.h"
#include "model/Page.h"
#include "model/Score.h"
#include "model/ScoreViewer.h"
#include "model/ScoreDrawing.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "render/Artist.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace kantorel
{
namespace
{
constexpr uint8_t kDrawLegers = 0x01; // the track's "drawLegers" draw flag

// Settings for line widths are stored in sixteenths. Dividing as a float keeps the fraction, so a
// setting of 24 goes into the staff's scaling as 1.5 and not as 1.
float EngraverUnits (const CStaff& staff, const TStaffFrame& at, int sixteenths)
{
    return staff.ScaleToView (at, (float) sixteenths / 16.0f);
}

// Packs a search result with its distance in measures from the asking cell: a find in measure 7
// asked for from measure 5 gives 2.
TFoundItem Found (const CTrkBar& from, CBarItem* item, const CTrkBar* in)
{
    // An empty result is returned before the cells are compared, so a failed search has no
    // meaningful distance.
    if (item == nullptr)
        return {};
    // A search that leaves the cell pointer null counts as a find in the asking cell, at distance
    // 0.
    return {item, in != nullptr ? in->GetIndex() - from.GetIndex() : 0};
}

// The document's page values, read where they live (page units, 1/1200 inch).
int DocPageWidth (const CScore* s)
{
    // Without a score the width is 10200 / 1200 = 8.5 inches; with the 13200 (11 inches) of the
    // height this makes a US Letter page.
    return s != nullptr ? s->GetPageWidth (true) : 10200;
}
int DocPageHeight (const CScore* s)
{
    return s != nullptr ? s->GetPageHeight (true) : 13200;
}
int DocLeftMargin (const CScore* s)
{
    // 600 page units are half an inch, the fallback for all four margins.
    return s != nullptr ? s->GetPageLeftMargin (true) : 600;
}
int DocRightMargin (const CScore* s)
{
    return s != nullptr ? s->GetPageRightMargin (true) : 600;
}
int DocTopMargin (const CScore* s)
{
    return s != nullptr ? s->GetPageTopMargin (true) : 600;
}
int DocBottomMargin (const CScore* s)
{
    return s != nullptr ? s->GetPageBottomMargin (true) : 600;
}
bool DocMirrored (const CScore* s)
{
    return s != nullptr && s->GetPaper().marginType == 1;
}
// Page units to drawing units at the document's zoom and score size.
float DocPageScale (const CScore* s)
{
    // A length of 1 is sent through both conversions, so the result is a factor: callers multiply
    // page units by it. Without a score the factor is neutral.
    return s != nullptr ? s->PageToDrawF (s->DivideByPrintPctF (1.0f)) : 1.0f;
}
int DocPageCount (const CScore* s)
{
    // At least one page is reported, even for a score that has none yet.
    return s != nullptr ? std::max (1, s->GetPageCount()) : 1;
}
int DocTopMarginUnits (const CScore* s)
{
    return s != nullptr ? s->GetTopMargin() : 0;
}
int DocFontType (const CScore* s)
{
    // Clamped to the range 0 to 2, so a stored value outside it cannot reach callers that choose
    // by font type.
    return s != nullptr ? std::clamp<int> (s->GetFontType(), 0, 2) : 0;
}
const TImageEntry* DocFindImage (const CScore* s, int16_t id)
{
    return s != nullptr ? s->FindImage (id) : nullptr;
}
// A part holds a pointer to its full score, and a full score holds null and stands for itself. The
// argument is dereferenced at once, so callers must test it for null first.
const CScore* FullScoreOf (const CScore* s)
{
    return s->GetFullScorePointer() != nullptr ? s->GetFullScorePointer() : s;
}
} // namespace

// Reads the cell's surroundings as they are at this moment. If the cell is later laid out on
// another system, a context built earlier still holds the old places.
TCellPlaces CCellItemContext::PlacesOf (CTrkBar& c)
{
    return {&c, c.GetBar(), c.GetLine(), c.GetStaff(), c.GetTrack(), c.score};
}

CCellItemContext::CCellItemContext (CTrkBar& c, const TDrawContext& view)
{
    SetPlaces (PlacesOf (c), view);
}

// Takes places chosen by the caller, so a context can also be built when there is no cell, for
// example for a bar alone.
CCellItemContext::CCellItemContext (const TCellPlaces& places, const TDrawContext& view)
{
    SetPlaces (places, view);
}

// Stores the places and makes the drawing context agree with them. Both must name the same
// objects, because many queries call a method of the staff and pass it the drawing context.
void CCellItemContext::SetPlaces (const TCellPlaces& p, const TDrawContext& view)
{
    cell = p.cell;
    bar = p.bar;
    line = p.line;
    staff = p.staff;
    track = p.track;
    score = p.score;
    // The score is taken from the given places, then from the cell, then from the bar. It stays
    // null if none of them has one, and the document queries then use their defaults.
    if (score == nullptr)
        score = p.cell != nullptr ? p.cell->score : p.bar != nullptr ? p.bar->score : nullptr;
    // The whole view is copied first and its places are overwritten afterwards; in the other order
    // the caller's places would replace the context's own. Fields not set below keep the caller's
    // values.
    drawing = view;
    // The places are the context's own.
    drawing.cell = cell;
    drawing.track = track;
    drawing.bar = bar;
    drawing.line = line;
    drawing.staff = staff;
    if (score != nullptr)
    {
        drawing.score = score;
        drawing.scoreCurrent = true;
        // Scroll view has a single page of its own, so the system's page index is not used there
        // and the index below becomes 0.
        if (score->IsScrollView())
            drawing.page = &score->GetScrollPage();
        else
            drawing.page = line != nullptr ? score->GetPage (line->GetPageIndex()) : nullptr;
        // Without a system the page index of the caller's view stays in force.
        if (line != nullptr)
            drawing.pageIndex = score->IsScrollView() ? 0 : line->GetPageIndex();
        // Item sizes follow the document's zoom and the staff's size.
        drawing.zoom = score->GetZoomInUse();
        // Scaling a length of 1 yields the staff's size as a factor. No staff means no scaling.
        drawing.staffScale = staff != nullptr ? staff->ScaleBySize (1.0f) : 1.0f;
    }
    // Without a bar the index from the caller's view is kept.
    if (bar != nullptr)
        drawing.barIndex = bar->GetIndex();
}

// Repaints on the page recorded in the drawing context, which SetPlaces derived from the system.
// Without a score nothing is repainted.
void CCellItemContext::RepaintArea (juce::Rectangle<int> area) const
{
    if (score != nullptr)
        RepaintScorePage (drawing.pageIndex, area);
}

void CPageItemContext::RepaintArea (juce::Rectangle<int> area) const
{
    if (score != nullptr)
        RepaintScorePage (pageIndex, area);
}

// The page index is given by the caller and kept both as a member and in the drawing context, so
// repainting and drawing refer to the same page.
CPageItemContext::CPageItemContext (const CScore* s, int page, const TDrawContext& view)
    : score (s), pageIndex (page), drawing (view)
{
    // Page items stand on the page, outside any cell: the document's zoom, no staff size.
    drawing.ForgetPlaces();
    drawing.pageIndex = page;
    drawing.staffScale = 1.0f;
    if (s != nullptr)
    {
        drawing.score = const_cast<CScore*> (s);
        drawing.scoreCurrent = true;
        // Zoom and page need a score. Without one the values left in the copied view remain.
        drawing.zoom = s->GetZoomInUse();
        drawing.page = s->IsScrollView() ? const_cast<CPage*> (&s->GetScrollPage()) : const_cast<CScore*> (s)->GetPage (page);
    }
}

// ---- staff

int CCellItemContext::GetSpaceSize() const
{
    // Held at 1 or more, so that a tiny zoom cannot give a space size of zero to the widths and
    // offsets computed from it.
    return staff != nullptr ? std::max (1, staff->GetSpaceSize (drawing, 0)) : CItemContext::GetSpaceSize();
}

int CCellItemContext::StaffPosToY (int staffPos, int part) const
{
    // A negative part is treated as part 0 before it reaches the staff.
    return staff != nullptr ? staff->StaffPosToY (drawing, staffPos, std::max (0, part), 0)
                            : CItemContext::StaffPosToY (staffPos, part);
}

int CCellItemContext::SnapYToStaffPos (int y, int part, int16_t& offset) const
{
    // Besides returning the staff position, the call gives back an offset through the reference
    // parameter, so callers need both results.
    return staff != nullptr ? staff->SnapYToStaffPos (drawing, y, std::max (0, part), offset)
                            : CItemContext::SnapYToStaffPos (y, part, offset);
}

int CCellItemContext::FindNearestStaffPart (int y) const
{
    return staff != nullptr ? staff->FindNearestLayer (drawing, y) : 0;
}

int CCellItemContext::ToUnits (int hundredths) const
{
    return staff != nullptr ? staff->ScaleBySpace (drawing, hundredths, 0) : CItemContext::ToUnits (hundredths);
}

int CCellItemContext::GetStaffMiddleY() const
{
    return staff != nullptr ? staff->GetBaseY (drawing, 0) : CItemContext::GetStaffMiddleY();
}

int CCellItemContext::GetStaffTopY() const
{
    return staff != nullptr ? staff->GetTopY (drawing, 0) : CItemContext::GetStaffTopY();
}

int CCellItemContext::GetStaffBottomY() const
{
    return staff != nullptr ? staff->GetBottomY (drawing, 0) : CItemContext::GetStaffBottomY();
}

int CCellItemContext::GetStaffDistance() const
{
    if (staff == nullptr)
        return CItemContext::GetStaffDistance();
    // The distance is the difference of the two base lines: bases at 100 and 190 give 90. A staff
    // with a single part has no second base line, so it answers 0.
    return staff->GetSubStaffCount() > 1 ? staff->GetBaseY (drawing, 1) - staff->GetBaseY (drawing, 0) : 0;
}

int CCellItemContext::GetStaffParts() const
{
    return staff != nullptr ? staff->GetSubStaffCount() : CItemContext::GetStaffParts();
}

int CCellItemContext::GetStaffType() const
{
    return staff != nullptr ? (int) staff->trackType : CItemContext::GetStaffType();
}

float CCellItemContext::GetExactSpaceSize() const
{
    return staff != nullptr ? staff->GetExactSpaceSize (drawing, 0) : CItemContext::GetExactSpaceSize();
}

bool CCellItemContext::ShowsTabRhythms() const
{
    // Without a track the rhythms are shown, while transparent numbers below default to off.
    return track == nullptr || (track->tabFlags & CTrack::kTabRhythms) != 0;
}

bool CCellItemContext::TabNumbersTransparent() const
{
    return track != nullptr && (track->tabFlags & CTrack::kTransparentTab) != 0;
}

int CCellItemContext::GetSlashSPos() const
{
    return staff != nullptr ? (int) staff->slashSPos : CItemContext::GetSlashSPos();
}

int CCellItemContext::GetStaffLeftX() const
{
    return staff != nullptr ? staff->GetLeftX (drawing) : CItemContext::GetStaffLeftX();
}

bool CCellItemContext::ShowsKeySig() const
{
    return staff != nullptr ? staff->GetFlagB (CStaff::kShowKeySigBit) : CItemContext::ShowsKeySig();
}

float CCellItemContext::GetLineThickness() const
{
    // The staff supplies the scale and the score the setting, so both are needed; if either is
    // missing the base class answers. Stems and ledger lines work the same way.
    return staff != nullptr && score != nullptr ? EngraverUnits (*staff, drawing, score->GetEngraver().staffLineUnits)
                                                : CItemContext::GetLineThickness();
}

float CCellItemContext::GetStemThickness() const
{
    return staff != nullptr && score != nullptr ? EngraverUnits (*staff, drawing, score->GetEngraver().stemLineUnits)
                                                : CItemContext::GetStemThickness();
}

float CCellItemContext::GetLedgerThickness() const
{
    return staff != nullptr && score != nullptr ? EngraverUnits (*staff, drawing, score->GetEngraver().legerLineUnits)
                                                : CItemContext::GetLedgerThickness();
}

float CCellItemContext::GetMusicSize() const
{
    return staff != nullptr ? staff->ScaleToView (drawing, (float) FontTable().musicFont.size)
                            : CItemContext::GetMusicSize();
}

int CCellItemContext::GetBlackHeadWidth() const
{
    // A black head is 118 percent of a staff space wide. The integer division drops the fraction:
    // a space of 10 gives 11, not 11.8.
    return staff != nullptr ? GetSpaceSize() * 118 / 100 : CItemContext::GetBlackHeadWidth();
}

int CCellItemContext::GetLyricOffset (int verse) const
{
    // The range test comes before the array access, so a verse outside 0 to 7 gets no offset
    // instead of reading past the entries.
    return staff != nullptr && verse >= 0 && verse < 8 ? staff->lyricOffsets[verse] : 0;
}

bool CCellItemContext::ShowsLedgerLines() const
{
    return track == nullptr || (track->drawFlags & kDrawLegers) != 0;
}

int CCellItemContext::GetStemSetting (int voice) const
{
    if (track == nullptr)
        return CItemContext::GetStemSetting (voice);
    // Both the index and the stored value are clamped: voice 9 reads the entry of voice 7, and a
    // stored direction of 5 comes back as 2.
    return std::clamp<int> (track->stemDirection[std::clamp (voice, 0, 7)], 0, 2);
}

namespace
{
// Per sub-staff the number of notes of voices 0 and 1 and the sum of their head
// midpoints; the first sub-staff that holds both, or -1.
struct TSharedStaff
{
    // The first index is the sub-staff, 0 to 3, and the second is the voice, 0 or 1. The braces
    // zero the counters, which the loops rely on.
    int count[4][2]{};
    int sum[4][2]{};
    int shared = -1;
};
// Walks the cell's live items afresh on each call and keeps nothing between calls, so the answer
// follows edits. A missing cell or buffer gives empty counts and a shared staff of -1.
TSharedStaff FindSharedStaff (CTrkBar* cell)
{
    TSharedStaff r;
    if (cell == nullptr || !cell->HasBuffer())
        return r;
    for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
    {
        // Other item types and voices from 2 up do not take part. The voice test also keeps the
        // second array index within 0 and 1.
        if (i->type != ItemType::kNote || i->GetVoice() < 0 || i->GetVoice() > 1)
            continue;
        const auto& n = static_cast<const CRawNote&> (*i);
        // The head count alone is not enough: the item's size must also have room for a head,
        // since the top and bottom positions are read from the heads.
        if (n.GetHeadCount() < 1 || CRawNote::MaxHeads (n.size) < 1)
            continue;
        // The clamp keeps the index inside the four rows; a note on a higher staff number is
        // counted in the last row.
        const int st = std::clamp (i->GetStaff(), 0, 3);
        // A chord counts once, by the middle of its outer heads: top 8 and bottom 3 give 11 / 2 =
        // 5.
        const int mid = (n.GetTopSPos() + n.GetBottomSPos()) / 2;
        r.count[st][n.GetVoice()] += 1;
        r.sum[st][n.GetVoice()] += mid;
    }
    // The loop ends at the first sub-staff where both voices have notes, so the upper one wins
    // when two qualify.
    for (int st = 0; st < 4 && r.shared < 0; ++st)
        if (r.count[st][0] > 0 && r.count[st][1] > 0)
            r.shared = st;
    return r;
}
} // namespace

int CCellItemContext::GetVoicesOnStaff() const
{
    // The answer is 1 or 2; an empty cell also counts as one voice.
    return FindSharedStaff (cell).shared >= 0 ? 2 : 1;
}

// Averages a voice's chord midpoints on the shared sub-staff: midpoints 5 and 2 give 7 / 2 = 3.
// The result is 0 when the voices share no staff, so check GetVoicesOnStaff to tell that from a
// real mean of 0.
int CCellItemContext::GetVoiceMean (int voice) const
{
    const auto r = FindSharedStaff (cell);
    if (r.shared < 0 || voice < 0 || voice > 1)
        return 0;
    return r.sum[r.shared][voice] / std::max (1, r.count[r.shared][voice]);
}

// ---- measure and system

int CCellItemContext::GetBarIndex() const
{
    return bar != nullptr ? bar->GetIndex() : CItemContext::GetBarIndex();
}

int CCellItemContext::GetBarCount() const
{
    return score != nullptr ? std::max (1, score->GetBars().Count()) : CItemContext::GetBarCount();
}

int CCellItemContext::GetBarClocks (int barOffset) const
{
    if (bar == nullptr)
        return CItemContext::GetBarClocks (barOffset);
    // The bar itself is used for offset 0, and for other offsets too when there is no score to
    // look a neighbour up in.
    const CBar* other = barOffset == 0 || score == nullptr ? bar : score->GetBar (bar->GetIndex() + barOffset);
    // A length of at least 1 is returned, so callers may divide by it. An offset beyond the
    // score's bars falls back to the base class.
    return other != nullptr ? std::max (1, other->GetLength()) : CItemContext::GetBarClocks (barOffset);
}

int CCellItemContext::GetBeatClocks() const
{
    // A beat length of zero counts as unset and gives the base class value, which keeps divisions
    // by the beat possible.
    return bar != nullptr && bar->meter.beatClocks > 0 ? (int) bar->meter.beatClocks : CItemContext::GetBeatClocks();
}

int CCellItemContext::GetBarLeftX() const
{
    // The namespace prefix is needed: without it the name would resolve to this method and not to
    // the free function that takes a bar. The other prefixed calls below need it for the same
    // reason.
    return bar != nullptr ? kantorel::GetBarLeftX (*bar) : CItemContext::GetBarLeftX();
}

int CCellItemContext::GetBarRightX() const
{
    return bar != nullptr ? kantorel::GetBarRightX (*bar) : CItemContext::GetBarRightX();
}

int CCellItemContext::GetSignatureGap() const
{
    return bar != nullptr ? bar->GetSignatureGap() : CItemContext::GetSignatureGap();
}

int CCellItemContext::GetStartClefX() const
{
    return bar != nullptr ? bar->GetStartClefX() : CItemContext::GetStartClefX();
}

bool CCellItemContext::HeaderShowsStartClef() const
{
    return bar != nullptr && bar->clefInHeader;
}

int CCellItemContext::GetRightBarlineType() const
{
    return bar != nullptr ? bar->GetRightType() : CItemContext::GetRightBarlineType();
}

bool CCellItemContext::BarEndsSystem() const
{
    // The last bar is the first plus the count less one: a system starting at bar 8 with 4 bars
    // ends at 11. A bar without a system counts as ending one.
    return bar != nullptr && (line == nullptr || bar->GetIndex() == line->firstBar + line->numBars - 1);
}

bool CCellItemContext::NextBarStartsMultiRest() const
{
    if (bar == nullptr || score == nullptr)
        return false;
    const auto* next = score->GetBar (bar->GetIndex() + 1);
    // The last bar of the score has no successor and so answers false.
    return next != nullptr && next->multiBarAmount > 0;
}

int CCellItemContext::GetMultiBarAmount() const
{
    // An ordinary bar stores no amount above 1 and counts as one measure.
    return bar != nullptr ? std::max<int> (1, bar->multiBarAmount) : CItemContext::GetMultiBarAmount();
}

bool CCellItemContext::IsFirstBarOfSystem() const
{
    // Goes by the bar's own system pointer, not by the system stored in the context. A bar outside
    // any system counts as a first one.
    return bar == nullptr || bar->line == nullptr || bar->GetIndex() == bar->line->firstBar;
}

int CCellItemContext::GetCountedNumber() const { return bar != nullptr ? bar->actualNumber : 0; }

bool CCellItemContext::BarHoldsBarNumber() const { return bar == nullptr || bar->GetBarNumber() != nullptr; }

int CCellItemContext::GetNearestBarNumberBar() const
{
    if (bar == nullptr)
        return 0;
    // A bar that holds a number, or that names no other bar (a negative index), answers with
    // itself; otherwise the bar it refers to is given.
    return bar->GetBarNumber() != nullptr || bar->bar < 0 ? bar->GetIndex() : bar->bar;
}

int CCellItemContext::GetSystemFirstBarX() const
{
    if (score == nullptr || line == nullptr)
        return CItemContext::GetSystemFirstBarX();
    auto* first = score->GetBar (line->firstBar);
    if (first == nullptr)
        return CItemContext::GetSystemFirstBarX();
    // The slot area is asked for on the staff of the cell's track, or of track 0 without a cell.
    // The room before the first slot is added to its left edge, so the result is where the music
    // starts, not the barline.
    const auto area = GetBarSlotArea (*first, line->GetStaff (cell != nullptr ? cell->track : 0));
    return area.left + area.firstRoom;
}

int CCellItemContext::GetSystemMaxSpacing() const
{
    return line != nullptr ? line->maxSpacing : CItemContext::GetSystemMaxSpacing();
}

int CCellItemContext::GetSystemRightX() const
{
    return line != nullptr && score != nullptr ? GetSystemRightEdge (*score, *line) : CItemContext::GetSystemRightX();
}

int CCellItemContext::GetSystemPiece() const
{
    // A measure's items carried onto later systems draw there while the walk over those
    // systems counts them.
    return PageDrawState().systemsPassed;
}

int CCellItemContext::GetSystemTopY() const
{
    return GetStaffTopY();
}

int CCellItemContext::GetSystemBottomY() const
{
    // The bottom is measured on the last staff of the system, not on the context's own staff. A
    // system without that staff leaves the answer to the base class.
    if (line != nullptr)
        if (const auto* last = line->GetStaff (line->numStaves - 1))
            return last->GetBottomY (drawing, -1);
    return CItemContext::GetSystemBottomY();
}

int CCellItemContext::SlotToX (int slot) const
{
    return bar != nullptr ? BarSlotToX (*bar, slot, staff) : CItemContext::SlotToX (slot);
}

int CCellItemContext::SlotToXWithOffset (int slot, int offset) const
{
    if (bar == nullptr)
        return CItemContext::SlotToXWithOffset (slot, offset);
    const int x = BarSlotToX (*bar, slot, staff);
    // The offset is in hundredths of a staff space, and adding 49 rounds a positive offset, with
    // an exact half going down. With a space of 9, offset 50 gives 499 / 100 = 4 and offset 51
    // gives 508 / 100 = 5.
    return offset == 0 ? x : x + (offset * GetSpaceSize() + 49) / 100;
}

int CCellItemContext::GetBarCenterX() const
{
    return bar != nullptr ? kantorel::GetBarCenterX (*bar) : CItemContext::GetBarCenterX();
}

int CCellItemContext::ClockToX (int clock) const
{
    // Clocks are first turned into a slot of this bar, since horizontal positions are kept per
    // slot.
    return bar != nullptr ? BarSlotToX (*bar, bar->ClockToSlot (clock, false), staff) : CItemContext::ClockToX (clock);
}

int CCellItemContext::GetSpanEndX (int barOffset, int slot, int offset) const
{
    if (bar == nullptr)
        return CItemContext::GetSpanEndX (barOffset, slot, offset);
    // The space size is passed along so that the offset, like the one in SlotToXWithOffset, can be
    // scaled to the staff.
    return kantorel::GetSpanEndX (*bar, cell != nullptr ? cell->track : 0, barOffset, slot, offset, GetSpaceSize());
}

bool CCellItemContext::IsBeatChartEditing() const
{
    return bar != nullptr && bar->GetFlag (CBar::kShowBeatChart);
}

int CCellItemContext::GetBarNumberHOffset() const
{
    return bar != nullptr ? bar->hOffset : 0;
}
int CCellItemContext::GetBarNumberVOffset() const
{
    return bar != nullptr ? bar->vOffset : 0;
}

// This writes to the bar although the method is const: constness covers the context's pointers,
// not the objects they point to. Without a bar the offsets are dropped.
void CCellItemContext::SetBarNumberOffsets (int hOffset, int vOffset) const
{
    if (bar == nullptr)
        return;
    // Clamping comes before the narrowing cast, so an offset of 40000 is stored as 32767 instead
    // of wrapping to a negative number.
    bar->hOffset = (int16_t) std::clamp (hOffset, -32768, 32767);
    bar->vOffset = (int16_t) std::clamp (vOffset, -32768, 32767);
}

// ---- document

const EngraverSettings& CCellItemContext::GetEngraver() const
{
    return score != nullptr ? score->GetEngraver() : CItemContext::GetEngraver();
}

bool CCellItemContext::IsShowingPart() const
{
    return score != nullptr && score->GetFullScorePointer() != nullptr;
}

bool CCellItemContext::IsGeneratingPart() const
{
    // This is state of the whole model, not of the score, so it answers the same for each context
    // at a given moment.
    return Model().generatingPart;
}

int CCellItemContext::GetTrackCount() const
{
    return score != nullptr ? std::max (1, score->GetTracks().Count()) : CItemContext::GetTrackCount();
}

int CCellItemContext::GetFontType() const
{
    return score != nullptr ? DocFontType (score) : CItemContext::GetFontType();
}

int16_t CCellItemContext::GetTextFamilyOfFontType() const
{
    return FontTable().defaultTextFont.family;
}

TScoreChordSettings CCellItemContext::GetChordSettings() const
{
    TScoreChordSettings c;
    // Without a score the settings keep the defaults of their type.
    if (score == nullptr)
        return c;
    // The score's "Chords" options: spelling per chord kind, frames, large chords, the
    // omit texts and the bass below the chord.
    c.spelling = ChordSpellingOf (*score);
    c.replaceOmit = score->GetChordOptions().replaceOmit;
    c.showDiagrams = score->GetChordOptions().showFrames;
    c.largeChords = score->GetChordOptions().largeChords;
    c.stackedBass = score->GetChordOptions().bassBelow;
    return c;
}

namespace
{
// The legend band of a page of the score; the default band without one.
juce::Rectangle<int> ChordFrameAreaOf (const CScore* score, int pageIndex, int sizeIndex, juce::Rectangle<int> fallback)
{
    // A missing score and a missing page both lead to the fallback band. The const_cast is there
    // to call GetPage on a score held as const.
    auto* page = score != nullptr ? const_cast<CScore*> (score)->GetPage (pageIndex) : nullptr;
    if (page == nullptr)
        return fallback;
    juce::Rectangle<int> area;
    page->GetChordFrameArea (area, sizeIndex);
    return area;
}
} // namespace

juce::Rectangle<int> CCellItemContext::GetChordFrameArea() const
{
    // The system's own page index is preferred because in scroll view the drawing context holds 0,
    // which says nothing about the page the system belongs to.
    const int pageIndex = line != nullptr ? line->GetPageIndex() : drawing.pageIndex;
    return ChordFrameAreaOf (score, pageIndex, GetChordSettings().chordFontChoice, CItemContext::GetChordFrameArea());
}

juce::Rectangle<int> CPageItemContext::GetChordFrameArea() const
{
    return ChordFrameAreaOf (score, pageIndex, 0, CItemContext::GetChordFrameArea());
}

TChordSpelling CCellItemContext::ChordSpellingOf (const CScore& s)
{
    // One spelling per chord kind: "major", "minor", "major7", "sus", "aug".
    const auto kind = [&s] (int i, int most) { return (uint8_t) std::clamp<int> (s.GetChordOptions().kinds[i].spelling, 0, most); };
    // The second number is the highest spelling allowed for that kind, so a stored 9 becomes 6 for
    // the first kind and 1 for the last two. The order must match the fields of TChordSpelling,
    // which is filled by position.
    return {kind (0, 6), kind (1, 3), kind (2, 5), kind (3, 1), kind (4, 1)};
}

TFontDesc CCellItemContext::GetBarNumberFont() const
{
    return score != nullptr ? score->GetScoreFont (CScore::kBarNumFont) : CItemContext::GetBarNumberFont();
}

TFontDesc CCellItemContext::GetEndingFont() const
{
    return score != nullptr ? score->GetScoreFont (CScore::kEndingsFont) : CItemContext::GetEndingFont();
}

TFontDesc CCellItemContext::GetLyricFont() const
{
    return score != nullptr ? score->GetScoreFont (CScore::kLyricFont) : CItemContext::GetLyricFont();
}

TFontDesc CCellItemContext::GetTabFont() const
{
    return score != nullptr ? score->GetScoreFont (CScore::kTablatureFont) : CItemContext::GetTabFont();
}

TFontDesc CCellItemContext::GetMultiRestFont() const
{
    return score != nullptr ? score->GetScoreFont (CScore::kMultiRestFont) : CItemContext::GetMultiRestFont();
}

int CCellItemContext::GetMultiRestPct() const
{
    // A percentage below 1 would make the multi-rest vanish, so the range is held at 1 to 100.
    return score != nullptr ? std::clamp<int> (score->GetMultiRestPct(), 1, 100) : CItemContext::GetMultiRestPct();
}

int CCellItemContext::GetTimeCodePos() const
{
    // Position and grid are read from the full score, so a part follows the settings of the score
    // it belongs to.
    return score != nullptr ? FullScoreOf (score)->GetTimeCode().pos : 0;
}
bool CCellItemContext::HasTimeCodeGrid() const
{
    return score != nullptr && FullScoreOf (score)->GetTimeCode().drawGrid != 0;
}
int CCellItemContext::GetTimeCodeType() const
{
    return score != nullptr ? score->GetTimeCode().type : 0;
}
const TImageEntry* CCellItemContext::FindImage (int16_t id) const
{
    return DocFindImage (score, id);
}

int CCellItemContext::GetVolumeController (int trackIndex, int /*voice*/) const
{
    // -1 stands for no controller, both without a score and for a track index that finds no track.
    // The voice plays no part in the answer.
    if (score == nullptr)
        return -1;
    const auto* t = score->GetTracks().GetAt (trackIndex);
    return t != nullptr ? (int) t->volumeController : -1;
}

// ---- pages

int CCellItemContext::GetPageCount() const
{
    return DocPageCount (score);
}
int CCellItemContext::GetPageWidth() const
{
    return DocPageWidth (score);
}
int CCellItemContext::GetPageHeight() const
{
    return DocPageHeight (score);
}
int CCellItemContext::GetLeftMargin() const
{
    return DocLeftMargin (score);
}
int CCellItemContext::GetRightMargin() const
{
    return DocRightMargin (score);
}
int CCellItemContext::GetTopMargin() const
{
    return DocTopMargin (score);
}
int CCellItemContext::GetBottomMargin() const
{
    return DocBottomMargin (score);
}
bool CCellItemContext::MirrorsOddPages() const
{
    return DocMirrored (score);
}
float CCellItemContext::GetPageScale() const
{
    return DocPageScale (score);
}
int CCellItemContext::GetTopMarginUnits() const
{
    return DocTopMarginUnits (score);
}
int CCellItemContext::GetCurrentPageNumber() const
{
    // This is the index settled by SetPlaces: the system's page, 0 in scroll view, or the page of
    // the caller's view when there is no system.
    return drawing.pageIndex;
}

// ---- partner searches and calls into the cell

TFoundItem CCellItemContext::FindStartNote (const CBarItem& spanner) const
{
    if (cell == nullptr)
        return {};
    // The search reports the cell of its find through this pointer, and Found turns that cell into
    // a distance in measures.
    CTrkBar* in = nullptr;
    auto* note = cell->FindStartNote (spanner, &in);
    return Found (*cell, note, in);
}

CBarItem* CCellItemContext::FindTieFrom (const CBarItem& note, int head) const
{
    return cell != nullptr ? cell->FindTieFrom (note, head) : nullptr;
}

TFoundItem CCellItemContext::FindEndNote (const CBarItem& spanner) const
{
    if (cell == nullptr)
        return {};
    CTrkBar* in = nullptr;
    auto* note = cell->FindEndNote (spanner, &in);
    return Found (*cell, note, in);
}

// Collects the notes and rests of one staff and voice whose slots lie from fromSlot to toSlot,
// both included, in the order the cell yields them. At most capacity entries are written: with
// room for 2 and three matches the result is 2. The pointers lead into the cell's buffer, so use
// them before adding items.
int CCellItemContext::NotesInSpan (int staffIndex, int voice, int fromSlot, int toSlot, CBarItem** out,
                                   int capacity) const
{
    if (out == nullptr || cell == nullptr)
        return 0;
    int n = 0;
    // A null cursor starts the walk at the beginning; each call moves it on to the next match.
    CBarItem* cursor = nullptr;
    while (n < capacity && cell->NextNoteOrRest (cursor, {staffIndex, voice}))
        if (const int slot = cursor->Ops().GetSlot (*cursor); slot >= fromSlot && slot <= toSlot)
            out[n++] = cursor;
    return n;
}

int CCellItemContext::NotesInLaterBar (int barOffset, int staffIndex, int voice, int toSlot, CBarItem** out,
                                       int capacity) const
{
    // An offset of 0 or less is refused, so this covers later measures and NotesInSpan the cell's
    // own.
    if (out == nullptr || cell == nullptr || barOffset <= 0)
        return 0;
    auto* later = cell->Neighbour (barOffset);
    if (later == nullptr || ! later->HasBuffer())
        return 0;
    int n = 0;
    CBarItem* cursor = nullptr;
    // There is no lower bound on the slot: a span reaching into a later measure covers it from its
    // start up to and including toSlot.
    while (n < capacity && later->NextNoteOrRest (cursor, {staffIndex, voice}))
        if (cursor->Ops().GetSlot (*cursor) <= toSlot)
            out[n++] = cursor;
    return n;
}

bool CCellItemContext::FindNextLyricX (int staffRow, int voice, int slot, int verse, int& x) const
{
    // The search requires a counter, but the caller gets just the position and whether a lyric was
    // found.
    int count = 0;
    return cell != nullptr && cell->FindLyricX ({staffRow, voice}, slot, verse, x, count, nullptr) != nullptr;
}

// Steps forward n notes from the given slot, crossing into later measures where needed, and
// reports the last note's position. Fails as soon as one step finds no note.
bool CCellItemContext::FindNoteAfter (int staffRow, int voice, int slot, int n, TNoteAt& out) const
{
    if (cell == nullptr)
        return false;
    int at = slot;
    const CBarItem* note = nullptr;
    CTrkBar* in = cell;
    for (int k = 0; k < n; ++k)
    {
        // Preset to the current cell, so it changes only if the search lands in another measure.
        int found = in->GetIndex();
        note = in->FindNextNoteAfter ({staffRow, voice}, at, &found);
        if (note == nullptr)
            return false;
        // The new cell is reached from the starting cell, so the offset is counted from there: a
        // find in measure 7 from a cell in measure 5 asks for neighbour 2.
        if (found != in->GetIndex())
            in = cell->Neighbour (found - cell->GetIndex());
        if (in == nullptr)
            return false;
        // The next step continues behind this note, with the slot now counted in the cell just
        // reached.
        at = note->slot;
    }
    auto* noteBar = in->GetBar();
    // With n at 0 or below no step was taken and the note is still null, which counts as a
    // failure.
    if (noteBar == nullptr || note == nullptr)
        return false;
    // The outputs are written only on success, so a caller's values survive a false result.
    out.barDistance = in->GetIndex() - cell->GetIndex();
    out.otherSystem = in->GetLine() != line;
    // On the staff of the note's own cell (a later system's staff of the same track).
    out.x = BarSlotToX (*noteBar, note->slot, in->GetStaff());
    return true;
}

// Gives the index of the first later measure that holds an item of the same type, staff and voice,
// or -1. Items further on in the same cell are not considered.
int CCellItemContext::NextOfSameTypeBar (const CBarItem& item) const
{
    if (cell == nullptr || !cell->Items().Contains (&item))
        return -1;
    const auto pair = item.Ops().GetStaffVoice (item);
    // Asking IsLast before Neighbour ends the walk at the final cell.
    for (auto* next = cell->IsLast() ? nullptr : cell->Neighbour (1); next != nullptr;
         next = next->IsLast() ? nullptr : next->Neighbour (1))
    {
        // The cursor belongs to one cell, so it starts again at null for each.
        CBarItem* cursor = nullptr;
        if (next->NextItemOfType (cursor, item.type, pair))
            return next->GetIndex();
    }
    return -1;
}

namespace
{
// The cell barOffset measures after a cell of the same track, or null.
CTrkBar* CellAfter (CTrkBar* cell, int barOffset)
{
    if (cell == nullptr || barOffset == 0)
        return cell;
    return cell->Neighbour (barOffset);
}
} // namespace

TFoundItem CCellItemContext::FindSpanNote (const CBarItem& spanner, int barOffset, bool end) const
{
    auto* from = CellAfter (cell, barOffset);
    // The spanner must lie in the cell the offset leads to, because the search starts from its
    // place there. It cannot be a copy: the address itself is looked up.
    if (from == nullptr || !from->Items().Contains (&spanner))
        return {};
    CTrkBar* in = nullptr;
    auto* note = end ? from->FindEndNote (spanner, &in) : from->FindStartNote (spanner, &in);
    // The distance counts from the context's cell, not from the spanner's: with the context in
    // measure 4, the spanner in 6 and the partner in 7, it is 3.
    return Found (*cell, note, in);
}

TFoundItem CCellItemContext::FindSlurFrom (const CBarItem& note, int barOffset) const
{
    auto* at = CellAfter (cell, barOffset);
    if (at == nullptr)
        return {};
    CTrkBar* in = nullptr;
    auto* slur = at->FindSlurFrom (note, &in);
    return Found (*cell, slur, in);
}

TFoundItem CCellItemContext::FindSlurTo (const CBarItem& note, int barOffset) const
{
    auto* at = CellAfter (cell, barOffset);
    if (at == nullptr)
        return {};
    CTrkBar* in = nullptr;
    auto* slur = at->FindSlurTo (note, &in);
    return Found (*cell, slur, in);
}

// Switches the context to the staff of the cell's own track. It stays there afterwards, so later
// staff queries on this context answer for that staff.
void CCellItemContext::SelectTrackStaff() const
{
    if (line == nullptr || track == nullptr || cell == nullptr)
        return;
    auto* own = line->GetStaff (cell->track);
    if (own == nullptr || own == staff)
        return;
    // The context's objects are what it answers from; only the staff changes here.
    const_cast<CCellItemContext*> (this)->staff = own;
    // The staff pointer and the one in the drawing context change together, since staff queries
    // use both.
    const_cast<CCellItemContext*> (this)->drawing.staff = own;
}

// Moves an item by inserting an altered copy in the target cell and marking the original deleted.
// If the insert is refused, the original is revived and null is returned. After success use the
// returned pointer, as the old reference may no longer point at the item.
CBarItem* CCellItemContext::MoveItemToCell (CBarItem& item, int barOffset, int clock) const
{
    // The size must cover at least the item header, because the bytes copied below are read as an
    // item.
    if (cell == nullptr || !cell->Items().Contains (&item) || item.size < kBarItemHeaderSize)
        return nullptr;
    auto* target = CellAfter (cell, barOffset);
    if (target == nullptr)
        return nullptr;
    // Items vary in length, so the copy takes the size stored in the item and not that of the
    // class; a plain object copy would lose what follows the header.
    std::vector<uint8_t> copy ((size_t) item.size);
    std::memcpy (copy.data(), &item, copy.size());
    auto& moved = *reinterpret_cast<CBarItem*> (copy.data());
    // The new clock goes into the copy, so the original still has its old one if the move fails.
    moved.Ops().SetClock (moved, clock);
    moved.Ops().SetSelected (moved, item.Ops().IsSelected (item));
    // Mark the original first: an insert into its own buffer may move it.
    item.MarkDeleted();
    // The original is remembered as a byte offset, which stays valid if the insert moves the
    // buffer; a pointer would not.
    const auto offset = reinterpret_cast<const uint8_t*> (&item) - reinterpret_cast<const uint8_t*> (cell->Items().Data());
    auto* inserted = target->AddItem (moved);
    if (inserted == nullptr)
    {
        // A refused insert leaves the buffer as it was.
        auto* original = reinterpret_cast<CBarItem*> (reinterpret_cast<uint8_t*> (cell->Items().Data()) + offset);
        original->flags2 &= (uint8_t) ~CBarItem::kDeletedBit;
        return nullptr;
    }
    // The copy was made before the original was marked, so it has this bit only if the item was
    // already deleted; clearing it makes the moved item live in either case.
    inserted->flags2 &= (uint8_t) ~CBarItem::kDeletedBit;
    return inserted;
}

bool CCellItemContext::GetMarkPlayback (int entry, TPlayback& out) const
{
    return track != nullptr && track->GetPlaybackAttributes (entry, out);
}

// Finds the accidental closest before a slot on the same staff position and part, or -1. With
// accidentals at slots 2 and 6, asking for slot 8 gives the one at 6; one at slot 8 itself does
// not count.
int CCellItemContext::AccidentalBefore (int slot, int part, int staffPos) const
{
    if (cell == nullptr)
        return -1;
    int found = -1, foundSlot = -1;
    auto& items = cell->Items();
    for (auto* i = items.FirstLive(); i != nullptr; i = items.NextLive (i))
    {
        // Comparing with the slot found so far makes the latest slot win even if the items are not
        // in slot order. At equal slots the later item replaces the earlier.
        if ((i->type != ItemType::kNote && i->type != ItemType::kRawNote) || i->slot >= slot || i->slot < foundSlot)
            continue;
        const auto& note = static_cast<const CRawNote&> (*i);
        // The stored head count is limited to what the item's size can hold, so no head is read
        // beyond the item.
        const int heads = std::min<int> (note.GetHeadCount(), CRawNote::MaxHeads (note.size));
        for (int h = 0; h < heads; ++h)
        {
            const auto& head = note.Head (h);
            // A head's staff is relative to its note's: a note on staff 0 with a head shifted by 1
            // belongs to part 1. Heads without an accidental (0) leave the earlier find in place.
            if (head.sPos == staffPos && note.GetStaff() + head.GetStaff() == part && head.GetAccidental() != 0)
            {
                found = head.GetAccidental();
                foundSlot = i->slot;
            }
        }
    }
    return found;
}

int CCellItemContext::GetPitchLow() const
{
    // Limited to 0 to 127, the range of MIDI note numbers.
    return track != nullptr ? std::clamp<int> (track->rangeLow, 0, 127) : CItemContext::GetPitchLow();
}

int CCellItemContext::GetPitchHigh() const
{
    return track != nullptr ? std::clamp<int> (track->rangeHigh, 0, 127) : CItemContext::GetPitchHigh();
}

bool CCellItemContext::GetDrumPlace (int pitch, int& staffPos, int& headType) const
{
    if (track == nullptr)
        return false;
    // The first entry for the pitch wins, and pitches of 0 or below never match. The outputs are
    // untouched when the result is false.
    for (const auto& d : track->drumMap)
        if (d.pitch == pitch && pitch > 0)
        {
            staffPos = d.staffPos;
            headType = d.head;
            return true;
        }
    return false;
}

int CCellItemContext::GetStringPitch (int staffPos) const
{
    // Strings lie on the lines from the top, the highest string first.
    const int n = track != nullptr ? std::clamp<int> (track->numStrings, 0, (int) std::size (track->tunings)) : 0;
    // Lines are two positions apart with the top one at n - 1. For 6 strings position 5 gives k =
    // 0 and tuning 0, and position -5 gives k = 10 and tuning 5.
    const int k = n - 1 - staffPos;
    // An odd k is a space between lines: position 4 of 6 strings gives k = 1 and no string.
    // Positions above the top line or below the last are refused too.
    if (n == 0 || k < 0 || k % 2 != 0 || k / 2 >= n)
        return -1;
    return track->tunings[k / 2];
}

int CCellItemContext::ClefAtSlot (int slot, int part) const
{
    if (cell == nullptr)
        return -1;
    // The lookup fills in clef and key together; the key is not needed here.
    int clef = 0, key = 0;
    cell->GetClefKeyAtClock (slot, part, clef, key);
    return clef;
}

// Passes a clef change on to the cell together with the clef that was in force before it. A
// negative previousClef means the caller does not know it.
void CCellItemContext::ClefChanged (int slot, int part, int previousClef) const
{
    if (cell == nullptr)
        return;
    if (previousClef < 0)
    {
        int key = 0;
        // Looking one slot earlier finds the clef in force before the change and not the new one.
        // The result is written straight into the parameter.
        cell->GetClefKeyAtClock (slot - 1, part, previousClef, key);
    }
    cell->ApplyClefChange (slot, part, previousClef);
}

// Draws a key signature on the context's staff. The part is clamped to those the staff has, so
// part 3 on a staff of two goes to part 1.
void CCellItemContext::DrawKeySignature (const TKeySigDrawCall& c) const
{
    if (staff == nullptr || c.artist == nullptr)
        return;
    // The music font is set at this staff's scaled size before the staff draws, since the artist
    // may still hold a font of another size.
    c.artist->SetMusicFont ((int32_t) staff->ScaleToView (drawing, (float) FontTable().musicFont.size), -1);
    // The cell's drawing set the item's colour (its own, its voice's or the selection's).
    staff->DrawKeySignature (*c.artist, drawing, c.x, c.key, c.prevKey, c.clef, c.cancelType, 2, false,
                             std::clamp (c.part, 0, std::max (0, staff->GetSubStaffCount() - 1)), -1);
}

// ---- the page context

int CPageItemContext::GetFontType() const
{
    // The page queries use the same helpers as the cell context, so both give equal answers for
    // one score, with the same defaults without a score.
    return DocFontType (score);
}
const TImageEntry* CPageItemContext::FindImage (int16_t id) const
{
    return DocFindImage (score, id);
}
int CPageItemContext::GetPageCount() const
{
    return DocPageCount (score);
}
int CPageItemContext::GetPageWidth() const
{
    return DocPageWidth (score);
}
int CPageItemContext::GetPageHeight() const
{
    return DocPageHeight (score);
}
int CPageItemContext::GetLeftMargin() const
{
    return DocLeftMargin (score);
}
int CPageItemContext::GetRightMargin() const
{
    return DocRightMargin (score);
}
int CPageItemContext::GetTopMargin() const
{
    return DocTopMargin (score);
}
int CPageItemContext::GetBottomMargin() const
{
    return DocBottomMargin (score);
}
bool CPageItemContext::MirrorsOddPages() const
{
    return DocMirrored (score);
}
float CPageItemContext::GetPageScale() const
{
    return DocPageScale (score);
}
int CPageItemContext::GetTopMarginUnits() const
{
    return DocTopMarginUnits (score);
}
} // namespace kantorel
