/*
 * Moves a score's look between the score, a style record and an XML file. Saving gathers the
 * record from the score and writes it out; loading seeds a record from the score, reads the file
 * over it and applies the requested parts under one undo task. The seeding matters because the
 * fonts are applied as a whole, so what the file leaves out must already hold the score's own
 * values. The task adds note spacing and font records to the base snapshot and swaps them with the
 * live ones, which serves both the exchange and the return from a preview.
 */
#include "dialogs/ScoreStyle.h"

#include "edit/UndoList.h"
#include "settings/SettingsFiles.h"
#include "settings/SettingsListener.h"

namespace kantorel
{
// The position here is also the index into TScoreStyle::textFonts, and the names are matched
// exactly when read, including the small t in "Rehearsaltext". Changing a name would make the
// entries of existing files go unread.
const TStyleFontName kStyleFonts[11] = {
    {"BarNumber", CScore::kBarNumFont},       {"TrackName", CScore::kTrackNumFont},
    {"TrackAbbr", CScore::kTrackAbbrFont},    {"Guitar", CScore::kGuitarFont},
    {"MultiRest", CScore::kMultiRestFont},    {"AltMeter", CScore::kAltMeterFont},
    {"Endings", CScore::kEndingsFont},        {"MeasureText", CScore::kMeasureFont},
    {"SystemText", CScore::kSystemFont},      {"Rehearsaltext", CScore::kRehearsalFont},
    {"PageText", CScore::kPageFont},
};

namespace
{
// Indexed by font type; the same strings are written to "MainFont" and compared on reading, so
// text and order are part of the file form.
const char* const kFamilies[3] = {"Vardelo", "Vardelo Groove", "Bravura"};
const char* const kLineNames[4] = {"line1", "line2", "line3", "line4"};

// Keeps a type usable as an index into the three families and the three font sets: -1 becomes 0
// and 5 becomes 2.
int ClampType (int type) { return juce::jlimit (0, 2, type); }

// The first child whose "name" is the name exactly, whatever its tag.
const XmlNode* FindNamed (const XmlNode& parent, const char* name)
{
    // Children without a "name" are skipped, and of two with the same name the first one counts.
    for (const auto* child : parent.getChildIterator())
        if (const char* n = child->Attribute ("name"); n != nullptr && std::string_view (n) == name)
            return child;
    return nullptr;
}
} // namespace

juce::String ScoreStyleFamilyName (int fontType) { return kFamilies[ClampType (fontType)]; }

TScoreStyle GetScoreStyle (const CScore& shown)
{
    // The cast is there only to call GetFullScore on a const score; the result is held as const
    // again and just read.
    const auto& full = const_cast<CScore&> (shown).GetFullScore();
    TScoreStyle style;
    style.fontType = ClampType (full.GetFontType());
    // Taken from the score shown and not from the full one, since a part has engraver settings of
    // its own.
    style.engraver = shown.GetEngraver();
    style.spacing = full.GetNoteSpacingTable();
    style.hasFonts = true;
    for (int i = 0; i < 11; ++i)
        style.textFonts[i] = full.GetScoreFont (kStyleFonts[i].font);
    for (int b = 0; b < 4; ++b)
        for (int l = 0; l < 4; ++l)
            style.titleFonts[b][l] = full.GetTitleBlock (b).fonts[l];
    for (int h = 0; h < 4; ++h)
        style.headerFonts[h] = full.GetHeaderItem (h).font;
    return style;
}

void WriteScoreStyleXml (const TScoreStyle& style, XmlOut& root)
{
    // Each optional part is written only when it is set, so a partial style gives a file that
    // leaves the other parts alone on loading.
    if (style.fontType)
        root.createNewChildElement ("FontStyle")->setAttribute ("MainFont", ScoreStyleFamilyName (*style.fontType));
    if (style.engraver)
        WriteEngraverXml (*style.engraver, *root.createNewChildElement ("Engraver"));
    if (style.spacing)
        WriteNoteSpacingXml (*style.spacing, *root.createNewChildElement ("NoteSpacing"));
    if (! style.hasFonts)
        return;
    auto* fonts = root.createNewChildElement ("Fonts");
    auto* title = fonts->createNewChildElement ("Title");
    for (int b = 0; b < 4; ++b)
    {
        auto* block = title->createNewChildElement ("block");
        for (int l = 0; l < 4; ++l)
            style.titleFonts[b][l].WriteXml (*block, juce::Identifier (kLineNames[l]));
    }
    auto* header = fonts->createNewChildElement ("Header");
    // The four header fonts are split by position: 0 and 1 go to "Header", 2 and 3 to "Footer",
    // each pair as "font1" and "font2". The reader uses the same split.
    style.headerFonts[0].WriteXml (*header, juce::Identifier ("font1"));
    style.headerFonts[1].WriteXml (*header, juce::Identifier ("font2"));
    auto* footer = fonts->createNewChildElement ("Footer");
    style.headerFonts[2].WriteXml (*footer, juce::Identifier ("font1"));
    style.headerFonts[3].WriteXml (*footer, juce::Identifier ("font2"));
    auto* score = fonts->createNewChildElement ("Score");
    for (int i = 0; i < 11; ++i)
    {
        auto* font = score->createNewChildElement ("font");
        font->setAttribute ("name", kStyleFonts[i].name);
        style.textFonts[i].WriteXml (*font, juce::Identifier ("style"));
    }
}

void ReadScoreStyleXml (const XmlNode& root, TScoreStyle& style)
{
    if (const auto* fontStyle = root.getChildByName ("FontStyle"))
        if (const char* main = fontStyle->Attribute ("MainFont"))
            for (int t = 0; t < 3; ++t)
                if (std::string_view (main) == kFamilies[t])
                {
                    style.fontType = t;
                    break;
                }
    if (const auto* engraver = root.getChildByName ("Engraver"))
    {
        // Starts from the defaults and not from the score, so a setting the element lacks gets its
        // default value. The note spacing below differs: it is read over the caller's table when
        // there is one.
        EngraverSettings settings;
        SetEngraverDefaults (settings);
        ReadEngraverXml (settings, *engraver);
        style.engraver = settings;
    }
    if (const auto* spacing = root.getChildByName ("NoteSpacing"))
    {
        // The preset is only the fallback for a caller that gave no table; otherwise values
        // missing from the element keep those of the given table.
        TNoteSpacing table = style.spacing.value_or (TNoteSpacing {});
        if (! style.spacing)
            SetNoteSpacingPreset (table, 1.0f, 0);
        ReadNoteSpacingXml (table, *spacing);
        style.spacing = table;
    }
    const auto* fonts = root.getChildByName ("Fonts");
    if (fonts == nullptr)
        return;
    // Set even when "Fonts" holds nothing, so the arrays must carry sensible starting values
    // before this call if the style is to be applied.
    style.hasFonts = true;
    if (const auto* title = fonts->getChildByName ("Title"))
    {
        // Blocks are told apart by position alone: the second "block" child fills titleFonts[1],
        // and a fifth one is ignored.
        int b = 0;
        for (const auto* block : title->getChildWithTagNameIterator ("block"))
        {
            if (b >= 4)
                break;
            for (int l = 0; l < 4; ++l)
                style.titleFonts[b][l].ReadXml (*block, juce::Identifier (kLineNames[l]));
            ++b;
        }
    }
    if (const auto* header = fonts->getChildByName ("Header"))
    {
        style.headerFonts[0].ReadXml (*header, juce::Identifier ("font1"));
        style.headerFonts[1].ReadXml (*header, juce::Identifier ("font2"));
    }
    if (const auto* footer = fonts->getChildByName ("Footer"))
    {
        style.headerFonts[2].ReadXml (*footer, juce::Identifier ("font1"));
        style.headerFonts[3].ReadXml (*footer, juce::Identifier ("font2"));
    }
    if (const auto* score = fonts->getChildByName ("Score"))
        for (int i = 0; i < 11; ++i)
            if (const auto* font = FindNamed (*score, kStyleFonts[i].name))
                style.textFonts[i].ReadXml (*font, juce::Identifier ("style"));
}

bool SaveScoreStyleFile (const CScore& shown, const juce::File& file)
{
    XmlTree tree ("ScoreStyle");
    XmlTreeOut out (*tree.Root());
    WriteScoreStyleXml (GetScoreStyle (shown), out);
    return WriteSettingsXmlFile (*tree.Root(), file);
}

bool ReadScoreStyleFile (const juce::File& file, TScoreStyle& style, juce::String& why)
{
    if (! file.existsAsFile())
    {
        why = "The file \"" + file.getFullPathName() + "\" does not exist.";
        return false;
    }
    // On failure the parser's own reason arrives in why and is then wrapped with the file name; an
    // empty reason ends the message with a full stop.
    auto tree = XmlTree::FromFile (file, why, kSettingsXmlLimits);
    if (tree == nullptr)
    {
        why = "The file \"" + file.getFullPathName() + "\" could not be read" + (why.isNotEmpty() ? ": " + why : juce::String (".")); 
        return false;
    }
    if (! tree->hasTagName ("ScoreStyle"))
    {
        why = "The file \"" + file.getFullPathName() + "\" does not hold a score style.";
        return false;
    }
    // The style is touched only from here on, so every failure above leaves the caller's values as
    // they were.
    ReadScoreStyleXml (*tree, style);
    return true;
}

bool ApplyScoreStyle (CScore& score, const TScoreStyle& style, const TStyleLoads& loads)
{
    bool changed = false;
    // The font type has no switch in loads: it is applied whenever the style carries one. It must
    // come first, because the fonts below go into the set of the type then in use.
    if (style.fontType && *style.fontType != score.GetFontType())
    {
        score.SetFontType (*style.fontType);
        changed = true;
    }
    if (loads.engraver && style.engraver)
    {
        // Compared before the new settings are stored, as afterwards both sides would be equal.
        // The settings and the relayout are applied in either case; the test only decides the
        // result.
        changed = changed || std::memcmp (&score.GetEngraver(), &*style.engraver, sizeof (EngraverSettings)) != 0;
        score.SetEngraver (*style.engraver);
        score.RelayoutAll();
    }
    if (loads.spacing && style.spacing)
    {
        changed = changed || std::memcmp (&score.GetNoteSpacingTable(), &*style.spacing, sizeof (TNoteSpacing)) != 0;
        score.SetNoteSpacingTable (*style.spacing);
        score.RespaceAllBars();
    }
    if (loads.fonts && style.hasFonts)
    {
        CScore::TFontSetsRecord sets;
        CScore::TPageFontsRecord pageFonts;
        score.GetFonts (sets, pageFonts);
        const auto before = std::make_pair (sets, pageFonts);
        // Only the set of the current font type takes the text fonts. If the score has just gone
        // from type 0 to type 2, sets[2] is filled and sets 0 and 1 keep their fonts.
        auto& set = sets.sets[ClampType (score.GetFontType())];
        for (int i = 0; i < 11; ++i)
            set[kStyleFonts[i].font] = style.textFonts[i];
        // Raw copies of whole arrays: titleFonts and headerFonts must keep the same shape and
        // element type as blocks and headers.
        std::memcpy (pageFonts.blocks, style.titleFonts, sizeof (pageFonts.blocks));
        std::memcpy (pageFonts.headers, style.headerFonts, sizeof (pageFonts.headers));
        if (std::memcmp (&before.first, &sets, sizeof (sets)) != 0
            || std::memcmp (&before.second, &pageFonts, sizeof (pageFonts)) != 0)
        {
            score.SetFonts (sets, pageFonts, true);
            changed = true;
        }
    }
    return changed;
}

bool CStyleTask::Begin (CScore* document, const juce::String& taskName)
{
    if (! CScoreTask::Begin (document, taskName) || document == nullptr)
        return false;
    savedSpacing = document->GetNoteSpacingTable();
    document->GetFonts (savedFonts, savedPageFonts);
    // Marks the copies as filled. Until then SwapStyle does nothing, so it cannot write unfilled
    // records into the score.
    begun = true;
    return true;
}

void CStyleTask::SwapStyle()
{
    auto* s = GetScore();
    if (s == nullptr || ! begun)
        return;
    // Each part is read before it is overwritten and then becomes the saved copy, so calling this
    // twice restores the starting state.
    const auto shown = s->GetNoteSpacingTable();
    s->SetNoteSpacingTable (savedSpacing);
    savedSpacing = shown;
    CScore::TFontSetsRecord fonts;
    CScore::TPageFontsRecord pageFonts;
    s->GetFonts (fonts, pageFonts);
    s->SetFonts (savedFonts, savedPageFonts, true);
    savedFonts = fonts;
    savedPageFonts = pageFonts;
}

void CStyleTask::Exchange()
{
    auto* s = GetScore();
    if (s == nullptr || ! IsOk())
        return;
    // The base swaps the font type as a number: switch through SetFontType so that the
    // renderer and the items follow it.
    const int live = s->GetFontType();
    CScoreTask::Exchange();
    const int target = s->GetFontType();
    // Puts the old number back so that SetFontType starts from the type still in effect. With live
    // 2 and target 0 it is asked to go from 2 to 0, not from 0 to 0.
    s->StoreFontType ((int16_t) live);
    s->SetFontType (target);
    // Makes the number match the exchanged state even if SetFontType did not take the new type.
    s->StoreFontType ((int16_t) target);
    // Runs after the base exchange and the type switch, so the saved fonts are set with the
    // restored type already in place.
    SwapStyle();
}

void CStyleTask::Restore()
{
    if (! IsOk() || GetScore() == nullptr)
        return;
    // Back to the state at Begin: exchange (now holding the preview in the copies), then
    // take the copies of the state at Begin again so that the next preview starts there.
    Exchange();
    auto* s = GetScore();
    // A copy, because the name is needed again by Begin after the snapshots have been freed.
    const juce::String taskName = GetName();
    FreeSnapshots();
    Begin (s, taskName);
    SaveAll();
}

bool LoadScoreStyle (CScore& score, const juce::File& file, const TStyleLoads& loads, juce::String& why, bool* changedOut)
{
    if (changedOut != nullptr)
        *changedOut = false;
    auto& full = score.GetFullScore();
    TScoreStyle style;
    // Seeds the spacing so that an element with only some values is read over the score's own
    // table. The engraver settings and font type stay empty, so if the file lacks them they are
    // not applied.
    style.spacing = full.GetNoteSpacingTable();
    {
        CScore::TFontSetsRecord sets;
        CScore::TPageFontsRecord pageFonts;
        full.GetFonts (sets, pageFonts);
        // Seeds the text fonts from the set in use; otherwise a file naming a single font would
        // overwrite the other ten with blank descriptors.
        const auto& set = sets.sets[ClampType (full.GetFontType())];
        for (int i = 0; i < 11; ++i)
            style.textFonts[i] = set[kStyleFonts[i].font];
        std::memcpy (style.titleFonts, pageFonts.blocks, sizeof (style.titleFonts));
        std::memcpy (style.headerFonts, pageFonts.headers, sizeof (style.headerFonts));
    }
    const TNoteSpacing before = full.GetNoteSpacingTable();
    // The file is read before the task begins, so a bad file leaves the score and its current task
    // as they were.
    if (! ReadScoreStyleFile (file, style, why))
        return false;
    // A file without a "NoteSpacing" element leaves the table as it is.
    if (std::memcmp (&*style.spacing, &before, sizeof (before)) == 0)
        style.spacing.reset();
    // Kept for the two ways out that push no step, a failed save and a style that changes nothing;
    // both put the former task back.
    auto* lastTask = full.GetCurrentTask();
    auto task = std::make_unique<CStyleTask>();
    if (! task->Begin (&full, "Load Score Style") || ! task->SaveAll())
    {
        task->Rollback();
        full.SetCurrentTask (lastTask);
        why = "Memory Error!";
        return false;
    }
    const bool changed = ApplyScoreStyle (full, style, loads);
    // Nothing differed, so the task is dropped unpushed and the load still counts as a success;
    // changedOut stays false.
    if (! changed)
    {
        full.SetCurrentTask (lastTask);
        return true;
    }
    task->SetChanged();
    CUndoList (full).AddTask (std::move (task));
    full.MarkChanged();
    if (changedOut != nullptr)
        *changedOut = true;
    return true;
}
} // namespace kantorel
