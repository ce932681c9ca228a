/*
 * Checks the guitar chord library: reading the built-in and the user's XML files, saving,
 * recognising chords from pitches and looking up frames. The tests work on the one library that
 * GuitarLib() returns, with its file paths redirected by SetUp. LoadBuiltIn writes kBuiltIn to
 * disk and loads it, which swaps the single default frame for five built-in ones; tests that skip
 * it start from that default frame. Built-in and user frames share one list and are told apart by
 * isDefault, which decides what can be removed and what is saved.
 */
#include "support/CheckedXmlOut.h"
#include "settings/SettingsTestSupport.h"

#include "items/ChordSuffixTable.h"
#include "items/GuitarLib.h"
#include "util/Xml.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// A built-in library of tuning 0 with a C major (two frames), a G major and an A minor.
const char* kBuiltIn = R"(<?xml version="1.0" encoding="UTF-8"?>
<ChordLibrary majorIndex="2" minorIndex="1" replaceOmit="1">
  <Tuning name="Guitar" numStrings="6" index="0">
    <StringInfo><s pitch="52"/><s pitch="57"/><s pitch="62"/><s pitch="67"/><s pitch="71"/><s pitch="77"/></StringInfo>
    <Chords>
      <ChordType index="0" name="major">
        <Chord root="0" bass="0" uniqueId="0" useText="0" text="C">
          <Frame numFrets="4" startFret="0" minNumFrets="4">
            <String fretPos="-1"/><String fretPos="3"/><String fretPos="2"/><String fretPos="0"/><String fretPos="1"/><String fretPos="0"/>
          </Frame>
          <Frame startFret="3">
            <String fretPos="-1"/><String fretPos="1"/><String fretPos="3"/><String fretPos="3"/><String fretPos="3"/><String fretPos="1"/>
          </Frame>
        </Chord>
        <Chord root="7" bass="7" text="G">
          <Frame numFrets="5"><String fretPos="3"/><String fretPos="2"/><String fretPos="0"/><String fretPos="0"/><String fretPos="0"/><String fretPos="3"/></Frame>
        </Chord>
        <Chord root="0" bass="4" text="C/E">
          <Frame numFrets="4"><String fretPos="0"/><String fretPos="3"/><String fretPos="2"/><String fretPos="0"/><String fretPos="1"/><String fretPos="0"/></Frame>
        </Chord>
      </ChordType>
      <ChordType index="1" name="minor">
        <Chord root="9" bass="9" text="Am">
          <Frame numFrets="4"><String fretPos="-1"/><String fretPos="0"/><String fretPos="2"/><String fretPos="2"/><String fretPos="1"/><String fretPos="0"/></Frame>
        </Chord>
      </ChordType>
      <ChordType index="120" name="damaged"><Chord root="0" bass="0"><Frame/></Chord></ChordType>
      <ChordType index="2"><Chord root="30" bass="0"><Frame/></Chord></ChordType>
    </Chords>
  </Tuning>
</ChordLibrary>
)";

class GuitarLibTest : public SettingsFixture
{
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        // Both paths are overridden so that loading and saving use the fixture's files. Tests that
        // call Reset set the paths they need again afterwards.
        GuitarLib().builtInFileOverride = file ("Guitar Frames.xml");
        GuitarLib().userFileOverride = file ("user/UserChordSymbols.xml");
    }
    void LoadBuiltIn()
    {
        write ("Guitar Frames.xml", kBuiltIn);
        // A failed ASSERT returns from this helper only; the calling test goes on and would then
        // check a library that was not loaded.
        ASSERT_TRUE (GuitarLib().LoadFile (true));
    }
};
} // namespace

TEST_F (GuitarLibTest, ConstructionHoldsTheDefaultFrameAndTunings)
{
    auto& lib = GuitarLib();
    ASSERT_EQ (lib.GetCount(), 1);
    const auto& f = lib.frames[0];
    EXPECT_EQ (f.numStrings, 6);
    EXPECT_EQ (f.root, 0);
    EXPECT_EQ (f.pageNumber, -1);
    EXPECT_EQ (lib.tuningCount, 13);
    EXPECT_STREQ (lib.tunings[12].name, "Mandolin");
    EXPECT_EQ (lib.tunings[6].pitches[4], 40);
}

TEST_F (GuitarLibTest, BuiltInFileReplacesTheDefaultAndSetsSpellings)
{
    LoadBuiltIn();
    auto& lib = GuitarLib();
    // C major gives two frames, and G, C/E and Am one each: 2 + 1 + 1 + 1 = 5.
    EXPECT_EQ (lib.GetCount(), 5); // the damaged type and the root 30 are left out
    EXPECT_EQ (ChordNaming().spelling.major, 2);
    EXPECT_TRUE (ChordNaming().replaceOmit);
    EXPECT_EQ (lib.tunings[0].pitches[0], 77); // StringInfo: first child the last string
    EXPECT_EQ (lib.tunings[0].pitches[5], 52);
    for (const auto& f : lib.frames)
    {
        EXPECT_EQ (f.isDefault, 1);
        // The mask is derived from the chord type and not read from the file: the C major entry
        // says uniqueId="0", and other entries have no such attribute.
        EXPECT_EQ (f.uniqueID, GetChordSuffixMask (f.type));
    }
    // The second frame keeps the first one's number of frets; strings count from the last.
    EXPECT_EQ (lib.frames[1].numFrets, 4);
    EXPECT_EQ (lib.frames[1].startFret, 3);
    // The first String child, with fret -1, lands at index 5, and the fifth child, with fret 1, at
    // index 1. -1 marks a string that is not played.
    EXPECT_EQ (lib.frames[0].fretPos[5], -1);
    EXPECT_EQ (lib.frames[0].fretPos[1], 1);
}

TEST_F (GuitarLibTest, DamagedOrMissingFilesKeepTheLibrary)
{
    struct Case
    {
        const char* name;
        const char* text; // nullptr: no file
        bool message;
    };
    const Case cases[] = {
        {"missing", nullptr, false},
        {"cut off", "<ChordLibrary><Tuning name=\"Guitar\" numStrings=\"6\"><Chords>", true},
        {"not xml", "\x01\x02garbage", true},
        {"other root", "<Expressions/>", true},
        {"empty", "", true},
    };
    for (const auto& c : cases)
    {
        // Each case starts again from the one default frame, so a count of 1 afterwards means that
        // the failed load neither added nor removed anything.
        GuitarLib().Reset();
        GuitarLib().builtInFileOverride = file ("damaged.xml");
        // Removes the file of the case before; a case with a null text then really has no file.
        file ("damaged.xml").deleteFile();
        // Cleared right before the load so that messageCount() covers this case alone. A missing
        // file is normal and stays silent, while a file that can't be read as a library gives a
        // message.
        CapturedMessages::messages.clear();
        if (c.text != nullptr)
            write ("damaged.xml", c.text);
        GuitarLib().LoadFile (true);
        EXPECT_EQ (GuitarLib().GetCount(), 1) << c.name;
        EXPECT_EQ (GuitarLib().frames[0].root, 0) << c.name;
        EXPECT_EQ (messageCount() > 0, c.message) << c.name;
    }
}

TEST_F (GuitarLibTest, UserFramesStayRemovableAndBuiltInOnesStay)
{
    LoadBuiltIn();
    auto& lib = GuitarLib();
    CGuitarFrame mine = lib.frames[0];
    mine.fretPos[0] = 3;
    // The copy comes from a built-in frame and carries its flag, so it has to be cleared for the
    // frame to count as the user's.
    mine.isDefault = 0;
    ASSERT_NE (lib.AddFrame (mine), nullptr);
    ASSERT_TRUE (lib.SaveUserFile());
    lib.Reset();
    lib.builtInFileOverride = file ("Guitar Frames.xml");
    lib.userFileOverride = file ("user/UserChordSymbols.xml");
    // Load reads both files, unlike LoadFile, which takes one: five built-in frames, then the
    // user's at index 5.
    lib.Load();
    ASSERT_EQ (lib.GetCount(), 6);
    int builtIn = 0;
    for (const auto& f : lib.frames)
        builtIn += f.isDefault;
    EXPECT_EQ (builtIn, 5); // built-in frames stay built-in after the user's file
    // Index 0 is a built-in frame, so the request is ignored and the count stays at 6. Index 5 is
    // the user's frame and does go.
    lib.RemoveItem (0);
    EXPECT_EQ (lib.GetCount(), 6);
    lib.RemoveItem (5);
    EXPECT_EQ (lib.GetCount(), 5);
    // The user's file holds only the user's frame.
    auto xml = XmlTree::FromText (file ("user/UserChordSymbols.xml").loadFileAsString());
    // The file is read after the removal and still has its frame, so RemoveItem changes the list
    // in memory and not the file.
    ASSERT_NE (xml, nullptr);
    int frames = 0;
    // The lambda calls itself for nested elements, which needs a named std::function captured by
    // reference.
    std::function<void (const XmlNode&)> count = [&] (const XmlNode& e)
    {
        for (auto* c : e.getChildIterator())
        {
            frames += c->hasTagName ("Frame") ? 1 : 0;
            count (*c);
        }
    };
    count (*xml);
    EXPECT_EQ (frames, 1);
}

TEST_F (GuitarLibTest, IdenticalUserFramesAreNotAdded)
{
    LoadBuiltIn();
    ASSERT_TRUE (file ("user").createDirectory().wasOk());
    // Same root, bass and frets as the built-in G, but another text and a fingering. Those two
    // don't make a frame different, so it is taken as a duplicate. Loading still succeeds,
    // although nothing is added.
    write ("user/UserChordSymbols.xml", R"(<ChordLibrary><Tuning name="Guitar" numStrings="6"><Chords>
        <ChordType index="0"><Chord root="7" bass="7" text="other text"><Frame numFrets="5">
        <String fretPos="3" fingering="2"/><String fretPos="2"/><String fretPos="0"/><String fretPos="0"/><String fretPos="0"/><String fretPos="3"/>
        </Frame></Chord></ChordType></Chords></Tuning></ChordLibrary>)");
    ASSERT_TRUE (GuitarLib().LoadFile (false));
    EXPECT_EQ (GuitarLib().GetCount(), 5);
}

TEST_F (GuitarLibTest, UserFileIsOrderedAndLeavesOutEmptyParts)
{
    auto& lib = GuitarLib();
    // Drops the default frame, which would otherwise be written as well and upset the element
    // counts.
    lib.frames.clear();
    auto add = [&] (int root, int bass, int type)
    {
        CGuitarFrame f;
        InitFrameDefaults (f);
        f.root = (uint8_t) root;
        f.bass = (uint8_t) bass;
        f.type = (uint8_t) type;
        lib.AddFrame (f);
    };
    // Added out of order on purpose. The output is sorted by root and then by bass: 2/0, 2/2, 9/9.
    add (9, 9, 1);
    add (2, 2, 1);
    add (2, 0, 1);
    XmlTree rootTree ("ChordLibrary");
    auto& root = *rootTree.Root();
    test::WriteChecked (root, [&] (XmlOut& out) { lib.WriteTunings (out); });
    // Of the 13 tunings only the one with frames is written, and within it only the chord type in
    // use.
    ASSERT_EQ (root.getNumChildElements(), 1);
    auto* chords = root.getChildElement (0)->getChildByName ("Chords");
    ASSERT_EQ (chords->getNumChildElements(), 1);
    auto* type = chords->getChildElement (0);
    EXPECT_EQ (type->getIntAttribute ("index"), 1);
    ASSERT_EQ (type->getNumChildElements(), 3);
    EXPECT_EQ (type->getChildElement (0)->getIntAttribute ("bass"), 0);
    EXPECT_EQ (type->getChildElement (1)->getIntAttribute ("root"), 2);
    EXPECT_EQ (type->getChildElement (2)->getIntAttribute ("root"), 9);
}

TEST_F (GuitarLibTest, SaveFailureKeepsTheOldFileAndReports)
{
    auto& lib = GuitarLib();
    CGuitarFrame f;
    InitFrameDefaults (f);
    f.root = 4;
    lib.AddFrame (f);
    lib.userFileOverride = file ("user");
    ASSERT_TRUE (file ("user").createDirectory().wasOk()); // a folder where the file should be
    // Cleared after the setup so that the message counted below comes from the save. The library
    // in memory keeps both frames, the default and the added one, after the failure.
    CapturedMessages::messages.clear();
    EXPECT_FALSE (lib.SaveUserFile());
    EXPECT_GT (messageCount(), 0);
    EXPECT_EQ (lib.GetCount(), 2);
}

TEST_F (GuitarLibTest, FramePitchesAndRecognition)
{
    auto& lib = GuitarLib();
    CGuitarFrame f;
    InitFrameDefaults (f);
    // Index 0 is the highest string. Fret 1 on the second gives 72 and fret 3 on the fifth gives
    // 60; the sixth, at -1, is skipped, which leaves five pitches.
    const int8_t frets[6] = {0, 1, 0, 2, 3, -1};
    std::memcpy (f.fretPos, frets, 6);
    int pitches[16];
    ASSERT_EQ (lib.GetFramePitches (f, pitches), 5);
    EXPECT_EQ (std::vector<int> (pitches, pitches + 5), (std::vector<int>{76, 72, 67, 64, 60}));

    // Loaded only now because the file sets the first string of tuning 0 to 77, while the pitches
    // above expect 76.
    LoadBuiltIn();
    int root = -1, bass = -1;
    int32_t mask = 0;
    const int cMajor[] = {60, 64, 67};
    const int n = lib.RecognizeChord (cMajor, 3, root, bass, mask);
    ASSERT_GE (n, 0);
    EXPECT_EQ (root, 0);
    EXPECT_EQ (bass, 0);
    // One bit per semitone above the root: 60, 64 and 67 lie 0, 4 and 7 above it, and 1 + 16 + 128
    // = 145.
    EXPECT_EQ (mask, 145);
    // The lowest pitch decides the bass: 64 is pitch class 4. The root is still 0, from the 72 at
    // the top.
    const int firstInversion[] = {64, 67, 72};
    ASSERT_GE (lib.RecognizeChord (firstInversion, 3, root, bass, mask), 0);
    EXPECT_EQ (root, 0);
    EXPECT_EQ (bass, 4);
    const int single[] = {60};
    EXPECT_GE (lib.FindFrameForPitches (60, single, 1), 0);
}

TEST_F (GuitarLibTest, FindFrameByMask)
{
    LoadBuiltIn();
    CGuitarFrame out;
    InitFrameDefaults (out);
    ASSERT_TRUE (GuitarLib().FindFrame (out, 7, 7, 145));
    EXPECT_EQ (out.GetText(), "G");
    // No G frame has bass 11, and further down no frame has root 5. The search still succeeds, and
    // the result carries the root and bass that were asked for.
    ASSERT_TRUE (GuitarLib().FindFrame (out, 7, 11, 145));
    EXPECT_EQ (out.root, 7);
    EXPECT_EQ (out.bass, 11);
    ASSERT_TRUE (GuitarLib().FindFrame (out, 5, 5, 145));
    EXPECT_EQ (out.root, 5);
    // 1169 is 145 with bit 10 added. No loaded chord type has that mask, and here there is no
    // substitute.
    EXPECT_FALSE (GuitarLib().FindFrame (out, 0, 0, 1169));
}

TEST_F (GuitarLibTest, VariantsOfAChord)
{
    LoadBuiltIn();
    auto& lib = GuitarLib();
    EXPECT_EQ (lib.CountMatchingFrames (0, 0, 0, 0), 2);
    // -1 matches any value, so this counts the frames of type 0: two for C, one for G and one for
    // C/E.
    EXPECT_EQ (lib.CountMatchingFrames (-1, -1, 0, -1), 4);
    EXPECT_EQ (lib.GetVariantIndex (lib.frames[1]), 1);
    int index = 0, count = 0;
    EXPECT_TRUE (lib.FindFrameIndex (lib.frames[1], index, count));
    EXPECT_EQ (index, 1);
    const auto* first = lib.FirstMatchingFrame (0, 0, 0, 0);
    ASSERT_NE (first, nullptr);
    // The search continues behind the frame passed in and returns null after the last match, which
    // is how a caller's loop ends.
    const auto* second = lib.NextMatchingFrame (*first);
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (second->startFret, 3);
    EXPECT_EQ (lib.NextMatchingFrame (*second), nullptr);
}
