// Score style files (save, load as one undo step, preview and restore), the part
// extraction's file names and files, and the MIDI import options' guesses and order.

#include "../widgets/WidgetTestSupport.h"
#include "support/Screenshots.h"

#include "dialogs/ExtractPartsDlg.h"
#include "dialogs/MidiImportOptionsDlg.h"
#include "dialogs/PreferencesDlg.h"
#include "widgets/ChooserState.h"
#include "dialogs/ScoreStyleDlg.h"
#include "edit/UndoList.h"
#include "exchange/MidiImport.h"
#include "files/ScoreFile.h"
#include "model/ModelState.h"
#include "model/PartInfo.h"
#include "model/Score.h"
#include "model/Track.h"
#include "settings/AppearancePrefs.h"
#include "settings/SettingsListener.h"
#include "settings/ThemeColours.h"
#include "widgets/GroupBox.h"
#include "widgets/WidgetState.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <unistd.h>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// A folder of the test's own, made under a name that juce::TemporaryFile picks and removed with
// all its content at the end.
struct TempFolder
{
    // Must stay above root, whose initializer asks it for the name.
    juce::TemporaryFile temp;
    juce::File root = temp.getFile();
    TempFolder() { root.createDirectory(); }
    ~TempFolder()
    {
        // Write permission is given back first, through all levels, because a test may have made
        // the folder read-only and its files could then not be deleted.
        root.setReadOnly (false, true);
        root.deleteRecursively();
    }
};

// A new score that the model shows for as long as this object lives. With several alive, the model
// points to the one built last, and the end of any of them clears both pointers, so the score
// under test is built last.
struct StyleScore
{
    CScore score;
    StyleScore()
    {
        EXPECT_TRUE (score.InitNew (2, 4, false));
        Model().shownScore = Model().fullScore = &score;
    }
    ~StyleScore() { Model().shownScore = Model().fullScore = nullptr; }
};

// Pictures of a dialog as the program shows it: the theme's colours, the frame around it.
void Snapshot (CDialog& dialog, const char* name)
{
    // The theme colours are computed from the preferences, so ApplyThemeColours has to run after
    // the opacity is set for the picture and again after it is put back. Otherwise later tests
    // would see the colours of 0.9.
    const float opacity = Prefs().DialogOpacity;
    Prefs().DialogOpacity = 0.9f;
    ApplyThemeColours();
    SaveScreenshot (dialog.frame.createComponentSnapshot (dialog.frame.getLocalBounds()), name);
    Prefs().DialogOpacity = opacity;
    ApplyThemeColours();
}

// Compares all bytes, so a field added to the struct is covered without a change here. It suits
// plain values only: a member that owns memory would be compared by its address.
bool SameEngraver (const EngraverSettings& a, const EngraverSettings& b) { return std::memcmp (&a, &b, sizeof a) == 0; }
bool SameSpacing (const TNoteSpacing& a, const TNoteSpacing& b) { return std::memcmp (&a, &b, sizeof a) == 0; }
} // namespace

// One value is changed in each kind of setting a style carries: engraver, note spacing, music
// font, text fonts, title block and header. A kind that the save, the load or the undo forgets
// then shows up by itself.
TEST (ScoreStyle, ASavedStyleLoadsIntoAnotherScoreAsOneStepThatUndoReverts)
{
    TempFolder folder;
    StyleScore from;
    auto engraver = from.score.GetEngraver();
    engraver.staffSpace = 1234;
    engraver.tieThickness = 33;
    from.score.SetEngraver (engraver);
    auto spacing = from.score.GetNoteSpacingTable();
    spacing.entry[3][0] = 777;
    from.score.SetNoteSpacingTable (spacing);
    from.score.SetFontType (1);
    auto barNumbers = from.score.GetFontOfSet (1, CScore::kBarNumFont), page = from.score.GetFontOfSet (1, CScore::kPageFont);
    barNumbers.size = 17;
    page.style = TFontDesc::kItalic;
    from.score.SetFontOfSet (1, CScore::kBarNumFont, barNumbers);
    from.score.SetFontOfSet (1, CScore::kPageFont, page);
    auto composer = from.score.GetTitleBlock (2);
    composer.fonts[1].size = 29;
    from.score.SetTitleBlock (2, composer);
    auto header = from.score.GetHeaderItem (3);
    header.font.size = 11;
    from.score.SetHeaderItem (3, header);
    const auto file = folder.root.getChildFile ("Mine.xml");
    ASSERT_TRUE (SaveScoreStyleFile (from.score, file));
    // No working file may stay behind beside the saved style.
    EXPECT_FALSE (file.getSiblingFile ("Mine.xml.tmp").exists());

    StyleScore to;
    // Copies taken before the load; the undo below is measured against them.
    const auto engraverBefore = to.score.GetEngraver();
    const auto spacingBefore = to.score.GetNoteSpacingTable();
    const auto fontsBefore = to.score.GetFontOfSet (1, CScore::kBarNumFont);
    const int undoBefore = to.score.GetUndoCount();
    juce::String why;
    bool changed = false;
    ASSERT_TRUE (LoadScoreStyle (to.score, file, {}, why, &changed)) << why;
    EXPECT_TRUE (changed);
    EXPECT_EQ (to.score.GetEngraver().staffSpace, 1234);
    EXPECT_EQ (to.score.GetEngraver().tieThickness, 33);
    EXPECT_EQ (to.score.GetNoteSpacingTable().entry[3][0], 777);
    EXPECT_EQ (to.score.GetFontType(), 1);
    EXPECT_EQ (to.score.GetFontOfSet (1, CScore::kBarNumFont).size, 17);
    EXPECT_EQ (to.score.GetFontOfSet (1, CScore::kPageFont).style, TFontDesc::kItalic);
    EXPECT_EQ (to.score.GetTitleBlock (2).fonts[1].size, 29);
    EXPECT_EQ (to.score.GetHeaderItem (3).font.size, 11);
    // However many settings the load touches, it adds exactly one step, so a single Undo has to
    // take all of them back.
    ASSERT_EQ (to.score.GetUndoCount(), undoBefore + 1);
    CUndoList undo (to.score);
    EXPECT_EQ (undo.GetUndoText(), "Undo Load Score Style");

    undo.Undo();
    EXPECT_TRUE (SameEngraver (to.score.GetEngraver(), engraverBefore));
    EXPECT_TRUE (SameSpacing (to.score.GetNoteSpacingTable(), spacingBefore));
    EXPECT_EQ (to.score.GetFontType(), 0) << "undo switches the music font back";
    EXPECT_EQ (to.score.GetFontOfSet (1, CScore::kBarNumFont).size, fontsBefore.size);
    EXPECT_NE (to.score.GetTitleBlock (2).fonts[1].size, 29);
    undo.Redo();
    EXPECT_EQ (to.score.GetFontType(), 1);
    EXPECT_EQ (to.score.GetEngraver().staffSpace, 1234);
    EXPECT_EQ (to.score.GetHeaderItem (3).font.size, 11);

    // The same style again changes nothing and makes no step.
    const int undoNow = to.score.GetUndoCount();
    // Loading an identical style still succeeds. Only the changed flag tells the caller that
    // nothing happened.
    ASSERT_TRUE (LoadScoreStyle (to.score, file, {}, why, &changed));
    EXPECT_FALSE (changed);
    EXPECT_EQ (to.score.GetUndoCount(), undoNow);
}

TEST (ScoreStyle, FilesThatHoldNoStyleLoadNothingAndSayWhy)
{
    TempFolder folder;
    StyleScore s;
    const auto engraver = s.score.GetEngraver();
    // Four ways to fail: no file at all (a null text is never written), bytes that are not XML,
    // well-formed XML under another root, and the right root broken off inside a tag. The last two
    // name a staffSpace of 900, which must not reach the score.
    const struct
    {
        const char* name;
        const char* text;
    } cases[] = {
        {"missing.xml", nullptr},
        {"binary.xml", "\x01\x02\x03 not xml"},
        {"other.xml", "<?xml version=\"1.0\"?><Score><Engraver staffSpace=\"900\"/></Score>"},
        {"cut.xml", "<ScoreStyle><Engraver staffSpace=\"900\""},
    };
    for (const auto& c : cases)
    {
        const auto file = folder.root.getChildFile (c.name);
        if (c.text != nullptr)
            file.replaceWithText (c.text);
        juce::String why;
        EXPECT_FALSE (LoadScoreStyle (s.score, file, {}, why)) << c.name;
        // The reason is for the user, so its presence is checked and its wording is left free.
        EXPECT_TRUE (why.isNotEmpty()) << c.name;
        EXPECT_EQ (s.score.GetUndoCount(), 0) << c.name << ": a load that reads nothing makes no step";
        EXPECT_TRUE (SameEngraver (s.score.GetEngraver(), engraver)) << c.name;
    }
}

TEST (ScoreStyle, ReadingMatchesNamesAsTheFormSays)
{
    // A style text reads as family, size, style: "Nowhere Family,15,1" gives size 15 and style 1,
    // although the family is unknown. Two children are named BarNumber, and the first gives 15
    // where the second would give 30.
    auto tree = XmlTree::FromText (
        "<ScoreStyle><fontstyle MainFont=\"vardelo groove\"/>"
        "<FONTS><Score><x name=\"BarNumber\" style=\"Nowhere Family,15,1\"/><font name=\"BarNumber\" style=\",30,0\"/>"
        "<font name=\"Unknown\" style=\",40,0\"/><font name=\"PageText\"/></Score>"
        "<Header font1=\",9,2\"/></FONTS><engraver staffSpace=\"901\"/></ScoreStyle>");
    ASSERT_TRUE (tree != nullptr);
    TScoreStyle style;
    // Set beforehand so that "stays" can be seen: PageText has no style in the text, and 12 must
    // still be there after reading.
    style.textFonts[10].size = 12;
    ReadScoreStyleXml (*tree, style);
    EXPECT_FALSE (style.fontType.has_value()) << "the family name is compared exactly";
    ASSERT_TRUE (style.engraver.has_value()) << "element names in any case";
    EXPECT_EQ (style.engraver->staffSpace, 901);
    EXPECT_EQ (style.textFonts[0].size, 15) << "the first child of the name wins, whatever its tag";
    EXPECT_EQ (style.textFonts[0].style, 1);
    EXPECT_EQ (style.textFonts[10].size, 12) << "a font without a style stays";
    EXPECT_EQ (style.headerFonts[0].size, 9);
    // The text has no spacing element, so the optional stays empty instead of holding a default
    // table.
    EXPECT_FALSE (style.spacing.has_value());
}

TEST (ScoreStyle, PreviewsThenTheEndOfTheDialogLeaveTheScoreAsItWas)
{
    TempFolder folder;
    // A changes staff space and note spacing, B changes staff space and the bar number font.
    // Previewing A and then B shows whether anything of A is left over, as B never touched the
    // spacing.
    StyleScore a, b;
    auto aEngraver = a.score.GetEngraver(), bEngraver = b.score.GetEngraver();
    aEngraver.staffSpace = 1500;
    bEngraver.staffSpace = 700;
    a.score.SetEngraver (aEngraver);
    b.score.SetEngraver (bEngraver);
    auto aSpacing = a.score.GetNoteSpacingTable();
    aSpacing.entry[2][1] = 444;
    a.score.SetNoteSpacingTable (aSpacing);
    auto barNumbers = b.score.GetFontOfSet (0, CScore::kBarNumFont);
    barNumbers.size = 31;
    b.score.SetFontOfSet (0, CScore::kBarNumFont, barNumbers);
    ASSERT_TRUE (SaveScoreStyleFile (a.score, folder.root.getChildFile ("A.xml")));
    ASSERT_TRUE (SaveScoreStyleFile (b.score, folder.root.getChildFile ("B.xml")));
    // Well-formed XML with another root, which the list must leave out.
    folder.root.getChildFile ("C.xml").replaceWithText ("<Score/>");

    StyleScore s;
    const auto engraver = s.score.GetEngraver();
    const auto spacing = s.score.GetNoteSpacingTable();
    const auto barFont = s.score.GetFontOfSet (0, CScore::kBarNumFont);
    {
        // The dialog lives in a block of its own so that its destructor runs before the checks
        // below. No button is pressed: ending the dialog is enough to restore the score.
        CHSDlg dialog (s.score, folder.root);
        ASSERT_EQ (dialog.styleList.items, (juce::StringArray {"A", "B"})) << "only files whose root is ScoreStyle";
        EXPECT_EQ (dialog.SelectedPath(), folder.root.getChildFile ("A.xml").getFullPathName());
        // The boxes are ticked without a notification, so the only previews are the two direct
        // calls below.
        for (auto* box : {&dialog.fontsBox, &dialog.engraverBox, &dialog.spacingBox})
            box->setToggleState (true, juce::dontSendNotification);
        dialog.Preview (0);
        EXPECT_EQ (s.score.GetEngraver().staffSpace, 1500);
        EXPECT_EQ (s.score.GetNoteSpacingTable().entry[2][1], 444);
        dialog.Preview (1);
        EXPECT_EQ (s.score.GetEngraver().staffSpace, 700);
        EXPECT_EQ (s.score.GetFontOfSet (0, CScore::kBarNumFont).size, 31);
        // A's preview put 444 here. Seeing the score's own value again proves that the previews do
        // not pile up.
        EXPECT_EQ (s.score.GetNoteSpacingTable().entry[2][1], spacing.entry[2][1]) << "each preview starts from the score as it was";
        Snapshot (dialog, "score-style-dialog.png");
    }
    EXPECT_TRUE (SameEngraver (s.score.GetEngraver(), engraver));
    EXPECT_TRUE (SameSpacing (s.score.GetNoteSpacingTable(), spacing));
    EXPECT_EQ (s.score.GetFontOfSet (0, CScore::kBarNumFont).size, barFont.size);
    EXPECT_EQ (s.score.GetUndoCount(), 0) << "the preview makes no step";
    EXPECT_EQ (s.score.GetCurrentTask(), nullptr) << "no pointer is left to the preview task";
}

namespace
{
// A score with one track and one part for each name, in the same order: {"Flute", "Oboe"} gives
// part 0 on the first track and part 1 on the second.
struct PartsScore
{
    CScore score;
    explicit PartsScore (std::initializer_list<const char*> names)
    {
        EXPECT_TRUE (score.InitNew ((int) names.size(), 2, false));
        // The part list is emptied before the loop, so part numbers match the positions of the
        // names.
        score.SetPartList ({});
        int t = 0;
        for (const char* n : names)
        {
            TPartInfo p;
            p.SetDefaults();
            p.name = juce::String::fromUTF8 (n);
            p.trackCount = 1;
            // A part refers to its track by unique id and not by position.
            p.tracks[0].trackId = score.GetTracks()[t++].uniqueId;
            score.InsertPart (score.GetPartCount(), p);
        }
        Model().shownScore = Model().fullScore = &score;
    }
    ~PartsScore() { Model().shownScore = Model().fullScore = nullptr; }
};
} // namespace

TEST (ExtractNames, ThePatternNamesEachPart)
{
    PartsScore s ({"Flute", "Oboe"});
    s.score.SetTitleLine (0, 0, "Suite");
    // %t is the title, %p the part's name, %i its number counted from 1, and %f the file name,
    // which is "Untitled" here. An unknown letter loses only its percent sign and a percent sign
    // at the end stays. The name is empty when the pattern has neither %p nor %i, since all parts
    // would share it, or when the part does not exist, like 5 of two.
    const struct
    {
        const char* pattern;
        int part;
        const char* name;
    } cases[] = {
        {"%t-P%i-%p", 0, "Suite-P1-Flute"},
        {"%t-P%i-%p", 1, "Suite-P2-Oboe"},
        {"%f %p", 0, "Untitled Flute"},
        {"%x%p", 0, "xFlute"},
        {"%i%", 0, "1%"},
        {"%t", 0, ""},
        {"Op. 1", 0, ""},
        {"%p", 5, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ (BuildPartFileName (s.score, c.pattern, c.part), c.name) << c.pattern;
    // An empty title is replaced by the word "Title", so the name never starts with a bare dash.
    s.score.SetTitleLine (0, 0, "");
    EXPECT_EQ (BuildPartFileName (s.score, "%t-P%i-%p", 0), "Title-P1-Flute");
}

TEST (ExtractParts, EachTickedPartGetsItsOwnLegalFile)
{
    TempFolder folder;
    PartsScore s ({"Flute", "Flute", "Oboe/Cor \xc3\xa9", "Horn"});
    // A folder already holds the name Horn.kntx, so the part has to move on to "Horn (2).kntx".
    folder.root.getChildFile ("Horn.kntx").createDirectory();
    const auto result = ExtractPartsToFolder (s.score, folder.root, "%p", {true, true, true, true});
    EXPECT_TRUE (result.failures.isEmpty()) << result.failures.joinIntoString ("\n");
    juce::StringArray names;
    for (const auto& f : result.written)
        names.add (f.getFileName());
    // The second Flute gets a number because the first has just taken the name. The slash in
    // "Oboe/Cor" is dropped, as it would otherwise lead into a subfolder, and the accented letter
    // stays.
    EXPECT_EQ (names, (juce::StringArray {"Flute.kntx", "Flute (2).kntx", juce::String::fromUTF8 ("OboeCor \xc3\xa9.kntx"),
                                          "Horn (2).kntx"}));
    // Each file is read back to prove that it is a score in its own right with only its part's
    // single track. Open returns 0 on success.
    for (const auto& f : result.written)
    {
        CScore back;
        EXPECT_EQ (CScoreFile::Open (back, f), 0) << f.getFileName();
        EXPECT_EQ (back.GetTracks().Count(), 1) << f.getFileName();
    }
    EXPECT_EQ (Model().shownScore, &s.score) << "the full score is shown again";

    // A pattern that does not name each part writes nothing and says so.
    const auto refused = ExtractPartsToFolder (s.score, folder.root, "Op. 1", {true, true, true, true});
    EXPECT_TRUE (refused.written.isEmpty());
    // One message for the whole call and not one for each part, because the pattern is refused
    // before any part is written.
    EXPECT_EQ (refused.failures.size(), 1);

    // Nothing ticked writes nothing.
    EXPECT_TRUE (ExtractPartsToFolder (s.score, folder.root, "%p-%i", {false, false, false, false}).written.isEmpty());
}

TEST (ExtractParts, AFolderThatCannotBeWrittenReportsEveryPart)
{
    TempFolder folder;
    PartsScore s ({"Flute", "Oboe"});
    const auto aFile = folder.root.getChildFile ("plain");
    // A plain file stands where the folder should be. This stops the extraction as a whole, hence
    // one failure for two parts.
    aFile.replaceWithText ("x");
    const auto noFolder = ExtractPartsToFolder (s.score, aFile, "%i", {true, true});
    EXPECT_TRUE (noFolder.written.isEmpty());
    EXPECT_EQ (noFolder.failures.size(), 1) << "a file where the folder should be";
    if (geteuid() == 0)
        return; // root writes into read-only folders
    // Here the folder exists and only the writing fails, so each part is tried and reports its own
    // failure: two for two parts. TempFolder makes the folder writable again at the end.
    folder.root.setReadOnly (true);
    const auto result = ExtractPartsToFolder (s.score, folder.root, "%i", {true, true});
    EXPECT_TRUE (result.written.isEmpty());
    EXPECT_EQ (result.failures.size(), 2) << result.failures.joinIntoString ("\n");
}

TEST (ExtractDialog, CheckNoneAndThePatternReachTheExtraction)
{
    TempFolder folder;
    PartsScore s ({"Flute", "Oboe", "Horn"});
    // Read by the dialog when it is built, so it is set first.
    s.score.SetExtractPath (folder.root.getFullPathName());
    juce::StringArray messages;
    // Collects the messages instead of showing them, so a refused pattern cannot hold up the test
    // with a message box.
    ExtractPartsDialog().showMessage = [&] (const juce::String&, const juce::String& m) { messages.add (m); };
    {
        CExtractDlg dialog (s.score);
        EXPECT_EQ (dialog.pattern.getText(), kDefaultExtractPattern);
        // The example follows the first part, and the score has no title, so "Title" stands in for
        // it.
        EXPECT_EQ (dialog.example.getText(), "Eg. Title-P1-Flute");
        EXPECT_EQ (dialog.folder, folder.root);
        EXPECT_EQ (dialog.Chosen(), (std::vector<bool> {true, true, true}));
        dialog.buttonClicked (&dialog.checkNone);
        // With all ticks gone, this click ticks the second part alone.
        dialog.TableCellClicked (1, 1, 12, 5, {});
        EXPECT_EQ (dialog.Chosen(), (std::vector<bool> {false, true, false}));
        dialog.pattern.setText ("Op. 1", true);
        // "Op. 1" names no part, so Confirm refuses with one message. The next try with "%p" goes
        // through and stores the pattern in the score.
        EXPECT_FALSE (dialog.Confirm());
        EXPECT_EQ (messages.size(), 1);
        dialog.pattern.setText ("%p", true);
        EXPECT_TRUE (dialog.Confirm());
        EXPECT_EQ (s.score.GetExtractNames(), "%p");
        Snapshot (dialog, "extract-parts-dialog.png");
    }
    // Only the ticked part was written.
    EXPECT_TRUE (folder.root.getChildFile ("Oboe.kntx").existsAsFile());
    EXPECT_FALSE (folder.root.getChildFile ("Flute.kntx").exists());
    // The message hook refers to the local list above and must not outlive it.
    ExtractPartsDialog().Reset();
}

namespace
{
// A track whose notes all lie on one channel. It is marked for import only if it has notes, so a
// count of 0 gives a track that is left out; index is its place in the file.
TMidiImportTrack Record (const char* name, int channel, int program, int notes, int index)
{
    TMidiImportTrack r;
    r.name = name;
    r.channel = channel;
    r.index = index;
    r.stats[(size_t) channel].notes = notes;
    r.stats[(size_t) channel].program = program;
    r.import = notes > 0;
    return r;
}
} // namespace

TEST (ImportOptions, FamilyKeysOfThePrograms)
{
    // A lower key sorts higher in the score. The families start at multiples of 128 and the rest
    // orders the programs within one: 40 gives 256 + 4, right behind 48 with 256. Channel 9
    // decides by itself: program 0 gives 384 there but 640 on channel 0. Programs outside 0 to 127
    // give -1.
    const struct
    {
        int program, channel, key;
    } cases[] = {
        {73, 0, 1}, {68, 0, 8}, {56, 0, 128}, {40, 0, 256 + 4}, {48, 0, 256}, {47, 0, 384 + 16}, {0, 9, 384},
        {8, 0, 520}, {0, 0, 640}, {16, 0, 648}, {46, 0, 656}, {24, 0, 768}, {33, 0, 777}, {52, 0, 896},
        {96, 0, 1152 + 16}, {103, 0, 1152 + 9}, {127, 0, 1287}, {-1, 0, -1}, {128, 0, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ (ImportOrderKey (c.program, c.channel), c.key) << c.program;
}

TEST (ImportOptions, ScoreOrderSortsByFamilyAndBackToFileOrder)
{
    TMidiImport state;
    // The keys are Flute 1, Trumpet 128, Drums 384 and Piano 640, which is the expected score
    // order. "Empty" would get 260 from its program 40 and land before the drums, but it has no
    // notes, so it goes last in both orders.
    state.tracks = {Record ("Piano", 0, 0, 10, 0), Record ("Empty", 1, 40, 0, 1), Record ("Drums", 9, 0, 10, 2),
                    Record ("Flute", 2, 73, 10, 3), Record ("Trumpet", 3, 56, 10, 4)};
    // The number of tracks is kept apart from the list and has to match it.
    state.count = 5;
    OrderImportTracks (state, true);
    juce::StringArray order;
    for (const auto& r : state.tracks)
        order.add (r.name);
    EXPECT_EQ (order, (juce::StringArray {"Flute", "Trumpet", "Drums", "Piano", "Empty"}));
    OrderImportTracks (state, false);
    order.clear();
    for (const auto& r : state.tracks)
        order.add (r.name);
    EXPECT_EQ (order, (juce::StringArray {"Piano", "Drums", "Flute", "Trumpet", "Empty"}))
        << "imported tracks in file order, the others behind";
}

TEST (ImportOptions, TheDialogGuessesAndShiftClicksReachTheRowsBelow)
{
    // The dialog's shared state is cleared first, so that nothing from an earlier test colours the
    // guesses.
    ImportDialog().Reset();
    TMidiImport state;
    state.tracks = {Record ("Grand Piano", 0, 0, 10, 0), Record ("Kit", 9, 0, 10, 1), Record ("Lead", 2, 80, 10, 2),
                    Record ("Pad", 3, 88, 10, 3)};
    state.count = 4;
    // The dialog works on this state directly: the clicks below are checked in state.tracks as
    // well as in the cell texts.
    CImportDlg dialog (state, "song.mid");
    EXPECT_EQ (dialog.CellText (0, 3), "Treble");
    EXPECT_EQ (dialog.CellText (0, 5), DefaultPitchName (60));
    EXPECT_EQ (dialog.CellText (0, 8), "Pedal Mark");
    EXPECT_EQ (dialog.CellText (1, 3), "Perc.");
    // The third argument is the Shift key. Row 2 gets clef 1 and row 3 below follows, while row 1
    // above keeps the 4 that is shown as "Perc.".
    dialog.ClickCell (2, 3, true);
    EXPECT_EQ (state.tracks[2].clef, 1);
    EXPECT_EQ (state.tracks[3].clef, 1) << "shift gives the value to the rows below";
    EXPECT_EQ (state.tracks[1].clef, 4) << "rows above stay";
    // The fourth argument is the value picked for the cell: 7 shows as "64th" in column 6, and -1
    // as "None" in column 5.
    dialog.ClickCell (0, 6, false, 7);
    EXPECT_EQ (dialog.CellText (0, 6), "64th");
    dialog.ClickCell (0, 5, false, -1);
    EXPECT_EQ (dialog.CellText (0, 5), "None");
    Snapshot (dialog, "midi-import-options-dialog.png");
    // All four tracks have notes and start out imported, so one click each turns them all off and
    // Done goes grey. A single track turned on again is enough to enable it.
    for (int row = 0; row < 4; ++row)
        dialog.ClickCell (row, 1, false);
    EXPECT_FALSE (dialog.doneButton.isEnabled()) << "no track imported";
    dialog.ClickCell (3, 1, false);
    EXPECT_TRUE (dialog.doneButton.isEnabled());
}

TEST (ImportOptions, FilesOfTheCorpusGetTheirGuesses)
{
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile ("../shared/corpus/midi-testfiles");
    juce::File dir = folder;
    // Climbs from the working directory until a level holds the corpus. It ends at the root, which
    // is its own parent, so the test can be run from any build folder.
    for (auto up = juce::File::getCurrentWorkingDirectory(); ! dir.isDirectory() && up != up.getParentDirectory();
         up = up.getParentDirectory())
        dir = up.getChildFile ("shared/corpus/midi-testfiles");
    // The corpus is optional, so its absence skips the test instead of failing it.
    if (! dir.isDirectory())
        GTEST_SKIP() << "the MIDI corpus is not beside the project";
    int opened = 0;
    for (const auto& f : dir.findChildFiles (juce::File::findFiles, true, "*.mid"))
    {
        CScore score;
        int asked = 0;
        // Takes the place of the options dialog. It builds the real dialog on the state read from
        // the file, checks that each row has a clef, and returns false, since only the guesses
        // matter here and not an imported score.
        MidiImport().optionsDialog = [&] (TMidiImport& state, const juce::String&)
        {
            ++asked;
            CImportDlg dialog (state, f.getFileName());
            EXPECT_LE (dialog.getNumRows(), kMaxMidiRecords) << f.getFileName();
            for (int r = 0; r < dialog.getNumRows(); ++r)
                EXPECT_TRUE (dialog.CellText (r, 3).isNotEmpty());
            return false;
        };
        ImportMidiFile (score, f);
        // Counts only files that got as far as the options; a file that never asks adds 0.
        opened += asked;
        // Keeps the run short with a large corpus: it stops once more than 40 dialogs have been
        // built.
        if (opened > 40)
            break;
    }
    // The hook refers to variables of the loop that are gone by now.
    MidiImport().Reset();
    // Without this check the test would pass even if no file had reached the dialog.
    EXPECT_GT (opened, 0);
}

namespace
{
// Gives a test known preferences and puts the user's own back afterwards, together with the theme
// colours computed from them and the dialog and chooser hooks.
struct PrefsGuard
{
    // Copied while the members are built, before the constructor body changes anything.
    AppearancePrefs saved = Prefs();
    TempFolder languages;
    PrefsGuard()
    {
        PreferencesDialog().Reset();
        // Fixed starting values that differ from what the tests set, so that both a change and its
        // return can be seen: 10 minutes against 60 and 1, voice colour 60 against 7.
        Prefs().DialogOpacity = 0.9f;
        Prefs().SaveMinutes = 10;
        Prefs().StaccatoValue = 50;
        Prefs().TenutoValue = 50;
        Prefs().VoiceColors[2] = 60;
        ApplyThemeColours();
    }
    ~PrefsGuard()
    {
        Prefs() = saved;
        ApplyThemeColours();
        PreferencesDialog().Reset();
        Choosers().Reset();
    }
};
} // namespace

TEST (Preferences, EachControlWritesAtOnceAndCancelRestoresEverything)
{
    PrefsGuard guard;
    // Taken after the guard has set its values, so Cancel is measured against those.
    const auto before = Prefs();
    CPrefDlg dialog (guard.languages.root);
    // The box a user sees under its text.
    CCheckBox* drag = nullptr;
    // A std::function and not a plain lambda, because it calls itself by name to go through the
    // nested components.
    std::function<void (juce::Component&)> find = [&] (juce::Component& c)
    {
        if (auto* box = dynamic_cast<CCheckBox*> (&c); box != nullptr && box->getButtonText() == "Drag notes chromatically")
            drag = box;
        for (auto* child : c.getChildren())
            find (*child);
    };
    find (dialog.general);
    ASSERT_NE (drag, nullptr);
    // Flipping the box silently and then calling buttonClicked does by hand what a click does. The
    // state has to change first, since the handler reads it.
    drag->setToggleState (! before.DragChromatic, juce::dontSendNotification);
    dialog.buttonClicked (drag);
    EXPECT_EQ (Prefs().DragChromatic, ! before.DragChromatic) << "written at once";
    dialog.buttonClicked (&dialog.middleC[2]);
    EXPECT_EQ (Prefs().MiddleC, 2);
    EXPECT_TRUE (dialog.middleC[2].getToggleState());
    EXPECT_FALSE (dialog.middleC[0].getToggleState());
    // Answers the popup menu with its third item. Items count from 1 and the option from 0, so 3
    // is stored as 2.
    Choosers().menuRunner = [] (juce::PopupMenu&) { return 3; };
    dialog.buttonClicked (&dialog.noteType);
    EXPECT_EQ (Prefs().NoteNameType, 2);
    EXPECT_EQ (dialog.noteType.getButtonText(), "Solfege");

    // Typed numbers are held to their ranges.
    const struct
    {
        CNumeric* field;
        const char* text;
        int32_t* option;
        int expected;
    } typed[] = {
        {&dialog.saveMinutes, "90", &Prefs().SaveMinutes, 60}, {&dialog.saveMinutes, "-3", &Prefs().SaveMinutes, 1},
        {&dialog.saveMinutes, "abc", &Prefs().SaveMinutes, 1}, {&dialog.staccatoValue, "1e12", &Prefs().StaccatoValue, 1},
        {&dialog.tenutoValue, "250", &Prefs().TenutoValue, 100},
    };
    for (const auto& t : typed)
    {
        t.field->setText (t.text, juce::dontSendNotification);
        dialog.labelTextChanged (t.field);
        EXPECT_EQ (*t.option, t.expected) << t.text;
    }
    // The pan box is ticked silently and only the filter type is clicked, yet both must be stored:
    // that click writes the filter boxes too.
    dialog.filters[FilterPan].setToggleState (true, juce::dontSendNotification);
    dialog.buttonClicked (&dialog.filterType[1]);
    EXPECT_EQ (Prefs().FilterType, 1);
    EXPECT_TRUE (Prefs().Filter[FilterPan]);

    // Colours: the theme and opacity recompute the theme colours; a voice colour from the chooser.
    const auto dialogColour = Prefs().Colours[0];
    // Picks the theme that is not in use: 0 gives button 1, and 1 or anything above gives button
    // 0.
    dialog.buttonClicked (&dialog.themes[1 - juce::jlimit (0, 1, before.Theme)]);
    // Sent synchronously, so the preference and the colours are up to date on the next line.
    dialog.opacity.setValue (0.3, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (Prefs().DialogOpacity, 0.3f);
    EXPECT_NE (Prefs().Colours[0], dialogColour);
    // Answers the colour chooser with 8, which is stored as 7 because the answers count from 1.
    Choosers().calloutRunner = [] (CPopover&, const juce::String&) { return 8; };
    dialog.colorPane.setSize (320, 300);
    juce::Image image (juce::Image::ARGB, 320, 300, true);
    {
        juce::Graphics g (image);
        dialog.colorPane.paint (g);
    }
    EXPECT_EQ (dialog.colorPane.CellAt ({65, 10}), -1) << "between two cells";
    // This point lies on the cell of voice 2, counted from 0.
    dialog.colorPane.mouseUp (mouseAt (dialog.colorPane, {150, 20}));
    EXPECT_EQ (Prefs().VoiceColors[2], 7);

    dialog.tabs->setCurrentTabIndex (3);
    SaveScreenshot (dialog.frame.createComponentSnapshot (dialog.frame.getLocalBounds()), "preferences-colors.png");
    // Escape has to act as Cancel: every option changed above returns to its value in before. The
    // page is the exception, and lastPage is remembered even then.
    dialog.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (Prefs().DragChromatic, before.DragChromatic);
    EXPECT_EQ (Prefs().MiddleC, before.MiddleC);
    EXPECT_EQ (Prefs().NoteNameType, before.NoteNameType);
    EXPECT_EQ (Prefs().SaveMinutes, before.SaveMinutes);
    EXPECT_EQ (Prefs().Theme, before.Theme);
    EXPECT_FLOAT_EQ (Prefs().DialogOpacity, before.DialogOpacity);
    EXPECT_EQ (Prefs().VoiceColors[2], before.VoiceColors[2]);
    EXPECT_EQ (Prefs().Colours, before.Colours) << "the theme colours are recomputed";
    EXPECT_EQ (PreferencesDialog().lastPage, 3);
    CPrefDlg again (guard.languages.root);
    EXPECT_EQ (again.CurrentPage(), 3) << "the dialog reopens on its last page";
}

TEST (Preferences, EveryControlLiesInsideItsPageClearOfTheOthers)
{
    PrefsGuard guard;
    // One language file brings up the language row, so that its controls are measured with the
    // rest.
    guard.languages.root.getChildFile ("French.txt").replaceWithText ("language: French\n");
    CPrefDlg dialog (guard.languages.root);
    ASSERT_TRUE (dialog.language.isVisible());
    for (auto* page : {&dialog.general, &dialog.playback, &dialog.record, &dialog.colors})
    {
        std::vector<juce::Component*> controls;
        // Group boxes are left out, since they are drawn around other controls and would overlap
        // them by design.
        for (auto* child : page->getChildren())
            if (child->isVisible() && dynamic_cast<CGroupBox*> (child) == nullptr)
                controls.push_back (child);
        for (size_t i = 0; i < controls.size(); ++i)
        {
            const auto bounds = controls[i]->getBounds();
            const auto* button = dynamic_cast<juce::Button*> (controls[i]);
            const auto* label = dynamic_cast<juce::Label*> (controls[i]);
            // Only names the control in a failure message: button text first, then label text,
            // then the component's name.
            const auto name = button != nullptr ? button->getButtonText() : label != nullptr ? label->getText() : controls[i]->getName();
            EXPECT_TRUE (page->getLocalBounds().contains (bounds)) << name << " " << bounds.toString();
            if (dynamic_cast<const CCheckBox*> (button) != nullptr)
            {
                EXPECT_GE (bounds.getWidth(), CPane::FittedButtonWidth (dialog.font, name)) << name << ": the text is cut";
            }
            // Starts behind i so that each pair is compared once and no control with itself.
            // Controls that merely touch do not count as overlapping.
            for (size_t j = i + 1; j < controls.size(); ++j)
            {
                EXPECT_FALSE (bounds.intersects (controls[j]->getBounds()))
                    << name << " " << bounds.toString() << " and " << controls[j]->getBounds().toString();
            }
        }
    }
}

TEST (Preferences, DoneKeepsTheEditsAndTellsTheViews)
{
    PrefsGuard guard;
    int applied = 0;
    // Unlike Cancel, Done must call this hook, and exactly once. The guard clears it again.
    PreferencesDialog().applied = [&] { ++applied; };
    CPrefDlg dialog (guard.languages.root);
    dialog.buttonClicked (&dialog.middleC[1]);
    dialog.tabs->setCurrentTabIndex (1);
    dialog.buttonClicked (&dialog.doneButton);
    EXPECT_EQ (Prefs().MiddleC, 1);
    EXPECT_EQ (applied, 1);
    EXPECT_EQ (PreferencesDialog().lastPage, 1);
}

TEST (Preferences, TranslationFilesAddTheLanguageRow)
{
    PrefsGuard guard;
    // The pages are wider for languages 1 and 8. With the 130 + 20 added below, the frame is 860
    // wide for those and 750 for the others.
    const int width = (Settings().languageInEffect == 1 || Settings().languageInEffect == 8) ? 710 : 600;
    {
        CPrefDlg dialog (guard.languages.root);
        EXPECT_FALSE (PreferencesDialog().haveLanguages);
        // Without translation files there is no language row and the frame is 494 high. With one
        // it grows by 30 to 524.
        EXPECT_EQ (dialog.frame.getHeight(), 450 + 44);
        EXPECT_FALSE (dialog.language.isShowing());
        for (int page = 0; page < 4; ++page)
        {
            dialog.tabs->setCurrentTabIndex (page);
            SaveScreenshot (dialog.frame.createComponentSnapshot (dialog.frame.getLocalBounds()),
                            "preferences-page" + juce::String (page) + ".png");
        }
    }
    guard.languages.root.getChildFile ("French.txt").replaceWithText ("language: French\n");
    // Neither this file nor Klingon.txt may add a language: one differs from its language's name
    // in case, the other names no known language. Only French is left.
    guard.languages.root.getChildFile ("english.txt").replaceWithText ("");
    guard.languages.root.getChildFile ("Klingon.txt").replaceWithText ("");
    CPrefDlg dialog (guard.languages.root);
    EXPECT_TRUE (PreferencesDialog().haveLanguages);
    ASSERT_EQ (dialog.languages.size(), 1u) << "names match exactly";
    EXPECT_EQ (dialog.languages[0].first, 1);
    EXPECT_EQ (dialog.frame.getHeight(), 480 + 44);
    EXPECT_EQ (dialog.frame.getWidth(), width + 130 + 20);
    EXPECT_TRUE (dialog.language.isVisible());
    // Counts what the menu offers, then picks the second item. English is there without a file of
    // its own, so item 2 is French, stored as language 1.
    Choosers().menuRunner = [] (juce::PopupMenu& menu)
    {
        int items = 0;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            ++items;
        EXPECT_EQ (items, 2) << "English and French";
        return 2;
    };
    dialog.buttonClicked (&dialog.language);
    EXPECT_EQ (Prefs().Language, 1);
    dialog.tabs->setCurrentTabIndex (0);
    SaveScreenshot (dialog.frame.createComponentSnapshot (dialog.frame.getLocalBounds()), "preferences-general-languages.png");
}
