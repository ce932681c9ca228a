#include "commands/Dispatcher.h"

#include "edit/ScoreTask.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "settings/AppearancePrefs.h"

#include <algorithm>

namespace kantorel
{
namespace
{
using R = TTaskRow;

// Edit commands that make tasks.
const std::vector<TTaskRow> kEditRows = {
    {0x2110, 0x2110, "CCutTask", "Cut Items"},
    {0x2112, 0x2112, "CPasteTask", "Paste"},
    {0x2113, 0x2113, "CClearTask", "Clear Items"},
    {0x2114, 0x2114, "CQuickCopyTask", "Paste"},
    {0x2120, 0x2120, "CPasteTask", "Merge"},
    {0x2121, 0x2121, "CPasteTask", "Paste as cue"},
    {0x2122, 0x2122, "CPasteSpecialTask", "Paste Special"},
    {0x2160, 0x2160, "CVisibilityTask", "Make Visible"},
    {0x2161, 0x2161, "CVisibilityTask", "Make Invisible"},
    {0x2162, 0x2162, "CSetColorTask", "Set Color"},
    {0x2163, 0x2163, "CScaleItemsTask", "Scale Items"},
    {0x2170, 0x2170, "CPlaybackFlagTask", "Disable Playback"},
    {0x2171, 0x2171, "CPlaybackFlagTask", "Enable Playback"},
    {0x2172, 0x2172, "CPlaybackTimeTask", "Edit Playback Time"},
    {0x2173, 0x2173, "CModifyControllerTask", "Modify Controller"},
};

const std::vector<TTaskRow> kPageRows = {
    {0x2200, 0x2200, "CInsertPageTask", "Insert Page"},
    {0x2201, 0x2201, "CDeletePageTask", "Delete Page"},
    {0x2202, 0x2202, "CInsertPageTask", "Insert Blank Page"},
    {0x2210, 0x2210, "CSystemsOnPageTask", "Increase Systems"},
    {0x2211, 0x2211, "CSystemsOnPageTask", "Decrease Systems"},
    {0x2212, 0x2212, "CHideStavesTask", "Hide/Show Staves"},
    {0x2220, 0x2220, "CRespaceStavesTask", "Respace Staves"},
    {0x2221, 0x2221, "CRecalcLayoutTask", "Recalc Layout"},
};

const std::vector<TTaskRow> kMeasureRows = {
    {0x2400, 0x2402, "CInsertMeasureTask", "Insert Measure(s)"},
    {0x2403, 0x2403, "CDeleteMeasureTask", "Delete Measure(s)"},
    {0x2405, 0x2406, "CWrapMeasureTask", "Wrap Measure"},
    {0x2411, 0x2417, "CBreakTask", "Enter Break"},
    {0x2420, 0x2420, "CKeySigTask", "Set Key Signature"},
    {0x2421, 0x2421, "CTimeSigTask", "Set Time Signature"},
    {0x2422, 0x2422, "CTempoTask", "Set Tempo"},
    {0x2423, 0x2423, "CNavigationMarkerTask", "Edit Navigation Marker"},
    {0x2424, 0x2424, "CMeasureNumberTask", "Set Measure Number"},
    {0x2425, 0x2425, "COssiaTask", "Change Ossia Above"},
    {0x2426, 0x2426, "COssiaTask", "Change Ossia Below"},
    {0x2430, 0x2430, "CRebarTask", "Rebar"},
    {0x2431, 0x2431, "CMultiRestTask", "Create Multi-Measure Rest"},
    {0x2432, 0x2432, "CFillRestsTask", "Fill in Rests"},
    {0x2433, 0x2433, "CJustifyTask", "Justify"},
    // Measure items edited from the page view: the measure number, the tempo mark, the
    // navigation marker.
    {0x3300, 0x3300, "CMeasureNumberTask", "Set Measure Number"},
    {0x330C, 0x330C, "CTempoTask", "Set Tempo"},
    {0x3310, 0x3310, "CNavigationMarkerTask", "Edit Navigation Marker"},
};

const std::vector<TTaskRow> kNoteRows = {
    // The note-entry palette.
    {0x0DAC, 0x0DB3, "CNoteValueTask", "Change Note Value"},
    {0x0DB5, 0x0DBB, "CAccidentalTask", "Change Accidental"},
    {0x0DBD, 0x0DC0, "CNoteDotTask", "Change Note Dot"},
    {0x0DC1, 0x0DC1, "CParenthesesTask", "Add Parentheses"},
    {0x0DC2, 0x0DC2, "CConvertToRestTask", "Convert to Rest"},
    {0x0DC3, 0x0DC8, "CAddPedalTask", "Add Pedal"},
    // The Notes menu.
    {0x2500, 0x2502, "CTransposeTask", "Transpose"},
    {0x2503, 0x2503, "CModifyNotesTask", "Modify Notes"},
    {0x2504, 0x2504, "CHumanizeTask", "Humanize"},
    {0x2505, 0x2505, "CQuantizeTask", "Quantize Notes"},
    {0x2510, 0x2510, "CRedoPitchesTask", "Modify Notes"},
    {0x2511, 0x2511, "CComposerToolsTask", "Meter 4 to Meter 8"},
    {0x2520, 0x2527, "CAddIntervalTask", "Add Interval"},
    {0x2530, 0x2537, "CAddIntervalTask", "Add Interval"},
    {0x2540, 0x2542, "CDeleteNoteMarksTask", "Delete"},
    {0x2550, 0x2553, "CBeamTask", "Beam"},
    {0x2560, 0x2563, "CBeamTask", "Beam"},
    {0x2570, 0x2571, "CAddTieTask", "Add Tie"},
    {0x2573, 0x2573, "CAddSlurTask", "Add Slur"},
    {0x2575, 0x2575, "COttavaTask", "Edit Ottava"},
    {0x2576, 0x2577, "CAddGlissTask", "Add Glissando"},
    {0x2578, 0x2578, "CAddTupletTask", "Add Tuplet"},
    {0x2579, 0x2579, "CAddTupletTask", "Add Triplet"},
    {0x257A, 0x257A, "CAddTupletTask", "Add Quintuplet"},
    {0x257B, 0x257B, "CAddTupletTask", "Add Septuplet"},
    {0x2580, 0x2580, "CFlipTask", "Flip Direction"},
    {0x2581, 0x2583, "CEnharmonicTask", "Flip Accidental"},
    {0x2584, 0x2584, "CFlipTask", "Flip Direction"},
    {0x2590, 0x2591, "CFlipTask", "Flip Direction"},
    {0x2592, 0x2593, "CStemTask", "Show/Hide Stem"},
    {0x2594, 0x2594, "CStemHeightTask", "Set Stem Height"},
    {0x25A0, 0x25A3, "CChangeStaffTask", "Change Staff"},
    {0x25B0, 0x25B0, "CNotateAsTask", "Arpeggio"},
    {0x25B1, 0x25B1, "CNotateAsTask", "Reduced Rests"},
    {0x25B2, 0x25B2, "CNotateAsTask", "Swing Eighths"},
    {0x25B3, 0x25B3, "CNotateAsTask", "Trill"},
    {0x25B4, 0x25B4, "CNotateAsTask", "Triplet"},
    {0x25B5, 0x25B5, "CNotateAsTask", "Turn"},
    {0x25B6, 0x25B6, "CNotateAsTask", "Notate As"},
    {0x25B7, 0x25B7, "CNotateAsTask", "Single Note"},
    {0x25B8, 0x25B8, "CNotateAsTask", "Tied Notes"},
    {0x25B9, 0x25BA, "CGraceNoteTask", "Make Grace Note"},
    {0x25C0, 0x25C0, "CTranscribeTask", "Transcribe"},
    {0x25C1, 0x25C1, "CNotesToRawTask", "Notes to Raw"},
    {0x25C2, 0x25C2, "CTablatureTask", "Tablature Settings"},
    {0x25C3, 0x25C3, "CCapoTask", "Set Capo Position"},
    {0x25D0, 0x25D7, "CSetVoiceTask", "Set Voice"},
    {0x25E0, 0x25E8, "CSetPlaybackVoiceTask", "Set playback voice"},
    // Note items from the page view.
    {0x330D, 0x330D, "COttavaTask", "Edit Ottava"},
    {0x3401, 0x3401, "CAccidentalTask", "Delete Accidental"},
    {0x3402, 0x3402, "CParenthesesTask", "Add Parentheses"},
};

// Table 1 without the note rows: the drum palette and the palette tasks.
const std::vector<TTaskRow> kPaletteRows = {
    {0x0DC9, 0x0DC9, "CDrumTask", "Add Drum Mark", R::kCmdId, R::kParamZero},
    {0x0DCB, 0x0DD1, "CDrumTask", "Add Drum Mark", R::kCmdId, R::kParamZero},
    {0x0DD2, 0x0DE6, "CPenTask", "Pen Task"},
    {0x0DE8, 0x0DE8, "CAddMarkTask", "Add Mark", R::kCmdId, R::kParamSubtype},
    {0x0DEA, 0x0DEA, "CNoteHeadTask", "Set Note Head", R::kCmdId, R::kParamSubtype},
    {0x0DEC, 0x0DEC, "CFlipTransposeTask", "Show Tracks Transposed", R::kCmdSubtypeLess16, R::kParamZero},
    {0x0DEE, 0x0DEF, "CAddDrumExprTask", "Add Expression"},
    {0x0DF0, 0x0DF0, "CChangeDrumPitchTask", "Change Note Pitch"},
};
// The bend page of the mark palette turns 0x0DE8 into a bend.
const TTaskRow kBendRow{0x0DE8, 0x0DE8, "CAddBendTask", "Add Bend", R::kCmdId, R::kParamSubtype};

const std::vector<TTaskRow> kTrackRows = {
    {0x2302, 0x2302, "CRemapSoundsTask", "Remap Track Playback", R::kCmdValue, R::kParamPass, 0x2302},
    {0x2303, 0x2303, "CExplodeTask", "Explode Track", R::kCmdValue, R::kParamPass, 0x2303},
    {0x2304, 0x2304, "CInstrumentChangeTask", "Instrument Change", R::kCmdValue, R::kParamPass, 0x2304},
};

const std::vector<TTaskRow> kItemRows = {
    {0x3301, 0x3301, "CEditBarreTask", "Edit Barre"},
    {0x3303, 0x3303, "CEditPlaybackTask", "Edit Playback"},
    {0x3308, 0x3308, "CEditPlaybackTask", "Edit Playback"},
    {0x3311, 0x3311, "CEditPlaybackTask", "Edit Playback"},
    {0x3313, 0x3313, "CEditPlaybackTask", "Edit Playback"},
    {0x3304, 0x3304, "CDynamicTask", "Edit Dynamic"},
    {0x3305, 0x3305, "CEndingTask", "Set Ending"},
    {0x3306, 0x3306, "CEditExprTask", "Edit Expression"},
    {0x3307, 0x3307, "CEditGlissTask", "Edit Glissando"},
    {0x330A, 0x330A, "CHairpinTask", "Edit Hairpin"},
    {0x330B, 0x330B, "CHarpTask", "Edit Harp Pedal"},
    {0x330E, 0x330E, "CEditRepeatTask", "Edit Repeat"},
    {0x3312, 0x3312, "CEditTupletTask", "Edit Tuplet"},
    {0x3400, 0x3400, "CBreakBarlineTask", "Break Barline", R::kCmdValue, R::kParamPass, 0x3400},
    {0x3403, 0x3403, "CEraseBarTask", "Delete Measure Item"},
    {0x3404, 0x3404, "CEraseBracketTask", "Delete Bracket"},
    {0x3405, 0x3405, "CEraseBarTask", "Delete Ending"},
    {0x3406, 0x3406, "CEraseTask", "Delete Items"},
    {0x3407, 0x3407, "CScaleItemTask", "Scale Item"},
    {0x3420, 0x3429, "CBarlineTask", "Insert Bar Line"},
};
const TTaskRow kNudgeRow{0x3440, 0x3443, "CNudgeTask", "Nudge"};
const TTaskRow kMarkPaletteRow{0x5200, 0x5400, "CAddMarkTask", "Add Mark", R::kCmdId, R::kParamZero};
const TTaskRow kInsertDynamicRow{0x5600, 0x5700, "CInsertDynamicTask", "Insert Dynamic"};

const TTaskRow* FindIn (const std::vector<TTaskRow>& rows, int id)
{
    for (const auto& row : rows)
        if (id >= row.first && id <= row.last)
            return &row;
    return nullptr;
}

std::vector<THandlerSlot> MakeSlots()
{
    return {
        // The dispatcher's own handlers.
        {"copy", 0x2111, 0x2111, {}},
        {"select all", 0x2130, 0x2132, {}},
        {"select by filter", 0x2133, 0x2143, {}},
        {"find", 0x2150, 0x2151, {}},
        {"edit MIDI data", 0x2174, 0x2174, {}},
        {"score style", 0x2230, 0x2231, {}},
        {"insert track", 0x2300, 0x2300, {}},
        {"delete track", 0x2301, 0x2301, {}},
        {"resolve solo and mute", 0x0DF1, 0x0DF1, {}},
        {"edit chord frame", 0x3309, 0x3309, {}},
        {"focus action", 0x6000, 0x6000, {}},
        // The content component's actions.
        {"extract parts", 0x2006, 0x2006, {}},
        {"import", 0x2010, 0x2010, {}},
        {"export MIDI file", 0x2011, 0x2011, {}},
        {"export MusicXML file", 0x2012, 0x2012, {}},
        {"place image", 0x2020, 0x2020, {}},
        {"save page image", 0x2021, 0x2021, {}},
        {"print", 0x2031, 0x2031, {}},
        {"beat chart", 0x2611, 0x2612, {}},
        {"rhythm and range check", 0x2621, 0x2622, {}},
        {"local control", 0x2651, 0x2652, {}},
        {"all notes off", 0x2653, 0x2653, {}},
        {"key bindings dialog", 0x2670, 0x2670, {}},
        {"save tool panel state", 0x2671, 0x2671, {}},
        {"preferences dialog", 0x2680, 0x2680, {}},
        {"view", 0x2700, 0x272D, {}},
        {"audio settings", 0x2800, 0x2800, {}},
        {"MIDI settings", 0x2801, 0x2801, {}},
        {"plug-in manager", 0x2802, 0x2802, {}},
        {"audio export", 0x2803, 0x2803, {}},
        {"panel switch", 0x2920, 0x2925, {}},
        {"video window", 0x2926, 0x2926, {}},
        {"keyboard window", 0x2927, 0x2927, {}},
        {"library view", 0x2928, 0x2928, {}},
        {"transport", 0x3000, 0x30FF, {}},
        {"tool panels", 0x3200, 0x32FF, {}},
        {"palette command", 0x5000, 0x5600, {}},
    };
}

int64_t Now()
{
    auto& s = CommandDispatch();
    return s.clock != nullptr ? s.clock() : juce::Time::currentTimeMillis();
}

void NotDone (const juce::String& what, int id)
{
    const auto entry = what + " 0x" + juce::String::toHexString (id).toUpperCase();
    CommandDispatch().notDone.add (entry);
    juce::Logger::writeToLog ("kantorel: not done: " + entry);
}

int CmdOf (const TTaskRow& row, int id)
{
    switch (row.cmd)
    {
        case R::kCmdValue:
            return row.value;
        case R::kCmdSubtypeLess16:
            return CommandDispatch().palette.subtype - 16;
        default:
            return id;
    }
}

int ParamOf (const TTaskRow& row, int param)
{
    switch (row.param)
    {
        case R::kParamZero:
            return 0;
        case R::kParamSubtype:
            return CommandDispatch().palette.subtype;
        default:
            return param;
    }
}

// Makes the row's task on the shown score; null (logged) when its slot is empty.
std::unique_ptr<CScoreTask> MakeTask (const TTaskRow& row, int id, const juce::String& name, int cmd, int param,
                                      CScore& score)
{
    auto& s = CommandDispatch();
    const auto it = s.taskMakers.find (row.task);
    if (it == s.taskMakers.end() || it->second == nullptr)
    {
        NotDone (row.task, id);
        return nullptr;
    }
    return it->second (score, name, cmd, param);
}

// The common tail: start, store the last command, run as one undo step, refresh.
void RunTask (const TTaskRow& row, int id, int cmd, int param, const juce::String& name)
{
    auto* score = Model().shownScore;
    if (score == nullptr)
        return;
    auto task = MakeTask (row, id, name, cmd, param, *score);
    if (task == nullptr)
        return;
    auto& s = CommandDispatch();
    if (StoresLastCommand (id))
        s.lastCommand = id;
    score->DoTask (std::move (task));
    if (s.afterTask)
        s.afterTask();
}

void RunRow (const TTaskRow& row, int id, int param)
{
    RunTask (row, id, CmdOf (row, id), ParamOf (row, param), row.undoName);
}

bool InRanges (int id, std::initializer_list<std::pair<int, int>> ranges)
{
    for (const auto& [a, b] : ranges)
        if (id >= a && id <= b)
            return true;
    return false;
}

void RunPaletteBlock (int id, int param)
{
    auto& s = CommandDispatch();
    if (FindIn (kNoteRows, id) != nullptr)
    {
        DoNoteCommand (id, param);
        return;
    }
    if (id == 0x0DF1)
    {
        RunHandler (id, param);
        return;
    }
    const auto* row = FindIn (kPaletteRows, id);
    if (row == nullptr)
        return;
    auto* score = Model().shownScore;
    if (id >= 0x0DD2 && id <= 0x0DE6 && (score == nullptr || score->tracks.Count() < 1))
        return;
    if (id == 0x0DEC && score == nullptr)
        return;
    if (id == 0x0DE8)
    {
        const auto& p = s.palette;
        if (p.group == 1 && p.group2 == 0 && p.page == 5 && p.subtype >= 16)
        {
            RunTask (kBendRow, id, id, p.subtype - 16, kBendRow.undoName);
            return;
        }
    }
    RunRow (*row, id, param);
}

void RunNudge (int id, int param)
{
    auto& s = CommandDispatch();
    auto* score = Model().shownScore;
    if (score == nullptr)
        return;
    // The done task on top of the undo list, when the list has no redo tail.
    CScoreTask* last = nullptr;
    if (score->GetUndoIndex() == score->GetUndoCount() && score->GetUndoCount() > 0)
        last = score->GetTaskAt (score->GetUndoCount() - 1);
    const bool joins = s.nudging && last != nullptr && s.nudge.isOpen != nullptr && s.nudge.isOpen (*last);
    if (!joins)
    {
        s.nudging = true;
        s.lastNudgeMs = Now();
        RunRow (kNudgeRow, id, param);
        return;
    }
    const auto now = Now();
    if (now - s.lastNudgeMs < 100)
        return;
    s.lastNudgeMs = now;
    if (s.nudge.step)
        s.nudge.step (*last, id);
}

void RunInsertDynamic (int id)
{
    auto& s = CommandDispatch();
    auto* score = Model().shownScore;
    if (score == nullptr)
        return;
    const int saved = s.palette.subtype;
    s.palette.subtype = id - 0x5600;
    const juce::String name = s.palette.subtype < 16 ? "Insert Dynamic" : "Insert Hairpin";
    if (auto task = MakeTask (kInsertDynamicRow, id, name, id, 0, *score))
    {
        score->AddTask (std::move (task));
        if (s.afterTask)
            s.afterTask();
    }
    s.palette.subtype = saved;
}
} // namespace

CommandDispatchState::CommandDispatchState() : handlers (MakeSlots()) {}

void CommandDispatchState::Reset()
{
    *this = CommandDispatchState{};
}

CommandDispatchState& CommandDispatch()
{
    static CommandDispatchState state;
    return state;
}

bool StoresLastCommand (int id)
{
    // Repeating a quick copy or an erase would work through a stale selection or hit.
    return id != 0x2152 && id != 0x2114 && id != 0x3400 && !(id >= 0x3403 && id <= 0x3406);
}

bool RunHandler (int id, int param)
{
    for (auto& slot : CommandDispatch().handlers)
        if (id >= slot.first && id <= slot.last)
        {
            if (slot.run)
            {
                // The handler may replace the slots; run a copy.
                auto run = slot.run;
                run (id, param);
            }
            else
                NotDone (slot.name, id);
            return true;
        }
    return false;
}

bool IsHandled (int id)
{
    for (const auto& slot : CommandDispatch().handlers)
        if (id >= slot.first && id <= slot.last)
            return slot.run != nullptr;
    return false;
}

bool SetHandler (const juce::String& slotName, TCommandHandler handler)
{
    for (auto& slot : CommandDispatch().handlers)
        if (slotName == slot.name)
        {
            slot.run = std::move (handler);
            return true;
        }
    return false;
}

void SetTaskMaker (const juce::String& taskName, TTaskMaker maker)
{
    CommandDispatch().taskMakers[taskName] = std::move (maker);
}

const std::vector<TTaskRow>& TaskRows()
{
    static const std::vector<TTaskRow> rows = []
    {
        std::vector<TTaskRow> all;
        for (const auto* table :
             {&kEditRows, &kPageRows, &kMeasureRows, &kNoteRows, &kPaletteRows, &kTrackRows, &kItemRows})
            all.insert (all.end(), table->begin(), table->end());
        all.push_back (kBendRow);
        all.push_back (kNudgeRow);
        all.push_back (kMarkPaletteRow);
        all.push_back (kInsertDynamicRow);
        return all;
    }();
    return rows;
}

const TTaskRow* FindTaskRow (int id)
{
    return FindIn (TaskRows(), id);
}

juce::StringArray TaskNames()
{
    juce::StringArray names;
    for (const auto& row : TaskRows())
        names.addIfNotAlreadyThere (row.task);
    return names;
}

juce::StringArray HandlerSlotNames()
{
    juce::StringArray names;
    for (const auto& slot : CommandDispatch().handlers)
        names.add (slot.name);
    return names;
}

void DoEditCommand (int id, int param)
{
    auto& s = CommandDispatch();
    if (id == 0x2152)
    {
        // 0x2152 is never stored, so repeating never repeats itself.
        if (s.lastCommand >= 0 && s.lastCommand != 0x2152)
            DispatchCommand (s.lastCommand, param);
        return;
    }
    if (const auto* row = FindIn (kEditRows, id))
        RunRow (*row, id, param);
    else
        RunHandler (id, param);
}

void DoPageCommand (int id, int param)
{
    if (const auto* row = FindIn (kPageRows, id))
        RunRow (*row, id, param);
    else if (id == 0x2230 || id == 0x2231)
        RunHandler (id, param);
}

void DoMeasureCommand (int id, int param)
{
    if (const auto* row = FindIn (kMeasureRows, id))
        RunRow (*row, id, param);
}

void DoNoteCommand (int id, int param)
{
    if (const auto* row = FindIn (kNoteRows, id))
        RunRow (*row, id, param);
}

void DispatchCommand (int id, int param)
{
    auto& s = CommandDispatch();
    if (id == 0x2000)
    {
        if (s.documents.pageViewExists && s.documents.pageViewExists() && s.documents.newScore)
            s.documents.newScore();
        return;
    }
    if (id >= 3500 && id <= 3569)
    {
        RunPaletteBlock (id, param);
        return;
    }
    if (id >= 0x2040 && id <= 0x2049)
    {
        const int open = s.documents.documentCount ? s.documents.documentCount() : 0;
        if (open >= 4)
            return;
        // The entry must exist: these ids can be keyed whatever the list holds.
        const int index = id - 0x2040;
        auto& recent = Settings().recentFiles;
        if (index >= recent.getNumFiles())
            return;
        if (s.documents.openScoreFile)
            s.documents.openScoreFile (recent.getFile (index));
        return;
    }
    if (InRanges (id, {{0x2110, 0x2114},
                       {0x2120, 0x2122},
                       {0x2130, 0x2143},
                       {0x2150, 0x2152},
                       {0x2160, 0x2163},
                       {0x2170, 0x2174}}))
    {
        DoEditCommand (id, param);
        return;
    }
    if (InRanges (id, {{0x2200, 0x2202}, {0x2210, 0x2212}, {0x2220, 0x2221}, {0x2230, 0x2231}}))
    {
        DoPageCommand (id, param);
        return;
    }
    if (id >= 0x2300 && id <= 0x2304)
    {
        if (const auto* row = FindIn (kTrackRows, id))
            RunRow (*row, id, param);
        else
            RunHandler (id, param);
        return;
    }
    if (InRanges (id, {{0x2400, 0x2403},
                       {0x2405, 0x2406},
                       {0x2411, 0x2417},
                       {0x2420, 0x2426},
                       {0x2430, 0x2433},
                       {0x3300, 0x3300},
                       {0x330C, 0x330C},
                       {0x3310, 0x3310}}))
    {
        DoMeasureCommand (id, param);
        return;
    }
    if (InRanges (id, {{0x2500, 0x2505},
                       {0x2510, 0x2511},
                       {0x2520, 0x2527},
                       {0x2530, 0x2537},
                       {0x2540, 0x2542},
                       {0x2550, 0x2553},
                       {0x2560, 0x2563},
                       {0x2570, 0x257B},
                       {0x2580, 0x2584},
                       {0x2590, 0x2594},
                       {0x25A0, 0x25A3},
                       {0x25B0, 0x25BA},
                       {0x25C0, 0x25C3},
                       {0x25D0, 0x25D7},
                       {0x25E0, 0x25E8},
                       {0x330D, 0x330D},
                       {0x3401, 0x3402}}))
    {
        DoNoteCommand (id, param);
        return;
    }
    if (id >= 0x3001 && id <= 0x3003)
    {
        RunHandler (id, param);
        return;
    }
    if (InRanges (id, {{0x3301, 0x3313}, {0x3400, 0x3400}, {0x3403, 0x3407}, {0x3420, 0x3429}}))
    {
        if (id == 0x3309)
            RunHandler (id, param);
        else if (const auto* row = FindIn (kItemRows, id))
            RunRow (*row, id, param);
        return;
    }
    if (id >= 0x3440 && id <= 0x3443)
    {
        RunNudge (id, param);
        return;
    }
    if (id >= 0x5200 && id <= 0x5400)
    {
        RunRow (kMarkPaletteRow, id, param);
        return;
    }
    if (id >= 0x5600 && id <= 0x5700)
    {
        RunInsertDynamic (id);
        return;
    }
    if (id == 0x6000)
        RunHandler (id, param);
}
} // namespace kantorel
