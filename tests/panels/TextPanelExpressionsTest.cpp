// The text page's expression list removes the user's entry from the library file too, so
// that the next start does not bring it back.

#include "app/ResetAll.h"
#include "items/ExpressionLibrary.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "panels/TextPanel.h"

#include <gtest/gtest.h>

using namespace kantorel;

TEST (TextPanelExpressions, ADeletedEntryStaysDeletedAfterTheNextStart)
{
    juce::TemporaryFile folder;
    ASSERT_TRUE (folder.getFile().createDirectory());
    ExpressionLibrary().Reset();
    ExpressionLibrary().builtInFileOverride = folder.getFile().getChildFile ("Expressions.xml");
    ExpressionLibrary().userFileOverride = folder.getFile().getChildFile ("UserExpressions.xml");
    // The built-in words, then one of the user's, sorted first.
    LoadExpressions();
    TExprDefinition mine;
    InitExpressionDef (mine);
    mine.SetName ("A");
    mine.isDefault = 0;
    ASSERT_EQ (AddExpressionDef (mine), 0);
    ASSERT_TRUE (SaveUserExpressions());
    const int all = GetExpressionCount();

    CTextPanel panel;
    panel.setSize (280, 900);
    // The page opens with the first entry chosen and Delete enabled for it, before any
    // click or drawing.
    panel.SetTextType (4);
    ASSERT_EQ (panel.SelectedExpression(), 0);
    ASSERT_TRUE (panel.deleteButton.isEnabled()) << "the user's entry can be removed";
    panel.DeleteExpression();
    EXPECT_EQ (GetExpressionCount(), all - 1);

    LoadExpressions();
    EXPECT_EQ (GetExpressionCount(), all - 1);
    EXPECT_EQ (FindExpressionDef ("A"), -1);
    ResetAll();
}

namespace
{
// The height of the rows holding ink in a picture.
int InkHeight (const juce::Image& picture)
{
    int top = -1, bottom = -1;
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            if (picture.getPixelAt (x, y).getAlpha() > 128)
            {
                top = top < 0 ? y : top;
                bottom = y;
                break;
            }
    return top < 0 ? 0 : bottom - top + 1;
}
} // namespace

// A dragged expression shows its text at the size it will have on the shown page: the
// list cell zoomed as the page is.
TEST (TextPanelExpressions, TheDragPictureHasTheSizeOfTheTextOnThePage)
{
    TExprDefinition def;
    InitExpressionDef (def);
    def.SetName ("dolce");
    const int cellW = 76, cellH = 20;
    Model().shownScore = nullptr;
    const auto plain = ExpressionDragPicture (def, cellW, cellH);
    EXPECT_EQ (plain.getBounds(), juce::Rectangle<int> (0, 0, cellW, cellH)) << "no shown score: the cell as it is";

    CScore score;
    ASSERT_TRUE (score.InitNew (1, 2, false));
    Model().shownScore = &score;
    int lastInk = 0;
    for (int zoom : {50, 100, 175, 375})
    {
        score.SetZoom (zoom);
        const auto picture = ExpressionDragPicture (def, cellW, cellH);
        const auto frame = CScore::ZoomRect ({0, 0, cellW, cellH});
        EXPECT_EQ (picture.getWidth(), frame.getWidth()) << zoom;
        EXPECT_EQ (picture.getHeight(), frame.getHeight()) << zoom;
        EXPECT_EQ (picture.getHeight(), (cellH * (zoom + 25) + 49) / 100) << zoom;
        const int ink = InkHeight (picture);
        EXPECT_GT (ink, lastInk) << "the text grows with the page at zoom " << zoom;
        lastInk = ink;
    }
    Model().shownScore = nullptr;
}
