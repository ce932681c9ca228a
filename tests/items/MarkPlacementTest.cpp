#include "items/Note.h"
#include "items/Playback.h"
#include "support/FakeItemContext.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace kantorel;

namespace
{
// A one-head quarter note at slot 300 with room for marks behind its head.
struct TMarkedNote
{
    alignas (8) uint8_t bytes[512]{};
    CNote& Make (bool stemUp, int index = 3)
    {
        std::memset (bytes, 0, sizeof (bytes));
        auto& n = *reinterpret_cast<CNote*> (bytes);
        n.Init (144, CRawNote::kFixedPart);
        n.headCount = 1;
        n.Head (0).sPos = 0;
        n.Head (0).pitch = 71;
        n.Head (0).clocks = 480;
        n.SetIndex (index);
        n.stemByte = stemUp ? 1 : 0;
        n.slot = 300;
        n.SetSize (n.ComputeSize());
        return n;
    }
    CNote& Note() { return *reinterpret_cast<CNote*> (bytes); }
    void Append (int kind, bool above, int vOffset)
    {
        TNoteMark m{};
        m.Init (kind, 0);
        m.Set (TNoteMark::kDrawAbove, above);
        m.vOffset = (int16_t) vOffset;
        ASSERT_TRUE (Note().AppendMark (m, (int) sizeof (bytes)));
    }
};

class MarkPlacement : public ::testing::Test
{
protected:
    test::TFakeItemContext ctx;
    TMarkedNote r;
};

constexpr int kAccent = 16;     // rule 1: opposite the stem
constexpr int kMarcato = 21;    // rule 3: above
constexpr int kUpBowBelow = 29; // rule 4: below
constexpr int kTremolo2 = 33;   // rule 2: on the stem side
} // namespace

TEST_F (MarkPlacement, TheSideFollowsTheRuleThenTheOverridesStemRelativePlacementAndTheVoiceSetting)
{
    struct Case
    {
        int kind;
        bool stemUp;
        int override, setting;
        bool stemRelative;
        bool above;
    };
    for (auto c : {
             // By the rule (voice setting 2).
             Case {kAccent, true, 0, 2, false, false}, Case {kAccent, false, 0, 2, false, true},
             Case {kTremolo2, true, 0, 2, false, true}, Case {kMarcato, true, 0, 2, false, true},
             Case {kUpBowBelow, false, 0, 2, false, false},
             // The engraver's override turns the rule round or holds it, whatever the voice says.
             Case {kMarcato, true, 1, 2, false, false}, Case {kMarcato, true, 2, 0, true, true},
             // Stem-relative placement: the rule's side exclusive-or the stem.
             Case {kMarcato, true, 0, 2, true, false}, Case {kMarcato, false, 0, 2, true, true},
             // The voice's setting: 1 against the rule, anything else below.
             Case {kMarcato, true, 0, 1, false, false}, Case {kUpBowBelow, true, 0, 1, false, true},
             Case {kMarcato, true, 0, 0, false, false},
         })
    {
        ctx.markSideOverride = c.override;
        ctx.markSetting.fill (c.setting);
        auto& note = r.Make (c.stemUp);
        TNoteMark mark{};
        mark.Set (TNoteMark::kDrawAbove, !c.above); // whatever the record held before
        note.InitMark (mark, c.kind, 0, 20, c.stemRelative, ctx);
        EXPECT_EQ (mark.kind, c.kind);
        EXPECT_EQ (mark.Has (TNoteMark::kDrawAbove), c.above)
            << "kind " << c.kind << " stemUp " << c.stemUp << " override " << c.override << " setting " << c.setting
            << " stemRelative " << c.stemRelative;
    }
}

TEST_F (MarkPlacement, ArticulationsTakeTheTracksPlaybackRecordAndFermatasAPause)
{
    std::vector<int> asked;
    ctx.markPlayback = [&asked] (int entry, TPlayback& out)
    {
        asked.push_back (entry);
        out.velValue = (int16_t) (100 + entry);
        return true;
    };
    auto& note = r.Make (true);
    TNoteMark accent{}, jazz{}, fermata{}, trill{};
    note.InitMark (accent, kAccent, 0, 20, false, ctx);
    note.InitMark (jazz, 72, 0, 20, false, ctx);
    note.InitMark (fermata, 39, 0, 20, false, ctx);
    note.InitMark (trill, 3, 0, 20, false, ctx);
    EXPECT_EQ (asked, (std::vector<int> {0, 26}));
    EXPECT_EQ (accent.playback.velValue, 100);
    EXPECT_EQ (jazz.playback.velValue, 126);
    EXPECT_EQ (fermata.playback.pauseValue, 10);
    EXPECT_NE (fermata.playback.flags & 0x20, 0);
    EXPECT_EQ (trill.playback.velValue, 0) << "an ornament has no track record";
    EXPECT_FALSE (jazz.Has (TNoteMark::kDrawAbove)) << "jazz marks keep no direction";
}

TEST_F (MarkPlacement, TrillPositionsSetTheirOffsetEndAndSpeed)
{
    struct Case
    {
        int position, index;
        int hOffset, endSlot, clocks;
    };
    for (auto c : {Case {0, 3, 200, 300, 60}, Case {1, 5, 200, 300, 15}, Case {2, 4, 0, 428, 30}})
    {
        auto& note = r.Make (true, c.index);
        TNoteMark mark{};
        note.InitMark (mark, 0, 0, c.position, false, ctx);
        EXPECT_EQ (mark.hOffset, c.hOffset) << c.position;
        EXPECT_EQ (mark.trill.endSlot, c.endSlot) << c.position;
        EXPECT_EQ (mark.trill.clocks, c.clocks) << c.position;
    }
}

TEST_F (MarkPlacement, TremoloStrokesShortenTheHeadsAndPlayTheirStrokesWithoutATrackRecord)
{
    auto& note = r.Make (true);
    TNoteMark mark{};
    note.InitMark (mark, kTremolo2, 0, 34, false, ctx);
    EXPECT_EQ (mark.playback.tremolo, 3);
    EXPECT_EQ (note.Head (0).clocks, 479);

    ctx.markPlayback = [] (int, TPlayback& out)
    {
        out.tremolo = 7;
        return true;
    };
    TNoteMark withRecord{};
    r.Make (true).InitMark (withRecord, kTremolo2, 0, 34, false, ctx);
    EXPECT_EQ (withRecord.playback.tremolo, 7) << "the track's record stands";
}

TEST_F (MarkPlacement, ANewMarkStacksClearOfTheMarksOnItsSide)
{
    // Above: past the top of the highest mark above (offset + 150, + 50 for a trill).
    r.Make (false);
    r.Append (kMarcato, true, 0);
    r.Append (0, true, 100);
    r.Append (31, true, 900); // arpeggios and tremolos are not in the way
    TNoteMark above{};
    r.Note().InitMark (above, kMarcato, 0, 20, false, ctx);
    EXPECT_TRUE (above.Has (TNoteMark::kDrawAbove));
    EXPECT_EQ (above.vOffset, 300);

    // Below: 150 further when it would not lie below the lowest mark there.
    r.Make (false);
    r.Append (kUpBowBelow, false, 0);
    TNoteMark below{};
    r.Note().InitMark (below, kUpBowBelow, 0, 20, false, ctx);
    EXPECT_EQ (below.vOffset, 150);

    // Nothing on its side: it stays.
    r.Make (false);
    r.Append (kUpBowBelow, false, 0);
    TNoteMark alone{};
    r.Note().InitMark (alone, kMarcato, 0, 20, false, ctx);
    EXPECT_EQ (alone.vOffset, 0);

    // Fingerings stack on each other only.
    r.Make (false);
    r.Append (kMarcato, true, 0);
    r.Append (100, true, -40);
    TNoteMark finger{};
    r.Note().InitMark (finger, 230, 2, 20, false, ctx);
    EXPECT_EQ (finger.kind, 102);
    EXPECT_EQ (finger.vOffset, -190);

    // An arpeggio goes left of the note and is not stacked.
    r.Make (false);
    r.Append (kMarcato, true, 0);
    TNoteMark arpeggio{};
    r.Note().InitMark (arpeggio, 31, 0, 31, false, ctx);
    EXPECT_EQ (arpeggio.hOffset, -100);
    EXPECT_EQ (arpeggio.vOffset, 0);
}
