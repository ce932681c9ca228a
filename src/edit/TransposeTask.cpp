/*
 * Transposition and respelling run as walks over the selection: OnItem changes one item at a time
 * and sets flags, and OnVoiceDone reads those flags, rebuilds the cell once and clears them for
 * the next voice. The interval code is settled in RunDialog and stays fixed during the walk. The
 * dialog works on its own copies of the shared options and writes them back on Done, so a
 * cancelled dialog leaves them as they were.
 */
#include "edit/TransposeTask.h"

#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/Note.h"
#include "items/Pitch.h"
#include "model/CellItemContext.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "util/CommandIds.h"

#include <algorithm>

namespace kantorel
{
namespace
{
// The casts to CRawNote in both OnItem methods rely on this test coming first.
bool IsNoteCode (int type)
{
    return type == ItemType::kNote || type == ItemType::kRawNote;
}

// A missing track counts as one to skip, so the caller needs no null test of its own.
bool SkipsPitchChanges (const CTrack* track)
{
    return track == nullptr || track->IsDrums() || track->IsTablature();
}
} // namespace

// The added 1 keeps the first chromatic entry apart from 0, which has no sign: index 0 gives 1 or
// -1, and index 18 downward gives -19. Diatonic steps go in unshifted, so 7 steps down give -7.
// The same number means different intervals in the two modes, so the code has to travel together
// with the diatonic flag.
int TransposeIntervalCode (const RewriteOptionsData& o)
{
    const int magnitude = o.transposeDiatonic ? std::clamp<int> (o.diatonicSteps, 0, 7)
                                              : std::clamp<int> (o.chromaticIndex, 0, kNumIntervals - 1) + 1;
    return o.transposeUp ? magnitude : -magnitude;
}

// ---- transposition

void CTransposeTask::Setup (int cmd, int param)
{
    CCruise::Setup (cmd, param);
    updateBarStates = true;
}

// The octave commands write into the shared options, so their values are also the starting point
// for a later dialog. They end in chromatic mode with code 19 or -19. False comes back only when
// the choice was not confirmed, and then code and diatonic keep their old values.
bool CTransposeTask::RunDialog()
{
    SetDeselect (false);
    auto& o = RewriteOptions();
    if (commandId == cmd::UpAnOctave || commandId == cmd::DownAnOctave)
    {
        o.transposeUp = commandId == cmd::UpAnOctave;
        o.transposeDiatonic = false;
        o.diatonicSteps = 7;
        o.chromaticIndex = 18; // "Perfect Octave"
    }
    else
    {
        bool confirmed = false;
        // A callback set in the options replaces the built-in dialog; either way the result is
        // read from o below.
        if (o.runTransposeDialog)
            confirmed = o.runTransposeDialog (o);
        else
        {
            CTransposeDlg dialog (o);
            confirmed = dialog.RunWithTitle ("Transpose") == 1;
        }
        if (!confirmed)
            return false;
    }
    code = TransposeIntervalCode (o);
    diatonic = o.transposeDiatonic;
    return true;
}

// Notes need the clef and key in force at their slot and staff, while other transposable items
// take the interval through OnKeyChange. touched asks OnVoiceDone for a rebuild; transposed adds
// that a notated note moved, so raw notes alone cause no repelling.
void CTransposeTask::OnItem()
{
    if (SkipsPitchChanges (track) || item == nullptr)
        return;
    const int mode = diatonic ? 1 : 0;
    if (IsNoteCode (item->type))
    {
        int clef = 0, key = 0;
        cell->GetClefKeyAtClock (item->GetSlot(), item->GetStaff(), clef, key);
        const CCellItemContext context (*cell);
        auto& note = static_cast<CRawNote&> (*item);
        // A result of 0 or less counts as nothing moved: the flags and the beam stay as they are,
        // and this note causes no rebuild.
        if (note.Transpose (kWholeItem, code, mode, clef, key, context) > 0)
        {
            SetChanged();
            touched = true;
            if (item->type == ItemType::kNote)
                transposed = true;
            // The beam's position depends on its notes, so it is marked here for the
            // UpdateChangedItems call in OnVoiceDone.
            if (note.HasBeam())
                if (auto* beam = cell->FindBeam (note))
                    beam->SetChanged (true);
        }
        return;
    }
    if (!item->Ops().CanTranspose (*item))
        return;
    item->Ops().OnKeyChange (*item, code, mode, CellItems());
    SetChanged();
    touched = true;
}

// transposed is set only together with touched, so the early return cannot carry it over to
// another voice. Repelling comes last because it has to work on items that are already updated.
void CTransposeTask::OnVoiceDone()
{
    if (!touched || cell == nullptr)
        return;
    touched = false;
    cell->RecalcAccidentals();
    cell->UpdateChangedItems (3);
    if (transposed)
        cell->RepelItems();
    transposed = false;
}

// ---- the dialog

CTransposeDlg::CTransposeDlg (RewriteOptionsData& o)
    : CDialog ("Transpose"),
      up (o.transposeUp),
      diatonic (o.transposeDiatonic),
      steps (o.diatonicSteps),
      index (o.chromaticIndex),
      options (o)
{
    SetDialogSize (340, 170);
    BuildControls();
    AddGroupBox (&typeGroup, {10, 5, 150, 70}, false, "Type");
    AddGroupBox (&directionGroup, {180, 5, 150, 70}, false, "Direction");
    AddButton (&diatonicBtn, this, {20, 25, 120, 18}, true, "Diatonic");
    AddButton (&chromaticBtn, this, {20, 47, 120, 18}, true, "Chromatic");
    AddButton (&upBtn, this, {190, 25, 120, 18}, true, "Up");
    AddButton (&downBtn, this, {190, 47, 120, 18}, true, "Down");
    // Two separate groups keep type and direction independent: choosing Up releases Down but
    // leaves Diatonic alone.
    diatonicBtn.setRadioGroupId (1, juce::dontSendNotification);
    chromaticBtn.setRadioGroupId (1, juce::dontSendNotification);
    upBtn.setRadioGroupId (2, juce::dontSendNotification);
    downBtn.setRadioGroupId (2, juce::dontSendNotification);
    (diatonic ? diatonicBtn : chromaticBtn).setToggleState (true, juce::dontSendNotification);
    (up ? upBtn : downBtn).setToggleState (true, juce::dontSendNotification);
    addAndMakeVisible (intervalLabel);
    intervalLabel.setBounds (10, 90, 60, 22);
    AddComboBox (&intervals, this, {75, 90, 255, 22}, true);
    FillIntervals (diatonic ? steps : index);
}

// Item ids are the entry number plus 1, because JUCE reserves id 0 for no selection. An entry
// outside the list, such as 9 among the 8 diatonic ones, becomes 0, and that value is stored in
// steps or index as well.
void CTransposeDlg::FillIntervals (int selected)
{
    intervals.clear (juce::dontSendNotification);
    const int count = diatonic ? 8 : kNumIntervals;
    for (int k = 0; k < count; ++k)
        intervals.addItem (diatonic ? GetIntervalName (k) : GetIntervalQualityName (k), k + 1);
    if (selected < 0 || selected >= count)
        selected = 0;
    intervals.setSelectedId (selected + 1, juce::dontSendNotification);
    (diatonic ? steps : index) = selected;
}

void CTransposeDlg::comboBoxChanged (juce::ComboBox* box)
{
    if (box != &intervals || intervals.getSelectedId() <= 0)
        return;
    (diatonic ? steps : index) = intervals.getSelectedId() - 1;
}

// steps and index are remembered separately, so switching the type and back shows the earlier
// choice again. Clicking the type already in use does not refill the list.
void CTransposeDlg::buttonClicked (juce::Button* button)
{
    if (button == &diatonicBtn || button == &chromaticBtn)
    {
        const bool toDiatonic = button == &diatonicBtn;
        button->setToggleState (true, juce::dontSendNotification);
        if (toDiatonic != diatonic)
        {
            diatonic = toDiatonic;
            FillIntervals (diatonic ? steps : index);
        }
        return;
    }
    if (button == &upBtn || button == &downBtn)
    {
        up = button == &upBtn;
        button->setToggleState (true, juce::dontSendNotification);
        return;
    }
    if (button == &doneButton)
    {
        // Written before the base class handles the button, so the options are complete by the
        // time Done takes effect.
        options.transposeUp = up;
        options.transposeDiatonic = diatonic;
        options.diatonicSteps = (int16_t) std::clamp (steps, 0, 7);
        options.chromaticIndex = (int16_t) std::clamp (index, 0, kNumIntervals - 1);
    }
    CDialog::buttonClicked (button);
}

// ---- enharmonic respelling

void CEnharmonicTask::Setup (int cmd, int param)
{
    CCruise::Setup (cmd, param);
    SetDeselect (false);
}

void CEnharmonicTask::WalkTracks()
{
    // The cells that ties of selected notes reach are saved first, so that an undo
    // restores the whole chain.
    for (int t = range.firstTrack; t <= range.lastTrack; ++t)
        for (int b = range.firstBar; b <= range.lastBar; ++b)
        {
            auto* c = score->GetTrkBar (t, b);
            if (c == nullptr || !c->HasBuffer())
                continue;
            for (auto* i = c->Items().FirstLive(); i != nullptr; i = c->Items().NextLive (i))
            {
                if (!IsNoteCode (i->type) || !i->IsSelected())
                    continue;
                const auto& n = static_cast<const CRawNote&> (*i);
                if (!n.HasTieIn() && !n.HasTieOut())
                    continue;
                int first = b, last = b;
                // A failed save throws here, before the ordinary walk has respelled a single head.
                if (!SaveTiedBars (*c, *i, first, last))
                    ThrowTaskMemoryError();
            }
        }
    CCruise::WalkTracks();
}

// The voices are counted once per walk of the cell, so its notes are treated alike. With two or
// more voices OnItem asks for no stem update, since stem direction commonly tells voices apart.
void CEnharmonicTask::WalkVoices()
{
    singleVoice = cell->CountUsedVoices() < 2;
    rebuildPending = false;
    CCruise::WalkVoices();
}

// The sharps and flats commands filter through the selection itself: heads of another spelling are
// deselected while RespellHeads runs, then get their remembered state back.
void CEnharmonicTask::OnItem()
{
    if (item == nullptr || !IsNoteCode (item->type))
        return;
    auto& note = static_cast<CRawNote&> (*item);
    if (note.IsTablature())
        return;
    int clef = 0, key = 0;
    cell->GetClefKeyAtClock (item->GetSlot(), item->GetStaff(), clef, key);
    const bool onlySome = commandId == cmd::SharpsToFlats || commandId == cmd::FlatsToSharps;
    const int wanted = commandId == cmd::SharpsToFlats ? kAccSharp : kAccFlat;
    std::array<bool, 256> wasSelected{};
    const int count = note.GetHeadCount();
    if (onlySome)
        for (int i = 0; i < count; ++i)
        {
            auto& h = note.Head (i);
            wasSelected[(size_t) i] = h.IsSelected();
            int keyAcc = 0;
            StaffPosToPitch (h.sPos, clef, key, keyAcc);
            // The head's own accidental outranks the key. In a key with F sharp, an F without a
            // sign counts as sharp, while an F with a natural does not and is left out when sharps
            // are wanted.
            const int written = h.GetAccidental() != kAccNone ? h.GetAccidental() : keyAcc;
            if (written != wanted)
                h.SetSelected (false);
        }
    note.RespellHeads (kWholeItem, clef, key);
    note.SetChanged (true);
    note.Ops().Invalidate (note, CellItems());
    SetChanged();
    if (onlySome)
        for (int i = 0; i < count; ++i)
            note.Head (i).SetSelected (wasSelected[(size_t) i]);
    // Raw notes skip this block, so a voice holding nothing else leaves rebuildPending false and
    // OnVoiceDone returns at once.
    if (item->type == ItemType::kNote)
    {
        rebuildPending = true;
        static_cast<CNote&> (note).AfterPaste();
        if (singleVoice)
            note.UpdateStemDirection (0, CellItems());
        if (note.HasBeam())
            if (auto* beam = cell->FindBeam (note))
                beam->SetChanged (true);
    }
}

void CEnharmonicTask::OnVoiceDone()
{
    if (!rebuildPending)
        return;
    rebuildPending = false;
    // A beam over respelled notes is placed again over all its notes, their stems its way.
    cell->UpdateChangedItems (1);
    cell->RecalcAccidentals();
}
} // namespace kantorel
