// The New Score dialog: the template tree, the file lists, the recent filter, the title
// fields, the note-value selector and meter presets, and the dialog's modes, refusals
// and the undoing of recent-list removals.

#include "../widgets/WidgetTestSupport.h"

#include "dialogs/MeterBtns.h"
#include "dialogs/NewScoreDlg.h"
#include "dialogs/NewScoreModel.h"
#include "items/Meter.h"
#include "settings/AppearancePrefs.h"
#include "settings/ThemeColours.h"
#include "support/TestData.h"
#include "support/WaitFor.h"
#include "widgets/ChooserState.h"
#include "widgets/TempoBtns.h"

#include <set>
#include <vector>

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include <cstdlib>
#include <unistd.h>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// Drives the New Score dialog and its helpers against throwaway folders, and where needed against
// a data folder that has no templates. Most dialog tests construct the dialog, build its controls,
// switch modes and choose entries by direct calls; one goes through the full modal run. The recent
// files, the remembered folders and record, and the hooks are shared state that outlives a dialog,
// so a test sets what it relies on before it constructs one. Modes 0 to 3 are create, recent, open
// and import.
struct TempTree
{
    juce::TemporaryFile temp;
    // Initialised from the member above, so the order of declaration matters. The temporary file
    // name is used for a folder.
    juce::File root = temp.getFile();
    TempTree() { root.createDirectory(); }
    ~TempTree() { root.deleteRecursively(); }
    // Writes exactly n bytes, with no terminator, so a test can make a file shorter than a
    // four-byte magic. Missing parent folders are created on the way.
    juce::File Write (const juce::String& path, const char* bytes, size_t n)
    {
        auto f = root.getChildFile (path);
        f.getParentDirectory().createDirectory();
        f.replaceWithData (bytes, n);
        return f;
    }
};

// The program's data folder without its "Templates": every other entry linked in, the data
// folder pointed at it for the test's time.
struct TDataWithoutTemplates
{
    TempTree t;
    juce::String saved;
    // Tells a variable that was unset from one that was set to an empty text, so that the
    // destructor can bring back either state.
    bool hadSaved = false;
    TDataWithoutTemplates()
    {
        if (const char* v = getenv ("KANTOREL_DATA_DIR"))
            saved = v, hadSaved = true;
        // The real folder is listed before the variable is redirected below; afterwards the
        // variable names the temporary folder.
        for (const auto& entry : dataDir().findChildFiles (juce::File::findFilesAndDirectories, false))
            if (entry.getFileName() != "Templates")
                symlink (entry.getFullPathName().toRawUTF8(), t.root.getChildFile (entry.getFileName()).getFullPathName().toRawUTF8());
        setenv ("KANTOREL_DATA_DIR", t.root.getFullPathName().toRawUTF8(), 1);
    }
    // The environment is restored in the body, before the member tree is destroyed, so the
    // variable does not point at a deleted folder.
    ~TDataWithoutTemplates()
    {
        if (hadSaved)
            setenv ("KANTOREL_DATA_DIR", saved.toRawUTF8(), 1);
        else
            unsetenv ("KANTOREL_DATA_DIR");
    }
};
} // namespace

TEST (NewScoreTemplates, TreeTakesScoresByMagicAndSurvivesLinkLoops)
{
    TempTree t;
    t.Write ("Basic/Piano.kntx", "<x/>", 4);
    // A .knt file counts as a score by its first four bytes, here KRSC or TWSC. Other bytes or too
    // few of them rule it out, and the right bytes in a .txt file do not help. A .kntx file is
    // taken by its ending, in either case.
    t.Write ("Basic/Good.knt", "KRSCrest", 8);
    t.Write ("Basic/Old.knt", "TWSC", 4);
    t.Write ("Basic/Bad.knt", "XXXXyyyy", 8);
    t.Write ("Basic/Short.knt", "KR", 2);
    t.Write ("Basic/Notes.txt", "KRSC", 4);
    t.Write ("Basic/Strings/Quartet.KNTX", "<x/>", 4);
    t.Write ("Jazz/Combo.kntx", "<x/>", 4);
    // The link makes the root a descendant of itself, so a walk that followed it would go round
    // until some limit stopped it.
    ASSERT_EQ (symlink (t.root.getFullPathName().toRawUTF8(),
                        t.root.getChildFile ("Basic/Strings/loop").getFullPathName().toRawUTF8()),
               0);

    juce::XmlElement tree ("MainTree");
    BuildTemplateTree (t.root, tree);
    // Lists the rows a user would see: the children of a folder appear once its "open" attribute
    // is set, which is why the rows are fetched again after the change below.
    auto rows = FolderRows (tree);
    ASSERT_EQ (rows.size(), 2); // Basic and Jazz; Strings is closed
    EXPECT_EQ (rows[0]->getStringAttribute ("name"), "Basic");
    EXPECT_EQ (rows[0]->getStringAttribute ("isFolder"), "1");
    EXPECT_EQ (rows[0]->getIntAttribute ("level"), 0);
    rows[0]->setAttribute ("open", 1);
    rows = FolderRows (tree);
    ASSERT_EQ (rows.size(), 3);
    EXPECT_EQ (rows[1]->getStringAttribute ("name"), "Strings");
    EXPECT_EQ (rows[1]->getIntAttribute ("level"), 1);
    EXPECT_EQ (rows[1]->getChildByName ("folder"), nullptr); // the loop back to the root is left out

    juce::StringArray names, paths;
    // Gathers files from subfolders too, open or closed, so the quartet appears under "Basic".
    // Names and paths run in parallel: entry 2 is "Piano" in one and its full path in the other.
    TemplateFiles (*rows[0], names, paths);
    EXPECT_EQ (names, (juce::StringArray {"Good.knt", "Old.knt", "Piano", "Quartet"}));
    EXPECT_TRUE (paths[2].endsWith ("Piano.kntx"));

    juce::XmlElement none ("MainTree");
    // A leftover child shows that building from a missing folder empties the tree instead of
    // leaving it as it was.
    none.createNewChildElement ("stale");
    BuildTemplateTree (t.root.getChildFile ("Missing"), none);
    EXPECT_EQ (none.getNumChildElements(), 0);
}

TEST (NewScoreTemplates, DeepFoldersStopAtTheLimit)
{
    TempTree t;
    juce::String path;
    // Four levels more than the limit, so that the walk has to stop before it reaches the file.
    for (int i = 0; i < kMaxTemplateDepth + 4; ++i)
        path += "d" + juce::String (i) + "/";
    t.Write (path + "Deep.kntx", "<x/>", 4);
    juce::XmlElement tree ("MainTree");
    BuildTemplateTree (t.root, tree);
    int depth = 0;
    // Each folder holds a single subfolder, so following the first child at each level measures
    // the whole depth.
    for (auto* e = tree.getChildByName ("folder"); e != nullptr; e = e->getChildByName ("folder"))
        ++depth;
    EXPECT_EQ (depth, kMaxTemplateDepth - 1);
}

TEST (NewScoreLists, OpenAndImportListsAndNames)
{
    TempTree t;
    // Endings in mixed case check that the match ignores case. Neither list takes .txt or .twbx,
    // although ListName does strip the latter.
    for (const char* name : {"a.kntx", "b.KNT", "c.mid", "d.XML", "e.mxl", "f.txt", "g.twbx", "h.midi", "i.kar",
                             "j.musicxml"})
        t.Write (name, "x", 1);
    juce::StringArray open, import;
    for (const auto& f : ListFolderFiles (t.root, false))
        open.add (ListName (f));
    for (const auto& f : ListFolderFiles (t.root, true))
        import.add (ListName (f));
    // ListName drops the .kntx ending but keeps .KNT, which tells the two score formats apart in
    // the list.
    EXPECT_EQ (open, (juce::StringArray {"a", "b.KNT"}));
    EXPECT_EQ (import, (juce::StringArray {"c.mid", "d.XML", "e.mxl", "h.midi", "i.kar", "j.musicxml"}));
    // These paths need not exist: the name alone decides both the shown name and whether a preview
    // is possible.
    EXPECT_EQ (ListName (juce::File ("/x/y.twbx")), "y");
    EXPECT_TRUE (IsPreviewable (juce::File ("/x/Y.KNTX")));
    EXPECT_FALSE (IsPreviewable (juce::File ("/x/y.mid")));
}

TEST (NewScoreLists, RecentFilterByDayWeekAndMonth)
{
    // Wednesday 15 May 2024, noon.
    const juce::Time now (2024, 4, 15, 12, 0, 0, 0, true);
    // Months count from 0, so 4 is May and the case of month 3, day 30 is 30 April.
    const auto at = [] (int month, int day, int hour) { return juce::Time (2024, month, day, hour, 0, 0, 0, true); };
    struct Case
    {
        juce::Time when;
        bool today, week, month;
    };
    // The limits are calendar ones, not spans of hours: 23:00 on the 14th is just 13 hours before
    // noon on the 15th and still not today. Saturday the 11th falls in the previous week but in
    // the same month. The last case has the right day and month in the wrong year.
    const Case cases[] = {
        {at (4, 15, 1), true, true, true},   {at (4, 14, 23), false, true, true},
        {at (4, 12, 0), false, true, true},  // the Sunday that begins the week
        {at (4, 11, 23), false, false, true}, {at (3, 30, 12), false, false, false},
        {juce::Time (2023, 4, 15, 12, 0, 0, 0, true), false, false, false},
    };
    for (const auto& c : cases)
    {
        // Filter 0 passes every date; 1, 2 and 3 stand for day, week and month.
        EXPECT_TRUE (RecentPasses (c.when, now, 0));
        EXPECT_EQ (RecentPasses (c.when, now, 1), c.today) << c.when.toString (true, true);
        EXPECT_EQ (RecentPasses (c.when, now, 2), c.week) << c.when.toString (true, true);
        EXPECT_EQ (RecentPasses (c.when, now, 3), c.month) << c.when.toString (true, true);
    }
}

TEST (NewScoreRecord, TitleFieldsKeepATerminatorAndWholeCharacters)
{
    TNewScoreRecord r;
    juce::String long128;
    for (int i = 0; i < 100; ++i)
        long128 += juce::String::charToString (0x00E9); // two bytes each
    r.SetComposer (long128);
    EXPECT_EQ (r.composer[127], 0);
    // The field has 128 bytes with the last kept for the terminator, which leaves 127. 63
    // characters of two bytes take 126, and a 64th would need 128.
    EXPECT_EQ (r.Composer().length(), 63); // 126 bytes: whole characters only
    r.SetCopyright (juce::String::repeatedString ("c", 300));
    // One-byte characters can use all 127 bytes, and the rest of the 300 is dropped.
    EXPECT_EQ (r.Copyright().length(), 127);
    r.SetTitle (long128);
    EXPECT_EQ (r.Title().length(), 32); // at most 64 bytes
    EXPECT_TRUE (r.Title().startsWith (juce::String::charToString (0x00E9)));
    r.SetDefaults();
    EXPECT_TRUE (r.DefaultsSet());
    EXPECT_EQ (r.tempo, 9600);
    EXPECT_EQ (r.spare[0], 32);
}

TEST (TempoBtns, CellsSelectDeselectAndToggleTheDot)
{
    CTempoBtns b;
    b.setBounds (0, 0, 156, 26);
    // Six cells are five note values, 0 to 4, and the dot at index 5.
    b.SetCellCount (6);
    const auto cell = [&] (int i) { return b.cells[i].getCentre(); };
    b.ClickAt (cell (2));
    EXPECT_EQ (b.selected, 2);
    b.ClickAt (cell (2)); // deselecting not allowed
    EXPECT_EQ (b.selected, 2);
    b.deselectAllowed = true;
    b.ClickAt (cell (2));
    EXPECT_EQ (b.selected, -1);
    b.ClickAt (cell (5));
    // The dot is a switch of its own: clicking it changes neither the selected value nor the lack
    // of one.
    EXPECT_TRUE (b.dotted);
    EXPECT_EQ (b.selected, -1);
    b.ClickAt (cell (5));
    EXPECT_FALSE (b.dotted);
    b.SetSelection (4);
    // The key counts as handled even when the selection is already at the last value and cannot
    // move.
    EXPECT_TRUE (b.keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
    EXPECT_EQ (b.selected, 4); // the dot cell is not a value
    EXPECT_TRUE (b.keyPressed (juce::KeyPress (juce::KeyPress::leftKey)));
    EXPECT_EQ (b.selected, 3);
    // An arrow with Shift is left unhandled, so it can pass on to something else.
    EXPECT_FALSE (b.keyPressed (juce::KeyPress (juce::KeyPress::leftKey, juce::ModifierKeys::shiftModifier, 0)));
}

TEST (MeterBtns, PresetsOfMeters)
{
    TMeter m {};
    // Overwrites the one shared meter and looks up its preset, so each line below starts from a
    // complete set of numbers and flags.
    const auto set = [&] (int top, int bottom, uint8_t flags) {
        m.topNum = (uint8_t) top;
        m.botNum = (uint8_t) bottom;
        m.flags = flags;
        return CMeterBtns::PresetOf (m);
    };
    // Presets 0 and 1 are the common and cut time signs, recognised with their flags set. Plain
    // meters follow: 2/4 is 2, 6/4 is 6, 3/8 is 7 and 12/8 is 10. A meter with no preset gives -1.
    EXPECT_EQ (set (4, 4, TMeter::kCommonTime), 0);
    EXPECT_EQ (set (2, 2, TMeter::kCutTime), 1);
    EXPECT_EQ (set (2, 4, 0), 2);
    EXPECT_EQ (set (6, 4, 0), 6);
    EXPECT_EQ (set (7, 4, 0), -1);
    EXPECT_EQ (set (3, 8, 0), 7);
    EXPECT_EQ (set (12, 8, 0), 10);
    EXPECT_EQ (set (5, 8, 0), -1);
    // Preset 10 is 12/8: two digit glyphs of the music font, a line break, then one digit below.
    EXPECT_EQ (CMeterBtns::PresetText (10),
               juce::String::charToString (0xE081) + juce::String::charToString (0xE082) + "\n"
                   + juce::String::charToString (0xE088));
}

TEST (MeterBtns, EveryPresetDrawsItsSignInsideItsCell)
{
    ComputeThemeColours (Prefs());
    CMeterBtns b;
    // Makes each cell 30 wide, the figure the pixel arithmetic below depends on.
    b.setSize (CMeterBtns::kPresets * 30, 48);
    juce::Image image (juce::Image::ARGB, b.getWidth(), b.getHeight(), true);
    {
        juce::Graphics g (image);
        b.paintButton (g, false, false);
    }
    // Ink: pixels far from the face colour at the cell's left edge on the same row.
    const auto ink = [&] (int cell, int top, int bottom)
    {
        int count = 0;
        for (int y = top; y < bottom; ++y)
        {
            // The face is sampled anew on each row, so a shading that runs from top to bottom is
            // not counted as ink.
            const auto face = image.getPixelAt (cell * 30 + 4, y);
            for (int x = cell * 30 + 5; x < cell * 30 + 26; ++x)
                if (std::abs (image.getPixelAt (x, y).getPerceivedBrightness() - face.getPerceivedBrightness()) > 0.25f)
                    ++count;
        }
        return count;
    };
    // The first two presets are one sign over the full height. The others are measured in two
    // halves that meet at 24, so a missing numerator cannot be hidden by its denominator.
    for (int i = 0; i < CMeterBtns::kPresets; ++i)
        if (i < 2)
            EXPECT_GT (ink (i, 4, 44), 10) << "preset " << i;
        else
        {
            EXPECT_GT (ink (i, 4, 24), 10) << "numerator of preset " << i;
            EXPECT_GT (ink (i, 24, 44), 10) << "denominator of preset " << i;
        }
}

namespace
{
void AddRecent (const juce::StringArray& paths)
{
    auto& r = Settings().recentFiles;
    r.clear();
    // Adding puts a file at the front of the list, so going backwards leaves paths[0] as the first
    // entry.
    for (int i = paths.size(); --i >= 0;)
        r.addFile (juce::File (paths[i]));
}
} // namespace

TEST (NewScoreDialog, WithoutTemplatesDoneInCreateModeIsRefused)
{
    // Has to be in place before the dialog is built, as the templates come from the data folder.
    TDataWithoutTemplates noTemplates;
    int alerts = 0;
    NewScoreHooks().alert = [&] { ++alerts; };
    Settings().recentFiles.clear();
    CNewScoreDlg d;
    d.BuildControls();
    EXPECT_FALSE (d.modeButtons[1].isVisible()); // no recent files: three buttons
    // A row of 510 centred in a width of 880 starts at 185.
    EXPECT_EQ (d.modeButtons[0].getX(), (880 - 510) / 2);
    EXPECT_EQ (d.selectedFolder, -1);
    EXPECT_EQ (d.templates.getNumRows(), 0);
    // Create mode needs a template, and with no folder selected there is none, so Done is refused
    // with an alert.
    EXPECT_FALSE (d.TryDone());
    EXPECT_EQ (alerts, 1);
    d.SetMode (2); // open mode without a chosen file is refused too
    EXPECT_FALSE (d.TryDone());
    EXPECT_EQ (alerts, 2);
}

TEST (NewScoreDialog, RecentRemovalsAreUndoneByCancelAndKeptByDone)
{
    TempTree t;
    const auto a = t.Write ("a.kntx", "x", 1), b = t.Write ("b.kntx", "x", 1), c = t.Write ("c.knt", "x", 1);
    AddRecent ({a.getFullPathName(), b.getFullPathName(), c.getFullPathName()});
    {
        CNewScoreDlg d;
        d.BuildControls();
        EXPECT_TRUE (d.modeButtons[1].isVisible());
        d.SetMode (1);
        EXPECT_EQ (d.recentList.names, (juce::StringArray {"a", "b", "c.knt"}));
        EXPECT_EQ ((int) d.deleteButtons.size(), 3); // one per row
        // The removal reaches the shared settings at once, not at Done, so Cancel has to put the
        // entry back.
        d.RemoveRecent (1);
        EXPECT_EQ (d.recentList.names, (juce::StringArray {"a", "c.knt"}));
        EXPECT_EQ (Settings().recentFiles.getNumFiles(), 2);
        d.Cancel();
    }
    EXPECT_EQ (Settings().recentFiles.getNumFiles(), 3);
    // The restored file returns to its old place in the middle, not to the front where a plain add
    // would put it.
    EXPECT_EQ (Settings().recentFiles.getFile (1), b);
    {
        CNewScoreDlg d;
        d.BuildControls();
        d.SetMode (1);
        d.RemoveRecent (0);
        // List 3 is the recent list. With "a" removed, row 0 is now "b".
        d.ChooseEntry (3, 0);
        EXPECT_EQ (d.chosenFile, b.getFullPathName());
        EXPECT_TRUE (d.nameValue.isVisible());
        // The name field shows the full file name, while the list leaves out the .kntx ending.
        EXPECT_EQ (d.nameValue.getText(), "b.kntx");
        EXPECT_TRUE (d.TryDone());
    }
    EXPECT_EQ (Settings().recentFiles.getNumFiles(), 2);
    EXPECT_EQ (Settings().recentFiles.getFile (0), b);
}

TEST (NewScoreDialog, OpenModeListsAFolderAndPreviewsScores)
{
    TDataWithoutTemplates noTemplates;
    TempTree t;
    t.Write ("x.kntx", "x", 1);
    t.Write ("y.mid", "x", 1);
    juce::StringArray previews;
    int closes = 0;
    NewScoreHooks().openPreview = [&] (const juce::File& f) {
        previews.add (f.getFileName());
        return true;
    };
    NewScoreHooks().closePreview = [&] { ++closes; };
    // Both modes get the same folder, so the different contents of the two lists come from the
    // file types alone.
    NewScore().openFolder = t.root.getFullPathName();
    NewScore().importFolder = t.root.getFullPathName();
    Settings().recentFiles.clear();
    CNewScoreDlg d;
    d.BuildControls();
    d.SetMode (2);
    EXPECT_EQ (d.openList.names, (juce::StringArray {"x"}));
    EXPECT_EQ (d.importList.names, (juce::StringArray {"y.mid"}));
    // List 1 is the open list and list 2 the import list.
    d.ChooseEntry (1, 0);
    EXPECT_EQ (previews, (juce::StringArray {"x.kntx"}));
    d.SetMode (3); // a mode change closes the preview
    EXPECT_EQ (closes, 1);
    d.ChooseEntry (2, 0);
    EXPECT_EQ (previews.size(), 1); // a MIDI file is not previewed
    // A file that cannot be previewed is still a valid choice.
    EXPECT_TRUE (d.TryDone());
    // A successful Done records the mode it was given in.
    EXPECT_EQ (NewScore().record.mode, 3u);
}

TEST (NewScoreDialog, RunEndsWithDoneOnlyWhenAFileIsChosen)
{
    TempTree t;
    const auto a = t.Write ("a.kntx", "x", 1);
    AddRecent ({a.getFullPathName()});
    int alerts = 0;
    NewScoreHooks().alert = [&] { ++alerts; };
    // Makes the dialog start in recent mode, where a file must be chosen before Done is accepted.
    NewScore().lastMode = 1;
    // Posted before the run, since RunNewScoreDialog blocks until the dialog closes.
    juce::MessageManager::callAsync ([] {
        auto* frame = juce::Component::getCurrentlyModalComponent();
        ASSERT_NE (frame, nullptr);
        auto* d = dynamic_cast<CNewScoreDlg*> (frame->getChildComponent (0));
        ASSERT_NE (d, nullptr);
        d->doneButton.triggerClick(); // nothing chosen: stays
        // Queued behind the triggered click, so the refusal has already happened when this runs.
        // Row 0 is then chosen and the second Done ends the loop.
        juce::MessageManager::callAsync ([d] {
            EXPECT_TRUE (d->frame.isCurrentlyModal());
            d->ChooseEntry (3, 0);
            d->doneButton.triggerClick();
        });
    });
    // Starts at a value no mode has, so the check below proves that the run wrote it.
    int mode = -1;
    juce::File chosen;
    EXPECT_TRUE (RunNewScoreDialog (mode, chosen));
    EXPECT_EQ (alerts, 1);
    EXPECT_EQ (mode, 1);
    EXPECT_EQ (chosen, a);
}

TEST (NewScoreDialog, PaintsEveryPage)
{
    TempTree t;
    const auto a = t.Write ("a.kntx", "x", 1);
    // One recent file is needed for the recent page to have something to offer.
    AddRecent ({a.getFullPathName()});
    CNewScoreDlg d;
    d.BuildControls();
    ASSERT_GT (d.getWidth(), 0);
    ASSERT_GT (d.getHeight(), 0);
    // Each page's picture: its pixels, row by row.
    std::vector<std::vector<juce::uint32>> pages;
    for (int mode : {0, 1, 2, 3})
    {
        d.SetMode (mode);
        juce::Image image (juce::Image::ARGB, d.getWidth(), d.getHeight(), true);
        {
            juce::Graphics g (image);
            // Paints the dialog and its children straight into the image, so no window has to be
            // open.
            d.paintEntireComponent (g, false);
        }
        EXPECT_EQ (d.Mode(), mode);
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        std::vector<juce::uint32> picture;
        int painted = 0;
        std::set<juce::uint32> colours;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto argb = pixels.getPixelColour (x, y).getARGB();
                picture.push_back (argb);
                // The top byte is alpha; the image starts fully transparent, so a non-zero alpha
                // marks a painted pixel.
                painted += (argb >> 24) != 0 ? 1 : 0;
                colours.insert (argb);
            }
        EXPECT_GT (painted, image.getWidth() * image.getHeight() / 8) << "page " << mode << " is painted";
        EXPECT_GT (colours.size(), 2u) << "page " << mode << " shows more than a fill";
        // Moved, not copied, as the picture is not used again in this round. The pages are later
        // compared pair by pair, six pairs for four pages.
        pages.push_back (std::move (picture));
    }
    // Every page shows something of its own.
    for (size_t i = 0; i < pages.size(); ++i)
        for (size_t k = i + 1; k < pages.size(); ++k)
            EXPECT_NE (pages[i], pages[k]) << "pages " << i << " and " << k;
}

TEST (NewScoreKey, NamesOfTheKeyCodes)
{
    const auto flat = juce::String::charToString ((juce::juce_wchar) 0x266D);
    const auto sharp = juce::String::charToString ((juce::juce_wchar) 0x266F);
    // Code 0 has no accidentals, 1 to 7 count flats and 8 to 14 count sharps, so 9 has two sharps
    // and is D major. 15 and the codes beyond it read as mixed.
    const std::pair<int, juce::String> cases[] = {
        {0, "C Major"},  {1, "F Major"},  {2, "B" + flat + " Major"}, {7, "C" + flat + " Major"},
        {8, "G Major"},  {9, "D Major"},  {14, "C" + sharp + " Major"}, {13, "F" + sharp + " Major"},
        {15, "Mixed"},   {200, "Mixed"}, // a damaged code reads as the mixed key
    };
    for (const auto& [code, name] : cases)
        EXPECT_EQ (KeyNameOf (code), name) << code;
}

TEST (NewScoreKey, ThePaneDrawsOneAccidentalPerSharpOrFlat)
{
    ComputeThemeColours (Prefs());
    CKSPane pane;
    pane.setSize (130, 80);
    // Columns right of the clef that hold ink.
    const auto inkColumns = [&] (int code)
    {
        pane.SetKey (code);
        // Starts transparent, so alpha alone tells ink from background in the count below.
        juce::Image image (juce::Image::ARGB, 130, 80, true);
        {
            juce::Graphics g (image);
            pane.paint (g);
        }
        int columns = 0;
        // Begins at 40 to leave out the clef and ends at 126, short of the pane's right edge.
        for (int x = 40; x < 126; ++x)
        {
            int ink = 0;
            for (int y = 0; y < 80; ++y)
                if (image.getPixelAt (x, y).getAlpha() > 128)
                    ++ink;
            // Staff lines alone give five pixels a column.
            if (ink > 8)
                ++columns;
        }
        return columns;
    };
    const int none = inkColumns (0), oneFlat = inkColumns (1), fourFlats = inkColumns (4), sevenSharps = inkColumns (14);
    EXPECT_EQ (none, 0);
    EXPECT_GT (oneFlat, 0);
    // Asks for more than twice the columns of one flat, not exactly four times, so the check does
    // not depend on the precise spacing.
    EXPECT_GT (fourFlats, 2 * oneFlat);
    EXPECT_GT (sevenSharps, fourFlats);
}

TEST (NewScoreKey, TheKeyButtonChoosesTheKeyOfTheNewScore)
{
    // Set before the dialog is constructed, so that the button and the chooser start from C major.
    NewScore().record.key = 0;
    CNewScoreDlg d;
    d.BuildControls();
    EXPECT_EQ (d.keyName.getButtonText(), "C Major");
    // The chooser opens on the key in force; a click on a pane (or none) answers it.
    const auto choose = [&d] (int pane)
    {
        int framed = -1;
        bool answered = false;
        // A named std::function, so that the callback can post itself again. It is captured by
        // reference and must outlive its last run, which the wait at the end of this lambda sees
        // to.
        std::function<void()> answer = [&] {
            auto* frame = juce::Component::getCurrentlyModalComponent();
            auto* chooser = frame != nullptr ? dynamic_cast<CChooseKeyDlg*> (frame->getChildComponent (0)) : nullptr;
            if (chooser == nullptr)
            {
                juce::MessageManager::callAsync (answer); // not open yet
                return;
            }
            // Reads the framed pane before anything is clicked, so the result is the key the
            // chooser opened on.
            for (int k = 0; k < 15; ++k)
                if (chooser->panes[(size_t) k].IsMarked())
                    framed = k;
            if (pane >= 0)
            {
                auto& p = chooser->panes[(size_t) pane];
                p.mouseUp (mouseAt (p, p.getLocalBounds().getCentre()));
            }
            else
                chooser->EndModal (0); // Escape or a click outside
            answered = true;
        };
        juce::MessageManager::callAsync (answer);
        d.keyName.triggerClick();
        // Waits for both the answer and the end of the modal state. The answer alone comes while
        // the chooser may still be closing, and the caller's checks need the key to have been
        // applied.
        EXPECT_TRUE (PumpUntil ([&] { return answered && juce::Component::getCurrentlyModalComponent() == nullptr; }));
        return framed;
    };
    EXPECT_EQ (choose (9), 0) << "the current key is framed";
    EXPECT_EQ (d.keyPane.Key(), 9);
    EXPECT_EQ (d.keyName.getButtonText(), "D Major");
    // The record takes the key as soon as the chooser closes, without Done.
    EXPECT_EQ (NewScore().record.key, 9u);
    // A chooser closed without a click keeps the key.
    EXPECT_EQ (choose (-1), 9);
    EXPECT_EQ (NewScore().record.key, 9u);
    EXPECT_EQ (d.keyName.getButtonText(), "D Major");
}

TEST (NewScoreDialog, FolderTreesChooseTheFolderOfBothLists)
{
    TDataWithoutTemplates noTemplates;
    TempTree t;
    t.Write ("top.kntx", "x", 1);
    t.Write ("sub/inner.kntx", "x", 1);
    t.Write ("sub/song.xml", "x", 1);
    const auto sub = t.root.getChildFile ("sub");
    NewScore().openFolder = t.root.getFullPathName();
    // Left empty, so the import tree's root checked below has to come from the open folder.
    NewScore().importFolder = {};
    Settings().recentFiles.clear();
    CNewScoreDlg d;
    d.BuildControls();
    ASSERT_NE (d.openBrowser, nullptr);
    ASSERT_NE (d.importBrowser, nullptr);
    EXPECT_EQ (d.openBrowser->getName(), "In Dialog");
    d.SetMode (2);
    EXPECT_EQ (d.openBrowser->getRoot(), t.root);
    EXPECT_EQ (d.importBrowser->getRoot(), t.root); // both trees show the one folder
    EXPECT_EQ (d.openList.names, (juce::StringArray {"top"}));
    // The tree lists folders, never files.
    CFolderFilter filter;
    // Files are refused even when they are scores; they belong in the lists beside the tree.
    EXPECT_FALSE (filter.isFileSuitable (t.root.getChildFile ("top.kntx")));
    EXPECT_TRUE (filter.isDirectorySuitable (sub));
    // A new root in either tree refills both lists and is remembered for the mode.
    d.openBrowser->setRoot (sub);
    EXPECT_EQ (d.openList.names, (juce::StringArray {"inner"}));
    EXPECT_EQ (d.importList.names, (juce::StringArray {"song.xml"}));
    EXPECT_EQ (d.importBrowser->getRoot(), sub);
    // The new root is stored under the current mode, 2, and also as the tree folder.
    EXPECT_EQ (NewScore().openFolder, sub.getFullPathName());
    EXPECT_EQ (NewScore().treeFolder, sub.getFullPathName());
    d.SetMode (3);
    // In import mode the same action writes the import folder. The open folder keeps "sub",
    // although the open tree itself moves along to the new root.
    d.importBrowser->setRoot (t.root);
    EXPECT_EQ (NewScore().importFolder, t.root.getFullPathName());
    EXPECT_EQ (NewScore().openFolder, sub.getFullPathName());
    EXPECT_EQ (d.openBrowser->getRoot(), t.root);
}
