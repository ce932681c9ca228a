/*
 * Keeps one in-memory list of expression definitions, ordered by name without regard to case, and
 * moves it to and from XML files. Loading fills the list with the built-in words first, from a
 * file or the table below, then merges the user's definitions over them by name. The isDefault
 * flag of a definition decides which of the two files it is read from and written to. Insertion
 * finds its place by binary search, so adding and replacing both have to leave the list sorted.
 * Apart from the list, the last function sets the playback fields of an expression item from
 * per-track settings matched by its text.
 */
#include "items/ExpressionLibrary.h"

#include "settings/FontXml.h"
#include "util/Xml.h"
#include "settings/FontTable.h"
#include "settings/AppearancePrefs.h"
#include "settings/Library.h"
#include "settings/NameTables.h"
#include "settings/SettingsFiles.h"

#include <algorithm>
#include <cstring>

namespace kantorel
{
// Row order carries no meaning, since seeding inserts each word at its sorted place. The number
// beside a word becomes the style byte of its font.
const TBuiltInExpression BuiltInExpressions[kBuiltInExpressionCount] = {
    {"a tempo", 3},     {"Accelerando", 3},    {"Adagio", 0},         {"Adagietto", 0},     {"ad. lib", 3},
    {"agitato", 3},     {"Allegretto", 0},     {"Allegro", 0},        {"Allegro Assai", 0}, {"Adante", 0},
    {"Andantino", 0},   {"arco", 3},           {"cresc.", 3},         {"decresc.", 3},      {"diminuendo", 3},
    {"dolce", 0},       {"Grave", 0},          {"Larghetto", 0},      {"Largo", 0},         {"Legato", 0},
    {"Lento", 0},       {"marcato", 3},        {"Moderato", 0},       {"pizz.", 3},         {"poco a poco", 3},
    {"Prestissimo", 0}, {"Presto", 0},         {"rit.", 3},           {"ritardanto", 3},    {"staccato", 3},
    {"Vivace", 0},      {"Vivo", 0},           {"Tranquillo", 0},     {"perdendosi", 0},    {"sotto voce", 0},
    {"espress", 0},     {"attacca subito", 0}, {"Presto agitato", 0}, {"leggieramente", 0}, {"Gradioso", 0},
    {"detache", 0},     {"con brio", 0},       {"Amoroso", 0},        {"rubato", 0},        {"tenuto", 0},
    {"soto voce", 0},
};

namespace
{
// Names that differ only in case count as equal here, so the order alone cannot tell them apart;
// FindExpressionDef can, as it compares exactly.
bool NameLess (const juce::String& a, const juce::String& b)
{
    return a.toLowerCase().compare (b.toLowerCase()) < 0;
}

bool DefLess (const TExprDefinition& a, const TExprDefinition& b)
{
    return NameLess (a.GetName(), b.GetName());
}

// A missing attribute leaves the field as it was. The clamp comes before the narrowing cast: a
// type of 300 is stored as 15, where a bare cast to uint8_t would wrap to 44.
template <typename T> void ReadKeep (const XmlNode& e, const char* name, T& field, int64_t lo, int64_t hi)
{
    if (auto v = XmlNumberAttribute (e, name))
        field = (T) juce::jlimit<int64_t> (lo, hi, *v);
}

void ReadFlag (const XmlNode& e, const char* name, uint8_t& field)
{
    if (e.hasAttribute (name))
        field = XmlTextIsTrue (e.getStringAttribute (name)) ? 1 : 0;
}

// Empties the whole list first, user definitions included, so it has to run before the user's file
// is merged.
void SeedBuiltIn()
{
    auto& defs = ExpressionLibrary().definitions;
    defs.clear();
    for (const auto& row : BuiltInExpressions)
    {
        TExprDefinition def;
        InitExpressionDef (def);
        def.SetName (row.word);
        // Set after InitExpressionDef, which overwrites the whole font with the default text font.
        def.font.style = (uint8_t) row.style;
        AddExpressionDef (def);
    }
}
} // namespace

ExpressionLibraryState& ExpressionLibrary()
{
    static ExpressionLibraryState state;
    return state;
}

void InitExpressionDef (TExprDefinition& out)
{
    // Clears the name and all fields at once, which is allowed because the record is trivially
    // copyable.
    std::memset (&out, 0, sizeof (out));
    // A definition read without a "default" attribute therefore counts as built-in, and reading
    // the user's file skips it.
    out.isDefault = 1;
    out.tempos[0] = out.tempos[1] = 12000;
    out.font = FontTable().defaultTextFont;
    out.playback.ksVelocity = 80;
}

int GetExpressionCount()
{
    return (int) ExpressionLibrary().definitions.size();
}

// The index is not checked, so the caller must keep it from 0 to GetExpressionCount() - 1. The
// result is a copy, unaffected by later changes to the list.
TExprDefinition GetExpressionDef (int index)
{
    return ExpressionLibrary().definitions[(size_t) index];
}

// Finds the place after the last name not greater than the given one. With Adagio, Largo, Lento
// and the name "largo", mid 1 is not greater, so lo becomes 2; mid 2 is greater, so hi becomes 2,
// and the result is 2, just behind Largo.
int FindExpressionInsertIndex (const juce::String& name)
{
    const auto& defs = ExpressionLibrary().definitions;
    size_t lo = 0, hi = defs.size();
    while (lo < hi)
    {
        const size_t mid = (lo + hi) / 2;
        if (NameLess (name, defs[mid].GetName()))
            hi = mid;
        else
            lo = mid + 1;
    }
    return (int) lo;
}

// Exact, case-sensitive match; returns the first hit, or -1 if there is none.
int FindExpressionDef (const juce::String& name)
{
    const auto& defs = ExpressionLibrary().definitions;
    for (size_t i = 0; i < defs.size(); ++i)
        if (defs[i].GetName() == name)
            return (int) i;
    return -1;
}

// Duplicates are not refused: a second definition of the same name lands behind the first. Callers
// wanting one entry per name look it up beforehand, as ReadExpressionsElement does.
int AddExpressionDef (const TExprDefinition& def)
{
    auto& defs = ExpressionLibrary().definitions;
    const int index = FindExpressionInsertIndex (def.GetName());
    defs.insert (defs.begin() + index, def);
    return index;
}

// Returns the entry's new index, which may differ from the old one because the new name can sort
// elsewhere, or -1 with the list unchanged when the index is out of range.
int ReplaceExpressionDef (int index, const TExprDefinition& def)
{
    auto& defs = ExpressionLibrary().definitions;
    if (index < 0 || index >= (int) defs.size())
        return -1;
    defs[(size_t) index] = def;
    // Each copy carries its old position through the sort, so the replaced entry is found again
    // even if another has the same name.
    std::vector<std::pair<TExprDefinition, int>> tagged;
    tagged.reserve (defs.size());
    for (size_t i = 0; i < defs.size(); ++i)
        tagged.emplace_back (defs[i], (int) i);
    std::stable_sort (tagged.begin(), tagged.end(),
                      [] (const auto& a, const auto& b) { return DefLess (a.first, b.first); });
    int result = -1;
    for (size_t i = 0; i < tagged.size(); ++i)
    {
        defs[i] = tagged[i].first;
        if (tagged[i].second == index)
            result = (int) i;
    }
    return result;
}

void RemoveExpressionDef (int index)
{
    auto& defs = ExpressionLibrary().definitions;
    if (index >= 0 && index < (int) defs.size())
        defs.erase (defs.begin() + index);
}

// Starts from the defaults, so whatever the caller had in def is lost and absent attributes get
// default values.
void ReadExpressionDef (const XmlNode& e, TExprDefinition& def)
{
    InitExpressionDef (def);
    if (e.hasAttribute ("name"))
        def.SetName (e.getStringAttribute ("name"));
    ReadKeep (e, "type", def.type, 0, 15);
    ReadKeep (e, "lineType", def.lineType, 0, 7);
    ReadKeep (e, "endCap", def.endCap, 0, 7);
    ReadKeep (e, "numBars", def.numBars, 0, 32767);
    ReadFlag (e, "default", def.isDefault);
    ReadFlag (e, "hasLine", def.hasLine);
    ReadFlag (e, "hasText", def.hasText);
    ReadFlag (e, "extract", def.extract);
    ReadFlag (e, "printText", def.printText);
    ReadFlag (e, "opaque", def.opaque);
    XmlGetShortList (e, "tempos", def.tempos, 2);
    if (auto* playback = XmlFindChild (e, "Playback"))
        def.playback.ReadXml (*playback);
    XmlGetItemFontAttribute (e, "font", def.font);
}

// The attribute names must match those in ReadExpressionDef, where a name that is not found
// silently yields the default.
void WriteExpressionDef (XmlOut& e, const TExprDefinition& def)
{
    e.setAttribute ("name", def.GetName());
    e.setAttribute ("type", def.type);
    e.setAttribute ("default", def.isDefault);
    e.setAttribute ("hasLine", def.hasLine);
    e.setAttribute ("hasText", def.hasText);
    e.setAttribute ("extract", def.extract);
    e.setAttribute ("printText", def.printText);
    e.setAttribute ("lineType", def.lineType);
    e.setAttribute ("endCap", def.endCap);
    e.setAttribute ("opaque", def.opaque);
    e.setAttribute ("numBars", def.numBars);
    XmlSetShortList (e, "tempos", def.tempos, 2);
    XmlSetItemFontAttribute (e, "font", def.font);
    def.playback.WriteXml (*e.createNewChildElement ("Playback"));
}

// The tag name of a child is not looked at; each one is read as a definition.
void ReadExpressionsElement (const XmlNode& root, bool builtIn)
{
    for (auto* child : root.getChildIterator())
    {
        TExprDefinition def;
        ReadExpressionDef (*child, def);
        // Entries whose flag does not fit the file being read are dropped, so the user's file
        // cannot bring in built-in definitions.
        if ((def.isDefault != 0) != builtIn)
            continue;
        // A user definition with the exact name of a built-in one takes its place, and with
        // isDefault now 0 it is saved to the user's file from then on.
        const int existing = FindExpressionDef (def.GetName());
        if (existing >= 0)
            ReplaceExpressionDef (existing, def);
        else
            AddExpressionDef (def);
    }
}

void WriteExpressionsElement (XmlOut& root, bool builtIn)
{
    for (const auto& def : ExpressionLibrary().definitions)
        if ((def.isDefault != 0) == builtIn)
            WriteExpressionDef (*root.createNewChildElement ("Expression"), def);
}

juce::File GetSeededExpressionsFilePath()
{
    return GetUserLibrariesFolder().getChildFile ("Expressions.xml");
}

// An override, when set, wins. Otherwise the built-in path is the shipped file if it exists, else
// the seeded one, which may not exist yet; LoadExpressions takes that absence as the sign to seed.
juce::File GetExpressionsFilePath (bool builtIn)
{
    auto& state = ExpressionLibrary();
    if (!builtIn)
        return state.userFileOverride != juce::File() ? state.userFileOverride
                                                      : GetUserLibrariesFolder().getChildFile ("UserExpressions.xml");
    if (state.builtInFileOverride != juce::File())
        return state.builtInFileOverride;
    const juce::File shipped = GetLibrariesFolder().getChildFile ("Expressions").getChildFile ("Expressions.xml");
    if (shipped.existsAsFile())
        return shipped;
    return GetSeededExpressionsFilePath();
}

void LoadExpressions()
{
    auto& defs = ExpressionLibrary().definitions;
    const juce::File builtIn = GetExpressionsFilePath (true);
    if (builtIn.existsAsFile())
    {
        defs.clear();
        if (auto root = ReadSettingsXmlFile (builtIn, "Expressions"))
            ReadExpressionsElement (*root, true);
        else
            SeedBuiltIn(); // damaged: the built-in words, the file left as it is
    }
    else
    {
        SeedBuiltIn();
        XmlTree rootTree ("Expressions");
    auto& root = *rootTree.Root();
        XmlTreeOut out (root);
        WriteExpressionsElement (out, true);
        // Seeded files go to the user's folder, never into the data folder.
        const juce::File target =
            ExpressionLibrary().builtInFileOverride != juce::File() ? builtIn : GetSeededExpressionsFilePath();
        WriteSettingsXmlFile (root, target);
    }

    // The user's file of an older version: read, then saved in the current form; it is
    // removed only once that save succeeded.
    const juce::File old = GetExpressionsFilePath (false).withFileExtension ("old");
    if (old.existsAsFile())
        if (auto root = ReadSettingsXmlFile (old, "Expressions"))
        {
            ReadExpressionsElement (*root, false);
            if (SaveUserExpressions())
                old.deleteFile();
        }

    // Read last, so these entries replace those already loaded under the same names.
    const juce::File user = GetExpressionsFilePath (false);
    if (user.existsAsFile())
        if (auto root = ReadSettingsXmlFile (user, "Expressions"))
            ReadExpressionsElement (*root, false);
}

// The result tells whether the file was written; LoadExpressions relies on it before deleting the
// old file.
bool SaveUserExpressions()
{
    const juce::File file = GetExpressionsFilePath (false);
    // A read-only file is made writable before the write. Whether that worked is not checked here.
    if (file.existsAsFile() && !file.hasWriteAccess())
        file.setReadOnly (false);
    XmlTree rootTree ("Expressions");
    auto& root = *rootTree.Root();
    XmlTreeOut out (root);
    WriteExpressionsElement (out, false);
    return WriteSettingsXmlFile (root, file);
}

// Does nothing without a lookup function. There is no break after a match, so when several track
// names begin the text, later ones are applied over earlier ones.
void ApplyTrackExpressionPlayback (CExpression& item, const std::function<const TTrackExprPlayback*(int)>& lookup)
{
    if (!lookup)
        return;
    const std::string text = item.GetText().toStdString();
    for (int i = 0; i < kTrackExpressionCount; ++i)
    {
        const std::string name = TrackExpressionNames[i].toStdString();
        // Case-sensitive prefix test: the text may go on after the name, but a text shorter than
        // the name does not match.
        if (text.compare (0, name.size(), name) != 0)
            continue;
        const TTrackExprPlayback* p = lookup (i);
        if (p == nullptr || (p->voiceNumber == 0 && p->keySwitch0 == 0 && p->prgSwitch0 == 0))
            continue;
        // A voice number takes precedence over a program switch, which is then ignored.
        if (p->voiceNumber != 0)
        {
            item.SetKind (2);
            item.data.voiceSlot = (uint8_t) p->voiceNumber;
        }
        else if (p->prgSwitch0 != 0)
        {
            item.SetKind (2);
            // The setting counts from 1, with 0 meaning none, so 1 is stored as program 0.
            item.data.prgChg = (uint8_t) (p->prgSwitch0 - 1);
        }
        else
        {
            // Reached only when a key switch is the sole setting, so the kind becomes 2 just
            // below; what lasts from this branch is the cleared voice slot.
            item.SetKind (0);
            item.data.voiceSlot = 0;
        }
        // Applied in addition to a voice or program, not instead of it.
        if (p->keySwitch0 != 0)
        {
            item.SetKind (2);
            item.data.ksPitch = (uint8_t) p->keySwitch0;
        }
    }
}
} // namespace kantorel
