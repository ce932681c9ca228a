#pragma once
// What an item asks of the staff, measure, system and document it stands in while it
// lays out, draws and hit-tests. The cell builds one context from its own objects and
// installs it for as long as its items work (TItemContextScope); items read the
// document's values through it, never from copies. Every operation has the least
// behaviour as its default (one five-line staff at the origin, one measure of 1024
// units, no partners), which is what an item sees outside any cell.

#include "model/FontDesc.h"
#include "settings/ChordSuffixTable.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>

namespace kantorel
{
struct CBarItem;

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

// A note found after an item on its staff and voice: its x, how many measures later it
// lies and whether it lies on a later system.
struct TNoteAt
{
    int x = 0;
    int barDistance = 0;
    bool otherSystem = false;
};

class CItemContext
{
public:
    CItemContext() = default;
    CItemContext (const CItemContext&) = delete;
    CItemContext& operator= (const CItemContext&) = delete;
    virtual ~CItemContext() = default;

    // ---- item families: lines, texts, chord symbols, pictures and page items
    // Hundredths of a staff space to drawing units, and staff positions to y.
    virtual int ToUnits (int hundredths) const { return (hundredths * StaffSpace() + 49) / 100; }
    virtual int StaffPosToY (int staffPos, int part = 0) const { return StaffMiddleY() - staffPos * StaffSpace() / 2; }
    // Drawing units back to hundredths of a staff space (rounded).
    int FromUnits (int units) const;
    // The x of a slot of this measure with an offset in hundredths of a space.
    int SlotX (int slot, int hOffset) const { return SlotToX (slot) + ToUnits (hOffset); }
    // y of an offset (hundredths of a space) from the top line of the staff `staffDelta`
    // sub-staves below, and from the middle line.
    int TopOffsetToY (int offset, int staffDelta = 0) const
    {
        return StaffTopY() + staffDelta * StaffDistance() + ToUnits (offset);
    }
    int MiddleOffsetToY (int offset) const { return StaffMiddleY() + ToUnits (offset); }
    // The x where a span ends: a slot of the measure barOffset measures on, plus an offset.
    virtual int SpanEndX (int barOffset, int slot, int hOffset) const;

    // The staff (drawing units).
    virtual int StaffSpace() const { return 8; }
    virtual int StaffTopY() const { return 100; }
    virtual int StaffMiddleY() const { return StaffTopY() + 2 * StaffSpace(); }
    virtual int StaffBottomY() const { return StaffTopY() + 4 * StaffSpace(); }
    virtual int StaffLeftX() const { return 0; }
    virtual int StaffLines() const { return 5; }
    virtual int StaffDistance() const { return 80; } // between the top lines of sub-staves
    virtual bool StaffVisible() const { return true; }
    virtual int BlackHeadWidth() const { return 10; }
    virtual int LyricOffset (int verse) const { return 0; } // the staff's "lyricOffsets"
    virtual int ClefKind() const { return 0; }
    virtual int LowerPart() const { return 0; }
    virtual int StaffLineThickness() const { return 1; } // drawing units
    virtual TFontDesc DynamicsFont() const;
    // Base offsets (hundredths of a space from the middle line) of the dynamics and
    // hairpin line and of the three chord-symbol rows.
    virtual int DynamicsLine() const { return 600; }
    virtual int HairpinLine() const { return 600; }
    virtual int ChordRow (int row) const;
    virtual int CurrentKey() const { return 0; }

    // The measure and its system (drawing units); slots 0..1023 span the slot area.
    virtual int BarIndex() const { return 0; }
    virtual int BarLeftX() const { return 0; }
    virtual int BarRightX() const { return 1024; }
    virtual int SlotAreaLeftX() const { return 0; }
    virtual int SlotAreaWidth() const { return 1024; }
    int SlotToX (int slot) const { return SlotAreaLeftX() + (int) ((int64_t) slot * SlotAreaWidth() / 1024); }
    // Clocks of the measure `bars` after this one.
    virtual int BarLength (int bars) const { return 1920; }
    virtual int BeatLength() const { return 480; }
    virtual int MultiBarAmount() const { return 1; }
    virtual int RightBarline() const { return 1; }
    virtual bool LastBarOfScore() const { return false; }
    virtual bool ShortenLastMultiRest() const { return false; }
    virtual int BarNumberItemOffset() const { return 0; }
    virtual bool FirstBarOfSystem() const { return false; }
    virtual bool FirstSystemOfPage() const { return true; }
    virtual int SystemFirstBarX() const { return 0; } // slot 0 of the system's first measure
    virtual int SystemRightX() const { return 4000; }
    virtual int SystemMaxSpacing() const { return 0; } // page units
    virtual bool OnFirstVisibleStaff() const { return true; }
    virtual int SystemTopY() const { return 100; }
    virtual int SystemBottomY() const { return 300; }
    // Bar numbers: the counted number, the measure's own offsets, whether it holds a
    // bar-number item and the nearest earlier measure that does.
    virtual int CountedNumber() const { return 0; }
    virtual int BarNumberOffset() const { return 0; }
    virtual int BarNumberHOffset() const { return 0; }
    virtual int BarNumberVOffset() const { return 0; }
    virtual bool BarHoldsBarNumber() const { return true; }
    // Stores the measure's own bar-number offsets (a drag of its number moves them).
    virtual void SetBarNumberOffsets (int hOffset, int vOffset) const {}
    virtual int NearestBarNumberBar() const { return 0; }
    virtual juce::Rectangle<int> ChordFrameArea() const { return {600, 600, 9000, 1440}; }
    virtual bool FreeFramePlacement() const { return false; }

    // The document.
    virtual bool ScoreCurrent() const { return false; }
    virtual bool PartView() const { return false; } // an extracted part is shown
    virtual bool GeneratingPart() const { return false; }
    virtual bool SuppressPartOffsets() const { return false; }
    bool PartOffsetsApply() const { return PartView() && !GeneratingPart(); }
    virtual int BarCount() const { return 1; }
    virtual int TrackCount() const { return 1; }
    virtual int FontType() const { return 0; }
    virtual int16_t TextFamilyOfFontType() const { return 0; }
    virtual TScoreChordSettings ChordSettings() const { return {}; }
    virtual TFontDesc BarNumberFont() const { return {0, 10, 0, 0}; }
    virtual TFontDesc EndingFont() const { return {0, 12, 1, 0}; }
    virtual TFontDesc LyricFont() const { return {0, 10, 0, 0}; }
    virtual TFontDesc MultiRestFont() const { return {0, 14, 1, 0}; }
    virtual int MultiRestPct() const { return 90; }
    virtual int LineThicknessSetting() const { return 16; } // unscaled
    virtual int HyphenSpaces() const { return 0; }
    virtual int TimeCodePos() const { return 0; }
    virtual bool TimeCodeGrid() const { return false; }
    virtual int TimeCodeType() const { return 0; }
    // The image of an id, first match in store order; null when none.
    virtual const TImageEntry* FindImage (int16_t id) const { return nullptr; }
    // Posts an item edit command to the central dispatcher; performed later.
    virtual void PostCommand (int command, int argument) const {}
    // The format version of the file whose items are being read (0: the current format).
    virtual int ReadingFileVersion() const { return 0; }
    // The clock's volume controller of a track's voice; -1 when it has none.
    virtual int VolumeController (int track, int voice) const { return -1; }

    // Pages (page units are 1/1200 inch).
    virtual int PageCount() const { return 1; }
    virtual int PageWidth() const { return 10200; }
    virtual int PageHeight() const { return 13200; }
    virtual int LeftMargin() const { return 600; }
    virtual int RightMargin() const { return 600; }
    virtual int TopMargin() const { return 600; }
    virtual int BottomMargin() const { return 600; }
    virtual bool MirrorOddPages() const { return false; }
    virtual float PageScale() const { return 1.0f; } // drawing units per page unit
    virtual int TopMarginUnits() const { return 0; }  // the top margin in drawing units
    virtual int CurrentPageNumber() const { return 0; }
    int PageToDrawing (int pageUnits) const { return juce::roundToInt ((float) pageUnits * PageScale()); }
    int DrawingToPage (int units) const;
    // Left content edge of a page (the right margin on mirrored odd pages), page units.
    int LeftContentEdge (int page) const;
    int RightContentEdge (int page) const;

    // Searches on the item's staff and voice, from its cell on.
    // The left x of the next syllable of the verse after the slot; false when none.
    virtual bool FindNextLyricX (int staff, int voice, int slot, int verse, int& x) const { return false; }
    // The n-th note (from 1) after the slot; false when there is none.
    virtual bool FindNoteAfter (int staff, int voice, int slot, int n, TNoteAt& out) const { return false; }
    // The items of the staff and voice from one note to another across cells, in order;
    // -1 when the context searches only the current cell.
    virtual int ItemsBetween (const CBarItem& from, const CBarItem& to, CBarItem** out, int capacity) const
    {
        return -1;
    }
};

// The context installed by the innermost scope, or the default context.
const CItemContext& ItemContext();

// Installs a context for the lifetime of the scope; scopes nest.
class TItemContextScope
{
public:
    explicit TItemContextScope (const CItemContext& context);
    TItemContextScope (const TItemContextScope&) = delete;
    TItemContextScope& operator= (const TItemContextScope&) = delete;
    ~TItemContextScope();

private:
    const CItemContext* previous;
};
} // namespace kantorel
