// The tool panel in the main view: its commands, its refresh when a document becomes the
// shown one, and a picture loaded from a file placed on the current page.

#include "app/Commands.h"
#include "app/DocumentServices.h"
#include "app/MainView.h"
#include "app/ResetAll.h"
#include "commands/Dispatcher.h"
#include "files/OpenResult.h"
#include "items/GraphicImage.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "panels/MixerTools.h"
#include "panels/ToolPanel.h"
#include "panels/PaletteColumn.h"
#include "panels/PaletteCommands.h"
#include "render/Artist.h"
#include "support/TestData.h"
#include "widgets/ToolState.h"
#include "edit/UndoList.h"

#include "app/ToolPanelWiring.h"

#include <gtest/gtest.h>

using namespace kantorel;

namespace
{
struct TempFolder
{
    // createTempFile only picks a name that is not in use and creates nothing, so the constructor
    // has to make the folder.
    juce::File dir = juce::File::createTempFile ("kantorel-toolpanel");
    TempFolder() { dir.createDirectory(); }
    ~TempFolder() { dir.deleteRecursively(); }
};

struct ToolPanelFixture : ::testing::Test
{
    // Declared first and so destroyed last: the folder is deleted after the destructor body has
    // closed the documents opened from it.
    TempFolder folder;
    std::unique_ptr<CMainView> view;
    juce::StringArray messages;

    ToolPanelFixture()
    {
        // Collects messages as "title|text" instead of showing them, so a test can check that none
        // came. The hook captures the fixture and is valid only while it lives.
        Files().showMessage = [this] (const juce::String& t, const juce::String& m) { messages.add (t + "|" + m); };
        // The tool panel's pages are made by the main view from start-up's maker.
        InstallToolPanelPages();
        view = std::make_unique<CMainView>();
        // The tests compare middleWidth with and without the panel, so the view needs a real size.
        view->setBounds (0, 0, 1600, 1000);
        InstallDocumentServices();
        InstallCommands();
    }
    ~ToolPanelFixture() override
    {
        for (auto& doc : Documents().documents) // closed without questions
        {
            // The modified state is held twice, in the document's entry and in its score, and both
            // are cleared. An entry may have no score, hence the check.
            doc->modified = false;
            if (doc->document != nullptr)
                doc->document->SetModified (false);
        }
        // The documents are closed while the view still exists, then the view goes, and the shared
        // state is reset last.
        CloseAllForQuit();
        view.reset();
        ResetAll();
    }
    // Opens a copy under the given name, so the checked-in score stays untouched and two names
    // give two documents. The result refers to the score that is shown after opening.
    CScore& Open (const char* name)
    {
        const auto file = folder.dir.getChildFile (name);
        EXPECT_TRUE (test::fixture ("scores/small-score.kntx").copyFileTo (file));
        // ASSERT needs a function that returns void, so a failure here is recorded and the helper
        // goes on.
        EXPECT_EQ (OpenScoreFileCommand (file), kOpenOk);
        return *ShownScore()->document;
    }
    CScore& Document (int i) { return *Documents().documents[(size_t) i]->document; }
    juce::File WritePicture (int w, int h)
    {
        juce::Image picture (juce::Image::RGB, w, h, true);
        // The temporary Graphics ends with this statement, so the drawing is finished before the
        // picture is encoded. The stream closes on return, which completes the file.
        juce::Graphics (picture).fillAll (juce::Colours::darkred);
        const auto file = folder.dir.getChildFile ("picture.png");
        juce::PNGImageFormat png;
        juce::FileOutputStream out (file);
        EXPECT_TRUE (out.openedOk());
        EXPECT_TRUE (png.writeImageToStream (picture, out));
        return file;
    }
};
} // namespace

TEST_F (ToolPanelFixture, PagesOpenThePanelWithTheirEntryKind)
{
    Open ("a.kntx");
    ASSERT_NE (ToolPanel(), nullptr);
    ASSERT_EQ (ToolPanel()->getParentComponent(), view->toolPanel.get());
    struct Case
    {
        int id, tab, palette;
    };
    // 0x3200 comes last, so tab 0 has to be set by its command after tab 3 and cannot be left over
    // from the start.
    for (const auto& c : { Case { 0x3201, 1, kEntryText }, Case { 0x3202, 2, kEntryChords },
                           Case { 0x3203, 3, kEntryLyrics }, Case { 0x3200, 0, kPaletteNotes } })
    {
        SCOPED_TRACE (c.id);
        // Each round starts with the panel hidden and the view laid out again, so widthWithout is
        // the width without the panel.
        view->toolPanel->setVisible (false);
        view->resized();
        const int widthWithout = view->middleWidth;
        // Set to another mode, so that kModeInsert below must come from the command.
        ToolState().mode = kModeSelect;
        RunHandler (c.id, -1); // as the menu and the keys run it
        EXPECT_TRUE (view->toolPanel->isVisible());
        EXPECT_LT (view->middleWidth, widthWithout); // the score makes room for it
        EXPECT_EQ (ToolState().mode, kModeInsert);
        EXPECT_EQ (ToolState().panelTab, c.tab);
        EXPECT_EQ (ToolState().palette, c.palette);
    }
    EXPECT_TRUE (CommandDispatch().notDone.isEmpty()) << CommandDispatch().notDone.joinIntoString (", ");
}

TEST_F (ToolPanelFixture, WindowsToolPanelShowsAndHidesThePalettes)
{
    Open ("a.kntx");
    view->toolPanel->setVisible (false);
    view->resized();
    const int widthWithout = view->middleWidth;
    const auto* row = FindCommand (cmd::ToolPanel);
    ASSERT_NE (row, nullptr);
    EXPECT_EQ (juce::String (row->keys), "Shift+T");
    RunHandler (cmd::ToolPanel, -1); // as the menu item and Shift+T run it
    EXPECT_TRUE (view->toolPanel->isVisible());
    EXPECT_LT (view->middleWidth, widthWithout);
    RunHandler (cmd::ToolPanel, -1);
    EXPECT_FALSE (view->toolPanel->isVisible());
    // Hiding must give back the exact width, not just a larger one.
    EXPECT_EQ (view->middleWidth, widthWithout);
    EXPECT_TRUE (CommandDispatch().notDone.isEmpty()) << CommandDispatch().notDone.joinIntoString (", ");
}

TEST_F (ToolPanelFixture, StepInputAndItsArticulationToggle)
{
    // A reference to the hook itself, not a copy, so the calls after Open use whatever it holds
    // then.
    auto& name = Panels().services.pitchName;
    ASSERT_TRUE (name);
    EXPECT_EQ (name (60), ""); // no score, no key to name it in
    Open ("a.kntx");
    EXPECT_TRUE (name (60).startsWith ("C")) << name (60);
    EXPECT_TRUE (name (60).containsAnyOf ("0123456789")) << name (60); // with its octave
    auto& tools = ToolState();
    tools.mode = kModeSelect;
    RunHandler (0x3280, -1);
    EXPECT_TRUE (tools.stepInputEnabled);
    EXPECT_EQ (tools.mode, kModeInsert); // entering steps is an insertion
    RunHandler (0x3280, -1);
    EXPECT_FALSE (tools.stepInputEnabled);

    // The mark and its switch are separate values: both runs change stepMarkOn, 0 to 1 and back,
    // while the chosen mark stays 18.
    tools.stepMark = 18;
    RunHandler (0x3281, -1);
    EXPECT_EQ (tools.stepMarkOn, 1);
    EXPECT_EQ (tools.stepMark, 18);
    RunHandler (0x3281, -1);
    EXPECT_EQ (tools.stepMarkOn, 0);
    EXPECT_EQ (tools.stepMark, 18);
}

TEST_F (ToolPanelFixture, ActivationGivesTheRendererTheDocumentsFontsAndTheMixerItsTrack)
{
    Open ("a.kntx");
    Open ("b.kntx");
    // All voices of the track get the same volume, so the expected value does not depend on which
    // voice the mixer reads.
    for (auto& voice : Document (0).GetTracks()[0].voices)
        voice.volume = 20;
    for (auto& voice : Document (1).GetTracks()[0].voices)
        voice.volume = 100;
    Document (0).StoreFontType (1);
    Document (1).StoreFontType (0);
    auto* mixer = ToolPanel()->symbols.MixerPalette();
    ASSERT_NE (mixer, nullptr);
    // Document 1 is shown after the second Open, so each step is a real switch. The return to 0
    // shows that its values are put back and not only set the first time.
    for (int i : { 0, 1, 0 })
    {
        SCOPED_TRACE (i);
        Document (i).GetCurrentPos().track = 0;
        ActivateScore (i);
        EXPECT_EQ (Render().fonts.fontMap, &Document (i).GetFontMap());
        EXPECT_EQ (Render().fontType1, i == 0);
        EXPECT_EQ ((int) mixer->volume.getValue(), i == 0 ? 20 : 100);
    }
    // A temporary document leaves the side panels as they are.
    Commands().temporaryDocument = true;
    // The loop ended on document 0 with the volume at 20. A refresh would turn it to 100.
    ActivateScore (1);
    EXPECT_EQ ((int) mixer->volume.getValue(), 20);
    Commands().temporaryDocument = false;
}

TEST (PlacedImage, PixelsAt96PerInchNoWiderThanHalfThePrintableWidth)
{
    struct Case
    {
        int w, h, printable, width, height;
    };
    // 60 pixels become 750 units, 12.5 for each pixel. 2000 pixels would give 25000, so the width
    // stops at half of 9000 and the height follows in proportion, 2250. An empty picture counts as
    // one pixel, 12.5 cut to 12. A height of 100000 pixels is capped at 32767. Without printable
    // width, both sides end at 10.
    for (const auto& c : { Case { 60, 40, 9000, 750, 500 }, Case { 2000, 1000, 9000, 4500, 2250 },
                           Case { 0, 0, 9000, 12, 12 }, Case { 1, 100000, 9000, 12, 32767 },
                           Case { 400, 200, 0, 10, 10 } })
    {
        const auto r = PlacedImageBounds (c.w, c.h, c.printable);
        EXPECT_EQ (r.getWidth(), c.width) << c.w << "x" << c.h;
        EXPECT_EQ (r.getHeight(), c.height) << c.w << "x" << c.h;
    }
}

TEST_F (ToolPanelFixture, LoadImagePlacesThePictureOnTheCurrentPageAsOneUndoStep)
{
    auto& score = Open ("a.kntx");
    const int itemsBefore = score.GetPageItemCount();
    const int undoBefore = score.GetUndoCount();
    const auto file = WritePicture (60, 40);
    // Answers the file dialog with the same picture each time, so both loads below run without a
    // user.
    Commands().chooseFile = [&] (const juce::String&, const juce::String&, bool, const juce::File&) { return file; };
    LoadImageFile();
    ASSERT_EQ (score.GetPageItemCount(), itemsBefore + 1);
    // The new item is expected at the front of the list, index 0, not at its end.
    const auto* item = score.GetPageItem (0);
    ASSERT_NE (item, nullptr);
    ASSERT_EQ (item->type, CGraphicImage::kCode);
    const auto picture = static_cast<const CGraphicImage&> (*item); // a copy: the list moves
    // The page item holds only an id for its pixels; the picture itself is looked up in the score
    // by that id.
    const auto* entry = score.FindImage (picture.uniqueID);
    ASSERT_NE (entry, nullptr);
    EXPECT_EQ (entry->image.getWidth(), 60);
    EXPECT_EQ (picture.width, 750);
    EXPECT_EQ (picture.height, 500);
    // The current page can be negative; the picture then goes on page 0.
    EXPECT_EQ (picture.pageNumber, std::max (score.GetCurrentPos().page, 0));
    EXPECT_EQ (picture.hOffset, score.GetLeftMargin());
    EXPECT_TRUE (score.IsModified());
    EXPECT_EQ (score.GetUndoCount(), undoBefore + 1);
    EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo Load Image");

    // A second picture takes the next free id; undo takes the last one off the page.
    LoadImageFile();
    ASSERT_EQ (score.GetPageItemCount(), itemsBefore + 2);
    EXPECT_NE (static_cast<const CGraphicImage&> (*score.GetPageItem (0)).uniqueID, picture.uniqueID);
    // The undo steps belong to the score, so a temporary CUndoList is enough to read or undo them.
    CUndoList (score).Undo();
    EXPECT_EQ (score.GetPageItemCount(), itemsBefore + 1);
    EXPECT_TRUE (messages.isEmpty()) << messages.joinIntoString ("\n");
}

TEST_F (ToolPanelFixture, APictureThatDoesNotDecodeOrAnEmptyScoreChangesNothing)
{
    auto& score = Open ("a.kntx");
    const int undoBefore = score.GetUndoCount();
    EXPECT_FALSE (PlaceImage (score, juce::Image()));
    CScore empty;
    // The picture itself is valid here, so the refusal can only come from the empty score.
    EXPECT_FALSE (PlaceImage (empty, juce::Image (juce::Image::RGB, 4, 4, true)));
    EXPECT_EQ (score.GetUndoCount(), undoBefore);
    EXPECT_EQ (empty.GetPageItemCount(), 0);
    // The refusal has to come before the picture is stored, or an image no item uses would stay in
    // the score.
    EXPECT_TRUE (empty.GetImages().empty());
}
