// Score font types: the three font sets of a score, the line thicknesses that go with
// each music font, and giving existing items the fonts of the set in use.

#include "settings/FontTable.h"
#include "model/Score.h"
#include "render/Artist.h"
#include "settings/AppearancePrefs.h"

#include "items/BarNumber.h"
#include "items/Ending.h"
#include "items/Lyric.h"
#include "items/Tempo.h"
#include "items/Text.h"

#include <algorithm>

namespace kantorel
{
namespace
{
// Keeps the fontSets table, indexed by font type and then by role, and pushes the set in use into
// the items that hold a font of their own. A type change runs in a fixed order: render flags,
// fontType, line thicknesses and default text font, then the items, which look up their set
// through the new fontType. Lookups by type clamp it to 0 to 2, so a stored 7 reads the last set.
int ClampType (int type)
{
    return std::clamp (type, 0, 2);
}
} // namespace

const TFontDesc& CScore::GetScoreFont (int which) const
{
    return fontSets[ClampType (fontType)][std::clamp (which, 0, kFontsPerSet - 1)];
}

void CScore::SetScoreFont (int which, const TFontDesc& font)
{
    fontSets[ClampType (fontType)][std::clamp (which, 0, kFontsPerSet - 1)] = font;
}

bool CScore::ResolveStoredFont (TFontDesc& font)
{
    return kantorel::ResolveStoredFont (storedFonts, font);
}

void CScore::SetFontType (int type)
{
    type = ClampType (type);
    // Type 2 falls back to 0 when the font table has no Bravura family. This comes before the
    // flags are set, so they and fontType agree on the type really used.
    if (type == 2 && FontTable().bravuraFamily < 0)
        type = 0;
    // Set even when the type is unchanged: ApplyFontType passes the current fontType, and the
    // early return below would otherwise leave the renderer with its previous flags.
    Render().fontType1 = type == 1;
    Render().fontType2 = type == 2;
    if (type == fontType)
        return;
    fontType = (int16_t) type;
    UpdateFontTypeMetrics (type);
    ApplyFontSetToItems (true);
}

void CScore::ApplyFontType()
{
    // The renderer gets the address of this score's map, not a copy.
    Render().fonts.fontMap = &fontMap;
    SetFontType (fontType);
}

void CScore::GetFonts (TFontSetsRecord& fonts, TPageFontsRecord& pageFonts) const
{
    // Treats the sets as one flat run of 3 * kFontsPerSet fonts, so the record must have the same
    // dimensions and order as fontSets.
    std::copy (&fontSets[0][0], &fontSets[0][0] + 3 * kFontsPerSet, &fonts.sets[0][0]);
    for (int b = 0; b < 4; ++b)
        std::copy (titleBlocks[b].fonts, titleBlocks[b].fonts + 4, pageFonts.blocks[b]);
    for (int h = 0; h < 4; ++h)
        pageFonts.headers[h] = headerItems[h].font;
}

void CScore::SetFonts (const TFontSetsRecord& fonts, const TPageFontsRecord& pageFonts, bool applyToTexts)
{
    std::copy (&fonts.sets[0][0], &fonts.sets[0][0] + 3 * kFontsPerSet, &fontSets[0][0]);
    for (int b = 0; b < 4; ++b)
        std::copy (pageFonts.blocks[b], pageFonts.blocks[b] + 4, titleBlocks[b].fonts);
    for (int h = 0; h < 4; ++h)
        headerItems[h].font = pageFonts.headers[h];
    // Runs after the copy so that items get the new fonts. With applyToTexts false, bar numbers,
    // tempos and endings still change, while texts and lyrics keep theirs.
    ApplyFontSetToItems (applyToTexts);
}

void CScore::UpdateFontTypeMetrics (int type)
{
    // Starts from the preferences, not from the engraver's current values, so switching types
    // repeatedly never multiplies the factors together. Earlier values in these four fields are
    // lost.
    const auto& app = Prefs().Engraver;
    engraver.barLineUnits = app.barLineUnits;
    engraver.stemLineUnits = app.stemLineUnits;
    engraver.staffLineUnits = app.staffLineUnits;
    engraver.legerLineUnits = app.legerLineUnits;
    // The cast drops the fraction: 10 units times 1.25 gives 12. The clamp keeps the result within
    // int16_t.
    const auto scaled = [] (int16_t v, double f) { return (int16_t) std::clamp ((int) (v * f), -32768, 32767); };
    if (type == 1)
    {
        engraver.staffLineUnits = scaled (engraver.staffLineUnits, 1.3);
        engraver.barLineUnits = scaled (engraver.barLineUnits, 1.25);
        engraver.stemLineUnits = scaled (engraver.stemLineUnits, 1.25);
        engraver.legerLineUnits = scaled (engraver.legerLineUnits, 1.25);
    }
    else if (type == 2)
        engraver.staffLineUnits = scaled (engraver.staffLineUnits, 1.1);
    // The text font that goes with the music font of the type.
    auto& table = FontTable();
    // A negative result from the family lookup becomes family 0.
    table.defaultTextFont.family =
        (int16_t) (type == 1 ? table.grooveTextFamily : std::max (0, FindFontFamily ("Times New Roman", true)));
}

void CScore::ApplyFontSetToItems (bool texts)
{
    const auto& set = fontSets[ClampType (fontType)];
    for (auto& bar : bars)
        bar.Items().ForEachLive (
            [&] (CBarItem& item)
            {
                switch (item.type)
                {
                    case CBarNumber::kCode:
                        static_cast<CBarNumber&> (item).font = set[kBarNumFont];
                        break;
                    case CText::kCode:
                        // Other texts in the measure's own list keep their font, whatever the
                        // texts argument is.
                        if (auto& t = static_cast<CText&> (item); texts && (t.IsSystemText() || t.IsRehearsal()))
                            t.SetFontInPlace (set[t.IsRehearsal() ? kRehearsalFont : kSystemFont]);
                        break;
                    case CTempo::kType:
                        static_cast<CTempo&> (item).font = set[kTempoFont];
                        static_cast<CTempo&> (item).metroFont = set[kMetronomeFont];
                        break;
                    case CEnding::kCode:
                        static_cast<CEnding&> (item).font = set[kEndingsFont];
                        break;
                    default:
                        break;
                }
            });
    if (!texts)
        return;
    for (auto& track : tracks)
        for (int b = 0; b < track.GetTrkBarCount(); ++b)
            if (auto* cell = track.GetTrkBar (b))
                cell->Items().ForEachLive (
                    [&] (CBarItem& item)
                    {
                        // In track cells the text's kind is not tested, so each text here takes
                        // the measure font.
                        if (item.type == CText::kCode)
                            static_cast<CText&> (item).SetFontInPlace (set[kMeasureFont]);
                        else if (item.type == CLyric::kCode)
                            static_cast<CLyric&> (item).SetFont (set[kLyricFont]);
                    });
}
} // namespace kantorel
