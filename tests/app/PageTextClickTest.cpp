// A click with the text page's page-text tool on an empty spot of a page, in the running
// program's wiring: the editor opens, the page shows the text while it is typed, and Done
// leaves it where the page was clicked as one undo step.

#include "app/Commands.h"
#include "app/DocumentServices.h"
#include "app/KantorelApp.h"
#include "app/MainWindow.h"
#include "app/ResetAll.h"
#include "app/StartupWiring.h"
#include "dialogs/TextItemEditor.h"
#include "edit/EditState.h"
#include "edit/ItemDialogs.h"
#include "edit/PagePane.h"
#include "edit/ScoreView.h"
#include "edit/UndoList.h"
#include "files/OpenResult.h"
#include "items/ItemTypes.h"
#include "items/PageText.h"
#include "model/Score.h"
#include "render/ShownScore.h"
#include "support/TestData.h"
#include "widgets/ToolState.h"

#include "MainWindowFixture.h"

#include <gtest/gtest.h>

using namespace kantorel;

// The dialog hook stands in for the user at the editor: it types, looks at the score while the
// editor is still open, and presses Done, all before the simulated click returns. The checks after
// the click therefore see the finished item and what the hook recorded.
TEST (PageTextClick, TheTextToolTypesANewPageTextWhereThePageWasClicked)
{
    const auto dir = juce::File::createTempFile ("kantorel-pagetext");
    dir.createDirectory();
    WireStartup();
    Files().showMessage = [] (const juce::String&, const juce::String&) {};
    App().mainWindow = std::make_unique<CMainWindow>();
    App().mainWindow->setSize (1400, 900);
    App().mainWindow->setVisible (true);
    const auto file = dir.getChildFile ("a.kntx");
    ASSERT_TRUE (test::fixture ("scores/small-score.kntx").copyFileTo (file));
    ASSERT_EQ (OpenScoreFileCommand (file), kOpenOk);
    auto& score = *ShownScore()->document;
    auto* pane = GetPagePane (0);
    ASSERT_NE (pane, nullptr);

    auto& tools = ToolState();
    tools.mode = kModeInsert;
    tools.panelTab = 1;
    tools.palette = kEntryText;
    tools.tool = 3;
    // Taken before the click, so the later counts hold whatever page items the opened score
    // already has.
    const int items = score.GetPageItemCount();
    juce::String title, shown;
    ItemDialogs().run = [&] (CDialog& dialog, const juce::String& t, juce::Rectangle<int>)
    {
        title = t;
        auto& d = dynamic_cast<CTextEditDlg&> (dialog);
        d.field.Insert ("Fine");
        // The buffer is read only once the count has grown. Without a new item, shown stays empty
        // and the comparison after the click fails.
        if (score.GetPageItemCount() == items + 1)
            shown = reinterpret_cast<CText*> (score.GetPageItems().Data())->GetText();
        // Calling the handler directly ends the dialog at once. JUCE's triggerClick would deliver
        // the click later, after endedWith had been read.
        d.buttonClicked (&d.doneButton);
        return d.endedWith;
    };
    // Low on the first page, below its systems.
    const juce::Point<int> at (pane->getWidth() / 3, pane->getHeight() - pane->getHeight() / 10);
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto event = [&] (juce::ModifierKeys mods)
    {
        return juce::MouseEvent (source, at.toFloat(), mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, pane, pane,
                                 juce::Time::getCurrentTime(), at.toFloat(), juce::Time::getCurrentTime(), 1, false);
    };
    // Press and release carry the same position and are marked as not dragged, so they form a
    // plain single click.
    pane->mouseDown (event (juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)));
    pane->mouseUp (event ({}));
    EXPECT_EQ (title, "Page Text");
    EXPECT_EQ (shown, "Fine") << "the page shows the text while it is typed";
    ASSERT_EQ (score.GetPageItemCount(), items + 1);
    auto& t = *reinterpret_cast<CPageText*> (score.GetPageItems().Data());
    EXPECT_EQ (t.type, ItemType::kPageText);
    EXPECT_EQ (t.GetText(), "Fine");
    EXPECT_TRUE (t.IsOnPage (0));
    // The expected place is the press position the pane stored in page units, which spares the
    // test converting pixels itself.
    EXPECT_EQ (t.hOffset, EditState().pressPos.pageX);
    EXPECT_EQ (t.vOffset, EditState().pressPos.pageY);
    EXPECT_GT (t.vOffset, 0) << "the click was low on the page";
    EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo Insert Text");
    // A single undo has to remove both the item and its typed text.
    CUndoList (score).Undo();
    EXPECT_EQ (score.GetPageItemCount(), items);

    // The hook holds references to locals of this test, so it must not outlive them.
    ItemDialogs().run = nullptr;
    test::CloseTheMainWindow();
    dir.deleteRecursively();
}
