/*
 * Builds the context menu of one item, shows it and carries out the chosen entry. The result id
 * alone links menu and action: ranges of ids stand for duplicates, enclosure shapes, thicknesses
 * and drum pitches, and other ids pass as commands to the caller's execute function. Duplicates
 * and enclosures are edited here, within a task that saves a cell before changing it and joins the
 * undo list once something has changed. Items lie in cell buffers that may move, so the edits work
 * from copied bytes or offsets instead of keeping item pointers.
 */
#include "edit/SymbolMenu.h"

#include "edit/EditState.h"
#include "edit/ItemDialogs.h"
#include "edit/ScoreTask.h"
#include "edit/UndoList.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/Pitch.h"
#include "items/RawNote.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "settings/AppearancePrefs.h"
#include "util/CommandIds.h"

namespace kantorel
{
namespace
{
// Decides both whether the enclosure sub-menus are offered and which items Enclose changes, so the
// two stay in step.
bool TakesEnclosure (int type)
{
    return type == ItemType::kPageText || type == ItemType::kText || type == ItemType::kExpression;
}

// One enclosure shape drawn as a menu entry.
class CEncPane : public juce::PopupMenu::CustomComponent
{
public:
    explicit CEncPane (int s) : shape (s) {}
    void getIdealSize (int& w, int& h) override
    {
        w = 60;
        h = 40;
    }
    void paint (juce::Graphics& g) override
    {
        if (isItemHighlighted())
            g.fillAll (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.setColour (juce::Colours::black);
        // At the ideal size of 60 by 40 this leaves a box of 36 by 20.
        const auto r = getLocalBounds().reduced (12, 10).toFloat();
        switch (shape)
        {
            case 0: g.drawRect (r, 1.5f); break;
            case 1: g.drawRoundedRectangle (r, 5.0f, 1.5f); break;
            case 2: g.drawEllipse (r, 1.5f); break;
            case 4: g.drawRect (r, 3.0f); break;
            default:
            {
                // The line kinds: a line under, over, beside or around part of the box.
                const float t = 1.5f;
                // The tests overlap on purpose: shape 9 passes the first two and gets lines under
                // and over, shape 10 passes all four and closes the box.
                if (shape == 5 || shape == 9 || shape == 10)
                    g.drawLine (r.getX(), r.getBottom(), r.getRight(), r.getBottom(), t);
                if (shape == 6 || shape == 9 || shape == 10)
                    g.drawLine (r.getX(), r.getY(), r.getRight(), r.getY(), t);
                if (shape == 7 || shape == 10)
                    g.drawLine (r.getX(), r.getY(), r.getX(), r.getBottom(), t);
                if (shape == 8 || shape == 10)
                    g.drawLine (r.getRight(), r.getY(), r.getRight(), r.getBottom(), t);
            }
        }
        g.setFont (10.0f);
        g.drawText ("Abc", r.toNearestInt(), juce::Justification::centred);
    }

private:
    int shape;
};

// Copies of the item into the cell of each target track in its measure.
bool Duplicate (CScore& score, CBarItem& item, int track, int bar, int which)
{
    int from = 0, to = -1;
    const int last = score.GetTracks().Count() - 1;
    switch (which)
    {
        case SymbolMenuId::kDuplicateAbove: from = to = track - 1; break;
        case SymbolMenuId::kDuplicateAllAbove: from = 0, to = track - 1; break;
        case SymbolMenuId::kDuplicateBelow: from = to = track + 1; break;
        default: from = track + 1, to = last; break;
    }
    // Clamping turns a missing neighbour into an empty range: "above" on track 0 gives from 0 and
    // to -1, "below" on the last track gives from one past to. Both return before a task is begun.
    from = std::max (from, 0);
    to = std::min (to, last);
    if (from > to)
        return false;
    // The record is copied out first: inserting may move the buffer it lies in.
    std::vector<uint8_t> bytes ((const uint8_t*) &item, (const uint8_t*) &item + item.GetSize());
    auto task = std::make_unique<CScoreTask>();
    if (! task->Begin (&score, "Duplicate Expression"))
        return false;
    for (int t = from; t <= to; ++t)
    {
        // The target cell is saved before the copy goes in, so undo has its old contents; a cell
        // that cannot be saved gets no copy.
        if (t == track || ! task->SaveTrackBar (t, bar))
            continue;
        auto* cell = score.GetTrkBar (t, bar);
        if (cell == nullptr)
            continue;
        auto* copy = cell->AddItem (*reinterpret_cast<const CBarItem*> (bytes.data()));
        if (copy == nullptr)
            ThrowTaskMemoryError();
        // The copied bytes carry the original's selection state, so the copy is deselected.
        copy->Ops().SetSelected (*copy, false);
        task->AddCellUpdate (*cell);
        task->SetChanged();
    }
    // Inserting may have moved records, so item pointers taken earlier may no longer hold; this
    // comes before the refresh.
    ForgetItemPointers();
    if (! task->IsChanged())
        return false;
    task->Refresh();
    // The edit is already in the score, so the finished task is added to the list and not run
    // again.
    CUndoList (score).AddTask (std::move (task));
    return true;
}

// The ids are tested from special to general: 1000 hides the enclosure but leaves its kind and
// thickness, 2000 and up set the thickness, the rest are shapes. For example, 2003 stores 16 + 4 *
// 3 = 28, the entry "1.75 point", and 105 shows the enclosure as kind 5. A thickness alone does
// not make a hidden enclosure visible.
void SetEnclosure (CBarItem& i, int chosen)
{
    auto* e = i.Ops().GetEnclosure (i);
    if (chosen == SymbolMenuId::kEnclosureNone)
        i.Ops().SetShowEnclosure (i, false);
    else if (chosen >= SymbolMenuId::kFirstThickness)
    {
        if (e != nullptr)
            e->thickness = (int16_t) (16 + 4 * (chosen - SymbolMenuId::kFirstThickness));
    }
    else
    {
        i.Ops().SetShowEnclosure (i, true);
        if (e != nullptr)
            e->kind = (uint8_t) (chosen - SymbolMenuId::kFirstShape);
    }
}

// The clicked item and every selected text or expression in every cell.
bool Enclose (CScore& score, CBarItem& item, int track, int bar, int chosen)
{
    auto task = std::make_unique<CScoreTask>();
    if (! task->Begin (&score, "Edit Enclosure"))
        return false;
    // The clicked item is remembered by its byte offset in the cell, which the scan below compares
    // together with track and measure.
    const auto clickedOffset = (const uint8_t*) &item - score.GetTrkBar (track, bar)->Items().Data();
    for (int t = 0; t < score.GetTracks().Count(); ++t)
    {
        auto* row = score.GetTrack (t);
        for (int b = 0; row != nullptr && b < row->GetTrkBarCount(); ++b)
        {
            auto* cell = row->GetTrkBar (b);
            if (cell == nullptr || ! cell->HasBuffer())
                continue;
            std::vector<int64_t> hits;
            for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
            {
                const auto at = (const uint8_t*) i - cell->Items().Data();
                const bool clicked = t == track && b == bar && at == clickedOffset;
                if (TakesEnclosure (i->GetType()) && (clicked || i->Ops().IsSelected (*i)))
                    hits.push_back (at);
            }
            // Cells without a hit are not saved, so the undo step holds copies of the changed
            // cells alone.
            if (hits.empty())
                continue;
            if (! task->SaveTrackBar (t, b))
                ThrowTaskMemoryError();
            // The cell is fetched again after the save, and the hits are reached by offset from
            // its current data.
            cell = score.GetTrkBar (t, b);
            for (auto at : hits)
                SetEnclosure (*reinterpret_cast<CBarItem*> (cell->Items().Data() + at), chosen);
            cell->InvalidateItems();
            task->AddCellUpdate (*cell);
            task->SetChanged();
        }
    }
    ForgetItemPointers();
    if (! task->IsChanged())
        return false;
    task->Refresh();
    CUndoList (score).AddTask (std::move (task));
    return true;
}

// A hook set in the edit state takes precedence over the real menu. Without it the menu runs
// modally where JUCE permits that, on a copy because showMenu is not const. Elsewhere the result
// is 0, which ApplySymbolMenuChoice takes as no choice.
int ShowMenu (const juce::PopupMenu& menu, juce::Point<int> screen)
{
    if (auto& show = EditState().showMenu)
        return show (menu, screen);
#if JUCE_MODAL_LOOPS_PERMITTED
    auto shown = menu;
    return shown.showMenu (juce::PopupMenu::Options().withTargetScreenArea ({screen.x, screen.y, 1, 1}));
#else
    return 0;
#endif
}
} // namespace

juce::PopupMenu MakeSymbolMenu (const CBarItem& item)
{
    juce::PopupMenu menu;
    menu.addItem (cmd::MakeVisible, "Make Symbol Visible");
    menu.addItem (cmd::MakeInvisible, "Make Symbol Invisible");
    menu.addItem (cmd::SetColor, "Set Symbol Color...");
    menu.addItem (cmd::SetPlaybackTime, "Set Symbol Playback Time...");
    menu.addSeparator();
    if (item.GetType() == ItemType::kGuitarFrame)
    {
        menu.addItem (cmd::Enharmonic, "Make Enharmonic");
        menu.addSeparator();
    }
    if (TakesEnclosure (item.GetType()))
    {
        // The cast is there because the item's operations take a non-const item; the enclosure is
        // just read for the tick marks.
        auto& i = const_cast<CBarItem&> (item);
        const auto* e = i.Ops().GetEnclosure (i);
        juce::PopupMenu shapes;
        shapes.addItem (SymbolMenuId::kEnclosureNone, "None");
        for (int s = 0; s <= 10; ++s)
            if (s != 3)
                shapes.addCustomItem (SymbolMenuId::kFirstShape + s, std::make_unique<CEncPane> (s), nullptr);
        menu.addSubMenu ("Set enclosure type", shapes);
        // One step is a quarter point, or 4 stored units: n = 2 reads "1.5 point" and is ticked
        // when the stored thickness is 24.
        juce::PopupMenu thickness;
        for (int n = 0; n < 12; ++n)
            thickness.addItem (SymbolMenuId::kFirstThickness + n, juce::String (1.0 + 0.25 * n) + " point", true,
                               e != nullptr && e->thickness == 16 + 4 * n);
        menu.addSubMenu ("Set enclosure thickness", thickness);
    }
    menu.addItem (SymbolMenuId::kDuplicateAbove, "Duplicate on staff above");
    menu.addItem (SymbolMenuId::kDuplicateAllAbove, "Duplicate on all staves above");
    menu.addItem (SymbolMenuId::kDuplicateBelow, "Duplicate on staff below");
    menu.addItem (SymbolMenuId::kDuplicateAllBelow, "Duplicate on all ataves below");
    return menu;
}

// Sorts the id by range, first match first: 1 to 4 duplicate, 100 to 2011 covers shapes, "None"
// and thicknesses, and what is left goes to execute. A drum pitch is unpacked on the way, so 3038
// becomes pitch 38. A dismissed menu (0) or an item in no cell of the score changes nothing.
bool ApplySymbolMenuChoice (CScore& score, CBarItem& item, int chosen, const std::function<void (int, int)>& execute)
{
    int track = -1, bar = -1;
    if (chosen <= 0 || ! FindItemCell (score, item, track, bar))
        return false;
    if (chosen >= SymbolMenuId::kDuplicateAbove && chosen <= SymbolMenuId::kDuplicateAllBelow)
        return Duplicate (score, item, track, bar, chosen);
    if (chosen >= SymbolMenuId::kFirstShape && chosen < SymbolMenuId::kFirstThickness + 12)
        return TakesEnclosure (item.GetType()) && Enclose (score, item, track, bar, chosen);
    if (! execute)
        return false;
    const bool drumPitch = chosen >= SymbolMenuId::kFirstDrumPitch && chosen < SymbolMenuId::kFirstDrumPitch + 128;
    // The commands work on the selection: the clicked item joins it.
    if (! item.Ops().IsSelected (item))
    {
        // An unselected item replaces the selection; one already selected leaves it whole, so the
        // command acts on everything selected.
        score.GetSelection().DeselectAll();
        score.GetSelection().ExtendBounds (item, -1, score.GetTrkBar (track, bar));
    }
    score.SetCurrent (track, bar, -1);
    score.GetCurrentPos().item = &item;
    if (drumPitch)
        execute (cmd::ChangeDrumPitch, chosen - SymbolMenuId::kFirstDrumPitch);
    else
        execute (chosen, -1);
    return true;
}

void AddDrumPitchMenu (CScore& score, const CBarItem& item, juce::PopupMenu& menu)
{
    int t = -1, b = -1;
    if (item.GetType() != ItemType::kNote || ! FindItemCell (score, item, t, b))
        return;
    auto* track = score.GetTrack (t);
    if (track == nullptr || ! track->IsDrums())
        return;
    const auto& note = static_cast<const CRawNote&> (item);
    // The first head alone decides the tick; a note without heads gives -1, which matches no
    // entry.
    const int current = note.GetHeadCount() > 0 ? note.Head (0).pitch : -1;
    juce::PopupMenu pitches;
    for (int i = 0; i < CTrack::kNumDrumParts; ++i)
    {
        TDrumPart part;
        // Pitches outside 1 to 127 get no entry, which also keeps the ids inside the range that
        // ApplySymbolMenuChoice reads as drum pitches.
        if (! track->GetDrumPart (i, part) || part.pitch <= 0 || part.pitch > 127)
            continue;
        pitches.addItem (SymbolMenuId::kFirstDrumPitch + part.pitch,
                         track->GetDrumNoteName (part.pitch) + " - " + GetPitchName (part.pitch, 0, 0, Prefs().MiddleC),
                         true, part.pitch == current);
    }
    if (pitches.getNumItems() == 0)
        return;
    menu.addSeparator();
    menu.addSubMenu ("Change Note Pitch", pitches);
}

void RunSymbolMenu (CScore& score, CBarItem& item, juce::Point<int> screen, const std::function<void (int, int)>& execute)
{
    auto menu = MakeSymbolMenu (item);
    AddDrumPitchMenu (score, item, menu);
    // item is used again after the menu closes, so the reference must still hold then.
    const int chosen = ShowMenu (menu, screen);
    ApplySymbolMenuChoice (score, item, chosen, execute);
}
} // namespace kantorel
