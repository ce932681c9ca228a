// The document element "Score": root attributes, "Settings" with its children, the
// score structure (tracks, pages, systems, measures, cells, page items) and the
// elements that other parts of the system write into it.

#include "files/OpenResult.h"
#include "files/PartsXml.h"
#include "files/ScoreMedia.h"
#include "files/ScoreFile.h"
#include "util/Xml.h"
#include "items/ItemScratch.h"
#include "settings/FontTable.h"
#include "model/Score.h"
#include "settings/AppearancePrefs.h"
#include "settings/EngraverSettings.h"
#include "settings/FontMap.h"
#include "settings/NoteSpacing.h"
#include "settings/Preferences.h"

namespace kantorel
{

namespace
{
constexpr const char* kFontNames[CScore::kFontsPerSet] = {
    "barNumFont",    "trackNumFont", "trackAbbrFont", "guitarFont",   "guitarFretFont", "multiRestFont", "altMeterFont",
    "tempoFont",     "metronomeFont", "endingsFont",  "timeCodeFont", "measureFont",    "systemFont",    "rehearsalFont",
    "pageFont",      "lyricFont",    "tablatureFont", "fingeringFont", "instrumentFont",
};
// Positions in the set, in the order the attributes are written.
constexpr int kFontWriteOrder[CScore::kFontsPerSet] = { 0, 3, 4, 16, 5, 6, 1, 2, 10, 15, 17, 9, 7, 8, 18, 14, 11, 12, 13 };
constexpr const char* kFontSetNames[3] = { "Fonts", "GrooveFonts", "BravuraFont" };
constexpr const char* kChordKinds[5] = { "major", "minor", "major7", "sus", "aug" };

// Documents larger than this are refused before anything is allocated: the index fields
// of the model are 16-bit and every track has a cell in every measure.
constexpr int64_t kMaxArrayCount = 32767;
constexpr int64_t kMaxCells = 1 << 20; // about 140 MB of empty cells

// The children of an element in order, whatever their names; null past the last. Reading
// the k-th child by index walks the list each time, which is quadratic on large scores.
class ChildWalk
{
public:
    explicit ChildWalk (const XmlNode* parent) : next (parent != nullptr ? parent->getFirstChildElement() : nullptr) {}

    const XmlNode* Take()
    {
        const auto* child = next;
        if (next != nullptr)
            next = next->getNextElement();
        return child;
    }

private:
    const XmlNode* next;
};

void NoteProblem (const juce::Result& r)
{
    if (r.failed())
    {
        auto& why = Files().lastError;
        if (why.length() < 4000)
            why << (why.isEmpty() ? "" : "\n") << r.getErrorMessage();
    }
}

// The four margins as one text: left, top, right and bottom, separated by blanks; read
// with any of blank, tab, line end, "," and ";" between them.
juce::String MarginText (const TPaper& p)
{
    return juce::String (p.leftMargin) + " " + juce::String (p.topMargin) + " " + juce::String (p.rightMargin) + " "
           + juce::String (p.bottomMargin);
}

void ReadMargins (const juce::String& text, TPaper& p)
{
    juce::StringArray parts;
    parts.addTokens (text, " \t\r\n,;", "");
    parts.removeEmptyStrings();
    int32_t* const margins[4] = { &p.leftMargin, &p.topMargin, &p.rightMargin, &p.bottomMargin };
    for (int i = 0; i < 4 && i < parts.size(); ++i)
        *margins[i] = (int32_t) XmlLeadingNumber (parts[i]);
}

using ScoreField = XmlField<CScore>;
using ChordField = XmlField<TChordOptions>;

// "Settings": the score's own attributes, in the order written; "voiceColors" follows
// them.
const ScoreField kSettingsFields[] = {
    { "showMargins", &CScore::showMargins },
    { "leftEdge", &CScore::leftEdge },
    { "transposed", &CScore::transposed },
    { "playRepeats", &CScore::playRepeats },
    { "playStyle", &CScore::playStyle },
    { "separations", &CScore::separations },
    { "filledRests", &CScore::filledRests },
    { "showRulers", &CScore::showRulers },
    { "showGrid", &CScore::showGrid },
    { "showVoiceColors", &CScore::showVoiceColors },
    { "centerSingleNotes", &CScore::centerSingleNotes },
    { "doubleBarAtEnd", &CScore::doubleBarAtEnd },
    { "multiRestPct", &CScore::multiRestPct },
    { "fontType", &CScore::fontType },
    { "capoPos", &CScore::capoPos },
    { "capoTextPos", &CScore::capoTextPos },
    { "rightJustifyTrackNames", &CScore::rightJustifyTrackNames },
    { "showGroupNames", &CScore::showGroupNames },
    { "showGroupAbbr", &CScore::showGroupAbbr },
    { "zoomPct", &CScore::zoomPct },
    { "viewtype", &CScore::viewtype },
    { "printPct", &CScore::printPct },
    { "showAsBooklet", &CScore::showAsBooklet },
    { "showInvisibles", &CScore::showInvisibles },
    { "wingedRepeats", &CScore::wingedRepeats, true },
    { "loweredAccidentals", &CScore::loweredAccidentals, true },
    { "background", &CScore::background },
    { "partBackground", &CScore::partBackground },
};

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
const XmlField<TChordKindOptions> kChordKindFields[] = {
    { "spelling", &TChordKindOptions::spelling },
    { "baseline", &TChordKindOptions::baseline },
    { "scale", &TChordKindOptions::scale },
};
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
const XmlField<TPaper> kPaperFields[] = {
    { "width", &TPaper::width },
    { "height", &TPaper::height },
    { "margin", XmlField<TPaper>::Text { &MarginText, &ReadMargins } },
    { "marginType", &TPaper::marginType },
    { "landScape", &TPaper::landScape },
    { "numberSystem", &TPaper::numberSystem },
};
const XmlField<THollywoodLines> kHollywoodFields[] = {
    { "lineWidth", &THollywoodLines::lineWidth },
    { "lineXOffset", &THollywoodLines::lineXOffset },
    { "lineYOffset", &THollywoodLines::lineYOffset },
    { "topGap", &THollywoodLines::topGap },
    { "bottomGap", &THollywoodLines::bottomGap },
};
} // namespace

void CScore::WriteXml (XmlOut& root) const
{
    auto& self = const_cast<CScore&> (*this);
    self.version = (int16_t) kFileVersion;
    self.minVersion = (int16_t) kMinReadVersion;
    root.setAttribute ("version", FileVersionText (version));
    root.setAttribute ("minVersion", FileVersionText (minVersion));
    XmlSetNumber (root, "release", release);
    XmlSetNumber (root, "fileType", fileType);
    XmlSetNumber (root, "numTracks", tracks.Count());
    XmlSetNumber (root, "numPages", scrollView ? 1 : pages.Count());
    XmlSetNumber (root, "numLines", scrollView ? 1 : lines.Count());
    XmlSetNumber (root, "numBars", bars.Count());
    if (extractPath.isNotEmpty())
        root.setAttribute ("extractPath", extractPath);
    if (extractNames.isNotEmpty())
        root.setAttribute ("extractNames", extractNames);

    auto& s = *root.createNewChildElement ("Settings");
    XmlWriteFields (s, *this, kSettingsFields);
    XmlSetIntList (s, "voiceColors", voiceColors, 8);
    auto& chordElement = *s.createNewChildElement ("Chords");
    XmlWriteFields (chordElement, chords, kChordFields);
    for (int k = 0; k < TChordOptions::kKinds; ++k)
        XmlWriteFields (*chordElement.createNewChildElement (kChordKinds[k]), chords.kinds[k], kChordKindFields);
    XmlWriteFields (*chordElement.createNewChildElement ("Parentheses"), chords, kParenthesesFields);
    XmlWriteFields (*s.createNewChildElement ("TimeCode"), timeCode, kTimeCodeFields);

    if (Prefs().PalettesWithScore && toolPanelState != nullptr)
        s.addCopyOf (*toolPanelState);

    XmlWriteFields (*s.createNewChildElement ("Paper"), paper, kPaperFields);
    XmlWriteFields (*s.createNewChildElement ("HollywoodLines"), hollywoodLines, kHollywoodFields);

    for (int set = 0; set < 3; ++set)
    {
        auto& fonts = *s.createNewChildElement (kFontSetNames[set]);
        for (int pos : kFontWriteOrder)
            XmlSetFontAttribute (fonts, kFontNames[pos], fontSets[set][pos]);
    }
    CFontMap map;
    map.entries = fontMap;
    WriteFontMapXml (map, *s.createNewChildElement ("FontMap"));

    WriteEngraverXml (engraver, *root.createNewChildElement ("Engraver"));

    auto& title = *root.createNewChildElement ("TitlePage");
    constexpr const char* kBlockNames[4] = { "Title", "Instructions", "Composer", "Copyright" };
    for (int b = 0; b < 4; ++b)
        titleBlocks[b].WriteXml (*title.createNewChildElement (kBlockNames[b]));
    for (int h = 0; h < 4; ++h)
        headerItems[h].WriteXml (*title.createNewChildElement (h < 2 ? "Header" : "Footer"));

    auto& trackList = *root.createNewChildElement ("Tracks");
    for (const auto& t : tracks)
        t.WriteXml (trackList);
    auto& pageList = *root.createNewChildElement ("Pages");
    if (scrollView)
        scrollPage.WriteXml (pageList);
    else
        for (const auto& p : pages)
            p.WriteXml (pageList);
    auto& lineList = *root.createNewChildElement ("Systems");
    if (scrollView)
        scrollLine.WriteXml (lineList);
    else
        for (const auto& l : lines)
            l.WriteXml (lineList);
    auto& barList = *root.createNewChildElement ("Measures");
    for (const auto& b : bars)
        b.WriteXml (barList);
    auto& data = *root.createNewChildElement ("TrackData");
    for (int t = 0; t < tracks.Count(); ++t)
    {
        auto& te = *data.createNewChildElement ("Track");
        te.setAttribute ("number", t);
        for (const auto& cell : tracks[t].Cells())
            cell.WriteXml (te);
    }
    std::vector<XmlTreePtr> written; // the count goes before the items
    auto& items = const_cast<CItemArray&> (pageItems);
    for (auto* item = items.FirstLive(); item != nullptr; item = items.NextLive (item))
        if (auto e = WriteItemXml (*item))
            written.push_back (std::move (e));
    auto& pageItemList = *root.createNewChildElement ("PageItems");
    pageItemList.setAttribute ("numItems", (int) written.size());
    for (const auto& e : written)
        pageItemList.addCopyOf (*e);

    CPartsXml::WriteActiveParts (*this, root);
    CScoreMediaXml::WriteMediaXml (*this, root);
    WriteNoteSpacingXml (noteSpacing, *root.createNewChildElement ("NoteSpacing"));
    CAudioEngine::WriteGraphXml (*this, root);
}

int CScore::ReadXml (const XmlNode& root) { return ReadXmlFrom (root, false); }
int CScore::ReadXmlFreeing (XmlNode& root) { return ReadXmlFrom (root, true); }

int CScore::ReadXmlFrom (const XmlNode& root, bool freeAsRead)
{
    if (root.hasAttribute ("version"))
        version = (int16_t) ParseFileVersion (root.getStringAttribute ("version"));
    if (root.hasAttribute ("minVersion"))
        minVersion = (int16_t) ParseFileVersion (root.getStringAttribute ("minVersion"));
    const int fileVersion = version;
    extractPath = root.getStringAttribute ("extractPath");
    extractNames = root.getStringAttribute ("extractNames");
    XmlReadField (root, "release", release);

    const int64_t numTracks = XmlNumberAttribute (root, "numTracks").value_or (0);
    const int64_t numPages = XmlNumberAttribute (root, "numPages").value_or (0);
    const int64_t numLines = XmlNumberAttribute (root, "numLines").value_or (0);
    const int64_t numBars = XmlNumberAttribute (root, "numBars").value_or (0);
    auto& why = Files().lastError;
    if (numTracks > kMaxTracks)
    {
        why = "The score has " + juce::String (numTracks) + " tracks; at most " + juce::String (kMaxTracks)
              + " can be opened.";
        return kOpenDamaged;
    }
    if (numTracks < 1 || numBars < 1 || numPages < 1 || numLines < 1 || numPages > kMaxArrayCount
        || numLines > kMaxArrayCount || numBars > kMaxArrayCount || numTracks * numBars > kMaxCells)
    {
        why = "The score's counts (tracks " + juce::String (numTracks) + ", pages " + juce::String (numPages)
              + ", systems " + juce::String (numLines) + ", measures " + juce::String (numBars)
              + ") do not describe a score that can be opened.";
        return kOpenDamaged;
    }
    const int nTracks = (int) numTracks, nPages = (int) numPages, nLines = (int) numLines, nBars = (int) numBars;

    if (const auto* s = XmlFindChild (root, "Settings"))
    {
        XmlReadFields (*s, *this, kSettingsFields);
        XmlGetIntList (*s, "voiceColors", voiceColors, 8); // missing: eight zeros

        if (const auto* c = XmlFindChild (*s, "Chords"))
        {
            // Older files: "framesOff" in "Settings", read when the chord options are.
            if (const char* off = s->Attribute ("framesOff"))
                chords.showFrames = ! XmlTextIsTrue (off);
            XmlReadFields (*c, chords, kChordFields);
            for (int k = 0; k < TChordOptions::kKinds; ++k)
                if (const auto* kind = XmlFindChild (*c, kChordKinds[k]))
                    XmlReadFields (*kind, chords.kinds[k], kChordKindFields);
            if (const auto* p = XmlFindChild (*c, "Parentheses"))
                XmlReadFields (*p, chords, kParenthesesFields);
        }
        if (const auto* tc = XmlFindChild (*s, "TimeCode"))
            XmlReadFields (*tc, timeCode, kTimeCodeFields);
        toolPanelState.reset();
        if (! Files().previewOpen)
            if (const auto* tp = XmlFindChild (*s, "ToolPanel"))
                toolPanelState = XmlTree::Make (*tp);
        if (const auto* p = XmlFindChild (*s, "Paper"))
            XmlReadFields (*p, paper, kPaperFields);
        if (const auto* hw = XmlFindChild (*s, "HollywoodLines"))
        {
            XmlReadFields (*hw, hollywoodLines, kHollywoodFields);
            if (hollywoodLines.lineWidth == 0)
                hollywoodLines.lineWidth = 12;
        }
        for (int set = 0; set < 3; ++set)
            if (const auto* fonts = XmlFindChild (*s, kFontSetNames[set]))
            {
                for (int pos = 0; pos < kFontsPerSet; ++pos)
                    XmlGetFontAttribute (*fonts, kFontNames[pos], fontSets[set][pos]);
                auto& alt = fontSets[set][6];
                if (GetFontFamilyName (alt.family) == "Vardelo New")
                    alt.family = FontTable().defaultTextFont.family;
            }
        if (const auto* fm = XmlFindChild (*s, "FontMap"))
        {
            CFontMap map;
            ReadFontMapXml (map, *fm);
            fontMap = std::move (map.entries);
        }
    }
    if (fileVersion < 1296)
        for (auto& kind : chords.kinds)
            if (kind.baseline == 0)
                kind.baseline = 1, kind.scale = 80;

    if (const auto* e = XmlFindChild (root, "Engraver"))
    {
        ReadEngraverXml (engraver, *e);
        if (fileVersion < 1285)
        {
            if (engraver.tieXOffset == 0)
                engraver.tieXOffset = 20;
            if (engraver.tieYOffset == 0)
                engraver.tieYOffset = 20;
        }
    }
    if (const auto* tp = XmlFindChild (root, "TitlePage"))
    {
        constexpr const char* kBlockNames[4] = { "Title", "Instructions", "Composer", "Copyright" };
        for (int b = 0; b < 4; ++b)
            if (const auto* be = XmlFindChild (*tp, kBlockNames[b]))
                titleBlocks[b].ReadXml (*be);
        int headers = 0, footers = 0;
        for (const auto* child : tp->getChildIterator())
        {
            if (child->getTagName().equalsIgnoreCase ("Header") && headers < 2)
                headerItems[headers++].ReadXml (*child);
            else if (child->getTagName().equalsIgnoreCase ("Footer") && footers < 2)
                headerItems[2 + footers++].ReadXml (*child);
        }
    }

    // The arrays are sized by the counts of the root element; children beyond a count
    // are not read and missing ones leave initialised objects.
    tracks.Resize (nTracks);
    ChildWalk trackList (XmlFindChild (root, "Tracks"));
    for (int t = 0; t < nTracks; ++t)
    {
        tracks[t].Reset (this, t, 0);
        if (const auto* te = trackList.Take())
            tracks[t].ReadXml (*te);
        tracks[t].SetIndex (t);
    }
    pages.Resize (nPages);
    ChildWalk pageList (XmlFindChild (root, "Pages"));
    for (int p = 0; p < nPages; ++p)
    {
        pages[p].Init (this, p, 0, 0);
        if (const auto* pe = pageList.Take())
            pages[p].ReadXml (*pe);
    }
    lines.Resize (nLines);
    ChildWalk lineList (XmlFindChild (root, "Systems"));
    for (int l = 0; l < nLines; ++l)
    {
        lines[l].Init (this, nTracks);
        if (const auto* le = lineList.Take())
            NoteProblem (lines[l].ReadXml (*le));
    }
    bars.Resize (nBars);
    ChildWalk barList (XmlFindChild (root, "Measures"));
    for (int m = 0; m < nBars; ++m)
    {
        bars[m].Init (this);
        if (const auto* me = barList.Take())
            NoteProblem (bars[m].ReadXml (*me));
    }
    auto* dataList = XmlFindChild (root, "TrackData");
    ChildWalk data (dataList);
    for (int t = 0; t < nTracks; ++t)
    {
        const auto* trackElement = data.Take();
        ChildWalk trackCells (trackElement);
        auto& cells = tracks[t].Cells();
        cells.Resize (nBars);
        for (int m = 0; m < nBars; ++m)
        {
            auto& cell = cells[m];
            if (! cell.Init (this))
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

    pageItems.Free();
    pageItems.SetCount (0);
    pageItems.EnsureEndMarker();
    if (const auto* list = XmlFindChild (root, "PageItems"))
    {
        const int64_t n = XmlNumberAttribute (*list, "numItems").value_or (0);
        auto scratch = std::make_unique<TItemScratch>();
        ChildWalk children (list);
        for (int64_t i = 0; i < n; ++i)
        {
            const auto* child = children.Take();
            if (child == nullptr)
                break;
            scratch->Reset();
            const auto r = ReadItemXml (*child, *scratch);
            NoteProblem (r);
            if (r.wasOk() && ! scratch->Item()->IsDeleted())
                if (pageItems.InsertAt (pageItems.Count(), *scratch->Item()) == nullptr)
                    return kOpenMemory;
        }
    }

    CPartsXml::ReadActiveParts (*this, root);
    std::vector<CScoreMediaXml::TDeviceRemap> remap;
    CScoreMediaXml::ReadMediaXml (*this, root, remap);

    trackCount = nTracks;
    scrollLine.Init (this, nTracks);
    scrollLine.SetIndex (0);
    scrollLine.SetPageIndex (0);
    scrollPage.Init (this, 0, 0, 1);
    if (const auto* ns = XmlFindChild (root, "NoteSpacing"))
        ReadNoteSpacingXml (noteSpacing, *ns);
    CAudioEngine::CreateGraph (audioGraph);
    if (! Files().previewOpen)
    {
        if (const auto* graph = XmlFindChild (root, "AudioEngine"))
            CAudioEngine::ReadGraphXml (audioGraph, *graph);
        CScoreMediaXml::ApplyDeviceRemap (*this, remap);
    }
    CScoreMediaXml::RunReadPasses (*this, fileVersion);
    return kOpenOk;
}
} // namespace kantorel
