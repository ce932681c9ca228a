// MusicXML export: the entry point and the file, the document frame, the header, the
// part list, and the measures with their prints, barlines, endings, attributes and the
// walk over staves and voices.

#include "exchange/MusicXmlStaffLines.h"
#include "exchange/MusicXmlWriter.h"

#include "files/OpenResult.h"
#include "files/ScoreFile.h"
#include "items/BarNumber.h"
#include "items/Beam.h"
#include "items/Clef.h"
#include "items/Dynamic.h"
#include "items/Ending.h"
#include "items/Expression.h"
#include "items/GuitarFrame.h"
#include "items/Group.h"
#include "items/Hairpin.h"
#include "items/HarpPed.h"
#include "items/ItemTypes.h"
#include "items/Jumper.h"
#include "items/KeySig.h"
#include "items/Note.h"
#include "items/Ottava.h"
#include "items/Pedal.h"
#include "items/Pitch.h"
#include "items/Rest.h"
#include "items/Slur.h"
#include "items/Symbol.h"
#include "items/Text.h"
#include "items/Tempo.h"
#include "items/Tie.h"
#include "items/Tuplet.h"
#include "model/Bar.h"
#include "model/Line.h"
#include "model/ModelState.h"
#include "model/Page.h"
#include "model/Score.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "settings/FontTable.h"
#include "util/TextFunctions.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace kantorel
{
namespace
{
// The text form of the export: the declaration and document type are written by the
// writer itself, the elements by the stream with CR LF line ends.
XmlTextFormat ExportFormat()
{
    // The stream must not write an XML declaration of its own, since Prologue has already put one
    // in front of it.
    XmlTextFormat f;
    f.header = false;
    f.newLine = "\r\n";
    return f;
}

std::string Prologue()
{
    return std::string ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!DOCTYPE score-partwise PUBLIC \"") +
           kMusicXmlPublicId + "\" \"" + kMusicXmlSystemId + "\">\r\n";
}

// Adds a child that holds nothing but text.
void TextChild (XmlOut& parent, const char* tag, const juce::String& text)
{
    parent.createNewChildElement (tag)->addTextElement (text);
}

// A style that is neither exactly bold nor exactly italic writes no attribute, which leaves the
// reader's normal weight and slant.
void FontAttributes (XmlOut& e, const TFontDesc& font)
{
    e.setAttribute ("font-family", GetFontFamilyName (font.family));
    e.setAttribute ("font-size", juce::String ((int) font.size));
    if (font.style == TFontDesc::kBold)
        e.setAttribute ("font-weight", "bold");
    else if (font.style == TFontDesc::kItalic)
        e.setAttribute ("font-style", "italic");
}

// The live items of a buffer in order.
template <typename Fn> void ForEachLive (CItemBuffer& items, Fn&& fn)
{
    // The next item is looked up after fn has returned, so fn must not remove or free the item it
    // is given.
    for (auto* it = items.FirstLive(); it != nullptr; it = items.NextLive (it))
        fn (*it);
}

// Whether the system is the first on its page.
bool IsFirstOnPage (CScore& score, const CLine& line)
{
    // A system whose page can't be found counts as first on a page.
    const auto* page = score.GetPage (line.GetPageIndex());
    return page == nullptr || page->topLine == line.GetIndex();
}
} // namespace

TMusicXmlClef MusicXmlClefOf (int clef)
{
    static constexpr TMusicXmlClef kClefs[] = {
        {"G", 2, 0}, {"F", 4, 0}, {"C", 3, 0},  {"C", 4, 0},  {"C", 1, 0},          {"C", 2, 0},          {"C", 5, 0},
        {"G", 2, 1}, {"F", 4, 1}, {"G", 2, -1}, {"F", 4, -1}, {"percussion", 1, 0}, {"percussion", 1, 0}, {"TAB", 1, 0},
    };
    return clef >= 0 && clef < (int) std::size (kClefs) ? kClefs[clef] : kClefs[0];
}

// Key codes 1 to 7 are one to seven flats and 8 to 14 one to seven sharps: 3 gives -3 and 10 gives
// 3. Any other code gives 0.
int MusicXmlFifthsOf (int key)
{
    if (key >= 1 && key <= 7)
        return -key;
    if (key >= 8 && key <= 14)
        return key - 7;
    return 0;
}

// Bit 0 of the mask is the first pass. A mask of 5 gives "1, 3", and a mask with none of the eight
// bits set gives "1", so the number attribute is not left empty.
juce::String EndingNumberList (int passMask)
{
    juce::String list;
    for (int pass = 1; pass <= 8; ++pass)
        if ((passMask >> (pass - 1)) & 1)
            list << (list.isEmpty() ? "" : ", ") << pass;
    return list.isEmpty() ? juce::String ("1") : list;
}

// ---- entry ------------------------------------------------------------------------------

bool ExportMusicXml (const juce::File& file)
{
    // Without a shown score the export returns false and shows no message.
    auto* shown = Model().shownScore;
    if (shown == nullptr)
        return false;
    return ExportMusicXml (*shown, file);
}

// Writes the score through a writer that lives just for this call. The writer hands its text to
// the sink in pieces, and a failed write comes back through WriteScore's result to
// WriteFileAtomically.
bool ExportMusicXml (CScore& score, const juce::File& file)
{
    auto& files = Files();
    // The flag stands for as long as the file is being written. It is taken down before the result
    // is looked at, so the message below is shown with it already cleared.
    files.saving = true;
    const auto result = WriteFileAtomically (file,
                                             [&score] (juce::OutputStream& out)
                                             {
                                                 CMusicXmlWriter writer;
                                                 return writer.WriteScore (score, [&out] (const char* data, size_t size)
                                                                           { return out.write (data, size); });
                                             });
    files.saving = false;
    if (result.wasOk())
        return true;
    files.lastError = result.getErrorMessage();
    if (files.showMessage)
        files.showMessage ("File Write Error", result.getErrorMessage());
    return false;
}

// Gives the same text as the file export, gathered in memory. The sink accepts all data, so the
// result of WriteScore is not looked at.
std::string ExportMusicXmlText (CScore& score)
{
    std::string text;
    CMusicXmlWriter writer;
    writer.WriteScore (score,
                       [&text] (const char* data, size_t size)
                       {
                           text.append (data, size);
                           return true;
                       });
    return text;
}

// ---- frame ------------------------------------------------------------------------------

CMusicXmlWriter::CMusicXmlWriter() = default;
CMusicXmlWriter::~CMusicXmlWriter() = default;

// Converts a score measure into tenths, using the scaling set by WriteScore: value * 40 / 6.35 *
// 25.4 / 1200, which is value * 2 / 15. 100 comes to about 13.33, written "13" as an integer and
// "13.33" otherwise. The integer form cuts the fraction off and does not round, so negative values
// move towards zero.
juce::String CMusicXmlWriter::FormatTenths (int value, bool asInteger) const
{
    volatile float v = (float) value; // every step held in single precision
    v = v * (float) tenths;
    v = v / millimeters;
    v = v * 25.4f;
    v = v / 1200.0f;
    const float r = v;
    const float whole = std::trunc (r);
    if (asInteger || r == whole)
    {
        // The conversion to int below is undefined for values that don't fit, so those and
        // non-finite ones are written as "0".
        if (!std::isfinite (whole) || std::fabs (whole) > 2.0e9f)
            return "0";
        return juce::String ((int) whole);
    }
    char text[48];
    std::snprintf (text, sizeof text, "%.2f", (double) r);
    return text;
}

// Up to six significant digits without trailing zeros: 120.0 gives "120" and 1.25 gives "1.25".
// Infinity and NaN have no number form in the file and become "0".
juce::String CMusicXmlWriter::FormatReal (double value)
{
    if (!std::isfinite (value))
        return "0";
    char text[48];
    std::snprintf (text, sizeof text, "%.6g", value);
    return text;
}

// Sets up the state that the other methods read (the score, the fonts and the scaling), then
// writes prologue, header, part list and parts in that order. The score is kept as a plain pointer
// and must outlive the call. The result is false as soon as the sink has refused a piece.
bool CMusicXmlWriter::WriteScore (CScore& s, const XmlSink& sink)
{
    score = &s;
    const int fontType = juce::jlimit (0, 2, (int) s.GetFontType());
    wordFont = s.GetFontOfSet (fontType, CScore::kMeasureFont);
    lyricFont = s.GetFontOfSet (fontType, CScore::kLyricFont);
    musicFont = FontTable().musicFont;
    // 40 tenths to 6.35 millimetres is the scale behind FormatTenths. WriteHeader writes the
    // millimetres as fixed text, so a change here has to be made there too, or the sizes in the
    // file no longer fit its scaling.
    tenths = 40;
    millimeters = 6.35f;

    const auto prologue = Prologue();
    if (!sink (prologue.data(), prologue.size()))
        return false;
    bool sinkOk = true;
    // After the first refusal the sink is not called again, whatever the stream still sends, and
    // the part loop ends on the same flag. Both sinkOk and sink are captured by reference, which
    // holds because the stream is gone before they are.
    const XmlSink guarded = [&sink, &sinkOk] (const char* data, size_t size)
    {
        sinkOk = sinkOk && sink (data, size);
        return sinkOk;
    };
    XmlStreamOut out ("score-partwise", guarded, ExportFormat());
    auto& root = out.Root();
    root.setAttribute ("version", "3.0");
    WriteHeader (root);
    WritePartList (root);
    // The key and clef memories start from zero for the score. Between parts they need no reset,
    // since the first measure of a part writes key and clefs without relying on them.
    lastKey.fill (0);
    lastClef.fill (0);
    // partIndex is a member and the loop counter at once: WritePart and the methods below it read
    // it to find their track, staff and part id.
    for (partIndex = 0; partIndex < s.GetTracks().Count() && sinkOk; ++partIndex)
        WritePart (root);
    return out.Finish() && sinkOk;
}

// Writes the elements that stand before the part list. MusicXML fixes their order (work,
// identification, defaults), and the same holds for the children of each, so new elements have to
// go in at their proper place.
void CMusicXmlWriter::WriteHeader (XmlOut& root)
{
    auto& s = *score;
    // Trailing blanks are cut first, so a title block of blanks writes no element, as an empty one
    // does.
    const auto title = s.GetTitleBlock (0).text.trimEnd();
    if (title.isNotEmpty())
        TextChild (*root.createNewChildElement ("work"), "work-title", title);

    auto& id = *root.createNewChildElement ("identification");
    if (const auto composer = s.GetTitleBlock (2).text.trimEnd(); composer.isNotEmpty())
    {
        auto& creator = *id.createNewChildElement ("creator");
        creator.setAttribute ("type", "composer");
        creator.addTextElement (composer);
    }
    if (const auto rights = s.GetTitleBlock (3).text.trimEnd(); rights.isNotEmpty())
        TextChild (id, "rights", rights);
    auto& encoding = *id.createNewChildElement ("encoding");
    TextChild (encoding, "software", "Kantorel 5");
    TextChild (encoding, "encoding-date", FormatDateText (1));
    // Declares that system and page breaks are marked in the file, which lets a reader take the
    // absence of a mark as no break. WritePrint writes the two attributes named here.
    for (const char* attribute : {"new-system", "new-page"})
    {
        auto& supports = *encoding.createNewChildElement ("supports");
        supports.setAttribute ("element", "print");
        supports.setAttribute ("type", "yes");
        supports.setAttribute ("value", "yes");
        supports.setAttribute ("attribute", attribute);
    }

    auto& defaults = *root.createNewChildElement ("defaults");
    auto& scaling = *defaults.createNewChildElement ("scaling");
    TextChild (scaling, "millimeters", "6.35");
    TextChild (scaling, "tenths", juce::String (tenths));
    auto& page = *defaults.createNewChildElement ("page-layout");
    int height = s.GetPaper().height, width = s.GetPaper().width;
    // In scroll view the page takes its size from the scroll line and the scroll width instead of
    // the paper, and the landscape swap does not apply.
    if (s.IsScrollView())
    {
        height = s.GetScrollLine().GetHeight (false) + 2400;
        width = s.GetScrollWidth();
    }
    else if (s.GetPaper().landScape)
        std::swap (height, width);
    TextChild (page, "page-height", FormatTenths (height, true));
    TextChild (page, "page-width", FormatTenths (width, true));
    auto& margins = *page.createNewChildElement ("page-margins");
    TextChild (margins, "left-margin", FormatTenths (s.GetPaper().leftMargin, true));
    TextChild (margins, "right-margin", FormatTenths (s.GetPaper().rightMargin, true));
    TextChild (margins, "top-margin", FormatTenths (s.GetPaper().topMargin, true));
    TextChild (margins, "bottom-margin", FormatTenths (s.GetPaper().bottomMargin, true));
    WriteAppearance (defaults);
    FontAttributes (*defaults.createNewChildElement ("music-font"), musicFont);
    FontAttributes (*defaults.createNewChildElement ("word-font"), wordFont);
    FontAttributes (*defaults.createNewChildElement ("lyric-font"), lyricFont);
}

// Writes the engraver's line widths, grace note size and beam distance. They use the two-decimal
// form of FormatTenths because they are small: a width of 8 units is 1.07 tenths and would come
// out as 1 in the integer form.
void CMusicXmlWriter::WriteAppearance (XmlOut& defaults)
{
    const auto& e = score->GetEngraver();
    auto& appearance = *defaults.createNewChildElement ("appearance");
    const struct
    {
        const char* type;
        int value;
    } widths[] = {{"stem", e.stemLineUnits},
                  {"beam", e.beamLineUnits},
                  {"staff", e.staffLineUnits},
                  {"leger", e.legerLineUnits},
                  {"light barline", e.barLineUnits},
                  {"wedge", e.hairpinThickness},
                  {"tuplet bracket", e.tupletThickness}};
    for (const auto& w : widths)
    {
        auto& lw = *appearance.createNewChildElement ("line-width");
        lw.setAttribute ("type", w.type);
        lw.addTextElement (FormatTenths (w.value, false));
    }
    auto& grace = *appearance.createNewChildElement ("note-size");
    grace.setAttribute ("type", "grace");
    grace.addTextElement (juce::String ((int) e.gracePct));
    auto& distance = *appearance.createNewChildElement ("distance");
    distance.setAttribute ("type", "beam");
    distance.addTextElement (FormatTenths (e.beamGapUnits + e.beamLineUnits - 16, false));
}

// Lists the tracks as parts. The id made here, "P" and the track number from 1, must be the one
// WritePart gives the part, since readers join the two by it.
void CMusicXmlWriter::WritePartList (XmlOut& root)
{
    auto& list = *root.createNewChildElement ("part-list");
    for (int t = 0; t < score->GetTracks().Count(); ++t)
    {
        const auto& tr = score->GetTracks()[t];
        const juce::String id = "P" + juce::String (t + 1);
        auto name = tr.GetName();
        // A track without a name is listed by its number: the third becomes "Track 3". The same
        // name serves for part and instrument.
        if (name.isEmpty())
            name = "Track " + juce::String (t + 1);
        auto& part = *list.createNewChildElement ("score-part");
        part.setAttribute ("id", id);
        TextChild (part, "part-name", name);
        auto& instrument = *part.createNewChildElement ("score-instrument");
        instrument.setAttribute ("id", id + "-I1");
        TextChild (instrument, "instrument-name", name);
        auto& midi = *part.createNewChildElement ("midi-instrument");
        midi.setAttribute ("id", id + "-I1");
        // The sound of the part is that of the track's first voice; the settings of the other
        // voices are not written. The channel is stored from 0 and written from 1, held within 1
        // to 16.
        const auto& voice = tr.voices[0];
        TextChild (midi, "midi-channel", juce::String (juce::jlimit (1, 16, voice.channel + 1)));
        // A voice without a program (-1) writes none: MusicXML programs are 1 to 128.
        if (voice.patchId >= 0 && voice.patchId <= 127)
            TextChild (midi, "midi-program", juce::String (voice.patchId + 1));
        // The file's volume is a percentage, cut to a whole number: 127 gives 100 and 100 gives
        // 78. A negative volume writes no element.
        if (voice.volume >= 0)
            TextChild (midi, "volume", juce::String (voice.volume * 100 / 127));
        // The file's pan is an angle, so a stored 32 becomes 45 and -64 becomes -90.
        TextChild (midi, "pan", juce::String (voice.pan * 90 / 64));
    }
}

// ---- parts and measures -----------------------------------------------------------------

int DiatonicStepsOf (int semitones)
{
    // The number of staff steps for each count of semitones within an octave. Whole octaves add
    // seven steps each: 14 semitones are 2 and an octave, so 1 + 7 = 8.
    static constexpr int kSteps[12] = {0, 1, 1, 2, 2, 3, 3, 4, 5, 5, 6, 6};
    // The table is read with the size and the sign is put back at the end, so up and down mirror
    // each other: 3 gives 2 and -3 gives -2.
    const int size = std::abs (semitones);
    const int steps = kSteps[size % 12] + 7 * (size / 12);
    return semitones < 0 ? -steps : steps;
}

// Writes one track as a part: it prepares the state that holds for the whole track, then builds
// the measures one after another. Stops of wedges, lines, pedals and endings are carried from
// measure to measure in members, so the measures have to be written in order.
bool CMusicXmlWriter::WritePart (XmlOut& root)
{
    track = score->GetTrack (partIndex);
    // Stored at concert pitch (the transposed view off), a transposing track's notes are
    // moved to where its part reads them; shown transposed, they are moved only in the
    // measures of a later instrument (SetWrittenShift).
    storedShift = track != nullptr && (track->displayFlags & CTrack::kTransposed) != 0 ? track->GetTransposeSteps() : 0;
    // The ottava lines of the whole track are gathered before the first measure, because the notes
    // ask OttavaShiftAt about lines that may have begun measures earlier. The end bar is stored as
    // a distance from the bar of the item: an item in bar 4 with endBar 2 ends in bar 6.
    ottavaSpans.clear();
    for (int b = 0; track != nullptr && b < track->GetTrkBarCount(); ++b)
        if (auto* c = track->GetTrkBar (b); c != nullptr && c->HasBuffer())
            ForEachLive (c->Items(),
                         [this, b] (CBarItem& item)
                         {
                             // The size is checked before the cast, so an item stored shorter than
                             // an ottava is not read past its end.
                             if (item.GetType() != ItemType::kOttava || item.size < COttava::kSize)
                                 return;
                             const auto& o = static_cast<const COttava&> (item);
                             ottavaSpans.push_back ({b, o.clock, b + juce::jmax (0, (int) o.endBar), o.endClock, o.GetStaff(),
                                                     COttava::PitchOffsetOfType (o.OttavaType())});
                         });
    auto& part = *root.createNewChildElement ("part");
    part.setAttribute ("id", "P" + juce::String (partIndex + 1));
    beams[0] = {};
    beams[1] = {};
    pendingEnding = nullptr;
    pendingEndingStop = -1;
    for (measureIndex = 0; measureIndex < score->GetBars().Count(); ++measureIndex)
    {
        // A measure is built as a tree of its own, since later steps go back to elements already
        // made (the marks of a note look for its notations). The finished tree is then copied into
        // the part and dropped.
        XmlTree tree ("measure");
        WriteMeasure (*tree.Root());
        part.addCopyOf (*tree.Root());
    }
    // Nothing of one part reaches into the next.
    ClearOpenLists();
    return true;
}

// Semitones of the ottava line over a clock of the current measure, 0 when there is none. Both
// ends belong to the line: one from bar 3, clock 480 to bar 4, clock 0 still holds at bar 4, clock
// 0. Where lines overlap on a staff, the one gathered last wins.
int CMusicXmlWriter::OttavaShiftAt (int clock, int staffIndex) const
{
    // Positions compare by bar first and by clock within the same bar.
    const auto before = [] (int b1, int c1, int b2, int c2) { return b1 < b2 || (b1 == b2 && c1 < c2); };
    int shift = 0;
    for (const auto& s : ottavaSpans)
        if (s.staff == staffIndex && ! before (measureIndex, clock, s.startBar, s.startClock)
            && ! before (s.endBar, s.endClock, measureIndex, clock))
            shift = s.semitones;
    return shift;
}

// Empties what the parts would otherwise share: open lines and their number slots, beams and the
// pending ending. These lists hold pointers into the track just written, so an entry left over
// would end in the wrong part.
void CMusicXmlWriter::ClearOpenLists()
{
    tuplets.clear();
    slurs.clear();
    ties.clear();
    glissandi.clear();
    wedges.clear();
    pedalPoints.clear();
    trillLines.clear();
    versesInWord.fill (0);
    slurNumbers.fill (false);
    glissNumbers.fill (false);
    tupletNumbers.fill (false);
    trillNumbers.fill (false);
    lineNumbers.fill (false);
    beams[0] = {};
    beams[1] = {};
    pendingEnding = nullptr;
    pendingEndingStop = -1;
}

// Track types 0 to 2 have one to three staves; other types, and a missing track, count as one
// staff.
int CMusicXmlWriter::StaffCount() const
{
    const int type = track != nullptr ? track->trackType : 0;
    return type >= 0 && type <= 2 ? type + 1 : 1;
}

bool CMusicXmlWriter::IsPercussion() const
{
    return track != nullptr && track->trackType == 3;
}

void CMusicXmlWriter::WriteMeasureNumber (XmlNode& measure)
{
    // The number the score shows: the counted number moved by the bar number in effect, so
    // that numbers read from a file (an excerpt from bar 84, two pieces each from 1) come
    // back out. An uncounted measure (a pickup) keeps the count and is marked implicit.
    int shift = 0;
    // The bar's own number item comes first; without one, bar->bar is the index of the bar whose
    // item holds here, and a negative index means there is none.
    const CBarItem* governing = bar->GetBarNumber();
    if (governing == nullptr && bar->bar >= 0)
        if (auto* b = score->GetBar (bar->bar))
            governing = b->GetBarNumber();
    if (governing != nullptr && governing->GetType() == ItemType::kBarNumber && governing->size == CBarNumber::kSize)
    {
        const auto& number = static_cast<const CBarNumber&> (*governing);
        // A number item that uses characters gives no shift, so the plain count is written.
        if (! number.UsesChar())
            shift = number.numberOffset;
    }
    // A pickup that ends in a repeat is counted like a full measure. With a count of 0 and an
    // offset of 83 a counted measure is written as 84, while a pickup at count 0 without an offset
    // is written as 0 and implicit.
    const bool counted = ! (bar->GetFlag (CBar::kPickup) && ! bar->HasEndRepeat());
    measure.setAttribute ("number", juce::String (bar->actualNumber + (counted ? 1 : 0) + shift));
    if (! counted)
        measure.setAttribute ("implicit", "yes");
}

// Finds how far the stored notes of this measure are from what the player reads. With 2 semitones
// in force, notes stored at concert pitch get a shift of 2, and notes already stored transposed by
// 2 get 0.
void CMusicXmlWriter::SetWrittenShift()
{
    const int inForce = track != nullptr ? track->GetTransposeStepsAt (measureIndex) : 0;
    writtenShift = inForce - storedShift;
    // The steps are subtracted after each interval has been turned into steps, since the steps of
    // the difference can be another number. With 4 in force and 3 stored this gives 2 - 2 = 0,
    // while DiatonicStepsOf (1) is 1.
    writtenSteps = DiatonicStepsOf (inForce) - DiatonicStepsOf (storedShift);
}

// Writes one measure of the current part. The members set at the top (bar, line, staff, cell and
// the written shift) are the context of all the methods called below, so they must be in place
// first. The attributes go out before the voices because clefs, key and divisions apply to what
// follows them.
void CMusicXmlWriter::WriteMeasure (XmlNode& measure)
{
    bar = score->GetBar (measureIndex);
    line = bar != nullptr ? bar->GetLine() : nullptr;
    staff = line != nullptr ? line->GetStaff (partIndex) : nullptr;
    cell = track != nullptr ? track->GetTrkBar (measureIndex) : nullptr;
    SetWrittenShift();
    // Without a bar there is nothing but the index to number the measure by, and the methods below
    // need the bar, so the measure stays empty.
    if (bar == nullptr)
    {
        measure.setAttribute ("number", juce::String (measureIndex + 1));
        return;
    }
    WriteMeasureNumber (measure);
    measure.setAttribute ("width", FormatTenths (bar->width, true));
    WriteMeasureStart (measure);
    WritePrint (measure);
    WriteAttributes (measure);
    // Tempos and rehearsal marks belong to the bar and not to a track. They go into the first part
    // alone, or they would be repeated in each part.
    if (partIndex == 0)
    {
        std::vector<const CText*> rehearsals;
        // Rehearsal marks are gathered and handed over together after the walk, while a tempo is
        // written as soon as it is met.
        ForEachLive (bar->Items(),
                     [this, &measure, &rehearsals] (CBarItem& item)
                     {
                         if (item.GetType() == ItemType::kTempo)
                             WriteMetronome (measure, static_cast<const CTempo&> (item));
                         else if (item.GetType() == ItemType::kText && item.size >= (int) sizeof (CText)
                                  && static_cast<const CText&> (item).IsRehearsalMark())
                             rehearsals.push_back (static_cast<const CText*> (&item));
                     });
        WriteRehearsals (measure, rehearsals);
    }
    WriteVoices (measure);
    // Stops whose voice was absent from the measure where they end are written here, and
    // in the part's last measure everything still open ends.
    FlushAllPending (measure, measureIndex == score->GetBars().Count() - 1);
    WriteRightBarline (measure);
}

// Writes the left barline, with the start of an ending and of a repeat, and then the segno and
// coda signs. The first live ending of the bar is taken and remembered, so that WriteRightBarline
// can close it measures later.
void CMusicXmlWriter::WriteMeasureStart (XmlNode& measure)
{
    const CEnding* ending = nullptr;
    ForEachLive (bar->Items(),
                 [&ending] (CBarItem& item)
                 {
                     if (ending == nullptr && item.GetType() == ItemType::kEnding)
                         ending = static_cast<const CEnding*> (&item);
                 });
    // Left types 2 and 9 open a repeat. Type 9 is drawn with wings in itself, type 2 only when the
    // score asks for winged repeats.
    const bool repeat = bar->GetLeftType() == 2 || bar->GetLeftType() == 9;
    if (ending != nullptr)
    {
        pendingEnding = ending;
        // An ending over n measures ends at the right of its n-th measure.
        pendingEndingStop = measureIndex + juce::jmax (1, (int) ending->targetBar) - 1;
    }
    // Inside the barline MusicXML wants the style first, then the ending, then the repeat, so the
    // test for a repeat is made twice around the ending.
    if (repeat || ending != nullptr)
    {
        auto* barline = measure.createNewChildElement ("barline");
        barline->setAttribute ("location", "left");
        if (repeat)
            barline->createNewChildElement ("bar-style")->addTextElement ("heavy-light");
        if (ending != nullptr)
        {
            auto* e = barline->createNewChildElement ("ending");
            e->setAttribute ("number", EndingNumberList (ending->numPasses));
            e->setAttribute ("type", "start");
            e->setAttribute ("default-y", juce::String ((int) ending->vOffset));
            e->setAttribute ("text-x", FormatTenths (ending->textHOffset, false));
            e->setAttribute ("text-y", FormatTenths (ending->textVOffset + ending->startHeight, false));
            e->addTextElement (ending->GetText());
        }
        if (repeat)
        {
            auto* r = barline->createNewChildElement ("repeat");
            r->setAttribute ("direction", "forward");
            if (score->GetWingedRepeats() || bar->GetLeftType() == 9)
                r->setAttribute ("winged", "curved");
        }
    }
    // Of the jumpers on the bar just the segno and coda signs are written here; other kinds of
    // jump are passed over.
    for (int j = 0; j < bar->GetJumperCount(); ++j)
        if (const auto* jump = bar->GetJumper (j);
            jump != nullptr && (jump->GetType() == ItemType::kJumper || jump->GetType() == ItemType::kTextJumper))
        {
            const auto& jumper = static_cast<const CJumper&> (*jump);
            if (jumper.jumpType == CJumper::kSegno || jumper.jumpType == CJumper::kCoda)
                WriteSegnoCoda (measure, jumper);
        }
}

void CMusicXmlWriter::WriteSegnoCoda (XmlNode& measure, const CJumper& jump)
{
    auto* direction = measure.createNewChildElement ("direction");
    direction->setAttribute ("placement", "above");
    auto* sign = direction->createNewChildElement ("direction-type")
                     ->createNewChildElement (jump.jumpType == CJumper::kCoda ? "coda" : "segno");
    // A jumper without text has no offsets of its own and keeps 0, which puts it at -100 units
    // from the left, written as -13 tenths. A text jumper adds its text offsets to that.
    int h = 0, v = 0;
    if (jump.GetType() == ItemType::kTextJumper)
    {
        const auto& text = static_cast<const CTextJumper&> (jump);
        h = text.textHOffset;
        v = text.textVOffset;
    }
    sign->setAttribute ("relative-x", FormatTenths (h - 100, true));
    sign->setAttribute ("relative-y", FormatTenths (v, true));
}

// Writes the layout of a system in the measure that begins it and returns at once for all other
// measures, or when the bar has no system.
void CMusicXmlWriter::WritePrint (XmlNode& measure)
{
    if (line == nullptr || bar->GetIndex() != line->firstBar)
        return;
    auto* print = measure.createNewChildElement ("print");
    const bool firstOnPage = IsFirstOnPage (*score, *line);
    if (firstOnPage)
    {
        // The very first system of the score begins a page without a break before it, so it gets
        // the page number but no new-page.
        if (line->GetIndex() > 0)
            print->setAttribute ("new-page", "yes");
        // Pages are counted from 0 in the score and from 1 in the file. A negative result, for a
        // bar without a page, is raised to 0 and written as page 1.
        print->setAttribute ("page-number", juce::String (juce::jmax (0, score->GetPageOfBar (measureIndex)) + 1));
    }
    else
        print->setAttribute ("new-system", "yes");
    auto* layout = print->createNewChildElement ("system-layout");
    auto* margins = layout->createNewChildElement ("system-margins");
    margins->createNewChildElement ("left-margin")->addTextElement (FormatTenths (line->xPos - 100, true));
    margins->createNewChildElement ("right-margin")->addTextElement (FormatTenths (line->endHOffset, true));
    // The vertical place of a system is written once, with the first part. The parts after it give
    // the distance of their own staff instead, if the system has one for them.
    if (partIndex == 0)
    {
        // The distance from the page's top margin for a page's first system, from the
        // system above for the others.
        if (firstOnPage)
            layout->createNewChildElement ("top-system-distance")->addTextElement (FormatTenths (line->vOffset, true));
        else
            layout->createNewChildElement ("system-distance")
                ->addTextElement (FormatTenths (line->vOffset - 400, true));
    }
    else if (staff != nullptr)
        print->createNewChildElement ("staff-layout")
            ->createNewChildElement ("staff-distance")
            ->addTextElement (FormatTenths (staff->vOffset, true));
    if (auto* number = bar->GetBarNumber(); number != nullptr && number->GetType() == ItemType::kBarNumber)
    {
        static const char* const kNumbering[] = {"page", "system", "measure"};
        // The type is an index into the three names, so a value outside 0 to 2 writes no
        // numbering.
        const int type = static_cast<const CBarNumber*> (number)->showType;
        if (type >= 0 && type <= 2)
            print->createNewChildElement ("measure-numbering")->addTextElement (kNumbering[type]);
    }
}

// Finds the clef and key a staff begins the measure with; both are 0 when the track has no cell
// here.
void CMusicXmlWriter::ClefKeyAtStart (int staffIndex, int& clef, int& key)
{
    clef = key = 0;
    if (cell == nullptr)
        return;
    // The search is bounded by the highest slot of a clef or key signature standing at clock 0. A
    // change at the very start thus counts for the attributes, while a clef later in the measure
    // is written by DispatchItem where it stands.
    int bound = 0;
    ForEachLive (cell->Items(),
                 [&bound] (CBarItem& item)
                 {
                     if (item.clock == 0 && (item.GetType() == ItemType::kKeySig || item.GetType() == ItemType::kClef))
                         bound = juce::jmax (bound, (int) item.slot);
                 });
    cell->GetClefKeyAtClock (bound, staffIndex, clef, key);
}

// The key as the part reads it. The code is held within 0 to 15 before it is transposed; without a
// shift it goes through unchanged.
int CMusicXmlWriter::WrittenKey (int key) const
{
    return writtenShift != 0 ? TransposeKey (juce::jlimit (0, 15, key), writtenShift) : key;
}

// Gives 0 when the staff is not in slash notation, 1 for slashes whose stems are all hidden and 2
// when at least one stem shows. One ordinary note is enough for 0, and so is a measure without
// notes. Grace notes don't take part in the count.
int CMusicXmlWriter::SlashNotation (int staffIndex) const
{
    if (cell == nullptr)
        return 0;
    int notes = 0, slashes = 0;
    bool stems = false;
    ForEachLive (cell->Items(),
                 [&] (CBarItem& item)
                 {
                     if (item.GetType() != ItemType::kNote || item.GetStaff() != staffIndex)
                         return;
                     const auto& n = static_cast<const CNote&> (item);
                     if (n.IsGrace())
                         return;
                     ++notes;
                     if (n.IsRhythmic())
                     {
                         ++slashes;
                         stems = stems || ! n.HasFlag (CRawNote::kHideStem);
                     }
                 });
    return notes == 0 || slashes < notes ? 0 : stems ? 2 : 1;
}

// Writes the attributes that change in this measure, and all of them in the first one. The order
// of the blocks is the order MusicXML requires: divisions, key, time, staves, clefs, staff
// details, transposition, measure styles. Values of the last measure are kept in members to
// compare with.
void CMusicXmlWriter::WriteAttributes (XmlNode& measure)
{
    XmlNode* attributes = nullptr;
    // The element is made on first use, so a measure where nothing changes gets no attributes at
    // all, and all blocks share the one element.
    const auto need = [&]() -> XmlNode&
    {
        if (attributes == nullptr)
            attributes = measure.createNewChildElement ("attributes");
        return *attributes;
    };
    const bool first = measureIndex == 0;
    // 480 divisions to the quarter let clocks be written as durations without conversion, as
    // MoveStreamTo does.
    if (first)
        need().createNewChildElement ("divisions")->addTextElement ("480");

    // The transposition of the measure's instrument, where it starts or changes.
    const int steps = track != nullptr ? track->GetTransposeStepsAt (measureIndex) : 0;
    // The first measure has none before it to compare with, so there a transposition is written if
    // it isn't 0. Later a return to 0 is a change like the others and is written too.
    const bool newTransposition =
        first ? steps != 0 : track != nullptr && steps != track->GetTransposeStepsAt (measureIndex - 1);
    int clef = 0, key = 0;
    ClefKeyAtStart (0, clef, key);
    // A new transposition writes the key again even if the stored code is the same, because the
    // key the part reads has moved with it. The key of the first staff speaks for the whole part.
    if (first || key != lastKey[0] || newTransposition)
    {
        auto* k = need().createNewChildElement ("key");
        const CKeySig* sig = nullptr;
        if (cell != nullptr)
            ForEachLive (cell->Items(),
                         [&sig] (CBarItem& item)
                         {
                             if (sig == nullptr && item.GetType() == ItemType::kKeySig && item.clock == 0)
                                 sig = static_cast<const CKeySig*> (&item);
                         });
        // The naturals of the old key are asked for by the signature itself. The old key goes
        // through the same transposition as the new one, so the two match on the page.
        if (sig != nullptr && ((sig->flags & CKeySig::kCancelMask) >> CKeySig::kCancelShift) != 0)
        {
            auto* cancel = k->createNewChildElement ("cancel");
            if (sig->Has (CKeySig::kBeforeBar))
                cancel->setAttribute ("location", "before-barline");
            cancel->addTextElement (juce::String (MusicXmlFifthsOf (WrittenKey (sig->PrevKey()))));
        }
        k->createNewChildElement ("fifths")->addTextElement (juce::String (MusicXmlFifthsOf (WrittenKey (key))));
        k->createNewChildElement ("mode")->addTextElement ("major");
    }

    const auto& m = bar->meter;
    if (first || m.topNum != lastMeter.topNum || m.botNum != lastMeter.botNum ||
        m.isCommonTime() != lastMeter.isCommonTime() || m.isCutTime() != lastMeter.isCutTime() ||
        std::memcmp (m.beamPat, lastMeter.beamPat, sizeof m.beamPat) != 0 || m.secondaryPat != lastMeter.secondaryPat ||
        m.secondaryPat32 != lastMeter.secondaryPat32)
    {
        auto* time = need().createNewChildElement ("time");
        time->createNewChildElement ("beats")->addTextElement (juce::String ((int) m.topNum));
        time->createNewChildElement ("beat-type")->addTextElement (juce::String ((int) m.botNum));
    }
    // The meter of the previous part's last measure is still here when a part begins; the test for
    // the first measure keeps that from suppressing the time element.
    lastMeter = m;

    const int staves = StaffCount();
    // The number of staves accompanies a key or time that has already made the element. A part
    // with one staff needs no count.
    if (attributes != nullptr && staves > 1)
        attributes->createNewChildElement ("staves")->addTextElement (juce::String (staves));
    for (int s = 0; s < staves; ++s)
    {
        int staffClef = 0, staffKey = 0;
        ClefKeyAtStart (s, staffClef, staffKey);
        if (first || staffClef != lastClef[(size_t) s])
            WriteClef (need(), s, staffClef);
        // The memories are updated whether or not a clef was written. This has to come after the
        // key test above, which still needs the previous measure's value in lastKey[0].
        lastKey[(size_t) s] = staffKey;
        lastClef[(size_t) s] = staffClef;
    }

    // Tablature: the strings and their tunings, line 1 the lowest string.
    const int strings = track != nullptr ? juce::jmin ((int) track->numStrings, 8) : 0;
    if (first && track != nullptr && track->trackType == 4 && strings > 0)
    {
        auto* details = need().createNewChildElement ("staff-details");
        details->createNewChildElement ("staff-lines")->addTextElement (juce::String (strings));
        static const char* const kSteps[12] = {"C", "C", "D", "E", "E", "F", "F", "G", "G", "A", "B", "B"};
        static constexpr int kAlters[12] = {0, 1, 0, -1, 0, 0, 1, 0, 1, 0, -1, 0};
        for (int i = 1; i <= strings; ++i)
        {
            const int pitch = track->tunings[strings - i] + track->capo;
            auto* tuning = details->createNewChildElement ("staff-tuning");
            tuning->setAttribute ("line", juce::String (i));
            // The two tables go together by pitch class: 1 is C with alter 1, and 3 is E with
            // alter -1. An alter of 0 is left out.
            tuning->createNewChildElement ("tuning-step")->addTextElement (kSteps[pitch % 12]);
            if (kAlters[pitch % 12] != 0)
                tuning->createNewChildElement ("tuning-alter")->addTextElement (juce::String (kAlters[pitch % 12]));
            tuning->createNewChildElement ("tuning-octave")->addTextElement (juce::String (pitch / 12 - 2));
        }
    }
    else if (first && track != nullptr && track->trackType != 4 && StaffLineCount (track->lineMap) < 5
             && StaffLineCount (track->lineMap) > 0)
        need().createNewChildElement ("staff-details")->createNewChildElement ("staff-lines")->addTextElement (
            juce::String (StaffLineCount (track->lineMap)));

    // A transposing instrument: the semitones and steps from its written notes to their
    // sound, the octaves apart.
    if (newTransposition)
    {
        // The element leads from the written note to the sound, the opposite way to the stored
        // steps, hence the minus signs. With 14 steps, DiatonicStepsOf gives 8, so diatonic is -1,
        // chromatic is -2 and octave-change is -1.
        auto* transpose = need().createNewChildElement ("transpose");
        if (DiatonicStepsOf (steps) % 7 != 0)
            transpose->createNewChildElement ("diatonic")->addTextElement (juce::String (-(DiatonicStepsOf (steps) % 7)));
        transpose->createNewChildElement ("chromatic")->addTextElement (juce::String (-(steps % 12)));
        if (steps / 12 != 0)
            transpose->createNewChildElement ("octave-change")->addTextElement (juce::String (-(steps / 12)));
    }

    // Slash notation from the measure where every note of a staff is a slash to the one
    // where that ends.
    for (int s = 0; s < juce::jmin (staves, 4); ++s)
    {
        const int slash = SlashNotation (s);
        // The state left by the previous part must not count in the first measure, so that measure
        // compares with 0. A part that begins with slashes thereby gets its start.
        const int before = first ? 0 : lastSlash[(size_t) s];
        lastSlash[(size_t) s] = slash;
        if (slash == before)
            continue;
        // The staff number is needed only if the part has more than one staff; without it the
        // style holds for the whole part.
        const auto style = [&] (const char* type) -> XmlNode&
        {
            auto* ms = need().createNewChildElement ("measure-style");
            if (staves > 1)
                ms->setAttribute ("number", juce::String (s + 1));
            auto* e = ms->createNewChildElement ("slash");
            e->setAttribute ("type", type);
            return *e;
        };
        // When the stems appear or vanish while slashes go on (1 to 2 or back), the old style is
        // stopped and a new one started in the same measure.
        if (before != 0)
            style ("stop");
        if (slash != 0)
            style ("start").setAttribute ("use-stems", slash == 2 ? "yes" : "no");
    }

    // The first measure of a multi-measure rest says how many measures it shows as one.
    if (bar != nullptr && bar->multiBarAmount > 1)
        need().createNewChildElement ("measure-style")->createNewChildElement ("multiple-rest")->addTextElement (
            juce::String (bar->multiBarAmount));
}

// Shared by the clefs at the start of a measure and those within it. The octave change is left out
// when it is 0.
void CMusicXmlWriter::WriteClef (XmlNode& attributes, int staffIndex, int clefCode)
{
    auto* c = attributes.createNewChildElement ("clef");
    if (StaffCount() > 1)
        c->setAttribute ("number", juce::String (staffIndex + 1));
    const auto row = MusicXmlClefOf (clefCode);
    c->createNewChildElement ("sign")->addTextElement (row.sign);
    c->createNewChildElement ("line")->addTextElement (juce::String (row.line));
    if (row.octaveChange != 0)
        c->createNewChildElement ("clef-octave-change")->addTextElement (juce::String (row.octaveChange));
}

void CMusicXmlWriter::WriteRightBarline (XmlNode& measure)
{
    // Right types 3 and 10 close a repeat. Both have a style in the switch below, so the early
    // return cannot drop a repeat.
    const bool repeat = bar->GetRightType() == 3 || bar->GetRightType() == 10;
    // Reaching the stop measure closes the ending, also when the barline itself is an ordinary one
    // and would need no element.
    const bool endingStops = pendingEnding != nullptr && measureIndex >= pendingEndingStop;
    // The styles a barline of the score draws, as the import reads them.
    const char* style = nullptr;
    switch (bar->GetRightType())
    {
        case 1: style = "light-light"; break;
        case 3: case 4: case 10: style = "light-heavy"; break;
        case 5: style = "dotted"; break;
        case 6: style = "none"; break;
        case 7: style = "heavy-light"; break;
        case 8: style = "heavy"; break;
        // Types without a case leave the style null: an ordinary barline is what a reader draws
        // anyway, so no element is written for it.
        default: break;
    }
    if (style == nullptr && !endingStops)
        return;
    auto* barline = measure.createNewChildElement ("barline");
    barline->setAttribute ("location", "right");
    if (style != nullptr)
        barline->createNewChildElement ("bar-style")->addTextElement (style);
    if (endingStops)
    {
        auto* e = barline->createNewChildElement ("ending");
        e->setAttribute ("number", EndingNumberList (pendingEnding->numPasses));
        // An ending with a height at its end is closed by a downward stroke and is a "stop"; with
        // a height of 0 it is left open, which is "discontinue".
        e->setAttribute ("type", pendingEnding->endHeight != 0 ? "stop" : "discontinue");
        // Once closed the ending is forgotten, or the following measures, being past the stop too,
        // would close it again.
        pendingEnding = nullptr;
        pendingEndingStop = -1;
    }
    if (repeat)
    {
        auto* r = barline->createNewChildElement ("repeat");
        r->setAttribute ("direction", "backward");
        // A repeat played more than twice says how often.
        if (const auto* jump = static_cast<const CJumper*> (bar->FindEndRepeat()); jump != nullptr && jump->numPasses > 1)
            r->setAttribute ("times", juce::String (jump->numPasses + 1));
        if (score->GetWingedRepeats() || bar->GetRightType() == 10)
            r->setAttribute ("winged", "curved");
    }
}

// ---- the voice walk -----------------------------------------------------------------------

void CMusicXmlWriter::MoveStreamTo (XmlNode& measure, int clock, int voice, int staffIndex)
{
    // Brings the file's time position to a clock. Going on in time is a forward, which carries
    // voice and staff, and going back is a backup, which carries a duration alone. From 1920 to 0
    // a backup of 1920 is written; when the position already fits, nothing is.
    if (clock > position)
    {
        auto* forward = measure.createNewChildElement ("forward");
        forward->createNewChildElement ("duration")->addTextElement (juce::String (clock - position));
        forward->createNewChildElement ("voice")->addTextElement (juce::String (voice + 1));
        if (StaffCount() > 1)
            forward->createNewChildElement ("staff")->addTextElement (juce::String (staffIndex + 1));
    }
    else if (clock < position)
        measure.createNewChildElement ("backup")
            ->createNewChildElement ("duration")
            ->addTextElement (juce::String (position - clock));
    position = clock;
}

// Writes the cell staff by staff and voice by voice, as MusicXML wants each voice in one run. The
// position goes back to 0 before each run, and the whole cell is walked each time with the items
// of other voices passed over.
void CMusicXmlWriter::WriteVoices (XmlNode& measure)
{
    position = 0;
    if (cell == nullptr || !cell->HasBuffer())
        return;
    // Grace notes written ahead of their main note are remembered by address, so that they aren't
    // written a second time when the walk gets to them.
    std::vector<const CBarItem*> writtenEarly;
    for (int s = 0; s < StaffCount(); ++s)
    {
        std::array<bool, 8> used{};
        // Voice 0 is walked even if it has no items. Its walk passes all items of the cell and
        // marks the other voices of the staff, so those are known by the time the loop reaches
        // them.
        used[0] = true;
        for (int v = 0; v < 8; ++v)
        {
            if (!used[(size_t) v])
                continue;
            MoveStreamTo (measure, 0, v, s);
            ForEachLive (
                cell->Items(),
                [&] (CBarItem& item)
                {
                    if (item.GetVoice() == v && item.GetStaff() == s)
                    {
                        const bool noteOrRest = item.GetType() == ItemType::kNote || item.GetType() == ItemType::kRest;
                        const bool grace = noteOrRest && static_cast<const CRawHead&> (item).IsGrace();
                        // Grace notes that share their main note's clock but stand after it in
                        // the cell are written before it.
                        if (noteOrRest && !grace)
                            for (auto* it = cell->Items().NextLive (&item); it != nullptr && it->clock == item.clock;
                                 it = cell->Items().NextLive (it))
                                if (it->GetType() == ItemType::kNote && it->GetVoice() == v && it->GetStaff() == s &&
                                    static_cast<const CNote*> (it)->IsGrace())
                                {
                                    WriteNote (measure, *static_cast<const CNote*> (it));
                                    writtenEarly.push_back (it);
                                }
                        if (!grace || std::find (writtenEarly.begin(), writtenEarly.end(), &item) == writtenEarly.end())
                            DispatchItem (measure, item);
                    }
                    // Called after items of other voices too, so that a stop is written as soon as
                    // the position has reached its clock.
                    FlushPending (measure, s, v, false);
                    if (item.GetStaff() == s)
                        used[(size_t) item.GetVoice()] = true;
                });
            // The voice has ended: what is due in this measure or was due before is written now,
            // even if its clock was not reached.
            FlushPending (measure, s, v, true);
        }
    }
}

// Sends an item to the method that writes it. Beams, slurs, ties and tuplets are handed over
// without the measure: they write nothing here, and the notes after them take up what was
// gathered.
void CMusicXmlWriter::DispatchItem (XmlNode& measure, const CBarItem& item)
{
    switch (item.GetType())
    {
        case ItemType::kBeam:
            CollectBeam (static_cast<const CBeam&> (item));
            break;
        case ItemType::kHairpin:
            // The words of a crescendo are words, with the dashes they may have.
            if (const auto& hairpin = static_cast<const CHairpin&> (item); hairpin.IsTextForm())
            {
                // The text goes out first and the dashes follow it. The last argument of
                // WriteLineStart is true when such words have just been written.
                WriteWords (measure, hairpin.GetText(), hairpin.font, hairpin.startHOffset, hairpin.vOffset < 0,
                            item.GetStaff());
                if (hairpin.hasDash != 0)
                    WriteLineStart (measure, item, true);
            }
            else
                WriteWedge (measure, hairpin, true);
            break;
        case ItemType::kGroup:
            // Of the groups, only horizontal brackets are written as lines; the size is tested
            // first because bendKind may lie beyond a shorter item.
            if (item.size >= CGroup::kSize && static_cast<const CGroup&> (item).bendKind == CGroup::kHorizontalBracket)
                WriteLineStart (measure, item);
            break;
        case ItemType::kOttava:
            WriteLineStart (measure, item);
            break;
        case ItemType::kClef:
            // A clef within the measure (the one at its start is in its attributes) stands
            // where it changes the staff; the next measure compares its clef with it.
            if (item.clock > 0 && item.size >= CClef::kSize && item.GetStaff() >= 0 && item.GetStaff() < StaffCount())
            {
                const int code = static_cast<const CClef&> (item).Kind();
                MoveStreamTo (measure, item.clock, item.GetVoice(), item.GetStaff());
                WriteClef (*measure.createNewChildElement ("attributes"), item.GetStaff(), code);
                // Without this the next measure would compare with the clef at the start of this
                // one and write the same clef again.
                lastClef[(size_t) item.GetStaff()] = code;
            }
            break;
        case ItemType::kDynamic:
            WriteDynamics (measure, static_cast<const CDynamic&> (item));
            break;
        case ItemType::kSymbol:
            WritePedalSymbol (measure, static_cast<const CSymbol&> (item));
            break;
        case ItemType::kSlur:
            CollectSlur (static_cast<const CSlur&> (item));
            break;
        case ItemType::kTie:
            CollectTie (static_cast<const CTie&> (item));
            break;
        case ItemType::kTuplet:
            CollectTuplet (static_cast<const CTuplet&> (item));
            break;
        case ItemType::kPedal:
            WritePedalLine (measure, static_cast<const CPedal&> (item));
            break;
        case ItemType::kHarpPedal:
            if (item.size >= CHarpPed::kSize)
                WriteHarpPedals (measure, static_cast<const CHarpPed&> (item));
            break;
        case ItemType::kGuitarFrame:
            WriteHarmony (measure, static_cast<const CGuitarFrame&> (item));
            break;
        case ItemType::kText:
            // Staff texts; system texts, rehearsal marks and page texts are the measure's
            // or the page's.
            if (const auto& text = static_cast<const CText&> (item); item.size >= (int) sizeof (CText) && text.textType == 0)
            {
                // A dynamic the dynamic marks have no kind for, as the import makes it.
                if (WriteTextDynamic (measure, text))
                    break;
                WriteWords (measure, text.GetText(), text.GetSingleFont(), text.hOffset,
                            text.vOffset + text.repelVOffset < 0, item.GetStaff());
            }
            break;
        case ItemType::kExpression:
            if (item.size >= CExpression::kFixedSize)
            {
                const auto& expression = static_cast<const CExpression&> (item);
                WriteWords (measure, expression.GetText(), expression.font, expression.hOffset, expression.vOffset < 0,
                            item.GetStaff());
                if (expression.GetLineType() != 0)
                    WriteLineStart (measure, item, expression.GetText().isNotEmpty());
            }
            break;
        case ItemType::kRest:
            WriteRest (measure, static_cast<const CRest&> (item));
            break;
        case ItemType::kNote:
            WriteNote (measure, static_cast<const CNote&> (item));
            break;
        default:
            break;
    }
}

// Writes the stops that are due for one staff and voice. During the walk a stop is due when its
// clock in this measure has been reached; at the end of the voice all those of this measure or
// earlier are due. At most one wedge or line is stopped per call, and FlushAllPending writes those
// that remain.
void CMusicXmlWriter::FlushPending (XmlNode& measure, int s, int v, bool atEnd)
{
    for (size_t i = 0; i < wedges.size(); ++i)
    {
        const auto& w = wedges[i];
        if (w.staff == s && w.voice == v &&
            (atEnd ? w.endMeasure <= measureIndex : (w.endMeasure == measureIndex && w.endClock <= position)))
        {
            // A copy is taken because the erase invalidates the reference w. The entry is removed
            // before its stop is written, so it can't be found again.
            const auto entry = w;
            wedges.erase (wedges.begin() + (std::ptrdiff_t) i);
            // The list holds hairpins as well as lines; a set line pointer tells which of the two
            // the entry is.
            if (entry.line != nullptr)
                WriteLineStop (measure, entry);
            else
                WriteWedge (measure, *entry.hairpin, false);
            break;
        }
    }
    for (size_t i = 0; i < pedalPoints.size();)
    {
        const auto p = pedalPoints[i];
        if (p.staff == s && p.voice == v &&
            (atEnd ? p.measure <= measureIndex : (p.measure == measureIndex && p.clock <= position)))
        {
            pedalPoints.erase (pedalPoints.begin() + (std::ptrdiff_t) i);
            WritePedalPoint (measure, p);
            // The search begins anew after each point, so it doesn't depend on what the call did
            // to the list.
            i = 0;
        }
        else
            ++i;
    }
}

// The same for all staves and voices at once, for stops whose own voice was not walked. With
// everything set, as in the last measure of a part, later ends are written as well, so no line is
// left open in the file.
void CMusicXmlWriter::FlushAllPending (XmlNode& measure, bool everything)
{
    for (size_t i = 0; i < wedges.size();)
        if (everything || wedges[i].endMeasure <= measureIndex)
        {
            const auto entry = wedges[i];
            // The next entry moves into place i after the erase, so i goes up only when nothing
            // was removed.
            wedges.erase (wedges.begin() + (std::ptrdiff_t) i);
            if (entry.line != nullptr)
                WriteLineStop (measure, entry);
            else
                WriteWedge (measure, *entry.hairpin, false);
        }
        else
            ++i;
    for (size_t i = 0; i < pedalPoints.size();)
        if (everything || pedalPoints[i].measure <= measureIndex)
        {
            const auto p = pedalPoints[i];
            pedalPoints.erase (pedalPoints.begin() + (std::ptrdiff_t) i);
            WritePedalPoint (measure, p);
        }
        else
            ++i;
}
} // namespace kantorel
