/*
 * Changes the written or played length of notes, and their drum marks, as a walk passes over them.
 * In all three tasks OnItem edits one item and sets touched, and OnVoiceDone then repairs the cell
 * once for all edits of that voice: clocks, beams, spacing, in the mix each task needs. The
 * touched flag keeps unchanged voices from being laid out again and is cleared on each repair.
 * FlagBeamAndTuplet has to run before an item's rhythm is altered, as it reads the old rhythm.
 */
#include "edit/RhythmTasks.h"

#include "edit/EditState.h"
#include "items/AutoBeam.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/Note.h"
#include "items/NoteMark.h"
#include "items/RawNote.h"
#include "model/Bar.h"
#include "model/CellItemContext.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "settings/AppearancePrefs.h"
#include "settings/FontTable.h"
#include "util/CommandIds.h"
#include "widgets/ToolState.h"

#include <algorithm>

namespace kantorel
{
namespace
{
// Clocks by duration index, halving at each step. On the scale of the quantize grid, where a half
// note is 960, index 3 is a quarter.
constexpr int kValues[8] = {3840, 1920, 960, 480, 240, 120, 60, 30};

bool IsNotatedOrRest (int type)
{
    return type == ItemType::kNote || type == ItemType::kRest;
}
} // namespace

// Marks the beam and tuplet the item belongs to, so that a later UpdateChangedItems takes them up.
// Call it while the tuplet fields still stand; once they are cleared, the tuplet is no longer
// looked for.
void FlagBeamAndTuplet (CTrkBar& cell, CBarItem& item)
{
    const auto& r = static_cast<const CRawHead&> (item);
    if (r.HasBeam())
        if (auto* beam = cell.FindBeam (item))
            beam->SetChanged (true);
    if (r.HasRhythm (CRawHead::kHasTuplet) || r.tupletTop != 0)
        if (auto* tuplet = cell.FindTuplet (item))
            tuplet->SetChanged (true);
}

// Beams each used voice on all three staves, not just the voice the walk has finished.
// BeginAutoBeam is called anew before every AutoBeam. A cell without a measure or buffer is left
// alone.
void BeamWholeCell (CTrkBar& cell)
{
    const CCellItemContext cellItems (cell);
    const auto* bar = cell.GetBar();
    if (bar == nullptr || !cell.HasBuffer())
        return;
    for (int staff = 0; staff < 3; ++staff)
        for (int voice = 0; voice < 8; ++voice)
        {
            if (cell.usedVoices[voice] == 0)
                continue;
            BeginAutoBeam (cell.Items(), bar->meter, true, 0, 0, cellItems);
            AutoBeam ({staff, voice}, 0, 32767);
        }
}

// Scales the length by 3/2 and takes the largest value that fits, then picks dots from the
// remainder. A quarter of 480 becomes 720: index 3 with 240 left over, one dot. A triplet eighth
// of 160 becomes 240: index 4, no dot. A length of 560 becomes 840: index 3, two dots. Anything
// scaled below 30 stays at index 7 without dots.
void Meter8Value (int length, int& index, int& dots)
{
    const int a = length * 3 / 2;
    index = 7;
    for (int i = 0; i < 8; ++i)
        if (a >= kValues[i])
        {
            index = i;
            break;
        }
    const int b = kValues[index];
    if (a == b || a < b + b / 2)
        dots = 0;
    else if (a - b / 2 - b < b / 4)
        dots = 1;
    else
        dots = 2;
}

// ---- meter 4 to meter 8

void CMeter4ToMeter8Task::OnItem()
{
    if (item == nullptr || !IsNotatedOrRest (item->type))
        return;
    auto& r = static_cast<CRawHead&> (*item);
    // Both this call and GetDuration below need the old rhythm, so they come before the tuplet
    // fields are cleared.
    FlagBeamAndTuplet (*cell, *item);
    int index = 0, dots = 0;
    Meter8Value ((int) r.GetDuration(), index, dots);
    r.tupletTop = r.tupletBot = 0;
    r.SetRhythm (CRawHead::kHasTuplet, false);
    r.SetIndex (index);
    r.SetNumDots (dots);
    SetChanged();
    touched = true;
}

void CMeter4ToMeter8Task::OnVoiceDone()
{
    if (!touched)
        return;
    touched = false;
    // The new values are settled and the clocks recalculated before beaming, so that beams are
    // formed on the new rhythm. Beaming and spacing change the cell again, hence the second round.
    cell->UpdateChangedItems();
    cell->RecalcClocks();
    BeamWholeCell (*cell);
    cell->UpdateChangedItems();
    if (bar != nullptr)
        bar->CalcSpacing (false);
    cell->RecalcClocks();
}

// ---- note values

void CDurationTask::Setup (int cmd, int param)
{
    CCruise::Setup (cmd, param);
    // The parameter is a duration index. -1 sets the played length to 1 clock and leaves the
    // written value alone; any other number outside 0..7 gives 0 clocks, which makes OnItem skip
    // everything.
    index = param;
    if (index == -1)
        clocks = 1;
    else if (index >= 0 && index <= 7)
        clocks = std::max (1, (kValues[index] * ToolState().durationPercent + 49) / 100);
    else
        clocks = 0;
    SetDeselect (false);
    SetRepaintLinearViews();
}

// Rests take the written value only; notes also get the played length on every head. Unlike the
// meter change, this leaves the tuplet fields as they are.
void CDurationTask::OnItem()
{
    if (item == nullptr || clocks <= 0 || !IsNotatedOrRest (item->type))
        return;
    auto& r = static_cast<CRawHead&> (*item);
    FlagBeamAndTuplet (*cell, *item);
    if (index >= 0)
    {
        r.SetIndex (index);
        r.SetNumDots (0);
    }
    if (item->type == ItemType::kNote)
    {
        auto& note = static_cast<CRawNote&> (*item);
        // The head count is limited to what the item's size can hold, so a wrong count cannot lead
        // past its end.
        const int count = std::min<int> (note.GetHeadCount(), CRawNote::MaxHeads (note.size));
        for (int i = 0; i < count; ++i)
            note.Head (i).clocks = (int16_t) std::clamp (clocks, 1, 32767);
    }
    SetChanged();
    touched = true;
}

void CDurationTask::OnVoiceDone()
{
    if (!touched)
        return;
    touched = false;
    AddCellUpdate (curTrack, curBar);
    cell->RecalcClocks();
    // Command 3515 skips the rebeaming and only updates the flagged items; the other commands beam
    // the finished voice again.
    if (commandId != 3515)
        cell->Rebeam ({staffPass, voicePass}, voicePass);
    else
        cell->UpdateChangedItems();
    if (Prefs().Space && bar != nullptr)
        bar->CalcSpacing (false);
}

// ---- drum tools

void CDrumTask::OnItem()
{
    if (item == nullptr || item->type != ItemType::kNote)
        return;
    auto& note = static_cast<CNote&> (*item);
    const int count = std::min<int> (note.GetHeadCount(), CRawNote::MaxHeads (note.size));
    const CCellItemContext context (*cell);
    if (commandId == cmd::DrumMark)
    {
        // Each head takes the place and head of its pitch in the track's drum map.
        SetRepaintAll();
        for (int i = 0; i < count; ++i)
        {
            auto& h = note.Head (i);
            int sPos = 0, headType = 0;
            // A pitch without an entry in the drum map keeps its place, head and accidental.
            if (!context.GetDrumPlace (h.pitch, sPos, headType))
                continue;
            h.sPos = (int8_t) std::clamp (sPos, -128, 127);
            h.SetHeadType (headType);
            h.SetAccidental (0);
        }
        // Runs after all heads have moved, since the stem direction depends on where they now
        // stand.
        note.AfterPaste();
        note.UpdateStemDirection (3, CellItems());
        SetChanged();
        touched = true;
        return;
    }
    if (commandId == cmd::FirstDrumMark)
    {
        // Each head is toggled on its own, so in a chord with mixed parentheses the selected heads
        // swap states. A single head needs no selection.
        for (int i = 0; i < count; ++i)
            if (note.Head (i).IsSelected() || count == 1)
                note.Head (i).SetHasParen (!note.Head (i).HasParen());
        SetChanged();
        touched = true;
        return;
    }
    if (commandId < cmd::FirstDrumMark + 1 || commandId > cmd::LastDrumMark)
        return;
    TMarkPalette palette;
    // Marks 1 to 4 share code 250 and differ by the palette's symbol and font. Marks 5 and 6 have
    // codes of their own and leave the palette at its defaults.
    int code = 250;
    const int n = commandId - cmd::FirstDrumMark; // 1 .. 6
    if (n == 1 || n == 2)
    {
        palette.symbol = (uint16_t) (n == 1 ? 59504 : 58754);
        palette.font = FontTable().musicFont;
    }
    else if (n == 3 || n == 4)
    {
        // Holding Alt turns the "L" of mark 3 into "R"; mark 4 is "R" either way.
        const bool alt = juce::ModifierKeys::getCurrentModifiers().isAltDown();
        palette.symbol = (uint16_t) ((n == 4 || alt) ? 'R' : 'L');
        palette.font = TFontDesc{0, 12, 1, 0};
    }
    else
        code = n == 5 ? 50 : 51;
    TNoteMark mark{};
    note.InitMark (mark, code, 0, 0, false, CellItems(), palette);
    auto* grown = CNote::AddMark (cell->Items(), &note, mark);
    if (grown == nullptr)
        ThrowTaskMemoryError();
    // AddMark returns the note with its mark, which need not lie at the old address. The walk goes
    // on from item, so item must follow it, and the reference note must not be used from here on.
    item = grown;
    SetChanged();
    touched = true;
}

void CDrumTask::OnVoiceDone()
{
    if (!touched)
        return;
    touched = false;
    if (bar != nullptr)
        bar->CalcSpacing (false);
    cell->UpdateChangedItems();
    AddCellUpdate (curTrack, curBar);
}
} // namespace kantorel
