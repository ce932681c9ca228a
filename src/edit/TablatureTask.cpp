/*
 * Copies notes of the current track as tablature into the track below. RunDialog picks the source
 * and target tracks and gathers strings, tuning, capo and window settings without writing to the
 * score. Execute then makes the track if needed, saves what it will change, sets the track's
 * strings and starts the run, which hands each item to OnItem. OnItem finds one fret window per
 * measure, places each chord through PlaceChord and adds a reduced copy of the note. Ties,
 * glissandi and slurs are copied with their start note, but their ends are joined only after the
 * whole run.
 */
#include "edit/TablatureTask.h"

#include "edit/EditState.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/RawNote.h"
#include "items/TieType.h"
#include "model/Score.h"
#include "model/ScoreServices.h"
#include "model/Track.h"
#include "model/TrkBar.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

namespace kantorel
{
namespace
{
// Tells CopyLines to leave a line's start position alone. Staff positions are written as int8_t,
// so no real one can equal it.
constexpr int kNoHead = -32768;
// As line maps, 2016 has bits 10 to 5 set and 960 has bits 9 to 6, so StringPositions gives -6,
// -4, -2, 0, 2, 4 and -4, -2, 0, 2.
constexpr int kTabClef = 13, kSixLines = 2016, kFourLines = 960;
// Items of the tablature cell that a copied note replaces at its clock.
constexpr int kReplacedTypes[] = {27, 21, 30};

// The out-of-range question is answered No: the whole task is undone.
struct TAborted
{
};
} // namespace

// Entry k is the position of string k, the same index that the tuning uses, so the order must not
// change. An empty map gives no strings, and PlaceChord then places no head.
std::vector<int> StringPositions (int lineMap)
{
    std::vector<int> out;
    for (int bit = 15; bit >= 0 && (int) out.size() < TTabChoice::kMaxStrings; --bit)
        if ((lineMap >> bit) & 1)
            out.push_back (14 - 2 * bit);
    return out;
}

// A floating base is the lower of two limits, never below 0: the highest pitch's fret on the first
// string less the span, and the lowest pitch's fret on the last string. With tuning 64 down to 40,
// span 4 and pitches 45 to 76, the limits are 8 and 5, so the base is 5 and the last string still
// reaches pitch 45.
int WindowBase (int minPitch, int maxPitch, const TTabChoice& c)
{
    if (! c.floating)
        return std::clamp (c.fixedFret, 0, TTabChoice::kMaxFret);
    // Without strings the index strings - 1 below would fall outside the tuning.
    if (c.strings <= 0)
        return 0;
    const int highest = std::max (0, minPitch - c.tuning[(size_t) c.strings - 1]);
    return std::max (0, std::min (maxPitch - c.tuning[0] - c.span, highest));
}

// Greedy, with no backtracking: each head takes the first usable string after the one before it,
// so no two heads share a string. With tuning 64, 59, 55, 50, 45, 40 and base, capo and
// transposition 0, pitches 64, 60, 55, 52 go to strings 0 to 3 at frets 0, 1, 0, 2. A head that
// fits nowhere keeps -1 and uses up no string. The span is not checked here; it only shapes the
// floating base.
std::vector<TFret> PlaceChord (const std::vector<int>& pitches, const TTabChoice& c, int base, int transposition)
{
    std::vector<TFret> out (pitches.size());
    int previous = -1;
    for (size_t h = 0; h < pitches.size(); ++h)
        for (int j = previous + 1; j < std::min (c.strings, TTabChoice::kMaxStrings); ++j)
        {
            const int fret = pitches[h] + transposition - c.tuning[(size_t) j];
            if (fret >= c.capo && fret >= base && fret <= TTabChoice::kMaxFret)
            {
                out[h] = {j, fret};
                previous = j;
                break;
            }
        }
    return out;
}

// ---- dialog

CTabDlg::CTabDlg (const TTabChoice& c) : CDialog ("Tablature Settings"), start (c)
{
    // Rows are laid out 22 apart; six need 172, so the minimum height of 190 applies, while eight
    // need 216.
    const int rows = std::clamp (c.strings, 0, TTabChoice::kMaxStrings);
    SetDialogSize (360, std::max (rows * 22 + 40, 190));
    BuildControls();
    AddStaticText (&stringHeader, {16, 8, 50, 18}, true, "String", juce::Justification::centredLeft);
    AddStaticText (&pitchHeader, {70, 8, 60, 18}, true, "Pitch", juce::Justification::centredLeft);
    for (int j = 0; j < rows; ++j)
    {
        AddStaticText (&stringLabels[(size_t) j], {16, 30 + j * 22, 40, 19}, true, juce::String (j + 1),
                       juce::Justification::centredLeft);
        AddNumeric (&pitches[(size_t) j], this, {70, 30 + j * 22, 50, 19}, true, false);
        pitches[(size_t) j].SetRangeAndValue (c.tuning[(size_t) j], 0, 127);
    }
    AddButton (&floatingRadio, this, {150, 30, 90, 20}, true, "Floating");
    AddButton (&fixedRadio, this, {150, 54, 70, 20}, true, "Fixed");
    floatingRadio.setRadioGroupId (1, juce::dontSendNotification);
    fixedRadio.setRadioGroupId (1, juce::dontSendNotification);
    floatingRadio.setToggleState (c.floating, juce::dontSendNotification);
    fixedRadio.setToggleState (! c.floating, juce::dontSendNotification);
    AddNumeric (&fret, this, {225, 54, 50, 19}, true, false);
    // Shown counting from 1 but stored from 0; GetChoice takes the 1 off again.
    fret.SetRangeAndValue (c.fixedFret + 1, 1, TTabChoice::kMaxFret + 1);
    AddStaticText (&spanLabel, {150, 84, 100, 19}, true, "Finger span", juce::Justification::centredLeft);
    AddNumeric (&span, this, {260, 84, 50, 19}, true, false);
    span.SetRangeAndValue (c.span, 3, 31);
    AddStaticText (&capoLabel, {150, 108, 100, 19}, true, "Capo on fret", juce::Justification::centredLeft);
    AddNumeric (&capo, this, {260, 108, 50, 19}, true, false);
    capo.SetRangeAndValue (c.capo, 0, 15);
    AddButton (&stems, this, {150, 136, 200, 20}, true, "Show stems and beams");
    AddButton (&lines, this, {150, 160, 200, 20}, true, "Include Glissandos, slurs, and ties");
    stems.setToggleState (c.showStems, juce::dontSendNotification);
    lines.setToggleState (c.includeLines, juce::dontSendNotification);
    frame.centreWithSize (frame.getWidth(), frame.getHeight());
}

// Starts from the choice the dialog was opened with, so that values without a control, such as the
// string count and staff positions, come through unchanged.
TTabChoice CTabDlg::GetChoice() const
{
    auto c = start;
    for (int j = 0; j < std::clamp (c.strings, 0, TTabChoice::kMaxStrings); ++j)
        c.tuning[(size_t) j] = pitches[(size_t) j].GetValue();
    c.floating = floatingRadio.getToggleState();
    c.fixedFret = fret.GetValue() - 1;
    c.span = span.GetValue();
    c.capo = capo.GetValue();
    c.showStems = stems.getToggleState();
    c.includeLines = lines.getToggleState();
    return c;
}

void CTabDlg::buttonClicked (juce::Button* button)
{
    // The pair is switched by hand, so that exactly one stays on even when the button already on
    // is clicked again.
    if (button == &floatingRadio || button == &fixedRadio)
    {
        floatingRadio.setToggleState (button == &floatingRadio, juce::dontSendNotification);
        fixedRadio.setToggleState (button == &fixedRadio, juce::dontSendNotification);
        return;
    }
    // The check boxes are read only in GetChoice, so their clicks stop here and are not passed to
    // the base dialog.
    if (button == &stems || button == &lines)
        return;
    CDialog::buttonClicked (button);
}

// The caller's choice is written only on result 1; any other result leaves it as it was.
bool RunTabDialog (TTabChoice& c)
{
    CTabDlg dialog (c);
    if (dialog.RunWithTitle ("Tablature Settings") != 1)
        return false;
    c = dialog.GetChoice();
    return true;
}

// ---- task

bool CTablatureTask::RunDialog()
{
    if (score == nullptr || score->IsEmpty())
        return false;
    source = std::clamp (score->GetCurrentPos().track, 0, score->GetTracks().Count() - 1);
    tab = source + 1;
    const auto& src = score->GetTracks()[source];
    const auto* below = score->GetTrack (tab);
    createTrack = below == nullptr || ! below->IsTablature();
    int lineMap = below != nullptr && ! createTrack ? below->lineMap : kSixLines;
    if (createTrack)
    {
        // With no question hook set, the track is made without asking; in OnItem a missing hook
        // counts as No instead.
        const auto& ask = EditState().askYesNo;
        if (ask && ! ask ("There is no tablature track below current track!", "Do you want to create one now?"))
            return false;
        if (score->GetTracks().Count() >= CScore::kMaxTracks)
        {
            if (auto& warn = ScoreServices().warn)
                warn ("Tablature Settings", CScore::InsertTrackProblem (CScore::kTrackRefused));
            return false;
        }
        // Four lines for a four-string source; the map is kept when the track is made.
        newLineMap = lineMap = src.numStrings == 4 && ! src.IsDrums() && ! src.IsTablature() ? kFourLines : kSixLines;
    }
    auto& options = LayoutTasks().tab;
    // The remembered options supply only span, window and check box settings. Strings, positions,
    // tuning and capo are overwritten from the existing tablature track, or from the source when
    // one is to be made.
    choice = options;
    const auto positions = StringPositions (lineMap);
    choice.strings = (int) positions.size();
    for (int j = 0; j < TTabChoice::kMaxStrings; ++j)
    {
        choice.position[(size_t) j] = j < choice.strings ? positions[(size_t) j] : 0;
        const int pitch = below != nullptr && ! createTrack ? below->GetTuning (j) : src.GetTuning (j);
        choice.tuning[(size_t) j] = pitch;
    }
    choice.capo = below != nullptr && ! createTrack ? below->capo : src.capo;
    const auto& run = LayoutTasks().runTabDialog;
    if (! (run ? run (choice) : RunTabDialog (choice)))
        return false;
    // A replacement dialog hook need not keep the ranges of the controls, so both values are
    // limited again before they are stored. The capo is not remembered, since it belongs to the
    // track.
    choice.capo = std::clamp (choice.capo, 0, 15);
    choice.span = std::clamp (choice.span, 3, 31);
    options.span = choice.span;
    options.floating = choice.floating;
    options.fixedFret = choice.fixedFret;
    options.showStems = choice.showStems;
    options.includeLines = choice.includeLines;
    return true;
}

// Returning false means that a save failed, which Execute reports as bad_alloc. A refused
// insertion throws TAborted after the warning instead.
bool CTablatureTask::MakeTabTrack()
{
    // Every later track moves one on: the structure and the contents from there are kept.
    if (! SaveAll() || ! SaveGroupNames())
        return false;
    for (int t = source + 1; t < score->GetTracks().Count(); ++t)
        for (int b = 0; b < score->GetBars().Count(); ++b)
            if (! SaveTrackBar (t, b))
                return false;
    const int made = score->InsertTrack (source, true);
    if (made < 0)
    {
        if (auto& warn = ScoreServices().warn)
            warn ("Tablature Settings", CScore::InsertTrackProblem (made));
        throw TAborted {};
    }
    tab = made;
    auto& t = score->GetTracks()[tab];
    t.SetTrackType (CTrack::kTabTrack, kTabClef, kTabClef, true);
    t.SetLineMap (newLineMap, true);
    t.SetName ("Tablature");
    t.SetAbbreviation ("Tab.");
    SetRepaintAll();
    return true;
}

void CTablatureTask::Execute()
{
    if (score == nullptr || score->IsEmpty())
        return;
    try
    {
        // Must come first: it sets tab, which the saving and writing below use as the target
        // index.
        if (createTrack && ! MakeTabTrack())
            throw std::bad_alloc();
        // The tablature track and its cells are written: saved first.
        if (! SaveTracks())
            throw std::bad_alloc();
        CopyRange();
        if (! SaveRange (tab, range.firstBar, tab, range.lastBar))
            throw std::bad_alloc();
        auto& t = score->GetTracks()[tab];
        t.SetNumStrings (choice.strings);
        for (int j = 0; j < choice.strings; ++j)
            t.SetTuning (j, choice.tuning[(size_t) j]);
        t.SetCapo (choice.capo, false);
        // Set before the run, because strings, tuning and capo have changed even if no note gets
        // copied.
        SetChanged();
        // Only the current track's notes are copied (OnItem skips the others).
        windowBar = -1;
        transposition = score->GetTracks()[source].GetTransposeOffset();
        copiedBars.clear();
        Run();
        // The copied ties, glissandi and slurs take the copied notes as their ends (the end
        // of one reaching into a later measure was copied after it).
        if (choice.includeLines)
            for (const int b : copiedBars)
                if (auto* c = score->GetTrkBar (tab, b))
                    c->ReattachSpanners();
    }
    catch (const TAborted&)
    {
        // Reached from a refused track insertion or a No to the range question; the exception
        // passed on tells the caller that the task did not complete. A bad_alloc is not caught
        // here.
        SetChanged (false);
        throw std::runtime_error ("tablature aborted");
    }
}

// Only the two end strings are compared: 40 to 64 is reversed, 64 to 40 is not, and equal ends or
// a single string count as not reversed.
bool ReversedStrings (const TTabChoice& c)
{
    const int n = std::min (c.strings, TTabChoice::kMaxStrings);
    return n > 1 && c.tuning[0] < c.tuning[(size_t) n - 1];
}

void CTablatureTask::CopyLines (const CRawNote& note, const CRawNote& copy, CTrkBar& target)
{
    // The partners that start at the source note, found in its cell; each copy starts on
    // the string its head went to.
    alignas (8) std::array<uint8_t, kMaxItemSize> bytes {};
    // Adds a copy of one line, made in a local buffer so that the source line stays unaltered.
    // Null, meaning no such line starts there, is skipped.
    const auto put = [&] (const CBarItem* line, int headPos)
    {
        if (line == nullptr || line->size > (int) bytes.size())
            return;
        std::memcpy (bytes.data(), line, line->size);
        auto& c = *reinterpret_cast<CTieType*> (bytes.data());
        if (headPos != kNoHead)
            c.startSPos = (int16_t) headPos;
        c.SetSelected (false);
        if (target.AddItem (c) == nullptr)
            throw std::bad_alloc();
    };
    // Index h means the same head in both records, since OnItem writes through order and never
    // rearranges the heads.
    for (int h = 0; h < note.headCount; ++h)
    {
        put (cell->FindTieFrom (note, h), copy.Head (h).sPos);
        put (cell->FindGlissandoFrom (note, h), copy.Head (h).sPos);
    }
    put (cell->FindSlurFrom (note), kNoHead);
}

void CTablatureTask::OnItem()
{
    if (curTrack != source || item == nullptr || ! IsNote (item->type) || item->type != ItemType::kNote)
        return;
    auto& note = static_cast<CRawNote&> (*item);
    if (note.headCount == 0)
        return;
    // Worked out at the first note handled in each measure, from the heads of all live notes in
    // the cell without a selection test, so its chords share one window.
    if (windowBar != curBar)
    {
        // The floating window of this measure: over every selected head of the source cell.
        int lo = 127, hi = 0;
        for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
            if (i->type == ItemType::kNote)
                for (int h = 0; h < static_cast<CRawNote*> (i)->headCount; ++h)
                {
                    const int p = static_cast<CRawNote*> (i)->Head (h).pitch;
                    lo = std::min (lo, p);
                    hi = std::max (hi, p);
                }
        windowBase = WindowBase (lo + transposition, hi + transposition, choice);
        windowBar = curBar;
    }
    // Heads top-down, or bottom-up when the strings are tuned from low to high (the first
    // string then takes the lowest head).
    std::vector<int> order ((size_t) note.headCount);
    for (int h = 0; h < note.headCount; ++h)
        order[(size_t) h] = h;
    const bool reversed = ReversedStrings (choice);
    std::stable_sort (order.begin(), order.end(),
                      [&] (int a, int b)
                      { return reversed ? note.Head (a).pitch < note.Head (b).pitch : note.Head (a).pitch > note.Head (b).pitch; });
    std::vector<int> pitches;
    for (int h : order)
        pitches.push_back (note.Head (h).pitch);
    // The pitches go in untransposed because PlaceChord adds the transposition itself. Result k
    // belongs to head order[k], not to head k.
    const auto frets = PlaceChord (pitches, choice, windowBase, transposition);
    if (std::any_of (frets.begin(), frets.end(), [] (const TFret& f) { return f.string < 0; }))
    {
        const auto& ask = EditState().askYesNo;
        const juce::String message = "There is a note in measure " + juce::String (curBar + 1)
                                     + "\nthat is not in the string range specified!";
        // The question comes up for each note that does not fit. On Yes the note is left out
        // whole, and the tablature cell has not been touched for it yet.
        if (! ask || ! ask (message, "Do you want to continue?"))
            throw TAborted {};
        return;
    }
    auto* target = score->GetTrkBar (tab, curBar);
    if (target == nullptr)
        return;
    const int clock = note.GetClock();
    if (target->HasBuffer())
        for (auto* i = target->Items().FirstLive(); i != nullptr; i = target->Items().NextLive (i))
            if (i->GetClock() == clock
                && (i->type == ItemType::kNote || std::find (std::begin (kReplacedTypes), std::end (kReplacedTypes), i->type) != std::end (kReplacedTypes)))
                i->MarkDeleted();
    // The copy: heads only (the marks stay behind), each on its string.
    alignas (8) std::array<uint8_t, kMaxItemSize> bytes {};
    // The size ends after the last head, which cuts off the marks; the size field and mark count
    // are then set to match.
    const int headBytes = note.headCount * (int) sizeof (TNoteHead);
    const int size = CRawNote::kFixedPart + headBytes;
    if (size > (int) bytes.size())
        return;
    std::memcpy (bytes.data(), &note, (size_t) size);
    auto& copy = *reinterpret_cast<CRawNote*> (bytes.data());
    copy.size = (uint16_t) size;
    copy.SetMarkCount (0);
    for (size_t k = 0; k < order.size(); ++k)
    {
        auto& head = copy.Head (order[k]);
        // The fret is stored relative to the capo, plus 32: fret 5 with capo 2 gives 35.
        // PlaceChord accepts no fret below the capo, so the value is at least 32.
        head.SetHeadType (frets[k].fret - choice.capo + 32);
        head.sPos = (int8_t) choice.position[(size_t) frets[k].string];
        head.SetSelected (false);
        // Without the lines, these flags would announce ties and glissandi that the tablature cell
        // does not receive.
        if (! choice.includeLines)
        {
            head.SetTieIn (false);
            head.SetTieOut (false);
            head.SetGlissIn (false);
            head.SetGlissOut (false);
        }
    }
    copy.SetFlag (CRawNote::kIsTablature, true);
    copy.SetFlag (CRawNote::kHideStem, ! choice.showStems);
    copy.Ops().DeselectAll (copy);
    if (target->AddItem (copy) == nullptr)
        throw std::bad_alloc();
    // Reads the string positions from the local record, so they must be set by now.
    if (choice.includeLines)
        CopyLines (note, copy, *target);
    target->Compact();
    // A set, so a measure with many copied notes is reattached once at the end of Execute.
    copiedBars.insert (curBar);
    AddCellUpdate (tab, curBar);
    SetChanged();
}
} // namespace kantorel
