// The command table: the framework's id list, the texts, categories and default keys of
// each command, and the rules that grey and tick them.

#include "commands/CommandTable.h"

#include <gtest/gtest.h>

#include <set>

using namespace kantorel;

namespace
{
// The id list as its runs are given: "a-b" for a run, "a" for one id.
std::vector<int> ExpandRuns (const char* text)
{
    // The ids come out in the order the runs are written, not sorted, because the caller compares
    // the whole list in order.
    std::vector<int> ids;
    for (auto token : juce::StringArray::fromTokens (text, ",", {}))
    {
        // The pieces are split at commas alone, so a token such as " 2100-2101" still carries its
        // leading blank.
        token = token.trim();
        const auto first = token.upToFirstOccurrenceOf ("-", false, false).trim();
        // A token without a dash is a run of one: "2031" gives the same text for first and last,
        // and the loop below then adds 0x2031 once.
        const auto last = token.contains ("-") ? token.fromFirstOccurrenceOf ("-", false, false).trim() : first;
        // Both ends are read as hexadecimal and the last one is included. "2579-257B" therefore
        // adds 0x2579, 0x257A and 0x257B.
        for (int id = first.getHexValue32(); id <= last.getHexValue32(); ++id)
            ids.push_back (id);
    }
    return ids;
}

// Starts from a fresh JUCE info, whose flags are 0, so every text, key and flag seen by a test was
// put there by FillCommandInfo. Without a state argument the command is asked about with a default
// TCommandState.
juce::ApplicationCommandInfo Info (int id, const TCommandState& state = {})
{
    juce::ApplicationCommandInfo info (id);
    FillCommandInfo (id, info, state);
    return info;
}

// JUCE stores greying as a "disabled" bit, so a command counts as enabled when that bit is absent.
bool Enabled (int id, const TCommandState& state)
{
    return (Info (id, state).flags & juce::ApplicationCommandInfo::isDisabled) == 0;
}

// Reads the tick bit alone. A command can be ticked and greyed at once, and this does not tell the
// two apart.
bool Ticked (int id, const TCommandState& state)
{
    return (Info (id, state).flags & juce::ApplicationCommandInfo::isTicked) != 0;
}

// The baseline the other tests copy and then change: one savable document with tracks and
// measures, shown at index 0. Selection, clipboard, undo and playback are left at the defaults of
// TCommandState, so a test that needs one of them must set it.
TCommandState OpenScore()
{
    TCommandState s;
    s.scoreOpen = s.hasTracks = s.hasMeasures = s.documentSavable = true;
    s.documentCount = 1;
    s.shownDocument = 0;
    s.documentNames = {"Etude"};
    return s;
}

// The text character is left at 0, which JUCE's KeyPress comparison treats as a match for any
// text. Expected keys are thus compared by key code and modifiers only, and letter codes match
// regardless of case.
juce::KeyPress Key (int code, int mods = 0)
{
    return juce::KeyPress (code, juce::ModifierKeys (mods), 0);
}
// JUCE's commandModifier is Ctrl on Windows and Linux and Cmd on macOS, so the expected keys
// follow the platform.
constexpr int ctrl = juce::ModifierKeys::commandModifier, shift = juce::ModifierKeys::shiftModifier,
              alt = juce::ModifierKeys::altModifier;
} // namespace

// The comparison is between vectors, so a moved id fails as surely as a lost one. Some runs are
// deliberately out of numeric order, such as 0x2171 before 0x2170 and 0x2579 to 0x257B before
// 0x2578.
TEST (CommandTable, ListsTheThreeHundredIdsInTheirOrder)
{
    const auto expected = ExpandRuns (
        "2000-2001, 2100-2101, 2002-2006, 2010-2012, 2020-2021, 2031, 2040-2049, 2060, 2110-2113, 2120-2122, 2114, "
        "2130-2143, 2150-2152, 2160-2163, 2171, 2170, 2172-2174, 2200-2202, 2210-2212, 2220-2221, 2300-2303, "
        "2400-2403, 2405-2406, 2410, 2412, 2411, 2413-2417, 2420-2426, 2430-2433, 2500-2505, 2510-2511, 2520-2527, "
        "2530-2537, 2540-2542, 2550-2553, 2560-2563, 2570-2571, 2573, 2575-2577, 2579-257B, 2578, 2580-2584, "
        "2590-2594, 25A0-25A3, 25B0-25B6, 25B9-25BA, 25B7-25B8, 25C0-25C3, 25D0-25D7, 25E0-25E8, 2601-2608, "
        "2611-2617, 2620-2624, 2650-2654, 2630-2632, 2640-2643, 2670-2671, 2680, 2700-2708, 2720-272D, 2710-2718, "
        "2800-2803, 2900-2903, 2920-2922, 2928, 2927, 2925, 2923, 2924, 2926, 2940-2941, 3000-3004, 3009-300A, 3005, "
        "3080-3085, 3200-3203, 3280-3281");
    // Checks the expected text itself first: a mistyped run in it would show up here as a wrong
    // count, before the table is blamed.
    ASSERT_EQ (expected.size(), 300u);
    EXPECT_EQ (AllCommandIds(), expected);

    // The array already holds one entry, which shows that GetAllCommands appends and does not
    // clear. The 300 ids then take indices 1 to 300, making 301 entries in all.
    juce::Array<juce::CommandID> list;
    list.add (1);
    GetAllCommands (list);
    ASSERT_EQ (list.size(), 301);
    EXPECT_EQ (list[1], 0x2000);
    EXPECT_EQ (list[300], 0x3281);
    // Answered, but not listed.
    for (int id : {0x2230, 0x2231, 0x2304, 0x272E, 0x272F})
        EXPECT_FALSE (list.contains (id)) << std::hex << id;
}

// The categories are gathered while the ids are walked, so one pass checks each command's texts
// and the full set of categories in use.
TEST (CommandTable, EveryListedIdHasANameAndACategory)
{
    std::set<juce::String> categories;
    for (int id : AllCommandIds())
    {
        // An open score is used because the window entries take their names from the documents. An
        // entry past the last document is named with a single blank, which still counts as not
        // empty.
        const auto info = Info (id, OpenScore());
        EXPECT_TRUE (info.shortName.isNotEmpty()) << std::hex << id;
        EXPECT_TRUE (info.categoryName.isNotEmpty()) << std::hex << id;
        categories.insert (info.categoryName);
    }
    // Set equality works both ways: a category that no listed command uses any more fails, and so
    // does a new or misspelt one. Palette categories are absent because the palette ids are not in
    // the list.
    EXPECT_EQ (categories,
               (std::set<juce::String>{"File", "Edit", "Score", "Tracks", "Measures", "Notes", "Options", "Audio/MIDI",
                                       "Windows", "Help", "View", "Transport", "Tool Panels"}));
}

TEST (CommandTable, NamesDescriptionsCategoriesAndKeys)
{
    struct Row
    {
        int id;
        const char* name;
        const char* description;
        const char* category;
        // An empty array is an expectation too: the command must have no default key. It does not
        // mean that the keys go unchecked.
        juce::Array<juce::KeyPress> keys;
    };
    // The texts are compared character for character, including the trailing blank in "Set to
    // voice ". The window rows depend on the state: 0x2900 shows "Etude" from OpenScore, while
    // 0x2901 has no document and shows a blank.
    const Row rows[] = {
        {0x2000, "New", "Create a new score", "File", {Key ('n', ctrl)}},
        {0x2001, "Open...", "Open an existing score", "File", {Key ('o', ctrl)}},
        {0x2003, "Save", "Saves the current score", "File", {Key ('s', ctrl)}},
        {0x2004, "Save As...", "Saves the current score with new name", "File", {}},
        {0x2031, "Print...", "Prints the score", "File", {Key ('p', ctrl)}},
        {0x2060, "Quit", "Quits the program", "File", {Key ('q', ctrl)}},
        {0x2100, "Undo", "Undoes the previous action", "Edit", {Key ('z', ctrl)}},
        {0x2101, "Redo", "Redoes the last action", "Edit", {Key ('z', ctrl | shift)}},
        {0x2110, "Cut", "Deletes selected data and places it on the clipboard", "Edit", {Key ('x', ctrl)}},
        {0x2111, "Copy", "Copies selected data to clipboard", "Edit", {Key ('c', ctrl)}},
        {0x2112, "Paste", "Pastes clipboard data into score", "Edit", {Key ('v', ctrl)}},
        {0x2130, "All", "Selects entire score", "Edit", {Key ('a', ctrl)}},
        {0x2132, "None", "", "Edit", {}},
        {0x2152, "Repeat Last Command", "Repeats last command", "Edit", {Key ('r', ctrl | shift)}},
        {0x2174, "Edit MIDI Data", "Edit MIDI data on score", "Edit", {Key (juce::KeyPress::tabKey)}},
        {0x2221, "Recalc Layout", "Adjusts bars and systems based on beat charts", "Score", {Key ('\\', ctrl)}},
        {0x2230, "Load Score Style...", "Loads a score style", "Score", {}},
        {0x2304, "Insert Instrument Change...", "Inserts an instrument change", "Tracks", {}},
        {0x2405, "Increase Measures on System", "Increases measures on system", "Measures", {Key ('=', alt)}},
        {0x2414,
         "System Break After Measure",
         "Start new system after current measure",
         "Measures",
         {Key (juce::KeyPress::returnKey, ctrl)}},
        {0x2422, "Set Tempo...", "Sets new tempo change", "Measures", {Key ('\'', alt)}},
        {0x2433, "Justify", "Align nots to calculated spacing", "Measures", {Key ('j', ctrl)}},
        {0x2501, "Up an Octave...", "Transposes notes and chords up an octave", "Notes", {Key ('o')}},
        {0x2502, "Down an Octave...", "Transposes notes and chords down an octave", "Notes", {Key ('o', shift)}},
        {0x2520, "9th Above", "Add 9th above", "Notes", {Key ('9', shift)}},
        {0x2537, "9th Below", "Add 9th Below", "Notes", {Key ('9', ctrl | shift)}},
        {0x2570, "Tie", "Adds tie to two notes", "Notes", {Key (';')}},
        {0x25D3, "Voice 4", "Set to voice ", "Notes", {}},
        {0x25E8, "Voice 8", "Set to playback voice ", "Notes", {}},
        {0x2612, "Beat Charts", "Show beat chart", "Options", {Key ('/', shift | alt)}},
        {0x2700, "Page View", "Page View", "View", {}},
        {0x2702, "Zoom In", "Zoom In", "View", {Key ('=', ctrl)}},
        {0x2710, "All Voices", "All Voices", "View", {Key ('0', ctrl)}},
        {0x2713, "Voice 3", "Voice 3", "View", {Key ('3', ctrl)}},
        {0x2720, "View 25%", "View 25%", "View", {}},
        {0x2725, "View 100%", "View 100%", "View", {Key (juce::KeyPress::F10Key)}},
        {0x272D, "View 800%", "View 800%", "View", {}},
        {0x2803, "Export to File...", "Export to file", "Audio/MIDI", {}},
        {0x2900, "Etude", "Etude", "Windows", {}},
        {0x2901, " ", " ", "Windows", {}},
        {0x2926, "Video Window", "Opens/Closes the Video Window", "Windows", {Key ('v', shift)}},
        {0x2940, "About Kantorel 5", "About", "Help", {}},
        {0x2941, "Kantorel 5 Quick Help", "Quick help", "Help", {}},
        {0x3001, "Play from Start", "Play from Start", "Transport", {Key (juce::KeyPress::spaceKey, ctrl)}},
        {0x3002, "Play", "Play", "Transport", {Key (juce::KeyPress::spaceKey)}},
        {0x3004, "Record", "Record", "Transport", {Key (juce::KeyPress::returnKey)}},
        {0x3085, "Zoom Tool", "Zoom Tool", "Transport", {Key ('z')}},
        {0x3203, "Open Lyric Tools", "Open Lyric Tools", "Tool Panels", {Key ('l', ctrl | shift)}},
    };
    for (const auto& row : rows)
    {
        // Adds the id in hex to each failure message below, since the row itself would not be
        // named otherwise.
        SCOPED_TRACE (juce::String::toHexString (row.id).toStdString());
        const auto info = Info (row.id, OpenScore());
        EXPECT_EQ (info.shortName, row.name);
        EXPECT_EQ (info.description, row.description);
        EXPECT_EQ (info.categoryName, row.category);
        // The arrays must agree in length and order, so an additional default key fails as well as
        // a missing one.
        EXPECT_EQ (info.defaultKeypresses, row.keys);
    }
}

TEST (CommandTable, RecentEntriesPastTheListAreRecentScores)
{
    auto s = OpenScore();
    // The id's offset from 0x2040 is the index into this list, and the number shown is that index
    // plus one: 0x2041 is index 1 and reads "2 b.kntx".
    s.recentFiles = {"a.kntx", "b.kntx"};
    EXPECT_EQ (Info (0x2040, s).shortName, "1 a.kntx");
    EXPECT_EQ (Info (0x2041, s).shortName, "2 b.kntx");
    EXPECT_EQ (Info (0x2041, s).description, "Recent scores");
    // Index 2 is past the two names, so the entry falls back to the general text. For an entry
    // that has a file, that same text is the description instead.
    EXPECT_EQ (Info (0x2042, s).shortName, "Recent scores");
    EXPECT_EQ (Info (0x2042, s).description, "");
    EXPECT_EQ (Info (0x2049, s).shortName, "Recent scores");
}

// The same info object is filled twice. The first call must leave its name untouched, as otherwise
// the second check could not show that palettesExist made the difference.
TEST (CommandTable, PalettesAnswerOnlyWhileTheyExist)
{
    TCommandState s;
    juce::ApplicationCommandInfo info (0x5310);
    FillCommandInfo (0x5310, info, s);
    EXPECT_TRUE (info.shortName.isEmpty());
    s.palettesExist = true;
    // Palette names come from this callback and not from the table; for 0x5310 it returns "Tool
    // 5310", which serves as both name and description.
    s.paletteToolName = [] (int id) { return "Tool " + juce::String::toHexString (id); };
    FillCommandInfo (0x5310, info, s);
    EXPECT_EQ (info.shortName, "Tool 5310");
    EXPECT_EQ (info.description, "Tool 5310");
    EXPECT_EQ (info.categoryName, "Articulation Palette");
    // No score is open in this state, yet the tool is neither greyed nor ticked.
    EXPECT_EQ (info.flags, 0);
    // CategoryOf takes only an id, so it answers for palettes without regard to whether they exist
    // in some state.
    EXPECT_EQ (CategoryOf (0x5000), "Note Palette");
    EXPECT_EQ (CategoryOf (0x55FF), "Guitar Palette");
    EXPECT_EQ (CategoryOf (0x5600), "");
    EXPECT_EQ (CategoryOf (0x1234), "");
}

TEST (CommandTable, GreyingFollowsTheState)
{
    // Each state below is a copy of another with as little changed as possible, so that a case
    // which flips between enabled and greyed points at the field responsible.
    auto open = OpenScore();
    auto four = open;
    four.documentCount = 4;
    auto playing = open;
    playing.playing = true;
    TCommandState none;
    auto selected = open;
    selected.hasSelection = true;
    // Built from the state with a selection, so cut is greyed here by the part view and not for
    // want of something to cut.
    auto part = selected;
    part.partView = true;
    auto clip = open;
    clip.hasClipboard = true;
    auto oneSystem = open;
    oneSystem.systemsOnPage = 1;
    auto twoSystems = open;
    twoSystems.systemsOnPage = 2;
    // The score stays open and keeps its tracks; only the measures are gone. That is why inserting
    // a track remains enabled while deleting one does not.
    auto empty = open;
    empty.hasMeasures = false;
    auto oneTrack = open;
    oneTrack.singleTrackSelected = true;
    auto undo = open;
    undo.canUndo = true;
    undo.undoName = "Undo Nudge";
    // Starts from the state without a score, which shows that Repeat Last Command asks only for a
    // stored command.
    auto repeat = none;
    repeat.lastCommandStored = true;

    struct Case
    {
        const char* what;
        // A reference, so the states above must be declared before the table and live as long as
        // it does.
        const TCommandState& state;
        int id;
        bool enabled;
    };
    // Many rules come in pairs that differ in one condition. Decreasing systems, for example, is
    // greyed with one system on the page and enabled with two; New is enabled with one document
    // and greyed with four.
    const Case cases[] = {
        {"new with one", open, 0x2000, true},
        {"new with four", four, 0x2000, false},
        {"open with four", four, 0x2001, false},
        {"import with four", four, 0x2010, false},
        {"recent with four", four, 0x2043, false},
        {"new while playing", playing, 0x2000, false},
        {"close", open, 0x2002, true},
        {"close without score", none, 0x2002, false},
        {"close while playing", playing, 0x2002, false},
        {"save", open, 0x2003, true},
        {"export", open, 0x2011, true},
        {"export while playing", playing, 0x2012, false},
        {"undo without task", open, 0x2100, false},
        {"undo", undo, 0x2100, true},
        {"cut without selection", open, 0x2110, false},
        {"cut", selected, 0x2110, true},
        {"cut in part view", part, 0x2110, false},
        {"paste without data", open, 0x2112, false},
        {"paste", clip, 0x2112, true},
        {"select all", open, 0x2130, true},
        {"select without score", none, 0x2130, false},
        {"repeat without command", none, 0x2152, false},
        {"repeat", repeat, 0x2152, true},
        {"insert page", open, 0x2200, true},
        {"decrease one system", oneSystem, 0x2211, false},
        {"decrease two systems", twoSystems, 0x2211, true},
        {"measures without measures", empty, 0x2400, false},
        {"notes in part view", part, 0x2500, false},
        {"insert track", empty, 0x2300, true},
        {"delete track without measures", empty, 0x2301, false},
        {"explode no track", open, 0x2303, false},
        {"explode one track", oneTrack, 0x2303, true},
        {"view without score", none, 0x2702, false},
        {"view", open, 0x2725, true},
        {"document while playing", playing, 0x2900, false},
        {"panel without score", none, 0x2920, false},
        {"audio while playing", playing, 0x2800, false},
        {"export audio without score", none, 0x2803, false},
        {"about", playing, 0x2940, true},
        {"transport", none, 0x3002, true},
        {"options", none, 0x2601, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ (Enabled (c.id, c.state), c.enabled) << c.what;
    // The undo step's own name replaces the menu text, while Redo keeps its plain name because
    // this state sets only the undo name.
    EXPECT_EQ (Info (0x2100, undo).shortName, "Undo Nudge");
    EXPECT_EQ (Info (0x2101, undo).shortName, "Redo");
}

TEST (CommandTable, TicksFollowTheViewAndTheSettings)
{
    auto s = OpenScore();
    s.zoom = 100;
    // Zoom and fit mode are ticked independently: zoom 100 ticks 0x2725 and fit mode 2 ticks
    // 0x2707, both at once. The neighbouring ids must stay unticked.
    s.fitMode = 2;
    s.allVoices = false;
    // Voices count from 0 here, so 2 is the entry named "Voice 3", 0x2713. allVoices has to be
    // false, as the All Voices entry is expected to be unticked.
    s.currentVoice = 2;
    s.scrollView = true;
    s.pageArrangement = 1;
    s.editMidiData = true;
    s.redoPitchesOn = true;
    // Answers yes for 0x2611 on purpose, although that id is expected below to be unticked: its
    // tick must not come from this callback.
    s.optionOn = [] (int id) { return id == 0x2601 || id == 0x2611 || id == 0x2641; };
    for (int id : {0x2725, 0x2707, 0x2713, 0x2701, 0x2705, 0x2174, 0x2601, 0x2641, 0x2510})
        EXPECT_TRUE (Ticked (id, s)) << std::hex << id;
    // Mostly neighbours of the ticked ids, to catch an index that is off by one. The last is the
    // second window entry, which has no document.
    for (int id : {0x2724, 0x2706, 0x2708, 0x2710, 0x2712, 0x2700, 0x2704, 0x2602, 0x2611, 0x2900 + 1})
        EXPECT_FALSE (Ticked (id, s)) << std::hex << id;
    EXPECT_TRUE (Ticked (0x2900, s));
    // Only this field changes between the two checks of 0x2510, so its tick is tied to
    // redoPitchesOn.
    s.redoPitchesOn = false;
    EXPECT_FALSE (Ticked (0x2510, s));
}

// With Shift held, a key can arrive as the character it types, while the default keys are stored
// as the unshifted key plus Shift. The normalised press keeps its modifiers: Ctrl+Shift+'@'
// becomes Ctrl+Shift+'2'.
TEST (CommandTable, ShiftedKeysAreTurnedBackIntoTheirKeys)
{
    struct Case
    {
        juce::KeyPress in, out;
    };
    const Case cases[] = {
        {Key ('(', shift), Key ('9', shift)},
        {Key ('@', ctrl | shift), Key ('2', ctrl | shift)},
        {Key ('?', shift | alt), Key ('/', shift | alt)},
        {Key ('+', shift), Key ('=', shift)},
        {Key ('(', 0), Key ('(', 0)}, // not shifted: a key of its own
        {Key ('O', shift), Key ('O', shift)},
        {Key (juce::KeyPress::F10Key), Key (juce::KeyPress::F10Key)},
    };
    for (const auto& c : cases)
        EXPECT_EQ (NormaliseKeyPress (c.in), c.out) << c.in.getTextDescription();
    // A shifted digit press matches its command's default key once normalised.
    EXPECT_TRUE (DefaultKeys (0x2526).contains (NormaliseKeyPress (Key ('#', shift))));
}

TEST (CommandTable, RowsAreOrderedAndNameWhatRunsThem)
{
    // Held by reference because the lookups below are compared by address: FindCommand must return
    // a pointer into this very table, not to a copy.
    const auto& rows = CommandRows();
    ASSERT_FALSE (rows.empty());
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto& row = rows[i];
        SCOPED_TRACE (juce::String::toHexString (row.first).toStdString());
        EXPECT_LE (row.first, row.last);
        // The first row has no row before it. For the rest the comparison is strict, so two rows
        // can never share an id and an id leads to at most one row.
        if (i > 0)
            EXPECT_LT (rows[i - 1].last, row.first) << "rows overlap or are out of order";
        // Every id of the row is found in it.
        EXPECT_EQ (FindCommand (row.first), &row);
        // With the first id checked above, this covers both ends of the row's inclusive range,
        // where a lookup is likeliest to slip.
        EXPECT_EQ (FindCommand (row.last), &row);
        // A command carried out by its handler names the slot; a task names its undo step.
        if (row.perform == TPerform::kHandler || row.dispatch == TDispatch::kHandler)
            EXPECT_NE (row.slot, TSlot::None);
        // Undo steps are labelled with the row's undo name, so a row with a task but no name would
        // leave a step without its label. The check after this one spares Repeat Last Command,
        // which has no work of its own and reruns a stored id.
        if (row.task != TTask::None)
            EXPECT_TRUE (row.undoName != nullptr && *row.undoName != 0);
        // What the dispatcher's parts carry out is a task or a handler.
        if (row.dispatch >= TDispatch::kEdit && row.first != cmd::RepeatLast)
            EXPECT_TRUE (row.task != TTask::None || row.slot != TSlot::None);
    }
    // Ids from gaps between rows and from beyond the ranges, such as 0x2404 between the listed
    // 0x2403 and 0x2405. A row widened by mistake would swallow one of them.
    for (int id : {0x1FFF, 0x2007, 0x2404, 0x2572, 0x2709, 0x2719, 0x272E, 0x3302, 0x5701, 0x6001})
        EXPECT_EQ (FindCommand (id), nullptr) << std::hex << id;
    // Every listed id has its row.
    for (int id : AllCommandIds())
        EXPECT_NE (FindCommand (id), nullptr) << std::hex << id;
}

TEST (CommandTable, SlotNamesRoundTrip)
{
    // The loop skips value 0 and stops before Count, so a new task is covered as soon as it is
    // added to the enum. The round trip also proves the names distinct: of two tasks sharing a
    // name, one would come back as the other.
    for (int i = 1; i < (int) TTask::Count; ++i)
        EXPECT_EQ (TaskNamed (TaskName ((TTask) i)), (TTask) i) << TaskName ((TTask) i);
    for (int i = 1; i < (int) TSlot::Count; ++i)
        EXPECT_EQ (SlotNamed (SlotName ((TSlot) i)), (TSlot) i) << SlotName ((TSlot) i);
    // An unknown name has to give None, so a caller can tell it from a real task.
    EXPECT_EQ (TaskNamed ("CNoSuchTask"), TTask::None);
    EXPECT_EQ (SlotNamed ("no such slot"), TSlot::None);
    EXPECT_EQ (TaskNamed (""), TTask::None);
}
