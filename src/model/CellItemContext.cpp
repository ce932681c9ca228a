#include "model/CellItemContext.h"

#include "items/ItemOps.h"
#include "model/DrawContext.h"
#include "model/FontTable.h"
#include "model/Line.h"
#include "model/Score.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "render/Artist.h"

#include <algorithm>

namespace kantorel
{
namespace
{
constexpr uint8_t kDrawLegers = 0x01; // the track's "drawLegers" draw flag

float EngraverUnits (const CStaff& staff, int sixteenths)
{
    return staff.ScaleToView ((float) sixteenths / 16.0f);
}

TFoundItem Found (const CTrkBar& from, CBarItem* item, const CTrkBar* in)
{
    if (item == nullptr)
        return {};
    return {item, in != nullptr ? in->GetIndex() - from.GetIndex() : 0};
}
} // namespace

CCellItemContext::CCellItemContext (CTrkBar& c)
    : cell (&c), score (c.score), bar (c.GetBar()), staff (c.GetStaff()), line (c.GetLine()), track (c.GetTrack())
{
}

CCellItemContext::CCellItemContext()
{
    TakeDrawContext();
}

void CCellItemContext::TakeDrawContext()
{
    const auto& dc = DrawContext();
    cell = dc.cell;
    score = dc.cell != nullptr && dc.cell->score != nullptr ? dc.cell->score : dc.score;
    bar = dc.bar;
    staff = dc.staff;
    line = dc.line;
    track = dc.track;
}

// ---- staff

int CCellItemContext::GetSpaceSize() const
{
    return staff != nullptr ? std::max (1, staff->GetSpaceSize (0)) : CItemContext::GetSpaceSize();
}

int CCellItemContext::StaffPosToY (int staffPos, int part) const
{
    return staff != nullptr ? staff->StaffPosToY (staffPos, std::max (0, part), 0)
                            : CItemContext::StaffPosToY (staffPos, part);
}

int CCellItemContext::ToUnits (int hundredths) const
{
    return staff != nullptr ? staff->ScaleBySpace (hundredths, 0) : CItemContext::ToUnits (hundredths);
}

int CCellItemContext::GetStaffMiddleY() const
{
    return staff != nullptr ? staff->GetBaseY (0) : CItemContext::GetStaffMiddleY();
}

int CCellItemContext::GetStaffTopY() const
{
    return staff != nullptr ? staff->GetTopY (0) : CItemContext::GetStaffTopY();
}

int CCellItemContext::GetStaffBottomY() const
{
    return staff != nullptr ? staff->GetBottomY (0) : CItemContext::GetStaffBottomY();
}

int CCellItemContext::GetStaffParts() const
{
    return staff != nullptr ? staff->GetSubStaffCount() : CItemContext::GetStaffParts();
}

int CCellItemContext::GetStaffType() const
{
    return staff != nullptr ? (int) staff->trackType : CItemContext::GetStaffType();
}

int CCellItemContext::GetSlashSPos() const
{
    return staff != nullptr ? (int) staff->slashSPos : CItemContext::GetSlashSPos();
}

bool CCellItemContext::ShowsKeySig() const
{
    return staff != nullptr ? staff->GetFlagB (CStaff::kShowKeySigBit) : CItemContext::ShowsKeySig();
}

float CCellItemContext::GetLineThickness() const
{
    return staff != nullptr && score != nullptr ? EngraverUnits (*staff, score->engraver.staffLineUnits)
                                                : CItemContext::GetLineThickness();
}

float CCellItemContext::GetStemThickness() const
{
    return staff != nullptr && score != nullptr ? EngraverUnits (*staff, score->engraver.stemLineUnits)
                                                : CItemContext::GetStemThickness();
}

float CCellItemContext::GetLedgerThickness() const
{
    return staff != nullptr && score != nullptr ? EngraverUnits (*staff, score->engraver.legerLineUnits)
                                                : CItemContext::GetLedgerThickness();
}

float CCellItemContext::GetMusicSize() const
{
    return staff != nullptr ? staff->ScaleToView ((float) FontTable().musicFont.size) : CItemContext::GetMusicSize();
}

bool CCellItemContext::ShowsLedgerLines() const
{
    return track == nullptr || (track->drawFlags & kDrawLegers) != 0;
}

int CCellItemContext::GetStemSetting (int voice) const
{
    if (track == nullptr)
        return CItemContext::GetStemSetting (voice);
    return std::clamp<int> (track->stemDirection[std::clamp (voice, 0, 7)], 0, 2);
}

// ---- measure and system

int CCellItemContext::GetBarIndex() const
{
    return bar != nullptr ? bar->GetIndex() : CItemContext::GetBarIndex();
}

int CCellItemContext::GetBarCount() const
{
    return score != nullptr ? std::max (1, score->bars.Count()) : CItemContext::GetBarCount();
}

int CCellItemContext::GetBarClocks() const
{
    return bar != nullptr ? std::max (1, bar->GetLength()) : CItemContext::GetBarClocks();
}

int CCellItemContext::GetBeatClocks() const
{
    return bar != nullptr && bar->meter.beatClocks > 0 ? (int) bar->meter.beatClocks : CItemContext::GetBeatClocks();
}

int CCellItemContext::GetBarLeftX() const
{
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

int CCellItemContext::GetRightBarlineType() const
{
    return bar != nullptr ? bar->GetRightType() : CItemContext::GetRightBarlineType();
}

bool CCellItemContext::BarEndsSystem() const
{
    return bar != nullptr && (line == nullptr || bar->GetIndex() == line->firstBar + line->numBars - 1);
}

bool CCellItemContext::NextBarStartsMultiRest() const
{
    if (bar == nullptr || score == nullptr)
        return false;
    const auto* next = score->GetBar (bar->GetIndex() + 1);
    return next != nullptr && next->multiBarAmount > 0;
}

int CCellItemContext::GetSystemRightX() const
{
    return line != nullptr && score != nullptr ? GetSystemRightEdge (*score, *line) : CItemContext::GetSystemRightX();
}

int CCellItemContext::GetSystemTopY() const
{
    return GetStaffTopY();
}

int CCellItemContext::GetSystemBottomY() const
{
    if (line != nullptr)
        if (const auto* last = line->GetStaff (line->numStaves - 1))
            return last->GetBottomY (-1);
    return CItemContext::GetSystemBottomY();
}

int CCellItemContext::SlotToX (int slot) const
{
    return bar != nullptr ? BarSlotToX (*bar, slot) : CItemContext::SlotToX (slot);
}

int CCellItemContext::ClockToX (int clock) const
{
    return bar != nullptr ? BarSlotToX (*bar, bar->ClockToSlot (clock, false)) : CItemContext::ClockToX (clock);
}

int CCellItemContext::GetSpanEndX (int barOffset, int slot, int offset) const
{
    if (bar == nullptr)
        return CItemContext::GetSpanEndX (barOffset, slot, offset);
    return kantorel::GetSpanEndX (*bar, barOffset, slot, offset, GetSpaceSize());
}

// ---- document

const EngraverSettings& CCellItemContext::GetEngraver() const
{
    return score != nullptr ? score->engraver : CItemContext::GetEngraver();
}

int CCellItemContext::GetFontType() const
{
    return score != nullptr ? (int) score->fontType : CItemContext::GetFontType();
}

// ---- partner searches and calls into the cell

TFoundItem CCellItemContext::FindStartNote (const CBarItem& spanner) const
{
    if (cell == nullptr)
        return {};
    CTrkBar* in = nullptr;
    auto* note = cell->FindStartNote (spanner, &in);
    return Found (*cell, note, in);
}

TFoundItem CCellItemContext::FindEndNote (const CBarItem& spanner) const
{
    if (cell == nullptr)
        return {};
    CTrkBar* in = nullptr;
    auto* note = cell->FindEndNote (spanner, &in);
    return Found (*cell, note, in);
}

int CCellItemContext::NotesInSpan (int staffIndex, int voice, int fromSlot, int toSlot, CBarItem** out,
                                   int capacity) const
{
    if (out == nullptr || cell == nullptr)
        return 0;
    int n = 0;
    CBarItem* cursor = nullptr;
    while (n < capacity && cell->NextNoteOrRest (cursor, {staffIndex, voice}))
        if (const int slot = cursor->Ops().GetSlot (*cursor); slot >= fromSlot && slot <= toSlot)
            out[n++] = cursor;
    return n;
}

int CCellItemContext::NextOfSameTypeBar (const CBarItem& item) const
{
    if (cell == nullptr || !cell->Items().Contains (&item))
        return -1;
    const auto pair = item.Ops().GetStaffVoice (item);
    for (auto* next = cell->IsLast() ? nullptr : cell->Neighbour (1); next != nullptr;
         next = next->IsLast() ? nullptr : next->Neighbour (1))
    {
        CBarItem* cursor = nullptr;
        if (next->NextItemOfType (cursor, item.type, pair))
            return next->GetIndex();
    }
    return -1;
}

int CCellItemContext::ClefAtSlot (int slot, int part) const
{
    if (cell == nullptr)
        return -1;
    int clef = 0, key = 0;
    cell->GetClefKeyAtClock (slot, part, clef, key);
    return clef;
}

void CCellItemContext::ClefChanged (int slot, int part, int previousClef) const
{
    if (cell == nullptr)
        return;
    if (previousClef < 0)
    {
        int key = 0;
        cell->GetClefKeyAtClock (slot - 1, part, previousClef, key);
    }
    cell->ApplyClefChange (slot, part, previousClef);
}

void CCellItemContext::DrawKeySignature (const TKeySigDrawCall& c) const
{
    if (staff == nullptr || c.artist == nullptr)
        return;
    c.artist->SetMusicFont ((int32_t) staff->ScaleToView ((float) FontTable().musicFont.size), -1);
    staff->DrawKeySignature (*c.artist, c.x, c.key, c.prevKey, c.clef, c.cancelType, 2, false,
                             std::clamp (c.part, 0, std::max (0, staff->GetSubStaffCount() - 1)),
                             c.colourIndex > 0 ? c.colourIndex - 1 : -1);
}
} // namespace kantorel
