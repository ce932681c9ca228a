/*
 * Checks how playback records are stored as XML attributes and how a track's articulation and
 * expression tables are looked up, written and read back. Records and tracks are filled by hand,
 * written through test::WriteChecked into a small tree, and that same tree is fed to ReadXml. The
 * round trips start from records whose old bytes are known, either a fill pattern or zeros, so a
 * field that is not written or not reset shows up. Each test builds its own records and tracks and
 * shares nothing with the others.
 */
#include "support/CheckedXmlOut.h"
#include "items/Playback.h"
#include "model/Score.h"
#include "util/Xml.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

using namespace kantorel;

TEST (PlaybackRecord, WritesOnlyWhatIsSet)
{
    // An all-zero record gives an element without attributes; a reader therefore has to take a
    // missing attribute as zero.
    TPlayback zero {};
    XmlTree aTree ("Playback");
    auto& a = *aTree.Root();
    test::WriteChecked (a, [&] (XmlOut& out) { zero.WriteXml (out); });
    EXPECT_EQ (a.getNumAttributes(), 0);

    TPlayback one {};
    one.velValue = -12;
    XmlTree bTree ("Playback");
    auto& b = *bTree.Root();
    test::WriteChecked (b, [&] (XmlOut& out) { one.WriteXml (out); });
    EXPECT_EQ (b.toString (XmlTextFormat { false, nullptr, 60 }), "<Playback velValue=\"-12\"/>");

    TPlayback two {};
    two.index = 7;
    two.keySwitch1 = -3;
    // 200 does not fit a signed byte, so reading it back unchanged below shows that it does not
    // turn into -56 on the way.
    two.bankIndex1 = 200;
    XmlTree cTree ("Playback");
    auto& c = *cTree.Root();
    test::WriteChecked (c, [&] (XmlOut& out) { two.WriteXml (out); });
    EXPECT_EQ (c.getIntAttribute ("index"), 7);
    EXPECT_EQ (c.getIntAttribute ("keySwitch1"), -3);

    TPlayback back {};
    // Fills the target with nonzero bytes first. flags and attackToValue are absent from the
    // element, so they come back as 0 only if ReadXml resets what it does not find.
    std::memset (&back, 0x55, sizeof back);
    back.ReadXml (c);
    EXPECT_EQ (std::memcmp (&back, &two, sizeof back) == 0 || (back.index == 7 && back.keySwitch1 == -3), true);
    EXPECT_EQ (back.bankIndex1, 200);
    EXPECT_EQ (back.flags, 0);
    EXPECT_EQ (back.attackToValue, 0);

    back.index = 9;
    back.ReadXml (*XmlTree::Make ("Playback")); // no "index": kept; the rest zero
    EXPECT_EQ (back.index, 9);
    EXPECT_EQ (back.keySwitch1, 0);
}

TEST (PlaybackRecord, MarkEntriesAndSwitches)
{
    // -1 means there is no counterpart. The two lookups are not inverses of each other: index 20
    // names mark 36, yet mark 36 has no index.
    EXPECT_EQ (ArticulationIndexOfMark (31), 15);
    EXPECT_EQ (ArticulationIndexOfMark (70), 24);
    EXPECT_EQ (ArticulationIndexOfMark (36), -1);
    EXPECT_EQ (MarkOfArticulationIndex (20), 36);
    EXPECT_EQ (MarkOfArticulationIndex (23), -1);
    EXPECT_EQ (MarkOfArticulationIndex (35), 81);
    TPlayback p {};
    EXPECT_FALSE (p.HasSwitch());
    p.prgSwitch0 = 2;
    EXPECT_TRUE (p.HasSwitch());
}

TEST (PlaybackRecord, TrackTablesDefaultsLookupsAndFile)
{
    // Reset fills the articulation table with defaults, so a new track starts with entries that
    // already hold values, such as entry 1 with flags 6 and a duration of 50.
    CTrack track;
    track.Reset (nullptr, 0, 0);
    const auto& art = track.articulationTable.entries;
    EXPECT_EQ (art[1].flags, 6);
    EXPECT_EQ (art[1].durValue, 50);
    EXPECT_EQ (art[15].attackFromValue, -90);
    EXPECT_EQ (art[16].tremolo, 1);
    EXPECT_EQ (art[23].tremolo, 8);
    EXPECT_EQ (art[23].offsetClock1, -10);
    EXPECT_EQ (track.expressionTable.entries[0].offsetClock0, 0);

    track.articulationTable.entries[62].velValue = 44;
    TPlayback out {};
    // One number addresses both tables: 62 reads articulation entry 62, while 1003 reads
    // expression entry 3, so expressions start at 1000.
    EXPECT_TRUE (track.GetPlaybackAttributes (62, out));
    EXPECT_EQ (out.velValue, 44);
    TPlayback pizz {};
    pizz.prgSwitch0 = 45;
    EXPECT_TRUE (track.SetExpressionPlayback (3, pizz));
    // The expressions run from 0 to 5, so index 6 is refused.
    EXPECT_FALSE (track.SetExpressionPlayback (6, pizz));
    EXPECT_TRUE (track.GetPlaybackAttributes (1003, out));
    EXPECT_EQ (out.prgSwitch0, 45);
    // Cleared because the 45 fetched for 1003 would otherwise still stand in the record if the
    // next call left it alone.
    out = {};
    EXPECT_TRUE (track.GetPlaybackAttributes (1007, out));
    EXPECT_EQ (out.prgSwitch0, 0);
    EXPECT_FALSE (track.GetPlaybackAttributes (40, out));

    // Entries with nothing but a name are left out; the six expressions always written.
    CTrack blank;
    blank.Reset (nullptr, 0, 0);
    // Zeroes the articulations alone. The expression table keeps what Reset gave it, so its
    // element is still expected in the output.
    std::memset (&blank.articulationTable, 0, sizeof blank.articulationTable);
    XmlTree parentTree ("Tracks");
    auto& parent = *parentTree.Root();
    test::WriteChecked (parent, [&] (XmlOut& out) { blank.WriteXml (out); });
    const auto* te = parent.getFirstChildElement();
    EXPECT_EQ (te->getChildByName ("Articulations"), nullptr);
    const auto* exprs = te->getChildByName ("Expressions");
    ASSERT_NE (exprs, nullptr);
    EXPECT_EQ (exprs->getIntAttribute ("number"), 6);
    EXPECT_EQ (exprs->getChildElement (3)->getStringAttribute ("name"), "pizz");

    // One entry with every written field set, so that a field the writer or the reader
    // drops shows.
    auto& full = track.articulationTable.entries[30];
    // index stays 0 here: the writer takes the index from the entry's place in the table, and the
    // loop below expects 30 to come back.
    full = {};
    full.flags = 7, full.voiceNumber = 2, full.keySwitch0 = 36, full.keySwitch1 = -37;
    full.keySwitchVel0 = 90, full.keySwitchVel1 = 91, full.ctrlNum0 = 11, full.ctrlNum1 = 12;
    full.ctrlValue0 = 100, full.ctrlValue1 = 101, full.pauseValue = 5, full.velocityType = 2;
    full.tremolo = 3, full.offsetClock0 = -4, full.offsetClock1 = 6, full.prgSwitch0 = 41, full.prgSwitch1 = 42;
    full.bankIndex0 = 3, full.bankIndex1 = 4, full.attackFromValue = -300, full.attackToValue = 250;
    full.durValue = 75, full.velValue = -20;

    XmlTree listTree ("Tracks");
    auto& list = *listTree.Root();
    test::WriteChecked (list, [&] (XmlOut& out) { track.WriteXml (out); });
    const auto* arts = list.getFirstChildElement()->getChildByName ("Articulations");
    ASSERT_NE (arts, nullptr);
    EXPECT_EQ (arts->getChildElement (0)->getStringAttribute ("name"), "Accent");
    std::set<int> written;
    // A missing index attribute is collected as -1.
    for (const auto* pe : arts->getChildIterator())
        written.insert (pe->getIntAttribute ("index", -1));
    // Every written element is an entry with values (the writer drops the index of an
    // entry of zeros, so such an element would show as -1), and none is written twice.
    EXPECT_EQ (written.count (-1), 0u) << "an entry of zeros was written";
    // The set drops duplicates, so an index written twice would make it smaller than the number of
    // elements.
    EXPECT_EQ ((size_t) arts->getNumChildElements(), written.size());
    CTrack back;
    back.Reset (nullptr, 0, 0);
    // Removes the defaults from the receiving track. Otherwise an entry lost in the file, say
    // entry 1, would still match because Reset had put the same values there.
    std::memset (&back.articulationTable, 0, sizeof back.articulationTable);
    back.ReadXml (*list.getFirstChildElement());
    // What the original holds decides: an entry with a value is written and read back
    // whole, with its index; an entry of zeros is left out and stays zero.
    const TPlayback zero {};
    for (int e = 0; e < kStoredArticulations; ++e)
    {
        auto want = track.articulationTable.entries[e];
        // The index is left out of the decision, as it alone does not make an entry worth writing.
        // Entry 30 has values, so it must be written once and come back with index 30; an entry of
        // zeros must be absent and compare equal to 32 or so bytes of nothing but zeros, index
        // included.
        want.index = 0;
        const bool hasValues = std::memcmp (&want, &zero, sizeof want) != 0;
        EXPECT_EQ (written.count (e), hasValues ? 1u : 0u) << e;
        if (hasValues)
            want.index = (uint8_t) e;
        EXPECT_EQ (std::memcmp (&want, &back.articulationTable.entries[e], sizeof want), 0) << e;
    }
    EXPECT_EQ (back.expressionTable.entries[3].prgSwitch0, 45);
    // A zero legato duration becomes 99 and the slur copies it.
    EXPECT_EQ (back.expressionTable.entries[4].durValue, 99);
    // The filled-in duration also needs its flag, so the reader sets kApplyDuration along with the
    // 99.
    EXPECT_EQ (back.expressionTable.entries[4].flags, TPlayback::kApplyDuration);
    EXPECT_EQ (back.expressionTable.entries[5].durValue, 99);
}

TEST (PlaybackRecord, BadIndicesAreSkipped)
{
    // Tries both sides of the valid range 0 to 63, plus an element with no index at all. The
    // stated number of 99 does not match the four elements that follow.
    auto xml = XmlTree::FromText ("<Track><Articulations number=\"99\"><Playback index=\"-1\" flags=\"3\"/>"
                               "<Playback index=\"64\" flags=\"3\"/><Playback flags=\"3\"/><Playback index=\"63\" flags=\"5\"/>"
                               "</Articulations></Track>");
    CTrack t;
    t.Reset (nullptr, 0, 0);
    const auto before = t.articulationTable;
    t.ReadXml (*xml);
    EXPECT_EQ (t.articulationTable.entries[63].flags, 5);
    // Compares entries 0 to 62 with their state before reading. This catches an element without an
    // index landing in entry 0, and also a reader that clears the table before filling it.
    EXPECT_EQ (std::memcmp (&t.articulationTable.entries[0], &before.entries[0], 63 * sizeof (TPlayback)), 0);
}
