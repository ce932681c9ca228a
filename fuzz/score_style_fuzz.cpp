// The score style file reader, the style round trip (what was read, written and read
// again is the same) and the load of the style into a small score.

#include "FuzzSupport.h"

#include "dialogs/ScoreStyle.h"
#include "model/Score.h"

#include <cstring>

using namespace kantorel;

// Writes the input to a scratch file and reads it as a style; input that is refused ends the run
// there. An accepted style is written into an XML tree in memory and read back from it, and the
// two structures are compared part by part. The same scratch file is then loaded into a new score
// to check the reported change against the undo history.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto file = fuzz::WriteScratch ("style.xml", data, size);
    TScoreStyle style;
    juce::String why;
    if (! ReadScoreStyleFile (file, style, why))
        return 0;

    XmlTree tree ("ScoreStyle");
    {
        XmlTreeOut out (*tree.Root());
        WriteScoreStyleXml (style, out);
    }
    TScoreStyle again = style;
    ReadScoreStyleXml (*tree.Root(), again);
    if (style.fontType != again.fontType || style.engraver.has_value() != again.engraver.has_value()
        || style.spacing.has_value() != again.spacing.has_value() || style.hasFonts != again.hasFonts)
        fuzz::Fail ("a style read back holds other parts");
    // Which optional parts are present is compared before this, because the byte comparison
    // dereferences both sides.
    if (style.engraver && std::memcmp (&*style.engraver, &*again.engraver, sizeof (EngraverSettings)) != 0)
        fuzz::Fail ("the engraver settings changed in the round trip");
    if (style.spacing && std::memcmp (&*style.spacing, &*again.spacing, sizeof (TNoteSpacing)) != 0)
        fuzz::Fail ("the note spacing changed in the round trip");
    if (std::memcmp (style.textFonts, again.textFonts, sizeof (style.textFonts)) != 0
        || std::memcmp (style.titleFonts, again.titleFonts, sizeof (style.titleFonts)) != 0
        || std::memcmp (style.headerFonts, again.headerFonts, sizeof (style.headerFonts)) != 0)
        fuzz::Fail ("the fonts changed in the round trip");

    CScore score;
    if (score.InitNew (1, 2, false))
    {
        bool changed = false;
        LoadScoreStyle (score, file, {}, why, &changed);
        // On a score fresh from InitNew, a reported change has to go with exactly one undo step,
        // and no reported change with any other count.
        if (changed != (score.GetUndoCount() == 1))
            fuzz::Fail ("a load that changed the score made no step, or one that changed nothing made one");
    }
    return 0;
}
