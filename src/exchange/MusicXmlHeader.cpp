// MusicXML import of the header: work and identification texts, page geometry, credits
// on the first page, and the part list that gives the score its tracks.

#include "exchange/MusicXmlReader.h"
#include "util/TextFunctions.h"

#include "model/Score.h"
#include "model/Track.h"
#include "settings/FontTable.h"

#include <cmath>
#include <cstring>

namespace kantorel
{
namespace
{
// CutUtf8 counts bytes, not characters, and backs up to a whole character, so of a line of
// two-byte letters 63 are kept.
constexpr int kTitleLineBytes = 127; // a title-page line holds at most 128 bytes

// Spreads the lines of a text over the block from line first on (an empty text clears
// line first); each line is cut at a character boundary.
void StoreLines (TTitleBlock& block, int first, const juce::String& text)
{
    // An empty text yields no lines, so the loop below would leave the old line standing. The
    // lines after first keep what they hold.
    if (text.isEmpty())
    {
        block.SetLine (first, {});
        return;
    }
    juce::StringArray lines;
    lines.addLines (text);
    for (int i = 0; i < lines.size() && first + i < 4; ++i)
        block.SetLine (first + i, CMusicXmlReader::CutUtf8 (lines[i], kTitleLineBytes));
}

// Writes a text into a fixed char array as a zero-terminated string. The size must be at least 1,
// and a longer text is cut at a character boundary.
void SetField (char* field, size_t size, const juce::String& text)
{
    // Clearing the whole field first supplies the terminator and leaves no rest of a longer
    // earlier text behind the new one.
    std::memset (field, 0, size);
    const auto cut = CMusicXmlReader::CutUtf8 (text, (int) size - 1);
    std::memcpy (field, cut.toRawUTF8(), std::strlen (cut.toRawUTF8()));
}
} // namespace

// The texts are only kept here; FillTitleBlocks puts them on the page once the whole score has
// been read. Of repeated elements the last one counts.
void CMusicXmlReader::ReadWork (const XmlNode& e)
{
    for (const auto& c : Children (e))
        if (Is (c, "work-title"))
            workTitle = Text (c);
        else if (Is (c, "work-number"))
            workNumber = Text (c);
}

// Poet and lyricist share one text, so the later of the two replaces the earlier. A creator of
// another type, or of none, is passed over.
void CMusicXmlReader::ReadIdentification (const XmlNode& e)
{
    for (const auto& c : Children (e))
        if (Is (c, "creator"))
        {
            const auto type = Attr (c, "type");
            if (type == "composer")
                composer = Text (c);
            else if (type == "poet" || type == "lyricist")
                lyricist = Text (c);
        }
        else if (Is (c, "rights"))
            rights = Text (c);
}

// Order matters: Converted uses the scaling as it stands at the call, so scaling has to come
// before the layouts. ReadPartList copies the page values into the score, so they must be known by
// then.
void CMusicXmlReader::ReadDefaults (const XmlNode& e)
{
    for (const auto& c : Children (e))
    {
        if (Is (c, "scaling"))
        {
            // The first millimeters and the first tenths count; these flags make later ones in the
            // same scaling be ignored.
            bool mm = false, te = false;
            for (const auto& s : Children (c))
                if (! mm && IsNoCase (s, "millimeters"))
                {
                    mm = true;
                    millimeters = (float) juce::jlimit (-1000.0, 1000.0, ReadDecimal (Text (s)));
                }
                else if (! te && IsNoCase (s, "tenths"))
                {
                    te = true;
                    tenths = LeadingInt (Text (s));
                }
        }
        else if (Is (c, "page-layout"))
        {
            // Converted yields 1200ths of an inch: with 7 millimeters to 40 tenths, a width of
            // 1200 tenths is 210 mm and gives 9921. The type of page-margins is not looked at, so
            // a later one replaces the values of an earlier one.
            for (const auto& p : Children (c))
                if (Is (p, "page-width"))
                    pageWidth = Converted (LeadingInt (Text (p)));
                else if (Is (p, "page-height"))
                    pageHeight = Converted (LeadingInt (Text (p)));
                else if (Is (p, "page-margins"))
                    for (const auto& m : Children (p))
                        if (Is (m, "left-margin"))
                            leftMargin = Converted (LeadingInt (Text (m)));
                        else if (Is (m, "right-margin"))
                            rightMargin = Converted (LeadingInt (Text (m)));
                        else if (Is (m, "top-margin"))
                            topMargin = Converted (LeadingInt (Text (m)));
                        else if (Is (m, "bottom-margin"))
                            bottomMargin = Converted (LeadingInt (Text (m)));
        }
        else if (Is (c, "system-layout"))
        {
            for (const auto& p : Children (c))
                if (Is (p, "system-distance"))
                {
                    systemDistance = Converted (LeadingInt (Text (p)));
                    // The flag tells a distance given as 0 from one that was not given.
                    hasSystemDistance = true;
                }
                else if (Is (p, "top-system-distance"))
                {
                    topSystemDistance = Converted (LeadingInt (Text (p)));
                    hasTopSystemDistance = true;
                }
        }
        else if (Is (c, "staff-layout"))
        {
            if (const auto* d = Child (c, "staff-distance"))
            {
                // Ten tenths make a staff space, so this is in hundredths of a space and does not
                // depend on the scaling: 65 tenths give 650.
                staffDistance = (int) juce::jlimit<int64_t> (-100000000, 100000000, (int64_t) LeadingInt (Text (*d)) * 100 / 10);
                hasStaffDistance = true;
            }
        }
    }
}

// Family and size change only where the element names a usable one, so the caller's font supplies
// the defaults. The style is set afresh.
void CMusicXmlReader::ReadFont (const XmlNode& e, TFontDesc& font) const
{
    if (const char* family = e.Attribute ("font-family"))
    {
        const int index = FindFontFamily (juce::String::fromUTF8 (family), true);
        if (index >= 0)
            font.family = (int16_t) index;
    }
    // A size in points; a size without one (the CSS names "small", "medium" and the
    // like) keeps the font's size rather than shrinking the text to nothing.
    if (e.hasAttribute ("font-size"))
        if (const int size = LeadingInt (Attr (e, "font-size")); size >= 1)
            font.size = (int16_t) juce::jmin (999, size);
    // Starting from plain means that a text without weight or style attributes loses any bold or
    // italic the font had.
    font.style = 0;
    if (Attr (e, "font-weight") == "bold")
        font.style = TFontDesc::kBold;
    // Added to the bits already set, so that bold and italic can stand together.
    if (Attr (e, "font-style") == "italic")
        font.style = (uint8_t) (font.style | TFontDesc::kItalic);
}

namespace
{
// The block a credit names by its type: Title, Instructions, Composer, Copyright; -1 for a
// type of no block (page numbers, part names) or no known type.
int BlockOfType (const juce::String& type)
{
    // The comparison is exact, which is why ReadCredit trims the type before it asks.
    if (type == "title" || type == "subtitle")
        return 0;
    if (type == "lyricist" || type == "poet" || type == "arranger")
        return 1;
    if (type == "composer")
        return 2;
    if (type == "rights")
        return 3;
    return -1;
}
} // namespace

// Words whose alignment names a block go straight into the score. Others that may be placed wait
// in looseCredits until FillTitleBlocks has stored the header texts. Both returns give kImportOk,
// so a credit cannot stop the import.
int CMusicXmlReader::ReadCredit (const XmlNode& e)
{
    // A credit without a page number counts as one for the first page.
    if (e.hasAttribute ("page") && LeadingInt (Attr (e, "page")) != 1)
        return kImportOk;
    // A credit of a type that belongs in no block (a page number) is never placed loosely.
    bool typed = false;
    // A typed credit with -1 here is kept from loose placement, while an untyped one may still go
    // by its centring, so both variables are needed.
    int typeBlock = -1;
    // The type is looked up in a pass of its own, so that it is known before the first words are
    // placed.
    for (const auto& c : Children (e))
        if (Is (c, "credit-type") && ! typed)
        {
            typed = true;
            typeBlock = BlockOfType (Text (c).trim());
        }
    // Counts the words taken so far, loose ones included, and serves as the line and font index
    // within the block.
    int k = 0;
    bool looseRun = false; // the last credit-words of this credit was left loose
    // Declared outside the loop because words without an alignment attribute take over the one of
    // the words before them.
    juce::String halign, valign, justify;
    for (const auto& c : Children (e))
    {
        // Beyond index 3 the block has no line to take the words.
        if (k >= 4)
            break;
        if (! Is (c, "credit-words"))
            continue;
        const int x = AttrInt (c, "default-x", 0);
        const auto text = Text (c);
        if (c.hasAttribute ("halign"))
            halign = Attr (c, "halign");
        if (c.hasAttribute ("valign"))
            valign = Attr (c, "valign");
        if (c.hasAttribute ("justify"))
            justify = Attr (c, "justify");
        // Skipped after the alignment was read, so these words still pass theirs on. They use up
        // no line and do not end a loose run.
        if (c.hasAttribute ("xml:space") || text.isEmpty())
            continue;
        int block = -1;
        // Position alone decides at this point; the credit's type comes into play only when no
        // block is found here.
        if (valign == "top")
        {
            if (halign.isEmpty() && justify == "center")
                block = 0;
            else if (halign == "right")
                block = 2;
            else
                block = 1;
        }
        else if (valign == "bottom" && halign.isEmpty() && justify == "center")
            block = 3;
        // Saved before the reset, so that words can join a loose text only if the words taken just
        // before them were loose too.
        const bool wasRun = looseRun;
        looseRun = false;
        if (block < 0 && wasRun && ! c.hasAttribute ("default-x") && ! c.hasAttribute ("default-y"))
        {
            // The run flag is set only after a push in this call, so back() exists and belongs to
            // this credit.
            looseCredits.back().text += text; // words without a place of their own run on
            looseRun = true;
        }
        else if (block < 0 && (typeBlock >= 0 || (! typed && valign != "bottom")))
        {
            // Without a type, a text halfway down the page or without a height goes by its
            // centring.
            const auto h = halign.isNotEmpty() ? halign : justify;
            // The type wins over the centring. Untyped words with no halign and a justify of
            // "right" go to block 2.
            const int loose = typeBlock >= 0 ? typeBlock : h == "center" ? 0 : h == "right" ? 2 : 1;
            // The element is kept by address because FillTitleBlocks reads its font and default-x
            // later; the document must live until then.
            looseCredits.push_back ({loose, text, &c});
            looseRun = true;
        }
        if (block >= 0)
        {
            // A local block is changed, so nothing reaches the score before SetTitleBlock.
            auto b = score->GetTitleBlock (block);
            ReadFont (c, b.fonts[k]);
            StoreLines (b, k, text);
            // The offset counts from the left margin, which must have been read already. At 7
            // millimeters to 40 tenths, an x of 100 and a margin of 80 tenths give 826 - 661 =
            // 165.
            if (block == 1)
                b.xOffset = Converted (x) - leftMargin;
            score->SetTitleBlock (block, b);
        }
        ++k;
    }
    return kImportOk;
}

// Convert calls this after ReadScore has succeeded. A title line placed by a credit wins over the
// work title, which in turn wins over the movement title.
void CMusicXmlReader::FillTitleBlocks()
{
    auto title = score->GetTitleBlock (0);
    if (title.GetLine (0).isEmpty())
        StoreLines (title, 0, workTitle.isNotEmpty() ? workTitle : movementTitle);
    if (workNumber.isEmpty())
        title.SetLine (1, {});
    else
        StoreLines (title, 1, workNumber);
    score->SetTitleBlock (0, title);
    // The numbers are the same block indices that BlockOfType returns.
    const std::pair<int, const juce::String*> others[] = { {2, &composer}, {1, &lyricist}, {3, &rights} };
    for (const auto& [index, text] : others)
    {
        auto block = score->GetTitleBlock (index);
        StoreLines (block, 0, *text);
        score->SetTitleBlock (index, block);
    }
    // Loose credits after the header texts: each fills the block's first empty line and
    // repeats no line the block holds already.
    for (const auto& loose : looseCredits)
    {
        // Fetched anew for each credit, so that lines stored by the previous one are seen as
        // taken.
        auto block = score->GetTitleBlock (loose.block);
        juce::StringArray lines;
        lines.addLines (loose.text);
        // Has to be noted before lines are added, since it decides below whether this credit may
        // set the block's offset.
        const bool wasEmpty = block.text.trim().isEmpty();
        for (const auto& lineText : lines)
        {
            // Cut before comparing: stored lines are cut as well, and an overlong line would
            // otherwise not match its own copy.
            const auto cut = CutUtf8 (lineText, kTitleLineBytes);
            int free = -1;
            bool held = false;
            for (int i = 3; i >= 0; --i)
                if (block.GetLine (i).isEmpty())
                    free = i;
                else if (block.GetLine (i) == cut)
                    held = true;
            if (held || cut.isEmpty())
                continue;
            if (free < 0)
                break;
            block.SetLine (free, cut);
            ReadFont (*loose.words, block.fonts[free]);
        }
        // A block that held text before keeps the offset it had.
        if (loose.block == 1 && wasEmpty)
            block.xOffset = Converted (AttrInt (*loose.words, "default-x", 0)) - leftMargin;
        score->SetTitleBlock (loose.block, block);
    }
    // The entries point into the XML document and must not outlive it.
    looseCredits.clear();
}

// Parts and groups are collected first, because InitNew needs the number of tracks; only then can
// the paper and the tracks be filled in.
int CMusicXmlReader::ReadPartList (const XmlNode& e)
{
    for (const auto& c : Children (e))
    {
        if (Is (c, "score-part"))
        {
            // A score can hold no more tracks than the playback tables have room for.
            if ((int) parts.size() >= kMaxParts)
                return kImportUnreadable;
            TXmlPart p;
            p.id = Attr (c, "id");
            for (const auto& d : Children (c))
                if (Is (d, "part-name"))
                    p.name = Text (d);
                else if (Is (d, "part-abbreviation"))
                    p.abbreviation = Text (d);
                else if (Is (d, "score-instrument"))
                {
                    p.instrumentId = Attr (d, "id");
                    p.instrumentName = ChildText (d, "instrument-name");
                }
                else if (Is (d, "midi-instrument"))
                {
                    p.midiInstrumentId = Attr (d, "id");
                    for (const auto& m : Children (d))
                        if (Is (m, "midi-channel"))
                            p.midiChannel = LeadingInt (Text (m));
                        else if (Is (m, "midi-program"))
                            p.midiProgram = LeadingInt (Text (m));
                }
            parts.push_back (std::move (p));
        }
        else if (Is (c, "part-group"))
        {
            const int number = AttrInt (c, "number", 1);
            // Group numbers count from 1, so number 3 uses slot 2. Zero and negative numbers share
            // slot 0 with number 1.
            const int index = number >= 2 ? number - 1 : 0;
            if (index >= kMaxGroups)
                continue; // groups beyond the table are ignored
            auto& g = groups[(size_t) index];
            const auto type = Attr (c, "type");
            // The next part to be read is the group's first: after two parts this is index 2.
            if (type == "start")
                g.first = (int) parts.size();
            // Symbol and barline are taken from start and stop alike. An unknown symbol leaves the
            // earlier one in place.
            if (const auto* symbol = Child (c, "group-symbol"))
            {
                const auto s = Text (*symbol);
                if (s == "bracket")
                    g.symbol = 2;
                else if (s == "brace")
                    g.symbol = 1;
            }
            if (const auto* barline = Child (c, "group-barline"))
                g.barline = Text (*barline).trim() == "yes";
            if (type == "stop")
            {
                // The last part read closes the group. If no part came in between, last is below
                // first and ApplyStaffSettings passes the group over.
                g.last = (int) parts.size() - 1;
                g.index = index;
                groupCount = juce::jmax (groupCount, index + 1);
                if (closedGroups.size() < 1024)
                    closedGroups.push_back (g);
                // The copy is in the list by now, and clearing the slot lets a later group use the
                // same number.
                g = {};
            }
        }
    }
    if (parts.empty())
        return kImportUnreadable;

    auto& s = *score;
    if (! s.InitNew ((int) parts.size(), 1, false))
        return kImportFailed;
    auto paper = s.GetPaper();
    paper.width = pageWidth;
    paper.height = pageHeight;
    paper.leftMargin = leftMargin;
    paper.rightMargin = rightMargin;
    paper.topMargin = topMargin;
    paper.bottomMargin = bottomMargin;
    s.SetPaper (paper);
    // With 7 millimeters to 40 tenths this gives about 25.6, stored as 25. Zero tenths would
    // divide by zero, so 24 stands in.
    const float size = tenths != 0 ? millimeters * 3.1f / (float) tenths / 25.4f * 1200.0f : 24.0f;
    // The range is checked before the cast, since converting a float that an int cannot hold is
    // undefined. The result 0 means that the track keeps its own size.
    const int staffSize = std::isfinite (size) && size > 0.0f && size < 256.0f ? (int) size : 0;
    for (int i = 0; i < (int) parts.size() && i < s.GetTracks().Count(); ++i)
    {
        auto& track = s.GetTracks()[i];
        const auto& p = parts[(size_t) i];
        if (staffSize > 0 && staffSize < 256)
            track.staffSize = (uint8_t) staffSize;
        // The fields must be arrays for sizeof to give their capacity.
        SetField (track.name, sizeof track.name, p.name);
        SetField (track.shortName, sizeof track.shortName, p.abbreviation);
        SetField (track.abbr, sizeof track.abbr, p.abbreviation);
        // The names are stored but their display is switched off; the other flags stay as they
        // are.
        track.displayFlags = (uint8_t) (track.displayFlags & ~(CTrack::kShowName | CTrack::kShowAbbr));
        for (auto& v : track.voices)
        {
            // The file counts channels from 1 to 16 and programs from 1 to 128, the voices from 0:
            // channel 10 becomes 9. Values out of range go to the nearest end.
            v.channel = (uint8_t) juce::jlimit (0, 15, p.midiChannel - 1);
            v.patchId = juce::jlimit (0, 127, p.midiProgram - 1);
        }
    }
    return kImportOk;
}
} // namespace kantorel
