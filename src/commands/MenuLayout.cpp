#include "commands/MenuLayout.h"

namespace kantorel
{
namespace
{
using E = TMenuEntry;

constexpr E I (int id)
{
    return {E::kItem, id, nullptr, false};
}
constexpr E Sep()
{
    return {E::kSeparator};
}
constexpr E Sub (const char* name, bool needsScore)
{
    return {E::kSubMenu, 0, name, needsScore};
}
constexpr E End()
{
    return {E::kEnd};
}

std::vector<E> Range (std::vector<E> entries, int first, int last)
{
    for (int id = first; id <= last; ++id)
        entries.push_back (I (id));
    return entries;
}

std::vector<E> Join (std::initializer_list<std::vector<E>> parts)
{
    std::vector<E> all;
    for (const auto& p : parts)
        all.insert (all.end(), p.begin(), p.end());
    return all;
}

const std::vector<std::vector<E>>& Layouts()
{
    static const std::vector<std::vector<E>> menus = {
        // File
        {I (0x2000), I (0x2001), {E::kRecentFiles},
         Sep(),      I (0x2002), I (0x2003),
         I (0x2004), I (0x2006), I (0x2005),
         Sep(),      I (0x2010), Sub ("Export", false),
         I (0x2011), I (0x2012), End(),
         Sep(),      I (0x2020), I (0x2021),
         Sep(),      I (0x2031), Sep(),
         I (0x2060)},
        // Edit
        {I (0x2100),
         I (0x2101),
         I (0x2152),
         Sep(),
         I (0x2110),
         I (0x2111),
         I (0x2112),
         I (0x2113),
         I (0x2120),
         I (0x2122),
         I (0x2121),
         Sep(),
         Sub ("Select", true),
         I (0x2130),
         I (0x2131),
         Sub ("By Filter", false),
         I (0x2133),
         I (0x2134),
         Sep(),
         I (0x2135),
         I (0x2136),
         I (0x2137),
         I (0x2138),
         I (0x2139),
         I (0x213a),
         I (0x213b),
         I (0x213c),
         I (0x213d),
         I (0x213e),
         Sub ("Pedal Marks", false),
         I (0x2141),
         I (0x2142),
         I (0x2143),
         End(),
         I (0x213f),
         I (0x2140),
         End(),
         I (0x2132),
         End(),
         I (0x2150),
         I (0x2151),
         Sep(),
         I (0x2160),
         I (0x2161),
         I (0x2162),
         I (0x2163),
         Sep(),
         I (0x2171),
         I (0x2170),
         I (0x2172),
         Sep(),
         I (0x2173),
         I (0x2174)},
        // Score
        {I (0x2200), I (0x2202), I (0x2201), Sep(), I (0x2210), I (0x2211), I (0x2212), Sep(), I (0x2220), I (0x2221),
         Sep(), I (0x2230), I (0x2231)},
        // Tracks
        {I (0x2300), I (0x2301), I (0x2302), I (0x2303), I (0x2304)},
        // Measures
        {I (0x2400), I (0x2403), I (0x2405), I (0x2406), Sub ("Breaks", true), I (0x2412), I (0x2411), Sep(),
         I (0x2413), I (0x2414), I (0x2415), Sep(),      I (0x2416),           I (0x2417), End(),      Sep(),
         I (0x2420), I (0x2421), I (0x2422), I (0x2423), I (0x2424),           I (0x2425), I (0x2426), Sep(),
         I (0x2430), I (0x2431), I (0x2432), I (0x2433)},
        // Notes
        Join ({{Sub ("Transpose", true), I (0x2500), I (0x2501), I (0x2502), End(), I (0x2503), I (0x2504), I (0x2505),
                Sep(), I (0x2510), I (0x2511), Sep(), Sub ("Add Interval", true)},
               Range ({}, 0x2520, 0x2527),
               {Sep()},
               Range ({}, 0x2530, 0x2537),
               {End(), Sub ("Delete", true), I (0x2540), I (0x2541), I (0x2542), End(), Sep(), Sub ("Beam", true),
                I (0x2550), I (0x2551), I (0x2552), I (0x2553), Sep()},
               Range ({}, 0x2560, 0x2563),
               {End(),
                Sub ("Group", true),
                I (0x2570),
                I (0x2573),
                I (0x2575),
                I (0x2576),
                I (0x2577),
                Sep(),
                I (0x2578),
                I (0x2579),
                I (0x257a),
                I (0x257b),
                End(),
                Sub ("Flip", true),
                I (0x2580),
                I (0x2581),
                I (0x2582),
                I (0x2583),
                I (0x2584),
                End(),
                Sub ("Stem", true),
                I (0x2590),
                I (0x2591),
                I (0x2592),
                I (0x2593),
                I (0x2594),
                End(),
                Sep(),
                I (0x25a0),
                I (0x25a1),
                I (0x25a2),
                I (0x25a3),
                Sub ("Notate As", true),
                I (0x25b0),
                I (0x25b1),
                I (0x25b2),
                I (0x25b3),
                I (0x25b4),
                I (0x25b5),
                I (0x25b6),
                I (0x25b9),
                I (0x25ba),
                Sep(),
                I (0x25b7),
                I (0x25b8),
                End(),
                Sep(),
                I (0x25c0),
                I (0x25c1),
                I (0x25c2),
                I (0x25c3),
                Sep(),
                Sub ("Set To Voice", true)},
               Range ({}, 0x25d0, 0x25d7),
               {End(), Sub ("Set Playback Voice", true)},
               Range ({}, 0x25e0, 0x25e8),
               {End()}}),
        // Options
        Join ({{Sub ("Auto", true)},
               Range ({}, 0x2601, 0x2608),
               {End(),
                Sub ("Show", true),
                I (0x2611),
                I (0x2613),
                I (0x2614),
                I (0x2615),
                I (0x2616),
                I (0x2620),
                I (0x2617),
                I (0x2623),
                I (0x2624),
                Sep(),
                I (0x2621),
                I (0x2622),
                End(),
                Sub ("MIDI", true),
                I (0x2650),
                I (0x2651),
                I (0x2652),
                I (0x2653),
                End(),
                I (0x2654),
                Sep(),
                Sub ("Metronome", true),
                I (0x2630),
                I (0x2631),
                I (0x2632),
                End(),
                Sub ("Play", true),
                I (0x2640),
                I (0x2641),
                I (0x2642),
                Sep(),
                I (0x2643),
                End(),
                Sep(),
                I (0x2670),
                I (0x2671),
                I (0x2680)}}),
        // Audio/MIDI
        {I (0x2800), I (0x2801), I (0x2802), I (0x2803)},
        // Windows
        {I (0x2920),
         I (0x2921),
         I (0x2922),
         I (0x2928),
         I (0x2923),
         I (0x2925),
         I (0x2924),
         I (0x2927),
         I (0x2926),
         Sep(),
         {E::kDocuments}},
        // Help
        {I (0x2940), I (0x2941)},
    };
    return menus;
}

// The framework drops a separator that comes first or follows another; a menu whose last
// item is a separator keeps it, so a trailing one is not added here.
struct TBuilder
{
    juce::ApplicationCommandManager* commands;
    const TMenuContext& context;
    const std::vector<E>& entries;
    size_t at = 0;

    juce::PopupMenu Build()
    {
        juce::PopupMenu menu;
        bool separatorPending = false;
        auto add = [&] (auto&& addEntry)
        {
            if (separatorPending && menu.getNumItems() > 0)
                menu.addSeparator();
            separatorPending = false;
            addEntry();
        };
        while (at < entries.size())
        {
            const auto& e = entries[at++];
            switch (e.kind)
            {
                case E::kItem:
                    add ([&] { menu.addCommandItem (commands, e.id); });
                    break;
                case E::kSeparator:
                    separatorPending = true;
                    break;
                case E::kSubMenu:
                {
                    auto sub = Build();
                    add ([&] { menu.addSubMenu (e.name, sub, !e.needsScore || context.scoreShown); });
                    break;
                }
                case E::kEnd:
                    return menu;
                case E::kRecentFiles:
                    if (context.recentCount > 0)
                    {
                        juce::PopupMenu recent;
                        for (int i = 0; i < context.recentCount && i < 10; ++i)
                            recent.addCommandItem (commands, 0x2040 + i);
                        add ([&] { menu.addSubMenu ("Recent Scores", recent, true); });
                    }
                    break;
                case E::kDocuments:
                    for (int i = 0; i < context.documentCount && i < 4; ++i)
                        add ([&] { menu.addCommandItem (commands, 0x2900 + i); });
                    break;
            }
        }
        return menu;
    }
};
} // namespace

const std::vector<TMenuEntry>& MenuLayout (int index)
{
    static const std::vector<E> none;
    const auto& all = Layouts();
    return index >= 0 && index < (int) all.size() ? all[(size_t) index] : none;
}

juce::PopupMenu BuildMenu (int index, juce::ApplicationCommandManager* commands, const TMenuContext& context)
{
    TBuilder builder{commands, context, MenuLayout (index)};
    return builder.Build();
}
} // namespace kantorel
