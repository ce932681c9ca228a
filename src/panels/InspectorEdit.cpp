// The inspector's edits on the shown document (see InspectorEdit.h).

#include "panels/InspectorEdit.h"

#include "edit/RhythmTasks.h"
#include "edit/UndoList.h"
#include "items/AutoBeam.h"
#include "items/Expression.h"
#include "items/ItemOps.h"
#include "items/ItemTypes.h"
#include "items/Note.h"
#include "items/NoteMark.h"
#include "items/RawHead.h"
#include "items/RawNote.h"
#include "model/Bar.h"
#include "model/Score.h"
#include "model/Track.h"
#include "model/TrackWalks.h"
#include "model/TrkBar.h"
#include "render/MusicGlyphs.h"
#include "settings/FrettedTuningTable.h"

#include <algorithm>
#include <memory>

namespace kantorel
{
void InspectorStateData::Reset()
{
    *this = InspectorStateData();
}

// One state for the whole process, made on first use. Reset assigns over the same object, so
// references to it stay good.
InspectorStateData& InspectorState()
{
    static InspectorStateData state;
    return state;
}

TClickModifiers ModifiersOf (const juce::ModifierKeys& mods)
{
    // JUCE's command key is Cmd on macOS and Ctrl on Windows and Linux.
    return { mods.isShiftDown(), mods.isAltDown(), mods.isCommandDown() };
}

// Gives -1 only for a score without tracks; a current track outside the range falls back to track
// 0.
int InspectorTrackIndex (const CScore& score)
{
    const int count = score.GetTracks().Count();
    if (count == 0)
        return -1;
    const int t = score.GetCurrentPos().track;
    return t >= 0 && t < count ? t : 0;
}

CTrack* InspectorTrack (CScore& score)
{
    const int t = InspectorTrackIndex (score);
    return t >= 0 ? score.GetTrack (t) : nullptr;
}

// Maps a row of the shown score to its track in the full score. The two indices can differ in a
// part view, so edits to the full score must not use the shown index directly.
CTrack* FullScoreTrack (CScore& shown, int trackIndex)
{
    if (trackIndex < 0 || trackIndex >= shown.GetTracks().Count())
        return nullptr;
    return shown.GetMainScoreTrack (trackIndex);
}

int FullScoreTrackIndex (CScore& shown, int trackIndex)
{
    auto* t = FullScoreTrack (shown, trackIndex);
    return t != nullptr ? t->GetIndex() : -1;
}

// In a part view these are two documents; otherwise both calls reach the same one.
void MarkDocumentChanged (CScore& shown)
{
    shown.MarkChanged();
    shown.GetFullScore().MarkChanged();
}

void CTrackInfoTask::Exchange()
{
    // The base exchange comes first, so the pages reload from the exchanged track data and not
    // from the old.
    CScoreTask::Exchange();
    if (auto& refresh = InspectorState().refreshPages)
        refresh();
}

namespace
{
// Applies f to the shown track and, in a part view, to its full-score track.
template <typename F>
bool ForShownAndFull (CScore& shown, int trackIndex, F&& f)
{
    auto* track = shown.GetTrack (trackIndex);
    if (trackIndex < 0 || track == nullptr)
        return false;
    f (*track);
    // The full != track test keeps f from running twice on one track. ToggleStaffLine flips a bit,
    // and a second run would flip it back.
    if (shown.GetFullScorePointer() != nullptr)
        if (auto* full = FullScoreTrack (shown, trackIndex); full != nullptr && full != track)
            f (*full);
    return true;
}

int ResolveTrack (CScore& shown, int trackIndex)
{
    // A negative index stands for the current track, which can still give -1 when the score has no
    // tracks.
    return trackIndex >= 0 ? trackIndex : InspectorTrackIndex (shown);
}

// A task of the inspector begun on the full score; null when it cannot begin.
template <typename T>
std::unique_ptr<T> BeginOnFull (CScore& shown, const juce::String& name)
{
    auto task = std::make_unique<T>();
    if (!task->Begin (&shown.GetFullScore(), name))
        return nullptr;
    return task;
}
} // namespace

// Records the undo step for a track change that the caller makes after a true result. With
// saveCells it also saves the track's cells, and a drumEntry of 0 or more narrows these to cells
// with a note on that entry's pitch. On false the task is rolled back and nothing is on the undo
// list, so the caller must not go on.
bool BeginTrackEdit (CScore& shown, bool saveCells, int drumEntry, int trackIndex)
{
    trackIndex = ResolveTrack (shown, trackIndex);
    auto& full = shown.GetFullScore();
    auto task = BeginOnFull<CTrackInfoTask> (shown, "Edit Track");
    if (task == nullptr || !task->SaveAll())
    {
        if (task != nullptr)
            task->Rollback();
        return false;
    }
    task->SetChanged();
    task->SetRepaintAll();
    if (saveCells)
    {
        // The cells are saved in the full score, so the shown index is translated first.
        const int t = FullScoreTrackIndex (shown, trackIndex);
        auto* track = full.GetTrack (t);
        if (t < 0 || track == nullptr)
        {
            task->Rollback();
            return false;
        }
        // Read before the caller's edit: the cells are looked up by the pitch the entry has now.
        const int pitch = drumEntry >= 0 ? track->GetDrumPartPitch (drumEntry) : -1;
        for (int b = 0; b < full.GetBars().Count(); ++b)
        {
            // Without a drum entry the bar is saved in any case and its notes are not searched.
            bool save = drumEntry < 0;
            if (!save)
                if (auto* cell = full.GetTrkBar (t, b); cell != nullptr && cell->HasBuffer())
                    for (auto* it = cell->Items().FirstLive(); it != nullptr && !save; it = cell->Items().NextLive (it))
                        if (it->type == ItemType::kNote || it->type == ItemType::kRawNote)
                        {
                            const auto& note = static_cast<const CRawNote&> (*it);
                            // The second limit is the number of heads the record's size can hold,
                            // so a larger head count does not lead past its end.
                            for (int h = 0; h < note.GetHeadCount() && h < CRawNote::MaxHeads (note.size); ++h)
                                save = save || note.Head (h).pitch == pitch;
                        }
            if (save && !task->SaveTrackBar (t, b))
            {
                task->Rollback();
                return false;
            }
        }
    }
    // Every save succeeded: the step goes on the list before the change is made.
    CUndoList (full).AddTask (std::move (task));
    MarkDocumentChanged (shown);
    return true;
}

// Changes the full-score track from its old type t to the new style in three parts: the switch
// drops surplus staves and picks the clefs, the lines after it store them, and the last part sets
// staff lines, strings and sizes. A part view shown at the time is relinked at the end.
bool ChangeStaffStyle (CScore& shown, int trackIndex, int style)
{
    trackIndex = ResolveTrack (shown, trackIndex);
    if (style < kNormalStaff || style > kTablatureStaff || shown.GetTrack (trackIndex) == nullptr || trackIndex < 0)
        return false;
    // Every cell of the track is saved, as clearing heads or removing staves can reach into the
    // notes.
    if (!BeginTrackEdit (shown, true, -1, trackIndex))
        return false;
    auto& full = shown.GetFullScore();
    const int k = FullScoreTrackIndex (shown, trackIndex);
    auto* track = full.GetTrack (k);
    if (track == nullptr)
        return false;
    // The old type is kept here because trackType is overwritten below while later tests still ask
    // what the track was.
    const int t = std::clamp<int> (track->trackType, 0, 4);
    int c = track->clef, v = track->transposeClef;
    int newClef = c, newTransposing = v;
    // Removes the lower staves the old type had. For type 2 staff 2 goes before staff 1, so that
    // the first removal does not shift the index of the second.
    const auto removeStaves = [&] (int from)
    {
        if (from == 1 && t == 1)
            full.RemoveTrackStaff (k, 1);
        if (t == 2)
        {
            full.RemoveTrackStaff (k, 2);
            if (from == 1)
                full.RemoveTrackStaff (k, 1);
        }
    };
    switch (style)
    {
        case kNormalStaff:
            newTransposing = (t == 3 || t == 4) ? c : v;
            // A clef above 2 has no place on a normal staff: coming from tablature with clef 13,
            // the head types are cleared and both clefs become 0. A clef of 0 to 2 is kept.
            if (c > 2)
            {
                track->ClearHeadTypes();
                c = 0;
                newTransposing = 0;
            }
            newClef = c;
            full.SetLeftEdge (true);
            removeStaves (1);
            break;
        case kPianoSystem:
            if (c > 2)
                track->ClearHeadTypes();
            full.SetLeftEdge (true);
            // Going from three staves to two drops just the third; the second stays with its
            // contents.
            if (t == 2)
                full.RemoveTrackStaff (k, 2);
            newClef = newTransposing = 0;
            break;
        case kOrganSystem:
            newClef = newTransposing = 0;
            break;
        case kPercussiveStaff:
            removeStaves (1);
            // Clefs 11 and 12 are kept and others become 11: clef 12 stays 12, clef 0 turns into
            // 11.
            newClef = newTransposing = (c == 11 || c == 12) ? c : 11;
            break;
        case kTablatureStaff:
            removeStaves (1);
            newClef = newTransposing = 13;
            break;
        default: break;
    }
    // Leaving tablature takes back the staff size of 30 that entering it sets below.
    if (style != kTablatureStaff && t == kTablatureStaff)
        track->SetStaffSize (24, true);
    track->trackType = style;
    track->SetStaffTrackType (style, true);
    track->SetClef (newClef, true);
    track->SetTransposeClef (newTransposing);
    track->ApplyClefStaffDefaults();
    if (style != kTablatureStaff)
    {
        track->SetLineMap (1984, true);
        track->drawFlags = (uint8_t) (track->drawFlags | CTrack::kDrawMeters | CTrack::kDrawFillRests);
    }
    else
    {
        if (track->tunings[0] == 0)
            track->SetDefaultTuning();
        track->SetLineMap (2016, true);
        track->drawFlags = (uint8_t) (track->drawFlags & ~(CTrack::kDrawMeters | CTrack::kDrawFillRests));
        // Only a track that was not tablature before gets six strings, the default tuning and size
        // 30; choosing tablature again keeps the user's string count and size.
        if (t != kTablatureStaff)
        {
            track->SetNumStrings (6);
            track->SetDefaultTuning();
            track->SetStaffSize (30, true);
        }
    }
    // Both layouts are relinked before the bar states are updated, since staves may have gone and
    // a part view has a layout of its own.
    full.RelinkLayout();
    if (&full != &shown)
        shown.RelinkLayout();
    full.UpdateBarStates();
    return true;
}

// The numbering must match SetShowFlag. Flags 7 and 8 are stored as "hide" bits, so they read as
// on when the bit is clear.
bool GetShowFlag (const CTrack& track, int flag)
{
    const uint8_t d = track.drawFlags;
    switch (flag)
    {
        case 0: return (d & CTrack::kDrawBarline) != 0;
        case 1: return (d & CTrack::kDrawClefs) != 0;
        case 2: return (d & CTrack::kDrawLegers) != 0;
        case 3: return (d & CTrack::kDrawKeySigs) != 0;
        case 4: return (d & CTrack::kDrawMeters) != 0;
        case 5: return (d & CTrack::kDrawFillRests) != 0;
        case 6: return (d & CTrack::kDrawFlatBeams) != 0;
        case 7: return (d & CTrack::kHideSingleClefs) == 0;
        case 8: return (track.staffFlags & CTrack::kHideKeySigs) == 0;
        case 9: return (track.ksEnharmonic & 1) != 0;
        case 10: return (track.ksEnharmonic & 2) != 0;
        case 11: return (track.tabFlags & CTrack::kStemsOutsideStaff) != 0;
        default: return false;
    }
}

void SetShowFlag (CTrack& track, int flag, bool on)
{
    // The cast is needed because the bit operations work in int, while the flags are single bytes.
    const auto set = [] (uint8_t& flags, uint8_t bit, bool value) { flags = (uint8_t) (value ? flags | bit : flags & ~bit); };
    switch (flag)
    {
        case 0: set (track.drawFlags, CTrack::kDrawBarline, on); break;
        case 1: set (track.drawFlags, CTrack::kDrawClefs, on); break;
        case 2: set (track.drawFlags, CTrack::kDrawLegers, on); break;
        case 3: set (track.drawFlags, CTrack::kDrawKeySigs, on); break;
        case 4: set (track.drawFlags, CTrack::kDrawMeters, on); break;
        case 5: set (track.drawFlags, CTrack::kDrawFillRests, on); break;
        case 6: set (track.drawFlags, CTrack::kDrawFlatBeams, on); break;
        // Inverted to match GetShowFlag: switching the display on clears the hide bit.
        case 7: set (track.drawFlags, CTrack::kHideSingleClefs, !on); break;
        case 8: set (track.staffFlags, CTrack::kHideKeySigs, !on); break;
        case 9: set (track.ksEnharmonic, 1, on); break;
        case 10: set (track.ksEnharmonic, 2, on); break;
        case 11: set (track.tabFlags, CTrack::kStemsOutsideStaff, on); break;
        default: break;
    }
}

namespace
{
void RebeamTrack (CScore& score, int trackIndex)
{
    for (int b = 0; b < score.GetBars().Count(); ++b)
        if (auto* cell = score.GetTrkBar (trackIndex, b))
            BeamWholeCell (*cell);
}
} // namespace

// Each changed track becomes an undo step of its own, so a flag set for all of four tracks takes
// four undos. Returns the number of tracks changed; a track whose step cannot begin is passed
// over.
int ApplyShowFlag (CScore& shown, int trackIndex, int flag, bool on, bool allTracks)
{
    trackIndex = ResolveTrack (shown, trackIndex);
    if (flag < 0 || flag > 11 || trackIndex < 0)
        return 0;
    int changed = 0;
    for (int t = 0; t < shown.GetTracks().Count(); ++t)
    {
        if (!allTracks && t != trackIndex)
            continue;
        // Flag 6 is the flat beams flag, which leads to rebeaming below; only then do the cells
        // change and need saving.
        if (!BeginTrackEdit (shown, flag == 6, -1, t))
            continue;
        ForShownAndFull (shown, t, [&] (CTrack& track) { SetShowFlag (track, flag, on); });
        if (flag == 6)
        {
            auto& full = shown.GetFullScore();
            // Runs after the flag is set, so the beams are made anew under the new setting.
            RebeamTrack (full, FullScoreTrackIndex (shown, t));
        }
        ++changed;
    }
    if (changed > 0)
        shown.UpdateBarStates();
    return changed;
}

void ToggleStaffLine (CScore& shown, int trackIndex, int line)
{
    trackIndex = ResolveTrack (shown, trackIndex);
    if (line < 0 || line > 15)
        return;
    ForShownAndFull (shown, trackIndex, [&] (CTrack& track)
                     { track.SetLineMap (track.lineMap ^ (0x8000 >> line), true); });
    MarkDocumentChanged (shown);
}

bool ChooseTuningRow (CScore& shown, int trackIndex, int row)
{
    trackIndex = ResolveTrack (shown, trackIndex);
    if (row < 0 || row >= kFrettedTuningCount || shown.GetTrack (trackIndex) == nullptr)
        return false;
    if (!BeginTrackEdit (shown, false, -1, trackIndex))
        return false;
    // Capped at the size of the pitch array, so a table row with more strings cannot lead the loop
    // below past its end.
    const int n = std::min (FrettedTuningTable[row].stringCount, kMaxTuningStrings);
    int32_t pitches[kMaxTuningStrings] {};
    GetTuningPitches (pitches, row);
    return ForShownAndFull (shown, trackIndex, [&] (CTrack& track)
                            {
                                // The string count is set first, so the pitches written after it
                                // are the ones that stay.
                                track.SetNumStrings (n);
                                for (int i = 0; i < n; ++i)
                                    track.tunings[i] = (uint8_t) std::clamp<int> (pitches[i], 0, 127);
                            });
}

bool SetStringCount (CScore& shown, int trackIndex, int count)
{
    trackIndex = ResolveTrack (shown, trackIndex);
    if (shown.GetTrack (trackIndex) == nullptr || !BeginTrackEdit (shown, false, -1, trackIndex))
        return false;
    // Out-of-range counts are not refused but brought into 1 to 8.
    count = std::clamp (count, 1, 8);
    return ForShownAndFull (shown, trackIndex, [&] (CTrack& track) { track.SetNumStrings (count); });
}

bool SetCapoFret (CScore& shown, int trackIndex, int capo)
{
    trackIndex = ResolveTrack (shown, trackIndex);
    if (shown.GetTrack (trackIndex) == nullptr)
        return false;
    // The track's notes keep fret heads only up to fret 25 above the capo.
    capo = std::clamp (capo, 0, 25);
    if (!BeginTrackEdit (shown, true, -1, trackIndex))
        return false;
    // The full-score track is the one called with true, as its cells are those just saved. The
    // shown track follows with false, and only if it is a different object.
    auto* full = FullScoreTrack (shown, trackIndex);
    if (full != nullptr)
        full->SetCapo (capo, true);
    if (auto* track = shown.GetTrack (trackIndex); track != full && track != nullptr)
        track->SetCapo (capo, false);
    return true;
}

bool SetStringPitch (CScore& shown, int trackIndex, int string, int pitch)
{
    trackIndex = ResolveTrack (shown, trackIndex);
    auto* track = shown.GetTrack (trackIndex);
    // Limited by the track's own string count as well as by 8: with six strings, string 6 is
    // refused.
    if (track == nullptr || string < 0 || string >= std::min<int> (track->numStrings, 8))
        return false;
    if (!BeginTrackEdit (shown, true, -1, trackIndex))
        return false;
    pitch = std::clamp (pitch, 0, 127);
    return ForShownAndFull (shown, trackIndex, [&] (CTrack& t) { t.tunings[string] = (uint8_t) pitch; });
}

bool SetDrumEntryStaffPos (CScore& shown, int trackIndex, int entry, int staffPos, bool recordStep)
{
    trackIndex = ResolveTrack (shown, trackIndex);
    if (entry < 0 || entry >= CTrack::kNumDrumParts || shown.GetTrack (trackIndex) == nullptr)
        return false;
    // BeginTrackEdit records the step and also marks the document changed. With recordStep false
    // neither happens here, so a step recorded earlier by the caller has to cover the move.
    if (recordStep && !BeginTrackEdit (shown, true, entry, trackIndex))
        return false;
    staffPos = std::clamp (staffPos, -10, 10);
    return ForShownAndFull (shown, trackIndex, [&] (CTrack& t) { t.SetDrumPartStaffPos (entry, staffPos); });
}

bool SetDrumEntryPitch (CScore& shown, int trackIndex, int entry, int pitch)
{
    trackIndex = ResolveTrack (shown, trackIndex);
    if (entry < 0 || entry >= CTrack::kNumDrumParts || pitch < 0 || pitch > 127 || shown.GetTrack (trackIndex) == nullptr)
        return false;
    if (!BeginTrackEdit (shown, true, entry, trackIndex))
        return false;
    return ForShownAndFull (shown, trackIndex, [&] (CTrack& t)
                            {
                                // Keeps the pitch from ending up on two entries by swapping. If
                                // entry 3 has 38 and is given 42 while entry 7 has 42, entry 7
                                // receives 38 first and then entry 3 takes 42.
                                const int old = t.GetDrumPartPitch (entry);
                                for (int j = 0; j < CTrack::kNumDrumParts; ++j)
                                    if (j != entry && t.GetDrumPartPitch (j) == pitch)
                                    {
                                        t.SetDrumPartPitch (j, old);
                                        break;
                                    }
                                // When the entry has the pitch already, nothing is written and the
                                // drum map is not applied again.
                                if (t.GetDrumPartPitch (entry) != pitch)
                                {
                                    t.SetDrumPartPitch (entry, pitch);
                                    t.ApplyDrumMap();
                                }
                            });
}

bool SetDrumEntryHead (CScore& shown, int trackIndex, int entry, int head)
{
    trackIndex = ResolveTrack (shown, trackIndex);
    if (entry < 0 || entry >= CTrack::kNumDrumParts || head < 0 || head >= kDrumHeadShapes
        || shown.GetTrack (trackIndex) == nullptr)
        return false;
    if (!BeginTrackEdit (shown, true, entry, trackIndex))
        return false;
    return ForShownAndFull (shown, trackIndex, [&] (CTrack& t) { t.SetDrumPartHead (entry, head); });
}

std::array<juce::juce_wchar, 2> DrumHeadGlyphs (int shape)
{
    if (shape < 0 || shape >= kDrumHeadShapes)
        return { 0, 0 };
    // The note's own head of the shape, filled (a quarter) and open (a half), stem up.
    return { CNote::HeadGlyph (shape, 3, false, true), CNote::HeadGlyph (shape, 2, false, true) };
}

// Screen y grows downwards, so a point above the middle gives a positive position, one step per 4
// pixels: middle 60 and y 40 give 5. The division cuts towards zero, so up to 3 pixels either way
// still count as 0.
int DrumDragStaffPos (int middle, int y)
{
    return std::clamp ((middle - y) / 4, -10, 10);
}

namespace
{
// The column functions below all add up these widths, whose sum is 609. A changed width moves
// drawing positions and hit tests together.
constexpr int kColumnWidths[10] = { 16, 18, 18, 36, 163, 36, 36, 36, 110, 140 };
}

// Sums the widths before the column: column 4 starts at 16 + 18 + 18 + 36 = 88. Column 10 gives
// the right edge, 609, and indices outside 0 to 10 are clamped.
int VoiceTableColumnLeft (int column)
{
    int x = 0;
    for (int c = 0; c < std::clamp (column, 0, 10); ++c)
        x += kColumnWidths[c];
    return x;
}

int VoiceTableColumnWidth (int column)
{
    return column >= 0 && column < 10 ? kColumnWidths[column] : 0;
}

int VoiceTableColumnAt (int x)
{
    if (x < 0)
        return -1;
    int right = 0;
    for (int c = 0; c < 10; ++c)
    {
        right += kColumnWidths[c];
        // Strictly greater, so a boundary belongs to the column on its right: x 87 is column 3 and
        // x 88 is column 4.
        if (right > x)
            return c;
    }
    return -1; // the table's last pixel and beyond: no column
}

// Cells are 24 pixels square, 11 to a row, from the corner (1, 30). The point (30, 60) is column 1
// of row 1, cell 12: valid in the plain grid, but -1 in the jazz grid, whose cells end at 11.
int MarkGridCellAt (juce::Point<int> p, bool jazz)
{
    if (p.x < 1 || p.y < 30 || p.x >= 1 + 266 || p.y >= 30 + 74)
        return -1;
    const int cell = (p.x - 1) / 24 + 11 * ((p.y - 30) / 24);
    const int column = (p.x - 1) / 24;
    // The area is 266 wide but 11 columns take 264; without this test the last two pixels would
    // count as the first cell of the next row.
    if (column > 10)
        return -1;
    return cell < (jazz ? 12 : 24) ? cell : -1;
}

// Both grids share one entry range: plain cells are entries 0 to 23, jazz cells 24 to 35, so jazz
// cell 5 is entry 29.
int MarkGridEntry (int cell, bool jazz)
{
    if (cell < 0)
        return -1;
    return jazz ? std::min (cell + 24, 35) : std::min (cell, 23);
}

// The mark codes lie in two runs: entries 0 to 23 are codes 16 to 39, entries 24 to 35 are codes
// 70 to 81.
int MarkCodeOfEntry (int entry)
{
    return entry < 24 ? entry + 16 : entry + 46;
}

// Writes the playback record into the track's marks of one kind, in the selected notes if there is
// a selection and otherwise in the whole track. Returns the number of marks changed; 0 also covers
// a failed save, after which all is rolled back.
int ApplyArticulationEntry (CScore& shown, int trackIndex, int entry, const TPlayback& record)
{
    trackIndex = ResolveTrack (shown, trackIndex);
    auto& full = shown.GetFullScore();
    const int t = FullScoreTrackIndex (shown, trackIndex);
    if (t < 0 || entry < 0 || entry > 35)
        return 0;
    auto task = BeginOnFull<CScoreTask> (shown, "Add Mark");
    if (task == nullptr)
        return 0;
    // The selection is counted in the shown score, while the notes tested below are those of the
    // full score.
    const bool selection = shown.GetSelection().itemCount > 0;
    const int code = MarkCodeOfEntry (entry);
    int changed = 0;
    for (int b = 0; b < full.GetBars().Count(); ++b)
    {
        auto* cell = full.GetTrkBar (t, b);
        if (cell == nullptr || !cell->HasBuffer())
            continue;
        CBarItem* it = nullptr;
        while (cell->NextNoteAnyVoice (it))
        {
            if (selection && !it->Ops().IsSelected (*it))
                continue;
            auto& note = static_cast<CRawHead&> (*it);
            for (int k = 0; k < note.GetMarkCount(); ++k)
            {
                auto* mark = note.GetMark (k);
                if (mark == nullptr || mark->kind != code)
                    continue;
                // The cell is saved before its mark is touched, so the step holds the old playback
                // data.
                if (!task->SaveTrackBar (t, b))
                {
                    task->Rollback();
                    return 0;
                }
                // The mark is looked up again after the save and not reached through the pointer
                // taken before it.
                note.GetMark (k)->playback = record;
                it->SetChanged (true);
                ++changed;
            }
        }
        if (changed > 0)
            task->AddCellUpdate (t, b);
    }
    if (changed == 0)
        return 0; // nothing saved: the task is dropped
    task->SetChanged();
    task->SetRepaintAll();
    CUndoList (full).AddTask (std::move (task));
    MarkDocumentChanged (shown);
    return changed;
}

// The hooks hold the task by reference, so they must not outlive it. Saving through them puts the
// cells into the caller's own undo step.
TArticulationHooks ArticulationHooksFor (CScoreTask& task)
{
    TArticulationHooks hooks;
    hooks.ask = InspectorState().services.ask;
    hooks.saveCell = [&task] (int track, int bar) { return task.SaveTrackBar (track, bar); };
    hooks.instrumentController = [] (const CTrack& track, int voice)
    {
        // The definition of the track's first output answers for the voice.
        return const_cast<CTrack&> (track).GetVolumeController (voice);
    };
    return hooks;
}

int ApplyTrackTable (CScore& shown, int trackIndex)
{
    trackIndex = ResolveTrack (shown, trackIndex);
    auto& full = shown.GetFullScore();
    const int t = FullScoreTrackIndex (shown, trackIndex);
    if (t < 0)
        return 0;
    auto task = BeginOnFull<CScoreTask> (shown, "Add Mark");
    if (task == nullptr)
        return 0;
    const int changed = full.ApplyTrackArticulations (t, ArticulationHooksFor (*task));
    // A task that is no longer ok is rolled back even if marks were changed, so no half-applied
    // table remains.
    if (changed == 0 || !task->IsOk())
    {
        task->Rollback();
        return 0;
    }
    task->SetChanged();
    task->SetRepaintAll();
    CUndoList (full).AddTask (std::move (task));
    MarkDocumentChanged (shown);
    return changed;
}

// The position in the list is the expression index that ApplyExpressionEntry takes; its search
// compares these words with the expression's text, ignoring case.
const char* TrackExpressionName (int n)
{
    static constexpr const char* kNames[6] = { "Marcato", "Staccato", "arco", "pizz", "legato", "slur" };
    return n >= 0 && n < 6 ? kNames[n] : "";
}

int ApplyExpressionEntry (CScore& shown, int trackIndex, int expression, const TPlayback& p)
{
    trackIndex = ResolveTrack (shown, trackIndex);
    auto& full = shown.GetFullScore();
    const int t = FullScoreTrackIndex (shown, trackIndex);
    if (t < 0 || expression < 0 || expression > 5)
        return 0;
    auto task = BeginOnFull<CScoreTask> (shown, "Add Mark");
    if (task == nullptr)
        return 0;
    const bool selection = shown.GetSelection().itemCount > 0;
    const juce::String name = TrackExpressionName (expression);
    int matched = 0;
    for (int b = 0; b < full.GetBars().Count(); ++b)
    {
        auto* cell = full.GetTrkBar (t, b);
        if (cell == nullptr || !cell->HasBuffer())
            continue;
        for (auto* it = cell->Items().FirstLive(); it != nullptr; it = cell->Items().NextLive (it))
        {
            // The size test comes before the cast, so a record too short for the fixed part is not
            // read as an expression.
            if (it->type != CExpression::kType || it->size < CExpression::kFixedSize)
                continue;
            if (selection && !it->Ops().IsSelected (*it))
                continue;
            auto& e = static_cast<CExpression&> (*it);
            if (!e.GetText().equalsIgnoreCase (name))
                continue;
            if (!task->SaveTrackBar (t, b))
            {
                task->Rollback();
                return 0;
            }
            // Counted before the test below, so the result is the number of expressions found,
            // including those left as they are.
            ++matched;
            auto& ex = static_cast<CExpression&> (*it); // the record stays in place across the save
            // A record with no key switch, voice or program assigns nothing, and the expression
            // keeps its data.
            if (p.keySwitch0 == 0 && p.voiceNumber == 0 && p.prgSwitch0 == 0)
                continue;
            // A record with only a voice number gives kind 0; a program, controller, key switch or
            // bank gives kind 2.
            const bool midi = p.prgSwitch0 != 0 || p.ctrlNum0 != 0 || p.keySwitch0 != 0 || p.bankIndex0 != 0;
            ex.SetKind (midi ? 2 : 0);
            ex.data.bank = p.bankIndex0;
            ex.data.prgChg = (uint8_t) p.prgSwitch0;
            ex.data.ctrlNum = (uint8_t) p.ctrlNum0;
            ex.data.ctrlValue = p.ctrlValue0;
            ex.data.ksPitch = (uint8_t) p.keySwitch0;
            ex.data.ksVelocity = p.keySwitchVel0;
            ex.data.durType = (p.flags & TPlayback::kApplyDuration) != 0 ? 1 : 0;
            ex.data.durValue = (uint8_t) (p.durValue & 0xff);
            // Zero means that velocity is not applied, so the types are stored one higher:
            // velocityType 0 becomes 1.
            ex.data.velType = (p.flags & TPlayback::kApplyVelocity) != 0 ? (uint8_t) (p.velocityType + 1) : 0;
            ex.data.velValue = (uint8_t) (p.velValue & 0xff);
            it->SetChanged (true);
        }
        if (matched > 0)
            task->AddCellUpdate (t, b);
    }
    // Without a match no cell was saved, and the task is dropped without reaching the undo list.
    if (matched == 0)
        return 0;
    task->SetChanged();
    task->SetRepaintAll();
    CUndoList (full).AddTask (std::move (task));
    MarkDocumentChanged (shown);
    return matched;
}
} // namespace kantorel
