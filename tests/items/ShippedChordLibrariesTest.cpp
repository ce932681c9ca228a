// The library files this program ships for chord symbols and expressions, and the chooser
// of note-spacing and engraver files.

#include "settings/SettingsTestSupport.h"
#include "support/TestData.h"

#include "items/GuitarFrame.h"
#include "items/ChordSuffixTable.h"
#include "items/ExpressionLibrary.h"
#include "items/GuitarLib.h"
#include "settings/Library.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// Points the tests at the copies below sourceDir(), while the chooser test looks at the folder
// that GetLibrariesFolder() returns.
juce::File Shipped (const juce::String& relative)
{
    return sourceDir().getChildFile ("resources/data/Libraries").getChildFile (relative);
}

class ShippedLibraries : public SettingsFixture
{
};
} // namespace

TEST_F (ShippedLibraries, GuitarFramesLoadAndSoundTheirChords)
{
    auto& lib = GuitarLib();
    // Reset and the override come before LoadFile, so the frames checked below are those of the
    // shipped file.
    lib.Reset();
    lib.builtInFileOverride = Shipped ("Chord Symbols/Guitar Frames.xml");
    ASSERT_TRUE (lib.LoadFile (true));
    EXPECT_EQ (messageCount(), 0);
    ASSERT_GT (lib.GetCount(), 200);
    // Every frame sounds exactly the pitch classes of its chord type on its root.
    for (const auto& f : lib.frames)
    {
        int pitches[16];
        const int n = lib.GetFramePitches (f, pitches);
        ASSERT_GE (n, 3);
        // The mask is taken relative to the root, so octaves and doubled notes make no difference
        // when it is compared with the chord type.
        const int32_t mask = ComputeChordMask (f.root, pitches, n);
        EXPECT_EQ (mask, GetChordSuffixMask (f.type)) << f.GetText() << " start " << (int) f.startFret;
        EXPECT_EQ (f.isDefault, 1);
    }
    // Recognition of a played G major.
    int root = -1, bass = -1;
    int32_t mask = 0;
    // 55, 59 and 62 are pitch classes 7, 11 and 2. Counted from root 7 they lie 0, 4 and 7
    // semitones up, which sets 1 + 16 + 128 = 145.
    const int g[] = {55, 59, 62};
    ASSERT_GE (lib.RecognizeChord (g, 3, root, bass, mask), 0);
    EXPECT_EQ (root, 7);
    EXPECT_EQ (mask, 145);
}

TEST_F (ShippedLibraries, ExpressionsHoldTheBuiltInWords)
{
    // Both overrides must be in place before LoadExpressions. This test writes no user file, so
    // the exact count below would reveal a word beyond the built-in ones.
    ExpressionLibrary().builtInFileOverride = Shipped ("Expressions/Expressions.xml");
    ExpressionLibrary().userFileOverride = file ("UserExpressions.xml");
    LoadExpressions();
    EXPECT_EQ (messageCount(), 0);
    ASSERT_EQ (GetExpressionCount(), kBuiltInExpressionCount);
    for (const auto& row : BuiltInExpressions)
    {
        const int i = FindExpressionDef (row.word);
        ASSERT_GE (i, 0) << row.word;
        EXPECT_EQ (GetExpressionDef (i).font.style, row.style) << row.word;
        EXPECT_EQ (GetExpressionDef (i).isDefault, 1);
    }
}

TEST_F (ShippedLibraries, ChooserOffersFilesWithTheRightRoot)
{
    // The note-spacing folder of the data folder ships three files.
    juce::StringArray offered;
    juce::String path = "unchanged";
    // The callback plays the menu: it keeps the offered names and answers 2 as its choice, where 0
    // would mean dismissed.
    const bool picked = ChooseLibraryFile (0, path,
                                           [&] (const juce::StringArray& names)
                                           {
                                               offered = names;
                                               return 2;
                                           });
    // Skipping after the call but before the assertions lets a machine without the data folder
    // report a skip, not a failure.
    if (!GetLibrariesFolder().getChildFile ("Note Spacing").isDirectory())
        GTEST_SKIP() << "no data folder";
    ASSERT_TRUE (picked);
    EXPECT_EQ (offered.size(), 3);
    EXPECT_TRUE (offered.contains ("Standard"));
    EXPECT_TRUE (juce::File (path).existsAsFile());
    // A dismissed menu changes nothing.
    juce::String other = "unchanged";
    EXPECT_FALSE (ChooseLibraryFile (0, other, [] (const juce::StringArray&) { return 0; }));
    EXPECT_EQ (other, "unchanged");
    // Kind 7 is refused even though the callback makes a choice.
    EXPECT_FALSE (ChooseLibraryFile (7, other, [] (const juce::StringArray&) { return 1; }));
}
