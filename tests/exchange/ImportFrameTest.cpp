// The entry of the MusicXML import: files refused, archives, the conversion frame, the
// header, credits and part list.

#include "ImportTestSupport.h"

#include "files/ScoreFile.h"
#include "files/ImportServices.h"
#include "items/Lyric.h"
#include "model/Staff.h"
#include "model/Line.h"
#include "model/ModelState.h"
#include "settings/AppearancePrefs.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// The content of a one-part score: the divisions come first, because the note's duration of 1 is
// counted in them. CountScore gives one note for it, which the tests below use to see that a
// document was really read.
const std::string kOneNote = Measure ("1", kDivisions + Note ("C", 4, 1, "quarter"));

TEST_F (ImportTest, RefusedDocumentsGiveUnreadable)
{
    std::string deep = "<score-partwise>";
    for (int i = 0; i < 200; ++i)
        deep += "<a>";
    // The ids P0 to P128 are distinct, so the count is one past the 128 parts the import accepts
    // and no id is repeated.
    std::string manyParts;
    for (int i = 0; i < 129; ++i)
        manyParts += "<score-part id=\"P" + std::to_string (i) + "\"/>";
    struct Case
    {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        { "not XML", "this is not a score" },
        { "truncated", Doc ({ kOneNote }).substr (0, 120) },
        { "wrong root", "<score-timewise><part-list/></score-timewise>" },
        { "part before the part list",
          "<score-partwise><part id=\"P1\">" + kOneNote + "</part><part-list><score-part id=\"P1\"/></part-list></score-partwise>" },
        { "no score-part", "<score-partwise><part-list/><part id=\"P1\">" + kOneNote + "</part></score-partwise>" },
        { "part id not in the list", Doc ({ kOneNote }) + "" },
        { "129 parts", "<score-partwise><part-list>" + manyParts + "</part-list></score-partwise>" },
        { "deep nesting", deep },
    };
    for (const auto& c : cases)
    {
        // The table is const, so the one case that needs an edit works on a copy.
        std::string text = c.text;
        if (std::string (c.what) == "part id not in the list")
        {
            // The search text begins with "<part ", so it passes over the score-part in the list
            // and finds the part itself. The list goes on declaring P1 while the part now claims
            // P9. The 14 is the length of the tag replaced; if Doc wrote that tag differently,
            // find would give npos and replace would throw.
            const auto at = text.find ("<part id=\"P1\">");
            text.replace (at, 14, "<part id=\"P9\">");
        }
        EXPECT_EQ (Import (text), kImportUnreadable) << c.what;
    }
}

TEST_F (ImportTest, EntitiesAreNeitherFetchedNorExpanded)
{
    // The text brings its own XML declaration and DOCTYPE, so the first 38 characters of what Doc
    // returns are cut off before the rest is appended. That number is tied to how Doc begins and
    // has to change with it.
    const std::string text = "<?xml version=\"1.0\"?><!DOCTYPE score-partwise [<!ENTITY t SYSTEM \"file:///etc/passwd\">"
                             "<!ENTITY big \"xxxxxxxxxx\">]>"
                             + Doc ({ kOneNote }, "<work><work-title>&t;&big;</work-title></work>").substr (38);
    // The document must still import: the declarations and the references to them are no reason to
    // refuse it.
    ASSERT_EQ (Import (text), kImportOk);
    // The first check looks for text from the external file, the second for the value declared
    // inside the document. What the title shows in place of the two references is left open.
    const auto title = score->GetTitleBlock (0).GetLine (0);
    EXPECT_FALSE (title.contains ("root:"));
    EXPECT_FALSE (title.contains ("xxxxxxxxxx"));
}

TEST_F (ImportTest, ArchivesOpenThroughTheirManifest)
{
    const auto doc = Doc ({ kOneNote });
    struct Case
    {
        const char* what;
        juce::MemoryBlock zip;
        int result;
    };
    // Each refused case breaks one link in the chain from the archive to its manifest, from the
    // manifest's full-path to an entry, and from that entry to a readable score. The manifest's
    // path is matched with its case, while the name of the element holding full-path does not
    // matter.
    Case cases[] = {
        { "plain", Zip ({ { "META-INF/container.xml", Manifest() }, { "score.xml", doc } }), kImportOk },
        { "first child of any name", Zip ({ { "META-INF/container.xml", Manifest ("other") }, { "score.xml", doc } }),
          kImportOk },
        { "one entry", Zip ({ { "META-INF/container.xml", Manifest() } }), kImportUnreadable },
        { "no manifest", Zip ({ { "a.xml", doc }, { "score.xml", doc } }), kImportUnreadable },
        { "manifest in other case", Zip ({ { "meta-inf/container.xml", Manifest() }, { "score.xml", doc } }),
          kImportUnreadable },
        { "missing rootfile", Zip ({ { "META-INF/container.xml", Manifest ("rootfile", "gone.xml") }, { "score.xml", doc } }),
          kImportUnreadable },
        { "empty full-path", Zip ({ { "META-INF/container.xml", Manifest ("rootfile", "") }, { "score.xml", doc } }),
          kImportUnreadable },
        { "manifest not XML", Zip ({ { "META-INF/container.xml", "{" }, { "score.xml", doc } }), kImportUnreadable },
        { "score not XML", Zip ({ { "META-INF/container.xml", Manifest() }, { "score.xml", "<<" } }), kImportUnreadable },
    };
    for (auto& c : cases)
        EXPECT_EQ (ImportArchive (c.zip), c.result) << c.what;
    // The bytes start with the two letters that open a zip file but have no archive structure
    // behind them. They go to ImportMusicXmlBytes directly, with true in the place where the tests
    // of plain documents pass false.
    const char junk[] = "PK not really an archive";
    score = std::make_unique<CScore>();
    EXPECT_EQ (ImportMusicXmlBytes (*score, junk, sizeof junk, true, "x"), kImportUnreadable);
}

TEST_F (ImportTest, AnEntryAboveTheSizeLimitIsRefusedBeforeItIsRead)
{
    const auto zip = Zip ({ { "META-INF/container.xml", Manifest() }, { "score.xml", Doc ({ kOneNote }) } });
    Exchange().maxEntryBytes = 64; // the manifest fits, the score does not
    EXPECT_EQ (ImportArchive (zip), kImportUnreadable);
    // The same archive opens once the limit is raised, which shows that the entry's size was the
    // only reason for the refusal.
    Exchange().maxEntryBytes = 1 << 20;
    EXPECT_EQ (ImportArchive (zip), kImportOk);
}

TEST_F (ImportTest, TheOpenDispatcherRoutesMusicXmlFilesToTheImporter)
{
    // The dispatcher reaches the importer through an installed hook, so this has to come before
    // the first Open.
    InstallMusicXmlImport();
    const auto folder = juce::File::createTempFile ("mxml");
    folder.createDirectory();
    const auto doc = Doc ({ kOneNote });
    // Both extensions have to lead to the importer as plain documents; the compressed form follows
    // below with its own extension.
    for (const char* name : { "song.xml", "song.musicxml" })
    {
        const auto f = folder.getChildFile (name);
        f.replaceWithText (juce::String::fromUTF8 (doc.data(), (int) doc.size()));
        CScore s;
        EXPECT_EQ (CScoreFile::Open (s, f), kOpenOk) << name;
        EXPECT_EQ (CountScore (s).notes, 1) << name;
    }
    const auto mxl = folder.getChildFile ("song.mxl");
    const auto zip = Zip ({ { "META-INF/container.xml", Manifest() }, { "score.xml", doc } });
    mxl.replaceWithData (zip.getData(), zip.getSize());
    CScore packed;
    EXPECT_EQ (CScoreFile::Open (packed, mxl), kOpenOk);
    // The note count shows that the score came out of the archive, which the result code alone
    // would not prove.
    EXPECT_EQ (CountScore (packed).notes, 1);
    const auto bad = folder.getChildFile ("bad.xml");
    // The extension is accepted but the root element is not, so the refusal comes from the
    // importer, and the dispatcher turns it into the unknown-type result.
    bad.replaceWithText ("<score-timewise/>");
    CScore refused;
    const int result = CScoreFile::Open (refused, bad);
    EXPECT_EQ (result, kOpenUnknownType);
    EXPECT_EQ (OpenErrorMessage (result, bad.getFullPathName()), "Unknown file type");
    // A refused import must leave the caller's score without tracks, not half filled.
    EXPECT_TRUE (refused.GetTracks().IsEmpty());
    folder.deleteRecursively();
    // An empty importer takes the installed one out again for the tests that follow.
    SetMusicXmlImporter ({});
}

// A document saved as UTF-16 carries its byte-order mark; both byte orders read as the
// same score, and damaged UTF-16 is refused.
TEST_F (ImportTest, UnicodeSixteenDocumentsReadInEitherByteOrder)
{
    // The title mixes a character of one UTF-16 unit with one beyond the 16-bit range. The second
    // becomes the surrogate pair D834 DD1E, so the reader has to join two units to get it back.
    const auto doc = Doc ({ kOneNote }, "<work><work-title>\xc3\x89tude \xf0\x9d\x84\x9e</work-title></work>");
    const auto text = juce::String::fromUTF8 (doc.data(), (int) doc.size());
    for (const bool big : { false, true })
    {
        // The mark has the value FEFF: high byte first gives FE FF, low byte first gives FF FE.
        std::string bytes = big ? "\xfe\xff" : "\xff\xfe";
        // The loop runs over units and not characters, so each half of a surrogate pair has its
        // own bytes ordered separately. The pointer leads into storage held by text, which must
        // stay alive and unchanged until the loop ends.
        for (auto* p = text.toUTF16().getAddress(); *p != 0; ++p)
        {
            const auto unit = (uint16_t) *p;
            const char hi = (char) (unit >> 8), lo = (char) (unit & 0xff);
            bytes += big ? std::string { hi, lo } : std::string { lo, hi };
        }
        ASSERT_EQ (Import (bytes), kImportOk) << (big ? "big-endian" : "little-endian");
        EXPECT_EQ (CountScore (*score).notes, 1);
        EXPECT_EQ (score->GetTitleBlock (0).GetLine (0), juce::String::fromUTF8 ("\xc3\x89tude \xf0\x9d\x84\x9e"));
        // A lone surrogate and an odd byte count are not UTF-16.
        auto broken = bytes;
        // Skips the two bytes of the mark and 40 units to reach the high byte of the next one:
        // offset 82 in big-endian text, 83 in little-endian. With DC as its high byte the unit
        // becomes the second half of a surrogate pair with no first half before it.
        broken[2 + 2 * 40 + (big ? 0 : 1)] = (char) 0xdc;
        EXPECT_EQ (Import (broken), kImportUnreadable);
        // Without its last byte the text ends in half a unit.
        EXPECT_EQ (Import (bytes.substr (0, bytes.size() - 1)), kImportUnreadable);
    }
}

// A progress window that checks what the user could reach while it lets messages through.
struct TRecordingProgress : IImportProgress
{
    // The score being imported, not owned. It has to be set before the import starts, or the
    // comparison in Update is made against null.
    CScore* importing = nullptr;
    bool sawImportingShown = false;
    bool spaceSwitched = false; // the automatic spacing preference not as the user set it
    int updates = 0;
    // The zero-based number of the Update call that answers with a cancel; -1 lets the import run
    // to its end.
    int cancelAt = -1;
    juce::StringArray texts;
    void Show (const juce::String& text) override { texts.add (text); }
    bool Update (const juce::String& text, double) override
    {
        texts.add (text);
        // This flag and the next one stay set once raised, so a single bad moment in any of the
        // calls is still seen after the import has finished.
        sawImportingShown = sawImportingShown || Model().shownScore == importing;
        spaceSwitched = spaceSwitched || !Prefs().Space;
        // The count is compared before it is raised: cancelAt 0 stops at the first call and 1 at
        // the second. Since the count starts at 0, -1 is not met. True tells the import to go on.
        return updates++ != cancelAt;
    }
    // Closing is recorded among the texts so that its place in the sequence can be checked as
    // well.
    void Close() override { texts.add ("closed"); }
};

TEST_F (ImportTest, TheProgressSeamSeesNoShownImportAndCancelGivesOne)
{
    // One complete run, then a cancel at the first and at the second update.
    for (int cancelAt : { -1, 0, 1 })
    {
        TRecordingProgress progress;
        progress.cancelAt = cancelAt;
        Exchange().progress = &progress;
        // Update reports a switched preference whenever Space is false, so it has to be true
        // before the import begins.
        Prefs().Space = true;
        score = std::make_unique<CScore>();
        progress.importing = score.get();
        const auto doc = Doc ({ kOneNote });
        const int result = ImportMusicXmlBytes (*score, doc.data(), doc.size(), false, "song");
        // A cancel has a result of its own, different from the one for an unreadable document.
        EXPECT_EQ (result, cancelAt < 0 ? kImportOk : kImportCancelled) << cancelAt;
        EXPECT_FALSE (progress.sawImportingShown);
        EXPECT_FALSE (progress.spaceSwitched) << "the import switches no preference around it";
        EXPECT_TRUE (Prefs().Space) << "on every exit";
        // The last argument of the import, "song", is the name shown in the first text.
        EXPECT_EQ (progress.texts[0], "Converting song");
        // The window must be closed after a cancel too, and nothing may be shown after that.
        EXPECT_EQ (progress.texts[progress.texts.size() - 1], "closed");
        // Only the complete run is sure to pass through these stages; a cancelled one may stop
        // before either.
        if (cancelAt < 0)
            EXPECT_TRUE (progress.texts.contains ("Reading Part 1") && progress.texts.contains ("Formatting Score"));
        // The object is local to this pass of the loop, so the pointer must be cleared before it
        // goes out of scope.
        Exchange().progress = nullptr;
    }
}

TEST_F (ImportTest, LengthsAreConvertedIn32BitFloatingPoint)
{
    // 34 tenths at 6.35 mm per 40 tenths: 254.99999 in double precision, 255 in float.
    ASSERT_EQ (Import (Doc ({ kOneNote }, "<defaults><page-layout><page-width>34</page-width><page-height>1760</page-height>"
                                          "<page-margins><left-margin>80.9</left-margin></page-margins></page-layout>"
                                          "<staff-layout><staff-distance>65</staff-distance></staff-layout></defaults>")),
               kImportOk);
    // 34 x 6.35 / 40 is 5.3975 mm, which at 1200 units to the inch is 255. Cutting the double
    // result to an integer would give 254.
    EXPECT_EQ (score->GetPaper().width, 255);
    // 1760 tenths are 279.4 mm, exactly 11 inches, and 11 x 1200 is 13200.
    EXPECT_EQ (score->GetPaper().height, 13200);
    // The fraction is dropped before the conversion: 80 tenths are 12.7 mm, half an inch, or 600
    // units. The full 80.9 would come to about 606.
    EXPECT_EQ (score->GetPaper().leftMargin, 600) << "80.9 tenths read as 80";
    // The product is about 23.25 and is cut to 23.
    EXPECT_EQ (score->GetTracks()[0].staffSize, 23) << "int(6.35 x 3.1 / 40 / 25.4 x 1200)";
}

TEST_F (ImportTest, CreditsAndIdentificationFillTheTitleBlocks)
{
    // The credit for page two stands first on purpose: if the page were not looked at, it would
    // take the title line before the credit of page one. The others try a centred and a right-hand
    // text at the top, and one at the bottom left.
    const std::string credits =
        "<work><work-title>Work</work-title><work-number>Op. 1</work-number></work>"
        "<identification><creator type=\"composer\">Comp</creator><creator type=\"lyricist\">Lyr</creator>"
        "<rights>(c) Someone</rights></identification>"
        "<credit page=\"2\"><credit-words valign=\"top\" justify=\"center\">Page two</credit-words></credit>"
        "<credit page=\"1\"><credit-words valign=\"top\" justify=\"center\">Title</credit-words>"
        "<credit-words valign=\"top\" halign=\"right\">By credit</credit-words></credit>"
        "<credit><credit-words valign=\"bottom\" halign=\"left\">not placed</credit-words></credit>";
    ASSERT_EQ (Import (Doc ({ kOneNote }, credits)), kImportOk);
    EXPECT_EQ (score->GetTitleBlock (0).GetLine (0), "Title") << "a title credit wins over the work title";
    EXPECT_EQ (score->GetTitleBlock (0).GetLine (1), "Op. 1");
    EXPECT_EQ (score->GetTitleBlock (2).GetLine (0), "Comp");
    EXPECT_EQ (score->GetTitleBlock (2).GetLine (1), "By credit");
    EXPECT_EQ (score->GetTitleBlock (1).GetLine (0), "Lyr");
    EXPECT_EQ (score->GetTitleBlock (3).GetLine (0), "(c) Someone");

    ASSERT_EQ (Import (Doc ({ kOneNote }, "<credit><credit-words valign=\"top\" halign=\"right\">C</credit-words></credit>"
                                          "<movement-title>Move</movement-title>")),
               kImportOk);
    // A right-hand credit at the top does not stay in the composer's block when the header names
    // no composer.
    EXPECT_EQ (score->GetTitleBlock (2).GetLine (0), "") << "no composer creator clears the credit";
    // The movement title fills the title line when there is neither a work title nor a centred
    // credit to take it.
    EXPECT_EQ (score->GetTitleBlock (0).GetLine (0), "Move");
}

TEST_F (ImportTest, CreditsHalfwayDownThePageLandInTheBlocksTheirTypesOrCentringName)
{
    // Title-page texts placed by height in the middle of the page, as other programs write them.
    const std::string credits =
        "<credit><credit-type>page number</credit-type><credit-words valign=\"top\">2</credit-words></credit>"
        "<credit><credit-type>rights</credit-type><credit-words default-x=\"430\" default-y=\"80\" halign=\"center\" "
        "justify=\"right\" valign=\"bottom\">The rights</credit-words></credit>"
        "<credit><credit-type>title</credit-type><credit-words default-x=\"430\" default-y=\"440\" font-size=\"24\" "
        "justify=\"center\" valign=\"middle\">The </credit-words><credit-words>Title</credit-words></credit>"
        "<credit><credit-words default-x=\"430\" default-y=\"360\" font-size=\"14\" halign=\"center\" "
        "valign=\"middle\">A subtitle</credit-words></credit>"
        "<credit><credit-type>foo</credit-type><credit-words justify=\"center\" valign=\"top\">On top</credit-words></credit>"
        "<credit><credit-type>composer</credit-type><credit-words default-x=\"780\" default-y=\"280\" font-size=\"10\" "
        "justify=\"right\" valign=\"middle\">The Composer</credit-words></credit>"
        "<credit><credit-type>lyricist</credit-type><credit-words default-x=\"80\" default-y=\"280\" font-style=\"italic\" "
        "valign=\"middle\">The Lyricist</credit-words></credit>"
        "<credit><credit-type>foo</credit-type><credit-words valign=\"middle\">Of no block</credit-words></credit>";
    ASSERT_EQ (Import (Doc ({ kOneNote }, credits)), kImportOk);
    const auto title = score->GetTitleBlock (0);
    EXPECT_EQ (title.GetLine (0), "On top") << "the alignment rule keeps its line";
    // The second credit-words has no position or alignment of its own, so it continues the first
    // instead of opening a line.
    EXPECT_EQ (title.GetLine (1), "The Title") << "words without a place run on in one line";
    EXPECT_EQ (title.GetLine (2), "A subtitle") << "an untyped centred text joins the title";
    EXPECT_EQ (title.GetLine (3), "");
    EXPECT_EQ (title.fonts[1].size, 24);
    EXPECT_EQ (title.fonts[2].size, 14);
    EXPECT_EQ (score->GetTitleBlock (2).GetLine (0), "The Composer");
    EXPECT_EQ (score->GetTitleBlock (2).fonts[0].size, 10);
    const auto words = score->GetTitleBlock (1);
    EXPECT_EQ (words.GetLine (0), "The Lyricist") << "the page number is no text of the title page";
    EXPECT_EQ (words.GetLine (1), "") << "a credit of an unknown type is placed only by the alignment rule";
    EXPECT_EQ (words.fonts[0].style, TFontDesc::kItalic);
    // The type decides here, although this credit is centred by halign, set right by justify and
    // placed at the bottom.
    EXPECT_EQ (score->GetTitleBlock (3).GetLine (0), "The rights");

    // Beside the header texts: a credit fills the next line and repeats none.
    ASSERT_EQ (Import (Doc ({ kOneNote }, "<identification><creator type=\"composer\">Comp</creator></identification>"
                                          "<credit><credit-type>composer</credit-type><credit-words valign=\"middle\">Comp</credit-words>"
                                          "</credit><credit><credit-type>arranger</credit-type><credit-words valign=\"middle\">"
                                          "Arr</credit-words></credit><credit><credit-type>composer</credit-type><credit-words "
                                          "valign=\"middle\">after Someone</credit-words></credit>")),
               kImportOk);
    EXPECT_EQ (score->GetTitleBlock (2).GetLine (0), "Comp");
    EXPECT_EQ (score->GetTitleBlock (2).GetLine (1), "after Someone");
    EXPECT_EQ (score->GetTitleBlock (2).GetLine (2), "");
    // An arranger shares the block of the lyricist and not that of the composer.
    EXPECT_EQ (score->GetTitleBlock (1).GetLine (0), "Arr");
}

TEST_F (ImportTest, TextsAreCutAtCharacterBoundaries)
{
    juce::String longTitle;
    for (int i = 0; i < 100; ++i)
        longTitle += juce::String::fromUTF8 ("\xc3\xa9"); // 200 bytes of two-byte characters
    const std::string title (longTitle.toRawUTF8());
    ASSERT_EQ (Import (Doc ({ Measure ("1", kDivisions
                                                + "<note><pitch><step>C</step><octave>4</octave></pitch><duration>1</duration>"
                                                  "<type>quarter</type><lyric><text>" + title + "</text></lyric></note>") },
                           "<work><work-title>a" + title + "</work-title></work>")),
               kImportOk);
    const auto line = score->GetTitleBlock (0).GetLine (0);
    EXPECT_TRUE (IsValidUtf8 (line.toRawUTF8(), std::strlen (line.toRawUTF8())));
    // The leading "a" and 63 characters of two bytes come to exactly 127 bytes, so a line of that
    // size can end on a whole character.
    EXPECT_LE ((int) std::strlen (line.toRawUTF8()), 127);
    EXPECT_TRUE (line.endsWith (juce::String::fromUTF8 ("\xc3\xa9")));
    auto lyrics = Items (0, 0, ItemType::kLyric);
    // Exactly one lyric must exist before the first one is taken and cast to its type.
    ASSERT_EQ (lyrics.size(), 1u);
    const auto syllable = static_cast<CLyric*> (lyrics[0])->GetText();
    EXPECT_TRUE (IsValidUtf8 (syllable.toRawUTF8(), std::strlen (syllable.toRawUTF8())));
    // Here no single-byte letter comes first: 15 characters take 30 bytes, and the 31st byte would
    // be half of the next one, so it has to be left off.
    EXPECT_EQ (syllable.length(), 15) << "31 bytes hold 15 whole characters";
}

TEST_F (ImportTest, ThePartListGivesTracksMidiSettingsAndBrackets)
{
    // Group 1 encloses the first two parts and leaves out the third. Group 300 starts and stops
    // with no part in between, so a high number and an empty group must both pass without adding a
    // bracket.
    const std::string list =
        "<part-group number=\"1\" type=\"start\"><group-symbol>bracket</group-symbol></part-group>"
        "<score-part id=\"P1\"><part-name>Flute</part-name><part-abbreviation>Fl.</part-abbreviation>"
        "<midi-instrument id=\"I1\"><midi-channel>10</midi-channel><midi-program>1</midi-program></midi-instrument></score-part>"
        "<score-part id=\"P2\"><part-name>Oboe</part-name>"
        "<midi-instrument id=\"I2\"><midi-channel>0</midi-channel><midi-program>69</midi-program></midi-instrument></score-part>"
        "<part-group number=\"1\" type=\"stop\"/>"
        "<part-group number=\"300\" type=\"start\"/><part-group number=\"300\" type=\"stop\"/>"
        "<score-part id=\"P3\"><part-name>Horn</part-name></score-part>";
    std::string text = "<score-partwise><part-list>" + list + "</part-list>";
    for (int p = 1; p <= 3; ++p)
        text += "<part id=\"P" + std::to_string (p) + "\">" + kOneNote + "</part>";
    ASSERT_EQ (Import (text + "</score-partwise>"), kImportOk);
    ASSERT_EQ (score->GetTracks().Count(), 3);
    EXPECT_EQ (score->GetTracks()[0].GetName(), "Flute");
    EXPECT_EQ (juce::String (score->GetTracks()[0].shortName), "Fl.");
    // The file counts channels and programs from 1 and the track from 0, so channel 10 is stored
    // as 9 and program 69 as 68.
    EXPECT_EQ ((int) score->GetTracks()[0].voices[0].channel, 9);
    // Looking at voice 7 shows that the instrument's program reaches beyond the first voice.
    EXPECT_EQ ((int) score->GetTracks()[0].voices[7].patchId, 0);
    // Channel 0 lies below the file's range; it has to end as 0 and not wrap round to a value
    // below it.
    EXPECT_EQ ((int) score->GetTracks()[1].voices[0].channel, 0);
    EXPECT_EQ ((int) score->GetTracks()[1].voices[0].patchId, 68);
    // Both bits must be clear: the names are stored in the track but not switched on for display.
    EXPECT_EQ (score->GetTracks()[0].displayFlags & (CTrack::kShowName | CTrack::kShowAbbr), 0);
    ASSERT_FALSE (score->GetLines().IsEmpty());
    EXPECT_TRUE (score->GetLines()[0].IsStaffBracketed (0));
    EXPECT_TRUE (score->GetLines()[0].IsStaffBracketed (1));
    EXPECT_FALSE (score->GetLines()[0].IsStaffBracketed (2));
}

// A group number used again after its stop starts a second group: the woodwinds and the
// brass of a score both get their brackets, and the bar lines run through each group that
// asks for it and not from one group into the next.
TEST_F (ImportTest, AGroupNumberUsedAgainBracketsBothGroupsAndJoinsTheirBarLines)
{
    // A null symbol or barline leaves that element out, which is how the stops are written.
    const auto group = [] (const char* type, const char* symbol, const char* barline)
    {
        std::string g = std::string ("<part-group number=\"1\" type=\"") + type + "\">";
        if (symbol != nullptr)
            g += std::string ("<group-symbol>") + symbol + "</group-symbol>";
        if (barline != nullptr)
            g += std::string ("<group-barline>") + barline + "</group-barline>";
        return g + "</part-group>";
    };
    const auto part = [] (int p) { return "<score-part id=\"P" + std::to_string (p) + "\"><part-name>P</part-name></score-part>"; };
    // All three groups carry number 1 and cover parts 1 to 2, 3 to 5 and 6 to 7. The third asks
    // for a brace and no shared bar lines, so the symbol and the bar lines are seen to work
    // independently.
    const std::string list = group ("start", "bracket", "yes") + part (1) + part (2) + group ("stop", nullptr, nullptr)
                             + group ("start", "bracket", "yes") + part (3) + part (4) + part (5)
                             + group ("stop", nullptr, nullptr) + group ("start", "brace", "no") + part (6) + part (7)
                             + group ("stop", nullptr, nullptr);
    std::string text = "<score-partwise><part-list>" + list + "</part-list>";
    for (int p = 1; p <= 7; ++p)
        text += "<part id=\"P" + std::to_string (p) + "\">" + kOneNote + "</part>";
    ASSERT_EQ (Import (text + "</score-partwise>"), kImportOk);
    ASSERT_EQ (score->GetTracks().Count(), 7);
    ASSERT_FALSE (score->GetLines().IsEmpty());
    const auto& line = score->GetLines()[0];
    // Gives the type and span of the first real bracket on a staff, passing over empty slots and
    // placeholders. A staff without one gives 0 and -1, which matches none of the expected pairs.
    const auto bracketAt = [&line] (int staff)
    {
        for (const auto& b : line.GetStaff (staff)->brackets)
            if (b.type != 0 && b.type != TBracket::kPlaceholder)
                return std::make_pair ((int) b.type, (int) b.staffSpan);
        return std::make_pair (0, -1);
    };
    // The span counts the staves below the first one: a group of two parts has 1, the group of
    // three has 2. Type 2 is the bracket and type 1 the brace.
    EXPECT_EQ (bracketAt (0), std::make_pair (2, 1)) << "the first group's bracket stays";
    EXPECT_EQ (bracketAt (2), std::make_pair (2, 2));
    EXPECT_EQ (bracketAt (5), std::make_pair (1, 1));
    // A staff is connected when its bar line runs on to the staff below, so the last staff of a
    // group is false. Staves 0, 2 and 3 are true; 5 and 6 stay false because their group says no.
    const bool joined[7] = { true, false, true, true, false, false, false };
    for (int s = 0; s < 7; ++s)
        EXPECT_EQ (line.GetStaff (s)->IsConnected(), joined[s]) << "staff " << s;
}

TEST_F (ImportTest, SystemsFollowTheBarCountOrThePrints)
{
    // Builds one part of n whole-rest measures, with the divisions in the first measure alone.
    // With printEvery4 set, a new system is asked for at measures 5, 9 and so on; measure 1 is
    // left out, as a system starts there anyway.
    const auto bars = [] (int n, bool printEvery4) {
        std::string m;
        for (int i = 1; i <= n; ++i)
            m += Measure (std::to_string (i), (i == 1 ? kDivisions : std::string())
                                                  + (printEvery4 && i % 4 == 1 && i > 1 ? "<print new-system=\"yes\"/>" : "")
                                                  + "<note><rest/><duration>4</duration><type>whole</type></note>");
        return Doc ({ m });
    };
    ASSERT_EQ (Import (bars (8, false)), kImportOk);
    EXPECT_EQ (score->GetLines().Count(), 1);
    ASSERT_EQ (Import (bars (40, false)), kImportOk);
    EXPECT_GT (score->GetLines().Count(), 1);
    // Every system is filled to its width: none but the last holds a lone bar, and the
    // systems after the first stand at the distance between systems.
    for (int i = 0; i + 1 < score->GetLines().Count(); ++i)
        EXPECT_GT (score->GetLines()[i].numBars, 1) << "system " << i;
    // Forty bars in at most 14 systems means close to three bars in a system on average.
    EXPECT_LT (score->GetLines().Count(), 15);
    for (int i = 1; i < score->GetLines().Count(); ++i)
        if (score->GetLines()[i].firstOnPage == 0)
            EXPECT_EQ (score->GetLines()[i].GetDistance(), score->GetEngraver().systemSpace) << "system " << i;
    ASSERT_EQ (Import (bars (12, true)), kImportOk);
    ASSERT_EQ (score->GetLines().Count(), 3);
    // Bars are counted from 0, so the prints at measures 5 and 9 give first bars 4 and 8.
    EXPECT_EQ (score->GetLines()[1].firstBar, 4);
    EXPECT_EQ (score->GetLines()[2].firstBar, 8);
    EXPECT_EQ (score->GetBars()[11].GetRightType(), 4) << "the last bar ends with a final barline";
}
} // namespace

// What the layout made of a score: measure widths, systems and every item's place.
static std::vector<int> LayoutPrint (CScore& s)
{
    // Everything goes into one flat list in a fixed order: bars, systems, then the items of each
    // track cell by cell. Comparing two lists therefore also catches a missing or an additional
    // bar, system or item, since the lengths or the values after it would differ.
    std::vector<int> out;
    for (auto& bar : s.GetBars())
        out.insert (out.end(), {bar.bcWidth, bar.userWidth});
    for (auto& line : s.GetLines())
        out.insert (out.end(), {line.firstBar, line.numBars, line.GetPageIndex(), line.vOffset});
    for (auto& track : s.GetTracks())
        for (auto& cell : track.Cells())
            for (auto* it = cell.Items().FirstLive(); it != nullptr; it = cell.Items().NextLive (it))
                out.insert (out.end(), {(int) it->type, (int) it->clock, (int) it->slot});
    return out;
}

TEST_F (ImportTest, TheLayoutOfAnImportDoesNotDependOnTheAutomaticSpacingPreference)
{
    // Durations of 1, 1 and 2 fill the first measure and 4 the second, so the layout has unequal
    // notes to space.
    const auto doc = Doc ({Measure ("1", kDivisions + Note ("C", 4, 1, "quarter") + Note ("E", 4, 1, "quarter") +
                                             Note ("G", 4, 2, "half")) +
                           Measure ("2", Note ("D", 5, 4, "whole"))});
    std::vector<int> prints[2];
    for (int on = 0; on < 2; ++on)
    {
        Prefs().Space = on != 0;
        // Each pass starts from a new score, so nothing laid out in the first can carry over into
        // the second.
        CScore s;
        ASSERT_EQ (ImportMusicXmlBytes (s, doc.data(), doc.size(), false, "song"), kImportOk);
        // The import must leave the preference as it found it, whether on or off.
        EXPECT_EQ (Prefs().Space, on != 0);
        prints[on] = LayoutPrint (s);
    }
    // Two empty lists would be equal as well, so the comparison below means something only once
    // there is a layout to compare.
    EXPECT_FALSE (prints[0].empty());
    EXPECT_EQ (prints[0], prints[1]);
    Prefs().Space = true;
}
