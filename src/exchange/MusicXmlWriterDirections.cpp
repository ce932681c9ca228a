// MusicXML export of directions (metronome marks, dynamics, words, wedges, pedal marks
// and pedal lines) and of chord symbols as harmony.

#include "exchange/MusicXmlWriter.h"
#include "exchange/MusicXmlMarks.h"

#include "items/ChordSuffixTable.h"
#include "items/Dynamic.h"
#include "items/GuitarFrame.h"
#include "items/Hairpin.h"
#include "items/HarpPed.h"
#include "items/ItemContext.h"
#include "items/ItemTypes.h"
#include "items/Pedal.h"
#include "items/Symbol.h"
#include "items/Tempo.h"
#include "items/Text.h"
#include "model/Bar.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "model/Staff.h"
#include "model/Track.h"
#include "model/TrkBar.h"
#include "render/MusicGlyphs.h"
#include "settings/FontTable.h"

#include <algorithm>
#include <array>

namespace kantorel
{
namespace
{
// Indexed by CDynamic::index. The strings are used directly as element names, so each must be a
// dynamics element of MusicXML, and the order must follow the stored indices: index 4 writes an mp
// element.
const char* const kDynamicMarks[16] = {"pppp", "ppp",  "pp", "p",  "mp",  "mf",   "f",  "ff",
                                       "fff",  "ffff", "sf", "fz", "sfz", "sffz", "fp", "sfp"};
// Indexed by the value above the low four bits of CTempo::flags, longest value first: 0 is a
// breve, 3 a quarter.
const char* const kBeatUnits[9] = {"breve", "whole", "half", "quarter", "eighth", "16th", "32nd", "64th", "128th"};
// The row is the spelling (1 when the frame is enharmonic), the column the semitones above C.
// StepAlter reads just two characters, so an entry is one letter with at most one accidental sign.
const char* const kRootNames[2][12] = {
    {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"},
    {"B#", "Db", "Cx", "Eb", "Fb", "E#", "Gb", "Fx", "Ab", "Gx", "Bb", "Cb"},
};
constexpr uint16_t kPedalMark = Glyph::keyboardPedalPed, kPedalUp = Glyph::keyboardPedalUp;

// Appends at the end, so the order of the calls is the order in the file. MusicXML fixes that
// order: a direction takes its direction-type, then offset, staff and sound.
void Text (XmlNode& parent, const char* tag, const juce::String& text)
{
    parent.createNewChildElement (tag)->addTextElement (text);
}

// A null placement leaves the attribute out, as for the stops of wedges and pedal lines, which
// belong to a start written earlier.
XmlNode& Direction (XmlNode& measure, const char* placement)
{
    auto& d = *measure.createNewChildElement ("direction");
    if (placement != nullptr)
        d.setAttribute ("placement", placement);
    return d;
}

// Step and alter of a chord root name ("F#", "Bb", "Cx").
void StepAlter (XmlNode& parent, const char* stepTag, const char* alterTag, const char* name)
{
    Text (parent, stepTag, juce::String::charToString ((juce::juce_wchar) name[0]));
    // A one-letter name has its terminating zero at name[1] and gives 0, which writes no alter
    // element. "Gx" gives step G with alter 2.
    const int alter = name[1] == '#' ? 1 : name[1] == 'b' ? -1 : name[1] == 'x' ? 2 : 0;
    if (alter != 0)
        Text (parent, alterTag, juce::String (alter));
}
} // namespace

void CMusicXmlWriter::WriteMetronome (XmlNode& measure, const CTempo& tempo)
{
    auto& d = Direction (measure, "above");
    auto& m = *d.createNewChildElement ("direction-type")->createNewChildElement ("metronome");
    m.setAttribute ("default-y", FormatTenths (tempo.vOffset + 500, true));
    m.setAttribute ("font-family", GetFontFamilyName (tempo.font.family));
    m.setAttribute ("font-size", juce::String ((int) tempo.font.size));
    if (tempo.Has (CTempo::kHasParen))
        m.setAttribute ("parentheses", "yes");
    // A flags value of 0x30 gives 3, a quarter. The clamp keeps larger values inside the table.
    Text (m, "beat-unit", kBeatUnits[juce::jlimit (0, 8, tempo.flags >> 4)]);
    if (tempo.Has (CTempo::kHasDot))
        m.createNewChildElement ("beat-unit-dot");
    // The tempo is stored in hundredths: 12050 becomes "120.5" and 12000 becomes "120". The same
    // text serves the printed mark and the sound element, so the two cannot differ.
    const auto perMinute = FormatReal ((double) ((float) tempo.displayedValue / 100.0f));
    Text (m, "per-minute", perMinute);
    Text (d, "staff", "1");
    d.createNewChildElement ("sound")->setAttribute ("tempo", perMinute);
}

// Takes the marks by value because it sorts them. Marks at clocks 0, 0 and 960 give two
// directions, the second with offset 960; the stream time is neither read nor moved.
void CMusicXmlWriter::WriteRehearsals (XmlNode& measure, std::vector<const CText*> marks)
{
    // Equal clocks must end up adjacent for the grouping below. Within a clock the marks go from
    // left to right, and those with the same hOffset keep the order they came in.
    std::stable_sort (marks.begin(), marks.end(), [] (const CText* a, const CText* b)
                      { return a->clock != b->clock ? a->clock < b->clock : a->hOffset < b->hOffset; });
    // The inner loop advances i past every mark of the clock, empty ones included, so the outer
    // loop has no step of its own.
    for (size_t i = 0; i < marks.size();)
    {
        const auto& first = *marks[i];
        // A direction has a single placement, so the leftmost mark of the clock decides it for the
        // whole group.
        auto& d = Direction (measure, first.vOffset > 0 ? "below" : "above");
        auto& type = *d.createNewChildElement ("direction-type");
        for (; i < marks.size() && marks[i]->clock == first.clock; ++i)
        {
            const auto& mark = *marks[i];
            const auto text = mark.GetText();
            if (text.isEmpty())
                continue;
            auto& r = *type.createNewChildElement ("rehearsal");
            const auto font = mark.GetSingleFont();
            if (const auto family = GetFontFamilyName (font.family); family.isNotEmpty())
                r.setAttribute ("font-family", family);
            if ((font.style & TFontDesc::kItalic) != 0)
                r.setAttribute ("font-style", "italic");
            if ((font.style & TFontDesc::kBold) != 0)
                r.setAttribute ("font-weight", "bold");
            // A hidden enclosure is written out as "none". Of the shown ones, kind 2 is a circle
            // and every other kind becomes a rectangle.
            r.setAttribute ("enclosure", mark.showEnclosure == 0 ? "none" : mark.enclosure.kind == 2 ? "circle" : "rectangle");
            r.addTextElement (text);
        }
        // Written before the notes of the measure: its clock is the offset from the start.
        if (first.clock > 0)
            Text (d, "offset", juce::String ((int) first.clock));
        Text (d, "staff", "1");
        // If all marks of the clock were empty, the direction-type has no child, which the format
        // does not allow, so the whole direction is taken out again. This must stay the last step,
        // as d and type are not usable after it.
        if (type.getFirstChildElement() == nullptr)
            measure.removeChildElement (&d);
    }
}

void CMusicXmlWriter::WriteDynamics (XmlNode& measure, const CDynamic& dynamic)
{
    // The index selects an element name from a table of 16, so a value outside it writes nothing
    // at all.
    if (dynamic.index < 0 || dynamic.index >= 16)
        return;
    // The baseline as drawn: on the dynamics line, moved by its offsets.
    int y = CItemContext().GetDynamicsLine() + dynamic.vOffset;
    // In a part document the dynamic stands where the part moved it.
    if (score != nullptr && score->GetFullScorePointer() != nullptr && !Model().generatingPart)
        y += dynamic.childOffset[1];
    // No offset is written, so the mark stands at the current stream time; the stream must be at
    // the dynamic's clock before this call.
    auto& d = Direction (measure, "below");
    auto& dyn = *d.createNewChildElement ("direction-type")->createNewChildElement ("dynamics");
    dyn.setAttribute ("halign", "left");
    // From the top line, in tenths (a tenth of a space).
    dyn.setAttribute ("default-y", juce::String (juce::roundToInt (-(200 + dynamic.repelVOffset + y) / 10.0)));
    // The mark is the element's name and the element stays empty; names outside the standard set
    // go through WriteOtherDynamic.
    dyn.createNewChildElement (kDynamicMarks[dynamic.index]);
    Text (d, "staff", juce::String (dynamic.GetStaff() + 1));
    // The attribute takes no negative number, so a negative value is written as 0.
    d.createNewChildElement ("sound")->setAttribute ("dynamics", juce::String (juce::jmax (0, (int) dynamic.value)));
}

void CMusicXmlWriter::WriteWords (XmlNode& measure, const juce::String& text, const TFontDesc& font, int hOffset,
                                  bool above, int staffIndex)
{
    // Empty text leaves no direction behind. Other text is placed at the current stream time,
    // since no offset is written here.
    if (text.isEmpty())
        return;
    auto& d = Direction (measure, above ? "above" : "below");
    auto& w = *d.createNewChildElement ("direction-type")->createNewChildElement ("words");
    // Offsets are hundredths of a space, ten to a tenth.
    if (hOffset != 0)
        w.setAttribute ("default-x", FormatReal (hOffset / 10.0));
    if (const auto family = GetFontFamilyName (font.family); family.isNotEmpty())
        w.setAttribute ("font-family", family);
    // Without a positive size the attribute is left out and the reader's default applies.
    if (font.size > 0)
        w.setAttribute ("font-size", juce::String ((int) font.size));
    if ((font.style & TFontDesc::kItalic) != 0)
        w.setAttribute ("font-style", "italic");
    if ((font.style & TFontDesc::kBold) != 0)
        w.setAttribute ("font-weight", "bold");
    // Blanks at either end ("molto ", " subito") are part of the words.
    if (text != text.trim())
        w.setAttribute ("xml:space", "preserve");
    w.addTextElement (text);
    // Staves count from 1 in the file. A negative index is taken as the first staff, so -1 and 0
    // both give 1.
    Text (d, "staff", juce::String (juce::jmax (0, staffIndex) + 1));
}

// Works in two calls. The start also queues a TPendingWedge with the place of the end; the call
// with start false writes the matching stop and queues nothing. Both write at the current stream
// time, without an offset.
void CMusicXmlWriter::WriteWedge (XmlNode& measure, const CHairpin& hairpin, bool start)
{
    auto& d = Direction (measure, start ? "below" : nullptr);
    auto& w = *d.createNewChildElement ("direction-type")->createNewChildElement ("wedge");
    w.setAttribute ("default-y", juce::String (juce::roundToInt (-(200 + CItemContext().GetHairpinLine() + hairpin.vOffset) / 10.0)));
    const bool crescendo = hairpin.type == 0;
    // The spread is the opening at the wide end, so it goes on the stop of a crescendo and on the
    // start of a diminuendo. The two offsets together give its height.
    const auto spread = FormatTenths (hairpin.topVOffset + hairpin.botVOffset, true);
    if (start)
    {
        w.setAttribute ("type", crescendo ? "crescendo" : "diminuendo");
        if (!crescendo)
            w.setAttribute ("spread", spread);
    }
    else
    {
        w.setAttribute ("type", "stop");
        if (crescendo)
            w.setAttribute ("spread", spread);
    }
    Text (d, "staff", juce::String (hairpin.GetStaff() + 1));
    if (!start)
        return;
    // The entry keeps a pointer to the hairpin, which must therefore live until its stop is
    // written.
    TPendingWedge stop;
    stop.hairpin = &hairpin;
    stop.staff = hairpin.GetStaff();
    stop.voice = hairpin.GetVoice();
    // A wedge that runs past the last measure ends in it.
    stop.endMeasure = juce::jlimit (measureIndex, juce::jmax (measureIndex, score->GetBars().Count() - 1),
                                    measureIndex + (int) hairpin.endBar);
    stop.endSlot = hairpin.endSlot;
    // The end clock is worked out now from the cell of the end measure. It stays 0 when that cell
    // is missing or has no buffer.
    if (auto* endCell = track->GetTrkBar (stop.endMeasure); endCell != nullptr && endCell->HasBuffer())
        stop.endClock = endCell->SlotToClock ({stop.staff, stop.voice}, hairpin.endSlot);
    wedges.push_back (stop);
}

// With other set, the name becomes the text of an other-dynamics element; without it the name is
// the element itself and must be one MusicXML defines.
void CMusicXmlWriter::WriteOtherDynamic (XmlNode& measure, const juce::String& name, bool other, int vOffset, int clock,
                                         int staffIndex)
{
    // Its side, at the height the import gives a dynamic there.
    auto& d = Direction (measure, vOffset < 0 ? "above" : "below");
    auto& dyn = *d.createNewChildElement ("direction-type")->createNewChildElement ("dynamics");
    if (other)
        dyn.createNewChildElement ("other-dynamics")->addTextElement (name);
    else
        dyn.createNewChildElement (name);
    // The offset is relative to the stream time and may be negative: clock 240 with the stream at
    // 480 gives -240. The stream itself stays where it is, so no forward or backup is needed.
    if (clock != position)
        Text (d, "offset", juce::String (clock - position));
    Text (d, "staff", juce::String (juce::jmax (0, staffIndex) + 1));
}

// Tries the glyph first, then the letters. A true result means the text is already in the file, so
// writing it as words too would double it.
bool CMusicXmlWriter::WriteTextDynamic (XmlNode& measure, const CText& text)
{
    const auto shown = text.GetText();
    const auto font = text.GetSingleFont();
    // A music-font character that is no dynamic does not end the method; it falls through to the
    // letter test.
    if (shown.length() == 1 && font.family == FontTable().musicFont.family)
        if (const auto* dynamic = XmlDynamicOfGlyph ((uint16_t) shown[0]))
        {
            WriteOtherDynamic (measure, dynamic->name, dynamic->later, text.vOffset, text.clock, text.GetStaff());
            return true;
        }
    constexpr uint8_t boldItalic = TFontDesc::kBold | TFontDesc::kItalic;
    // Both style bits are required, not either one. The check for empty text is needed because
    // containsOnly accepts an empty string.
    if ((font.style & boldItalic) != boldItalic || shown.isEmpty() || ! shown.containsOnly ("pmfrszn"))
        return false;
    // Letters go out as other-dynamics even when they spell a standard mark such as "mf", because
    // the letter test also lets through combinations that have no element of their own.
    WriteOtherDynamic (measure, shown, true, text.vOffset, text.clock, text.GetStaff());
    return true;
}

void CMusicXmlWriter::WritePedalSymbol (XmlNode& measure, const CSymbol& symbol)
{
    // A dynamic the dynamic marks have no kind for stands as the symbol of its glyph.
    if (const auto* dynamic = symbol.IsMusicChar() ? XmlDynamicOfGlyph (symbol.data) : nullptr)
    {
        WriteOtherDynamic (measure, dynamic->name, dynamic->later, symbol.vOffset, symbol.clock, symbol.GetStaff());
        return;
    }
    // Symbols other than the two pedal glyphs write nothing here.
    if (symbol.data != kPedalMark && symbol.data != kPedalUp)
        return;
    auto& d = Direction (measure, "below");
    auto& p = *d.createNewChildElement ("direction-type")->createNewChildElement ("pedal");
    // Each glyph is a direction of its own, shown as a sign without a line. The pedal points
    // queued by WritePedalLine are not touched.
    p.setAttribute ("type", symbol.data == kPedalMark ? "start" : "stop");
    p.setAttribute ("sign", "yes");
    p.setAttribute ("line", "no");
    p.setAttribute ("default-x", FormatTenths (symbol.hOffset, true));
    p.setAttribute ("default-y", FormatTenths (-symbol.vOffset - 75, true));
    if (symbol.clock != position)
        Text (d, "offset", juce::String (symbol.clock - position));
}

void CMusicXmlWriter::WriteHarpPedals (XmlNode& measure, const CHarpPed& harp)
{
    auto& d = Direction (measure, harp.vOffset < 0 ? "above" : "below");
    auto& pedals = *d.createNewChildElement ("direction-type")->createNewChildElement ("harp-pedals");
    // Unlike StepAlter, this writes the alter even when it is 0, because a pedal-tuning needs both
    // of its children.
    for (int i = 0; i < CHarpPed::kPedals; ++i)
    {
        auto& tuning = *pedals.createNewChildElement ("pedal-tuning");
        Text (tuning, "pedal-step", juce::String::charToString (CHarpPed::StringLetter (i)));
        Text (tuning, "pedal-alter", juce::String (CHarpPed::Accidental (harp.data[i])));
    }
    if (harp.clock != position)
        Text (d, "offset", juce::String (harp.clock - position));
    Text (d, "staff", juce::String (juce::jmax (0, harp.GetStaff()) + 1));
}

// Writes the start at once and turns the change points and the end into measures and clocks,
// queued in pedalPoints for WritePedalPoint.
void CMusicXmlWriter::WritePedalLine (XmlNode& measure, const CPedal& pedal)
{
    // One pedal line is open at a time: what the previous one still has to write ends now.
    for (const auto& p : pedalPoints)
        WritePedalPoint (measure, p);
    // WritePedalPoint only reads the entries, so they are removed here. The old line's stop has to
    // come before the new start, and an entry left in the list would be written a second time.
    pedalPoints.clear();

    auto& d = Direction (measure, "below");
    auto& p = *d.createNewChildElement ("direction-type")->createNewChildElement ("pedal");
    p.setAttribute ("type", "start");
    p.setAttribute ("line", "yes");
    if (pedal.bendKind == CPedal::kWithSign)
        p.setAttribute ("sign", "yes");
    p.setAttribute ("default-y", FormatTenths (pedal.startSPos * 50 - pedal.startVOffset - 100, true));
    if (pedal.clock != position)
        Text (d, "offset", juce::String (pedal.clock - position));
    // The first staff is implied; only a pedal on a lower staff names it.
    if (pedal.GetStaff() != 0)
        Text (d, "staff", juce::String (pedal.GetStaff() + 1));

    const int lastBar = score->GetBars().Count() - 1;
    // Converts a slot of a measure to its clock in the pedal's own staff and voice; a missing cell
    // or one without a buffer gives 0.
    const auto clockAt = [this, &pedal] (int measure, int slot)
    {
        auto* c = track->GetTrkBar (measure);
        return c != nullptr && c->HasBuffer() ? c->SlotToClock ({pedal.GetStaff(), pedal.GetVoice()}, slot) : 0;
    };
    const int mids = pedal.PointCount();
    for (int i = 0; i < mids; ++i)
    {
        const auto* point = pedal.GetPoint (i);
        TPendingPedal pp;
        pp.kind = 1;
        pp.staff = pedal.GetStaff();
        pp.voice = pedal.GetVoice();
        // A point's slot counts 1024 for each measure after the pedal's start.
        const int slot = juce::jmax (0, pedal.slot + point->slot);
        // Slots past 1024 carry into later measures. From measure 4, pedal slot 300 and point slot
        // 900 with bar 0 make 1200, which lands in measure 5. The inner jmax keeps the upper limit
        // from falling below the lower one.
        pp.measure = juce::jlimit (measureIndex, juce::jmax (measureIndex, lastBar), measureIndex + point->bar + slot / 1024);
        // Takes off the measures already carried: 1200 - 1024 leaves slot 176 of measure 5. If
        // measure 4 is the last one, nothing is taken off and 1200 is limited to 1024, the end of
        // that measure.
        pp.clock = clockAt (pp.measure, juce::jlimit (0, 1024, slot - 1024 * (pp.measure - measureIndex - point->bar)));
        pedalPoints.push_back (pp);
    }
    TPendingPedal end;
    end.kind = 2;
    end.staff = pedal.GetStaff();
    end.voice = pedal.GetVoice();
    end.measure = juce::jlimit (measureIndex, juce::jmax (measureIndex, lastBar), measureIndex + (int) pedal.endBar);
    end.clock = clockAt (end.measure, pedal.endSlot);
    // The end is queued after the change points, so writing the list in order puts the stop last.
    pedalPoints.push_back (end);
}

void CMusicXmlWriter::WritePedalPoint (XmlNode& measure, const TPendingPedal& point)
{
    auto& d = Direction (measure, nullptr);
    auto& p = *d.createNewChildElement ("direction-type")->createNewChildElement ("pedal");
    p.setAttribute ("type", point.kind == 2 ? "stop" : "change");
    p.setAttribute ("line", "yes");
    // A clock counts from the start of its own measure, so it can be compared with the stream time
    // only when the point lies in the measure being written. A point of another measure, closed
    // early by a new pedal line, is written at the current stream time.
    if (point.measure == measureIndex && point.clock != position)
        Text (d, "offset", juce::String (point.clock - position));
    if (point.staff != 0)
        Text (d, "staff", juce::String (point.staff + 1));
}

void CMusicXmlWriter::WriteHarmony (XmlNode& measure, const CGuitarFrame& frame)
{
    // The harmony stands at the frame's clock: the stream moves there (the notes after it
    // take the forward into account).
    if (frame.clock > position)
        MoveStreamTo (measure, frame.clock, frame.GetVoice(), frame.GetStaff());
    auto& h = *measure.createNewChildElement ("harmony");
    h.setAttribute ("default-y", FormatTenths (300 - frame.vOffset, true));
    const int column = frame.enharmonic != 0 ? 1 : 0;
    // A transposing track at concert pitch names its chords as its part reads them.
    const int shift = (writtenShift % 12 + 12) % 12;
    auto& root = *h.createNewChildElement ("root");
    // The shift is already brought into 0 to 11, so a writtenShift of -10 counts as 2. Root 11
    // then gives 13 % 12 = 1, "C#" in the first row.
    StepAlter (root, "root-step", "root-alter", kRootNames[column][(frame.root + shift) % 12]);
    // A type beyond the table falls back to row 0.
    const auto& row = ChordKindTable[frame.type < kChordTypeCount ? frame.type : 0];
    // The element is made here to keep its place before bass and degree; its text and the
    // parentheses attribute are set further down, once they are known.
    auto& kind = *h.createNewChildElement ("kind");
    kind.setAttribute ("halign", "center");
    kind.setAttribute ("use-symbols", "no");
    // Row kinds that the standard names otherwise are written under the standard's names.
    static constexpr std::pair<const char*, const char*> kStandardKinds[] = {
        {"aug-seventh", "augmented-seventh"},
        {"minor-eleventh", "minor-11th"},
        {"major-thirteenth", "major-13th"},
        {"augmented-ninth", "augmented-seventh"}, // with an added ninth below
    };
    // A row without a kind is written as "other". rowKind keeps the table's own name, which the
    // added ninth below still tests after kindText has been replaced.
    const juce::String rowKind = juce::String (row.kind).isNotEmpty() ? row.kind : "other";
    juce::String kindText = rowKind;
    for (const auto& [name, standard] : kStandardKinds)
        if (rowKind == name)
            kindText = standard;
    kind.addTextElement (kindText);
    // Compared by pitch class, so a bass an octave from the root (12 against 0) is no slash chord
    // and writes no bass element.
    if (frame.bass % 12 != frame.root % 12)
    {
        auto& bass = *h.createNewChildElement ("bass");
        StepAlter (bass, "bass-step", "bass-alter", kRootNames[column][(frame.bass + shift) % 12]);
    }
    const auto& options = score->GetChordOptions();
    bool parentheses = false;
    const char* degrees[2] = {row.degree1, row.degree2};
    for (int col = 0; col < 2; ++col)
    {
        const juce::String text = degrees[col] != nullptr ? degrees[col] : "";
        if (text.isEmpty())
            continue;
        // A value of 0 stands for no degree: text that matches none of the cases below leaves it
        // at 0 and is skipped.
        int value = 0, alter = 0;
        const char* type = "add";
        int option = options.major7th;
        if (text == "no 3" || text == "no 5")
        {
            // The last character is the digit: "no 3" gives 3 and subtracts the third.
            value = text.getLastCharacter() - '0';
            type = "subtract";
            option = options.alterations;
        }
        else if (text == "suspended-fourth")
        {
            value = 4;
            type = "suspend";
        }
        else if (text == "suspended-second")
        {
            value = 2;
            option = options.modifiers;
        }
        else if (text == "major-seventh")
            value = 7;
        else if (text == "major-sixth")
            value = 6;
        else if (text[0] == 'b' || text[0] == '#')
        {
            // "b9" gives value 9 with alter -1, "#11" gives 11 with alter 1. In the first column
            // the degree is added to the chord, in the second it alters one the chord already has.
            value = text.substring (1).getIntValue();
            alter = text[0] == 'b' ? -1 : 1;
            type = col == 0 ? "add" : "alter";
            option = options.alterations;
        }
        else if (text.containsOnly ("0123456789"))
            value = text.getIntValue();
        if (value <= 0)
            continue;
        auto& degree = *h.createNewChildElement ("degree");
        Text (degree, "degree-value", juce::String (value));
        Text (degree, "degree-alter", juce::String (alter));
        Text (degree, "degree-type", type);
        // The attribute belongs to the kind, so one written degree whose option is set puts
        // parentheses around all of them.
        parentheses = parentheses || option != 0;
    }
    // This row is written as an augmented seventh, which lacks the ninth, so the ninth follows as
    // an added degree. It has no say in the parentheses.
    if (rowKind == "augmented-ninth")
    {
        auto& degree = *h.createNewChildElement ("degree");
        Text (degree, "degree-value", "9");
        Text (degree, "degree-alter", "0");
        Text (degree, "degree-type", "add");
    }
    if (parentheses)
        kind.setAttribute ("parentheses-degrees", "yes");
    // The frame must follow the degrees, as the format orders the children of a harmony.
    if (frame.alwaysShow != 0)
        WriteFretDiagram (h, frame);
}

void CMusicXmlWriter::WriteFretDiagram (XmlNode& harmony, const CGuitarFrame& frame)
{
    // The limit keeps the loops inside the frame's arrays, whatever count is stored.
    const int strings = juce::jlimit (1, (int) CGuitarFrame::kMaxStrings, (int) frame.numStrings);
    // A diagram holds at least one played string.
    if (std::none_of (frame.fretPos, frame.fretPos + strings, [] (int8_t row) { return row >= 0; }))
        return;
    auto& e = *harmony.createNewChildElement ("frame");
    Text (e, "frame-strings", juce::String (strings));
    Text (e, "frame-frets", juce::String (juce::jmax (1, (int) frame.numFrets)));
    // startFret is the number of frets above the diagram: 4 makes the first row fret 5, and a mark
    // in row 1 is written as 1 + 4 = 5 below.
    if (frame.startFret > 0)
        Text (e, "first-fret", juce::String (frame.startFret + 1));
    // From the lowest string, as the diagram reads; a barre starts at its lowest string.
    std::array<bool, 32> barreOpen {};
    for (int string = strings; string >= 1; --string)
    {
        const int k = string - 1;
        const int row = frame.fretPos[k];
        // A negative row is a string that is not played; it gets no frame-note.
        if (row < 0)
            continue;
        auto& n = *e.createNewChildElement ("frame-note");
        Text (n, "string", juce::String (string));
        // Row 0 is the open string and stays fret 0 even when the diagram starts higher up the
        // neck.
        Text (n, "fret", juce::String (row == 0 ? 0 : row + frame.startFret));
        // fingerPos runs the other way from fretPos: with six strings, string 6 reads fingerPos[0]
        // but fretPos[5].
        const int finger = frame.fingerPos[strings - string];
        // Stored 1 to 5 are written as "0" to "4" and 6 as "T"; other values write no fingering.
        if (finger >= 1 && finger <= 6)
            Text (n, "fingering", finger == 6 ? juce::String ("T") : juce::String (finger - 1));
        // Barres are told apart by number. The first string met with a number writes the start and
        // flips its flag, the next one with that number writes the stop. 0 means no barre, and
        // numbers from 32 up are passed over because the flags end at 31.
        if (const int barre = frame.barre[k]; barre > 0 && barre < (int) barreOpen.size())
        {
            n.createNewChildElement ("barre")->setAttribute ("type", barreOpen[(size_t) barre] ? "stop" : "start");
            barreOpen[(size_t) barre] = ! barreOpen[(size_t) barre];
        }
    }
}
} // namespace kantorel
