// The <technical> notations: frets and strings of tablature notes, and the bowings,
// harmonics, fingerings, plucking fingers and string numbers that are marks of a note.

#include "exchange/MusicXmlReader.h"
#include "exchange/MusicXmlWriter.h"
#include "items/NoteMark.h"
#include "items/RawHead.h"

namespace kantorel
{
namespace
{
constexpr int kFirstFingering = 7; // kinds 7 to 12: fingers 0 to 5
constexpr int kUpBow = 27, kDownBow = 28, kNaturalHarmonic = 36, kArtificialHarmonic = 37, kSnapPizzicato = 52;
constexpr uint16_t kThumbPositionGlyph = 0xE624; // stringsThumbPosition: a free symbol, the mark table has no row
// A letter's place in this string is its offset from kFingeringLetterKind, for reading and writing
// alike, so changing the order would change the meaning of marks already stored. "m" is at 2 and
// stands for kFingeringLetterKind + 2.
const juce::String kPluckLetters = "pimac";

// Gives 1 for above, -1 for below and 0 when the attribute is missing or holds another word.
int PlacementOf (const XmlNode& e)
{
    const auto p = e.getStringAttribute ("placement");
    return p == "above" ? 1 : p == "below" ? -1 : 0;
}
} // namespace

// Turns the children of one technical element into a fret, a string and marks on the parsed note.
// The string is held back until the loop is done, because its meaning depends on a fret that may
// follow it among the children.
void CMusicXmlReader::ReadTechnical (const XmlNode& e, TParsedNote& n)
{
    // The string is kept from 0 here while the file counts from 1; -1 says that none was read.
    int string = -1;
    bool fret = false;
    for (const auto& t : Children (e))
    {
        const int placement = PlacementOf (t);
        if (Is (t, "fret"))
        {
            n.fret = juce::jlimit (0, 25, LeadingInt (Text (t)));
            fret = true;
        }
        else if (Is (t, "string"))
            string = LeadingInt (Text (t)) - 1;
        else if (Is (t, "up-bow"))
            n.AddMark (kUpBow, placement);
        else if (Is (t, "down-bow"))
            n.AddMark (kDownBow, placement);
        else if (Is (t, "harmonic"))
            n.AddMark (Child (t, "artificial") != nullptr ? kArtificialHarmonic : kNaturalHarmonic, placement);
        else if (Is (t, "open-string"))
            n.AddMark (kFirstFingering, placement);
        else if (Is (t, "snap-pizzicato"))
            n.AddMark (kSnapPizzicato, placement);
        else if (Is (t, "thumb-position"))
            n.AddSymbolMark (kThumbPositionGlyph, placement);
        else if (Is (t, "fingering") && Attr (t, "substitution") != "yes" && Attr (t, "alternate") != "yes")
        {
            // One finger per note, 1 to 5 (0 is the open string's mark).
            const auto text = Text (t).trim();
            // Exactly one character is accepted, so a text such as "2-3" or "12" makes no mark.
            // "3" gives kind 7 + 3 = 10.
            if (text.length() == 1 && text[0] >= '1' && text[0] <= '5')
                n.AddMark (kFirstFingering + (text[0] - '0'), placement);
        }
        else if (Is (t, "pluck"))
        {
            // Only the first letter is looked up, in lower case, so "M" finds index 2. The length
            // test on the next line then refuses longer texts, which would otherwise pass on their
            // first letter.
            const int letter = kPluckLetters.indexOf (Text (t).trim().toLowerCase().substring (0, 1));
            if (letter >= 0 && Text (t).trim().length() == 1)
                n.AddMark (kFingeringLetterKind + letter, placement);
        }
    }
    // A string without a fret is a string number over a staff note; with one, the
    // string of a tablature note.
    if (string >= 0 && (fret || n.fret >= 0))
        n.string = string;
    else if (string >= 0 && string < 8)
        n.AddMark (kStringNumberKind + string, PlacementOf (e));
}

// The way back from ReadTechnical: the kind of a mark selects the element name and, for
// fingerings, plucking letters and string numbers, its text. The fret and string of a tablature
// note are not marks and are not written here.
void CMusicXmlWriter::WriteTechnical (XmlNode& note, const CRawHead& item)
{
    for (int m = 0; m < item.GetMarkCount(); ++m)
    {
        const auto* mark = item.GetMark (m);
        if (mark == nullptr || mark->IsDeleted())
            continue;
        const int kind = mark->kind;
        // Stays null for a kind that has no element below; such a mark is passed over.
        const char* element = nullptr;
        juce::String text;
        if (kind == kUpBow || kind == kDownBow)
            element = kind == kUpBow ? "up-bow" : "down-bow";
        else if (kind == kNaturalHarmonic || kind == kArtificialHarmonic)
            element = "harmonic";
        else if (kind == kSnapPizzicato)
            element = "snap-pizzicato";
        else if (kind == 250 && mark->symbol.symbol == kThumbPositionGlyph)
            element = "thumb-position";
        else if (kind == kFirstFingering)
            element = "open-string";
        else if (kind > kFirstFingering && kind <= kFirstFingering + 5)
            element = "fingering", text = juce::String (kind - kFirstFingering);
        else if (kind >= kFingeringLetterKind && kind < kFingeringLetterKind + kPluckLetters.length())
            element = "pluck", text = kPluckLetters.substring (kind - kFingeringLetterKind, kind - kFingeringLetterKind + 1);
        else if (kind >= kStringNumberKind && kind < kStringNumberKind + 8)
            element = "string", text = juce::String (kind - kStringNumberKind + 1);
        if (element == nullptr)
            continue;
        // The containers are looked up or made here, after the kind is known, so a note without
        // such marks gets no empty technical element, and several marks share one.
        auto& e = *FindOrCreate (FindOrCreate (note, "notations"), "technical").createNewChildElement (element);
        // ReadTechnical tells the two harmonics apart by this child; a natural harmonic goes out
        // as an empty element.
        if (kind == kArtificialHarmonic)
            e.createNewChildElement ("artificial");
        if (text.isNotEmpty())
            e.addTextElement (text);
        e.setAttribute ("placement", mark->Has (TNoteMark::kDrawAbove) ? "above" : "below");
    }
}
} // namespace kantorel
