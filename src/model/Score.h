#pragma once
// The score document: one open score, or one extracted part shown as a document of its
// own. It owns its tracks, measures, systems and pages (by value, in owning arrays), the
// page setup and score-wide settings, its font sets, title-page texts, headers and
// footers, and the current position. Other code reaches the shown document through the
// model state (ModelState.h).

#include "items/GroupName.h"
#include "items/ItemBuffer.h"
#include "model/Bar.h"
#include "model/Line.h"
#include "model/ModelState.h"
#include "model/Page.h"
#include "model/ScoreFlag.h"
#include "model/ScoreOptions.h"
#include "model/ScoreUpdate.h"
#include "items/ScorePos.h"
#include "model/Track.h"
#include "model/UndoEntry.h"
#include "settings/FontMap.h"
#include "settings/NoteSpacing.h"
#include "items/TempoMap.h"
#include "model/AudioEngineServices.h"
#include "model/PartInfo.h"
#include "model/Selection.h"
#include "items/GroupName.h"
#include "items/HitPoint.h"
#include "items/ItemContext.h"
#include "util/Xml.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace kantorel
{

// What re-applying a track's playback definitions asks of its caller: the question
// (true for "Yes"; without it every item is replaced), the undo save of a cell before
// its first change (false stops that cell's changes), and the volume controller the
// instrument definition gives a voice of the track's first output (-1 none).
inline constexpr const char* kArticulationQuestion =
    "Do you wish to replace the current track's\narticulations and volume controllers with the new defaults?";
struct TArticulationHooks
{
    std::function<bool (const juce::String& question)> ask;
    std::function<bool (int track, int bar)> saveCell;
    std::function<int (const CTrack& track, int voice)> instrumentController;
};

// One title-page block: four lines of text with a font each.
struct TTitleBlock
{
    juce::String text; // its lines are the block's lines (at most 512 characters)
    TFontDesc fonts[4] {};

    // Title-page file form (src/files/TitlePage.cpp).
    juce::String GetLine (int line) const;
    void SetLine (int line, const juce::String& lineText);
    // Spreads a multi-line text over the lines from first on; an empty text clears line first.
    void SetLines (int first, const juce::String& lines);
    void WriteXml (XmlOut& element) const;
    void ReadXml (const XmlNode& element);
    // One "TITL" chunk of an older binary score file.
    void ReadChunk (CChunkReader& reader);
    int32_t xOffset = 0;
    int32_t yOffset = 0;
    int32_t extra = 0;
    uint8_t flag1 = 1;
    uint8_t flag2 = 0;
    bool allPages = false;
};

// A header (0, 1) or footer (2, 3).
struct THeaderItem
{
    int32_t justification = 0;
    int32_t startingPage = 0;
    int32_t pageOffset = 0;
    int32_t xOffset = 0;
    int32_t yOffset = 0;
    juce::String text; // at most 128 characters
    TFontDesc font {};

    // Title-page file form (src/files/TitlePage.cpp).
    juce::String GetText() const { return text; }
    void SetText (const juce::String& t);
    void WriteXml (XmlOut& element) const;
    void ReadXml (const XmlNode& element);
    // One "TITL" chunk of an older binary score file.
    void ReadChunk (CChunkReader& reader);
    bool allPages = false;
};

// The part name printed on the pages of a part document (140 bytes, copied by value): on
// the first page, or on every page with the all-pages flag; its place is the top-left of
// the page's content plus the offsets (page units).
struct TPartTitleItem
{
    static constexpr uint8_t kAllPages = 0x01;
    uint8_t flags = 0;
    uint8_t spare[3] {};
    int32_t xOffset = 0;
    int32_t yOffset = 0;
    char text[128] {}; // UTF-8, ended by a zero byte; a backslash breaks a line

    juce::String GetText() const;
    // Stores at most 127 bytes, never splitting a character.
    void SetText (const juce::String& t);
    bool OnAllPages() const { return (flags & kAllPages) != 0; }
};
static_assert (sizeof (TPartTitleItem) == 140);

class CScore
{
public:
    static constexpr int kFontsPerSet = 19;

    CScore();
    ~CScore();
    CScore (const CScore&) = delete;
    CScore& operator= (const CScore&) = delete;

    // Releases the model: tracks, pages, measures and systems.
    void FreeContents();
    // Makes this document the shown one (its full score too unless it is a part view)
    // and activates it.
    void MakeCurrent();
    // Activates the shown document after a switch: chord naming, scroll flag, zoom, and
    // the renderer's font map and font type.
    static void ActivateCurrentScore();
    // Activates this document without making it the shown one: what ActivateCurrentScore
    // does for the shown document (a page of another document is drawn with its own).
    void Activate();

    // Index accessors: -1 is the current one; null outside the arrays.
    CTrack* GetTrack (int i);
    CBar* GetBar (int i);
    CLine* GetLine (int i);
    CPage* GetPage (int i);
    CTrkBar* GetTrkBar (int track, int bar);

    bool IsEmpty() const { return tracks.IsEmpty() || bars.IsEmpty(); }
    int64_t EstimateMemorySize() const;
    int GetFirstShownLine() const;
    void CopyFontSets (CScore& target) const;
    // The font-map entry that maps the music-symbol code (the code the renderer draws
    // through the map); null when the code is not mapped.
    const TFontMapEntry* FindFontMapEntry (int code) const;

    // Builds a document structure of trackCount tracks and barCount measures, each
    // system holding barsPerLine measures and each page linesPerPage systems.
    void BuildEmpty (int trackCount, int barCount, int barsPerLine = 4, int linesPerPage = 4);
    // Appends a measure with its cell in every track.
    void AppendBar();
    // Appends a track with one cell per measure and a staff in every system.
    void AppendTrack();
    // Re-derives, in one pass, every index, last flag, back reference and cached count
    // of the structure from the pages' and systems' counts: measure start clocks,
    // counted-measure numbers, hidden measures under multi-measure rests, the measures
    // under each ending and the governing measure-number item; then links the jumps.
    // With append, measures left over after the last system get systems appended, each
    // with as many measures as the last stored system (at least one).
    void Renumber (bool append = false);
    // Resolves the targets of repeats, navigation marks and endings.
    void LinkJumps();
    // Checks what Renumber derives against the arrays: indices, last flags, back
    // references, cached counts, and the ranges of pages and systems. Fails with a
    // description of every inconsistency; later structure edits use it in their tests.
    juce::Result CheckConsistency() const;
    // Checks the counts and ranges that readers took from a file against the arrays:
    // pages' systems, systems' measures and staves, and one cell per track and measure.
    juce::Result CheckStructure() const;

    // The document's file and the name it is shown by; reading and writing files is
    // CScoreFile's (src/files).
    void SetFile (const juce::File& file);
    juce::String GetDocName (juce::String name, int n) const;
    // New-score skeleton: tracks, measures in 4/4, the systems and pages they need.
    bool InitNew (int trackCount, int barCount, bool breakSystems);
    // Cached structure counts (Renumber and the structure edits keep them): 0 tracks,
    // 1 pages, 2 systems, 3 measures (pages and systems 1 in the scroll view).
    int GetCachedCount (int which) const { return counts[which]; }
    // A reader that merged tracks takes the new track count.
    void RecountTracks() { counts[0] = tracks.Count(); }
    // Undo of a structure task: the counts and the saved ones change places.
    void ExchangeCounts (std::array<int32_t, 4>& saved)
    {
        for (size_t i = 0; i < saved.size(); ++i)
            std::swap (saved[i], counts[i]);
    }

    // Current position and lookups.
    // The current position with its pointers looked up from its indices (each negative
    // index read as 0); a document without tracks or measures gets indices 0 and no
    // pointers.
    TScorePos& GetCurrent();
    // Makes track t, measure b current (-1 keeps the current one, a value past the end
    // is lowered to the last) and, unless clock is -1, the clock; publishes the MIDI-thru
    // target of the current voice.
    void SetCurrent (int t, int b, int clock);
    void SetCurrentClock (int b, int clock);
    void SetCurrentBar (int b, int slot);
    bool IsVoiceCurrent (int voice) const { return current.allVoices || voice == current.voice; }
    // Pages side by side, not fitted to the page width: the view scrolls freely sideways.
    bool IsFreeHorizontal() const { return current.arrangement == 0 && current.fit != 1; }
    TScorePos CopyCurrent() const { return current; }
    bool IsVoiceShown (const CBarItem& item) const;
    // The page whose systems hold the measure, -1 when none.
    int GetPageOfBar (int b) const;
    // The first measure of the page's first system, -1 when the page does not exist.
    int GetPageFirstBar (int p) const;
    int GetLineCount() const { return scrollView ? 1 : lines.Count(); }

    // Hit testing and stepping (HitTesting.cpp).
    // Fills pos from a point (drawing units) on page pos.page: the nearest visible staff
    // of the page's systems gives the track and row (an ossia under the point gives row 3
    // or 5), its system the measure, slot, clock, beat and offsets. False when the
    // document has no measure or the page no system.
    bool FindPosition (juce::Point<int> point, TScorePos& pos);
    // The page pane's hit test of the page texts of page pos.page: a page item
    // (kHitPageItem, pos.item), and in the page view a title-page block, a header or
    // footer (pos.hitIndex their index) or the part title. 0 when nothing is hit.
    static constexpr int kHitPageItem = 1, kHitTitleBlock = 9, kHitHeader = 10, kHitPartTitle = 11;
    int FindPageItemAt (juce::Point<int> point, TScorePos& pos);
    // The page pane's test of measure-wide items: a tempo mark, expression or ending
    // (CBar::FindMeasureItemAt) of a measure in pos's system or the systems next to it on
    // pos's page, whose left edge lies inside the visible rectangle (drawing units);
    // pos's own measure is asked first. Answers 2 and fills pos (page, system, measure,
    // the system's first visible staff and its track and cell, the item), else 0; the hit
    // state holds the item and, for an ending, its part.
    int FindScrollItemAt (juce::Point<int> point, juce::Rectangle<int> visible, TScorePos& pos);
    // The page pane's test of the row indicators (baselines) the view shows on the
    // staves of page pos.page: answers kHitBaseline with the row's id as pos.hitIndex and
    // its name in tip (when given), and fills the system, track, staff and cell of pos.
    static constexpr int kHitBaseline = 4;
    int FindBaselineAt (juce::Point<int> point, TScorePos& pos, juce::String* tip = nullptr);
    // The page pane's test of the parts of a staff on page pos.page: the track name at
    // the system start (kHitTrackName), a tablature staff's tuning label (kHitStaffArea,
    // hit index 1), a bracket (kHitBracket, hit index its column), an ossia above or below
    // the measure (kHitOssia, row 3 or 5) and, in the full score, the time signature at
    // the start of a measure (kHitMeter, hit index the half or tempo area). 0 when none;
    // a hit fills the system, track, staff, measure and cell of pos.
    static constexpr int kHitTrackName = 3, kHitOssia = 8, kHitBracket = 12, kHitMeter = 13, kHitStaffArea = 16;
    int FindStaffPartAt (juce::Point<int> point, TScorePos& pos);
    // Makes the next (forward) or previous note or rest of the current staff and voice
    // current, moving into neighbouring measures; with select it is also selected. When
    // none is found the slot and clock become 0. False when none was found.
    bool StepCurrentItem (bool forward, bool select);
    // From the current measure on: with range, the first note head of the current track
    // that sounds outside the track's range; otherwise the first cell of any track whose
    // voices do not fill their measure (the slot then becomes 512). What is found becomes
    // current; false when nothing was found.
    bool FindNextProblem (bool range);
    // Switches the beat-chart row of the current measure, shown on the current track's
    // staff; with all, every measure takes the new state (and, switched on, that staff).
    // Answers the new state; false without measures.
    bool ToggleBeatChart (bool all);
    // Repaints the staff of track t in measure b, widened by ten staff spaces.
    void RepaintStaffInBar (int t, int b);

    // The scroll view (ScrollView.cpp): one embedded page with one system holding every
    // measure stands in for the pages and systems, which keep the page layout.
    // Switches to or from the scroll view (nothing when already so); page items stay on
    // their pages. With refresh the current position is set again and shown.
    void SetScrollView (bool on, bool refresh);
    // The width of the scroll view's system from the measures' spacing widths.
    int CalcScrollWidth() const;
    int GetScrollWidth() const { return scrollLineWidth; }
    // Lays out the scroll view's system: every measure on it, its width from the
    // measures' spacing, its staves placed, its measures spaced one after another.
    void LayOutScrollSystem();
    // Copies the first page and the first system into the embedded ones.
    void MakeScrollCopy();
    // Evens out the heights of neighbouring endings and raises jump marks to the
    // ending or coda that follows them.
    void AlignJumpHeights();
    // Numbers the rehearsal marks in measure order (a mark with a start value restarts
    // the count, one with -1 keeps its number); with a task, each measure holding a mark
    // is saved first.
    void RenumberRehearsalMarks (CUndoEntry* task = nullptr);
    int GetPageCount() const { return scrollView ? 1 : pages.Count(); }

    // Undo list. The list owns its entries; entries below undoIndex are done. The
    // operations that run, push, exchange and name tasks are CUndoList's (edit/UndoList.h).
    // Removes the newest entry, done or not; undoIndex stays within the list.
    void RemoveLastTask();
    void ClearUndoList();
    int GetUndoCount() const { return (int) undoList.size(); }
    int GetUndoIndex() const { return undoIndex; }
    static constexpr int kUndoLimit = 1000;
    static constexpr int kUndoDrop = 99;
    static constexpr int64_t kUndoBudget = int64_t (256) << 20;
    // The most bytes the saved copies of the undo list may hold before old steps go.
    int64_t GetUndoBudget() const { return undoBudget; }
    void SetUndoBudget (int64_t bytes) { undoBudget = bytes; }
    // Bytes held by the saved copies of every entry of the list.
    int64_t GetUndoBytes() const;
    // The list's running total of saved bytes, as each entry was last counted.
    int64_t GetCountedUndoBytes() const { return countedUndoBytes; }
    // Counts the entry's saved bytes again into the running total; with every, all entries.
    void RecountUndoEntry (CUndoEntry& entry);
    void RecountUndoEntries();
    // Appends an entry, counted; erases the entries [from, to), taken off the total.
    void AppendUndoEntry (std::unique_ptr<CUndoEntry> entry);
    void EraseUndoEntries (size_t from, size_t to);

    // Page metrics and zoom (PageMetrics.cpp). Page units are 1/1200 inch; drawing units
    // are page units x (zoom + 25) / 1600 on screen and / 4 in print. The score size, the
    // zoom, the page size and the margins are read through clamps, so that a damaged
    // setup still gives a page with room for one measure.
    static constexpr int kMinPrintPct = 10, kMaxPrintPct = 400;
    static constexpr int kMinZoom = 10, kMaxZoom = 800;
    static constexpr int kMinPrintable = 1200; // smallest printable width and height (page units)
    int GetPrintPct() const;
    int GetZoomInUse() const;
    // Between item units and drawing units at the document's zoom; printing draws at 4
    // device units per unit (the print job's zoom gives the same scale).
    int ScaleByZoom (int v, bool printing = false) const;
    float ScaleByZoomF (float v, bool printing = false) const;
    int UnscaleByZoom (int v, bool printing = false) const;
    float PageToDrawF (float v, bool printing = false) const;
    int DivideByPrintPct (int v) const;
    float DivideByPrintPctF (float v) const;
    int GetTopMargin() const;
    int GetLeftMargin() const;
    int GetBottomMargin() const;
    int GetRightMargin() const;
    int GetPageTopMargin (bool raw) const;
    int GetPageLeftMargin (bool raw) const;
    int GetPageBottomMargin (bool raw) const;
    int GetPageRightMargin (bool raw) const;
    int GetPageLeftEdge (int page) const;
    int GetPageRightEdge (int page) const;
    int GetPrintableWidth (bool raw = false) const;
    int GetPrintableHeight (bool raw = false) const;
    int GetPageWidth (bool raw = false) const;
    int GetPageHeight (bool raw = false) const;
    int GetPageWidthView() const;
    int GetPageHeightView() const;
    int GetPrintableWidthView() const;
    int GetPrintableHeightView() const;
    // The usable page height in page units at the score size (breaking reads it).
    int GetUsableHeight() const;
    int GetZoom() const;
    void SetZoom (int z);
    void SetLandscape (bool on, bool relayout);
    void SetPrintPct (int pct, bool relayout);
    void RelayoutPages();
    int GetNoteSpacing (int duration, bool dotted, bool second) const;

    // A rectangle from item units to drawing units of the shown document (each member as
    // ScaleByZoom).
    static TRect ZoomRect (const TRect& r, bool printing = false);

    // Score fonts (ScoreFonts.cpp). The index of each font in a font set.
    enum TScoreFont
    {
        kBarNumFont, kTrackNumFont, kTrackAbbrFont, kGuitarFont, kGuitarFretFont, kMultiRestFont, kAltMeterFont,
        kTempoFont, kMetronomeFont, kEndingsFont, kTimeCodeFont, kMeasureFont, kSystemFont, kRehearsalFont,
        kPageFont, kLyricFont, kTablatureFont, kFingeringFont, kInstrumentFont
    };
    // Switches to font type 0 (standard), 1 (groove) or 2 (Bravura; 0 when that font is
    // missing) and gives the items the fonts of the new set.
    void SetFontType (int type);
    void ApplyFontType();
    void UpdateFontTypeMetrics (int type);
    // Gives measure-wide and cell items the fonts of the current set; texts and lyrics
    // only with texts set.
    void ApplyFontSetToItems (bool texts);
    // The font of the set in use (the font type's, clamped), and the same of a given set.
    const TFontDesc& GetScoreFont (int which) const;
    void SetScoreFont (int which, const TFontDesc& font);
    const TFontDesc& GetFontOfSet (int set, int which) const { return fontSets[set][which]; }
    void SetFontOfSet (int set, int which, const TFontDesc& font) { fontSets[set][which] = font; }
    // The music-symbol font map (symbol codes drawn through other fonts and characters).
    const std::vector<TFontMapEntry>& GetFontMap() const { return fontMap; }
    void SetFontMap (std::vector<TFontMapEntry> map) { fontMap = std::move (map); }
    void AddFontMapEntry (const TFontMapEntry& entry) { fontMap.push_back (entry); }
    // The font names a file stored by number. Resolving a read font's number through
    // them may rename an entry (a retired music font becomes the present one).
    const FontStorageTable& GetStoredFonts() const { return storedFonts; }
    void SetStoredFonts (FontStorageTable table) { storedFonts = std::move (table); }
    bool ResolveStoredFont (TFontDesc& font);
    // What the fonts dialog edits: the three font sets, and the fonts of the title-page
    // blocks (in block order, four each) and of the headers and footers.
    struct TFontSetsRecord
    {
        TFontDesc sets[3][kFontsPerSet]{};
    };
    struct TPageFontsRecord
    {
        TFontDesc blocks[4][4]{};
        TFontDesc headers[4]{};
    };
    void GetFonts (TFontSetsRecord& fonts, TPageFontsRecord& pageFonts) const;
    // Stores both records and gives the items the fonts of the current set (measure and
    // cell texts and lyrics only with applyToTexts).
    void SetFonts (const TFontSetsRecord& fonts, const TPageFontsRecord& pageFonts, bool applyToTexts);

    // Title pages (TitlePageTexts.cpp). Blocks 0 "Title", 1 "Instructions", 2 "Composer",
    // 3 "Copyright"; header items 0 to 3. Other indices do nothing.
    bool GetTitleBlock (int i, TTitleBlock& out) const;
    // Block i (0 Title, 1 Instructions, 2 Composer, 3 Copyright); outside 0..3 the title.
    const TTitleBlock& GetTitleBlock (int i) const { return titleBlocks[i >= 0 && i < 4 ? i : 0]; }
    // One line of block i (nothing outside 0..3).
    void SetTitleLine (int i, int line, const juce::String& text);
    void SetTitleBlock (int i, const TTitleBlock& in);
    bool GetHeaderItem (int i, THeaderItem& out) const;
    void SetHeaderItem (int i, const THeaderItem& in);
    // Inserts a title page (no systems) at index, or after it; gives the new page's index.
    int InsertTitlePage (int index, bool after);
    // Adds the texts of a title page (or, with instrumentation, of an instrumentation
    // page) to page `page` at the front of the page items; gives the number added.
    int AddTitlePageTexts (int page, bool instrumentation);

    // Measure states, tempo map and score times (MeasureStates.cpp).
    void UpdateBarStates();
    // The measure counts of the given systems, each system whose measures need more than
    // its width broken further where they fill it.
    std::vector<int> SplitOverfullSystems (const std::vector<int>& counts) const;
    // The layout step of the items: every measure's, cell's and page item's items store
    // what their drawing derives, so that drawing only reads.
    void LayOutItems();
    void RebuildTempoMap();
    void RecalcScoreTimes();
    const TTempoMap& GetTempoMap() const { return tempoMap; }
    // The score's length in ms, from the tempo map.
    double GetTotalTime() const { return totalTime; }

    // Re-applies the track's (-1 the current track's) articulation and expression
    // playback definitions to its note marks, dynamics, hairpins, slurs and expressions,
    // asking once before the first change (TrackArticulations.cpp). Gives the number of
    // changes made.
    int ApplyTrackArticulations (int track, const TArticulationHooks& hooks);

    // Track services of the whole document (ScoreTracks.cpp); track -1 is the current one.
    // Which voices sound: with any solo only soloed voices and voices of soloed tracks,
    // never a muted one; each voice's audible flag and each track's play flag follow.
    void ResolveSoloMute();
    // The device of an output id: below 3000 itself, else the device of the track whose
    // first voice owns that plug-in node (-1 when none does).
    int ResolveDeviceId (int id) const;
    // The lowest channel no track on the same output uses (channel index 9 counts only for
    // plug-in tracks); -1 when all are taken. used, when given, receives the 16 free flags.
    int FindFreeChannel (int id, bool* used = nullptr) const;
    CTrack* FindTrackByUniqueId (int id);
    // Makes the voices that share the edited voice's output and channel agree with it.
    void SyncSharedChannelVoices (int track, int voice);
    // Shows the track at concert pitch or transposed: clef, keys and written pitches.
    void SetTrackTransposed (int track, bool on);
    // The same without justifying the systems; true when the track's display changed.
    bool SetTrackTransposedOnly (int track, bool on);
    void ToggleTransposed();
    // Removes one staff of a multi-staff track from its cells (the caller lowers the type).
    void RemoveTrackStaff (int track, int staff);

    // Structure edits of measures, systems and pages (MeasureInsert.cpp). They change the
    // arrays and the counts; the renumbering re-derives indices and back references.
    // A default measure at the index (clamped) with its cell in every track; it takes the
    // meter, length and tempo of its neighbour. No renumbering.
    CBar* InsertBar (int index);
    // n measures at the index added to the last system (new systems past barsPerLine),
    // spaced, justified and relaid, the pages broken again; the measure at the index,
    // null on failure or for n below 1.
    CBar* InsertBars (int index, int n);
    // One measure at the index counted in the given system; null on failure.
    CBar* InsertBarInLine (int index, int line);
    // Deletes n measures from the index; the last measure of a score stays.
    void DeleteBars (int index, int n);
    // A system at the index, a copy of its neighbour (or one staff per track), counted on
    // the page when one is given (else on the neighbour's page); null when refused.
    CLine* InsertLine (int index, CPage* page);
    // The same, always counted on the page (-1 the current one).
    CLine* InsertLineOnPage (int index, int page);
    // Removes the system, with its measures and their cells when asked; the page's count
    // is the caller's.
    void DeleteLine (int index, bool withBars);
    CPage* NewPageAt (int index);
    // A page at the index; the page items from there on move one page on.
    CPage* InsertPage (int index);
    // A page after (or before) page a with systems laid out like a's, of new measures.
    bool InsertPageLike (int a, bool after);
    // Deletes the page with its systems and measures; the last page stays.
    void DeletePage (int index);

    // Structure edits of tracks (TrackInsert.cpp). InsertTrack gives the new track's
    // index, kTrackRefused when the score holds kMaxTracks tracks or the reference index
    // is past them, kTrackFailed when a key change could not be copied (the caller rolls
    // the document back).
    static constexpr int kMaxTracks = 128;
    static constexpr int kTrackRefused = -1, kTrackFailed = -2;
    int InsertTrack (int reference, bool after);
    // What a task tells the user about a refused or failed InsertTrack; empty otherwise.
    static juce::String InsertTrackProblem (int result);
    void DeleteTrack (int track);
    void MoveTrack (int from, int to);
    // A bracket spanning the new staff n grows over it, in every system.
    void ExtendBrackets (int n);
    void AssignTrackId (int track);
    void DeleteTrackCell (int track, int bar);
    // Part records: entries of tracks gone are dropped, parts left without tracks go;
    // the parts sorted by the index of their first track.
    void PurgePartRecords();
    void SortPartRecords();

    // Breaking and relayout (Breaking.cpp).
    bool BreakSystems (bool refresh);
    bool BreakPages (bool refresh);
    void SetSystemBreaks (bool refresh, const std::vector<int>& counts);
    void ClearPageLines();
    void RelinkLayout();
    // RelinkLayout, or in the scroll view its one system laid out again.
    void RelinkSystems();
    void LayoutPageLines (int page);
    void LayoutAllPageLines();
    bool RelayoutBarSystem (int bar);
    void ShrinkToFitPage();
    // Whether a page's last system reaches below the page's usable height.
    bool HasOverfullPage() const;
    bool IsBarsEvenly() const;
    // Sets the measure's break (kind 0 none, 1 page, 2 system, 3 the next count measures
    // one system) and breaks the systems again; in a part view also records it for the
    // part's track in the full score.
    void SetBreak (int kind, int track, int bar, int count);
    // In a part view: the measures take the breaks the full score keeps for the part's
    // tracks (what SetBreak recorded there when the part was last shown).
    void TakePartBreaks();
    // The page a page item stands on (-1 for none), and moving it to another.
    static int PageItemPage (const CBarItem& item);
    static void SetPageItemPage (CBarItem& item, int page);
    // The whole layout of the score: measure states, system and page breaking,
    // relinking and justification (Update with TScoreUpdate::Measures()).
    void Relayout();
    // The one entry to layout (Breaking.cpp): the steps asked, in TScoreUpdate's fixed
    // order (renumber, measure states, spacing, systems, breaking, pages, items). False
    // when a measure could not be spaced; the other steps still ran.
    bool Update (const TScoreUpdate& what);

    // Model: the tracks, the measures, and the systems and pages they are laid out on.
    CTrackArray& GetTracks() { return tracks; }
    const CTrackArray& GetTracks() const { return tracks; }
    CBarArray& GetBars() { return bars; }
    const CBarArray& GetBars() const { return bars; }
    CLineArray& GetLines() { return lines; }
    const CLineArray& GetLines() const { return lines; }
    CPageArray& GetPages() { return pages; }
    const CPageArray& GetPages() const { return pages; }

    // Changed since opened (the title's mark, the question on closing) and since the
    // last save or auto-save.
    bool IsModified() const { return modified; }
    void SetModified (bool on) { modified = on; }
    void MarkChanged() { modified = true; }
    bool IsModifiedSinceSave() const { return modifiedSinceSave; }
    void SetModifiedSinceSave (bool on) { modifiedSinceSave = on; }
    void SetModifiedAndUnsaved (bool on) { modified = modifiedSinceSave = on; }

    // Play range: from the start measure and clock to the end ones.
    int GetLoopStartBar() const { return loopStartBar; }
    int GetLoopStartClock() const { return loopStartClock; }
    int GetLoopEndBar() const { return loopEndBar; }
    int GetLoopEndClock() const { return loopEndClock; }
    void SetLoopStartBar (int bar) { loopStartBar = bar; }
    void SetLoopStartClock (int clock) { loopStartClock = clock; }
    void SetLoopEndBar (int bar) { loopEndBar = bar; }
    void SetLoopEndClock (int clock) { loopEndClock = clock; }

    // View settings as stored in the score file, unclamped: the page view's and the
    // scroll view's zoom (GetZoom and SetZoom give the one in use), the view type, the
    // score size (GetPrintPct and SetPrintPct clamp it), the font type (SetFontType also
    // gives the items the fonts of the set), the zoom-to-fit mode and the backgrounds of
    // the full score and of part views.
    int16_t GetPageZoom() const { return zoomPct; }
    void SetPageZoom (int z) { zoomPct = (int16_t) z; }
    int16_t GetScrollZoom() const { return scrollZoom; }
    void SetScrollZoom (int z) { scrollZoom = (int16_t) z; }
    int16_t GetViewType() const { return viewtype; }
    void SetViewType (int type) { viewtype = (int16_t) type; }
    int16_t GetStoredPrintPct() const { return printPct; }
    void StorePrintPct (int pct) { printPct = (int16_t) pct; }
    int16_t GetFontType() const { return fontType; }
    void StoreFontType (int type) { fontType = (int16_t) type; }
    int GetZoomFit() const { return zoomFit; }
    void SetZoomFit (int mode) { zoomFit = mode; }
    int GetBackground() const { return background; }
    void SetBackground (int index) { background = index; }
    int GetPartBackground() const { return partBackground; }
    void SetPartBackground (int index) { partBackground = index; }
    // Score-wide settings as the score file stores them: multi-measure rests, measures per
    // system and systems per page, display and playback flags, capo, the file's version.
    bool GetMultiRests() const { return multiRests; }
    void SetMultiRests (bool v) { multiRests = v; }
    int16_t GetMinMulti() const { return minMulti; }
    void SetMinMulti (int v) { minMulti = (int16_t) v; }
    int16_t GetMaxMulti() const { return maxMulti; }
    void SetMaxMulti (int v) { maxMulti = (int16_t) v; }
    bool GetBarsPerSystem() const { return barsPerSystem; }
    void SetBarsPerSystem (bool v) { barsPerSystem = v; }
    bool GetBarsEvenly() const { return barsEvenly; }
    void SetBarsEvenly (bool v) { barsEvenly = v; }
    int16_t GetMinBarsPerSystem() const { return minBarsPerSystem; }
    void SetMinBarsPerSystem (int v) { minBarsPerSystem = (int16_t) v; }
    int16_t GetMaxBarsPerSystem() const { return maxBarsPerSystem; }
    void SetMaxBarsPerSystem (int v) { maxBarsPerSystem = (int16_t) v; }
    bool GetSystemsPerPage() const { return systemsPerPage; }
    void SetSystemsPerPage (bool v) { systemsPerPage = v; }
    int16_t GetMinSystemsPerPage() const { return minSystemsPerPage; }
    void SetMinSystemsPerPage (int v) { minSystemsPerPage = (int16_t) v; }
    int16_t GetMaxSystemsPerPage() const { return maxSystemsPerPage; }
    void SetMaxSystemsPerPage (int v) { maxSystemsPerPage = (int16_t) v; }
    int16_t GetMultiRestPct() const { return multiRestPct; }
    void SetMultiRestPct (int v) { multiRestPct = (int16_t) v; }
    bool GetTransposed() const { return transposed; }
    void SetTransposed (bool v) { transposed = v; }
    uint8_t GetPlayStyle() const { return playStyle; }
    void SetPlayStyle (int v) { playStyle = (uint8_t) v; }
    uint8_t GetPlayRepeats() const { return playRepeats; }
    void SetPlayRepeats (int v) { playRepeats = (uint8_t) v; }
    uint8_t GetCapoPos() const { return capoPos; }
    void SetCapoPos (int v) { capoPos = (uint8_t) v; }
    uint8_t GetCapoTextPos() const { return capoTextPos; }
    void SetCapoTextPos (int v) { capoTextPos = (uint8_t) v; }
    bool GetLeftEdge() const { return leftEdge; }
    void SetLeftEdge (bool v) { leftEdge = v; }
    bool GetFilledRests() const { return filledRests; }
    void SetFilledRests (bool v) { filledRests = v; }
    bool GetSeparations() const { return separations; }
    void SetSeparations (bool v) { separations = v; }
    bool GetRightJustifyTrackNames() const { return rightJustifyTrackNames; }
    void SetRightJustifyTrackNames (bool v) { rightJustifyTrackNames = v; }
    bool GetDoubleBarAtEnd() const { return doubleBarAtEnd; }
    void SetDoubleBarAtEnd (bool v) { doubleBarAtEnd = v; }
    bool GetShowGroupAbbr() const { return showGroupAbbr; }
    void SetShowGroupAbbr (bool v) { showGroupAbbr = v; }
    bool GetShowGroupNames() const { return showGroupNames; }
    void StoreShowGroupNames (bool v) { showGroupNames = v; }
    bool GetWingedRepeats() const { return wingedRepeats; }
    void SetWingedRepeats (bool v) { wingedRepeats = v; }
    bool GetCenterSingleNotes() const { return centerSingleNotes; }
    void SetCenterSingleNotes (bool v) { centerSingleNotes = v; }
    bool GetShowAsBooklet() const { return showAsBooklet; }
    void SetShowAsBooklet (bool v) { showAsBooklet = v; }
    bool GetLoweredAccidentals() const { return loweredAccidentals; }
    void SetLoweredAccidentals (bool v) { loweredAccidentals = v; }
    int16_t GetVersion() const { return version; }
    void SetVersion (int v) { version = (int16_t) v; }
    int16_t GetMinVersion() const { return minVersion; }
    void SetMinVersion (int v) { minVersion = (int16_t) v; }
    int16_t GetRelease() const { return release; }
    void SetRelease (int v) { release = (int16_t) v; }
    // The part a full score shows (-1 the full score itself).
    int GetShownPart() const { return shownPart; }
    void SetShownPart (int part) { shownPart = part; }

    // The engraving distances (the only record of them) and the note spacing table.
    const EngraverSettings& GetEngraver() const { return engraver; }
    void SetEngraver (const EngraverSettings& settings) { engraver = settings; }
    const TNoteSpacing& GetNoteSpacingTable() const { return noteSpacing; }
    void SetNoteSpacingTable (const TNoteSpacing& table) { noteSpacing = table; }

    // The page (size, margins, orientation, units), the chord-symbol options, the time
    // code shown over measures and the Hollywood lines' look, each read and set whole.
    const TPaper& GetPaper() const { return paper; }
    void SetPaper (const TPaper& p) { paper = p; }
    const TChordOptions& GetChordOptions() const { return chords; }
    void SetChordOptions (const TChordOptions& options) { chords = options; }
    const TTimeCodeOptions& GetTimeCode() const { return timeCode; }
    void SetTimeCode (const TTimeCodeOptions& options) { timeCode = options; }
    const THollywoodLines& GetHollywoodLines() const { return hollywoodLines; }
    void SetHollywoodLines (const THollywoodLines& lines) { hollywoodLines = lines; }

    // A header or footer (0 to 3; SetHeaderItem sets one), the part title (shown in a
    // part view only) and the staff-group names, by track range.
    const THeaderItem& GetHeaderItem (int i) const { return headerItems[i]; }
    const TPartTitleItem& GetPartTitle() const { return partTitle; }
    void SetPartTitle (const TPartTitleItem& title) { partTitle = title; }
    const std::vector<TGroupName>& GetGroupNames() const { return groupNames; }
    void SetGroupNames (std::vector<TGroupName> names) { groupNames = std::move (names); }
    void SetGroupName (int i, const TGroupName& name) { groupNames[(size_t) i] = name; }

    // View flags the Options menu switches: page margins, rulers, the grid, voices in
    // colour, invisible symbols.
    bool GetShowMargins() const { return showMargins; }
    void SetShowMargins (bool on) { showMargins = on; }
    bool GetShowRulers() const { return showRulers; }
    void SetShowRulers (bool on) { showRulers = on; }
    bool GetShowGrid() const { return showGrid; }
    void SetShowGrid (bool on) { showGrid = on; }
    bool GetShowVoiceColors() const { return showVoiceColors; }
    void SetShowVoiceColors (bool on) { showVoiceColors = on; }
    bool GetShowInvisibles() const { return showInvisibles; }
    void SetShowInvisibles (bool on) { showInvisibles = on; }

    // The name the document prints and exports under, the folder and name pattern of
    // its last part extraction, and the tool panel's state saved with it.
    const juce::String& GetPrintName() const { return printName; }
    void SetPrintName (const juce::String& name) { printName = name; }
    const juce::String& GetExtractPath() const { return extractPath; }
    void SetExtractPath (const juce::String& path) { extractPath = path; }
    const juce::String& GetExtractNames() const { return extractNames; }
    void SetExtractNames (const juce::String& pattern) { extractNames = pattern; }
    XmlNode* GetToolPanelState() const { return toolPanelState.get(); }
    void SetToolPanelState (XmlTreePtr state) { toolPanelState = std::move (state); }
    // Track identities: the next one to give out, taken one at a time by readers that
    // number their tracks, or set past every track's after a file is read.
    int GetNextTrackId() const { return nextTrackId; }
    int TakeTrackId() { return nextTrackId++; }
    void SetNextTrackIdPastTracks();

    // Layout: the one page and system of the scroll view.
    CPage& GetScrollPage() { return scrollPage; }
    const CPage& GetScrollPage() const { return scrollPage; }
    CLine& GetScrollLine() { return scrollLine; }
    const CLine& GetScrollLine() const { return scrollLine; }
    // Undo of a task that laid out the scroll view: its system and the saved one change places.
    void ExchangeScrollLine (CLine& saved) { std::swap (scrollLine, saved); }
    // A reader's last step: the scroll view's system over `tracks` staves and its page, both first.
    void InitScrollSystem (int tracks);
    // When the document was made (seconds since 1970).
    int64_t GetCreatedTime() const { return createdTime; }
    uint8_t GetFileType() const { return fileType; }
    // Each voice's colour index, as the score file stores them.
    const int32_t* GetVoiceColors() const { return voiceColors; }
    void SetVoiceColors (const int32_t (&colours)[8]) { std::copy (colours, colours + 8, voiceColors); }
    // The score shows as one endless system (the flag only; SetScrollView lays it out).
    bool IsScrollView() const { return scrollView; }
    void SetScrollViewFlag (bool on) { scrollView = on; }
    // The current position as it is stored, its pointers not looked up (GetCurrent looks
    // them up first).
    TScorePos& GetCurrentPos() { return current; }
    const TScorePos& GetCurrentPos() const { return current; }
    // Where the document was read from or last saved; empty for a new one.
    const juce::String& GetFilePath() const { return filePath; }
    // For a part view: the full score it shows a part of (not owned); null for a full score.
    CScore* GetFullScorePointer() const { return fullScore; }
    void SetFullScore (CScore* full) { fullScore = full; }
    // The page-attached items (text, pictures and symbols placed on pages).
    CItemArray& GetPageItems() { return pageItems; }
    const CItemArray& GetPageItems() const { return pageItems; }
    // Undo of a task that changed page items: the list and the saved one change places.
    void ExchangePageItems (CItemArray& saved) { std::swap (pageItems, saved); }
    // The task last pushed or being built; not owned.
    CUndoEntry* GetCurrentTask() const { return currentTask; }
    void SetCurrentTask (CUndoEntry* task) { currentTask = task; }
    CSelection& GetSelection() { return selection; }
    const CSelection& GetSelection() const { return selection; }

    // ---- Score-file lists, media and parts (src/files)
    // The document's pictures, by their ids; a reader fills a list and exchanges it in.
    const std::vector<TImageEntry>& GetImages() const { return images; }
    void ExchangeImages (std::vector<TImageEntry>& list) { images.swap (list); }
    // The processor graph ("AudioEngine").
    TDocumentGraph& GetAudioGraph() { return audioGraph; }
    const TDocumentGraph& GetAudioGraph() const { return audioGraph; }
    // The part records, each open to change; adding and removing records go through the
    // part functions below. Empty until the document has parts.
    std::span<TPartInfo> GetParts() { return parts != nullptr ? std::span<TPartInfo> (*parts) : std::span<TPartInfo>(); }
    std::span<const TPartInfo> GetParts() const
    {
        return parts != nullptr ? std::span<const TPartInfo> (*parts) : std::span<const TPartInfo>();
    }
    // Whether the document keeps a part list (it may be empty); files store none without one.
    bool HasPartList() const { return parts != nullptr; }
    // A copy of the part list, null without one: what a task restores with RestoreParts.
    std::unique_ptr<std::vector<TPartInfo>> CopyPartList() const
    {
        return parts != nullptr ? std::make_unique<std::vector<TPartInfo>> (*parts) : nullptr;
    }
    // Undo and redo of part changes: the document's part records and the saved ones
    // change places (no part views are kept that would need freeing).
    void RestoreParts (std::unique_ptr<std::vector<TPartInfo>>& saved) { parts.swap (saved); }
    // A reader's or a new document's part list, in place of the present one.
    void SetPartList (std::vector<TPartInfo> list) { parts = std::make_unique<std::vector<TPartInfo>> (std::move (list)); }
    // Inserts a record at `at` (clamped to the list), making the list when there is none.
    TPartInfo& InsertPart (int at, const TPartInfo& record);
    // Removes the record at `index`; false when there is none.
    bool RemovePartAt (int index);
    const TBarNumberSettings& GetBarNumberSettings() const { return barNumberSettings; }
    void SetBarNumberSettings (const TBarNumberSettings& settings) { barNumberSettings = settings; }
    // Some cell of a track or a page-attached item shows the picture of the id.
    bool IsImageUsed (int16_t id) const;
    // The picture of an id, first match in store order; null when none.
    const TImageEntry* FindImage (int16_t id) const;
    // Appends a picture under the smallest id no entry uses and returns that id; -1 when
    // every id is taken.
    int AddImage (const juce::Image& image);
    // The time in ms of a clock in a measure, from the tempo map.
    double ClockToTime (int bar, int clock) const;
    // Score time and score-wide walks (ScoreTime.cpp). The measure and first clock whose
    // time (ClockToTime) is at or beyond the time plus the video offset: measure 0 clock
    // 0 before the first measure, the last clock of the last measure past the end.
    // Searches measures and then clocks by halving; same answers as a clock-by-clock scan.
    void TimeToPosition (double time, TScorePos& pos);
    void SetCurrentFromTime (double time);
    // Video hit points and group names as the task framework exchanges them: the given
    // list receives the document's entries.
    void AddHitPoint (const CHitPoint& point);
    void ExchangeHitPoints (std::vector<CHitPoint>& list) { hitPointList.swap (list); }
    void ExchangeGroupNames (std::vector<TGroupName>& list) { groupNames.swap (list); }
    int GetHitPointCount() const { return (int) hitPointList.size(); }
    const std::vector<CHitPoint>& GetHitPoints() const { return hitPointList; }
    // Takes entry n out of the list; false when there is none.
    bool RemoveHitPoint (int n);
    bool GetHitPoint (int n, CHitPoint& point) const;
    // Replaces entry n of the full score's list; false when there is none.
    bool SetHitPoint (int n, const CHitPoint& point);
    // The first rehearsal mark among the measure-wide items of measures 0 to n - 1, in
    // measure and buffer order; null when there is none.
    CBarItem* FindFirstRehearsalMark (int n);

    // Score-wide layout and page items (ScoreLayout.cpp). The whole score laid out again
    // (header spaces, systems, the measures distributed again); respaced (every measure
    // back to its spacing width); the name areas of every system recomputed.
    bool RelayoutAll();
    bool RespaceAllBars();
    void RecalcNameAreas();
    void SetShowGroupNames (bool on);
    // In every system: bracket `level` (0 to 3) of staff `staff` is removed, the levels
    // above move down one. Levels outside 0..3 and staves past the last do nothing.
    void RemoveBracket (int level, int staff);
    // An ottava line (kind 0 to 3: 8va, 8vb, 15ma, 15mb) from (startBar, startSlot) to
    // (endBar, endSlot) inserted into the cell of (track, startBar); null when refused.
    CBarItem* AddOttava (int startBar, int startSlot, int endBar, int endSlot, int track, int value, int kind,
                         int flags, int staff);
    int GetPageItemCount() const { return pageItems.Count(); }
    CBarItem* GetPageItem (int n);
    CBarItem* InsertPageItemFirst (const CBarItem& item);
    void RemovePageItem (CBarItem* item);
    // Measure states updated; the cell current before is made current again.
    void UpdateBarStatesKeepCell();
    // The current task while it is being built (not yet on the undo list), which changes
    // made on its behalf save into; null otherwise.
    CUndoEntry* GetRunningEntry() const;
    // The clef of the track's sub-staff for a staff row (3 the ossia above, 5 below) and
    // the key, in the first system that holds a measure; false when there is none.
    bool GetStartClefKey (int track, int row, int& clef, int& key);

    // The playback position (ScoreServices().playPosition gives the scheduler's measure
    // and clock): a measure past the end is the last one; pos.beat and pos.clock become
    // the beat and the clock within it (by the measure's beat length), pos.clockExact
    // the clock in the measure. False when playback gives none.
    bool GetPlayPosition (TScorePos& pos);

    // Multi-measure rests (MultiRests.cpp). Runs of empty measures from `first` (-1 the
    // current) over `count` measures become rests of at least `minimum` and at most
    // `maximum` measures; item the rest record to use (null: the default one).
    void MakeMultiRests (int first, int count, int minimum, int maximum, const CBarItem* item);
    // One rest over measures [a, b); false when a cell cannot take the rest record.
    bool MakeMultiRest (int a, int b, int minimum, const CBarItem* item);

    // Part records (PartRecords.cpp): one part per track of a score of two or more
    // tracks; parts added, sorted by track order, purged of tracks gone; lookups between
    // the full score and its part views.
    void InitParts();
    void AddPart (int track);
    void AddPartOrInit (int track);
    void SortParts();
    void PurgePartTracks();
    void RemoveTrackFromParts (int uniqueId);
    int GetPartCount() const { return parts != nullptr ? (int) parts->size() : 0; }
    TPartInfo* GetPart (int index);
    bool GetPartCopy (int index, TPartInfo& out) const;
    void SetPartRecord (const TPartInfo& record, int index);
    CScore& GetFullScore() { return fullScore != nullptr ? *fullScore : *this; }
    int FindPartOfTrack (int track);
    int FindPartTrack (const TPartInfo& part);
    int CountPartTracks() const;
    int GetMainTrackIndex (int track);
    CTrack* GetMainScoreTrack (int track);
    // In a part view, the full score's record of the part it shows; null otherwise.
    TPartInfo* GetPartRecord();
    // The part-alteration record (type 224) of kind `kind` (1: the measure's own items,
    // else the cell), index `index`, for the key: track (low 16 bits, bit 15 set: none),
    // measure (next 16), voice (next 16) and alteration id (top 16). Created when missing
    // and asked; null in a part view, for a track past the tracks or when none is made.
    static int64_t PartAlterKey (int track, int bar, int voice, int alterId)
    {
        return (int64_t) (uint16_t) track | (int64_t) (uint16_t) bar << 16 | (int64_t) (uint16_t) voice << 32
               | (int64_t) (uint16_t) alterId << 48;
    }
    CBarItem* GetPartAlter (int kind, int index, int64_t key, bool create);
    // From a part view: the full score's item of the same type, staff, voice and
    // alteration id in the cell of (track, measure); the track found by its identity.
    CBarItem* FindFullScoreItem (int track, int bar, const CBarItem& item);
    // The part index ShowPart shows for a request: -1 the full score; -2 in a full score
    // the part of the current track; others clamped to the last part.
    int ResolveShownPart (int request);

    // New-score set-up (ScoreSetup.cpp): a tempo mark at the start of the first
    // measure (replacing one at slot 0), one meter for every measure, a key signature at
    // the start of every track.
    void SetFirstTempo (const CBarItem& tempoMark);
    void SetMeterAll (int presetKind, bool flag);
    void SetKeyAll (int key);
    // Empties the lists above (with FreeContents when a read fails).
    void FreeFileLists();

private:
    TScorePos current;
    TTempoMap tempoMap;
    double totalTime = 0.0; // ms
    int64_t createdTime = 0;
    int32_t barNumberDefaults[7]{0, 0, -1, 1, 0, 0, 256};
    int32_t audioDocument = -1;
    CTrackArray tracks;
    CBarArray bars;
    CLineArray lines;
    CPageArray pages;
    CSelection selection{this};
    CItemArray pageItems;
    CPage scrollPage;
    CLine scrollLine;
    uint8_t fileType = 0;
    int32_t scrollLineWidth = 0;
    juce::String filePath;
    TDocumentGraph audioGraph;
    std::unique_ptr<std::vector<TPartInfo>> parts; // null until the document has parts
    TBarNumberSettings barNumberSettings;
    int64_t undoBudget = kUndoBudget;
    int32_t voiceColors[8]{0, 5, 60, 66, 85, 95, 6, 72};
    CUndoEntry* currentTask = nullptr;
    CScore* fullScore = nullptr;
    bool scrollView = false;
    TTitleBlock titleBlocks[4];
    std::vector<TImageEntry> images;
    std::vector<CHitPoint> hitPointList; // video hit points
    // SetBreak's record of a part view's break in the full score.
    void RecordPartBreak (int kind, int track, int bar, int count);
    friend class CUndoList;
    std::vector<std::unique_ptr<CUndoEntry>> undoList;
    int undoIndex = 0;
    int64_t countedUndoBytes = 0;

    int32_t loopStartBar = 0, loopStartClock = 0, loopEndBar = 1, loopEndClock = 0;
    int16_t printPct = 85;
    int16_t zoomPct = 100;
    int16_t viewtype = 0;
    int16_t fontType = 0;
    int16_t scrollZoom = 100;
    int32_t shownPart = -1;
    int32_t background = 3, partBackground = 8;
    bool modified = false, modifiedSinceSave = false;
    int32_t zoomFit = 0;
    bool multiRests = true;
    int16_t minMulti = 3, maxMulti = 16;
    bool barsPerSystem = false, barsEvenly = false;
    int16_t minBarsPerSystem = 2, maxBarsPerSystem = 4;
    bool systemsPerPage = false;
    int16_t minSystemsPerPage = 2, maxSystemsPerPage = 9;
    int16_t version = 0, minVersion = 0, release = 0;
    bool filledRests = true;
    bool transposed = false;
    bool separations = false, rightJustifyTrackNames = false, wingedRepeats = false;
    bool leftEdge = true;
    bool doubleBarAtEnd = true;
    bool centerSingleNotes = false, showAsBooklet = false;
    uint8_t capoPos = 0, capoTextPos = 0;
    uint8_t playStyle = 0, playRepeats = 0;
    bool loweredAccidentals = false, showGroupNames = false, showGroupAbbr = false;
    int16_t multiRestPct = 90;
    bool showRulers = false, showVoiceColors = false;
    bool showMargins = true;
    bool showGrid = false;
    bool showInvisibles = false;
    juce::String extractPath, extractNames, printName;
    XmlTreePtr toolPanelState;
    int32_t nextTrackId = 0;
    int32_t counts[4] {};
    std::vector<TFontMapEntry> fontMap;
    FontStorageTable storedFonts;
    TFontDesc fontSets[3][kFontsPerSet]{};
    EngraverSettings engraver{};
    TNoteSpacing noteSpacing{};
    TPaper paper;
    TChordOptions chords;
    TTimeCodeOptions timeCode;
    THollywoodLines hollywoodLines;
    THeaderItem headerItems[4];
    TPartTitleItem partTitle;
    std::vector<TGroupName> groupNames;
};

// Lengths of the laid-out score (page units, already at the score size) in drawing units
// of the score s, else at zoom 100; on paper when printing.
float PageToView (const CScore* s, float v, bool printing = false);
// The engraver settings of the document s; the default table without one.
inline const EngraverSettings& EngraverOf (const CScore* s)
{
    return s != nullptr ? s->GetEngraver() : DefaultEngraverSettings();
}

} // namespace kantorel
