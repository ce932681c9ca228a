// The text page's expression list removes the user's entry from the library file too, so
// that the next start does not bring it back.

#include "app/ResetAll.h"
#include "items/ExpressionLibrary.h"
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
