// The document element "Score": root attributes, "Settings" with its children, the
// score structure (tracks, pages, systems, measures, cells, page items) and the
// elements that other parts of the system write into it.

#include "files/OpenResult.h"
#include "files/PartsXml.h"
#include "files/ScoreMedia.h"
#include "files/ScoreFile.h"
#include "files/ScoreXml.h"
#include "util/Xml.h"
#include "items/ItemScratch.h"
#include "settings/FontTable.h"
#include "model/Score.h"
#include "settings/AppearancePrefs.h"
#include "settings/EngraverSettings.h"
#include "settings/FontMap.h"
#include "settings/NoteSpacing.h"
#include "settings/Preferences.h"

#include <algorithm>

namespace kantorel
{

namespace
{
// The index is a font's position in a set, the same number that GetFontOfSet and SetFontOfSet
// take, so the order here is bound to the model and cannot be rearranged alone. Writing goes
// through kFontWriteOrder, whose first entries 0, 3, 4, 16 give barNumFont, guitarFont,
// guitarFretFont, tablatureFont. Reading looks each attribute up by name, so the written order
// does not matter to it.
constexpr const char* kFontNames[CScore::kFontsPerSet] = {
    "barNumFont",    "trackNumFont", "trackAbbrFont", "guitarFont",   "guitarFretFont", "multiRestFont", "altMeterFont",
    "tempoFont",     "metronomeFont", "endingsFont",  "timeCodeFont", "measureFont",    "systemFont",    "rehearsalFont",
    "pageFont",      "lyricFont",    "tablatureFont", "fingeringFont", "instrumentFont",
};
// Positions in the set, in the order the attributes are written.
constexpr int kFontWriteOrder[CScore::kFontsPerSet] = { 0, 3, 4, 16, 5, 6, 1, 2, 10, 15, 17, 9, 7, 8, 18, 14, 11, 12, 13 };
// The index is the set number handed to GetFontOfSet, so WriteXml and ReadXmlFrom agree on it as
// long as both loop over this array.
constexpr const char* kFontSetNames[3] = { "Fonts", "GrooveFonts", "BravuraFont" };
// Parallel to the kinds array of the chord options: entry k names the child element that holds
// kinds[k]. Both loops run to TChordOptions::kKinds, which therefore must not exceed the five
// names here.
constexpr const char* kChordKinds[5] = { "major", "minor", "major7", "sus", "aug" };

// Documents larger than this are refused before anything is allocated: the index fields
// of the model are 16-bit and every track has a cell in every measure.
constexpr int64_t kMaxArrayCount = 32767;
// Limits the product of tracks and measures, which the limit on each single count does not. With
// 32 tracks the measure limit is the tighter one, as 32 * 32767 is 1048544 and stays under
// 1048576; from 33 tracks on this product decides.
constexpr int64_t kMaxCells = 1 << 20; // about 140 MB of empty cells

// The children of an element in order, whatever their names; null past the last. Reading
// the k-th child by index walks the list each time, which is quadratic on large scores.
class ChildWalk
{
public:
    // A null parent gives a walk that is over at once. Callers can pass the result of XmlFindChild
    // unchecked, and a list element that is absent reads like one without children.
    explicit ChildWalk (const XmlNode* parent) : next (parent != nullptr ? parent->getFirstChildElement() : nullptr) {}

    // Returns the current child and moves on before the caller sees it. The caller may therefore
    // remove the returned element from its parent without upsetting the walk, which ReadXmlFrom
    // relies on when it frees track elements.
    const XmlNode* Take()
    {
        const auto* child = next;
        if (next != nullptr)
            next = next->getNextElement();
        return child;
    }

private:
    // The element the next Take will return, null once the list is used up; further calls then
    // keep returning null.
    const XmlNode* next;
};

// Collects the message of a failed read and lets loading go on, so one bad measure or item does
// not stop the whole score from opening. Messages are added to the shared lastError, one per line.
void NoteProblem (const juce::Result& r)
{
    if (r.failed())
    {
        auto& why = Files().lastError;
        // The length is tested before adding, so the text can pass 4000 by one message but then
        // stops growing, however many elements of a damaged file fail.
        if (why.length() < 4000)
            why << (why.isEmpty() ? "" : "\n") << r.getErrorMessage();
    }
}

// The four margins as one text: left, top, right and bottom, separated by blanks; read
// with any of blank, tab, line end, "," and ";" between them.
juce::String MarginText (const TPaper& p)
{
    // ReadMargins relies on this order: margins of 10, 20, 30 and 40 for left, top, right and
    // bottom become "10 20 30 40".
    return juce::String (p.leftMargin) + " " + juce::String (p.topMargin) + " " + juce::String (p.rightMargin) + " "
           + juce::String (p.bottomMargin);
}

// The inverse of MarginText. A text with fewer than four numbers changes the leading margins and
// leaves the others as they were; numbers after the fourth are ignored.
void ReadMargins (const juce::String& text, TPaper& p)
{
    juce::StringArray parts;
    parts.addTokens (text, " \t\r\n,;", "");
    // Two separators in a row produce an empty token: "10, 20" splits into "10", "" and "20".
    // Without this step the 20 would be taken for the right margin instead of the top one.
    parts.removeEmptyStrings();
    int32_t* const margins[4] = { &p.leftMargin, &p.topMargin, &p.rightMargin, &p.bottomMargin };
    for (int i = 0; i < 4 && i < parts.size(); ++i)
        *margins[i] = (int32_t) XmlLeadingNumber (parts[i]);
}

using ChordField = XmlField<TChordOptions>;

// "Settings": the score's own attributes, gathered from the score for writing and given
// back to it after reading (fields the element lacks keep the score's values).
struct TScoreSettings
{
    bool showMargins {};
    bool leftEdge {};
    bool transposed {};
    uint8_t playRepeats {};
    uint8_t playStyle {};
    bool separations {};
    bool filledRests {};
    bool showRulers {};
    bool showGrid {};
    bool showVoiceColors {};
    bool centerSingleNotes {};
    bool doubleBarAtEnd {};
    int16_t multiRestPct {};
    int16_t fontType {};
    uint8_t capoPos {};
    uint8_t capoTextPos {};
    bool rightJustifyTrackNames {};
    bool showGroupNames {};
    bool showGroupAbbr {};
    int16_t zoomPct {};
    int16_t viewtype {};
    int16_t printPct {};
    bool showAsBooklet {};
    bool showInvisibles {};
    bool wingedRepeats {};
    bool loweredAccidentals {};
    int32_t background {};
    int32_t partBackground {};
};

// Serves both directions. WriteXml writes the record as it is, and ReadXmlFrom uses it as the
// starting values that the attributes then overwrite. A field added to the struct but not gathered
// here would be written as zero, and would be set to zero in the score when a file lacks its
// attribute.
TScoreSettings GatherSettings (const CScore& score)
{
    TScoreSettings r;
    r.showMargins = score.GetShowMargins();
    r.leftEdge = score.GetLeftEdge();
    r.transposed = score.GetTransposed();
    r.playRepeats = score.GetPlayRepeats();
    r.playStyle = score.GetPlayStyle();
    r.separations = score.GetSeparations();
    r.filledRests = score.GetFilledRests();
    r.showRulers = score.GetShowRulers();
    r.showGrid = score.GetShowGrid();
    r.showVoiceColors = score.GetShowVoiceColors();
    r.centerSingleNotes = score.GetCenterSingleNotes();
    r.doubleBarAtEnd = score.GetDoubleBarAtEnd();
    r.multiRestPct = score.GetMultiRestPct();
    r.fontType = score.GetFontType();
    r.capoPos = score.GetCapoPos();
    r.capoTextPos = score.GetCapoTextPos();
    r.rightJustifyTrackNames = score.GetRightJustifyTrackNames();
    r.showGroupNames = score.GetShowGroupNames();
    r.showGroupAbbr = score.GetShowGroupAbbr();
    r.zoomPct = score.GetPageZoom();
    r.viewtype = score.GetViewType();
    r.printPct = score.GetStoredPrintPct();
    r.showAsBooklet = score.GetShowAsBooklet();
    r.showInvisibles = score.GetShowInvisibles();
    r.wingedRepeats = score.GetWingedRepeats();
    r.loweredAccidentals = score.GetLoweredAccidentals();
    r.background = score.GetBackground();
    r.partBackground = score.GetPartBackground();
    return r;
}

// Sets all the fields back, including those the file did not mention. The record must therefore
// start from GatherSettings; one built from defaults would wipe the settings the file leaves out.
void ApplySettings (CScore& score, const TScoreSettings& r)
{
    score.SetShowMargins (r.showMargins);
    score.SetLeftEdge (r.leftEdge);
    score.SetTransposed (r.transposed);
    score.SetPlayRepeats (r.playRepeats);
    score.SetPlayStyle (r.playStyle);
    score.SetSeparations (r.separations);
    score.SetFilledRests (r.filledRests);
    score.SetShowRulers (r.showRulers);
    score.SetShowGrid (r.showGrid);
    score.SetShowVoiceColors (r.showVoiceColors);
    score.SetCenterSingleNotes (r.centerSingleNotes);
    score.SetDoubleBarAtEnd (r.doubleBarAtEnd);
    score.SetMultiRestPct (r.multiRestPct);
    score.StoreFontType (r.fontType);
    score.SetCapoPos (r.capoPos);
    score.SetCapoTextPos (r.capoTextPos);
    score.SetRightJustifyTrackNames (r.rightJustifyTrackNames);
    score.StoreShowGroupNames (r.showGroupNames);
    score.SetShowGroupAbbr (r.showGroupAbbr);
    score.SetPageZoom (r.zoomPct);
    score.SetViewType (r.viewtype);
    score.StorePrintPct (r.printPct);
    score.SetShowAsBooklet (r.showAsBooklet);
    score.SetShowInvisibles (r.showInvisibles);
    score.SetWingedRepeats (r.wingedRepeats);
    score.SetLoweredAccidentals (r.loweredAccidentals);
    score.SetBackground (r.background);
    score.SetPartBackground (r.partBackground);
}

// The attributes in the order written; "voiceColors" follows them.
const XmlField<TScoreSettings> kSettingsFields[] = {
    { "showMargins", &TScoreSettings::showMargins },
    { "leftEdge", &TScoreSettings::leftEdge },
    { "transposed", &TScoreSettings::transposed },
    { "playRepeats", &TScoreSettings::playRepeats },
    { "playStyle", &TScoreSettings::playStyle },
    { "separations", &TScoreSettings::separations },
    { "filledRests", &TScoreSettings::filledRests },
    { "showRulers", &TScoreSettings::showRulers },
    { "showGrid", &TScoreSettings::showGrid },
    { "showVoiceColors", &TScoreSettings::showVoiceColors },
    { "centerSingleNotes", &TScoreSettings::centerSingleNotes },
    { "doubleBarAtEnd", &TScoreSettings::doubleBarAtEnd },
    { "multiRestPct", &TScoreSettings::multiRestPct },
    { "fontType", &TScoreSettings::fontType },
    { "capoPos", &TScoreSettings::capoPos },
    { "capoTextPos", &TScoreSettings::capoTextPos },
    { "rightJustifyTrackNames", &TScoreSettings::rightJustifyTrackNames },
    { "showGroupNames", &TScoreSettings::showGroupNames },
    { "showGroupAbbr", &TScoreSettings::showGroupAbbr },
    { "zoomPct", &TScoreSettings::zoomPct },
    { "viewtype", &TScoreSettings::viewtype },
    { "printPct", &TScoreSettings::printPct },
    { "showAsBooklet", &TScoreSettings::showAsBooklet },
    { "showInvisibles", &TScoreSettings::showInvisibles },
    { "wingedRepeats", &TScoreSettings::wingedRepeats, true },
    { "loweredAccidentals", &TScoreSettings::loweredAccidentals, true },
    { "background", &TScoreSettings::background },
    { "partBackground", &TScoreSettings::partBackground },
};

// Chord options are spread over three tables and three levels of XML: these are attributes of
// "Chords" itself, the kind table is applied to one child per kind, and the parentheses table to a
// child of its own.
const ChordField kChordFields[] = {
    { "replaceOmit", &TChordOptions::replaceOmit },
    { "bassBelow", &TChordOptions::bassBelow },
    { "belowStyle", &TChordOptions::belowStyle },
    { "largeChords", &TChordOptions::largeChords },
    { "showFrames", &TChordOptions::showFrames },
    { "solidBarre", &TChordOptions::solidBarre },
    { "nashville", &TChordOptions::nashville },
    { "showLegend", &TChordOptions::showLegend },
    { "halfDim", &TChordOptions::halfDim },
};
// Applied once for each entry of kChordKinds, every time to the matching element of the kinds
// array, so the same three attribute names recur in five children.
const XmlField<TChordKindOptions> kChordKindFields[] = {
    { "spelling", &TChordKindOptions::spelling },
    { "baseline", &TChordKindOptions::baseline },
    { "scale", &TChordKindOptions::scale },
};
// These fields belong to the same TChordOptions record as kChordFields and are merely kept in the
// "Parentheses" child. A reader must apply both tables to one record before giving it back to the
// score.
const ChordField kParenthesesFields[] = {
    { "alterations", &TChordOptions::alterations },
    { "modifiers", &TChordOptions::modifiers },
    { "major7th", &TChordOptions::major7th },
};
// "start" is written from the same field as "pos" and, read after it, wins.
const XmlField<TTimeCodeOptions> kTimeCodeFields[] = {
    { "pos", &TTimeCodeOptions::pos },
    { "atEnd", &TTimeCodeOptions::atEnd },
    { "type", &TTimeCodeOptions::type },
    { "hideFirst", &TTimeCodeOptions::hideFirst },
    { "drawGrid", &TTimeCodeOptions::drawGrid },
    { "centerText", &TTimeCodeOptions::centerText },
    { "frames", &TTimeCodeOptions::frames },
    { "start", &TTimeCodeOptions::pos },
    { "videoAtTime", &TTimeCodeOptions::videoAtTime },
    { "videoFromTime", &TTimeCodeOptions::videoFromTime },
};
// The four margins share one attribute, so that entry carries a pair of conversion functions
// instead of a member pointer.
const XmlField<TPaper> kPaperFields[] = {
    { "width", &TPaper::width },
    { "height", &TPaper::height },
    { "margin", XmlField<TPaper>::Text { &MarginText, &ReadMargins } },
    { "marginType", &TPaper::marginType },
    { "landScape", &TPaper::landScape },
    { "numberSystem", &TPaper::numberSystem },
};
// "Layout": the full score's multi-measure rests, measures per system and systems per
// page (a part keeps its own in its part record). Older files lack it: a new score's
// values stay.
struct TLayoutSettings
{
    // GatherLayout fills this struct by position, so the members must stay in the order of its
    // initializer list. Swapping two neighbours of the same type here would still compile and
    // would exchange their values in the file.
    bool multiRests {};
    int16_t minMulti {};
    int16_t maxMulti {};
    bool barsPerSystem {};
    bool barsEvenly {};
    int16_t minBarsPerSystem {};
    int16_t maxBarsPerSystem {};
    bool systemsPerPage {};
    int16_t minSystemsPerPage {};
    int16_t maxSystemsPerPage {};
};
// Used for writing and reading alike; renaming an attribute here would make the values in existing
// files go unnoticed.
const XmlField<TLayoutSettings> kLayoutFields[] = {
    { "multiRests", &TLayoutSettings::multiRests },
    { "minMulti", &TLayoutSettings::minMulti },
    { "maxMulti", &TLayoutSettings::maxMulti },
    { "barsPerSystem", &TLayoutSettings::barsPerSystem },
    { "barsEvenly", &TLayoutSettings::barsEvenly },
    { "minBarsPerSystem", &TLayoutSettings::minBarsPerSystem },
    { "maxBarsPerSystem", &TLayoutSettings::maxBarsPerSystem },
    { "systemsPerPage", &TLayoutSettings::systemsPerPage },
    { "minSystemsPerPage", &TLayoutSettings::minSystemsPerPage },
    { "maxSystemsPerPage", &TLayoutSettings::maxSystemsPerPage },
};

// Like GatherSettings, this supplies both the values to write and the starting values for reading,
// so an attribute missing from "Layout" keeps what the score had.
TLayoutSettings GatherLayout (const CScore& score)
{
    return { score.GetMultiRests(),   score.GetMinMulti(),         score.GetMaxMulti(),
             score.GetBarsPerSystem(), score.GetBarsEvenly(),      score.GetMinBarsPerSystem(),
             score.GetMaxBarsPerSystem(), score.GetSystemsPerPage(), score.GetMinSystemsPerPage(),
             score.GetMaxSystemsPerPage() };
}

// Counts outside 1 to 999 cannot come from the layout page: they become the nearest one,
// and a least count above the most is brought down to it.
void ApplyLayout (CScore& score, const TLayoutSettings& r)
{
    const auto count = [] (int v) { return std::clamp (v, 1, 999); };
    score.SetMultiRests (r.multiRests);
    score.SetMaxMulti (count (r.maxMulti));
    // The least count is compared with the most after both are clamped. Stored values of 12 and 4
    // give 4 and 4; stored values of 5 and 0 give 1 and 1, as the 0 has first become 1.
    score.SetMinMulti (std::min (count (r.minMulti), count (r.maxMulti)));
    score.SetBarsPerSystem (r.barsPerSystem);
    score.SetBarsEvenly (r.barsEvenly);
    score.SetMaxBarsPerSystem (count (r.maxBarsPerSystem));
    score.SetMinBarsPerSystem (std::min (count (r.minBarsPerSystem), count (r.maxBarsPerSystem)));
    score.SetSystemsPerPage (r.systemsPerPage);
    score.SetMaxSystemsPerPage (count (r.maxSystemsPerPage));
    score.SetMinSystemsPerPage (std::min (count (r.minSystemsPerPage), count (r.maxSystemsPerPage)));
}
// A line width of zero is replaced after reading; see the end of the "HollywoodLines" block in
// ReadXmlFrom.
const XmlField<THollywoodLines> kHollywoodFields[] = {
    { "lineWidth", &THollywoodLines::lineWidth },
    { "lineXOffset", &THollywoodLines::lineXOffset },
    { "lineYOffset", &THollywoodLines::lineYOffset },
    { "topGap", &THollywoodLines::topGap },
    { "bottomGap", &THollywoodLines::bottomGap },
};
} // namespace

// Fills the root from the score in one pass. The counts written as root attributes size the arrays
// when the file is read, so they must agree with the number of children written into the lists
// further down. Tracks, pages, systems, measures and cells carry their place by their order alone,
// which makes the order of those loops part of the format.
void CScoreXml::WriteXml (const CScore& score, XmlOut& root)
{
    // The score is const to the caller, yet its version numbers are set to those of the format
    // being written. This has to come before the two attributes below, which read them back from
    // the score.
    auto& self = const_cast<CScore&> (score);
    self.SetVersion ((int16_t) kFileVersion);
    self.SetMinVersion ((int16_t) kMinReadVersion);
    root.setAttribute ("version", FileVersionText (score.GetVersion()));
    root.setAttribute ("minVersion", FileVersionText (score.GetMinVersion()));
    XmlSetNumber (root, "release", score.GetRelease());
    XmlSetNumber (root, "fileType", score.GetFileType());
    XmlSetNumber (root, "numTracks", score.GetTracks().Count());
    // In scroll view the score is laid out as a single page with a single system, so both counts
    // are 1. The "Pages" and "Systems" lists below make the same choice; if one of them differed,
    // the reader would size its arrays wrongly.
    XmlSetNumber (root, "numPages", score.IsScrollView() ? 1 : score.GetPages().Count());
    XmlSetNumber (root, "numLines", score.IsScrollView() ? 1 : score.GetLines().Count());
    XmlSetNumber (root, "numBars", score.GetBars().Count());
    if (score.GetExtractPath().isNotEmpty())
        root.setAttribute ("extractPath", score.GetExtractPath());
    if (score.GetExtractNames().isNotEmpty())
        root.setAttribute ("extractNames", score.GetExtractNames());

    auto& s = *root.createNewChildElement ("Settings");
    XmlWriteFields (s, GatherSettings (score), kSettingsFields);
    XmlSetIntList (s, "voiceColors", score.GetVoiceColors(), 8);
    auto& chordElement = *s.createNewChildElement ("Chords");
    XmlWriteFields (chordElement, score.GetChordOptions(), kChordFields);
    for (int k = 0; k < TChordOptions::kKinds; ++k)
        XmlWriteFields (*chordElement.createNewChildElement (kChordKinds[k]), score.GetChordOptions().kinds[k], kChordKindFields);
    XmlWriteFields (*chordElement.createNewChildElement ("Parentheses"), score.GetChordOptions(), kParenthesesFields);
    XmlWriteFields (*s.createNewChildElement ("TimeCode"), score.GetTimeCode(), kTimeCodeFields);

    // The tool panel goes into the file only if the preference asks for it and the score holds a
    // state. It is stored as an XML tree and copied in as it stands.
    if (Prefs().PalettesWithScore && score.GetToolPanelState() != nullptr)
        s.addCopyOf (*score.GetToolPanelState());

    XmlWriteFields (*s.createNewChildElement ("Paper"), score.GetPaper(), kPaperFields);
    XmlWriteFields (*s.createNewChildElement ("HollywoodLines"), score.GetHollywoodLines(), kHollywoodFields);
    XmlWriteFields (*s.createNewChildElement ("Layout"), GatherLayout (score), kLayoutFields);

    for (int set = 0; set < 3; ++set)
    {
        auto& fonts = *s.createNewChildElement (kFontSetNames[set]);
        for (int pos : kFontWriteOrder)
            XmlSetFontAttribute (fonts, kFontNames[pos], score.GetFontOfSet (set, pos));
    }
    // WriteFontMapXml takes a whole map object while the score keeps just the entries, hence the
    // temporary.
    CFontMap map;
    map.entries = score.GetFontMap();
    WriteFontMapXml (map, *s.createNewChildElement ("FontMap"));

    WriteEngraverXml (score.GetEngraver(), *root.createNewChildElement ("Engraver"));

    auto& title = *root.createNewChildElement ("TitlePage");
    constexpr const char* kBlockNames[4] = { "Title", "Instructions", "Composer", "Copyright" };
    for (int b = 0; b < 4; ++b)
        score.GetTitleBlock (b).WriteXml (*title.createNewChildElement (kBlockNames[b]));
    // Items 0 and 1 are headers, 2 and 3 footers. Both of a pair get the same tag, so their order
    // is what tells them apart on reading.
    for (int h = 0; h < 4; ++h)
        score.GetHeaderItem (h).WriteXml (*title.createNewChildElement (h < 2 ? "Header" : "Footer"));

    auto& trackList = *root.createNewChildElement ("Tracks");
    for (const auto& t : score.GetTracks())
        t.WriteXml (trackList);
    auto& pageList = *root.createNewChildElement ("Pages");
    if (score.IsScrollView())
        score.GetScrollPage().WriteXml (pageList);
    else
        for (const auto& p : score.GetPages())
            p.WriteXml (pageList);
    auto& lineList = *root.createNewChildElement ("Systems");
    if (score.IsScrollView())
        score.GetScrollLine().WriteXml (lineList);
    else
        for (const auto& l : score.GetLines())
            l.WriteXml (lineList);
    auto& barList = *root.createNewChildElement ("Measures");
    for (const auto& b : score.GetBars())
        b.WriteXml (barList);
    // One "Track" child per track, with its cells in measure order. The "number" attribute is not
    // used by ReadXmlFrom, which assigns tracks by position, so a track without cells still needs
    // its element.
    auto& data = *root.createNewChildElement ("TrackData");
    for (int t = 0; t < score.GetTracks().Count(); ++t)
    {
        auto& te = *data.createNewChildElement ("Track");
        te.setAttribute ("number", t);
        for (const auto& cell : score.GetTracks()[t].Cells())
            cell.WriteXml (te);
    }
    // The elements are built first because WriteItemXml can return nothing for an item. Counting
    // the live items instead could give a number higher than that of the children written.
    std::vector<XmlTreePtr> written; // the count goes before the items
    auto& items = const_cast<CItemArray&> (score.GetPageItems());
    for (auto* item = items.FirstLive(); item != nullptr; item = items.NextLive (item))
        if (auto e = WriteItemXml (*item))
            written.push_back (std::move (e));
    auto& pageItemList = *root.createNewChildElement ("PageItems");
    // The reader stops after this many children, so a count that is too low would lose the last
    // items.
    pageItemList.setAttribute ("numItems", (int) written.size());
    for (const auto& e : written)
        pageItemList.addCopyOf (*e);

    // These writers add their own elements to the root. ReadXmlFrom finds what it reads of them by
    // name, so their place after the lists is not tied to an order of reading.
    CPartsXml::WriteActiveParts (score, root);
    CScoreMediaXml::WriteMediaXml (score, root);
    WriteNoteSpacingXml (score.GetNoteSpacingTable(), *root.createNewChildElement ("NoteSpacing"));
    CAudioEngine::WriteGraphXml (score, root);
}

// Leaves the tree as it was, at the price of holding the XML and the finished cells in memory
// together.
int CScoreXml::ReadXml (CScore& score, const XmlNode& root) { return ReadXmlFrom (score, root, false); }
// Takes the root as non-const because track elements are removed from it once their cells are
// read. Afterwards the tree no longer holds the cell data and cannot be read a second time.
int CScoreXml::ReadXmlFreeing (CScore& score, XmlNode& root) { return ReadXmlFrom (score, root, true); }

// Reads in an order that later steps depend on: version and counts, settings, the arrays sized by
// the counts, cells, page items, parts and media, then the audio graph and the closing passes. A
// refusal over the counts comes before any array is resized, though version, extract texts and
// release are already changed. Running out of memory leaves the score half filled, so after any
// result but kOpenOk the caller must not go on using it.
int CScoreXml::ReadXmlFrom (CScore& score, const XmlNode& root, bool freeAsRead)
{
    if (root.hasAttribute ("version"))
        score.SetVersion ((int16_t) ParseFileVersion (root.getStringAttribute ("version")));
    if (root.hasAttribute ("minVersion"))
        score.SetMinVersion ((int16_t) ParseFileVersion (root.getStringAttribute ("minVersion")));
    // Taken after the attribute is read. A root without "version" leaves the score's own version
    // in force, and that then decides which of the adjustments for older files run.
    const int fileVersion = score.GetVersion();
    score.SetExtractPath (root.getStringAttribute ("extractPath"));
    score.SetExtractNames (root.getStringAttribute ("extractNames"));
    int16_t release = score.GetRelease();
    XmlReadField (root, "release", release);
    score.SetRelease (release);

    // The counts are held in 64 bits until they have been checked, so a huge number is refused
    // instead of wrapping to a small one. A missing count becomes 0 and fails the test for less
    // than 1.
    const int64_t numTracks = XmlNumberAttribute (root, "numTracks").value_or (0);
    const int64_t numPages = XmlNumberAttribute (root, "numPages").value_or (0);
    const int64_t numLines = XmlNumberAttribute (root, "numLines").value_or (0);
    const int64_t numBars = XmlNumberAttribute (root, "numBars").value_or (0);
    auto& why = Files().lastError;
    // Tested on its own to give a message that names the limit. It also bounds one factor of the
    // product tested below.
    if (numTracks > kMaxTracks)
    {
        why = "The score has " + juce::String (numTracks) + " score.tracks; at most " + juce::String (kMaxTracks)
              + " can be opened.";
        return kOpenDamaged;
    }
    // The order of the tests matters: the product comes last, when both factors are known to be in
    // range, so it cannot overflow. A single page, system, track and measure is the least that
    // passes.
    if (numTracks < 1 || numBars < 1 || numPages < 1 || numLines < 1 || numPages > kMaxArrayCount
        || numLines > kMaxArrayCount || numBars > kMaxArrayCount || numTracks * numBars > kMaxCells)
    {
        why = "The score's counts (score.tracks " + juce::String (numTracks) + ", score.pages " + juce::String (numPages)
              + ", systems " + juce::String (numLines) + ", measures " + juce::String (numBars)
              + ") do not describe a score that can be opened.";
        return kOpenDamaged;
    }
    // Narrowing loses nothing here, as each value has passed the checks above.
    const int nTracks = (int) numTracks, nPages = (int) numPages, nLines = (int) numLines, nBars = (int) numBars;

    if (const auto* s = XmlFindChild (root, "Settings"))
    {
        // Starting from the score's present values is what lets an attribute that is absent leave
        // its setting alone.
        auto settings = GatherSettings (score);
        XmlReadFields (*s, settings, kSettingsFields);
        ApplySettings (score, settings);
        // Unlike the settings above, the colours do not start from the score's values: when the
        // attribute is missing, the eight zeros replace whatever the score had.
        int32_t voiceColors[8];
        XmlGetIntList (*s, "voiceColors", voiceColors, 8); // missing: eight zeros
        score.SetVoiceColors (voiceColors);

        if (const auto* c = XmlFindChild (*s, "Chords"))
        {
            // Older files: "framesOff" in "Settings", read when the chord options are.
            auto chords = score.GetChordOptions();
            // The old attribute has the opposite sense, so a true "framesOff" turns showFrames
            // off. It is read before the "Chords" attributes, which lets a "showFrames" there
            // override it.
            if (const char* off = s->Attribute ("framesOff"))
                chords.showFrames = ! XmlTextIsTrue (off);
            XmlReadFields (*c, chords, kChordFields);
            for (int k = 0; k < TChordOptions::kKinds; ++k)
                if (const auto* kind = XmlFindChild (*c, kChordKinds[k]))
                    XmlReadFields (*kind, chords.kinds[k], kChordKindFields);
            if (const auto* p = XmlFindChild (*c, "Parentheses"))
                XmlReadFields (*p, chords, kParenthesesFields);
            // The record goes back once, after the attributes, the kinds and the parentheses have
            // all been applied to the same copy.
            score.SetChordOptions (chords);
        }
        if (const auto* tc = XmlFindChild (*s, "TimeCode"))
        {
            auto timeCode = score.GetTimeCode();
            XmlReadFields (*tc, timeCode, kTimeCodeFields);
            score.SetTimeCode (timeCode);
        }
        // Cleared first, so a file without a tool panel does not inherit the state the score held
        // before. While a preview is open the stored panel is passed over and the state stays
        // null.
        score.SetToolPanelState (nullptr);
        if (! Files().previewOpen)
            if (const auto* tp = XmlFindChild (*s, "ToolPanel"))
                score.SetToolPanelState (XmlTree::Make (*tp));
        if (const auto* p = XmlFindChild (*s, "Paper"))
        {
            auto paper = score.GetPaper();
            XmlReadFields (*p, paper, kPaperFields);
            score.SetPaper (paper);
        }
        if (const auto* layout = XmlFindChild (*s, "Layout"))
        {
            // The values the element lacks come from the score, but ApplyLayout clamps the whole
            // record, so these pass through the same limits.
            auto record = GatherLayout (score);
            XmlReadFields (*layout, record, kLayoutFields);
            ApplyLayout (score, record);
        }
        if (const auto* hw = XmlFindChild (*s, "HollywoodLines"))
        {
            auto lines = score.GetHollywoodLines();
            XmlReadFields (*hw, lines, kHollywoodFields);
            // Zero is read as not set and becomes 12. This applies only if the element is present;
            // without it the score's own lines stay untouched.
            if (lines.lineWidth == 0)
                lines.lineWidth = 12;
            score.SetHollywoodLines (lines);
        }
        for (int set = 0; set < 3; ++set)
            if (const auto* fonts = XmlFindChild (*s, kFontSetNames[set]))
            {
                for (int pos = 0; pos < CScore::kFontsPerSet; ++pos)
                {
                    // Each font starts from the one in the score, so an attribute missing from the
                    // set leaves that position as it is. A whole set missing from the file is
                    // skipped in the same way.
                    auto font = score.GetFontOfSet (set, pos);
                    XmlGetFontAttribute (*fonts, kFontNames[pos], font);
                    // Position 6 is altMeterFont. Where it names this family, in any of the three
                    // sets, the family of the default text font takes its place; the rest of the
                    // font record is kept.
                    if (pos == 6 && GetFontFamilyName (font.family) == "Vardelo New")
                        font.family = FontTable().defaultTextFont.family;
                    score.SetFontOfSet (set, pos, font);
                }
            }
        if (const auto* fm = XmlFindChild (*s, "FontMap"))
        {
            // Begins with an empty map, not with the score's entries, so the map in the file
            // replaces the old one and is not merged into it.
            CFontMap map;
            ReadFontMapXml (map, *fm);
            score.SetFontMap (std::move (map.entries));
        }
    }
    // Stands outside the "Settings" block so that it also runs when that element is missing, and
    // after it so that it sees the values read. In files before 1296 a kind with baseline 0 gets
    // baseline 1 and scale 80, whatever scale it had; kinds with another baseline stay as read.
    if (fileVersion < 1296)
    {
        auto chords = score.GetChordOptions();
        for (auto& kind : chords.kinds)
            if (kind.baseline == 0)
                kind.baseline = 1, kind.scale = 80;
        score.SetChordOptions (chords);
    }

    if (const auto* e = XmlFindChild (root, "Engraver"))
    {
        auto engraver = score.GetEngraver();
        ReadEngraverXml (engraver, *e);
        // In files before 1285 a zero offset is replaced by 20, each of the two on its own:
        // offsets of 0 and 8 become 20 and 8. From 1285 on a zero is taken as meant.
        if (fileVersion < 1285)
        {
            if (engraver.tieXOffset == 0)
                engraver.tieXOffset = 20;
            if (engraver.tieYOffset == 0)
                engraver.tieYOffset = 20;
        }
        score.SetEngraver (engraver);
    }
    if (const auto* tp = XmlFindChild (root, "TitlePage"))
    {
        constexpr const char* kBlockNames[4] = { "Title", "Instructions", "Composer", "Copyright" };
        for (int b = 0; b < 4; ++b)
            if (const auto* be = XmlFindChild (*tp, kBlockNames[b]))
            {
                auto block = score.GetTitleBlock (b);
                block.ReadXml (*be);
                score.SetTitleBlock (b, block);
            }
        // Headers and footers are numbered as they turn up, so the two kinds may be mixed. A
        // sequence of Footer, Header, Footer fills items 2, 0 and 3.
        int headers = 0, footers = 0;
        for (const auto* child : tp->getChildIterator())
        {
            // A third header fails this test, and since its tag is not "Footer" either, it is
            // ignored rather than written into a footer's place.
            const bool header = child->getTagName().equalsIgnoreCase ("Header") && headers < 2;
            if (header || (child->getTagName().equalsIgnoreCase ("Footer") && footers < 2))
            {
                // Only the counter of the matching kind moves on, as the conditional evaluates one
                // branch.
                const int h = header ? headers++ : 2 + footers++;
                auto item = score.GetHeaderItem (h);
                item.ReadXml (*child);
                score.SetHeaderItem (h, item);
            }
        }
    }

    // The arrays are sized by the counts of the root element; children beyond a count
    // are not read and missing ones leave initialised objects.
    score.GetTracks().Resize (nTracks);
    ChildWalk trackList (XmlFindChild (root, "Tracks"));
    for (int t = 0; t < nTracks; ++t)
    {
        // Reset comes before reading, so a track whose element is missing is still a usable, empty
        // one that belongs to this score.
        score.GetTracks()[t].Reset (&score, t, 0);
        if (const auto* te = trackList.Take())
            score.GetTracks()[t].ReadXml (*te);
        // Set again after ReadXml, so that the position in the list decides the index whatever
        // reading has done to it.
        score.GetTracks()[t].SetIndex (t);
    }
    score.GetPages().Resize (nPages);
    ChildWalk pageList (XmlFindChild (root, "Pages"));
    for (int p = 0; p < nPages; ++p)
    {
        score.GetPages()[p].Init (&score, p, 0, 0);
        if (const auto* pe = pageList.Take())
            score.GetPages()[p].ReadXml (*pe);
    }
    score.GetLines().Resize (nLines);
    ChildWalk lineList (XmlFindChild (root, "Systems"));
    for (int l = 0; l < nLines; ++l)
    {
        // Needs the final number of tracks, which is why it uses the checked count and not the
        // number of "Track" elements found.
        score.GetLines()[l].Init (&score, nTracks);
        if (const auto* le = lineList.Take())
            NoteProblem (score.GetLines()[l].ReadXml (*le));
    }
    score.GetBars().Resize (nBars);
    ChildWalk barList (XmlFindChild (root, "Measures"));
    for (int m = 0; m < nBars; ++m)
    {
        auto& bar = score.GetBars()[m];
        bar.Init (&score);
        if (const auto* me = barList.Take())
            NoteProblem (bar.ReadXml (*me));
        else if (m == 0)
            bar.SetMadeTempo(); // a measure the file leaves out plays as a new score's
        else
        {
            // ... or, after others, at the tempo of the one before, as an inserted measure.
            bar.tempo = score.GetBars()[m - 1].tempo;
            // Measures are filled in rising order, so the one before is complete by now and the
            // tempo carries on through a gap. If three of six measures are in the file, measures
            // 3, 4 and 5 all end up with the tempo of measure 2.
            bar.tempoNoteHead = score.GetBars()[m - 1].tempoNoteHead;
            bar.tempoNoteDot = score.GetBars()[m - 1].tempoNoteDot;
        }
    }
    auto* dataList = XmlFindChild (root, "TrackData");
    ChildWalk data (dataList);
    for (int t = 0; t < nTracks; ++t)
    {
        // Null when the file has fewer track elements than tracks. The walk over the cells is then
        // empty, and the loop below still makes one initialised cell per measure.
        const auto* trackElement = data.Take();
        ChildWalk trackCells (trackElement);
        auto& cells = score.GetTracks()[t].Cells();
        cells.Resize (nBars);
        for (int m = 0; m < nBars; ++m)
        {
            auto& cell = cells[m];
            // Cells are the bulk of a score's memory, and a failure here ends the reading at once
            // instead of being noted as a problem.
            if (! cell.Init (&score))
                return kOpenMemory;
            cell.track = t;
            cell.SetIndex (m);
            if (const auto* ce = trackCells.Take())
                NoteProblem (cell.ReadXml (*ce));
        }
        // The walk has stepped past this element: it goes, and the next track's cells
        // take its memory.
        if (freeAsRead && trackElement != nullptr)
            const_cast<XmlNode*> (dataList)->removeChildElement (const_cast<XmlNode*> (trackElement));
    }

    // The item array is emptied and given its end marker before the first insertion, so nothing
    // the score held earlier is mixed with the items of the file, and a file without "PageItems"
    // ends with a valid empty array.
    score.GetPageItems().Free();
    score.GetPageItems().SetCount (0);
    score.GetPageItems().EnsureEndMarker();
    if (const auto* list = XmlFindChild (root, "PageItems"))
    {
        // The loop ends at this count or at the last child, whichever comes first. With "numItems"
        // at 5 and three children, three are read; a missing count reads none.
        const int64_t n = XmlNumberAttribute (*list, "numItems").value_or (0);
        auto scratch = std::make_unique<TItemScratch>();
        ChildWalk children (list);
        for (int64_t i = 0; i < n; ++i)
        {
            const auto* child = children.Take();
            if (child == nullptr)
                break;
            // One scratch object serves all the items, so it is cleared each time; otherwise
            // values the next element does not mention could come from the item before.
            scratch->Reset();
            const auto r = ReadItemXml (*child, *scratch);
            NoteProblem (r);
            // An item that could not be read is noted and left out, and one marked as deleted is
            // dropped without a message. The others are added at the end, which keeps the order of
            // the file.
            if (r.wasOk() && ! scratch->Item()->IsDeleted())
                if (score.GetPageItems().InsertAt (score.GetPageItems().Count(), *scratch->Item()) == nullptr)
                    return kOpenMemory;
        }
    }

    CPartsXml::ReadActiveParts (score, root);
    // Carries the device table from ReadMediaXml to ApplyDeviceRemap, which has to wait until the
    // graph has been created and read.
    std::vector<CScoreMediaXml::TDeviceRemap> remap;
    CScoreMediaXml::ReadMediaXml (score, root, remap);

    score.InitScrollSystem (nTracks);
    if (const auto* ns = XmlFindChild (root, "NoteSpacing"))
    {
        auto table = score.GetNoteSpacingTable();
        ReadNoteSpacingXml (table, *ns);
        score.SetNoteSpacingTable (table);
    }
    // The graph is created in every case, so a preview has one too. Reading the stored graph and
    // mapping its devices to those of this computer are skipped while a preview is open.
    CAudioEngine::CreateGraph (score.GetAudioGraph());
    if (! Files().previewOpen)
    {
        if (const auto* graph = XmlFindChild (root, "AudioEngine"))
            CAudioEngine::ReadGraphXml (score.GetAudioGraph(), *graph);
        CScoreMediaXml::ApplyDeviceRemap (score, remap);
    }
    // Comes last because the passes work on the complete score. They are given the version found
    // at the start, the same one that steered the adjustments above.
    CScoreMediaXml::RunReadPasses (score, fileVersion);
    // Also returned when single elements failed to read; their messages are then waiting in
    // lastError, so success does not mean that text is empty.
    return kOpenOk;
}
} // namespace kantorel
