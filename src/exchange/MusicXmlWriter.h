#pragma once
// MusicXML export: the shown document as one MusicXML 3.0 partwise file (UTF-8, CR LF),
// one part per track and one measure per bar, with the header, page layout, fonts and
// line widths as defaults. One CMusicXmlWriter lives for one export. Each measure is
// built as a small tree and streamed into the file as soon as it is complete, so the
// text of the whole document is never held in memory.
//
// Times: the file's divisions are 480, so every duration is in clocks. The writer keeps
// the stream time (the clock the MusicXML cursor stands at) and moves it with forward
// and backup elements before every note, rest and chord symbol.

#include "items/Meter.h"
#include "settings/FontDesc.h"
#include "util/Xml.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <vector>

namespace kantorel
{
class CScore;
class CTrack;
class CTrkBar;
class CBar;
class CLine;
class CStaff;
struct CBarItem;
struct CRawHead;
struct CNote;
struct CRest;
struct CBeam;
struct CTuplet;
struct CSlur;
struct CTie;
struct CHairpin;
struct CDynamic;
struct CSymbol;
struct CText;
struct CPedal;
struct CGuitarFrame;
struct CTempo;
struct CEnding;
struct CJumper;
struct TNoteHead;
struct TNoteMark;

// The document type declaration of MusicXML 3.0 partwise files.
inline constexpr const char* kMusicXmlPublicId = "-//Recordare//DTD MusicXML 3.0 Partwise//EN";
inline constexpr const char* kMusicXmlSystemId = "http://www.musicxml.org/dtds/partwise.dtd";

// Writes the shown document to the file through a temporary file renamed over it. On
// failure the old file stays as it was and "File Write Error" is shown with the reason
// (Files().showMessage); the result says whether the file was written.
bool ExportMusicXml (const juce::File& file);
bool ExportMusicXml (CScore& score, const juce::File& file);
// The text of the export of a score (declaration, document type, elements, CR LF).
std::string ExportMusicXmlText (CScore& score);

class CMusicXmlWriter
{
public:
    CMusicXmlWriter();
    ~CMusicXmlWriter();

    // Streams the whole document into the sink; false when the sink refused a write.
    bool WriteScore (CScore& score, const XmlSink& sink);

    // A model length (1/1200 inch) as tenths: single-precision arithmetic, truncated
    // toward zero as an integer, else an integer when exact and two decimals otherwise.
    juce::String FormatTenths (int value, bool asInteger) const;
    // A real number with at most six significant digits, no trailing zeros.
    static juce::String FormatReal (double value);

    float millimeters = 6.35f;
    int tenths = 40;

private:
    struct TBeamState
    {
        const CBeam* beam = nullptr;
        std::vector<std::vector<const CRawHead*>> members; // one list per beam part
    };
    struct TOpenTuplet
    {
        bool finished = false;
        const CTuplet* tuplet = nullptr;
        const CBeam* beam = nullptr;
        int beamPart = 0;
        const CRawHead* first = nullptr;
        const CRawHead* last = nullptr;
        int number = 0; // 0 until its start is written
    };
    struct TOpenSlur
    {
        const CSlur* slur = nullptr;
        const CBarItem* start = nullptr;
        const CBarItem* end = nullptr;
        int number = 0; // 0 until its start is written
    };
    struct TOpenTie
    {
        const CTie* tie = nullptr;
        const CBarItem* start = nullptr;
        const CBarItem* end = nullptr;
    };
    struct TOpenGliss
    {
        bool slide = false;
        int number = 0, endMeasure = 0, endSlot = 0, endSPos = 0;
    };
    // A trill's wavy line whose start is written: the note its stop goes on.
    struct TOpenTrillLine
    {
        const CBarItem* end = nullptr;
        int number = 0;
    };
    struct TPendingWedge
    {
        const CHairpin* hairpin = nullptr;
        int staff = 0, voice = 0, endMeasure = 0, endSlot = 0, endClock = 0;
        // A bracket or dashed line (a horizontal bracket, an expression's line, a text
        // hairpin's dashes) instead of a wedge: its item and the number of its start.
        const CBarItem* line = nullptr;
        int number = 0;
    };
    // The notes an ottava covers, from its start to the clock of its last note.
    struct TOttavaSpan
    {
        int startBar = 0, startClock = 0, endBar = 0, endClock = 0, staff = 0, semitones = 0;
    };
    struct TPendingPedal
    {
        int kind = 1; // 1 change, 2 stop
        int staff = 0, voice = 0, measure = 0, clock = 0;
    };

    // Frame, header and part list.
    void WriteHeader (XmlOut& root);
    void WriteAppearance (XmlOut& defaults);
    void WritePartList (XmlOut& root);
    bool WritePart (XmlOut& root);

    // Measures, attributes and the voice walk.
    void WriteMeasure (XmlNode& measure);
    // A clef element of the staff in the attributes.
    void WriteClef (XmlNode& attributes, int staffIndex, int clefCode);
    // The shift from the stored notes of the measure to its written ones.
    void SetWrittenShift();
    void WriteMeasureStart (XmlNode& measure);
    void WriteMeasureNumber (XmlNode& measure);
    void WritePrint (XmlNode& measure);
    void WriteAttributes (XmlNode& measure);
    void WriteRightBarline (XmlNode& measure);
    void WriteSegnoCoda (XmlNode& measure, const CJumper& jump);
    void WriteVoices (XmlNode& measure);
    void DispatchItem (XmlNode& measure, const CBarItem& item);
    void FlushPending (XmlNode& measure, int staff, int voice, bool atEnd);
    void FlushAllPending (XmlNode& measure, bool everything);
    void ClearOpenLists();
    // Moves the stream time to the clock with forward or backup.
    void MoveStreamTo (XmlNode& measure, int clock, int voice, int staff);

    // Notes and rests.
    void WriteRest (XmlNode& measure, const CRest& rest);
    void WriteNote (XmlNode& measure, const CNote& note);
    int StreamClockOf (const CRawHead& item) const;
    // The clocks a note or rest takes as written (its value, dots and ratio).
    static double WrittenLength (const CRawHead& item);
    // The clef and key in force at the start of the measure on a staff, the clefs and
    // key signatures at clock 0 included.
    void ClefKeyAtStart (int staffIndex, int& clef, int& key);
    // The slash notation of a staff in this measure: 0 none, 1 every note a slash, 2 the
    // slashes with stems.
    int SlashNotation (int staffIndex) const;
    // A stored key as the part writes it (moved by a concert-pitch track's transposition).
    int WrittenKey (int key) const;
    int StaffCount() const;
    bool IsPercussion() const;
    // The steps between the track's staff positions and the file's on a staff of fewer
    // than five lines.
    int LineShift() const;
    int StringOfPosition (int sPos) const;

    // Beams, tuplets, slurs, ties and marks.
    void CollectBeam (const CBeam& beam);
    void CollectTuplet (const CTuplet& tuplet);
    void CollectSlur (const CSlur& slur);
    void CollectTie (const CTie& tie);
    // The note or rest a slur or tie ends on, in its own or a later cell.
    const CBarItem* FindSpannerEnd (const CBarItem& spanner);
    void WriteBeams (XmlNode& note, const CRawHead& item);
    void WriteTuplets (XmlNode& note, const CRawHead& item);
    void WriteSlurs (XmlNode& note, const CNote& item);
    void WriteTied (XmlNode& note, const CNote& item, int head);
    void WriteGlissandi (XmlNode& note, const CNote& item, int head);
    void WriteArpeggio (XmlNode& note, const CRawHead& item);
    void WriteMarks (XmlNode& note, const CRawHead& item);
    void WriteTechnical (XmlNode& note, const CRawHead& item);
    void WriteTremolo (XmlNode& note, const CRawHead& item);
    // The syllables of every verse under the note or rest.
    void WriteLyrics (XmlNode& note, const CRawHead& item);
    // The last note of the item's staff and voice before a trill line's end (its bar
    // offset and slot), from the item on; the item itself when none follows it.
    const CBarItem* FindTrillLineEnd (const CRawHead& item, const TNoteMark& mark) const;
    static int TakeNumber (std::array<bool, 6>& used);

    // Directions and harmony.
    void WriteMetronome (XmlNode& measure, const CTempo& tempo);
    // The measure's rehearsal marks, before its note stream: one direction a clock, its
    // marks side by side in their order.
    void WriteRehearsals (XmlNode& measure, std::vector<const CText*> marks);
    void WriteDynamics (XmlNode& measure, const CDynamic& dynamic);
    // A staff text or an expression as words above or below the staff.
    void WriteWords (XmlNode& measure, const juce::String& text, const TFontDesc& font, int hOffset, bool above,
                     int staffIndex);
    void WriteWedge (XmlNode& measure, const CHairpin& hairpin, bool start);
    void WritePedalSymbol (XmlNode& measure, const CSymbol& symbol);
    // The settings of the seven harp pedals, in the file's pedal order.
    void WriteHarpPedals (XmlNode& measure, const struct CHarpPed& harp);
    // A staff text that is a dynamic: one glyph of a dynamic in the music font, or dynamic
    // letters in bold italic. False (nothing written) for any other text.
    bool WriteTextDynamic (XmlNode& measure, const CText& text);
    // Brackets and dashed lines: the start where the walk meets the item (after the words
    // of an expression or a text hairpin), the stop when the walk reaches its end.
    void WriteLineStart (XmlNode& measure, const CBarItem& item, bool afterWords = false);
    void WriteLineStop (XmlNode& measure, const TPendingWedge& line);
    void WriteOtherDynamic (XmlNode& measure, const juce::String& name, bool other, int vOffset, int clock, int staff);
    void WritePedalLine (XmlNode& measure, const CPedal& pedal);
    void WritePedalPoint (XmlNode& measure, const TPendingPedal& point);
    void WriteHarmony (XmlNode& measure, const CGuitarFrame& frame);
    // The frame's fret diagram, when it always shows one.
    void WriteFretDiagram (XmlNode& harmony, const CGuitarFrame& frame);

    CScore* score = nullptr;
    int partIndex = 0, measureIndex = 0;
    CBar* bar = nullptr;
    CLine* line = nullptr;
    CStaff* staff = nullptr;
    CTrack* track = nullptr;
    CTrkBar* cell = nullptr;
    std::array<int, 4> lastKey{}, lastClef{};
    // Slash notation of each staff in the measure before: 0 none, 1 slashes, 2 with stems.
    std::array<int, 4> lastSlash{};
    int position = 0; // the stream time of the measure
    // A transposing instrument is written as it reads: its notes and keys this many
    // semitones and staff steps from the stored ones. The stored ones are moved by the
    // track's transposition when it is shown transposed.
    int writtenShift = 0, writtenSteps = 0, storedShift = 0;
    // The part's ottavas: a note under one is stored at its written pitch and sounds
    // shifted; the file gives the sound.
    std::vector<TOttavaSpan> ottavaSpans;
    int OttavaShiftAt (int clock, int staffIndex) const;
    TMeter lastMeter{};
    TFontDesc wordFont{}, lyricFont{}, musicFont{};
    TBeamState beams[2]; // normal, grace
    const CEnding* pendingEnding = nullptr;
    int pendingEndingStop = -1;
    std::vector<TOpenTuplet> tuplets;
    std::vector<TOpenSlur> slurs;
    std::vector<TOpenTie> ties;
    std::vector<TOpenGliss> glissandi;
    std::vector<TPendingWedge> wedges;
    std::vector<TPendingPedal> pedalPoints;
    std::vector<TOpenTrillLine> trillLines;
    // The verses whose last syllable written was followed by a hyphen, by staff and voice
    // (bit v of word staff * 8 + voice).
    std::array<uint32_t, 32> versesInWord{};
    std::array<bool, 6> slurNumbers{}, tupletNumbers{}, trillNumbers{}, glissNumbers{}, lineNumbers{};
};

// The first child of the tag, made when there is none.
XmlNode& FindOrCreate (XmlNode& parent, const char* tag);

// The clef table of the export (sign, line, octave change) by clef code; codes beyond
// the table give the treble clef.
struct TMusicXmlClef
{
    const char* sign;
    int line;
    int octaveChange;
};
TMusicXmlClef MusicXmlClefOf (int clef);
// The fifths of a key code (0 C, 1-7 flats, 8-14 sharps; others 0).
int MusicXmlFifthsOf (int key);
// The staff steps of a transposition of the semitones: the interval that names it
// (2 a major second up, 1 step; 6 an augmented fourth; -12 an octave down, -7).
int DiatonicStepsOf (int semitones);
// The passes of an ending's pass mask as a MusicXML number list ("1", "1, 2").
juce::String EndingNumberList (int passMask);
} // namespace kantorel

namespace kantorel
{
// What a MusicXML round trip must keep, one line per fact: every note head (track,
// measure, clock, staff, voice, pitch, duration index, dots, tuplet ratio, grace), every
// measure's meter and the key in force in every cell.
juce::StringArray RoundTripFacts (CScore& score);
// The facts of the first list missing from the second and those of the second missing
// from the first ("- " and "+ " lines), in order; empty when both agree.
juce::StringArray CompareRoundTripFacts (const juce::StringArray& before, const juce::StringArray& after);

// The notations, directions and header texts of a MusicXML document, counted by kind:
// lyrics (lyric), beams (beam), slurs, ties and tuplets (their starts: slur, tied,
// tuplet of type "start"), articulations and ornaments (the children of articulations
// and ornaments), dynamics (the children of dynamics), arpeggios (arpeggiate), words,
// endings (ending of type "start"), repeats (repeat) and credits (credit). In that
// order, every kind listed.
struct TMusicXmlCount
{
    const char* kind;
    const char* element;
    int count = 0;
};
std::vector<TMusicXmlCount> MusicXmlCounts (const XmlNode& root);
// One line per kind whose count differs ("lyrics (lyric) 101 -> 0"); empty when all agree.
juce::StringArray CompareMusicXmlCounts (const std::vector<TMusicXmlCount>& before,
                                         const std::vector<TMusicXmlCount>& after);
// The score document of a MusicXML file, plain or compressed (the archive's manifest
// names it); null when the file does not hold one.
XmlTreePtr ReadMusicXmlDocument (const juce::File& file);
} // namespace kantorel
