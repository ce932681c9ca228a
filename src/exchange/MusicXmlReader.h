#pragma once
// MusicXML import: a partwise MusicXML file, plain (".xml", ".musicxml") or compressed
// (".mxl", a ZIP archive whose "META-INF/container.xml" names the score), becomes a new
// score. One CMusicXmlReader lives for one import; it walks the document and fills the
// score's tracks, measures and cells directly, then breaks and spaces the systems.
//
// Result codes: 0 done, 1 cancelled, 2 the score could not be built, 3 not a readable
// MusicXML file. The importer shows nothing; the open dispatcher reports the code.

#include "items/BarItem.h"
#include "settings/FontDesc.h"
#include "util/Xml.h"

#include <juce_core/juce_core.h>

#include <array>
#include <functional>
#include <map>
#include <cstdint>
#include <memory>
#include <vector>

namespace kantorel
{
class CScore;
class CTrack;
class CTrkBar;
class CBar;
struct TNoteHead;
struct CTempo;
struct CBarNumber;

constexpr int kImportOk = 0, kImportCancelled = 1, kImportFailed = 2, kImportUnreadable = 3;

// What the importer asks of a progress window (a higher floor registers one). Update
// answers false when the user cancelled. Without one nothing is shown.
class IImportProgress
{
public:
    virtual ~IImportProgress() = default;
    virtual void Show (const juce::String& text) = 0;
    virtual bool Update (const juce::String& text, double fraction) = 0;
    virtual void Close() = 0;
};

// Process-wide state of the exchange code: the registered progress window and the step
// that gives an imported score its audio routing (not called in batch mode). Neither is
// owned.
struct ExchangeState
{
    IImportProgress* progress = nullptr;
    std::function<void (CScore&)> createAudioRouting;
    // Archive limits: the largest entry and manifest the importer unpacks.
    int64_t maxEntryBytes = int64_t (256) << 20;
    void Reset();
};
ExchangeState& Exchange();

// Imports the file into the freshly constructed score (see the result codes above).
int ImportMusicXml (CScore& score, const juce::File& file);
// The same from bytes already in memory; compressed selects the archive form.
int ImportMusicXmlBytes (CScore& score, const void* data, size_t size, bool compressed, const juce::String& docName);
// Registers ImportMusicXml with the open dispatcher of the native files.
void InstallMusicXmlImport();
// Reads a whole entry of a compressed file into out, refusing an entry above the
// exchange's entry limit, whatever size the archive claims for it.
bool ReadMusicXmlArchiveEntry (juce::ZipFile& zip, int index, juce::MemoryBlock& out);

// The child elements of an element, as references, in document order.
struct TXmlChildren
{
    const XmlNode& parent;
    struct TIterator
    {
        const XmlNode* node;
        const XmlNode& operator*() const { return *node; }
        TIterator& operator++()
        {
            node = node->getNextElement();
            return *this;
        }
        bool operator!= (const TIterator& other) const { return node != other.node; }
    };
    TIterator begin() const { return { parent.getFirstChildElement() }; }
    TIterator end() const { return { nullptr }; }
};
inline TXmlChildren Children (const XmlNode& e)
{
    return { e };
}

// ---- reader state -------------------------------------------------------------------

struct TXmlMeasureRecord
{
    int timeSymbol = 0; // 0 none, 1 cut, 2 common
    int key = -1;       // key code, -1 none read
    int mode = 1;
    int beats = 0, beatType = 0;
    // A direction came without a height to stand on the dynamics line below the staff
    // (dynamics, words, wedges, rehearsal marks, lines): the verse lines of the measure's
    // system give way to it.
    bool dynamicsWithoutHeight = false;
};

struct TPendingBeamSegment
{
    bool startSet = false, endSet = false;
    int level = 0;
    int startBar = 0, startClock = 0, startSlot = 0, startStaff = 0;
    int endBar = 0, endClock = 0, endSlot = 0, endStaff = 0;
    int hook = 0;
};
struct TPendingBeam
{
    int startBar = 0, staff = 0, voice = 0;
    bool grace = false;
    int count = 0;
    std::array<TPendingBeamSegment, 16> segments{};
};

struct TPendingTie
{
    int startBar = 0, startClock = 0, endBar = 0, endClock = 0;
    int direction = 0, staff = 0, voice = 0;
    int step = 0, octave = 0, alter = 0, string = -1, fret = -1, lineType = 0;
    int shift = 0; // semitones of the octave shift over the start note
};

struct TPendingSlur
{
    int number = 0;
    int startBar = 0, startClock = 0, endBar = 0, endClock = 0;
    int staff = 0, voice = 0, endStaff = 0;
    int startStep = 0, startOctave = 0, startAlter = 0;
    int endStep = 0, endOctave = 0, endAlter = 0;
    int direction = 1, lineType = 0;
    int startShift = 0, endShift = 0; // octave shifts over the start and end notes
    bool ended = false;               // its stop came first in the file (another voice)
    // The notes it starts and stops on, counted among the notes of their staff and voice
    // in their measure (grace notes and their main note share a clock); -1 not known.
    int startOrdinal = -1, endOrdinal = -1, endVoice = -1;
};

struct TPendingTuplet
{
    int number = 1;
    bool above = true;
    bool placed = false; // the file gave the side
    int startBar = 0, startClock = 0, endBar = 0, endClock = 0;
    int staff = 0, voice = 0;
    int bracket = 4, display = 0, actual = 0, normal = 0;
    bool started = false, stopped = false;
};

struct TPendingWedge
{
    int number = 0, kind = 0, startBar = 0, startClock = 0, staff = 0, playOffset = 0, x = 0, y = 0;
};

struct TPendingPedal
{
    bool pending = false;
    int startBar = 0, startClock = 0, staff = 0, style = 0;
    // The pedal line this start made: its cell and clock (only that item is edited).
    bool made = false;
    int madeBar = 0, madeClock = 0;
};

// An octave shift whose start was read; the stop makes its ottava and its span.
struct TPendingOctaveShift
{
    int number = 0, startBar = 0, startClock = 0, staff = 0, kind = 0;
    bool hasY = false, dashed = true;
    int y = 0;
};
// The time an octave shift covers, from its start up to (not including) its stop, with the
// semitones its notes sound above their written pitch.
struct TOctaveSpan
{
    int startBar = 0, startClock = 0, endBar = 0, endClock = 0, staff = 0, semitones = 0;
};

// Mark kinds of the right-hand fingering letters (p, i, m, a, c, ...) and of the string
// numbers 1 to 8.
constexpr int kFingeringLetterKind = 100, kStringNumberKind = 108;

// A glissando or slide line as its start gives it.
struct TGlissLine
{
    int number = 1;
    bool wavy = false, labelled = false;
    juce::String text;
};

// A glissando or slide line waiting for the note its stop names.
struct TPendingGliss
{
    TGlissLine line;
    int bar = 0, clock = 0, staff = 0, voice = 0, pitch = 0;
    bool grace = false;
};

// A bracket or dashed line begun by its start: where, on which side and in which style,
// and a text hairpin (words of a crescendo) the dashes continue.
struct TPendingLine
{
    int number = 1, bar = 0, clock = 0, staff = 0;
    bool dashes = false, above = true;
    int lineStyle = 0;  // 0 solid, 1 dashed, 2 dotted
    int startHook = 0;  // 0 none, 1 up, 2 down, 3 both
    int height = 0;     // staff position of the line, when the file gives it
    bool hasHeight = false;
    int hOffset = 0;    // where the line starts: after the words before it
    int hairpinClock = -1; // the text hairpin's clock, or -1
};

struct TXmlPart
{
    juce::String name, abbreviation, id, instrumentId, instrumentName, midiInstrumentId;
    int midiChannel = 0, midiProgram = 0;
    int clefType[4]{}, clefLine[4]{};
    // Staves in slash notation (bit per staff, from a measure style's slash start to its
    // stop), and whether their slashes keep the notes' stems.
    uint8_t slashStaves = 0, slashStems = 0;
    int verseOffsets[8]{};
    bool verseSet[8]{};
    // Verses that hold lyrics.
    uint8_t versesUsed = 0;
    // The verse given to each lyric line that a file names by a word rather than a number.
    std::vector<std::pair<juce::String, int>> namedVerses;
    std::vector<TXmlMeasureRecord> measures;
    int endingStartBar = -1, endingDefaultY = 0;
    std::array<std::array<TPendingBeam, 2>, 8> beams{};
    std::vector<TPendingTie> ties;
    std::vector<TPendingSlur> slurs;
    // Slur stops that no open slur took: a slur from a voice the file gives later in the
    // measure (after a backup) ends there. Kept as slurs with their end set.
    std::vector<TPendingSlur> slurStopsFirst;
    std::vector<TPendingTuplet> tuplets;
    std::vector<TPendingGliss> glissandi;
    // Two-note tremolos waiting for their second note: bar, clock, staff, voice, strokes.
    std::vector<std::array<int, 5>> tremolos;
    std::vector<TPendingWedge> wedges;
    std::vector<TPendingLine> lines;
    TPendingPedal pedal;
    std::vector<TPendingOctaveShift> octaveShifts;
    std::vector<TOctaveSpan> octaveSpans;
    // Measure numbering within the part.
    int lastBarIndex = -1;
    // The part's transpositions: from each bar index on, the semitones from its written to
    // its sounding pitches (the first is the instrument's; a later one changes it).
    std::vector<std::pair<int, int>> transpositions;
    void ClearPending();
};

struct TXmlPartGroup
{
    int first = 0, last = 0, symbol = 0;
    int index = 0;        // the group's number less one (numbers below 2 give 0)
    bool barline = false; // "group-barline" yes: bar lines run through the group
};

// What the file asks of one system: its distance from the system above (or, first on a
// page, from the top), its margins and the distances of its staves. Systems that a print
// element started carry the defaults' distances; print children override them.
struct TXmlSystemLayout
{
    int firstBar = 0;
    bool fromPrint = false; // started by a print element (new system or page)
    // From the system above and, for a system that stands first on its page, from the
    // page's top margin; 1/1200 inch, -1 none.
    int distance = -1, topDistance = -1;
    bool hasLeftMargin = false, hasRightMargin = false;
    int leftMargin = 0, rightMargin = 0;
    struct TStaffDistance
    {
        int track = 0, staffNumber = 1, distance = 0;
    };
    std::vector<TStaffDistance> staves;
};

// The parsed "note" element.
struct TParsedNote
{
    int bar = 0, clock = 0, staff = 0, voice = 0;
    int slot = 0; // before the measure is spaced (SlotBeforeSpacing)
    int step = -1, alter = 0, octave = 0;
    // A quarter-tone or triple sign (kExt... of items/Pitch.h) from <accidental>, and the
    // one the alteration alone calls for.
    int accExtra = 0, alterExtra = 0;
    int durationIndex = 0, dots = 0, clocks = -1, stem = 0;
    int actual = 0, normal = 0;
    int string = -1, fret = -1;
    bool graceSlash = false; // a grace note with slash="yes" (acciaccatura); without, an appoggiatura
    bool grace = false, chord = false, cue = false, tieStart = false, tieStop = false, slurStart = false,
         slurStop = false, explicitAcc = false, accParen = false, beamed = false, rest = false,
         hiddenRest = false, beamBegin = false, beamEnd = false, displayStep = false, typed = false,
         measureRest = false;
    // In slash notation: a slash head at the staff's slash position, with or without stem.
    bool slash = false, slashStem = false;
    int headPitch = -1; // the stored pitch of the head this note element made
    int headType = 0;   // from <notehead>
    // A two-note tremolo: the strokes it starts with, or its stop.
    int tremoloStart = 0;
    bool tremoloStop = false;
    // Glissando and slide lines that start or stop on the note.
    std::vector<TGlissLine> glissStarts;
    std::vector<int> glissStops;
    struct TMark
    {
        int kind = 0, placement = 0;
        bool lower = false;   // the inverted turn: the turn mark's lower form
        bool section = false; // a trill sign with its wavy line
        int trillAccidental = 0; // a trill sign's: 1 sharp, 2 flat, 3 natural
        bool overLine = false;   // on a note under a running trill line
        bool delayed = false;    // a turn after the note rather than over it
        bool arrowUp = false;    // an arpeggio rolled upward (its downward arrow: lower)
        uint16_t symbol = 0;     // the glyph of a free symbol mark (kind 250)
    };
    std::array<TMark, 4> marks{};
    int markCount = 0;
    std::vector<int> slurStops;
    // Wavy-line starts and stops of the note (their numbers): trill lines.
    std::vector<int> trillLineStarts, trillLineStops;
    int trillLinePlacement = 0;
    void AddMark (int kind, int placement, bool lower = false)
    {
        if (markCount < (int) marks.size())
            marks[(size_t) markCount++] = { kind, placement, lower };
    }
    // A mark the mark table has no row for, drawn as the free symbol of its glyph.
    void AddSymbolMark (uint16_t glyph, int placement)
    {
        AddMark (250, placement);
        if (markCount > 0 && marks[(size_t) markCount - 1].kind == 250)
            marks[(size_t) markCount - 1].symbol = glyph;
    }
};

// A trill line begun by a wavy-line start: the note it starts on (by its place among
// the notes of its staff and voice in its cell) and, once its stop is read, where it ends.
struct TPendingTrillLine
{
    int number = 1, track = 0, bar = 0, staff = 0, voice = 0, ordinal = -1;
    int endBar = -1, endClock = 0;
};

// One direction's context.
struct TDirectionContext
{
    bool above = true;
    bool placed = false; // the direction names its side
    int staff = 0, offset = 0, playOffset = 0, soundTempo = 0;
    // A direction of words and a dynamic (molto f, p subito) sets them on one baseline,
    // one after the other in the file's order: where the next one starts (hundredths of
    // a space from the slot) and the baseline (hundredths below the middle line).
    bool compound = false, hasCursor = false;
    int cursorX = 0, baseline = 0;
    // Where the last words end (hundredths of a space from the slot), and the clock of
    // the text hairpin they made, or -1.
    int wordsEnd = 0, wordsHairpinClock = -1;
    // A direction before a grace note stands at that grace note: how far left of its
    // main note the layout draws it (hundredths of a space).
    int graceLead = 0;
    // The dynamic of a direction that follows this one before the next note (-1: none).
    int dynamicAfter = -1;
};

class CMusicXmlReader
{
public:
    static constexpr int kMaxParts = 128;
    static constexpr int kMaxGroups = 128;
    static constexpr int kNumberLimit = 1000000;

    int Convert (CScore& score, const XmlNode& root, const juce::String& docName);

    // Exact tag comparison (case included).
    static bool Is (const XmlNode& e, const char* tag) { return e.Tag() == std::string_view (tag); }
    static bool IsNoCase (const XmlNode& e, const char* tag);
    static const XmlNode* Child (const XmlNode& e, const char* tag);
    static juce::String Text (const XmlNode& e) { return e.getAllSubText(); }
    static juce::String ChildText (const XmlNode& e, const char* tag);
    static int LeadingInt (const juce::String& s);
    // Keeps the file's number of a measure for display: a bar number where the count of
    // measures would show another.
    void KeepMeasureNumber (const juce::String& number, bool implicit);
    // A print's measure numbering ("none", "measure", "system", or the "page" this
    // program writes) shows the numbers so from the current measure on.
    void ReadMeasureNumbering (const juce::String& value);
    // The current measure's own bar number, made from the one in effect when it has none;
    // without one in effect a new one, also put at the first counted measure when asked.
    CBarNumber& OwnBarNumber (bool fromFirstMeasure);
    static bool HasLeadingDigits (const juce::String& s);
    static juce::String Attr (const XmlNode& e, const char* name) { return e.getStringAttribute (name); }
    static int AttrInt (const XmlNode& e, const char* name, int fallback = 0);
    // The score's clef of a G, F or C clef element; a chord symbol's fret diagram.
    static int PitchedClefCode (const juce::String& sign, const XmlNode& e);
    static void ReadFretDiagram (const XmlNode& e, struct CGuitarFrame& frame);
    // Whether the measure already holds an item of the type at the clock (for jump marks
    // and endings also of the kind and span): every part repeats the measure's barlines,
    // segni and codas, which the measure holds once.
    static bool BarHolds (CBar& bar, int type, int clock, int kind = -1, int span = -1);
    // Cuts a text to at most maxBytes bytes of UTF-8 at a character boundary.
    static juce::String CutUtf8 (const juce::String& s, int maxBytes);
    // Tenths to 1/1200 inch, in 32-bit floating point, truncated.
    int Converted (int tenths) const;
    int ToClocks (int duration) const;

private:
    friend struct MusicXmlReaderTest;
    int ReadScore (const XmlNode& root);
    bool Complete();
    // What Complete does of its own between the layout steps.
    void SoundGraceNotes();
    void PlaceSpannersInCells();
    void ApplyStaffSettings();
    void DecideSlurSide (CTrkBar& cell, struct CSlur& slur);
    bool Cancelled (const juce::String& text, double fraction);

    // Header and part list.
    void ReadWork (const XmlNode& e);
    void ReadIdentification (const XmlNode& e);
    void ReadDefaults (const XmlNode& e);
    int ReadCredit (const XmlNode& e);
    int ReadPartList (const XmlNode& e);
    void ReadFont (const XmlNode& e, TFontDesc& font) const;
    void FillTitleBlocks();

    // Parts and measures.
    int ReadPart (const XmlNode& e);
    int ReadMeasure (const XmlNode& e);
    int ReadPrint (const XmlNode& e);
    void ReadAttributes (const XmlNode& e);
    void ReadKey (const XmlNode& e);
    void ReadTime (const XmlNode& e);
    void ReadClef (const XmlNode& e);
    void ReadStaves (int n);
    void ReadStaffDetails (const XmlNode& e);
    void ReadTranspose (const XmlNode& e);
    // Tracks of transposing instruments: the file's written notes, keys and chord symbols
    // go to concert pitch, and the track keeps its transposition for the transposed view.
    // Every track takes the key it starts in as its own.
    void ApplyTranspositions();
    void ReadBarline (const XmlNode& e);
    void FinishRests();
    // The layout record of the system that holds the current bar.
    TXmlSystemLayout& SystemLayoutAt (int bar);
    // Gives the score's systems and staves the distances and margins the file asked for.
    void ApplySystemLayouts();
    CTrkBar* Cell();
    // The current measure of the part holds a direction on the dynamics line below the
    // staff.
    void MarkDynamicsWithoutHeight();
    CBar* Bar();

    // Notes.
    int ReadNote (const XmlNode& e);
    // A note that is not printed: left out, but the time cursor moves past it.
    void SkipHiddenNote (const XmlNode& e);
    void ReadMarks (const XmlNode& e, TParsedNote& n);
    bool CreateNote (TParsedNote& n);
    // A note item of its own for the parsed note, with its first head.
    bool CreateNewNote (TParsedNote& n, const TNoteHead& head, bool tab);
    bool CreateRest (TParsedNote& n);
    int StaffPosition (int staff, int step, int octave) const;
    int TabStaffPosition (int string) const;
    int StaffCount() const;
    int SlotOf (int bar, int clock) const;
    int SlotBeforeSpacing (int bar) const;

    // Spanners.
    void ReadBeam (const XmlNode& e, TParsedNote& n);
    void ReadTied (const XmlNode& e, TParsedNote& n);
    void ReadSlur (const XmlNode& e, TParsedNote& n);
    void ReadTuplet (const XmlNode& e, TParsedNote& n);
    void ShownTupletRatio (const XmlNode& e, const TParsedNote& n, int& actual, int& normal) const;
    void FlushBeam (const TParsedNote& n);
    bool CloseSpanners (const TParsedNote& n);
    bool CreateBeam (const TPendingBeam& b);
    bool CreateTie (const TPendingTie& t);
    bool CreateSlur (const TPendingSlur& s);
    bool CreateTuplet (const TPendingTuplet& t);
    void ReadGlissando (const XmlNode& e, TParsedNote& n);
    // Frets and strings of tablature notes; bowings, harmonics, fingerings, plucking
    // fingers and string numbers of other notes become their marks.
    void ReadTechnical (const XmlNode& e, TParsedNote& n);
    // Joins the lines that stop on the note just made and opens those that start on it.
    bool CloseGlissandi (const TParsedNote& n);
    bool CreateGlissando (const TPendingGliss& g, const TParsedNote& end);
    // Joins the note that stops a two-note tremolo to the note that started it with a
    // tremolo beam of its strokes (in place of the beam the file gives them).
    bool CloseTremolo (const TParsedNote& n);

    // Directions and lyrics.
    void ReadDirection (const XmlNode& e);
    void ReadWords (const XmlNode& e, TDirectionContext& c);
    void ReadDynamics (const XmlNode& e, TDirectionContext& c);
    // <bracket> and <dashes>: a start waits for its stop, which makes the line.
    void ReadLine (const XmlNode& e, const TDirectionContext& c);
    void CreateLine (const TPendingLine& line, int endBar, int endClock, int endHook);
    int SpanEdge (int staff, int fromBar, int fromClock, int toBar, int toClock, bool above);
    void ReadOtherDynamic (const XmlNode& e, TDirectionContext& c, bool hasX, bool hasY, bool after, int baseline,
                           int clock);
    // Hundredths of a space that a text in the font, or a dynamic mark, takes across.
    int TextWidth (const juce::String& text, const TFontDesc& font) const;
    static int DynamicWidth (int index);
    static int GlyphWidth (uint16_t glyph);
    void ReadWedge (const XmlNode& e, const TDirectionContext& c);
    void ReadPedal (const XmlNode& e, const TDirectionContext& c);
    void ReadHarpPedals (const XmlNode& e, const TDirectionContext& c);
    void ReadMetronome (const XmlNode& e, const TDirectionContext& c);
    void ReadJumpMark (const XmlNode& e, int kind); // a coda or segno of a direction
    void ReadRehearsal (const XmlNode& e, TDirectionContext& c);
    void ReadHarmony (const XmlNode& e);
    void ReadOctaveShift (const XmlNode& e, const TDirectionContext& c);
    // The semitones the notes of a staff at a place sound above their written pitch: of
    // the latest octave shift started at or before it that has not stopped before it.
    int OctaveShiftAt (int bar, int clock, int staff) const;
    // Makes the ottava of a pending shift ending at the place and keeps the span it covers.
    void CloseOctaveShift (size_t index, int endBar, int endClock);
    // Shifts still open at the end of a part end with its last measure.
    void CloseOpenOctaveShifts();
    void ReadLyric (const XmlNode& e, const TParsedNote& n);
    // The verse (0-based) of a "lyric" element of the current note.
    int VerseOfLyric (const XmlNode& e);
    void CreateHairpin (int kind, int startBar, int startClock, int endBar, int endClock, int staff, int playOffset,
                        int x, int endX, int y, const juce::String& text, const TFontDesc* font = nullptr);
    int QuarterRateBefore (int bar, int clock);
    CTempo* CreateTempo (int bar, int clock, int tempo, int beatUnit, bool dotted, bool paren, bool metronome,
                      const juce::String& text, int x, int y, bool above, const TFontDesc& font);

public:
    // Scaling and page setup (1/1200 inch).
    float millimeters = 6.35f;
    int tenths = 40;
    int pageWidth = 10200, pageHeight = 13200, leftMargin = 600, rightMargin = 600, topMargin = 600,
        bottomMargin = 600;
    int systemDistance = 1200, topSystemDistance = 2400, staffDistance = 800;
    // Which of those the file's defaults gave.
    bool hasSystemDistance = false, hasTopSystemDistance = false, hasStaffDistance = false;
    juce::String workTitle, workNumber, composer, lyricist, rights, movementNumber, movementTitle;
    // First-page credits the alignment rule leaves without a block, with the block their type
    // or centring names: they fill empty lines once the header texts are in (FillTitleBlocks).
    struct TLooseCredit
    {
        int block;
        juce::String text;
        const XmlNode* words; // its credit-words, for the font and default-x
    };
    std::vector<TLooseCredit> looseCredits;
    std::vector<TXmlPart> parts;
    // Ties without a side from the file, laid out again once every voice of their cell is
    // read (a second voice on the staff changes their side): track, bar, clock, staff,
    // voice and pitch of the note they leave.
    struct TAutoTie
    {
        int track = 0, bar = 0, clock = 0, staff = 0, voice = 0, pitch = 0;
    };
    std::vector<TAutoTie> autoTies;
    // The slurs made, with the notes they start and stop on: the measures' spacing moves a
    // slur by its slot, which grace notes may share with their main note, so each is put
    // on its own notes again once the measures are spaced (found again by the fields
    // they were made with, before they are laid out).
    struct TImportedSlur
    {
        int track = 0, bar = 0, staff = 0, voice = 0, startOrdinal = -1;
        int endBar = 0, endStaff = 0, endOrdinal = -1;
        int startSPos = 0, endSPos = 0, span = 0;
    };
    std::vector<TImportedSlur> importedSlurs;
    void AttachImportedSlurs();
    // Trill lines: open ones wait for their stop; closed ones get their end slot once
    // the measures are spaced.
    std::vector<TPendingTrillLine> openTrillLines, closedTrillLines;
    void ReadTrillLines (const TParsedNote& n, int notatedClocks);
    void PlaceTrillLines();
    // The place of the note just read among the notes of its staff and voice in its cell.
    int NoteOrdinal (const TParsedNote& n);
    std::array<TXmlPartGroup, kMaxGroups> groups{};
    int groupCount = 0;
    // Groups as they were closed: a number used again after its stop starts a new group
    // and leaves the closed one standing.
    std::vector<TXmlPartGroup> closedGroups;
    int divisions = 1;
    bool slurDirectionAuto = true;
    // Systems and pages asked for by print elements of the first part: the bar index
    // starting each forced system.
    std::vector<int> forcedSystemStarts;
    // Multi-measure rests the file asks for: the first bar index and the count of each.
    std::vector<std::pair<int, int>> multipleRests;
    void ReadMeasureStyle (const XmlNode& e);
    void MakeMultipleRests();
    // Layout records by first bar, in bar order.
    std::vector<TXmlSystemLayout> systemLayouts;

private:
    CScore* score = nullptr;
    int partIndex = -1;
    TXmlPart* part = nullptr;
    int barNumberShift = 0; // the offset of the bar number in effect: shown = counted + 1 + shift
    int barIndex = 0;
    int position = 0, graceOffset = 0, lastPosition = 0, lastDuration = 0, lastVoice = 0;
    int lastRestPos = 0;
    std::vector<std::array<int, 3>> autoRests; // staff, voice, clock of rests placed by voice
    std::map<std::pair<int, int>, int> tempoPlaces; // the part that made a tempo mark at (bar, clock)
    TFontDesc wordFont{}, lyricFont{}, tempoFont{};
    uint8_t versesOnNote = 0; // the verses that the lyrics of the current note took
    juce::String pendingText;
    juce::String previousDirectionTag;
    juce::String docName;
    bool measureOk = false;
};

// The row of the fretted-instrument tuning table that the track's strings match, -1 none.
int FindTrackTuning (const CTrack& track);
} // namespace kantorel
