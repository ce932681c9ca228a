#pragma once
// What a change asks of the layout: the steps CScore::Update runs, in its one fixed
// order, and the measures they cover.

#include <cstdint>
#include <functional>
#include <vector>

namespace kantorel
{
struct TScoreUpdate
{
    // The steps, in the order Update runs them; a step not asked is skipped.
    enum Step : uint32_t
    {
        kRenumber = 1u << 0,      // indices, links, measure times and numbers
        kBarStates = 1u << 1,     // clefs, keys, meters and tempo in force at each measure
        kSpacing = 1u << 2,       // measures from..to spaced from their notes
        kSystems = 1u << 3,       // systems laid out with the measures they hold
        kBreaking = 1u << 4,      // measures broken into systems
        kBrokenSystems = 1u << 5, // the systems breaking made laid out
        kPages = 1u << 6,         // systems broken into pages, laid out on them
        kPageLayout = 1u << 7,    // every page's staves placed again
        kItems = 1u << 8,         // every item's derived drawing values
        kSeparateItems = 1u << 9, // items at one place moved apart, laid out again
    };
    static constexpr Step kOrder[] = {kRenumber,      kBarStates, kSpacing,    kSystems, kBreaking,
                                      kBrokenSystems, kPages,     kPageLayout, kItems,   kSeparateItems};

    uint32_t steps = 0;
    // The measures kSpacing covers: from `from` up to (not including) `to`; -1 the last.
    int from = 0, to = -1;
    // kRenumber: measures past the last system get systems (else they stay without).
    bool appendSystems = true;
    // kBreaking: empty breaks by width; else the number of measures of each system. With
    // gather, the measures first stand on one system, whose width breaking fills.
    std::vector<int> systemCounts;
    bool gather = false;
    // With systemCounts: a system whose measures' spaced widths overfill it is broken
    // further by width.
    bool breakWhenOverfull = false;
    // The caller's own work before a step that runs (an import places what its file
    // gave once the step before has laid out what it needs).
    std::function<void (Step)> before;

    bool Has (Step s) const { return (steps & s) != 0; }

    // The whole layout of the measures: states, spacing, systems and their breaking.
    static TScoreUpdate Measures (int from = 0, int to = -1)
    {
        TScoreUpdate u;
        u.steps = kRenumber | kBarStates | kSpacing | kSystems | kBreaking | kBrokenSystems;
        u.from = from;
        u.to = to;
        return u;
    }
    // Indices and links again after an edit or an undo exchange of the structure;
    // measures past the last system stay without one.
    static TScoreUpdate Numbers()
    {
        TScoreUpdate u;
        u.steps = kRenumber;
        u.appendSystems = false;
        return u;
    }
    static TScoreUpdate Only (uint32_t steps)
    {
        TScoreUpdate u;
        u.steps = steps;
        return u;
    }
};
} // namespace kantorel
