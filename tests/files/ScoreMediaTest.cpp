/*
 * Checks what a score file keeps besides its notes: output devices and their definitions, a video
 * path, pictures, hit points and an audio graph. A typical test builds a score or takes the
 * devices fixture, saves or edits it, opens the result in a fresh score and compares. Device and
 * video lookups go through replaceable global functions, which a test sets before opening because
 * the reader calls on them during the open. Shared settings such as the default device are global
 * too, so their values decide what an open gives. The last test feeds hand-made image bytes
 * straight to the picture decoder.
 */
#include "files/OpenResult.h"
#include "files/ScoreFile.h"
#include "items/Expression.h"
#include "items/GraphicImage.h"
#include "items/HitPoint.h"
#include "items/ItemTypes.h"
#include "model/Score.h"
#include "files/PlaybackServices.h"
#include "settings/AppearancePrefs.h"
#include "support/TestData.h"
#include "util/Xml.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <cstring>

using namespace kantorel;

namespace
{
// Gives each test an empty directory of its own and a log of the videos that the reader asked to
// open. No real player is involved: the replaced function only notes the path, so a test can tell
// "not asked" from "asked once".
struct MediaTest : ::testing::Test
{
    // Serves only to pick an unused path in the system's temporary folder; SetUp makes a directory
    // there, not a file.
    juce::TemporaryFile tempDir;
    juce::File dir;
    juce::StringArray opened;

    void SetUp() override
    {
        Files().showMessage = [] (const juce::String&, const juce::String&) {};
        // Answers true so that the reader goes on as if the video had opened. The function holds a
        // pointer to this fixture object, so it must be installed anew for every test, before the
        // first open.
        PlaybackServices().openVideo = [this] (const juce::File& f) { opened.add (f.getFullPathName()); return true; };
        dir = tempDir.getFile();
        // A fatal failure here makes gtest skip the test body, so no test runs without its
        // directory.
        ASSERT_TRUE (dir.createDirectory());
    }
    // Removing the directory with its contents lets tests use fixed names such as "first.kntx"
    // without meeting files from another test.
    void TearDown() override { dir.deleteRecursively(); }
    juce::File Save (CScore& score, const juce::String& name)
    {
        // EXPECT is used because gtest's ASSERT macros need a function that returns void. After a
        // failed save the caller still gets the file name and goes on, so a later failure to open
        // it may be only a consequence.
        const auto f = dir.getChildFile (name);
        EXPECT_TRUE (CScoreFile::SaveXml (score, f.getFullPathName()).wasOk()) << Files().lastError;
        return f;
    }
    // Hands back the parsed tree for looking at the written elements directly. Callers keep the
    // result in a local variable while they use child pointers taken from it.
    static XmlTreePtr Root (const juce::File& f)
    {
        juce::String text;
        EXPECT_EQ (ReadScoreFileText (f, text), kOpenOk);
        return XmlTree::FromText (text);
    }
};

// Room for one score item, built in place from its type code instead of by a constructor of T. The
// code and T are given separately and nothing compares them, so the caller must pass the code that
// belongs to T.
template <typename T>
struct Record
{
    alignas (8) uint8_t bytes[512] {};
    // The buffer's size goes along with the pointer because the item's real size depends on the
    // code. The buffer is zeroed before this call, so bytes that the construction leaves alone are
    // 0.
    explicit Record (int code) { ConstructItemByType (code, reinterpret_cast<CScoreItem*> (bytes), (int) sizeof bytes); }
    T* operator->() { return reinterpret_cast<T*> (bytes); }
    T& operator*() { return *reinterpret_cast<T*> (bytes); }
};

// Sets one pixel per column, at row x % 3: (0,0), (1,1), (2,2) and (3,0). A test that reads a
// colour back must use one of these positions.
juce::Image Checker (juce::Colour c)
{
    // The final true clears the image, so pixels that the loop does not set are transparent rather
    // than undefined.
    juce::Image image (juce::Image::ARGB, 4, 3, true);
    for (int x = 0; x < 4; ++x)
        image.setPixelAt (x, x % 3, c);
    return image;
}
} // namespace

TEST_F (MediaTest, DevicesAreStoredByNameAndMappedOnReading)
{
    // The lookup answers with a port number, or -1 for a name that this computer does not have.
    PlaybackServices().findMidiOutput = [] (const juce::String& name) { return name == "Synth A" ? 5 : -1; };
    // The default differs from 5 and from 7, so each result below shows which rule produced it: 5
    // is found by name, 7 is kept, 1 would be the default.
    Prefs().DefaultDevice = 1;
    CScore score;
    ASSERT_EQ (CScoreFile::Open (score, test::fixture ("files/devices.kxml")), kOpenOk) << Files().lastError;
    EXPECT_EQ ((int) score.GetTracks()[0].voices[0].deviceId, 5);
    EXPECT_EQ ((int) score.GetTracks()[0].voices[7].deviceId, 5);
    EXPECT_EQ ((int) score.GetTracks()[1].voices[0].deviceId, 5);
    EXPECT_EQ ((int) score.GetTracks()[2].voices[0].deviceId, 7); // no entry: kept
    // No definitions apply to port 5 here: a voice whose definition is not found takes
    // the first.
    EXPECT_EQ ((int) score.GetTracks()[0].voices[0].libraryIndex, 0);
    EXPECT_EQ ((int) score.GetTracks()[0].voices[1].libraryIndex, 0);

    // A name found nowhere goes to the default device of the preferences.
    PlaybackServices().findMidiOutput = [] (const juce::String&) { return -1; };
    // A second score reads the same file, so the only thing that has changed is the lookup's
    // answer.
    CScore other;
    ASSERT_EQ (CScoreFile::Open (other, test::fixture ("files/devices.kxml")), kOpenOk);
    EXPECT_EQ ((int) other.GetTracks()[0].voices[0].deviceId, 1);
    EXPECT_EQ ((int) other.GetTracks()[2].voices[0].deviceId, 7);
    // The preferences are shared by the whole test program, so the value must not reach the tests
    // that follow.
    Prefs().DefaultDevice = 0;
}

TEST_F (MediaTest, ATrackWithoutAPortStaysWithoutOneWhenReopened)
{
    // Opened elsewhere, saved, reopened here: the port names are not found, so ports go to
    // the default device, but a track that had no port has none to look up.
    PlaybackServices().findMidiOutput = [] (const juce::String&) { return -1; };
    Prefs().DefaultDevice = 1;
    CScore score;
    ASSERT_TRUE (score.InitNew (2, 1, false));
    score.GetTracks()[0].SetOutputDevice (-1);
    // This track is the counterpart: its port 3 has to become 1 below, which proves that remapping
    // did run while the first track stayed at -1.
    score.GetTracks()[1].SetOutputDevice (3);
    const auto first = Save (score, "first.kntx");
    CScore reopened;
    ASSERT_EQ (CScoreFile::Open (reopened, first), kOpenOk) << Files().lastError;
    EXPECT_EQ ((int) reopened.GetTracks()[0].voices[0].deviceId, -1);
    EXPECT_EQ ((int) reopened.GetTracks()[1].voices[0].deviceId, 1);
    Prefs().DefaultDevice = 0;
}

TEST_F (MediaTest, VoicesFindTheirDefinitionsByNameOnThePresentPort)
{
    // The file lists "Piano" and "Strings" for the stored port 3; port 5 of this computer
    // has them in another order behind a third one.
    PlaybackServices().findMidiOutput = [] (const juce::String& name) { return name == "Synth A" ? 5 : -1; };
    const juce::StringArray present {"Organ", "Strings", "Piano"};
    // Keeps its own copy of the list. StringArray::indexOf gives -1 for a missing name, which is
    // also this lookup's answer for "not found".
    PlaybackServices().findDefinition = [present] (int port, const juce::String& name)
    { return port == 5 ? present.indexOf (name) : -1; };
    CScore score;
    ASSERT_EQ (CScoreFile::Open (score, test::fixture ("files/devices.kxml")), kOpenOk) << Files().lastError;
    // An index is turned into a name by the file's list and back into an index by the present one.
    // Voice 1 of track 0 stores 0, "Piano" in the file, which is third here, so it gets 2. Voice 0
    // ends at its stored 1 because "Strings" is second in both lists, so the rows that expect 2
    // are the ones that show a change.
    const struct
    {
        int track, voice, index;
    } cases[] = {
        {0, 0, 1}, // stored index 1, "Strings"
        {0, 1, 2}, // stored index 0, "Piano"
        {1, 0, 2}, // a track without voices of its own: index 0, "Piano"
        {2, 0, 0}, // device 7 has no entry: kept
    };
    for (const auto& c : cases)
        EXPECT_EQ ((int) score.GetTracks()[c.track].voices[(size_t) c.voice].libraryIndex, c.index)
            << "track " << c.track << " voice " << c.voice;

    // A file that lists no definitions for the device (older files) keeps the indexes.
    const auto text = test::fixture ("files/devices.kxml").loadFileAsString();
    const auto withoutLibraries = text.replace ("<Library name=\"Piano\"/><Library name=\"Strings\"/>", "");
    // A replace that finds nothing returns the text as it was. Without this check a reworded
    // fixture would leave the definitions in, and the test would no longer cover older files.
    ASSERT_NE (withoutLibraries, text);
    const auto older = dir.getChildFile ("older.kxml");
    ASSERT_TRUE (older.replaceWithText (withoutLibraries));
    CScore old;
    ASSERT_EQ (CScoreFile::Open (old, older), kOpenOk) << Files().lastError;
    // With names listed but not found, as in the first device test, this voice falls to 0. Here
    // there are no names to look for, so its stored 1 stays.
    EXPECT_EQ ((int) old.GetTracks()[0].voices[0].libraryIndex, 1);
    EXPECT_EQ ((int) old.GetTracks()[0].voices[1].libraryIndex, 0);
}

TEST_F (MediaTest, DevicesListTheDefinitionsOfTheirPort)
{
    PlaybackServices().portName = [] (int d) { return "Port " + juce::String (d); };
    // Port 4 has two definitions and every other port none, so a list written under the wrong
    // device would show up.
    PlaybackServices().countDefinitions = [] (int port) { return port == 4 ? 2 : 0; };
    PlaybackServices().definitionName = [] (int port, int n) { return "Def " + juce::String (port) + "." + juce::String (n); };
    CScore score;
    ASSERT_TRUE (score.InitNew (2, 1, false));
    score.GetTracks()[0].SetOutputDevice (4);
    score.GetTracks()[1].SetOutputDevice (2);
    auto root = Root (Save (score, "definitions.kntx"));
    const auto* devices = root->getChildByName ("Devices");
    ASSERT_NE (devices, nullptr);
    ASSERT_EQ (devices->getNumChildElements(), 2);
    const auto* first = devices->getChildElement (0);
    ASSERT_EQ (first->getNumChildElements(), 2);
    EXPECT_EQ (first->getChildElement (0)->getTagName(), "Library");
    EXPECT_EQ (first->getChildElement (0)->getStringAttribute ("name"), "Def 4.0");
    EXPECT_EQ (first->getChildElement (1)->getStringAttribute ("name"), "Def 4.1");
    // Port 2 still gets its element; it merely has no children.
    EXPECT_EQ (devices->getChildElement (1)->getNumChildElements(), 0);
}

TEST_F (MediaTest, OneDeviceElementPerDeviceInFirstUse)
{
    PlaybackServices().portName = [] (int d) { return "Port " + juce::String (d); };
    CScore score;
    ASSERT_TRUE (score.InitNew (3, 2, false));
    // The ports in track order are 4, 2, 4. The third track shares the first one's element, so two
    // elements are expected, with IDs 4 and 2. Sorting by number would give 2 first and fail.
    score.GetTracks()[0].SetOutputDevice (4);
    score.GetTracks()[1].SetOutputDevice (2);
    score.GetTracks()[2].SetOutputDevice (4);
    auto root = Root (Save (score, "d.kntx"));
    const auto* devices = root->getChildByName ("Devices");
    ASSERT_NE (devices, nullptr);
    EXPECT_EQ (devices->getIntAttribute ("numItems"), 2);
    ASSERT_EQ (devices->getNumChildElements(), 2);
    EXPECT_EQ (devices->getChildElement (0)->getStringAttribute ("Name"), "Port 4");
    EXPECT_EQ (devices->getChildElement (0)->getIntAttribute ("ID"), 4);
    EXPECT_EQ (devices->getChildElement (0)->getNumChildElements(), 0); // no definitions to list
    EXPECT_EQ (devices->getChildElement (1)->getIntAttribute ("ID"), 2);
    // "AudioEngine" is always the last child.
    EXPECT_EQ (root->getChildElement (root->getNumChildElements() - 1)->getTagName(), "AudioEngine");
}

TEST_F (MediaTest, FixtureListsAndTheKeptGraph)
{
    CScore score;
    ASSERT_EQ (CScoreFile::Open (score, test::fixture ("files/devices.kxml")), kOpenOk) << Files().lastError;
    EXPECT_TRUE (opened.isEmpty()); // a URL is never opened
    EXPECT_EQ (GetVideoVolume(), 40);
    EXPECT_TRUE (score.GetImages().empty()); // sizes that the text cannot hold, bad characters
    ASSERT_EQ (score.GetHitPoints().size(), 1u);
    EXPECT_EQ (score.GetHitPoints()[0].GetText(), "Door");
    EXPECT_DOUBLE_EQ (score.GetHitPoints()[0].GetVideoPosition(), 1500.25);
    ASSERT_EQ (score.GetGroupNames().size(), 1u); // the second is beyond "numItems"
    EXPECT_EQ (score.GetGroupNames()[0].name, "Winds");

    const auto saved = Save (score, "kept.kntx");
    auto root = Root (saved);
    const auto* graph = root->getChildByName ("AudioEngine");
    ASSERT_NE (graph, nullptr);
    auto original = XmlTree::FromText (test::fixture ("files/devices.kxml").loadFileAsString());
    // The graph has passed through an open and a save by now, and must still equal the one in the
    // fixture.
    EXPECT_TRUE (graph->isEquivalentTo (original->getChildByName ("AudioEngine"), false));

    // Reading the saved file maps device 7 by its (empty) name to the default device;
    // from then on a save and an open give the same text.
    CScore back;
    ASSERT_EQ (CScoreFile::Open (back, saved), kOpenOk);
    const auto again = Save (back, "again.kntx");
    CScore third;
    ASSERT_EQ (CScoreFile::Open (third, again), kOpenOk);
    // The first saved file cannot serve for this comparison, since opening it changes a device.
    // The text saved after that change is compared with the text from one further open and save.
    EXPECT_EQ (Root (Save (third, "third.kntx"))->toString(), Root (again)->toString());
}

TEST_F (MediaTest, VideoPathMustBeAnExistingLocalFile)
{
    const auto film = dir.getChildFile ("film.mp4");
    film.replaceWithText ("not really a film");
    // In order: a full path to an existing file, the same path as a URL, a directory, a file that
    // does not exist, and a bare name without its directory. Only the first may be opened.
    const juce::String paths[] = { film.getFullPathName(), "file://" + film.getFullPathName(), dir.getFullPathName(),
                                   dir.getChildFile ("missing.mp4").getFullPathName(), "film.mp4" };
    for (const auto& path : paths)
    {
        SCOPED_TRACE (path);
        // The log lives as long as the fixture, so without this a count would include the earlier
        // paths.
        opened.clear();
        auto root = XmlTree::FromText (test::fixture ("files/devices.kxml").loadFileAsString());
        root->getChildByName ("Video")->setAttribute ("path", path);
        const auto f = dir.getChildFile ("v.kxml");
        f.replaceWithText (root->toString());
        CScore score;
        // A path that is refused is not an error: the score opens normally in all five cases, only
        // without its video.
        ASSERT_EQ (CScoreFile::Open (score, f), kOpenOk);
        EXPECT_EQ (opened.size(), path == film.getFullPathName() ? 1 : 0);
    }
}

TEST_F (MediaTest, AFailedOpenClosesTheVideoItOpened)
{
    const auto film = dir.getChildFile ("film.mp4");
    film.replaceWithText ("frames");
    auto root = XmlTree::FromText (test::fixture ("files/devices.kxml").loadFileAsString());
    root->getChildByName ("Video")->setAttribute ("path", film.getFullPathName());
    // A page that claims systems the score does not have.
    root->getChildByName ("Pages")->getChildElement (0)->setAttribute ("numLines", 7);
    const auto f = dir.getChildFile ("bad.kxml");
    f.replaceWithText (root->toString());
    CScore score;
    EXPECT_EQ (CScoreFile::Open (score, f), kOpenDamaged) << Files().lastError;
    // The count of 1 shows that the video had been opened before the damage was noticed. Without
    // it, the empty path checked next could simply mean that the reader never got to the video.
    EXPECT_EQ (opened.size(), 1);
    EXPECT_TRUE (GetVideoPath().isEmpty());
    // A failed open leaves an empty score, not the tracks read up to the point of failure.
    EXPECT_TRUE (score.GetTracks().IsEmpty());
}

TEST_F (MediaTest, UsedPicturesSurviveAndUnusedOnesAreDropped)
{
    CScore score;
    ASSERT_TRUE (score.InitNew (2, 2, false));
    // Both pictures are in the score's list, but only number 7 will have an item that refers to
    // it. That reference, not the presence in the list, decides what is saved.
    std::vector<TImageEntry> pictures { { Checker (juce::Colours::red), 7 }, { Checker (juce::Colours::blue), 9 } };
    score.ExchangeImages (pictures);
    Record<CGraphicImage> picture (CGraphicImage::kCode);
    picture->uniqueID = 7;
    ASSERT_NE (score.GetTracks()[1].Cells()[1].AddItem (*picture), nullptr);
    EXPECT_TRUE (score.IsImageUsed (7));
    EXPECT_FALSE (score.IsImageUsed (9));

    const auto f = Save (score, "pictures.kntx");
    auto root = Root (f);
    const auto* images = root->getChildByName ("Images");
    ASSERT_NE (images, nullptr);
    EXPECT_EQ (images->getIntAttribute ("numItems"), 1);

    CScore back;
    ASSERT_EQ (CScoreFile::Open (back, f), kOpenOk);
    ASSERT_EQ (back.GetImages().size(), 1u);
    // The number must come back unchanged, because the item in the cell finds its picture by it.
    EXPECT_EQ (back.GetImages()[0].uniqueId, 7);
    // Column 2, row 2 is one of the pixels that Checker colours, so this looks at picture content
    // and not at the cleared background.
    EXPECT_EQ (back.GetImages()[0].image.getPixelAt (2, 2), juce::Colours::red);
    EXPECT_EQ (back.GetImages()[0].image.getWidth(), 4);

    // In the new-score preview no picture is read and no video opened.
    Files().previewOpen = true;
    // The same file gave one picture a moment ago, so an empty list here can only come from the
    // preview flag.
    CScore preview;
    ASSERT_EQ (CScoreFile::Open (preview, f), kOpenOk);
    EXPECT_TRUE (preview.GetImages().empty());
}

TEST_F (MediaTest, PreviewRemapsNoDevices)
{
    PlaybackServices().findMidiOutput = [] (const juce::String&) { return 5; };
    Files().previewOpen = true;
    CScore score;
    ASSERT_EQ (CScoreFile::Open (score, test::fixture ("files/devices.kxml")), kOpenOk);
    // The lookup would answer 5 to any name at all. The stored 3 is still there, so a preview
    // leaves the file's numbers as they are.
    EXPECT_EQ ((int) score.GetTracks()[0].voices[0].deviceId, 3);
    EXPECT_TRUE (opened.isEmpty());
}

TEST_F (MediaTest, BlockTextChecksItsSizeBeforeAllocating)
{
    // The space ends the \x80 escape; directly after it, "abc" would be read as further hex
    // digits. The length is given because the bytes are data, not a string.
    juce::MemoryBlock bytes ("\x01\xff\x80 abc", 7);
    const auto text = bytes.toBase64Encoding();
    juce::MemoryBlock back;
    ASSERT_TRUE (DecodeBase64Block (text, back));
    EXPECT_EQ (back, bytes);
    // The form is a decimal byte count, a dot, then six bits per character, so 2 bytes need
    // exactly 3 characters: "2.AB" is too short and "2.ABCDEFG" too long. "3.A B." and the last
    // entry have the right length, 4 and 2, but hold a character outside the alphabet. The others
    // lack a part of the form or give a negative or far too large count.
    for (const char* bad : { "", ".", "7", "7.", "-1.A", "99999999999.AB", "2.ABCDEFG", "2.AB", "3.A B.", "1.A\xc3\xa9" })
    {
        SCOPED_TRACE (bad);
        EXPECT_FALSE (DecodeBase64Block (juce::String::fromUTF8 (bad), back));
        // The block still holds the 7 decoded bytes when the loop starts, so a failing call has to
        // empty it and not just leave it untouched.
        EXPECT_EQ (back.getSize(), 0u);
    }
}

TEST_F (MediaTest, CellHitPointsAndScoreWideExpressionsMoveOut)
{
    CScore score;
    ASSERT_TRUE (score.InitNew (2, 2, false));
    // The item is placed in a cell here, but after saving and opening it is expected in the
    // score's own list, with a time in place of a cell and clock.
    Record<CHitPoint> hit (CHitPoint::kCode);
    hit->clock = 960;
    ASSERT_NE (score.GetTracks()[0].Cells()[1].AddItem (*hit), nullptr);
    Record<CExpression> expr (CExpression::kType);
    // Kind 1 applies to the whole score and moves from the cell to its bar; the kind 2 expression
    // below is the one that must stay.
    expr->SetKind (1);
    expr->clock = 480;
    ASSERT_NE (score.GetTracks()[1].Cells()[0].AddItem (*expr), nullptr);
    Record<CExpression> plain (CExpression::kType);
    plain->SetKind (2);
    ASSERT_NE (score.GetTracks()[1].Cells()[0].AddItem (*plain), nullptr);

    const auto f = Save (score, "moves.kntx");
    CScore back;
    ASSERT_EQ (CScoreFile::Open (back, f), kOpenOk) << Files().lastError;
    ASSERT_EQ (back.GetHitPoints().size(), 1u);
    EXPECT_EQ (back.GetHitPoints()[0].GetText(), "Hit 1");
    // 4/4 at the default tempo: measure 1 starts after 4 beats, clock 960 two beats later.
    EXPECT_NEAR (back.GetHitPoints()[0].GetVideoPosition(), back.ClockToTime (1, 0) + 2 * (back.ClockToTime (0, 480)), 0.01);
    // The comparison above would also hold if every time came out as 0; this rules that out.
    EXPECT_GT (back.GetHitPoints()[0].GetVideoPosition(), 0.0);
    // A null item means "start from the beginning". Each search below sets it back to null first,
    // since otherwise it would go on from the item last found.
    CBarItem* item = nullptr;
    EXPECT_FALSE (back.GetTracks()[0].Cells()[1].NextItemOfTypeAnyVoice (item, CHitPoint::kCode));
    item = nullptr;
    int inCell = 0;
    // Each call takes the item found before and moves on to the next, until it returns false.
    while (back.GetTracks()[1].Cells()[0].NextItemOfTypeAnyVoice (item, CExpression::kType))
        ++inCell;
    EXPECT_EQ (inCell, 1); // the kind-2 expression stays
    item = nullptr;
    ASSERT_TRUE (back.GetBars()[0].NextItem (item, CExpression::kType));
    EXPECT_EQ (item->GetClock(), 480);
    EXPECT_FALSE (item->IsDeleted());

    // Saved again, the hit point is in the document's list and reads back the same.
    CScore third;
    // This time the hit point is written from the list and not from a cell, so the other way
    // through the writer is covered as well.
    ASSERT_EQ (CScoreFile::Open (third, Save (back, "moves2.kntx")), kOpenOk);
    ASSERT_EQ (third.GetHitPoints().size(), 1u);
    EXPECT_EQ (third.GetHitPoints()[0].GetText(), "Hit 1");
}

namespace
{
// Leaves a pattern in the stack below the caller, where the reader's records will lie.
[[gnu::noinline]] void DirtyStack()
{
    // Nothing reads the array, so without volatile the compiler could drop the writes. The
    // function must not be inlined either: its frame has to be gone again when the caller opens
    // the file, so that the reader's frames lie over the pattern.
    volatile uint8_t junk[64 * 1024];
    for (auto& b : junk)
        b = 0xa5;
}

// Builds the text of a very small score: one track, page, system and bar. The counts are fixed, so
// the first argument must hold exactly one Track element; the second is put in after the systems,
// for further lists.
juce::String OneTrackScore (const juce::String& tracks, const juce::String& rest)
{
    return "<?xml version=\"1.0\"?>\n<Score numTracks=\"1\" numPages=\"1\" numLines=\"1\" numBars=\"1\"><Tracks>" + tracks
           + "</Tracks><Pages><Page topLine=\"0\" numLines=\"1\"/></Pages><Systems><System firstBar=\"0\" numBars=\"1\" "
             "numPhysicalBars=\"1\" pageNumber=\"0\" numStaves=\"1\"/></Systems>"
           + rest + "</Score>";
}
} // namespace

TEST_F (MediaTest, HitPointsWithoutAFontGetTheDefaultsOfTheirKind)
{
    // A hit point read into a record left as the stack had it took its size and font from
    // whatever lay there.
    const auto f = dir.getChildFile ("hit.kxml");
    ASSERT_TRUE (f.replaceWithText (OneTrackScore ("<Track name=\"A\"/>", "<HitPoints numItems=\"1\"><Hit Text=\"Door\"/></HitPoints>")));
    // Has to come right before the open, as other calls in between could overwrite the pattern.
    DirtyStack();
    CScore score;
    ASSERT_EQ (CScoreFile::Open (score, f), kOpenOk) << Files().lastError;
    ASSERT_EQ (score.GetHitPoints().size(), 1u);
    const auto& hit = score.GetHitPoints()[0];
    // Built by type code and otherwise untouched, this item is the measure for the defaults, so
    // the test needs no fixed numbers for size or font.
    Record<CHitPoint> fresh (CHitPoint::kCode);
    EXPECT_EQ (hit.GetSize(), fresh->GetSize());
    EXPECT_TRUE (hit.font == fresh->font);
    // Compares raw bytes, so one stray byte of the stack pattern in the enclosure is enough to
    // fail.
    EXPECT_EQ (std::memcmp (&hit.enclosure, &fresh->enclosure, sizeof hit.enclosure), 0);
    EXPECT_EQ (hit.GetText(), "Door");
}

TEST_F (MediaTest, VoicesPlayOnTheDeviceOfTheFirstVoice)
{
    // Voices that name other devices than the first voice's: the device list and the
    // remapping follow the first voice, so all voices take its device and a saved score
    // reads back as it was.
    PlaybackServices().portName = [] (int d) { return "Port " + juce::String (d); };
    // The reverse of portName: "Port 4" without its first 5 characters is "4", which gives port 4.
    // Ports thus keep their numbers through a save and an open, and any difference comes from how
    // voices are handled.
    PlaybackServices().findMidiOutput = [] (const juce::String& name) {
        return name.startsWith ("Port ") ? name.substring (5).getIntValue() : -1;
    };
    const auto f = dir.getChildFile ("voices.kxml");
    // The track says 3, its voices say 4, 3 and nothing. The first voice decides, so the expected
    // device is 4 throughout, also for the voice without a device and for those the file does not
    // list.
    ASSERT_TRUE (f.replaceWithText (OneTrackScore (
        "<Track name=\"A\" deviceId=\"3\"><Voices number=\"3\"><Voice deviceId=\"4\"/><Voice deviceId=\"3\"/><Voice/></Voices></Track>", "")));
    CScore score;
    ASSERT_EQ (CScoreFile::Open (score, f), kOpenOk) << Files().lastError;
    for (const auto& v : score.GetTracks()[0].voices)
        EXPECT_EQ ((int) v.deviceId, 4);
    const auto first = Save (score, "first.kntx");
    CScore back;
    ASSERT_EQ (CScoreFile::Open (back, first), kOpenOk) << Files().lastError;
    for (const auto& v : back.GetTracks()[0].voices)
        EXPECT_EQ ((int) v.deviceId, 4);
    juce::MemoryBlock a, b;
    ASSERT_TRUE (first.loadFileAsData (a));
    ASSERT_TRUE (Save (back, "second.kntx").loadFileAsData (b));
    // Compares the files byte by byte, which is stricter than comparing parsed text: a second save
    // may change nothing at all.
    EXPECT_TRUE (a == b);
}

TEST_F (MediaTest, PicturesBeyondThePixelLimitAreNotDecoded)
{
    // A GIF decodes to the size of its first frame, not of its screen; a PNG header may
    // announce sizes whose product overflows. The decoders never see them.
    const auto gif = [] (int frameW, int frameH, bool control, char codeSize = 2) {
        juce::MemoryOutputStream out;
        out.write ("GIF89a", 6);
        // The screen stays 2 by 2 whatever the frame's size, so a check that looked only at the
        // screen would let the large frames through.
        out.writeShort (2), out.writeShort (2);
        out.writeByte ((char) 0x80), out.writeByte (0), out.writeByte (0);
        // The length is spelled out because the literal contains zero bytes, at which a plain
        // string would end.
        out.write ("\xff\x00\x00\x00\x00\xff", 6); // two palette entries
        // The optional block pushes the frame's header 8 bytes further on. A size check that read
        // at a fixed offset would miss it, so both layouts are tried.
        if (control)
            out.write ("!\xf9\x04\x01\x00\x00\x00\x00", 8); // graphic control, then the end of its blocks
        out.writeByte (',');
        // 60000 does not fit a signed short and becomes -5536, but the 16 bits written are the
        // same, and GIF sizes are unsigned.
        out.writeShort (0), out.writeShort (0), out.writeShort ((short) frameW), out.writeShort ((short) frameH);
        out.writeByte (0);
        out.writeByte (codeSize);
        out.write ("\x02\x44\x54\x00;", 5);
        return out.getMemoryBlock();
    };
    // Proves that the hand-made file can be decoded. The refusals further down use the same bytes
    // apart from the frame size, the control block or the code size.
    const auto plain = DecodeImageBytes (gif (2, 2, false));
    ASSERT_TRUE (plain.isValid());
    EXPECT_EQ (plain.getWidth(), 2);
    EXPECT_TRUE (DecodeImageBytes (gif (2, 2, true)).isValid());
    EXPECT_FALSE (DecodeImageBytes (gif (60000, 60000, false)).isValid());
    EXPECT_FALSE (DecodeImageBytes (gif (60000, 60000, true)).isValid());
    // A minimum code size past 8 would overflow the decoder's code tables.
    EXPECT_TRUE (DecodeImageBytes (gif (2, 2, false, 8)).isValid());
    EXPECT_FALSE (DecodeImageBytes (gif (2, 2, false, 12)).isValid());

    juce::MemoryOutputStream png;
    // Width and height are both 4294967295. Multiplied in 32 bits they give 1, which would pass
    // any pixel limit, so the sizes must be checked in a way that cannot wrap. The 29 bytes are
    // the signature and the header chunk up to the end of its data.
    png.write ("\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\xff\xff\xff\xff\xff\xff\xff\xff\x08\x02\x00\x00\x00", 29);
    EXPECT_FALSE (DecodeImageBytes (png.getMemoryBlock()).isValid());
}
