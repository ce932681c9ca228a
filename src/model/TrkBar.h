#pragma once
// A cell: the items of one track in one measure, in a packed buffer of their own, with
// the indices and flags that tie the buffer into the score grid and the "TrkBar"
// element. The cell owns its buffer; copying a cell copies the buffer.

#include "items/ItemTypes.h"
#include "model/ArrayItem.h"
#include "model/Owned.h"
#include "model/Bar.h"
#include "items/StaffVoice.h"
#include "items/ScorePos.h"
#include "util/Xml.h"

#include "items/ItemContext.h"

#include <functional>
#include <vector>

namespace kantorel
{
class CArtist;
class CBar;
class CLine;
class CPage;
class CStaff;
class CTrack;
struct CRawNote;
struct CRawHead;
struct CSlur;
struct TNoteHead;

// A note event from recording or a MIDI file, as a cell takes it.
struct TRecordedNote
{
    int32_t track = 0;
    int32_t bar = 0;
    int32_t clock = 0;
    int32_t startTime = 0;
    int32_t length = 0;
    uint8_t flags = 0;
    uint8_t pitch = 60;
    uint8_t onVelocity = 64;
    uint8_t offVelocity = 64;
    uint8_t voice = 0;
};

class CTrkBar : public CArrayItem
{
public:
    static constexpr int kType = ItemType::kTrkBar;
    static constexpr int kSize = 80;
    static constexpr int kAllStaves = -32767;

    CTrkBar() : CArrayItem (kType, kSize) {}

    // Gives the cell an empty buffer (the end marker only) and its score.
    bool Init (CScore* score);
    bool AssignTo (CTrkBar& target) const { return AssignKeepingPlace (*this, target); }
    // Releases the item buffer (the cell then has none).
    void FreeOwned() { items.Free(); }

    CItemBuffer& Items() { return items; }
    const CItemBuffer& Items() const { return items; }
    bool HasBuffer() const { return items.HasBuffer(); }
    int64_t GetDataSize() const { return items.Length(); }
    // Live records (deleted ones and the end marker not counted).
    int CountItems() const;
    CBarItem* GetFirstItem() { return items.First(); }
    CBarItem* DuplicateItem (CBarItem* item) { return items.DuplicateItem (item); }
    CBarItem* InsertGapAtClock (int clock, int bytes) { return items.InsertAtClock (clock, bytes); }

    // Lifecycle of the contents.
    // Copies the buffer and the cell's own values (indices, selection, ossias) into the
    // target; false when memory runs out (the target keeps its buffer then).
    bool CopyTo (CTrkBar& target) const;
    // Copies only the buffer; a cell without one copies nothing.
    bool CopyItemsTo (CTrkBar& target) const;
    // Exchanges the buffers of two cells.
    void SwapItems (CTrkBar& other) { std::swap (items, other.items); }
    // Hands the buffer to the caller; the cell then has none.
    CItemStore TakeItems() { return std::move (items); }
    void PutItems (CItemStore&& store) { items = std::move (store); }
    void MarkAllDeleted();
    // The part-alteration id of an item: its own, else the smallest of 1..15 that no
    // live item of its type code carries (any type for code 0), stored in it; -1 when
    // all fifteen are taken.
    int AssignAlterId (CBarItem& item);
    bool IsFirstInSystem() const;

    // Edits. Every pointer into the buffer is invalid after any of them.
    // Inserts a copy before the first live record whose clock is not below the item's.
    CBarItem* AddItem (const CBarItem& item);
    // A fresh record of the type at the clock (null for types without a fixed size).
    CBarItem* NewItem (int type, int clock);
    // Removes deleted records and brings every record to its computed size.
    void Compact();
    // Orders every record by clock, equal clocks by ItemSortsAfter.
    void SortItems();
    // The live items in slot order (MIDI data events left out); returns their number.
    int GetSortedItems (std::vector<CBarItem*>& list);
    // Grace notes before one principal note sound one after another before it.
    static void SpreadGraceNotes (CBarItem* const* graces, int count, int principalOffset);

    // Iterators: a null cursor starts before the first record; each call moves the
    // cursor to the next live record that passes and answers true; at the end marker
    // (or the end of the bytes) it answers false, leaving the cursor on the marker.
    bool NextItem (CBarItem*& cursor, TStaffVoice filter);
    bool NextItemOfType (CBarItem*& cursor, int type, TStaffVoice filter);
    bool NextItemOfTypeAnyVoice (CBarItem*& cursor, int type);
    bool NextNote (CBarItem*& cursor, TStaffVoice filter);
    bool NextNoteOrRest (CBarItem*& cursor, TStaffVoice filter);
    bool NextNoteAnyVoice (CBarItem*& cursor);
    bool NextNoteOrRestAnyVoice (CBarItem*& cursor);
    bool NextNoteOrRawNoteAnyVoice (CBarItem*& cursor);
    bool NextRawNote (CBarItem*& cursor, TStaffVoice filter);
    bool NextRawNoteAnyVoice (CBarItem*& cursor);
    bool NextNoteOrRawNote (CBarItem*& cursor, TStaffVoice filter);
    bool NextNoteRestOrRawNote (CBarItem*& cursor, TStaffVoice filter);

    // Searches in this cell.
    CBarItem* FindItemAt (TStaffVoice filter, int clock, int type, int verse);
    CBarItem* FindItemNearSlot (TStaffVoice filter, int slot, int tolerance, int type);
    CBarItem* FindNearestNote (TStaffVoice filter, int slot, bool notesOnly);
    CBarItem* FindNoteOrRestAtClock (TStaffVoice filter, int clock, bool grace);
    CBarItem* NextNoteAfterItem (const CBarItem& item);
    // Searches that continue into the track's other cells when cellOut is given (it
    // receives the index of the cell searched last).
    CBarItem* FindNextNoteAfter (TStaffVoice filter, int slot, int* cellOut = nullptr);
    CBarItem* FindPrevNote (TStaffVoice filter, int slot, int* cellOut = nullptr);
    CBarItem* FindPrevItemOfType (TStaffVoice filter, int slot, int type, int* cellOut = nullptr);
    CBarItem* FindNextOfSameType (const CBarItem& item, int* cellOut);
    // Partner searches. The result may stand in another cell of the track; cellOut, when
    // given, receives that cell (it is left alone when nothing is found).
    CBarItem* FindSlurFrom (const CBarItem& note, CTrkBar** cellOut = nullptr);
    CBarItem* FindSlurTo (const CBarItem& note, CTrkBar** cellOut = nullptr);
    CBarItem* FindTieFrom (const CBarItem& note, int head, bool loose = false, CTrkBar** cellOut = nullptr);
    CBarItem* FindTieTo (const CBarItem& note, int head, CTrkBar** cellOut = nullptr);
    CBarItem* FindStartNote (const CBarItem& spanner, CTrkBar** cellOut = nullptr);
    CBarItem* FindEndNote (const CBarItem& spanner, CTrkBar** cellOut = nullptr);
    // The notes and rests of the spanner's staff and voice from its start slot to its end
    // slot, both included.
    int CollectNotesInSpan (const CBarItem& spanner, std::vector<CBarItem*>& out);

    // Further searches (PartnerSearch.cpp), with cellOut as above. Head -32767 matches
    // any head's position.
    CBarItem* FindNearestLyric (TStaffVoice filter, int slot, int verse);
    // The first note or rest (notes only when asked) of the pair's staff, exactly, whose
    // slot lies in [slot - tolerance / 2, slot + 2 * tolerance]; a note drawn one head to
    // the right also counts one staff space further right (HitTesting.cpp).
    CBarItem* FindNoteNearSlot (TStaffVoice pair, int slot, int tolerance, bool notesOnly);
    // Hit-tests one of the cell's items at a point (drawing units) in the cell's drawing
    // and item context: whether the point lies on the item, the head or point it reported
    // to the context, and what its hit test returned (the part a drag of it starts from).
    struct TItemHit
    {
        bool met = false;
        THitResult part;
        THit hit;
    };
    TItemHit HitTestItem (CBarItem& item, juce::Point<int> p);
    CBarItem* FindGlissandoFrom (const CBarItem& note, int head, CTrkBar** cellOut = nullptr);
    CBarItem* FindGlissandoTo (const CBarItem& note, int head, CTrkBar** cellOut = nullptr);
    CBarItem* FindBendFrom (const CBarItem& note, int head, CTrkBar** cellOut = nullptr);
    CBarItem* FindBendTo (const CBarItem& note, int head, CTrkBar** cellOut = nullptr);
    // Bends of the slide kind only.
    CBarItem* FindSlideFrom (const CBarItem& note, int head, CTrkBar** cellOut = nullptr);
    CBarItem* FindSlideTo (const CBarItem& note, int head, CTrkBar** cellOut = nullptr);
    // The beam over the note (searched back for a beam carried over from earlier cells).
    CBarItem* FindBeam (const CBarItem& note, CTrkBar** cellOut = nullptr);
    // The beam of the note's staff and voice that starts at its clock and slot (none for a
    // note whose beam comes from an earlier measure), or that ends at its slot.
    CBarItem* FindBeamStartingAt (const CBarItem& note);
    CBarItem* FindBeamEndingAt (const CBarItem& note);
    // A live picture item with the image id stands in the cell.
    bool ContainsImage (int id) const;
    // The first tuplet of the note's staff and voice whose clock range holds its clock.
    CBarItem* FindTuplet (const CBarItem& note, CTrkBar** cellOut = nullptr);
    // The note or lyric that the next (previous) syllable of the verse goes to, from the
    // slot on; with cellOut the search continues into the track's other cells.
    CBarItem* FindNextLyricTarget (TStaffVoice filter, int slot, int verse, int* cellOut, bool skipTied);
    CBarItem* FindPrevLyricTarget (TStaffVoice filter, int slot, int verse, int* cellOut, bool skipTied);
    // The chain of items of one kind attached to a note (8 enclosing tuplets, innermost
    // first; 0/4 a bend ending at it, 1/5 a bend starting at it, 0/2 a slur ending at it,
    // 1/3 a slur starting at it, 9 its beam), each with the cell it stands in.
    struct TAttached
    {
        CBarItem* item = nullptr;
        CTrkBar* cell = nullptr;
    };
    int CollectAttached (const CBarItem& note, std::vector<TAttached>& out, int kind);
    // Searching back: the item of the type and the note's staff and voice whose end
    // slot is the note's slot.
    CBarItem* FindItemEndingAtNote (const CBarItem& note, int type, CTrkBar** cellOut = nullptr);
    // Notes through their links (NoteLinks.cpp); cellOut, when given, receives the cell of
    // the note found.
    // The shown note or rest of the filter after (before) the slot, else the first of the
    // next cell (the last of the previous one, only when out is given); out receives the
    // cell of the result.
    CBarItem* FindNoteAtSlot (TStaffVoice filter, int slot, CTrkBar** out, bool forward);
    // The item of the type (-1: any note-bound item, hairpin or slur) of the note's staff
    // and voice at its slot in this cell.
    CBarItem* FindItemAtNote (const CBarItem& note, int type);
    // The ties leaving the note (NoteTies.cpp): each head with its tie-out flag lays out
    // the tie found at it (re-deciding its side from the voice's stem setting when asked);
    // the flags are set again from the ties present (true when any is); a head's tie out
    // or in is deleted with the flag at its other end (false when there was none).
    void LayoutTies (CRawNote& note, bool redecide);
    bool RelinkTiesOut (CRawNote& note);
    bool RemoveTieOut (CRawNote& note, int head);
    bool RemoveTieIn (CRawNote& note, int head);
    // The note that the tie from (to) the head leads to; head receives its head index.
    // A tie that ends beyond the track's last cell is cut to end there.
    CBarItem* FindTiedNextNote (const CBarItem& note, int& head, CTrkBar** cellOut = nullptr);
    CBarItem* FindTiedPrevNote (const CBarItem& note, int& head, CTrkBar** cellOut = nullptr);
    // The note at the end (start) of a tie, glissando, slide or other note-bound item of
    // this cell: ties, glissandi and slides need a head at the end's position and staff
    // with the matching in (out) flag. Toward the end the item's measure offset is cut
    // so that the cell exists; toward the start this cell and the one before are searched.
    CBarItem* FindLinkedNote (const CBarItem& item, int& head, bool towardStart, CTrkBar** cellOut = nullptr);
    // Adds the slurs of the note's staff and voice that pass over it (from this cell, else
    // from the nearest of the 16 cells before that has slurs), each once, while the list
    // holds fewer than capacity; true when any passes over it.
    bool CollectSlursOverNote (const CBarItem& note, std::vector<TAttached>& list, size_t capacity = 1204);
    // From this cell on: the first lyric of the verse and filter after the slot, with its
    // left x in drawing units (systems passed on the way counted as lying side by side),
    // the number of notes met before it and the cell it stands in; null past the track's
    // end.
    CBarItem* FindLyricX (TStaffVoice filter, int slot, int verse, int& x, int& count, CTrkBar** cellOut);
    // Appends the notes and rests under one level of the beam (its staff, voice and grace
    // kind, from its start slot in its first measure to its end slot in its last);
    // returns the list's length.
    int CollectBeamLevelNotes (const CBarItem& beam, int level, std::vector<CBarItem*>& out);
    // Contents after loading and bulk edits (CellEntry.cpp).
    // Brings every item to its computed size, deletes notes without heads and cuts
    // hairpins that would end beyond the last measure.
    void NormalizeItems();
    // The layout step of the items under the cell's item context: each stores what its
    // drawing derives (an extender's reach, a measured box, an end pulled back), and a
    // scale below a quarter is raised to a quarter, too small to see or hit otherwise.
    void LayOutItems();
    // Every live item asks for its area to be repainted.
    void InvalidateItems();
    // A raw note for a recorded note event; false when it could not be made.
    bool AddRawNoteFromEvent (const TRecordedNote& event);
    // Enters a note or rest record at its clock, moving it into later measures when its
    // clock lies beyond this one and splitting it, tied for notes, at every barline it
    // crosses. False when a part could not be placed (past the track's last measure).
    bool AddNoteSplitAtBarline (const CBarItem& record);
    // On a grand-staff track, moves raw notes to the lower staff: mode 0 those below the
    // split pitch, unless a note lies more than an octave and a second above a note it
    // sounds with and not further below another (a wide chord's upper notes stay up);
    // mode 1 every raw note. Moved heads take the lower staff's clef and key. Other
    // tracks' cells are left alone.
    void SplitGrandStaff (int mode, int splitPitch);
    // The written duration of a length: the index of the longest table value not above
    // it (7 when none is) and 0 to 2 dots.
    static void WrittenDuration (int length, int& index, int& dots);
    // Fills the gaps of a voice with rests (CellEntry.cpp): rests at or after fromClock are
    // replaced; with recalc the clocks (and, with automatic spacing, the slots) follow.
    // False when a gap could not be filled.
    bool FillWithRests (TStaffVoice pair, int fromClock, bool hideBefore, bool recalc);
    // The gaps of a voice, at most maxGaps: their start and end clocks; rests at or after
    // fromClock are deleted so that their room joins the gaps.
    int FindRestGaps (TStaffVoice pair, int* starts, int* ends, int maxGaps, int fromClock);
    // Writes the rests of one gap; false when the cell has no room.
    bool FillGapWithRests (TStaffVoice pair, int start, int end, bool hideBefore);
    // ---- Note and rest entry (CellNoteEntry.cpp). Each enters at the position the entry
    // task filled (its slot, clock, staff position, voice, duration index and entry
    // settings) and the note-entry state; false when the buffer refused a record (the
    // running task rolls back) or the entry met a note whose tuplet state differs (the
    // alert sounds). With the advance preference the position moves past the entry.
    bool EnterNote (TScorePos& pos, bool select);
    bool EnterRest (TScorePos& pos, bool select);
    // A head more for a note at the position; null when the chord is at its head limit
    // or the buffer is full.
    CBarItem* AddChordHead (CBarItem& note, TScorePos& pos, bool select);
    // The new note (or rest) of an entry, in place of the existing note or rest when given.
    CBarItem* PlaceNewNote (CBarItem* existing, TScorePos& pos, bool select, bool rest = false);
    // The note and the following notes of its pair that end within span become rests;
    // the first rest.
    CBarItem* NotesToRests (CBarItem& note, double span);
    // Creates (or extends) the tuplet of a tuplet entry; false when it cannot be made.
    bool MakeEntryTuplet (TScorePos& pos, CBarItem* tuplet, int n, int m);
    // Grows a note by n heads (copies of heads, or zeroed), its marks moved behind them;
    // the moved note, null at the head limit or when the buffer is full.
    CBarItem* AddHeadSlots (CBarItem* note, const TNoteHead* heads, int n);
    // Stores a ready-made note (pen and paste) lasting length clocks: it joins the chord
    // of its clock that lasts as long, else goes into the voice of the rest that holds it
    // or the first free voice (voice -1: any); heads spelled for the key at its slot and
    // tied on when it lasts longer than its value. The stored note, null when the buffer
    // refused it.
    CBarItem* MergeNote (const CBarItem& note, int length, int voice);
    // The clock of a slot on the measure's beat chart, on the nearest grid point.
    int EntryClockOfSlot (int slot);
    // A tuplet over the notes and rests of its pair from startSlot to endSlot.
    struct TTupletParams
    {
        int top = 3, bottom = 2;
        int voice = 0, staff = 0;
        int clock = 0, startSlot = 0, endSlot = 0;
    };
    CBarItem* AddTuplet (const TTupletParams& params);

    // ---- Voices of the cell (CellVoices.cpp)
    // Rebuilds the used-voice flags from the live notes and rests; the number of voices.
    int CountUsedVoices();
    // A used-voice flag other than the pair's voice is set.
    bool UsesOtherVoice (TStaffVoice pair) const;
    struct TVoiceRange
    {
        int32_t count = 0, highest = 0, lowest = 0, middle = 0;
    };
    struct TVoiceRanges
    {
        int16_t found = 0;
        TVoiceRange voices[8]{};
    };
    // The extent of each voice of the staff (-1 every staff) in staff positions, with
    // the mean middle of its notes; the number of voices found, at least 1.
    int GetVoiceRanges (int staff, TVoiceRanges& ranges, bool notesOnly);
    // Stems of voices sharing the staff: the track's directions (fromTrack), else the
    // highest voice up and the lowest down; rests then make way.
    void SetStemDirections (int staff, bool fromTrack);
    // Vertical collision avoidance of symbols (CellRepel.cpp), only with the repel switch
    // on and outside the scroll view. From the first of the preceding cells still marked
    // for it (workByte) up to this one, each cell is saved by the document's running task,
    // each symbol's own repel offset is cleared and the symbol moved clear of the notes,
    // rests and beams; then, when asked and a symbol moved, the page spaces its staves
    // again. True when a symbol moved.
    bool RepelItems (bool spaceStaves = true);
    // Moves one symbol up or down a quarter space at a time until it clears the notes and
    // rests of its cell and of the cells it spans (at most 16 moves per obstacle) and the
    // beam over a note it meets (at most 256 moves); a symbol over the staff's middle
    // moves up, one below it down. A dynamic at a note's slot keeps whether that note's
    // stem points down (its unshifted byte). Symbols and chord frames, which have no
    // repel offset, move their own offset.
    void RepelItem (CBarItem& item);
    // A moved item of the type makes its cell repel its symbols (with the repel switch on).
    static bool RepelsAfterMoving (int type);
    // Beams the voice of the filter's staff over the whole measure again.
    void Rebeam (TStaffVoice filter, int voice);
    // Lifts or lowers a rest out of the other voice's way; stores and returns the offset.
    int OffsetRestForVoices (CBarItem& rest);
    // Partner links.
    // Notes lose tuplet ratios no tuplet covers; changed tuplets take the notes of their
    // span again (confined to this cell), or stay deleted without any.
    void UpdateTuplets (TStaffVoice filter, int mode);
    // Tuplets inside tuplets: each enclosing tuplet of the filter's pairs passes outside
    // the tuplets it holds on its side (innermost first). True when one moved.
    bool StackNestedTuplets (TStaffVoice filter);
    // No note of the pair overlaps the clock range (a note exactly on it fits).
    bool IsRangeFree (TStaffVoice pair, int start, int length);
    // Beams of beamed notes are marked changed and every spanner finds its start note
    // again (in this cell or the one before); then the changed items are rebuilt.
    void RefreshLinkedItems();
    // Erases the notes and rests of the filter in the clock range, from this cell on into
    // the following ones, with their ties; saveCell is asked to keep each cell it changes
    // beyond this one. The number erased.
    int EraseNotesInRange (const std::function<bool (int bar)>& saveCell, int start, int length, TStaffVoice filter);
    // The hairpin's start and end levels from the dynamics and hairpins of its pair
    // before and after it.
    void FitHairpinLevels (struct CHairpin& hairpin);
    // Every spanner of the cell takes the note or rest at its start slot here and the one
    // at its end slot in the cell of its end (same staff and voice, exactly on the slot) as
    // its ends: their staff positions and staves (a head at the old position is kept). The
    // number of spanners whose both ends were found.
    int ReattachSpanners();
    // After an accidental changed: the heads' accidentals of the cell follow, and the
    // notes of the filter from the slot on are laid out again. The number laid out.
    int RefreshNotesFromSlot (TStaffVoice filter, int slot);
    // A note of the spanner's pair under it points its stem down.
    bool SpanHasStemDown (const CBarItem& spanner);
    // Clears the link flags of a note or rest whose partner is gone (bend and slur ends,
    // beam, tuplet).
    void ValidateNoteLinks (CBarItem& note);
    // Gives every note and rest the running time of its voice and the items between
    // notes the time of their slot; keeps the measure's actual length and the start
    // clocks of the measures current. 0 when every voice fills the measure, else the
    // end of the first voice that does not minus the measure length (with its track
    // and staff * 8 + voice key).
    int RecalcClocks (int* trackOut = nullptr, int* voiceOut = nullptr);
    // Rebuilds what edits flagged as changed: beams are fitted to their notes again
    // (beamMode: bit 0 places them, bit 1 lets them turn stems), slurs get their notes'
    // flags and are placed between them, notes whose beam is gone lose the beam flag,
    // changed tuplets are taken as they are. Returns the clock check when a tuplet changed.
    int UpdateChangedItems (int beamMode = 0);
    // Gives a slur of this cell's the slur flags of its notes and places it between them,
    // clear of the notes in between.
    void PlaceSlur (CSlur& slur);
    // Fits every beam marked changed to its notes again (automatic-beaming mode beamMode),
    // first the changed beams of earlier measures that run over this cell's notes. The
    // task being built saves every cell a refitted beam spans.
    void RefitChangedBeams (int beamMode);
    // The notes of the later measures whose beam from this or an earlier measure is gone
    // lose its flags (their cells saved by the task being built).
    void ReleaseCarriedNotes();
    // The rhythm check alone, changing nothing: the end of the first voice whose notes
    // and rests do not fill the measure minus the measure length, 0 when all fill it.
    int CheckRhythm() const;

    // The clock of a slot in a voice: the end of the note or rest before it (0 before
    // the first); in a voice without notes the slot's clock on the beat chart, on a beat.
    int SlotToClock (TStaffVoice pair, int slot);
    // Start and end clock of a spanner relative to this cell's measure.
    void GetSpanClocks (const CBarItem& spanner, int& start, int& end);
    // The clock at x (drawing units) from the notes and rests of every staff around it;
    // left of the slot area 0 in the first measure, else a negative value (x lies in the
    // measure before).
    int XToClock (int x);
    // A place in the track: measure index and clock.
    struct TBarClock
    {
        int bar = 0;
        int clock = 0;
    };
    // Clocks from the start of the first note of the head's tie chain to the end of its
    // last note; start and end receive where the chain begins and ends.
    int GetTiedChainSpan (const CBarItem& note, int head, TBarClock& start, TBarClock& end);
    // Clocks from the head's attack to the end of the last head tied to it (written
    // durations with useDuration, else sounding lengths).
    int GetTiedLength (const CBarItem& note, int head, bool useDuration);
    // Clocks from the note's clock to the end of the last note of its staff and voice in
    // the first measure from its own on that holds notes after it.
    int GetLastNoteEnd (const CBarItem& note, int head, bool useDuration);
    // Clocks from the head's attack to the next attack of its voice (heads within 15
    // clocks of it do not count); the note's duration when the track ends first.
    int GetTimeToNextNote (const CBarItem& note, int head);
    // The shift of the ottava of the item's staff and voice that covers this measure, 0
    // when none does.
    int GetOttavaAt (const CBarItem& item);
    // Moves the ottava's vertical offset on each system it crosses clear of the notes it
    // spans (below them for an ottava down, above otherwise).
    void FitSpannerOffsets (CBarItem& spanner);

    // Spacing and slots.
    // Raises the room of the measure's columns for this cell's notes, rests, graces and
    // clefs.
    void AddSpacingNeeds (struct TSpacingColumn* columns, int count);
    void CalcNoteSpace (const CBarItem& note, const CBarItem* previous, struct TSpacingColumn& column, bool firstColumn);
    // Gives the items whose clock lies in [from, to] their slots from their clocks; the
    // ties, slurs and tuplets that join notes follow the notes' new slots.
    void AssignSlots (int from, int to);

    // The cell of this track `delta` measures away, or null outside the track.
    CTrkBar* Neighbour (int delta) const;

    // Place in the score (index -1: the document's current measure; track -1: its
    // current track); null outside the arrays.
    CBar* GetBar() const;
    CTrack* GetTrack() const;
    CLine* GetLine() const;
    CStaff* GetStaff() const;
    int GetBarLength() const;
    int GetBeatLength() const;
    int GetActualLength() const;
    bool IsAnyStaffSelected() const;
    void SetStaffSelected (int staff, uint8_t value);
    // Draws the cell's items through the renderer with the view's options (printing,
    // selection and voice colours; the screen's without a view) (CellDrawing.cpp).
    void Draw (CArtist& artist, const TDrawContext& view = {});

    // Clefs, keys and accidentals (CellAccidentals.cpp). Sub-staff 3 means 0 and 5 the
    // staff's last one; clef and key indices from the score are held to their tables.
    // The clef and key in effect at a slot of a sub-staff: from the staff at the system
    // start through the clefs and key signatures of the system's cells up to the slot.
    // Returns the slot of the first clef or key signature beyond it, else the cell index.
    int GetClefKeyAtClock (int slot, int part, int& clef, int& key, struct CKeySig** keySig = nullptr);
    // Gives every head of the cell the accidental that its pitch, the clef, the key and the
    // earlier heads of the measure call for (staff positions stay).
    void RecalcAccidentals();
    // Puts a key signature at the start of the cell and carries the key change through
    // the cells up to lastBar (a courtesy signature changes nothing after it). False
    // when the record could not be made.
    bool SetKeySignature (int firstSlot, int lastBar, int key, int extra, bool beforeBar, int cancelType,
                          bool warning, bool courtesy, int colour);
    // Respells the heads of this cell and the following ones up to lastBar for a key
    // change, removing the key signatures it passes; returns the last cell's index.
    int RespellForKey (int lastBar, int newKey, int oldKey, int extra);
    // Moves the heads of a sub-staff after the clef at the slot changed from previousClef,
    // up to the next clef of that sub-staff.
    void ApplyClefChange (int slot, int part, int previousClef);

    // ---- drawing geometry (CellDrawing.cpp), drawing units of the system's page
    // The cell's rectangle: the measure's width over the whole staff.
    juce::Rectangle<int> GetBounds() const;
    // One sub-staff (layer) of the cell; layer -1 or kAllStaves spans the whole staff.
    juce::Rectangle<int> GetStaffRect (int layer) const;
    // The rectangle around one staff row of the cell, for hit tests.
    juce::Rectangle<int> GetRowRect (int row) const;

    // Appends a "TrkBar" child with "Items" to the parent; the ossia values are written
    // as "ossiaAbove" and "ossiaBelow" when not zero.
    void WriteXml (XmlOut& parent) const;
    // Reads a "TrkBar" element into a cell that holds an empty buffer. Only item
    // elements whose type code belongs in a cell and whose record fits are taken; the
    // result names the refused ones. Both spellings of the ossia attributes are read.
    juce::Result ReadXml (const XmlNode& element);
    // Older files fill cells through their item reader; the element reader reads nothing.
    void ReadLegacy (CScore&, CChunkReader&) {}
    void ReadLegacyItems (CScore* document, CChunkReader& reader); // a "BDAT" chunk (LegacyCellItems.cpp)

    uint8_t staffSelected[4]{};
    int32_t carried0 = 0;
    uint8_t usedVoices[8]{};
    uint8_t workByte = 0;
    uint8_t carried1 = 0;
    int32_t carried2 = 0;
    int16_t carried3 = 0;
    uint8_t carried4 = 0;
    int32_t keyInForce = 0;
    int32_t track = 0;
    int32_t ossiaAbove = 0;
    int32_t ossiaBelow = 0;
    const void* overlay = nullptr; // not owned
    CScore* score = nullptr;       // not owned

private:
    bool EnterEntry (TScorePos& pos, bool select, bool rest);
    CItemStore items; // owned; copied with the cell
};

class CTrkBarArray : public CArray<CTrkBar>
{
};

// The tie-break of two neighbouring records of one clock (a first in the buffer): true
// when a must stand behind b. Clefs, key signatures and ottavas first; the dynamic
// before its hairpin; the shorter of two tuplets first; notes, rests and raw notes
// last, simultaneous notes by their attack.
bool ItemSortsAfter (const CBarItem& a, const CBarItem& b);
// The slot order of items: negative when a comes first.
int CompareItemsBySlot (const CBarItem& a, const CBarItem& b);

// ---- cell drawing (CellDrawing.cpp)
// The drawing-unit edges and slot area of a measure in its system (page margin and
// zoom of the measure's score, as the staves of that system use them).
int GetBarLeftX (const CBar& bar);
int GetBarRightX (const CBar& bar);
// A repeat or final barline takes room by the staff's space: the given staff's, else that
// of the first visible staff of the measure's system. Drawing and hit tests both use it.
CBar::TSlotArea GetBarSlotArea (const CBar& bar, const CStaff* staff = nullptr);
int BarSlotToX (CBar& bar, int slot, const CStaff* staff = nullptr);
// The right edge of a system in drawing units.
int GetSystemRightEdge (const CScore& score, const CLine& line);
// x of a slot (1024: the right edge) barOffset measures after the measure, plus an offset
// in hundredths of a staff space of the given size, in the coordinates of the measure's
// system: later systems count as laid end to end after it. Slots are placed on the
// track's staff of each measure's system.
int GetSpanEndX (CBar& bar, int track, int barOffset, int slot, int offset, int space);
// The middle between the left and right edge of a measure.
int GetBarCenterX (const CBar& bar);

// An item kept for drawing after every cell of the page (texts and graphics lie on top).
struct TDeferredItem
{
    CBarItem* item = nullptr; // into the cell's buffer: valid until that buffer changes
    CTrkBar* cell = nullptr;
};

// Process-wide state of one drawing pass over pages, measures and cells; the page and
// view code set the modes, the cells read them. Message thread only.
struct ScoreDrawingState
{
    bool exporting = false;       // a page image is exported
    bool preview = false;         // a preview is drawn (no tints or cursor)
    bool midiDataEditing = false; // the MIDI-data view mode
    bool multiRestDrawn = false;  // a cell drew a multi-measure rest showing its range
    int transportState = 0;       // 2 while recording
    bool clockRunning = false;    // the playback clock runs (no insertion cursor)
    int recordStartBar = 0;       // first measure of the running recording
    int tapeStartBar = 0, tapeEndBar = 0x7fffffff; // the tape deck's measure range
    // Texts and graphics that met the repaint area, drained by the page drawing.
    std::vector<TDeferredItem> deferred;

    // Appends to the deferred list; a full list grows to (n + (n + 1) / 2 + 9) entries
    // rounded down to a multiple of 8.
    void Defer (CBarItem* item, CTrkBar* cell);
    void Reset();
};
ScoreDrawingState& ScoreDrawing();
// Draws the deferred items, each in its cell's item context with the view's options, and
// empties the list.
void DrawDeferredItems (CArtist& artist, const TDrawContext& view = {});

// Older score files spelled the ossia attributes "Ossia Above" and "Ossia Below", which
// no XML parser accepts. Replaces them in the raw text of a score file before parsing.
juce::String FixOssiaAttributeNames (const juce::String& xmlText);
// Repels the symbols of every cell of the range (RepelItems) and spaces the staves of
// each page where a symbol moved once, after all cells.
void RepelItemsInRange (CScore& score, int firstTrack, int lastTrack, int firstBar, int lastBar);
// The same in place over bytes; returns the new size.
size_t FixOssiaAttributeNames (char* text, size_t size);
} // namespace kantorel
