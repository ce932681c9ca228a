/*
 * Answers an item's questions about its staff, measure, document, page and neighbours from plain
 * fields, so that the item can run without a score behind it. Most getters hand back a field as it
 * stands at the moment of the call, while coordinates are computed from a few fields and searches
 * go to callbacks the test may install. A callback left empty gives a fixed answer or does
 * nothing. The fields do not follow one another, so a test that moves one value must set the
 * related ones too. Data comes back to the test through the last reported hit, the bar number
 * offsets and the callbacks.
 */
#pragma once
// An item context whose answers a test sets as plain values, for items tested outside a
// document. A fixture holds one and passes it, or a test passes the binary's shared fake
// (FakeContext, ResetFakeContext).

#include "items/ItemContext.h"
#include "support/ProcessState.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace kantorel::test
{
// The answers of the fake, as plain values (assign {} to reset them).
struct TFakeItemValues
{
    // ---- the staff: a staff whose middle line is at middleY
    int space = 8;
    int middleY = 0;
    int staffDistance = 0; // y from one part of the staff to the next
    // The defaults -16 and 16 are two spaces of 8 on either side of middleY 0. They are stored
    // rather than computed, so changing space or middleY alone leaves them behind; PlaceStaffAt
    // sets them together.
    int staffTopY = -16;
    int staffBottomY = 16;
    int staffParts = 1;
    int staffType = 0;
    int slashSPos = 0;
    int staffLeftX = 0;
    int staffLines = 5;
    bool showKeySig = true;
    float lineThickness = 1.0f;
    float stemThickness = 1.0f;
    float ledgerThickness = 1.5f;
    float musicSize = 24.0f;
    int blackHeadWidth = 10;
    bool showLedgerLines = true;
    bool showRestLedgerLines = true;
    // One offset for each verse from 0 to 7; GetLyricOffset answers 0 for a verse outside that
    // range.
    std::array<int16_t, 8> lyricOffsets{};
    int clefKind = 0;
    int lowerPart = 0;
    int dynamicsLine = 600;
    int hairpinLine = 600;
    // Read through GetChordRow, which wraps its row number into these three entries.
    std::array<int, 3> chordRows{-600, -900, -1200};
    int currentKey = 0;
    std::array<int, 8> stemSetting{};
    int voicesOnStaff = 1;
    std::array<int, 2> voiceMeans{};
    bool otherVoicesInCell = false;

    // ---- the measure and its system: measures laid end to end
    int barX = 0;        // x of slot 0
    int barWidth = 1024; // x of slot 1024 minus barX; later measures lie to the right
    // The divisor of ClockToX and the one length given for every measure, since GetBarClocks
    // ignores its argument.
    int barClocks = 1920;
    int beatClocks = 480;
    int barIndex = 0;
    int barCount = 1;
    int barLeftX = 0;
    // Matches barX + barWidth at the defaults but is stored apart from them. A test that sets
    // barWidth to 2000 must also set this and systemRightX if the item reads the measure's or
    // system's right edge.
    int barRightX = 1024;
    int signatureGap = 0;
    int rightBarlineType = 0;
    bool barEndsSystem = false;
    bool nextBarStartsMultiRest = false;
    int multiBarAmount = 1;
    bool shortenLastMultiRest = false;
    int barNumberItemOffset = 0;
    bool firstBarOfSystem = false;
    bool firstSystemOfPage = true;
    int systemFirstBarX = 0;
    int systemRightX = 1024;
    int systemPiece = 0;
    int systemMaxSpacing = 0;
    bool onFirstVisibleStaff = true;
    int systemTopY = -16;
    int systemBottomY = 16;
    bool beatChartEditing = false;
    int countedNumber = 0;
    int barNumberOffset = 0;
    // This and barNumberVOffset are the two values an item can change through the context itself,
    // by SetBarNumberOffsets; a test reads them here afterwards.
    int barNumberHOffset = 0;
    int barNumberVOffset = 0;
    bool barHoldsBarNumber = true;
    int nearestBarNumberBar = 0;
    // Given as x, y, width and height. The 9000 is the default page width 10200 less the two side
    // margins of 600, but it does not follow when a test changes the page or its margins.
    juce::Rectangle<int> chordFrameArea{600, 600, 9000, 1440};
    bool freeFramePlacement = false;

    // ---- the document and its view
    EngraverSettings engraver = []
    {
        // The initialiser runs for every new TFakeItemValues, so each reset starts again from the
        // engraver defaults and drops whatever a test changed in them.
        EngraverSettings e;
        SetEngraverDefaults (e);
        return e;
    }();
    bool showBeatCharts = false;
    bool singlePulseChart = false;
    int currentTool = 0;
    bool showingPart = false;
    bool generatingPart = false;
    bool suppressPartOffsets = false;
    int trackCount = 1;
    int fontType = 0;
    int16_t textFamilyOfFontType = 0;
    TScoreChordSettings chord;
    TFontDesc barNumberFont{0, 10, 0, 0};
    TFontDesc endingFont{0, 12, 1, 0};
    TFontDesc lyricFont{0, 10, 0, 0};
    TFontDesc multiRestFont{0, 14, 1, 0};
    int multiRestPct = 90;
    int lineThicknessSetting = 16;
    int timeCodePos = 0;
    bool timeCodeGrid = false;
    int timeCodeType = 0;
    // FindImage hands out pointers into this vector, so adding or removing entries can leave a
    // pointer obtained earlier dangling. Fill it before the item looks up its image.
    std::vector<TImageEntry> images;
    // Empty, this makes GetVolumeController answer -1.
    std::function<int (int track, int voice)> volumeController;
    // Empty, this makes DefaultSpacing answer 200 for every argument.
    std::function<int (int)> defaultSpacing;

    // ---- pages
    int pageCount = 1;
    int pageWidth = 10200;
    int pageHeight = 13200;
    int leftMargin = 600;
    int rightMargin = 600;
    int topMargin = 600;
    int bottomMargin = 600;
    bool mirrorOddPages = false;
    float pageScale = 1.0f;
    int topMarginUnits = 0;
    int currentPageNumber = 0;

    // ---- partner searches and calls into the cell
    std::function<TFoundItem (const CBarItem&)> findStartNote, findEndNote;
    // Fills the array with at most the capacity passed last and returns the count. Left empty, the
    // answer is 0, an empty span, unlike itemsBetween below, whose empty answer is -1.
    std::function<int (int, int, int, int, CBarItem**, int)> notesInSpan;
    std::function<int (const CBarItem& from, const CBarItem& to, CBarItem** out, int capacity)> itemsBetween;
    // Gets only the slot and verse of the call. Left empty, the search fails and x keeps the
    // caller's value.
    std::function<bool (int slot, int verse, int& x)> findNextLyricX;
    std::function<bool (int slot, int n, TNoteAt& out)> findNoteAfter;
    // This callback and the two after it answer -1 when left empty.
    std::function<int (const CBarItem&)> nextOfSameTypeBar;
    std::function<int (int, int)> clefAtSlot;
    std::function<int (int slot, int part, int staffPos)> accidentalBefore;
    int pitchLow = 0, pitchHigh = 127;
    // Returns whether the pitch has a place and sets both outputs if so. Left empty, no pitch has
    // one and the outputs are not written.
    std::function<bool (int pitch, int& staffPos, int& headType)> drumPlace;
    std::function<int (int staffPos)> stringPitch;
    std::function<CBarItem* (const CBarItem&, int)> findTieFrom;
    std::function<TFoundItem (const CBarItem&, int, bool)> findSpanNote;
    std::function<TFoundItem (const CBarItem&, int)> findSlurFrom, findSlurTo;
    std::function<bool (int, TPlayback&)> markPlayback;
    int markSideOverride = 0;
    std::array<int, 8> markSetting{2, 2, 2, 2, 2, 2, 2, 2};
    // From here to repaintArea the callbacks return nothing: they take notices and requests from
    // the item. An empty one makes the call do nothing, so a test installs one only to record the
    // arguments or act on them.
    std::function<void (int, int, int)> clefChanged;
    std::function<void (const TKeySigDrawCall&)> drawKeySignature;
    std::function<void (CKeySig&)> keySigDeleted;
    std::function<void (int, int)> executeCommand;
    std::function<void (juce::Rectangle<int>)> repaintArea;
    // ---- the view's drawing state (zoom, printing, hidden items, the page drawn)
    TDrawContext drawing;
};

// Joins the interface that items call with the values a test sets, so one object serves both
// sides: the test writes fake.barWidth and the item asks SlotToX. Nothing is cached, so a changed
// field shows in the next answer.
class TFakeItemContext : public CItemContext, public TFakeItemValues
{
public:
    TFakeItemContext() = default;
    // Assigns only the TFakeItemValues part, which restores every default and empties every
    // callback. A field added to that struct is therefore reset without further work, while hit
    // lies outside it and keeps the last report.
    void Reset() { static_cast<TFakeItemValues&> (*this) = TFakeItemValues{}; }
    // Places a five-line staff with its top line at y = top and its system below it
    // (200 units high, 4000 wide), the parts of the staff 80 units apart.
    void PlaceStaffAt (int top)
    {
        // Works from the current space, so a test wanting another size sets space first. With top
        // 100 and space 8 the middle line falls at 116, the bottom line at 132 and the system's
        // bottom at 300. The horizontal measure values stay as they were, and so does staffParts.
        staffTopY = top;
        middleY = top + 2 * space;
        staffBottomY = top + 4 * space;
        staffDistance = 80;
        systemTopY = top;
        systemBottomY = top + 200;
        systemRightX = 4000;
    }

    // Mutable because ReportHit is const in the interface, yet the test needs to see what was
    // reported. Each report replaces the one before.
    mutable THitResult hit;

    int GetSpaceSize() const override { return space; }
    // Positions count half spaces upwards from the middle line, while y grows downwards, hence the
    // minus. With space 8, position 4 lies at middleY - 16, the default top line. An odd space
    // loses its half: position 1 with space 7 moves by 3.
    int StaffPosToY (int pos, int part = 0) const override { return middleY + part * staffDistance - pos * space / 2; }
    int GetStaffMiddleY() const override { return middleY; }
    int GetStaffTopY() const override { return staffTopY; }
    int GetStaffBottomY() const override { return staffBottomY; }
    int GetStaffDistance() const override { return staffDistance; }
    int GetStaffParts() const override { return staffParts; }
    int GetStaffType() const override { return staffType; }
    int GetSlashSPos() const override { return slashSPos; }
    int GetStaffLeftX() const override { return staffLeftX; }
    int GetStaffLines() const override { return staffLines; }
    bool ShowsKeySig() const override { return showKeySig; }
    float GetLineThickness() const override { return lineThickness; }
    float GetStemThickness() const override { return stemThickness; }
    float GetLedgerThickness() const override { return ledgerThickness; }
    float GetMusicSize() const override { return musicSize; }
    int GetBlackHeadWidth() const override { return blackHeadWidth; }
    bool ShowsLedgerLines() const override { return showLedgerLines; }
    bool ShowsRestLedgerLines() const override { return showRestLedgerLines; }
    int GetLyricOffset (int verse) const override { return verse >= 0 && verse < 8 ? lyricOffsets[(size_t) verse] : 0; }
    int GetClefKind() const override { return clefKind; }
    int GetLowerPart() const override { return lowerPart; }
    int GetDynamicsLine() const override { return dynamicsLine; }
    int GetHairpinLine() const override { return hairpinLine; }
    // The double remainder keeps negative rows inside the array: row -1 gives (-1 + 3) % 3 = 2, so
    // -1200 by default, and row 3 comes back to row 0.
    int GetChordRow (int row) const override { return chordRows[(size_t) ((row % 3 + 3) % 3)]; }
    int GetCurrentKey() const override { return currentKey; }
    // A voice outside 0 to 7 takes the nearest entry, so 9 reads entry 7. GetMarkSetting wraps
    // instead.
    int GetStemSetting (int v) const override { return stemSetting[(size_t) std::clamp (v, 0, 7)]; }
    int GetVoicesOnStaff() const override { return voicesOnStaff; }
    int GetVoiceMean (int v) const override { return voiceMeans[(size_t) std::clamp (v, 0, 1)]; }
    bool HasOtherVoicesInCell() const override { return otherVoicesInCell; }

    int GetBarIndex() const override { return barIndex; }
    int GetBarCount() const override { return barCount; }
    int GetBarClocks (int = 0) const override { return barClocks; }
    int GetBeatClocks() const override { return beatClocks; }
    int GetBarLeftX() const override { return barLeftX; }
    int GetBarRightX() const override { return barRightX; }
    int GetSignatureGap() const override { return signatureGap; }
    int GetRightBarlineType() const override { return rightBarlineType; }
    bool BarEndsSystem() const override { return barEndsSystem; }
    bool NextBarStartsMultiRest() const override { return nextBarStartsMultiRest; }
    int GetMultiBarAmount() const override { return multiBarAmount; }
    bool ShortensLastMultiRest() const override { return shortenLastMultiRest; }
    int GetBarNumberItemOffset() const override { return barNumberItemOffset; }
    bool IsFirstBarOfSystem() const override { return firstBarOfSystem; }
    bool IsFirstSystemOfPage() const override { return firstSystemOfPage; }
    int GetSystemFirstBarX() const override { return systemFirstBarX; }
    int GetSystemRightX() const override { return systemRightX; }
    int GetSystemPiece() const override { return systemPiece; }
    int GetSystemMaxSpacing() const override { return systemMaxSpacing; }
    bool IsOnFirstVisibleStaff() const override { return onFirstVisibleStaff; }
    int GetSystemTopY() const override { return systemTopY; }
    int GetSystemBottomY() const override { return systemBottomY; }
    bool IsBeatChartEditing() const override { return beatChartEditing; }
    // Multiplies in 64 bits before dividing, which avoids overflow and keeps the precision that
    // dividing first would lose. Slot 512 in a measure 1000 wide lies 500 to the right of barX.
    int SlotToX (int slot) const override { return barX + (int) ((int64_t) slot * barWidth / 1024); }
    int ClockToX (int clock) const override
    {
        // The lower bound of 1 prevents a division by zero when a test sets barClocks to 0. At the
        // defaults, clock 480 of 1920 lies at 480 * 1024 / 1920 = 256.
        return barX + (int) ((int64_t) clock * barWidth / std::max (1, barClocks));
    }
    int GetSpanEndX (int bars, int slot, int offset) const override
    {
        // Every measure passed over counts as one barWidth. One bar and slot 512 give 1024 + 512 =
        // 1536 at the defaults, before the offset is converted and added; the offset alone goes
        // through ToUnits.
        return barX + bars * barWidth + (int) ((int64_t) slot * barWidth / 1024) + ToUnits (offset);
    }
    int GetCountedNumber() const override { return countedNumber; }
    int GetBarNumberOffset() const override { return barNumberOffset; }
    int GetBarNumberHOffset() const override { return barNumberHOffset; }
    int GetBarNumberVOffset() const override { return barNumberVOffset; }
    bool BarHoldsBarNumber() const override { return barHoldsBarNumber; }
    void SetBarNumberOffsets (int h, int v) const override
    {
        // The interface makes this setter const, so the cast is needed to store the values. It is
        // valid only while the fake itself is not defined as a const object.
        auto& self = const_cast<TFakeItemContext&> (*this);
        self.barNumberHOffset = h;
        self.barNumberVOffset = v;
    }
    int GetNearestBarNumberBar() const override { return nearestBarNumberBar; }
    juce::Rectangle<int> GetChordFrameArea() const override { return chordFrameArea; }
    bool HasFreeFramePlacement() const override { return freeFramePlacement; }

    // Returned by reference, so a caller that keeps it sees later changes to the field, including
    // a reset; the chord settings and fonts below are returned as copies.
    const EngraverSettings& GetEngraver() const override { return engraver; }
    bool ShowsBeatCharts() const override { return showBeatCharts; }
    bool HasSinglePulseChart() const override { return singlePulseChart; }
    int GetCurrentTool() const override { return currentTool; }
    bool IsShowingPart() const override { return showingPart; }
    bool IsGeneratingPart() const override { return generatingPart; }
    bool SuppressesPartOffsets() const override { return suppressPartOffsets; }
    int GetTrackCount() const override { return trackCount; }
    int GetFontType() const override { return fontType; }
    int16_t GetTextFamilyOfFontType() const override { return textFamilyOfFontType; }
    int DefaultSpacing (int m) const override { return defaultSpacing ? defaultSpacing (m) : 200; }
    TScoreChordSettings GetChordSettings() const override { return chord; }
    TFontDesc GetBarNumberFont() const override { return barNumberFont; }
    TFontDesc GetEndingFont() const override { return endingFont; }
    TFontDesc GetLyricFont() const override { return lyricFont; }
    TFontDesc GetMultiRestFont() const override { return multiRestFont; }
    int GetMultiRestPct() const override { return multiRestPct; }
    int GetLineThicknessSetting() const override { return lineThicknessSetting; }
    int GetTimeCodePos() const override { return timeCodePos; }
    bool HasTimeCodeGrid() const override { return timeCodeGrid; }
    int GetTimeCodeType() const override { return timeCodeType; }
    const TImageEntry* FindImage (int16_t id) const override
    {
        // The first entry with the id wins if a test lists it twice.
        for (const auto& entry : images)
            if (entry.uniqueId == id)
                return &entry;
        return nullptr;
    }
    int GetVolumeController (int track, int voice) const override
    {
        return volumeController ? volumeController (track, voice) : -1;
    }

    int GetPageCount() const override { return pageCount; }
    int GetPageWidth() const override { return pageWidth; }
    int GetPageHeight() const override { return pageHeight; }
    int GetLeftMargin() const override { return leftMargin; }
    int GetRightMargin() const override { return rightMargin; }
    int GetTopMargin() const override { return topMargin; }
    int GetBottomMargin() const override { return bottomMargin; }
    bool MirrorsOddPages() const override { return mirrorOddPages; }
    float GetPageScale() const override { return pageScale; }
    int GetTopMarginUnits() const override { return topMarginUnits; }
    int GetCurrentPageNumber() const override { return currentPageNumber; }

    TFoundItem FindStartNote (const CBarItem& s) const override
    {
        return findStartNote ? findStartNote (s) : TFoundItem{};
    }
    TFoundItem FindEndNote (const CBarItem& s) const override { return findEndNote ? findEndNote (s) : TFoundItem{}; }
    int NotesInSpan (int st, int v, int from, int to, CBarItem** out, int n) const override
    {
        return notesInSpan ? notesInSpan (st, v, from, to, out, n) : 0;
    }
    int ItemsBetween (const CBarItem& from, const CBarItem& to, CBarItem** out, int capacity) const override
    {
        return itemsBetween ? itemsBetween (from, to, out, capacity) : -1;
    }
    bool FindNextLyricX (int, int, int slot, int verse, int& x) const override
    {
        // The callback is tested first because calling an empty std::function throws. The first
        // two arguments are dropped, so a test cannot tell calls apart by them.
        return findNextLyricX && findNextLyricX (slot, verse, x);
    }
    bool FindNoteAfter (int, int, int slot, int n, TNoteAt& out) const override
    {
        return findNoteAfter && findNoteAfter (slot, n, out);
    }
    int NextOfSameTypeBar (const CBarItem& i) const override { return nextOfSameTypeBar ? nextOfSameTypeBar (i) : -1; }
    int ClefAtSlot (int slot, int part) const override { return clefAtSlot ? clefAtSlot (slot, part) : -1; }
    int AccidentalBefore (int slot, int part, int staffPos) const override
    {
        return accidentalBefore ? accidentalBefore (slot, part, staffPos) : -1;
    }
    int GetPitchLow() const override { return pitchLow; }
    int GetPitchHigh() const override { return pitchHigh; }
    bool GetDrumPlace (int pitch, int& staffPos, int& headType) const override
    {
        return drumPlace && drumPlace (pitch, staffPos, headType);
    }
    int GetStringPitch (int staffPos) const override { return stringPitch ? stringPitch (staffPos) : -1; }
    TFoundItem FindSpanNote (const CBarItem& i, int barOffset, bool end) const override
    {
        return findSpanNote ? findSpanNote (i, barOffset, end) : TFoundItem{};
    }
    TFoundItem FindSlurFrom (const CBarItem& n, int barOffset) const override
    {
        return findSlurFrom ? findSlurFrom (n, barOffset) : TFoundItem{};
    }
    TFoundItem FindSlurTo (const CBarItem& n, int barOffset) const override
    {
        return findSlurTo ? findSlurTo (n, barOffset) : TFoundItem{};
    }
    bool GetMarkPlayback (int entry, TPlayback& out) const override { return markPlayback && markPlayback (entry, out); }
    int GetMarkSideOverride() const override { return markSideOverride; }
    // Keeps the low three bits, so voice 8 reads entry 0 and voice -1 reads entry 7, and the index
    // cannot leave the array.
    int GetMarkSetting (int voice) const override { return markSetting[(size_t) (voice & 7)]; }
    CBarItem* FindTieFrom (const CBarItem& note, int head) const override
    {
        return findTieFrom ? findTieFrom (note, head) : nullptr;
    }
    void ClefChanged (int slot, int staff, int previous) const override
    {
        if (clefChanged)
            clefChanged (slot, staff, previous);
    }
    void DrawKeySignature (const TKeySigDrawCall& c) const override
    {
        if (drawKeySignature)
            drawKeySignature (c);
    }
    void KeySigDeleted (CKeySig& k) const override
    {
        if (keySigDeleted)
            keySigDeleted (k);
    }
    void ExecuteCommand (int command, int parameter) const override
    {
        if (executeCommand)
            executeCommand (command, parameter);
    }
    void ReportHit (const THitResult& h) const override { hit = h; }
    void RepaintArea (juce::Rectangle<int> area) const override
    {
        if (repaintArea)
            repaintArea (area);
    }
    const TDrawContext& GetDrawing() const override { return drawing; }
};

// The default answers of an item context with a view of the test's own: items and units
// tested for what they read from the view alone (zoom, printing, hidden items).
class TViewItemContext final : public CItemContext
{
public:
    // The only answer replaced here; all others come from CItemContext itself, so the fields of
    // TFakeItemValues play no part.
    const TDrawContext& GetDrawing() const override { return drawing; }
    TDrawContext drawing;
};

// The shared fake of a test binary, for tests that need no fake of their own; tests pass
// it (or their fixture's fake) to what they test.
inline TFakeItemContext& FakeContext()
{
    // Built on the first call, so it is ready even for code that runs during static
    // initialisation. As the function is inline, all source files of the binary share this one
    // object.
    static TFakeItemContext fake;
    return fake;
}

// Back at its defaults before every test, after the reset of the process-wide state.
inline const bool sharedFakeResetBeforeEachTest = AddProcessSetUp ([] { FakeContext().Reset(); });

// The shared fake at its defaults with its staff placed as the item-family tests lay
// out their expectations: the top line at y = 100.
inline TFakeItemContext& ResetFakeContext()
{
    auto& fake = FakeContext();
    // The reset must come first: the placement reads space, which a test may have changed, and a
    // later reset would put the staff back around y = 0.
    fake.Reset();
    fake.PlaceStaffAt (100);
    return fake;
}
} // namespace kantorel::test
