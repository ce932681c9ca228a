/*
 * Checks that the name tables keep their order, since other code finds a name by its position, and
 * that the lookups over them handle both matches and misses. Entries are compared at chosen
 * positions, so a swap there fails even when no name is lost. The lookups also get input without a
 * match, where they must answer -1 or false.
 */
#include "settings/MarkNames.h"
#include "settings/NameTables.h"

#include <gtest/gtest.h>

using namespace kantorel;

TEST (NameTables, IndexedEntries)
{
    EXPECT_EQ (DynamicsNames[0], "pppp");
    EXPECT_EQ (DynamicsNames[10], "sf");
    EXPECT_EQ (DynamicsNames[15], "sfp");
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (MusicXmlDynamicsNames[i], DynamicsNames[i]);
    EXPECT_EQ (TextStyleNames[TextStyleBarText], "BarText");
    EXPECT_EQ (TextStyleNames[TextStyleTablature], "Tablature");
    EXPECT_EQ (TextStyleNames[TextStyleMeter], "Meter");
    EXPECT_EQ (TextStyleNames[TextStyleGuitarFret], "GuitarFret");
    EXPECT_EQ (MusicXmlNoteTypes[0], "breve");
    EXPECT_EQ (MusicXmlNoteTypes[8], "128th");
}

TEST (NameTables, ClefsWriteMusicXmlSignsAndReadEitherTabSpelling)
{
    EXPECT_EQ (MusicXmlClefs[0].sign, "G");
    EXPECT_EQ (MusicXmlClefs[10].octaveChange, -1);
    EXPECT_EQ (MusicXmlClefs[13].sign, "TAB");
    EXPECT_EQ (MusicXmlClefs[13].line, 1);

    struct Case
    {
        const char* sign;
        int line, octave, kind;
    };
    const Case cases[] = { { "TAB", 1, 0, 13 },       { "Tab", 1, 0, 13 }, { "G", 2, 0, 0 },  { "G", 2, -1, 9 },
                           { "percussion", 1, 0, 11 }, { "C", 5, 0, 6 },    { "G", 3, 0, -1 }, { "X", 1, 0, -1 } };
    for (const auto& c : cases)
        EXPECT_EQ (FindMusicXmlClef (c.sign, c.line, c.octave), c.kind) << c.sign << c.line;
}

TEST (NameTables, KeywordsAndArticulations)
{
    EXPECT_EQ (NoteDurationNames[5] + NoteVariantNames[1], "SixteenthDotted");
    EXPECT_EQ (NoteDurationNames[6] + NoteVariantNames[2], "ThirtySecondTriplet");
    EXPECT_EQ (TrackExpressionNames[0], "Marcato");
    EXPECT_EQ (TrackExpressionNames[5], "slur");

    const std::pair<int, const char*> codes[] = { { 1003, "pizz" },  { 63, "pizz" },    { 1002, "arco" },
                                                  { 62, "arco" },    { 1004, "legato" }, { 61, "legato" },
                                                  { 1000, "Marcato" }, { 1006, "" },     { 999, "" } };
    for (auto [code, name] : codes)
    {
        // The preset text shows that a code without a name, such as 1006, leaves the caller's
        // string untouched.
        juce::String got = "unchanged";
        const bool named = GetMarkName (code, got);
        EXPECT_EQ (named, *name != 0) << code;
        EXPECT_EQ (got, named ? juce::String (name) : juce::String ("unchanged")) << code;
    }

    // Case is ignored, but the whole name must match, and an index of 6 or -1 is refused.
    EXPECT_TRUE (MatchesTrackExpression ("PIZZ", 3));
    EXPECT_FALSE (MatchesTrackExpression ("pizz", 2));
    EXPECT_FALSE (MatchesTrackExpression ("pizz", 6));
    EXPECT_FALSE (MatchesTrackExpression ("pizz", -1));
    EXPECT_FALSE (MatchesTrackExpression ("pizzicato", 3));
}
