// The text page's font section works on the score's font of the chosen kind, and "Replace
// in score" gives every text of that kind the font as one step.

#include "../edit/EditFixture.h"

#include "edit/UndoList.h"
#include "items/ItemScratch.h"
#include "items/Text.h"
#include "model/ModelState.h"
#include "model/TrkBar.h"
#include "panels/TextPanel.h"
#include "settings/FontTable.h"

using namespace kantorel;
using namespace kantorel::test;

namespace
{
// The panel works on the model's shown score, so the pointer is set once the base class has done
// its set-up and cleared before its tear-down.
class TextPanelFontTest : public EditTest
{
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        Model().shownScore = &score;
    }
    void TearDown() override
    {
        Model().shownScore = nullptr;
        EditTest::TearDown();
    }
};

TEST_F (TextPanelFontTest, TheKindsFontIsTheScoresFontOfThatKind)
{
    // The test uses family indexes 0, 1 and 2, so three families must exist.
    ASSERT_GE (GetFontFamilyCount(), 3);
    auto barNumbers = score.GetScoreFont (CScore::kBarNumFont), measure = score.GetScoreFont (CScore::kMeasureFont);
    // Each font gets a family of its own: 1 for bar numbers, 2 for measure text, 0 for the item.
    // Whichever one the panel picks can then be told from the result.
    barNumbers.family = 1;
    measure.family = 2;
    measure.size = 15;
    score.SetScoreFont (CScore::kBarNumFont, barNumbers);
    score.SetScoreFont (CScore::kMeasureFont, measure);
    TItemScratch scratch;
    scratch.Reset();
    ConstructItemByType (ItemType::kText, scratch.Item(), kMaxItemSize);
    auto& t = static_cast<CText&> (*scratch.Item());
    t.SetText ("cantabile");
    TFontDesc old {};
    old.family = 0;
    old.size = 10;
    t.SetFont (old);
    score.GetTrkBar (1, 1)->AddItem (t);

    CTextPanel panel;
    panel.SetTextType (0);
    EXPECT_EQ (panel.fontButton.getButtonText(), GetFontFamilyName (2)) << "not the bar numbers' font";
    // The item goes from family 0, size 10 to family 2, size 15, while the score's bar number font
    // keeps family 1.
    panel.ReplaceFontInScore();
    auto* text = static_cast<CText*> (Items (score, 1, 1, ItemType::kText).at (0));
    EXPECT_EQ (text->GetSingleFont().family, 2);
    EXPECT_EQ (text->GetSingleFont().size, 15);
    EXPECT_EQ (score.GetScoreFont (CScore::kBarNumFont).family, 1);
    // The latest undo entry is the font change, named after the kind of text.
    EXPECT_EQ (CUndoList (score).GetUndoText(), "Undo Change Text Font");
}
} // namespace
