#pragma once
// What an item asks of the staff, measure, system and document it stands in while it
// lays out, draws and hit-tests. The cell (or page) builds one context from its own
// objects and passes it to every item operation it runs; items read the document's
// values through it, never from copies. Every operation has the least
// behaviour as its default (one five-line staff at the origin, one measure of 1024
// units, no partners), which is what an item sees outside any cell.

#include "settings/FontDesc.h"
#include "items/ChordSuffixTable.h"
#include "items/DrawContext.h"
#include "settings/EngraverSettings.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace kantorel
{
class CArtist;
struct CBarItem;
struct CKeySig;
struct TPlayback;

// What a partner search found: the item and how many measures after the asking cell's
// it stands.
struct TFoundItem
{
    CBarItem* item = nullptr;
    int barOffset = 0;
};

// A note found after an item on its staff and voice: its x, how many measures later it
// lies and whether it lies on a later system.
struct TNoteAt
{
    int x = 0;
    int barDistance = 0;
    bool otherSystem = false;
};

// What a key signature hands to the staff's key-signature drawing.
struct TKeySigDrawCall
{
    int barLeftX = 0;
    int x = 0;
    int key = 0;
    int prevKey = 0;
    int clef = 0;
    int cancelType = 0;
    int placement = 2; // 1 before the barline, 2 after it
    bool beforeBar = false;
    int part = 0; // part of the staff (0..2)
    CArtist* artist = nullptr; // the renderer the key signature draws through
};

// The part of an item a hit test met: the handle or segment, a head or point index and
// the kind of element. The caller that installed the context reads it after the test.
struct THitResult
{
    int part = 0;
    int index = 0;
    int kind = 0;
};

// The chord-symbol options of a score ("Chords") as chord symbols and guitar frames use
// them.
struct TScoreChordSettings
{
    TChordSpelling spelling;
    bool replaceOmit = false;
    std::array<int, 5> partSizes{90, 90, 90, 90, 90}; // general, minor, digits, add/sus, dim/aug
    std::array<int16_t, 5> raise{};                   // raise flags of categories 0..4
    bool parenAtSpace = false;
    bool parenAddSus = false;
    bool parenAlterations = false;
    int displayStyle = 0;
    bool showDiagrams = false;
    bool stackedBass = false;
    bool barreAsLine = false;
    bool largeChords = false;
    int chordFontChoice = 0;
    juce::String chordFontName{"Times New Roman"};
    int chordFontSize = 12;
    int chordFontStyle = 0;
};

// One picture of a document's image store; picture items refer to it by its id.
struct TImageEntry
{
    juce::Image image;
    int16_t uniqueId = 0;
};

class CItemContext
{
public:
    // ---- the staff (drawing units)

    // Staff positions are half spaces, up positive; offsets and sizes in hundredths of a
    // staff space.
    virtual int GetSpaceSize() const { return 8; }
    virtual int StaffPosToY (int staffPos, int part = 0) const
    {
        return GetStaffMiddleY() + part * GetStaffDistance() - staffPos * GetSpaceSize() / 2;
    }
    // Hundredths of a staff space to drawing units.
    virtual int ToUnits (int hundredths) const { return (hundredths * GetSpaceSize() + 49) / 100; }
    // The staff's space before it is rounded down to whole drawing units: what places texts
    // whose fonts scale without rounding (verse lines) several spaces away keep to.
    virtual float GetExactSpaceSize() const { return (float) GetSpaceSize(); }
    // Drawing units back to hundredths of a staff space (rounded).
    int FromUnits (int units) const;
    // The offset (hundredths of a space) stepped by step until its drawn position on the
    // staff moves; a step of 0 leaves it.
    int StepVerticalOffset (int offset, int step) const;
    // y of a vertical offset (hundredths of a space, positive down) from the middle line
    // of the staff, or of a lower part of it, by the staff's own rule: a positive offset
    // on a staff of more than 6 units a space lies one unit lower.
    int OffsetToY (int offset, int part = 0) const
    {
        int v = ToUnits (offset);
        if (v > 0 && GetSpaceSize() > 6)
            ++v;
        return GetStaffMiddleY() + part * GetStaffDistance() + v;
    }
    // The staff position nearest a y on a part of the staff; what the y lies beyond that
    // position's y (hundredths of a space, positive down) goes to offset.
    virtual int SnapYToStaffPos (int y, int part, int16_t& offset) const;
    // The part of the staff whose base line (staff position 0) lies nearest a y.
    virtual int FindNearestStaffPart (int y) const;
    virtual int GetStaffMiddleY() const { return 0; }
    virtual int GetStaffTopY() const { return GetStaffMiddleY() - 2 * GetSpaceSize(); }
    virtual int GetStaffBottomY() const { return GetStaffMiddleY() + 2 * GetSpaceSize(); }
    // From the top line of one part of the staff to the next.
    virtual int GetStaffDistance() const { return 0; }
    virtual int GetStaffParts() const { return 1; }
    virtual int GetStaffType() const { return 0; } // 3 percussion, 4 tablature
    // Whether a tablature staff draws the rhythm of its notes (stems, flags, beams).
    virtual bool ShowsTabRhythms() const { return true; }
    // Whether a tablature staff draws its fret numbers without the box that clears the string.
    virtual bool TabNumbersTransparent() const { return false; }
    virtual int GetSlashSPos() const { return 0; } // staff position of rhythmic slash heads
    virtual int GetStaffLeftX() const { return 0; }
    virtual int GetStaffLines() const { return 5; }
    virtual bool ShowsKeySig() const { return true; }
    virtual float GetLineThickness() const { return 1.0f; }
    virtual float GetStemThickness() const { return 1.0f; }
    virtual float GetLedgerThickness() const { return 1.5f; }
    virtual float GetMusicSize() const { return 24.0f; } // music font size of the staff
    // The music font at the staff's size (dynamics are music-font glyphs).
    TFontDesc GetDynamicsFont() const;
    virtual int GetBlackHeadWidth() const { return 10; }
    virtual bool ShowsLedgerLines() const { return true; }
    virtual bool ShowsRestLedgerLines() const { return true; }
    // The staff's offset of a verse line ("lyricOffsets").
    virtual int GetLyricOffset (int /*verse*/) const { return 0; }
    virtual int GetClefKind() const { return 0; }
    virtual int GetLowerPart() const { return 0; }
    // Base offsets (hundredths of a space from the middle line) of the dynamics and
    // hairpin line and of the three chord-symbol rows.
    virtual int GetDynamicsLine() const { return 600; }
    virtual int GetHairpinLine() const { return 600; }
    virtual int GetChordRow (int row) const;
    virtual int GetCurrentKey() const { return 0; }
    // The track's stem setting of a voice: 0 automatic, 1 up, 2 down.
    virtual int GetStemSetting (int /*voice*/) const { return 0; }
    // Voices with notes on the staff, their mean head midpoints, and whether other voices
    // of the cell hold notes (raw notes take their stems from them).
    virtual int GetVoicesOnStaff() const { return 1; }
    virtual int GetVoiceMean (int /*voice*/) const { return 0; }
    virtual bool HasOtherVoicesInCell() const { return false; }

    // ---- the measure and its system (drawing units); slots 0..1023 span the slot area

    virtual int GetBarIndex() const { return 0; }
    virtual int GetBarCount() const { return 1; }
    // Clocks of the measure barOffset measures after this one.
    virtual int GetBarClocks (int /*barOffset*/ = 0) const { return 1920; }
    virtual int GetBeatClocks() const { return 480; }
    virtual int GetBarLeftX() const { return 0; }
    virtual int GetBarRightX() const { return 1024; }
    virtual int GetSignatureGap() const { return 0; }
    // The left edge of a clef that changes at the measure's start; -1 when none does.
    virtual int GetStartClefX() const { return -1; }
    // The system's header shows the clef that changes at the measure's start.
    virtual bool HeaderShowsStartClef() const { return false; }
    virtual int GetRightBarlineType() const { return 0; }
    virtual bool BarEndsSystem() const { return false; }
    virtual bool NextBarStartsMultiRest() const { return false; }
    // Measures of the multi-measure rest that starts here (1 otherwise).
    virtual int GetMultiBarAmount() const { return 1; }
    bool IsLastBarOfScore() const { return GetBarIndex() == GetBarCount() - 1; }
    virtual bool ShortensLastMultiRest() const { return false; }
    virtual int GetBarNumberItemOffset() const { return 0; }
    virtual bool IsFirstBarOfSystem() const { return false; }
    virtual bool IsFirstSystemOfPage() const { return true; }
    virtual int GetSystemFirstBarX() const { return 0; } // slot 0 of the system's first measure
    virtual int GetSystemRightX() const { return 1024; }
    // The system of its run an item that reaches into later systems draws on: 0 the one
    // it starts on, k the k-th following one.
    virtual int GetSystemPiece() const { return 0; }
    virtual int GetSystemMaxSpacing() const { return 0; } // page units
    virtual bool IsOnFirstVisibleStaff() const { return true; }
    virtual int GetSystemTopY() const { return GetStaffTopY(); }
    virtual int GetSystemBottomY() const { return GetStaffBottomY(); }
    virtual bool IsBeatChartEditing() const { return false; }
    virtual int SlotToX (int slot) const { return slot; }
    // The x of a slot of this measure with an offset in hundredths of a space.
    int SlotX (int slot, int offset) const { return SlotToXWithOffset (slot, offset); }
    virtual int SlotToXWithOffset (int slot, int offset) const
    {
        return SlotToX (slot) + (offset != 0 ? ToUnits (offset) : 0);
    }
    // The middle between the measure's left and right edge.
    virtual int GetBarCenterX() const { return (GetBarLeftX() + GetBarRightX()) / 2; }
    virtual int ClockToX (int clock) const { return clock * 1024 / 1920; }
    // x of a slot (1024: the right edge) barOffset measures later, plus an offset in
    // hundredths of a space, in the coordinates of the current measure's system.
    virtual int GetSpanEndX (int barOffset, int slot, int offset) const
    {
        return barOffset * 1024 + SlotToX (slot) + (offset != 0 ? ToUnits (offset) : 0);
    }
    // A span end of barOffset measures later at slot, held to the score's last measure:
    // an end beyond it stands at the end of that measure (slot 1023).
    void ClampSpanEnd (int& barOffset, int& slot) const
    {
        const int barsLeft = std::max (0, GetBarCount() - 1 - GetBarIndex());
        barOffset = std::max (0, barOffset);
        if (barOffset > barsLeft)
        {
            barOffset = barsLeft;
            slot = 1023;
        }
    }
    // Bar numbers: the counted number, the measure's own offsets, whether it holds a
    // bar-number item and the nearest earlier measure that does.
    virtual int GetCountedNumber() const { return 0; }
    virtual int GetBarNumberOffset() const { return 0; }
    virtual int GetBarNumberHOffset() const { return 0; }
    virtual int GetBarNumberVOffset() const { return 0; }
    virtual bool BarHoldsBarNumber() const { return true; }
    // Stores the measure's own bar-number offsets (a drag of its number moves them).
    virtual void SetBarNumberOffsets (int /*hOffset*/, int /*vOffset*/) const {}
    virtual int GetNearestBarNumberBar() const { return 0; }
    virtual juce::Rectangle<int> GetChordFrameArea() const { return {600, 600, 9000, 1440}; }
    virtual bool HasFreeFramePlacement() const { return false; }

    // ---- the document and its view

    virtual const EngraverSettings& GetEngraver() const;
    // The view's drawing state for the pass: zoom, printing, the page drawn, whether
    // hidden items show, the selection and highlight colours. Without a view of its own,
    // the screen's defaults.
    virtual const TDrawContext& GetDrawing() const;
    virtual bool ShowsBeatCharts() const { return false; }
    virtual bool HasSinglePulseChart() const { return false; }
    virtual int GetCurrentTool() const { return 0; } // 3 the clef tool
    // An extracted part is shown; a part score is being generated; part offsets are kept
    // out of the drawing.
    virtual bool IsShowingPart() const { return false; }
    virtual bool IsGeneratingPart() const { return false; }
    virtual bool SuppressesPartOffsets() const { return false; }
    bool PartOffsetsApply() const { return IsShowingPart() && !IsGeneratingPart(); }
    virtual int GetTrackCount() const { return 1; }
    virtual int GetFontType() const { return 0; } // 1 the Groove fonts
    virtual int16_t GetTextFamilyOfFontType() const { return 0; }
    // The default spacing weight of a meter index.
    virtual int DefaultSpacing (int /*meterIndex*/) const { return 200; }
    virtual TScoreChordSettings GetChordSettings() const { return {}; }
    virtual TFontDesc GetBarNumberFont() const { return {0, 10, 0, 0}; }
    virtual TFontDesc GetEndingFont() const { return {0, 12, 1, 0}; }
    virtual TFontDesc GetLyricFont() const { return {0, 10, 0, 0}; }
    // The font of the fret numbers of tablature notes.
    virtual TFontDesc GetTabFont() const { return {0, 10, 0, 0}; }
    virtual TFontDesc GetMultiRestFont() const { return {0, 14, 1, 0}; }
    // Width of a multi-measure rest without its own, in percent of the measure.
    virtual int GetMultiRestPct() const { return 90; }
    virtual int GetLineThicknessSetting() const { return 16; } // unscaled
    virtual int GetTimeCodePos() const { return 0; }
    virtual bool HasTimeCodeGrid() const { return false; }
    virtual int GetTimeCodeType() const { return 0; }
    // The image of an id, first match in store order; null when none.
    virtual const TImageEntry* FindImage (int16_t /*id*/) const { return nullptr; }
    // The clock's volume controller of a track's voice; -1 when it has none.
    virtual int GetVolumeController (int /*track*/, int /*voice*/) const { return -1; }

    // ---- pages (page units are 1/1200 inch)

    virtual int GetPageCount() const { return 1; }
    virtual int GetPageWidth() const { return 10200; }
    virtual int GetPageHeight() const { return 13200; }
    virtual int GetLeftMargin() const { return 600; }
    virtual int GetRightMargin() const { return 600; }
    virtual int GetTopMargin() const { return 600; }
    virtual int GetBottomMargin() const { return 600; }
    virtual bool MirrorsOddPages() const { return false; }
    virtual float GetPageScale() const { return 1.0f; } // drawing units per page unit
    virtual int GetTopMarginUnits() const { return 0; } // the top margin in drawing units
    virtual int GetCurrentPageNumber() const { return 0; }
    int PageToDrawing (int pageUnits) const { return juce::roundToInt ((float) pageUnits * GetPageScale()); }
    int DrawingToPage (int units) const;
    // Left content edge of a page (the right margin on mirrored odd pages), page units.
    int LeftContentEdge (int page) const;
    int RightContentEdge (int page) const;

    // ---- partner searches and calls into the cell

    virtual TFoundItem FindStartNote (const CBarItem&) const { return {}; }
    virtual TFoundItem FindEndNote (const CBarItem&) const { return {}; }
    // The notes and rests of a staff and voice between two slots of the cell, both
    // included, in clock order; returns how many were put into out.
    virtual int NotesInSpan (int, int, int, int, CBarItem**, int) const { return 0; }
    // The notes and rests of a staff and voice of the cell barOffset measures later, up to
    // a slot (included), in clock order, on whichever system that measure stands; 0 without
    // such a measure.
    virtual int NotesInLaterBar (int /*barOffset*/, int /*staff*/, int /*voice*/, int /*toSlot*/, CBarItem** /*out*/,
                                 int /*capacity*/) const
    {
        return 0;
    }
    // The items of the staff and voice from one note to another across cells, in order;
    // -1 when the context searches only the current cell.
    virtual int ItemsBetween (const CBarItem&, const CBarItem&, CBarItem**, int) const { return -1; }
    // The left x of the next syllable of a verse after the slot on a staff and voice;
    // false when there is none.
    virtual bool FindNextLyricX (int /*staff*/, int /*voice*/, int /*slot*/, int /*verse*/, int& /*x*/) const
    {
        return false;
    }
    // The n-th note (from 1) after the slot on a staff and voice; false when there is none.
    virtual bool FindNoteAfter (int /*staff*/, int /*voice*/, int /*slot*/, int /*n*/, TNoteAt&) const { return false; }
    // The measure of the next item of the item's type, staff and voice in the track
    // after the item's own, or -1.
    virtual int NextOfSameTypeBar (const CBarItem&) const { return -1; }
    // The tie that leaves a head of a note of the cell, null when there is none.
    virtual CBarItem* FindTieFrom (const CBarItem& /*note*/, int /*head*/) const { return nullptr; }
    // The accidental of the last note head before the slot in the measure at a staff
    // position of a part of the staff, -1 when there is none.
    virtual int AccidentalBefore (int /*slot*/, int /*part*/, int /*staffPos*/) const { return -1; }
    // The track's playable pitch range.
    virtual int GetPitchLow() const { return 0; }
    virtual int GetPitchHigh() const { return 127; }
    // Percussion: the staff position and head type of a pitch in the track's drum map;
    // false when the map has no such pitch.
    virtual bool GetDrumPlace (int /*pitch*/, int& /*staffPos*/, int& /*headType*/) const { return false; }
    // Tablature: the open pitch of the string drawn at a staff position, -1 when no
    // string lies there.
    virtual int GetStringPitch (int /*staffPos*/) const { return -1; }
    // The start (end false) or end note of a spanner that stands barOffset measures after
    // this cell; the found offset counts from this cell as well.
    virtual TFoundItem FindSpanNote (const CBarItem&, int /*barOffset*/, bool /*end*/) const { return {}; }
    // The slur of a note's staff and voice that starts at the note (FindSlurFrom) or ends
    // at it (FindSlurTo), for a note standing barOffset measures after this cell.
    virtual TFoundItem FindSlurFrom (const CBarItem&, int /*barOffset*/) const { return {}; }
    virtual TFoundItem FindSlurTo (const CBarItem&, int /*barOffset*/) const { return {}; }
    // Makes the staff of the cell's track in the current system the staff that items
    // measure against (a carried item may have been given another track's staff).
    virtual void SelectTrackStaff() const {}
    // Moves a record of this cell into the cell barOffset measures later at a clock: the
    // original is marked deleted and a copy inserted there. Returns the copy; null when
    // that cell does not exist or cannot take the record, the original then kept alive.
    virtual CBarItem* MoveItemToCell (CBarItem& /*item*/, int /*barOffset*/, int /*clock*/) const { return nullptr; }
    // The track's playback record of an articulation entry; false when it has none.
    virtual bool GetMarkPlayback (int /*entry*/, TPlayback& /*out*/) const { return false; }
    // Where new marks go: the engraver's override (0 none, 1 against the symbol's rule,
    // 2 by the rule) and the track's setting of a voice (0 below, 1 against the rule,
    // 2 by the rule).
    virtual int GetMarkSideOverride() const { return 0; }
    virtual int GetMarkSetting (int /*voice*/) const { return 2; }
    // The clef in effect at a slot of a part of the staff, -1 when unknown.
    virtual int ClefAtSlot (int, int) const { return -1; }
    // The cell moves its heads after the clef at a slot of a part changed from
    // previousClef (-1: the clef in effect just before the slot).
    virtual void ClefChanged (int, int, int) const {}
    virtual void DrawKeySignature (const TKeySigDrawCall&) const {}
    // The measure states follow a deleted key signature.
    virtual void KeySigDeleted (CKeySig&) const {}
    // Posts an item command to the central dispatcher; performed later.
    virtual void ExecuteCommand (int, int) const {}
    // A hit test tells which part of its item it met.
    virtual void ReportHit (const THitResult&) const {}
    // An area of this context's page is to be drawn again; nothing outside a document.
    virtual void RepaintArea (juce::Rectangle<int>) const {}

    CItemContext() = default;
    CItemContext (const CItemContext&) = delete;
    CItemContext& operator= (const CItemContext&) = delete;
    virtual ~CItemContext() = default;
};

// The context of no place: every operation's least behaviour, for work that stands in no
// cell or page (spans stored in the records, records read from a file).
extern const CItemContext kUnplacedContext;
} // namespace kantorel
