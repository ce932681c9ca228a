/*
 * Tests the library of expression definitions: loading the built-in and user files, seeding a
 * missing built-in one, sorting, replacing, saving and cutting long names. LoadExpressions fills
 * one shared list, and the other calls reach it by index or name. Clearing that list and loading
 * again stands in for a new program start. The isDefault flag of a definition decides where it
 * belongs: 0 marks a user entry, which is what goes to the user file. The last test works on an
 * item instead and gives it the playback of a track expression.
 */
#include "support/CheckedXmlOut.h"
#include "settings/SettingsTestSupport.h"

#include "items/ItemScratch.h"
#include "items/ExpressionLibrary.h"
#include "settings/Library.h"
#include "util/Xml.h"

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// Points the program's data folder somewhere else for a scope.
struct ScopedDataFolder
{
    // Without a value the variable was not set before, and the destructor must then unset it
    // rather than leave it empty. The text is copied because the pointer from getenv may not
    // survive the setenv that follows.
    std::optional<std::string> saved;
    explicit ScopedDataFolder (const juce::File& data)
    {
        if (const char* old = std::getenv ("KANTOREL_DATA_DIR"))
            saved = old;
        setenv ("KANTOREL_DATA_DIR", data.getFullPathName().toRawUTF8(), 1);
    }
    // Also runs when an ASSERT leaves the test early, so later tests get the old environment back.
    ~ScopedDataFolder()
    {
        if (saved)
            setenv ("KANTOREL_DATA_DIR", saved->c_str(), 1);
        else
            unsetenv ("KANTOREL_DATA_DIR");
    }
};

class ExpressionLibraryTest : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        // Set again for each test, because tests change these paths on the shared library. Both
        // must be in place before LoadExpressions looks for the files.
        ExpressionLibrary().builtInFileOverride = file ("Expressions.xml");
        ExpressionLibrary().userFileOverride = file ("user/UserExpressions.xml");
    }
    // Keeps the order of the library, so a position in the list is also the index for
    // GetExpressionDef. A name that is absent gives -1 from indexOf, which is no usable index.
    static juce::StringArray Names()
    {
        juce::StringArray names;
        for (int i = 0; i < GetExpressionCount(); ++i)
            names.add (GetExpressionDef (i).GetName());
        return names;
    }
    // The defaults are laid down first, so that name and flag are set on a complete definition.
    static TExprDefinition Def (const juce::String& name, bool builtIn)
    {
        TExprDefinition d;
        InitExpressionDef (d);
        d.SetName (name);
        d.isDefault = builtIn ? 1 : 0;
        return d;
    }
};
} // namespace

TEST_F (ExpressionLibraryTest, MissingBuiltInFileIsSeededAndWritten)
{
    LoadExpressions();
    EXPECT_EQ (GetExpressionCount(), kBuiltInExpressionCount);
    ASSERT_TRUE (file ("Expressions.xml").existsAsFile());
    const auto names = Names();
    const auto aTempo = GetExpressionDef (names.indexOf ("a tempo"));
    const auto allegro = GetExpressionDef (names.indexOf ("Allegro"));
    EXPECT_EQ (aTempo.font.style, 3);
    EXPECT_EQ (allegro.font.style, 0);
    EXPECT_EQ (allegro.tempos[0], 12000);
    auto xml = XmlTree::FromText (file ("Expressions.xml").loadFileAsString());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getNumChildElements(), kBuiltInExpressionCount);
    // Loading again reads the written file.
    ExpressionLibrary().definitions.clear();
    LoadExpressions();
    EXPECT_EQ (GetExpressionCount(), kBuiltInExpressionCount);
}

TEST_F (ExpressionLibraryTest, SeededFileGoesToTheUserFolderWithoutOverride)
{
    // A data folder whose libraries hold no expressions file.
    const auto data = folder.getChildFile ("data");
    // The missing parent folders are made as well. The place where the file is expected exists but
    // is empty, which is the case under test.
    ASSERT_TRUE (data.getChildFile ("Libraries").getChildFile ("Expressions").createDirectory().wasOk());
    const ScopedDataFolder useData (data);
    // A default-constructed File means no override, so the path is now worked out from the data
    // folder in the environment.
    ExpressionLibrary().builtInFileOverride = juce::File();
    ASSERT_EQ (GetLibrariesFolder(), data.getChildFile ("Libraries"));

    const juce::File seeded = GetSeededExpressionsFilePath();
    EXPECT_TRUE (seeded.isAChildOf (folder)); // the test's user folder, never the data folder
    EXPECT_FALSE (seeded.isAChildOf (data));
    EXPECT_EQ (GetExpressionsFilePath (true), seeded);
    LoadExpressions();
    EXPECT_EQ (GetExpressionCount(), kBuiltInExpressionCount);
    ASSERT_TRUE (seeded.existsAsFile());
    auto xml = juce::parseXML (seeded);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getNumChildElements(), kBuiltInExpressionCount);
    // Searches subfolders too but counts files only, so the empty folders made above do not
    // matter.
    EXPECT_EQ (data.findChildFiles (juce::File::findFiles, true).size(), 0); // nothing in the data folder

    // The next start reads the seeded file.
    ExpressionLibrary().definitions.clear();
    LoadExpressions();
    EXPECT_EQ (GetExpressionCount(), kBuiltInExpressionCount);
}

TEST_F (ExpressionLibraryTest, SortsWithoutRegardToCase)
{
    LoadExpressions();
    const int index = AddExpressionDef (Def ("accent", false));
    // "Accelerando" and "accent" part at the fifth letter, l before n, whatever their case. Plain
    // byte order would put the capitals first, and "a tempo" would no longer lead.
    const auto names = Names();
    EXPECT_EQ (names[index - 1], "Accelerando");
    EXPECT_EQ (names[index + 1], "ad. lib");
    EXPECT_EQ (names[0], "a tempo");
    // A new definition goes behind existing ones of the same name.
    EXPECT_EQ (FindExpressionInsertIndex ("ACCENT"), index + 1);
}

TEST_F (ExpressionLibraryTest, UserDefinitionReplacesTheBuiltInOne)
{
    LoadExpressions();
    // Same name as a built-in entry but marked as the user's. It is the one entry written to the
    // user file, and on the next load it takes the place of the built-in one instead of being
    // added, so the count stays the same.
    auto mine = Def ("Allegro", false);
    mine.tempos[0] = 14400;
    const int index = FindExpressionDef ("Allegro");
    ReplaceExpressionDef (index, mine);
    ASSERT_TRUE (SaveUserExpressions());
    auto xml = XmlTree::FromText (file ("user/UserExpressions.xml").loadFileAsString());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getNumChildElements(), 1);

    ExpressionLibrary().definitions.clear();
    LoadExpressions();
    EXPECT_EQ (GetExpressionCount(), kBuiltInExpressionCount);
    const auto again = GetExpressionDef (FindExpressionDef ("Allegro"));
    EXPECT_EQ (again.isDefault, 0);
    EXPECT_EQ (again.tempos[0], 14400);
}

TEST_F (ExpressionLibraryTest, DefinitionRoundTripAndMissingTempos)
{
    auto d = Def ("espressivo", false);
    d.type = 2;
    d.hasLine = 1;
    d.lineType = 2;
    d.endCap = 3;
    d.numBars = 4;
    d.tempos[0] = 9000;
    d.tempos[1] = 6000;
    d.playback.ksPitch = 24;
    d.font.size = 14;
    XmlTree eTree ("Expression");
    auto& e = *eTree.Root();
    test::WriteChecked (e, [&] (XmlOut& out) { WriteExpressionDef (out, d); });
    TExprDefinition back;
    ReadExpressionDef (*XmlTree::FromText (e.toString()), back);
    // Compares the whole struct, including the bytes behind the end of the name and any padding,
    // so reading must leave those as InitExpressionDef did. A field that is written but not read,
    // or the reverse, shows up here once the test gives it a value of its own.
    EXPECT_EQ (std::memcmp (&back, &d, sizeof (d)), 0);

    TExprDefinition none;
    // Without a default attribute an entry counts as built-in, and missing tempos read as 0.
    ReadExpressionDef (*XmlTree::FromText ("<Expression name=\"x\"/>"), none);
    EXPECT_EQ (none.tempos[0], 0);
    EXPECT_EQ (none.tempos[1], 0);
    EXPECT_EQ (none.isDefault, 1);
}

TEST_F (ExpressionLibraryTest, LongNamesAreCutAtAWholeCharacter)
{
    TExprDefinition d;
    InitExpressionDef (d);
    // The terminator needs the byte at index 63, so 63 bytes are left for the name. The first
    // two-byte character would need the 63rd and 64th, so the cut falls right after the 62
    // letters.
    d.SetName (juce::String::repeatedString ("a", 62) + juce::String::fromUTF8 ("\xc3\xa9\xc3\xa9"));
    EXPECT_EQ (d.GetName(), juce::String::repeatedString ("a", 62));
    EXPECT_EQ (d.name[63], 0);
}

// A file that cannot be parsed or has another root gives a message, and the built-in set is loaded
// all the same; a missing built-in file gives none. The tag of a user entry is not checked, so the
// X element counts too and the total rises by 2. An entry without default="0" in a user file is
// passed over silently.
TEST_F (ExpressionLibraryTest, DamagedFiles)
{
    struct Case
    {
        const char* name;
        const char* builtIn; // nullptr: missing
        const char* user;
        int count;
        bool message;
    };
    const Case cases[] = {
        {"damaged built-in", "<Expressions><Expression name=", nullptr, kBuiltInExpressionCount, true},
        {"built-in of another root", "<ChordLibrary/>", nullptr, kBuiltInExpressionCount, true},
        {"damaged user file", nullptr, "<Expressions><Expression", kBuiltInExpressionCount, true},
        {"user file of another root", nullptr, "<Foo/>", kBuiltInExpressionCount, true},
        {"user entries", nullptr,
         "<Expressions><Expression name=\"mine\" default=\"0\"/><X name=\"too\" default=\"0\"/></Expressions>",
         kBuiltInExpressionCount + 2, false},
        {"built-in entries in a user file are skipped", nullptr,
         "<Expressions><Expression name=\"skip\"/></Expressions>", kBuiltInExpressionCount, false},
    };
    for (const auto& c : cases)
    {
        // Each case starts with no definitions and no files, because the one before may have left
        // a seeded built-in file behind.
        ExpressionLibrary().definitions.clear();
        file ("Expressions.xml").deleteFile();
        file ("user/UserExpressions.xml").deleteFile();
        if (c.builtIn != nullptr)
            write ("Expressions.xml", c.builtIn);
        if (c.user != nullptr)
        {
            file ("user").createDirectory();
            write ("user/UserExpressions.xml", c.user);
        }
        // Cleared right before loading, so a message counted below belongs to this case.
        CapturedMessages::messages.clear();
        LoadExpressions();
        EXPECT_EQ (GetExpressionCount(), c.count) << c.name;
        EXPECT_EQ (messageCount() > 0, c.message) << c.name;
        if (c.builtIn != nullptr)
            EXPECT_EQ (file ("Expressions.xml").loadFileAsString(), c.builtIn) << c.name; // left alone
    }
}

TEST_F (ExpressionLibraryTest, FailedSaveKeepsTheUsersFile)
{
    LoadExpressions();
    AddExpressionDef (Def ("mine", false));
    ASSERT_TRUE (SaveUserExpressions());
    const auto before = file ("user/UserExpressions.xml").loadFileAsString();
    ExpressionLibrary().userFileOverride = file ("user"); // a folder: cannot be written
    AddExpressionDef (Def ("more", false));
    CapturedMessages::messages.clear();
    EXPECT_FALSE (SaveUserExpressions());
    EXPECT_GT (messageCount(), 0);
    EXPECT_EQ (file ("user/UserExpressions.xml").loadFileAsString(), before);
}

TEST_F (ExpressionLibraryTest, OldUserFileIsTakenOverThenRemoved)
{
    file ("user").createDirectory();
    // The default="0" makes this a user entry. One load has to do the whole move: read the entry,
    // write it to UserExpressions.xml and remove the old file.
    write ("user/UserExpressions.old", "<Expressions><Expression name=\"legacy\" default=\"0\"/></Expressions>");
    LoadExpressions();
    EXPECT_GE (FindExpressionDef ("legacy"), 0);
    EXPECT_FALSE (file ("user/UserExpressions.old").existsAsFile());
    EXPECT_TRUE (file ("user/UserExpressions.xml").loadFileAsString().contains ("legacy"));
}

TEST_F (ExpressionLibraryTest, TrackExpressionPlayback)
{
    TItemScratch s;
    std::memset (s.bytes, 0, sizeof (s.bytes));
    auto& x = *reinterpret_cast<CExpression*> (s.bytes);
    // The size leaves 8 bytes for text, of which "pizz." and its terminator use 6. The buffer is
    // zeroed beforehand, so no stray bytes are taken for field values.
    x.Init (CExpression::kType, CExpression::kFixedSize + 8);
    x.SetFlag1 (0x08, true);
    std::memcpy (x.TextBytes(), "pizz.", 6);
    TTrackExprPlayback pizz;
    pizz.keySwitch0 = 30;
    // The lookup answers for index 3 alone, so the key switch of 30 arrives only if the text
    // "pizz." leads to that index.
    ApplyTrackExpressionPlayback (x, [&] (int i) { return i == 3 ? &pizz : nullptr; });
    EXPECT_EQ (x.data.ksPitch, 30);
    EXPECT_EQ (x.GetKind(), 2);
}
