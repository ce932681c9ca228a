// Key strokes for the dynamics and articulation palettes: the built-in sets, the lookup
// rule, what an index enters, the saved form read from any content, and an expression
// key past the library entering nothing.

#include "app/ToolPanelWiring.h"
#include "dialogs/KeyStrokeDlg.h"
#include "items/ExpressionLibrary.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "model/TrkBar.h"
#include "items/ItemTypes.h"
#include "util/CommandIds.h"

#include <gtest/gtest.h>

using namespace kantorel;

namespace
{
// Runs the path a typed key takes through plain functions: a key press becomes a stroke, the
// stroke is looked up in a palette's table, the index found there names a palette command or an
// expression, and that action is entered into the shown score. The tables are vectors whose
// position is the palette item, so an unbound item keeps its place with key 0. The tests up to the
// saved form work on local tables; the last one enters into a score through the shared model
// pointer, which it must set first and clear again.
juce::KeyPress Key (int code, int mods = 0, juce::juce_wchar c = 0)
{
    return juce::KeyPress (code, juce::ModifierKeys (mods), c);
}
} // namespace

TEST (KeyStrokes, BuiltInSetsBindTheirKeys)
{
    const auto dyn = KeyStrokeSet (kKeysDynamics, false);
    // The 69 places are 21 palette commands followed by 48 expressions, so the first expression is
    // at index 21.
    ASSERT_EQ (dyn.size(), 69u);
    EXPECT_EQ (dyn[0].key, (uint32_t) '1');
    EXPECT_EQ (dyn[9].key, (uint32_t) '0');
    EXPECT_EQ (dyn[13].key, (uint32_t) 'z');
    // Modifier 2 is Ctrl. Ctrl+1 to Ctrl+9 cover the first nine expressions: digit d is at 20 + d,
    // so 9 is at 29 and index 30 is the first without a key.
    EXPECT_EQ (dyn[21], (TKeyStroke { '1', 2, 0 }));
    EXPECT_EQ (dyn[29], (TKeyStroke { '9', 2, 0 }));
    EXPECT_EQ (dyn[30].key, 0u);
    const auto fin = KeyStrokeSet (kKeysDynamics, true);
    ASSERT_EQ (fin.size(), 52u);
    // The other set runs its digits downwards: 0 comes first, then index i holds 10 - i, which
    // puts 1 at index 9.
    EXPECT_EQ (fin[0], (TKeyStroke { '0', 0, '0' }));
    EXPECT_EQ (fin[1], (TKeyStroke { '9', 0, '9' }));
    EXPECT_EQ (fin[9], (TKeyStroke { '1', 0, '1' }));
    const auto art = KeyStrokeSet (kKeysArticulations, false);
    ASSERT_EQ (art.size(), 69u);
    // Index 36 is where the ornaments begin, so Ctrl with 1 to 0 reaches the first ten of them, up
    // to index 45.
    EXPECT_EQ (art[36], (TKeyStroke { '1', 2, '1' }));
    EXPECT_EQ (art[45], (TKeyStroke { '0', 2, '0' }));
    EXPECT_TRUE (KeyStrokeSet (kKeysArticulations, true).empty());
}

TEST (KeyStrokes, LookupMatchesModifiersCharacterAndCodeWithoutCase)
{
    const auto dyn = KeyStrokeSet (kKeysDynamics, false);
    struct Case { juce::KeyPress key; int index; };
    // An index of -1 means no stroke matched. Ctrl+3 carries no character and is still found, at
    // 21 + 2 = 23.
    const Case cases[] = {
        { Key ('1', 0, '1'), 0 },
        { Key ('0', 0, '0'), 9 },
        { Key ('Z', 0, 'z'), 13 },                                   // code without case
        { Key ('z', juce::ModifierKeys::shiftModifier, 'Z'), -1 },   // other modifiers
        { Key ('3', juce::ModifierKeys::ctrlModifier, 0), 23 },
        { Key ('q', 0, 'q'), -1 },
        { Key (juce::KeyPress::F1Key), -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (FindKeyStroke (dyn, KeyStrokeOf (c.key)), c.index) << c.key.getTextDescription();
    // A stored character must match a typed one.
    TKeyStrokeTable t;
    // Setting index 4 of an empty table grows it to five places; the four before it stay unbound.
    SetKeyStroke (t, 4, { 'a', 0, 'a' });
    EXPECT_EQ (t.size(), 5u);
    EXPECT_EQ (FindKeyStroke (t, { 'a', 0, 'b' }), -1);
    // A character of 0 on either side is left out of the comparison, so the code alone decides
    // here, without case.
    EXPECT_EQ (FindKeyStroke (t, { 'A', 0, 0 }), 4);
    // An empty stroke unbinds the place but does not shorten the table, so the indexes of other
    // items do not shift.
    SetKeyStroke (t, 4, {});
    EXPECT_EQ (FindKeyStroke (t, { 'a', 0, 'a' }), -1);
    // Valid indexes run from 0 to kMaxKeyStrokes - 1. The first index past them and a negative one
    // are both ignored, and the size stays 5.
    SetKeyStroke (t, kMaxKeyStrokes, { 'b', 0, 0 });
    SetKeyStroke (t, -1, { 'b', 0, 0 });
    EXPECT_EQ (t.size(), 5u);
}

TEST (KeyStrokes, AnIndexNamesItsPaletteCommandOrExpression)
{
    struct Case { int palette, index, command, expression; };
    // Exactly one of command and expression is set for a valid index: dynamics index 68 gives
    // expression 68 - 21 = 47. Index 69 and -1 give command 0 and expression -1, which enters
    // nothing.
    const Case cases[] = {
        { kKeysArticulations, 0, cmd::ArticulationPalette, -1 },
        { kKeysArticulations, 35, cmd::ArticulationPalette + 35, -1 },
        { kKeysArticulations, 36, cmd::OrnamentPalette, -1 },
        { kKeysArticulations, 40, cmd::OrnamentPalette + 4, -1 },
        { kKeysDynamics, 0, 0x5600, -1 },
        { kKeysDynamics, 20, 0x5614, -1 },
        { kKeysDynamics, 21, 0, 0 },
        { kKeysDynamics, 68, 0, 47 },
        { kKeysDynamics, 69, 0, -1 },
        { kKeysDynamics, -1, 0, -1 },
    };
    for (const auto& c : cases)
    {
        const auto a = KeyStrokeAction (c.palette, c.index);
        EXPECT_EQ (a.command, c.command) << c.palette << " " << c.index;
        EXPECT_EQ (a.expression, c.expression) << c.palette << " " << c.index;
    }
}

TEST (KeyStrokes, TheSavedFormReadsBackAndToleratesAnyContent)
{
    // The two tables differ in size, 52 and 69, so palettes swapped on writing or reading would
    // show.
    TKeyStrokeTable tables[2] = { KeyStrokeSet (kKeysDynamics, true), KeyStrokeSet (kKeysArticulations, false) };
    auto root = XmlTree::Make ("KeyStrokes");
    WriteKeyStrokes (*root, tables);
    TKeyStrokeTable back[2];
    ReadKeyStrokes (*root, back);
    EXPECT_EQ (back[0], tables[0]);
    EXPECT_EQ (back[1], tables[1]);
    // Unknown palettes, bad numbers and too many entries.
    juce::String xml = "<KeyStrokes><Palette index='7'><Key code='49'/></Palette><Palette index='abc'/>"
                       "<Palette index='1'><Key code='-4'/><Key code='49' modifiers='99'/><Key code='50' character='-1'/>"
                       "<Key code='51' modifiers='2' character='51'/>";
    // With the four entries above, this makes 10004 keys for one palette, and reading must stop at
    // kMaxKeyStrokes.
    for (int i = 0; i < 10000; ++i)
        xml << "<Key code='52'/>";
    xml << "</Palette></KeyStrokes>";
    auto bad = XmlTree::FromText (xml);
    ASSERT_NE (bad, nullptr);
    TKeyStrokeTable read[2];
    ReadKeyStrokes (*bad, read);
    EXPECT_TRUE (read[0].empty());
    ASSERT_EQ ((int) read[1].size(), kMaxKeyStrokes);
    // A refused entry still takes its place as an unbound stroke. If it were skipped, the valid
    // fourth key would slide from index 3 to 0 and act on another item.
    EXPECT_EQ (read[1][0].key, 0u);
    EXPECT_EQ (read[1][1].key, 0u);
    EXPECT_EQ (read[1][2].key, 0u);
    EXPECT_EQ (read[1][3], (TKeyStroke { '3', 2, '3' }));
}

TEST (KeyStrokes, AnExpressionKeyPastTheLibraryEntersNothing)
{
    CScore score;
    ASSERT_TRUE (score.InitNew (1, 2, false));
    // The entering function gets no score as an argument and works on the shown one, so the
    // pointer has to be set before it is called.
    Model().shownScore = &score;
    score.SetCurrent (0, 0, 0);
    // Counts the live expressions of track 0 over all bars; a bar without a cell for the track is
    // passed over.
    auto count = [&score]
    {
        int n = 0;
        for (int b = 0; b < score.GetBars().Count(); ++b)
            if (auto* cell = score.GetTrkBar (0, b))
                for (auto* i = cell->Items().FirstLive(); i != nullptr; i = cell->Items().NextLive (i))
                    n += i->type == ItemType::kExpression ? 1 : 0;
        return n;
    };
    const int expressions = GetExpressionCount();
    // Expressions count from 0, so the library's count itself is the first index past its end.
    EnterKeyStrokeSymbol (KeyStrokeAction (kKeysDynamics, kKeysFirstExpression + expressions));
    EXPECT_EQ (count(), 0);
    EXPECT_EQ (score.GetUndoCount(), 0);
    // The library may hold no expressions, and then there is nothing to enter for the positive
    // case.
    if (expressions > 0)
    {
        EnterKeyStrokeSymbol (KeyStrokeAction (kKeysDynamics, kKeysFirstExpression));
        EXPECT_EQ (count(), 1);
        EXPECT_EQ (score.GetUndoCount(), 1);
    }
    // The score is local, so the shared pointer must not outlive it.
    Model().shownScore = nullptr;
}
