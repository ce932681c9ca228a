// Selection filters and find: "Note Filter", "Data Filter" and the "Select" group narrow
// the selection (or the whole score when nothing is selected) to the items that match;
// "Find Item" and "Find Next" walk from the last find to the next item that matches.

#include "model/Selection.h"

#include "items/Expression.h"
#include "items/ItemOps.h"
#include "items/NoteMark.h"
#include "items/RawNote.h"
#include "items/Symbol.h"
#include "model/PlaybackLink.h"
#include "model/Score.h"
#include "model/ScoreViewer.h"
#include "model/SelectionAreas.h"
#include "model/SelectionState.h"
#include "model/TrkBar.h"
#include "render/MusicGlyphs.h"
#include "util/CommandIds.h"

#include <algorithm>

namespace kantorel
{
namespace
{
// The order is a contract: entry g belongs to switch g of the enabled array that MarksPass reads,
// so entries can only be moved together with the settings.
constexpr char32_t kMarkGlyphs[8] = {Glyph::articStaccatoAbove, Glyph::articAccentAbove, Glyph::articTenutoAbove,
                                     Glyph::articMarcatoAbove,  Glyph::stringsUpBow,     Glyph::stringsDownBow,
                                     Glyph::ornamentShake3,     Glyph::fermataAbove};
constexpr int kPedalOn = Glyph::keyboardPedalPed, kPedalOff = Glyph::keyboardPedalUp;

// Both limits belong to the range, and a range whose low limit exceeds its high one accepts
// nothing.
bool Inside (int v, int lo, int hi) { return v >= lo && v <= hi; }

// Returns whether the command may go on. With no dialog hook installed it goes on with the
// settings as they stand; otherwise the hook receives the stored settings and its answer decides.
bool RunDialog (TFilterDialog kind)
{
    auto& state = SelectionState();
    if (!state.runDialog)
        return true;
    return state.runDialog (kind, state.noteFilter, state.find);
}

// One of the note's marks shows one of the enabled glyphs.
bool MarksPass (const CRawHead& note, const std::array<bool, 8>& enabled)
{
    // The glyph of a mark's upper or lower form is enough, so the side on which the mark stands
    // does not matter. Marks without a table row are passed over. With no switch enabled no note
    // can pass.
    for (int i = 0; i < note.GetMarkCount(); ++i)
    {
        const auto* mark = note.GetMark (i);
        if (mark == nullptr)
            break;
        const auto* row = GetMarkRow (mark->kind);
        if (row == nullptr)
            continue;
        for (int g = 0; g < 8; ++g)
            if (enabled[(size_t) g] && (row->above == (int) kMarkGlyphs[g] || row->below == (int) kMarkGlyphs[g]))
                return true;
    }
    return false;
}

// A test that is switched off always holds, so a head passes when all three are off. The limits
// themselves are included.
bool HeadPasses (const TNoteHead& head, const TNoteTests& t)
{
    return (!t.pitchOn || Inside (head.pitch, t.pitchMin, t.pitchMax))
           && (!t.durationOn || Inside (head.clocks, t.durationMin, t.durationMax))
           && (!t.velocityOn || Inside (head.onVelocity, t.velocityMin, t.velocityMax));
}

bool NoteValuePasses (const CRawHead& note, const TNoteTests& t)
{
    if (!t.noteValueOn)
        return true;
    // The setting packs value and dot into one number: 0 to 6 are the plain values with index 1 to
    // 7, and from 7 on the same values with one dot. A setting of 9 gives index 9 % 7 + 1 = 3 with
    // one dot. A note with two dots matches no setting.
    const int index = t.noteValue % 7 + 1, dots = t.noteValue >= 7 ? 1 : 0;
    return note.GetIndex() == index && note.GetNumDots() == dots;
}

// Modes 1 and 2 accept when their attribute's sign bit is clear, 3 to 5 when it is set,
// 0 (Tempo) an expression of kind 1.
bool ExpressionModePasses (const CBarItem& item, int mode)
{
    const auto& e = static_cast<const CExpression&> (item);
    switch (mode)
    {
        case 0: return e.GetKind() == 1;
        case 1: return (e.data.bank & 0x80) == 0;
        case 2: return (e.data.prgChg & 0x80) == 0;
        case 3: return (e.data.ctrlNum & 0x80) != 0;
        case 4: return (e.data.voiceSlot & 0x80) != 0;
        case 5: return (e.data.ksPitch & 0x80) != 0;
        default: return false;
    }
}

// The data tests of the data filter (find differs for controllers, pitch bends and
// program changes).
bool DataPasses (const CBarItem& item, const TFindSettings& f, bool forFind)
{
    // An item passes only when the switch of its kind is on, and kinds not listed here never pass.
    // Notes are among those, so both callers' handling of notes lies elsewhere or rejects them.
    const auto& ops = item.Ops();
    const int v = ops.GetValue (item);
    switch (item.type)
    {
        case ItemType::kController:
            // With the value range switched off, the filter accepts every value while find accepts
            // none; pitch bends follow the same rule. A controller number, when asked for, must
            // match in both cases.
            return f.controllersOn && (!f.controllerNumberOn || ops.GetMidiController (item) == f.controllerNumber)
                   && (forFind ? f.valueRangeOn && Inside (v, f.valueMin, f.valueMax)
                               : !f.valueRangeOn || Inside (v, f.valueMin, f.valueMax));
        case ItemType::kPatchChange: return f.programsOn && (!f.programMatchOn || v == f.program);
        case ItemType::kPitchBend:
            return f.pitchBendOn && (forFind ? f.valueRangeOn && Inside (v, f.pitchBendMin, f.pitchBendMax)
                                             : !f.valueRangeOn || Inside (v, f.pitchBendMin, f.pitchBendMax));
        case ItemType::kTempo: return f.tempoOn && (!f.tempoRangeOn || Inside (v, f.tempoMin, f.tempoMax));
        case ItemType::kHairpin: return f.hairpinsOn && (!f.hairpinRangeOn || Inside (v, f.hairpinMin, f.hairpinMax));
        case ItemType::kDynamic: return f.dynamicsOn && (!f.dynamicRangeOn || Inside (v, f.dynamicMin, f.dynamicMax));
        case ItemType::kExpression:
            return f.expressionsOn && f.expressionModeOn && ExpressionModePasses (item, f.expressionMode);
        default: return false;
    }
}

// The cast holds only for symbol items, so the item's type has to be tested first, as SelectKeeps
// does in each condition.
int SymbolGlyph (const CBarItem& item) { return static_cast<const CSymbol&> (item).data; }

// The "Select" group: whether the command keeps the item.
bool SelectKeeps (int command, const CBarItem& item)
{
    const int code = item.type;
    switch (command)
    {
        case cmd::SelectNotes: return code == ItemType::kNote;
        case cmd::SelectRests: return code == ItemType::kRest;
        case cmd::SelectChords: return code == ItemType::kGuitarFrame;
        case cmd::SelectSlurs: return code == ItemType::kSlur;
        case cmd::SelectTies: return code == ItemType::kTie;
        case cmd::SelectLyrics: return code == ItemType::kLyric;
        case cmd::SelectDynamics: return code == ItemType::kDynamic;
        case cmd::SelectExpressions: return code == ItemType::kExpression;
        case cmd::SelectHairpins: return code == ItemType::kHairpin;
        case cmd::SelectGraphics: return code >= 64 && code <= 70;
        case cmd::SelectTuplets: return code == ItemType::kTuplet;
        case cmd::SelectSymbols: return code == ItemType::kSymbol;
        case cmd::SelectAllPedals:
            // Pedals exist in two forms, as items of their own and as symbols that show a pedal
            // glyph. This command keeps both, whereas the two commands below look at the symbols
            // alone.
            return code == ItemType::kPedal
                   || (code == ItemType::kSymbol && (SymbolGlyph (item) == kPedalOn || SymbolGlyph (item) == kPedalOff));
        case cmd::SelectPedalOn: return code == ItemType::kSymbol && SymbolGlyph (item) == kPedalOn;
        case cmd::SelectPedalOff: return code == ItemType::kSymbol && SymbolGlyph (item) == kPedalOff;
        default: return false;
    }
}

// A note passes find when every enabled test holds for all its heads.
bool NoteFindPasses (const CBarItem& item, const TFindSettings& f)
{
    // Stricter than the note filter: one failing head rejects the whole note here, while the
    // filter only deselects that head. A note without heads is judged by its value and marks
    // alone.
    if (!f.notesOn)
        return false;
    const auto& note = static_cast<const CRawNote&> (item);
    for (int h = 0; h < note.GetHeadCount(); ++h)
        if (!HeadPasses (note.Head (h), f))
            return false;
    return NoteValuePasses (note, f) && (!f.marksOn || MarksPass (note, f.marks));
}
} // namespace

int CSelection::NoteValueClocks (int n)
{
    // Entries 0 and 1 give 0 and 15 and do not follow the doubling below; a negative n gives a
    // negative length.
    if (n < 2)
        return 15 * n;
    // Each pair of entries doubles the plain value and the odd one adds half. For n = 5 the plain
    // value is 15 * 4 = 60 and the result 90; n = 6 gives 120. The cap at 24 keeps the shift and
    // the product within a 32-bit int for large n.
    const int b = 15 * (1 << std::min (n / 2, 24));
    return b + (n % 2 != 0 ? b / 2 : 0);
}

// Narrows an existing selection, or searches the whole score when no item is selected. Unselected
// items are skipped in the first case, so a second filter works on the result of the first.
void CSelection::ApplyFilter (int command)
{
    if (score == nullptr || score->IsEmpty())
        return;
    // The dialogs run before anything is cleared, so a dialog that declines leaves the selection
    // untouched.
    if (command == cmd::NoteFilter && !RunDialog (TFilterDialog::noteFilter))
        return;
    if (command == cmd::DataFilter && !RunDialog (TFilterDialog::dataFilter))
        return;
    if (command != cmd::NoteFilter && command != cmd::DataFilter
        && (command < cmd::SelectNotes || command > cmd::SelectPedalOff))
        return;
    const auto& nf = SelectionState().noteFilter;
    const auto& find = SelectionState().find;

    // These limits have to be read before Clear, which resets the counters and the bounds they
    // come from. The item flags survive Clear, and the loop relies on them to tell what was
    // selected.
    const bool wholeScore = itemCount == 0;
    const int nTracks = score->GetTracks().Count(), nBars = score->GetBars().Count();
    const int t0 = wholeScore ? 0 : std::max (0, firstTrack);
    const int t1 = wholeScore ? nTracks - 1 : std::min (lastTrack, nTracks - 1);
    const int b0 = wholeScore ? 0 : std::max (0, firstBar);
    const int b1 = wholeScore ? nBars - 1 : std::min (lastBar, nBars - 1);
    valid = false;
    Clear();
    for (int t = t0; t <= t1; ++t)
        for (int b = b0; b <= b1; ++b)
        {
            auto* cell = score->GetTrkBar (t, b);
            if (cell == nullptr || !cell->HasBuffer())
                continue;
            const int barLength = cell->GetBarLength();
            for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
            {
                const auto& ops = i->Ops();
                const bool selected = ops.IsSelected (*i);
                if (!wholeScore && !selected)
                    continue;
                if (command == cmd::NoteFilter)
                {
                    if (i->type != ItemType::kNote)
                    {
                        // The whole item is deselected directly, without a rectangle of its own;
                        // the column repaint after the loop covers it.
                        if (selected)
                            ops.DeselectAll (*i);
                        continue;
                    }
                    // The note is first marked as a whole, then failing heads are taken out again,
                    // and the note itself if its value, beat or marks fail. The bounds and
                    // counters therefore also include rejected notes until CountItems runs.
                    ExtendBounds (*i, -1, cell);
                    auto& note = static_cast<CRawNote&> (*i);
                    for (int h = 0; h < note.GetHeadCount(); ++h)
                        if (!HeadPasses (note.Head (h), nf))
                            ops.Deselect (*i, h);
                    bool keep = NoteValuePasses (note, nf);
                    if (keep && nf.beatOn)
                    {
                        const int c = note.clock;
                        keep = c == nf.beatStart;
                        // With a start of 0, a step of 240 and a measure of 960 clocks, a note at
                        // 480 is kept because 480 % 240 is 0, and one at 500 is not. The check for
                        // a positive step comes first and prevents a division by zero.
                        if (!keep && nf.beatRepeat && nf.beatStep > 0 && c > nf.beatStart)
                            keep = (c - nf.beatStart) % nf.beatStep == 0 && c < barLength;
                    }
                    if (keep && nf.marksOn)
                        keep = MarksPass (note, nf.marks);
                    if (!keep)
                        ops.DeselectAll (*i);
                    continue;
                }
                const bool keep = command == cmd::DataFilter ? DataPasses (*i, find, false) : SelectKeeps (command, *i);
                if (keep)
                    ExtendBounds (*i, -1, cell);
                else if (selected)
                    ops.DeselectAll (*i);
            }
        }
    // One rectangle per measure spans all tracks worked on, which covers items that lost their
    // selection as well as those that kept it. An empty track range adds none.
    for (int b = b0; b <= b1 && t0 <= t1; ++b)
        AddUpdateRect (CellColumnRect (*score, b, t0, t1), PageOfMeasure (*score, b));
    CountItems();
    RepaintUpdates();
    valid = true;
}

// Searches track by track, each from the start measure to the end of the score, and stops at the
// first match. The match becomes the only selection, and its bounds double as the starting point
// of the next search.
void CSelection::FindItem (int command)
{
    if (score == nullptr || score->IsEmpty())
        return;
    if (command == cmd::FindItem && !RunDialog (TFilterDialog::find))
        return;
    if (command != cmd::FindItem && command != cmd::FindNext)
        return;
    const auto& f = SelectionState().find;
    // The last find is remembered in the first measure, clock and slot.
    const int lastFindBar = firstBar, lastFindClock = firstClock;
    DeselectAll();
    int startBar = score->GetCurrentPos().bar, startClock = score->GetCurrentPos().clock;
    if (lastFindBar != kNone)
    {
        startBar = lastFindBar;
        // Find Next begins one clock later, so the item just found is not met again: a find at
        // clock 480 resumes at 481. Find Item begins at 480 itself and may return the same item
        // under new settings. Without a last find the current position set above is used.
        startClock = lastFindClock == kNone ? 0 : lastFindClock + (command == cmd::FindNext ? 1 : 0);
    }
    const int nTracks = score->GetTracks().Count(), nBars = score->GetBars().Count();
    bool wrapped = false;
    for (;;)
    {
        // Read anew on each pass, since starting over moves the current position to track 0.
        const int startTrack = std::clamp (score->GetCurrentPos().track, 0, nTracks - 1);
        for (int t = startTrack; t < nTracks; ++t)
            for (int b = std::max (0, startBar); b < nBars; ++b)
            {
                auto* cell = score->GetTrkBar (t, b);
                if (cell == nullptr || !cell->HasBuffer())
                    continue;
                for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
                {
                    const auto& ops = i->Ops();
                    if (!score->IsVoiceCurrent (ops.GetVoice (*i)))
                        continue;
                    const int clock = ops.GetClock (*i);
                    // The start clock limits only the start measure; later measures are searched
                    // from their beginning.
                    if (b == startBar && clock < startClock)
                        continue;
                    const bool pass = i->type == ItemType::kNote ? NoteFindPasses (*i, f) : DataPasses (*i, f, true);
                    if (!pass)
                        continue;
                    ExtendBounds (*i, -1, cell);
                    score->SetCurrent (t, b, clock);
                    const int slot = score->GetBars()[b].ClockToSlot (clock, false);
                    score->GetCurrentPos().slot = slot;
                    // Set after ExtendBounds so that these values stand; firstBar is what the next
                    // call reads as its start measure.
                    firstSlot = ops.GetSlot (*i) + 1;
                    firstBar = b;
                    if (auto* viewer = ScoreViewer())
                        viewer->ShowPosition (t, b, clock, slot);
                    AddUpdateRect (ItemRect (*i, cell), score->IsScrollView() ? 0 : std::max (0, score->GetPageOfBar (b)));
                    RepaintUpdates();
                    // The callback learns the kind of the match: 0 for a note, 1 for MIDI data and
                    // -1 for anything else. It runs after the selection and the repaint are done.
                    if (auto& found = SelectionState().onFound)
                        found (i->type == ItemType::kNote ? 0 : IsMidiData (i->type) ? 1 : -1);
                    return;
                }
            }
        // The pass found nothing. If the user declines to start over, these bounds make the next
        // search begin at clock 0 of the last measure.
        firstBar = nBars - 1;
        firstClock = kNone;
        // A search from the very top that found nothing would find nothing again.
        if (wrapped && startBar == 0 && startClock == 0)
            return;
        if (!AskYesNo ("Continue", "The end of the score was reached!\nDo you want to start at the top?"))
            return;
        wrapped = true;
        // The second pass starts at the very top, and the current position moves there too because
        // the start track is taken from it. Finding nothing again ends the search above without a
        // second question.
        firstBar = kNone;
        score->SetCurrent (0, 0, 0);
        if (auto* viewer = ScoreViewer())
            viewer->ShowPosition (0, 0, 0, 0);
        startBar = 0;
        startClock = 0;
    }
}
} // namespace kantorel
