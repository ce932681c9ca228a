#include "model/CellItemContext.h"

#include "model/DrawContext.h"
#include "model/FontTable.h"
#include "model/Line.h"
#include "model/Score.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "model/TrkBar.h"

#include <algorithm>

namespace kantorel
{
namespace
{
// The document's page values, read where they live (page units, 1/1200 inch).
int DocPageWidth (const CScore* s) { return s != nullptr ? s->GetPageWidth (true) : 10200; }
int DocPageHeight (const CScore* s) { return s != nullptr ? s->GetPageHeight (true) : 13200; }
int DocLeftMargin (const CScore* s) { return s != nullptr ? s->GetPageLeftMargin (true) : 600; }
int DocRightMargin (const CScore* s) { return s != nullptr ? s->GetPageRightMargin (true) : 600; }
int DocTopMargin (const CScore* s) { return s != nullptr ? s->GetPageTopMargin (true) : 600; }
int DocBottomMargin (const CScore* s) { return s != nullptr ? s->GetPageBottomMargin (true) : 600; }
bool DocMirrored (const CScore* s) { return s != nullptr && s->marginType == 1; }
// Page units to drawing units at the document's zoom and score size.
float DocPageScale (const CScore* s) { return s != nullptr ? s->PageToDrawF (s->DivideByPrintPctF (1.0f)) : 1.0f; }
int DocPageCount (const CScore* s) { return s != nullptr ? std::max (1, s->GetPageCount()) : 1; }
int DocTopMarginUnits (const CScore* s) { return s != nullptr ? s->GetTopMargin() : 0; }
int DocFontType (const CScore* s) { return s != nullptr ? std::clamp<int> (s->fontType, 0, 2) : 0; }
const TImageEntry* DocFindImage (const CScore* s, int16_t id) { return s != nullptr ? s->FindImage (id) : nullptr; }
const CScore* FullScoreOf (const CScore* s) { return s->fullScore != nullptr ? s->fullScore : s; }
} // namespace

CCellItemContext::CCellItemContext (const CTrkBar& c)
    : cell (c), score (c.score), bar (c.GetBar()), staff (c.GetStaff()), line (c.GetLine()), track (c.GetTrack())
{
    if (bar != nullptr)
    {
        auto& b = const_cast<CBar&> (*bar);
        const auto area = GetBarSlotArea (b);
        slotAreaWidth = std::max (1, area.right - area.firstRoom - area.left);
        const int s0 = b.GetFirstPulseSlot();
        slotAreaLeft = area.left + area.firstRoom - (int) (((int64_t) s0 * slotAreaWidth + 511) / 1024);
    }
}

int CCellItemContext::ToUnits (int hundredths) const
{
    return (hundredths * StaffSpace() + 49) / 100;
}

int CCellItemContext::StaffSpace() const { return staff != nullptr ? staff->GetSpaceSize (0) : CItemContext::StaffSpace(); }
int CCellItemContext::StaffTopY() const { return staff != nullptr ? staff->GetTopY (0) : CItemContext::StaffTopY(); }
int CCellItemContext::StaffMiddleY() const { return staff != nullptr ? staff->GetBaseY (0) : CItemContext::StaffMiddleY(); }
int CCellItemContext::StaffBottomY() const { return staff != nullptr ? staff->GetBottomY (0) : CItemContext::StaffBottomY(); }
int CCellItemContext::StaffLeftX() const { return staff != nullptr ? staff->GetLeftX() : 0; }

int CCellItemContext::StaffDistance() const
{
    if (staff == nullptr)
        return CItemContext::StaffDistance();
    return staff->GetSubStaffCount() > 1 ? staff->GetBaseY (1) - staff->GetBaseY (0) : 0;
}

bool CCellItemContext::StaffVisible() const { return staff == nullptr || staff->IsVisible(); }
int CCellItemContext::BlackHeadWidth() const { return StaffSpace() * 118 / 100; }

int CCellItemContext::LyricOffset (int verse) const
{
    return staff != nullptr && verse >= 0 && verse < 8 ? staff->lyricOffsets[verse] : 0;
}

int CCellItemContext::StaffLineThickness() const
{
    if (staff == nullptr || score == nullptr)
        return CItemContext::StaffLineThickness();
    return std::max (1, (int) staff->ScaleToView ((float) score->engraver.staffLineUnits / 16.0f));
}

TFontDesc CCellItemContext::DynamicsFont() const
{
    // Dynamics are music-font glyphs at the staff's size.
    const auto& music = FontTable().musicFont;
    if (staff == nullptr)
        return music;
    const float size = staff->ScaleToView ((float) music.size);
    return {music.family, (int16_t) std::clamp<int> ((int) size, 1, 32767), 0, 0};
}

int CCellItemContext::BarIndex() const { return bar != nullptr ? bar->GetIndex() : 0; }
int CCellItemContext::BarLeftX() const { return bar != nullptr ? GetBarLeftX (*bar) : 0; }
int CCellItemContext::BarRightX() const { return bar != nullptr ? GetBarRightX (*bar) : 1024; }

int CCellItemContext::BarLength (int bars) const
{
    if (score == nullptr || bar == nullptr)
        return CItemContext::BarLength (bars);
    const auto* other = const_cast<CScore*> (score)->GetBar (bar->GetIndex() + bars);
    return other != nullptr ? std::max (1, other->GetLength()) : CItemContext::BarLength (bars);
}

int CCellItemContext::BeatLength() const
{
    return bar != nullptr && bar->meter.beatClocks > 0 ? bar->meter.beatClocks : CItemContext::BeatLength();
}

int CCellItemContext::MultiBarAmount() const { return bar != nullptr ? std::max<int> (1, bar->multiBarAmount) : 1; }
bool CCellItemContext::LastBarOfScore() const { return bar != nullptr && bar->GetIndex() == BarCount() - 1; }

bool CCellItemContext::FirstBarOfSystem() const
{
    return bar == nullptr || bar->line == nullptr || bar->GetIndex() == bar->line->firstBar;
}

int CCellItemContext::SystemFirstBarX() const
{
    if (score == nullptr || line == nullptr)
        return 0;
    auto* first = const_cast<CScore*> (score)->GetBar (line->firstBar);
    if (first == nullptr)
        return 0;
    const auto area = GetBarSlotArea (*first);
    return area.left + area.firstRoom;
}

int CCellItemContext::SystemRightX() const
{
    if (line == nullptr || score == nullptr)
        return CItemContext::SystemRightX();
    return score->GetPageLeftEdge (DrawContext().pageIndex) +
           (int) PageToView (score, (float) line->xPos + (float) line->width);
}

int CCellItemContext::SystemMaxSpacing() const { return line != nullptr ? line->maxSpacing : 0; }
int CCellItemContext::SystemTopY() const { return StaffTopY(); }

int CCellItemContext::SystemBottomY() const
{
    if (line != nullptr)
        if (const auto* last = line->GetStaff (line->numStaves - 1))
            return last->GetBottomY (-1);
    return CItemContext::SystemBottomY();
}

bool CCellItemContext::PartView() const { return score != nullptr && score->fullScore != nullptr; }
int CCellItemContext::BarCount() const { return score != nullptr ? std::max (1, score->bars.Count()) : 1; }
int CCellItemContext::TrackCount() const { return score != nullptr ? std::max (1, score->tracks.Count()) : 1; }
int CCellItemContext::FontType() const { return DocFontType (score); }

TScoreChordSettings CCellItemContext::ChordSettings() const
{
    TScoreChordSettings c;
    if (score == nullptr)
        return c;
    // The score's "Chords" options: spelling per chord kind, frames, large chords, the
    // omit texts and the bass below the chord.
    c.spelling = ChordSpellingOf (*score);
    c.replaceOmit = score->replaceOmit;
    c.showDiagrams = score->showFrames;
    c.largeChords = score->largeChords;
    c.stackedBass = score->bassBelow;
    return c;
}

TChordSpelling CCellItemContext::ChordSpellingOf (const CScore& s)
{
    // One spelling per chord kind: "major", "minor", "major7", "sus", "aug".
    const auto kind = [&s] (int i, int most) { return (uint8_t) std::clamp<int> (s.spelling[i], 0, most); };
    return {kind (0, 6), kind (1, 3), kind (2, 5), kind (3, 1), kind (4, 1)};
}

int16_t CCellItemContext::TextFamilyOfFontType() const
{
    return FontTable().defaultTextFont.family;
}

TFontDesc CCellItemContext::BarNumberFont() const
{
    return score != nullptr ? score->GetScoreFont (CScore::kBarNumFont) : CItemContext::BarNumberFont();
}
TFontDesc CCellItemContext::EndingFont() const
{
    return score != nullptr ? score->GetScoreFont (CScore::kEndingsFont) : CItemContext::EndingFont();
}
TFontDesc CCellItemContext::LyricFont() const
{
    return score != nullptr ? score->GetScoreFont (CScore::kLyricFont) : CItemContext::LyricFont();
}
TFontDesc CCellItemContext::MultiRestFont() const
{
    return score != nullptr ? score->GetScoreFont (CScore::kMultiRestFont) : CItemContext::MultiRestFont();
}

int CCellItemContext::MultiRestPct() const
{
    return score != nullptr ? std::clamp<int> (score->multiRestPct, 1, 100) : CItemContext::MultiRestPct();
}

int CCellItemContext::HyphenSpaces() const { return score != nullptr ? score->engraver.hyphenSpaces : 0; }

int CCellItemContext::TimeCodePos() const { return score != nullptr ? FullScoreOf (score)->timeCodePos : 0; }
bool CCellItemContext::TimeCodeGrid() const { return score != nullptr && FullScoreOf (score)->timeCodeDrawGrid != 0; }
int CCellItemContext::TimeCodeType() const { return score != nullptr ? score->timeCodeType : 0; }
const TImageEntry* CCellItemContext::FindImage (int16_t id) const { return DocFindImage (score, id); }

int CCellItemContext::VolumeController (int trackIndex, int voice) const
{
    if (score == nullptr)
        return -1;
    const auto* t = const_cast<CScore*> (score)->tracks.GetAt (trackIndex);
    return t != nullptr ? (int) t->volumeController : -1;
}

int CCellItemContext::PageCount() const { return DocPageCount (score); }
int CCellItemContext::PageWidth() const { return DocPageWidth (score); }
int CCellItemContext::PageHeight() const { return DocPageHeight (score); }
int CCellItemContext::LeftMargin() const { return DocLeftMargin (score); }
int CCellItemContext::RightMargin() const { return DocRightMargin (score); }
int CCellItemContext::TopMargin() const { return DocTopMargin (score); }
int CCellItemContext::BottomMargin() const { return DocBottomMargin (score); }
bool CCellItemContext::MirrorOddPages() const { return DocMirrored (score); }
float CCellItemContext::PageScale() const { return DocPageScale (score); }
int CCellItemContext::TopMarginUnits() const { return DocTopMarginUnits (score); }
int CCellItemContext::CurrentPageNumber() const { return DrawContext().pageIndex; }

int CCellItemContext::BarNumberHOffset() const { return bar != nullptr ? bar->hOffset : 0; }
int CCellItemContext::BarNumberVOffset() const { return bar != nullptr ? bar->vOffset : 0; }

void CCellItemContext::SetBarNumberOffsets (int hOffset, int vOffset) const
{
    if (bar == nullptr)
        return;
    auto& b = const_cast<CBar&> (*bar);
    b.hOffset = (int16_t) std::clamp (hOffset, -32768, 32767);
    b.vOffset = (int16_t) std::clamp (vOffset, -32768, 32767);
}

bool CCellItemContext::FindNextLyricX (int staffRow, int voice, int slot, int verse, int& x) const
{
    int count = 0;
    return CTrkBar::FindLyricX ({staffRow, voice}, slot, verse, x, count, nullptr) != nullptr;
}

bool CCellItemContext::FindNoteAfter (int staffRow, int voice, int slot, int n, TNoteAt& out) const
{
    auto* from = const_cast<CTrkBar*> (&cell);
    int at = slot;
    int cellIndex = from->GetIndex();
    const CBarItem* note = nullptr;
    CTrkBar* in = from;
    for (int k = 0; k < n; ++k)
    {
        int found = in->GetIndex();
        note = in->FindNextNoteAfter ({staffRow, voice}, at, &found);
        if (note == nullptr)
            return false;
        if (found != in->GetIndex())
            in = from->Neighbour (found - from->GetIndex());
        if (in == nullptr)
            return false;
        at = note->slot;
    }
    auto* noteBar = in->GetBar();
    if (noteBar == nullptr)
        return false;
    out.barDistance = in->GetIndex() - cellIndex;
    out.otherSystem = in->GetLine() != line;
    out.x = BarSlotToX (*noteBar, note->slot);
    return true;
}

int CPageItemContext::FontType() const { return DocFontType (score); }
const TImageEntry* CPageItemContext::FindImage (int16_t id) const { return DocFindImage (score, id); }
int CPageItemContext::PageCount() const { return DocPageCount (score); }
int CPageItemContext::PageWidth() const { return DocPageWidth (score); }
int CPageItemContext::PageHeight() const { return DocPageHeight (score); }
int CPageItemContext::LeftMargin() const { return DocLeftMargin (score); }
int CPageItemContext::RightMargin() const { return DocRightMargin (score); }
int CPageItemContext::TopMargin() const { return DocTopMargin (score); }
int CPageItemContext::BottomMargin() const { return DocBottomMargin (score); }
bool CPageItemContext::MirrorOddPages() const { return DocMirrored (score); }
float CPageItemContext::PageScale() const { return DocPageScale (score); }
int CPageItemContext::TopMarginUnits() const { return DocTopMarginUnits (score); }
} // namespace kantorel

namespace kantorel
{
TCellContextScope::TCellContextScope()
{
    if (const auto* cell = DrawContext().cell)
    {
        cell->FillItemServices();
        context.emplace (*cell);
        scope.emplace (*context);
    }
}
} // namespace kantorel
