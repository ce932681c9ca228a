// Words of directions as the page shows them: the words and the dynamic of one direction
// side by side on one baseline, words placed below the staff, several words of one
// direction type and their font weight and style.

#include "ImportTestSupport.h"

#include "items/Text.h"
#include "model/PagePicture.h"
#include "settings/FontDesc.h"

#include <algorithm>
#include <map>

using namespace kantorel;
using namespace kantorel::test;

namespace
{
class WordsEngraving : public ImportTest
{
protected:
    void SetUp() override
    {
        ImportTest::SetUp();
        ASSERT_TRUE (SetUpProgramFonts());
    }
    void Draw()
    {
        score->MakeCurrent();
        const TScoreZoomScope zoom (*score, ZoomForDpi (150));
        boxes = RecordPageBoxes (*score, 0);
        float top = 1e9f, bottom = -1e9f;
        for (const auto& b : boxes)
            if (b.kind == EDrawKind::staffLine)
            {
                top = std::min (top, b.box.getY());
                bottom = std::max (bottom, b.box.getBottom());
            }
        staffTop = top;
        staffBottom = bottom;
        space = (bottom - top) / 4.0f;
    }
    // The boxes of the items of a kind (each the union of its pieces), left to right.
    std::vector<juce::Rectangle<float>> Of (EDrawKind kind) const
    {
        std::map<int, juce::Rectangle<float>> items;
        for (const auto& b : boxes)
            if (b.kind == kind)
            {
                auto [it, fresh] = items.emplace (b.tag.item, b.box);
                if (! fresh)
                    it->second = it->second.getUnion (b.box);
            }
        std::vector<juce::Rectangle<float>> out;
        for (const auto& [item, box] : items)
            out.push_back (box);
        std::sort (out.begin(), out.end(), [] (const auto& a, const auto& b) { return a.getX() < b.getX(); });
        return out;
    }
    std::vector<TDrawBox> boxes;
    float staffTop = 0, staffBottom = 0, space = 1;
};

std::string Direction (const std::string& placement, const std::string& types)
{
    return "<direction placement=\"" + placement + "\">" + types + "</direction>";
}
std::string Words (const std::string& text, const std::string& attributes = {})
{
    return "<direction-type><words" + attributes + " xml:space=\"preserve\">" + text + "</words></direction-type>";
}
std::string Dynamic (const std::string& name, const std::string& attributes = {})
{
    return "<direction-type><dynamics" + attributes + "><" + name + "/></dynamics></direction-type>";
}
} // namespace

// "molto f", "p subito" and their kind: the parts of one direction follow each other in the
// file's order, clear of each other, their baselines level, on the side the file asks for
// (the file's heights, or without them the side the placement names).
TEST_F (WordsEngraving, TheWordsAndDynamicOfOneDirectionStandSideBySide)
{
    struct TCase
    {
        const char* name;
        std::string direction;
        bool wordsFirst, above;
    };
    const TCase cases[] = {
        { "molto f below, heights given", Direction ("below", Words ("molto ", " default-y=\"-80\"") + Dynamic ("f", " default-y=\"-80\"")), true, false },
        { "p subito below, heights given", Direction ("below", Dynamic ("p", " default-y=\"-80\"") + Words (" subito", " default-y=\"-80\"")), false, false },
        { "molto f above, heights given", Direction ("above", Words ("molto ", " default-y=\"30\"") + Dynamic ("f", " default-y=\"30\"")), true, true },
        { "meno f above, no heights", Direction ("above", Words ("meno ") + Dynamic ("f")), true, true },
        { "sf espr. below, no heights", Direction ("below", Dynamic ("sf") + Words (" espr.")), false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_EQ (Import (Doc ({ Measure ("1", kDivisions + c.direction + Note ("B", 4, 4, "whole")) })), kImportOk);
        Draw();
        const auto texts = Of (EDrawKind::text);
        const auto dynamics = Of (EDrawKind::dynamic);
        ASSERT_EQ (texts.size(), 1u);
        ASSERT_EQ (dynamics.size(), 1u);
        const auto& words = texts[0];
        const auto& mark = dynamics[0];
        const auto& first = c.wordsFirst ? words : mark;
        const auto& second = c.wordsFirst ? mark : words;
        EXPECT_GE (second.getX(), first.getRight() - 0.1f * space) << "the second part follows the first";
        EXPECT_LT (second.getX(), first.getRight() + 1.5f * space) << "and stands close to it";
        // The text box reaches its descent; the letters of a dynamic sit on the baseline
        // ("f" reaches below it as far as the descent of the words).
        EXPECT_NEAR (words.getBottom(), mark.getBottom(), 0.6f * space) << "one baseline";
        for (const auto& b : { words, mark })
            if (c.above)
                EXPECT_LT (b.getBottom(), staffTop);
            else
                EXPECT_GT (b.getY(), staffBottom);
    }
}

// Words of a direction placed below the staff without a height stand below it; two words
// in one direction type are both kept, the second after the first, each in its own
// weight and style.
TEST_F (WordsEngraving, WordsBelowWithoutAHeightStandBelowAndEveryWordsIsKept)
{
    const auto direction = "<direction placement=\"below\"><direction-type><words font-weight=\"bold\">bold</words>"
                           "<words font-weight=\"normal\" font-style=\"italic\">italic</words></direction-type></direction>";
    ASSERT_EQ (Import (Doc ({ Measure ("1", kDivisions + direction + Note ("B", 4, 4, "whole")) })), kImportOk);
    const auto items = Items (0, 0, ItemType::kText);
    ASSERT_EQ (items.size(), 2u);
    const bool boldFirst = static_cast<CText*> (items[0])->GetText() == "bold";
    const auto& bold = *static_cast<CText*> (items[boldFirst ? 0 : 1]);
    const auto& italic = *static_cast<CText*> (items[boldFirst ? 1 : 0]);
    EXPECT_EQ (bold.GetText(), "bold");
    EXPECT_EQ (bold.GetSingleFont().style, TFontDesc::kBold);
    EXPECT_EQ (italic.GetText(), "italic");
    EXPECT_EQ (italic.GetSingleFont().style, TFontDesc::kItalic);
    Draw();
    const auto texts = Of (EDrawKind::text);
    ASSERT_EQ (texts.size(), 2u);
    for (const auto& t : texts)
        EXPECT_GT (t.getY(), staffBottom) << "below the staff";
    EXPECT_GE (texts[1].getX(), texts[0].getRight() - 0.1f * space);
    EXPECT_NEAR (texts[1].getBottom(), texts[0].getBottom(), 0.3f * space);
}

// A font both bold and italic keeps both.
TEST_F (ImportTest, WordsKeepBoldAndItalicTogether)
{
    const auto direction = "<direction><direction-type><words font-weight=\"bold\" font-style=\"italic\">Presto</words>"
                           "</direction-type></direction>";
    ASSERT_EQ (Import (Doc ({ Measure ("1", kDivisions + direction + Note ("B", 4, 4, "whole")) })), kImportOk);
    const auto items = Items (0, 0, ItemType::kText);
    ASSERT_EQ (items.size(), 1u);
    EXPECT_EQ (static_cast<CText*> (items[0])->GetSingleFont().style, TFontDesc::kBold | TFontDesc::kItalic);
}

// Two rehearsal marks of one direction ("12", then "bis") stand side by side above the
// staff, each in its box.
TEST_F (WordsEngraving, TheRehearsalMarksOfOneDirectionStandSideBySide)
{
    const auto direction = "<direction><direction-type><rehearsal>12</rehearsal><rehearsal font-style=\"italic\">bis</rehearsal>"
                           "</direction-type></direction>";
    ASSERT_EQ (Import (Doc ({ Measure ("1", kDivisions + direction + Note ("B", 4, 4, "whole")) })), kImportOk);
    ASSERT_EQ (BarItems (0, ItemType::kText).size(), 2u);
    Draw();
    const auto texts = Of (EDrawKind::text);
    ASSERT_EQ (texts.size(), 2u);
    EXPECT_FALSE (texts[0].intersects (texts[1]));
    EXPECT_GE (texts[1].getX(), texts[0].getRight());
    EXPECT_NEAR (texts[1].getBottom(), texts[0].getBottom(), 0.5f * space) << "one baseline";
    for (const auto& t : texts)
        EXPECT_LT (t.getBottom(), staffTop);
}

// A dynamic at the file's height stands there (its baseline default-y tenths from the top
// line), alone as beside words: "f" alone and "molto f" at one height level; the glyph
// reaches across its baseline.
TEST_F (WordsEngraving, ADynamicStandsAtTheFilesHeightAloneAsBesideWords)
{
    const auto alone = Direction ("below", Dynamic ("f", " default-y=\"-80\""));
    const auto compound = Direction ("below", Words ("molto ", " default-y=\"-80\"") + Dynamic ("f", " default-y=\"-80\""));
    ASSERT_EQ (Import (Doc ({ Measure ("1", kDivisions + alone + Note ("B", 4, 4, "whole"))
                              + Measure ("2", kDivisions + compound + Note ("B", 4, 4, "whole")) })),
               kImportOk);
    Draw();
    const auto dynamics = Of (EDrawKind::dynamic);
    ASSERT_EQ (dynamics.size(), 2u);
    EXPECT_NEAR (dynamics[0].getY(), dynamics[1].getY(), 0.1f * space) << "one height alone and beside words";
    const float baseline = staffTop + 8.0f * space;
    for (const auto& d : dynamics)
    {
        EXPECT_LT (d.getY(), baseline);
        EXPECT_GT (d.getBottom(), baseline);
    }
}

// A dynamic below without a height stands where one at the usual default-y (-80 tenths)
// stands, clear of what its notes put under the staff: over a note on the staff, level
// with the placed one; under an accent below a note, and under a low note's ledger lines
// and stem (beside it), lower, a little clear of them.
TEST_F (WordsEngraving, ADynamicWithoutAHeightStandsBelowTheStaffClearOfItsNotes)
{
    const auto placed = Direction ("below", Dynamic ("p", " default-y=\"-80\""));
    const auto unplaced = Direction ("below", Dynamic ("p"));
    const auto accent = std::string ("<notations><articulations><accent placement=\"below\"/></articulations></notations>");
    ASSERT_EQ (Import (Doc ({ Measure ("1", kDivisions + placed + Note ("B", 4, 4, "whole"))
                              + Measure ("2", unplaced + Note ("B", 4, 4, "whole"))
                              + Measure ("3", unplaced + Note ("E", 4, 4, "whole", accent))
                              + Measure ("4", unplaced + Note ("E", 3, 4, "half", "<stem>down</stem>") + Note ("E", 3, 2, "half")) })),
               kImportOk);
    Draw();
    const auto dynamics = Of (EDrawKind::dynamic);
    ASSERT_EQ (dynamics.size(), 4u);
    EXPECT_NEAR (dynamics[1].getY(), dynamics[0].getY(), 0.1f * space) << "level with the placed one";
    for (size_t m = 2; m < 4; ++m)
    {
        float lowest = staffBottom;
        for (const auto& b : boxes)
            if (b.tag.measure == (int) m && b.kind != EDrawKind::dynamic && b.kind != EDrawKind::barLine
                && b.box.getRight() > dynamics[m].getX() - space && b.box.getX() < dynamics[m].getRight() + space)
                lowest = std::max (lowest, b.box.getBottom());
        ASSERT_GT (lowest, staffBottom + 0.5f * space) << "measure " << m + 1 << ": something under the staff";
        EXPECT_GT (dynamics[m].getY(), lowest + 0.1f * space) << "measure " << m + 1 << " clears its note";
        EXPECT_LT (dynamics[m].getY(), lowest + 1.5f * space) << "measure " << m + 1 << " and stays near";
    }
    for (size_t m = 0; m < 3; ++m)
        EXPECT_LT (dynamics[m].getY(), staffBottom + 4.0f * space) << "measure " << m + 1 << " stands near the staff";
}

// Syllables elided on one note ("d" and "e") show the undertie between them, drawn though
// the lyric font has none, just under the baseline; a syllable without one draws nothing
// between its letters.
TEST_F (WordsEngraving, ElidedSyllablesShowTheirUndertie)
{
    const auto lyric = [] (const std::string& inner) { return "<lyric number=\"1\">" + inner + "</lyric>"; };
    const auto elided = lyric ("<syllabic>single</syllabic><text>d</text><elision/><syllabic>single</syllabic><text>e</text>");
    const auto plain = lyric ("<syllabic>single</syllabic><text>d e</text>");
    ASSERT_EQ (Import (Doc ({ Measure ("1", kDivisions + Note ("B", 4, 4, "whole", elided))
                              + Measure ("2", Note ("B", 4, 4, "whole", plain)) })),
               kImportOk);
    Draw();
    for (int m = 0; m < 2; ++m)
    {
        SCOPED_TRACE (m + 1);
        std::vector<juce::Rectangle<float>> ink;
        for (const auto& b : boxes)
            if (b.kind == EDrawKind::lyric && b.tag.measure == m)
                ink.push_back (b.box);
        std::sort (ink.begin(), ink.end(), [] (const auto& a, const auto& b) { return a.getX() < b.getX(); });
        ASSERT_GE (ink.size(), 2u);
        const auto d = ink.front(), e = ink.back();
        const float baseline = std::max (d.getBottom(), e.getBottom());
        int between = 0;
        for (const auto& b : ink)
            if (b.getX() >= d.getRight() - 0.5f && b.getRight() <= e.getX() + 0.5f)
            {
                ++between;
                EXPECT_GT (b.getWidth(), 0.5f * (e.getX() - d.getRight())) << "across the gap";
                EXPECT_GT (b.getBottom(), baseline) << "under the baseline";
                EXPECT_LT (b.getY(), baseline + 0.5f * space) << "and close to it";
            }
        EXPECT_EQ (between > 0, m == 0);
    }
}

// The words of a text hairpin ("cresc.") are as large as words of the same font: both
// have the x-height of their font at the page's scale.
TEST_F (WordsEngraving, TheWordsOfATextHairpinAreAsLargeAsWordsOfTheirFont)
{
    const auto font = std::string (" font-family=\"Times New Roman\" font-size=\"12\" font-style=\"italic\"");
    const auto hairpin = Direction ("below", Words ("cresc.", font));
    const auto words = Direction ("below", Words ("ocean", font));
    ASSERT_EQ (Import (Doc ({ Measure ("1", kDivisions + hairpin + Note ("B", 4, 4, "whole"))
                              + Measure ("2", kDivisions + words + Note ("B", 4, 4, "whole")) })),
               kImportOk);
    ASSERT_EQ (Items (0, 0, ItemType::kHairpin).size(), 1u);
    Draw();
    // The tallest letter of each: no letter of "cresc." or "ocean" reaches above the
    // x-height or below the baseline.
    const auto letter = [&] (EDrawKind kind)
    {
        float height = 0.0f;
        int count = 0;
        for (const auto& b : boxes)
            if (b.kind == kind && b.box.getWidth() > 0.2f * space)
            {
                height = std::max (height, b.box.getHeight());
                ++count;
            }
        EXPECT_GE (count, 3) << DrawKindName (kind);
        return height;
    };
    const float hairpinLetters = letter (EDrawKind::hairpin), textLetters = letter (EDrawKind::text);
    ASSERT_GT (textLetters, 0.0f);
    EXPECT_NEAR (hairpinLetters, textLetters, 0.1f * textLetters);
}
