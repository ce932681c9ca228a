#pragma once
// The ten menus of the menu bar as data: command items, separators and sub-menus, built
// into framework menus of command items each time a menu opens, so that names, greying
// and ticks come from the command table at that moment.

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace kantorel
{
struct TMenuEntry
{
    enum Kind : uint8_t
    {
        kItem,
        kSeparator,
        kSubMenu, // the entries up to its kEnd form the sub-menu
        kEnd,
        kRecentFiles, // one item per recent file (a "Recent Scores" sub-menu when there are any)
        kDocuments,   // one item per open document
        kScoreLimit,  // with the most scores open, a greyed line that says why New is greyed
    };
    Kind kind;
    int id = 0;
    const char* name = nullptr;
    bool needsScore = false; // a sub-menu enabled only while a score is shown
};

// The layout of menu index (0 File .. 9 Help); empty for other indices.
const std::vector<TMenuEntry>& MenuLayout (int index);

// What a built menu depends on besides the command table.
struct TMenuContext
{
    bool scoreShown = false;
    int recentCount = 0;
    int documentCount = 0;
};

// The most scores open at once, and the greyed line of the File menu that says so when
// they are.
constexpr int kMaxOpenScores = 4;
juce::String ScoreLimitText();

juce::PopupMenu BuildMenu (int index, juce::ApplicationCommandManager* commands, const TMenuContext& context);
} // namespace kantorel
