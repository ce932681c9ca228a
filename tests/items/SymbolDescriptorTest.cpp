// The mark names and the symbol descriptor table: names by index and by code, and the
// descriptors of each block with the codes around them.

#include "items/SymbolDescriptor.h"
#include "settings/MarkNames.h"

#include <gtest/gtest.h>

using namespace kantorel;

TEST (MarkNames, ByCode)
{
    // The codes fall into three separate ranges: 0 to 35, 61 to 63, and six keywords from 1000 to
    // 1005. The misses below sit just outside them: 36 and 60, 64 and 999, 1006.
    const std::pair<int, const char*> named[] = {
        {63, "pizz"}, {62, "arco"}, {61, "legato"}, {1005, "slur"}, {1000, "Marcato"}, {24, "Lift"},
        {23, "Fermata"}, {0, "Accent"}, {35, "Wow Wow, Shake, Growl, Lip Trill, or Wide Lip trill"}, {9, "Staccato"}};
    for (auto [code, text] : named)
    {
        juce::String name;
        EXPECT_TRUE (GetMarkName (code, name)) << code;
        EXPECT_EQ (name, text) << code;
    }
    // Past the six keywords, between the tables and below them: no name, the string kept.
    for (int code : {1006, 5000, 36, 60, 64, 999, -1, INT32_MIN, INT32_MAX})
    {
        // The string starts filled, so a lookup that fails but still clears or writes it is
        // caught.
        juce::String name = "kept";
        EXPECT_FALSE (GetMarkName (code, name)) << code;
        EXPECT_EQ (name, "kept") << code;
    }
}

TEST (MarkNames, ByIndex)
{
    EXPECT_EQ (GetArticulationName (0), "Accent");
    EXPECT_EQ (GetArticulationName (34), "Arrow Up");
    // An articulation index is not a mark code. Index 35 here is "Arrow Down", while code 35 is
    // the jazz mark with index 11, because the jazz marks start at code 24 (24 + 11 = 35).
    EXPECT_EQ (GetArticulationName (35), "Arrow Down");
    EXPECT_EQ (GetArticulationName (36), "");
    EXPECT_EQ (GetArticulationName (-1), "");
    EXPECT_EQ (GetJazzMarkName (0), "Lift");
    EXPECT_EQ (GetJazzMarkName (11), "Wow Wow, Shake, Growl, Lip Trill, or Wide Lip trill");
    EXPECT_EQ (GetJazzMarkName (12), "");
}

TEST (SymbolDescriptor, Blocks)
{
    struct Case
    {
        int code;
        int above, below, v1, v7;
    };
    // The rows take both ends of every block: 0 to 52, 70 to 82, 100 to 115 and 250 to 253. Codes
    // 19 and 49 have a different glyph above and below; the last block has 0 for both.
    const Case cases[] = {
        {0, 0xE566, 0xE566, 3, 0},     {19, 0xE4AC, 0xE4AD, 3, 0},  {22, 0xE4AD, 0xE4AD, 4, 175},
        {49, 0xE4B2, 0xE4B3, 1, 0},    {52, 0xE631, 0xE631, 3, 0},  {70, 0xE5E0, 0xE5E0, 0, 0},
        {82, 0xEAB4, 0xEAB4, 3, 50},   {100, 0xED17, 0xED17, 1, 0}, {115, 0xE83B, 0xE83B, 3, 0},
        {250, 0, 0, 3, 0},             {251, 0, 0, 4, 0},           {252, 0, 0, 1, 0},
        {253, 0, 0, 2, 0},
    };
    for (const auto& c : cases)
    {
        const auto* d = GetSymbolDescriptor (c.code);
        ASSERT_NE (d, nullptr) << c.code;
        EXPECT_EQ (d->above, c.above) << c.code;
        EXPECT_EQ (d->below, c.below) << c.code;
        EXPECT_EQ (d->vert, c.v1) << c.code;
        EXPECT_EQ (d->extra, c.v7) << c.code;
    }
    const auto* last = GetSymbolDescriptor (253);
    ASSERT_NE (last, nullptr);
    EXPECT_EQ (last->horiz, 4);
    EXPECT_EQ (last->nearGap, 0);
    // These codes lie directly beside the blocks, so a block bound that is off by one returns a
    // descriptor here.
    for (int code : {-1, 53, 69, 83, 99, 116, 249, 254, 255, 1000, INT32_MAX, INT32_MIN})
        EXPECT_EQ (GetSymbolDescriptor (code), nullptr) << code;
}
