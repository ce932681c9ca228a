#include "commands/CommandTable.h"

#include <algorithm>
#include <cstring>

namespace kantorel
{
namespace
{
// One row of the table: id, name, description (null: the name), default keys ("Ctrl+N";
// several separated by ','; null: none).
struct TCommandRow
{
    int id;
    const char* name;
    const char* description;
    const char* keys;
};

constexpr const char* same = nullptr;

constexpr TCommandRow kRows[] = {
    {0x2000, "New", "Create a new score", "Ctrl+N"},
    {0x2001, "Open...", "Open an existing score", "Ctrl+O"},
    {0x2002, "Close", "Closes the current score", "Ctrl+W"},
    {0x2003, "Save", "Saves the current score", "Ctrl+S"},
    {0x2004, "Save As...", "Saves the current score with new name", nullptr},
    {0x2005, "Revert", "Revert to the previous score", nullptr},
    {0x2006, "Extract Parts...", "Extracts the parts to disk", nullptr},
    {0x2010, "Import...", "Import file", nullptr},
    {0x2011, "As MIDI file...", "As MIDI file", nullptr},
    {0x2012, "As MusicXML file...", "As MusicXML file", nullptr},
    {0x2020, "Load Image", "Loads an image into score", nullptr},
    {0x2021, "Save as Image...", "Saves page as image", nullptr},
    {0x2031, "Print...", "Prints the score", "Ctrl+P"},
    {0x2060, "Quit", "Quits the program", "Ctrl+Q"},
    {0x2100, "Undo", "Undoes the previous action", "Ctrl+Z"},
    {0x2101, "Redo", "Redoes the last action", "Ctrl+Shift+Z"},
    {0x2110, "Cut", "Deletes selected data and places it on the clipboard", "Ctrl+X"},
    {0x2111, "Copy", "Copies selected data to clipboard", "Ctrl+C"},
    {0x2112, "Paste", "Pastes clipboard data into score", "Ctrl+V"},
    {0x2113, "Clear", "Deletes selected data", nullptr},
    {0x2114, "Quick Copy", "Copies selected data at current position", nullptr},
    {0x2120, "Merge", "Merges clipboard data onto score", nullptr},
    {0x2121, "Paste as Cue", "Pastes data as cue notes", nullptr},
    {0x2122, "Paste Special...", "Pastes special data from clipboard", nullptr},
    {0x2130, "All", "Selects entire score", "Ctrl+A"},
    {0x2131, "Current Track", "Selects entire track", nullptr},
    {0x2132, "None", "", nullptr},
    {0x2133, "Note Filter...", "", nullptr},
    {0x2134, "Data Filter...", "", nullptr},
    {0x2135, "Notes", "", nullptr},
    {0x2136, "Rests", "", nullptr},
    {0x2137, "Chords", "", nullptr},
    {0x2138, "Slurs", "", nullptr},
    {0x2139, "Ties", "", nullptr},
    {0x213a, "Lyrics", "", nullptr},
    {0x213b, "Dynamics", "", nullptr},
    {0x213c, "Expressions", "", nullptr},
    {0x213d, "Hairpins", "", nullptr},
    {0x213e, "Graphics", "", nullptr},
    {0x213f, "Tuplets", "", nullptr},
    {0x2140, "Symbols", "", nullptr},
    {0x2141, "All", "", nullptr},
    {0x2142, "Pedal On", "", nullptr},
    {0x2143, "Pedal Off", "", nullptr},
    {0x2150, "Find Item...", "", nullptr},
    {0x2151, "Find Next", "Finds next item", nullptr},
    {0x2152, "Repeat Last Command", "Repeats last command", "Ctrl+Shift+R"},
    {0x2160, "Make Visible", "Makes symbols visible", nullptr},
    {0x2161, "Make Invisible", "Makes symbols invisible", nullptr},
    {0x2162, "Set Color...", "Sets symbol's color", nullptr},
    {0x2163, "Scale", "Scales selected items", nullptr},
    {0x2170, "Disable Playback", "Disables symbol's playback", nullptr},
    {0x2171, "Enable Playback", "Enables symbol's playback", nullptr},
    {0x2172, "Set Playback Time...", "Sets symbol's playback timing", nullptr},
    {0x2173, "Modify Controller...", "Reassigns controller values", nullptr},
    {0x2174, "Edit MIDI Data", "Edit MIDI data on score", "Tab"},
    {0x2200, "Insert Page...", "Inserts a new page", nullptr},
    {0x2201, "Delete Page", "Deletes current page", nullptr},
    {0x2202, "Insert Blank Page...", "Inserts a blank page", nullptr},
    {0x2210, "Increase Systems on Page", "Increases the number of systems on current page", nullptr},
    {0x2211, "Decrease Systems on Page", "Decreases the number of systems on current page", nullptr},
    {0x2212, "Hide/Show Staves...", "Hides or shows individual staves", nullptr},
    {0x2220, "Re-space Staves...", "Spreads staves to fit page", nullptr},
    {0x2221, "Recalc Layout", "Adjusts bars and systems based on beat charts", "Ctrl+\\"},
    {0x2230, "Load Score Style...", "Loads a score style", nullptr},
    {0x2231, "Save Score Style...", "Saves a score style", nullptr},
    {0x2300, "Insert Track...", "Inserts a new track", nullptr},
    {0x2301, "Delete Track", "Deletes the current track", nullptr},
    {0x2302, "Remap Playback...", "Opens track remap dialog", nullptr},
    {0x2303, "Explode Track...", "Explodes track into multiple tracks", nullptr},
    {0x2304, "Insert Instrument Change...", "Inserts an instrument change", nullptr},
    {0x2400, "Insert Measure...", "Inserts measures", "Ctrl+I"},
    {0x2401, "Insert Measure Before", "Insert measure before", nullptr},
    {0x2402, "Insert Measure Afterwards", "Inserts measure afterwards", nullptr},
    {0x2403, "Delete Measure...", "Deletes measures", nullptr},
    {0x2405, "Increase Measures on System", "Increases measures on system", "Alt+="},
    {0x2406, "Decrease Measures on System", "Decreases measures on system", "Alt+-"},
    {0x2410, "Breaks", "Breaks", nullptr},
    {0x2411, "Split System After Measure", "Split systems", nullptr},
    {0x2412, "Combine with Next System", "Combine systems", nullptr},
    {0x2413, "Make into a System", "Make into a system", nullptr},
    {0x2414, "System Break After Measure", "Start new system after current measure", "Ctrl+Return"},
    {0x2415, "Page Break After Measure", "Start a new page after current measure", "Ctrl+Shift+Return"},
    {0x2416, "Lock", "Locks Measure Spacing", nullptr},
    {0x2417, "Unlock", "Locks measure spacing", nullptr},
    {0x2420, "Set Key Signature...", "Sets new key signature", "Ctrl+K"},
    {0x2421, "Set Time Signature...", "Sets new time signature", "Ctrl+M"},
    {0x2422, "Set Tempo...", "Sets new tempo change", "Alt+'"},
    {0x2423, "Set Codas, Segnos, etc...", "Inserts a navigation marker", nullptr},
    {0x2424, "Set Measure Numbers...", "Inserts a measure number", nullptr},
    {0x2425, "Remove Ossia Above Staff", "Removes ossia above staff", nullptr},
    {0x2426, "Remove Ossia Below Staff", "Removes ossia below staff", nullptr},
    {0x2430, "Rebar", "Rebars the score using current meters", nullptr},
    {0x2431, "Multi-Rests...", "Combines measures into a multi-measure rest", nullptr},
    {0x2432, "Fill in Rests", "Fills empty space with rests", nullptr},
    {0x2433, "Justify", "Align nots to calculated spacing", "Ctrl+J"},
    {0x2500, "Transpose...", "Transposes notes and chords", "Ctrl+T"},
    {0x2501, "Up an Octave...", "Transposes notes and chords up an octave", "O"},
    {0x2502, "Down an Octave...", "Transposes notes and chords down an octave", "Shift+O"},
    {0x2503, "Modify...", "Modifies note playback parameters", "Ctrl+Y"},
    {0x2504, "Humanize...", "Humanizes note playback", "Ctrl+Shift+H"},
    {0x2505, "Quantize...", "Quantizes note playback", "Ctrl+Shift+Q"},
    {0x2510, "Redo Pitches", "Changes pitches using MIDI keyboard", nullptr},
    {0x2511, "Composer Tools...", "Transforms Notes", nullptr},
    {0x2520, "9th Above", "Add 9th above", "Shift+9"},
    {0x2521, "8th Above", "Add 8th above", "Shift+8"},
    {0x2522, "7th Above", "Add 7th above", "Shift+7"},
    {0x2523, "6th Above", "Add 6th above", "Shift+6"},
    {0x2524, "5th Above", "Add 5th above", "Shift+5"},
    {0x2525, "4th Above", "Add 4th above", "Shift+4"},
    {0x2526, "3rd Above", "Add 3rd above", "Shift+3"},
    {0x2527, "2nd Above", "Add 2nd above", "Shift+2"},
    {0x2530, "2nd Below", "Add 2nd Below", "Ctrl+Shift+2"},
    {0x2531, "3rd Below", "Add 3rd Below", "Ctrl+Shift+3"},
    {0x2532, "4th Below", "Add 4th Below", "Ctrl+Shift+4"},
    {0x2533, "5th Below", "Add 5th Below", "Ctrl+Shift+5"},
    {0x2534, "6th Below", "Add 6th Below", "Ctrl+Shift+6"},
    {0x2535, "7th Below", "Add 7th Below", "Ctrl+Shift+7"},
    {0x2536, "8th Below", "Add 8th Below", "Ctrl+Shift+8"},
    {0x2537, "9th Below", "Add 9th Below", "Ctrl+Shift+9"},
    {0x2540, "Articulations/Ornamemnts", "Remove articulations and ornamemnts from notes", nullptr},
    {0x2541, "Beams", "Remove beams from notes", nullptr},
    {0x2542, "Duplicate Notes", "Remove duplicate notes", nullptr},
    {0x2550, "Based on Meter", "Beam groups of notes based on meter", "Ctrl+B"},
    {0x2551, "Manually", "Beam groups of notes manually", "Ctrl+Shift+B"},
    {0x2552, "Break in Middle", "Break beam in middle", nullptr},
    {0x2553, "Hide Tuplet", "Hide the tuplet number", nullptr},
    {0x2560, "Tremolo 8ths", "Beam tremolo 8ths", nullptr},
    {0x2561, "Tremolo 16ths", "Beam tremolo 16ths", nullptr},
    {0x2562, "Tremolo 32nds", "Beam tremolo 32nds", nullptr},
    {0x2563, "Tremolo 64ths", "Beam tremolo 64ths", nullptr},
    {0x2570, "Tie", "Adds tie to two notes", ";"},
    {0x2571, "Tie Forward", "Adds tie to next note", "Alt+;"},
    {0x2573, "Slur", "Groups notes with a slur", "Ctrl+L"},
    {0x2575, "Ottava...", "Inserts Ottava that covers notes", nullptr},
    {0x2576, "Glissando", "Groups two notes with a straight glissando", nullptr},
    {0x2577, "Glissando Wavy", "Groups two notes with a wavy glissando", nullptr},
    {0x2578, "Tuplet...", "Groups notes with a tuplet", nullptr},
    {0x2579, "Triplet", "Groups notes with a triplet", nullptr},
    {0x257a, "Quintuplet", "Groups notes with a quintuplet", nullptr},
    {0x257b, "Septuplet", "Groups notes with a septuplet", nullptr},
    {0x2580, "Direction", "Stems/slurs to opposite direction", "Ctrl+Shift+F"},
    {0x2581, "Enharmonic", "Changes note(s) to it's harmonic", "Ctrl+E"},
    {0x2582, "Sharps to Flats", "Changes sharps to flats", nullptr},
    {0x2583, "Flats to Sharps", "Changes flats to sharps", nullptr},
    {0x2584, "Articulations", "Flips articulations to other side of stem", nullptr},
    {0x2590, "Stem Up", "Forces stem up", "Ctrl+U"},
    {0x2591, "Stem Down", "Forces stem down", "Ctrl+D"},
    {0x2592, "Hide Stem", "Hides the stem", nullptr},
    {0x2593, "Show Stem", "Shows the stem", nullptr},
    {0x2594, "Stem Height...", "Flips articulations to other side of stem", nullptr},
    {0x25a0, "Display on Previous Staff", "Displays note on previous staff", nullptr},
    {0x25a1, "Display on Next Staff", "Display note on next staff", nullptr},
    {0x25a2, "Move to Previous Staff", "Moves symbol on previous staff", nullptr},
    {0x25a3, "Move to Next Staff", "Moves symbol on next staff", nullptr},
    {0x25b0, "Arpeggio", "Combines notes into an arpeggio", nullptr},
    {0x25b1, "Reduced Rests", "Doubles note head value ad adds a stacatto dot", nullptr},
    {0x25b2, "Swing Eighths", "Changes each two note combinations into swing eighths", nullptr},
    {0x25b3, "Trill", "Combines notes into a single trill", nullptr},
    {0x25b4, "Triplet", "Combines notes into a triplet", nullptr},
    {0x25b5, "Turn", "Combines notes into a single turn", nullptr},
    {0x25b6, "Cue Notes", "Converts notes into cue notes", nullptr},
    {0x25b7, "Single Note", "Combines two tied notes into a single note", nullptr},
    {0x25b8, "Two Tied Notes", "Splits a note into two tied notes", nullptr},
    {0x25b9, "Grace Notes", "Converts notes into grace notes", nullptr},
    {0x25ba, "Appoggiatura Notes", "Converts notes into appoggiatura notes", nullptr},
    {0x25c0, "Transcribe", "Converts seleced notes and raw data to standard notation", "Ctrl+R"},
    {0x25c1, "Notes to Raw", "Converts selected notes into raw data", nullptr},
    {0x25c2, "Notes to Tablature...", "Creates tablature heads on next track based on selected notes", nullptr},
    {0x25c3, "Set Guitar Frame Capo...", "Sets capo position for guitar frames", nullptr},
    {0x25e0, "Default", "Set playback to default", nullptr},
    {0x2601, "Beam", "Auto Beam", nullptr},
    {0x2602, "Correct", "Show notes out of Range", nullptr},
    {0x2603, "Space Notes", "Space notes", nullptr},
    {0x2604, "Fill Rests", "Fill in rests", nullptr},
    {0x2605, "Transcribe", "Transcribe recording", nullptr},
    {0x2606, "Wrap", "Wrap systems", nullptr},
    {0x2607, "Active Symbol Spacing", "Active symbol spacing", nullptr},
    {0x2608, "Fill Hairpin Values", "Fills in hairpin values between dynamics", nullptr},
    {0x2611, "Beat Chart", "Show beat chart", "Alt+/"},
    {0x2612, "Beat Charts", "Show beat chart", "Shift+Alt+/"},
    {0x2613, "Handles", "Show handles", nullptr},
    {0x2614, "Margin", "Show margin", nullptr},
    {0x2615, "Rulers", "Show rulers", nullptr},
    {0x2616, "Grid", "Show grid", nullptr},
    {0x2617, "Symbols in Color", "Show symbols in color", nullptr},
    {0x2620, "Invisible Symbols", "Show symbols that are invisible", nullptr},
    {0x2621, "Incorrect Rhythms", "Shows incorrect rhythms", nullptr},
    {0x2622, "Range Errors", "Shows range errors", nullptr},
    {0x2623, "Track Voice Names", "Shows track voice names", nullptr},
    {0x2624, "Secondary Track Names", "Shows secondary track names", nullptr},
    {0x2630, "Click in Record", "Click in record", nullptr},
    {0x2631, "Click in Play", "Click in play", nullptr},
    {0x2632, "Click in Count Off Only", "Click in count off only", nullptr},
    {0x2640, "As Recorded", "Play as notes were recorded", nullptr},
    {0x2641, "In Swing", "Play in swing", nullptr},
    {0x2642, "As Written", "Play as notes are notated", nullptr},
    {0x2643, "Repeats", "Play all repeats as notated", nullptr},
    {0x2650, "Keyboard Thru", "Keyboard thru", nullptr},
    {0x2651, "Send Local On", "Local on", nullptr},
    {0x2652, "Send Local Off", "Local Off", nullptr},
    {0x2653, "Send All Notes Off", "All notes off", nullptr},
    {0x2654, "Hold Note Values", "Hold note values", nullptr},
    {0x2670, "Edit Key Commands", "Edits key bindings", nullptr},
    {0x2671, "Save Tool Palettes State", "Save state of tool palettes", nullptr},
    {0x2680, "Preferences...", "Set preferences", nullptr},
    {0x2700, "Page View", same, nullptr},
    {0x2701, "Linear View", same, nullptr},
    {0x2702, "Zoom In", same, "Ctrl+="},
    {0x2703, "Zoom Out", same, "Ctrl+-"},
    {0x2704, "Horizontal Pages", same, nullptr},
    {0x2705, "Vertical Pages", same, nullptr},
    {0x2706, "Fit Page Width", same, nullptr},
    {0x2707, "Fit Page Height", same, nullptr},
    {0x2708, "Fit View", same, nullptr},
    {0x2710, "All Voices", same, "Ctrl+0"},
    {0x2800, "Audio Settings...", "Change Audio settings", nullptr},
    {0x2801, "MIDI Settings...", "Change MIDI settings", nullptr},
    {0x2802, "Plugin Manager...", "Manages plugins", nullptr},
    {0x2803, "Export to File...", "Export to file", nullptr},
    {0x2920, "Tool Panel", "Opens the Tool Panel", "Shift+T"},
    {0x2921, "Inspector Panel", "Opens the Inspector Panel", "Shift+I"},
    {0x2922, "Parts View", "Toggles between part and master score", "Shift+P"},
    {0x2923, "Data View", "Opens the Data View", "Shift+D"},
    {0x2924, "Mixer View", "Opens the Mixer View", "Shift+M"},
    {0x2925, "Linear View", "Opens the Linear View", "Shift+L"},
    {0x2926, "Video Window", "Opens/Closes the Video Window", "Shift+V"},
    {0x2927, "Keyboard Window", "Opens/Closes the Keyboard Window", "Shift+K"},
    {0x2928, "Library View", "Opens the library view", "Shift+Y"},
    {0x3000, "Rewind", same, "W"},
    {0x3001, "Play from Start", same, "Ctrl+Space"},
    {0x3002, "Play", same, "Space"},
    {0x3003, "Stop", same, nullptr},
    // Numeric-pad Enter arrives from X11 as Return.
    {0x3004, "Record", same, "Return"},
    {0x3005, "Quantize", same, nullptr},
    {0x3009, "Set Replay", same, "Alt+R"},
    {0x300a, "Set Loop", same, "Alt+L"},
    {0x3080, "Selection Tool", same, "C"},
    {0x3081, "Pencil Tool", same, nullptr},
    {0x3082, "Eraser Tool", same, "E"},
    {0x3083, "Hand Tool", same, "H"},
    {0x3084, "Scale Tool", same, nullptr},
    {0x3085, "Zoom Tool", same, "Z"},
    {0x3200, "Open Symbol Tools", same, "Ctrl+Shift+S"},
    {0x3201, "Open Text Tools", same, "Ctrl+Shift+T"},
    {0x3202, "Open Chord Tools", same, "Ctrl+Shift+C"},
    {0x3203, "Open Lyric Tools", same, "Ctrl+Shift+L"},
    {0x3280, "Enable Step Input", same, "Ctrl+Shift+I"},
    {0x3281, "Enable Add Articulation", same, "Ctrl+Shift+A"},
};

constexpr int kZooms[] = {25, 50, 65, 75, 85, 100, 125, 150, 200, 250, 300, 400, 500, 800};

const TCommandRow* FindRow (int id)
{
    for (const auto& row : kRows)
        if (row.id == id)
            return &row;
    return nullptr;
}

// The id list's runs, as the framework lists them.
constexpr std::pair<int, int> kOrder[] = {
    {0x2000, 0x2001}, {0x2100, 0x2101}, {0x2002, 0x2006}, {0x2010, 0x2012}, {0x2020, 0x2021}, {0x2031, 0x2031},
    {0x2040, 0x2049}, {0x2060, 0x2060}, {0x2110, 0x2113}, {0x2120, 0x2122}, {0x2114, 0x2114}, {0x2130, 0x2143},
    {0x2150, 0x2152}, {0x2160, 0x2163}, {0x2171, 0x2171}, {0x2170, 0x2170}, {0x2172, 0x2174}, {0x2200, 0x2202},
    {0x2210, 0x2212}, {0x2220, 0x2221}, {0x2300, 0x2303}, {0x2400, 0x2403}, {0x2405, 0x2406}, {0x2410, 0x2410},
    {0x2412, 0x2412}, {0x2411, 0x2411}, {0x2413, 0x2417}, {0x2420, 0x2426}, {0x2430, 0x2433}, {0x2500, 0x2505},
    {0x2510, 0x2511}, {0x2520, 0x2527}, {0x2530, 0x2537}, {0x2540, 0x2542}, {0x2550, 0x2553}, {0x2560, 0x2563},
    {0x2570, 0x2571}, {0x2573, 0x2573}, {0x2575, 0x2577}, {0x2579, 0x257B}, {0x2578, 0x2578}, {0x2580, 0x2584},
    {0x2590, 0x2594}, {0x25A0, 0x25A3}, {0x25B0, 0x25B6}, {0x25B9, 0x25BA}, {0x25B7, 0x25B8}, {0x25C0, 0x25C3},
    {0x25D0, 0x25D7}, {0x25E0, 0x25E8}, {0x2601, 0x2608}, {0x2611, 0x2617}, {0x2620, 0x2624}, {0x2650, 0x2654},
    {0x2630, 0x2632}, {0x2640, 0x2643}, {0x2670, 0x2671}, {0x2680, 0x2680}, {0x2700, 0x2708}, {0x2720, 0x272D},
    {0x2710, 0x2718}, {0x2800, 0x2803}, {0x2900, 0x2903}, {0x2920, 0x2922}, {0x2928, 0x2928}, {0x2927, 0x2927},
    {0x2925, 0x2925}, {0x2923, 0x2923}, {0x2924, 0x2924}, {0x2926, 0x2926}, {0x2940, 0x2941}, {0x3000, 0x3004},
    {0x3009, 0x300A}, {0x3005, 0x3005}, {0x3080, 0x3085}, {0x3200, 0x3203}, {0x3280, 0x3281},
};

std::vector<int> BuildIdList()
{
    std::vector<int> ids;
    ids.reserve (300);
    for (const auto& [first, last] : kOrder)
        for (int id = first; id <= last; ++id)
            ids.push_back (id);
    return ids;
}

juce::KeyPress ParseKey (const juce::String& text)
{
    auto tokens = juce::StringArray::fromTokens (text, "+", {});
    // "Ctrl++" is not used; a lone "+" key would come out empty here.
    if (tokens.isEmpty())
        return {};
    auto keyName = tokens[tokens.size() - 1];
    int mods = 0;
    for (int i = 0; i < tokens.size() - 1; ++i)
    {
        if (tokens[i] == "Ctrl")
            mods |= juce::ModifierKeys::commandModifier;
        else if (tokens[i] == "Shift")
            mods |= juce::ModifierKeys::shiftModifier;
        else if (tokens[i] == "Alt")
            mods |= juce::ModifierKeys::altModifier;
    }
    int code = 0;
    if (keyName == "Return")
        code = juce::KeyPress::returnKey;
    else if (keyName == "Tab")
        code = juce::KeyPress::tabKey;
    else if (keyName == "Space")
        code = juce::KeyPress::spaceKey;
    else if (keyName == "F10")
        code = juce::KeyPress::F10Key;
    else if (keyName.length() == 1)
        code = (int) juce::CharacterFunctions::toLowerCase (keyName[0]);
    return juce::KeyPress (code, juce::ModifierKeys (mods), 0);
}

struct TFill
{
    juce::String name, description;
    bool enabled = true;
    bool ticked = false;
    bool known = false;
};

// The names of the rows that are built from the state or a pattern.
bool FillPatterned (int id, const TCommandState& s, TFill& f)
{
    if (id >= cmd::FirstRecent && id <= cmd::LastRecent)
    {
        const int i = id - cmd::FirstRecent;
        if (i < s.recentFiles.size())
        {
            f.name = juce::String (i + 1) + " " + s.recentFiles[i];
            f.description = "Recent scores";
        }
        else
        {
            f.name = "Recent scores";
            f.description = {};
        }
        return true;
    }
    if (id >= 0x25D0 && id <= 0x25D7)
    {
        f.name = "Voice " + juce::String (id - 0x25D0 + 1);
        f.description = "Set to voice ";
        return true;
    }
    if (id >= 0x25E1 && id <= 0x25E8)
    {
        f.name = "Voice " + juce::String (id - 0x25E1 + 1);
        f.description = "Set to playback voice ";
        return true;
    }
    if (id >= 0x2711 && id <= 0x2718)
    {
        f.name = f.description = "Voice " + juce::String (id - 0x2711 + 1);
        return true;
    }
    if (id >= 0x2720 && id <= 0x272D)
    {
        f.name = f.description = "View " + juce::String (kZooms[id - 0x2720]) + "%";
        return true;
    }
    if (id >= cmd::FirstDocument && id <= cmd::LastDocument)
    {
        const int i = id - cmd::FirstDocument;
        f.name = f.description =
            i < s.documentNames.size() && s.documentNames[i].isNotEmpty() ? s.documentNames[i] : " ";
        return true;
    }
    if (id == cmd::About)
    {
        f.name = "About " + s.applicationName;
        f.description = "About";
        return true;
    }
    if (id == cmd::QuickHelp)
    {
        f.name = s.applicationName + " Quick Help";
        f.description = "Quick help";
        return true;
    }
    return false;
}

bool OptionTicks (int id)
{
    return (id >= 0x2601 && id <= 0x2608) || (id >= 0x2613 && id <= 0x2620) || id == 0x2623 || id == 0x2624 ||
           (id >= 0x2630 && id <= 0x2632) || (id >= 0x2640 && id <= 0x2643) || id == 0x2650 || id == 0x2654;
}

void ApplyRules (int id, const TCommandState& s, TFill& f)
{
    const bool idle = !s.playing;
    const bool newOk = idle && s.documentCount <= 3;
    const bool layoutOk = s.scoreOpen && s.hasTracks && s.hasMeasures && idle && !s.partView;
    const int block = id >> 8;
    switch (block)
    {
        case 0x20:
            if (id == cmd::New || id == cmd::Open || id == cmd::Import ||
                (id >= cmd::FirstRecent && id <= cmd::LastRecent))
                f.enabled = newOk;
            else if (id == cmd::Close)
                f.enabled = s.scoreOpen && idle;
            else if (id == cmd::Save || id == cmd::SaveAs)
                f.enabled = s.scoreOpen && idle && s.documentSavable;
            else if (id == cmd::ExportMidi || id == cmd::ExportXml)
                f.enabled = s.scoreOpen && idle && s.documentSavable && s.hasTracks;
            else if (id == cmd::LoadImage)
                f.enabled = s.scoreOpen && s.hasTracks && idle;
            else if (id == cmd::SaveImage)
                f.enabled = s.canSaveImage;
            else if (id == cmd::Print)
                f.enabled = s.canPrint;
            else if (id == cmd::Revert)
                f.enabled = s.canRevert;
            else if (id == cmd::ExtractParts)
                f.enabled = s.canExtract;
            else if (id == cmd::Quit)
                f.enabled = s.canQuit;
            break;
        case 0x21:
            if (id == cmd::Undo)
            {
                f.name = s.undoName.isNotEmpty() ? s.undoName : juce::String ("Undo");
                f.enabled = s.scoreOpen && idle && s.canUndo;
            }
            else if (id == cmd::Redo)
            {
                f.name = s.redoName.isNotEmpty() ? s.redoName : juce::String ("Redo");
                f.enabled = s.scoreOpen && idle && s.canRedo;
            }
            else if (id == 0x2110 || id == 0x2111 || id == 0x2113 || id == 0x2114 || (id >= 0x2160 && id <= 0x2163) ||
                     (id >= 0x2170 && id <= 0x2173))
                f.enabled = s.hasSelection && !s.partView && idle;
            else if (id == 0x2112 || (id >= 0x2120 && id <= 0x2122))
                f.enabled = s.hasClipboard && !s.partView && idle;
            else if ((id >= 0x2130 && id <= 0x2143) || id == 0x2150 || id == 0x2151 || id == cmd::EditMidiData)
                f.enabled = s.scoreOpen && idle;
            else if (id == cmd::RepeatLast)
                f.enabled = s.lastCommandStored;
            if (id == cmd::EditMidiData)
                f.ticked = s.editMidiData;
            break;
        case 0x22:
        case 0x24:
        case 0x25:
            f.enabled = layoutOk && (id != 0x2211 || s.systemsOnPage > 1);
            break;
        case 0x23:
        {
            const bool base = s.scoreOpen && idle && !s.partView;
            if (id == 0x2300)
                f.enabled = base;
            else if (id == 0x2303)
                f.enabled = base && s.singleTrackSelected;
            else
                f.enabled = base && s.hasTracks && s.hasMeasures;
            break;
        }
        case 0x26:
            f.ticked = OptionTicks (id) && s.optionOn != nullptr && s.optionOn (id);
            break;
        case 0x27:
            f.enabled = s.scoreOpen;
            if (id == 0x2700)
                f.ticked = !s.scrollView;
            else if (id == 0x2701)
                f.ticked = s.scrollView;
            else if (id == 0x2704)
                f.ticked = s.pageArrangement == 0;
            else if (id == 0x2705)
                f.ticked = s.pageArrangement != 0;
            else if (id >= 0x2706 && id <= 0x2708)
                f.ticked = s.fitMode == id - 0x2705;
            else if (id == 0x2710)
                f.ticked = s.allVoices;
            else if (id >= 0x2711 && id <= 0x2718)
                f.ticked = !s.allVoices && s.currentVoice == id - 0x2711;
            else if (id >= 0x2720 && id <= 0x272D)
                f.ticked = s.zoom == kZooms[id - 0x2720];
            break;
        case 0x28:
            f.enabled = idle && (id != 0x2803 || s.scoreOpen);
            break;
        case 0x29:
            if (id >= cmd::FirstDocument && id <= cmd::LastDocument)
            {
                f.enabled = idle;
                f.ticked = s.shownDocument == id - cmd::FirstDocument;
            }
            else if (id >= 0x2920 && id <= 0x2928)
                f.enabled = s.scoreOpen;
            break;
        default:
            break;
    }
}
} // namespace

const juce::StringArray& MenuNames()
{
    static const juce::StringArray names{"File",  "Edit",    "Score",      "Tracks",  "Measures",
                                         "Notes", "Options", "Audio/MIDI", "Windows", "Help"};
    return names;
}

const std::vector<int>& AllCommandIds()
{
    static const std::vector<int> ids = BuildIdList();
    return ids;
}

void GetAllCommands (juce::Array<juce::CommandID>& commands)
{
    const auto& ids = AllCommandIds();
    commands.ensureStorageAllocated (commands.size() + (int) ids.size());
    for (int id : ids)
        commands.add (id);
}

juce::String CategoryOf (int id)
{
    const int block = id >> 8;
    if (block >= 0x20 && block <= 0x26)
        return MenuNames()[block - 0x20];
    if (block == 0x28)
        return MenuNames()[7];
    if (block == 0x29)
        return id <= 0x293F ? MenuNames()[8] : MenuNames()[9];
    if (block == 0x27)
        return "View";
    if (block == 0x30)
        return "Transport";
    if (block == 0x32)
        return "Tool Panels";
    static constexpr const char* palettes[] = {"Note Palette",         "Group Palette", "Ornament Palette",
                                               "Articulation Palette", "Jazz Palette",  "Guitar Palette"};
    if (id >= cmd::FirstPalette && id < cmd::LastPalette)
        return palettes[(id - cmd::FirstPalette) >> 8];
    return {};
}

juce::Array<juce::KeyPress> DefaultKeys (int id)
{
    juce::Array<juce::KeyPress> keys;
    if (id >= 0x2711 && id <= 0x2718)
        keys.add (juce::KeyPress ('1' + (id - 0x2711), juce::ModifierKeys::commandModifier, 0));
    else if (id == cmd::View100)
        keys.add (juce::KeyPress (juce::KeyPress::F10Key));
    else if (const auto* row = FindRow (id); row != nullptr && row->keys != nullptr)
        for (const auto& k : juce::StringArray::fromTokens (row->keys, ",", {}))
            keys.add (ParseKey (k));
    return keys;
}

void FillCommandInfo (int id, juce::ApplicationCommandInfo& info, const TCommandState& s)
{
    TFill f;
    if (id >= cmd::FirstPalette && id <= cmd::LastPalette)
    {
        if (!s.palettesExist)
            return;
        const auto name = s.paletteToolName != nullptr ? s.paletteToolName (id) : juce::String();
        info.setInfo (name, name, CategoryOf (id), 0);
        info.setActive (true);
        info.setTicked (false);
        return;
    }
    if (FillPatterned (id, s, f))
        f.known = true;
    else if (const auto* row = FindRow (id))
    {
        f.name = row->name;
        f.description = row->description != nullptr ? row->description : row->name;
        f.known = true;
    }
    if (!f.known)
        return;
    ApplyRules (id, s, f);
    int flags = 0;
    if (!f.enabled)
        flags |= juce::ApplicationCommandInfo::isDisabled;
    info.setInfo (f.name, f.description, CategoryOf (id), flags);
    info.setTicked (f.ticked);
    info.defaultKeypresses.clear();
    for (const auto& key : DefaultKeys (id))
        info.addDefaultKeypress (key.getKeyCode(), key.getModifiers());
}

juce::KeyPress NormaliseKeyPress (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (!mods.isShiftDown())
        return key;
    static constexpr const char* shifted = ")!@#$%^&*(_+:\"?<>{}|~";
    static constexpr const char* plain = "0123456789-=;'/,.[]\\`";
    const int code = key.getKeyCode();
    if (code > 0 && code < 128)
        if (const char* p = std::strchr (shifted, code); p != nullptr && *p != 0)
            return juce::KeyPress (plain[p - shifted], mods, key.getTextCharacter());
    return key;
}
} // namespace kantorel
